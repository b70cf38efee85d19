// SNI 7860:2020 rows worked by hand: Table D1.1 width-thickness limits, the F2.5a brace
// slenderness and the E3.4a strong-column–weak-beam sums. BJ 41: fy 250 → Ry = 1.5,
// ρ = √(200000/375) = 23.094.
#include "checks/connection.hpp"

#include "fixtures/steel_frame_fixture.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double k_rho = 23.094011;

// Columns A–B and B–T (WF 300·300·10·15, 4 m each), a beam B–C (WF 300·150·6.5·9, 6 m).
struct Stack {
    SteelFrame s;
    std::size_t lower = 0, upper = 1, beam = 2;
    std::size_t b = 1, col_section = 0, beam_section = 1;
};
Stack stack(std::uint8_t ductility) {
    Stack f;
    SteelFrame& s = f.s;
    s.p.design.ductility = ductility;
    s.p.seismic.enabled = true;
    f.col_section = s.section("WF300x300", wf(300, 300, 10, 15));
    f.beam_section = s.section("WF300x150", wf(300, 150, 6.5, 9));
    const std::size_t a = s.joint(0, 0, 0, true);
    f.b = s.joint(0, 0, 4);
    const std::size_t t = s.joint(0, 0, 8), c = s.joint(6, 0, 4);
    f.lower = s.frame(a, f.b, f.col_section);
    f.upper = s.frame(f.b, t, f.col_section);
    f.beam = s.frame(f.b, c, f.beam_section);
    s.finish();
    s.all_stations(f.lower, {-500, 0, 0, 0, 0, 0});
    s.all_stations(f.upper, {-200, 0, 0, 0, 0, 0});
    return f;
}

std::vector<SeismicSteelCheck> checks(const SteelFrame& s) {
    const auto sets = s.sets();
    return check_seismic_steel(s.p, frames_ending_at(s.p), plain_design_sets(sets));
}

}  // namespace

TEST(SeismicSteel, MemberRowsByHand) {
    // lower column: bf/2tf = 10; Ca = 500e3/(0.9·250·11 700) = 0.18993 > 0.114, h/tw = 27.
    //   λhd: 0.32ρ = 7.390; web max(0.88ρ·(2.68 − Ca), 1.57ρ) = 50.605.
    //   λmd: 0.40ρ = 9.238; web max(1.29ρ·(2.12 − Ca), 1.57ρ) = 57.499.
    // beam: bf/2tf = 8.333, h/tw = 282/6.5 = 43.385, Ca = 0: λhd 2.57ρ = 59.352, λmd 3.96ρ = 91.452.
    struct Row {
        const char* title;
        double value, limit;
        bool ok;
    };
    struct Case {
        std::uint8_t ductility;
        std::vector<Row> rows;  // lower column, upper column (flange only checked), beam
    };
    const Case cases[] = {
        {2,
         {{"λhd sayap bf/2tf (kolom)", 10, 7.390083, false},
          {"λhd badan h/tw (kolom, Ca = 0.190)", 27, 50.604947, true},
          {"λhd sayap bf/2tf (kolom)", 10, 7.390083, false},
          {nullptr, 0, 0, true},
          {"λhd sayap bf/2tf (balok)", 150 / 18.0, 7.390083, false},
          {"λhd badan h/tw (balok, Ca = 0.000)", 282 / 6.5, 59.351608, true}}},
        {1,
         {{"λmd sayap bf/2tf (kolom)", 10, 9.237604, false},
          {"λmd badan h/tw (kolom, Ca = 0.190)", 27, 57.499139, true},
          {"λmd sayap bf/2tf (kolom)", 10, 9.237604, false},
          {nullptr, 0, 0, true},
          {"λmd sayap bf/2tf (balok)", 150 / 18.0, 9.237604, true},
          {"λmd badan h/tw (balok, Ca = 0.000)", 282 / 6.5, 91.452283, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ductility));
        const auto out = checks(stack(c.ductility).s);
        // six member rows; one strong-column–weak-beam row with ductility 2 only
        ASSERT_EQ(out.size(), c.ductility == 2 ? 7u : 6u);
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            SCOPED_TRACE(k);
            const Row& r = c.rows[k];
            EXPECT_EQ(out[k].clause, "SNI 7860 Tabel D1.1");
            if (!r.title) continue;  // the upper column's web: Ca of its own 200 kN
            EXPECT_EQ(out[k].title, r.title);
            EXPECT_NEAR(out[k].value, r.value, 1e-9);
            EXPECT_NEAR(out[k].limit, r.limit, 1e-5);
            EXPECT_EQ(out[k].ok, r.ok);
        }
    }
}

TEST(SeismicSteel, NoRowsWithoutSeismicDetailing) {
    Stack f = stack(0);
    EXPECT_TRUE(checks(f.s).empty());
    f = stack(2);
    f.s.p.seismic.enabled = false;
    EXPECT_TRUE(checks(f.s).empty());
}

TEST(SeismicSteel, StrongColumnWeakBeamByHand) {
    // Columns: Zc = 10·270²/4 + 300·15·285 = 1 464 750, Ag = 11 700;
    // ΣM*pc = Zc·(250 − 500e3/11 700) + Zc·(250 − 200e3/11 700) = 644.740 kN·m.
    // Beam: Mpr = 1.1·1.5·250·522 076.5 = 215.357 kN·m, Sh = 150, dc = 300, Lh = 6000 − 600 = 5400,
    // Vpr = 79.762 kN, M*pb = 215.357 + 79.762·0.300 = 239.285 kN·m.
    struct Case {
        const char* name;
        int extra_beams;  // 0: one beam; 1: a second equal beam opposite; 2: and a smaller one
        double value;
    };
    const Case cases[] = {{"one beam", 0, 644.740385 / 239.285063},
                          {"two beams", 1, 644.740385 / (2 * 239.285063)},
                          {"three beams: the two largest", 2, 644.740385 / (2 * 239.285063)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack f = stack(2);
        if (c.extra_beams >= 1) f.s.frame(f.s.joint(-6, 0, 4), f.b, f.beam_section);
        if (c.extra_beams >= 2) f.s.frame(f.b, f.s.joint(0, 5, 4), f.s.section("WF200", wf(200, 100, 5.5, 8)));
        f.s.finish();
        f.s.all_stations(f.lower, {-500, 0, 0, 0, 0, 0});
        f.s.all_stations(f.upper, {-200, 0, 0, 0, 0, 0});
        const auto out = checks(f.s);
        ASSERT_FALSE(out.empty());
        const SeismicSteelCheck& r = out.back();
        EXPECT_EQ(r.title, "Kolom kuat–balok lemah ΣM*pc/ΣM*pb di joint 2");
        EXPECT_EQ(r.clause, "SNI 7860 E3.4a");
        EXPECT_EQ(r.element, f.lower);
        EXPECT_NEAR(r.value, c.value, 1e-6);
        EXPECT_DOUBLE_EQ(r.limit, 1.0);
        EXPECT_EQ(r.ok, c.value > 1.0);
    }
}

TEST(SeismicSteel, JointsWithoutAStrongColumnRow) {
    const auto joint_rows = [](const std::vector<SeismicSteelCheck>& out) {
        return std::count_if(out.begin(), out.end(), [](const auto& r) { return r.clause == "SNI 7860 E3.4a"; });
    };
    // a released beam does not count; its joint gets no row
    Stack f = stack(2);
    f.s.p.frames[f.beam].release_i = true;
    EXPECT_EQ(joint_rows(checks(f.s)), 0);
    // a roof joint: no column continues upward
    f = stack(2);
    f.s.p.frames.erase(f.s.p.frames.begin() + std::ptrdiff_t(f.upper));
    f.s.finish();
    EXPECT_EQ(joint_rows(checks(f.s)), 0);
    // a column squashed beyond Fyc·Ag adds nothing: 3000 kN > 250·11 700 = 2925 kN
    f = stack(2);
    f.s.all_stations(f.lower, {-3000, 0, 0, 0, 0, 0});
    const auto out = checks(f.s);
    ASSERT_EQ(joint_rows(out), 1);
    EXPECT_NEAR(out.back().value, 1464750 * (250 - 200e3 / 11700) / 239285062.5, 1e-6);
}

TEST(SeismicSteel, BracesAndOtherShapes) {
    // box 100·100·5 brace over 7.211 m: (100 − 15)/5 = 17 > 0.65ρ = 15.011; A = 1900,
    // I = (100⁴ − 90⁴)/12 = 2 865 833, r = 38.837, KL/r = 7211.1/38.837 = 185.67 ≤ 200.
    SteelFrame s;
    s.p.design.ductility = 2;
    s.p.seismic.enabled = true;
    const std::size_t a = s.joint(0, 0, 0), c = s.joint(6, 0, 4), d = s.joint(6, 0, 0);
    s.frame(a, c, s.section("BOX", shape::Box{100, 100, 5}));
    s.frame(a, c, s.section("WF brace", wf(150, 75, 5, 7)));
    s.frame(a, d, s.section("C150", shape::Channel{150, 75, 6.5, 10}));  // a channel beam: no row
    s.frame(a, d, s.section("Pipe", shape::Pipe{200, 8}));               // a pipe beam: D/t = 25
    s.finish();
    const auto out = checks(s);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].title, "λhd dinding profil kotak b/t");
    EXPECT_DOUBLE_EQ(out[0].value, 17);
    EXPECT_NEAR(out[0].limit, 0.65 * k_rho, 1e-5);
    EXPECT_FALSE(out[0].ok);
    EXPECT_EQ(out[1].title, "Kelangsingan bresing KL/r");
    EXPECT_EQ(out[1].clause, "SNI 7860 F2.5a");
    EXPECT_NEAR(out[1].value, 185.6748, 1e-3);
    EXPECT_DOUBLE_EQ(out[1].limit, 200);
    EXPECT_TRUE(out[1].ok);
    EXPECT_EQ(out[2].title, "Kelangsingan bresing KL/r");  // the I-section brace: this row only
    EXPECT_EQ(out[2].element, 1u);
    EXPECT_EQ(out[3].title, "λhd pipa D/t");
    EXPECT_DOUBLE_EQ(out[3].value, 25);
    EXPECT_NEAR(out[3].limit, 10600 / 375.0, 1e-9);
}
