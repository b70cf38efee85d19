// Modal analysis: lumped joint masses, the mass matrix in equation space, natural modes by
// subspace iteration on the factorised stiffness, and response-spectrum cases (CQC or SRSS).
// Leaves the stiffness, its factor and the force recovery to solver; the dense eigen-solver is in math.
// Units: masses in t and t·m², periods in s, circular frequencies in rad/s, Sa in g.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fea {

// Dense symmetric eigenproblem by cyclic Jacobi rotations; pairs in ascending eigenvalue order.
struct EigenPairs {
    std::vector<double> values;                // ascending
    std::vector<std::vector<double>> vectors;  // vectors[k][r]: entry r of eigenvector k
};
EigenPairs jacobi_eigen(const std::vector<std::vector<double>>& a, std::size_t n);

// Sa (g) of period t (s) by linear interpolation in (T, Sa) points of ascending T; the end
// values hold beyond the ends; 0 for an empty spectrum.
double spectral_acceleration(const std::vector<std::pair<double, double>>& points, double t);

// CQC correlation of two modes (Der Kiureghian): r = omega_j / omega_i, zeta the damping ratio.
double cqc_coefficient(double omega_i, double omega_j, double zeta);

// √max(Σ_i [R_i² + Σ_{j>i} 2 ρ_ij R_i R_j], 0) for each of the values of a block: r holds
// n_modes rows of n_values (row i is mode i), rho is n_modes × n_modes row-major, out gets n_values.
void combine_modal_values(const double* r, std::size_t n_modes, std::size_t n_values,
                          const std::vector<double>& rho, double* out);

}  // namespace fea
