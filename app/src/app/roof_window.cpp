/*
 * Turns the roof window's state into what it shows and carries out what its buttons ask for. One
 * path runs from the edited definition through a cached preview to the reaction cells and the
 * uplift line, with hip roofs switching the unit from kN per support to kN/m along ring beams. A
 * second path computes a manual dead load from sloped-surface weights and puts it on roof areas.
 * Each change to the project starts with push_undo, so the checkpoint holds the state before the
 * edit. The edited form and the stored definition are separate: nothing edited here reaches the
 * project until it is applied.
 */
#include "app/roof_window.hpp"
#include "app/app.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/run_warnings.hpp"
#include "app/left_panel.hpp"
#include "app/load_windows.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/edits.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tavik {

namespace {

std::string pair_text(double a, double b) { return fixed(a, 2) + " / " + fixed(b, 2); }

}  // namespace

std::string roof_item_text(const char* name, double weight) {
    return std::string(name) + " (" + fixed(weight, 2) + ")";
}

// The empty list is handled first because n - 1 would wrap around at zero. With 5 entries a stored
// 7 shows entry 4.
std::size_t shown_choice(std::size_t stored, std::size_t n) { return n == 0 ? 0 : std::min(stored, n - 1); }

void pick_roof_covering(RoofDef& def, std::size_t row) {
    // An index past the table is ignored, leaving both the row and the weight as they were.
    if (row >= std::size(k_roof_coverings)) return;
    def.cover = row;
    // The manual row holds 0.0 in the table, so copying it would wipe the weight already in the
    // field.
    if (row != k_manual_covering_row) def.cover_q = k_roof_coverings[row].weight;
}

void pick_roof_framing(RoofDef& def, std::size_t row) {
    if (row >= std::size(k_roof_framings)) return;
    def.frame = row;
    if (row != k_manual_framing_row) def.frame_q = k_roof_framings[row].weight;
}

void reset_roof_covering(RoofDef& def) {
    if (def.cover >= std::size(k_roof_coverings)) def.cover = 0;
}

const RoofResult& roof_window_preview(Document& doc, Windows& win, Session& session) {
    // Refreshed before the comparison below, so that the cache is tested against the model's
    // current fingerprint. The language is part of the test because the cached notes are already
    // translated. The returned reference points into win.roof.roof_preview and is good only until
    // the next regeneration.
    refresh_fingerprint(doc, session);
    auto& cache = win.roof.roof_preview;
    const Lang lang = screen_lang();
    if (!cache || cache->fingerprint != doc.fingerprint || cache->def != win.roof.roof_form || cache->lang != lang) {
        const WarningPairs pairs;
        RoofResult r = generate_roof(doc.project, win.roof.roof_form);
        if (lang == Lang::En) r.notes = pairs.english_of(r.notes);
        cache = App::RoofPreview{win.roof.roof_form, doc.fingerprint, std::move(r), lang};
    }
    return cache->result;
}

bool roof_line_loads(const RoofResult& r) { return r.hip; }

std::string roof_reaction_heading(bool line_loads) {
    return line_loads ? tr("Beban garis puncak pada balok ring (kN/m) dan angkur",
                           "Peak line loads on ring beams (kN/m) and anchors")
                      : tr("Reaksi per tumpuan kuda-kuda (kN) dan gaya angkat angkur",
                           "Reaction per truss support (kN) and anchor uplift");
}

RoofReactionCells roof_reaction_cells(const RoofSupportRow& row) {
    RoofReactionCells out;
    // The order must follow k_roof_reaction_header; the last cell, index 7, gets the uplift mark
    // below.
    out.cells = {fixed(row.x, 2),
                 fixed(row.y, 2),
                 fixed(row.dead, 2),
                 fixed(row.live, 2),
                 fixed(row.rain, 2),
                 pair_text(row.wx_vertical, row.wy_vertical),
                 pair_text(row.wx_horizontal, row.wy_horizontal),
                 fixed(row.uplift, 2)};
    out.uplift = row.uplift < 0.0;
    if (out.uplift) out.cells[7] += std::string(" ") + tr("angkat → angkur", "uplift → anchor");
    return out;
}

std::optional<std::string> roof_uplift_line(const RoofResult& r) {
    // Starting at 0 keeps rows without uplift out of the result. Values of 0.40, -1.20 and -3.45
    // leave u at -3.45, shown with its sign turned as 3.45.
    double u = 0.0;
    for (const RoofSupportRow& row : r.supports) u = std::min(u, row.uplift);
    if (!(u < 0.0)) return std::nullopt;
    return std::string(tr("Gaya angkat angkur terbesar", "Largest anchor uplift")) + " " + fixed(-u, 2) + " " +
           (roof_line_loads(r) ? "kN/m" : "kN");
}

std::string manual_roof_result_line(const RoofWindow& w) {
    return ": qD = " + fixed(manual_roof_dead_load(w), 3) +
           " kN/m² (per proyeksi datar) · Lr = " + fixed(w.roof_lr, 3) + " kN/m²";
}

// Checkpoint, the edited definition stored, the roof cases ensured and the combinations rebuilt.
static void apply_roof(App& app);

namespace {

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
    // At 80° the cosine is about 0.17 and is raised to 0.2, so weights of 0.05 + 0.10 give 0.75
    // instead of about 0.86.
    const double cosine = std::max(std::cos(slope_deg * k_deg), 0.2);
    // The ceiling and the extra load count per plan area already and are not divided. The window's
    // defaults give 0.15 / 0.966 + 0.18 = 0.335.
    return (c + f) / cosine + (ceiling ? k_roof_ceiling_load : 0.0) + extra_dead;
}

double manual_roof_dead_load(const RoofWindow& w) {
    return manual_roof_dead_load(w.roof_covering, w.roof_framing, w.roof_slope, w.roof_ceiling, w.roof_extra_dead);
}

void apply_roof(App& app) {
    push_undo(app.doc, app.results, app.ws);
    app.doc.project.roof = app.win.roof.roof_form;
    // The cases are ensured first, so the combinations are rebuilt on a project that already has
    // them.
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

std::size_t apply_roof_area_loads(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    const double qd = manual_roof_dead_load(win.roof);
    const double ql = win.roof.roof_lr;
    push_undo(doc, results, ws);
    Project& p = doc.project;
    // Both cases are kept as indices, not references, because finding the second one may add to
    // the list that holds the first.
    const std::size_t s = find_or_add_case(p, "SDL", CaseKind::SuperDead);
    const std::size_t r = find_or_add_case(p, "LR", CaseKind::RoofLive);
    std::vector<std::size_t> targets = selected_areas(doc, ws);
    // The fallback to every roof area depends on the selection itself being empty, not on the
    // target list, so a selection is not widened to the whole roof.
    if (ws.selection.areas.empty())
        for (std::size_t a = 0; a < p.areas.size(); ++a)
            if (p.areas[a].kind == AreaKind::Roof) targets.push_back(a);
    replace_area_loads(p.cases[s], targets, qd);
    replace_area_loads(p.cases[r], targets, ql);
    notify(session, std::to_string(targets.size()) + " " + tr("area atap diberi beban", "roof areas loaded"));
    return targets.size();
}

void apply_roof_requests(App& app, const RoofRequests& r) {
    if (r.apply) apply_roof(app);
    // With apply and remove both set, the stored definition ends up removed, and each step leaves
    // its own checkpoint.
    if (r.remove) remove_roof(app.doc, app.results, app.ws, app.session);
    if (r.load_areas) apply_roof_area_loads(app.doc, app.results, app.ws, app.win, app.session);
}

}  // namespace tavik
