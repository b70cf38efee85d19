/*
 * Checks fea::jacobi_eigen in two ways. A table of small matrices with known eigenpairs is
 * compared entry by entry, once the sign of each vector is matched. An 8x8 matrix with no listed
 * answer is judged by the properties its result must have: ascending values, a vanishing residual
 * and orthonormal vectors. Both tests read vectors[k] as the eigenvector of values[k].
 */
#include "math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Mat = std::vector<std::vector<double>>;

// Eigenpairs of small symmetric matrices worked by hand (characteristic polynomial).
struct JacobiCase {
    const char* name;
    Mat a;
    std::vector<double> values;
    Mat vectors;  // expected eigenvectors, up to sign
};

// Must stay above the table, whose initialisers read it: globals in one file are initialised in
// order of definition.
const double kS = 1.0 / std::sqrt(2.0);
// Expected values ascend, and row k of the vectors belongs to value k. For a repeated value any
// basis of its plane would be valid, so those rows also pin which basis and order come back.
const JacobiCase kJacobiCases[] = {
    {"2x2 (2,1;1,2)", {{2, 1}, {1, 2}}, {1, 3}, {{kS, -kS}, {kS, kS}}},
    {"diagonal, unsorted", {{5, 0, 0}, {0, -1, 0}, {0, 0, 2}}, {-1, 2, 5}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
    {"all zero", {{0, 0}, {0, 0}}, {0, 0}, {{1, 0}, {0, 1}}},
    {"1x1", {{7.5}}, {7.5}, {{1}}},
    {"equal diagonal takes 45 degrees", {{4, -3}, {-3, 4}}, {1, 7}, {{kS, kS}, {kS, -kS}}},
    {"equal eigenvalues keep column order",
     {{3, 0, 0}, {0, 1, 0}, {0, 0, 3}},
     {1, 3, 3},
     {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
    // tridiagonal (2,-1) of order 3: eigenvalues 2 - sqrt2, 2, 2 + sqrt2
    {"tridiagonal 3x3",
     {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}},
     {2 - std::sqrt(2.0), 2, 2 + std::sqrt(2.0)},
     {{0.5, kS, 0.5}, {kS, 0, -kS}, {0.5, -kS, 0.5}}},
};

TEST(Math, JacobiEigenMatchesHandValues) {
    for (const auto& c : kJacobiCases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.a.size();
        const auto e = fea::jacobi_eigen(c.a, n);
        ASSERT_EQ(e.values.size(), n);
        ASSERT_EQ(e.vectors.size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(e.values[k], c.values[k], 1e-12);
            ASSERT_EQ(e.vectors[k].size(), n);
            // compare up to a common sign
            double dotv = 0.0;
            for (std::size_t r = 0; r < n; ++r) dotv += e.vectors[k][r] * c.vectors[k][r];
            // An eigenvector may come back negated: (-kS, -kS) against (kS, kS) gives a dot
            // product of -1, so s = -1 flips it before the comparison.
            const double s = dotv < 0 ? -1.0 : 1.0;
            for (std::size_t r = 0; r < n; ++r) EXPECT_NEAR(s * e.vectors[k][r], c.vectors[k][r], 1e-12);
        }
    }
}

TEST(Math, JacobiEigenEmptyAndOrthonormalOnLargerMatrix) {
    const auto empty = fea::jacobi_eigen({}, 0);
    EXPECT_TRUE(empty.values.empty());
    EXPECT_TRUE(empty.vectors.empty());

    // Hilbert-like symmetric 8x8: A v = lambda v and V orthonormal
    const std::size_t n = 8;
    Mat a(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) a[i][j] = 1.0 / double(i + j + 1) + (i == j ? double(i) : 0.0);
    const auto e = fea::jacobi_eigen(a, n);
    for (std::size_t k = 0; k < n; ++k) {
        // k is unsigned, so k - 1 would wrap at 0.
        if (k > 0) {
            EXPECT_LE(e.values[k - 1], e.values[k]);
        }
        for (std::size_t r = 0; r < n; ++r) {
            double av = 0.0;
            for (std::size_t c = 0; c < n; ++c) av += a[r][c] * e.vectors[k][c];
            EXPECT_NEAR(av, e.values[k] * e.vectors[k][r], 1e-12);
        }
        // Starting l at 0 includes l == k, which checks unit length as well as orthogonality.
        for (std::size_t l = 0; l < n; ++l) {
            double d = 0.0;
            for (std::size_t r = 0; r < n; ++r) d += e.vectors[k][r] * e.vectors[l][r];
            EXPECT_NEAR(d, k == l ? 1.0 : 0.0, 1e-12);
        }
    }
}

}  // namespace
