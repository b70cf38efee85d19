// Column base plates worked by hand: bearing of SNI 1729 J8 (φc = 0.65, A2 the pedestal 100 mm
// wider each side), the cantilever plate thickness, F1554 anchors with J3-3a and the breakout
// of SNI 2847 §17.6.2. Column WF 300·300·10·15 on fc' 25 MPa unless a case says otherwise.
#include "checks/connection.hpp"

#include "fixtures/steel_frame_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

const BaseColumn k_wf300{300, 300, 15};

// N = B = 10·⌈450/10⌉ = 450. fp,max = 0.5525·25·min(√(650²/450²), 2) = 19.9514 MPa.
// m = (450 − 285)/2 = 82.5, n = (450 − 240)/2 = 105, λn' = √(300·300)/4 = 75: ℓ = 105.
// Anchor arm xx = max(175 − 150 + 7.5, 10) = 32.5.
// Breakout of two anchors a side: hef = max(350/3, 100) = 116.67, ca = 150,
// ANc/ANco = (175 + 150)·(300 + 350)/(9·116.67²) = 1.7245, ψed = 0.7 + 0.3·150/175 = 0.95714,
// Nb = 10·√25·116.67^1.5 = 63 007 N; φNcbg = 0.70·1.7245·0.95714·63 007 = 72 799 N.
constexpr double k_fp_max = 19.951389;
constexpr double k_phi_ncbg = 72799.03;

BasePlateDesign plate(std::vector<BaseForce> records, const BaseColumn& c = k_wf300, double fc = 25) {
    return size_base_plate(c, fc, records);
}

}  // namespace

TEST(BasePlate, ConcentricCompressionByHand) {
    // Pu = 500 kN: q = 500e3/450² = 2.4691 MPa; Y = N ≥ m: tp = 1.5·105·√(2.4691/240) = 15.975
    // on both axes → 16 mm. No tension, friction holds: four M16 anchors, no breakout demand.
    const BasePlateDesign r = plate({{"U", 500, 0, 0, 0}});
    EXPECT_EQ(r.combo, "U");
    EXPECT_DOUBLE_EQ(r.pu, 500);
    EXPECT_DOUBLE_EQ(r.plate_n, 450);
    EXPECT_DOUBLE_EQ(r.plate_b, 450);
    EXPECT_NEAR(r.fp_max, k_fp_max, 1e-5);
    EXPECT_NEAR(r.fp, 2.469136, 1e-6);
    EXPECT_NEAR(r.ratio_bearing, 2.469136 / k_fp_max, 1e-6);
    EXPECT_NEAR(r.plate_t_req, 15.97524, 1e-5);
    EXPECT_DOUBLE_EQ(r.plate_t, 16);
    EXPECT_NEAR(r.ratio, 15.97524 / 16, 1e-6);
    EXPECT_EQ(r.anchors, 4u);
    EXPECT_DOUBLE_EQ(r.anchor_d, 16);
    EXPECT_DOUBLE_EQ(r.anchor_embed, 200);
    EXPECT_DOUBLE_EQ(r.ratio_anchor_t, 0);
    EXPECT_DOUBLE_EQ(r.ratio_breakout, 0);
    EXPECT_DOUBLE_EQ(r.weld, 6);
    EXPECT_EQ(r.note, "");
}

TEST(BasePlate, TensionOnlyByHand) {
    // Pu ≤ 0: T = −Pu/2 on each axis, no bearing; tp = 2.11·√(32.5·T/(450·240)).
    //  −100 kN: T = 50 kN, tp = 8.185 → 12; anchors 25 kN/(0.75·300·201.06) = 0.5526 (M16);
    //           breakout 50 000/72 799 = 0.6868.
    //  −200 kN: T = 100 kN, tp = 11.575 → 12; M16 1.105 fails, M20 50 kN/(0.75·300·314.16) = 0.7074;
    //           breakout 1.3736 > 1 noted, yet the ratio stays the plate's 11.575/12.
    struct Case {
        const char* name;
        double pu;
        double tp_req, anchor_d, ratio_anchor_t, ratio_breakout;
    };
    const Case cases[] = {{"100 kN", -100, 8.184596, 16, 0.552627, 50000 / k_phi_ncbg},
                          {"200 kN", -200, 11.574767, 20, 0.707354, 100000 / k_phi_ncbg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BasePlateDesign r = plate({{"U", c.pu, 0, 0, 0}});
        EXPECT_DOUBLE_EQ(r.ratio_bearing, 0);
        EXPECT_DOUBLE_EQ(r.fp, 0);
        EXPECT_NEAR(r.plate_t_req, c.tp_req, 1e-5);
        EXPECT_DOUBLE_EQ(r.plate_t, 12);
        EXPECT_DOUBLE_EQ(r.anchor_d, c.anchor_d);
        EXPECT_NEAR(r.ratio_anchor_t, c.ratio_anchor_t, 1e-5);
        EXPECT_NEAR(r.ratio_breakout, c.ratio_breakout, 1e-5);
        EXPECT_NEAR(r.ratio, c.tp_req / 12, 1e-6);
        EXPECT_NEAR(r.tu_anchor, -c.pu / 4, 1e-9);
    }
    const BasePlateDesign r = plate({{"U", -200, 0, 0, 0}});
    EXPECT_EQ(r.note,
              "kuat jebol beton rasio 1.37 > 1: sediakan tulangan angkur pada pedestal (SNI 2847 §17.4.2.9) "
              "atau perdalam angkur");
}

TEST(BasePlate, LargeEccentricityByHand) {
    // Pu = 200 kN, Mx = 100 kN·m: e = 500 > ecrit = 225 − 200e3/(2·8978.1) = 213.86.
    // k = 400² − 2·200e3·675/8978.1 = 129 927, Y = 400 − √k = 39.546, T = 8978.1·39.546 − 200e3
    // = 155 051 N. Y < m: tb = 2.11·√(19.951·39.546·(82.5 − 19.773)/240) = 30.300; tension term
    // 2.11·√(155 051·32.5/(450·240)) = 14.413. Minor axis: tp = 1.5·105·√(0.98765/240) = 10.10.
    // tp = 32 mm; q = fp,max: bearing ratio exactly 1. Anchors: 77.5 kN each needs M24,
    // 77 526/(0.75·300·452.39) = 0.7616.
    const BasePlateDesign r = plate({{"A", 50, 0, 0, 0}, {"B", 200, 100, 0, 0}});
    EXPECT_EQ(r.combo, "B");
    EXPECT_DOUBLE_EQ(r.pu, 200);
    EXPECT_DOUBLE_EQ(r.mu, 100);
    EXPECT_DOUBLE_EQ(r.plate_n, 450);
    EXPECT_DOUBLE_EQ(r.ratio_bearing, 1.0);
    EXPECT_NEAR(r.plate_t_req, 30.30002, 1e-4);
    EXPECT_DOUBLE_EQ(r.plate_t, 32);
    EXPECT_DOUBLE_EQ(r.weld, 6);  // tc = 15 is not above 19
    EXPECT_DOUBLE_EQ(r.anchor_d, 24);
    EXPECT_EQ(r.anchors, 4u);
    EXPECT_NEAR(r.ratio_anchor_t, 0.76164, 1e-4);
    EXPECT_NEAR(r.tu_anchor, 77.5256, 1e-3);
}

TEST(BasePlate, AxialLoadBeyondFullBearingTakesTheNextSize) {
    // Pu = 4060 kN, no moment, on 450·450: full bearing fp,max·B·N = 19.951·450² = 4040 kN < Pu, so
    // ecrit = 225 − 4.06e6/(2·8978.1) = −1.1 < e = 0 and the large-eccentricity equations run:
    // k = 400² − 2·4.06e6·175/8978.1 = 1728 ≥ 0, Y = 358.4, but T = 8978.1·358.4 − 4.06e6 < 0,
    // no equilibrium with tension anchors: the size fails. At 500·500, fp,max = 0.5525·25·1.4
    // = 19.3375 and q = 4.06e6/500² = 16.24 MPa (small eccentricity); ℓ = (500 − 240)/2 = 130,
    // tp = 1.5·130·√(16.24/240) = 50.725, above 50: 60 mm.
    const BasePlateDesign r = plate({{"U", 4060, 0, 0, 0}});
    EXPECT_DOUBLE_EQ(r.plate_n, 500);
    EXPECT_NEAR(r.fp, 16.24, 1e-9);
    EXPECT_NEAR(r.plate_t_req, 50.72499, 1e-4);
    EXPECT_DOUBLE_EQ(r.plate_t, 60);
    EXPECT_DOUBLE_EQ(r.ratio_anchor_t, 0);
}

TEST(BasePlate, BaseShearByFrictionOrAnchors) {
    // friction 0.75·0.55·100 = 41.25 kN. V = 60 kN leaves 18.75 kN on four M16 anchors:
    // frv = 18 750/4/201.06 = 23.31 MPa, ratio 23.31/135 = 0.1727; V = 41.25 kN leaves none.
    BasePlateDesign r = plate({{"U", 100, 0, 0, 60}});
    EXPECT_NEAR(r.ratio_anchor_v, 0.172696, 1e-5);
    EXPECT_EQ(r.note,
              "geser dasar dipikul baut angkur (gesekan 0,55·Pu tidak cukup) — pertimbangkan pasak geser "
              "(shear key)");
    r = plate({{"U", 100, 0, 0, 41.25}});
    EXPECT_DOUBLE_EQ(r.ratio_anchor_v, 0);
    EXPECT_EQ(r.note, "");
}

TEST(BasePlate, NoForcesGiveTheSmallestPlate) {
    for (const auto& records : {std::vector<BaseForce>{}, std::vector<BaseForce>{{"U", 0, 0, 0, 0}}}) {
        const BasePlateDesign r = plate(records);
        EXPECT_EQ(r.combo, "");
        EXPECT_DOUBLE_EQ(r.pu, 0);
        EXPECT_DOUBLE_EQ(r.plate_t, 12);
        EXPECT_DOUBLE_EQ(r.ratio, 0);
    }
}

TEST(BasePlate, FailureRecords) {
    struct Case {
        const char* name;
        BaseColumn column;
        double pu;
        const char* note_start;
    };
    const Case cases[] = {
        // 1e6 kN never fits 30 sizes (1900 mm at most: 0.5525·25·1.105·1900² ≈ 55 MN)
        {"overload", k_wf300, 1e6, "Pelat dasar tidak dapat dirancang dalam batas ukuran"},
        {"zero depth", {0, 300, 15}, 500, "Dimensi profil kolom tidak valid"},
        {"negative flange", {300, 300, -1}, 500, "Dimensi profil kolom tidak valid"},
        {"not a number", {NAN, 300, 15}, 500, "Dimensi profil kolom tidak valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BasePlateDesign r = plate({{"U", c.pu, 0, 0, 0}}, c.column);
        EXPECT_DOUBLE_EQ(r.ratio, 9.9);
        EXPECT_EQ(r.combo, "");
        EXPECT_DOUBLE_EQ(r.plate_n, 0);
        EXPECT_DOUBLE_EQ(r.plate_t, 0);
        EXPECT_EQ(r.note.find(c.note_start), 0u) << r.note;
    }
}

TEST(BasePlate, WhichColumnsGetAPlate) {
    // a steel column on a fixed base; P negative in compression must reach the plate as bearing
    SteelFrame s;
    const std::size_t wf300 = s.section("WF300", wf(300, 300, 10, 15));
    const std::size_t a = s.joint(0, 0, 0, true), b = s.joint(0, 0, 4);
    const std::size_t col = s.frame(a, b, wf300);
    const std::size_t top = s.joint(6, 0, 4), base = s.joint(6, 0, 0, true);
    const std::size_t down = s.frame(top, base, wf300);  // drawn top-down
    s.finish();
    s.all_stations(col, {-500, 0, 0, 0, 0, 0});
    s.station(down, 10, {-500, 0, 0, 0, 0, 0});  // the lower end is j: the last station
    auto sets = s.sets();
    for (std::size_t f : {col, down}) {
        SCOPED_TRACE(f);
        const auto r = design_base_plate(s.p, f, plain_design_sets(sets));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->column, f);
        EXPECT_EQ(r->joint, f == col ? a : base);
        EXPECT_DOUBLE_EQ(r->pu, 500);
        EXPECT_NEAR(r->ratio_bearing, 2.469136 / k_fp_max, 1e-6);  // fc' 25 from the concrete
    }
    // tension in the same column: no bearing
    s.all_stations(col, {300, 0, 0, 0, 0, 0});
    sets = s.sets();
    EXPECT_DOUBLE_EQ(design_base_plate(s.p, col, plain_design_sets(sets))->ratio_bearing, 0);
    // without concrete in the project fc' is 20: fp,max = 0.5525·20·1.4444 = 15.961
    SteelFrame t = s;
    t.p.materials[t.concrete].kind = MaterialKind::Other;
    sets = t.sets();
    EXPECT_NEAR(design_base_plate(t.p, col, plain_design_sets(sets))->fp_max, 0.5525 * 20 * 650.0 / 450.0, 1e-9);
    // no support, or a concrete, cold-formed or angle column: none
    struct Case {
        const char* name;
        bool free_base;
        Shape shape;
        std::size_t material;
    };
    const Case cases[] = {{"free base", true, wf(300, 300, 10, 15), s.steel},
                          {"concrete", false, shape::Rect{400, 400}, s.concrete},
                          {"cold-formed", false, wf(300, 300, 10, 15), s.cold},
                          {"angle", false, shape::Angle{100, 100, 10}, s.steel},
                          {"tee", false, shape::Tee{200, 200, 8, 12}, s.steel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteelFrame u = s;
        if (c.free_base) u.p.joints[a].restraint.fill(false);
        u.p.sections[wf300].shape = c.shape;
        u.p.sections[wf300].material = c.material;
        sets = u.sets();
        EXPECT_FALSE(design_base_plate(u.p, col, plain_design_sets(sets)));
    }
    // a spring alone is a support; a pipe column is laid out from its diameter
    SteelFrame v = s;
    v.p.joints[a].restraint.fill(false);
    v.p.joints[a].spring[2] = 1e5;
    v.p.sections[wf300].shape = shape::Pipe{300, 10};
    sets = v.sets();
    const auto r = design_base_plate(v.p, col, plain_design_sets(sets));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->plate_n, 450);
}
