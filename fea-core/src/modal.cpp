#include "modal.hpp"
#include "heap.hpp"
#include "progress_hook.hpp"

#include "shell.hpp"
#include "solver.hpp"
#include "station_forces.hpp"
#include "threads.hpp"

#include <cblas.h>
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <optional>
#include <variant>

namespace fea {

double spectral_acceleration(const std::vector<std::pair<double, double>>& points, double t) {
    if (points.empty()) return 0.0;
    if (t <= points.front().first) return points.front().second;
    for (std::size_t p = 1; p < points.size(); ++p) {
        if (points[p].first >= t) {
            const auto& [tq, sq] = points[p - 1];
            const auto& [tp, sp] = points[p];
            return sq + (t - tq) * (sp - sq) / (tp - tq);
        }
    }
    return points.back().second;
}

double cqc_coefficient(double omega_i, double omega_j, double zeta) {
    const double r = omega_j / omega_i;
    if (r == 1.0) return 1.0;  // equal frequencies are fully correlated, also without damping
    const double z2 = zeta * zeta;
    const double num = 8.0 * z2 * (1.0 + r) * std::pow(r, 1.5);
    const double den = (1.0 - r * r) * (1.0 - r * r) + 4.0 * z2 * r * (1.0 + r) * (1.0 + r);
    return num / den;
}

void combine_modal_values(const double* r, std::size_t n_modes, std::size_t n_values, const std::vector<double>& rho,
                          double* out) {
    std::fill(out, out + n_values, 0.0);
    for (std::size_t i = 0; i < n_modes; ++i) {
        const double* ri = r + i * n_values;
        for (std::size_t k = 0; k < n_values; ++k) out[k] += ri[k] * ri[k];
        for (std::size_t j = i + 1; j < n_modes; ++j) {
            const double c = 2.0 * rho[i * n_modes + j];
            if (c == 0.0) continue;
            const double* rj = r + j * n_values;
            for (std::size_t k = 0; k < n_values; ++k) out[k] += c * ri[k] * rj[k];
        }
    }
    for (std::size_t k = 0; k < n_values; ++k) out[k] = std::sqrt(std::max(out[k], 0.0));
}

void mass_times(const MassMatrix& m, const double* x, double* y) {
    std::fill(y, y + m.n, 0.0);
    for (const auto& e : m.entries) {
        y[e.row] += e.value * x[e.col];
        if (e.row != e.col) y[e.col] += e.value * x[e.row];
    }
}

std::vector<double> mass_times(const MassMatrix& m, std::span<const double> x) {
    std::vector<double> y(m.n);
    mass_times(m, x.data(), y.data());
    return y;
}

namespace {

// 64-bit xorshift (13, 7, 17), seeded once per modal run.
struct Xorshift {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

void zero_rows(double* col, std::span<const std::size_t> restrained) {
    for (std::size_t e : restrained) col[e] = 0.0;
}

double dot_n(const double* a, const double* b, std::size_t n) {
    return Eigen::Map<const Eigen::VectorXd>(a, Eigen::Index(n))
        .dot(Eigen::Map<const Eigen::VectorXd>(b, Eigen::Index(n)));
}

void scale_n(double* a, double s, std::size_t n) { Eigen::Map<Eigen::VectorXd>(a, Eigen::Index(n)) *= s; }

// a -= c · b
void axpy_minus(double* a, const double* b, double c, std::size_t n) {
    Eigen::Map<Eigen::VectorXd>(a, Eigen::Index(n)) -= c * Eigen::Map<const Eigen::VectorXd>(b, Eigen::Index(n));
}

// The dense block products go to the BLAS the sparse factor uses: on these tall, narrow blocks its
// kernels for the machine's vector width beat the generic ones. Outside a factorisation it runs on
// the caller's thread alone.

// C = alpha · op(A) · op(B) + beta · C, column-major; op(A) is m × k, op(B) k × c.
void gemm(bool ta, bool tb, std::size_t m, std::size_t c, std::size_t k, double alpha, const double* a, std::size_t lda,
          const double* b, std::size_t ldb, double beta, double* out, std::size_t ldc) {
    if (m == 0 || c == 0) return;
    cblas_dgemm(CblasColMajor, ta ? CblasTrans : CblasNoTrans, tb ? CblasTrans : CblasNoTrans, int(m), int(c), int(k),
                alpha, a, int(std::max<std::size_t>(1, lda)), b, int(std::max<std::size_t>(1, ldb)), beta, out,
                int(std::max<std::size_t>(1, ldc)));
}

// y = alpha · op(A) x + beta · y for the column-major n × k block A.
void gemv(bool ta, std::size_t n, std::size_t k, double alpha, const double* a, const double* x, double beta,
          double* y) {
    if (n == 0 || k == 0) return;
    cblas_dgemv(CblasColMajor, ta ? CblasTrans : CblasNoTrans, int(n), int(k), alpha, a, int(n), x, 1, beta, y, 1);
}

// X = X U⁻¹ for the n × k block X and the k × k upper triangular U (column-major).
void solve_right_upper(const Eigen::MatrixXd& u, double* x, std::size_t n) {
    const std::size_t k = std::size_t(u.rows());
    if (n == 0 || k == 0) return;
    cblas_dtrsm(CblasColMajor, CblasRight, CblasUpper, CblasNoTrans, CblasNonUnit, int(n), int(k), 1.0, u.data(),
                int(k), x, int(n));
}

// Y = M X for the k columns of the column-major n × k block X of a mass given by its upper
// entries over n rows.
void mass_times_entries(const std::vector<MassMatrix::Entry>& entries, std::size_t n, const double* x, double* y,
                        std::size_t k) {
    std::fill(y, y + n * k, 0.0);
    // the entries read once per few columns, each column summed in the order mass_times sums it
    constexpr std::size_t tile = 8;
    for (std::size_t c0 = 0; c0 < k; c0 += tile) {
        const std::size_t c1 = std::min(k, c0 + tile);
        for (const auto& e : entries)
            for (std::size_t c = c0; c < c1; ++c) {
                const double* xc = x + c * n;
                double* yc = y + c * n;
                yc[e.row] += e.value * xc[e.col];
                if (e.row != e.col) yc[e.col] += e.value * xc[e.row];
            }
    }
}

// Y = M X for the k columns of the column-major n × k block X, each as mass_times gives it.
void mass_times_block(const MassMatrix& m, const double* x, double* y, std::size_t k) {
    mass_times_entries(m.entries, m.n, x, y, k);
}

// The rows a mass matrix reads and writes: M x depends on x there alone and is zero elsewhere.
// Where they are at most half of all (masses on diaphragm masters, lateral masses only), the
// mass products of blocks, and the M-inner products, are taken over those rows alone.
struct MassRows {
    std::vector<std::size_t> rows;           // ascending
    std::vector<MassMatrix::Entry> entries;  // the mass's entries, as positions in rows
    bool compact = false;
};

MassRows mass_rows(const MassMatrix& m) {
    MassRows r;
    std::vector<std::size_t> at(m.n, m.n);
    for (const auto& e : m.entries) at[e.row] = at[e.col] = 0;
    for (std::size_t i = 0; i < m.n; ++i)
        if (at[i] == 0) {
            at[i] = r.rows.size();
            r.rows.push_back(i);
        }
    r.compact = 2 * r.rows.size() <= m.n;
    if (!r.compact) return r;
    r.entries.reserve(m.entries.size());
    for (const auto& e : m.entries) r.entries.push_back({at[e.row], at[e.col], e.value});
    return r;
}

// out (rows × k) = the mass rows of the n × k block x.
void gather_rows(const MassRows& r, std::size_t n, const double* x, std::size_t k, double* out) {
    const std::size_t nm = r.rows.size();
    for (std::size_t c = 0; c < k; ++c)
        for (std::size_t i = 0; i < nm; ++i) out[c * nm + i] = x[c * n + r.rows[i]];
}

// y (n × k) = 0 but on the mass rows, which get ys (rows × k).
void scatter_rows(const MassRows& r, std::size_t n, const double* ys, std::size_t k, double* y) {
    const std::size_t nm = r.rows.size();
    std::fill(y, y + n * k, 0.0);
    for (std::size_t c = 0; c < k; ++c)
        for (std::size_t i = 0; i < nm; ++i) y[c * n + r.rows[i]] = ys[c * nm + i];
}

// The mass products of n × k blocks over the mass rows where they are few, else over all rows
// (ld() of them): apply gives the block's rows (xs, or x itself) and M x on them (mx).
struct MassProducts {
    const MassMatrix& m;
    const MassRows& r;
    std::size_t ld() const { return r.compact ? r.rows.size() : m.n; }
    const double* apply(const double* x, std::size_t k, std::vector<double>& xs, std::vector<double>& mx) const {
        mx.resize(ld() * k);
        if (!r.compact) {
            mass_times_block(m, x, mx.data(), k);
            return x;
        }
        xs.resize(ld() * k);
        gather_rows(r, m.n, x, k, xs.data());
        mass_times_entries(r.entries, ld(), xs.data(), mx.data(), k);
        return xs.data();
    }
};

// Makes the k columns of the n × k block z M-orthonormal among themselves as a block: z = Q U
// with U upper triangular from the Cholesky factor of the mass Gram matrix zᵀ M z, taken twice
// (the second pass restores what rounding took from the first); `xs` and `w` are scratch. Returns U,
// or nothing, z as given (to rounding), when a column holds less than `keep` of its own mass
// `mass0[i]` or of what it had before the earlier columns were taken out of it: such a block is
// near rank-deficient and is left to a column-by-column pass.
std::optional<Eigen::MatrixXd> block_orthonormalise(const MassProducts& mp, double* z, std::size_t k,
                                                    std::span<const double> mass0, double keep, std::vector<double>& xs,
                                                    std::vector<double>& w) {
    const MassMatrix& m = mp.m;
    const MassRows& r = mp.r;
    const std::size_t ld = mp.ld();
    const auto ni = Eigen::Index(m.n), bk = Eigen::Index(k);
    Eigen::Map<Eigen::MatrixXd> zb(z, ni, bk);
    Eigen::MatrixXd u_all = Eigen::MatrixXd::Identity(bk, bk);
    // Each row of z U⁻¹ is its own: where the mass rows are few both passes work on them alone
    // (xs) and the whole block is divided once at the end, so a failed pass leaves z as given;
    // elsewhere on z itself, put back on failure.
    double* zs = z;
    if (r.compact) {
        xs.resize(ld * k);
        gather_rows(r, m.n, z, k, xs.data());
        zs = xs.data();
    }
    w.resize(ld * k);
    int pass = 0;
    auto give_up = [&] {
        if (!r.compact && pass > 0) zb = zb * u_all.triangularView<Eigen::Upper>();  // back to the block as given
        return std::nullopt;
    };
    for (; pass < 2; ++pass) {
        if (r.compact)
            mass_times_entries(r.entries, ld, zs, w.data(), k);
        else
            mass_times_block(m, zs, w.data(), k);
        Eigen::MatrixXd g(bk, bk);
        gemm(true, false, k, k, ld, 1.0, zs, ld, w.data(), ld, 0.0, g.data(), k);
        const Eigen::LLT<Eigen::MatrixXd> llt(g);
        if (llt.info() != Eigen::Success) return give_up();
        const Eigen::MatrixXd u = llt.matrixU();
        if (pass == 0)
            for (Eigen::Index i = 0; i < bk; ++i) {
                const double own = g(i, i), left = u(i, i) * u(i, i);
                if (!(own > keep * mass0[std::size_t(i)]) || !(left > keep * own) || !(left > 1e-300)) return give_up();
            }
        if (pass == 1 && !(u.diagonal().minCoeff() > 0.0)) return give_up();
        solve_right_upper(u, zs, ld);
        u_all = u * u_all;
    }
    if (r.compact) solve_right_upper(u_all, z, m.n);
    return u_all;
}

}  // namespace

SubspaceEigen subspace_iteration(const MassMatrix& m, std::span<const double> k_diagonal,
                                 std::span<const std::size_t> restrained, std::size_t p, std::size_t q,
                                 const BlockSolve& solve) {
    return subspace_iteration(m, restrained, p, q, subspace_start(m, k_diagonal, q), solve);
}

std::vector<double> subspace_start(const MassMatrix& m, std::span<const double> k_diagonal, std::size_t q) {
    const std::size_t n = m.n;
    std::vector<double> x(n * q, 0.0);
    if (q == 0) return x;
    // the mass diagonal, then unit vectors at the largest mass-to-stiffness ratios
    std::copy(m.diagonal.begin(), m.diagonal.end(), x.begin());
    std::vector<std::pair<double, std::size_t>> ratio;
    for (std::size_t k = 0; k < n; ++k)
        if (m.diagonal[k] > 0.0) ratio.emplace_back(m.diagonal[k] / k_diagonal[k], k);
    std::stable_sort(ratio.begin(), ratio.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 1; i < q && i - 1 < ratio.size(); ++i) x[i * n + ratio[i - 1].second] = 1.0;
    return x;
}

SubspaceEigen subspace_iteration(const MassMatrix& m, std::span<const std::size_t> restrained, std::size_t p,
                                 std::size_t q, std::vector<double> start, const BlockSolve& solve,
                                 std::span<const double> estimates, std::vector<double> solved) {
    const std::size_t n = m.n;
    using CMapM = Eigen::Map<const Eigen::MatrixXd>;
    using MapV = Eigen::Map<Eigen::VectorXd>;
    const auto ni = Eigen::Index(n);
    // Column-major n × q blocks; column i of a block starts at i · n.
    if (start.size() != n * q) fatal("subspace start block of the wrong size");
    std::vector<double> x = std::move(start), y(n * q), w(n * q);
    // the first iteration's K⁻¹ M X when the caller has it
    const bool presolved = solved.size() == n * q;
    std::vector<double> xb = presolved ? std::move(solved) : std::vector<double>(n * q);
    auto col = [n](std::vector<double>& b, std::size_t i) { return b.data() + i * n; };

    const MassRows rows = mass_rows(m);
    const MassProducts mp{m, rows};
    const std::size_t nm = rows.rows.size();
    std::vector<double> xr, yr, scratch;  // the mass rows of X and of Y where they are few
    Xorshift rng;
    std::vector<double> c(q), kr(q * q), qmat(q * q);
    std::vector<std::vector<double>> kr_rows(q, std::vector<double>(q));
    // the start block's own eigenvalue estimates stand for an iteration before the first
    const bool estimated = !estimates.empty() && estimates.size() >= p;
    std::vector<double> prev(estimates.begin(), estimates.end());
    const std::vector<double> no_mass(q, 0.0);  // the block's own mass is its measure
    SubspaceEigen out;
    EigenPairs eig;
    std::size_t it = 0;
    for (;; ++it) {
        // 1.–2. Y = M X, X̄ = K⁻¹ Y (one block solve), restrained equations held at 0.
        const bool solving = it > 0 || !presolved;
        if (rows.compact) {
            xr.resize(nm * q);
            yr.resize(nm * q);
            gather_rows(rows, n, x.data(), q, xr.data());
            mass_times_entries(rows.entries, nm, xr.data(), yr.data(), q);
            if (solving) scatter_rows(rows, n, yr.data(), q, y.data());
        } else {
            mass_times_block(m, x.data(), y.data(), q);
        }
        if (solving) {
            xb = y;
            if (q > 0) solve(xb.data(), n, q);
            if (stop_requested()) return {};  // the caller drops a stopped run
            for (std::size_t i = 0; i < q; ++i) zero_rows(col(xb, i), restrained);
        }

        // 3. M-orthonormalisation as a block, Y following X̄; column by column by classical
        // Gram–Schmidt, repeated once, when the block is near rank-deficient.
        const auto u = q > 0 ? block_orthonormalise(mp, xb.data(), q, no_mass, 1e-2, scratch, w) : std::nullopt;
        // Y on the mass rows alone where they are few; the column pass works on the whole of it
        const bool rows_only = rows.compact && u;
        if (rows_only)
            solve_right_upper(*u, yr.data(), nm);
        else if (u)
            solve_right_upper(*u, y.data(), n);
        else if (rows.compact && !solving)
            scatter_rows(rows, n, yr.data(), q, y.data());
        w.resize(n * q);
        for (std::size_t mi = 0; mi < q && !u; ++mi) {
            double* xm = col(xb, mi);
            double* ym = col(y, mi);
            double* wm = col(w, mi);
            const auto bm = Eigen::Index(mi);
            for (int rep = 0; rep < 2 && mi > 0; ++rep) {
                MapV xv(xm, ni), yv(ym, ni);
                const CMapM wj(w.data(), ni, bm), xj(xb.data(), ni, bm), yj(y.data(), ni, bm);
                MapV cv(c.data(), bm);
                cv.noalias() = wj.transpose() * xv;
                xv -= xj * cv;
                yv -= yj * cv;
            }
            mass_times(m, xm, wm);
            double s = dot_n(xm, wm, n);
            if (s > 1e-300) {
                const double f = 1.0 / std::sqrt(s);
                scale_n(xm, f, n);
                scale_n(ym, f, n);
                scale_n(wm, f, n);
            } else {
                // Collapsed vector: replace it by the response to a random load.
                std::vector<double> r(n, 0.0);
                for (std::size_t k = 0; k < n; ++k)
                    if (m.diagonal[k] > 0.0) r[k] = static_cast<double>(rng.next() >> 11) * 0x1.0p-53 - 0.5;
                mass_times(m, r.data(), ym);
                std::copy(ym, ym + n, xm);
                solve(xm, n, 1);
                zero_rows(xm, restrained);
                for (std::size_t j = 0; j < mi; ++j) {
                    const double cj = dot_n(col(w, j), xm, n);
                    axpy_minus(xm, col(xb, j), cj, n);
                    axpy_minus(ym, col(y, j), cj, n);
                }
                mass_times(m, xm, wm);
                s = dot_n(xm, wm, n);
                if (s > 0.0) {
                    const double f = 1.0 / std::sqrt(s);
                    scale_n(xm, f, n);
                    scale_n(ym, f, n);
                    scale_n(wm, f, n);
                }
            }
        }

        // 4.–5. Reduced stiffness X̄ᵀ Y (upper triangle mirrored) and its eigenpairs.
        if (rows_only) {
            gather_rows(rows, n, xb.data(), q, xr.data());
            gemm(true, false, q, q, nm, 1.0, xr.data(), nm, yr.data(), nm, 0.0, kr.data(), q);
        } else {
            gemm(true, false, q, q, n, 1.0, xb.data(), n, y.data(), n, 0.0, kr.data(), q);
        }
        for (std::size_t i = 0; i < q; ++i)
            for (std::size_t j = i; j < q; ++j) kr_rows[i][j] = kr_rows[j][i] = kr[j * q + i];
        eig = jacobi_eigen(kr_rows, q);

        // 6. X = X̄ Q.
        for (std::size_t k = 0; k < q; ++k)
            for (std::size_t j = 0; j < q; ++j) qmat[k * q + j] = eig.vectors[k][j];
        gemm(false, false, n, q, q, 1.0, xb.data(), n, qmat.data(), q, 0.0, x.data(), n);

        bool converged = it >= 1 || estimated;
        for (std::size_t k = 0; converged && k < p; ++k) {
            const double lk = eig.values[k];
            converged = lk > 0.0 && std::abs(lk - prev[k]) / lk < 1e-9;
        }
        prev.assign(eig.values.begin(), eig.values.end());
        if (converged || it + 1 == 200 || stop_requested()) break;
    }
    out.iterations = it + 1;
    out.lambdas.assign(eig.values.begin(), eig.values.begin() + static_cast<std::ptrdiff_t>(p));
    x.resize(n * p);
    out.vectors = std::move(x);
    return out;
}

std::vector<double> lanczos_start(const MassMatrix& m, std::span<const double> start, std::size_t b,
                                  std::span<const std::size_t> restrained, std::size_t p, std::size_t q,
                                  std::size_t max_vectors, const BlockSolve& solve, std::vector<double>* lambdas,
                                  std::vector<double>* solved) {
    const std::size_t n = m.n;
    if (n == 0 || b == 0 || q == 0 || p > q || start.size() != n * b) return {};
    std::vector<double> v;   // the M-orthonormal basis, column-major n × cols
    std::vector<double> av;  // K⁻¹ M V of the basis columns solved so far, kept for `solved`
    try {
        v.reserve(n * max_vectors);  // grown column by column: never moved
        if (solved) av.reserve(n * max_vectors);
    } catch (const std::exception&) {
        // without the room it grows as it goes
    }
    std::size_t cols = 0;
    Eigen::MatrixXd t = Eigen::MatrixXd::Zero(Eigen::Index(max_vectors), Eigen::Index(max_vectors));
    std::vector<double> z(start.begin(), start.end()), wz(n * b);
    const MassRows rows = mass_rows(m);
    const MassProducts mp{m, rows};
    const std::size_t ld = mp.ld();
    std::vector<double> vr, zs_buf;  // the basis and z on the mass rows, where they are few
    // the basis on the rows the mass products are taken over (ld × cols)
    auto basis_rows = [&]() -> const double* {
        if (!rows.compact) return v.data();
        const std::size_t have = vr.size() / ld;
        vr.resize(ld * cols);
        if (cols > have) gather_rows(rows, n, v.data() + have * n, cols - have, vr.data() + have * ld);
        return vr.data();
    };

    // Makes the columns of z M-orthogonal to the basis by classical Gram–Schmidt as block products,
    // first against its columns from `local` on (the last two blocks, where all of z lies but
    // rounding), then against all of them (the coefficients summed into `coef`, cols × k), and to
    // one another; appends the columns that keep their mass to the basis and returns, per column
    // of z, its coefficients on the new basis columns (k × kept, upper triangular); collapsed
    // columns are dropped.
    auto extend = [&](std::size_t k, std::size_t limit, std::size_t local, Eigen::MatrixXd& coef, Eigen::MatrixXd& r) {
        coef = Eigen::MatrixXd::Zero(Eigen::Index(cols), Eigen::Index(k));
        std::vector<double> before(k);
        std::vector<double> wi(n);
        const double* zs = mp.apply(z.data(), k, zs_buf, wz);
        for (std::size_t i = 0; i < k; ++i) before[i] = dot_n(zs + i * ld, wz.data() + i * ld, ld);
        // z -= V_lo C, C = V_loᵀ M z over the basis columns from lo on (wz holding M z on the
        // rows of the mass products)
        auto project = [&](std::size_t lo) {
            const std::size_t w = cols - lo;
            const double* vl = v.data() + lo * n;
            const double* vs = basis_rows() + lo * ld;
            Eigen::MatrixXd c(static_cast<Eigen::Index>(w), static_cast<Eigen::Index>(k));
            gemm(true, false, w, k, ld, 1.0, vs, ld, wz.data(), ld, 0.0, c.data(), w);
            gemm(false, false, n, k, w, -1.0, vl, n, c.data(), w, 1.0, z.data(), n);
            return c;
        };
        if (cols > 0) coef.bottomRows(Eigen::Index(cols - std::min(local, cols))) += project(std::min(local, cols));
        // As a block: M-orthonormal among itself (z = Q U), then projected on the whole basis once
        // more, which takes out what rounding and U⁻¹ left along it (Q = V C + Q', so coef gains
        // C U), until no column loses half its mass to that projection; a last pass among itself
        // then. A near rank-deficient block, or one with a column that kept less than 1e-12 of its
        // mass, is left to the column-by-column pass below, from z as it came. Past the limit the
        // first columns are kept: Q's first columns span z's first ones.
        if (limit > 0 && cols > 0) {
            const std::vector<double> z0(z.begin(), z.begin() + std::ptrdiff_t(n * k));
            const Eigen::MatrixXd coef0 = coef;
            const std::vector<double> unit(k, 1.0);  // the mass of an M-normalised column
            Eigen::MatrixXd u_all = Eigen::MatrixXd::Identity(Eigen::Index(k), Eigen::Index(k));
            bool clean = false, ok = false;
            for (int round = 0; round < 3 && !ok; ++round) {
                const auto u = round == 0 ? block_orthonormalise(mp, z.data(), k, before, 1e-12, zs_buf, wz)
                                          : block_orthonormalise(mp, z.data(), k, unit, 1e-2, zs_buf, wz);
                if (!u) break;
                u_all = *u * u_all;
                if (clean) {
                    ok = true;
                    break;
                }
                mp.apply(z.data(), k, zs_buf, wz);
                coef += project(0) * u_all;
                const double* zc = mp.apply(z.data(), k, zs_buf, wz);
                clean = true;
                for (std::size_t i = 0; i < k; ++i) clean = clean && dot_n(zc + i * ld, wz.data() + i * ld, ld) > 0.5;
            }
            if (ok && u_all.allFinite()) {
                const std::size_t keep = std::min(k, limit);
                r = u_all.topRows(Eigen::Index(keep));
                v.insert(v.end(), z.begin(), z.begin() + std::ptrdiff_t(n * keep));
                cols += keep;
                return keep;
            }
            std::copy(z0.begin(), z0.end(), z.begin());
            coef = coef0;
        }
        // the column-by-column pass takes z projected on the whole basis
        if (cols > 0) {
            mp.apply(z.data(), k, zs_buf, wz);
            coef += project(0);
        } else if (k <= limit) {
            if (auto u = block_orthonormalise(mp, z.data(), k, before, 1e-2, zs_buf, wz)) {
                r = std::move(*u);
                v.insert(v.end(), z.begin(), z.begin() + std::ptrdiff_t(n * k));
                cols += k;
                return k;
            }
        }
        r = Eigen::MatrixXd::Zero(Eigen::Index(k), Eigen::Index(k));
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < k && kept.size() < limit; ++i) {
            double* zi = z.data() + i * n;
            for (int rep = 0; rep < 2; ++rep)
                for (std::size_t a = 0; a < kept.size(); ++a) {
                    const double* va = v.data() + (cols + a) * n;
                    mass_times(m, zi, wi.data());
                    const double c = dot_n(va, wi.data(), n);
                    axpy_minus(zi, va, c, n);
                    r(Eigen::Index(a), Eigen::Index(i)) += c;
                }
            mass_times(m, zi, wi.data());
            double s = dot_n(zi, wi.data(), n);
            // a column that lost most of its mass to the projections keeps rounding errors along
            // the basis: project it again on the whole basis until it holds its norm
            for (int rep = 0; rep < 3 && s < 1e-2 * before[i] && s > 1e-300; ++rep) {
                const std::size_t all = cols + kept.size();
                Eigen::VectorXd c(static_cast<Eigen::Index>(all));
                gemv(true, n, all, 1.0, v.data(), wi.data(), 0.0, c.data());
                gemv(false, n, all, -1.0, v.data(), c.data(), 1.0, zi);
                for (std::size_t a = 0; a < cols; ++a) coef(Eigen::Index(a), Eigen::Index(i)) += c(Eigen::Index(a));
                for (std::size_t a = 0; a < kept.size(); ++a)
                    r(Eigen::Index(a), Eigen::Index(i)) += c(Eigen::Index(cols + a));
                const double s_before = s;
                mass_times(m, zi, wi.data());
                s = dot_n(zi, wi.data(), n);
                if (s > 0.5 * s_before) break;
            }
            // a column left with a tiny part of its mass lies in the space already held
            if (!(s > 1e-24 * before[i]) || !(s > 1e-300)) continue;
            const double f = std::sqrt(s);
            r(Eigen::Index(kept.size()), Eigen::Index(i)) = f;
            v.resize((cols + kept.size() + 1) * n);
            double* dst = v.data() + (cols + kept.size()) * n;
            for (std::size_t e = 0; e < n; ++e) dst[e] = zi[e] / f;
            kept.push_back(i);
        }
        r.conservativeResize(Eigen::Index(kept.size()), Eigen::Index(k));
        cols += kept.size();
        return kept.size();
    };

    Eigen::MatrixXd coef, r;
    std::size_t width = extend(b, max_vectors, 0, coef, r);
    std::size_t block_start = 0, previous_start = 0;
    auto ritz = [&](std::size_t size, Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>& es) {
        // the upper triangle: every column of the basis holds its products with all earlier ones
        const Eigen::MatrixXd ts =
            t.topLeftCorner(Eigen::Index(size), Eigen::Index(size)).selfadjointView<Eigen::Upper>();
        es.compute(ts);
    };
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es;
    std::size_t basis = 0;  // columns whose products with K⁻¹M are in t
    bool done = false;
    while (width > 0 && !done && !stop_requested()) {
        // Z = K⁻¹ M V_j for the newest block
        const std::size_t c0 = block_start, c1 = cols;
        z.resize(n * width);
        mass_times_block(m, v.data() + c0 * n, z.data(), width);
        solve(z.data(), n, width);
        if (stop_requested()) return {};  // the caller drops a stopped run
        for (std::size_t i = 0; i < width; ++i) zero_rows(z.data() + i * n, restrained);
        if (solved) av.insert(av.end(), z.begin(), z.begin() + std::ptrdiff_t(n * width));
        // past max_vectors the block is only projected: t is then complete on the basis
        const std::size_t next = extend(width, max_vectors - c1, previous_start, coef, r);
        // the projection of K⁻¹M on the basis: coefficients on the basis so far, then on the new block
        t.block(0, Eigen::Index(c0), Eigen::Index(c1), Eigen::Index(width)) = coef;
        t.block(Eigen::Index(c1), Eigen::Index(c0), Eigen::Index(next), Eigen::Index(width)) = r;
        basis = c1;
        previous_start = c0;
        block_start = c1;
        width = next;
        if (width == 0) break;  // the Krylov space is exhausted: t is exact on it
        // after every block: its eigenproblem is small beside the solve
        if (basis < q) continue;
        // the lowest p (largest Ritz values of K⁻¹M) converged: ‖R s‖ small against θ
        ritz(basis, es);
        const Eigen::MatrixXd& sv = es.eigenvectors();
        done = true;
        for (std::size_t k = 0; k < p && done; ++k) {
            const Eigen::Index col_k = Eigen::Index(basis - 1 - k);
            const double theta = es.eigenvalues()(col_k);
            const double res = (r * sv.block(Eigen::Index(c0), col_k, Eigen::Index(c1 - c0), 1)).norm();
            done = theta > 0.0 && res <= lanczos_tolerance * theta;
        }
    }
    if (basis < q) return {};
    ritz(basis, es);
    // Ritz vectors of the q largest Ritz values, largest first
    Eigen::MatrixXd s_top = Eigen::MatrixXd::Zero(Eigen::Index(basis), Eigen::Index(q));
    for (std::size_t k = 0; k < q; ++k) s_top.col(Eigen::Index(k)) = es.eigenvectors().col(Eigen::Index(basis - 1 - k));
    std::vector<double> x(n * q);
    gemm(false, false, n, q, basis, 1.0, v.data(), n, s_top.data(), basis, 0.0, x.data(), n);
    if (solved) {
        // K⁻¹ M X = (K⁻¹ M V) S: the solves of the basis, combined
        solved->resize(n * q);
        gemm(false, false, n, q, basis, 1.0, av.data(), n, s_top.data(), basis, 0.0, solved->data(), n);
    }
    if (lambdas) {
        lambdas->resize(q);
        for (std::size_t k = 0; k < q; ++k) (*lambdas)[k] = 1.0 / es.eigenvalues()(Eigen::Index(basis - 1 - k));
    }
    return x;
}

// ---------------------------------------------------------------- masses

namespace {

void add_translational(JointMass& jm, double m, bool lateral_only) {
    jm[0] += m;
    jm[1] += m;
    if (!lateral_only) jm[2] += m;
}

// Global-Z component of a vector given in member local components.
double vertical(const Local3& local, const LocalAxes& ax) {
    return local[0] * ax.x.z + local[1] * ax.y.z + local[2] * ax.z.z;
}

}  // namespace

std::vector<JointMass> lumped_masses(const LinearSolution& solution, bool lateral_only) {
    const FeModel& model = *solution.model;
    const double g = model.settings.g;
    std::vector<JointMass> out;
    out.reserve(model.joints.size());
    for (const auto& j : model.joints) out.push_back(j.mass);

    if (model.settings.self_mass) {
        for (std::size_t k = 0; k < model.frames.size(); ++k) {
            const auto& fr = model.frames[k];
            const auto& sec = model.sections[fr.section];
            const double gamma = model.materials[sec.material].unit_weight;
            const double m = sec.props.a * gamma * solution.frames[k].axes.L * 0.5 / g;
            add_translational(out[fr.i], m, lateral_only);
            add_translational(out[fr.j], m, lateral_only);
        }
        for (std::size_t k = 0; k < model.shells.size() && k < solution.shells.size(); ++k) {
            const auto& sh = model.shells[k];
            const double gamma = model.materials[sh.material].unit_weight;
            const double m = gamma * sh.thickness * solution.shells[k].geometry.area * 0.25 / g;
            for (std::size_t node : sh.joints) add_translational(out[node], m, lateral_only);
        }
    }

    for (const auto& [case_index, f] : model.mass_cases) {
        if (case_index >= model.cases.size()) continue;
        const FeCase& cs = model.cases[case_index];
        for (const auto& [shell, p] : cs.shell_loads) {
            if (shell >= model.shells.size() || shell >= solution.shells.size() || !(p > 0.0)) continue;
            const double m = f * 0.25 * p * solution.shells[shell].geometry.area / g;
            for (std::size_t node : model.shells[shell].joints) add_translational(out[node], m, lateral_only);
        }
        for (const auto& jl : cs.joint_loads) {
            if (!(jl.values[2] < 0.0)) continue;
            add_translational(out[jl.joint], -jl.values[2] * f / g, lateral_only);
        }
        FeCase without_self = cs;
        without_self.self_weight = 0.0;
        const auto loads = frame_loads_of_case(solution, without_self);
        for (std::size_t k = 0; k < loads.size() && k < model.frames.size(); ++k) {
            const auto& ax = solution.frames[k].axes;
            const double len = ax.L;
            for (const MemberLoad& ld : loads[k]) {
                double v = 0.0, pos = 0.0;
                if (const auto* pt = std::get_if<MemberPoint>(&ld)) {
                    v = vertical(pt->p, ax);
                    pos = pt->a;
                } else if (const auto* ds = std::get_if<MemberDistributed>(&ld)) {
                    const double qa = vertical(ds->wa, ax), qb = vertical(ds->wb, ax);
                    v = (ds->b - ds->a) * (qa + qb) * 0.5;
                    pos = std::abs(qa + qb) > 1e-300 ? ds->a + (2.0 * qb + qa) * (ds->b - ds->a) / (3.0 * (qa + qb))
                                                     : ds->a + (ds->b - ds->a) * 0.5;
                }
                if (!(v < 0.0)) continue;
                const double xi = std::clamp(pos / len, 0.0, 1.0);
                const auto& fr = model.frames[k];
                add_translational(out[fr.i], (1.0 - xi) * (-v * f) / g, lateral_only);
                add_translational(out[fr.j], xi * (-v * f) / g, lateral_only);
            }
        }
    }
    return out;
}

MassMatrix assemble_mass_matrix(const LinearSolution& solution, const std::vector<JointMass>& masses) {
    const DofMap& map = solution.dofs;
    MassMatrix mm;
    mm.n = map.equation_count;
    std::vector<MassMatrix::Entry> raw;
    for (std::size_t j = 0; j < masses.size(); ++j) {
        for (std::size_t c = 0; c < 6; ++c) {
            const double m = masses[j][c];
            if (m == 0.0) continue;
            const DofRow row = dof_row(map, j, c);
            for (std::size_t a = 0; a < row.eq.size(); ++a)
                for (std::size_t b = 0; b < row.eq.size(); ++b)
                    if (row.eq[b] >= row.eq[a]) raw.push_back({row.eq[a], row.eq[b], m * row.coef[a] * row.coef[b]});
        }
    }
    std::vector<std::uint8_t> held(mm.n, 0);
    for (std::size_t e : solution.restrained) held[e] = 1;
    std::erase_if(raw, [&](const MassMatrix::Entry& e) { return held[e.row] || held[e.col]; });
    // Stable: contributions to one entry are summed in the order they were made.
    std::stable_sort(raw.begin(), raw.end(),
                     [](const auto& a, const auto& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (const auto& e : raw) {
        if (!mm.entries.empty() && mm.entries.back().row == e.row && mm.entries.back().col == e.col)
            mm.entries.back().value += e.value;
        else
            mm.entries.push_back(e);
    }
    mm.diagonal.assign(mm.n, 0.0);
    for (const auto& e : mm.entries)
        if (e.row == e.col) mm.diagonal[e.row] = e.value;
    return mm;
}

// ---------------------------------------------------------------- modes

std::array<std::vector<double>, 4> rigid_body_vectors(const LinearSolution& solution, double xc, double yc) {
    const FeModel& model = *solution.model;
    const DofMap& map = solution.dofs;
    const std::size_t n = map.equation_count;
    std::array<std::vector<double>, 4> r;
    for (auto& v : r) v.assign(n, 0.0);
    for (std::size_t e = 0; e < n; ++e) {
        const DofLabel& l = map.labels[e];
        if (l.kind == DofLabel::Kind::Joint) {
            const Vec3& p = model.joints[l.index].pos;
            switch (l.component) {
                case 0:
                    r[0][e] = 1.0;
                    r[3][e] = -(p.y - yc);
                    break;
                case 1:
                    r[1][e] = 1.0;
                    r[3][e] = p.x - xc;
                    break;
                case 2:
                    r[2][e] = 1.0;
                    break;
                case 5:
                    r[3][e] = 1.0;
                    break;
                default:
                    break;
            }
        } else {
            const Vec3& c = map.masters[l.index].centroid;
            switch (l.component) {
                case 0:
                    r[0][e] = 1.0;
                    r[3][e] = -(c.y - yc);
                    break;
                case 1:
                    r[1][e] = 1.0;
                    r[3][e] = c.x - xc;
                    break;
                case 2:
                    r[3][e] = 1.0;
                    break;
                default:
                    break;
            }
        }
    }
    return r;
}

namespace {

// Columns of a Lanczos block for p modes of a mass of rank `npos`. A narrow block reaches a
// few modes on fewer columns solved; more modes want wider blocks, solved at less per column.
// When the whole Krylov space fits in the basis the run solves all of it whatever the width:
// there the widest block that still orthonormalises cheaply.
std::size_t lanczos_block(std::size_t p, std::size_t npos) {
    const std::size_t b = p < 24 ? 8 : 16;
    return npos <= 3 * p + 8 * b ? std::max<std::size_t>(b, 24) : b;
}

// aᵀ M b, entry by entry.
double mass_inner(const MassMatrix& m, const double* a, const double* b) {
    double s = 0.0;
    for (const auto& e : m.entries) {
        s += e.value * a[e.row] * b[e.col];
        if (e.row != e.col) s += e.value * a[e.col] * b[e.row];
    }
    return s;
}

std::size_t count_positive(const MassMatrix& m) {
    return static_cast<std::size_t>(
        std::count_if(m.diagonal.begin(), m.diagonal.end(), [](double d) { return d > 0.0; }));
}

// The mass matrix of `first`, the lumped masses of the model's mass setting; a model whose
// horizontal DOFs carry none retries with the vertical masses.
MassMatrix modal_mass(const LinearSolution& solution, const std::vector<JointMass>& first) {
    MassMatrix mm = assemble_mass_matrix(solution, first);
    if (count_positive(mm) == 0 && solution.model->settings.lateral_mass_only)
        mm = assemble_mass_matrix(solution, lumped_masses(solution, false));
    return mm;
}

}  // namespace

MassMatrix modal_mass(const LinearSolution& solution) {
    return modal_mass(solution, lumped_masses(solution, solution.model->settings.lateral_mass_only));
}

bool same_mass(const MassMatrix& a, const MassMatrix& b) {
    if (a.n != b.n || a.diagonal != b.diagonal || a.entries.size() != b.entries.size()) return false;
    for (std::size_t k = 0; k < a.entries.size(); ++k) {
        const MassMatrix::Entry& x = a.entries[k];
        const MassMatrix::Entry& y = b.entries[k];
        if (x.row != y.row || x.col != y.col || x.value != y.value) return false;
    }
    return true;
}

Result<ModalAnalysis, AnalysisError> modal_analysis(const LinearSolution& solution, std::size_t modes) {
    return modal_analysis(solution, modes, {});
}

Result<ModalAnalysis, AnalysisError> modal_analysis(const LinearSolution& solution, std::size_t modes,
                                                    std::span<const std::vector<double>> warm) {
    const FeModel& model = *solution.model;
    const std::size_t n = solution.dofs.equation_count;
    const bool lateral_only = model.settings.lateral_mass_only;
    // the Lanczos basis, the iteration's blocks and the solve workspaces reuse each other's pages
    const KeepFreedMemory keep_memory;
    release_blas_pool();  // the block products on the caller's thread alone, also after a profile factor

    // B. Masses.
    const std::vector<JointMass> masses = lumped_masses(solution, lateral_only);
    MassMatrix mm = modal_mass(solution, masses);
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    const std::size_t npos = count_positive(mm);
    if (npos == 0) return fail(AnalysisError::modal_failed("no mass in the model (check mass source)"));

    // C. Sizes.
    const std::size_t p = std::min(npos, modes);
    const std::size_t q = std::max(p, std::min({npos, 2 * p, p + 8}));

    // D.–F. Subspace iteration with block solves on the stored factor.
    // the contiguous block solved in place on the stored factor, the BLAS pool left alone
    const BlockSolve solve = [&](double* block, std::size_t, std::size_t k) { solve_block(solution.matrix, block, k); };
    // Many modes converge slowly in a subspace of p + 8 vectors; there a block Lanczos run on the
    // same factor finds them first and the iteration starts from its Ritz vectors, checked by the
    // same convergence test. Its basis holds at most 3p + 8b vectors.
    std::vector<double> estimates, solved;
    // Earlier modes of the same equations, at most q of them.
    std::vector<const std::vector<double>*> lead;
    for (const std::vector<double>& v : warm)
        if (lead.size() < q && n > 0 && v.size() == n) lead.push_back(&v);
    // Lanczos only without a start holding all p modes: from eigenvectors the Krylov space
    // would not grow. It starts from the first b seeded vectors; the iteration from all q of them
    // when Lanczos gives nothing.
    const bool lanczos = p >= lanczos_min_modes && lead.size() < p;
    const std::size_t b = std::min(q, lanczos_block(p, npos));
    std::vector<double> start = subspace_start(mm, solution.diagonal, lanczos ? b : q);
    if (lanczos) {
        auto ritz = lanczos_start(mm, start, b, solution.restrained, p, q, std::min(npos, 3 * p + 8 * b), solve,
                                  &estimates, &solved);
        if (!ritz.empty()) {
            start = std::move(ritz);
        } else {
            estimates.clear();
            solved.clear();
            start = subspace_start(mm, solution.diagonal, q);
        }
    } else if (!lead.empty()) {
        // the earlier modes lead the start block, the seeded vectors fill the rest; the
        // iteration mass-orthonormalises them again
        std::vector<double> mixed(n * q);
        for (std::size_t col = 0; col < lead.size(); ++col)
            std::copy(lead[col]->begin(), lead[col]->end(), mixed.begin() + std::ptrdiff_t(col * n));
        std::copy(start.begin(), start.begin() + std::ptrdiff_t((q - lead.size()) * n),
                  mixed.begin() + std::ptrdiff_t(lead.size() * n));
        start = std::move(mixed);
    }
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    SubspaceEigen eig =
        subspace_iteration(mm, solution.restrained, p, q, std::move(start), solve, estimates, std::move(solved));
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // G. Centre of mass from the first mass list, rigid-body vectors and total masses.
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        if (model.joints[j].restraint[0]) continue;
        const double mx = masses[j][0];
        s += mx;
        sx += mx * model.joints[j].pos.x;
        sy += mx * model.joints[j].pos.y;
    }
    const double xc = s > 0.0 ? sx / s : 0.0;
    const double yc = s > 0.0 ? sy / s : 0.0;
    const auto rb = rigid_body_vectors(solution, xc, yc);
    ModalAnalysis out;
    ModalResult& res = out.modal;
    for (std::size_t d = 0; d < 4; ++d) res.total_mass[d] = mass_inner(mm, rb[d].data(), rb[d].data());
    res.iterations = eig.iterations;

    // H. Mass-normalised modes, largest component positive; modes apart on their own threads.
    res.omegas.resize(p);
    res.periods.resize(p);
    res.participation.resize(p);
    res.mass_ratios.resize(p);
    res.mode_shapes.resize(p);
    out.mode_vectors.resize(p);
    parallel_chunks(p, loop_threads(p, 4), [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last && !stop_requested(); ++k) {
            std::vector<double> phi(eig.vectors.begin() + static_cast<std::ptrdiff_t>(k * n),
                                    eig.vectors.begin() + static_cast<std::ptrdiff_t>((k + 1) * n));
            const double norm = std::sqrt(mass_inner(mm, phi.data(), phi.data()));
            std::size_t big = 0;
            for (std::size_t e = 0; e < n; ++e) {
                phi[e] /= norm;
                if (std::abs(phi[e]) > std::abs(phi[big])) big = e;
            }
            if (n > 0 && phi[big] < 0.0)
                for (double& v : phi) v = -v;
            const double lambda = eig.lambdas[k];
            res.omegas[k] = std::sqrt(std::max(lambda, 0.0));
            res.periods[k] = lambda > 0.0 ? 2.0 * M_PI / std::sqrt(lambda) : std::numeric_limits<double>::infinity();
            std::array<double, 4> gamma{}, ratio{};
            for (std::size_t d = 0; d < 4; ++d) {
                gamma[d] = mass_inner(mm, rb[d].data(), phi.data());
                ratio[d] = res.total_mass[d] > 0.0 ? gamma[d] * gamma[d] / res.total_mass[d] : 0.0;
            }
            res.participation[k] = gamma;
            res.mass_ratios[k] = ratio;
            std::vector<std::array<double, 6>>& shape = res.mode_shapes[k];
            shape.resize(model.joints.size());
            for (std::size_t j = 0; j < model.joints.size(); ++j) shape[j] = joint_displacement(solution.dofs, j, phi);
            out.mode_vectors[k] = std::move(phi);
        }
    });
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    out.mass = std::move(mm);
    return out;
}

// ---------------------------------------------------------------- response spectrum

namespace {

// Joint-level values of one mode, flattened: displacements, reactions (six per joint), totals.
void append_joint_values(const Results& r, std::vector<double>& out) {
    for (const auto& d : r.displacements) out.insert(out.end(), d.begin(), d.end());
    for (const auto& d : r.reactions) out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), r.totals.begin(), r.totals.end());
}

template <std::size_t N>
void store(const double* v, std::array<double, N>& rec) {
    std::copy(v, v + N, rec.begin());
}

template <std::size_t N>
void negate(std::array<double, N>& rec) {
    for (double& v : rec) v = -v;
}

Results negated(const Results& r) {
    Results out = r;
    for (auto& d : out.displacements) negate(d);
    for (auto& d : out.reactions) negate(d);
    for (auto& st : out.member_forces.values()) negate(st);
    for (auto& sh : out.shell_forces) negate(sh);
    negate(out.totals);
    return out;
}

}  // namespace

ResultSet spectral_response(const LinearSolution& solution, const ModalResult& modal,
                            const std::vector<std::vector<double>>& mode_vectors, const SpectralCase& sc,
                            SpectralExtent extent) {
    const FeModel& model = *solution.model;
    const std::size_t n = solution.dofs.equation_count;
    const std::vector<Vec12> no_fixed_end(solution.frames.size(), Vec12{});
    const std::vector<std::vector<MemberLoad>> no_loads;

    // 1. Contributing modes: ω > 0 and a non-zero spectral term. Only joint-level values are
    //    kept per mode; member stations and shell resultants are recovered per element below.
    struct Contribution {
        double omega;
        std::size_t mode;
        double a;
    };
    std::vector<Contribution> modes;
    std::vector<double> joint_values;  // per contributing mode: 6 J displacements, 6 J reactions, 6 totals
    const std::size_t dir = sc.dir == 1 ? 1 : 0;
    for (std::size_t i = 0; i < mode_vectors.size() && i < modal.omegas.size(); ++i) {
        const double w = modal.omegas[i];
        if (!(w > 0.0)) continue;
        const double a =
            spectral_acceleration(sc.points, modal.periods[i]) * sc.scale * modal.participation[i][dir] / (w * w);
        if (a == 0.0) continue;
        modes.push_back({w, i, a});
    }
    {
        // each mode's joint values on its own, then in mode order
        std::vector<std::vector<double>> per_mode(modes.size());
        parallel_chunks(modes.size(), loop_threads(modes.size(), 1), [&](std::size_t b, std::size_t e) {
            std::vector<double> u(n);
            for (std::size_t c = b; c < e && !stop_requested(); ++c) {
                const std::vector<double>& v = mode_vectors[modes[c].mode];
                for (std::size_t q = 0; q < n; ++q) u[q] = modes[c].a * v[q];
                append_joint_values(joint_results(solution, u), per_mode[c]);
            }
        });
        for (const auto& v : per_mode) joint_values.insert(joint_values.end(), v.begin(), v.end());
    }
    if (stop_requested()) return {};  // the caller drops a stopped run

    ResultSet out;
    out.name = sc.name;
    out.kind = ResultKind::Spectral;
    if (modes.empty()) {
        const std::vector<double> zero(n, 0.0);
        out.max = element_forces(solution, zero, no_loads, no_fixed_end, {}).results;
        out.min = out.max;
        return out;
    }

    // 2. Correlation of every pair of contributing modes.
    const std::size_t nm = modes.size();
    std::vector<double> rho(nm * nm, 0.0);
    for (std::size_t i = 0; i < nm; ++i)
        for (std::size_t j = 0; j < nm; ++j)
            rho[i * nm + j] = i == j    ? 1.0
                              : sc.srss ? 0.0
                                        : cqc_coefficient(modes[i].omega, modes[j].omega, sc.damping);

    // The shape of a whole result set; every value is written below.
    Results res;
    const std::size_t nj = model.joints.size();
    res.displacements.resize(nj);
    res.reactions.resize(nj);
    if (extent == SpectralExtent::Whole) {
        res.member_forces.shape(std::min(solution.frames.size(), model.frames.size()),
                                [&](std::size_t k) { return solution.stations[k].size(); });
        res.shell_forces.resize(std::min(solution.shells.size(), model.shells.size()));
    }

    // 3. Joint values and totals.
    {
        const std::size_t per_mode = 12 * nj + 6;
        std::vector<double> comb(per_mode);
        combine_modal_values(joint_values.data(), nm, per_mode, rho, comb.data());
        for (std::size_t j = 0; j < nj; ++j) {
            store(comb.data() + 6 * j, res.displacements[j]);
            store(comb.data() + 6 * (nj + j), res.reactions[j]);
        }
        store(comb.data() + 12 * nj, res.totals);
    }

    // Displacements of joint j in contributing mode i, from the kept joint values.
    auto disp = [&](std::size_t i, std::size_t j) {
        Six d;
        store(joint_values.data() + i * (12 * nj + 6) + 6 * j, d);
        return d;
    };

    // 4. Member stations, one member at a time for all modes; members apart on their own threads.
    const std::size_t n_members = res.member_forces.size();
    parallel_chunks(n_members, loop_threads(n_members, 500), [&](std::size_t first, std::size_t last) {
        std::vector<Six> buf;  // per mode the member's stations, values of one mode together
        std::vector<double> comb;
        for (std::size_t k = first; k < last && !stop_requested(); ++k) {
            const std::span<Six> rec = res.member_forces[k];
            const std::size_t ns = rec.size(), nv = 6 * ns;
            buf.resize(nm * ns);
            comb.resize(nv);
            const FeMember& m = model.frames[k];
            for (std::size_t i = 0; i < nm; ++i)
                member_station_forces_into(solution, k, disp(i, m.i), disp(i, m.j),
                                           std::span<Six>(buf).subspan(i * ns, ns));
            static_assert(sizeof(Six) == 6 * sizeof(double));
            combine_modal_values(buf.empty() ? nullptr : buf.front().data(), nm, nv, rho, comb.data());
            for (std::size_t q = 0; q < rec.size(); ++q) store(comb.data() + 6 * q, rec[q]);
        }
    });

    // 5. Shell resultants, one shell at a time.
    const std::size_t n_shells = res.shell_forces.size();
    parallel_chunks(n_shells, loop_threads(n_shells, 1000), [&](std::size_t first, std::size_t last) {
        std::vector<double> buf(nm * 8), comb(8);
        for (std::size_t k = first; k < last && !stop_requested(); ++k) {
            const FeShell& s = model.shells[k];
            const Material& mat = model.materials[s.material];
            for (std::size_t i = 0; i < nm; ++i) {
                std::array<double, 24> d{};
                for (std::size_t node = 0; node < 4; ++node) {
                    const Six dn = disp(i, s.joints[node]);
                    std::copy(dn.begin(), dn.end(), d.begin() + static_cast<std::ptrdiff_t>(6 * node));
                }
                const ShellResultants sr = shell_resultants(solution.shells[k].geometry, mat.e, mat.nu, s.thickness, d);
                const double v[8] = {sr.Nx, sr.Ny, sr.Nxy, sr.Mx, sr.My, sr.Mxy, sr.Vx, sr.Vy};
                std::copy(v, v + 8, buf.begin() + static_cast<std::ptrdiff_t>(8 * i));
            }
            combine_modal_values(buf.data(), nm, 8, rho, comb.data());
            store(comb.data(), res.shell_forces[k]);
        }
    });

    out.max = std::move(res);
    out.min = negated(out.max);
    return out;
}

}  // namespace fea
