// The state of every window: the window ids and the `Windows` aggregate of the rooms' records
// (each in its room's header, app/<room>.hpp), with its own `open` or the optional the window is
// open on (a member, a tab, a plane), and the values its body edits. All closed at start;
// nothing here is saved. The window table (app/window_table.hpp) reads and clears these
// records; the rooms' apply steps change the project.
#pragma once

#include "app/auxgrid_window.hpp"
#include "app/bars_window.hpp"
#include "app/combos_window.hpp"
#include "app/define_window.hpp"
#include "app/design_window.hpp"
#include "app/export_windows.hpp"
#include "app/grid_window.hpp"
#include "app/lateral_windows.hpp"
#include "app/load_windows.hpp"
#include "app/member_detail.hpp"
#include "app/report_window.hpp"
#include "app/roof_window.hpp"
#include "app/tool_windows.hpp"
#include "app/transform.hpp"
#include "app/wizard_window.hpp"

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
    Failing,
    FixResult,
    AuxGrid,
    Bars,
    MemberDetail,
    Recovery,
    Message,
    Wizard,
    Seismic,
    Wind,
    Define,
    Library,
    Combos,
    Modal,
    Transform,
    // the tool windows
    PickSection,
    LivePresets,
    Divide,
    CopyFloor,
    Criteria,
    SectionCut,
    EndOffsets,
    Diagrams,
    Roof,
    Hydrostatic,
    Settings,
    TextSize,
    DesignPrefs,
    ResultTables,
    DesignResults,
    Detailing,
    MaxForces,
    Excel,
    Report,
    Dxf,
    ReportPreview,
    // the load and grid windows
    Sdl,
    WallLoads,
    LoadTotals,
    Grid,
    About
};
inline constexpr std::size_t k_n_windows = std::size_t(WindowId::About) + 1;

// ---------------------------------------------------------------- one record per window

// A window whose only state is whether it is open.
struct PlainWindow {
    bool open = false;
};

// Every window's record, in the window table's order; the message window and the recovery
// prompt are open on the session's message and prompt.
struct Windows {
    PlainWindow failing;
    std::optional<std::vector<std::string>> fix_result;  // the automatic fix's lines
    std::uint64_t fix_result_history = 0;                // `Document::history_stamp` right after that fix
    AuxGridWindow aux_grid;
    std::optional<TypeBarsKey> type_bars;
    MemberDetailWindow detail;
    WizardWindow wizard;
    CheckedWindow seismic;
    WindWindow wind;
    DefineWindow define;
    LibraryWindow library;
    CombosWindow combos;
    CheckedWindow modal;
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
