#include "view/tools.hpp"

#include <cmath>

namespace tavik {

bool box_mode(std::uint8_t tool, bool is_3d, bool shift) {
    if (tool == k_view_tool_box || tool == k_view_tool_quick_column || tool == k_view_tool_grid_beam) return true;
    return tool == k_view_tool_select && (shift || !is_3d);
}

namespace {
// The grid-beam and quick-column boxes act through their own tools.
void box_tool_stub(std::uint8_t, const SelectionBox&) {}
// The snap marker and rubber band of the drawing tools.
void drawing_feedback_stub(const PaneScene&, paint::Painter&) {}
}  // namespace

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
        st.pointer_position = unproject_to_plane(scene.camera, *in.pointer, wp.point, wp.normal);
    } else {
        st.hover = {};
    }
    if (in.hovered && in.pointer && st.hover.kind == PickKind::Frame && cx.result_view && cx.analysis) {
        if (const auto text = force_readout_text(*cx.analysis, cx.result_index, st.hover.index, st.hover.parameter,
                                                 cx.member_labels, cx.english))
            paint_force_readout(*text, *in.pointer, out);
    }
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
    if (in.dragged_primary && !in.drag_stopped) {
        if (boxing) {
            if (st.drag_start && in.interact) paint_selection_box(selection_box(*st.drag_start, *in.interact), out);
        } else if (cx.tool == k_view_tool_select && scene.is_3d && !in.shift) {
            orbit_view(st.view, in.drag_delta);
        }
    }
    // 5. end of a primary drag: the box actions
    if (in.drag_stopped) {
        const std::optional<paint::Pt> start = st.drag_start;
        st.drag_start.reset();
        if (start && in.interact &&
            std::hypot(in.interact->x - start->x, in.interact->y - start->y) > k_box_min_travel) {
            const SelectionBox box = selection_box(*start, *in.interact);
            if (cx.tool == k_view_tool_quick_column || cx.tool == k_view_tool_grid_beam) box_tool_stub(cx.tool, box);
            else if (boxing) apply_box(st.selection, box, picks, cx.project, cx.sets, in.ctrl || in.shift);
        }
    }
    // 6. double-click fit
    if (in.double_click && cx.tool == k_view_tool_select && st.hover.kind == PickKind::None) st.view.fit_pending = true;
    // 7. drawing tools' feedback
    drawing_feedback_stub(scene, out);
    // 8. right-click
    if (in.secondary_click) {
        if (cx.tool != k_view_tool_select) {
            outcome.end_drawing = true;
        } else {
            if (in.interact) apply_right_click(st.selection, pick_at(*in.interact));
            outcome.open_context_menu = true;
        }
    }
    // 9. click selection
    if (in.primary_click && in.interact && (cx.tool == k_view_tool_select || cx.tool == k_view_tool_box)) {
        const PickHit hit = pick_at(*in.interact);
        if (cx.click_tool_active && hit.kind == PickKind::Frame) outcome.click = hit;
        else apply_click(st.selection, hit, in.ctrl || in.shift);
    }
    return outcome;
}

}  // namespace tavik
