/*
 * Turns the findings of the model check into text and into changes of the application state. The
 * text is made afresh from the document's project in the screen language and handed to the
 * session's message window. A quick fix either edits the joints, with a checkpoint before the edit
 * and one shared follow-up after it, or brings up the place where the missing data is entered.
 */
#include "app/modelcheck_actions.hpp"

#include "app/frame_update.hpp"
#include "project/divide.hpp"
#include "project/edits.hpp"

namespace tavik {

std::string model_check_text(const Document& doc) {
    return format_model_issues(check_model(doc.project, screen_lang()), screen_lang());
}

void show_model_check(Document& doc, Session& session) {
    show_message(session, tr(k_model_check_title_id, k_model_check_title_en), model_check_text(doc));
}

namespace {

// After an edit of the joints: the old selection may name removed joints.
void after_joint_edit(App& app, std::size_t n, const char* id, const char* en) {
    // The count comes first, so the texts passed in begin with a blank: 3 gives "3 joints merged".
    notify(app.session, std::to_string(n) + tr(id, en));
    app.ws.selection = {};
    validate_model(app);
}

}  // namespace

void apply_quick_fix(App& app, QuickFix fix) {
    switch (fix) {
        case QuickFix::None:
            return;
        case QuickFix::MergeJoints:
            // The checkpoint has to come before the merge, or undo would bring back the joints
            // already merged.
            push_undo(app.doc, app.results, app.ws);
            after_joint_edit(app, merge_joints(app.doc.project, k_coincident_tol).merged, " joint digabung",
                             " joints merged");
            return;
        case QuickFix::RemoveFreeJoints:
            push_undo(app.doc, app.results, app.ws);
            after_joint_edit(app, purge_free_joints(app.doc.project), " joint dihapus", " joints removed");
            return;
        case QuickFix::LiveLoadByOccupancy:
            set_workflow_tab(app, WorkflowTab::Loads);
            app.win.live_presets.open = true;
            return;
        case QuickFix::FoundationData:
            app.win.define.define_page = DefinePage::Foundations;
            return;
        case QuickFix::SeismicDialog:
            set_workflow_tab(app, WorkflowTab::Loads);
            app.win.seismic.open = true;
            return;
        case QuickFix::Combinations:
            set_workflow_tab(app, WorkflowTab::Loads);
            app.win.combos.open = true;
            return;
    }
}

}  // namespace tavik
