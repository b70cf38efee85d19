// The reference geometry under the model of a pane: in 3D the ground grid, the structural grid
// with its bubbles, the auxiliary grids and the axis triad; in a plan or elevation the grid
// and level lines of the pane's plane with bubbles, level names and the dimension strings
// between them. Painted straight into the pane's painter, before the areas and the members.
#pragma once

#include "base/paint.hpp"
#include "view/scene.hpp"

namespace tavik {

// The spacing (m) of the ground grid for a model of diagonal `d`: 1 up to 30 m, 2 up to 80 m, else 5.
double ground_grid_step(double d);

void paint_grids(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);

}  // namespace tavik
