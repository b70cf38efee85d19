// Chapter 7 of the report written from hand-made design records and read back by html5lib:
// which sections appear on which branch, the cells of each table (statuses at and beyond a
// ratio of 1.0 and for NaN, the texts of missing values), the worked examples of the governing
// members and the pictures through xmllint.
#include "report/concrete_chapter.hpp"
#include "detailing/member_bars.hpp"
#include "report/design_rows.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

namespace tavik {
namespace {

using fixture::HtmlProbe;

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// Two storeys of one 6 m bay: columns 0 to 3 (K1 to K4), beams 4 and 5 (B1, B2).
Project two_storeys() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 1.0, 0.2, 23.0, 25000.0, 0.0, false});
    fixture::two_storey_bay(p);
    return p;
}

BeamZone zone(const std::string& name, double s, double ratio, double tu, double phi_tth) {
    BeamZone z;
    z.name = name;
    z.mu_neg = 85.26;
    z.mu_pos = 42.04;
    z.vu = 96.55;
    z.s = s;
    z.ratio = ratio;
    z.tu = tu;
    z.phi_tth = phi_tth;
    z.at_s = 0.1234;
    z.al = 321.4;
    z.torsion_stress_ratio = 0.456;
    z.n_top = 3;
    z.n_bot = 2;
    return z;
}

ColumnDesign column(std::size_t frame, double ratio, double ve) {
    ColumnDesign c;
    c.frame = frame;
    c.section = 0;
    c.b = c.h = 400;
    c.bar_d = 16;
    c.tie_d = 10;
    c.n_bars = 8;
    c.rho = 0.01005;
    c.pu = 812.34;
    c.mu3 = 61.26;
    c.mu2 = 12.51;
    c.vu = 33.33;
    c.tie_s = 137.6;
    c.ratio = ratio;
    c.ve = ve;
    c.lo = 450;
    c.so = 100;
    c.ash_req = 201.4;
    c.ash_prov = 235.6;
    c.legs = 3;
    return c;
}

// Every kind of record: beam type TB governed by B2, column type TK by K2 (K4 in no type).
DesignResults full_design() {
    DesignResults d;
    BeamType bt;
    bt.name = "TB";
    bt.members = {4, 5};
    bt.zones = {{"Tumpuan", 0, 3, 2}, {"Lapangan", 150, 2, 3}};
    bt.section = 1;
    bt.governing = 5;
    bt.max_ratio = 0.873;
    bt.bar_dia = 16;
    bt.stirrup_dia = 10;
    d.types.beams.push_back(bt);
    ColumnType ct;
    ct.name = "TK";
    ct.members = {0, 1, 2};
    ct.section = 0;
    ct.governing = 1;
    ct.max_ratio = 1.0001;
    ct.bar_dia = 16;
    ct.tie_dia = 10;
    ct.spacing_outside_lo = 150;
    ct.max_pu = 812.34;
    ct.bar_count = 8;  // lo and its spacing 0
    d.types.columns.push_back(ct);
    for (const std::size_t f : {4u, 5u}) {
        BeamDesign b;
        b.frame = f;
        b.section = 1;
        b.b = 300;
        b.h = 500;
        b.bar_d = 16;
        b.stirrup_d = 10;
        b.zones = {zone("Tumpuan I", 0, 0.5, 3.0, 3.0), zone("Lapangan", 150, 1.0, 1.0, 3.0),
                   zone("Tumpuan J", 100, 1.2, 5.5, 3.0)};
        if (f == 5)
            b.lines = {{"d", "h − selimut − Ø − D/2", "500 − 40 − 10 − 8", "442 mm"},
                       {"Mu⁻", "selubung", "", "85.26 kNm"}};
        d.beams.push_back(b);
    }
    d.columns = {column(0, 1.0, 0), column(1, 1.0001, 125.04), column(2, k_nan, 0), column(3, 0.5, 0)};
    d.columns[1].lines = {{"Pu", "kombinasi", "", "812.34 kN"}};
    return d;
}

struct Chapter {
    std::string html;
    HtmlProbe doc;
};

Chapter chapter(const Project& p, const DesignResults* d, DisplayUnits units = DisplayUnits::SI) {
    static const AnalysisOutput empty;
    const ReportContext cx = report_context({p, &empty, d, {}, units}, empty);
    Chapter c;
    c.html = "<!doctype html><html><head><meta charset='utf-8'><title>x</title></head><body><h2>7.</h2>";
    write_concrete_design(c.html, cx);
    c.html += "</body></html>";
    c.doc = fixture::probe_html(c.html);
    EXPECT_TRUE(c.doc.parsed) << c.doc.error;
    return c;
}

// The table whose header row starts with `first` and holds `second`.
std::vector<std::vector<std::string>> table_of(const HtmlProbe& doc, const std::string& first,
                                               const std::string& second) {
    for (const auto& t : doc.tables)
        if (!t.empty() && !t[0].empty() && t[0][0] == first &&
            std::find(t[0].begin(), t[0].end(), second) != t[0].end())
            return t;
    return {};
}

// The first row, over every table, whose first cell is `key`.
std::vector<std::string> row_of_first(const HtmlProbe& doc, const std::string& key) {
    for (const auto& t : doc.tables)
        for (const auto& r : t)
            if (!r.empty() && r[0] == key) return r;
    return {};
}

// The h3 headings, numbered ones by their number only.
std::vector<std::string> headings(const HtmlProbe& doc) {
    std::vector<std::string> out;
    for (const std::string& h : doc.h3) out.push_back(h[0] >= '0' && h[0] <= '9' ? h.substr(0, h.find(' ')) : h);
    return out;
}

// ---------------------------------------------------------------- 7.1 to 7.8

TEST(ConcreteChapter, BeamsAndColumnsPrintTheirRecords) {
    TAVIK_REQUIRE_HTML_PARSER();
    const DesignResults d = full_design();
    const Chapter c = chapter(two_storeys(), &d);
    EXPECT_EQ(headings(c.doc), (std::vector<std::string>{"7.1", "7.2", "7.3", "7.4", "7.5", "7.6", "7.11"}));

    const auto beam_types = table_of(c.doc, "Tipe", "Sengkang tumpuan");
    ASSERT_EQ(beam_types.size(), 2u);
    EXPECT_EQ(beam_types[1], (std::vector<std::string>{"TB", "B30", "5, 6", "3D16 / 2D16", "2D16 / 3D16",
                                                       "tanpa sengkang", "D10-150", "0.873 (B1 #6)", "OK"}));
    const auto column_types = table_of(c.doc, "Tipe", "Sengkang di lo");
    ASSERT_EQ(column_types.size(), 2u);
    EXPECT_EQ(column_types[1], (std::vector<std::string>{"TK", "K40", "1–3", "8D16", "-", "D10-150", "-", "812.3",
                                                         "1.000 (K1 #2)", "TIDAK OK"}));

    const auto beams = table_of(c.doc, "Elemen (tipe)", "Zona");
    ASSERT_EQ(beams.size(), 7u);  // two beams of three zones
    // rated with the type's 3D16 top bars, above the record's 0.5: d = 500 − 40 − 10 − 8 = 442 mm,
    // a = 603.2·420/(0.85·25·300) = 39.7 mm, φMn = 0.9·603.2·420·(442 − 19.9) = 96.3 kNm; 85.26/96.3
    EXPECT_EQ(beams[1], (std::vector<std::string>{"B1 #5", "Tumpuan I", "85.3 / 42.0", "3D16 / 2D16", "96.5", "3.00",
                                                  "tanpa sengkang", "0.886", "OK"}));
    EXPECT_EQ(beams[2].back(), "OK");  // ratio 1.0
    EXPECT_EQ(beams[3].back(), "TIDAK OK");
    EXPECT_EQ(beams[3][6], "D10-100");

    // Only the support J zones have Tu above φTth; Tu = φTth (support I) stays out.
    const auto torsion = table_of(c.doc, "Elemen", "φTth (kNm)");
    ASSERT_EQ(torsion.size(), 3u);
    EXPECT_EQ(torsion[1], (std::vector<std::string>{"B1 #5", "Tumpuan J", "5.50", "3.00", "0.123", "321", "0.456"}));

    // No analysis: both beams deflect 0 over 6 m (L/360 = 16.7 mm, L/240 = 25.0 mm).
    const auto deflection = table_of(c.doc, "Elemen", "L/360");
    ASSERT_EQ(deflection.size(), 3u);
    EXPECT_EQ(deflection[2], (std::vector<std::string>{"B1 #6", "6.00", "0.00", "16.7", "0.00", "25.0", "OK"}));

    const auto columns = table_of(c.doc, "Elemen", "Mu3 / Mu2 (kNm)");
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[1], (std::vector<std::string>{"K1 #1", "400×400", "8D16", "1.00", "812.3", "61.3 / 12.5", "33.3",
                                                    "D10-138", "1.000", "OK"}));
    EXPECT_EQ(columns[2].back(), "TIDAK OK");  // 1.0001
    EXPECT_EQ(columns[3][8], "NaN");
    EXPECT_EQ(columns[3].back(), "TIDAK OK");
    EXPECT_EQ(columns[4][0], "#4");

    // One beam sketch, one column sketch and one diagram, each well-formed.
    const auto svgs = fixture::svg_elements(c.html);
    ASSERT_EQ(svgs.size(), 3u);
    EXPECT_NE(svgs[0].find("Penampang balok TB"), std::string::npos);
    EXPECT_NE(svgs[1].find("Penampang kolom TK"), std::string::npos);
    EXPECT_NE(svgs[2].find("elemen penentu K1 #2"), std::string::npos);
    if (fixture::have_xmllint())
        for (const std::string& s : svgs) EXPECT_EQ(fixture::xmllint_errors(s), "");

    // 7.11: the governing members' own calculation lines.
    EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Balok tipe TB — elemen penentu B1 #6 (300×500 mm)") !=
                c.doc.p.end());
    EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Kolom tipe TK — elemen penentu K1 #2 (400×400 mm)") !=
                c.doc.p.end());
    const auto lines = table_of(c.doc, "Besaran", "Substitusi");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (std::vector<std::string>{"d", "h − selimut − Ø − D/2", "500 − 40 − 10 − 8", "442 mm"}));
}

TEST(ConcreteChapter, WholeReportListsEveryTypeOnceWithItsPictures) {
    TAVIK_REQUIRE_HTML_PARSER();
    DesignResults d = full_design();
    BeamType upper = d.types.beams[0];
    upper.name = "TB2";
    upper.members = {5};
    d.types.beams[0].members = {4};
    d.types.beams[0].governing = 4;
    d.types.beams.push_back(upper);
    ColumnType top = d.types.columns[0];
    top.name = "TK2";
    top.members = {3};
    top.governing = 3;
    d.types.columns.push_back(top);
    d.beams[0].lines = {{"Mn", "As·fy·(d − a/2)", "1206·420·(442 − 40)", "203.6 kNm"}};
    const Project p = two_storeys();
    static const AnalysisOutput empty;
    const std::string html = write_report_html({p, &empty, &d, {}, DisplayUnits::SI});
    const HtmlProbe doc = fixture::probe_html(html);
    ASSERT_TRUE(doc.parsed) << doc.error;
    EXPECT_EQ(doc.comments, 0);
    const auto beam_types = table_of(doc, "Tipe", "Sengkang tumpuan");
    ASSERT_EQ(beam_types.size(), 3u);
    EXPECT_EQ(beam_types[1][0], "TB");
    EXPECT_EQ(beam_types[1][7], "0.873 (B1 #5)");
    EXPECT_EQ(beam_types[2][0], "TB2");
    const auto column_types = table_of(doc, "Tipe", "Sengkang di lo");
    ASSERT_EQ(column_types.size(), 3u);
    EXPECT_EQ(column_types[2][0], "TK2");
    // chapter 7's pictures: one per beam type, two per column type, in type order
    const std::size_t start = html.find("<h3>7.1 "), end = html.find("<h3>7.3 ");
    ASSERT_NE(start, std::string::npos);
    const auto svgs = fixture::svg_elements(html.substr(start, end - start));
    ASSERT_EQ(svgs.size(), 6u);
    for (const auto& [k, text] :
         std::vector<std::pair<std::size_t, std::string>>{{0, "Penampang balok TB<"},
                                                          {1, "Penampang balok TB2<"},
                                                          {2, "Penampang kolom TK<"},
                                                          {3, "Diagram interaksi TK (8D16) — elemen penentu K1 #2"},
                                                          {4, "Penampang kolom TK2<"},
                                                          {5, "Diagram interaksi TK2 (8D16) — elemen penentu K2 #4"}}) {
        SCOPED_TRACE(k);
        EXPECT_NE(svgs[k].find(text), std::string::npos);
        if (fixture::have_xmllint()) {
            EXPECT_EQ(fixture::xmllint_errors(svgs[k]), "");
        }
    }
    // 7.11 with each governing member's own calculation lines
    EXPECT_TRUE(std::find(doc.p.begin(), doc.p.end(), "Balok tipe TB — elemen penentu B1 #5 (300×500 mm)") !=
                doc.p.end());
    EXPECT_EQ(row_of_first(doc, "Mn"),
              (std::vector<std::string>{"Mn", "As·fy·(d − a/2)", "1206·420·(442 − 40)", "203.6 kNm"}));
    EXPECT_EQ(row_of_first(doc, "Pu"), (std::vector<std::string>{"Pu", "kombinasi", "", "812.34 kN"}));
}

TEST(ConcreteChapter, BranchesOfTheChapter) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p = two_storeys();
    {
        const Chapter c = chapter(p, nullptr);
        EXPECT_EQ(c.doc.p, (std::vector<std::string>{"Desain belum dijalankan."}));
        EXPECT_TRUE(c.doc.h3.empty());
    }
    DesignResults d;
    PunchingCheck pc;
    pc.joint = 2;
    pc.location = "dalam";
    pc.d = 150;
    pc.b0 = 2200;
    pc.vu_force = 301.25;
    pc.unbalanced_moment = 12.34;
    pc.vu = 0.9123;
    pc.phi_vc = 1.25;
    pc.ratio = 0.7298;
    d.punching.push_back(pc);
    {
        // punching alone follows the message directly
        const Chapter c = chapter(p, &d);
        EXPECT_EQ(headings(c.doc), (std::vector<std::string>{"7.12"}));
        ASSERT_FALSE(c.doc.p.empty());
        EXPECT_EQ(c.doc.p[0], "Model tidak memiliki elemen beton bertulang yang didesain.");
        EXPECT_NE(c.html.find("didesain.</p><h3>7.12"), std::string::npos);
        EXPECT_EQ(
            table_of(c.doc, "Joint", "Msc (kNm)").at(1),
            (std::vector<std::string>{"3", "dalam", "150", "2200", "301.2", "12.3", "0.912", "1.250", "0.730", "OK"}));
    }
    SlabDesign s;
    s.ratio = 0.5;
    d.slabs.push_back(s);
    {
        const Chapter c = chapter(p, &d);
        EXPECT_EQ(headings(c.doc), (std::vector<std::string>{"7.9", "7.11", "7.12"}));
    }
    // circular columns only, with beams: 7.5 goes straight to the circular section
    d = full_design();
    d.columns.clear();
    d.types.columns.clear();
    CircularColumnDesign cc;
    cc.frame = 2;
    cc.d = 500;
    cc.n_bars = 10;
    cc.bar_d = 19;
    cc.rho = 0.0144;
    cc.pu = 1200.06;
    cc.mu = 80.04;
    cc.vu = 40.4;
    cc.phi_vn = 180.6;
    cc.spiral_d = 10;
    cc.spiral_s = 50;
    cc.ratio = 1.0;
    d.circular_columns.push_back(cc);
    {
        const Chapter c = chapter(p, &d);
        EXPECT_EQ(headings(c.doc), (std::vector<std::string>{"7.1", "7.3", "7.4", "7.5",
                                                             "Kolom bulat (SNI 2847:2019 §22.4, §25.7.3)", "7.11"}));
        EXPECT_EQ(table_of(c.doc, "Kolom", "Spiral").at(1),
                  (std::vector<std::string>{"#3", "500", "10D19", "1.44", "1200.1", "80.0", "40 / 181", "D10-50",
                                            "1.000", "OK"}));
    }
    // a beam without deflection rows (no horizontal beam in the model) keeps an empty 7.5
    Project columns_only = p;
    columns_only.frames.resize(4);
    d = full_design();
    for (BeamDesign& b : d.beams) b.frame = 3;
    d.types.beams.clear();
    {
        const Chapter c = chapter(columns_only, &d);
        EXPECT_EQ(table_of(c.doc, "Elemen", "L/360").size(), 1u);
    }
}

TEST(ConcreteChapter, WallsAndSpecialFrames) {
    TAVIK_REQUIRE_HTML_PARSER();
    DesignResults d;
    d.columns = {column(0, 0.5, 0), column(1, 0.5, 0)};
    JointCheck j;
    j.joint = 2;
    j.joint_type = "Interior";
    j.sum_mnc = 240.04;
    j.sum_mnb = 200.03;
    j.scwb_ratio = 1.2;
    j.vj = 500.05;
    j.phi_vn = 500.05;
    j.shear_ratio = 1.0;
    d.joint_checks.push_back(j);
    j.scwb_ratio = 1.199;
    j.shear_ratio = 0.1;
    j.beam_dir = 'Y';
    d.joint_checks.push_back(j);
    WallDesign w;
    w.area = 6;
    w.lw = 3000;
    w.hw = 8000;
    w.tw = 250;
    w.fc = 30;
    w.d_vert = 13;
    w.s_vert = 137.6;
    w.d_horiz = 10;
    w.s_horiz = 200;
    w.curtains = 2;
    w.ratio = 0.9;
    w.notes = "catatan & <uji>";
    d.walls.push_back(w);
    CouplingBeamDesign cb;
    cb.label = "KP1";
    cb.ln = 1500;
    cb.h = 1000;
    cb.bw = 250;
    cb.diagonal = true;
    cb.detail = "2×4D19";
    cb.ratio = 1.5;
    d.coupling_beams.push_back(cb);
    BarDevelopment bd{"Balok", 1, 16, 25, 695.4, 300.2, 903.6};
    d.developments.push_back(bd);
    {
        const Chapter c = chapter(two_storeys(), &d);
        EXPECT_EQ(headings(c.doc),
                  (std::vector<std::string>{"7.6", "Dinding geser (SNI 2847:2019 §11, §18.10)", "7.7", "7.8", "7.11"}));
        const auto walls = table_of(c.doc, "Area", "Lapis");
        ASSERT_EQ(walls.size(), 2u);
        EXPECT_EQ(walls[1], (std::vector<std::string>{"A7", "3000×8000×250", "0.0", "0.0", "0.0", "0.0", "D13-138",
                                                      "D10-200", "2", "0.900", "OK", "catatan & <uji>"}));
        EXPECT_EQ(table_of(c.doc, "Balok kopel", "ln/h").at(1),
                  (std::vector<std::string>{"KP1", "1500×1000×250", "1.50", "0.0", "0.0", "diagonal", "2×4D19", "0.0",
                                            "1.500", "TIDAK OK"}));
        // walls without boundary checks: neither the paragraph nor its table
        EXPECT_EQ(c.html.find("Elemen batas khusus dinding"), std::string::npos);
        const auto joints = table_of(c.doc, "Joint", "ΣMnc/ΣMnb");
        ASSERT_EQ(joints.size(), 3u);
        EXPECT_EQ(joints[1],
                  (std::vector<std::string>{"3", "X", "Interior", "240.0", "200.0", "1.20", "500.1", "500.1", "OK"}));
        EXPECT_EQ(joints[2][1], "Y");
        EXPECT_EQ(joints[2].back(), "TIDAK OK");
        // no capacity shear above 0: the header row only
        EXPECT_EQ(table_of(c.doc, "Kolom", "Ash ada (mm²)").size(), 1u);
        // the lengths the drawings give for the record's bar and concrete, D16 at fc' 25, fy 420 in a
        // special frame: top-bar ld = 1.3·420·16/(2.1·5) = 832 (SNI 2847 §25.4.2.2), the joint hook
        // 420·16/(5.4·5) = 248.9 (§18.8.5.1), the class B lap 1.3·832 = 1081.6 (§25.5.2)
        EXPECT_EQ(table_of(c.doc, "Penampang", "Lewatan (mm)").at(1),
                  (std::vector<std::string>{"B30", "Balok", "16", "25", "832", "249", "1082"}));
    }
    // coupling beams are printed only with walls
    d.walls.clear();
    const Chapter c = chapter(two_storeys(), &d);
    EXPECT_EQ(c.html.find("Balok kopel"), std::string::npos);
    // the fixed texts' comparison signs are escaped: the reader shows them as written
    d.walls.push_back(w);
    const Chapter with_walls = chapter(two_storeys(), &d);
    EXPECT_TRUE(std::any_of(with_walls.doc.p.begin(), with_walls.doc.p.end(), [](const std::string& t) {
        return t.find("ln/h < 2 dengan Vu > 0,33√fc'·Acw") != std::string::npos;
    }));
}

// ---------------------------------------------------------------- 7.9 to 7.12

SlabDesign slab(std::size_t area, double ratio) {
    SlabDesign s;
    s.area = area;
    s.lx = 4;
    s.ly = 6.5;
    s.h_mm = 120;
    s.qu = 10.32;
    s.mx = {4.111, 5.226};
    s.my = {2.5, 3.5};
    s.bar_x_d = s.bar_y_d = 10;
    s.bar_x_s = 150;
    s.bar_y_s = 200;
    s.ratio_flexure = 0.612;
    s.ratio_t = 0.85;
    s.ratio = ratio;
    return s;
}

FoundationDesign footing(std::size_t joint, double ratio, const char* pile_note) {
    FoundationDesign f;
    f.joint = joint;
    f.b_mm = f.l_mm = 1500;
    f.h_mm = 400;
    f.ps = 400.04;
    f.pu = 560.06;
    f.service_combo = "S: D+0.7E_X";
    f.service_p = 380.04;
    f.service_mx = 25.04;
    f.service_my = -4.96;
    f.q = 180.04;
    f.qa = 200;
    f.bar_d = 16;
    f.bar_s = 150;
    f.ratio = ratio;
    f.ratio_soil = 0.9;
    f.ratio_shear = 0.5;
    f.ratio_flexure = 0.25;
    if (pile_note) {
        f.pile = true;
        f.n_piles = 4;
        PileCapDesign c;
        c.capacity_text = pile_note;
        c.n_piles = 4;
        c.l_mm = c.b_mm = 1800;
        c.h_mm = 700;
        c.qa = 350;
        c.p_max = 120.04;
        c.p_min = 80.06;
        c.pu_max = 170.04;
        c.ratio_punch_column = 0.456;
        c.ratio_punch_pile = 0.321;
        c.ratio_one_way = 0.2;
        c.bar_x_d = c.bar_y_d = 19;
        c.bar_x_s = c.bar_y_s = 150;
        c.pile_bars = 6;
        c.pile_bar_d = 16;
        c.spiral_d = 10;
        c.spiral_s = 100;
        c.h_pile = 12.34;
        c.m_pile = 23.46;
        c.settlement_mm = 8.04;
        c.ratio = 0.8;
        f.pile_cap = c;
    }
    return f;
}

// The development table lists every bar size the detailed types use, not only the design's row
// per section: beam type D22 beside the section's D16 row, column type D19. At fc' 25, fy 420 in
// a special frame: D22 top ld = 1.3·420·22/(1.7·5) = 1413.2, joint hook 420·22/(5.4·5) = 342.2,
// lap 1.3·1413.2 = 1837.1; column D19 ld = 420·19/(2.1·5) = 760, hook 0.24·420·19/5 = 383.0,
// lap max(1.3·760, 0.071·420·19) = 988.
TEST(ConcreteChapter, DevelopmentsOfEveryTypeBarSize) {
    TAVIK_REQUIRE_HTML_PARSER();
    DesignResults d;
    d.columns = {column(0, 0.5, 0)};
    d.developments.push_back({"Balok", 1, 16, 25, 695.4, 300.2, 903.6});
    auto det = std::make_shared<Detailing>();
    BeamTypeBars b;
    b.mark = "B1";
    b.section = 1;
    b.bar_d = 22;
    det->beams.push_back(b);
    ColumnTypeBars k;
    k.mark = "K1";
    k.section = 0;
    k.bar_d = 19;
    det->columns.push_back(k);
    d.detailing = det;
    const Chapter c = chapter(two_storeys(), &d);
    const auto rows = table_of(c.doc, "Penampang", "Lewatan (mm)");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"Penampang", "Elemen", "db (mm)", "fc' (MPa)", "ld (mm)", "ldh (mm)", "Lewatan (mm)"},
                        {"B30", "Balok", "16", "25", "832", "249", "1082"},
                        {"B30", "Balok", "22", "25", "1413", "342", "1837"},
                        {"K40", "Kolom", "19", "25", "760", "383", "988"}}));
}

TEST(ConcreteChapter, SlabsFoundationsAndExamples) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = two_storeys();
    DesignResults d;
    d.slabs = {slab(0, 0.8), slab(1, 1.2), slab(2, 1.2)};
    DiaphragmResults g;
    CollectorCheck beam_collector;
    beam_collector.member = 4;
    beam_collector.level = 4;
    beam_collector.line = 6;
    beam_collector.wall_length = 3;
    beam_collector.diaphragm_length = 6;
    beam_collector.force = 120.04;
    beam_collector.strengths = {400.4, 900.6};
    beam_collector.ratio = 0.3;
    CollectorCheck slab_collector = beam_collector;
    slab_collector.member.reset();
    slab_collector.direction = U'Y';
    slab_collector.as_required = 345.6;
    slab_collector.ratio = 7.0;
    g.collectors = {beam_collector, slab_collector};
    d.diaphragm = g;
    RaftCheck raft;
    raft.combination = "1.2D+1.6L";
    raft.ks = 20000;
    raft.qa = 150;
    raft.pressure = 150;
    raft.settlement = 7.54;
    raft.lift_off = 2;
    raft.ratio = 1.0;
    d.raft = raft;
    d.foundations = {footing(0, 0.7, nullptr), footing(1, 0.95, "Qa dari SPT & <uji>"), footing(4, 0.95, "lain")};
    CombinedFootingDesign cf;
    cf.joint_a = 3;
    cf.joint_b = 5;
    cf.service_combo = "S: D+0.6W_Y";
    cf.service_p = 910, cf.service_mx = -12.5, cf.service_my = 40;
    cf.e_l = 0.044, cf.e_b = -0.012;
    d.combined_footings = {cf};

    for (const bool increase : {false, true}) {
        SCOPED_TRACE(increase);
        p.design.bearing_increase = increase;
        const Chapter c = chapter(p, &d);
        EXPECT_EQ(headings(c.doc), (std::vector<std::string>{"7.9", "7.10a", "7.10", "7.11"}));
        // the flexure ratio and the thickness ratio each under the name of what it is; the bars at the
        // main bars' BjTS 420B
        EXPECT_EQ(table_of(c.doc, "Area", "Tebal / lendutan").at(1),
                  (std::vector<std::string>{"A1", "4.00×6.50", "120", "10.32", "4.11/5.23", "2.50/3.50", "D10-150",
                                            "D10-200", "0.612", "0.85 (t min/t)", "0.800", "OK"}));
        // collectors without cut checks: their table follows the slab table with no heading
        EXPECT_NE(c.html.find("</table><table><tr><th>z (m)</th>"), std::string::npos);
        const auto collectors = table_of(c.doc, "z (m)", "Gaya kolektor (kN)");
        ASSERT_EQ(collectors.size(), 3u);
        EXPECT_EQ(collectors[1], (std::vector<std::string>{"4.00", "X", "6.00", "3.00 / 6.00", "120.0", "#5",
                                                           "400 / 901", "-", "0.300", "OK"}));
        EXPECT_EQ(collectors[2], (std::vector<std::string>{"4.00", "Y", "6.00", "3.00 / 6.00", "120.0", "pelat", "-",
                                                           "346", "-", "TULANGAN PELAT"}));
        EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Status tekanan tanah: OK.") != c.doc.p.end());
        EXPECT_NE(c.html.find("(kombinasi 1.2D+1.6L)"), std::string::npos);
        const bool says_increase =
            c.html.find(" Untuk kombinasi dengan angin atau gempa, qa dinaikkan 4/3") != std::string::npos;
        const bool says_unused =
            c.html.find(" Kenaikan qa sebesar 4/3 untuk kombinasi angin/gempa tidak dipakai") != std::string::npos;
        EXPECT_EQ(says_increase, increase);
        EXPECT_EQ(says_unused, !increase);
        // only the first piled record's note
        EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Qa dari SPT & <uji>") != c.doc.p.end());
        EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "lain") == c.doc.p.end());
        const auto foundations = table_of(c.doc, "Joint", "q (kN/m²)");
        ASSERT_EQ(foundations.size(), 2u);
        // q beside the service combination that gives it, with its load and base moments
        EXPECT_EQ(foundations[1],
                  (std::vector<std::string>{"1", "Telapak", "1500 × 1500 × 400", "400.0", "560.1", "S: D+0.7E_X",
                                            "380.0 / 25.0 / -5.0", "180.0", "200", "D16-150", "0.700", "OK"}));
        // the pile caps' loads are forces per pile, under their own header
        const auto caps = table_of(c.doc, "Joint", "P tiang (kN)");
        ASSERT_EQ(caps.size(), 3u);
        EXPECT_EQ(caps[1][1], "Pile cap 4 tiang");
        EXPECT_EQ(caps[2][0], "5");
        // a pile cap's and a combined footing's governing service combination, beside its loads
        EXPECT_EQ(caps[1][5], "S: D+0.7E_X");
        EXPECT_EQ(caps[1][6], "380.0 / 25.0 / -5.0");
        const auto combined = table_of(c.doc, "Pondasi", "ΣPs (kN)");
        ASSERT_EQ(combined.size(), 2u);
        EXPECT_EQ(combined[0][4], "Kombinasi layan penentu q");
        EXPECT_EQ(combined[1][4], "S: D+0.6W_Y");
        EXPECT_EQ(combined[1][5], "910.0 / -12.5 / 40.0");
        EXPECT_EQ(combined[1][6], "0.04 / -0.01");
        const auto piles = table_of(c.doc, "Joint", "n tiang");
        ASSERT_EQ(piles.size(), 3u);
        EXPECT_EQ(piles[1], (std::vector<std::string>{"2", "4", "1800 × 1800 × 700", "120.0 / 80.1", "350", "170.0",
                                                      "0.46 / 0.32", "0.20", "D19-150 / D19-150",
                                                      "6D16, spiral D10-100", "12.3 / 23.5", "8.0", "0.800", "OK"}));
        EXPECT_EQ(table_of(c.doc, "Pondasi", "ΣPs (kN)").at(1).at(0), "PG1");
        EXPECT_EQ(table_of(c.doc, "Pondasi", "ΣPs (kN)").at(1).at(1), "menggantikan pondasi joint 4 & 6");
        // the worked examples: the later of the two slabs at 1.2, the later footing at 0.95
        EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Pelat kritis A3") != c.doc.p.end());
        EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Pondasi kritis pada joint 5") != c.doc.p.end());
        const auto slab_example = table_of(c.doc, "Besaran", "Rumus / keterangan");
        ASSERT_EQ(slab_example.size(), 8u);
        EXPECT_EQ(slab_example[3].back(), "4.11 / 5.23 / 2.50 / 3.50 kNm/m");
        EXPECT_EQ(slab_example[5], (std::vector<std::string>{"Rasio lentur", "Mu / φMn", "0.612"}));
        EXPECT_EQ(slab_example[6], (std::vector<std::string>{"Rasio tebal", "t min / t (§8.3.1.2)", "0.850"}));
    }
    // under MKS a footing's pressure prints in kgf/m² and a pile's load in tf, from the printed
    // 180.0: 180.0·1000/9.80665 = 18354.89 kgf/m²; 180.0/9.80665 = 18.35 tf
    {
        const Chapter mks = chapter(p, &d, DisplayUnits::MKS);
        EXPECT_EQ(table_of(mks.doc, "Joint", "q (kgf/m²)").at(1).at(7), "18354.89");
        // 380.0/9.80665 = 38.75 tf, 25.0/9.80665 = 2.55 tf·m, 5.0/9.80665 = 0.51 tf·m
        EXPECT_EQ(table_of(mks.doc, "Joint", "q (kgf/m²)").at(0).at(6), "P / Mx / My (tf, tf·m)");
        EXPECT_EQ(table_of(mks.doc, "Joint", "q (kgf/m²)").at(1).at(6), "38.75 / 2.55 / -0.51");
        const auto caps = table_of(mks.doc, "Joint", "P tiang (tf)");
        ASSERT_EQ(caps.size(), 3u);
        EXPECT_EQ(caps[1][8], "18.35");
        EXPECT_EQ(caps[1][9], "20.39");  // qa 200 kN per pile: 200/9.80665
    }
    // no piled footing: no pile paragraph or table; combined footings still follow the note
    d.foundations = {footing(0, 0.7, nullptr)};
    d.raft.reset();
    d.diaphragm.reset();
    const Chapter c = chapter(p, &d);
    EXPECT_EQ(c.html.find("Pondasi tiang dan pile cap"), std::string::npos);
    EXPECT_TRUE(table_of(c.doc, "Joint", "n tiang").empty());
    EXPECT_NE(c.html.find("dengan sarannya.</p><p><b>Pondasi gabungan.</b>"), std::string::npos);
}

// A footing governed by its dowels: 400 mm deep under D29 dowels, ldh 0.24·420·29/5 = 584.6 mm
// over 400 − 75 − 2·16 = 293 mm, ratio 1.995. The worked example names that check beside the
// others, so that its ratio follows from its rows.
TEST(ConcreteChapter, FootingExampleNamesItsDowels) {
    TAVIK_REQUIRE_HTML_PARSER();
    DesignResults d;
    d.columns = {column(0, 0.5, 0)};
    FoundationDesign f = footing(0, 1.995, nullptr);
    f.ratio_dowel = 1.995;
    d.foundations.push_back(f);
    const Chapter c = chapter(two_storeys(), &d);
    std::vector<std::string> found;
    for (const auto& t : c.doc.tables)
        for (const auto& r : t)
            if (r.size() == 3 && (r[0] == "Stek kolom" || r[0] == "Rasio"))
                found.push_back(r[0] + ": " + r[1] + " = " + r[2]);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Stek kolom: ldh kait 90 / tinggi di atas tulangan bawah (§25.4.3) = rasio 1.995",
                         "Rasio: maks(tanah, geser satu/dua arah, lentur, stek kolom) = 1.995"}));
}

// A footing of joint 2 under 2642 kN of factored tension (W = 276.3 kN over 0.9 m of soil):
// 1.5·2642/276.3 = 14.34, lifted; its row and its levels in 7.10 and its lifting and top bars in
// the worked example, with the design's remedy. The footing of joint 4, replaced by PG1, has no
// row of its own.
TEST(ConcreteChapter, FootingLevelsUpliftAndReplacedFootings) {
    TAVIK_REQUIRE_HTML_PARSER();
    DesignResults d;
    d.columns = {column(0, 0.5, 0)};
    FoundationDesign f = footing(1, 14.345, nullptr);
    f.soil_depth = 0.9, f.z_top = -0.9, f.z_bottom = -1.5, f.weight = 276.264;
    f.t_uplift = 2642, f.ratio_uplift = 14.345, f.m_up = 93.377, f.top_bar_d = 16, f.top_bar_s = 100;
    f.remedy = "gaya tarik kolom mengangkat pondasi: gunakan tiang tarik atau angkur tanah";
    d.foundations = {f, footing(3, 0.5, nullptr)};
    CombinedFootingDesign cf;
    cf.joint_a = 3, cf.joint_b = 5;
    d.combined_footings = {cf};
    const Chapter c = chapter(two_storeys(), &d);
    const auto rows = table_of(c.doc, "Joint", "q (kN/m²)");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(table_of(c.doc, "Joint", "Tanah di atas (mm)").at(1),
              (std::vector<std::string>{"2", "900", "-0.90", "-1.50", "-1.55", "276.3"}));
    EXPECT_EQ(table_of(c.doc, "Joint", "SF·T/W").at(1),
              (std::vector<std::string>{"2", "2642.0", "276.3", "14.345", "93.4", "D16-100", "TIDAK OK — terangkat"}));
    std::vector<std::string> found;
    for (const auto& t : c.doc.tables)
        for (const auto& r : t)
            if (r.size() == 3 && (r[0] == "Gaya angkat" || r[0] == "Tindakan")) found.push_back(r[0] + ": " + r[2]);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Gaya angkat: 1.5·2642.0 / 276.3 = 14.345",
                         "Tindakan: gaya tarik kolom mengangkat pondasi: gunakan tiang tarik atau angkur tanah"}));
}

TEST(ConcreteChapter, CriticalRecordInTotalOrder) {
    TAVIK_REQUIRE_HTML_PARSER();
    // a NaN with its sign bit clear ranks above every number, one with it set below
    DesignResults d;
    d.slabs = {slab(0, 0.5), slab(1, k_nan), slab(2, 2.0), slab(3, -k_nan)};
    const Chapter c = chapter(two_storeys(), &d);
    EXPECT_TRUE(std::find(c.doc.p.begin(), c.doc.p.end(), "Pelat kritis A2") != c.doc.p.end());
}

// A 250×500 beam (fc' 25, fy 420, cover 40, Ø10) designed with 6D19 at its supports in one
// layer (ratio 0.992) but detailed 3 + 3: d = 500 − 50 − (9.5 + 9.5 + 19 + 25)/2 = 418.5 mm,
// a = 1701.2·420/(0.85·25·250) = 134.5 mm, φMn = 0.9·1701.2·420·(418.5 − 67.2) = 225.9 kNm,
// so Mu = 233.1 kNm gives 1.032. At midspan 3D19 in one layer: d = 440.5 mm, a = 67.2 mm,
// φMn = 130.8 kNm against 100 kNm: 0.764, under the design's own 0.765, which stays.
TEST(ConcreteChapter, BeamRowsRateTheBarsAsDetailed) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = two_storeys();
    p.sections.push_back(fixture::rect_section("B25", 0, 250, 500));
    p.frames[5].section = 2;
    DesignResults d;
    BeamType t;
    t.name = "B1";
    t.members = {5};
    t.section = 2;
    t.governing = 5;
    t.bar_dia = 19;
    t.stirrup_dia = 10;
    d.types.beams.push_back(t);
    BeamDesign b;
    b.frame = 5;
    b.section = 2;
    b.b = 250;
    b.h = 500;
    b.bar_d = 19;
    b.stirrup_d = 10;
    b.ratio = 0.992;
    const auto zone = [](const char* name, double mu_neg, double mu_pos, std::uint32_t top, std::uint32_t bot,
                         double ratio) {
        BeamZone z;
        z.name = name;
        z.mu_neg = mu_neg;
        z.mu_pos = mu_pos;
        z.n_top = top;
        z.n_bot = bot;
        z.as_top = top * 283.5;
        z.as_bot = bot * 283.5;
        z.s = 100;
        z.ratio = ratio;
        return z;
    };
    b.zones = {zone("Tumpuan I", 233.1, 0, 6, 3, 0.992), zone("Lapangan", 0, 100.0, 2, 3, 0.765),
               zone("Tumpuan J", 233.1, 0, 6, 3, 0.992)};
    d.beams.push_back(b);
    d.ratios.assign(p.frames.size(), 0.0);
    apply_detailing(p, d);

    const Chapter c = chapter(p, &d);
    const auto beams = table_of(c.doc, "Elemen (tipe)", "Zona");
    ASSERT_EQ(beams.size(), 4u);
    for (const auto& [row, ratio, status] : std::vector<std::tuple<std::size_t, std::string, std::string>>{
             {1, "1.032", "TIDAK OK"}, {2, "0.765", "OK"}, {3, "1.032", "TIDAK OK"}}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(beams[row][0], "B1 #6");  // the workbook's and the detailing drawing's name
        EXPECT_EQ(beams[row][3], row == 2 ? "2D19 / 3D19" : "6D19 / 3D19");
        EXPECT_EQ(beams[row][7], ratio);
        EXPECT_EQ(beams[row][8], status);
    }
    const auto types = table_of(c.doc, "Tipe", "Sengkang tumpuan");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[1][7], "1.032 (B1 #6)");
    EXPECT_EQ(types[1][8], "TIDAK OK");
}

// A type whose bars do not fit the section (14 D19 across 250 mm need more than two layers) is
// built as no design: every zone of its members fails in 7.3, the midspan that passes by its own
// ratio too, never "OK".
TEST(ConcreteChapter, BeamRowsOfATypeThatCannotBeBuiltFail) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = two_storeys();
    p.sections.push_back(fixture::rect_section("B25", 0, 250, 500));
    p.frames[5].section = 2;
    DesignResults d;
    BeamType t;
    t.name = "B1", t.members = {5}, t.section = 2, t.governing = 5, t.bar_dia = 19, t.stirrup_dia = 10;
    d.types.beams.push_back(t);
    BeamDesign b;
    b.frame = 5, b.section = 2, b.b = 250, b.h = 500, b.bar_d = 19, b.stirrup_d = 10, b.ratio = 0.6;
    const auto zone = [](const char* name, std::uint32_t top, std::uint32_t bot) {
        BeamZone z;
        z.name = name, z.n_top = top, z.n_bot = bot, z.as_top = top * 283.5, z.as_bot = bot * 283.5, z.s = 100;
        z.ratio = 0.6;
        return z;
    };
    b.zones = {zone("Tumpuan I", 14, 3), zone("Lapangan", 2, 3), zone("Tumpuan J", 14, 3)};
    d.beams.push_back(b);
    d.ratios.assign(p.frames.size(), 0.0);
    apply_detailing(p, d);
    ASSERT_FALSE(d.detailing->beams.at(0).failure.empty());

    const auto beams = table_of(chapter(p, &d).doc, "Elemen (tipe)", "Zona");
    ASSERT_EQ(beams.size(), 4u);
    for (std::size_t row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(beams[row][8], "TIDAK OK");
        EXPECT_GT(std::stod(beams[row][7]), 1.0);
    }
}

// ---------------------------------------------------------------- the rows

TEST(DesignRows, BoundaryElementsPerMethod) {
    WallDesign w;
    w.area = 2;
    w.tw = 300;
    w.fc = 30;
    w.sigma_max = 7.456;
    BoundaryElement be;
    be.method = "Perpindahan";  // not the displacement method's exact text
    be.c = 612.4;
    be.required = false;
    be.thickness_ok = false;
    w.boundary = be;
    std::vector<WallDesign> walls{w, w, w};
    walls[1].boundary.reset();
    BoundaryElement& disp = *walls[2].boundary;
    disp.method = "perpindahan";
    disp.du_hw = 0.0071234;
    disp.c_limit = 420.6;
    disp.required = true;
    disp.thickness_ok = true;
    disp.length = 450.4;
    disp.height = 3000;
    disp.hoop_d = 10;
    disp.hoop_s = 100;
    disp.legs_along = 3;
    disp.legs_across = 2;
    disp.t_min = 218.75;
    EXPECT_EQ(boundary_element_rows(walls),
              (TableRows{{"A3", "Tegangan", "612", "σ = 7.46 / 0,2fc' = 6.00", "Tidak", "-", "-", "-", "TIDAK OK"},
                         {"A3", "Perpindahan", "612", "0.0071 / 421", "Ya", "450 × 3000",
                          "D10-100 (2 kaki melintang × 3 kaki memanjang)", "300 / 219", "OK"}}));
    EXPECT_TRUE(boundary_element_rows({}).empty());
}

TEST(DesignRows, ConfinementAndTimberGrades) {
    const std::vector<std::string> labels{"K1", "K2"};
    EXPECT_EQ(column_confinement_rows(std::vector{column(0, 0.5, 0), column(1, 0.5, 125.04)}, labels),
              (TableRows{{"K2", "125.0", "450", "100", "3", "201", "236"}}));
    Project p;
    p.materials.push_back({"Kayu E21", MaterialKind::Timber, 1.0, 0.3, 8.0, 21000.0, 0.0, false});
    p.timber.push_back({0, 20.0, 15.254, 17.0, 2.5, 5.0, 9800.4, 1.0, 0.6});
    p.timber.push_back({3, 1, 1, 1, 1, 1, 1, 1, 0});  // its material deleted
    EXPECT_EQ(timber_grade_rows(p), (TableRows{{"Kayu E21", "20.00", "15.25", "17.00", "2.50", "5.00", "9800"}}));
}

TEST(DesignRows, StatusWords) {
    const struct {
        double ratio;
        const char* word;
    } cases[] = {{0.0, "OK"}, {1.0, "OK"}, {1.0001, "TIDAK OK"}, {k_nan, "TIDAK OK"}, {-k_nan, "TIDAK OK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(ratio_status(c.ratio), c.word);
    }
}

}  // namespace
}  // namespace tavik
