// What the result and load stages of a pane draw: the result-display choices (`ResultDisplay`,
// `ResultView`) and the load-display switches, as the application hands them to the painter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// What the panes draw over the model.
enum class ViewMode : std::uint8_t { Model = 0, Loads = 1, Results = 2 };

enum class ResultView : std::uint8_t {
    None = 0,
    Deformation = 1,
    N = 2,
    V2 = 3,
    V3 = 4,
    T = 5,
    M2 = 6,
    M3 = 7,
    Stress = 8,
    Mode = 9,
    Reactions = 10
};
inline constexpr std::size_t k_n_result_views = 11;

struct ResultDisplay {
    std::size_t result_index = 0;  // over load cases, then spectral cases, then combinations
    std::size_t mode = 0;          // zero-based mode of the Mode view
    float scale = 1.0f;            // user factor on deformations and diagrams
    bool animate = false;
    bool values = true;  // value labels on the force diagrams and contours
    bool highlight_critical = true;
    ResultView view = ResultView::None;
    std::optional<std::size_t> contour;  // shell contour component 0 … 8
};

struct LoadDisplay {
    bool show_loads = false;
    std::size_t active_case = 0;
    bool all_cases = false;
    bool values = false;
    bool slab_distribution = false;
    bool unloaded_highlight = false;
};

}  // namespace tavik
