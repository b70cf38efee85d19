/*
 * Draws analysis results over the model: the deformed or mode shape, force diagrams along the
 * members, and reaction texts at the supports. result_setup has to run first in a frame, since it
 * stores the chosen result set and the deformation scale in the scene, and the painters read them
 * from there. paint_results then picks the deformed shape or the diagrams by view, while
 * paint_reactions is a call of its own. Sets with two bounds go through fea::upper and fea::lower:
 * diagrams draw both, whereas the deformed shape and the reactions use the upper one.
 */
#include "view/result_paint.hpp"

#include "base/format.hpp"
#include "element.hpp"
#include "math.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Indexed by the numeric value of ResultView, so the order must match the enum.
constexpr const char* k_view_names[k_n_result_views] = {"—",  "Deformasi", "N",        "V2",    "V3",    "T",
                                                        "M2", "M3",        "Tegangan", "Ragam", "Reaksi"};
constexpr paint::Rgba k_deformed_colour{255, 120, 200, 255};
constexpr paint::Rgba k_reaction_colour{120, 230, 160, 255};
constexpr paint::Rgba k_positive_fill{70, 150, 255, 255}, k_negative_fill{255, 90, 90, 255};
// Height in points of the largest drawn force at display scale 1.
constexpr double k_diagram_px = 45.0;

// Reads the three displacements and ignores the rotations in entries 3 to 5.
double translation(const std::array<double, 6>& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

double largest_translation(std::span<const fea::Six> ds) {
    double m = 0.0;
    for (const auto& d : ds) m = std::max(m, translation(d));  // NaN never wins
    return m;
}

const fea::Six k_zero_six{};

// A joint without a record counts as unmoved. The shared zero has static storage, so the returned
// reference stays valid after the call.
const fea::Six& six_at(std::span<const fea::Six> list, std::size_t k) { return k < list.size() ? list[k] : k_zero_six; }

// Relies on the enum keeping N to M3 consecutive; paint_force_diagrams subtracts N from the view
// to get the component index.
bool is_force_view(ResultView v) { return v >= ResultView::N && v <= ResultView::M3; }

// The stations drawn of one frame: the smaller of positions and force records.
std::size_t station_count(const fea::AnalysisResults& r, const fea::Results& res, std::size_t f) {
    if (f >= r.stations.size()) return 0;
    const std::size_t records = f < res.member_forces.size() ? res.member_forces[f].size() : 0;
    return std::min(r.stations[f].size(), records);
}

paint::Pt operator+(paint::Pt a, paint::Pt b) { return {a.x + b.x, a.y + b.y}; }
paint::Pt operator-(paint::Pt a, paint::Pt b) { return {a.x - b.x, a.y - b.y}; }
paint::Pt operator*(float s, paint::Pt a) { return {s * a.x, s * a.y}; }

// The outline of a strip: the fill premultiplied, every channel doubled plus 0.5 and clamped,
// turned back to unmultiplied for the painter.
paint::Rgba strip_outline(paint::Rgba fill) {
    // For the positive fill (70, 150, 255) at alpha 90, premultiplying gives 25, 53, 90, doubling
    // gives 50, 106, 180 with alpha 180, and dividing back gives (71, 150, 255). The outline thus
    // keeps the hue at twice the opacity.
    const auto pre = [&](std::uint8_t c) { return std::trunc(double(c) * fill.a / 255.0 + 0.5); };
    const auto up = [](double c) { return std::min(255.0, std::trunc(2.0 * c + 0.5)); };
    const double a = up(double(fill.a));
    // A fully transparent fill has no outline, and the division below needs a nonzero alpha.
    if (a <= 0.0) return {0, 0, 0, 0};
    const auto un = [&](double c) { return std::uint8_t(std::min(255.0, std::trunc(c * 255.0 / a + 0.5))); };
    return {un(up(pre(fill.r))), un(up(pre(fill.g))), un(up(pre(fill.b))), std::uint8_t(a)};
}

void paint_deformed(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    const bool mode_view = in.results.view == ResultView::Mode;
    const std::vector<std::array<double, 6>>* shape =
        mode_view ? shown_mode_shape(in.analysis, in.results.mode) : nullptr;
    // A mode that was not computed draws nothing rather than falling back to the displacements of
    // the result set.
    if (mode_view && !shape) return;
    std::span<const fea::Six> disp;
    if (shape)
        disp = *shape;
    else if (scene.result_set)
        disp = fea::upper(*scene.result_set).displacements;
    else
        return;
    std::vector<paint::Pt> pts;
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        if (!scene.member_mask[f]) continue;
        const PFrame& fr = p.frames[f];
        if (!(norm(p.joints[fr.j].pos - p.joints[fr.i].pos) >= 1e-9)) continue;  // no axes without a length
        const auto curve = deformed_member_curve(p.joints[fr.i].pos, p.joints[fr.j].pos, fr.beta, six_at(disp, fr.i),
                                                 six_at(disp, fr.j), scene.deformation_scale);
        pts.clear();
        for (const Vec3& q : curve)
            if (const auto s = project_point(scene.camera, q)) pts.push_back(*s);
        for (std::size_t k = 1; k < pts.size(); ++k) paint::line(out, pts[k - 1], pts[k], {1.8f, k_deformed_colour});
    }
}

void paint_force_diagrams(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    const fea::AnalysisResults& r = in.analysis->analysis_results;
    const fea::ResultSet& set = *scene.result_set;
    // The storage order is N, V2, V3, T, M2, M3, so the M2 view gives 4. The caller must have
    // checked that this is a force view and that the analysis and result set exist.
    const std::size_t comp = std::size_t(in.results.view) - std::size_t(ResultView::N);
    const bool pair = set.kind != fea::ResultKind::Signed;
    // largest magnitude over the drawn frames, both lists
    double A = 1e-12;
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        if (!scene.member_mask[f]) continue;
        for (const fea::Results* res : fea::bound_tables(set)) {
            const std::size_t n = station_count(r, *res, f);
            for (std::size_t k = 0; k < n; ++k) A = std::max(A, std::fabs(res->member_forces[f][k][comp]));
        }
    }
    const double px = double(in.results.scale) * k_diagram_px;
    // Values up to 2 % of the largest get no number: with a maximum of 50, only magnitudes above 1
    // are written.
    const double threshold = 0.02 * A;
    const bool moment = comp >= 3;
    const double factor = format_quantity(moment ? QuantityKind::Moment : QuantityKind::Force).first;
    // V3 and M2 are drawn towards local axis 3, the other components towards local axis 2.
    const bool about_3 = in.results.view == ResultView::V3 || in.results.view == ResultView::M2;
    // A positive M3 is drawn on the negative side of local axis 2; the fill colour still follows
    // the unflipped sign.
    const double sign = in.results.view == ResultView::M3 ? -1.0 : 1.0;
    const Camera& cam = scene.camera;
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        if (!scene.member_mask[f]) continue;
        const PFrame& fr = p.frames[f];
        const fea::LocalAxes ax = fea::frame_local_axes(p.joints[fr.i].pos, p.joints[fr.j].pos, fr.beta);
        const paint::Pt pi = *scene.joints[fr.i], pj = *scene.joints[fr.j];
        const paint::Pt d = pj - pi;
        const float dl = std::hypot(d.x, d.y);
        // When both ends fall on one screen point, u and n stay zero and the diagram collapses
        // onto that point instead of dividing by zero.
        const paint::Pt u = dl > 0.0f ? (1.0f / dl) * d : d;
        paint::Pt n{-u.y, u.x};
        const Vec3 ref = about_3 ? ax.z : ax.y;
        // The reference axis as seen on screen. Its up part is negated because screen y grows
        // downwards.
        const paint::Pt rs{float(dot(ref, cam.right)), float(-dot(ref, cam.up))};
        // The strip stays perpendicular to the member on screen, and the normal is only flipped to
        // the side the local axis points to. When the axis runs almost along the view its screen
        // direction means little, so the default side is kept.
        if (std::hypot(rs.x, rs.y) > 0.05f && n.x * rs.x + n.y * rs.y < 0.0f) n = -1.0f * n;
        const double L = ax.L > 0.0 ? ax.L : 1.0;
        const int layers = pair ? 2 : 1;
        for (int layer = 0; layer < layers; ++layer) {
            // The upper bound comes first at alpha 90 and the lower over it at alpha 60; a signed
            // set has the first layer alone.
            const fea::Results& res = layer == 0 ? fea::upper(set) : fea::lower(set);
            const std::uint8_t alpha = layer == 0 ? 90 : 60;
            const std::size_t count = station_count(r, res, f);
            if (count == 0) continue;
            const auto& xs = r.stations[f];
            const auto& forces = res.member_forces[f];
            const auto base = [&](std::size_t k) { return pi + float(xs[k] / L) * d; };
            // With A = 50 and scale 1, a force of 25 stands 22.5 points off the member.
            const auto tip = [&](std::size_t k) { return base(k) + float(px * sign * forces[k][comp] / A) * n; };
            for (std::size_t k = 0; k + 1 < count; ++k) {
                // A segment gets one colour from the sum of its two ends, so -2 and 3 are filled
                // as positive even though the strip changes side within it.
                paint::Rgba fill = forces[k][comp] + forces[k + 1][comp] >= 0.0 ? k_positive_fill : k_negative_fill;
                fill.a = alpha;
                paint::polygon(out, {base(k), tip(k), tip(k + 1), base(k + 1)}, fill, std::nullopt);
                paint::line(out, tip(k), tip(k + 1), {1.0f, strip_outline(fill)});
            }
            if (!in.results.values) continue;
            std::size_t best = 0;
            for (std::size_t k = 1; k < count; ++k)
                if (std::fabs(forces[k][comp]) >= std::fabs(forces[best][comp])) best = k;
            const double v = forces[best][comp];
            if (!(std::fabs(v) > threshold)) continue;
            paint::text(out, tip(best), paint::Anchor::Center, format_number(v * factor), scene.text_size - 1.0f,
                        scene.text_colour);
        }
    }
}

}  // namespace

const char* result_view_name(ResultView v) {
    const auto k = std::size_t(v);
    return k < k_n_result_views ? k_view_names[k] : "—";
}

bool results_shown(const ModelViewInput& in) { return in.analysis != nullptr && in.view_mode == ViewMode::Results; }

const fea::ResultSet* shown_result_set(const AnalysisOutput* out, std::size_t index) {
    if (!out || out->analysis_results.sets.empty()) return nullptr;
    const auto& sets = out->analysis_results.sets;
    // An index past the end shows the last set. The pointer leads into the analysis and is valid
    // only while its list of sets is unchanged; critical_items relies on this to recover the
    // index.
    return &sets[std::min(index, sets.size() - 1)];
}

// The animated factor swings between -1 and 1 and repeats every 2π/3, about 2.09, of the clock; a
// still picture uses the full shape.
double animation_phase(bool animate, double clock) { return animate ? std::sin(3.0 * clock) : 1.0; }

const std::vector<std::array<double, 6>>* shown_mode_shape(const AnalysisOutput* out, std::size_t mode) {
    if (!out || !out->analysis_results.modal) return nullptr;
    const auto& shapes = out->analysis_results.modal->mode_shapes;
    return mode < shapes.size() ? &shapes[mode] : nullptr;
}

double deformation_scale(const AnalysisOutput* out, const fea::ResultSet* set, const ResultDisplay& rd,
                         const ModelBounds& bounds, double phase) {
    double largest = 0.0;
    if (rd.view == ResultView::Mode) {
        const auto* shape = shown_mode_shape(out, rd.mode);
        if (!shape) return 0.0;  // a mode that was not computed moves nothing
        largest = largest_translation(*shape);
    } else if (set) {
        // Both bounds count towards the largest movement, so the scale does not depend on which of
        // them is greater.
        largest = std::max(largest_translation(fea::upper(*set).displacements),
                           largest_translation(fea::lower(*set).displacements));
    }
    // Zero tells paint_results to draw no deformed shape, and it avoids dividing by a movement of
    // zero.
    if (!(largest > 0.0)) return 0.0;
    const double diagonal = norm(bounds.max - bounds.min);
    // The largest movement is shown as 6 % of the model diagonal: a diagonal of 20 and a movement
    // of 0.012 give 1.2 / 0.012 = 100 at scale and phase 1. Very small models count as having a
    // diagonal of 1.
    return phase * double(rd.scale) * std::max(diagonal, 1.0) * 0.06 / largest;
}

std::array<Vec3, 11> deformed_member_curve(const Vec3& pi, const Vec3& pj, double beta_deg,
                                           const std::array<double, 6>& di, const std::array<double, 6>& dj,
                                           double scale) {
    // The member needs a real length, since its local axes come from its direction; paint_deformed
    // skips members shorter than 1e-9 for this reason.
    const fea::LocalAxes ax = fea::frame_local_axes(pi, pj, beta_deg);
    const double L = ax.L;
    const Vec3 ti{di[0], di[1], di[2]}, ri{di[3], di[4], di[5]};
    const Vec3 tj{dj[0], dj[1], dj[2]}, rj{dj[3], dj[4], dj[5]};
    const double ui = dot(ti, ax.x), vi = dot(ti, ax.y), wi = dot(ti, ax.z);
    const double uj = dot(tj, ax.x), vj = dot(tj, ax.y), wj = dot(tj, ax.z);
    const double tyi = dot(ri, ax.y), tzi = dot(ri, ax.z), tyj = dot(rj, ax.y), tzj = dot(rj, ax.z);
    std::array<Vec3, 11> pts{};
    for (int k = 0; k <= 10; ++k) {
        const double s = k / 10.0;
        // Cubic Hermite shapes carry the end displacements and end rotations into the span. At s =
        // 0 only n1 is 1 and at s = 1 only n3, so the curve meets the joints exactly; at the
        // middle they are 0.5, L/8, 0.5 and -L/8.
        const double n1 = 1.0 - 3.0 * s * s + 2.0 * s * s * s;
        const double n2 = L * (s - 2.0 * s * s + s * s * s);
        const double n3 = 3.0 * s * s - 2.0 * s * s * s;
        const double n4 = L * (s * s * s - s * s);
        const double u = (1.0 - s) * ui + s * uj;
        const double v = n1 * vi + n2 * tzi + n3 * vj + n4 * tzj;
        // The rotation terms change sign against v because a positive turn about local y tilts the
        // x axis towards negative z.
        const double w = n1 * wi - n2 * tyi + n3 * wj - n4 * tyj;
        const Vec3 local = u * ax.x + v * ax.y + w * ax.z;
        // The scale multiplies only the displacement, so 0 gives back the straight member.
        pts[std::size_t(k)] = pi + s * (pj - pi) + scale * local;
    }
    return pts;
}

std::string reaction_label(const std::array<double, 6>& reaction) {
    const double f = format_quantity(QuantityKind::Force).first;
    // The vertical reaction comes first on its own line, although it is stored third.
    return "Fz " + format_number(reaction[2] * f) + "\nFx " + format_number(reaction[0] * f) + " Fy " +
           format_number(reaction[1] * f);
}

void result_setup(const ModelViewInput& in, PaneScene& scene) {
    scene.results_shown = results_shown(in);
    scene.result_set = scene.results_shown ? shown_result_set(in.analysis, in.results.result_index) : nullptr;
    // Reset before the early return, so a pane that leaves the results view keeps no scale from
    // before.
    scene.deformation_scale = 0.0;
    if (!scene.results_shown) return;
    // Needs scene.bounds to be set already, as the scale is relative to the model size.
    scene.deformation_scale = deformation_scale(in.analysis, scene.result_set, in.results, scene.bounds,
                                                animation_phase(in.results.animate, in.clock));
}

void paint_results(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    if (!scene.results_shown) return;
    const ResultView v = in.results.view;
    if ((v == ResultView::Deformation || v == ResultView::Mode) && scene.deformation_scale != 0.0)
        paint_deformed(in, scene, out);
    else if (is_force_view(v) && scene.result_set)
        paint_force_diagrams(in, scene, out);
}

void paint_reactions(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    if (!scene.results_shown || in.results.view != ResultView::Reactions || !scene.result_set) return;
    const Project& p = in.project;
    const auto& reactions = fea::upper(*scene.result_set).reactions;
    const float size = scene.text_size - 1.0f;
    for (std::size_t k = 0; k < p.joints.size() && k < scene.joints.size(); ++k) {
        const PJoint& j = p.joints[k];
        // A joint counts as supported with one fixed direction or one nonzero spring; the rest get
        // no text, even if the table has a record for them.
        const bool supported = std::any_of(j.restraint.begin(), j.restraint.end(), [](bool b) { return b; }) ||
                               std::any_of(j.spring.begin(), j.spring.end(), [](double s) { return s != 0.0; });
        if (!supported || !scene.joints[k]) continue;
        const paint::Pt at = *scene.joints[k] + paint::Pt{6.0f, 14.0f};
        // A supported joint missing from the table is labelled with zeros.
        paint::text(out, at, paint::Anchor::LeftTop, reaction_label(six_at(reactions, k)), size, k_reaction_colour);
    }
}

}  // namespace tavik
