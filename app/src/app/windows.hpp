// The state of every window: one record per window, with its own `open` or the optional the
// window is open on (a member, a tab, a plane), and the values its body edits. All closed at
// start; nothing here is saved. The window table (app/window_table.hpp) reads and clears these
// records; the apply steps beside it change the project.
#pragma once

#include "app/number_field.hpp"
#include "analysis/roof.hpp"
#include "analysis/sectcut.hpp"
#include "app/criteria.hpp"
#include "app/report_doc.hpp"
#include "report/report_input.hpp"
#include "project/transform.hpp"
#include "project/types.hpp"
#include "wizard/wizard.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- window ids

// Every window, in drawing order.
enum class WindowId : std::uint8_t {
    Failing, FixResult, AuxGrid, Bars, MemberDetail, Recovery, Message, Wizard, Seismic, Wind,
    Define, Library, Combos, Modal, Transform,
    // the tool windows
    PickSection, LivePresets, Divide, CopyFloor, Criteria, SectionCut, EndOffsets, Diagrams, Roof,
    Hydrostatic, Settings, TextSize, DesignPrefs,
    ResultTables, DesignResults, Detailing, MaxForces, Excel, Report, Dxf, ReportPreview,
    // the load and grid windows
    Sdl, WallLoads, LoadTotals, Grid,
    About
};
inline constexpr std::size_t k_n_windows = std::size_t(WindowId::About) + 1;

// ---------------------------------------------------------------- records the windows share

// One editable row of the grid and level editor.
struct GridEditRow {
    std::optional<double> loaded;  // m, coordinate when loaded; none for a new row
    std::string name;
    double value = 0.0;            // m
};

// The item the design results window's section panel shows: kind 0 beam, 1 column, 2 slab,
// 3 footing (the tab listing it), its position in that list of the design, and the beam zone.
struct DesignPick {
    std::uint8_t kind = 0;
    std::size_t index = 0;
    std::size_t zone = 0;  // 0 for the other kinds
};

// A design type: its list (beam or column types) and index, and its section, which holds the
// bars and stands alone when no design result lists the type.
struct TypeBarsKey {
    bool column = false;
    std::size_t type = 0;
    std::size_t section = 0;
    friend bool operator==(const TypeBarsKey&, const TypeBarsKey&) = default;
};

// One row of the wind window's velocity pressure table.
struct WindPressureRow {
    double z = 0.0;   // m, level elevation
    double kz = 0.0;  // velocity pressure exposure coefficient
    double qz = 0.0;  // kN/m², velocity pressure
};

// The roof window's preview and what it was generated from (a cache only).
struct RoofPreview {
    RoofDef def;
    std::uint64_t fingerprint = 0;
    RoofResult result;
};

RoofDef default_roof_form();

// The pages of the Define window, in tab order.
enum class DefinePage : std::uint8_t { Materials, Sections, Slabs, Foundations };
inline constexpr std::size_t k_n_define_pages = 4;

// The four modes of the transform window, in its mode row's order.
enum class TransformMode : std::uint8_t { Move, Copy, Rotate, Mirror };

// The menu entry the report window was opened from; it names the format shown first.
enum class ReportEntry : std::uint8_t { Word, Pdf };

// ---------------------------------------------------------------- one record per window

// A window whose only state is whether it is open.
struct PlainWindow {
    bool open = false;
};

struct AuxGridWindow {
    bool open = false;
    AuxGrid aux_grid;  // the auxiliary grid being edited
    std::string aux_spacing_a, aux_spacing_b, aux_heights, aux_status;
    std::optional<std::size_t> aux_slab_type;  // none: no slabs generated
    std::size_t aux_column_section = 0, aux_beam_section = 0;
};

struct MemberDetailWindow {
    std::optional<std::size_t> member_detail;        // the member shown; none: closed
    std::uint32_t member_detail_page = 0;
    std::optional<std::size_t> member_detail_shown;  // member the window drew last; its zone resets on a new one
};

struct WizardWindow {
    bool open = false;
    std::uint8_t wizard_kind = 5;  // a StructureKind value
    WizardParams wizard = wizard_defaults_of(StructureKind::ConcreteBuilding);
    std::string wizard_dxf_name;            // the DXF file last picked for the DXF kind
    std::optional<Project> wizard_preview;  // the preview's scratch project; none until built
    std::string wizard_preview_message;     // its generator text, summary or error
    bool wizard_preview_waiting = false;    // a change not yet sent to a preview job
};

struct WindWindow {
    bool open = false;
    std::vector<WindPressureRow> wind_pressure_table;  // as the wind window's Compute last made it
};

struct DefineWindow {
    std::optional<DefinePage> define_page;  // none: closed
    std::optional<std::size_t> define_row;
    float define_pane_width = 270.0f;  // points, the section page's list pane (220 to 420)
    bool add_section_request = false;
    FieldFaults faults;  // fields showing a refused or clamped value: OK waits
};

struct LibraryWindow {
    bool open = false;
    std::string library_search;  // kept while the program runs
};

struct CombosWindow {
    bool open = false;
    std::uint8_t combo_group = 0;  // combination list shown: 0 strength, 1 service, 2 overstrength
    // Open states of the combination groups by key, kept in the toolkit's memory between runs.
    std::map<std::string, bool> combo_group_open;
    bool combo_editor_open = false;
    std::size_t combo_editor_index = 0;  // the combination edited, read only while the editor is open
};

struct TransformWindow {
    std::optional<TransformMode> transform_mode;  // none: closed
    TransformParams transform;
    std::uint32_t transform_axis = 2;  // 0 X, 1 Y, 2 Z: rotation axis, mirror plane
    std::vector<bool> storey_checks;   // one per storey of the window's list
    double new_storey_z = 0.0;         // m, "new floor at elevation"
};

struct DivideWindow {
    bool open = false;
    std::uint32_t divide_segments = 2;  // 2 to 50
};

struct CopyFloorWindow {
    bool open = false;
    std::size_t copy_source_level = 1;  // index into the joint levels
    std::vector<bool> copy_targets;     // one check per level
    std::uint32_t copy_new_levels = 0;  // new levels above the top, 0 to 50
    double copy_storey_height = 3.5;    // m, storey height of the new levels
    std::array<bool, 4> copy_parts{true, true, true, true};  // beams, storey columns, slabs, loads
};

struct CriteriaWindow {
    bool open = false;
    SelectCriteria select_criteria;  // the filter, reset state at start
};

struct RoofWindow {
    bool open = false;
    RoofDef roof_form = default_roof_form();  // the edited definition
    bool roof_mode = false;         // false frame on ring beams, true loads on roof areas
    std::size_t roof_covering = 0;  // manual roof load: covering row, 0 to 4
    std::size_t roof_framing = 0;   // manual roof load: framing row, 0 to 2
    double roof_slope = 15.0;       // degrees
    bool roof_ceiling = true;       // ceiling and hangers, 0.18 kN/m²
    double roof_extra_dead = 0.0;   // kN/m²
    double roof_lr = 0.96;          // kN/m², roof live load
    std::optional<RoofPreview> roof_preview;
};

struct HydroWindow {
    bool open = false;
    double hydro_gamma = 9.81;   // kN/m³
    double hydro_surface = 3.0;  // m
    bool hydro_reverse = false;  // against the areas' right-hand normal
};

struct DesignResultsWindow {
    bool open = false;
    bool design_steel_form = false;  // opens in its steel form
    std::size_t design_tab = 0;
    std::optional<DesignPick> pick_request;  // the last table click
};

struct DetailingWindow {
    bool open = false;
    std::size_t detailing_entry = 0;  // entry of the concrete detailing list
};

struct ExcelWindow {
    bool open = false;
    std::array<bool, 10> excel_options{true, true, true, true, true, true, true, true, true, true};
};

struct ReportWindow {
    std::optional<ReportEntry> report_window;  // none: closed
    ReportOptions report_options;
    bool report_format_set = false;
    std::uint8_t report_format = 0;  // Word
};

struct DxfWindow {
    bool open = false;
    std::vector<bool> dxf_plan_levels;  // one plan flag per storey level
    bool dxf_elevations = true;         // the XZ / YZ elevations per grid line
};

struct ReportPreviewWindow {
    std::optional<ReportPreview> report_preview;  // none: closed
    std::uint64_t preview_fingerprint = 0;        // preview_stamp when the preview was built
    PreviewTextures textures;                     // set by the GUI
};

struct SdlWindow {
    bool open = false;
    std::array<bool, 10> sdl_items{true, true, false, true, true, false, false, false, false, false};
    bool sdl_replace = true;
    std::vector<std::pair<std::string, double>> sdl_custom;  // the user's own rows, kN/m²
};

struct WallLoadWindow {
    bool open = false;
    bool wall_from_storey = true;
    std::uint8_t wall_type = 0;
    double wall_height = 3.0;    // m
    double wall_openings = 0.0;  // %
};

struct GridWindow {
    bool open = false;
    std::array<std::size_t, 3> grid_bays{4, 3, 3};      // X bays, Y bays, storeys
    std::array<double, 3> grid_spacing{6.0, 6.0, 4.0};  // m
    std::vector<GridEditRow> grid_x_rows, grid_y_rows, level_edit_rows;
    std::uint8_t grid_step_mode = 0;  // 0 off, 1 grid and levels of a new project
    bool grid_rows_loaded = false;
    FieldFaults faults;  // fields showing a refused or clamped value: Apply waits
};

// Every window's record, in the window table's order; the message window and the recovery
// prompt are open on the session's message and prompt.
struct Windows {
    PlainWindow failing;
    std::optional<std::vector<std::string>> fix_result;  // the automatic fix's lines
    std::uint64_t fix_result_history = 0;  // `Document::history_stamp` right after that fix
    AuxGridWindow aux_grid;
    std::optional<TypeBarsKey> type_bars;
    MemberDetailWindow detail;
    WizardWindow wizard;
    PlainWindow seismic;
    WindWindow wind;
    DefineWindow define;
    LibraryWindow library;
    CombosWindow combos;
    PlainWindow modal;
    TransformWindow transform;
    PlainWindow live_presets;
    DivideWindow divide;
    CopyFloorWindow copy_floor;
    CriteriaWindow criteria;
    std::optional<SectionCut> section_cut;  // the window and its plane
    PlainWindow rigid_zone;
    std::optional<std::size_t> diagram_member;
    RoofWindow roof;
    HydroWindow hydro;
    PlainWindow settings;
    PlainWindow label_size;
    PlainWindow prefs;
    std::optional<std::size_t> result_tables;  // the tab shown
    DesignResultsWindow design_results;
    DetailingWindow detailing;
    PlainWindow max_forces;
    ExcelWindow excel;
    ReportWindow report;
    DxfWindow dxf;
    ReportPreviewWindow preview;
    SdlWindow sdl;
    WallLoadWindow wall_load;
    PlainWindow load_totals;
    GridWindow grid;
    PlainWindow about;  // raised by the help menu; no window draws it in this version
};

}  // namespace tavik
