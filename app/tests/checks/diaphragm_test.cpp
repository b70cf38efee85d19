// Diaphragm forces and collectors, SNI 1726:2019 §7.10, on a 10 × 8 m floor worked by hand.
#include "checks/diaphragm.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double kW = 10.0, kD = 8.0;  // m, floor extents along X and Y

// Seismic loads on; a 120 mm slab (fc' 25) of 10 × 8 m at 3 m and at 6 m; fy 420; Ω0 3.
Project floor_project() {
    Project p;
    Material c;
    c.kind = MaterialKind::Concrete;
    c.strength = 25000;
    p.materials = {c};
    p.sections = {rect_section("B", 300, 500)};
    SlabType s;
    s.thickness_mm = 120;
    p.slab_types = {s};
    joint(p, 0, 0, 0, true);
    for (double z : {3.0, 6.0})
        area(p, {joint(p, 0, 0, z), joint(p, kW, 0, z), joint(p, kW, kD, z), joint(p, 0, kD, z)});
    p.seismic.enabled = true;
    p.seismic.input.omega0 = 3.0;
    p.design.fy_main = 420;
    return p;
}

// Storeys at 3 and 6 m of weight w and force F, for one direction.
AnalysisOutput elf_output(char dir, std::vector<std::pair<double, double>> w_f) {
    AnalysisOutput o;
    fea::ElfResult e;
    for (std::size_t k = 0; k < w_f.size(); ++k)
        e.stories.push_back({3.0 * double(k + 1), w_f[k].first, 0, w_f[k].second});
    o.elf.emplace_back(dir, e);
    return o;
}

std::size_t wall_along_x(Project& p, double x0, double x1, double y, double z) {
    const std::size_t a =
        area(p, {joint(p, x0, y, z - 3), joint(p, x1, y, z - 3), joint(p, x1, y, z), joint(p, x0, y, z)});
    p.areas[a].kind = AreaKind::Wall;
    return a;
}

}  // namespace

TEST(Diaphragm, ForceWithinItsBounds) {
    // §7.10.1.1: Fpx = ΣFi/Σwi · wpx within 0.2 and 0.4 SDS·Ie·wpx; w = 1000 kN each storey.
    Project p = floor_project();
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    const double lo = 0.2 * sc.sds * sc.ie * 1000, hi = 0.4 * sc.sds * sc.ie * 1000;
    struct Case {
        const char* name;
        double f1, f2;      // kN, storey forces at 3 and 6 m
        double fpx1, fpx2;  // kN
    };
    const double mid = (lo + hi) / 2;
    const Case cases[] = {
        // storey 1: (f1 + f2)·1000/2000; storey 2: f2·1000/1000
        {"within", mid, mid, mid, mid},
        {"raised", 0.1 * lo, 0.1 * lo, lo, lo},
        {"lowered", 2 * hi, 2 * hi, hi, hi},
        {"mixed", 0.5 * lo, 1.5 * lo, lo, 1.5 * lo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = check_diaphragms(p, elf_output('X', {{1000, c.f1}, {1000, c.f2}}), {}, {});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->storeys.size(), 2u);
        EXPECT_NEAR(r->storeys[0].fpx, c.fpx1, 1e-9);
        EXPECT_NEAR(r->storeys[1].fpx, c.fpx2, 1e-9);
        EXPECT_DOUBLE_EQ(r->storeys[0].wpx, 1000.0);
        EXPECT_DOUBLE_EQ(r->storeys[1].level, 6.0);
    }
}

TEST(Diaphragm, NarrowestSectionAndSlabShearByHand) {
    // Full rectangle: the middle strips carry 39.5/80 of the force, b = W·80/79 across the
    // direction; X: W = 8 m, Y: W = 10 m. vu = Fpx·79/(160·W).
    // 120 mm, fc' 25, ρ 0.0018: φvn = 0.75·120·(0.17·5 + 0.0018·420) = 144.54 kN/m
    // (below 0.495·120·5 = 297); bars D10 @ 150 checked: ρ = 78.54/150/120 = 0.004363,
    // φvn = 0.75·120·(0.85 + 1.8326) = 241.43 kN/m.
    for (const bool check_bars : {false, true}) {
        for (const char dir : {'X', 'Y'}) {
            SCOPED_TRACE(std::string(1, dir) + (check_bars ? " bars" : ""));
            Project p = floor_project();
            if (check_bars) {
                p.slab_types[0].check_mode = true;
                p.slab_types[0].rebar_d = 10;
                p.slab_types[0].rebar_s = 150;
            }
            const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
            const double fpx = 0.3 * sc.sds * sc.ie * 1000;
            const auto r = check_diaphragms(p, elf_output(dir, {{1000, fpx}}), {}, {});
            ASSERT_TRUE(r);
            ASSERT_EQ(r->storeys.size(), 1u);
            const DiaphragmStorey& s = r->storeys[0];
            const double w = dir == 'X' ? kD : kW;
            EXPECT_EQ(s.direction, dir == 'X' ? U'X' : U'Y');
            EXPECT_NEAR(s.width, w * 80 / 79, 1e-9);
            EXPECT_NEAR(s.vu, fpx * 79 / (160 * w), 1e-9);
            const double rho = check_bars ? std::numbers::pi * 25 / 150 / 120 : 0.0018;
            EXPECT_NEAR(s.phi_vn, 0.75 * 120 * (0.85 + rho * 420), 1e-9);
            EXPECT_NEAR(s.phi_vn, check_bars ? 241.43 : 144.54, 0.01);
            EXPECT_NEAR(s.ratio, s.vu / s.phi_vn, 1e-12);
        }
    }
}

TEST(Diaphragm, FactorsBySeismicDesignCategory) {
    // KDS from the site: SD, Ss 0.25, S1 0.05 → B; Ss 0.4, S1 0.1 → C; Ss 0.6, S1 0.3 → D.
    // A torsional ratio δmax/δavg above 1.2 (Tabel 13 type 1a) raises the shear factor at D only.
    struct Case {
        const char* name;
        double ss, s1;
        char sdc;
        double torsion;  // δmax/δavg of one storey; 0 = no torsion record
        double collector, shear;
        const char* text;
    };
    const Case cases[] = {
        {"B", 0.25, 0.05, 'B', 1.25, 1.0, 1.0, "faktor kolektor 1.00 (—); faktor geser diafragma 1.00"},
        {"C", 0.4, 0.1, 'C', 1.25, 3.0, 1.0,
         "faktor kolektor 3.00 (Ω0, KDS C–F §7.10.2.1); faktor geser diafragma 1.00"},
        {"D regular", 0.6, 0.3, 'D', 0.0, 3.0, 1.0,
         "faktor kolektor 3.00 (Ω0, KDS C–F §7.10.2.1); faktor geser diafragma 1.00"},
        {"D ratio 1.19", 0.6, 0.3, 'D', 1.19, 3.0, 1.0,
         "faktor kolektor 3.00 (Ω0, KDS C–F §7.10.2.1); faktor geser diafragma 1.00"},
        {"D torsion", 0.6, 0.3, 'D', 1.25, 3.0, 1.25,
         "faktor kolektor 3.00 (Ω0, KDS C–F §7.10.2.1); faktor geser diafragma 1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = floor_project();
        p.seismic.input.ss = c.ss;
        p.seismic.input.s1 = c.s1;
        const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
        ASSERT_EQ(sc.sdc, c.sdc);
        const double fpx = 0.3 * sc.sds * sc.ie * 1000;
        AnalysisOutput o = elf_output('X', {{1000, fpx}});
        if (c.torsion > 0) o.torsion.push_back({'X', {StoryAx{3.0, 0.010 * c.torsion, 0.010, 1.0}}});
        const auto r = check_diaphragms(p, o, {}, {});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->factors, c.text);
        ASSERT_EQ(r->storeys.size(), 1u);
        EXPECT_NEAR(r->storeys[0].fpx, fpx, 1e-9);  // without the shear factor
        EXPECT_NEAR(r->storeys[0].vu, fpx * c.shear * 79 / (160 * kD), 1e-9);
    }
    // an irregularity of the plan counts like torsion at D, not at C
    Project p = floor_project();
    IrregularityReport rep;
    rep.discontinuous_columns = 1;
    EXPECT_NE(check_diaphragms(p, elf_output('X', {{1000, 100}}), {}, rep)->factors.find("diafragma 1.25"),
              std::string::npos);
    p.seismic.input.ss = 0.4;
    p.seismic.input.s1 = 0.1;
    EXPECT_NE(check_diaphragms(p, elf_output('X', {{1000, 100}}), {}, rep)->factors.find("diafragma 1.00"),
              std::string::npos);
}

TEST(Diaphragm, AbsentOrSkipped) {
    Project p = floor_project();
    const AnalysisOutput o = elf_output('X', {{1000, 100}});
    p.seismic.enabled = false;
    EXPECT_FALSE(check_diaphragms(p, o, {}, {}));
    p.seismic.enabled = true;
    EXPECT_FALSE(check_diaphragms(p, AnalysisOutput{}, {}, {}));
    // a storey without a slab at its level gets no record; no slab types at all, none either
    AnalysisOutput high = o;
    high.elf[0].second.stories[0].z = 4.5;
    EXPECT_TRUE(check_diaphragms(p, high, {}, {})->storeys.empty());
    p.slab_types.clear();
    EXPECT_TRUE(check_diaphragms(p, o, {}, {})->storeys.empty());
}

TEST(Diaphragm, CollectorBeyondAWallByHand) {
    // Wall along X at y = 0 from x = 0 to 4 m under the floor at 3 m; X direction.
    // Raster row 0, cell centres 0.0625 … 9.9375 m: diaphragm length 9.875 m.
    // Lc = max(0 − 0.0625, 9.9375 − 4) = 5.9375 m; force = Lc·Fpx·(4/4)/9.875·Ω0.
    Project p = floor_project();
    p.seismic.input.ss = 0.4;  // KDS C: Ω0 = 3
    p.seismic.input.s1 = 0.1;
    wall_along_x(p, 0, 4, 0, 3);
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    const double fpx = 0.3 * sc.sds * sc.ie * 1000;
    const AnalysisOutput o = elf_output('X', {{1000, fpx}});
    const double force = 5.9375 * fpx / 9.875 * 3.0;
    {
        // no beam on the line: a collector strip of As = F·1000/(0.9·420)
        const auto r = check_diaphragms(p, o, {}, {});
        ASSERT_EQ(r->collectors.size(), 1u);
        const CollectorCheck& c = r->collectors[0];
        EXPECT_FALSE(c.member);
        EXPECT_DOUBLE_EQ(c.line, 0.0);
        EXPECT_DOUBLE_EQ(c.level, 3.0);
        EXPECT_NEAR(c.wall_length, 4.0, 1e-12);
        EXPECT_NEAR(c.diaphragm_length, 9.875, 1e-12);
        EXPECT_NEAR(c.force, force, 1e-9);
        EXPECT_DOUBLE_EQ(c.factor, 3.0);
        EXPECT_NEAR(c.as_required, force * 1000 / (0.9 * 420), 1e-9);
        EXPECT_EQ(c.ratio, 0.0);
    }
    // a 300 × 500 beam from x = 4 to 10 m on the line, 2 + 3 D16 in its worst zone:
    // As = 5·201.06 = 1005.3 mm²; φTn = 0.9·1005.3·420/1000 = 380.0 kN;
    // φPn = 0.52·(0.85·25·(150000 − 1005.3) + 1005.3·420)/1000 = 1866.1 kN.
    const std::size_t from = joint(p, 4, 0, 3), to = joint(p, 10, 0, 3);
    const std::size_t beam = frame(p, from, to);
    {
        // the beam without a design record: not designed, never rated against a zero strength
        const auto r = check_diaphragms(p, o, {}, {});
        ASSERT_EQ(r->collectors.size(), 1u);
        EXPECT_EQ(r->collectors[0].member, beam);
        EXPECT_TRUE(std::isnan(r->collectors[0].ratio));
    }
    DesignResults d;
    BeamDesign b;
    b.frame = beam;
    b.b = 300;
    b.h = 500;
    b.bar_d = 16;
    for (auto [top, bot] : {std::pair{4u, 3u}, {2u, 3u}, {3u, 4u}}) {
        BeamZone z;
        z.n_top = top;
        z.n_bot = bot;
        b.zones.push_back(z);
    }
    d.beams.push_back(b);
    const auto r = check_diaphragms(p, o, d, {});
    ASSERT_EQ(r->collectors.size(), 1u);
    const CollectorCheck& c = r->collectors[0];
    ASSERT_EQ(c.member, beam);
    const double as = 5 * std::numbers::pi * 64;
    EXPECT_NEAR(c.strengths[0], 0.9 * as * 420 / 1000, 1e-9);
    EXPECT_NEAR(c.strengths[1], 0.52 * (0.85 * 25 * (150000 - as) + as * 420) / 1000, 1e-9);
    EXPECT_NEAR(c.strengths[0], 380.0, 0.1);
    EXPECT_NEAR(c.ratio, force / c.strengths[0], 1e-12);
    EXPECT_EQ(c.as_required, 0.0);
    // a steel member record gives its own two strengths
    d.beams.clear();
    SteelMemberDesign s;
    s.frame = beam;
    s.phi_pn_t = 500;
    s.phi_pn_c = 400;
    d.steel.push_back(s);
    const auto st = check_diaphragms(p, o, d, {});
    EXPECT_DOUBLE_EQ(st->collectors[0].strengths[0], 500.0);
    EXPECT_NEAR(st->collectors[0].ratio, force / 400.0, 1e-12);
}

TEST(Diaphragm, WallLines) {
    Project base = floor_project();
    const AnalysisOutput o = elf_output('X', {{1000, 100}});
    {
        // walls over the whole floor length: no collector length, no record
        Project p = base;
        wall_along_x(p, 0, 10, 4, 3);
        EXPECT_TRUE(check_diaphragms(p, o, {}, {})->collectors.empty());
    }
    for (const auto& [gap, lines] : {std::pair{0.03, 1u}, std::pair{0.06, 2u}}) {
        SCOPED_TRACE(gap);
        Project p = base;
        wall_along_x(p, 0, 2, 4, 3);
        wall_along_x(p, 2, 4, 4 + gap, 3);
        const auto r = check_diaphragms(p, o, {}, {});
        ASSERT_EQ(r->collectors.size(), lines);
        if (lines == 1) {
            EXPECT_NEAR(r->collectors[0].wall_length, 4.0, 1e-12);
        }
    }
    {
        // a wall along Y collects nothing in X
        Project p = base;
        const std::size_t a = area(p, {joint(p, 0, 2, 0), joint(p, 0, 6, 0), joint(p, 0, 6, 3), joint(p, 0, 2, 3)});
        p.areas[a].kind = AreaKind::Wall;
        EXPECT_TRUE(check_diaphragms(p, o, {}, {})->collectors.empty());
    }
}
