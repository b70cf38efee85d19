// The AC1015 writer: the group encoding, the entity groups that depend on values, files read back
// by ezdxf with its audit (the bare document, three layouts, every entity kind), and one golden
// file of a small document.
#include "drawing/dxf.hpp"

#include "ezdxf_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "test_data_dir.hpp"

using namespace tavik;
using tavik::fixture::EzdxfReader;

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// std::stoi skips the blanks that pad a code, so "  0" gives 0. A line break inside a value would
// shift all later pairs, and a code line that is not a number makes std::stoi throw.
Groups parse(const std::string& text) {
    Groups out;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) out.emplace_back(std::stoi(code), value);
    return out;
}

// Writes one entity into a fresh writer, so a test sees its groups without the tables and sections
// of a document.
Groups entity_groups(const CadEntity& e) {
    DxfWriter w;
    dxf_write_entity(w, e, 0x1F, false);
    return parse(w.out);
}

std::size_t count(const Groups& g, int code) {
    return std::size_t(std::count_if(g.begin(), g.end(), [&](const auto& p) { return p.first == code; }));
}

// Keeps the order of the file, so with an INSERT and its attributes the first value of a shared
// code is the INSERT's own.
std::vector<std::string> values(const Groups& g, int code) {
    std::vector<std::string> out;
    for (const auto& [c, v] : g)
        if (c == code) out.push_back(v);
    return out;
}

// How many groups of `code` each section holds.
std::map<std::string, std::size_t> in_sections(const Groups& g, int code) {
    std::map<std::string, std::size_t> out;
    std::string section;
    for (std::size_t k = 0; k < g.size(); ++k) {
        // A section's name is the value of the group right after its 0/SECTION pair, so the name
        // switches already at that pair.
        if (g[k].first == 0 && g[k].second == "SECTION" && k + 1 < g.size()) section = g[k + 1].second;
        // Adds 0 or 1 and so creates an entry for each section met, even one without the code. A
        // later at() therefore gives 0 for such a section and throws only when the section itself
        // is absent.
        out[section] += g[k].first == code;
    }
    return out;
}

CadEntity on(const char* layer, Entity e) { return {layer, std::move(e), std::nullopt, 1.0}; }

// A sheet's layout: its paper viewport (id 1) and the sheet viewport.
Layout layout(std::string name, bool with_paper_viewport = true) {
    Layout l;
    l.name = std::move(name);
    if (with_paper_viewport)
        l.entities.push_back(on("S-VIEWPORT", ent::Viewport{420.5, 297, 420.5, 297, 841, 594, 594, 1}));
    // The sheet at 1:50: 841 × 594 on paper shows 42050 × 29700 in the model, centred at half of
    // that, (21025, 14850). The view height 29700 over the paper height 594 gives the 50; the
    // paper viewport has 594 over 594, so 1:1.
    l.entities.push_back(on("S-VIEWPORT", ent::Viewport{420.5, 297, 21025, 14850, 841, 594, 29700, 2}));
    return l;
}

}  // namespace

TEST(DxfEncoding, GroupsArePaddedAndPureAscii) {
    struct Row {
        int code;
        std::string value;
        const char* written;
    };
    // Codes are right-aligned to three places. A character outside ASCII becomes \U+ with four hex
    // digits; one that needs more than four, or a byte that is not valid UTF-8, becomes a single
    // "?".
    const Row rows[] = {
        {0, "LINE", "  0\nLINE\n"},
        {70, "1", " 70\n1\n"},
        {330, "1F", "330\n1F\n"},
        {1, "caf\u00e9", "  1\ncaf\\U+00E9\n"},
        {1, "B 300\u00d7500", "  1\nB 300\\U+00D7500\n"},
        {1, "x\U0001F600y", "  1\nx?y\n"},
        {1, "a\nb\rc\td", "  1\na b c d\n"},  // control characters never break the pairs
        {1, std::string("bad \xff byte"), "  1\nbad ? byte\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.written);
        DxfWriter w;
        dxf_group(w, r.code, r.value);
        EXPECT_EQ(w.out, r.written);
    }
    // Values that would spoil a number are made plain: NaN is written as zero, and -1e-9, which
    // rounds to zero, loses its minus sign. Handles are upper-case hex without a prefix or
    // padding.
    DxfWriter w;
    dxf_real(w, 10, std::nan(""));
    dxf_real(w, 20, -1e-9);
    dxf_handle(w, 5, 0x12B);
    EXPECT_EQ(w.out, " 10\n0.000000\n 20\n0.000000\n  5\n12B\n");
}

TEST(DxfEncoding, EntityTextsEscapeSymbolsAndLineBreaks) {
    // The line break inside the text becomes a blank, but the one at its end leaves nothing
    // behind.
    EXPECT_EQ(dxf_escape_symbols("Ø16-150\n2 lapis\r"), "%%c16-150 2 lapis");
    // Both Ø and the diameter sign U+2300 become %%c.
    EXPECT_EQ(dxf_escape_symbols("90° ±0.00 \u2300"), "90%%d %%p0.00 %%c");
    // other controls are dropped, not printed as blanks
    EXPECT_EQ(dxf_escape_symbols(std::string("Gedung\0\a\x1b\x7f A", 12)), "Gedung A");
    const auto g = entity_groups(on("S-TEXT", ent::Text{"sudut 45°\nkiri", 0, 0, 2.5, 0, TextAlign::Left}));
    EXPECT_EQ(values(g, 1), std::vector<std::string>{"sudut 45%%d kiri"});
    EXPECT_EQ(count(g, 72), 0u);  // left: no justification, no alignment point
    EXPECT_EQ(count(g, 11), 0u);
    EXPECT_EQ(count(g, 73), 0u);
    // MiddleLeft is left-aligned too, yet its vertical part needs group 73, and then 72 is written
    // even though it is 0. Once justified, the text is placed by its alignment point in group 11,
    // so that has to be there as well.
    const auto m = entity_groups(on("S-TEXT", ent::Text{"K1", 5, 6, 2.5, 90, TextAlign::MiddleLeft}));
    EXPECT_EQ(values(m, 72), std::vector<std::string>{"0"});
    EXPECT_EQ(values(m, 73), std::vector<std::string>{"2"});
    EXPECT_EQ(values(m, 11), std::vector<std::string>{"5.000000"});
    EXPECT_EQ(values(m, 50), std::vector<std::string>{"90.000000"});
}

TEST(DxfEncoding, GroupsThatDependOnValues) {
    // linetype scale
    CadEntity line = on("S-GRID", ent::Line{0, 0, 1, 1});
    EXPECT_EQ(count(entity_groups(line), 48), 0u);
    line.ltscale = 50.0;
    EXPECT_EQ(values(entity_groups(line), 48), std::vector<std::string>{"50.000000"});
    // MTEXT in pieces of 250 characters, counted before the escapes
    const std::pair<std::size_t, std::pair<std::size_t, std::size_t>> mtext[] = {
        {250, {0, 1}}, {251, {1, 1}}, {500, {1, 1}}, {0, {0, 1}}};
    // Each row is a length with the expected number of groups 3 and 1. Full pieces go into group 3
    // and the last piece into group 1, so 251 gives 250 + 1. A text of exactly 500 gives 250 +
    // 250, not two full pieces and an empty end, and an empty text still writes its group 1.
    for (const auto& [n, groups] : mtext) {
        SCOPED_TRACE(n);
        const auto g = entity_groups(on("S-TEXT", ent::MText{std::string(n, 'a'), 0, 0, 3, 100}));
        EXPECT_EQ(count(g, 3), groups.first);
        EXPECT_EQ(count(g, 1), groups.second);
        for (const auto& v : values(g, 3)) EXPECT_EQ(v.size(), 250u);
        EXPECT_EQ(values(g, 1)[0].size(), n - 250 * groups.first);
    }
    // 251 characters of two UTF-8 bytes each: a cut by bytes would come too early, and a cut after
    // escaping could split a \U+00E9 in the middle.
    std::string wide;
    for (int k = 0; k < 251; ++k) wide += "\u00e9";
    const auto g = entity_groups(on("S-TEXT", ent::MText{wide, 0, 0, 3, 100}));
    EXPECT_EQ(values(g, 3)[0].size(), 250u * 7);  // 250 characters, each \U+00E9
    EXPECT_EQ(values(g, 1)[0], "\\U+00E9");
    // insert scale
    for (const auto& [scale, written] : {std::pair{1.0, 0u}, {1.0 + 1e-11, 1u}, {50.0, 1u}}) {
        SCOPED_TRACE(scale);
        // The scale is compared with 1 exactly: 1 + 1e-11 still writes its groups, although at six
        // decimals it prints as 1.
        const auto ins = entity_groups(on("S-BUBBLE", ent::Insert{"TAVIK-BUBBLE", {}, 0, 0, scale, 0}));
        EXPECT_EQ(count(ins, 41), written);
        EXPECT_EQ(count(ins, 43), written);
        EXPECT_EQ(count(ins, 66), 0u);
    }
    // a solid hatch of two loops
    const auto hatch = entity_groups(
        on("R-BAR", ent::Hatch{std::nullopt, {{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}}));
    // Group 91 is the number of loops and 93 the number of vertices of each. The angle (52) and
    // the pattern line count (78) belong to pattern hatches, so a solid one must leave them out.
    EXPECT_EQ(values(hatch, 91), std::vector<std::string>{"2"});
    EXPECT_EQ(values(hatch, 93), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(count(hatch, 52), 0u);
    EXPECT_EQ(count(hatch, 78), 0u);
    EXPECT_EQ(values(hatch, 2), std::vector<std::string>{"SOLID"});
    // a dimension with empty text shows the measured value: no group 1
    ent::Dimension d;
    d.block = "*D1", d.style = "TAVIK-1-50";
    EXPECT_EQ(count(entity_groups(on("S-DIM", d)), 1), 0u);
    d.text = "6 m";
    EXPECT_EQ(values(entity_groups(on("S-DIM", d)), 1), std::vector<std::string>{"6 m"});
}

TEST(DxfEncoding, InsertAttributesFollowTheReference) {
    // attribute (2, 0) of height 2 under scale 10 and rotation 90 at (100, 0): at (100, 20), height 20
    ent::Insert ins{"TAVIK-LEVEL", {{"ELEV", "+3.500", 2, 0, 2, TextAlign::MiddleCenter}}, 100, 0, 10, 90};
    const auto g = entity_groups(on("S-LEVEL", ins));
    const auto types = values(g, 0);
    EXPECT_EQ(types, (std::vector<std::string>{"INSERT", "ATTRIB", "SEQEND"}));
    // Group 66 announces that attributes follow, and SEQEND closes them. Without attributes both
    // 66 and SEQEND have no place.
    EXPECT_EQ(values(g, 66), std::vector<std::string>{"1"});
    // Index 0 is the INSERT's own point, index 1 the attribute's. The offset (2, 0) is scaled to
    // (20, 0), turned by 90 degrees to (0, 20), then moved by (100, 0).
    EXPECT_EQ(values(g, 10)[1], "100.000000");
    EXPECT_EQ(values(g, 20)[1], "20.000000");
    // The INSERT writes no group 40, so the first one is already the attribute's height, 2 × 10.
    EXPECT_EQ(values(g, 40)[0], "20.000000");
    // An ATTRIB holds its vertical justification in group 74, where a TEXT uses 73.
    EXPECT_EQ(values(g, 74), std::vector<std::string>{"2"});
    EXPECT_EQ(values(g, 8), (std::vector<std::string>{"S-LEVEL", "S-LEVEL", "S-LEVEL"}));
}

// ---------------------------------------------------------------- read back by ezdxf

namespace {

// The first word of each print is the key the reader files the value under. Styles are sorted so
// that their table order does not matter; block records and layouts keep their order because the
// tests check it.
const char* k_tables = R"(
print('layers', len(doc.layers))
print('linetypes', len(doc.linetypes))
print('styles', ','.join(sorted(s.dxf.name for s in doc.styles)))
print('dimstyles', ','.join(sorted(s.dxf.name for s in doc.dimstyles)))
print('records', ','.join(r.dxf.name for r in doc.block_records))
print('layouts', ','.join(doc.layout_names_in_taborder()))
print('extmin', doc.header['$EXTMIN'][0], doc.header['$EXTMIN'][1])
print('extmax', doc.header['$EXTMAX'][0], doc.header['$EXTMAX'][1])
print('handseed', doc.header['$HANDSEED'])
)";

}  // namespace

TEST(DxfFile, BareDocumentIsComplete) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string dxf = write_dxf_document(CadDoc{});
    // The end marker is 8 bytes long, so its last occurrence at size - 8 means nothing follows it.
    // If it were absent, rfind would give npos and the check would fail.
    EXPECT_EQ(dxf.rfind("  0\nEOF\n"), dxf.size() - 8);
    auto r = reader.read(dxf, k_tables);
    EXPECT_EQ(r["errors"], "0") << r["error"];
    EXPECT_EQ(r["fixes"], "0") << r["fix"];
    EXPECT_EQ(r["version"], "AC1015");
    EXPECT_EQ(r["layers"], "23");
    EXPECT_EQ(r["linetypes"], "6");
    EXPECT_EQ(r["styles"], "Standard,TAVIK");
    EXPECT_EQ(r["dimstyles"], "Standard");
    EXPECT_EQ(r["records"], "*Model_Space,*Paper_Space");
    EXPECT_EQ(r["layouts"], "Model,Layout1");
    EXPECT_EQ(r["extmin"], "0.0 0.0");
    // With no entities there is nothing to measure, so the extents fall back to a square of 1000.
    EXPECT_EQ(r["extmax"], "1000.0 1000.0");
    // The seed is the next free handle, in hex. It moves whenever the writer hands out more or
    // fewer handles for the fixed parts of a file, so a new table entry or object changes this
    // value.
    EXPECT_EQ(r["handseed"], "12B");
}

TEST(DxfFile, EveryLayoutGetsItsPaperSpace) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    CadDoc doc;
    doc.layouts = {layout("S-01 DENAH"), layout("S-02 POTONGAN"), layout("S-03 DETAIL", false)};
    // The only model entity; its far end is what $EXTMAX must show below.
    add_entity(doc, "S-FRAME", ent::Line{0, 0, 42050, 29700});
    const std::string dxf = write_dxf_document(doc);
    // Blanks in layout names become underscores so that each name stays one word among the printed
    // fields. len(l) counts the entities of the layout, which here are only viewports.
    auto r = reader.read(dxf, std::string(k_tables) + R"(
for name in doc.layout_names_in_taborder()[1:]:
    l = doc.layouts.get(name)
    print('tab', name.replace(' ', '_'), l.dxf_layout.dxf.taborder, l.block_record.dxf.name, len(l))
print('entities', ','.join(e.dxftype() + ('@paper' if e.dxf.paperspace else '') for e in doc.entitydb.values()
      if e.dxf.owner == doc.block_records.get('*Paper_Space').dxf.handle or e.dxf.owner == doc.modelspace().block_record_handle))
)");
    EXPECT_EQ(r["errors"], "0") << r["error"];
    EXPECT_EQ(r["fixes"], "0") << r["fix"];
    // The first layout takes *Paper_Space without a number, so the numbers run two behind the tab
    // order: the third layout has *Paper_Space1.
    EXPECT_EQ(r["records"], "*Model_Space,*Paper_Space,*Paper_Space0,*Paper_Space1");
    EXPECT_EQ(r["tab"],
              "S-01_DENAH 1 *Paper_Space 2 | S-02_POTONGAN 2 *Paper_Space0 2 | S-03_DETAIL 3 *Paper_Space1 1");
    EXPECT_EQ(r["extmax"], "42050.0 29700.0");
    // only the first layout's viewports are in ENTITIES; the others are in their blocks
    const auto viewports = in_sections(parse(dxf), 69);
    EXPECT_EQ(viewports.at("ENTITIES"), 2u);
    // Two from the second layout and one from the third.
    EXPECT_EQ(viewports.at("BLOCKS"), 3u);
    // the third layout has no paper viewport: its LAYOUT has no 331
    EXPECT_EQ(in_sections(parse(dxf), 331).at("OBJECTS"), 2u);
}

TEST(DxfFile, EveryEntityKindPassesTheAudit) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    CadDoc doc;
    BlockDef bubble{"TAVIK-BUBBLE", {}, false};
    block_add_entity(bubble.entities, ent::Circle{0, 0, 5});
    block_add_solid_fill(bubble.entities, {0, 5}, {-1, 3}, {1, 3});
    // Seven tags against five alignments: k % 5 goes through all five and then repeats the first
    // two. The insert below gives a value for each of these tags.
    const char* tags[] = {"NO", "JUDUL", "SKALA", "TANGGAL", "DIGAMBAR", "DIPERIKSA", "PROYEK"};
    for (int k = 0; k < 7; ++k)
        block_add_entity(bubble.entities, ent::AttDef{tags[k], "", 0, -4.0 * k, 2.5, TextAlign(k % 5)});
    add_block(doc, bubble);
    doc.sheet_scale = 50;
    add_entity(doc, "S-BEAM", ent::Line{0, 0, 6000, 0});
    add_entity(doc, "S-SLAB", ent::LwPolyline{{{0, 0}, {6000, 0}, {6000, 6000}}, 0, true});
    add_entity(doc, "S-WALL", ent::LwPolyline{{{0, 0}, {10, 0}}, 2.5, false});
    add_entity(doc, "S-COLUMN", ent::Circle{0, 0, 300});
    // From 350 to 10 degrees the arc passes through zero, so its start angle is larger than its
    // end angle.
    add_entity(doc, "S-BEAM", ent::Arc{0, 0, 500, 350, 10});
    add_entity(doc, "S-TEXT", ent::Text{"KOLOM K1 600×600\nlantai 1", 0, -500, 125, 90, TextAlign::Right});
    // The %%c is already a DXF code and must come through as it is, while ± and ° next to it are
    // escaped.
    add_entity(doc, "S-TEXT", ent::Text{"%%c16-150 ±0.00 45°", 0, -800, 125, 0, TextAlign::MiddleCenter});
    // More than 250 characters, so the text is split into pieces; \P is MTEXT's own line break and
    // must survive.
    add_entity(doc, "S-TEXT", ent::MText{std::string(300, 'x') + "\\Pbaris ké-2", 0, -1200, 125, 4000});
    // A SOLID takes its corners in zigzag order, with the last two swapped against a walk round
    // the outline. In outline order, as the fill below has them, it would draw as a bow tie.
    add_entity(doc, "S-COLUMN", ent::Solid{{0, 0}, {600, 0}, {0, 600}, {600, 600}});
    add_solid_fill(doc, "S-COLUMN-HATCH", {{0, 0}, {600, 0}, {600, 600}, {0, 600}});
    add_entity(doc, "R-CONC", ent::Hatch{HatchPattern{25, 0}, {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}});
    // The three dimensions need two styles: the first and third share scale 50 and factor 1, and
    // the second has scale 25 and factor 0.4. The style name carries the factor only when it is
    // not 1, hence the F0.40.
    add_dimension(doc, 0, 0, 6000, 0, 0, -1500, 0, 50, 1, "");
    add_dimension(doc, 0, 0, 0, 3500, -1500, 0, 90, 25, 0.4, "");
    add_dimension(doc, 0, 0, 6000, 0, 0, -2500, 0, 50, 1, "6 m");
    add_block_insert(doc, "S-TITLE", "TAVIK-BUBBLE", 42050, 0, 50,
                     {{"NO", "S-01"},
                      {"JUDUL", "DENAH\nLANTAI 1"},
                      {"SKALA", "1:50"},
                      {"TANGGAL", "17-12-2026"},
                      {"DIGAMBAR", "Tavik"},
                      {"DIPERIKSA", "Ir. Budi"},
                      {"PROYEK", "Gedung Contoh"}});
    doc.layouts = {layout("S-01 DENAH\nLANTAI 1"), layout("S-02 POTONGAN\r\nA-A")};
    const std::string dxf = write_dxf_document(doc);
    EXPECT_EQ(dxf.find('\r'), std::string::npos);
    // Layout names are joined with '|' since they contain blanks. The texts are decoded from \U+
    // form so that × compares as itself; the TEXT query does not return the attributes of the
    // insert.
    auto r = reader.read(dxf, R"(
msp = doc.modelspace()
print('kinds', ','.join(sorted(set(e.dxftype() for e in msp))))
print('layouts', '|'.join(doc.layout_names_in_taborder()))
ins = msp.query('INSERT')[0]
print('attribs', len(ins.attribs), ins.get_attrib_text('JUDUL'), ins.get_attrib_text('PROYEK'))
from ezdxf.lldxf.encoding import decode_dxf_unicode
print('texts', '|'.join(decode_dxf_unicode(t.dxf.text) for t in msp.query('TEXT')))
print('dims', ','.join(d.dxf.dimstyle for d in msp.query('DIMENSION')))
)");
    EXPECT_EQ(r["errors"], "0") << r["error"];
    EXPECT_EQ(r["fixes"], "0") << r["fix"];
    // Only model space is listed, so the layouts' viewports do not appear, and attributes count as
    // part of their INSERT.
    EXPECT_EQ(r["kinds"], "ARC,CIRCLE,DIMENSION,HATCH,INSERT,LINE,LWPOLYLINE,MTEXT,SOLID,TEXT");
    // In a layout name each control character becomes its own blank, so "\r\n" leaves two.
    EXPECT_EQ(r["layouts"], "Model|S-01 DENAH LANTAI 1|S-02 POTONGAN  A-A");
    EXPECT_EQ(r["attribs"], "7 DENAH LANTAI 1 Gedung Contoh");
    EXPECT_EQ(r["texts"], "KOLOM K1 600×600 lantai 1|%%c16-150 %%p0.00 45%%d");  // as the file holds them
    EXPECT_EQ(r["dims"], "TAVIK-1-50,TAVIK-1-25-F0.40,TAVIK-1-50");
}

// A small document whose file was checked by hand once: a sheet's line, circle, text, dimension
// and bubble with one attribute, one layout. A change to any group shows here.
TEST(DxfFile, SmallDocumentMatchesItsReviewedFile) {
    CadDoc doc;
    BlockDef bubble{"TAVIK-BUBBLE", {}, false};
    block_add_entity(bubble.entities, ent::Circle{0, 0, 5});
    block_add_entity(bubble.entities, ent::AttDef{"GRID", "", 0, 0, 4, TextAlign::MiddleCenter});
    add_block(doc, bubble);
    // The same 42050 × 29700 extent at 1:50 that the sheet viewport of layout() shows.
    doc.sheets = {{"S-01 DENAH", 0, 42050, 29700, 50}};
    doc.sheet_scale = 50;
    doc.layouts = {layout("S-01 DENAH")};
    add_entity(doc, "S-BEAM", ent::Line{5000, 5000, 11000, 5000});
    add_entity(doc, "S-COLUMN", ent::Circle{5000, 5000, 300});
    add_entity(doc, "S-TEXT", ent::Text{"B1 300×600", 8000, 5200, 125, 0, TextAlign::Center});
    add_dimension(doc, 5000, 5000, 11000, 5000, 5000, 3500, 0, 50, 1, "");
    add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", 5000, 2000, 50, {{"GRID", "A"}});
    const std::string dxf = write_dxf_document(doc);
    const std::string path = std::string(TAVIK_TEST_DATA) + "/drawing/small_set.dxf";
    // Read as binary so that line ends are not translated and the comparison is byte for byte. The
    // writer must therefore give the same output on each run, handles included.
    std::ifstream in(path, std::ios::binary);
    // Stops here when the file cannot be opened; otherwise the output would be compared with an
    // empty string.
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    // On a mismatch the new output goes to the temp directory and the stored file stays untouched.
    // After an intended change, compare the two and replace the stored file by hand.
    if (dxf != golden.str()) std::ofstream(::testing::TempDir() + "small_set.dxf", std::ios::binary) << dxf;
    // EXPECT_TRUE on the comparison keeps both whole files out of the failure message.
    EXPECT_TRUE(dxf == golden.str()) << "written to " << ::testing::TempDir() << "small_set.dxf for comparison";
}
