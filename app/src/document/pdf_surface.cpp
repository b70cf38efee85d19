#include "document/pdf_surface.hpp"

#include "document/font_face.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavik {

struct PdfDocumentImpl {
    PdfFonts fonts;
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_face_t* faces[2] = {nullptr, nullptr};
    cairo_font_options_t* options = nullptr;

    ~PdfDocumentImpl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        for (cairo_font_face_t* f : faces)
            if (f) cairo_font_face_destroy(f);
        if (options) cairo_font_options_destroy(options);
    }
};

PdfDocument::PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

const cairo_user_data_key_t k_face_owner{};

// A cairo face on our FreeType face; the face (and its bytes) stay alive while cairo holds it,
// which may be longer than the document (cairo caches faces).
cairo_font_face_t* cairo_face(const std::shared_ptr<const FontFace>& face) {
    cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(face->face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(f);
        return nullptr;
    }
    auto* owner = new std::shared_ptr<const FontFace>(face);
    if (cairo_font_face_set_user_data(f, &k_face_owner, owner, [](void* p) {
            delete static_cast<std::shared_ptr<const FontFace>*>(p);
        }) != CAIRO_STATUS_SUCCESS) {
        delete owner;
        cairo_font_face_destroy(f);
        return nullptr;
    }
    return f;
}

void set_colour(cairo_t* cr, Rgb c, double opacity = 1.0) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, opacity);
}

// A rectangle of finite corner and size, neither side negative.
bool drawable_rect(double x, double y, double w, double h) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && w >= 0.0 && h >= 0.0;
}

struct PngReader {
    std::string_view bytes;
    std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(r->bytes.data() + r->at, length, data);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

fea::Result<PdfDocument> open_pdf_document(const PdfFonts& fonts) {
    PdfDocument doc;
    doc.impl = std::make_unique<PdfDocumentImpl>();
    PdfDocumentImpl& d = *doc.impl;
    d.fonts = fonts;
    d.faces[0] = cairo_face(fonts.sans);
    d.faces[1] = cairo_face(fonts.mono);
    if (!d.faces[0] || !d.faces[1]) return fea::fail("font");
    // the glyphs are placed by our own advances: no hinting of outlines or metrics
    d.options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(d.options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(d.options, CAIRO_HINT_STYLE_NONE);
    d.surface = cairo_pdf_surface_create_for_stream(append_bytes, &d.bytes, 595.28, 841.89);
    d.cr = cairo_create(d.surface);
    cairo_set_font_options(d.cr, d.options);
    return doc;
}

void pdf_begin_page(PdfDocument& doc, double width, double height) {
    cairo_pdf_surface_set_size(doc.impl->surface, width, height);
}

void pdf_rect(PdfDocument& doc, double x, double y, double w, double h, std::optional<Rgb> fill,
              std::optional<Rgb> stroke, double stroke_width, double opacity) {
    if (!drawable_rect(x, y, w, h)) return;
    cairo_t* cr = doc.impl->cr;
    cairo_rectangle(cr, x, y, w, h);
    if (fill) {
        set_colour(cr, *fill, opacity);
        cairo_fill_preserve(cr);
    }
    if (stroke) {
        set_colour(cr, *stroke, opacity);
        cairo_set_line_width(cr, stroke_width);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void pdf_rects(PdfDocument& doc, std::span<const std::array<double, 4>> rects, std::optional<Rgb> fill,
               std::optional<Rgb> stroke, double stroke_width) {
    cairo_t* cr = doc.impl->cr;
    bool any = false;
    for (const auto& [x, y, w, h] : rects) {
        if (!drawable_rect(x, y, w, h)) continue;
        cairo_rectangle(cr, x, y, w, h);
        any = true;
    }
    if (any && fill) {
        set_colour(cr, *fill);
        cairo_fill_preserve(cr);
    }
    if (any && stroke) {
        set_colour(cr, *stroke);
        cairo_set_line_width(cr, stroke_width);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void pdf_segments(PdfDocument& doc, std::span<const std::array<double, 4>> segments, Rgb stroke, double stroke_width) {
    cairo_t* cr = doc.impl->cr;
    bool any = false;
    for (const auto& [x0, y0, x1, y1] : segments) {
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        any = true;
    }
    if (any) {
        set_colour(cr, stroke);
        cairo_set_line_width(cr, stroke_width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }
    cairo_new_path(cr);
}

double pdf_text(PdfDocument& doc, BuiltinFont font, double size, double x, double baseline, Rgb colour,
                std::string_view text) {
    PdfTextBatch batch{font, size, colour, {}, {}, {}, {}, 0.0};
    const double advance = add_text(batch, doc.impl->fonts, x, baseline, text);
    pdf_text_batch(doc, batch);
    return advance;
}

double add_text(PdfTextBatch& batch, const PdfFonts& fonts, double x, double baseline, std::string_view text) {
    return add_glyphs(batch, glyph_run(fonts, text, batch.font), x, baseline);
}

double add_glyphs(PdfTextBatch& batch, const GlyphRun& run, double x, double baseline) {
    double at = 0.0;
    if (batch.degrees == 0.0) {
        for (std::size_t k = 0; k < run.glyphs.size(); ++k) {
            batch.glyphs.push_back(run.glyphs[k]);
            batch.origins.push_back({x + at, baseline});
            batch.cluster_bytes.push_back(run.cluster_bytes[k]);
            at += run.advances[k] * batch.size;
        }
    } else {
        // the page's y runs down: a baseline turned counter-clockwise climbs
        const double r = batch.degrees * 3.14159265358979323846 / 180.0, ux = std::cos(r), uy = -std::sin(r);
        for (std::size_t k = 0; k < run.glyphs.size(); ++k) {
            batch.glyphs.push_back(run.glyphs[k]);
            batch.origins.push_back({x + at * ux, baseline + at * uy});
            batch.cluster_bytes.push_back(run.cluster_bytes[k]);
            at += run.advances[k] * batch.size;
        }
    }
    batch.utf8 += run.utf8;
    return at;
}

void pdf_text_batch(PdfDocument& doc, const PdfTextBatch& batch) {
    if (batch.glyphs.empty()) return;
    PdfDocumentImpl& d = *doc.impl;
    std::vector<cairo_glyph_t> glyphs(batch.glyphs.size());
    std::vector<cairo_text_cluster_t> clusters(batch.glyphs.size());
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        glyphs[k] = {batch.glyphs[k], batch.origins[k][0], batch.origins[k][1]};
        clusters[k] = {batch.cluster_bytes[k], 1};
    }
    cairo_set_font_face(d.cr, d.faces[batch.font == BuiltinFont::Sans ? 0 : 1]);
    if (batch.degrees == 0.0) {
        cairo_set_font_size(d.cr, batch.size);
    } else {
        if (!std::isfinite(batch.degrees)) return;
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, batch.size, batch.size);
        cairo_matrix_rotate(&m, -batch.degrees * 3.14159265358979323846 / 180.0);
        cairo_set_font_matrix(d.cr, &m);
    }
    set_colour(d.cr, batch.colour);
    cairo_show_text_glyphs(d.cr, batch.utf8.data(), int(batch.utf8.size()), glyphs.data(), int(glyphs.size()),
                           clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
}

void pdf_path(PdfDocument& doc, std::span<const std::array<double, 2>> points, bool closed, std::optional<Rgb> fill,
              std::optional<Rgb> stroke, double stroke_width) {
    if (points.size() < 2) return;
    for (const auto& q : points)
        if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return;
    cairo_t* cr = doc.impl->cr;
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (std::size_t k = 1; k < points.size(); ++k) cairo_line_to(cr, points[k][0], points[k][1]);
    if (closed) cairo_close_path(cr);
    if (fill) {
        set_colour(cr, *fill);
        cairo_fill_preserve(cr);
    }
    if (stroke) {
        set_colour(cr, *stroke);
        cairo_set_line_width(cr, stroke_width);
        cairo_set_miter_limit(cr, 10.0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

double pdf_text_turned(PdfDocument& doc, BuiltinFont font, double size, double x, double baseline, double degrees,
                       Rgb colour, std::string_view text) {
    if (degrees == 0.0) return pdf_text(doc, font, size, x, baseline, colour, text);
    if (!std::isfinite(x) || !std::isfinite(baseline) || !std::isfinite(degrees)) return 0.0;
    cairo_t* cr = doc.impl->cr;
    cairo_save(cr);
    cairo_translate(cr, x, baseline);
    cairo_rotate(cr, -degrees * 3.14159265358979323846 / 180.0);  // the page's y runs down
    const double advance = pdf_text(doc, font, size, 0.0, 0.0, colour, text);
    cairo_restore(cr);
    return advance;
}

bool pdf_png(PdfDocument& doc, std::string_view png, double x, double y, double w, double h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) || !(h > 0.0))
        return false;
    PngReader reader{png};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(read_png, &reader);
    const int pw = cairo_image_surface_get_width(image), ph = cairo_image_surface_get_height(image);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || pw <= 0 || ph <= 0) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_t* cr = doc.impl->cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / pw, h / ph);
    cairo_set_source_surface(cr, image, 0.0, 0.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    return true;
}

bool pdf_svg(PdfDocument& doc, const ParsedSvg& svg, double x, double y, double w, double h) {
    return render_svg(svg, doc.impl->cr, x, y, w, h);
}

void pdf_begin_clip(PdfDocument& doc, double x, double y, double w, double h) {
    cairo_t* cr = doc.impl->cr;
    cairo_save(cr);
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h)) {
        cairo_rectangle(cr, x, y, std::max(w, 0.0), std::max(h, 0.0));
        cairo_clip(cr);
    }
}

void pdf_end_clip(PdfDocument& doc) { cairo_restore(doc.impl->cr); }

void pdf_end_page(PdfDocument& doc) { cairo_show_page(doc.impl->cr); }

fea::Result<std::string> finish_pdf(PdfDocument& doc) {
    PdfDocumentImpl& d = *doc.impl;
    const cairo_status_t drawn = cairo_status(d.cr);
    cairo_destroy(d.cr);
    d.cr = nullptr;
    cairo_surface_finish(d.surface);
    const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(d.surface);
    cairo_surface_destroy(d.surface);
    d.surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) return fea::fail(std::string(cairo_status_to_string(status)));
    return std::move(d.bytes);
}

}  // namespace tavik
