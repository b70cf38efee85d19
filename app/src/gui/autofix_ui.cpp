/*
 * Draws the result lines of an automatic fix between an intro and the two buttons. It changes no
 * project data: the caller passes in the undo and close flags, and acts on them after the body
 * returns.
 */
#include "gui/autofix_ui.hpp"

#include "app/autofix_actions.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <algorithm>

namespace tavik {

void fix_result_body(const std::vector<std::string>& lines, bool undo_available, bool& undo, bool& close) {
    ImGui::PushTextWrapPos(0.0f);
    plain_text(fix_result_intro());
    ImGui::PopTextWrapPos();
    // the lines' own height, up to 360 points; a longer list scrolls with the buttons below it
    const float wrap = std::max(ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize, 50.0f);
    // The sum starts with the top and bottom padding; each line adds its wrapped height and one
    // item spacing.
    float h = 2.0f * ImGui::GetStyle().WindowPadding.y;
    for (const std::string& l : lines)
        h +=
            ImGui::CalcTextSize(gui_text(fix_result_line(l)), nullptr, false, wrap).y + ImGui::GetStyle().ItemSpacing.y;
    if (ImGui::BeginChild("##fix_lines", ImVec2(0.0f, std::min(h, k_fix_result_lines)), false)) {
        ImGui::PushTextWrapPos(0.0f);
        for (const std::string& l : lines) plain_text(fix_result_line(l));
        ImGui::PopTextWrapPos();
    }
    // EndChild is due even when BeginChild returned false.
    ImGui::EndChild();
    // Both flags are only ever raised here, so they must come in as false.
    if (kit_button(fix_close_label())) close = true;
    ImGui::SameLine();
    if (kit_button(fix_undo_label(), undo_available ? nullptr : fix_undo_later_edit(), undo_available)) undo = true;
}

}  // namespace tavik
