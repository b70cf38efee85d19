#include "view/scene.hpp"

#include <algorithm>
#include <bit>

#include "base/text.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"
#include "project/names.hpp"
#include "view/areas.hpp"
#include "view/contour.hpp"
#include "view/grids.hpp"
#include "view/loads.hpp"
#include "view/members.hpp"
#include "view/overlay.hpp"
#include "view/result_paint.hpp"
#include "view/solids.hpp"
#include "view/symbols.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

paint::Rgba pane_background(bool dark) { return dark ? paint::Rgba{11, 14, 19, 255} : paint::Rgba{246, 248, 251, 255}; }
paint::Rgba label_text_colour(bool dark) {
    return dark ? paint::Rgba{220, 226, 235, 255} : paint::Rgba{30, 35, 45, 255};
}
paint::Rgba default_member_colour(bool dark) {
    return dark ? paint::Rgba{98, 160, 230, 255} : paint::Rgba{30, 100, 190, 255};
}

namespace {

void set_flags(std::vector<std::uint8_t>& out, std::size_t n, const std::set<std::size_t>& members) {
    out.assign(n, 0);
    for (std::size_t i : members)
        if (i < n) out[i] = 1;
}

}  // namespace

void build_membership(const Project& p, const Selection& s, MembershipSets& out) {
    set_flags(out.hidden_joints, p.joints.size(), p.hidden.joints);
    set_flags(out.hidden_frames, p.frames.size(), p.hidden.frames);
    set_flags(out.hidden_areas, p.areas.size(), p.hidden.areas);
    set_flags(out.selected_joints, p.joints.size(), s.joints);
    set_flags(out.selected_frames, p.frames.size(), s.frames);
    set_flags(out.selected_areas, p.areas.size(), s.areas);
}

void project_joints(const Project& p, const MembershipSets& sets, PaneScene& scene) {
    const bool filter = scene.plane && !scene.show_all;
    const double plane = scene.plane.value_or(0.0);
    scene.joints.resize(p.joints.size());
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const Vec3& pos = p.joints[k].pos;
        JointScreen& js = scene.joints[k];
        js.reset();
        if (filter && !(std::fabs(across_view(scene.kind, pos) - plane) < k_plane_tolerance)) continue;
        if (flagged(sets.hidden_joints, k)) continue;
        js = project_point(scene.camera, pos);
    }
}

std::string shown_member_name(const ModelViewInput& in, std::size_t frame) {
    return frame < in.member_names.size() ? in.member_names[frame] : member_name("", frame);
}

void build_member_mask(const Project& p, const ModelViewInput& in, PaneScene& scene) {
    const bool failing_test = in.has_design && in.flags.failing_only;
    scene.member_mask.assign(p.frames.size(), 0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // a loaded file may name joints that do not exist: such members are not drawn
        if (fr.i >= scene.joints.size() || fr.j >= scene.joints.size()) continue;
        if (!scene.joints[fr.i] || !scene.joints[fr.j]) continue;
        if (flagged(in.sets.hidden_frames, f)) continue;
        if (failing_test) {
            const bool failing =
                f < in.frame_ratios.size() && std::isfinite(in.frame_ratios[f]) && in.frame_ratios[f] > 1.0;
            if (!failing) continue;
        }
        scene.member_mask[f] = 1;
    }
}

namespace {

// ---------------------------------------------------------------- stages of other modules
// Each keeps its place in the painter order; they are filled as those stages are built.

void stage_result_setup(const ModelViewInput& in, PaneScene& scene) { result_setup(in, scene); }
void stage_contours(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    paint_shell_contours(in, scene, out);
}
void stage_results(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) { paint_results(in, scene, out); }
void stage_critical(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    paint_critical_markers(in, scene, out);
}
void stage_loads(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) { paint_loads(in, scene, out); }
void stage_reactions(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    paint_reactions(in, scene, out);
}
void stage_overlay(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) { paint_overlay(in, scene, out); }

// Member colours and legend rows by the effective colour mode, then the slot of the solid image.
// They are made again only when the project revision, the mode, the theme, the language or a
// ratio changed.
void stage_member_colours(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    PaneScene::ColoursKey& key = scene.colours_key;
    const auto same_bits = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    const bool same =
        in.project_revision && key.revision == in.project_revision && key.mode == in.color_mode &&
        key.dark == in.dark_theme && key.lang == in.lang &&
        std::equal(key.ratios.begin(), key.ratios.end(), in.frame_ratios.begin(), in.frame_ratios.end(), same_bits);
    if (!same) {
        MemberColours mc = member_colours(in.project, in.color_mode, in.frame_ratios, in.dark_theme, in.lang);
        scene.member_colours = std::move(mc.colours);
        scene.legend = std::move(mc.legend);
        key.revision = in.project_revision;
        key.mode = in.color_mode;
        key.dark = in.dark_theme;
        key.lang = in.lang;
        key.ratios.assign(in.frame_ratios.begin(), in.frame_ratios.end());
    }
    scene.solid_slot = paint::reserve(out);
}

// The solid view's faces of members, supports and slabs, appended while the members are drawn.
void stage_solids(const ModelViewInput& in, PaneScene& scene) {
    scene.faces.clear();
    if (!in.flags.solid_view) return;
    const SolidsInput si{scene.member_colours, selection_colour(in.color_mode),
                         in.color_mode == ColorMode::Default && in.deformed_shown};
    build_solids(in, si, scene);
}

// The depth buffer of the faces as one image in the reserved slot, over the grids and areas
// and under the member lines and labels. No faces: the slot stays empty.
void stage_rasterise_solids(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    scene.solid_image_new = false;
    if (scene.faces.empty()) {
        scene.solid_image = {};
        scene.raster_faces.clear();
        return;
    }
    // the same faces seen by the same camera give the same image: keep the last one
    const Camera& c = scene.camera;
    const Camera& r = scene.raster_camera;
    const auto eq = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const bool same_camera = c.rect == r.rect && c.ortho == r.ortho && c.focal == r.focal && c.distance == r.distance &&
                             eq(c.right, r.right) && eq(c.up, r.up) && eq(c.forward, r.forward) &&
                             eq(c.target, r.target);
    const bool same = scene.solid_image.width > 0 && same_camera && scene.raster_ppp == in.pixels_per_point &&
                      scene.raster_dark == in.dark_theme && same_faces(scene.raster_faces, scene.faces);
    if (!same) {
        rasterize_faces_into(scene.camera, scene.faces, in.pixels_per_point, in.dark_theme, scene.solid_image,
                             scene.raster_scratch);
        scene.solid_image_new = true;
        scene.raster_faces = scene.faces;
        scene.raster_camera = scene.camera;
        scene.raster_ppp = in.pixels_per_point;
        scene.raster_dark = in.dark_theme;
    }
    const ScreenRect& rc = scene.rect;
    paint::fill_reserved(out, scene.solid_slot, paint::Image{in.solid_texture, {rc.x0, rc.y0}, {rc.x1, rc.y1}});
}

// The colour legend box, in the single pane or the active one.
void stage_legend(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    if (in.color_mode == ColorMode::Default || !in.show_legend || !in.legend_pane) return;
    paint_legend_box(out, scene.rect, legend_title(in.color_mode, in.lang), scene.legend, in.dark_theme, in.lang);
}

}  // namespace

void paint_model_view(View& view, const ModelViewInput& in, ScreenRect canvas, paint::Painter& out, PaneScene& scene) {
    const Project& p = in.project;
    // 1-4. rectangle, text colour, clip and background
    scene.rect = canvas;
    scene.text_colour = label_text_colour(in.dark_theme);
    paint::clip(out, {canvas.x0, canvas.y0}, {canvas.x1, canvas.y1});
    paint::rect(out, {canvas.x0, canvas.y0}, {canvas.x1, canvas.y1}, 0.0f, pane_background(in.dark_theme),
                std::nullopt);
    // 5. fit on request, before the plane and the camera, so the fitted view shows this frame
    scene.bounds = model_bounds(p);
    if (view.fit_pending) fit_view(view, scene.bounds, double(canvas.width() / std::max(canvas.height(), 1.0f)));
    // 6-8. planes, plane selection, camera
    scene.plane_coords = plane_coords(view, p);
    scene.plane = select_plane(view, scene.plane_coords);
    scene.is_3d = view.kind == ViewKind::ThreeD;
    scene.show_all = view.show_all_planes || scene.is_3d;
    scene.kind = view.kind;
    scene.camera = make_camera(view, canvas);
    // 9-13. joints, member mask, label size, labels, grid lists
    project_joints(p, in.sets, scene);
    build_member_mask(p, in, scene);
    scene.text_size = in.flags.text_size;
    if (!in.project_revision || scene.derived_revision != in.project_revision) {
        scene.grid = grid_lines(p);
        scene.levels = level_elevations(p);
        scene.setbacks.reset();
        scene.derived_revision = in.project_revision;
    }
    scene.plan_column_sections.clear();
    // 14-28. the stages in painter order
    paint_grids(in, scene, out);
    stage_result_setup(in, scene);
    paint_areas(in, scene, out);
    stage_contours(in, scene, out);
    stage_member_colours(in, scene, out);
    paint_members(in, scene, out);
    stage_solids(in, scene);
    stage_rasterise_solids(in, scene, out);
    stage_results(in, scene, out);
    paint_rigid_zones(in, scene, out);
    stage_critical(in, scene, out);
    paint_joints_supports(in, scene, out);
    stage_loads(in, scene, out);
    stage_reactions(in, scene, out);
    stage_overlay(in, scene, out);
    stage_legend(in, scene, out);
}

}  // namespace tavik
