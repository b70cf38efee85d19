#include "app/auxgrid_window.hpp"

#include "project/auxgrid.hpp"
#include "project/doc.hpp"

namespace tavik {

void aux_grid_form_defaults(App& app) {
    if (!app.aux_spacing_a.empty() || !app.aux_spacing_b.empty()) return;
    app.aux_grid.name = "R";
    app.aux_grid.angle_deg = 30.0;
    app.aux_spacing_a = "6; 6; 6";
    app.aux_spacing_b = "5; 5";
    app.aux_heights = "4; 3,6; 3,6";
    app.aux_grid.a = parse_spacings(app.aux_spacing_a);
    app.aux_grid.b = parse_spacings(app.aux_spacing_b);
    if (const auto s = most_used_slab_type(app.project)) app.aux_slab_type = s;
    if (const auto s = most_used_section(app.project, Role::Column)) app.aux_column_section = *s;
    if (const auto s = most_used_section(app.project, Role::Beam)) app.aux_beam_section = *s;
}

void serve_aux_grid_requests(App& app, bool save, bool generate) {
    if (!save && !generate) return;
    push_undo(app);
    app.analysis.reset();
    app.design.reset();
    if (app.view_mode == 2) app.view_mode = 0;
    save_aux_grid(app.project, app.aux_grid);
    if (!generate) {
        app.aux_status = tr("Grid disimpan.", "Grid saved.");
        return;
    }
    const AuxGenerated g = generate_from_aux_grid(app.project, app.aux_grid, app.aux_heights, app.aux_slab_type,
                                                  app.aux_column_section, app.aux_beam_section);
    app.aux_status = aux_generated_text(g);
}

}  // namespace tavik
