// The application state: the one `App` record with the project, its undo and redo stacks,
// results, selection, cameras, window states, settings, notifications and the message window;
// its creation from the session store (with crash recovery) and its session save; the
// application commands (analyse, design, save, new project, undo/redo, delete, select all,
// recent files, storey plans); the contents of the recovery prompt and important notice; and the
// window actions (load, grid, export, seismic and wind apply steps).
// No drawing here: the GUI layer draws from these records and calls these functions.
#pragma once

#include "analysis/analysis_output.hpp"
#include "analysis/roof.hpp"
#include "analysis/sectcut.hpp"
#include "app/criteria.hpp"
#include "app/loads_ui_model.hpp"
#include "app/report_doc.hpp"
#include "app/workspace.hpp"
#include "report/report_input.hpp"
#include "app/windows.hpp"
#include "design/design.hpp"
#include "base/text.hpp"
#include "checks/compliance.hpp"
#include "checks/modelcheck.hpp"
#include "project/doc.hpp"
#include "project/transform.hpp"
#include "platform/platform.hpp"
#include "project/types.hpp"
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

// A text shown at the bottom right until `expires_at` (seconds on App.clock). Its four seconds
// start again when it is first drawn, so that a blocking dialog does not use them up.
inline constexpr double k_notification_seconds = 4.0;
struct Notification {
    std::string text;
    double expires_at = 0.0;
    bool drawn = false;  // drawn at least once
};

// The one message window: a title and a body; the tip line is added below every body.
struct AppMessage {
    std::string title;
    std::string body;
};
inline constexpr const char* k_message_tip_id =
    "Tips: periksa tumpuan, gabungkan joint duplikat, dan jalankan Auto frame mesh.";
inline constexpr const char* k_message_tip_en = "Tip: check supports, merge duplicate joints and run Auto frame mesh.";

inline constexpr float k_inf_rect = std::numeric_limits<float>::infinity();

// The last validation: the fingerprint it was made at and its findings in check order.
struct Validation {
    std::uint64_t stamp = 0;
    std::vector<ModelIssue> issues;
};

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

// ---------------------------------------------------------------- the application state

inline constexpr const char* k_project_extension = "tvq";
inline constexpr std::size_t k_recent_limit = 8;

struct App {
    // Document and files
    Project project;
    std::vector<Project> undo_stack;  // newest last, at most k_undo_limit
    std::vector<Project> redo_stack;
    std::string file_path = std::string("model.") + k_project_extension;
    std::vector<std::string> recent_files;  // most recent first, at most 8
    PendingQueue dialog_queue;

    // Results and checks
    std::optional<AnalysisOutput> analysis;
    std::optional<DesignResults> design;
    std::vector<ComplianceItem> seismic_checklist;  // the seismic notices of the last design run
    struct ChecklistMemo {
        std::uint64_t revision = 0;
        std::uint64_t generation = 0;  // `results_generation` when built
        bool analysed = false, designed = false;
        std::vector<ComplianceItem> items;
    };
    std::optional<ChecklistMemo> checklist_memo;  // see `compliance_checklist`
    // Lists derived from the project, each worked out at its first use in a project revision.
    struct ProjectMemo {
        std::uint64_t revision = 0;
        std::size_t frames = 0, joints = 0;
        std::optional<std::vector<std::string>> labels;
        std::optional<GridLines> grid;
        std::optional<std::vector<double>> levels;
    };
    mutable std::optional<ProjectMemo> project_memo;  // a cache only; see `frame_labels`
    std::optional<std::string> last_error;
    bool redesign_previous_forces = false;  // status-bar mark: design ran on the previous forces
    std::uint64_t fingerprint = 0;
    double fingerprint_time = -1.0;  // s; never computed
    // Moves with every checkpoint, undo and redo, replaced project and frame with editing
    // input: an unchanged revision means an unchanged project.
    std::uint64_t project_revision = 0;
    std::uint64_t fingerprint_revision = 0;        // the revision the fingerprint was taken at
    std::optional<std::uint64_t> stored_revision;  // the revision whose text the session store holds


    // Panes, selection, tools, display switches and side panels
    Workspace ws;

    // Settings (stored under "settings" with the process-wide display units)
    double autosave_minutes = 5.0;
    bool ask_section = true;
    bool auto_joint = true;
    bool dark_theme = true;

    // Messages and prompts
    std::vector<Notification> notifications;
    std::optional<AppMessage> message;
    std::string status_text;
    bool recovery_prompt = false;
    bool notice_acknowledged = false;  // never stored
    bool store_write_failed = false;   // the last session-store write failed and was notified

    // Clocks and counters
    double clock = 0.0;  // s
    double last_autosave = 0.0;  // s
    std::uint64_t frame_counter = 0;

    // Window states (all closed at start)
    Windows win;
    using TypeBarsKey = tavik::TypeBarsKey;
    using TransformParams = tavik::TransformParams;
    using WindPressureRow = tavik::WindPressureRow;
    using RoofPreview = tavik::RoofPreview;

    // Working values
    std::vector<SteelProfile> steel_library;

    // Frame update, start script and window dispatcher working values
    bool reset_layout = false;          // request: reset the toolkit's UI memory
    std::array<float, 4> last_content_rect{k_inf_rect, k_inf_rect, -k_inf_rect, -k_inf_rect};
    bool screenshot_requested = false;  // capture the window at the end of the frame
    std::optional<Validation> validation;

    // Results bookkeeping
    std::uint64_t results_generation = 0;        // moves whenever analysis or design results are set or dropped
    // The maximum-forces rows and the generation, section and member counts they were made at.
    std::vector<SectionForceEnvelope> max_forces_rows;
    std::array<std::uint64_t, 3> max_forces_key{~std::uint64_t(0), 0, 0};


    // Modelling tools: floor loads and combinations
    std::optional<GravitySummaryMemo> gravity_memo;  // the gravity summary at a model fingerprint

    // Result tables window
    // The storey drift rows of the seismic tab and what they were made at (a cache only; the
    // checklist tab reads `compliance_checklist`).
    struct DriftMemo {
        std::uint64_t revision = 0, generation = 0;  // `project_revision`, `results_generation`
        std::vector<DriftRow> rows;
    };
    std::optional<DriftMemo> drift_memo;
};

// The four start cameras: 3D, XY, XZ, YZ.
std::array<View, 4> start_views();

// What App::new reads besides the store; the GUI passes argv[1] when there is one.
struct StartInput {
    const SessionStore* store = nullptr;        // none when the toolkit has no store
    std::optional<std::filesystem::path> open;  // first command-line argument
    std::filesystem::path keep_dir;             // where refused project texts are kept aside
    std::int64_t now = 0;                       // s since 1970, names the kept file
};

// Builds the application state and restores the session. Never fails.
App app_new(const StartInput& in);
// The store's file did not read whole and the program started as on a first start: the
// message window says why and where the file was kept (a message of the start is kept below).
void show_store_fault(App& app, const SessionFault& fault);
// The session save: "project", "clean_exit" = "1", "recent" and "settings". A project the writer
// refuses is logged and the stored project and mark are left as they were. With
// `only_if_changed` (the periodic save) the project is written again only when its revision
// moved since the store took it.
void app_save(App& app, SessionStore& store, bool only_if_changed = false);
// The timed autosave: "project", "clean_exit" = "0" and "recent". False (and nothing stored)
// when the writer refuses the project.
bool app_autosave(App& app, SessionStore& store);
// The project changed since the session store last took it.
bool project_changed_since_stored(const App& app);
// What the user hears of a write of the session store: the first failure is notified with the
// folder and the reason; later failures only after a write succeeded again.
void note_store_write(App& app, const StoreWrite& w);

SessionSettings app_settings(const App& app);
void apply_settings(App& app, const SessionSettings& s);

// Queues a notification for 4 s.
void notify(App& app, std::string text);
void show_message(App& app, std::string title, std::string body);

// ---------------------------------------------------------------- commands

void analyse_project(App& app);
// `member_labels`, `grid_lines` and `level_elevations` of the project, worked out once per
// project revision instead of once per caller and frame.
const std::vector<std::string>& frame_labels(const App& app);
const GridLines& project_grid(const App& app);
const std::vector<double>& project_levels(const App& app);

// The compliance checklist of the present project and results, built once per project revision
// and results generation; empty without an analysis.
const std::vector<ComplianceItem>& compliance_checklist(App& app);

// What the analysis step does with the run's outcome (failure text or output).
// The message of a failed run in the screen language: a refusal as worded, a mechanism with the
// joints and diaphragms that move, values that are not finite with their result set, and any
// other solver failure pointing to the log, which holds the solver's own words.
std::string analysis_failure_text(const RunError& e);
void finish_analysis(App& app, RunResult<AnalysisOutput> outcome);
void design_project(App& app);
void analyse_and_design(App& app);
// What analyse-and-design does after a design run produced results.
void finish_analyse_and_design(App& app);
void save_project(App& app);
void start_new_project(App& app);
void undo(App& app);
void redo(App& app);
// Deletes the selected areas, frames and joints (members and areas on deleted joints go too).
void delete_selection(App& app);
// Shows the storey at elevation z (m) in a plan pane; nothing when no level lies within 1 mm.
void show_level_plan(App& app, double z);
void select_all(App& app);
void remember_recent(App& app, const std::filesystem::path& p);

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
void recovery_keep(App& app);         // closes the prompt and notifies
void recovery_start_new(App& app);    // closes the prompt and starts a new project (undoable)

struct NoticeTexts {
    std::string title, heading, body, button;
};
NoticeTexts notice_texts();
void acknowledge_notice(App& app);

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
void drop_stale_results(App& app);
// The design results go and the analysis stays: the next design run makes them anew.
void drop_design(App& app);
// The selected areas that exist in the project, ascending.
std::vector<std::size_t> selected_areas(const App& app);
// The areas the SDL goes to: the selected areas, else every slab or deck area.
std::vector<std::size_t> sdl_target_slabs(const App& app);
// The selected members that are not vertical.
std::vector<std::size_t> wall_load_targets(const App& app);
// m from the member's lower end to the next joint level above it (more than 1e-6 higher), at
// most 10; 10 when no level lies above.
double storey_height_above(const Project& p, std::size_t frame);
// The same over the joint elevations already taken (`joint_elevations`).
double storey_height_above(const Project& p, std::span<const double> levels, std::size_t frame);
// The wall on one target member: height h (m), load of the wall face w (kN/m², openings taken
// off) and line load q = h · w (kN/m). With the height from the storey, h = max(storey height
// − max(depth, 0.05), 0); else the typed height.
struct WallLineLoad {
    std::size_t frame = 0;
    double h = 0.0, w = 0.0, q = 0.0;
};
WallLineLoad wall_line_load(const App& app, std::span<const double> levels, std::size_t frame);
// The SDL total (kN/m²) of the ticked items and the custom rows.
double sdl_total(const SdlWindow& w);
// Writes the SDL into case "SDL" of the target slabs and notifies "SDL … kN/m² → N pelat".
void apply_sdl(App& app);
// Line loads of the chosen wall on the target members, in case "SDL".
void apply_wall_loads(App& app);

// Fills the grid editor's rows from the project's grid lines and levels.
void load_grid_editor_rows(App& app);
// Checkpoint, then the rows become the project's grid and level definitions and names (trimmed,
// blank names dropped; the positional names emptied); joints within 0.001 m of a line or level
// whose coordinate changed move with it, each once per axis. Rows not loaded are loaded from
// the model first. Returns the number of joint moves.
std::size_t apply_grid_definitions(App& app);
// The grid window's apply: definitions, window closed, views refitted, notification.
void apply_grid(App& app);

inline constexpr const char* k_print_copy_name = "Tavik_Laporan_cetak.pdf";

// The export windows' requests. CSV: nothing without analysis results.
void serve_max_forces_csv(App& app);
void serve_excel_export(App& app);
void serve_report_requests(App& app, bool preview, bool print, bool save);
void close_report_window(App& app);
// One plan flag per storey level; a list of the right length is kept.
void dxf_plan_defaults(App& app);
void serve_dxf_export(App& app);
// The report's print copy in the private temporary folder, replacing an older one.
fea::Result<std::filesystem::path> write_print_copy(std::string_view pdf);
// What printing does with the PDF writer's outcome: a failure goes to the message window titled
// "Cetak"; otherwise the print copy is written and opened in the desktop's PDF viewer.
void finish_print(App& app, const fea::Result<std::string>& pdf,
                  const std::function<void(const std::filesystem::path&)>& open_file = open_with_shell);
// The message window saying that a file writer is not in this version; nothing is written.
void refuse_missing_writer(App& app, const char* title_id, const char* title_en);

// Floor slabs and decks above the base, level and not on ground, made rigid or semi-rigid.
void set_slab_diaphragms(Project& p);
void apply_seismic(App& app);
void apply_wind(App& app);

}  // namespace tavik
