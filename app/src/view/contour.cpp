/*
 * Turns shell forces or vertical displacements into coloured quads on a pane and draws the
 * matching colour bar. `paint_shell_contours` asks `contour_values` for four corner values per
 * element and their range, colours each corner through `contour_colour` and `contour_ramp`, and
 * places it with the pane's camera. Values stay in the units of the results until a label is
 * written, where the factor from `contour_unit` is applied. Nothing is kept between calls, so
 * values and range are worked out again on each paint.
 */
#include "view/contour.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace tavik {

namespace {

// The index is the component number and, below 8, the column read from `shell_forces`.
// `contour_unit` tests 3 to 5 by number, and both it and `contour_values` test 8, so a new order
// here must be followed there.
constexpr const char* k_names[k_n_contour_components] = {"Nx", "Ny", "Nxy", "Mx", "My", "Mxy", "Vx", "Vy", "Uz"};

struct RampStop {
    double t;
    double r, g, b;
};
// The stops must rise strictly from 0 to 1, because `contour_ramp` divides by the gap between two
// neighbours.
constexpr RampStop k_ramp[5] = {
    {0.00, 40, 70, 220}, {0.25, 40, 190, 230}, {0.50, 70, 200, 90}, {0.75, 245, 220, 50}, {1.00, 230, 50, 40}};

constexpr paint::Rgba k_bar_outline{160, 160, 160, 255};

// The one of larger magnitude; the second (minima) on a tie.
double larger(double a, double b) { return std::fabs(a) > std::fabs(b) ? a : b; }

// A shell beyond the result list reads as 0. The column is not tested here; `contour_values` sends
// components from 8 up to the displacements instead.
double shell_value(const fea::Results& r, std::size_t shell, std::size_t c) {
    return shell < r.shell_forces.size() ? r.shell_forces[shell][c] : 0.0;
}
double node_uz(const fea::Results& r, std::size_t node) {
    return node < r.displacements.size() ? r.displacements[node][2] : 0.0;
}
// Chosen node by node with the sign kept: 0.002 in the upper set and −0.005 in the lower give
// −0.005.
double chosen_uz(const fea::ResultSet& set, std::size_t node) {
    return larger(node_uz(fea::upper(set), node), node_uz(fea::lower(set), node));
}

}  // namespace

const char* contour_component_name(std::size_t component) {
    return component < k_n_contour_components ? k_names[component] : "";
}

std::pair<double, std::string> contour_unit(std::size_t component) {
    if (component >= 8) return format_quantity(QuantityKind::Length);
    // Moments are shown per metre of width, hence the added "/m". In-plane forces and shears are
    // already force per length and take the line load unit below.
    if (component >= 3 && component <= 5) {
        auto [f, u] = format_quantity(QuantityKind::Moment);
        return {f, u + "/m"};
    }
    return format_quantity(QuantityKind::LineLoad);
}

paint::Rgba contour_ramp(double t) {
    // Tested first because `std::clamp` would let NaN through, and turning NaN into a byte is
    // undefined.
    if (std::isnan(t)) return {230, 50, 40, 255};
    t = std::clamp(t, 0.0, 1.0);
    // Ends at the first stop at or above t. For t = 0.625 that is s = 3 and f = 0.5, halfway from
    // stop 2 to stop 3: 157, 210, 70, with fractions cut off.
    std::size_t s = 1;
    while (s < 4 && k_ramp[s].t < t) ++s;
    const RampStop& lo = k_ramp[s - 1];
    const RampStop& hi = k_ramp[s];
    const double f = (t - lo.t) / (hi.t - lo.t);
    const auto ch = [&](double a, double b) { return std::uint8_t(std::clamp(a + f * (b - a), 0.0, 255.0)); };
    return {ch(lo.r, hi.r), ch(lo.g, hi.g), ch(lo.b, hi.b), 255};
}

ContourValues contour_values(const AnalysisOutput& out, const fea::ResultSet& set, std::size_t component,
                             const std::vector<std::uint8_t>& hidden_areas) {
    ContourValues cv;
    const auto& shells = out.model.shells;
    const bool uz = component >= 8;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    std::unordered_map<std::size_t, std::pair<double, int>> sums;
    for (const AreaShells& as : out.area_shells) {
        if (flagged(hidden_areas, as.area)) continue;
        // Emptied for each area so that averages never cross an area edge: two areas meeting at a
        // node keep their own values there.
        sums.clear();
        const auto element_value = [&](std::size_t s) {
            if (!uz)
                return larger(shell_value(fea::upper(set), s, component), shell_value(fea::lower(set), s, component));
            double sum = 0.0;
            for (std::size_t n : shells[s].joints) sum += chosen_uz(set, n);
            return sum / 4.0;
        };
        // First pass for forces: each element adds its one value to its joints, and the second
        // pass divides by the count. Elements of 10 and 20 give 15 at a shared node and keep 10
        // and 20 at their own. Displacements are nodal already and need no averaging.
        if (!uz)
            for (std::size_t s : as.shells) {
                if (s >= shells.size()) continue;
                const double v = element_value(s);
                for (std::size_t n : shells[s].joints) {
                    auto& e = sums[n];
                    e.first += v;
                    e.second += 1;
                }
            }
        for (std::size_t s : as.shells) {
            if (s >= shells.size()) continue;
            ShellContourRow row{s, {}};
            for (std::size_t c = 0; c < 4; ++c) {
                const std::size_t n = shells[s].joints[c];
                if (uz) {
                    row.corners[c] = chosen_uz(set, n);
                } else {
                    // The first pass visited the same shells, so the entry exists and its count is
                    // at least 1.
                    const auto& e = sums[n];
                    row.corners[c] = e.first / e.second;
                }
                const double v = row.corners[c];
                // A NaN corner stays in its row but is kept out of the range.
                if (!std::isnan(v)) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            cv.rows.push_back(row);
        }
    }
    // Still at its starting infinity: no corner gave a number.
    if (std::isinf(lo) && lo > 0.0) lo = hi = 0.0;
    cv.min = lo;
    cv.max = hi;
    // The floor keeps `contour_colour` from dividing by zero. A uniform field of 5 gives t = 0
    // everywhere and so the bottom colour.
    cv.span = hi - lo > 1e-12 ? hi - lo : 1e-12;
    return cv;
}

paint::Rgba contour_colour(const ContourValues& cv, double v) {
    double t = (v - cv.min) / cv.span;
    if (!std::isnan(t)) t = std::clamp(t, 0.0, 1.0);
    return contour_ramp(t);
}

void paint_shell_contours(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    if (!scene.results_shown || !scene.result_set || !in.analysis) return;
    if (!in.results.contour || *in.results.contour >= k_n_contour_components) return;
    const std::size_t component = *in.results.contour;
    const AnalysisOutput& ao = *in.analysis;
    // The range is taken before the plane filter below, so it also covers elements this pane does
    // not show.
    const ContourValues cv = contour_values(ao, *scene.result_set, component, in.sets.hidden_areas);
    const auto [factor, unit] = contour_unit(component);
    const bool filter = scene.plane && !scene.show_all;
    const double plane = scene.plane.value_or(0.0);
    const auto& nodes = ao.model.joints;
    // The limit counts the rows before the plane filter: with 400 elements no values appear, even
    // in a pane that shows 20 of them.
    const bool values = in.results.values && !cv.rows.empty() && cv.rows.size() <= k_contour_value_limit;
    const paint::Rgba value_colour = in.dark_theme ? paint::Rgba{255, 255, 255, 255} : paint::Rgba{0, 0, 0, 255};

    // the mesh, in pieces below the vertex limit of one draw list mesh
    paint::Mesh mesh;
    std::vector<paint::Text> labels;
    for (const ShellContourRow& row : cv.rows) {
        std::array<paint::Pt, 4> pts{};
        bool visible = true;
        for (std::size_t c = 0; c < 4 && visible; ++c) {
            const std::size_t n = ao.model.shells[row.shell].joints[c];
            if (n >= nodes.size()) {
                visible = false;
                break;
            }
            const Vec3& pos = nodes[n].pos;
            // One corner off the plane drops the whole element. The negated test also drops a
            // position that is NaN.
            if (filter && !(std::fabs(across_view(scene.kind, pos) - plane) < k_plane_tolerance)) {
                visible = false;
                break;
            }
            const auto s = project_point(scene.camera, pos);
            if (!s) {
                visible = false;
                break;
            }
            pts[c] = *s;
        }
        if (!visible) continue;
        // 65536 vertices hold 16384 elements. The mesh is assigned afresh because a moved-from one
        // need not be empty, and `first` then counts from 0 again.
        if (mesh.vertices.size() + 4 > k_mesh_vertex_limit) {
            paint::add(out, std::move(mesh));
            mesh = {};
        }
        const auto first = std::uint32_t(mesh.vertices.size());
        // Elements do not share vertices, since one node can have different colours in two areas.
        for (std::size_t c = 0; c < 4; ++c) mesh.vertices.push_back({pts[c], contour_colour(cv, row.corners[c])});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + k);
        if (values) {
            const double mean = (row.corners[0] + row.corners[1] + row.corners[2] + row.corners[3]) / 4.0;
            const paint::Pt at{(pts[0].x + pts[1].x + pts[2].x + pts[3].x) / 4.0f,
                               (pts[0].y + pts[1].y + pts[2].y + pts[3].y) / 4.0f};
            labels.push_back(
                {at, paint::Anchor::Center, format_number(mean * factor), scene.text_size - 2.0f, value_colour});
        }
    }
    if (!mesh.vertices.empty()) paint::add(out, std::move(mesh));
    // Added after the last mesh piece so that no element covers a label.
    for (paint::Text& t : labels) paint::add(out, std::move(t));

    const float R = scene.rect.x1, T = scene.rect.y0;
    const paint::Rgba text_colour = in.dark_theme ? paint::Rgba{220, 228, 240, 255} : paint::Rgba{30, 40, 60, 255};
    if (cv.rows.empty()) {  // nothing to colour: a bar of zeros would read as results
        paint::text(out, {R - 12.0f, T + 48.0f}, paint::Anchor::RightBottom,
                    in.lang == Lang::En ? "The model has no shell results" : "Model tidak memiliki hasil shell",
                    scene.text_size, text_colour);
        return;
    }
    // the colour bar: maximum at the top
    paint::Mesh bar;
    // 21 rows of two vertices, 9 points apart, make 20 bands and a height of 180 points, which the
    // frame and the labels below repeat. Each row from the second on closes the band above it with
    // two triangles.
    for (int k = 0; k <= 20; ++k) {
        const paint::Rgba c = contour_ramp(1.0 - k / 20.0);
        const float y = T + 70.0f + 9.0f * float(k);
        bar.vertices.push_back({{R - 90.0f, y}, c});
        bar.vertices.push_back({{R - 74.0f, y}, c});
        if (k >= 1) {
            const auto q = std::uint32_t(k);
            for (std::uint32_t i : {2 * q - 2, 2 * q - 1, 2 * q, 2 * q - 1, 2 * q + 1, 2 * q}) bar.indices.push_back(i);
        }
    }
    paint::add(out, std::move(bar));
    paint::rect(out, {R - 90.0f, T + 70.0f}, {R - 74.0f, T + 250.0f}, 0.0f, std::nullopt,
                paint::Stroke{1.0f, k_bar_outline});
    paint::text(out, {R - 94.0f, T + 48.0f}, paint::Anchor::LeftBottom,
                std::string(contour_component_name(component)) + " [" + unit + "]", scene.text_size, text_colour);
    // Quarter steps of the range, 45 points apart from the top: a range of −10 to 30 reads 30, 20,
    // 10, 0, −10.
    for (int i = 0; i <= 4; ++i)
        paint::text(out, {R - 70.0f, T + 70.0f + 45.0f * float(i)}, paint::Anchor::LeftCenter,
                    format_number((cv.max - i * cv.span / 4.0) * factor), scene.text_size - 1.0f, text_colour);
}

}  // namespace tavik
