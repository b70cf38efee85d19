// SNI 1726:2019 seismic loads: site coefficients Fa/Fv, SDS/SD1, corner periods, importance
// factor, design category, design spectrum and Cu (§6); the equivalent lateral force with its
// period bounds, Cs and vertical distribution (§7.8), and the accidental-torsion cases (§7.8.4.2).
// Pure functions; accelerations in g, periods in s, forces in kN, masses in t, lengths in m.
#pragma once

#include "model.hpp"
#include "solver.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace fea {

struct SiteCoefficients {
    double fa = 0.0;   // short-period site coefficient Fa
    double fv = 0.0;   // long-period site coefficient Fv
    double sms = 0.0;  // g, Fa · Ss
    double sm1 = 0.0;  // g, Fv · S1
    double sds = 0.0;  // g, 2/3 · SMS
    double sd1 = 0.0;  // g, 2/3 · SM1
    double t0 = 0.0;   // s, 0.2 · SD1 / SDS (0 when SDS is not positive)
    double ts = 0.0;   // s, SD1 / SDS (0 when SDS is not positive)
    double tl = 0.0;   // s, long-period transition period
    double ie = 1.0;   // seismic importance factor
    char sdc = 'A';    // seismic design category 'A' … 'F'
};

// (period s, spectral acceleration g), ascending period
using SpectrumPoint = std::pair<double, double>;

SiteCoefficients site_coefficients(const SeismicInput& input);

// Sa (g) of the design spectrum at period t (s), SNI 1726 §6.4: 0 when SDS is not positive,
// then the rising branch below T0, the plateau to TS, SD1/T to TL and SD1·TL/T² beyond.
double spectral_acceleration(const SiteCoefficients& c, double t);

// Samples 0, T0, TS and `steps` equal steps from TS to t_max; all zero when SDS is not positive.
std::vector<SpectrumPoint> design_spectrum(const SiteCoefficients& c, double t_max, std::size_t steps);

// Cu of SNI 1726 Table 17, interpolated on SD1.
double cu_coefficient(const SiteCoefficients& c);

// ---------------------------------------------------------------- equivalent lateral force

struct ElfStory {
    double z = 0.0;       // m, elevation of the level
    double weight = 0.0;  // kN, seismic weight wx
    double cvx = 0.0;     // vertical distribution factor Cvx
    double force = 0.0;   // kN, Fx = Cvx · V
};

struct ElfResult {
    std::optional<double> period;   // s, the modal period passed in
    std::vector<ElfStory> stories;  // ascending elevation
    SiteCoefficients coefficients;
    double hn = 0.0;          // m, highest level above the base
    double ta = 0.0;          // s, Ct · hn^x
    double t = 0.0;           // s, period used for Cs and k
    double cs = 0.0;          // seismic response coefficient after its bounds
    double weight = 0.0;      // kN, W
    double base_shear = 0.0;  // kN, V = Cs · W
    double k = 1.0;           // exponent of the vertical distribution
    FeCase case_;             // story forces as joint loads, kind Quake
};

// Direction 1 is Y; any other value is X. The period is the modal period of the direction (s),
// none when no modal analysis ran; the masses are the solution's lumped masses.
ElfResult elf_analysis(const LinearSolution& solution, const SeismicInput& input, std::uint8_t direction,
                       std::optional<double> period, std::string_view name);

// The same from joint masses already lumped (one UX … RZ record per joint, t and t·m²).
ElfResult elf_from_masses(const FeModel& model, std::span<const std::array<double, 6>> masses,
                          const SeismicInput& input, std::uint8_t direction, std::optional<double> period,
                          std::string_view name);

// The same on the storey levels of the building (m, ascending), the levels holding no joint of
// the model left out: a joint between two levels gives its weight to both by tributary height
// (the part below the lowest level above the base rests on the base), one above the highest
// level to that level; each storey force is applied at the joints on its level (within
// 0.001 m) in proportion to their own mass. Without a level above the base that holds a joint,
// the joints' own elevations as `elf_from_masses`.
ElfResult elf_on_levels(const FeModel& model, std::span<const std::array<double, 6>> masses,
                        std::span<const double> storeys, const SeismicInput& input, std::uint8_t direction,
                        std::optional<double> period, std::string_view name);
ElfResult elf_analysis(const LinearSolution& solution, std::span<const double> storeys, const SeismicInput& input,
                       std::uint8_t direction, std::optional<double> period, std::string_view name);

// Torsional amplification Ax of the level at elevation z (m).
using TorsionAmplification = std::function<double(double z)>;

// The "(+e)" and "(-e)" variants of a seismic case: the story shear moved by ±ratio of the
// plan extent across the load, as MZ on diaphragm joints and as force pairs on the others.
std::pair<FeCase, FeCase> eccentric_cases(const FeModel& model, const FeCase& source, std::uint8_t direction,
                                          double ratio, const TorsionAmplification& amplification);

// "TX(torsi)" / "TY(torsi)": the (+e) case minus its source, only the changed joint loads.
FeCase torsion_case(const FeModel& model, const FeCase& source, std::uint8_t direction, double ratio,
                    const TorsionAmplification& amplification);

}  // namespace fea
