// Left side panel: tab bar, items of the current tab, member-kind rows, request handling.
#include "gui/panels.hpp"

#include "app/autofix_actions.hpp"
#include "app/detail_panels.hpp"
#include "app/panels_model.hpp"
#include "app/review_model.hpp"
#include "app/screen_terms.hpp"
#include "base/text.hpp"
#include "design/footing.hpp"
#include "design/shelldesign.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_ui.hpp"
#include "gui/panel_kit.hpp"
#include "project/doc.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // RenderTextEllipsis

#include <algorithm>
#include <cfloat>
#include <optional>
#include <span>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>

namespace tavik {

// Defined in the review part near the end of the file, and declared here because
// review_section_body calls it from above that definition. The later definition omits `static` but
// keeps the internal linkage this first declaration gives it, as do the other functions declared
// in this group.
static void result_tables_buttons(App& app);

// The three load blocks are defined with the loads sections further down, while area_block,
// frame_block and joint_block call them earlier from the property editors.
static void area_load_block(App& app, std::span<const std::size_t> areas);

static void member_load_block(App& app, std::span<const std::size_t> frames);

static void joint_load_block(App& app, std::span<const std::size_t> joints);

// False when the joint has no footing detail to show; selection_detail_panel then goes on to the
// property editors instead.
static bool footing_detail_panel(App& app, std::size_t joint);

// The slab or wall design detail and the footing detail: true when they showed something.
static bool slab_wall_detail_panel(App& app, std::size_t area);

// (label, value) rows as a two-column grid: labels weak, values plain.
static void label_value_grid(const std::string& id, const ValueRows& rows);

namespace {

// Defined in a later unnamed namespace. The unnamed namespaces directly inside `tavik` are one and
// the same within a translation unit, so this declaration and that definition name the same
// function.
void review_section_body(App& app, PanelBody body, PanelRequests& requests);

// Bodies that later panels fill open on nothing until then.
void section_body(App& app, PanelBody body, PanelRequests& requests) {
    // Each body in an id scope of its own: their rows number their ids from 0 as the
    // member-kind rows do.
    ImGui::PushID(int(body));
    // The bodies handed `requests` can leave work for handle_panel_requests, which runs once the
    // whole panel is drawn. A body without a case of its own draws nothing. The cases break rather
    // than return, so that PopID below closes the scope on each path.
    switch (body) {
        case PanelBody::LevelRows: construction_levels_section(app.doc, app.ws, level_lists(app.doc.project)); break;
        case PanelBody::GridRows: {
            const GridLines g = project_grid(app.doc);  // a copy: the section may add a line
            grid_section(app.doc, app.ws, app.win, g.x, g.y);
            break;
        }
        case PanelBody::ProjectInfo: project_info_section(app.doc.project.info); break;
        case PanelBody::DrawingSettings: label_options_section(app.doc, app.ws); break;
        case PanelBody::JointTable: joint_table(app.doc, app.ws, requests); break;
        case PanelBody::ElementTable: element_table(app); break;
        case PanelBody::AreaTable: area_table_section(app.doc, app.ws); break;
        // Six bodies share one entry point. Four of them read the analysis output, whose presence
        // review_section_body tests in one place; the report and the working drawings are let
        // through before that test.
        case PanelBody::ResultDisplay:
        case PanelBody::CriticalResponses:
        case PanelBody::Summary:
        case PanelBody::TablesReports:
        case PanelBody::CalculationReport:
        case PanelBody::WorkingDrawings: review_section_body(app, body, requests); break;
        case PanelBody::LoadCases: load_cases_section(app.doc, app.results, app.ws, app.session, requests); break;
        case PanelBody::JointLoads: joint_loads_section(app.doc, app.ws, requests); break;
        case PanelBody::MemberLoads: member_loads_section(app.doc, app.ws, requests); break;
        case PanelBody::AreaLoads: area_loads_section(app.doc, app.ws, requests); break;
        case PanelBody::Combinations: combination_list_section(app.doc, app.win); break;
        default: break;
    }
    ImGui::PopID();
}

// The id of a row is its kind and not its place in the list, so a row stays the same widget when
// kinds above it appear or vanish between frames.
void member_kind_rows_ui(Document& doc, Workspace& ws) {
    for (const MemberKindRow& row : member_kind_rows(doc.project)) {
        ImGui::PushID(int(row.kind));
        if (selectable_label(row.text, member_kind_hover())) click_member_kind(doc, ws, row.kind);
        ImGui::PopID();
    }
}

}  // namespace

// The place of a label is cast straight to LeftTab, so left_tab_labels must list the tabs in the
// order of that enum. A click takes effect at once: the buttons after the clicked one already draw
// with the new tab, the ones before it follow in the next frame.
void left_panel_tabs(Document& doc, Results& results, Workspace& ws) {
    const auto labels = left_tab_labels(doc, results);
    for (std::uint8_t k = 0; k < labels.size(); ++k) {
        if (k) ImGui::SameLine();
        if (choice_button(labels[k], ws.left_tab == LeftTab(k))) ws.left_tab = LeftTab(k);
    }
}

// The item list is computed once, then drawn from top to bottom. Sections write what they want
// done into the one `requests` object, shared by reference, and it is handed over after the loop.
// An edit made by an early item therefore doesn't change the list of items until the next frame.
void workflow_panel(App& app) {
    PanelRequests requests;
    const std::vector<PanelItem> items = panel_items(app);
    // No index in the ids: a section keeps its open state under its title alone.
    for (const PanelItem& item : items) {
        switch (item.kind) {
            case PanelItemKind::ProjectLabel: strong_text(item.text); break;
            case PanelItemKind::Section: {
                // The lambda holds `item` and `requests` by reference, so it has to be called
                // before this case ends, as part of drawing the section. Keeping it for a later
                // frame would leave both references dangling.
                const auto body = [&] { section_body(app, item.body, requests); };
                if (item.framed) framed_section(item.text, item.open_at_first, body);
                else plain_section(item.text, item.open_at_first, body);
                break;
            }
            case PanelItemKind::MemberKindRows: member_kind_rows_ui(app.doc, app.ws); break;
            case PanelItemKind::Separator: ImGui::Separator(); break;
            case PanelItemKind::Space: ImGui::Dummy(ImVec2(0, 6)); break;
            case PanelItemKind::Explorer: explorer_tree(app, item.parts); break;
            case PanelItemKind::ValidationPanel: validation_panel(app); break;
            case PanelItemKind::RunButton:
                // The group makes everything analyse_design_button draws one item for the layout,
                // so what follows is placed below the whole of it.
                ImGui::BeginGroup();
                analyse_design_button(item.enabled, app);
                ImGui::EndGroup();
                break;
            case PanelItemKind::ValidateFirst: note(item.text, 12.0f); break;
            case PanelItemKind::LastError:
                // A wrap position of 0 stands for the right edge of the content region. Without it
                // a long error message would run on in one line past the edge of the panel. The
                // push stays in force until its pop, so the two must remain paired.
                ImGui::PushTextWrapPos(0.0f);
                coloured_text(item.text, rgb(220, 70, 60));
                ImGui::PopTextWrapPos();
                break;
            case PanelItemKind::LoadingSteps: group_frame([&] { loading_steps_list(app.doc, app.win); }); break;
            case PanelItemKind::DesignSummary: design_summary(app); break;
            case PanelItemKind::ClickTools:     // the click-tool options come with the drawing tools
                break;
        }
    }
    // This must stay behind the loop. Sections hold references into the project while they draw,
    // as load_cases_section does with `PCase& c`, and ask for things like the deletion of a case;
    // carried out in the middle of drawing, that would pull the vector away under them.
    handle_panel_requests(app, requests);
}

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
std::optional<std::size_t> name_combo(const char* id, float width, const std::string& shown,
                                      std::size_t count, const std::function<std::string(std::size_t)>& name,
                                      std::optional<std::size_t> current) {
    // Stays empty while the list is closed, and also when the entry already in force is clicked
    // again, so a caller may treat any value as a real change and write it. `name` is called for
    // the entries only while the list is open.
    std::optional<std::size_t> picked;
    // A width of 0 leaves the toolkit's default width, which is how the callers with plain grid
    // cells use it.
    if (width > 0) ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id, gui_text(shown))) {
        for (std::size_t k = 0; k < count; ++k) {
            // The position as id scope keeps two entries with the same name apart; names of
            // sections or footings come from the user and may repeat.
            ImGui::PushID(int(k));
            // An empty `current` compares unequal to every position. Callers pass it for a stored
            // index outside the list: then nothing is highlighted, and a click on any entry counts
            // as a pick.
            const bool selected = current == k;
            if (ImGui::Selectable(gui_text(name(k)), selected) && !selected) picked = k;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return picked;
}

// One row of a two-column grid: the label, then the cursor in the editor column.
void grid_row(const char* label) {
    // Needs an open table with at least two columns, as begin_grid makes it. The cursor is left in
    // the second column, so the next widget the caller draws becomes the editor of this row.
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    plain_text(label);
    ImGui::TableSetColumnIndex(1);
}

// On false no table is open and the caller must skip both its rows and EndTable; on true it must
// call EndTable itself. The label column takes the width of its widest label and the editor column
// stretches over the rest.
bool begin_grid(const char* id) {
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingStretchProp)) return false;
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("##editor", ImGuiTableColumnFlags_WidthStretch);
    return true;
}

// -- joints

void joint_coordinate_rows(Document& doc, Results& results, Workspace& ws, std::size_t joint) {
    // The three fields edit this local copy. The project still holds the old position when
    // move_joint is called, after the grid has been closed, so one call carries all the axes
    // changed in the frame.
    Vec3 pos = doc.project.joints[joint].pos;
    bool changed = false;
    if (begin_grid("##joint_xyz")) {
        double* values[3] = {&pos.x, &pos.y, &pos.z};
        const char* labels[3] = {"X (m)", "Y (m)", "Z (m)"};
        for (int k = 0; k < 3; ++k) {
            grid_row(labels[k]);
            ImGui::PushID(k);
            ImGui::SetNextItemWidth(-1);
            // `|=` evaluates its right side whatever `changed` already holds. Written with `||`,
            // the fields after a changed one would not be drawn in that frame.
            changed |= drag_f64("##c", *values[k], 0.05, "%.3f");
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (changed) move_joint(doc, results, ws, joint, pos);
}

// Button k stands for SupportPreset(k), so the name tables and the enum must keep the same order.
// The preset goes to all the joints handed in, at the moment of the click.
void support_preset_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    ImGui::PushID("presets");
    for (std::size_t k = 0; k < k_support_preset_names.size(); ++k) {
        const char* name = tr(k_support_preset_names[k], k_support_preset_names_en[k]);
        // The row has to know the width before the button exists: the text plus the frame padding
        // on both sides. A text of 60 points with a padding of 4 asks for 68.
        wrap_row(k == 0, ImGui::CalcTextSize(name).x + 2 * ImGui::GetStyle().FramePadding.x);
        if (kit_button(name)) apply_support_preset(doc, results, ws, joints, SupportPreset(k));
    }
    ImGui::PopID();
}

// The boxes show the flags of the first joint, so `joints` must not be empty. The flags are read
// here, after the preset buttons have run, because a set read earlier would be written back over a
// preset clicked in the same frame.
void restraint_checkboxes(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    std::array<bool, 6> flags = doc.project.joints[joints.front()].restraint;
    ImGui::PushID("restraints");
    for (std::size_t k = 0; k < flags.size(); ++k) {
        wrap_row(k == 0, ImGui::GetFrameHeight() + ImGui::CalcTextSize(k_restraint_names[k]).x + 8);
        bool flag = flags[k];
        if (kit_checkbox(k_restraint_names[k], flag)) flags[k] = flag;
    }
    ImGui::PopID();
    // Called in each frame, clicked or not, with all six flags of the first joint. Telling an edit
    // from an idle frame, and deciding what the other joints get, is left to write_restraints.
    write_restraints(doc, results, ws, joints, flags);
}

// The list is the project's footings shifted by one to make room for "automatic". With three
// footings and the joint on footing 1, entry 2 is highlighted; picking entry 3 stores footing 2,
// and picking entry 0 stores no index at all. Without footings there is nothing to choose and the
// row is left out.
void foundation_row(Document& doc, Results& results, std::span<const std::size_t> joints) {
    const Project& p = doc.project;
    if (p.foundations.empty()) return;
    const std::optional<std::size_t> current = p.joints[joints.front()].foundation;
    plain_text(tr("Pondasi:", "Foundation:"));
    ImGui::SameLine();
    // entry 0 is "automatic", entry k + 1 the footing k
    const std::optional<std::size_t> shown_entry =
        current && *current < p.foundations.size() ? std::optional<std::size_t>(*current + 1) : std::optional<std::size_t>(0);
    const auto name = [&p](std::size_t k) {
        return k == 0 ? std::string(tr("otomatis", "automatic")) : p.foundations[k - 1].name;
    };
    // A stored index past the end of the list, say 7 with three footings, is passed on as no
    // current entry. Otherwise "automatic" would count as already chosen and clicking it could not
    // replace the stale index.
    const auto picked = name_combo("##foundation", 0, foundation_text(p, current), p.foundations.size() + 1, name,
                                   current && *current >= p.foundations.size() ? std::nullopt : shown_entry);
    if (picked) write_foundation(doc, results, joints, *picked == 0 ? std::nullopt : std::optional<std::size_t>(*picked - 1));
}

// Coordinates and results belong to one joint and are drawn only when a single one is selected.
// The supports, the footing and the loads work on the whole selection, with the first joint
// supplying what the fields show.
void joint_block(App& app, std::span<const std::size_t> joints) {
    strong_text(joint_block_title(joints.size()));
    if (joints.size() == 1) joint_coordinate_rows(app.doc, app.results, app.ws, joints.front());
    plain_text(tr("Tumpuan", "Support"));
    support_preset_buttons(app.doc, app.results, app.ws, joints);
    restraint_checkboxes(app.doc, app.results, app.ws, joints);
    foundation_row(app.doc, app.results, joints);
    joint_load_block(app, joints);
    if (joints.size() == 1) joint_result_lines(app.doc, app.results, app.ws, joints.front());
    spaced_separator();
}

// -- frames

void frame_properties_rows(App& app, std::span<const std::size_t> frames) {
    // The editors show and change a copy of the first frame. Each edit is passed on with the tag
    // of the one field that was touched, because the other values of the copy belong to the first
    // frame alone. A new editor here needs the matching FrameField, or its edit is announced as
    // another field.
    PFrame copy = app.doc.project.frames[frames.front()];
    if (!begin_grid("##frame_rows")) return;
    grid_row(tr("Penampang", "Section"));
    if (section_combo("##fsec", app.doc.project, copy.section)) write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Section, copy);

    grid_row(tr("Tipe", "Type"));
    ImGui::PushID("truss");
    // Both clicks are taken into variables first, so that both buttons are drawn whatever the
    // first one returns.
    const bool frame_chosen = choice_button("Frame", !copy.truss);
    ImGui::SameLine();
    const bool truss_chosen = choice_button("Truss", copy.truss);
    ImGui::PopID();
    // True only when the button of the other type was clicked; a click on the type already in
    // force writes nothing. In either branch `truss_chosen` is then the new value: true when Truss
    // was clicked, false when Frame was.
    if ((frame_chosen && copy.truss) || (truss_chosen && !copy.truss)) {
        copy.truss = truss_chosen;
        write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Truss, copy);
    }

    grid_row("β (°)");
    {
        const double lo = -360.0, hi = 360.0;
        ImGui::SetNextItemWidth(-1);
        // The limits hold while dragging. The field has no AlwaysClamp flag, so a typed number may
        // go past them, and the finiteness test keeps an infinity or a NaN out of the project.
        if (ImGui::DragScalar("##beta", ImGuiDataType_Double, &copy.beta, 1.0f, &lo, &hi) && std::isfinite(copy.beta))
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Beta, copy);
    }

    grid_row(tr("Pelepasan momen", "Moment release"));
    {
        // release_entry turns the releases at the two ends into one position in the list and
        // release_pair turns a picked position back into the pair. The two must stay inverse to
        // each other, in the order of k_release_entries.
        const std::size_t entry = release_entry(copy.release_i, copy.release_j);
        const auto name = [](std::size_t k) { return std::string(k_release_entries[k]); };
        if (const auto picked = name_combo("##release", 0, k_release_entries[entry], k_release_entries.size(), name, entry)) {
            std::tie(copy.release_i, copy.release_j) = release_pair(*picked);
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Release, copy);
        }
    }

    grid_row(tr("Zona kaku I / J", "Rigid zone I / J"));
    {
        // The two length fields share the cell: with 208 points available and a spacing of 8 each
        // gets 100. In a narrow panel the floor of 40 points keeps them usable, even though
        // together they may then be wider than the cell.
        const float w = std::max((ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2, 40.0f);
        ImGui::SetNextItemWidth(w);
        bool changed = drag_quantity("##rz_i", copy.rigid_i, QuantityKind::Length, 0.01, true);
        // edit_started looks at the last item, so it has to follow its field directly, before
        // SameLine and the second field. It also comes before write_frame_field below, while the
        // project still holds the old lengths.
        if (edit_started()) drag_started(app);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(w);
        changed |= drag_quantity("##rz_j", copy.rigid_j, QuantityKind::Length, 0.01, true);
        if (edit_started()) drag_started(app);
        if (changed) write_frame_field(app.doc, app.results, app.ws, frames, FrameField::RigidZones, copy);
    }

    grid_row(tr("Titik sisip", "Insertion point"));
    {
        const std::size_t entry = cardinal_entry(copy.cardinal);
        const auto name = [](std::size_t k) { return std::string(k_cardinal_entries[k]); };
        // Insertion points are stored from 1 to 10 and listed from 0 to 9, so picking entry 4
        // stores 5. For a stored number outside that range no entry counts as current, and each of
        // them can be picked to replace it.
        const std::optional<std::size_t> current =
            copy.cardinal >= 1 && copy.cardinal <= 10 ? std::optional<std::size_t>(entry) : std::nullopt;
        if (const auto picked = name_combo("##cardinal", 130, k_cardinal_entries[entry], k_cardinal_entries.size(), name,
                                           current)) {
            copy.cardinal = std::uint8_t(*picked + 1);
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::Cardinal, copy);
        }
        ImGui::SameLine();
        // This button hands over the copy unchanged by itself; the AutoZones tag alone tells
        // write_frame_field that the rigid zones are to come from the member sizes.
        if (small_button(tr("otomatis", "auto"),
                         tr("Zona kaku dari dimensi kolom/balok yang bertemu (faktor di Edit → Offset ujung otomatis)",
                            "Rigid zones from the column/beam sizes meeting at the joints (factor in Edit → Auto end offsets)")))
            write_frame_field(app.doc, app.results, app.ws, frames, FrameField::AutoZones, copy);
    }

    // Length and end joints are read from the project and not from the copy, after the editors
    // above have written. They describe one member, so a multiple selection leaves them out.
    if (frames.size() == 1) {
        grid_row(tr("Panjang", "Length"));
        plain_text(frame_length_text(app.doc.project, frames.front()));
        grid_row("I → J");
        plain_text(frame_ends_text(app.doc.project.frames[frames.front()]));
    }
    ImGui::EndTable();
}

// Raises the window's open flag and nothing else; drawing the window is not done here. The
// caller's id keeps the button of the frame block apart from the one of the area block.
void live_presets_button(Windows& win, const char* id) {
    ImGui::PushID(id);
    if (kit_button(tr("Preset beban hidup SNI 1727:2020…", "SNI 1727:2020 live-load presets…"))) win.live_presets.open = true;
    ImGui::PopID();
}

// The detail button needs both a single member and a finished design, since it opens the detail of
// exactly that member. The properties come before the loads and the results, so what follows an
// edit in this frame is drawn from the edited project.
void frame_block(App& app, std::span<const std::size_t> frames) {
    strong_text(frame_block_title(frames.size()));
    if (frames.size() == 1 && app.results.design &&
        kit_button((std::string("ⓘ ") + tr("Detail desain elemen", "Member design detail")).c_str(),
                   tr("Rasio, langkah hitungan dengan pasal, penampang berpenulangan, ganti penampang dan desain ulang.",
                      "Ratio, calculation steps, section, change and redesign.")))
        open_member_detail_first(app.win, frames.front());
    frame_properties_rows(app, frames);
    member_load_block(app, frames);
    live_presets_button(app.win, "frame_presets");
    if (frames.size() == 1) member_result_lines(app.results, app.ws, frames.front());
    spaced_separator();
}

// -- areas

void area_properties_rows(const Project& p, AreaCopy& copy, std::span<const std::size_t> areas) {
    // Unlike the frame editors this one writes nothing to the project. It changes `copy` in place,
    // and area_block hands the result to write_area_copy once the grid is closed.
    if (!begin_grid("##area_rows")) return;
    grid_row(tr("Penampang", "Section"));
    slab_type_combo("##aslab", p, copy.slab);

    grid_row(tr("Tipe", "Type"));
    {
        const std::size_t kind = std::size_t(copy.kind);
        const auto name = [](std::size_t k) { return std::string(k_area_kind_names[k]); };
        // A stored kind outside the name table counts as no current entry, so that any entry can
        // be picked in its place.
        const std::optional<std::size_t> current = kind < k_area_kind_names.size() ? std::optional(kind) : std::nullopt;
        if (const auto picked = name_combo("##akind", 0, area_kind_text(copy.kind), k_area_kind_names.size(), name, current))
            copy.kind = AreaKind(*picked);
    }

    grid_row(tr("Distribusi", "Distribution"));
    ImGui::PushID("dist");
    // No test for a change is needed: a click on the button already selected assigns the value the
    // copy holds anyway.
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
    // `openings` is the project's own vector, so nothing is changed while it is drawn. The rows
    // report through one OpeningEdit instead, which wall_openings_block applies after the table is
    // closed. If two rows reported in one frame the later row would win.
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
        // The fields work on a copy of the opening. The stored one keeps its old values until the
        // edit is applied, and a refused or overridden edit leaves no trace in the project.
        Opening o = openings[r];
        struct Column {
            const char* id;
            double* value;
            double lo, hi;
        };
        // Position and sill may start at 0, while width and height have a lower bound of 0.1 m, so
        // that dragging cannot shrink an opening to nothing. The limits are kept in the array
        // because DragScalar takes pointers to them.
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
        // Deleting goes before editing within a row: when the cross is clicked, values changed in
        // the same frame no longer matter.
        if (small_button("✕")) edit = {OpeningAction::Delete, r, {}};
        else if (changed) edit = {OpeningAction::Edit, r, o};
        ImGui::PopID();
    }
    ImGui::EndTable();
    return edit;
}

// Returns None without a click. The buttons are separate from the table so that openings can be
// added while the list is still empty.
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
    // An edit from the table takes precedence, and a button counts only when no row reported
    // anything. The test stands behind the initialiser, so the buttons are drawn in either case.
    if (const OpeningAction add = opening_buttons(); add != OpeningAction::None && edit.action == OpeningAction::None)
        edit.action = add;
    ImGui::PopID();
    // Runs after the rows have been drawn, because it may add to or delete from the vector they
    // were read from. It is called without an edit too, with the action left at None.
    apply_opening_edit(app, area, edit);
}

// The copy is taken from the first area, changed by the editors and then written for all selected
// ones, in each frame. wall_size asks the project after that write, so an area whose type was just
// changed is judged by its new type when the openings are drawn.
void area_block(App& app, std::span<const std::size_t> areas) {
    strong_text(area_block_title(areas.size()));
    AreaCopy copy = area_copy(app.doc.project.areas[areas.front()]);
    area_properties_rows(app.doc.project, copy, areas);
    write_area_copy(app.doc, app.results, app.ws, areas, copy);
    if (areas.size() == 1)
        if (const auto size = wall_size(app.doc.project, areas.front())) wall_openings_block(app, areas.front(), *size);
    area_load_block(app, areas);
    live_presets_button(app.win, "area_presets");
}

// "Detail desain" with the "⤢" button at the right end of the row.
void member_design_heading(Windows& win, std::size_t frame) {
    // The text is shorter than the button, so it is moved down by half the difference to share its
    // middle line: a button 20 points high and a text of 14 give 3. The row's start is remembered
    // because the button has to begin there again.
    const float row_y = ImGui::GetCursorPosY();
    const float height = ImGui::GetFrameHeight();
    ImGui::SetCursorPosY(row_y + (height - ImGui::GetTextLineHeight()) / 2);
    strong_text(tr("Detail desain", "Design detail"));
    const float button = ImGui::CalcTextSize(gui_text("⤢")).x + 2 * ImGui::GetStyle().FramePadding.x;
    // Places the button so that it ends at the right edge of the content. In a window narrower
    // than the button the result is held at 0, which SameLine takes as "directly after the last
    // item" and not as an absolute position.
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - button, 0.0f));
    ImGui::SetCursorPosY(row_y);
    if (kit_button("⤢", tr("Buka di jendela besar", "Open in a large window"))) open_member_detail(win, frame);
    spaced_separator();
}

}  // namespace

namespace {

// Leaves out the colour's alpha, so these detail colours are drawn opaque whatever they carry.
ImVec4 detail_colour(paint::Rgba c) { return rgb(c.r, c.g, c.b); }

// strong_text has no colour parameter and draws in the current text colour, hence the push and pop
// around it.
void strong_coloured(const std::string& text, paint::Rgba c) {
    ImGui::PushStyleColor(ImGuiCol_Text, detail_colour(c));
    strong_text(text);
    ImGui::PopStyleColor();
}

// Weak small text that wraps at the panel edge.
void small_weak(const std::string& text, float points) {
    ImGui::PushTextWrapPos(0.0f);
    weak_text(text, points);
    ImGui::PopTextWrapPos();
}

// Title, line and status are meant for one row. The width of each following part is measured
// before it is drawn, because wrap_row has to choose between the same line and a new one first.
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
    // Edits a copy, so `value` keeps what was stored until a finite number arrives, even if that
    // lies outside the range. The flag clamps typed numbers as well as dragged ones. The return
    // value tells that the field changed, not that the number was accepted.
    ImGui::SetNextItemWidth(110.0f);
    double v = value;
    const bool changed =
        ImGui::DragScalar(id, ImGuiDataType_Double, &v, speed, &lo, &hi, "%.0f", ImGuiSliderFlags_AlwaysClamp);
    if (changed && std::isfinite(v)) value = std::clamp(v, lo, hi);
    return changed;
}

// A combo box 56 points wide over bar diameters shown as `mark` and the diameter.
void bar_combo(const std::string& id, const char* mark, double& d, std::span<const double> choices) {
    // Entries are matched by exact equality. A diameter missing from the list, such as 14 among
    // the slab bars, is still shown on the closed box but highlights no entry, and it is kept
    // until one is picked.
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
    if (ImGui::RadioButton(gui_text(s.this_one), !apply_all)) apply_all = false;
    log_item_text(s.this_one);
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(s.all), apply_all)) apply_all = true;
    log_item_text(s.all);
}

// A two-column grid for an edit: columns 10 points, rows 4 points apart.
bool begin_edit_grid(const std::string& id) {
    // The padding applies on both sides of a cell, so 5 by 2 becomes 10 points between columns and
    // 4 between rows. It must stay pushed while the table is open. On failure it is popped here,
    // so end_edit_grid may be called only after a true result.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 2.0f));
    if (ImGui::BeginTable(id.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) return true;
    ImGui::PopStyleVar();
    return false;
}
// The reverse of begin_edit_grid, in reverse order: the table is closed while its padding is still
// in force, then the padding is taken off the stack.
void end_edit_grid() {
    ImGui::EndTable();
    ImGui::PopStyleVar();
}

// Draws nothing when there is no candidate to judge, so the callers pass the model's check on
// without testing it.
void candidate_line(const std::optional<CandidateLine>& c) {
    if (!c) return;
    ImGui::PushTextWrapPos(0.0f);
    coloured_text(c->text, detail_colour(c->pass ? k_detail_pass : k_detail_fail));
    ImGui::PopTextWrapPos();
}

// Diameters in mm offered by the two editors. They limit what can be picked, not what may be
// stored: bar_combo goes on showing a value from outside its list.
constexpr double k_slab_bars[] = {8, 10, 12, 13, 16};
constexpr double k_footing_bars[] = {10, 13, 16, 19, 22, 25};

// open_slab_edit must leave a value in `detail_edit`, which is dereferenced straight after. The
// fields below change this edit in the workspace, which outlives the frame, and not the project;
// changes leave it through apply_slab_action.
void slab_edit(App& app, std::size_t area) {
    open_slab_edit(app.ws.detail_edit, app.doc.project, area);
    DetailEdit& e = *app.ws.detail_edit;
    ImGui::Dummy(ImVec2(0, 6));
    strong_text(tr("Ubah pelat", "Edit slab"));
    // The area number is part of the id, so the table and its fields are different widgets for
    // each slab, and a field being edited does not carry over when another slab is selected.
    if (begin_edit_grid("slabfix" + std::to_string(area))) {
        row_label(tr("Tebal (mm)", "Thickness (mm)"));
        drag_range("##t", e.thickness, 60.0, 600.0, 5.0f);
        row_label(tr("Tulangan", "Bars"));
        if (ImGui::RadioButton(gui_text(tr("otomatis", "automatic")), !e.specify_bars)) e.specify_bars = false;
        log_item_text(tr("otomatis", "automatic"));
        ImGui::SameLine();
        if (ImGui::RadioButton(gui_text(tr("tentukan", "specify")), e.specify_bars)) e.specify_bars = true;
        log_item_text(tr("tentukan", "specify"));
        // Read after the radio buttons, so the diameter and spacing row appears in the very frame
        // in which "specify" is clicked.
        if (e.specify_bars) {
            row_label(tr("Ø / jarak (mm)", "Ø / spacing (mm)"));
            bar_combo("##slabd" + std::to_string(area), "Ø", e.bar_d, k_slab_bars);
            ImGui::SameLine();
            drag_range("##s", e.bar_s, 75.0, 450.0, 5.0f);
        }
        end_edit_grid();
    }
    // Built after the fields, so that the check and the state of the Apply button belong to the
    // numbers now on screen. The scope row comes after it and changes the flag in the workspace,
    // which this model was built without.
    const SlabEditModel m = slab_edit_model(app, area);
    scope_row(m.scope, app.ws.detail_edit->apply_all);
    candidate_line(m.check);
    // At most one action leaves the frame, and a later button would override an earlier one. Fix
    // is enabled only when the model has a fix to offer, and the button for all slabs is drawn
    // only when at least two fail. Without a click the action stays None.
    DetailAction action = DetailAction::None;
    if (kit_button(tr("Terapkan", "Apply"), nullptr, m.changed)) action = DetailAction::Apply;
    ImGui::SameLine();
    if (kit_button(tr("Perbaiki otomatis", "Fix automatically"), m.fix_hover, m.fix.has_value()))
        action = DetailAction::Fix;
    if (m.failing >= 2 && kit_button(m.fix_all_label.c_str())) action = DetailAction::FixAll;
    apply_slab_action(app, area, action, m);
}

// Follows the same path as slab_edit: open the edit, draw its fields, build the model from it,
// then apply one action. When no input can be found for this joint it draws nothing. The design is
// passed as a pointer, null when there is none.
void footing_edit(App& app, std::size_t joint) {
    const auto f = footing_input_at(app.doc.project, app.results.design ? &*app.results.design : nullptr, joint);
    if (!f) return;
    open_footing_edit(app.ws.detail_edit, *f, joint);
    DetailEdit& e = *app.ws.detail_edit;
    ImGui::Dummy(ImVec2(0, 6));
    strong_text(tr("Ubah pondasi", "Edit footing"));
    if (begin_edit_grid("footfix" + std::to_string(joint))) {
        row_label("B = L (mm)");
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
    // Built after the fields have been drawn, so check, labels and enabled states match this
    // frame's numbers. Unlike for slabs the scope row is optional, and the model decides whether
    // it appears.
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
}

// `g` refers into the design results. It is read for the view, the edit and the model, and nothing
// reads it after apply_combined_qa at the end, which may change the app. The bearing value is the
// one quantity that can be edited here.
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
    plain_text(tr("qa tanah (kPa)", "Allowable qa (kPa)"));
    ImGui::SameLine();
    drag_range("##cqa", e.qa, 25.0, 1000.0, 5.0f);
    // Takes the edit after the field above has changed it, so the note and the Apply button judge
    // the same value that is then passed on as `e.qa`.
    const CombinedEditModel m = combined_edit_model(app.doc.project, g, e);
    small_weak(m.note, k_note_points);
    if (kit_button(tr("Terapkan & desain ulang", "Apply & redesign"), nullptr, m.apply_enabled))
        apply_combined_qa(app, m, e.qa);
}

// The sketch takes the width available and stops growing at k_detail_sketch_width; in a narrower
// panel it shrinks with it.
float sketch_width() { return std::min(ImGui::GetContentRegionAvail().x, k_detail_sketch_width); }

}  // namespace

// The style push stands outside the test for the table and so does its pop, which keeps the style
// stack balanced when BeginTable returns false. The prefix on the id keeps these grids apart from
// other tables named by the same word.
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
    // Null when there is no design. area_detail has to answer None in that case, because each of
    // the other cases below dereferences `d` without testing it.
    const DesignResults* d = app.results.design ? &*app.results.design : nullptr;
    const AreaDetail which = area_detail(d, area);
    ImGui::PushID("slabwall");
    switch (which.kind) {
        // The one early way out has to close the id scope itself. False tells the caller that
        // nothing was drawn.
        case AreaDetailKind::None: ImGui::PopID(); return false;
        case AreaDetailKind::Piers: {
            // The table has six columns: five plain cells from `r.cells` and the status last, in
            // its own colour. The view must therefore supply six headers and five cells per row.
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
                    for (int c = 0; c < 5; ++c) {
                        ImGui::TableSetColumnIndex(c);
                        plain_text(r.cells[std::size_t(c)]);
                    }
                    ImGui::TableSetColumnIndex(5);
                    coloured_text(r.status.text, detail_colour(r.status.colour));
                }
                ImGui::EndTable();
            }
            for (const StatusLabel& c : v.coupling) coloured_text(c.text, detail_colour(c.colour));
            break;
        }
        case AreaDetailKind::Wall: {
            // Reads the first wall of the list, so area_detail must not report this kind with an
            // empty one.
            const WallView v = wall_view(d->walls[which.walls.front()]);
            detail_heading(v.heading);
            label_value_grid("wall", v.rows);
            if (!v.note.empty()) small_weak(v.note, k_detail_note_points);
            break;
        }
        case AreaDetailKind::Slab: {
            const SlabDesign& s = d->slabs[which.slab];
            const SlabView v = slab_view(s);
            detail_heading(v.heading);
            const bool dark = app.session.dark_theme;
            const double cover = app.doc.project.design.cover_slab;
            // The sketch callback refers to locals of this case and to the design results, so it
            // has to run within this call.
            paint_area(sketch_width(), k_slab_sketch_height, [&](paint::Painter& p, Box r) {
                slab_design_text(p, r, s, cover, "A" + one_based(s.area), dark);
            });
            label_value_grid("slab", v.rows);
            if (!v.note.empty()) small_weak(v.note, k_detail_note_points);
            small_weak(v.hint, k_note_points);
            // The editor comes last on purpose. Applying an action may change the results that `s`
            // refers to, and neither `s` nor the view is read after this switch.
            switch (slab_edit_state(app.doc.project, area)) {
                case SlabEditState::NoType: break;
                case SlabEditState::Shell: small_weak(shell_slab_note(), k_note_points); break;
                case SlabEditState::Edit: slab_edit(app, area); break;
            }
            break;
        }
    }
    ImGui::PopID();
    return true;
}

// The result for "no footing here" is returned before the id scope is opened, so that path needs
// no PopID. A joint on a combined footing takes the branch with its own view and editor and leaves
// early, after closing the scope.
bool footing_detail_panel(App& app, std::size_t joint) {
    const DesignResults* d = app.results.design ? &*app.results.design : nullptr;
    const auto which = footing_detail(d, joint);
    if (!which) return false;
    ImGui::PushID("footing");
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
    // An empty text means there is nothing to say about the bearing value; otherwise the text
    // stands out in amber and wraps at the panel edge.
    if (!v.default_qa.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        coloured_text(v.default_qa, detail_colour(k_default_qa_amber));
        ImGui::PopTextWrapPos();
    }
    small_weak(v.hint, k_note_points);
    if (!v.ratio_rows.empty()) label_value_grid("ratios", v.ratio_rows);
    // As with the slab, the editor is drawn last: it may change the design results to which `d`
    // and `f` point, and neither is used afterwards. A pile cap gets a note in place of the
    // editor.
    switch (footing_edit_state(app.doc.project, d, joint)) {
        case FootingEditState::None: break;
        case FootingEditState::PileCap: small_weak(pile_cap_note(), k_note_points); break;
        case FootingEditState::Edit: footing_edit(app, joint); break;
    }
    ImGui::PopID();
    return true;
}

// `section` is written only on a pick and the result says so, which lets frame_properties_rows
// write to the project just then. A stored index outside the list is shown as section_text words
// it and highlights no entry.
bool section_combo(const char* id, const Project& p, std::size_t& section) {
    const auto name = [&p](std::size_t k) { return p.sections[k].name; };
    const std::optional<std::size_t> current = section < p.sections.size() ? std::optional(section) : std::nullopt;
    const auto picked = name_combo(id, 170, section_text(p, section), p.sections.size(), name, current);
    if (picked) section = *picked;
    return picked.has_value();
}

// Returns nothing, unlike section_combo: the caller works on a copy of the area and hands the
// whole copy over afterwards, so it needs no word about a change.
void slab_type_combo(const char* id, const Project& p, std::size_t& slab) {
    const auto name = [&p](std::size_t k) { return p.slab_types[k].name; };
    const std::optional<std::size_t> current = slab < p.slab_types.size() ? std::optional(slab) : std::nullopt;
    if (const auto picked = name_combo(id, 150, slab_type_text(p, slab), p.slab_types.size(), name, current))
        slab = *picked;
}

// A mixed selection shows up to three blocks one below the other, each under an id scope of its
// own so that equal widget names don't clash. The indices go through valid_selected against the
// present size of each list right before use, and an empty result skips the block, because the
// blocks read the first element untested.
void properties_panel(App& app) {
    heading_text(tr("Properti", "Properties"));
    spaced_separator();
    // each block reads the project after the blocks above wrote theirs
    if (const auto joints = valid_selected(app.ws.selection.joints, app.doc.project.joints.size()); !joints.empty()) {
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
}

// A design detail is tried first where detail_view asks for one. If the slab, wall or footing
// panel shows nothing, control leaves the switch and the property editors are drawn below, so the
// panel does not end there. The member case always returns.
void selection_detail_panel(App& app) {
    const ImGuiWindowFlags scroll_both = ImGuiWindowFlags_HorizontalScrollbar;
    switch (detail_view(app.results, app.ws)) {
        case DetailView::MemberDesign: {
            // Takes the first element of the selection without a test, as the two cases below do
            // for areas and joints. detail_view must therefore choose these views only while the
            // matching selection has an element.
            const std::size_t frame = *app.ws.selection.frames.begin();
            member_design_heading(app.win, frame);
            // The selection may hold an index the project no longer has. Then the heading is drawn
            // alone.
            if (frame < app.doc.project.frames.size()) {
                if (ImGui::BeginChild("##detail_member", ImVec2(0, 0), false, scroll_both)) member_design_panel(app, frame);
                // EndChild is called whatever BeginChild returned. The toolkit demands this
                // pairing for child windows, in contrast to tables, where the end call belongs
                // only to a successful begin.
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
        case DetailView::Properties: break;
    }
    if (ImGui::BeginChild("##detail_properties")) properties_panel(app);
    ImGui::EndChild();
}

}  // namespace tavik

// ---------------------------------------------------------------- Tables and settings sections

namespace tavik {

namespace {

constexpr float k_header_height = 20.0f;
constexpr float k_row_height = 18.0f;
constexpr float k_body_max = 260.0f;  // scrolls beyond

// One column of the side panels' tables. `id` and `en` are the header text in the two languages,
// given to `tr`; `en` also names the column to the toolkit, whatever language is shown.
struct Column {
    const char* id;
    const char* en;
    float width;  // points; 0 takes the rest of the table
};

// Rows 18 points and the item spacing apart, their fields fitted inside.
float row_pitch() { return k_row_height + ImGui::GetStyle().ItemSpacing.y; }

// A table with a header row of strong texts; the caller lays out only the rows in view and
// ends it with end_data_table.
bool begin_data_table(const char* id, std::span<const Column> columns, std::size_t n_rows) {
    // With a pitch of 22 points, five rows make a body of 110 points. Twelve would need 264, so
    // the body stops at 260 and the table scrolls. The smaller vertical paddings pushed here let a
    // field fit into a row.
    const float pitch = row_pitch();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, 1.0f));
    const float body = std::min(k_body_max, float(n_rows) * pitch);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter |
                                  ImGuiTableFlags_SizingFixedFit;
    // A table that scrolls needs an outer height, so it is given as header plus body. On failure
    // both style values are popped here, which means end_data_table may be called only after a
    // true result.
    if (!ImGui::BeginTable(id, int(columns.size()), flags, ImVec2(0.0f, k_header_height + body + 2.0f))) {
        ImGui::PopStyleVar(2);
        return false;
    }
    // Keeps the header in place while the body scrolls. It has to be said before the first row is
    // submitted.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const Column& c : columns) {
        // A width above 0 is fixed and cannot be dragged by the user; a width of 0 stretches over
        // what the fixed columns leave.
        const ImGuiTableColumnFlags cf = c.width > 0.0f
                                             ? ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize
                                             : ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoClip;
        ImGui::TableSetupColumn(c.en, cf, c.width);
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, k_header_height);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        ImGui::TableSetColumnIndex(int(k));
        strong_text(tr(columns[k].id, columns[k].en));
    }
    return true;
}

// Closes what begin_load_table opens as well, since both push the same two style values. A third
// push in one of them would need its own pop.
void end_data_table() {
    ImGui::EndTable();
    ImGui::PopStyleVar(2);
}

// Text cut short with an ellipsis at the cell edge; in full as hover text when cut.
void clipped_text(const std::string& text) {
    // The text is painted straight onto the draw list, where it takes no room. The Dummy therefore
    // reserves the cell's full width, and gives the hover test an item to ask about.
    const char* shown = gui_text(text);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Worked out before the Dummy is submitted, because that moves the cursor from which the
    // available width is measured.
    const float right = at.x + ImGui::GetContentRegionAvail().x;
    const ImVec2 size = ImGui::CalcTextSize(shown);
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, size.y));
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, ImVec2(right, at.y + size.y), right, right, shown,
                              nullptr, &size);
    // The tip appears only when the full text is wider than the cell, so a name that fits gets
    // none.
    if (size.x > right - at.x && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", shown);
}

constexpr Column k_joint_columns[] = {
    {"#", "#", 34.0f}, {"X", "X", 62.0f}, {"Y", "Y", 62.0f}, {"Z", "Z", 62.0f}, {"Tump.", "Supp.", 0.0f}};
constexpr Column k_element_columns[] = {
    {"#", "#", 44.0f}, {"I", "I", 34.0f}, {"J", "J", 34.0f}, {"Penampang", "Section", 150.0f}, {"Tipe", "Type", 0.0f}};

// An edit carried out of the row loop, to be applied once the table is closed. `axis` counts 0, 1,
// 2 for X, Y, Z, and `value` has already been turned back from the display unit.
struct JointEdit {
    std::size_t joint;
    int axis;
    double value;  // m
};

}  // namespace

// The rows are drawn from the project's own joints, so whatever changes them or the selection is
// first noted in `edit` and `picked` and carried out after the table is closed. `requests` also
// brings out the wish for an undo checkpoint.
void joint_table(Document& doc, Workspace& ws, PanelRequests& requests) {
    Project& p = doc.project;
    const double factor = format_quantity(QuantityKind::Length).first;
    std::optional<JointEdit> edit;
    std::optional<std::size_t> picked;
    if (begin_data_table("##joint_table", k_joint_columns, p.joints.size())) {
        // Lays out only the rows in view, so a model with many joints costs no more per frame than
        // what is visible. Each row must have exactly the height given here.
        ImGuiListClipper clipper;
        clipper.Begin(int(p.joints.size()), row_pitch());
        while (clipper.Step())
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const std::size_t k = std::size_t(row);
                const PJoint& j = p.joints[k];
                ImGui::PushID(row);
                ImGui::TableNextRow(0, row_pitch());
                ImGui::TableSetColumnIndex(0);
                if (selected_label(std::to_string(k + 1), ws.selection.joints.count(k) > 0)) picked = k;
                const double coords[3] = {j.pos.x, j.pos.y, j.pos.z};
                for (int axis = 0; axis < 3; ++axis) {
                    ImGui::TableSetColumnIndex(1 + axis);
                    ImGui::PushID(axis);
                    // The stored metres are shown times the display factor and an edit is divided
                    // by it again. With a factor of 1000, 2.5 m appears as 2500, and a drag to
                    // 2600 stores 2.6. The drag speed is scaled along, so a point of movement
                    // means 0.05 m in any unit.
                    double shown = coords[axis] * factor;
                    // A negative width counts back from the right edge, so the smallest possible
                    // one fills the cell.
                    ImGui::SetNextItemWidth(-FLT_MIN);
                    const bool changed = drag_f64("##c", shown, 0.05 * factor);
                    // Asks about the field just drawn, so nothing may be drawn in between. The
                    // flag is raised as soon as an edit begins, which may be before any value has
                    // changed.
                    if (edit_started()) requests.checkpoint_wanted = true;
                    // The test for 0 guards the division: with no usable factor the edit is
                    // dropped and no infinite coordinate reaches the project.
                    if (changed && factor != 0.0) edit = JointEdit{k, axis, shown / factor};
                    ImGui::PopID();
                }
                ImGui::TableSetColumnIndex(4);
                plain_text(support_word(j));
                ImGui::PopID();
            }
        end_data_table();
    }
    // One field is active at a time: at most one edit a frame, after its checkpoint.
    if (edit) apply_joint_edit(doc, requests, edit->joint, edit->axis, edit->value);
    else take_requested_checkpoint(doc, requests);
    if (picked) select_only_joint(ws, *picked);
    // Adding and removing joints waits until the table is closed and the edit above has been
    // applied by its index. Either action may move the vector or shift the numbers that `edit` and
    // `picked` refer to.
    if (kit_button("+ Joint")) add_table_joint(doc, requests);
    ImGui::SameLine();
    if (kit_button(tr("Hapus joint lepas", "Remove free joints"))) remove_free_joints(doc, ws, requests);
}

// Reads the project and changes only the selection. `labels` is indexed by frame number, so
// frame_labels must hold one entry for each frame. Row texts are built just for the rows in view.
void element_table(App& app) {
    const Project& p = app.doc.project;
    std::optional<std::size_t> picked;
    if (begin_data_table("##element_table", k_element_columns, p.frames.size())) {
        const std::vector<std::string>& labels = frame_labels(app.doc);
        ImGuiListClipper clipper;
        clipper.Begin(int(p.frames.size()), row_pitch());
        while (clipper.Step())
            for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
                const std::size_t k = std::size_t(r);
                const ElementRow row = element_row(p, k);
                ImGui::PushID(r);
                ImGui::TableNextRow(0, row_pitch());
                ImGui::TableSetColumnIndex(0);
                const std::string hover = element_hover(k);
                if (selected_label(labels[k], app.ws.selection.frames.count(k) > 0, hover.c_str())) picked = k;
                ImGui::TableSetColumnIndex(1);
                plain_text(row.i);
                ImGui::TableSetColumnIndex(2);
                plain_text(row.j);
                ImGui::TableSetColumnIndex(3);
                clipped_text(row.section);
                ImGui::TableSetColumnIndex(4);
                plain_text(row.kind);
                ImGui::PopID();
            }
        end_data_table();
    }
    if (picked) select_only_frame(app.ws, *picked);
}

void area_table_section(Document& doc, Workspace& ws) {
    std::optional<std::size_t> picked;
    ImGuiListClipper clipper;  // lines of one height
    // No line height is given, so the clipper measures the first line and takes the rest to be as
    // high. This holds only while each area stays on one line.
    clipper.Begin(int(doc.project.areas.size()));
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const std::size_t i = std::size_t(r);
            ImGui::PushID(r);
            if (selected_label(area_line(doc.project, i), ws.selection.areas.count(i) > 0)) picked = i;
            ImGui::PopID();
        }
    clipper.End();
    if (picked) select_only_area(ws, *picked);
}

// Each row names its field as a pointer to member, and `info.*row.field` hands the string itself
// to the text field, so typing goes straight into the project. The id comes from the English label
// and therefore stays the same when the language is switched.
void project_info_section(ProjectInfo& info) {
    if (!ImGui::BeginTable("##project_info", 2)) return;
    for (const InfoRow& row : project_info_rows()) {
        ImGui::PushID(row.en);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        plain_text(tr(row.id, row.en));
        ImGui::TableSetColumnIndex(1);
        text_field("##field", info.*row.field, "", -FLT_MIN);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void label_options_section(Document& doc, Workspace& ws) {
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Kertas gambar kerja", "Drawing paper"));
    ImGui::SameLine();
    std::uint8_t& paper = doc.project.info.paper;
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::BeginCombo("##paper", paper_face(paper))) {
        for (const PaperOption& o : paper_options())
            if (ImGui::Selectable(gui_text(o.text), o.value == paper)) paper = o.value;
        ImGui::EndCombo();
    }
    // `f.flag(ws)` gives the flag inside the workspace, so the checkbox changes it directly and
    // there is nothing to write back.
    for (const DisplayFlag& f : display_flags()) kit_checkbox(tr(f.id, f.en), f.flag(ws));
    // Other windows allow sizes past these ranges: a stored value is shown, not clamped, until
    // the slider is moved.
    float text_size = ws.display.text_size, symbol_size = ws.display.symbol_size;
    if (ImGui::SliderFloat(gui_text(tr("ukuran teks", "text size")), &text_size, k_text_size_min, k_text_size_max,
                           "%.0f"))
        ws.display.text_size = text_size;
    if (ImGui::SliderFloat(gui_text(tr("ukuran simbol", "symbol size")), &symbol_size, k_symbol_size_min,
                           k_symbol_size_max, "%.2f"))
        ws.display.symbol_size = symbol_size;
}

void headless_panel_frame(App& app, std::span<const std::string> open, float width, float height) {
    // Display and window get the same size, so the panel fills the whole frame.
    headless_frame("##headless_panel", ImVec2(width, height), ImVec2(width, height), [&] {
        // Marks the named sections as open before the panel is drawn, under the id the toolkit
        // derives from their title. This works only while workflow_panel draws its sections with
        // no further id scope around them, and `open` must hold the full titles as shown.
        for (const std::string& t : open)
            ImGui::GetStateStorage()->SetInt(ImGui::GetID(t.data(), t.data() + t.size()), 1);
        workflow_panel(app);
    });
}

}  // namespace tavik

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection, loading steps and combinations

namespace tavik {

namespace {

// The three buttons of a load block: the one clicked, if any.
std::optional<LoadButton> load_button_row() {
    // The place of a button is cast to LoadButton, so k_load_buttons must follow the order of that
    // enum.
    std::optional<LoadButton> clicked;
    for (std::size_t k = 0; k < k_load_buttons.size(); ++k) {
        if (k) ImGui::SameLine();
        if (kit_button(tr(k_load_buttons[k].id, k_load_buttons[k].en))) clicked = LoadButton(k);
    }
    return clicked;
}

void load_heading(const std::string& text) {
    ImGui::Separator();
    strong_text(text);
}

// A table of uniform rows whose body scrolls beyond 260 points; a header of strong texts when
// `header`. The caller lays out only the rows in view (clipper) and ends it with end_data_table.
bool begin_load_table(const char* id, std::span<const Column> columns, std::size_t n_rows, bool header) {
    // Sized like begin_data_table, but the header may be left out and there is no outer border.
    // Without a header neither its height nor the frozen row is reserved, and the column texts are
    // not drawn. On false the style is already restored and end_data_table must not be called.
    const float pitch = row_pitch();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, 1.0f));
    const float body = std::min(k_body_max, float(n_rows) * pitch);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    const float head = header ? k_header_height : 0.0f;
    if (!ImGui::BeginTable(id, int(columns.size()), flags, ImVec2(0.0f, head + body + 2.0f))) {
        ImGui::PopStyleVar(2);
        return false;
    }
    if (header) ImGui::TableSetupScrollFreeze(0, 1);
    for (const Column& c : columns) {
        const ImGuiTableColumnFlags cf = c.width > 0.0f ? ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize
                                                        : ImGuiTableColumnFlags_WidthStretch;
        ImGui::TableSetupColumn(c.en, cf, c.width);
    }
    if (header) {
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers, k_header_height);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            ImGui::TableSetColumnIndex(int(k));
            strong_text(tr(columns[k].id, columns[k].en));
        }
    }
    return true;
}

// Calls `row(k)` for the rows in view of a table of n uniform rows.
template <class Row>
void clipped_rows(std::size_t n, Row&& row) {
    // Opens the table row and its id scope, so `row` only sets columns and draws cells. It must
    // not erase from the list it draws: the range of rows in view was fixed from `n`. The callers
    // note the row to remove and erase it after the table is closed.
    ImGuiListClipper clipper;
    clipper.Begin(int(n), row_pitch());
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            ImGui::PushID(r);
            ImGui::TableNextRow(0, row_pitch());
            row(std::size_t(r));
            ImGui::PopID();
        }
}

// A 1-based object number field over `index`, 1 to count (at least 1).
bool object_number_field(const char* id, std::size_t& index, std::size_t count, float speed) {
    // Users count objects from 1 and the code from 0: index 4 is shown as 5. With no objects at
    // all the upper limit is held at 1, which keeps the range valid. Turning the number back, and
    // saying whether the index changed, is up to write_load_object.
    double shown = double(index) + 1.0;
    const double lo = 1.0, hi = double(std::max<std::size_t>(count, 1));
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!ImGui::DragScalar(id, ImGuiDataType_Double, &shown, speed, &lo, &hi, "%.0f")) return false;
    return write_load_object(index, shown, count);
}

// A direction combo: the chosen direction when another entry was picked.
std::optional<LoadDir> load_dir_combo(const char* id, LoadDir current, float width) {
    // Like name_combo, it returns a value only when a direction other than the current one was
    // picked. A width of 0 leaves the default width.
    std::optional<LoadDir> picked;
    if (width > 0) ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id, gui_text(load_dir_label(current)))) {
        for (const LoadDirEntry& e : k_load_dir_entries)
            if (ImGui::Selectable(gui_text(e.label), e.dir == current) && e.dir != current) picked = e.dir;
        ImGui::EndCombo();
    }
    return picked;
}

// In the order of the six values of a joint load, which component_kind follows too: places 0 to 2
// are forces, 3 to 5 moments.
constexpr const char* k_force_labels[6] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};

// Chooses unit and display factor for one component. Place 4, "My", is shown as a moment.
QuantityKind component_kind(std::size_t k) { return k < 3 ? QuantityKind::Force : QuantityKind::Moment; }

// A checkbox beside the load cases. `flag` is not the value but a way to reach it: called with the
// workspace, it gives the setting that the checkbox then changes in place.
struct CaseSwitch {
    const char* id;
    const char* en;
    WorkspaceFlag flag;
};
constexpr CaseSwitch k_case_switches[] = {
    {"Tampilkan beban", "Show loads", ws_field<&Workspace::load_display, &LoadDisplay::show_loads>},
    {"Nilai", "Values", ws_field<&Workspace::load_display, &LoadDisplay::values>},
    {"Semua kasus", "All cases", ws_field<&Workspace::load_display, &LoadDisplay::all_cases>},
    {"Distribusi pelat → balok", "Slab → beam distribution", ws_field<&Workspace::load_display, &LoadDisplay::slab_distribution>},
    {"Tanpa beban", "Unloaded", ws_field<&Workspace::load_display, &LoadDisplay::unloaded_highlight>},
};

// The value columns share the width left by the fixed ones.
constexpr Column k_joint_load_columns[] = {{"Joint", "Joint", 38.0f}, {"Fx", "Fx", 0.0f}, {"Fy", "Fy", 0.0f},
                                           {"Fz", "Fz", 0.0f},       {"Mx", "Mx", 0.0f}, {"My", "My", 0.0f},
                                           {"Mz", "Mz", 0.0f},       {"", "", 20.0f}};
constexpr Column k_member_load_columns[] = {{"Elemen", "Element", 44.0f}, {"Tipe", "Type", 28.0f},
                                            {"Arah", "Dir", 54.0f},      {"w / P", "w / P", 0.0f},
                                            {"a", "a", 0.0f},            {"", "", 20.0f}};
// This table is drawn without a header, so these names are never shown; they only name the columns
// to the toolkit.
constexpr Column k_area_load_columns[] = {{"", "##area", 44.0f}, {"", "##value", 0.0f}, {"", "##x", 20.0f}};

// The toolkit's memory of the combination groups: "[TavikGroups][open]" and "key=1" lines.
constexpr const char* k_group_settings = "TavikGroups";

// The toolkit calls this for each section of our type in its settings and hands the returned
// pointer to the line reader as `entry`. Null makes it skip the section's lines. Here the pointer
// is the App, and so group_settings_line can cast it back.
void* group_settings_open(ImGuiContext*, ImGuiSettingsHandler* h, const char* name) {
    return std::string_view(name) == "open" ? h->UserData : nullptr;
}
void group_settings_line(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    read_group_open_line(line, static_cast<App*>(entry)->win.combos.combo_group_open);
}
// Writes no section at all while no group has a stored state. The text has to match what
// install_group_settings looks for: the same head line, then the lines read_group_open_line
// understands. The blank line at the end separates the next section.
void group_settings_write(ImGuiContext*, ImGuiSettingsHandler* h, ImGuiTextBuffer* out) {
    const App& app = *static_cast<const App*>(h->UserData);
    if (app.win.combos.combo_group_open.empty()) return;
    out->appendf("[%s][open]\n", k_group_settings);
    const std::string lines = write_group_open_lines(app.win.combos.combo_group_open);
    out->append(lines.data(), lines.data() + lines.size());
    out->append("\n");
}

}  // namespace

// The fields edit the template in the workspace, not a load of the project. The values reach the
// joints when one of the buttons of joint_load_buttons is clicked, and they stay in the fields for
// the next selection.
void joint_load_fields(Workspace& ws) {
    if (!ImGui::BeginTable("##joint_load_fields", 6, ImGuiTableFlags_SizingStretchSame)) return;
    ImGui::TableNextRow();
    for (int c = 0; c < 6; ++c) {
        ImGui::TableSetColumnIndex(c);
        plain_text(k_force_labels[c]);
    }
    ImGui::TableNextRow();
    for (std::size_t c = 0; c < 6; ++c) {
        ImGui::TableSetColumnIndex(int(c));
        ImGui::PushID(int(c));
        ImGui::SetNextItemWidth(-FLT_MIN);
        drag_quantity("##v", ws.joint_load_template[c], component_kind(c), 0.5, false);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void member_load_fields(Workspace& ws) {
    // One template serves both kinds of member load, and they share the single number `t.value`.
    // Switching between distributed and point keeps that number and lets it count as a force or as
    // a load per length, with the label and unit following in the same frame.
    MemberLoadTemplate& t = ws.member_load_template;
    if (!begin_grid("##member_load_fields")) return;
    grid_row(tr("Tipe", "Type"));
    ImGui::PushID("kind");
    if (choice_button(tr("Merata", "Distributed"), !t.point)) t.point = false;
    ImGui::SameLine();
    if (choice_button(tr("Titik", "Point"), t.point)) t.point = true;
    ImGui::PopID();
    grid_row(tr("Arah", "Direction"));
    if (const auto dir = load_dir_combo("##dir", t.dir, 0.0f)) t.dir = *dir;
    const QuantityKind kind = t.point ? QuantityKind::Force : QuantityKind::LineLoad;
    grid_row((std::string(t.point ? "P (" : "w (") + format_quantity(kind).second + ")").c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);
    drag_quantity("##value", t.value, kind, 0.5, false);
    // The position matters to a point load alone. It is a fraction of the member length, so 0.5 is
    // the middle for each member of a selection, however long it is.
    if (t.point) {
        grid_row(tr("a/L (relatif)", "a/L (relative)"));
        const double lo = 0.0, hi = 1.0;
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::DragScalar("##rel", ImGuiDataType_Double, &t.rel_pos, 0.01f, &lo, &hi, "%.2f");
    }
    ImGui::EndTable();
}

// The three button functions differ in their template and target. Each reads its template at the
// click, after the fields above have been drawn, so a value edited in the same frame is included.
void joint_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    ImGui::PushID("joint_load_buttons");
    if (const auto b = load_button_row()) apply_joint_load_button(doc, results, ws, joints, *b, ws.joint_load_template);
    ImGui::PopID();
}

void member_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames) {
    ImGui::PushID("member_load_buttons");
    if (const auto b = load_button_row()) apply_member_load_button(doc, results, ws, frames, *b, ws.member_load_template);
    ImGui::PopID();
}

void area_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas) {
    ImGui::PushID("area_load_buttons");
    if (const auto b = load_button_row()) apply_area_load_button(doc, results, ws, areas, *b, ws.area_load_value);
    ImGui::PopID();
}

void joint_load_block(App& app, std::span<const std::size_t> joints) {
    load_heading(joint_load_heading(app));
    joint_load_fields(app.ws);
    joint_load_buttons(app.doc, app.results, app.ws, joints);
}

void member_load_block(App& app, std::span<const std::size_t> frames) {
    load_heading(member_load_heading(app));
    member_load_fields(app.ws);
    member_load_buttons(app.doc, app.results, app.ws, frames);
}

void area_load_block(App& app, std::span<const std::size_t> areas) {
    load_heading(area_load_heading(app));
    drag_quantity("##area_load", app.ws.area_load_value, QuantityKind::Pressure, 0.1, true);
    area_load_buttons(app.doc, app.results, app.ws, areas);
}

void loading_steps_list(Document& doc, Windows& win) {
    strong_text(tr("Langkah pembebanan", "Loading steps"));
    // Holds six marks and is indexed by the place of the text below, so loading_step_texts must
    // not grow beyond six without this array, and the two must keep the same order.
    const std::array<bool, 6> done = loading_step_marks(doc.project);
    const auto texts = loading_step_texts();
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (done[k]) coloured_text("✔", rgb(60, 190, 110));
        else coloured_text("○", rgb(150, 150, 150));
        ImGui::SameLine();
        plain_text(tr(texts[k].title_id, texts[k].title_en));
        ImGui::SameLine();
        weak_text(tr(texts[k].sub_id, texts[k].sub_en), k_note_points);
    }
    ImGui::PushID("loading_tools");
    bool first = true;
    for (const LoadingTool& t : loading_tools()) {
        const char* label = tr(t.id, t.en);
        wrap_row(first, ImGui::CalcTextSize(gui_text(label)).x + 2 * ImGui::GetStyle().FramePadding.x);
        first = false;
        // `window_flag` yields the address of the tool's open flag in `win`, and the click raises
        // it. A tool without a hover text passes null and gets no tip.
        if (kit_button(label, t.hover_id ? tr(t.hover_id, t.hover_en) : nullptr)) *window_flag(win, t.window) = true;
    }
    ImGui::PopID();
    note(tr("Beban khusus (tangki, mesin, MEP terpusat): pilih joint / elemen di model, lalu isi di panel kanan pada "
            "kasus aktif.",
            "Special loads: select a joint / member and use the right panel."));
}

// Edits of a case go into the project at once and are reported through `requests.loads_changed`.
// Deleting is different: the row only notes its index, because removing the case here would
// invalidate `c` and the rest of the loop.
void load_cases_section(Document& doc, Results& results, Workspace& ws, Session& session, PanelRequests& requests) {
    std::vector<PCase>& cases = doc.project.cases;
    if (ImGui::BeginTable("##load_cases", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
        const char* heads[5][2] = {{"", ""}, {"Nama", "Name"}, {"Tipe", "Type"}, {"Faktor BS", "SW factor"}, {"", ""}};
        for (int c = 0; c < 5; ++c) {
            ImGui::TableSetColumnIndex(c);
            strong_text(tr(heads[c][0], heads[c][1]));
        }
        for (std::size_t k = 0; k < cases.size(); ++k) {
            PCase& c = cases[k];
            ImGui::PushID(int(k));
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            if (ImGui::RadioButton("##active", ws.load_display.active_case == k)) ws.load_display.active_case = k;
            ImGui::TableSetColumnIndex(1);
            // The field edits a copy, so edit_case_name still finds the old name in the project
            // when it is called and can tell the two apart.
            std::string name = c.name;
            if (text_field("##name", name, "", 80.0f)) edit_case_name(doc, results, ws, session, k, name);
            // Refers to the text field just drawn and must stay directly behind it. It reports
            // that the field has the keyboard, in each frame and not only when a letter changes.
            if (ImGui::IsItemActive()) requests.rename_active = true;
            ImGui::TableSetColumnIndex(2);
            ImGui::SetNextItemWidth(70.0f);
            if (ImGui::BeginCombo("##kind", case_kind_label(c.kind))) {
                for (const CaseKindEntry& e : case_kind_choice())
                    if (ImGui::Selectable(e.label, e.kind == c.kind) && write_case_kind(c, e.kind))
                        requests.loads_changed = true;
                ImGui::EndCombo();
            }
            ImGui::TableSetColumnIndex(3);
            // A stored factor outside 0 to 10 is shown as it is; only an edit is held to the range.
            double factor = c.self_weight;
            const double lo = 0.0, hi = k_self_weight_max;
            ImGui::SetNextItemWidth(60.0f);
            if (ImGui::DragScalar("##sw", ImGuiDataType_Double, &factor, 0.1f, &lo, &hi, "%.2f") &&
                write_case_self_weight(c, factor))
                requests.loads_changed = true;
            ImGui::TableSetColumnIndex(4);
            if (small_button("×")) requests.delete_case = k;
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // load_case_actions: one row that does not wrap
    if (kit_button(tr("+ Kasus beban", "+ Load case"))) add_load_case(doc, results, ws);
    for (const CaseSwitch& s : k_case_switches) {
        ImGui::SameLine();
        kit_checkbox(tr(s.id, s.en), s.flag(ws));
    }
    note(tr("Pilih kasus aktif (●) untuk mengedit bebannya. Faktor BS = pengali berat sendiri (γ·A).",
            "Select the active case (●) to edit its loads. SW factor = self-weight multiplier."));
}

// Lists the joint loads of the active case and draws nothing when there is none. The cells write
// straight into the project's entries and raise `loads_changed`; the row to remove is kept until
// the table is closed.
void joint_loads_section(Document& doc, Workspace& ws, PanelRequests& requests) {
    const auto active = active_case_index(doc, ws);
    if (!active) return;
    PCase& c = doc.project.cases[*active];
    const std::size_t n_joints = doc.project.joints.size();
    std::optional<std::size_t> remove;
    if (begin_load_table("##joint_loads", k_joint_load_columns, c.joint_loads.size(), true)) {
        clipped_rows(c.joint_loads.size(), [&](std::size_t r) {
            JointLoad& l = c.joint_loads[r];
            ImGui::TableSetColumnIndex(0);
            if (object_number_field("##joint", l.joint, n_joints, 0.25f)) requests.loads_changed = true;
            for (std::size_t k = 0; k < 6; ++k) {
                ImGui::TableSetColumnIndex(int(k + 1));
                ImGui::PushID(int(k));
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (drag_quantity("##v", l.values[k], component_kind(k), 0.5, false)) requests.loads_changed = true;
                ImGui::PopID();
            }
            ImGui::TableSetColumnIndex(7);
            if (small_button("×")) remove = r;
        });
        end_data_table();
    }
    // Erasing inside the row callback would shift the rows still to be drawn in this frame. The
    // index is tested once more against the list before it is used.
    if (remove && *remove < c.joint_loads.size()) {
        c.joint_loads.erase(c.joint_loads.begin() + std::ptrdiff_t(*remove));
        requests.loads_changed = true;
    }
    // The `&&` makes the row be added only on a click, and the loads count as changed only when
    // add_joint_load_row reports that it added one.
    if (kit_button(tr("+ Baris", "+ Row")) && add_joint_load_row(c, n_joints)) requests.loads_changed = true;
}

void member_loads_section(Document& doc, Workspace& ws, PanelRequests& requests) {
    const auto active = active_case_index(doc, ws);
    if (!active) return;
    PCase& c = doc.project.cases[*active];
    const std::size_t n_frames = doc.project.frames.size();
    note(tr("GZ↓ = gravitasi (positif ke bawah); GX/GY/GZ global; L1/L2/L3 lokal. a = jarak dari I (m).",
            "GZ↓ = gravity (positive down); GX/GY/GZ global; L1/L2/L3 local; a = distance from I (m)."));
    std::optional<std::size_t> remove;
    // member_load_grid
    if (begin_load_table("##member_loads", k_member_load_columns, c.frame_loads.size(), true)) {
        clipped_rows(c.frame_loads.size(), [&](std::size_t r) {
            FrameLoadEntry& e = c.frame_loads[r];
            ImGui::TableSetColumnIndex(0);
            if (object_number_field("##member", e.frame, n_frames, 0.25f)) requests.loads_changed = true;
            // One of the two pointers is set, and where `pt` is null `d` is read without a test. A
            // third kind of member load would therefore need its own branch in each of the columns
            // below.
            auto* pt = std::get_if<PointLoad>(&e.load);
            auto* d = std::get_if<DistributedLoad>(&e.load);
            ImGui::TableSetColumnIndex(1);
            plain_text(pt ? "P" : "UDL");
            ImGui::TableSetColumnIndex(2);
            ImGui::PushID("md");
            ImGui::PushID(int(r));
            const LoadDir dir = pt ? pt->dir : d->dir;
            if (const auto picked = load_dir_combo("##dir", dir, 54.0f); picked && write_member_load_dir(e.load, *picked))
                requests.loads_changed = true;
            ImGui::PopID();
            ImGui::PopID();
            ImGui::TableSetColumnIndex(3);
            ImGui::SetNextItemWidth(-FLT_MIN);
            // A distributed load is shown by `wa` alone. The field works on this copy and
            // write_member_load_value puts the number back into whichever kind the entry holds,
            // reporting whether that changed it.
            double value = pt ? pt->p : d->wa;
            if (drag_quantity("##w", value, pt ? QuantityKind::Force : QuantityKind::LineLoad, pt ? 0.5 : 0.2, false) &&
                write_member_load_value(e.load, value))
                requests.loads_changed = true;
            ImGui::TableSetColumnIndex(4);
            // The position can be edited for a point load, where it is a length from end I. For a
            // distributed load the column shows a fixed text.
            if (pt) {
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (drag_quantity("##a", pt->a, QuantityKind::Length, 0.05, false)) requests.loads_changed = true;
            } else {
                plain_text(member_load_position_text(*d));
            }
            ImGui::TableSetColumnIndex(5);
            if (small_button("×")) remove = r;
        });
        end_data_table();
    }
    if (remove && *remove < c.frame_loads.size()) {
        c.frame_loads.erase(c.frame_loads.begin() + std::ptrdiff_t(*remove));
        requests.loads_changed = true;
    }
    note(tr("Tambah beban: pilih elemen di model lalu isi panel kanan.",
            "Add loads: select elements, then use the right panel."));
}

// Works like the other load lists, but the area itself cannot be changed here: the first column is
// a plain label, the second the pressure. The table has no header and no row to add a load.
void area_loads_section(Document& doc, Workspace& ws, PanelRequests& requests) {
    const auto active = active_case_index(doc, ws);
    if (!active) return;
    PCase& c = doc.project.cases[*active];
    std::optional<std::size_t> remove;
    if (begin_load_table("##area_loads", k_area_load_columns, c.area_loads.size(), false)) {
        clipped_rows(c.area_loads.size(), [&](std::size_t r) {
            AreaLoad& l = c.area_loads[r];
            ImGui::TableSetColumnIndex(0);
            plain_text(area_load_label(l));
            ImGui::TableSetColumnIndex(1);
            ImGui::SetNextItemWidth(-FLT_MIN);
            if (drag_quantity("##p", l.value, QuantityKind::Pressure, 0.1, false)) requests.loads_changed = true;
            ImGui::TableSetColumnIndex(2);
            if (small_button("×")) remove = r;
        });
        end_data_table();
    }
    if (remove && *remove < c.area_loads.size()) {
        c.area_loads.erase(c.area_loads.begin() + std::ptrdiff_t(*remove));
        requests.loads_changed = true;
    }
}

void combination_list_section(Document& doc, Windows& win) {
    for (const ComboGroup& g : combination_groups(doc.project)) {
        ImGui::PushID(g.key.c_str());
        // The open state is the App's (kept between runs), under a key without the count.
        const auto stored = win.combos.combo_group_open.find(g.key);
        // The App's map has the last word: the stored state is forced on the header in each frame.
        // A click still toggles the header within this frame, and it then returns the new state,
        // which differs from the stored one.
        if (stored != win.combos.combo_group_open.end()) ImGui::SetNextItemOpen(stored->second, ImGuiCond_Always);
        const bool open = keyed_header("##group", combo_group_header(g), g.open_at_first);
        // Catches both a group seen for the first time, whose initial state is stored, and a state
        // just toggled. Marking the settings dirty makes the toolkit save them in time; without it
        // the change would wait for some other reason to save.
        if (stored == win.combos.combo_group_open.end() || stored->second != open) {
            win.combos.combo_group_open[g.key] = open;
            ImGui::MarkIniSettingsDirty();
        }
        if (open) {
            // seismic_basis_rows / combo_summary_rows
            ImGuiListClipper clipper;
            clipper.Begin(int(g.rows.size()));
            while (clipper.Step())
                for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) plain_text(g.rows[std::size_t(r)]);
            if (g.seismic)
                note(tr("E_X = selubung ±EX(+e), ±EX(−e) dan respons spektrum X",
                        "E_X = envelope of ±EX(+e), ±EX(−e) and the X spectrum"));
        }
        ImGui::PopID();
    }
    if (kit_button(tr("Kelola kombinasi…", "Manage combinations…"))) win.combos.open = true;
}

// Call once per toolkit context. The handler keeps the address of `app`, so the App must outlive
// the context, or at least its last saving of settings. `stored` is the settings text from which
// the toolkit has already taken its own entries.
void install_group_settings(App& app, std::string_view stored) {
    ImGuiSettingsHandler h;
    h.TypeName = k_group_settings;
    h.TypeHash = ImHashStr(k_group_settings);
    h.ReadOpenFn = group_settings_open;
    h.ReadLineFn = group_settings_line;
    h.WriteAllFn = group_settings_write;
    h.UserData = &app;
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(h);
    // The toolkit read its memory before this type was known: its entries are read here.
    const std::string head = "[" + std::string(k_group_settings) + "][open]";
    // Walks the text line by line. For "[TavikGroups][open]", "A=1", "[Window][x]", "Pos=0,0" the
    // first line switches `inside` on, the second is read, the third switches it off again and the
    // last is passed over.
    bool inside = false;
    std::size_t from = 0;
    while (from < stored.size()) {
        std::size_t nl = stored.find('\n', from);
        // The last line may lack a line break; it then runs to the end of the text, and the step
        // past `nl` ends the loop.
        if (nl == std::string_view::npos) nl = stored.size();
        std::string_view line = stored.substr(from, nl - from);
        // Drops the carriage return of a text with Windows line ends, which would otherwise spoil
        // the comparison with `head` and stick to the values.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') inside = line == head;
        else if (inside) read_group_open_line(line, app.win.combos.combo_group_open);
        from = nl + 1;
    }
}

}  // namespace tavik

// ---------------------------------------------------------------- Review and report sections

namespace tavik {

namespace {

// Keeps the alpha, unlike detail_colour, and scales it from 0 to 255 down to 0 to 1: 128 becomes
// about 0.5.
ImVec4 colour_of(const paint::Rgba& c) { return rgb(c.r, c.g, c.b, c.a / 255.0f); }
ImU32 u32_of(const paint::Rgba& c) { return IM_COL32(c.r, c.g, c.b, c.a); }

void result_separator() {
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
}

void strong_coloured(const std::string& text, ImVec4 c, float points) {
    ImGui::PushStyleColor(ImGuiCol_Text, c);
    strong_text(text, points);
    ImGui::PopStyleColor();
}

// The width a button will take, for wrap_row, which has to know it before the button is drawn.
float button_width(const char* label) {
    return ImGui::CalcTextSize(gui_text(label)).x + 2 * ImGui::GetStyle().FramePadding.x;
}

// The REVIEW and REPORT & DRAWINGS bodies with what each reads of the analysis output.
void review_section_body(App& app, PanelBody body, PanelRequests& requests) {
    // Report and working drawings are settled before the test for an analysis, because they have
    // something to show without one. The remaining bodies read `o` and stay empty until there is
    // an analysis.
    switch (body) {
        case PanelBody::CalculationReport: report_preview_section(app.ws, app.win); return;
        case PanelBody::WorkingDrawings: drawing_sheets_section(app); return;
        default: break;
    }
    if (!app.results.analysis) return;
    const AnalysisOutput& o = *app.results.analysis;
    switch (body) {
        case PanelBody::ResultDisplay: {
            // The modal part is optional. Its absence is passed on both as 0 modes and as `false`,
            // so that display_section can offer its views without knowing the results. The last
            // argument says whether any area was meshed as a shell.
            const auto& modal = o.analysis_results.modal;
            display_section(app.doc, app.ws, app.win, result_set_names(o), modal ? modal->periods.size() : 0, modal.has_value(),
                            !o.area_shells.empty());
            break;
        }
        case PanelBody::CriticalResponses: {
            const auto items = find_critical_members(o.model, o.analysis_results, app.ws.result_display.result_index, {});
            critical_responses_list(items, frame_labels(app.doc), requests);
            break;
        }
        case PanelBody::Summary: analysis_summary_section(o, app.ws.result_display.result_index); break;
        case PanelBody::TablesReports: result_tables_buttons(app); break;
        default: break;
    }
}

}  // namespace

// The chosen result set is an index kept in the workspace, which may point past the sets of the
// present analysis. In that case, or when there is no analysis or no such joint, nothing is drawn,
// not even the separator.
void joint_result_lines(Document& doc, Results& results, Workspace& ws, std::size_t joint) {
    if (!results.analysis || joint >= doc.project.joints.size()) return;
    const auto& sets = results.analysis->analysis_results.sets;
    if (ws.result_display.result_index >= sets.size()) return;
    const fea::ResultSet& set = sets[ws.result_display.result_index];
    result_separator();
    strong_text(joint_result_header(set.name));
    const JointResultLines lines = joint_result_texts(doc.project.joints[joint], set, joint);
    plain_text(lines.displacements);
    for (const std::string& r : lines.reactions) plain_text(r);
}

void member_result_lines(Results& results, Workspace& ws, std::size_t frame) {
    if (!results.analysis) return;
    const auto& r = results.analysis->analysis_results;
    if (ws.result_display.result_index >= r.sets.size()) return;
    const fea::ResultSet& set = r.sets[ws.result_display.result_index];
    result_separator();
    strong_text(member_result_header(set.name));
    // A member unknown to the analysis, for instance one added after it ran, gets an empty list of
    // stations instead of a read past the end.
    const std::span<const double> stations =
        frame < r.stations.size() ? std::span<const double>(r.stations[frame]) : std::span<const double>();
    for (const DiagramKind& kind : k_member_diagrams) {
        const DiagramValues v = diagram_values(set, frame, kind);
        plain_text(v.label);
        // The title as id scope keeps the diagrams of one member apart, since each is drawn by the
        // same function.
        ImGui::PushID(kind.title);
        force_diagram(stations, v.max, v.min, kind.positive_down);
        ImGui::PopID();
    }
    if (results.design)
        if (const auto line = design_ratio_line(*results.design, frame)) coloured_text(line->text, colour_of(line->colour));
}

// Draws one diagram at the cursor. The space is reserved first, then the overload taking a
// DiagramRect turns stations and values into points in screen coordinates, and those are painted
// over the frame background: axis, maximum, minimum.
void force_diagram(std::span<const double> stations, std::span<const double> max_values,
                   std::span<const double> min_values, bool positive_down) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Held at 1 point or more, so that a panel squeezed to nothing doesn't give the diagram a
    // width of zero or less.
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::Dummy(ImVec2(w, k_diagram_height));  // hovered, never clicked
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(at, ImVec2(at.x + w, at.y + k_diagram_height), ImGui::GetColorU32(ImGuiCol_FrameBg), 3.0f);
    const ForceDiagram d = force_diagram(DiagramRect{at.x, at.y, w, k_diagram_height}, stations, max_values,
                                         min_values, positive_down);
    dl->AddLine(ImVec2(d.axis[0].x, d.axis[0].y), ImVec2(d.axis[1].x, d.axis[1].y), u32_of(k_diagram_axis), 1.0f);
    const auto polyline = [&](const std::vector<paint::Pt>& pts, const paint::Rgba& c) {
        std::vector<ImVec2> v;
        v.reserve(pts.size());
        for (const paint::Pt& p : pts) v.emplace_back(p.x, p.y);
        // A line needs two points. With fewer, as when a member has no stations, only the
        // background and the axis are seen.
        if (v.size() >= 2) dl->AddPolyline(v.data(), int(v.size()), u32_of(c), ImDrawFlags_None, 1.5f);
    };
    polyline(d.max_line, k_diagram_max);
    polyline(d.min_line, k_diagram_min);  // the minimum over the maximum
}

// Draws the overall verdict, then one table row per check. The column widths are computed by hand
// because the texts wrap: the toolkit cannot derive a column's width from text whose line breaks
// depend on that width.
void global_check_verdict(std::span<const ComplianceItem> checks) {
    const VerdictLine line = global_verdict_line(checks);
    ImGui::PushTextWrapPos(0.0f);
    if (line.strong) strong_coloured(line.text, colour_of(line.colour), k_text_points);
    else coloured_text(line.text, colour_of(line.colour));
    ImGui::PopTextWrapPos();
    // The verdict column is as wide as its widest word, so that no word is cut; the title and
    // the value share the rest and wrap.
    const float avail = ImGui::GetContentRegionAvail().x;
    float word_w = 0.0f;
    {
        // Measured in the same size and weight in which the words are drawn below, 11 points bold.
        // Changing one without the other would cut words or waste room. The scope ends before
        // anything else is measured.
        FontScope bold(11.0f, true);
        for (const ComplianceItem& item : checks) word_w = std::max(word_w, ImGui::CalcTextSize(verdict_word(item.verdict)).x);
    }
    // The padding lies on both sides of each of three columns. With 300 points available, a word
    // of 60 and a cell padding of 4, each text column may take (300 − 60 − 24) / 2 = 108 points,
    // or less if verdict_cell_width says so. At 120 points the half would be 18, and the floor of
    // 40 takes over.
    const float pad = 2.0f * ImGui::GetStyle().CellPadding.x;
    const float cell = std::min(verdict_cell_width(avail), std::max(40.0f, 0.5f * (avail - word_w - 3.0f * pad)));
    if (!ImGui::BeginTable("##global_checks", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    for (int c = 0; c < 2; ++c) ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, cell);
    ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, word_w);
    const ImVec4 weak = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    for (std::size_t k = 0; k < checks.size(); ++k) {
        const ComplianceItem& item = checks[k];
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The wrap position counts from the window and not from the cell, so the cursor's x at the
        // start of the cell is added.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + cell);
        plain_text(screen_text(item.title), 12.0f);
        ImGui::PopTextWrapPos();
        ImGui::TableNextColumn();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + cell);
        plain_text(screen_text(item.value), 11.5f);
        ImGui::PopTextWrapPos();
        ImGui::TableNextColumn();
        // A verdict without a colour of its own is drawn in the weak text colour.
        const auto c = verdict_word_colour(item.verdict);
        strong_coloured(verdict_word(item.verdict), c ? colour_of(*c) : weak, 11.0f);
        const std::string hover = verdict_hover(item);
        hover_tip(hover.c_str());
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// The form used by the panel. The other overload takes the fix operations as an argument, so that
// a caller can put its own in their place.
void design_summary(App& app) { design_summary(app, fix_operations()); }

// The global checks have a card of their own and are shown even when there is no member design
// yet. The buttons inside the member card only set flags in `SummaryRequests`, which are carried
// out after the card is closed.
void design_summary(App& app, const FixOperations& fixes) {
    const std::vector<ComplianceItem>& checks = app.results.seismic_checklist;
    if (!checks.empty()) section_card(global_card_title(), [&] { global_check_verdict(checks); });
    if (!app.results.design) {
        plain_text(no_design_text());
        return;
    }
    const std::string global = present_global_failures(app.doc, app.results);
    const bool global_fail = failing_global_count(checks) > 0 || !global.empty();
    const DesignResults& d = *app.results.design;
    SummaryRequests requests;
    framed_section(member_card_title(global_fail), true, [&] {
        if (!global.empty()) {
            ImGui::PushTextWrapPos(0.0f);
            coloured_text(global, colour_of(k_fail_colour));
            ImGui::PopTextWrapPos();
        }
        if (ImGui::BeginTable("##design_summary", 3, ImGuiTableFlags_RowBg)) {
            for (const SummaryRow& row : design_summary_rows(d)) {
                ImGui::PushID(int(row.kind));
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                plain_text(row.name);
                ImGui::TableNextColumn();
                const ImVec4 c = colour_of(row.status_line.colour);
                // Only a failing status can be clicked, and it asks for the failing members to be
                // opened. The label has no colour parameter, so the colour is pushed around it.
                // The hover test after it still refers to that label.
                if (row.status == SummaryStatus::Fail) {
                    ImGui::PushStyleColor(ImGuiCol_Text, c);
                    if (selectable_label(row.status_line.text)) requests.open_failing = true;
                    ImGui::PopStyleColor();
                    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                } else {
                    coloured_text(row.status_line.text, c);
                    if (row.status == SummaryStatus::NotChecked) hover_tip(not_checked_hover());
                }
                ImGui::TableNextColumn();
                coloured_text(row.max_line.text, colour_of(row.max_line.colour));
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
        if (const std::size_t s = slab_warning_count(d); s > 0) {
            ImGui::PushTextWrapPos(0.0f);
            coloured_text(slab_warning_text(s), colour_of(k_not_checked_colour));
            ImGui::PopTextWrapPos();
            if (kit_button(tr("Perbaiki pelat otomatis", "Fix slabs automatically"),
                           tr("Tebal tiap pelat dinaikkan per 10 mm sampai lulus; setelah itu jalankan analisa ulang karena "
                              "berat sendiri berubah.",
                              "Each slab thickened in 10 mm steps until it passes; then re-run.")))
                requests.fix_slabs = true;
        }
        if (const std::size_t t = fix_all_count(d); t > 0) {
            const std::string text = fix_all_text(t);
            bool clicked = false;
            {
                // The bold font covers the button and its log entry and ends before hover_tip,
                // which would otherwise write its text in bold too. `clicked` is declared outside
                // for this reason.
                FontScope strong(k_text_points, true);
                clicked = ImGui::Button(gui_text(text));
                log_item_text(text);
            }
            hover_tip(tr("Balok, kolom, baja, kayu, dinding, pelat dan pondasi yang gagal diperbesar bertahap, lalu "
                         "dianalisa ulang sampai lulus. Semua perubahan tercatat dan dapat dibatalkan dengan satu Undo.",
                         "Failing members are upsized step by step and re-analysed until they pass; one Undo reverts all."));
            if (clicked) requests.fix_all = true;
        }
        if (const std::size_t g = fix_footings_count(d); g > 0)
            if (kit_button(fix_footings_text(g).c_str())) requests.fix_footings = true;
        note(tr("Klik elemen di model: penampang, tulangan, dan langkah hitungan tampil di panel kanan.",
                "Click a member: section, bars and calculation appear on the right."));
    });
    // Comes after the card because `d` and `checks` refer into `app.results`, and a fix may change
    // or replace those results. Neither is read after this call.
    carry_out_summary_requests(app, requests, fixes);
}

void display_section(Document& doc, Workspace& ws, Windows& win, std::span<const std::string> names, std::size_t n_modes, bool modal, bool meshed) {
    if (ImGui::BeginTable("##result_display", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Kasus / kombinasi", "Case / combination"));
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(180.0f);
        // An index left from an analysis with more result sets shows an empty face. It is not
        // corrected here, and any entry can be picked.
        const std::string face = ws.result_display.result_index < names.size() ? names[ws.result_display.result_index] : std::string();
        if (ImGui::BeginCombo("##result_set", gui_text(face))) {
            for (std::size_t k = 0; k < names.size(); ++k) {
                ImGui::PushID(int(k));
                if (ImGui::Selectable(gui_text(names[k]), k == ws.result_display.result_index)) ws.result_display.result_index = k;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Skala", "Scale"));
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(180.0f);
        ImGui::SliderFloat("##result_scale", &ws.result_display.scale, k_scale_min, k_scale_max, "%.2f",
                           ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
        // Runs in each frame and not just after an edit, so a scale that came from elsewhere is
        // brought into range too.
        ws.result_display.scale = clamp_result_scale(ws.result_display.scale);
        if (ws.result_display.view == ResultView::Mode && n_modes > 0) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(tr("Ragam ke-", "Mode no."));
            ImGui::TableNextColumn();
            // Modes are stored from 0 and shown from 1. A stored 5 with three modes is shown as
            // min(5, 2) + 1 = 3; the stored value itself changes only when the field is dragged.
            // `n_modes - 1` relies on the test above that there is at least one mode.
            int shown = int(std::min(ws.result_display.mode, n_modes - 1) + 1);
            ImGui::SetNextItemWidth(180.0f);
            if (ImGui::DragInt("##mode_no", &shown, 0.25f, 1, int(n_modes), "%d", ImGuiSliderFlags_AlwaysClamp))
                ws.result_display.mode = mode_index_of(shown, n_modes);
        }
        ImGui::EndTable();
    }
    plain_text(tr("Tampilkan", "Display"));
    // Draws a row of choices that wraps, of which one is highlighted. It serves the views and the
    // shell contours alike, which differ in the test for "selected" and in what a click stores.
    // The chips need a `label` and nothing else in common.
    const auto chip_row = [](const auto& chips, const auto& selected, const auto& choose) {
        bool first = true;
        for (const auto& chip : chips) {
            wrap_row(first, ImGui::CalcTextSize(gui_text(chip.label)).x);
            first = false;
            if (choice_button(chip.label, selected(chip))) choose(chip);
        }
    };
    ImGui::PushID("views");
    chip_row(result_view_chips(modal), [&](const ViewChip& c) { return ws.result_display.view == c.view; },
             [&](const ViewChip& c) { ws.result_display.view = c.view; });
    ImGui::PopID();
    if (meshed) {
        plain_text(tr("Kontur shell (dinding / pelat)", "Shell contour (walls / slabs)"));
        ImGui::PushID("contours");
        chip_row(contour_chips(), [&](const ContourChip& c) { return ws.result_display.contour == c.component; },
                 [&](const ContourChip& c) { ws.result_display.contour = c.component; });
        ImGui::PopID();
    }
    // Offered only when the selection yields a member to show. Storing its index in `win` is all
    // the click does.
    if (const auto member = diagram_button_member(ws.selection);
        member && kit_button(tr("📈 Diagram elemen terpilih…", "📈 Selected member diagrams…")))
        win.diagram_member = *member;
    if (kit_button(tr("✂ Potongan melintang (section cut)…", "✂ Section cut…"))) open_default_section_cut(doc, win);
    kit_checkbox(tr("Animasi", "Animate"), ws.result_display.animate);
    ImGui::SameLine();
    kit_checkbox(tr("Nilai", "Values"), ws.result_display.values);
    ImGui::SameLine();
    kit_checkbox(tr("Sorot kritis", "Highlight critical"), ws.result_display.highlight_critical);
}

void critical_responses_list(std::span<const CriticalItem> items, std::span<const std::string> labels,
                             PanelRequests& requests) {
    if (!ImGui::BeginTable("##critical", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    const std::vector<CriticalLine> lines = critical_lines(items, labels);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const CriticalLine& line = lines[k];
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(line.label);
        ImGui::TableNextColumn();
        plain_text(line.value);
        ImGui::TableNextColumn();
        // The link is tested first, so it is drawn for lines without a member too; a click on such
        // a line asks for nothing. The selection is changed later, through `requests`.
        if (link_label(line.link) && line.member) requests.select_member = line.member;
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// The summary lines depend on the chosen result set; the modal table does not and is left out when
// the analysis has no modal part. A missing summary table doesn't keep the modal one from being
// drawn.
void analysis_summary_section(const AnalysisOutput& o, std::size_t result_index) {
    const std::vector<SummaryLine> lines = analysis_summary_lines(o, result_index);
    if (!lines.empty() && ImGui::BeginTable("##analysis_summary", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (const SummaryLine& l : lines) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(l.label);
            ImGui::TableNextColumn();
            plain_text(l.value);
        }
        ImGui::EndTable();
    }
    const auto& modal = o.analysis_results.modal;
    if (!modal) return;
    ImGui::Separator();
    strong_text(tr("Partisipasi massa ragam", "Modal mass participation"));
    if (!ImGui::BeginTable("##modal_mass", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableNextRow();
    for (const char* h : {tr("Ragam", "Mode"), "T (s)", "ΣUx %", "ΣUy %"}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    // Each row must bring as many cells as there are headers, four: one more would wrap into the
    // next table row.
    for (const auto& row : modal_participation_rows(*modal)) {
        ImGui::TableNextRow();
        for (const std::string& cell : row) {
            ImGui::TableNextColumn();
            plain_text(cell);
        }
    }
    ImGui::EndTable();
}

void result_tables_buttons(App& app) {
    const auto buttons = result_table_buttons();
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const char* label = tr(buttons[k].id, buttons[k].en);
        wrap_row(k == 0, button_width(label));
        ImGui::PushID(int(k));
        // The button is known to press_result_table_button by its place, so that function and
        // result_table_buttons must agree on the order.
        if (kit_button(label)) press_result_table_button(app, k);
        ImGui::PopID();
    }
}

void report_preview_section(Workspace& ws, Windows& win) {
    // The report counts as the chosen preview while no drawing sheet is selected, so the same
    // optional index serves both this button and the sheet buttons of drawing_sheets_section.
    if (choice_button(std::string("📄 ") + tr("Pratinjau laporan", "Report preview"), !ws.sheet_preview.sheet))
        show_report_preview(ws);
    for (const TableButton& c : report_chapters()) weak_text(tr(c.id, c.en));
    ImGui::Dummy(ImVec2(0, 4));
    if (kit_button(tr("Pilih bab & simpan…", "Chapters & save…"),
                   tr("Pilih bab, satuan SI/MKS, lalu simpan PDF / Word / HTML", "Choose chapters and units, then save")))
        open_report_chooser(win.report);
}

void drawing_sheets_section(App& app) {
    // The sheets are drawn from the design. Without one the section explains this and leaves, and
    // the save buttons don't appear either.
    if (!app.results.design) {
        ImGui::PushTextWrapPos(0.0f);
        weak_text(drawings_need_design_text());
        ImGui::PopTextWrapPos();
        return;
    }
    const std::vector<std::string> titles = drawing_sheet_titles(app);
    for (std::size_t k = 0; k < titles.size(); ++k) {
        ImGui::PushID(int(k));
        // `sheet` is optional and an empty one equals no position, so no sheet is highlighted
        // while the report preview is chosen.
        if (choice_button(titles[k], app.ws.sheet_preview.sheet == k)) show_drawing_sheet(app.ws, k);
        hover_tip(tr("Tampilkan lembar ini", "Show this sheet"));
        ImGui::PopID();
    }
    ImGui::Dummy(ImVec2(0, 4));
    if (kit_button(tr("Simpan DXF…", "Save DXF…"))) save_drawings_dxf(app);
    ImGui::SameLine();
    if (kit_button(tr("Simpan PDF…", "Save PDF…"),
                   tr("Satu halaman A1 per lembar, vektor, sesuai skala", "One A1 page per sheet, vector, to scale")))
        save_drawings_pdf(app);
}

}  // namespace tavik
