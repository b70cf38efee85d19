// The tables and settings sections of the MODEL tab.
#include "app/tables_panel.hpp"
#include "app/item_refs.hpp"
#include "project/names.hpp"

#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// ---------------------------------------------------------------- Tables and settings sections

namespace {

// Multiplier from a stored length to the display unit chosen now; a cached value would go stale
// when the unit changes.
double length_factor() { return format_quantity(QuantityKind::Length).first; }

// The values must be in ascending order for the binary search; an empty list gives false.
bool any_within(const std::vector<double>& sorted, double at, double tol) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), at - tol);
    return it != sorted.end() && std::fabs(*it - at) < tol;
}

// The member pointer names the index set to fill. The whole selection is reset first, so objects
// of other kinds are dropped too. The index is not checked here.
void select_only(Workspace& ws, std::set<std::size_t> Selection::*set, std::size_t k) {
    ws.selection = Selection{};
    (ws.selection.*set).insert(k);
}

// Shows the index counted from 1, or "?" when it points past the list: with n = 3, index 2 reads
// "3" and index 3 reads "?".
std::string number_or_unknown(std::size_t index, std::size_t n) {
    return index < n ? std::to_string(index + 1) : std::string("?");
}

struct SupportWord {
    std::array<bool, 6> restraint;
    const char* word;
};
// The patterns are all different and must match in all six entries, so row order does not matter.
constexpr SupportWord k_support_words[] = {
    {{true, true, true, true, true, true}, "Jepit"},
    {{true, true, true, false, false, false}, "Sendi"},
    {{false, false, true, false, false, false}, "Rol"},
    {{false, false, false, false, false, false}, "—"},
};

// Each row ties its two labels to the ProjectInfo member they stand for, so a new field needs only
// a row here and the new count below.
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

// The number is the stored value, not the row position: A2 is second in the list but stored as 2,
// and A3 is third but stored as 1. Look papers up by value, as paper_face does.
constexpr PaperOption k_paper_options[] = {
    {"A1 (841 × 594)", 0, "A1"},
    {"A2 (594 × 420)", 2, "A2"},
    {"A3 (420 × 297)", 1, "A3"},
};

// ws_field joins two member pointers: the first picks the settings group in Workspace, the second
// the flag inside it.
constexpr DisplayFlag k_display_flags[] = {
    {"Label joint", "Joint labels", ws_field<&Workspace::display, &DisplayFlags::joint_numbers>},
    {"Label elemen", "Element labels", ws_field<&Workspace::display, &DisplayFlags::element_numbers>},
    {"Label penampang", "Section labels", ws_field<&Workspace::display, &DisplayFlags::section_labels>},
    {"Extrude", "Extrude", ws_field<&Workspace::display, &DisplayFlags::solid_view>},
    {"Sumbu lokal", "Local axes", ws_field<&Workspace::display, &DisplayFlags::local_axes>},
    {"Grid", "Grid", ws_field<&Workspace::display, &DisplayFlags::show_grid>},
    {"Tampilkan beban", "Show loads", ws_field<&Workspace::load_display, &LoadDisplay::show_loads>},
    {"Nilai beban di layar", "Load values on screen", ws_field<&Workspace::load_display, &LoadDisplay::values>},
    {"Semua kasus beban sekaligus", "All load cases at once",
     ws_field<&Workspace::load_display, &LoadDisplay::all_cases>},
    {"Distribusi beban pelat ke balok (segitiga/trapesium)", "Slab load distribution to beams",
     ws_field<&Workspace::load_display, &LoadDisplay::slab_distribution>},
    {"Tandai objek tanpa beban", "Highlight unloaded objects",
     ws_field<&Workspace::load_display, &LoadDisplay::unloaded_highlight>},
};
static_assert(std::size(k_display_flags) == 11);

}  // namespace

// The first plan pane wins when several are open.
std::optional<std::size_t> plan_pane(const Workspace& ws) {
    for (std::size_t k = 0; k < ws.views.size(); ++k)
        if (ws.views[k].kind == ViewKind::PlanXY) return k;
    return std::nullopt;
}

// Sorting once serves both uses: joint_z can be binary searched by any_within, and joint_levels is
// built in one pass. Each height is compared with the last level kept, not with its neighbour, so
// a slow drift of heights still starts a new level once it reaches the tolerance.
LevelLists level_lists(const Project& p) {
    LevelLists l;
    l.joint_z.reserve(p.joints.size());
    for (const PJoint& j : p.joints) l.joint_z.push_back(j.pos.z);
    std::sort(l.joint_z.begin(), l.joint_z.end());
    // Already sorted: unique_levels keeps the same values as over the joints themselves.
    for (const double z : l.joint_z)
        if (l.joint_levels.empty() || !(std::fabs(z - l.joint_levels.back()) < k_joint_tol))
            l.joint_levels.push_back(z);
    // Defined levels are merged in, so a level without any joint also gets a row.
    std::vector<double> all = l.joint_levels;
    all.insert(all.end(), p.level_defs.begin(), p.level_defs.end());
    l.levels = unique_levels(std::move(all));
    return l;
}

// Builds the rows from the top level down, while position keeps the ascending index that
// open_level_plan expects as the plane.
std::vector<LevelRow> level_row_models(const Document& doc, const Workspace& ws, const LevelLists& lists) {
    const Project& p = doc.project;
    const std::vector<double>& levels = lists.levels;
    const std::vector<std::string> names = level_names(p, levels, lists.joint_levels, levels);
    const std::optional<std::size_t> pane = plan_pane(ws);
    const double factor = length_factor();
    std::vector<LevelRow> rows;
    rows.reserve(levels.size());
    // Testing before the decrement lets the unsigned index reach 0 and stop: three levels give 2,
    // 1, 0, and an empty list gives no pass.
    for (std::size_t k = levels.size(); k-- > 0;) {
        LevelRow r;
        r.elevation = levels[k];
        r.position = k;
        r.text = names[k] + " (" + format_number(levels[k] * factor) + ")";
        // Only the first plan pane is considered, the same one that open_level_plan would reuse.
        r.shown = pane && ws.views[*pane].plane == k;
        r.has_joints = any_within(lists.joint_z, levels[k], k_on_level);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Reuses an open plan pane; without one, the active pane is turned into a plan, and only then is a
// new fit requested.
void open_level_plan(Workspace& ws, std::size_t position) {
    std::size_t used = 0;
    if (const auto pane = plan_pane(ws)) {
        used = *pane;
    } else {
        // Keeps an outdated active_pane inside the list. There must be at least one view, since
        // size() - 1 would wrap on an empty list.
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

// The criteria take an index into criteria_levels, so the level is found again by elevation
// instead of reusing the row position. Without a match the selection stays as it was.
void select_level_contents(Document& doc, Workspace& ws, double elevation) {
    const std::vector<double> levels = criteria_levels(doc.project);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // The negated test also skips a NaN elevation, which compares false with everything.
        if (!(std::fabs(levels[k] - elevation) < k_on_level)) continue;
        SelectCriteria c;
        c.level = k;
        c.frames = c.areas = c.joints = true;
        c.add_to_selection = false;
        select_by_criteria(doc, ws, c);
        return;
    }
}

// Erases definitions only; a level that joints lie on is still listed by level_lists.
void remove_construction_level(Project& p, double elevation) {
    std::erase_if(p.level_defs, [&](double v) { return std::fabs(v - elevation) <= k_on_level; });
}

// Returns false and leaves the project unchanged when a level, defined or taken from joints, is
// already closer than k_on_level.
bool add_construction_level(Project& p, double value) {
    for (const double level : level_elevations(p))
        if (std::fabs(level - value) < k_on_level) return false;
    p.level_defs.push_back(value);
    return true;
}

// Repeats the topmost spacing: levels 0, 4 and 7.5 give 7.5 + 3.5 = 11. A single level at 3 gives
// 7, and no level gives 4.
double level_above_top(const Project& p) {
    const std::vector<double> levels = level_elevations(p);
    const std::size_t n = levels.size();
    const double value = n >= 2 ? levels[n - 1] + (levels[n - 1] - levels[n - 2]) : n == 1 ? levels[0] + 4.0 : 4.0;
    // Rounds to three decimals, so that sums of computed heights do not leave long fractions in
    // the definitions.
    return std::round(value * 1000.0) / 1000.0;  // std::round takes halves away from zero
}

void add_level_above_top(Project& p) { p.level_defs.push_back(level_above_top(p)); }

// Values are converted to the display unit; an empty span gives an empty string.
std::string join_lengths(std::span<const double> values) {
    const double factor = length_factor();
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) out += " · ";
        out += format_number(values[k] * factor);
    }
    return out;
}

// Axis 0 goes to the first list and any other value to the second. The line is appended without
// sorting or a duplicate check.
void add_grid_line(Project& p, int axis, double value) { p.grid_defs[axis == 0 ? 0 : 1].push_back(value); }

const char* support_word(const PJoint& j) {
    for (const SupportWord& w : k_support_words)
        if (w.restraint == j.restraint) return w.word;
    // Any other mix of restraints, such as only the first two, has no word of its own.
    return "Custom";
}

void select_only_joint(Workspace& ws, std::size_t joint) { select_only(ws, &Selection::joints, joint); }
void select_only_frame(Workspace& ws, std::size_t frame) { select_only(ws, &Selection::frames, frame); }
void select_only_area(Workspace& ws, std::size_t area) { select_only(ws, &Selection::areas, area); }

void apply_joint_edit(Document& doc, PanelRequests& r, std::size_t joint, int axis, double value) {
    // Must come before the write, so that the checkpoint holds the old coordinate. It also comes
    // before the range check, so a request is handled even when the edit is then refused.
    take_requested_checkpoint(doc, r);
    if (joint >= doc.project.joints.size() || axis < 0 || axis > 2) return;
    Vec3& pos = doc.project.joints[joint].pos;
    (axis == 0 ? pos.x : axis == 1 ? pos.y : pos.z) = value;
    r.model_changed = true;
}

void add_table_joint(Document& doc, PanelRequests& r) {
    // Raises the request itself, so the step below takes a checkpoint without the new joint.
    r.checkpoint_wanted = true;
    take_requested_checkpoint(doc, r);
    doc.project.joints.push_back(PJoint{});
    r.model_changed = true;
}

void remove_free_joints(Document& doc, Workspace& ws, PanelRequests& r) {
    r.checkpoint_wanted = true;
    take_requested_checkpoint(doc, r);
    purge_free_joints(doc.project);
    // The selection stores indices, and removing joints can shift them, so a kept selection could
    // point at other objects.
    ws.selection = Selection{};
    r.model_changed = true;
}

// The frame index k must be valid; only the joint and section references inside the frame may be
// broken, and those show as "?".
ElementRow element_row(const Project& p, std::size_t k) {
    const PFrame& f = p.frames[k];
    ElementRow row;
    row.i = number_or_unknown(f.i, p.joints.size());
    row.j = number_or_unknown(f.j, p.joints.size());
    row.section = section_name(p, f.section, "?");
    // The truss flag takes precedence over the role worked out from the geometry.
    if (f.truss) {
        row.kind = "Truss";
    } else {
        switch (frame_role(p, k)) {
            case Role::Column:
                row.kind = tr("Kolom", "Column");
                break;
            case Role::Bracing:
                row.kind = tr("Bresing", "Brace");
                break;
            // Every role other than column and bracing is shown as a beam.
            default:
                row.kind = tr("Balok", "Beam");
                break;
        }
    }
    return row;
}

std::string element_hover(std::size_t k) {
    return std::string(tr("Nomor urut", "Index")) + " #" + std::to_string(k + 1);
}

std::string area_line(const Project& p, std::size_t i) {
    const PArea& a = p.areas[i];
    const std::size_t n_slabs = p.slab_types.size();
    // An index past the end shows the last slab type. The subtraction is reached only when a type
    // exists, so it cannot wrap.
    const std::string slab = n_slabs == 0 ? std::string("—") : p.slab_types[std::min(a.slab, n_slabs - 1)].name;
    const auto kinds = enum_names<AreaKind>();
    const std::size_t kind = static_cast<std::size_t>(a.kind);
    const std::string kind_word = kind < kinds.size() ? std::string(kinds[kind]) : std::string("?");
    // The area is computed only when all corners refer to existing joints; otherwise the size
    // reads "?".
    const bool corners_ok =
        std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return j < p.joints.size(); });
    const std::string size = corners_ok ? fixed(area_of(p, i), 2) : std::string("?");
    // The size is labelled in m² whatever display length unit is chosen.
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

}  // namespace tavik
