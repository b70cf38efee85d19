/*
 * Factorises a symmetric matrix column by column inside its own storage and solves with the
 * result. Values are summed in first; the factorisation then overwrites them, leaving D on the
 * diagonal and L(j, r) in the place of K(r, j), so nothing may be added afterwards. The solves
 * read those factors and stop the program if the factorised flag is not set. The mechanism tests
 * work on the same factors, rebuilding the shape behind each reported weak pivot and checking
 * whether it only rotates.
 */
#include "skyline.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fea {

void fatal(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Each rows[j] must be ≤ j, or the unsigned column height wraps. Rows {0, 0, 1} give heights 1, 2,
// 2 and col_start {0, 1, 3, 5}; entry (1, 2) then lies at 3 + 1 − 1 = 3, and the diagonal of
// column 2 at 4.
SkylineMatrix::SkylineMatrix(std::vector<std::size_t> rows) : first_row(std::move(rows)) {
    n = first_row.size();
    col_start.resize(n + 1);
    col_start[0] = 0;
    for (std::size_t j = 0; j < n; ++j) col_start[j + 1] = col_start[j] + (j + 1 - first_row[j]);
    values.assign(col_start[n], 0.0);
}

void SkylineMatrix::add(std::size_t i, std::size_t j, double v) {
    const std::size_t r = i < j ? i : j;
    const std::size_t c = i < j ? j : i;
    // The test on c comes first, so first_row is not read out of range.
    if (c >= n || r < first_row[c]) {
        const std::string msg = "skyline: entry (" + std::to_string(r) + "," + std::to_string(c) + ") outside profile";
        fatal(msg.c_str());
    }
    values[col_start[c] + r - first_row[c]] += v;
}

double dot(const double* a, const double* b, std::size_t m) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    // For m = 10 the blocks cover 0 to 7 and the tail loop adds 8 and 9. Regrouping the sums would
    // change the rounding of the factors.
    const std::size_t m4 = m - m % 4;
    for (std::size_t i = 0; i < m4; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    double s = s0 + s1 + s2 + s3;
    for (std::size_t i = m4; i < m; ++i) s += a[i] * b[i];
    return s;
}

PivotReport skyline_ldlt(SkylineMatrix& k, double tol) {
    const std::size_t n = k.n;
    // The loop overwrites each diagonal with D, yet step 3 needs K_jj as assembled.
    std::vector<double> assembled(n);
    for (std::size_t j = 0; j < n; ++j) assembled[j] = k.diagonal(j);
    PivotReport rep;
    double* v = k.values.data();
    const std::size_t* fr = k.first_row.data();
    const std::size_t* cs = k.col_start.data();
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t f = fr[j];
        double* col = v + cs[j];  // col[r - f] is entry (r, j)
        // 1. reduce the off-diagonal entries against the factorised columns above
        for (std::size_t e = f + 1; e < j; ++e) {
            const std::size_t m = fr[e] > f ? fr[e] : f;
            if (m < e) {
                const double* ce = v + cs[e];
                col[e - f] -= dot(ce + (m - fr[e]), col + (m - f), e - m);
            }
        }
        // 2. pivot, turning u(r, j) into L(j, r)
        double d = col[j - f];
        // u is kept until d is reduced by u·l. With K = [4 2; 2 3], column 1 has u = 2, l = 0.5
        // and d = 3 − 1 = 2.
        for (std::size_t r = f; r < j; ++r) {
            const double u = col[r - f];
            const double l = u / v[cs[r + 1] - 1];
            col[r - f] = l;
            d -= u * l;
        }
        // 3. relative test against the assembled diagonal; NaN is never accepted
        const double kjj = assembled[j];
        // Both comparisons are negated so that NaN comes out weak. A negative d of sufficient size
        // passes and is only counted.
        const bool weak = !(kjj > 0.0) || !(std::abs(kjj) * tol < std::abs(d));
        if (weak) {
            rep.weak.push_back({j, d, kjj});
            // The stiff value holds this equation's unknown near zero in later solves. The
            // column's L entries stay as computed, which null_vector relies on.
            d = kjj > 0.0 ? kjj * weak_pivot_scale : weak_pivot_scale;
        } else {
            if (d < 0.0) ++rep.negative;
            const double ratio = std::abs(kjj / d);
            if (std::isfinite(ratio) && ratio > rep.max_ratio) rep.max_ratio = ratio;
        }
        col[j - f] = d;
    }
    k.factorised = true;
    return rep;
}

void skyline_solve(const SkylineMatrix& k, std::span<double> b) {
    if (!k.factorised) fatal("solve before factor");
    const std::size_t n = k.n;
    if (n == 0) return;
    const double* v = k.values.data();
    const std::size_t* fr = k.first_row.data();
    const std::size_t* cs = k.col_start.data();
    double* x = b.data();
    // Column i holds row i of L, so forward substitution is one dot product with the entries of x
    // already final. The backward pass has only columns of Lᵀ at hand, so it subtracts each
    // finished x[j] from the rows above.
    for (std::size_t i = 0; i < n; ++i) x[i] -= dot(v + cs[i], x + fr[i], i - fr[i]);
    for (std::size_t i = 0; i < n; ++i) x[i] /= v[cs[i + 1] - 1];
    for (std::size_t j = n; j-- > 0;) {
        const double xj = x[j];
        if (xj == 0.0) continue;
        const double* col = v + cs[j];
        const std::size_t f = fr[j];
        for (std::size_t r = f; r < j; ++r) x[r] -= col[r - f] * xj;
    }
}

// Does the arithmetic of skyline_solve in the same order for each right-hand side, but visits each
// factor column once per pass for the whole set. Every vector needs at least n entries.
void skyline_solve_many(const SkylineMatrix& k, std::span<std::vector<double>> bs) {
    if (!k.factorised) fatal("solve before factor");
    const std::size_t n = k.n;
    if (n == 0 || bs.empty()) return;
    const double* v = k.values.data();
    const std::size_t* fr = k.first_row.data();
    const std::size_t* cs = k.col_start.data();
    for (std::size_t i = 0; i < n; ++i)
        for (auto& b : bs) b[i] -= dot(v + cs[i], b.data() + fr[i], i - fr[i]);
    for (std::size_t i = 0; i < n; ++i)
        for (auto& b : bs) b[i] /= v[cs[i + 1] - 1];
    for (std::size_t j = n; j-- > 0;) {
        const double* col = v + cs[j];
        const std::size_t f = fr[j];
        for (auto& b : bs) {
            const double xj = b[j];
            if (xj == 0.0) continue;
            double* x = b.data();
            for (std::size_t r = f; r < j; ++r) x[r] -= col[r - f] * xj;
        }
    }
}

// Needs a factorised k and eq < n. Back-substitution starts at eq because entries beyond it stay
// zero. Over equations 0 to eq, K·x is then zero except in row eq, where it equals the reduced
// pivot, provided no earlier pivot was replaced.
std::vector<double> null_vector(const SkylineMatrix& k, std::size_t eq) {
    std::vector<double> x(k.n, 0.0);
    x[eq] = 1.0;
    const double* v = k.values.data();
    for (std::size_t i = eq + 1; i-- > 0;) {
        const double xi = x[i];
        if (xi == 0.0) continue;
        const double* col = v + k.col_start[i];
        const std::size_t f = k.first_row[i];
        for (std::size_t r = f; r < i; ++r) x[r] -= col[r - f] * xi;
    }
    return x;
}

bool is_rotational_mode(std::span<const double> x, std::span<const std::uint8_t> rotational) {
    double t = 0.0, r = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = std::abs(x[i]);
        if (std::isnan(a)) continue;
        if (rotational[i]) {
            if (a > r) r = a;
        } else if (a > t) {
            t = a;
        }
    }
    // With a largest rotation of 1, a translation of 1e-7 passes and 1e-5 does not. The floor
    // keeps the limit above zero when nothing rotates, so an all-zero shape passes while ordinary
    // translation fails.
    return t <= 1e-6 * (r > 1e-300 ? r : 1e-300);
}

bool all_rotational_mechanisms(const std::vector<WeakPivot>& weak, const SkylineMatrix& k,
                               std::span<const std::uint8_t> rotational) {
    for (const auto& w : weak) {
        // is_rotational_mode skips NaN entries, so a NaN pivot has to be rejected before its shape
        // is judged.
        if (std::isnan(w.pivot) || std::isnan(w.assembled_diagonal)) return false;
        const auto x = null_vector(k, w.equation);
        if (!is_rotational_mode(x, rotational)) return false;
    }
    return true;
}

bool all_rotational_mechanisms(const std::vector<WeakPivot>& weak, const SkylineMatrix& k,
                               std::span<const DofLabel> labels) {
    std::vector<std::uint8_t> rotational(labels.size());
    // Component 2 is a translation for a joint but the rotation of a diaphragm, hence the two
    // thresholds. Labels are indexed by equation, one for each.
    for (std::size_t e = 0; e < labels.size(); ++e)
        rotational[e] = labels[e].component >= (labels[e].kind == DofLabel::Kind::Joint ? 3 : 2) ? 1 : 0;
    return all_rotational_mechanisms(weak, k, rotational);
}

}  // namespace fea
