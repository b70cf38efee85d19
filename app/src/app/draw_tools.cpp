#include "app/draw_tools.hpp"

#include "app/dialogs.hpp"
#include "app/frame_update.hpp"
#include "app/viewport.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/area_edits.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik {

void column_button_click(App& app) {
    if (app.tool == k_tool_polygon_area && app.polygon_points.size() > 2) commit_polygon_area(app);
    clear_pending(app);
    app.tool = app.tool == k_tool_quick_column ? k_tool_select : k_tool_quick_column;
}

bool beam_tool_active(const App& app) {
    return app.tool == k_tool_draw_frame || app.tool == k_tool_grid_beam || app.tool == k_tool_secondary_beams ||
           app.tool == k_tool_x_bracing;
}

bool slab_tool_active(const App& app) {
    return app.tool == k_tool_polygon_area || app.tool == k_tool_quick_area || app.tool == k_tool_rect_area;
}

void create_walls_under_beams(App& app) {
    const std::vector<std::size_t> beams = wall_beams(app.project, app.selection.frames);
    if (beams.empty()) {
        notify(app, tr("Pilih balok di atas dinding yang akan dibuat.", "Select the beams above the walls."));
        return;
    }
    push_undo(app);
    const std::size_t made = add_walls_under_beams(app.project, beams, material_add_buttons_table()[0].material);
    notify(app, std::to_string(made) + " " +
                    tr("dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')", "shear walls created"));
}

}  // namespace tavik
