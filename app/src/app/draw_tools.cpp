/*
 * Carries out commands that edit the structural model (walls, grid beams, a raft, slabs, joint
 * merging, supports) and answers which kind of drawing tool is active. Commands that can refuse
 * test their conditions first and return with the project untouched. Once a command goes ahead,
 * push_undo runs before the edit, so the checkpoint holds the earlier project. The outcome is then
 * reported through notify, except in assign_support, which is silent.
 */
#include "app/draw_tools.hpp"
#include "app/app.hpp"

#include "app/define_window.hpp"
#include "app/frame_update.hpp"
#include "app/viewport.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/area_edits.hpp"
#include "project/divide.hpp"
#include "project/edits.hpp"
#include "project/generators.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik {

void column_button_click(App& app) {
    // A polygon of three or more points is committed before clear_pending and the tool change,
    // while the tool and its points are still in place; with two or fewer nothing is committed.
    if (app.ws.tool == Tool::PolygonArea && app.ws.polygon_points.size() > 2)
        commit_polygon_area(app.doc, app.results, app.ws, app.session);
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

void beams_on_all_grid_lines(Document& doc, Results& results, Workspace& ws, Session& session) {
    const std::vector<double> levels = level_elevations(doc.project);
    // A pane_count of 0 counts as 1 and 7 as 4; views.size() then caps it so the loop below stays
    // inside views.
    const std::size_t n = std::min<std::size_t>(std::clamp<std::uint32_t>(ws.pane_count, 1, 4), ws.views.size());
    const View* plan = nullptr;
    if (ws.active_pane < ws.views.size() && ws.views[ws.active_pane].kind == ViewKind::PlanXY)
        plan = &ws.views[ws.active_pane];
    for (std::size_t k = 0; !plan && k < n; ++k)
        if (ws.views[k].kind == ViewKind::PlanXY) plan = &ws.views[k];
    // plane indexes levels, so it must be below its size, and a plan showing all planes names no
    // single level. An active plan that fails here ends the command even if another pane shows a
    // usable level.
    if (!plan || plan->show_all_planes || plan->plane >= levels.size()) {
        notify(session, tr("Buka denah level dulu (klik level di panel Struktur)", "Open a level plan first"));
        return;
    }
    if (doc.project.sections.empty()) {
        notify(session,
               tr("Belum ada penampang: tidak ada yang dibuat.", "No frame section defined: nothing was created."));
        return;
    }
    const double z = levels[plan->plane];
    push_undo(doc, results, ws);
    ws.tool = Tool::GridBeam;
    const auto& secs = doc.project.sections;
    std::size_t s = ws.draw_section;
    // The chosen section stays if its role is Beam, or Auto once the model has frames; otherwise
    // the first Beam section replaces it, in the workspace too.
    const bool keep =
        s < secs.size() && (secs[s].role == Role::Beam || (secs[s].role == Role::Auto && !doc.project.frames.empty()));
    if (!keep)
        if (const auto beam = first_section(doc.project, Role::Beam)) s = ws.draw_section = *beam;
    // Without a Beam section s can still be out of range: 5 with 3 sections becomes 2, while
    // ws.draw_section stays 5. The list is not empty here, so the subtraction cannot wrap.
    const std::size_t m =
        add_grid_beams(doc.project, z, std::min(s, secs.size() - 1), [](const Vec3&) { return true; });
    notify(session, std::to_string(m) + " " + tr("balok dibuat di garis grid", "grid beams created"));
}

void raft_command(Document& doc, Results& results, Workspace& ws, Session& session) {
    switch (raft_refusal(doc.project)) {
        case RaftRefusal::NoJoints:
            notify(session, tr("Model kosong", "The model is empty"));
            return;
        case RaftRefusal::NoGrid:
            notify(session, tr("Pelat rakit memerlukan grid X dan Y (minimal 2 garis tiap arah).",
                               "A raft needs X and Y grids (at least 2 lines each way)."));
            return;
        case RaftRefusal::None:
            break;
    }
    push_undo(doc, results, ws);
    const RaftOutcome r = create_raft_foundation(doc.project);
    std::string text = tr("Pelat rakit t = 600 mm: ", "Raft t = 600 mm: ") + std::to_string(r.panels) +
                       tr(" panel, ks = ", " panels, ks = ") + fixed(r.ks, 0) +
                       tr(" kN/m³ (perkiraan 120·qa; ganti dengan nilai penyelidikan tanah), ",
                          " kN/m³ (estimated as 120·qa; replace it with the soil investigation's value), ") +
                       std::to_string(r.released) +
                       tr(" tumpuan dasar diganti pegas tanah.", " base supports replaced by soil springs.");
    if (r.kept > 0)
        text += " " + std::to_string(r.kept) +
                tr(" tumpuan dasar di luar sudut panel rakit dipertahankan.",
                   " base supports outside the raft panels' corners kept.");
    notify(session, std::move(text));
}

void auto_slabs_command(Document& doc, Results& results, Workspace& ws, Session& session) {
    if (doc.project.slab_types.empty()) {
        notify(session,
               tr("Belum ada tipe pelat: tidak ada pelat dibuat.", "No slab type defined: no slab was created."));
        return;
    }
    // With no type of kind Slab, index 0 is used; it exists because an empty list has already
    // returned.
    const std::size_t k = first_slab_type(doc.project, AreaKind::Slab).value_or(0);
    push_undo(doc, results, ws);
    const std::size_t n = auto_slabs(doc.project, k);
    notify(session, std::to_string(n) + " " + tr("pelat dibuat", "slabs created"));
}

void merge_joints_command(Document& doc, Results& results, Workspace& ws, Session& session) {
    // The merge count is known only afterwards, so a checkpoint is taken even when it turns out to
    // be 0.
    push_undo(doc, results, ws);
    const MergeResult r = merge_joints(doc.project, 0.001);
    ws.selection = {};  // joint indices moved
    notify(session, std::to_string(r.merged) + " " + tr("joint digabung", "joints merged"));
}

void assign_support(Document& doc, Results& results, Workspace& ws, std::size_t kind) {
    // Rows are support kinds, columns a joint's six restraints: kind 0 sets all six, 1 the first
    // three, 2 only the third, and 3 clears them.
    static constexpr std::array<std::array<bool, 6>, 4> k_presets{{
        {true, true, true, true, true, true},
        {true, true, true, false, false, false},
        {false, false, true, false, false, false},
        {false, false, false, false, false, false},
    }};
    if (kind >= k_presets.size() || ws.selection.joints.empty()) return;
    push_undo(doc, results, ws);
    // Selected indices past the joint list are skipped. The preset replaces the whole restraint,
    // so flags set earlier do not survive.
    for (const std::size_t j : ws.selection.joints)
        if (j < doc.project.joints.size()) doc.project.joints[j].restraint = k_presets[kind];
}

}  // namespace tavik
