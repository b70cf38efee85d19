/*
 * Draws the member stage of a pane as screen lines plus the marks that hang on them: release
 * rings, labels and local axes. paint_members takes joints that are already projected from the
 * scene and works in screen points; only local_axis_arrows goes back to model coordinates and
 * projects through the camera itself. Colour and width are settled first for each member, because
 * selection, hover and fading decide both how the line looks and whether it is drawn over the
 * solid image. Nothing is kept between calls.
 */
#include "view/members.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

paint::Rgba selection_colour(ColorMode color_mode) {
    return color_mode == ColorMode::DesignStatus || color_mode == ColorMode::DesignRatio ? k_selection_colour_design
                                                                                         : k_selection_colour;
}

paint::Rgba faded_member(paint::Rgba c) {
    // Adding 0.5 before the truncation rounds to nearest: 255 gives 89.25 + 0.5 = 89.75, stored as
    // 89. Alpha goes through the same factor, so a faded member also turns translucent.
    auto f = [](std::uint8_t v) { return std::uint8_t(std::min(255.0, std::trunc(double(v) * 0.35 + 0.5))); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

paint::Rgba member_label_colour(bool dark) {
    return dark ? paint::Rgba{170, 220, 255, 255} : paint::Rgba{20, 80, 160, 255};
}

namespace {

constexpr paint::Rgba k_axis_colours[3] = {{255, 0, 0, 255}, {240, 240, 240, 255}, {80, 140, 255, 255}};

paint::Pt operator+(paint::Pt a, paint::Pt b) { return {a.x + b.x, a.y + b.y}; }
paint::Pt operator-(paint::Pt a, paint::Pt b) { return {a.x - b.x, a.y - b.y}; }
paint::Pt operator*(float s, paint::Pt a) { return {s * a.x, s * a.y}; }

}  // namespace

void local_axis_arrows(const Camera& cam, const Vec3& pi, const Vec3& pj, double beta_deg, paint::Painter& out) {
    const fea::LocalAxes ax = fea::frame_local_axes(pi, pj, beta_deg);
    const Vec3 mid = 0.5 * (pi + pj);
    // A member of 3 m gets arrows of 0.45 m; from 4 m on the 0.6 m cap holds. The length is in
    // model units, so arrows shrink on screen with distance and when they point along the view.
    const double len = std::min(0.15 * ax.L, 0.6);
    const Vec3 dirs[3] = {ax.x, ax.y, ax.z};
    const auto base = project_point(cam, mid);
    if (!base) return;
    for (int k = 0; k < 3; ++k) {
        const auto tip = project_point(cam, mid + len * dirs[k]);
        // A tip that cannot be projected drops just its own arrow; the other axes are still tried.
        if (!tip) continue;
        paint::line(out, *base, *tip, {1.2f, k_axis_colours[k]});
        const paint::Pt d = *tip - *base;
        const float s = std::hypot(d.x, d.y);
        // Under 2 points the direction is too short for a head, so the bare line stays. The
        // negated test also stops a NaN length before the division below.
        if (!(s >= 2.0f)) continue;
        const paint::Pt u = (1.0f / s) * d;
        const paint::Pt perp{-u.y, u.x};
        // The head takes at most half the arrow: a shaft of 8 points gets a head 4 long and 1.8 to
        // each side, and from 12 points on it stays 6 long.
        const float h = std::min(s / 2.0f, 6.0f);
        const paint::Pt b = *tip - h * u;
        const paint::Pt w = (0.45f * h) * perp;
        paint::polygon(out, {*tip, b + w, b - w}, k_axis_colours[k], std::nullopt);
    }
}

void paint_members(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    const paint::Rgba selected_colour = selection_colour(in.color_mode);
    const paint::Rgba label_colour = member_label_colour(in.dark_theme);
    const bool fade = in.color_mode == ColorMode::Default && in.deformed_shown;
    const bool hover_frame = in.hover.kind == PickKind::Frame;
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        if (!scene.member_mask[f]) continue;
        const PFrame& fr = p.frames[f];
        // Both joints are dereferenced unchecked, so a set mask entry must mean that both ends
        // exist and were projected.
        const paint::Pt a = *scene.joints[fr.i], b = *scene.joints[fr.j];
        // 1. colour and width
        paint::Rgba colour =
            f < scene.member_colours.size() ? scene.member_colours[f] : default_member_colour(in.dark_theme);
        float width = 1.8f;
        bool faded = false;
        // Selection overrides hover and fading. A selected member is therefore never marked faded,
        // and in solid view it gets no line from this stage.
        if (flagged(in.sets.selected_frames, f)) {
            colour = selected_colour;
            width = 3.0f;
        } else {
            if (hover_frame && in.hover.index == f) width = 2.6f;
            if (fade) {
                colour = faded_member(colour);
                faded = true;
            }
        }
        // 2. a line, unless the solids stage builds the member's faces
        if (!in.flags.solid_view || faded) paint::line(out, a, b, {width, colour});
        // 3. release rings 7 points inside the released ends
        if (fr.release_i || fr.release_j) {
            // The direction runs from i to j, so the ring at i adds 7 points and the one at j
            // subtracts them. With both ends on one screen point u stays zero, and the rings sit
            // on the joint instead of dividing by zero.
            const paint::Pt d = b - a;
            const float n = std::hypot(d.x, d.y);
            const paint::Pt u = n > 0.0f ? (1.0f / n) * d : d;
            const paint::Stroke ring{1.0f, scene.text_colour};
            if (fr.release_i) paint::circle(out, a + 7.0f * u, 2.5f, std::nullopt, ring);
            if (fr.release_j) paint::circle(out, b - 7.0f * u, 2.5f, std::nullopt, ring);
        }
        // 4. element label and section name
        if (in.flags.element_numbers || in.flags.section_labels) {
            std::string label;
            bool any = false;
            if (in.flags.element_numbers) {
                label = shown_member_name(in, f);
                any = true;
            }
            // A section index outside the list leaves the name out, and the separator is added
            // only after an element number.
            if (in.flags.section_labels && fr.section < p.sections.size()) {
                if (any) label += " · ";
                label += p.sections[fr.section].name;
                any = true;
            }
            if (any) {
                const paint::Pt mid = 0.5f * (a + b);
                paint::text(out, {mid.x, mid.y - 6.0f}, paint::Anchor::CenterBottom, std::move(label), scene.text_size,
                            label_colour);
            }
        }
        // 5. local axes
        if (in.flags.local_axes) local_axis_arrows(scene.camera, p.joints[fr.i].pos, p.joints[fr.j].pos, fr.beta, out);
    }
}

}  // namespace tavik
