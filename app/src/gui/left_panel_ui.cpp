// Left side panel: tab bar, items of the current tab, member-kind rows, request handling.
#include "gui/left_panel_ui.hpp"
#include "gui/loads_panel_ui.hpp"
#include "gui/review_panel_ui.hpp"
#include "gui/tables_panel_ui.hpp"

#include "app/autofix_actions.hpp"
#include "app/detail_panels.hpp"
#include "app/left_panel.hpp"
#include "app/long_work.hpp"
#include "app/review_panel.hpp"
#include "app/screen_terms.hpp"
#include "app/tables_panel.hpp"
#include "base/text.hpp"
#include "design/footing.hpp"
#include "design/shelldesign.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/panel_kit.hpp"
#include "project/levels.hpp"

#include <imgui.h>

#include <optional>

namespace tavik {

namespace {

// The bodies whose rows edit the project.
bool body_edits_project(PanelBody body) {
    // Keep this list in step with the cases of section_body. A body that edits the project but is
    // left out here falls to the default and stays usable while a job is running.
    switch (body) {
        case PanelBody::LevelRows:
        case PanelBody::GridRows:
        case PanelBody::ProjectInfo:
        case PanelBody::DrawingSettings:
        case PanelBody::JointTable:
        case PanelBody::ElementTable:
        case PanelBody::AreaTable:
        case PanelBody::LoadCases:
        case PanelBody::JointLoads:
        case PanelBody::MemberLoads:
        case PanelBody::AreaLoads:
        case PanelBody::Combinations:
            return true;
        default:
            return false;
    }
}

// Bodies that later panels fill open on nothing until then.
void section_body(App& app, PanelBody body, PanelRequests& requests) {
    // Each body in an id scope of its own: their rows number their ids from 0 as the
    // member-kind rows do.
    ImGui::PushID(int(body));
    // not while a job works on the project
    begin_refused(body_edits_project(body) ? job_refusal(app.session) : std::nullopt);
    // Cases must leave with break, not return: the disabled scope and the id scope opened above
    // are closed only after the switch.
    switch (body) {
        case PanelBody::LevelRows:
            construction_levels_section(app.doc, app.ws, level_lists(app.doc.project));
            break;
        case PanelBody::GridRows: {
            const GridLines g = project_grid(app.doc);  // a copy: the section may add a line
            grid_section(app.doc, app.ws, app.win, g.x, g.y);
            break;
        }
        case PanelBody::ProjectInfo:
            project_info_section(app.doc.project.info);
            break;
        case PanelBody::DrawingSettings:
            label_options_section(app.doc, app.ws);
            break;
        case PanelBody::JointTable:
            joint_table(app.doc, app.ws, requests);
            break;
        case PanelBody::ElementTable:
            element_table(app);
            break;
        case PanelBody::AreaTable:
            area_table_section(app.doc, app.ws);
            break;
        // These six share one drawing function, which receives the body to tell them apart. None
        // is listed in body_edits_project, so a running job does not grey them out here.
        case PanelBody::ResultDisplay:
        case PanelBody::CriticalResponses:
        case PanelBody::Summary:
        case PanelBody::TablesReports:
        case PanelBody::CalculationReport:
        case PanelBody::WorkingDrawings:
            review_section_body(app, body, requests);
            break;
        case PanelBody::LoadCases:
            // Sections that need more than a direct edit write into requests, which workflow_panel
            // handles once the whole panel is drawn.
            load_cases_section(app.doc, app.results, app.ws, app.session, requests);
            break;
        case PanelBody::JointLoads:
            joint_loads_section(app.doc, app.ws, requests);
            break;
        case PanelBody::MemberLoads:
            member_loads_section(app.doc, app.ws, requests);
            break;
        case PanelBody::AreaLoads:
            area_loads_section(app.doc, app.ws, requests);
            break;
        case PanelBody::Combinations:
            combination_list_section(app.doc, app.win);
            break;
        default:
            break;
    }
    // Runs for every body, so begin_refused has to open a disabled scope even when it is given no
    // refusal.
    ImGui::EndDisabled();
    ImGui::PopID();
}

void member_kind_rows_ui(Document& doc, Workspace& ws) {
    for (const MemberKindRow& row : member_kind_rows(doc.project)) {
        // The id comes from the kind, not from the position, so a row keeps its id when others
        // appear or vanish. Each kind may therefore occur only once in the list.
        ImGui::PushID(int(row.kind));
        if (selectable_label(row.text, member_kind_hover())) click_member_kind(doc, ws, row.kind);
        ImGui::PopID();
    }
}

}  // namespace

void left_panel_tabs(Document& doc, Results& results, Workspace& ws) {
    const auto labels = left_tab_labels(doc, results);
    // The index is cast to LeftTab, so the labels must come in the order of the enum, numbered
    // from 0.
    for (std::uint8_t k = 0; k < labels.size(); ++k) {
        // Skipped for the first button, which starts the line that the others join.
        if (k) ImGui::SameLine();
        if (choice_button(labels[k], ws.left_tab == LeftTab(k))) ws.left_tab = LeftTab(k);
    }
}

// panel_items decides what the current tab shows and in which order; the loop only maps each item
// kind to its drawing function. A new kind needs a case here to become visible.
void workflow_panel(App& app) {
    PanelRequests requests;
    // The list is fixed before anything is drawn, so the texts and enabled flags shown come from
    // the state at the start of the call, even if a widget changes the project on the way.
    const std::vector<PanelItem> items = panel_items(app);
    // No index in the ids: a section keeps its open state under its title alone.
    for (const PanelItem& item : items) {
        switch (item.kind) {
            case PanelItemKind::ProjectLabel:
                strong_text(item.text);
                break;
            case PanelItemKind::Section: {
                // Captures the loop's item and the requests by reference, so the section functions
                // may call it only before they return.
                const auto body = [&] { section_body(app, item.body, requests); };
                if (item.framed)
                    framed_section(item.text, item.open_at_first, body);
                else
                    plain_section(item.text, item.open_at_first, body);
                break;
            }
            case PanelItemKind::MemberKindRows:
                member_kind_rows_ui(app.doc, app.ws);
                break;
            case PanelItemKind::Separator:
                ImGui::Separator();
                break;
            case PanelItemKind::Space:
                ImGui::Dummy(ImVec2(0, 6));
                break;
            case PanelItemKind::Explorer:
                explorer_tree(app, item.parts);
                break;
            case PanelItemKind::ValidationPanel:
                validation_panel(app);
                break;
            case PanelItemKind::RunButton:
                // The group makes everything the button function draws count as one item for the
                // layout.
                ImGui::BeginGroup();
                analyse_design_button(item.enabled, app);
                ImGui::EndGroup();
                break;
            case PanelItemKind::ValidateFirst:
                note(item.text, 12.0f);
                break;
            case PanelItemKind::LastError:
                // A wrap position of 0 breaks the text at the right edge of the content region, so
                // a long error message stays readable in a narrow panel.
                ImGui::PushTextWrapPos(0.0f);
                coloured_text(item.text, rgb(220, 70, 60));
                ImGui::PopTextWrapPos();
                break;
            case PanelItemKind::LoadingSteps:
                group_frame([&] { loading_steps_list(app.doc, app.win); });
                break;
            case PanelItemKind::DesignSummary:
                design_summary(app);
                break;
            case PanelItemKind::ClickTools:  // the click-tool options come with the drawing tools
                break;
        }
    }
    // Runs once, after the last item, so that handling a request cannot change the project under
    // sections still being drawn.
    handle_panel_requests(app, requests);
}

void headless_panel_frame(App& app, std::span<const std::string> open, float width, float height) {
    headless_frame("##headless_panel", ImVec2(width, height), ImVec2(width, height), [&] {
        // Writes the open state under the id hashed from the title, where ImGui looks it up when
        // it draws the header. This has to happen inside the frame's window, because both the
        // storage and the id depend on it, and before workflow_panel, which reads the state. It
        // works only while section titles are hashed at the window's root, which is why
        // workflow_panel pushes no index around them.
        for (const std::string& t : open)
            ImGui::GetStateStorage()->SetInt(ImGui::GetID(t.data(), t.data() + t.size()), 1);
        workflow_panel(app);
    });
}

}  // namespace tavik
