/*
 * Draws one member's design panel every frame: a header with its ratio, a row of controls, then
 * the view that fits the kind of design record found for the member. member_design_panel is the
 * entry with the application state; it calls draw_member_panel, which sees the project and results
 * as const and can only fill a MemberAction and the beam zone number. The action is applied once
 * drawing has ended, so nothing the views read changes under them. Sketches go through paint_area,
 * which records primitives with a painter and replays them on the window's draw list, and the
 * calculation steps go through formula_table.
 */
#include "gui/member_detail_ui.hpp"
#include "project/names.hpp"

#include "app/screen_terms.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "design/sketch.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"
#include "project/types.hpp"
#include "view/colormode.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavik {

namespace {

const ImVec4 k_warning = rgb(240, 170, 40);
// It lives at namespace scope because draw_member_panel binds a reference either to it or to an
// entry of the section list, and that reference must outlast the expression.
const FrameSection k_no_section{};  // drawn for a member whose section index is past the list

// The lambdas handed to paint_area capture by reference here and in the views below; that holds
// because paint_area runs them before it returns and does not store them.
void section_sketch(const FrameSection& s, float w, float h, bool concrete, bool dark) {
    paint_area(w, h, [&](paint::Painter& p, Box r) { paint_section_shape(p, r, s.shape, concrete, dark); });
}

// The colour is pushed around a single text and popped at once, so the items drawn after it keep
// the theme's colour.
void strong_in(const std::string& text, ImVec4 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    strong_text(text);
    ImGui::PopStyleColor();
}

// A wrap position of 0 wraps at the right edge of the current window or column, so a long note
// grows downwards instead of running out of the panel.
void wrapped_in(const std::string& text, ImVec4 colour) {
    ImGui::PushTextWrapPos(0.0f);
    coloured_text(text, colour);
    ImGui::PopTextWrapPos();
}

void weak_note(const std::string& text) {
    ImGui::PushTextWrapPos(0.0f);
    weak_text(text);
    ImGui::PopTextWrapPos();
}

// A view's two blocks: side by side on a wide panel, the first above the second on a narrow one.
void two_blocks(bool narrow, const std::function<void()>& left, const std::function<void()>& right) {
    // Grouping makes each block count as one item. SameLine then places the second block beside
    // the whole first block, not beside its last line; without SameLine the second group simply
    // starts below.
    ImGui::BeginGroup();
    left();
    ImGui::EndGroup();
    if (!narrow) ImGui::SameLine(0.0f, 16.0f);
    ImGui::BeginGroup();
    right();
    ImGui::EndGroup();
}

void steps_area(const char* child_id, const char* table_id, std::span<const CheckLine> lines) {
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    strong_text(tr("Langkah perhitungan (SNI 2847:2019)", "Calculation steps (SNI 2847:2019)"));
    // at most 330 points: the table's own height when it is shorter
    const float row = ImGui::GetTextLineHeight() + 4.0f;
    // One row is added for the table's heading. With a row of 20 points, 5 lines give 6 × 20 + 8 =
    // 128 points, while 20 lines give 428 and are cut to 330, the rest being reached by scrolling.
    // Formulas that wrap make rows taller than this estimate, and the child scrolls for those too.
    const float height = std::min(330.0f, float(lines.size() + 1) * row + 8.0f);
    ImGui::BeginChild(child_id, ImVec2(0.0f, height), false);
    formula_table(table_id, lines);
    ImGui::EndChild();
}

// ---------------------------------------------------------------- concrete views

void beam_view(const BeamDesign& b, const BeamTypeBars* type, std::uint32_t& zone, const Project& p,
               const std::string& label, bool narrow, bool dark) {
    // The zone number is kept outside the panel while beams may differ in their number of zones,
    // so an index for this beam is derived from it first. The stored number itself changes only on
    // a click below.
    const std::size_t shown = shown_beam_zone(zone, b.zones.size());
    two_blocks(
        narrow,
        [&] {
            for (std::size_t k = 0; k < b.zones.size(); ++k) {
                if (k > 0) ImGui::SameLine();
                // The index keeps the buttons apart for the toolkit even when two zones carry the
                // same name.
                ImGui::PushID(int(k));
                // The click writes the caller's number, but the sketch below still uses `shown`
                // from the start of this call, so the new zone appears on the next frame.
                if (choice_button(screen_text(b.zones[k].name), k == shown)) zone = std::uint32_t(k);
                ImGui::PopID();
            }
            // Without zones there is no button row; an empty line of text height stands in for it,
            // so the sketch begins below a line as usual.
            if (b.zones.empty()) ImGui::Dummy(ImVec2(0.0f, ImGui::GetTextLineHeight()));
            const SectionSketch s = beam_design_text(b, shown, p.design.cover_beam, label, stirrup_symbol(p.design));
            paint_area(330, 400, [&](paint::Painter& out, Box r) { paint_rc_section(out, r, s, dark); });
        },
        [&] {
            strong_text(tr("Ringkasan per zona", "Summary per zone"));
            // The headings are rebuilt on each draw rather than kept static, because tr picks the
            // text for the language in force at that moment.
            const char* heads[9] = {
                tr("Zona", "Zone"),         "Mu− / Mu+ (kNm)", tr("As perlu atas/bawah", "As req. top/bottom"),
                tr("Tulangan", "Bars"),     "Vu (kN)",         "Ve (kN)",
                tr("Sengkang", "Stirrups"), "Tu (kNm)",        tr("Rasio", "Ratio")};
            // each column as wide as its widest cell; a narrower panel scrolls the table across
            const auto rows = beam_zone_rows(b, stirrup_symbol(p.design), type);
            const float row_h = ImGui::GetTextLineHeightWithSpacing() + 2.0f * ImGui::GetStyle().CellPadding.y;
            // A table that scrolls sideways would take all the remaining height if none were
            // given, so the height is worked out: the rows, one heading row, the scrollbar and a
            // small margin. With 3 rows of 20 points and a scrollbar of 14 this is 4 × 20 + 14 + 6
            // = 100.
            const ImVec2 outer(0.0f, float(rows.size() + 1) * row_h + ImGui::GetStyle().ScrollbarSize + 6.0f);
            if (ImGui::BeginTable("md_zones", 9,
                                  ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollX,
                                  outer)) {
                ImGui::TableNextRow();
                for (const char* h : heads) {
                    ImGui::TableNextColumn();
                    strong_text(h);
                }
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    ImGui::TableNextRow();
                    // The first eight cells are plain text; the ninth, the ratio, is drawn apart
                    // because it takes a colour.
                    for (std::size_t c = 0; c < 8; ++c) {
                        ImGui::TableNextColumn();
                        plain_text(screen_text(rows[k][c]));
                    }
                    ImGui::TableNextColumn();
                    // The text comes from row k and the colour from zone k, so beam_zone_rows must
                    // return its rows in the order of b.zones and no more of them than there are
                    // zones.
                    coloured_text(rows[k][8], colour_of(ratio_color(b.zones[k].ratio)));
                }
                // EndTable belongs inside the branch: the toolkit wants it only after a BeginTable
                // that returned true.
                ImGui::EndTable();
            }
            if (!b.note.empty()) wrapped_in(b.note, k_warning);
            steps_area("md_steps_b", "md_calc_b", b.lines);
        });
}

// Left are the reinforced section and, under it, the interaction diagram; right are the summary,
// the note and the steps. Unlike a beam, a column has no zones to choose, so this view changes
// nothing in the caller.
void column_view(const ColumnDesign& c, const ColumnTypeBars* type, const Project& p, const std::string& label,
                 bool narrow, bool dark) {
    two_blocks(
        narrow,
        [&] {
            const SectionSketch s = column_design_text(c, p.design.cover_column, label, stirrup_symbol(p.design));
            paint_area(330, 330, [&](paint::Painter& out, Box r) { paint_rc_section(out, r, s, dark); });
            // The curve is computed on each draw, outside the painter's lambda, and so also when
            // the diagram is scrolled out of view.
            const auto curve = column_interaction_curve(p, c);
            paint_area(330, 300, [&](paint::Painter& out, Box r) {
                // The diagram takes one moment, so the moments about the two axes are joined as
                // the root of the sum of their squares: 30 and 40 are plotted as 50, at the axial
                // force c.pu.
                paint_interaction_diagram(out, r, curve, c.pu, std::hypot(c.mu3, c.mu2), dark);
            });
        },
        [&] {
            if (ImGui::BeginTable("md_col_summary", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
                for (const auto& [name, value] : column_summary_rows(c, stirrup_symbol(p.design), type)) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    plain_text(name);
                    ImGui::TableNextColumn();
                    strong_text(screen_text(value));
                }
                ImGui::EndTable();
            }
            if (!c.note.empty()) wrapped_in(c.note, k_warning);
            steps_area("md_steps_c", "md_calc_c", c.lines);
        });
}

// ---------------------------------------------------------------- check views

void steel_view(const SteelMemberDesign& s, const FrameSection& sec, const Project& p, bool narrow, bool dark) {
    two_blocks(
        narrow, [&] { section_sketch(sec, 320, 300, false, dark); },
        [&] {
            strong_text(tr("Pemeriksaan SNI 1729:2020 (LRFD)", "SNI 1729:2020 checks (LRFD)"));
            formula_table("md_calc_s", steel_check_lines(p, s));
            // The slenderness warning is amber, while the design's own note after it is weak text,
            // so the two can appear together and still be told apart.
            if (s.slender)
                wrapped_in(tr("Penampang langsing (elemen tekan): kapasitas direduksi [E7].",
                              "Slender section: reduced capacity [E7]."),
                           k_warning);
            if (!s.note.empty()) weak_note(s.note);
        });
}

void timber_view(const TimberMemberDesign& t, const FrameSection& sec, const Project& p, bool narrow, bool dark) {
    two_blocks(
        narrow, [&] { section_sketch(sec, 320, 300, false, dark); },
        [&] {
            strong_text(tr("Pemeriksaan kayu SNI 7973:2013 (LRFD)", "Timber checks SNI 7973:2013 (LRFD)"));
            // A ratio that is infinite or not a number has no check lines worth showing, so only
            // the note explains the member. The return leaves just this lambda; two_blocks still
            // closes the group around it.
            if (!std::isfinite(t.ratio)) {
                wrapped_in(t.note, rgb(220, 140, 30));
                return;
            }
            formula_table("md_calc_t", timber_check_lines(p, t, sec.material));
            if (!t.note.empty()) weak_note(t.note);
            weak_text(tr("Sambungan (baut/paku/pasak) diperiksa terpisah sesuai SNI 7973 Bab 11–12.",
                         "Connections are checked separately (SNI 7973 Ch. 11–12)."),
                      11.0f);
        });
}

void circular_view(const CircularColumnDesign& c, const FrameSection& sec, bool narrow, bool dark) {
    // The section is sketched as concrete, in contrast to the steel and timber views, which pass
    // false.
    two_blocks(
        narrow, [&] { section_sketch(sec, 300, 280, true, dark); },
        [&] {
            strong_text(tr("Kolom bulat SNI 2847:2019 (spiral)", "Circular column (spiral)"));
            formula_table("md_calc_circ", circular_check_lines(c));
            if (!c.note.empty()) weak_note(c.note);
        });
}

// ---------------------------------------------------------------- header and controls

void header_row(const std::string& label, const MemberHeader& h) {
    heading_text(label);
    ImGui::SameLine();
    const std::string line = screen_text(h.line);
    // The width is measured before drawing because wrap_row must know it to decide where the next
    // item goes; the text is therefore built first and used for both measuring and drawing.
    wrap_row(false, ImGui::CalcTextSize(gui_text(line)).x);
    plain_text(line);
    const StatusLabel status = design_status_label(h.ratio);
    const std::string ratio = std::string(tr("Rasio", "Ratio")) + ": " + status.text;
    wrap_row(false, ImGui::CalcTextSize(gui_text(ratio)).x);
    // Words and colour come from the same StatusLabel, so they cannot disagree about the ratio.
    strong_in(ratio, colour_of(status.colour));
}

void controls_row(const Document& doc, std::size_t member, const MemberHeader& h, MemberAction& act) {
    const Project& p = doc.project;
    // The index can lie past the section list. In that case no entry of the combo below is marked
    // as current, and any pick counts as a change.
    const std::size_t current = p.frames[member].section;
    plain_text(tr("Ganti penampang:", "Change section:"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(200.0f);
    const std::string shown = section_name(p, current);
    // The pick is held until the list is closed off, then compared with the current section;
    // picking the current one again makes no request.
    std::optional<std::size_t> chosen;
    if (ImGui::BeginCombo("##md_section", gui_text(shown))) {
        for (std::size_t k = 0; k < p.sections.size(); ++k) {
            // Sections may share a name, so the index, not the text, identifies each entry.
            ImGui::PushID(int(k));
            if (ImGui::Selectable(gui_text(p.sections[k].name), k == current)) chosen = k;
            if (k == current) ImGui::SetItemDefaultFocus();  // the list opens scrolled to the current one
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (chosen && *chosen != current) act.new_section = *chosen;

    const std::string redesign = std::string("↻ ") + tr("Desain ulang", "Redesign");
    const std::string analyse = std::string("▶▶ ") + tr("Analisa + desain (F5)", "Analyse + design (F5)");
    const std::string rebar = tr("Edit tulangan…", "Edit rebar…");
    const std::string select = tr("Pilih di model", "Select in model");
    // A button is as wide as its text plus the frame padding on both sides: a text of 100 points
    // with a padding of 4 gives 108. The labels are built beforehand so that wrap_row can be given
    // this width before the button exists.
    const auto button_width = [](const std::string& t) {
        return ImGui::CalcTextSize(gui_text(t)).x + 2 * ImGui::GetStyle().FramePadding.x;
    };
    wrap_row(false, button_width(redesign));
    if (kit_button(redesign.c_str(),
                   tr("Desain ulang semua elemen dengan gaya dalam hasil analisa terakhir (tanpa analisa ulang). Cepat "
                      "untuk mencoba penampang/tulangan.",
                      "Redesign with the last analysis forces (no re-analysis).")))
        act.redesign = true;
    wrap_row(false, button_width(analyse));
    if (kit_button(analyse.c_str(), tr("Analisa ulang dengan kekakuan penampang baru, lalu desain.",
                                       "Re-analyse with the new stiffness, then design.")))
        act.reanalyse = true;
    // Rebar editing is offered for concrete members only. The request carries the section's index,
    // not the member's, so it concerns the section as a whole.
    if (h.concrete) {
        wrap_row(false, button_width(rebar));
        if (kit_button(rebar.c_str())) act.edit_rebar_section = current;
    }
    wrap_row(false, button_width(select));
    if (kit_button(select.c_str())) act.select_member = member;
}

}  // namespace

// The cursor position is read before Dummy moves it on, and Dummy reserves the space even when
// nothing is painted, so the layout stays the same while the area is scrolled away. The painter's
// coordinates are screen coordinates, with `r` starting at that position.
void paint_area(float w, float h, const std::function<void(paint::Painter&, Box)>& paint_fn) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::max(w, 1.0f), std::max(h, 1.0f)));
    if (!ImGui::IsItemVisible()) return;
    paint::Painter p;
    // The painter needs the toolkit's text measure before paint_fn runs, since a sketch may place
    // its texts by their size.
    p.measure = imgui_text_size;
    const Box r{at.x, at.y, at.x + w, at.y + h};
    paint_fn(p, r);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The last argument intersects this rectangle with the clip already in force, so a sketch
    // inside a scrolled window cannot paint over that window's border.
    dl->PushClipRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), true);
    replay(p, dl);
    dl->PopClipRect();
    trace_view_texts(p);
}

// The early return comes before the style is pushed; from there on the push and its pop are always
// both reached, also when BeginTable returns false.
void formula_table(const char* id, std::span<const CheckLine> lines) {
    if (lines.empty()) return;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0f, 2.0f));  // 12 across, 4 down between cells
    if (ImGui::BeginTable(id, 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        // long formulas wrap inside the width the other columns leave, so that the results
        // stay in view whole
        ImGui::TableSetupColumn("q");
        ImGui::TableSetupColumn("f", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("s");
        ImGui::TableSetupColumn("r");
        // The heading is an ordinary first row drawn by hand, which lets it use strong_text; it
        // scrolls away with the other rows.
        ImGui::TableNextRow();
        for (const char* h : {tr("Besaran", "Quantity"), tr("Rumus / pasal", "Formula / clause"),
                              tr("Substitusi", "Substitution"), tr("Hasil", "Result")}) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
        for (const CheckLine& l : lines) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(screen_text(l.quantity));
            ImGui::TableNextColumn();
            ImGui::PushTextWrapPos(0.0f);
            plain_text(screen_text(l.formula), 11.5f);
            ImGui::PopTextWrapPos();
            ImGui::TableNextColumn();
            // Only the formula wraps. The substitution stays on one line, and its column grows to
            // the longest entry, which narrows what is left for the formulas.
            weak_text(screen_text(l.substitution), 11.5f);
            ImGui::TableNextColumn();
            strong_text(screen_text(l.result));
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

// Both the member list and the label list are checked, since the index is used in each. Everything
// is drawn under one pushed identifier, so every way out after that point has to pop it.
void draw_member_panel(const Document& doc, const Results& res, std::size_t member,
                       const std::vector<std::string>& labels, MemberAction& act, std::uint32_t& zone, bool dark) {
    const Project& p = doc.project;
    if (member >= p.frames.size() || member >= labels.size()) return;
    // 1. the width decides the layout before anything is drawn
    const bool narrow = panel_is_narrow(ImGui::GetContentRegionAvail().x);
    // 2. the member's data
    const MemberHeader h = member_header(p, res.design, member);
    const std::string& label = labels[member];
    ImGui::PushID("member_panel");
    // 3.–5. header, controls, the stale-forces warning
    header_row(label, h);
    controls_row(doc, member, h, act);
    // This flag is independent of the design record: the warning stands above the view while that
    // view still shows ratios found with the earlier forces.
    if (res.redesign_previous_forces)
        wrapped_in(tr("⚠ Penampang diubah setelah analisa: gaya dalam masih dari kekakuan lama. Jalankan Analisa + "
                      "desain (F5) untuk hasil akhir.",
                      "⚠ Section changed after analysis: forces use the old stiffness. Run Analyse + design (F5)."),
                   k_warning);
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    // 6.–7. the view of the member's design record
    if (!res.design) {
        plain_text(tr("Belum ada hasil desain. Jalankan Analisa + desain (F5).",
                      "No design results. Run Analyse + design (F5)."));
        // The early way out pops the identifier pushed above; without it the toolkit's stack would
        // be left unbalanced.
        ImGui::PopID();
        return;
    }
    const DesignResults& d = *res.design;
    const std::size_t section = p.frames[member].section;
    const FrameSection& sec = section < p.sections.size() ? p.sections[section] : k_no_section;
    // rec.index counts within the list that belongs to rec.kind, so each case must index its own
    // list: the same number means another member in d.steel than in d.beams.
    const MemberRecord rec = find_member_record(d, member);
    switch (rec.kind) {
        case MemberRecordKind::Beam:
            beam_view(d.beams[rec.index], detailed_beam_type(d, d.beams[rec.index].frame), zone, p, label, narrow,
                      dark);
            break;
        case MemberRecordKind::Column:
            column_view(d.columns[rec.index], detailed_column_type(d, d.columns[rec.index].frame), p, label, narrow,
                        dark);
            break;
        case MemberRecordKind::Steel:
            steel_view(d.steel[rec.index], sec, p, narrow, dark);
            break;
        case MemberRecordKind::Timber:
            timber_view(d.timber[rec.index], sec, p, narrow, dark);
            break;
        case MemberRecordKind::Circular:
            circular_view(d.circular_columns[rec.index], sec, narrow, dark);
            break;
        // There is no design record to tabulate here; the view is a wrapped statement and the
        // section's sketch.
        case MemberRecordKind::ColdFormed:
            ImGui::PushTextWrapPos(0.0f);
            strong_text(
                tr("Baja ringan (canai dingin): gaya batang dan reaksi dari analisa ini dipakai pemasok untuk "
                   "desain profil & sambungan sesuai SNI 7971:2013. Tavik tidak mendesain profil canai dingin.",
                   "Cold-formed steel: the member forces and reactions are for the supplier's design to SNI "
                   "7971:2013; Tavik does not design cold-formed sections."));
            ImGui::PopTextWrapPos();
            section_sketch(sec, 320, 280, false, dark);
            break;
        // A member without a record still gets a reason and its section, sketched as concrete or
        // not according to the header.
        case MemberRecordKind::None:
            ImGui::PushTextWrapPos(0.0f);
            plain_text(member_unlisted_text(p, member));
            ImGui::PopTextWrapPos();
            section_sketch(sec, 320, 280, h.concrete, dark);
            break;
    }
    ImGui::PopID();
}

// The labels are a reference into data kept elsewhere and are used only for drawing. The zone goes
// back into the window state before the action is applied, and the action comes last because it
// may change the document that the panel has just read.
void member_design_panel(App& app, std::size_t frame) {
    if (frame >= app.doc.project.frames.size()) return;
    const std::vector<std::string>& labels = screen_member_names(app.doc, app.results);
    MemberAction act;
    std::uint32_t zone = app.win.detail.member_detail_page;
    draw_member_panel(app.doc, app.results, frame, labels, act, zone, app.session.dark_theme);
    app.win.detail.member_detail_page = zone;
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, frame, act);
}

}  // namespace tavik
