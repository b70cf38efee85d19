// Shear walls: piers between openings, αc, the bar rule, shear strength and minimum bars, the
// neutral axis and the special boundary elements by the stress and the displacement methods,
// against hand calculations of SNI 2847:2019 §11.5.4, §18.10.4 and §18.10.6.
#include "design/shelldesign.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;

namespace {

// A plane wall in the x–z plane, lw × hw m, meshed nx × nz; every grid node is a project joint
// (and the model joint of the same index); the area's corners are its four joints. fc' 25 MPa,
// 200 mm thick, fy 420. One design set "U" and a quake set "EX", both zero until a test writes.
struct Wall {
    Project p;
    AnalysisOutput o;
    int nx = 0, nz = 0;
    std::size_t node(int i, int k) const { return std::size_t(k * (nx + 1) + i); }
};

Wall wall(double lw, double hw, int nx, int nz, double z0 = 0.0) {
    Wall w;
    w.nx = nx;
    w.nz = nz;
    Material c;
    c.name = "fc' 25";
    c.strength = 25000;
    w.p.materials = {c};
    SlabType t;
    t.name = "W200";
    t.thickness_mm = 200;
    t.kind = AreaKind::Wall;
    w.p.slab_types = {t};
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i) {
            PJoint j;
            j.pos = {lw * i / nx, 0.0, z0 + hw * k / nz};
            w.p.joints.push_back(j);
            fea::FeJoint fj;
            fj.pos = j.pos;
            w.o.model.joints.push_back(fj);
        }
    PArea a;
    a.kind = AreaKind::Wall;
    a.joints = {w.node(0, 0), w.node(nx, 0), w.node(nx, nz), w.node(0, nz)};
    w.p.areas = {a};
    AreaShells as;
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            fea::FeShell s;
            s.joints = {w.node(i, k), w.node(i + 1, k), w.node(i + 1, k + 1), w.node(i, k + 1)};
            as.shells.push_back(w.o.model.shells.size());
            w.o.model.shells.push_back(s);
        }
    w.o.area_shells = {as};
    for (const char* name : {"U", "EX"}) {
        fea::ResultSet r;
        r.name = name;
        r.min.shell_forces.assign(w.o.model.shells.size(), {});
        r.min.displacements.assign(w.p.joints.size(), fea::Six{});
        w.o.analysis_results.sets.push_back(r);
    }
    w.p.design.fy_main = 420;
    w.p.design.fy_stirrup = 280;
    w.p.design.ductility = 0;
    return w;
}

// Uniform base forces: P (kN, compression) and V (kN) spread over the bottom row.
void base_load(Wall& w, double p_kn, double v_kn, double lw) {
    fea::Results& t = w.o.analysis_results.sets[0].min;
    for (int i = 0; i < w.nx; ++i) {
        t.shell_forces[std::size_t(i)][1] = -p_kn / lw;  // Ny, kN/m
        t.shell_forces[std::size_t(i)][2] = v_kn / lw;   // Nxy, kN/m
    }
}

std::vector<WallDesign> design(const Wall& w) {
    const fea::ResultSet* sets[] = {&w.o.analysis_results.sets[0]};
    return design_shear_walls(w.p, w.o, sets);
}

}  // namespace

TEST(ShearWall, OpeningsSplitTheWallIntoPiers) {
    struct Case {
        const char* name;
        std::vector<Opening> openings;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"one opening", {{1.0, 0.0, 1.0, 2.0}}, {"pier 1", "pier 2"}},
        {"opening at the left end", {{0.05, 0.0, 1.0, 2.0}}, {"pier 1"}},
        {"openings over the whole length", {{0.0, 0.0, 2.0, 2.0}, {1.9, 0.0, 2.2, 2.0}}, {}},
        {"no opening", {}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wall w = wall(4.0, 3.0, 8, 3);
        w.p.areas[0].openings = c.openings;
        const auto piers = wall_piers(w.p, w.o, 0, w.o.area_shells[0].shells);
        ASSERT_EQ(piers.size(), c.labels.size());
        for (std::size_t k = 0; k < piers.size(); ++k) EXPECT_EQ(piers[k].label, c.labels[k]);
        EXPECT_EQ(design(w).size(), c.labels.size());
    }
    // 0–1.0 m holds the two half-metre columns of shells, 2.0–4.0 m four; outlines follow
    Wall w = wall(4.0, 3.0, 8, 3);
    w.p.areas[0].openings = {{1.0, 0.0, 1.0, 2.0}};
    const auto piers = wall_piers(w.p, w.o, 0, w.o.area_shells[0].shells);
    ASSERT_EQ(piers.size(), 2u);
    EXPECT_EQ(piers[0].shells.size(), 2u * 3);
    EXPECT_EQ(piers[1].shells.size(), 4u * 3);
    EXPECT_NEAR(piers[1].outline[0].x, 2.0, 1e-12);
    EXPECT_NEAR(piers[1].outline[1].x, 4.0, 1e-12);
    EXPECT_NEAR(piers[1].outline[2].z, 3.0, 1e-12);
    const auto recs = design(w);
    EXPECT_EQ(recs[0].notes, "pier 1");
    EXPECT_NEAR(recs[0].lw, 1000.0, 1e-9);
    EXPECT_NEAR(recs[1].lw, 2000.0, 1e-9);
    // where each pier starts along the wall, for its ends' columns
    EXPECT_NEAR(recs[0].pier_x, 0.0, 1e-9);
    EXPECT_NEAR(recs[1].pier_x, 2000.0, 1e-9);
}

TEST(ShearWall, AlphaCAndBarRule) {
    const double alpha[][2] = {{1.0, 0.25}, {1.5, 0.25}, {1.75, 0.21}, {2.0, 0.17}, {3.5, 0.17}};
    for (const auto& [r, a] : alpha) EXPECT_NEAR(wall_alpha_c(r), a, 1e-12) << r;
    // s = n·π·D²/4/(ρ·tw), the first D giving s ≥ 100, then ≤ 3·tw and 450, down to 25 mm steps
    struct Case {
        double rho, tw;
        std::uint32_t n;
        double d, s;
    };
    const Case cases[] = {
        {0.0025, 200, 1, 10, 150},  // 78.54/0.5 = 157.1
        {0.0025, 250, 2, 10, 250},  // 157.08/0.625 = 251.3
        {0.0025, 100, 1, 10, 300},  // 314.2, limited to 3·tw = 300
        {0.0050, 200, 1, 13, 125},  // D10 78.5 < 100; D13 132.7
        {0.0300, 200, 1, 19, 100},  // even D19 needs 47 mm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rho * 1000 + c.tw);
        const auto [d, s] = wall_bars(c.rho, c.tw, c.n);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(s, c.s);
    }
}

TEST(ShearWall, ShearStrengthWithAlphaC) {
    // 4 m long, 7 m high: hw/lw = 1.75, αc = 0.21; Acv = 200·4000 = 800 000 mm², √fc' = 5.
    // Vu = 600 kN < 0.17·Acv·√fc' = 680 kN and tw < 250: one curtain.
    // ρt = (600/0.75/0.8 − 0.21·5)/420 < 0 → 0.0025 → D10-150, ρt = 78.54/(200·150) = 0.0026180.
    // Vn = (0.21·5 + 420·0.0026180)·800 = 1719.65 kN < 0.66·Acv·√fc' = 2640; φVn = 1289.73 kN.
    // hw/lw ≤ 2: ρl = ρt = 0.0026180 → D10-150 vertical as well.
    Wall w = wall(4.0, 7.0, 4, 7);
    base_load(w, 0.0, 600.0, 4.0);
    const auto recs = design(w);
    ASSERT_EQ(recs.size(), 1u);
    const WallDesign& r = recs[0];
    EXPECT_NEAR(r.hw, 7000.0, 1e-9);
    EXPECT_NEAR(r.vu, 600.0, 1e-9);
    EXPECT_EQ(r.curtains, 1u);
    EXPECT_EQ(r.d_horiz, 10.0);
    EXPECT_EQ(r.s_horiz, 150.0);
    EXPECT_NEAR(r.rho_t, 0.0026180, 1e-7);
    EXPECT_NEAR(r.phi_vn, 1289.73, 0.01);
    EXPECT_NEAR(r.ratio_shear, 600.0 / 1289.73, 1e-5);
    EXPECT_EQ(r.d_vert, 10.0);
    EXPECT_EQ(r.s_vert, 150.0);
    EXPECT_EQ(r.ratio_pm, 0.0);
    EXPECT_TRUE(r.notes.empty());
    EXPECT_FALSE(r.boundary.has_value());

    // a slender wall keeps the minimum 0.0025 vertically: 2 m × 7 m
    Wall s = wall(2.0, 7.0, 2, 7);
    const auto slender = design(s);
    ASSERT_EQ(slender.size(), 1u);
    EXPECT_EQ(slender[0].d_vert, 10.0);
    EXPECT_EQ(slender[0].s_vert, 150.0);
    // 250 mm always has two curtains
    s.p.slab_types[0].thickness_mm = 250;
    EXPECT_EQ(design(s)[0].curtains, 2u);
    // a thickness of 0 is refused with a note, not divided by
    s.p.slab_types[0].thickness_mm = 0;
    const auto bad = design(s);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].ratio, 9.9);
    EXPECT_NE(bad[0].notes.find("tebal dinding"), std::string::npos);
}

TEST(ShearWall, NeutralAxisWithoutBars) {
    // 0.85·25·0.85·c·200 = 3612.5·c N: Pu = 1000 kN gives c = 276.82 mm; beyond 3·lw it is 3·lw
    EXPECT_NEAR(wall_neutral_axis(1000, 2000, 200, {}, 0, 25, 420), 1e6 / 3612.5, 1e-6);
    EXPECT_EQ(wall_neutral_axis(1e9, 2000, 200, {}, 0, 25, 420), 6000.0);
}

TEST(ShearWall, BoundaryElementByTheDisplacementMethod) {
    // 2 m × 7 m from the base: hw_total/lw = 3.5 ≥ 2, displacement method. Cd 5.5, Ie 1.0.
    // Top drift 0.02 m: δu/hw = 0.02·5.5·1000/7000 = 0.015714; c_limit = 2000/(900·0.015714)
    //   = 141.41 mm. Pu = 1000 kN with 13 bars D10: the axial balance gives 588.8 kN at
    //   c = 250 and 1189.6 kN at c = 400, so 250 < c < 400 ≥ c_limit: required.
    // No drift: δu/hw = 0.005 (its floor), c_limit = 444.4 mm > c: not required.
    for (const double drift : {0.02, 0.0}) {
        SCOPED_TRACE(drift);
        Wall w = wall(2.0, 7.0, 2, 7);
        w.p.design.ductility = 2;
        w.p.seismic.input.cd = 5.5;
        w.p.seismic.input.risk = RiskCategory::II;
        base_load(w, 1000.0, 200.0, 2.0);
        for (int i = 0; i <= w.nx; ++i) w.o.analysis_results.sets[1].min.displacements[w.node(i, w.nz)][0] = drift;
        const auto recs = design(w);
        ASSERT_EQ(recs.size(), 1u);
        ASSERT_TRUE(recs[0].boundary.has_value());
        const BoundaryElement& b = *recs[0].boundary;
        EXPECT_EQ(b.method, "perpindahan");
        EXPECT_NEAR(b.hw_total, 7000.0, 1e-9);
        EXPECT_GT(b.c, 250.0);
        EXPECT_LT(b.c, 400.0);
        if (drift > 0.0) {
            EXPECT_NEAR(b.du_hw, 0.0157143, 1e-6);
            EXPECT_NEAR(b.c_limit, 141.41, 0.01);
            EXPECT_TRUE(b.required);
            EXPECT_TRUE(recs[0].boundary_required);
            // length ⌈max(c − 200, c/2)/50⌉·50 ≥ 300; hoops ⌊min(200/3, 60, 150)/25⌋·25 = 50
            EXPECT_EQ(b.length, 300.0);
            EXPECT_EQ(b.hoop_s, 50.0);
            EXPECT_NEAR(b.t_min, 7000.0 / 16, 1e-9);
            EXPECT_FALSE(b.thickness_ok);  // 200 < 437.5
            EXPECT_NEAR(recs[0].ratio, std::max(recs[0].ratio_shear, 437.5 / 200), 1e-9);
            EXPECT_NE(recs[0].notes.find("elemen batas khusus didetail (§18.10.6)"), std::string::npos);
            // the legs across the thickness first, as on the detail sheet and in the report
            EXPECT_NE(b.text.find(std::to_string(b.legs_across) + " kaki melintang × " + std::to_string(b.legs_along) +
                                  " kaki memanjang"),
                      std::string::npos)
                << b.text;
        } else {
            EXPECT_NEAR(b.du_hw, 0.005, 1e-12);
            EXPECT_NEAR(b.c_limit, 444.44, 0.01);
            EXPECT_FALSE(b.required);
            EXPECT_TRUE(b.thickness_ok);
            EXPECT_EQ(b.text, "Tanpa elemen batas khusus (§18.10.6.5 cukup tulangan biasa)");
        }
    }
}

TEST(ShearWall, NotRequiredBoundaryDropsTheStressNote) {
    // The 2 m wall from the base without drift (c_limit = 444.4 mm): P = 1000 kN with M = 360
    // kN·m from two bottom shells (Ny = −(500 ∓ 360) kN/m at e = ∓0.5 m):
    // σ = 2.5 + 360e6·1000/(2000³·200/12) = 2.5 + 2.7 = 5.2 MPa > 5, so the wall step writes the
    // stress note; the neutral axis at 1000 kN stays below 400 mm (see above), so the boundary
    // step removes it and says the displacement method needs none.
    Wall w = wall(2.0, 7.0, 2, 7);
    w.p.design.ductility = 2;
    w.o.analysis_results.sets[0].min.shell_forces[0][1] = -(500.0 - 360.0);
    w.o.analysis_results.sets[0].min.shell_forces[1][1] = -(500.0 + 360.0);
    const auto recs = design(w);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_NEAR(recs[0].sigma_max, 5.2, 1e-9);
    EXPECT_NEAR(recs[0].mu, 360.0, 1e-9);
    ASSERT_TRUE(recs[0].boundary.has_value());
    EXPECT_FALSE(recs[0].boundary->required);
    EXPECT_EQ(recs[0].notes, "metode perpindahan: elemen batas tidak diperlukan");
}

TEST(ShearWall, BoundaryElementByTheStressMethod) {
    // The same wall starting 3 m above the project's lowest joint: stress method.
    // σ = P/Acv: 2500 kN/400 000 mm² = 6.25 MPa > 0.2·25 = 5 → required, the stress note kept;
    // 1000 kN gives 2.5 MPa: not required, no note.
    for (const double pu : {2500.0, 1000.0}) {
        SCOPED_TRACE(pu);
        Wall w = wall(2.0, 7.0, 2, 7, 3.0);
        PJoint low;
        low.pos = {10.0, 0.0, 0.0};
        w.p.joints.push_back(low);
        w.p.design.ductility = 2;
        base_load(w, pu, 100.0, 2.0);
        const auto recs = design(w);
        ASSERT_EQ(recs.size(), 1u);
        const BoundaryElement& b = *recs[0].boundary;
        EXPECT_EQ(b.method, "tegangan");
        EXPECT_EQ(b.du_hw, 0.0);
        EXPECT_NEAR(recs[0].sigma_max, pu / 400.0, 1e-9);
        EXPECT_EQ(b.required, pu > 2000.0);
        EXPECT_EQ(b.height, pu > 2000.0 ? 7000.0 : 0.0);
        if (pu > 2000.0) {
            EXPECT_EQ(recs[0].notes.rfind("perlu elemen batas khusus (σ > 0,2fc', §18.10.6.3)", 0), 0u);
        } else {
            EXPECT_TRUE(recs[0].notes.empty());
        }
    }
    // ordinary frames: no boundary evaluation and no note
    Wall w = wall(2.0, 7.0, 2, 7);
    base_load(w, 2500.0, 100.0, 2.0);
    const auto recs = design(w);
    EXPECT_FALSE(recs[0].boundary.has_value());
    EXPECT_TRUE(recs[0].notes.empty());
}
