// The load stage of a pane: the generated roof's outline and loads, then, while no results are
// shown, the joint, member, area and slab self-weight loads of the drawn cases, the slab loads
// carried to their edge members, and the marking and count of members and areas without load.
// Labels go through a placer that drops a label touching one already placed.
#pragma once

#include "analysis/build.hpp"
#include "base/paint.hpp"
#include "view/scene.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

// A line from the tail to the tip and, from 2 px of length, a head min(L/2, 6) px long and
// 0.9 × that wide.
void draw_arrow(paint::Painter& out, paint::Pt tip, paint::Pt tail, paint::Rgba colour, float width);

// The slab self weight (kN/m²) of an area under a case's factor: factor × unit weight (24 kN/m³
// without slab type or material) × thickness; 0 for walls and shell areas.
double slab_self_weight(const Project& p, std::size_t area, double factor);

// The first case of each kind that the roof's loads go to, as the analysis assigns them.
struct RoofCaseTargets {
    std::optional<std::size_t> dead, live, rain;
};
RoofCaseTargets roof_case_targets(const Project& p);

// Draws the loads; the unloaded counts go into the scene (0 while the marking is off).
void paint_loads(const ModelViewInput& in, PaneScene& scene, paint::Painter& out);

}  // namespace tavik
