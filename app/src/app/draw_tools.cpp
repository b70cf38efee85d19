#include "app/draw_tools.hpp"

#include "app/dialogs.hpp"
#include "app/frame_update.hpp"
#include "app/viewport.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik {

void column_button_click(App& app) {
    if (app.ws.tool == Tool::PolygonArea && app.ws.polygon_points.size() > 2) commit_polygon_area(app);
    clear_pending(app);
    app.ws.tool = app.ws.tool == Tool::QuickColumn ? Tool::Select : Tool::QuickColumn;
}

bool beam_tool_active(const App& app) {
    return app.ws.tool == Tool::DrawFrame || app.ws.tool == Tool::GridBeam || app.ws.tool == Tool::SecondaryBeams ||
           app.ws.tool == Tool::XBracing;
}

bool slab_tool_active(const App& app) {
    return app.ws.tool == Tool::PolygonArea || app.ws.tool == Tool::QuickArea || app.ws.tool == Tool::RectArea;
}

namespace {

// The first concrete material; the Define dialog's default concrete is added when there is none,
// so that a wall is never designed with a steel or timber strength as fc'.
std::size_t concrete_material(Project& p) {
    for (std::size_t m = 0; m < p.materials.size(); ++m)
        if (p.materials[m].kind == MaterialKind::Concrete) return m;
    p.materials.push_back(material_add_buttons_table()[0].material);
    return p.materials.size() - 1;
}

std::size_t wall_slab_type(Project& p) {
    for (std::size_t s = 0; s < p.slab_types.size(); ++s)
        if (p.slab_types[s].kind == AreaKind::Wall) return s;
    SlabType t;
    t.name = "Dinding beton 250";
    t.material = concrete_material(p);
    t.thickness_mm = 250.0;
    t.kind = AreaKind::Wall;
    t.rebar_d = 13.0;
    t.rebar_s = 200.0;
    p.slab_types.push_back(t);
    return p.slab_types.size() - 1;
}

}  // namespace

void create_walls_under_beams(App& app) {
    Project& p = app.project;
    std::vector<std::size_t> beams;
    for (const std::size_t f : app.ws.selection.frames)  // ordered by frame index
        if (f < p.frames.size() && p.frames[f].i < p.joints.size() && p.frames[f].j < p.joints.size() &&
            !is_vertical(p, f).first)
            beams.push_back(f);
    if (beams.empty()) {
        notify(app, tr("Pilih balok di atas dinding yang akan dibuat.", "Select the beams above the walls."));
        return;
    }
    push_undo(app);
    const std::size_t wall_type = wall_slab_type(p);
    const std::vector<double> levels = joint_elevations(p);
    std::size_t made = 0;
    for (const std::size_t f : beams) {
        const std::size_t ji = p.frames[f].i, jj = p.frames[f].j;
        const Vec3 top_i = p.joints[ji].pos, top_j = p.joints[jj].pos;
        const double zlim = std::min(top_i.z, top_j.z) - 1e-6;
        const auto below = std::lower_bound(levels.begin(), levels.end(), zlim);  // first level ≥ zlim
        if (below == levels.begin()) continue;  // no level below this beam
        const double bottom = *(below - 1);
        const std::size_t bi = joint_at_or_add(p, top_i.x, top_i.y, bottom);
        const std::size_t bj = joint_at_or_add(p, top_j.x, top_j.y, bottom);
        if (bi == bj) continue;  // a member of no plan length spans no wall
        const std::array<std::size_t, 4> corners = {bi, bj, jj, ji};
        // Running the action again would lay a coincident second wall.
        if (find_area_with_joints(p, corners)) continue;
        PArea a;
        a.joints.assign(corners.begin(), corners.end());
        a.slab = wall_type;
        a.kind = AreaKind::Wall;
        a.dist = Distribution::TwoWay;
        a.diaphragm = false;
        a.shell = true;
        p.areas.push_back(std::move(a));
        ++made;
    }
    notify(app, std::to_string(made) + " " +
                    tr("dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')", "shear walls created"));
}

}  // namespace tavik
