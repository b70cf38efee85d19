// The window table and the steps around each window's body.
#include "app/window_table.hpp"
#include "app/app.hpp"

#include "app/autofix_actions.hpp"
#include "app/auxgrid_window.hpp"
#include "app/left_panel.hpp"
#include "app/member_detail.hpp"
#include "app/roof_window.hpp"
#include "app/tool_windows.hpp"
#include "app/wizard_window.hpp"
#include "app/workflow.hpp"
#include "base/text.hpp"
#include "project/edits.hpp"

#include <algorithm>
#include <iterator>

namespace tavik {

// What the close control does: close_window, and for the modal window, the report window and
// the design preferences also their results step.
static void window_closed(App& app, WindowId id);

namespace {

using W = WindowId;
using Rq = WindowRequests;

// Declared ahead of the table because the label functions below call it and the table names those
// functions, while its own body reads the table and so has to come after it.
std::string base_label(WindowId id);

// ---------------------------------------------------------------- the windows' own steps

std::string member_detail_label(const App& a) {
    std::string label = base_label(W::MemberDetail);
    // The app is const here, so an index past the last frame can't be reset; the title just goes
    // without a name. With 10 frames, index 10 gives the plain label. Resetting the index is left
    // to member_detail_open.
    if (a.win.detail.member_detail && *a.win.detail.member_detail < a.doc.project.frames.size())
        label += " — " + screen_member_name(a.doc, a.results, *a.win.detail.member_detail);
    return label;
}

std::string diagrams_label(const App& a) {
    const std::vector<std::string>& labels = screen_member_names(a.doc, a.results);
    // An absent member becomes an index one past the last name, so the range test below covers
    // both an absent and a stale member. With 12 names, no member gives m = 12, which fails m <
    // 12, and the title ends after the base label and its space.
    const std::size_t m = a.win.diagram_member.value_or(labels.size());
    return base_label(W::Diagrams) + " " + (m < labels.size() ? labels[m] : std::string());
}

std::string bars_label(const App& a) {
    // The section index is checked before type_bars_view is called with the key, since a title can
    // be asked for while the key points past the sections. The table's label then stands in.
    if (a.win.type_bars && a.win.type_bars->section < a.doc.project.sections.size())
        return type_bars_label(type_bars_view(a.doc.project, a.results.design, *a.win.type_bars));
    return base_label(W::Bars);
}

std::string design_results_label(const App& a) {
    // The table's own label names the concrete standard, so the steel form replaces the whole
    // label instead of adding a suffix to it.
    if (a.win.design_results.design_steel_form)
        return tr("Hasil desain baja — SNI 1729:2020 (LRFD)", "Steel design results — SNI 1729:2020 (LRFD)");
    return base_label(W::DesignResults);
}

// The project name comes from the report being held, not from the open project. The row's open
// check also looks at the workflow tab: on the Report tab the window is hidden while the report
// stays held, so it shows again once another tab is chosen.
std::string preview_label(const App& a) {
    std::string label = base_label(W::ReportPreview);
    if (a.win.preview.report_preview) label += " — " + a.win.preview.report_preview->project_name;
    return label;
}

std::string grid_label(const App& a) {
    // The step title lasts as long as the step mode is on. The Grid row's clear turns the mode
    // off, so the title doesn't carry over to a later opening by itself.
    if (a.win.grid.grid_step_mode != GridStepMode::Off) return tr("Langkah 1 — Grid & level", "Step 1 — Grid & levels");
    return base_label(W::Grid);
}

// Open check that also repairs the state: a key whose section index is past the end is dropped,
// which closes the window before its body can index with it. With 3 sections, index 3 is stale and
// index 2 is kept.
bool bars_open(App& a) {
    if (a.win.type_bars && a.win.type_bars->section >= a.doc.project.sections.size()) a.win.type_bars.reset();
    return a.win.type_bars.has_value();
}

// The same repair for the member window, against the number of frames. It runs as the row's
// is_open, so a stale member is gone before the title, the frame or the body is reached.
bool member_detail_open(App& a) {
    if (a.win.detail.member_detail && *a.win.detail.member_detail >= a.doc.project.frames.size())
        a.win.detail.member_detail.reset();
    return a.win.detail.member_detail.has_value();
}

bool result_tables_open(App& a) {
    // The tab is dropped, not just hidden: once this check has run without analysis results, a
    // later analysis doesn't bring the window back and it has to be opened again.
    if (a.win.result_tables && !a.results.analysis) a.win.result_tables.reset();
    return a.win.result_tables.has_value();
}

// Shared by the two lateral load windows. Apply wins when both requests are set in one frame.
// Cancel goes to close_window directly. The step is a plain function pointer, so the lambdas given
// in the table can't capture anything and receive the app as their argument.
void seismic_or_wind(App& a, const LateralRequests& r, WindowId id, void (*apply)(App&)) {
    if (r.apply)
        apply(a);  // closes the window
    else if (r.cancel)
        close_window(a, id);
}

// The body works on the copy of the mode that the row's prepare step made. The action runs first,
// with that copy, then the copies to storeys, and the mode is stored last. Holding a mode is what
// makes this window open, so it is written back only while the window stays open.
void transform_after(App& a, Rq& r, bool& open) {
    if (r.transform.action)
        apply_transform(a.doc, a.results, a.ws, a.win, a.session, r.transform.mode, *r.transform.action);
    if (!r.transform.storey_targets.empty())
        copy_to_storeys(a.doc, a.results, a.ws, a.win, a.session, r.transform.storey_targets);
    if (open) a.win.transform.transform_mode = r.transform.mode;
}

// Runs before the open check on every frame, so it tests the flag itself. The loaded flag keeps
// the rows from being loaded again over what the user is typing; the row's clear lowers it, so the
// next opening loads them afresh.
void load_grid_rows_once(App& a) {
    if (a.win.grid.open && !a.win.grid.grid_rows_loaded) load_grid_editor_rows(a.doc, a.win);
}

// clang-format off
constexpr WindowSpec k_windows[] = {
    {.id = W::Failing, .key = "###win01", .icon = "⚠", .label_id = "Pemeriksaan yang tidak memenuhi",
     .label_en = "Failing checks", .width = 520, .height = 380,
     .view_only = true,
     .flag = [](Windows& w) { return &w.failing.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.failing.click) apply_failing_click(a.ws, *r.failing.click); }},
    {.id = W::FixResult, .key = "###win02", .label_id = "Hasil perbaikan otomatis", .label_en = "Automatic fix result",
     .width = 560, .collapsible = true,
     .is_open = [](App& a) { return a.win.fix_result.has_value(); },
     .apply = [](App& a, Rq& r, bool& open) { serve_fix_result(a, r.fix_result.undo, r.fix_result.close, open); },
     .clear = [](App& a) { a.win.fix_result.reset(); }},
    {.id = W::AuxGrid, .key = "###win03", .label_id = "Grid miring / radial", .label_en = "Skewed / radial grid",
     .width = 520, .collapsible = true,
     .flag = [](Windows& w) { return &w.aux_grid.open; },
     .prepare = [](App& a, Rq&) { aux_grid_form_defaults(a.doc, a.win); },
     .apply = [](App& a, Rq& r, bool&) { if (r.aux_grid.save || r.aux_grid.generate) serve_aux_grid_requests(a.doc, a.results, a.ws, a.win, r.aux_grid.save, r.aux_grid.generate); }},
    {.id = W::Bars, .key = "###win04", .icon = "✎", .label_id = "Tulangan tipe", .label_en = "Bars of type",
     .width = 430, .fixed_identity = true,
     .is_open = bars_open, .label = bars_label,
     .apply = [](App& a, Rq& r, bool&) { apply_type_bars_requests(a.doc, a.results, a.ws, a.win, a.session, r.bars); },
     .clear = [](App& a) { a.win.type_bars.reset(); }},
    {.id = W::MemberDetail, .key = "###win05", .icon = "ⓘ", .label_id = "Detail desain elemen",
     .label_en = "Member design detail", .width = 980, .height = 640, .fixed_identity = true,
     .view_only = true,
     .is_open = member_detail_open, .label = member_detail_label, .before = [](App& a) { follow_member_detail(a.win); },
     .clear = [](App& a) { a.win.detail.member_detail.reset(); }},
    {.id = W::Recovery, .key = "###win06", .icon = "↺", .label_id = "Pemulihan proyek", .label_en = "Project recovery",
     .close_button = false, .resizable = false, .centred_fixed = true,
     .is_open = [](App& a) { return a.session.recovery_prompt; },
     .clear = [](App&) {}},  // only its buttons end it
    {.id = W::Message, .key = "###win07", .width = 420, .size = WindowSize::MessageWidth,
     .view_only = true,
     .is_open = [](App& a) { return a.session.message.has_value(); },
     .label = [](const App& a) { return a.session.message ? a.session.message->title : std::string(); },
     .clear = [](App& a) { a.session.message.reset(); }},
    {.id = W::Wizard, .key = "###win08", .icon = "✨", .label_id = "Wizard Struktur", .label_en = "Structure Wizard",
     .width = 1100, .height = 640, .max_width = 1180,
     .flag = [](Windows& w) { return &w.wizard.open; },
     .apply = [](App& a, Rq& r, bool& open) { if (!apply_wizard_requests(a, r.wizard)) open = false; }},
    {.id = W::Seismic, .key = "###win09", .icon = "〰", .label_id = "Beban gempa SNI 1726:2019",
     .label_en = "Seismic load SNI 1726:2019", .width = 1100, .height = 620,
     .flag = [](Windows& w) { return &w.seismic.open; },
     .apply = [](App& a, Rq& r, bool&) { seismic_or_wind(a, r.seismic, W::Seismic, [](App& x) { apply_seismic(x.doc, x.results, x.ws, x.win, x.session); }); }},
    {.id = W::Wind, .key = "###win10", .icon = "≋", .label_id = "Beban angin otomatis — SNI 1727:2020",
     .label_en = "Auto wind load — SNI 1727:2020", .width = 1000, .height = 520,
     .flag = [](Windows& w) { return &w.wind.open; },
     .apply = [](App& a, Rq& r, bool&) { seismic_or_wind(a, r.wind, W::Wind, [](App& x) { apply_wind(x.doc, x.results, x.ws, x.win, x.session); }); }},
    {.id = W::Define, .key = "###win11", .icon = "▥", .label_id = "Definisi", .label_en = "Define",
     .width = 1000, .height = 560,
     .is_open = [](App& a) { return a.win.define.define_page.has_value(); },
     .before = serve_add_section_request,
     .apply = [](App& a, Rq& r, bool& open) { if (r.define.ok && apply_allowed(a.win.define.faults)) open = false; },
     .clear = [](App& a) {
         // Dropping the page is what closes the window. The faults go with it because the OK step
         // passes them to apply_allowed to decide whether it may close; faults from an earlier
         // visit would otherwise still be there at the next opening.
         a.win.define.define_page.reset();
         a.win.define.faults = {};
     }},
    {.id = W::Library, .key = "###win12", .icon = "▥", .label_id = "Pustaka profil baja",
     .label_en = "Steel profile library", .width = 620, .height = 520,
     .view_only = true, .apply_edits = true,
     .flag = [](Windows& w) { return &w.library.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.library.pick) use_library_profile(a.doc, a.session, *r.library.pick); }},
    {.id = W::Combos, .key = "###win13", .icon = "Σ", .label_id = "Kombinasi pembebanan — SNI 1727:2020 & SNI 1726:2019",
     .label_en = "Load combinations — SNI 1727:2020 & SNI 1726:2019", .width = 940, .height = 640,
     .flag = [](Windows& w) { return &w.combos.open; }},
    {.id = W::Modal, .key = "###win14", .icon = "〰", .label_id = "Analisa modal & sumber massa",
     .label_en = "Modal analysis & mass source", .width = 460,
     .flag = [](Windows& w) { return &w.modal.open; }},
    {.id = W::Transform, .key = "###transform", .width = 380, .height = 440,
     .is_open = [](App& a) { return a.win.transform.transform_mode.has_value(); },
     .label = [](const App& a) {
         // A title may be asked for while no mode is set; the fallback avoids reading an empty
         // optional.
         return transform_title(a.win.transform.transform_mode.value_or(TransformMode::Move));
     },
     .prepare = [](App& a, Rq& r) { r.transform.mode = *a.win.transform.transform_mode; },
     .apply = transform_after,
     .clear = [](App& a) { a.win.transform.transform_mode.reset(); }},

    {.id = W::PickSection, .key = "###tool01", .label_id = "Pilih penampang & tipe sebelum menggambar",
     .label_en = "Pick section before drawing", .width = 360,
     .is_open = [](App& a) { return a.ws.section_prompt; },
     .clear = [](App& a) { a.ws.section_prompt = false; }},
    {.id = W::LivePresets, .key = "###tool02", .label_id = "Preset beban hidup SNI 1727:2020 (Tabel 4.3-1)",
     .label_en = "SNI 1727:2020 live-load presets", .width = 420,
     .flag = [](Windows& w) { return &w.live_presets.open; }},
    {.id = W::Divide, .key = "###tool03", .label_id = "Bagi elemen", .label_en = "Divide elements",
     .flag = [](Windows& w) { return &w.divide.open; }},
    {.id = W::CopyFloor, .key = "###tool04", .label_id = "Salin elemen lantai", .label_en = "Copy floor elements",
     .width = 420, .flag = [](Windows& w) { return &w.copy_floor.open; }},
    {.id = W::Criteria, .key = "###tool05", .label_id = "Seleksi gabungan kriteria",
     .label_en = "Select by combined criteria", .width = 360,
     .view_only = true,
     .flag = [](Windows& w) { return &w.criteria.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.criteria.select) apply_criteria_window(a.doc, a.ws, a.win, a.session); }},
    {.id = W::SectionCut, .key = "###tool06", .label_id = "Potongan melintang (section cut)", .label_en = "Section cut",
     .width = 560,
     .view_only = true,
     .is_open = [](App& a) { return a.win.section_cut.has_value(); },
     .clear = [](App& a) { a.win.section_cut.reset(); }},
    {.id = W::EndOffsets, .key = "###tool07", .label_id = "Offset ujung otomatis", .label_en = "Auto end offsets",
     .width = 380, .flag = [](Windows& w) { return &w.rigid_zone.open; }},
    {.id = W::Diagrams, .key = "###tool08", .label_id = "Diagram gaya dalam –", .label_en = "Member force diagrams –",
     .width = 760, .height = 520,
     .view_only = true,
     .is_open = [](App& a) { return a.win.diagram_member.has_value(); }, .label = diagrams_label,
     .clear = [](App& a) { a.win.diagram_member.reset(); }},
    {.id = W::Roof, .key = "###tool09", .icon = "🏠", .label_id = "Rangka & beban atap", .label_en = "Roof framing & loads",
     .width = 620,
     .flag = [](Windows& w) { return &w.roof.open; },
     .apply = [](App& a, Rq& r, bool&) { apply_roof_requests(a, r.roof); }},
    {.id = W::Hydrostatic, .key = "###tool10", .icon = "≡", .label_id = "Beban permukaan — hidrostatis",
     .label_en = "Surface load — hydrostatic", .width = 440,
     .flag = [](Windows& w) { return &w.hydro.open; }},
    {.id = W::Settings, .key = "###tool11", .icon = "⚙", .label_id = "Pengaturan", .label_en = "Settings",
     .width = 420, .view_only = true,
     .flag = [](Windows& w) { return &w.settings.open; }},
    {.id = W::TextSize, .key = "###tool12", .label_id = "Ukuran teks & simbol", .label_en = "Text & symbol size",
     .view_only = true,
     .flag = [](Windows& w) { return &w.label_size.open; }},
    {.id = W::DesignPrefs, .key = "###tool13", .icon = "◫", .label_id = "Preferensi desain", .label_en = "Design preferences",
     .width = 520,
     .flag = [](Windows& w) { return &w.prefs.open; }},

    {.id = W::ResultTables, .key = "###win17", .icon = "▦", .label_id = "Tabel hasil", .label_en = "Result tables",
     .width = 860, .height = 520,
     .view_only = true,
     .is_open = result_tables_open,
     .prepare = [](App& a, Rq& r) { r.result_tables.tab = a.win.result_tables.value_or(0); },
     .apply = [](App& a, Rq& r, bool&) { if (a.win.result_tables) a.win.result_tables = r.result_tables.tab; },
     .clear = [](App& a) { a.win.result_tables.reset(); }},
    {.id = W::DesignResults, .key = "###win18", .icon = "✔", .label_id = "Hasil desain beton — SNI 2847:2019",
     .label_en = "Concrete design results — SNI 2847:2019", .width = 1060, .height = 560, .fixed_identity = true,
     .view_only = true,
     .flag = [](Windows& w) { return &w.design_results.open; }, .label = design_results_label,
     .prepare = [](App& a, Rq& r) { r.design_results.tab = design_tab_shown(a.results, a.win); },
     .apply = [](App& a, Rq& r, bool& open) {
         // Tells apply_design_requests whether the close control was used in this same frame, as
         // the step is not given `open` by itself.
         r.design_results.clicks.keep_open = open;
         apply_design_requests(a.ws, a.win, r.design_results.tab, r.design_results.clicks);
     }},
    {.id = W::Detailing, .key = "###win19", .icon = "T", .label_id = "Detailing struktur beton",
     .label_en = "Concrete detailing", .width = 760, .height = 520,
     .view_only = true,
     .flag = [](Windows& w) { return &w.detailing.open; }},
    {.id = W::MaxForces, .key = "###win20", .icon = "▦", .label_id = "Gaya dalam maksimum per penampang",
     .label_en = "Maximum internal forces per section", .width = 920, .height = 420,
     .view_only = true,
     .flag = [](Windows& w) { return &w.max_forces.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.max_forces.save) serve_max_forces_csv(a.doc, a.results, a.session); }},
    {.id = W::Excel, .key = "###win21", .icon = "▦", .label_id = "Ekspor Excel", .label_en = "Export Excel", .width = 380,
     .view_only = true,
     .flag = [](Windows& w) { return &w.excel.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.excel.save) serve_excel_export(a); }},
    {.id = W::Report, .key = "###win22", .icon = "📄", .label_id = "Laporan analisa & desain",
     .label_en = "Analysis & design report", .width = 440,
     .is_open = [](App& a) { return a.win.report.report_window.has_value(); },
     .prepare = [](App& a, Rq& r) { r.report.format = shown_report_format(a.win.report); },
     .apply = [](App& a, Rq& r, bool&) {
         // Stored before the buttons are served: serve_report_requests is given no format, so one
         // picked in the same frame as a button press has to be in the window's state already.
         keep_report_format(a.win.report, r.report.format);
         const ReportRequests& b = r.report.buttons;
         if (b.preview || b.print || b.save) serve_report_requests(a, b.preview, b.print, b.save);
     },
     .clear = [](App& a) {
         // Resetting the optional closes the window; the flag goes down with it, so the next
         // opening doesn't start with a format marked as set.
         a.win.report.report_window.reset();
         a.win.report.report_format_set = false;
     },
     .closed = close_report_window},
    {.id = W::Dxf, .key = "###win23", .icon = "📐", .label_id = "Ekspor gambar kerja (DXF)",
     .label_en = "Export structural drawings (DXF)", .width = 420,
     .view_only = true,
     .flag = [](Windows& w) { return &w.dxf.open; },
     .prepare = [](App& a, Rq&) { dxf_plan_defaults(a.doc, a.win); },
     .apply = [](App& a, Rq& r, bool&) { if (r.dxf.save) serve_dxf_export(a); }},
    {.id = W::ReportPreview, .key = "###win24", .icon = "🔍", .label_id = "Pratinjau laporan", .label_en = "Report preview",
     .width = 980, .size = WindowSize::ViewportShare, .collapsible = true,
     .view_only = true,
     .is_open = [](App& a) { return a.win.preview.report_preview.has_value() && a.ws.workflow_tab != WorkflowTab::Report; },
     .label = preview_label,
     .apply = [](App& a, Rq& r, bool&) {
         if (r.preview.action) serve_preview_action(a.doc, a.win, a.session, r.preview.action, report_writers());
     },
     .clear = [](App& a) { drop_report_preview(a.win.preview); }},

    {.id = W::Sdl, .key = "###load0", .label_id = "Beban mati tambahan pelat (SDL)",
     .label_en = "Superimposed dead load (SDL)", .width = 520, .collapsible = true,
     .flag = [](Windows& w) { return &w.sdl.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.sdl.apply) apply_sdl(a.doc, a.results, a.ws, a.win, a.session); }},
    {.id = W::WallLoads, .key = "###load1", .label_id = "Beban dinding di atas balok", .label_en = "Wall load on beams",
     .width = 460, .collapsible = true,
     .flag = [](Windows& w) { return &w.wall_load.open; },
     .apply = [](App& a, Rq& r, bool&) { if (r.wall_load.apply) apply_wall_loads(a.doc, a.results, a.ws, a.win, a.session); }},
    {.id = W::LoadTotals, .key = "###load2", .label_id = "Ringkasan beban gravitasi per kasus dan lantai",
     .label_en = "Gravity load summary", .width = 640, .height = 420, .collapsible = true,
     .view_only = true,
     .flag = [](Windows& w) { return &w.load_totals.open; }},
    {.id = W::Grid, .key = "###load3", .label_id = "Grid & level", .label_en = "Grid & levels", .width = 860,
     .flag = [](Windows& w) { return &w.grid.open; }, .label = grid_label, .before = load_grid_rows_once,
     .apply = [](App& a, Rq& r, bool&) { if (r.grid.apply) apply_grid(a.doc, a.results, a.ws, a.win, a.session); },
     .clear = [](App& a) {
         // close_window doesn't lower the flag of a row that has a clear step, so this step must
         // do it. Without the reset of grid_rows_loaded, the next opening would show the rows of
         // the last visit.
         a.win.grid.open = false;
         a.win.grid.grid_step_mode = GridStepMode::Off;
         a.win.grid.grid_rows_loaded = false;
         a.win.grid.faults = {};
     }},

    {.id = W::About, .key = "###about", .label_id = "Tentang Tavik", .label_en = "About Tavik",
     .width = 460, .view_only = true,
     .flag = [](Windows& w) { return &w.about.open; }},
};
// clang-format on
static_assert(std::size(k_windows) == k_n_windows);

// window_spec uses the id as an index into the table, so row k must carry the id with value k:
// Failing at 0, FixResult at 1, and so on. Checked at compile time, because a misplaced row would
// give one window the title and the steps of another.
constexpr bool rows_in_id_order() {
    for (std::size_t k = 0; k < std::size(k_windows); ++k)
        if (std::size_t(k_windows[k].id) != k) return false;
    return true;
}
// The size check above can't see two swapped rows, or one id written twice in place of another;
// this one does.
static_assert(rows_in_id_order());

// Both runs are taken from their first and last ids, and the + 1 counts the last one in:
// PickSection is 15 and DesignPrefs 27, which makes 13 tool windows; Sdl is 36 and Grid 39, which
// makes 4 load windows. An id added inside a run is counted by itself, while one added before its
// first or after its last id stays out unless these constants change.
constexpr std::size_t k_first_tool = std::size_t(W::PickSection),
                      k_n_tool_windows = std::size_t(W::DesignPrefs) + 1 - k_first_tool;
constexpr std::size_t k_first_load = std::size_t(W::Sdl), k_n_loads = std::size_t(W::Grid) + 1 - k_first_load;

// The label without icon or suffix. Message and Transform have empty labels in the table; their
// rows bring a label function, so window_title doesn't come here for them.
std::string base_label(WindowId id) {
    const WindowSpec& s = k_windows[std::size_t(id)];
    return tr(s.label_id, s.label_en);
}

}  // namespace

// The three spans view the constant table itself, so they stay valid for the whole run and own
// nothing.
std::span<const WindowSpec> dispatcher_windows() { return k_windows; }
std::span<const WindowSpec> tool_windows() { return std::span(k_windows).subspan(k_first_tool, k_n_tool_windows); }
std::span<const WindowSpec> load_windows() { return std::span(k_windows).subspan(k_first_load, k_n_loads); }

// The index isn't checked at run time; the two compile-time checks on the table are what make each
// declared id a valid row of its own.
const WindowSpec& window_spec(WindowId id) { return k_windows[std::size_t(id)]; }

// Null for windows that are open on an optional or on a session value, such as Bars or Message, so
// the caller must test it. Lowering a flag through this pointer skips the row's clear step: for
// Grid, the step mode and the loaded rows would remain. Closing belongs to close_window.
bool* window_flag(Windows& w, WindowId id) {
    const WindowSpec& s = window_spec(id);
    return s.flag ? s.flag(w) : nullptr;
}

bool window_edits_project(WindowId id) {
    const WindowSpec& w = window_spec(id);
    // Library is view_only but its apply step adds a section, so it counts as editing; Failing is
    // view_only without apply_edits and doesn't; Define isn't view_only and does.
    return !w.view_only || w.apply_edits;
}

// A row's own check goes before its flag, and a row with neither counts as closed. The app is not
// const because some checks drop a stale index, so asking can itself close a window.
bool window_open(App& app, WindowId id) {
    const WindowSpec& s = window_spec(id);
    if (s.is_open) return s.is_open(app);
    return s.flag && *s.flag(app.win);
}

// Looks at the tool run of the table only, so an open load window or result window doesn't count.
// It stops at the first open one.
bool any_tool_window_open(App& app) {
    const auto t = tool_windows();
    return std::any_of(t.begin(), t.end(), [&](const WindowSpec& s) { return window_open(app, s.id); });
}

std::string window_title(const App& app, WindowId id) {
    const WindowSpec& s = window_spec(id);
    const std::string label = s.label ? s.label(app) : base_label(id);
    // The icon is an empty string when a row sets none, never null, so testing its first character
    // is enough. Settings becomes "⚙ Settings"; a row without an icon gives the bare label, with
    // no leading space.
    return *s.icon ? std::string(s.icon) + " " + label : label;
}

// A row's clear step replaces the lowering of its flag, so a row that has both must lower the flag
// in that step, as Grid does. The closed step isn't run from here. For Recovery the clear step is
// empty, so this call leaves the prompt open.
void close_window(App& app, WindowId id) {
    const WindowSpec& s = window_spec(id);
    if (s.clear)
        s.clear(app);
    else if (s.flag)
        *s.flag(app.win) = false;
}

// A row's closed step takes over completely: close_window isn't called after it, so that step has
// to see to the window's state itself. Code that closes a window without the user's close control
// calls close_window instead.
void window_closed(App& app, WindowId id) {
    const WindowSpec& s = window_spec(id);
    if (s.closed)
        s.closed(app);
    else
        close_window(app, id);
}

// Call it only after window_open has said yes: Transform's prepare step reads its optional without
// a test. The record returned belongs to this window and this frame, and goes to after_window with
// the same id.
WindowRequests prepare_window(App& app, WindowId id) {
    WindowRequests r;
    if (const auto prepare = window_spec(id).prepare) prepare(app, r);
    // Taken after the prepare step, so that whatever defaults it fills in don't count as an edit
    // by the body. Without analysis results there is nothing to drop, and a view_only body doesn't
    // edit the project, so both cases skip the cost of a fingerprint on each frame.
    if (app.results.analysis && !window_spec(id).view_only) r.model_before = model_fingerprint(app.doc.project);
    return r;
}

// The comparison comes before the apply step, so it covers what the body changed in place and not
// what the apply step changes; a new apply step that edits the project must deal with the results
// itself. Nothing is compared when prepare_window took no fingerprint or the results have gone in
// the meantime.
void after_window(App& app, WindowId id, bool open, WindowRequests r) {
    // bodies edit the project in place: a value typed there is an edit of the model
    if (r.model_before && app.results.analysis && model_fingerprint(app.doc.project) != *r.model_before)
        drop_results(app.doc, app.results, app.ws);
    // `open` is passed by reference and the step may lower it: Define does so on an accepted OK,
    // Wizard when apply_wizard_requests returns false. The next line then closes the window just
    // as if its close control had been used.
    if (const auto apply = window_spec(id).apply) apply(app, r, open);
    if (!open) window_closed(app, id);
}

bool window_drawn(WindowId id) {
    const WindowSpec& s = window_spec(id);
    return s.drawn;
}

// ---------------------------------------------------------------- the windows' apply steps

void apply_failing_pick(Workspace& ws, std::optional<std::size_t> frame, std::optional<std::size_t> area) {
    // An empty pick leaves the selection as it is. Any other pick clears the whole selection
    // first, so picking frame 7 leaves just that frame selected.
    if (!frame && !area) return;
    ws.selection = {};
    if (frame) ws.selection.frames.insert(*frame);
    if (area) ws.selection.areas.insert(*area);
}

// Runs as Define's before step, ahead of the open check, so a section asked for in one frame is
// already in the project when the body is next drawn. The request is lowered first, so each one is
// served once.
void serve_add_section_request(App& app) {
    if (!app.win.define.add_section_request) return;
    app.win.define.add_section_request = false;
    // Pushed before the section is added, so that undoing returns to the project without it.
    push_undo(app.doc, app.results, app.ws);
    FrameSection s;
    // Numbered from the count before adding: with 4 sections in the project the new one is "GEN5".
    s.name = "GEN" + std::to_string(app.doc.project.sections.size() + 1);
    s.material = 0;
    s.role = Role::Auto;
    s.shape = shape::General{50.0, 5000.0, 500.0, 20.0, 300.0, 150.0};
    s.rebar = Rebar{};
    app.doc.project.sections.push_back(std::move(s));
    // Selects the new section, which is now the last: after adding a fifth, the row is 4.
    app.win.define.define_row = app.doc.project.sections.size() - 1;
}

void use_library_profile(Document& doc, Session& session, std::size_t row) {
    // A row past the end of the library is ignored without a message.
    if (row >= doc.steel_library.size()) return;
    const SteelProfile& prof = doc.steel_library[row];
    // Compares names only, whatever the shape or material of the existing section. On a match it
    // returns before the project is touched, so picking the same profile twice adds one section
    // and gives one notice.
    for (const auto& s : doc.project.sections)
        if (s.name == prof.name) return;
    FrameSection s;
    s.name = prof.name;
    s.shape = prof.shape;
    s.material = first_material(doc.project, MaterialKind::Steel);
    s.role = Role::Auto;
    touch_project(doc);
    doc.project.sections.push_back(std::move(s));
    // Uses the library's name, as the new section has been moved from by now. The reference is
    // still good: the section was added to the project's list, not to the library.
    notify(session, prof.name + " " + tr("ditambahkan", "added"));
}

// Works out the tab without changing the stored one. The steel form shows tab 4 whatever is
// stored. In the concrete form a stored 4 becomes 0 when there is no design or it has no steel
// members; a stored 2 stays 2.
std::size_t design_tab_shown(const Results& results, const Windows& win) {
    const DesignResultsWindow& w = win.design_results;
    if (w.design_steel_form) return 4;
    // the concrete form offers tab 4 only for the steel members of a mixed design
    const bool steel_tab = results.design && !results.design->steel.empty();
    // The condition is the whole `&&` expression: 0 is returned only when the stored tab is 4 and
    // there is no steel tab.
    return w.design_tab == 4 && !steel_tab ? 0 : w.design_tab;
}

}  // namespace tavik
