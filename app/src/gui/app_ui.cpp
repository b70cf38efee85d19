// The frame update over Dear ImGui: input, layout, windows, prompts and the theme.
#include "gui/app_ui.hpp"

#include "app/auxgrid_window.hpp"
#include "app/dialogs.hpp"
#include "app/frame_update.hpp"
#include "gui/chrome.hpp"
#include "gui/combos_ui.hpp"
#include "gui/design_ui.hpp"
#include "gui/loads_ui.hpp"
#include "gui/dialogs.hpp"
#include "gui/member_ui.hpp"
#include "gui/menus.hpp"
#include "gui/explorer.hpp"
#include "gui/grid_ui.hpp"
#include "app/viewport.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panels.hpp"
#include "gui/result_ui.hpp"
#include "gui/solid_texture.hpp"
#include "gui/tool_windows.hpp"
#include "gui/transform_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "app/script.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace tavik {

namespace {
ImVec4 rgb(int r, int g, int b) { return ImVec4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f); }

constexpr ImGuiWindowFlags k_bar_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollWithMouse;
}  // namespace

void apply_theme(bool dark) {
    ImGuiStyle& s = ImGui::GetStyle();
    if (dark) ImGui::StyleColorsDark(&s);
    else ImGui::StyleColorsLight(&s);
    if (dark) {
        s.Colors[ImGuiCol_ChildBg] = rgb(20, 24, 31);   // panel fill
        s.Colors[ImGuiCol_WindowBg] = rgb(24, 29, 37);  // window fill
        s.Colors[ImGuiCol_PopupBg] = rgb(28, 33, 42);   // faint background
        s.Colors[ImGuiCol_FrameBg] = rgb(14, 17, 22);   // text fields and plots
    }
    s.Colors[ImGuiCol_Header] = rgb(0, 120, 115);
    s.Colors[ImGuiCol_TextSelectedBg] = rgb(0, 120, 115);
    s.Colors[ImGuiCol_NavHighlight] = ImVec4(1, 1, 1, 1);
    s.FrameRounding = 6.0f;
    s.GrabRounding = 6.0f;
    s.WindowRounding = 12.0f;
    s.PopupRounding = 8.0f;
    s.ItemSpacing = ImVec2(6.0f, 4.0f);
    s.FramePadding = ImVec2(6.0f, 3.0f);
}

// ---------------------------------------------------------------- input

namespace {

struct KeyCode {
    int glfw;
    Key key;
};
constexpr KeyCode k_keys[] = {
    {GLFW_KEY_F4, Key::F4},          {GLFW_KEY_F5, Key::F5},         {GLFW_KEY_F6, Key::F6},
    {GLFW_KEY_ENTER, Key::Enter},    {GLFW_KEY_KP_ENTER, Key::Enter}, {GLFW_KEY_PAGE_UP, Key::PageUp},
    {GLFW_KEY_PAGE_DOWN, Key::PageDown}, {GLFW_KEY_Z, Key::Z},       {GLFW_KEY_Y, Key::Y},
    {GLFW_KEY_A, Key::A},            {GLFW_KEY_DELETE, Key::Delete}, {GLFW_KEY_ESCAPE, Key::Escape},
    {GLFW_KEY_F, Key::F},            {GLFW_KEY_SPACE, Key::Space},   {GLFW_KEY_S, Key::S},
    {GLFW_KEY_O, Key::O},            {GLFW_KEY_N, Key::N},           {GLFW_KEY_M, Key::M},
    {GLFW_KEY_C, Key::C},            {GLFW_KEY_D, Key::D},           {GLFW_KEY_R, Key::R},
};

KeyInput keys_of_frame() {
    KeyInput in;
    in.ctrl = ImGui::GetIO().KeyCtrl;
    for (const auto& k : k_keys)
        if (ImGui::IsKeyPressed(k.glfw, true) && !in.pressed_key(k.key)) in.pressed.push_back(k.key);
    return in;
}

// ---------------------------------------------------------------- bars, panels, central area

void bar(const char* name, float y, float height, void (*body)(App&), App& app) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x, vp->Pos.y + y));
    ImGui::SetNextWindowSize(ImVec2(vp->Size.x, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));  // exact heights below 32
    if (ImGui::Begin(name, nullptr, k_bar_flags)) {
        body(app);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
        dl->AddLine(ImVec2(p.x, p.y + s.y - 1), ImVec2(p.x + s.x, p.y + s.y - 1), ImGui::GetColorU32(ImGuiCol_Separator));
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
}

constexpr float k_top_stack = k_top_bar_height + k_workflow_bar_height + k_ribbon_height;

// A side panel of the given widths along the left or right edge; returns its width.
float side_panel(const char* name, bool right, const PanelWidth& pw, App& app, void (*body)(App&)) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = k_top_stack, height = std::max(vp->Size.y - k_top_stack - k_status_bar_height, 1.0f);
    float width = pw.def;
    if (const ImGuiWindow* w = ImGui::FindWindowByName(name)) width = w->SizeFull.x;
    width = std::clamp(width, pw.min, pw.max);
    const float x = right ? vp->Pos.x + vp->Size.x - width : vp->Pos.x;
    ImGui::SetNextWindowPos(ImVec2(x, vp->Pos.y + top));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::SetNextWindowSizeConstraints(ImVec2(pw.min, height), ImVec2(pw.max, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    float shown = width;
    if (ImGui::Begin(name, nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        body(app);
    }
    shown = ImGui::GetWindowWidth();
    ImGui::End();
    ImGui::PopStyleVar();
    return std::clamp(shown, pw.min, pw.max);
}

void left_panel_body(App& app) { stage_header(app, ImGui::GetContentRegionAvail().x); }

// One pane canvas as the pane tools see it: hover, clicks, drags and the wheel of this frame.
PointerInput pane_input(const char* id, const ScreenRect& canvas) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetCursorScreenPos(ImVec2(canvas.x0, canvas.y0));
    ImGui::InvisibleButton(id, ImVec2(std::max(canvas.width(), 1.0f), std::max(canvas.height(), 1.0f)),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    PointerInput in;
    in.hovered = ImGui::IsItemHovered();
    if (ImGui::IsMousePosValid()) in.pointer = paint::Pt{io.MousePos.x, io.MousePos.y};
    in.interact = in.pointer;
    in.scroll = in.hovered ? io.MouseWheel * k_points_per_wheel_notch : 0.0f;
    in.drag_delta = {io.MouseDelta.x, io.MouseDelta.y};
    in.ctrl = io.KeyCtrl;
    in.shift = io.KeyShift;
    const bool active = ImGui::IsItemActive();
    const float thr2 = io.MouseDragThreshold * io.MouseDragThreshold;
    auto dragging = [&](int b) { return active && io.MouseDown[b] && io.MouseDragMaxDistanceSqr[b] >= thr2; };
    in.dragged_primary = dragging(0);
    in.dragged_secondary = dragging(1);
    in.dragged_middle = dragging(2);
    if (in.dragged_primary) {
        // the drag begins in the frame its travel from the press first passes the threshold;
        // the box starts at the press point
        const ImVec2 from = io.MouseClickedPos[0];
        const float px = io.MousePos.x - io.MouseDelta.x - from.x, py = io.MousePos.y - io.MouseDelta.y - from.y;
        if (px * px + py * py < thr2) {
            in.drag_started = true;
            in.interact = paint::Pt{from.x, from.y};
        }
    }
    if (ImGui::IsItemDeactivated()) {
        in.drag_stopped = io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] >= thr2;
        in.primary_click = io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] < thr2 && in.hovered;
        in.secondary_click = io.MouseReleased[1] && io.MouseDragMaxDistanceSqr[1] < thr2 && in.hovered;
    }
    in.double_click = in.hovered && io.MouseDoubleClicked[0];
    return in;
}

void centred_text(const ScreenRect& c, const char* text) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    ImGui::SetCursorScreenPos(ImVec2((c.x0 + c.x1 - size.x) / 2, (c.y0 + c.y1 - size.y) / 2));
    ImGui::TextUnformatted(text);
}

void central_body(App& app) {
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ScreenRect region{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    const CentralLayout planned = central_layout(region, app.ws.workflow_tab, app.ws.tool, app.ws.pane_count, app.ws.active_pane);
    CentralInput in;
    in.region = region;
    in.pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x;
    static constexpr const char* k_pane_ids[4] = {"##pane0", "##pane1", "##pane2", "##pane3"};
    for (std::size_t j = 0; j < planned.n_panes; ++j) in.panes[j] = pane_input(k_pane_ids[j], planned.panes[j].canvas);
    paint::Painter& painter = app.ws.viewport_scratch.painter;  // its capacity is kept from frame to frame
    painter.prims.clear();
    painter.measure = imgui_text_size;
    const CentralFrame frame = central_frame(app, in, painter);
    // textures need the renderer: the headless tests run the frame without one
    if (ImGui::GetIO().BackendRendererName) upload_solid_images(app, frame.layout.n_panes, painter);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 panel = ImGui::GetColorU32(ImGuiCol_ChildBg);
    if (const auto& col = frame.layout.tool_column) {
        dl->AddRectFilled(ImVec2(col->x0, col->y0), ImVec2(col->x1, col->y1), panel, 6.0f);
        ImGui::SetCursorScreenPos(ImVec2(col->x0 + 4.0f, col->y0 + 4.0f));
        ImGui::BeginChild("##draw_toolbar", ImVec2(col->width() - 8.0f, col->height() - 8.0f), false,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
        draw_toolbar(app);
        ImGui::EndChild();
    }
    if (const auto& hint = frame.layout.hint_strip) {
        ImGui::SetCursorScreenPos(ImVec2(hint->x0 + 6.0f, hint->y0 + 4.0f));
        ImGui::BeginChild("##tool_hint", ImVec2(hint->width() - 6.0f, hint->height() - 4.0f), false,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
        tool_hint_strip(app);
        ImGui::EndChild();
    }
    for (std::size_t j = 0; j < frame.layout.n_panes; ++j) {
        const ScreenRect& t = frame.layout.panes[j].toolbar;
        dl->AddRectFilled(ImVec2(t.x0, t.y0), ImVec2(t.x1, t.y1), panel);
    }
    for (std::size_t j = 0; j < frame.layout.n_panes; ++j) {  // each pane's toolbar on its strip
        const ScreenRect& t = frame.layout.panes[j].toolbar;
        ImGui::SetCursorScreenPos(ImVec2(t.x0, t.y0));
        ImGui::PushID(int(j));
        view_toolbar(app, j);
        ImGui::PopID();
    }
    replay(painter, dl);  // after the toolbars, so that the active outline lies over them
    trace_view_texts(painter);
    if (frame.centred_label) centred_text(frame.layout.content, gui_text(*frame.centred_label));
    if (frame.report_button) {
        const ScreenRect& c = frame.layout.content;
        ImGui::SetCursorScreenPos(ImVec2((c.x0 + c.x1) / 2 - 90, c.y0 + 0.35f * c.height()));
        ImGui::SetWindowFontScale(15.0f / 13.0f);
        if (ImGui::Button(gui_text(tr("Buat pratinjau laporan", "Build report preview"))))
            serve_report_requests(app, true, false, false);
        ImGui::SetWindowFontScale(1.0f);
    }
}

void central_area(App& app, float left, float right) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = k_top_stack, bottom = vp->Size.y - k_status_bar_height;
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + left, vp->Pos.y + top));
    ImGui::SetNextWindowSize(ImVec2(std::max(vp->Size.x - left - right, 1.0f), std::max(bottom - top, 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);  // the panes reach the edges
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_ChildBg));
    if (ImGui::Begin(k_central_name, nullptr, k_bar_flags)) {
        central_body(app);
        if (ImGui::BeginPopupContextWindow("##view_context")) {
            view_context_menu(app);
            ImGui::EndPopup();
        }
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

void layout(App& app) {
    bar("##top_bar", 0, k_top_bar_height, top_bar, app);
    bar("##workflow_bar", k_top_bar_height, k_workflow_bar_height, workflow_bar, app);
    bar("##ribbon", k_top_bar_height + k_workflow_bar_height, k_ribbon_height, show_ribbon, app);
    bar("##status_bar", ImGui::GetMainViewport()->Size.y - k_status_bar_height, k_status_bar_height, status_bar, app);
    const float w = ImGui::GetMainViewport()->Size.x;
    float left = 0.0f, right = 0.0f;
    if (app.ws.show_left_panel) left = side_panel(k_left_panel_name, false, left_panel_width(w), app, left_panel_body);
    if (right_panel_shown(app)) {
        const bool review = app.ws.workflow_tab == WorkflowTab::Review;
        right = side_panel(review ? k_right_review_panel_name : k_right_panel_name, true, right_panel_width(w, review),
                           app, selection_detail_panel);
    }
    central_area(app, left, right);
}

// ---------------------------------------------------------------- window bodies of this layer

void recovery_body(App& app) {
    const RecoveryTexts t = recovery_texts();
    ImGui::TextUnformatted(gui_text(t.line1));
    ImGui::TextUnformatted(gui_text(t.line2));
    ImGui::Dummy(ImVec2(0, 6));
    if (ImGui::Button(gui_text(t.keep_button))) recovery_keep(app);
    ImGui::SameLine();
    if (ImGui::Button(gui_text(t.new_button))) recovery_start_new(app);
}

void message_body(App& app) {
    if (!app.message) return;
    ImGui::TextWrapped("%s", gui_text(app.message->body));
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::TextWrapped("%s", gui_text(tr(k_message_tip_id, k_message_tip_en)));
}

void pending_body() {
    ImGui::TextDisabled("%s", tr("Belum tersedia di versi ini.", "Not available in this version yet."));
}

const char* window_key(WindowId id) {
    static char buf[24];
    std::snprintf(buf, sizeof buf, "###win%02d", int(id));
    return buf;
}

}  // namespace

// ---------------------------------------------------------------- window dispatcher

void show_windows(App& app) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    for (const WindowSpec& spec : dispatcher_windows()) {
        const WindowId id = spec.id;
        if (id == WindowId::ToolWindows) show_tool_windows(app);
        if (id == WindowId::Transform) show_transform_window(app);
        if (id == WindowId::Transform || id == WindowId::ToolWindows) continue;  // their own frames
        if (id == WindowId::Define) serve_add_section_request(app);
        if (id == WindowId::MemberDetail) follow_member_detail(app);
        if (!window_open(app, id)) continue;

        ImGuiWindowFlags flags = 0;
        if (!spec.resizable) flags |= ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize;
        if (!spec.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
        if (spec.centred_fixed) {
            flags |= ImGuiWindowFlags_NoMove;
            ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        }
        if (id == WindowId::Message) {
            ImGui::SetNextWindowSize(ImVec2(k_message_width, 0), ImGuiCond_Always);
        } else if (id == WindowId::ReportPreview) {
            ImGui::SetNextWindowSize(ImVec2(std::min(vp->Size.x, 980.0f) * 0.9f, vp->Size.y * 0.88f),
                                     ImGuiCond_FirstUseEver);
        } else if (spec.width > 0) {
            ImGui::SetNextWindowSize(ImVec2(spec.width, spec.height), ImGuiCond_FirstUseEver);
        }
        if (spec.max_width > 0) ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(spec.max_width, FLT_MAX));

        if (id == WindowId::AuxGrid) aux_grid_form_defaults(app);
        if (id == WindowId::Dxf) dxf_plan_defaults(app);

        bool open = true;
        bool apply = false, save = false, generate = false, preview = false, print = false;
        bool define_ok = false;
        std::uint8_t report_format = shown_report_format(app), preview_action = 0;
        bool cancel = false;
        TypeBarsRequests bars;
        std::optional<std::size_t> library_pick;
        std::size_t design_tab = design_tab_shown(app);  // the body works on a copy
        DesignWindowRequests design_rq;
        std::optional<FailingRow> failing_click;
        std::size_t result_tab = app.result_tables.value_or(0);
        const std::string title = window_title(app, id) + window_key(id);
        if (ImGui::Begin(gui_text(title), spec.close_button ? &open : nullptr, flags)) {
            switch (id) {
                case WindowId::Recovery: recovery_body(app); break;
                case WindowId::Define: show_define_dialog(app, define_ok); break;
                case WindowId::Library: steel_library_dialog(app, library_pick); break;
                case WindowId::MemberDetail: member_design_panel(app, *app.member_detail); break;
                case WindowId::Bars: bars_of_type_dialog(app, bars); break;
                case WindowId::Message: message_body(app); break;
                case WindowId::AuxGrid: aux_grid_dialog(app, save, generate); break;
                case WindowId::Seismic: seismic_dialog(app, apply, cancel); break;
                case WindowId::Wind: wind_dialog(app, apply, cancel); break;
                case WindowId::Modal: modal_dialog(app); break;
                case WindowId::MaxForces: max_forces_dialog(app, save); break;
                case WindowId::Excel: excel_export_dialog(app, save); break;
                case WindowId::Dxf: drawing_export_dialog(app, save); break;
                case WindowId::Report: {
                    ReportRequests rq;
                    report_dialog(app, report_format, rq);
                    preview = rq.preview;
                    print = rq.print;
                    save = rq.save;
                    break;
                }
                case WindowId::ReportPreview: preview_action = report_preview_body(app); break;
                case WindowId::Combos: combinations_dialog(app); break;
                case WindowId::DesignResults: design_results_dialog(app, design_tab, design_rq); break;
                case WindowId::Detailing: concrete_detailing_dialog(app); break;
                case WindowId::Failing: failing_members_dialog(app, failing_click); break;
                case WindowId::ResultTables: show_result_tables(app, result_tab); break;
                default: pending_body(); break;
            }
        }
        ImGui::End();

        switch (id) {
            case WindowId::AuxGrid:
                if (save || generate) serve_aux_grid_requests(app, save, generate);
                break;
            case WindowId::Seismic:
                if (apply) apply_seismic(app);  // closes the window
                else if (cancel) close_window(app, id);
                break;
            case WindowId::Wind:
                if (apply) apply_wind(app);
                else if (cancel) close_window(app, id);
                break;
            case WindowId::Bars: apply_type_bars_requests(app, bars); break;
            case WindowId::Library:
                if (library_pick) use_library_profile(app, *library_pick);
                break;
            case WindowId::DesignResults:
                design_rq.keep_open = open;
                apply_design_requests(app, design_tab, design_rq);
                break;
            case WindowId::Failing:
                if (failing_click) apply_failing_click(app, *failing_click);
                break;
            case WindowId::ResultTables:
                if (app.result_tables) app.result_tables = result_tab;
                break;
            case WindowId::MaxForces:
                if (save) serve_max_forces_csv(app);
                break;
            case WindowId::Excel:
                if (save) serve_excel_export(app);
                break;
            case WindowId::Report:
                keep_report_format(app, report_format);
                if (preview || print || save) serve_report_requests(app, preview, print, save);
                break;
            case WindowId::ReportPreview:
                if (preview_action) serve_preview_action(app, preview_action, ReportWriters{});
                break;
            case WindowId::Dxf:
                if (save) serve_dxf_export(app);
                break;
            case WindowId::Define:
                if (define_ok) open = false;
                break;
            default: break;
        }
        if (!open) {
            if (id == WindowId::Modal) modal_window_closed(app);
            else if (id == WindowId::Report) close_report_window(app);
            else close_window(app, id);
        }
    }
}

void show_load_windows(App& app) {
    for (const LoadWindowSpec& spec : load_windows()) {
        if (spec.id == LoadWindowId::Grid && app.grid_open && !app.grid_rows_loaded) load_grid_editor_rows(app);
        if (!load_window_open(app, spec.id)) continue;
        ImGui::SetNextWindowSize(ImVec2(spec.width, spec.height), ImGuiCond_FirstUseEver);
        bool open = true;
        char key[24];
        std::snprintf(key, sizeof key, "###load%d", int(spec.id));
        const std::string title = load_window_title(app, spec.id) + key;
        bool apply = false;
        if (ImGui::Begin(gui_text(title), &open, spec.collapsible ? 0 : ImGuiWindowFlags_NoCollapse)) {
            switch (spec.id) {
                case LoadWindowId::Sdl: sdl_calculator_dialog(app, apply); break;
                case LoadWindowId::WallLoads: wall_loads_dialog(app, apply); break;
                case LoadWindowId::LoadTotals: load_totals_dialog(app); break;
                case LoadWindowId::Grid: grid_levels_dialog(app, apply); break;
            }
        }
        ImGui::End();
        if (apply) {
            switch (spec.id) {
                case LoadWindowId::Sdl: apply_sdl(app); break;
                case LoadWindowId::WallLoads: apply_wall_loads(app); break;
                case LoadWindowId::Grid: apply_grid(app); break;
                case LoadWindowId::LoadTotals: break;
            }
        }
        if (!open) close_load_window(app, spec.id);
    }
}

// ---------------------------------------------------------------- notice and notifications

void show_important_notice(App& app) {
    if (app.notice_acknowledged) return;
    const NoticeTexts t = notice_texts();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const std::string title = t.title + "###notice";
    if (ImGui::Begin(gui_text(title), nullptr,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520.0f);
        ImGui::Dummy(ImVec2(520.0f, 0.0f));
        ImGui::SetWindowFontScale(16.0f / 15.0f);
        ImGui::TextUnformatted(gui_text(t.heading));
        ImGui::SetWindowFontScale(1.0f);
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::TextWrapped("%s", gui_text(t.body));
        ImGui::Dummy(ImVec2(0, 8));
        if (ImGui::Button(gui_text(t.button))) acknowledge_notice(app);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

void show_notifications(App& app, double now, std::vector<DrawnNotification>* drawn) {
    expire_notifications(app);
    if (app.notifications.empty()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 pad = style.WindowPadding;  // of the area and of each bordered box
    // Each box is sized from its wrapped text, and the area from its boxes: a child window does
    // not grow with its content, and an area that fits itself would be misplaced (or hidden)
    // for a frame whenever its boxes change.
    std::vector<float> text_h;
    float area_h = 2 * pad.y;
    for (const auto& n : app.notifications) {
        text_h.push_back(ImGui::CalcTextSize(gui_text(n.text), nullptr, false, k_notification_width).y);
        area_h += text_h.back() + 2 * pad.y + (text_h.size() > 1 ? style.ItemSpacing.y : 0.0f);
    }
    const float box_w = k_notification_width + 2 * pad.x;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x - 310.0f, vp->Pos.y + vp->Size.y - 30.0f), ImGuiCond_Always,
                            ImVec2(1.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(box_w + 2 * pad.x, area_h), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (ImGui::Begin("##notifications", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs)) {
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
        for (std::size_t k = 0; k < app.notifications.size(); ++k) {
            const Notification& n = app.notifications[k];
            ImGui::PushID(int(k));
            ImGui::BeginChild("n", ImVec2(box_w, text_h[k] + 2 * pad.y), true,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + k_notification_width);
            ImGui::TextUnformatted(gui_text(n.text));
            ImGui::PopTextWrapPos();
            if (drawn) {
                const float top = ImGui::GetWindowPos().y - vp->Pos.y;
                const int lines = int(text_h[k] / ImGui::GetTextLineHeight() + 0.5f);
                drawn->push_back({n.text, top, top + ImGui::GetWindowHeight(), text_h[k], lines});
            }
            ImGui::EndChild();
            ImGui::PopID();
        }
        ImGui::PopStyleColor();
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    mark_notifications_drawn(app, now);
}

namespace {

// Input that may have edited the project in place (a typed value, a ticked box, a button
// action without a checkpoint): a pressed or released button or key, typed text, or an item
// edited. Pointer motion and scrolling alone move cameras, not the model.
bool editing_input(const ImGuiIO& io) {
    for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b)
        if (io.MouseDown[b] || io.MouseReleased[b]) return true;
    for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k)
        if (io.KeysDown[k]) return true;
    return io.InputQueueCharacters.Size > 0 || GImGui->ActiveIdHasBeenEditedThisFrame;
}

}  // namespace

// ---------------------------------------------------------------- the frame

void update_frame(App& app, FrameContext& ctx) {
    ImGuiIO& io = ImGui::GetIO();
    begin_frame(app, ctx.time);
    for (const StoreWrite& w : ctx.store_writes) note_store_write(app, w);
    if (ctx.frame == 3) {
        run_start_script(app, ScriptEnv{apply_theme});
        touch_project(app);  // script words edit the model directly
    }
    process_pending_files(app);
    if (!io.WantTextInput) handle_shortcuts(app, keys_of_frame());
    if (ctx.screenshot) save_screenshot(app, *ctx.screenshot);
    refresh_fingerprint(app);
    if (take_layout_reset(app)) {
        ImGui::ClearIniSettings();
        apply_theme(app.dark_theme);  // the program's theme stays
    }
    layout(app);
    show_windows(app);
    show_load_windows(app);
    // A dialog may have blocked this frame: the notifications' time is read now.
    show_notifications(app, ctx.clock ? ctx.clock() : ctx.time, &ctx.notifications_drawn);
    show_important_notice(app);
    // Both prompts sit at the centre: the recovery prompt's buttons must never be behind the notice.
    if (app.recovery_prompt)
        if (ImGuiWindow* w = ImGui::FindWindowByName(window_key(WindowId::Recovery))) ImGui::BringWindowToDisplayFront(w);
    if (editing_input(io)) touch_project(app);

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    FrameInputSeen seen;
    seen.any_event = ctx.had_input;
    seen.scroll = io.MouseWheel + io.MouseWheelH;
    seen.content_rect = {vp->Pos.x, vp->Pos.y, vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y};
    const FrameEnd end = end_frame(app, seen, &ctx.store);
    ctx.show_window = ctx.show_window || end.show_window;
    ctx.request_screenshot = ctx.request_screenshot || end.request_screenshot;
    ctx.flush_store = ctx.flush_store || end.flush_store;
    ctx.repaint_after = end.repaint_after;
}

}  // namespace tavik
