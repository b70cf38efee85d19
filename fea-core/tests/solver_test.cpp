#include "solver.hpp"
#include "analysis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr double kE = 2.0e8;  // kPa
constexpr double kNu = 0.3;
constexpr double kG = kE / (2.0 * (1.0 + kNu));
constexpr double kA = 0.01;    // m²
constexpr double kI = 1.0e-4;  // m⁴, both axes
constexpr double kJ = 2.0e-4;  // m⁴

constexpr std::array<bool, 6> kFixed{true, true, true, true, true, true};
constexpr std::array<bool, 6> kFree{};
constexpr std::array<bool, 6> kPinned{true, true, true, false, false, false};
constexpr std::array<bool, 6> kRoller{false, true, true, false, false, false};

// FEA_SOLVER for the lifetime of the guard (each test runs in its own process).
struct SolverEnv {
    explicit SolverEnv(const char* v) {
        if (v)
            setenv("FEA_SOLVER", v, 1);
        else
            unsetenv("FEA_SOLVER");
    }
    ~SolverEnv() { unsetenv("FEA_SOLVER"); }
};

fea::FeModel base_model(double area = kA) {
    fea::FeModel m;
    fea::Material mat;
    mat.name = "steel";
    mat.e = kE;
    mat.nu = kNu;
    mat.unit_weight = 78.5;
    m.materials.push_back(mat);
    fea::FeSection s;
    s.name = "S";
    s.props.a = area;
    s.props.i33 = kI;
    s.props.i22 = kI;
    s.props.j = kJ;
    m.sections.push_back(s);
    m.cases.push_back(fea::FeCase{});
    m.cases[0].name = "LC";
    return m;
}

std::size_t joint(fea::FeModel& m, double x, double y, double z, std::array<bool, 6> r = kFree) {
    fea::FeJoint j;
    j.name = std::to_string(m.joints.size() + 1);
    j.pos = {x, y, z};
    j.restraint = r;
    m.joints.push_back(j);
    return m.joints.size() - 1;
}

std::size_t member(fea::FeModel& m, std::size_t i, std::size_t j) {
    fea::FeMember f;
    f.i = i;
    f.j = j;
    m.frames.push_back(f);
    return m.frames.size() - 1;
}

void joint_load(fea::FeModel& m, std::size_t j, std::array<double, 6> v) {
    fea::JointLoad l;
    l.values = v;
    l.joint = j;
    m.cases[0].joint_loads.push_back(l);
}

// One load case solved and recovered the way the analysis driver does it.
struct Solved {
    fea::LinearSolution sol;
    std::vector<double> u;
    fea::ElementForces ef;
    fea::Six applied{};
    double error = 0.0;
};

Solved run(const fea::FeModel& m, std::size_t case_index = 0) {
    auto s = fea::solve_linear_first_order(m);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().to_string());
    Solved out{std::move(s).value(), {}, {}, {}, 0.0};
    const auto& c = m.cases[case_index];
    const auto loads = fea::frame_loads_of_case(out.sol, c);
    const auto fef = fea::frame_end_forces(out.sol, loads);
    auto b = fea::assemble_load_vector(out.sol, c, fef);
    EXPECT_TRUE(b.ok());
    out.u = std::move(b).value();
    fea::solve_in_place(out.sol.matrix, out.u);
    for (std::size_t e : out.sol.restrained) out.u[e] = 0.0;
    const auto jl = fea::case_joint_loads(out.sol, c);
    out.ef = fea::element_forces(out.sol, out.u, loads, fef, jl);
    out.applied = fea::equilibrium_check(out.sol, c, loads);
    out.error = fea::equilibrium_error(out.applied, out.ef.results.totals);
    return out;
}

const fea::Six& station(const Solved& s, std::size_t member, std::size_t q) {
    return s.ef.results.member_forces[member][q];
}

fea::DistributedLoad udl(double w) { return {fea::LoadDir::Gravity, 0.0, 0.0, w, w}; }
fea::PointLoad point(double a, double p) { return {fea::LoadDir::Gravity, a, p}; }

const char* const kStorages[] = {"skyline", "sparse"};

}  // namespace

TEST(Solver, StorageRule) {
    using fea::SparseOrdering;
    const double amd = fea::skyline_work_limit_amd, nd = fea::skyline_work_limit_nested;
    EXPECT_FALSE(fea::choose_sparse_storage(amd, SparseOrdering::Amd, nullptr));
    EXPECT_TRUE(fea::choose_sparse_storage(amd * 1.001, SparseOrdering::Amd, nullptr));
    // frames alone take nested dissection, whose ordering pays only on larger work
    EXPECT_FALSE(fea::choose_sparse_storage(amd * 1.001, SparseOrdering::NestedDissection, nullptr));
    EXPECT_FALSE(fea::choose_sparse_storage(nd, SparseOrdering::NestedDissection, nullptr));
    EXPECT_TRUE(fea::choose_sparse_storage(nd * 1.001, SparseOrdering::NestedDissection, nullptr));
    EXPECT_TRUE(fea::choose_sparse_storage(10, SparseOrdering::Amd, "sparse"));
    EXPECT_FALSE(fea::choose_sparse_storage(nd * 2, SparseOrdering::Amd, "skyline"));
    EXPECT_TRUE(fea::choose_sparse_storage(nd * 2, SparseOrdering::Amd, "Sparse"));
    EXPECT_FALSE(fea::choose_sparse_storage(10, SparseOrdering::Amd, "Sparse"));
    EXPECT_FALSE(fea::choose_sparse_storage(10, SparseOrdering::Amd, " sparse"));
    EXPECT_FALSE(fea::choose_sparse_storage(10, SparseOrdering::Amd, "sparse "));
    EXPECT_TRUE(fea::choose_sparse_storage(nd * 2, SparseOrdering::Amd, ""));
}

// Column heights 1, 2, 3 (a full 3 × 3) and 1, 1, 2 (an arrow): Σ h² = 14 and 6.
TEST(Solver, ProfileWorkIsTheSumOfSquaredColumnHeights) {
    EXPECT_EQ(fea::profile_work({0, 0, 0}), 14.0);
    EXPECT_EQ(fea::profile_work({0, 1, 1}), 6.0);
    EXPECT_EQ(fea::profile_work({}), 0.0);
}

// Cantilever along +X, fixed at joint 0, L = 4 m; bending in the 1-2 plane (local 2 = +Z).
// Closed forms: tip P: δ = PL³/3EI, M3 = −P(L−x), V2 = P. UDL w: δ = wL⁴/8EI, M3 = −w(L−x)²/2,
// V2 = w(L−x). Point P at a = L/2: δ_tip = Pa²(3L−a)/6EI, V2 = P before a (the station at a
// itself still shows P), 0 after.
TEST(Solver, CantileverClosedForms) {
    const double L = 4.0, P = 10.0, w = 3.0, a = L / 2;
    struct Case {
        const char* name;
        int kind;  // 0 tip, 1 udl, 2 mid point
        double tip;
    };
    const Case cases[] = {{"tip load", 0, P * L * L * L / (3 * kE * kI)},
                          {"uniform load", 1, w * L * L * L * L / (8 * kE * kI)},
                          {"point load at mid-length", 2, P * a * a * (3 * L - a) / (6 * kE * kI)}};
    for (const char* storage : kStorages) {
        SolverEnv env(storage);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(storage) + " " + c.name);
            auto m = base_model();
            const auto j0 = joint(m, 0, 0, 0, kFixed), j1 = joint(m, L, 0, 0);
            member(m, j0, j1);
            if (c.kind == 0) joint_load(m, j1, {0, 0, -P, 0, 0, 0});
            if (c.kind == 1) m.cases[0].frame_loads.push_back({udl(w), 0});
            if (c.kind == 2) m.cases[0].frame_loads.push_back({point(a, P), 0});
            const auto s = run(m);
            EXPECT_EQ(s.sol.matrix.is_sparse(), std::string(storage) == "sparse");
            const auto& tip = s.ef.results.displacements[j1];
            EXPECT_NEAR(tip[2], -c.tip, 1e-9 * c.tip);
            const double total = c.kind == 1 ? w * L : P;
            EXPECT_NEAR(s.ef.results.reactions[j0][2], total, 1e-9 * total);
            EXPECT_NEAR(s.ef.results.totals[2], total, 1e-9 * total);
            EXPECT_NEAR(s.applied[2], -total, 1e-12 * total);
            EXPECT_LT(s.error, 1e-12);
            for (std::size_t q = 0; q < 11; ++q) {
                const double x = q * L / 10;
                double m3 = 0, v2 = 0;
                if (c.kind == 0) m3 = -P * (L - x), v2 = P;
                if (c.kind == 1) m3 = -w * (L - x) * (L - x) / 2, v2 = w * (L - x);
                if (c.kind == 2) m3 = x <= a ? -P * (a - x) : 0.0, v2 = x <= a ? P : 0.0;
                EXPECT_NEAR(station(s, 0, q)[5], m3, 1e-9 * P * L);
                EXPECT_NEAR(station(s, 0, q)[1], v2, 1e-9 * P);
                EXPECT_NEAR(station(s, 0, q)[0], 0.0, 1e-9);
            }
        }
    }
}

// Both ends fixed, span 6 m. UDL: M = −wL²/12 at the ends, +wL²/24 at mid-span, V = ±wL/2.
// Point P at mid-span: M = −PL/8 at the ends, +PL/8 at mid-span. With a joint at mid-span:
// δ = wL⁴/384EI and PL³/192EI.
TEST(Solver, FixedFixedBeam) {
    const double L = 6.0, w = 5.0, P = 12.0;
    for (const char* storage : kStorages) {
        SolverEnv env(storage);
        SCOPED_TRACE(storage);
        {
            auto m = base_model();
            {
                const auto ja = joint(m, 0, 0, 0, kFixed);
                const auto jb = joint(m, L, 0, 0, kFixed);
                member(m, ja, jb);
            }
            m.cases[0].frame_loads.push_back({udl(w), 0});
            m.cases.push_back(m.cases[0]);
            m.cases[1].frame_loads = {{point(L / 2, P), 0}};
            const auto s = run(m);
            EXPECT_EQ(s.sol.dofs.equation_count, 0u);
            EXPECT_EQ(s.sol.stats.mean_column_height, 0.0);
            EXPECT_TRUE(s.sol.diagonal.empty());
            EXPECT_NEAR(station(s, 0, 0)[5], -w * L * L / 12, 1e-9);
            EXPECT_NEAR(station(s, 0, 5)[5], w * L * L / 24, 1e-9);
            EXPECT_NEAR(station(s, 0, 10)[5], -w * L * L / 12, 1e-9);
            EXPECT_NEAR(station(s, 0, 0)[1], w * L / 2, 1e-9);
            EXPECT_NEAR(station(s, 0, 10)[1], -w * L / 2, 1e-9);
            EXPECT_NEAR(s.ef.results.reactions[0][2], w * L / 2, 1e-9);
            EXPECT_NEAR(s.ef.results.reactions[0][4], -w * L * L / 12, 1e-9);  // about +Y at x = 0
            EXPECT_LT(s.error, 1e-12);
            const auto sp = run(m, 1);
            EXPECT_NEAR(station(sp, 0, 0)[5], -P * L / 8, 1e-9);
            EXPECT_NEAR(station(sp, 0, 5)[5], P * L / 8, 1e-9);
            EXPECT_NEAR(station(sp, 0, 5)[1], P / 2, 1e-9);
            EXPECT_NEAR(station(sp, 0, 6)[1], -P / 2, 1e-9);
            EXPECT_LT(sp.error, 1e-12);
        }
        {
            auto m = base_model();
            const auto a = joint(m, 0, 0, 0, kFixed), mid = joint(m, L / 2, 0, 0), b = joint(m, L, 0, 0, kFixed);
            member(m, a, mid);
            member(m, mid, b);
            m.cases[0].frame_loads = {{udl(w), 0}, {udl(w), 1}};
            m.cases.push_back(m.cases[0]);
            m.cases[1].frame_loads.clear();
            joint_load(m, mid, {0, 0, 0, 0, 0, 0});
            m.cases[1].joint_loads = {{{0, 0, -P, 0, 0, 0}, mid}};
            const auto s = run(m);
            EXPECT_NEAR(s.ef.results.displacements[mid][2], -w * std::pow(L, 4) / (384 * kE * kI), 1e-12);
            EXPECT_NEAR(station(s, 0, 0)[5], -w * L * L / 12, 1e-9);
            const auto sp = run(m, 1);
            EXPECT_NEAR(sp.ef.results.displacements[mid][2], -P * std::pow(L, 3) / (192 * kE * kI), 1e-12);
            EXPECT_NEAR(station(sp, 1, 10)[5], -P * L / 8, 1e-9);
            EXPECT_LT(sp.error, 1e-12);
        }
    }
}

// Simply supported (translations held, rotations free), span 5 m, UDL w:
// end rotation wL³/24EI, M3 = wL²/8 at mid-span, V2 = ±wL/2; with a joint at mid-span
// δ = 5wL⁴/384EI. The beam can spin about its own axis: a rotational mechanism, restrained.
TEST(Solver, PinnedBeamAndTwistMechanism) {
    const double L = 5.0, w = 10.0;
    for (const char* storage : kStorages) {
        SolverEnv env(storage);
        SCOPED_TRACE(storage);
        {
            auto m = base_model();
            {
                const auto ja = joint(m, 0, 0, 0, kPinned);
                const auto jb = joint(m, L, 0, 0, kRoller);
                member(m, ja, jb);
            }
            m.cases[0].frame_loads.push_back({udl(w), 0});
            const auto s = run(m);
            ASSERT_EQ(s.sol.restrained.size(), 1u);
            ASSERT_EQ(s.sol.diagnostics.size(), 1u);
            EXPECT_EQ(s.sol.diagnostics[0],
                      "1 rotational mechanism DOF(s) auto-restrained (no stiffness about the member axis): " +
                          s.sol.restrained_labels[0]);
            EXPECT_NE(s.sol.restrained_labels[0].find(" RX"), std::string::npos);
            const double theta = w * L * L * L / (24 * kE * kI);
            EXPECT_NEAR(s.ef.results.displacements[0][4], theta, 1e-9 * theta);
            EXPECT_NEAR(s.ef.results.displacements[1][4], -theta, 1e-9 * theta);
            EXPECT_NEAR(station(s, 0, 5)[5], w * L * L / 8, 1e-9);
            EXPECT_NEAR(station(s, 0, 0)[1], w * L / 2, 1e-9);
            EXPECT_NEAR(station(s, 0, 10)[1], -w * L / 2, 1e-9);
            EXPECT_NEAR(station(s, 0, 0)[5], 0.0, 1e-9);
            EXPECT_LT(s.error, 1e-12);
        }
        {
            auto m = base_model();
            const auto a = joint(m, 0, 0, 0, kPinned), mid = joint(m, L / 2, 0, 0), b = joint(m, L, 0, 0, kRoller);
            member(m, a, mid);
            member(m, mid, b);
            m.cases[0].frame_loads = {{udl(w), 0}, {udl(w), 1}};
            const auto s = run(m);
            const double d = 5 * w * std::pow(L, 4) / (384 * kE * kI);
            EXPECT_NEAR(s.ef.results.displacements[mid][2], -d, 1e-9 * d);
            EXPECT_NEAR(station(s, 0, 10)[5], w * L * L / 8, 1e-9);
        }
    }
}

// Moments released at both ends of a beam between fixed joints: after condensation the end
// moments are 0 and the end shears wL/2; mid-span M3 = wL²/8.
TEST(Solver, ReleasedBeamFixedEndForces) {
    const double L = 4.0, w = 10.0;
    auto m = base_model();
    {
        const auto ja = joint(m, 0, 0, 0, kFixed);
        const auto jb = joint(m, L, 0, 0, kFixed);
        member(m, ja, jb);
    }
    for (std::size_t r : {4u, 5u, 10u, 11u}) m.frames[0].releases[r] = true;
    m.cases[0].frame_loads.push_back({udl(w), 0});
    const auto s = run(m);
    const auto& q = s.ef.end_forces[0];
    EXPECT_NEAR(q[1], w * L / 2, 1e-9);
    EXPECT_NEAR(q[7], w * L / 2, 1e-9);
    EXPECT_NEAR(q[5], 0.0, 1e-9);
    EXPECT_NEAR(q[11], 0.0, 1e-9);
    EXPECT_NEAR(station(s, 0, 5)[5], w * L * L / 8, 1e-9);
}

// Tip torque T on a cantilever: twist TL/GJ, internal torque T everywhere.
TEST(Solver, TorsionCantilever) {
    const double L = 3.0, T = 7.0;
    auto m = base_model();
    const auto j1 = joint(m, 0, 0, 0, kFixed), j2 = joint(m, L, 0, 0);
    member(m, j1, j2);
    joint_load(m, j2, {0, 0, 0, T, 0, 0});
    const auto s = run(m);
    const double phi = T * L / (kG * kJ);
    EXPECT_NEAR(s.ef.results.displacements[j2][3], phi, 1e-9 * phi);
    for (std::size_t q = 0; q < 11; ++q) EXPECT_NEAR(station(s, 0, q)[3], T, 1e-9);
    EXPECT_NEAR(s.ef.results.reactions[j1][3], -T, 1e-9);
    EXPECT_LT(s.error, 1e-12);
}

// Fixed-base portal, h = L = 4 m, equal EI, nearly rigid axially, lateral H at the top.
// Slope-deflection (k = EI/h, ψ = Δ/h, antisymmetric θ): joint balance 2k(2θ − 3ψ) + 6kθ = 0
// gives θ = 0.6ψ; storey shear 2·2k(3θ − 6ψ)/h = −H gives ψ = Hh/(16.8k), so Δ = Hh³/(16.8EI),
// base moments 2Hh/7 and column-top moments 3Hh/14.
TEST(Solver, PortalFrameBySlopeDeflection) {
    const double h = 4.0, H = 20.0;
    auto m = base_model(10.0);  // axial strain negligible (δ changes by under 1e-6)
    const auto a = joint(m, 0, 0, 0, kFixed), b = joint(m, 0, 0, h), c = joint(m, h, 0, h),
               d = joint(m, h, 0, 0, kFixed);
    member(m, a, b);
    member(m, b, c);
    member(m, d, c);
    joint_load(m, b, {H, 0, 0, 0, 0, 0});
    for (const char* storage : kStorages) {
        SolverEnv env(storage);
        SCOPED_TRACE(storage);
        const auto s = run(m);
        const double delta = H * h * h * h / (16.8 * kE * kI);
        EXPECT_NEAR(s.ef.results.displacements[b][0], delta, 1e-5 * delta);
        EXPECT_NEAR(s.ef.results.displacements[c][0], delta, 1e-5 * delta);
        EXPECT_NEAR(std::abs(s.ef.results.reactions[a][4]), 2 * H * h / 7, 1e-5 * H * h);
        EXPECT_NEAR(std::abs(s.ef.results.reactions[d][4]), 2 * H * h / 7, 1e-5 * H * h);
        EXPECT_NEAR(std::abs(station(s, 0, 10)[5]), 3 * H * h / 14, 1e-5 * H * h);
        EXPECT_NEAR(s.ef.results.totals[0], -H, 1e-9);
        EXPECT_LT(s.error, 1e-10);  // EA/EI of 1e5: a few digits go to conditioning
    }
}

// A column pinned at its base can fall over: Unstable on both storages, with the same labels.
TEST(Solver, SwayMechanismIsUnstableOnBothStorages) {
    auto m = base_model();
    {
        const auto ja = joint(m, 0, 0, 0, kPinned);
        const auto jb = joint(m, 0, 0, 3);
        member(m, ja, jb);
    }
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        SolverEnv env(kStorages[i]);
        const auto s = fea::solve_linear_first_order(m);
        ASSERT_FALSE(s.ok());
        ASSERT_TRUE(std::holds_alternative<fea::Unstable>(s.error().error));
        texts[i] = s.error().to_string();
        EXPECT_EQ(texts[i].rfind("structure is unstable at ", 0), 0u) << texts[i];
    }
    EXPECT_EQ(texts[0], texts[1]);
}

// A two-storey, 2 × 2-bay frame with a rigid roof diaphragm and springs: the two storages agree.
TEST(Solver, SkylineAndSparseAgree) {
    auto m = base_model(0.02);
    m.diaphragms.push_back({"D1 (z=6.00)"});
    std::vector<std::vector<std::size_t>> lvl(3);
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const auto j = joint(m, 5.0 * x, 4.0 * y, 3.0 * z, z == 0 ? kFixed : kFree);
                if (z == 2) m.joints[j].diaphragm = 0;
                lvl[z].push_back(j);
            }
    m.joints[lvl[0][4]].restraint = {};
    m.joints[lvl[0][4]].spring = {1e5, 1e5, 1e5, 1e4, 1e4, 1e4};
    for (int z = 1; z < 3; ++z)
        for (int k = 0; k < 9; ++k) {
            member(m, lvl[z - 1][k], lvl[z][k]);
            if (k % 3 < 2) member(m, lvl[z][k], lvl[z][k + 1]);
            if (k < 6) member(m, lvl[z][k], lvl[z][k + 3]);
        }
    m.cases[0].self_weight = 1.0;
    for (std::size_t k = 0; k < m.frames.size(); ++k)
        if (m.joints[m.frames[k].i].pos.z == m.joints[m.frames[k].j].pos.z)
            m.cases[0].frame_loads.push_back({udl(8.0), k});
    joint_load(m, lvl[2][0], {30, 10, 0, 0, 0, 5});
    joint_load(m, lvl[1][8], {0, -15, -4, 2, 0, 0});
    Solved s[2];
    for (int i = 0; i < 2; ++i) {
        SolverEnv env(kStorages[i]);
        s[i] = run(m);
        EXPECT_LT(s[i].error, 1e-10);
    }
    EXPECT_FALSE(s[0].sol.matrix.is_sparse());
    EXPECT_TRUE(s[1].sol.matrix.is_sparse());
    double umax = 0, diff = 0;
    for (std::size_t e = 0; e < s[0].u.size(); ++e) {
        umax = std::max(umax, std::abs(s[0].u[e]));
        diff = std::max(diff, std::abs(s[0].u[e] - s[1].u[e]));
    }
    EXPECT_GT(umax, 0.0);
    EXPECT_LT(diff, 1e-9 * umax);
    EXPECT_NEAR(s[0].ef.results.totals[0], s[1].ef.results.totals[0], 1e-9);
    EXPECT_EQ(s[0].sol.stats.profile, s[1].sol.stats.profile);
}

// The load examples, each checked against its hand value.
TEST(Solver, LoadExamples) {
    auto m = base_model(0.12);
    m.materials[0].unit_weight = 24.0;
    const auto a = joint(m, 0, 0, 0, kFixed), b = joint(m, 5, 0, 0, kFixed), top = joint(m, 0, 0, 3, kFixed);
    member(m, a, b);    // 5 m beam along X
    member(m, a, top);  // vertical column
    m.frames.push_back(m.frames[0]);
    m.frames[2].offset_i = {0.3, 0.0, 0.0};  // rigid zone at i
    auto& c = m.cases[0];
    c.self_weight = 1.0;
    c.frame_loads = {{fea::DistributedLoad{fea::LoadDir::Local2, 2.0, 1.0, 4.0, 4.0}, 0},
                     {fea::PointLoad{fea::LoadDir::Local2, 7.0, 3.0}, 0},
                     {fea::PointLoad{fea::LoadDir::GlobalZ, 1.0, 5.0}, 1}};
    auto s = fea::solve_linear_first_order(m);
    ASSERT_TRUE(s.ok());
    const auto loads = fea::frame_loads_of_case(*s, c);
    ASSERT_EQ(loads[0].size(), 3u);
    const auto& sw = std::get<fea::MemberDistributed>(loads[0][0]);
    EXPECT_EQ(sw.a, 0.0);
    EXPECT_EQ(sw.b, 5.0);
    EXPECT_NEAR(sw.wa[1], -2.88, 1e-12);  // gravity on a beam: −local 2
    const auto& clamped = std::get<fea::MemberDistributed>(loads[0][1]);
    EXPECT_EQ(clamped.a, 2.0);
    EXPECT_EQ(clamped.b, 2.0);
    EXPECT_EQ(std::get<fea::MemberPoint>(loads[0][2]).a, 5.0);
    const auto& gz = std::get<fea::MemberPoint>(loads[1][1]);
    EXPECT_NEAR(gz.p[0], 5.0, 1e-15);
    EXPECT_NEAR(gz.p[1], 0.0, 1e-15);
    EXPECT_NEAR(gz.p[2], 0.0, 1e-15);
    // the [2, 2] load adds nothing
    const std::vector<fea::MemberLoad> only_clamped{loads[0][1]};
    const auto q0 = fea::fixed_end_forces(only_clamped, 5.0);
    for (double v : q0) EXPECT_EQ(v, 0.0);
    // midspan point P: P/2 and PL/8 at each end
    const std::vector<fea::MemberLoad> mid{fea::MemberPoint{2.5, {0.0, -8.0, 0.0}}};
    const auto q1 = fea::fixed_end_forces(mid, 5.0);
    EXPECT_NEAR(q1[1], 4.0, 1e-12);
    EXPECT_NEAR(q1[7], 4.0, 1e-12);
    EXPECT_NEAR(q1[5], 8.0 * 5.0 / 8, 1e-12);
    EXPECT_NEAR(q1[11], -8.0 * 5.0 / 8, 1e-12);
    // rigid zone 0.3 m, point load at 0.1 m: nothing on the flexible part
    const std::vector<fea::MemberLoad> near_i{fea::MemberPoint{0.1, {0.0, -2.0, 1.0}}};
    const auto mf = fea::member_fixed_end_forces(s->frames, 2, near_i);
    EXPECT_TRUE(mf.flexible.empty());
    for (double v : mf.q_star) EXPECT_EQ(v, 0.0);
    // −P and −(0.1, 0, 0) × P = −(0, −0.1, −0.2)
    EXPECT_NEAR(mf.rigid[1], 2.0, 1e-15);
    EXPECT_NEAR(mf.rigid[2], -1.0, 1e-15);
    EXPECT_NEAR(mf.rigid[4], 0.1, 1e-15);
    EXPECT_NEAR(mf.rigid[5], 0.2, 1e-15);
}

// Point loads exactly at a station are not yet included there; a spring support reacts with
// −k·u; a restrained joint's reaction is the element force minus the load applied to it.
TEST(Solver, StationsSpringsAndSupportLoads) {
    const double L = 2.0, P = 6.0, ks = 1000.0;
    auto m = base_model();
    const auto a = joint(m, 0, 0, 0, kFixed), b = joint(m, L, 0, 0);
    m.joints[b].spring[2] = ks;
    member(m, a, b);
    joint_load(m, b, {0, 0, -P, 0, 0, 0});
    joint_load(m, a, {0, 0, -1.5, 0, 0, 0});
    const auto s = run(m);
    const double kb = 3 * kE * kI / (L * L * L);
    const double d = P / (kb + ks);
    EXPECT_NEAR(s.ef.results.displacements[b][2], -d, 1e-9 * d);
    EXPECT_NEAR(s.ef.results.reactions[b][2], ks * d, 1e-9);
    EXPECT_EQ(s.ef.results.reactions[b][0], 0.0);
    EXPECT_NEAR(s.ef.results.reactions[a][2], P - ks * d + 1.5, 1e-9);
    EXPECT_LT(s.error, 1e-12);

    const std::array<double, 6> f{0, 1.0, 0, 0, 0, 0};
    const std::vector<fea::MemberLoad> pl{fea::MemberPoint{0.5, {0, -1.0, 0}}};
    EXPECT_EQ(fea::station_forces(f, pl, 0.5)[1], 1.0);
    EXPECT_EQ(fea::station_forces(f, pl, 0.6)[1], 0.0);
}

// A rigid zone of 0.5 m at the fixed end of a cantilever: the flexible 3.5 m carries the tip
// load (δ = P·3.5³/3EI) and every station up to 0.5 m shows the forces at the face.
TEST(Solver, RigidZoneStations) {
    const double L = 4.0, r = 0.5, P = 10.0;
    auto m = base_model();
    const auto a = joint(m, 0, 0, 0, kFixed), b = joint(m, L, 0, 0);
    member(m, a, b);
    m.frames[0].offset_i = {r, 0, 0};
    joint_load(m, b, {0, 0, -P, 0, 0, 0});
    m.cases[0].frame_loads.push_back({point(3.0, 2.0), 0});
    const auto s = run(m);
    const double lf = L - r;
    const double d = P * lf * lf * lf / (3 * kE * kI) + 2.0 * 2.5 * 2.5 * (3 * lf - 2.5) / (6 * kE * kI);
    EXPECT_NEAR(s.ef.results.displacements[b][2], -d, 1e-9 * d);
    const double face = -P * lf - 2.0 * 2.5;
    EXPECT_NEAR(station(s, 0, 0)[5], face, 1e-9);
    EXPECT_NEAR(station(s, 0, 1)[5], face, 1e-9);  // 0.4 m, inside the zone
    EXPECT_NEAR(station(s, 0, 10)[5], 0.0, 1e-9);
    EXPECT_LT(s.error, 1e-12);
}

// Joint moments on a joint reached only by truss bars have no stiffness: refused unless tiny.
TEST(Solver, LoadOnDofWithoutStiffness) {
    auto m = base_model();
    const auto a = joint(m, 0, 0, 0, kPinned), b = joint(m, 3, 0, 0, kPinned), c = joint(m, 1.5, 0, 2, kFree);
    const auto d = joint(m, 1.5, 3, 0, kPinned);
    for (auto [i, j] : {std::pair{a, c}, std::pair{b, c}, std::pair{d, c}}) m.frames[member(m, i, j)].truss = true;
    joint_load(m, c, {0, 0, -1.0, 0, 2.0, 0});
    auto s = fea::solve_linear_first_order(m);
    ASSERT_TRUE(s.ok()) << s.error().to_string();
    const auto loads = fea::frame_loads_of_case(*s, m.cases[0]);
    const auto fef = fea::frame_end_forces(*s, loads);
    auto bad = fea::assemble_load_vector(*s, m.cases[0], fef);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().to_string(), "load applied to a DOF without stiffness: joint 3 RY");
    m.cases[0].joint_loads[0].values = {0, 0, -1.0, 0, 1e-12, 0};
    auto fine = fea::assemble_load_vector(*s, m.cases[0], fef);
    ASSERT_TRUE(fine.ok());
}

// A joint no element reaches takes no equation: wherever it stands in the joint list, with or
// without a support, every displacement, member force and reaction of the rest is that of the model
// without it, bit for bit, and it reads zero. An unloaded one is no failure; a load or a mass on it
// is named.
TEST(Solver, UnconnectedJointTakesNoEquation) {
    // an L-shaped frame: a fixed column foot, a knee, a beam tip; a lateral and a vertical tip load
    const auto frame = [](std::optional<std::size_t> free_at, std::array<bool, 6> free_restraint) {
        auto m = base_model();
        const fea::Vec3 at[3] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}};
        std::vector<std::size_t> index;  // the frame's three joints in the model
        for (std::size_t k = 0; k <= 3; ++k) {
            if (free_at && *free_at == k) joint(m, 9, 9, 9, free_restraint);
            if (k < 3) index.push_back(joint(m, at[k].x, at[k].y, at[k].z, k == 0 ? kFixed : kFree));
        }
        member(m, index[0], index[1]);
        member(m, index[1], index[2]);
        joint_load(m, index[2], {5.0, 2.0, -20.0, 0, 0, 1.0});
        m.cases[0].frame_loads.emplace_back(udl(-3.0), 1);
        return std::pair{m, index};
    };
    const auto [alone, alone_index] = frame(std::nullopt, kFree);
    const Solved ref = run(alone);
    ASSERT_EQ(ref.sol.dofs.equation_count, 12u);
    struct Case {
        const char* name;
        std::size_t at;
        std::array<bool, 6> restraint;
    };
    const Case cases[] = {
        {"first", 0, kFree},
        {"between", 2, kFree},
        {"last", 3, kFree},
        {"a support, first", 0, kFixed},
        {"a pin, between", 1, kPinned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [m, index] = frame(c.at, c.restraint);
        const Solved s = run(m);
        EXPECT_EQ(s.sol.dofs.equation_count, ref.sol.dofs.equation_count);
        EXPECT_EQ(s.sol.stats.equations, 12u);
        EXPECT_EQ(s.sol.stats.joints, 4u);
        EXPECT_TRUE(s.sol.restrained.empty());
        EXPECT_TRUE(s.sol.diagnostics.empty());
        EXPECT_EQ(s.u, ref.u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(fea::joint_displacement(s.sol.dofs, index[k], s.u),
                      fea::joint_displacement(ref.sol.dofs, alone_index[k], ref.u));
            EXPECT_EQ(s.ef.results.reactions[index[k]], ref.ef.results.reactions[alone_index[k]]);
        }
        EXPECT_EQ(s.ef.results.member_forces, ref.ef.results.member_forces);
        EXPECT_EQ(s.ef.results.totals, ref.ef.results.totals);
        EXPECT_EQ(fea::joint_displacement(s.sol.dofs, c.at, s.u), fea::Six{});
        EXPECT_EQ(s.ef.results.reactions[c.at], fea::Six{});
        EXPECT_EQ(s.error, ref.error);
    }

    // a load on it: named, before any solve of the case
    {
        auto [m, index] = frame(2, kFree);
        joint_load(m, 2, {0, 0, -1.0, 0, 0, 0});
        joint_load(m, 2, {0, 0, 0, 0, 0, 3.0});
        auto s = fea::solve_linear_first_order(m);
        ASSERT_TRUE(s.ok());
        const auto loads = fea::frame_loads_of_case(*s, m.cases[0]);
        const auto b = fea::assemble_load_vector(*s, m.cases[0], fea::frame_end_forces(*s, loads));
        ASSERT_FALSE(b.ok());
        const auto* l = std::get_if<fea::LoadOnFreeDof>(&b.error().error);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->label, "joint 3 UZ");
        EXPECT_EQ(l->place.index, 2u);
        ASSERT_EQ(l->places.size(), 2u);  // UZ and RZ
        EXPECT_EQ(l->places[1].index, 2u);
        EXPECT_EQ(b.error().to_string(), "load applied to a DOF without stiffness: joint 3 UZ and 1 more");
    }
    // a load on a held component of a free support is its reaction alone
    {
        auto [m, index] = frame(0, kPinned);
        joint_load(m, 0, {0, 0, -7.0, 0, 0, 0});
        const Solved s = run(m);
        EXPECT_EQ(s.u, ref.u);
        EXPECT_EQ(s.ef.results.reactions[0], (fea::Six{0, 0, 7.0, 0, 0, 0}));
    }
    // a mass on it would be lost from the modes
    {
        auto [m, index] = frame(3, kFree);
        m.joints[3].mass = {1.0, 1.0, 0, 0, 0, 0};
        const auto s = fea::solve_linear_first_order(m);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().to_string(), "invalid model: joint 3: mass on a joint no element reaches");
        const auto* bad = std::get_if<fea::InvalidModel>(&s.error().error);
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->places.front().kind, fea::ModelPlace::Kind::Joint);
        EXPECT_EQ(bad->places.front().index, 3u);
        m.joints[3].restraint = kFixed;  // held, the mass moves nothing
        EXPECT_TRUE(fea::solve_linear_first_order(m).ok());
    }
}

// Members whose rigid zones leave no flexible length, collected together.
TEST(Solver, ProblemsAreCollected) {
    auto m = base_model();
    const auto a = joint(m, 0, 0, 0, kFixed), b = joint(m, 1, 0, 0);
    member(m, a, b);
    member(m, a, b);
    m.frames[0].offset_i = {0.6, 0, 0};
    m.frames[0].offset_j = {-0.4, 0, 0};
    m.frames[1].releases[3] = m.frames[1].releases[9] = true;
    const auto s = fea::solve_linear_first_order(m);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(
        s.error().to_string(),
        "invalid model: frame 0: rigid end zones (0.600 + 0.400 m) leave no flexible length (L = 1.000 m); "
        "frame 1: end releases make the member unstable (e.g. torsion or a transverse DOF released at both ends)");
}

// With axial forces of zero the solve equals the first-order one; tension stiffens a column.
TEST(Solver, AxialForces) {
    auto m = base_model();
    const auto a = joint(m, 0, 0, 0, kFixed), b = joint(m, 0, 0, 3);
    member(m, a, b);
    joint_load(m, b, {1.0, 0, 0, 0, 0, 0});
    auto s0 = fea::solve_linear(m, std::vector<double>{0.0});
    auto s1 = fea::solve_linear_first_order(m);
    auto st = fea::solve_linear(m, std::vector<double>{100.0});
    ASSERT_TRUE(s0.ok() && s1.ok() && st.ok());
    EXPECT_EQ(s0->diagonal, s1->diagonal);
    EXPECT_NEAR(st->diagonal[0] - s1->diagonal[0], 36 * 100.0 / (30 * 3.0), 1e-9);
}

namespace {

// A 2 m × 2 m slab panel of four shells on four corner columns, 0.2 m thick.
fea::FeModel slab_on_columns() {
    auto m = base_model(0.04);
    m.materials[0].unit_weight = 24.0;
    std::size_t id[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) id[y][x] = joint(m, 1.0 * x, 1.0 * y, 3.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            fea::FeShell s;
            s.joints = {id[y][x], id[y][x + 1], id[y + 1][x + 1], id[y + 1][x]};
            s.thickness = 0.2;
            m.shells.push_back(s);
        }
    for (auto [x, y] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{0, 2}, std::pair{2, 2}}) {
        const auto base = joint(m, 1.0 * x, 1.0 * y, 0.0, kFixed);
        member(m, base, id[y][x]);
    }
    return m;
}

}  // namespace

// Shell pressures become nodal forces (a 1 m × 1 m shell at 5 kPa gives 1.25 kN per node, the
// panel 20 kN in all); self weight of a 0.2 m slab at 24 kN/m³ is 4.8 kPa. Equilibrium holds and
// both storages agree.
TEST(Solver, ShellLoadsAndEquilibrium) {
    auto m = slab_on_columns();
    for (std::size_t k = 0; k < 4; ++k) m.cases[0].shell_loads.push_back({k, 5.0});
    m.cases[0].shell_loads.push_back({99, 5.0});  // no such shell: ignored
    m.cases.push_back(m.cases[0]);
    m.cases[1].shell_loads.clear();
    m.cases[1].self_weight = 1.0;
    Solved s[2];
    for (int i = 0; i < 2; ++i) {
        SolverEnv env(kStorages[i]);
        s[i] = run(m);
        EXPECT_LT(s[i].error, 1e-11);
    }
    const auto jl = fea::case_joint_loads(s[0].sol, m.cases[0]);
    ASSERT_EQ(jl.size(), 16u);
    for (const auto& l : jl) EXPECT_NEAR(l.values[2], -1.25, 1e-12);
    EXPECT_NEAR(s[0].applied[2], -20.0, 1e-12);
    EXPECT_NEAR(s[0].ef.results.totals[2], 20.0, 1e-9);
    EXPECT_EQ(s[0].ef.results.shell_forces.size(), 4u);
    for (std::size_t e = 0; e < s[0].u.size(); ++e)
        EXPECT_NEAR(s[0].u[e], s[1].u[e], 1e-9 * std::abs(s[0].u[e]) + 1e-15);
    const auto sw = run(m, 1);
    // 4.8 kPa on 4 m² plus four 3 m columns of 0.04 m² × 24 kN/m³
    EXPECT_NEAR(sw.applied[2], -(4.8 * 4 + 4 * 3 * 0.04 * 24), 1e-9);
    EXPECT_LT(sw.error, 1e-11);
}

// The joint-level recovery gives bit for bit what the whole recovery gives for the same
// displacements (shells, a spring support and a rigid offset included), without the stations.
TEST(Solver, JointResultsAreThoseOfTheWholeRecovery) {
    auto m = slab_on_columns();
    m.frames[0].offset_j = {-0.3, 0, 0};
    m.joints[m.frames[1].i].restraint[0] = false;
    m.joints[m.frames[1].i].spring[0] = 500.0;
    for (std::size_t k = 0; k < 4; ++k) m.cases[0].shell_loads.push_back({k, 5.0});
    joint_load(m, m.frames[2].j, {3.0, -2.0, 0, 0, 0, 1.5});
    for (const char* storage : kStorages) {
        SCOPED_TRACE(storage);
        SolverEnv env(storage);
        const auto s = run(m);
        const std::vector<fea::Vec12> no_fef(m.frames.size(), fea::Vec12{});
        const auto whole = fea::element_forces(s.sol, s.u, {}, no_fef, {}).results;
        const auto joint = fea::joint_results(s.sol, s.u);
        EXPECT_EQ(joint.displacements, whole.displacements);
        EXPECT_EQ(joint.reactions, whole.reactions);
        EXPECT_EQ(joint.totals, whole.totals);
        EXPECT_TRUE(joint.member_forces.empty());
        EXPECT_TRUE(joint.shell_forces.empty());
        EXPECT_NE(whole.reactions[m.frames[1].i][0], 0.0);  // the spring does work
    }
}

// Recovery from the case gives the bytes of recovery from its joint-load list: shell pressures
// and joint loads on a restrained and a spring-supported slab joint, on both storages.
TEST(Solver, RecoveryFromTheCaseIsThatOfItsJointLoadList) {
    auto m = slab_on_columns();
    m.joints[4].restraint[2] = true;  // the slab's centre
    m.joints[1].spring[2] = 800.0;
    m.cases[0].self_weight = 1.0;
    for (std::size_t k = 0; k < 4; ++k) m.cases[0].shell_loads.push_back({k, 2.0 + double(k)});
    joint_load(m, 4, {1.0, 0.5, -3.0, 0.2, 0, 0});
    joint_load(m, 1, {0, 0, -2.0, 0, 0.4, 0});
    joint_load(m, 8, {2.0, 0, -1.0, 0, 0, 0});
    const auto bytes = [](const auto& v) {
        std::string out(reinterpret_cast<const char*>(v.data()), v.size() * sizeof v[0]);
        return out;
    };
    for (const char* storage : kStorages) {
        SCOPED_TRACE(storage);
        SolverEnv env(storage);
        const auto s = run(m);
        const auto loads = fea::frame_loads_of_case(s.sol, m.cases[0]);
        const auto fef = fea::frame_end_forces(s.sol, loads);
        auto from_case = fea::element_forces_shape(s.sol);
        fea::element_forces_into(from_case, s.sol, s.u, loads, fef, m.cases[0]);
        const auto& a = s.ef.results;
        const auto& b = from_case.results;
        EXPECT_EQ(bytes(s.ef.end_forces), bytes(from_case.end_forces));
        EXPECT_EQ(bytes(a.displacements), bytes(b.displacements));
        EXPECT_EQ(bytes(a.reactions), bytes(b.reactions));
        EXPECT_EQ(bytes(a.shell_forces), bytes(b.shell_forces));
        EXPECT_EQ(bytes(a.totals), bytes(b.totals));
        ASSERT_EQ(a.member_forces.size(), b.member_forces.size());
        for (std::size_t k = 0; k < a.member_forces.size(); ++k)
            EXPECT_EQ(bytes(a.member_forces[k]), bytes(b.member_forces[k]));
        EXPECT_NE(b.reactions[4][2], 0.0);
        EXPECT_NE(b.reactions[1][2], 0.0);
        EXPECT_LT(s.error, 1e-11);
    }
}

// The sparse stiffness is formed element by element in parallel and summed column by column:
// one thread or three give the same bytes (values, diagonal, displacements, reactions). A shell
// on a supported joint keeps its stiffness for the reactions, the others drop it; equilibrium
// holds either way.
TEST(Solver, SparseAssemblyGivesTheSameBytesOnAnyThreadCount) {
    SolverEnv env("sparse");
    auto m = slab_on_columns();
    m.frames[0].offset_j = {-0.3, 0, 0};
    m.joints[m.frames[1].i].restraint[0] = false;
    m.joints[m.frames[1].i].spring[0] = 500.0;
    m.joints[m.shells[3].joints[2]].restraint = kPinned;  // a slab corner on a support
    for (std::size_t k = 0; k < 4; ++k) m.cases[0].shell_loads.push_back({k, 5.0 + double(k)});
    joint_load(m, m.frames[2].j, {3.0, -2.0, 0, 0, 0, 1.5});
    auto bytes = [](const auto& v) {
        using T = typename std::decay_t<decltype(v)>::value_type;
        std::vector<unsigned char> out(v.size() * sizeof(T));
        if (!v.empty()) std::memcpy(out.data(), v.data(), out.size());
        return out;
    };
    Solved s[2];
    const char* threads[2] = {"1", "3"};
    for (int i = 0; i < 2; ++i) {
        setenv("FEA_SOLVER_THREADS", threads[i], 1);
        s[i] = run(m);
        unsetenv("FEA_SOLVER_THREADS");
        ASSERT_TRUE(s[i].sol.matrix.is_sparse());
        EXPECT_LT(s[i].error, 1e-11);
    }
    const auto& a = std::get<fea::SparseStorage>(s[0].sol.matrix.storage);
    const auto& b = std::get<fea::SparseStorage>(s[1].sol.matrix.storage);
    EXPECT_EQ(a.compressed.pattern->row_idx, b.compressed.pattern->row_idx);
    EXPECT_EQ(bytes(a.compressed.values), bytes(b.compressed.values));
    EXPECT_EQ(bytes(a.diag), bytes(b.diag));
    EXPECT_EQ(bytes(s[0].u), bytes(s[1].u));
    EXPECT_EQ(s[0].ef.results.reactions, s[1].ef.results.reactions);
    std::size_t kept = 0;
    for (const auto& sh : s[0].sol.shells) kept += sh.k_global ? 1 : 0;
    EXPECT_EQ(kept, 1u);
    const auto corner = m.shells[3].joints[2];
    EXPECT_NE(s[0].ef.results.reactions[corner][2], 0.0);  // the slab bears on the support
}

// Shells alike in geometry, material and thickness share one stiffness; a shell differing in any
// of them has its own. Every kept matrix is the shell's own stiffness, bit for bit, on both
// storages.
TEST(Solver, AlikeShellsShareTheirStiffnessAndNoOthers) {
    auto m = slab_on_columns();
    m.materials.push_back(m.materials[0]);
    m.materials[1].e *= 1.5;
    m.shells[1].thickness = 0.25;
    m.shells[2].material = 1;
    for (const auto& sh : m.shells)
        for (const auto j : sh.joints) m.joints[j].restraint = kPinned;  // every shell on a support
    for (const char* storage : kStorages) {
        SCOPED_TRACE(storage);
        SolverEnv env(storage);
        const auto sol = fea::solve_linear_first_order(m);
        ASSERT_TRUE(sol.ok()) << sol.error().to_string();
        for (std::size_t k = 0; k < m.shells.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& sh = sol->shells[k];
            ASSERT_TRUE(sh.k_global);
            const auto& mat = m.materials[m.shells[k].material];
            const auto own = fea::shell_global_stiffness(sh.geometry, mat.e, mat.nu, m.shells[k].thickness);
            EXPECT_EQ(std::memcmp(sh.k_global->data(), own.data(), sizeof own), 0);
        }
        EXPECT_EQ(sol->shells[0].k_global, sol->shells[3].k_global);
        EXPECT_NE(sol->shells[0].k_global, sol->shells[1].k_global);
        EXPECT_NE(sol->shells[0].k_global, sol->shells[2].k_global);
        EXPECT_NE(*sol->shells[0].k_global, *sol->shells[1].k_global);
        EXPECT_NE(*sol->shells[0].k_global, *sol->shells[2].k_global);
    }
}

// Members alike in every input (on other joints, the same difference between them) share their
// element data; a member differing in any one input has its own, and a problem of alike members is
// stated for each of them.
TEST(Solver, AlikeMembersShareTheirDataAndNoOthers) {
    auto m = base_model();
    m.sections.push_back(m.sections[0]);
    m.sections[1].props.i33 *= 2.0;
    const auto column = [&](double x) { return member(m, joint(m, x, 0, 0, kFixed), joint(m, x, 0, 3)); };
    for (int k = 0; k < 8; ++k) column(2.0 * k);
    m.frames[2].section = 1;
    m.frames[3].angle = 30.0;
    m.frames[4].offset_i = {0.2, 0.0, 0.0};
    m.frames[5].offset_j = {0.0, 0.1, 0.0};
    m.frames[6].releases[11] = true;
    m.frames[7].truss = true;
    for (const char* storage : kStorages) {
        SCOPED_TRACE(storage);
        SolverEnv env(storage);
        const auto sol = fea::solve_linear_first_order(m);
        ASSERT_TRUE(sol.ok()) << sol.error().to_string();
        for (std::size_t k = 0; k < m.frames.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& f = m.frames[k];
            const auto axes = fea::frame_local_axes(m.joints[f.i].pos, m.joints[f.j].pos, f.angle);
            const auto k_flexible =
                fea::frame_local_stiffness(fea::frame_member_properties(m, f), fea::frame_flexible_length(axes.L, f));
            const auto own = fea::condense_releases(k_flexible, {}, fea::frame_release_flags(f));
            ASSERT_TRUE(own.ok());
            const auto& got = sol->frames[k];
            EXPECT_EQ(std::memcmp(&got.axes, &axes, sizeof axes), 0);
            EXPECT_EQ(std::memcmp(got.k_flexible.data(), k_flexible.data(), sizeof k_flexible), 0);
            EXPECT_EQ(std::memcmp(got.k_condensed.data(), own->k.data(), sizeof own->k), 0);
            EXPECT_EQ(got.releases, fea::frame_release_flags(f));
            EXPECT_EQ(got.rigid_i, f.offset_i.x);
            EXPECT_EQ(got.offset_j_y, f.offset_j.y);
        }
        // alike members move alike under the same load
        for (std::size_t k : {0u, 1u}) joint_load(m, m.frames[k].j, {1.0, 2.0, 0.0, 0.0, 0.0, 0.5});
        const auto solved = run(m);
        m.cases[0].joint_loads.clear();
        for (std::size_t c = 0; c < 6; ++c)
            EXPECT_EQ(fea::joint_displacement(solved.sol.dofs, m.frames[0].j, solved.u)[c],
                      fea::joint_displacement(solved.sol.dofs, m.frames[1].j, solved.u)[c]);
        EXPECT_NE(fea::joint_displacement(solved.sol.dofs, m.frames[0].j, solved.u)[0], 0.0);
    }
    m.frames[0].offset_i = m.frames[1].offset_i = {3.0, 0.0, 0.0};
    const auto s = fea::solve_linear_first_order(m);
    ASSERT_FALSE(s.ok());
    const auto& p = std::get<fea::InvalidModel>(s.error().error).problems;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].rfind("frame 0: rigid end zones", 0), 0u) << p[0];
    EXPECT_EQ(p[1].rfind("frame 1: rigid end zones", 0), 0u) << p[1];
}

// The sparse ordering follows the model kind and is the one the factor used: nested dissection
// (the package's code 3) for frames alone, AMD (2) once shells are in.
TEST(Solver, SparseOrderingByModelKind) {
    SolverEnv env("sparse");
    auto frames = slab_on_columns();
    frames.shells.clear();
    const fea::FeModel with_shells = slab_on_columns();
    struct Case {
        const char* name;
        const fea::FeModel* model;
        fea::SparseOrdering ordering;
        int code;
    };
    const Case cases[] = {{"frames alone", &frames, fea::SparseOrdering::NestedDissection, 3},
                          {"frames and shells", &with_shells, fea::SparseOrdering::Amd, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fea::choose_sparse_ordering(*c.model), c.ordering);
        auto s = fea::solve_linear_first_order(*c.model);
        ASSERT_TRUE(s.ok()) << s.error().to_string();
        ASSERT_TRUE(s->matrix.is_sparse());
        EXPECT_EQ(fea::sparse_factor_times(s->matrix).ordering, c.code);
    }
}

// Two members without flexible length and a degenerate shell: one InvalidModel, members first.
TEST(Solver, ProblemsOfMembersAndShellsTogether) {
    auto m = slab_on_columns();
    m.frames[0].offset_i = {3.0, 0, 0};
    m.frames[1].offset_j = {-3.0, 0, 0};
    m.shells[2].joints[2] = m.shells[2].joints[1];
    m.shells[2].joints[3] = m.shells[2].joints[0];
    const auto s = fea::solve_linear_first_order(m);
    ASSERT_FALSE(s.ok());
    const auto& p = std::get<fea::InvalidModel>(s.error().error).problems;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].rfind("frame 0: rigid end zones (3.000 + 0.000 m)", 0), 0u) << p[0];
    EXPECT_EQ(p[1].rfind("frame 1: rigid end zones (0.000 + 3.000 m)", 0), 0u) << p[1];
    EXPECT_EQ(p[2].rfind("shell 2: degenerate shell", 0), 0u) << p[2];
    // each problem names its element, for the message on the screen
    using Kind = fea::ModelPlace::Kind;
    const auto& at = std::get<fea::InvalidModel>(s.error().error).places;
    ASSERT_EQ(at.size(), 3u);
    EXPECT_TRUE(at[0].kind == Kind::Frame && at[0].index == 0);
    EXPECT_TRUE(at[1].kind == Kind::Frame && at[1].index == 1);
    EXPECT_TRUE(at[2].kind == Kind::Shell && at[2].index == 2);
}

// Problems found on several threads come in model order: members, then shells.
TEST(Solver, ProblemsOnSeveralThreadsInModelOrder) {
    setenv("FEA_SOLVER_THREADS", "3", 1);
    auto m = slab_on_columns();
    m.frames[1].offset_i = {3.0, 0, 0};
    for (std::size_t k : {3u, 0u, 2u}) {
        m.shells[k].joints[2] = m.shells[k].joints[1];
        m.shells[k].joints[3] = m.shells[k].joints[0];
    }
    const auto s = fea::solve_linear_first_order(m);
    unsetenv("FEA_SOLVER_THREADS");
    ASSERT_FALSE(s.ok());
    const auto& e = std::get<fea::InvalidModel>(s.error().error);
    ASSERT_EQ(e.problems.size(), 4u);
    EXPECT_EQ(e.problems[0].rfind("frame 1: rigid end zones", 0), 0u) << e.problems[0];
    using Kind = fea::ModelPlace::Kind;
    const std::size_t shells[] = {0, 2, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string head = "shell " + std::to_string(shells[i]) + ": degenerate shell";
        EXPECT_EQ(e.problems[i + 1].rfind(head, 0), 0u) << e.problems[i + 1];
        EXPECT_TRUE(e.places[i + 1].kind == Kind::Shell && e.places[i + 1].index == shells[i]);
    }
    EXPECT_TRUE(e.places[0].kind == Kind::Frame && e.places[0].index == 1);
}

// The profile fallback of a failed sparse factorisation is refused, with a clear text, when it
// would not fit: 3e9 entries need 24 GB (8 bytes each; the index lists of 12 equations add
// nothing visible).
TEST(Solver, ProfileFallbackBeyondMemoryIsAnError) {
    auto m = base_model();
    {
        const auto ja = joint(m, 0, 0, 0, kFixed);
        const auto jb = joint(m, 2, 0, 0);
        member(m, ja, jb);
    }
    const auto dofs = fea::number_dofs(m);
    const fea::SparseFailure why{fea::SparseFailureKind::WeakPivot, 2};
    EXPECT_FALSE(fea::profile_fallback_problem(m, dofs, why, 1000, 1 << 20).has_value());
    const auto err = fea::profile_fallback_problem(m, dofs, why, 3'000'000'000, 16'000'000'000);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->to_string(),
              "invalid model: the stiffness matrix is singular or not positive definite near joint 2 UZ; checking it "
              "on profile storage needs 24.0 GB, more than the 16.0 GB this machine can hold");
}

// ---------------------------------------------------------------- analysis driver

namespace {

constexpr double kDrvE = 2.0e8;  // kPa
constexpr double kDrvG = 9.80665;

fea::FeModel driver_base(double a = 0.01, double i = 1e-4) {
    fea::FeModel m;
    fea::Material mat;
    mat.name = "M";
    mat.kind = fea::MaterialKind::Other;
    mat.e = kDrvE;
    mat.nu = 0.3;
    m.materials.push_back(mat);
    fea::FeSection s;
    s.name = "S";
    s.props.a = a;
    s.props.i33 = i;
    s.props.i22 = i;
    s.props.j = 2 * i;
    m.sections.push_back(s);
    m.settings.self_mass = false;
    return m;
}

// Vertical cantilever of n elements over height L, fixed at its base; the tip joint is last.
// Case 0 "P": a downward tip load p; case 1 "H": a tip load h along X.
fea::FeModel driver_cantilever(std::size_t n, double L, double p, double h, double i = 1e-4) {
    fea::FeModel m = driver_base(0.01, i);
    for (std::size_t k = 0; k <= n; ++k) {
        fea::FeJoint j;
        j.name = std::to_string(k + 1);
        j.pos = {0, 0, L * double(k) / double(n)};
        if (k == 0) j.restraint.fill(true);
        m.joints.push_back(j);
        if (k > 0) {
            fea::FeMember f;
            f.i = k - 1;
            f.j = k;
            m.frames.push_back(f);
        }
    }
    fea::FeCase cp;
    cp.name = "P";
    cp.joint_loads = {{{0, 0, -p, 0, 0, 0}, n}};
    fea::FeCase ch;
    ch.name = "H";
    ch.joint_loads = {{{h, 0, 0, 0, 0, 0}, n}};
    m.cases = {cp, ch};
    return m;
}

TEST(Analyze, SetsStandInCaseSpectralComboOrder) {
    fea::FeModel m = driver_cantilever(2, 3.0, 10.0, 2.0);
    m.joints.back().mass = {4, 4, 0, 0, 0, 0};
    fea::FeCase empty;
    empty.name = "EMPTY";
    m.cases.push_back(empty);
    fea::SpectralCase sc;
    sc.name = "RSX";
    sc.points = {{0.0, 0.4}, {6.0, 0.4}};
    sc.scale = kDrvG;
    m.spectral = {sc, sc};
    m.spectral[1].name = "RSY";
    m.spectral[1].dir = 1;
    using TS = fea::TermSource;
    m.combos = {
        {"1.2P+1.6H", {{TS::case_term(0), 1.2}, {TS::case_term(1), 1.6}}, fea::ComboType::Linear},
        {"P+RSX", {{TS::case_term(0), 1.0}, {TS::spectral_term(0), 1.0}}, fea::ComboType::Linear},
        {"ENV", {{TS::combo_term(0), 1.0}, {TS::combo_term(1), 1.0}}, fea::ComboType::Envelope},
        {"NONE", {}, fea::ComboType::Linear},
    };
    auto r = fea::analyze(m);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const char* names[] = {"P", "H", "EMPTY", "RSX", "RSY", "1.2P+1.6H", "P+RSX", "ENV", "NONE"};
    ASSERT_EQ(r->sets.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(r->sets[k].name, names[k]);
    EXPECT_EQ(r->sets[0].kind, fea::ResultKind::Signed);
    EXPECT_EQ(r->sets[3].kind, fea::ResultKind::Spectral);
    EXPECT_EQ(r->sets[5].kind, fea::ResultKind::Signed);
    EXPECT_EQ(r->sets[6].kind, fea::ResultKind::MaxMin);
    EXPECT_EQ(r->sets[8].kind, fea::ResultKind::MaxMin);
    // load cases and signed combinations hold their values once (`max` empty, upper() the `min`);
    // spectral and max-min sets both bounds
    for (std::size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(names[k]);
        const fea::ResultSet& s = r->sets[k];
        const bool one = s.kind == fea::ResultKind::Signed;
        EXPECT_EQ(one, k <= 2 || k == 5);
        EXPECT_EQ(s.max.displacements.empty() && s.max.member_forces.empty(), one);
        EXPECT_EQ(&fea::upper(s), one ? &s.min : &s.max);
        EXPECT_EQ(s.min.displacements.size(), 3u);
    }
    ASSERT_EQ(r->end_forces.size(), 3u);
    ASSERT_EQ(r->equilibrium.size(), 3u);
    EXPECT_EQ(r->stations.size(), 2u);

    // tip under 1.2 P + 1.6 H: UX = 1.6 h L³ / (3 E I)
    const double ux = 1.6 * 2.0 * 27.0 / (3 * kDrvE * 1e-4);
    EXPECT_NEAR(fea::upper(r->sets[5]).displacements[2][0], ux, 1e-9 * ux);
    // the envelope of a combination over earlier ones
    EXPECT_NEAR(fea::upper(r->sets[7]).displacements[2][0], std::max(ux, fea::upper(r->sets[6]).displacements[2][0]),
                1e-15);
    // equilibrium: the base reaction balances the tip load
    EXPECT_NEAR(r->equilibrium[1].applied[0], 2.0, 1e-12);
    EXPECT_NEAR(r->equilibrium[1].reaction_totals[0], -2.0, 1e-9);
    EXPECT_LT(r->equilibrium[1].relative_error, 1e-9);
    // a case without loads: zero response, relative error 0 (denominator 1)
    EXPECT_EQ(r->equilibrium[2].relative_error, 0.0);
    EXPECT_EQ(fea::upper(r->sets[2]).displacements[2][0], 0.0);
    // a combination without terms: all zero of the first set's shape
    EXPECT_EQ(fea::upper(r->sets[8]).displacements.size(), 3u);
    EXPECT_EQ(fea::upper(r->sets[8]).member_forces[1].size(), 11u);
    EXPECT_EQ(r->sets[8].min.totals[0], 0.0);
    // modes 0 with spectral cases: 12 wanted, 2 mass-carrying equations found
    ASSERT_TRUE(r->modal.has_value());
    EXPECT_EQ(r->modal->periods.size(), 2u);
    EXPECT_GE(r->stats.modal_ms, 0.0);
    // without P-Delta the notes are the solve's diagnostics
    auto sol = fea::solve_linear(m, std::nullopt);
    ASSERT_TRUE(sol.ok());
    EXPECT_EQ(r->notes, sol->diagnostics);
    EXPECT_EQ(r->restrained_labels, sol->restrained_labels);
}

TEST(Analyze, NoModesWithoutSpectralCases) {
    const fea::FeModel m = driver_cantilever(1, 3.0, 10.0, 2.0);
    auto r = fea::analyze(m);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    EXPECT_FALSE(r->modal.has_value());
    EXPECT_EQ(r->stats.modal_ms, 0.0);
    EXPECT_EQ(r->sets.size(), 2u);
}

TEST(Analyze, FindResultMatchesNamesExactly) {
    fea::FeModel m = driver_cantilever(1, 3.0, 10.0, 2.0);
    m.cases[1].name = "P";  // two sets named P: the first wins
    auto r = fea::analyze(m);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(fea::find_result(*r, "P"), &r->sets[0]);
    EXPECT_EQ(fea::find_result(*r, "p"), nullptr);
    EXPECT_EQ(fea::find_result(*r, "P "), nullptr);
    EXPECT_EQ(fea::find_result(*r, ""), nullptr);
}

TEST(Analyze, ErrorsPassThroughUnchanged) {
    // spectral case on a massless model
    fea::FeModel m = driver_cantilever(1, 3.0, 10.0, 2.0);
    fea::SpectralCase sc;
    sc.name = "RSX";
    m.spectral = {sc};
    auto r = fea::analyze(m);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().to_string(), "modal analysis failed: no mass in the model (check mass source)");
}

// Exact tip deflection of a cantilever under axial compression P and tip load H:
// δ = H (tan u − u) / (k³ E I), k = √(P / E I), u = k L.
TEST(Analyze, PDeltaCantileverMatchesAmplifiedDeflection) {
    const double L = 4.0, I = 1e-4, H = 1.0;
    const double EI = kDrvE * I;
    const double pcr = M_PI * M_PI * EI / (4 * L * L);
    struct Row {
        double ratio;
        std::size_t passes;
    };
    const Row rows[] = {{0.1, 0}, {0.3, 2}, {0.6, 2}, {0.85, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        const double P = row.ratio * pcr;
        fea::FeModel m = driver_cantilever(16, L, P, H, I);
        m.settings.p_delta_terms = {{0, 1.0}};
        m.settings.p_delta_passes = row.passes;
        auto r = fea::analyze(m);
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        const double k = std::sqrt(P / EI);
        const double u = k * L;
        const double exact = H * (std::tan(u) - u) / (k * k * k * EI);
        const double first_order = H * L * L * L / (3 * EI);
        const double tip = fea::upper(r->sets[1]).displacements.back()[0];
        EXPECT_GT(tip, first_order);
        EXPECT_NEAR(tip, exact, 1e-4 * exact);
        // the base moment carries P·δ, which no load of the tip-load case balances: the forces do
        EXPECT_LT(r->equilibrium[1].relative_error, 1e-9);
        const double base_moment_gap = std::abs(r->equilibrium[1].applied[4] + r->equilibrium[1].reaction_totals[4]);
        EXPECT_NEAR(base_moment_gap, P * tip, 1e-3 * P * tip);
        ASSERT_FALSE(r->notes.empty());
        // axial force under the P case does not change from pass to pass
        const std::string tail = std::to_string(std::max<std::size_t>(row.passes, 1)) + " iteration(s), last max ΔN = ";
        EXPECT_EQ(r->notes.back().rfind("P-Delta: " + tail, 0), 0u) << r->notes.back();
    }
}

TEST(Analyze, PDeltaPassOnSparseStorageTakesOverTheOrdering) {
    // The cantilever of the test above at 0.6 Pcr on sparse storage: the pass with the geometric
    // stiffness has the first-order pattern and takes over its ordering; the tip deflection is
    // the exact amplified one, δ = H (tan u − u) / (k³ E I).
    SolverEnv env("sparse");
    const double L = 4.0, I = 1e-4, H = 1.0;
    const double EI = kDrvE * I;
    const double P = 0.6 * M_PI * M_PI * EI / (4 * L * L);
    fea::FeModel m = driver_cantilever(16, L, P, H, I);
    auto first = fea::solve_linear(m, std::nullopt);
    ASSERT_TRUE(first.ok()) << first.error().to_string();
    ASSERT_TRUE(first->matrix.is_sparse());
    EXPECT_FALSE(fea::sparse_factor_times(first->matrix).symbolic_reused);
    const std::vector<double> axial(m.frames.size(), -P);
    auto second = fea::solve_linear(m, axial, &*first);
    ASSERT_TRUE(second.ok()) << second.error().to_string();
    EXPECT_TRUE(fea::sparse_factor_times(second->matrix).symbolic_reused);

    m.settings.p_delta_terms = {{0, 1.0}};
    m.settings.p_delta_passes = 2;
    auto r = fea::analyze(m);
    ASSERT_TRUE(r.ok()) << r.error().to_string();
    const double k = std::sqrt(P / EI);
    const double u = k * L;
    const double exact = H * (std::tan(u) - u) / (k * k * k * EI);
    EXPECT_NEAR(fea::upper(r->sets[1]).displacements.back()[0], exact, 1e-4 * exact);
}

// A storey of two bays: columns, a beam with rigid end zones, a beam released in bending at one
// end, a pinned brace (whose geometric stiffness reaches positions the first-order stiffness
// leaves empty) and a joint spring; case 0 pushes it sideways and down.
fea::FeModel p_delta_storey() {
    fea::FeModel m = driver_base(0.01, 1e-4);
    const fea::Vec3 pos[] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}, {0, 3, 3}, {0, 3, 0}};
    for (std::size_t k = 0; k < 6; ++k) {
        fea::FeJoint j;
        j.name = std::to_string(k + 1);
        j.pos = pos[k];
        if (k == 0 || k == 3 || k == 5) j.restraint.fill(true);
        m.joints.push_back(j);
    }
    m.joints[4].spring = {0, 0, 0, 0, 0, 800.0};
    auto member = [&](std::size_t i, std::size_t j) -> fea::FeMember& {
        fea::FeMember f;
        f.i = i;
        f.j = j;
        m.frames.push_back(f);
        return m.frames.back();
    };
    member(0, 1);
    member(3, 2);
    member(5, 4);
    auto& beam = member(1, 2);
    beam.offset_i = {0.2, 0, 0};
    beam.offset_j = {-0.3, 0, 0};
    auto& released = member(1, 4);
    released.releases[10] = released.releases[11] = true;  // RY, RZ at end j
    member(0, 2).truss = true;
    fea::FeCase c;
    c.name = "L";
    c.joint_loads = {{{15, 0, -60, 0, 0, 0}, 1}, {{0, 10, -40, 0, 0, 0}, 4}, {{0, 0, -80, 0, 0, 0}, 2}};
    m.cases = {c};
    m.settings.p_delta_terms = {{0, 1.0}};
    return m;
}

std::vector<double> displacements(const fea::LinearSolution& sol, const fea::FeCase& c) {
    const auto loads = fea::frame_loads_of_case(sol, c);
    auto f = fea::assemble_load_vector(sol, c, fea::frame_end_forces(sol, loads));
    EXPECT_TRUE(f.ok());
    std::vector<double> u = *f;
    fea::solve_in_place(sol.matrix, u);
    return u;
}

TEST(Analyze, MiddleAxialForcesAreThoseOfTheWholeRecovery) {
    // What the P-Delta passes read: the middle station's N of every member, formed alone, must be
    // the whole recovery's to the bit, over rigid end zones, end releases, a truss member and
    // member loads (a varying load on the beam with end zones, a point load on the released one,
    // an axial one along a column) on both storages.
    for (const char* storage : {"sparse", "skyline"}) {
        SCOPED_TRACE(storage);
        SolverEnv env(storage);
        fea::FeModel m = p_delta_storey();
        fea::FeCase& c = m.cases[0];
        c.self_weight = 1.0;
        c.frame_loads = {{fea::DistributedLoad{fea::LoadDir::Gravity, 0.5, 3.5, 12.0, 4.0}, 3},
                         {fea::PointLoad{fea::LoadDir::Gravity, 1.0, 25.0}, 4},
                         {fea::DistributedLoad{fea::LoadDir::Local1, 0.0, 0.0, -5.0, -5.0}, 0}};
        auto sol = fea::solve_linear(m, std::nullopt);
        ASSERT_TRUE(sol.ok()) << sol.error().to_string();
        std::vector<double> u = displacements(*sol, c);
        for (std::size_t e : sol->restrained) u[e] = 0.0;
        const auto loads = fea::frame_loads_of_case(*sol, c);
        const auto fixed_end = fea::frame_end_forces(*sol, loads);
        const auto whole = fea::element_forces(*sol, u, loads, fixed_end, fea::case_joint_loads(*sol, c));
        const std::vector<double> n = fea::middle_axial_forces(*sol, u, loads, fixed_end);
        ASSERT_EQ(n.size(), m.frames.size());
        for (std::size_t k = 0; k < n.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& st = whole.results.member_forces[k];
            ASSERT_FALSE(st.empty());
            EXPECT_EQ(n[k], st[st.size() / 2][0]);
        }
        EXPECT_LT(n[0], -60.0);  // the loaded column is in compression
    }
}

TEST(Analyze, PDeltaPassAddsTheGeometricStiffnessToTheKeptFirstOrderOne) {
    // Each pass on the kept first-order stiffness equals the stiffness formed whole with the same
    // axial forces (kN; brace in tension), on both storages and over two passes.
    const std::vector<std::vector<double>> axial = {{-400, -300, -200, -20, -15, 60}, {-450, -320, -210, -25, -10, 80}};
    for (const char* storage : {"sparse", "skyline"}) {
        SCOPED_TRACE(storage);
        SolverEnv env(storage);
        const fea::FeModel m = p_delta_storey();
        auto first = fea::solve_linear(m, std::nullopt);
        ASSERT_TRUE(first.ok()) << first.error().to_string();
        ASSERT_NE(first->elastic, nullptr);
        fea::LinearSolution sol = std::move(*first);
        auto second = fea::solve_linear(m, std::nullopt);  // the chain that hands each solution over
        ASSERT_TRUE(second.ok()) << second.error().to_string();
        fea::LinearSolution handed = std::move(*second);
        for (const auto& n : axial) {
            auto pass = fea::solve_p_delta_pass(sol, n);
            ASSERT_TRUE(pass.ok()) << pass.error().to_string();
            auto taken = fea::solve_p_delta_pass(std::move(handed), n);
            ASSERT_TRUE(taken.ok()) << taken.error().to_string();
            EXPECT_EQ(displacements(*taken, m.cases[0]), displacements(*pass, m.cases[0]));
            EXPECT_EQ(taken->dofs.equation_count, pass->dofs.equation_count);
            EXPECT_EQ(taken->shells.size(), pass->shells.size());
            handed = std::move(*taken);
            auto whole = fea::solve_linear(m, n);
            ASSERT_TRUE(whole.ok()) << whole.error().to_string();
            EXPECT_EQ(pass->matrix.is_sparse(), std::string(storage) == "sparse");
            EXPECT_EQ(pass->restrained, whole->restrained);
            ASSERT_EQ(pass->diagonal.size(), whole->diagonal.size());
            for (std::size_t e = 0; e < pass->diagonal.size(); ++e)
                EXPECT_NEAR(pass->diagonal[e], whole->diagonal[e], 1e-12 * std::abs(whole->diagonal[e]));
            const auto up = displacements(*pass, m.cases[0]);
            const auto uw = displacements(*whole, m.cases[0]);
            double umax = 0.0;
            for (double v : uw) umax = std::max(umax, std::abs(v));
            ASSERT_GT(umax, 0.0);
            for (std::size_t e = 0; e < uw.size(); ++e) EXPECT_NEAR(up[e], uw[e], 1e-10 * umax) << e;
            sol = std::move(*pass);
        }
    }
}

// The old way of the passes, every pass's stiffness formed whole and factorised: the cases of the
// P-Delta terms solved under the stiffness before, their middle-station axial forces summed with
// the terms' factors.
fea::LinearSolution factorised_chain(const fea::FeModel& m) {
    auto sol = fea::solve_linear(m, std::nullopt);
    EXPECT_TRUE(sol.ok());
    for (std::size_t pass = 0; pass < std::max<std::size_t>(m.settings.p_delta_passes, 1); ++pass) {
        std::vector<double> n(m.frames.size(), 0.0);
        for (const auto& t : m.settings.p_delta_terms) {
            const fea::FeCase& c = m.cases[t.case_];
            std::vector<double> u = displacements(*sol, c);
            for (std::size_t e : sol->restrained) u[e] = 0.0;
            const auto loads = fea::frame_loads_of_case(*sol, c);
            const auto nt = fea::middle_axial_forces(*sol, u, loads, fea::frame_end_forces(*sol, loads));
            for (std::size_t k = 0; k < n.size(); ++k) n[k] += t.factor * nt[k];
        }
        sol = fea::solve_linear(m, n);
        EXPECT_TRUE(sol.ok());
    }
    return std::move(*sol);
}

TEST(Analyze, PDeltaPassesAgreeWithFactorisingEveryPassAfresh) {
    // The run's passes add the geometric stiffness to the kept first-order one and refactorise
    // into the first factor's storage; displacements and member forces of every case agree with
    // the chain that forms every pass whole and factorises it afresh, to 1e-9 of the largest
    // value of their kind: the storey of two bays (end zones, releases, a brace, a spring) on
    // both storages, and the cantilever at 0.85 Pcr pushed sideways too on sparse storage.
    const double L = 4.0, I = 1e-4;
    const double pcr = M_PI * M_PI * kDrvE * I / (4 * L * L);
    struct Row {
        const char* name;
        const char* storage;
        std::size_t passes;
        bool cantilever;
    };
    const Row rows[] = {{"storey, sparse, 2 passes", "sparse", 2, false},
                        {"storey, sparse, 3 passes", "sparse", 3, false},
                        {"storey, profile, 2 passes", "skyline", 2, false},
                        {"storey, profile, 4 passes", "skyline", 4, false},
                        {"cantilever, sparse, 3 passes", "sparse", 3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SolverEnv env(row.storage);
        fea::FeModel m = row.cantilever ? driver_cantilever(16, L, 0.85 * pcr, 1.0, I) : p_delta_storey();
        m.settings.p_delta_terms = {{0, 1.0}};
        if (row.cantilever) m.settings.p_delta_terms.push_back({1, 1.0});
        m.settings.p_delta_passes = row.passes;
        auto r = fea::analyze(m);
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        const fea::LinearSolution ref = factorised_chain(m);
        EXPECT_EQ(r->restrained_labels, ref.restrained_labels);
        for (std::size_t c = 0; c < m.cases.size(); ++c) {
            SCOPED_TRACE(m.cases[c].name);
            std::vector<double> u = displacements(ref, m.cases[c]);
            for (std::size_t e : ref.restrained) u[e] = 0.0;
            const auto loads = fea::frame_loads_of_case(ref, m.cases[c]);
            const auto want = fea::element_forces(ref, u, loads, fea::frame_end_forces(ref, loads),
                                                  fea::case_joint_loads(ref, m.cases[c]));
            const fea::Results& got = fea::upper(r->sets[c]);
            ASSERT_EQ(got.displacements.size(), want.results.displacements.size());
            ASSERT_EQ(got.member_forces.size(), want.results.member_forces.size());
            double umax = 0.0, fmax = 0.0;
            for (const auto& d : want.results.displacements)
                for (double v : d) umax = std::max(umax, std::abs(v));
            for (const auto& st : want.results.member_forces)
                for (const auto& f : st)
                    for (double v : f) fmax = std::max(fmax, std::abs(v));
            ASSERT_GT(umax, 0.0);
            for (std::size_t j = 0; j < got.displacements.size(); ++j)
                for (std::size_t k = 0; k < 6; ++k)
                    EXPECT_NEAR(got.displacements[j][k], want.results.displacements[j][k], 1e-9 * umax) << j;
            for (std::size_t e = 0; e < got.member_forces.size(); ++e) {
                ASSERT_EQ(got.member_forces[e].size(), want.results.member_forces[e].size());
                for (std::size_t q = 0; q < got.member_forces[e].size(); ++q)
                    for (std::size_t k = 0; k < 6; ++k)
                        EXPECT_NEAR(got.member_forces[e][q][k], want.results.member_forces[e][q][k], 1e-9 * fmax)
                            << e << " " << q;
            }
        }
    }
}

TEST(Analyze, PDeltaWithoutKeptStiffnessIsFormedWhole) {
    // a first-order solve of the model before its P-Delta terms were set keeps no stiffness; the
    // run over it gives the run's own results
    fea::FeModel bare = p_delta_storey();
    bare.settings.p_delta_terms.clear();
    auto first = fea::solve_linear(bare, std::nullopt);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->elastic, nullptr);
    fea::FeModel m = p_delta_storey();
    m.settings.p_delta_passes = 2;
    fea::AnalysisReuse keep, keep2;
    auto given = fea::analyze(m, std::move(*first), keep);
    auto own = fea::analyze(m, keep2);
    ASSERT_TRUE(given.ok() && own.ok());
    EXPECT_EQ(keep2.solution.elastic, nullptr);  // dropped after the last pass
    EXPECT_EQ(given->notes, own->notes);
    const auto& a = fea::upper(given->sets[0]).displacements;
    const auto& b = fea::upper(own->sets[0]).displacements;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t j = 0; j < a.size(); ++j)
        for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(a[j][c], b[j][c], 1e-12 + 1e-10 * std::abs(b[j][c]));
}

TEST(Analyze, PDeltaNoteReportsLargestAxialChange) {
    // one pass: ΔN is the largest |N| of the pass, here 1.2 · 100 kN in every element
    struct Row {
        std::size_t passes;
        const char* note;
    };
    const Row rows[] = {{0, "P-Delta: 1 iteration(s), last max ΔN = 120.000"},
                        {1, "P-Delta: 1 iteration(s), last max ΔN = 120.000"},
                        {2, "P-Delta: 2 iteration(s), last max ΔN = 0.000"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.passes);
        fea::FeModel m = driver_cantilever(3, 4.0, 100.0, 1.0);
        m.settings.p_delta_terms = {{0, 1.2}, {7, 1.0}};  // a missing case is skipped
        m.settings.p_delta_passes = row.passes;
        auto r = fea::analyze(m);
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        EXPECT_EQ(r->notes.back(), row.note);
    }
}

// A four-element cantilever with lateral masses at its free joints, stiffer about one axis so
// the X and Y modes part; P-Delta on "P", two spectral cases and combinations of every kind
// that use them, one that does not and one without terms.
fea::FeModel spectral_cantilever() {
    fea::FeModel m = driver_cantilever(4, 6.0, 40.0, 2.0);
    m.sections[0].props.i22 = 2.5e-4;
    for (std::size_t k = 1; k < m.joints.size(); ++k) m.joints[k].mass = {3.0 + double(k), 3.0 + double(k), 0, 0, 0, 0};
    m.settings.p_delta_terms = {{0, 1.0}};
    m.settings.p_delta_passes = 2;
    m.settings.modes = 2;
    fea::SpectralCase sc;
    sc.name = "RSX";
    sc.points = {{0.0, 0.2}, {0.5, 0.5}, {1.0, 0.5}, {4.0, 0.1}};
    sc.scale = kDrvG / 8.0;
    m.spectral = {sc, sc};
    m.spectral[1].name = "RSY";
    m.spectral[1].dir = 1;
    using TS = fea::TermSource;
    m.combos = {
        {"1.4P", {{TS::case_term(0), 1.4}}, fea::ComboType::Linear},
        {"P+RSX", {{TS::case_term(0), 1.0}, {TS::spectral_term(0), 1.0}}, fea::ComboType::Linear},
        {"P-RSY", {{TS::case_term(0), 1.0}, {TS::spectral_term(1), -1.0}}, fea::ComboType::Linear},
        {"RS", {{TS::spectral_term(0), 1.0}, {TS::spectral_term(1), 0.3}}, fea::ComboType::Srss},
        {"ABS", {{TS::spectral_term(1), 1.0}, {TS::case_term(1), 1.0}}, fea::ComboType::AbsSum},
        {"ENV",
         {{TS::combo_term(0), 1.0}, {TS::combo_term(1), 1.0}, {TS::combo_term(2), 1.0}},
         fea::ComboType::Envelope},
        {"NONE", {}, fea::ComboType::Linear},
    };
    return m;
}

// Largest magnitude of every value of a part, for a tolerance relative to the set.
double largest(const fea::Results& r) {
    double big = 0.0;
    for (const auto& v : r.displacements)
        for (double x : v) big = std::max(big, std::abs(x));
    for (const auto& v : r.reactions)
        for (double x : v) big = std::max(big, std::abs(x));
    for (const auto& m : r.member_forces)
        for (const auto& v : m)
            for (double x : v) big = std::max(big, std::abs(x));
    for (double x : r.totals) big = std::max(big, std::abs(x));
    return big;
}

// Every value of a within rel × (largest value of b's part) of b's.
void expect_same_results(const fea::Results& a, const fea::Results& b, double rel) {
    const double tol = rel * std::max(largest(b), 1e-300);
    ASSERT_EQ(a.displacements.size(), b.displacements.size());
    ASSERT_EQ(a.reactions.size(), b.reactions.size());
    ASSERT_EQ(a.member_forces.size(), b.member_forces.size());
    for (std::size_t j = 0; j < a.displacements.size(); ++j)
        for (std::size_t c = 0; c < 6; ++c) {
            EXPECT_NEAR(a.displacements[j][c], b.displacements[j][c], tol) << "joint " << j;
            EXPECT_NEAR(a.reactions[j][c], b.reactions[j][c], tol) << "joint " << j;
        }
    for (std::size_t k = 0; k < a.member_forces.size(); ++k) {
        ASSERT_EQ(a.member_forces[k].size(), b.member_forces[k].size());
        for (std::size_t q = 0; q < a.member_forces[k].size(); ++q)
            for (std::size_t c = 0; c < 6; ++c)
                EXPECT_NEAR(a.member_forces[k][q][c], b.member_forces[k][q][c], tol) << "member " << k;
    }
    for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(a.totals[c], b.totals[c], tol);
}

void expect_same_analysis(const fea::AnalysisResults& a, const fea::AnalysisResults& b) {
    ASSERT_EQ(a.sets.size(), b.sets.size());
    for (std::size_t k = 0; k < a.sets.size(); ++k) {
        SCOPED_TRACE(b.sets[k].name);
        EXPECT_EQ(a.sets[k].name, b.sets[k].name);
        EXPECT_EQ(a.sets[k].kind, b.sets[k].kind);
        expect_same_results(a.sets[k].min, b.sets[k].min, 1e-9);
        expect_same_results(fea::upper(a.sets[k]), fea::upper(b.sets[k]), 1e-9);
    }
    EXPECT_EQ(a.end_forces, b.end_forces);
    ASSERT_EQ(a.equilibrium.size(), b.equilibrium.size());
    for (std::size_t k = 0; k < a.equilibrium.size(); ++k)
        EXPECT_EQ(a.equilibrium[k].relative_error, b.equilibrium[k].relative_error);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.restrained_labels, b.restrained_labels);
    EXPECT_EQ(a.stations, b.stations);
    ASSERT_EQ(a.modal.has_value(), b.modal.has_value());
    if (a.modal) {
        ASSERT_EQ(a.modal->periods.size(), b.modal->periods.size());
        for (std::size_t i = 0; i < a.modal->periods.size(); ++i) {
            EXPECT_NEAR(a.modal->periods[i], b.modal->periods[i], 1e-9 * b.modal->periods[i]);
            for (std::size_t d = 0; d < 4; ++d)
                EXPECT_NEAR(a.modal->mass_ratios[i][d], b.modal->mass_ratios[i][d], 1e-9);
        }
    }
}

TEST(Analyze, ReanalysisGivesWhatAFullAnalysisGives) {
    // The first analysis, then the same model with a spectral case scaled up (as to the
    // equivalent-lateral-force base shear), with more modes, or both: the re-run on the kept
    // factor must give the full analysis of the changed model.
    struct Row {
        const char* name;
        double scale_x, scale_y;  // factors on the spectral scales
        std::size_t modes;
    };
    const Row rows[] = {
        {"RSX scaled", 1.7, 1.0, 2},      {"both scaled", 1.7, 2.3, 2},
        {"more modes", 1.0, 1.0, 6},      {"more modes, then scaled", 1.4, 1.9, 8},
        {"nothing changed", 1.0, 1.0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fea::FeModel m = spectral_cantilever();
        fea::AnalysisReuse keep;
        auto first = fea::analyze(m, keep);
        ASSERT_TRUE(first.ok()) << first.error().to_string();
        const fea::AnalysisResults before = *first;
        ASSERT_EQ(before.modal->periods.size(), 2u);

        m.settings.modes = r.modes;
        m.spectral[0].scale *= r.scale_x;
        m.spectral[1].scale *= r.scale_y;
        auto again = fea::reanalyze(m, std::move(*first), keep);
        ASSERT_TRUE(again.ok()) << again.error().to_string();
        auto full = fea::analyze(m);
        ASSERT_TRUE(full.ok()) << full.error().to_string();
        expect_same_analysis(*again, *full);
        ASSERT_EQ(again->modal->periods.size(), r.modes);

        // with the modes unchanged, a spectral set scales by its factor: CQC of scaled modal values
        if (r.modes == 2)
            for (std::size_t s = 0; s < 2; ++s) {
                const double f = s == 0 ? r.scale_x : r.scale_y;
                const fea::Six& t0 = fea::upper(before.sets[2 + s]).totals;
                const fea::Six& t1 = fea::upper(again->sets[2 + s]).totals;
                for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(t1[c], f * t0[c], 1e-12 * std::abs(f * t0[c]) + 1e-15);
            }
        // a combination without spectral terms is the one of the first analysis, untouched
        EXPECT_EQ(fea::upper(again->sets[4]).displacements, fea::upper(before.sets[4]).displacements);

        // a second re-run from the first one's results and what it kept
        m.spectral[0].scale *= 1.25;
        auto third = fea::reanalyze(m, std::move(*again), keep);
        ASSERT_TRUE(third.ok()) << third.error().to_string();
        auto full3 = fea::analyze(m);
        ASSERT_TRUE(full3.ok());
        expect_same_analysis(*third, *full3);
    }
}

TEST(Analyze, SpectralJointsFirstThenWholeGivesTheFullAnalysis) {
    // A run that makes the spectral sets' joint values alone (their base shears), re-runs so for
    // more modes, then finishes whole with the last modes and scales: to the bit what whole runs
    // at every step give (each value made by the same arithmetic from the same modes), and so the
    // full analysis of the final model; on the way the joint values and totals of a whole run.
    struct Row {
        const char* name;
        double scale_x, scale_y;
        std::size_t modes;  // 2: no modal re-run
    };
    const Row rows[] = {
        {"nothing changed", 1.0, 1.0, 2}, {"scaled", 1.7, 2.3, 2}, {"more modes, then scaled", 1.4, 1.9, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fea::FeModel m = spectral_cantilever();
        fea::AnalysisReuse keep, keep_whole;
        auto first = fea::analyze(m, keep, fea::SpectralExtent::JointsOnly);
        ASSERT_TRUE(first.ok()) << first.error().to_string();
        auto whole = fea::analyze(m, keep_whole);
        ASSERT_TRUE(whole.ok()) << whole.error().to_string();
        ASSERT_EQ(first->sets.size(), whole->sets.size());
        for (std::size_t s = 2; s < 4; ++s) {
            const fea::ResultSet& a = first->sets[s];
            const fea::ResultSet& b = whole->sets[s];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.max.totals, b.max.totals);
            EXPECT_EQ(a.min.totals, b.min.totals);
            EXPECT_EQ(a.max.displacements, b.max.displacements);
            EXPECT_EQ(a.max.reactions, b.max.reactions);
            EXPECT_TRUE(a.max.member_forces.empty());
            EXPECT_TRUE(a.max.shell_forces.empty());
        }
        for (std::size_t c = 4; c < first->sets.size(); ++c) {
            EXPECT_EQ(first->sets[c].name, whole->sets[c].name);
            EXPECT_TRUE(first->sets[c].min.displacements.empty());
        }

        fea::AnalysisResults at = std::move(*first), at_whole = std::move(*whole);
        if (r.modes != 2) {
            m.settings.modes = r.modes;
            auto more = fea::reanalyze(m, std::move(at), keep, fea::SpectralExtent::JointsOnly);
            ASSERT_TRUE(more.ok()) << more.error().to_string();
            EXPECT_TRUE(more->sets[2].max.member_forces.empty());
            at = std::move(*more);
            auto more_whole = fea::reanalyze(m, std::move(at_whole), keep_whole);
            ASSERT_TRUE(more_whole.ok());
            at_whole = std::move(*more_whole);
        }
        m.spectral[0].scale *= r.scale_x;
        m.spectral[1].scale *= r.scale_y;
        auto last = fea::reanalyze(m, std::move(at), keep, fea::SpectralExtent::Whole);
        ASSERT_TRUE(last.ok()) << last.error().to_string();
        auto last_whole = fea::reanalyze(m, std::move(at_whole), keep_whole);
        ASSERT_TRUE(last_whole.ok());
        for (std::size_t k = 0; k < last->sets.size(); ++k) {
            const fea::ResultSet& a = last->sets[k];
            const fea::ResultSet& b = last_whole->sets[k];
            SCOPED_TRACE(b.name);
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.kind, b.kind);
            for (const auto& [x, y] : {std::pair{&a.min, &b.min}, std::pair{&a.max, &b.max}}) {
                EXPECT_EQ(x->displacements, y->displacements);
                EXPECT_EQ(x->reactions, y->reactions);
                EXPECT_EQ(x->member_forces, y->member_forces);
                EXPECT_EQ(x->totals, y->totals);
            }
        }
        auto full = fea::analyze(m);
        ASSERT_TRUE(full.ok()) << full.error().to_string();
        expect_same_analysis(*last, *full);
    }
}

TEST(Analyze, FirstOrderSolveMadeBeforeTheLoadsServes) {
    // The first-order solve of the model before its load cases, spectral cases, combinations and
    // P-Delta terms were added: the analysis from it is the full analysis, and the validation of
    // the whole model still runs (a combination naming a missing case).
    fea::FeModel m = spectral_cantilever();
    fea::FeModel bare = m;
    bare.cases.clear();
    bare.spectral.clear();
    bare.combos.clear();
    bare.settings.p_delta_terms.clear();
    auto first = fea::solve_linear(bare, std::nullopt);
    ASSERT_TRUE(first.ok()) << first.error().to_string();
    fea::AnalysisReuse keep;
    auto from = fea::analyze(m, std::move(*first), keep);
    ASSERT_TRUE(from.ok()) << from.error().to_string();
    auto full = fea::analyze(m);
    ASSERT_TRUE(full.ok()) << full.error().to_string();
    expect_same_analysis(*from, *full);

    m.combos[0].terms[0].first = fea::TermSource::case_term(9);
    auto again = fea::solve_linear(bare, std::nullopt);
    ASSERT_TRUE(again.ok());
    auto bad = fea::analyze(m, std::move(*again), keep);
    auto bad_full = fea::analyze(m);
    ASSERT_FALSE(bad.ok());
    ASSERT_FALSE(bad_full.ok());
    EXPECT_EQ(bad.error().to_string(), bad_full.error().to_string());
}

TEST(Analyze, ReanalysisWithEveryModeFindsTheWholeMass) {
    // more modes asked than the 8 mass-carrying equations: all 8 are found on the kept factor
    fea::FeModel m = spectral_cantilever();
    fea::AnalysisReuse keep;
    auto first = fea::analyze(m, keep);
    ASSERT_TRUE(first.ok());
    m.settings.modes = 40;  // 8 mass-carrying equations
    auto again = fea::reanalyze(m, std::move(*first), keep);
    ASSERT_TRUE(again.ok()) << again.error().to_string();
    EXPECT_EQ(again->modal->periods.size(), 8u);
    // the sum of effective mass fractions over all modes is 1 in X and in Y
    double sx = 0.0, sy = 0.0;
    for (const auto& ratio : again->modal->mass_ratios) {
        sx += ratio[0];
        sy += ratio[1];
    }
    EXPECT_NEAR(sx, 1.0, 1e-9);
    EXPECT_NEAR(sy, 1.0, 1e-9);
}

TEST(Analyze, PDeltaBeyondBucklingLoadFailsAsUnstable) {
    // one pass and several, with the sideways case among the terms (which moves the cantilever
    // along its buckling mode) and without, on both storages
    const double L = 4.0, I = 1e-4;
    const double pcr = M_PI * M_PI * kDrvE * I / (4 * L * L);
    struct Row {
        double ratio;
        std::size_t passes;
        bool sideways;
        const char* storage;
    };
    const Row rows[] = {{1.3, 0, false, nullptr}, {2.0, 0, false, nullptr},  {1.3, 2, false, "sparse"},
                        {1.3, 3, true, "sparse"}, {2.0, 2, true, "skyline"}, {1.3, 3, false, "skyline"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.ratio) + " Pcr, " + std::to_string(row.passes) + " passes" +
                     (row.sideways ? ", sideways" : "") + (row.storage ? std::string(", ") + row.storage : ""));
        SolverEnv env(row.storage);
        fea::FeModel m = driver_cantilever(8, L, row.ratio * pcr, 1.0, I);
        m.settings.p_delta_terms = {{0, 1.0}};
        if (row.sideways) m.settings.p_delta_terms.push_back({1, 1.0});
        m.settings.p_delta_passes = row.passes;
        auto r = fea::analyze(m);
        ASSERT_FALSE(r.ok());
        const std::string text = r.error().to_string();
        EXPECT_EQ(text.rfind("structure is unstable at ", 0), 0u) << text;
        EXPECT_NE(text.find("joint "), std::string::npos) << text;
        EXPECT_NE(text.find("(P-Delta axial loads exceed the elastic buckling load)"), std::string::npos) << text;
        const auto& u = std::get<fea::Unstable>(r.error().error);
        for (const auto& d : u.dofs) EXPECT_LT(d.pivot, 0.0);
    }
}

}  // namespace
