// Left side panel: tab bar, items of the current tab, member-kind rows, request handling.
#include "gui/panels.hpp"

#include "app/panels_model.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "project/doc.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // RenderTextEllipsis

#include <algorithm>
#include <cfloat>
#include <optional>
#include <span>

namespace tavik {

namespace {

// Bodies that later panels fill open on nothing until then.
void section_body(App& app, PanelBody body, PanelRequests& requests) {
    // Each body in an id scope of its own: their rows number their ids from 0 as the
    // member-kind rows do.
    ImGui::PushID(int(body));
    switch (body) {
        case PanelBody::LevelRows: construction_levels_section(app, level_lists(app.project)); break;
        case PanelBody::GridRows: {
            const GridLines g = grid_lines(app.project);
            grid_section(app, g.x, g.y);
            break;
        }
        case PanelBody::ProjectInfo: project_info_section(app.project.info); break;
        case PanelBody::DrawingSettings: label_options_section(app); break;
        case PanelBody::JointTable: joint_table(app, requests); break;
        case PanelBody::ElementTable: element_table(app); break;
        case PanelBody::AreaTable: area_table_section(app); break;
        default: break;
    }
    ImGui::PopID();
}

void member_kind_rows_ui(App& app) {
    for (const MemberKindRow& row : member_kind_rows(app.project)) {
        ImGui::PushID(int(row.kind));
        if (selectable_label(row.text, member_kind_hover())) click_member_kind(app, row.kind);
        ImGui::PopID();
    }
}

}  // namespace

void left_panel_tabs(App& app) {
    const auto labels = left_tab_labels(app);
    for (std::uint8_t k = 0; k < labels.size(); ++k) {
        if (k) ImGui::SameLine();
        if (choice_button(labels[k], app.left_tab == k)) app.left_tab = k;
    }
}

void workflow_panel(App& app) {
    PanelRequests requests;
    const std::vector<PanelItem> items = panel_items(app);
    // No index in the ids: a section keeps its open state under its title alone.
    for (const PanelItem& item : items) {
        switch (item.kind) {
            case PanelItemKind::ProjectLabel: strong_text(item.text); break;
            case PanelItemKind::Section: {
                const auto body = [&] { section_body(app, item.body, requests); };
                if (item.framed) framed_section(item.text, item.open_at_first, body);
                else plain_section(item.text, item.open_at_first, body);
                break;
            }
            case PanelItemKind::MemberKindRows: member_kind_rows_ui(app); break;
            case PanelItemKind::Separator: ImGui::Separator(); break;
            case PanelItemKind::Space: ImGui::Dummy(ImVec2(0, 6)); break;
            case PanelItemKind::Explorer: explorer_tree(app, item.parts); break;
            case PanelItemKind::ValidationPanel: validation_panel(app); break;
            case PanelItemKind::RunButton:
                ImGui::BeginGroup();
                analyse_design_button(item.enabled, app);
                ImGui::EndGroup();
                break;
            case PanelItemKind::ValidateFirst: note(item.text, 12.0f); break;
            case PanelItemKind::LastError:
                ImGui::PushTextWrapPos(0.0f);
                coloured_text(item.text, rgb(220, 70, 60));
                ImGui::PopTextWrapPos();
                break;
            case PanelItemKind::LoadingSteps:   // the loading-steps list comes with the loads panel
            case PanelItemKind::DesignSummary:  // the design summary comes with the review panels
            case PanelItemKind::ClickTools:     // the click-tool options come with the drawing tools
                break;
        }
    }
    handle_panel_requests(app, requests);
}

}  // namespace tavik

// ---------------------------------------------------------------- Tables and settings sections

namespace tavik {

namespace {

constexpr float k_header_height = 20.0f;
constexpr float k_row_height = 18.0f;
constexpr float k_body_max = 260.0f;  // scrolls beyond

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
    const float pitch = row_pitch();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, 1.0f));
    const float body = std::min(k_body_max, float(n_rows) * pitch);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter |
                                  ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable(id, int(columns.size()), flags, ImVec2(0.0f, k_header_height + body + 2.0f))) {
        ImGui::PopStyleVar(2);
        return false;
    }
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const Column& c : columns) {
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

void end_data_table() {
    ImGui::EndTable();
    ImGui::PopStyleVar(2);
}

// Text cut short with an ellipsis at the cell edge; in full as hover text when cut.
void clipped_text(const std::string& text) {
    const char* shown = gui_text(text);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float right = at.x + ImGui::GetContentRegionAvail().x;
    const ImVec2 size = ImGui::CalcTextSize(shown);
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, size.y));
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, ImVec2(right, at.y + size.y), right, right, shown,
                              nullptr, &size);
    if (size.x > right - at.x && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", shown);
}

constexpr Column k_joint_columns[] = {
    {"#", "#", 34.0f}, {"X", "X", 62.0f}, {"Y", "Y", 62.0f}, {"Z", "Z", 62.0f}, {"Tump.", "Supp.", 0.0f}};
constexpr Column k_element_columns[] = {
    {"#", "#", 44.0f}, {"I", "I", 34.0f}, {"J", "J", 34.0f}, {"Penampang", "Section", 150.0f}, {"Tipe", "Type", 0.0f}};

struct JointEdit {
    std::size_t joint;
    int axis;
    double value;  // m
};

}  // namespace

void joint_table(App& app, PanelRequests& requests) {
    Project& p = app.project;
    const double factor = format_quantity(QuantityKind::Length).first;
    std::optional<JointEdit> edit;
    std::optional<std::size_t> picked;
    if (begin_data_table("##joint_table", k_joint_columns, p.joints.size())) {
        ImGuiListClipper clipper;
        clipper.Begin(int(p.joints.size()), row_pitch());
        while (clipper.Step())
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const std::size_t k = std::size_t(row);
                const PJoint& j = p.joints[k];
                ImGui::PushID(row);
                ImGui::TableNextRow(0, row_pitch());
                ImGui::TableSetColumnIndex(0);
                if (selected_label(std::to_string(k + 1), app.selection.joints.count(k) > 0)) picked = k;
                const double coords[3] = {j.pos.x, j.pos.y, j.pos.z};
                for (int axis = 0; axis < 3; ++axis) {
                    ImGui::TableSetColumnIndex(1 + axis);
                    ImGui::PushID(axis);
                    double shown = coords[axis] * factor;
                    ImGui::SetNextItemWidth(-FLT_MIN);
                    const bool changed = drag_f64("##c", shown, 0.05 * factor);
                    if (edit_started()) requests.checkpoint_wanted = true;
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
    if (edit) apply_joint_edit(app, requests, edit->joint, edit->axis, edit->value);
    else take_requested_checkpoint(app, requests);
    if (picked) select_only_joint(app, *picked);
    if (kit_button("+ Joint")) add_table_joint(app, requests);
    ImGui::SameLine();
    if (kit_button(tr("Hapus joint lepas", "Remove free joints"))) remove_free_joints(app, requests);
}

void element_table(App& app) {
    const Project& p = app.project;
    std::optional<std::size_t> picked;
    if (begin_data_table("##element_table", k_element_columns, p.frames.size())) {
        const std::vector<std::string> labels = member_labels(p);  // once per frame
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
                if (selected_label(labels[k], app.selection.frames.count(k) > 0, hover.c_str())) picked = k;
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
    if (picked) select_only_frame(app, *picked);
}

void area_table_section(App& app) {
    std::optional<std::size_t> picked;
    ImGuiListClipper clipper;  // lines of one height
    clipper.Begin(int(app.project.areas.size()));
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const std::size_t i = std::size_t(r);
            ImGui::PushID(r);
            if (selected_label(area_line(app.project, i), app.selection.areas.count(i) > 0)) picked = i;
            ImGui::PopID();
        }
    clipper.End();
    if (picked) select_only_area(app, *picked);
}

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

void label_options_section(App& app) {
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Kertas gambar kerja", "Drawing paper"));
    ImGui::SameLine();
    std::uint8_t& paper = app.project.info.paper;
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::BeginCombo("##paper", paper_face(paper))) {
        for (const PaperOption& o : paper_options())
            if (ImGui::Selectable(gui_text(o.text), o.value == paper)) paper = o.value;
        ImGui::EndCombo();
    }
    for (const DisplayFlag& f : display_flags()) kit_checkbox(tr(f.id, f.en), app.*f.flag);
    // Other windows allow sizes past these ranges: a stored value is shown, not clamped, until
    // the slider is moved.
    float text_size = app.label_text_size, symbol_size = app.label_symbol_size;
    if (ImGui::SliderFloat(gui_text(tr("ukuran teks", "text size")), &text_size, k_text_size_min, k_text_size_max,
                           "%.0f"))
        app.label_text_size = text_size;
    if (ImGui::SliderFloat(gui_text(tr("ukuran simbol", "symbol size")), &symbol_size, k_symbol_size_min,
                           k_symbol_size_max, "%.2f"))
        app.label_symbol_size = symbol_size;
}

namespace {
ImGuiContext* g_headless = nullptr;  // benchmarks only
}  // namespace

void headless_panel_frame(App& app, std::span<const std::string> open, float width, float height) {
    if (!g_headless) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        g_headless = ImGui::CreateContext();
        ImGui::SetCurrentContext(g_headless);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        if (previous) ImGui::SetCurrentContext(previous);
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(g_headless);
    ImGui::GetIO().DisplaySize = ImVec2(width, height);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::Begin("##headless_panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
    for (const std::string& t : open) ImGui::GetStateStorage()->SetInt(ImGui::GetID(t.data(), t.data() + t.size()), 1);
    workflow_panel(app);
    ImGui::End();
    ImGui::Render();
    ImGui::SetCurrentContext(previous);
}

void end_headless_panels() {
    if (g_headless) ImGui::DestroyContext(g_headless);
    g_headless = nullptr;
}

}  // namespace tavik
