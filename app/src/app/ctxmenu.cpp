// The selection context menu's title, conditions, submenu rows and edits.
#include "app/ctxmenu.hpp"
#include "project/names.hpp"

#include "app/left_panel.hpp"
#include "app/ribbons.hpp"
#include "app/tables_panel.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "checks/fixloop.hpp"
#include "project/divide.hpp"
#include "project/generators.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// The counts must match exactly for all three kinds. A caller that asks for one object may then
// dereference the beginning of that set.
bool only(const Selection& s, std::size_t joints, std::size_t frames, std::size_t areas) {
    return s.joints.size() == joints && s.frames.size() == frames && s.areas.size() == areas;
}

const char* role_word(Role r) {
    switch (r) {
        case Role::Column:
            return tr("Kolom", "Column");
        case Role::Bracing:
            return tr("Bresing", "Brace");
        // A frame whose role is still Auto is worded as a beam.
        case Role::Auto:
        case Role::Beam:
            break;
    }
    return tr("Balok", "Beam");
}

// Every selected frame (area, joint) still in its list, after one checkpoint; nothing without one.
template <class T, class Edit>
void edit_selected(Document& doc, Results& results, Workspace& ws, const std::set<std::size_t>& chosen,
                   std::vector<T>& items, const Edit& edit) {
    // When no chosen index is still in the list, this returns before the checkpoint and no empty
    // undo step appears. One valid index is enough to go on, and the loop below skips the others.
    if (std::none_of(chosen.begin(), chosen.end(), [&](std::size_t k) { return k < items.size(); })) return;
    push_undo(doc, results, ws);
    for (const std::size_t k : chosen)
        if (k < items.size()) edit(items[k]);
}

}  // namespace

std::string context_menu_title(const Document& doc, const Results& results, const Workspace& ws) {
    const Selection& s = ws.selection;
    const Project& p = doc.project;
    // A single object is described only while its index exists. A stale index falls through to the
    // line of counts at the end.
    if (only(s, 0, 1, 0) && *s.frames.begin() < p.frames.size()) {
        const std::size_t f = *s.frames.begin();
        const std::size_t sec = p.frames[f].section;
        return std::string(role_word(frame_role(p, f))) + " " + screen_member_name(doc, results, f) + " · " +
               section_name(p, sec);
    }
    if (only(s, 0, 0, 1) && *s.areas.begin() < p.areas.size()) {
        const std::size_t a = *s.areas.begin();
        const PArea& area = p.areas[a];
        // Any kind other than Wall is worded as a slab, decks included.
        const char* kind = area.kind == AreaKind::Wall ? tr("Dinding", "Wall") : tr("Pelat", "Slab");
        return std::string(kind) + " " + screen_area_name(results, a) + " · " +
               (area.slab < p.slab_types.size() ? p.slab_types[area.slab].name : std::string());
    }
    if (only(s, 1, 0, 0) && *s.joints.begin() < p.joints.size()) {
        // Joints are shown counted from one, so index 0 reads "Joint 1".
        const std::size_t j = *s.joints.begin();
        return "Joint " + std::to_string(j + 1) + " · " + support_word(p.joints[j]);
    }
    return std::to_string(s.frames.size()) + " " + tr("elemen", "members") + " · " + std::to_string(s.areas.size()) +
           " " + tr("area", "areas") + " · " + std::to_string(s.joints.size()) + " joint";
}

// ================================================================ conditions

bool context_frame_results(const Document& doc, const Results& results, const Workspace& ws) {
    // Only the number of frames matters here; areas or joints may be selected as well. Either an
    // analysis or a design is enough.
    return ws.selection.frames.size() == 1 && *ws.selection.frames.begin() < doc.project.frames.size() &&
           (results.analysis || results.design);
}

bool context_slab_items(const Results& results, const Workspace& ws) {
    // The area's index is not compared with the project here, so context_slab_fix does that itself
    // before using it.
    return results.design && ws.selection.areas.size() == 1 && ws.selection.frames.empty();
}

bool context_joint_items(const Document& doc, const Results& results, const Workspace& ws) {
    // The range test here is what lets context_footing_fix pass the selected joint on without
    // checking it again.
    return results.analysis && ws.selection.joints.size() == 1 && ws.selection.frames.empty() &&
           *ws.selection.joints.begin() < doc.project.joints.size();
}

bool joint_is_support(const PJoint& j) {
    // One restrained direction or one nonzero spring makes a support, so a joint held by springs
    // alone counts too.
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool b) { return b; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
}

bool context_wall_load_item(const Document& doc, const Workspace& ws) {
    if (ws.workflow_tab != WorkflowTab::Loads) return false;
    // One frame that is not vertical is enough to offer the item, even among columns. The range
    // test comes first because is_vertical takes the index.
    return std::any_of(ws.selection.frames.begin(), ws.selection.frames.end(), [&](std::size_t f) {
        return f < doc.project.frames.size() && !is_vertical(doc.project, f).first;
    });
}

bool context_edit_items(const Workspace& ws) {
    return ws.workflow_tab == WorkflowTab::Model || ws.workflow_tab == WorkflowTab::Loads;
}

// ================================================================ result and window items

void context_design_detail(App& app) {
    if (app.ws.selection.frames.empty()) return;
    // The set is ordered, so this is the lowest selected index. It is copied before the tab
    // changes, and the selection is then narrowed to this frame whatever the tab change did to it.
    const std::size_t f = *app.ws.selection.frames.begin();
    set_workflow_tab(app, WorkflowTab::Review);
    select_only_frame(app.ws, f);
}

void context_force_diagrams(const Workspace& ws, Windows& win) {
    if (ws.selection.frames.empty()) return;
    // With several frames selected, the one with the lowest index is shown.
    win.diagram_member = *ws.selection.frames.begin();  // the tool windows show its diagrams
}

void context_review(App& app) { set_workflow_tab(app, WorkflowTab::Review); }

void context_live_load(App& app) {
    set_workflow_tab(app, WorkflowTab::Loads);
    open_window(app.win, app.session, WindowId::LivePresets);
}

void context_sdl(App& app) {
    set_workflow_tab(app, WorkflowTab::Loads);
    open_window(app.win, app.session, WindowId::Sdl);
}

void context_define_footings(Windows& win) { win.define.define_page = DefinePage::Foundations; }

// ================================================================ frame items

void assign_frame_section(Document& doc, Results& results, Workspace& ws, std::size_t section) {
    // A section index past the list would leave frames pointing at nothing, so it is refused
    // before any checkpoint.
    if (section >= doc.project.sections.size()) return;
    edit_selected(doc, results, ws, ws.selection.frames, doc.project.frames, [&](PFrame& f) { f.section = section; });
}

void assign_frame_releases(Document& doc, Results& results, Workspace& ws, bool release_i, bool release_j) {
    edit_selected(doc, results, ws, ws.selection.frames, doc.project.frames, [&](PFrame& f) {
        f.release_i = release_i;
        f.release_j = release_j;
    });
}

void assign_frame_cardinal(Document& doc, Results& results, Workspace& ws, std::uint8_t cardinal) {
    // The accepted range matches the ten rows of k_cardinals, where the row at position k stands
    // for the value k + 1.
    if (cardinal < 1 || cardinal > 10) return;
    edit_selected(doc, results, ws, ws.selection.frames, doc.project.frames, [&](PFrame& f) { f.cardinal = cardinal; });
}

void assign_frame_beta(Document& doc, Results& results, Workspace& ws, double degrees) {
    // The angle replaces the old one and is not added to it, so repeating the choice changes
    // nothing more.
    edit_selected(doc, results, ws, ws.selection.frames, doc.project.frames, [&](PFrame& f) { f.beta = degrees; });
}

void context_rigid_zones(Document& doc, Results& results, Workspace& ws, Session& session) {
    push_undo(doc, results, ws);
    IndexSet frames;
    // Stale indexes are left out, so auto_rigid_zones receives only frames that exist.
    for (const std::size_t f : ws.selection.frames)
        if (f < doc.project.frames.size()) frames.insert(f);
    const std::size_t n = auto_rigid_zones(doc.project, ws.rigid_zone_factor, frames);
    notify(session, std::to_string(n) + " " + tr("elemen diberi zona kaku", "members given rigid zones"));
}

void divide_selected_frames(Document& doc, Results& results, Workspace& ws, std::uint32_t n) {
    // One part or none needs no cut, so this leaves before the checkpoint.
    if (n < 2) return;
    push_undo(doc, results, ws);
    // The frames are copied and taken from the highest index down. Entries that a division adds or
    // shifts after its frame then leave the indexes still to be handled unchanged.
    std::vector<std::size_t> frames(ws.selection.frames.rbegin(), ws.selection.frames.rend());
    std::vector<double> fractions;
    // Only the inner cuts are listed, without the ends 0 and 1: n = 4 gives 0.25, 0.5 and 0.75.
    for (std::uint32_t k = 1; k < n; ++k) fractions.push_back(double(k) / double(n));
    for (const std::size_t f : frames)
        if (f < doc.project.frames.size()) divide_frame(doc.project, f, fractions);
    // The old indexes may now name just a piece of a former frame, so the selection is emptied.
    ws.selection = {};
}

namespace {

const ReleaseRow k_releases[] = {
    {"— (jepit kedua ujung)", false, false},
    {"Ujung I", true, false},
    {"Ujung J", false, true},
    {"I & J (sendi-sendi)", true, true},
};
// The position matters: each text begins with the value assign_frame_cardinal expects, which is
// its index plus one.
const char* const k_cardinals[] = {"1 bawah-kiri",    "2 bawah-tengah", "3 bawah-kanan", "4 tengah-kiri",
                                   "5 tengah-tengah", "6 tengah-kanan", "7 atas-kiri",   "8 atas-tengah",
                                   "9 atas-kanan",    "10 titik berat"};
const double k_betas[] = {0.0, 90.0, 45.0, 180.0};
const SupportRow k_supports[] = {
    {"Jepit", "Fixed", 0}, {"Sendi", "Pinned", 1}, {"Rol (vertikal)", "Roller (vertical)", 2}, {"Bebas", "Free", 3}};

}  // namespace

// These four spans view static arrays, so they stay valid for the whole run.
std::span<const ReleaseRow> release_rows() { return k_releases; }
std::span<const char* const> cardinal_rows() { return k_cardinals; }
std::span<const double> beta_rows() { return k_betas; }
std::span<const SupportRow> support_rows() { return k_supports; }

std::string beta_text(double degrees) { return "β = " + fixed(degrees, 0) + "°"; }

std::string divide_text(std::uint32_t n) {
    return std::string(tr("menjadi", "into")) + " " + std::to_string(n) + " " + tr("bagian sama", "equal parts");
}

std::optional<std::size_t> frame_level(const Project& p, std::size_t frame) {
    if (frame >= p.frames.size()) return std::nullopt;
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return std::nullopt;
    // A frame belongs to the level of its upper end. With elevations 0, 3.5 and 7, a column from 0
    // to 3.5 and a beam at 3.5 both give index 1.
    const double top = std::max(p.joints[f.i].pos.z, p.joints[f.j].pos.z);
    const std::vector<double> levels = joint_elevations(p);
    // Elevations are compared within k_grid_tol, since computed coordinates need not be equal to
    // the last bit. The first match wins.
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (std::fabs(levels[k] - top) < k_grid_tol) return k;
    return std::nullopt;
}

std::optional<SelectCriteria> similar_criteria(const Document& doc, const Workspace& ws, Similar kind) {
    // One frame serves as the pattern, so none or several give no criteria and select_similar then
    // leaves the selection alone.
    if (ws.selection.frames.size() != 1) return std::nullopt;
    const std::size_t f = *ws.selection.frames.begin();
    const Project& p = doc.project;
    if (f >= p.frames.size()) return std::nullopt;
    SelectCriteria c;
    c.frames = true;
    c.areas = c.joints = false;
    c.add_to_selection = false;
    switch (kind) {
        case Similar::Section:
            c.section = p.frames[f].section;
            break;
        case Similar::Category:
            // The cast relies on Role's numeric values agreeing with the role codes in
            // SelectCriteria, so a reordering of that enum has to be matched there.
            c.role = std::uint8_t(frame_role(p, f));
            break;
        case Similar::CategoryOnLevel: {
            const auto level = frame_level(p, f);
            // An unset level would mean "any storey" in the criteria, so a frame without a level
            // gives up here and does not select across the whole building.
            if (!level) return std::nullopt;
            c.role = std::uint8_t(frame_role(p, f));
            c.level = *level;
            break;
        }
    }
    return c;
}

void select_similar(Document& doc, Workspace& ws, Similar kind) {
    if (const auto c = similar_criteria(doc, ws, kind)) select_by_criteria(doc, ws, *c);
}

// ================================================================ area items

void assign_area_slab(Document& doc, Results& results, Workspace& ws, std::size_t slab_type) {
    if (slab_type >= doc.project.slab_types.size()) return;
    edit_selected(doc, results, ws, ws.selection.areas, doc.project.areas, [&](PArea& a) { a.slab = slab_type; });
}

void assign_area_distribution(Document& doc, Results& results, Workspace& ws, Distribution d) {
    edit_selected(doc, results, ws, ws.selection.areas, doc.project.areas, [&](PArea& a) { a.dist = d; });
}

bool selected_areas_all(const Document& doc, const Workspace& ws, bool PArea::*flag) {
    // Tells "all have the flag" from "nothing was checked": an empty selection, or one with only
    // stale indexes, gives false.
    bool any = false;
    for (const std::size_t k : ws.selection.areas) {
        if (k >= doc.project.areas.size()) continue;
        if (!(doc.project.areas[k].*flag)) return false;
        any = true;
    }
    return any;
}

void toggle_selected_areas(Document& doc, Results& results, Workspace& ws, bool PArea::*flag) {
    // The new value is fixed once before the edits, so all areas end up alike. A mixed selection
    // of on, on, off is switched on as a whole, and the next toggle switches it off.
    const bool value = !selected_areas_all(doc, ws, flag);
    edit_selected(doc, results, ws, ws.selection.areas, doc.project.areas, [&](PArea& a) { a.*flag = value; });
}

// ================================================================ fix items

std::optional<SlabType> context_slab_fix(const Document& doc, const Results& results, const Workspace& ws) {
    // Passing this test means exactly one area is selected, so the dereference below has an
    // element.
    if (!context_slab_items(results, ws)) return std::nullopt;
    const std::size_t a = *ws.selection.areas.begin();
    if (a >= doc.project.areas.size()) return std::nullopt;
    const AreaKind kind = doc.project.areas[a].kind;
    if (kind != AreaKind::Slab && kind != AreaKind::Deck) return std::nullopt;  // walls are not designed as slabs
    return fix_slab(doc.project, a);
}

std::string slab_fix_text(const SlabType& t) {
    return std::string(tr("Perbaiki pelat otomatis", "Fix slab automatically")) + " → " + fixed(t.thickness_mm, 0) +
           " mm";
}

void context_fix_slab(Document& doc, Results& results, Workspace& ws, Session& session, const SlabType& t) {
    if (ws.selection.areas.empty()) return;
    const std::size_t a = *ws.selection.areas.begin();
    Project& p = doc.project;
    if (a >= p.areas.size()) return;
    push_undo_keep_results(doc);
    // Despite its name this is true for a thinner slab too: any change above 0.5 mm counts, so 150
    // to 120 does and 120 to 120.4 does not. An area without a valid slab type also counts. It
    // must be read before apply_slab_type, which may change the thickness compared here.
    const bool thicker = p.areas[a].slab >= p.slab_types.size() ||
                         std::abs(p.slab_types[p.areas[a].slab].thickness_mm - t.thickness_mm) > 0.5;
    apply_slab_type(p, a, t, false);
    // The flag has to be set before design_project runs, so that the new design starts with it in
    // place.
    if (thicker) results.redesign_previous_forces = true;  // its self weight changed
    design_project(doc, results, ws, session);
}

std::optional<Foundation> context_footing_fix(const Document& doc, const Results& results, const Workspace& ws) {
    // The first test covers the analysis and the single valid joint, the second the design.
    // Together they make both dereferences in the call below valid.
    if (!context_joint_items(doc, results, ws) || !results.design) return std::nullopt;
    return fix_footing(doc.project, &*results.analysis, &*results.design, *ws.selection.joints.begin());
}

std::string footing_fix_text(const Foundation& f) {
    // Millimetres are shown as metres, the plan sizes with one decimal and the depth with two:
    // 1500, 1800 and 350 read "1.5×1.8×0.35 m".
    return std::string(tr("Perbaiki pondasi otomatis", "Fix footing automatically")) + " → " +
           fixed(f.b_mm / 1000.0, 1) + "×" + fixed(f.l_mm / 1000.0, 1) + "×" + fixed(f.h_mm / 1000.0, 2) + " m";
}

void context_fix_footing(Document& doc, Results& results, Workspace& ws, Session& session, const Foundation& f) {
    if (ws.selection.joints.empty()) return;
    const std::size_t j = *ws.selection.joints.begin();
    if (j >= doc.project.joints.size()) return;
    // The checkpoint comes before the footing is stored, so undo returns to the earlier one. The
    // design is then run again with the new footing in place.
    push_undo_keep_results(doc);
    store_joint_footing(doc.project, j, f, false);
    design_project(doc, results, ws, session);
}

// ================================================================ joint items

void assign_joint_footing(Document& doc, Results& results, Workspace& ws, std::optional<std::size_t> foundation) {
    // An empty choice passes this test and removes the footing from the selected joints.
    if (foundation && *foundation >= doc.project.foundations.size()) return;
    edit_selected(doc, results, ws, ws.selection.joints, doc.project.joints,
                  [&](PJoint& j) { j.foundation = foundation; });
}

// ================================================================ common items

std::size_t new_group_from_selection(Document& doc, Workspace& ws) {
    Group g;
    g.name = "Grup " + std::to_string(doc.project.groups.size() + 1);
    touch_project(doc);
    doc.project.groups.push_back(std::move(g));
    // The group is added empty first, because add_selection_to_group addresses it by its index in
    // the list. The same index is returned to the caller.
    const std::size_t k = doc.project.groups.size() - 1;
    add_selection_to_group(doc, ws, k);
    return k;
}

// Assigning a fresh Selection empties frames, areas and joints in one step.
void clear_selection(Workspace& ws) { ws.selection = {}; }

}  // namespace tavik
