// Coupling beams, SNI 2847:2019 §18.10.7, worked by hand.
#include "checks/coupling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;

namespace {

// 600 deep, 250 thick, fc' 30, fy 420, fyt 280: √30 = 5.4772, Acw = 150 000 mm²,
// 0.33√fc'·Acw = 271.1 kN, 0.83√fc'·Acw = 681.9 kN.
CouplingInput wall_beam(double ln, double vu, double mu, bool special) {
    // Depth, width and strengths stay fixed, so each test varies only the span in mm, the forces
    // in kN and kNm, and the detailing class.
    CouplingInput in;
    in.ln = ln;
    in.h = 600;
    in.bw = 250;
    in.fc = 30;
    in.fy = 420;
    in.fyt = 280;
    in.vu = vu;
    in.mu = mu;
    in.special = special;
    return in;
}

}  // namespace

TEST(Coupling, DiagonalGroupsWhenSpecialAndShearHigh) {
    // ln/h = 1.5: z = max(600 − 300, 240) = 300, α = atan(300/900) = 18.43°;
    // Avd = 1000·500/(1.7·420·sin α) = 2214 mm²: D16 needs 12 > 8, D19 needs 8
    const CouplingBeamDesign r = design_coupling_beam(wall_beam(900, 500, 225, true));
    const double sin_a = std::sin(std::atan(300.0 / 900.0));
    EXPECT_TRUE(r.diagonal);
    EXPECT_NEAR(r.alpha, std::atan(300.0 / 900.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(r.avd_required, 500e3 / (1.7 * 420 * sin_a), 1e-9);
    // One D19 is 283.5 mm², so eight give 2268 mm² against the 2214 required.
    EXPECT_EQ(r.diagonal_count, 8u);
    EXPECT_EQ(r.diagonal_bar, 19.0);
    EXPECT_EQ(r.tie_bar, 10.0);                                                     // bw < 300
    EXPECT_EQ(r.spacing, 100.0);                                                    // ⌊min(6·19, 150)/25⌋·25
    // Both diagonal groups resist the shear, hence the factor 2. At 602.5 kN the section limit of
    // 681.9 kN does not govern, so the expected value needs no cap.
    const double vn = 2 * 8 * std::numbers::pi * 19 * 19 / 4 * 420 * sin_a / 1000;  // 602.5 kN < 681.9
    EXPECT_NEAR(r.phi_vn, 0.85 * vn, 1e-9);
    // The bars govern here: 500/512.1 = 0.98 against 500/579.6 = 0.86 for the section limit.
    EXPECT_NEAR(r.ratio, std::max(500 / (0.85 * vn), 500 / (0.85 * r.vn_max)), 1e-12);
    EXPECT_EQ(r.detail,
              "dua kelompok diagonal 8D19 tiap arah, α = 18.4°, sengkang penuh penampang D10-100 (§18.10.7.4); "
              "diagonal wajib (ln/h < 2, Vu > 0,33√fc'·Acw)");
}

TEST(Coupling, FormByDetailingSpanAndShear) {
    struct Case {
        const char* name;
        double ln, vu;
        bool special;
        bool diagonal, mandatory;
    };
    // 400 kN exceeds 271.1 kN, but at ln/h = 3 diagonals are chosen without being mandatory. The
    // last row repeats the span and shear of the test above, so the special flag alone turns the
    // diagonals off.
    const Case cases[] = {
        {"ln/h 3, high shear", 1800, 400, true, true, false},
        {"ln/h 1.5, shear below 0.33√fc'·Acw", 900, 250, true, false, false},
        {"not special", 900, 500, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mu = Vu·ln/2, with 2000 also turning mm into m: 400·1800/2000 = 360 kNm.
        const CouplingBeamDesign r = design_coupling_beam(wall_beam(c.ln, c.vu, c.vu * c.ln / 2000, c.special));
        EXPECT_EQ(r.diagonal, c.diagonal);
        EXPECT_EQ(r.detail.find("wajib") != std::string::npos, c.mandatory);
    }
}

TEST(Coupling, ConventionalStirrupsByHand) {
    // d = 540; As = max(90e6/(0.9·420·0.9·540), max(0.25√30/420, 1.4/420)·250·540) = 489.9 mm²;
    // Vs = 200e3/0.75; s = ⌊min(157.08·280·540/Vs, min(540/4, 150))/25⌋·25 = ⌊89.06/25⌋·25 = 75
    const CouplingBeamDesign r = design_coupling_beam(wall_beam(900, 200, 90, false));
    // Strength governs: 489.9 mm² against the minimum of 1.4/420·250·540 = 450 mm².
    EXPECT_NEAR(r.as_required, 90e6 / (0.9 * 420 * 0.9 * 540), 1e-9);
    EXPECT_EQ(r.tie_bar, 10.0);
    EXPECT_EQ(r.spacing, 75.0);
    // Two D10 legs at 75 mm carry 316.7 kN, below the 488.0 kN cap, so φVn = 237.5 kN.
    const double phi_vn =
        0.75 * std::min(280 * 2 * (std::numbers::pi * 25) * 540 / 75 / 1000, 0.66 * std::sqrt(30.0) * 250 * 540 / 1000);
    EXPECT_NEAR(r.phi_vn, phi_vn, 1e-9);
    EXPECT_NEAR(r.ratio, 200 / phi_vn, 1e-12);
    EXPECT_EQ(r.detail, "tulangan lentur atas/bawah As ≥ 490 mm², sengkang D10-75");
    // a long wall beam gets the special moment frame remark
    EXPECT_NE(design_coupling_beam(wall_beam(2700, 200, 270, false)).detail.find("ln/h ≥ 4"), std::string::npos);
}

// The section limit alone puts the ratio near 5000/579.6 = 8.6, so more steel could not bring it
// down to 1.
TEST(Coupling, ShearBeyondEightD32ShowsTheShortfall) {
    const CouplingBeamDesign r = design_coupling_beam(wall_beam(900, 5000, 2250, true));
    EXPECT_EQ(r.diagonal_count, 4u);
    EXPECT_EQ(r.diagonal_bar, 32.0);
    EXPECT_GT(r.ratio, 1.0);
}
