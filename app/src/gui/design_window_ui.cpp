/*
 * Draws the design results window and the concrete detailing window, one frame per call, and
 * reports clicks through DesignWindowRequests or window state. design_results_dialog leads: it
 * draws the tab row, hands the current tab to design_schedules and puts section_panel beside the
 * tables when there is an item to show. The tables go through design_grid, which builds the
 * visible rows of one DesignGrid and passes their cells to cell, where a click becomes a request.
 * The detailing window is separate and shares only the schedule input and the painting helpers.
 */
#include "gui/design_window_ui.hpp"
#include "gui/failing_window_ui.hpp"

#include "app/frame_update.hpp"
#include "app/member_detail.hpp"
#include "app/review_panel.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

namespace {

constexpr float k_table_height = 460.0f;  // points, the scroll area of the tables at most
// The tables give up this width plus two gaps when the panel is shown, and the panel's hint wraps
// at it, so both sides follow this value.
constexpr float k_panel_width = 350.0f;
constexpr float k_sketch_height = 420.0f;
constexpr float k_gap = 8.0f;

void separator_6() {
    ImGui::Dummy(ImVec2(0.0f, 1.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 1.0f));
}

// Draws one table cell in the style it carries and turns a click into requests in rq. An empty
// text draws nothing, so a clickable cell needs a text. The id must be unique within the table,
// because links in different rows can carry the same label.
void cell(const DesignCell& c, int id, DesignWindowRequests& rq) {
    if (c.text.empty()) return;
    switch (c.style) {
        case CellStyle::Plain:
            plain_text(c.text);
            return;
        case CellStyle::Coloured:
            coloured_text(c.text, colour_of(c.colour));
            return;
        case CellStyle::Link: {
            ImGui::PushID(id);
            const bool clicked = link_label(c.text);
            // IsItemHovered refers to the last item drawn, so this has to follow link_label
            // directly.
            const bool twice = ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
            if (c.hover_id) hover_tip(tr(c.hover_id, c.hover_en));
            ImGui::PopID();
            // A double click passes even if link_label reports no click in that frame, and the
            // flag tells add_click_requests which of the two it was.
            if (c.click && (clicked || twice)) add_click_requests(*c.click, twice, rq);
            return;
        }
        case CellStyle::Button:
            ImGui::PushID(id);
            // small_button stands first in the condition so that a button without a click action
            // is still drawn.
            if (small_button(c.text.c_str()) && c.click) add_click_requests(*c.click, false, rq);
            ImGui::PopID();
            return;
    }
}

// Gives a grid its ImGui table id, looked up by enumerator value. A new enumerator needs its id at
// the same position, and Walls has to stay the last one: the assertion compares the count only and
// does not notice two swapped ids.
const char* grid_id(DesignGrid g) {
    static constexpr const char* ids[] = {"##beams",   "##columns",   "##slabs",    "##footings",
                                          "##steel",   "##profiles",  "##joints",   "##confine",
                                          "##develop", "##beamtypes", "##coltypes", "##walls"};
    static_assert(std::size(ids) == std::size_t(DesignGrid::Walls) + 1);
    return ids[std::size_t(g)];
}

// A striped grid with a bold header row; only the rows in view are built (single-line rows of
// one height).
void design_grid(const ScheduleInput& in, DesignGrid g, DesignWindowRequests& rq) {
    const std::vector<std::string> headers = grid_headers(g);
    const int n_cols = int(headers.size());
    // Each column as wide as its widest text, headers included: a window narrower than the grid
    // scrolls it across instead of cutting its columns; the header row stays in view.
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                      ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollX |
                                      ImGuiTableFlags_ScrollY;
    const std::vector<GridRowRef> rows = grid_rows(in, g);
    const float row_h = ImGui::GetTextLineHeightWithSpacing() + 2.0f * ImGui::GetStyle().CellPadding.y;
    // One row more than the data for the header, plus the horizontal scroll bar and a little
    // slack. Ten rows of 22 points with a 14 point scroll bar give 11 · 22 + 14 + 6 = 262.
    const float full = float(rows.size() + 1) * row_h + ImGui::GetStyle().ScrollbarSize + 6.0f;
    // A short grid takes only its own height. A long one takes what is left of the window, but at
    // least eight rows: with 22 point rows and 50 points left it is still 176 high.
    const float height = std::min(full, std::max(ImGui::GetContentRegionAvail().y, 8.0f * row_h));
    // EndTable may be called only when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable(grid_id(g), n_cols, flags, ImVec2(0.0f, height))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int c = 0; c < n_cols; ++c) {
        ImGui::TableSetColumnIndex(c);
        if (!headers[std::size_t(c)].empty()) strong_text(headers[std::size_t(c)]);
    }
    // The clipper measures the first row and derives the visible range from it, so a cell that
    // wrapped onto a second line would upset the scroll positions.
    ImGuiListClipper clipper;
    clipper.Begin(int(rows.size()));
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            ImGui::TableNextRow();
            // Built inside the clipped loop, so a long schedule costs only its visible rows per
            // frame.
            const std::vector<DesignCell> cells = grid_row_cells(in, g, rows[std::size_t(r)]);
            // A row may hold fewer cells than there are headers; its remaining columns stay empty.
            for (int c = 0; c < n_cols && c < int(cells.size()); ++c) {
                ImGui::TableSetColumnIndex(c);
                // Row 2, column 3 gets id 35. The ids stay distinct as long as a grid has no more
                // than 16 columns.
                cell(cells[std::size_t(c)], r * 16 + c, rq);
            }
        }
    }
    ImGui::EndTable();
}

void heading(const char* id, const char* en) { strong_text(tr(id, en)); }
void small_note(const char* id, const char* en) { note(tr(id, en), k_note_points); }

// Tab 5: joint checks, column confinement, development lengths.
void frame_checks_tab(const ScheduleInput& in, DesignWindowRequests& rq) {
    heading("Kolom kuat–balok lemah dan geser hubungan balok-kolom (SNI 2847:2019 §18.7.3.2, §18.8.4)",
            "Strong-column/weak-beam and joint shear");
    design_grid(in, DesignGrid::JointChecks, rq);
    // The grid is drawn in either case, so this message adds to it and does not replace it.
    if (in.d.joint_checks.empty())
        plain_text(tr("Tidak ada data (hanya dihitung untuk SRPMK / ductility = khusus).",
                      "No data (computed for special moment frames only)."));
    ImGui::Dummy(ImVec2(0, 8));
    heading("Geser kapasitas & pengekangan kolom (§18.7.5, §18.7.6)", "Column capacity shear & confinement");
    design_grid(in, DesignGrid::Confinement, rq);
    ImGui::Dummy(ImVec2(0, 8));
    heading("Panjang penyaluran & sambungan lewatan (§25.4, §25.5, §18.8.5)", "Development & splice lengths");
    design_grid(in, DesignGrid::Development, rq);
    small_note(
        "ld = fy·ψt·ψs/(1,1λ√fc'·1,5)·db ≥ 300 (tanpa kredit sengkang); ldh = 0,24·fy·ψe·ψc·ψr/(λ√fc')·db "
        "(SRPMK: fy·db/(5,4√fc')) ≥ max(8db,150); lewatan balok Kelas B = 1,3 ld; kolom ≥ 0,071 fy db.",
        "Conservative ld without transverse credit.");
}

void type_summary_tab(const ScheduleInput& in, DesignWindowRequests& rq) {
    heading("Balok — tulangan per tipe (selubung semua elemen bertipe sama)",
            "Beams — reinforcement per type (envelope)");
    design_grid(in, DesignGrid::BeamTypes, rq);
    ImGui::Dummy(ImVec2(0, 8));
    heading("Kolom — tulangan per tipe", "Columns — reinforcement per type");
    design_grid(in, DesignGrid::ColumnTypes, rq);
    note(member_types_rule(), k_note_points);
}

void walls_tab(const ScheduleInput& in, DesignWindowRequests& rq) {
    if (in.d.walls.empty())
        plain_text(tr("Tidak ada dinding geser. Buat dengan Edit → Dinding geser di bawah balok terpilih.",
                      "No shear walls."));
    design_grid(in, DesignGrid::Walls, rq);
    small_note(
        "Gaya pier di dasar dinding dari hasil elemen shell. Vn = Acv(αc√fc' + ρt fy) ≤ 0,66Acv√fc'; "
        "aksial–lentur dengan tulangan vertikal terdistribusi; elemen batas bila σ > 0,2fc' (SNI 2847 "
        "§18.10).",
        "Pier forces from shells; SNI 2847 §18.10.");
}

void steel_tab(const ScheduleInput& in, DesignWindowRequests& rq) {
    design_grid(in, DesignGrid::Steel, rq);
    small_note(
        "SNI 1729:2020 (AISC 360-16), LRFD: tarik leleh (D2), tekuk lentur (E3), lentur dengan TTL & tekuk "
        "lokal (F), geser (G2), interaksi H1-1. Lb = L × rasio Lb/L (Preferensi desain), K dari Preferensi "
        "desain; efek orde-2 dari analisa P-Δ atau faktor B1.",
        "SNI 1729:2020 / AISC 360-16 LRFD member checks.");
}

// The section panel of the shown item.
void section_panel(const ScheduleInput& in, const DesignPick& shown, bool dark, DesignWindowRequests& rq) {
    // The group makes the whole panel one item for the layout, so its lines stay in their own
    // column beside the tables.
    ImGui::BeginGroup();
    strong_text(tr("Penampang", "Section"));
    const auto zones = section_zone_buttons(in.d, shown);
    for (std::size_t z = 0; z < zones.size(); ++z) {
        ImGui::SameLine();
        ImGui::PushID(int(z));
        // The pick is only reported. The sketch below still shows the item passed in, since
        // `shown` does not change here.
        if (choice_button(zones[z].name, zones[z].selected)) rq.pick = zones[z].pick;
        ImGui::PopID();
    }
    paint_area(k_panel_width, k_sketch_height,
               [&](paint::Painter& p, Box r) { paint_design_item(p, r, in, shown, dark); });
    // The detail button appears only when the shown item belongs to a member; opening the detail
    // is left to the caller.
    if (const auto member = shown_member(in.d, shown)) {
        const std::string text =
            std::string("ⓘ ") + tr("Detail perhitungan", "Calculation detail") + " " + member_label(in.labels, *member);
        if (kit_button(text.c_str(), tr("Langkah hitungan dengan rumus dan pasal, diagram interaksi kolom, ganti "
                                        "penampang dan desain ulang.",
                                        "Step-by-step checks, interaction diagram, change section and redesign.")))
            rq.open_detail = *member;
    }
    // The wrap position counts from the window's left edge, so the cursor is added. An unwrapped
    // hint would widen the group beyond the sketch.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + k_panel_width);
    weak_text(tr("Klik kode di tabel untuk menampilkan penampangnya; tanpa pilihan ditampilkan yang rasionya "
                 "terbesar.",
                 "Click a code to show its section; default = most critical."),
              10.5f);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
}

// Puts the hint at the left and three buttons flush right. The first button's position depends on
// the width of all three, so the widths are added up before anything is placed.
void bottom_row(Windows& win) {
    weak_text(tr("Klik nama elemen untuk memilihnya di model.", "Click an element to select it."));
    const char* detailing = tr("Detailing beton", "Concrete detailing");
    const char* excel = "Excel";
    const char* prefs = tr("Preferensi desain", "Design preferences");
    const ImGuiStyle& st = ImGui::GetStyle();
    float width = 0.0f;
    {
        // CalcTextSize measures in the current font, so the size has to match the one the buttons
        // are drawn with.
        FontScope font(k_text_points);
        for (const char* b : {detailing, excel, prefs})
            width += ImGui::CalcTextSize(gui_text(b)).x + 2 * st.FramePadding.x;
    }
    // Three buttons have two gaps. Texts of 120, 40 and 140 points with a frame padding of 8 need
    // 300 + 48, and an item spacing of 8 brings the row to 364.
    width += 2 * st.ItemSpacing.x;
    // The last item is still the hint, as measuring text submits none. Its edge is a screen
    // coordinate and SameLine wants a window position, hence the subtraction.
    const float after_hint = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + st.ItemSpacing.x;
    // In a narrow window the buttons start right after the hint instead of covering it.
    ImGui::SameLine(std::max(after_hint, ImGui::GetWindowContentRegionMax().x - width));
    if (kit_button(prefs)) win.prefs.open = true;
    ImGui::SameLine();
    if (kit_button(excel)) win.excel.open = true;
    ImGui::SameLine();
    if (kit_button(detailing)) win.detailing.open = true;
}

}  // namespace

void design_schedules(const ScheduleInput& in, std::size_t tab, DesignWindowRequests& rq) {
    switch (tab) {
        case 0:
            design_grid(in, DesignGrid::Beams, rq);
            return;
        case 1:
            design_grid(in, DesignGrid::Columns, rq);
            return;
        case 2:
            design_grid(in, DesignGrid::Slabs, rq);
            return;
        case 3:
            design_grid(in, DesignGrid::Foundations, rq);
            return;
        case 5:
            frame_checks_tab(in, rq);
            return;
        case 6:
            type_summary_tab(in, rq);
            return;
        case 7:
            walls_tab(in, rq);
            return;
        // Tab 4 has no case of its own and comes here, as does a number above 7.
        default:
            steel_tab(in, rq);
            return;
    }
}

// Two early returns end the window with a message alone: no design at all, and the steel form of a
// model without steel members. `tab` is read again after the tab row, so a click shows the new
// tab's tables in the same frame.
void design_results_dialog(Document& doc, Results& res, Windows& win, Session& session, std::size_t& tab,
                           DesignWindowRequests& rq) {
    // 1. no results
    if (!res.design) {
        plain_text(tr("Belum ada hasil desain.", "No design results."));
        return;
    }
    const DesignResults& d = *res.design;
    const ScheduleInput in{doc.project, d, screen_member_names(doc, res)};
    const bool steel = win.design_results.design_steel_form;
    // 2. the tab row, or the steel form without steel members
    if (!steel) {
        bool first = true;
        for (const DesignTabLabel& t : design_tab_row(d)) {
            if (!first) ImGui::SameLine();
            first = false;
            ImGui::PushID(int(t.tab));
            if (selected_label(tr(t.id, t.en), t.tab == tab)) tab = t.tab;
            ImGui::PopID();
        }
    } else if (d.steel.empty()) {
        plain_text(
            tr("Model ini tidak memiliki elemen profil baja (WF, H, pipa, box, kanal, siku, tee). Desain "
               "baja berlaku untuk elemen dengan material baja; tulangan beton ada di menu Desain Beton.",
               "This model has no steel members. Rebar is reported under Concrete Design."));
        return;
    }
    // 3, 4. separator and the per-profile summary
    separator_6();
    if (steel && !d.types.steel.empty()) {
        strong_text(tr("Rekap per tipe profil", "Per-profile summary"));
        design_grid(in, DesignGrid::PerProfile, rq);
        separator_6();
    }
    // 5, 6. the shown item and the main row
    const std::optional<DesignPick> shown = shown_design_item(steel, tab, win.design_results.pick_request, d);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float bottom = ImGui::GetFrameHeightWithSpacing() + 8.0f;
    // With an item to show, 350 + 2 · 8 = 366 points are set aside; without one the tables take
    // the full width.
    const float panel = shown ? k_panel_width + 2 * k_gap : 0.0f;
    // Holds back room for the bottom row. With 34 points reserved, a free height of 700 gives the
    // maximum of 460, 300 gives 266, and 80 gives the minimum of 60.
    const float h = std::max(60.0f, std::min(k_table_height, avail.y - bottom));
    ImGui::BeginChild("##design_tables", ImVec2(std::max(100.0f, avail.x - panel), h), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    design_schedules(in, tab, rq);
    // ImGui wants EndChild whatever BeginChild returned, unlike tables and combos.
    ImGui::EndChild();
    if (shown) {
        ImGui::SameLine(0.0f, k_gap);
        section_panel(in, *shown, session.dark_theme, rq);
    }
    // 7, 8. separator and the bottom row
    separator_6();
    bottom_row(win);
}

namespace {

// The combo's popup: one entry per member, a pick writing its position.
void detailing_member_list(std::span<const DetailingEntry> entries, std::size_t shown, std::size_t& pick) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Two members may share a label, so the position serves as the id.
        ImGui::PushID(int(i));
        if (ImGui::Selectable(gui_text(entries[i].label), i == shown)) pick = i;
        ImGui::PopID();
    }
}

// One card per zone side by side (a column: its one card).
void beam_zone_cards(const ScheduleInput& in, const DetailingEntry& e, bool dark) {
    // One width and height per card. The index into this list is also what paint_detailing_card
    // takes, so the order must not be changed in between.
    const auto cards = detailing_cards(in.d, e, ImGui::GetContentRegionAvail().x);
    for (std::size_t c = 0; c < cards.size(); ++c) {
        if (c > 0) ImGui::SameLine(0.0f, 6.0f);
        paint_area(cards[c].first, cards[c].second,
                   [&](paint::Painter& p, Box r) { paint_detailing_card(p, r, in, e, c, dark); });
    }
}

}  // namespace

// Draws nothing at all without a design. `k` is the position to show, worked out from the stored
// choice and the number of entries, and it is used for both the cards and the highlight in the
// list.
void concrete_detailing_dialog(Document& doc, Results& results, Windows& win, Session& session) {
    if (!results.design) return;
    const ScheduleInput in{doc.project, *results.design, screen_member_names(doc, results)};
    const auto k = detailing_shown(detailing_count(in.d), win.detailing.detailing_entry);
    if (!k) {
        plain_text(tr("Tidak ada elemen beton yang didesain.", "No concrete members designed."));
        return;
    }
    // the cards follow the entry chosen before the combo: a new pick shows from the next frame;
    // the whole list is labelled only while the combo is open
    const DetailingEntry e = detailing_entry(in.d, in.labels, *k);
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::BeginCombo("##detailing_member", gui_text(e.label))) {
        detailing_member_list(detailing_entries(in.d, in.labels), *k, win.detailing.detailing_entry);
        ImGui::EndCombo();
    }
    beam_zone_cards(in, e, session.dark_theme);
}

// Runs the same dialog bodies as the real windows, but nobody picks up the outcome: the requests,
// the clicked row and a changed tab end with the frame.
void headless_design_frame(App& app, bool failing) {
    headless_frame("##headless_design", ImVec2(1600, 1000), ImVec2(1060, 560), [&] {
        if (failing) {
            std::optional<FailingRow> clicked;
            failing_members_dialog(app.doc, app.results, app.ws, clicked);
        } else {
            std::size_t tab = design_tab_shown(app.results, app.win);
            DesignWindowRequests rq;
            design_results_dialog(app.doc, app.results, app.win, app.session, tab, rq);
        }
    });
}

}  // namespace tavik
