#include "app/dialogs.hpp"

#include "base/format.hpp"
#include "base/version.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

const std::array<ReportPartRow, 16> k_report_parts{{
    {"1 Pendahuluan", "1 Introduction", {true, true, false}},
    {"2 Kriteria desain & data tanah", "2 Design criteria", {true, true, false}},
    {"3 Pemodelan", "3 Model", {true, true, false}},
    {"4 Pembebanan", "4 Loads", {true, true, false}},
    {"5 Analisis gempa", "5 Seismic", {true, true, false}},
    {"6 Hasil analisis", "6 Results", {true, false, false}},
    {"7 Desain beton", "7 Concrete design", {true, true, true}},
    {"8 Desain baja", "8 Steel design", {true, true, true}},
    {"9 Daftar periksa SNI", "9 SNI checklist", {true, true, false}},
    {"10 Kesimpulan", "10 Conclusions", {true, true, true}},
    {"11 Pernyataan perencana", "11 Statement", {true, true, true}},
    {"Gambar & diagram (beban, ragam, deformasi, momen, grafik)", "Figures & diagrams", {true, false, false}},
    {"Lampiran A geometri", "App. A geometry", {true, false, false}},
    {"Lampiran B rincian beban", "App. B loads", {true, false, false}},
    {"Lampiran C gaya dalam", "App. C forces", {true, false, false}},
    {"Lampiran D verifikasi", "App. D verification", {true, false, false}},
}};

void apply_report_preset(std::array<bool, 16>& parts, std::size_t preset) {
    if (preset >= 3) return;
    for (std::size_t k = 0; k < parts.size(); ++k) parts[k] = k_report_parts[k].presets[preset];
}

std::uint8_t shown_report_format(const App& app) {
    const std::uint8_t f = app.report_format_set ? app.report_format : app.report_window;
    return f < 3 ? f : 0;
}

void keep_report_format(App& app, std::uint8_t format) {
    app.report_format = format < 3 ? format : 0;
    app.report_format_set = true;
}

DocInfo report_doc_info(const Project& p) {
    return {std::string("Laporan Analisa Struktur — ") + p.info.name, std::string("Tavik v") + k_version};
}

bool make_results_available(App& app) {
    if (!app.analysis) analyse_project(app);
    if (!app.analysis) return false;
    if (!app.design) design_project(app);
    return true;
}

namespace {

// The report document of the format: HTML as it is, Word and PDF through their writers.
fea::Result<std::string> report_bytes(const App& app, std::uint8_t format, const ReportWriters& w) {
    const std::string html = w.html(app);
    if (format == 2) return html;
    const std::vector<DocBlock> blocks = w.blocks(html);
    const DocInfo info = report_doc_info(app.project);
    return format == 1 ? w.pdf(blocks, info) : w.docx(blocks, info);
}

bool can_write(std::uint8_t format, const ReportWriters& w) {
    if (!w.html) return false;
    if (format == 2) return true;
    return w.blocks && (format == 1 ? bool(w.pdf) : bool(w.docx));
}

void save_report(App& app, const ReportWriters& w) {
    const std::uint8_t format = shown_report_format(app);
    if (!can_write(format, w)) {
        refuse_missing_writer(app, "Laporan", "Report");
        return;
    }
    if (!make_results_available(app)) return;
    const auto bytes = report_bytes(app, format, w);
    if (!bytes) {
        show_message(app, tr("Laporan", "Report"), bytes.error());
        return;
    }
    const ReportFormatRow& f = k_report_formats[format];
    if (const auto status = save_file_dialog(f.file_name, f.filter, *bytes)) notify(app, status->text);
}

}  // namespace

void serve_report_requests(App& app, ReportRequests rq, const ReportWriters& w) {
    if (rq.print) {
        if (!w.html || !w.blocks || !w.pdf) {
            refuse_missing_writer(app, "Cetak", "Print");
        } else if (make_results_available(app)) {
            const std::vector<DocBlock> blocks = w.blocks(w.html(app));
            finish_print(app, w.pdf(blocks, report_doc_info(app.project)), w.open_file);
        }
    } else if (rq.preview) {
        if (!w.build_preview) refuse_missing_writer(app, "Laporan", "Report");
        else if (make_results_available(app)) w.build_preview(app);
    }
    if (rq.save) {
        save_report(app, w);
        close_report_window(app);
    }
}

void serve_excel_export(App& app, const ExportWriters& w) {
    app.excel_open = false;
    if (!w.xlsx) {
        refuse_missing_writer(app, "Excel", "Excel");
        return;
    }
    make_results_available(app);  // the workbook is written also without results
    const auto bytes = w.xlsx(app);
    if (!bytes) {
        show_message(app, "Excel", bytes.error());
        return;
    }
    if (const auto status = save_file_dialog("model.xlsx", "xlsx", *bytes)) notify(app, status->text);
}

void serve_dxf_export(App& app, const ExportWriters& w) {
    app.dxf_open = false;
    if (!w.dxf) {
        refuse_missing_writer(app, "Ekspor DXF", "DXF export");
        return;
    }
    const std::string text = w.dxf(app);
    if (const auto status = save_file_dialog("Gambar_Kerja.dxf", "dxf", text)) notify(app, status->text);
}

std::vector<std::string> dxf_level_labels(const Project& p) {
    const std::vector<double> zs = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, zs);
    std::vector<std::string> out;
    out.reserve(zs.size());
    for (std::size_t k = 0; k < zs.size(); ++k)
        out.push_back((k < names.size() ? names[k] : std::string()) + " (z = " + fixed(zs[k], 2) + ")");
    return out;
}

std::vector<SectionForceEnvelope> max_forces_records(const Project& p, const AnalysisOutput& o) {
    std::vector<SectionForceEnvelope> used = section_force_envelope(p, o);
    std::vector<SectionForceEnvelope> out(p.sections.size());
    for (std::size_t s = 0; s < out.size(); ++s) out[s].section = s;
    for (SectionForceEnvelope& r : used)
        if (r.section < out.size()) out[r.section] = std::move(r);
    return out;
}

std::string max_force_cell(const ForceMax& m) {
    if (!(m.value > 0.0)) return "-";
    return fixed(m.value, m.value >= 100.0 ? 1 : 2) + "\nE" + std::to_string(m.frame + 1) + " · " + m.set;
}

const std::vector<SectionForceEnvelope>& cached_max_forces(App& app) {
    const std::array<std::uint64_t, 3> key{app.results_generation, app.project.sections.size(),
                                           app.project.frames.size()};
    if (!app.analysis) {
        app.max_forces_rows.clear();
        app.max_forces_key = {~std::uint64_t(0), 0, 0};
    } else if (key != app.max_forces_key) {
        app.max_forces_rows = max_forces_records(app.project, *app.analysis);
        app.max_forces_key = key;
    }
    return app.max_forces_rows;
}

PreviewHeadingStyle preview_heading_style(int level) {
    const bool major = level == 1 || level == 2;
    return {major ? 10.0f : 4.0f, level == 1 ? 24.0f : level == 2 ? 18.0f : 14.0f, major};
}

PreviewTextStyle preview_paragraph_style(bool large, bool note) {
    return {large ? 18.0f : note ? 11.0f : 13.0f, note};
}

float preview_list_indent(int level) {
    return std::round(14.0f * float(std::max(level, 0)) * 32.0f) / 32.0f;
}

std::array<float, 2> preview_picture_size(float width_px, float height_px, float available) {
    const float w = std::min({available, 0.8f * std::max(width_px, 200.0f), 860.0f});
    return {w, height_px * w / std::max(width_px, 1.0f)};
}

float preview_page_width(float available) { return std::max(available, k_preview_min_width); }

bool preview_stale(const App& app) { return app.preview_fingerprint != app.fingerprint; }

void serve_preview_action(App& app, std::uint8_t action, const ReportWriters& w) {
    if (!app.report_preview || action < 1 || action > 3) return;
    const std::vector<DocBlock>& blocks = app.report_preview->blocks;
    const DocInfo info = report_doc_info(app.project);
    if (action == 3) {
        if (!w.pdf) refuse_missing_writer(app, "Cetak", "Print");
        else finish_print(app, w.pdf(blocks, info), w.open_file);
        return;
    }
    const bool word = action == 2;
    const auto& writer = word ? w.docx : w.pdf;
    const char* title = word ? "Word" : "PDF";
    if (!writer) {
        refuse_missing_writer(app, title, title);
        return;
    }
    const auto bytes = writer(blocks, info);
    if (!bytes) {
        show_message(app, title, bytes.error());
        return;
    }
    const ReportFormatRow& f = k_report_formats[word ? 0 : 1];
    if (const auto status = save_file_dialog(f.file_name, f.filter, *bytes)) notify(app, status->text);
}

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
