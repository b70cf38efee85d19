// Left side panel: tab bar, items of the current tab, member-kind rows, request handling.
#include "gui/panels.hpp"

#include "app/panels_model.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

namespace tavik {

namespace {

// Bodies that later panels fill; until then a section opens on nothing.
void section_body(App& app, PanelBody body, PanelRequests& requests) {
    (void)app;
    (void)body;
    (void)requests;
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
