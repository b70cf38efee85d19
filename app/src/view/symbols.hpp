// The model symbols over the members of a pane: rigid end zones, the sections of the columns
// that meet a plan's level (kept for picking), the joint dots with their numbers and the
// support symbols. Screen sizes in points; the symbol size s is `symbol_size` × 6.
#pragma once

#include "base/paint.hpp"
#include "view/scene.hpp"

namespace tavik {

enum class SupportKind : std::uint8_t { Free, Fixed, Pinned, Other };
// Fixed: all six restraints; pinned: the three translations (and not all six); other: any
// other restraint or a spring.
SupportKind support_kind(const PJoint& j);

void paint_rigid_zones(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);
// Column sections of a plan (into `scene.plan_column_sections`), then joint by joint the
// support symbol, the dot and the number.
void paint_joints_supports(const ModelViewInput& in, PaneScene& scene, paint::Painter& out);

}  // namespace tavik
