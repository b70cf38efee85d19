// The fonts and the text measure of the PDF documents (the report and the working drawings):
// the two built-in fonts parsed once per document, each character drawn in the proportional
// font when it has the glyph and in the monospaced one otherwise, widths in points from the
// unscaled advances ÷ units per em (a character neither font has is 0.55 em), and the greedy
// word wrap the layouts use. No kerning and no shaping: widths add up character by character,
// so the laid-out lines, the drawn glyphs and the text a PDF reader extracts agree.
#pragma once

#include "document/builtin_fonts.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct FontFace;      // document/font_face.hpp
struct PdfCharTable;  // the per-character choice of font, glyph and advance, filled on first use

// The two parsed built-in fonts, proportional first. Cheap to copy; one thread at a time.
struct PdfFonts {
    std::shared_ptr<const FontFace> sans;
    std::shared_ptr<const FontFace> mono;
    std::shared_ptr<PdfCharTable> chars;
};

// Parses the built-in bytes; a failure is an internal fault (crash hook), never user data.
PdfFonts load_pdf_fonts();

// The width in points of `text` at `size` points.
double text_width(const PdfFonts& fonts, std::string_view text, double size);

// Greedy word wrap at `max_width` points: split at line feeds (each piece at least one line),
// then at single spaces (empty words kept); a word that fits on no line is cut between
// characters. Spaces at the start of a line vanish, except, with `keep_indent`, those that
// open the first line (a list item's indent).
std::vector<std::string> wrap_text(const PdfFonts& fonts, std::string_view text, double size, double max_width,
                                   bool keep_indent = false);

// A maximal piece of text drawn in one font.
struct FontRun {
    std::string_view text;
    BuiltinFont font = BuiltinFont::Sans;
};
std::vector<FontRun> font_runs(const PdfFonts& fonts, std::string_view text);

// `text` as glyphs of one font, for drawing: a glyph per character (0 for one the font lacks),
// its advance in em, and the UTF-8 bytes it stands for (malformed bytes and control
// characters become U+FFFD in `utf8`).
struct GlyphRun {
    std::vector<std::uint32_t> glyphs;
    std::vector<double> advances;    // em
    std::vector<int> cluster_bytes;  // bytes of `utf8` per glyph
    std::string utf8;
};
GlyphRun glyph_run(const PdfFonts& fonts, std::string_view text, BuiltinFont font);

// The code point at `pos` and the bytes it takes; a malformed or cut sequence is U+FFFD of one byte.
struct Utf8Char {
    char32_t c = 0;
    std::size_t bytes = 1;
};
Utf8Char next_utf8_char(std::string_view text, std::size_t pos);

}  // namespace tavik
