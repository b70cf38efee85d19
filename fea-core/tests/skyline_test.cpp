/*
 * Tests a symmetric matrix stored by columns from the first non-zero row to the diagonal, its LDLᵀ
 * factorisation, and the solves that use the factor. The order is fixed: entries are added,
 * skyline_ldlt overwrites the values in place and reports weak and negative pivots, and only then
 * may a right-hand side be solved. Small cases are worked by hand; a larger random one is compared
 * with a dense product. The last tests read the pivot report together with the factor to tell
 * rotational mechanisms from translational ones.
 */
#include "skyline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Full-profile matrix from a dense symmetric one (row-major n × n).
fea::SkylineMatrix from_dense(const std::vector<double>& a, std::size_t n) {
    std::vector<std::size_t> fr(n);
    for (std::size_t j = 0; j < n; ++j) {
        // A column without entries above the diagonal keeps height 1. Otherwise it starts at the
        // first non-zero, and zeros further down are stored too, as elimination may fill them.
        fr[j] = j;
        for (std::size_t i = 0; i < j; ++i)
            if (a[i * n + j] != 0.0) {
                fr[j] = i;
                break;
            }
    }
    fea::SkylineMatrix k(fr);
    // Reads the upper triangle alone, so the caller must pass a symmetric matrix.
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = fr[j]; i <= j; ++i) k.add(i, j, a[i * n + j]);
    return k;
}

// A dense product that shares no code with the skyline routines, so it can serve as the reference.
std::vector<double> multiply(const std::vector<double>& a, const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<double> y(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) y[i] += a[i * n + j] * x[j];
    return y;
}

}  // namespace

TEST(Skyline, ProfileLayout) {
    // The arguments are the first rows of the columns, so the heights are 1, 2, 2, 1 and the
    // starts 0, 1, 3, 5, 6. Column 2 begins at row 1, which puts entry (1, 2) at values[3]; both
    // adds land there, 4 + 1 = 5.
    fea::SkylineMatrix k({0, 0, 1, 3});
    EXPECT_EQ(k.n, 4u);
    EXPECT_EQ(k.col_start, (std::vector<std::size_t>{0, 1, 3, 5, 6}));
    EXPECT_EQ(k.values.size(), 6u);
    k.add(2, 1, 4.0);  // stored at (1, 2)
    k.add(1, 2, 1.0);
    EXPECT_DOUBLE_EQ(k.values[3], 5.0);
    k.add(3, 3, 7.0);
    EXPECT_DOUBLE_EQ(k.diagonal(3), 7.0);
    EXPECT_FALSE(k.factorised);
}

TEST(SkylineDeathTest, AddOutsideProfileIsFatal) {
    fea::SkylineMatrix k({0, 1, 1});
    // Column 2 starts at row 1, so row 0 has no storage. The indices are swapped into the upper
    // triangle before the check, hence (0,2) in the text; the brackets are escaped because the
    // text is a regular expression.
    EXPECT_DEATH(k.add(2, 0, 1.0), "skyline: entry \\(0,2\\) outside profile");
}

TEST(SkylineDeathTest, SolveBeforeFactorIsFatal) {
    // Both solve routines must refuse. EXPECT_DEATH runs its statement in a child process, so the
    // same matrix serves twice.
    fea::SkylineMatrix k({0});
    std::vector<double> b{1.0};
    EXPECT_DEATH(fea::skyline_solve(k, b), "solve before factor");
    std::vector<std::vector<double>> bs{b};
    EXPECT_DEATH(fea::skyline_solve_many(k, bs), "solve before factor");
}

TEST(Skyline, EmptyMatrix) {
    fea::SkylineMatrix k(std::vector<std::size_t>{});
    // With no pivot accepted the largest ratio stays 0, and the solve after it must accept an
    // empty vector.
    const auto rep = fea::skyline_ldlt(k, 1e-10);
    EXPECT_TRUE(rep.weak.empty());
    EXPECT_EQ(rep.negative, 0u);
    EXPECT_EQ(rep.max_ratio, 0.0);
    std::vector<double> b;
    fea::skyline_solve(k, b);
}

// The small pivot cases, worked by hand:
// [1 1; 1 1]: D0 = 1, L10 = 1, d1 = 1 − 1 = 0 → weak (1, 0, 1), D1 = 1e20.
// [1 2; 2 1]: d1 = 1 − 4 = −3, ratio 1/3 → negative 1, max_ratio = 1 (from equation 0).
// diag(4, 9): D = K, ratio 1.
// diag(0, −2): both diagonals non-positive → weak, D = 1e20.
struct PivotCase {
    // a is the row-major 2 × 2 matrix and d the expected diagonal after factorisation. A weak
    // pivot is listed as equation, pivot value, assembled diagonal.
    const char* name;
    std::vector<double> a;
    double tol;
    std::vector<fea::WeakPivot> weak;
    std::size_t negative;
    double max_ratio;
    std::vector<double> d;
};

TEST(Skyline, PivotCases) {
    // A weak pivot is replaced by 1e20 times the assembled diagonal, or by 1e20 if that is not
    // positive. In the last two rows d1 is about 1e-13: above a tolerance of 0, but below 1e-10 of
    // its diagonal. A negative pivot of sufficient size is accepted and counted, as −3 is, whereas
    // a negative assembled diagonal makes the equation weak and leaves the count at 0.
    const PivotCase cases[] = {
        {"singular 2x2", {1, 1, 1, 1}, 1e-10, {{1, 0.0, 1.0}}, 0, 1.0, {1.0, 1e20}},
        {"indefinite 2x2", {1, 2, 2, 1}, 1e-10, {}, 1, 1.0, {1.0, -3.0}},
        {"diagonal", {4, 0, 0, 9}, 1e-10, {}, 0, 1.0, {4.0, 9.0}},
        {"zero and negative diagonal", {0, 0, 0, -2}, 1e-10, {{0, 0.0, 0.0}, {1, -2.0, -2.0}}, 0, 0.0, {1e20, 1e20}},
        {"tol 0 keeps a tiny pivot", {1, 1, 1, 1 + 1e-13}, 0.0, {}, 0, 0.0, {1.0, 0.0}},
        {"tol 1e-10 rejects it", {1, 1, 1, 1 + 1e-13}, 1e-10, {{1, 0.0, 1 + 1e-13}}, 0, 1.0, {1.0, (1 + 1e-13) * 1e20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto k = from_dense(c.a, 2);
        const auto rep = fea::skyline_ldlt(k, c.tol);
        ASSERT_EQ(rep.weak.size(), c.weak.size());
        for (std::size_t i = 0; i < c.weak.size(); ++i) {
            EXPECT_EQ(rep.weak[i].equation, c.weak[i].equation);
            // The tolerance covers the rejected pivot of about 1e-13, listed as 0; the assembled
            // diagonal is compared exactly, since elimination must not touch it.
            EXPECT_NEAR(rep.weak[i].pivot, c.weak[i].pivot, 1e-12);
            EXPECT_EQ(rep.weak[i].assembled_diagonal, c.weak[i].assembled_diagonal);
        }
        EXPECT_EQ(rep.negative, c.negative);
        if (std::string(c.name) == "tol 0 keeps a tiny pivot") {
            // d1 ≈ 1e-13 (rounding), accepted: ratio ≈ 1e13
            EXPECT_GT(rep.max_ratio, 1e12);
            EXPECT_GT(k.diagonal(1), 0.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(rep.max_ratio, c.max_ratio);
        for (std::size_t j = 0; j < 2; ++j) EXPECT_DOUBLE_EQ(k.diagonal(j), c.d[j]);
        EXPECT_TRUE(k.factorised);
    }
}

TEST(Skyline, SingularSolveRestrainsWeakEquation) {
    auto k = from_dense({1, 1, 1, 1}, 2);
    fea::skyline_ldlt(k, 1e-10);
    // b1 lies in the range of K: the second equation reduces to 1 − 1 = 0. b2 does not: 2 − 1 = 1
    // is left and divided by 1e20, so the weak unknown stays near zero instead of growing without
    // bound. The second solve also shows that the factor survives the first.
    std::vector<double> b1{1, 1}, b2{1, 2};
    fea::skyline_solve(k, b1);
    EXPECT_NEAR(b1[0], 1.0, 1e-15);
    EXPECT_NEAR(b1[1], 0.0, 1e-30);
    fea::skyline_solve(k, b2);
    EXPECT_NEAR(b2[0], 1.0, 1e-15);
    EXPECT_NEAR(b2[1], 1e-20, 1e-30);
}

TEST(Skyline, NanPivotIsWeakNotAccepted) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto k = from_dense({2, 1, 1, nan}, 2);
    // The second pivot is NaN − 0.5, and comparisons with NaN are false, so it must be caught as
    // weak rather than pass as large enough. Both equations are marked rotational below, yet a NaN
    // pivot must not count as a mechanism.
    const auto rep = fea::skyline_ldlt(k, 1e-10);
    ASSERT_EQ(rep.weak.size(), 1u);
    EXPECT_EQ(rep.weak[0].equation, 1u);
    EXPECT_TRUE(std::isnan(rep.weak[0].pivot));
    EXPECT_EQ(rep.negative, 0u);
    EXPECT_DOUBLE_EQ(rep.max_ratio, 1.0);
    EXPECT_EQ(k.diagonal(1), 1e20);
    std::vector<std::uint8_t> rot{1, 1};
    EXPECT_FALSE(fea::all_rotational_mechanisms(rep.weak, k, rot));
}

// A banded SPD matrix with a ragged profile: solutions must reproduce A x = b exactly in
// residual, single and multiple right-hand sides alike.
TEST(Skyline, SolvesWhatDenseMultiplies) {
    const std::size_t n = 40;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(n * n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        // Gives 1 to 6 rows above the diagonal, cut off at row 0: j = 4 has band 5 and starts at
        // row 0, j = 6 has band 1 and starts at row 5.
        const std::size_t band = 1 + (j * 7) % 6;
        for (std::size_t i = (j > band ? j - band : 0); i < j; ++i) a[i * n + j] = a[j * n + i] = u(rng);
    }
    for (std::size_t i = 0; i < n; ++i) a[i * n + i] = 10.0;
    auto k = from_dense(a, n);
    EXPECT_LT(k.profile(), n * (n + 1) / 2);
    const auto rep = fea::skyline_ldlt(k, 1e-10);
    EXPECT_TRUE(rep.weak.empty());
    EXPECT_EQ(rep.negative, 0u);
    // Equation 0 is not changed by elimination, so its ratio is 1 and the maximum cannot be lower.
    EXPECT_GE(rep.max_ratio, 1.0);
    std::vector<std::vector<double>> xs(3, std::vector<double>(n));
    for (auto& x : xs)
        for (auto& v : x) v = u(rng);
    std::vector<std::vector<double>> bs;
    for (const auto& x : xs) bs.push_back(multiply(a, x));
    auto single = bs;
    for (auto& b : single) fea::skyline_solve(k, b);
    fea::skyline_solve_many(k, bs);
    for (std::size_t c = 0; c < xs.size(); ++c)
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(bs[c][i], xs[c][i], 1e-12);
            // Exact equality: solving several right-hand sides together must do the same
            // arithmetic in the same order as solving them singly.
            EXPECT_EQ(bs[c][i], single[c][i]);
        }
}

TEST(Skyline, DotMatchesPlainSum) {
    // Covers the empty vector and lengths on either side of four. The products are small multiples
    // of one half, so the sum is exact in whatever order the terms are added.
    for (std::size_t m : {0u, 1u, 3u, 4u, 5u, 9u}) {
        SCOPED_TRACE(m);
        std::vector<double> a(m), b(m);
        double ref = 0.0;
        for (std::size_t i = 0; i < m; ++i) {
            a[i] = double(i + 1);
            b[i] = 0.5 * double(i) - 1.0;
            ref += a[i] * b[i];
        }
        EXPECT_DOUBLE_EQ(fea::dot(a, b), ref);
    }
}

// Equations 0, 1 translational, 2 rotational. A weak pivot at the rotation whose shape leaves
// the translations still is a rotational mechanism; one at a translation is not, unless its
// shape turns some rotation by 1e6 or more.
TEST(Skyline, RotationalMechanismTest) {
    const std::vector<std::uint8_t> rot{0, 0, 1};
    {
        auto k = from_dense({2, 0, 0, 0, 3, 0, 0, 0, 0}, 3);
        const auto rep = fea::skyline_ldlt(k, 1e-10);
        ASSERT_EQ(rep.weak.size(), 1u);
        // The vector has 1 at the weak equation, and the others follow from the factor; here
        // nothing is coupled to it, so the translations stay 0.
        const auto x = fea::null_vector(k, 2);
        EXPECT_EQ(x, (std::vector<double>{0, 0, 1}));
        EXPECT_TRUE(fea::all_rotational_mechanisms(rep.weak, k, rot));
    }
    {
        // u0 and u1 tied: [1 −1; −1 1] on the translations
        auto k = from_dense({1, -1, 0, -1, 1, 0, 0, 0, 5}, 3);
        const auto rep = fea::skyline_ldlt(k, 1e-10);
        ASSERT_EQ(rep.weak.size(), 1u);
        EXPECT_EQ(rep.weak[0].equation, 1u);
        // x1 = 1 pulls x0 to 1 through the tie, while the rotation stays 0: the shape is purely
        // translational and must not be restrained as a rotation.
        const auto x = fea::null_vector(k, 1);
        EXPECT_NEAR(x[0], 1.0, 1e-15);
        EXPECT_FALSE(fea::all_rotational_mechanisms(rep.weak, k, rot));
    }
    // An empty list of weak pivots counts as true.
    EXPECT_TRUE(fea::all_rotational_mechanisms({}, fea::SkylineMatrix(std::vector<std::size_t>{}),
                                               std::span<const std::uint8_t>{}));
    {
        // labels: joint UX, diaphragm RZ (rotational), joint RY (rotational)
        using K = fea::DofLabel::Kind;
        // The meaning of the last number depends on the kind: 2 is RZ on a diaphragm but UZ on a
        // joint. The second label set keeps the same weak equations and changes only their labels,
        // which turns the answer.
        const std::vector<fea::DofLabel> labels{{K::Joint, 0, 0}, {K::Diaphragm, 0, 2}, {K::Joint, 1, 4}};
        auto k = from_dense({2, 0, 0, 0, 0, 0, 0, 0, 0}, 3);
        const auto rep = fea::skyline_ldlt(k, 1e-10);
        ASSERT_EQ(rep.weak.size(), 2u);
        EXPECT_TRUE(fea::all_rotational_mechanisms(rep.weak, k, labels));
        const std::vector<fea::DofLabel> translations{{K::Joint, 0, 0}, {K::Diaphragm, 0, 1}, {K::Joint, 1, 2}};
        EXPECT_FALSE(fea::all_rotational_mechanisms(rep.weak, k, translations));
    }
    const std::vector<std::uint8_t> tr{1, 0};
    // The limit is inclusive: a rotation of exactly 1e6 times the translation passes, 0.9e6 does
    // not.
    EXPECT_TRUE(fea::is_rotational_mode(std::vector<double>{1e6, 1.0}, tr));
    EXPECT_FALSE(fea::is_rotational_mode(std::vector<double>{0.9e6, 1.0}, tr));
}
