// The connection pass (which beam end gets which connection, the section view, the bolt grade)
// and the single-plate shear tab, worked by hand from SNI 1729:2020 J2.4, J3.6, J3.10, J4.2, J4.3.
#include "checks/connection.hpp"

#include "checks/design_run.hpp"
#include "fixtures/steel_frame_fixture.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tavik;
using namespace tavik::fixture;

namespace {

const double k_ab16 = std::numbers::pi * 16 * 16 / 4;  // 201.06 mm²

// A steel column A–B (WF 300·300·10·15, 4 m), a steel beam B–C (WF 300·150·6.5·9, 6 m) and a
// concrete column C–D.
struct Portal {
    SteelFrame s;
    std::size_t col = 0, beam = 0, rc = 0;
    std::size_t wf_beam = 0;
};
Portal portal() {
    Portal f;
    SteelFrame& s = f.s;
    const std::size_t wf_col = s.section("WF300x300", wf(300, 300, 10, 15));
    f.wf_beam = s.section("WF300x150", wf(300, 150, 6.5, 9));
    const std::size_t rc = s.section("K40x40", shape::Rect{400, 400}, Role::Auto, s.concrete);
    const std::size_t a = s.joint(0, 0, 0, true), b = s.joint(0, 0, 4), c = s.joint(6, 0, 4),
                      d = s.joint(6, 0, 0, true);
    f.col = s.frame(a, b, wf_col);
    f.beam = s.frame(b, c, f.wf_beam);
    f.rc = s.frame(d, c, rc);
    s.finish();
    return f;
}

ConnectionResults run(const SteelFrame& s) {
    const auto sets = s.sets();
    return design_steel_connections(s.p, plain_design_sets(sets));
}

}  // namespace

TEST(Connection, SteelPropsOfIAndBoxSections) {
    SteelFrame s;
    const std::size_t i = s.section("WF", wf(300, 150, 6.5, 9));
    const std::size_t x = s.section("BOX", shape::Box{200, 100, 6});
    const std::size_t weak = s.section("WF lunak", wf(300, 150, 6.5, 9));
    Material soft = s.p.materials[s.steel];
    soft.strength = 150000;  // 150 MPa, raised to 200
    soft.fu = 0;
    s.p.materials.push_back(soft);
    s.p.sections[weak].material = s.p.materials.size() - 1;
    const std::size_t a = s.joint(0, 0, 0), b = s.joint(6, 0, 0);
    s.frame(a, b, i);
    s.frame(a, b, x);
    s.frame(a, b, weak);
    const auto pi = steel_connection_props(s.p, 0);
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->kind, ConnShape::ISection);
    // zx = 6.5·282²/4 + 150·9·291 = 129226.5 + 392850; A = 282·6.5 + 2·150·9
    EXPECT_NEAR(pi->zx, 522076.5, 1e-6);
    EXPECT_NEAR(pi->area, 4533.0, 1e-9);
    EXPECT_DOUBLE_EQ(pi->fy, 250.0);
    EXPECT_DOUBLE_EQ(pi->fu, 410.0);
    const auto px = steel_connection_props(s.p, 1);
    ASSERT_TRUE(px);
    EXPECT_EQ(px->kind, ConnShape::Box);
    // both walls in tw; zx = 200²·100/4 − 188²·88/4 = 1 000 000 − 777 568; A = 2·6·(100 + 200 − 12)
    EXPECT_DOUBLE_EQ(px->tw, 12.0);
    EXPECT_DOUBLE_EQ(px->tf, 6.0);
    EXPECT_NEAR(px->zx, 222432.0, 1e-6);
    EXPECT_NEAR(px->area, 3456.0, 1e-9);
    // fy = max(150, 200); fu = min(1.5·200, 200 + 170) = 300
    const auto pw = steel_connection_props(s.p, 2);
    ASSERT_TRUE(pw);
    EXPECT_DOUBLE_EQ(pw->fy, 200.0);
    EXPECT_DOUBLE_EQ(pw->fu, 300.0);
}

TEST(Connection, PropsOnlyForHotRolledIAndBox) {
    SteelFrame s;
    const std::size_t a = s.joint(0, 0, 0), b = s.joint(6, 0, 0);
    struct Case {
        const char* name;
        Shape shape;
        std::size_t material;
    };
    const Case cases[] = {
        {"pipe", shape::Pipe{200, 8}, s.steel},
        {"cold-formed material", wf(300, 150, 6.5, 9), s.cold},
        {"timber", wf(300, 150, 6.5, 9), s.timber},
        {"concrete", shape::Rect{300, 600}, s.concrete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteelFrame t = s;
        t.frame(a, b, t.section(c.name, c.shape, Role::Auto, c.material));
        EXPECT_FALSE(steel_connection_props(t.p, 0));
    }
    SteelFrame t = s;
    t.frame(a, b, 99);  // a section index out of range
    EXPECT_FALSE(steel_connection_props(t.p, 0));
}

TEST(Connection, BoltGrade) {
    struct Case {
        std::uint8_t grade;
        double fnt, fnv;
    };
    const Case cases[] = {{0, 620, 372}, {1, 780, 469}, {2, 620, 372}, {255, 620, 372}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.grade));
        const BoltStrength b = bolt_strength(c.grade);
        EXPECT_DOUBLE_EQ(b.fnt, c.fnt);
        EXPECT_DOUBLE_EQ(b.fnv, c.fnv);
    }
}

TEST(Connection, EdgeDistanceAndWeldTables) {
    // SNI 1729 Table J3.4 and Table J2.4
    const std::pair<double, double> edges[] = {{16, 22}, {20, 26}, {22, 28}, {24, 30},
                                               {27, 34}, {30, 38}, {36, 46}, {40, 50}};
    for (auto [db, le] : edges) EXPECT_DOUBLE_EQ(min_edge_distance(db), le) << db;
    const std::pair<double, double> welds[] = {{6, 3}, {6.5, 5}, {13, 5}, {16, 6}, {19, 6}, {20, 8}};
    for (auto [t, w] : welds) EXPECT_DOUBLE_EQ(min_fillet_weld(t), w) << t;
}

TEST(Connection, ColumnsAtJoint) {
    SteelFrame s;
    const std::size_t col = s.section("WF", wf(300, 300, 10, 15), Role::Column);
    const std::size_t auto_wf = s.section("WF auto", wf(300, 300, 10, 15));
    const std::size_t a = s.joint(0, 0, 0), b = s.joint(0, 0, 4), c = s.joint(0, 0, 8), d = s.joint(5, 0, 4);
    s.frame(b, d, auto_wf);  // 0: horizontal, a beam
    s.frame(b, c, auto_wf);  // 1: vertical Auto: a column
    s.frame(a, b, col);      // 2: role Column
    s.frame(a, b, auto_wf);  // 3: vertical but a truss member: not a column
    s.p.frames[3].truss = true;
    const auto at = frames_ending_at(s.p);
    EXPECT_EQ(columns_at_joint(s.p, at[b]), (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(columns_at_joint(s.p, at[d]).empty());
}

TEST(Connection, NoResultSetsNoConnections) {
    const Portal f = portal();
    const ConnectionResults r = design_steel_connections(f.s.p, {});
    EXPECT_TRUE(r.shear_tabs.empty());
    EXPECT_TRUE(r.end_plates.empty());
    EXPECT_TRUE(r.base_plates.empty());
    EXPECT_TRUE(r.seismic_checks.empty());
    EXPECT_TRUE(r.gussets.empty());
}

TEST(Connection, BeamEndDispatch) {
    // fixed at the steel column: an end plate; at the concrete column: a shear tab
    Portal f = portal();
    ConnectionResults r = run(f.s);
    ASSERT_EQ(r.end_plates.size(), 1u);
    EXPECT_EQ(r.end_plates[0].beam, f.beam);
    EXPECT_EQ(r.end_plates[0].column, f.col);
    EXPECT_EQ(r.end_plates[0].end, 'i');
    ASSERT_EQ(r.shear_tabs.size(), 1u);
    EXPECT_EQ(r.shear_tabs[0].end, 'j');
    EXPECT_EQ(r.shear_tabs[0].support, "kolom beton (pelat tanam)");
    // released at the steel column: a shear tab on the column flange
    f.s.p.frames[f.beam].release_i = true;
    r = run(f.s);
    EXPECT_TRUE(r.end_plates.empty());
    ASSERT_EQ(r.shear_tabs.size(), 2u);
    EXPECT_EQ(r.shear_tabs[0].end, 'i');
    EXPECT_EQ(r.shear_tabs[0].support, "sayap kolom WF300x300");
    EXPECT_EQ(r.shear_tabs[0].note, "");
    // a truss member is pinned at both ends
    f.s.p.frames[f.beam].release_i = false;
    f.s.p.frames[f.beam].truss = true;
    f.s.p.sections[f.wf_beam].role = Role::Beam;
    EXPECT_TRUE(run(f.s).end_plates.empty());
}

TEST(Connection, BeamsThatGetNoEndRecords) {
    struct Case {
        const char* name;
        Shape shape;
        std::size_t material;
    };
    const SteelFrame base;
    const Case cases[] = {{"box beam", shape::Box{300, 150, 9}, base.steel},
                          {"cold-formed beam", wf(300, 150, 6.5, 9), base.cold},
                          {"timber beam", shape::Rect{80, 200}, base.timber}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Portal f = portal();
        f.s.p.sections[f.wf_beam].shape = c.shape;
        f.s.p.sections[f.wf_beam].material = c.material;
        const ConnectionResults r = run(f.s);
        EXPECT_TRUE(r.shear_tabs.empty());
        EXPECT_TRUE(r.end_plates.empty());
    }
    // a free end: neither a column nor a beam
    SteelFrame s;
    const std::size_t b = s.section("WF", wf(300, 150, 6.5, 9));
    s.frame(s.joint(0, 0, 4), s.joint(6, 0, 4), b);
    s.finish();
    const ConnectionResults r = run(s);
    EXPECT_TRUE(r.shear_tabs.empty());
    EXPECT_TRUE(r.end_plates.empty());
}

TEST(Connection, BeamIntoGirder) {
    // girder 0–M–2 along Y in two pieces, beam M–E along X; E is free
    SteelFrame s;
    const std::size_t g = s.section("WF400x200", wf(400, 200, 8, 13));
    const std::size_t b = s.section("WF300x150", wf(300, 150, 6.5, 9));
    const std::size_t a = s.joint(0, 0, 4), m = s.joint(0, 3, 4), c = s.joint(0, 6, 4), e = s.joint(6, 3, 4);
    s.frame(a, m, g);
    s.frame(m, c, g);
    const std::size_t beam = s.frame(m, e, b);
    s.finish();
    ConnectionResults r = run(s);
    // the girders' own ends at the free joints 0 and 2 get none; at M each sees the other girder
    ASSERT_EQ(r.shear_tabs.size(), 3u);
    const ShearTabConnection& t = r.shear_tabs[2];
    EXPECT_EQ(t.beam, beam);
    EXPECT_EQ(t.end, 'i');
    EXPECT_EQ(t.support, "badan balok induk WF400x200");
    EXPECT_LE(t.ratio, 1.0);
    // modelled fixed with a moment at M: a moment connection, not designed here, with its reason;
    // the tab's own ratio stays as designed
    s.station(beam, 0, {0, 40, 0, 0, 0, -12.34});
    r = run(s);
    EXPECT_FALSE(r.shear_tabs[2].designed);
    EXPECT_LE(r.shear_tabs[2].ratio, 1.0);
    EXPECT_EQ(r.shear_tabs[2].note,
              "Ujung dimodelkan jepit (Mu = 12.3 kNm) tetapi tidak menumpu pada kolom baja: modelkan sendi (release) "
              "atau rancang sambungan momen khusus.");
    EXPECT_DOUBLE_EQ(r.shear_tabs[2].vu, 40.0);
}

TEST(ShearTab, DesignByHand) {
    // D = 302, tf = 10: T = 302 − 20 − 2·10 = 262, so 131 ≤ L ≤ 262. M16: s = 50, le = 25,
    // two bolts give L = 100 < 131, three L = 150 (first layout tried). dh = 18, net hole 20.
    // Bolts 3·0.75·372·201.06 = 168.29 kN. Bearing, t = 6: edge min(1.2·16·6·370, 2.4·16·6·370)
    // = 42.62 kN, inner min(1.2·32·6·370, 85.25) = 85.25 kN; plate 42.62 + 2·85.25 = 213.12 kN;
    // web 3·min(1.2·32·6·410, 2.4·16·6·410) = 283.39 kN; φ 0.75·213.12 = 159.84 kN.
    // Plate shear min(144·150·6, 166.5·(150 − 60)·6) = min(129.6, 89.91) = 89.91 kN.
    // Block: Agv = 125·6 = 750, Anv = 750 − 2.5·20·6 = 450, Ant = (38 − 10)·6 = 168;
    // 0.75·(min(222·450, 144·750) + 370·168) = 0.75·(99.9 + 62.16) = 121.545 kN.
    // Weld 4 mm: 2·150·4·155.8935 = 187.07 kN. Governing 89.91 kN.
    // With t = 8 rupture 166.5·90·8 = 119.88 kN, bearing min(0.75·284.16, 0.75·283.39) = 212.54,
    // block 0.75·(min(222·600, 144·1000) + 370·224) = 162.06, weld 5 mm 233.84: 119.88 kN.
    struct Case {
        const char* name;
        double vu;
        double t, ratio, phi_plate_shear, phi_bearing, phi_block, weld, phi_weld;
    };
    const Case cases[] = {
        {"50 kN on 6 mm", 50, 6, 50 / 89.91, 89.91, 159.84, 121.545, 4, 187.0722},
        {"100 kN needs 8 mm", 100, 8, 100 / 119.88, 119.88, 212.544, 162.06, 5, 233.84025},
    };
    const ConnSteelProps beam{302, 150, 6, 10, 0, 0, 250, 410, ConnShape::ISection};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShearTabConnection r = design_shear_tab(beam, {7, 'j', true, 0, c.vu}, "x", bolt_strength(0));
        EXPECT_EQ(r.beam, 7u);
        EXPECT_EQ(r.end, 'j');
        EXPECT_DOUBLE_EQ(r.bolt_d, 16);
        EXPECT_EQ(r.bolts, 3u);
        EXPECT_DOUBLE_EQ(r.pitch, 50);
        EXPECT_DOUBLE_EQ(r.edge, 25);
        EXPECT_DOUBLE_EQ(r.plate_len, 150);
        EXPECT_DOUBLE_EQ(r.plate_w, 86);  // 2·38 + 10
        EXPECT_DOUBLE_EQ(r.plate_t, c.t);
        EXPECT_DOUBLE_EQ(r.weld, c.weld);
        EXPECT_NEAR(r.phi_bolt, 3 * 0.75 * 372 * k_ab16 / 1000, 1e-9);
        EXPECT_NEAR(r.phi_bearing, c.phi_bearing, 1e-6);
        EXPECT_NEAR(r.phi_plate_shear, c.phi_plate_shear, 1e-6);
        EXPECT_NEAR(r.phi_block, c.phi_block, 1e-6);
        EXPECT_NEAR(r.phi_weld, c.phi_weld, 1e-6);
        EXPECT_NEAR(r.ratio, c.ratio, 1e-9);
        EXPECT_EQ(r.note, "");
    }
    // A490: the bolt group 3·0.75·469·201.06 = 212.17 kN
    const ShearTabConnection r = design_shear_tab(beam, {0, 'i', true, 0, 50}, "x", bolt_strength(1));
    EXPECT_NEAR(r.phi_bolt, 3 * 0.75 * 469 * k_ab16 / 1000, 1e-9);
}

TEST(ShearTab, NoLayoutFits) {
    const char* capacity =
        "Kapasitas pelat geser tunggal tidak cukup: gunakan sambungan siku ganda/pelat ujung atau balok lebih tinggi.";
    struct Case {
        const char* name;
        ConnSteelProps beam;
        bool invalid;
    };
    const Case cases[] = {
        // T = 120 − 16 − 20 = 84 < 100, the shortest layout
        {"shallow", {120, 100, 5, 8, 0, 0, 250, 410, ConnShape::ISection}, false},
        // T = 1900 − 40 − 40 = 1820: the longest layout, L = 11·75 + 80 = 905, is below T/2
        {"very deep", {1900, 400, 16, 20, 0, 0, 250, 410, ConnShape::ISection}, false},
        {"zero web", {300, 150, 0, 9, 0, 0, 250, 410, ConnShape::ISection}, true},
        {"negative flange", {300, 150, 6, -9, 0, 0, 250, 410, ConnShape::ISection}, true},
        {"not a number", {NAN, 150, 6, 9, 0, 0, 250, 410, ConnShape::ISection}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShearTabConnection r = design_shear_tab(c.beam, {0, 'i', false, 5, 10}, "x", bolt_strength(0));
        EXPECT_DOUBLE_EQ(r.ratio, 9.9);
        EXPECT_EQ(r.bolts, 0u);
        EXPECT_DOUBLE_EQ(r.bolt_d, 0);
        EXPECT_DOUBLE_EQ(r.plate_t, 0);
        EXPECT_DOUBLE_EQ(r.phi_bolt, 0);
        // a valid but unfit beam fixed with Mu = 5 kN·m: the fixed-end note replaces the capacity note
        const std::string expected = c.invalid ? "Dimensi profil balok tidak valid" : "Ujung dimodelkan jepit";
        EXPECT_EQ(r.note.find(expected), 0u) << r.note;
    }
    // pinned: the capacity note stays
    const ShearTabConnection r = design_shear_tab(cases[0].beam, {0, 'i', true, 5, 10}, "x", bolt_strength(0));
    EXPECT_EQ(r.note, capacity);
}

TEST(ShearTab, OverloadKeepsTheBestLayoutWithinRotationLimit) {
    // 2000 kN on a 600 deep web: nothing passes; the lowest ratio is kept and no plate exceeds
    // db/2 + 1.6 (12 mm for M22 and M24)
    const ConnSteelProps beam{600, 200, 11, 17, 0, 0, 250, 410, ConnShape::ISection};
    const ShearTabConnection r = design_shear_tab(beam, {0, 'i', true, 0, 2000}, "x", bolt_strength(0));
    EXPECT_GT(r.ratio, 1.0);
    EXPECT_LT(r.ratio, 9.9);
    EXPECT_LE(r.plate_t, r.bolt_d / 2 + 1.6);
    EXPECT_EQ(r.note.find("Kapasitas pelat geser tunggal tidak cukup"), 0u);
}

TEST(ShearTab, FixedEndMarking) {
    const ConnSteelProps beam{302, 150, 6, 10, 0, 0, 250, 410, ConnShape::ISection};
    struct Case {
        const char* name;
        bool pinned;
        double mu;
        bool marked;
    };
    const Case cases[] = {{"fixed with moment", false, 12.34, true},
                          {"fixed, Mu 0.001", false, 0.001, false},
                          {"pinned with moment", true, 12.34, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShearTabConnection r = design_shear_tab(beam, {0, 'i', c.pinned, c.mu, 50}, "x", bolt_strength(0));
        EXPECT_DOUBLE_EQ(r.ratio, 50 / 89.91);  // never forced above 1
        EXPECT_EQ(r.designed, !c.marked);
        EXPECT_EQ(r.note.empty(), !c.marked);
    }
}

TEST(Connection, DesignRunNotesFailingConnections) {
    // the beam shrunk to WF 120·100·5·8: T = 84 mm takes no shear tab at the concrete column
    Portal f = portal();
    f.s.p.sections[f.wf_beam].shape = wf(120, 100, 5, 8);
    PCombo u;
    u.name = "U";
    u.design = true;
    f.s.p.combos.push_back(u);
    AnalysisOutput o;
    fea::ResultSet set = f.s.set;
    set.min.displacements.assign(f.s.p.joints.size(), fea::Six{});
    set.min.reactions = set.min.displacements;
    o.analysis_results.sets.push_back(set);
    const DesignResults d = run_design(f.s.p, o);
    ASSERT_EQ(d.connections.shear_tabs.size(), 1u);
    ASSERT_EQ(d.connections.end_plates.size(), 1u);
    const std::string tab =
        "rasio 9.90 — Kapasitas pelat geser tunggal tidak cukup: gunakan sambungan siku ganda/pelat ujung atau balok "
        "lebih tinggi.";
    const auto has = [&d](const std::string& start, const std::string& part) {
        return std::any_of(d.notes.begin(), d.notes.end(), [&](const std::string& n) {
            return n.find(start) == 0 && n.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("Sambungan geser balok 2 ujung ", tab));
    // the steel column's base plate passes: no note
    ASSERT_EQ(d.connections.base_plates.size(), 1u);
    EXPECT_FALSE(has("Pelat dasar kolom", ""));
}
