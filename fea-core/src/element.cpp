/*
 * Builds the stiffness matrices of a two-joint member in its own axes, adapts them to releases and
 * rigid end offsets, and turns them to global axes. The functions share no state; what ties them
 * together is the index order 0–5 at end i and 6–11 at end j, which every matrix and flag array
 * here follows. Axes supply the length, offsets reduce it to the flexible length, and that length
 * and the properties feed the stiffness. Releases act on the member ends, whereas the offset
 * transform relates those ends to the joints. Rotation expects a matrix still in local axes.
 */
#include "element.hpp"

#include "angle.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fea {

namespace {

// Sets (i, j) and its mirror.
void sym(Mat12& k, std::size_t i, std::size_t j, double v) {
    k[i][j] = v;
    k[j][i] = v;
}

}  // namespace

// A member along +X gets n = (0, −1, 0), hence axis 3 = (0, −1, 0) and axis 2 = (0, 0, 1), so the
// 1-2 plane is the vertical one.
LocalAxes frame_local_axes(const Vec3& pi, const Vec3& pj, double beta_deg) {
    const Vec3 d = pj - pi;
    const double L = norm(d);
    const Vec3 x = (1.0 / L) * d;
    const Vec3 n = cross(x, Vec3{0.0, 0.0, 1.0});
    Vec3 y, z;
    // Since x has unit length, |n| is the sine of the angle to global Z, so this test does not
    // depend on member length. Without it the division by |n| would blow up.
    if (norm(n) < 1e-6) {
        // vertical member: axis 2 along global X
        y = {1.0, 0.0, 0.0};
        const Vec3 c = cross(x, y);
        z = (1.0 / norm(c)) * c;
    } else {
        z = (1.0 / norm(n)) * n;
        const Vec3 c = cross(z, x);
        y = (1.0 / norm(c)) * c;  // perpendicular to the member, pointing most upward
    }
    if (beta_deg != 0.0) {
        const double t = beta_deg * k_deg;
        const double c = std::cos(t), s = std::sin(t);
        // Both new axes need the old pair, so neither is overwritten until both exist. With 90°,
        // axis 2 becomes the old axis 3 and axis 3 the negated old axis 2.
        const Vec3 y2 = c * y + s * z;
        const Vec3 z2 = c * z - s * y;
        y = y2;
        z = z2;
    }
    return {x, y, z, L};
}

FrameProperties frame_member_properties(const FeModel& model, const FeMember& member) {
    const FeSection& s = model.sections[member.section];
    const Material& mat = model.materials[s.material];
    FrameProperties p;
    p.E = mat.e;
    p.G = mat.e / (2.0 * (1.0 + mat.nu));
    p.A = s.props.a;
    p.I33 = s.props.i33;
    p.I22 = s.props.i22;
    p.J = s.props.j;
    if (model.settings.shear_deformation) {
        p.As2 = s.props.as2;
        p.As3 = s.props.as3;
    }
    if (member.truss) {
        // small bending and torsion constants keep the rotations of a bar well conditioned
        const double floor = 0.001 * p.A * p.A;
        p.I33 = std::max(p.I33, floor);
        p.I22 = std::max(p.I22, floor);
        p.J = std::max(p.J, floor);
        p.As2 = 0.0;
        p.As3 = 0.0;
    }
    return p;
}

std::array<bool, 12> frame_release_flags(const FeMember& member) {
    std::array<bool, 12> f = member.releases;
    if (member.truss) {
        // RX must hold at one end: with both released, the torsion block [gj, −gj; −gj, gj] is
        // singular and condense_releases fails. This overrides the member's own flag; its
        // translation flags pass unchanged.
        f[3] = false;
        f[4] = f[5] = true;
        f[9] = f[10] = f[11] = true;
    }
    return f;
}

// An inward offset is positive at i and negative at j: L = 6, 0.3 and −0.2 give 5.5. The stiffness
// functions divide by this length, so it must stay positive.
double frame_flexible_length(double L, const FeMember& member) { return L - member.offset_i.x + member.offset_j.x; }

Mat12 frame_local_stiffness(const FrameProperties& p, double L) {
    const double E = p.E, G = p.G;
    // Ratio of bending to shear stiffness; a zero shear area gives 0 and leaves the classic 12, 6,
    // 4, 2 beam terms.
    const double phi2 = p.As2 > 0.0 ? 12.0 * E * p.I33 / (G * p.As2 * L * L) : 0.0;
    const double phi3 = p.As3 > 0.0 ? 12.0 * E * p.I22 / (G * p.As3 * L * L) : 0.0;
    Mat12 k{};
    const double ea = E * p.A / L;
    sym(k, 0, 0, ea);
    sym(k, 6, 6, ea);
    sym(k, 0, 6, -ea);
    const double gj = G * p.J / L;
    sym(k, 3, 3, gj);
    sym(k, 9, 9, gj);
    sym(k, 3, 9, -gj);

    // 1-2 plane: UY with RZ (M3)
    const double b2 = E * p.I33 / (1.0 + phi2);
    sym(k, 1, 1, 12.0 * b2 / (L * L * L));
    sym(k, 7, 7, 12.0 * b2 / (L * L * L));
    sym(k, 1, 7, -12.0 * b2 / (L * L * L));
    sym(k, 1, 5, 6.0 * b2 / (L * L));
    sym(k, 1, 11, 6.0 * b2 / (L * L));
    sym(k, 5, 7, -6.0 * b2 / (L * L));
    sym(k, 7, 11, -6.0 * b2 / (L * L));
    sym(k, 5, 5, (4.0 + phi2) * b2 / L);
    sym(k, 11, 11, (4.0 + phi2) * b2 / L);
    // Near and far moments add up to 6·b2/L for any phi2, which balances the end shear 6·b2/L²
    // times L. Above phi2 = 2 this term turns negative.
    sym(k, 5, 11, (2.0 - phi2) * b2 / L);

    // 1-3 plane: UZ with RY (M2); RY = −dUZ/dx flips the coupling signs
    const double b3 = E * p.I22 / (1.0 + phi3);
    sym(k, 2, 2, 12.0 * b3 / (L * L * L));
    sym(k, 8, 8, 12.0 * b3 / (L * L * L));
    sym(k, 2, 8, -12.0 * b3 / (L * L * L));
    sym(k, 2, 4, -6.0 * b3 / (L * L));
    sym(k, 2, 10, -6.0 * b3 / (L * L));
    sym(k, 4, 8, 6.0 * b3 / (L * L));
    sym(k, 8, 10, 6.0 * b3 / (L * L));
    sym(k, 4, 4, (4.0 + phi3) * b3 / L);
    sym(k, 10, 10, (4.0 + phi3) * b3 / L);
    sym(k, 4, 10, (2.0 - phi3) * b3 / L);
    return k;
}

Mat12 frame_geometric_stiffness(double N, double L) {
    Mat12 k{};
    if (N == 0.0) return k;
    // Common factor: 36c is 6N/(5L) and 4L²c is 2NL/15. Compression makes N negative, so these
    // terms then reduce the bending stiffness; axial and torsion rows stay zero.
    const double c = N / (30.0 * L);
    for (std::size_t d : {1, 7, 2, 8}) sym(k, d, d, 36.0 * c);
    sym(k, 1, 7, -36.0 * c);
    sym(k, 2, 8, -36.0 * c);
    sym(k, 1, 5, 3.0 * L * c);
    sym(k, 1, 11, 3.0 * L * c);
    sym(k, 5, 7, -3.0 * L * c);
    sym(k, 7, 11, -3.0 * L * c);
    sym(k, 2, 4, -3.0 * L * c);
    sym(k, 2, 10, -3.0 * L * c);
    sym(k, 4, 8, 3.0 * L * c);
    sym(k, 8, 10, 3.0 * L * c);
    for (std::size_t d : {5, 11, 4, 10}) sym(k, d, d, 4.0 * L * L * c);
    sym(k, 5, 11, -L * L * c);
    sym(k, 4, 10, -L * L * c);
    return k;
}

Mat12 frame_offset_transform(const Vec3& offset_i, const Vec3& offset_j) {
    Mat12 t = identity<12>();
    const Vec3 ends[2] = {offset_i, offset_j};
    for (std::size_t e = 0; e < 2; ++e) {
        const std::size_t o = 6 * e;
        const Vec3& v = ends[e];
        t[o + 0][o + 4] = v.z;
        t[o + 0][o + 5] = -v.y;
        t[o + 1][o + 3] = -v.z;
        t[o + 1][o + 5] = v.x;
        t[o + 2][o + 3] = v.y;
        t[o + 2][o + 4] = -v.x;
    }
    return t;
}

// Eliminates released DOFs by k_kk − k_kr·k_rr⁻¹·k_rk, and treats q alike. Releasing only RZ at
// end j without shear deformation turns the near-end 4 into 4 − 2·2/4 = 3.
Result<Condensed> condense_releases(const Mat12& k, const std::array<double, 12>& q,
                                    const std::array<bool, 12>& released) {
    std::array<std::size_t, 12> r{}, kept{};
    std::size_t m = 0, nk = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        if (released[i])
            r[m++] = i;
        else
            kept[nk++] = i;
    }
    if (m == 0) return Condensed{k, q};

    // The extra last column carries q, so one elimination solves for stiffness and loads together.
    const std::size_t nb = nk + 1;
    std::vector<double> a(m * m), b(m * nb);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < m; ++j) a[i * m + j] = k[r[i]][r[j]];
        for (std::size_t j = 0; j < nk; ++j) b[i * nb + j] = k[r[i]][kept[j]];
        b[i * nb + nk] = q[r[i]];
    }
    double diag = 0.0;
    for (std::size_t i = 0; i < m; ++i) diag = std::max(diag, std::abs(a[i * m + i]));
    const double tol = 1e-12 * std::max(diag, 1e-300);

    // Gauss–Jordan with partial pivoting: X = A⁻¹ B
    for (std::size_t c = 0; c < m; ++c) {
        std::size_t p = c;
        for (std::size_t s = c; s < m; ++s)
            if (std::abs(a[s * m + c]) >= std::abs(a[p * m + c])) p = s;  // later row wins ties
        // The negated comparison also rejects a NaN pivot.
        if (!(std::abs(a[p * m + c]) > tol)) return fail(std::string(UNSTABLE_RELEASES_TEXT));
        if (p != c) {
            for (std::size_t t = 0; t < m; ++t) std::swap(a[c * m + t], a[p * m + t]);
            for (std::size_t t = 0; t < nb; ++t) std::swap(b[c * nb + t], b[p * nb + t]);
        }
        // Rows above the pivot are cleared as well, leaving a diagonal matrix that one division
        // per row finishes.
        for (std::size_t s = 0; s < m; ++s) {
            if (s == c) continue;
            const double f = a[s * m + c] / a[c * m + c];
            if (f == 0.0) continue;
            for (std::size_t t = c; t < m; ++t) a[s * m + t] -= f * a[c * m + t];
            for (std::size_t t = 0; t < nb; ++t) b[s * nb + t] -= f * b[c * nb + t];
        }
    }
    for (std::size_t s = 0; s < m; ++s)
        for (std::size_t t = 0; t < nb; ++t) b[s * nb + t] /= a[s * m + s];

    // Results go back to their original indices, so released rows and columns keep their initial
    // zeros and the size stays 12.
    Condensed out{};
    for (std::size_t ia = 0; ia < nk; ++ia) {
        const std::size_t ra = kept[ia];
        for (std::size_t ib = 0; ib < nk; ++ib) {
            double v = k[ra][kept[ib]];
            for (std::size_t rho = 0; rho < m; ++rho) v -= k[ra][r[rho]] * b[rho * nb + ib];
            out.k[ra][kept[ib]] = v;
        }
        double v = q[ra];
        for (std::size_t rho = 0; rho < m; ++rho) v -= k[ra][r[rho]] * b[rho * nb + nk];
        out.q[ra] = v;
    }
    return out;
}

Mat12 rotate_to_global(const LocalAxes& axes, const Mat12& k_local) {
    return rotate_blocks(rotation_rows(axes.x, axes.y, axes.z), k_local);
}

}  // namespace fea
