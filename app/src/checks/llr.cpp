/*
 * Works in two passes: live_reduction_factors turns the model's live-loaded areas into one factor
 * per frame and joint, and reduce_live_load uses these factors to correct the forces of the
 * analysed combination sets. A corrected set is a copy from which the removed part of each live
 * case is subtracted, so nothing is analysed again. The copied rows follow the order of the
 * reduced frames and joints, and the slot table maps model indices to those rows. The design sets
 * point into the slots and patches returned beside them, so the three parts must be kept together.
 */
#include "checks/llr.hpp"

#include "base/format.hpp"
#include "project/combo_terms.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace tavik {

namespace {

constexpr double k_heavy_live = 4.79;   // kN/m², SNI 1727 §4.7.3 (100 psf)
constexpr double k_min_kll_at = 37.16;  // m², §4.7.2 (400 ft²)

// One fixed component or one nonzero spring is enough; a joint on springs alone also takes its
// column's factor.
bool held(const PJoint& j) {
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
}

// §4.7.2 with the §4.7.4 limits: 0.5 for one floor, 0.4 for two or more.
double ordinary_factor(std::size_t floors, double at) {
    const double kll_at = 4.0 * at;
    // At the limit the formula gives 0.25 + 4.57 / √37.16 ≈ 0.9997, so the factor starts falling
    // from 1 almost without a jump.
    if (kll_at < k_min_kll_at) return 1.0;
    const double lower = floors == 1 ? 0.5 : 0.4;
    return std::clamp(0.25 + 4.57 / std::sqrt(kll_at), lower, 1.0);
}

// The negated comparison also catches a NaN area, which then leaves the column unreduced. Example
// with two floors and 72 m²: K_LL·A_T is 288, the ordinary factor is 0.25 + 4.57 / 16.97 = 0.52,
// and heavy live load raises it to 0.8.
double column_factor(std::size_t floors, double at, bool heavy) {
    if (floors == 0 || !(at > 0.0)) return 1.0;
    // §4.7.3: heavy live load is not reduced, except by at most 20 % on members carrying two or
    // more floors, and never below the §4.7.2 value
    if (heavy) return floors == 1 ? 1.0 : std::max(0.8, ordinary_factor(floors, at));
    return ordinary_factor(floors, at);
}

// With k = s·(1 − factor), a live share s·L becomes s·factor·L: for s = 1.6 and factor 0.6, k is
// 0.64 and 0.96·L remains.
void subtract(fea::Six& v, const fea::Six& live, double k) {
    for (std::size_t c = 0; c < 6; ++c) v[c] -= k * live[c];
}

}  // namespace

LiveReduction live_reduction_factors(const Project& p) {
    LiveReduction r;
    r.frame_factor.assign(p.frames.size(), 1.0);
    r.joint_factor.assign(p.joints.size(), 1.0);
    // 1.–2. the heavy flag and the live-loaded areas
    double largest = 0.0;
    // A set, so that an area loaded in several live cases gives its tributary area once.
    std::set<std::size_t> loaded;
    for (const PCase& c : p.cases) {
        if (c.kind != CaseKind::Live) continue;
        for (const AreaLoad& al : c.area_loads) {
            largest = std::max(largest, al.value);
            if (al.value > 0.0 && al.area < p.areas.size()) loaded.insert(al.area);
        }
    }
    r.heavy = largest > k_heavy_live;
    // 3. tributary area shared equally by the area's joints
    std::vector<double> tributary(p.joints.size(), 0.0);
    for (std::size_t a : loaded) {
        const auto& js = p.areas[a].joints;
        // The lower bound of 1 avoids dividing by zero for an area without joints.
        const double share = area_of(p, a) / double(std::max<std::size_t>(js.size(), 1));
        for (std::size_t j : js)
            if (j < tributary.size()) tributary[j] += share;
    }
    // 4. columns: every loaded joint on the column's plan position from its top up
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || frame_role(p, f) != Role::Column) continue;
        const bool i_top = p.joints[fr.i].pos.z > p.joints[fr.j].pos.z;
        const std::size_t top = i_top ? fr.i : fr.j, bottom = i_top ? fr.j : fr.i;
        const Vec3 t = p.joints[top].pos;
        std::size_t floors = 0;
        double at = 0.0;
        // The column's own top joint counts as a floor too. Joints without tributary area are
        // passed over, so an intermediate node does not raise the floor count.
        for (std::size_t j = 0; j < p.joints.size(); ++j) {
            const Vec3 q = p.joints[j].pos;
            if (std::abs(q.x - t.x) < k_grid_tol && std::abs(q.y - t.y) < k_grid_tol && q.z >= t.z - 1e-6 &&
                tributary[j] > 0.0) {
                ++floors;
                at += tributary[j];
            }
        }
        const double k = column_factor(floors, at, r.heavy);
        r.frame_factor[f] = k;
        if (held(p.joints[bottom])) r.joint_factor[bottom] = k;
    }
    return r;
}

ReducedSets reduce_live_load(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets) {
    const LiveReduction r = live_reduction_factors(p);
    const auto& results = o.analysis_results.sets;
    ReducedSets out;
    // Entries are replaced by index further down; sets that no reduction touches keep the plain
    // entry made here.
    out.sets = plain_design_sets(sets);
    // the slots of the reduced columns and joints, shared by every patch
    auto slots = std::make_unique<PatchSlots>();
    // −1 marks a frame or joint without a reduced row; the others get their position in the
    // compact lists built below.
    slots->frame.assign(r.frame_factor.size(), -1);
    slots->joint.assign(r.joint_factor.size(), -1);
    std::vector<std::size_t> frames, joints;
    for (std::size_t f = 0; f < r.frame_factor.size(); ++f)
        if (r.frame_factor[f] < 1.0) {
            slots->frame[f] = std::int32_t(frames.size());
            frames.push_back(f);
        }
    for (std::size_t j = 0; j < r.joint_factor.size(); ++j)
        if (r.joint_factor[j] < 1.0) {
            slots->joint[j] = std::int32_t(joints.size());
            joints.push_back(j);
        }
    if (frames.empty() && joints.empty()) return out;
    out.slots = std::move(slots);
    // 5. the live cases that were analysed
    std::vector<const PCase*> live;
    for (const PCase& c : p.cases)
        if (c.kind == CaseKind::Live && fea::find_result(results, c.name)) live.push_back(&c);

    // The design sets hold pointers to these patches. There is at most one patch per set, so this
    // capacity prevents a reallocation that would leave the pointers dangling.
    out.patches.reserve(sets.size());
    for (std::size_t n = 0; n < sets.size(); ++n) {
        const fea::ResultSet* set = sets[n];
        // 6.2–6.3 " [pola 1]" and the like map to their combination
        const auto bracket = set->name.find(" [");
        // Without a bracket the whole name is the base. "U2 [pola 1]" splits into "U2" and " [pola
        // 1]", the suffix keeping its leading space because it is appended to the case name later.
        const std::string base = set->name.substr(0, bracket);
        const std::string suffix = bracket == std::string::npos ? std::string() : set->name.substr(bracket);
        const auto combo =
            std::find_if(p.combos.begin(), p.combos.end(), [&](const PCombo& c) { return c.name == base; });
        // A set whose base name matches no combination has no term factors and stays plain.
        if (combo == p.combos.end()) continue;
        std::vector<ComboTermFactor> terms;
        expand_combo_terms(p, *combo, 1.0, 0, terms);
        SetPatch* patch = nullptr;
        for (const PCase* c : live) {
            // A case can occur in several expanded terms, so their factors are added; a sum of
            // zero leaves nothing to reduce.
            double s = 0.0;
            for (const ComboTermFactor& t : terms)
                if (std::holds_alternative<combo_term::Case>(t.term) && term_name(t.term) == c->name) s += t.factor;
            if (s == 0.0) continue;
            if (!patch) {
                // the reduced parts start as the set's own values
                patch = &out.patches.emplace_back();
                for (std::size_t h = 0; h < 2; ++h) {
                    const fea::Results& table = h == 0 ? fea::upper(*set) : fea::lower(*set);
                    std::size_t n_stations = 0;
                    for (std::size_t f : frames)
                        if (f < table.member_forces.size()) n_stations += table.member_forces[f].size();
                    patch->stations[h].reserve(n_stations);
                    patch->first[h].reserve(frames.size() + 1);
                    for (std::size_t f : frames) {
                        // Rows of one frame run from this offset to the next one; a frame missing
                        // from the table gets an empty range, and the final offset closes the last
                        // range.
                        patch->first[h].push_back(std::uint32_t(patch->stations[h].size()));
                        if (f < table.member_forces.size())
                            patch->stations[h].insert(patch->stations[h].end(), table.member_forces[f].begin(),
                                                      table.member_forces[f].end());
                    }
                    patch->first[h].push_back(std::uint32_t(patch->stations[h].size()));
                    patch->reactions[h].reserve(joints.size());
                    for (std::size_t j : joints)
                        patch->reactions[h].push_back(j < table.reactions.size() ? table.reactions[j] : fea::Six{});
                }
                out.sets[n] = DesignSet{set, out.slots.get(), patch};
            }
            // a pattern set carries only its pattern's share of the live case
            const fea::ResultSet* live_set = suffix.empty() ? nullptr : fea::find_result(results, c->name + suffix);
            // This lookup succeeds, because the live list holds only cases whose plain result was
            // found.
            if (!live_set) live_set = fea::find_result(results, c->name);
            const fea::Results& lr = live_set->min;
            for (std::size_t q = 0; q < frames.size(); ++q) {
                const std::size_t f = frames[q];
                if (f >= lr.member_forces.size()) continue;
                // The patch already contains the full live share, so only the part above the
                // reduced share is taken off. Several live cases subtract one after another from
                // the same patch.
                const double cut = s * (1.0 - r.frame_factor[f]);
                for (std::size_t h = 0; h < 2; ++h) {
                    // This n is the station count of one frame and hides the set index n of the
                    // outer loop.
                    const std::size_t a = patch->first[h][q], n = patch->first[h][q + 1] - a;
                    for (std::size_t k = 0; k < n && k < lr.member_forces[f].size(); ++k)
                        subtract(patch->stations[h][a + k], lr.member_forces[f][k], cut);
                }
            }
            for (std::size_t q = 0; q < joints.size(); ++q) {
                const std::size_t j = joints[q];
                if (j >= lr.reactions.size()) continue;
                const double cut = s * (1.0 - r.joint_factor[j]);
                for (std::size_t h = 0; h < 2; ++h)
                    if (j < (h == 0 ? fea::upper(*set) : fea::lower(*set)).reactions.size())
                        subtract(patch->reactions[h][q], lr.reactions[j], cut);
            }
        }
    }
    return out;
}

}  // namespace tavik
