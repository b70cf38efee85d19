#include "analysis.hpp"
#include "progress_hook.hpp"

#include "heap.hpp"
#include "threads.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>

namespace fea {

namespace {

double elapsed_ms(std::chrono::steady_clock::time_point t0) {
    const auto d = std::chrono::steady_clock::now() - t0;
    return d.count() < 0 ? 0.0 : std::chrono::duration<double, std::milli>(d).count();
}

std::string format_3dp(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Equations whose accepted LDLᵀ pivot is negative. Only profile storage can hold one: a sparse
// Cholesky that succeeded is positive definite.
std::vector<UnstableDof> negative_pivots(const LinearSolution& sol) {
    std::vector<UnstableDof> out;
    if (sol.matrix.is_sparse()) return out;
    for (std::size_t e = 0; e < sol.dofs.equation_count; ++e) {
        const double d = sol.matrix.diagonal(e);
        if (d < 0.0) out.push_back({dof_label(*sol.model, sol.dofs, e), d, sol.diagonal[e], dof_place(sol.dofs, e)});
    }
    return out;
}

struct CaseResponse {
    ElementForces forces;
    std::vector<std::vector<MemberLoad>> loads;
};

// The cases' member loads, fixed-end forces and displacements (0 on the restrained equations), in
// their order, by one block solve with the stored factor; the cases' loads apart on their own
// threads. `before_solve` runs between the load vectors and the solve. The first failing case's error.
struct CaseSolutions {
    std::vector<std::vector<std::vector<MemberLoad>>> loads;
    std::vector<std::vector<Vec12>> fixed_end;
    std::vector<std::vector<double>> u;
};
template <class F>
Result<CaseSolutions, AnalysisError> solve_case_displacements(const LinearSolution& sol,
                                                              std::span<const FeCase* const> cases, int threads,
                                                              F before_solve) {
    const std::size_t nc = cases.size();
    CaseSolutions out;
    out.loads.resize(nc);
    out.fixed_end.resize(nc);
    out.u.resize(nc);
    std::vector<std::optional<AnalysisError>> errors(nc);
    parallel_chunks(nc, threads, [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b && !stop_requested(); ++i) {
            out.loads[i] = frame_loads_of_case(sol, *cases[i]);
            out.fixed_end[i] = frame_end_forces(sol, out.loads[i]);
            auto f = assemble_load_vector(sol, *cases[i], out.fixed_end[i]);
            if (f)
                out.u[i] = std::move(*f);
            else
                errors[i] = f.error();
        }
    });
    for (auto& e : errors)
        if (e) return fail(std::move(*e));
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    before_solve();
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    solve_many(sol.matrix, out.u);
    for (auto& u : out.u)
        for (std::size_t e : sol.restrained) u[e] = 0.0;
    return out;
}

// Load vectors, one block solve with the stored factor, and the force recovery of the cases, in
// their order; the cases apart on their own threads. The first failing case's error.
Result<std::vector<CaseResponse>, AnalysisError> solve_cases(const LinearSolution& sol,
                                                             std::span<const FeCase* const> cases) {
    const std::size_t nc = cases.size();
    std::vector<CaseResponse> out(nc);
    const int threads = loop_threads(nc, 1);
    // the results shaped before the solve, so the prepared heap holds them and the workers only fill them
    auto solved = solve_case_displacements(sol, cases, threads, [&] {
        for (CaseResponse& r : out) r.forces = element_forces_shape(sol);
    });
    if (!solved) return fail(solved.error());
    CaseSolutions& s = *solved;
    parallel_chunks(nc, threads, [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b && !stop_requested(); ++i) {
            element_forces_into(out[i].forces, sol, s.u[i], s.loads[i], s.fixed_end[i], *cases[i]);
            std::vector<double>().swap(s.u[i]);
            out[i].loads = std::move(s.loads[i]);
        }
    });
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    return out;
}

// P-Delta passes: each forms the stiffness with the member axial forces of the P-Delta load
// cases under the previous stiffness. Returns the note of the last pass.
Result<std::string, AnalysisError> p_delta_passes(const FeModel& model, LinearSolution& sol) {
    const std::size_t passes = std::max<std::size_t>(model.settings.p_delta_passes, 1);
    const std::size_t nf = model.frames.size();
    std::vector<double> n_prev(nf, 0.0);
    std::string note;
    std::vector<const FeCase*> cases;
    std::vector<double> factors;
    for (const PDeltaTerm& t : model.settings.p_delta_terms) {
        if (t.case_ >= model.cases.size()) continue;
        cases.push_back(&model.cases[t.case_]);
        factors.push_back(t.factor);
    }
    for (std::size_t pass = 1; pass <= passes; ++pass) {
        // the middle-station axial forces alone: nothing else of these cases is read
        std::vector<double> n_new(nf, 0.0);
        auto solved = solve_case_displacements(sol, cases, loop_threads(cases.size(), 1), [] {});
        if (!solved) return fail(solved.error());
        for (std::size_t t = 0; t < cases.size(); ++t) {
            const std::vector<double> n =
                middle_axial_forces(sol, solved->u[t], solved->loads[t], solved->fixed_end[t]);
            for (std::size_t k = 0; k < nf && k < n.size(); ++k)
                if (k < sol.stations.size() && !sol.stations[k].empty()) n_new[k] += factors[t] * n[k];
        }
        if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
        double dn = 0.0;
        for (std::size_t k = 0; k < nf; ++k) {
            const double d = std::abs(n_new[k] - n_prev[k]);
            if (d > dn) dn = d;  // NaN ignored
        }
        // the kept first-order stiffness takes only the geometric part; a first-order solve made
        // without it (of a model without P-Delta terms) is rebuilt whole
        auto next = sol.elastic ? solve_p_delta_pass(std::move(sol), n_new) : solve_linear(model, n_new, &sol);
        if (!next) return fail(next.error());
        if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
        sol = std::move(*next);
        // A negative pivot: compression beyond the elastic buckling load. Results of the
        // buckled structure would be meaningless, so the run fails here.
        std::vector<UnstableDof> neg = negative_pivots(sol);
        if (!neg.empty()) {
            AnalysisError e = AnalysisError::unstable(std::move(neg));
            std::get<Unstable>(e.error).cause = "P-Delta axial loads exceed the elastic buckling load";
            return fail(std::move(e));
        }
        note = "P-Delta: " + std::to_string(pass) + " iteration(s), last max ΔN = " + format_3dp(dn);
        n_prev = std::move(n_new);
    }
    sol.elastic.reset();  // no further pass
    return note;
}

// Modes an analysis of the model asks for: the setting, or 12 when spectral cases need some.
std::size_t modes_wanted(const FeModel& model) {
    if (model.settings.modes == 0 && !model.spectral.empty()) return 12;
    return model.settings.modes;
}

// The modes of the factorised solution into `out.modal`, their vectors into `keep`; the time (ms).
// `warm`: mode vectors of the same equations that start the iteration.
Result<double, AnalysisError> kept_modes(const LinearSolution& sol, std::size_t modes, AnalysisResults& out,
                                         AnalysisReuse& keep, std::span<const std::vector<double>> warm) {
    const auto modal_start = std::chrono::steady_clock::now();
    auto ma = modal_analysis(sol, modes, warm);
    const double ms = elapsed_ms(modal_start);
    if (!ma) return fail(ma.error());
    out.modal = std::move(ma->modal);
    keep.mode_vectors = std::move(ma->mode_vectors);
    keep.modes = modes;
    return ms;
}

// The kind the combination's set gets: Signed for a linear combination of signed sets only.
// `combo_kinds` holds those of the combinations before it.
ResultKind combination_kind(const FeCombo& cb, std::size_t c, std::span<const ResultKind> combo_kinds) {
    bool all_signed = cb.kind == ComboType::Linear && !cb.terms.empty();
    for (const auto& term : cb.terms) {
        const TermSource& src = term.first;
        if (src.kind == TermSource::Kind::Spectral) all_signed = false;
        if (src.kind == TermSource::Kind::Combo && (src.index >= c || combo_kinds[src.index] != ResultKind::Signed))
            all_signed = false;
    }
    return all_signed ? ResultKind::Signed : ResultKind::MaxMin;
}

// Heap bytes of every result set and end-force list of the run, block headers included.
std::size_t result_bytes(const FeModel& model) {
    auto block = [](std::size_t bytes) { return bytes == 0 ? 0 : ((bytes + 8 + 15) / 16) * 16; };
    const std::size_t nf = model.frames.size();
    const std::size_t one = block(model.joints.size() * sizeof(Six)) * 2 +
                            block(model.shells.size() * 8 * sizeof(double)) + block((nf + 1) * sizeof(std::size_t)) +
                            block(nf * model.settings.stations * sizeof(Six));
    // a signed set holds its values once, the others both bounds
    std::size_t copies = model.cases.size() + 2 * model.spectral.size();
    std::vector<ResultKind> kinds(model.combos.size());
    for (std::size_t c = 0; c < model.combos.size(); ++c) {
        kinds[c] = combination_kind(model.combos[c], c, kinds);
        copies += kinds[c] == ResultKind::Signed ? 1 : 2;
    }
    return copies * one + model.cases.size() * block(nf * sizeof(std::array<double, 12>));
}

// The combination of a model combination without terms: zeros of the shape of the first set (or,
// with none, of the model), as both bounds.
void empty_combination(const LinearSolution& sol, const FeCombo& cb, std::span<const ResultSet> earlier,
                       ResultSet& out) {
    out.name = cb.name;
    if (!earlier.empty()) {
        out.min = zeroed_results(earlier.front().min);
    } else {
        // nothing to take the shape from: the model's own shape
        const std::vector<double> u(sol.dofs.equation_count, 0.0);
        const std::vector<Vec12> fixed_end(sol.frames.size(), Vec12{});
        out.min = zeroed_results(element_forces(sol, u, {}, fixed_end, {}).results);
    }
    out.max = out.min;
    out.kind = ResultKind::MaxMin;
}

// The combinations' sets named, their values left to a later whole run.
void name_combinations(const FeModel& model, std::vector<ResultSet>& sets) {
    const std::size_t first = model.cases.size() + model.spectral.size();
    for (std::size_t c = 0; c < model.combos.size(); ++c) sets[first + c].name = model.combos[c].name;
}

// The combinations marked in `redo` into their places in `sets` (cases, spectral cases, then the
// combinations, already sized), each from the sets before it, in one batch: a combination reads
// the marked ones it uses as the batch makes them.
void combine_marked(const LinearSolution& sol, const FeModel& model, std::vector<ResultSet>& sets,
                    const std::vector<bool>& redo) {
    const std::size_t n_cases = model.cases.size();
    const std::size_t n_spectral = model.spectral.size();
    const std::size_t first = n_cases + n_spectral;
    const std::size_t nc = model.combos.size();
    // the terms of every marked combination, gathered once into one list
    std::size_t n_terms = 0;
    for (std::size_t c = 0; c < nc; ++c)
        if (redo[c]) n_terms += model.combos[c].terms.size();
    std::vector<ComboTerm> terms;
    terms.reserve(n_terms);
    std::vector<ComboJob> jobs;
    for (std::size_t c = 0; c < nc; ++c) {
        if (!redo[c]) continue;
        const FeCombo& cb = model.combos[c];
        const std::size_t pos = first + c;
        if (cb.terms.empty()) {
            empty_combination(sol, cb, std::span<const ResultSet>(sets.data(), pos), sets[pos]);
            continue;
        }
        const std::size_t from = terms.size();
        for (const auto& [src, factor] : cb.terms) {
            std::size_t at = src.index;
            if (src.kind == TermSource::Kind::Spectral) at += n_cases;
            if (src.kind == TermSource::Kind::Combo) at += first;
            if (at >= pos) fatal("combination term names a set after its combination");
            terms.push_back({&sets[at], factor});
        }
        jobs.push_back({&sets[pos], cb.name, cb.kind, std::span<const ComboTerm>(terms).subspan(from)});
    }
    if (stop_requested()) return;
    combine_batch(jobs);
}

}  // namespace

Result<AnalysisResults, AnalysisError> analyze(const FeModel& model) {
    AnalysisReuse keep;
    return analyze(model, keep);
}

Result<AnalysisResults, AnalysisError> analyze(const FeModel& model, AnalysisReuse& keep, SpectralExtent extent) {
    // 1. First-order solve.
    auto first = solve_linear(model, std::nullopt);
    if (!first) return fail(first.error());
    report_progress({}, 0.2);
    return analyze(model, std::move(*first), keep, nullptr, extent);
}

Result<AnalysisResults, AnalysisError> analyze(const FeModel& model, LinearSolution first_order, AnalysisReuse& keep) {
    return analyze(model, std::move(first_order), keep, nullptr);
}

Result<AnalysisResults, AnalysisError> analyze(const FeModel& model, LinearSolution first_order, AnalysisReuse& keep,
                                               const ModalAnalysis* first_modes, SpectralExtent extent) {
    if (auto err = validate_fe_model(model)) return fail(std::move(*err));
    if (!first_order.model || first_order.stats.joints != model.joints.size() ||
        first_order.frames.size() != model.frames.size() || first_order.shells.size() != model.shells.size())
        fatal("first-order solution of another model");
    keep = AnalysisReuse{};
    keep.solution = std::move(first_order);
    LinearSolution& sol = keep.solution;
    sol.model = &model;

    // 2. P-Delta passes.
    std::optional<std::string> p_delta_note;
    if (!model.settings.p_delta_terms.empty()) {
        auto note = p_delta_passes(model, sol);
        if (!note) return fail(note.error());
        p_delta_note = std::move(*note);
    }

    AnalysisResults out;
    out.stations = sol.stations;
    out.sets.reserve(model.cases.size() + model.spectral.size() + model.combos.size());

    // 3.–5. Load cases with their equilibrium records.
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    report_progress({}, 0.4);
    prepare_heap(result_bytes(model));
    const auto cases_start = std::chrono::steady_clock::now();
    std::vector<const FeCase*> cases;
    for (const FeCase& c : model.cases) cases.push_back(&c);
    auto responses = solve_cases(sol, cases);
    if (!responses) return fail(responses.error());
    for (std::size_t i = 0; i < model.cases.size(); ++i) {
        const FeCase& c = model.cases[i];
        CaseResponse& r = (*responses)[i];
        EquilibriumRecord eq;
        eq.applied = equilibrium_check(sol, c, r.loads);
        eq.reaction_totals = r.forces.results.totals;
        eq.relative_error = equilibrium_error(eq.applied, eq.reaction_totals, !model.settings.p_delta_terms.empty());
        out.equilibrium.push_back(eq);
        out.end_forces.push_back(std::move(r.forces.end_forces));
        ResultSet set;
        set.name = c.name;
        set.min = std::move(r.forces.results);  // signed: held once
        set.kind = ResultKind::Signed;
        out.sets.push_back(std::move(set));
    }
    const double cases_ms = elapsed_ms(cases_start);
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    report_progress({}, 0.55);

    // 6.–7. Modes, then the spectral cases.
    const std::size_t modes = modes_wanted(model);
    double modal_ms = 0.0;
    if (modes > 0) {
        const auto modal_start = std::chrono::steady_clock::now();
        const bool same_equations =
            first_modes && first_modes->mode_vectors.size() == first_modes->modal.periods.size() &&
            (first_modes->mode_vectors.empty() || first_modes->mode_vectors.front().size() == sol.dofs.equation_count);
        // the stiffness is still the first-order one: its modes serve unchanged
        if (same_equations && model.settings.p_delta_terms.empty() && first_modes->modal.periods.size() == modes &&
            same_mass(first_modes->mass, modal_mass(sol))) {
            out.modal = first_modes->modal;
            keep.mode_vectors = first_modes->mode_vectors;
            keep.modes = modes;
            modal_ms = elapsed_ms(modal_start);
        } else {
            const std::span<const std::vector<double>> warm =
                same_equations ? std::span<const std::vector<double>>(first_modes->mode_vectors)
                               : std::span<const std::vector<double>>();
            auto ms = kept_modes(sol, modes, out, keep, warm);
            if (!ms) return fail(ms.error());
            modal_ms = *ms;
        }
        for (const SpectralCase& sc : model.spectral) {
            if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
            out.sets.push_back(spectral_response(sol, *out.modal, keep.mode_vectors, sc, extent));
        }
    }
    keep.spectral = model.spectral;
    keep.made = extent;
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    report_progress({}, 0.85);

    // 8. Combinations, each from earlier sets.
    out.sets.resize(out.sets.size() + model.combos.size());
    if (extent == SpectralExtent::JointsOnly) name_combinations(model, out.sets);
    combine_marked(sol, model, out.sets, std::vector<bool>(model.combos.size(), extent == SpectralExtent::Whole));
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // 9. Assembly of the record.
    out.restrained_labels = sol.restrained_labels;
    out.notes = sol.diagnostics;
    if (p_delta_note) out.notes.push_back(*p_delta_note);
    out.stats = sol.stats;
    out.stats.cases_ms = cases_ms;
    out.stats.modal_ms = modal_ms;
    return out;
}

Result<AnalysisResults, AnalysisError> reanalyze(const FeModel& model, AnalysisResults earlier, AnalysisReuse& keep,
                                                 SpectralExtent extent, bool last) {
    const std::size_t n_cases = model.cases.size();
    const std::size_t n_spectral = model.spectral.size();
    if (!keep.solution.model || keep.spectral.size() != n_spectral ||
        earlier.sets.size() != n_cases + n_spectral + model.combos.size() || earlier.end_forces.size() != n_cases ||
        keep.solution.frames.size() != model.frames.size())
        fatal("reanalyze of results that are not this model's");
    LinearSolution& sol = keep.solution;
    sol.model = &model;
    AnalysisResults out = std::move(earlier);

    // 1. Modes, when their count changed.
    const std::size_t modes = modes_wanted(model);
    const bool new_modes = modes != keep.modes;
    if (new_modes) {
        out.stats.modal_ms = 0.0;
        out.modal.reset();
        // the earlier modes of the same factor start the iteration
        const std::vector<std::vector<double>> warm = std::move(keep.mode_vectors);
        keep.mode_vectors.clear();
        keep.modes = 0;
        if (modes > 0) {
            auto ms = kept_modes(sol, modes, out, keep, warm);
            if (!ms) return fail(ms.error());
            out.stats.modal_ms = *ms;
        }
    }
    // nothing below solves with the factor: its memory serves the sets made below
    if (last) sol.matrix = StiffnessMatrix{};

    // 2. Spectral cases whose case or modes changed.
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    report_progress({}, 0.6);
    // after a run that made the spectral joint values alone, a whole run makes everything else
    const bool finish = keep.made == SpectralExtent::JointsOnly && extent == SpectralExtent::Whole;
    std::vector<bool> changed(n_spectral, false);
    for (std::size_t s = 0; s < n_spectral; ++s) {
        if (!new_modes && !finish && model.spectral[s] == keep.spectral[s]) continue;
        if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
        if (!out.modal) fatal("spectral cases without modes");
        out.sets[n_cases + s] = spectral_response(sol, *out.modal, keep.mode_vectors, model.spectral[s], extent);
        changed[s] = true;
    }
    keep.spectral = model.spectral;
    if (extent == SpectralExtent::JointsOnly) {
        keep.made = extent;  // the combinations wait for the whole run
        return out;
    }
    keep.made = SpectralExtent::Whole;

    // 3. Combinations that use a rebuilt set.
    std::vector<bool> redo(model.combos.size(), finish);
    for (std::size_t c = 0; c < model.combos.size(); ++c) {
        for (const auto& term : model.combos[c].terms) {
            const TermSource& src = term.first;
            if (src.kind == TermSource::Kind::Spectral && src.index < n_spectral && changed[src.index]) redo[c] = true;
            if (src.kind == TermSource::Kind::Combo && src.index < c && redo[src.index]) redo[c] = true;
        }
    }
    combine_marked(sol, model, out.sets, redo);
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    return out;
}

std::size_t analysis_bytes(const FeModel& model) {
    constexpr std::size_t solution_per_equation = 4096;  // matrix, factor, element data: a round figure
    return result_bytes(model) + 6 * model.joints.size() * solution_per_equation;
}

const ResultSet* find_result(const AnalysisResults& results, std::string_view name) {
    return find_result(std::span<const ResultSet>(results.sets), name);
}

}  // namespace fea
