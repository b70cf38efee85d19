// The six workflow stages and the validation state: the stage switch and the view state each
// stage resets, the model fingerprint (a hash of the project's fields, visibility, groups and
// project information left out), validation with its notice, validate-then-run and analysis
// only, the workflow bar's steps with their marks and locks, and what the validation panel,
// the VALIDATION ribbon and the result status block show. No drawing here.
#pragma once

#include "app/app.hpp"
#include "checks/modelcheck.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- stages

// "MODEL", "BEBAN" / "LOADS", …: the left panel's title of the stage.
const char* stage_title(WorkflowTab tab);

// Stores the stage and resets what the new stage does not use: the click tool always; the
// design colourings and the result view on MODEL, LOADS and VALIDATION; the pointer tool from
// VALIDATION on; a stale or missing validation is run on entering VALIDATION.
void set_workflow_tab(App& app, WorkflowTab tab);

// ---------------------------------------------------------------- fingerprint and validation

// SipHash-1-3 (keys zero) of every project field in a fixed order, without "info", "groups"
// and "hidden". Numbers enter by their bit pattern (a NaN is a value like any other), lists
// with their lengths, so that no two different models share a fingerprint by construction.
std::uint64_t model_fingerprint(const Project& p);
// The same hash of the project information alone (name, owner, ..., paper).
std::uint64_t project_info_hash(const ProjectInfo& info);
// The same hash of the whole project, the information, groups and visibility included.
std::uint64_t project_content_hash(const Project& p);
// After input that may have edited the project in place (a typed value, a ticked box, a button
// without a checkpoint): the revision moves when the project differs from the one this last
// looked at, and never for input that changed nothing (a menu opened, a window moved). The first
// call only takes the project's hash.
void note_in_place_edits(Document& doc);
// Recomputes App.fingerprint when never taken or more than 0.5 s of App.clock old.
void refresh_fingerprint(Document& doc, Session& session);
// Takes the fingerprint of the project as it stands now, at `clock`.
void take_fingerprint(Document& doc, double clock);
// The fingerprint of the project at its present revision: the one held when it was taken at this
// revision, else taken now.
std::uint64_t current_fingerprint(Document& doc, double clock);

// A validation is stored, its fingerprint was taken and the stamp equals App.fingerprint.
bool validation_is_current(const Document& doc, const Results& results);
// Current and without an Error finding.
bool validation_is_clean(const Document& doc, const Results& results);

// At least one frame or one area.
bool has_model(const Project& p);
// has_model and a load case with a joint, frame or area load.
bool has_loads(const Project& p);

struct IssueCounts {
    std::size_t errors = 0, warnings = 0, infos = 0;
};
IssueCounts count_issues(std::span<const ModelIssue> issues);

// "Validasi: 3 kesalahan, 2 peringatan" / "Validation passed ✔  (2 warnings)".
std::string validation_notice(const IssueCounts& c);

// Fresh fingerprint, check_model, notice, and the stored validation replaced.
void validate_model(App& app);

// Validates; on a stale validation or an Error shows VALIDATION and stops; else analyses and
// designs, closes the two result windows the run opens, and with results shows REVIEW (with
// the design-ratio colouring when the design ran).
void validate_then_run(App& app);
// The same with the analysis and design as a job beside the window (F5, the ribbon, the
// workflow bar): validation and the model check now, the results applied in the frame that finds
// the job done. False when nothing started (a job runs, the validation or the check refused).
bool start_validate_then_run(App& app);
// Validates as above, then the analysis alone; with results REVIEW in the results view.
void analysis_only(App& app);

// ---------------------------------------------------------------- workflow bar

struct WorkflowStep {
    std::string label;  // "1  Model", with "  ✔" or "  🔒"
    const char* hover = "";
    WorkflowTab tab = WorkflowTab::Model;
    bool enabled = false;
    bool done = false;
    bool current = false;
};
std::array<WorkflowStep, k_n_tabs> workflow_steps(const App& app);
// A click on an enabled step: the stage switch; ANALYSIS & DESIGN without design results
// continues with validate_then_run.
void click_workflow_step(App& app, WorkflowTab tab);

// ---------------------------------------------------------------- validation panel and ribbon

// "Gabung duplikat" / "Merge duplicates", …; empty for None.
const char* fix_text(QuickFix fix);
// "● " colour of a severity, RGB.
std::array<std::uint8_t, 3> severity_colour(IssueSeverity s);

// A click on row `row` of the stored issues: the selection becomes the row's objects (indices
// past the project's lists skipped); with `fix` the row's quick fix runs after.
void apply_validation_click(App& app, std::size_t row, bool fix);

// The VALIDATION ribbon's state block: a strong first line (empty when stale) and the verdict.
struct StateLines {
    std::string strong;
    std::string text;
};
StateLines validation_state_lines(const Document& doc, const Results& results);

// ANALYSIS & DESIGN result status: the analysis line and, with design results, the design line.
StateLines result_status_lines(const Results& results);
// Frames with a finite design ratio, and those of them above 1.0.
struct DesignCounts {
    std::size_t designed = 0, failing = 0;
};
DesignCounts design_counts(const DesignResults& d);

}  // namespace tavik
