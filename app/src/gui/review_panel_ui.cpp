// The result lines, the design summary, the REVIEW sections and the REPORT & DRAWINGS bodies.
#include "gui/review_panel_ui.hpp"

#include "app/autofix_actions.hpp"
#include "app/detail_panels.hpp"
#include "app/left_panel.hpp"
#include "app/review_panel.hpp"
#include "app/screen_terms.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "design/footing.hpp"
#include "design/shelldesign.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/panel_kit.hpp"
#include "project/types.hpp"

#include <imgui.h>

#include <algorithm>
#include <span>
#include <string>

namespace tavik {

// Draws the analysis and design results with Dear ImGui: result lines for one joint or member, the
// design summary cards and the section bodies that review_section_body picks. Texts, colours and
// row contents come ready-made from helpers over the analysis, the design and the project, and the
// code here lays them out. The pieces share ws.result_display.result_index, which the combo in
// display_section writes and the result lines, critical list and summary read. The analysis and
// the design are optional, so a body tests for them before it dereferences them. Clicks in the
// design summary and the critical list are collected in request structs, while the other buttons
// act at once.
static void result_tables_buttons(App& app);

// ---------------------------------------------------------------- Review and report sections

namespace {

// The alpha byte is scaled to 0..1 here, so 128 becomes about 0.5. The divisor has to stay a
// float: integer division would turn any alpha below 255 into 0.
ImVec4 colour_alpha_of(const paint::Rgba& c) { return rgb(c.r, c.g, c.b, c.a / 255.0f); }
// Draw lists take packed colours and style colours take ImVec4, hence the two conversions from the
// same source colour.
ImU32 u32_of(const paint::Rgba& c) { return IM_COL32(c.r, c.g, c.b, c.a); }

void result_separator() {
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
}

// The colour goes through the style stack because strong_text takes none; the push and the pop
// must stay paired or the colour leaks into later widgets.
void strong_coloured(const std::string& text, ImVec4 c, float points) {
    ImGui::PushStyleColor(ImGuiCol_Text, c);
    strong_text(text, points);
    ImGui::PopStyleColor();
}

// The width a button with this label will need, worked out before it is drawn so that wrap_row can
// decide about the line break. The padding counts twice, for left and right.
float button_width(const char* label) {
    return ImGui::CalcTextSize(gui_text(label)).x + 2 * ImGui::GetStyle().FramePadding.x;
}

}  // namespace

// The REVIEW and REPORT & DRAWINGS bodies with what each reads of the analysis output.
void review_section_body(App& app, PanelBody body, PanelRequests& requests) {
    // Two passes over the same switch: report and drawings come first because they must appear
    // without an analysis, and the analysis check after them stops the other bodies from
    // dereferencing an empty result.
    switch (body) {
        case PanelBody::CalculationReport:
            report_preview_section(app.ws, app.win);
            return;
        case PanelBody::WorkingDrawings:
            drawing_sheets_section(app);
            return;
        default:
            break;
    }
    if (!app.results.analysis) return;
    const AnalysisOutput& o = *app.results.analysis;
    switch (body) {
        case PanelBody::ResultDisplay: {
            // The modal result is optional, so its mode count becomes 0 when it is absent;
            // display_section relies on that 0 to leave out the mode row. Shell contours are
            // offered when the analysis holds area shells.
            const auto& modal = o.analysis_results.modal;
            display_section(app.doc, app.ws, app.win, result_set_names(o), modal ? modal->periods.size() : 0,
                            modal.has_value(), !o.area_shells.empty());
            break;
        }
        case PanelBody::CriticalResponses: {
            // The list is searched again for the chosen result set on each draw, so it follows the
            // combo without any cached state to invalidate.
            const auto items =
                find_critical_members(o.model, o.analysis_results, app.ws.result_display.result_index, {});
            critical_responses_list(items, screen_member_names(app.doc, app.results), requests);
            break;
        }
        case PanelBody::Summary:
            analysis_summary_section(o, app.ws.result_display.result_index);
            break;
        case PanelBody::TablesReports:
            result_tables_buttons(app);
            break;
        default:
            break;
    }
}

void joint_result_lines(Document& doc, Results& results, Workspace& ws, std::size_t joint) {
    // The joint index is checked against the project because its joint is read from there, and the
    // result index against the sets because the stored choice can outlast the analysis it was made
    // for. Either one out of range draws nothing.
    if (!results.analysis || joint >= doc.project.joints.size()) return;
    const auto& sets = results.analysis->analysis_results.sets;
    if (ws.result_display.result_index >= sets.size()) return;
    const fea::ResultSet& set = sets[ws.result_display.result_index];
    result_separator();
    strong_text(joint_result_header(set.name));
    const JointResultLines lines = joint_result_texts(doc.project.joints[joint], set, joint);
    plain_text(lines.displacements);
    for (const std::string& r : lines.reactions) plain_text(r);
}

void member_result_lines(Results& results, Workspace& ws, std::size_t frame, const std::string& name) {
    if (!results.analysis) return;
    const auto& r = results.analysis->analysis_results;
    if (ws.result_display.result_index >= r.sets.size()) return;
    const fea::ResultSet& set = r.sets[ws.result_display.result_index];
    result_separator();
    strong_text(member_result_header(set.name, name));
    // A frame index past the station lists yields an empty span instead of an out-of-range read,
    // so the diagrams below are still called, with no stations.
    const std::span<const double> stations =
        frame < r.stations.size() ? std::span<const double>(r.stations[frame]) : std::span<const double>();
    for (const DiagramKind& kind : k_member_diagrams) {
        const DiagramValues v = diagram_values(set, frame, kind);
        plain_text(v.label);
        ImGui::PushID(kind.title);
        force_diagram(stations, v.max, v.min, kind.positive_down);
        ImGui::PopID();
    }
    // The ratio line needs a design and also a result for this frame; design_ratio_line returns
    // nothing when it has no line to show.
    if (results.design)
        if (const auto line = design_ratio_line(*results.design, frame))
            coloured_text(line->text, colour_alpha_of(line->colour));
}

// Draws one diagram in two stages: the overload that takes a DiagramRect works out axis and curves
// in screen coordinates, then this one paints them. The box is reserved as an inert item, so the
// layout moves on below it.
void force_diagram(std::span<const double> stations, std::span<const double> max_values,
                   std::span<const double> min_values, bool positive_down) {
    // Read before the Dummy, which moves the cursor past the box; the drawing below needs the top
    // left corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The floor of one point keeps the box width positive in a panel squeezed to nothing.
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::Dummy(ImVec2(w, k_diagram_height));  // hovered, never clicked
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(at, ImVec2(at.x + w, at.y + k_diagram_height), ImGui::GetColorU32(ImGuiCol_FrameBg), 3.0f);
    // Not a recursion: the DiagramRect argument selects the overload that returns geometry and
    // draws nothing. The background is already in the draw list at this point, so axis and curves
    // land on top of it.
    const ForceDiagram d =
        force_diagram(DiagramRect{at.x, at.y, w, k_diagram_height}, stations, max_values, min_values, positive_down);
    dl->AddLine(ImVec2(d.axis[0].x, d.axis[0].y), ImVec2(d.axis[1].x, d.axis[1].y), u32_of(k_diagram_axis), 1.0f);
    const auto polyline = [&](const std::vector<paint::Pt>& pts, const paint::Rgba& c) {
        std::vector<ImVec2> v;
        v.reserve(pts.size());
        for (const paint::Pt& p : pts) v.emplace_back(p.x, p.y);
        // A line needs two points; a shorter list is skipped.
        if (v.size() >= 2) dl->AddPolyline(v.data(), int(v.size()), u32_of(c), ImDrawFlags_None, 1.5f);
    };
    polyline(d.max_line, k_diagram_max);
    polyline(d.min_line, k_diagram_min);  // the minimum over the maximum
}

void global_check_verdict(std::span<const ComplianceItem> checks, const VerdictLine& line) {
    // Position 0 wraps at the right edge of the content region. It is popped before the table,
    // whose cells set wrap positions of their own.
    ImGui::PushTextWrapPos(0.0f);
    if (line.strong)
        strong_coloured(line.text, colour_alpha_of(line.colour), k_text_points);
    else
        coloured_text(line.text, colour_alpha_of(line.colour));
    ImGui::PopTextWrapPos();
    // The verdict column is as wide as its widest word, so that no word is cut; the title and
    // the value share the rest and wrap.
    const float avail = ImGui::GetContentRegionAvail().x;
    float word_w = 0.0f;
    {
        // The words are measured in the same bold 11 point font that draws them in the last
        // column. Changing one size without the other would cut words or waste width; the block
        // ends the scope so that the rest keeps its font.
        FontScope bold(11.0f, true);
        for (const ComplianceItem& item : checks)
            word_w = std::max(word_w, ImGui::CalcTextSize(verdict_word(item.verdict)).x);
    }
    const float pad = 2.0f * ImGui::GetStyle().CellPadding.x;
    // What the word column and the padding of three columns leave is halved between title and
    // value. With 300 available, a 60 wide word and pad 8, that is 0.5 * (300 - 60 - 24) = 108,
    // used unless verdict_cell_width gives less. With 120 available the half would be 18, so the
    // floor of 40 applies.
    const float cell = std::min(verdict_cell_width(avail), std::max(40.0f, 0.5f * (avail - word_w - 3.0f * pad)));
    if (!ImGui::BeginTable("##global_checks", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    for (int c = 0; c < 2; ++c) ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, cell);
    ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, word_w);
    const ImVec4 weak = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    for (std::size_t k = 0; k < checks.size(); ++k) {
        const ComplianceItem& item = checks[k];
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Wrap positions are window coordinates, so the cell width is added to the cursor inside
        // the cell. Without this the text would run on past its fixed column.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + cell);
        plain_text(screen_text(item.title), 12.0f);
        ImGui::PopTextWrapPos();
        ImGui::TableNextColumn();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + cell);
        plain_text(screen_text(item.value), 11.5f);
        ImGui::PopTextWrapPos();
        ImGui::TableNextColumn();
        const auto c = verdict_word_colour(item.verdict);
        // A verdict without a colour of its own falls back to the theme's disabled text colour.
        strong_coloured(verdict_word(item.verdict), c ? colour_alpha_of(*c) : weak, 11.0f);
        const std::string hover = verdict_hover(item);
        // Must directly follow the verdict word, the item the tip belongs to.
        hover_tip(hover.c_str());
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// Uses the standard fix operations; the other overload lets a caller pass its own.
void design_summary(App& app) { design_summary(app, fix_operations()); }

// Draws the global card when there are checks, then the member card. Without a design a sentence
// replaces the member card, and no request can arise.
void design_summary(App& app, const FixOperations& fixes) {
    const std::vector<ComplianceItem>& checks = app.results.seismic_checklist;
    const VerdictLine verdict = review_verdict_line(app.doc, app.results);
    if (!checks.empty()) section_card(global_card_title(), [&] { global_check_verdict(checks, verdict); });
    if (!app.results.design) {
        plain_text(no_design_text());
        return;
    }
    const DesignResults& d = *app.results.design;
    const std::string global = design_status_text(d.failing);
    // Any one of three sources marks a global failure in the card title: the stored seismic
    // checks, the design status text or the compliance checklist. The checklist is evaluated last,
    // so it is built just when the first two found nothing.
    const bool global_fail = failing_global_count(checks) > 0 || !global.empty() ||
                             failing_global_count(compliance_checklist(app.doc, app.results)) > 0;
    SummaryRequests requests;
    framed_section(member_card_title(global_fail), true, [&] {
        if (!global.empty()) {
            ImGui::PushTextWrapPos(0.0f);
            coloured_text(global, colour_alpha_of(k_fail_colour));
            ImGui::PopTextWrapPos();
        }
        if (ImGui::BeginTable("##design_summary", 3, ImGuiTableFlags_RowBg)) {
            const std::vector<SummaryRow> rows = design_summary_rows(d);
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const SummaryRow& row = rows[k];
                ImGui::PushID(int(k));
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                plain_text(row.name);
                ImGui::TableNextColumn();
                const ImVec4 c = colour_alpha_of(row.status_line.colour);
                // A failing row is the one kind that can be clicked; the click asks for the
                // failing members to be opened. Rows with other states are plain coloured text,
                // with an explanation on hover when not checked.
                if (row.status == SummaryStatus::Fail) {
                    ImGui::PushStyleColor(ImGuiCol_Text, c);
                    if (selectable_label(row.status_line.text)) requests.open_failing = true;
                    ImGui::PopStyleColor();
                    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                } else {
                    coloured_text(row.status_line.text, c);
                    if (row.status == SummaryStatus::NotChecked) hover_tip(not_checked_hover());
                }
                ImGui::TableNextColumn();
                coloured_text(row.max_line.text, colour_alpha_of(row.max_line.colour));
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
        // The warning and its fix button appear together, and just when at least one slab has a
        // warning.
        if (const std::size_t s = slab_warning_count(d); s > 0) {
            ImGui::PushTextWrapPos(0.0f);
            coloured_text(slab_warning_text(s), colour_alpha_of(k_not_checked_colour));
            ImGui::PopTextWrapPos();
            if (kit_button(
                    tr("Perbaiki pelat otomatis", "Fix slabs automatically"),
                    tr("Tebal tiap pelat dinaikkan per 10 mm sampai lulus; setelah itu jalankan analisa ulang karena "
                       "berat sendiri berubah.",
                       "Each slab thickened in 10 mm steps until it passes; then re-run.")))
                requests.fix_slabs = true;
        }
        if (const std::size_t t = fix_all_count(d); t > 0) {
            const std::string text = fix_all_text(t);
            // Declared outside the scope below so that the strong font ends before the tip is set
            // up, while the click result survives until the request is recorded.
            bool clicked = false;
            {
                FontScope strong(k_text_points, true);
                clicked = ImGui::Button(gui_text(text));
                log_item_text(text);
            }
            hover_tip(
                tr("Balok, kolom, baja, kayu, dinding, pelat dan pondasi yang gagal diperbesar bertahap, lalu "
                   "dianalisa ulang sampai lulus. Semua perubahan tercatat dan dapat dibatalkan dengan satu Undo.",
                   "Failing members are upsized step by step and re-analysed until they pass; one Undo reverts all."));
            if (clicked) requests.fix_all = true;
        }
        if (const std::size_t g = fix_footings_count(d); g > 0)
            if (kit_button(fix_footings_text(g).c_str())) requests.fix_footings = true;
        note(tr("Klik elemen di model: penampang, tulangan, dan langkah hitungan tampil di panel kanan.",
                "Click a member: section, bars and calculation appear on the right."));
    });
    // Requests are carried out after both cards are drawn. Acting inside the lambda could change
    // the design while `d` and the rows built from it are still in use.
    carry_out_summary_requests(app, requests, fixes);
}

// Edits the workspace's display choices in place. `names` must follow the order of the result
// sets, because the picked position is stored as the result index.
void display_section(Document& doc, Workspace& ws, Windows& win, std::span<const std::string> names,
                     std::size_t n_modes, bool modal, bool meshed) {
    if (ImGui::BeginTable("##result_display", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Kasus / kombinasi", "Case / combination"));
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(180.0f);
        // A stored index past the list shows an empty face instead of reading out of range;
        // picking an entry then stores a valid one.
        const std::string face =
            ws.result_display.result_index < names.size() ? names[ws.result_display.result_index] : std::string();
        if (ImGui::BeginCombo("##result_set", gui_text(face))) {
            for (std::size_t k = 0; k < names.size(); ++k) {
                ImGui::PushID(int(k));
                if (ImGui::Selectable(gui_text(names[k]), k == ws.result_display.result_index))
                    ws.result_display.result_index = k;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Skala", "Scale"));
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(180.0f);
        ImGui::SliderFloat("##result_scale", &ws.result_display.scale, k_scale_min, k_scale_max, "%.2f",
                           ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
        // Runs on each draw, not just after a drag, so a scale set elsewhere is also brought into
        // range.
        ws.result_display.scale = clamp_result_scale(ws.result_display.scale);
        // The test on n_modes also protects the n_modes - 1 below, which would wrap around at
        // zero.
        if (ws.result_display.view == ResultView::Mode && n_modes > 0) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(tr("Ragam ke-", "Mode no."));
            ImGui::TableNextColumn();
            // Modes are stored from 0 and shown from 1. With 12 modes a stored 0 shows as 1, and a
            // leftover 20 shows as min(20, 11) + 1 = 12. The stored value stays as it is until the
            // field is changed; mode_index_of then converts back.
            int shown = int(std::min(ws.result_display.mode, n_modes - 1) + 1);
            ImGui::SetNextItemWidth(180.0f);
            if (ImGui::DragInt("##mode_no", &shown, 0.25f, 1, int(n_modes), "%d", ImGuiSliderFlags_AlwaysClamp))
                ws.result_display.mode = mode_index_of(shown, n_modes);
        }
        ImGui::EndTable();
    }
    plain_text(tr("Tampilkan", "Display"));
    // Draws a row of exclusive choices that breaks into lines by label width. `selected` says
    // which chip is lit and `choose` stores the pressed one, so views and contours can share the
    // loop.
    const auto chip_row = [](const auto& chips, const auto& selected, const auto& choose) {
        bool first = true;
        for (const auto& chip : chips) {
            wrap_row(first, ImGui::CalcTextSize(gui_text(chip.label)).x);
            first = false;
            if (choice_button(chip.label, selected(chip))) choose(chip);
        }
    };
    ImGui::PushID("views");
    chip_row(
        result_view_chips(modal), [&](const ViewChip& c) { return ws.result_display.view == c.view; },
        [&](const ViewChip& c) { ws.result_display.view = c.view; });
    ImGui::PopID();
    if (meshed) {
        plain_text(tr("Kontur shell (dinding / pelat)", "Shell contour (walls / slabs)"));
        ImGui::PushID("contours");
        chip_row(
            contour_chips(), [&](const ContourChip& c) { return ws.result_display.contour == c.component; },
            [&](const ContourChip& c) { ws.result_display.contour = c.component; });
        ImGui::PopID();
    }
    // The button exists just while the selection yields a member; pressing it sets the member that
    // the diagram window shows.
    if (const auto member = diagram_button_member(ws.selection);
        member && kit_button(tr("📈 Diagram elemen terpilih…", "📈 Selected member diagrams…")))
        win.diagram_member = *member;
    if (kit_button(tr("✂ Potongan melintang (section cut)…", "✂ Section cut…"))) open_default_section_cut(doc, win);
    kit_checkbox(tr("Animasi", "Animate"), ws.result_display.animate);
    ImGui::SameLine();
    kit_checkbox(tr("Nilai", "Values"), ws.result_display.values);
    ImGui::SameLine();
    kit_checkbox(tr("Sorot kritis", "Highlight critical"), ws.result_display.highlight_critical);
}

void critical_responses_list(std::span<const CriticalItem> items, std::span<const std::string> labels,
                             PanelRequests& requests) {
    if (!ImGui::BeginTable("##critical", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    const std::vector<CriticalLine> lines = critical_lines(items, labels);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const CriticalLine& line = lines[k];
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(line.label);
        ImGui::TableNextColumn();
        plain_text(line.value);
        ImGui::TableNextColumn();
        // link_label stands first because it also draws the link; with the operands swapped, a
        // line without a member would lose its link text.
        if (link_label(line.link) && line.member) requests.select_member = line.member;
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// The first table is begun just when there are lines to fill it. A result without modal data ends
// after it, and the participation table follows otherwise.
void analysis_summary_section(const AnalysisOutput& o, std::size_t result_index) {
    const std::vector<SummaryLine> lines = analysis_summary_lines(o, result_index);
    if (!lines.empty() &&
        ImGui::BeginTable("##analysis_summary", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (const SummaryLine& l : lines) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(l.label);
            ImGui::TableNextColumn();
            plain_text(l.value);
        }
        ImGui::EndTable();
    }
    const auto& modal = o.analysis_results.modal;
    if (!modal) return;
    ImGui::Separator();
    strong_text(tr("Partisipasi massa ragam", "Modal mass participation"));
    if (!ImGui::BeginTable("##modal_mass", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableNextRow();
    for (const char* h : {tr("Ragam", "Mode"), "T (s)", "ΣUx %", "ΣUy %"}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (const auto& row : modal_participation_rows(*modal)) {
        ImGui::TableNextRow();
        for (const std::string& cell : row) {
            ImGui::TableNextColumn();
            plain_text(cell);
        }
    }
    ImGui::EndTable();
}

// A button is identified by its position in result_table_buttons, and press_result_table_button
// gets that same position, so the list order and the handler have to change together.
void result_tables_buttons(App& app) {
    const auto buttons = result_table_buttons();
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const char* label = tr(buttons[k].id, buttons[k].en);
        wrap_row(k == 0, button_width(label));
        ImGui::PushID(int(k));
        if (kit_button(label)) press_result_table_button(app.doc, app.results, app.ws, app.win, app.session, k);
        ImGui::PopID();
    }
}

// An empty sheet_preview.sheet means that the report is on show, and a number means that drawing
// sheet. This choice and the sheet list below therefore share one state and cannot both be lit.
void report_preview_section(Workspace& ws, Windows& win) {
    if (choice_button(std::string("📄 ") + tr("Pratinjau laporan", "Report preview"), !ws.sheet_preview.sheet))
        show_report_preview(ws);
    for (const TableButton& c : report_chapters()) weak_text(tr(c.id, c.en));
    ImGui::Dummy(ImVec2(0, 4));
    if (kit_button(
            tr("Pilih bab & simpan…", "Chapters & save…"),
            tr("Pilih bab, satuan SI/MKS, lalu simpan PDF / Word / HTML", "Choose chapters and units, then save")))
        open_report_chooser(win.report);
}

// Needs a design; without one a wrapped hint takes the place of the sheets and the save buttons.
void drawing_sheets_section(App& app) {
    if (!app.results.design) {
        ImGui::PushTextWrapPos(0.0f);
        weak_text(drawings_need_design_text());
        ImGui::PopTextWrapPos();
        return;
    }
    const std::vector<std::string> titles = drawing_sheet_titles(app);
    for (std::size_t k = 0; k < titles.size(); ++k) {
        ImGui::PushID(int(k));
        // The position in the title list is the sheet number. Comparing an empty choice with a
        // number is false, so no sheet is lit while the report is previewed.
        if (choice_button(titles[k], app.ws.sheet_preview.sheet == k)) show_drawing_sheet(app.ws, k);
        hover_tip(tr("Tampilkan lembar ini", "Show this sheet"));
        ImGui::PopID();
    }
    ImGui::Dummy(ImVec2(0, 4));
    if (kit_button(tr("Simpan DXF…", "Save DXF…"))) save_drawings_dxf(app);
    ImGui::SameLine();
    if (kit_button(tr("Simpan PDF…", "Save PDF…"),
                   tr("Satu halaman A1 per lembar, vektor, sesuai skala", "One A1 page per sheet, vector, to scale")))
        save_drawings_pdf(app);
}

}  // namespace tavik
