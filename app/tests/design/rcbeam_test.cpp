// Reinforced-concrete beams: flexure, shear, torsion threshold, wide members, check mode, the
// special-frame rules and the zone summary, against hand calculations of SNI 2847:2019.
#include "design/rcbeam.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures/design_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr std::size_t kBeam = DesignFixture::beam;

// A copy: callers pass the design of a temporary.
BeamDesign the_beam(const DesignResults& d) {
    EXPECT_EQ(d.beams.size(), 1u);
    return d.beams.empty() ? BeamDesign{} : d.beams.front();
}

DesignResults design(const DesignFixture& f) { return design_members(f.p, f.o, design_combo_results(f.p.combos, f.o)); }

fea::ResultSet& ultimate(DesignFixture& f) { return set_named(f.o, "1.2D+1.6L"); }

}  // namespace

// 300 × 600, fc' 25, fy 420, fyt 280, cover 40, Ø10 stirrups, D19 bars:
//   d = 600 − 40 − 10 − 19/2 = 540.5 mm.
// Support I: Mu⁻ = 200 kN·m, Vu = 150 kN (stations 0 and 1 only).
//   Rn = 200e6 / (0.9·300·540.5²) = 2.5356 MPa
//   ρ = 0.85·25/420 · (1 − √(1 − 2·2.5356/21.25)) = 0.0064479; ρmin = 1.4/420 = 0.003333
//   As = 0.0064479·300·540.5 = 1045.53 mm² → n = ⌈1045.53/283.53⌉ = 4 D19
//   a = 4·283.53·420/(0.85·25·300) = 74.72 mm; φMn = 0.9·1134.1·420·(540.5 − 37.36)/1e6 = 215.69 kN·m
//   flexure ratio 200/215.69 = 0.92724
//   Vc = 0.17·√25·300·540.5/1000 = 137.83 kN; Vs,req = 150/0.75 − 137.83 = 62.17 kN
//   Vs,req < 0.33√fc'·b·d = 267.5 kN → s max = min(d/2, 600) = 270.25 mm
//   Av/s = 62.17e3/(280·540.5) = 0.41081 → s = 157.08/0.41081 = 382 → capped 270.25 → 250 mm
//   Vs = 540.5·157.08·280/250/1000 = 95.09 kN; shear ratio 150/(0.75·(137.83 + 95.09)) = 0.85867
TEST(RcBeam, SinglyReinforcedFlexureAndShear) {
    DesignFixture f = design_fixture();
    for (std::size_t k : {0u, 1u}) set_station(ultimate(f), kBeam, k, {0, 150, 0, 0, 0, -200});
    set_station(ultimate(f), kBeam, 5, {0, 0, 0, 0, 0, 120});
    const DesignResults d = design(f);
    const BeamDesign b = the_beam(d);
    ASSERT_EQ(b.zones.size(), 3u);
    const BeamZone& z = b.zones[0];
    EXPECT_EQ(z.name, "Tumpuan I");
    EXPECT_DOUBLE_EQ(z.mu_neg, 200.0);
    EXPECT_DOUBLE_EQ(z.vu, 150.0);
    EXPECT_NEAR(z.as_top, 1045.53, 0.01);
    EXPECT_EQ(z.n_top, 4u);
    EXPECT_EQ(z.n_bot, 2u);  // no sagging demand: the two-bar minimum
    EXPECT_DOUBLE_EQ(z.as_bot, 0.0);
    EXPECT_DOUBLE_EQ(z.s, 250.0);
    EXPECT_NEAR(z.ratio, 0.92724, 1e-4);
    EXPECT_EQ(b.bar_d, 19.0);
    EXPECT_NEAR(b.ratio, std::max({b.zones[0].ratio, b.zones[1].ratio, b.zones[2].ratio}), 0.0);
    EXPECT_DOUBLE_EQ(d.ratios[kBeam], b.ratio);
    EXPECT_TRUE(b.note.empty()) << b.note;
    // the midspan's Mu+ 120 kN·m: ρ = 0.0505952·(1 − √(1 − 2·1.5213/21.25)) = 0.0037748,
    // As = 612.1 mm² → 3 D19
    EXPECT_DOUBLE_EQ(b.zones[1].mu_pos, 120.0);
    EXPECT_EQ(b.zones[1].n_bot, 3u);
    // the calculation lines of support I, the zone that gives the beam its ratio
    ASSERT_EQ(b.lines.size(), 8u);
    const char* want[][2] = {{"d", "540.5 mm"},          {"Mu⁻", "200.00 kNm"},        {"Rn", "2.536 MPa"},
                             {"As perlu", "1045.5 mm²"}, {"Tulangan", "4D19"},         {"φVc", "103.4 kN"},
                             {"Sengkang", "D10-250"},    {"Rasio", "0.927 — memenuhi"}};
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(want[k][0]);
        EXPECT_EQ(b.lines[k].quantity, want[k][0]);
        if (want[k][1]) {
            EXPECT_EQ(b.lines[k].result, want[k][1]);
        }
    }
    EXPECT_EQ(b.lines[0].substitution, "600 − 40 − 10 − 9.5");
    EXPECT_EQ(b.lines[2].substitution, "200.0e6/(0.9·300·540.5²)");
    // the stirrups are written with their grade's symbol: D for the deformed BjTS 280 above, Ø for
    // a plain BjTP 280 (the same fy, so the same spacing)
    f.p.design.rebar_stirrup = "BjTP 280";
    EXPECT_EQ(the_beam(design(f)).lines[6].result, "Ø10-250");
}

// No demand anywhere, design mode, ordinary frame: two bars per face, ratio 0 and in every zone
// s = min(d/2, 600) = 270.25 rounded down to 250 mm.
TEST(RcBeam, MinimumBarsWithoutDemand) {
    const DesignResults d = design(design_fixture());
    const BeamDesign b = the_beam(d);
    for (const BeamZone& z : b.zones) {
        SCOPED_TRACE(z.name);
        EXPECT_EQ(z.n_top, 2u);
        EXPECT_EQ(z.n_bot, 2u);
        EXPECT_EQ(z.ratio, 0.0);
        EXPECT_EQ(z.s, 250.0);
    }
    EXPECT_EQ(b.ratio, 0.0);
}

// φTth = 0.75·0.083·√25·(300·600)²/(2·(300 + 600))/1e6 = 5.6025 kN·m (SNI 2847 §22.7.4.1).
// Tu = 20 kN·m exceeds it: x1 = 300 − 80 − 10 = 210, y1 = 600 − 80 − 10 = 510, Aoh = 107100 mm²,
// At/s = 20e6/(2·0.75·0.85·107100·280) = 0.52309 mm²/mm.
TEST(RcBeam, TorsionThreshold) {
    struct Case {
        double tu;
        double at_s;
        const char* note;
    };
    for (const Case& c : {Case{5.0, 0.0, ""}, Case{20.0, 0.52309, "torsi: Tu 20.0 > φTth 5.6 kNm"}}) {
        SCOPED_TRACE(c.tu);
        DesignFixture f = design_fixture();
        set_station(ultimate(f), kBeam, 0, {0, 0, 0, c.tu, 0, 0});
        const BeamDesign b = the_beam(design(f));
        EXPECT_NEAR(b.zones[0].phi_tth, 5.6025, 1e-9);
        EXPECT_DOUBLE_EQ(b.zones[0].tu, c.tu);
        EXPECT_NEAR(b.zones[0].at_s, c.at_s, 1e-5);
        EXPECT_EQ(b.note, c.note);
    }
}

// b = 3h: a one-way slab band; Vu ≤ φVc needs no stirrups.
TEST(RcBeam, WideMemberWithoutStirrups) {
    DesignFixture f = design_fixture();
    f.p.sections[DesignFixture::beam_section].shape = shape::Rect{900, 300};
    set_station(ultimate(f), kBeam, 0, {0, 20, 0, 0, 0, -10});
    const BeamDesign b = the_beam(design(f));
    for (const BeamZone& z : b.zones) EXPECT_EQ(z.s, 0.0);
    EXPECT_EQ(b.note, "pelat satu arah (lebar 900 mm), tanpa sengkang: Vu ≤ φVc");
}

// Check mode with beam_bars (4, 2, 2, 3): provided areas n·Ab, no inadequacy from flexure.
TEST(RcBeam, CheckModeUsesTheGivenBars) {
    DesignFixture f = design_fixture();
    Rebar& r = f.p.sections[DesignFixture::beam_section].rebar;
    r.mode = RebarMode::Check;
    r.beam_bars = {4, 2, 2, 3};
    r.d_main = 16;
    set_station(ultimate(f), kBeam, 0, {0, 0, 0, 0, 0, -80});
    const BeamDesign b = the_beam(design(f));
    const double ab = std::numbers::pi * 16 * 16 / 4;
    const std::uint32_t want[3][2] = {{4, 2}, {2, 3}, {4, 2}};
    for (std::size_t z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(b.zones[z].n_top, want[z][0]);
        EXPECT_EQ(b.zones[z].n_bot, want[z][1]);
        EXPECT_DOUBLE_EQ(b.zones[z].as_top, want[z][0] * ab);
        EXPECT_EQ(b.zones[z].s, 150.0);  // the rebar's spacing
    }
    // d = 600 − 40 − 10 − 8 = 542; a = 804.2·420/6375 = 52.98; φMn = 0.9·804.2·420·(542 − 26.49)/1e6
    // = 156.71 kN·m → 80/156.71 = 0.5105
    EXPECT_NEAR(b.zones[0].ratio, 0.5105, 1e-3);
}

// A section that cannot take the moment: no bars on that face, ratio at least 1.5 and the note.
TEST(RcBeam, InadequateSectionIsReported) {
    DesignFixture f = design_fixture();
    set_station(ultimate(f), kBeam, 0, {0, 0, 0, 0, 0, -2000});
    const BeamDesign b = the_beam(design(f));
    EXPECT_EQ(b.zones[0].n_top, 0u);
    EXPECT_GE(b.zones[0].ratio, 1.5);
    EXPECT_EQ(b.note, "Penampang tidak cukup");
    // a shear beyond Vs,max also gives the note whatever the ratio says
    DesignFixture g = design_fixture();
    set_station(ultimate(g), kBeam, 0, {0, 900, 0, 0, 0, 0});
    EXPECT_EQ(the_beam(design(g)).note, "Penampang tidak cukup");
}

// Special moment frame, no demand, D19, 400 × 400 columns at both ends:
//   two bars top and bottom at the supports: As = 2·283.53 = 567.06 mm²
//   T = 1.25·420·567.06 = 297707 N; Mpr = T·(540.5 − T/(1.7·25·300))/1e6 = 153.96 kN·m
//   ln = 6 − (0.4 + 0.4)/2 = 5.6 m; Ve = (153.96 + 153.96)/5.6 + 0 = 54.99 kN
//   Mpr/ln ≥ Ve/2 → Vc = 0; Vs = 54.99/0.75 = 73.32 kN; s max = min(540.5/4, 6·19, 150) = 114
//   s = min(114, 540.5·157.08·280/73320) = 114 → 100 mm
//   ratio = 54.99/(0.75·min(540.5·157.08·280/100/1000, Vs,max)) = 54.99/(0.75·237.73) = 0.3084
// Beyond 2h the stirrups carry Ve at 2h (Vg = 0: the same 54.99 kN) with Vc = 0.17·5·300·540.5 =
// 137.8 kN, which takes it alone; the spacing stays within d/2 = 270 → 250 mm: ratio 54.99/(0.75·
// (137.84 + 540.5·157.08·280/250/1000 = 95.09)) = 0.3148, the beam's largest.
TEST(RcBeam, SpecialFrameCapacityShear) {
    DesignFixture f = design_fixture();
    f.p.design.ductility = 2;
    const BeamDesign b = the_beam(design(f));
    for (const std::size_t z : {0u, 2u}) {
        SCOPED_TRACE(z);
        EXPECT_NEAR(b.zones[z].ve, 54.99, 0.01);
        EXPECT_EQ(b.zones[z].s, 100.0);
        EXPECT_NEAR(b.zones[z].ratio, 0.3084, 1e-3);
    }
    EXPECT_NEAR(b.zones[1].ve, 54.99, 0.01);
    EXPECT_EQ(b.zones[1].s, 250.0);
    EXPECT_NEAR(b.zones[1].ratio, 0.3148, 1e-3);
    ASSERT_EQ(b.lines.size(), 9u);
    EXPECT_EQ(b.lines[8].quantity, "Ve");
    EXPECT_EQ(b.lines[8].substitution, "Mpr dengan 1,25fy; ln=5.60 m; Vg=0.0");
    // the step of the governing zone, beyond 2h, shows its capacity shear and its stirrups
    EXPECT_EQ(b.lines[6].quantity, "Sengkang");
    EXPECT_EQ(b.lines[6].result, "D10-250");
    EXPECT_NE(b.lines[6].substitution.find("Ve=55.0"), std::string::npos) << b.lines[6].substitution;
}

// The automatic bar of a special frame: 20·D ≤ the smaller column side (§18.8.2.3); a 300 mm
// column rules out even 16 mm (320 > 300), so d_beam is used.
TEST(RcBeam, SpecialFrameBarLimitFromColumnSize) {
    struct Case {
        double column;
        double bar;
    };
    for (const Case& c : {Case{300, 22}, Case{400, 16}}) {
        SCOPED_TRACE(c.column);
        DesignFixture f = design_fixture();
        f.p.design.ductility = 2;
        f.p.design.auto_dia = true;
        f.p.design.d_beam = 22;
        f.p.sections[DesignFixture::column_section].shape = shape::Rect{c.column, c.column};
        EXPECT_EQ(the_beam(design(f)).bar_d, c.bar);
    }
}

TEST(RcBeam, ZoneStations) {
    const auto z = beam_zone_stations(11);  // support zones share stations 2 and 8 with midspan
    EXPECT_EQ(z[0], (std::pair<std::size_t, std::size_t>{0, 2}));
    EXPECT_EQ(z[1], (std::pair<std::size_t, std::size_t>{2, 8}));
    EXPECT_EQ(z[2], (std::pair<std::size_t, std::size_t>{8, 10}));
    const auto one = beam_zone_stations(1);
    for (const auto& r : one) EXPECT_EQ(r, (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(RcBeam, ZoneSummaryText) {
    BeamDesign b;
    b.b = 300;
    b.h = 600;
    b.bar_d = 19;
    b.stirrup_d = 10;
    BeamZone z;
    z.name = "Tumpuan I";
    z.n_top = 4;
    z.n_bot = 2;
    z.as_top = 1045.5;
    z.as_bot = 0;
    z.s = 0;
    z.mu_neg = 200;
    z.vu = 150;
    z.tu = 12.3;
    z.phi_tth = 8.1;
    z.at_s = 0.25;
    z.al = 310;
    z.ratio = 1.0012;
    b.zones = {z};
    const SectionSketch s = beam_design_text(b, 0, 40, "B1", "D");
    EXPECT_EQ(s.title, "B1 — Tumpuan I — 300×600");
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.lines[0], "Atas 4D19 (As perlu 1045.5 mm²) · Bawah 2D19 (As perlu 0 mm²)");
    // an area computed with float noise reads to 0.1 mm²
    b.zones[0].as_bot = 440.49999999999994;
    EXPECT_EQ(beam_design_text(b, 0, 40, "B1", "D").lines[0],
              "Atas 4D19 (As perlu 1045.5 mm²) · Bawah 2D19 (As perlu 440.5 mm²)");
    EXPECT_EQ(s.lines[1].rfind("Sengkang tanpa sengkang · Mu− ", 0), 0u) << s.lines[1];
    EXPECT_EQ(s.lines[2], "Torsi Tu 12.30 kN·m > φTth 8.10 kN·m: At/s 0.250 mm²/mm, Al 310 mm²");
    EXPECT_EQ(s.lines[3], "Rasio 1.001 — TIDAK memenuhi");
    // four top bars one layer down from the top, two bottom bars: o = 40 + 10 + 9.5
    ASSERT_EQ(s.bars.size(), 6u);
    EXPECT_DOUBLE_EQ(s.bars[0][1], 300 - 59.5);
    EXPECT_DOUBLE_EQ(s.bars[5][1], 59.5 - 300);
    // a ratio of exactly 1 passes; a zone index beyond the zones is blank
    b.zones[0].ratio = 1.0;
    EXPECT_EQ(beam_design_text(b, 0, 40, "B1", "D").lines.back(), "Rasio 1.000 — memenuhi");
    const SectionSketch blank = beam_design_text(b, 5, 40, "B1", "D");
    EXPECT_TRUE(blank.bars.empty());
    EXPECT_EQ(blank.lines.back(), "Rasio 0.000 — memenuhi");
}
