// The plausible ranges of the stored numbers the model check has always judged by kind of
// quantity (coordinates, loads, section dimensions, seismic and wind factors, ...): one row per
// quantity with its Indonesian name, unit, bounds and why. The field tables name these rows.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace tavik
