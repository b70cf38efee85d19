/*
 * Paints the flat symbols that lie over a pane's members, using joint positions already projected
 * into scene.joints. paint_rigid_zones thickens the stiff ends of members; paint_joints_supports
 * first draws the columns cut by a plan's level, then each visible joint's support, dot and
 * number, so that the joint symbols lie on top. The column outlines are also stored in the scene,
 * which is why that function takes it as mutable. In a 3D solid view the support symbols are left
 * out, since build_solids draws pads there.
 */
#include "view/symbols.hpp"

#include "element.hpp"
#include "math.hpp"
#include "project/member_queries.hpp"
#include "view/members.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

using Pt = paint::Pt;

namespace {

constexpr paint::Rgba k_support_green{40, 200, 120, 255};
constexpr paint::Rgba k_hover_white{255, 255, 255, 255};
constexpr paint::Rgba k_rigid_zone{235, 90, 40, 255};

Pt lerp(Pt a, Pt b, float t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

paint::Rgba joint_number_colour(bool dark) {
    return dark ? paint::Rgba{255, 230, 150, 255} : paint::Rgba{150, 90, 0, 255};
}

}  // namespace

// The order of the tests matters: a fully fixed joint also holds the first three restraints and
// would pass as pinned if that were asked first. A spring alone gives Other.
SupportKind support_kind(const PJoint& j) {
    const auto& r = j.restraint;
    if (std::all_of(r.begin(), r.end(), [](bool v) { return v; })) return SupportKind::Fixed;
    if (r[0] && r[1] && r[2]) return SupportKind::Pinned;
    const bool any = std::any_of(r.begin(), r.end(), [](bool v) { return v; }) ||
                     std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
    return any ? SupportKind::Other : SupportKind::Free;
}

void paint_rigid_zones(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // A member in the mask must have both end joints projected, as their screen points are
        // dereferenced below.
        if (!scene.member_mask[f] || !(fr.rigid_i > 0.0 || fr.rigid_j > 0.0)) continue;
        // The lower bound keeps the divisions below finite when both joints coincide.
        const double len = std::max(fea::norm(p.joints[fr.j].pos - p.joints[fr.i].pos), 1e-9);
        const Pt a = *scene.joints[fr.i], b = *scene.joints[fr.j];
        // The zone is drawn as the same fraction of the screen line as of the real length: 0.3 m
        // on a 6 m member covers 0.05 of it. The cap of 0.45 leaves at least a tenth of the line
        // visible between two zones.
        if (fr.rigid_i > 0.0)
            paint::line(out, a, lerp(a, b, float(std::min(fr.rigid_i / len, 0.45))), {5.0f, k_rigid_zone});
        if (fr.rigid_j > 0.0)
            paint::line(out, b, lerp(b, a, float(std::min(fr.rigid_j / len, 0.45))), {5.0f, k_rigid_zone});
    }
}

namespace {

// Needs scene.plane to be set. Hidden members and those with a missing joint are passed over.
void plan_column_sections(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    const double plane = *scene.plane;
    const paint::Rgba fallback = default_member_colour(in.dark_theme);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || flagged(in.sets.hidden_frames, f)) continue;
        if (!is_vertical(p, f).first) continue;
        const Vec3 pi = p.joints[fr.i].pos, pj = p.joints[fr.j].pos;
        // End i may be the upper one, so the ends are sorted by height here. The local axes below
        // still use the order i to j, which keeps the section turned as the member defines it.
        const Vec3& lower = pi.z <= pj.z ? pi : pj;
        const Vec3& upper = pi.z <= pj.z ? pj : pi;
        // At a level of 3 m a column from 0 to 3 counts as below the floor and is filled, while
        // one from 3 to 6 is only outlined. A column with neither end at the level is skipped,
        // even if it passes through.
        const bool below_floor = std::fabs(upper.z - plane) < k_plane_tolerance;
        if (!below_floor && !(std::fabs(lower.z - plane) < k_plane_tolerance)) continue;
        const fea::LocalAxes ax = fea::frame_local_axes(pi, pj, fr.beta);
        const auto [o2, o3] = cardinal_offset(p, f);
        const Vec3 centre = (below_floor ? upper : lower) + o2 * ax.y + o3 * ax.z;
        const SectionProps sp = fr.section < p.sections.size() ? section_props(p.sections[fr.section]) : SectionProps{};
        const Vec3 d = (drawn_extent(sp.depth) / 2.0) * ax.y, w = (drawn_extent(sp.width) / 2.0) * ax.z;
        const Vec3 world[4] = {centre + d + w, centre + d - w, centre - d - w, centre - d + w};
        ColumnSection cs{f, {}};
        // If one corner cannot be projected, the column is neither painted nor stored for picking.
        bool shown = true;
        for (std::size_t k = 0; k < 4 && shown; ++k) {
            const auto s = project_point(scene.camera, world[k]);
            if (s) cs.corners[k] = *s;
            shown = s.has_value();
        }
        if (!shown) continue;
        const bool selected = flagged(in.sets.selected_frames, f);
        const bool hovered = in.hover.kind == PickKind::Frame && in.hover.index == f;
        const paint::Rgba own = f < scene.member_colours.size() ? scene.member_colours[f] : fallback;
        // Selection outranks hover, and hover outranks the member's own colour.
        const paint::Rgba outline = selected ? k_selection_colour : hovered ? k_hover_white : own;
        std::optional<paint::Rgba> fill;
        // The fill keeps the member's own colour even when selected; only its opacity rises, from
        // 150 to 200 of 255.
        if (below_floor) fill = paint::Rgba{own.r, own.g, own.b, std::uint8_t(selected ? 200 : 150)};
        paint::polygon(out, {cs.corners.begin(), cs.corners.end()}, fill,
                       paint::Stroke{selected ? 2.5f : 1.4f, outline});
        if (in.flags.element_numbers) {
            // The label starts from the mean of the four corners, 8 points right and up.
            Pt c{0, 0};
            for (const Pt& q : cs.corners) c = {c.x + q.x / 4.0f, c.y + q.y / 4.0f};
            paint::text(out, {c.x + 8.0f, c.y - 8.0f}, paint::Anchor::LeftBottom, shown_member_name(in, f),
                        scene.text_size, member_label_colour(in.dark_theme));
        }
        scene.plan_column_sections.push_back(cs);
    }
}

// In a plan the symbol surrounds the joint, unfilled, so that a column section under it stays
// visible.
void plan_support(SupportKind kind, Pt j, float s, paint::Painter& out) {
    const paint::Stroke green{2.0f, k_support_green};
    switch (kind) {
        case SupportKind::Fixed: {
            const float h = 1.6f * s;
            const Pt lo{j.x - h, j.y - h}, hi{j.x + h, j.y + h};
            paint::rect(out, lo, hi, 1.0f, std::nullopt, green);
            const float side = 2.0f * h;
            // Three diagonal hatch lines from the bottom edge to the left edge; at 0.5 the line
            // joins the midpoints of both.
            for (const float f : {0.25f, 0.5f, 0.75f})
                paint::line(out, {lo.x + f * side, hi.y}, {lo.x, hi.y - f * side}, {1.0f, k_support_green});
            break;
        }
        case SupportKind::Pinned:
            paint::polygon(
                out, {{j.x, j.y - 1.9f * s}, {j.x + 1.9f * s, j.y + 1.52f * s}, {j.x - 1.9f * s, j.y + 1.52f * s}},
                std::nullopt, green);
            break;
        default:
            paint::circle(out, j, 1.5f * s, std::nullopt, green);
            break;
    }
}

// Seen from the side or in 3D the symbol hangs below the joint, as screen y grows downwards. The
// square's top edge, the triangle's tip and the circle's top all touch the joint; the circle does
// so because its centre lies one radius lower.
void side_support(SupportKind kind, Pt j, float s, paint::Painter& out) {
    switch (kind) {
        case SupportKind::Fixed:
            paint::rect(out, {j.x - 1.2f * s, j.y}, {j.x + 1.2f * s, j.y + 1.2f * s}, 1.0f, k_support_green,
                        std::nullopt);
            break;
        case SupportKind::Pinned:
            paint::polygon(out, {j, {j.x + s, j.y + 1.6f * s}, {j.x - s, j.y + 1.6f * s}}, k_support_green,
                           std::nullopt);
            break;
        default:
            paint::circle(out, {j.x, j.y + 0.7f * s}, 0.7f * s, k_support_green, std::nullopt);
            break;
    }
}

// Takes 70% of each channel, rounded: 200 becomes 140. The dots are thus weaker than the text they
// derive from.
paint::Rgba dot_colour(paint::Rgba text) {
    auto ch = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, float(c) * 0.7f + 0.5f)); };
    return {ch(text.r), ch(text.g), ch(text.b), 179};
}

}  // namespace

void paint_joints_supports(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    // Runs only for a plan tied to one level, since the column test needs a height to compare
    // with.
    if (scene.kind == ViewKind::PlanXY && scene.plane && !scene.show_all) plan_column_sections(in, scene, out);
    const float s = in.flags.symbol_size * 6.0f;
    const bool solid_3d = scene.is_3d && in.flags.solid_view;
    const bool plan = scene.kind == ViewKind::PlanXY;
    const paint::Rgba plain_dot = dot_colour(scene.text_colour);
    for (std::size_t k = 0; k < p.joints.size() && k < scene.joints.size(); ++k) {
        if (!scene.joints[k]) continue;
        const Pt j = *scene.joints[k];
        const SupportKind kind = support_kind(p.joints[k]);
        // Pads stand in for these symbols in the 3D solid view.
        if (kind != SupportKind::Free && !solid_3d) {
            if (plan)
                plan_support(kind, j, s, out);
            else
                side_support(kind, j, s, out);
        }
        const bool selected = flagged(in.sets.selected_joints, k);
        const bool hovered = in.hover.kind == PickKind::Joint && in.hover.index == k;
        // In the 3D solid view a plain dot is omitted, but a selected or hovered joint still gets
        // its larger one so that it can be seen.
        if (!solid_3d || selected || hovered) {
            const paint::Rgba c = selected ? k_selection_colour : hovered ? k_hover_white : plain_dot;
            paint::circle(out, j, selected || hovered ? 3.5f : 1.8f, c, std::nullopt);
        }
        // Numbers shown to the user start at 1, the joint indices at 0.
        if (in.flags.joint_numbers)
            paint::text(out, {j.x + 4.0f, j.y - 4.0f}, paint::Anchor::LeftBottom, std::to_string(k + 1),
                        scene.text_size, joint_number_colour(in.dark_theme));
    }
}

}  // namespace tavik
