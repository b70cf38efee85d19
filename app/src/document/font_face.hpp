// The font parser on FreeType: a TrueType face read from bytes in memory, its glyph for a
// character, and a glyph's unscaled horizontal advance divided by the units per em. The bytes
// are not copied: they must outlive the face (the built-in fonts live as long as the program).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tavik {

// One parsed face with its own FreeType library (a library is not shared between threads).
struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();
};

// None when FreeType cannot read the bytes as a scalable font.
std::shared_ptr<FontFace> parse_font(std::string_view bytes);
// The glyph of code point c; 0 when the font has none.
std::uint32_t font_glyph(const FontFace& f, char32_t c);
// The glyph's advance ÷ units per em, from the unscaled, unhinted metrics; none when unknown.
std::optional<double> glyph_advance_em(const FontFace& f, std::uint32_t glyph);

}  // namespace tavik
