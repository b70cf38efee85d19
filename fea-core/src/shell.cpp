#include "shell.hpp"

#include <cmath>

namespace fea {

namespace {

constexpr double GP = 0.5773502691896258;  // 1/√3
constexpr double GAUSS[4][2] = {{-GP, -GP}, {GP, -GP}, {GP, GP}, {-GP, GP}};
constexpr double XI_N[4] = {-1.0, 1.0, 1.0, -1.0};
constexpr double ETA_N[4] = {-1.0, -1.0, 1.0, 1.0};
constexpr double KAPPA = 5.0 / 6.0;  // transverse shear correction
constexpr double DRILLING_FACTOR = 0.001;

struct Jacobian {
    double j11, j12, j21, j22, det;
    // J⁻¹ applied to (a, b): derivatives by ξ, η → by x, y
    std::array<double, 2> inv(double a, double b) const {
        return {(j22 * a - j12 * b) / det, (-j21 * a + j11 * b) / det};
    }
};

struct ShapeAt {
    std::array<double, 4> n{};
    std::array<double, 4> dx{};  // ∂N/∂x
    std::array<double, 4> dy{};  // ∂N/∂y
    Jacobian jac{};
};

inline Jacobian jacobian(const std::array<double, 8>& xy, double xi, double eta) {
    Jacobian j{};
    for (int i = 0; i < 4; ++i) {
        const double dxi = 0.25 * XI_N[i] * (1.0 + ETA_N[i] * eta);
        const double deta = 0.25 * ETA_N[i] * (1.0 + XI_N[i] * xi);
        j.j11 += dxi * xy[2 * i];
        j.j12 += dxi * xy[2 * i + 1];
        j.j21 += deta * xy[2 * i];
        j.j22 += deta * xy[2 * i + 1];
    }
    j.det = j.j11 * j.j22 - j.j12 * j.j21;
    return j;
}

ShapeAt shape_at(const std::array<double, 8>& xy, double xi, double eta) {
    ShapeAt s;
    s.jac = jacobian(xy, xi, eta);
    for (int i = 0; i < 4; ++i) {
        s.n[i] = 0.25 * (1.0 + XI_N[i] * xi) * (1.0 + ETA_N[i] * eta);
        const double dxi = 0.25 * XI_N[i] * (1.0 + ETA_N[i] * eta);
        const double deta = 0.25 * ETA_N[i] * (1.0 + XI_N[i] * xi);
        const auto d = s.jac.inv(dxi, deta);
        s.dx[i] = d[0];
        s.dy[i] = d[1];
    }
    return s;
}

// Compatible membrane strains (εx, εy, γxy) over (u1, v1, … u4, v4).
Mat<3, 8> membrane_b(const ShapeAt& s) {
    Mat<3, 8> b{};
    for (int i = 0; i < 4; ++i) {
        b[0][2 * i] = s.dx[i];
        b[1][2 * i + 1] = s.dy[i];
        b[2][2 * i] = s.dy[i];
        b[2][2 * i + 1] = s.dx[i];
    }
    return b;
}

// Curvatures (κx, κy, κxy) over (w, θx, θy) of each node.
Mat<3, 12> bending_b(const ShapeAt& s) {
    Mat<3, 12> b{};
    for (int i = 0; i < 4; ++i) {
        b[0][3 * i + 2] = s.dx[i];
        b[1][3 * i + 1] = -s.dy[i];
        b[2][3 * i + 1] = -s.dx[i];
        b[2][3 * i + 2] = s.dy[i];
    }
    return b;
}

Mat3 elasticity(double rigidity, double nu) {
    return {{{rigidity, rigidity * nu, 0.0}, {rigidity * nu, rigidity, 0.0}, {0.0, 0.0, rigidity * (1.0 - nu) / 2.0}}};
}

// Σ Bᵀ D B w over one Gauss point, added into k.
template <std::size_t R, std::size_t C1, std::size_t C2>
void add_btdb(Mat<C1, C2>& k, const Mat<R, C1>& b1, const Mat<R, R>& d, const Mat<R, C2>& b2, double w) {
    const auto db2 = multiply(d, b2);
    for (std::size_t i = 0; i < C1; ++i)
        for (std::size_t r = 0; r < R; ++r) {
            const double v = b1[r][i] * w;
            if (v == 0.0) continue;
            for (std::size_t j = 0; j < C2; ++j) k[i][j] += v * db2[r][j];
        }
}

// Gauss–Jordan inverse with partial pivoting; false when a pivot falls below 1e-300.
bool invert4(Mat<4, 4>& a) {
    Mat<4, 4> inv = identity<4>();
    for (std::size_t c = 0; c < 4; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < 4; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;  // first row wins ties
        if (!(std::abs(a[p][c]) >= 1e-300)) return false;
        std::swap(a[c], a[p]);
        std::swap(inv[c], inv[p]);
        const double piv = a[c][c];
        for (std::size_t t = 0; t < 4; ++t) {
            a[c][t] /= piv;
            inv[c][t] /= piv;
        }
        for (std::size_t r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0) continue;
            const double f = a[r][c];
            for (std::size_t t = 0; t < 4; ++t) {
                a[r][t] -= f * a[c][t];
                inv[r][t] -= f * inv[c][t];
            }
        }
    }
    a = inv;
    return true;
}

// QM6 membrane over (u1, v1, … u4, v4): bilinear plus four condensed incompatible modes.
Mat<8, 8> membrane_stiffness(const std::array<double, 8>& xy, double C, double nu) {
    const Mat3 dm = elasticity(C, nu);
    const Jacobian j0 = jacobian(xy, 0.0, 0.0);
    Mat<8, 8> kcc{};
    Mat<8, 4> kca{};
    Mat<4, 4> kaa{};
    for (const auto& gp : GAUSS) {
        const ShapeAt s = shape_at(xy, gp[0], gp[1]);
        const Mat<3, 8> bc = membrane_b(s);
        // P1 = 1 − ξ², P2 = 1 − η², derivatives with the centre Jacobian
        const double scale = j0.det / s.jac.det;
        const auto p1 = j0.inv(-2.0 * gp[0], 0.0);
        const auto p2 = j0.inv(0.0, -2.0 * gp[1]);
        Mat<3, 4> ba{};  // modes a1 (u, P1), a2 (u, P2), a3 (v, P1), a4 (v, P2)
        ba[0][0] = scale * p1[0];
        ba[0][1] = scale * p2[0];
        ba[1][2] = scale * p1[1];
        ba[1][3] = scale * p2[1];
        ba[2][0] = scale * p1[1];
        ba[2][1] = scale * p2[1];
        ba[2][2] = scale * p1[0];
        ba[2][3] = scale * p2[0];
        add_btdb(kcc, bc, dm, bc, s.jac.det);
        add_btdb(kca, bc, dm, ba, s.jac.det);
        add_btdb(kaa, ba, dm, ba, s.jac.det);
    }
    if (!invert4(kaa)) return kcc;                 // e.g. E t = 0: plain bilinear membrane
    const auto x = multiply(kaa, transpose(kca));  // 4 × 8
    const auto corr = multiply(kca, x);
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t jj = 0; jj < 8; ++jj) kcc[i][jj] -= corr[i][jj];
    return kcc;
}

// Local node offsets to the mean plane: u_flat = u − h θy, v_flat = v + h θx
// (a rigid link from the true node to its projection), the identity for a flat element.
Mat24 warp_links(const ShellGeometry& g) {
    Mat24 w = identity<24>();
    for (std::size_t n = 0; n < 4; ++n) {
        const double h = g.warp[n];
        w[6 * n + 0][6 * n + 4] = -h;
        w[6 * n + 1][6 * n + 3] = h;
    }
    return w;
}

bool is_warped(const ShellGeometry& g) {
    return g.warp[0] != 0.0 || g.warp[1] != 0.0 || g.warp[2] != 0.0 || g.warp[3] != 0.0;
}

// Stiffness of the flat projection, local axes.
Mat24 flat_stiffness(const ShellGeometry& g, double E, double nu, double t) {
    const auto& xy = g.local_xy;
    const double C = E * t / (1.0 - nu * nu);
    const double D = E * t * t * t / (12.0 * (1.0 - nu * nu));
    const double G = E / (2.0 * (1.0 + nu));
    Mat24 k{};

    // 1. membrane on u, v
    const auto km = membrane_stiffness(xy, C, nu);
    for (std::size_t a = 0; a < 8; ++a)
        for (std::size_t b = 0; b < 8; ++b) k[6 * (a / 2) + a % 2][6 * (b / 2) + b % 2] += km[a][b];

    // 2. drilling penalty ½ k_d (θz_j − ω_c)² at every node
    const double kd = DRILLING_FACTOR * E * t * g.area;
    const ShapeAt c = shape_at(xy, 0.0, 0.0);
    for (std::size_t jn = 0; jn < 4; ++jn) {
        std::array<double, 24> r{};
        for (std::size_t i = 0; i < 4; ++i) {
            r[6 * i + 0] = 0.5 * c.dy[i];   // −∂ω_c/∂u_i
            r[6 * i + 1] = -0.5 * c.dx[i];  // −∂ω_c/∂v_i
        }
        r[6 * jn + 5] = 1.0;
        for (std::size_t a = 0; a < 24; ++a) {
            if (r[a] == 0.0) continue;
            for (std::size_t b = 0; b < 24; ++b) k[a][b] += kd * r[a] * r[b];
        }
    }

    // 3. plate bending and MITC4 transverse shear on w, θx, θy
    const Mat3 db = elasticity(D, nu);
    const Mat<2, 2> ds = {{{KAPPA * G * t, 0.0}, {0.0, KAPPA * G * t}}};
    Mat<12, 12> kp{};
    for (const auto& gp : GAUSS) {
        const ShapeAt s = shape_at(xy, gp[0], gp[1]);
        const auto bb = bending_b(s);
        add_btdb(kp, bb, db, bb, s.jac.det);
        const auto sh = mitc4_shear_matrix(g, gp[0], gp[1]);
        add_btdb(kp, sh.b, ds, sh.b, sh.det_j);
    }
    for (std::size_t a = 0; a < 12; ++a)
        for (std::size_t b = 0; b < 12; ++b) k[6 * (a / 3) + 2 + a % 3][6 * (b / 3) + 2 + b % 3] += kp[a][b];
    return k;
}

Mat3 shell_rotation(const ShellGeometry& g) { return rotation_rows(g.e1, g.e2, g.e3); }

}  // namespace

Result<ShellGeometry> check_shell_geometry(const std::array<Vec3, 4>& p) {
    // 1.–2. normal from the diagonals
    const Vec3 d1 = p[2] - p[0], d2 = p[3] - p[1];
    const Vec3 n = cross(d1, d2);
    if (!(norm(n) >= 1e-12)) return fail("degenerate shell (zero area)");
    ShellGeometry g;
    g.e3 = (1.0 / norm(n)) * n;

    // 3. local x from the midpoint of side 4–1 to the midpoint of side 2–3
    const Vec3 s = 0.5 * (p[1] + p[2]) - 0.5 * (p[0] + p[3]);
    const Vec3 sp = s - dot(s, g.e3) * g.e3;
    if (!(norm(sp) >= 1e-12)) return fail("degenerate shell");

    // 4. warping: the four nodes lie ± the same distance from the mean plane
    const Vec3 c = 0.25 * (p[0] + p[1] + p[2] + p[3]);
    const double tol = 0.05 * (norm(d1) + norm(d2));
    for (const auto& pi : p)
        if (std::abs(dot(g.e3, pi - c)) > tol) return fail("shell is strongly warped (nodes not coplanar)");

    // 5.–6. axes and projection
    g.e1 = (1.0 / norm(sp)) * sp;
    g.e2 = cross(g.e3, g.e1);
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 r = p[i] - c;
        g.local_xy[2 * i] = dot(g.e1, r);
        g.local_xy[2 * i + 1] = dot(g.e2, r);
        g.warp[i] = dot(g.e3, r);
    }

    // 7.–8. Jacobian at the Gauss points
    g.area = 0.0;
    for (const auto& gp : GAUSS) {
        const double det = jacobian(g.local_xy, gp[0], gp[1]).det;
        if (!(det > 0.0)) return fail("shell node order is not counter-clockwise or element is concave");
        g.area += det;
    }
    return g;
}

namespace {

// mitc4_shear_matrix with j = jacobian(g.local_xy, xi, eta) given.
ShearStrainMatrix mitc4_shear_rows(const ShellGeometry& g, const Jacobian& j, double xi, double eta) {
    const auto& xy = g.local_xy;
    // covariant shear at the midpoint of edge a → b, over (w, θx, θy) of the nodes
    const auto edge = [&](int a, int b) {
        std::array<double, 12> e{};
        const double hx = (xy[2 * b] - xy[2 * a]) / 2.0, hy = (xy[2 * b + 1] - xy[2 * a + 1]) / 2.0;
        e[3 * a] -= 0.5;
        e[3 * b] += 0.5;
        e[3 * a + 2] += hx / 2.0;
        e[3 * b + 2] += hx / 2.0;
        e[3 * a + 1] -= hy / 2.0;
        e[3 * b + 1] -= hy / 2.0;
        return e;
    };
    const auto ga = edge(0, 1), gc = edge(3, 2), gd = edge(0, 3), gb = edge(1, 2);
    ShearStrainMatrix out;
    out.det_j = j.det;
    for (std::size_t k = 0; k < 12; ++k) {
        const double gxi = 0.5 * (1.0 - eta) * ga[k] + 0.5 * (1.0 + eta) * gc[k];
        const double geta = 0.5 * (1.0 - xi) * gd[k] + 0.5 * (1.0 + xi) * gb[k];
        const auto v = j.inv(gxi, geta);
        out.b[0][k] = v[0];
        out.b[1][k] = v[1];
    }
    return out;
}

}  // namespace

ShearStrainMatrix mitc4_shear_matrix(const ShellGeometry& g, double xi, double eta) {
    return mitc4_shear_rows(g, jacobian(g.local_xy, xi, eta), xi, eta);
}

Mat24 shell_stiffness(const ShellGeometry& g, double E, double nu, double t) {
    const Mat24 k = flat_stiffness(g, E, nu, t);
    if (!is_warped(g)) return k;
    return congruent(warp_links(g), k);
}

Mat24 shell_global_stiffness(const ShellGeometry& g, double E, double nu, double t) {
    return rotate_blocks(shell_rotation(g), shell_stiffness(g, E, nu, t));
}

ShellResultants shell_resultants(const ShellGeometry& g, double E, double nu, double t,
                                 const std::array<double, 24>& d_global) {
    const Mat3 r = shell_rotation(g);
    std::array<double, 24> d{};  // local, then carried to the mean plane
    for (std::size_t blk = 0; blk < 24; blk += 3)
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t m = 0; m < 3; ++m) d[blk + i] += r[i][m] * d_global[blk + m];
    if (is_warped(g)) d = multiply(warp_links(g), d);

    // the centre's Jacobian serves the shape derivatives (as shape_at) and the MITC4 shear
    const Jacobian j0 = jacobian(g.local_xy, 0.0, 0.0);
    double ex = 0, ey = 0, gxy = 0, kx = 0, ky = 0, kxy = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto dn = j0.inv(0.25 * XI_N[i], 0.25 * ETA_N[i]);  // the shape derivatives at ξ = η = 0
        const double dx = dn[0], dy = dn[1];
        const double u = d[6 * i], v = d[6 * i + 1], tx = d[6 * i + 3], ty = d[6 * i + 4];
        ex += dx * u;
        ey += dy * v;
        gxy += dy * u + dx * v;
        kx += dx * ty;
        ky -= dy * tx;
        kxy += dy * ty - dx * tx;
    }
    const auto sh = mitc4_shear_rows(g, j0, 0.0, 0.0);
    double gxz = 0, gyz = 0;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t c = 0; c < 3; ++c) {
            const double v = d[6 * i + 2 + c];
            gxz += sh.b[0][3 * i + c] * v;
            gyz += sh.b[1][3 * i + c] * v;
        }
    const double C = E * t / (1.0 - nu * nu);
    const double D = E * t * t * t / (12.0 * (1.0 - nu * nu));
    const double G = E / (2.0 * (1.0 + nu));
    ShellResultants f;
    f.Nx = C * (ex + nu * ey);
    f.Ny = C * (nu * ex + ey);
    f.Nxy = C * (1.0 - nu) / 2.0 * gxy;
    f.Mx = D * (kx + nu * ky);
    f.My = D * (nu * kx + ky);
    f.Mxy = D * (1.0 - nu) / 2.0 * kxy;
    f.Vx = KAPPA * G * t * gxz;
    f.Vy = KAPPA * G * t * gyz;
    return f;
}

std::array<double, 4> shell_nodal_loads(const ShellGeometry& g, double q) {
    std::array<double, 4> f{};
    for (const auto& gp : GAUSS) {
        const double det = jacobian(g.local_xy, gp[0], gp[1]).det;
        for (std::size_t i = 0; i < 4; ++i) {
            const double n = 0.25 * (1.0 + XI_N[i] * gp[0]) * (1.0 + ETA_N[i] * gp[1]);  // as shape_at
            f[i] -= q * n * det;
        }
    }
    return f;
}

}  // namespace fea
