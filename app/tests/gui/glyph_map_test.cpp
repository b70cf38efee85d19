/*
 * Checks how text is made drawable by a font atlas limited to the Basic Multilingual Plane: icons
 * above U+FFFF move to private-use code points, and what cannot be drawn becomes U+FFFD. The
 * expected icon strings are built with the mapping itself, so they follow the table if its slots
 * change.
 */
#include "gui/glyph_map.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace tavik;

TEST(GlyphMap, IconsMapToDistinctPrivateUseCodePoints) {
    std::set<char32_t> seen;
    for (const auto& g : icon_glyphs()) {
        EXPECT_GT(g.code_point, 0xFFFFu);
        EXPECT_GE(g.drawn_as, 0xE000u);
        EXPECT_LE(g.drawn_as, 0xF8FFu);
        EXPECT_TRUE(seen.insert(g.drawn_as).second);
        EXPECT_EQ(drawn_code_point(g.code_point), g.drawn_as);
    }
    EXPECT_EQ(drawn_code_point(U'A'), 0u);
}

TEST(GlyphMap, DrawableTextMapsOnlyWhatTheAtlasCannotHold) {
    const std::string pua_doc = utf8_encode(drawn_code_point(U'📄'));
    const std::string pua_ruler = utf8_encode(drawn_code_point(U'📐'));
    struct Case {
        const char* name;
        std::string in, out;
    };
    // Literals are split after an escape such as \xFF because a following b would be read as
    // another hex digit. The truncated icon has three of its four bytes, and each yields its own
    // U+FFFD.
    const Case cases[] = {
        {"plain text", "Analisa & Desain", "Analisa & Desain"},
        {"BMP symbols stay", "rasio ≤ 1,00 — φMn × Ω₀ ² ³ Σ ✔ ⚠", "rasio ≤ 1,00 — φMn × Ω₀ ² ³ Σ ✔ ⚠"},
        {"icon at start", "📄 Laporan", pua_doc + " Laporan"},
        {"two icons", "📐📄", pua_ruler + pua_doc},
        {"unknown non-BMP", "a😀b",
         "a\xEF\xBF\xBD"
         "b"},
        {"variation selector dropped", "⚠\xEF\xB8\x8F awas", "⚠ awas"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"truncated icon", std::string("x\xF0\x9F\x93"), "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawable_text(c.in), c.out);
    }
    EXPECT_FALSE(needs_mapping("rasio ≤ 1,00 — φ"));
    EXPECT_TRUE(needs_mapping("💾 Simpan"));
}

TEST(GlyphMap, Utf8EncodeCoversAllLengths) {
    EXPECT_EQ(utf8_encode(U'A'), "A");
    EXPECT_EQ(utf8_encode(U'Ω'), "Ω");
    EXPECT_EQ(utf8_encode(U'≤'), "≤");
    EXPECT_EQ(utf8_encode(U'💾'), "💾");
    // A surrogate and the first value past U+10FFFF have no valid UTF-8 form, so both encode as
    // U+FFFD.
    EXPECT_EQ(utf8_encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(0x110000), "\xEF\xBF\xBD");
}
