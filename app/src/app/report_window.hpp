// The report window and the report preview without the toolkit: the preview as shown on screen
// (its blocks, picture textures and project name, and the toolkit's texture loader), the format shown, the writers'
// input, the writer slots, the requests and the preview's page layout. The toolkit draws them
// in gui/report_window_ui.cpp.
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
#include "io/png.hpp"
#include "platform/platform.hpp"
#include "project/types.hpp"
#include "report/document.hpp"
#include "report/report_input.hpp"
#include "report/report_pages.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// A picture loaded into the toolkit: its texture handle and its size in pixels.
struct PreviewImage {
    std::uint64_t texture = 0;
    float width = 0.0f, height = 0.0f;
};

struct ReportPreview {
    std::vector<DocBlock> blocks;
    std::vector<std::optional<PreviewImage>> images;  // one per block; none without a picture
    std::string project_name;                         // at build time
};

// The toolkit's textures: `load` makes one of the image under its name and gives its handle (0:
// none made), `release` frees one. Empty functions: no textures (a build without a renderer).
struct PreviewTextures {
    std::function<std::uint64_t(const std::string& name, const RgbaImage& image)> load;
    std::function<void(std::uint64_t texture)> release;
};

// The report document's formats, in the order of the report stage's `k_report_formats`.
enum class ReportFormat : std::uint8_t { Word = 0, Pdf = 1, Html = 2 };
inline constexpr std::size_t k_n_report_formats = 3;
static_assert(std::size(k_report_formats) == k_n_report_formats);

// The menu entry the report window was opened from; it names the format shown first.
enum class ReportEntry : std::uint8_t { Word, Pdf };

struct ReportWindow {
    std::optional<ReportEntry> report_window;  // none: closed
    ReportOptions report_options;
    bool report_format_set = false;
    ReportFormat report_format = ReportFormat::Word;
};

struct ReportPreviewWindow {
    std::optional<ReportPreview> report_preview;  // none: closed
    std::uint64_t preview_fingerprint = 0;        // preview_stamp when the preview was built
    PreviewTextures textures;                     // set by the GUI
};

// ---------------------------------------------------------------- report and export windows

// The report parts, presets and formats are the report stage's (report/report_input.hpp).
// The printed-units choice, by the project's `units` value.
inline constexpr const char* k_report_units[2] = {"SI (kN, kN·m, kN/m²)", "MKS (tf, tf·m, kgf/m²)"};
// The format the window shows: the choice made while open, else the one it was opened for.
ReportFormat shown_report_format(const ReportWindow& w);
// After the window was drawn with `format` shown: the choice is kept for the next frames.
void keep_report_format(ReportWindow& w, ReportFormat format);
// The writers' inputs from the application state: the project, the results when present, the
// report parts and the printed units of the project.
ReportInput report_input(const Document& doc, const Results& results, const Windows& win);

// What the report window asked for in this frame.
struct ReportRequests {
    bool preview = false, print = false, save = false;
};
// The report window's requests of one frame.
struct ReportWindowRequests {
    ReportFormat format = ReportFormat::Word;  // the format shown (the body edits a copy)
    ReportRequests buttons;
};
// The report preview's requests of one frame: its action row's click.
struct PreviewRequests {
    std::uint8_t action = 0;
};
// The report writers. An empty function is a writer this build does not have: its action is
// refused at once, before any analysis.
struct ReportWriters {
    std::function<std::string(const ReportInput&)> html;                 // the whole report as HTML
    std::function<std::vector<DocBlock>(std::string_view html)> blocks;  // the HTML split into blocks
    std::function<fea::Result<std::string>(const std::vector<DocBlock>&, const DocInfo&)> pdf, docx;
    std::function<ReportPages(const ReportInput&)> build_preview;  // the preview's blocks and pictures
    std::function<void(const std::filesystem::path&)> open_file = open_with_shell;
};
// The writers this build has: the HTML reader and the PDF and DOCX writers of the report stage.
ReportWriters report_writers();
// Preview or print first, then save; a save closes the window whatever its outcome.
void serve_report_requests(App& app, ReportRequests requests, const ReportWriters& writers);
// Results on demand (none: nothing changes, the analysis has said why), then the report's pages
// and their textures as the new preview, stamped with preview_stamp. The old preview's textures
// are released before the new ones are loaded.
void build_report(App& app, const ReportWriters& writers = report_writers());
// The pictures as textures named "prev" + block index; an entry for every PNG that decodes and
// loads, none for the others.
std::vector<std::optional<PreviewImage>> load_preview_images(const std::vector<std::string>& pngs,
                                                             const PreviewTextures& textures);
// The preview dropped and its textures released.
void drop_report_preview(ReportPreviewWindow& w);

// The report preview's page: layout rules of its blocks, in points.
inline constexpr float k_preview_page_margin = 28.0f;
inline constexpr float k_preview_min_width = 720.0f;
struct PreviewHeadingStyle {
    float space_before = 0.0f;
    float size = 0.0f;
    bool separator = false;
};
PreviewHeadingStyle preview_heading_style(int level);
struct PreviewTextStyle {
    float size = 0.0f;
    bool grey = false;  // (90, 90, 90)
};
PreviewTextStyle preview_paragraph_style(bool large, bool note);
// 14 points per level, rounded to 1/32 point.
float preview_list_indent(int level);
// The displayed size of a picture of w × h pixels in `available` points of width.
std::array<float, 2> preview_picture_size(float width_px, float height_px, float available);
// The page never narrows below 720 points; a narrower window scrolls.
float preview_page_width(float available);
// What the preview was built from: the model fingerprint and the project information, which the
// report prints on its cover and sign-off page.
std::uint64_t preview_stamp(const Document& doc);
// The model or the project information changed since the preview was built.
bool preview_stale(const Document& doc, const Windows& win);
// The preview's action row: 1 the PDF and 2 the Word document through the save dialog (a
// writer's error titled "PDF" or "Word"), 3 printed through the private print copy.
void serve_preview_action(Document& doc, Windows& win, Session& session, std::uint8_t action,
                          const ReportWriters& writers);

inline constexpr const char* k_print_copy_name = "Tavik_Laporan_cetak.pdf";
void serve_report_requests(App& app, bool preview, bool print, bool save);
void close_report_window(App& app);
// The report's print copy in the private temporary folder, replacing an older one.
fea::Result<std::filesystem::path> write_print_copy(std::string_view pdf);
// What printing does with the PDF writer's outcome: a failure goes to the message window titled
// "Cetak"; otherwise the print copy is written and opened in the desktop's PDF viewer.
void finish_print(Session& session, const fea::Result<std::string>& pdf,
                  const std::function<void(const std::filesystem::path&)>& open_file = open_with_shell);

}  // namespace tavik
