// Result sets: one named lower and upper bound of every value of the model (joint displacements
// and reactions, member station forces, shell resultants, reaction totals), and the evaluation of
// linear, envelope, absolute-sum and SRSS combinations of earlier sets. Units: kN, m, rad.
#pragma once

#include "model.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fea {

using Six = std::array<double, 6>;

// Every member's station values in one buffer, member after member; a member's stations are a
// span into it. Shaped as a whole (assign, shape_like, push_back); the values are written in
// place. `set` and `resize` of single members move the members after it: for building small
// tables, not for loops over a model.
class MemberForces {
public:
    // A const or mutable view of the members as spans, for range-for and algorithms.
    template <class Table, class Value>
    class Iterator {
    public:
        using value_type = std::span<Value>;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(Table* t, std::size_t m) : t_(t), m_(m) {}
        std::span<Value> operator*() const { return (*t_)[m_]; }
        Iterator& operator++() {
            ++m_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++m_;
            return old;
        }
        bool operator==(const Iterator& o) const { return m_ == o.m_; }

    private:
        Table* t_ = nullptr;
        std::size_t m_ = 0;
    };
    using iterator = Iterator<MemberForces, Six>;
    using const_iterator = Iterator<const MemberForces, const Six>;

    MemberForces() = default;
    MemberForces(std::initializer_list<std::vector<Six>> members);
    explicit MemberForces(const std::vector<std::vector<Six>>& members);

    std::size_t size() const { return first_.empty() ? 0 : first_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::span<Six> operator[](std::size_t m) { return {values_.data() + first_[m], first_[m + 1] - first_[m]}; }
    std::span<const Six> operator[](std::size_t m) const {
        return {values_.data() + first_[m], first_[m + 1] - first_[m]};
    }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    // Every member's stations, member after member.
    std::span<Six> values() { return values_; }
    std::span<const Six> values() const { return values_; }
    // Where member m's stations start in values().
    std::size_t first(std::size_t m) const { return first_[m]; }

    // `members` members of `stations` each, every value `v`.
    void assign(std::size_t members, std::size_t stations, const Six& v = Six{});
    // `members` members, each with the stations given.
    void assign(std::size_t members, std::span<const Six> stations);
    void assign(std::size_t members, std::initializer_list<Six> stations) {
        assign(members, std::span<const Six>(stations.begin(), stations.size()));
    }
    // The shape of `like`, keeping the buffer where it is large enough and, with the shape
    // already, every value; otherwise the values are 0.
    void shape_like(const MemberForces& like);
    // The shape of `like` with every value 0, the buffer kept where it is large enough.
    void zero_like(const MemberForces& like);
    // The same members with the same station counts.
    bool same_shape(const MemberForces& o) const { return first_ == o.first_; }
    // Members of the station counts given (count(m) for m < members), every value 0, the buffer kept.
    template <class Count>
    void shape(std::size_t members, Count count) {
        first_.resize(members + 1);
        first_[0] = 0;
        for (std::size_t m = 0; m < members; ++m) first_[m + 1] = first_[m] + count(m);
        if (members == 0) first_.clear();
        values_.assign(members == 0 ? 0 : first_.back(), Six{});
    }
    void clear() {
        values_.clear();
        first_.clear();
    }
    // A member more, at the end, with the stations given.
    void push_back(std::span<const Six> stations);
    void push_back(std::initializer_list<Six> stations) {
        push_back(std::span<const Six>(stations.begin(), stations.size()));
    }
    // Member m's stations replaced by those given.
    void set(std::size_t m, std::span<const Six> stations);
    void set(std::size_t m, std::initializer_list<Six> stations) {
        set(m, std::span<const Six>(stations.begin(), stations.size()));
    }
    // `members` members: the first ones kept, those added with the stations given.
    void resize(std::size_t members, std::span<const Six> stations = {});
    // Member m with `stations` stations: the first ones kept, those added `v`.
    void resize_member(std::size_t m, std::size_t stations, const Six& v = Six{});
    // Same shape and values (the buffers' spare room aside).
    friend bool operator==(const MemberForces& a, const MemberForces& b) {
        return a.first_ == b.first_ && a.values_ == b.values_;
    }

private:
    std::vector<Six> values_;
    std::vector<std::size_t> first_;  // per member where its stations start, then the end; empty with none
};

struct Results {
    std::vector<Six> displacements;                   // per joint: UX, UY, UZ (m), RX, RY, RZ (rad)
    std::vector<Six> reactions;                       // per joint: FX, FY, FZ (kN), MX, MY, MZ (kN·m)
    MemberForces member_forces;                       // per member, per station: N, V2, V3, T, M2, M3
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
