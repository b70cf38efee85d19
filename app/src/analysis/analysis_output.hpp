// What a successful analysis run hands to the application and to design, report and view:
// the analysed model, its named result sets, the seismic and wind records of the run and its
// warnings. Read-only once made. Units: kN, m.
#pragma once

#include "base/text.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis.hpp"
#include "analysis/shellmesh.hpp"
#include "dof.hpp"
#include "model.hpp"
#include "project/types.hpp"
#include "result.hpp"
#include "seismic.hpp"
#include "solver.hpp"

namespace tavik {

// One storey level of the enclosed-building wind load.
struct WindLevel {
    double z = 0.0;      // m, level elevation
    double kz = 0.0;     // velocity pressure exposure coefficient at the level's height
    double qz = 0.0;     // kPa, velocity pressure at the level's height
    double force = 0.0;  // kN, storey force actually applied at the level
    char direction = 'X';
};

// Torsional amplification of one storey level (SNI 1726 §7.8.4.3).
struct StoryAx {
    double z = 0.0;          // m
    double delta_max = 0.0;  // m, largest absolute displacement of the level's joints
    double delta_avg = 0.0;  // m, mean of the largest and smallest
    double ax = 1.0;         // 1.0 … 3.0
};

struct TorsionAmplification {
    char direction = 'X';
    std::vector<StoryAx> stories;  // ascending, levels above the lowest with two joints or more
};

// Where a result set comes from: its case's or combination's origin.
struct SetOrigin {
    CaseOrigin origin = CaseOrigin::User;
    std::string copy_of;  // a pattern or notional copy of a combination: that combination's name
};

// What a successful analysis run hands to the application; read-only afterwards.
struct AnalysisOutput {
    fea::FeModel model;                                          // as analysed, whole members again
    fea::AnalysisResults analysis_results;                       // of the last analysis of the run
    std::vector<SetOrigin> set_origins;                          // one per result set, in their order
    std::vector<std::pair<char, fea::ElfResult>> elf;            // X before Y
    std::vector<std::pair<std::string, double>> spectral_scale;  // per spectral case, model order
    std::vector<WindLevel> wind_levels;                          // X levels, then Y levels
    std::vector<std::string> warnings;                           // in Indonesian, as the report lists them
    std::vector<std::string> warnings_en;                        // the same in English, one each (empty: none kept)
    std::vector<TorsionAmplification> torsion;
    std::vector<AreaShells> area_shells;
    std::vector<SetJoins> member_joins;  // per result set, in their order; empty with no member split by a mesh
};

// Why a run gave no output: the kind decides what the application shows; the text says it for
// the log (a refusal in Indonesian, or the solver's own words).
enum class RunFailure : std::uint8_t {
    Refused,    // the project cannot be analysed as it stands (no members, bad input)
    Unstable,   // the structure is a mechanism
    Invalid,    // the solver found elements it cannot form (named below)
    Failed,     // the solver or the modal analysis failed otherwise
    NotFinite,  // the run gave values that are not finite
};
struct RunError {
    RunFailure kind = RunFailure::Refused;
    std::string text;
    // Unstable: the project joints that move without stiffness (ascending), the floor diaphragms
    // among them by name, and the number of shell-mesh joints among them.
    std::vector<std::size_t> joints;
    std::vector<std::string> diaphragms;
    std::size_t mesh_joints = 0;
    // Invalid: besides the joints above, the members, areas, sections and materials named, by
    // their project numbers or names, each once in the solver's order.
    std::vector<std::string> members;
    std::vector<std::string> areas;
    std::vector<std::string> sections;
    std::vector<std::string> materials;
    std::string result_set;  // NotFinite: the first result set holding such a value
    // Failed: what the solver's words say, read from its error and the model it was given.
    bool no_mass = false;                            // the modal analysis found no mass
    std::vector<std::string> load_cases;             // the cases holding a load that is not finite
    RunError(std::string t) : text(std::move(t)) {}  // a refusal in words
    RunError(const fea::AnalysisError& e);           // kind from the solver's error
    RunError(RunFailure k, std::string t) : kind(k), text(std::move(t)) {}
};
inline std::ostream& operator<<(std::ostream& o, const RunError& e) { return o << e.text; }

// The message the screen shows for a failed run, in `lang`: its reason in words, the places it
// names, and what to check.
std::string run_failure_text(const RunError& e, Lang lang);

template <class T>
using RunResult = fea::Result<T, RunError>;

}  // namespace tavik
