// Selection by criteria, hide/show/group commands, member-kind and explorer counts, group-row
// actions, the left panel's description and its request handling.
#include "app/panels_model.hpp"
#include "app/item_refs.hpp"

#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/doc.hpp"


#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

constexpr double k_level_tol = 0.001;  // m, an object's top on a level

std::string count_text(std::size_t n) { return std::to_string(n); }

// Frames and areas refer to joints by index, and such an index may lie past the list. This test
// comes before the joint is read.
bool joint_ok(const Project& p, std::size_t j) { return j < p.joints.size(); }

// The first level within 1 mm of z, lowest first.
std::optional<std::size_t> first_level_near(std::span<const double> levels, double z) {
    // The levels are expected in ascending order, so the first hit is the lowest one when z lies
    // within the tolerance of two levels.
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (std::fabs(levels[k] - z) < k_level_tol) return k;
    return std::nullopt;
}

// The higher end of a frame; none when an end joint lies past the list.
std::optional<double> frame_top(const Project& p, const PFrame& f) {
    if (!joint_ok(p, f.i) || !joint_ok(p, f.j)) return std::nullopt;
    return std::max(p.joints[f.i].pos.z, p.joints[f.j].pos.z);
}

// The highest corner of an area over its valid corners; none without one.
std::optional<double> area_top(const Project& p, const PArea& a) {
    std::optional<double> top;
    // Corners with an index past the list are skipped, so a damaged area still gets a top from the
    // corners that remain.
    for (const std::size_t j : a.joints)
        if (joint_ok(p, j)) top = top ? std::max(*top, p.joints[j].pos.z) : p.joints[j].pos.z;
    return top;
}

// Without a group every object passes. The member pointer picks which of the group's three index
// sets is searched, so one function serves joints, frames and areas.
bool in_group(const Group* g, const IndexSet Group::*set, std::size_t i) {
    return !g || (g->*set).count(i) > 0;
}

// One restrained direction or one spring that is not zero makes a joint a support. The support
// count and the click that selects the supports both use this test, so the number shown agrees
// with what gets selected.
bool is_support(const PJoint& j) {
    for (const bool r : j.restraint)
        if (r) return true;
    for (const double s : j.spring)
        if (!(s == 0.0)) return true;  // NaN counts as a spring
    return false;
}

struct KindName {
    const char* id;
    const char* en;
};
// The order is that of the counts in member_kind_counts and of the values of MemberKind:
// member_kind_rows uses one index for the name, the count and the kind.
constexpr std::array<KindName, k_n_member_kinds> k_kind_names{{
    {"Kolom", "Columns"},
    {"Balok", "Beams"},
    {"Bresing", "Braces"},
    {"Pelat", "Slabs"},
    {"Dinding", "Walls"},
    {"Tumpuan / pondasi", "Supports / footings"},
}};

}  // namespace

// ================================================================ selection by criteria

std::vector<double> criteria_levels(const Project& p) {
    // The level of a SelectCriteria is a position in this list. Moving, adding or removing joints
    // can change the list, and the same position may then mean another elevation.
    std::vector<double> z;
    z.reserve(p.joints.size());
    for (const PJoint& j : p.joints) z.push_back(j.pos.z);
    return unique_levels(std::move(z));
}

// Builds the levels for a single call. A caller that already has them can pass them to the
// overload below and spare collecting them from the joints again.
CriteriaMatches match_criteria(const Project& p, const SelectCriteria& c) {
    const std::vector<double> levels = criteria_levels(p);
    return match_criteria(p, c, levels);
}

// Each criterion that is set narrows the result, and an object must pass all of them. The indices
// are collected in ascending order. The levels must be those of criteria_levels for the same
// project, because c.level is a position in them.
CriteriaMatches match_criteria(const Project& p, const SelectCriteria& c, std::span<const double> levels) {
    CriteriaMatches m;
    // A group index past the list gives a null pointer, which in_group treats as no group
    // criterion.
    const Group* g = c.group && *c.group < p.groups.size() ? &p.groups[*c.group] : nullptr;
    // An object belongs to the level its top lies on: a column from z = 0 to z = 4 matches the
    // level at 4 and not the one at 0. An object without a valid top matches no level.
    auto on_level = [&](std::optional<double> top) {
        if (!c.level) return true;
        if (!top) return false;
        const auto k = first_level_near(levels, *top);
        return k && *k == *c.level;
    };
    if (c.frames) {
        for (std::size_t i = 0; i < p.frames.size(); ++i) {
            const PFrame& f = p.frames[i];
            const bool section_ok = f.section < p.sections.size();
            if (c.section && *c.section != f.section) continue;
            // The material is reached through the section, so a frame whose section index is
            // invalid never matches a material.
            if (c.material && !(section_ok && p.sections[f.section].material == *c.material)) continue;
            // frame_intact is tested first because the role is worked out from the frame, whose
            // section and joints have to exist. A damaged frame therefore matches no role, though
            // it can still match when no role is set.
            if (c.role != 0 && !(frame_intact(p, i) && static_cast<std::uint8_t>(frame_role(p, i)) == c.role)) continue;
            if (c.level && !on_level(frame_top(p, f))) continue;
            if (!in_group(g, &Group::frames, i)) continue;
            m.frames.push_back(i);
        }
    }
    const bool plain = !c.section && c.role == 0;  // areas and joints have no section or category
    if (c.areas && plain) {
        for (std::size_t i = 0; i < p.areas.size(); ++i) {
            if (c.level && !on_level(area_top(p, p.areas[i]))) continue;
            if (!in_group(g, &Group::areas, i)) continue;
            m.areas.push_back(i);
        }
    }
    if (c.joints && plain) {
        // Joints are compared with the elevation itself, as they have no top to look up. A level
        // position past the list gives no elevation, and the test below then skips the joints
        // altogether instead of matching them all.
        const std::optional<double> level_z =
            c.level ? (*c.level < levels.size() ? std::optional<double>(levels[*c.level]) : std::nullopt)
                    : std::nullopt;
        if (!c.level || level_z) {
            for (std::size_t i = 0; i < p.joints.size(); ++i) {
                // Written as a negated comparison so that a joint with a NaN elevation is left
                // out.
                if (level_z && !(std::fabs(p.joints[i].pos.z - *level_z) <= k_level_tol)) continue;
                if (!in_group(g, &Group::joints, i)) continue;
                m.joints.push_back(i);
            }
        }
    }
    return m;
}

// Replaces the selection, or extends it when add_to_selection is set. The value returned counts
// the matches and not the selection: three frames that were selected already still count as three.
std::size_t select_by_criteria(Document& doc, Workspace& ws, const SelectCriteria& c) {
    const CriteriaMatches m = match_criteria(doc.project, c);
    if (!c.add_to_selection) ws.selection = Selection{};
    ws.selection.frames.insert(m.frames.begin(), m.frames.end());
    ws.selection.areas.insert(m.areas.begin(), m.areas.end());
    ws.selection.joints.insert(m.joints.begin(), m.joints.end());
    return m.total();
}

std::string level_rows(const Project& p, std::size_t index) {
    const std::vector<double> levels = criteria_levels(p);
    return level_rows(p, levels, index);
}

// A position past the list still gets a label, built from the position alone with z = 0: position
// 0 gives "Lantai Dasar" and position 2 gives "Lantai 3". A known level takes its name from the
// project, and its elevation is converted to the display unit.
std::string level_rows(const Project& p, std::span<const double> levels, std::size_t index) {
    const bool known = index < levels.size();
    const std::string label = known ? level_name_at(p, levels[index])
                                    : (index == 0 ? std::string("Lantai Dasar") : "Lantai " + count_text(index + 1));
    const double z = known ? levels[index] : 0.0;
    return label + " (z = " + format_number(z * format_quantity(QuantityKind::Length).first) + ")";
}

std::string criteria_note() {
    return english() ? "All set criteria apply together (AND). Leave \"Any\" when unused."
                     : "Semua kriteria yang diatur berlaku bersamaan (AND). Biarkan \"Semua\" bila tidak dipakai.";
}

std::string criteria_count_line(const CriteriaMatches& m) {
    return std::string(tr("Cocok", "Matches")) + ": " + count_text(m.frames.size()) + " " + tr("elemen", "members") +
           ", " + count_text(m.areas.size()) + " " + tr("area", "areas") + ", " + count_text(m.joints.size()) +
           " joint";
}

std::string selected_notice(std::size_t n) { return count_text(n) + " " + tr("objek terpilih", "objects selected"); }

// The numbers are those stored in SelectCriteria::role, where 0 means that the role is not a
// criterion. Any other number than 1 to 3 reads as "Any" too.
const char* criteria_role_text(std::uint8_t role) {
    switch (role) {
        case 1: return tr("Kolom", "Columns");
        case 2: return tr("Balok", "Beams");
        case 3: return tr("Bresing / truss", "Bracing / truss");
        default: return tr("Semua", "Any");
    }
}

std::string criteria_name_or_any(std::span<const std::string> names, const std::optional<std::size_t>& index) {
    if (index && *index < names.size()) return names[*index];
    return tr("Semua", "Any");
}

void apply_criteria_window(Document& doc, Workspace& ws, Windows& win, Session& session) { notify(session, selected_notice(select_by_criteria(doc, ws, win.criteria.select_criteria))); }

// ================================================================ hide, show and group

void hide_selected(App& app) {
    // Adds to what is hidden already. The selection is emptied afterwards, so that no later
    // command works on objects that are no longer seen.
    Group& h = app.doc.project.hidden;
    h.frames.insert(app.ws.selection.frames.begin(), app.ws.selection.frames.end());
    h.areas.insert(app.ws.selection.areas.begin(), app.ws.selection.areas.end());
    h.joints.insert(app.ws.selection.joints.begin(), app.ws.selection.joints.end());
    app.ws.selection = Selection{};
}

// Rebuilds the three hidden sets as the complement of the selection, replacing what was hidden
// before. With five frames and frames 1 and 3 selected, frames 0, 2 and 4 become hidden. The
// selection stays as it is.
void show_only_selected(App& app) {
    auto all_but = [](std::size_t n, const std::set<std::size_t>& keep) {
        IndexSet out;
        // The indices rise, so each one belongs at the end of the set, and the hint makes the
        // insertion constant time on average.
        for (std::size_t i = 0; i < n; ++i)
            if (!keep.count(i)) out.insert(out.end(), i);
        return out;
    };
    Group& h = app.doc.project.hidden;
    h.joints = all_but(app.doc.project.joints.size(), app.ws.selection.joints);
    h.frames = all_but(app.doc.project.frames.size(), app.ws.selection.frames);
    h.areas = all_but(app.doc.project.areas.size(), app.ws.selection.areas);
}

void show_all(App& app) { app.doc.project.hidden = Group{}; }

// The sets absorb indices the group holds already, so adding the same selection twice changes
// nothing. No checkpoint is taken here; create_group_from_selection takes its own before calling
// this.
void add_selection_to_group(Document& doc, Workspace& ws, std::size_t group) {
    if (group >= doc.project.groups.size()) return;
    const Selection s = ws.selection;
    Group& g = doc.project.groups[group];
    g.joints.insert(s.joints.begin(), s.joints.end());
    g.frames.insert(s.frames.begin(), s.frames.end());
    g.areas.insert(s.areas.begin(), s.areas.end());
}

std::size_t selected_count(const Selection& s) { return s.joints.size() + s.frames.size() + s.areas.size(); }

std::size_t hidden_count(const Project& p) {
    return p.hidden.joints.size() + p.hidden.frames.size() + p.hidden.areas.size();
}

// An empty text means that nothing is hidden.
std::string hidden_row_text(const Project& p) {
    const std::size_t n = hidden_count(p);
    if (n == 0) return {};
    return "👁 " + count_text(n) + " " + tr("tersembunyi", "hidden");
}

// ================================================================ member-kind rows

bool frame_intact(const Project& p, std::size_t frame) {
    // Tells whether the section and both end joints of a frame exist. The counts and the role
    // criterion ask this before frame_role or the section is read, so damaged frames appear in
    // neither.
    if (frame >= p.frames.size()) return false;
    const PFrame& f = p.frames[frame];
    return f.section < p.sections.size() && joint_ok(p, f.i) && joint_ok(p, f.j);
}

// The positions are columns, beams, braces, slabs, walls and supports, as in k_kind_names. Areas
// are split by kind alone: one that is not a wall counts as a slab. A joint is counted once,
// however many directions it is held in.
std::array<std::size_t, k_n_member_kinds> member_kind_counts(const Project& p) {
    std::array<std::size_t, k_n_member_kinds> n{};
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (!frame_intact(p, f)) continue;
        switch (frame_role(p, f)) {
            case Role::Column: ++n[0]; break;
            case Role::Beam: ++n[1]; break;
            default: ++n[2]; break;
        }
    }
    for (const PArea& a : p.areas) ++n[a.kind == AreaKind::Wall ? 4 : 3];
    for (const PJoint& j : p.joints)
        if (is_support(j)) ++n[5];
    return n;
}

std::vector<MemberKindRow> member_kind_rows(const Project& p) {
    const auto n = member_kind_counts(p);
    std::vector<MemberKindRow> rows;
    for (std::size_t k = 0; k < k_n_member_kinds; ++k) {
        // Kinds without objects get no row, so a row's place in the list is not its kind; the kind
        // is stored in the row.
        if (n[k] == 0) continue;
        rows.push_back({static_cast<MemberKind>(k), n[k],
                        std::string("▸ ") + tr(k_kind_names[k].id, k_kind_names[k].en) + "  (" + count_text(n[k]) + ")"});
    }
    return rows;
}

const char* member_kind_hover() { return tr("Klik: pilih semua", "Click: select all"); }

// Each branch replaces the selection. Frames go through the criteria, areas and supports are
// gathered directly with the same tests as in member_kind_counts, so the number in the row is the
// number selected.
void click_member_kind(Document& doc, Workspace& ws, MemberKind kind) {
    const Project& p = doc.project;
    switch (kind) {
        case MemberKind::Columns:
        case MemberKind::Beams:
        case MemberKind::Braces: {
            SelectCriteria c;
            // The role is one more than the kind, since 0 means any role: Columns is kind 0 and
            // role 1, Braces is kind 2 and role 3.
            c.role = static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) + 1);
            select_by_criteria(doc, ws, c);
            return;
        }
        case MemberKind::Slabs:
        case MemberKind::Walls:
            ws.selection = Selection{};
            // The two comparisons must agree: for Walls the wall areas are taken, for Slabs those
            // that are not walls.
            for (std::size_t a = 0; a < p.areas.size(); ++a)
                if ((p.areas[a].kind == AreaKind::Wall) == (kind == MemberKind::Walls))
                    ws.selection.areas.insert(ws.selection.areas.end(), a);
            return;
        case MemberKind::Supports:
            ws.selection = Selection{};
            for (std::size_t j = 0; j < p.joints.size(); ++j)
                if (is_support(p.joints[j])) ws.selection.joints.insert(ws.selection.joints.end(), j);
            return;
    }
}

// ================================================================ explorer counts and rows

ExplorerCounts explorer_counts(const Project& p) {
    ExplorerCounts n;
    // Both lists are sized to the project first, so unused materials and sections show 0 and the
    // indices below need no growth.
    n.per_material.assign(p.materials.size(), 0);
    n.per_section.assign(p.sections.size(), 0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (!frame_intact(p, f)) continue;
        const std::size_t s = p.frames[f].section;
        // The section index needs no test here because frame_intact has checked it. The material
        // index of the section has not been checked, hence the test two lines on.
        ++n.per_section[s];
        const std::size_t m = p.sections[s].material;
        if (m < n.per_material.size()) ++n.per_material[m];
    }
    return n;
}

std::string_view shape_kind_name(const Shape& s) {
    // The names follow the order of the alternatives in Shape, because the variant's index picks
    // the name. The assertion catches a missing name but not a wrong order.
    constexpr std::string_view names[] = {"Rectangle", "Circle",  "WF / I", "Pipe",   "Box/Hollow",
                                          "Channel",   "Angle",   "Tee",    "General"};
    static_assert(std::size(names) == std::variant_size_v<Shape>);
    return names[s.index()];
}

std::string materials_title(const Project& p) {
    return std::string(tr("Material", "Materials")) + " (" + count_text(p.materials.size()) + ")";
}
std::string sections_title(const Project& p) {
    return std::string(tr("Penampang", "Sections")) + " (" + count_text(p.sections.size()) + ")";
}
std::string groups_title(const Project& p) {
    return std::string(tr("Grup", "Groups")) + " (" + count_text(p.groups.size()) + ")";
}

// The count is passed in, so that explorer_counts can serve a whole list of rows with one pass
// over the frames. An index past the list gives an empty text.
std::string material_row_text(const Project& p, std::size_t material, std::size_t n) {
    if (material >= p.materials.size()) return {};
    return p.materials[material].name + " · " + count_text(n) + " " + tr("elemen", "members");
}

std::string section_row_text(const Project& p, std::size_t section, std::size_t n) {
    if (section >= p.sections.size()) return {};
    const FrameSection& s = p.sections[section];
    return s.name + " · " + std::string(shape_kind_name(s.shape)) + " · " + count_text(n);
}

SelectCriteria material_criteria(std::size_t material) {
    SelectCriteria c;
    c.material = material;
    return c;
}

SelectCriteria section_criteria(std::size_t section) {
    SelectCriteria c;
    c.section = section;
    return c;
}

// ================================================================ group rows

std::string group_row_text(const Group& g) {
    return g.name + " · " + count_text(g.joints.size() + g.frames.size() + g.areas.size());
}

// Replaces the selection with the group's objects, or extends it when add is set. The group itself
// is not changed.
void click_group(Document& doc, Workspace& ws, std::size_t group, bool add) {
    if (group >= doc.project.groups.size()) return;
    const Group g = clone_group(doc.project.groups[group]);
    if (!add) ws.selection = Selection{};
    ws.selection.joints.insert(g.joints.begin(), g.joints.end());
    ws.selection.frames.insert(g.frames.begin(), g.frames.end());
    ws.selection.areas.insert(g.areas.begin(), g.areas.end());
}

// Indices the group does not hold are ignored, and the selection is kept.
void remove_selection_from_group(Document& doc, Workspace& ws, std::size_t group) {
    if (group >= doc.project.groups.size()) return;
    Group& g = doc.project.groups[group];
    for (const std::size_t i : ws.selection.joints) g.joints.erase(i);
    for (const std::size_t i : ws.selection.frames) g.frames.erase(i);
    for (const std::size_t i : ws.selection.areas) g.areas.erase(i);
}

// Only a real change goes further, so setting the same value again does not throw the design away.
// The analysis results are left alone, as this drops only the design.
void set_group_design(Document& doc, Results& results, std::size_t group, bool design) {
    if (group >= doc.project.groups.size() || doc.project.groups[group].design == design) return;
    touch_project(doc);
    doc.project.groups[group].design = design;
    drop_design(results);  // designed with the old member types
}

bool delete_group(Document& doc, Workspace& ws, Windows& win, std::size_t group) {
    if (group >= doc.project.groups.size()) return false;
    // The checkpoint must precede the deletion. The index has been checked before it, so a bad
    // index leaves no empty step in the undo history.
    push_undo_keep_results(doc);
    return delete_item(doc, ws, win, ItemKind::Group, group) == RemoveOutcome::Removed;
}

bool can_create_group(const Workspace& ws) {
    // The name is trimmed for the test just as it is when stored, so a name made of blanks does
    // not enable the button.
    return selected_count(ws.selection) > 0 && !trim_white_space(ws.new_group_name).empty();
}

// The conditions are checked before the checkpoint, so a refused call leaves the history as it
// was. The new group goes to the end of the list, its index is returned, and the name field is
// emptied for the next group.
std::optional<std::size_t> create_group_from_selection(Document& doc, Results& results, Workspace& ws) {
    if (!can_create_group(ws)) return std::nullopt;
    push_undo(doc, results, ws);
    Group g;
    g.name = trim_white_space(ws.new_group_name);
    doc.project.groups.push_back(std::move(g));
    const std::size_t index = doc.project.groups.size() - 1;
    add_selection_to_group(doc, ws, index);
    ws.new_group_name.clear();
    return index;
}

// ================================================================ left panel

std::array<std::string, 3> left_tab_labels(const Document& doc, const Results& results) {
    std::string status = "Status";
    // The number is shown only for a validation that still fits the model; after an edit the tab
    // reads plain "Status" until the model is validated again. Errors and warnings are counted,
    // other severities are not.
    if (validation_is_current(doc, results) && results.validation) {
        std::size_t n = 0;
        for (const ModelIssue& i : results.validation->issues)
            if (i.severity == IssueSeverity::Error || i.severity == IssueSeverity::Warning) ++n;
        if (n > 0) status += " (" + count_text(n) + ")";
    }
    return {tr("Struktur", "Structure"), tr("Grup", "Groups"), status};
}

std::string counted_title(std::string_view label, std::size_t n) {
    return std::string(label) + "   (" + count_text(n) + ")";
}

namespace {

PanelItem item(PanelItemKind k) {
    PanelItem i;
    i.kind = k;
    return i;
}

// The title is taken by value and moved, so both temporaries and built strings can be passed. The
// body tag tells the drawing side what goes inside the section; no content is built here.
PanelItem section(std::string title, bool framed, bool open, PanelBody body) {
    PanelItem i;
    i.kind = PanelItemKind::Section;
    i.text = std::move(title);
    i.framed = framed;
    i.open_at_first = open;
    i.body = body;
    return i;
}

PanelItem explorer(std::uint8_t parts) {
    PanelItem i = item(PanelItemKind::Explorer);
    i.parts = parts;
    return i;
}

// The order of the pushes is the order on the panel. Titles carry counts read from the project
// now, so the list has to be built again after an edit.
void model_structure(const Document& doc, std::vector<PanelItem>& out) {
    const Project& p = doc.project;
    PanelItem name = item(PanelItemKind::ProjectLabel);
    name.text = "▾ " + (p.info.name.empty() ? std::string(tr("Proyek", "Project")) : p.info.name);
    out.push_back(std::move(name));
    out.push_back(section(std::string(tr("Level konstruksi", "Construction levels")) + " (" +
                              count_text(project_levels(doc).size()) + ")",
                          false, true, PanelBody::LevelRows));
    const GridLines& g = project_grid(doc);
    out.push_back(section("Grid  (" + count_text(g.x.size()) + " × " + count_text(g.y.size()) + ")", false, false,
                          PanelBody::GridRows));
    out.push_back(item(PanelItemKind::MemberKindRows));
    out.push_back(item(PanelItemKind::Separator));
    out.push_back(explorer(k_explorer_selection | k_explorer_library));
    out.push_back(item(PanelItemKind::Space));
    out.push_back(section(tr("Proyek", "Project"), true, false, PanelBody::ProjectInfo));
    out.push_back(section(tr("Pengaturan gambar", "Drawing settings"), true, false, PanelBody::DrawingSettings));
    out.push_back(section(counted_title(tr("Tabel joint", "Joint table"), p.joints.size()), true, false,
                          PanelBody::JointTable));
    out.push_back(section(counted_title(tr("Tabel elemen", "Element table"), p.frames.size()), true, false,
                          PanelBody::ElementTable));
    out.push_back(section(counted_title(tr("Tabel area", "Area table"), p.areas.size()), true, false,
                          PanelBody::AreaTable));
}

void loads(const App& app, std::vector<PanelItem>& out) {
    const Project& p = app.doc.project;
    out.push_back(item(PanelItemKind::LoadingSteps));
    out.push_back(section(counted_title(tr("Kasus beban", "Load cases"), p.cases.size()), true, true,
                          PanelBody::LoadCases));
    // The sections below name the active case and count its loads, so without a case the panel
    // ends here.
    if (p.cases.empty()) return;
    // The stored index may point past the list after a case was deleted; it is then held to the
    // last case. With three cases, a stored 5 shows case 2, counted from 0.
    const PCase& active = p.cases[std::min(app.ws.load_display.active_case, p.cases.size() - 1)];
    const std::string force = format_quantity(QuantityKind::Force).second;
    const std::string moment = format_quantity(QuantityKind::Moment).second;
    const std::string line = format_quantity(QuantityKind::LineLoad).second;
    const std::string pressure = format_quantity(QuantityKind::Pressure).second;
    // Builds titles such as "Area loads (kPa) — LIVE   (4)": the label, the display units, the
    // active case and the number of its loads.
    auto per_case = [&](const char* id, const char* en, const std::string& units, std::size_t n) {
        return counted_title(std::string(tr(id, en)) + " (" + units + ") — " + active.name, n);
    };
    out.push_back(section(per_case("Beban joint", "Joint loads", force + ", " + moment, active.joint_loads.size()),
                          true, true, PanelBody::JointLoads));
    out.push_back(section(per_case("Beban elemen", "Member loads", line + ", " + force, active.frame_loads.size()),
                          true, true, PanelBody::MemberLoads));
    out.push_back(section(per_case("Beban area", "Area loads", pressure, active.area_loads.size()), true, false,
                          PanelBody::AreaLoads));
    out.push_back(section(counted_title(tr("Kombinasi beban", "Load combinations"), p.combos.size()), true, false,
                          PanelBody::Combinations));
}

void analysis_design(const App& app, std::vector<PanelItem>& out) {
    // The run button follows the validation: when it is not clean the button is still listed but
    // disabled, and a line under it says why.
    const bool ready = validation_is_clean(app);
    PanelItem run = item(PanelItemKind::RunButton);
    run.enabled = ready;
    out.push_back(std::move(run));
    if (!ready) {
        PanelItem l = item(PanelItemKind::ValidateFirst);
        l.text = tr("Validasi model dulu (tab 3). Analisa terbuka setelah tidak ada kesalahan.", "Validate first (tab 3).");
        out.push_back(std::move(l));
    }
    out.push_back(item(PanelItemKind::Space));
    out.push_back(item(PanelItemKind::DesignSummary));
    if (app.results.last_error) {
        PanelItem e = item(PanelItemKind::LastError);
        e.text = *app.results.last_error;
        out.push_back(std::move(e));
    }
}

void review(const App& app, std::vector<PanelItem>& out) {
    if (app.ws.click_tool.has_value()) out.push_back(item(PanelItemKind::ClickTools));
    out.push_back(item(PanelItemKind::DesignSummary));
    // Without an analysis there is nothing for the result sections to show, so only the entries
    // above remain.
    if (!app.results.analysis) return;
    out.push_back(section(tr("Tampilan hasil", "Result display"), true, true, PanelBody::ResultDisplay));
    out.push_back(section(tr("Respons kritis", "Critical responses"), true, true, PanelBody::CriticalResponses));
    out.push_back(section(tr("Ringkasan", "Summary"), true, true, PanelBody::Summary));
    out.push_back(section(tr("Tabel & laporan", "Tables & reports"), true, true, PanelBody::TablesReports));
}

}  // namespace

// Describes the left panel for the current workflow tab as a list of items and changes nothing.
// The three inner tabs count on the Model tab alone; the other workflow tabs ignore left_tab.
std::vector<PanelItem> panel_items(const App& app) {
    std::vector<PanelItem> out;
    switch (app.ws.workflow_tab) {
        case WorkflowTab::Model:
            if (app.ws.left_tab == LeftTab::Groups) out.push_back(explorer(k_explorer_selection | k_explorer_groups));
            else if (app.ws.left_tab == LeftTab::Status) out.push_back(item(PanelItemKind::ValidationPanel));
            else model_structure(app.doc, out);
            break;
        case WorkflowTab::Loads: loads(app, out); break;
        case WorkflowTab::Validation: out.push_back(item(PanelItemKind::ValidationPanel)); break;
        case WorkflowTab::Analysis: analysis_design(app, out); break;
        case WorkflowTab::Review: review(app, out); break;
        case WorkflowTab::Report:
            out.push_back(section(tr("Laporan perhitungan", "Calculation report"), true, true, PanelBody::CalculationReport));
            out.push_back(section(tr("Gambar kerja", "Working drawings"), true, true, PanelBody::WorkingDrawings));
            break;
    }
    return out;
}

// Takes the checkpoint a widget asked for, once. Callers run this before they change the model,
// and clearing the flag keeps the following changes of the same edit from adding further steps.
// The results are kept here; they are dropped later through model_changed.
void take_requested_checkpoint(Document& doc, PanelRequests& r) {
    if (!r.checkpoint_wanted) return;
    push_undo_keep_results(doc);
    r.checkpoint_wanted = false;
}

// Applies what the drawn panels asked for, after drawing, so that lists are not changed while they
// are being walked through.
void handle_panel_requests(App& app, const PanelRequests& r) {
    // This has to come before the deletion: the open rename holds a case by its index, and
    // deleting a case moves the later ones down.
    if (!r.rename_active) finish_case_rename(app.doc, app.results, app.ws, app.session);
    if (r.delete_case) delete_case(app, *r.delete_case);
    if (r.loads_changed) drop_results(app.doc, app.results, app.ws);
    // The index is checked because the request may be older than the deletion above. Joints and
    // areas that are selected stay selected.
    if (r.select_member && *r.select_member < app.doc.project.frames.size()) {
        app.ws.selection.frames.clear();
        app.ws.selection.frames.insert(*r.select_member);
    }
    if (r.model_changed) drop_results(app.doc, app.results, app.ws);
}

// Returns false for an index past the list and when delete_item does not remove the case. The
// checkpoint is taken only after the index test.
bool delete_case(App& app, std::size_t k) {
    Project& p = app.doc.project;
    if (k >= p.cases.size()) return false;
    push_undo(app.doc, app.results, app.ws);
    return delete_item(app.doc, app.ws, app.win, ItemKind::Case, k) == RemoveOutcome::Removed;
}

// ---------------------------------------------------------------- Right side panel and property editors

namespace {

// Slab and wall designs are different types that both name their area, so one generic lambda
// searches both lists.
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

// Exact comparison is meant: it asks whether a write would change anything, not whether two
// openings are nearly equal.
bool same_opening(const Opening& a, const Opening& b) {
    return a.x == b.x && a.sill == b.sill && a.w == b.w && a.h == b.h;
}

// Rounding allowance of opening_inside: x + w can come out a hair above the wall length although
// the opening was fitted to it.
constexpr double k_fit_tol = 1e-9;  // m

}  // namespace

// A design view needs the Review tab, a design and one single object; everything else shows the
// properties. A selected frame rules out the slab, wall and footing views. One slab or footing
// counts only if the design holds a result for it, otherwise the view would have nothing to show.
DetailView detail_view(const Results& results, const Workspace& ws) {
    if (ws.workflow_tab != WorkflowTab::Review || !results.design) return DetailView::Properties;
    const Selection& s = ws.selection;
    if (s.frames.size() == 1 && s.joints.empty() && s.areas.empty()) return DetailView::MemberDesign;
    if (!s.frames.empty()) return DetailView::Properties;
    if (s.areas.size() == 1 && s.joints.empty() && has_slab_or_wall_design(*results.design, *s.areas.begin()))
        return DetailView::SlabWallDesign;
    if (s.joints.size() == 1 && s.areas.empty() && has_footing_design(*results.design, *s.joints.begin()))
        return DetailView::FootingDesign;
    return DetailView::Properties;
}

void open_member_detail(Windows& win, std::size_t frame) { win.detail.member_detail = frame; }

// Also returns to the first page, while open_member_detail leaves the page where it was.
void open_member_detail_first(Windows& win, std::size_t frame) {
    win.detail.member_detail = frame;
    win.detail.member_detail_page = 0;
}

// A selection may hold indices past the list, for example after objects were removed. The set is
// ordered, so the result is ascending: {1, 4, 9} with n = 5 gives 1 and 4.
std::vector<std::size_t> valid_selected(const std::set<std::size_t>& selected, std::size_t n) {
    std::vector<std::size_t> out;
    for (const std::size_t k : selected)
        if (k < n) out.push_back(k);
    return out;
}

std::string joint_block_title(std::size_t n) { return "Joint (" + count_text(n) + ")"; }
std::string frame_block_title(std::size_t n) {
    return std::string(tr("Elemen", "Elements")) + " (" + count_text(n) + ")";
}
std::string area_block_title(std::size_t n) { return "Area (" + count_text(n) + ")"; }

std::string active_case_name(const Document& doc, const Workspace& ws) {
    const auto& cases = doc.project.cases;
    if (cases.empty()) return {};
    // Held to the last case in the same way as active_case_index, so the name shown is that of the
    // case the load buttons write to.
    return cases[std::min(ws.load_display.active_case, cases.size() - 1)].name;
}

void drag_started(App& app) { app.ws.drag_checkpoint_taken = false; }

// Makes a whole drag one undo step. The first change after drag_started takes the checkpoint;
// later ones only mark the project as changed and drop the results. Call it before writing the new
// value, or the checkpoint would already contain it.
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
    const auto k = std::size_t(kind);
    return k < k_area_kind_names.size() ? k_area_kind_names[k] : "";
}

std::string area_size_text(const Project& p, std::size_t area) {
    return fixed(area < p.areas.size() ? area_of(p, area) : 0.0, 3) + " m²";
}

// Writes the edited fields to all given areas. Whether anything changed is judged by the first
// area, whose values the editor's copy stands for. Without a change there is no checkpoint and the
// return is false. Indices past the list are skipped.
bool write_area_copy(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas, const AreaCopy& copy) {
    if (areas.empty() || areas.front() >= doc.project.areas.size()) return false;
    const AreaCopy stored = area_copy(doc.project.areas[areas.front()]);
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
        // A wall is stored as a shell whatever the copy says, so switching an area to Wall sets
        // the flag by itself.
        a.shell = copy.shell || copy.kind == AreaKind::Wall;
    }
    return true;
}

// -- wall openings

std::optional<WallSize> wall_size(const Project& p, std::size_t area) {
    if (area >= p.areas.size()) return std::nullopt;
    const PArea& a = p.areas[area];
    // An opening is given by x along the bottom and a sill above it, which needs a wall with four
    // corners; other shapes have no size here.
    if (a.kind != AreaKind::Wall || a.joints.size() != 4) return std::nullopt;
    for (const std::size_t j : a.joints)
        if (!joint_ok(p, j)) return std::nullopt;
    const Vec3& p0 = p.joints[a.joints[0]].pos;
    // The length runs from the first corner to the second, the height from the first to the
    // fourth. Corners (0,0,0), (6,0,0), (6,0,3), (0,0,3) give 6 m by 3 m.
    return WallSize{distance(p0, p.joints[a.joints[1]].pos), distance(p0, p.joints[a.joints[3]].pos)};
}

std::string wall_size_line(const WallSize& s) {
    return std::string(tr("x dari sudut pertama, ambang dari tepi bawah;", "x from the first corner, sill from the bottom edge;")) +
           " lw = " + fixed(s.length, 2) + " m, hw = " + fixed(s.height, 2) + " m";
}

// A door stands on the bottom edge, centred along the wall. In a wall of 6 m by 3 m it is 1.0 m
// wide, 2.1 m high and starts at x = 2.5; in one of 2 m by 2 m the shares win, with 0.8 m by 1.6 m
// at x = 0.6.
Opening door_opening(const WallSize& s) {
    Opening o;
    o.w = std::min(0.4 * s.length, 1.0);
    o.h = std::min(0.8 * s.height, 2.1);
    o.sill = 0.0;
    o.x = std::max((s.length - o.w) / 2, 0.0);
    return o;
}

Opening window_opening(const WallSize& s) {
    Opening o;
    o.w = std::min(0.4 * s.length, 1.2);
    o.sill = std::min(0.3 * s.height, 0.9);
    o.h = std::min(0.4 * s.height, 1.2);
    o.x = std::max((s.length - o.w) / 2, 0.0);
    return o;
}

// Sizes are limited before positions, because the room left for x and the sill depends on the
// final width and height. The aim is 0.1 m of wall at both sides and above, and sizes of at least
// 0.1 m. In a wall of 4 m, a width of 5 becomes 3.8 at x = 0.1.
Opening fit_opening(Opening o, const WallSize& s) {
    const double L = s.length, H = s.height;
    o.w = std::max(std::min(o.w, L - 0.2), 0.1);
    o.x = std::min(std::max(o.x, 0.1), std::max(L - o.w - 0.1, 0.1));
    o.h = std::max(std::min(o.h, H - 0.1), 0.1);
    o.sill = std::min(std::max(o.sill, 0.0), std::max(H - o.h - 0.1, 0.0));
    return o;
}

// Needed even after fit_opening. In a wall 0.15 m long the least width 0.1 at x = 0.1 ends at 0.2,
// outside the wall. NaN also passes through the min and max calls there unchanged and is stopped
// here by the finite test.
bool opening_inside(const Opening& o, const WallSize& s) {
    const bool finite = std::isfinite(o.x) && std::isfinite(o.sill) && std::isfinite(o.w) && std::isfinite(o.h);
    return finite && o.x >= -k_fit_tol && o.sill >= -k_fit_tol && o.w > 0 && o.h > 0 &&
           o.x + o.w <= s.length + k_fit_tol && o.sill + o.h <= s.height + k_fit_tol;
}

// Returns true only when the openings were changed. Each branch tests the row or the fit before it
// takes a checkpoint, so a refused edit adds no undo step.
bool apply_opening_edit(App& app, std::size_t area, const OpeningEdit& e) {
    const std::optional<WallSize> size = wall_size(app.doc.project, area);
    if (!size || e.action == OpeningAction::None) return false;
    const std::vector<Opening>& stored = app.doc.project.areas[area].openings;
    const auto refuse = [&app] {
        notify(app.session, tr("Bukaan tidak muat di dinding ini", "The opening does not fit in this wall"));
        return false;
    };
    switch (e.action) {
        case OpeningAction::None: return false;
        case OpeningAction::Edit: {
            if (e.row >= stored.size()) return false;
            const Opening fitted = fit_opening(e.value, *size);
            // A drag against the edge keeps sending values that are fitted to the same opening;
            // stopping here keeps them from dropping the results again.
            if (same_opening(fitted, stored[e.row])) return false;
            if (!opening_inside(fitted, *size)) return false;  // a drag repeats every frame: no notice
            // Editing uses the drag checkpoint, so dragging an opening across the wall is undone
            // in one step. Adding and deleting are single clicks and take a full checkpoint each.
            drag_checkpoint(app.doc, app.results, app.ws);
            app.doc.project.areas[area].openings[e.row] = fitted;
            return true;
        }
        case OpeningAction::Delete: {
            if (e.row >= stored.size()) return false;
            push_undo(app.doc, app.results, app.ws);
            auto& list = app.doc.project.areas[area].openings;
            list.erase(list.begin() + std::ptrdiff_t(e.row));
            return true;
        }
        case OpeningAction::AddDoor:
        case OpeningAction::AddWindow: {
            // The proposed opening is fitted like a typed one. In a very small wall even the least
            // size does not fit, and the user is told so, since this is a single click.
            const Opening added = fit_opening(
                e.action == OpeningAction::AddDoor ? door_opening(*size) : window_opening(*size), *size);
            if (!opening_inside(added, *size)) return refuse();
            push_undo(app.doc, app.results, app.ws);
            app.doc.project.areas[area].openings.push_back(added);
            return true;
        }
    }
    return false;
}

// -- frame properties

std::string section_text(const Project& p, std::size_t section) {
    return section < p.sections.size() ? p.sections[section].name : std::string();
}

// Packs the two end releases into one list position: none 0, start 1, end 2, both 3. release_pair
// undoes it bit by bit, so the entries of the list must stay in that order.
std::size_t release_entry(bool release_i, bool release_j) {
    return std::size_t(release_i) + 2 * std::size_t(release_j);
}

std::pair<bool, bool> release_pair(std::size_t entry) { return {(entry & 1) != 0, (entry & 2) != 0}; }

std::size_t cardinal_entry(std::uint8_t stored) {
    // Stored points count from 1 and list entries from 0. A value out of range is held to the
    // nearest end: 0 gives the first entry, as 1 does.
    return std::clamp<std::size_t>(stored, 1, k_cardinal_entries.size()) - 1;
}

std::string frame_length_text(const Project& p, std::size_t frame) {
    double length = 0.0;
    // A frame with a missing end joint shows a length of zero instead of reading past the joint
    // list.
    if (frame < p.frames.size() && joint_ok(p, p.frames[frame].i) && joint_ok(p, p.frames[frame].j))
        length = distance(p.joints[p.frames[frame].i].pos, p.joints[p.frames[frame].j].pos);
    return fixed(length, 3) + " m";
}

std::string frame_ends_text(const PFrame& f) {
    // Joints are stored from 0 and shown from 1: i = 0 and j = 4 read "1 → 5".
    return std::to_string(f.i + 1) + " → " + std::to_string(f.j + 1);
}

// Writes one field of the copy to the given frames, skipping indices past the list, so the other
// fields of each frame keep their own values. The undo handling comes first and depends on how the
// field is edited.
void write_frame_field(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames, FrameField field, const PFrame& copy) {
    switch (field) {
        // Beta takes no checkpoint here, it only marks the change and drops the results. Rigid
        // zones share one checkpoint per drag, and the remaining fields take one per write.
        case FrameField::Beta: touch_project(doc); drop_results(doc, results, ws); break;
        case FrameField::RigidZones: drag_checkpoint(doc, results, ws); break;
        default: push_undo(doc, results, ws); break;
    }
    if (field == FrameField::AutoZones) {
        // Automatic zones are computed by the project from the whole set of frames and a factor,
        // so the copy is not used. Invalid indices are left out before the call.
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
            case FrameField::Section: f.section = copy.section; break;
            case FrameField::Truss: f.truss = copy.truss; break;
            case FrameField::Beta: f.beta = copy.beta; break;
            case FrameField::Release:
                f.release_i = copy.release_i;
                f.release_j = copy.release_j;
                break;
            // Both ends are written together, with negative lengths stored as 0.
            case FrameField::RigidZones:
                f.rigid_i = non_negative(copy.rigid_i);
                f.rigid_j = non_negative(copy.rigid_j);
                break;
            case FrameField::Cardinal: f.cardinal = copy.cardinal; break;
            case FrameField::AutoZones: break;
        }
    }
}

// -- joint coordinates and supports

std::array<bool, 6> preset_restraint(SupportPreset preset) {
    // Rows are in the order of SupportPreset, columns are the six directions: all held, the first
    // three held, the third alone, none. A preset past the table is held to the last row, which is
    // free. The patterns match k_support_words.
    static constexpr std::array<std::array<bool, 6>, 4> k_presets{{
        {true, true, true, true, true, true},
        {true, true, true, false, false, false},
        {false, false, true, false, false, false},
        {false, false, false, false, false, false},
    }};
    return k_presets[std::min<std::size_t>(std::size_t(preset), k_presets.size() - 1)];
}

// Returns false when the position is the same, so a field that is redrawn without an edit keeps
// the results. No checkpoint is taken here.
bool move_joint(Document& doc, Results& results, Workspace& ws, std::size_t joint, const Vec3& pos) {
    if (!joint_ok(doc.project, joint)) return false;
    Vec3& at = doc.project.joints[joint].pos;
    if (at.x == pos.x && at.y == pos.y && at.z == pos.z) return false;
    touch_project(doc);
    at = pos;
    drop_results(doc, results, ws);
    return true;
}

// Unlike write_restraints this does not compare first: each call takes a checkpoint, even if the
// joints have the preset already.
void apply_support_preset(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints, SupportPreset preset) {
    push_undo(doc, results, ws);
    for (const std::size_t k : joints)
        if (joint_ok(doc.project, k)) doc.project.joints[k].restraint = preset_restraint(preset);
}

// The first joint stands for the selection: if it has these flags already, nothing is written,
// even when the others differ. Otherwise all valid joints get the same six flags.
bool write_restraints(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints, const std::array<bool, 6>& flags) {
    if (joints.empty() || !joint_ok(doc.project, joints.front())) return false;
    if (doc.project.joints[joints.front()].restraint == flags) return false;
    push_undo(doc, results, ws);
    for (const std::size_t k : joints)
        if (joint_ok(doc.project, k)) doc.project.joints[k].restraint = flags;
    return true;
}

// No choice and a choice past the list both read as automatic.
std::string foundation_text(const Project& p, const std::optional<std::size_t>& foundation) {
    if (foundation && *foundation < p.foundations.size()) return p.foundations[*foundation].name;
    return tr("otomatis", "automatic");
}

// Compares with the first joint as write_restraints does. A change drops the design but not the
// analysis results, and it takes no checkpoint here.
bool write_foundation(Document& doc, Results& results, std::span<const std::size_t> joints, const std::optional<std::size_t>& choice) {
    if (joints.empty() || !joint_ok(doc.project, joints.front())) return false;
    if (doc.project.joints[joints.front()].foundation == choice) return false;
    touch_project(doc);
    for (const std::size_t k : joints)
        if (joint_ok(doc.project, k)) doc.project.joints[k].foundation = choice;
    drop_design(results);
    return true;
}

}  // namespace tavik

// ---------------------------------------------------------------- Tables and settings sections

namespace tavik {

namespace {

// Multiplying a stored length in m by this gives the number in the display unit.
double length_factor() { return format_quantity(QuantityKind::Length).first; }

bool any_within(const std::vector<double>& sorted, double at, double tol) {
    // Needs ascending values. The binary search goes straight to the first value not below at -
    // tol, so no scan of all joints is needed for each level row.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), at - tol);
    return it != sorted.end() && std::fabs(*it - at) < tol;
}

// The member pointer names the set that receives the one index; the other two sets end up empty.
void select_only(Workspace& ws, std::set<std::size_t> Selection::*set, std::size_t k) {
    ws.selection = Selection{};
    (ws.selection.*set).insert(k);
}

// Shown from 1, so index 0 gives "1"; an index past the list gives "?" instead of a number that
// names nothing.
std::string number_or_unknown(std::size_t index, std::size_t n) {
    return index < n ? std::to_string(index + 1) : std::string("?");
}

struct SupportWord {
    std::array<bool, 6> restraint;
    const char* word;
};
// support_word compares all six flags with these rows, so a joint held in any other pattern reads
// "Custom".
constexpr SupportWord k_support_words[] = {
    {{true, true, true, true, true, true}, "Jepit"},
    {{true, true, true, false, false, false}, "Sendi"},
    {{false, false, true, false, false, false}, "Rol"},
    {{false, false, false, false, false, false}, "—"},
};

constexpr InfoRow k_info_rows[] = {
    {"Nama proyek", "Project name", &ProjectInfo::name},
    {"Lokasi", "Location", &ProjectInfo::location},
    {"Pemberi tugas", "Owner", &ProjectInfo::owner},
    {"Perencana", "Engineer", &ProjectInfo::engineer},
    {"No. registrasi", "Registration no.", &ProjectInfo::reg_no},
    {"Perusahaan", "Company", &ProjectInfo::company},
    {"Pemeriksa", "Checker", &ProjectInfo::checker},
    {"Kota", "City", &ProjectInfo::city},
    {"Tanggal", "Date", &ProjectInfo::date},
};
static_assert(std::size(k_info_rows) == 9);

// The second column is the stored value and does not follow the order of the list: A2 is stored as
// 2 and A3 as 1. Look papers up by value, as paper_face does, and not by row.
constexpr PaperOption k_paper_options[] = {
    {"A1 (841 × 594)", 0, "A1"},
    {"A2 (594 × 420)", 2, "A2"},
    {"A3 (420 × 297)", 1, "A3"},
};

// Each row carries access to one flag of the workspace, so the drawing side can go through the
// list without knowing the flags by name.
constexpr DisplayFlag k_display_flags[] = {
    {"Label joint", "Joint labels", ws_field<&Workspace::display, &DisplayFlags::joint_numbers>},
    {"Label elemen", "Element labels", ws_field<&Workspace::display, &DisplayFlags::element_numbers>},
    {"Label penampang", "Section labels", ws_field<&Workspace::display, &DisplayFlags::section_labels>},
    {"Extrude", "Extrude", ws_field<&Workspace::display, &DisplayFlags::solid_view>},
    {"Sumbu lokal", "Local axes", ws_field<&Workspace::display, &DisplayFlags::local_axes>},
    {"Grid", "Grid", ws_field<&Workspace::display, &DisplayFlags::show_grid>},
    {"Tampilkan beban", "Show loads", ws_field<&Workspace::load_display, &LoadDisplay::show_loads>},
    {"Nilai beban di layar", "Load values on screen", ws_field<&Workspace::load_display, &LoadDisplay::values>},
    {"Semua kasus beban sekaligus", "All load cases at once", ws_field<&Workspace::load_display, &LoadDisplay::all_cases>},
    {"Distribusi beban pelat ke balok (segitiga/trapesium)", "Slab load distribution to beams",
     ws_field<&Workspace::load_display, &LoadDisplay::slab_distribution>},
    {"Tandai objek tanpa beban", "Highlight unloaded objects", ws_field<&Workspace::load_display, &LoadDisplay::unloaded_highlight>},
};
static_assert(std::size(k_display_flags) == 11);

}  // namespace

// The first pane that shows a plan counts; later ones are ignored. None means that no level can be
// marked as shown.
std::optional<std::size_t> plan_pane(const Workspace& ws) {
    for (std::size_t k = 0; k < ws.views.size(); ++k)
        if (ws.views[k].kind == ViewKind::PlanXY) return k;
    return std::nullopt;
}

// Prepares the three lists the level rows need: the sorted joint elevations, the distinct ones
// among them, and these merged with the levels defined by hand.
LevelLists level_lists(const Project& p) {
    LevelLists l;
    l.joint_z.reserve(p.joints.size());
    for (const PJoint& j : p.joints) l.joint_z.push_back(j.pos.z);
    std::sort(l.joint_z.begin(), l.joint_z.end());
    // Already sorted: unique_levels keeps the same values as over the joints themselves.
    for (const double z : l.joint_z)
        if (l.joint_levels.empty() || !(std::fabs(z - l.joint_levels.back()) < k_joint_tol)) l.joint_levels.push_back(z);
    // Joint levels go in first and the defined levels after them; unique_levels then brings both
    // into one list. A defined level without joints gets its row this way.
    std::vector<double> all = l.joint_levels;
    all.insert(all.end(), p.level_defs.begin(), p.level_defs.end());
    l.levels = unique_levels(std::move(all));
    return l;
}

// The lists must come from level_lists for the same project. Rows run from the top level down, but
// position keeps the index counted from the bottom, which open_level_plan expects.
std::vector<LevelRow> level_row_models(const Document& doc, const Workspace& ws, const LevelLists& lists) {
    const Project& p = doc.project;
    const std::vector<double>& levels = lists.levels;
    const std::vector<std::string> names = level_names(p, levels, lists.joint_levels, levels);
    const std::optional<std::size_t> pane = plan_pane(ws);
    const double factor = length_factor();
    std::vector<LevelRow> rows;
    rows.reserve(levels.size());
    // The decrement sits in the condition because k is unsigned: the loop ends after row 0 and
    // never counts below zero, also with no levels.
    for (std::size_t k = levels.size(); k-- > 0;) {
        LevelRow r;
        r.elevation = levels[k];
        r.position = k;
        r.text = names[k] + " (" + format_number(levels[k] * factor) + ")";
        r.shown = pane && ws.views[*pane].plane == k;
        r.has_joints = any_within(lists.joint_z, levels[k], k_on_level);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Reuses the pane that shows a plan already, so views the user arranged stay as they are. The
// position must be one from the level rows.
void open_level_plan(Workspace& ws, std::size_t position) {
    std::size_t used = 0;
    if (const auto pane = plan_pane(ws)) {
        used = *pane;
    } else {
        // Without a plan pane the active one is turned into a plan, with its index held inside the
        // list, and is asked to fit the drawing. A reused plan keeps its zoom.
        used = std::min<std::size_t>(ws.active_pane, ws.views.size() - 1);
        View& v = ws.views[used];
        v.kind = ViewKind::PlanXY;
        v.ortho = true;
        v.fit_pending = true;
    }
    ws.views[used].plane = position;
    ws.views[used].show_all_planes = false;
    ws.active_pane = static_cast<std::uint32_t>(used);
}

// The elevation may come from a list that also holds defined levels, so its position cannot be
// used for the criteria. It is looked up again among the joint levels; a level without joints is
// not found and the selection stays.
void select_level_contents(Document& doc, Workspace& ws, double elevation) {
    const std::vector<double> levels = criteria_levels(doc.project);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (!(std::fabs(levels[k] - elevation) < k_on_level)) continue;
        SelectCriteria c;
        c.level = k;
        c.frames = c.areas = c.joints = true;
        c.add_to_selection = false;
        select_by_criteria(doc, ws, c);
        return;
    }
}

void remove_construction_level(Project& p, double elevation) {
    // Removes levels defined by hand near this elevation. A level that comes from joints is in
    // another list and remains.
    std::erase_if(p.level_defs, [&](double v) { return std::fabs(v - elevation) <= k_on_level; });
}

// Compares with the project's level elevations and refuses a value that lies on one of them, so no
// second row appears for the same height.
bool add_construction_level(Project& p, double value) {
    for (const double level : level_elevations(p))
        if (std::fabs(level - value) < k_on_level) return false;
    p.level_defs.push_back(value);
    return true;
}

double level_above_top(const Project& p) {
    const std::vector<double> levels = level_elevations(p);
    const std::size_t n = levels.size();
    // The last storey height is repeated: levels 0, 4 and 7.5 give 11. A single level gets 4 m on
    // top, so 3 gives 7, and with none the first level is at 4. The rounding to whole millimetres
    // removes the remainders of the subtraction.
    const double value = n >= 2   ? levels[n - 1] + (levels[n - 1] - levels[n - 2])
                         : n == 1 ? levels[0] + 4.0
                                  : 4.0;
    return std::round(value * 1000.0) / 1000.0;  // std::round takes halves away from zero
}

void add_level_above_top(Project& p) { p.level_defs.push_back(level_above_top(p)); }

std::string join_lengths(std::span<const double> values) {
    const double factor = length_factor();
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) out += " · ";
        out += format_number(values[k] * factor);
    }
    return out;
}

// Axis 0 goes to the first list and any other number to the second. The value is appended, so the
// list is not kept in order here.
void add_grid_line(Project& p, int axis, double value) { p.grid_defs[axis == 0 ? 0 : 1].push_back(value); }

const char* support_word(const PJoint& j) {
    for (const SupportWord& w : k_support_words)
        if (w.restraint == j.restraint) return w.word;
    return "Custom";
}

void select_only_joint(Workspace& ws, std::size_t joint) { select_only(ws, &Selection::joints, joint); }
void select_only_frame(Workspace& ws, std::size_t frame) { select_only(ws, &Selection::frames, frame); }
void select_only_area(Workspace& ws, std::size_t area) { select_only(ws, &Selection::areas, area); }

// Writes one coordinate from the table: axis 0 is x, 1 is y and 2 is z. The checkpoint is taken
// first so that it holds the old position, and model_changed makes handle_panel_requests drop the
// results later.
void apply_joint_edit(Document& doc, PanelRequests& r, std::size_t joint, int axis, double value) {
    take_requested_checkpoint(doc, r);
    if (joint >= doc.project.joints.size() || axis < 0 || axis > 2) return;
    Vec3& pos = doc.project.joints[joint].pos;
    (axis == 0 ? pos.x : axis == 1 ? pos.y : pos.z) = value;
    r.model_changed = true;
}

void add_table_joint(Document& doc, PanelRequests& r) {
    // A button has no edit that began earlier, so it asks for its checkpoint itself and takes it
    // at once.
    r.checkpoint_wanted = true;
    take_requested_checkpoint(doc, r);
    doc.project.joints.push_back(PJoint{});
    r.model_changed = true;
}

void remove_free_joints(Document& doc, Workspace& ws, PanelRequests& r) {
    r.checkpoint_wanted = true;
    take_requested_checkpoint(doc, r);
    purge_free_joints(doc.project);
    // Removing joints renumbers the ones behind them, so the indices held in the selection might
    // name other joints.
    ws.selection = Selection{};
    r.model_changed = true;
}

// k must be a valid frame index. Its joints and section may be missing and show as "?".
ElementRow element_row(const Project& p, std::size_t k) {
    const PFrame& f = p.frames[k];
    ElementRow row;
    row.i = number_or_unknown(f.i, p.joints.size());
    row.j = number_or_unknown(f.j, p.joints.size());
    row.section = f.section < p.sections.size() ? p.sections[f.section].name : std::string("?");
    // The truss flag goes before the role: a vertical truss member reads "Truss" and not "Column".
    if (f.truss) {
        row.kind = "Truss";
    } else {
        switch (frame_role(p, k)) {
            case Role::Column: row.kind = tr("Kolom", "Column"); break;
            case Role::Bracing: row.kind = tr("Bresing", "Brace"); break;
            default: row.kind = tr("Balok", "Beam"); break;
        }
    }
    return row;
}

std::string element_hover(std::size_t k) {
    return std::string(tr("Nomor urut", "Index")) + " #" + std::to_string(k + 1);
}

// i must be a valid area index. A slab index past the list shows the last slab type, and a project
// without slab types shows a dash.
std::string area_line(const Project& p, std::size_t i) {
    const PArea& a = p.areas[i];
    const std::size_t n_slabs = p.slab_types.size();
    const std::string slab = n_slabs == 0 ? std::string("—") : p.slab_types[std::min(a.slab, n_slabs - 1)].name;
    const auto kinds = enum_names<AreaKind>();
    const std::size_t kind = static_cast<std::size_t>(a.kind);
    const std::string kind_word = kind < kinds.size() ? std::string(kinds[kind]) : std::string("?");
    // The area is computed from the corner joints, so all of them must exist first; otherwise the
    // size reads "?".
    const bool corners_ok =
        std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return j < p.joints.size(); });
    const std::string size = corners_ok ? fixed(area_of(p, i), 2) : std::string("?");
    return "A" + std::to_string(i + 1) + " · " + slab + " · " + kind_word + " · " + size + " m²";
}

std::span<const InfoRow> project_info_rows() { return k_info_rows; }
std::span<const PaperOption> paper_options() { return k_paper_options; }

const char* paper_face(std::uint8_t paper) {
    for (const PaperOption& o : k_paper_options)
        if (o.value == paper) return o.face;
    // An unknown stored value falls back to the first row, A1.
    return k_paper_options[0].face;
}

std::span<const DisplayFlag> display_flags() { return k_display_flags; }

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection, loading steps and combinations

namespace {

// The objects ascending and without repeats, for the binary searches.
std::vector<std::size_t> sorted_objects(std::span<const std::size_t> objects) {
    std::vector<std::size_t> v(objects.begin(), objects.end());
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Applies one button to the active case's list of one kind, in one checkpoint: `of` gives an
// entry's object, `make` the entry appended for an object. False without a case.
template <class Entry, class Of, class Make>
bool apply_button(Document& doc, Results& results, Workspace& ws, std::vector<Entry> PCase::*list_of, std::span<const std::size_t> selected, LoadButton b,
                  Of of, Make make) {
    // The case is found before the checkpoint, so without a case the history is left alone.
    const auto k = active_case_index(doc, ws);
    if (!k) return false;
    push_undo(doc, results, ws);
    const std::vector<std::size_t> objects = sorted_objects(selected);
    std::vector<Entry>& list = doc.project.cases[*k].*list_of;
    // Add leaves existing loads in place, Delete only removes, and the remaining button does both
    // and so replaces. With loads on joints 2, 2 and 5 and joints 2 and 7 selected, Add gives 2,
    // 2, 5, 2, 7, Delete gives 5, and replacing gives 5, 2, 7.
    if (b != LoadButton::Add)
        std::erase_if(list, [&](const Entry& e) { return std::binary_search(objects.begin(), objects.end(), of(e)); });
    if (b != LoadButton::Delete)
        for (const std::size_t o : objects) list.push_back(make(o));
    return true;
}

std::string heading(const App& app, std::string label) { return label + " — " + active_case_name(app.doc, app.ws); }

constexpr CaseKindEntry k_case_kinds[] = {
    {"DEAD", CaseKind::Dead},   {"SDL", CaseKind::SuperDead}, {"LIVE", CaseKind::Live},
    {"LR", CaseKind::RoofLive}, {"RAIN", CaseKind::Rain},     {"FLUID", CaseKind::Fluid},
    {"WIND", CaseKind::Wind},   {"QUAKE", CaseKind::Quake},   {"OTHER", CaseKind::Other},
};
static_assert(std::size(k_case_kinds) == 9);

// The order is that of loading_step_marks, which returns one mark for each of these rows.
constexpr LoadingStepText k_step_texts[] = {
    {"1. Berat sendiri", "1. Self weight", "otomatis (kasus DEAD, faktor 1)", "automatic (DEAD case)"},
    {"2. Beban mati tambahan pelat", "2. Superimposed dead", "keramik, spesi, plafon, MEP …", "finishes, ceiling, MEP …"},
    {"3. Beban dinding di balok", "3. Wall loads on beams", "bata / bata ringan × tinggi", "masonry × height"},
    {"4. Beban hidup pelat", "4. Live load", "sesuai fungsi ruang (SNI 1727)", "by occupancy (SNI 1727)"},
    {"5. Gempa / angin", "5. Seismic / wind", "tombol Gempa / Angin", "Seismic / Wind buttons"},
    {"6. Kombinasi", "6. Combinations", "SNI otomatis + manual", "SNI auto + manual"},
};
static_assert(std::size(k_step_texts) == 6);

// A null hint means the tool has no hover text, so it has to be tested before use.
constexpr LoadingTool k_loading_tools[] = {
    {"Beban mati tambahan…", "Superimposed dead…", "Kalkulator per item; diterapkan ke pelat terpilih / semua pelat",
     "Per-item calculator", WindowId::Sdl},
    {"Beban dinding…", "Wall loads…", "Beban garis di balok terpilih", "Line load on selected beams",
     WindowId::WallLoads},
    {"Beban hidup (fungsi ruang)…", "Live load (occupancy)…", nullptr, nullptr, WindowId::LivePresets},
    {"Ringkasan beban", "Load summary", nullptr, nullptr, WindowId::LoadTotals},
};

const char* combo_kind_suffix(ComboType kind) {
    switch (kind) {
        case ComboType::Linear: return "";
        case ComboType::Envelope: return " [env]";
        case ComboType::AbsSum: return " [abs]";
        case ComboType::Srss: return " [srss]";
    }
    return "";
}

}  // namespace

std::optional<std::size_t> active_case_index(const Document& doc, const Workspace& ws) {
    if (doc.project.cases.empty()) return std::nullopt;
    // The stored index can be too large after cases were deleted and is held to the last case.
    // None is returned only when the project has no case.
    return std::min(ws.load_display.active_case, doc.project.cases.size() - 1);
}

std::string joint_load_heading(const App& app) { return heading(app, tr("Beban joint", "Joint load")); }
std::string member_load_heading(const App& app) { return heading(app, tr("Beban elemen", "Member load")); }
std::string area_load_heading(const App& app) {
    return heading(app, std::string(tr("Beban area, gravitasi", "Area load, gravity")) + " (" +
                            format_quantity(QuantityKind::Pressure).second + ")");
}

bool apply_joint_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints, LoadButton b,
                             const std::array<double, 6>& values) {
    return apply_button(doc, results, ws, &PCase::joint_loads, joints, b, [](const JointLoad& l) { return l.joint; },
                        [&](std::size_t j) { return JointLoad{j, values}; });
}

bool apply_member_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames, LoadButton b,
                              const MemberLoadTemplate& t) {
    const Project& p = doc.project;
    return apply_button(doc, results, ws, &PCase::frame_loads, frames, b, [](const FrameLoadEntry& l) { return l.frame; },
                        [&](std::size_t f) {
                            // The load is built for each frame on its own, because
                            // panel_frame_load is given the project and the frame besides the
                            // typed values.
                            return FrameLoadEntry{f, panel_frame_load(t.point, t.dir, t.value, t.rel_pos, p, f)};
                        });
}

bool apply_area_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas, LoadButton b, double value) {
    return apply_button(doc, results, ws, &PCase::area_loads, areas, b, [](const AreaLoad& l) { return l.area; },
                        [&](std::size_t a) { return AreaLoad{a, value}; });
}

const char* load_dir_label(LoadDir dir) {
    for (const LoadDirEntry& e : k_load_dir_entries)
        if (e.dir == dir) return e.label;
    return "?";
}

std::span<const CaseKindEntry> case_kind_choice() { return k_case_kinds; }

const char* case_kind_label(CaseKind kind) {
    for (const CaseKindEntry& e : k_case_kinds)
        if (e.kind == kind) return e.label;
    return "?";
}

std::size_t add_load_case(Document& doc, Results& results, Workspace& ws) {
    push_undo(doc, results, ws);
    std::vector<PCase>& cases = doc.project.cases;
    // A name already taken would make the terms naming it resolve to the first of the two.
    std::string name;
    // Starts at the number the new case would have and counts on while the name is taken. With two
    // cases named LIVE and CASE3, CASE3 is skipped and the new one is CASE4. The list is finite,
    // so a free name is found.
    for (std::size_t n = cases.size() + 1;; ++n) {
        name = "CASE" + count_text(n);
        if (std::none_of(cases.begin(), cases.end(), [&](const PCase& c) { return c.name == name; })) break;
    }
    PCase c;
    c.name = std::move(name);
    c.kind = CaseKind::Other;
    c.self_weight = 0.0;
    cases.push_back(std::move(c));
    return cases.size() - 1;
}

// Called while the name is being typed. The first change takes the checkpoint and remembers the
// old name; later ones only mark the project as changed, so the whole rename is one undo step.
// Terms that use the name are updated in finish_case_rename.
void edit_case_name(Document& doc, Results& results, Workspace& ws, Session& session, std::size_t k, const std::string& name) {
    if (k >= doc.project.cases.size()) return;
    // Typing in another case closes the open rename first. The reference to the stored name is
    // taken after this, because closing may put back an earlier project.
    if (ws.case_rename && ws.case_rename->index != k) finish_case_rename(doc, results, ws, session);
    std::string& stored = doc.project.cases[k].name;
    if (stored == name) return;
    if (!ws.case_rename) {
        push_undo(doc, results, ws);
        // The old name must be copied here, before it is overwritten below.
        ws.case_rename = CaseRename{k, stored};
    } else {
        touch_project(doc);
    }
    stored = name;
}

// Closes a rename: a name already used by another case is turned back with a notice, otherwise the
// references to the old name follow the new one. Without an open rename it does nothing, so it can
// be called for every frame drawn.
void finish_case_rename(Document& doc, Results& results, Workspace& ws, Session& session) {
    if (!ws.case_rename) return;
    // The record is moved out and cleared first, so that the rename is closed on each of the
    // returns below.
    const CaseRename r = std::move(*ws.case_rename);
    ws.case_rename.reset();
    Project& p = doc.project;
    if (r.index >= p.cases.size()) return;
    const std::string& now = p.cases[r.index].name;
    if (now == r.old_name) return;
    // Terms name cases: a second case of one name would take the terms of the first.
    for (std::size_t j = 0; j < p.cases.size(); ++j)
        if (j != r.index && p.cases[j].name == now) {
            // The notice is built before the name is put back, because now refers to the stored
            // name that is about to change.
            notify(session, std::string(tr("Nama kasus beban \"", "Load case name \"")) + now +
                            tr("\" sudah dipakai; nama tetap \"", "\" is already used; the name stays \"") + r.old_name +
                            "\".");
            if (doc.history.undo_stack.empty()) {
                p.cases[r.index].name = r.old_name;
            } else {
                doc.project = std::move(doc.history.undo_stack.back());  // the checkpoint the edit began with
                doc.history.undo_stack.pop_back();
                ++doc.history_stamp;
            }
            touch_project(doc);
            return;
        }
    // Another case of the old name keeps the terms that name it.
    for (std::size_t j = 0; j < p.cases.size(); ++j)
        if (j != r.index && p.cases[j].name == r.old_name) return;
    // Combination terms and modal mass cases find their case by name. Renaming LIVE to L1 changes
    // the terms that say LIVE; without this they would name a case that no longer exists.
    for (PCombo& c : p.combos)
        for (ComboTermFactor& t : c.terms)
            if (auto* term = std::get_if<combo_term::Case>(&t.term); term && term->name == r.old_name) term->name = now;
    for (MassCase& m : p.modal.mass_cases)
        if (m.name == r.old_name) m.name = now;
    touch_project(doc);
    drop_results(doc, results, ws);
}

bool write_case_kind(PCase& c, CaseKind kind) {
    if (c.kind == kind) return false;
    c.kind = kind;
    return true;
}

// Values that are not finite are refused, others are held between 0 and the maximum. The
// comparison comes after that, so typing -1 over a stored 0 counts as no change.
bool write_case_self_weight(PCase& c, double factor) {
    if (!std::isfinite(factor)) return false;
    factor = std::clamp(factor, 0.0, k_self_weight_max);
    if (c.self_weight == factor) return false;
    c.self_weight = factor;
    return true;
}

// The number shown counts from 1. With five objects, 2.6 rounds to 3 and stores index 2, and 9 is
// held to 5 and stores 4. The finite test comes first because NaN cannot be clamped or converted
// to an index.
bool write_load_object(std::size_t& index, double shown, std::size_t count) {
    if (!std::isfinite(shown)) return false;
    const double n = double(std::max<std::size_t>(count, 1));
    const std::size_t k = std::size_t(std::clamp(std::round(shown), 1.0, n)) - 1;
    if (k == index) return false;
    index = k;
    return true;
}

// The new row starts on the first joint with zero values, to be edited in the table. Without
// joints that index would name nothing, so the row is refused.
bool add_joint_load_row(PCase& c, std::size_t n_joints) {
    if (n_joints == 0) return false;
    c.joint_loads.push_back(JointLoad{0, {}});
    return true;
}

bool write_member_load_value(FrameLoad& load, double value) {
    if (!std::isfinite(value)) return false;
    if (auto* pt = std::get_if<PointLoad>(&load)) {
        if (pt->p == value) return false;
        pt->p = value;
        return true;
    }
    auto& d = std::get<DistributedLoad>(load);
    if (d.wa == value) return false;
    // A uniform load stays uniform: wa = wb = 5 changed to 8 gives 8 at both ends, while 5 and 3
    // become 8 and 3. The test must run before wa is written, since it compares the old values.
    if (std::fabs(d.wa - d.wb) < 1e-12) d.wb = value;
    d.wa = value;
    return true;
}

bool write_member_load_dir(FrameLoad& load, LoadDir dir) {
    // The stated return type matters: without it the lambda would return a copy, and the write
    // below would not reach the load.
    LoadDir& stored = std::visit([](auto& l) -> LoadDir& { return l.dir; }, load);
    if (stored == dir) return false;
    stored = dir;
    return true;
}

std::string member_load_position_text(const DistributedLoad& d) {
    return format_number(d.a * format_quantity(QuantityKind::Length).first);
}

std::string area_load_label(const AreaLoad& a) { return "A" + count_text(a.area + 1); }

// Marks which loading steps have been done, judged by the data and by the exact case names SDL,
// LIVE and LR. A member load in SDL marks steps 2 and 3, an area load there marks step 2 alone.
std::array<bool, 6> loading_step_marks(const Project& p) {
    const auto& cs = p.cases;
    const auto named_with = [&](const char* name, auto&& has) {
        return std::any_of(cs.begin(), cs.end(), [&](const PCase& c) { return c.name == name && has(c); });
    };
    const auto frame_or_area = [](const PCase& c) { return !c.frame_loads.empty() || !c.area_loads.empty(); };
    const auto frame_only = [](const PCase& c) { return !c.frame_loads.empty(); };
    return {
        std::any_of(cs.begin(), cs.end(), [](const PCase& c) { return c.self_weight > 0.0; }),
        named_with("SDL", frame_or_area),
        named_with("SDL", frame_only),
        named_with("LIVE", frame_or_area) || named_with("LR", frame_or_area),
        p.seismic.enabled || p.wind.enabled,
        !p.combos.empty(),
    };
}

std::span<const LoadingStepText> loading_step_texts() { return k_step_texts; }
std::span<const LoadingTool> loading_tools() { return k_loading_tools; }

// Sorts the combinations into titled groups, the seismic basis first. Groups without rows are left
// out, and inside a group the project's order is kept.
std::vector<ComboGroup> combination_groups(const Project& p) {
    std::vector<ComboGroup> out;
    ComboGroup seismic{"seismic_basis", tr("Dasar gempa (selubung)", "Seismic basis (envelopes)"), false, true, {}};
    for (const PCombo& c : p.combos)
        if (c.origin == CaseOrigin::SeismicPart) seismic.rows.push_back(c.name);
    if (!seismic.rows.empty()) out.push_back(std::move(seismic));
    struct Purpose {
        ComboPurpose purpose;
        const char* id;
        const char* en;
    };
    constexpr Purpose purposes[] = {{ComboPurpose::Strength, "Kuat (LRFD)", "Strength (LRFD)"},
                                    {ComboPurpose::Service, "Layan (ASD)", "Service (ASD)"},
                                    {ComboPurpose::Overstrength, "Kuat lebih Ω0", "Overstrength Ω0"}};
    for (const Purpose& u : purposes) {
        ComboGroup g;
        g.label = g.key = tr(u.id, u.en);
        g.open_at_first = u.purpose == ComboPurpose::Strength;
        // Seismic parts are excluded here because they are listed in their own group above and
        // would otherwise appear twice.
        for (const PCombo& c : p.combos)
            if (c.purpose == u.purpose && c.origin != CaseOrigin::SeismicPart) g.rows.push_back(c.name + combo_kind_suffix(c.kind));
        if (!g.rows.empty()) out.push_back(std::move(g));
    }
    return out;
}

std::string combo_group_header(const ComboGroup& g) { return g.label + " (" + count_text(g.rows.size()) + ")"; }

// One line for each group, such as "seismic_basis=1", in the order of the keys.
// read_group_open_line reads one such line back without its line end.
std::string write_group_open_lines(const std::map<std::string, bool>& open) {
    std::string out;
    for (const auto& [key, is_open] : open) out += key + "=" + (is_open ? "1" : "0") + "\n";
    return out;
}

void read_group_open_line(std::string_view line, std::map<std::string, bool>& open) {
    // The last equals sign divides the line, so a key may contain one itself: "a=b=1" gives the
    // key "a=b" and the value 1. A line without a key, or with a value other than 0 or 1, is
    // ignored and the map stays as it is.
    const std::size_t eq = line.rfind('=');
    if (eq == std::string_view::npos || eq == 0) return;
    const std::string_view value = line.substr(eq + 1);
    if (value != "0" && value != "1") return;
    open[std::string(line.substr(0, eq))] = value == "1";
}


// ---------------------------------------------------------------- Review and report sections

}  // namespace tavik
