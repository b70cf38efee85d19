// Where a tool window first opens: inside the central area (never over the bars, the ribbon or
// the side panels), cascaded from the windows already open so that none starts on another.
#pragma once

#include "view/camera.hpp"

#include <span>

namespace tavik {

inline constexpr float k_window_margin = 24.0f;  // from the central area's corner
inline constexpr float k_cascade_step = 28.0f;   // right and down from an open window

struct WindowPlace {
    float x = 0.0f, y = 0.0f;  // top-left corner
};

// The top-left corner of a window of `width` × `height` opening in `central` while the
// windows `open` are shown: the first step of the cascade from the area's corner that no open
// window starts at, kept inside the area (a window larger than the area starts at its corner).
WindowPlace first_window_place(const ScreenRect& central, std::span<const ScreenRect> open, float width, float height);

}  // namespace tavik
