// Members as screen lines in their colour, released ends as rings, the element label and
// section name above the middle, and the local axes as arrows: the member stage of the pane
// painter, over the solid image.
#pragma once

#include "base/paint.hpp"
#include "view/scene.hpp"

namespace tavik {

inline constexpr paint::Rgba k_selection_colour{255, 210, 40, 255};
inline constexpr paint::Rgba k_selection_colour_design{0, 225, 255, 255};  // design status and ratio modes

paint::Rgba selection_colour(ColorMode color_mode);
// A member under the deformed shape: every channel × 0.35, rounded.
paint::Rgba faded_member(paint::Rgba c);
paint::Rgba member_label_colour(bool dark);

// One member's local axes at its middle: 1 red, 2 near white, 3 blue, each min(0.15 L, 0.6) m.
void local_axis_arrows(const Camera& cam, const Vec3& pi, const Vec3& pj, double beta_deg, paint::Painter& out);

void paint_members(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);

}  // namespace tavik
