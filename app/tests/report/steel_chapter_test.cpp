// Chapter 8 of the report written from hand-made design records and read back by html5lib: the
// branches without design or without hot-rolled members, the worked example of a governing
// member worked by hand (both interaction forms and the tension strength at Pr = 0), statuses at
// a ratio of 1.0, NaN and infinity, the connection, seismic, timber and cold-formed tables, and
// user text escaped once.
#include "report/steel_chapter.hpp"

#include "project/names.hpp"
#include "project/types.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/member_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tavik {
namespace {

// The members as the report names them: their type marks and numbers.
std::vector<std::string> names(const Project& p, const DesignResults& d) {
    // One label per frame, at the frame's own index, so tests write labels[0] for frame 0 whether
    // or not that frame has a design record. The labels are read from d.types, so a test that
    // fills d.types.steel must do so before it calls this.
    std::vector<std::string> out;
    for (std::size_t f = 0; f < p.frames.size(); ++f) out.push_back(member_name(d.types, f));
    return out;
}

using fixture::HtmlProbe;

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double k_inf = std::numeric_limits<double>::infinity();

// A 4 m steel column (frame 0), a 6 m steel beam (1), a timber post (2) and a cold-formed
// diagonal (3). The column's section: A = 50 cm², I22 = 500 cm⁴, I33 = 5000 cm⁴, Fy 240 MPa.
Project frame_project() {
    // Records refer to each other by index: material 0 is the steel, 1 the timber; sections 0, 1
    // and 2 are the WF, the timber post and the C75. Expected strings quote the lengths these
    // joints give, so moving a joint changes results in several tests.
    Project p;
    p.materials.push_back({"BJ 37", MaterialKind::Steel, 2e8, 0.3, 77.0, 240000.0, 370000.0, false});
    p.materials.push_back({"Kayu E20", MaterialKind::Timber, 1e7, 0.3, 8.0, 40000.0, 0.0, false});
    FrameSection wf;
    // The angle brackets are deliberate: this name reaches table cells and the worked example's
    // title, where unescaped text would be read as a tag.
    wf.name = "WF <A>";
    // Section values in cm units: area 50, then I33 = 5000 ahead of I22 = 500. The weak axis gives
    // r = √(500/50) = 3.16 cm, the radius used by the slenderness of 126.49 below.
    wf.shape = shape::General{50, 5000, 500, 10, 200, 100};
    p.sections.push_back(wf);
    p.sections.push_back(fixture::rect_section("Kayu 8/12", 1, 80, 120));
    p.sections.push_back(fixture::rect_section("C75", 0, 75, 35));
    fixture::joint(p, 0, 0, 0, true);
    fixture::joint(p, 0, 0, 4);
    fixture::joint(p, 6, 0, 4);
    fixture::joint(p, 6, 0, 0, true);
    fixture::frame(p, 0, 1, 0);
    fixture::frame(p, 1, 2, 0);
    fixture::frame(p, 3, 2, 1);
    fixture::frame(p, 0, 2, 2);
    // The leading 1 is the index of the timber material. The six values after it reappear in the
    // same order in the table of reference strengths of 8.4.
    p.timber.push_back({1, 20.0, 15.0, 18.0, 1.5, 5.0, 9000.0});
    return p;
}

// The strengths are fixed figures, not results of the section, and ratio is whatever the caller
// passes. Printed values can therefore be told apart from recomputed ones: the column with ratio
// 1.0 shows 1.000 in the member table while its interaction sum comes to 0.556. Negative pu is
// compression.
SteelMemberDesign member(std::size_t frame, double pu, double ratio) {
    SteelMemberDesign m;
    m.frame = frame;
    m.kl_r = 126.49;
    m.phi_pn_c = 500.0;
    m.phi_pn_t = 1080.0;
    m.phi_mn_x = 100.0;
    m.phi_mn_y = 50.0;
    m.phi_vn = 300.0;
    m.pu = pu;
    m.mu_x = 30.0;
    m.mu_y = 5.0;
    m.cb = 1.14;
    m.ratio_v = 0.123;
    m.ratio = ratio;
    return m;
}

// governing is a frame index, not a position in members, and may name a frame that has no entry in
// d.steel. All types share section 0.
SteelType steel_type(const std::string& name, std::vector<std::size_t> members, std::size_t governing, double ratio) {
    SteelType t;
    t.name = name;
    t.members = std::move(members);
    t.section = 0;
    t.governing = governing;
    t.max_ratio = ratio;
    t.max_slenderness = 126.49;
    return t;
}

// Holds the raw markup beside the parsed view: parsed text has its entities decoded, so escaping
// can be checked in full only against html.
struct Chapter {
    std::string html;
    HtmlProbe doc;
};

// Renders the chapter alone inside a minimal complete page and parses it. A null d stands for a
// project whose design has not been run, which is not the same as an empty DesignResults. The
// context is used up before this function returns, so nothing in the result refers to p, o or the
// local empty output.
Chapter chapter(const Project& p, const DesignResults* d, const AnalysisOutput& o = {}) {
    const AnalysisOutput empty;
    const ReportContext cx = report_context({p, &o, d, {}, DisplayUnits::SI}, empty);
    Chapter c;
    // The charset matters because the expected cells contain characters such as φ, ×, ² and ⊥.
    c.html = "<!doctype html><html><head><meta charset='utf-8'><title>x</title></head><body><h2>8.</h2>";
    write_steel_design(c.html, cx);
    c.html += "</body></html>";
    c.doc = fixture::probe_html(c.html);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. After a
    // parse failure the caller still runs, on whatever the probe holds.
    EXPECT_TRUE(c.doc.parsed) << c.doc.error;
    return c;
}

// The table whose header row starts with `first` and holds `second`.
std::vector<std::vector<std::string>> table_of(const HtmlProbe& doc, const std::string& first,
                                               const std::string& second) {
    // Several tables open with the same header, for instance "Elemen" or "Balok", so the second
    // header picks one out. The first match wins. With no match the result is empty, and the
    // callers' at(1) then throws, which fails the test instead of reading out of range. Row 0 is
    // the header, so at(1) is the first data row.
    for (const auto& t : doc.tables)
        if (!t.empty() && !t[0].empty() && t[0][0] == first && std::ranges::find(t[0], second) != t[0].end()) return t;
    return {};
}

// Keeps the text up to the first space, "8.6" from a heading that starts "8.6 ". A heading without
// a space is kept whole, because substr accepts npos as a length. Comparing the vectors checks the
// order of the sections as well as their presence.
std::vector<std::string> numbered_headings(const HtmlProbe& doc) {
    std::vector<std::string> out;
    for (const std::string& h : doc.h3) out.push_back(h.substr(0, h.find(' ')));
    return out;
}

// Matches a paragraph in full. Where a test knows just the beginning of a long paragraph it uses
// starts_with instead.
bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::ranges::find(texts, text) != texts.end();
}

// ---------------------------------------------------------------- branches

TEST(SteelChapter, WithoutDesignOrHotRolledMembers) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p = frame_project();
    {
        const Chapter c = chapter(p, nullptr);
        EXPECT_EQ(c.doc.p, std::vector<std::string>{"Desain belum dijalankan."});
        EXPECT_TRUE(c.doc.h3.empty());
    }
    // Design has run but found nothing: a different sentence from the null case above.
    DesignResults d;
    EXPECT_EQ(chapter(p, &d).doc.p, std::vector<std::string>{"Model tidak memiliki elemen profil baja."});
    // gussets alone: the cold-formed sentence, then 8.6 with its paragraph and the gusset block
    d.cold_formed_frames = {3};
    GussetConnection g;
    g.brace = 3;
    g.pu = 85.24;
    g.welded = true;
    g.weld = 6;
    g.weld_len = 120;
    g.tg = 10;
    g.whitmore = 180;
    // The five strengths share one cell without decimals, in the order connection, Whitmore,
    // buckling, block: 250.4 is printed as 250. The demand keeps one decimal, 85.24 becoming 85.2.
    g.phi_conn = 250.4;
    g.phi_whitmore = 320;
    g.phi_buckling = 290;
    g.phi_block = 275;
    // Exactly 1.0 must still read OK, so the limit belongs to the passing side.
    g.ratio = 1.0;
    g.note = "gaya kapasitas & <RyFyAg>";
    d.connections.gussets.push_back(g);
    const Chapter c = chapter(p, &d);
    // 8.6 comes before 8.5 here; the expected order follows the output, not the numbering.
    EXPECT_EQ(numbered_headings(c.doc), (std::vector<std::string>{"8.6", "8.5"}));
    // Fatal, because the next lines index the first three paragraphs.
    ASSERT_GE(c.doc.p.size(), 3u);
    EXPECT_EQ(c.doc.p[0], "Model tidak memiliki elemen profil baja canai panas.");
    EXPECT_TRUE(c.doc.p[1].starts_with("Baut mutu A325 (Fnt = 620 MPa, Fnv = 372 MPa), ulir dalam bidang geser)"));
    EXPECT_TRUE(c.doc.p[2].starts_with("Sambungan bresing ke pelat buhul (SNI 1729 J3, J4;"));
    const std::string label = names(p, d)[3];
    EXPECT_EQ(table_of(c.doc, "Bresing", "Catatan").at(1),
              (std::vector<std::string>{label, "85.2", "las 6 mm × 4 × 120 mm", "10 / 180", "250 / 320 / 290 / 275",
                                        "1.000", "OK", "gaya kapasitas & <RyFyAg>"}));
    // The parsed cell above shows the decoded text; this looks at the entities themselves. A
    // second escape would leave &amp;lt; in the markup and fail both checks.
    EXPECT_NE(c.html.find("gaya kapasitas &amp; &lt;RyFyAg&gt;"), std::string::npos);  // escaped once
    // no stations in any design set: nothing in tension, compression or bending
    EXPECT_EQ(table_of(c.doc, "Elemen", "Tekan maks (kN)").at(1),
              (std::vector<std::string>{label, "C75", "7.21", "0.00", "0.00", "0.000"}));  // √(6² + 4²) = 7.21 m
}

TEST(SteelChapter, MembersWithoutTypesGiveEmptyTablesAndTheNote) {
    TAVIK_REQUIRE_HTML_PARSER();
    DesignResults d;
    // A member record without any SteelType: 8.1 to 8.3 are still written, but there is no type to
    // list and no governing member to work through.
    d.steel = {member(0, -100.0, 0.5)};
    const Chapter c = chapter(frame_project(), &d);
    EXPECT_EQ(numbered_headings(c.doc), (std::vector<std::string>{"8.1", "8.2", "8.3"}));
    EXPECT_EQ(table_of(c.doc, "Tipe", "KL/r maks").size(), 1u);  // the header alone
    // The note follows the heading's closing tag directly, which proves that no worked example was
    // written in between.
    EXPECT_NE(c.html.find("(elemen penentu)</h3><p class='note'>Belum dicakup: sambungan baut/las"), std::string::npos);
}

// ---------------------------------------------------------------- 8.1 to 8.3

TEST(SteelChapter, WorkedExampleOfTheGoverningMember) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p = frame_project();
    std::vector<std::string> labels;
    DesignResults d;
    // S1 governed by the column (Pr/Pc = 100/500 = 0.2 exactly), S2 by the beam in tension
    // (Pr = 0), S3 by a frame without a record
    d.steel = {member(0, -100.0, 1.0), member(1, 0.0, k_nan)};
    d.types.steel = {steel_type("S1", {0}, 0, 1.0), steel_type("S2", {1}, 1, k_nan), steel_type("S3", {2}, 2, 0.2)};
    labels = names(p, d);
    const Chapter c = chapter(p, &d);

    const auto types = table_of(c.doc, "Tipe", "KL/r maks");
    // Header plus three types: S3 stays in this table even though its governing frame has no
    // record.
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[1], (std::vector<std::string>{"S1", "WF <A>", "1", "126", "1.000 (" + labels[0] + ")", "OK"}));
    // Every comparison with NaN is false, so a verdict written as "fails if ratio > 1" would pass
    // this row. It must pass on ratio ≤ 1 instead.
    EXPECT_EQ(types[2].back(), "TIDAK OK");  // NaN
    const auto members = table_of(c.doc, "Elemen", "H1-1");
    ASSERT_EQ(members.size(), 3u);
    // the design's −100 kN compression printed compression positive, as every table of the report
    EXPECT_EQ(members[1], (std::vector<std::string>{labels[0], "WF <A>", "126", "100.0", "500.0", "30.00", "100.00",
                                                    "5.00", "50.00", "0.12", "1.000", "OK"}));
    // Column 4 holds the axial strength. Zero force counts as tension, so phi_pn_t is shown and
    // not the 500.0 of compression.
    EXPECT_EQ(members[2][4], "1080.0");  // Pr = 0 takes the tension strength
    EXPECT_EQ(members[2].back(), "TIDAK OK");

    // two worked examples: S3's governing frame has no record
    EXPECT_TRUE(has(c.doc.p, "Tipe S1 — WF <A> — elemen penentu " + labels[0] + " (L = 4.00 m, Fy = 240 MPa)"));
    EXPECT_TRUE(has(c.doc.p, "Tipe S2 — WF <A> — elemen penentu " + labels[1] + " (L = 6.00 m, Fy = 240 MPa)"));
    EXPECT_EQ(std::ranges::count_if(c.doc.p, [](const std::string& t) { return t.starts_with("Tipe S3"); }), 0);
    // table_of would return the first example alone, so all tables with this exact header are
    // collected, in document order: S1, then S2.
    std::vector<std::vector<std::vector<std::string>>> examples;
    for (const auto& t : c.doc.tables)
        if (!t.empty() && t[0] == std::vector<std::string>{"Besaran", "Rumus / pasal", "Substitusi", "Hasil"})
            examples.push_back(t);
    ASSERT_EQ(examples.size(), 2u);
    // r = √(500/50) cm = 31.6 mm; Fe = π²·200000/126.49² = 123.4 MPa; Ag = 5000 mm²
    // a = 100/500 = 0.2 → 8/9 form; b = 30/100 + 5/50 = 0.4; H = 0.2 + 8/9·0.4 = 0.556
    const std::vector<std::vector<std::string>> s1 = {
        {"Besaran", "Rumus / pasal", "Substitusi", "Hasil"},
        {"Kelangsingan", "KL/r ≤ 200 (§E2, tekan)", "1.00·4000/31.6", "126.5"},
        {"Fe", "π²E/(KL/r)² (§E3)", "π²·200000/126.5²", "123.4 MPa"},
        {"φPn (tekan)", "0,9·Fcr·Ag; Fcr = 0,658^(Fy/Fe)·Fy atau 0,877Fe (§E3)", "Ag = 5000 mm²", "500.0 kN"},
        {"φMn3", "0,9·Mn; Mn = min(Mp = Fy·Zx, TTL dengan Cb, tekuk lokal) (§F2–F8)", "Cb = 1.14", "100.00 kNm"},
        {"φMn2", "0,9·min(Fy·Zy, 1,6Fy·Sy) (§F6)", "", "50.00 kNm"},
        {"φVn", "φv·0,6·Fy·Aw·Cv (§G2)", "", "300.0 kN; Vr/φVn = 0.123"},
        {"Interaksi", "H1-1a / H1-1b (§H1)", "Pr = 100.0 kN, Mr3 = 30.00 kNm, Mr2 = 5.00 kNm",
         "Pr/Pc + 8/9(Mrx/Mcx + Mry/Mcy) = 0.200 + 8/9·0.400 = 0.556"}};
    // The whole table is compared. Fe comes from length and section, while φPn is the record's
    // 500.0. The ratio 0.2 sits on the boundary between the two interaction forms; a strict
    // comparison would choose the other one and give 0.1 + 0.4 = 0.500 instead of 0.556.
    EXPECT_EQ(examples[0], s1);
    // Pr = 0: tension yield, a = 0 → Pr/2Pc form: 0 + 0.4 = 0.400
    EXPECT_EQ(examples[1][3],
              (std::vector<std::string>{"φPn (tarik leleh)", "0,9·Fy·Ag (§D2)", "Ag = 5000 mm²", "1080.0 kN"}));
    EXPECT_EQ(examples[1][7].back(), "Pr/2Pc + (Mrx/Mcx + Mry/Mcy) = 0.000 + 0.400 = 0.400");
    EXPECT_NE(c.html.find("<b>Tipe S1 — WF &lt;A&gt; — elemen penentu"), std::string::npos);
}

// A designed column in compression with a moment about axis 3: the worked example takes the
// design's amplified moments and lands on the ratio of the member table.
// WF 300×150×6.5×9, 3 m, K = 1: I33 = (150·300³ − 143.5·282³)/12 = 69 325 191 mm⁴,
// I22 = 5 068 953.7 mm⁴; Pe3 = π²·200000·I33/3000² = 15 204.8 kN, Pe2 = 1111.75 kN.
// Pr = 300 kN, M3 uniform (Cm = 1), no M2 (Cm = 1): B1x = 1/(1 − 300/15204.8) = 1.020,
// B1y = 1/(1 − 300/1111.75) = 1.370.
TEST(SteelChapter, WorkedExampleAgreesWithTheMemberTableUnderAmplification) {
    TAVIK_REQUIRE_HTML_PARSER();
    // Unlike the hand-made records elsewhere, this model goes through the real design, so the
    // report and the design are checked against each other.
    fixture::MemberFixture f =
        fixture::member_fixture(fixture::material("BJ41", MaterialKind::Steel, 250000.0),
                                fixture::section("WF 300", shape::IShape{300, 150, 6.5, 9}), 3.0);
    // Axial force comes first and the moment about axis 3 last, the same along the member: 300 kN
    // of compression with 40 kNm.
    f.uniform("1.2D+1.6L", {-300, 0, 0, 0, 0, 40});
    const DesignResults d = f.design();
    // Both sizes are fatal checks because element 0 is read below; one type also means one worked
    // example.
    ASSERT_EQ(d.steel.size(), 1u);
    ASSERT_EQ(d.types.steel.size(), 1u);
    // b1_x pairs with the Euler load about axis 3, b1_y with the one about axis 2. Swapping them
    // would exchange 1.020 and 1.370.
    EXPECT_NEAR(d.steel[0].b1_x, 1.0 / (1.0 - 300.0 / 15204.8), 1e-4);
    EXPECT_NEAR(d.steel[0].b1_y, 1.0 / (1.0 - 300.0 / 1111.75), 1e-4);
    const Chapter c = chapter(f.p, &d);
    const auto members = table_of(c.doc, "Elemen", "H1-1");
    ASSERT_EQ(members.size(), 2u);
    // Searches rows rather than tables, and keeps the last match; with a single type there is one
    // row to find.
    std::vector<std::string> interaction;
    for (const auto& t : c.doc.tables)
        for (const auto& row : t)
            if (!row.empty() && row[0] == "Interaksi") interaction = row;
    ASSERT_EQ(interaction.size(), 4u);
    // The B1 factors are appended here, whereas the hand-made records that leave them unset end
    // the cell after Mr2. The moments shown are the unamplified ones: 40.00, not 1.020·40 = 40.80.
    EXPECT_EQ(interaction[2], "Pr = 300.0 kN, Mr3 = 40.00 kNm, Mr2 = 0.00 kNm, B1x = 1.020, B1y = 1.370");
    EXPECT_TRUE(interaction[3].starts_with("Pr/Pc + 8/9(B1x·Mrx/Mcx + B1y·Mry/Mcy) = ")) << interaction[3];
    // The last word of the cell is the result. It is compared as text with the ratio column, so
    // both must agree after rounding to the same decimals. Leaving out B1x would make the worked
    // example smaller than the table.
    EXPECT_EQ(interaction[3].substr(interaction[3].rfind(' ') + 1), members[1][10]);
}

// ---------------------------------------------------------------- 8.6 and 8.7

TEST(SteelChapter, ConnectionsBasePlatesAndSeismicChecks) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = frame_project();
    // Grade 1 prints as A490; the project that leaves this field alone prints A325.
    p.design.bolt_grade = 1;
    std::vector<std::string> labels;
    DesignResults d;
    // One steel record is enough to bring 8.1 to 8.3 into the heading list checked below.
    d.steel = {member(1, -10.0, 0.4)};
    ShearTabConnection s;
    s.support = "sayap kolom";
    s.beam = 1;
    s.end = 'j';
    s.vu = 64.44;
    s.bolt_d = 20;
    s.bolts = 3;
    s.pitch = 75;
    s.plate_len = 230;
    s.plate_w = 110;
    s.plate_t = 10;
    s.weld = 6;
    // Printed as whole numbers in the order bolt, bearing, plate shear, block, weld: 254.4 becomes
    // 254 and 300.6 becomes 301.
    s.phi_bolt = 254.4;
    s.phi_bearing = 300.6;
    s.phi_plate_shear = 310;
    s.phi_block = 280;
    s.phi_weld = 350;
    s.ratio = 1.0;
    d.connections.shear_tabs.push_back(s);
    EndPlateConnection e;
    e.beam = 1;
    e.end = 'i';
    e.mf = 120.46;
    e.vu = 80.0;
    e.bolt_d = 24;
    // Required sizes stand in brackets after the chosen ones: M24 (21.3) for the bolt, 200×20
    // (18.4) for the plate.
    e.bolt_d_req = 21.26;
    e.plate_b = 200;
    e.plate_t = 20;
    e.plate_t_req = 18.44;
    e.gauge = 120;
    e.pf = 50;
    e.web_weld = 8;
    e.ratio_col_flange = 0.756;
    // For an end plate NaN is printed as such and fails, unlike a timber connection, where it
    // means not checked.
    e.ratio = k_nan;
    d.connections.end_plates.push_back(e);
    // The same record is reused for the other end, so fields not reassigned here carry over from
    // end i. This one adds stiffeners, a doubler and a breach of the prequalification limits.
    e.end = 'j';
    e.stiffeners = true;
    e.doubler_t = 12;
    e.ratio = 0.9;
    e.prequalified = false;
    // Written without a full stop, which the report adds; the characters & and < test escaping
    // inside a paragraph.
    e.violations = "bp > 250 & tp < 19";
    d.connections.end_plates.push_back(e);
    BasePlateDesign b;
    b.column = 0;
    b.pu = 300;
    b.mu = 12.5;
    b.vu = 20;
    b.plate_n = 350;
    b.plate_b = 300;
    b.plate_t = 25;
    b.plate_t_req = 21.37;
    b.fp = 2.857;
    b.fp_max = 11.05;
    b.anchors = 4;
    b.anchor_d = 19;
    b.anchor_embed = 300;
    b.tu_anchor = 12.34;
    b.ratio_breakout = 0.456;
    b.ratio = 0.812;
    d.connections.base_plates.push_back(b);
    SeismicSteelCheck sc;
    sc.title = "bf/2tf";
    sc.clause = "SNI 7860 Tabel D1.1";
    sc.element = 0;
    sc.value = 6.25;
    sc.limit = 7.2;
    // The value 6.25 is below the limit 7.2, yet the row must read TIDAK OK: the verdict comes
    // from this flag, not from comparing the two numbers.
    sc.ok = false;
    d.connections.seismic_checks.push_back(sc);
    labels = names(p, d);
    const Chapter c = chapter(p, &d);
    EXPECT_EQ(numbered_headings(c.doc), (std::vector<std::string>{"8.1", "8.2", "8.3", "8.6", "8.7"}));
    EXPECT_TRUE(has(c.doc.p, "Sambungan geser pelat tunggal"));
    EXPECT_TRUE(std::ranges::any_of(
        c.doc.p, [](const std::string& t) { return t.starts_with("Baut mutu A490 (Fnt = 780 MPa"); }));
    EXPECT_EQ(table_of(c.doc, "Balok", "Tumpuan").at(1),
              (std::vector<std::string>{labels[1], "j", "sayap kolom", "64.4", "3×M20 @ 75", "230×110×10", "6",
                                        "254 / 301 / 310 / 280 / 350", "1.000", "OK"}));
    // an end the program does not design: no tab, no ratio, and its reason under the table
    {
        // Works on a copy so that the records in d stay as they were rendered into c.
        DesignResults undesigned = d;
        ShearTabConnection& ridge = undesigned.connections.shear_tabs.front();
        // This flag outranks the numbers: the record still holds a ratio of 1.0 and all sizes, but
        // the row shows dashes and keeps only the shear force.
        ridge.designed = false;
        // Ends with its own full stop, and the paragraph expected below has just that one.
        ridge.note = "Ujung dimodelkan jepit (Mu = 12.3 kNm) tetapi tidak menumpu pada kolom baja.";
        const Chapter u = chapter(p, &undesigned);
        EXPECT_EQ(table_of(u.doc, "Balok", "Tumpuan").at(1),
                  (std::vector<std::string>{labels[1], "j", "sayap kolom", "64.4", "-", "-", "-", "-", "-",
                                            "TIDAK DIRANCANG"}));
        EXPECT_TRUE(
            has(u.doc.p, "Tidak dirancang oleh program: " + labels[1] +
                             " ujung j: Ujung dimodelkan jepit (Mu = 12.3 kNm) tetapi tidak menumpu pada kolom baja."));
    }
    const auto plates = table_of(c.doc, "Balok", "Pengaku / pengganda");
    // Header plus one row for each end of the beam.
    ASSERT_EQ(plates.size(), 3u);
    EXPECT_EQ(plates[1], (std::vector<std::string>{labels[1], "i", "120.5", "80.0", "8×M24 (21.3)", "200×20 (18.4)",
                                                   "120 / 50", "8", "0.76", "-", "NaN", "TIDAK OK"}));
    EXPECT_EQ(plates[2][9], "pengaku, doubler 12");
    EXPECT_TRUE(has(c.doc.p,
                    "Di luar batas prakualifikasi SNI 7972 Tabel 6.1: " + labels[1] + " ujung j: bp > 250 & tp < 19."));
    EXPECT_NE(c.html.find("bp &gt; 250 &amp; tp &lt; 19.</p>"), std::string::npos);
    EXPECT_EQ(table_of(c.doc, "Kolom", "Jebol beton").at(1),
              (std::vector<std::string>{labels[0], "300.0", "12.5", "20.0", "350×300×25", "21.4", "2.86 / 11.05",
                                        "4×M19, hef 300", "12.3", "0.46", "0.812", "OK"}));
    EXPECT_EQ(table_of(c.doc, "Batang", "Pasal").at(1),
              (std::vector<std::string>{labels[0], "bf/2tf", "6.25", "7.20", "SNI 7860 Tabel D1.1", "TIDAK OK"}));
}

// ---------------------------------------------------------------- 8.4 and 8.5

TEST(SteelChapter, TimberAndColdFormedMembers) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = frame_project();
    std::vector<std::string> labels;
    DesignResults d;
    TimberMemberDesign t;
    t.frame = 2;
    t.combo = "1,2D+1,6L";
    t.check = "tekan";
    t.ratio = 0.6543;
    t.lambda = 0.8;
    // Compression is stored negative and printed positive, to two decimals: −12.346 becomes 12.35.
    t.pu = -12.346;
    t.mu = 0.5;
    t.le_d = 33.33;
    t.cp = 0.4567;
    d.timber.push_back(t);
    // With an infinite ratio and a note the row counts as not checked: dashes replace the figures
    // still stored in t, the note takes the place of the governing check, and the status is BELUM
    // DIPERIKSA.
    t.ratio = k_inf;
    t.note = "G kayu < 0,3";
    d.timber.push_back(t);
    TimberConnectionDesign j;
    j.frame = 2;
    j.pu = 12.346;
    j.bolt_d = 12;
    j.rows = 2;
    j.per_row = 3;
    j.plate_t = 6;
    j.z_bolt = 4.567;
    j.mode = "IIIs";
    j.cg = 0.98765;
    j.phi_z_group = 20.5;
    j.phi_t_net = 40.25;
    // For a connection infinity is a result, printed as "inf" and failing. The NaN of the second
    // record means it was not checked, and just the member and its force are shown.
    j.ratio = k_inf;
    d.timber_connections.push_back(j);
    j.ratio = k_nan;
    d.timber_connections.push_back(j);

    // the diagonal in one design combination: tension only, and a moment of both signs
    d.cold_formed_frames = {3};
    ColdFormedDesign cf;
    // Differs from the frame's section name "C75" on purpose: the check table prints this profile
    // with its dimensions, the force table prints the project's section.
    cf.section_name = "C75.75";
    cf.frame = 3;
    cf.h = 75;
    cf.b = 35;
    cf.lip = 8;
    cf.t = 0.75;
    cf.fy = 550;
    cf.phi_nc = 10.5;
    cf.comp_mode = "distorsi";
    cf.phi_mb = 0.456;
    cf.flex_mode = "TTL";
    cf.phi_vv = 12.25;
    // A tension strength of 3.5 and a moment of 0.1234 share one cell, "3.50 tarik, 0.123".
    cf.nt = 3.5;
    cf.mu = 0.1234;
    cf.ratio = 0.45;
    cf.note = "G550 & t < 0,9";
    d.cold_formed.push_back(cf);
    PCombo u;
    u.name = "U1";
    // The combination and the result set below carry the same name, U1, and this flag makes it a
    // design combination, whose stations the force table reads.
    u.design = true;
    p.combos.push_back(u);
    AnalysisOutput o;
    fea::ResultSet set;
    set.name = "U1";
    // One slot per frame; frame 3 alone receives stations.
    set.min.member_forces.resize(4);
    // Three stations, axial force first and M3 last. The NaN station must be ignored without
    // spoiling the extremes. The largest moment in size is the negative one, |−0.25| = 0.250
    // against 0.125, so signs must be dropped before comparing.
    set.min.member_forces.set(3, {{2.5, 0, 0, 0, 0, -0.25}, {4.1251, 0, 0, 0, 0, 0.125}, {k_nan, 0, 0, 0, 0, k_nan}});
    o.analysis_results.sets.push_back(set);
    // Pushed together with the set, so that sets and origins keep equal length.
    o.set_origins.push_back({});

    labels = names(p, d);
    const Chapter c = chapter(p, &d, o);
    EXPECT_EQ(numbered_headings(c.doc), (std::vector<std::string>{"8.4", "8.5"}));
    EXPECT_EQ(table_of(c.doc, "Material", "Fc⊥").at(1),
              (std::vector<std::string>{"Kayu E20", "20.00", "15.00", "18.00", "1.50", "5.00", "9000"}));
    const auto members = table_of(c.doc, "Elemen", "Penentu");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1], (std::vector<std::string>{labels[2], "Kayu 8/12", "1,2D+1,6L", "0.8", "12.35", "0.50", "33.3",
                                                    "0.457", "tekan", "0.654", "OK"}));
    EXPECT_EQ(members[2], (std::vector<std::string>{labels[2], "Kayu 8/12", "-", "-", "-", "-", "-", "-",
                                                    "G kayu < 0,3", "-", "BELUM DIPERIKSA"}));
    const auto joints = table_of(c.doc, "Elemen", "Netto kayu (kN)");
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[1], (std::vector<std::string>{labels[2], "12.35", "2×3 M12", "2×6 mm", "4.57, IIIs", "0.988",
                                                   "20.50", "40.25", "inf", "TIDAK OK"}));
    EXPECT_EQ(joints[2],
              (std::vector<std::string>{labels[2], "12.35", "-", "-", "-", "-", "-", "-", "-", "BELUM DIPERIKSA"}));
    // With connection records present the hint about specific gravity must be absent; the end of
    // the test clears them and expects it.
    EXPECT_FALSE(
        std::ranges::any_of(c.doc.p, [](const std::string& s) { return s.starts_with("Sambungan kayu diperiksa"); }));

    // Tmax 4.1251, never compressed ("0.00" without a sign), |M3| 0.25
    EXPECT_EQ(table_of(c.doc, "Elemen", "Tekan maks (kN)").at(1),
              (std::vector<std::string>{labels[3], "C75", "7.21", "4.13", "0.00", "0.250"}));
    EXPECT_EQ(table_of(c.doc, "Elemen", "Profil (h×b×lip×t)").at(1),
              (std::vector<std::string>{labels[3], "C75.75 (75×35×8.0×0.75)", "550", "10.50, distorsi", "0.456, TTL",
                                        "12.25", "3.50 tarik, 0.123", "0.450", "OK", "G550 & t < 0,9"}));

    // the fixed "<" of the cold-formed paragraph is text, not markup
    EXPECT_TRUE(std::ranges::any_of(c.doc.p, [](const std::string& s) {
        return s.starts_with("Pemeriksaan profil C berbibir") && s.find("G550 dengan t < 0,9 mm") != std::string::npos;
    }));

    // without connection records the note on the specific gravity
    d.timber_connections.clear();
    const Chapter bare = chapter(p, &d, o);
    EXPECT_TRUE(has(bare.doc.p, "Sambungan kayu diperiksa bila berat jenis G kayu diisi pada Definisi › Material."));
}

}  // namespace
}  // namespace tavik
