#include "drawing/drawing_pdf.hpp"

#include "base/job_context.hpp"

#include "base/text.hpp"
#include "document/pdf_surface.hpp"
#include "document/vector_pdf.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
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

// Points round a primitive's paint within which it may share a pixel with another's: a pixel at
// 50 dpi.
constexpr double k_touch = 1.5;

bool fits_float(double v) { return std::isfinite(v) && v > 0.0 && v <= double(std::numeric_limits<float>::max()); }

Rgb colour_of(const LayerPen& pen) { return {pen.rgb[0], pen.rgb[1], pen.rgb[2]}; }

// A box of page points.
struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void add(const Box& b) { add(b.x0, b.y0), add(b.x1, b.y1); }
    Box grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    bool meets(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
};

enum class Paint : std::uint8_t { Stroke, Fill, Text };

// The primitives of a sheet painted with one paint: one path, or one glyph run.
struct Group {
    Paint paint = Paint::Stroke;
    Rgb colour;
    double width = 0.0;   // stroke, points
    bool sealed = false;  // takes no other primitive (a fill that crosses itself)
    Box box;              // where its paint may touch, points
    PdfPathBatch path;    // stroke and fill
    PdfTextBatch text;    // text: font, size, colour and angle
};

// What a primitive is painted with.
struct PaintKey {
    Paint paint = Paint::Stroke;
    Rgb colour;
    double width = 0.0;
    BuiltinFont font = BuiltinFont::Sans;
    double size = 0.0, degrees = 0.0;
};

bool takes(const Group& g, const PaintKey& k) {
    if (g.sealed || g.paint != k.paint || !(g.colour == k.colour)) return false;
    switch (k.paint) {
        case Paint::Stroke:
            return g.width == k.width;
        case Paint::Fill:
            return true;
        case Paint::Text:
            return g.text.font == k.font && g.text.size == k.size && g.text.degrees == k.degrees;
    }
    return false;
}

// Groups farther back than this are not looked at: a primitive starts a group of its own.
constexpr std::size_t k_look_back = 24;

// A sheet's primitives gathered by paint, in an order that paints the same picture as drawing
// them one by one: a primitive joins the latest group of its paint when everything drawn after
// that group either keeps clear of it or has its colour (one opaque colour painted over itself
// gives the same pixels in either order); else it starts a group at the end.
class SheetPaints {
public:
    // The group `key` is painted with, for a primitive whose paint may touch `box`.
    Group& group_for(const PaintKey& key, const Box& box, bool sealed = false) {
        if (!sealed)
            for (std::size_t n = 0; n < k_look_back && n < used_; ++n) {
                Group& g = groups_[used_ - 1 - n];
                if (takes(g, key)) {
                    g.box.add(box);
                    return g;
                }
                if (!(g.colour == key.colour) && g.box.meets(box)) break;
            }
        if (used_ == groups_.size()) groups_.emplace_back();
        Group& g = groups_[used_++];
        g.paint = key.paint, g.colour = key.colour, g.width = key.width, g.sealed = sealed, g.box = box;
        g.path.points.clear(), g.path.starts.clear(), g.path.closed.clear();
        g.text.font = key.font, g.text.size = key.size, g.text.colour = key.colour, g.text.degrees = key.degrees;
        g.text.glyphs.clear(), g.text.origins.clear(), g.text.cluster_bytes.clear(), g.text.utf8.clear();
        return g;
    }

    // Paints the groups in their order and empties the list, keeping its storage.
    void paint(VectorPdf& doc) {
        for (std::size_t i = 0; i < used_; ++i) {
            const Group& g = groups_[i];
            switch (g.paint) {
                case Paint::Stroke:
                    vector_pdf_paths(doc, g.path, std::nullopt, g.colour, g.width);
                    break;
                case Paint::Fill:
                    vector_pdf_paths(doc, g.path, g.colour, std::nullopt, 0.0);
                    break;
                case Paint::Text:
                    vector_pdf_text(doc, g.text);
                    break;
            }
        }
        used_ = 0;
    }

private:
    std::vector<Group> groups_;
    std::size_t used_ = 0;
};

// Starts a subpath in `g` of the points `pts`, closed when asked.
void add_subpath(Group& g, std::span<const std::array<double, 2>> pts, bool closed) {
    g.path.starts.push_back(std::uint32_t(g.path.points.size()));
    g.path.closed.push_back(closed ? 1 : 0);
    g.path.points.insert(g.path.points.end(), pts.begin(), pts.end());
}

Box box_of(std::span<const std::array<double, 2>> pts) {
    Box b;
    for (const auto& q : pts) b.add(q[0], q[1]);
    return b;
}

bool all_finite(std::span<const std::array<double, 2>> pts) {
    return std::all_of(pts.begin(), pts.end(),
                       [](const auto& q) { return std::isfinite(q[0]) && std::isfinite(q[1]); });
}

// Twice the signed area of a closed outline (page points).
double twice_area(std::span<const std::array<double, 2>> pts) {
    double a = 0.0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const auto& p = pts[i];
        const auto& q = pts[(i + 1) % n];
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a;
}

// Whether two edges of the closed outline that share no corner cross or touch.
bool crosses_itself(std::span<const std::array<double, 2>> pts) {
    const std::size_t n = pts.size();
    const auto side = [](const std::array<double, 2>& a, const std::array<double, 2>& b,
                         const std::array<double, 2>& c) {
        const double v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        return (v > 0.0) - (v < 0.0);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the closing edge
            const auto &a = pts[i], &b = pts[(i + 1) % n], &c = pts[j], &d = pts[(j + 1) % n];
            const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
            if (s1 * s2 <= 0 && s3 * s4 <= 0) return true;  // collinear touches count: they are rare
        }
    return false;
}

// A filled outline joins a path of others under the non-zero rule only as a simple one turned
// the same way as they are; one that crosses itself, or has too many corners to check, keeps a
// path of its own.
void add_fill(SheetPaints& paints, const PaintKey& key, std::vector<std::array<double, 2>>& pts, bool convex) {
    if (!all_finite(pts)) return;
    const bool simple = convex || (pts.size() <= 16 && !crosses_itself(pts));
    if (simple && twice_area(pts) < 0.0) std::reverse(pts.begin(), pts.end());
    add_subpath(paints.group_for(key, box_of(pts).grown(k_touch), !simple), pts, true);
}

// A text in the two fonts, run by run, its baseline from (x, y) turned by `degrees`.
void add_text_runs(SheetPaints& paints, const PdfFonts& fonts, double size, double x, double y, double degrees, Rgb c,
                   std::string_view text) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(degrees)) return;
    const double r = degrees * std::numbers::pi / 180.0, ux = std::cos(r), uy = -std::sin(r);
    // "up" across the baseline on the page, whose y runs down
    const double vx = uy, vy = -ux;
    double at = 0.0;
    const std::string line = clean_control_chars(text);  // a sheet text is one line
    for (const FontRun& run : font_runs(fonts, line)) {
        const GlyphRun glyphs = glyph_run(fonts, run.text, run.font);
        double advance = 0.0;
        for (double a : glyphs.advances) advance += a * size;
        const double ox = x + at * ux, oy = y + at * uy;
        Box box;
        for (double s : {-0.25 * size, advance + 0.25 * size})
            for (double t : {-0.5 * size, 1.5 * size}) box.add(ox + s * ux + t * vx, oy + s * uy + t * vy);
        const PaintKey key{Paint::Text, c, 0.0, run.font, size, degrees};
        Group& g = paints.group_for(key, box.grown(k_touch));
        at += add_glyphs(g.text, glyphs, ox, oy);
    }
}

}  // namespace

fea::Result<std::string> write_drawing_pdf(const DrawingSet& set, const PdfFonts& fonts) {
    auto opened = open_vector_pdf(fonts);
    if (!opened) return fea::fail("font");
    VectorPdf doc = std::move(*opened);
    double page_w = 0.0, page_h = 0.0;
    if (!set.sheets.empty()) {
        const Sheet& first = set.sheets.front();
        page_w = first.width / first.scale * k_pt_per_mm;
        page_h = first.height / first.scale * k_pt_per_mm;
        if (!fits_float(page_w) || !fits_float(page_h)) return fea::fail("page");
    }
    // each layer's pen, looked up once
    std::vector<LayerPen> pens;
    for (const std::string& layer : set.layers) pens.push_back(layer_pen(layer));
    const LayerPen no_layer = layer_pen("");
    std::vector<std::uint8_t> hatch, bar;  // per layer: 1 the column hatch, the bars
    for (const std::string& layer : set.layers) {
        hatch.push_back(layer == "S-COLUMN-HATCH");
        bar.push_back(layer == "R-BAR");
    }
    SheetPaints paints;
    std::vector<std::array<double, 2>> pts;
    std::size_t drawn = 0;  // primitives, for a stop within a full sheet
    for (std::size_t si = 0; si < set.sheets.size(); ++si) {
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        report_count(set.sheets[si].title, si, set.sheets.size());
        const Sheet& sheet = set.sheets[si];
        const double s = sheet.scale > 0.0 ? sheet.scale : 1.0, x0 = sheet.x, k = k_pt_per_mm / s;
        const auto map = [&](double x, double y) { return std::array<double, 2>{(x - x0) * k, page_h - y * k}; };
        vector_pdf_page(doc, page_w, page_h);
        if (si < set.sheet_prims.size())
            for (std::size_t i : set.sheet_prims[si]) {
                if (++drawn % 256 == 0 && stop_requested()) return fea::fail(std::string(fea::stopped_text));
                if (i >= set.prims.size()) continue;
                const Prim& pr = set.prims[i];
                const LayerPen& pen = pr.layer < pens.size() ? pens[pr.layer] : no_layer;
                const double w = pdf_stroke_width(pen);
                const Rgb c = colour_of(pen);
                const PaintKey stroke{Paint::Stroke, c, w, BuiltinFont::Sans, 0.0, 0.0};
                pts.clear();
                switch (pr.kind) {
                    case PrimKind::Circle: {
                        for (int n = 0; n <= 32; ++n) {
                            const double a = 2.0 * std::numbers::pi * n / 32.0;
                            pts.push_back(map(pr.cx + pr.radius * std::cos(a), pr.cy + pr.radius * std::sin(a)));
                        }
                        if (pr.layer < bar.size() && bar[pr.layer] && pr.radius * k < k_dot_radius) {
                            add_fill(paints, {Paint::Fill, c, 0.0, BuiltinFont::Sans, 0.0, 0.0}, pts, true);
                        } else if (all_finite(pts)) {
                            add_subpath(paints.group_for(stroke, box_of(pts).grown(0.51 * w + k_touch)), pts, true);
                        }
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
                        add_text_runs(paints, fonts, size, x, y, pr.rotation, c, pr.text);
                        break;
                    }
                    case PrimKind::Quad:
                    case PrimKind::Polygon: {
                        for (const DrawPt& q : pr.points) pts.push_back(map(q[0], q[1]));
                        const Rgb fill = pr.layer < hatch.size() && hatch[pr.layer] ? Rgb{200, 200, 200} : c;
                        if (pts.size() >= 3)
                            add_fill(paints, {Paint::Fill, fill, 0.0, BuiltinFont::Sans, 0.0, 0.0}, pts, false);
                        break;
                    }
                    case PrimKind::Line:
                    default: {
                        pts.push_back(map(pr.x1, pr.y1));
                        pts.push_back(map(pr.x2, pr.y2));
                        if (all_finite(pts))
                            add_subpath(paints.group_for(stroke, box_of(pts).grown(0.51 * w + k_touch)), pts, false);
                        break;
                    }
                }
            }
        paints.paint(doc);
    }
    return finish_vector_pdf(doc);
}

}  // namespace tavik
