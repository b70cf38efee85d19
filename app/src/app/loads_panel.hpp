// The LOADS tab and the load blocks of the properties panel without the toolkit: load cases,
// loads on the selection, loading steps and combinations. The toolkit draws them in
// gui/loads_panel_ui.cpp.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"
#include "app/left_panel.hpp"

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

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection,
// loading steps and combinations The load edits of the LOADS tab and of the properties panel, always on the active case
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
std::string joint_load_heading(const Document& doc, const Workspace& ws);
std::string member_load_heading(const Document& doc, const Workspace& ws);
std::string area_load_heading(const Document& doc, const Workspace& ws);
// One click on the selected objects (ascending, within their lists): nothing and no
// checkpoint without a case, else one checkpoint even when nothing changes. Add appends one
// entry per object; Replace first removes the entries of the selected objects; Delete only
// removes them. Entries of other objects keep their order. False without a case.
bool apply_joint_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints,
                             LoadButton b, const std::array<double, 6>& values);
bool apply_member_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames,
                              LoadButton b, const MemberLoadTemplate& t);
bool apply_area_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas,
                            LoadButton b, double value);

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
void edit_case_name(Document& doc, Results& results, Workspace& ws, Session& session, std::size_t k,
                    const std::string& name);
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

}  // namespace tavik
