// The design preferences and settings windows without the toolkit: the ranges of their number
// rows, the clamp a range row applies when it is drawn, the six sections (titles, first state,
// notes) and the ductility labels. Strengths in MPa, covers in mm, mesh in m, qa in kPa.
#pragma once

#include <array>
#include <cstdint>

namespace tavik {

struct DragRange {
    double lo = 0.0, hi = 0.0;
    double speed = 1.0;
};
inline constexpr DragRange k_fy_range{240.0, 700.0, 5.0};
inline constexpr DragRange k_cover_frame_range{15.0, 100.0, 1.0};  // beams and columns
inline constexpr DragRange k_cover_slab_range{10.0, 75.0, 1.0};
inline constexpr DragRange k_crack_range{0.1, 1.0, 0.01};
inline constexpr DragRange k_steel_k_range{0.5, 2.5, 0.01};
inline constexpr DragRange k_steel_lb_range{0.05, 1.0, 0.01};
inline constexpr DragRange k_mesh_range{0.25, 3.0, 0.05};
inline constexpr DragRange k_qa_range{25.0, 1000.0, 5.0};
inline constexpr DragRange k_autosave_range{0.0, 60.0, 1.0};  // minutes, 0 = off
inline constexpr float k_text_size_lo = 8.0f, k_text_size_hi = 22.0f;
inline constexpr float k_symbol_scale_lo = 0.5f, k_symbol_scale_hi = 3.0f;

// The value brought into the range (NaN to the lower bound); true when it changed.
bool clamp_to_range(double& value, const DragRange& r);

struct PrefsSection {
    const char* title_id;
    const char* title_en;
    bool open_at_first;
    const char* note_id;  // empty: no note
    const char* note_en;
};
extern const std::array<PrefsSection, 6> k_prefs_sections;

// "SRPMB (biasa)", "SRPMM (menengah)", "SRPMK (khusus)": the same in both languages.
inline constexpr std::array<const char*, 3> k_ductility_labels{"SRPMB (biasa)", "SRPMM (menengah)", "SRPMK (khusus)"};
// The label of the detailing the design applies for a stored code (above 2: SRPMK).
const char* ductility_label(std::uint8_t stored);

}  // namespace tavik
