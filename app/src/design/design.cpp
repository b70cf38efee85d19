/*
 * Picks the analysis result sets to design for, then turns them into design records for a whole
 * project. Each set is read through a pass that holds the role of every frame and the frames
 * meeting at each joint, and the steps for frames, slabs and footings take their demands from it.
 * The steps run in a fixed order and all write into one DesignResults, because later ones read or
 * rewrite what earlier ones left: footings are merged once they exist, column ties and tie-beam
 * bars are settled, and only then are member types drawn from the records. The force envelope and
 * the rebar strength lookup stand apart from that run.
 */
#include "design/design.hpp"
#include "design/ductility.hpp"
#include "design/footing.hpp"
#include "design/tiebeam.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "design/cfs.hpp"
#include "design/circcol.hpp"
#include "design/combined.hpp"
#include "design/pass.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "design/shelldesign.hpp"
#include "design/srpmk.hpp"
#include "design/steel.hpp"
#include "design/timber.hpp"
#include "project/member_queries.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <unordered_map>

namespace tavik {

// ---------------------------------------------------------------- pass helpers

DesignPass make_design_pass(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets) {
    const std::vector<DesignSet> plain = plain_design_sets(sets);
    return make_design_pass(p, o, plain);
}

// Roles are filled for every frame, valid or not, so that `roles[f]` can be indexed by frame
// number. `at_joint` lists frames in ascending index order, since the loop runs that way.
DesignPass make_design_pass(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets) {
    DesignPass dp{p, o, {sets.begin(), sets.end()}, {}, {}};
    dp.roles.reserve(p.frames.size());
    dp.at_joint.resize(p.joints.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // A frame pointing at a joint outside the list takes the Bracing role without `frame_role`
        // being asked, and only its valid end is entered in `at_joint`.
        const bool valid = fr.i < p.joints.size() && fr.j < p.joints.size();
        dp.roles.push_back(valid ? frame_role(p, f) : Role::Bracing);
        if (fr.i < dp.at_joint.size()) dp.at_joint[fr.i].push_back(f);
        // The second test keeps a frame with both ends on one joint from being listed there twice.
        if (fr.j < dp.at_joint.size() && fr.j != fr.i) dp.at_joint[fr.j].push_back(f);
    }
    return dp;
}

// A frame the table has no row for gives an empty span, so loops over its stations simply do
// nothing.
std::span<const fea::Six> stations_of(const fea::Results& r, std::size_t frame) {
    return frame < r.member_forces.size() ? r.member_forces[frame] : std::span<const fea::Six>();
}

std::size_t station_count(const DesignPass& dp, std::size_t frame) {
    // `front()` on an empty vector is undefined, hence the test. The max table of the first set
    // gives the count for the whole pass.
    if (dp.sets.empty()) return 0;
    return stations_of(dp.sets.front().max(), frame).size();
}

// Indexing `roles` here needs no range check, because `at_joint` holds only frame numbers the pass
// itself entered.
std::vector<std::size_t> rect_columns_at(const DesignPass& dp, std::size_t joint) {
    std::vector<std::size_t> out;
    if (joint >= dp.at_joint.size()) return out;
    for (const std::size_t f : dp.at_joint[joint]) {
        if (dp.roles[f] != Role::Column) continue;
        const std::size_t s = dp.p.frames[f].section;
        if (s < dp.p.sections.size() && std::holds_alternative<shape::Rect>(dp.p.sections[s].shape)) out.push_back(f);
    }
    return out;
}

// The negated comparisons also catch NaN, which gives 0. Values at or above the limit are clamped
// before the cast, since converting an out-of-range double to an integer is undefined. For example
// 2.1 gives 3 and -4 gives 0.
std::uint32_t count_ceil(double x) {
    if (!(x > 0.0)) return 0;
    if (!(x < double(k_count_limit))) return k_count_limit;
    return std::uint32_t(std::ceil(x));
}

// Same guards as `count_ceil`, rounding down: 2.9 gives 2, and 0.5 gives 0, so a caller can get
// zero from a positive input.
std::uint32_t count_floor(double x) {
    if (!(x > 0.0)) return 0;
    if (!(x < double(k_count_limit))) return k_count_limit;
    return std::uint32_t(std::floor(x));
}

std::string plain(double x) { return shortest_decimal(x); }

std::string bad_input_note(const char* what, double value) {
    return std::string("Data tidak valid: ") + what + " = " + plain(value) +
           " (harus > 0); elemen belum dapat didesain";
}

// ---------------------------------------------------------------- records

ColumnDesign clone_column_design(const ColumnDesign& c) { return c; }

// ---------------------------------------------------------------- design sets

std::vector<const fea::ResultSet*> design_combo_results(std::span<const PCombo> combos, const AnalysisOutput& o) {
    // This order is also the order in which the copies of a combination appear in the returned
    // list.
    static constexpr CaseOrigin k_copies[] = {CaseOrigin::Pattern1, CaseOrigin::Pattern2, CaseOrigin::NotionalX,
                                              CaseOrigin::NotionalY};
    const auto& sets = o.analysis_results.sets;
    // the first copy of each kind of each combination, by the combination's name
    std::unordered_map<std::string_view, std::array<const fea::ResultSet*, std::size(k_copies)>> copies;
    for (std::size_t k = 0; k < sets.size() && k < o.set_origins.size(); ++k) {
        const SetOrigin& so = o.set_origins[k];
        for (std::size_t v = 0; v < std::size(k_copies); ++v)
            if (so.origin == k_copies[v]) {
                // A new map entry starts with null pointers, so null means no copy of that kind
                // has been met yet and later duplicates are ignored.
                const fea::ResultSet*& first = copies[so.copy_of][v];
                if (!first) first = &sets[k];
            }
    }
    std::vector<const fea::ResultSet*> out;
    for (const PCombo& c : combos) {
        if (!c.design || c.kind != ComboType::Linear) continue;
        // A combination without a result of its own adds nothing here, yet its copies are still
        // looked up below.
        if (const auto* s = fea::find_result(sets, c.name)) out.push_back(s);
        if (const auto it = copies.find(c.name); it != copies.end())
            for (const fea::ResultSet* s : it->second)
                if (s) out.push_back(s);
    }
    // With no usable combination the leading sets stand in, one per load case; this relies on the
    // case results coming first in `sets`. The smaller of the two sizes guards against fewer
    // results than cases.
    if (out.empty()) {
        const std::size_t n = std::min(o.model.cases.size(), sets.size());
        for (std::size_t k = 0; k < n; ++k) out.push_back(&sets[k]);
    }
    // The pointers refer to elements inside `o`, so `o` must outlive the list and its sets must
    // not be moved.
    return out;
}

// ---------------------------------------------------------------- the pass

namespace {

void note_once(DesignResults& d, std::string note) {
    if (std::find(d.notes.begin(), d.notes.end(), note) == d.notes.end()) d.notes.push_back(std::move(note));
}

// Step 3: one frame by its material, shape and role.
void design_frame(const DesignPass& dp, std::size_t f, DesignResults& d) {
    const Project& p = dp.p;
    // references outside their lists are the model check's findings; such a frame is left alone
    const PFrame& fr = p.frames[f];
    if (fr.section >= p.sections.size() || fr.i >= p.joints.size() || fr.j >= p.joints.size()) return;
    if (p.sections[fr.section].material >= p.materials.size()) return;
    const FrameSection& sec = p.sections[fr.section];
    const Material& mat = p.materials[sec.material];
    if (mat.kind == MaterialKind::Steel) {
        // Cold-formed steel is told apart by the material's name alone.
        if (!is_cold_formed(mat.name)) return design_steel_member(dp, f, d);
        d.cold_formed_frames.push_back(f);
        return design_cold_formed_member(dp, f, d);
    }
    // Steel and timber have returned by this point, so the shape and role tests below concern the
    // remaining material kinds.
    if (mat.kind == MaterialKind::Timber) return design_timber_member(dp, f, d);
    const Role role = dp.roles[f];
    if (std::holds_alternative<shape::Rect>(sec.shape)) {
        // The division brings the strength to MPa: 25000 becomes 25. A zero, negative or NaN
        // strength leaves the frame undesigned.
        const double fc = mat.strength / 1000.0;
        if (!(fc > 0.0)) return;
        if (role == Role::Beam)
            design_rc_beam(dp, f, fc, d);
        else if (role == Role::Column)
            design_rc_column(dp, f, fc, d);
        // A rectangular frame that is neither beam nor column ends here without a record or a
        // note.
        return;
    }
    // Circular columns of concrete have their own step; of kind Other they stay undesigned.
    if (std::holds_alternative<shape::Circle>(sec.shape) && role == Role::Column) {
        if (mat.kind == MaterialKind::Concrete) design_circular_column(dp, f, d);
        return;
    }
    // The text depends only on the section name, so `note_once` reduces many frames of one section
    // to a single note.
    note_once(d, "Penampang beton '" + sec.name +
                     "' bukan persegi: elemen dengan penampang ini belum didesain otomatis (kolom bulat dan "
                     "penampang persegi didesain).");
}

}  // namespace

DesignResults design_members(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets) {
    return design_members(p, o, sets, {});
}

DesignResults design_members(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets,
                             const std::vector<bool>& only) {
    const std::vector<DesignSet> plain = plain_design_sets(sets);
    return design_members(p, o, std::span<const DesignSet>(plain), only);
}

DesignResults design_members(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets,
                             const std::vector<bool>& only) {
    // 1. every list empty, every ratio not designed
    DesignResults d;
    // NaN keeps "not designed" distinct from a true ratio of 0, and the list has one entry per
    // frame even on the early returns below.
    d.ratios.assign(p.frames.size(), std::numeric_limits<double>::quiet_NaN());
    // 2. nothing to design for
    if (sets.empty()) {
        d.notes.push_back("Tidak ada hasil analisa");
        return d;
    }
    if (stop_requested()) return d;  // the caller drops a stopped run
    const DesignPass dp = make_design_pass(p, o, sets);
    // 3. frames in index order
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (f % 16 == 0) report_count({}, f, p.frames.size());
        if (f % 16 == 0 && stop_requested()) return d;  // the caller drops a stopped run
        // An empty `only` selects every frame; in a shorter list, frames past its end count as not
        // selected.
        if (only.empty() || (f < only.size() && only[f])) design_frame(dp, f, d);
    }
    // 4. slabs and decks (not in a pass limited to some frames)
    if (only.empty()) d.slabs = design_slab_areas(p, o, sets, &dp.at_joint);
    // 5.–6. footings, then the overlapping ones combined
    if (stop_requested()) return d;
    if (only.empty()) {
        d.foundations = design_all_foundations(p, o.analysis_results.sets, sets, dp.at_joint);
        // Must follow the line above, as it reads and rewrites the footings just stored in
        // `d.foundations`.
        combine_overlapping_footings(p, d, dp.at_joint);
    }
    // 7. special moment frame checks
    if (stop_requested()) return d;
    check_srpmk(dp, o.analysis_results.sets, d);
    // 8. column ties
    for (ColumnDesign& c : d.columns) {
        // Distance from the concrete face to the centre of a main bar: cover 40, tie 10 and bar 22
        // give 40 + 10 + 11 = 61 mm.
        const double e = p.design.cover_column + c.tie_d + c.bar_d / 2.0;
        layout_column_ties(c, e, special_frame(p.design), c.legs >= 3 ? c.legs : 2);
        // The leg count can only rise, to the smaller count of the two directions: 2 legs with
        // `legs_u` 4 and `legs_v` 3 become 3.
        c.legs = std::max(c.legs, std::min(c.legs_u, c.legs_v));
        column_lines_follow_record(p, c);
        // Written as a negated comparison so that a NaN entry is replaced too. A larger ratio
        // already stored for the frame stays: 0.8 is kept against 0.6.
        if (c.frame < d.ratios.size() && !(d.ratios[c.frame] >= c.ratio)) d.ratios[c.frame] = c.ratio;
    }
    // 9. tie-beam bars for the tie force (categories C and higher)
    add_tie_beam_bars(p, d);
    // 10. member types
    if (stop_requested()) return d;
    // Taken after the tie and tie-beam steps so that the types are grouped from the records as
    // those steps leave them.
    d.types = member_types_of(p, d);
    // 11. shear walls
    if (stop_requested()) return d;
    if (only.empty()) d.walls = design_shear_walls(p, o, sets);
    return d;
}

// Copies just the fields that typing needs into plain rows, in record order, and leaves the
// grouping to `design_types`.
MemberTypes member_types_of(const Project& p, const DesignResults& d) {
    std::vector<BeamTypeRow> beams;
    beams.reserve(d.beams.size());
    for (const BeamDesign& b : d.beams) {
        BeamTypeRow r{b.frame, b.section, b.ratio, b.bar_d, b.stirrup_d, {}};
        for (const BeamZone& z : b.zones) r.zones.push_back({z.name, z.s, z.n_top, z.n_bot});
        beams.push_back(std::move(r));
    }
    std::vector<ColumnTypeRow> columns;
    columns.reserve(d.columns.size());
    for (const ColumnDesign& c : d.columns)
        columns.push_back({c.frame, c.section, c.ratio, c.bar_d, c.n_bars, c.tie_d, c.so, c.tie_s, c.lo, c.pu});
    std::vector<SteelTypeRow> steel;
    steel.reserve(d.steel.size());
    for (const SteelMemberDesign& s : d.steel) steel.push_back({s.frame, s.ratio, s.kl_r});
    return design_types(p, beams, columns, steel);
}

// ---------------------------------------------------------------- section force envelope

std::vector<SectionForceEnvelope> section_force_envelope(const Project& p, const AnalysisOutput& o) {
    // 1. the design sets, else every set
    std::vector<const fea::ResultSet*> sets = design_combo_results(p.combos, o);
    // Reached when there are no load cases to fall back on either; any sets that do exist are then
    // used whole.
    if (sets.empty())
        for (const auto& s : o.analysis_results.sets) sets.push_back(&s);
    // 2. one record per section
    std::vector<SectionForceEnvelope> rows(p.sections.size());
    // Each row carries its section number because unused rows are erased at the end, after which
    // position no longer equals section.
    for (std::size_t s = 0; s < rows.size(); ++s) rows[s].section = s;
    // 3. frames, sets, tables, stations; strictly larger replaces
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const std::size_t sec = p.frames[f].section;
        if (sec >= rows.size()) continue;
        SectionForceEnvelope& row = rows[sec];
        // Counted before any forces are read, so a section whose frames have no results still
        // keeps its row, with zero maxima.
        ++row.count;
        // The order must match that of `v` below, since both are indexed by the same `k`.
        ForceMax* const maxima[] = {&row.compression, &row.tension, &row.shear2, &row.shear3,
                                    &row.torsion,     &row.moment2, &row.moment3};
        for (const fea::ResultSet* set : sets)
            for (const fea::Results* table : fea::bound_tables(*set))
                for (const fea::Six& st : stations_of(*table, f)) {
                    // Axial force is positive in tension: -12.5 gives compression 12.5 and tension
                    // 0. The other five enter as magnitudes, so their sign is lost.
                    const double v[7] = {std::max(-st[0], 0.0), std::max(st[0], 0.0), std::abs(st[1]), std::abs(st[2]),
                                         std::abs(st[3]),       std::abs(st[4]),      std::abs(st[5])};
                    // On equal values the first frame and set met are kept. A force that is zero
                    // throughout leaves the set name empty, and its frame number 0 then means
                    // nothing.
                    for (int k = 0; k < 7; ++k)
                        if (v[k] > maxima[k]->value) *maxima[k] = {v[k], f, set->name};
                }
    }
    // 4. used sections only
    std::erase_if(rows, [](const SectionForceEnvelope& r) { return r.count == 0; });
    return rows;
}

// ---------------------------------------------------------------- rebar grades

double rebar_fu(std::string_view grade, double fy) {
    // The name must match exactly; any other spelling falls through to the yield strength.
    for (const auto& row : k_rebar_grades)
        if (grade == row.name) return row.fu;
    static constexpr double k_by_fy[][2] = {{280, 350}, {420, 525}, {520, 650}};
    for (const auto& [f, fu] : k_by_fy)
        if (std::abs(fy - f) < 0.5) return fu;
    // For a yield strength near no listed grade: 400 gives 500, whereas 420.3 is within 0.5 of 420
    // and has already returned 525.
    return 1.25 * fy;
}

}  // namespace tavik
