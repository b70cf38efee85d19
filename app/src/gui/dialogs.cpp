#include "gui/dialogs.hpp"

#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "io/png.hpp"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

namespace {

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
    ItalicFont(float points, bool bold, bool on) : font_(on ? italic_font(points, bold) : nullptr) {
        if (font_) ImGui::PushFont(font_);
    }
    ~ItalicFont() {
        if (font_) ImGui::PopFont();
    }
    ItalicFont(const ItalicFont&) = delete;
    ItalicFont& operator=(const ItalicFont&) = delete;

private:
    ImFont* font_;
};

// A row of labels, one per run, that flow on one line and wrap between them when the next
// does not fit before `right` (screen x).
void run_row(const std::vector<DocRun>& runs, float points, std::optional<ImVec4> colour, bool first, float right) {
    for (const DocRun& r : runs) {
        FontScope font(points, r.bold);
        ItalicFont slant(points, r.bold, r.italic);
        const float w = ImGui::CalcTextSize(gui_text(r.text)).x;
        if (!first && ImGui::GetItemRectMax().x + w <= right) ImGui::SameLine(0, 0);
        first = false;
        if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
        ImGui::TextWrapped("%s", gui_text(r.text));
        if (colour) ImGui::PopStyleColor();
    }
}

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
    ImGui::Dummy(ImVec2(width, 4));
}

void draw_block(const ReportPreview& pv, std::size_t k, float width) {
    const DocBlock& b = pv.blocks[k];
    const ImVec4 heading_colour = rgb(20, 70, 130), grey = rgb(90, 90, 90);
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
            if (b.align != 0 && w < avail) {
                const float shift = b.align == 1 ? (avail - w) / 2 : avail - w;
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + shift);
            }
            ImGui::BeginGroup();
            run_row(b.runs, st.size, st.grey ? std::optional<ImVec4>(grey) : std::nullopt, true, right);
            ImGui::EndGroup();
            break;
        }
        case DocBlockKind::Bullet:
            ImGui::TextUnformatted("\xe2\x80\xa2 ");  // •
            run_row(b.runs, 13.0f, std::nullopt, false, right);
            break;
        case DocBlockKind::ListItem: {
            ImGui::Dummy(ImVec2(preview_list_indent(b.level), 0));
            ImGui::SameLine(0, 0);
            text_at(b.text, 13.0f, false, ImGui::GetStyleColorVec4(ImGuiCol_Text));
            ImGui::SameLine();
            run_row(b.runs, 13.0f, std::nullopt, true, right);
            break;
        }
        case DocBlockKind::Table: {
            const std::size_t n = std::max<std::size_t>(b.header.size(), 1);
            const std::string id = "pvt" + std::to_string(k);
            FontScope font(11.5f);
            if (ImGui::BeginTable(id.c_str(), int(std::min<std::size_t>(n, 64)),
                                  ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit |
                                      ImGuiTableFlags_NoHostExtendX)) {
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
            if (k >= pv.images.size() || !pv.images[k]) break;
            const PreviewImage& img = *pv.images[k];
            const auto size = preview_picture_size(img.width, img.height, width);
            ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(img.texture)),
                         ImVec2(size[0], size[1]));
            if (b.kind == DocBlockKind::Picture) {
                FontScope font(11.0f);
                ItalicFont slant(11.0f, false, true);
                ImGui::TextUnformatted(gui_text(b.text));
            }
            break;
        }
        case DocBlockKind::PageBreak:
            ImGui::Dummy(ImVec2(0, 6));
            page_rule(width);
            weak_text(tr("— halaman baru —", "— new page —"), 10.0f);
            ImGui::Dummy(ImVec2(0, 6));
            break;
    }
}

}  // namespace

void report_presets(std::array<bool, 16>& parts) {
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0) ImGui::SameLine();
        if (kit_button(tr(k_report_presets[k].label_id, k_report_presets[k].label_en))) apply_report_preset(parts, k);
    }
}

void report_parts_grid(std::array<bool, 16>& parts) {
    if (!ImGui::BeginTable("##report_parts", 2)) return;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k % 2 == 0) ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(int(k % 2));
        bool on = parts[k];
        if (kit_checkbox(tr(k_report_parts[k].label_id, k_report_parts[k].label_en), on)) parts[k] = on;
    }
    ImGui::EndTable();
}

void report_units_row(Units& units) {
    plain_text(tr("Satuan cetak:", "Printed units:"));
    for (std::size_t k = 0; k < 2; ++k) {
        ImGui::SameLine();
        FontScope font(k_text_points);
        if (ImGui::RadioButton(gui_text(k_report_units[k]), std::size_t(units) == k)) units = Units(k);
    }
}

void report_request_buttons(ReportRequests& rq) {
    if (kit_button(tr("Pratinjau…", "Preview…"))) rq.preview = true;
    ImGui::SameLine();
    if (kit_button(tr("Cetak…", "Print…"))) rq.print = true;
    ImGui::SameLine();
    if (kit_button(tr("Simpan laporan", "Save report"))) rq.save = true;
}

void report_dialog(App& app, std::uint8_t& format, ReportRequests& rq) {
    strong_text(tr("Bagian yang dicetak", "Parts to print"));
    report_presets(app.report_options);
    report_parts_grid(app.report_options);
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 4));
    report_units_row(app.project.units);
    for (std::size_t k = 0; k < 3; ++k) {
        FontScope font(k_text_points);
        if (ImGui::RadioButton(gui_text(tr(k_report_formats[k].label_id, k_report_formats[k].label_en)), format == k))
            format = std::uint8_t(k);
    }
    report_request_buttons(rq);
}

void excel_export_dialog(App& app, bool& save) {
    for (std::size_t k = 0; k < app.excel_options.size(); ++k) {
        bool on = app.excel_options[k];
        if (kit_checkbox(k_excel_tables[k], on)) app.excel_options[k] = on;
    }
    note(tr("Hasil dari kasus/kombinasi yang dipilih di tab Hasil; semua kasus & kombinasi untuk gaya maksimum.",
            "Results from the case/combination selected in the Results tab."));
    if (kit_button(tr("Simpan .xlsx", "Save .xlsx"))) save = true;
}

void drawing_export_dialog(App& app, bool& save) {
    plain_text(tr("Denah tiap lantai (lantai dasar = denah pondasi & tumpuan):",
                  "Plans per level (base = foundation & support plan):"));
    const std::vector<std::string> labels = dxf_level_labels(app.project);
    for (std::size_t k = 0; k < labels.size() && k < app.dxf_plan_levels.size(); ++k) {
        ImGui::PushID(int(k));
        bool on = app.dxf_plan_levels[k];
        FontScope font(k_text_points);
        if (ImGui::Checkbox(gui_text(labels[k]), &on)) app.dxf_plan_levels[k] = on;
        ImGui::PopID();
    }
    kit_checkbox(tr("Tampak XZ / YZ per garis grid", "XZ / YZ elevations per grid line"), app.dxf_elevations);
    note(tr("Skala 1:1 dalam mm, garis ganda sesuai ukuran penampang, grid & bubble, dimensi, label pada layer "
            "terpisah (S-GRID, S-BEAM, S-COLUMN, S-SLAB, ...).",
            "1:1 in mm, double lines from section sizes, grid & bubbles, dimensions, labels on separate layers."));
    if (kit_button(tr("Simpan DXF", "Save DXF"))) save = true;
}

void max_forces_dialog(App& app, bool& csv) {
    if (!app.analysis) {
        plain_text(tr("Belum dianalisa.", "Not analysed."));
        return;
    }
    note(tr("Maksimum dari semua kombinasi desain (atau kasus bila belum ada kombinasi) untuk tiap gaya. Di bawah "
            "nilai: elemen & kombinasi penentu.",
            "Maximum over design combinations; governing element & combination below each value."));
    const std::vector<SectionForceEnvelope>& rows = cached_max_forces(app);
    const float button_h = ImGui::GetFrameHeightWithSpacing() + 4.0f;
    if (ImGui::BeginChild("##max_forces_scroll", ImVec2(0, -button_h))) {
        if (ImGui::BeginTable("##max_forces", 9,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            strong_text(tr("Penampang", "Section"));
            for (int c = 0; c < 8; ++c) {
                ImGui::TableSetColumnIndex(c + 1);
                strong_text(k_max_forces_columns[c]);
            }
            for (const SectionForceEnvelope& r : rows) {  // one row per section: a short list
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                plain_text(r.section < app.project.sections.size() ? app.project.sections[r.section].name : "");
                ImGui::TableSetColumnIndex(1);
                plain_text(std::to_string(r.count));
                int c = 2;
                for (const ForceMax* m :
                     {&r.compression, &r.tension, &r.shear2, &r.shear3, &r.torsion, &r.moment2, &r.moment3}) {
                    ImGui::TableSetColumnIndex(c++);
                    plain_text(max_force_cell(*m));
                }
            }
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
    // the base font: the arrow U+2B07 is not among the baked panel sizes' glyphs
    if (ImGui::Button(gui_text("\xe2\xac\x87 CSV"))) csv = true;  // ⬇
}

bool preview_refresh_row(bool model_changed) {
    const bool refresh = kit_button(tr("Perbarui pratinjau", "Refresh preview"));
    if (model_changed) {
        ImGui::SameLine();
        coloured_text(tr("Model berubah sejak pratinjau dibuat — perbarui.", "Model changed since the preview — refresh."),
                      rgb(214, 137, 16));
    }
    return refresh;
}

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

void report_page_blocks(const ReportPreview& pv) {
    const float width = preview_page_width(ImGui::GetContentRegionAvail().x);
    ImGui::Dummy(ImVec2(width, 0));
    for (std::size_t k = 0; k < pv.blocks.size(); ++k) {
        ImGui::PushID(int(k));
        draw_block(pv, k, width);
        ImGui::PopID();
    }
}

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
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 2 * m);
    ImGui::Dummy(ImVec2(width - 2 * m, 0));
    for (std::size_t k = 0; k < pv.blocks.size(); ++k) {
        ImGui::PushID(int(k));
        draw_block(pv, k, width - 2 * m);
        ImGui::PopID();
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::PopStyleColor(7);
    const float bottom = ImGui::GetItemRectMax().y + m;
    layers.SetCurrentChannel(dl, 0);
    dl->AddRectFilled(origin, ImVec2(origin.x + width, bottom),
                      dark_theme ? IM_COL32(245, 245, 242, 255) : IM_COL32(255, 255, 255, 255));
    layers.Merge(dl);
    ImGui::SetCursorScreenPos(ImVec2(origin.x, bottom));
    ImGui::Dummy(ImVec2(width, 0));
}

void load_preview_pictures(ReportPreview& pv) {
    if (pv.images.size() == pv.blocks.size()) return;  // loaded when the preview was built
    pv.images.resize(pv.blocks.size());
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t k = 0; k < pv.blocks.size(); ++k) {
        if (pv.images[k] || pv.blocks[k].kind != DocBlockKind::Picture) continue;
        const auto img = png_to_texture(pv.blocks[k].png);
        if (!img) continue;  // its place stays empty
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->pixels.data());
        pv.images[k] = PreviewImage{id, float(img->width), float(img->height)};
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

std::uint8_t report_preview_body(App& app) {
    if (!app.report_preview) return 0;
    // textures need the renderer: the headless tests draw without one
    if (ImGui::GetIO().BackendRendererName) load_preview_pictures(*app.report_preview);
    const std::uint8_t action = report_actions();
    ImGui::Separator();
    if (ImGui::BeginChild("##report_scroll", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar))
        report_page(*app.report_preview, app.dark_theme);
    ImGui::EndChild();
    return action;
}

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
