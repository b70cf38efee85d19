#include "base/text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tavik;

TEST(Text, ControlCharactersLeaveTitlesOnOneLine) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string in, one_line, kept;
    };
    const Case cases[] = {
        {"line feed", "Gedung\nA", "Gedung A", "Gedung\nA"},
        {"CR LF is one break", "Gedung\r\nA", "Gedung A", "Gedung\r\nA"},
        {"lone CR", "Gedung\rA", "Gedung A", "Gedung\rA"},
        {"tab", "Gedung\tA", "Gedung A", "Gedung\tA"},
        {"NUL BEL ESC DEL dropped", "Ge\0du\ang\x1b A\x7f"s, "Gedung A", "Gedung A"},
        {"C1 controls dropped, NEL a break", "A\xC2\x9B" "B\xC2\x85" "C", "AB C", "AB\xC2\x85" "C"},
        {"letters beyond ASCII kept", "Men\xC3\xA1ra \xE2\x80\x94 \xCE\xA6", "Men\xC3\xA1ra \xE2\x80\x94 \xCE\xA6",
         "Men\xC3\xA1ra \xE2\x80\x94 \xCE\xA6"},
        {"malformed bytes kept", "a\xFF\xC2", "a\xFF\xC2", "a\xFF\xC2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clean_control_chars(c.in), c.one_line);
        EXPECT_EQ(clean_control_chars(c.in, Breaks::Keep), c.kept);
    }
}
