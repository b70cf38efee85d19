#include "modal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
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
    struct Row {
        double t, sa;
    };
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
    struct Row {
        std::size_t storeys, p;
    };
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
        const auto out =
            fea::subspace_iteration(mm, kdiag, {}, row.p, q, [&](double* b, std::size_t nn, std::size_t kk) {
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

TEST(Modal, LanczosStartGivesThePlainIterationsModesInFewerSolves) {
    // A shear chain of 150 unequal storeys (distinct, closely spaced eigenvalues): the lowest
    // 40 modes from the Lanczos start equal those of the plain start within the iteration's
    // tolerance, for far fewer right-hand sides.
    const std::size_t n = 150, p = 40;
    Eigen::MatrixXd kd = Eigen::MatrixXd::Zero(Eigen::Index(n), Eigen::Index(n));
    fea::MassMatrix mm;
    mm.n = n;
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = Eigen::Index(i);
        const double k = 2.0e4 * (1.0 + 0.3 * std::sin(0.7 * double(i)));
        kd(a, a) += k;
        if (i > 0) {
            kd(a - 1, a - 1) += k;
            kd(a - 1, a) -= k;
            kd(a, a - 1) -= k;
        }
        const double m = 15.0 + 2.0 * std::cos(1.3 * double(i));
        mm.entries.push_back({i, i, m});
        mm.diagonal.push_back(m);
    }
    const Eigen::LLT<Eigen::MatrixXd> llt(kd);
    std::size_t solved = 0;
    const fea::BlockSolve solve = [&](double* b, std::size_t nn, std::size_t kk) {
        Eigen::Map<Eigen::MatrixXd> blk(b, Eigen::Index(nn), Eigen::Index(kk));
        blk = llt.solve(blk);
        solved += kk;
    };
    std::vector<double> kdiag(n);
    for (std::size_t i = 0; i < n; ++i) kdiag[i] = kd(Eigen::Index(i), Eigen::Index(i));
    const std::size_t q = std::min(2 * p, p + 8);
    const auto plain = fea::subspace_iteration(mm, kdiag, {}, p, q, solve);
    const std::size_t plain_solved = solved;
    solved = 0;
    const auto start = fea::subspace_start(mm, kdiag, q);
    auto ritz = fea::lanczos_start(mm, std::span<const double>(start.data(), n * 16), 16, {}, p, q, 3 * p + 64, solve);
    ASSERT_EQ(ritz.size(), n * q);
    const auto fast = fea::subspace_iteration(mm, {}, p, q, std::move(ritz), solve);
    EXPECT_LT(plain.iterations, 200u);
    EXPECT_LE(fast.iterations, 3u);
    EXPECT_LT(3 * solved, plain_solved) << solved << " against " << plain_solved;
    // reference eigenvalues of the dense problem K φ = λ M φ
    Eigen::VectorXd msqrt = Eigen::VectorXd::Zero(Eigen::Index(n));
    for (std::size_t i = 0; i < n; ++i) msqrt(Eigen::Index(i)) = 1.0 / std::sqrt(mm.diagonal[i]);
    const Eigen::MatrixXd a = msqrt.asDiagonal() * kd * msqrt.asDiagonal();
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> ref(a);
    for (std::size_t k = 0; k < p; ++k) {
        SCOPED_TRACE(k);
        const double lk = ref.eigenvalues()(Eigen::Index(k));
        EXPECT_NEAR(fast.lambdas[k], lk, 1e-9 * lk);
        EXPECT_NEAR(fast.lambdas[k], plain.lambdas[k], 1e-9 * lk);
        // the same mode shape up to sign: |φ_aᵀ M φ_b| = 1 for M-normalised vectors
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (std::size_t e = 0; e < n; ++e) {
            const double x = plain.vectors[k * n + e], y = fast.vectors[k * n + e], m = mm.diagonal[e];
            ab += x * m * y;
            aa += x * m * x;
            bb += y * m * y;
        }
        EXPECT_NEAR(std::abs(ab) / std::sqrt(aa * bb), 1.0, 1e-8);
    }

    // The run's solves, combined, give K⁻¹ M of its Ritz vectors: the iteration started from
    // them needs no solve of its own when its first pass confirms the estimates.
    solved = 0;
    std::vector<double> est, kinv_m;
    auto ritz2 = fea::lanczos_start(mm, std::span<const double>(start.data(), n * 16), 16, {}, p, q, 3 * p + 64, solve,
                                    &est, &kinv_m);
    const std::size_t lanczos_solved = solved;
    ASSERT_EQ(ritz2.size(), n * q);
    ASSERT_EQ(kinv_m.size(), n * q);
    const Eigen::Map<const Eigen::MatrixXd> xr(ritz2.data(), Eigen::Index(n), Eigen::Index(q));
    const Eigen::Map<const Eigen::MatrixXd> got(kinv_m.data(), Eigen::Index(n), Eigen::Index(q));
    Eigen::VectorXd mdiag(static_cast<Eigen::Index>(n));
    for (std::size_t i = 0; i < n; ++i) mdiag(Eigen::Index(i)) = mm.diagonal[i];
    const Eigen::MatrixXd want = llt.solve(mdiag.asDiagonal() * xr);
    EXPECT_LT((got - want).norm(), 1e-10 * want.norm());
    const auto presolved = fea::subspace_iteration(mm, {}, p, q, std::move(ritz2), solve, est, std::move(kinv_m));
    if (presolved.iterations == 1) EXPECT_EQ(solved, lanczos_solved);
    for (std::size_t k = 0; k < p; ++k) {
        SCOPED_TRACE(k);
        const double lk = ref.eigenvalues()(Eigen::Index(k));
        EXPECT_NEAR(presolved.lambdas[k], lk, 1e-9 * lk);
    }
}

TEST(Modal, LanczosBasisCutShortKeepsItsRitzPairsExact) {
    // K = diag(1, 2, …, 150), M = I: the eigenvalues are 1 … 150. From a spread start block of 16
    // the basis is cut at 100 vectors, its last block of 16 cut to 4. The Ritz values are those
    // of K⁻¹ on the basis: by interlacing no eigenvalue estimate falls below its mode's, the
    // lowest modes (converged by then) meet theirs, and the Ritz vectors are orthonormal.
    const std::size_t n = 150, b = 16, p = 12, q = 20;
    fea::MassMatrix mm;
    mm.n = n;
    for (std::size_t i = 0; i < n; ++i) mm.entries.push_back({i, i, 1.0});
    mm.diagonal.assign(n, 1.0);
    const fea::BlockSolve solve = [](double* x, std::size_t nn, std::size_t kk) {
        for (std::size_t c = 0; c < kk; ++c)
            for (std::size_t i = 0; i < nn; ++i) x[c * nn + i] /= double(i + 1);
    };
    std::vector<double> start(n * b);
    for (std::size_t c = 0; c < b; ++c)
        for (std::size_t i = 0; i < n; ++i)
            start[c * n + i] = std::sin(0.37 * double((i + 1) * (c + 3)) + 0.1 * double(c));
    std::vector<double> est;
    const auto x = fea::lanczos_start(mm, start, b, {}, p, q, 100, solve, &est);
    ASSERT_EQ(x.size(), n * q);
    ASSERT_EQ(est.size(), q);
    for (std::size_t k = 0; k < q; ++k) {
        SCOPED_TRACE(k);
        const double lk = double(k + 1);
        EXPECT_GE(est[k], lk * (1.0 - 1e-12));
        if (k < 4) EXPECT_NEAR(est[k], lk, 1e-9 * lk);
        for (std::size_t j = 0; j <= k; ++j) {
            double d = 0.0;
            for (std::size_t e = 0; e < n; ++e) d += x[k * n + e] * x[j * n + e];
            EXPECT_NEAR(d, j == k ? 1.0 : 0.0, 1e-10);
        }
    }
}

TEST(Modal, LanczosStartGivesNothingWhenTheKrylovSpaceIsTooSmall) {
    // three masses: a basis of three vectors cannot give eight start vectors
    fea::MassMatrix mm;
    mm.n = 3;
    for (std::size_t i = 0; i < 3; ++i) mm.entries.push_back({i, i, 1.0});
    mm.diagonal.assign(3, 1.0);
    const fea::BlockSolve solve = [](double* b, std::size_t nn, std::size_t kk) {
        for (std::size_t e = 0; e < nn * kk; ++e) b[e] *= 0.5;  // K = 2 I
    };
    const std::vector<double> start{1, 0, 0, 0, 1, 0};
    EXPECT_TRUE(fea::lanczos_start(mm, start, 2, {}, 2, 8, 40, solve).empty());
    // with the three vectors it holds, the Ritz vectors are the unit vectors in some order
    const std::vector<double> start3{1, 1, 1, 1, 0, 0, 0, 1, 0};
    auto x = fea::lanczos_start(mm, start3, 3, {}, 3, 3, 40, solve);
    ASSERT_EQ(x.size(), 9u);
    for (std::size_t k = 0; k < 3; ++k) {
        double norm = 0.0;
        for (std::size_t e = 0; e < 3; ++e) norm += x[k * 3 + e] * x[k * 3 + e];
        EXPECT_NEAR(norm, 1.0, 1e-12);
    }
}

}  // namespace

#include "solver.hpp"

namespace {

constexpr double kG = 9.80665;
constexpr double kE = 2.0e8;  // kPa

// A model of one material (E above, ν 0.3, weightless unless given) and one section.
fea::FeModel base_model(double a = 0.01, double i = 1e-4, double unit_weight = 0.0) {
    fea::FeModel m;
    fea::Material mat;
    mat.name = "M";
    mat.kind = fea::MaterialKind::Other;
    mat.e = kE;
    mat.nu = 0.3;
    mat.unit_weight = unit_weight;
    m.materials.push_back(mat);
    fea::FeSection s;
    s.name = "S";
    s.material = 0;
    s.props.a = a;
    s.props.i33 = i;
    s.props.i22 = i;
    s.props.j = 2 * i;
    m.sections.push_back(s);
    m.settings.self_mass = false;
    return m;
}

fea::FeJoint joint(double x, double y, double z, bool fixed = false) {
    fea::FeJoint j;
    j.pos = {x, y, z};
    if (fixed) j.restraint.fill(true);
    return j;
}

void add_member(fea::FeModel& m, std::size_t i, std::size_t j) {
    fea::FeMember f;
    f.i = i;
    f.j = j;
    m.frames.push_back(f);
}

// Cantilever column of height L on a fixed base with a lumped tip mass in UX and UY.
fea::FeModel tip_mass_column(double L, double mass, double i) {
    fea::FeModel m = base_model(0.01, i);
    m.joints.push_back(joint(0, 0, 0, true));
    m.joints.push_back(joint(0, 0, L));
    m.joints[1].mass = {mass, mass, 0, 0, 0, 0};
    add_member(m, 0, 1);
    return m;
}

// Shear building: n storeys of height h along X only (every other DOF held), floor mass m;
// each storey column has both ends held against rotation, so its stiffness is 12 E I / h³.
// With `axial`, the floors also move vertically, without mass and apart from the sway.
fea::FeModel shear_building(std::size_t n, double h, double mass, double i, bool axial = false) {
    fea::FeModel m = base_model(0.01, i);
    m.joints.push_back(joint(0, 0, 0, true));
    for (std::size_t s = 1; s <= n; ++s) {
        auto j = joint(0, 0, double(s) * h, true);
        j.restraint[0] = false;
        j.restraint[2] = !axial;
        j.mass = {mass, 0, 0, 0, 0, 0};
        m.joints.push_back(j);
        add_member(m, s - 1, s);
    }
    return m;
}

fea::LinearSolution solved(const fea::FeModel& m) {
    auto s = fea::solve_linear(m, std::nullopt);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().to_string());
    return std::move(*s);
}

// ---------------------------------------------------------------- lumped masses

TEST(Modal, LumpedMassesFromSelfWeightAndMassCases) {
    struct Row {
        const char* name;
        fea::FrameLoad load;  // on the 6 m member, in mass case 0
        bool self_mass;
        bool lateral_only;
        double mi, mj;  // expected translational masses at i and j, t
    };
    const double L = 6.0;
    const fea::DistributedLoad none{fea::LoadDir::Gravity, 0, 0, 0, 0};
    // A = 0.1 m², γ = 24 kN/m³: 0.1 · 24 · 6 / 2 = 7.2 kN to each end
    const Row rows[] = {
        {"self weight", none, true, false, 7.2 / kG, 7.2 / kG},
        {"self weight, lateral only", none, true, true, 7.2 / kG, 7.2 / kG},
        // 5 kN/m over 6 m: 15 kN each end
        {"uniform load", fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, 5, 5}, false, false, 15 / kG, 15 / kG},
        // triangle 0 → 6 kN/m: total 18 kN, one third at i, two thirds at j
        {"triangular load", fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, 0, 6}, false, false, 6 / kG, 12 / kG},
        // 8 kN at a = L/4: 0.75 at i
        {"point load", fea::PointLoad{fea::LoadDir::Gravity, 1.5, 8}, false, false, 6 / kG, 2 / kG},
        {"upward point load", fea::PointLoad{fea::LoadDir::GlobalZ, 1.5, 8}, false, false, 0, 0},
        // intensities cancel: no resultant
        {"cancelling load", fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, 4, -4}, false, false, 0, 0},
        // −2 → 6 kN/m along gravity: vertical +2 and −6, V = −12 kN at
        // s = (2 · (−6) + 2) · 6 / (3 · (−4)) = 5 m: ξ = 5/6
        {"mixed signs", fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, -2, 6}, false, false, 2 / kG, 10 / kG},
        // −4 → 2 kN/m along gravity: vertical +4 and −2 kN/m, V = +6 kN upward: nothing
        {"upward resultant", fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, -4, 2}, false, false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fea::FeModel m = base_model(0.1, 1e-3, 24.0);
        m.joints.push_back(joint(0, 0, 0, true));
        m.joints.push_back(joint(L, 0, 0));
        m.joints[1].mass = {0, 0, 0, 1.5, 2.5, 3.5};
        add_member(m, 0, 1);
        m.settings.self_mass = r.self_mass;
        fea::FeCase c;
        c.name = "D";
        c.frame_loads.push_back({r.load, 0});
        m.cases.push_back(c);
        m.mass_cases = {{0, 1.0}};
        const auto sol = solved(m);
        const auto mass = fea::lumped_masses(sol, r.lateral_only);
        ASSERT_EQ(mass.size(), 2u);
        EXPECT_NEAR(mass[0][0], r.mi, 1e-12);
        EXPECT_NEAR(mass[0][1], r.mi, 1e-12);
        EXPECT_NEAR(mass[0][2], r.lateral_only ? 0.0 : r.mi, 1e-12);
        EXPECT_NEAR(mass[1][0], r.mj, 1e-12);
        EXPECT_NEAR(mass[1][2], r.lateral_only ? 0.0 : r.mj, 1e-12);
        // rotations keep the given values
        EXPECT_EQ(mass[1][3], 1.5);
        EXPECT_EQ(mass[1][4], 2.5);
        EXPECT_EQ(mass[1][5], 3.5);
        EXPECT_EQ(mass[0][3], 0.0);
    }
}

TEST(Modal, LumpedMassesFromJointAndShellLoads) {
    // a 2 m × 3 m shell (0.2 m, γ 25) on four joints, with a joint at its corner loaded
    fea::FeModel m = base_model(0.01, 1e-4, 25.0);
    m.joints = {joint(0, 0, 0, true), joint(2, 0, 0, true), joint(2, 3, 0), joint(0, 3, 0)};
    fea::FeShell sh;
    sh.joints = {0, 1, 2, 3};
    sh.thickness = 0.2;
    m.shells.push_back(sh);
    m.settings.self_mass = true;
    fea::FeCase c;
    c.name = "SDL";
    c.shell_loads = {{0, 4.0}, {0, -2.0}, {7, 9.0}};                        // upward and out-of-range add nothing
    c.joint_loads = {{{0, 0, -20, 0, 0, 0}, 2}, {{0, 0, 10, 0, 0, 0}, 3}};  // upward adds nothing
    m.cases.push_back(c);
    m.mass_cases = {{0, 1.0}, {0, 0.3}, {5, 1.0}};  // listed twice; missing case skipped
    const auto sol = solved(m);
    const auto mass = fea::lumped_masses(sol, false);
    // self: 25 · 0.2 · 6 / 4 = 7.5 kN per joint; shell load 4 · 6 / 4 = 6 kN per joint, ×1.3
    const double per_joint = (7.5 + 1.3 * 6.0) / kG;
    for (std::size_t j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        const double extra = j == 2 ? 1.3 * 20.0 / kG : 0.0;
        EXPECT_NEAR(mass[j][0], per_joint + extra, 1e-12);
        EXPECT_NEAR(mass[j][2], per_joint + extra, 1e-12);
    }
    // self mass off and no mass cases: only the given masses
    m.settings.self_mass = false;
    m.mass_cases.clear();
    m.joints[2].mass = {1, 2, 3, 4, 5, 6};
    const auto sol2 = solved(m);
    const auto mass2 = fea::lumped_masses(sol2, true);
    EXPECT_EQ(mass2[2], (fea::JointMass{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mass2[3], (fea::JointMass{}));
}

TEST(Modal, MassMatrixOfDiaphragmCarriesRotationalInertia) {
    // joints (0, 0) and (4, 2) in one diaphragm, mass m each: master UX, UY 2m; RZ m Σ r² = 10 m
    fea::FeModel m = base_model();
    m.joints = {joint(0, 0, 3), joint(4, 2, 3), joint(0, 0, 0, true), joint(4, 2, 0, true)};
    m.diaphragms.push_back({"D1 (z=3.00)"});
    for (std::size_t j = 0; j < 2; ++j) {
        m.joints[j].diaphragm = 0;
        m.joints[j].mass = {2.0, 2.0, 0, 0, 0, 0};
    }
    add_member(m, 2, 0);
    add_member(m, 3, 1);
    const auto sol = solved(m);
    const auto mm = fea::assemble_mass_matrix(sol, fea::lumped_masses(sol, true));
    const auto& master = sol.dofs.masters.at(0);
    EXPECT_DOUBLE_EQ(mm.diagonal[master.eq[0]], 4.0);
    EXPECT_DOUBLE_EQ(mm.diagonal[master.eq[1]], 4.0);
    EXPECT_DOUBLE_EQ(mm.diagonal[master.eq[2]], 20.0);
    for (const auto& e : mm.entries) {
        EXPECT_LE(e.row, e.col);
        if (e.row != e.col) {
            EXPECT_EQ(e.value, 0.0);  // lever arms cancel about the centroid
        }
    }
    for (std::size_t k = 1; k < mm.entries.size(); ++k) {
        const auto& a = mm.entries[k - 1];
        const auto& b = mm.entries[k];
        EXPECT_TRUE(a.row < b.row || (a.row == b.row && a.col < b.col));
    }
}

// ---------------------------------------------------------------- modes

TEST(Modal, TipMassColumnPeriodMatchesClosedForm) {
    // massless cantilever: k = 3 E I / L³, T = 2π √(m / k)
    struct Row {
        double L, mass, i;
    };
    const Row rows[] = {{3.0, 10.0, 1e-4}, {6.0, 2.0, 5e-5}, {1.5, 40.0, 2e-4}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.L);
        const fea::FeModel model = tip_mass_column(r.L, r.mass, r.i);
        const auto sol = solved(model);
        auto ma = fea::modal_analysis(sol, 4);
        ASSERT_TRUE(ma.ok()) << ma.error().to_string();
        const auto& md = ma->modal;
        const double T = 2 * M_PI * std::sqrt(r.mass * r.L * r.L * r.L / (3 * kE * r.i));
        ASSERT_EQ(md.periods.size(), 2u);  // two mass-carrying equations
        for (double t : md.periods) EXPECT_NEAR(t, T, 1e-9 * T);
        EXPECT_NEAR(md.omegas[0], 2 * M_PI / T, 1e-9 * 2 * M_PI / T);
        EXPECT_NEAR(md.total_mass[0], r.mass, 1e-12);
        EXPECT_NEAR(md.total_mass[1], r.mass, 1e-12);
        EXPECT_EQ(md.total_mass[2], 0.0);
        EXPECT_NEAR(md.mass_ratios[0][0] + md.mass_ratios[1][0], 1.0, 1e-12);
        EXPECT_NEAR(md.mass_ratios[0][1] + md.mass_ratios[1][1], 1.0, 1e-12);
        ASSERT_EQ(ma->mode_vectors.size(), 2u);
        ASSERT_EQ(md.mode_shapes.size(), 2u);
        EXPECT_EQ(md.mode_shapes[0].size(), 2u);
        // mass-normalised: φᵀ M φ = m (φ_x² + φ_y²) = 1, largest component positive
        for (const auto& shape : md.mode_shapes) {
            const auto& tip = shape[1];
            EXPECT_NEAR(r.mass * (tip[0] * tip[0] + tip[1] * tip[1]), 1.0, 1e-12);
            EXPECT_GT(std::max(tip[0], tip[1]), 0.0);
            EXPECT_GE(std::max(tip[0], tip[1]), std::max(-tip[0], -tip[1]));
        }
    }
}

TEST(Modal, ShearBuildingPeriodsAndParticipationMatchClosedForm) {
    // ω_r² = 4 k / m · sin²((2r − 1) π / (2 (2n + 1))), k = 12 E I / h³;
    // with all n modes the X mass ratios sum to 1.
    struct Row {
        std::size_t storeys, modes;
        bool axial = false;
    };
    // from 12 modes on, the iteration starts from Lanczos vectors; with the massless vertical
    // equations half the equations carry no mass
    const Row rows[] = {{3, 3},    {6, 6},       {10, 4},        {20, 20},       {40, 24},       {60, 60},
                        {200, 40}, {6, 6, true}, {20, 20, true}, {60, 60, true}, {200, 40, true}};
    const double h = 3.0, mass = 20.0, i = 2e-4;
    const double k = 12 * kE * i / (h * h * h);
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.storeys) + (r.axial ? " with vertical equations" : ""));
        const fea::FeModel model = shear_building(r.storeys, h, mass, i, r.axial);
        const auto sol = solved(model);
        auto ma = fea::modal_analysis(sol, r.modes);
        ASSERT_TRUE(ma.ok()) << ma.error().to_string();
        const auto& md = ma->modal;
        ASSERT_EQ(md.periods.size(), r.modes);
        double sum_x = 0.0;
        for (std::size_t m = 1; m <= r.modes; ++m) {
            const double s = std::sin((2.0 * double(m) - 1.0) * M_PI / (2.0 * (2.0 * double(r.storeys) + 1.0)));
            const double w = std::sqrt(4 * k / mass) * s;
            EXPECT_NEAR(md.omegas[m - 1], w, 1e-8 * w);
            EXPECT_NEAR(md.periods[m - 1], 2 * M_PI / w, 1e-8 * 2 * M_PI / w);
            sum_x += md.mass_ratios[m - 1][0];
            // Γ² / M_total equals the ratio
            EXPECT_NEAR(md.participation[m - 1][0] * md.participation[m - 1][0] / md.total_mass[0],
                        md.mass_ratios[m - 1][0], 1e-12);
        }
        EXPECT_NEAR(md.total_mass[0], mass * double(r.storeys), 1e-9);
        // a Lanczos basis that fills the mass space (its last block cut short) starts the
        // iteration from the exact modes: the first iteration confirms their Ritz values
        if (r.modes >= fea::lanczos_min_modes && r.modes == r.storeys) {
            EXPECT_EQ(md.iterations, 1u);
        }
        if (r.modes == r.storeys) {
            EXPECT_NEAR(sum_x, 1.0, 1e-10);
        } else {
            EXPECT_LT(sum_x, 1.0);
        }
        EXPECT_LT(md.iterations, 200u);
    }
}

TEST(Modal, DiaphragmStoreyRatiosSumToOne) {
    // four columns at the corners of 6 m × 4 m, top joints in one diaphragm
    fea::FeModel m = base_model(0.04, 2e-4);
    const double xy[4][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
    m.diaphragms.push_back({"D1"});
    for (std::size_t c = 0; c < 4; ++c) m.joints.push_back(joint(xy[c][0], xy[c][1], 0, true));
    for (std::size_t c = 0; c < 4; ++c) {
        auto j = joint(xy[c][0], xy[c][1], 3.5);
        j.diaphragm = 0;
        j.mass = {5, 5, 0, 0, 0, 0};
        m.joints.push_back(j);
        add_member(m, c, c + 4);
    }
    const auto sol = solved(m);
    auto ma = fea::modal_analysis(sol, 6);
    ASSERT_TRUE(ma.ok()) << ma.error().to_string();
    const auto& md = ma->modal;
    ASSERT_EQ(md.periods.size(), 3u);  // master UX, UY, RZ only carry mass
    for (std::size_t d : {0u, 1u, 3u}) {
        double sum = 0.0;
        for (const auto& r : md.mass_ratios) sum += r[d];
        EXPECT_NEAR(sum, 1.0, 1e-10) << d;
    }
    // about the centre (3, 2): 4 · 5 · (3² + 2²) = 260 t·m²
    EXPECT_NEAR(md.total_mass[3], 260.0, 1e-9);
    EXPECT_NEAR(md.total_mass[0], 20.0, 1e-12);
}

TEST(Modal, MasslessModelFailsWithItsText) {
    const fea::FeModel model = tip_mass_column(3.0, 0.0, 1e-4);
    const auto sol = solved(model);
    for (std::size_t modes : {0u, 3u}) {
        auto ma = fea::modal_analysis(sol, modes);
        ASSERT_FALSE(ma.ok());
        EXPECT_EQ(ma.error().to_string(), "modal analysis failed: no mass in the model (check mass source)");
    }
}

TEST(Modal, LateralOnlyFallsBackToVerticalMass) {
    // tip held in UX and UY; its mass comes from a downward load of 2 g kN in a mass case, so
    // with lateral-only masses nothing moves laterally: the retry finds the axial mode
    // ω² = (E A / L) / m.
    fea::FeModel m = tip_mass_column(4.0, 0.0, 1e-4);
    m.joints[1].restraint[0] = m.joints[1].restraint[1] = true;
    fea::FeCase c;
    c.name = "SDL";
    c.joint_loads = {{{0, 0, -2 * kG, 0, 0, 0}, 1}};
    m.cases.push_back(c);
    m.mass_cases = {{0, 1.0}};
    m.settings.lateral_mass_only = true;
    const auto sol = solved(m);
    auto ma = fea::modal_analysis(sol, 3);
    ASSERT_TRUE(ma.ok()) << ma.error().to_string();
    ASSERT_EQ(ma->modal.omegas.size(), 1u);
    const double w = std::sqrt(kE * 0.01 / 4.0 / 2.0);
    EXPECT_NEAR(ma->modal.omegas[0], w, 1e-9 * w);
    EXPECT_NEAR(ma->modal.total_mass[2], 2.0, 1e-12);
    EXPECT_NEAR(ma->modal.mass_ratios[0][2], 1.0, 1e-12);
}

TEST(Modal, ZeroModesStillGiveTotals) {
    const fea::FeModel model = tip_mass_column(3.0, 10.0, 1e-4);
    const auto sol = solved(model);
    auto ma = fea::modal_analysis(sol, 0);
    ASSERT_TRUE(ma.ok());
    EXPECT_TRUE(ma->modal.periods.empty());
    EXPECT_TRUE(ma->mode_vectors.empty());
    EXPECT_EQ(ma->modal.iterations, 2u);
    EXPECT_NEAR(ma->modal.total_mass[0], 10.0, 1e-12);
}

TEST(Modal, UncoupledEqualOscillatorsGiveEqualPeriods) {
    // two identical columns apart, each with its tip mass in X only
    fea::FeModel m = base_model();
    for (double x : {0.0, 5.0}) {
        m.joints.push_back(joint(x, 0, 0, true));
        auto t = joint(x, 0, 3.0, true);
        t.restraint[0] = false;
        t.mass = {8, 0, 0, 0, 0, 0};
        m.joints.push_back(t);
        add_member(m, m.joints.size() - 2, m.joints.size() - 1);
    }
    const auto sol = solved(m);
    auto ma = fea::modal_analysis(sol, 2);
    ASSERT_TRUE(ma.ok());
    ASSERT_EQ(ma->modal.periods.size(), 2u);
    EXPECT_NEAR(ma->modal.periods[0], ma->modal.periods[1], 1e-9 * ma->modal.periods[0]);
    EXPECT_NEAR(ma->modal.mass_ratios[0][0] + ma->modal.mass_ratios[1][0], 1.0, 1e-12);
}

// Symmetric building: storeys of 3 m on a square 5 m × 5 m grid of 3 × 3 columns, equal
// bending stiffness about both axes and 2 t at every floor joint in UX and UY: the X and Y modes
// come in pairs of equal periods.
fea::FeModel symmetric_building(std::size_t storeys) {
    fea::FeModel m = base_model(0.04, 2e-4);
    for (std::size_t s = 0; s <= storeys; ++s)
        for (std::size_t c = 0; c < 9; ++c) {
            auto j = joint(5.0 * double(c % 3), 5.0 * double(c / 3), 3.0 * double(s), s == 0);
            if (s > 0) j.mass = {2, 2, 0, 0, 0, 0};
            m.joints.push_back(j);
            if (s > 0) add_member(m, (s - 1) * 9 + c, s * 9 + c);
        }
    for (std::size_t s = 1; s <= storeys; ++s)
        for (std::size_t c = 0; c < 9; ++c) {
            if (c % 3 < 2) add_member(m, s * 9 + c, s * 9 + c + 1);
            if (c / 3 < 2) add_member(m, s * 9 + c, s * 9 + c + 3);
        }
    return m;
}

// Warm-started modes against the cold run of the same stiffness: every period within the
// iteration's tolerance, every warm mode inside the cold modes of its period (for a pair of equal
// periods any M-orthonormal pair of the plane is right, so the test is Σ (φcᵀ M φw)² = 1; for a
// single mode that is φw = ±φc).
struct WarmCase {
    const char* name;
    std::size_t warm_modes, modes;
    bool p_delta;  // the warm modes of the first-order stiffness, the run on a P-Delta stiffness
};
const WarmCase kWarmCases[] = {
    {"same stiffness, same modes", 12, 12, false}, {"same stiffness, more modes", 6, 12, false},
    {"same stiffness, fewer modes", 12, 6, false}, {"P-Delta stiffness", 12, 12, true},
    {"many modes from as many", 20, 20, true},     {"many modes from fewer", 12, 24, false},
};

TEST(Modal, WarmStartGivesTheColdRunsModes) {
    const fea::FeModel model = symmetric_building(6);
    const auto first = solved(model);
    // 300 kN of compression in every column, nothing in the beams
    std::vector<double> axial(model.frames.size(), 0.0);
    for (std::size_t k = 0; k < model.frames.size(); ++k)
        if (model.joints[model.frames[k].i].pos.x == model.joints[model.frames[k].j].pos.x &&
            model.joints[model.frames[k].i].pos.y == model.joints[model.frames[k].j].pos.y)
            axial[k] = -300.0;
    auto pd = fea::solve_linear(model, axial);
    ASSERT_TRUE(pd.ok()) << pd.error().to_string();
    for (const WarmCase& c : kWarmCases) {
        SCOPED_TRACE(c.name);
        auto earlier = fea::modal_analysis(first, c.warm_modes);
        ASSERT_TRUE(earlier.ok());
        const fea::LinearSolution& sol = c.p_delta ? *pd : first;
        auto cold = fea::modal_analysis(sol, c.modes);
        auto warm = fea::modal_analysis(sol, c.modes, earlier->mode_vectors);
        ASSERT_TRUE(cold.ok() && warm.ok());
        const auto& tc = cold->modal.periods;
        const auto& tw = warm->modal.periods;
        ASSERT_EQ(tw.size(), c.modes);
        ASSERT_EQ(tc.size(), c.modes);
        // below the Lanczos start the whole saving is in the iterations
        if (c.warm_modes >= c.modes && c.modes < fea::lanczos_min_modes) {
            EXPECT_LT(warm->modal.iterations, cold->modal.iterations);
        }
        const fea::MassMatrix mm = fea::modal_mass(sol);
        const std::size_t n = mm.n;
        std::vector<double> mphi(n);
        for (std::size_t k = 0; k < c.modes; ++k) {
            EXPECT_NEAR(tw[k], tc[k], 1e-8 * tc[k]) << k;
            fea::mass_times(mm, warm->mode_vectors[k].data(), mphi.data());
            double in_plane = 0.0;
            for (std::size_t j = 0; j < c.modes; ++j) {
                if (std::abs(tc[j] - tc[k]) > 1e-6 * tc[k]) continue;
                double d = 0.0;
                for (std::size_t e = 0; e < n; ++e) d += cold->mode_vectors[j][e] * mphi[e];
                in_plane += d * d;
            }
            EXPECT_NEAR(in_plane, 1.0, 1e-6) << k;
        }
        // the pairs are there: the model does test equal periods
        EXPECT_NEAR(tc[0], tc[1], 1e-9 * tc[0]);
    }
}

// ---------------------------------------------------------------- response spectrum

fea::SpectralCase flat_spectrum(double sa, double scale, bool srss, std::uint8_t dir = 0) {
    fea::SpectralCase sc;
    sc.name = "RSX";
    sc.points = {{0.0, sa}, {6.0, sa}};
    sc.scale = scale;
    sc.damping = 0.05;
    sc.srss = srss;
    sc.dir = dir;
    return sc;
}

TEST(Modal, SpectralResponseOfSingleOscillatorMatchesHandValue) {
    // SDOF: u = Sa · scale / ω² = Sa · scale · m / k, base shear m · Sa · scale, base moment V L
    const double L = 3.0, mass = 10.0, i = 1e-4;
    fea::FeModel m = tip_mass_column(L, mass, i);
    m.joints[1].restraint[1] = true;  // X only
    const auto sol = solved(m);
    auto ma = fea::modal_analysis(sol, 3);
    ASSERT_TRUE(ma.ok());
    ASSERT_EQ(ma->modal.periods.size(), 1u);
    const double k = 3 * kE * i / (L * L * L);
    struct Row {
        const char* name;
        double sa, scale;
    };
    const Row rows[] = {{"0.5 g", 0.5, kG}, {"doubled scale", 0.5, 2 * kG}, {"other", 0.8, 1.3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto set = fea::spectral_response(sol, ma->modal, ma->mode_vectors, flat_spectrum(r.sa, r.scale, false));
        EXPECT_EQ(set.name, "RSX");
        EXPECT_EQ(set.kind, fea::ResultKind::Spectral);
        const double u = r.sa * r.scale * mass / k;
        const double v = mass * r.sa * r.scale;
        EXPECT_NEAR(fea::upper(set).displacements[1][0], u, 1e-9 * u);
        EXPECT_NEAR(set.min.displacements[1][0], -u, 1e-9 * u);
        EXPECT_NEAR(fea::upper(set).reactions[0][0], v, 1e-9 * v);
        EXPECT_NEAR(fea::upper(set).totals[0], v, 1e-9 * v);
        EXPECT_NEAR(fea::upper(set).reactions[0][4], v * L, 1e-9 * v * L);
        // base station of the column: shear V and moment V L, tip moment 0
        const auto& st = fea::upper(set).member_forces[0];
        ASSERT_EQ(st.size(), 11u);
        EXPECT_NEAR(std::max(st[0][1], st[0][2]), v, 1e-9 * v);
        EXPECT_NEAR(std::max(st[0][4], st[0][5]), v * L, 1e-9 * v * L);
        EXPECT_NEAR(std::max(st[10][4], st[10][5]), 0.0, 1e-9 * v * L);
        for (const auto& s : st)
            for (std::size_t c = 0; c < 6; ++c) {
                EXPECT_GE(s[c], 0.0);
            }
    }
    // Y direction: no participation, all zero
    const auto y = fea::spectral_response(sol, ma->modal, ma->mode_vectors, flat_spectrum(0.5, kG, false, 1));
    EXPECT_EQ(fea::upper(y).totals[0], 0.0);
    EXPECT_EQ(fea::upper(y).displacements[1][0], 0.0);
    // empty spectrum: zeros
    fea::SpectralCase empty = flat_spectrum(0.5, kG, false);
    empty.points.clear();
    const auto z = fea::spectral_response(sol, ma->modal, ma->mode_vectors, empty);
    EXPECT_EQ(fea::upper(z).reactions[0][0], 0.0);
    EXPECT_EQ(z.kind, fea::ResultKind::Spectral);
}

TEST(Modal, SpectralCombinationOfTwoOscillators) {
    // two uncoupled columns of different stiffness, tips held against rotation
    // (k = 12 E I / h³): the base shear total of each mode is
    // V_i = m_i Sa scale; SRSS gives √(V1² + V2²), CQC adds 2 ρ V1 V2.
    fea::FeModel m = base_model();
    const double masses[2] = {8.0, 3.0};
    const double heights[2] = {3.0, 4.0};
    for (std::size_t c = 0; c < 2; ++c) {
        m.joints.push_back(joint(5.0 * double(c), 0, 0, true));
        auto t = joint(5.0 * double(c), 0, heights[c], true);
        t.restraint[0] = false;
        t.mass = {masses[c], 0, 0, 0, 0, 0};
        m.joints.push_back(t);
        add_member(m, 2 * c, 2 * c + 1);
    }
    const auto sol = solved(m);
    auto ma = fea::modal_analysis(sol, 2);
    ASSERT_TRUE(ma.ok());
    const auto& w = ma->modal.omegas;
    ASSERT_EQ(w.size(), 2u);
    // ω² = 12 E I / (m h³)
    const double w0 = std::sqrt(12 * kE * 1e-4 / (masses[0] * 27.0));
    const double w1 = std::sqrt(12 * kE * 1e-4 / (masses[1] * 64.0));
    EXPECT_NEAR(w[0], std::min(w0, w1), 1e-9 * w0);
    const double sa = 0.6, scale = kG;
    const double v1 = masses[0] * sa * scale, v2 = masses[1] * sa * scale;
    const auto srss = fea::spectral_response(sol, ma->modal, ma->mode_vectors, flat_spectrum(sa, scale, true));
    EXPECT_NEAR(fea::upper(srss).totals[0], std::hypot(v1, v2), 1e-9 * v1);
    EXPECT_NEAR(fea::upper(srss).reactions[0][0], v1, 1e-9 * v1);  // each base sees its own mode only
    const auto cqc = fea::spectral_response(sol, ma->modal, ma->mode_vectors, flat_spectrum(sa, scale, false));
    const double rho = fea::cqc_coefficient(w0, w1, 0.05);
    EXPECT_NEAR(fea::upper(cqc).totals[0], std::sqrt(v1 * v1 + v2 * v2 + 2 * rho * v1 * v2), 1e-9 * v1);
    EXPECT_NEAR(cqc.min.totals[0], -fea::upper(cqc).totals[0], 0.0);
}

}  // namespace
