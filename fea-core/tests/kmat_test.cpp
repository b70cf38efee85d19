#include "kmat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both storages of one dense symmetric matrix (full profile), added entry by entry.
struct Pair {
    fea::StiffnessMatrix sky, sparse;
    std::vector<std::size_t> first_row;
};

Pair both(const std::vector<double>& a, std::size_t n) {
    Pair p;
    p.first_row.assign(n, 0);
    for (std::size_t j = 0; j < n; ++j) p.first_row[j] = 0;
    p.sky = fea::new_skyline(p.first_row);
    p.sparse = fea::new_sparse(n);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i <= j; ++i)
            if (a[i * n + j] != 0.0) {
                p.sky.add(i, j, a[i * n + j]);
                p.sparse.add(i, j, a[i * n + j]);
            }
    return p;
}

// A stiff chain of springs tied to ground at both ends, with cross links: SPD, sparse.
std::vector<double> spring_chain(std::size_t n) {
    std::vector<double> a(n * n, 0.0);
    auto spring = [&](std::size_t i, std::size_t j, double k) {
        a[i * n + i] += k;
        a[j * n + j] += k;
        a[i * n + j] -= k;
        a[j * n + i] -= k;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) spring(i, i + 1, 1000.0 + double(i));
    for (std::size_t i = 0; i + 5 < n; i += 3) spring(i, i + 5, 300.0);
    a[0] += 5000.0;
    a[(n - 1) * n + n - 1] += 5000.0;
    return a;
}

}  // namespace

TEST(Kmat, SparseDuplicatesStayApartAndSum) {
    auto k = fea::new_sparse(2);
    k.add(0, 1, -1.0);
    k.add(0, 1, -2.0);
    k.add(0, 0, 4.0);
    k.add(1, 1, 4.0);
    const auto& sp = std::get<fea::SparseStorage>(k.storage);
    EXPECT_EQ(sp.triplets.size(), 2u);
    EXPECT_GE(sp.triplets.capacity(), 120u);
    ASSERT_TRUE(fea::factorise(k, 1e-10).ok());
    // [4 −3; −3 4] x = (1, 0): x = (4, 3) / 7
    std::vector<double> b{1.0, 0.0};
    fea::solve_in_place(k, b);
    EXPECT_NEAR(b[0], 4.0 / 7.0, 1e-14);
    EXPECT_NEAR(b[1], 3.0 / 7.0, 1e-14);
}

TEST(Kmat, FactorisingKeepsSummedColumnsAndFreesTheTriplets) {
    // [4 −3 0.5; −3 4 −1; 0.5 −1 4], the (0, 1) entry added as −1 and −2
    auto k = fea::new_sparse(3);
    k.add(0, 1, -1.0);
    k.add(1, 2, -1.0);
    k.add(0, 2, 0.5);
    k.add(0, 1, -2.0);
    for (std::size_t i = 0; i < 3; ++i) k.add(i, i, 4.0);
    ASSERT_TRUE(fea::factorise(k, 1e-10).ok());
    const auto& sp = std::get<fea::SparseStorage>(k.storage);
    EXPECT_TRUE(sp.triplets.empty());
    EXPECT_EQ(sp.triplets.capacity(), 0u);
    EXPECT_EQ(sp.compressed.pattern->col_ptr, (std::vector<std::int64_t>{0, 1, 3, 6}));
    EXPECT_EQ(sp.compressed.pattern->row_idx, (std::vector<std::int64_t>{0, 0, 1, 0, 1, 2}));
    EXPECT_EQ(sp.compressed.values, (std::vector<double>{4.0, -3.0, 4.0, 0.5, -1.0, 4.0}));
    // the profile copy is taken from the columns: K x = K·(1, 2, 3) = (−0.5, 2, 10.5)
    auto sky = fea::to_skyline(k, {0, 0, 0});
    ASSERT_TRUE(sky.has_value());
    fea::StiffnessMatrix ks{std::move(*sky)};
    ASSERT_TRUE(fea::factorise(ks, 1e-10).ok());
    for (auto* m : {&k, &ks}) {
        std::vector<double> b{-0.5, 2.0, 10.5};
        fea::solve_in_place(*m, b);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b[i], double(i + 1), 1e-13);
    }
}

TEST(Kmat, PositiveDefiniteAgreesOnBothStorages) {
    const std::size_t n = 30;
    auto p = both(spring_chain(n), n);
    const auto rs = fea::factorise(p.sparse, 1e-10);
    ASSERT_TRUE(rs.ok());
    EXPECT_TRUE(rs->weak.empty());
    EXPECT_EQ(rs->negative, 0u);
    EXPECT_EQ(rs->max_ratio, 0.0);
    EXPECT_GT(fea::sparse_factor_entries(p.sparse), 0u);
    const auto rk = fea::factorise(p.sky, 1e-10);
    ASSERT_TRUE(rk.ok());
    EXPECT_TRUE(rk->weak.empty());
    EXPECT_EQ(rk->negative, 0u);
    EXPECT_GE(rk->max_ratio, 1.0);
    std::vector<std::vector<double>> bs(3, std::vector<double>(n));
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < n; ++i) bs[c][i] = std::sin(double(i + 1) * double(c + 1));
    auto bk = bs;
    auto single = bs[1];
    fea::solve_many(p.sparse, bs);
    fea::solve_many(p.sky, bk);
    fea::solve_in_place(p.sparse, single);
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(bs[c][i], bk[c][i], 1e-12 * std::abs(bk[c][i]) + 1e-18);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(single[i], bs[1][i], 1e-15);
}

TEST(Kmat, BlockSolveInPlaceMatchesColumnSolvesOnBothStorages) {
    // K X = B with B = K X_ref for a known X_ref; the block solved in place, each column also
    // on its own
    const std::size_t n = 40, cols = 5;
    const std::vector<double> a = spring_chain(n);
    auto p = both(a, n);
    ASSERT_TRUE(fea::factorise(p.sparse, 1e-10).ok());
    ASSERT_TRUE(fea::factorise(p.sky, 1e-10).ok());
    std::vector<double> x_ref(n * cols), b(n * cols, 0.0);
    for (std::size_t c = 0; c < cols; ++c)
        for (std::size_t i = 0; i < n; ++i) x_ref[c * n + i] = std::cos(0.7 * double(i) + double(c)) + double(c);
    for (std::size_t c = 0; c < cols; ++c)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) b[c * n + i] += a[i * n + j] * x_ref[c * n + j];
    for (const fea::StiffnessMatrix* k : {&p.sparse, &p.sky}) {
        SCOPED_TRACE(k->is_sparse() ? "sparse" : "skyline");
        std::vector<double> block = b;
        fea::solve_block(*k, block.data(), cols);
        for (std::size_t c = 0; c < cols; ++c) {
            std::vector<double> single(b.begin() + std::ptrdiff_t(c * n), b.begin() + std::ptrdiff_t((c + 1) * n));
            fea::solve_in_place(*k, single);
            for (std::size_t i = 0; i < n; ++i) {
                const double got = block[c * n + i];
                EXPECT_NEAR(got, x_ref[c * n + i], 1e-9 * (std::abs(x_ref[c * n + i]) + 1.0));
                if (k->is_sparse())
                    EXPECT_NEAR(got, single[i], 1e-14 * (std::abs(single[i]) + 1.0));
                else
                    EXPECT_EQ(got, single[i]);  // the same column solve
            }
        }
        // no columns: nothing read or written
        fea::solve_block(*k, nullptr, 0);
    }
}

TEST(Kmat, SparseFactorTakesOverTheOrderingOfTheSamePattern) {
    // The chain factorised once, then: its springs 1.5 times stiffer (same pattern: the ordering
    // is taken over), with one more link (new pattern: analysed afresh), and an earlier matrix
    // on profile storage (nothing to take over). Each solution agrees with the profile LDLᵀ.
    const std::size_t n = 40;
    const std::vector<double> a = spring_chain(n);
    auto first = both(a, n);
    ASSERT_TRUE(fea::factorise(first.sparse, 1e-10).ok());
    EXPECT_FALSE(fea::sparse_factor_times(first.sparse).symbolic_reused);
    ASSERT_TRUE(fea::factorise(first.sky, 1e-10).ok());

    std::vector<double> stiffer = a;
    for (double& v : stiffer) v *= 1.5;
    std::vector<double> linked = a;
    for (auto [i, j] : {std::pair<std::size_t, std::size_t>{2, 30}, {30, 2}}) linked[i * n + j] -= 50.0;
    linked[2 * n + 2] += 50.0;
    linked[30 * n + 30] += 50.0;
    struct Row {
        const char* name;
        const std::vector<double>* a;
        const fea::StiffnessMatrix* earlier;
        bool reused;
    };
    const Row rows[] = {{"same pattern", &stiffer, &first.sparse, true},
                        {"one more link", &linked, &first.sparse, false},
                        {"earlier on profile storage", &stiffer, &first.sky, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = both(*r.a, n);
        const auto rs = fea::factorise(p.sparse, 1e-10, *r.earlier);
        ASSERT_TRUE(rs.ok());
        EXPECT_EQ(fea::sparse_factor_times(p.sparse).symbolic_reused, r.reused);
        ASSERT_TRUE(fea::factorise(p.sky, 1e-10).ok());
        std::vector<double> x(n), xk(n);
        for (std::size_t i = 0; i < n; ++i) x[i] = xk[i] = std::cos(0.3 * double(i));
        fea::solve_in_place(p.sparse, x);
        fea::solve_in_place(p.sky, xk);
        const double big =
            *std::max_element(xk.begin(), xk.end(), [](double u, double v) { return std::abs(u) < std::abs(v); });
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], xk[i], 1e-11 * std::abs(big));
    }
    // the first factor is untouched by the ones that took its ordering
    std::vector<double> x(n, 1.0), xk(n, 1.0);
    fea::solve_in_place(first.sparse, x);
    fea::solve_in_place(first.sky, xk);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], xk[i], 1e-11 * std::abs(xk[i]));
}

TEST(Kmat, RefactorisingInPlaceTakesTheEarlierFactorOnlyWhenNothingElseHoldsIt) {
    // The chain factorised, then its stiffer copy factorised over it three times: while a copy of
    // the first matrix still holds the factor, a new one is made and the copy keeps solving the
    // chain; then the sole holder's factor is refactorised where it is (the same factor object
    // moves on); a matrix of another pattern gets a factor of its own. Every solution agrees with
    // the profile LDLᵀ, and the matrix given up holds no factor.
    const std::size_t n = 40;
    const std::vector<double> a = spring_chain(n);
    std::vector<double> stiffer = a, linked = a;
    for (double& v : stiffer) v *= 1.5;
    for (auto [i, j] : {std::pair<std::size_t, std::size_t>{2, 30}, {30, 2}}) linked[i * n + j] -= 50.0;
    linked[2 * n + 2] += 50.0;
    linked[30 * n + 30] += 50.0;
    auto factor_of = [](const fea::StiffnessMatrix& k) { return std::get<fea::SparseStorage>(k.storage).factor.get(); };
    auto agrees = [&](fea::StiffnessMatrix& sparse, const std::vector<double>& dense) {
        auto p = both(dense, n);
        ASSERT_TRUE(fea::factorise(p.sky, 1e-10).ok());
        std::vector<double> x(n), xk(n);
        for (std::size_t i = 0; i < n; ++i) x[i] = xk[i] = std::cos(0.3 * double(i));
        fea::solve_in_place(sparse, x);
        fea::solve_in_place(p.sky, xk);
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], xk[i], 1e-11 * std::abs(xk[i]) + 1e-15) << i;
    };
    auto first = both(a, n);
    ASSERT_TRUE(fea::factorise(first.sparse, 1e-10).ok());
    const fea::StiffnessMatrix held = first.sparse;  // shares the factor
    const auto* shared = factor_of(held);

    auto second = both(stiffer, n);
    ASSERT_TRUE(fea::factorise(second.sparse, 1e-10, std::move(first.sparse)).ok());
    EXPECT_EQ(factor_of(first.sparse), nullptr);
    EXPECT_NE(factor_of(second.sparse), shared);
    EXPECT_TRUE(fea::sparse_factor_times(second.sparse).symbolic_reused);
    agrees(second.sparse, stiffer);
    fea::StiffnessMatrix copy = held;
    agrees(copy, a);

    const auto* sole = factor_of(second.sparse);
    auto third = both(a, n);
    ASSERT_TRUE(fea::factorise(third.sparse, 1e-10, std::move(second.sparse)).ok());
    EXPECT_EQ(factor_of(third.sparse), sole);
    EXPECT_EQ(factor_of(second.sparse), nullptr);
    EXPECT_TRUE(fea::sparse_factor_times(third.sparse).symbolic_reused);
    agrees(third.sparse, a);

    auto other = both(linked, n);
    ASSERT_TRUE(fea::factorise(other.sparse, 1e-10, std::move(third.sparse)).ok());
    EXPECT_FALSE(fea::sparse_factor_times(other.sparse).symbolic_reused);
    EXPECT_EQ(factor_of(third.sparse), nullptr);
    agrees(other.sparse, linked);
}

// Singular (reduced pivot exactly 0) and indefinite matrices fail the sparse path; the profile
// copy then reports the weak or the negative pivot.
TEST(Kmat, NotPositiveDefiniteFallsBackToProfile) {
    struct Case {
        const char* name;
        std::vector<double> a;
        std::size_t weak, negative;
    };
    const Case cases[] = {{"singular", {1, 1, 1, 1}, 1, 0}, {"indefinite", {1, 2, 2, 1}, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = both(c.a, 2);
        EXPECT_FALSE(fea::factorise(p.sparse, 1e-10).ok());
        EXPECT_EQ(std::get<fea::SparseStorage>(p.sparse.storage).factor, nullptr);
        auto sky = fea::to_skyline(p.sparse, p.first_row);
        ASSERT_TRUE(sky.has_value());
        fea::StiffnessMatrix k{std::move(*sky)};
        const auto r = fea::factorise(k, 1e-10);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->weak.size(), c.weak);
        EXPECT_EQ(r->negative, c.negative);
    }
    EXPECT_FALSE(fea::to_skyline(fea::new_skyline({0}), {0}).has_value());
}

// A free-floating pair of springs: Cholesky may meet a pivot of rounding size with either sign;
// the relative test must refuse it either way, and a NaN diagonal too.
TEST(Kmat, SparseRefusesNoisePivotAndNan) {
    // K = [1 −1; −1 1+ε] with ε = 1e-13: the Cholesky pivot ε > 0 passes Cholesky itself.
    auto k = fea::new_sparse(2);
    k.add(0, 0, 1.0);
    k.add(0, 1, -1.0);
    k.add(1, 1, 1.0 + 1e-13);
    const auto r = fea::factorise(k, 1e-10);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, fea::SparseFailureKind::WeakPivot);
    auto kn = fea::new_sparse(2);
    kn.add(0, 0, 1.0);
    kn.add(1, 1, std::nan(""));
    EXPECT_FALSE(fea::factorise(kn, 1e-10).ok());
}

TEST(Kmat, DiagonalOperations) {
    for (bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "skyline");
        auto k = sparse ? fea::new_sparse(3) : fea::new_skyline({0, 0, 1});
        k.add(0, 0, -5.0);
        k.add(1, 1, 3.0);
        k.add(2, 2, std::nan(""));
        EXPECT_EQ(k.max_abs_diagonal(0), 0.0);
        EXPECT_EQ(k.max_abs_diagonal(3), 5.0);
        k.set_diagonal(0, 2.0);
        const auto d = k.diagonal_values(0, 2);
        EXPECT_EQ(d, (std::vector<double>{2.0, 3.0}));
        EXPECT_EQ(k.n(), 3u);
    }
}

TEST(KmatDeathTest, SparseSolveWithoutFactor) {
    auto k = fea::new_sparse(2);
    std::vector<std::vector<double>> none;
    fea::solve_many(k, none);  // empty list: quiet
    std::vector<double> b{1.0, 2.0};
    EXPECT_DEATH(fea::solve_in_place(k, b), "factorised");
}

TEST(Kmat, ProfileBytesAgainstMachine) {
    EXPECT_EQ(fea::profile_bytes(3'000'000, 0), 3'000'000u * 8u + 8u);
    EXPECT_GT(fea::machine_memory_bytes(), std::size_t(1) << 28);
}

TEST(Kmat, PatternSumsInPlaceAndWidensForPositionsOutsideIt) {
    // [4 −3 0.5; −3 4 −1; 0.5 −1 4] on a pattern of (0, 1) and (1, 2) only: (0, 1) summed in
    // place from −1 and −2, the (0, 2) entry outside the pattern widens it on factorising.
    auto pattern = fea::sparse_pattern(3, [](const fea::PositionSink& sink) {
        sink(1, 2);
        sink(0, 1);
        sink(0, 1);
    });
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->col_ptr, (std::vector<std::int64_t>{0, 1, 3, 5}));
    EXPECT_EQ(pattern->row_idx, (std::vector<std::int64_t>{0, 0, 1, 1, 2}));
    auto k = fea::new_sparse(std::make_shared<const fea::SparsePattern>(*pattern));
    k.add(0, 1, -1.0);
    k.add(2, 1, -1.0);
    k.add(0, 1, -2.0);
    for (std::size_t i = 0; i < 3; ++i) k.add(i, i, 4.0);
    const auto& sp = std::get<fea::SparseStorage>(k.storage);
    EXPECT_TRUE(sp.triplets.empty());
    EXPECT_EQ(sp.compressed.values, (std::vector<double>{0.0, -3.0, 0.0, -1.0, 0.0}));
    k.add(0, 2, 0.5);
    EXPECT_EQ(sp.triplets.size(), 1u);
    ASSERT_TRUE(fea::factorise(k, 1e-10).ok());
    EXPECT_TRUE(sp.triplets.empty());
    EXPECT_EQ(sp.compressed.pattern->row_idx, (std::vector<std::int64_t>{0, 0, 1, 0, 1, 2}));
    EXPECT_EQ(sp.compressed.values, (std::vector<double>{4.0, -3.0, 4.0, 0.5, -1.0, 4.0}));
    // K (1, 2, 3) = (−0.5, 2, 10.5)
    std::vector<double> b{-0.5, 2.0, 10.5};
    fea::solve_in_place(k, b);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b[i], double(i + 1), 1e-13);
}

TEST(Kmat, PatternRefusesPositionsOutsideTheUpperTriangle) {
    struct Row {
        std::size_t r, c;
    };
    const Row rows[] = {{1, 1}, {2, 1}, {0, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r * 10 + row.c);
        EXPECT_FALSE(fea::sparse_pattern(3, [&](const fea::PositionSink& sink) { sink(row.r, row.c); }).has_value());
    }
    auto empty = fea::sparse_pattern(2, [](const fea::PositionSink&) {});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->row_idx, (std::vector<std::int64_t>{0, 1}));
    EXPECT_FALSE(fea::pattern_position(*empty, 0, 1).has_value());
    EXPECT_FALSE(fea::pattern_position(*empty, 0, 5).has_value());
}

namespace {

// Random elements over n equations: each with `terms` terms on random equations (some twice, as a
// constraint maps two joint components onto one equation), coefficients near 1 and matrix
// entries spread over many magnitudes (so any change of summation order shows in the bits), some
// entries exactly zero, of either sign.
struct RandomElements {
    fea::ElementTerms e;
    std::vector<std::vector<double>> matrices;
};

RandomElements random_elements(std::size_t n, std::size_t count, std::uint32_t seed) {
    RandomElements r;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> eq(0, n - 1), order(1, 8);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ex(-6.0, 6.0);
    r.matrices.resize(count);
    for (std::size_t el = 0; el < count; ++el) {
        const std::size_t m = order(rng);
        auto& k = r.matrices[el];
        k.resize(m * m);
        for (double& v : k) v = rng() % 5 == 0 ? (rng() % 2 ? 0.0 : -0.0) : u(rng) * std::pow(10.0, ex(rng));
        const std::size_t base = eq(rng);
        for (std::size_t a = 0; a < m; ++a) {
            r.e.local.push_back(std::uint32_t(a));
            r.e.eq.push_back(std::uint32_t(rng() % 4 == 0 ? base : (base + eq(rng) % 12) % n));
            r.e.coef.push_back(rng() % 3 == 0 ? 1.0 : 1.0 + 0.1 * u(rng));
        }
        r.e.start.push_back(r.e.eq.size());
        r.e.matrix.push_back(k.data());
        r.e.order.push_back(std::uint32_t(m));
    }
    return r;
}

bool same_bytes(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The same elements with each matrix held column by column.
RandomElements by_columns(const RandomElements& r) {
    RandomElements t = r;
    t.e.by_columns = true;
    for (std::size_t el = 0; el < r.matrices.size(); ++el) {
        const std::size_t m = r.e.order[el];
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = 0; b < m; ++b) t.matrices[el][b * m + a] = r.matrices[el][a * m + b];
        t.e.matrix[el] = t.matrices[el].data();
    }
    return t;
}

}  // namespace

// The column-wise build gives the pattern of the one-by-one sweep, and its sums are those of
// adding the contributions one by one, to the bit, on any number of threads.
// Random elements plus a few wide ones (40 terms, each on its own equation), whose columns hold
// far more rows than their neighbours.
RandomElements with_wide_elements(std::size_t n, std::uint32_t seed) {
    RandomElements r = random_elements(n, 200, seed);
    std::mt19937 rng(seed + 1);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (std::size_t w = 0; w < 3; ++w) {
        const std::size_t m = 40;
        std::vector<double> k(m * m);
        for (double& v : k) v = u(rng);
        for (std::size_t a = 0; a < m; ++a) {
            r.e.local.push_back(std::uint32_t(a));
            r.e.eq.push_back(std::uint32_t((7 * a + 13 * w) % n));
            r.e.coef.push_back(1.0);
        }
        r.matrices.push_back(std::move(k));
        r.e.start.push_back(r.e.eq.size());
        r.e.order.push_back(std::uint32_t(m));
    }
    // the vector of matrices has moved: point at its entries again
    r.e.matrix.clear();
    for (const auto& k : r.matrices) r.e.matrix.push_back(k.data());
    return r;
}

// The same elements with each one's terms ordered by equation (terms on one equation in their
// order), as the column-wise build reads them in place.
RandomElements in_equation_order(RandomElements r) {
    for (std::size_t el = 0; el < r.e.size(); ++el) {
        const auto b = std::ptrdiff_t(r.e.start[el]), e = std::ptrdiff_t(r.e.start[el + 1]);
        std::vector<std::size_t> idx(std::size_t(e - b));
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = std::size_t(b) + i;
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t x, std::size_t y) { return r.e.eq[x] < r.e.eq[y]; });
        const auto local = r.e.local, eq = r.e.eq;
        const auto coef = r.e.coef;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            r.e.local[std::size_t(b) + i] = local[idx[i]];
            r.e.eq[std::size_t(b) + i] = eq[idx[i]];
            r.e.coef[std::size_t(b) + i] = coef[idx[i]];
        }
    }
    return r;
}

TEST(Kmat, ColumnWiseAssemblyEqualsAddingOneByOneOnAnyThreads) {
    for (const auto& [n, elements] : {std::pair{std::size_t(400), random_elements(400, 900, 7)},
                                      std::pair{std::size_t(300), with_wide_elements(300, 5)},
                                      std::pair{std::size_t(200), in_equation_order(random_elements(200, 400, 9))}}) {
        SCOPED_TRACE(n);
        const RandomElements& r = elements;  // a binding a lambda can capture
        const auto by_eq = fea::equation_elements(r.e, n);
        ASSERT_TRUE(by_eq);
        const auto swept = fea::sparse_pattern(n, [&](const fea::PositionSink& sink) {
            fea::for_each_contribution(r.e, [&](std::size_t i, std::size_t j, double) {
                if (i != j) sink(i, j);
            });
        });
        ASSERT_TRUE(swept);
        auto reference = fea::new_sparse(std::make_shared<const fea::SparsePattern>(*swept));
        fea::for_each_contribution(r.e, [&](std::size_t i, std::size_t j, double v) { reference.add(i, j, v); });
        const auto& ref = std::get<fea::SparseStorage>(reference.storage);
        ASSERT_TRUE(ref.triplets.empty());
        // the matrices row by row and column by column: the same contributions
        const RandomElements t = by_columns(r);
        for (const fea::ElementTerms* e : {&r.e, &t.e})
            for (int threads : {1, 2, 3, 8}) {
                SCOPED_TRACE(std::string(e->by_columns ? "by columns, " : "by rows, ") + std::to_string(threads));
                // sums into a given pattern (of an earlier solve)
                auto m = fea::new_sparse(std::make_shared<const fea::SparsePattern>(*swept));
                auto& s = std::get<fea::SparseStorage>(m.storage);
                fea::assemble_elements(s, *e, *by_eq, threads);
                EXPECT_TRUE(s.triplets.empty());
                EXPECT_TRUE(same_bytes(s.compressed.values, ref.compressed.values));
                EXPECT_TRUE(same_bytes(s.diag, ref.diag));
                // pattern and sums in one sweep: the same positions and the same bytes
                const auto fused = fea::new_sparse_assembled(*e, *by_eq, threads);
                const auto& f = std::get<fea::SparseStorage>(fused.storage);
                ASSERT_TRUE(f.compressed.pattern);
                EXPECT_EQ(f.compressed.pattern->col_ptr, swept->col_ptr);
                EXPECT_EQ(f.compressed.pattern->row_idx, swept->row_idx);
                EXPECT_TRUE(f.triplets.empty());
                EXPECT_TRUE(same_bytes(f.compressed.values, ref.compressed.values));
                EXPECT_TRUE(same_bytes(f.diag, ref.diag));
                // one by one in the column layout too
                auto one = fea::new_sparse(std::make_shared<const fea::SparsePattern>(*swept));
                fea::for_each_contribution(*e, [&](std::size_t i, std::size_t j, double v) { one.add(i, j, v); });
                EXPECT_TRUE(
                    same_bytes(std::get<fea::SparseStorage>(one.storage).compressed.values, ref.compressed.values));
            }
    }
}

// Contributions outside a given pattern become triplets in the one-by-one order of each
// position, so compressing them sums as the one-by-one triplets do.
TEST(Kmat, ColumnWiseAssemblyKeepsPositionsOutsideThePatternAsTriplets) {
    const std::size_t n = 120;
    const RandomElements r = random_elements(n, 300, 11);
    const auto by_eq = fea::equation_elements(r.e, n);
    ASSERT_TRUE(by_eq);
    // a pattern of the first half of the elements only
    fea::ElementTerms half = r.e;
    half.start.resize(151);
    half.matrix.resize(150);
    half.order.resize(150);
    const auto half_by_eq = fea::equation_elements(half, n);
    ASSERT_TRUE(half_by_eq);
    const auto pattern =
        std::get<fea::SparseStorage>(fea::new_sparse_assembled(half, *half_by_eq, 1).storage).compressed.pattern;
    auto reference = fea::new_sparse(pattern);
    fea::for_each_contribution(r.e, [&](std::size_t i, std::size_t j, double v) { reference.add(i, j, v); });
    auto m = fea::new_sparse(pattern);
    fea::assemble_elements(std::get<fea::SparseStorage>(m.storage), r.e, *by_eq, 4);
    ASSERT_FALSE(std::get<fea::SparseStorage>(reference.storage).triplets.empty());
    // widened to summed columns the same way, then compared to the bit
    for (auto* k : {&reference, &m}) {
        auto& s = std::get<fea::SparseStorage>(k->storage);
        for (std::size_t i = 0; i < n; ++i) s.diag[i] += 1e9;  // positive definite enough
        ASSERT_TRUE(fea::factorise(*k, 1e-12));
    }
    const auto& a = std::get<fea::SparseStorage>(reference.storage);
    const auto& b = std::get<fea::SparseStorage>(m.storage);
    EXPECT_EQ(a.compressed.pattern->row_idx, b.compressed.pattern->row_idx);
    EXPECT_TRUE(same_bytes(a.compressed.values, b.compressed.values));
}

// Elements with repeated equations, most of them in equation order, some not: each equation lists
// every element on it once, ascending, whatever the number of threads.
TEST(Kmat, EquationElementsListsEachElementOnceOnAnyThreads) {
    const std::size_t n = 5000;  // most equations on one or two elements
    RandomElements r = random_elements(n, 4000, 13);
    for (std::size_t el = 0; el < r.e.size(); el += 2)  // every other element in equation order
        std::sort(r.e.eq.begin() + std::ptrdiff_t(r.e.start[el]), r.e.eq.begin() + std::ptrdiff_t(r.e.start[el + 1]));
    std::vector<std::vector<std::uint32_t>> want(n);
    for (std::size_t el = 0; el < r.e.size(); ++el)
        for (std::size_t t = r.e.start[el]; t < r.e.start[el + 1]; ++t) {
            auto& list = want[r.e.eq[t]];
            if (list.empty() || list.back() != el) list.push_back(std::uint32_t(el));
        }
    for (int threads : {1, 2, 3, 8, 600}) {
        SCOPED_TRACE(threads);
        const auto by_eq = fea::equation_elements(r.e, n, threads);
        ASSERT_TRUE(by_eq);
        ASSERT_EQ(by_eq->start.size(), n + 1);
        for (std::size_t q = 0; q < n; ++q)
            EXPECT_EQ(std::vector<std::uint32_t>(by_eq->element.begin() + std::ptrdiff_t(by_eq->start[q]),
                                                 by_eq->element.begin() + std::ptrdiff_t(by_eq->start[q + 1])),
                      want[q]);
        EXPECT_EQ(by_eq->start[n], by_eq->element.size());
        // one equation out of range in the last element fails it on any thread count
        EXPECT_FALSE(fea::equation_elements(r.e, r.e.eq.back(), threads));
    }
}

TEST(Kmat, EquationElementsRefusesAnEquationOutOfRange) {
    fea::ElementTerms e;
    const double k = 1.0;
    e.local = {0};
    e.eq = {5};
    e.coef = {1.0};
    e.start = {0, 1};
    e.matrix = {&k};
    e.order = {1};
    EXPECT_FALSE(fea::equation_elements(e, 5));
    const auto ok = fea::equation_elements(e, 6);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->element, std::vector<std::uint32_t>{0});
}
