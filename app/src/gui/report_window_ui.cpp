// The report window and the report preview.
#include "gui/report_window_ui.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "gui/solid_texture.hpp"
#include "io/png.hpp"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- report and export windows

namespace {

// TextUnformatted takes the text literally, so a percent sign in report text is not read as a
// format.
void text_at(const std::string& text, float points, bool bold, ImVec4 colour) {
    FontScope font(points, bold);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(gui_text(text));
    ImGui::PopStyleColor();
}

// The oblique face of a baked size pushed over the current font while `on`; nothing when the
// faces are not installed (the text stays upright).
class ItalicFont {
public:
    // `font_` is null both when italics are off and when the face is missing; the destructor tests
    // the same pointer, so a pop happens only after a push.
    ItalicFont(float points, bool bold, bool on) : font_(on ? italic_font(points, bold) : nullptr) {
        if (font_) ImGui::PushFont(font_);
    }
    ~ItalicFont() {
        if (font_) ImGui::PopFont();
    }
    // A copy would pop the font a second time and unbalance the toolkit's font stack.
    ItalicFont(const ItalicFont&) = delete;
    ItalicFont& operator=(const ItalicFont&) = delete;

private:
    ImFont* font_;
};

// A row of labels, one per run, that flow on one line and wrap between them when the next
// does not fit before `right` (screen x).
void run_row(const std::vector<DocRun>& runs, float points, std::optional<ImVec4> colour, bool first, float right) {
    // `first` true means the caller has already placed the cursor, so the first run is drawn there
    // without a fit test; false lets it try to join the item drawn just before the call.
    for (const DocRun& r : runs) {
        FontScope font(points, r.bold);
        // Declared after FontScope so that it is destroyed first: fonts must be popped in the
        // reverse order of their pushes.
        ItalicFont slant(points, r.bold, r.italic);
        const float w = ImGui::CalcTextSize(gui_text(r.text)).x;
        // The previous item's right edge plus this run's width decides the break: with `right` at
        // 400 and an edge at 300, a run 90 wide stays on the line and one 120 wide starts a new
        // one. Zero spacing keeps the runs of a sentence together.
        if (!first && ImGui::GetItemRectMax().x + w <= right) ImGui::SameLine(0, 0);
        first = false;
        if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
        // A run too wide for a whole line still wraps within itself, at the wrap position
        // report_page has pushed.
        ImGui::TextWrapped("%s", gui_text(r.text));
        if (colour) ImGui::PopStyleColor();
    }
}

// Measures with the same fonts as run_row and adds no gaps, because run_row joins runs with zero
// spacing; the alignment of paragraphs depends on the two agreeing.
float runs_width(const std::vector<DocRun>& runs, float points) {
    float w = 0.0f;
    for (const DocRun& r : runs) {
        FontScope font(points, r.bold);
        ItalicFont slant(points, r.bold, r.italic);
        w += ImGui::CalcTextSize(gui_text(r.text)).x;
    }
    return w;
}

// A rule across the page's text width (the toolkit's separator reaches the window's edge).
void page_rule(float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, at.y + 2), ImVec2(at.x + width, at.y + 2),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    // The line goes straight to the draw list and takes no room in the layout; this item reserves
    // 4 points of height, with the line in the middle.
    ImGui::Dummy(ImVec2(width, 4));
}

// `k` indexes `blocks` and `images` alike and also makes the table id. `width` is the text width
// inside the page margins.
void draw_block(const ReportPreview& pv, std::size_t k, float width) {
    const DocBlock& b = pv.blocks[k];
    const ImVec4 heading_colour = rgb(20, 70, 130), grey = rgb(90, 90, 90);
    // Taken before any indent or alignment moves the cursor, so it stays the true right edge of
    // the text.
    const float right = ImGui::GetCursorScreenPos().x + width;
    switch (b.kind) {
        case DocBlockKind::Heading: {
            const PreviewHeadingStyle st = preview_heading_style(b.level);
            ImGui::Dummy(ImVec2(0, st.space_before));
            FontScope font(st.size, true);
            ImGui::PushStyleColor(ImGuiCol_Text, heading_colour);
            ImGui::TextWrapped("%s", gui_text(b.text));
            ImGui::PopStyleColor();
            if (st.separator) page_rule(width);
            break;
        }
        case DocBlockKind::Paragraph: {
            const PreviewTextStyle st = preview_paragraph_style(b.large, b.note);
            const float avail = width;
            const float w = runs_width(b.runs, st.size);
            // Only a paragraph that fits on one line is shifted; a longer one stays at the left
            // and wraps. With 600 available and a width of 200, centring shifts by 200 and right
            // alignment by 400.
            if (b.align != BlockAlign::Left && w < avail) {
                const float shift = b.align == BlockAlign::Centre ? (avail - w) / 2 : avail - w;
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + shift);
            }
            ImGui::BeginGroup();
            run_row(b.runs, st.size, st.grey ? std::optional<ImVec4>(grey) : std::nullopt, true, right);
            ImGui::EndGroup();
            break;
        }
        case DocBlockKind::Bullet:
            ImGui::TextUnformatted("\xe2\x80\xa2 ");  // •
            // `first` is false so that the first run joins the bullet's line when it fits.
            run_row(b.runs, 13.0f, std::nullopt, false, right);
            break;
        case DocBlockKind::ListItem: {
            ImGui::Dummy(ImVec2(preview_list_indent(b.level), 0));
            ImGui::SameLine(0, 0);
            text_at(b.text, 13.0f, false, ImGui::GetStyleColorVec4(ImGuiCol_Text));
            ImGui::SameLine();
            // The SameLine above has already put the cursor beside the item's label, hence `first`
            // is true.
            run_row(b.runs, 13.0f, std::nullopt, true, right);
            break;
        }
        case DocBlockKind::Table: {
            // A table needs at least one column, so a block without a header gets one and shows
            // the first cell of each row. The count is capped at 64, and both loops below stop at
            // the same limit so that no cell addresses a column the table lacks.
            const std::size_t n = std::max<std::size_t>(b.header.size(), 1);
            const std::string id = "pvt" + std::to_string(k);
            FontScope font(11.5f);
            if (ImGui::BeginTable(id.c_str(), int(std::min<std::size_t>(n, 64)),
                                  ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit |
                                      ImGuiTableFlags_NoHostExtendX)) {
                // Widens a narrow column through its header cell: a text 25 wide is followed by an
                // invisible item of 15, giving the fixed-fit column 40 to measure.
                const auto min_width = [](const std::string& text) {
                    const float w = ImGui::CalcTextSize(gui_text(text)).x;
                    if (w < 40.0f) {
                        ImGui::SameLine(0, 0);
                        ImGui::Dummy(ImVec2(40.0f - w, 1));
                    }
                };
                ImGui::TableNextRow();
                for (std::size_t c = 0; c < b.header.size() && c < 64; ++c) {
                    ImGui::TableSetColumnIndex(int(c));
                    strong_text(b.header[c], 11.5f);
                    min_width(b.header[c]);
                }
                for (const auto& row : b.rows) {
                    ImGui::TableNextRow();
                    // Cells beyond the header's column count are dropped; a shorter row leaves its
                    // last columns blank.
                    for (std::size_t c = 0; c < row.size() && c < n && c < 64; ++c) {
                        ImGui::TableSetColumnIndex(int(c));
                        plain_text(row[c], 11.5f);
                    }
                }
                ImGui::EndTable();
            }
            ImGui::Dummy(ImVec2(0, 6));
            break;
        }
        case DocBlockKind::Chart:
        case DocBlockKind::Picture: {
            // A block whose image is absent draws nothing at all, its caption included.
            if (k >= pv.images.size() || !pv.images[k]) break;
            const PreviewImage& img = *pv.images[k];
            const auto size = preview_picture_size(img.width, img.height, width);
            ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(img.texture)),
                         ImVec2(size[0], size[1]));
            // Only pictures get their text as a caption below; a chart's text is not drawn here.
            if (b.kind == DocBlockKind::Picture) {
                FontScope font(11.0f);
                ItalicFont slant(11.0f, false, true);
                ImGui::TextUnformatted(gui_text(b.text));
            }
            break;
        }
        // The preview is one continuous sheet, so a page break shows as a rule and a label instead
        // of a new page.
        case DocBlockKind::PageBreak:
            ImGui::Dummy(ImVec2(0, 6));
            page_rule(width);
            weak_text(tr("— halaman baru —", "— new page —"), 10.0f);
            ImGui::Dummy(ImVec2(0, 6));
            break;
    }
}

}  // namespace

// Presets and formats share the count k_n_report_formats, so k_report_presets needs an entry for
// each format.
void report_presets(ReportOptions& parts) {
    for (std::size_t k = 0; k < k_n_report_formats; ++k) {
        if (k > 0) ImGui::SameLine();
        if (kit_button(tr(k_report_presets[k].label_id, k_report_presets[k].label_en))) apply_report_preset(parts, k);
    }
}

void report_parts_grid(ReportOptions& parts) {
    if (!ImGui::BeginTable("##report_parts", 2)) return;
    for (std::size_t k = 0; k < k_report_parts.size(); ++k) {
        if (k % 2 == 0) ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(int(k % 2));
        // The table entry holds a pointer to a member of ReportOptions, so a new part needs only a
        // table row and no code here. Parts fill the grid left to right: entry 5 lands in the
        // third row, second column.
        bool& part = parts.*k_report_parts[k].part;
        bool on = part;
        if (kit_checkbox(tr(k_report_parts[k].label_id, k_report_parts[k].label_en), on)) part = on;
    }
    ImGui::EndTable();
}

void report_units_row(Units& units) {
    plain_text(tr("Satuan cetak:", "Printed units:"));
    for (std::size_t k = 0; k < 2; ++k) {
        ImGui::SameLine();
        FontScope font(k_text_points);
        // The enum value is used as the index into k_report_units, so both must keep the same
        // order. report_dialog passes the project's own units, so a pick changes the project and
        // not just the printout.
        if (ImGui::RadioButton(gui_text(k_report_units[k]), std::size_t(units) == k)) units = Units(k);
    }
}

// Clicks only raise flags, and nothing here lowers them; acting on them and resetting them is left
// to the holder of `rq`.
void report_request_buttons(ReportRequests& rq) {
    if (kit_button(tr("Pratinjau…", "Preview…"))) rq.preview = true;
    ImGui::SameLine();
    if (kit_button(tr("Cetak…", "Print…"))) rq.print = true;
    ImGui::SameLine();
    if (kit_button(tr("Simpan laporan", "Save report"))) rq.save = true;
}

void report_dialog(Document& doc, Windows& win, ReportFormat& format, ReportRequests& rq) {
    strong_text(tr("Bagian yang dicetak", "Parts to print"));
    // Drawn before the grid, so that the tick boxes below read the options after a preset has been
    // applied.
    report_presets(win.report.report_options);
    report_parts_grid(win.report.report_options);
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 4));
    report_units_row(doc.project.units);
    for (std::size_t k = 0; k < k_n_report_formats; ++k) {
        FontScope font(k_text_points);
        if (ImGui::RadioButton(gui_text(tr(k_report_formats[k].label_id, k_report_formats[k].label_en)),
                               std::size_t(format) == k))
            format = ReportFormat(k);
    }
    report_request_buttons(rq);
}

// The button is offered whether or not the model changed; `model_changed` only adds the warning
// beside it.
bool preview_refresh_row(bool model_changed) {
    const bool refresh = kit_button(tr("Perbarui pratinjau", "Refresh preview"));
    if (model_changed) {
        ImGui::SameLine();
        coloured_text(
            tr("Model berubah sejak pratinjau dibuat — perbarui.", "Model changed since the preview — refresh."),
            rgb(214, 137, 16));
    }
    return refresh;
}

// Returns 0 for no click, 1 for PDF, 2 for Word and 3 for print; report_preview_body hands the
// code on to its caller.
std::uint8_t report_actions() {
    std::uint8_t action = 0;
    if (kit_button(tr("Simpan PDF", "Save PDF"))) action = 1;
    ImGui::SameLine();
    if (kit_button(tr("Simpan Word", "Save Word"))) action = 2;
    ImGui::SameLine();
    if (kit_button(tr("Cetak", "Print"))) action = 3;
    ImGui::SameLine();
    weak_text(tr("Periksa isi laporan di sini sebelum disimpan atau dicetak.",
                 "Review the report here before saving or printing."));
    return action;
}

// The paper's height is known only after its content is laid out, yet the paper must lie beneath
// it. The content is therefore drawn first into channel 1, the filled rectangle afterwards into
// channel 0, and the merge puts channel 0 at the bottom.
void report_page(const ReportPreview& pv, bool dark_theme) {
    const float width = preview_page_width(ImGui::GetContentRegionAvail().x);
    const float m = k_preview_page_margin;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImDrawListSplitter layers;  // an own splitter: the tables on the page split the list too
    layers.Split(dl, 2);
    layers.SetCurrentChannel(dl, 1);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // the light visuals on the page whatever the theme
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 24, 30));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, rgb(120, 120, 120));
    ImGui::PushStyleColor(ImGuiCol_TableRowBg, rgb(0, 0, 0, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_TableRowBgAlt, rgb(236, 240, 245));
    ImGui::PushStyleColor(ImGuiCol_TableBorderLight, rgb(210, 214, 220));
    ImGui::PushStyleColor(ImGuiCol_TableBorderStrong, rgb(180, 186, 194));
    ImGui::PushStyleColor(ImGuiCol_Separator, rgb(190, 194, 200));
    ImGui::SetCursorScreenPos(ImVec2(origin.x + m, origin.y + m));
    // The group turns all blocks into one item, whose rectangle gives the bottom of the content
    // after EndGroup.
    ImGui::BeginGroup();
    // The wrap position is in window coordinates, hence the cursor offset; it ends the text one
    // margin before the paper's right edge.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 2 * m);
    ImGui::Dummy(ImVec2(width - 2 * m, 0));
    for (std::size_t k = 0; k < pv.blocks.size(); ++k) {
        // The block number scopes the ids of whatever a block draws.
        ImGui::PushID(int(k));
        draw_block(pv, k, width - 2 * m);
        ImGui::PopID();
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    // The count must match the seven colours pushed above.
    ImGui::PopStyleColor(7);
    const float bottom = ImGui::GetItemRectMax().y + m;
    layers.SetCurrentChannel(dl, 0);
    dl->AddRectFilled(origin, ImVec2(origin.x + width, bottom),
                      dark_theme ? IM_COL32(245, 245, 242, 255) : IM_COL32(255, 255, 255, 255));
    layers.Merge(dl);
    // The cursor is set past the bottom margin and an empty item of the page's width is placed
    // there, so that the scroll area counts the whole sheet as content.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, bottom));
    ImGui::Dummy(ImVec2(width, 0));
}

PreviewTextures gl_preview_textures() {
    PreviewTextures t;
    t.load = [](const std::string&, const RgbaImage& img) -> std::uint64_t {
        if (!ImGui::GetIO().BackendRendererName) return 0;  // the headless tests draw without one
        // The upload changes the bound texture and the unpack alignment; both are saved here and
        // put back afterwards, so that other drawing in the same GL context finds its state
        // unchanged.
        GLint bound = 0, alignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // Rows are tightly packed. With an alignment of 8, a row of 3 pixels, 12 bytes, would be
        // read as 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // glTexImage2D fills the bound texture, so this relies on create_texture leaving the new
        // one bound.
        const GLuint id = create_texture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return id;
    };
    // Needs the GL context current, as the upload does. A handle of 0, which `load` returns
    // without a renderer, is ignored by glDeleteTextures.
    t.release = [](std::uint64_t texture) {
        const GLuint id = GLuint(texture);
        if (ImGui::GetIO().BackendRendererName) glDeleteTextures(1, &id);
    };
    return t;
}

// Without a preview nothing is drawn and the result is 0, the same as no click. The buttons come
// before the scroll area so that they stay in reach while the page scrolls.
std::uint8_t report_preview_body(Windows& win, Session& session) {
    if (!win.preview.report_preview) return 0;
    const std::uint8_t action = report_actions();
    ImGui::Separator();
    if (ImGui::BeginChild("##report_scroll", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar))
        report_page(*win.preview.report_preview, session.dark_theme);
    // Called even when BeginChild returned false and the page was skipped, as the toolkit
    // requires.
    ImGui::EndChild();
    return action;
}

}  // namespace tavik
