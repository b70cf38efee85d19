// build: turns the project into the finite-element model: materials with derived strengths,
// sections with their cracked and direct-analysis copies, rigid diaphragms per floor level, members
// with rigid end zones, offsets and releases, one analysis case per project case with its joint,
// member and area loads (area loads carried to the edge members), the roof loads, mass sources and
// P-Delta terms. Shells, wind, seismic cases and combinations are left to the meshing and the run.
// Units: kN, m, kN/m², kN/m³.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_output.hpp"
#include "analysis/shellmesh.hpp"
#include "modal.hpp"
#include "model.hpp"
#include "project/types.hpp"
#include "result.hpp"
#include "seismic.hpp"
#include "solver.hpp"

namespace tavik {

// --- area loads to edge members ----------------------------------------------------------------

// One piece of an edge's load profile: distances from the edge's start corner (m), kN/m.
struct EdgeSegment {
    double x1 = 0.0, w1 = 0.0, x2 = 0.0, w2 = 0.0;
};
using EdgeProfile = std::vector<EdgeSegment>;

// The 45° profile of one edge: ramp of length h up to w, flat, ramp down.
EdgeProfile edge_trapezoid(double length, double ramp, double peak);

// The load profile of every edge of a polygon (edge k from corner k to corner k + 1).
std::vector<EdgeProfile> area_edge_profiles(std::span<const Vec3> corners, Distribution dist, double q);

struct AreaEdgeLoads {
    std::vector<std::pair<std::size_t, FrameLoad>> loads;  // (member, Gravity distributed load)
    double unsupported_length = 0.0;                       // m of loaded edge no member carries
};

// Buckets the members by the grid cells their bounding boxes touch, so that the members along an
// edge are found without testing every member. Candidates come back in member order.
struct MemberGrid {
    double cell = 1.0;                                           // m
    std::vector<std::size_t> everywhere;                         // members too large to bucket; always candidates
    std::vector<std::pair<std::uint64_t, std::size_t>> entries;  // (cell key, member), sorted
    std::size_t n_members = 0;
};
MemberGrid build_member_grid(const Project& p);
// Members whose boxes may meet the segment a–b, ascending and without repeats.
void member_candidates(const MemberGrid& g, const Vec3& a, const Vec3& b, std::vector<std::size_t>& out);

// A uniform load q (kN/m², positive down) on one area carried to the members along its edges.
// The area index must be valid; the area's joints must exist.
AreaEdgeLoads area_load_to_edges(const Project& p, std::size_t area, double q);
AreaEdgeLoads area_load_to_edges(const Project& p, const MemberGrid& grid, std::size_t area, double q);

// --- the finite-element model ------------------------------------------------------------------

// Every reference of the project that points outside its list, one Indonesian text per problem.
std::vector<std::string> check_model_references(const Project& p);

// The analysis model of the project. Warnings are appended in the order raised. Fails only on a
// project whose references point outside their lists (the texts of check_model_references).
fea::Result<fea::FeModel> build_fe_model(const Project& p, std::vector<std::string>& warnings);

// --- the analysis run ----------------------------------------------------------------------------

// The joints of the model that no frame or shell reaches and that carry a joint load on a
// component neither restrained, on a spring nor carried by a floor diaphragm (an unloaded one is
// held by the solver): an Unstable error naming them all (project joints by number, mesh joints
// counted), found in one pass before any factorisation; none when there are none. The model's
// first `n_joints` joints are the project's.
std::optional<RunError> loads_without_stiffness(const fea::FeModel& model, std::size_t n_joints);

// The solver's error with the joints and diaphragms it names in the project's numbering (the
// model's first `n_joints` joints are the project's). A load on a DOF without stiffness is a
// mechanism too. An invalid model that names its elements is Invalid, with the members, areas,
// sections and materials named.
RunError solver_error(const fea::AnalysisError& e, const fea::FeModel& model, std::size_t n_joints);

// The first result set holding a displacement, reaction, force or total that is not finite.
std::optional<std::string> first_non_finite_set(const fea::AnalysisResults& results);

// Analyses the whole project on a copy: pattern live load, notional loads, the run itself and the
// torsional amplification re-run. The caller's project is never changed.
RunResult<AnalysisOutput> run_analysis(const Project& p);

// Where the time of runs went (ms, summed over every build and solve) and how many stiffness
// factorisations they took; for the benchmark.
struct RunStats {
    double derive_ms = 0.0;          // copy, pattern and notional loads
    double build_ms = 0.0;           // build_fe_model
    double mesh_ms = 0.0;            // shell meshing
    double wind_ms = 0.0;            // wind and roof-wind cases
    double seismic_ms = 0.0;         // seismic and spectral cases
    double analyze_ms = 0.0;         // first analysis of each build
    double rerun_ms = 0.0;           // re-runs: mass participation, spectrum scaling, the last whole one
    std::size_t builds = 0;          // build_and_solve calls
    std::size_t analyses = 0;        // analyses
    std::size_t factorisations = 0;  // stiffness factorisations
    std::size_t reanalyses = 0;      // re-runs on a kept factor: modes, spectral cases, combinations
};
// The same, adding to `stats` when given.
RunResult<AnalysisOutput> run_analysis(const Project& p, RunStats* stats);

// Checkerboard colour (0 or 1) of every area: the sum of its centroid's positions in the sorted
// distinct centroid coordinates along X, Y and Z, modulo 2.
std::vector<int> area_pattern_colours(const Project& p);

// Pattern live load: for every live case of `p` with area loads, copies " [pola 1]" and
// " [pola 2]" holding the loads of the areas of colour 0 and 1, and the same two copies of every
// combination that uses such a case, each with its origin; appended to `copy` (a copy of `p`).
void add_pattern_live(const Project& p, Project& copy);

// Notional loads of the direct analysis method: for every gravity case, cases "-NX" and "-NY" of
// 0.002 × the storey's gravity load on the free joints of each storey above the lowest, and
// " [NX]" / " [NY]" copies of the plain gravity combinations that add them, each with its origin.
void add_notional_loads(Project& p);

// Ax = (δmax / 1.2 δavg)², within 1 … 3, per storey level above the lowest and direction, from the
// results of the eccentric seismic cases "EX(±e)" and "EY(±e)" (SNI 1726 §7.8.4.3).
std::vector<TorsionAmplification> torsion_amplification(const Project& p, const fea::AnalysisResults& results);

// One build and analysis of the project, with the re-runs for mass participation and spectrum
// scaling. `amplification` is empty on a first analysis.
RunResult<AnalysisOutput> build_and_solve(const Project& p, const std::vector<TorsionAmplification>& amplification);

// SNI 1727 wind pressures (kPa) and the facade spread of the enclosed-building storey forces.
// Kz(h) = 2.01 (max(h, 4.6) / zg)^(2/α), h in m above the base (SNI 1727 Table 26.10-1).
double wind_kz(Exposure exposure, double h);
// qz(h) = 0.613 Kz Kzt Kd Ke V² / 1000 (SNI 1727 §26.10.2).
double wind_qz(const WindSettings& w, double h);
// Leeward wall Cp for the plan ratio L / B (SNI 1727 Figure 27.3-1), interpolated.
double leeward_cp(double ratio);
// Tributary-width shares of joints at positions `s` (ascending) along a facade; they sum to 1.
std::vector<double> facade_shares(std::span<const double> s);

// The project's combinations into the model's (empty) combination list, terms resolved by name.
// A combination goes in after the ones it names, wherever they stand, so that every Combo term
// points to an earlier model combination; only a term closing a cycle is refused. Each dropped
// term of a combination that stays is a warning; a combination with no term left is one warning
// and stays out.
void resolve_combinations(const Project& p, fea::FeModel& model, std::vector<std::string>& warnings);
// The same; `sources`, when given, receives the project combination of each model combination.
void resolve_combinations(const Project& p, fea::FeModel& model, std::vector<std::string>& warnings,
                          std::vector<std::size_t>* sources);

// Wind cases "WX" and "WY" of the model from the project's wind settings (nothing when wind is
// off). Member loads are computed per whole member and placed on the pieces when `mesh` is given.
// Returns the storey rows of the enclosed-building method.
std::vector<WindLevel> add_wind_cases(const Project& p, fea::FeModel& model, const MeshMap* mesh);

// The roof generator's wind member loads added to "WX" and "WY" (when the roof is enabled).
void add_roof_wind(const Project& p, fea::FeModel& model, const MeshMap* mesh, std::vector<std::string>& warnings);

// The seismic cases put into the model and what the run takes over from making them.
struct SeismicCases {
    std::vector<std::pair<char, fea::ElfResult>> elf;  // the equivalent-lateral-force result of each direction
    // The first-order solution that served the periods and the lateral forces (the cases added
    // after it leave the stiffness as it was); none when the seismic cases needed no solve.
    std::optional<fea::LinearSolution> first_order;
    std::optional<fea::ModalAnalysis> first_modes;  // the modes that gave the periods
    std::vector<CaseOrigin> origins;                // one per model case, the given ones grown with the cases added
};

// Seismic cases "EX"/"EY" with their eccentric and torsion variants, and the spectral cases
// "RSX"/"RSY", put into the model; `origins`, the origin of each model case so far.
RunResult<SeismicCases> add_seismic_cases(const Project& p, fea::FeModel& model,
                                          const std::vector<TorsionAmplification>& amplification,
                                          std::vector<CaseOrigin> origins = {});

}  // namespace tavik
