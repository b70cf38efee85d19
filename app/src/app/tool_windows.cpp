/*
 * Carries out the roof window's requests on the project and works out the dead load of a manually
 * described roof. apply_roof_requests receives one frame's request flags and passes them to three
 * actions: storing the roof definition, removing it, and loading roof areas. Each action takes its
 * undo checkpoint before the first change to the project and ends with a notice. The window's
 * state in app.win is only read here, so its inputs stay as typed after an action.
 */
#include "app/tool_windows.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "app/load_windows.hpp"
#include "app/left_panel.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace tavik {

// Checkpoint, the edited definition stored, the roof cases ensured and the combinations rebuilt.
static void apply_roof(App& app);

namespace {

// An index past the end gives the last row. The list must not be empty, because size - 1 would
// then wrap round.
template <class List>
const ManualRoofItem& row_or_last(const List& list, std::size_t i) {
    return list[std::min(i, std::size(list) - 1)];
}

}  // namespace

// ---------------------------------------------------------------- roof window actions

double manual_roof_dead_load(std::size_t covering, std::size_t framing, double slope_deg, bool ceiling,
                             double extra_dead) {
    const double c = row_or_last(k_manual_coverings, covering).weight;
    const double f = row_or_last(k_manual_framings, framing).weight;
    // Covering and framing weigh per slope area, so dividing by the cosine gives the plan load: at
    // 60° the cosine 0.5 doubles them. The floor of 0.2 limits the factor to 5 and keeps steep or
    // vertical slopes from dividing by about zero.
    const double cosine = std::max(std::cos(slope_deg * k_deg), 0.2);
    return (c + f) / cosine + (ceiling ? k_roof_ceiling_load : 0.0) + extra_dead;
}

double manual_roof_dead_load(const RoofWindow& w) {
    return manual_roof_dead_load(w.roof_covering, w.roof_framing, w.roof_slope, w.roof_ceiling,
                                 w.roof_extra_dead);
}

void apply_roof(App& app) {
    push_undo(app.doc, app.results, app.ws);
    app.doc.project.roof = app.win.roof.roof_form;
    // The roof cases must exist before the combinations are rebuilt from the project's cases.
    ensure_roof_load_cases(app.doc.project);
    regenerate_combos(app.doc.project);
    notify(app.session, tr("Atap diterapkan: beban kuda-kuda masuk ke balok ring saat analisa",
                   "Roof applied: truss reactions go to the ring beams at analysis"));
}

void remove_roof(Document& doc, Results& results, Workspace& ws, Session& session) {
    push_undo(doc, results, ws);
    doc.project.roof.reset();
    notify(session, tr("Definisi atap dihapus", "Roof definition removed"));
}

std::size_t apply_roof_area_loads(App& app) {
    const double qd = manual_roof_dead_load(app.win.roof);
    const double ql = app.win.roof.roof_lr;
    push_undo(app.doc, app.results, app.ws);
    Project& p = app.doc.project;
    // Held as indices, not references: adding the second case may grow the list, and an index
    // survives that.
    const std::size_t s = find_or_add_case(p, "SDL", CaseKind::SuperDead);
    const std::size_t r = find_or_add_case(p, "LR", CaseKind::RoofLive);
    std::vector<std::size_t> targets = selected_areas(app);
    // Without selected areas the loads go to each area of kind Roof. A selection is used as it
    // stands, whatever kind its areas have.
    if (app.ws.selection.areas.empty())
        for (std::size_t a = 0; a < p.areas.size(); ++a)
            if (p.areas[a].kind == AreaKind::Roof) targets.push_back(a);
    replace_area_loads(p.cases[s], targets, qd);
    replace_area_loads(p.cases[r], targets, ql);
    notify(app.session, std::to_string(targets.size()) + " " + tr("area atap diberi beban", "roof areas loaded"));
    return targets.size();
}

void apply_roof_requests(App& app, const RoofRequests& r) {
    if (r.apply) apply_roof(app);
    if (r.remove) remove_roof(app.doc, app.results, app.ws, app.session);
    if (r.load_areas) apply_roof_area_loads(app);
}

}  // namespace tavik
