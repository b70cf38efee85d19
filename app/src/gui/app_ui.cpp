// The frame update over Dear ImGui: input, layout, windows, prompts and the theme.
#include "gui/app_ui.hpp"
#include "app/app.hpp"
#include "app/long_work.hpp"

#include "app/autofix_actions.hpp"
#include "app/auxgrid_window.hpp"
#include "app/frame_update.hpp"
#include "app/menus.hpp"
#include "app/report_window.hpp"
#include "app/script.hpp"
#include "app/viewport.hpp"
#include "app/window_place.hpp"
#include "app/window_table.hpp"
#include "gui/autofix_ui.hpp"
#include "gui/bars_window_ui.hpp"
#include "gui/chrome.hpp"
#include "gui/combos_window_ui.hpp"
#include "gui/define_window_ui.hpp"
#include "gui/design_window_ui.hpp"
#include "gui/explorer.hpp"
#include "gui/export_windows_ui.hpp"
#include "gui/failing_window_ui.hpp"
#include "gui/grid_window_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/lateral_windows_ui.hpp"
#include "gui/load_windows_ui.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/menus_ui.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"
#include "gui/popup_walk.hpp"
#include "gui/prefs_window_ui.hpp"
#include "gui/report_window_ui.hpp"
#include "gui/result_windows_ui.hpp"
#include "gui/right_panel_ui.hpp"
#include "gui/roof_window_ui.hpp"
#include "gui/solid_texture.hpp"
#include "gui/tool_windows_ui.hpp"
#include "gui/transform_ui.hpp"
#include "gui/wizard_window_ui.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <span>
#include <utility>

namespace tavik {

namespace {
// Channels are given as 0 to 255 and scaled to the toolkit's 0 to 1, with full opacity: 120
// becomes about 0.47.
ImVec4 rgb(int r, int g, int b) { return ImVec4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f); }

// Shared by the bars and the central area, whose place and size are set anew in every frame; saved
// settings would be of no use to them. NoBringToFrontOnFocus keeps a click in them from raising
// them over the floating windows.
constexpr ImGuiWindowFlags k_bar_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollWithMouse;
}  // namespace

void apply_theme(bool dark) {
    // The toolkit's complete dark or light set is loaded first, so nothing of the theme used
    // before survives a switch. The program's own colours must therefore be put on after it, and
    // calling this again at any time gives the same result.
    ImGuiStyle& s = ImGui::GetStyle();
    if (dark)
        ImGui::StyleColorsDark(&s);
    else
        ImGui::StyleColorsLight(&s);
    if (dark) {
        s.Colors[ImGuiCol_ChildBg] = rgb(20, 24, 31);   // panel fill
        s.Colors[ImGuiCol_WindowBg] = rgb(24, 29, 37);  // window fill
        s.Colors[ImGuiCol_PopupBg] = rgb(28, 33, 42);   // faint background
        s.Colors[ImGuiCol_FrameBg] = rgb(14, 17, 22);   // text fields and plots
    } else {
        // the toolkit's light set leaves child areas unfilled: the central area and the pane
        // toolbars would show the dark clear colour behind dark text
        s.Colors[ImGuiCol_ChildBg] = rgb(232, 235, 240);
    }
    // From here on the values hold for both themes. They stand after the branch because the
    // toolkit's sets above would overwrite the colours.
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
    // The key code of the window library, as it arrives in a KeyPress.
    int glfw;
    Key key;
};
// A key that is not in this table never reaches the shortcuts, so a new shortcut key needs a row
// here. Both Enter keys give the same Key::Enter, and the shortcuts cannot tell them apart.
constexpr KeyCode k_keys[] = {
    {GLFW_KEY_F4, Key::F4},
    {GLFW_KEY_F5, Key::F5},
    {GLFW_KEY_F6, Key::F6},
    {GLFW_KEY_ENTER, Key::Enter},
    {GLFW_KEY_KP_ENTER, Key::Enter},
    {GLFW_KEY_PAGE_UP, Key::PageUp},
    {GLFW_KEY_PAGE_DOWN, Key::PageDown},
    {GLFW_KEY_Z, Key::Z},
    {GLFW_KEY_Y, Key::Y},
    {GLFW_KEY_A, Key::A},
    {GLFW_KEY_DELETE, Key::Delete},
    {GLFW_KEY_ESCAPE, Key::Escape},
    {GLFW_KEY_F, Key::F},
    {GLFW_KEY_SPACE, Key::Space},
    {GLFW_KEY_S, Key::S},
    {GLFW_KEY_O, Key::O},
    {GLFW_KEY_N, Key::N},
    {GLFW_KEY_M, Key::M},
    {GLFW_KEY_C, Key::C},
    {GLFW_KEY_D, Key::D},
    {GLFW_KEY_R, Key::R},
};

// The shortcut keys of the frame's key events: a key held across frames is not looked at, so a
// short tap between two frames counts and a held key counts only by its auto-repeats. Ctrl and
// Shift are those held now or with any press of the frame.
KeyInput keys_of_frame(std::span<const KeyPress> presses) {
    // The modifiers start from their present state; each listed press below can add its own. A
    // Ctrl+Z pressed and let go between two frames still counts as Ctrl+Z, although Ctrl is up by
    // now.
    KeyInput in;
    in.ctrl = ImGui::GetIO().KeyCtrl;
    in.shift = ImGui::GetIO().KeyShift;
    for (const KeyPress& p : presses) {
        const auto k =
            std::find_if(std::begin(k_keys), std::end(k_keys), [&](const KeyCode& c) { return c.glfw == p.key; });
        // An unlisted key is dropped before its modifiers are merged, so Ctrl held with it does
        // not spill over to another key of the frame.
        if (k == std::end(k_keys)) continue;
        in.ctrl = in.ctrl || p.ctrl;
        in.shift = in.shift || p.shift;
        // A key enters the pressed list once, however many events it has in the frame. The repeats
        // list holds those of them seen as auto-repeats alone: a repeat of Z followed by a new
        // press of Z leaves Z in pressed and takes it out of repeats.
        if (!in.pressed_key(k->key)) {
            in.pressed.push_back(k->key);
            if (p.repeat) in.repeats.push_back(k->key);
        } else if (!p.repeat) {
            std::erase(in.repeats, k->key);  // pressed anew in this frame as well
        }
    }
    return in;
}

// ---------------------------------------------------------------- bars, panels, central area

void bar(const char* name, float y, float height, void (*body)(App&), App& app) {
    // A strip over the full width of the main viewport, y below its top. Place and size are forced
    // in each frame, so the strip follows a resized window.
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
        // The separator runs along the bottom pixel row of the strip. It is added after the body
        // and so lies over what the body drew there in this window.
        dl->AddLine(ImVec2(p.x, p.y + s.y - 1), ImVec2(p.x + s.x, p.y + s.y - 1),
                    ImGui::GetColorU32(ImGuiCol_Separator));
    }
    // Dear ImGui wants End after every Begin, whatever Begin returned, so it stands outside the
    // condition. The count popped next must equal the three pushes above.
    ImGui::End();
    ImGui::PopStyleVar(3);
}

// The height taken by the three bars at the top. The side panels and the central area begin here,
// so it must agree with the offsets at which layout stacks the bars.
constexpr float k_top_stack = k_top_bar_height + k_workflow_bar_height + k_ribbon_height;

// A side panel of the given widths along the left or right edge; returns its width.
float side_panel(const char* name, bool right, const PanelWidth& pw, App& app, void (*body)(App&)) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // A window lower than the bars together would give a negative height; at least 1 keeps the
    // size valid.
    const float top = k_top_stack, height = std::max(vp->Size.y - k_top_stack - k_status_bar_height, 1.0f);
    float width = pw.def;
    // The width the user dragged is kept by the toolkit's own window, not by the program. It is
    // read back here because the size set below is forced in each frame and would otherwise undo
    // the drag; the default serves until the window exists.
    if (const ImGuiWindow* w = ImGui::FindWindowByName(name)) width = w->SizeFull.x;
    width = std::clamp(width, pw.min, pw.max);
    // A right panel is placed from its width, which keeps it at the edge while it is resized: 300
    // wide in a viewport of 1600, it starts at 1300.
    const float x = right ? vp->Pos.x + vp->Size.x - width : vp->Pos.x;
    ImGui::SetNextWindowPos(ImVec2(x, vp->Pos.y + top));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    // Equal least and greatest heights leave the width as the one thing a drag on the border can
    // change.
    ImGui::SetNextWindowSizeConstraints(ImVec2(pw.min, height), ImVec2(pw.max, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    float shown = width;
    if (ImGui::Begin(name, nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        body(app);
    }
    // Begin may have applied a border drag of this very frame, so the width is read again after
    // it. The caller places the central area by the value returned, and an older width would leave
    // a gap or an overlap during the drag.
    shown = ImGui::GetWindowWidth();
    ImGui::End();
    ImGui::PopStyleVar();
    return std::clamp(shown, pw.min, pw.max);
}

void left_panel_body(App& app) { stage_header(app, ImGui::GetContentRegionAvail().x); }

// One pane canvas as the pane tools see it: hover, clicks, drags and the wheel of this frame.
PointerInput pane_input(const char* id, const ScreenRect& canvas) {
    // An invisible button over the whole canvas lets the toolkit decide who owns the mouse: a
    // window lying over the pane takes the hover and the press, and the pane then sees neither.
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetCursorScreenPos(ImVec2(canvas.x0, canvas.y0));
    // The toolkit does not accept an invisible button of zero size, hence at least 1 each way. All
    // three mouse buttons are named because by default only the left one would make it active.
    ImGui::InvisibleButton(
        id, ImVec2(std::max(canvas.width(), 1.0f), std::max(canvas.height(), 1.0f)),
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
    PointerInput in;
    in.hovered = ImGui::IsItemHovered();
    // Without a valid mouse position the pointer stays unset rather than holding the toolkit's
    // invalid coordinates.
    if (ImGui::IsMousePosValid()) in.pointer = paint::Pt{io.MousePos.x, io.MousePos.y};
    // The point an action applies to is the pointer itself, except at the start of a left drag,
    // where it is moved back to the press further down.
    in.interact = in.pointer;
    // The wheel counts only over the pane, so scrolling in a window above it does not reach the
    // view.
    in.scroll = in.hovered ? io.MouseWheel * k_points_per_wheel_notch : 0.0f;
    in.drag_delta = {io.MouseDelta.x, io.MouseDelta.y};
    in.ctrl = io.KeyCtrl;
    in.shift = io.KeyShift;
    // The button stays active from a press inside the canvas until the release, even when the
    // pointer leaves the canvas. A drag thus goes on outside, while one begun elsewhere and
    // carried in does not count.
    const bool active = ImGui::IsItemActive();
    const float thr2 = io.MouseDragThreshold * io.MouseDragThreshold;
    // The toolkit keeps the greatest squared travel since the press, so a drag stays a drag when
    // the pointer comes back near its start. Squares are compared: with a threshold of 6 the limit
    // is 36, and a travel of (5, 4) gives 41 and counts. MouseDown tells which of the three
    // buttons is meant, as the active state does not.
    auto dragging = [&](int b) { return active && io.MouseDown[b] && io.MouseDragMaxDistanceSqr[b] >= thr2; };
    in.dragged_primary = dragging(0);
    in.dragged_secondary = dragging(1);
    in.dragged_middle = dragging(2);
    if (in.dragged_primary) {
        // the drag begins in the frame its travel from the press first passes the threshold;
        // the box starts at the press point
        const ImVec2 from = io.MouseClickedPos[0];
        // Taking off this frame's movement gives the offset from the press one frame ago. With a
        // threshold of 6, an earlier offset of (3, 4) gives 25, below 36, while (6, 4) now gives
        // 52: the drag starts in this frame.
        const float px = io.MousePos.x - io.MouseDelta.x - from.x, py = io.MousePos.y - io.MouseDelta.y - from.y;
        if (px * px + py * py < thr2) {
            in.drag_started = true;
            in.interact = paint::Pt{from.x, from.y};
        }
    }
    // In the frame of the release the button is no longer active, so the end of a drag and the
    // clicks are read here and not from the drag flags above. The same threshold divides the two:
    // one release is either a drag's end or a click. A click also needs the pointer still over the
    // pane; the end of a drag does not, so a drag let go outside is still finished.
    if (ImGui::IsItemDeactivated()) {
        in.drag_stopped = io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] >= thr2;
        in.primary_click = io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] < thr2 && in.hovered;
        in.secondary_click = io.MouseReleased[1] && io.MouseDragMaxDistanceSqr[1] < thr2 && in.hovered;
    }
    // The toolkit reports a double click at the second press, while the single click above comes
    // with a release. The tools can thus see a primary click both before and after the double
    // click.
    in.double_click = in.hovered && io.MouseDoubleClicked[0];
    return in;
}

void centred_text(const ScreenRect& c, const char* text) {
    const ImVec2 size = ImGui::CalcTextSize(text);
    // Equal space is left on both sides: a text 80 wide in a region from 100 to 500 starts at 260
    // and ends at 340. A text wider than the region sticks out evenly.
    ImGui::SetCursorScreenPos(ImVec2((c.x0 + c.x1 - size.x) / 2, (c.y0 + c.y1 - size.y) / 2));
    ImGui::TextUnformatted(text);
}

// The built report preview in REPORT & DRAWINGS: the refresh row over the preview's body.
void central_report_preview(App& app, const ScreenRect& c) {
    ImGui::SetCursorScreenPos(ImVec2(c.x0 + 8.0f, c.y0 + 6.0f));
    ImGui::BeginChild("##central_report", ImVec2(std::max(c.width() - 16.0f, 1.0f), std::max(c.height() - 12.0f, 1.0f)),
                      false, ImGuiWindowFlags_NoBackground);
    const ReportWriters writers = report_writers();
    if (preview_refresh_row(preview_stale(app.doc, app.win))) build_report(app, writers);
    // The body only reports what was chosen in it; the choice is served after EndChild, when the
    // child window is closed again and the work no longer runs in the middle of its content.
    const std::uint8_t action = report_preview_body(app.win, app.session);
    ImGui::EndChild();
    serve_preview_action(app.doc, app.win, app.session, action, writers);
}

void central_body(App& app) {
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ScreenRect region{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    // The input of the panes needs their rectangles before central_frame can run, so the layout is
    // planned first from the present state. What is drawn afterwards goes by the layout that
    // central_frame returns, not by this plan.
    const CentralLayout planned =
        central_layout(region, app.ws.workflow_tab, app.ws.tool, app.ws.pane_count, app.ws.active_pane);
    CentralInput in;
    in.region = region;
    // The ratio of framebuffer pixels to window units: 2 on a screen whose framebuffer is twice as
    // wide as the window.
    in.pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x;
    // Fixed names by place, so that a pane's button keeps its identity, and with it a running
    // drag, from frame to frame. The plan must not have more panes than there are names here.
    static constexpr const char* k_pane_ids[4] = {"##pane0", "##pane1", "##pane2", "##pane3"};
    for (std::size_t j = 0; j < planned.n_panes; ++j) in.panes[j] = pane_input(k_pane_ids[j], planned.panes[j].canvas);
    // A shown sheet uses the first pane's input slot, with a button of its own over the whole
    // content.
    if (planned.sheets && app.ws.sheet_preview.sheet)
        in.panes[0] = pane_input("##sheet", planned.content);   // pan and zoom
    paint::Painter& painter = app.ws.viewport_scratch.painter;  // its capacity is kept from frame to frame
    // The painter is reused, so the last frame's shapes must go before central_frame adds new
    // ones; otherwise they would pile up and be drawn again.
    painter.prims.clear();
    // Text is measured by the toolkit that will also draw it, so places worked out from text sizes
    // fit the drawn text.
    painter.measure = imgui_text_size;
    const CentralFrame frame = central_frame(app, in, painter);
    // textures need the renderer: the headless tests run the frame without one
    if (ImGui::GetIO().BackendRendererName) upload_solid_images(app.ws, frame.layout.n_panes, painter);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 panel = ImGui::GetColorU32(ImGuiCol_ChildBg);
    if (const auto& col = frame.layout.tool_column) {
        dl->AddRectFilled(ImVec2(col->x0, col->y0), ImVec2(col->x1, col->y1), panel, 6.0f);
        ImGui::SetCursorScreenPos(ImVec2(col->x0 + 4.0f, col->y0 + 4.0f));
        // The child is smaller by twice the inset of 4 at which it starts, which leaves an even
        // margin inside the filled column.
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
    // The strips are filled before any toolbar is drawn: within one draw list the later shape
    // covers the earlier, and a fill added afterwards would hide the buttons.
    for (std::size_t j = 0; j < frame.layout.n_panes; ++j) {
        const ScreenRect& t = frame.layout.panes[j].toolbar;
        dl->AddRectFilled(ImVec2(t.x0, t.y0), ImVec2(t.x1, t.y1), panel);
    }
    for (std::size_t j = 0; j < frame.layout.n_panes; ++j) {  // each pane's toolbar on its strip
        const ScreenRect& t = frame.layout.panes[j].toolbar;
        ImGui::SetCursorScreenPos(ImVec2(t.x0, t.y0));
        // The toolbars of the panes share their widget labels; the pane's index on the ID stack
        // keeps a click in one from acting as a click in another.
        ImGui::PushID(int(j));
        view_toolbar(app.doc, app.results, app.ws, app.session, j);
        ImGui::PopID();
    }
    replay(painter, dl);  // after the toolbars, so that the active outline lies over them
    trace_view_texts(painter);
    if (frame.centred_label) centred_text(frame.layout.content, gui_text(*frame.centred_label));
    if (frame.centred_progress) {
        const ScreenRect& c = frame.layout.content;
        // Sixty percent of the content's width, at most 320: a content 400 wide gives a bar of
        // 240, and from about 534 on it stays at 320.
        const float w = std::min(320.0f, 0.6f * c.width());
        // One text line below the middle, which puts the bar under the centred label instead of
        // across it.
        ImGui::SetCursorScreenPos(ImVec2((c.x0 + c.x1 - w) / 2, (c.y0 + c.y1) / 2 + ImGui::GetTextLineHeight()));
        ImGui::ProgressBar(float(*frame.centred_progress), ImVec2(w, 0.0f));
    }
    if (frame.report_button) {
        const ScreenRect& c = frame.layout.content;
        ImGui::SetCursorScreenPos(ImVec2((c.x0 + c.x1) / 2 - 90, c.y0 + 0.35f * c.height()));
        // The font scale belongs to the whole window, so it is put back to 1 right after the
        // button; text drawn later in this window would be enlarged as well.
        ImGui::SetWindowFontScale(15.0f / 13.0f);
        if (ImGui::Button(gui_text(tr("Buat pratinjau laporan", "Build report preview")))) build_report(app);
        ImGui::SetWindowFontScale(1.0f);
    }
    if (frame.report_page) central_report_preview(app, frame.layout.content);
}

void central_area(App& app, float left, float right) {
    // The two widths are those the side panels returned in this frame, 0 for a hidden one, so the
    // area fills exactly what they leave.
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = k_top_stack, bottom = vp->Size.y - k_status_bar_height;
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + left, vp->Pos.y + top));
    ImGui::SetNextWindowSize(ImVec2(std::max(vp->Size.x - left - right, 1.0f), std::max(bottom - top, 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);  // the panes reach the edges
    // The window takes the fill of the panels, so whatever the panes leave uncovered looks like
    // the panels beside it. Changing the theme's WindowBg does not affect this area.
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
    // The panels are drawn before the central area because their widths, which a drag may have
    // just changed, decide its place. A hidden panel leaves its width at 0.
    float left = 0.0f, right = 0.0f;
    if (app.ws.show_left_panel) left = side_panel(k_left_panel_name, false, left_panel_width(w), app, left_panel_body);
    if (right_panel_shown(app.ws)) {
        // The Review tab uses a window name of its own for the right panel. The toolkit keeps the
        // width by name, so widening the panel in Review does not change it in the other tabs.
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
    if (ImGui::Button(gui_text(t.keep_button))) recovery_keep(app.session);
    ImGui::SameLine();
    if (ImGui::Button(gui_text(t.new_button))) recovery_start_new(app);
}

void message_body(Session& session) {
    if (!session.message) return;
    // The text goes through a "%s" format because TextWrapped reads its first argument as a
    // format, and a percent sign in a message would be taken for a placeholder.
    ImGui::TextWrapped("%s", gui_text(session.message->body));
    if (!session.message->support_tip) return;
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::TextWrapped("%s", gui_text(tr(k_message_tip_id, k_message_tip_en)));
}

// ---------------------------------------------------------------- the bodies, by window

using Rq = WindowRequests;
using W = WindowId;

// One row of the body table. The function is a plain pointer, which a lambda without captures
// converts to, so the whole table can be checked at compile time. A body leaves what the user
// asked for in the requests, and show_window passes them on once the window is finished.
struct WindowBody {
    WindowId id;
    void (*draw)(App&, Rq&);
};

void transform_body(App& app, Rq& r) {
    transform_dialog(r.transform.mode, app.doc, app.ws, app.win, r.transform.action, r.transform.storey_targets);
}

// clang-format off
constexpr WindowBody k_bodies[] = {
    {W::Failing, [](App& a, Rq& r) { failing_members_dialog(a.doc, a.results, a.ws, r.failing.click); }},
    {W::FixResult, [](App& a, Rq& r) { fix_result_body(*a.win.fix_result, fix_undo_available(a.doc, a.win), r.fix_result.undo, r.fix_result.close); }},
    {W::AuxGrid, [](App& a, Rq& r) { aux_grid_dialog(a, r.aux_grid.save, r.aux_grid.generate); }},
    {W::Bars, [](App& a, Rq& r) { bars_of_type_dialog(a.doc, a.results, a.win, r.bars); }},
    {W::MemberDetail, [](App& a, Rq&) { member_design_panel(a, *a.win.detail.member_detail); }},
    {W::Recovery, [](App& a, Rq&) { recovery_body(a); }},
    {W::Message, [](App& a, Rq&) { message_body(a.session); }},
    {W::Wizard, [](App& a, Rq& r) { wizard_dialog(a, r.wizard); }},
    {W::Seismic, [](App& a, Rq& r) { seismic_dialog(a.doc, a.results, a.ws, a.session, a.win.seismic.faults, r.seismic.apply, r.seismic.cancel); }},
    {W::Wind, [](App& a, Rq& r) { wind_dialog(a.doc, a.results, a.win, r.wind.apply, r.wind.cancel); }},
    {W::Define, [](App& a, Rq& r) { show_define_dialog(a, r.define.ok); }},
    {W::Library, [](App& a, Rq& r) { steel_library_dialog(a.doc, a.win, r.library.pick); }},
    {W::Combos, [](App& a, Rq&) { combinations_dialog(a.doc, a.results, a.ws, a.win, a.session); }},
    {W::Modal, [](App& a, Rq&) { modal_dialog(a.doc, a.win.modal.faults); }},
    {W::Transform, transform_body},
    {W::PickSection, [](App& a, Rq&) { pick_section_prompt(a.doc, a.ws, a.session); }},
    {W::LivePresets, [](App& a, Rq&) { live_load_presets_body(a.doc, a.results, a.ws, a.session); }},
    {W::Divide, [](App& a, Rq&) { divide_dialog(a); }},
    {W::CopyFloor, [](App& a, Rq&) { copy_floor_body(a.doc, a.results, a.ws, a.win, a.session); }},
    {W::Criteria, [](App& a, Rq& r) { r.criteria.select = criteria_dialog(a.win.criteria.select_criteria, a.doc.project); }},
    {W::SectionCut, [](App& a, Rq&) { section_cut_dialog(a.doc, a.results, a.ws, a.win); }},
    {W::EndOffsets, [](App& a, Rq&) { end_offsets_dialog(a.doc, a.results, a.ws, a.session); }},
    {W::Diagrams, [](App& a, Rq&) { member_diagram_dialog(a.doc, a.results, a.ws, a.win, a.session); }},
    {W::Roof, [](App& a, Rq& r) { roof_dialog(a.doc, a.win, a.session, r.roof); }},
    {W::Hydrostatic, [](App& a, Rq&) { hydrostatic_load_body(a.doc, a.results, a.ws, a.win, a.session); }},
    {W::Settings, [](App& a, Rq&) { settings_dialog(a.session.autosave_minutes, a.session.ask_section, a.session.auto_joint); }},
    {W::TextSize, [](App& a, Rq&) { text_size_dialog(a.ws.display.text_size, a.ws.display.symbol_size); }},
    {W::DesignPrefs, [](App& a, Rq&) { design_prefs_dialog(a.doc.project.design); }},
    {W::ResultTables, [](App& a, Rq& r) { show_result_tables(a, r.result_tables.tab); }},
    {W::DesignResults, [](App& a, Rq& r) { design_results_dialog(a.doc, a.results, a.win, a.session, r.design_results.tab, r.design_results.clicks); }},
    {W::Detailing, [](App& a, Rq&) { concrete_detailing_dialog(a.doc, a.results, a.win, a.session); }},
    {W::MaxForces, [](App& a, Rq& r) { max_forces_dialog(a.doc, a.results, r.max_forces.save); }},
    {W::Excel, [](App& a, Rq& r) { excel_export_dialog(a.win.excel, r.excel.save); }},
    {W::Report, [](App& a, Rq& r) { report_dialog(a.doc, a.win, r.report.format, r.report.buttons); }},
    {W::Dxf, [](App& a, Rq& r) { drawing_export_dialog(a.doc, a.win, r.dxf.save); }},
    {W::ReportPreview, [](App& a, Rq& r) { r.preview.action = report_preview_body(a.win, a.session); }},
    {W::Sdl, [](App& a, Rq& r) { sdl_calculator_dialog(a.doc, a.ws, a.win, r.sdl.apply); }},
    {W::WallLoads, [](App& a, Rq& r) { wall_loads_dialog(a.doc, a.ws, a.win, r.wall_load.apply); }},
    {W::LoadTotals, [](App& a, Rq&) { load_totals_dialog(a.doc, a.results, a.session); }},
    {W::Grid, [](App& a, Rq& r) { grid_levels_dialog(a.doc, a.win, r.grid.apply); }},
    {W::About, [](App&, Rq&) {
         // The first line is the heading and is read without a check, so the list must hold at
         // least one line.
         const std::vector<std::string> lines = about_lines();
         strong_text(lines[0]);
         for (std::size_t k = 1; k < lines.size(); ++k) ImGui::TextWrapped("%s", lines[k].c_str());
     }},
};
// clang-format on
static_assert(std::size(k_bodies) == k_n_windows);

// show_window uses the window's id as an index into the table, so row k must belong to the window
// with id k. Together with the check of the table's size, this makes a missing, doubled or swapped
// row a compile error instead of the wrong body in a window.
constexpr bool bodies_in_id_order() {
    for (std::size_t k = 0; k < std::size(k_bodies); ++k)
        if (std::size_t(k_bodies[k].id) != k) return false;
    return true;
}
static_assert(bodies_in_id_order());

// The windows of the table shown in the previous frame or drawn in this one, by their places.
std::vector<ScreenRect> shown_table_windows() {
    std::vector<ScreenRect> out;
    // Each window is looked up by the hash of its key alone. The toolkit restarts the hash at
    // "###", so for a key that begins with it the shown title has no part in the identity and may
    // change with the language or the content.
    for (const WindowSpec& s : dispatcher_windows()) {
        const ImGuiWindow* w = ImGui::FindWindowByID(ImHashStr(s.key));
        // Within a frame some windows are already drawn and others still to come; the second kind
        // is known only by its activity in the frame before. Testing both finds the open windows
        // wherever in the dispatcher this is called.
        if (w && (w->WasActive || w->Active))
            out.push_back({w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y});
    }
    return out;
}

// The first place of a window the toolkit does not know yet: inside the central area,
// cascaded from the open windows. Afterwards the toolkit keeps where the user moved it.
void place_new_window(const WindowSpec& spec, ImVec2 size) {
    // A window the toolkit already knows keeps its place; from here on only its first appearance
    // is dealt with.
    if (ImGui::FindWindowByID(ImHashStr(spec.key))) return;
    const ImGuiWindow* central = ImGui::FindWindowByName(k_central_name);
    // Without the central window there is no area to place in, and the choice is left to the
    // toolkit. In update_frame the layout runs before the windows, so the area exists already in
    // the first frame.
    if (!central) return;
    const ScreenRect area{central->Pos.x, central->Pos.y, central->Pos.x + central->Size.x,
                          central->Pos.y + central->Size.y};
    const std::vector<ScreenRect> open = shown_table_windows();
    const WindowPlace p = first_window_place(area, open, size.x, size.y);
    // FirstUseEver lets a place stored from an earlier session win over the one computed here.
    ImGui::SetNextWindowPos(ImVec2(p.x, p.y), ImGuiCond_FirstUseEver);
}

void set_window_frame(const WindowSpec& spec) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // This size serves to find a free place; it becomes the window's real size only where a case
    // below sets it.
    ImVec2 size(spec.width > 0 ? spec.width : 420.0f, spec.height > 0 ? spec.height : 320.0f);  // auto-sized: a guess
    switch (spec.size) {
        case WindowSize::MessageWidth:
            // A height of 0 lets the window fit its content, while the width is forced in each
            // frame so that the text wraps at the same place.
            ImGui::SetNextWindowSize(ImVec2(k_message_width, 0), ImGuiCond_Always);
            size.x = k_message_width;
            break;
        case WindowSize::ViewportShare:
            // The width is nine tenths of the viewport's, counted up to 980, and the height 88
            // percent: 1920 by 1080 gives 882 by about 950, while a viewport 800 wide gives 720.
            // Being a first-use size, it does not follow later changes of the viewport.
            size = ImVec2(std::min(vp->Size.x, 980.0f) * 0.9f, vp->Size.y * 0.88f);
            ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
            break;
        case WindowSize::FirstUse:
            // A spec without a width sets no size at all; the guess above then only helps to place
            // the window.
            if (spec.width > 0) ImGui::SetNextWindowSize(ImVec2(spec.width, spec.height), ImGuiCond_FirstUseEver);
            break;
    }
    // A fixed window is put back to the centre in each frame by its own middle, so it stays
    // centred when its size changes.
    if (spec.centred_fixed)
        ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    else
        place_new_window(spec, size);
    // Only the width is limited; 0 and FLT_MAX leave the other bounds open.
    if (spec.max_width > 0) ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(spec.max_width, FLT_MAX));
}

// The window Escape closes in this frame.
std::optional<WindowId> g_escape_closes;

// The front-most shown window of the table that has a close control.
std::optional<WindowId> topmost_closable_window() {
    // The toolkit lists its windows from back to front, so the search runs from the end.
    for (int k = GImGui->Windows.Size - 1; k >= 0; --k) {
        const ImGuiWindow* w = GImGui->Windows[k];
        // Child windows are parts of others and are skipped. The activity of the previous frame is
        // asked for because Escape is handled before any window of this frame is drawn.
        if (w->ParentWindow || !w->WasActive || w->Hidden) continue;
        // A window in front that is not in the table, or is there without a close control, is
        // passed over, so Escape can reach a closable window behind it.
        for (const WindowSpec& s : dispatcher_windows())
            if (s.close_button && s.drawn && w->ID == ImHashStr(s.key)) return s.id;
    }
    return std::nullopt;
}

// Escape closes the top pop-up, else the front-most window; it then ends nothing else (a
// drawing, the selection). True when it did.
bool escape_closes_top(const KeyInput& keys) {
    if (!keys.first_press(Key::Escape)) return false;
    // Only the top level is closed: of two nested pop-ups the inner one goes and the outer stays
    // for the next Escape. The second argument gives the focus back to the window beneath.
    if (GImGui->OpenPopupStack.Size > 0) {
        ImGui::ClosePopupToLevel(GImGui->OpenPopupStack.Size - 1, true);
        return true;
    }
    // Here the window is only chosen; it closes when show_window reaches it later in the frame.
    // With no closable window the result is empty, and the caller leaves Escape to the shortcuts.
    g_escape_closes = topmost_closable_window();
    return g_escape_closes.has_value();
}

ImGuiWindowFlags window_flags(const WindowSpec& spec) {
    ImGuiWindowFlags flags = 0;
    // A window the user cannot resize must fit its content by itself, so the two flags go
    // together.
    if (!spec.resizable) flags |= ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize;
    if (!spec.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
    if (spec.centred_fixed) flags |= ImGuiWindowFlags_NoMove;
    return flags;
}

}  // namespace

// ---------------------------------------------------------------- window dispatcher

void show_window(App& app, WindowId id) {
    const WindowSpec& spec = window_spec(id);
    if (!spec.drawn) return;
    // The hook comes before the test for being open, so it runs for closed windows too, and what
    // it changes counts in that test.
    if (spec.before) spec.before(app);
    if (!window_open(app, id)) return;
    set_window_frame(spec);
    // The requests are filled before Begin and handed to after_window even if the body was not
    // drawn, as in a collapsed window; they then still hold what was prepared here.
    WindowRequests rq = prepare_window(app, id);
    bool open = true;
    // The key follows the title, so the window keeps its identity and place when the title text
    // changes.
    const std::string title = window_title(app, id) + spec.key;
    if (ImGui::Begin(gui_text(title), spec.close_button ? &open : nullptr, window_flags(spec)))
        k_bodies[std::size_t(id)].draw(app, rq);
    ImGui::End();
    // Clearing the open flag sends Escape down the same path as a click on the close control, so
    // whatever after_window does on closing happens in both cases.
    if (g_escape_closes == id) {  // as its close control
        open = false;
        g_escape_closes.reset();
    }
    // The requests are served after End, so that work started by a button does not run between the
    // window's Begin and End.
    after_window(app, id, open, rq);
}

void show_windows(App& app) {
    for (const WindowSpec& spec : dispatcher_windows()) show_window(app, spec.id);
    // The chosen window may not have been drawn after all, for instance when something closed it
    // earlier in this frame. Clearing the choice here keeps it from closing a window in a later
    // frame.
    g_escape_closes.reset();
}

// ---------------------------------------------------------------- notice and notifications

void show_important_notice(Session& session) {
    if (session.notice_acknowledged) return;
    const NoticeTexts t = notice_texts();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Only the part from "###" on identifies the window; the translated title before it can change
    // freely.
    const std::string title = t.title + "###notice";
    if (ImGui::Begin(gui_text(title), nullptr,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520.0f);
        // An empty item of the full width holds the self-sizing window open to 520, the width at
        // which the text wraps; wrapped text alone would give it no firm width.
        ImGui::Dummy(ImVec2(520.0f, 0.0f));
        ImGui::SetWindowFontScale(16.0f / 15.0f);
        ImGui::TextUnformatted(gui_text(t.heading));
        ImGui::SetWindowFontScale(1.0f);
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::TextWrapped("%s", gui_text(t.body));
        ImGui::Dummy(ImVec2(0, 8));
        if (ImGui::Button(gui_text(t.button))) acknowledge_notice(session);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

// F5 and the report: the job's bar and Cancel in a strip across the middle of the window.
// Returns what it drew, none without a strip.
std::optional<DrawnJob> show_job_strip(Session& session) {
    const auto bar = job_bar(session);
    // A job whose bar is not modal gets no strip here, and the caller is told that nothing was
    // drawn.
    if (!bar || !bar->modal) return std::nullopt;
    std::optional<DrawnJob> drawn;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Half the viewport's width, held between 360 and 720: 1000 gives 500, 600 gives 360 and 1920
    // gives 720.
    const float w = std::clamp(0.5f * vp->Size.x, 360.0f, 720.0f);
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(w, 0.0f));
    if (ImGui::Begin("###job_strip", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_AlwaysAutoResize)) {
        chrome_trace_text(bar->text);
        ImGui::TextUnformatted(gui_text(bar->text));
        ImGui::ProgressBar(float(bar->fraction), ImVec2(-1.0f, 0.0f));
        if (ImGui::Button(gui_text(tr("Batal", "Cancel")))) cancel_job(session);
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        // The centre of the Cancel button is the mean of its corners, taken relative to the
        // viewport: from 600 to 680 across, in a viewport that starts at 100, it is 540.
        drawn = DrawnJob{bar->fraction, 0.5f * (a.x + b.x) - vp->Pos.x, 0.5f * (a.y + b.y) - vp->Pos.y};
    }
    // Raised in each frame, so a window clicked or opened meanwhile cannot cover the Cancel
    // button. It must stand before End, after which the current window is a different one.
    if (ImGuiWindow* win = ImGui::GetCurrentWindow()) ImGui::BringWindowToDisplayFront(win);
    ImGui::End();
    return drawn;
}

// A close while a job runs: cancel it and close, or keep working.
void show_close_job_prompt(Session& session) {
    if (!session.close_job_prompt) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const std::string title = std::string(tr("Proses masih berjalan", "Work still running")) + "###close_job";
    if (ImGui::Begin(gui_text(title), nullptr,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        // The job may end while the question is still open; the bar is then empty and only the
        // question itself is shown.
        const auto bar = job_bar(session);
        const std::string body = (bar ? bar->text : std::string()) + tr("\nBatalkan proses ini dan tutup jendela?",
                                                                        "\nCancel this work and close the window?");
        chrome_trace_text(body);
        ImGui::TextUnformatted(gui_text(body));
        if (ImGui::Button(gui_text(tr("Batalkan & tutup", "Cancel & close")))) answer_close_during_job(session, true);
        ImGui::SameLine();
        if (ImGui::Button(gui_text(tr("Lanjutkan", "Keep working")))) answer_close_during_job(session, false);
    }
    // Raised after the job strip, which is drawn earlier in the frame and sits at the same centre;
    // in the other order the strip would cover these buttons.
    if (ImGuiWindow* win = ImGui::GetCurrentWindow()) ImGui::BringWindowToDisplayFront(win);
    ImGui::End();
}

void show_notifications(Session& session, double now, std::vector<DrawnNotification>* drawn) {
    // Expired notices go first, so neither the heights measured below nor the boxes count them.
    // The list must then stay as it is until the boxes are drawn, as each box finds its height by
    // index.
    expire_notifications(session);
    if (session.notifications.empty()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 pad = style.WindowPadding;  // of the area and of each bordered box
    // Each box is sized from its wrapped text, and the area from its boxes: a child window does
    // not grow with its content, and an area that fits itself would be misplaced (or hidden)
    // for a frame whenever its boxes change.
    std::vector<float> text_h;
    // The area's own padding, then for each box its text, its padding and, from the second on, the
    // spacing between boxes. With a padding of 8 and a spacing of 4, texts 13 and 26 high give 16
    // + 29 + 46 = 91.
    float area_h = 2 * pad.y;
    for (const auto& n : session.notifications) {
        text_h.push_back(ImGui::CalcTextSize(gui_text(n.text), nullptr, false, k_notification_width).y);
        area_h += text_h.back() + 2 * pad.y + (text_h.size() > 1 ? style.ItemSpacing.y : 0.0f);
    }
    // The text width with the box's padding on both sides; the area adds its own padding around
    // that once more.
    const float box_w = k_notification_width + 2 * pad.x;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot (1, 1) pins the bottom right corner, so the stack grows upwards as notices are
    // added. It stands 310 in from the right edge and 30 above the bottom.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x - 310.0f, vp->Pos.y + vp->Size.y - 30.0f), ImGuiCond_Always,
                            ImVec2(1.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(box_w + 2 * pad.x, area_h), ImGuiCond_Always);
    // The area itself is invisible; only the boxes, filled with the pop-up colour below, can be
    // seen. NoInputs lets clicks through to whatever lies under them.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (ImGui::Begin("##notifications", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs)) {
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
        for (std::size_t k = 0; k < session.notifications.size(); ++k) {
            const Notification& n = session.notifications[k];
            // All boxes use the same child name, and the index makes them different windows to the
            // toolkit.
            ImGui::PushID(int(k));
            ImGui::BeginChild("n", ImVec2(box_w, text_h[k] + 2 * pad.y), true,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
            // The wrap must be at the width the text was measured with; any other would break it
            // into a different number of lines than the box has room for.
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + k_notification_width);
            ImGui::TextUnformatted(gui_text(n.text));
            ImGui::PopTextWrapPos();
            if (drawn) {
                const float top = ImGui::GetWindowPos().y - vp->Pos.y;
                // The half rounds to the nearest whole number, since a quotient a little below 3
                // would be cut to 2: a text 39 high with lines of 13 counts as 3.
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
    mark_notifications_drawn(session, now);
}

namespace {

// Input that may have edited the project in place (a typed value, a ticked box, a button
// action without a checkpoint): a button clicked or released, typed text, or an item edited
// (a dragged value edits on every frame it changes); key presses are the frame's own. A button
// or key merely held, as in an orbit or pan, edits nothing, so the project is not hashed on
// every frame of a drag. Whether it did edit is for `note_in_place_edits` to find.
bool editing_input(const ImGuiIO& io) {
    // Every mouse button is looked at, not just the left one, and the release counts as well
    // because a toolkit button acts when it is let go.
    for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b)
        if (io.MouseClicked[b] || io.MouseReleased[b]) return true;
    // The edited flag is set by the widgets as they run in this frame, so the function gives its
    // full answer only after the layout and the windows are drawn.
    return io.InputQueueCharacters.Size > 0 || GImGui->ActiveIdHasBeenEditedThisFrame;
}

}  // namespace

// ---------------------------------------------------------------- the frame

void update_frame(App& app, FrameContext& ctx) {
    ImGuiIO& io = ImGui::GetIO();
    // The order of the frame matters: finished work and pending input are taken in first, then the
    // shortcuts, then the layout, the windows and the prompts over them. Edits are looked for
    // after all widgets have run, and the frame's results go to the caller last.
    begin_frame(app.doc, app.ws, app.session, ctx.time);
    collect_job(app);  // a finished job's result, before anything reads the results this frame
    for (const StoreWrite& w : ctx.store_writes) note_store_write(app.session, w);
    if (ctx.frame == 3) {
        // the script's words read what the words before them made: its jobs run at once
        const bool beside = std::exchange(app.session.jobs_beside_window, false);
        run_start_script(app, ScriptEnv{apply_theme});
        app.session.jobs_beside_window = beside;
        note_in_place_edits(app.doc);  // script words edit the model directly
    }
    process_pending_files(app);
    // While a text field takes the keyboard, no shortcut runs: Delete or Ctrl+Z then belongs to
    // the field, and Escape closes no window from here.
    if (!io.WantTextInput) {
        KeyInput keys = keys_of_frame(ctx.key_presses);
        // An Escape that closed something is taken out before the shortcuts see it, so one press
        // does not also end a drawing or clear the selection. Other keys of the same frame go on
        // as usual.
        if (escape_closes_top(keys)) std::erase(keys.pressed, Key::Escape);
        handle_shortcuts(app, keys);
    }
    if (ctx.screenshot) save_screenshot(app.session, *ctx.screenshot);
    refresh_fingerprint(app.doc, app.session);
    if (take_layout_reset(app)) {
        ImGui::ClearIniSettings();
        apply_theme(app.session.dark_theme);  // the program's theme stays
    }
    popup_walk_before(app, ctx.frame);
    // The layout comes before the windows because a new window is placed by the central area's
    // rectangle, which has to exist by then.
    layout(app);
    show_windows(app);
    // A dialog may have blocked this frame: the notifications' time is read now.
    show_notifications(app.session, ctx.clock ? ctx.clock() : ctx.time, &ctx.notifications_drawn);
    show_important_notice(app.session);
    ctx.job_drawn = show_job_strip(app.session);
    show_close_job_prompt(app.session);
    // Both prompts sit at the centre: the recovery prompt's buttons must never be behind the notice.
    if (app.session.recovery_prompt)
        if (ImGuiWindow* w = ImGui::FindWindowByName(window_spec(WindowId::Recovery).key))
            ImGui::BringWindowToDisplayFront(w);
    // A key press counts as a possible edit even if it was no shortcut. This stands after the last
    // widget of the frame, so a value changed in any window or prompt is noticed in the same
    // frame.
    if (editing_input(io) || !ctx.key_presses.empty()) note_in_place_edits(app.doc);

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    FrameInputSeen seen;
    seen.any_event = ctx.had_input;
    // Vertical and horizontal wheel movement are added into one number.
    seen.scroll = io.MouseWheel + io.MouseWheelH;
    seen.content_rect = {vp->Pos.x, vp->Pos.y, vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y};
    const FrameEnd end = end_frame(app.doc, app.ws, app.session, seen, &ctx.store);
    // These three requests are only ever added to, so one already set in the context by an earlier
    // step survives a frame end that does not ask for it. The repaint time below is replaced
    // outright.
    ctx.show_window = ctx.show_window || end.show_window;
    ctx.request_screenshot = ctx.request_screenshot || end.request_screenshot;
    ctx.flush_store = ctx.flush_store || end.flush_store;
    ctx.repaint_after = end.repaint_after;
    // The flag is read and cleared in one step, so one request to close is handed over once and
    // does not come back in the next frame.
    ctx.request_close = std::exchange(app.session.close_requested, false);
    // It comes last so that it receives the context with all of the frame's results filled in.
    popup_walk_after(app, ctx);
}

}  // namespace tavik
