// Four-bolt extended end plates worked by hand: the yield-line method of SNI 7972 ch. 6 for the
// bolts, plate and column flange, SNI 1729 J3.10 bearing, J10 column web, the panel zone and
// continuity plates under capacity design, and the limits of SNI 7972 Table 6.1.
#include "checks/connection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;

namespace {

// WF 400·200·8·13, BJ 41: zx = 8·374²/4 + 200·13·387 = 1 285 952 mm³
const ConnSteelProps k_beam{400, 200, 8, 13, 1285952, 0, 250, 410, ConnShape::ISection};
// WF 400·400·13·21
const ConnSteelProps k_column{400, 400, 13, 21, 0, 0, 250, 410, ConnShape::ISection};
const char* k_cjp = "Las sayap balok ke pelat ujung: las tumpul penetrasi penuh (CJP)";

}  // namespace

TEST(EndPlate, AnalysisMomentByHand) {
    // Mf = 150 kN·m, Vf = 100 kN, A325. g = 5·round(120/5) = 120, bp = 225, s = ½√(225·120) = 82.158.
    // db,req = √(2·150e6/(0.9·π·620·(800 − 26))) = 14.870 → M16, pf = 5·⌈29/5⌉ = 30, de = 25.
    // h0 = 400 − 6.5 + 30 = 423.5, h1 = 400 − 19.5 − 30 = 350.5; pfi = 30;
    // Yp = 112.5·(350.5·(1/30 + 1/82.158) + 423.5/30 − 0.5) + (2/120)·350.5·112.158 = 3981.38;
    // tp,req = √(1.11·150e6/(250·3981.38)) = 12.934 → 16 mm, (12.934/16)² = 0.6534.
    // Ffu = 150e6/387 = 387 597 N. Plate shear: yield 193 798/(0.6·250·225·16) = 0.359,
    // rupture 193 798/(0.54·410·(225 − 38)·16) = 0.293. Bolt shear 100e3/(0.9·4·372·201.06) = 0.3714.
    // Bearing, dh = 18: Lc,i = 60 + 13 − 18 = 55, Lc,o = 25 − 9 = 16; plate 2·min(1.2·55, 38.4)·16·410
    // + 2·min(1.2·16, 38.4)·16·410 = 503 808 + 251 904 = 755 712; flange 4·38.4·21·410 = 1 322 496;
    // 100e3/(0.9·755 712) = 0.1470. Column flange: c = 73, sc = ½√(400·120) = 109.54;
    // Yc = 200·(774/109.54) + (2/120)·(350.5·(109.54 + 54.75) + 423.5·(109.54 + 18.25) + 2664.5) + 60
    // = 3379.30; 1.11·150e6/(250·3379.30·21²) = 0.4469. Web, kc = 31: yielding 250·13·(186 + 13 + 32)
    // = 750 750 N governs; 387 597/750 750 = 0.5163.
    const EndPlateConnection r =
        design_end_plate(k_beam, 6.0, k_column, 4, {2, 'j', false, 150, 100}, false, bolt_strength(0));
    EXPECT_EQ(r.beam, 2u);
    EXPECT_EQ(r.column, 4u);
    EXPECT_EQ(r.end, 'j');
    EXPECT_FALSE(r.capacity_design);
    EXPECT_DOUBLE_EQ(r.mf, 150);
    EXPECT_DOUBLE_EQ(r.vu, 100);
    EXPECT_DOUBLE_EQ(r.gauge, 120);
    EXPECT_DOUBLE_EQ(r.plate_b, 225);
    EXPECT_NEAR(r.bolt_d_req, 14.8696, 1e-4);
    EXPECT_DOUBLE_EQ(r.bolt_d, 16);
    EXPECT_DOUBLE_EQ(r.pf, 30);
    EXPECT_DOUBLE_EQ(r.ext_edge, 25);
    EXPECT_DOUBLE_EQ(r.web_weld, 5);  // max(5, ⌈0.6·250·8/311.79⌉ = 4)
    EXPECT_NEAR(r.plate_t_req, 12.9336, 1e-4);
    EXPECT_DOUBLE_EQ(r.plate_t, 16);
    EXPECT_NEAR(r.ratio_bolt_tension, 0.86369, 1e-5);
    EXPECT_NEAR(r.ratio_plate_flexure, 0.65343, 1e-5);
    EXPECT_NEAR(r.ratio_plate_shear, 0.35889, 1e-5);
    EXPECT_NEAR(r.ratio_bolt_shear, 0.37139, 1e-5);
    EXPECT_NEAR(r.ratio_bearing, 0.14703, 1e-5);
    EXPECT_NEAR(r.ratio_col_flange, 0.44690, 1e-5);
    EXPECT_NEAR(r.ratio_col_web, 0.51628, 1e-5);
    EXPECT_DOUBLE_EQ(r.ratio, r.ratio_bolt_tension);
    EXPECT_FALSE(r.stiffeners);
    EXPECT_DOUBLE_EQ(r.doubler_t, 0);
    // pf of an M16 is below 38 and listed; without seismic detailing no "Di luar batas" note
    EXPECT_FALSE(r.prequalified);
    EXPECT_EQ(r.violations, "pf = 30 mm (batas 38–114)");
    EXPECT_EQ(r.note, k_cjp);
}

TEST(EndPlate, CapacityDesignWithContinuityPlatesAndDoubler) {
    // Sh = min(200, 600) = 200, Ry = 1.5, Cpr = min(660/500, 1.2) = 1.2,
    // Mpr = 1.2·1.5·250·1 285 952 = 578.678 kN·m; Lh = 6000 − 400 − 400 = 5200;
    // Vf = 100e3 + 2·578.678e6/5200 = 322 568.6 N; Mf = 578.678e6 + 322 568.6·200 = 643.192 kN·m.
    // db,req = √(2·643.19e6/(0.9·π·620·774)) = 30.79 → M36, pf = 50. Flange, unstiffened:
    // 1.765 > 1 and web 2.009 > 1: continuity plates; with ps = 50 the stiffened Yc gives 0.9861.
    // Panel zone: Rv = 0.6·250·400·13·(1 + 3·400·21²/(400·400·13)) = 978 450 N < Ffu = 643.19e6/387
    // = 1 661 995 N: t = 683 545/60 000 = 11.39 → 12 mm doubler. Every Table 6.1 item holds.
    const EndPlateConnection r =
        design_end_plate(k_beam, 6.0, k_column, 4, {2, 'i', false, 150, 100}, true, bolt_strength(0));
    EXPECT_TRUE(r.capacity_design);
    EXPECT_NEAR(r.mf, 643.1921, 1e-4);
    EXPECT_NEAR(r.vu, 322.5686, 1e-4);
    EXPECT_NEAR(r.bolt_d_req, 30.7909, 1e-4);
    EXPECT_DOUBLE_EQ(r.bolt_d, 36);
    EXPECT_DOUBLE_EQ(r.pf, 50);
    EXPECT_DOUBLE_EQ(r.plate_t, 32);
    EXPECT_TRUE(r.stiffeners);
    EXPECT_DOUBLE_EQ(r.ratio_col_web, 0);
    EXPECT_NEAR(r.ratio_col_flange, 0.98606, 1e-5);
    EXPECT_DOUBLE_EQ(r.doubler_t, 12);
    EXPECT_TRUE(r.prequalified);
    EXPECT_EQ(r.violations, "");
    EXPECT_EQ(r.note, std::string(k_cjp) +
                          "; Pelat pengaku kolom (pelat kontinuitas) tebal ≥ 13 mm pada level sayap balok"
                          "; Zona panel: pelat pengganda (doubler) tebal 12 mm");
}

TEST(EndPlate, NarrowBeamOnBoxColumnOutsideTheLimits) {
    // bf = 150: 0.6·150 = 90 → raised to 102, limited to bf − 50 = 100; bp = 175. Mf = 20 kN·m
    // gives M16 and pf = 30. Capacity design: Mpr = 1.2·1.5·250·522 076.5 = 234.93 kN·m,
    // Vf = 30e3 + 2·234.93e6/5400 = 117.0 kN, Mf = 252.48 kN·m, db,req = 22.25 → M24, pf = 40.
    const ConnSteelProps beam{300, 150, 6.5, 9, 522076.5, 0, 250, 410, ConnShape::ISection};
    const ConnSteelProps box{300, 300, 24, 12, 0, 0, 250, 410, ConnShape::Box};
    for (bool seismic : {false, true}) {
        const std::string items = std::string("bp = 175 mm (batas 178–273); g = 100 mm (batas 102–152); ") +
                                  (seismic ? "" : "pf = 30 mm (batas 38–114); ") +
                                  "d balok = 300 mm (batas 349–1397); bbf = 150 mm (batas 152–235); "
                                  "kolom profil kotak (prakualifikasi untuk kolom profil I)";
        SCOPED_TRACE(seismic);
        const EndPlateConnection r =
            design_end_plate(beam, 6.0, box, 1, {0, 'i', false, 20, 30}, seismic, bolt_strength(0));
        EXPECT_DOUBLE_EQ(r.gauge, 100);
        EXPECT_DOUBLE_EQ(r.plate_b, 175);
        EXPECT_FALSE(r.prequalified);
        EXPECT_EQ(r.violations, items);
        EXPECT_DOUBLE_EQ(r.doubler_t, 0);  // never on a box column
        const std::string out =
            "Di luar batas prakualifikasi SNI 7972 Tabel 6.1 — perlu kualifikasi/uji atau sambungan lain";
        EXPECT_EQ(r.note.find(out) != std::string::npos, seismic);
        if (seismic) {
            EXPECT_EQ(r.note.substr(r.note.size() - out.size()), out);
        }
    }
}

TEST(EndPlate, BoltEdgeAndThinPlateItems) {
    // bf = 152: g = min(max(90, 102), 102) = 102, bp = 177 (< 177.5); (177 − 102)/2 = 37.5 is fine
    // for M16 (22). A tiny moment: tp,req below 13 still gives 16 mm.
    const ConnSteelProps beam{400, 152, 8, 13, 1e6, 0, 250, 410, ConnShape::ISection};
    const EndPlateConnection r =
        design_end_plate(beam, 6.0, k_column, 1, {0, 'i', false, 1, 1}, false, bolt_strength(0));
    EXPECT_DOUBLE_EQ(r.plate_t, 16);
    EXPECT_LT(r.plate_t_req, 13);
    EXPECT_EQ(r.violations, "bp = 177 mm (batas 178–273); pf = 30 mm (batas 38–114)");
}

TEST(EndPlate, InvalidSizesGiveAFailedRecord) {
    ConnSteelProps column = k_column;
    column.tf = 0;
    const EndPlateConnection r =
        design_end_plate(k_beam, 6.0, column, 1, {0, 'i', false, 100, 50}, false, bolt_strength(0));
    EXPECT_DOUBLE_EQ(r.ratio, 9.9);
    EXPECT_FALSE(r.prequalified);
    EXPECT_NE(r.note.find("tidak valid"), std::string::npos);
}
