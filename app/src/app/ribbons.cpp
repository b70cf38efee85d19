// Command tables of the ribbons, drop-downs, pane toolbar and viewport context menu.
#include "app/ribbons.hpp"
#include "app/long_work.hpp"
#include "app/window_table.hpp"

#include "base/format.hpp"

#include "app/detailing_export.hpp"
#include "app/draw_tools.hpp"
#include "app/drawing_cache.hpp"
#include "app/left_panel.hpp"
#include "app/review_panel.hpp"
#include "app/viewport.hpp"
#include "project/types.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// Slab areas in every beam-bounded grid panel.

// ================================================================ commands

namespace {

// Follows a colon in notice_not_in_version, which is why both texts start in lower case and end
// with a full stop.
const char* k_not_in_version_id = "belum tersedia di versi ini.";
const char* k_not_in_version_en = "not available in this version yet.";

// Joins the subject and the fixed text, so "This window" becomes "This window: not available in
// this version yet."; the caller passes the subject without punctuation.
void notice_not_in_version(Session& session, const char* what_id, const char* what_en) {
    notify(session, std::string(tr(what_id, what_en)) + ": " + tr(k_not_in_version_id, k_not_in_version_en));
}

}  // namespace

// The flag is set before the drawn test, so a window that is not drawn still counts as open and
// the user gets a notice instead of an empty click. A null from window_flag skips the flag but not
// the notice.
void open_window(Windows& win, Session& session, WindowId id) {
    if (bool* f = window_flag(win, id)) *f = true;
    if (!window_drawn(id)) notice_not_in_version(session, "Jendela ini", "This window");
}

// The tables keep both languages side by side and tr picks one at each call, so no table has to be
// rebuilt for the other language.
const char* command_label(const Command& c) { return tr(c.label_id, c.label_en); }
const char* command_hover(const Command& c) { return tr(c.hover_id, c.hover_en); }
// Two separate tests must pass: no refusal from a running job, then the row's own predicate. A row
// without a predicate depends on the first test alone.
bool command_enabled(const App& app, const Command& c) {
    return !command_refusal(app, c) && (!c.enabled || c.enabled(app));
}
// An action may edit the model or start a job, and so may a window that edits the project once
// open (an edit there would drop the job's result); a window that only shows things and a display
// flag do neither, nor does closing a window.
std::optional<std::string> command_refusal(const App& app, const Command& c) {
    // True when the click would leave a project-editing window open. A plain window row always
    // counts, even if its window is open already. A toggle row counts only while the window is
    // closed, because the same click on an open one closes it. A window without a flag counts as
    // closed.
    const auto opens_editing = [&app](const std::optional<WindowId>& id, bool toggles) {
        if (!id || !window_edits_project(*id)) return false;
        const bool* open = window_flag(const_cast<Windows&>(app.win), *id);  // read only
        return !toggles || !open || !*open;
    };
    // An empty result means "not refused". Rows that flip a display flag, close a window or open a
    // view-only window leave here, so they stay usable during a job. Any row with an action goes
    // on to the job check, whatever that action does.
    if (!c.action && !opens_editing(c.window, false) && !opens_editing(c.window_toggle, true)) return std::nullopt;
    return job_refusal(app.session);
}
// The missing predicates default differently: without one a row is not active, but it is shown
// here and enabled in command_enabled.
bool command_active(const App& app, const Command& c) { return c.active && c.active(app); }
bool command_shown(const App& app, const Command& c) { return !c.shown || c.shown(app); }

// The enabled test is repeated here so that a caller that did not check first still cannot start
// an action during a job. The parts set in the row then run in a fixed order: window, window
// toggle, display toggle, action.
void run_command(App& app, const Command& c) {
    if (!command_enabled(app, c)) return;
    if (c.window) open_window(app.win, app.session, *c.window);
    if (c.window_toggle) {
        // The pointer is dereferenced without a test, so window_toggle may only name a window for
        // which window_flag returns a flag.
        bool& f = *window_flag(app.win, *c.window_toggle);
        f = !f;
        // The flag has already been flipped, so f being true means the click just opened the
        // window; closing gives no notice.
        if (f && !window_drawn(*c.window_toggle)) notice_not_in_version(app.session, "Jendela ini", "This window");
    }
    // toggle returns a reference into the workspace, so the same call serves to read the old value
    // and to write the new one. It can flip one bool and nothing else; a row that must change more
    // uses action.
    if (c.toggle) c.toggle(app.ws) = !c.toggle(app.ws);
    if (c.action) c.action(app);
}

// ================================================================ the ribbons

namespace {

// Shared action of the three commands that run analysis with design. Only k_ribbon_analyse_design
// puts an enabled test of its own in front of it.
void start_analyse_design(App& app) { start_validate_then_run(app); }

bool result_view_none(const Workspace& ws) { return ws.result_display.view == ResultView::None; }

// A REVIEW colouring that goes with a click tool: the override colourings off, no result view.
void colour_by(Workspace& ws, ColorMode mode) {
    ws.color_mode = mode;
    // shown_color_mode passes both flags to effective_color_mode along with the mode, so setting
    // color_mode alone would not be enough to settle what is shown.
    ws.pass_fail_colours = false;
    ws.ratio_colours = false;
    ws.result_display.view = ResultView::None;
}
// Arming the tool that is already armed drops it, so one ribbon button switches it both on and
// off. Arming another tool replaces the first, as click_tool holds at most one.
void arm_click_tool(Workspace& ws, ClickTool tool) {
    if (ws.click_tool == tool)
        ws.click_tool.reset();
    else
        ws.click_tool = tool;
}

// The form is filled before the window opens and again on every click, so edits left in the form
// are overwritten by the project's roof. Without a roof in the project the form keeps what it
// held.
void open_roof_window(App& a) {
    if (a.doc.project.roof) a.win.roof.roof_form = *a.doc.project.roof;  // the window edits a fresh copy
    open_window(a.win, a.session, WindowId::Roof);
}

// diagram_member doubles as the open state of the diagram. With a member selected, the first click
// opens it and the next closes it. After selecting another member it therefore takes two clicks to
// move the diagram there: one to close, one to open.
void member_diagrams(App& a) {
    if (!a.win.diagram_member && !a.ws.selection.frames.empty()) {
        // With several frames selected only the first in the container's order is taken, and the
        // member is remembered, so a later change of selection does not alter it here.
        a.win.diagram_member = *a.ws.selection.frames.begin();
        return;
    }
    a.win.diagram_member.reset();
    if (a.ws.selection.frames.empty()) notify(a.session, tr("Pilih satu elemen dulu.", "Select one member first."));
}

// The optional is both the cut and its open state. Closing discards the cut, and opening builds a
// new default from the current project, so a plane the user had moved does not come back.
void section_cut(App& a) {
    if (a.win.section_cut) {
        a.win.section_cut.reset();
        return;
    }
    a.win.section_cut = default_section_cut(a.doc.project);
}

// clang-format off
const Command k_more_items[] = {
    {.icon = "▥", .label_id = "Beban dinding di balok terpilih…", .label_en = "Wall loads on selected beams…",
     .window = WindowId::WallLoads},
    {.icon = "🏠", .label_id = "Rangka & beban atap…", .label_en = "Roof framing & loads…", .action = open_roof_window},
    {.icon = "≡", .label_id = "Beban permukaan / hidrostatis…", .label_en = "Surface / hydrostatic loads…",
     .window = WindowId::Hydrostatic},
};

// A row with items refers to another table through a span and does not copy it. The inner table
// must therefore be defined above its parent and live as long as the program, as k_more_items
// does.
const Command k_gravity[] = {
    {.icon = "▤", .label_id = "Mati tamb.", .label_en = "Superimp.",
     .hover_id = "Beban mati tambahan pelat (kalkulator per item)", .hover_en = "Superimposed dead load",
     .window = WindowId::Sdl},
    {.icon = "👥", .label_id = "Hidup", .label_en = "Live",
     .hover_id = "Beban hidup menurut fungsi ruang (SNI 1727)", .hover_en = "Live load by occupancy",
     .window = WindowId::LivePresets},
    {.icon = "▥", .label_id = "Lainnya", .label_en = "More",
     .hover_id = "Beban dinding, atap, hidrostatis", .hover_en = "Wall, roof, hydrostatic loads",
     .items = k_more_items},
};

// For seismic and wind, active tells whether the load is enabled in the project, not whether the
// window is open. A button can be lit with its window closed, and opening the window does not
// light it.
const Command k_lateral[] = {
    {.icon = "〰", .label_id = "Gempa", .label_en = "Seismic",
     .hover_id = "SNI 1726:2019: statik ekuivalen dan respons spektrum", .hover_en = "SNI 1726:2019",
     .active = [](const App& a) { return a.doc.project.seismic.enabled; }, .window = WindowId::Seismic},
    {.icon = "≋", .label_id = "Angin", .label_en = "Wind", .hover_id = "SNI 1727:2020", .hover_en = "SNI 1727:2020",
     .active = [](const App& a) { return a.doc.project.wind.enabled; }, .window = WindowId::Wind},
    {.icon = "◔", .label_id = "Massa", .label_en = "Mass",
     .hover_id = "Analisa modal dan sumber massa", .hover_en = "Modal analysis and mass source",
     .window = WindowId::Modal},
};

const Command k_combinations[] = {
    {.icon = "Σ", .label_id = "Kombinasi", .label_en = "Combos",
     .hover_id = "Kombinasi SNI otomatis dan manual", .hover_en = "SNI and manual combinations",
     .window = WindowId::Combos},
    {.icon = "▦", .label_id = "Ringkasan", .label_en = "Summary",
     .hover_id = "Ringkasan beban per kasus", .hover_en = "Load summary per case", .window = WindowId::LoadTotals},
};

// A load display option asked for from the ribbon shows the loads with it.
template <bool LoadDisplay::*Option>
void toggle_load_option(App& a) {
    // The option is a template argument, so each one yields a plain function that fits the table's
    // action field without a capture.
    bool& on = a.ws.load_display.*Option;
    on = !on;
    // Only switching on touches show_loads. Switching an option off leaves the loads visible,
    // since other options may still need them.
    if (on) a.ws.load_display.show_loads = true;
}
template <bool LoadDisplay::*Option>
bool load_option_shown(const App& a) {
    // Lit only when the option has a visible effect: values set to true while show_loads is false
    // reads as not active.
    return a.ws.load_display.show_loads && a.ws.load_display.*Option;
}

// These rows use action and not toggle because a click may have to change two flags, the option
// and show_loads.
const Command k_load_display[] = {
    {.icon = "123", .label_id = "Nilai", .label_en = "Values",
     .hover_id = "Nilai beban di layar", .hover_en = "Load values on screen",
     .active = load_option_shown<&LoadDisplay::values>, .action = toggle_load_option<&LoadDisplay::values>},
    {.icon = "∑", .label_id = "Semua kasus", .label_en = "All cases",
     .hover_id = "Tampilkan semua kasus beban sekaligus", .hover_en = "Show all load cases",
     .active = load_option_shown<&LoadDisplay::all_cases>, .action = toggle_load_option<&LoadDisplay::all_cases>},
    {.icon = "⚠", .label_id = "Tanpa beban", .label_en = "Unloaded",
     .hover_id = "Tandai elemen dan pelat tanpa beban", .hover_en = "Highlight unloaded objects",
     .active = load_option_shown<&LoadDisplay::unloaded_highlight>,
     .action = toggle_load_option<&LoadDisplay::unloaded_highlight>},
};

// Enabled only while validation_is_clean holds for the current document and results. k_validation
// copies this row by value, so the definition has to stay above that table.
const Command k_ribbon_analyse_design = {
    .icon = "▶", .label_id = "Analisa\n& Desain", .label_en = "Analyse\n& Design",
    .hover_id = "Analisa lalu desain semua elemen (F5)", .hover_en = "Analyse then design (F5)",
    .enabled = [](const App& a) { return validation_is_clean(a.doc, a.results); }, .action = start_analyse_design};

const Command k_validation[] = {
    {.icon = "✔", .label_id = "Validasi", .label_en = "Validate",
     .hover_id = "Periksa model (F4)", .hover_en = "Check the model (F4)", .action = validate_model},
    k_ribbon_analyse_design,
};

// The first row has the same label and action as k_ribbon_analyse_design but no enabled test, so
// it can be clicked before the model has been validated.
const Command k_run[] = {
    {.icon = "▶", .label_id = "Analisa\n& Desain", .label_en = "Analyse\n& Design",
     .hover_id = "Validasi, analisa, lalu desain beton dan baja (F5)", .hover_en = "Validate, analyse, design (F5)",
     .action = start_analyse_design},
    {.icon = "▷", .label_id = "Analisa\nsaja", .label_en = "Analysis\nonly",
     .hover_id = "Hanya gaya dalam dan perpindahan, tanpa desain", .hover_en = "Forces and displacements only",
     .action = analysis_only},
};

const Command k_design_settings[] = {
    {.icon = "◫", .label_id = "Preferensi", .label_en = "Preferences",
     .hover_id = "Selimut, diameter tulangan, sistem rangka, faktor retak, baja K dan Lb",
     .hover_en = "Cover, bar sizes, system, cracking, steel K and Lb", .window = WindowId::DesignPrefs},
};

// Status, Ratio, Deflection and Moment share three pieces of state: the colour mode, the two
// override flags and the result view. An action that changes one has to bring the others into
// line, or the active tests of the other rows go wrong.
const Command k_design_results[] = {
    {.icon = "■", .label_id = "Status", .label_en = "Status",
     .hover_id = "Lulus (hijau) / gagal (merah)", .hover_en = "Pass / fail",
     .active = [](const App& a) {
         return (a.ws.pass_fail_colours || (a.ws.color_mode == ColorMode::DesignStatus && !a.ws.ratio_colours)) && a.ws.result_display.view != ResultView::Deformation;
     },
     .action = [](App& a) {
         // Mode and flags are set together so that they name the same colouring. Unlike
         // pick_color_mode, this does not start a design when there are no results yet.
         a.ws.color_mode = ColorMode::DesignStatus;
         // Pass/fail colouring turns on the solid view here just as in pick_color_mode; the ratio
         // row leaves that flag as it was.
         a.ws.display.solid_view = true;
         a.ws.pass_fail_colours = true;
         a.ws.ratio_colours = false;
         a.ws.result_display.view = ResultView::None;
     }},
    {.icon = "▤", .label_id = "Rasio", .label_en = "Ratio",
     .hover_id = "Warna menurut rasio tuntutan/kapasitas", .hover_en = "Colour by demand/capacity",
     .active = [](const App& a) {
         // Either the override flag or the plain mode lights the button. The mode counts only
         // while the pass/fail flag is off, because with both set the screen would not be owned by
         // the ratio. Any result view puts the button out.
         return (a.ws.ratio_colours || (a.ws.color_mode == ColorMode::DesignRatio && !a.ws.pass_fail_colours)) && result_view_none(a.ws);
     },
     .action = [](App& a) {
         a.ws.color_mode = ColorMode::DesignRatio;
         // The two override flags exclude each other, so the other one is cleared whenever one is
         // set.
         a.ws.pass_fail_colours = false;
         a.ws.ratio_colours = true;
         a.ws.result_display.view = ResultView::None;
     }},
    {.icon = "∿", .label_id = "Lendutan", .label_en = "Deflection",
     .hover_id = "Bentuk terdeformasi", .hover_en = "Deformed shape",
     .active = [](const App& a) { return a.ws.result_display.view == ResultView::Deformation; },
     .action = [](App& a) {
         // A second click leaves the deformed shape on. The view goes back to None through Status,
         // Ratio or one of the actions that call colour_by.
         a.ws.result_display.view = ResultView::Deformation;
         a.ws.view_mode = ViewMode::Results;
     }},
    {.icon = "M", .label_id = "Momen", .label_en = "Moment", .hover_id = "Diagram momen M3", .hover_en = "M3 diagram",
     .active = [](const App& a) { return a.ws.result_display.view == ResultView::M3; },
     .action = [](App& a) { a.ws.result_display.view = ResultView::M3; }},
};

// Section and Fixity pair a click tool with the colouring that shows its effect. Grade only
// colours, and Copy props only arms a tool and leaves the colours alone.
const Command k_alter_state[] = {
    {.icon = "📐", .label_id = "Penampang", .label_en = "Section",
     .hover_id = "Warna per penampang; klik elemen untuk memberi penampang yang dipilih di panel kiri",
     .hover_en = "Colour by section; click to assign",
     .active = [](const App& a) { return a.ws.click_tool == ClickTool::AssignSection; },
     .action = [](App& a) {
         // A second click drops the tool, but colour_by still runs, so the section colours stay on
         // screen.
         arm_click_tool(a.ws, ClickTool::AssignSection);
         colour_by(a.ws, ColorMode::Section);
     }},
    {.icon = "▦", .label_id = "Mutu", .label_en = "Grade",
     .hover_id = "Warna per mutu bahan", .hover_en = "Colour by material grade",
     .active = [](const App& a) { return !a.ws.pass_fail_colours && !a.ws.ratio_colours && a.ws.color_mode == ColorMode::MaterialGrade; },
     .action = [](App& a) {
         // This row only shows something, so an armed tool is dropped; otherwise the next click on
         // a member would still assign a section or change a release.
         a.ws.click_tool.reset();
         colour_by(a.ws, ColorMode::MaterialGrade);
     }},
    {.icon = "◐", .label_id = "Jepit/sendi", .label_en = "Fixity",
     .hover_id = "Warna kondisi ujung; klik elemen: — → I → J → I&J", .hover_en = "Colour by end fixity; click cycles releases",
     .active = [](const App& a) { return a.ws.click_tool == ClickTool::EndFixity; },
     .action = [](App& a) {
         arm_click_tool(a.ws, ClickTool::EndFixity);
         colour_by(a.ws, ColorMode::EndFixity);
     }},
    {.icon = "⧉", .label_id = "Salin sifat", .label_en = "Copy props",
     .hover_id = "Klik elemen sumber, lalu elemen tujuan: penampang, pelepasan, zona kaku, titik sisip",
     .hover_en = "Click source then targets",
     .active = [](const App& a) { return a.ws.click_tool == ClickTool::CopyProperties; },
     .action = [](App& a) {
         arm_click_tool(a.ws, ClickTool::CopyProperties);
         // Cleared on every click, on arming and disarming alike, so a source picked earlier
         // cannot be pasted by the first click of a new round.
         a.ws.copy_source.reset();
     }},
};

// The design tables and the failing list are windows with a flag, so window_toggle is enough.
// Diagram and Cut keep their open state in an optional that also holds what is shown, so they need
// actions, and those are subject to the job check.
const Command k_data_forces[] = {
    {.icon = "▦", .label_id = "Tabel", .label_en = "Tables",
     .hover_id = "Tabel hasil desain balok, kolom, pelat, pondasi, dinding", .hover_en = "Design tables",
     .active = [](const App& a) { return a.win.design_results.open; }, .window_toggle = WindowId::DesignResults},
    {.icon = "⚠", .label_id = "Gagal", .label_en = "Failing",
     .hover_id = "Daftar elemen gagal", .hover_en = "Failing members",
     .active = [](const App& a) { return a.win.failing.open; }, .window_toggle = WindowId::Failing},
    {.icon = "📈", .label_id = "Diagram", .label_en = "Diagram",
     .hover_id = "Diagram gaya dalam elemen terpilih", .hover_en = "Force diagrams of the selected member",
     .active = [](const App& a) { return a.win.diagram_member.has_value(); }, .action = member_diagrams},
    {.icon = "✂", .label_id = "Potongan", .label_en = "Cut",
     .hover_id = "Section cut: gaya total melewati bidang", .hover_en = "Section cut",
     .active = [](const App& a) { return a.win.section_cut.has_value(); }, .action = section_cut},
    {.icon = "◍", .label_id = "Kontur", .label_en = "Contour",
     .hover_id = "Kontur gaya shell dinding/pelat (My)", .hover_en = "Shell contour (My)",
     .active = [](const App& a) { return a.ws.result_display.contour.has_value(); },
     .action = [](App& a) {
         // Any contour that is on is removed, whichever component it shows; from the empty state
         // the button always starts with My.
         if (a.ws.result_display.contour) a.ws.result_display.contour.reset();
         else a.ws.result_display.contour = 4;  // My
     }},
    {.icon = "Σ", .label_id = "Rekap", .label_en = "Recap",
     .hover_id = "Gaya dalam maksimum per penampang", .hover_en = "Maximum forces per section",
     .window = WindowId::MaxForces},
};

// Preview and Sheets in k_drawings test the same optional in opposite ways, so exactly one of the
// two is lit: no sheet chosen means the report is in the main view.
const Command k_report[] = {
    {.icon = "🔍", .label_id = "Pratinjau", .label_en = "Preview",
     .hover_id = "Pratinjau laporan di layar utama", .hover_en = "Report preview in the main view",
     .active = [](const App& a) { return !a.ws.sheet_preview.sheet.has_value(); },
     .action = [](App& a) {
         // The main view is switched first, so the user sees the report area even when nothing is
         // built. An existing preview is kept and not built again.
         show_report_preview(a.ws);
         // with design results the preview is built at once; without, the area asks for F5
         if (a.results.design && !a.win.preview.report_preview) build_report(a);
     }},
    {.icon = "📄", .label_id = "PDF", .label_en = "PDF",
     .hover_id = "Pilih bab dan unit, pratinjau, simpan PDF", .hover_en = "Chapters, units, preview, save PDF",
     .action = [](App& a) { a.win.report.report_window = ReportEntry::Pdf; }},
    {.icon = "📄", .label_id = "Word", .label_en = "Word",
     .hover_id = "Laporan .docx yang bisa diedit", .hover_en = "Editable .docx report",
     .action = [](App& a) { a.win.report.report_window = ReportEntry::Word; }},
    {.icon = "▦", .label_id = "Excel", .label_en = "Excel",
     .hover_id = "Tabel hasil ke .xlsx", .hover_en = "Result tables to .xlsx", .window = WindowId::Excel},
};

const Command k_drawings[] = {
    {.icon = "📐", .label_id = "Lembar", .label_en = "Sheets",
     .hover_id = "Pratinjau lembar gambar kerja di layar utama", .hover_en = "Preview drawing sheets",
     .active = [](const App& a) { return a.ws.sheet_preview.sheet.has_value(); },
     .action = [](App& a) {
         // Setting the index to 0 also applies when another sheet is open, so a click on this
         // button returns to the first sheet.
         a.ws.sheet_preview.sheet = 0;
         // A request flag: the view is not changed here, it is only marked for a reset along with
         // the new sheet.
         a.ws.sheet_preview.reset_view = true;
     }},
    {.icon = "⤓", .label_id = "DXF", .label_en = "DXF",
     .hover_id = "Simpan set gambar kerja berskala ke DXF", .hover_en = "Save the drawing set as DXF",
     .action = export_drawings_dxf},
    {.icon = "⤓", .label_id = "PDF gambar", .label_en = "Drawings PDF",
     .hover_id = "Simpan set gambar ke PDF (A1, vektor, berskala)", .hover_en = "Save the drawing set as PDF",
     .action = export_drawings_pdf},
    {.icon = "T", .label_id = "Detailing", .label_en = "Detailing",
     .hover_id = "Detail penulangan per elemen", .hover_en = "Reinforcement detailing",
     .active = [](const App& a) { return a.win.detailing.open; }, .window_toggle = WindowId::Detailing},
    {.icon = "⤓", .label_id = "DXF detail", .label_en = "Detail DXF",
     .hover_id = "Ekspor detailing elemen ke DXF", .hover_en = "Export member detailing to DXF",
     .action = export_detailing},
    {.icon = "▦", .label_id = "IFC", .label_en = "IFC", .hover_id = "Model BIM IFC4", .hover_en = "IFC4 BIM model",
     .action = [](App& a) { serve_ifc_export(a.doc, a.results, a.session); }},
};

// Lights the "Show all" row and its parent button, so the user can tell that part of the model is
// hidden without opening the list.
bool any_hidden(const App& a) { return hidden_count(a.doc.project) > 0; }

// "Show all" is marked through active and not removed through shown, so the list keeps the same
// rows whether or not something is hidden.
const Command k_select_items[] = {
    {.icon = "↖", .label_id = "Pilih menurut kriteria…", .label_en = "Select by criteria…",
     .window = WindowId::Criteria},
    {.icon = "▣", .label_id = "Pilih semua (Ctrl+A)", .label_en = "Select all (Ctrl+A)", .action = [](App& a) { select_all(a.doc.project, a.ws.selection); }},
    {.icon = "◌", .label_id = "Sembunyikan terpilih", .label_en = "Hide selection", .action = [](App& a) { hide_selected(a.doc, a.ws); },
     .separator_before = true},
    {.icon = "◉", .label_id = "Tampilkan hanya terpilih", .label_en = "Show only the selection",
     .action = [](App& a) { show_only_selected(a.doc, a.ws); }},
    {.icon = "◎", .label_id = "Tampilkan semua", .label_en = "Show all", .active = any_hidden, .action = [](App& a) { show_all(a.doc); }},
};

const Command k_select[] = {
    {.icon = "↖", .label_id = "Pilih", .label_en = "Select",
     .hover_id = "Pilih menurut kriteria, sembunyikan, tampilkan", .hover_en = "Select by criteria, hide, show",
     .active = any_hidden, .items = k_select_items},
};

// ---------------------------------------------------------------- MODEL

const Command k_floors_items[] = {
    {.icon = "⧉", .label_id = "Salin elemen lantai ke lantai lain…", .label_en = "Copy floor to other floors…",
     .window = WindowId::CopyFloor},
    {.icon = "✨", .label_id = "Wizard: buat model dari templat…", .label_en = "Wizard: model from template…",
     .window = WindowId::Wizard},
};

const Command k_grid_levels[] = {
    {.icon = "#", .label_id = "Grid", .label_en = "Grid", .hover_id = "Grid struktur dan elevasi lantai",
     .hover_en = "Structural grid and storey elevations", .window = WindowId::Grid},
    {.icon = "⟋", .label_id = "Grid miring", .label_en = "Skew grid",
     .hover_id = "Grid miring atau radial untuk denah tidak beraturan; dapat membuat kolom, balok, dan pelat",
     .hover_en = "Skewed or radial grid for irregular plans", .window = WindowId::AuxGrid},
    {.icon = "⧉", .label_id = "Lantai", .label_en = "Floors", .hover_id = "Salin lantai, wizard model",
     .hover_en = "Copy floor, model wizard", .items = k_floors_items},
};

// Used in pairs with to_tool: naming the same Tool in both makes a row light up for exactly the
// tool it selects. Each instance is a plain function, as the table fields need.
template <Tool T>
bool tool_is(const App& a) { return a.ws.tool == T; }
// Goes through ribbon_switch_tool and does not write ws.tool itself, because a switch also takes
// the document, results and session.
template <Tool T>
void to_tool(App& a) { ribbon_switch_tool(a.doc, a.results, a.ws, a.session, T); }

// Two kinds of row stand here. Those with active select a tool and wait for clicks in the view;
// the one for all grid lines has no active test because it does its work at once.
const Command k_beam_items[] = {
    {.icon = "#", .label_id = "Balok di garis grid (klik / seret kotak)", .label_en = "Beam on grid line (click / box)",
     .active = tool_is<Tool::GridBeam>, .action = to_tool<Tool::GridBeam>},
    {.icon = "▦", .label_id = "Balok di semua garis grid antar kolom (level denah aktif)",
     .label_en = "Beams on all grid lines (active plan level)", .action = [](App& a) { beams_on_all_grid_lines(a.doc, a.results, a.ws, a.session); }},
    {.icon = "╱", .label_id = "Balok / elemen (klik titik ke titik)", .label_en = "Beam / member (point to point)",
     .active = tool_is<Tool::DrawFrame>, .action = to_tool<Tool::DrawFrame>},
    {.icon = "☰", .label_id = "Balok anak (klik di dalam panel)", .label_en = "Secondary beams (click in panel)",
     .active = tool_is<Tool::SecondaryBeams>, .action = to_tool<Tool::SecondaryBeams>},
    {.icon = "✖", .label_id = "Bresing X (tampak samping)", .label_en = "X-bracing (elevation)",
     .active = tool_is<Tool::XBracing>, .action = to_tool<Tool::XBracing>},
};

// The first three rows select a drawing tool. Mat, automatic slabs and shear walls call their
// command on the document directly, so they have no state to light up.
const Command k_slab_items[] = {
    {.icon = "▣", .label_id = "Pelat (klik di dalam panel)", .label_en = "Slab (click in panel)",
     .active = tool_is<Tool::QuickArea>, .action = to_tool<Tool::QuickArea>},
    {.icon = "▭", .label_id = "Pelat persegi (2 sudut)", .label_en = "Rectangular slab (2 corners)",
     .active = tool_is<Tool::RectArea>, .action = to_tool<Tool::RectArea>},
    {.icon = "✏", .label_id = "Pelat poligon", .label_en = "Polygon slab", .active = tool_is<Tool::PolygonArea>,
     .action = to_tool<Tool::PolygonArea>},
    {.icon = "▦", .label_id = "Pelat rakit (pondasi) di dasar, di atas pegas tanah…",
     .label_en = "Mat foundation at the base on soil springs…", .action = [](App& a) { raft_command(a.doc, a.results, a.ws, a.session); }},
    {.icon = "◇", .label_id = "Pelat otomatis di semua panel", .label_en = "Auto slabs in every panel",
     .action = [](App& a) { auto_slabs_command(a.doc, a.results, a.ws, a.session); }},
    {.icon = "▥", .label_id = "Dinding geser di bawah balok terpilih", .label_en = "Shear wall under selected beams",
     .action = [](App& a) { create_walls_under_beams(a.doc, a.results, a.ws, a.session); }, .separator_before = true},
};

// The exact opposite of no_joints_selected. Together they make the support list show either the
// hint or the four support kinds, but not both.
bool joints_selected(const App& a) { return !a.ws.selection.joints.empty(); }
bool no_joints_selected(const App& a) { return a.ws.selection.joints.empty(); }
// K is passed on as a plain index: 0 fixed, 1 pinned, 2 roller, 3 free. The numbers in
// k_support_items must keep to the order assign_support expects.
template <std::size_t K>
void support_kind(App& a) { assign_support(a.doc, a.results, a.ws, K); }

// The first row is a hint with neither window nor action, so running it would change nothing. With
// one joint selected it disappears and the four kinds take its place.
const Command k_support_items[] = {
    {.label_id = "Pilih joint dulu di model.", .label_en = "Select joints first.", .shown = no_joints_selected,
     .label_only = true},
    {.icon = "■", .label_id = "Jepit", .label_en = "Fixed", .shown = joints_selected, .action = support_kind<0>},
    {.icon = "▲", .label_id = "Sendi", .label_en = "Pinned", .shown = joints_selected, .action = support_kind<1>},
    {.icon = "●", .label_id = "Rol", .label_en = "Roller", .shown = joints_selected, .action = support_kind<2>},
    {.icon = "○", .label_id = "Bebas", .label_en = "Free", .shown = joints_selected, .action = support_kind<3>},
};

// Column has its own click handler, while the others open a list. Beam and Slab ask a helper
// whether one of their tools is in use, so the parent button can be lit while the list is closed.
const Command k_members[] = {
    {.icon = "▮", .label_id = "Kolom", .label_en = "Column",
     .hover_id = "Denah: klik pertemuan grid → kolom dari lantai bawah ke lantai aktif", .hover_en = "Plan: click grid points",
     .active = tool_is<Tool::QuickColumn>, .action = column_button_click},
    {.icon = "╱", .label_id = "Balok", .label_en = "Beam", .hover_id = "Balok, balok anak, bresing",
     .hover_en = "Beam, secondary beam, brace", .active = [](const App& a) { return beam_tool_active(a.ws); }, .items = k_beam_items},
    {.icon = "▣", .label_id = "Pelat", .label_en = "Slab", .hover_id = "Pelat, deck, dinding",
     .hover_en = "Slab, deck, wall", .active = [](const App& a) { return slab_tool_active(a.ws); }, .items = k_slab_items},
    {.icon = "⊥", .label_id = "Tumpuan", .label_en = "Support", .hover_id = "Tumpuan untuk joint terpilih",
     .hover_en = "Support for selected joints", .items = k_support_items},
};

}  // namespace

// Hands out the same table that fills the Members group of the Model ribbon, so a row added there
// appears in both places.
std::span<const Command> draw_tools_group() { return k_members; }

namespace {

// The first four rows only choose transform_mode; the model is not changed by the click itself.
// Merging joints, in contrast, runs its command at once.
const Command k_modify_items[] = {
    {.icon = "⇹", .label_id = "Pindah… (M)", .label_en = "Move… (M)", .action = [](App& a) { a.win.transform.transform_mode = TransformMode::Move; }},
    {.icon = "🗐", .label_id = "Salin / replikasi… (C)", .label_en = "Copy / replicate… (C)",
     .action = [](App& a) { a.win.transform.transform_mode = TransformMode::Copy; }},
    {.icon = "⟳", .label_id = "Rotasi… (R)", .label_en = "Rotate… (R)", .action = [](App& a) { a.win.transform.transform_mode = TransformMode::Rotate; }},
    {.icon = "⇋", .label_id = "Cermin…", .label_en = "Mirror…", .action = [](App& a) { a.win.transform.transform_mode = TransformMode::Mirror; }},
    {.icon = "✂", .label_id = "Bagi elemen…", .label_en = "Divide members…", .window = WindowId::Divide},
    {.icon = "⇔", .label_id = "Zona kaku ujung otomatis…", .label_en = "Auto rigid end zones…",
     .window = WindowId::EndOffsets, .separator_before = true},
    {.icon = "↳", .label_id = "Gabung joint duplikat", .label_en = "Merge duplicate joints", .action = [](App& a) { merge_joints_command(a.doc, a.results, a.ws, a.session); }},
};

// Modify only opens a list, while Delete acts directly on the current selection.
const Command k_modify[] = {
    {.icon = "⇹", .label_id = "Ubah", .label_en = "Modify", .hover_id = "Pindah, salin, cermin, bagi, zona kaku",
     .hover_en = "Move, copy, mirror, divide, rigid zones", .items = k_modify_items},
    {.icon = "🗑", .label_id = "Hapus", .label_en = "Delete", .hover_id = "Hapus objek terpilih (Del)",
     .hover_en = "Delete selection (Del)", .action = [](App& a) { delete_selection(a.doc, a.results, a.ws); }},
};

// Most rows set define_page, one value that names the page to show, so choosing another row
// replaces the page and does not add a second one. The steel library is a window of its own.
const Command k_define_items[] = {
    {.icon = "📐", .label_id = "Penampang kolom / balok / bresing…", .label_en = "Frame sections…",
     .action = [](App& a) { a.win.define.define_page = DefinePage::Sections; }},
    {.icon = "▦", .label_id = "Material dan mutu…", .label_en = "Materials and grades…",
     .action = [](App& a) { a.win.define.define_page = DefinePage::Materials; }},
    {.icon = "◇", .label_id = "Tipe pelat, deck, dinding…", .label_en = "Slab, deck, wall types…",
     .action = [](App& a) { a.win.define.define_page = DefinePage::Slabs; }},
    {.icon = "⊔", .label_id = "Tipe pondasi dan daya dukung…", .label_en = "Footing types and bearing…",
     .action = [](App& a) { a.win.define.define_page = DefinePage::Foundations; }},
    {.icon = "▥", .label_id = "Pustaka profil baja…", .label_en = "Steel profile library…", .window = WindowId::Library,
     .separator_before = true},
    {.icon = "T", .label_id = "Section designer (properti umum)…", .label_en = "Section designer…",
     .action = [](App& a) {
         a.win.define.define_page = DefinePage::Sections;
         // Same page as the frame sections row; this extra request is what tells the two rows
         // apart.
         a.win.define.add_section_request = true;
     }},
};

const Command k_define[] = {
    {.icon = "📐", .label_id = "Definisi", .label_en = "Define",
     .hover_id = "Penampang, material, pelat, pondasi, profil baja",
     .hover_en = "Sections, materials, slabs, footings, steel library", .items = k_define_items},
};

// Values are given by position: Indonesian caption, English caption, commands, and optionally a
// kind. Swapping the first two would show the wrong language without a compile error.
const RibbonGroup k_model_groups[] = {
    {"Grid & level", "Grid & levels", k_grid_levels}, {"Elemen", "Members", k_members},
    {"Ubah", "Modify", k_modify}, {"Pilih", "Select", k_select}, {"Definisi", "Define", k_define},
};
const RibbonGroup k_loads_groups[] = {
    {"Gravitasi", "Gravity", k_gravity}, {"Lateral", "Lateral", k_lateral},
    {"Kombinasi", "Combinations", k_combinations}, {"Tampilan beban", "Load display", k_load_display},
};
// The second group has no commands; its kind alone says what is shown there. A search through the
// groups simply passes over its empty span.
const RibbonGroup k_validation_groups[] = {
    {"Validasi", "Validation", k_validation}, {"", "", {}, GroupKind::ValidationState},
};
const RibbonGroup k_analysis_groups[] = {
    {"Jalankan", "Run", k_run}, {"Pengaturan desain", "Design settings", k_design_settings},
    {"", "", {}, GroupKind::ResultStatus},
};
const RibbonGroup k_review_groups[] = {
    {"Hasil desain", "Design results", k_design_results},
    {"Lihat & ubah keadaan (klik elemen)", "Show & alter state (click members)", k_alter_state},
    {"Data & gaya dalam", "Data & forces", k_data_forces},
};
const RibbonGroup k_report_groups[] = {
    {"Laporan perhitungan", "Calculation report", k_report}, {"Gambar kerja", "Drawings", k_drawings},
};
// ribbon_groups uses the WorkflowTab value as the index, so the order here must follow that enum:
// model, loads, validation, analysis, review, report.
const std::span<const RibbonGroup> k_ribbons[] = {k_model_groups, k_loads_groups,  k_validation_groups,
                                                  k_analysis_groups, k_review_groups, k_report_groups};
// Catches a tab added without a ribbon, or the reverse. It compares counts only, so two swapped
// entries would still compile.
static_assert(std::size(k_ribbons) == k_n_tabs);

// This row and the next two stand outside k_ribbons, so find_command does not find them; they are
// handed out by their own functions.
const Command k_validate_now = {.icon = "✔", .label_id = "Validasi sekarang (F4)", .label_en = "Validate now (F4)",
                                .action = validate_model};
// Has only an icon and a hover text, for a place without room for a label.
const Command k_revalidate = {.icon = "⟳", .hover_id = "Validasi ulang", .hover_en = "Re-validate",
                              .action = validate_model};
// Written on one line with the shortcut in the label. Having no enabled test, it can be used
// before a clean validation, unlike k_ribbon_analyse_design.
const Command k_wide_analyse_design = {.icon = "▶", .label_id = "Analisa & Desain (F5)",
                                       .label_en = "Analyse & Design (F5)", .action = start_analyse_design};
// clang-format on

}  // namespace

std::span<const RibbonGroup> ribbon_groups(WorkflowTab tab) {
    // A tab value beyond the table is clamped and not read out of bounds: with six tabs, 9 becomes
    // 5 and gives the report ribbon.
    return k_ribbons[std::min<std::size_t>(std::size_t(tab), k_n_tabs - 1)];
}
const char* group_caption(const RibbonGroup& g) { return tr(g.caption_id, g.caption_en); }

namespace {
// Searches depth first, each row before its own list. "Move… (M)" is not the label of the Modify
// row, so the search goes into k_modify_items and matches there.
const Command* find_in(std::span<const Command> rows, std::string_view label_en) {
    for (const Command& c : rows) {
        // The comparison is exact and always uses the English label, whatever the screen language.
        // Line breaks and the ellipsis count too: "Analysis only" does not find "Analysis\nonly".
        if (label_en == c.label_en) return &c;
        // A row without a list passes an empty span; the loop then does not run and null comes
        // back, which ends the recursion.
        if (const Command* inner = find_in(c.items, label_en)) return inner;
    }
    return nullptr;
}
}  // namespace

// The pointer leads into the static tables, so it stays valid and the caller does not free it.
// Null means no row has that label.
const Command* find_command(std::string_view label_en) {
    if (label_en.empty()) return nullptr;
    // Tabs are searched in order and the first match wins. "Analyse\n& Design" stands in both the
    // validation and analysis ribbons, so the caller gets the validation row, the one with the
    // enabled test.
    for (const std::span<const RibbonGroup> groups : k_ribbons)
        for (const RibbonGroup& g : groups)
            if (const Command* c = find_in(g.commands, label_en)) return c;
    return nullptr;
}

const Command& validate_now_command() { return k_validate_now; }
const Command& revalidate_command() { return k_revalidate; }
const Command& ribbon_analyse_design_command() { return k_ribbon_analyse_design; }
const Command& wide_analyse_design_command() { return k_wide_analyse_design; }

// ================================================================ pane toolbar and context menu

namespace {

// clang-format off
const Command k_chips[] = {
    {.icon = "#N", .hover_id = "Nomor joint", .hover_en = "Joint numbers",
     .active = [](const App& a) { return a.ws.display.joint_numbers; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::joint_numbers>},
    {.icon = "#E", .hover_id = "Nomor elemen", .hover_en = "Element numbers",
     .active = [](const App& a) { return a.ws.display.element_numbers; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::element_numbers>},
    {.icon = "🏷", .hover_id = "Label penampang", .hover_en = "Section labels",
     .active = [](const App& a) { return a.ws.display.section_labels; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::section_labels>},
    {.icon = "▣", .hover_id = "Extrude", .hover_en = "Extrude",
     .active = [](const App& a) { return a.ws.display.solid_view; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::solid_view>},
    {.icon = "📐", .hover_id = "Sumbu lokal", .hover_en = "Local axes",
     .active = [](const App& a) { return a.ws.display.local_axes; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::local_axes>},
    {.icon = "#", .hover_id = "Grid", .hover_en = "Grid",
     .active = [](const App& a) { return a.ws.display.show_grid; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::show_grid>},
    {.icon = "↔", .hover_id = "Dimensi grid", .hover_en = "Grid dimensions",
     .active = [](const App& a) { return a.ws.display.grid_dimensions; }, .toggle = ws_field<&Workspace::display, &DisplayFlags::grid_dimensions>},
    {.icon = "⇩", .hover_id = "Tampilkan beban", .hover_en = "Show loads",
     .active = [](const App& a) { return a.ws.load_display.show_loads; }, .toggle = ws_field<&Workspace::load_display, &LoadDisplay::show_loads>},
};

// Looks at the three object sets directly; a single hidden joint is enough to make "Show all
// objects" appear in the context menu.
bool anything_hidden(const App& a) {
    const Group& h = a.doc.project.hidden;
    return !h.joints.empty() || !h.frames.empty() || !h.areas.empty();
}

// "Fit model" here marks every view for fitting, whereas the Fit button in run_pane_button marks
// only its own pane.
const Command k_context[] = {
    {.icon = "⛶", .label_id = "Zoom ke model (F)", .label_en = "Fit model (F)",
     .action = [](App& a) { for (auto& v : a.ws.views) v.fit_pending = true; }},
    {.icon = "◎", .label_id = "Tampilkan semua objek", .label_en = "Show all objects", .shown = anything_hidden,
     .action = [](App& a) { show_all(a.doc); }},  // visibility only: no undo checkpoint
    {.icon = "▣", .label_id = "Pilih semua (Ctrl+A)", .label_en = "Select all (Ctrl+A)", .action = [](App& a) { select_all(a.doc.project, a.ws.selection); }},
    {.icon = "↖", .label_id = "Pilih menurut kriteria…", .label_en = "Select by criteria…",
     .window = WindowId::Criteria},
};

// The last value is true for the three buttons that deal with planes and false for Fit.
const PaneCommand k_pane_buttons[] = {
    {PaneButton::Fit, "⛶", "Zoom ke model", "Zoom to model", false},
    {PaneButton::PreviousPlane, "▼", "Bidang sebelumnya", "Previous plane", true},
    {PaneButton::NextPlane, "▲", "Bidang berikutnya", "Next plane", true},
    {PaneButton::AllPlanes, "▣", "Tampilkan semua bidang", "Show all planes", true},
};

// Sets the order in which the colour modes are offered, which is independent of the order of the
// enum values.
constexpr ColorMode k_mode_order[] = {ColorMode::Default, ColorMode::MaterialType, ColorMode::MaterialGrade,
                                      ColorMode::Section, ColorMode::Size, ColorMode::EndFixity, ColorMode::Role,
                                      ColorMode::DesignStatus, ColorMode::DesignRatio};
// A new colour mode that is counted but not listed above stops the build. A mode listed twice in
// place of another would not be noticed.
static_assert(std::size(k_mode_order) == k_n_color_modes);
// clang-format on

View* pane_view(Workspace& ws, std::size_t pane) { return pane < ws.views.size() ? &ws.views[pane] : nullptr; }

}  // namespace

// These rows use toggle and have no action, so run_command flips their flag even while a job is
// running.
std::span<const Command> display_chips() { return k_chips; }
std::span<const Command> view_context_items() { return k_context; }
std::span<const PaneCommand> pane_buttons() { return k_pane_buttons; }

// A pane index beyond the existing views is ignored. The buttons change only the state of that one
// view and leave the document alone.
void run_pane_button(Workspace& ws, std::size_t pane, PaneButton b) {
    View* v = pane_view(ws, pane);
    if (!v) return;
    switch (b) {
        case PaneButton::Fit:
            // Only a request: the fitting itself is left to later code that reads the flag.
            v->fit_pending = true;
            break;
        case PaneButton::PreviousPlane:
            // Stops at plane 0. Even there the click has an effect, because the next line leaves
            // the mode that shows all planes.
            if (v->plane > 0) --v->plane;
            v->show_all_planes = false;
            break;
        case PaneButton::NextPlane:
            // Until that painting the index may lie past the last plane, so code that reads it
            // earlier must check it first.
            ++v->plane;  // clamped to the last plane when the pane is painted
            v->show_all_planes = false;
            break;
        case PaneButton::AllPlanes:
            // The plane index is kept, so a second click returns to the plane shown before.
            v->show_all_planes = !v->show_all_planes;
            break;
    }
}

// Only a 3D view can change projection. The flat views are set to ortho by pane_set_kind, and this
// test keeps them that way.
void pane_toggle_ortho(Workspace& ws, std::size_t pane) {
    View* v = pane_view(ws, pane);
    if (v && v->kind == ViewKind::ThreeD) v->ortho = !v->ortho;
}

void pane_set_kind(Workspace& ws, std::size_t pane, ViewKind kind) {
    View* v = pane_view(ws, pane);
    // Choosing the kind already shown changes nothing: an ortho 3D view stays ortho, no fit is
    // requested and the active pane stays the same.
    if (!v || v->kind == kind) return;
    v->kind = kind;
    // A change of kind resets the projection: flat views become ortho, and a pane that returns to
    // 3D starts without ortho, whatever it had before.
    v->ortho = kind != ViewKind::ThreeD;
    v->fit_pending = true;
    ws.active_pane = std::uint32_t(pane);
}

const char* view_kind_text(ViewKind k) {
    // Indexed by the ViewKind value, so the names must follow the order of that enum. A value
    // above 3 is read as the last name, "YZ".
    static constexpr const char* k_names[] = {"3D", "XY", "XZ", "YZ"};
    return k_names[std::min<std::size_t>(std::size_t(k), 3)];
}

// Takes the text from legend_title, so the name in the list and the title of the legend cannot
// differ.
const char* color_mode_label(ColorMode m) { return legend_title(m, screen_lang()); }
std::span<const ColorMode> color_mode_order() { return k_mode_order; }

// ws.color_mode alone may not be what is on screen, because the two override flags have a say.
// Code that needs the visible mode should ask here.
ColorMode shown_color_mode(const Workspace& ws) {
    return effective_color_mode(ws.pass_fail_colours, ws.ratio_colours, ws.color_mode);
}

void pick_color_mode(Document& doc, Results& res, Workspace& ws, Session& session, ColorMode m) {
    // A value outside the known modes is dropped before anything is changed or a design is
    // started.
    if (std::size_t(m) >= k_n_color_modes) return;
    const bool status = m == ColorMode::DesignStatus, ratio = m == ColorMode::DesignRatio;
    // A design runs only for the two modes that need its results, and only when there are none.
    // Existing results are used as they are.
    if ((status || ratio) && !res.design) design_project(doc, res, ws, session);
    ws.color_mode = m;  // set even when the design made no results
    // Both flags are derived from the chosen mode, so any pick clears the override that does not
    // belong to it. Section gives false for both; DesignRatio gives true here and false on the
    // next line.
    ws.ratio_colours = ratio;
    ws.pass_fail_colours = status;
    if (status) ws.display.solid_view = true;
}

// Leaves 60 units beside the box and keeps its width between 80 and 170: 200 gives 140, while 100
// would give 40 and is raised to 80. The upper limit is already reached at 230.
float color_combo_width(float a) { return a >= 470.0f ? 170.0f : std::clamp(a - 60.0f, 80.0f, 170.0f); }

std::string color_combo_text(const char* label, float width) {
    const std::string text = std::string("🎨 ") + label;
    // Reckons 7 units per character after 30 units of margin: width 170 gives 20 characters and
    // width 80 gives 7. Very narrow boxes still get 6, which also keeps n - 1 below from going
    // negative.
    const long n = std::max(long(std::floor((width - 30.0f) / 7.0f)), 6L);
    // characters are code points: count the bytes that start one
    std::vector<std::size_t> starts;
    // Continuation bytes in UTF-8 have the top bits 10 and are skipped. The four bytes of the icon
    // count as one character, and a cut at one of these offsets cannot split a character.
    for (std::size_t k = 0; k < text.size(); ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) starts.push_back(k);
    if (long(starts.size()) <= n) return text;
    // Keeps n - 1 characters so that the ellipsis makes n. With n = 7, "🎨 Material grade" becomes
    // "🎨 Mate…": icon, space and four letters, then the ellipsis. The index is valid because there
    // are more than n starts.
    return text.substr(0, starts[std::size_t(n - 1)]) + "…";
}

// Uses the same limit of 470 as color_combo_width; change the two together.
bool chips_fit(float a) { return a >= 470.0f; }
const char* display_menu_hover() { return tr("Pilihan tampilan", "Display options"); }
const char* color_mode_hover() {
    return tr(
        "Warna elemen menurut material, mutu, penampang, ukuran, kondisi ujung, peran, status, atau rasio desain. "
        "Legenda tampil di pojok kanan bawah.",
        "Member colouring; legend at bottom-right.");
}

// ================================================================ shortcuts

namespace {
// The last value says whether Ctrl is held, which keeps pairs on one key apart: "S" and "Ctrl+S",
// "Enter" and "Ctrl+Enter". The names are written the way shortcuts_named returns them.
const Shortcut k_shortcuts[] = {
    {"F4", Key::F4, false},
    {"F5", Key::F5, false},
    {"F6", Key::F6, false},
    {"Ctrl+Enter", Key::Enter, true},
    {"Enter", Key::Enter, false},
    {"PageUp", Key::PageUp, false},
    {"PageDown", Key::PageDown, false},
    {"Ctrl+Z", Key::Z, true},
    {"Ctrl+Y", Key::Y, true},
    {"Ctrl+A", Key::A, true},
    {"Delete", Key::Delete, false},
    {"Escape", Key::Escape, false},
    {"F", Key::F, false},
    {"Space", Key::Space, false},
    {"Ctrl+S", Key::S, true},
    {"S", Key::S, false},
    {"Ctrl+O", Key::O, true},
    {"Ctrl+N", Key::N, true},
    {"M", Key::M, false},
    {"C", Key::C, false},
    {"Ctrl+D", Key::D, true},
    {"R", Key::R, false},
};
}  // namespace

std::span<const Shortcut> shortcut_table() { return k_shortcuts; }

// Collects the keys a label or hover text mentions, in order of appearance and with repeats kept.
// "Analyse then design (F5)" gives "F5", and "Copy / replicate… (C)" gives "C".
std::vector<std::string> shortcuts_named(std::string_view text) {
    // A parenthesised word that reads as a key: "F4", "Ctrl+A", "F", "Delete"; "(My)" is not.
    const auto key_like = [](std::string_view s) {
        // The view is a copy, so removing the prefix affects only this test and the caller still
        // stores the full "Ctrl+A". "Ctrl+" alone leaves nothing and is rejected by the next line.
        if (s.starts_with("Ctrl+")) s.remove_prefix(5);
        if (s.empty()) return false;
        // Only capitals count, so a single digit or lower-case letter in brackets is not taken for
        // a key.
        if (s.size() == 1) return s[0] >= 'A' && s[0] <= 'Z';
        // A lone "F" was dealt with above, so at least one more character follows here. All of
        // them must be digits, but the number itself is not limited.
        if (s[0] == 'F' && std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
        // The whole word must match in spelling and case; a longer text that merely contains
        // "Enter" is not a key.
        for (const std::string_view w : {"Enter", "Delete", "Escape", "Space", "PageUp", "PageDown", "Tab", "Home"})
            if (s == w) return true;
        return false;
    };
    std::vector<std::string> out;
    // The search goes on just after the opening bracket and not after the closing one, so nested
    // brackets are tried too: in "(see (F5))" the outer text fails and the inner one gives "F5".
    for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
        const std::size_t close = text.find(')', open);
        // With no closing bracket after this point, no later opening bracket can have one either,
        // so the search ends.
        if (close == std::string_view::npos) break;
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        // Stored as a string of its own, so the result stays valid after the text passed in is
        // gone.
        if (key_like(inner)) out.emplace_back(inner);
    }
    return out;
}

}  // namespace tavik

namespace tavik {

// ================================================================ MODEL ribbon commands

void ribbon_switch_tool(Document& doc, Results& results, Workspace& ws, Session& session, Tool tool) {
    // Passes everything straight on to switch_tool. to_tool calls it, so the tool rows of the beam
    // and slab lists all change tools through this one place.
    switch_tool(doc, results, ws, session, tool);
}

}  // namespace tavik
