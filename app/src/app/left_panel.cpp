// Selection by criteria, hide/show/group commands, member-kind and explorer counts, group-row
// actions, the left panel's description and its request handling.
#include "app/left_panel.hpp"
#include "app/item_refs.hpp"
#include "app/loads_panel.hpp"

#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Frames and areas are matched through first_level_near with a strict comparison, while joints in
// match_criteria also accept a distance of exactly this tolerance.
constexpr double k_level_tol = 0.001;  // m, an object's top on a level

std::string count_text(std::size_t n) { return std::to_string(n); }

// Frames and areas refer to joints by position in p.joints, so an index is checked here before it
// is used to read an elevation.
bool joint_ok(const Project& p, std::size_t j) { return j < p.joints.size(); }

// The first level within 1 mm of z, lowest first.
std::optional<std::size_t> first_level_near(std::span<const double> levels, double z) {
    // The result is a position in `levels`, the same numbering SelectCriteria::level uses. With
    // levels 0, 4 and 8 m, z = 4.0004 gives 1 and z = 4.002 gives none. The lowest match comes
    // first only because the list is ascending.
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (std::fabs(levels[k] - z) < k_level_tol) return k;
    return std::nullopt;
}

// The higher end of a frame; none when an end joint lies past the list.
std::optional<double> frame_top(const Project& p, const PFrame& f) {
    // Both ends must exist. With one of them missing the frame has no top, and so it fails any
    // level criterion.
    if (!joint_ok(p, f.i) || !joint_ok(p, f.j)) return std::nullopt;
    return std::max(p.joints[f.i].pos.z, p.joints[f.j].pos.z);
}

// The highest corner of an area over its valid corners; none without one.
std::optional<double> area_top(const Project& p, const PArea& a) {
    // Starting from none rather than from 0 keeps the result right for areas whose corners all lie
    // below zero elevation.
    std::optional<double> top;
    for (const std::size_t j : a.joints)
        if (joint_ok(p, j)) top = top ? std::max(*top, p.joints[j].pos.z) : p.joints[j].pos.z;
    return top;
}

// A null group means that no group criterion applies, so every index passes.
bool in_group(const Group* g, const IndexSet Group::*set, std::size_t i) { return !g || (g->*set).count(i) > 0; }

// One restrained direction or one nonzero spring is enough. The supports count and the supports
// click both rely on this test, so they agree on which joints are meant.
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
// The row order is a shared numbering: member_kind_counts fills its array in this order and
// member_kind_rows casts the same index to MemberKind. Moving a row here alone would put a count
// under the wrong name.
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
    // The list comes from the elevations of all joints, whether or not a member uses them. A level
    // index in SelectCriteria has a meaning only against this list, so it can point elsewhere once
    // joints are added, moved or removed.
    std::vector<double> z;
    z.reserve(p.joints.size());
    for (const PJoint& j : p.joints) z.push_back(j.pos.z);
    return unique_levels(std::move(z));
}

// Builds the level list from the project for this one call. A caller that already holds
// criteria_levels(p) can use the other overload and spare the rebuild.
CriteriaMatches match_criteria(const Project& p, const SelectCriteria& c) {
    const std::vector<double> levels = criteria_levels(p);
    return match_criteria(p, c, levels);
}

// Walks frames, areas and joints in turn and skips an object at the first set criterion it fails,
// so the criteria combine as AND. The indices in each result list come out ascending. `levels`
// must be the list that c.level was chosen from.
CriteriaMatches match_criteria(const Project& p, const SelectCriteria& c, std::span<const double> levels) {
    CriteriaMatches m;
    // A group index past the list leaves g null, which in_group reads as no group criterion.
    const Group* g = c.group && *c.group < p.groups.size() ? &p.groups[*c.group] : nullptr;
    // An object belongs to one level, the first one near its top. With levels 0 and 4 m, a column
    // from 0 to 4 m matches level index 1 and not 0. An object without a top matches no chosen
    // level.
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
            // section_ok guards the read of p.sections, so a frame whose section is missing fails
            // a material criterion instead of reading past the list.
            if (c.material && !(section_ok && p.sections[f.section].material == *c.material)) continue;
            // frame_intact has to come first, so that frame_role is asked only about a frame whose
            // section and end joints exist. Role 0 stands for any and skips the test, which lets
            // damaged frames through when no category is chosen.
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
        // Joints are compared with the elevation of the chosen level itself. An index past
        // `levels` leaves level_z empty, and the condition below then yields no joints at all,
        // whereas without a chosen level every elevation is accepted.
        const std::optional<double> level_z =
            c.level ? (*c.level < levels.size() ? std::optional<double>(levels[*c.level]) : std::nullopt)
                    : std::nullopt;
        if (!c.level || level_z) {
            for (std::size_t i = 0; i < p.joints.size(); ++i) {
                // Written as a negated `<=` so that a NaN elevation, for which each comparison is
                // false, is rejected as well.
                if (level_z && !(std::fabs(p.joints[i].pos.z - *level_z) <= k_level_tol)) continue;
                if (!in_group(g, &Group::joints, i)) continue;
                m.joints.push_back(i);
            }
        }
    }
    return m;
}

// Returns the number of matches, not of newly selected objects: when adding to a selection,
// objects that were already in it are counted too.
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

// An index past the levels still gets a label, at z = 0: index 0 reads as the ground floor and
// index 2 as "Floor 3". A known level takes its name from level_name_at, and its elevation is
// scaled by the length factor of the display units.
std::string level_rows(const Project& p, std::span<const double> levels, std::size_t index) {
    const bool known = index < levels.size();
    const std::string label = known ? level_name_at(p, levels[index])
                                    : (index == 0 ? std::string(tr("Lantai Dasar", "Ground floor"))
                                                  : tr("Lantai ", "Floor ") + count_text(index + 1));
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

// The numbers are those of SelectCriteria::role. Any value other than 1, 2 or 3 reads as "Any", as
// 0 does.
const char* criteria_role_text(std::uint8_t role) {
    switch (role) {
        case 1:
            return tr("Kolom", "Columns");
        case 2:
            return tr("Balok", "Beams");
        case 3:
            return tr("Bresing / truss", "Bracing / truss");
        default:
            return tr("Semua", "Any");
    }
}

// An index past the names shows the same text as no choice, so a list that has shrunk does not
// cause a read past its end.
std::string criteria_name_or_any(std::span<const std::string> names, const std::optional<std::size_t>& index) {
    if (index && *index < names.size()) return names[*index];
    return tr("Semua", "Any");
}

void apply_criteria_window(Document& doc, Workspace& ws, Windows& win, Session& session) {
    notify(session, selected_notice(select_by_criteria(doc, ws, win.criteria.select_criteria)));
}

// ================================================================ hide, show and group

void hide_selected(Document& doc, Workspace& ws) {
    // Adds to what is already hidden and then empties the selection, so that later commands on the
    // selection do not act on objects just hidden. No undo point is taken here.
    Group& h = doc.project.hidden;
    h.frames.insert(ws.selection.frames.begin(), ws.selection.frames.end());
    h.areas.insert(ws.selection.areas.begin(), ws.selection.areas.end());
    h.joints.insert(ws.selection.joints.begin(), ws.selection.joints.end());
    ws.selection = Selection{};
}

// Replaces the hidden sets with the complement of the selection. With 5 frames and {1, 3}
// selected, frames 0, 2 and 4 become hidden, and a selected object that was hidden before becomes
// visible. An empty selection hides everything. The selection itself stays.
void show_only_selected(Document& doc, Workspace& ws) {
    auto all_but = [](std::size_t n, const std::set<std::size_t>& keep) {
        IndexSet out;
        // The indices arrive in ascending order, so the hint at the end places each one without a
        // search through the set.
        for (std::size_t i = 0; i < n; ++i)
            if (!keep.count(i)) out.insert(out.end(), i);
        return out;
    };
    Group& h = doc.project.hidden;
    h.joints = all_but(doc.project.joints.size(), ws.selection.joints);
    h.frames = all_but(doc.project.frames.size(), ws.selection.frames);
    h.areas = all_but(doc.project.areas.size(), ws.selection.areas);
}

void show_all(Document& doc) { doc.project.hidden = Group{}; }

// Only adds: members already in the group stay, and an index present in both is kept once. An
// index past the groups does nothing.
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

std::string hidden_row_text(const Project& p) {
    const std::size_t n = hidden_count(p);
    // Empty text stands for nothing hidden, so a caller can leave the row out.
    if (n == 0) return {};
    return "👁 " + count_text(n) + " " + tr("tersembunyi", "hidden");
}

// ================================================================ member-kind rows

bool frame_intact(const Project& p, std::size_t frame) {
    // The condition that must hold before frame_role is called or the section of a frame is read.
    // It does not cover the material index of the section, which callers check on their own.
    if (frame >= p.frames.size()) return false;
    const PFrame& f = p.frames[frame];
    return f.section < p.sections.size() && joint_ok(p, f.i) && joint_ok(p, f.j);
}

// Frames that are not intact are left out, so the first three counts can add up to less than the
// number of frames. The positions follow k_kind_names.
std::array<std::size_t, k_n_member_kinds> member_kind_counts(const Project& p) {
    std::array<std::size_t, k_n_member_kinds> n{};
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (!frame_intact(p, f)) continue;
        switch (frame_role(p, f)) {
            case Role::Column:
                ++n[0];
                break;
            case Role::Beam:
                ++n[1];
                break;
            // Every role other than column and beam is counted as a brace.
            default:
                ++n[2];
                break;
        }
    }
    // Every area that is not a wall counts as a slab, the same split that click_member_kind makes.
    for (const PArea& a : p.areas) ++n[a.kind == AreaKind::Wall ? 4 : 3];
    for (const PJoint& j : p.joints)
        if (is_support(j)) ++n[5];
    return n;
}

std::vector<MemberKindRow> member_kind_rows(const Project& p) {
    const auto n = member_kind_counts(p);
    std::vector<MemberKindRow> rows;
    for (std::size_t k = 0; k < k_n_member_kinds; ++k) {
        // Kinds without members get no row, so the position of a row is not its kind. In a model
        // without columns the first row can be the beams, and a click must therefore use the kind
        // stored in the row.
        if (n[k] == 0) continue;
        rows.push_back(
            {static_cast<MemberKind>(k), n[k],
             std::string("▸ ") + tr(k_kind_names[k].id, k_kind_names[k].en) + "  (" + count_text(n[k]) + ")"});
    }
    return rows;
}

const char* member_kind_hover() { return tr("Klik: pilih semua", "Click: select all"); }

// Frame kinds go through select_by_criteria. Slabs, walls and supports are picked directly,
// because match_criteria tests neither the kind of an area nor whether a joint is a support.
void click_member_kind(Document& doc, Workspace& ws, MemberKind kind) {
    const Project& p = doc.project;
    switch (kind) {
        case MemberKind::Columns:
        case MemberKind::Beams:
        case MemberKind::Braces: {
            SelectCriteria c;
            // Roles are numbered one above the kinds because 0 means any: beams are kind 1 and
            // role 2. A nonzero role also keeps areas and joints out of the match.
            c.role = static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) + 1);
            select_by_criteria(doc, ws, c);
            return;
        }
        case MemberKind::Slabs:
        case MemberKind::Walls:
            ws.selection = Selection{};
            // Comparing the two booleans serves both kinds: for walls it takes the areas that are
            // walls, for slabs all the others. The number selected thus equals the count shown in
            // the row.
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
    // Both lists are as long as the project's own, so an unused material or section has a 0 at its
    // index. Frames that are not intact count nowhere, which makes the read of their section below
    // valid.
    ExplorerCounts n;
    n.per_material.assign(p.materials.size(), 0);
    n.per_section.assign(p.sections.size(), 0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (!frame_intact(p, f)) continue;
        const std::size_t s = p.frames[f].section;
        ++n.per_section[s];
        const std::size_t m = p.sections[s].material;
        // A section can name a material past the list. Its frames then count for the section but
        // for no material.
        if (m < n.per_material.size()) ++n.per_material[m];
    }
    return n;
}

std::string_view shape_kind_name(const Shape& s) {
    // The names must stand in the order of the alternatives of Shape, since index() picks the
    // name. The static_assert compares only the lengths, so swapping two alternatives would
    // compile and give wrong names.
    constexpr std::string_view names[] = {"Rectangle", "Circle", "WF / I", "Pipe",   "Box/Hollow",
                                          "Channel",   "Angle",  "Tee",    "General"};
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

void click_group(Document& doc, Workspace& ws, std::size_t group, bool add) {
    // The index is checked before the selection is emptied, so a click on a group that no longer
    // exists leaves the selection as it was.
    if (group >= doc.project.groups.size()) return;
    const Group g = clone_group(doc.project.groups[group]);
    if (!add) ws.selection = Selection{};
    ws.selection.joints.insert(g.joints.begin(), g.joints.end());
    ws.selection.frames.insert(g.frames.begin(), g.frames.end());
    ws.selection.areas.insert(g.areas.begin(), g.areas.end());
}

void remove_selection_from_group(Document& doc, Workspace& ws, std::size_t group) {
    // Erasing an index the group does not hold has no effect, so the selection may reach beyond
    // the group. A group emptied this way stays in the list, and the selection stays too.
    if (group >= doc.project.groups.size()) return;
    Group& g = doc.project.groups[group];
    for (const std::size_t i : ws.selection.joints) g.joints.erase(i);
    for (const std::size_t i : ws.selection.frames) g.frames.erase(i);
    for (const std::size_t i : ws.selection.areas) g.areas.erase(i);
}

void set_group_design(Document& doc, Results& results, std::size_t group, bool design) {
    // Leaving when the flag already has this value keeps a repeated request from discarding the
    // design results.
    if (group >= doc.project.groups.size() || doc.project.groups[group].design == design) return;
    touch_project(doc);
    doc.project.groups[group].design = design;
    drop_design(results);  // designed with the old member types
}

bool delete_group(Document& doc, Workspace& ws, Windows& win, std::size_t group) {
    // The index is checked before the undo point, so an unknown group adds no undo step. The undo
    // point has to precede the deletion in order to hold the group.
    if (group >= doc.project.groups.size()) return false;
    push_undo_keep_results(doc);
    return delete_item(doc, ws, win, ItemKind::Group, group) == RemoveOutcome::Removed;
}

bool can_create_group(const Workspace& ws) {
    // The name is trimmed before the test, so one of spaces alone does not count.
    // create_group_from_selection stores the name trimmed in the same way.
    return selected_count(ws.selection) > 0 && !trim_white_space(ws.new_group_name).empty();
}

std::optional<std::size_t> create_group_from_selection(Document& doc, Results& results, Workspace& ws) {
    if (!can_create_group(ws)) return std::nullopt;
    // Taken after the guard and before the first change, so a refused request leaves no undo step
    // and undoing a successful one removes the new group.
    push_undo(doc, results, ws);
    Group g;
    g.name = trim_white_space(ws.new_group_name);
    doc.project.groups.push_back(std::move(g));
    const std::size_t index = doc.project.groups.size() - 1;
    add_selection_to_group(doc, ws, index);
    // With the name empty can_create_group is false again, so repeating the request does not make
    // a second group of the same name.
    ws.new_group_name.clear();
    return index;
}

// ================================================================ left panel

std::array<std::string, 3> left_tab_labels(const Document& doc, const Results& results) {
    std::string status = "Status";
    // The number appears only while the validation still belongs to the current model. It covers
    // errors and warnings alone: 1 error, 2 warnings and 4 other notes give "Status (3)".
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

// `open` gives only the state at first showing. `body` is a tag for the content, not the content
// itself.
PanelItem section(std::string title, bool framed, bool open, PanelBody body) {
    PanelItem i;
    i.kind = PanelItemKind::Section;
    i.text = std::move(title);
    i.framed = framed;
    i.open_at_first = open;
    i.body = body;
    return i;
}

// `parts` is a set of k_explorer_ bits joined with `|`, so one explorer item can show several
// parts.
PanelItem explorer(std::uint8_t parts) {
    PanelItem i = item(PanelItemKind::Explorer);
    i.parts = parts;
    return i;
}

// The order of the push_back calls is the order of the items in the list. Titles carry counts
// taken from the project at each call, so they follow the model without being stored.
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
    // Groups are left out here because panel_items gives them their own tab, with an explorer that
    // has the groups bit.
    out.push_back(explorer(k_explorer_selection | k_explorer_library));
    out.push_back(item(PanelItemKind::Space));
    out.push_back(section(tr("Proyek", "Project"), true, false, PanelBody::ProjectInfo));
    out.push_back(section(tr("Pengaturan gambar", "Drawing settings"), true, false, PanelBody::DrawingSettings));
    out.push_back(
        section(counted_title(tr("Tabel joint", "Joint table"), p.joints.size()), true, false, PanelBody::JointTable));
    out.push_back(section(counted_title(tr("Tabel elemen", "Element table"), p.frames.size()), true, false,
                          PanelBody::ElementTable));
    out.push_back(
        section(counted_title(tr("Tabel area", "Area table"), p.areas.size()), true, false, PanelBody::AreaTable));
}

void loads(const App& app, std::vector<PanelItem>& out) {
    const Project& p = app.doc.project;
    out.push_back(item(PanelItemKind::LoadingSteps));
    out.push_back(
        section(counted_title(tr("Kasus beban", "Load cases"), p.cases.size()), true, true, PanelBody::LoadCases));
    // Everything below needs an active case. Without this return, cases.size() - 1 would wrap
    // around on an empty list and the lookup would read past it.
    if (p.cases.empty()) return;
    // The stored active case can lie past the list, for example after cases were removed. It is
    // limited to the last one: with 3 cases, a stored 5 shows case 2.
    const PCase& active = p.cases[std::min(app.ws.load_display.active_case, p.cases.size() - 1)];
    const std::string force = format_quantity(QuantityKind::Force).second;
    const std::string moment = format_quantity(QuantityKind::Moment).second;
    const std::string line = format_quantity(QuantityKind::LineLoad).second;
    const std::string pressure = format_quantity(QuantityKind::Pressure).second;
    // Puts the display units and the name of the active case into the title. Three area loads in a
    // case "D" with the unit kN/m² give "Area loads (kN/m²) — D   (3)".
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
    const bool ready = validation_is_clean(app.doc, app.results);
    PanelItem run = item(PanelItemKind::RunButton);
    // The button is listed even when the analysis may not run, only disabled, and the
    // ValidateFirst text added below tells the user why.
    run.enabled = ready;
    out.push_back(std::move(run));
    if (!ready) {
        PanelItem l = item(PanelItemKind::ValidateFirst);
        l.text =
            tr("Validasi model dulu (tab 3). Analisa terbuka setelah tidak ada kesalahan.", "Validate first (tab 3).");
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
    // The sections below show analysis results, so without an analysis the tab ends with the
    // design summary.
    if (!app.results.analysis) return;
    out.push_back(section(tr("Tampilan hasil", "Result display"), true, true, PanelBody::ResultDisplay));
    out.push_back(section(tr("Respons kritis", "Critical responses"), true, true, PanelBody::CriticalResponses));
    out.push_back(section(tr("Ringkasan", "Summary"), true, true, PanelBody::Summary));
    out.push_back(section(tr("Tabel & laporan", "Tables & reports"), true, true, PanelBody::TablesReports));
}

}  // namespace

// Only reads the application state and returns the list of items, so it can be called again at any
// time. The left tabs matter in the Model step alone, where Status shows the same validation item
// as the Validation step.
std::vector<PanelItem> panel_items(const App& app) {
    std::vector<PanelItem> out;
    switch (app.ws.workflow_tab) {
        case WorkflowTab::Model:
            if (app.ws.left_tab == LeftTab::Groups)
                out.push_back(explorer(k_explorer_selection | k_explorer_groups));
            else if (app.ws.left_tab == LeftTab::Status)
                out.push_back(item(PanelItemKind::ValidationPanel));
            else
                model_structure(app.doc, out);
            break;
        case WorkflowTab::Loads:
            loads(app, out);
            break;
        case WorkflowTab::Validation:
            out.push_back(item(PanelItemKind::ValidationPanel));
            break;
        case WorkflowTab::Analysis:
            analysis_design(app, out);
            break;
        case WorkflowTab::Review:
            review(app, out);
            break;
        case WorkflowTab::Report:
            out.push_back(
                section(tr("Laporan perhitungan", "Calculation report"), true, true, PanelBody::CalculationReport));
            out.push_back(section(tr("Gambar kerja", "Working drawings"), true, true, PanelBody::WorkingDrawings));
            break;
    }
    return out;
}

void take_requested_checkpoint(Document& doc, PanelRequests& r) {
    // Clearing the flag below makes one request give one undo point, even if this is called again
    // with the same requests.
    if (!r.checkpoint_wanted) return;
    push_undo_keep_results(doc);
    r.checkpoint_wanted = false;
}

void handle_panel_requests(App& app, const PanelRequests& r) {
    // An unfinished rename is completed before a case is deleted, while the case list is still the
    // one the user was editing.
    if (!r.rename_active) finish_case_rename(app.doc, app.results, app.ws, app.session);
    if (r.delete_case) delete_case(app, *r.delete_case);
    if (r.loads_changed) drop_results(app.doc, app.results, app.ws);
    // Replaces the selected frames only: selected joints and areas stay. An index past the frames
    // is ignored.
    if (r.select_member && *r.select_member < app.doc.project.frames.size()) {
        app.ws.selection.frames.clear();
        app.ws.selection.frames.insert(*r.select_member);
    }
    if (r.model_changed) drop_results(app.doc, app.results, app.ws);
}

bool delete_case(App& app, std::size_t k) {
    Project& p = app.doc.project;
    // Checked before push_undo, so a case index that no longer exists leaves neither an undo step
    // nor a change.
    if (k >= p.cases.size()) return false;
    push_undo(app.doc, app.results, app.ws);
    return delete_item(app.doc, app.ws, app.win, ItemKind::Case, k) == RemoveOutcome::Removed;
}

}  // namespace tavik
