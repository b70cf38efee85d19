// The small tool windows' state: divide, copy floor, selection by criteria and the hydrostatic
// surface load. Their rows are in the window table (app/window_table.hpp), their bodies in
// gui/tool_windows_ui.cpp.
#pragma once

#include "app/criteria.hpp"
#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct DivideWindow {
    bool open = false;
    std::uint32_t divide_segments = 2;  // 2 to 50
};

struct CopyFloorWindow {
    bool open = false;
    std::size_t copy_source_level = 1;                       // index into the joint levels
    std::vector<bool> copy_targets;                          // one check per level
    std::uint32_t copy_new_levels = 0;                       // new levels above the top, 0 to 50
    double copy_storey_height = 3.5;                         // m, storey height of the new levels
    std::array<bool, 4> copy_parts{true, true, true, true};  // beams, storey columns, slabs, loads
};

struct CriteriaWindow {
    bool open = false;
    SelectCriteria select_criteria;  // the filter, reset state at start
};

struct HydroWindow {
    bool open = false;
    double hydro_gamma = 9.81;   // kN/m³
    double hydro_surface = 3.0;  // m
    bool hydro_reverse = false;  // against the areas' right-hand normal
};

// The criteria window's requests of one frame.
struct CriteriaRequests {
    bool select = false;  // select by the window's criteria
};
}  // namespace tavik
