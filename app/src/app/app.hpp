// The application state: the one `App` record of sub-records (the document, the results, the
// workspace, the windows and the session; app/document.hpp, app/results_state.hpp,
// app/workspace.hpp, app/windows.hpp, app/session_state.hpp); its creation from the session store (with crash recovery)
// and its session save; the application commands (analyse, design, save, new project, undo/redo, delete, select all,
// recent files); the contents of the recovery prompt and important notice; the stored settings
// text (read and written in app/session_state.cpp); and dropping stale results. The window
// actions are in their rooms (app/load_windows.hpp, grid_window, export_windows, report_window,
// lateral_windows; the storey plan view in app/viewport.cpp).
// No drawing here: the GUI layer draws from these records and calls these functions.
#pragma once

#include "analysis/analysis_output.hpp"
#include "analysis/roof.hpp"
#include "analysis/sectcut.hpp"
#include "app/criteria.hpp"
#include "app/document.hpp"
#include "app/load_windows.hpp"
#include "app/report_window.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/windows.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "checks/compliance.hpp"
#include "checks/modelcheck.hpp"
#include "design/design.hpp"
#include "platform/platform.hpp"
#include "project/transform.hpp"
#include "project/types.hpp"
#include "project/undo.hpp"
#include "report/report_input.hpp"
#include "view/camera.hpp"
#include "view/central.hpp"
#include "view/scene.hpp"
#include "view/selection.hpp"
#include "wizard/wizard.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- records

// `Selection` (view/selection.hpp) and the pane camera `View` (view/camera.hpp) live with the
// viewport, below this stage.

// The session store's "settings": seven fields joined by ';'.
struct SessionSettings {
    double autosave_minutes = 5.0;  // 0 or less: no timed autosave
    bool ask_section = true;
    bool auto_joint = true;
    bool english = false;
    bool dark_theme = true;
    std::uint8_t force_unit = 0;   // 0 kN, 1 N, 2 kgf, 3 tf
    std::uint8_t length_unit = 0;  // 0 m, 1 cm, 2 mm
};

std::string write_settings(const SessionSettings& s);
// Reads over `current`: fewer than five fields keep everything; five or six keep the units.
SessionSettings read_settings(std::string_view text, const SessionSettings& current);

// The session store's "recent": the paths joined by line feeds. Reading skips empty lines and
// keeps the first eight.
std::string write_recent(const std::vector<std::string>& paths);
std::vector<std::string> read_recent(std::string_view text);

// ---------------------------------------------------------------- the application state

struct App {
    Document doc;     // the project, its undo copies, file and revisions
    Results results;  // analysis and design results and what is worked out from them
    Workspace ws;     // panes, selection, tools, display switches and side panels
    Windows win;      // every window's state (all closed at start)
    Session session;  // settings, notifications, prompts, clocks and requests to the GUI
    // the working-drawing preview, kept by cached_drawing_set under ws.sheet_preview.fingerprint
    std::optional<DrawingSet> drawing_set;

    using TypeBarsKey = tavik::TypeBarsKey;
    using TransformParams = tavik::TransformParams;
    using WindPressureRow = tavik::WindPressureRow;
    using RoofPreview = tavik::RoofPreview;
};

// The four start cameras: 3D, XY, XZ, YZ.
std::array<View, 4> start_views();

// What App::new reads besides the store; the GUI passes argv[1] when there is one.
struct StartInput {
    const SessionStore* store = nullptr;        // none when the toolkit has no store
    std::optional<std::filesystem::path> open;  // first command-line argument
    std::filesystem::path keep_dir;             // where refused project texts are kept aside
    std::int64_t now = 0;                       // s since 1970, names the kept file
    bool jobs_beside_window = false;            // the window's: `open` is read on the worker
    bool store_damaged = false;                 // the store did not read whole: its project is offered for recovery
    std::vector<std::string> later_projects;    // a repeated "project" key's later entries (SessionFault)
};

// Builds the application state and restores the session. Never fails.
App app_new(const StartInput& in);
// The store's file did not read whole: the message window says why, where the file was kept
// (and that File → Open reads the project it holds) and which of its entries the session took,
// none being a first start (a message of the start is kept below).
void show_store_fault(Session& s, const SessionFault& fault);
// Another running copy writes the store of this data folder (`folder`): this window writes no
// session, which the message window says, and its close asks while changes are unsaved.
void show_store_shared(Session& s, const std::filesystem::path& folder);
// The session save: "project", "clean_exit" = "1", "recent" and "settings". A project the writer
// refuses is logged and the stored project and mark are left as they were. With
// `only_if_changed` (the periodic save) the project is written again only when its revision
// moved since the store took it.
void app_save(Document& doc, Session& session, SessionStore& store, bool only_if_changed = false);
// The timed autosave: "project", "clean_exit" = "0" and "recent". False (and nothing stored)
// when the writer refuses the project.
bool app_autosave(Document& doc, SessionStore& store);
// What the user hears of a write of the session store: the first failure is notified with the
// folder and the reason; later failures only after a write succeeded again.
void note_store_write(Session& s, const StoreWrite& w);
// The window is asked to close, after the session save at close; `store` is the outcome of the
// store's last write (ok when it holds this session). False, once, when the project has changes
// that reached neither its file nor the store: the message window says so and the window stays
// open, so that the save dialog can still write them elsewhere. The next close exits.
bool may_close(const Document& d, Session& s, const StoreWrite& store);

SessionSettings app_settings(const Session& s);
void apply_settings(Session& s, const SessionSettings& settings);

// ---------------------------------------------------------------- commands

void analyse_project(Document& doc, Results& results, Workspace& ws, Session& session);

// The compliance checklist of the present project and results, built once per project revision
// and results generation; empty without an analysis.
const std::vector<ComplianceItem>& compliance_checklist(const Document& doc, const Results& results);

// What the analysis step does with the run's outcome (failure text or output).
// The message of a failed run in the screen language: a refusal as worded, a mechanism with the
// joints and diaphragms that move, values that are not finite with their result set, and any
// other solver failure pointing to the log, which holds the solver's own words.
std::string analysis_failure_text(const RunError& e);
// The tip on supports, duplicate joints and the frame mesh can mend a mechanism, also one the
// solver reports as an invalid model at joints or floors only; it is no help with elements,
// sections or materials that cannot be formed, a refusal, missing mass or values not finite.
bool support_tip_helps(const RunError& e);
void finish_analysis(Results& results, Workspace& ws, Session& session, RunResult<AnalysisOutput> outcome);
void design_project(Document& doc, Results& results, Workspace& ws, Session& session);
void analyse_and_design(App& app);
// Analysis and design as one job: the worker's half reads only the project it is given, the
// screen's half applies the outcome as analyse_and_design does.
struct AnalyseDesignRun {
    RunResult<AnalysisOutput> analysis;
    std::optional<DesignResults> design;            // none when the analysis failed
    std::vector<ComplianceItem> seismic_checklist;  // the seismic notices of the design run
};
AnalyseDesignRun run_analyse_and_design(const Project& p, Lang lang);  // step texts in `lang`
// The model check that gates a run: false, with the whole list in the message window, on an error.
bool model_check_allows_run(const Project& p, Results& results, Session& session);
void apply_analyse_and_design(App& app, AnalyseDesignRun&& run);
// What analyse-and-design does after a design run produced results.
void finish_analyse_and_design(App& app);
// Save: writes the project to its own file when it has one, else as Save as.
void save_project(App& app);
// Save as: writes the project where the save dialog says, which becomes its own file.
void save_project_as(App& app);
// File → Open: a project file, or a session store (a kept-aside one too) for the project it holds.
void open_project_dialog(Document& d);
// The project an opened file holds: a project file's, or the "project" entry of a session store
// (of a damaged one, if that entry reads whole).
struct OpenedProject {
    Project project;
    bool from_store = false;
    std::vector<std::string> notes;  // what loading changed that the user should hear of
};
// Runs on the open job's worker: its texts are in the job's `lang`, taken when the job starts.
fea::Result<OpenedProject> project_of_file(std::string_view bytes, Lang lang);
// The file name a project opened from `name` is saved under: the name itself, or for a session
// store the name with the project extension.
std::string project_file_name(const std::string& name, bool from_store);
void start_new_project(App& app);
// Checkpoint before an edit: the results become stale and are dropped.
void push_undo(Document& doc, Results& results, Workspace& ws);
// Restores the newest undo copy (or the reverse); the results describe the project that was
// left, so they are dropped, and the selection is cleared.
void undo(App& app);
void redo(App& app);
// Deletes the selected areas, frames and joints (members and areas on deleted joints go too).
void delete_selection(Document& doc, Results& results, Workspace& ws);
// Shows the storey at elevation z (m) in a plan pane; nothing when no level lies within 1 mm.
void show_level_plan(Document& doc, Workspace& ws, double z);
void select_all(const Project& p, Selection& s);
void remember_recent(Document& d, const std::filesystem::path& p);

// The largest relative equilibrium error, NaN skipped, 0 when there is none.
double max_equilibrium_error(const AnalysisOutput& o);

// ---------------------------------------------------------------- recovery prompt and notice

inline constexpr const char* k_recovery_title_id = "Pemulihan proyek";
inline constexpr const char* k_recovery_title_en = "Project recovery";
inline constexpr const char* k_notice_title_id = "Pernyataan penting";
inline constexpr const char* k_notice_title_en = "Important notice";

struct RecoveryTexts {
    std::string title;  // with its "↺ " mark
    std::string line1, line2, keep_button, new_button;
};
RecoveryTexts recovery_texts();
void recovery_keep(Session& s);     // closes the prompt and notifies
void recovery_start_new(App& app);  // closes the prompt and starts a new project (undoable)

struct NoticeTexts {
    std::string title, heading, body, button;
};
NoticeTexts notice_texts();
void acknowledge_notice(Session& s);

// ---------------------------------------------------------------- window actions
// What the dispatcher's windows ask for, carried out on the application state: superimposed dead
// load and wall loads, the grid and level editor, the table and document exports, and the seismic
// and wind apply steps. Every edit takes one undo checkpoint first (which drops stale results).

struct LoadItem {
    const char* label;  // Indonesian only
    double load;        // kN/m² (of floor, or of wall face)
};

// Superimposed dead load items of the SDL calculator, in table order.
inline constexpr std::array<LoadItem, 10> SDL_ITEMS{{
    {"Penutup lantai keramik (24 kg/m² per cm, tebal 1 cm)", 0.24},
    {"Spesi / adukan semen, tebal 3 cm (21 kg/m²/cm)", 0.63},
    {"Screed / lantai kerja, tebal 2 cm", 0.44},
    {"Plafon gipsum + rangka penggantung", 0.18},
    {"Instalasi MEP (pipa, kabel, ducting)", 0.25},
    {"Waterproofing (atap dak / toilet)", 0.05},
    {"Partisi ringan (gipsum) — beban merata ekivalen", 0.72},
    {"Pasir urug tebal 5 cm (16 kN/m³)", 0.80},
    {"Lantai kayu / parket", 0.15},
    {"Tanaman / taman atap (tanah 20 cm basah)", 3.60},
}};

// Wall types of the wall-load window, in table order (kN/m² of wall face).
inline constexpr std::array<LoadItem, 5> WALL_TYPES{{
    {"Pasangan bata merah ½ batu (250 kg/m²)", 2.5},
    {"Pasangan bata merah 1 batu (450 kg/m²)", 4.5},
    {"Bata ringan / AAC 10 cm + plester", 1.2},
    {"Batako 10 cm + plester", 2.0},
    {"Dinding gipsum rangka metal", 0.5},
}};

// Results are stale after an edit: the analysis and design results go and a results view
// returns to the model view (no checkpoint).
void drop_stale_results(Document& doc, Results& results, Workspace& ws);
// The same when an analysis is present; nothing otherwise.
void drop_results(Document& doc, Results& results, Workspace& ws);

}  // namespace tavik
