/*
 * Draws the open tool windows once per frame, in the order of the tool_windows table. For each one
 * the body fills a fresh set of requests, and after the window has ended after_tool_window
 * receives them together with the state of the close button. Bodies that need no request work on
 * the application state directly.
 */
#include "gui/tool_windows.hpp"

#include "app/tool_windows.hpp"
#include "base/text.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/loads_ui.hpp"
#include "gui/prefs_ui.hpp"
#include "gui/result_ui.hpp"
#include "gui/roof_ui.hpp"
#include "gui/transform_ui.hpp"

#include <imgui.h>

#include <cstdio>
#include <string>

namespace tavik {

namespace {

// Runs the body of window `id`, filling the frame's requests.
void tool_window_body(App& app, ToolWindowId id, ToolWindowRequests& rq) {
    // There is no default case, so a compiler with switch warnings on can point out a newly added
    // id that has no body here.
    switch (id) {
        case ToolWindowId::PickSection: pick_section_prompt(app); break;
        case ToolWindowId::Divide: divide_dialog(app); break;
        case ToolWindowId::CopyFloor: copy_floor_body(app); break;
        case ToolWindowId::EndOffsets: end_offsets_dialog(app); break;
        case ToolWindowId::SectionCut: section_cut_dialog(app); break;
        case ToolWindowId::Diagrams: member_diagram_dialog(app); break;
        case ToolWindowId::LivePresets: live_load_presets_body(app); break;
        case ToolWindowId::Criteria: rq.select = criteria_dialog(app.select_criteria, app.project); break;
        case ToolWindowId::Roof: roof_dialog(app, rq.roof); break;
        case ToolWindowId::Hydrostatic: hydrostatic_load_body(app); break;
        case ToolWindowId::Settings: settings_dialog(app.autosave_minutes, app.ask_section, app.auto_joint); break;
        case ToolWindowId::TextSize: text_size_dialog(app.ws.display.text_size, app.ws.display.symbol_size); break;
        case ToolWindowId::DesignPrefs: design_prefs_dialog(app.project.design); break;
    }
}

}  // namespace

void show_tool_windows(App& app) {
    for (const ToolWindowSpec& spec : tool_windows()) {
        const ToolWindowId id = spec.id;
        if (!tool_window_open(app, id)) continue;
        // The size applies only when ImGui has no saved one, so a user's resizing is kept. A width
        // of 0 leaves the sizing to ImGui.
        if (spec.width > 0) ImGui::SetNextWindowSize(ImVec2(spec.width, spec.height), ImGuiCond_FirstUseEver);
        bool open = true;
        ToolWindowRequests rq;
        char key[16];
        // ImGui takes the identity from "###" onwards, so id 7 is "###tool07" in either language
        // and keeps its position when the title changes.
        std::snprintf(key, sizeof key, "###tool%02d", int(id));  // one identity whatever the title
        const std::string title = tool_window_title(app, id) + key;
        if (ImGui::Begin(gui_text(title), &open, ImGuiWindowFlags_NoCollapse))
            tool_window_body(app, id, rq);
        // End must be called even when Begin returned false for a collapsed or clipped window.
        ImGui::End();
        after_tool_window(app, id, open, rq);
    }
}

}  // namespace tavik
