/*
 * Turns UTF-8 text into text the fonts can draw, by swapping listed icons above U+FFFF for
 * private-use code points. drawable_text decodes one code point at a time, looks up the large ones
 * and encodes the result again; needs_mapping is a quick byte scan for text that may need this.
 * Bad bytes become U+FFFD instead of stopping the pass.
 */
#include "gui/glyph_map.hpp"

#include <array>

namespace tavik {
namespace {

constexpr char32_t k_replacement = 0xFFFD;
constexpr char32_t k_variation_selector_16 = 0xFE0F;

constexpr std::array<IconGlyph, 21> k_icons = {{
    {U'📄', 0xE000},    {U'📐', 0xE001},    {U'🔍', 0xE002},    {U'💾', 0xE003},    {U'📈', 0xE004},    {U'📷', 0xE005},
    {U'🔒', 0xE006},    {U'🔧', 0xE007},    {U'🕘', 0xE008},    {U'🖼', 0xE009}, {U'🗁', 0xE00A}, {U'🗋', 0xE00B},
    {U'🗐', 0xE00C}, {U'🗑', 0xE00D}, {U'🛠', 0xE00E}, {U'🌙', 0xE00F},    {U'🎨', 0xE010},    {U'🏠', 0xE011},
    {U'🏷', 0xE012}, {U'👥', 0xE013},    {U'👁', 0xE014},
}};

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
// An invalid, overlong or truncated sequence yields U+FFFD and consumes one byte.
char32_t decode_one(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest value allowed for the length, used to reject overlong forms: C0 80 decodes to
    // 0, below 0x80.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up, cannot start a sequence.
        ++i;
        return k_replacement;
    }
    if (i + len > s.size()) {
        ++i;
        return k_replacement;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded next: E2
            // 41 gives U+FFFD and then "A".
            ++i;
            return k_replacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes 0xC0 | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return k_replacement;
    }
    i += len;
    return cp;
}

}  // namespace

std::span<const IconGlyph> icon_glyphs() { return k_icons; }

char32_t drawn_code_point(char32_t cp) {
    for (const auto& g : k_icons)
        if (g.code_point == cp) return g.drawn_as;
    // Zero means "not an icon"; no entry may therefore use 0 as its drawn value.
    return 0;
}

bool needs_mapping(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // EF also starts other characters, so true means only that a mapping may be needed.
        if (b >= 0xF0 || b == 0xEF) return true;  // 4-byte sequences; U+FE0F starts with EF
    }
    return false;
}

std::string utf8_encode(char32_t cp) {
    // Surrogates and values past the Unicode range have no valid UTF-8 form.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = k_replacement;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    // The loop has no step of its own: decode_one moves `i` by at least one byte, even on bad
    // input.
    for (size_t i = 0; i < text.size();) out.push_back(decode_one(text, i));
    return out;
}

std::string drawable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t cp = decode_one(text, i);
        // Dropped without a trace, so an icon followed by it yields just the one glyph.
        if (cp == k_variation_selector_16) continue;
        if (cp < 0x10000) {
            // Tells a bad byte from a real U+FFFD in the text: the real one takes three bytes and
            // is copied as it stands.
            if (cp == k_replacement && i - start == 1 && static_cast<unsigned char>(text[start]) >= 0x80)
                out += utf8_encode(k_replacement);
            else
                out.append(text.substr(start, i - start));
            continue;
        }
        const char32_t drawn = drawn_code_point(cp);
        // An icon outside the table shows as U+FFFD. A listed one such as U+1F4C4 becomes U+E000,
        // written as EE 80 80.
        out += utf8_encode(drawn != 0 ? drawn : k_replacement);
    }
    return out;
}

}  // namespace tavik
