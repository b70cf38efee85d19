#include "results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 3 joints, 2 members of 11 stations, 4 shells, every value v.
fea::Results filled(double v) {
    fea::Results r;
    r.displacements.assign(3, {v, v, v, v, v, v});
    r.reactions = r.displacements;
    r.member_forces.assign(2, std::vector<fea::Six>(11, {v, v, v, v, v, v}));
    r.shell_forces.assign(4, {v, v, v, v, v, v, v, v});
    r.totals = {v, v, v, v, v, v};
    return r;
}

fea::ResultSet signed_set(double v) { return {"case", filled(v), filled(v), fea::ResultKind::Signed}; }
fea::ResultSet spectral_set(double m) { return {"rs", filled(-m), filled(m), fea::ResultKind::Spectral}; }
fea::ResultSet maxmin_set(double lo, double hi) { return {"mm", filled(lo), filled(hi), fea::ResultKind::MaxMin}; }

// Every value of r equals v (a NaN v asks for NaN everywhere).
void expect_all(const fea::Results& r, double v) {
    auto check = [v](double x) {
        if (std::isnan(v)) EXPECT_TRUE(std::isnan(x));
        else EXPECT_NEAR(x, v, 1e-12);
    };
    ASSERT_EQ(r.displacements.size(), 3u);
    ASSERT_EQ(r.member_forces.size(), 2u);
    ASSERT_EQ(r.member_forces[1].size(), 11u);
    ASSERT_EQ(r.shell_forces.size(), 4u);
    for (const auto& a : r.displacements) for (double x : a) check(x);
    for (const auto& a : r.reactions) for (double x : a) check(x);
    for (const auto& m : r.member_forces) for (const auto& a : m) for (double x : a) check(x);
    for (const auto& a : r.shell_forces) for (double x : a) check(x);
    for (double x : r.totals) check(x);
}

}  // namespace

// The combination table, every value worked by hand.
TEST(Results, CombinationTable) {
    const auto c3 = signed_set(3.0), c2n = signed_set(-2.0), c7 = signed_set(7.0);
    const auto s5 = spectral_set(5.0), s2 = spectral_set(2.0);
    const auto mm = maxmin_set(-1.0, 4.0);
    const auto m3 = signed_set(-3.0), p4 = signed_set(4.0);
    struct Case {
        const char* name;
        fea::ComboType type;
        std::vector<fea::ComboTerm> terms;
        double min, max;
        fea::ResultKind kind;
    };
    const Case cases[] = {
        {"linear signed ×−1.5", fea::ComboType::Linear, {{&c7, -1.5}}, -10.5, -10.5, fea::ResultKind::Signed},
        {"linear two cases", fea::ComboType::Linear, {{&c3, 1.2}, {&c7, 1.6}}, 14.8, 14.8, fea::ResultKind::Signed},
        {"linear case ± spectral", fea::ComboType::Linear, {{&c7, 1.0}, {&s5, 1.0}}, 2.0, 12.0, fea::ResultKind::MaxMin},
        {"linear spectral ×−0.3", fea::ComboType::Linear, {{&s5, -0.3}}, -1.5, 1.5, fea::ResultKind::MaxMin},
        {"linear maxmin ×−1", fea::ComboType::Linear, {{&mm, -1.0}}, -4.0, 1.0, fea::ResultKind::MaxMin},
        {"envelope one term", fea::ComboType::Envelope, {{&c7, 2.0}}, 14.0, 14.0, fea::ResultKind::MaxMin},
        {"envelope 3 and −2", fea::ComboType::Envelope, {{&c3, 1.0}, {&c2n, 1.0}}, -2.0, 3.0, fea::ResultKind::MaxMin},
        {"envelope with maxmin", fea::ComboType::Envelope, {{&c3, 1.0}, {&mm, 1.0}}, -1.0, 4.0, fea::ResultKind::MaxMin},
        {"abssum −3 and 0.5·4", fea::ComboType::AbsSum, {{&m3, 1.0}, {&p4, 0.5}}, -5.0, 5.0, fea::ResultKind::MaxMin},
        {"srss −3 and 0.5·4", fea::ComboType::Srss, {{&m3, 1.0}, {&p4, 0.5}}, -std::sqrt(13.0), std::sqrt(13.0),
         fea::ResultKind::MaxMin},
        // √(5² + (0.3·2)²)
        {"srss of spectral sets", fea::ComboType::Srss, {{&s5, 1.0}, {&s2, 0.3}}, -std::sqrt(25.36),
         std::sqrt(25.36), fea::ResultKind::MaxMin},
        {"abssum maxmin", fea::ComboType::AbsSum, {{&mm, 1.0}, {&c2n, 1.0}}, -6.0, 6.0, fea::ResultKind::MaxMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = fea::combine_results("combo", c.type, c.terms);
        EXPECT_EQ(r.name, "combo");
        EXPECT_EQ(r.kind, c.kind);
        expect_all(r.min, c.min);
        expect_all(r.max, c.max);

        // evaluated again into a set of stale values and a larger shape: the same values in the
        // set's own buffers
        fea::ResultSet again = maxmin_set(99.0, -99.0);
        for (fea::Results* b : {&again.min, &again.max}) {
            b->displacements.resize(5, {99, 99, 99, 99, 99, 99});
            b->member_forces.resize(3, std::vector<fea::Six>(20, {99, 99, 99, 99, 99, 99}));
            b->member_forces[0].resize(20, {99, 99, 99, 99, 99, 99});
        }
        const fea::Six* kept_min = again.min.member_forces[0].data();
        const fea::Six* kept_max = again.max.member_forces[1].data();
        fea::combine_results_into(again, "combo", c.type, c.terms);
        EXPECT_EQ(again.name, "combo");
        EXPECT_EQ(again.kind, c.kind);
        expect_all(again.min, c.min);
        expect_all(again.max, c.max);
        EXPECT_EQ(again.min.member_forces[0].data(), kept_min);
        EXPECT_EQ(again.max.member_forces[1].data(), kept_max);
    }
}

TEST(Results, EnvelopeSkipsNan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto a = signed_set(nan), b = signed_set(2.0);
    const fea::ComboTerm t1[] = {{&a, 1.0}, {&b, 1.0}};
    auto r = fea::combine_results("env", fea::ComboType::Envelope, t1);
    expect_all(r.min, 2.0);
    expect_all(r.max, 2.0);
    const fea::ComboTerm t2[] = {{&a, 1.0}, {&a, 1.0}};
    r = fea::combine_results("env", fea::ComboType::Envelope, t2);
    expect_all(r.max, nan);
}

// The result keeps the first term's shape; a longer or shorter later term adds only over the
// common leading part.
TEST(Results, MismatchedShapesCombineOverCommonPart) {
    auto a = signed_set(1.0);
    auto b = signed_set(2.0);
    b.min.displacements.resize(1);
    b.max.displacements.resize(1);
    b.min.member_forces[0].resize(4);
    b.max.member_forces[0].resize(4);
    b.min.shell_forces.resize(6, {9, 9, 9, 9, 9, 9, 9, 9});
    b.max.shell_forces = b.min.shell_forces;
    const fea::ComboTerm t[] = {{&a, 1.0}, {&b, 1.0}};
    const auto r = fea::combine_results("lin", fea::ComboType::Linear, t);
    ASSERT_EQ(r.max.displacements.size(), 3u);
    EXPECT_EQ(r.max.displacements[0][0], 3.0);
    EXPECT_EQ(r.max.displacements[2][0], 1.0);
    ASSERT_EQ(r.max.member_forces[0].size(), 11u);
    EXPECT_EQ(r.max.member_forces[0][3][5], 3.0);
    EXPECT_EQ(r.max.member_forces[0][4][5], 1.0);
    EXPECT_EQ(r.max.member_forces[1][10][0], 3.0);
    EXPECT_EQ(r.max.shell_forces.size(), 4u);
    EXPECT_EQ(r.max.totals[5], 3.0);
}

TEST(Results, ZeroedKeepsShape) {
    const auto z = fea::zeroed_results(filled(4.5));
    expect_all(z, 0.0);
}

TEST(ResultsDeathTest, EmptyTermsStop) {
    EXPECT_DEATH(fea::combine_results("x", fea::ComboType::Linear, {}), "assertion failed: !terms.is_empty\\(\\)");
}

TEST(ResultsDeathTest, CombinationOverItsOwnTermStops) {
    auto a = signed_set(1.0);
    const fea::ComboTerm t[] = {{&a, 1.0}};
    EXPECT_DEATH(fea::combine_results_into(a, "x", fea::ComboType::Linear, t), "over one of its own terms");
}

TEST(Results, FindResultIsExact) {
    std::vector<fea::ResultSet> sets(3);
    sets[0].name = "DEAD";
    sets[1].name = "ENVELOPE";
    sets[2].name = "ENVELOPE";
    EXPECT_EQ(fea::find_result(sets, "ENVELOPE"), &sets[1]);
    EXPECT_EQ(fea::find_result(sets, "envelope"), nullptr);
    EXPECT_EQ(fea::find_result(sets, "DEAD "), nullptr);
}
