// The report window and the report preview: format, writers, requests and page layout.
#include "app/report_window.hpp"

#include "app/app.hpp"
#include "app/long_work.hpp"
#include "app/workflow.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "report/docx_report.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavik {

// ---------------------------------------------------------------- report and export windows

// A value past the formats reads as Word.
static ReportFormat known_format(ReportFormat f) {
    // The result is used to index k_report_formats, so a stored 3 or more must not get through.
    return std::size_t(f) < k_n_report_formats ? f : ReportFormat::Word;
}

// The order of the tests matters: a kept choice wins even over the entry the window was opened
// from, and a closed window without a choice reads as HTML. Opened from the Pdf entry, it shows
// PDF until keep_report_format stores something else.
ReportFormat shown_report_format(const ReportWindow& w) {
    if (w.report_format_set) return known_format(w.report_format);
    if (!w.report_window) return ReportFormat::Html;
    return *w.report_window == ReportEntry::Pdf ? ReportFormat::Pdf : ReportFormat::Word;
}

// The flag makes the choice outrank the menu entry until close_report_window clears it.
void keep_report_format(ReportWindow& w, ReportFormat format) {
    w.report_format = known_format(format);
    w.report_format_set = true;
}

// The analysis and design pointers refer into `results` and are null when absent, so the input
// must not be used after those results are replaced. Jobs therefore rebuild it from their snapshot
// through ReportChoices.
ReportInput report_input(const Document& doc, const Results& results, const Windows& win) {
    return {doc.project, results.analysis ? &*results.analysis : nullptr, results.design ? &*results.design : nullptr,
            win.report.report_options, print_units(doc.project.units)};
}

namespace {

// What a report job reads besides the snapshot: the report's own choices.
struct ReportChoices {
    ReportOptions options;
    DisplayUnits units = DisplayUnits::SI;
    DocInfo info;
    // Joins the choices copied at the start with the snapshot's project and results, so the job
    // does not read the live document. The pointers stay valid no longer than `data`.
    ReportInput input(const ProjectSnapshot& data) const {
        return {data.project(), data.analysis_or_null(), data.design_or_null(), options, units};
    }
};

// Goes through report_input so that jobs and direct callers get options and units by the same
// rule; its result pointers are dropped here.
ReportChoices report_choices(const Document& doc, const Results& results, const Windows& win) {
    const ReportInput in = report_input(doc, results, win);
    return {in.options, in.units, report_doc_info(doc.project)};
}

// The report document of the format: HTML as it is, Word and PDF through their writers.
fea::Result<std::string> report_bytes(const ReportInput& in, const DocInfo& info, ReportFormat format,
                                      const ReportWriters& w) {
    // HTML is the source of every format: Word and PDF are made from the blocks parsed out of it.
    // After a stop request the parsing and conversion are skipped, and the HTML is returned
    // whatever the format.
    const std::string html = w.html(in);
    if (format == ReportFormat::Html || stop_requested()) return html;
    const std::vector<DocBlock> blocks = w.blocks(html);
    return format == ReportFormat::Pdf ? w.pdf(blocks, info) : w.docx(blocks, info);
}

// HTML needs just its own writer; Word and PDF also need the block splitter and the writer of
// their format. Calling an empty std::function would throw, so this is tested before a job starts.
bool can_write(ReportFormat format, const ReportWriters& w) {
    if (!w.html) return false;
    if (format == ReportFormat::Html) return true;
    return w.blocks && (format == ReportFormat::Pdf ? bool(w.pdf) : bool(w.docx));
}

// A report job: shown in the modal strip too.
template <class Work, class Apply>
void start_report_job(Document& doc, Session& session, const char* id, const char* en, Work work, Apply apply) {
    Job job = make_job(tr(id, en), doc.project_revision, std::move(work), std::move(apply));
    job.modal = true;
    start_job(doc, session, std::move(job));
}

void save_bytes_job(Document& doc, Session& session, const char* title, ReportFormat format,
                    std::function<fea::Result<std::string>()> write) {
    // The format is used as an index without a check, so callers must pass a known one.
    const ReportFormatRow& f = k_report_formats[std::size_t(format)];
    start_file_job(doc, session, title, f.file_name, f.filter, std::move(write), true);
}

void save_report(App& app, const ReportWriters& w) {
    const ReportFormat format = shown_report_format(app.win.report);
    if (!can_write(format, w)) {
        refuse_missing_writer(app.session, "Laporan", "Report");
        return;
    }
    const ReportFormatRow& f = k_report_formats[std::size_t(format)];
    Session& session = app.session;
    std::string title = tr("Laporan", "Report");
    // Format, choices and writers are captured by value here, so closing the window right after
    // this call does not affect the job. The session is captured by reference and must outlive it.
    start_document_job(
        app, title, true, false, results_missing(app.results),
        [choices = report_choices(app.doc, app.results, app.win), format, w](const ProjectSnapshot& data) {
            return report_bytes(choices.input(data), choices.info, format, w);
        },
        [&session, title, f](fea::Result<std::string> bytes) {
            save_job_bytes(session, title, f.file_name, f.filter, bytes);
        });
}

void print_report(App& app, const ReportWriters& w) {
    // Printing goes through PDF whatever format the window shows, so all three steps of that path
    // must be present.
    if (!w.html || !w.blocks || !w.pdf) {
        refuse_missing_writer(app.session, "Cetak", "Print");
        return;
    }
    Session& session = app.session;
    start_document_job(
        app, tr("Cetak", "Print"), true, false, results_missing(app.results),
        [choices = report_choices(app.doc, app.results, app.win), w](const ProjectSnapshot& data) {
            return report_bytes(choices.input(data), choices.info, ReportFormat::Pdf, w);
        },
        [&session, open = w.open_file](fea::Result<std::string> pdf) { finish_print(session, pdf, open); });
}

}  // namespace

void serve_report_requests(App& app, ReportRequests rq, const ReportWriters& w) {
    // When both are asked for in one frame, print wins and the preview is not built; a save is
    // served independently of either.
    if (rq.print)
        print_report(app, w);
    else if (rq.preview)
        build_report(app, w);
    if (rq.save) {
        // Saving must come before closing: closing clears the window entry and the format flag,
        // after which shown_report_format would answer HTML.
        save_report(app, w);
        close_report_window(app);
    }
}

void build_report(App& app, const ReportWriters& w) {
    if (!w.build_preview) {
        refuse_missing_writer(app.session, "Laporan", "Report");
        return;
    }
    // The job makes the pages from the snapshot; the second function then turns them into textures
    // and replaces the preview in the application state.
    start_document_job(
        app, tr("Pratinjau laporan", "Report preview"), true, false, results_missing(app.results),
        [choices = report_choices(app.doc, app.results, app.win),
         build = w.build_preview](const ProjectSnapshot& data) { return build(choices.input(data)); },
        [&app](ReportPages pages) {
            drop_report_preview(app.win.preview);  // its texture names are taken again below
            ReportPreview pv;
            pv.images = load_preview_images(pages.pngs, app.win.preview.textures);
            // Pads the list to one entry per block, so a block index is valid in both vectors: 12
            // blocks with 10 PNGs get two empty entries. It must run before the blocks are moved
            // out on the next line.
            pv.images.resize(pages.blocks.size());
            pv.blocks = std::move(pages.blocks);
            pv.project_name = app.doc.project.info.name;
            app.win.preview.report_preview = std::move(pv);
            // the fingerprint of the model just written, not one taken up to half a second before an edit
            take_fingerprint(app.doc, app.session.clock);
            // Taken after take_fingerprint, because preview_stamp reads the stored fingerprint and
            // does not compute it.
            app.win.preview.preview_fingerprint = preview_stamp(app.doc);
        });
}

std::vector<std::optional<PreviewImage>> load_preview_images(const std::vector<std::string>& pngs,
                                                             const PreviewTextures& textures) {
    // Sized up front so that each picture keeps the index of its PNG; skipped ones leave an empty
    // entry instead of shifting the rest.
    std::vector<std::optional<PreviewImage>> out(pngs.size());
    if (!textures.load) return out;
    for (std::size_t k = 0; k < pngs.size(); ++k) {
        if (pngs[k].empty()) continue;
        const std::optional<RgbaImage> img = png_to_texture(pngs[k]);
        if (!img) continue;  // its place stays empty
        const std::uint64_t id = textures.load("prev" + std::to_string(k), *img);
        // A handle of 0 means no texture was made, so the entry stays empty and is never passed to
        // release.
        if (id != 0) out[k] = PreviewImage{id, float(img->width), float(img->height)};
    }
    return out;
}

void drop_report_preview(ReportPreviewWindow& w) {
    // Handles must be released before the reset, which discards the only list of them kept here.
    // With no preview open, nothing happens.
    if (w.report_preview && w.textures.release)
        for (const std::optional<PreviewImage>& img : w.report_preview->images)
            if (img) w.textures.release(img->texture);
    w.report_preview.reset();
}

PreviewHeadingStyle preview_heading_style(int level) {
    // Levels 1 and 2 get 24 and 18 points with a separator; any other level, 0 included, gets 14
    // without one.
    const bool major = level == 1 || level == 2;
    return {major ? 10.0f : 4.0f, level == 1 ? 24.0f : level == 2 ? 18.0f : 14.0f, major};
}

// `large` decides the size before `note` does, but a large note is still grey: 18 points, not 11.
PreviewTextStyle preview_paragraph_style(bool large, bool note) { return {large ? 18.0f : note ? 11.0f : 13.0f, note}; }

// A negative level counts as 0 and gives no indent; level 2 gives 28 points.
float preview_list_indent(int level) { return std::round(14.0f * float(std::max(level, 0)) * 32.0f) / 32.0f; }

std::array<float, 2> preview_picture_size(float width_px, float height_px, float available) {
    // The width is 80% of the pixel width, with pictures under 200 pixels counted as 200, capped
    // at 860 and at the available space. A 1000 × 500 picture in 720 points becomes 720 × 360; a
    // 100 × 50 one is enlarged to 160 × 80.
    const float w = std::min({available, 0.8f * std::max(width_px, 200.0f), 860.0f});
    // The divisor is at least 1, so a zero width cannot divide by zero.
    return {w, height_px * w / std::max(width_px, 1.0f)};
}

float preview_page_width(float available) { return std::max(available, k_preview_min_width); }

std::uint64_t preview_stamp(const Document& doc) {
    // two 64-bit hashes into one, as boost's hash_combine widened to 64 bits
    const std::uint64_t info = project_info_hash(doc.project.info);
    // Unsigned arithmetic wraps, so overflow is harmless here. The stamp is as recent as
    // doc.fingerprint: a model edit shows up once that has been taken again, a change of project
    // information at once.
    return doc.fingerprint ^ (info + 0x9e3779b97f4a7c15ull + (doc.fingerprint << 6) + (doc.fingerprint >> 2));
}

bool preview_stale(const Document& doc, const Windows& win) {
    return win.preview.preview_fingerprint != preview_stamp(doc);
}

void serve_preview_action(Document& doc, Windows& win, Session& session, std::uint8_t action, const ReportWriters& w) {
    if (!win.preview.report_preview || action < 1 || action > 3) return;
    // The job gets its own shared copy of the blocks, so the preview may be dropped or rebuilt
    // while it runs. Copies of the job's function share that one vector.
    auto blocks = std::make_shared<const std::vector<DocBlock>>(win.preview.report_preview->blocks);
    // Read from the project now, while the blocks date from when the preview was built.
    const DocInfo info = report_doc_info(doc.project);
    if (action == 3) {
        if (!w.pdf) {
            refuse_missing_writer(session, "Cetak", "Print");
            return;
        }
        // Prints the blocks as previewed, without a new analysis or HTML pass.
        start_report_job(
            doc, session, "Cetak", "Print", [blocks, info, pdf = w.pdf] { return pdf(*blocks, info); },
            [&session, open = w.open_file](fea::Result<std::string> bytes) { finish_print(session, bytes, open); });
        return;
    }
    const bool word = action == 2;
    const auto& writer = word ? w.docx : w.pdf;
    const char* title = word ? "Word" : "PDF";
    if (!writer) {
        refuse_missing_writer(session, title, title);
        return;
    }
    // `writer` is a reference, but capturing it by value copies the function itself, so the job
    // does not depend on `w`.
    save_bytes_job(doc, session, title, word ? ReportFormat::Word : ReportFormat::Pdf,
                   [blocks, info, writer] { return writer(*blocks, info); });
}

// Clearing the flag lets the next opening start from its menu entry's format; the report options
// are kept.
void close_report_window(App& app) {
    app.win.report.report_window = std::nullopt;
    app.win.report.report_format_set = false;
}

// open_file is not set here and keeps its default, open_with_shell.
ReportWriters report_writers() {
    ReportWriters w;
    w.html = write_report_html;
    w.blocks = parse_report_html;
    w.pdf = write_report_pdf;
    w.docx = write_report_docx;
    w.build_preview = report_pages;
    return w;
}

void serve_report_requests(App& app, bool preview, bool print, bool save) {
    serve_report_requests(app, ReportRequests{preview, print, save}, report_writers());
}

fea::Result<std::filesystem::path> write_print_copy(std::string_view pdf) {
    return write_private_temp(k_print_copy_name, pdf);
}

void finish_print(Session& session, const fea::Result<std::string>& pdf,
                  const std::function<void(const std::filesystem::path&)>& open_file) {
    // Each failure ends here with a message, so the viewer is opened only after the copy has been
    // written.
    if (!pdf) {
        show_message(session, tr("Cetak", "Print"), pdf.error());
        return;
    }
    const auto path = write_print_copy(*pdf);
    if (!path) {
        show_message(
            session, tr("Cetak", "Print"),
            tr("Salinan untuk dicetak ", "The copy for printing ") + std::string(k_print_copy_name) +
                tr(" tidak dapat ditulis di folder sementara: ", " cannot be written in the temporary folder: ") +
                path.error());
        return;
    }
    if (open_file) open_file(*path);
    notify(session, tr("Laporan dibuka di aplikasi PDF bawaan — cetak dari sana.",
                       "Report opened in your PDF viewer — print from there."));
}

}  // namespace tavik
