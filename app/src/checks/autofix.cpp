/*
 * Repairs a project whose design checks fail by enlarging what can be enlarged, and writes result
 * lines about the changes and about what is left to mend by hand. auto_fix_failing drives the
 * work: fix_cycle runs the section, wall, diaphragm, tie beam, slab and steel steps, the design is
 * renewed with the old forces, the footings follow, and the model is then analysed again. The
 * steps of a cycle share the project and one set of design results, so a later step sees the sizes
 * an earlier one set but still the old ratios. add_summary closes the list.
 */
#include "checks/autofix.hpp"

#include "base/job_context.hpp"

#include "base/format.hpp"
#include "checks/compliance.hpp"
#include "checks/fixloop.hpp"
#include "checks/irregular.hpp"
#include "checks/upsize.hpp"
#include "checks/verdict.hpp"
#include "design/cfs.hpp"
#include "design/combined.hpp"
#include "design/pass.hpp"
#include "design/tiebeam.hpp"
#include "detailing/footing_detail.hpp"
#include "project/member_queries.hpp"
#include "project/names.hpp"
#include "project/undo.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace tavik {

namespace {

using Lines = std::vector<std::string>;

// Exactly 1.0 passes. NaN and infinity do not count as failing here, so the entries of
// failing_sections hold finite ratios only.
bool failing(double r) { return std::isfinite(r) && r > 1.0; }

bool has_line_with(const Lines& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Every frame of section `from` moved to `to`; their number.
std::size_t move_frames(Project& p, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (PFrame& f : p.frames)
        if (f.section == from) {
            f.section = to;
            ++n;
        }
    return n;
}

// A section or material index outside its list gives false. Steel alone is not enough: the
// material's name must pass is_cold_formed as well.
bool cold_formed_section(const Project& p, std::size_t s) {
    if (s >= p.sections.size() || p.sections[s].material >= p.materials.size()) return false;
    const Material& m = p.materials[p.sections[s].material];
    return m.kind == MaterialKind::Steel && is_cold_formed(m.name);
}

// A broken reference gives Other, so tie_beam_proposal does not take such a section for concrete.
MaterialKind section_material_kind(const Project& p, std::size_t s) {
    if (s >= p.sections.size() || p.sections[s].material >= p.materials.size()) return MaterialKind::Other;
    return p.materials[p.sections[s].material].kind;
}

struct FailingSection {
    std::size_t section = 0;
    Role role = Role::Auto;
    double worst = 0.0;
    std::size_t frame = 0;  // the member with the worst ratio
};

// Gives one entry per section, in the order of the first failing frame. That first frame also sets
// the role; a later frame with a higher ratio replaces only the worst ratio and its frame number.
std::vector<FailingSection> failing_sections(const Project& p, const DesignResults& d) {
    std::vector<FailingSection> out;
    // The ratios are matched to the frames by index, so only the part both lists cover is read.
    const std::size_t n = std::min(d.ratios.size(), p.frames.size());
    for (std::size_t f = 0; f < n; ++f) {
        if (!failing(d.ratios[f])) continue;
        const std::size_t s = p.frames[f].section;
        if (s >= p.sections.size()) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const FailingSection& e) { return e.section == s; });
        if (it == out.end())
            out.push_back({s, frame_role(p, f), d.ratios[f], f});
        else if (d.ratios[f] > it->worst)
            it->worst = d.ratios[f], it->frame = f;
    }
    return out;
}

// The worst ratio as a result line gives it: the number, or what the design found not
// designable. From the no-size mark up a ratio is a mark, not a measure (a missing size, a
// column past its buckling load, a capacity of almost nothing); a beam the design found too
// small carries a mark for the flexure it could not reinforce.
std::string worst_text(const DesignResults& d, const FailingSection& e) {
    const auto note_of = [&](const auto& records) -> std::string {
        for (const auto& r : records)
            if (r.frame == e.frame) return r.note;
        return {};
    };
    // Written as a negation so that a NaN ratio would also be worded as not designable instead of
    // being printed as a number.
    if (!(e.worst < k_ratio_no_size)) {
        std::string note = note_of(d.beams) + note_of(d.columns) + note_of(d.steel);  // one of them has it
        while (!note.empty() && note.front() == ' ') note.erase(0, 1);
        return note.empty() ? std::string(job_text("tidak dapat didesain", "cannot be designed"))
                            : job_text("tidak dapat didesain: ", "cannot be designed: ") + note;
    }
    // Looks for the wording of the beam design's note, so a change of that wording there must be
    // made here as well, or the line falls back to the plain ratio.
    if (e.role == Role::Beam && note_of(d.beams).find("Penampang tidak cukup") != std::string::npos)
        return job_text("penampang tidak cukup", "section too small");
    return job_text("rasio terburuk ", "worst ratio ") + fixed(e.worst, 2);
}

// A section that only tie beams use goes up in as many steps as its overstress asks for.
std::optional<SectionProposal> tie_beam_proposal(const Project& p, const FailingSection& e) {
    // One step for each 0.12 of overstress, from 1 to 4. A ratio of 1.30 gives 0.30 / 0.12 = 2.5,
    // so 3 steps; 1.60 gives 5, held at 4.
    const double steps = std::isfinite(e.worst) ? std::ceil((e.worst - 1.0) / 0.12) : 1.0;
    const int n = int(std::clamp(steps, 1.0, 4.0));
    // The steps are tried on a copy, so the project itself stays as it is until the caller moves
    // the frames.
    Project copy = clone_project(p);
    std::optional<SectionProposal> last;
    for (int k = 0; k < n; ++k) {
        auto next = upsize_section(copy, e.section, e.role);
        // When the sizes run out early, the last one found is still proposed; with none found the
        // result is empty and the caller reports it.
        if (!next) break;
        // Writes the step into the copy, so that the next call of upsize_section starts from the
        // larger concrete shape.
        if (section_material_kind(copy, e.section) == MaterialKind::Concrete) {
            copy.sections[e.section].shape = next->shape;
            copy.sections[e.section].name = next->name;
        }
        last = std::move(next);
    }
    return last;
}

// A copy of slab type `own` named `name` at thickness `t` (mm), added; its index.
std::size_t add_thicker_type(Project& p, SlabType own, const std::string& name, double t) {
    own.name = name;
    own.thickness_mm = t;
    p.slab_types.push_back(std::move(own));
    return p.slab_types.size() - 1;
}

// 1. failing frame sections
bool fix_frame_sections(Project& p, const DesignResults& d, Lines& lines) {
    bool changed = false;
    const std::vector<std::size_t> ties = tie_beam_frames(p);
    const std::set<std::size_t> tie_set(ties.begin(), ties.end());
    // The list is made once, before any frame moves. When frames move into a section that comes
    // later in the list, they move on together with that section's own frames.
    for (const FailingSection& e : failing_sections(p, d)) {
        if (cold_formed_section(p, e.section)) continue;  // reported with the cold-formed members
        // The multi-step proposal is used only when every frame of the section is a tie beam. One
        // other member in it is enough to fall back to the single step of upsize_section.
        bool only_ties = true;
        for (std::size_t f = 0; f < p.frames.size() && only_ties; ++f)
            if (p.frames[f].section == e.section && !tie_set.count(f)) only_ties = false;
        const auto prop = only_ties ? tie_beam_proposal(p, e) : upsize_section(p, e.section, e.role);
        const std::string old = section_name(p, e.section);
        std::optional<std::size_t> to;
        if (prop) to = find_matching_section(p, e.section, prop->name, prop->shape);
        // A match with the section itself would move nothing, so it is reported like a missing
        // size. Counting it as a change would keep auto_fix_failing cycling without progress.
        if (!to || *to == e.section) {
            lines.push_back(old +
                            job_text(": tidak ada ukuran lebih besar di pustaka — ubah manual (",
                                     ": no larger size in the library — change it by hand (") +
                            worst_text(d, e) + ")");
            continue;
        }
        // All frames of the section move, not only the failing ones, so members that shared a size
        // still share one afterwards. The number in the line is therefore the number of members
        // moved, not the number that failed.
        const std::size_t n = move_frames(p, e.section, *to);
        lines.push_back(old + " → " + section_name(p, *to) + " (" + std::to_string(n) +
                        job_text(" batang, ", " members, ") + worst_text(d, e) + ")");
        changed = true;
    }
    return changed;
}

// 2. failing walls
bool fix_walls(Project& p, const DesignResults& d, Lines& lines) {
    // Pairs of area index and ratio. A wall can fail by its own design or through a coupling beam
    // that names its area.
    std::vector<std::pair<std::size_t, double>> walls;
    const auto listed = [&](std::size_t a) {
        return std::any_of(walls.begin(), walls.end(), [&](const auto& w) { return w.first == a; });
    };
    for (const WallDesign& w : d.walls)
        if (w.ratio > 1.0) walls.emplace_back(w.area, w.ratio);
    // A wall that already failed by itself keeps its own ratio; the coupling beam adds only areas
    // not yet listed.
    for (const CouplingBeamDesign& c : d.coupling_beams)
        if (c.area && c.ratio > 1.0 && !listed(*c.area)) walls.emplace_back(*c.area, c.ratio);
    // The stable sort keeps entries of one area in the order they were added, and unique then
    // keeps the first of them. Each wall is thus thickened once per cycle, and the lines come out
    // in area order.
    std::stable_sort(walls.begin(), walls.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    walls.erase(
        std::unique(walls.begin(), walls.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        walls.end());
    bool changed = false;
    for (const auto& [k, ratio] : walls) {
        if (k >= p.areas.size() || p.areas[k].slab >= p.slab_types.size()) continue;
        // A copy, not a reference: add_thicker_type appends to slab_types, which may move the
        // whole list in memory.
        const SlabType own = p.slab_types[p.areas[k].slab];
        const double t = own.thickness_mm;
        if (t >= 600.0) {
            lines.push_back(job_text("Dinding A", "Wall A") + std::to_string(k + 1) +
                            job_text(": tebal sudah 600 mm — perbaiki manual (rasio ",
                                     ": already 600 mm thick — fix by hand (ratio ") +
                            fixed(ratio, 2) + ")");
            continue;
        }
        // One step of 50 mm per cycle whatever the ratio, so 250 becomes 300. A wall still failing
        // in the renewed design gets its next step in the next cycle, until it has reached 600 mm.
        const double t2 = t + 50.0;
        const std::string name = "Dinding " + whole_number(t2);
        // a type of that name is shared only when it is this wall's type made thicker: the same
        // concrete, subgrade and bars, so that no wall changes grade unreported
        std::optional<std::size_t> type;
        for (std::size_t s = 0; s < p.slab_types.size() && !type; ++s) {
            const SlabType& c = p.slab_types[s];
            if (c.name == name && c.kind == own.kind && c.material == own.material && c.ks == own.ks &&
                c.check_mode == own.check_mode && c.rebar_d == own.rebar_d && c.rebar_s == own.rebar_s &&
                std::abs(c.thickness_mm - t2) < 0.5)
                type = s;
        }
        // Only this area is pointed at another type. The old type is left unchanged, as other
        // areas may use it.
        p.areas[k].slab = type ? *type : add_thicker_type(p, own, name, t2);
        lines.push_back(job_text("Dinding A", "Wall A") + std::to_string(k + 1) +
                        job_text(" → tebal ", " → thickness ") + whole_number(t2) +
                        job_text(" mm (rasio ", " mm (ratio ") + fixed(ratio, 2) + ")");
        changed = true;
    }
    return changed;
}

// 3. failing diaphragms: the slabs of the level thickened towards 300 mm
bool fix_diaphragms(Project& p, const DesignResults& d, Lines& lines) {
    if (!d.diaphragm) return false;
    // Pairs of level and worst ratio. Storeys within 0.0001 of each other count as one level, so
    // that its slabs are not thickened twice in one cycle.
    std::vector<std::pair<double, double>> levels;
    for (const DiaphragmStorey& s : d.diaphragm->storeys) {
        if (!(s.ratio > 1.0)) continue;
        auto it = std::find_if(levels.begin(), levels.end(),
                               [&](const auto& l) { return std::abs(l.first - s.level) <= 1e-4; });
        if (it == levels.end())
            levels.emplace_back(s.level, s.ratio);
        else
            it->second = std::max(it->second, s.ratio);
    }
    bool changed = false;
    for (const auto& [z, r] : levels) {
        std::size_t count = 0;
        double largest = 0.0;
        for (const std::size_t a : slab_groups(p, z)) {
            // Also keeps size() - 1 below from wrapping round on an empty list.
            if (p.slab_types.empty()) continue;  // the model check reports areas without a type
            // A type index past the end is read as the last type.
            const std::size_t ti = std::min(p.areas[a].slab, p.slab_types.size() - 1);
            const SlabType own = p.slab_types[ti];
            const double t = own.thickness_mm;
            if (!(t < 300.0)) continue;
            // Grows the thickness in proportion to the ratio with 2 % to spare, rounds up to 10 mm
            // and holds the result at 300, but adds at least 10 mm. For 120 mm at ratio 1.25: 1.02
            // × 1.25 × 120 = 153, so 160 mm. For 295 mm the minimum step wins and gives 305 mm.
            const double t2 = std::max(t + 10.0, std::min(300.0, 10.0 * std::ceil(1.02 * r * t / 10.0)));
            const std::string name = "Pelat " + whole_number(t2) + " (diafragma)";
            std::optional<std::size_t> type;
            for (std::size_t s = 0; s < p.slab_types.size() && !type; ++s) {
                const SlabType& c = p.slab_types[s];
                if (c.name == name && c.kind == own.kind && c.material == own.material) type = s;
            }
            p.areas[a].slab = type ? *type : add_thicker_type(p, own, name, t2);
            ++count;
            largest = std::max(largest, t2);
        }
        if (count > 0) {
            lines.push_back(job_text("Diafragma z = ", "Diaphragm z = ") + fixed(z, 2) +
                            job_text(" m (rasio ", " m (ratio ") + fixed(r, 2) + "): " + std::to_string(count) +
                            job_text(" pelat ditebalkan s.d. ", " slabs thickened up to ") + whole_number(largest) +
                            " mm (SNI 1726 §7.10)");
            changed = true;
        } else {
            const std::string line =
                job_text("Diafragma z = ", "Diaphragm z = ") + fixed(z, 2) +
                job_text(" m: pelat sudah 300 mm — tambah tulangan/kolektor atau kurangi bukaan secara manual",
                         " m: the slab is already 300 mm — add bars or collectors or reduce the openings by hand");
            // Nothing changes at such a level, so it would come up again in later cycles; the
            // search keeps the same line from being listed twice.
            if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
        }
    }
    return changed;
}

// The role set on the section decides first. Geometry counts only for Role::Auto, where a vertical
// frame that is not a truss member is taken for a column.
bool column_like(const Project& p, std::size_t f) {
    const PFrame& fr = p.frames[f];
    if (fr.section >= p.sections.size()) return false;
    const Role r = p.sections[fr.section].role;
    return r == Role::Column || (r == Role::Auto && !fr.truss && is_vertical(p, f).first);
}

// Half the smaller plan side (mm) of the largest column at the joint, 25 mm at least.
double column_half_width(const Project& p, std::size_t joint) {
    // Stays 0 when no column meets the joint; the 25 mm minimum applies only to a column that was
    // found.
    double c = 0.0;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if ((fr.i != joint && fr.j != joint) || !column_like(p, f)) continue;
        const SectionProps sp = section_props(p.sections[fr.section]);
        // Section sizes are in metres, so 500 both halves them and turns them into millimetres. A
        // column of 0.40 × 0.60 m gives 200 mm.
        c = std::max(c, 500.0 * std::min(std::max(sp.depth, 0.05), std::max(sp.width, 0.05)));
    }
    return c;
}

// 4. tie beams at seismic design categories C to F: smallest side at least ln / 20
bool fix_tie_beams(Project& p, Lines& lines) {
    // The category is a letter compared by its character value, so A and B leave here.
    if (!p.seismic.enabled || fea::site_coefficients(p.seismic.input).sdc <= 'B') return false;
    std::vector<std::pair<std::size_t, double>> needs;
    for (const std::size_t f : tie_beam_frames(p)) {
        const PFrame& fr = p.frames[f];
        if (fr.section >= p.sections.size()) continue;
        // Only rectangular sections are handled; a tie beam of another shape is passed over
        // without a line.
        const auto* r = std::get_if<shape::Rect>(&p.sections[fr.section].shape);
        if (!r) continue;
        // Clear length in mm: the length between the joints less the half column at each end. A
        // beam of 7 m between two 400 mm columns has ln = 7000 − 200 − 200 = 6600, so dmin is 330
        // mm. The limit of 450 takes over once ln passes 9 m.
        const double ln = frame_length(p, f) * 1000.0 - column_half_width(p, fr.i) - column_half_width(p, fr.j);
        const double dmin = std::min(ln / 20.0, 450.0);
        // The small allowance keeps a side that equals dmin, apart from rounding error, from being
        // enlarged.
        if (!(dmin - 1e-6 > std::min(r->b, r->h))) continue;
        // Rounds up to the next 50 mm: 330 becomes 350. The largest need among the beams of a
        // section then applies to the whole section.
        const double req = 50.0 * std::ceil(dmin / 50.0);
        auto it = std::find_if(needs.begin(), needs.end(), [&](const auto& n) { return n.first == fr.section; });
        if (it == needs.end())
            needs.emplace_back(fr.section, req);
        else
            it->second = std::max(it->second, req);
    }
    bool changed = false;
    for (const auto& [s, req] : needs) {
        const auto* r = std::get_if<shape::Rect>(&p.sections[s].shape);
        if (!r) continue;
        // Neither side shrinks, and the depth ends at least 100 mm above the width. A 250 × 400
        // section that needs 350 becomes 350 × 450. Both values are read out here, so r is no
        // longer needed once find_matching_section is given the project to work on.
        const double b = std::max(r->b, req), h = std::max({r->h, req, b + 100.0});
        const std::string name = "S " + whole_number(b) + "×" + whole_number(h);
        const std::string old = section_name(p, s);
        const std::size_t to = find_matching_section(p, s, name, shape::Rect{b, h});
        // No move means no line and no change reported, which lets the cycles come to an end.
        if (to == s) continue;
        const std::size_t n = move_frames(p, s, to);
        lines.push_back(old + " → " + section_name(p, to) + " (" + std::to_string(n) +
                        job_text(" sloof): dimensi terkecil ≥ ln/20 (SNI 2847 §18.13.3)",
                                 " tie beams): least dimension ≥ ln/20 (SNI 2847 §18.13.3)"));
        changed = true;
    }
    return changed;
}

// 5. slabs not analysed as shells
bool fix_slabs(Project& p, Lines& lines) {
    const std::size_t n = fix_all_slabs(p);
    if (n == 0) return false;
    lines.push_back(std::to_string(n) +
                    job_text(" pelat ditebalkan/ditulangi ulang", " slabs thickened or reinforced anew"));
    return true;
}

// 6. cold-formed members are the supplier's: reported once
void note_cold_formed(const DesignResults& d, Lines& lines) {
    const auto n = std::count_if(d.cold_formed.begin(), d.cold_formed.end(),
                                 [](const ColdFormedDesign& c) { return c.ratio > 1.0; });
    // The list of lines is kept for the whole run while this is called in each cycle, so an
    // earlier line with these words holds the note back. The words looked for must stay part of
    // the message below in both languages.
    if (n > 0 && !has_line_with(lines, job_text("baja ringan", "cold-formed")))
        lines.push_back(std::to_string(n) +
                        job_text(" batang baja ringan rasio > 1: profil ditentukan pemasok (tidak diubah otomatis)",
                                 " cold-formed members of ratio > 1: the supplier sets the profiles (not changed "
                                 "automatically)"));
}

// 7. seismic steel checks and connections
bool fix_steel_checks(Project& p, const DesignResults& d, Lines& lines) {
    bool changed = false;
    std::set<std::size_t> handled;
    std::vector<std::pair<std::size_t, std::string>> columns;
    // Gives the section the frame has now. Frames moved by earlier steps of the same cycle are
    // looked up under their new section, although the check that names them comes from the older
    // design.
    const auto section_of = [&](std::size_t frame) -> std::optional<std::size_t> {
        if (frame >= p.frames.size() || p.frames[frame].section >= p.sections.size()) return std::nullopt;
        return p.frames[frame].section;
    };
    // compactness (SNI 7860 Tabel D1.1)
    for (const SeismicSteelCheck& c : d.connections.seismic_checks) {
        // The checks are told apart by their clause text. Those with D1.1 are handled here and
        // those with E3.4a further down; other failing clauses change nothing in this function.
        if (c.ok || c.clause.find("D1.1") == std::string::npos) continue;
        const auto s = section_of(c.element);
        if (!s || handled.count(*s)) continue;
        handled.insert(*s);
        // The check's title tells which part of the profile the limit is for: with "sayap" in it
        // compact_within gets true, otherwise false.
        const bool flange = c.title.find("sayap") != std::string::npos;
        const std::string old = section_name(p, *s);
        // The next profile is picked by the limit of the check, not by its area, as a heavier
        // profile is not always a more compact one.
        const auto prop = next_library_section(p.sections[*s], compact_within(c.limit, flange));
        if (!prop) {
            lines.push_back(
                old + job_text(": tidak ada profil di pustaka yang memenuhi ", ": no profile in the library meets ") +
                c.title + " ≤ " + fixed(c.limit, 2) +
                job_text(" — pilih profil lebih kompak secara manual", " — pick a more compact profile by hand"));
            continue;
        }
        const std::size_t to = find_matching_section(p, *s, prop->name, prop->shape);
        const std::size_t n = move_frames(p, *s, to);
        lines.push_back(old + " → " + section_name(p, to) + " (" + std::to_string(n) +
                        job_text(" batang): ", " members): ") + c.title + " " + fixed(c.value, 2) +
                        job_text(" > batas ", " > limit ") + fixed(c.limit, 2) + " (SNI 7860)");
        changed = true;
    }
    // strong column – weak beam
    for (const SeismicSteelCheck& c : d.connections.seismic_checks)
        if (!c.ok && c.clause.find("E3.4a") != std::string::npos)
            if (const auto s = section_of(c.element)) columns.emplace_back(*s, "ΣM*pc/ΣM*pb = " + fixed(c.value, 2));
    // end-plate moment connections
    for (const EndPlateConnection& e : d.connections.end_plates) {
        if (!(e.ratio > 1.0)) continue;
        // A failing column flange or web is answered with a larger column, collected here and
        // handled below. When only the bolts or the end plate fail, no section is changed, and a
        // single line names the first such connection.
        if (e.ratio_col_flange > 1.0 || e.ratio_col_web > 1.0) {
            if (const auto s = section_of(e.column))
                columns.emplace_back(*s, job_text("sayap/badan kolom pada sambungan 4E (rasio ",
                                                  "column flange/web at the 4E connection (ratio ") +
                                             fixed(std::max(e.ratio_col_flange, e.ratio_col_web), 2) + ")");
        } else if (!has_line_with(lines, job_text("baut/pelat ujung", "bolts/end plate"))) {
            lines.push_back(job_text("Sambungan 4E balok ", "4E connection of beam ") + std::to_string(e.beam + 1) +
                            job_text(": baut/pelat ujung rasio ", ": bolts/end plate ratio ") + fixed(e.ratio, 2) +
                            job_text(" — gunakan baut mutu lebih tinggi atau sambungan lain (manual)",
                                     " — use bolts of a higher grade or another connection (by hand)"));
        }
    }
    // columns to enlarge, each section once
    for (const auto& [s, reason] : columns) {
        // The list holds section indices taken before any column moves, so several failing joints
        // with columns of one section lead to one enlargement. The line then gives the reason that
        // was collected first: strong column – weak beam comes before the end plates.
        if (handled.count(s)) continue;
        handled.insert(s);
        const std::string old = section_name(p, s);
        // The next profile must have a larger area than the present one. One step is taken per
        // cycle; whether it was enough shows in the checks of the renewed design.
        const auto prop = next_library_section(p.sections[s], area_above(section_props(p.sections[s]).a));
        if (!prop) {
            lines.push_back(
                old + job_text(": tidak ada kolom lebih besar di pustaka (", ": no larger column in the library (") +
                reason + ")");
            continue;
        }
        const std::size_t to = find_matching_section(p, s, prop->name, prop->shape);
        const std::size_t n = move_frames(p, s, to);
        lines.push_back(old + " → " + section_name(p, to) + " (" + std::to_string(n) +
                        job_text(" kolom): ", " columns): ") + reason);
        changed = true;
    }
    return changed;
}

// One cycle over the present design results; whether it changed the project.
bool fix_cycle(Project& p, const DesignResults& d, Lines& lines) {
    bool changed = fix_frame_sections(p, d, lines);
    // The step stands before `|| changed` so that it always runs. The other way round, the first
    // change would short-circuit the steps after it and they would wait for a later cycle.
    changed = fix_walls(p, d, lines) || changed;
    changed = fix_diaphragms(p, d, lines) || changed;
    changed = fix_tie_beams(p, lines) || changed;
    changed = fix_slabs(p, lines) || changed;
    note_cold_formed(d, lines);
    changed = fix_steel_checks(p, d, lines) || changed;
    return changed;
}

std::size_t footings_fixed(FixRuns& run) {
    // A missing analysis or design is passed on as a null pointer. The footings are changed in the
    // project itself, and the count tells the caller whether anything moved.
    return fix_all_footings(run.project, run.analysis ? &*run.analysis : nullptr, run.design ? &*run.design : nullptr);
}

void add_summary(const FixRuns& run, const DesignResults& d, Lines& lines) {
    // every footing the combining left overlapping another, combined footings among them
    const auto overlaps =
        std::count_if(d.foundations.begin(), d.foundations.end(),
                      [&](const FoundationDesign& f) {
                          // Pile caps are left out, and so is a footing under a combined footing,
                          // which is counted through the combined one. The overlap may be recorded
                          // in the note or as the remedy; either one counts, and a footing with
                          // both counts once.
                          return !is_pile_cap(f) && !combined_footing_at(d, f.joint) &&
                                 (f.note.find(k_overlap_note) != std::string::npos || f.remedy == k_overlap_remedy);
                      }) +
        std::count_if(d.combined_footings.begin(), d.combined_footings.end(),
                      [](const CombinedFootingDesign& c) { return c.remedy == k_overlap_remedy; });
    if (overlaps > 0)
        lines.push_back(
            std::to_string(overlaps) +
            job_text(" pondasi telapak saling bertumpuk: isi data N-SPT (Gempa › Data tanah N-SPT) atau Qa tiang "
                     "(Preferensi › Pondasi) agar Perbaiki Otomatis dapat menggantinya dengan pile cap, atau gunakan "
                     "pelat rakit.",
                     " spread footings overlap: enter the N-SPT data (Seismic › N-SPT soil data) or the pile Qa "
                     "(Preferences › Foundations) so that the automatic fix can replace them with pile caps, or use "
                     "a raft."));
    // a footing reaching beyond the building line: a larger one reaches further
    const auto beyond_line = [](const std::string& note) {
        // Matches the Indonesian wording of the design's note whatever language the lines are in,
        // so that wording must not change on one side only.
        return note.find("melewati garis bangunan") != std::string::npos;
    };
    const auto beyond = std::count_if(d.foundations.begin(), d.foundations.end(),
                                      [&](const FoundationDesign& f) {
                                          return !combined_footing_at(d, f.joint) && beyond_line(f.note);
                                      }) +
                        std::count_if(d.combined_footings.begin(), d.combined_footings.end(),
                                      [&](const CombinedFootingDesign& c) { return beyond_line(c.note); });
    if (beyond > 0)
        lines.push_back(
            std::to_string(beyond) +
            job_text(" pondasi melewati garis bangunan (lebih dari ",
                     " footings beyond the building line (more than ") +
            fixed(k_building_line_allowance, 2) +
            job_text(" m dari muka luar kolom terluar): gunakan pondasi tepi eksentris dengan balok strap, pondasi "
                     "rakit atau pondasi tiang.",
                     " m past the outer face of the outermost columns): use an eccentric edge footing with a strap "
                     "beam, a raft or piles."));
    // a footing lifted by its column's tension: no size of spread footing mends it
    // (a footing under a combined footing is named by it: the combined footing lifts or holds)
    std::string lifted;
    // Collects the names for one line: joints counted from 1, then combined footings as PG1, PG2
    // and so on. With joints 4 and 9 and the first combined footing lifted it reads "joint 4, 9,
    // PG1".
    for (const FoundationDesign& f : d.foundations)
        if (!is_pile_cap(f) && f.ratio_uplift > 1.0 && !combined_footing_at(d, f.joint))
            lifted += (lifted.empty() ? "joint " : ", ") + std::to_string(f.joint + 1);
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k)
        if (d.combined_footings[k].ratio_uplift > 1.0)
            lifted += std::string(lifted.empty() ? "" : ", ") + "PG" + std::to_string(k + 1);
    if (!lifted.empty())
        lines.push_back(
            job_text("Pondasi telapak terangkat oleh gaya tarik kolom (",
                     "Spread footings lifted by the columns' tension (") +
            lifted + job_text("): gunakan tiang tarik atau angkur tanah.", "): use tension piles or ground anchors."));
    // the elements and the failing checklist rows together: no "all pass" over a failure
    const AnalysisOutput none;
    // Without an analysis the checklist is built over an empty output. `none` is a named local
    // because the reference must stay valid to the end of the function.
    const AnalysisOutput& o = run.analysis ? *run.analysis : none;
    // A global_checks function set in the run takes the place of checklist_failures, so the caller
    // can supply its own count of failing checklist rows.
    const RunVerdict v{failing_element_count(d), run.global_checks ? run.global_checks(run.project, o, d)
                                                                   : checklist_failures(run.project, o, d)};
    // the checks the fix does not change, by kind, from the list of every failing check
    const std::string left = not_fixed_text(d.failing);
    if (!left.empty()) lines.push_back(left + job_text(" — perbaiki manual.", " — fix by hand."));
    // The order of the branches matters, as just one closing line is written and the most serious
    // finding must win: failing elements, then global checks, then other failing checks. "Nothing
    // changed" needs an empty list, so any change or note made earlier leads to the last branch
    // instead.
    if (v.members > 0)
        lines.push_back(job_text("Selesai dengan ", "Done with ") + std::to_string(v.members) +
                        job_text(" elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual.",
                                 " elements still failing — see the list of failing elements and fix by hand."));
    else if (v.global.any())
        lines.push_back(job_text("Elemen memenuhi, tetapi ", "The elements pass, but ") +
                        global_failure_line(v.global) +
                        job_text(" — perbaiki sistem/kekakuan secara manual, lalu analisa ulang.",
                                 " — mend the system or stiffness by hand, then analyse again."));
    else if (!d.failing.empty())
        lines.push_back(job_text("Selesai dengan ", "Done with ") + std::to_string(d.failing.size()) +
                        job_text(" pemeriksaan masih gagal — periksa daftar elemen gagal dan perbaiki manual.",
                                 " checks still failing — see the list of failing elements and fix by hand."));
    else if (lines.empty())
        lines.push_back(job_text("Semua elemen sudah memenuhi; tidak ada perubahan.",
                                 "Every element already passes; nothing changed."));
    else
        lines.push_back(job_text("Selesai: semua elemen yang diperiksa memenuhi setelah analisa ulang.",
                                 "Done: every element checked passes after the new analysis."));
    // With failing elements the first branch has just written its line, so back() is that line and
    // the global failures are joined to it.
    if (v.members > 0 && v.global.any()) lines.back() += " " + global_failure_line(v.global) + ".";
}

}  // namespace

std::size_t failing_element_count(const DesignResults& d) {
    // Unlike the frame ratios, which go through failing, an infinite ratio counts here. NaN counts
    // in neither.
    const auto above = [](const auto& list) {
        return std::size_t(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ratio > 1.0; }));
    };
    const ConnectionResults& c = d.connections;
    std::size_t f = std::size_t(std::count_if(d.ratios.begin(), d.ratios.end(), failing));
    f += above(d.walls) + above(d.foundations) + above(d.coupling_beams);
    // A slab counts once even when both of its ratios are over 1.
    f += std::size_t(
        std::ranges::count_if(d.slabs, [](const SlabDesign& s) { return s.ratio > 1.0 || s.ratio_t > 1.0; }));
    // an end the program does not design neither fails nor waits for the fix
    f += std::size_t(
        std::ranges::count_if(c.shear_tabs, [](const ShearTabConnection& t) { return t.designed && t.ratio > 1.0; }));
    f += above(c.end_plates) + above(c.base_plates) + above(c.gussets);
    if (d.diaphragm) f += above(d.diaphragm->storeys);
    // These checks carry their own verdict, so `ok` decides and not a ratio.
    f += std::size_t(std::ranges::count_if(c.seismic_checks, [](const SeismicSteelCheck& s) { return !s.ok; }));
    return f;
}

GlobalFailures checklist_failures(const Project& p, const AnalysisOutput& o, const DesignResults& d) {
    return failing_global_checks(build_compliance_checklist(p, o, &d));
}

RunVerdict run_verdict(const Project& p, const AnalysisOutput& o, const DesignResults& d) {
    return {failing_element_count(d), checklist_failures(p, o, d)};
}

// For a caller that already has the checklist: it is read as given and not built a second time.
RunVerdict run_verdict(const DesignResults& d, std::span<const ComplianceItem> checklist) {
    return {failing_element_count(d), failing_global_checks(checklist)};
}

// Kinds with no failure are left out, while the row total is always given. Drift 2, stability 0,
// irregularity 1 and 3 rows read "Global failures: storey drift (2), irregularity (1); 3 checklist
// items failing". With none of the three kinds failing, only the total follows the colon.
std::string global_failure_line(const GlobalFailures& g) {
    if (!g.any()) return {};
    std::string list;
    const std::pair<std::size_t, const char*> named[] = {
        {g.drift, job_text("simpangan antar tingkat", "storey drift")},
        {g.stability, job_text("stabilitas θ", "stability θ")},
        {g.irregularity, job_text("ketidakberaturan", "irregularity")}};
    for (const auto& [n, name] : named)
        if (n > 0) list += (list.empty() ? "" : ", ") + std::string(name) + " (" + std::to_string(n) + ")";
    return job_text("Global gagal: ", "Global failures: ") + (list.empty() ? std::string() : list + "; ") +
           std::to_string(g.rows) + job_text(" butir checklist gagal", " checklist items failing");
}

// Two nested loops. The inner cycles repeat the cheap part, resizing and designing again with
// known forces; the outer passes analyse the model again, because new sizes change stiffness and
// weight and with them the forces. Both loops have fixed limits, so the run ends even if some
// element keeps failing. The checkpoint must come before the first change, as it is what Undo goes
// back to.
std::vector<std::string> auto_fix_failing(FixRuns& run) {
    Lines lines;
    // start: one checkpoint for the whole run
    run.checkpoint();
    // The steps need design results to read, so a run that starts without them designs first.
    if (!run.design) run.design_project();
    for (std::size_t pass = 0; pass < k_fix_passes; ++pass) {
        bool pass_changed = false;
        for (std::size_t cycle = 0; cycle < k_fix_cycles && run.design; ++cycle) {
            // A cycle that changed nothing ends the loop, since the same results would only lead
            // to the same decisions. It may still have added notes to the lines.
            if (!fix_cycle(run.project, *run.design, lines)) break;
            pass_changed = true;
            // the new sections with the forces of the last analysis
            if (run.analysis) run.design = run.run_design(run.project, *run.analysis);
        }
        // Footings come after the cycles, when the sections above them have settled for this pass,
        // and are sized from the latest results.
        const std::size_t n = footings_fixed(run);
        if (n > 0) lines.push_back(std::to_string(n) + job_text(" pondasi diperbesar", " footings enlarged"));
        // With neither footings nor members changed, the present analysis still fits the model, so
        // the run goes straight on to the summary.
        if (n == 0 && !pass_changed) break;
        // the new model analysed again
        run.analysis.reset();
        run.design.reset();
        run.design_project();
        // The old analysis was cleared before the call, so a missing one here can only mean that
        // the new analysis gave no result. The changes stay in the project and no summary is
        // written, as there is nothing current to judge.
        if (!run.analysis) {
            lines.push_back(
                job_text("Analisa ulang gagal — periksa model (hasil perbaikan tetap dapat dibatalkan dengan Undo).",
                         "The new analysis failed — check the model (Undo still reverts the fix)."));
            return lines;
        }
    }
    // footings against the forces of the last analysis
    for (std::size_t k = 0; k < k_footing_steps && run.analysis && run.design; ++k) {
        // The passes may end with a fresh analysis whose forces the footings have not yet been
        // sized for. This loop changes footings only and renews the design with that same
        // analysis, without another analysis run. It stops as soon as no footing changes.
        const std::size_t n = footings_fixed(run);
        if (n == 0) break;
        lines.push_back(std::to_string(n) + job_text(" pondasi disesuaikan dengan gaya analisa terakhir",
                                                     " footings sized for the forces of the last analysis"));
        run.design = run.run_design(run.project, *run.analysis);
    }
    // The summary judges the design as it stands after the last footing step, so it must come
    // last.
    if (run.design) add_summary(run, *run.design, lines);
    return lines;
}

}  // namespace tavik
