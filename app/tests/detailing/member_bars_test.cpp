// The as-built bars of beam and column types against hand calculations: bottom bars kept at the
// supports, layers and clear spacing of SNI 2847 §25.2.1/§25.2.2 with "tulangan tidak muat" as a
// failing design, a column type over members of different bar sizes, ties in and outside lo, and
// the hoop legs and hx of §18.7.5.2 in special frames.
#include "detailing/member_bars.hpp"
#include "base/format.hpp"
#include "design/rccolumn.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double k_ab19 = std::numbers::pi * 19 * 19 / 4;  // 283.53 mm²

// Beams of fc' 25 MPa on 6 m between free joints (clear span 6000 mm), fy 420, cover 40, Ø10.
struct Beams {
    Project p;
    DesignResults d;
};

Beams beams_of(double b, std::size_t n) {
    Beams c;
    c.p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
    c.p.sections.push_back(rect_section("B", 0, b, 500));
    c.p.design.fy_main = 420;
    c.p.design.cover_beam = 40;
    c.p.design.d_stirrup = 10;
    BeamType t;
    t.name = "B1";
    for (std::size_t k = 0; k < n; ++k) {
        joint(c.p, 0, 10.0 * double(k), 3);
        joint(c.p, 6, 10.0 * double(k), 3);
        frame(c.p, 2 * k, 2 * k + 1, 0);
        t.members.push_back(k);
    }
    t.governing = 0;
    c.d.types.beams.push_back(t);
    c.d.ratios.assign(n, 0.5);
    return c;
}

BeamZone zone(const char* name, std::uint32_t top, std::uint32_t bottom, double mu_pos = 0.0) {
    BeamZone z;
    z.name = name;
    z.n_top = top;
    z.n_bot = bottom;
    z.as_top = top * k_ab19;
    z.as_bot = bottom * k_ab19;
    z.mu_pos = mu_pos;
    z.s = 100;
    return z;
}

BeamDesign beam(std::size_t frame, double b, std::vector<BeamZone> zones) {
    BeamDesign r;
    r.frame = frame;
    r.b = b;
    r.h = 500;
    r.bar_d = 19;
    r.stirrup_d = 10;
    r.ratio = 0.5;
    r.zones = std::move(zones);
    return r;
}

}  // namespace

// Supports with 5 top and 4 bottom D19 (As,req bottom 1050 mm²), midspan 2 top and 3 bottom: the
// supports keep 4 bottom bars (4·283.5 = 1134 ≥ 1050), three run through. One row: inside width
// 300 − 2·40 − 2·10 = 200, clear (200 − 4·19)/3 = 41.3 ≥ max(25, 19).
TEST(MemberBars, SupportKeepsItsBottomBars) {
    Beams c = beams_of(300, 1);
    BeamZone support = zone("Tumpuan I", 5, 4);
    support.as_bot = 1050;
    c.d.beams.push_back(beam(0, 300, {support, zone("Lapangan", 2, 3), zone("Tumpuan J", 5, 4)}));
    const Detailing det = detail_members(c.p, c.d);
    ASSERT_EQ(det.beams.size(), 1u);
    const BeamTypeBars& t = det.beams[0];
    EXPECT_EQ(t.failure, "");
    for (const std::size_t k : {0u, 2u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t.zones[k].bottom.n, 4u);
        EXPECT_EQ(t.zones[k].top.n, 5u);
        EXPECT_GE(t.zones[k].bottom.as_prov, t.zones[k].bottom.as_req);
        ASSERT_EQ(t.zones[k].bottom.layers.size(), 1u);
        EXPECT_NEAR(t.zones[k].bottom.layers[0].clear, 124.0 / 3.0, 1e-9);
        EXPECT_DOUBLE_EQ(t.zones[k].bottom.layers[0].clear_min, 25.0);
    }
    EXPECT_EQ(t.zones[1].bottom.n, 3u);
    EXPECT_EQ(t.n_bottom_cont, 3u);
    EXPECT_EQ(t.n_top_cont, 2u);
    EXPECT_DOUBLE_EQ(t.ln, 6000.0);
    EXPECT_EQ(face_text(t.zones[0].bottom), "4D19");
    // D19 at fc' 25, fy 420 without a development row of the design: top bars
    // ld = 1.3·420·19/(2.1·5) = 988, lap 1.3·988 = 1284.4, joint hook 420·19/(5.4·5) = 295.56
    EXPECT_NEAR(t.ld, 988.0, 0.01);
    EXPECT_NEAR(t.lap, 1284.4, 0.01);
    EXPECT_NEAR(t.ldh, 295.56, 0.01);
}

// A 250 mm beam: inside width 250 − 80 − 20 = 150, a row takes ⌊(150 + 25)/(19 + 25)⌋ = 3 D19.
// 5 D19 lie in two layers 3 + 2, clear (150 − 57)/2 = 46.5 and 150 − 38 = 112; their centroid is
// (3·59.5 + 2·103.5)/5 = 77.1 from the bottom, d = 422.9, a = 1417.6·420/(0.85·25·250) = 112.08,
// φMn = 0.9·1417.6·420·(422.9 − 56.04) = 196.59 kN·m, so Mu+ 150 gives 0.763. 7 D19 need three
// layers: the design fails with "tulangan tidak muat" and the member's ratio passes 1.
TEST(MemberBars, NarrowBeamLayersOrFails) {
    struct Case {
        const char* name;
        std::uint32_t bottom;
        std::vector<std::uint32_t> layers;
        bool fits;
    };
    const Case cases[] = {{"5 D19", 5, {3, 2}, true}, {"7 D19", 7, {}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Beams c = beams_of(250, 1);
        c.d.beams.push_back(
            beam(0, 250, {zone("Tumpuan I", 2, 2), zone("Lapangan", 2, k.bottom, 150.0), zone("Tumpuan J", 2, 2)}));
        const Detailing det = detail_members(c.p, c.d);
        ASSERT_EQ(det.beams.size(), 1u);
        const BeamFace& mid = det.beams[0].zones[1].bottom;
        if (k.fits) {
            EXPECT_EQ(det.beams[0].failure, "");
            ASSERT_EQ(mid.layers.size(), k.layers.size());
            EXPECT_EQ(mid.layers[0].n, 3u);
            EXPECT_EQ(mid.layers[1].n, 2u);
            EXPECT_NEAR(mid.layers[0].clear, 46.5, 1e-9);
            EXPECT_NEAR(mid.layers[1].clear, 112.0, 1e-9);
            EXPECT_EQ(face_text(mid), "2 lapis 5D19 (3 + 2)");
            ASSERT_EQ(det.beams[0].flexure.size(), 1u);
            EXPECT_NEAR(det.beams[0].flexure[0], 150.0 / 196.59, 1e-3);
        } else {
            EXPECT_NE(det.beams[0].failure.find("tulangan tidak muat"), std::string::npos) << det.beams[0].failure;
        }
        apply_detailing(c.p, c.d);
        ASSERT_TRUE(c.d.detailing);
        EXPECT_EQ(c.d.ratios[0] > 1.0, !k.fits);
        EXPECT_EQ(c.d.beams[0].ratio > 1.0, !k.fits);
        EXPECT_EQ(c.d.beams[0].note.find("tulangan tidak muat") != std::string::npos, !k.fits);
        ASSERT_EQ(c.d.types.beams.size(), 1u);  // the type table's ratio fails with its member
        EXPECT_EQ(c.d.types.beams[0].max_ratio > 1.0, !k.fits);
    }
}

// Laps of a special frame stay out of 2h from both faces (§18.6.3.3): the D19 top lap 1.3·988 =
// 1284.4 of a 500 deep beam needs Ln − 4·500 ≥ 1284.4. A 3.2 m span leaves 3200 − 2000 = 1200:
// "sambungan tidak muat", failing the member and its type; 6 m leaves 4000. An ordinary frame
// (no 2h rule) keeps the short span.
TEST(MemberBars, BeamLapOutsideTheHingeZones) {
    struct Case {
        double span;  // m
        std::uint8_t ductility;
        const char* failure;
    };
    const Case cases[] = {
        {3.2, 2, "sambungan tidak muat: lewatan 1284 > Ln − 4h = 1200 mm (SNI 2847 §18.6.3.3)"},
        {6.0, 2, ""},
        {3.2, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.span) + " m, ductility " + std::to_string(k.ductility));
        Beams c = beams_of(300, 1);
        c.p.joints[1].pos.x = k.span;
        c.p.design.ductility = k.ductility;
        c.d.beams.push_back(beam(0, 300, {zone("Tumpuan I", 2, 2), zone("Lapangan", 2, 2), zone("Tumpuan J", 2, 2)}));
        const Detailing det = detail_members(c.p, c.d);
        ASSERT_EQ(det.beams.size(), 1u);
        EXPECT_DOUBLE_EQ(det.beams[0].ln, 1000.0 * k.span);
        EXPECT_EQ(det.beams[0].failure, k.failure);
        apply_detailing(c.p, c.d);
        const bool fails = *k.failure != '\0';
        EXPECT_EQ(c.d.ratios[0] > 1.0, fails);
        EXPECT_EQ(c.d.types.beams[0].max_ratio > 1.0, fails);
        const bool advised = std::any_of(c.d.notes.begin(), c.d.notes.end(), [](const std::string& n) {
            return n.find("sambungan mekanis Tipe 2 di luar 2h") != std::string::npos;
        });
        EXPECT_EQ(advised, fails);
    }
}

// Beams of one section share a type only with the same bars and clear span: a second 6 m beam
// with the first one's bars joins it, a third with one more support top bar does not.
TEST(MemberBars, TypesKeyedByTheirBars) {
    Beams c = beams_of(300, 3);
    const auto zones = [](std::uint32_t top) {
        return std::vector<BeamZone>{zone("Tumpuan I", top, 2), zone("Lapangan", 2, 3), zone("Tumpuan J", top, 2)};
    };
    c.d.beams = {beam(0, 300, zones(4)), beam(1, 300, zones(4)), beam(2, 300, zones(5))};
    apply_detailing(c.p, c.d);
    const Detailing& det = *c.d.detailing;
    ASSERT_EQ(det.beams.size(), 2u);
    EXPECT_EQ(det.beams[0].members, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(det.beams[1].members, (std::vector<std::size_t>{2}));
    EXPECT_EQ(member_mark(det, 1), "B1");
    EXPECT_EQ(member_mark(det, 2), "B2");
    // the design summary now names the same types with the same bars
    ASSERT_EQ(c.d.types.beams.size(), 2u);
    EXPECT_EQ(c.d.types.beams[1].name, "B2");
    EXPECT_EQ(c.d.types.beams[1].zones[0].top_bars, 5u);
}

namespace {

// 3.5 m columns of fc' 25 MPa, cover 40, fy 420, fyt 280.
struct Columns {
    Project p;
    DesignResults d;
};

Columns columns_of(double b, std::size_t n, std::uint8_t ductility) {
    Columns c;
    c.p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
    c.p.sections.push_back(rect_section("K", 0, b, b));
    c.p.design.fy_main = 420;
    c.p.design.fy_stirrup = 280;
    c.p.design.cover_column = 40;
    c.p.design.ductility = ductility;
    ColumnType t;
    t.name = "K1";
    for (std::size_t k = 0; k < n; ++k) {
        joint(c.p, 6.0 * double(k), 0, 0);
        joint(c.p, 6.0 * double(k), 0, 3.5);
        frame(c.p, 2 * k, 2 * k + 1, 0);
        t.members.push_back(k);
    }
    t.governing = 0;
    c.d.types.columns.push_back(t);
    c.d.ratios.assign(n, 0.5);
    return c;
}

ColumnDesign column(std::size_t frame, double b, std::uint32_t n, double db, double so, double s) {
    ColumnDesign r;
    r.frame = frame;
    r.b = r.h = b;
    r.n_bars = n;
    r.bar_d = db;
    r.tie_d = 10;
    r.so = so;
    r.tie_s = s;
    r.lo = 500;
    r.ratio = 0.5;
    return r;
}

}  // namespace

// Two 400 × 400 columns, one designed with 8 D19 (2268 mm²) and ties 80 in lo / 75 outside, the
// other with 4 D22 (1520.5 mm²) and 100 / 150. Alone they are two types with their own bars; in a
// design group one type takes the bar size of the larger steel, D19, and enough of them for both
// (⌈1520.5/283.5⌉ = 6 ≤ 8): "8D19", never a count of one member with the other's size. Ties in
// lo are the closer of so and s (75), never coarser than outside lo.
TEST(MemberBars, ColumnTypeOverDifferentBarSizes) {
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "design group" : "no group");
        Columns c = columns_of(400, 2, 0);
        c.d.columns = {column(0, 400, 8, 19, 80, 75), column(1, 400, 4, 22, 100, 150)};
        if (grouped) {
            Group g;
            g.name = "Kolom tepi";
            g.design = true;
            g.frames = {0, 1};
            c.p.groups.push_back(g);
            c.d.types.columns[0].name = g.name;  // as the design summary names a group's type
        }
        const Detailing det = detail_members(c.p, c.d);
        ASSERT_EQ(det.columns.size(), grouped ? 1u : 2u);
        const ColumnTypeBars& t = det.columns[0];
        EXPECT_EQ(t.n_bars, 8u);
        EXPECT_DOUBLE_EQ(t.bar_d, 19.0);
        EXPECT_DOUBLE_EQ(t.s_lo, 75.0);
        EXPECT_DOUBLE_EQ(t.s_out, 75.0);
        EXPECT_GE(t.as_prov, t.as_req);
        if (!grouped) {
            EXPECT_EQ(det.columns[1].n_bars, 4u);
            EXPECT_DOUBLE_EQ(det.columns[1].bar_d, 22.0);
            EXPECT_DOUBLE_EQ(det.columns[1].s_lo, 100.0);
            EXPECT_DOUBLE_EQ(det.columns[1].s_out, 150.0);
            // each type's own bar size at fc' 25, fy 420: D19 ld = 420·19/(2.1·5) = 760, lap
            // max(1.3·760, 0.071·420·19) = 988; D22 ld = 420·22/(1.7·5) = 1087.06, lap 1413.18
            EXPECT_NEAR(t.ld, 760.0, 0.01);
            EXPECT_NEAR(t.lap, 988.0, 0.01);
            EXPECT_NEAR(det.columns[1].ld, 1087.06, 0.01);
            EXPECT_NEAR(det.columns[1].lap, 1413.18, 0.01);
        } else {
            EXPECT_EQ(t.mark, "Kolom tepi");
        }
        for (const ColumnTypeBars& k : det.columns) EXPECT_LE(k.s_lo, k.s_out);
    }
}

// A 600 × 600 column of a special frame designed with 4 D25 and Ø13 hoops: the corner bars are
// 600 − 2·(40 + 13 + 12.5) = 469 apart, beyond hx 350, so the type gets 8 bars, three a face,
// each middle bar held by a crosstie: hx = 234.5, 3 legs each way. Confinement with those legs:
// Ash = 3·132.7 = 398.2 mm²; with bc = 600 − 80 = 520, Ag/Ach − 1 = 360000/270400 − 1 = 0.3314,
// Ash/s = max(0.3·520·25/280·0.3314, 0.09·520·25/280) = 4.615 mm²/mm, so s ≤ 86.3: 85 mm
// (closer ties before a larger hoop, as the design's own confinement step).
TEST(MemberBars, SpecialFrameHoopsAsDrawn) {
    Columns c = columns_of(600, 1, 2);
    ColumnDesign col = column(0, 600, 4, 25, 100, 100);
    col.tie_d = 13;
    col.ash_req = 387;  // the design confined it
    c.d.columns = {col};
    const Detailing det = detail_members(c.p, c.d);
    ASSERT_EQ(det.columns.size(), 1u);
    const ColumnTypeBars& t = det.columns[0];
    EXPECT_EQ(t.failure, "");
    EXPECT_EQ(t.n_bars, 8u);
    EXPECT_EQ(t.n_face_b, 3u);
    EXPECT_EQ(t.n_face_h, 3u);
    EXPECT_NEAR(t.hx, 234.5, 1e-9);
    EXPECT_EQ(t.legs_u, 3u);
    EXPECT_EQ(t.legs_v, 3u);
    EXPECT_NEAR(t.ash_prov, 3 * std::numbers::pi * 13 * 13 / 4, 1e-9);
    EXPECT_DOUBLE_EQ(t.s_lo, 85.0);
    EXPECT_NEAR(t.ash_req, 4.6154 * 85, 0.05);
    EXPECT_GE(std::min(t.clear_b, t.clear_h), t.clear_min);
}

// A 450 × 450 special-frame column designed with 12 D19 and Ø10 ties at 100 in lo: with bc =
// 450 − 80 = 370, Ag/Ach − 1 = 202500/136900 − 1 = 0.4792, Ash/s = 0.3·370·25/280·0.4792 = 4.749,
// 474.9 mm² at s = 100; four Ø10 legs (314.2) fail even at 75 (356.2), four Ø13 legs (530.9)
// hold at 100. The member then carries the hoops as drawn: Ø13, 4 × 4 legs, and its P–M is taken
// again with the bars 3 mm further in (d' = 40 + 13 + 9.5): the ratio line, the record's ratio
// and the frame's ratio all read the check with Ø13, never the one with the Ø10 it was designed
// with.
TEST(MemberBars, ColumnChecksTakenWithTheTiesAsDrawn) {
    Columns c = columns_of(450, 1, 2);
    ColumnDesign col = column(0, 450, 12, 19, 100, 150);
    col.section = 0;
    col.ash_req = 470;
    col.pu = 1800, col.mu3 = 210, col.mu2 = 60;
    const ColumnDemand demand{col.pu, col.mu3, col.mu2};
    const double pm10 = column_pmm_check(450, 450, 40, 10, std::span(&demand, 1), 25, 420, 12, 19).first;
    const double pm13 = column_pmm_check(450, 450, 40, 13, std::span(&demand, 1), 25, 420, 12, 19).first;
    ASSERT_GT(pm13, pm10);
    // by hand, strain compatibility about either axis (four layers of 4 + 2 + 2 + 4 D19, εcu
    // 0.003, β1 0.85, the displaced concrete taken off the bars in the block, φ from εt of the
    // far layer): with Ø13 ties d' = 40 + 13 + 9.5 = 62.5, layers 62.5 / 170.8 / 279.2 / 387.5;
    // φPn = 1800 kN at c = 293.7 mm (εt 0.00096, φ 0.65) gives φMn = 230.2 kN·m, and with Ø10
    // (d' 59.5) 232.1; the load contour (210/230.2)^1.15 + (60/230.2)^1.15 = 1.113 against
    // 1.102 with the Ø10 the member was designed with. The ratio is the factor on both moments at
    // constant P that brings the point onto that contour, the sum to the power 1/1.15:
    // 1.113^(1/1.15) = 1.0976 with Ø13, 1.102^(1/1.15) = 1.0883 with Ø10 (the sum itself is that
    // factor to the power 1.15, so it reads 1.4 % higher and is not a demand/capacity ratio).
    EXPECT_NEAR(pm13 / 1.0976, 1.0, 0.003);
    EXPECT_NEAR(pm10 / 1.0883, 1.0, 0.003);
    EXPECT_NEAR(std::pow(pm13, 1.15) / 1.113, 1.0, 0.003);
    col.ratio = pm10;
    col.lines = {{"Rasio PMM", "", "", fixed(pm10, 3)}, {"Sengkang", "", "", ""}, {"Rasio", "", "", ""}};
    c.d.columns = {col};
    c.d.ratios = {pm10};
    apply_detailing(c.p, c.d);
    ASSERT_TRUE(c.d.detailing);
    const ColumnTypeBars& t = c.d.detailing->columns.at(0);
    EXPECT_EQ(t.tie_d, 13.0);
    EXPECT_EQ(t.s_lo, 100.0);
    const ColumnDesign& r = c.d.columns[0];
    EXPECT_EQ(r.tie_d, 13.0);
    EXPECT_EQ(r.so, t.s_lo);
    EXPECT_EQ(r.tie_s, t.s_out);
    EXPECT_EQ(r.legs_u, t.legs_u);
    EXPECT_EQ(r.legs_v, t.legs_v);
    EXPECT_LE(r.so, r.tie_s);
    EXPECT_NEAR(r.ratio, pm13, 1e-12);
    EXPECT_NEAR(c.d.ratios[0], pm13, 1e-12);
    EXPECT_EQ(r.lines[0].result, fixed(pm13, 3));
    EXPECT_EQ(r.lines.back().result.substr(0, 5), fixed(pm13, 3));
    EXPECT_EQ(tie_text(t), "D13, 4 x 4 kaki: lo 100, joint 100, luar lo 150");  // BjTS 280: deformed
}

// Column laps only in the centre half of the clear height (§18.7.4.3). A 3.5 m column under no
// beam deeper than 400 has hn = 3100, a centre half of 1550. D19 at fc' 25, fy 420: ld = 420·19/
// (2.1·5) = 760, lap max(1.3·760, 0.071·420·19) = 988: it fits, lapped there. D29: ld = 420·29/
// (1.7·5) = 1432.9, lap 1.3·1432.9 = 1862.8 > 1550: Type 2 couplers at mid-height, the bars cut
// there.
TEST(MemberBars, ColumnSplicesInTheCentreHalf) {
    for (const auto& [db, coupler] : {std::pair{19.0, false}, std::pair{29.0, true}}) {
        SCOPED_TRACE(db);
        Columns c = columns_of(450, 1, 0);
        c.d.columns = {column(0, 450, 8, db, 100, 150)};
        const Detailing det = detail_members(c.p, c.d);
        ASSERT_EQ(det.columns.size(), 1u);
        const ColumnTypeBars& t = det.columns[0];
        EXPECT_NEAR(t.hn, 3100.0, 1e-6);
        EXPECT_NEAR(t.lap, db == 19.0 ? 988.0 : 1.3 * 420 * 29 / (1.7 * 5), 0.01);
        EXPECT_EQ(t.mechanical_splice, coupler);
        EXPECT_EQ(column_splice_text(t).starts_with("sambungan mekanis Tipe 2"), coupler) << column_splice_text(t);
    }
}

// The ties of a storey L = 3500 with hn = 3000, lo = 500, 100 in lo, the lap and the joint, 150
// outside: the first 50 above the floor, the last min(50, 100 − 50) = 50 under the top (100
// across the floor), zones of ⌈L/s⌉ + 1 with shared ends. A lap of 988 at mid clear height,
// 1006–1994: 50–500 ⌈450/100⌉ = 5, 500–1006 ⌈506/150⌉ = 4, the lap ⌈988/100⌉ = 10, 1994–2500
// 4, 2500–3450 (the top lo and the joint) ⌈950/100⌉ = 10: 1 + 33 = 34. Type 2 couplers in
// place of the lap: 5 + ⌈2000/150⌉ = 14 + 10, 30 ties. With 80 through the joint the first is
// 40 up and the last 40 under the top.
TEST(MemberBars, ColumnTiesZoneByZone) {
    ColumnTypeBars t;
    t.s_lo = t.s_joint = 100, t.s_out = 150, t.lo = 500, t.lap = 988;
    const ColumnTies lapped = column_ties(t, 3500, 3000);
    ASSERT_EQ(lapped.zones.size(), 5u);
    const std::uint32_t n[] = {5, 4, 10, 4, 10};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(lapped.zones[k].n, n[k] + 1) << k;
    EXPECT_NEAR(lapped.zones[2].from, 1006, 1e-9);
    EXPECT_NEAR(lapped.zones[2].to, 1994, 1e-9);
    ASSERT_EQ(lapped.at.size(), 34u);
    EXPECT_NEAR(lapped.at.front(), 50, 1e-9);
    EXPECT_NEAR(lapped.at.back(), 3450, 1e-9);
    for (std::size_t k = 0; k + 1 < lapped.at.size(); ++k) {
        const double mid = (lapped.at[k] + lapped.at[k + 1]) / 2;
        const bool dense = mid < 500 || mid > 2500 || (mid > 1006 && mid < 1994);
        EXPECT_LE(lapped.at[k + 1] - lapped.at[k], (dense ? 100 : 150) + 1e-9) << lapped.at[k];
    }
    t.mechanical_splice = true;
    const ColumnTies coupled = column_ties(t, 3500, 3000);
    EXPECT_EQ(coupled.at.size(), 30u);
    EXPECT_EQ(coupled.lap_from, coupled.lap_to);
    t.s_lo = t.s_joint = 80;
    const ColumnTies close = column_ties(t, 3500, 3000);
    EXPECT_NEAR(close.at.front(), 40, 1e-9);
    EXPECT_NEAR(3500 - close.at.back(), 40, 1e-9);
}

// A 6 m wall of a special frame between the first two of three 450 × 450 columns (x = 0, 6, 12),
// its special boundary element 600 long at each end. The two columns at its ends take the element
// in: one set of hoops confines both, the larger bar and the closer spacing of the column's ties
// and the element's hoops, over the whole height; they are a type of their own, apart from the
// third column with its own ties. The wall's boundary record reads the set as built.
//   element D13-75, column Ø10 at 100 in lo / 150: Ø13 at min(100, 75) = 75 everywhere;
//   element D10-100, column Ø13 at 80 / 150: Ø13 at min(80, 100) = 80 everywhere, the record's
//   Ash 0.09·s·bc·fc'/fyt taken at 80 (× 80/100) and its legs' area at Ø13 (× 13²/10²).
TEST(MemberBars, WallEndColumnsAndBoundaryHoopsAreOneSet) {
    struct Case {
        double be_d, be_s, tie_d, so;
        double set_d, set_s;
    };
    for (const Case& k : {Case{13, 75, 10, 100, 13, 75}, Case{10, 100, 13, 80, 13, 80}}) {
        SCOPED_TRACE(k.be_d);
        Columns c = columns_of(450, 3, 2);
        PArea wall;
        wall.kind = AreaKind::Wall;
        wall.joints = {0, 2, 3, 1};
        c.p.areas.push_back(wall);
        for (std::size_t f = 0; f < 3; ++f) {
            ColumnDesign col = column(f, 450, 8, 19, k.so, 150);
            col.tie_d = k.tie_d;
            c.d.columns.push_back(col);
        }
        WallDesign w;
        w.area = 0, w.lw = 6000, w.tw = 250, w.hw = 3500, w.fc = 25, w.d_vert = 13, w.s_vert = 200;
        BoundaryElement be;
        be.required = true, be.method = "perpindahan", be.length = 600, be.height = 7000;
        be.hoop_d = k.be_d, be.hoop_s = k.be_s, be.legs_across = 2, be.legs_along = 3;
        be.ash_req = 100, be.ash_prov = 200;
        be.text = "Elemen batas 600 mm dari tepi tiap ujung, tinggi 7000 mm; sengkang tertutup D" + fixed(k.be_d, 0) +
                  "-" + fixed(k.be_s, 0) + ", 2 kaki melintang × 3 kaki memanjang";
        w.boundary = be;
        c.d.walls = {w};
        EXPECT_EQ(wall_end_columns(c.p, 0, 6000), (std::array<std::optional<std::size_t>, 2>{0, 1}));
        EXPECT_EQ(wall_end_columns(c.p, 0, 3000), (std::array<std::optional<std::size_t>, 2>{}));  // a pier

        apply_detailing(c.p, c.d);
        ASSERT_TRUE(c.d.detailing);
        const Detailing& det = *c.d.detailing;
        ASSERT_EQ(det.columns.size(), 2u);
        const ColumnTypeBars& ends = det.columns[0];
        EXPECT_EQ(ends.members, (std::vector<std::size_t>{0, 1}));
        EXPECT_TRUE(ends.boundary);
        EXPECT_EQ(ends.tie_d, k.set_d);
        EXPECT_EQ(ends.s_lo, k.set_s);
        EXPECT_EQ(ends.s_joint, k.set_s);
        EXPECT_EQ(ends.s_out, k.set_s);
        const ColumnTypeBars& free = det.columns[1];
        EXPECT_EQ(free.members, (std::vector<std::size_t>{2}));
        EXPECT_FALSE(free.boundary);
        EXPECT_EQ(free.tie_d, k.tie_d);
        EXPECT_EQ(free.s_out, 150.0);
        // the element as built, and the record that says so
        ASSERT_EQ(det.boundaries.size(), 1u);
        const WallBoundary& built = det.boundaries[0];
        EXPECT_EQ(built.columns, (std::array<std::string, 2>{"K1", "K1"}));
        EXPECT_EQ(built.along, (std::array<double, 2>{450, 450}));
        EXPECT_EQ(built.hoop_d, k.set_d);
        EXPECT_EQ(built.hoop_s, k.set_s);
        const BoundaryElement& r = *c.d.walls[0].boundary;
        EXPECT_EQ(r.hoop_d, k.set_d);
        EXPECT_EQ(r.hoop_s, k.set_s);
        EXPECT_NEAR(r.ash_req, 100 * k.set_s / k.be_s, 1e-9);
        EXPECT_NEAR(r.ash_prov, 200 * k.set_d * k.set_d / (k.be_d * k.be_d), 1e-9);
        EXPECT_NE(r.text.find("sengkang tertutup D" + fixed(k.set_d, 0) + "-" + fixed(k.set_s, 0)), std::string::npos)
            << r.text;
        EXPECT_NE(r.text.find("satu set dengan sengkang kolom K1"), std::string::npos) << r.text;
        // every member at the wall's ends carries the set
        for (std::size_t f : {0u, 1u}) {
            EXPECT_EQ(c.d.columns[f].tie_d, k.set_d);
            EXPECT_EQ(c.d.columns[f].so, k.set_s);
            EXPECT_EQ(c.d.columns[f].tie_s, k.set_s);
        }
    }
}

// The 6 m wall of the test above with a door 1.0 m wide from 2.5 m along it: two piers of 2500,
// each with its own special boundary element 600 long (D13-75) at both its ends. Each pier's
// outer end stands on one of the wall's columns and its inner end is the door's free edge: the
// column takes the pier's element in (one set of hoops, Ø13 at 75 over its whole height), the
// free end is hooped on its own. The first pier's element beside the column is hooped from
// inside the column's bars, 225 − 40 − 13 = 172 from the axis, the free one from the cover, 40.
TEST(MemberBars, PiersBetweenOpeningsTakeTheColumnsAtTheirOwnEnds) {
    Columns c = columns_of(450, 3, 2);
    PArea wall;
    wall.kind = AreaKind::Wall;
    wall.joints = {0, 2, 3, 1};
    wall.openings = {Opening{2.5, 0.0, 1.0, 2.1}};
    c.p.areas.push_back(wall);
    for (std::size_t f = 0; f < 3; ++f) c.d.columns.push_back(column(f, 450, 8, 19, 100, 150));
    for (const double x : {0.0, 3500.0}) {
        WallDesign w;
        w.area = 0, w.lw = 2500, w.pier_x = x, w.tw = 250, w.hw = 3500, w.fc = 25, w.d_vert = 13, w.s_vert = 200;
        w.notes = x == 0.0 ? "pier 1" : "pier 2";
        BoundaryElement be;
        be.required = true, be.method = "tegangan", be.length = 600, be.height = 3500;
        be.hoop_d = 13, be.hoop_s = 75, be.legs_across = 2, be.legs_along = 3;
        w.boundary = be;
        c.d.walls.push_back(w);
    }
    using Ends = std::array<std::optional<std::size_t>, 2>;
    EXPECT_EQ(wall_end_columns(c.p, c.d.walls[0]), (Ends{0, std::nullopt}));
    EXPECT_EQ(wall_end_columns(c.p, c.d.walls[1]), (Ends{std::nullopt, 1}));

    apply_detailing(c.p, c.d);
    ASSERT_TRUE(c.d.detailing);
    const Detailing& det = *c.d.detailing;
    ASSERT_EQ(det.columns.size(), 2u);
    EXPECT_EQ(det.columns[0].members, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(det.columns[0].boundary);
    EXPECT_EQ(det.columns[0].tie_d, 13.0);
    EXPECT_EQ(det.columns[0].s_out, 75.0);
    EXPECT_FALSE(det.columns[1].boundary);
    ASSERT_EQ(det.boundaries.size(), 2u);
    EXPECT_EQ(det.boundaries[0].columns, (std::array<std::string, 2>{"K1", ""}));
    EXPECT_EQ(det.boundaries[1].columns, (std::array<std::string, 2>{"", "K1"}));
    ASSERT_EQ(det.wall_bars.size(), 2u);
    const WallBarCount& first = det.wall_bars[0];
    EXPECT_EQ(first.columns, (std::array<std::string, 2>{"K1", ""}));
    EXPECT_EQ(first.runs.hoop_from, (std::array<double, 2>{172, 40}));
    EXPECT_EQ(det.wall_bars[1].columns, (std::array<std::string, 2>{"", "K1"}));
}

// Slab types: thickness within 0.5 mm and the same bars each way share a mark; new types are
// numbered in order of first appearance, each holding its areas.
TEST(MemberBars, SlabTypesByThicknessAndBars) {
    struct Case {
        double t, dia_x, s_x, dia_y, s_y;
        const char* mark;
    };
    const Case cases[] = {{120, 10, 150, 10, 150, "S1"},   {120.4, 10, 150, 10, 150, "S1"},
                          {119.6, 10, 150, 10, 150, "S1"}, {121, 10, 150, 10, 150, "S2"},
                          {120, 10, 150, 10, 200, "S3"},   {120, 13, 150, 10, 150, "S4"},
                          {120.6, 10, 150, 10, 150, "S2"}};
    DesignResults d;
    for (const Case& c : cases) {
        SlabDesign s;
        s.area = d.slabs.size(), s.h_mm = c.t, s.bar_x_d = c.dia_x, s.bar_x_s = c.s_x, s.bar_y_d = c.dia_y,
        s.bar_y_s = c.s_y;
        d.slabs.push_back(s);
    }
    const Detailing det = detail_members(Project{}, d);
    ASSERT_EQ(det.slabs.size(), 4u);
    EXPECT_EQ(det.slabs[1].h, 121);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const auto holds = std::find_if(det.slabs.begin(), det.slabs.end(), [&](const SlabBars& t) {
            return std::find(t.areas.begin(), t.areas.end(), k) != t.areas.end();
        });
        ASSERT_NE(holds, det.slabs.end());
        EXPECT_EQ(holds->mark, cases[k].mark);
    }
}
