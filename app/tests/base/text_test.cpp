/*
 * Checks three text helpers with tables of named or labelled cases: cleaning control characters,
 * replacing in place and comparing without regard to case. The rows concentrate on bytes that a
 * simple loop gets wrong, such as multi-byte letters, malformed sequences and empty patterns.
 */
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
    // The s suffix keeps the text after the embedded NUL. Some literals are split because a hex
    // escape takes every hex digit that follows: "\x9B" joined to "B" would be read as one longer
    // escape.
    const Case cases[] = {
        {"line feed", "Gedung\nA", "Gedung A", "Gedung\nA"},
        {"CR LF is one break", "Gedung\r\nA", "Gedung A", "Gedung\r\nA"},
        {"lone CR", "Gedung\rA", "Gedung A", "Gedung\rA"},
        {"tab", "Gedung\tA", "Gedung A", "Gedung\tA"},
        {"NUL BEL ESC DEL dropped", "Ge\0du\ang\x1b A\x7f"s, "Gedung A", "Gedung A"},
        {"C1 controls dropped, NEL a break",
         "A\xC2\x9B"
         "B\xC2\x85"
         "C",
         "AB C",
         "AB\xC2\x85"
         "C"},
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

TEST(Text, ReplaceAllGoesLeftToRightWithoutRescanning) {
    struct Case {
        const char* name;
        std::string in, from, to, out;
    };
    // The search goes on after the inserted text: "aa" with a → aa gives "aaaa" and ends, and
    // "&amp;lt;" stops at "&lt;".
    const Case cases[] = {
        {"every occurrence", "kN + kN", "kN", "tf", "tf + tf"},
        {"replacement holds the pattern", "aa", "a", "aa", "aaaa"},
        {"overlaps taken from the left", "aaa", "aa", "b", "ba"},
        {"entity after entity", "&amp;lt;", "&amp;", "&", "&lt;"},
        {"to nothing", "a-b-c", "-", "", "abc"},
        {"not found", "kgf", "kN", "tf", "kgf"},
        {"empty pattern changes nothing", "abc", "", "x", "abc"},
        {"empty text", "", "a", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string s = c.in;
        replace_all(s, c.from, c.to);
        EXPECT_EQ(s, c.out);
    }
}

TEST(Text, EqualsCiFoldsAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // "[" and "{", like "@" and "`", differ only in bit 0x20, the same bit that separates upper
    // from lower case, so folding without a check for letters would match them.
    const Case cases[] = {
        {".METRE.", ".metre.", true},    {"Units", "uNITS", true}, {"", "", true},
        {"metre", "metres", false},      {"[", "{", false},        {"@", "`", false},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é: only ASCII letters fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equals_ci(c.a, c.b), c.equal);
        // Swapped arguments must give the same answer.
        EXPECT_EQ(equals_ci(c.b, c.a), c.equal);
    }
}
