/*
 * Draws the tabbed result tables, the section cut window and the member force diagrams from the
 * stored analysis. The tables body finds the result set shown, draws the tab row and hands over to
 * one tab function; joint and element tables go through a clipped scrolling table, since they grow
 * with the model, and the shorter ones through plain grids. The windows share one result index in
 * the workspace, which the diagram window's combo can change, so a pick there moves the tables and
 * the cut too. The cut is edited in a copy that is stored back, and its controls run before the
 * resultants are computed from it.
 */
#include "gui/result_windows_ui.hpp"

#include "app/diagram_window.hpp"
#include "app/result_windows.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- result tables

namespace {

constexpr float k_header_height = 20.0f;  // points
// Used both for the table's outer height and for the clipper's arithmetic, so the drawn rows must
// keep to it.
constexpr float k_row_height = 18.0f;
constexpr float k_max_scroll = 420.0f;
constexpr float k_heading_points = 14.0f;

// A scrolling table of fixed columns whose body builds only the rows in view.
template <std::size_t N, class Cells>
void scrolling_table(const char* id, const std::array<float, N>& widths, const std::array<std::string, N>& headers,
                     std::size_t n_rows, const Cells& cells) {
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                      ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
    // The table is as tall as its content up to 420, then scrolls. With a cell padding of 2, 10
    // rows need 180 + 20 + 4 = 204, while 30 rows need 564 and are held at 420.
    const float body = k_row_height * float(n_rows) + k_header_height + 2.0f * ImGui::GetStyle().CellPadding.y;
    if (!ImGui::BeginTable(id, int(N), flags, ImVec2(0.0f, std::min(k_max_scroll, body)))) return;
    // Columns and the frozen row must be declared before the first TableNextRow, which locks the
    // layout. The labels are null because the header text is drawn by hand below.
    for (std::size_t c = 0; c < N; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, widths[c]);
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, k_header_height);
    for (std::size_t c = 0; c < N; ++c) {
        ImGui::TableSetColumnIndex(int(c));
        strong_text(headers[c]);
    }
    ImGuiListClipper clip;
    // Given the row height, the clipper works out the visible range by arithmetic instead of
    // measuring a first row. Rows drawn taller than this would no longer sit where the scroll
    // position expects them.
    clip.Begin(int(n_rows), k_row_height);
    while (clip.Step())
        for (int r = clip.DisplayStart; r < clip.DisplayEnd; ++r) {
            ImGui::TableNextRow(0, k_row_height);
            // Cell text is built here, for the rows the clipper hands out, so the cost per frame
            // follows the visible height and not n_rows.
            const std::array<std::string, N> row = cells(std::size_t(r));
            for (std::size_t c = 0; c < N; ++c) {
                ImGui::TableSetColumnIndex(int(c));
                plain_text(row[c]);
            }
        }
    ImGui::EndTable();
}

// A plain grid: strong headers, then one row per record.
template <std::size_t N>
bool begin_grid(const char* id, const std::array<std::string, N>& headers) {
    // On false nothing was opened, so callers must call EndTable after a true result only.
    if (!ImGui::BeginTable(id, int(N), ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_BordersInnerV)) return false;
    ImGui::TableNextRow();  // a plain row: the columns fit their header labels too
    for (std::size_t c = 0; c < N; ++c) {
        ImGui::TableSetColumnIndex(int(c));
        strong_text(headers[c]);
    }
    return true;
}

// Needs a grid opened by begin_grid with the same N, since the column index runs from 0 to N - 1.
template <std::size_t N>
void grid_row(const std::array<std::string, N>& cells) {
    ImGui::TableNextRow();
    for (std::size_t c = 0; c < N; ++c) {
        ImGui::TableSetColumnIndex(int(c));
        plain_text(cells[c]);
    }
}

// Tabs 0 and 1: displacements of every joint, reactions of the supported joints.
void joint_tables(const Document& doc, std::size_t tab, const fea::ResultSet& s) {
    // For reactions this maps table rows to joint indices; for displacements it stays empty, as
    // row and joint are the same.
    std::vector<std::size_t> rows;
    if (tab == 1) rows = reaction_rows(doc.project);
    const std::size_t n = tab == 1 ? rows.size() : doc.project.joints.size();
    std::array<float, 7> widths;
    widths.fill(105.0f);
    // The two tabs use different IDs, so ImGui keeps their scroll positions apart.
    scrolling_table(tab == 1 ? "##reactions" : "##displacements", widths, joint_table_headers(tab), n,
                    [&](std::size_t r) {
                        // With supported joints at indices 0 and 4, row 1 of the reactions reads
                        // joint 4 and shows it as number 5, because the numbers shown start at 1.
                        const std::size_t j = tab == 1 ? rows[r] : r;
                        std::array<std::string, 7> cells;
                        cells[0] = std::to_string(j + 1);
                        for (std::size_t c = 0; c < 6; ++c) cells[1 + c] = joint_cell(s, tab, j, c);
                        return cells;
                    });
}

void element_table(const App& app, const fea::ResultSet& s) {
    constexpr std::array<float, 8> widths{90, 140, 95, 95, 95, 95, 95, 95};  // "BR12 #1234"
    // Names are looked up by frame index below, so the list must have an entry for each project
    // frame.
    const std::vector<std::string>& names = screen_member_names(app.doc, app.results);
    scrolling_table("##element_forces", widths, element_table_headers(), app.doc.project.frames.size(),
                    [&](std::size_t m) { return element_row(app.doc.project, s, m, names[m]); });
}

// Reports on the whole run and not on the shown set. Precondition: results.analysis is set, which
// show_result_tables checks before it calls a tab.
void equilibrium_tab(const Results& results) {
    const std::array<std::string, 8> headers{
        tr("Kasus", "Case"), "ΣFx", "ΣFy", "ΣFz", "ΣRx", "ΣRy", "ΣRz", tr("Galat relatif", "Rel. error")};
    if (begin_grid("equilibrium", headers)) {
        for (const auto& row : equilibrium_rows(results.analysis->analysis_results)) grid_row(row);
        ImGui::EndTable();
    }
    weak_text(tr("Tiap sel: Σ beban luar | Σ reaksi (gaya kN, momen kNm terhadap titik asal).",
                 "Each cell: Σ applied | Σ reactions."),
              k_note_points);
}

void modal_tab(const Results& results) {
    const auto& modal = results.analysis->analysis_results.modal;
    // Modal results are optional within an analysis, so an empty value gets a message in place of
    // the grid.
    if (!modal) {
        plain_text(tr("Analisa modal tidak dijalankan (jumlah ragam = 0).", "Modal analysis not run."));
        return;
    }
    const ModalRows m = modal_rows(*modal);
    const std::array<std::string, 8> headers{
        tr("Ragam", "Mode"), "T (s)", "Ux %", "Uy %", "Rz %", "ΣUx %", "ΣUy %", "ΣRz %"};
    if (begin_grid("modal", headers)) {
        for (const auto& row : m.rows) grid_row(row);
        ImGui::EndTable();
    }
    if (m.few_modes)
        coloured_text(tr("Partisipasi massa < 90% — tambah jumlah ragam (SNI 1726 §7.9.1).",
                         "Mass participation < 90% — add modes (SNI 1726 §7.9.1)."),
                      rgb(240, 170, 40));
}

void seismic_tab(Document& doc, Results& results) {
    const AnalysisOutput& o = *results.analysis;
    for (const auto& [dir, elf] : o.elf) {
        strong_text(elf_label(dir, elf));
        // The direction is part of the ID, so the grids of two directions don't share one table
        // state: a dir of X gives elfX.
        const std::string id = std::string("elf") + dir;
        if (begin_grid(id.c_str(), std::array<std::string, 4>{"z (m)", "W (kN)", "Cvx", "Fx (kN)"})) {
            for (const auto& row : elf_storey_rows(elf)) grid_row(row);
            ImGui::EndTable();
        }
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
    }
    for (const auto& [name, factor] : o.spectral_scale)
        plain_text(name + ": " + tr("faktor skala Vd/Vs", "scale factor") + " " + fixed(factor, 3));
    ImGui::Separator();
    strong_text(tr("Simpangan antar lantai (SNI 1726 §7.8.6, Δ = Cd·δxe/Ie)", "Storey drift (SNI 1726 §7.8.6)"));
    const std::array<std::string, 7> headers{tr("Kasus", "Case"), "z (m)", "h (m)", "δxe (mm)", "Δ (mm)", "Δa (mm)",
                                             tr("Rasio", "Ratio")};
    if (begin_grid("drift", headers)) {
        // The rows are written out here instead of through grid_row because column 6, the ratio,
        // takes its own colour per row.
        for (const DriftGridRow& r : drift_grid_rows(run_drift_rows(doc, results))) {
            ImGui::TableNextRow();
            for (std::size_t c = 0; c < 7; ++c) {
                ImGui::TableSetColumnIndex(int(c));
                if (c == 6)
                    coloured_text(r.cells[c], colour_of(r.ratio_color));
                else
                    plain_text(r.cells[c]);
            }
        }
        ImGui::EndTable();
    }
}

// One item: the verdict, the title, the clause line and the note, wrapping when too wide.
void checklist_row(const ComplianceItem& item) {
    const std::string verdict = std::string("● ") + verdict_label(item.verdict, screen_lang());
    const std::string line = checklist_line(item);
    // Widths are measured ahead because wrap_row has to place each piece before it is drawn.
    const auto width = [](const std::string& t) { return ImGui::CalcTextSize(t.c_str()).x; };
    if (counted_verdict(item.verdict))
        coloured_text(verdict, colour_of(verdict_color(item.verdict)));
    else
        weak_text(verdict);
    wrap_row(false, width(item.title));
    strong_text(item.title);
    wrap_row(false, width(line));
    plain_text(line);
    if (!item.note.empty()) {
        wrap_row(false, width(item.note));
        weak_text(item.note);
    }
}

void checklist_tab(Document& doc, Results& results) {
    const std::vector<ComplianceItem>& items = compliance_checklist(doc, results);
    strong_text(compliance_summary(items, english()));
    for (std::size_t k = 0; k < items.size(); ++k) {
        // A heading is drawn where the group differs from the item before, so the items need to
        // come ordered by group: A, A, B, A would print A twice. Testing k == 0 first keeps k - 1
        // from wrapping below zero.
        if (k == 0 || items[k].group != items[k - 1].group) {
            ImGui::Dummy(ImVec2(0.0f, 6.0f));
            strong_text(group_label(items[k].group, screen_lang()), k_heading_points);
        }
        ImGui::PushID(int(k));
        checklist_row(items[k]);
        ImGui::PopID();
    }
}

}  // namespace

// Changes tab in place, so the caller sees a click in the same frame. A null set leaves out the
// name after the tabs.
void result_tabs(std::size_t& tab, const fea::ResultSet* shown) {
    for (std::size_t k = 0; k < k_result_tab_count; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(int(k));
        if (selected_label(result_tab_label(k), tab == k)) tab = k;
        ImGui::PopID();
    }
    if (shown) {
        ImGui::SameLine();
        weak_text("· " + shown->name);
    }
}

void show_result_tables(App& app, std::size_t& tab) {
    if (!app.results.analysis) return;
    const auto& sets = app.results.analysis->analysis_results.sets;
    // With no set at the index the pointer is null: the tab row still appears and can be switched,
    // but no body follows. Four sets accept indices 0 to 3.
    const fea::ResultSet* shown =
        app.ws.result_display.result_index < sets.size() ? &sets[app.ws.result_display.result_index] : nullptr;
    result_tabs(tab, shown);
    ImGui::Separator();
    if (!shown) return;
    // Tabs 0 and 1 share one function and 0 to 2 show the chosen result set, while the others are
    // not handed it. A value outside 0 to 5 lands on the checklist.
    switch (drawn_result_tab(tab)) {
        case 0:
        case 1:
            joint_tables(app.doc, tab, *shown);
            break;
        case 2:
            element_table(app, *shown);
            break;
        case 3:
            equilibrium_tab(app.results);
            break;
        case 4:
            modal_tab(app.results);
            break;
        case 5:
            seismic_tab(app.doc, app.results);
            break;
        default:
            checklist_tab(app.doc, app.results);
            break;
    }
}

// Runs the body of show_result_tables in a headless frame of the given size. tab is a copy, so a
// change made inside doesn't reach the caller.
void headless_result_tables_frame(App& app, std::size_t tab, float width, float height) {
    headless_frame("##headless_tables", ImVec2(width, height), ImVec2(width, height),
                   [&] { show_result_tables(app, tab); });
}

// ---------------------------------------------------------------- section cut and force diagrams

namespace {

constexpr const char* k_axes[] = {"X", "Y", "Z"};

void run_analysis_first() { plain_text(tr("Jalankan analisa dahulu.", "Run the analysis first.")); }

// A grid of a header row (when given) and label + six number rows.
void cut_rows_grid(const char* id, const std::array<std::string, 7>* header, const std::vector<CutTableRow>& rows) {
    if (!ImGui::BeginTable(id, 7,
                           ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit))
        return;
    // With a null header the rows start at once; the breakdown grid uses this.
    if (header) {
        ImGui::TableNextRow();
        for (const std::string& h : *header) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
    }
    for (const CutTableRow& r : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (r.bold)
            strong_text(r.label);
        else
            plain_text(r.label);
        for (const std::string& c : r.cells) {
            ImGui::TableNextColumn();
            if (r.bold)
                strong_text(c);
            else
                plain_text(c);
        }
    }
    ImGui::EndTable();
}

void cut_plane_editor(const Project& p, SectionCut& cut) {
    plain_text(tr("Bidang potong tegak lurus sumbu", "Cut plane normal to axis"));
    for (std::size_t a = 0; a < 3; ++a) {
        ImGui::SameLine();
        ImGui::PushID(int(a));
        // Recentring hangs on the label's true result and not on a change of axis, so the current
        // axis can recentre the plane as well.
        if (selected_label(k_axes[a], cut.axis == a)) {
            cut.axis = a;
            cut.coordinate = centred_cut_coordinate(p, a);
        }
        ImGui::PopID();
    }
    ImGui::SameLine();
    plain_text(tr("pada", "at"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    drag_quantity("##cut_at", cut.coordinate, QuantityKind::Length, 0.1, true);
}

// Works from the axis as the editor has just left it, so the buttons suit the current direction.
// With no buttons the Quick label is dropped as well.
void quick_cut_row(const Project& p, SectionCut& cut) {
    const std::vector<QuickCutButton> buttons = quick_cut_buttons(p, cut.axis);
    if (buttons.empty()) return;
    plain_text(tr("Cepat:", "Quick:"));
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        ImGui::SameLine();
        ImGui::PushID(int(k));
        if (kit_button(buttons[k].text.c_str())) cut.coordinate = buttons[k].coordinate;
        ImGui::PopID();
    }
}

}  // namespace

// The body draws while win.section_cut holds a value. Past that first check each way out stores
// the copy back; a new early return must do the same, or the edits of that frame are lost.
void section_cut_dialog(Document& doc, Results& results, Workspace& ws, Windows& win) {
    if (!win.section_cut) return;
    SectionCut cut = *win.section_cut;
    // Three axes exist, so 2 is the upper limit (a stored 3 becomes 2) and the calls below are
    // handed nothing larger.
    cut.axis = std::min<std::size_t>(cut.axis, 2);
    if (!results.analysis) {
        run_analysis_first();
        win.section_cut = cut;
        return;
    }
    const AnalysisOutput& o = *results.analysis;
    const std::vector<fea::ResultSet>& sets = o.analysis_results.sets;
    if (ws.result_display.result_index >= sets.size()) {
        win.section_cut = cut;
        return;
    }
    const fea::ResultSet& set = sets[ws.result_display.result_index];
    cut_plane_editor(doc.project, cut);
    quick_cut_row(doc.project, cut);
    plain_text(std::string(tr("Kasus / kombinasi", "Case / combination")) + ": " + set.name);

    const std::vector<std::string>& labels = screen_member_names(doc, results);
    // Computed after both editors, so the table matches the plane the controls have just set.
    const CutTable table = cut_result_table(o, set, cut.axis, cut.coordinate, labels);
    const std::array<std::string, 7> header = cut_table_header();
    cut_rows_grid("##cut_result", &header, table.rows);
    plain_text(table.reference_line);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    note(tr("Hasil = aksi bagian bawah pada bagian atas (potongan tepat di atas tumpuan = reaksi dasar). Rangka: gaya "
            "stasiun terinterpolasi. Shell: resultan di pusat elemen sepanjang perpotongan bidang; momen lentur "
            "keluar-bidang dinding/pelat tidak diikutkan.",
            "Result = action of the lower part on the upper part (a cut just above the supports = base reaction). "
            "Frames: interpolated station forces. Shells: element-centroid resultants along the plane intersection; "
            "out-of-plane bending of walls/slabs is not included."),
         11.0f);

    // Always makes the stored flag win over ImGui's own memory; the header then returns the state
    // after any click, which is kept for the next frame. The ID comes from the ### part alone, so
    // translation leaves it unchanged.
    ImGui::SetNextItemOpen(cut.breakdown, ImGuiCond_Always);
    cut.breakdown = ImGui::CollapsingHeader(
        gui_text(std::string(tr("Rincian per elemen", "Per-member breakdown")) + "###cut_breakdown"));
    log_item_text(tr("Rincian per elemen", "Per-member breakdown"));
    if (cut.breakdown) {
        const std::vector<CutTableRow> rows = cut_breakdown_rows(o, set, cut.axis, cut.coordinate, labels);
        const float row_h = ImGui::GetTextLineHeightWithSpacing() + 4.0f;
        // The max with 1 keeps one line of height for an empty list. At row_h 22, 5 rows give 118;
        // 10 rows would give 228 and stop at 220.
        const float h = std::min(220.0f, row_h * float(std::max<std::size_t>(rows.size(), 1)) + 8.0f);
        ImGui::BeginChild("##cut_breakdown_rows", ImVec2(0.0f, h));
        cut_rows_grid("##cut_breakdown_grid", nullptr, rows);
        ImGui::EndChild();
    }
    win.section_cut = cut;
}

namespace {

// Writes the workspace's result index, which the tables and the section cut read too. An index
// past the end shows an empty preview, and the list still offers the sets.
void diagram_result_combo(Workspace& ws, const std::vector<fea::ResultSet>& sets) {
    const std::string current =
        ws.result_display.result_index < sets.size() ? sets[ws.result_display.result_index].name : std::string();
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::BeginCombo("##diagram_result", gui_text(current))) {
        for (std::size_t k = 0; k < sets.size(); ++k) {
            ImGui::PushID(int(k));
            if (ImGui::Selectable(gui_text(sets[k].name), k == ws.result_display.result_index))
                ws.result_display.result_index = k;
            log_item_text(sets[k].name);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(current);
}

// The seven columns are filled by position, so a header or row with more entries would run on into
// the next table row.
void station_table(const MemberDiagram& d) {
    if (!ImGui::BeginTable("##station_table", 7, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableNextRow();
    for (const std::string& h : station_table_header()) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (const auto& row : station_table_rows(d)) {
        ImGui::TableNextRow();
        for (const std::string& c : row) {
            ImGui::TableNextColumn();
            plain_text(c);
        }
    }
    ImGui::EndTable();
}

}  // namespace

// Checks run in order of dependence: a chosen member, an analysis, then the member's index within
// the analysed frames. The frame is read after the last of them.
void member_diagram_dialog(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    if (!win.diagram_member) return;
    if (!results.analysis) {
        run_analysis_first();
        return;
    }
    const AnalysisOutput& o = *results.analysis;
    const std::size_t member = *win.diagram_member;
    if (member >= o.model.frames.size()) {
        plain_text(tr("Elemen tidak ada.", "Member no longer exists."));
        return;
    }
    const std::vector<fea::ResultSet>& sets = o.analysis_results.sets;
    const fea::FeMember& f = o.model.frames[member];
    // Both end indices are checked before the joints are read; if either is out of range the
    // heading gets a length of 0.
    const double length = f.i < o.model.joints.size() && f.j < o.model.joints.size()
                              ? norm(o.model.joints[f.j].pos - o.model.joints[f.i].pos)
                              : 0.0;

    plain_text(tr("Kasus / kombinasi", "Case / combination"));
    ImGui::SameLine();
    diagram_result_combo(ws, sets);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 6.0f);
    strong_text(diagram_heading(doc.project, member, length));

    // Taken after the combo, so a new pick is drawn at once. An empty result ends the body before
    // the child and the style push are opened, which keeps both balanced.
    const std::optional<MemberDiagram> d = member_diagram(o, member, ws.result_display.result_index);
    if (!d) return;
    const bool single = sets[ws.result_display.result_index].kind == fea::ResultKind::Signed;
    ImGui::BeginChild("##diagram_scroll", ImVec2(0.0f, 0.0f));
    const float w = diagram_width(ImGui::GetContentRegionAvail().x);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 8.0f));
    for (std::size_t c = 0; c < 6; ++c) {
        // Diagrams 0, 2 and 4 start a row and 1, 3 and 5 join it. The pushed spacing of 8 sets the
        // gaps and is popped before the text below.
        if (c % 2 == 1) ImGui::SameLine();
        paint_area(w, k_diagram_height,
                   [&](paint::Painter& p, Box r) { paint_member_diagram(p, r, *d, c, session.dark_theme); });
    }
    ImGui::PopStyleVar();
    plain_text(span_deflection_line(o, member, *d));
    if (keyed_header("diagram_station_table", tr("Tabel nilai di tiap stasiun", "Values at every station"), false))
        station_table(*d);
    if (!single)
        note(tr("Kombinasi envelope: biru = batas atas, oranye = batas bawah; tabel menampilkan nilai terbesar.",
                "Envelope: blue = upper bound, orange = lower bound; the table lists the larger magnitude."),
             11.0f);
    // ImGui wants EndChild whatever BeginChild returned, so it stands outside any condition.
    ImGui::EndChild();
}

}  // namespace tavik
