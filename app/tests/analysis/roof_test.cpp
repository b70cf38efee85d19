#include "analysis/roof.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "project/types.hpp"

using namespace tavik;

namespace {

std::size_t joint(Project& p, double x, double y, double z) {
    PJoint j;
    j.pos = {x, y, z};
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

std::size_t frame(Project& p, std::size_t i, std::size_t j, bool truss = false) {
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = 0;
    f.truss = truss;
    p.frames.push_back(f);
    return p.frames.size() - 1;
}

// Four columns from z = 0 and a ring of four beams at z = level around an lx × ly plan. The
// beams are stored from (0,0) to (lx,0), (lx,0) to (lx,ly), (lx,ly) to (0,ly) and (0,ly) to (0,0).
Project ring_project(double lx, double ly, double level = 3.5) {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0, 0, 25000, 0, false});
    FrameSection s;
    s.name = "B";
    s.shape = shape::Rect{300, 500};
    p.sections.push_back(s);
    const double xs[] = {0, lx, lx, 0}, ys[] = {0, 0, ly, ly};
    std::size_t top[4];
    for (int k = 0; k < 4; ++k) {
        const std::size_t b = joint(p, xs[k], ys[k], 0);
        top[k] = joint(p, xs[k], ys[k], level);
        frame(p, b, top[k]);
    }
    for (int k = 0; k < 4; ++k) frame(p, top[k], top[(k + 1) % 4]);
    return p;
}

RoofDef gable(double slope, double spacing, double overhang) {
    RoofDef d;
    d.enabled = true;
    d.form = 0;
    d.slope_deg = slope;
    d.spacing = spacing;
    d.overhang = overhang;
    d.cover_q = 0.1;
    d.frame_q = 0.15;
    d.ceiling_q = 0.18;
    d.me_q = 0.1;
    return d;
}

double total(const RoofLoadList& list, LoadDir dir) {
    double sum = 0.0;
    for (const auto& [m, l] : list) {
        if (const auto* pt = std::get_if<fea::PointLoad>(&l)) {
            if (pt->dir == dir) sum += pt->p;
        } else {
            const auto& d = std::get<fea::DistributedLoad>(l);
            if (d.dir == dir) sum += 0.5 * (d.wa + d.wb) * (d.b - d.a);
        }
    }
    return sum;
}

}  // namespace

TEST(Roof, LiveLoadReductionFollowsSni1727) {
    // SNI 1727 §4.8.2: R1 = 1.2 − 0.011 At between 18.58 and 55.74 m²; R2 = 1.2 − 0.05 F, F = 12 tan α
    struct Case {
        double at, r1;
    } r1_cases[] = {{18.58, 1.0}, {37.16, 1.2 - 0.011 * 37.16}, {60, 0.6}, {10, 1.0}};
    for (const auto& c : r1_cases) {
        SCOPED_TRACE(c.at);
        EXPECT_NEAR(roof_live_r1(c.at), c.r1, 1e-12);
    }
    EXPECT_NEAR(roof_live_r1(37.16), 0.79124, 1e-9);
    // 18.43°: F = 3.9988 ≤ 4; 30°: F = 6.9282 → 1.2 − 0.34641 = 0.85359; 50°: F = 14.3 ≥ 12
    struct Slope {
        double deg, r2;
    } r2_cases[] = {{18.43, 1.0}, {30, 0.853589838}, {50, 0.6}};
    for (const auto& c : r2_cases) {
        SCOPED_TRACE(c.deg);
        EXPECT_NEAR(roof_live_r2(c.deg), c.r2, 1e-9);
    }
    EXPECT_DOUBLE_EQ(roof_live_load(0.6, 0.6), 0.58);  // 0.3456 raised to the lower limit
    EXPECT_DOUBLE_EQ(roof_live_load(1.0, 1.0), 0.96);
    EXPECT_NEAR(roof_live_load(0.79124, 1.0), 0.96 * 0.79124, 1e-12);
}

TEST(Roof, RainLoadByMethod) {
    struct Case {
        std::size_t rain;
        double head, slope, q;
    } cases[] = {
        {1, 0, 10, 0.2},     // 0.4 − 0.08 = 0.32, capped at 0.20
        {1, 0, 30, 0.16},    // 0.4 − 0.24
        {1, 0, 50, 0.0},     // 50° and steeper: none
        {2, 25, 30, 0.245},  // SNI 1727 ch. 8: 0.0098 × (ds + dh) = 0.0098 × 25
        {2, -5, 30, 0.0},   {0, 25, 10, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rain * 100 + c.slope);
        EXPECT_NEAR(roof_rain_load(c.rain, c.head, c.slope), c.q, 1e-12);
    }
}

TEST(Roof, VelocityPressureTakesKzAtLeastAt4_6m) {
    WindSettings w;
    w.v = 30;
    w.exposure = Exposure::C;
    w.kd = 0.85;
    // Kz = 2.01 (4.6 / 274.32)^(2/9.5) = 0.849976; qh = 0.613 × 0.849976 × 0.85 × 30² / 1000
    EXPECT_NEAR(roof_velocity_pressure(w, 3.0), 0.398592, 1e-6);
    EXPECT_DOUBLE_EQ(roof_velocity_pressure(w, 3.0), roof_velocity_pressure(w, 4.6));
    w.exposure = Exposure::B;  // Kz = 2.01 (10 / 365.76)^(2/7) = 0.718735
    EXPECT_NEAR(roof_velocity_pressure(w, 10.0), 0.613 * 0.718735 * 0.85 * 900 / 1000, 1e-6);
}

TEST(Roof, PressureCoefficientsFromTablesAndFlatZones) {
    struct Case {
        double slope, ratio, windward, leeward;
    } cases[] = {
        {10, 0.25, -0.7, -0.3},   {5, 0.25, -0.7, -0.3},  // slopes below 10° read the 10° column
        {12.5, 0.25, -0.6, -0.4},                         // halfway between 10° and 15°
        {20, 0.75, -0.55, -0.6},                          // halfway between h/L 0.5 and 1.0
        {60, 2.0, 0.0, -0.6},                             // above 45° and above 1.0
        {30, 0.375, -0.2, -0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slope * 10 + c.ratio);
        EXPECT_NEAR(roof_cp_by_slope(c.slope, c.ratio, kRoofCpWindward), c.windward, 1e-12);
        EXPECT_NEAR(roof_cp_by_slope(c.slope, c.ratio, kRoofCpLeeward), c.leeward, 1e-12);
    }
    // flat roof: r = h / span within 0.5 … 1
    struct Flat {
        double h, span, windward, leeward;
    } flats[] = {
        {2, 8, -0.9, -0.3},  // r = 0.5 (limited), h < span / 2: base −0.3
        {6, 8, -1.1, -0.6},  // r = 0.75: −0.9 − 0.2; base −0.5 → −0.7 halfway
        {8, 8, -1.3, -0.7},  // r = 1: base −0.9 → other −0.7
    };
    for (const auto& c : flats) {
        SCOPED_TRACE(c.h);
        const auto [w, l] = flat_roof_cp(c.h, c.span);
        EXPECT_NEAR(w, c.windward, 1e-12);
        EXPECT_NEAR(l, c.leeward, 1e-12);
    }
}

TEST(Roof, ProfileAtInterpolatesAndHoldsEnds) {
    const RoofProfile pr = {{0, 1}, {2, 3}, {4, 3}};
    EXPECT_DOUBLE_EQ(profile_at(pr, -1), 1);
    EXPECT_DOUBLE_EQ(profile_at(pr, 1), 2);
    EXPECT_DOUBLE_EQ(profile_at(pr, 3), 3);
    EXPECT_DOUBLE_EQ(profile_at(pr, 9), 3);
}

TEST(Roof, ProfileLoadsSplitAtBreakpointsAndFollowMemberDirection) {
    const RoofProfile pr = {{0, 0}, {3, 6}, {6, 0}};
    const LineBeam beams[] = {{7, 0, 6, true}, {8, 6, 0, false}};
    RoofLoadList out;
    profile_loads_on_beams(beams, pr, LoadDir::Gravity, out);
    ASSERT_EQ(out.size(), 4u);
    const auto& up = std::get<fea::DistributedLoad>(out[0].second);
    EXPECT_EQ(out[0].first, 7u);
    EXPECT_DOUBLE_EQ(up.a, 0);
    EXPECT_DOUBLE_EQ(up.b, 3);
    EXPECT_DOUBLE_EQ(up.wa, 0);
    EXPECT_DOUBLE_EQ(up.wb, 6);
    // the reversed beam measures from its end i at t = 6: the piece 0 … 3 lies at 3 … 6 from i
    const auto& back = std::get<fea::DistributedLoad>(out[2].second);
    EXPECT_EQ(out[2].first, 8u);
    EXPECT_DOUBLE_EQ(back.a, 3);
    EXPECT_DOUBLE_EQ(back.b, 6);
    EXPECT_DOUBLE_EQ(back.wa, 6);
    EXPECT_DOUBLE_EQ(back.wb, 0);
    EXPECT_NEAR(total(out, LoadDir::Gravity), 2 * 18.0, 1e-12);
}

TEST(Roof, RingBeamsAreTheHighestNonTrussLevel) {
    Project p = ring_project(12, 8);
    // a truss chord above the ring does not count
    const std::size_t a = joint(p, 0, 4, 6), b = joint(p, 12, 4, 6);
    frame(p, a, b, true);
    const auto [level, members] = top_ring_beams(p);
    EXPECT_DOUBLE_EQ(level, 3.5);
    EXPECT_EQ(members, (std::vector<std::size_t>{4, 5, 6, 7}));
    EXPECT_EQ(next_frame_at_level(p, 3.5, 6), std::optional<std::size_t>(6));
    EXPECT_EQ(next_frame_at_level(p, 3.5, 8), std::nullopt);
    const auto eave = ring_beams_on_line(p, members, 0, 8.0);
    ASSERT_EQ(eave.size(), 1u);
    EXPECT_EQ(eave[0].member, 6u);
    EXPECT_DOUBLE_EQ(eave[0].t_i, 12);
    EXPECT_FALSE(eave[0].ascending);

    Project empty;
    EXPECT_TRUE(generate_roof(empty, gable(30, 1.2, 0)).notes ==
                std::vector<std::string>{"Atap: tidak ada balok ring (balok horizontal di level teratas)."});
}

TEST(Roof, GableLayoutAndSupportLoads) {
    const Project p = ring_project(12, 8);
    const RoofDef d = gable(30, 1.2, 0.6);
    const RoofResult r = generate_roof(p, d);
    EXPECT_TRUE(r.notes.empty());
    EXPECT_TRUE(r.ridge_along_x);
    EXPECT_DOUBLE_EQ(r.span, 8);
    EXPECT_DOUBLE_EQ(r.length, 12);
    EXPECT_EQ(r.truss_count, 11u);
    EXPECT_NEAR(r.truss_spacing, 1.2, 1e-12);
    EXPECT_NEAR(r.rise, std::tan(std::numbers::pi / 6) * 4, 1e-12);
    EXPECT_NEAR(r.mean_height, r.rise / 2 + 3.5, 1e-12);
    // qD = (0.10 + 0.15) / cos 30° + 0.18 + 0.10
    const double qd = 0.25 / std::cos(std::numbers::pi / 6) + 0.28;
    EXPECT_NEAR(r.dead_q, qd, 1e-12);
    // At = (8 + 2 × 0.6) × 1.2 = 11.04 m² → R1 = 1; F = 6.93 → R2 = 0.85359; Lr = 0.81945
    EXPECT_NEAR(r.trib_area, 11.04, 1e-12);
    EXPECT_NEAR(r.live_q, 0.96 * 0.853589838, 1e-9);
    ASSERT_EQ(r.supports.size(), 22u);
    // every support, the end ones too (0.6 + 0.6 = 1.2 m wide), carries (4 + 0.6) × 1.2 × q
    for (const RoofSupportRow& s : r.supports) {
        EXPECT_NEAR(s.dead, 4.6 * 1.2 * qd, 1e-12);
        EXPECT_NEAR(s.live, 4.6 * 1.2 * r.live_q, 1e-12);
        EXPECT_NEAR(s.uplift, 0.9 * s.dead, 1e-12);  // no roof wind
        EXPECT_DOUBLE_EQ(s.z, 3.5);
    }
    EXPECT_NEAR(r.supports[2].x, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(r.supports[3].y, 8);
    // the point loads on the ring beams add up to the roof: qD × (8 + 1.2) × (12 + 1.2)
    EXPECT_EQ(r.dead_loads.size(), 22u);
    EXPECT_NEAR(total(r.dead_loads, LoadDir::Gravity), qd * 9.2 * 13.2, 1e-9);
    EXPECT_TRUE(r.wind_x_loads.empty());
    // a point on the reversed eave beam (stored from x = 12 to 0) is measured from its end i
    const auto& last = std::get<fea::PointLoad>(r.dead_loads[3].second);
    EXPECT_EQ(r.dead_loads[3].first, 6u);
    EXPECT_NEAR(last.a, 12 - 1.2, 1e-12);
}

TEST(Roof, MonoPitchWithoutOverhangSharesHalf) {
    const Project p = ring_project(12, 8);
    RoofDef d = gable(15, 2.0, 0);
    d.form = 2;
    const RoofResult r = generate_roof(p, d);
    EXPECT_NEAR(r.rise, std::tan(15 * std::numbers::pi / 180) * 8, 1e-12);
    EXPECT_NEAR(r.trib_area, 8 * 2.0, 1e-12);
    ASSERT_EQ(r.supports.size(), 14u);
    EXPECT_NEAR(r.supports[2].dead, r.dead_q * 8 * 2.0 / 2, 1e-12);
    EXPECT_NEAR(r.supports[3].dead, r.dead_q * 8 * 2.0 / 2, 1e-12);
    // with an overhang the low eave takes more: far = (span − ov) A / 2 span
    d.overhang = 1.0;
    const RoofResult o = generate_roof(p, d);
    const double area = (8 + 1.0) * 2.0, far = (8 - 1.0) * area * 0.5 / 8;
    EXPECT_NEAR(o.supports[2].dead, far * o.dead_q, 1e-12);           // high side c0
    EXPECT_NEAR(o.supports[3].dead, (area - far) * o.dead_q, 1e-12);  // low eave c1
}

TEST(Roof, SpacingAndSlopeAreLimited) {
    const Project p = ring_project(12, 8);
    RoofDef d = gable(80, 0.1, -1);
    const RoofResult r = generate_roof(p, d);
    EXPECT_EQ(r.truss_count, 41u);  // 12 / 0.3 = 40 bays
    EXPECT_NEAR(r.slope, 75 * std::numbers::pi / 180, 1e-12);
    EXPECT_DOUBLE_EQ(r.overhang, 0);
    d.spacing = std::nan("");  // a missing spacing counts as the smallest
    EXPECT_EQ(generate_roof(p, d).truss_count, 41u);
}

TEST(Roof, HipRoofLoadsTheEavesAndEnds) {
    const Project p = ring_project(10, 6);
    RoofDef d = gable(30, 1.0, 0);
    d.form = 1;
    const RoofResult r = generate_roof(p, d);
    EXPECT_TRUE(r.hip);
    EXPECT_EQ(r.truss_count, 0u);
    const double q = r.dead_q;
    // eave 0 … 3 m rising to 3q, flat over 4 m, falling over the last 3 m (21 q per eave);
    // each hip end a triangle peaking at 3q at its middle (9 q); in all q × 10 × 6
    EXPECT_NEAR(total(r.dead_loads, LoadDir::Gravity), 60 * q, 1e-9);
    HipLayout h;
    h.a0 = 0, h.a1 = 10, h.c0 = 0, h.c1 = 6, h.span = 6, h.length = 10;
    const RoofProfile eave = hip_eave_profile(h, 2.0);
    ASSERT_EQ(eave.size(), 4u);
    EXPECT_DOUBLE_EQ(eave[1].t, 3);
    EXPECT_DOUBLE_EQ(eave[1].w, 6);
    EXPECT_DOUBLE_EQ(eave[2].t, 7);
    ASSERT_EQ(r.dead_loads.size(), 3u + 3u + 2u + 2u);
    ASSERT_EQ(r.supports.size(), 2u);
    EXPECT_NEAR(r.supports[0].dead, 3 * q, 1e-12);  // b = min(3, 5) + 0
    EXPECT_DOUBLE_EQ(r.supports[0].x, 5);
    EXPECT_DOUBLE_EQ(r.supports[1].y, 6);
}

TEST(Roof, SupportOffTheRingLosesItsLoadsOnly) {
    // the eave at y = 0 has a beam only from x = 2 to 12
    Project p = ring_project(12, 8);
    const std::size_t mid = joint(p, 2, 0, 3.5);
    p.frames[4].i = mid;  // was (0,0) → (12,0)
    // keep the plan: a short beam along x = 0 up to the corner
    const RoofResult r = generate_roof(p, gable(30, 1.2, 0));
    ASSERT_EQ(r.notes.size(), 2u);  // trusses at x = 0 and 1.2
    EXPECT_EQ(r.notes[0], "Atap: tumpuan kuda-kuda di 0.00, 0.00 tidak berada di balok ring.");
    EXPECT_EQ(r.notes[1], "Atap: tumpuan kuda-kuda di 1.20, 0.00 tidak berada di balok ring.");
    EXPECT_EQ(r.dead_loads.size(), 22u - 2u);
    EXPECT_GT(r.supports[0].dead, 0);  // the row keeps its values
}

TEST(Roof, IncompleteEaveIsNoted) {
    Project p = ring_project(12, 8);
    p.frames.erase(p.frames.begin() + 6);  // the eave at y = 8
    const RoofResult r = generate_roof(p, gable(30, 1.2, 0));
    ASSERT_FALSE(r.notes.empty());
    EXPECT_EQ(r.notes[0], "Atap: balok ring di tepi y = 0.00 / 8.00 m tidak lengkap.");
    EXPECT_EQ(r.notes.size(), 1u + 11u);
}

TEST(Roof, GableWindReactionsBalanceThePressures) {
    Project p = ring_project(12, 8);
    p.wind.v = 30;
    RoofDef d = gable(30, 1.2, 0.6);
    d.wind = true;
    const RoofResult r = generate_roof(p, d);
    // h = 2.3094 / 2 + 3.5 = 4.6547 m, above 4.6 m
    EXPECT_NEAR(r.qh, 0.613 * 2.01 * std::pow(4.654700538 / 274.32, 2 / 9.5) * 0.85 * 900 / 1000, 1e-9);
    EXPECT_DOUBLE_EQ(r.gcpi, 0.18);
    // h/L = 4.655 / 8 = 0.5818 at 30°: windward −0.2 … −0.3 between h/L 0.5 and 1, leeward −0.6
    const double ratio = r.mean_height / 8;
    EXPECT_NEAR(r.cp_windward, -0.2 - 0.1 * (ratio - 0.5) / 0.5, 1e-12);
    EXPECT_NEAR(r.cp_leeward, -0.6, 1e-12);
    EXPECT_NEAR(r.p_windward, r.qh * (0.85 * r.cp_windward - 0.18), 1e-12);
    double wy = 0, expected = 0;
    for (std::size_t k = 0; k < r.supports.size(); k += 2) {
        wy += r.supports[k].wy_vertical + r.supports[k + 1].wy_vertical;
        expected += 1.2 * 4.6 * (r.p_windward + r.p_leeward);  // every truss 1.2 m wide
        EXPECT_DOUBLE_EQ(r.supports[k].wy_horizontal, r.supports[k + 1].wy_horizontal);
        EXPECT_NEAR(r.supports[k].uplift,
                    std::min({r.supports[k].wx_vertical, r.supports[k].wy_vertical, 0.0}) + 0.9 * r.supports[k].dead,
                    1e-12);
    }
    EXPECT_NEAR(wy, expected, 1e-9);
    // the end triangle's horizontal wind acts at the first truss only
    EXPECT_NEAR(r.supports[0].wx_horizontal, r.qh * 0.85 * 1.3 * 8 * r.rise * 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(r.supports[2].wx_horizontal, 0);
    EXPECT_NEAR(total(r.wind_y_loads, LoadDir::Gravity), wy, 1e-9);
}

TEST(Roof, PlanesOfEachForm) {
    const Project p = ring_project(12, 8);
    RoofDef d = gable(30, 1.2, 0.6);
    EXPECT_EQ(roof_planes(0, false, generate_roof(p, d)).size(), 7u + 4u * 11u);
    d.form = 2;
    EXPECT_EQ(roof_planes(2, false, generate_roof(p, d)).size(), 4u + 3u * 11u);
    const Project sq = ring_project(8, 8);
    d.form = 1;
    const auto hip = roof_planes(1, false, generate_roof(sq, d));
    ASSERT_EQ(hip.size(), 9u);
    // square plan: the ridge is one point at the middle
    EXPECT_DOUBLE_EQ(hip[4].first.x, hip[4].second.x);
    EXPECT_DOUBLE_EQ(hip[4].first.x, 4);
    EXPECT_DOUBLE_EQ(hip[4].first.y, 4);
    EXPECT_NEAR(hip[4].first.z, 3.5 + std::tan(std::numbers::pi / 6) * 4, 1e-12);
    EXPECT_TRUE(roof_planes(0, false, RoofResult{}).empty());
}

TEST(Roof, EnsureRoofLoadCasesAddsOnlyWhatIsMissing) {
    Project p;
    RoofDef d = gable(30, 1.2, 0);
    d.rain = 1;
    d.wind = true;
    p.roof = d;
    PCase dead;
    dead.name = "DEAD";
    dead.kind = CaseKind::Dead;
    p.cases.push_back(dead);
    PCase wx;
    wx.name = "WX";
    wx.kind = CaseKind::Other;
    p.cases.push_back(wx);
    ensure_roof_load_cases(p);
    ASSERT_EQ(p.cases.size(), 5u);
    EXPECT_EQ(p.cases[2].name, "Lr");
    EXPECT_EQ(p.cases[2].kind, CaseKind::RoofLive);
    EXPECT_EQ(p.cases[3].name, "R");
    EXPECT_EQ(p.cases[4].name, "WY");
    EXPECT_TRUE(p.cases[4].auto_);
    EXPECT_EQ(p.cases[1].kind, CaseKind::Other);

    Project q;
    d.slope_deg = 50;
    d.wind = false;
    q.roof = d;
    ensure_roof_load_cases(q);
    ASSERT_EQ(q.cases.size(), 2u);  // SDL and Lr; no rain on a 50° roof
    EXPECT_EQ(q.cases[0].name, "SDL");
    EXPECT_EQ(q.cases[0].kind, CaseKind::SuperDead);
    q.roof->enabled = false;
    q.cases.clear();
    ensure_roof_load_cases(q);
    EXPECT_TRUE(q.cases.empty());
}

TEST(Roof, SummaryRows) {
    const Project p = ring_project(12, 8);
    struct Case {
        std::size_t form;
        bool wind;
        std::size_t rows;
    } cases[] = {{0, false, 10}, {1, false, 9}, {0, true, 12}, {1, true, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form * 10 + c.wind);
        RoofDef d = gable(30, 1.2, 0.6);
        d.form = c.form;
        d.wind = c.wind;
        EXPECT_EQ(roof_summary_rows(d, generate_roof(p, d)).size(), c.rows);
    }
    RoofDef d = gable(30, 1.2, 0.6);
    d.rain = 2;
    d.rain_head = 25;
    const auto rows = roof_summary_rows(d, generate_roof(p, d));
    EXPECT_EQ(rows[0].second, "Pelana (gable)");
    EXPECT_EQ(rows[2].second, "8.00 m / 12.00 m");
    EXPECT_EQ(rows[4].second, "11 buah @ 1.20 m (rencana 1.20 m)");
    EXPECT_EQ(rows[9].first, "Air hujan R");
    EXPECT_EQ(rows[9].second, "SNI 1727 Bab 8: 0,0098·(ds+dh) = 0,0098·25 → 0.245 kN/m²");
    // a result whose layout stopped early gives zeros
    const auto empty = roof_summary_rows(d, RoofResult{});
    EXPECT_EQ(empty[2].second, "0.00 m / 0.00 m");
}

TEST(Roof, SlopesBelowTenDegreesUseTheFlatRoofZones) {
    const Project p = ring_project(12, 8);
    for (double slope : {5.0, 10.0}) {
        SCOPED_TRACE(slope);
        const RoofResult r = generate_roof(p, gable(slope, 1.2, 0));
        const double ratio = std::clamp(r.mean_height / 8, 0.25, 1.0);
        const auto flat = flat_roof_cp(r.mean_height, 8);
        const double windward = slope < 10 ? flat.first : roof_cp_by_slope(slope, ratio, kRoofCpWindward);
        const double leeward = slope < 10 ? flat.second : roof_cp_by_slope(slope, ratio, kRoofCpLeeward);
        EXPECT_DOUBLE_EQ(r.cp_windward, windward);
        EXPECT_DOUBLE_EQ(r.cp_leeward, leeward);
    }
    // 5°: h = 3.5 + 0.175 = 3.675 < span / 2 … r limited to 0.5: −0.9 and −0.3
    const RoofResult flat = generate_roof(p, gable(5.0, 1.2, 0));
    EXPECT_NEAR(flat.cp_windward, -0.9, 1e-12);
    EXPECT_NEAR(flat.cp_leeward, -0.3, 1e-12);
}
