#include "modal.hpp"

#include <cblas.h>

#include <algorithm>
#include <cmath>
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

void combine_modal_values(const double* r, std::size_t n_modes, std::size_t n_values,
                          const std::vector<double>& rho, double* out) {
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
    return cblas_ddot(static_cast<blasint>(n), a, 1, b, 1);
}

void scale_n(double* a, double s, std::size_t n) { cblas_dscal(static_cast<blasint>(n), s, a, 1); }

// a -= c · b
void axpy_minus(double* a, const double* b, double c, std::size_t n) {
    cblas_daxpy(static_cast<blasint>(n), -c, b, 1, a, 1);
}

}  // namespace

SubspaceEigen subspace_iteration(const MassMatrix& m, std::span<const double> k_diagonal,
                                 std::span<const std::size_t> restrained, std::size_t p,
                                 std::size_t q, const BlockSolve& solve) {
    const std::size_t n = m.n;
    const auto bn = static_cast<blasint>(n);
    const auto bq = static_cast<blasint>(q);
    // Column-major n × q blocks; column i of a block starts at i · n.
    std::vector<double> x(n * q, 0.0), xb(n * q), y(n * q), w(n * q);
    auto col = [n](std::vector<double>& b, std::size_t i) { return b.data() + i * n; };

    // Start: the mass diagonal, then unit vectors at the largest mass-to-stiffness ratios.
    if (q > 0) {
        std::copy(m.diagonal.begin(), m.diagonal.end(), x.begin());
        std::vector<std::pair<double, std::size_t>> ratio;
        for (std::size_t k = 0; k < n; ++k)
            if (m.diagonal[k] > 0.0) ratio.emplace_back(m.diagonal[k] / k_diagonal[k], k);
        std::stable_sort(ratio.begin(), ratio.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 1; i < q && i - 1 < ratio.size(); ++i) col(x, i)[ratio[i - 1].second] = 1.0;
    }

    Xorshift rng;
    std::vector<double> c(q), kr(q * q), qmat(q * q);
    std::vector<std::vector<double>> kr_rows(q, std::vector<double>(q));
    std::vector<double> prev;
    SubspaceEigen out;
    EigenPairs eig;
    std::size_t it = 0;
    for (;; ++it) {
        // 1.–2. Y = M X, X̄ = K⁻¹ Y (one block solve), restrained equations held at 0.
        for (std::size_t i = 0; i < q; ++i) mass_times(m, col(x, i), col(y, i));
        xb = y;
        if (q > 0) solve(xb.data(), n, q);
        for (std::size_t i = 0; i < q; ++i) zero_rows(col(xb, i), restrained);

        // 3. M-orthonormalisation, classical Gram–Schmidt repeated once; Y follows X̄.
        for (std::size_t mi = 0; mi < q; ++mi) {
            double* xm = col(xb, mi);
            double* ym = col(y, mi);
            double* wm = col(w, mi);
            const auto bm = static_cast<blasint>(mi);
            for (int rep = 0; rep < 2 && mi > 0; ++rep) {
                cblas_dgemv(CblasColMajor, CblasTrans, bn, bm, 1.0, w.data(), bn, xm, 1, 0.0, c.data(), 1);
                cblas_dgemv(CblasColMajor, CblasNoTrans, bn, bm, -1.0, xb.data(), bn, c.data(), 1, 1.0, xm, 1);
                cblas_dgemv(CblasColMajor, CblasNoTrans, bn, bm, -1.0, y.data(), bn, c.data(), 1, 1.0, ym, 1);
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
                    if (m.diagonal[k] > 0.0)
                        r[k] = static_cast<double>(rng.next() >> 11) * 0x1.0p-53 - 0.5;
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
        if (q > 0)
            cblas_dgemm(CblasColMajor, CblasTrans, CblasNoTrans, bq, bq, bn, 1.0, xb.data(), bn, y.data(), bn,
                        0.0, kr.data(), bq);
        for (std::size_t i = 0; i < q; ++i)
            for (std::size_t j = i; j < q; ++j) kr_rows[i][j] = kr_rows[j][i] = kr[j * q + i];
        eig = jacobi_eigen(kr_rows, q);

        // 6. X = X̄ Q.
        for (std::size_t k = 0; k < q; ++k)
            for (std::size_t j = 0; j < q; ++j) qmat[k * q + j] = eig.vectors[k][j];
        if (q > 0)
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, bn, bq, bq, 1.0, xb.data(), bn, qmat.data(),
                        bq, 0.0, x.data(), bn);

        bool converged = it >= 1;
        for (std::size_t k = 0; converged && k < p; ++k) {
            const double lk = eig.values[k];
            converged = lk > 0.0 && std::abs(lk - prev[k]) / lk < 1e-9;
        }
        prev.assign(eig.values.begin(), eig.values.end());
        if (converged || it + 1 == 200) break;
    }
    out.iterations = it + 1;
    out.lambdas.assign(eig.values.begin(), eig.values.begin() + static_cast<std::ptrdiff_t>(p));
    x.resize(n * p);
    out.vectors = std::move(x);
    return out;
}

}  // namespace fea
