// Bar layouts and schedules against hand counts: cut-offs from a written moment envelope and
// from the practical rule, development lengths, stirrup counts, and the slab, column, footing
// and beam schedule rows with their weights of 0.006165·Ø² kg/m.
#include "checks/beamdetail.hpp"
#include "checks/quantities.hpp"
#include "detailing/member_bars.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// One 6 m beam 300 × 500 of fc' 25 MPa with no supporting columns (clear span 6000 mm), one
// beam type over it; fy 420, cover 40, stirrups Ø10. `spans` beams of `span` m in one line make
// a continuous beam of that one type.
struct BeamCase {
    Project p;
    DesignResults d;
};

BeamCase beam_case(std::vector<ZoneSummary> zones, double bar, std::size_t spans = 1, double span = 6.0) {
    BeamCase c;
    Project& p = c.p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
    p.sections.push_back(rect_section("B 300×500", 0, 300, 500));
    joint(p, 0, 0, 3);
    BeamType t;
    for (std::size_t k = 0; k < spans; ++k) {
        joint(p, span * double(k + 1), 0, 3);
        frame(p, k, k + 1, 0);
        BeamDesign b;
        b.frame = k;
        b.b = 300;
        b.h = 500;
        c.d.beams.push_back(b);
        t.members.push_back(k);
    }
    p.design.fy_main = 420;
    p.design.cover_beam = 40;
    p.design.d_stirrup = 10;
    t.name = "B1";
    t.governing = 0;
    t.zones = std::move(zones);
    t.bar_dia = bar;
    t.stirrup_dia = 10;
    c.d.types.beams.push_back(t);
    return c;
}

std::vector<ZoneSummary> zones(std::uint32_t top_support, std::uint32_t top_mid, std::uint32_t bottom_support,
                               std::uint32_t bottom_mid) {
    return {{"Tumpuan I", 100, top_support, bottom_support},
            {"Lapangan", 150, top_mid, bottom_mid},
            {"Tumpuan J", 100, top_support, bottom_support}};
}

}  // namespace

// Ø19 (k = 2.1): ld,top = 1.3·420·19/(2.1·√25) = 988 mm, lap 1284.4; ldh = max(0.24·420·19/5,
// 152, 150) = 383.0. Stirrups from 50 mm off each face, zone by zone, ⌈L/s⌉ gaps each: 100 over
// 2h = 1000 and over the bottom lap 988 from 2h (hoops at min(d/4, 100) = min(440.5/4, 100) =
// 100, §18.6.3.3), one zone 50–1988: ⌈1938/100⌉ = 20; 150 to the top lap: ⌈369.8/150⌉ = 3; the
// top lap 1284.4 long (3000 ± 642.2, clear of the extra bars' 2000) at 100: ⌈12.84⌉ = 13; 150 to
// the far 2h: ⌈1357.8/150⌉ = 10; the far 2h to 50 off the face: ⌈950/100⌉ = 10; 56 gaps, 57
// stirrups. Without extra bars the practical top length is max(6000/3, 988) = 2000.
TEST(BeamBarLayout, PracticalRuleAndCounts) {
    BeamCase c = beam_case(zones(2, 2, 2, 2), 19);
    const auto l = beam_bar_layout(c.p, c.d, nullptr);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].ln, 6000);
    EXPECT_NEAR(l[0].ld_top, 1.3 * 420 * 19 / (2.1 * 5), 1e-9);
    EXPECT_NEAR(l[0].lap_top, 1.3 * 1.3 * 420 * 19 / (2.1 * 5), 1e-9);
    EXPECT_NEAR(l[0].ldh, 0.24 * 420 * 19 / 5, 1e-9);
    EXPECT_EQ(l[0].hook_length, 12 * 19);  // the 90° hook of the schedule's continuous bars
    EXPECT_EQ(l[0].s_lap, 100.0);
    EXPECT_EQ(l[0].n_stirrups, 57u);
    EXPECT_EQ(l[0].n_top_extra, 0u);
    EXPECT_NEAR(l[0].top_extra_len, 2000, 1e-9);
    EXPECT_NEAR(l[0].bottom_extra_stop, 900, 1e-9);
    EXPECT_EQ(l[0].note, "titik potong praktis Ln/3 dan 0,15·Ln");
    EXPECT_NEAR(l[0].stirrup_len, 2 * 220 + 2 * 420 + 2 * 75, 1e-9);

    // Ø22 takes k = 1.7
    const BeamCase big = beam_case(zones(2, 2, 2, 2), 22);
    EXPECT_NEAR(beam_bar_layout(big.p, big.d, nullptr)[0].ld_top, 1.3 * 420 * 22 / (1.7 * 5), 1e-9);

    // extra bars: supports 5 top over 2 continuous; midspan 4 bottom over 2 continuous
    BeamCase e = beam_case(zones(5, 2, 2, 4), 19);
    const auto le = beam_bar_layout(e.p, e.d, nullptr)[0];
    EXPECT_EQ(le.n_top, 2u);
    EXPECT_EQ(le.n_top_extra, 3u);
    EXPECT_EQ(le.n_bottom, 2u);
    EXPECT_EQ(le.n_bottom_extra, 2u);

    // the schedule has no extra-top row without extra bars
    const auto rows = beam_bar_schedule(c.p, c.d, nullptr);
    for (const BarScheduleRow& r : rows) EXPECT_NE(r.mark, "B1-2");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].mark, "B1-1");
    EXPECT_NEAR(rows[0].length, 6000 + 2 * 12 * 19, 1e-9);  // no support: 12·Ø anchorage at each end
}

// Top bars hook into the column only where the beam line stops and run on through an interior
// joint (§18.8.5). Three 6 m spans of B1 (no columns, so no support width; D19, cover 40): the end
// spans stop at one end each, the middle one at neither.
//   continuous 2D19, a span's share: Ln + 12·19 = 228 at a hooked end + one top lap 1.3·988 =
//   1284.4 in its lap zone: end spans 6000 + 228 + 1284.4 = 7512.4 (two members), the middle
//   6000 + 1284.4 = 7284.4 (one)
//   extra 3D19 over the supports, max(Ln/3, ld) = 2000 from the face (practical rule): hooked
//   228 + 2000 = 2228 at the two stopping ends, over each interior joint one bar 2·2000 = 4000
//   (four ends in the joints: two pieces)
TEST(BarSchedule, TopBarsRunThroughInteriorJoints) {
    BeamCase c = beam_case(zones(5, 2, 2, 4), 19, 3);
    const auto l = beam_bar_layout(c.p, c.d, nullptr);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].members_by_exterior_ends, (std::array<std::uint32_t, 3>{1, 2, 0}));
    EXPECT_EQ(l[0].ends_exterior, (std::array<std::uint32_t, 2>{1, 1}));
    EXPECT_EQ(l[0].ends_interior, (std::array<std::uint32_t, 2>{2, 2}));
    struct Row {
        const char* mark;
        const char* shape;
        double length;
        std::uint32_t count, sets;
    };
    const double lap = 1.3 * 1.3 * 420 * 19 / (2.1 * 5);
    const Row want[] = {
        {"B1-1", "atas menerus, kait di tepi, lewat joint", 6000 + 228 + lap, 2, 2},
        {"B1-1a", "atas menerus, lewat joint", 6000 + lap, 2, 1},
        {"B1-2", "atas tambahan, 2000 dari muka, kait tepi", 2228, 3, 2},
        {"B1-2a", "atas tambahan, 2 x 2000, lewat joint", 4000, 3, 2},
    };
    const auto rows = beam_bar_schedule(c.p, c.d, nullptr);
    for (const Row& w : want) {
        SCOPED_TRACE(w.mark);
        const auto r =
            std::find_if(rows.begin(), rows.end(), [&](const BarScheduleRow& x) { return x.mark == w.mark; });
        ASSERT_NE(r, rows.end());
        EXPECT_EQ(r->shape, w.shape);
        EXPECT_NEAR(r->length, w.length, 1e-6);
        EXPECT_EQ(r->count, w.count);
        EXPECT_EQ(r->sets, w.sets);
    }
    // one span alone hooks both ends, as before: one row "B1-1" of Ln + 2·228
    BeamCase one = beam_case(zones(5, 2, 2, 4), 19);
    const auto single = beam_bar_schedule(one.p, one.d, nullptr);
    EXPECT_EQ(
        std::count_if(single.begin(), single.end(), [](const BarScheduleRow& r) { return r.mark.starts_with("B1-1"); }),
        1);
    EXPECT_EQ(single[0].shape, "atas menerus, kait 90° ke kolom");
    EXPECT_NEAR(single[0].length, 6000 + 2 * 228, 1e-9);
}

// A lap over 2h: the top lap 1284.4 of a 3.2 m span centred at midspan would run 957.8–2242.2 into
// both 2h zones (1000 from each face) and past the top bars' practical length Ln/3 = 1066.7; it is
// kept to 1066.7–2133.3 (the detailing fails the type in a special frame). The bottom lap runs
// from 2h, 1000–1988, clear of the far 2h zone at 2200 (midspan, 1600, no longer ends it).
TEST(BeamBarLayout, LapsStayOutOfTheHingeZones) {
    BeamCase c = beam_case(zones(2, 2, 2, 2), 19, 1, 3.2);
    const auto l = beam_bar_layout(c.p, c.d, nullptr);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].ln, 3200);
    EXPECT_NEAR(l[0].top_splice_start, 3200.0 / 3, 1e-9);
    EXPECT_NEAR(l[0].top_splice_end, 3200 - 3200.0 / 3, 1e-9);
    EXPECT_NEAR(l[0].bottom_splice_start, 1000, 1e-9);
    EXPECT_NEAR(l[0].bottom_splice_end, 1000 + 988, 1e-9);
    EXPECT_NE(l[0].failure.find("sambungan tidak muat"), std::string::npos) << l[0].failure;
}

// Supports with 4 bottom bars over a midspan of 3: three run through and each support gets one
// more, never the midspan's smaller count (Mn+ at the face, SNI 2847 §18.6.3.2). The extra bars
// reach max(Ln/4, ld) = max(1500, 420·19/(2.1·5) = 760) = 1500 from the face and hook 12·Ø into
// the support: 1500 + 228 = 1728 mm, two a member.
TEST(BeamBarLayout, SupportBottomBarsAboveMidspan) {
    const BeamCase c = beam_case(zones(5, 2, 4, 3), 19);
    const auto l = beam_bar_layout(c.p, c.d, nullptr);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].n_bottom, 3u);
    EXPECT_EQ(l[0].n_bottom_support_extra, 1u);
    EXPECT_EQ(l[0].n_bottom_extra, 0u);
    EXPECT_NEAR(l[0].bottom_support_extra_len, 1500, 1e-9);
    const auto rows = beam_bar_schedule(c.p, c.d, nullptr);
    const auto extra = std::find_if(rows.begin(), rows.end(), [](const BarScheduleRow& r) { return r.mark == "B1-5"; });
    ASSERT_NE(extra, rows.end());
    EXPECT_EQ(extra->count, 2u);
    EXPECT_NEAR(extra->length, 1728, 1e-9);
    // every support bar counted: 3 through + 1 at each end
    std::uint32_t bottom_at_support = 0;
    for (const BarScheduleRow& r : rows)
        if (r.mark == "B1-3") bottom_at_support += r.count;
    EXPECT_EQ(bottom_at_support + extra->count / 2, 4u);
}

// A design set written station by station: hogging `hog`·(1 − x/1.8) kN·m near each support,
// sagging 150·(1 − ((x − 3)/3)²) kN·m, stations every 0.6 m, |V| = `shear` everywhere.
AnalysisOutput written_envelope(Project& p, double hog, double shear = 0.0) {
    PCombo u;
    u.name = "U";
    u.design = true;
    p.combos.push_back(u);
    AnalysisOutput o;
    fea::ResultSet s;
    s.name = "U";
    s.kind = fea::ResultKind::MaxMin;
    s.min.member_forces.assign(1, 11, fea::Six{});
    s.max = s.min;
    for (std::size_t k = 0; k < 11; ++k) {
        const double x = 0.6 * double(k);
        s.min.member_forces[0][k][5] = -std::max(0.0, hog * (1 - std::min(x, 6 - x) / 1.8));
        s.max.member_forces[0][k][5] = 150 * (1 - (x - 3) * (x - 3) / 9);
        s.min.member_forces[0][k][1] = -shear;
        s.max.member_forces[0][k][1] = shear;
    }
    o.analysis_results.sets.push_back(s);
    return o;
}

// Two Ø19 bars: d = 500 − 40 − 10 − 9.5 = 440.5 mm, As = 567.06 mm², φMn = 0.9·420·567.06·
// (440.5 − 420·567.06/(0.85·25·300)/2) = 90.42 kN·m; e = max(440.5, 12·19 = 228) = d.
//   top, hogging 200·(1 − x/1.8): straight, so its crossing between the stations 0.6 and 1.2 m is
//   x = 1800·(1 − 90.42/200) = 986.2 mm; cut = max(986.2 + 440.5, ld 988) = 1426.7 mm (the last
//   station above φMn, 600 + 440.5, would stop the bars 386 mm short)
//   bottom, 150·(1 − ((x − 3)/3)²): the parabola through the stations gives (x − 3)² = 9·(1 −
//   90.42/150), x = 1109.3 mm; ld = 420·19/(2.1·5) = 760 from the peak at 3000: stop = min(1109.3 −
//   440.5, 3000 − 760) = 668.8 mm
TEST(BeamBarLayout, CutOffsFromTheEnvelopeCrossing) {
    BeamCase c = beam_case(zones(5, 2, 2, 4), 19);
    const AnalysisOutput o = written_envelope(c.p, 200);
    const auto l = beam_bar_layout(c.p, c.d, &o);
    ASSERT_EQ(l.size(), 1u);
    const double dd = 440.5, as = 2 * std::numbers::pi * 19 * 19 / 4;
    const double phi_mn = 0.9 * 420 * as * (dd - 420 * as / (0.85 * 25 * 300) / 2) / 1e6;
    ASSERT_NEAR(phi_mn, 90.42, 0.01);
    EXPECT_EQ(l[0].note, "titik potong dari amplop momen (SNI 2847 §9.7.3)");
    EXPECT_NEAR(l[0].top_extra_len, 1800 * (1 - phi_mn / 200) + dd, 0.05);
    EXPECT_NE(l[0].top_extra_rule.find("+ d (SNI 2847 §9.7.3.3)"), std::string::npos) << l[0].top_extra_rule;
    const double x_bottom = 3000 - 3000 * std::sqrt(1 - phi_mn / 150);
    EXPECT_NEAR(l[0].bottom_extra_stop, x_bottom - dd, 0.05);
    EXPECT_NE(l[0].bottom_extra_rule.find("§9.7.3.3"), std::string::npos) << l[0].bottom_extra_rule;
    // splices: top from max(3000 − 642.2, max(1000, 1426.7)) to min(3000 + 642.2, 6000 − 1426.7)
    EXPECT_NEAR(l[0].top_splice_start, 3000 - 1.3 * 988 / 2, 1e-6);
    EXPECT_NEAR(l[0].top_splice_end, 3000 + 1.3 * 988 / 2, 1e-6);
}

// B1 of the issue: the continuing 2D19 reached 971 mm from the face, so the extra top bars run
// 971 + d = 971 + 440.5 = 1411.5 ≈ 1412 mm (the last station, 600 mm, floored at ld 988 gave
// 988). The hogging peak is set so that 196.3·(1 − 0.971/1.8) = φMn.
TEST(BeamBarLayout, B1ExtraTopBarsFromTheCrossing) {
    BeamCase c = beam_case(zones(6, 2, 2, 4), 19);
    const double dd = 440.5, as = 2 * std::numbers::pi * 19 * 19 / 4;
    const double phi_mn = 0.9 * 420 * as * (dd - 420 * as / (0.85 * 25 * 300) / 2) / 1e6;
    const AnalysisOutput o = written_envelope(c.p, phi_mn / (1 - 0.971 / 1.8));
    const auto l = beam_bar_layout(c.p, c.d, &o);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(l[0].top_extra_len, 1411.5, 0.05);
    // with a hogging that falls to φMn inside ld, ld from the face governs: 1800·(1 − 90.42/100)
    // + 440.5 = 613 < 988
    BeamCase low = beam_case(zones(6, 2, 2, 4), 19);
    const AnalysisOutput ol = written_envelope(low.p, 100);
    const auto ll = beam_bar_layout(low.p, low.d, &ol);
    EXPECT_NEAR(ll[0].top_extra_len, 1.3 * 420 * 19 / (2.1 * 5), 1e-6);
    EXPECT_EQ(ll[0].top_extra_rule, "ld dari muka (SNI 2847 §9.7.3.3)");
}

// Extra top bars ending in the tension zone (before the inflection at 1800 mm) where the shear
// exceeds 2/3·φVn are run past the inflection (§9.7.3.5). The cut at 1426.7 lies beyond 2h =
// 1000, where the midspan stirrups Ø10-150 (two legs, fyt 280) and Vc count: Vc = 0.17·5·300·440.5 = 112.3 kN, Vs =
// 157.1·280·440.5/150 = 129.2 kN, φVn = 0.75·241.5 = 181.1 kN, 2/3 of it 120.8 kN. At 100 kN the
// bars stop at 1426.7; at 150 kN they run to 1800 + 440.5 = 2240.5 mm.
TEST(BeamBarLayout, BarsEndingInTensionNeedLowShear) {
    for (const auto& [shear, want] : {std::pair{100.0, 1426.7}, std::pair{150.0, 2240.5}}) {
        SCOPED_TRACE(shear);
        BeamCase c = beam_case(zones(5, 2, 2, 4), 19);
        const AnalysisOutput o = written_envelope(c.p, 200, shear);
        const auto l = beam_bar_layout(c.p, c.d, &o);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_NEAR(l[0].top_extra_len, want, 0.1);
        if (shear > 120) {
            EXPECT_NE(l[0].top_extra_rule.find("§9.7.3.5"), std::string::npos) << l[0].top_extra_rule;
        }
    }
}

// Two equal 5 × 4 m slabs with 10 mm bars at 150 both ways merge per label; a third, 5 mm
// longer, gets rows of its own. BX: ceil(4000/150) + 1 = 28 bars of 5000 + 240 = 5240 mm. The
// rows bear the detailing record's type mark, not the project's slab type name, and the symbol
// of the grade the slabs were designed at.
TEST(BarSchedule, SlabRowsMergeByMarkAndLength) {
    Project p;
    SlabType st;
    st.name = "Pelat lantai";
    p.slab_types.push_back(st);
    p.areas.resize(3);
    DesignResults d;
    std::vector<SlabDesign>& slabs = d.slabs;
    slabs.resize(3);
    for (std::size_t k = 0; k < 3; ++k) {
        slabs[k].area = k;
        slabs[k].lx = k == 2 ? 5.005 : 5.0;
        slabs[k].ly = 4.0;
        slabs[k].bar_x_d = slabs[k].bar_y_d = 10;
        slabs[k].bar_x_s = slabs[k].bar_y_s = 150;
    }
    const auto rows = slab_bar_schedule(p, d);
    ASSERT_EQ(rows.size(), 6u);  // four merged labels, then BX and TX of the third slab
    EXPECT_EQ(rows[0].mark, "S1-BX");
    EXPECT_EQ(rows[0].count, 28u);
    EXPECT_NEAR(rows[0].length, 5240, 1e-9);
    EXPECT_EQ(rows[0].sets, 2u);
    EXPECT_NEAR(rows[0].weight, 2 * 28 * 0.006165 * 100 * 5.240, 1e-9);
    // slabs are designed at the main bars' fy (BjTS 420B): deformed bars, never the plain Ø
    EXPECT_EQ(rows[0].shape, "bawah arah x D10-150");
    Project plain = p;
    plain.design.rebar_main = "BjTP 280";
    plain.design.fy_main = 280;
    EXPECT_EQ(slab_bar_schedule(plain, d)[0].shape, "bawah arah x Ø10-150");
    EXPECT_EQ(rows[2].mark, "S1-TX");
    EXPECT_EQ(rows[2].count, 56u);
    EXPECT_NEAR(rows[2].length, 1490, 1e-9);
    EXPECT_EQ(rows[4].mark, "S1-BX");
    EXPECT_EQ(rows[4].sets, 1u);
}

// Panels of one project slab type but of two thicknesses are two types of the record, S1 and S2;
// a record kept in the results names the rows with its own marks.
TEST(BarSchedule, SlabRowsTakeTheRecordsMarks) {
    Project p;
    p.slab_types.push_back(SlabType{});
    p.slab_types[0].name = "Pelat lantai";
    p.areas.resize(2);
    DesignResults d;
    d.slabs.resize(2);
    for (std::size_t k = 0; k < 2; ++k) {
        SlabDesign& s = d.slabs[k];
        s.area = k, s.lx = 5.0, s.ly = 4.0, s.h_mm = k == 0 ? 120 : 150;
        s.bar_x_d = s.bar_y_d = 10, s.bar_x_s = s.bar_y_s = 150;
    }
    std::vector<std::string> marks;
    for (const BarScheduleRow& r : slab_bar_schedule(p, d)) marks.push_back(r.mark);
    EXPECT_EQ(marks,
              (std::vector<std::string>{"S1-BX", "S1-BY", "S1-TX", "S1-TY", "S2-BX", "S2-BY", "S2-TX", "S2-TY"}));

    auto kept = std::make_shared<Detailing>();
    kept->slabs = {SlabBars{"S7", {1}, 150, 10, 150, 10, 150}, SlabBars{"S8", {0}, 120, 10, 150, 10, 150}};
    d.detailing = kept;
    const auto rows = slab_bar_schedule(p, d);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].mark, "S8-BX");
    EXPECT_EQ(rows[4].mark, "S7-BX");
}

// Two spread footings of one type, 1.5 m × 400 with D16 at 150, under columns of no design:
// floor(1350/150) = 9 spaces, 10 bars each way of 1500 − 150 + 24·16 = 1734 mm ("P1-1", "P1-2");
// 4 dowels D19 (the preferred column bar) of 12·19 + (400 − 75 − 2·16) + 900 + 988 = 2409 mm, the
// lap the class B 1.3·ld with ld = 420·19/(2.1·√25) = 760 ("P1-3"). Pile caps without their
// record and footings inside a combined one get no row.
TEST(BarSchedule, FootingRows) {
    Project p;
    DesignResults d;
    FoundationDesign f;
    f.joint = 0;
    f.b_mm = f.l_mm = 1500;
    f.h_mm = 400;
    f.bar_d = 16;
    f.bar_s = 150;
    d.foundations = {f, f};
    d.foundations[1].joint = 1;
    FoundationDesign pile = f;
    pile.pile = true;
    pile.joint = 2;
    d.foundations.push_back(pile);
    const auto rows = footing_bar_schedule(p, d);
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        const char* mark;
        double dia, length;
        std::uint32_t count;
    } want[] = {{"P1-1", 16, 1734, 10}, {"P1-2", 16, 1734, 10}, {"P1-3", 19, 2409, 4}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(want[k].mark);
        EXPECT_EQ(rows[k].mark, want[k].mark);
        EXPECT_EQ(rows[k].dia, want[k].dia);
        EXPECT_NEAR(rows[k].length, want[k].length, 1e-9);
        EXPECT_EQ(rows[k].count, want[k].count);
        EXPECT_EQ(rows[k].sets, 2u);
        EXPECT_NEAR(rows[k].weight, 2 * want[k].count * 0.006165 * want[k].dia * want[k].dia * want[k].length / 1000,
                    1e-9);
    }
    EXPECT_EQ(rows[2].shape, "stek kolom 4D19, kait 90° 12db, sambungan 988 di atas pedestal");

    CombinedFootingDesign c;
    c.joint_a = 0;
    c.joint_b = 1;
    c.b_mm = 2400;
    c.l_mm = 3100;
    c.bar_bot_d = c.bar_top_d = c.bar_tr_d = 16;
    c.bar_bot_s = c.bar_top_s = c.bar_tr_s = 150;
    d.combined_footings.push_back(c);
    const auto merged = footing_bar_schedule(p, d);
    ASSERT_EQ(merged.size(), 3u);  // PG1-1, PG1-2, PG1-3; the two footings inside it have none
    // with a depth of 500, each column stands 4 dowels D19: 12·19 + (500 − 75 − 2·16) + 900 + 988
    // = 2509 mm ("PG1-4", "PG1-5")
    CombinedFootingDesign deep = c;
    deep.h_mm = 500;
    d.combined_footings = {deep};
    const auto dowels = footing_bar_schedule(p, d);
    ASSERT_EQ(dowels.size(), 5u);
    for (std::size_t k = 3; k < 5; ++k) {
        EXPECT_EQ(dowels[k].mark, k == 3 ? "PG1-4" : "PG1-5");
        EXPECT_EQ(dowels[k].count, 4u);
        EXPECT_EQ(dowels[k].dia, 19);
        EXPECT_NEAR(dowels[k].length, 2509, 1e-9);
    }
    d.combined_footings = {c};
    EXPECT_EQ(merged[0].mark, "PG1-1");
    EXPECT_NEAR(merged[0].length, 3100 - 150 + 24 * 16, 1e-9);
    EXPECT_EQ(merged[0].count, 16u);  // ceil(2250/150) + 1
    EXPECT_EQ(merged[2].count, 21u);  // ceil(2950/150) + 1
    double total = 0;
    for (const auto& r : merged) total += r.weight;
    EXPECT_NEAR(total, (16 + 16) * 0.006165 * 256 * 3.334 + 21 * 0.006165 * 256 * 2.634, 1e-9);
}

// A column type of two 3.5 m members with lo = 0, so = 0 and ties at 40: one zone at 40, from
// min(50, 40/2) = 20 above the floor to min(50, 40 − 20) = 20 below the top (the gap across the
// floor 20 + 20 = 40), ⌈3460/40⌉ + 1 = 88 ties per member.
TEST(BarSchedule, ColumnTiesWithoutConfinementZone) {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
    p.sections.push_back(rect_section("K 400", 0, 400, 400));
    joint(p, 0, 0, 0);
    joint(p, 0, 0, 3.5);
    joint(p, 0, 0, 7);
    frame(p, 0, 1, 0);
    frame(p, 1, 2, 0);
    p.design.cover_column = 40;
    p.design.fy_main = 420;
    DesignResults d;
    ColumnDesign col;
    col.frame = 0;
    col.section = 0;
    col.b = col.h = 400;
    col.bar_d = 19;
    col.n_bars = 8;
    col.tie_d = 10;
    col.tie_s = 40;
    d.columns.push_back(col);
    ColumnType t;
    t.name = "K1";
    t.members = {0, 1};
    t.governing = 0;
    d.types.columns.push_back(t);
    const auto rows = column_bar_schedule(p, d);
    ASSERT_EQ(rows.size(), 2u);  // no crossties
    // lap = max(1.3·420·19/(2.1·5), 0.071·420·19, 300) = 988
    EXPECT_EQ(rows[0].mark, "K1-1");
    EXPECT_NEAR(rows[0].length, 988 + 3500, 1e-6);
    EXPECT_EQ(rows[0].sets, 2u);
    EXPECT_EQ(rows[1].mark, "K1-S");
    EXPECT_EQ(rows[1].count, 88u);
    EXPECT_EQ(rows[1].shape, "sengkang tertutup kait 135°, 40 di lo=0, lewatan dan HBK / 40");
    EXPECT_NEAR(rows[1].length, 4 * 320 + 2 * 75, 1e-9);
}

// The schedule names the detail's one splice place. A 3.5 m column of D29 under no beam deeper
// than 400 (hn = 3100): the class B lap 1.3·420·29/(1.7·5) = 1862.8 exceeds the centre half 1550,
// so its bars are cut to the storey, 3500, and joined by Type 2 couplers at mid-height; D19 laps
// 988 there and is cut 3500 + 988.
TEST(BarSchedule, ColumnSpliceAsDetailed) {
    for (const auto& [db, length, words] :
         {std::tuple{19.0, 4488.0, "lewatan 988 di tengah tinggi bersih"},
          std::tuple{29.0, 3500.0, "sambungan mekanis Tipe 2 di tengah tinggi bersih (lewatan 1863 > hn/2 = 1550"}}) {
        SCOPED_TRACE(db);
        Project p;
        p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
        p.sections.push_back(rect_section("K 450", 0, 450, 450));
        joint(p, 0, 0, 0);
        joint(p, 0, 0, 3.5);
        frame(p, 0, 1, 0);
        p.design.cover_column = 40;
        p.design.fy_main = 420;
        p.design.ductility = 0;
        DesignResults d;
        ColumnDesign col;
        col.frame = 0, col.b = col.h = 450, col.bar_d = db, col.n_bars = 8, col.tie_d = 10, col.tie_s = 150;
        d.columns.push_back(col);
        ColumnType t;
        t.name = "K1", t.members = {0}, t.governing = 0;
        d.types.columns.push_back(t);
        const auto rows = column_bar_schedule(p, d);
        ASSERT_FALSE(rows.empty());
        EXPECT_NEAR(rows[0].length, length, 0.5);
        EXPECT_NE(rows[0].shape.find(words), std::string::npos) << rows[0].shape;
    }
}

// A 5600 × 3400 × 250 wall of fc' 30 in a special frame between two 450 × 450 columns (8D19, ties
// Ø10, cover 40), standing on a 300 × 500 tie beam under a 300 × 600 beam, with a second storey
// of it above; two curtains of D13-200 vertical and D10-200 horizontal, a special boundary
// element 900 long from each column's axis to 5000 above the base with Ø10-75 hoops of three legs
// across. By hand, offsets from each end line:
//   columns' faces 225; the element's hoops from inside the column's bars 225 − 40 − 10 = 175 to
//   900 − 40 = 860 (685 along, 250 − 2·40 = 170 across): 2·(685 + 170) + 2·75 = 1860 with their
//   135° hooks; one crosstie 170 + 150 = 320 each.
//   element bars from the face + 60 = 285 to 900 − (40 + 10 + 6.5) = 843.5: ⌈558.5/150⌉ = 4
//   spaces, 5 bars a face each end, 2 · 2 · 5 = 20.
//   web between the elements 5600 − 2·900 = 3800: ⌈3800/200⌉ = 19 spaces, 20 places less the two
//   ends the elements hold: 18 a face, 36.
//   horizontal bars through into the columns' cores, 225 − 40 − 10 − 19 = 156 past each end line:
//   5600 + 2·156 = 5912; 50 over the base to 50 under the beam, 3400 − 600 − 100 = 2700:
//   ⌈2700/200⌉ + 1 = 15 a face, 30 (192.9 apart).
//   hoops over the clear 2800 within the element: ⌈2700/75⌉ + 1 = 37 each end; 74 crossties.
//   D13 at fc' 30: ld = 420·13/(2.1·√30) = 474.69, lap 1.3·ld = 617.10, × 1.25 = 771.38 where the
//   bars may yield (below hcr = 5000: above the base and above the first floor at 3400).
//   vertical bars 3400 + 771.38 = 4171.38; the dowels under all 36 + 20 = 56 of them, 12·13 = 156
//   hook, 500 − 75 = 425 in the tie beam, 771.38 above it: 1352.38.
//   the upper storey, no element, hooked under the roof: 3400 − 40 + 156 = 3516; its web between
//   the column faces 5600 − 450 = 5150: ⌈25.75⌉ = 26 spaces, 25 a face, 50; no dowels.
// Masses at 0.006165·Ø² kg/m (D13 1.041885, D10 0.6165):
//   V1 36 × 4.17138 × 1.041885 = 156.459    V2 50 × 3.516 × 1.041885 = 183.163
//   E1 20 × 4.17138 × 1.041885 =  86.922    H1 2 × 30 × 5.912 × 0.6165 = 218.685
//   S1 2 × 37 × 1.860 × 0.6165 =  84.855    T1 74 × 0.320 × 0.6165 = 14.599
//   D1 56 × 1.35238 × 1.041885 =  78.905    D13 in all 505.449
TEST(WallBarSchedule, HandCountsOfAWallBetweenColumns) {
    Project p;
    p.materials.push_back({"K30", MaterialKind::Concrete, 0, 0.2, 24, 30000, 0, false});
    p.sections.push_back(rect_section("K450", 0, 450, 450));
    p.sections.push_back(rect_section("S300", 0, 300, 500));
    p.sections.push_back(rect_section("B300", 0, 300, 600));
    p.design.fy_main = 420, p.design.fy_stirrup = 280, p.design.cover_column = 40, p.design.ductility = 2;
    for (const double z : {0.0, 3.4, 6.8}) joint(p, 0, 0, z), joint(p, 5.6, 0, z);
    DesignResults d;
    ColumnType k;
    k.name = "K1";
    for (std::size_t f = 0; f < 4; ++f) {
        frame(p, f, f + 2, 0);
        k.members.push_back(f);
        ColumnDesign c;
        c.frame = f, c.b = c.h = 450, c.n_bars = 8, c.bar_d = 19, c.tie_d = 10, c.so = 100, c.tie_s = 150;
        c.lo = 500, c.ratio = 0.5;
        d.columns.push_back(c);
    }
    d.types.columns = {k};
    frame(p, 0, 1, 1), frame(p, 2, 3, 2), frame(p, 4, 5, 2);
    d.ratios.assign(p.frames.size(), 0.5);
    for (const std::vector<std::size_t> js :
         {std::vector<std::size_t>{0, 1, 3, 2}, std::vector<std::size_t>{2, 3, 5, 4}}) {
        PArea a;
        a.kind = AreaKind::Wall, a.joints = js;
        p.areas.push_back(a);
        WallDesign w;
        w.area = p.areas.size() - 1, w.lw = 5600, w.hw = 3400, w.tw = 250, w.fc = 30, w.curtains = 2;
        w.d_vert = 13, w.s_vert = 200, w.d_horiz = 10, w.s_horiz = 200;
        d.walls.push_back(w);
    }
    BoundaryElement be;
    be.required = true, be.method = "perpindahan", be.length = 900, be.height = 5000;
    be.hoop_d = 10, be.hoop_s = 75, be.legs_across = 3, be.legs_along = 3;
    d.walls[0].boundary = be;

    const Detailing det = detail_members(p, d);
    ASSERT_EQ(det.wall_bars.size(), 2u);
    const WallBarCount& a = det.wall_bars[0];
    EXPECT_EQ(a.wall, "W1");
    EXPECT_TRUE(a.foot);
    EXPECT_FALSE(a.top);
    EXPECT_EQ(a.faces, 2u);
    EXPECT_EQ(a.runs.web_spaces, 19u);
    EXPECT_EQ(a.runs.n_web, 18u);
    EXPECT_EQ(a.n_element, (std::array<std::uint32_t, 2>{5, 5}));
    EXPECT_EQ(a.n_horiz, 15u);
    EXPECT_NEAR(a.horiz_length, 5912, 1e-9);
    EXPECT_EQ(a.n_hoops, (std::array<std::uint32_t, 2>{37, 37}));
    EXPECT_NEAR(a.hoop_length[0], 1860, 1e-9);
    EXPECT_NEAR(a.hoop_length[1], 1860, 1e-9);
    EXPECT_EQ(a.crossties, 1u);
    EXPECT_NEAR(a.crosstie_length, 320, 1e-9);
    EXPECT_NEAR(a.lap_base, 771.376, 1e-3);
    EXPECT_NEAR(a.lap_floor, 771.376, 1e-3);
    EXPECT_NEAR(a.vert_length, 4171.376, 1e-3);
    EXPECT_EQ(a.n_dowels, 56u);
    EXPECT_NEAR(a.dowel_length, 1352.376, 1e-3);
    const WallBarCount& b = det.wall_bars[1];
    EXPECT_FALSE(b.foot);
    EXPECT_TRUE(b.top);
    EXPECT_EQ(b.runs.n_web, 25u);
    EXPECT_NEAR(b.vert_length, 3516, 1e-9);
    EXPECT_EQ(b.n_dowels, 0u);

    struct Row {
        const char* mark;
        double dia, length;
        std::uint32_t count, sets;
        double kg;
    };
    const std::vector<Row> want{{"W1-V1", 13, 4171.376, 36, 1, 156.459}, {"W1-V2", 13, 3516, 50, 1, 183.163},
                                {"W1-E1", 13, 4171.376, 20, 1, 86.922},  {"W1-H1", 10, 5912, 30, 2, 218.685},
                                {"W1-S1", 10, 1860, 37, 2, 84.855},      {"W1-T1", 10, 320, 74, 1, 14.599},
                                {"W1-D1", 13, 1352.376, 56, 1, 78.905}};
    const std::vector<BarScheduleRow> rows = wall_bar_schedule(p, d);
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(want[r].mark);
        EXPECT_EQ(rows[r].mark, want[r].mark);
        EXPECT_EQ(rows[r].dia, want[r].dia);
        EXPECT_NEAR(rows[r].length, want[r].length, 1e-3);
        EXPECT_EQ(rows[r].count, want[r].count);
        EXPECT_EQ(rows[r].sets, want[r].sets);
        EXPECT_NEAR(rows[r].weight, want[r].kg, 1e-3);
    }
    // the take-off's D13 is the walls' alone (the columns' bars are D19, their ties D10)
    const Quantities q = compute_quantities(p, d, nullptr);
    const auto d13 = std::find_if(q.rebar.begin(), q.rebar.end(), [](const RebarWeight& r) { return r.dia == 13; });
    ASSERT_NE(d13, q.rebar.end());
    EXPECT_NEAR(d13->weight, 505.449, 2e-3);
}
