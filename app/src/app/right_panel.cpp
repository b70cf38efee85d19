// The right panel's view choice and the property editors of the selection.
#include "app/right_panel.hpp"
#include "app/item_refs.hpp"
#include "project/names.hpp"

#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/generators.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Picks the right panel's view and applies edits of the selected joints, frames and areas to the
// project. The write functions take a span of selected indices and a value, and skip indices past
// the list. Area, restraint and foundation writes compare the value with the first index only and
// do nothing when it matches. Discrete edits call push_undo before they change the project. Drags
// of openings and rigid zones go through drag_checkpoint and share one mark in the workspace, so
// drag_started has to run at the start of each drag.
std::string count_text(std::size_t n) { return std::to_string(n); }

bool joint_ok(const Project& p, std::size_t j) { return j < p.joints.size(); }

}  // namespace

// ---------------------------------------------------------------- Right side panel and property editors

namespace {

// One generic lambda serves both lists because slab and wall records each carry the index of their
// area.
bool has_slab_or_wall_design(const DesignResults& d, std::size_t area) {
    const auto names = [area](const auto& r) { return r.area == area; };
    return std::any_of(d.slabs.begin(), d.slabs.end(), names) || std::any_of(d.walls.begin(), d.walls.end(), names);
}

bool has_footing_design(const DesignResults& d, std::size_t joint) {
    return std::any_of(d.foundations.begin(), d.foundations.end(),
                       [joint](const FoundationDesign& f) { return f.joint == joint; });
}

double distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Exact comparison, so the smallest drag step counts as a change; a NaN in either opening never
// compares equal.
bool same_opening(const Opening& a, const Opening& b) {
    return a.x == b.x && a.sill == b.sill && a.w == b.w && a.h == b.h;
}

// Slack for opening_inside, so that rounding in x + w or sill + h does not reject an opening that
// ends exactly on the wall's edge.
constexpr double k_fit_tol = 1e-9;  // m

}  // namespace

DetailView detail_view(const Results& results, const Workspace& ws) {
    // This test has to come first: the branches below dereference results.design.
    if (ws.workflow_tab != WorkflowTab::Review || !results.design) return DetailView::Properties;
    const Selection& s = ws.selection;
    if (s.frames.size() == 1 && s.joints.empty() && s.areas.empty()) return DetailView::MemberDesign;
    // From here on no frame is selected, so the slab, wall and footing tests need only rule out
    // each other's kind.
    if (!s.frames.empty()) return DetailView::Properties;
    if (s.areas.size() == 1 && s.joints.empty() && has_slab_or_wall_design(*results.design, *s.areas.begin()))
        return DetailView::SlabWallDesign;
    if (s.joints.size() == 1 && s.areas.empty() && has_footing_design(*results.design, *s.joints.begin()))
        return DetailView::FootingDesign;
    return DetailView::Properties;
}

void open_member_detail(Windows& win, std::size_t frame) { win.detail.member_detail = frame; }

void open_member_detail_first(Windows& win, std::size_t frame) {
    win.detail.member_detail = frame;
    // Resetting the page is the only difference from open_member_detail, which leaves the page
    // where it was.
    win.detail.member_detail_page = 0;
}

// A std::set iterates in ascending order, so the result is sorted and its front is the lowest
// valid index, the object the write functions compare against.
std::vector<std::size_t> valid_selected(const std::set<std::size_t>& selected, std::size_t n) {
    std::vector<std::size_t> out;
    for (const std::size_t k : selected)
        if (k < n) out.push_back(k);
    return out;
}

std::string joint_block_title(std::size_t n) { return "Joint (" + count_text(n) + ")"; }
std::string frame_block_title(std::size_t n, const std::string& single) {
    if (n == 1) return std::string(tr("Elemen", "Member")) + " " + single;
    return std::string(tr("Elemen", "Elements")) + " (" + count_text(n) + ")";
}
std::string area_block_title(std::size_t n, const std::string& single) {
    return n == 1 ? "Area " + single : "Area (" + count_text(n) + ")";
}

std::string active_case_name(const Document& doc, const Workspace& ws) {
    const auto& cases = doc.project.cases;
    if (cases.empty()) return {};
    // The empty check above must stay ahead of this, since size() - 1 would wrap around on an
    // empty list. With 3 cases and active_case 7 the index is 2.
    return cases[std::min(ws.load_display.active_case, cases.size() - 1)].name;
}

void drag_started(App& app) { app.ws.drag_checkpoint_taken = false; }

// Call this before writing the new value, so that the checkpoint of the first change comes ahead
// of it. Once the mark is set, further changes in the same drag only touch the project and drop
// results, which makes one undo step cover the whole drag.
void drag_checkpoint(Document& doc, Results& results, Workspace& ws) {
    if (ws.drag_checkpoint_taken) {
        touch_project(doc);
        drop_results(doc, results, ws);
        return;
    }
    push_undo(doc, results, ws);
    ws.drag_checkpoint_taken = true;
}

// -- area and slab properties

AreaCopy area_copy(const PArea& a) { return {a.slab, a.kind, a.dist, a.diaphragm, a.shell}; }

std::string slab_type_text(const Project& p, std::size_t slab) {
    return slab < p.slab_types.size() ? p.slab_types[slab].name : std::string();
}

std::string area_kind_text(AreaKind kind) {
    // The enum value indexes the name table directly, so the order of k_area_kind_names has to
    // follow the enumerators of AreaKind.
    const auto k = std::size_t(kind);
    return k < k_area_kind_names.size() ? k_area_kind_names[k] : "";
}

std::string area_size_text(const Project& p, std::size_t area) {
    // An index past the list reads as "0.000 m²" and never reaches area_of.
    return fixed(area < p.areas.size() ? area_of(p, area) : 0.0, 3) + " m²";
}

bool write_area_copy(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas,
                     const AreaCopy& copy) {
    // The first index is the reference for the comparison, so an invalid one cancels the whole
    // write; later invalid ones are merely skipped.
    if (areas.empty() || areas.front() >= doc.project.areas.size()) return false;
    const AreaCopy stored = area_copy(doc.project.areas[areas.front()]);
    // Only the first area is compared. When areas of a mixed selection differ among themselves,
    // they stay that way until the copy departs from the first one, and then all of them receive
    // all five fields.
    if (stored.slab == copy.slab && stored.kind == copy.kind && stored.dist == copy.dist &&
        stored.diaphragm == copy.diaphragm && stored.shell == copy.shell)
        return false;
    push_undo(doc, results, ws);
    for (const std::size_t k : areas) {
        if (k >= doc.project.areas.size()) continue;
        PArea& a = doc.project.areas[k];
        a.slab = copy.slab;
        a.kind = copy.kind;
        a.dist = copy.dist;
        a.diaphragm = copy.diaphragm;
        a.shell = copy.shell || copy.kind == AreaKind::Wall;
    }
    return true;
}

// -- wall openings

std::optional<WallSize> wall_size(const Project& p, std::size_t area) {
    if (area >= p.areas.size()) return std::nullopt;
    const PArea& a = p.areas[area];
    // The four corners are needed because joints[1] and joints[3] are read below as the two
    // neighbours of joints[0].
    if (a.kind != AreaKind::Wall || a.joints.size() != 4) return std::nullopt;
    for (const std::size_t j : a.joints)
        if (!joint_ok(p, j)) return std::nullopt;
    const Vec3& p0 = p.joints[a.joints[0]].pos;
    // These are distances in space, so the wall may run in any plan direction: corners (0,0,0) and
    // (3,4,0) give a length of 5 m. Nothing here checks that the corners form a rectangle.
    return WallSize{distance(p0, p.joints[a.joints[1]].pos), distance(p0, p.joints[a.joints[3]].pos)};
}

std::string wall_size_line(const WallSize& s) {
    return std::string(tr("x dari sudut pertama, ambang dari tepi bawah;",
                          "x from the first corner, sill from the bottom edge;")) +
           " lw = " + fixed(s.length, 2) + " m, hw = " + fixed(s.height, 2) + " m";
}

// Proportional to the wall up to a fixed limit, and centred. A 6 × 3 m wall gives w = min(2.4,
// 1.0) = 1.0, h = min(2.4, 2.1) = 2.1 and x = 2.5; a 2 × 2 m wall gives 0.8, 1.6 and 0.6.
Opening door_opening(const WallSize& s) {
    Opening o;
    o.w = std::min(0.4 * s.length, 1.0);
    o.h = std::min(0.8 * s.height, 2.1);
    o.sill = 0.0;
    o.x = std::max((s.length - o.w) / 2, 0.0);
    return o;
}

// Works like door_opening but with a raised sill. A 6 × 3 m wall gives w = 1.2, sill = 0.9, h =
// 1.2 and x = 2.4, so the top edge lies at 2.1 m.
Opening window_opening(const WallSize& s) {
    Opening o;
    o.w = std::min(0.4 * s.length, 1.2);
    o.sill = std::min(0.3 * s.height, 0.9);
    o.h = std::min(0.4 * s.height, 1.2);
    o.x = std::max((s.length - o.w) / 2, 0.0);
    return o;
}

// Sizes are limited before positions, because the range left for x depends on the final w and that
// for sill on the final h. With L = 6, x = 5.5 and w = 2, x moves back to 6 - 2 - 0.1 = 3.9. The
// minimum of 0.1 wins on tiny walls: L = 0.15 gives w = 0.1 at x = 0.1, which ends at 0.2, past
// the wall. Callers therefore test the result with opening_inside.
Opening fit_opening(Opening o, const WallSize& s) {
    const double L = s.length, H = s.height;
    o.w = std::max(std::min(o.w, L - 0.2), 0.1);
    o.x = std::min(std::max(o.x, 0.1), std::max(L - o.w - 0.1, 0.1));
    o.h = std::max(std::min(o.h, H - 0.1), 0.1);
    o.sill = std::min(std::max(o.sill, 0.0), std::max(H - o.h - 0.1, 0.0));
    return o;
}

bool opening_inside(const Opening& o, const WallSize& s) {
    // A NaN passes through the min and max calls of fit_opening unchanged, so it has to be caught
    // here.
    const bool finite = std::isfinite(o.x) && std::isfinite(o.sill) && std::isfinite(o.w) && std::isfinite(o.h);
    return finite && o.x >= -k_fit_tol && o.sill >= -k_fit_tol && o.w > 0 && o.h > 0 &&
           o.x + o.w <= s.length + k_fit_tol && o.sill + o.h <= s.height + k_fit_tol;
}

bool apply_opening_edit(App& app, std::size_t area, const OpeningEdit& e) {
    const std::optional<WallSize> size = wall_size(app.doc.project, area);
    if (!size || e.action == OpeningAction::None) return false;
    const std::vector<Opening>& stored = app.doc.project.areas[area].openings;
    // Used by the add buttons only, where one click gives one notice.
    const auto refuse = [&app] {
        notify(app.session, tr("Bukaan tidak muat di dinding ini", "The opening does not fit in this wall"));
        return false;
    };
    switch (e.action) {
        case OpeningAction::None:
            return false;
        case OpeningAction::Edit: {
            if (e.row >= stored.size()) return false;
            const Opening fitted = fit_opening(e.value, *size);
            // Compared after fitting, so dragging against a limit, where the fitted value no
            // longer moves, takes no checkpoint and drops no results.
            if (same_opening(fitted, stored[e.row])) return false;
            if (!opening_inside(fitted, *size)) return false;  // a drag repeats every frame: no notice
            drag_checkpoint(app.doc, app.results, app.ws);
            app.doc.project.areas[area].openings[e.row] = fitted;
            return true;
        }
        case OpeningAction::Delete: {
            if (e.row >= stored.size()) return false;
            push_undo(app.doc, app.results, app.ws);
            auto& list = app.doc.project.areas[area].openings;
            // Later rows move down by one, so a row index held from before the delete may then
            // name another opening.
            list.erase(list.begin() + std::ptrdiff_t(e.row));
            return true;
        }
        case OpeningAction::AddDoor:
        case OpeningAction::AddWindow: {
            const Opening added =
                fit_opening(e.action == OpeningAction::AddDoor ? door_opening(*size) : window_opening(*size), *size);
            // Tested before push_undo, so a refused add leaves no undo step behind.
            if (!opening_inside(added, *size)) return refuse();
            push_undo(app.doc, app.results, app.ws);
            app.doc.project.areas[area].openings.push_back(added);
            return true;
        }
    }
    return false;
}

// -- frame properties

std::string section_text(const Project& p, std::size_t section) { return section_name(p, section); }

std::size_t release_entry(bool release_i, bool release_j) {
    return std::size_t(release_i) + 2 * std::size_t(release_j);
}

// Inverse of release_entry; entry 2 gives {false, true}.
std::pair<bool, bool> release_pair(std::size_t entry) { return {(entry & 1) != 0, (entry & 2) != 0}; }

std::size_t cardinal_entry(std::uint8_t stored) {
    // Clamping comes before the subtraction so that a stored 0 cannot wrap around: 0 and 1 give
    // entry 0, 10 gives 9, and 200 gives 9 as well.
    return std::clamp<std::size_t>(stored, 1, k_cardinal_entries.size()) - 1;
}

std::string frame_length_text(const Project& p, std::size_t frame) {
    double length = 0.0;
    // Both end joints must exist before their positions are read; otherwise the text is "0.000 m".
    if (frame < p.frames.size() && joint_ok(p, p.frames[frame].i) && joint_ok(p, p.frames[frame].j))
        length = distance(p.joints[p.frames[frame].i].pos, p.joints[p.frames[frame].j].pos);
    return fixed(length, 3) + " m";
}

std::string frame_ends_text(const PFrame& f) { return std::to_string(f.i + 1) + " → " + std::to_string(f.j + 1); }

void write_frame_field(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames,
                       FrameField field, const PFrame& copy) {
    // Undo is settled once per call, ahead of the loop, so a multiple selection forms one step.
    // Stored values are not compared, so calling this with an unchanged section still takes a
    // checkpoint.
    switch (field) {
        case FrameField::Beta:
            touch_project(doc);
            drop_results(doc, results, ws);
            break;
        case FrameField::RigidZones:
            drag_checkpoint(doc, results, ws);
            break;
        default:
            push_undo(doc, results, ws);
            break;
    }
    // The zones are computed for the selection as a whole, so this field leaves before the
    // per-frame loop and ignores the copy. Its checkpoint came from the default branch above.
    if (field == FrameField::AutoZones) {
        IndexSet set;
        for (const std::size_t k : frames)
            if (k < doc.project.frames.size()) set.insert(k);
        auto_rigid_zones(doc.project, ws.rigid_zone_factor, set);
        return;
    }
    // NaN fails the comparison and is stored as 0 too
    const auto non_negative = [](double v) { return v > 0.0 ? v : 0.0; };
    for (const std::size_t k : frames) {
        if (k >= doc.project.frames.size()) continue;
        PFrame& f = doc.project.frames[k];
        switch (field) {
            case FrameField::Section:
                f.section = copy.section;
                break;
            case FrameField::Truss:
                f.truss = copy.truss;
                break;
            case FrameField::Beta:
                f.beta = copy.beta;
                break;
            // The list entry encodes both ends together, so both flags are written even if only
            // one changed.
            case FrameField::Release:
                f.release_i = copy.release_i;
                f.release_j = copy.release_j;
                break;
            case FrameField::RigidZones:
                f.rigid_i = non_negative(copy.rigid_i);
                f.rigid_j = non_negative(copy.rigid_j);
                break;
            case FrameField::Cardinal:
                f.cardinal = copy.cardinal;
                break;
            // Already handled before the loop; listed to keep the switch complete.
            case FrameField::AutoZones:
                break;
        }
    }
}

// -- joint coordinates and supports

std::array<bool, 6> preset_restraint(SupportPreset preset) {
    // Rows follow SupportPreset and columns follow k_restraint_names, UX to RZ; reordering either
    // means reordering this table. Pinned holds the three translations, Roller only UZ.
    static constexpr std::array<std::array<bool, 6>, 4> k_presets{{
        {true, true, true, true, true, true},
        {true, true, true, false, false, false},
        {false, false, true, false, false, false},
        {false, false, false, false, false, false},
    }};
    // A value past the enum falls back to the last row, which restrains nothing.
    return k_presets[std::min<std::size_t>(std::size_t(preset), k_presets.size() - 1)];
}

bool move_joint(Document& doc, Results& results, Workspace& ws, std::size_t joint, const Vec3& pos) {
    if (!joint_ok(doc.project, joint)) return false;
    Vec3& at = doc.project.joints[joint].pos;
    // An exact match returns before anything is touched, so redrawing the field with the same
    // coordinates keeps the results.
    if (at.x == pos.x && at.y == pos.y && at.z == pos.z) return false;
    touch_project(doc);
    at = pos;
    drop_results(doc, results, ws);
    return true;
}

void apply_support_preset(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints,
                          SupportPreset preset) {
    push_undo(doc, results, ws);
    for (const std::size_t k : joints)
        if (joint_ok(doc.project, k)) doc.project.joints[k].restraint = preset_restraint(preset);
}

bool write_restraints(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints,
                      const std::array<bool, 6>& flags) {
    if (joints.empty() || !joint_ok(doc.project, joints.front())) return false;
    // The first joint stands for the selection: if its flags already match, the other joints are
    // left alone even where theirs differ.
    if (doc.project.joints[joints.front()].restraint == flags) return false;
    push_undo(doc, results, ws);
    for (const std::size_t k : joints)
        if (joint_ok(doc.project, k)) doc.project.joints[k].restraint = flags;
    return true;
}

std::string foundation_text(const Project& p, const std::optional<std::size_t>& foundation) {
    if (foundation && *foundation < p.foundations.size()) return p.foundations[*foundation].name;
    return tr("otomatis", "automatic");
}

bool write_foundation(Document& doc, Results& results, std::span<const std::size_t> joints,
                      const std::optional<std::size_t>& choice) {
    if (joints.empty() || !joint_ok(doc.project, joints.front())) return false;
    // Two empty optionals compare equal, so choosing automatic again on a joint that has no
    // footing set keeps the design.
    if (doc.project.joints[joints.front()].foundation == choice) return false;
    touch_project(doc);
    for (const std::size_t k : joints)
        if (joint_ok(doc.project, k)) doc.project.joints[k].foundation = choice;
    drop_design(results);
    return true;
}

}  // namespace tavik
