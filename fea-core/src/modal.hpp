// Modal analysis: lumped joint masses, the mass matrix in equation space, natural modes by
// subspace iteration on the factorised stiffness, and response-spectrum cases (CQC or SRSS).
// Leaves the stiffness, its factor and the force recovery to solver; the dense eigen-solver is in math.
// Units: masses in t and t·m², periods in s, circular frequencies in rad/s, Sa in g.
#pragma once

#include "dof.hpp"
#include "math.hpp"
#include "result.hpp"
#include "results.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace fea {

struct LinearSolution;

// Sa (g) of period t (s) by linear interpolation in (T, Sa) points of ascending T; the end
// values hold beyond the ends; 0 for an empty spectrum.
double spectral_acceleration(const std::vector<std::pair<double, double>>& points, double t);

// CQC correlation of two modes (Der Kiureghian): r = omega_j / omega_i, zeta the damping ratio.
double cqc_coefficient(double omega_i, double omega_j, double zeta);

// √max(Σ_i [R_i² + Σ_{j>i} 2 ρ_ij R_i R_j], 0) for each of the values of a block: r holds
// n_modes rows of n_values (row i is mode i), rho is n_modes × n_modes row-major, out gets n_values.
void combine_modal_values(const double* r, std::size_t n_modes, std::size_t n_values, const std::vector<double>& rho,
                          double* out);

// Lumped mass matrix in equation space: upper-triangle entries (column ≥ row), each pair once,
// ascending (row, column).
struct MassMatrix {
    struct Entry {
        std::size_t row = 0;
        std::size_t col = 0;
        double value = 0.0;  // t, t·m or t·m²
    };
    std::vector<Entry> entries;
    std::vector<double> diagonal;  // per equation, 0 where there is no entry
    std::size_t n = 0;             // number of equations
};

// y = M x (x and y n long; y is overwritten).
void mass_times(const MassMatrix& m, const double* x, double* y);
std::vector<double> mass_times(const MassMatrix& m, std::span<const double> x);

// In-place solve of K X = B for a column-major block of n × k right-hand sides with the
// factorised stiffness.
using BlockSolve = std::function<void(double* block, std::size_t n, std::size_t k)>;

// Lowest eigenpairs of K φ = λ M φ by subspace iteration (seeded start vectors, Gram–Schmidt
// mass-orthonormalisation, cyclic Jacobi on the reduced problem, at most 200 iterations); a
// stopped job's iteration returns early with what it has, often nothing.
struct SubspaceEigen {
    std::vector<double> lambdas;  // first p, ascending
    std::vector<double> vectors;  // column-major n × p, the final iteration vectors
    std::size_t iterations = 0;
};
SubspaceEigen subspace_iteration(const MassMatrix& m, std::span<const double> k_diagonal,
                                 std::span<const std::size_t> restrained, std::size_t p, std::size_t q,
                                 const BlockSolve& solve);
// The seeded start block (column-major n × q): the mass diagonal, then unit vectors at the
// largest mass-to-stiffness ratios.
std::vector<double> subspace_start(const MassMatrix& m, std::span<const double> k_diagonal, std::size_t q);
// The same iteration from a given start block; with `estimates` (at least p eigenvalues of the
// start block, ascending, e.g. its Ritz values) the first iteration's values are tested against
// them as against an iteration before it. `solved`, when n × q, is K⁻¹ M of the start block
// (restrained rows 0) and stands for the first iteration's block solve.
SubspaceEigen subspace_iteration(const MassMatrix& m, std::span<const std::size_t> restrained, std::size_t p,
                                 std::size_t q, std::vector<double> start, const BlockSolve& solve,
                                 std::span<const double> estimates = {}, std::vector<double> solved = {});

// From this many modes on, the subspace iteration starts from Lanczos Ritz vectors.
inline constexpr std::size_t lanczos_min_modes = 12;
// Residual of a Ritz pair, against its value, below which the Lanczos run stops: the iteration
// that follows confirms it, mostly in one pass without a solve of its own.
inline constexpr double lanczos_tolerance = 3e-5;

// Start vectors of the subspace iteration for many modes: a block Lanczos run on K⁻¹M in the M
// inner product with full reorthogonalisation, from the b columns of `start` (n × b), until the
// Ritz pairs of the p lowest modes have residuals below lanczos_tolerance of their values (checked
// after every block) or the basis would pass max_vectors; returns the q Ritz vectors of the lowest modes (column-major
// n × q, lowest first, M-orthonormal), or nothing when the Krylov space holds fewer than q vectors or the job was
// stopped. `lambdas`, when given, gets the q eigenvalue estimates (1 / Ritz value) of those vectors; `solved`, when
// given, their K⁻¹ M (n × q, restrained rows 0), combined from the solves of the run, so that the iteration that
// follows needs no solve of its own to start.
std::vector<double> lanczos_start(const MassMatrix& m, std::span<const double> start, std::size_t b,
                                  std::span<const std::size_t> restrained, std::size_t p, std::size_t q,
                                  std::size_t max_vectors, const BlockSolve& solve,
                                  std::vector<double>* lambdas = nullptr, std::vector<double>* solved = nullptr);

// ---------------------------------------------------------------- masses

using JointMass = std::array<double, 6>;  // t (UX, UY, UZ), t·m² (RX, RY, RZ)

// One record per joint: the given joint masses, then self weight (when the model's self-mass
// switch is on), then the downward loads of the mass-source cases divided by g. With
// lateral_only, translational mass goes to UX and UY only.
std::vector<JointMass> lumped_masses(const LinearSolution& solution, bool lateral_only);

// The joint masses in equation space (diaphragm members through their lever arms); restrained
// equations are left out.
MassMatrix assemble_mass_matrix(const LinearSolution& solution, const std::vector<JointMass>& masses);

// ---------------------------------------------------------------- modes

// Directions of the per-mode records: X, Y, Z, rotation about Z through the centre of mass.
struct ModalResult {
    std::vector<double> periods;                                  // s
    std::vector<double> omegas;                                   // rad/s
    std::vector<std::array<double, 4>> mass_ratios;               // effective mass fraction X, Y, Z, RZ
    std::vector<std::array<double, 4>> participation;             // Γ X, Y, Z, RZ
    std::vector<std::vector<std::array<double, 6>>> mode_shapes;  // per mode, per joint UX … RZ
    std::array<double, 4> total_mass{};                           // t (X, Y, Z), t·m² (RZ about the centre of mass)
    std::size_t iterations = 0;                                   // subspace iterations run
};

struct ModalAnalysis {
    ModalResult modal;
    std::vector<std::vector<double>> mode_vectors;  // per mode, mass-normalised, n equations
    MassMatrix mass;                                // the mass the modes were found with
};

// Rigid-body unit motions r_X, r_Y, r_Z, r_RZ in equation space, RZ about (xc, yc).
std::array<std::vector<double>, 4> rigid_body_vectors(const LinearSolution& solution, double xc, double yc);

// The lowest `modes` natural modes by subspace iteration on the solution's factorised stiffness.
// Fails (ModalFailed) only when no equation carries mass.
Result<ModalAnalysis, AnalysisError> modal_analysis(const LinearSolution& solution, std::size_t modes);
// The same, the iteration starting from `warm`: mode vectors (n equations each) of an earlier run
// on the same equations, e.g. before a P-Delta pass or with fewer modes. Vectors of another length
// are ignored. The results meet the same convergence test as from the seeded start.
Result<ModalAnalysis, AnalysisError> modal_analysis(const LinearSolution& solution, std::size_t modes,
                                                    std::span<const std::vector<double>> warm);

// The mass matrix modal_analysis works with: the lumped masses, or the vertical ones too when a
// lateral-only mass leaves every equation without mass.
MassMatrix modal_mass(const LinearSolution& solution);
bool same_mass(const MassMatrix& a, const MassMatrix& b);

// ---------------------------------------------------------------- response spectrum

// What a spectral case's set is made of: every value, or its joint displacements, reactions and
// totals alone (no member stations or shell resultants), which give its base shear.
enum class SpectralExtent : std::uint8_t { Whole, JointsOnly };

// One spectral case: per mode a = Sa(T) · scale · Γ(direction) / ω², the modal results of
// a · φ, combined value by value by CQC (or SRSS). max holds the magnitudes, min their negation.
// JointsOnly leaves the member and shell tables empty; the values it makes are those of Whole.
ResultSet spectral_response(const LinearSolution& solution, const ModalResult& modal,
                            const std::vector<std::vector<double>>& mode_vectors, const SpectralCase& sc,
                            SpectralExtent extent = SpectralExtent::Whole);

}  // namespace fea
