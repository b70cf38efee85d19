// The result stage of a pane: which result set is shown, the deformation scale and animation
// phase, the deformed (or mode) shape of the members by cubic Hermite interpolation, the member
// force diagrams in one or two layers with their value labels, and the reaction labels.
#pragma once

#include "base/paint.hpp"
#include "project/levels.hpp"
#include "view/scene.hpp"

#include <array>
#include <span>
#include <string>

namespace tavik {

// The caption name of a view ("—", "Deformasi", "N", …, "Reaksi"); the same in both languages.
const char* result_view_name(ResultView v);

// An analysis output exists and the viewport shows results (view mode 2).
bool results_shown(const ModelViewInput& in);
// The set at min(index, count − 1); none without sets.
const fea::ResultSet* shown_result_set(const AnalysisOutput* out, std::size_t index);
// 1, or sin(3 × clock) while animating: a period of 2π/3 s.
double animation_phase(bool animate, double clock);
// The mode shape of the Mode view; none when there are no modes or the mode is beyond them.
const std::vector<std::array<double, 6>>* shown_mode_shape(const AnalysisOutput* out, std::size_t mode);
// phase × scale × max(D, 1) × 0.06 / the largest joint translation, D the model diagonal;
// 0 when nothing moves. The Mode view measures the mode shape, other views both result lists.
double deformation_scale(const AnalysisOutput* out, const fea::ResultSet* set, const ResultDisplay& rd,
                         const ModelBounds& bounds, double phase);

// Eleven points ξ = 0, 0.1 … 1 of a member deformed by its end displacements (global UX … RZ):
// axial linear, transverse by the cubic Hermite functions, times `scale`.
std::array<Vec3, 11> deformed_member_curve(const Vec3& pi, const Vec3& pj, double beta_deg,
                                           const std::array<double, 6>& di, const std::array<double, 6>& dj,
                                           double scale);

// "Fz v\nFx v Fy v" of one joint's reactions in the display force unit.
std::string reaction_label(const std::array<double, 6>& reaction);

// Result set, shown flag and deformation scale of the pane (before the areas).
void result_setup(const ModelViewInput& in, PaneScene& scene);
// Deformed members or force diagrams.
void paint_results(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);
// Reaction labels at the supported joints.
void paint_reactions(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);

}  // namespace tavik
