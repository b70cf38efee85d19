/*
 * Carries out the member panel's requests on one App object, and scales, tests and paints the
 * column interaction diagram. A request may change a section, redesign or analyse again, and then
 * opens the bar editor or moves the selection, each step seeing what the earlier ones left in App.
 * In the diagram, interaction_plot must come first because interaction_point needs its scale,
 * while interaction_inside works on the forces themselves and only decides the colour of the
 * demand point.
 */
#include "app/member_panel_model.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/design_run.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Dereferences the analysis without a test, so callers must have checked that it exists. Only the
// design is replaced; the forces stay those of the last analysis even when a section has just
// changed.
void redesign_on_kept_forces(App& app) {
    app.design = run_design(app.project, *app.analysis);
    notify(app, tr("Desain diperbarui (gaya dalam dari analisa terakhir).", "Design updated (forces from the last analysis)."));
}

}  // namespace

// An index past the frames ends the call before anything is changed. A new section takes
// precedence over the redesign flag because it already leads to a design; an invalid section index
// is skipped and leaves that flag in effect.
void apply_member_action(App& app, std::size_t member, const MemberAction& a) {
    if (member >= app.project.frames.size()) return;
    // 1. a new section
    if (a.new_section && *a.new_section < app.project.sections.size()) {
        // Comes before the assignment so that the undo step can hold the old section.
        push_undo_keep_results(app);
        app.project.frames[member].section = *a.new_section;
        // True only when forces from before the section change are reused by the design that
        // follows.
        app.redesign_previous_forces = app.analysis.has_value();
        if (app.analysis) redesign_on_kept_forces(app);
        else design_project(app);
    } else if (a.redesign) {
        // 2. redesign on the kept forces
        if (app.analysis) redesign_on_kept_forces(app);
        else design_project(app);
    }
    // 3. analyse anew with the present sections
    if (a.reanalyse) {
        // Both results are dropped before the run so that neither the old forces nor the old
        // design can be taken for new ones.
        app.analysis.reset();
        app.design.reset();
        design_project(app);
        // Cleared last, as step 1 may have set it earlier in the same call.
        app.redesign_previous_forces = false;
    }
    // 4. the bar editor of the section
    if (a.edit_rebar_section && *a.edit_rebar_section < app.project.sections.size())
        app.bars_window = *a.edit_rebar_section;
    // 5. the member alone selected
    if (a.select_member && *a.select_member < app.project.frames.size()) {
        app.selection = {};
        app.selection.frames.insert(*a.select_member);
    }
}

// ---------------------------------------------------------------- interaction diagram

InteractionPlot interaction_plot(std::span<const std::pair<double, double>> curve, double pu, double mu, Box r) {
    InteractionPlot plot;
    // Starting from the demand keeps its point in view: with a curve up to 200 kNm and Mu = 300, m
    // becomes 300 and the axis ends at 330.
    double m = std::max(1e-6, mu), p_lo = std::min(0.0, pu), p_hi = pu;
    for (const auto& [p, mm] : curve) {
        m = std::max(m, mm);
        p_lo = std::min(p_lo, p);
        p_hi = std::max(p_hi, p);
    }
    plot.m_max = 1.1 * m;
    plot.p_min = p_lo;
    plot.p_max = 1.08 * p_hi;
    // The lower bound keeps interaction_point from dividing by zero when all forces are 0.
    plot.p_range = std::max(plot.p_max - plot.p_min, 1e-9);
    plot.origin = {r.x0 + 46.0f, r.y1 - 28.0f};
    plot.width = (r.x1 - r.x0) - 92.0f;
    plot.height = (r.y1 - r.y0) - 56.0f;
    return plot;
}

paint::Pt interaction_point(const InteractionPlot& plot, double p, double m) {
    return {float(plot.origin.x + m / plot.m_max * plot.width),
            float(plot.origin.y - (p - plot.p_min) / plot.p_range * plot.height)};
}

bool interaction_inside(std::span<const std::pair<double, double>> curve, double pu, double mu) {
    // Fewer than two points span no segment, so nothing counts as inside.
    if (curve.size() < 2 || pu < curve.front().first || pu > curve.back().first) return false;
    for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
        const auto [p1, m1] = curve[k];
        const auto [p2, m2] = curve[k + 1];
        // The first pair holding Pu decides, so at a shared corner the lower segment is used, with
        // t = 1 and the corner's own moment.
        if (!(p1 <= pu && pu <= p2)) continue;
        const double t = p2 > p1 ? (pu - p1) / (p2 - p1) : 0.0;
        return mu <= m1 + (m2 - m1) * t + 1e-9;
    }
    // Reached when no pair holds Pu, for example when it is NaN, which passes the range test
    // above.
    return false;
}

void paint_interaction_diagram(paint::Painter& out, Box r, std::span<const std::pair<double, double>> curve, double pu,
                               double mu, bool dark) {
    const paint::Rgba background = dark ? paint::Rgba{22, 26, 33, 255} : paint::Rgba{250, 250, 247, 255};
    const paint::Rgba axes = dark ? paint::Rgba{150, 165, 185, 255} : paint::Rgba{90, 100, 115, 255};
    const paint::Rgba line = dark ? paint::Rgba{80, 200, 235, 255} : paint::Rgba{10, 130, 190, 255};
    const paint::Rgba title = dark ? paint::Rgba{220, 225, 232, 255} : paint::Rgba{35, 35, 35, 255};
    paint::rect(out, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, background, std::nullopt);
    if (curve.empty()) return;
    const InteractionPlot plot = interaction_plot(curve, pu, mu, r);
    const paint::Pt o = plot.origin;
    // Both heights come from the same mapping as the curve, so the axes stay aligned with it at
    // each scale.
    const float y_pmax = interaction_point(plot, plot.p_max, 0).y, y_zero = interaction_point(plot, 0, 0).y;
    paint::line(out, o, {o.x, y_pmax}, paint::Stroke{1.0f, axes});
    paint::line(out, {o.x, y_zero}, {o.x + plot.width, y_zero}, paint::Stroke{1.0f, axes});
    std::vector<paint::Pt> pts;
    pts.reserve(curve.size());
    for (const auto& [p, m] : curve) pts.push_back(interaction_point(plot, p, m));
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) paint::line(out, pts[k], pts[k + 1], paint::Stroke{2.0f, line});
    const paint::Pt d = interaction_point(plot, pu, mu);
    const bool inside = interaction_inside(curve, pu, mu);
    paint::circle(out, d, 5.0f, inside ? paint::Rgba{40, 190, 90, 255} : paint::Rgba{235, 50, 50, 255}, std::nullopt);
    paint::text(out, {(r.x0 + r.x1) / 2, r.y0 + 6}, paint::Anchor::CenterTop,
                tr("Diagram interaksi φPn – φMn", "Interaction diagram φPn – φMn"), 12.5f, title);
    paint::text(out, {o.x - 4, y_pmax}, paint::Anchor::RightCenter, fixed(plot.p_max, 0), 11.0f, axes);
    paint::text(out, {o.x - 4, o.y}, paint::Anchor::RightCenter, fixed(plot.p_min, 0), 11.0f, axes);
    paint::text(out, {o.x + plot.width, y_zero + 4}, paint::Anchor::RightTop, fixed(plot.m_max, 0) + " kNm", 11.0f, axes);
    paint::text(out, {o.x + 4, y_pmax}, paint::Anchor::LeftCenter, "P (kN)", 11.0f, axes);
    paint::text(out, {d.x + 8, d.y}, paint::Anchor::LeftCenter, "Pu " + fixed(pu, 0) + ", Mu " + fixed(mu, 0), 11.0f,
                title);
}

}  // namespace tavik
