// Result sets: one named lower and upper bound of every value of the model (joint displacements
// and reactions, member station forces, shell resultants, reaction totals), and the evaluation of
// linear, envelope, absolute-sum and SRSS combinations of earlier sets. Units: kN, m, rad.
#pragma once

#include "model.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fea {

using Six = std::array<double, 6>;

struct Results {
    std::vector<Six> displacements;                   // per joint: UX, UY, UZ (m), RX, RY, RZ (rad)
    std::vector<Six> reactions;                       // per joint: FX, FY, FZ (kN), MX, MY, MZ (kN·m)
    std::vector<std::vector<Six>> member_forces;      // per member, per station: N, V2, V3, T, M2, M3
    std::vector<std::array<double, 8>> shell_forces;  // Nx, Ny, Nxy, Mx, My, Mxy, Vx, Vy
    Six totals{};                                     // reaction sums FX, FY, FZ and moments about origin
};

enum class ResultKind : std::uint8_t {
    Signed = 0,    // the signed values, held once in min
    Spectral = 1,  // max the combined modal magnitudes, min the same negated
    MaxMin = 2,    // independent lower and upper bounds
};

// A Signed set holds its values once, in `min`; its `max` stays empty (a default Results) and
// both bounds are `min`. Spectral and MaxMin sets hold both bounds. Readers take the bounds
// through lower() and upper(), never `max` directly; writers of a Signed set write `min` only.
struct ResultSet {
    std::string name;
    Results min;
    Results max;
    ResultKind kind = ResultKind::Signed;
};

// The lower bound of every value.
inline const Results& lower(const ResultSet& s) { return s.min; }
// The upper bound of every value: `min` for a Signed set, `max` otherwise.
inline const Results& upper(const ResultSet& s) { return s.kind == ResultKind::Signed ? s.min : s.max; }

// The set's distinct bound tables, upper then lower; a Signed set's one table once. For loops
// after the extremes of both bounds, which would read a Signed set's table twice.
struct BoundTables {
    std::array<const Results*, 2> tables{};
    std::size_t count = 0;
    const Results* const* begin() const { return tables.data(); }
    const Results* const* end() const { return tables.data() + count; }
};
inline BoundTables bound_tables(const ResultSet& s) {
    if (s.kind == ResultKind::Signed) return {{&s.min, nullptr}, 1};
    return {{&s.max, &s.min}, 2};
}

// One term of a combination: an earlier set (not owned) and its factor.
struct ComboTerm {
    const ResultSet* set = nullptr;
    double factor = 0.0;
};

// Same shape as source, every value 0.
Results zeroed_results(const Results& source);

// Evaluates one combination; the result has the shape of the first term's set. An empty term
// list is a caller fault and stops the program.
ResultSet combine_results(std::string_view name, ComboType type, std::span<const ComboTerm> terms);
// The same written into `out`, whose buffers are reused where they are large enough (a set
// evaluated again keeps its storage). `out` must not be one of the terms' sets. A stopped job's
// combination is left half summed, for its caller to drop.
void combine_results_into(ResultSet& out, std::string_view name, ComboType type, std::span<const ComboTerm> terms);

// One combination of a batch: the set it is written into (not owned) and its terms, which may name
// the sets of earlier combinations of the batch.
struct ComboJob {
    ResultSet* out = nullptr;
    std::string_view name;
    ComboType type = ComboType::Linear;
    std::span<const ComboTerm> terms;
};

// Every job as combine_results_into evaluates it, in order, to the same values bit for bit; an
// empty term list or a job over its own set stops the program as there. When every set read has
// the shape of the first job's first term, all the jobs are evaluated together one stretch of
// values at a time (the stretches shared out over threads as the work pays): each term's values are read once
// into cache for every job that uses them, a later job reads an earlier one's values there, and an
// envelope is updated in place; otherwise one job after another. Outputs keep their buffers where
// they have the shape; the terms' tables are gathered once per batch, nothing is allocated per
// value. A stopped batch leaves its outputs half made, for the caller to drop.
void combine_batch(std::span<const ComboJob> jobs);

// The first set named exactly `name` (byte for byte), or nullptr.
const ResultSet* find_result(std::span<const ResultSet> sets, std::string_view name);

}  // namespace fea
