// Small dense helpers of the element code: 3-vectors and fixed-size row-major matrices
// (std::array rows, on the stack). Nothing here allocates; larger or sparse work lives elsewhere.
#pragma once

#include "model.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace fea {

template <std::size_t R, std::size_t C>
using Mat = std::array<std::array<double, C>, R>;  // row-major, value-initialised to zero
using Mat3 = Mat<3, 3>;
using Mat12 = Mat<12, 12>;
using Mat24 = Mat<24, 24>;

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, const Vec3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

template <std::size_t N>
Mat<N, N> identity() {
    Mat<N, N> m{};
    for (std::size_t i = 0; i < N; ++i) m[i][i] = 1.0;
    return m;
}

template <std::size_t R, std::size_t C>
Mat<C, R> transpose(const Mat<R, C>& a) {
    Mat<C, R> t{};
    for (std::size_t i = 0; i < R; ++i)
        for (std::size_t j = 0; j < C; ++j) t[j][i] = a[i][j];
    return t;
}

template <std::size_t R, std::size_t K, std::size_t C>
Mat<R, C> multiply(const Mat<R, K>& a, const Mat<K, C>& b) {
    Mat<R, C> p{};
    for (std::size_t i = 0; i < R; ++i)
        for (std::size_t k = 0; k < K; ++k) {
            const double aik = a[i][k];
            if (aik == 0.0) continue;
            for (std::size_t j = 0; j < C; ++j) p[i][j] += aik * b[k][j];
        }
    return p;
}

template <std::size_t R, std::size_t C>
std::array<double, R> multiply(const Mat<R, C>& a, const std::array<double, C>& x) {
    std::array<double, R> y{};
    for (std::size_t i = 0; i < R; ++i)
        for (std::size_t j = 0; j < C; ++j) y[i] += a[i][j] * x[j];
    return y;
}

// Tᵀ K T, the congruent transform of a stiffness.
template <std::size_t N>
Mat<N, N> congruent(const Mat<N, N>& t, const Mat<N, N>& k) {
    return multiply(transpose(t), multiply(k, t));
}

// Rows of R are the three local axes: R v turns a global vector into local components.
inline Mat3 rotation_rows(const Vec3& e1, const Vec3& e2, const Vec3& e3) {
    return {{{e1.x, e1.y, e1.z}, {e2.x, e2.y, e2.z}, {e3.x, e3.y, e3.z}}};
}

// Rᵀ K_IJ R on every 3 × 3 block of an N × N matrix (N a multiple of 3).
template <std::size_t N>
Mat<N, N> rotate_blocks(const Mat3& r, const Mat<N, N>& k) {
    static_assert(N % 3 == 0);
    Mat<N, N> out{};
    for (std::size_t bi = 0; bi < N; bi += 3)
        for (std::size_t bj = 0; bj < N; bj += 3) {
            double kr[3][3] = {};  // K_IJ R
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j)
                    for (std::size_t m = 0; m < 3; ++m) kr[i][j] += k[bi + i][bj + m] * r[m][j];
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) {
                    double s = 0.0;
                    for (std::size_t m = 0; m < 3; ++m) s += r[m][i] * kr[m][j];
                    out[bi + i][bj + j] = s;
                }
        }
    return out;
}

// ---------------------------------------------------------------- dense eigenproblem
// The one allocating helper: the small reduced problem of the modal subspace iteration.

// Dense symmetric eigenproblem by cyclic Jacobi rotations; pairs in ascending eigenvalue order.
struct EigenPairs {
    std::vector<double> values;                // ascending
    std::vector<std::vector<double>> vectors;  // vectors[k][r]: entry r of eigenvector k
};
EigenPairs jacobi_eigen(const std::vector<std::vector<double>>& a, std::size_t n);

}  // namespace fea
