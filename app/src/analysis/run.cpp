// The analysis run: build and solve with its re-runs, the pattern and notional loads, the
// torsional amplification, run_analysis, and the errors of a model that cannot be solved.
#include "analysis/build.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "analysis/run_warnings.hpp"
#include "analysis/storeys.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include "combos.hpp"
#include "heap.hpp"
#include "math.hpp"
#include "modal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tavik {

namespace {

// Number of stiffness factorisations one `analyze` of the model takes.
std::size_t analysis_factorisations(const fea::FeModel& m) {
    // Counts the first-order solve plus one factorisation per P-delta pass. A pass count of 0
    // still counts as one pass when terms exist, so 3 passes give 4, 0 passes give 2, and a model
    // without terms gives 1.
    return 1 + (m.settings.p_delta_terms.empty() ? 0 : std::max<std::size_t>(m.settings.p_delta_passes, 1));
}

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

namespace {

std::string one_decimal(double v) { return fixed(v, 1); }

// The origins of the result sets, which stand in the order cases, spectral cases, combinations.
std::vector<SetOrigin> set_origins(const Project& p, const fea::FeModel& m, std::vector<CaseOrigin> case_origins,
                                   const std::vector<std::size_t>& combo_sources, std::size_t n_sets) {
    // Cases beyond the recorded origins are filled as User, so exactly one origin stands per model
    // case and the spectral sets start at the right offset.
    case_origins.resize(m.cases.size(), CaseOrigin::User);
    std::vector<SetOrigin> out;
    out.reserve(n_sets);
    for (const CaseOrigin o : case_origins) out.push_back({o, {}});
    // Spectral sets get a default origin. They must still take up their places, or each
    // combination origin after them would shift onto the wrong set.
    out.resize(m.cases.size() + m.spectral.size());
    for (const std::size_t k : combo_sources) out.push_back({p.combos[k].origin, p.combos[k].copy_of});
    // Cuts or pads the list to the number of result sets, so it can be indexed in parallel with
    // them.
    out.resize(n_sets);
    return out;
}

// One complete pass from project to results. The FE model is changed in place by each step, so the
// order matters: cases first, then the combinations that refer to them, then the solve. An empty
// `amplification` means the accidental torsion is not enlarged. Each failure returns at once with
// no partial output.
RunResult<AnalysisOutput> solve_project(const Project& p, const std::vector<TorsionAmplification>& amplification,
                                        RunStats* stats) {
    using Clock = std::chrono::steady_clock;
    RunStats local;
    // Without a caller's stats the counters go into a local object, so the steps below can count
    // without testing for null.
    RunStats& st = stats ? *stats : local;
    ++st.builds;

    // 1. frames first
    if (p.frames.empty())
        return fea::fail(std::string(job_text("Model belum memiliki elemen.", "The model has no elements yet.")));
    AnalysisOutput out;
    auto& warnings = out.warnings;

    // 2. the model
    ProgressSpan step(0.0, 0.05, job_text("model", "model"));
    auto t0 = Clock::now();
    auto built = build_fe_model(p, warnings);
    if (!built) return fea::fail(built.error());
    fea::FeModel model = std::move(*built);
    st.build_ms += ms_since(t0);

    // 3. shells
    step.reset(0.05, 0.1, job_text("jaring pelat", "shell mesh"));
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    t0 = Clock::now();
    const std::optional<MeshMap> mesh = mesh_areas(p, model, warnings);
    // A null map means the areas added no mesh; the later steps take the pointer in that state
    // too.
    const MeshMap* map = mesh ? &*mesh : nullptr;
    st.mesh_ms += ms_since(t0);

    // loads on joints that no element reaches and nothing holds fail here, before any factorisation
    if (auto free = loads_without_stiffness(model, p.joints.size())) return fea::fail(std::move(*free));

    // 4.–5. wind and roof wind
    t0 = Clock::now();
    // The wind cases depend on the mesh, so they come after step 3, and they must be in the model
    // before its combinations are resolved.
    if (p.wind.enabled) out.wind_levels = add_wind_cases(p, model, map);
    if (p.roof && p.roof->enabled) add_roof_wind(p, model, map, warnings);
    st.wind_ms += ms_since(t0);

    // 6.–7. seismic and spectral cases
    step.reset(0.1, 0.4, job_text("gempa", "seismic"));
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    t0 = Clock::now();
    fea::prepare_heap(fea::analysis_bytes(model));  // the solves ahead fault in no page one by one
    std::vector<CaseOrigin> case_origins;           // one per model case
    // Origins are taken in project case order, which has to match the order of the first cases in
    // the model.
    for (const PCase& c : p.cases) case_origins.push_back(c.origin);
    case_origins.resize(model.cases.size(), CaseOrigin::User);  // wind cases
    auto seismic = add_seismic_cases(p, model, amplification, std::move(case_origins));
    if (!seismic) return fea::fail(seismic.error());
    out.elf = std::move(seismic->elf);
    case_origins = std::move(seismic->origins);
    // the solve of the seismic periods and its modes, taken over below
    std::optional<fea::LinearSolution>& first_order = seismic->first_order;
    std::optional<fea::ModalAnalysis>& first_modes = seismic->first_modes;
    // The factorisation made for the seismic periods is counted here, and taken off again after
    // the main analysis so that it is not counted twice.
    if (first_order) ++st.factorisations;
    st.seismic_ms += ms_since(t0);

    // 8. combinations
    std::vector<std::size_t> combo_sources;  // the project combination of each model combination
    // Runs after the wind and seismic cases have been added, so combinations can refer to them.
    // `combo_sources` later leads each result set back to its project combination.
    resolve_combinations(p, model, warnings, &combo_sources);

    // 9. first analysis; what it keeps serves the re-runs below
    step.reset(0.4, 0.85, job_text("kasus beban", "load cases"));
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    t0 = Clock::now();
    fea::AnalysisReuse keep;
    // Remembered now because `first_order` is moved from and reset before the factorisation count
    // needs the answer.
    const bool given = first_order.has_value();
    // Spectral cases may get more modes or a larger scale below: until then only their base shears
    // are made, and their member values and the combinations once, by the last re-run.
    const fea::SpectralExtent extent =
        model.spectral.empty() ? fea::SpectralExtent::Whole : fea::SpectralExtent::JointsOnly;
    // A first-order solution from the seismic step is handed over instead of being solved again,
    // with its modes when there are any. Otherwise the analysis starts from the model alone.
    auto analysed =
        given ? fea::analyze(model, std::move(*first_order), keep, first_modes ? &*first_modes : nullptr, extent)
              : fea::analyze(model, keep, extent);
    // Both were taken over by the analysis; resetting them releases what they still hold before
    // the re-runs.
    first_order.reset();
    first_modes.reset();
    ++st.analyses;
    // With 3 P-delta passes the total is 4. If the seismic step already supplied the first-order
    // solve, only 3 are added here.
    st.factorisations += analysis_factorisations(model) - (given ? 1 : 0);
    if (!analysed) return fea::fail(solver_error(analysed.error(), model, p.joints.size()));
    fea::AnalysisResults results = std::move(*analysed);
    st.analyze_ms += ms_since(t0);
    // Re-runs change only the mode count and the spectral scales: the load cases and the factor
    // are taken over, the modes, spectral cases and combinations that use them rebuilt.
    auto rerun = [&](fea::SpectralExtent e, bool last = false) -> std::optional<RunError> {
        // `results` is moved into the call, so after a failure it holds nothing usable. Callers of
        // this lambda must therefore return on an error and not read it.
        auto r = fea::reanalyze(model, std::move(results), keep, e, last);
        ++st.reanalyses;
        if (!r) return solver_error(r.error(), model, p.joints.size());
        results = std::move(*r);
        return std::nullopt;
    };

    // 10. too little mass in the modes: twice the modes, up to 120, at most three times
    step.reset(0.85, 1.0, job_text("ragam & spektrum", "modes & spectrum"));
    t0 = Clock::now();
    const SeismicSettings& s = p.seismic;
    if (s.enabled && !model.spectral.empty())
        for (int again = 0; again < 3; ++again) {
            // Without modal results there are no mass ratios to judge, so the mode count stays as
            // it is.
            if (!results.modal) break;
            double sx = 0.0, sy = 0.0;
            for (const auto& r : results.modal->mass_ratios) {
                sx += r[0];
                sy += r[1];
            }
            // Only the directions the settings ask for can demand more modes. With X alone active,
            // sums of 0.93 and 0.70 end the loop; with Y active too, they lead to another round.
            if (!((s.dir_x && sx < 0.9) || (s.dir_y && sy < 0.9))) break;
            const std::size_t m = model.settings.modes;
            // Fewer periods than requested means the solver had no further modes to give, so
            // asking for more would repeat the same result.
            if (m >= 120 || results.modal->periods.size() < m) break;
            // Starting from 12 the rounds give 24, 48 and 96; starting from 50 they give 100 and
            // then 120, where the limit test above ends the loop.
            model.settings.modes = std::min<std::size_t>(2 * m, 120);
            const std::string ratios = one_decimal(100.0 * sx) + "% / " + one_decimal(100.0 * sy) + "%";
            const std::string to = std::to_string(model.settings.modes) + " (SNI 1726 §7.9.1.1).";
            warnings.push_back(warning_text("Partisipasi massa " + ratios + " dengan " + std::to_string(m) +
                                                " ragam: jumlah ragam dinaikkan otomatis menjadi " + to,
                                            "Mass participation " + ratios + " with " + std::to_string(m) +
                                                " modes: the number of modes raised automatically to " + to));
            // Runs with the reduced extent, since the next round and the base-shear scaling need
            // only the mass ratios and totals, not member values.
            if (auto error = rerun(extent)) return fea::fail(*error);
        }

    // 11. spectral cases scaled up to the equivalent-lateral-force base shear (SNI 1726 §7.9.1.4)
    if (s.response_spectrum && !model.spectral.empty()) {
        // Changes the scales in the model only. They reach the results through the last re-run in
        // step 12, so this loop has to come before it and after the mode count is settled.
        for (fea::SpectralCase& sc : model.spectral) {
            const char letter = sc.dir == 1 ? 'Y' : 'X';
            // Stays 0 when no lateral-force result exists for the direction, which leaves the
            // factor at 1.
            double v_elf = 0.0;
            for (const auto& [d, r] : out.elf)
                if (d == letter) {
                    v_elf = r.base_shear;
                    break;
                }
            const fea::ResultSet* set = fea::find_result(results, sc.name);
            // A missing result set gives a base shear of 0, which the next line treats as nothing
            // to scale.
            const double v_rs = set ? std::abs(set->min.totals[sc.dir == 1 ? 1 : 0]) : 0.0;
            // Scales up only. With an equivalent-lateral-force shear of 500 kN, a spectral shear
            // of 400 kN gives 1.25 and one of 600 kN gives 1. The test against 0 also keeps the
            // division defined.
            const double f = v_rs > 0.0 && v_rs < v_elf ? v_elf / v_rs : 1.0;
            // Recorded even when it is 1, so the output lists a factor for each spectral case.
            out.spectral_scale.emplace_back(sc.name, f);
            // The factor multiplies the scale the case already has. The small margin keeps a
            // rounding difference from counting as a real increase.
            if (f > 1.000000001) sc.scale *= f;
        }
    }

    // 12. the spectral cases whole, with their last modes and scales, and the combinations
    if (extent == fea::SpectralExtent::JointsOnly)
        if (auto error = rerun(fea::SpectralExtent::Whole, true)) return fea::fail(*error);
    st.rerun_ms += ms_since(t0);
    keep = fea::AnalysisReuse{};  // the factor is no longer needed

    // a load or stiffness beyond what doubles hold ends here, never in results that look sound
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    // Must come before the mapping and output steps, so that values which are not finite are never
    // spread over the project's members.
    if (auto bad = first_non_finite_set(results)) {
        RunError e(RunFailure::NotFinite, "analysis gave values that are not finite in '" + *bad + "'");
        e.result_set = *bad;
        return fea::fail(std::move(e));
    }

    // results of the split members and wall bases back onto the project's members and joints
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    // Works on the station, set and end-force tables in place, so from here on they follow the
    // project's numbering and no longer that of the split model.
    map_mesh_results(map, model.settings.stations, results.stations, results.sets, results.end_forces,
                     out.member_joins);
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));

    // 13. output, with the whole members back
    for (const std::string& note : results.notes) warnings.push_back(warning_text(core_note_in_indonesian(note), note));
    if (map) {
        // Done only after the last solve, because the solver needs the model with its members
        // split at the mesh joints.
        restore_member_frames(model, *map);
        out.area_shells = map->area_shells;
    }
    // Reads the sizes of the model and the results, so it has to run before both are moved into
    // the output.
    out.set_origins = set_origins(p, model, case_origins, combo_sources, results.sets.size());
    out.model = std::move(model);
    out.analysis_results = std::move(results);
    return out;
}

double round_mm(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// --- derived loads of the run --------------------------------------------------------------------

std::vector<int> area_pattern_colours(const Project& p) {
    // Two-colours the areas like a chessboard. Each centre is ranked among the distinct
    // coordinates of all centres on each axis, and the parities of the three ranks are added.
    // Centres at x = 2 or 6 and y = 2 or 6 on one floor give 0 for (2, 2), 1 for (6, 2), 1 for (2,
    // 6) and 0 for (6, 6).
    std::vector<Vec3> centre(p.areas.size());
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        Vec3 s;
        std::size_t n = 0;
        for (std::size_t j : p.areas[a].joints)
            if (j < p.joints.size()) {
                s = {s.x + p.joints[j].pos.x, s.y + p.joints[j].pos.y, s.z + p.joints[j].pos.z};
                ++n;
            }
        // The mean is taken over the valid joint indices only. An area with none is placed at the
        // origin, which avoids a division by zero.
        centre[a] = n ? Vec3{s.x / double(n), s.y / double(n), s.z / double(n)} : Vec3{};
    }
    std::vector<int> colour(p.areas.size(), 0);
    for (int axis = 0; axis < 3; ++axis) {
        const auto coord = [axis](const Vec3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
        std::vector<double> rounded;
        // Rounding to the millimetre keeps centres that differ only by floating-point noise from
        // forming separate lines, which would shift the parity of every line after them.
        for (const Vec3& c : centre) rounded.push_back(round_mm(coord(c)));
        const std::vector<double> lines = unique_levels(std::move(rounded));
        for (std::size_t a = 0; a < centre.size(); ++a) {
            const double v = coord(centre[a]);
            // The lines are rounded but the centre is not, so the search starts 1 mm below and
            // takes the first line closer than 1 mm. If none is found, the index stays 0.
            auto it = std::lower_bound(lines.begin(), lines.end(), v - 0.001);
            std::size_t index = 0;
            for (; it != lines.end() && *it < v + 0.001; ++it)
                if (std::abs(*it - v) < 0.001) {
                    index = std::size_t(it - lines.begin());
                    break;
                }
            // Only the parity matters. Summing it over the axes makes the colour flip for each
            // single step to the next line in any direction.
            colour[a] += int(index % 2);
        }
    }
    for (int& c : colour) c %= 2;
    return colour;
}

// Adds two copies of each live case that has area loads, one per colour, and two copies of each
// combination using such a case. It reads from `p` and appends to `copy`, so the loops never walk
// a list that is growing. The full-load cases and combinations remain beside the copies.
void add_pattern_live(const Project& p, Project& copy) {
    const std::vector<int> colour = area_pattern_colours(p);
    std::unordered_map<std::string, std::size_t> copied;  // case name → position in `copy.cases` of pattern 1
    for (const PCase& c : p.cases) {
        if (c.kind != CaseKind::Live || c.auto_ || c.area_loads.empty()) continue;
        if (copied.count(c.name)) continue;  // a second case of the same name is reached through the first
        // Taken before the push, so pattern 1 sits at this position and pattern 2 directly after
        // it. The renaming of combination terms below relies on that pairing.
        copied.emplace(c.name, copy.cases.size());
        for (int pattern = 0; pattern < 2; ++pattern) {
            PCase pc = c;
            pc.name = c.name + (pattern == 0 ? " [pola 1]" : " [pola 2]");
            pc.origin = pattern == 0 ? CaseOrigin::Pattern1 : CaseOrigin::Pattern2;
            // Only the area loads are split between the patterns. Joint and member loads of the
            // case came along with the copy and stay in full in both.
            pc.area_loads.clear();
            for (const AreaLoad& al : c.area_loads)
                if (al.area < p.areas.size() && colour[al.area] == pattern) pc.area_loads.push_back(al);
            // Pushed even when no area load has this colour, since skipping one would break the
            // fixed pair of positions.
            copy.cases.push_back(std::move(pc));
        }
    }
    if (copied.empty()) return;
    for (const PCombo& cb : p.combos) {
        // A combination qualifies as soon as one of its terms names a copied case. Combinations
        // that reach such a case only through another combination are not copied.
        const bool uses = std::any_of(cb.terms.begin(), cb.terms.end(), [&](const ComboTermFactor& t) {
            return std::holds_alternative<combo_term::Case>(t.term) && copied.count(term_name(t.term));
        });
        if (!uses) continue;
        for (int pattern = 0; pattern < 2; ++pattern) {
            PCombo pc = cb;
            pc.name = cb.name + (pattern == 0 ? " [pola 1]" : " [pola 2]");
            pc.origin = pattern == 0 ? CaseOrigin::Pattern1 : CaseOrigin::Pattern2;
            pc.copy_of = cb.name;
            // Only terms naming a copied case are redirected; dead load and other terms keep their
            // name, and all factors are unchanged. 1.2 D + 1.6 L becomes 1.2 D + 1.6 L [pola 1]
            // and the same with [pola 2].
            for (ComboTermFactor& t : pc.terms)
                if (auto* ct = std::get_if<combo_term::Case>(&t.term); ct && copied.count(ct->name))
                    ct->name = copy.cases[copied.at(ct->name) + std::size_t(pattern)].name;
            copy.combos.push_back(std::move(pc));
        }
    }
}

// SNI 1729 §C2.2b: Ni = 0.002 Yi at every storey above the base.
void add_notional_loads(Project& copy) {
    // Each level's notional load is shared equally by its reached, unheld joints. The result is a
    // pair of lateral cases per gravity case, and X and Y copies of the gravity combinations that
    // include them.
    const std::vector<double> levels = joint_elevations(copy);
    std::vector<std::vector<std::size_t>> free_joints(levels.size());
    // a joint no member or area reaches carries nothing: it would hold a share no stiffness takes
    // (all count when none is reached)
    std::vector<bool> reached(copy.joints.size(), false);
    for (const PFrame& f : copy.frames)
        for (const std::size_t j : {f.i, f.j})
            if (j < reached.size()) reached[j] = true;
    for (const PArea& a : copy.areas)
        for (const std::size_t j : a.joints)
            if (j < reached.size()) reached[j] = true;
    if (std::find(reached.begin(), reached.end(), true) == reached.end()) reached.assign(reached.size(), true);
    for (std::size_t j = 0; j < copy.joints.size(); ++j) {
        if (!reached[j]) continue;
        const PJoint& pj = copy.joints[j];
        // One restrained or spring-supported component is enough to exclude the joint, so the
        // share does not go straight into a support.
        const bool held = std::any_of(pj.restraint.begin(), pj.restraint.end(), [](bool r) { return r; }) ||
                          std::any_of(pj.spring.begin(), pj.spring.end(), [](double k) { return k != 0.0; });
        if (held) continue;
        // The search window is twice the tolerance so that rounding in its limits cannot miss a
        // level. The distance test inside the loop then decides.
        auto it = std::lower_bound(levels.begin(), levels.end(), pj.pos.z - 2 * k_joint_tol);
        for (; it != levels.end() && *it <= pj.pos.z + 2 * k_joint_tol; ++it)
            if (std::abs(*it - pj.pos.z) < k_joint_tol) free_joints[std::size_t(it - levels.begin())].push_back(j);
    }

    std::unordered_map<std::string, std::pair<std::string, std::string>> notional;  // case → (-NX, -NY)
    // New cases are collected apart, because appending to `copy.cases` inside the loop over it
    // could reallocate the vector under the iteration.
    std::vector<PCase> added;
    for (const PCase& c : copy.cases) {
        const bool gravity = c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead || c.kind == CaseKind::Live ||
                             c.kind == CaseKind::RoofLive;
        // Automatic cases and pattern copies get no notional pair. The pattern copies are already
        // in `copy` at this point, so they have to be recognised by their origin.
        if (!gravity || c.auto_ || is_pattern(c.origin)) continue;
        const std::vector<LevelLoadRow> rows = level_load_summary(copy, c);
        PCase nx, ny;
        nx.name = c.name + "-NX";
        ny.name = c.name + "-NY";
        nx.kind = ny.kind = CaseKind::Other;
        nx.origin = CaseOrigin::NotionalX;
        ny.origin = CaseOrigin::NotionalY;
        // Index 0 is the base level and gets no load. `rows` is read with the same index as
        // `levels`, so both must list the same elevations in the same order.
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const double w = i < rows.size() ? rows[i].total : 0.0;
            const std::size_t n = free_joints[i].size();
            // The negated comparison skips a NaN weight as well as a negligible one, and the count
            // test prevents a division by zero.
            if (!(std::abs(w) >= 1e-9) || n == 0) continue;
            for (std::size_t j : free_joints[i]) {
                JointLoad lx{j, {}}, ly{j, {}};
                // A level weight of 1000 kN on 4 free joints gives 0.002 × 1000 / 4 = 0.5 kN per
                // joint, along X in one case and along Y in the other.
                lx.values[0] = 0.002 * w / double(n);
                ly.values[1] = 0.002 * w / double(n);
                nx.joint_loads.push_back(lx);
                ny.joint_loads.push_back(ly);
            }
        }
        // Stores copies of the names, so it must precede the moves below. When two cases share a
        // name, the first entry is kept.
        notional.emplace(c.name, std::make_pair(nx.name, ny.name));
        added.push_back(std::move(nx));
        added.push_back(std::move(ny));
    }

    std::unordered_map<std::string, CaseKind> kind_of;
    // Walks backwards so that the first case of a repeated name writes last and decides the kind.
    for (std::size_t k = copy.cases.size(); k-- > 0;) kind_of[copy.cases[k].name] = copy.cases[k].kind;
    std::vector<PCombo> copies;
    for (const PCombo& cb : copy.combos) {
        if (cb.kind != ComboType::Linear) continue;
        // Qualifies only if each term is a plain case and none is wind or earthquake. A nested
        // combination disqualifies, while a case name the project does not know is let through.
        const bool plain = std::all_of(cb.terms.begin(), cb.terms.end(), [&](const ComboTermFactor& t) {
            if (!std::holds_alternative<combo_term::Case>(t.term)) return false;
            const auto it = kind_of.find(term_name(t.term));
            return it == kind_of.end() || (it->second != CaseKind::Wind && it->second != CaseKind::Quake);
        });
        if (!plain) continue;
        for (int dir = 0; dir < 2; ++dir) {
            PCombo pc = cb;
            pc.name = cb.name + (dir == 0 ? " [NX]" : " [NY]");
            pc.origin = dir == 0 ? CaseOrigin::NotionalX : CaseOrigin::NotionalY;
            pc.copy_of = cb.name;
            // Reads the terms of the original while extending those of the copy. Each notional
            // term takes the factor of its gravity case: 1.2 D + 1.6 L gains 1.2 D-NX + 1.6 L-NX.
            // Terms without a notional pair add nothing.
            for (const ComboTermFactor& t : cb.terms)
                if (const auto it = notional.find(term_name(t.term)); it != notional.end())
                    pc.terms.push_back({combo_term::Case{dir == 0 ? it->second.first : it->second.second}, t.factor});
            copies.push_back(std::move(pc));
        }
    }
    // Appending at the end leaves the positions of the existing cases and combinations unchanged.
    copy.cases.insert(copy.cases.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    copy.combos.insert(copy.combos.end(), std::make_move_iterator(copies.begin()),
                       std::make_move_iterator(copies.end()));
}

// Derives the amplification per storey from the horizontal displacements of the two eccentric
// earthquake cases in each direction. It has to be given results solved without amplification, or
// the factor would be built on itself.
std::vector<TorsionAmplification> torsion_amplification(const Project& p, const fea::AnalysisResults& r) {
    const std::vector<double> levels = storey_levels(p);
    std::vector<std::vector<std::size_t>> level_joints(levels.size());
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const double zj = p.joints[j].pos.z;
        auto it = std::lower_bound(levels.begin(), levels.end(), zj - 2 * k_joint_tol);
        for (; it != levels.end() && *it <= zj + 2 * k_joint_tol; ++it)
            if (std::abs(*it - zj) < k_joint_tol) level_joints[std::size_t(it - levels.begin())].push_back(j);
    }

    struct Direction {
        char letter;
        std::size_t comp;
        const char* name;
    };
    std::vector<TorsionAmplification> out;
    for (const Direction d : {Direction{'X', 0, "EX"}, Direction{'Y', 1, "EY"}}) {
        std::vector<const fea::ResultSet*> sets;
        for (const char* tail : {"(+e)", "(-e)"})
            if (const fea::ResultSet* s = fea::find_result(r, std::string(d.name) + tail)) sets.push_back(s);
        // A direction without either eccentric case gets no entry at all, and one with a single
        // case is judged on that case alone.
        if (sets.empty()) continue;
        TorsionAmplification ta;
        ta.direction = d.letter;
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const auto& joints = level_joints[i];
            // The ratio compares the extremes of a level, which takes at least two joints.
            if (joints.size() < 2) continue;
            StoryAx sa;
            sa.z = levels[i];
            for (const fea::ResultSet* s : sets) {
                double dmax = 0.0, dmin = std::numeric_limits<double>::infinity();
                for (std::size_t j : joints) {
                    double dj = 0.0;
                    const auto& up = fea::upper(*s).displacements;
                    const auto& lo = fea::lower(*s).displacements;
                    if (j < up.size() && j < lo.size()) dj = std::max(std::abs(up[j][d.comp]), std::abs(lo[j][d.comp]));
                    dmax = std::max(dmax, dj);
                    dmin = std::min(dmin, dj);
                }
                // The average of the two extreme displacements, not the mean over all joints of
                // the level.
                const double avg = (dmax + dmin) / 2.0;
                // Skips a level that practically does not move, where the ratio below would divide
                // by almost zero.
                if (!(avg > 1e-12)) continue;
                // Extremes of 30 and 10 mm average 20 mm, so Ax = (30 / 24)² = 1.56. A level
                // moving uniformly gives (1 / 1.2)² = 0.69, which the lower limit raises to 1.
                const double a = std::clamp(std::pow(dmax / (1.2 * avg), 2.0), 1.0, 3.0);
                // Keeps the governing eccentricity together with its own displacements. On equal
                // factors the later set replaces the earlier one.
                if (a >= sa.ax) {
                    sa.ax = a;
                    sa.delta_max = dmax;
                    sa.delta_avg = avg;
                }
            }
            ta.stories.push_back(sa);
        }
        out.push_back(std::move(ta));
    }
    return out;
}

// Solves the project exactly as given: no pattern or notional copies are derived, and no second
// run follows for torsion.
RunResult<AnalysisOutput> build_and_solve(const Project& p, const std::vector<TorsionAmplification>& amplification) {
    return solve_project(p, amplification, nullptr);
}

RunResult<AnalysisOutput> run_analysis(const Project& p) { return run_analysis(p, nullptr); }

namespace {

// The run whose warnings are Indonesian; run_analysis adds their English.
RunResult<AnalysisOutput> analyse_once(const Project& p, RunStats* stats) {
    const fea::KeepFreedMemory keep_memory;  // the run reuses what it frees
    // 1.–3. the copy with its pattern and notional loads
    const auto t0 = std::chrono::steady_clock::now();
    // The derived cases and combinations go into a clone, so the caller's project stays as it was.
    Project copy = clone_project(p);
    // Needs at least two areas, since a single one has only one colour. It runs before the
    // notional loads, which recognise and skip the pattern cases.
    if (p.design.pattern_live && p.areas.size() >= 2) add_pattern_live(p, copy);
    if (p.design.steel_dam) add_notional_loads(copy);
    if (stats) stats->derive_ms += ms_since(t0);

    // 4. first analysis
    ProgressSpan run(0.0, copy.seismic.enabled && copy.seismic.accidental ? 0.5 : 1.0);  // a torsion re-run: the rest
    auto first = solve_project(copy, {}, stats);
    if (!first) return fea::fail(first.error());
    if (!(copy.seismic.enabled && copy.seismic.accidental)) return first;

    // 5. torsional irregularity, measured once on the unamplified analysis
    std::vector<TorsionAmplification> torsion = torsion_amplification(copy, first->analysis_results);
    const bool amplify = std::any_of(torsion.begin(), torsion.end(), [](const TorsionAmplification& t) {
        return std::any_of(t.stories.begin(), t.stories.end(), [](const StoryAx& s) { return s.ax > 1.000000001; });
    });
    if (!amplify) {
        // Factors that all equal 1 are still reported, although no second solve is needed.
        first->torsion = std::move(torsion);
        return first;
    }
    run.reset(0.5, 1.0);
    // A full solve from the model build onward, because larger accidental moments change the
    // seismic cases and everything combined from them. The factors are not measured again on the
    // second result.
    auto second = solve_project(copy, torsion, stats);
    if (!second) return fea::fail(second.error());
    second->warnings.push_back(
        warning_text("Ketidakberaturan torsi: momen torsi tak terduga diperbesar dengan faktor Ax (SNI 1726 §7.8.4.3).",
                     "Torsional irregularity: the accidental torsional moments are amplified by the factor Ax "
                     "(SNI 1726 §7.8.4.3)."));
    second->torsion = std::move(torsion);
    return second;
}

}  // namespace

RunResult<AnalysisOutput> run_analysis(const Project& p, RunStats* stats) {
    // Created before the run so that the texts paired while it lasts can be looked up afterwards.
    // A failed run carries no English list.
    const WarningPairs pairs;
    auto out = analyse_once(p, stats);
    if (out) out->warnings_en = pairs.english_of(out->warnings);
    return out;
}

namespace {

void add_once(std::vector<std::string>& names, const std::string& name) {
    // The linear search keeps the names in order of first appearance. It also reduces several
    // elements with the same name to one entry.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The elements an invalid model names, as the project numbers them: members and areas by the names
// the builder gave their elements, joints and diaphragms as places of equations.
void invalid_places(const fea::InvalidModel& m, const fea::FeModel& model, RunError& out,
                    std::vector<fea::DofPlace>& places) {
    using Kind = fea::ModelPlace::Kind;
    for (const fea::ModelPlace& at : m.places) {
        switch (at.kind) {
            case Kind::None:
                // Leaves the switch and the rest of the loop body, so an entry without a place
                // does not turn the failure into Invalid.
                continue;
            case Kind::Joint:
                places.push_back({false, at.index});
                break;
            case Kind::Diaphragm:
                places.push_back({true, at.index});
                break;
            case Kind::Frame:
                // An index outside the model adds no name, but the error kind still becomes
                // Invalid below.
                if (at.index < model.frames.size()) add_once(out.members, model.frames[at.index].name);
                break;
            case Kind::Shell:
                if (at.index < model.shells.size()) add_once(out.areas, model.shells[at.index].name);
                break;
            case Kind::Section:
                if (at.index < model.sections.size()) add_once(out.sections, model.sections[at.index].name);
                break;
            case Kind::Material:
                if (at.index < model.materials.size()) add_once(out.materials, model.materials[at.index].name);
                break;
        }
        out.kind = RunFailure::Invalid;
    }
}

// The cases of the model holding a load or self-weight factor that is not finite, each once.
std::vector<std::string> non_finite_cases(const fea::FeModel& model) {
    const auto finite = [](const auto& values) {
        return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
    };
    std::vector<std::string> out;
    for (const fea::FeCase& c : model.cases) {
        bool bad = !std::isfinite(c.self_weight);
        for (const auto& jl : c.joint_loads) bad = bad || !finite(jl.values);
        for (const auto& [load, f] : c.frame_loads)
            bad = bad || std::visit(
                             [&](const auto& l) {
                                 using T = std::decay_t<decltype(l)>;
                                 // Checks positions and intensities of distributed loads, and
                                 // position and force of point loads. Other load types are not
                                 // inspected and count as finite.
                                 if constexpr (std::is_same_v<T, fea::DistributedLoad>)
                                     return !finite(std::array{l.a, l.b, l.wa, l.wb});
                                 else if constexpr (std::is_same_v<T, fea::PointLoad>)
                                     return !finite(std::array{l.a, l.p});
                                 else
                                     return false;
                             },
                             load);
        for (const auto& sl : c.shell_loads) bad = bad || !std::isfinite(sl.second);
        if (bad) add_once(out, c.name);
    }
    return out;
}

}  // namespace

// Looks for a joint load acting on a component with no stiffness. Joints below `n_joints` belong
// to the project and are listed by index; those above it come from the mesh and are only counted.
std::optional<RunError> loads_without_stiffness(const fea::FeModel& model, std::size_t n_joints) {
    std::vector<bool> reached(model.joints.size(), false);
    for (const fea::FeMember& f : model.frames)
        for (const std::size_t j : {f.i, f.j})
            if (j < reached.size()) reached[j] = true;
    for (const fea::FeShell& s : model.shells)
        for (const std::size_t j : s.joints)
            if (j < reached.size()) reached[j] = true;
    // a component of a joint no element reaches that is neither held, on a spring, nor carried by a
    // floor diaphragm (UX, UY, RZ) has no stiffness
    const auto free_component = [&](std::size_t k, std::size_t d) {
        const fea::FeJoint& j = model.joints[k];
        // Components 0, 1 and 5 of a diaphragm joint follow the floor, so a load there is carried
        // even if no element reaches the joint. UZ, RX and RY still need support of their own.
        const bool slaved = j.diaphragm && (d == 0 || d == 1 || d == 5);
        return !reached[k] && !j.restraint[d] && j.spring[d] == 0.0 && !slaved;
    };
    // One flag per joint, so a joint loaded in several cases or components is counted once.
    std::vector<bool> loaded(model.joints.size(), false);
    for (const fea::FeCase& c : model.cases)
        for (const fea::FeJointLoad& l : c.joint_loads) {
            if (l.joint >= loaded.size() || loaded[l.joint]) continue;
            // Tested per component: a vertical load on a joint held only vertically passes, while
            // a horizontal load on the same joint is reported.
            for (std::size_t d = 0; d < 6; ++d)
                if (l.values[d] != 0.0 && free_component(l.joint, d)) loaded[l.joint] = true;
        }
    RunError out(RunFailure::Unstable, {});
    std::size_t n = 0;
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        if (!loaded[k]) continue;
        ++n;
        if (k < n_joints)
            out.joints.push_back(k);
        else
            ++out.mesh_joints;
    }
    if (n == 0) return std::nullopt;
    out.text = "structure is unstable: loads on " + std::to_string(n) + " joint(s) that no element or support holds";
    return out;
}

// Turns a solver error into one expressed in project terms. The constructor sets a rough kind and
// the text; the branches refine the kind and gather places, which are then resolved into joint
// indices and diaphragm names.
RunError solver_error(const fea::AnalysisError& e, const fea::FeModel& model, std::size_t n_joints) {
    RunError out(e);
    std::vector<fea::DofPlace> places;
    if (const auto* m = std::get_if<fea::InvalidModel>(&e.error)) {
        invalid_places(*m, model, out, places);
        // Still Failed means no place in the model was named, so the cases with values that are
        // not finite are listed instead.
        if (out.kind == RunFailure::Failed) out.load_cases = non_finite_cases(model);
    } else if (const auto* mf = std::get_if<fea::ModalFailed>(&e.error)) {
        out.no_mass = mf->reason.starts_with("no mass");
    } else if (const auto* u = std::get_if<fea::Unstable>(&e.error))
        for (const fea::UnstableDof& d : u->dofs) places.push_back(d.place);
    else if (const auto* l = std::get_if<fea::LoadOnFreeDof>(&e.error)) {
        // The constructor classed this error as Failed, but a load on a free component is an
        // instability to the user.
        out.kind = RunFailure::Unstable;
        // Falls back to the single place when the error carries no list.
        if (l->places.empty())
            places.push_back(l->place);
        else
            places = l->places;
    }
    // Flags instead of lists remove duplicates and make the output run in ascending model order.
    std::vector<bool> named(model.joints.size(), false), floor(model.diaphragms.size(), false);
    for (const fea::DofPlace& d : places) {
        if (!d.diaphragm && d.index < named.size()) named[d.index] = true;
        if (d.diaphragm && d.index < floor.size()) floor[d.index] = true;
    }
    // A named diaphragm also marks all joints attached to it, so the whole floor can be pointed
    // out and not only its name.
    for (std::size_t k = 0; k < model.joints.size(); ++k)
        if (const auto& d = model.joints[k].diaphragm; d && *d < floor.size() && floor[*d]) named[k] = true;
    for (std::size_t d = 0; d < floor.size(); ++d)
        if (floor[d]) out.diaphragms.push_back(model.diaphragms[d].name);
    for (std::size_t k = 0; k < named.size(); ++k) {
        if (!named[k]) continue;
        if (k < n_joints)
            out.joints.push_back(k);
        else
            ++out.mesh_joints;
    }
    return out;
}

namespace {

// Every one of the n doubles from p finite: v·0 is 0 for a finite v and NaN for ±∞ and NaN, so
// sums of them over the whole table tell, four at a time with no branch per value.
bool all_finite(const double* p, std::size_t n) {
    // Relies on IEEE arithmetic: a compiler option that assumes finite values could reduce each
    // product to 0 and make the test pass for everything.
    double z[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k) z[k] += p[i + k] * 0.0;
    // Handles the remainder: for 10 values, two blocks of four are done above and the last two
    // here.
    for (; i < n; ++i) z[0] += p[i] * 0.0;
    // One NaN makes the sum NaN, and a comparison with NaN is false. Negative values contribute
    // -0.0, which compares equal to 0.
    return z[0] + z[1] + z[2] + z[3] == 0.0;
}

template <class Rows>
bool rows_finite(const Rows& rows) {
    // Reads the whole table as one block of doubles, so rows must lie contiguously and have equal
    // length. The empty test comes first because `front()` on an empty table is undefined.
    return rows.empty() || all_finite(rows.front().data(), rows.size() * rows.front().size());
}

}  // namespace

std::optional<std::string> first_non_finite_set(const fea::AnalysisResults& results) {
    const auto finite = [](const auto& values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    // Sets are checked in result order, so the name returned is that of the first one affected.
    // Load cases come before the combinations built from them, which points to the source and not
    // to a consequence.
    for (const fea::ResultSet& set : results.sets)
        for (const fea::Results* r : fea::bound_tables(set)) {
            const bool ok = finite(r->totals) && rows_finite(r->displacements) && rows_finite(r->reactions) &&
                            rows_finite(r->shell_forces) && rows_finite(r->member_forces.values());
            if (!ok) return set.name;
        }
    for (std::size_t k = 0; k < results.equilibrium.size(); ++k)  // one per case, the first sets
        if (!finite(results.equilibrium[k].applied) || !finite(results.equilibrium[k].reaction_totals))
            return k < results.sets.size() ? results.sets[k].name : std::string();
    return std::nullopt;
}

// Tells only instability from other failures. More precise kinds, such as Invalid, are set
// afterwards by `solver_error`, which has the model at hand.
RunError::RunError(const fea::AnalysisError& e)
    : kind(std::holds_alternative<fea::Unstable>(e.error) ? RunFailure::Unstable : RunFailure::Failed),
      text(e.to_string()) {}

}  // namespace tavik
