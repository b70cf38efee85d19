// The left panel and the model explorer without the toolkit: selection by criteria, the hide,
// show and group commands, the member-kind rows and explorer counts, the group rows' actions,
// the panel's description per workflow tab (its sections with titles, look and open state) and
// the requests its section bodies hand back. Every reader checks project indices: a damaged
// file never makes a panel read outside a list. The toolkit draws it in gui/left_panel_ui.cpp.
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

void hide_selected(Document& doc, Workspace& ws);                              // hidden += selection; selection cleared
void show_only_selected(Document& doc, Workspace& ws);                         // hidden := everything not selected
void show_all(Document& doc);                                                  // hidden := an empty group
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
    None,
    LevelRows,
    GridRows,
    ProjectInfo,
    DrawingSettings,
    JointTable,
    ElementTable,
    AreaTable,
    LoadCases,
    JointLoads,
    MemberLoads,
    AreaLoads,
    Combinations,
    ResultDisplay,
    CriticalResponses,
    Summary,
    TablesReports,
    CalculationReport,
    WorkingDrawings,
};

enum class PanelItemKind : std::uint8_t {
    ProjectLabel,  // strong "▾ name"
    Section,       // collapsible header; framed or plain
    MemberKindRows,
    Separator,
    Space,     // 6 points
    Explorer,  // explorer_tree with `parts`
    ValidationPanel,
    LoadingSteps,   // group frame around the loading-steps list
    RunButton,      // enabled while the model is ready
    ValidateFirst,  // the label asking to validate first
    DesignSummary,
    LastError,   // text in (220, 70, 60)
    ClickTools,  // group frame around the click-tool options
};

inline constexpr std::uint8_t k_explorer_selection = 1, k_explorer_library = 2, k_explorer_groups = 8;

struct PanelItem {
    PanelItemKind kind = PanelItemKind::Section;
    std::string text;            // title or label
    bool framed = false;         // sections
    bool open_at_first = false;  // sections
    PanelBody body = PanelBody::None;
    std::uint8_t parts = 0;  // Explorer
    bool enabled = true;     // RunButton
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

}  // namespace tavik
