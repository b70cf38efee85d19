// The global stiffness matrix of one analysis on profile (skyline) or sparse storage behind one
// set of operations. Sparse storage adds in place into a compressed pattern made once per model
// (contributions outside it, or all of them without one, are kept as triplets and merged into
// summed columns when factorised, the triplets freed then) and factorises with a supernodal sparse
// Cholesky (the ordering its storage names, dense kernels on the cores, see threads.hpp); a pivot that fails the
// profile path's relative test fails the sparse factorisation too, so the caller falls back.
#pragma once

#include "heap.hpp"
#include "result.hpp"
#include "skyline.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace fea {

struct SparseFactor;  // the package's symbolic analysis and numeric factor; opaque

struct SparseTriplet {
    std::uint32_t row = 0;  // row < column
    std::uint32_t col = 0;
    double value = 0.0;
};

// Positions of the upper triangle with the diagonal in compressed columns, rows ascending, the
// diagonal last in its column. Shared by every matrix of one model's stiffness.
struct SparsePattern {
    std::vector<std::int64_t> col_ptr;  // n + 1 entries
    std::vector<std::int64_t> row_idx;
    std::size_t n() const { return col_ptr.empty() ? 0 : col_ptr.size() - 1; }
};

// Where (i, j), i < j, sits in the pattern's values; none when outside it.
std::optional<std::size_t> pattern_position(const SparsePattern& p, std::size_t i, std::size_t j);

// Receives one off-diagonal position (row < column).
using PositionSink = std::function<void(std::size_t row, std::size_t col)>;
// The pattern over n equations of the diagonal and every position `sweep` reports to its sink;
// `sweep` runs twice and must report the same positions both times. Nothing when a position is
// out of range.
std::optional<SparsePattern> sparse_pattern(std::size_t n, const std::function<void(const PositionSink&)>& sweep);

// Elements as the column-wise sparse build reads them: element e's terms (local index, equation,
// coefficient) are [start[e], start[e + 1]), its matrix order[e] × order[e], row-major or, with
// by_columns, column by column (the column-wise build then reads each column of it in one run).
// Its contribution at (eq_a, eq_b), eq_a ≤ eq_b, is coef_a · coef_b · K[local_a][local_b] for
// every ordered pair of its terms (a before b), zeros skipped. The column-wise build reads terms
// ordered by equation within each element where they are, and sorts a copy of any others.
struct ElementTerms {
    std::vector<std::size_t> start{0};
    std::vector<std::uint32_t> local;
    std::vector<std::uint32_t> eq;
    std::vector<double> coef;
    std::vector<const double*> matrix;  // not owned
    std::vector<std::uint32_t> order;
    bool by_columns = false;  // K[a][b] at matrix[e][b · order[e] + a]
    std::size_t size() const { return matrix.size(); }
};

// Per equation, the elements with a term on it, ascending.
struct EquationElements {
    std::vector<std::size_t> start;  // n + 1 entries
    std::vector<std::uint32_t> element;
};

// Nothing when a term's equation is n or more. The elements are cut into `threads` ranges counted
// and listed in parallel; the lists are the same for any thread count.
std::optional<EquationElements> equation_elements(const ElementTerms& e, std::size_t n, int threads = 1);

// add(eq_a, eq_b, v) for every non-zero contribution of e, element by element and within an
// element pair by pair: the order in which adding them one by one sums them.
template <class Add>
void for_each_contribution(const ElementTerms& e, Add&& add) {
    for (std::size_t el = 0; el < e.size(); ++el) {
        const double* k = e.matrix[el];
        const std::size_t m = e.order[el];
        const std::size_t row_step = e.by_columns ? 1 : m, col_step = e.by_columns ? m : 1;
        for (std::size_t a = e.start[el]; a < e.start[el + 1]; ++a)
            for (std::size_t b = e.start[el]; b < e.start[el + 1]; ++b) {
                if (e.eq[b] < e.eq[a]) continue;
                const double v = e.coef[a] * e.coef[b] * k[e.local[a] * row_step + e.local[b] * col_step];
                if (v != 0.0) add(std::size_t(e.eq[a]), std::size_t(e.eq[b]), v);
            }
    }
}

// The upper triangle with the diagonal on a pattern, duplicates summed in the order added.
struct CompressedUpper {
    std::shared_ptr<const SparsePattern> pattern;  // absent until filled
    std::vector<double> values;                    // one per pattern position
};

// Fill-reducing ordering of a sparse factorisation, chosen before it by the caller.
enum class SparseOrdering { Amd, NestedDissection };

struct SparseStorage {
    std::vector<SparseTriplet> triplets;   // off-diagonal contributions outside `compressed`, not summed;
                                           // emptied by factorise
    std::vector<double> diag;              // diagonal, summed in place
    CompressedUpper compressed;            // summed in place when a pattern is given; made or
                                           // widened by factorise from the triplets; diagonal
                                           // positions copied from diag on factorising
    std::shared_ptr<SparseFactor> factor;  // absent until a sparse factorisation succeeds
    std::size_t n = 0;
    SparseOrdering ordering = SparseOrdering::Amd;  // the only ordering tried
};

struct StiffnessMatrix {
    std::variant<SkylineMatrix, SparseStorage> storage;

    bool is_sparse() const { return storage.index() == 1; }
    std::size_t n() const;
    // i ≤ j; zero contributions are the caller's to skip.
    void add(std::size_t i, std::size_t j, double v);
    double diagonal(std::size_t j) const;
    void set_diagonal(std::size_t j, double v);
    // Largest |diagonal(i)| over i < count, NaN ignored; 0 for count 0.
    double max_abs_diagonal(std::size_t count) const;
    std::vector<double> diagonal_values(std::size_t a, std::size_t b) const;
};

// Adds e's contributions into s (the pattern's positions and the diagonal in place, the rest as
// triplets), its columns shared out among `threads` threads. Each position sums its contributions
// in element order, and within an element in term-pair order, as adding them one by one does:
// the sums are the same to the bit for any thread count.
void assemble_elements(SparseStorage& s, const ElementTerms& e, const EquationElements& by_eq, int threads);

// Sparse storage on the pattern of e (the diagonal and every non-zero off-diagonal contribution,
// the positions of the sweep form of sparse_pattern) with e's contributions summed into it (as
// assemble_elements sums them), in one sweep: each thread sums the columns of its own range and
// appends them to its part; one thread's part is the compressed arrays, several are joined.
StiffnessMatrix new_sparse_assembled(const ElementTerms& e, const EquationElements& by_eq, int threads);

StiffnessMatrix new_sparse(std::size_t n);
// Sparse storage that adds in place into `pattern` (zeros to start), with no triplets reserved.
StiffnessMatrix new_sparse(std::shared_ptr<const SparsePattern> pattern);
StiffnessMatrix new_skyline(std::vector<std::size_t> first_row);

// Why a sparse factorisation failed; `equation` is the equation of the offending pivot when known.
enum class SparseFailureKind { Refused, NotPositiveDefinite, WeakPivot };
struct SparseFailure {
    SparseFailureKind kind = SparseFailureKind::Refused;
    std::size_t equation = 0;
};

// Skyline: LDLᵀ (never fails). Sparse: Cholesky; on success no weak pivot, negative 0 and
// max_ratio 0. A sparse pivot L_kk² with K_kk ≤ 0, |K_kk|·tol ≥ L_kk² or NaN fails it.
Result<PivotReport, SparseFailure> factorise(StiffnessMatrix& k, double tol);
// The same; a sparse k whose pattern is that of `earlier` (a sparse matrix factorised before)
// takes over its ordering and symbolic analysis instead of making them again.
Result<PivotReport, SparseFailure> factorise(StiffnessMatrix& k, double tol, const StiffnessMatrix& earlier);
// The same, `earlier` to be discarded: when nothing else holds its factor and k has its pattern,
// that factor is refactorised in place (its values' storage and workspaces reused, none made
// afresh) and moves to k; `earlier` is left without a factor either way it is taken.
Result<PivotReport, SparseFailure> factorise(StiffnessMatrix& k, double tol, StiffnessMatrix&& earlier);

// The profile copy of a sparse matrix (nothing for a skyline one).
std::optional<SkylineMatrix> to_skyline(const StiffnessMatrix& k, const std::vector<std::size_t>& first_row);

// Bytes a profile matrix of `profile` entries over n equations needs.
std::size_t profile_bytes(std::size_t profile, std::size_t n);
// What this machine can hold for one matrix: 80 % of its physical memory.
std::size_t machine_memory_bytes();

// Sparse solves reuse workspaces inside the factor: one thread at a time per matrix.
void solve_in_place(const StiffnessMatrix& k, std::span<double> b);
void solve_many(const StiffnessMatrix& k, std::span<std::vector<double>> bs);
// In-place solve of the column-major n × cols block on the caller's thread alone (the BLAS pool
// left as it is): sparse as one block, skyline column by column, each column as solve_in_place
// gives it.
void solve_block(const StiffnessMatrix& k, double* block, std::size_t cols);
// Skyline only.
std::vector<double> null_vector(const StiffnessMatrix& k, std::size_t eq);

struct SparseTimes {
    double analyse_ms = 0.0;       // symbolic analysis with the ordering (or the copy of an earlier one)
    double numeric_ms = 0.0;       // numeric factorisation
    bool symbolic_reused = false;  // the ordering and symbolic analysis of an earlier factor
    int ordering = -1;             // the package's code of the ordering used (AMD 2, METIS 3, NESDIS 4)
    double flops = 0.0;            // of the numeric factorisation
};
SparseTimes sparse_factor_times(const StiffnessMatrix& k);

// Number of stored values of the sparse factor L (0 when none), for statistics.
std::size_t sparse_factor_entries(const StiffnessMatrix& k);

}  // namespace fea
