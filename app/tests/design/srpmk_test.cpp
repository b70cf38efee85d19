// Special moment frame checks: development lengths, strong column – weak beam, joint shear by
// joint type, the strong-column bar passes, Ve and the confinement hoops, against hand
// calculations of SNI 2847:2019 §18.7 and §18.8. The beam and column records are written by
// hand so the numbers do not depend on the member steps.
#include "design/srpmk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures/design_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

const double kAb19 = std::numbers::pi * 19 * 19 / 4;  // 283.53 mm²

// Two storeys of 3 m on one column line at x = 0 with beams of 6 m either side at both levels;
// optional beams along ±Y at the first level. Columns 400 × 400, beams 300 × 600, fc' 25 MPa,
// fy 420, fyt 280, covers 40. One design combination holds the quake case "E"; every force 0.
struct Frame2 {
    Project p;
    AnalysisOutput o;
    std::size_t col0 = 0, col1 = 1;  // frames
    std::size_t joint1 = 1;          // the first-level joint
};

Frame2 frame2(int beams_y) {
    Frame2 f;
    Project& p = f.p;
    Material c;
    c.name = "fc' 25";
    c.strength = 25000;
    p.materials = {c};
    FrameSection col, beam;
    col.name = "K40";
    col.shape = shape::Rect{400, 400};
    beam.name = "B30x60";
    beam.shape = shape::Rect{300, 600};
    p.sections = {col, beam};
    const auto joint = [&](double x, double y, double z) {
        PJoint j;
        j.pos = {x, y, z};
        if (z == 0.0) j.restraint.fill(true);
        p.joints.push_back(j);
        return p.joints.size() - 1;
    };
    const std::size_t j0 = joint(0, 0, 0), j1 = joint(0, 0, 3), j2 = joint(0, 0, 6);
    p.frames.push_back({j0, j1, 0});
    p.frames.push_back({j1, j2, 0});
    const auto beam_to = [&](std::size_t at, double x, double y, double z) {
        p.frames.push_back({joint(x, y, z), at, 1});  // the joint is the beam's end j
    };
    beam_to(j1, -6, 0, 3);
    p.frames.push_back({j1, joint(6, 0, 3), 1});  // the joint is this beam's end i
    beam_to(j2, -6, 0, 6);
    beam_to(j2, 6, 0, 6);
    if (beams_y >= 1) beam_to(j1, 0, -6, 3);
    if (beams_y >= 2) beam_to(j1, 0, 6, 3);
    PCase e;
    e.name = "E";
    e.kind = CaseKind::Quake;
    p.cases = {e};
    PCombo u;
    u.name = "1.2D+1.0E";
    u.design = true;
    u.terms = {{combo_term::Case{"E"}, 1.0}};
    p.combos = {u};
    p.design.ductility = 2;
    p.design.fy_main = 420;
    p.design.fy_stirrup = 280;
    p.design.cover_beam = 40;
    p.design.cover_column = 40;
    f.o.analysis_results.sets.push_back(zero_set(u.name, p.frames.size(), p.joints.size()));
    return f;
}

ColumnDesign column_record(std::size_t frame, std::uint32_t n, double b = 400, double h = 400, double bar = 19) {
    ColumnDesign c;
    c.frame = frame;
    c.section = 0;
    c.b = b;
    c.h = h;
    c.bar_d = bar;
    c.n_bars = n;
    c.rho = n * std::numbers::pi * bar * bar / 4 / (b * h);
    c.tie_d = 10;
    c.tie_s = 150;
    c.ratio = 0.5;
    return c;
}

// Beams of the first level get (top, bottom) steel at both supports; the roof beams none.
DesignResults records(const Frame2& f, double as_top, double as_bot, std::uint32_t n_col = 4) {
    DesignResults d;
    d.ratios.assign(f.p.frames.size(), std::nan(""));
    for (std::size_t fr = 2; fr < f.p.frames.size(); ++fr) {
        BeamDesign b;
        b.frame = fr;
        b.section = 1;
        b.b = 300;
        b.h = 600;
        b.bar_d = 19;
        b.stirrup_d = 10;
        const bool roof = fr == 4 || fr == 5;
        for (const char* z : {"Tumpuan I", "Lapangan", "Tumpuan J"})
            b.zones.push_back({z, 0, 0, roof ? 0.0 : as_top, roof ? 0.0 : as_bot});
        d.beams.push_back(b);
    }
    d.columns = {column_record(f.col0, n_col), column_record(f.col1, n_col)};
    return d;
}

DesignResults run(const Frame2& f, DesignResults d) {
    const auto sets = design_combo_results(f.p.combos, f.o);
    const DesignPass dp = make_design_pass(f.p, f.o, sets);
    check_srpmk(dp, f.o.analysis_results.sets, d);
    return d;
}

const JointCheck* record_at(const DesignResults& d, std::size_t joint, char dir) {
    for (const auto& r : d.joint_checks)
        if (r.joint == joint && r.beam_dir == dir) return &r;
    return nullptr;
}

}  // namespace

TEST(Srpmk, DevelopmentLengthsByMemberKind) {
    // fc' 25 (√fc' = 5), fy 420. db 19: ψs = 0.8; 0.8·420·19/(1.1·1.5·5) = 773.82 mm.
    //   beam ld = 1.3·773.82 = 1005.96, lap 1.3·ld = 1307.75; column ld = 773.82,
    //   lap = max(1.3·773.82 = 1005.96, 0.071·420·19 = 566.58) = 1005.96.
    //   ldh special (§18.8.5.1) = 420·19/(5.4·5) = 295.56; ordinary (§25.4.3.1) = 0.24·420·19/5 = 383.04.
    // db 25: ψs = 1.0; 420·25/8.25 = 1272.73; beam ld 1654.55; ldh special 388.89.
    struct Case {
        const char* name;
        bool beam;
        double db;
        bool special;
        double ld, ldh, lap;
    };
    const Case cases[] = {
        {"beam D19 special", true, 19, true, 1005.96, 295.56, 1307.75},
        {"beam D19 ordinary", true, 19, false, 1005.96, 383.04, 1307.75},
        {"column D19", false, 19, true, 773.82, 295.56, 1005.96},
        {"beam D25", true, 25, true, 1654.55, 388.89, 2150.91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarDevelopment r = bar_development(c.beam, 3, c.db, 25, 420, c.special);
        EXPECT_EQ(r.member, c.beam ? "Balok" : "Kolom");
        EXPECT_NEAR(r.ld, c.ld, 0.01);
        EXPECT_NEAR(r.ldh, c.ldh, 0.01);
        EXPECT_NEAR(r.lap, c.lap, 0.01);
    }
    // floors: a small bar in strong concrete keeps 300 mm and 8·db / 150 mm
    const BarDevelopment small = bar_development(true, 0, 10, 70, 280, true);
    EXPECT_DOUBLE_EQ(small.lap, std::max(1.3 * small.ld, 300.0));
    EXPECT_DOUBLE_EQ(small.ldh, 150.0);
}

// Standard hooks, §25.4.3.1: ldh = 0.24·fy·ψe·ψc·ψr/(λ·√fc')·db ≥ max(8·db, 150), fy 420.
//   D19, fc' 25: 0.24·420·19/5 = 383.04; with ψc 0.7 and ψr 0.8: 383.04·0.56 = 214.50;
//   lightweight λ 0.75: 383.04/0.75 = 510.72; D10 at fc' 70 (√fc' capped at 8.3): 121.45 → 150;
//   D36 at fc' 100: 0.24·420·36/8.3 = 437.20 (8·db = 288). Special frames, §18.8.5.1:
//   420·19/(5.4·5) = 295.56. No concrete strength: 0.
TEST(Srpmk, HookLengthsOfBothClauses) {
    struct Case {
        const char* name;
        double db, fc;
        HookFactors f;
        double ldh;
    };
    const Case cases[] = {
        {"D19 fc 25", 19, 25, {}, 383.04},
        {"D19 cover and ties", 19, 25, {1.0, 0.7, 0.8, 1.0}, 214.50},
        {"D19 lightweight", 19, 25, {1.0, 1.0, 1.0, 0.75}, 510.72},
        {"D10 strong concrete", 10, 70, {}, 150.0},
        {"D36 capped root", 36, 100, {}, 437.20},
        {"no concrete", 19, 0, {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(hook_length(c.db, c.fc, 420, c.f), c.ldh, 0.01);
    }
    EXPECT_NEAR(special_hook_length(19, 25, 420), 295.56, 0.01);
    EXPECT_NEAR(bar_development(false, 0, 19, 25, 420, false).ldh, hook_length(19, 25, 420), 1e-12);
}

TEST(Srpmk, OrdinaryFramesGetOnlyDevelopmentRecords) {
    for (const std::uint8_t ductility : {std::uint8_t(0), std::uint8_t(1)}) {
        SCOPED_TRACE(int(ductility));
        Frame2 f = frame2(0);
        f.p.design.ductility = ductility;
        const DesignResults d = run(f, records(f, 1134, 567));
        EXPECT_TRUE(d.joint_checks.empty());
        ASSERT_EQ(d.developments.size(), 2u);  // one per member kind: the sections are shared
        EXPECT_EQ(d.developments[0].member, "Balok");
        EXPECT_EQ(d.developments[1].member, "Kolom");
        for (const auto& c : d.columns) {
            EXPECT_EQ(c.ve, 0.0);
            EXPECT_EQ(c.so, 0.0);
            EXPECT_EQ(c.ash_req, 0.0);
            EXPECT_EQ(c.legs, 0u);
        }
    }
    // special frame without a quake combination: the same
    Frame2 f = frame2(0);
    f.p.cases[0].kind = CaseKind::Live;
    const DesignResults d = run(f, records(f, 1134, 567));
    EXPECT_TRUE(d.joint_checks.empty());
    EXPECT_EQ(d.developments.size(), 2u);
}

TEST(Srpmk, StrongColumnRatioAndJointShearOfTwoBeams) {
    // Column 400 × 400, 4D19 at 59.5 mm from each face (u = ±140.5), P = 0, nominal:
    //   As per face 567.06 mm²; tension steel yields T = 567.06·420 = 238 165 N.
    //   Balance 0.85·25·0.85c·400 = 7225c with the top bars at 600(c − 59.5)/c: c = 46.34 mm,
    //   top bars −170.4 MPa (tension), a = 39.39 mm.
    //   Mn = 7225·46.34·(200 − 19.69) − 96 627·140.5 + 238 165·140.5 = 80.26 kN·m per column.
    // Beams 300 × 600, d = 600 − 40 − 10 − 9.5 = 540.5, As top 380, bottom 190 mm²:
    //   Mn top = 159 600·(540.5 − 159 600/(1.7·25·300)) = 84.27; bottom 79 800·(540.5 − 6.26) = 42.63.
    //   The left beam (position 0) and the right one (position 1): ΣMnb = 84.27 + 42.63 = 126.90.
    //   ΣMnc/ΣMnb = 160.52/126.90 = 1.265.
    // Joint: two beams, both along X: exterior, φVn = 1.02·5·min(400, 300 + 400)·400 = 816 kN.
    //   T = 2·1.25·420·380 = 399.0 kN; ΣMpr (1.25·fy): 104.71 + 53.13 = 157.84; Lc = 3 m;
    //   Vj = 399.0 − 157.84/3 = 346.39 kN; ratio 0.4245.
    Frame2 f = frame2(0);
    const DesignResults d = run(f, records(f, 380, 190));
    const JointCheck* r = record_at(d, f.joint1, 'X');
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->joint_type, "Eksterior");
    EXPECT_NEAR(r->sum_mnb, 126.90, 0.01);
    EXPECT_NEAR(r->sum_mnc, 160.52, 0.01 * 160.52);
    EXPECT_NEAR(r->scwb_ratio, 1.265, 0.015);
    EXPECT_TRUE(r->note.empty());
    EXPECT_NEAR(r->phi_vn, 816.0, 1e-9);
    EXPECT_NEAR(r->vj, 346.39, 0.01);
    EXPECT_NEAR(r->shear_ratio, 346.39 / 816.0, 1e-4);
    // no Y beams: no Y record; the roof beams have no steel: no record at the roof joint
    EXPECT_EQ(record_at(d, f.joint1, 'Y'), nullptr);
    EXPECT_EQ(d.joint_checks.size(), 1u);
    EXPECT_EQ(d.columns[0].n_bars, 4u);
}

TEST(Srpmk, JointTypeByBeamCount) {
    // φVn = factor·√fc'·Aj, Aj = 160 000 mm²: 1.7·0.85 interior, 1.2·0.85 exterior, 1.0·0.85 other
    struct Case {
        const char* name;
        int beams_y;
        bool only_one_x;
        const char* type;
        double phi_vn;
    };
    const Case cases[] = {
        {"four beams", 2, false, "Interior", 1156.0},
        {"three beams", 1, false, "Eksterior", 816.0},
        {"one along X, one along Y", 1, true, "Sudut/lainnya", 680.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame2 f = frame2(c.beams_y);
        DesignResults d = records(f, 380, 190);
        if (c.only_one_x) {  // drop the right-hand first-level beam
            f.p.frames[3].section = 0;
            f.p.frames[3].i = f.p.frames[3].j;  // zero length: neither column nor beam
            d.beams.erase(d.beams.begin() + 1);
        }
        d = run(f, d);
        for (const char dir : {'X', 'Y'}) {
            const JointCheck* r = record_at(d, f.joint1, dir);
            ASSERT_NE(r, nullptr) << dir;
            EXPECT_EQ(r->joint_type, c.type) << dir;
            EXPECT_NEAR(r->phi_vn, c.phi_vn, 1e-9) << dir;
        }
    }
}

TEST(Srpmk, FailingJointsGetColumnBarsInAtMostEightPasses) {
    // Beams of 5000 mm² each side: the joint keeps failing. The 400 × 400 columns with D19
    // stop at 12 bars: 16 bars leave (400 − 2·59.5)/4 − 19 = 51.25 ≥ 40 but ρ = 2.8 %, 20 bars
    // (400 − 119)/5 − 19 = 37.2 < 40 — so 4 → 8 → 12 → 16 and no further.
    Frame2 f = frame2(0);
    DesignResults d = run(f, records(f, 5000, 2500));
    EXPECT_EQ(d.columns[0].n_bars, 16u);
    EXPECT_NEAR(d.columns[0].rho, 16 * kAb19 / 160000, 1e-12);
    EXPECT_EQ(d.columns[0].note.rfind(" SCWB: tulangan ditambah", 0), 0u);
    EXPECT_EQ(d.columns[0].note.find("SCWB<1,2"), std::string::npos);
    const JointCheck* r = record_at(d, f.joint1, 'X');
    ASSERT_NE(r, nullptr);
    EXPECT_LT(r->scwb_ratio, 1.2);
    EXPECT_EQ(r->note, "SCWB < 1,2 → perbesar kolom / kurangi tulangan balok");
    EXPECT_GE(d.columns[0].ratio, 1.2 / r->scwb_ratio - 1e-9);
    ASSERT_FALSE(d.notes.empty());
    EXPECT_EQ(d.notes.back(), "1 arah joint tidak memenuhi kolom kuat–balok lemah (ΣMnc/ΣMnb < 1,2).");

    // 800 × 800 columns take bars in every pass against 1000 × 1500 beams: eight passes of four
    Frame2 g = frame2(0);
    DesignResults big = records(g, 20000, 10000);
    for (BeamDesign& b : big.beams) {
        b.b = 1000;
        b.h = 1500;
    }
    big.columns = {column_record(g.col0, 4, 800, 800), column_record(g.col1, 4, 800, 800)};
    big = run(g, big);
    EXPECT_EQ(big.columns[0].n_bars, 4u + 8 * 4);
    const JointCheck* rb = record_at(big, g.joint1, 'X');
    ASSERT_NE(rb, nullptr);
    EXPECT_LT(rb->scwb_ratio, 1.2);

    // a column already beyond 4 % is never strengthened and keeps failing
    Frame2 h = frame2(0);
    DesignResults dense = records(h, 5000, 2500);
    dense.columns = {column_record(h.col0, 12, 300, 300, 22), column_record(h.col1, 12, 300, 300, 22)};
    dense = run(h, dense);
    EXPECT_EQ(dense.columns[0].n_bars, 12u);
    EXPECT_EQ(dense.columns[0].note.rfind(" SCWB<1,2", 0), 0u);
}

TEST(Srpmk, CapacityShearAndConfinement) {
    // Upper column (3 → 6 m): roof beams without steel, so the top end moment is min(Mpr,col, 0)
    // = 0; at the bottom half the sum of each beam's larger Mpr (1.25·fy = 525 MPa, top steel):
    // 380·525·(540.5 − 199 500/12 750) = 104.71 kN·m each, (2·104.71)/2 = 104.71 kN·m, below the
    // column's own Mpr (about 245 kN·m near the balance point). The deepest beam at the top is
    // 600: lu = 3 − 0.6 = 2.4 m; Ve = 104.71/2.4 = 43.63 kN.
    // Hoops (§18.7.5.4): Ag/Ach = 160 000/320² = 1.5625, 4 bars: at most 3 legs; bc to the
    // outside of the hoops, 400 − 2·40 = 320 whatever the hoop size.
    //   Ø10: s = min(400/4, 6·19) = 100; Ash = 0.3·100·320·25/280·0.5625 = 482.1 > 3 legs 235.6
    //   even at s = 75 (361.6). Ø13: Ash = 4.8214·s; 3 legs 398.2 mm² hold at s = 80 (385.7),
    //   not at 85 (409.8).
    // lo = max(400, 2400/6, 450) = 450. Shear: Vmpr ≥ Ve/2 and no axial load: Vc = 0;
    //   d = 400 − 40 − 13 − 9.5 = 337.5; Vs = 337.5·398.2·280/80 = 470.4 kN; φVn = 352.8.
    Frame2 f = frame2(0);
    const DesignResults d = run(f, records(f, 380, 190));
    const ColumnDesign& c = d.columns[1];
    EXPECT_NEAR(c.ve, 104.71 / 2.4, 0.01);
    EXPECT_EQ(c.tie_d, 13.0);
    EXPECT_EQ(c.so, 80.0);
    EXPECT_EQ(c.legs, 3u);
    EXPECT_NEAR(c.ash_req, 0.3 * 320 * 25.0 / 280 * 0.5625 * 80, 1e-6);
    EXPECT_NEAR(c.ash_prov, 3 * std::numbers::pi * 169 / 4, 1e-9);
    EXPECT_EQ(c.tie_s, 80.0);
    EXPECT_EQ(c.lo, 450.0);
    EXPECT_NEAR(c.ratio, 0.5, 1e-12);  // Ve/φVn = 0.124 stays below the stored 0.5
    EXPECT_NEAR(d.ratios[f.col1], 0.5, 1e-12);
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[0].quantity, "Ve kolom");
    EXPECT_EQ(c.lines[0].result, "43.6 kN");
    EXPECT_EQ(c.lines[1].result, "Ash perlu 386 mm², ada 398 mm² (3 kaki)");
    EXPECT_EQ(c.lines[2].result, "450 mm");
    EXPECT_TRUE(c.note.empty());
    // the lower column has no beam at its base: its bottom moment is the column's own Mpr
    EXPECT_GT(d.columns[0].ve, 104.71 / 2.4);
}

// A 450 × 450 column with 40 mm cover: the core is measured to the outside of the hoops, bc =
// 450 − 2·40 = 370 (not 357 to the centre of a Ø13 hoop). Ag/Ach = 202 500/136 900 = 1.4792;
// Ash/s = max(0.3·370·25/280·0.4792, 0.09·370·25/280) = max(4.749, 2.973) = 4.749 mm²/mm.
TEST(Srpmk, ConfinementCoreToTheOutsideOfTheHoops) {
    Frame2 f = frame2(0);
    DesignResults in = records(f, 380, 190);
    in.columns = {column_record(f.col0, 12, 450, 450), column_record(f.col1, 12, 450, 450)};
    const DesignResults d = run(f, in);
    const ColumnDesign& c = d.columns[1];
    const double ash_per_s = 0.3 * 370 * 25.0 / 280 * (450.0 * 450 / (370.0 * 370) - 1);
    ASSERT_GT(c.so, 0.0);
    EXPECT_NEAR(c.ash_req, ash_per_s * c.so, 1e-6);
    EXPECT_NE(c.lines[1].substitution.find("bc=370"), std::string::npos) << c.lines[1].substitution;
}
