// The solid view's faces: every drawn member as a box of its section's depth and width on its
// insertion point, shortened by its end setbacks; in a 3D pane every support as a square pad
// under its joint and every slab or wall as a prism of its thickness (a floor slab flush with
// the tops of its beams). Faces are appended to the pane's list for the depth buffer, in the
// order members, supports, slabs and walls. Metres.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"
#include "view/scene.hpp"
#include "view/zbuf.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tavik {

// The box of one member: the axis from S to E and the corner offsets c0 … c3 across it.
struct MemberBox {
    Vec3 s, e;
    std::array<Vec3, 4> corners;  // +d+w, +d−w, −d−w, −d+w along local 2 (depth) and 3 (width)
};
MemberBox member_box(const Project& p, std::size_t frame, std::pair<double, double> setbacks);
// The member's box faces that face the viewer, shaded (0.58, 0.42) from `colour`.
void push_member_box(FaceContext& cx, const MemberBox& box, std::pair<double, double> setbacks, paint::Rgba colour);

// Half-width (m) of a support pad: 1.4 × max(0.15, the widest section extent along X or Y of
// the members at the joint).
double support_pad_half_width(const Project& p, std::span<const std::size_t> frames_at_joint);

// The extruded slab of one area: top and bottom polygons and the top face's normal; none when
// the area is not built as a solid (roof, no thickness, under three joints, degenerate).
struct SlabPrism {
    std::vector<Vec3> top, bottom;
    Vec3 top_normal;
};
std::optional<SlabPrism> slab_prism(const Project& p, std::size_t area,
                                    const std::vector<std::vector<std::size_t>>& frames_at);

// What the solids stage needs besides the pane.
struct SolidsInput {
    std::span<const paint::Rgba> member_colours;  // by colour mode, one per frame
    paint::Rgba selection;                        // colour of selected members and areas
    bool fade = false;                            // members are drawn faded under the deformed shape
};

// Appends the faces of the members, then in a 3D pane the supports and the slabs and walls.
void build_solids(const ModelViewInput& in, const SolidsInput& si, PaneScene& scene);

}  // namespace tavik
