// Picking on what a pane drew this frame, in screen space: the joint, member, plan column
// section or area under a point; the selection rules of clicks, right-clicks and window and
// crossing boxes; and the member-force read-out text of the result view.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "view/scene.hpp"

#include <optional>
#include <span>
#include <string>

namespace tavik {

inline constexpr float k_joint_pick_radius = 9.0f;   // points, strictly less
inline constexpr float k_member_pick_radius = 6.0f;  // points, strictly less
inline constexpr float k_box_min_travel = 4.0f;      // points, strictly more

// What picking reads of a pane.
struct PickInputs {
    std::span<const JointScreen> joints;
    std::span<const std::uint8_t> member_mask;
    std::span<const ColumnSection> column_sections;
};
PickInputs pick_inputs(const PaneScene& scene);

// Even-odd containment of a point in a screen polygon.
bool polygon_contains(std::span<const paint::Pt> poly, paint::Pt q);

PickHit pick_object(const PickInputs& in, const Project& p, const MembershipSets& sets, paint::Pt q);

// Click: without Ctrl or Shift the selection is replaced by the hit (emptied on a miss);
// with them the hit is toggled.
void apply_click(Selection& s, const PickHit& hit, bool additive);
// Right-click: an unselected object replaces the selection; a selected one keeps it.
void apply_right_click(Selection& s, const PickHit& hit);

// A box from its drag start to the pointer; dragging to the left makes a crossing box.
struct SelectionBox {
    ScreenRect rect;
    bool crossing = false;
};
SelectionBox selection_box(paint::Pt start, paint::Pt now);
// The box as drawn: fill (colour × 0.12, alpha included, premultiplied) under a 1-point stroke.
void paint_selection_box(const SelectionBox& box, paint::Painter& out);
// Premultiplied channels of a colour scaled by `k` (each × k + 0.5, truncated).
paint::Rgba scaled_premultiplied(paint::Rgba c, float k);
// The unmultiplied colour that blends like a premultiplied one.
paint::Rgba unpremultiplied(paint::Rgba premul);
// Adds what the box takes: window boxes whole objects, crossing boxes anything they touch.
void apply_box(Selection& s, const SelectionBox& box, const PickInputs& in, const Project& p,
               const MembershipSets& sets, bool additive);
// True when the two segments cross properly (each pair of ends strictly on both sides).
bool segments_cross(paint::Pt a, paint::Pt b, paint::Pt c, paint::Pt d);

// The three lines of the read-out for a member at parameter t, or none when the set, the
// member or its stations are missing.
std::optional<std::string> force_readout_text(const AnalysisOutput& out, std::size_t result_index, std::size_t member,
                                              double t, std::span<const std::string> labels, bool english);
// Station of a parameter: round(t (n - 1)), half away from zero, within 0..n - 1.
std::size_t readout_station(double t, std::size_t n);
void paint_force_readout(const std::string& text, paint::Pt pointer, paint::Painter& out);

}  // namespace tavik
