// The seismic force-resisting systems the seismic window offers (SNI 1726:2019 Table 12 with the
// Ct and x of Table 18), one row each, and the facts of a system that the checks read: moment
// frame, material, Table 12 height-limit family. A label of no row (an older file, a text of the
// user's own) is `Other`; its facts come from its words, read once where the label is set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

struct SeismicSettings;

// In the order of `k_seismic_systems`.
enum class SeismicSystem : std::uint8_t {
    SrpmkConcrete,
    SrpmmConcrete,
    SrpmbConcrete,
    SrpmkSteel,
    SrpmmSteel,
    EbfSteel,
    ScbfSteel,
    DualSrpmkWall,
    SpecialConcreteWall,
    TankTower,
    Other,  // a label of no row
};

// The Table 12 rows whose height limits the checks know, tested in this order.
enum class HeightLimitFamily : std::uint8_t {
    SpecialMomentFrame,         // SRPMK, concrete or steel, and dual systems with it
    IntermediateConcreteFrame,  // SRPMM beton
    OrdinaryConcreteFrame,      // SRPMB beton
    IntermediateSteelFrame,     // SRPMM baja
    BracedFrameOrSpecialWall,   // SRBE, SRBKK, special concrete shear walls
};
inline constexpr std::size_t k_n_height_limit_families = 5;

// What the system resists the lateral load with (SNI 1726 Table 12): the checklist compares it
// with the share of the base shear that the model's walls and braces take.
enum class LateralElements : std::uint8_t {
    Unknown,         // not a building system of the table: compared by hand
    Frame,           // moment frames alone
    Braces,          // braced frames
    Walls,           // shear walls
    FrameWithWalls,  // dual: walls with a moment frame taking at least 25 % (§7.2.5.1)
};

struct SeismicSystemTraits {
    bool moment_frame = false;                // SRPMB, SRPMM or SRPMK: Δa is divided by ρ at SDC D to F
    bool concrete = false;                    // a concrete system
    bool steel = false;                       // a steel system
    std::optional<HeightLimitFamily> family;  // none: Table 12 is checked by hand
    LateralElements elements = LateralElements::Unknown;
    friend bool operator==(const SeismicSystemTraits&, const SeismicSystemTraits&) = default;
};

struct SeismicSystemRow {
    SeismicSystem system;
    const char* name;  // stored as `SeismicSettings.system`, Indonesian only
    double r, omega0, cd;
    double ct, x;  // Ta = Ct · hn^x (SNI 1726 Table 18)
    SeismicSystemTraits traits;
};

// Display order of the seismic window; a new project starts on the first row.
inline constexpr std::array<SeismicSystemRow, 10> k_seismic_systems{{
    {SeismicSystem::SrpmkConcrete,
     "SRPMK beton (R=8)",
     8.0,
     3.0,
     5.5,
     0.0466,
     0.9,
     {true, true, false, HeightLimitFamily::SpecialMomentFrame, LateralElements::Frame}},
    {SeismicSystem::SrpmmConcrete,
     "SRPMM beton (R=5)",
     5.0,
     3.0,
     4.5,
     0.0466,
     0.9,
     {true, true, false, HeightLimitFamily::IntermediateConcreteFrame, LateralElements::Frame}},
    {SeismicSystem::SrpmbConcrete,
     "SRPMB beton (R=3)",
     3.0,
     3.0,
     2.5,
     0.0466,
     0.9,
     {true, true, false, HeightLimitFamily::OrdinaryConcreteFrame, LateralElements::Frame}},
    {SeismicSystem::SrpmkSteel,
     "SRPMK baja (R=8)",
     8.0,
     3.0,
     5.5,
     0.0724,
     0.8,
     {true, false, true, HeightLimitFamily::SpecialMomentFrame, LateralElements::Frame}},
    {SeismicSystem::SrpmmSteel,
     "SRPMM baja (R=4.5)",
     4.5,
     3.0,
     4.0,
     0.0724,
     0.8,
     {true, false, true, HeightLimitFamily::IntermediateSteelFrame, LateralElements::Frame}},
    {SeismicSystem::EbfSteel,
     "SRBE baja / EBF (R=8)",
     8.0,
     2.0,
     4.0,
     0.0731,
     0.75,
     {false, false, true, HeightLimitFamily::BracedFrameOrSpecialWall, LateralElements::Braces}},
    {SeismicSystem::ScbfSteel,
     "SRBKK baja / SCBF (R=6)",
     6.0,
     2.0,
     5.0,
     0.0488,
     0.75,
     {false, false, true, HeightLimitFamily::BracedFrameOrSpecialWall, LateralElements::Braces}},
    {SeismicSystem::DualSrpmkWall,
     "Sistem ganda SRPMK + dinding geser khusus (R=7)",
     7.0,
     2.5,
     5.5,
     0.0488,
     0.75,
     {true, false, false, HeightLimitFamily::SpecialMomentFrame, LateralElements::FrameWithWalls}},
    {SeismicSystem::SpecialConcreteWall,
     "Dinding geser beton khusus (R=6)",
     6.0,
     2.5,
     5.0,
     0.0488,
     0.75,
     {false, true, false, HeightLimitFamily::BracedFrameOrSpecialWall, LateralElements::Walls}},
    {SeismicSystem::TankTower,
     "Tangki / menara (non-gedung) (R=2)",
     2.0,
     2.0,
     2.0,
     0.0488,
     0.75,
     {false, false, false, std::nullopt, LateralElements::Unknown}},
}};
static_assert(k_seismic_systems.size() == std::size_t(SeismicSystem::Other));

// The row of a system; `Other` has none.
const SeismicSystemRow* seismic_system_row(SeismicSystem s);
// The row whose name equals `label` byte for byte, else `Other`.
SeismicSystem seismic_system_of(std::string_view label);
// The facts of a label of no row, from its words: "SRPM" as written for a moment frame; "beton",
// "baja" and the Table 12 names in any letter case; "ganda" for a dual system, "dinding" for walls
// and "srb" or "bresing" for braces.
SeismicSystemTraits label_traits(std::string_view label);
// Sets the label with the system it names and that system's facts (for `Other`, those its words
// give); the coefficients stay. Every place that sets a label from outside the table goes here.
void set_seismic_label(SeismicSettings& s, std::string label);
// Writes the row's name, system, R, Ω0, Cd, Ct and x; ρ and the site stay.
void apply_seismic_system(SeismicSettings& s, const SeismicSystemRow& row);

}  // namespace tavik
