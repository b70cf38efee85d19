// The R12 writer: rectangle corners, number decimals, the empty layer table, and files read back
// by ezdxf as AC1009 with their texts intact (control characters blanked, "×" in Windows-1252).
#include "drawing/dxf_r12.hpp"

#include "ezdxf_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tavik;
using tavik::fixture::EzdxfReader;

namespace {

// Splits on '\n' only, so the final newline adds no empty line and a '\r' would stay in its line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The value after each occurrence of group `code`.
std::vector<std::string> values(const std::string& text, const std::string& code) {
    // Steps by two so that only code lines are compared: a value line that happens to read "10" is
    // not taken for a code. Codes are compared as text, so they must be unpadded ("8", not "  8").
    const auto l = lines_of(text);
    std::vector<std::string> out;
    for (std::size_t k = 0; k + 1 < l.size(); k += 2)
        if (l[k] == code) out.push_back(l[k + 1]);
    return out;
}

}  // namespace

TEST(DxfR12, RectangleEdgesRoundTheCorners) {
    std::string out;
    // The first pair is the centre, then width and height: x is 1000 ∓ 150, so 850 and 1150, and y
    // is -200 ∓ 250, so -450 and 50. Groups 10/20 start an edge and 11/21 end it, so each edge
    // must end where the next begins.
    dxf_r12_rect(out, "KOLOM", 1000, -200, 300, 500);
    EXPECT_EQ(values(out, "10"), (std::vector<std::string>{"850.00", "1150.00", "1150.00", "850.00"}));
    EXPECT_EQ(values(out, "20"), (std::vector<std::string>{"-450.00", "-450.00", "50.00", "50.00"}));
    EXPECT_EQ(values(out, "11"), (std::vector<std::string>{"1150.00", "1150.00", "850.00", "850.00"}));
    EXPECT_EQ(values(out, "21"), (std::vector<std::string>{"-450.00", "50.00", "50.00", "-450.00"}));
    EXPECT_EQ(values(out, "8"), std::vector<std::string>(4, "KOLOM"));
}

TEST(DxfR12, NumbersAndTheEmptyLayerTable) {
    std::string out;
    dxf_r12_header(out, {});
    EXPECT_EQ(values(out, "70"), (std::vector<std::string>{"4", "0"}));  // $INSUNITS mm, then no layers
    // The header leaves ENTITIES open, so entities are appended straight after it and dxf_r12_end
    // comes last.
    EXPECT_TRUE(out.ends_with("0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"));
    std::string e;
    dxf_r12_text(e, "TEKS", 10, 20, 60, "K1");
    dxf_r12_circle(e, "TULANGAN", 0, 0, 9.5);
    // Text height has one decimal, radius and coordinates have two.
    EXPECT_EQ(values(e, "40"), (std::vector<std::string>{"60.0", "9.50"}));
    EXPECT_EQ(values(e, "72"), std::vector<std::string>{"1"});
    EXPECT_EQ(values(e, "73"), std::vector<std::string>{"2"});
    EXPECT_EQ(values(e, "11"), std::vector<std::string>{"10.00"});
}

TEST(DxfR12, TextsInWindows1252) {
    // Literals are split after a hex escape because digits that follow would be read as part of
    // it. The last input has an explicit length of 9 since it holds a NUL; its NUL, bell and
    // escape vanish, while "\r\n" becomes one blank.
    const std::pair<std::string, std::string> rows[] = {
        {"B 300\u00d7500",
         "B 300\xd7"
         "500"},
        {"\u20ac 5", "\x80 5"},
        {"Ø16",
         "\xd8"
         "16"},
        {"a\nb\rc", "a b c"},
        {"\u2300 \U0001F600", "? ?"},
        {std::string("x\xc3"), "x?"},
        {std::string("a\0b\a\x1b"
                     "c\r\nd",
                     9),
         "abc d"},
    };
    for (const auto& [in, want] : rows) {
        SCOPED_TRACE(want);
        EXPECT_EQ(to_windows_1252(in), want);
    }
}

TEST(DxfR12, FileReadsBackWithItsTexts) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::string out;
    dxf_r12_header(out, {{"KOLOM", 1}, {"TEKS", 7}, {"TULANGAN", 3}});
    dxf_r12_rect(out, "KOLOM", 1000, -200, 300, 500);
    dxf_r12_line(out, "KOLOM", 0, 0, 100, 100);
    dxf_r12_circle(out, "TULANGAN", 900, -400, 9.5);
    dxf_r12_text(out, "TEKS", 1000, -200, 60, "K1\rlantai 2");
    dxf_r12_text(out, "TEKS", 1000, -300, 60, "B 300\u00d7500\nØ16");
    dxf_r12_end(out);
    EXPECT_EQ(out.find('\r'), std::string::npos);
    auto r = reader.read(out, R"(
msp = doc.modelspace()
print('codepage', doc.header.get('$DWGCODEPAGE', ''))
print('counts', len(msp.query('LINE')), len(msp.query('CIRCLE')), len(msp.query('TEXT')))
print('layers', ','.join(sorted(l.dxf.name for l in doc.layers)))
for t in msp.query('TEXT'): print('text', t.dxf.text)
)");
    EXPECT_EQ(r["errors"], "0") << r["error"];
    EXPECT_EQ(r["version"], "AC1009");
    EXPECT_EQ(r["codepage"], "ANSI_1252");
    // Five lines: the rectangle's four edges and the single line.
    EXPECT_EQ(r["counts"], "5 1 2");
    EXPECT_EQ(r["text"], "K1 lantai 2 | B 300×500 Ø16");
}
