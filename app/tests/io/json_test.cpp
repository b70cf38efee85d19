/*
 * Exercises the JSON reader and writer through their text: parse_json gives a result holding
 * either a tree or a fault message, and the number, string, compact and pretty writers turn values
 * back into text. Several tests are tables whose rows run through one loop, with SCOPED_TRACE
 * naming the row that fails. The writer tests read their own output again, so reader and writer
 * have to agree on number kinds, escapes and key order. Doubles are compared through the bits
 * helper, and the fault table gets its messages through parse_fault.
 */
#include "io/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace tavik;

namespace {

// Gives the fault message, or "(parsed)" when the text was accepted. A row that wrongly parses
// then fails as a readable mismatch against its expected message, and error() is not asked of a
// result that holds a value.
std::string parse_fault(std::string_view text) {
    auto r = parse_json(text);
    return r.ok() ? std::string("(parsed)") : r.error();
}

// Copies the eight bytes of the double into an integer. Comparing these integers tells -0.0 from
// 0.0, which == on doubles would call equal, and it leaves no tolerance for a last-digit error.
std::uint64_t bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

}  // namespace

TEST(Json, FaultTextsGiveLineAndColumn) {
    struct Case {
        const char* name;
        // A std::string and not a literal pointer, because some rows are built at run time, such
        // as the 128 open brackets.
        std::string text;
        const char* fault;
    };
    // The column depends on the kind of fault. A repeated key is placed at its opening quote: in
    // the row with b, a, b, a the second "b" opens at byte 18. Malformed UTF-8 is placed at the
    // closing quote, since "a\xff" reports column 4 and not 3. A number out of range is placed at
    // its last digit, so 1e400 gives column 5. A text that ends too early gives the column of its
    // last byte, and an empty text gives column 0.
    const Case cases[] = {
        {"empty", "", "EOF while parsing a value at line 1 column 0"},
        {"only blanks", " \n\t", "EOF while parsing a value at line 2 column 1"},
        {"byte-order mark after a blank", " \xEF\xBB\xBF{}", "expected value at line 1 column 2"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"repeated key", "{\"a\": 1,\n \"a\": 2}", "duplicate key `a` at line 2 column 2"},
        {"two repeated keys: the earlier repeat", "{\"b\": 1, \"a\": 2, \"b\": 3, \"a\": 4}",
         "duplicate key `b` at line 1 column 18"},
        {"repeated key nested", "[{},\n {\"x\": {\"k\": 1, \"k\": 1}}]", "duplicate key `k` at line 2 column 17"},
        {"letter", "x", "expected value at line 1 column 1"},
        {"plus sign", "+1", "expected value at line 1 column 1"},
        {"after the value", "{} x", "trailing characters at line 1 column 4"},
        {"second value", "1 2", "trailing characters at line 1 column 3"},
        {"array trailing comma", "[1,]", "trailing comma at line 1 column 4"},
        {"object trailing comma", "{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"array no comma", "[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"object no comma", "{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"no colon", "{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"number key", "{1:2}", "key must be a string at line 1 column 2"},
        {"leading comma in object", "{,}", "key must be a string at line 1 column 2"},
        {"leading comma in array", "[,1]", "expected value at line 1 column 2"},
        {"open array", "[", "EOF while parsing a list at line 1 column 1"},
        {"open array after value", "[1", "EOF while parsing a list at line 1 column 2"},
        {"array after comma", "[1,", "EOF while parsing a value at line 1 column 3"},
        {"open object", "{", "EOF while parsing an object at line 1 column 1"},
        {"object after key", "{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"object after colon", "{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"object after comma", "{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
        {"open string", "\"abc", "EOF while parsing a string at line 1 column 4"},
        {"short null", "nul", "EOF while parsing a value at line 1 column 3"},
        {"bad null", "nulx", "expected ident at line 1 column 4"},
        {"bad true", "tru e", "expected ident at line 1 column 4"},
        {"bad escape", "\"\\x\"", "invalid escape at line 1 column 3"},
        {"escape at end", "\"\\", "EOF while parsing a string at line 1 column 2"},
        {"short hex escape", "\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        {"bad hex digit", "\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"lone trailing surrogate", "\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"surrogate without pair", "\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"surrogate with bad pair", "\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"raw line feed in string", "\"a\nb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"raw tab in string", "[\"a\tb\"]",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
        {"bad UTF-8", "\"a\xff\"", "invalid unicode code point at line 1 column 4"},
        {"encoded surrogate", "\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
        {"leading zero", "01", "invalid number at line 1 column 2"},
        {"minus alone", "-", "EOF while parsing a value at line 1 column 1"},
        {"minus letter", "-x", "invalid number at line 1 column 2"},
        {"point at end", "1.", "EOF while parsing a value at line 1 column 2"},
        {"point letter", "1.x", "invalid number at line 1 column 3"},
        {"exponent at end", "1e", "EOF while parsing a value at line 1 column 2"},
        {"exponent letter", "1e+x", "invalid number at line 1 column 4"},
        {"too large", "1e400", "number out of range at line 1 column 5"},
        {"too large negative", "[-2e308]", "number out of range at line 1 column 7"},
        {"second line", "{\n  \"a\": x\n}", "expected value at line 2 column 8"},
        {"128 levels", std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
        {"128 objects",
         [] {
             std::string s;
             // One opened object is the five bytes {"a": so the brace of the 128th stands at 127 *
             // 5 + 1 = 636, the column the row expects. The limit counts objects in the same way
             // as arrays.
             for (int k = 0; k < 128; ++k) s += "{\"a\":";
             return s;
         }(),
         "recursion limit exceeded at line 1 column 636"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_fault(c.text), c.fault);
    }
}

// The deepest nesting that is accepted. Together with the 128-level rows of the fault table it
// fixes the limit from both sides.
TEST(Json, ReadsNesting127Deep) {
    std::string s = std::string(127, '[') + std::string(127, ']');
    auto r = parse_json(s);
    ASSERT_TRUE(r.ok()) << r.error();
    int depth = 0;
    // Points into the tree held by r, so the walk copies nothing and r has to outlive it.
    const Json* v = &*r;
    // The innermost array is empty and ends the walk. With 127 arrays there are 126 steps from the
    // outermost to that one, hence the 126 below.
    while (v->is_array() && !v->array().empty()) {
        v = &v->array()[0];
        ++depth;
    }
    EXPECT_EQ(depth, 126);
}

// The kind follows the written form and the range. A whole number without point or exponent is
// UInt up to 18446744073709551615, or Int when negative down to -9223372036854775808; one step
// beyond either limit becomes Float. A point or an exponent gives Float even for a whole value
// such as 2e0. The text -0 is Float too, because an integer could not keep the sign of zero.
TEST(Json, NumbersKeepTheirWrittenKind) {
    struct Case {
        const char* text;
        JsonKind kind;
        // The value alone cannot tell the rows at the limits apart: 18446744073709551615 and
        // 18446744073709551616 round to the same double, so only the kind separates them.
        double value;
    };
    const Case cases[] = {
        {"3", JsonKind::UInt, 3},
        {"0", JsonKind::UInt, 0},
        {"18446744073709551615", JsonKind::UInt, 18446744073709551615.0},
        {"18446744073709551616", JsonKind::Float, 18446744073709551616.0},
        {"-3", JsonKind::Int, -3},
        {"-9223372036854775808", JsonKind::Int, -9223372036854775808.0},
        {"-9223372036854775809", JsonKind::Float, -9223372036854775809.0},
        {"3.0", JsonKind::Float, 3},
        {"2e0", JsonKind::Float, 2},
        {"2E+2", JsonKind::Float, 200},
        {"-0", JsonKind::Float, -0.0},
        {"0.1", JsonKind::Float, 0.1},
        {"1e-400", JsonKind::Float, 0.0},
        {"-1e-400", JsonKind::Float, -0.0},
        {"5e-324", JsonKind::Float, 5e-324},
        {"1.7976931348623157e308", JsonKind::Float, 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = parse_json(c.text);
        ASSERT_TRUE(r.ok()) << r.error();
        // Has to stop the test on a mismatch: the std::get calls below pick the alternative by the
        // expected kind, and std::get throws when the variant holds another one.
        ASSERT_EQ(r->kind(), c.kind);
        double got = 0;
        switch (c.kind) {
            case JsonKind::UInt:
                got = double(std::get<std::uint64_t>(r->v));
                break;
            case JsonKind::Int:
                got = double(std::get<std::int64_t>(r->v));
                break;
            default:
                got = std::get<double>(r->v);
        }
        // Bits are needed for the rows -0 and -1e-400, whose result is a negative zero. A plain
        // comparison would also accept a positive zero there.
        EXPECT_EQ(bits(got), bits(c.value));
    }
}

// Keys are ordered by their bytes, not by the order in the text: capital A (0x41), then a (0x61),
// and after the shared "a" the underscore (0x5F) comes ahead of b (0x62).
TEST(Json, ObjectsSortKeysAndRefuseARepeat) {
    auto r = parse_json(R"({"b": 3, "a": 2, "a_b": 4, "ab": 5, "A": 6})");
    ASSERT_TRUE(r.ok()) << r.error();
    const auto& m = r->object().members;
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].key, "A");
    EXPECT_EQ(m[1].key, "a");
    EXPECT_EQ(m[2].key, "a_b");  // underscore sorts before the letters
    EXPECT_EQ(m[3].key, "ab");
    EXPECT_EQ(m[4].key, "b");
    // The value has to move together with its key: "b" came first in the text with 3 and is last
    // after sorting.
    EXPECT_EQ(std::get<std::uint64_t>(m[4].value.v), 3u);
    EXPECT_EQ(std::get<std::uint64_t>(m[1].value.v), 2u);
    // A key given twice is refused, never one of its values taken silently (the fault table has the texts).
    EXPECT_FALSE(parse_json(R"({"b": 1, "a": 2, "b": 3})").ok());
    // A UTF-8 byte-order mark at the start is skipped.
    auto bom = parse_json("\xEF\xBB\xBF" + std::string(R"({"a": [1]})"));
    ASSERT_TRUE(bom.ok()) << bom.error();
    // The mark leaves no trace in the tree, so the text written from it starts directly with the
    // brace.
    EXPECT_EQ(write_json_compact(*bom), R"({"a":[1]})");

    // Unlike the parser, insert takes a key that is already present and replaces its value: three
    // inserts leave two members, and "combos" holds 3.0. The members stay sorted, with
    // "combo_settings" ahead of "combos" because the underscore sorts before s.
    JsonObject o;
    o.insert("combos", Json(1.0));
    o.insert("combo_settings", Json(2.0));
    o.insert("combos", Json(3.0));
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o.members[0].key, "combo_settings");
    EXPECT_EQ(*o.find("combos"), Json(3.0));
    // erase tells whether it removed something, so the second call on the same key gives false,
    // and find then answers with a null pointer.
    EXPECT_TRUE(o.erase("combos"));
    EXPECT_FALSE(o.erase("combos"));
    EXPECT_EQ(o.find("combos"), nullptr);
}

TEST(Json, StringEscapesReadAndWrite) {
    auto r = parse_json(R"("a\"b\\c\/d\b\f\n\r\t\u00e9\u20AC\ud83d\ude00\u0000")");
    ASSERT_TRUE(r.ok()) << r.error();
    static const char want[] = "a\"b\\c/d\b\f\n\r\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0";
    // The length is passed because a zero byte belongs to the expected text; a string built from
    // the pointer alone would stop there. The - 1 drops the terminator that the compiler adds to
    // the literal.
    EXPECT_EQ(r->string(), std::string(want, sizeof want - 1));

    struct Case {
        std::string text;
        const char* written;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"Proyek baru", R"("Proyek baru")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"\x1b\x01\x1f", R"("\u001b\u0001\u001f")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"/\x7f", "\"/\x7f\""},
        {"300\xC3\x97"
         "500 \xC3\xA9",
         "\"300\xC3\x97"
         "500 \xC3\xA9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.written);
        auto back = parse_json(out);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back->string(), c.text);
    }
}

// Whole values get ".0", so that they read back as Float and not as an integer. Exponent form
// starts at 1e16 on the large side, while 9999999999999998.0 is still written out; on the small
// side 0.00001 is written out and 0.000001 becomes 1e-6. A positive exponent carries a plus sign.
// The digits are as many as reading back needs: 0.1 + 0.2 takes seventeen.
TEST(Json, NumberFormFollowsTheExponentRules) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3.0"},
        {420.0, "420.0"},
        {20.0, "20.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {12.5, "12.5"},
        {0.85, "0.85"},
        {0.0466, "0.0466"},
        {-2.75, "-2.75"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {2.5e20, "2.5e+20"},
        {-1e16, "-1e+16"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {0.000001, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {-1.5e-7, "-1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123456.789, "123456.789"},
        {4294967296.0, "4294967296.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_json_number(c.v), c.text);
        auto back = parse_json(c.text);
        ASSERT_TRUE(back.ok()) << back.error();
        ASSERT_EQ(back->kind(), JsonKind::Float);
        EXPECT_EQ(bits(std::get<double>(back->v)), bits(c.v));
    }
}

// Even steps take 64 random bits as a double, which reaches subnormals and extreme exponents. Odd
// steps draw magnitudes from 1e-8 to 1e20, the span where the written form changes between plain
// digits and exponent. The seed is fixed, so the generator gives the same sequence on a repeated
// run.
TEST(Json, EveryWrittenNumberReadsBackToTheSameDouble) {
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> mag(-8.0, 20.0);
    for (int k = 0; k < 20000; ++k) {
        double v;
        if (k % 2 == 0) {
            std::uint64_t b = rng();
            std::memcpy(&v, &b, sizeof v);
            // Random bits can form an infinity or a NaN, for which JSON has no number.
            if (!std::isfinite(v)) continue;
        } else {
            // The odd steps alternate in sign: k = 1 is positive, k = 3 negative, k = 5 positive
            // again.
            v = std::pow(10.0, mag(rng)) * (k % 4 == 1 ? 1 : -1);
        }
        std::string t = format_json_number(v);
        auto back = parse_json(t);
        ASSERT_TRUE(back.ok()) << t;
        ASSERT_EQ(back->kind(), JsonKind::Float) << t;
        ASSERT_EQ(bits(std::get<double>(back->v)), bits(v)) << t;
    }
}

// The members are inserted out of order, y before x and list before empty, so that the expected
// texts also show the sorting. The number type given to Json decides the output: the double 1.0 is
// written with its point, the integers 3 and -4 without one.
TEST(Json, WritersLayOutTheTree) {
    JsonObject inner;
    inner.insert("y", Json(std::uint64_t(3)));
    inner.insert("x", Json(1.0));
    JsonObject root;
    root.insert("list", Json(JsonArray{Json(true), Json(nullptr), Json(std::int64_t(-4))}));
    root.insert("empty", Json(JsonArray{}));
    root.insert("name", Json("é"));
    root.insert("inner", Json(std::move(inner)));
    Json v(std::move(root));
    EXPECT_EQ(write_json_compact(v), R"({"empty":[],"inner":{"x":1.0,"y":3},"list":[true,null,-4],"name":"é"})");
    // The pretty form indents by two spaces per level, keeps an empty array on its line as [] and
    // ends at the closing brace without a line feed.
    EXPECT_EQ(write_json_pretty(v),
              "{\n  \"empty\": [],\n  \"inner\": {\n    \"x\": 1.0,\n    \"y\": 3\n  },\n"
              "  \"list\": [\n    true,\n    null,\n    -4\n  ],\n  \"name\": \"é\"\n}");
    auto back = parse_json(write_json_pretty(v));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, v);
}

// These are the phrases that the type faults of the record reader put after "invalid type:".
// Scalars show their value, with strings quoted and escaped again, while arrays and objects are
// named only by kind so that a large one cannot fill the message.
TEST(Json, FoundTextsDescribeValues) {
    struct Case {
        const char* text;
        const char* found;
    };
    const Case cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {"false", "boolean `false`"},
        {"300", "integer `300`"},
        {"-1", "integer `-1`"},
        {"2.0", "floating point `2.0`"},
        {"12", "integer `12`"},
        {"12.0", "floating point `12.0`"},
        {"0.1", "floating point `0.1`"},
        {R"("a\"b\\c\nd")", R"(string "a\"b\\c\nd")"},
        {"[1]", "sequence"},
        {"{}", "map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = parse_json(c.text);
        ASSERT_TRUE(v.ok()) << v.error();
        EXPECT_EQ(json_found_text(*v), c.found);
    }
}
