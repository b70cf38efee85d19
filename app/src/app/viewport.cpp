/*
 * Runs the central area for one frame and turns pointer input on it into model edits.
 * central_frame paints each pane, lets the view tools interpret the pointer against the scene just
 * drawn, and passes the outcome to the drawing tools or the click tools. Drawing tools check their
 * input, take a checkpoint, edit the project and drop the results; click tools keep the analysis
 * and run the design again. Unfinished drawings live in the workspace as a joint chain, a
 * rectangle corner or polygon points, and switching tools or ending the drawing settles them. The
 * functions share the workspace's viewport scratch, whose scenes and membership sets must match
 * the current model before a click is picked against them.
 */
#include "app/viewport.hpp"

#include "app/drawing_cache.hpp"
#include "app/frame_update.hpp"
#include "app/long_work.hpp"
#include "app/workflow.hpp"
#include "checks/design_run.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/generators.hpp"
#include "project/levels.hpp"
#include "view/scene.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace tavik {

namespace {

// Fills the sheets area when no report preview is on show. It goes through the obstacles in turn
// and stops at the first: no design, no sheet chosen (the report button is offered), drawing set
// not current, sheet index out of range.
void report_area(App& app, const PointerInput& pointer, CentralFrame& out, paint::Painter& painter) {
    const Workspace& ws = app.ws;
    const bool sheet = ws.sheet_preview.sheet.has_value();
    if (!app.results.design) {
        out.centred_label = sheet ? tr("Jalankan Analisa & Desain dulu (F5): gambar kerja diambil dari hasil desain.",
                                       "Run Analysis & Design first (F5).")
                                  : tr("Jalankan Analisa & Desain dulu (F5): laporan memuat hasil desain.",
                                       "Run Analysis & Design first (F5).");
        return;
    }
    if (!sheet) {
        out.report_button = true;
        return;
    }
    // the chosen sheet of the cached set, panned and zoomed by the area's pointer
    const DrawingSetState state = cached_drawing_set(app);
    // Only a current set may be painted, because the others do not match the model. The progress
    // bar appears solely while this set is being built, since the session's job may be some other
    // work.
    if (state != DrawingSetState::Current) {
        out.centred_label = drawing_set_wait_text(state);
        if (const auto bar = job_bar(app.session); bar && state == DrawingSetState::Building)
            out.centred_progress = bar->fraction;
        return;
    }
    // The chosen index can outlive the set it was picked from, and a rebuilt set may have fewer
    // sheets.
    if (!app.drawing_set || *ws.sheet_preview.sheet >= app.drawing_set->sheets.size()) return;
    const ScreenRect area = out.layout.content;
    SheetInput in;
    in.hovered = pointer.hovered;
    // Dragging with whichever button pans the sheet; nothing on it can be selected or drawn.
    in.dragged = pointer.dragged_primary || pointer.dragged_secondary || pointer.dragged_middle;
    in.drag_delta = pointer.drag_delta;
    in.double_click = pointer.double_click;
    in.scroll = pointer.scroll;
    in.pointer = pointer.pointer;
    // Before painting, so that this frame's pan and zoom already show.
    sheet_interact(app.ws.sheet_preview, area, in);
    paint_sheet(*app.drawing_set, *app.ws.sheet_preview.sheet, app.ws.sheet_preview, area, layer_pen, english(),
                painter);
}

}  // namespace

// Layout first, then each pane in turn: input, drawing, tools, edits. An edit made in one pane is
// therefore seen by the panes after it in the same frame, while the panes before it show it at the
// next frame.
CentralFrame central_frame(App& app, const CentralInput& in, paint::Painter& out) {
    CentralFrame frame;
    frame.layout = central_layout(in.region, app.ws.workflow_tab, app.ws.tool, app.ws.pane_count, app.ws.active_pane);
    // The sheets area has no model panes, and its pointer arrives as that of pane 0.
    if (frame.layout.sheets) {
        // a built preview stays on show whatever the results: only its refresh rebuilds it
        frame.report_page = !app.ws.sheet_preview.sheet && app.win.preview.report_preview.has_value();
        if (!frame.report_page) report_area(app, in.panes[0], frame, out);
        return frame;
    }
    ViewportScratch& scratch = app.ws.viewport_scratch;
    // The selection and hiding sets are built once for all panes and refreshed below when a tool
    // edits the model.
    build_membership(app.doc.project, app.ws.selection, scratch.sets);
    const std::span<const double> ratios =
        app.results.design ? std::span<const double>(app.results.design->ratios) : std::span<const double>();
    const ColorMode mode = effective_color_mode(app.ws.pass_fail_colours, app.ws.ratio_colours, app.ws.color_mode);

    for (std::size_t j = 0; j < frame.layout.n_panes; ++j) {
        const PointerInput& pin = in.panes[j];
        // Set before the pane is drawn, so that its legend test and the tools below already treat
        // it as the active one.
        if (pin.primary_click || pin.secondary_click || pin.drag_started) app.ws.active_pane = std::uint32_t(j);
        PaneScene& scene = scratch.scenes[j];
        ModelViewInput mv{app.doc.project,
                          scratch.sets,
                          app.ws.hover,
                          app.ws.display,
                          app.session.dark_theme,
                          mode,
                          app.results.design.has_value(),
                          ratios,
                          false};
        mv.passfail_colours = app.ws.pass_fail_colours;
        mv.ratio_colours = app.ws.ratio_colours;
        // Taken anew for each pane, like the analysis pointer below: a click in an earlier pane
        // can drop or replace the results these point into.
        mv.design = app.results.design ? &*app.results.design : nullptr;
        mv.member_names = screen_member_names(app.doc, app.results);
        mv.show_legend = app.ws.show_legend;
        // With several panes the legend belongs to the active one alone, which keeps it from being
        // repeated.
        mv.legend_pane = app.ws.pane_count == 1 || app.ws.active_pane == j;
        mv.pixels_per_point = in.pixels_per_point;
        mv.analysis = app.results.analysis ? &*app.results.analysis : nullptr;
        mv.project_revision = app.doc.project_revision;
        mv.view_mode = app.ws.view_mode;
        mv.lang = screen_lang();
        mv.results = app.ws.result_display;
        mv.loads = app.ws.load_display;
        mv.clock = app.session.clock;
        // Needs an analysis and the Results mode as well, because the result view keeps its last
        // setting while the model is being edited.
        mv.deformed_shown = mv.analysis && app.ws.view_mode == ViewMode::Results &&
                            (mv.results.view == ResultView::Deformation || mv.results.view == ResultView::Mode);
        mv.stress_results =
            mv.analysis && app.ws.view_mode == ViewMode::Results && mv.results.view == ResultView::Stress;
        // Limited before the narrowing cast: an axis of 256 would otherwise wrap to 0 and cut
        // along a valid axis.
        if (app.win.section_cut)
            mv.section_cut = CutPlane{std::uint8_t(std::min<std::size_t>(app.win.section_cut->axis, 255)),
                                      app.win.section_cut->coordinate};
        if (const auto t = app.ws.solid_textures.find(std::uint32_t(j)); t != app.ws.solid_textures.end())
            mv.solid_texture = t->second;
        // a side panel that opens or closes narrows or widens the pane: the model stays under the
        // pointer (a new pane layout is laid out afresh)
        if (scratch.n_panes == frame.layout.n_panes && !app.ws.views[j].fit_pending)
            keep_model_in_place(app.ws.views[j], scene.rect, frame.layout.panes[j].canvas);
        // Must come before the tools: it refreshes `scene`, whose screen positions the picking
        // below relies on.
        paint_model_view(app.ws.views[j], mv, frame.layout.panes[j].canvas, out, scene);

        ToolContext cx{app.doc.project, scratch.sets, app.ws.tool};
        cx.click_tool_active = app.ws.workflow_tab == WorkflowTab::Review && app.ws.click_tool.has_value();
        // The chain holds joint indices, so its end is checked against the project before it is
        // read. The drawn scene is a separate list and gets its own check.
        if (!app.ws.draw_chain.empty() && app.ws.draw_chain.back() < app.doc.project.joints.size()) {
            cx.chain_last = app.doc.project.joints[app.ws.draw_chain.back()].pos;
            if (app.ws.draw_chain.back() < scene.joints.size())
                cx.chain_last_screen = scene.joints[app.ws.draw_chain.back()];
        }
        cx.rect_corner = app.ws.rect_corner;
        cx.polygon_points = app.ws.polygon_points;
        cx.analysis = app.results.analysis ? &*app.results.analysis : nullptr;
        cx.result_view = app.ws.view_mode == ViewMode::Results;
        cx.result_index = app.ws.result_display.result_index;
        if (app.ws.view_mode == ViewMode::Results && app.results.analysis)
            cx.member_labels = screen_member_names(app.doc, app.results);  // per pane: an earlier pane may have edited
        cx.english = english();
        // The tools change only the view, hover, selection and drag state handed to them. Model
        // edits come back as an outcome and are carried out below, where the whole application
        // state is at hand.
        const ToolOutcome done = handle_view_tools(
            ToolState{app.ws.views[j], app.ws.selection, app.ws.hover, app.ws.pointer_position, app.ws.drag_start}, cx,
            pin, scene, out);
        // Noted before the outcome is carried out, to tell afterwards whether the model was
        // edited.
        const std::uint64_t revision = app.doc.project_revision;
        if (done.end_drawing) end_drawing(app);
        if (done.click) apply_click_tool(app, done.click->index);
        if (done.tool_click) tool_click(app, j, *done.tool_click);
        if (done.tool_box) tool_box(app, j, *done.tool_box);
        // the later panes pick against the edited model
        if (app.doc.project_revision != revision) build_membership(app.doc.project, app.ws.selection, scratch.sets);
        // Gathered over the panes, so a later pane without a request does not cancel an earlier
        // one.
        frame.context_menu = frame.context_menu || done.open_context_menu;
    }
    // Kept for the next frame: when the number of panes has changed, the old rectangles say
    // nothing about the new ones and keep_model_in_place is skipped.
    scratch.n_panes = frame.layout.n_panes;
    // Drawn after the loop so that no neighbouring pane paints over the outline. A single pane
    // needs none, and the layout's mark is then cleared.
    if (app.ws.pane_count > 1 && app.ws.active_pane < frame.layout.n_panes) {
        frame.layout.outlined = app.ws.active_pane;
        const ScreenRect& p = frame.layout.panes[app.ws.active_pane].pane;
        paint::clip(out, {in.region.x0, in.region.y0}, {in.region.x1, in.region.y1});
        paint::rect(out, {p.x0, p.y0}, {p.x1, p.y1}, 0.0f, std::nullopt, paint::Stroke{1.0f, k_active_outline});
    } else {
        frame.layout.outlined.reset();
    }
    return frame;
}

// Turns the collected points into one area. The drawing is over whatever the outcome: fewer than
// three points vanish silently, a project without slab types gives a notice, and neither leaves a
// checkpoint.
void commit_polygon_area(Document& doc, Results& results, Workspace& ws, Session& session) {
    std::vector<Vec3> points = std::move(ws.polygon_points);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Doing it here
    // also covers the early returns.
    ws.polygon_points.clear();
    if (points.size() < 3) return;
    if (doc.project.slab_types.empty()) {
        notify(session,
               tr("Belum ada tipe pelat: area tidak dibuat.", "No slab type defined: the area was not created."));
        return;
    }
    push_undo(doc, results, ws);
    add_polygon_area(doc.project, points, ws.draw_slab_type);
    drop_results(doc, results, ws);
}

// ================================================================ drawing tools

namespace {

void say(App& app, const char* id, const char* en) { notify(app.session, tr(id, en)); }

// Reports and returns false when there is no section to assign. Callers ask before push_undo, so
// that a refusal leaves no empty undo step.
bool need_sections(App& app) {
    if (!app.doc.project.sections.empty()) return true;
    say(app, "Belum ada penampang: tidak ada yang dibuat.", "No frame section defined: nothing was created.");
    return false;
}
bool need_slab_types(App& app) {
    if (!app.doc.project.slab_types.empty()) return true;
    say(app, "Belum ada tipe pelat: area tidak dibuat.", "No slab type defined: the area was not created.");
    return false;
}
void need_plan(App& app) { say(app, "Gunakan tampilan XY (denah)", "Use an XY plan view"); }

// A pane number past the list falls back to the last scene. The list itself must not be empty.
const PaneScene& scene_of(const Workspace& ws, std::size_t pane) {
    return ws.viewport_scratch.scenes[std::min<std::size_t>(pane, ws.viewport_scratch.scenes.size() - 1)];
}

// Snaps against the scene as last drawn in that pane, together with the current membership sets,
// so what is hidden or shown there is taken into account.
SnapTarget snap_at(const Document& doc, const Workspace& ws, const PaneScene& scene, paint::Pt q) {
    return snap_point(pick_inputs(scene), doc.project, ws.viewport_scratch.sets, scene.camera, scene.kind, q);
}

ColumnOptions column_options(const Workspace& ws) {
    return ColumnOptions{ws.draw_section, ws.column_angle, ws.column_base};
}

// Uses the selection to tell delete_selection what to remove. Whatever was selected before is
// forgotten, not deleted; a click that hits nothing passes on an empty selection.
void delete_click(App& app, const PaneScene& scene, paint::Pt q) {
    const PickHit hit = pick_object(pick_inputs(scene), app.doc.project, app.ws.viewport_scratch.sets, q);
    app.ws.selection = {};
    if (hit.kind == PickKind::Joint)
        app.ws.selection.joints.insert(hit.index);
    else if (hit.kind == PickKind::Frame)
        app.ws.selection.frames.insert(hit.index);
    else if (hit.kind == PickKind::Area)
        app.ws.selection.areas.insert(hit.index);
    delete_selection(app.doc, app.results, app.ws);
}

// Extends the running chain by one joint. Clicks on A, B and C take one checkpoint at A, then add
// the frames A-B and B-C, so a single undo removes the whole chain. A negative status, meaning no
// snap target, changes nothing.
void draw_frame_click(Document& doc, Results& results, Workspace& ws, Session& session, const SnapTarget& s) {
    if (s.status < 0) return;
    if (ws.draw_chain.empty()) push_undo(doc, results, ws);  // a whole chain is one undo step
    const std::size_t j = chain_joint(doc.project, s, session.auto_joint);
    // The first click has no previous joint to connect, and a repeated click on the same joint
    // must not create a frame of zero length.
    if (!ws.draw_chain.empty() && ws.draw_chain.back() != j) {
        chain_frame(doc.project, ws.draw_chain.back(), j, ws.draw_section, session.auto_joint);
    }
    drop_results(doc, results, ws);
    ws.draw_chain.push_back(j);
}

// Collects points until one lands on the first again. The points stay in the workspace, so no
// checkpoint is needed before commit_polygon_area takes its own.
void polygon_click(Document& doc, Results& results, Workspace& ws, Session& session, const SnapTarget& s) {
    if (s.status < 0) return;
    // Closing needs three points already stored; the closing click itself is not added, so the
    // first corner is not doubled.
    if (ws.polygon_points.size() >= 3 && norm(s.position - ws.polygon_points.front()) < k_joint_tol) {
        commit_polygon_area(doc, results, ws, session);
        return;
    }
    ws.polygon_points.push_back(s.position);
}

// The first click stores a corner, the second builds the area between the two.
void rect_click(App& app, const SnapTarget& s, ViewKind kind) {
    if (s.status < 0) return;
    if (!app.ws.rect_corner) {
        app.ws.rect_corner = s.position;
        return;
    }
    const Vec3 c1 = *app.ws.rect_corner;
    // Cleared before the tests, so that after a refused rectangle the next click starts a new one.
    app.ws.rect_corner.reset();
    // A degenerate rectangle is dropped silently; the slab type notice appears just for one that
    // could have been built.
    if (rect_degenerate(c1, s.position, kind) || !need_slab_types(app)) return;
    push_undo(app.doc, app.results, app.ws);
    add_rect_area(app.doc.project, c1, s.position, kind, app.ws.draw_slab_type, app.ws.area_kind);
    drop_results(app.doc, app.results, app.ws);
}

// Places a beam on the grid span nearest to the click. The caller admits XY plans only, which is
// why the click can be projected onto a horizontal plane.
void grid_beam_click(App& app, const PaneScene& scene, paint::Pt q) {
    const Camera& c = scene.camera;
    const std::optional<Vec3> hit = unproject_to_plane(c, q, c.target, {0, 0, 1});
    if (!hit) return;
    // The projected point lies on the plane through the camera's target, so the beam's elevation
    // is taken from the pane's level instead, 0 without one.
    const double z = scene.plane.value_or(0.0);
    const std::optional<GridSpan> span = nearest_grid_span(app.doc.project, *hit, z);
    if (!span) return;
    if (!span_reachable(*span)) {
        say(app, "Klik dekat garis grid di antara dua titik grid", "Click near a grid span");
        return;
    }
    // Checked before the checkpoint, so a second click on the same span adds neither a duplicate
    // beam nor an undo step.
    if (span_occupied(app.doc.project, *span)) {
        say(app, "Sudah ada balok di sini", "A beam is already here");
        return;
    }
    if (!need_sections(app)) return;
    push_undo(app.doc, app.results, app.ws);
    add_span_beam(app.doc.project, *span, app.ws.draw_section);
    drop_results(app.doc, app.results, app.ws);
}

// Shared by the tools that fill a panel: it finds the cell under the click once, then lets the
// active tool build in it.
void panel_click(App& app, const PaneScene& scene, paint::Pt q) {
    const Camera& c = scene.camera;
    // The plane faces the viewer: an XZ elevation has Y as its normal, a YZ elevation X. The
    // horizontal default serves the plan; a 3D view also takes it but is turned away below.
    const Vec3 normal = scene.kind == ViewKind::ElevXZ   ? Vec3{0, 1, 0}
                        : scene.kind == ViewKind::ElevYZ ? Vec3{1, 0, 0}
                                                         : Vec3{0, 0, 1};
    const std::optional<Vec3> hit = unproject_to_plane(c, q, c.target, normal);
    if (!hit) return;
    if (scene.kind == ViewKind::ThreeD) {
        say(app, "Gunakan tampilan ortho (XY/XZ/YZ)", "Use an ortho view");
        return;
    }
    const double plane = scene.plane.value_or(0.0);
    const Panel cell = find_panel(app.doc.project, scene.kind, plane, *hit);
    // NoCell and NotClosed are told apart so that the notice says whether there is no panel at all
    // or only a frame missing on its edge.
    if (cell.status == Panel::Status::NoCell) {
        say(app, "Tidak ada panel tertutup di sini", "No closed panel here");
        return;
    }
    if (cell.status == Panel::Status::NotClosed) {
        say(app, "Panel tidak tertutup frame", "Panel is not closed by frames");
        return;
    }
    // Each branch tests its own needs before its checkpoint. A refused case returns and keeps the
    // results, while a case that edited the model breaks out to drop_results below.
    switch (app.ws.tool) {
        case Tool::QuickArea:
            if (!need_slab_types(app)) return;
            push_undo(app.doc, app.results, app.ws);
            add_panel_area(app.doc.project, cell, scene.kind, app.ws.draw_slab_type, app.ws.area_kind);
            break;
        case Tool::SecondaryBeams:
            if (scene.kind != ViewKind::PlanXY) {
                say(app, "Balok anak hanya di denah XY", "Secondary beams: XY plan only");
                return;
            }
            if (!need_sections(app)) return;
            push_undo(app.doc, app.results, app.ws);
            add_secondary_beams(app.doc.project, cell, plane, app.ws.secondary_direction, app.ws.secondary_count,
                                app.ws.draw_section);
            break;
        case Tool::XBracing:
            if (!need_sections(app)) return;
            push_undo(app.doc, app.results, app.ws);
            add_x_bracing(app.doc.project, cell, app.ws.brace_section);
            break;
        default:
            return;
    }
    drop_results(app.doc, app.results, app.ws);
}

}  // namespace

// Forgets the unfinished drawing only. Frames that a chain has already added stay in the model.
void clear_pending(Workspace& ws) {
    ws.draw_chain.clear();
    ws.rect_corner.reset();
    ws.polygon_points.clear();
}

// A polygon with at least three points is closed into an area, while a shorter one, a frame chain
// or a single rectangle corner is simply dropped.
void end_drawing(App& app) {
    if (app.ws.tool == Tool::PolygonArea && app.ws.polygon_points.size() >= 3)
        commit_polygon_area(app.doc, app.results, app.ws, app.session);
    clear_pending(app.ws);
}

// Sends a click in a pane to the active tool's action. Tools without a case here, such as Select,
// do not edit the model by clicking.
void tool_click(App& app, std::size_t pane, paint::Pt q) {
    const PaneScene& scene = scene_of(app.ws, pane);
    switch (app.ws.tool) {
        case Tool::AddJoint: {
            const SnapTarget s = snap_at(app.doc, app.ws, scene, q);
            // Only status 0, a free point, adds a joint. The same test turns away a negative
            // status, which stands for no snap target.
            if (s.status != 0) return;  // an existing joint: nothing to add
            push_undo(app.doc, app.results, app.ws);
            add_joint_at(app.doc.project, s);
            drop_results(app.doc, app.results, app.ws);
            return;
        }
        case Tool::DrawFrame:
            draw_frame_click(app.doc, app.results, app.ws, app.session, snap_at(app.doc, app.ws, scene, q));
            return;
        case Tool::PolygonArea:
            polygon_click(app.doc, app.results, app.ws, app.session, snap_at(app.doc, app.ws, scene, q));
            return;
        case Tool::RectArea:
            rect_click(app, snap_at(app.doc, app.ws, scene, q), scene.kind);
            return;
        case Tool::Delete:
            delete_click(app, scene, q);
            return;
        case Tool::QuickColumn: {
            if (scene.kind != ViewKind::PlanXY) return need_plan(app);
            const SnapTarget s = snap_at(app.doc, app.ws, scene, q);
            if (s.status < 0 || !need_sections(app)) return;
            push_undo(app.doc, app.results, app.ws);
            // The level is passed on as an optional, without the default of 0 used elsewhere, so
            // add_column_at can tell a plan without a level from one at elevation 0.
            add_column_at(app.doc.project, s.position.x, s.position.y, scene.plane, column_options(app.ws));
            drop_results(app.doc, app.results, app.ws);
            return;
        }
        case Tool::GridBeam:
            if (scene.kind != ViewKind::PlanXY) return need_plan(app);
            grid_beam_click(app, scene, q);
            return;
        case Tool::QuickArea:
        case Tool::SecondaryBeams:
        case Tool::XBracing:
            panel_click(app, scene, q);
            return;
        default:
            return;
    }
}

// Handles a dragged box for the two tools that accept one, quick columns and grid beams. Both work
// on plan positions, so boxes in other views are ignored.
void tool_box(App& app, std::size_t pane, const SelectionBox& box) {
    const PaneScene& scene = scene_of(app.ws, pane);
    if (scene.kind != ViewKind::PlanXY) return;
    const double z = scene.plane.value_or(0.0);
    if (app.ws.tool == Tool::QuickColumn) {
        const auto points = grid_points_in_box(app.doc.project, scene.camera, box.rect, z);
        if (points.empty() || !need_sections(app)) return;
        push_undo(app.doc, app.results, app.ws);
        // One checkpoint covers the whole box, so a single undo removes all its columns.
        for (const auto& [x, y] : points) add_column_at(app.doc.project, x, y, scene.plane, column_options(app.ws));
        drop_results(app.doc, app.results, app.ws);
    } else if (app.ws.tool == Tool::GridBeam) {
        if (!need_sections(app)) return;
        // tried on a copy first, so that a box that adds nothing leaves no checkpoint
        Project trial = app.doc.project;
        const Camera cam = scene.camera;
        // The section index is clamped because the stored choice may lie past a list that has
        // since become shorter. The test callback limits the beams to points inside the box on
        // screen.
        const std::size_t n = add_grid_beams(trial, z, clamp_index(app.ws.draw_section, trial.sections.size()),
                                             [&](const Vec3& v) { return box_select_test(cam, box.rect, v); });
        if (n > 0) {
            push_undo(app.doc, app.results, app.ws);
            // The finished copy replaces the project, which avoids running the same edit twice. It
            // follows push_undo, so the checkpoint still holds the project without the beams.
            app.doc.project = std::move(trial);
            drop_results(app.doc, app.results, app.ws);
        }
        notify(app.session, std::to_string(n) + " " + tr("balok dibuat di garis grid", "grid beams created"));
    }
}

namespace {

// The first section with the role, if any.
std::optional<std::size_t> first_with_role(const Project& p, Role r) {
    // The lowest index wins, so the order of the section list decides which section a tool starts
    // with.
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].role == r) return k;
    return std::nullopt;
}

}  // namespace

void switch_tool(Document& doc, Results& results, Workspace& ws, Session& session, Tool tool) {
    // A closable polygon is committed while its tool is still active and before clear_pending,
    // which would otherwise throw its points away.
    if (ws.tool == Tool::PolygonArea && ws.polygon_points.size() >= 3) commit_polygon_area(doc, results, ws, session);
    clear_pending(ws);
    ws.tool = tool;
}

// Switching as from the toolbar: besides the change of tool it preselects a section by role and
// may open the section prompt. With no section of the wanted role the previous choice stays.
void choose_tool(Document& doc, Results& results, Workspace& ws, Session& session, Tool tool) {
    switch_tool(doc, results, ws, session, tool);
    if (tool == Tool::DrawFrame || tool == Tool::QuickColumn) {
        if (session.ask_section) ws.section_prompt = true;
        if (const auto s = first_with_role(doc.project, tool == Tool::DrawFrame ? Role::Beam : Role::Column))
            ws.draw_section = *s;
    } else if (tool == Tool::SecondaryBeams) {
        // Secondary beams ask as well but keep the current section, since no role is looked up for
        // them.
        if (session.ask_section) ws.section_prompt = true;
    } else if (tool == Tool::XBracing) {
        // Bracing has a section of its own, so choosing this tool leaves the section of the beams
        // and columns untouched.
        if (const auto s = first_with_role(doc.project, Role::Bracing)) ws.brace_section = *s;
    }
}

// ================================================================ draw toolbar and option strip

namespace {

// Stands in the table's tool column for buttons that run a function instead of activating a tool.
constexpr std::nullopt_t k_action = std::nullopt;

// clang-format off
const ToolbarButton k_toolbar[] = {
    {"↖", "Pilih (Spasi)", "Select (Space)", Tool::Select, nullptr},
    {"⬚", "Pilih kotak (S)", "Box select (S)", Tool::BoxSelect, nullptr},
    {"⊕", "Tambah joint", "Add joint", Tool::AddJoint, nullptr},
    {"╱", "Gambar frame", "Draw frame", Tool::DrawFrame, nullptr},
    {"▮", "Kolom cepat (denah XY)", "Quick column (XY plan)", Tool::QuickColumn, nullptr},
    {"✏", "Gambar pelat/deck (poligon)", "Draw slab/deck (polygon)", Tool::PolygonArea, nullptr},
    {"▣", "Area cepat (klik di dalam panel)", "Quick area (click inside panel)", Tool::QuickArea, nullptr},
    {"▭", "Area persegi (2 sudut)", "Rectangular area (2 corners)", Tool::RectArea, nullptr},
    {"☰", "Balok anak (denah XY)", "Secondary beams (XY plan)", Tool::SecondaryBeams, nullptr},
    {"✖", "Bresing X (klik panel)", "X-bracing (click panel)", Tool::XBracing, nullptr},
    {"⇹", "Pindah/Salin/Rotasi (M/C/R)", "Move/Copy/Rotate (M/C/R)", k_action,
     [](App& a) { a.win.transform.transform_mode = TransformMode::Move; }, true},
    {"🗑", "Hapus (klik objek)", "Delete (click object)", Tool::Delete, nullptr},
    {"⛶", "Zoom ke model (F)", "Zoom to model (F)", k_action,
     [](App& a) { for (View& v : a.ws.views) v.fit_pending = true; }},
    {"📷", "Simpan gambar PNG", "Save PNG image", k_action, [](App& a) { a.session.screenshot_requested = true; }},
};
// clang-format on

struct OptionRow {
    // The key by which tool_options finds the row.
    Tool tool;
    std::vector<ToolOption> options;
    const char* hint_id;
    const char* hint_en;
};

// Built on the first call and kept for the program's life. Both hint languages are stored, so a
// change of language needs no rebuild.
const std::vector<OptionRow>& option_rows() {
    using O = ToolOption;
    static const std::vector<OptionRow> rows = {
        {Tool::DrawFrame,
         {O::Section},
         "Klik titik awal lalu titik berikutnya; klik kanan / Esc untuk berhenti. Snap: joint, tengah, tepi, grid.",
         "Click start then next points; right-click/Esc to stop."},
        {Tool::QuickColumn,
         {O::Section, O::ColumnBase, O::ColumnAngle},
         "Denah XY: klik titik grid (atau seret kotak) → kolom dari lantai bawah ke lantai aktif.",
         "XY plan: click grid point (or drag box)."},
        {Tool::GridBeam,
         {O::Section},
         "Denah XY: klik garis grid di antara dua titik → balok; seret kotak → balok di semua garis grid antar kolom "
         "di dalam kotak.",
         "XY plan: click a grid span, or drag a box."},
        {Tool::PolygonArea,
         {O::AreaKind, O::SlabType},
         "Klik ≥3 titik; klik titik pertama / Enter / klik kanan untuk menutup.",
         "Click ≥3 points; Enter/right-click closes."},
        {Tool::QuickArea,
         {O::AreaKind, O::SlabType},
         "Klik di dalam panel yang dibatasi balok.",
         "Click inside a beam-bounded panel."},
        {Tool::RectArea,
         {O::AreaKind, O::SlabType},
         "Klik sudut pertama lalu sudut berlawanan.",
         "Click first corner then opposite corner."},
        {Tool::SecondaryBeams,
         {O::Section, O::Direction, O::Count},
         "Denah XY: klik di dalam panel.",
         "XY plan: click inside panel."},
        {Tool::XBracing,
         {O::BraceSection},
         "Tampilan ortho: klik di dalam panel 4 sisi.",
         "Ortho view: click inside a 4-sided panel."},
    };
    return rows;
}

}  // namespace

std::span<const ToolbarButton> toolbar_buttons() { return k_toolbar; }

void press_toolbar_button(App& app, const ToolbarButton& b) {
    if (!b.tool) {
        // Such a button goes past switch_tool: the active tool and a drawing in progress stay as
        // they are.
        if (b.action) b.action(app);
        return;
    }
    choose_tool(app.doc, app.results, app.ws, app.session, *b.tool);
}

ToolOptions tool_options(Tool tool) {
    // Tools without a row, for example Select or Delete, get empty options and no hint.
    for (const OptionRow& r : option_rows())
        if (r.tool == tool) return {r.options, tr(r.hint_id, r.hint_en)};
    return {};
}

std::string angle_text(double degrees) {
    char buf[32];
    // %g drops trailing zeros and keeps six significant digits: 90 gives "90°", 22.5 gives
    // "22.5°", 12.34567 gives "12.3457°".
    std::snprintf(buf, sizeof buf, "%g°", degrees);
    return buf;
}

// ================================================================ REVIEW click tools

void apply_click_tool(App& app, std::size_t frame) {
    // The index comes from the drawn scene and is checked against the list before the frame is
    // read.
    if (frame >= app.doc.project.frames.size()) return;
    // A copy, not a reference: the cases below change the frame, and this is what the comparison
    // afterwards needs.
    const PFrame before = app.doc.project.frames[frame];
    if (app.ws.click_tool) switch (*app.ws.click_tool) {
            case ClickTool::AssignSection: {
                if (app.doc.project.sections.empty()) break;  // no section to give
                const std::size_t s = clamp_index(app.ws.click_section, app.doc.project.sections.size());
                // Giving a member the section it already has takes no checkpoint and starts no
                // design run.
                if (before.section == s) break;
                push_undo_keep_results(app.doc);
                app.doc.project.frames[frame].section = s;
                break;
            }
            case ClickTool::EndFixity: {
                push_undo_keep_results(app.doc);
                PFrame& f = app.doc.project.frames[frame];
                f.release_i = !before.release_i;
                f.release_j = before.release_j != before.release_i;
                break;
            }
            case ClickTool::CopyProperties: {
                // The first click picks the source and edits nothing. A source index past the
                // list, left over from a longer one, is treated as not picked.
                if (!app.ws.copy_source || *app.ws.copy_source >= app.doc.project.frames.size()) {
                    app.ws.copy_source = frame;
                    say(app, "Sumber dipilih: klik elemen tujuan.", "Source picked: click target members.");
                    break;
                }
                if (*app.ws.copy_source == frame) break;
                // Copied out before the target is written, so the assignments do not depend on a
                // reference into the same list.
                const PFrame src = app.doc.project.frames[*app.ws.copy_source];
                push_undo_keep_results(app.doc);
                PFrame& f = app.doc.project.frames[frame];
                f.section = src.section;
                f.beta = src.beta;
                f.rigid_i = src.rigid_i;
                f.rigid_j = src.rigid_j;
                f.cardinal = src.cardinal;
                f.release_i = src.release_i;
                f.release_j = src.release_j;
                break;
            }
        }
    const PFrame& after = app.doc.project.frames[frame];
    // Compares the fields the tools above write. A tool that writes another field must add it
    // here, or its edit will not trigger the design run.
    const bool changed = after.section != before.section || after.beta != before.beta ||
                         after.rigid_i != before.rigid_i || after.rigid_j != before.rigid_j ||
                         after.cardinal != before.cardinal || after.release_i != before.release_i ||
                         after.release_j != before.release_j;
    if (changed) {
        if (app.results.analysis) {
            // The design is repeated with the forces of the existing analysis, which was made
            // before this edit. The flag below records that, and the raised generation tells users
            // of the results that they are new.
            app.results.design = run_design(app.doc.project, *app.results.analysis);
            ++app.results.results_generation;
        }
        app.results.redesign_previous_forces = true;
    }
    // Reached by clicks that changed nothing too, so the member last clicked is marked in the
    // model either way.
    app.ws.selection = {};
    app.ws.selection.frames.insert(frame);
}

ClickToolTexts click_tool_texts(const Document& doc, const Results& results, const Workspace& ws) {
    if (!ws.click_tool) return {};
    switch (*ws.click_tool) {
        case ClickTool::AssignSection:
            return {tr("Ubah penampang dengan klik", "Assign section by click"),
                    tr("Klik elemen di model untuk memberi penampang ini. Hasil desain menjadi tidak berlaku sampai "
                       "Analisa & Desain diulang.",
                       "Click members to assign. Results become invalid until re-run.")};
        case ClickTool::EndFixity:
            return {tr("Ubah kondisi ujung dengan klik", "Change end fixity by click"),
                    tr("Setiap klik: tanpa pelepasan → sendi I → sendi J → sendi I & J.",
                       "Each click: none → pin I → pin J → pin both.")};
        case ClickTool::CopyProperties: {
            // Copying has two stages, and the text follows them: it asks for a source until one is
            // picked, then names it and asks for targets.
            if (!ws.copy_source)
                return {tr("Salin sifat", "Copy properties"), tr("Klik elemen sumber.", "Click the source member.")};
            const std::string label = screen_member_name(doc, results, *ws.copy_source);
            return {tr("Salin sifat", "Copy properties"), std::string(tr("Sumber", "Source")) + ": " + label + " — " +
                                                              tr("klik elemen tujuan", "click target members")};
        }
    }
    return {};
}

void finish_click_tool(Workspace& ws) {
    ws.click_tool.reset();
    // Forgotten together with the tool, so that the next copy begins by picking a source again.
    ws.copy_source.reset();
}

// Shows the level at elevation z in a plan pane, reusing a visible plan where there is one. An
// elevation matching no level within 1 mm changes nothing.
void show_level_plan(Document& doc, Workspace& ws, double z) {
    const auto levels = level_elevations(doc.project);
    // The list's size serves as "not found": it is no valid index and stays if the loop finds no
    // match.
    std::size_t level = levels.size();
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (std::abs(levels[k] - z) < 0.001) {
            level = k;
            break;
        }
    if (level == levels.size()) return;
    const std::size_t n_views = ws.views.size();
    // The number of panes in use, 1 to 4, and not more than there are view records. Below, this
    // same value marks that no plan was found.
    const std::size_t k = std::min<std::size_t>(std::clamp<std::uint32_t>(ws.pane_count, 1, 4), n_views);
    std::size_t target = k;
    for (std::size_t p = 0; p < k; ++p)
        if (ws.views[p].kind == ViewKind::PlanXY) {
            target = p;
            break;
        }
    if (target == k) {
        // A single pane is split in two so the current view is not lost: it moves to the second
        // pane and the plan takes the first.
        if (k == 1 && n_views > 1) {
            ws.pane_count = 2;
            ws.views[1] = ws.views[0];
            ws.views[1].fit_pending = true;
            target = 0;
        } else {
            // With several panes and no plan among them the active pane is converted, or the last
            // one in use if the active number lies beyond it.
            target = std::min<std::size_t>(k - 1, ws.active_pane);
        }
        ws.views[target].kind = ViewKind::PlanXY;
        ws.views[target].ortho = true;
    }
    View& v = ws.views[target];
    // Done for a reused plan as well as a new one: the pane may have been on another level or
    // showing all planes at once.
    v.plane = level;
    v.show_all_planes = false;
    v.fit_pending = true;
    ws.active_pane = std::uint32_t(target);
}

}  // namespace tavik
