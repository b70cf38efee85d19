/*
 * Handles a pane's pointer input and holds the model edits of the drawing tools. handle_view_tools
 * picks what lies under the pointer, then updates view and selection, and hands boxes and clicks
 * meant for other tools back in its ToolOutcome. snap_point turns a screen point into a SnapTarget
 * with status 1 for an existing joint, 0 for a new position and a negative one for nothing usable;
 * the preview, add_joint_at and chain_joint read it. The edits below reuse joints near a wanted
 * position before adding one, so that members and areas stay connected.
 */
#include "view/tools.hpp"

#include "project/divide.hpp"
#include "project/edits.hpp"
#include "project/joint_index.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// Decides whether a primary drag spans a box. With the Select tool a flat view does so without a
// key, while 3D needs shift because a plain drag orbits there.
bool box_mode(Tool tool, bool is_3d, bool shift) {
    if (tool == Tool::BoxSelect || tool == Tool::QuickColumn || tool == Tool::GridBeam) return true;
    return tool == Tool::Select && (shift || !is_3d);
}

namespace {
bool previewing_tool(Tool t) {
    return t == Tool::AddJoint || t == Tool::DrawFrame || t == Tool::PolygonArea || t == Tool::RectArea;
}
// Depends on the order of the Tool enumerators: whatever stands between AddJoint and Delete counts
// as a drawing tool.
bool drawing_tool(Tool t) { return t >= Tool::AddJoint && t <= Tool::Delete; }
}  // namespace

// The numbered steps depend on their order: the hover pick feeds the later clicks, and the start
// of a drag must be stored before the drag or its end is handled.
ToolOutcome handle_view_tools(ToolState st, const ToolContext& cx, const PointerInput& in, const PaneScene& scene,
                              paint::Painter& out) {
    ToolOutcome outcome;
    const PickInputs picks = pick_inputs(scene);
    // 1. hover pick and pointer point, shared below by the clicks at the same spot
    std::optional<paint::Pt> picked_at;
    if (in.hovered && in.pointer) {
        st.hover = pick_object(picks, cx.project, cx.sets, *in.pointer);
        picked_at = in.pointer;
        const WorkingPlane wp = working_plane(scene.kind, scene.plane, scene.bounds);
        // The pointer's position in the model is taken on the pane's working plane, not on the
        // object under the pointer.
        st.pointer_position = unproject_to_plane(scene.camera, *in.pointer, wp.point, wp.normal);
    } else {
        st.hover = {};
    }
    if (in.hovered && in.pointer && st.hover.kind == PickKind::Frame && cx.result_view && cx.analysis) {
        if (const auto text = force_readout_text(*cx.analysis, cx.result_index, st.hover.index, st.hover.parameter,
                                                 cx.member_labels, cx.english))
            paint_force_readout(*text, *in.pointer, out);
    }
    // Exact comparison is enough here, since a click at the hover point carries the same
    // coordinates. Any other point gets a pick of its own.
    auto pick_at = [&](paint::Pt q) {
        if (picked_at && picked_at->x == q.x && picked_at->y == q.y) return st.hover;
        return pick_object(picks, cx.project, cx.sets, q);
    };
    // 2. wheel zoom, pan
    if (in.hovered && in.scroll != 0.0f) wheel_zoom(st.view, scene.camera, in.scroll, in.pointer);
    if (in.dragged_secondary || in.dragged_middle) pan_view(st.view, scene.camera, in.drag_delta);
    // 3. drag start
    if (in.drag_started && in.interact) st.drag_start = in.interact;
    // 4. primary drag: box or orbit
    const bool boxing = box_mode(cx.tool, scene.is_3d, in.shift);
    // The step that ends the drag shows no preview; the box is acted on below instead.
    if (in.dragged_primary && !in.drag_stopped) {
        if (boxing) {
            if (st.drag_start && in.interact) paint_selection_box(selection_box(*st.drag_start, *in.interact), out);
        } else if (cx.tool == Tool::Select && scene.is_3d && !in.shift) {
            orbit_view(st.view, in.drag_delta);
        }
    }
    // 5. end of a primary drag: the box actions
    if (in.drag_stopped) {
        // The start is copied and cleared first, so that a drag that is too short or has no end
        // point leaves nothing behind for the next one.
        const std::optional<paint::Pt> start = st.drag_start;
        st.drag_start.reset();
        // The minimum travel keeps a click with a slight movement from acting as a tiny box.
        if (start && in.interact &&
            std::hypot(in.interact->x - start->x, in.interact->y - start->y) > k_box_min_travel) {
            const SelectionBox box = selection_box(*start, *in.interact);
            // These two tools only report the box and leave the selection alone. An orbit drag in
            // 3D matches neither branch. Shift, which turns a 3D drag into a box, is also passed
            // on to apply_box together with ctrl.
            if (cx.tool == Tool::QuickColumn || cx.tool == Tool::GridBeam)
                outcome.tool_box = box;
            else if (boxing)
                apply_box(st.selection, box, picks, cx.project, cx.sets, in.ctrl || in.shift);
        }
    }
    // 6. double-click fit
    if (in.double_click && cx.tool == Tool::Select && st.hover.kind == PickKind::None) st.view.fit_pending = true;
    // 7. drawing tools' feedback
    if (previewing_tool(cx.tool) && in.hovered && in.pointer) {
        const SnapTarget s = snap_point(picks, cx.project, cx.sets, scene.camera, scene.kind, *in.pointer);
        paint_snap_preview(s, scene.camera, cx, out);
    }
    // 8. right-click
    if (in.secondary_click) {
        // While another tool is active a right-click ends the drawing and opens no menu. With
        // Select the selection is updated first, so the menu opens on the object that was clicked.
        if (cx.tool != Tool::Select) {
            outcome.end_drawing = true;
        } else {
            if (in.interact) apply_right_click(st.selection, pick_at(*in.interact));
            outcome.open_context_menu = true;
        }
    }
    // 9. click selection
    if (in.primary_click && in.interact && (cx.tool == Tool::Select || cx.tool == Tool::BoxSelect)) {
        const PickHit hit = pick_at(*in.interact);
        // While a click tool is active, a member goes to the caller instead of into the selection.
        // Other hits, including empty space, still take the normal path.
        if (cx.click_tool_active && hit.kind == PickKind::Frame)
            outcome.click = hit;
        else
            apply_click(st.selection, hit, in.ctrl || in.shift);
    }
    // Passes on the raw screen point, without snapping.
    if (in.primary_click && in.interact && drawing_tool(cx.tool)) outcome.tool_click = in.interact;
    return outcome;
}

// ================================================================ snapping

WorkingPlane drawing_plane(ViewKind kind, const Camera& c) {
    // Flat views draw on the plane through the camera's target, so new points land at the depth
    // being looked at. The 3D view draws on z = 0 wherever the camera looks.
    switch (kind) {
        case ViewKind::PlanXY:
            return {c.target, {0, 0, 1}};
        case ViewKind::ElevXZ:
            return {c.target, {0, 1, 0}};
        case ViewKind::ElevYZ:
            return {c.target, {1, 0, 0}};
        case ViewKind::ThreeD:
            break;
    }
    return {{0, 0, 0}, {0, 0, 1}};
}

namespace {

double snap_coordinate(double v, std::span<const double> lines, double scale) {
    // The distance is judged on screen, so zooming in narrows the catch range in metres. The first
    // line within range wins; without one the value is rounded to the step.
    for (double g : lines)
        if (std::abs(g - v) * scale < k_snap_grid_points) return g;
    return std::round(v / k_snap_step) * k_snap_step;  // half away from zero
}

}  // namespace

// Tries a joint under the pointer first, then a member, then the drawing plane with its grid lines
// and levels. If the plane is not hit either, the target is returned with its initial status.
SnapTarget snap_point(const PickInputs& picks, const Project& p, const MembershipSets& sets, const Camera& c,
                      ViewKind kind, paint::Pt q) {
    SnapTarget s;
    const PickHit hit = pick_object(picks, p, sets, q);
    if (hit.kind == PickKind::Joint && hit.index < p.joints.size()) {
        s.status = 1;
        s.joint = hit.index;
        s.position = p.joints[hit.index].pos;
        return s;
    }
    if (hit.kind == PickKind::Frame && hit.index < p.frames.size()) {
        const PFrame& f = p.frames[hit.index];
        if (f.i < p.joints.size() && f.j < p.joints.size()) {
            // Near the middle the fraction becomes exactly 0.5, so that halving a member needs no
            // precise aim.
            const double t = std::abs(hit.parameter - 0.5) < k_midpoint_band ? 0.5 : hit.parameter;
            const Vec3 a = p.joints[f.i].pos, b = p.joints[f.j].pos;
            s.status = 0;
            s.position = a + t * (b - a);
            s.on_frame = true;
            s.frame = hit.index;
            s.parameter = t;
            return s;
        }
    }
    const WorkingPlane wp = drawing_plane(kind, c);
    const std::optional<Vec3> h = unproject_to_plane(c, q, wp.point, wp.normal);
    if (!h) return s;
    const double scale = c.distance > 0.0 ? c.focal / c.distance : 0.0;
    const GridLines g = grid_lines(p);
    const std::vector<double> levels = level_elevations(p);
    Vec3 at = *h;
    // Only the two coordinates within the drawing plane are snapped: x and y in plan and 3D, x and
    // z or y and z in the elevations. The third keeps the value of the plane.
    if (kind != ViewKind::ElevYZ) at.x = snap_coordinate(h->x, g.x, scale);
    if (kind == ViewKind::PlanXY || kind == ViewKind::ThreeD || kind == ViewKind::ElevYZ)
        at.y = snap_coordinate(h->y, g.y, scale);
    if (kind == ViewKind::ElevXZ || kind == ViewKind::ElevYZ) at.z = snap_coordinate(h->z, levels, scale);
    s.position = at;
    // Snapping can move the point onto a joint that the pick under the pointer missed. Reporting
    // it as an existing joint lets the tools connect to it.
    if (const auto j = joint_near(p, at)) {
        s.status = 1;
        s.joint = *j;
    } else {
        s.status = 0;
    }
    return s;
}

void paint_snap_preview(const SnapTarget& s, const Camera& c, const ToolContext& cx, paint::Painter& out) {
    if (s.status < 0) return;
    const auto m = project_point(c, s.position);
    if (!m) return;
    // Orange marks a point on a member, cyan any other target.
    const paint::Rgba marker = s.on_frame ? paint::Rgba{255, 160, 0, 255} : paint::Rgba{0, 220, 255, 255};
    paint::rect(out, {m->x - 4.5f, m->y - 4.5f}, {m->x + 4.5f, m->y + 4.5f}, 0.0f, std::nullopt,
                paint::Stroke{1.5f, marker});
    const paint::Stroke band{1.2f, {0, 220, 255, 255}};
    if (cx.chain_last) {
        // Uses the ready screen position of the chain's last point if there is one and projects
        // the model point otherwise.
        std::optional<paint::Pt> from = cx.chain_last_screen;
        if (!from) from = project_point(c, *cx.chain_last);
        if (from) paint::line(out, *from, *m, band);
    }
    // Minimum and maximum sort the corners, since the pointer may lie on any side of the first
    // one.
    if (cx.rect_corner)
        if (const auto r = project_point(c, *cx.rect_corner))
            paint::rect(out, {std::min(r->x, m->x), std::min(r->y, m->y)}, {std::max(r->x, m->x), std::max(r->y, m->y)},
                        0.0f, std::nullopt, band);
    // The marker is added as the last point, so the open outline follows the pointer. A point that
    // cannot be projected is left out and its neighbours are joined directly.
    if (!cx.polygon_points.empty()) {
        std::vector<paint::Pt> pts;
        for (const Vec3& v : cx.polygon_points)
            if (const auto sp = project_point(c, v)) pts.push_back(*sp);
        pts.push_back(*m);
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) paint::line(out, pts[k], pts[k + 1], band);
    }
}

// ================================================================ drawing edits

std::size_t clamp_index(std::size_t index, std::size_t count) { return count == 0 ? 0 : std::min(index, count - 1); }

std::optional<std::size_t> joint_near(const Project& p, const Vec3& q) { return first_joint_near(p.joints, q); }

// Finds the first member passing within the joint tolerance of q and returns it with the fraction
// along it. For a member from x = 0 to x = 6 and q at x = 1.5 the fraction is 9 / 36 = 0.25.
std::optional<std::pair<std::size_t, double>> frame_through(const Project& p, const Vec3& q) {
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Vec3 a = p.joints[fr.i].pos, e = p.joints[fr.j].pos - a;
        const double l2 = dot(e, e);
        // A member of zero length has no direction and would divide by zero.
        if (l2 <= 0.0) continue;
        const double t = dot(q - a, e) / l2;
        // Leaves out the ends, 1 mm each on a 10 m member, so that no sliver is split off there.
        if (t <= 1e-4 || t >= 0.9999) continue;
        if (norm(a + t * e - q) < k_joint_tol) return std::pair{f, t};
    }
    return std::nullopt;
}

// Returns a joint at q by the least change: reuse one nearby, else split the member running
// through it, else add a free joint. The order matters, as a joint added first would lie on the
// member without being connected to it.
std::size_t joint_at_splitting(Project& p, const Vec3& q) {
    if (const auto j = joint_near(p, q)) return *j;
    if (const auto ft = frame_through(p, q)) {
        const std::vector<std::size_t> pieces = divide_frame(p, ft->first, {ft->second});
        // The first piece runs from the old end i to the new joint, so its end j is the joint
        // wanted. If nothing was divided, the plain add below takes over.
        if (!pieces.empty()) return p.frames[pieces.front()].j;
    }
    return joint_at_or_add_v(p, q);
}

namespace {

// The joint at fraction t of a member after splitting it there.
std::size_t split_at(Project& p, std::size_t frame, double t) {
    const std::vector<std::size_t> pieces = divide_frame(p, frame, {t});
    return p.frames[pieces.front()].j;
}

// A member counts in either direction, so a pair drawn backwards is found as well.
bool joined(const Project& p, std::size_t a, std::size_t b) {
    for (const PFrame& f : p.frames)
        if ((f.i == a && f.j == b) || (f.i == b && f.j == a)) return true;
    return false;
}

}  // namespace

// True only if a joint may have been added to the model: a target on an existing joint, or none at
// all, is refused.
bool add_joint_at(Project& p, const SnapTarget& s) {
    if (s.status != 0) return false;
    if (s.on_frame && s.frame < p.frames.size()) {
        // A split can end on a joint that is already there, so the count tells whether one was
        // really added.
        const std::size_t before = p.joints.size();
        split_at(p, s.frame, s.parameter);
        return p.joints.size() != before;
    }
    joint_at_or_add_v(p, s.position);
    return true;
}

// Existing joints are reused. On a member, auto_joint decides between splitting it there and
// placing a joint at the position without a split.
std::size_t chain_joint(Project& p, const SnapTarget& s, bool auto_joint) {
    if (s.status == 1 && s.joint < p.joints.size()) return s.joint;
    if (s.on_frame && auto_joint && s.frame < p.frames.size()) return split_at(p, s.frame, s.parameter);
    return joint_at_or_add_v(p, s.position);
}

bool chain_frame(Project& p, std::size_t last, std::size_t j, std::size_t section, bool auto_joint) {
    const std::size_t sec = clamp_index(section, p.sections.size());
    // The section's role decides the type: a bracing section makes the member a truss.
    const bool truss = sec < p.sections.size() && p.sections[sec].role == Role::Bracing;
    if (!add_frame_once(p, last, j, sec, truss)) return false;
    // Runs only after a member was really added, so a refused duplicate leaves the other members
    // as they are.
    if (auto_joint) split_frames_at_crossings(p);
    return true;
}

std::optional<std::size_t> add_polygon_area(Project& p, std::span<const Vec3> points, std::size_t slab_type) {
    // Checked before any joint is made, so a refusal leaves the model unchanged.
    if (points.size() < 3 || p.slab_types.empty()) return std::nullopt;
    PArea a;
    a.slab = clamp_index(slab_type, p.slab_types.size());
    a.kind = p.slab_types[a.slab].kind;
    a.diaphragm = true;
    a.dist = Distribution::TwoWay;
    // Corners reuse nearby joints but do not split members, unlike those of add_rect_area.
    for (const Vec3& q : points) a.joints.push_back(joint_at_or_add_v(p, q));
    p.areas.push_back(std::move(a));
    return p.areas.size() - 1;
}

// Gives the corners in order round the rectangle, starting at c1. The coordinate across the view
// comes from c1 alone: in plan (0, 0, 3) and (6, 4, 3.5) give (0, 0, 3), (6, 0, 3), (6, 4, 3) and
// (0, 4, 3).
std::array<Vec3, 4> rect_corners(const Vec3& c1, const Vec3& c2, ViewKind kind) {
    switch (kind) {
        case ViewKind::ElevXZ:
            return {c1, Vec3{c2.x, c1.y, c1.z}, Vec3{c2.x, c1.y, c2.z}, Vec3{c1.x, c1.y, c2.z}};
        case ViewKind::ElevYZ:
            return {c1, Vec3{c1.x, c2.y, c1.z}, Vec3{c1.x, c2.y, c2.z}, Vec3{c1.x, c1.y, c2.z}};
        case ViewKind::PlanXY:
        case ViewKind::ThreeD:
            break;
    }
    return {c1, Vec3{c2.x, c1.y, c1.z}, Vec3{c2.x, c2.y, c1.z}, Vec3{c1.x, c2.y, c1.z}};
}

bool rect_degenerate(const Vec3& c1, const Vec3& c2, ViewKind kind) {
    const auto c = rect_corners(c1, c2, kind);
    // Corners 0 and 2 are opposite, so this is the diagonal. It is measured on the flattened
    // rectangle, where a difference across the view does not count.
    return norm(c[0] - c[2]) < 0.001;
}

namespace {

// Appends an area on `joints`: of `area_kind` in a plan (slabs and decks rigid diaphragms), a
// panel in an elevation; two-way, of slab type `slab_type` (clamped to the list).
std::size_t append_drawn_area(Project& p, std::vector<std::size_t> joints, ViewKind kind, std::size_t slab_type,
                              AreaKind area_kind) {
    PArea a;
    a.joints = std::move(joints);
    a.slab = clamp_index(slab_type, p.slab_types.size());
    // A 3D view counts as not being a plan, so an area drawn there also becomes a panel without a
    // diaphragm.
    const bool plan = kind == ViewKind::PlanXY;
    a.kind = plan ? area_kind : AreaKind::Panel;
    a.diaphragm = plan && (area_kind == AreaKind::Slab || area_kind == AreaKind::Deck);
    a.dist = Distribution::TwoWay;
    p.areas.push_back(std::move(a));
    return p.areas.size() - 1;
}

}  // namespace

std::optional<std::size_t> add_rect_area(Project& p, const Vec3& c1, const Vec3& c2, ViewKind kind,
                                         std::size_t slab_type, AreaKind area_kind) {
    if (rect_degenerate(c1, c2, kind) || p.slab_types.empty()) return std::nullopt;
    std::vector<std::size_t> joints;
    // Splitting ties the area to members that a corner touches midway. The corner order is kept,
    // as it becomes the outline of the area.
    for (const Vec3& q : rect_corners(c1, c2, kind)) joints.push_back(joint_at_splitting(p, q));
    return append_drawn_area(p, std::move(joints), kind, slab_type, area_kind);
}

// ================================================================ grid-based edits

std::pair<double, double> column_span(std::span<const double> levels, double g) {
    // Expects rising levels. With 0, 4 and 8 a height of 8 gives 4 to 8, the storey below it; 0
    // gives 0 to 4, as nothing lies lower; and 5, which is no level, gives the first storey. Where
    // a second level is lacking, a storey of 4 m is assumed.
    if (levels.empty()) return {g, g + 4.0};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (std::abs(levels[i] - g) > k_joint_tol) continue;
        if (i > 0) return {levels[i - 1], levels[i]};
        return {levels[0], levels.size() > 1 ? levels[1] : g + 4.0};
    }
    if (levels.size() == 1) return {g, g + 4.0};
    return {levels[0], levels[1]};
}

// Without a plane the height 0 is used. The result tells only whether a member was added: the base
// restraint below can change even when the column was already there.
bool add_column_at(Project& p, double x, double y, std::optional<double> plane, const ColumnOptions& o) {
    const std::vector<double> levels = level_elevations(p);
    const double g = plane.value_or(0.0);
    const auto [b, t] = column_span(levels, g);
    const std::size_t jb = joint_at_or_add(p, x, y, b);
    const std::size_t jt = joint_at_or_add(p, x, y, t);
    bool added = false;
    // Refuses a column of zero length and a second one between the same joints.
    if (jb != jt && !joined(p, jb, jt)) {
        PFrame f;
        f.i = jb;
        f.j = jt;
        f.section = clamp_index(o.section, p.sections.size());
        f.beta = o.angle;
        f.cardinal = 10;
        p.frames.push_back(f);
        added = true;
    }
    // Only a column standing on the lowest level gets a support. Base 0 fixes all six directions,
    // 1 only the first three, and any other value leaves the joint's restraints as they are.
    if (levels.empty() || std::abs(b - levels[0]) <= k_joint_tol) {
        auto& r = p.joints[jb].restraint;
        if (o.base == 0)
            r = {true, true, true, true, true, true};
        else if (o.base == 1)
            r = {true, true, true, false, false, false};
    }
    return added;
}

// Tests each crossing of an x and a y line at height z against the screen box; the results are
// ordered by x, then y.
std::vector<std::pair<double, double>> grid_points_in_box(const Project& p, const Camera& c, ScreenRect box, double z) {
    const GridLines g = grid_lines(p);
    std::vector<std::pair<double, double>> out;
    for (double x : g.x)
        for (double y : g.y)
            if (box_select_test(c, box, Vec3{x, y, z})) out.emplace_back(x, y);
    return out;
}

std::optional<GridSpan> nearest_grid_span(const Project& p, const Vec3& q, double z) {
    const GridLines g = grid_lines(p);
    std::optional<GridSpan> best;
    const auto consider = [&](const Vec3& a, const Vec3& b) {
        const Vec3 e = b - a;
        const double l2 = dot(e, e);
        // Clamping to 0 … 1 measures the distance to the span itself and not to its extension, so
        // a point past the end is measured from that end.
        const double u = l2 > 0.0 ? std::clamp(dot(q - a, e) / l2, 0.0, 1.0) : 0.0;
        const double d = norm(a + u * e - q);
        // On a tie the earlier span stays; those on the x lines come first.
        if (!best || d < best->distance) best = GridSpan{a, b, d};
    };
    // A span joins two neighbouring crossings, so an x line needs at least two y lines to carry
    // one, and the reverse below.
    if (!g.x.empty() && g.y.size() >= 2)
        for (double x : g.x)
            for (std::size_t k = 0; k + 1 < g.y.size(); ++k) consider({x, g.y[k], z}, {x, g.y[k + 1], z});
    if (!g.y.empty() && g.x.size() >= 2)
        for (double y : g.y)
            for (std::size_t k = 0; k + 1 < g.x.size(); ++k) consider({g.x[k], y, z}, {g.x[k + 1], y, z});
    return best;
}

// Within a quarter of the span's length, taken as at least 1 m: a 6 m span is reached from 1.5 m,
// a 0.5 m span from 0.25 m.
bool span_reachable(const GridSpan& s) { return s.distance <= 0.25 * std::max(norm(s.b - s.a), 1.0); }

// Also true when both ends fall on the same joint, where no beam could be placed. A missing end
// joint means the span is free.
bool span_occupied(const Project& p, const GridSpan& s) {
    const auto ja = joint_near(p, s.a), jb = joint_near(p, s.b);
    return ja && jb && (*ja == *jb || joined(p, *ja, *jb));
}

bool add_span_beam(Project& p, const GridSpan& s, std::size_t section) {
    const std::size_t ja = joint_at_or_add_v(p, s.a), jb = joint_at_or_add_v(p, s.b);
    if (ja == jb || joined(p, ja, jb)) return false;
    PFrame f;
    f.i = ja;
    f.j = jb;
    f.section = clamp_index(section, p.sections.size());
    p.frames.push_back(f);
    return true;
}

namespace {

Vec3 panel_point(ViewKind kind, double a, double b, double plane) {
    switch (kind) {
        case ViewKind::ElevXZ:
            return {a, plane, b};
        case ViewKind::ElevYZ:
            return {plane, a, b};
        case ViewKind::PlanXY:
        case ViewKind::ThreeD:
            break;
    }
    return {a, b, plane};
}

std::optional<std::pair<double, double>> cell_of(std::span<const double> coords, double v) {
    // Both bounds are inclusive, so a value on a shared line belongs to the earlier cell: with 0,
    // 6 and 12 the value 6 gives 0 to 6. Outside the lines there is no cell.
    for (std::size_t k = 0; k + 1 < coords.size(); ++k)
        if (coords[k] <= v && v <= coords[k + 1]) return std::pair{coords[k], coords[k + 1]};
    return std::nullopt;
}

}  // namespace

Panel find_panel(const Project& p, ViewKind kind, double plane, const Vec3& hit) {
    Panel cell;
    const GridLines g = grid_lines(p);
    const std::vector<double> levels = level_elevations(p);
    // Axis a is X and b is Y, except in an elevation, where b follows the levels and a is the
    // horizontal axis of that view.
    std::span<const double> a_axis = g.x, b_axis = g.y;
    double va = hit.x, vb = hit.y;
    if (kind == ViewKind::ElevXZ) {
        b_axis = levels;
        vb = hit.z;
    } else if (kind == ViewKind::ElevYZ) {
        a_axis = g.y;
        b_axis = levels;
        va = hit.y;
        vb = hit.z;
    }
    const auto ca = cell_of(a_axis, va), cb = cell_of(b_axis, vb);
    if (!ca || !cb) return cell;
    cell.a1 = ca->first;
    cell.a2 = ca->second;
    cell.b1 = cb->first;
    cell.b2 = cb->second;
    // Goes round the cell, so corners 0 and 2 are opposite. add_x_bracing takes its diagonals from
    // this order and add_panel_area its outline.
    const std::array<std::pair<double, double>, 4> at{
        {{cell.a1, cell.b1}, {cell.a2, cell.b1}, {cell.a2, cell.b2}, {cell.a1, cell.b2}}};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto j = joint_near(p, panel_point(kind, at[k].first, at[k].second, plane));
        if (!j) {
            // The cell's limits are already set at this point, but its corner joints are complete
            // only with status Ok. Only joints are asked for, not members along the edges.
            cell.status = Panel::Status::NotClosed;
            return cell;
        }
        cell.corners[k] = *j;
    }
    cell.status = Panel::Status::Ok;
    return cell;
}

std::optional<std::size_t> add_panel_area(Project& p, const Panel& cell, ViewKind kind, std::size_t slab_type,
                                          AreaKind area_kind) {
    if (cell.status != Panel::Status::Ok || p.slab_types.empty()) return std::nullopt;
    // The corners are existing joints, so no joint is added and no member split.
    return append_drawn_area(p, {cell.corners.begin(), cell.corners.end()}, kind, slab_type, area_kind);
}

// Uses only the cell's limits, not its corner joints or status. Direction 0 lays the beams along X
// and spaces them in Y; any other value swaps the two.
std::size_t add_secondary_beams(Project& p, const Panel& cell, double z, std::uint8_t direction, std::size_t count,
                                std::size_t section) {
    const std::size_t n = std::max<std::size_t>(count, 1);
    const std::size_t sec = clamp_index(section, p.sections.size());
    std::size_t added = 0;
    for (std::size_t s = 1; s <= n; ++s) {
        // Even spacing without a beam on the edges: two beams lie at 1/3 and 2/3, so at 2 and 4 m
        // in a 6 m cell.
        const double f = double(s) / double(n + 1);
        Vec3 a, b;
        if (direction == 0) {
            const double y = cell.b1 + f * (cell.b2 - cell.b1);
            a = {cell.a1, y, z};
            b = {cell.a2, y, z};
        } else {
            const double x = cell.a1 + f * (cell.a2 - cell.a1);
            a = {x, cell.b1, z};
            b = {x, cell.b2, z};
        }
        // The ends split the edge beams they meet, which ties the new beam to them. ja is used
        // after the second split, so dividing a member must not renumber the joints.
        const std::size_t ja = joint_at_splitting(p, a), jb = joint_at_splitting(p, b);
        // A beam already in place is skipped and not counted.
        if (ja == jb || joined(p, ja, jb)) continue;
        PFrame fr;
        fr.i = ja;
        fr.j = jb;
        fr.section = sec;
        fr.release_i = fr.release_j = true;
        p.frames.push_back(fr);
        ++added;
    }
    return added;
}

std::size_t add_x_bracing(Project& p, const Panel& cell, std::size_t section) {
    if (cell.status != Panel::Status::Ok) return 0;
    const std::size_t sec = clamp_index(section, p.sections.size());
    std::size_t added = 0;
    // The two diagonals, each added as a truss member. They are not divided where they cross,
    // unlike members drawn with chain_frame and auto_joint. A diagonal that add_frame_once refuses
    // is not counted, so the result is 0, 1 or 2.
    for (const auto& [a, b] :
         {std::pair{cell.corners[0], cell.corners[2]}, std::pair{cell.corners[1], cell.corners[3]}})
        if (add_frame_once(p, a, b, sec, true)) ++added;
    return added;
}

}  // namespace tavik
