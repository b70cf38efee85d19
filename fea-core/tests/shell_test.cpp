/*
 * Checks a four-node shell element against hand values, from its geometry check through stiffness,
 * pressure loads and stress resultants to a five-element patch. Node coordinates first pass
 * through geometry(), whose result the stiffness, load and resultant functions take.
 * Single-element tests compare matrix entries and resultants directly. The rigid-motion and patch
 * tests instead impose displacement fields with a known answer, zero force or constant strain, and
 * follow them through shell_global_stiffness and shell_resultants. Displacements are 24 values per
 * element, six per node.
 */
#include "shell.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using fea::Vec3;

// Unwraps a geometry that is expected to be accepted. EXPECT is used because gtest's ASSERT macros
// return without a value and so cannot stand in a function with a result. After a refusal the test
// runs on with a default geometry, so read the first failure before the later ones.
fea::ShellGeometry geometry(const std::array<Vec3, 4>& p) {
    auto g = fea::check_shell_geometry(p);
    EXPECT_TRUE(g.ok()) << g.error();
    return g.ok() ? *g : fea::ShellGeometry{};
}

// The tolerance is absolute, which suits components of unit vectors; coordinates of large size
// would need a relative one.
void expect_vec(const Vec3& v, const Vec3& want) {
    EXPECT_NEAR(v.x, want.x, 1e-14);
    EXPECT_NEAR(v.y, want.y, 1e-14);
    EXPECT_NEAR(v.z, want.z, 1e-14);
}

// Counter-clockwise seen from +Z, so the local axes coincide with the global ones and the expected
// entries below can be read in either.
const std::array<Vec3, 4> unit_square = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};

TEST(Shell, GeometryOfAcceptedElements) {
    // xy holds the local x, y pairs of nodes 1 to 4, measured from the middle of the element: the
    // 2 × 3 wall has node 1 at (−1, −1.5) and node 3 at (1, 1.5).
    struct Case {
        const char* name;
        std::array<Vec3, 4> p;
        std::array<double, 8> xy;
        Vec3 e1, e2, e3;
        double area;
    };
    // The axes follow the node order, not the global directions. Listing the square clockwise
    // turns e3 to −Z and swaps e1 and e2, while the local coordinates stay those of the
    // counter-clockwise square. The three axes stay right-handed: (0, 0, −1) × (0, 1, 0) = (1, 0,
    // 0).
    const Case cases[] = {
        {"unit square",
         unit_square,
         {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         1.0},
        {"clockwise square",
         {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
         {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5},
         {0, 1, 0},
         {1, 0, 0},
         {0, 0, -1},
         1.0},
        {"wall in XZ",
         {{{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}}},
         {-1, -1.5, 1, -1.5, 1, 1.5, -1, 1.5},
         {1, 0, 0},
         {0, 0, 1},
         {0, -1, 0},
         6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = geometry(c.p);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(g.local_xy[i], c.xy[i], 1e-14);
        expect_vec(g.e1, c.e1);
        expect_vec(g.e2, c.e2);
        expect_vec(g.e3, c.e3);
        EXPECT_NEAR(g.area, c.area, 1e-12);
    }
    // node 4 on node 3: a triangle
    EXPECT_NEAR(geometry({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}}).area, 0.5, 1e-12);
}

TEST(Shell, GeometryErrors) {
    // A null error means that the shape must be accepted.
    struct Case {
        const char* name;
        std::array<Vec3, 4> p;
        const char* error;
    };
    const char* concave = "shell node order is not counter-clockwise or element is concave";
    const char* warped = "shell is strongly warped (nodes not coplanar)";
    // Pairs of near-equal shapes bracket the limits. Lifting nodes 2 and 4 parts the diagonals by
    // 0.2828 or 0.2829; over their length √2 that is 0.19997 or 0.20004. The re-entrant corner at
    // (c, c) turns the wrong way for c below 1, yet c = 0.8 still passes and 0.7 does not. In
    // "crossed diagonals" the diagonals are (1, 0, 0) and (−1, 0, 0), parallel, so their cross
    // product and the area vanish. A NaN coordinate must end in an error, though comparisons with
    // NaN are false.
    const Case cases[] = {
        {"collinear", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}, "degenerate shell (zero area)"},
        {"twisted 0.2828", {{{0, 0, 0}, {1, 0, 0.2828}, {1, 1, 0}, {0, 1, 0.2828}}}, nullptr},
        {"twisted 0.2829", {{{0, 0, 0}, {1, 0, 0.2829}, {1, 1, 0}, {0, 1, 0.2829}}}, warped},
        {"re-entrant c 0.8", {{{0, 0, 0}, {2, 0, 0}, {0.8, 0.8, 0}, {0, 2, 0}}}, nullptr},
        {"re-entrant c 0.7", {{{0, 0, 0}, {2, 0, 0}, {0.7, 0.7, 0}, {0, 2, 0}}}, concave},
        {"re-entrant c 0.5", {{{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}}}, concave},
        {"crossed diagonals", {{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}}, "degenerate shell (zero area)"},
        {"NaN node", {{{0, 0, 0}, {1, 0, 0}, {1, NAN, 0}, {0, 1, 0}}}, "degenerate shell (zero area)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = fea::check_shell_geometry(c.p);
        if (!c.error) {
            EXPECT_TRUE(g.ok()) << g.error();
        } else {
            // Fatal, since the error text can be compared only after a refusal; a wrongly accepted
            // shape therefore ends the test before the remaining cases.
            ASSERT_FALSE(g.ok());
            EXPECT_EQ(g.error(), c.error);
        }
    }
}

TEST(Shell, UnitSquareStiffnessEntries) {
    // node DOFs u, v, w, θx, θy, θz at 6 n + k
    const auto k = fea::shell_stiffness(geometry(unit_square), 1000, 0.25, 0.1);
    struct Entry {
        int i, j;
        double v;
    };
    // With C = E t / (1 − ν²) = 106.667, the coupling of u and v is C (1 + ν) / 8 = 16.6667, less
    // 0.025. The numbers fit a spring of 0.1 at each node between θz and the rotation (∂v/∂x −
    // ∂u/∂y) / 2 at the centre: u at node 1 enters that rotation with 0.25, so 4 · 0.1 · 0.25² =
    // 0.025 and 0.1 · 0.25 = 0.025. The zero at (5, 11) says that the θz of two nodes are not
    // coupled directly.
    const Entry entries[] = {
        {0, 0, 45.025},    {0, 1, 16.641667}, {0, 6, -24.975},   {0, 5, -0.025},      {1, 5, 0.025},
        {5, 5, 0.1},       {5, 11, 0.0},      {2, 2, 22.222222}, {2, 14, -11.111111}, {2, 3, 5.555556},
        {2, 4, -5.555556}, {3, 3, 2.818519},  {3, 4, -0.013889},
    };
    // Looking at both (i, j) and (j, i) also catches a matrix filled on one side of the diagonal.
    for (const auto& e : entries) {
        SCOPED_TRACE(std::to_string(e.i) + "," + std::to_string(e.j));
        EXPECT_NEAR(k[e.i][e.j], e.v, 1e-6);
        EXPECT_NEAR(k[e.j][e.i], e.v, 1e-6);
    }
}

TEST(Shell, UnitSquareResultants) {
    const auto g = geometry(unit_square);
    struct Case {
        const char* name;
        int dof;
        std::array<double, 8> f;
    };
    // A unit value on one DOF of node 1, read at the centre, where the shape function is 1/4 and
    // its slopes are −1/2. UX gives εx = γxy = −0.5, hence Nx = −0.5 · 106.667 = −53.333, Ny = ν
    // Nx and Nxy = −0.5 · G t = −20. UZ gives shear strains of −0.5 on a shear stiffness of 5/6 ·
    // G t = 33.333. RZ must leave the resultants at zero although θz has stiffness.
    const Case cases[] = {
        {"UX", 0, {-53.333333, -13.333333, -20, 0, 0, 0, 0, 0}},
        {"UZ", 2, {0, 0, 0, 0, 0, 0, -16.666667, -16.666667}},
        {"RX", 3, {0, 0, 0, 0.011111, 0.044444, 0.016667, 0, -8.333333}},
        {"RZ", 5, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<double, 24> d{};
        d[c.dof] = 1.0;
        const auto r = fea::shell_resultants(g, 1000, 0.25, 0.1, d);
        const double got[8] = {r.Nx, r.Ny, r.Nxy, r.Mx, r.My, r.Mxy, r.Vx, r.Vy};
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], c.f[i], 1e-6) << i;
    }
}

TEST(Shell, PressureNodalForces) {
    const auto g = geometry({{{0, 0, 0}, {4, 0, 0}, {3, 2, 0}, {1, 2, 0}}});
    // Positive pressure gives negative nodal values. The trapezoid has 6 m², so they sum to −30;
    // its unequal shares would expose a plain split into quarters, −7.5 each.
    const auto f = fea::shell_nodal_loads(g, 5.0);
    // ∫ N_i dA of the trapezoid: 5/3, 5/3, 4/3, 4/3 m²
    const double want[4] = {-25.0 / 3, -25.0 / 3, -20.0 / 3, -20.0 / 3};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], want[i], 1e-12);
    for (double v : fea::shell_nodal_loads(geometry(unit_square), 2.0)) EXPECT_NEAR(v, -0.5, 1e-14);
}

TEST(Shell, ZeroRigidityGivesZeroStiffness) {
    // E = 0 must clear the θz terms too, so no fixed stiffness may be added for them; the exact
    // comparison also fails on a NaN.
    const auto k = fea::shell_stiffness(geometry(unit_square), 0.0, 0.25, 0.1);
    for (const auto& row : k)
        for (double v : row) EXPECT_EQ(v, 0.0);
}

// Nodal rigid motion t0 + ω × p, rotations ω, in global DOF order.
std::array<double, 24> rigid_motion(const std::array<Vec3, 4>& p, const Vec3& t0, const Vec3& w) {
    std::array<double, 24> d{};
    for (int n = 0; n < 4; ++n) {
        // Linearised rotation: the terms of second order in ω are left out, so a linear stiffness
        // must return zero force for any size of ω.
        const Vec3 u = t0 + fea::cross(w, p[n]);
        const double v[6] = {u.x, u.y, u.z, w.x, w.y, w.z};
        for (int k = 0; k < 6; ++k) d[6 * n + k] = v[k];
    }
    return d;
}

TEST(Shell, RigidBodyMotionGivesNoForce) {
    // A fixed seed keeps the shapes the same from run to run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Warp is the hard part. At warp 0.1 a rotation of 0.01 about an in-plane axis moves the nodes
    // by ±0.0005 within the plane, with alternating sign, and the element must not take this for
    // strain.
    for (double warp : {0.0, 0.1, 0.25}) {
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE("warp " + std::to_string(warp) + " trial " + std::to_string(trial));
            // distorted element (warped by ± warp / 2 about its plane), then a random rotation
            const Vec3 local[4] = {{0.1 * u(rng), 0.1 * u(rng), -warp / 2},
                                   {1.2 + 0.1 * u(rng), 0.1 * u(rng), warp / 2},
                                   {1.0 + 0.1 * u(rng), 0.9 + 0.1 * u(rng), -warp / 2},
                                   {0.1 * u(rng), 1.1 + 0.1 * u(rng), warp / 2}};
            // Builds a random right-handed frame: b comes from a cross product with a, so it is
            // normal to a, and c has unit length without scaling because a and b are orthogonal
            // unit vectors.
            Vec3 a{u(rng), u(rng), u(rng)};
            a = (1.0 / fea::norm(a)) * a;
            Vec3 b = fea::cross(a, Vec3{u(rng), u(rng), u(rng)});
            b = (1.0 / fea::norm(b)) * b;
            const Vec3 c = fea::cross(a, b);
            const Vec3 origin{3 * u(rng), 3 * u(rng), 3 * u(rng)};
            std::array<Vec3, 4> p;
            for (int n = 0; n < 4; ++n) p[n] = origin + local[n].x * a + local[n].y * b + local[n].z * c;
            const auto g = geometry(p);
            const auto k = fea::shell_global_stiffness(g, 3e7, 0.2, 0.15);
            const auto d = rigid_motion(p, {u(rng), u(rng), u(rng)}, {0.01 * u(rng), 0.01 * u(rng), 0.01 * u(rng)});
            // Rounding in K d grows with the size of K, so the force tolerance is taken relative
            // to the largest diagonal entry.
            double scale = 0.0;
            for (int i = 0; i < 24; ++i) scale = std::max(scale, std::abs(k[i][i]));
            for (double v : fea::multiply(k, d)) EXPECT_NEAR(v, 0.0, 1e-10 * scale);
            const auto r = fea::shell_resultants(g, 3e7, 0.2, 0.15, d);
            const double all[8] = {r.Nx, r.Ny, r.Nxy, r.Mx, r.My, r.Mxy, r.Vx, r.Vy};
            for (double v : all) EXPECT_NEAR(v, 0.0, 1e-6);
        }
    }
}

// Five-element distorted patch in a 0.24 × 0.12 rectangle, four outer and four inner nodes.
const std::array<Vec3, 8> patch_nodes = {{{0, 0, 0},
                                          {0.24, 0, 0},
                                          {0.24, 0.12, 0},
                                          {0, 0.12, 0},
                                          {0.04, 0.02, 0},
                                          {0.18, 0.03, 0},
                                          {0.16, 0.08, 0},
                                          {0.08, 0.08, 0}}};
// Each element runs counter-clockwise, so local z is +Z throughout and in_axes may turn tensors
// within the XY plane. Elements share edges through the inner nodes 4 to 7, which solve_patch
// takes as the unknowns.
const std::array<std::array<int, 4>, 5> patch_elements = {
    {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}}};

// Components of a symmetric in-plane tensor (xx, yy, xy) in axes turned to e1 = (c, s).
std::array<double, 3> in_axes(double xx, double yy, double xy, const Vec3& e1) {
    // xy is the tensor component, as for Nxy or Mxy, not an engineering shear strain. For e1 along
    // +Y, c = 0 and s = 1 give (yy, xx, −xy).
    const double c = e1.x, s = e1.y;
    return {xx * c * c + yy * s * s + 2 * xy * c * s, xx * s * s + yy * c * c - 2 * xy * c * s,
            (yy - xx) * c * s + xy * (c * c - s * s)};
}

struct PatchResult {
    Eigen::VectorXd d;                      // 48 nodal values
    std::vector<fea::ShellResultants> res;  // per element
    std::vector<Vec3> e1;                   // per element
};

// Outer nodes and every DOF outside `free_dofs` held at the exact field; the inner nodes'
// `free_dofs` solved from K d = 0.
PatchResult solve_patch(const std::array<Vec3, 8>& nodes, double E, double nu, double t,
                        const std::function<std::array<double, 6>(const Vec3&)>& exact,
                        const std::vector<int>& free_dofs) {
    Eigen::MatrixXd k = Eigen::MatrixXd::Zero(48, 48);
    std::vector<fea::ShellGeometry> geos;
    for (const auto& el : patch_elements) {
        const auto g = geometry({nodes[el[0]], nodes[el[1]], nodes[el[2]], nodes[el[3]]});
        geos.push_back(g);
        const auto ke = fea::shell_global_stiffness(g, E, nu, t);
        // Local index a splits into node a / 6 and DOF a % 6: a = 20 is UZ of the element's fourth
        // node.
        for (int a = 0; a < 24; ++a)
            for (int b = 0; b < 24; ++b) k(6 * el[a / 6] + a % 6, 6 * el[b / 6] + b % 6) += ke[a][b];
    }
    // Starts as the exact field at all nodes; the free entries are overwritten by the solution, so
    // errors there come from the elements.
    Eigen::VectorXd d(48);
    for (int n = 0; n < 8; ++n) {
        const auto v = exact(nodes[n]);
        for (int c = 0; c < 6; ++c) d(6 * n + c) = v[c];
    }
    std::vector<int> free;
    for (int n = 4; n < 8; ++n)
        for (int c : free_dofs) free.push_back(6 * n + c);
    std::vector<int> held;
    for (int i = 0; i < 48; ++i)
        if (std::find(free.begin(), free.end(), i) == free.end()) held.push_back(i);
    const int nf = static_cast<int>(free.size());
    Eigen::MatrixXd kff(nf, nf);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(nf);
    // The held values move to the right-hand side: K_ff x = −K_fh d_h, with no load on the inner
    // nodes.
    for (int a = 0; a < nf; ++a) {
        for (int b = 0; b < nf; ++b) kff(a, b) = k(free[a], free[b]);
        for (int h : held) rhs(a) -= k(free[a], h) * d(h);
    }
    const Eigen::VectorXd x = kff.fullPivLu().solve(rhs);
    for (int a = 0; a < nf; ++a) d(free[a]) = x(a);
    PatchResult out{d, {}, {}};
    for (std::size_t e = 0; e < patch_elements.size(); ++e) {
        // Element displacements stay in global axes; shell_resultants reports in the element's
        // own.
        std::array<double, 24> de{};
        for (int a = 0; a < 24; ++a) de[a] = d(6 * patch_elements[e][a / 6] + a % 6);
        out.res.push_back(fea::shell_resultants(geos[e], E, nu, t, de));
        out.e1.push_back(geos[e].e1);
    }
    return out;
}

TEST(Shell, ConstantStrainMembranePatch) {
    // u = 1e-3 (x + y/2), v = 1e-3 (y + x/2): εx = εy = γxy = 1e-3, in-plane rotation 0
    const double E = 1e6, nu = 0.25, t = 0.001;
    const auto exact = [](const Vec3& p) {
        return std::array<double, 6>{1e-3 * (p.x + p.y / 2), 1e-3 * (p.y + p.x / 2), 0, 0, 0, 0};
    };
    const auto out = solve_patch(patch_nodes, E, nu, t, exact, {0, 1, 5});
    for (int n = 4; n < 8; ++n) {
        const auto v = exact(patch_nodes[n]);
        EXPECT_NEAR(out.d(6 * n), v[0], 1e-12);
        EXPECT_NEAR(out.d(6 * n + 1), v[1], 1e-12);
        EXPECT_NEAR(out.d(6 * n + 5), 0.0, 1e-12);
    }
    // C (1 + ν) · 1e-3 = 1.3333 and C (1 − ν) / 2 · 1e-3 = 0.4 in global axes; an element turned
    // by 45° would report Nx = 1.7333.
    const double C = E * t / (1 - nu * nu);
    for (std::size_t e = 0; e < out.res.size(); ++e) {
        const auto& r = out.res[e];
        // each element reports in its own local axes
        const auto n = in_axes(C * (1 + nu) * 1e-3, C * (1 + nu) * 1e-3, C * (1 - nu) / 2 * 1e-3, out.e1[e]);
        EXPECT_NEAR(r.Nx, n[0], 1e-9);
        EXPECT_NEAR(r.Ny, n[1], 1e-9);
        EXPECT_NEAR(r.Nxy, n[2], 1e-9);
        EXPECT_NEAR(r.Mx, 0.0, 1e-12);
    }
}

TEST(Shell, ConstantCurvatureBendingPatch) {
    // w = 1e-3 (x² + xy + y²) / 2 with θx = ∂w/∂y, θy = −∂w/∂x (no transverse shear):
    // κx = κy = κxy = −1e-3
    const double E = 1e6, nu = 0.25, t = 0.001;
    const auto exact = [](const Vec3& p) {
        const double x = p.x, y = p.y;
        return std::array<double, 6>{0, 0, 1e-3 * (x * x + x * y + y * y) / 2, 1e-3 * (x / 2 + y), -1e-3 * (x + y / 2),
                                     0};
    };
    const auto out = solve_patch(patch_nodes, E, nu, t, exact, {2, 3, 4});
    for (int n = 4; n < 8; ++n) {
        const auto v = exact(patch_nodes[n]);
        for (int c = 2; c < 5; ++c) EXPECT_NEAR(out.d(6 * n + c), v[c], 1e-12);
    }
    // D is about 8.9e-5 and the moments about 1.1e-7, so their tolerance is scaled by D; a fixed
    // 1e-9 would let errors near one per cent pass. At t = 0.001 the shear stiffness far exceeds
    // D, so spurious shear strain would show in the solved rotations and in Vx and Vy.
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    for (std::size_t e = 0; e < out.res.size(); ++e) {
        const auto& r = out.res[e];
        const auto m = in_axes(-D * (1 + nu) * 1e-3, -D * (1 + nu) * 1e-3, -D * (1 - nu) / 2 * 1e-3, out.e1[e]);
        EXPECT_NEAR(r.Mx, m[0], 1e-9 * D);
        EXPECT_NEAR(r.My, m[1], 1e-9 * D);
        EXPECT_NEAR(r.Mxy, m[2], 1e-9 * D);
        EXPECT_NEAR(r.Vx, 0.0, 1e-9);
        EXPECT_NEAR(r.Vy, 0.0, 1e-9);
    }
}

}  // namespace
