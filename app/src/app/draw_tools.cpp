#include "app/draw_tools.hpp"
#include "app/app.hpp"

#include "app/define_window.hpp"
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
    if (app.ws.tool == Tool::PolygonArea && app.ws.polygon_points.size() > 2) commit_polygon_area(app.doc, app.results, app.ws, app.session);
    clear_pending(app.ws);
    app.ws.tool = app.ws.tool == Tool::QuickColumn ? Tool::Select : Tool::QuickColumn;
}

bool beam_tool_active(const App& app) {
    return app.ws.tool == Tool::DrawFrame || app.ws.tool == Tool::GridBeam || app.ws.tool == Tool::SecondaryBeams ||
           app.ws.tool == Tool::XBracing;
}

bool slab_tool_active(const App& app) {
    return app.ws.tool == Tool::PolygonArea || app.ws.tool == Tool::QuickArea || app.ws.tool == Tool::RectArea;
}

void create_walls_under_beams(App& app) {
    const std::vector<std::size_t> beams = wall_beams(app.doc.project, app.ws.selection.frames);
    if (beams.empty()) {
        notify(app.session, tr("Pilih balok di atas dinding yang akan dibuat.", "Select the beams above the walls."));
        return;
    }
    push_undo(app.doc, app.results, app.ws);
    const std::size_t made = add_walls_under_beams(app.doc.project, beams, material_add_buttons_table()[0].material);
    notify(app.session, std::to_string(made) + " " +
                    tr("dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')", "shear walls created"));
}

}  // namespace tavik
