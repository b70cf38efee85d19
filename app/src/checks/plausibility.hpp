// Plausible values: the one table of the ranges a stored number of the project may take, with
// its unit and why, and the check that reports every value outside them (NaN and infinities
// included) as an error naming its object, and every load case or combination name used twice.
// The model check runs it; the analysis never sees such a project. Texts are Indonesian.
#pragma once

#include "base/text.hpp"
#include "checks/modelcheck.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

enum class Quantity : std::uint8_t {
    Coordinate,        // joint coordinates, load positions, rigid end zones
    SectionDimension,  // the dimensions of a section shape
    SectionOutline,    // the drawing outline of a General section
    SectionArea,       // General section area
    SectionInertia,    // General section second moments and torsion constant
    Thickness,         // slab and wall thickness
    Strength,          // fc', fy, timber reference strength
    Modulus,           // modulus of elasticity
    Poisson,           // Poisson's ratio
    UnitWeight,        // unit weight of a material
    Spring,            // joint spring stiffness
    JointForce,        // FX, FY, FZ of a joint load
    JointMoment,       // MX, MY, MZ of a joint load
    LineLoad,          // distributed member load
    PointLoad,         // concentrated member load
    AreaLoad,          // area load
    SelfWeight,        // self-weight factor of a load case
    Angle,             // member rotation about its axis
    SpectralSs,        // seismic SS
    SpectralS1,        // seismic S1
    LongPeriod,        // TL
    Importance,        // Ie of the risk category
    ResponseR,         // R
    Overstrength,      // Ω0
    DeflectionCd,      // Cd
    PeriodCt,          // Ct of Ta = Ct · hn^x
    PeriodX,           // x of Ta
    Redundancy,        // ρ
    SoilThickness,     // thickness of a soil layer
    BlowCount,         // N-SPT of a soil layer
    LiveMassShare,     // portion of live load counted as seismic mass
    WindSpeed,         // basic wind speed
    WindKd,            // directionality factor
    WindKzt,           // topographic factor
    WindKe,            // ground elevation factor
    GustFactor,        // gust-effect factor
    ForceCoefficient,  // force coefficient of an open frame
    MassFactor,        // factor of a mass-source case
    ModeCount,         // number of modes
    CrackFactor,       // cracked stiffness factor of beams and columns
    RebarStrength,     // fy of the bars in the design preferences
    BarDiameter,       // bar diameters of the design preferences
};
inline constexpr std::size_t k_n_quantities = 42;

struct PlausibleRange {
    Quantity quantity;
    const char* name;  // Indonesian, as the finding names it
    const char* unit;  // as printed after the value; "" for a pure number
    double lo;
    bool lo_open;        // lo itself is outside
    double hi;           // inclusive
    const char* reason;  // why these bounds
};

const PlausibleRange& plausible_range(Quantity q);
// Finite and within the row's range.
bool plausible(Quantity q, double v);

// The red line beside a field holding `v`: none when the value is plausible, else why it is
// refused, in `lang`; the field keeps its old value.
std::optional<std::string> field_refusal(Quantity q, double v, Lang lang);

// One error per implausible value (the first five of each quantity, then one with the number of
// the others) and per name given to more than one load case or combination.
void check_plausibility(const Project& p, std::vector<ModelIssue>& out);

}  // namespace tavik
