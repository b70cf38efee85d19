/*
 * Diagonalises a dense symmetric matrix by Jacobi rotations and hands back eigenvalues with
 * matching eigenvectors. Each rotation acts on a working copy and is accumulated in a second
 * matrix that starts as the identity. Once the off-diagonal part is negligible, or after 100
 * sweeps, the diagonal is ranked and both outputs are filled in that order.
 */
#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fea {

EigenPairs jacobi_eigen(const std::vector<std::vector<double>>& a, std::size_t n) {
    // Needs at least n rows in the input; the caller's matrix stays untouched.
    std::vector<std::vector<double>> w(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto& row : w) row.resize(n);
    std::vector<std::vector<double>> v(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) v[i][i] = 1.0;

    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0, diag = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            diag += w[i][i] * w[i][i];
            for (std::size_t j = i + 1; j < n; ++j) off += w[i][j] * w[i][j];
        }
        if (std::max(diag, 1e-300) * 1e-30 >= off) break;  // false for a NaN off: sweeps go on
        for (std::size_t c = 0; c < n; ++c) {
            for (std::size_t d = c + 1; d < n; ++d) {
                const double f = w[c][d];
                if (std::abs(f) < 1e-300) continue;
                const double theta = (w[d][d] - w[c][c]) / (2.0 * f);
                // The smaller root of t² + 2θt − 1 = 0, so |t| ≤ 1 and the turn is at most 45°.
                // For [[2, 1], [1, 2]], θ = 0 gives t = 1 and the diagonal becomes 1 and 3.
                const double t =
                    theta != 0.0 ? std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1.0)) : 1.0;
                const double cs = 1.0 / std::sqrt(t * t + 1.0);
                const double sn = t * cs;
                for (std::size_t r = 0; r < n; ++r) {
                    const double x = w[r][c], y = w[r][d];
                    w[r][c] = cs * x - sn * y;
                    w[r][d] = sn * x + cs * y;
                }
                // Must read the columns already rotated above: both passes together form JᵀWJ,
                // which keeps the eigenvalues and zeroes w[c][d].
                for (std::size_t r = 0; r < n; ++r) {
                    const double x = w[c][r], y = w[d][r];
                    w[c][r] = cs * x - sn * y;
                    w[d][r] = sn * x + cs * y;
                }
                // Columns only, so column c of v keeps belonging to w[c][c].
                for (std::size_t r = 0; r < n; ++r) {
                    const double x = v[r][c], y = v[r][d];
                    v[r][c] = cs * x - sn * y;
                    v[r][d] = sn * x + cs * y;
                }
            }
        }
    }

    // Stable insertion sort on "less than" alone: a NaN never moves past its neighbours.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t col = order[i];
        std::size_t k = i;
        // Diagonal 3, 1, 2 gives order 1, 2, 0.
        while (k > 0 && w[col][col] < w[order[k - 1]][order[k - 1]]) {
            order[k] = order[k - 1];
            --k;
        }
        order[k] = col;
    }
    EigenPairs out;
    out.values.reserve(n);
    out.vectors.reserve(n);
    for (std::size_t col : order) {
        out.values.push_back(w[col][col]);
        std::vector<double> vec(n);
        for (std::size_t r = 0; r < n; ++r) vec[r] = v[r][col];
        out.vectors.push_back(std::move(vec));
    }
    return out;
}

}  // namespace fea
