#include "modal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// rho = 8 z² (1 + r) r^1.5 / ((1 - r²)² + 4 z² r (1 + r)²), worked by hand for z = 0.05:
// r = 0.5: 0.0106066 / 0.57375 = 0.018487; r = 0.9: 0.0324450 / 0.06859 = 0.473028.
struct CqcCase {
    const char* name;
    double wi, wj, zeta, rho;
};
const CqcCase kCqcCases[] = {
    {"r = 0.5", 10.0, 5.0, 0.05, 0.018487},
    {"r = 2 equals r = 0.5", 5.0, 10.0, 0.05, 0.018487},
    {"r = 0.9", 10.0, 9.0, 0.05, 0.473028},
    {"equal frequencies", 7.0, 7.0, 0.05, 1.0},
    {"equal frequencies, no damping", 7.0, 7.0, 0.0, 1.0},
    {"no damping, distinct", 7.0, 3.0, 0.0, 0.0},
};

TEST(Modal, CqcCoefficientMatchesHandValues) {
    for (const auto& c : kCqcCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(fea::cqc_coefficient(c.wi, c.wj, c.zeta), c.rho, 2e-6);
    }
}

TEST(Modal, SpectralAccelerationInterpolatesAndHoldsEnds) {
    const std::vector<std::pair<double, double>> pts{{0.0, 0.2}, {0.5, 0.8}, {2.0, 0.2}};
    struct Row { double t, sa; };
    const Row rows[] = {{-1.0, 0.2}, {0.0, 0.2}, {0.25, 0.5}, {0.5, 0.8}, {1.25, 0.5}, {2.0, 0.2}, {9.0, 0.2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.t);
        EXPECT_NEAR(fea::spectral_acceleration(pts, r.t), r.sa, 1e-14);
    }
    EXPECT_EQ(fea::spectral_acceleration({}, 1.0), 0.0);
    const std::vector<std::pair<double, double>> late{{0.4, 1.0}, {1.0, 0.4}};
    EXPECT_EQ(fea::spectral_acceleration(late, 0.1), 1.0);  // below the first point
}

TEST(Modal, ModalCombinationSrssAndCqc) {
    // two modes, values (3, -4), (1, 1), (0, 2)
    const std::vector<double> r{3, 1, 0, -4, 1, 2};
    double out[3];
    fea::combine_modal_values(r.data(), 2, 3, {1, 0, 0, 1}, out);  // SRSS
    EXPECT_DOUBLE_EQ(out[0], 5.0);
    EXPECT_DOUBLE_EQ(out[1], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(out[2], 2.0);
    fea::combine_modal_values(r.data(), 2, 3, {1, 1, 1, 1}, out);  // fully correlated: |R1 + R2|
    EXPECT_NEAR(out[0], 1.0, 1e-15);
    EXPECT_NEAR(out[1], 2.0, 1e-15);
    EXPECT_NEAR(out[2], 2.0, 1e-15);
    fea::combine_modal_values(r.data(), 2, 3, {1, 0.5, 0.5, 1}, out);  // 9 + 16 - 12 = 13
    EXPECT_NEAR(out[0], std::sqrt(13.0), 1e-14);
}

}  // namespace

#include <Eigen/Dense>

namespace {

// Shear building of n equal storeys (storey stiffness k, floor mass m):
// omega_r² = 4 k / m · sin²((2r − 1) π / (2 (2n + 1))), r = 1 .. n.
TEST(Modal, SubspaceIterationFindsShearBuildingModes) {
    struct Row { std::size_t storeys, p; };
    const Row rows[] = {{1, 1}, {5, 3}, {12, 4}, {30, 12}};
    const double k = 2.0e4, m = 15.0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.storeys);
        const std::size_t n = row.storeys;
        Eigen::MatrixXd kd = Eigen::MatrixXd::Zero(Eigen::Index(n), Eigen::Index(n));
        for (std::size_t i = 0; i < n; ++i) {
            const auto a = Eigen::Index(i);
            kd(a, a) += k;
            if (i + 1 < n) {
                kd(a, a) += k;
                kd(a, a + 1) -= k;
                kd(a + 1, a) -= k;
            }
        }
        const Eigen::LLT<Eigen::MatrixXd> llt(kd);
        fea::MassMatrix mm;
        mm.n = n;
        for (std::size_t i = 0; i < n; ++i) mm.entries.push_back({i, i, m});
        mm.diagonal.assign(n, m);
        std::vector<double> kdiag(n);
        for (std::size_t i = 0; i < n; ++i) kdiag[i] = kd(Eigen::Index(i), Eigen::Index(i));
        const std::size_t q = std::max(row.p, std::min({n, 2 * row.p, row.p + 8}));
        const auto out = fea::subspace_iteration(mm, kdiag, {}, row.p, q, [&](double* b, std::size_t nn, std::size_t kk) {
            Eigen::Map<Eigen::MatrixXd> blk(b, Eigen::Index(nn), Eigen::Index(kk));
            blk = llt.solve(blk);
        });
        ASSERT_EQ(out.lambdas.size(), row.p);
        for (std::size_t r = 1; r <= row.p; ++r) {
            const double s = std::sin((2.0 * double(r) - 1.0) * M_PI / (2.0 * (2.0 * double(n) + 1.0)));
            EXPECT_NEAR(out.lambdas[r - 1], 4.0 * k / m * s * s, 1e-8 * 4.0 * k / m);
        }
        EXPECT_LT(out.iterations, 200u);
    }
}

}  // namespace
