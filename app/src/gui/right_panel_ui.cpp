// Right side panel and property editors.
#include "gui/right_panel_ui.hpp"
#include "gui/loads_panel_ui.hpp"
#include "gui/review_panel_ui.hpp"

#include "app/autofix_actions.hpp"
#include "app/detail_panels.hpp"
#include "app/long_work.hpp"
#include "app/review_panel.hpp"
#include "app/right_panel.hpp"
#include "app/screen_terms.hpp"
#include "base/text.hpp"
#include "design/footing.hpp"
#include "design/shelldesign.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/panel_kit.hpp"
#include "project/types.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>

namespace tavik {

// Draws the right side panel: property editors for the selected joints, frames and areas, or the
// design detail of a selected member, slab, wall or footing. selection_detail_panel chooses
// between them and falls back to properties_panel when a slab, wall or footing detail showed
// nothing. The property editors change a copy of the first selected object and hand it, with the
// whole selection, to a write function. The slab and footing editors instead keep pending values
// in ws.detail_edit, which must be opened for the object before a widget reads it; a button then
// passes them on as an action. Editing is enclosed between begin_project_edits and
// ImGui::EndDisabled.
static bool footing_detail_panel(App& app, std::size_t joint);
// The slab or wall design detail and the footing detail: true when they showed something.
static bool slab_wall_detail_panel(App& app, std::size_t area);
// (label, value) rows as a two-column grid: labels weak, values plain.
static void label_value_grid(const std::string& id, const ValueRows& rows);

// ---------------------------------------------------------------- Right side panel and property editors

namespace {

// A separator with 6 points of spacing.
void spaced_separator() {
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
}

// A combo over a list of names: the shown text, then one entry per name; the chosen position
// when another entry than `current` was picked.
std::optional<std::size_t> name_combo(const char* id, float width, const std::string& shown, std::size_t count,
                                      const std::function<std::string(std::size_t)>& name,
                                      std::optional<std::size_t> current) {
    // Stays empty when the current entry is picked again, so callers can take a value as a real
    // change. The shown text is separate from the entries: a stored index that no longer exists
    // can still be displayed, with `current` empty and no entry marked.
    std::optional<std::size_t> picked;
    // A width of 0 leaves the item width to ImGui.
    if (width > 0) ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id, gui_text(shown))) {
        for (std::size_t k = 0; k < count; ++k) {
            // The position is the identity, so two entries with the same name remain separate
            // items.
            ImGui::PushID(int(k));
            const bool selected = current == k;
            if (ImGui::Selectable(gui_text(name(k)), selected) && !selected) picked = k;
            if (selected) ImGui::SetItemDefaultFocus();  // the list opens scrolled to the current one
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return picked;
}

// -- joints

void joint_coordinate_rows(Document& doc, Results& results, Workspace& ws, std::size_t joint) {
    // The three fields edit a local copy, and move_joint gets the full position once, after the
    // table is closed. A frame without a change leaves the project alone.
    Vec3 pos = doc.project.joints[joint].pos;
    bool changed = false;
    if (begin_grid("##joint_xyz")) {
        double* values[3] = {&pos.x, &pos.y, &pos.z};
        const char* labels[3] = {"X (m)", "Y (m)", "Z (m)"};
        for (int k = 0; k < 3; ++k) {
            grid_row(labels[k]);
            // The rows share the id "##c"; the pushed index keeps the fields apart.
            ImGui::PushID(k);
            ImGui::SetNextItemWidth(-1);
            // The operator |= evaluates the field each time. Writing changed || drag_f64(...)
            // would stop drawing the remaining fields as soon as one had changed.
            changed |= drag_f64("##c", *values[k], 0.05, "%.3f");
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (changed) move_joint(doc, results, ws, joint, pos);
}

void support_preset_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    ImGui::PushID("presets");
    for (std::size_t k = 0; k < k_support_preset_names.size(); ++k) {
        const char* name = tr(k_support_preset_names[k], k_support_preset_names_en[k]);
        wrap_row(k == 0, ImGui::CalcTextSize(name).x + 2 * ImGui::GetStyle().FramePadding.x);
        // The position of the name is cast to the preset, so the name lists must keep the order of
        // SupportPreset.
        if (kit_button(name)) apply_support_preset(doc, results, ws, joints, SupportPreset(k));
    }
    ImGui::PopID();
}

void restraint_checkboxes(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    // The boxes show the first joint's restraints even when several joints are selected. The list
    // must not be empty; properties_panel makes sure of that before it calls joint_block.
    std::array<bool, 6> flags = doc.project.joints[joints.front()].restraint;
    ImGui::PushID("restraints");
    for (std::size_t k = 0; k < flags.size(); ++k) {
        wrap_row(k == 0, ImGui::GetFrameHeight() + ImGui::CalcTextSize(k_restraint_names[k]).x + 8);
        bool flag = flags[k];
        if (kit_checkbox(k_restraint_names[k], flag)) flags[k] = flag;
    }
    ImGui::PopID();
    // Called on each draw, with or without a click, so telling a change from an unchanged set of
    // flags is left to write_restraints.
    write_restraints(doc, results, ws, joints, flags);
}

// Lets the selected joints use a stored footing or the automatic one. The row is left out while
// the project has no footings to choose from.
void foundation_row(Document& doc, Results& results, std::span<const std::size_t> joints) {
    const Project& p = doc.project;
    if (p.foundations.empty()) return;
    const std::optional<std::size_t> current = p.joints[joints.front()].foundation;
    plain_text(tr("Pondasi:", "Foundation:"));
    ImGui::SameLine();
    // entry 0 is "automatic", entry k + 1 the footing k
    const std::optional<std::size_t> shown_entry = current && *current < p.foundations.size()
                                                       ? std::optional<std::size_t>(*current + 1)
                                                       : std::optional<std::size_t>(0);
    const auto name = [&p](std::size_t k) {
        return k == 0 ? std::string(tr("otomatis", "automatic")) : p.foundations[k - 1].name;
    };
    // Entries are shifted by one against footing indices: stored footing 1 is entry 2, picking
    // entry 2 writes 1, and entry 0 writes no footing. A stored index past the list is passed as
    // no current entry, so choosing "automatic" still counts as a pick and can replace the stale
    // index.
    const auto picked = name_combo("##foundation", 0, foundation_text(p, current), p.foundations.size() + 1, name,
                                   current && *current >= p.foundations.size() ? std::nullopt : shown_entry);
    if (picked)
        write_foundation(doc, results, joints, *picked == 0 ? std::nullopt : std::optional<std::size_t>(*picked - 1));
}

// Coordinates and results belong to one joint and are left out for several; support, foundation
// and loads apply to the whole selection. Each part reads the project after the part above has
// written to it.
void joint_block(App& app, std::span<const std::size_t> joints) {
    strong_text(joint_block_title(joints.size()));
    if (joints.size() == 1) joint_coordinate_rows(app.doc, app.results, app.ws, joints.front());
    plain_text(tr("Tumpuan", "Support"));
    support_preset_buttons(app.doc, app.results, app.ws, joints);
    restraint_checkboxes(app.doc, app.results, app.ws, joints);
    foundation_row(app.doc, app.results, joints);
    joint_load_block(app.doc, app.results, app.ws, joints);
    if (joints.size() == 1) joint_result_lines(app.doc, app.results, app.ws, joints.front());
    spaced_separator();
}

// -- frames

void frame_properties_rows(App& app, std::span<const std::size_t> frames) {
    // All rows edit this copy of the first frame, and each write names the one field it means
    // through FrameField. A new row needs a FrameField of its own, or its change is not identified
    // to write_frame_field.
    PFrame copy = app.doc.project.frames[frames.front()];
    if (!begin_grid("##frame_rows")) return;
    grid_row(tr("Penampang", "Section"));
    if (section_combo("##fsec", app.doc.project, copy.section))
        write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Section, copy);

    grid_row(tr("Tipe", "Type"));
    ImGui::PushID("truss");
    // Both buttons are drawn before either result is used, since testing them in one short-circuit
    // condition could leave the second one out.
    const bool frame_chosen = choice_button("Frame", !copy.truss);
    ImGui::SameLine();
    const bool truss_chosen = choice_button("Truss", copy.truss);
    ImGui::PopID();
    // Pressing the choice that is already lit writes nothing. From a frame, pressing Truss sets
    // truss to true; from a truss, pressing Frame leaves truss_chosen false and so clears it.
    if ((frame_chosen && copy.truss) || (truss_chosen && !copy.truss)) {
        copy.truss = truss_chosen;
        write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Truss, copy);
    }

    grid_row("β (°)");
    {
        const double lo = -360.0, hi = 360.0;
        ImGui::SetNextItemWidth(-1);
        // The field accepts typed text as well as drags, so a value that is not finite is kept out
        // of the project.
        if (ImGui::DragScalar("##beta", ImGuiDataType_Double, &copy.beta, 1.0f, &lo, &hi) && std::isfinite(copy.beta))
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Beta, copy);
    }

    grid_row(tr("Pelepasan momen", "Moment release"));
    {
        // The releases at both ends are shown as one list entry. release_entry maps the pair to
        // its position and release_pair maps a position back, so the two must agree with the order
        // of k_release_entries.
        const std::size_t entry = release_entry(copy.release_i, copy.release_j);
        const auto name = [](std::size_t k) { return std::string(k_release_entries[k]); };
        if (const auto picked =
                name_combo("##release", 0, k_release_entries[entry], k_release_entries.size(), name, entry)) {
            std::tie(copy.release_i, copy.release_j) = release_pair(*picked);
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Release, copy);
        }
    }

    grid_row(tr("Zona kaku I / J", "Rigid zone I / J"));
    {
        // Two fields share the cell with one spacing between them: 208 of room and a spacing of 8
        // give 100 each. In a narrow cell the floor of 40 holds instead, as 60 of room would leave
        // just 26.
        const float w = std::max((ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2, 40.0f);
        ImGui::SetNextItemWidth(w);
        bool changed = drag_quantity("##rz_i", copy.rigid_i, QuantityKind::Length, 0.01, true);
        // edit_started takes no argument and refers to the field just drawn, so each field needs
        // its own test before the next widget.
        if (edit_started()) drag_started(app);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(w);
        changed |= drag_quantity("##rz_j", copy.rigid_j, QuantityKind::Length, 0.01, true);
        if (edit_started()) drag_started(app);
        // One write covers both ends, after both fields have been drawn.
        if (changed) write_frame_field(app.doc, app.results, app.ws, frames, FrameField::RigidZones, copy);
    }

    grid_row(tr("Titik sisip", "Insertion point"));
    {
        const std::size_t entry = cardinal_entry(copy.cardinal);
        const auto name = [](std::size_t k) { return std::string(k_cardinal_entries[k]); };
        // Stored insertion points run from 1 to 10 and list entries from 0, so picking entry 7
        // stores 8. A stored value outside that range has no current entry, and then picking even
        // the displayed one counts as a change.
        const std::optional<std::size_t> current =
            copy.cardinal >= 1 && copy.cardinal <= 10 ? std::optional<std::size_t>(entry) : std::nullopt;
        if (const auto picked =
                name_combo("##cardinal", 130, k_cardinal_entries[entry], k_cardinal_entries.size(), name, current)) {
            copy.cardinal = std::uint8_t(*picked + 1);
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Cardinal, copy);
        }
        ImGui::SameLine();
        // The copy carries no edit of its own here; the field name AutoZones tells
        // write_frame_field what is wanted.
        if (small_button(
                tr("otomatis", "auto"),
                tr("Zona kaku dari dimensi kolom/balok yang bertemu (faktor di Edit → Offset ujung otomatis)",
                   "Rigid zones from the column/beam sizes meeting at the joints (factor in Edit → Auto end offsets)")))
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::AutoZones, copy);
    }

    // Length and end joints are read-only facts about one frame and have no common value for
    // several.
    if (frames.size() == 1) {
        grid_row(tr("Panjang", "Length"));
        plain_text(frame_length_text(app.doc.project, frames.front()));
        grid_row("I → J");
        plain_text(frame_ends_text(app.doc.project.frames[frames.front()]));
    }
    ImGui::EndTable();
}

// Used by the frame block and the area block with the same label; the id keeps the two buttons
// apart when both kinds are selected. It just sets the open flag of the presets window.
void live_presets_button(Windows& win, const char* id) {
    ImGui::PushID(id);
    if (kit_button(tr("Preset beban hidup SNI 1727:2020…", "SNI 1727:2020 live-load presets…")))
        win.live_presets.open = true;
    ImGui::PopID();
}

// Expects at least one frame. The detail button and the result lines need a single frame;
// properties, loads and the presets button serve the whole selection.
void frame_block(App& app, std::span<const std::size_t> frames) {
    strong_text(frame_block_title(frames.size(), screen_member_name(app.doc, app.results, frames.front())));
    // The button stands last in the condition, so it is not even drawn without a design or with
    // several frames.
    if (frames.size() == 1 && app.results.design &&
        kit_button(
            (std::string("ⓘ ") + tr("Detail desain elemen", "Member design detail")).c_str(),
            tr("Rasio, langkah hitungan dengan pasal, penampang berpenulangan, ganti penampang dan desain ulang.",
               "Ratio, calculation steps, section, change and redesign.")))
        open_member_detail_first(app.win, frames.front());
    frame_properties_rows(app, frames);
    member_load_block(app.doc, app.results, app.ws, frames);
    live_presets_button(app.win, "frame_presets");
    if (frames.size() == 1)
        member_result_lines(app.results, app.ws, frames.front(),
                            screen_member_name(app.doc, app.results, frames.front()));
    spaced_separator();
}

// -- areas

void area_properties_rows(const Project& p, AreaCopy& copy, std::span<const std::size_t> areas) {
    // Unlike the frame rows, these just change the caller's copy; area_block writes it afterwards.
    // `areas` decides whether the size row appears.
    if (!begin_grid("##area_rows")) return;
    grid_row(tr("Penampang", "Section"));
    slab_type_combo("##aslab", p, copy.slab);

    grid_row(tr("Tipe", "Type"));
    {
        const std::size_t kind = std::size_t(copy.kind);
        const auto name = [](std::size_t k) { return std::string(k_area_kind_names[k]); };
        // The kind is used as a position in the name list, so both need the same order. A value
        // past the list marks no entry, and any pick then counts.
        const std::optional<std::size_t> current = kind < k_area_kind_names.size() ? std::optional(kind) : std::nullopt;
        if (const auto picked =
                name_combo("##akind", 0, area_kind_text(copy.kind), k_area_kind_names.size(), name, current))
            copy.kind = AreaKind(*picked);
    }

    grid_row(tr("Distribusi", "Distribution"));
    ImGui::PushID("dist");
    if (choice_button(tr("Dua arah (45°)", "Two-way (45°)"), copy.dist == Distribution::TwoWay))
        copy.dist = Distribution::TwoWay;
    ImGui::SameLine();
    if (choice_button(tr("Satu arah", "One-way"), copy.dist == Distribution::OneWay)) copy.dist = Distribution::OneWay;
    ImGui::PopID();

    grid_row(tr("Diafragma kaku", "Rigid diaphragm"));
    ImGui::Checkbox("##diaphragm", &copy.diaphragm);

    grid_row(tr("Elemen shell", "Shell element"));
    kit_checkbox(tr("analisa sebagai pelat/dinding elemen hingga", "analyse as finite-element plate/wall"), copy.shell,
                 tr("Pelat: momen dari analisa shell (bukan distribusi beban 45°). Dinding (tipe Wall) selalu shell.",
                    "Slab moments from the shell analysis; walls are always shells."));

    if (areas.size() == 1) {
        grid_row(tr("Luas", "Area"));
        plain_text(area_size_text(p, areas.front()));
    }
    ImGui::EndTable();
}

// The table of openings; the edit of this frame, if any.
OpeningEdit wall_openings_rows(App& app, const std::vector<Opening>& openings, const WallSize& size) {
    // Returns at most one edit per frame; should two rows report one, the later row replaces the
    // earlier. The openings themselves are not touched here, because the caller applies the edit
    // once the loop is over.
    OpeningEdit edit;
    if (!ImGui::BeginTable("##openings", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame)) return edit;
    ImGui::TableNextRow();
    const char* headers[4] = {"x (m)", tr("ambang (m)", "sill (m)"), tr("lebar (m)", "width (m)"),
                              tr("tinggi (m)", "height (m)")};
    for (int c = 0; c < 4; ++c) {
        ImGui::TableSetColumnIndex(c);
        weak_text(headers[c]);
    }
    for (std::size_t r = 0; r < openings.size(); ++r) {
        ImGui::PushID(int(r));
        ImGui::TableNextRow();
        // Each row edits a copy. An unfinished change lives just in the returned edit, and the
        // project stays constant while its list is being walked.
        Opening o = openings[r];
        struct Column {
            const char* id;
            double* value;
            double lo, hi;
        };
        // Offsets may go down to 0, while width and height stop at 0.1 m, so dragging cannot
        // shrink an opening to nothing. The upper limits come from the wall's own length and
        // height.
        const Column columns[4] = {{"##x", &o.x, 0.0, size.length},
                                   {"##sill", &o.sill, 0.0, size.height},
                                   {"##w", &o.w, 0.1, size.length},
                                   {"##h", &o.h, 0.1, size.height}};
        bool changed = false;
        for (int c = 0; c < 4; ++c) {
            ImGui::TableSetColumnIndex(c);
            ImGui::SetNextItemWidth(-1);
            changed |= ImGui::DragScalar(columns[c].id, ImGuiDataType_Double, columns[c].value, 0.05f, &columns[c].lo,
                                         &columns[c].hi, "%.2f");
            if (edit_started()) drag_started(app);
        }
        ImGui::TableSetColumnIndex(4);
        // Deleting wins over a change in the same row; the position r tells the caller which
        // opening is meant.
        if (small_button("✕"))
            edit = {OpeningAction::Delete, r, {}};
        else if (changed)
            edit = {OpeningAction::Edit, r, o};
        ImGui::PopID();
    }
    ImGui::EndTable();
    return edit;
}

OpeningAction opening_buttons() {
    OpeningAction add = OpeningAction::None;
    if (kit_button(tr("+ Pintu", "+ Door"))) add = OpeningAction::AddDoor;
    ImGui::SameLine();
    if (kit_button(tr("+ Jendela", "+ Window"))) add = OpeningAction::AddWindow;
    return add;
}

void wall_openings_block(App& app, std::size_t area, const WallSize& size) {
    spaced_separator();
    strong_text(tr("Bukaan dinding (pintu/jendela)", "Wall openings (doors/windows)"));
    weak_text(wall_size_line(size), k_note_points);
    ImGui::PushID("openings");
    OpeningEdit edit = wall_openings_rows(app, app.doc.project.areas[area].openings, size);
    // The call in the initialiser draws both buttons each time. A row edit found in the same frame
    // takes precedence, so an added door or window cannot overwrite it.
    if (const OpeningAction add = opening_buttons(); add != OpeningAction::None && edit.action == OpeningAction::None)
        edit.action = add;
    ImGui::PopID();
    // Applied after the rows are drawn, since adding or deleting changes the very list that
    // wall_openings_rows was reading by reference.
    apply_opening_edit(app, area, edit);
}

// Takes a copy of the first area, lets the rows change it and writes it back on each draw. The
// write comes before wall_size, so an area just turned into a wall is judged by its new type.
void area_block(App& app, std::span<const std::size_t> areas) {
    strong_text(area_block_title(areas.size(), screen_area_name(app.results, areas.front())));
    AreaCopy copy = area_copy(app.doc.project.areas[areas.front()]);
    area_properties_rows(app.doc.project, copy, areas);
    write_area_copy(app.doc, app.results, app.ws, areas, copy);
    // The openings belong to one area and appear just when wall_size returns a size for it.
    if (areas.size() == 1)
        if (const auto size = wall_size(app.doc.project, areas.front())) wall_openings_block(app, areas.front(), *size);
    area_load_block(app.doc, app.results, app.ws, areas);
    live_presets_button(app.win, "area_presets");
}

// "Detail desain" with the "⤢" button at the right end of the row.
void member_design_heading(Windows& win, std::size_t frame) {
    // Remembered because the heading is moved down to the middle of the button's height: with a
    // frame height of 23 and a text height of 17 it drops by 3.
    const float row_y = ImGui::GetCursorPosY();
    const float height = ImGui::GetFrameHeight();
    ImGui::SetCursorPosY(row_y + (height - ImGui::GetTextLineHeight()) / 2);
    strong_text(tr("Detail desain", "Design detail"));
    const float button = ImGui::CalcTextSize(gui_text("⤢")).x + 2 * ImGui::GetStyle().FramePadding.x;
    // Places the button against the right edge. In a panel narrower than the button the offset
    // becomes 0, which ImGui takes as directly after the heading.
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - button, 0.0f));
    // Undoes the lowering of the heading, so that the button starts at the top of the row.
    ImGui::SetCursorPosY(row_y);
    if (kit_button("⤢", tr("Buka di jendela besar", "Open in a large window"))) open_member_detail(win, frame);
    spaced_separator();
}

}  // namespace

namespace {

void strong_coloured(const std::string& text, paint::Rgba c) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour_of(c));
    strong_text(text);
    ImGui::PopStyleColor();
}

// Weak small text that wraps at the panel edge.
void small_weak(const std::string& text, float points) {
    ImGui::PushTextWrapPos(0.0f);
    weak_text(text, points);
    ImGui::PopTextWrapPos();
}

// Title, line and status follow one another on a row. Each part's width is measured before it is
// drawn, so that wrap_row can move a part that does not fit to the next line.
void detail_heading(const DetailHeading& h) {
    heading_text(h.title);
    ImGui::SameLine();
    wrap_row(false, ImGui::CalcTextSize(gui_text(h.line)).x);
    plain_text(h.line);
    wrap_row(false, ImGui::CalcTextSize(gui_text(h.status.text)).x);
    strong_coloured(h.status.text, h.status.colour);
}

// A drag field kept within [lo, hi].
bool drag_range(const char* id, double& value, double lo, double hi, float speed) {
    // The drag works on a copy, and a value that is not finite leaves the original in place. The
    // limits act on a change: typing 700 into a 60 to 600 field stores 600, while a stored value
    // outside the limits stays until it is edited.
    ImGui::SetNextItemWidth(110.0f);
    double v = value;
    const bool changed =
        ImGui::DragScalar(id, ImGuiDataType_Double, &v, speed, &lo, &hi, "%.0f", ImGuiSliderFlags_AlwaysClamp);
    if (changed && std::isfinite(v)) value = std::clamp(v, lo, hi);
    return changed;
}

// A combo box 56 points wide over bar diameters shown as `mark` and the diameter.
void bar_combo(const std::string& id, const char* mark, double& d, std::span<const double> choices) {
    // A diameter that is not among the choices is still shown on the closed combo, just with no
    // entry marked. The exact comparison works for picked values because they are copied unchanged
    // from the list.
    ImGui::SetNextItemWidth(56.0f);
    const std::string shown = mark + fixed(d, 0);
    if (ImGui::BeginCombo(id.c_str(), gui_text(shown))) {
        for (const double v : choices)
            if (ImGui::Selectable(gui_text(mark + fixed(v, 0)), v == d)) d = v;
        ImGui::EndCombo();
    }
    log_item_text(shown);
}

// The scope row: "objek ini saja" and "semua … (n)" on the edit's flag.
void scope_row(const ScopeChoice& s, bool& apply_all) {
    // Both radio buttons act on the same flag, so one of them is lit at any time.
    if (ImGui::RadioButton(gui_text(s.this_one), !apply_all)) apply_all = false;
    log_item_text(s.this_one);
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(s.all), apply_all)) apply_all = true;
    log_item_text(s.all);
}

// A two-column grid for an edit: columns 10 points, rows 4 points apart.
bool begin_edit_grid(const std::string& id) {
    // On success the padding stays pushed until end_edit_grid; on failure it is popped here.
    // Callers must therefore call end_edit_grid after a true result and must not call it after a
    // false one.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 2.0f));
    if (ImGui::BeginTable(id.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) return true;
    ImGui::PopStyleVar();
    return false;
}
void end_edit_grid() {
    ImGui::EndTable();
    ImGui::PopStyleVar();
}

// No candidate means no line; otherwise the colour tells whether the pending values pass.
void candidate_line(const std::optional<CandidateLine>& c) {
    if (!c) return;
    ImGui::PushTextWrapPos(0.0f);
    coloured_text(c->text, colour_of(c->pass ? k_detail_pass : k_detail_fail));
    ImGui::PopTextWrapPos();
}

// Diameters in mm for the slab combo. They limit what can be picked, not what can be shown.
constexpr double k_slab_bars[] = {8, 10, 12, 13, 16};
constexpr double k_footing_bars[] = {10, 13, 16, 19, 22, 25};

// The editors after it greyed, with the reason, while a job works on the project; closed by
// ImGui::EndDisabled.
void begin_project_edits(const Session& s) { begin_refused(job_refusal(s)); }

// Edits one slab's pending thickness and bars, checks them and hands the chosen action on. The
// widgets change just the pending values; the project is left to apply_slab_action.
void slab_edit(App& app, std::size_t area) {
    // Has to come first: the next line dereferences ws.detail_edit, which is optional.
    open_slab_edit(app.ws.detail_edit, app.doc.project, area);
    DetailEdit& e = *app.ws.detail_edit;
    ImGui::Dummy(ImVec2(0, 6));
    strong_text(tr("Ubah pelat", "Edit slab"));
    begin_project_edits(app.session);
    if (begin_edit_grid("slabfix" + std::to_string(area))) {
        row_label(tr("Tebal (mm)", "Thickness (mm)"));
        drag_range("##t", e.thickness, 60.0, 600.0, 5.0f);
        row_label(tr("Tulangan", "Bars"));
        if (ImGui::RadioButton(gui_text(tr("otomatis", "automatic")), !e.specify_bars)) e.specify_bars = false;
        log_item_text(tr("otomatis", "automatic"));
        ImGui::SameLine();
        if (ImGui::RadioButton(gui_text(tr("tentukan", "specify")), e.specify_bars)) e.specify_bars = true;
        log_item_text(tr("tentukan", "specify"));
        // Tested after the radio buttons, so the diameter and spacing row appears in the same
        // frame in which "specify" is chosen.
        if (e.specify_bars) {
            row_label(tr("Ø / jarak (mm)", "Ø / spacing (mm)"));
            bar_combo("##slabd" + std::to_string(area), "Ø", e.bar_d, k_slab_bars);
            ImGui::SameLine();
            drag_range("##s", e.bar_s, 75.0, 450.0, 5.0f);
        }
        end_edit_grid();
    }
    // Built after the widgets, so that the check line and the enabled buttons reflect the values
    // edited in this frame.
    const SlabEditModel m = slab_edit_model(app, area);
    scope_row(m.scope, app.ws.detail_edit->apply_all);
    candidate_line(m.check);
    // Starts as None and takes the pressed button's action. Apply is enabled by a change, Fix by
    // an available fix, and the button for all of them appears from two failing slabs on.
    DetailAction action = DetailAction::None;
    if (kit_button(tr("Terapkan", "Apply"), nullptr, m.changed)) action = DetailAction::Apply;
    ImGui::SameLine();
    if (kit_button(tr("Perbaiki otomatis", "Fix automatically"), m.fix_hover, m.fix.has_value()))
        action = DetailAction::Fix;
    if (m.failing >= 2 && kit_button(m.fix_all_label.c_str())) action = DetailAction::FixAll;
    // Called on each draw, also with None. It stays inside the disabled block, where the buttons
    // that could set an action are greyed during a job.
    apply_slab_action(app, area, action, m);
    ImGui::EndDisabled();
}

void footing_edit(App& app, std::size_t joint) {
    // Without footing data for this joint nothing is drawn. This return lies before
    // begin_project_edits, so no EndDisabled is owed.
    const auto f = footing_input_at(app.doc.project, app.results.design ? &*app.results.design : nullptr, joint);
    if (!f) return;
    // Fills the pending edit from the footing's current input before it is dereferenced below.
    open_footing_edit(app.ws.detail_edit, *f, joint);
    DetailEdit& e = *app.ws.detail_edit;
    ImGui::Dummy(ImVec2(0, 6));
    strong_text(tr("Ubah pondasi", "Edit footing"));
    begin_project_edits(app.session);
    if (begin_edit_grid("footfix" + std::to_string(joint))) {
        row_label("B = L (mm)");
        // One field serves both plan sides, so the editor describes square footings.
        drag_range("##b", e.b, 600.0, 8000.0, 50.0f);
        row_label(tr("Tebal h (mm)", "Thickness h (mm)"));
        drag_range("##h", e.h, 200.0, 2000.0, 25.0f);
        row_label(tr("Tulangan D / jarak", "Bars D / spacing"));
        bar_combo("##footd" + std::to_string(joint), "D", e.bar_d, k_footing_bars);
        ImGui::SameLine();
        drag_range("##s", e.bar_s, 75.0, 300.0, 5.0f);
        row_label(tr("qa tanah (kPa)", "Allowable qa (kPa)"));
        drag_range("##qa", e.qa, 25.0, 1000.0, 5.0f);
        end_edit_grid();
    }
    // As for slabs, the model follows the widgets and judges this frame's values. It also decides
    // whether a choice of scope makes sense and what the Apply button says.
    const FootingEditModel m = footing_edit_model(app, joint);
    if (m.scope_row) scope_row(m.scope, app.ws.detail_edit->apply_all);
    candidate_line(m.check);
    DetailAction action = DetailAction::None;
    if (kit_button(m.apply_label, tr("Simpan sebagai data pondasi (tidak lagi otomatis)", "Store as footing data"),
                   m.apply_enabled))
        action = DetailAction::Apply;
    ImGui::SameLine();
    if (kit_button(tr("Perbaiki otomatis", "Fix automatically"), m.fix_hover, m.fix.has_value()))
        action = DetailAction::Fix;
    if (m.failing >= 2 && kit_button(m.fix_all_label.c_str())) action = DetailAction::FixAll;
    apply_footing_action(app, joint, action, m);
    ImGui::EndDisabled();
}

// Shows the footing shared by several joints, with the soil pressure as its one editable value.
// The index is the footing's position in the design's combined list, and the joint is the one the
// user selected.
void combined_footing(App& app, const CombinedFootingDesign& g, std::size_t index, std::size_t joint) {
    const CombinedView v = combined_view(g, index, joint);
    detail_heading(v.heading);
    label_value_grid("combined", v.rows);
    if (!v.note.empty()) small_weak(v.note, k_note_points);
    small_weak(v.hint, k_note_points);
    open_combined_edit(app.ws.detail_edit, g);
    DetailEdit& e = *app.ws.detail_edit;
    ImGui::Dummy(ImVec2(0, 6));
    strong_text(tr("Ubah pondasi gabungan", "Edit combined footing"));
    begin_project_edits(app.session);
    plain_text(tr("qa tanah (kPa)", "Allowable qa (kPa)"));
    ImGui::SameLine();
    drag_range("##cqa", e.qa, 25.0, 1000.0, 5.0f);
    // Takes the pending edit after the drag field, so note and button match the value on screen;
    // the same value then goes to apply_combined_qa.
    const CombinedEditModel m = combined_edit_model(app.doc.project, g, e);
    small_weak(m.note, k_note_points);
    if (kit_button(tr("Terapkan & desain ulang", "Apply & redesign"), nullptr, m.apply_enabled))
        apply_combined_qa(app, m, e.qa);
    ImGui::EndDisabled();
}

// The sketch shrinks with a narrow panel but stops growing at its set width.
float sketch_width() { return std::min(ImGui::GetContentRegionAvail().x, k_detail_sketch_width); }

}  // namespace

// The id is prefixed so that several grids can stand in one panel, such as "footing" and "ratios".
// The style is popped outside the condition, which keeps the stack balanced even when the table is
// not begun.
void label_value_grid(const std::string& id, const ValueRows& rows) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0f, 1.5f));  // 12 across, 3 down
    if (ImGui::BeginTable(("##lv_" + id).c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
        for (const auto& [label, value] : rows) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            weak_text(label);
            ImGui::TableSetColumnIndex(1);
            plain_text(value);
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

bool slab_wall_detail_panel(App& app, std::size_t area) {
    // Null without a design. The cases below dereference it, so they rely on area_detail answering
    // None for a null pointer.
    const DesignResults* d = app.results.design ? &*app.results.design : nullptr;
    const AreaDetail which = area_detail(d, area);
    ImGui::PushID("slabwall");
    switch (which.kind) {
        case AreaDetailKind::None:
            // The pushed id has to be popped on this early return too.
            ImGui::PopID();
            return false;
        case AreaDetailKind::Piers: {
            const PierWallView v = pier_wall_view(*d, area, which.walls);
            strong_text(v.heading);
            if (ImGui::BeginTable("##piers", 6, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
                ImGui::TableNextRow();
                for (int c = 0; c < 6; ++c) {
                    ImGui::TableSetColumnIndex(c);
                    strong_text(v.headers[std::size_t(c)]);
                }
                for (const PierRow& r : v.rows) {
                    ImGui::TableNextRow();
                    // Five text cells, then the status in the sixth column with its own colour;
                    // the header loop covers all six.
                    for (int c = 0; c < 5; ++c) {
                        ImGui::TableSetColumnIndex(c);
                        plain_text(r.cells[std::size_t(c)]);
                    }
                    ImGui::TableSetColumnIndex(5);
                    coloured_text(r.status.text, colour_of(r.status.colour));
                }
                ImGui::EndTable();
            }
            for (const StatusLabel& c : v.coupling) coloured_text(c.text, colour_of(c.colour));
            break;
        }
        case AreaDetailKind::Wall: {
            // The first wall of the list is the one shown, so area_detail must supply at least one
            // for this kind.
            const WallView v = wall_view(d->walls[which.walls.front()], screen_area_name(app.results, area));
            detail_heading(v.heading);
            label_value_grid("wall", v.rows);
            if (!v.note.empty()) small_weak(v.note, k_detail_note_points);
            break;
        }
        case AreaDetailKind::Slab: {
            const SlabDesign& s = d->slabs[which.slab];
            const SlabView v = slab_view(s, screen_area_name(app.results, s.area), slab_bar_symbol(app.doc.project));
            detail_heading(v.heading);
            const bool dark = app.session.dark_theme;
            const double cover = app.doc.project.design.cover_slab;
            paint_area(sketch_width(), k_slab_sketch_height,
                       [&](paint::Painter& p, Box r) { slab_design_text(p, r, s, cover, v.heading.title, dark); });
            label_value_grid("slab", v.rows);
            if (!v.note.empty()) small_weak(v.note, k_detail_note_points);
            small_weak(v.hint, k_note_points);
            // The detail above is shown in all three states. What differs is the end: nothing
            // without a type, a note for a shell slab, or the editor.
            switch (slab_edit_state(app.doc.project, area)) {
                case SlabEditState::NoType:
                    break;
                case SlabEditState::Shell:
                    small_weak(shell_slab_note(), k_note_points);
                    break;
                case SlabEditState::Edit:
                    slab_edit(app, area);
                    break;
            }
            break;
        }
    }
    ImGui::PopID();
    return true;
}

// Returns false when the joint has no footing detail, so that the caller can show the properties
// instead. The design pointer is dereferenced just after footing_detail has found something.
bool footing_detail_panel(App& app, std::size_t joint) {
    const DesignResults* d = app.results.design ? &*app.results.design : nullptr;
    const auto which = footing_detail(d, joint);
    if (!which) return false;
    ImGui::PushID("footing");
    // A combined footing has its own view and editor, so it leaves here and skips the single
    // footing's sketch and rows.
    if (which->combined) {
        combined_footing(app, d->combined_footings[*which->combined], *which->combined, joint);
        ImGui::PopID();
        return true;
    }
    const FootingView v = footing_view(app.doc.project, *d, which->design);
    detail_heading(v.heading);
    const FoundationDesign& f = d->foundations[which->design];
    const bool dark = app.session.dark_theme;
    paint_area(sketch_width(), k_footing_sketch_height, [&](paint::Painter& p, Box r) {
        footing_design_text(p, r, f, v.column.first, v.column.second, v.pile_d, v.sketch_label, dark);
    });
    label_value_grid("footing", v.rows);
    if (!v.notes.empty()) small_weak(v.notes, k_detail_note_points);
    // Present just when the view supplies a text about the default soil pressure; the amber colour
    // sets it apart from the other notes.
    if (!v.default_qa.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        coloured_text(v.default_qa, colour_of(k_default_qa_amber));
        ImGui::PopTextWrapPos();
    }
    small_weak(v.hint, k_note_points);
    if (!v.ratio_rows.empty()) label_value_grid("ratios", v.ratio_rows);
    // Pile caps get an explanation in place of the editor, whose fields describe a footing on
    // soil.
    switch (footing_edit_state(app.doc.project, d, joint)) {
        case FootingEditState::None:
            break;
        case FootingEditState::PileCap:
            small_weak(pile_cap_note(), k_note_points);
            break;
        case FootingEditState::Edit:
            footing_edit(app, joint);
            break;
    }
    ImGui::PopID();
    return true;
}

// Returns true just when a different section was picked, which the frame rows use as their signal
// to write. An index past the list shows whatever section_text gives for it, with no entry marked.
bool section_combo(const char* id, const Project& p, std::size_t& section) {
    const auto name = [&p](std::size_t k) { return p.sections[k].name; };
    const std::optional<std::size_t> current = section < p.sections.size() ? std::optional(section) : std::nullopt;
    const auto picked = name_combo(id, 170, section_text(p, section), p.sections.size(), name, current);
    if (picked) section = *picked;
    return picked.has_value();
}

// Needs no return value because its caller writes the whole area copy anyway.
void slab_type_combo(const char* id, const Project& p, std::size_t& slab) {
    const auto name = [&p](std::size_t k) { return p.slab_types[k].name; };
    const std::optional<std::size_t> current = slab < p.slab_types.size() ? std::optional(slab) : std::nullopt;
    if (const auto picked = name_combo(id, 150, slab_type_text(p, slab), p.slab_types.size(), name, current))
        slab = *picked;
}

// Shows a block for each kind of object in the selection. valid_selected works against the current
// project sizes, and the test for an empty list is what lets the blocks call front().
void properties_panel(App& app) {
    heading_text(tr("Properti", "Properties"));
    spaced_separator();
    begin_project_edits(app.session);  // every row below edits the project
    // each block reads the project after the blocks above wrote theirs
    if (const auto joints = valid_selected(app.ws.selection.joints, app.doc.project.joints.size()); !joints.empty()) {
        // The blocks reuse labels and ids, such as the presets button, so each kind gets an id
        // scope of its own.
        ImGui::PushID("joints");
        joint_block(app, joints);
        ImGui::PopID();
    }
    if (const auto frames = valid_selected(app.ws.selection.frames, app.doc.project.frames.size()); !frames.empty()) {
        ImGui::PushID("frames");
        frame_block(app, frames);
        ImGui::PopID();
    }
    if (const auto areas = valid_selected(app.ws.selection.areas, app.doc.project.areas.size()); !areas.empty()) {
        ImGui::PushID("areas");
        area_block(app, areas);
        ImGui::PopID();
    }
    // Closes the greyed range opened at the top; it must be reached whichever blocks were drawn.
    ImGui::EndDisabled();
}

// Chooses one view from the results and the selection. The member view ends here; the slab, wall
// and footing views end here when they drew a detail and otherwise continue to the properties at
// the bottom.
void selection_detail_panel(App& app) {
    const ImGuiWindowFlags scroll_both = ImGuiWindowFlags_HorizontalScrollbar;
    switch (detail_view(app.results, app.ws)) {
        case DetailView::MemberDesign: {
            // Dereferencing begin() relies on detail_view choosing this view just for a selection
            // that holds a frame; the other two views rely on it in the same way.
            const std::size_t frame = *app.ws.selection.frames.begin();
            member_design_heading(app.win, frame);
            // The selection may name a frame that the project no longer has; then the heading
            // stands alone.
            if (frame < app.doc.project.frames.size()) {
                if (ImGui::BeginChild("##detail_member", ImVec2(0, 0), false, scroll_both))
                    member_design_panel(app, frame);
                // ImGui requires EndChild whatever BeginChild returned, so it stands outside the
                // condition, here and for the other children.
                ImGui::EndChild();
            }
            return;
        }
        case DetailView::SlabWallDesign: {
            bool shown = false;
            if (ImGui::BeginChild("##detail_area")) {
                strong_text(tr("Detail desain", "Design detail"));
                spaced_separator();
                shown = slab_wall_detail_panel(app, *app.ws.selection.areas.begin());
            }
            ImGui::EndChild();
            // Tested after EndChild, since returning from inside would leave the child window
            // open. A false value leads on to the properties.
            if (shown) return;
            break;
        }
        case DetailView::FootingDesign: {
            bool shown = false;
            if (ImGui::BeginChild("##detail_footing")) {
                strong_text(tr("Detail pondasi", "Footing detail"));
                spaced_separator();
                shown = footing_detail_panel(app, *app.ws.selection.joints.begin());
            }
            ImGui::EndChild();
            if (shown) return;
            break;
        }
        case DetailView::Properties:
            break;
    }
    if (ImGui::BeginChild("##detail_properties")) properties_panel(app);
    ImGui::EndChild();
}

}  // namespace tavik
