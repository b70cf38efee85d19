/*
 * Checks the frame element routines against closed-form beam results, exact symmetries and a
 * slower reference calculation. Vectors and matrices use twelve degrees of freedom: three
 * translations then three rotations at end i (0 to 5), and the same at end j (6 to 11), in local
 * axes until rotated. The tests follow the assembly path: local axes, local stiffness, release
 * condensation, rigid offsets, then rotation to global axes, and the last test chains all of them.
 * The helpers supply a fixed rectangular section and a small dense solver, so flexibility checks
 * do not depend on the library's own solvers.
 */
#include "element.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using fea::Mat12;
using fea::Vec3;

// The tolerance is absolute and applies to each component, which suits unit vectors. The checks
// are non-fatal, so one call can report all three components.
void expect_vec(const Vec3& v, const Vec3& want, double tol = 1e-12) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

// Dense Gaussian elimination with partial pivoting, for small reference solves.
std::vector<double> solve_dense(std::vector<std::vector<double>> a, std::vector<double> b) {
    // Both arguments are copies, so the elimination can overwrite them. The matrix must be
    // nonsingular, because the pivots are divided by without a test.
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
        // The right-hand side must follow the row swap, or each equation would be paired with
        // another one's load.
        std::swap(a[c], a[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            // f is taken before this loop because its first pass, t = c, already clears a[r][c].
            for (std::size_t t = c; t < n; ++t) a[r][t] -= f * a[c][t];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    // The test runs before the decrement, so the unsigned index visits n − 1 down to 0 and stops
    // without wrapping.
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t t = i + 1; t < n; ++t) s -= a[i][t] * x[t];
        x[i] = s / a[i][i];
    }
    return x;
}

// End j free, end i held: displacements of end j under end-j load `f` (six values).
std::vector<double> tip_response(const Mat12& k, const std::array<double, 6>& f) {
    std::vector<std::vector<double>> a(6, std::vector<double>(6));
    // Holding end i sets displacements 0 to 5 to zero, so their columns drop out and the lower
    // right 6 × 6 block alone relates the load at end j to its movement.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) a[i][j] = k[6 + i][6 + j];
    return solve_dense(a, {f.begin(), f.end()});
}

// With b = 0.3 and h = 0.5: A = 0.15, I33 = 0.3 · 0.5³ / 12 = 3.125e-3 and I22 = 0.5 · 0.3³ / 12 =
// 1.125e-3. A shear area of zero means no shear deformation in that plane.
fea::FrameProperties props(double As2 = 0.0, double As3 = 0.0) {
    // 300 × 500 concrete-like section
    return {2.5e7, 2.5e7 / 2.4, 0.15, 3.125e-3, 1.125e-3, 2.8e-3, As2, As3};
}

TEST(Element, LocalAxes) {
    struct Case {
        const char* name;
        Vec3 pi, pj;
        double beta;
        Vec3 x, y, z;
        double L;
    };
    const double t = 1e-7;  // rad from vertical
    // Vertical members take global X as y; the others take the upward direction in the vertical
    // plane through the member. z is x × y, so it flips between column up and column down. beta is
    // in degrees and turns y about x: 90 takes y from +Z to −Y.
    const Case cases[] = {
        {"column up", {0, 0, 0}, {0, 0, 3}, 0, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 3},
        {"column down", {0, 0, 3}, {0, 0, 0}, 0, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, 3},
        {"beam along +X", {0, 0, 0}, {5, 0, 0}, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 5},
        {"beam along +Y", {1, 1, 1}, {1, 5, 1}, 0, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 4},
        {"beam +X, beta 90", {0, 0, 0}, {5, 0, 0}, 90, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 5},
        {"nearly vertical",
         {0, 0, 0},
         {std::sin(t), 0, std::cos(t)},
         0,
         {std::sin(t), 0, std::cos(t)},
         {1, 0, 0},
         {0, 1, 0},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ax = fea::frame_local_axes(c.pi, c.pj, c.beta);
        expect_vec(ax.x, c.x);
        expect_vec(ax.y, c.y);
        expect_vec(ax.z, c.z, 1e-6);
        EXPECT_NEAR(ax.L, c.L, 1e-12);
    }
    // nearly vertical: axis 2 is global X exactly
    const auto ax = fea::frame_local_axes({0, 0, 0}, {std::sin(t), 0, std::cos(t)}, 0);
    // Exact comparison on purpose: making global X perpendicular to this x would leave y.z near
    // −1e-7 instead of 0.
    EXPECT_EQ(ax.y.x, 1.0);
    EXPECT_EQ(ax.y.y, 0.0);
    EXPECT_EQ(ax.y.z, 0.0);
    // an inclined member: y is perpendicular to x and points upward
    const auto inc = fea::frame_local_axes({0, 0, 0}, {3, 4, 5}, 0);
    EXPECT_NEAR(fea::dot(inc.x, inc.y), 0.0, 1e-15);
    EXPECT_GT(inc.y.z, 0.0);
    expect_vec(fea::cross(inc.x, inc.y), inc.z);
}

TEST(Element, StiffnessEntries) {
    const auto p = props();
    const double L = 4.0;
    const auto k = fea::frame_local_stiffness(p, L);
    EXPECT_DOUBLE_EQ(k[0][0], p.E * p.A / L);
    EXPECT_DOUBLE_EQ(k[3][9], -p.G * p.J / L);
    EXPECT_DOUBLE_EQ(k[5][5], 4 * p.E * p.I33 / L);
    EXPECT_DOUBLE_EQ(k[5][11], 2 * p.E * p.I33 / L);
    // Negative because RY = −dUZ/dx in the 1-3 plane; the matching term k[1][5] in the 1-2 plane
    // is positive.
    EXPECT_DOUBLE_EQ(k[2][4], -6 * p.E * p.I22 / (L * L));
    EXPECT_DOUBLE_EQ(k[4][2], -6 * p.E * p.I22 / (L * L));
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) EXPECT_EQ(k[i][j], k[j][i]);

    // shear parameter 2 in both planes: 12 E I / (G As L²) = 2
    const double As2 = 12 * p.E * p.I33 / (p.G * 2 * L * L);
    const double As3 = 12 * p.E * p.I22 / (p.G * 2 * L * L);
    const auto ks = fea::frame_local_stiffness(props(As2, As3), L);
    // With shear parameter φ the far and near rotation terms are (2 − φ)/(1 + φ) and (4 + φ)/(1 +
    // φ) times EI/L. φ = 2 gives 0 and 6/3, so the far term vanishes and the tolerance has to be
    // scaled by the diagonal.
    EXPECT_NEAR(ks[5][11], 0.0, 1e-9 * ks[5][5]);
    EXPECT_NEAR(ks[4][10], 0.0, 1e-9 * ks[4][4]);
    EXPECT_NEAR(ks[5][5], 6 * p.E * p.I33 / (3 * L), 1e-9 * ks[5][5]);
}

TEST(Element, CantileverMatchesClosedForms) {
    // Tip load P and tip moment M on a cantilever of length L:
    // Euler–Bernoulli δ = P L³ / 3EI + M L² / 2EI; Timoshenko adds P L / (G As).
    struct Case {
        const char* name;
        double L, As2, As3;
    };
    const Case cases[] = {{"slender EB", 6.0, 0, 0},
                          {"short EB", 1.0, 0, 0},
                          {"short Timoshenko", 1.0, 0.125, 0.11},
                          {"long Timoshenko", 8.0, 0.125, 0.11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = props(c.As2, c.As3);
        const auto k = fea::frame_local_stiffness(p, c.L);
        // All six loads act at once with mixed signs, so an unwanted coupling between axial,
        // torsion and the two bending planes would spoil at least one closed form.
        const double P2 = 10.0, P3 = -7.0, N = 50.0, T = 3.0, M2 = 2.0, M3 = -4.0;
        const auto d = tip_response(k, {N, P2, P3, T, M2, M3});
        const double L = c.L, E = p.E, G = p.G;
        // The branch avoids dividing by a zero area. For the short Timoshenko case this is 10 /
        // (1.0417e7 · 0.125) = 7.68e-6, about a third of the total uy of 2.47e-5.
        const double sh2 = c.As2 > 0 ? P2 * L / (G * c.As2) : 0.0;
        const double sh3 = c.As3 > 0 ? P3 * L / (G * c.As3) : 0.0;
        const double tol = 1e-9;
        EXPECT_NEAR(d[0], N * L / (E * p.A), tol * std::abs(d[0]));
        EXPECT_NEAR(d[3], T * L / (G * p.J), tol * std::abs(d[3]));
        // 1-2 plane: UY with RZ = dUY/dx
        const double uy = P2 * L * L * L / (3 * E * p.I33) + M3 * L * L / (2 * E * p.I33) + sh2;
        // No shear term here: shear deformation adds to the deflection but leaves the section
        // rotation unchanged.
        const double rz = P2 * L * L / (2 * E * p.I33) + M3 * L / (E * p.I33);
        EXPECT_NEAR(d[1], uy, tol * std::abs(uy));
        EXPECT_NEAR(d[5], rz, tol * std::abs(rz));
        // 1-3 plane: UZ with RY = −dUZ/dx
        const double uz = P3 * L * L * L / (3 * E * p.I22) - M2 * L * L / (2 * E * p.I22) + sh3;
        const double ry = -P3 * L * L / (2 * E * p.I22) + M2 * L / (E * p.I22);
        EXPECT_NEAR(d[2], uz, tol * std::abs(uz));
        EXPECT_NEAR(d[4], ry, tol * std::abs(ry));
    }
}

TEST(Element, ReleasedEndsMatchProppedBeam) {
    const auto p = props();
    const double L = 5.0, EI = p.E * p.I33, w = 12.0;
    const auto k = fea::frame_local_stiffness(p, L);
    // fixed-end forces of a uniform load w along +2 on a fixed–fixed beam
    std::array<double, 12> q{};
    // With w = 12 and L = 5 the end forces are 30 and the end moments ±25.
    q[1] = w * L / 2;
    q[5] = w * L * L / 12;
    q[7] = w * L / 2;
    q[11] = -w * L * L / 12;
    std::array<bool, 12> rel{};
    rel[11] = true;  // RZ released at end j: fixed–pinned beam
    const auto c = fea::condense_releases(k, q, rel);
    ASSERT_TRUE(c.ok());
    // Releasing the far rotation lowers 12 EI/L³ to 3 EI/L³ and, on the next line, 4 EI/L to 3
    // EI/L.
    EXPECT_NEAR(c->k[7][7], 3 * EI / (L * L * L), 1e-9 * c->k[7][7]);
    EXPECT_NEAR(c->k[5][5], 3 * EI / L, 1e-9 * c->k[5][5]);
    EXPECT_NEAR(c->k[1][5], 3 * EI / (L * L), 1e-9 * c->k[1][5]);
    // Condensation carries the released moment −25 over to the other terms: q[5] = 25 + 0.5 · 25 =
    // 37.5, q[1] = 30 + 0.3 · 25 = 37.5 and q[7] = 30 − 0.3 · 25 = 22.5. The two shears still add
    // up to wL = 60.
    EXPECT_NEAR(c->q[1], 5 * w * L / 8, 1e-9 * w * L);
    EXPECT_NEAR(c->q[5], w * L * L / 8, 1e-9 * w * L * L);
    EXPECT_NEAR(c->q[7], 3 * w * L / 8, 1e-9 * w * L);
    EXPECT_EQ(c->q[11], 0.0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c->k[11][i], 0.0);
    EXPECT_DOUBLE_EQ(c->k[0][0], k[0][0]);  // axial untouched
}

TEST(Element, ReleaseCases) {
    struct Case {
        const char* name;
        std::vector<int> released;
        bool ok;
    };
    // Releasing torsion or shear at both ends fails because removing the first end leaves the
    // second with zero stiffness to divide by. Bending at both ends passes, since removing one
    // rotation still leaves 3 EI/L at the other.
    const Case cases[] = {
        {"none", {}, true},
        {"pinned both ends", {4, 5, 10, 11}, true},
        {"torsion both ends", {3, 9}, false},
        {"shear both ends", {1, 7}, false},
        {"axial at one end", {0}, true},
    };
    const auto k = fea::frame_local_stiffness(props(), 4.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<bool, 12> rel{};
        for (int r : c.released) rel[r] = true;
        const auto out = fea::condense_releases(k, {}, rel);
        // Fatal on mismatch, because the code below reads either the error or the value according
        // to c.ok.
        ASSERT_EQ(out.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(out.error(),
                      "end releases make the member unstable (e.g. torsion or a transverse DOF "
                      "released at both ends)");
            continue;
        }
        for (int r : c.released)
            for (int i = 0; i < 12; ++i) {
                EXPECT_EQ(out->k[r][i], 0.0);
                EXPECT_EQ(out->k[i][r], 0.0);
            }
    }
    // pinned–pinned: no transverse stiffness left, a rigid rotation costs nothing
    std::array<bool, 12> pin{};
    pin[4] = pin[5] = pin[10] = pin[11] = true;
    const auto pp = fea::condense_releases(k, {}, pin);
    ASSERT_TRUE(pp.ok());
    // The tolerance is absolute because the expected value is zero; before condensation this entry
    // is 12 EI/L³, about 14648.
    EXPECT_NEAR(pp->k[1][1], 0.0, 1e-6);
}

TEST(Element, TrussRule) {
    fea::FeModel m;
    m.materials = {fea::steel_material("BJ 37", 240)};
    fea::FeSection s;
    s.props.a = 0.002;
    s.props.i33 = 1.0;  // larger than the floor: kept
    s.props.as2 = s.props.as3 = 0.001;
    m.sections = {s};
    m.settings.shear_deformation = true;
    fea::FeMember f;
    f.truss = true;
    f.releases[0] = true;
    const auto p = fea::frame_member_properties(m, f);
    // The floor is 0.001 · A² = 4e-9; it applies to I22 and J, which the section above leaves
    // unset.
    EXPECT_DOUBLE_EQ(p.I22, 0.001 * 0.002 * 0.002);
    EXPECT_DOUBLE_EQ(p.J, 0.001 * 0.002 * 0.002);
    EXPECT_DOUBLE_EQ(p.I33, 1.0);
    // A truss gets no shear areas even though the section has them and the setting is on.
    EXPECT_EQ(p.As2, 0.0);
    EXPECT_EQ(p.As3, 0.0);
    EXPECT_DOUBLE_EQ(p.G, 2e8 / 2.6);
    const auto rel = fea::frame_release_flags(f);
    // The truss rule releases bending at both ends but torsion at end j only, since releasing it
    // at both would make condensation fail. Index 0 is the member's own release, which must
    // survive.
    const std::array<bool, 12> want = {true, false, false, false, true, true, false, false, false, true, true, true};
    EXPECT_EQ(rel, want);
    const auto c = fea::condense_releases(fea::frame_local_stiffness(p, 3.0), {}, rel);
    EXPECT_TRUE(c.ok());

    f.truss = false;
    const auto beam = fea::frame_member_properties(m, f);
    EXPECT_DOUBLE_EQ(beam.As2, 0.001);
    m.settings.shear_deformation = false;
    EXPECT_EQ(fea::frame_member_properties(m, f).As2, 0.0);
}

TEST(Element, GeometricStiffness) {
    const double L = 4.0;
    for (double N : {100.0, -100.0}) {
        SCOPED_TRACE(N);
        const auto kg = fea::frame_geometric_stiffness(N, L);
        // Linear in N, so the sign of the axial force carries through: 30 for N = 100 and −30 for
        // N = −100.
        EXPECT_DOUBLE_EQ(kg[1][1], 36 * N / (30 * L));
        EXPECT_DOUBLE_EQ(kg[4][10], -L * L * N / (30 * L));
        EXPECT_EQ(kg[0][0], 0.0);
        EXPECT_EQ(kg[3][3], 0.0);
        // a rigid translation costs nothing
        std::array<double, 12> tr{};
        tr[1] = tr[7] = 1.0;
        for (double v : fea::multiply(kg, tr)) EXPECT_NEAR(v, 0.0, 1e-9);
        // tip sway Δ with the rotations free of moment: the shear is N Δ / L (string stiffness)
        std::array<double, 12> sway{};
        sway[7] = 1.0;
        sway[5] = sway[11] = 1.0 / L;  // the chord rotation, no bending
        const auto f = fea::multiply(kg, sway);
        // For N = 100 and L = 4 the sway gives 30 and each end rotation takes off 2.5, leaving 25
        // = N / L.
        EXPECT_NEAR(f[7], N / L, 1e-9 * std::abs(N));
    }
}

TEST(Element, RigidOffsetsShortenTheFlexibleLength) {
    fea::FeMember f;
    f.offset_i = {0.3, 0, 0};
    f.offset_j = {-0.2, 0, 0};
    // Offsets run from the joint to the flexible end, so the one at j is negative along the
    // member: 5 − 0.3 − 0.2 = 4.5.
    EXPECT_DOUBLE_EQ(fea::frame_flexible_length(5.0, f), 4.5);
    const auto t = fea::frame_offset_transform(f.offset_i, f.offset_j);
    // The flexible end moves by the joint's displacement plus rotation × offset: an offset o along
    // x adds +o · RZ to UY and −o · RY to UZ, hence the opposite signs below.
    EXPECT_DOUBLE_EQ(t[1][5], 0.3);
    EXPECT_DOUBLE_EQ(t[7][11], -0.2);
    EXPECT_DOUBLE_EQ(t[2][4], -0.3);
    EXPECT_DOUBLE_EQ(t[8][10], 0.2);

    // cantilever fixed at joint i, tip load P at joint j: the rigid zone a at i adds nothing,
    // the rigid arm b at j carries P to the flexible end as a moment P b:
    // δ = P ((L − a)³ − b³) / 3EI, axial δ = N L_f / EA
    const auto p = props();
    const double L = 5.0, a = 0.3, b = 0.2, P = 10.0, N = 40.0;
    const double Lf = fea::frame_flexible_length(L, f);
    const auto kj = fea::congruent(t, fea::frame_local_stiffness(p, Lf));
    const auto d = tip_response(kj, {N, P, 0, 0, 0, 0});
    // Bending acts only between distances b and L − a from the load, so P s² / EI is integrated
    // from 0.2 to 4.7.
    const double want = P * (std::pow(L - a, 3) - std::pow(b, 3)) / (3 * p.E * p.I33);
    EXPECT_NEAR(d[1], want, 1e-9 * want);
    EXPECT_NEAR(d[0], N * Lf / (p.E * p.A), 1e-9 * d[0]);
}

TEST(Element, RotationMatchesFullTransform) {
    const auto ax = fea::frame_local_axes({1, 2, 3}, {4, -2, 7}, 30);
    const auto k = fea::frame_local_stiffness(props(), ax.L);
    Mat12 t{};
    const Vec3 rows[3] = {ax.x, ax.y, ax.z};
    // The rows are the local axes, so each of the four 3 × 3 blocks turns a global vector into
    // local components, and tᵀ k t is the global stiffness.
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 3; ++i) {
            t[3 * b + i][3 * b + 0] = rows[i].x;
            t[3 * b + i][3 * b + 1] = rows[i].y;
            t[3 * b + i][3 * b + 2] = rows[i].z;
        }
    const auto want = fea::congruent(t, k);
    const auto got = fea::rotate_to_global(ax, k);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-7 * std::abs(k[5][5]));
}

TEST(Element, RigidBodyMotionGivesNoForce) {
    // A fixed seed makes a failing trial repeatable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE(trial);
        const Vec3 pi{u(rng) * 5, u(rng) * 5, u(rng) * 5};
        // The ends lie at least 2 apart in x, so the member has no zero length and is not
        // vertical; the 0.4 taken by the offsets still leaves a positive flexible length.
        const Vec3 pj{pi.x + 3 + u(rng), pi.y + u(rng) * 3, pi.z + u(rng) * 3};
        const auto ax = fea::frame_local_axes(pi, pj, 180 * u(rng));
        fea::FeMember f;
        f.offset_i = {0.25, 0.1 * u(rng), 0.1 * u(rng)};
        // Equal y and z offsets at both ends keep the flexible part parallel to the joint line, so
        // the axes computed from the joints remain valid for it.
        f.offset_j = {-0.15, f.offset_i.y, f.offset_i.z};
        std::array<bool, 12> rel{};
        if (trial % 2) rel[10] = rel[11] = true;  // pinned end j
        const double Lf = fea::frame_flexible_length(ax.L, f);
        const auto k = fea::frame_local_stiffness(props(0.1, 0.1), Lf);
        // Releases sit at the flexible ends, so they are condensed before the offset transform
        // moves the stiffness to the joints; rotation comes last because offsets are in local
        // axes.
        const auto c = fea::condense_releases(k, {}, rel);
        ASSERT_TRUE(c.ok());
        const auto kl = fea::congruent(fea::frame_offset_transform(f.offset_i, f.offset_j), c->k);
        const auto kglob = fea::rotate_to_global(ax, kl);
        // global rigid motion: translation t0 plus rotation w about the origin
        const Vec3 t0{u(rng), u(rng), u(rng)}, w{0.01 * u(rng), 0.01 * u(rng), 0.01 * u(rng)};
        std::array<double, 12> d{};
        const Vec3 ends[2] = {pi, pj};
        for (int e = 0; e < 2; ++e) {
            // First-order rotation: the linear stiffness gives zero force for w × p exactly,
            // whereas a true finite rotation would leave a second-order remainder.
            const Vec3 ue = t0 + fea::cross(w, ends[e]);
            d[6 * e + 0] = ue.x;
            d[6 * e + 1] = ue.y;
            d[6 * e + 2] = ue.z;
            d[6 * e + 3] = w.x;
            d[6 * e + 4] = w.y;
            d[6 * e + 5] = w.z;
        }
        // Adds a translational and a rotational diagonal term, because the twelve results mix
        // forces and moments.
        const double scale = std::abs(kglob[0][0]) + std::abs(kglob[5][5]);
        for (double v : fea::multiply(kglob, d)) EXPECT_NEAR(v, 0.0, 1e-9 * scale);
    }
}

}  // namespace
