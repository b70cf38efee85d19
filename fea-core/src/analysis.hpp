// The analysis driver: one whole run over a model — the first-order solve, the P-Delta passes,
// every load case with its equilibrium record, the modes, the spectral cases and every
// combination, as named result sets — and the re-run of changed modes and spectral cases on the
// kept factor. The solve itself and the force recovery are in solver, the modes in modal.
// Units: kN, m, rad, s.
#pragma once

#include "modal.hpp"
#include "model.hpp"
#include "result.hpp"
#include "results.hpp"
#include "solver.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fea {

struct EquilibriumRecord {
    Six applied{};                // kN, kN·m: resultant of the applied loads about the origin
    Six reaction_totals{};        // kN, kN·m: totals of the case's reactions
    double relative_error = 0.0;  // max |applied + reactions| over the largest magnitude (≥ 1)
};

struct AnalysisResults {
    std::vector<std::vector<double>> stations;                    // m, per frame the station positions
    std::vector<ResultSet> sets;                                  // load cases, then spectral cases, then combinations
    std::vector<std::vector<std::array<double, 12>>> end_forces;  // per case, per member
    std::vector<EquilibriumRecord> equilibrium;                   // per case
    std::vector<std::string> restrained_labels;
    std::vector<std::string> notes;  // solve diagnostics, then the P-Delta line
    SolveStats stats;
    std::optional<ModalResult> modal;  // none when no modal analysis ran
};

// Fails with the first error met; a P-Delta pass whose factor has negative pivots (axial loads
// beyond the elastic buckling load) fails as an unstable structure.
Result<AnalysisResults, AnalysisError> analyze(const FeModel& model);

// What a later analysis of the same model can take over from an earlier one.
struct AnalysisReuse {
    LinearSolution solution;                        // factorised, after the P-Delta passes
    std::vector<std::vector<double>> mode_vectors;  // per mode, mass-normalised
    std::size_t modes = 0;                          // modes asked for; 0 when no modal analysis ran
    std::vector<SpectralCase> spectral;             // the spectral cases as analysed
    SpectralExtent made = SpectralExtent::Whole;    // JointsOnly: the combinations are not made yet
};

// analyze, keeping in `keep` what reanalyze needs (the model must outlive `keep`). With
// JointsOnly the spectral sets hold their joint values and totals alone and the combinations are
// named but hold nothing: enough for a caller that looks at the modes and base shears before it
// changes the mode count or the spectral scales, and then finishes with reanalyze(…, Whole).
Result<AnalysisResults, AnalysisError> analyze(const FeModel& model, AnalysisReuse& keep,
                                               SpectralExtent extent = SpectralExtent::Whole);
// The same from a first-order solve already made: `first_order` = solve_linear(model′, nullopt) of
// a model′ that differs from `model` only in load cases, spectral cases, combinations and the
// mode and P-Delta settings, none of which the stiffness depends on.
Result<AnalysisResults, AnalysisError> analyze(const FeModel& model, LinearSolution first_order, AnalysisReuse& keep);
// The same with the modes found on `first_order` (with the model's mass): taken over when the
// stiffness stays first-order and the mass and mode count are the same, else the start of the
// modal iteration on the final stiffness.
Result<AnalysisResults, AnalysisError> analyze(const FeModel& model, LinearSolution first_order, AnalysisReuse& keep,
                                               const ModalAnalysis* first_modes,
                                               SpectralExtent extent = SpectralExtent::Whole);

// The results of analyze(model) from `earlier` = analyze(model′, keep), where model′ differs from
// `model` at most in settings.modes and in the fields of its spectral cases (not their number):
// no load case is solved and nothing is factorised again. A changed mode count re-runs the modal
// analysis on the kept factor; the spectral sets whose case or modes changed are rebuilt, and so is
// every combination that uses one of them. Spectral response and combinations are taken by the
// same arithmetic as in analyze. `keep` is updated for a further call. `extent` as for analyze;
// a Whole call after a JointsOnly one makes every spectral set whole and every combination.
// `last`: no further call follows, so the factor is let go once the modes are made and the
// spectral sets and combinations are made in its memory (`keep` then serves no further call).
Result<AnalysisResults, AnalysisError> reanalyze(const FeModel& model, AnalysisResults earlier, AnalysisReuse& keep,
                                                 SpectralExtent extent = SpectralExtent::Whole, bool last = false);

// About the heap an analysis of the model holds at its peak, in bytes: the factorised solution and
// every result set and end-force list of its present cases and combinations. A hint for
// prepare_heap, not a bound.
std::size_t analysis_bytes(const FeModel& model);

// The first set named exactly `name`, or nullptr.
const ResultSet* find_result(const AnalysisResults& results, std::string_view name);

}  // namespace fea
