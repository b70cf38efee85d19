#include "app/viewport.hpp"

#include "app/frame_update.hpp"
#include "project/doc.hpp"
#include "view/scene.hpp"

#include <limits>
#include <vector>

namespace tavik {

DisplayFlags display_flags(const App& app) {
    DisplayFlags f;
    f.show_grid = app.structural_grid;
    f.grid_dimensions = app.grid_dimensions;
    f.element_numbers = app.element_labels;
    f.section_labels = app.section_labels;
    f.joint_numbers = app.joint_labels;
    f.solid_view = app.extruded_frames;
    f.local_axes = app.local_axes;
    f.failing_only = app.failing_only;
    f.text_size = app.label_text_size;
    f.symbol_size = app.label_symbol_size;
    return f;
}

ResultDisplay result_display(const App& app) {
    ResultDisplay rd;
    rd.result_index = app.result_index;
    rd.mode = app.result_mode;
    rd.scale = app.result_scale;
    rd.animate = app.animate;
    rd.values = app.result_values;
    rd.highlight_critical = app.highlight_critical;
    const std::uint8_t v = app.result_view.value_or(0);
    rd.view = v < k_n_result_views ? ResultView(v) : ResultView::None;
    rd.contour = app.shell_component;
    return rd;
}

LoadDisplay load_display(const App& app) {
    LoadDisplay ld;
    ld.show_loads = app.show_loads;
    ld.active_case = app.active_case;
    ld.all_cases = app.all_load_cases;
    ld.values = app.load_values;
    ld.slab_distribution = app.slab_load_distribution;
    ld.unloaded_highlight = app.unloaded_highlight;
    return ld;
}

namespace {

void report_area(const App& app, CentralFrame& out) {
    const bool sheet = app.sheet_preview.sheet.has_value();
    if (!app.design) {
        out.centred_label = sheet ? tr("Jalankan Analisa & Desain dulu (F5): gambar kerja diambil dari hasil desain.",
                                       "Run Analysis & Design first (F5).")
                                  : tr("Jalankan Analisa & Desain dulu (F5): laporan memuat hasil desain.",
                                       "Run Analysis & Design first (F5).");
        return;
    }
    // The drawing set is not built in this version, so a chosen sheet shows nothing.
    if (!sheet) out.report_button = true;
}

}  // namespace

CentralFrame central_frame(App& app, const CentralInput& in, paint::Painter& out) {
    CentralFrame frame;
    frame.layout = central_layout(in.region, app.workflow_tab, app.tool, app.pane_count, app.active_pane);
    if (frame.layout.sheets) {
        report_area(app, frame);
        return frame;
    }
    ViewportScratch& scratch = app.viewport_scratch;
    build_membership(app.project, app.selection, scratch.sets);
    const std::span<const double> ratios = app.design ? std::span<const double>(app.design->ratios) : std::span<const double>();
    const std::uint8_t mode = effective_color_mode(app.pass_fail_colours, app.ratio_colours, app.color_mode);
    std::vector<std::string> readout_labels;
    if (app.view_mode == 2 && app.analysis) readout_labels = member_labels(app.project);

    for (std::size_t j = 0; j < frame.layout.n_panes; ++j) {
        const PointerInput& pin = in.panes[j];
        if (pin.primary_click || pin.secondary_click || pin.drag_started) app.active_pane = std::uint32_t(j);
        PaneScene& scene = scratch.scenes[j];
        ModelViewInput mv{app.project, scratch.sets, app.hover, display_flags(app), app.dark_theme,
                          mode, app.design.has_value(), ratios, false};
        mv.passfail_colours = app.pass_fail_colours;
        mv.ratio_colours = app.ratio_colours;
        mv.design = app.design ? &*app.design : nullptr;
        mv.show_legend = app.show_legend;
        mv.legend_pane = app.pane_count == 1 || app.active_pane == j;
        mv.pixels_per_point = in.pixels_per_point;
        mv.analysis = app.analysis ? &*app.analysis : nullptr;
        mv.view_mode = app.view_mode;
        mv.results = result_display(app);
        mv.loads = load_display(app);
        mv.clock = app.clock;
        mv.deformed_shown = mv.analysis && app.view_mode == 2 &&
                            (mv.results.view == ResultView::Deformation || mv.results.view == ResultView::Mode);
        mv.stress_results = mv.analysis && app.view_mode == 2 && mv.results.view == ResultView::Stress;
        if (app.section_cut) mv.section_cut = CutPlane{std::uint8_t(std::min<std::size_t>(app.section_cut->axis, 255)), app.section_cut->coordinate};
        if (const auto t = app.solid_textures.find(std::uint32_t(j)); t != app.solid_textures.end())
            mv.solid_texture = t->second;
        paint_model_view(app.views[j], mv, frame.layout.panes[j].canvas, out, scene);

        ToolContext cx{app.project, scratch.sets, app.tool};
        cx.click_tool_active = false;  // the REVIEW click tools are not in this version
        cx.analysis = app.analysis ? &*app.analysis : nullptr;
        cx.result_view = app.view_mode == 2;
        cx.result_index = app.result_index;
        cx.member_labels = readout_labels;
        cx.english = english();
        const ToolOutcome done = handle_view_tools(
            ToolState{app.views[j], app.selection, app.hover, app.pointer_position, app.drag_start}, cx, pin, scene, out);
        if (done.end_drawing) {
            if (app.tool == k_tool_polygon_area) commit_polygon_area(app);
            app.polygon_points.clear();
        }
        frame.context_menu = frame.context_menu || done.open_context_menu;
    }
    if (app.pane_count > 1 && app.active_pane < frame.layout.n_panes) {
        frame.layout.outlined = app.active_pane;
        const ScreenRect& p = frame.layout.panes[app.active_pane].pane;
        paint::clip(out, {in.region.x0, in.region.y0}, {in.region.x1, in.region.y1});
        paint::rect(out, {p.x0, p.y0}, {p.x1, p.y1}, 0.0f, std::nullopt, paint::Stroke{1.0f, k_active_outline});
    } else {
        frame.layout.outlined.reset();
    }
    return frame;
}

void commit_polygon_area(App& app) {
    std::vector<Vec3> points = std::move(app.polygon_points);
    app.polygon_points.clear();
    if (points.size() < 3) return;
    if (app.project.slab_types.empty()) {
        notify(app, tr("Belum ada tipe pelat: area tidak dibuat.", "No slab type defined: the area was not created."));
        return;
    }
    push_undo(app);
    PArea a;
    a.slab = std::min(app.draw_slab_type, app.project.slab_types.size() - 1);
    a.kind = app.project.slab_types[a.slab].kind;
    a.diaphragm = true;
    a.dist = Distribution::TwoWay;
    for (const Vec3& q : points) a.joints.push_back(joint_at_or_add_v(app.project, q));
    app.project.areas.push_back(std::move(a));
}

}  // namespace tavik
