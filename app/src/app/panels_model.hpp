// What the side panels and the model explorer compute and do without the toolkit: selection
// by criteria, the hide, show and group commands, the member-kind rows and explorer counts,
// the group rows' actions, the left panel's description per workflow tab (its sections with
// titles, look and open state) and the requests its section bodies hand back. Every reader
// checks project indices: a damaged file never makes a panel read outside a list.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- selection by criteria

struct CriteriaMatches {
    std::vector<std::size_t> frames, areas, joints;  // ascending
    std::size_t total() const { return frames.size() + areas.size() + joints.size(); }
};

// The storey levels of the criteria: the distinct joint elevations, ascending (m).
std::vector<double> criteria_levels(const Project& p);

// Frames, areas and joints meeting every set criterion. A frame or area belongs to the lowest
// level within 1 mm of its top; a joint to every level within 1 mm of its elevation. A section
// or material index past its list matches no frame; a group past its list is ignored.
CriteriaMatches match_criteria(const Project& p, const SelectCriteria& c);
// The same over levels already built (criteria_levels), for callers that match often.
CriteriaMatches match_criteria(const Project& p, const SelectCriteria& c, std::span<const double> levels);

// Puts the matches into the selection (clearing it first unless adding) and returns their
// number, those already selected included. No undo checkpoint.
std::size_t select_by_criteria(Document& doc, Workspace& ws, const SelectCriteria& c);

// "Lantai Dasar (z = 0.00)": the level's name and its elevation in the display length unit;
// past the last level the fallback name and elevation 0.
std::string level_rows(const Project& p, std::size_t index);
std::string level_rows(const Project& p, std::span<const double> levels, std::size_t index);

// The texts of the criteria window.
std::string criteria_note();
std::string criteria_count_line(const CriteriaMatches& m);
std::string selected_notice(std::size_t n);  // "n objek terpilih"
// Category entries 0 Any, 1 columns, 2 beams, 3 bracing / truss.
const char* criteria_role_text(std::uint8_t role);
// A combo's shown value: the name at the index, "Semua" / "Any" for none or an index past the list.
std::string criteria_name_or_any(std::span<const std::string> names, const std::optional<std::size_t>& index);
// The window's "Select": the filter applied and the count notified.
void apply_criteria_window(Document& doc, Workspace& ws, Windows& win, Session& session);

// ---------------------------------------------------------------- hide, show and group

void hide_selected(App& app);        // hidden += selection; selection cleared
void show_only_selected(App& app);   // hidden := everything not selected
void show_all(App& app);             // hidden := an empty group
void add_selection_to_group(Document& doc, Workspace& ws, std::size_t group);  // nothing for an index past the list

std::size_t selected_count(const Selection& s);
std::size_t hidden_count(const Project& p);
// "👁 n tersembunyi"; empty when nothing is hidden.
std::string hidden_row_text(const Project& p);

// ---------------------------------------------------------------- member-kind rows

enum class MemberKind : std::uint8_t { Columns, Beams, Braces, Slabs, Walls, Supports };
inline constexpr std::size_t k_n_member_kinds = 6;

// A frame whose section or end joints lie past their lists: it counts in no row and no
// role is asked of it.
bool frame_intact(const Project& p, std::size_t frame);
// Counts per kind in MemberKind order, in one pass over frames, areas and joints.
std::array<std::size_t, k_n_member_kinds> member_kind_counts(const Project& p);

struct MemberKindRow {
    MemberKind kind;
    std::size_t count;
    std::string text;  // "▸ Kolom  (2)"
};
// The rows with a count above 0, in order.
std::vector<MemberKindRow> member_kind_rows(const Project& p);
const char* member_kind_hover();
// A row's click: the selection becomes every object of that kind.
void click_member_kind(Document& doc, Workspace& ws, MemberKind kind);

// ---------------------------------------------------------------- explorer counts and rows

struct ExplorerCounts {
    std::vector<std::size_t> per_material;  // frames whose section is of the material
    std::vector<std::size_t> per_section;   // frames of the section
};
// One pass over the frames; frames with an index past a list are counted nowhere.
ExplorerCounts explorer_counts(const Project& p);

std::string_view shape_kind_name(const Shape& s);  // "Rectangle", "WF / I", "Box/Hollow", …
std::string materials_title(const Project& p);     // "Material (2)"
std::string sections_title(const Project& p);      // "Penampang (3)"
std::string groups_title(const Project& p);        // "Grup (2)"
std::string material_row_text(const Project& p, std::size_t material, std::size_t n);
std::string section_row_text(const Project& p, std::size_t section, std::size_t n);
// The filters of a material or section row: frames only, replacing the selection.
SelectCriteria material_criteria(std::size_t material);
SelectCriteria section_criteria(std::size_t section);

// ---------------------------------------------------------------- group rows

std::string group_row_text(const Group& g);  // "name · 10"
// Selects the group's objects; with `add` (Shift) the selection is kept and added to.
void click_group(Document& doc, Workspace& ws, std::size_t group, bool add);
// Removes the selected objects from the group; the selection stays.
void remove_selection_from_group(Document& doc, Workspace& ws, std::size_t group);
// The design flag: the member types change, so design results are dropped (the analysis stays).
void set_group_design(Document& doc, Results& results, std::size_t group, bool design);
// Removes the group after an undo checkpoint that keeps the results. False past the list.
bool delete_group(Document& doc, Workspace& ws, Windows& win, std::size_t group);

bool can_create_group(const Workspace& ws);
// Checkpoint, a new group named by the trimmed field holding the selection, field emptied.
// None when the name is blank or nothing is selected.
std::optional<std::size_t> create_group_from_selection(Document& doc, Results& results, Workspace& ws);

// ---------------------------------------------------------------- left panel

// The MODEL tab bar: "Struktur", "Grup", "Status" with " (n)" while the validation is current
// and holds errors or warnings.
std::array<std::string, 3> left_tab_labels(const Document& doc, const Results& results);

// A title with a count: label, three spaces, "(n)".
std::string counted_title(std::string_view label, std::size_t n);

enum class PanelBody : std::uint8_t {
    None, LevelRows, GridRows, ProjectInfo, DrawingSettings, JointTable, ElementTable, AreaTable,
    LoadCases, JointLoads, MemberLoads, AreaLoads, Combinations, ResultDisplay, CriticalResponses,
    Summary, TablesReports, CalculationReport, WorkingDrawings,
};

enum class PanelItemKind : std::uint8_t {
    ProjectLabel,    // strong "▾ name"
    Section,         // collapsible header; framed or plain
    MemberKindRows,
    Separator,
    Space,           // 6 points
    Explorer,        // explorer_tree with `parts`
    ValidationPanel,
    LoadingSteps,    // group frame around the loading-steps list
    RunButton,       // enabled while the model is ready
    ValidateFirst,   // the label asking to validate first
    DesignSummary,
    LastError,       // text in (220, 70, 60)
    ClickTools,      // group frame around the click-tool options
};

inline constexpr std::uint8_t k_explorer_selection = 1, k_explorer_library = 2, k_explorer_groups = 8;

struct PanelItem {
    PanelItemKind kind = PanelItemKind::Section;
    std::string text;            // title or label
    bool framed = false;         // sections
    bool open_at_first = false;  // sections
    PanelBody body = PanelBody::None;
    std::uint8_t parts = 0;      // Explorer
    bool enabled = true;         // RunButton
};

// The left panel's content for the current workflow tab, top to bottom.
std::vector<PanelItem> panel_items(const App& app);

// What section bodies hand back within one frame.
struct PanelRequests {
    std::optional<std::size_t> delete_case;
    bool loads_changed = false;
    std::optional<std::size_t> select_member;
    bool checkpoint_wanted = false;
    bool model_changed = false;
    bool rename_active = false;  // a case name field is being edited this frame
};

// The joint table's checkpoint: taken (keeping the results) when wanted, before the table
// writes its edit; the flag is cleared so a frame takes it once.
void take_requested_checkpoint(Document& doc, PanelRequests& r);
// After the bodies, in order: a case name edit that ended, the case delete, dropped results on
// changed loads, the critical member selected, dropped results on a changed model.
void handle_panel_requests(App& app, const PanelRequests& r);

// Removes load case k in one undo step. Combination terms naming it go only when no remaining
// case has that name; an active case after it moves up with it. False past the list.
bool delete_case(App& app, std::size_t k);

// ---------------------------------------------------------------- Right side panel and property editors
// The view choice of the right panel and the editors of the selection: each editor shows a
// working copy of the first (lowest-index) selected object of its kind and writes a change to
// every selected object of that kind. Selected indices past their lists are skipped.

// The right panel's views, tried in this order.
enum class DetailView : std::uint8_t { MemberDesign, SlabWallDesign, FootingDesign, Properties };
// The first view that applies. A slab or wall view and a footing view fall through to the
// properties when their detail panel shows nothing.
DetailView detail_view(const Results& results, const Workspace& ws);
// The "⤢" button of the member design view: the detail window shows that member and keeps its entry.
void open_member_detail(Windows& win, std::size_t frame);
// The properties panel's "ⓘ Member design detail": the window on its first entry.
void open_member_detail_first(Windows& win, std::size_t frame);

// The selected indices below `n`, ascending.
std::vector<std::size_t> valid_selected(const std::set<std::size_t>& selected, std::size_t n);
// "Joint (2)", "Elemen (1)" / "Elements (1)", "Area (3)".
std::string joint_block_title(std::size_t n);
std::string frame_block_title(std::size_t n);
std::string area_block_title(std::size_t n);
// A load header's case name: the active case clamped to the list, empty without cases.
std::string active_case_name(const Document& doc, const Workspace& ws);

// A drag field's writes take one undo checkpoint per drag, at its first change: the field's
// start resets the mark, the first change takes the checkpoint, later changes only drop results.
void drag_started(App& app);
void drag_checkpoint(Document& doc, Results& results, Workspace& ws);

// Area and slab properties.
struct AreaCopy {
    std::size_t slab = 0;
    AreaKind kind = AreaKind::Slab;
    Distribution dist = Distribution::TwoWay;
    bool diaphragm = false;
    bool shell = false;
};
inline constexpr std::array<const char*, 5> k_area_kind_names{"Slab", "Deck", "Roof", "Panel", "Wall"};
AreaCopy area_copy(const PArea& a);
// The name at the index, empty past the list.
std::string slab_type_text(const Project& p, std::size_t slab);
std::string area_kind_text(AreaKind kind);  // empty for a value past the list
// "20.000 m²"
std::string area_size_text(const Project& p, std::size_t area);
// When the copy differs from the first area: one checkpoint, then all five fields to every
// area (a Wall is always a shell). True when written.
bool write_area_copy(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas, const AreaCopy& copy);

// Wall openings. The wall frame of a wall of four corners p0..p3: L = |p1 − p0|, H = |p3 − p0|.
struct WallSize {
    double length = 0.0;  // m
    double height = 0.0;  // m
};
// Only for a Wall with exactly four corner joints, all in the list.
std::optional<WallSize> wall_size(const Project& p, std::size_t area);
// "x dari sudut pertama, ambang dari tepi bawah; lw = 6.00 m, hw = 3.00 m"
std::string wall_size_line(const WallSize& s);
Opening door_opening(const WallSize& s);
Opening window_opening(const WallSize& s);
// 0.1 m of wall at the ends and the top, at least 0.1 m wide and high.
Opening fit_opening(Opening o, const WallSize& s);
// Inside the wall: from 0 to L along it and from 0 to H up it.
bool opening_inside(const Opening& o, const WallSize& s);

enum class OpeningAction : std::uint8_t { None, Edit, Delete, AddDoor, AddWindow };
struct OpeningEdit {
    OpeningAction action = OpeningAction::None;
    std::size_t row = 0;  // Edit, Delete
    Opening value;        // Edit: the row as dragged
};
// Fits only the opening edited or added; stored openings stay as they are. An opening that
// still reaches past the wall after fitting is neither stored nor added (notified). Edits are
// drags (one checkpoint per drag); a delete or an add takes its own. True when written.
bool apply_opening_edit(App& app, std::size_t area, const OpeningEdit& e);

// Frame properties.
enum class FrameField : std::uint8_t { Section, Truss, Beta, Release, RigidZones, Cardinal, AutoZones };
// The section's name, empty past the list.
std::string section_text(const Project& p, std::size_t section);
inline constexpr std::array<const char*, 4> k_release_entries{"—", "I", "J", "I & J"};
std::size_t release_entry(bool release_i, bool release_j);
std::pair<bool, bool> release_pair(std::size_t entry);
inline constexpr std::array<const char*, 10> k_cardinal_entries{
    "1 bawah-kiri", "2 bawah-tengah", "3 bawah-kanan", "4 tengah-kiri", "5 tengah-tengah",
    "6 tengah-kanan", "7 atas-kiri", "8 atas-tengah", "9 atas-kanan", "10 titik berat"};
// The entry shown for a stored insertion point: 0 shows the first, above 10 the last.
std::size_t cardinal_entry(std::uint8_t stored);
// "5.000 m" (always metres); "1 → 5" (1-based joints).
std::string frame_length_text(const Project& p, std::size_t frame);
std::string frame_ends_text(const PFrame& f);
// Writes the copy's field to every frame: section, truss, releases and insertion point after a
// checkpoint; β without one; both rigid zones (negatives as 0) once per drag; the automatic
// zones over the selected frames with `App.rigid_zone_factor`. Every write drops the results.
void write_frame_field(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames, FrameField field, const PFrame& copy);

// Joint coordinates and supports.
enum class SupportPreset : std::uint8_t { Fixed, Pinned, Roller, Free };
inline constexpr std::array<const char*, 4> k_support_preset_names{"Jepit", "Sendi", "Rol", "Bebas"};
inline constexpr std::array<const char*, 4> k_support_preset_names_en{"Fixed", "Pinned", "Roller", "Free"};
inline constexpr std::array<const char*, 6> k_restraint_names{"UX", "UY", "UZ", "RX", "RY", "RZ"};
std::array<bool, 6> preset_restraint(SupportPreset preset);
// A single joint's move: no checkpoint, results dropped. False when nothing moved.
bool move_joint(Document& doc, Results& results, Workspace& ws, std::size_t joint, const Vec3& pos);
// One checkpoint per click, even when nothing changes.
void apply_support_preset(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints, SupportPreset preset);
// When the flags differ from the first joint's: a checkpoint, then all six to every joint.
bool write_restraints(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints, const std::array<bool, 6>& flags);
// The footing's name; "otomatis" / "automatic" for none or an index past the list.
std::string foundation_text(const Project& p, const std::optional<std::size_t>& foundation);
// When the choice differs from the first joint's: written to every joint without a checkpoint;
// the design results go (they would show another footing), the analysis stays.
bool write_foundation(Document& doc, Results& results, std::span<const std::size_t> joints, const std::optional<std::size_t>& choice);

// ---------------------------------------------------------------- Tables and settings sections
// The construction-level and grid-line rows, the joint, element and area tables and the project
// and drawing settings. Level and grid edits take no checkpoint and keep the results; the joint
// table's edits go through the panel's requests (checkpoint wanted, model changed).

inline constexpr double k_on_level = 0.001;  // m, a joint on a level; a level already there

struct LevelRow {
    double elevation = 0.0;    // m
    std::size_t position = 0;  // in the ascending list
    std::string text;          // "Lantai 2 (3.50)", the elevation in the display length unit
    bool shown = false;        // the plan pane shows this level
    bool has_joints = false;   // a joint lies within 1 mm
};

// The level lists of one frame from a single sort of the joint elevations.
struct LevelLists {
    std::vector<double> joint_z;       // m, every joint's elevation, ascending
    std::vector<double> joint_levels;  // m, joint_elevations
    std::vector<double> levels;        // m, level_elevations: the levels shown
};
LevelLists level_lists(const Project& p);

// The first of the four pane records that is an XY plan, shown or not.
std::optional<std::size_t> plan_pane(const Workspace& ws);
// The rows from the highest level down.
std::vector<LevelRow> level_row_models(const Document& doc, const Workspace& ws, const LevelLists& lists);
// The level's plan in the plan pane; without one, the active pane becomes an orthographic XY
// plan fitted at its next draw. Shows every plane no more; the used pane becomes active.
void open_level_plan(Workspace& ws, std::size_t position);
// The selection becomes the joints, frames and areas of the joint level within 1 mm;
// nothing when no joint lies there.
void select_level_contents(Document& doc, Workspace& ws, double elevation);
// Removes every construction level within 1 mm (inclusive); the others keep their order.
void remove_construction_level(Project& p, double elevation);
// Appends the typed value (m, unrounded) unless a level lies strictly within 1 mm.
bool add_construction_level(Project& p, double value);
// top + (top − below); one level + 4 m; none 4 m; to the millimetre, halves away from zero.
double level_above_top(const Project& p);
void add_level_above_top(Project& p);  // appended without a check

// "0.00 · 6.00 · 12.00": each value × the display length factor, no unit symbol.
std::string join_lengths(std::span<const double> values);
// Appends to the X (axis 0) or Y (axis 1) list of grid_defs, unrounded and unchecked.
void add_grid_line(Project& p, int axis, double value);

// "Jepit", "Sendi", "Rol", "—" or "Custom" by the six restraint flags; springs play no part.
const char* support_word(const PJoint& j);
// The selection becomes that one object (joint, frame or area).
void select_only_joint(Workspace& ws, std::size_t joint);
void select_only_frame(Workspace& ws, std::size_t frame);
void select_only_area(Workspace& ws, std::size_t area);
// A drag field's edit of coordinate `axis` (0 x, 1 y, 2 z) in m: the wanted checkpoint is taken
// first, so that it holds the project before the edit; then model changed. Nothing past the list.
void apply_joint_edit(Document& doc, PanelRequests& r, std::size_t joint, int axis, double value);
// "+ Joint": checkpoint, a free joint at the origin appended, model changed.
void add_table_joint(Document& doc, PanelRequests& r);
// "Remove free joints": checkpoint, purge, model changed. The selection is cleared: its joint
// indices would name other joints after the renumbering.
void remove_free_joints(Document& doc, Workspace& ws, PanelRequests& r);

struct ElementRow {
    std::string i, j;     // end joint numbers from 1; "?" past the joint list
    std::string section;  // the section's name; "?" past the section list
    const char* kind;     // "Truss", "Kolom", "Bresing", "Balok"
};
// Row k of the element table; the label comes from member_labels, built once per frame.
ElementRow element_row(const Project& p, std::size_t k);
// "Nomor urut #1" / "Index #1" for row 0.
std::string element_hover(std::size_t k);

// "A1 · slab type · Slab · 24.00 m²". A slab index past the list names the last slab type, "—"
// without any; an area with a corner past the joint list reads "?" for its area.
std::string area_line(const Project& p, std::size_t i);

struct InfoRow {
    const char* id;
    const char* en;
    std::string ProjectInfo::*field;
};
// The nine project-information rows in order (no notes).
std::span<const InfoRow> project_info_rows();

struct PaperOption {
    const char* text;    // "A1 (841 × 594)"
    std::uint8_t value;  // stored in ProjectInfo::paper
    const char* face;    // "A1"
};
// A1 → 0, A2 → 2, A3 → 1, in list order.
std::span<const PaperOption> paper_options();
// The closed face: "A2" for 2, "A3" for 1, "A1" for any other value.
const char* paper_face(std::uint8_t paper);

struct DisplayFlag {
    const char* id;
    const char* en;
    WorkspaceFlag flag;
};
// The eleven display check boxes; the last five are the load-case section's switches.
std::span<const DisplayFlag> display_flags();
inline constexpr float k_text_size_min = 8.0f, k_text_size_max = 20.0f;
inline constexpr float k_symbol_size_min = 0.5f, k_symbol_size_max = 3.0f;

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection, loading steps and combinations
// The load edits of the LOADS tab and of the properties panel, always on the active case
// (App.active_case clamped to the list). Button edits take one checkpoint per click; the table
// edits write in place and report a change, after which the panel drops the results at the
// end of the frame without a checkpoint. Values are stored in kN, m and kN/m².

// The active case: min(active_case, cases − 1); none without cases.
std::optional<std::size_t> active_case_index(const Document& doc, const Workspace& ws);

// Loads on the selection.
enum class LoadButton : std::uint8_t { Add, Replace, Delete };
struct LoadButtonText {
    const char* id;
    const char* en;
};
inline constexpr std::array<LoadButtonText, 3> k_load_buttons{
    {{"Tambah", "Add"}, {"Ganti", "Replace"}, {"Hapus", "Delete"}}};
// The block headings: "Beban joint — DEAD", "Area load, gravity (kN/m²) — LIVE".
std::string joint_load_heading(const App& app);
std::string member_load_heading(const App& app);
std::string area_load_heading(const App& app);
// One click on the selected objects (ascending, within their lists): nothing and no
// checkpoint without a case, else one checkpoint even when nothing changes. Add appends one
// entry per object; Replace first removes the entries of the selected objects; Delete only
// removes them. Entries of other objects keep their order. False without a case.
bool apply_joint_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints, LoadButton b,
                             const std::array<double, 6>& values);
bool apply_member_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames, LoadButton b,
                              const MemberLoadTemplate& t);
bool apply_area_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas, LoadButton b, double value);

// Member-load directions in the order of the choosers: "GZ↓" (Gravity), "GX", "GY", "GZ",
// "L1", "L2", "L3".
struct LoadDirEntry {
    const char* label;
    LoadDir dir;
};
inline constexpr std::array<LoadDirEntry, 7> k_load_dir_entries{{{"GZ↓", LoadDir::Gravity},
                                                                 {"GX", LoadDir::GlobalX},
                                                                 {"GY", LoadDir::GlobalY},
                                                                 {"GZ", LoadDir::GlobalZ},
                                                                 {"L1", LoadDir::Local1},
                                                                 {"L2", LoadDir::Local2},
                                                                 {"L3", LoadDir::Local3}}};
const char* load_dir_label(LoadDir dir);  // "?" for a value past the list

// Load cases.
struct CaseKindEntry {
    const char* label;
    CaseKind kind;
};
// DEAD, SDL, LIVE, LR, RAIN, FLUID, WIND, QUAKE, OTHER.
std::span<const CaseKindEntry> case_kind_choice();
const char* case_kind_label(CaseKind kind);  // "?" for a value past the list
// Checkpoint, then a case "CASE" + the first number from cases + 1 up that no case is named,
// of kind Other, factor 0, no loads. The active case stays. Returns its index.
std::size_t add_load_case(Document& doc, Results& results, Workspace& ws);
// A name field's edit of case k: the first change of an edit takes the checkpoint (holding the
// old name) and drops the results; every change writes the name at once.
void edit_case_name(Document& doc, Results& results, Workspace& ws, Session& session, std::size_t k, const std::string& name);
// The end of a name edit: every Case term of the combinations and every mass source that named
// the old name now names the new one, unless another case still bears the old name. In the
// checkpoint of the edit; nothing when no edit is open. A name another case bears is refused
// with a notice: the project goes back to the checkpoint, which leaves the undo stack.
void finish_case_rename(Document& doc, Results& results, Workspace& ws, Session& session);
// A kind or factor chosen by the user; the factor is held to 0 to 10 (a stored value outside
// is left alone until edited). True when the case changed: its results are stale.
bool write_case_kind(PCase& c, CaseKind kind);
bool write_case_self_weight(PCase& c, double factor);
inline constexpr double k_self_weight_max = 10.0;

// Table edits of the active case's loads; each true when it changed something.
// A 1-based object number typed or dragged, held to 1 to the object count (at least 1).
bool write_load_object(std::size_t& index, double shown, std::size_t count);
// "+ Baris" / "+ Row": a zero load on joint 1 when there is a joint.
bool add_joint_load_row(PCase& c, std::size_t n_joints);
// A member load's value: p of a point load; wa of a distributed one, and wb with it while the
// two were within 1e-12 (a uniform load stays uniform).
bool write_member_load_value(FrameLoad& load, double value);
bool write_member_load_dir(FrameLoad& load, LoadDir dir);
// The start of a distributed load in the display length unit, without a unit ("150.0" cm).
std::string member_load_position_text(const DistributedLoad& d);
// "A" + area number.
std::string area_load_label(const AreaLoad& a);

// Loading steps: self weight, superimposed dead, walls on beams, live, seismic or wind,
// combinations; case names compared exactly, every case examined.
std::array<bool, 6> loading_step_marks(const Project& p);
struct LoadingStepText {
    const char* title_id;
    const char* title_en;
    const char* sub_id;
    const char* sub_en;
};
std::span<const LoadingStepText> loading_step_texts();
struct LoadingTool {
    const char* id;
    const char* en;
    const char* hover_id;  // none when null
    const char* hover_en;
    WindowId window;
};
// Superimposed dead, wall loads, live-load presets, gravity load summary.
std::span<const LoadingTool> loading_tools();

// Combination groups: the seismic basis (every seismic name, whatever its purpose), then
// Strength, Service and Overstrength of the rest; a group with no member is left out.
struct ComboGroup {
    std::string key;    // the open state's key: the label, or "seismic_basis"
    std::string label;  // "Kuat (LRFD)"
    bool open_at_first = false;
    bool seismic = false;
    std::vector<std::string> rows;  // names; purpose groups with " [env]", " [abs]", " [srss]"
};
std::vector<ComboGroup> combination_groups(const Project& p);
// The header: label, a space and the count in parentheses.
std::string combo_group_header(const ComboGroup& g);
// The open states as lines "key=1" and read back from such lines; other lines are ignored.
std::string write_group_open_lines(const std::map<std::string, bool>& open);
void read_group_open_line(std::string_view line, std::map<std::string, bool>& open);


// ---------------------------------------------------------------- Review and report sections

}  // namespace tavik
