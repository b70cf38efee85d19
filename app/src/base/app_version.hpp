// The program's name, version and window title.
#pragma once

namespace tavik {
inline constexpr const char* k_version = "1.5.0";
inline constexpr const char* k_window_title = "Tavik — Structural Analysis & Design · Civil Engineering Software";
}  // namespace tavik
