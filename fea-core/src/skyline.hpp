// Profile (skyline) storage of the symmetric global stiffness and its in-place LDLᵀ factorisation.
// Tiny or non-positive pivots are replaced by a stiff value and reported as weak pivots; the
// mechanism shape of a weak pivot tells a harmless rotational mechanism from a real instability.
// Only the upper triangle is stored, column by column from the first non-zero row to the diagonal.
#pragma once

#include "dof.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fea {

// Stops the program with a fixed text: a contract violation that input cannot reach.
[[noreturn]] void fatal(const char* what);

struct SkylineMatrix {
    std::vector<std::size_t> first_row;  // per column, the smallest stored row (≤ the column)
    std::vector<std::size_t> col_start;  // n + 1 offsets into values
    std::vector<double> values;          // column j holds rows first_row[j] … j; diagonal last
    std::size_t n = 0;                   // number of equations
    bool factorised = false;             // set by skyline_ldlt

    SkylineMatrix() = default;
    explicit SkylineMatrix(std::vector<std::size_t> first_row);

    // Adds v at (min(i, j), max(i, j)); fatal outside the profile.
    void add(std::size_t i, std::size_t j, double v);
    // K_jj before, D_j after factorisation.
    double diagonal(std::size_t j) const { return values[col_start[j + 1] - 1]; }
    std::size_t profile() const { return col_start.empty() ? 0 : col_start.back(); }
};

struct WeakPivot {
    std::size_t equation = 0;
    double pivot = 0.0;               // reduced pivot before it was replaced
    double assembled_diagonal = 0.0;  // K_jj as assembled
};

struct PivotReport {
    std::vector<WeakPivot> weak;  // in increasing equation order
    std::size_t negative = 0;     // accepted pivots below zero
    double max_ratio = 0.0;       // largest finite |K_jj / D_j| over accepted pivots
};

// Replacement of a weak pivot: a very stiff spring on its equation.
inline constexpr double weak_pivot_scale = 1e20;

// Σ a_i·b_i with four partial sums.
double dot(const double* a, const double* b, std::size_t m);
inline double dot(std::span<const double> a, std::span<const double> b) {
    return dot(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
}

// In-place K = L·D·Lᵀ; a pivot is weak when K_jj ≤ 0, |K_jj|·tol ≥ |d|, or either is NaN.
PivotReport skyline_ldlt(SkylineMatrix& k, double tol);

// b (at least n long) becomes the solution of K x = b.
void skyline_solve(const SkylineMatrix& k, std::span<double> b);
void skyline_solve_many(const SkylineMatrix& k, std::span<std::vector<double>> bs);

// x with Lᵀ x = e_k: the mechanism shape of a weak pivot at k.
std::vector<double> null_vector(const SkylineMatrix& k, std::size_t eq);

// True when the shape x moves no translational component by more than 1e-6 of its largest
// rotational one; rotational[i] says whether equation i is a rotation.
bool is_rotational_mode(std::span<const double> x, std::span<const std::uint8_t> rotational);

// Every weak pivot is a rotational mechanism (true for none). A weak pivot whose pivot or
// diagonal is NaN never counts as one.
bool all_rotational_mechanisms(const std::vector<WeakPivot>& weak, const SkylineMatrix& k,
                               std::span<const std::uint8_t> rotational);

// The same test with the rotational equations read from the numbering's labels: a joint's
// RX, RY, RZ and a diaphragm's RZ.
bool all_rotational_mechanisms(const std::vector<WeakPivot>& weak, const SkylineMatrix& k,
                               std::span<const DofLabel> labels);

}  // namespace fea
