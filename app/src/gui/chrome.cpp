// Workflow bar, ribbon, ribbon widgets, left-panel head, validation panel, embedded buttons,
// pane toolbar and viewport context menu.
#include "gui/chrome.hpp"

#include "app/viewport.hpp"
#include "app/workflow.hpp"
#include "gui/ctxmenu_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/left_panel_ui.hpp"
#include "gui/menus_ui.hpp"
#include "gui/panel_kit.hpp"
#include "gui/popup_walk.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace tavik {

namespace {

ChromeTrace* g_trace = nullptr;  // test support only

// Records a text for the trace and draws nothing. Widgets call it next to their drawing, so a
// widget that leaves the call out is missing from the trace. Without a trace, or when texts are
// not wanted, it costs only the test.
void trace_text(const std::string& text) {
    if (g_trace && g_trace->texts_wanted && !text.empty()) g_trace->texts.push_back(text);
}

// Turns byte channels into the toolkit's 0 to 1 range: 0, 150, 144 becomes about 0, 0.59, 0.56.
ImVec4 colour(Rgb c, float alpha = 1.0f) { return ImVec4(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha); }
constexpr Rgb k_white{255, 255, 255};

// The chrome's text sizes in points: the baked fonts (see gui_fonts.hpp).
using TextSize = FontScope;

// Speaks about the item drawn last, so it has to follow its widget directly. Disabled items count
// too, because that is where the reason for a refusal is shown. A null or empty text gives no
// tooltip.
void hover_text(const char* text) {
    if (text && *text && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", gui_text(text));
}

// A button of at least `min` points; `fill` replaces the theme's fill, strong text is white.
bool sized_button(const std::string& text, ImVec2 min, float rounding, const std::optional<ImVec4>& fill, bool strong) {
    const char* shown = gui_text(text);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    // The last argument leaves out whatever follows ## in the text, as the button does when it
    // draws it. The text with its padding wins only when it is larger than `min`: with a padding
    // of 4, a text 70 wide gives 78 rather than 66.
    const ImVec2 t = ImGui::CalcTextSize(shown, nullptr, true);
    const ImVec2 size(std::max(min.x, t.x + 2 * pad.x), std::max(min.y, t.y + 2 * pad.y));
    // Counts the pushed colours so that one pop undoes them all: none without fill and strong
    // text, one for a transparent fill, three for a visible fill with strong text.
    int colours = 0;
    if (fill) {
        ImGui::PushStyleColor(ImGuiCol_Button, *fill);
        // A fully transparent fill keeps the theme's hover colour; deriving one from it would turn
        // a black transparent button nearly opaque black under the mouse.
        if (fill->w > 0.0f) {
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(fill->x, fill->y, fill->z, 0.85f));
            ++colours;
        }
        ++colours;
    }
    if (strong) {
        ImGui::PushStyleColor(ImGuiCol_Text, colour(k_white));
        ++colours;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding);
    const bool clicked = ImGui::Button(shown, size);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(colours);
    return clicked;
}

// An empty text returns before anything is submitted, so it takes up no row in the layout.
void strong_line(const std::string& text) {
    if (text.empty()) return;
    trace_text(text);
    TextSize bold(k_text_points, true);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(k_white));
    ImGui::TextUnformatted(gui_text(text));
    ImGui::PopStyleColor();
}

void plain_line(const std::string& text) {
    if (text.empty()) return;
    trace_text(text);
    ImGui::TextUnformatted(gui_text(text));
}

// Draws one ribbon command. A command with items becomes a drop-down and is itself never run, only
// its items are; one without items becomes a plain button that runs at once.
void draw_command(App& app, const Command& c) {
    const char* label = command_label(c);
    if (!c.items.empty()) {
        // The lambda captures by reference, which holds because ribbon_dropdown runs the body
        // before it returns.
        ribbon_dropdown(
            c.icon, label, command_hover(c), command_active(app, c),
            [&] {
                for (std::size_t k = 0; k < c.items.size(); ++k) {
                    const Command& item = c.items[k];
                    // A hidden item is skipped before its separator, so it leaves no stray line.
                    // Both early exits come before PushID, which keeps the ID stack balanced.
                    if (!command_shown(app, item)) continue;
                    if (item.separator_before) ImGui::Separator();
                    if (item.label_only) {
                        trace_text(command_label(item));
                        ImGui::TextDisabled("%s", gui_text(command_label(item)));
                        continue;
                    }
                    ImGui::PushID(int(k));
                    // The refusal does double duty: its presence disables the item and its text
                    // becomes the tooltip. The tooltip is asked for after EndDisabled but still
                    // refers to the item just drawn.
                    const auto why = command_refusal(app, item);
                    ImGui::BeginDisabled(why.has_value());
                    const bool clicked = ribbon_menu_button(item.icon, command_label(item), command_active(app, item));
                    ImGui::EndDisabled();
                    if (why) hover_text(why->c_str());
                    if (clicked && !why) run_command(app, item);
                    ImGui::PopID();
                }
            },
            c.popup_width);
        return;
    }
    // Being enabled and having a refusal are two separate questions here: the first decides
    // whether the button works, the second only replaces the usual hover text when there is a
    // reason to show.
    const bool enabled = command_enabled(app, c);
    const auto why = command_refusal(app, c);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ribbon_button(c.icon, label, why ? why->c_str() : command_hover(c), command_active(app, c));
    ImGui::EndDisabled();
    if (clicked && enabled) run_command(app, c);
}

// The toolkit's public separator call takes no direction, so the internal one is used. The
// SameLine on either side keeps the line and whatever follows in the current row.
void vertical_separator() {
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 6.0f);
}

}  // namespace

// The trace is borrowed, not owned: it must outlive its use here, and passing null ends the
// recording.
void set_chrome_trace(ChromeTrace* trace) { g_trace = trace; }
void chrome_trace_text(const std::string& text) { trace_text(text); }
// Unlike the texts, the title is stored whenever a trace is set, whether or not texts are wanted.
void chrome_trace_context_title(const std::string& title) {
    if (g_trace) g_trace->context_title = title;
}

void trace_view_texts(const paint::Painter& painter) {
    // Tested here as well as in trace_text, so the painter's texts are not gathered when nobody
    // wants them.
    if (!g_trace || !g_trace->texts_wanted) return;
    for (std::string& t : paint::texts(painter)) trace_text(t);
}

// ================================================================ ribbon widgets

bool ribbon_button(const char* icon, const char* label, const char* hover, bool active) {
    // Only the label is recorded, while the button shows the icon on a line above it. An active
    // button gets the teal fill and white text; any other passes no fill and keeps the theme's.
    trace_text(label);
    TextSize size(11.5f);
    const bool clicked = sized_button(std::string(icon) + "\n" + label, ImVec2(66, 46), 5.0f,
                                      active ? std::optional<ImVec4>(colour(k_teal)) : std::nullopt, active);
    hover_text(hover);
    return clicked;
}

bool ribbon_menu_button(const char* icon, const char* label, bool active) {
    trace_text(label);
    const std::string text = std::string(icon) + "   " + label;
    // The colour is pushed and popped on the same unchanged flag, so the two stay paired.
    if (active) ImGui::PushStyleColor(ImGuiCol_Text, colour(k_teal));
    // as wide as the pop-up, which is as wide as its widest item; a click closes it
    const bool clicked = ImGui::Selectable(gui_text(text), false, 0, ImVec2(0, 24));
    walk_item_drawn(text);
    if (active) ImGui::PopStyleColor();
    return clicked;
}

void ribbon_dropdown(const char* icon, const char* label, const char* hover, bool highlighted,
                     const std::function<void()>& body, float popup_width) {
    trace_text(label);
    bool clicked = false;
    {
        // The small font ends with this block, so the pop-up's content is drawn in the size that
        // held before the button.
        TextSize size(11.5f);
        clicked = sized_button(std::string(icon) + "\n" + label + " ▾", ImVec2(66, 46), 5.0f,
                               highlighted ? std::optional<ImVec4>(colour(k_teal)) : std::nullopt, highlighted);
    }
    hover_text(hover);
    // Read while the button is still the last item; the pop-up opens at its lower left corner.
    const ImVec2 below(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
    // All drop-downs use the name ##dropdown and are told apart by their label. Opening and
    // beginning the pop-up must both happen under this ID, or the toolkit would look for a
    // different one.
    ImGui::PushID(label);
    // A click while the pop-up is open lands outside it and only closes it.
    const bool walked = walk_opens_popup(label);
    if (clicked || walked) ImGui::OpenPopup("##dropdown");
    ImGui::SetNextWindowPos(below, ImGuiCond_Appearing);
    // `popup_width` is a minimum only: wider items widen the pop-up, and its height is left free.
    ImGui::SetNextWindowSizeConstraints(ImVec2(popup_width, 0), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginPopup("##dropdown")) {
        body();
        ImGui::EndPopup();
    }
    // Called whether or not the pop-up is open, so each walk_opens_popup above is followed by one
    // walk_popup_end.
    walk_popup_end();
    ImGui::PopID();
}

void ribbon_chip(const char* text, Rgb background) {
    // The blanks on either side are the chip's margin: they are measured with the text, so the
    // background covers them. The trace gets the text without them.
    const std::string shown = std::string(" ") + text + " ";
    trace_text(text);
    TextSize size(11.5f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 t = ImGui::CalcTextSize(gui_text(shown));
    // The background goes into the draw list first, since later entries are painted over earlier
    // ones.
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + t.x, at.y + t.y),
                                              ImGui::GetColorU32(colour(background)), 3.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(k_white));
    ImGui::TextUnformatted(gui_text(shown));
    ImGui::PopStyleColor();
}

void section_card(const char* title, const std::function<void()>& body) {
    group_frame([&] {
        // A negative width makes the fields inside end 6 points before the right edge. It is
        // popped even when the card is folded and the body is not run.
        ImGui::PushItemWidth(-6.0f);
        bool open = false;
        {
            TextSize bold(k_text_points, true);
            ImGui::PushStyleColor(ImGuiCol_Text, colour(k_white));
            open = ImGui::CollapsingHeader(gui_text(title), ImGuiTreeNodeFlags_DefaultOpen);
            ImGui::PopStyleColor();
        }
        if (open) body();
        ImGui::PopItemWidth();
    });
}

// ================================================================ embedded command buttons

void analyse_design_button(bool enabled, App& app) {
    const Command& c = wide_analyse_design_command();
    const std::string text = std::string(c.icon) + " " + command_label(c);
    trace_text(command_label(c));
    const auto why = command_refusal(app, c);
    // The caller's flag and the command's own refusal both have to agree. When only the caller
    // says no, the button is disabled without a tooltip.
    enabled = enabled && !why;
    ImGui::BeginDisabled(!enabled);
    // As wide as the room left, but sized_button never goes below the text's own width, so a very
    // narrow panel does not cut the caption.
    const bool clicked =
        sized_button(text, ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.0f), 36), 4.0f, colour(k_teal), true);
    ImGui::EndDisabled();
    if (why) hover_text(why->c_str());
    if (clicked && enabled) start_validate_then_run(app);
}

// ================================================================ workflow bar and ribbon

void workflow_bar(App& app) {
    const auto steps = workflow_steps(app);
    // The click is kept until the loop is done, so the whole bar is drawn from one state and the
    // step changes only afterwards.
    std::optional<WorkflowTab> clicked;
    TextSize size(13.0f);
    for (const WorkflowStep& s : steps) {
        // Relies on the Model step coming first in the list: it alone starts the row, and the
        // others join it.
        if (s.tab != WorkflowTab::Model) ImGui::SameLine();
        ImGui::PushID(int(s.tab));
        trace_text(s.label);
        ImGui::BeginDisabled(!s.enabled);
        // Steps other than the current one have a fill with zero alpha, so they look like plain
        // text until hovered.
        const bool c =
            sized_button(s.label, ImVec2(120, 26), 4.0f, s.current ? colour(k_teal) : ImVec4(0, 0, 0, 0), s.current);
        ImGui::EndDisabled();
        // The rectangle belongs to the button just drawn and is in screen coordinates: left, top,
        // right, bottom.
        if (s.current && g_trace) {
            const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
            g_trace->current_step = std::array<float, 4>{lo.x, lo.y, hi.x, hi.y};
        }
        hover_text(s.hover);
        if (c && s.enabled) clicked = s.tab;
        ImGui::PopID();
    }
    if (clicked) click_workflow_step(app, *clicked);
}

void show_ribbon(App& app) {
    // A size of zero takes all the room left. When the groups are wider than the window, the row
    // scrolls sideways instead of wrapping.
    ImGui::BeginChild("##ribbon_row", ImVec2(0, 0), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::Dummy(ImVec2(4, 0));
    ImGui::SameLine(0, 0);
    // Fetched once before the loop: a command that switches the stage while the row is being drawn
    // changes the ribbon from the next frame on.
    const auto groups = ribbon_groups(app.ws.workflow_tab);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const RibbonGroup& group = groups[g];
        ImGui::PushID(int(g));
        ImGui::BeginGroup();
        switch (group.kind) {
            case GroupKind::Commands: {
                ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
                ImGui::Dummy(ImVec2(0, 46));  // the row keeps its height when the group is empty
                for (std::size_t k = 0; k < group.commands.size(); ++k) {
                    // The first button joins the zero-width spacer without a gap, the following
                    // ones keep 4 points between them.
                    ImGui::SameLine(0, k == 0 ? 0.0f : 4.0f);
                    ImGui::PushID(int(k));
                    draw_command(app, group.commands[k]);
                    ImGui::PopID();
                }
                const std::string caption = group_caption(group);
                trace_text(caption);
                TextSize size(10.5f);
                ImGui::TextDisabled("%s", gui_text(caption));
                ImGui::PopStyleVar();
                break;
            }
            case GroupKind::ValidationState:
            case GroupKind::ResultStatus: {
                const StateLines lines = group.kind == GroupKind::ValidationState
                                             ? validation_state_lines(app.doc, app.results)
                                             : result_status_lines(app.results);
                // The wrap position is counted from the window's left edge, so the cursor is
                // added: a group that starts at 300 wraps at 760. Without it the text would run
                // on, as the row can scroll sideways.
                ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460.0f);
                strong_line(lines.strong);
                plain_line(lines.text);
                ImGui::PopTextWrapPos();
                break;
            }
        }
        ImGui::EndGroup();
        // A group with an empty caption is followed by a small gap only, with no line.
        if (*group.caption_id)
            vertical_separator();
        else
            ImGui::SameLine(0, 6);
        ImGui::PopID();
    }
    // Ends the row that the last group's SameLine left open.
    ImGui::NewLine();
    ImGui::EndChild();
}

// ================================================================ left panel

namespace {

// The REVIEW click tool's heading, its section choice (assign section), its line and "Done".
void click_tools_panel(Document& doc, const Results& results, Workspace& ws) {
    // The texts are made before the combo is drawn, so a section picked in this frame shows in
    // them from the next one.
    const ClickToolTexts t = click_tool_texts(doc, results, ws);
    strong_line(t.heading);
    if (ws.click_tool == ClickTool::AssignSection) {
        const auto& secs = doc.project.sections;
        ImGui::SetNextItemWidth(200.0f);
        // The stored index may lie past the end of the list; the combo then shows an empty name
        // and no entry is marked until one is picked.
        const std::string shown = ws.click_section < secs.size() ? secs[ws.click_section].name : std::string();
        if (ImGui::BeginCombo("##clicksec", gui_text(shown))) {
            for (std::size_t k = 0; k < secs.size(); ++k) {
                // Entries are identified by index, so two sections of the same name remain
                // separate choices.
                ImGui::PushID(int(k));
                if (ImGui::Selectable(gui_text(secs[k].name), k == ws.click_section)) ws.click_section = k;
                if (k == ws.click_section) ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }
    trace_text(t.line);
    // The copy tool's line wraps at the panel's edge; the other tools' line is drawn grey in a
    // single row.
    if (ws.click_tool == ClickTool::CopyProperties)
        ImGui::TextWrapped("%s", gui_text(t.line));
    else
        ImGui::TextDisabled("%s", gui_text(t.line));
    const char* done = tr("Selesai", "Done");
    trace_text(done);
    if (ImGui::Button(gui_text(done))) finish_click_tool(ws);
    ImGui::Separator();
}

}  // namespace

void stage_header(App& app, float width) {
    ImGui::PushItemWidth(width);
    {
        TextSize size(11.0f, true);
        const std::string title = stage_title(app.ws.workflow_tab);
        trace_text(title);
        ImGui::PushStyleColor(ImGuiCol_Text, colour(Rgb{0, 150, 144}));
        ImGui::TextUnformatted(gui_text(title));
        ImGui::PopStyleColor();
    }
    ImGui::PopItemWidth();
    // The tabs belong to the Model stage alone; the other stages go straight from the title to
    // their content.
    if (app.ws.workflow_tab == WorkflowTab::Model) left_panel_tabs(app.doc, app.results, app.ws);
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    // The content gets a child window over the remaining height, so it scrolls while the title and
    // tabs stay in place.
    ImGui::BeginChild("##stage_content", ImVec2(0, 0), false);
    if (app.ws.workflow_tab == WorkflowTab::Review && app.ws.click_tool.has_value())
        click_tools_panel(app.doc, app.results, app.ws);
    workflow_panel(app);
    ImGui::EndChild();
}

void validation_panel(App& app) {
    // An outdated result offers only the button to validate and no list. The return also guards
    // the dereference below, which needs a stored validation.
    if (!validation_is_current(app.doc, app.results)) {
        plain_line(tr("Belum divalidasi sejak perubahan terakhir.", "Not validated since the last change."));
        const Command& c = validate_now_command();
        trace_text(command_label(c));
        if (ImGui::Button(gui_text(std::string(c.icon) + " " + command_label(c)))) run_command(app, c);
        return;
    }
    const std::vector<ModelIssue> issues = app.results.validation->issues;  // a fix below replaces the stored list
    const IssueCounts n = count_issues(issues);
    ribbon_chip((std::to_string(n.errors) + " " + tr("kesalahan", "errors")).c_str(),
                severity_colour(IssueSeverity::Error));
    ImGui::SameLine();
    ribbon_chip((std::to_string(n.warnings) + " " + tr("peringatan", "warnings")).c_str(),
                severity_colour(IssueSeverity::Warning));
    ImGui::SameLine();
    const Command& again = revalidate_command();
    // Only remembered here: running it at once would replace the results while their list is still
    // being drawn.
    const bool revalidate = ImGui::Button(gui_text(again.icon));
    hover_text(command_hover(again));
    if (issues.empty()) {
        const std::string none = tr("Tidak ada masalah ditemukan.", "No problems found.");
        trace_text(none);
        ImGui::TextColored(colour(Rgb{40, 160, 90}), "%s", gui_text(none));
    }
    // Clicks are collected as an index and a flag and applied after the loop, once every row has
    // been drawn.
    std::optional<std::size_t> row;
    bool fix = false;
    const float wrap = ImGui::GetContentRegionAvail().x;
    for (std::size_t k = 0; k < issues.size(); ++k) {
        const ModelIssue& issue = issues[k];
        ImGui::PushID(int(k));
        ImGui::TextColored(colour(severity_colour(issue.severity)), "●");
        ImGui::SameLine();
        {
            TextSize size(12.5f);
            trace_text(issue.message);
            // Leaves 40 points of the panel's width free, but never wraps below 60: a panel 300
            // wide gives 260, one 80 wide gives 60. TextWrapped keeps a wrap position that is
            // already set.
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(wrap - 40.0f, 60.0f));
            ImGui::TextWrapped("%s", gui_text(issue.message));
            ImGui::PopTextWrapPos();
        }
        // An issue that names no joint, frame or area has nothing to select, so its message is
        // neither clickable nor given a tooltip.
        const bool objects = !issue.joints.empty() || !issue.frames.empty() || !issue.areas.empty();
        if (objects) {
            hover_text(tr("Klik untuk memilih objeknya", "Click to select its objects"));
            if (ImGui::IsItemClicked()) row = k;
        }
        if (issue.fix != QuickFix::None) {
            const char* link = fix_text(issue.fix);
            // beside the message when it fits there, else on the next line under it
            const float message_x = ImGui::GetItemRectMin().x - ImGui::GetWindowPos().x;
            // Where the link would end if it stood beside the message. A message ending at 200
            // with a spacing of 8 and a link 60 wide reaches 268 and fits a right edge at 300; one
            // ending at 240 reaches 308 and moves the link below.
            const float beside =
                ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(gui_text(link)).x;
            if (beside <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x)
                ImGui::SameLine();
            else
                ImGui::SetCursorPosX(message_x);
            trace_text(link);
            ImGui::PushStyleColor(ImGuiCol_Text, colour(Rgb{90, 170, 255}));
            ImGui::TextUnformatted(gui_text(link));
            ImGui::PopStyleColor();
            const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
            // The toolkit's text has no underline, so a line along the bottom of the item's
            // rectangle makes it look like a link.
            ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x, hi.y), hi, ImGui::GetColorU32(colour(Rgb{90, 170, 255})));
            if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (ImGui::IsItemClicked()) {
                // A click on the link also names its row, since the fix needs to know which issue
                // it belongs to.
                row = k;
                fix = true;
            }
        }
        ImGui::PopID();
    }
    // Validating again wins over a click on a row. The row index counts in the copied list, which
    // still matches the stored one because nothing has run in between.
    if (revalidate)
        run_command(app, again);
    else if (row)
        apply_validation_click(app, *row, fix);
}

// ================================================================ pane toolbar

bool toggle_chip(bool& flag, const char* icon, const char* hover) {
    TextSize size(11.0f);
    const char* shown = gui_text(icon);
    // Given its text's size, because a selectable without one would stretch over the rest of the
    // row. The flag passed in is flipped in place, and the result tells whether that happened.
    const bool clicked = ImGui::Selectable(shown, flag, 0, ImGui::CalcTextSize(shown));
    hover_text(hover);
    if (clicked) flag = !flag;
    return clicked;
}

void view_toolbar(Document& doc, Results& results, Workspace& ws, Session& session, std::size_t pane) {
    if (pane >= ws.views.size()) return;
    // Each pane draws the same widget names, so the pane number keeps their identities apart.
    ImGui::PushID(int(pane));
    // 1. badge
    {
        char badge[32];
        // Panes count from zero inside and from one on screen: pane 0 shows " 1 ".
        std::snprintf(badge, sizeof badge, " %zu ", pane + 1);
        const Rgb bg = pane == ws.active_pane ? Rgb{0, 120, 115} : Rgb{60, 66, 76};
        const ImVec2 at = ImGui::GetCursorScreenPos(), t = ImGui::CalcTextSize(badge);
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + t.x, at.y + ImGui::GetFrameHeight()),
                                                  ImGui::GetColorU32(colour(bg)), 3.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(colour(k_white), "%s", badge);
    }
    // 2. view kind
    ImGui::SameLine();
    ImGui::SetNextItemWidth(52);
    const ViewKind kind = ws.views[pane].kind;
    std::optional<ViewKind> new_kind;
    if (ImGui::BeginCombo("##vk", view_kind_text(kind))) {
        for (const ViewKind k : {ViewKind::ThreeD, ViewKind::PlanXY, ViewKind::ElevXZ, ViewKind::ElevYZ})
            if (ImGui::Selectable(view_kind_text(k), k == kind)) new_kind = k;
        ImGui::EndCombo();
    }
    // Applied once the combo is closed and before the rest of the bar. The code below reads the
    // pane's kind afresh instead of using `kind`, so what changed here counts in the same frame.
    if (new_kind) pane_set_kind(ws, pane, *new_kind);
    // 3. orthographic
    ImGui::SameLine();
    if (ImGui::Selectable("Ortho", ws.views[pane].ortho, 0, ImGui::CalcTextSize("Ortho"))) pane_toggle_ortho(ws, pane);
    // 4.–7. fit and planes
    const bool plane_pane = ws.views[pane].kind != ViewKind::ThreeD;
    for (const PaneCommand& b : pane_buttons()) {
        // Skipped before SameLine, so a button left out in a 3D pane leaves no gap.
        if (b.plane_panes_only && !plane_pane) continue;
        ImGui::SameLine();
        bool clicked = false;
        // The all-planes button shows a state and so is a selectable that can stay highlighted;
        // the others only act and are plain buttons.
        if (b.id == PaneButton::AllPlanes)
            clicked = ImGui::Selectable(gui_text(b.icon), ws.views[pane].show_all_planes, 0,
                                        ImGui::CalcTextSize(gui_text(b.icon)));
        else
            clicked = ImGui::Button(gui_text(b.icon));
        hover_text(tr(b.hover_id, b.hover_en));
        if (clicked) run_pane_button(ws, pane, b.id);
    }
    // The colour mode and the display options are settings of the workspace, not of one pane, so
    // they are drawn once, on the first pane.
    if (pane == 0) {
        // 8. colour mode
        ImGui::SameLine(0, 8);
        // Measured before the colour combo is drawn; both the combo's width and the choice between
        // chips and menu depend on this one value.
        const float free = ImGui::GetContentRegionAvail().x;
        const float width = color_combo_width(free);
        const ColorMode shown = shown_color_mode(ws);
        ImGui::SetNextItemWidth(width);
        std::optional<ColorMode> picked;
        if (ImGui::BeginCombo("##cmode", gui_text(color_combo_text(color_mode_label(shown), width)))) {
            for (const ColorMode m : color_mode_order())
                if (ImGui::Selectable(gui_text(color_mode_label(m)), m == shown)) picked = m;
            ImGui::EndCombo();
        }
        hover_text(color_mode_hover());
        if (picked) pick_color_mode(doc, results, ws, session, *picked);
        // 9. display options
        const auto chips = display_chips();
        if (chips_fit(free)) {
            float total = 0.0f;
            {
                // The chips are measured in the size toggle_chip draws them in; with another size
                // the row would miss the right edge.
                TextSize size(11.0f);
                for (const Command& c : chips) total += ImGui::CalcTextSize(gui_text(c.icon)).x;
            }
            // There is one gap fewer than chips: five chips with a spacing of 8 add 32.
            total += ImGui::GetStyle().ItemSpacing.x * float(chips.size() - 1);
            // Aligns the row to the right with 4 points to spare: an edge at 800 and chips 120
            // wide give a start at 676.
            ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - total - 4.0f, ImGui::GetCursorPosX()));
            for (std::size_t k = 0; k < chips.size(); ++k) {
                if (k) ImGui::SameLine();
                ImGui::PushID(int(k));
                // `toggle` hands out a reference to the workspace's own flag, so the chip flips
                // the setting directly without running a command.
                toggle_chip(chips[k].toggle(ws), chips[k].icon, command_hover(chips[k]));
                ImGui::PopID();
            }
        } else {
            ImGui::SameLine();
            // With too little room, one button opens a pop-up with the display options instead. It
            // is opened and begun under the same ID, which the toolkit needs to match the two.
            if (ImGui::Button(gui_text(k_display_menu_icon))) ImGui::OpenPopup("##display");
            hover_text(display_menu_hover());
            if (ImGui::BeginPopup("##display")) {
                display_options_menu(ws);
                ImGui::EndPopup();
            }
        }
    }
    ImGui::PopID();
}

// ================================================================ viewport context menu

bool context_menu_item(const char* label) {
    trace_text(label);
    return ImGui::MenuItem(gui_text(label));  // closes the menu
}

void view_context_menu(App& app) {
    const Selection& s = app.ws.selection;
    // With anything selected, the menu for the selection takes over completely; the general view
    // items appear only for an empty selection.
    if (!s.joints.empty() || !s.frames.empty() || !s.areas.empty()) {
        show_context_menu(app);
        return;
    }
    // An invisible item that gives the menu a width of at least 200 points.
    ImGui::Dummy(ImVec2(200, 0));
    for (const Command& c : view_context_items()) {
        if (!command_shown(app, c)) continue;
        const std::string label = std::string(c.icon) + " " + command_label(c);
        if (context_menu_item(label.c_str())) run_command(app, c);
    }
}

}  // namespace tavik

namespace tavik {

// ================================================================ draw toolbar and option strip

namespace {

// A combo over a list known only by its length and a naming function. An index past the end shows
// an empty name and is left alone until the user picks. The result is also true when the current
// entry is picked again.
bool index_combo(const char* id, std::size_t& index, std::size_t count,
                 const std::function<std::string(std::size_t)>& name) {
    bool changed = false;
    const std::string shown = index < count ? name(index) : std::string();
    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::BeginCombo(id, gui_text(shown))) {
        for (std::size_t k = 0; k < count; ++k) {
            ImGui::PushID(int(k));
            if (ImGui::Selectable(gui_text(name(k)), k == index)) {
                index = k;
                changed = true;
            }
            if (k == index) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

// Stays on the line after the label, so the field that follows stands beside it.
void option_label(const char* text) {
    trace_text(text);
    ImGui::TextUnformatted(gui_text(text));
    ImGui::SameLine(0.0f, 6.0f);
}

// The index is a reference into the workspace, so the draw tool and the brace tool each keep their
// own section.
void section_choice(App& app, const char* id, std::size_t& index) {
    const auto& secs = app.doc.project.sections;
    index_combo(id, index, secs.size(), [&](std::size_t k) { return secs[k].name; });
    ImGui::SameLine(0.0f, 6.0f);
}

// Draws one option of the active tool, writing the choice straight into the workspace. Each case
// ends with SameLine, so that the next option or the hint continues the same strip; a new case has
// to do so too.
void tool_option(App& app, ToolOption o) {
    switch (o) {
        case ToolOption::Section:
            option_label(tr("Penampang:", "Section:"));
            section_choice(app, "##drawsec", app.ws.draw_section);
            break;
        case ToolOption::BraceSection:
            option_label(tr("Penampang bresing:", "Brace section:"));
            section_choice(app, "##bracesec", app.ws.brace_section);
            break;
        case ToolOption::AreaKind: {
            option_label(tr("Tipe:", "Type:"));
            const std::pair<AreaKind, const char*> kinds[] = {
                {AreaKind::Slab, tr("Pelat", "Slab")}, {AreaKind::Deck, "Deck"}, {AreaKind::Roof, tr("Atap", "Roof")}};
            for (const auto& [k, label] : kinds) {
                trace_text(label);
                // The size of the label keeps the three kinds side by side; at the default width
                // the first would take the whole row.
                if (ImGui::Selectable(gui_text(label), app.ws.area_kind == k, 0, ImGui::CalcTextSize(gui_text(label))))
                    app.ws.area_kind = k;
                ImGui::SameLine(0.0f, 6.0f);
            }
            break;
        }
        case ToolOption::SlabType: {
            option_label(tr("Penampang:", "Section:"));
            const auto& types = app.doc.project.slab_types;
            index_combo("##drawslab", app.ws.draw_slab_type, types.size(),
                        [&](std::size_t k) { return types[k].name; });
            ImGui::SameLine(0.0f, 6.0f);
            break;
        }
        case ToolOption::ColumnBase: {
            option_label(tr("Tumpuan dasar:", "Base support:"));
            const char* names[] = {tr("Jepit", "Fixed"), tr("Sendi", "Pinned"), "—"};
            ImGui::SetNextItemWidth(80.0f);
            // The names array has three entries, so larger stored values are shown as the last
            // one, the dash. The stored value itself changes only when the user picks.
            const std::uint8_t b = std::min<std::uint8_t>(app.ws.column_base, 2);
            trace_text(names[b]);
            if (ImGui::BeginCombo("##colbase", gui_text(names[b]))) {
                for (std::uint8_t k = 0; k < 3; ++k)
                    if (ImGui::Selectable(gui_text(names[k]), k == b)) app.ws.column_base = k;
                ImGui::EndCombo();
            }
            ImGui::SameLine(0.0f, 6.0f);
            break;
        }
        case ToolOption::ColumnAngle: {
            option_label("β");
            ImGui::SetNextItemWidth(50.0f);
            const std::string shown = angle_text(app.ws.column_angle);
            trace_text(shown);
            if (ImGui::BeginCombo("##colangle", gui_text(shown))) {
                // Only 0 and 90 degrees are offered. Another stored angle, such as 45, is still
                // shown in the closed combo, with neither entry marked. The exact comparison works
                // because picks store these same two literals.
                for (const double a : {0.0, 90.0})
                    if (ImGui::Selectable(gui_text(angle_text(a)), app.ws.column_angle == a)) app.ws.column_angle = a;
                ImGui::EndCombo();
            }
            ImGui::SameLine(0.0f, 6.0f);
            break;
        }
        case ToolOption::Direction: {
            option_label(tr("Arah:", "Direction:"));
            // The radio buttons work on a copy that is written back each frame; without a click
            // the same value returns.
            int d = app.ws.secondary_direction;
            if (ImGui::RadioButton("||X", d == 0)) d = 0;
            ImGui::SameLine(0.0f, 6.0f);
            if (ImGui::RadioButton("||Y", d == 1)) d = 1;
            app.ws.secondary_direction = std::uint8_t(d);
            ImGui::SameLine(0.0f, 6.0f);
            break;
        }
        case ToolOption::Count: {
            option_label(tr("Jumlah/panel:", "Count/panel:"));
            // The field shows a value from 1 to 9 even if the stored one is outside: a stored 0
            // appears as 1 and is replaced only when the field is dragged.
            int n = int(std::clamp<std::uint32_t>(app.ws.secondary_count, 1, 9));
            ImGui::SetNextItemWidth(60.0f);
            if (ImGui::DragInt("##seccount", &n, 0.25f, 1, 9))
                app.ws.secondary_count = std::uint32_t(std::clamp(n, 1, 9));
            ImGui::SameLine(0.0f, 6.0f);
            break;
        }
    }
}

}  // namespace

void draw_toolbar(App& app) {
    const float width = ImGui::GetContentRegionAvail().x;
    for (std::size_t k = 0; k < toolbar_buttons().size(); ++k) {
        const ToolbarButton& b = toolbar_buttons()[k];
        if (b.separator_before) {
            ImGui::Dummy(ImVec2(0, 3));
            ImGui::Separator();
            ImGui::Dummy(ImVec2(0, 3));
        }
        const bool tool = b.tool.has_value();
        const ImVec2 size(32.0f, tool ? 30.0f : 28.0f);
        // Centres the button in the bar: a width of 44 with a button of 32 moves it 6 points to
        // the right. In a bar narrower than the button it stays at the left edge.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - size.x) / 2));
        ImGui::PushID(int(k));
        // A button without a tool only acts and is never highlighted, whatever the workspace
        // holds.
        const bool active = tool && app.ws.tool == b.tool;
        bool clicked = false;
        {
            // The icon font ends with this block, so the tooltip after it is drawn in the normal
            // size.
            TextSize icon(tool ? 16.0f : k_text_points);
            if (active) ImGui::PushStyleColor(ImGuiCol_Button, colour(k_teal));
            clicked = ImGui::Button(gui_text(b.icon), size);
            if (active) ImGui::PopStyleColor();
        }
        hover_text(tr(b.label_id, b.label_en));
        ImGui::PopID();
        // Pressed inside the loop, so the buttons after this one already see a changed tool, while
        // those before it follow in the next frame.
        if (clicked) press_toolbar_button(app, b);
    }
}

void tool_hint_strip(App& app) {
    const ToolOptions o = tool_options(app.ws.tool);
    for (const ToolOption opt : o.options) tool_option(app, opt);
    // An empty hint draws nothing. Otherwise it stands in the same row as the options, after the
    // last one, because that one left the line open.
    if (*o.hint) {
        TextSize size(11.0f);
        trace_text(o.hint);
        ImGui::TextDisabled("%s", gui_text(o.hint));
    }
}

}  // namespace tavik
