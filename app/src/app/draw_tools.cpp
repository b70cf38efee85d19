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

bool beam_tool_active(const Workspace& ws) {
    return ws.tool == Tool::DrawFrame || ws.tool == Tool::GridBeam || ws.tool == Tool::SecondaryBeams ||
           ws.tool == Tool::XBracing;
}

bool slab_tool_active(const Workspace& ws) {
    return ws.tool == Tool::PolygonArea || ws.tool == Tool::QuickArea || ws.tool == Tool::RectArea;
}

void create_walls_under_beams(Document& doc, Results& results, Workspace& ws, Session& session) {
    const std::vector<std::size_t> beams = wall_beams(doc.project, ws.selection.frames);
    if (beams.empty()) {
        notify(session, tr("Pilih balok di atas dinding yang akan dibuat.", "Select the beams above the walls."));
        return;
    }
    push_undo(doc, results, ws);
    const std::size_t made = add_walls_under_beams(doc.project, beams, material_add_buttons_table()[0].material);
    notify(session, std::to_string(made) + " " +
                    tr("dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')", "shear walls created"));
}

}  // namespace tavik
