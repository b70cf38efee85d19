// The areas of a pane (slabs, decks, roofs, panels and walls) as translucent polygons with a
// thin outline, coloured by kind, by design or by the selection; wall openings over their
// walls, the "deck" tag of decks, and last the plane of the section cut. Painted straight into
// the pane's painter in project order; the thick slabs of the solid view are solids instead.
#pragma once

#include "base/paint.hpp"
#include "view/scene.hpp"

#include <array>

namespace tavik {

// The point at (u, v) metres along the edges c0–c1 (length lu) and c0–c3 (length lv) of a
// quadrilateral, by bilinear interpolation.
Vec3 quad_point(const std::array<Vec3, 4>& c, double lu, double lv, double u, double v);

// The fill of an area by kind, design and selection (unmultiplied RGBA).
paint::Rgba area_fill(const ModelViewInput& in, std::size_t area);

void paint_areas(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);

}  // namespace tavik
