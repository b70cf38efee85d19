/*
 * Turns slab, wall and footing design records into panel texts, tries out edits of them and writes
 * accepted edits to the project. The view functions only format a record. An edit model function
 * opens or keeps the draft in app.ws.detail_edit, builds a candidate from it and checks that
 * through the designers in DetailRuns, with fixes and checks cached in app.results.detail_memo. An
 * apply function takes such a model, so the model must be built first; it pushes an undo step,
 * changes the project, redesigns and drops the draft. The combined footing edit follows the same
 * path without a trial design or a memo.
 */
#include "app/detail_panels.hpp"

#include "app/app.hpp"
#include "detailing/member_bars.hpp"
#include "project/names.hpp"

#include "app/design_window.hpp"
#include "app/screen_terms.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/governing.hpp"
#include "project/types.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Only the text is extended; whatever else design_status_label chose for this ratio stays with the
// label.
StatusLabel ratio_heading(double ratio) {
    StatusLabel s = design_status_label(ratio);
    s.text = std::string(tr("Rasio", "Ratio")) + ": " + s.text;
    return s;
}

// Diameter and spacing are written without decimals: mark "D", 13 and 150 give "D13-150".
std::string bars(std::string_view mark, double d, double s) {
    return std::string(mark) + fixed(d, 0) + "-" + fixed(s, 0);
}

// Three lengths in mm, not a volume: 1500, 1500 and 400 give "1500 × 1500 × 400 mm". The caller
// decides the order of the sides.
std::string mm3(double a, double b, double c) {
    return fixed(a, 0) + " × " + fixed(b, 0) + " × " + fixed(c, 0) + " mm";
}

// A joint past the list, a joint without a record and a record index past p.foundations all count
// as having none. After true, callers dereference the joint's foundation index without another
// test.
bool has_own_footing(const Project& p, std::size_t joint) {
    return joint < p.joints.size() && p.joints[joint].foundation && *p.joints[joint].foundation < p.foundations.size();
}

// Decides whether a cached slab check may be shown again, so material, kind and ks are compared on
// top of slab_type_differs. A design input left out here would let the check of older values stay
// on screen.
bool same_slab_values(const SlabType& a, const SlabType& b) {
    return !slab_type_differs(a, b) && a.material == b.material && a.kind == b.kind && a.ks == b.ks;
}

// Exact comparison is enough because the candidate is rebuilt from the same draft numbers on each
// call. A NaN in a compared number makes this false, so the design is run again. A new Foundation
// field that affects the design has to be added here too.
bool same_footing_values(const Foundation& a, const Foundation& b) {
    return a.b_mm == b.b_mm && a.l_mm == b.l_mm && a.h_mm == b.h_mm && a.qa == b.qa && a.rebar_d == b.rebar_d &&
           a.rebar_s == b.rebar_s && a.pile == b.pile && a.n_piles == b.n_piles && a.pile_d_mm == b.pile_d_mm &&
           a.pile_len_m == b.pile_len_m && a.pile_bored == b.pile_bored;
}

// The memo of this object at this model and these results, made anew when any of them moved. A
// moved revision with an unchanged fingerprint (a frame with input that edited nothing) keeps it.
DetailMemo& detail_memo(App& app, DetailEditKind kind, std::size_t object) {
    // There is a single memo slot for slabs and footings together, so turning to another object
    // discards the previous one's fix and check. The returned reference points into this slot and
    // must not be kept across a call for another object.
    std::optional<DetailMemo>& m = app.results.detail_memo;
    bool same = m && m->kind == kind && m->object == object && m->generation == app.results.results_generation;
    if (same && m->revision != app.doc.project_revision) {
        // The fingerprint is computed only after the revision has moved; storing the new revision
        // then spares the next calls that work.
        if (current_fingerprint(app.doc, app.session.clock) == m->fingerprint)
            m->revision = app.doc.project_revision;
        else
            same = false;
    }
    if (!same) {
        // Starting from a blank memo also drops fix_known and the stored candidate, which would
        // otherwise be taken as belonging to the new object.
        m = DetailMemo{};
        m->revision = app.doc.project_revision;
        m->fingerprint = current_fingerprint(app.doc, app.session.clock);
        m->generation = app.results.results_generation;
        m->kind = kind;
        m->object = object;
    }
    return *m;
}

// Null while there is no design. The pointer leads into app.results.design, so it must be fetched
// again after a redesign.
const DesignResults* design_of(const App& app) { return app.results.design ? &*app.results.design : nullptr; }

}  // namespace

// Bundles the designers and the redesign step that the edit functions receive as a parameter, so
// they can also be run with other ones. The footing designer is made from the project and analysis
// passed at the call, not from ones captured here.
DetailRuns detail_runs() {
    return {slab_designer(), [](const Project& p, const AnalysisOutput& o) { return footing_designer(p, o); },
            [](App& app) { design_project(app.doc, app.results, app.ws, app.session); }};
}

// ---------------------------------------------------------------- slab and wall

AreaDetail area_detail(const DesignResults* d, std::size_t area) {
    // A slab record wins and ends the search. Otherwise the wall records of the area are gathered,
    // since an area can have one per pier: records 4 and 5 on the same area give Piers with walls
    // {4, 5}, a single record gives Wall, and none leaves the default kind.
    AreaDetail a;
    if (!d) return a;
    for (std::size_t k = 0; k < d->slabs.size(); ++k)
        if (d->slabs[k].area == area) {
            a.kind = AreaDetailKind::Slab;
            a.slab = k;
            return a;
        }
    for (std::size_t k = 0; k < d->walls.size(); ++k)
        if (d->walls[k].area == area) a.walls.push_back(k);
    if (a.walls.size() == 1)
        a.kind = AreaDetailKind::Wall;
    else if (a.walls.size() > 1)
        a.kind = AreaDetailKind::Piers;
    return a;
}

// Slab bars take their prefix from the project's main bar settings, while the wall and footing
// texts here write a fixed "D".
std::string slab_bar_symbol(const Project& p) { return bar_symbol(p.design.rebar_main, p.design.fy_main); }

// The caller supplies the bar symbol because the design record carries only diameters and
// spacings.
SlabView slab_view(const SlabDesign& s, std::string name, std::string_view symbol) {
    SlabView v;
    v.heading = {std::move(name),
                 std::string("· ") + tr("Pelat", "Slab") + " · t = " + fixed(s.h_mm, 0) + " mm · " + fixed(s.lx, 2) +
                     " × " + fixed(s.ly, 2) + " m",
                 ratio_heading(s.ratio)};
    // Index 0 of mx and my is shown as the positive moment and index 1 as the negative one. The
    // tick is decided on the unrounded ratio_t, so 1.004 prints as 1.00 and still gets the advice
    // to thicken, while exactly 1 passes.
    v.rows = {
        {"qu", fixed(s.qu, 2) + " kN/m²"},
        {"Mx+ / Mx−", fixed(s.mx[0], 2) + " / " + fixed(s.mx[1], 2) + " kN·m/m"},
        {"My+ / My−", fixed(s.my[0], 2) + " / " + fixed(s.my[1], 2) + " kN·m/m"},
        {tr("Tulangan arah x", "Bars x"), bars(symbol, s.bar_x_d, s.bar_x_s)},
        {tr("Tulangan arah y", "Bars y"), bars(symbol, s.bar_y_d, s.bar_y_s)},
        {tr("Tebal / t min (lendutan)", "Thickness / t min"),
         fixed(s.ratio_t, 2) + " " +
             (s.ratio_t <= 1.0 ? "✔" : tr("(tebalkan atau hitung lendutan)", "(thicken or check deflection)"))},
    };
    v.note = s.note;
    v.hint =
        tr("Momen per satuan lebar dari koefisien pelat dua arah / satu arah atau dari elemen hingga "
           "(Wood–Armer); As ≥ 0,0018·b·h (SNI 2847 §8.6.1).",
           "Moments per unit width; As ≥ 0.0018bh.");
    return v;
}

// lw and hw are held in mm and shown in m, so 3000 becomes 3 m, while the thickness stays in mm.
WallView wall_view(const WallDesign& w, std::string name) {
    WallView v;
    v.heading = {std::move(name),
                 std::string("· ") + tr("Dinding geser", "Shear wall") + " · lw = " + fixed(w.lw / 1000.0, 2) +
                     " m · hw = " + fixed(w.hw / 1000.0, 2) + " m · t = " + fixed(w.tw, 0) + " mm",
                 ratio_heading(w.ratio)};
    v.rows = {
        {"Pu / Mu / Vu", fixed(w.pu, 1) + " kN / " + fixed(w.mu, 1) + " kN·m / " + fixed(w.vu, 1) + " kN"},
        {"φVn (§18.10.4)", fixed(w.phi_vn, 1) + " kN"},
        {tr("Tulangan vertikal", "Vertical bars"), bars("D", w.d_vert, w.s_vert) + " × " + std::to_string(w.curtains) +
                                                       tr(" lapis (ρl = ", " curtains (ρl = ") + fixed(w.rho_l, 4) +
                                                       ")"},
        {tr("Tulangan horizontal", "Horizontal bars"),
         bars("D", w.d_horiz, w.s_horiz) + " (ρt = " + fixed(w.rho_t, 4) + ")"},
        {tr("Rasio geser / P–M", "Shear / P–M ratio"), fixed(w.ratio_shear, 3) + " / " + fixed(w.ratio_pm, 3)},
        {tr("Elemen batas khusus", "Special boundary"),
         std::string(w.boundary_required ? tr("perlu", "required") : tr("tidak perlu", "not required")) +
             " (σ = " + fixed(w.sigma_max, 2) + " MPa)"},
    };
    // the check behind the heading's ratio, with its numbers
    const GoverningCheck g = wall_governing_check(w);
    v.rows.push_back(
        {tr("Pemeriksaan menentukan", "Governing check"),
         screen_text(g.name) + " · " + screen_text(g.values) + " · " + tr("rasio", "ratio") + " " + fixed(g.ratio, 3)});
    v.note = w.notes;
    return v;
}

// Takes the record indices collected by area_detail and makes one table row per pier, then one
// line per coupling beam of the same area.
PierWallView pier_wall_view(const DesignResults& d, std::size_t area, std::span<const std::size_t> walls) {
    PierWallView v;
    // Without detailing data the area name is formed from an empty string and the area index.
    v.heading = (d.detailing ? area_name(*d.detailing, area) : area_name("", area)) + " · " +
                tr("Dinding geser berlubang", "Shear wall with openings") + " (" + std::to_string(walls.size()) +
                " pier)";
    v.headers = {"Pier", "lw (m)", "Pu / Mu / Vu", tr("Vertikal", "Vertical"), "Horizontal", tr("Rasio", "Ratio")};
    for (const std::size_t k : walls) {
        // Indices past the wall list are skipped rather than read.
        if (k >= d.walls.size()) continue;
        const WallDesign& w = d.walls[k];
        // The first cell is the part of the notes before the first semicolon: "Pier 1; note" gives
        // "Pier 1", and notes without a semicolon are used whole. The row has five cells for six
        // headers, as the ratio column is filled by the status label beside them.
        v.rows.push_back({{w.notes.substr(0, w.notes.find(';')), fixed(w.lw / 1000.0, 2),
                           fixed(w.pu, 0) + " / " + fixed(w.mu, 0) + " / " + fixed(w.vu, 0),
                           bars("D", w.d_vert, w.s_vert), bars("D", w.d_horiz, w.s_horiz)},
                          design_status_label(w.ratio)});
    }
    for (const CouplingBeamDesign& c : d.coupling_beams) {
        if (c.area != area) continue;
        StatusLabel s = design_status_label(c.ratio);
        // A depth of 0 prints a span ratio of 0 instead of dividing by it; ln 1200 and h 600 give
        // 2. The status text is read on the right before the assignment replaces it, so it ends up
        // last in the line.
        s.text = c.label + " · ln/h = " + fixed(c.h > 0.0 ? c.ln / c.h : 0.0, 2) + " · Vu = " + fixed(c.vu, 0) +
                 " kN · " + c.detail + " · " + s.text;
        v.coupling.push_back(std::move(s));
    }
    return v;
}

// Both indices are tested before the shell flag is read. Callers rely on this: once NoType is
// ruled out they index p.areas and p.slab_types directly.
SlabEditState slab_edit_state(const Project& p, std::size_t area) {
    if (area >= p.areas.size() || p.areas[area].slab >= p.slab_types.size()) return SlabEditState::NoType;
    return p.areas[area].shell ? SlabEditState::Shell : SlabEditState::Edit;
}

const char* shell_slab_note() {
    return tr("Pelat shell (elemen hingga): ubah tebal lewat tipe pelat lalu jalankan analisa ulang.",
              "FE shell slab: edit its type and re-run.");
}

// Calling this again for the same area keeps the draft, so typed values survive repeated calls. A
// draft of another area or kind is replaced and its values are lost.
void open_slab_edit(std::optional<DetailEdit>& edit, const Project& p, std::size_t area) {
    if (edit && edit->kind == k_edit_slab && edit->object == area) return;
    if (slab_edit_state(p, area) == SlabEditState::NoType) return;
    const SlabType& t = p.slab_types[p.areas[area].slab];
    DetailEdit e;
    e.kind = k_edit_slab;
    e.object = area;
    e.thickness = t.thickness_mm;
    // A type without bar data starts from the project's slab bar diameter and a spacing of 150 mm,
    // so the bar fields do not open at zero.
    e.bar_d = t.rebar_d > 0.0 ? t.rebar_d : p.design.d_slab;
    e.bar_s = t.rebar_s > 0.0 ? t.rebar_s : 150.0;
    e.specify_bars = t.check_mode;
    edit = e;
}

// Opens the draft if needed, then derives the whole panel from draft, project and memo. The model
// holds copies of the slab types, so apply_slab_action can still compare with the old type after
// the project has changed.
SlabEditModel slab_edit_model(App& app, std::size_t area, const DetailRuns& runs) {
    const Project& p = app.doc.project;
    SlabEditModel m;
    if (slab_edit_state(p, area) == SlabEditState::NoType) return m;
    open_slab_edit(app.ws.detail_edit, p, area);
    // Holds a value here because open_slab_edit returns without a draft only for NoType, which was
    // ruled out above.
    const DetailEdit& e = *app.ws.detail_edit;
    m.current = p.slab_types[p.areas[area].slab];
    m.candidate = slab_candidate(m.current, e.thickness, e.specify_bars, e.bar_d, e.bar_s);
    // This area is counted as well, so the result is at least 1: areas 0, 2 and 5 on the same type
    // give 3.
    m.sharing = std::size_t(
        std::count_if(p.areas.begin(), p.areas.end(), [&](const PArea& a) { return a.slab == p.areas[area].slab; }));
    m.scope = scope_choice(screen_lang(), m.sharing,
                           std::string(tr("pelat tipe", "slabs of type")) + " \"" + m.current.name + "\"");
    m.bars_row = e.specify_bars;
    m.changed = slab_type_differs(m.current, m.candidate);

    DetailMemo& memo = detail_memo(app, k_edit_slab, area);
    // fix_known is kept apart from the fix itself so that a search which found nothing is
    // remembered too. Testing only for an empty slab_fix would repeat that search on each call.
    if (!memo.fix_known) {
        memo.slab_fix = fix_slab(p, area, runs.slab);
        memo.fix_known = true;
    }
    m.fix = memo.slab_fix;
    if (m.changed) {
        // The designer runs only when the candidate differs from the one last checked. The
        // candidate is stored before the run, so one that yields no design is not tried again
        // until a value changes.
        if (!memo.slab_candidate || !same_slab_values(*memo.slab_candidate, m.candidate)) {
            memo.slab_candidate = m.candidate;
            memo.slab_check = runs.slab(p, area, m.candidate);
        }
        // No design for the candidate means no check line; otherwise its colour follows
        // slab_design_passes.
        if (const auto& s = memo.slab_check)
            m.check =
                CandidateLine{std::string(tr("Cek nilai baru", "Check of new values")) + ": " + tr("rasio", "ratio") +
                                  " " + fixed(s->ratio, 2) + " · t/t min " + fixed(s->ratio_t, 2) + " · " +
                                  bars(slab_bar_symbol(p), s->bar_x_d, s->bar_x_s) + " / " +
                                  bars(slab_bar_symbol(p), s->bar_y_d, s->bar_y_s),
                              slab_design_passes(*s)};
    }

    const DesignResults* d = design_of(app);
    const AreaDetail shown = area_detail(d, area);
    // Kind Slab implies that d is not null, because area_detail returns the default kind without
    // results; the order of the two tests matters.
    const bool passes = shown.kind == AreaDetailKind::Slab && slab_design_passes(d->slabs[shown.slab]);
    if (m.fix)
        m.fix_hover =
            tr("Tebal dinaikkan per 10 mm sampai t min dan kuat lentur terpenuhi; tulangan tetap dirapatkan "
               "dulu.",
               "Thickness in 10 mm steps until t min and strength pass.");
    else if (passes)
        m.fix_hover = tr("Pelat ini sudah lulus", "This slab passes");
    else
        m.fix_hover = tr("Pelat ini tidak dapat diperbaiki otomatis dalam batas (tebal sampai 400 mm, 40 desain).",
                         "This slab cannot be fixed automatically within the limits (up to 400 mm, 40 designs).");
    m.failing = d ? failing_slab_count(*d) : 0;
    m.fix_all_label = std::string(tr("Perbaiki semua pelat yang gagal", "Fix all failing slabs")) + " (" +
                      std::to_string(m.failing) + ")";
    return m;
}

// The model must have been built for this same area, since its candidate and fix are written as
// they stand.
void apply_slab_action(App& app, std::size_t area, DetailAction action, const SlabEditModel& m,
                       const DetailRuns& runs) {
    // This also guards the dereference of m.fix below: a Fix without a stored fix does nothing.
    if (action == DetailAction::None || (action == DetailAction::Fix && !m.fix)) return;
    if (action == DetailAction::FixAll) {
        // The undo step comes before the first write so that it holds the old slab types.
        push_undo_keep_results(app.doc);
        const std::size_t n = fix_all_slabs(app.doc.project, runs.slab);
        // Set ahead of the redesign so that the flag is already in place when the redesign runs.
        app.results.redesign_previous_forces = true;  // the self weight changed
        runs.redesign(app);
        notify(app.session, std::to_string(n) + " " +
                                tr("pelat diperbaiki — jalankan analisa ulang (F5) karena berat sendiri berubah",
                                   "slabs fixed — re-run the analysis"));
        app.ws.detail_edit.reset();
        return;
    }
    // The tick for all slabs of the type counts only for Apply; a Fix passes false even when the
    // draft has it set.
    const bool all = action == DetailAction::Apply && app.ws.detail_edit && app.ws.detail_edit->apply_all;
    const SlabType s = action == DetailAction::Apply ? m.candidate : *m.fix;
    push_undo_keep_results(app.doc);
    apply_slab_type(app.doc.project, area, s, all);
    // Despite the name, a thinner slab counts too. From 120 mm, 130 mm and 110 mm both set the
    // flag, while 120.3 mm stays within the 0.5 mm tolerance and is reported as a change of bars.
    const bool thicker = std::abs(s.thickness_mm - m.current.thickness_mm) > 0.5;
    if (thicker) app.results.redesign_previous_forces = true;
    runs.redesign(app);
    notify(app.session, thicker
                            ? tr("Pelat diubah; berat sendiri berubah — jalankan analisa ulang (F5) untuk balok/kolom.",
                                 "Slab changed; re-run the analysis (F5).")
                            : tr("Tulangan pelat diubah dan dicek ulang.", "Slab bars changed and re-checked."));
    // With the draft gone, the next edit model reopens it from the stored type.
    app.ws.detail_edit.reset();
}

// ---------------------------------------------------------------- footing

std::optional<FootingDetail> footing_detail(const DesignResults* d, std::size_t joint) {
    // The first foundation record of the joint is taken, and only then is a combined footing
    // looked for. If joint 7 has record 3 and combined footing 1 joins joints 4 and 7, the result
    // is design 3 with combined 1. A joint without a foundation record gives none, even if a
    // combined footing names it.
    if (!d) return std::nullopt;
    std::optional<FootingDetail> r;
    for (std::size_t k = 0; k < d->foundations.size() && !r; ++k)
        if (d->foundations[k].joint == joint) r = FootingDetail{k, std::nullopt};
    if (!r) return r;
    for (std::size_t g = 0; g < d->combined_footings.size(); ++g) {
        const CombinedFootingDesign& c = d->combined_footings[g];
        if (c.joint_a == joint || c.joint_b == joint) {
            r->combined = g;
            break;
        }
    }
    return r;
}

// The index is not range-checked here; it has to be a valid position in d.foundations, such as the
// one footing_detail returns.
FootingView footing_view(const Project& p, const DesignResults& d, std::size_t index) {
    const FoundationDesign& f = d.foundations[index];
    const bool cap = is_pile_cap(f);
    FootingView v;
    v.heading = {"P" + one_based(index),
                 std::string("· ") + (cap ? "Pile cap" : tr("Pondasi telapak", "Spread footing")) + " · joint " +
                     one_based(f.joint),
                 ratio_heading(f.ratio)};
    v.sketch_label = "P" + one_based(index) + " (joint " + one_based(f.joint) + ")";
    v.column = footing_column_size(p, f.joint);
    v.pile_d = footing_pile_diameter(p, f.joint);
    // Only the wording of the Ps row depends on this; the number shown is f.ps either way.
    const bool service = std::any_of(p.combos.begin(), p.combos.end(),
                                     [](const PCombo& c) { return c.purpose == ComboPurpose::Service; });
    v.rows = {
        {tr("Ukuran B × L × h", "Size B × L × h"), mm3(f.b_mm, f.l_mm, f.h_mm)},
        {service ? tr("Ps layan (maks. kombinasi ASD)", "Service Ps (max ASD)")
                 : tr("Ps layan (jumlah D + L; kombinasi layan belum dibuat)",
                      "Service Ps (sum D + L; no ASD combinations)"),
         fixed(f.ps, 1) + " kN"},
        {tr("Pu terfaktor", "Factored Pu"), fixed(f.pu, 1) + " kN"},
    };
    // q and qa change meaning with the kind of footing: for a pile cap they are a load and a
    // capacity per pile in kN, for a spread footing soil pressures in kPa.
    if (cap)
        v.rows.push_back({tr("Jumlah tiang / beban per tiang", "Piles / load per pile"),
                          std::to_string(f.n_piles) + " / " + fixed(f.q, 1) + " kN (Qa " + fixed(f.qa, 0) + " kN)"});
    else
        v.rows.push_back(
            {tr("Tekanan tanah q / qa", "Soil pressure q / qa"), fixed(f.q, 1) + " / " + fixed(f.qa, 0) + " kPa"});
    v.rows.push_back({tr("Tulangan", "Bars"), bars("D", f.bar_d, f.bar_s) + " " + tr("dua arah", "both ways")});
    v.notes = f.note;
    // Shown when the joint has no usable record of its own; the value printed is the project
    // default.
    if (!has_own_footing(p, f.joint))
        v.default_qa =
            std::string(tr("Daya dukung tanah memakai qa umum", "Using default qa")) + " " +
            fixed(p.design.qa_default, 0) + " kPa — " +
            tr("isi qa hasil penyelidikan tanah di \"Ubah pondasi\" di bawah.", "enter the soil report value below.");
    v.hint =
        tr("Ukuran dari tekanan tanah kombinasi layan (SNI 1727 §2.4, termasuk 0,6W dan 0,7E serta momen dasar); "
           "tebal dari geser pons dan geser satu arah (SNI 2847 §22.6, §22.5) dengan Pu terfaktor; lentur di muka "
           "kolom dengan tulangan terpasang.",
           "Size from service soil pressure; thickness from punching and one-way shear; flexure at the column face.");
    // The three separate ratios are listed for spread footings only; a pile cap shows just the
    // heading's ratio.
    if (!cap)
        v.ratio_rows = {{tr("Rasio q/qa · geser · lentur", "Ratios q/qa · shear · flexure"),
                         fixed(f.ratio_soil, 2) + " · " + fixed(f.ratio_shear, 2) + " · " + fixed(f.ratio_flexure, 2)}};
    return v;
}

CombinedView combined_view(const CombinedFootingDesign& g, std::size_t index, std::size_t joint) {
    CombinedView v;
    v.heading = {"PG" + one_based(index),
                 std::string("· ") + tr("Pondasi gabungan", "Combined footing") + " · joint " + one_based(joint),
                 ratio_heading(g.ratio)};
    // Here the length comes first, L × B × h, while a spread footing is written B × L × h.
    v.rows = {
        {tr("Kolom (joint)", "Columns (joints)"), one_based(g.joint_a) + " & " + one_based(g.joint_b)},
        {"L × B × h", mm3(g.l_mm, g.b_mm, g.h_mm)},
        {"ΣPs / q / qa", fixed(g.ps, 1) + " kN / " + fixed(g.q, 1) + " / " + fixed(g.qa, 0) + " kPa"},
        {"M− / M+", fixed(g.m_neg, 1) + " / " + fixed(g.m_pos, 1) + " kN·m"},
        {tr("Tulangan", "Bars"), std::string(tr("bawah", "bottom")) + " " + bars("D", g.bar_bot_d, g.bar_bot_s) +
                                     " · " + tr("atas", "top") + " " + bars("D", g.bar_top_d, g.bar_top_s) + " · " +
                                     tr("melintang", "transverse") + " " + bars("D", g.bar_tr_d, g.bar_tr_s)},
        {tr("Rasio", "Ratio"), fixed(g.ratio, 3)},
    };
    v.note = g.note;
    v.hint =
        tr("Pondasi telapak kedua kolom bertumpuk, maka diganti satu pondasi gabungan; ukuran, tebal dan "
           "tulangannya dihitung otomatis sampai lulus dari beban kedua kolom.",
           "The two spread footings overlapped and were replaced by one combined footing, sized automatically.");
    return v;
}

FootingEditState footing_edit_state(const Project& p, const DesignResults* d, std::size_t joint) {
    const auto f = footing_input_at(p, d, joint);
    if (!f) return FootingEditState::None;
    return f->pile ? FootingEditState::PileCap : FootingEditState::Edit;
}

const char* pile_cap_note() {
    return tr("Pile cap: ubah jumlah tiang dan Qa lewat Definisi → Pondasi.",
              "Pile cap: edit via Define → Foundations.");
}

// Keeps an open draft of the same joint, as open_slab_edit does for an area. The length is not
// copied into the draft; footing_candidate gets it with the input instead.
void open_footing_edit(std::optional<DetailEdit>& edit, const Foundation& f, std::size_t joint) {
    if (edit && edit->kind == k_edit_footing && edit->object == joint) return;
    DetailEdit e;
    e.kind = k_edit_footing;
    e.object = joint;
    e.bar_d = f.rebar_d;
    e.bar_s = f.rebar_s;
    e.b = f.b_mm;
    e.h = f.h_mm;
    e.qa = f.qa;
    edit = e;
}

// The footing counterpart of slab_edit_model, with two differences: a joint may have no record of
// its own, and both the fix search and the trial design need an analysis.
FootingEditModel footing_edit_model(App& app, std::size_t joint, const DetailRuns& runs) {
    const Project& p = app.doc.project;
    const DesignResults* d = design_of(app);
    FootingEditModel m;
    const auto input = footing_input_at(p, d, joint);
    if (!input) return m;
    m.input = *input;
    open_footing_edit(app.ws.detail_edit, m.input, joint);
    DetailEdit& e = *app.ws.detail_edit;
    m.own = has_own_footing(p, joint);
    if (m.own) {
        const std::size_t rec = *p.joints[joint].foundation;
        // Joints without a foundation never match, because an empty optional is unequal to any
        // index. The joint itself is counted.
        m.sharing = std::size_t(
            std::count_if(p.joints.begin(), p.joints.end(), [rec](const PJoint& j) { return j.foundation == rec; }));
    }
    m.scope_row = m.own && m.sharing > 1;
    // Clears a tick whose row is not shown, so that a later Apply cannot spread the change through
    // a choice the user no longer sees.
    if (!m.scope_row) e.apply_all = false;
    m.scope =
        scope_choice(screen_lang(), m.sharing, tr("tumpuan dengan data pondasi ini", "supports with this footing"));
    m.candidate = footing_candidate(m.input, e.b, e.h, e.qa, e.bar_d, e.bar_s);
    m.changed = footing_differs(m.input, m.candidate);

    DetailMemo& memo = detail_memo(app, k_edit_footing, joint);
    const AnalysisOutput* o = app.results.analysis ? &*app.results.analysis : nullptr;
    std::optional<FootingDesigner> designer;
    // Built on first use and then shared by the fix search and the check, so a call served from
    // the memo builds none. It dereferences o, so both uses below test o first.
    const auto design = [&]() -> const FootingDesigner& {
        if (!designer) designer = runs.footing(p, *o);
        return *designer;
    };
    if (!memo.fix_known) {
        memo.footing_fix = o ? fix_footing(p, d, joint, design()) : std::nullopt;
        memo.fix_known = true;
    }
    m.fix = memo.footing_fix;
    if (m.changed && o) {
        // Same scheme as for slabs: a new trial design only when the candidate's values have moved
        // since the last one.
        if (!memo.footing_candidate || !same_footing_values(*memo.footing_candidate, m.candidate)) {
            memo.footing_candidate = m.candidate;
            memo.footing_check = design()(p, joint, m.candidate);
        }
        if (const auto& c = memo.footing_check)
            m.check = CandidateLine{std::string(tr("Cek nilai baru", "Check of new values")) + ": q/qa " +
                                        fixed(c->ratio_soil, 2) + " · " + tr("geser", "shear") + " " +
                                        fixed(c->ratio_shear, 2) + " · " + tr("lentur", "flexure") + " " +
                                        fixed(c->ratio_flexure, 2),
                                    c->ratio <= 1.0};
    }
    m.apply_label = m.changed ? tr("Terapkan", "Apply") : tr("Tetapkan ukuran ini", "Fix this size");
    // Unchanged values can still be applied when the joint has no record, which stores the present
    // size as its own. With a record and no change the button is off; with a change it is on in
    // both cases.
    m.apply_enabled = m.changed || !m.own;

    const auto shown = footing_detail(d, joint);
    // shown has a value only if d is not null, so the record can be read here.
    const bool passes = shown && d->foundations[shown->design].ratio <= 1.0;
    if (m.fix)
        m.fix_hover =
            tr("B naik per 100 mm untuk tekanan tanah, h per 50 mm untuk geser, lalu tulangan "
               "dirapatkan/diperbesar untuk lentur.",
               "B for soil pressure, h for shear, bars for flexure.");
    else if (passes)
        m.fix_hover = tr("Pondasi ini sudah lulus", "This footing passes");
    else
        m.fix_hover =
            tr("Pondasi ini tidak dapat diperbaiki otomatis dalam batas (B sampai 8000 mm, h sampai 2000 mm, "
               "200 desain).",
               "This footing cannot be fixed automatically within the limits (B up to 8000 mm, h up to "
               "2000 mm, 200 designs).");
    m.failing = d ? failing_footing_count(*d) : 0;
    m.fix_all_label = std::string(tr("Perbaiki semua pondasi yang gagal", "Fix all failing footings")) + " (" +
                      std::to_string(m.failing) + ")";
    return m;
}

void apply_footing_action(App& app, std::size_t joint, DetailAction action, const FootingEditModel& m,
                          const DetailRuns& runs) {
    // Rules out a Fix without a stored fix, so m.fix can be dereferenced further down.
    if (action == DetailAction::None || (action == DetailAction::Fix && !m.fix)) return;
    if (action == DetailAction::FixAll) {
        push_undo_keep_results(app.doc);
        std::size_t n = 0;
        if (app.results.design) {
            const DesignResults start = *app.results.design;  // the fixes read the results of the start
            const FootingDesigner design =
                app.results.analysis ? runs.footing(app.doc.project, *app.results.analysis) : FootingDesigner{};
            n = fix_all_footings(app.doc.project, &start, design);
        }
        runs.redesign(app);
        notify(app.session,
               std::to_string(n) + " " + tr("pondasi diperbaiki dan dicek ulang", "footings fixed and re-checked"));
        app.ws.detail_edit.reset();
        return;
    }
    // As with slabs, applying to all sharing supports is possible only through Apply. Unlike the
    // slab action, a footing change does not set redesign_previous_forces.
    const bool all = action == DetailAction::Apply && app.ws.detail_edit && app.ws.detail_edit->apply_all;
    const Foundation s = action == DetailAction::Apply ? m.candidate : *m.fix;
    push_undo_keep_results(app.doc);
    store_joint_footing(app.doc.project, joint, s, all);
    runs.redesign(app);
    notify(app.session, tr("Pondasi diubah dan dicek ulang.", "Footing changed and re-checked."));
    app.ws.detail_edit.reset();
}

// The draft is keyed by joint_a, so opening the panel from either column finds the same draft.
// Only qa can be edited.
void open_combined_edit(std::optional<DetailEdit>& edit, const CombinedFootingDesign& g) {
    if (edit && edit->kind == k_edit_combined && edit->object == g.joint_a) return;
    DetailEdit e;
    e.kind = k_edit_combined;
    e.object = g.joint_a;
    e.qa = g.qa;
    edit = e;
}

// Collects the foundation records that a new qa will go to. Two supports on the same record list
// it twice, which only writes the same value again.
CombinedEditModel combined_edit_model(const Project& p, const CombinedFootingDesign& g, const DetailEdit& edit) {
    CombinedEditModel m;
    for (const std::size_t j : {g.joint_a, g.joint_b})
        if (has_own_footing(p, j)) m.records.push_back(*p.joints[j].foundation);
    // An empty list is the signal, here and in apply_combined_qa, that the project default is
    // changed instead, which reaches supports outside this footing.
    m.note =
        !m.records.empty()
            ? tr("qa diubah pada data pondasi kedua tumpuan.", "qa is changed in the footing data of both supports.")
            : tr("Kedua tumpuan belum punya data pondasi, jadi nilai ini mengubah qa umum proyek (Preferensi "
                 "desain) untuk semua tumpuan tanpa data.",
                 "Neither support has footing data: this edits the project default qa.");
    // Differences up to 0.01 count as no change: from 150, a value of 150.005 leaves the button
    // off and 151 turns it on.
    m.apply_enabled = std::abs(edit.qa - g.qa) > 0.01;
    return m;
}

void apply_combined_qa(App& app, const CombinedEditModel& m, double qa, const DetailRuns& runs) {
    push_undo_keep_results(app.doc);
    Project& p = app.doc.project;
    // The indices were collected when the model was built, so they are checked against the present
    // list before writing.
    for (const std::size_t r : m.records)
        if (r < p.foundations.size()) p.foundations[r].qa = qa;
    if (m.records.empty()) p.design.qa_default = qa;
    runs.redesign(app);
    app.ws.detail_edit.reset();
}

}  // namespace tavik
