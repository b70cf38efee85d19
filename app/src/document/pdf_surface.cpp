/*
 * Appends laid-out glyphs to a text batch, turning advances in em into page positions.
 */
#include "document/pdf_surface.hpp"

#include <cmath>

namespace tavik {

double add_text(PdfTextBatch& batch, const PdfFonts& fonts, double x, double baseline, std::string_view text) {
    return add_glyphs(batch, glyph_run(fonts, text, batch.font), x, baseline);
}

// The run must have been looked up in the batch's font. Glyphs, origins and cluster_bytes grow
// together, and utf8 is appended in the same order, so clusters still match their text after
// several calls.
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
        // At 90 degrees ux is about 0 and uy is -1, so a glyph 10 points along sits at (x,
        // baseline - 10).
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

}  // namespace tavik
