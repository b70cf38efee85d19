// The texts and markers laid over a pane after the model, results and loads: the markers of
// the critical responses of the shown result, the label naming the plane of a plan or
// elevation pane, and the caption naming the shown result.
#pragma once

#include "base/paint.hpp"
#include "checks/critical.hpp"
#include "view/scene.hpp"

#include <optional>
#include <string>

namespace tavik {

// The critical kinds a result view marks: Deformation 5 and 6, N 2 and 3, V2 and V3 4,
// M2 and M3 0 and 1; none for the others.
bool critical_kind_shown(ResultView v, CriticalKind k);
// "M+ 12.50 kN·m (L/412)": the kind, the value in display units, the note in brackets.
std::string critical_marker_text(const CriticalItem& item);
// "Z = 3.500 · Lantai 2"; none in 3D or without a plane.
std::optional<std::string> plane_label(const Project& p, ViewKind kind, std::optional<double> plane,
                                       std::span<const double> plane_coords);
// "COMB1 · M3", or in the Mode view "Ragam 2 · T = 0.4812 s"; none without results.
std::optional<std::string> result_caption(const ModelViewInput& in, const PaneScene& scene);

// The critical list of the shown result for the drawn members, kept while its inputs stay the same.
const std::vector<CriticalItem>& critical_items(const ModelViewInput& in, PaneScene& scene);

void paint_critical_markers(const ModelViewInput& in, PaneScene& scene, paint::Painter& out);
void paint_overlay(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);

}  // namespace tavik
