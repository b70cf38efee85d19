#include "drawing/drawing_pdf.hpp"

#include "base/job_context.hpp"

#include "base/text.hpp"
#include "document/pdf_surface.hpp"
#include "drawing/sheet_frame.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace tavik {

double pdf_stroke_width(const LayerPen& pen) { return std::max(0.3, double(pen.width_mm) * 2.8346457); }
double pdf_text_size(double paper_height_mm) { return paper_height_mm * k_pt_per_mm * 1.4; }

namespace {

constexpr double k_dot_radius = 7.086614370346069;  // points: 2.5 mm of paper

bool fits_float(double v) { return std::isfinite(v) && v > 0.0 && v <= double(std::numeric_limits<float>::max()); }

Rgb colour_of(const LayerPen& pen) { return {pen.rgb[0], pen.rgb[1], pen.rgb[2]}; }

// A text in the two fonts, run by run, its baseline from (x, y) turned by `degrees`.
void draw_text(PdfDocument& doc, const PdfFonts& fonts, double size, double x, double y, double degrees, Rgb c,
               std::string_view text) {
    const double r = degrees * std::numbers::pi / 180.0, ux = std::cos(r), uy = -std::sin(r);
    double at = 0.0;
    const std::string line = clean_control_chars(text);  // a sheet text is one line
    for (const FontRun& run : font_runs(fonts, line))
        at += pdf_text_turned(doc, run.font, size, x + at * ux, y + at * uy, degrees, c, run.text);
}

}  // namespace

fea::Result<std::string> write_drawing_pdf(const DrawingSet& set, const PdfFonts& fonts) {
    auto opened = open_pdf_document(fonts);
    if (!opened) return fea::fail("font");
    PdfDocument doc = std::move(*opened);
    double page_w = 0.0, page_h = 0.0;
    if (!set.sheets.empty()) {
        const Sheet& first = set.sheets.front();
        page_w = first.width / first.scale * k_pt_per_mm;
        page_h = first.height / first.scale * k_pt_per_mm;
        if (!fits_float(page_w) || !fits_float(page_h)) return fea::fail("page");
    }
    std::vector<std::array<double, 2>> pts;
    std::size_t drawn = 0;  // primitives, for a stop within a full sheet
    for (std::size_t si = 0; si < set.sheets.size(); ++si) {
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        report_count(set.sheets[si].title, si, set.sheets.size());
        const Sheet& sheet = set.sheets[si];
        const double s = sheet.scale > 0.0 ? sheet.scale : 1.0, x0 = sheet.x, k = k_pt_per_mm / s;
        const auto map = [&](double x, double y) { return std::array<double, 2>{(x - x0) * k, page_h - y * k}; };
        pdf_begin_page(doc, page_w, page_h);
        if (si < set.sheet_prims.size())
            for (std::size_t i : set.sheet_prims[si]) {
                if (++drawn % 256 == 0 && stop_requested()) return fea::fail(std::string(fea::stopped_text));
                if (i >= set.prims.size()) continue;
                const Prim& pr = set.prims[i];
                const std::string_view layer =
                    pr.layer < set.layers.size() ? std::string_view(set.layers[pr.layer]) : "";
                const LayerPen pen = layer_pen(layer);
                const double w = pdf_stroke_width(pen);
                const Rgb c = colour_of(pen);
                pts.clear();
                switch (pr.kind) {
                    case PrimKind::Circle: {
                        for (int n = 0; n <= 32; ++n) {
                            const double a = 2.0 * std::numbers::pi * n / 32.0;
                            pts.push_back(map(pr.cx + pr.radius * std::cos(a), pr.cy + pr.radius * std::sin(a)));
                        }
                        const bool dot = layer == "R-BAR" && pr.radius * k < k_dot_radius;
                        pdf_path(doc, pts, true, dot ? std::optional<Rgb>(c) : std::nullopt,
                                 dot ? std::nullopt : std::optional<Rgb>(c), w);
                        break;
                    }
                    case PrimKind::Text: {
                        const double size = pr.height * k * 1.4;
                        if (!(size >= 1.0) || pr.text.empty()) break;
                        auto [x, y] = map(pr.x, pr.y);
                        if (pr.centred) {
                            const double half = text_width(fonts, pr.text, size) / 2.0, down = 0.35 * size;
                            const double r = pr.rotation * std::numbers::pi / 180.0, ux = std::cos(r),
                                         uy = -std::sin(r);
                            // along the baseline back by half the width, across it down by 0.35 size
                            x += -half * ux - down * uy;
                            y += -half * uy + down * ux;
                        }
                        draw_text(doc, fonts, size, x, y, pr.rotation, c, pr.text);
                        break;
                    }
                    case PrimKind::Quad:
                    case PrimKind::Polygon: {
                        for (const DrawPt& q : pr.points) pts.push_back(map(q[0], q[1]));
                        const Rgb fill = layer == "S-COLUMN-HATCH" ? Rgb{200, 200, 200} : c;
                        if (pts.size() >= 3) pdf_path(doc, pts, true, fill, std::nullopt, 0.0);
                        break;
                    }
                    case PrimKind::Line:
                    default: {
                        pts.push_back(map(pr.x1, pr.y1));
                        pts.push_back(map(pr.x2, pr.y2));
                        pdf_path(doc, pts, false, std::nullopt, c, w);
                        break;
                    }
                }
            }
        pdf_end_page(doc);
    }
    return finish_pdf(doc);
}

}  // namespace tavik
