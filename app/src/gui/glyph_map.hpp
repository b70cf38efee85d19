// Drawable form of screen texts. The GUI font atlas holds 16-bit characters only, so the few
// icons above U+FFFF that screen texts use (📄 📐 🔍 💾 …) are rasterised into the atlas under
// private-use code points; texts stay as written and only drawing maps them through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct IconGlyph {
    char32_t code_point;  // the character as written in screen texts (above U+FFFF)
    char32_t drawn_as;    // its private-use code point in the font atlas
};

// Every icon above U+FFFF that screen texts use, with its atlas code point.
std::span<const IconGlyph> icon_glyphs();

// The private-use code point that stands for `cp`, or 0 when `cp` has none.
char32_t drawn_code_point(char32_t cp);

// True when `text` holds a character that drawing must map (any UTF-8 sequence of 4 bytes).
bool needs_mapping(std::string_view text);

// `text` with each icon above U+FFFF replaced by its private-use code point, any other
// character above U+FFFF by U+FFFD, variation selector U+FE0F dropped, and invalid UTF-8
// bytes replaced by U+FFFD. Texts of the Basic Multilingual Plane come back unchanged.
std::string drawable_text(std::string_view text);

// The code points of a UTF-8 text (invalid bytes as U+FFFD).
std::vector<char32_t> code_points(std::string_view text);

// UTF-8 encoding of one code point (invalid ones give U+FFFD).
std::string utf8_encode(char32_t cp);

}  // namespace tavik
