// Rectangular columns: bar positions, strain-compatibility strength, the load contour, the
// magnifier and its buckling limit, shear under axial tension, the bar search, the tie layout and
// the summary, against hand calculations of SNI 2847:2019.
#include "design/rccolumn.hpp"

#include "base/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "fixtures/concrete_building_fixture.hpp"
#include "fixtures/design_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr std::size_t kCol = DesignFixture::col_a;
const double kAb19 = std::numbers::pi * 19 * 19 / 4;

DesignResults design(const DesignFixture& f) { return design_members(f.p, f.o, design_combo_results(f.p.combos, f.o)); }

fea::ResultSet& ultimate(DesignFixture& f) { return set_named(f.o, "1.2D+1.6L"); }

// 8D19 with Ø10 ties at 150 given (check mode).
DesignFixture checked_column() {
    DesignFixture f = design_fixture();
    check_column_8d19(f);
    return f;
}

// A copy: callers pass the design of a temporary.
ColumnDesign column_of(const DesignResults& d, std::size_t frame) {
    for (const auto& c : d.columns)
        if (c.frame == frame) return c;
    ADD_FAILURE() << "no column record";
    return {};
}

}  // namespace

TEST(RcColumn, BarPositions) {
    // 400 × 600 (b × h), e = 60: U = 240, V = 140
    const auto six = rect_bar_positions(400, 600, 60, 6);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[4], (std::pair<double, double>{0.0, -140.0}));  // extra bars at u = 0 on v = ±V
    EXPECT_EQ(six[5], (std::pair<double, double>{0.0, 140.0}));
    for (const std::uint32_t n : {5u, 7u}) {
        SCOPED_TRACE(n);
        const auto p = rect_bar_positions(400, 600, 60, n);
        ASSERT_EQ(p.size(), n);
        EXPECT_EQ(p.back(), (std::pair<double, double>{0.0, 0.0}));  // odd count: a centre bar
    }
    EXPECT_EQ(rect_bar_positions(400, 400, 60, 2).size(), 4u);  // never fewer than the corners
    // 12 bars on a square: two more on each side
    const auto twelve = rect_bar_positions(400, 400, 60, 12);
    EXPECT_EQ(twelve.size(), 12u);
}

// 400 × 400, 8D19 (e = 40 + 10 + 9.5 = 59.5: bars at u = ±140.5 (three each) and 0 (two)),
// fc' 25, fy 420, Es 200000, εcu 0.003, β1 0.85.
//   φPn,max = 0.8·0.65·[0.85·25·(160000 − 2268.2) + 420·2268.2]/1000 = 2238.32 kN
//   pure bending: equilibrium at c = 72.36 mm, εt = 0.003·(340.5 − 72.36)/72.36 = 0.0111 → φ 0.9,
//     φMn = 133.99 kN·m
//   Pu = 1000 kN: c = 208.66 mm, compression-controlled (φ 0.65), φMn = 169.51 kN·m
TEST(RcColumn, StrengthByStrainCompatibility) {
    const auto pos = rect_bar_positions(400, 400, 59.5, 8);
    std::vector<double> u;
    for (const auto& b : pos) u.push_back(b.first);
    const auto [m0, pmax] = rect_column_strength(0.0, 400, 400, u, kAb19, 25, 420, false);
    EXPECT_NEAR(pmax, 2238.32, 0.01);
    EXPECT_NEAR(m0, 133.99, 0.01 * 133.99);
    EXPECT_NEAR(rect_column_strength(1000.0, 400, 400, u, kAb19, 25, 420, false).first, 169.51, 0.01 * 169.51);
    // at and beyond the axial strength, and below the tension end, nothing is left
    EXPECT_EQ(rect_column_strength(pmax, 400, 400, u, kAb19, 25, 420, false).first, 0.0);
    EXPECT_EQ(rect_column_strength(-1000.0, 400, 400, u, kAb19, 25, 420, false).first, 0.0);
    // the nominal strength: Pmax = 0.8·Po
    EXPECT_NEAR(rect_column_strength(0.0, 400, 400, u, kAb19, 25, 420, true).second, 2238.32 / 0.65, 0.02);
    // the curve read at a point equals the direct form
    const StrengthCurve c = rect_strength_curve(400, 400, u, kAb19, 25, 420, false);
    EXPECT_EQ(c.points.size(), 121u);
    EXPECT_EQ(curve_moment_at(c, 500.0), rect_column_strength(500.0, 400, 400, u, kAb19, 25, 420, false).first);
}

// The member check: Pu = 1000 kN with M3 = 100 kN·m in double curvature (r12 = +1, limit 40 >
// lu/r = 4000/120 = 33.3: not slender). Load contour with Mu2 = 0: 100/169.51 = 0.590.
TEST(RcColumn, LoadContourRatio) {
    DesignFixture f = checked_column();
    set_stations(ultimate(f), kCol, [](std::size_t k) {
        const double m = 100.0 - 20.0 * k;  // +100 at i, −100 at j
        return fea::Six{-1000, 0, 0, 0, 0, m};
    });
    const DesignResults d = design(f);
    const ColumnDesign c = column_of(d, kCol);
    EXPECT_EQ(c.delta3, 1.0);
    EXPECT_NEAR(c.ratio, 100.0 / 169.51, 0.01 * 0.59);
    EXPECT_DOUBLE_EQ(c.pu, 1000.0);
    EXPECT_DOUBLE_EQ(c.mu3, 100.0);
    EXPECT_EQ(c.n_bars, 8u);
    EXPECT_NEAR(c.rho, 8 * kAb19 / 160000, 1e-12);
    EXPECT_NEAR(c.klr, 4000 / 120.0, 1e-9);
    ASSERT_EQ(c.lines.size(), 6u);  // the last names the governing check
    EXPECT_EQ(c.lines[1].result, "2238.3 kN");
    EXPECT_EQ(c.lines[4].result.rfind("D10-150, ", 0), 0u) << c.lines[4].result;
    EXPECT_EQ(c.lines[5].quantity, "Rasio");
    EXPECT_EQ(c.lines[5].result, fixed(c.ratio, 3) + " — memenuhi");
    EXPECT_TRUE(c.note.empty()) << c.note;
    EXPECT_DOUBLE_EQ(d.ratios[kCol], c.ratio);
}

// Slender in single curvature (M3 = 10 kN·m at both ends: r12 = −1, limit 22 < 33.3):
//   EI = 0.4·23500·(400⁴/12)/1.6 = 1.2533e13 N·mm²; 0.75·Pc = 0.75·π²·EI/4000²/1000 = 5798.5 kN.
//   Pu = 2000 kN: Cm = 1.0, δ = 1/(1 − 2000/5798.5) = 1.5265; Mu3 = δ·max(10, 2000·(15 + 12)/1000
//     = 54) = 82.43 kN·m.
//   Pu = 6000 kN ≥ 0.75·Pc: beyond the buckling load, ratio at least 9.9 and the note.
TEST(RcColumn, MomentMagnifierAndBucklingLimit) {
    struct Case {
        double pu;
        double delta;
        double mu3;
        bool beyond;
    };
    for (const Case& c : {Case{2000, 1.5265, 82.43, false}, Case{6000, 5.0, 5.0 * 6000 * 27 / 1000, true}}) {
        SCOPED_TRACE(c.pu);
        DesignFixture f = checked_column();
        set_stations(ultimate(f), kCol, [&](std::size_t) { return fea::Six{-c.pu, 0, 0, 0, 0, 10}; });
        const ColumnDesign col = column_of(design(f), kCol);
        EXPECT_NEAR(col.delta3, c.delta, 1e-3);
        EXPECT_NEAR(col.mu3, c.mu3, 0.01 * c.mu3);
        EXPECT_EQ(col.delta2, 1.0);  // no M2: never magnified
        EXPECT_EQ(col.ratio >= 9.9, c.beyond);
        EXPECT_EQ(col.note.find("melampaui beban tekuknya") != std::string::npos, c.beyond) << col.note;
        EXPECT_NE(col.note.find("kelangsingan kLu/r = 33: δns = "), std::string::npos) << col.note;
    }
}

// Shear under axial tension (SNI 2847 §22.5.7.1): Nu = −200 kN, d = 400 − 59.5 = 340.5 mm,
//   Vc = 0.17·(1 − 200000/(3.5·160000))·√25·400·340.5/1000 = 74.42 kN (115.77 without the
//   tension); Vs = 340.5·157.08·280/150/1000 = 99.84 kN; Vu = 100 → 100/(0.75·174.26) = 0.7652.
TEST(RcColumn, ShearUnderAxialTension) {
    DesignFixture f = checked_column();
    set_stations(ultimate(f), kCol, [](std::size_t) { return fea::Six{200, 100, 0, 0, 0, 0}; });
    const ColumnDesign c = column_of(design(f), kCol);
    EXPECT_NEAR(c.ratio, 0.7652, 1e-3);
    EXPECT_EQ(c.lines[4].substitution, "Vu=100.0 kN, φVc=55.8 kN");
    // very large tension takes Vc to 0, not below
    DesignFixture g = checked_column();
    set_stations(ultimate(g), kCol, [](std::size_t) { return fea::Six{2000, 100, 0, 0, 0, 0}; });
    EXPECT_NE(column_of(design(g), kCol).lines[4].substitution.find("φVc=0.0"), std::string::npos);
}

// Design mode without demand: 1 % of 160000 mm² = 1600 mm².
//   D19 only: ⌈1600/283.5⌉ = 6 → 8 bars.  Automatic: D16 gives 8 (1608.5 mm²); no later size
//   needs strictly less (D22 8 → 3041, D25 4 → 1963, D29 4 → 2642, D32 4 → 3217).
// Ties: s = min(16·db, 48·10, 400) → 25-multiple, at least 75.
TEST(RcColumn, BarSearchAndTies) {
    struct Case {
        const char* name;
        bool auto_dia;
        std::uint8_t ductility;
        double bar;
        std::uint32_t n;
        double tie_s;
    };
    const Case cases[] = {{"D19 ordinary", false, 0, 19, 8, 300},
                          {"automatic ordinary", true, 0, 16, 8, 250},
                          {"automatic intermediate", true, 1, 16, 8, 125},  // min(8·16, 200, 200)
                          {"automatic special", true, 2, 16, 8, 75}};       // min(100, 96, 150) → 75
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignFixture f = design_fixture();
        f.p.design.auto_dia = c.auto_dia;
        f.p.design.ductility = c.ductility;
        const ColumnDesign col = column_of(design(f), kCol);
        EXPECT_EQ(col.bar_d, c.bar);
        EXPECT_EQ(col.n_bars, c.n);
        EXPECT_EQ(col.tie_s, c.tie_s);
        EXPECT_EQ(col.ratio, 0.0);
    }
    // a demand beyond 6 %: the fallback ⌊⌊0.06·160000/283.5⌋/4⌋·4 = 32 bars of D19 and a ratio above 1
    DesignFixture f = design_fixture();
    set_stations(ultimate(f), kCol, [](std::size_t) { return fea::Six{-9000, 0, 0, 0, 0, 0}; });
    const ColumnDesign col = column_of(design(f), kCol);
    EXPECT_EQ(col.n_bars, 32u);
    EXPECT_GT(col.ratio, 1.0);
    EXPECT_EQ(col.note, "Tidak memenuhi");
}

namespace {

struct Bars {
    std::uint32_t n = 0;
    double db = 0.0;
    double ratio = 0.0;  // PMM
};

// The bar choice of an ordinary frame done the long way: every size from 1 % of Ag up in fours
// while 6 % and the clear spacing allow, each size's first passing count, the least steel kept
// (the earlier size on equal steel); the 6 % count of D32 when nothing passes.
Bars exhaustive_bars(double b, double h, std::span<const ColumnDemand> demands) {
    const double cover = 40, tie = 10, fc = 30, fy = 420, ag = b * h;
    std::optional<Bars> kept;
    for (const double db : {16.0, 19.0, 22.0, 25.0, 29.0, 32.0}) {
        const double ab = std::numbers::pi * db * db / 4;
        const auto n0 = std::uint32_t(std::ceil(0.01 * ag / ab));
        for (std::uint32_t n = n0 < 5 ? 4 : (n0 + 3) / 4 * 4;; n += 4) {
            const double clear = (std::min(b, h) - 2 * (cover + tie + db / 2)) / std::max(n / 4, 1u) - db;
            if (n * ab / ag > 0.060000001 || clear < std::max(1.5 * db, 40.0) - 1e-9) break;
            const double r = column_pmm_check(b, h, cover, tie, demands, fc, fy, n, db).first;
            if (r > 1.0) continue;
            if (!kept || n * ab < kept->n * std::numbers::pi * kept->db * kept->db / 4) kept = Bars{n, db, r};
            break;
        }
    }
    if (kept) return *kept;
    const double ab32 = std::numbers::pi * 32 * 32 / 4;
    const auto n = std::max(4u, 4 * (std::uint32_t(0.06 * ag / ab32) / 4));
    return {n, 32, column_pmm_check(b, h, cover, tie, demands, fc, fy, n, 32).first};
}

}  // namespace

// The design's bars against the long search over the benchmark building's columns, from the
// minimum steel (4D29) through sizes of equal steel (4D32 and 16D16) to none passing. Its 3.6 m
// storeys of 500 × 500 columns are not slender (kLu/r = 3600/150 = 24 < 40 in double
// curvature), so the demand points are the end forces.
TEST(RcColumn, BarSearchPicksWhatTheLongSearchPicks) {
    int searched_past_the_first = 0, none_passing = 0;
    for (const double scale : {1.0, 2.05, 2.15, 2.3, 3.0, 4.4, 6.0}) {
        SCOPED_TRACE(scale);
        fixture::ConcreteBuilding m = fixture::concrete_building(2, 1, 2, 5, scale);
        m.p.design.ductility = 0;  // an ordinary frame adds no bars after the search
        const DesignResults d = design_members(m.p, m.o, design_combo_results(m.p.combos, m.o));
        ASSERT_FALSE(d.columns.empty());
        for (const ColumnDesign& c : d.columns) {
            SCOPED_TRACE(c.frame);
            // four points per set, both tables alike: the end forces of i and of j
            std::vector<ColumnDemand> demands;
            for (const auto& set : m.o.analysis_results.sets)
                for (const fea::Six& end :
                     {set.min.member_forces[c.frame].front(), set.min.member_forces[c.frame].back()})
                    for (int table = 0; table < 2; ++table)
                        demands.push_back({-end[0], std::abs(end[5]), std::abs(end[4])});
            const Bars want = exhaustive_bars(c.b, c.h, demands);
            EXPECT_EQ(c.n_bars, want.n);
            EXPECT_EQ(c.bar_d, want.db);
            EXPECT_EQ(c.lines[2].result, fixed(want.ratio, 3));
            searched_past_the_first += want.db != 29 || want.n != 4;
            none_passing += want.ratio > 1.0;
        }
    }
    // the table reaches beyond the minimum steel and beyond 6 %
    EXPECT_GT(searched_past_the_first, 0);
    EXPECT_GT(none_passing, 0);
}

TEST(RcColumn, InteractionCurve) {
    DesignFixture f = checked_column();
    const ColumnDesign c = column_of(design(f), kCol);
    const auto curve = column_interaction_curve(f.p, c);
    ASSERT_EQ(curve.size(), 41u);
    EXPECT_NEAR(curve.front().first, -0.9 * 420 * 8 * kAb19 / 1000, 1e-9);
    EXPECT_EQ(curve.front().second, 0.0);
    EXPECT_NEAR(curve.back().first, 2238.32, 0.01);
    EXPECT_EQ(curve.back().second, 0.0);
    for (std::size_t i = 1; i < 40; ++i) EXPECT_GT(curve[i].second, 0.0) << i;
}

TEST(RcColumn, SupportedBars) {
    struct Case {
        const char* name;
        std::vector<double> side;
        double db;
        bool special;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"corners only", {-140, 140}, 19, false, {}},
        {"middle bar within 150 mm clear", {-140, 0, 140}, 19, false, {}},
        {"middle bar beyond 150 mm clear", {-200, 0, 200}, 19, false, {0}},
        // D32 180 mm apart: 148 mm clear, but the corners are 360 mm apart
        {"ordinary frame, 148 mm clear", {-180, 0, 180}, 32, false, {}},
        {"special frame, corners 360 mm apart", {-180, 0, 180}, 32, true, {0}},
        {"four bars: bar 2 always", {-150, -50, 50, 150}, 19, false, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(supported_bar_positions(c.side, c.db, c.special), c.want);
    }
}

TEST(RcColumn, TieLayoutLegs) {
    ColumnDesign c;
    c.b = 600;
    c.h = 600;
    c.bar_d = 19;
    c.tie_d = 10;
    c.n_bars = 12;  // four per side: −240.5, −80.2, 80.2, 240.5 (clear 141.3 mm)
    layout_column_ties(c, 59.5, false, 2);
    EXPECT_EQ(c.crossties_u.size(), 1u);  // bar 2 of each side
    EXPECT_EQ(c.legs_u, 3u);
    EXPECT_EQ(c.legs_v, 3u);
    EXPECT_EQ(c.legs, 3u);
    layout_column_ties(c, 59.5, false, 6);  // more legs than interior bars: stops at what there is
    EXPECT_EQ(c.legs_u, 4u);
    // the centre bar of an odd count takes no leg
    c.n_bars = 5;
    c.legs = 0;
    layout_column_ties(c, 59.5, false, 2);
    EXPECT_EQ(c.legs_u, 2u);
    EXPECT_TRUE(c.crossties_u.empty());
}

TEST(RcColumn, SummaryText) {
    ColumnDesign c;
    c.b = 400;
    c.h = 500;
    c.bar_d = 19;
    c.tie_d = 10;
    c.tie_s = 150;
    c.n_bars = 8;
    c.rho = 0.011341;
    c.ratio = 1.0;
    const SectionSketch s = column_design_text(c, 40, "K1", "D");
    EXPECT_EQ(s.title, "K1 — 400×500");
    ASSERT_EQ(s.lines.size(), 3u);  // no lo line, no slenderness line
    EXPECT_EQ(s.lines[0], "8D19 · ρ = 1.13 % · sengkang D10-150 (2 × 2 kaki)");
    EXPECT_EQ(s.lines[2], "Rasio 1.000 — memenuhi");
    EXPECT_EQ(s.bars.size(), 8u);
    EXPECT_DOUBLE_EQ(s.bars[0][0], -(200 - 59.5));  // x is v, along b
    EXPECT_DOUBLE_EQ(s.bars[0][1], -(250 - 59.5));  // y is u, along h
    c.so = 100;
    c.lo = 500;
    c.ash_req = 180;
    c.ash_prov = 236;
    c.klr = 33.3;
    c.legs_u = 3;
    c.legs_v = 4;
    const SectionSketch t = column_design_text(c, 40, "K1", "D");
    ASSERT_EQ(t.lines.size(), 5u);
    EXPECT_EQ(t.lines[0], "8D19 · ρ = 1.13 % · sengkang D10-150 (4 × 3 kaki)");
    EXPECT_EQ(t.lines[2], "Daerah lo = 500 mm: D10-100; Ash perlu/ada 180/236 mm²");
    EXPECT_EQ(t.lines[3], "k·lu/r = 33.3 · δns = 1.00 / 1.00");
}
