/*
 * Measures, wraps and splits UTF-8 text for drawing in two fonts. Text is decoded by
 * next_utf8_char and sized through metric, which keeps font, glyph and advance in the table behind
 * PdfFonts::chars, so measuring, wrapping and glyph lookup work from the same numbers. Copies of a
 * PdfFonts share that table, and calls taking a const PdfFonts still write to it. load_pdf_fonts
 * has to come first, since the lookups dereference the pointers it sets.
 */
#include "document/pdf_fonts.hpp"

#include "document/font_face.hpp"
#include "platform/platform.hpp"

#include <array>
#include <cstdlib>
#include <optional>

namespace tavik {

namespace {

constexpr double k_unknown_em = 0.55;  // a character neither font draws

// Unset marks a table slot not looked up yet; None records that both fonts lack the character.
enum class CharFont : std::uint8_t { Unset, Sans, Mono, None };

struct CharMetric {
    float em = 0.0f;
    std::uint32_t glyph = 0;
    CharFont font = CharFont::Unset;
};

}  // namespace

// Basic multilingual plane filled on first use; the other planes looked up every time.
struct PdfCharTable {
    std::vector<CharMetric> bmp = std::vector<CharMetric>(0x10000);
};

namespace {

// Tries the proportional face first, then the monospaced one; glyph 0 means the face lacks the
// character. A glyph whose advance cannot be read keeps its font and counts as 0.55 em.
CharMetric look_up(const PdfFonts& f, char32_t c) {
    for (const auto& [face, kind] :
         {std::pair{f.sans.get(), CharFont::Sans}, std::pair{f.mono.get(), CharFont::Mono}}) {
        const std::uint32_t g = font_glyph(*face, c);
        if (g == 0) continue;
        const std::optional<double> em = glyph_advance_em(*face, g);
        return {float(em ? *em : k_unknown_em), g, kind};
    }
    return {float(k_unknown_em), 0, CharFont::None};
}

CharMetric metric(const PdfFonts& f, char32_t c) {
    if (c >= 0x10000) return look_up(f, c);
    // A reference, so the result stays in the shared table. A character neither font has is stored
    // as None and not searched for again.
    CharMetric& m = f.chars->bmp[c];
    if (m.font == CharFont::Unset) m = look_up(f, c);
    return m;
}

// Does not return, so load_pdf_fonts hands out no null face.
void internal_fault(const char* what) {
    crash_report(what);
    std::abort();
}

}  // namespace

// pos must lie inside s. Malformed input consumes one byte, so callers still advance and decoding
// resumes at the next byte. For example C3 A9 gives 0x03 from the lead byte, then (0x03 << 6) |
// 0x29 = 0xE9, two bytes long.
Utf8Char next_utf8_char(std::string_view s, std::size_t pos) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c0 = b(pos);
    if (c0 < 0x80) return {c0, 1};
    std::size_t n = 0;
    char32_t c = 0, min = 0;
    if ((c0 & 0xE0) == 0xC0)
        n = 1, c = c0 & 0x1F, min = 0x80;
    else if ((c0 & 0xF0) == 0xE0)
        n = 2, c = c0 & 0x0F, min = 0x800;
    else if ((c0 & 0xF8) == 0xF0)
        n = 3, c = c0 & 0x07, min = 0x10000;
    else
        return {0xFFFD, 1};
    if (pos + n >= s.size()) return {0xFFFD, 1};
    for (std::size_t k = 1; k <= n; ++k) {
        if ((b(pos + k) & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (b(pos + k) & 0x3F);
    }
    // min refuses overlong forms: C0 80 decodes to 0, below 0x80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, 1};
    return {c, n + 1};
}

PdfFonts load_pdf_fonts() {
    PdfFonts f;
    f.sans = parse_font(builtin_font_bytes(BuiltinFont::Sans));
    f.mono = parse_font(builtin_font_bytes(BuiltinFont::Mono));
    if (!f.sans || !f.mono) internal_fault("load_pdf_fonts: a built-in font does not parse");
    f.chars = std::make_shared<PdfCharTable>();
    return f;
}

double text_width(const PdfFonts& fonts, std::string_view text, double size) {
    double em = 0.0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char u = next_utf8_char(text, pos);
        em += metric(fonts, u.c).em;
        pos += u.bytes;
    }
    return em * size;
}

namespace {

// One piece (no line feed) wrapped into `out`.
void wrap_piece(const PdfFonts& fonts, std::string_view piece, double size, double max_width, bool keep_indent,
                std::vector<std::string>& out) {
    const double space = text_width(fonts, " ", size);
    std::string line;
    double line_w = 0.0;
    bool begun = false;       // a word is on the line (an empty one counts only for a kept indent)
    bool keep = keep_indent;  // for the first line only
    const auto close = [&] {
        out.push_back(std::move(line));
        line.clear();
        line_w = 0.0;
        begun = keep = false;
    };
    std::size_t at = 0;
    while (true) {
        const std::size_t sp = piece.find(' ', at);
        std::string_view word = piece.substr(at, sp == std::string_view::npos ? std::string_view::npos : sp - at);
        while (true) {
            const double word_w = text_width(fonts, word, size);
            // With max_width 50, a line of 30, a space of 3 and a word of 20 the candidate is 53:
            // the line is closed and the same word tried again alone, at 20.
            const double cand_w = begun ? line_w + space + word_w : word_w;
            if (cand_w <= max_width) {
                if (begun) line += ' ';
                line += word;
                line_w = cand_w;
                // Empty words come from leading or doubled spaces. Without keep a leading one
                // leaves begun false, so the next word gets no space before it. With keep, two
                // spaces and "a" split into "", "" and "a", and joining them restores both spaces.
                begun = begun || !word.empty() || keep;
                break;
            }
            if (!line.empty()) {
                close();
                continue;
            }
            // the word fits on no line: its longest leading part that fits, at least one character
            std::size_t cut = 0;
            double w = 0.0;
            while (cut < word.size()) {
                const Utf8Char u = next_utf8_char(word, cut);
                const double cw = text_width(fonts, word.substr(cut, u.bytes), size);
                // The first character is taken whatever its width; otherwise cut could stay 0 and
                // the loop would never shorten the word.
                if (cut > 0 && w + cw > max_width) break;
                w += cw;
                cut += u.bytes;
            }
            line = std::string(word.substr(0, cut));
            if (cut == word.size()) {  // one character wider than the line: it stands alone
                line_w = w;
                begun = true;
                break;
            }
            close();
            word = word.substr(cut);
        }
        if (sp == std::string_view::npos) break;
        at = sp + 1;
    }
    out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> wrap_text(const PdfFonts& fonts, std::string_view text, double size, double max_width,
                                   bool keep_indent) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t lf = text.find('\n', at);
        // After a final line feed, at equals text.size(), where substr is still valid and empty,
        // so "a\n" gives two lines.
        const std::string_view piece = text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        wrap_piece(fonts, piece, size, max_width, keep_indent && at == 0, out);
        if (lf == std::string_view::npos) break;
        at = lf + 1;
    }
    return out;
}

// The runs are views into text, which must outlive them; in order they cover it without gaps. A
// character neither font has goes to the monospaced run.
std::vector<FontRun> font_runs(const PdfFonts& fonts, std::string_view text) {
    std::vector<FontRun> runs;
    std::size_t start = 0;
    BuiltinFont current = BuiltinFont::Sans;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char u = next_utf8_char(text, pos);
        const BuiltinFont f = metric(fonts, u.c).font == CharFont::Sans ? BuiltinFont::Sans : BuiltinFont::Mono;
        // pos > start stops the first character from pushing an empty run when it is not in the
        // proportional font.
        if (pos > start && f != current) {
            runs.push_back({text.substr(start, pos - start), current});
            start = pos;
        }
        current = f;
        pos += u.bytes;
    }
    if (start < text.size()) runs.push_back({text.substr(start), current});
    return runs;
}

GlyphRun glyph_run(const PdfFonts& fonts, std::string_view text, BuiltinFont font) {
    GlyphRun r;
    const CharFont want = font == BuiltinFont::Sans ? CharFont::Sans : CharFont::Mono;
    const FontFace& face = font == BuiltinFont::Sans ? *fonts.sans : *fonts.mono;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char u = next_utf8_char(text, pos);
        CharMetric m = metric(fonts, u.c);
        // The table holds only the preferred font's glyph, so a character wanted in the other font
        // is looked up directly and not stored. If that face lacks it, the result is glyph 0 at
        // 0.55 em.
        if (m.font != want) {
            const std::uint32_t g = font_glyph(face, u.c);
            const std::optional<double> em = g ? glyph_advance_em(face, g) : std::nullopt;
            m = {float(em ? *em : k_unknown_em), g, want};
        }
        r.glyphs.push_back(m.glyph);
        r.advances.push_back(m.em);
        const bool plain = u.c >= 0x20 && !(u.c == 0xFFFD && u.bytes == 1);  // a real U+FFFD takes 3 bytes
        const std::string_view bytes = plain ? text.substr(pos, u.bytes) : std::string_view("\xEF\xBF\xBD");
        r.utf8 += bytes;
        // Counts the bytes written, not those read: one malformed byte adds 3, which keeps the sum
        // equal to utf8.size().
        r.cluster_bytes.push_back(int(bytes.size()));
        pos += u.bytes;
    }
    return r;
}

}  // namespace tavik
