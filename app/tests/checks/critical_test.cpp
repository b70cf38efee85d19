// Critical responses and member deflection against closed forms and hand-picked extremes.
#include "checks/critical.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;

namespace {

constexpr double kE = 2.0e8;    // kPa
constexpr double kI = 1.0e-4;   // m⁴
constexpr std::size_t kN = 11;  // stations per member

// Members between the given joint pairs, all of one section; stations at tenths of the length.
struct Model {
    fea::FeModel m;
    fea::AnalysisResults r;
};

Model model_of(const std::vector<fea::Vec3>& joints, const std::vector<std::pair<std::size_t, std::size_t>>& members) {
    Model x;
    fea::Material mat;
    mat.e = kE;
    x.m.materials = {mat};
    fea::FeSection s;
    s.props.i33 = kI;
    x.m.sections = {s};
    for (const fea::Vec3& p : joints) {
        fea::FeJoint j;
        j.pos = p;
        x.m.joints.push_back(j);
    }
    fea::ResultSet set;
    set.name = "C";
    set.kind = fea::ResultKind::MaxMin;  // halves set apart by the tests
    for (auto [i, j] : members) {
        fea::FeMember f;
        f.i = i;
        f.j = j;
        x.m.frames.push_back(f);
        const fea::Vec3 d = joints[j] - joints[i];
        const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        auto& xs = x.r.stations.emplace_back();
        for (std::size_t k = 0; k < kN; ++k) xs.push_back(L * double(k) / double(kN - 1));
        set.max.member_forces.push_back(std::vector<fea::Six>(kN));
    }
    set.max.displacements.assign(joints.size(), fea::Six{});
    set.min = set.max;
    x.r.sets = {set};
    return x;
}

// M3 = w·x·(L − x)/2 on every station of member f, both halves.
void uniform_load(Model& x, std::size_t f, double w) {
    const auto& xs = x.r.stations[f];
    const double L = xs.back();
    for (std::size_t k = 0; k < xs.size(); ++k)
        for (auto* half : {&x.r.sets[0].max, &x.r.sets[0].min})
            half->member_forces[f][k][5] = w * xs[k] * (L - xs[k]) / 2.0;
}

}  // namespace

TEST(MemberDeflection, SimplySupportedBeamMatchesClosedForm) {
    // δ = 5wL⁴/(384EI) at mid-span; within 1 % on 11 stations.
    for (const double L : {4.0, 6.0, 9.0}) {
        SCOPED_TRACE(L);
        Model x = model_of({{0, 0, 0}, {L, 0, 0}}, {{0, 1}});
        const double w = 20.0;  // kN/m
        uniform_load(x, 0, w);
        const auto d = member_deflection(x.m, x.r.stations[0], fea::upper(x.r.sets[0]).member_forces[0], 0);
        const double expected = 5 * w * std::pow(L, 4) / (384 * kE * kI);
        EXPECT_NEAR(d.delta, expected, 0.01 * expected);
        EXPECT_NEAR(d.x, L / 2, 1e-12);
    }
}

TEST(MemberDeflection, LinearMomentIsExact) {
    // End moment M0 at i falling linearly to 0 at j (M3 positive): the chord deflection of a
    // simply supported beam under one end moment, y(x) = M0·x·(L − x)·(2L − x)/(6EIL), largest at
    // x = L(1 − 1/√3) = 0.4226 L; the stations carry the exact values there only at their points.
    const double L = 6.0, m0 = 100.0;
    Model x = model_of({{0, 0, 0}, {L, 0, 0}}, {{0, 1}});
    for (std::size_t k = 0; k < kN; ++k) x.r.sets[0].max.member_forces[0][k][5] = m0 * (1 - x.r.stations[0][k] / L);
    const auto d = member_deflection(x.m, x.r.stations[0], fea::upper(x.r.sets[0]).member_forces[0], 0);
    const double xs = 0.4 * L;  // the station nearest the peak
    EXPECT_NEAR(d.x, xs, 1e-12);
    EXPECT_NEAR(d.delta, m0 * xs * (L - xs) * (2 * L - xs) / (6 * kE * kI * L), 1e-12);
}

TEST(MemberDeflection, NothingToIntegrate) {
    Model x = model_of({{0, 0, 0}, {6, 0, 0}}, {{0, 1}});
    uniform_load(x, 0, -20.0);  // hogging only
    const auto& f = x.r.sets[0].max.member_forces[0];
    const auto hog = member_deflection(x.m, x.r.stations[0], f, 0);
    EXPECT_EQ(hog.delta, 0.0);
    EXPECT_EQ(hog.x, 0.0);
    EXPECT_EQ(member_deflection(x.m, std::span(x.r.stations[0]).first(1), f, 0).delta, 0.0);
    EXPECT_EQ(member_deflection(x.m, x.r.stations[0], f, 5).delta, 0.0);  // no such frame
    x.m.sections[0].props.i33 = 0.0;
    uniform_load(x, 0, 20.0);
    EXPECT_EQ(member_deflection(x.m, x.r.stations[0], f, 0).delta, 0.0);
}

TEST(CriticalMembers, EachKindFromItsExtremeInKindOrder) {
    // Three level beams; the extremes put by hand: M+ 80 on beam 1, M− −90 on beam 2 (minima
    // half), N −300 on beam 0, N +50 on beam 2, V2 −120 against V3 110 on beam 1; joint 2 down
    // 7 mm in the minima half; beam 1 sagging under w = 20 kN/m is the only span deflection.
    Model x = model_of({{0, 0, 3}, {6, 0, 3}, {12, 0, 3}, {18, 0, 3}}, {{0, 1}, {1, 2}, {2, 3}});
    auto& mx = x.r.sets[0].max;
    auto& mn = x.r.sets[0].min;
    uniform_load(x, 1, 20.0);          // M3 up to 20·36/8 = 90 at mid-span of beam 1, both halves
    mx.member_forces[1][5][5] = 80.0;  // beam 1 mid-span now 80 in the maxima half
    mn.member_forces[1][5][5] = 80.0;
    mn.member_forces[2][3][5] = -90.0;
    mx.member_forces[0][2][0] = -300.0;
    mx.member_forces[2][10][0] = 50.0;
    mx.member_forces[1][0][1] = -120.0;
    mx.member_forces[1][0][2] = 110.0;
    mn.displacements[2][2] = -0.007;
    mx.displacements[1][2] = -0.003;
    const auto items = find_critical_members(x.m, x.r, 0, {});
    ASSERT_EQ(items.size(), 7u);
    struct Want {
        CriticalKind kind;
        std::size_t frame;
        double x, value;
    };
    const Want want[] = {
        {CriticalKind::MomentPos, 1, 2.4, 20 * 2.4 * 3.6 / 2},  // 86.4 at x = 2.4 m beats the 80 put at 3 m
        {CriticalKind::MomentNeg, 2, 1.8, -90.0},
        {CriticalKind::Compression, 0, 1.2, -300.0},
        {CriticalKind::Tension, 2, 6.0, 50.0},
        {CriticalKind::Shear, 1, 0.0, -120.0},
    };
    for (std::size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(critical_label(want[k].kind));
        EXPECT_EQ(items[k].kind, want[k].kind);
        EXPECT_EQ(items[k].frame, want[k].frame);
        EXPECT_NEAR(items[k].x, want[k].x, 1e-12);
        EXPECT_NEAR(items[k].value, want[k].value, 1e-9);
    }
    EXPECT_EQ(items[5].kind, CriticalKind::JointUz);
    EXPECT_EQ(items[5].joint, 2u);
    EXPECT_FALSE(items[5].frame);
    EXPECT_NEAR(items[5].value, -7.0, 1e-12);
    EXPECT_EQ(items[6].kind, CriticalKind::SpanDeflection);
    EXPECT_EQ(items[6].frame, 1u);
    // δ from the diagram as stored; the note is L/δ rounded
    const auto d = member_deflection(x.m, x.r.stations[1], mx.member_forces[1], 1);
    EXPECT_NEAR(items[6].value, -d.delta * 1000, 1e-12);
    EXPECT_EQ(items[6].note, "L/" + std::to_string(std::llround(6.0 / d.delta)));
}

TEST(CriticalMembers, SignificanceTiesAndEnabledFrames) {
    Model x = model_of({{0, 0, 3}, {6, 0, 3}, {12, 0, 3}}, {{0, 1}, {1, 2}});
    auto& mx = x.r.sets[0].max;
    // equal M3 on both beams: the lower frame index wins; nothing else is significant
    mx.member_forces[0][4][5] = 40.0;
    mx.member_forces[1][4][5] = 40.0;
    x.r.sets[0].min = mx;
    auto items = find_critical_members(x.m, x.r, 0, {});
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].kind, CriticalKind::MomentPos);
    EXPECT_EQ(items[0].frame, 0u);
    EXPECT_EQ(items[1].kind, CriticalKind::SpanDeflection);  // no M−, N, V, joint item
    EXPECT_EQ(items.size(), 2u);
    // frame 0 disabled: frame 1 gives the items; an enabled list shorter than the frames
    items = find_critical_members(x.m, x.r, 0, {false});
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].frame, 1u);
    items = find_critical_members(x.m, x.r, 0, {false, false});
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(find_critical_members(x.m, x.r, 1, {}).empty());  // no such result set
}

TEST(CriticalMembers, OnlyRoughlyHorizontalMembersDeflect) {
    // A 6 m member rising 0.11 L is never a span-deflection candidate; 0.09 L is.
    for (const auto& [rise, found] : {std::pair{0.11, false}, std::pair{0.09, true}}) {
        SCOPED_TRACE(rise);
        const double h = 6.0 * rise / std::sqrt(1 - rise * rise);  // |Δz| = rise · L
        Model x = model_of({{0, 0, 0}, {6, 0, h}}, {{0, 1}});
        uniform_load(x, 0, 20.0);
        const auto items = find_critical_members(x.m, x.r, 0, {});
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().kind == CriticalKind::SpanDeflection, found);
    }
}
