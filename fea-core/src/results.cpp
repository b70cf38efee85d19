#include "results.hpp"

#include "progress_hook.hpp"
#include "skyline.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace fea {

namespace {

// f(acc, a, b) over every value of the common leading part of acc, a and b.
template <class F>
void zip(Results& acc, const Results& a, const Results& b, F f) {
    auto rows = [&](auto& x, const auto& y, const auto& z) {
        const std::size_t m = std::min({x.size(), y.size(), z.size()});
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t k = 0; k < x[i].size(); ++k) f(x[i][k], y[i][k], z[i][k]);
    };
    rows(acc.displacements, a.displacements, b.displacements);
    rows(acc.reactions, a.reactions, b.reactions);
    const std::size_t nm = std::min({acc.member_forces.size(), a.member_forces.size(), b.member_forces.size()});
    for (std::size_t m = 0; m < nm; ++m) rows(acc.member_forces[m], a.member_forces[m], b.member_forces[m]);
    rows(acc.shell_forces, a.shell_forces, b.shell_forces);
    for (std::size_t k = 0; k < 6; ++k) f(acc.totals[k], a.totals[k], b.totals[k]);
}

template <class F>
void each(Results& r, F f) {
    for (auto& v : r.displacements)
        for (auto& x : v) f(x);
    for (auto& v : r.reactions)
        for (auto& x : v) f(x);
    for (auto& m : r.member_forces)
        for (auto& v : m)
            for (auto& x : v) f(x);
    for (auto& v : r.shell_forces)
        for (auto& x : v) f(x);
    for (auto& x : r.totals) f(x);
}

// The term's sets giving its lower and upper bound once scaled by f (exchanged when f < 0).
std::pair<const Results*, const Results*> bound_sources(const ComboTerm& t) {
    if (t.factor < 0.0) return {&upper(*t.set), &lower(*t.set)};
    return {&lower(*t.set), &upper(*t.set)};
}

// One term of a combination pass: the tables giving its values (a, and b where two are read) and
// its factor.
struct Pass {
    const Results* a = nullptr;
    const Results* b = nullptr;
    double factor = 0.0;
};

// Values per block of a row table: the block of acc stays in the first-level cache while every
// term is added into it.
constexpr std::size_t block_values = 2048;

// op(acc[i], a[i], b[i], factor, first) for every term in order over each value of acc, term by
// term over one contiguous block of values at a time: the same arithmetic, in the same order per
// value, as a whole pass over acc per term. Each term reaches the common leading part of acc and
// its own tables.
template <class Op>
void combine_blocks(Results& acc, std::span<const Pass> terms, Op op) {
    if (stop_requested()) return;
    const std::size_t nt = terms.size();
    // rows of `width` doubles each: acc's and every term's, each counted to its common part
    auto rows = [&](double* out, std::size_t out_rows, std::size_t width, auto table_of) {
        for (std::size_t from = 0; from < out_rows * width; from += block_values) {
            const std::size_t to = std::min(out_rows * width, from + block_values);
            for (std::size_t t = 0; t < nt; ++t) {
                const auto [pa, na] = table_of(*terms[t].a);
                const auto [pb, nb] = table_of(*terms[t].b);
                const std::size_t end = std::min({to, na * width, nb * width});
                const double f = terms[t].factor;
                const bool first = t == 0;
                for (std::size_t i = from; i < end; ++i) op(out[i], pa[i], pb[i], f, first);
            }
        }
    };
    auto data = [](auto& v) { return v.empty() ? nullptr : v.front().data(); };
    auto flat = [&](const auto& v) { return std::pair<const double*, std::size_t>(data(v), v.size()); };
    rows(data(acc.displacements), acc.displacements.size(), 6, [&](const Results& r) { return flat(r.displacements); });
    rows(data(acc.reactions), acc.reactions.size(), 6, [&](const Results& r) { return flat(r.reactions); });
    for (std::size_t m = 0; m < acc.member_forces.size(); ++m) {
        if (m % 1024 == 1023 && stop_requested()) return;
        auto& out = acc.member_forces[m];
        rows(data(out), out.size(), 6, [&](const Results& r) {
            return m < r.member_forces.size() ? flat(r.member_forces[m])
                                              : std::pair<const double*, std::size_t>(nullptr, 0);
        });
    }
    rows(data(acc.shell_forces), acc.shell_forces.size(), 8, [&](const Results& r) { return flat(r.shell_forces); });
    rows(acc.totals.data(), 1, 6,
         [](const Results& r) { return std::pair<const double*, std::size_t>(r.totals.data(), 1); });
}

// std::fmin and std::fmax as inline code the loops above vectorise: the other value when one is
// NaN, and otherwise, as the library's, y for x = y (so fmin(+0, −0) is −0).
inline double min_not_nan(double x, double y) { return (x < y || y != y) ? x : y; }
inline double max_not_nan(double x, double y) { return (x > y || y != y) ? x : y; }

// dst takes the shape of src with every value 0, keeping its buffers where they are large enough.
void zero_into(Results& dst, const Results& src) {
    auto rows = [](auto& d, const auto& from) {
        d.assign(from.size(), typename std::decay_t<decltype(d)>::value_type{});  // each value written once
    };
    rows(dst.displacements, src.displacements);
    rows(dst.reactions, src.reactions);
    dst.member_forces.resize(src.member_forces.size());
    for (std::size_t m = 0; m < src.member_forces.size(); ++m) rows(dst.member_forces[m], src.member_forces[m]);
    rows(dst.shell_forces, src.shell_forces);
    dst.totals = {};
}

}  // namespace

Results zeroed_results(const Results& source) {
    Results r;
    zero_into(r, source);  // sized, not copied: the source's values are never read
    return r;
}

ResultSet combine_results(std::string_view name, ComboType type, std::span<const ComboTerm> terms) {
    ResultSet out;
    combine_results_into(out, name, type, terms);
    return out;
}

void combine_results_into(ResultSet& out, std::string_view name, ComboType type, std::span<const ComboTerm> terms) {
    if (terms.empty()) fatal("assertion failed: !terms.is_empty()");
    for (const auto& t : terms)
        if (t.set == &out) fatal("combination written over one of its own terms");
    out.name.assign(name);
    zero_into(out.min, terms.front().set->min);
    const bool all_signed =
        std::all_of(terms.begin(), terms.end(), [](const ComboTerm& t) { return t.set->kind == ResultKind::Signed; });
    // the scratch of the passes, kept by each thread from one combination to the next
    thread_local std::vector<Pass> lower_passes, upper_passes;
    lower_passes.clear();
    upper_passes.clear();
    for (const auto& t : terms) {
        const auto [lo, up] = bound_sources(t);
        lower_passes.push_back({lo, lo, t.factor});
        upper_passes.push_back({up, up, t.factor});
    }
    const auto add = [](double& a, double v, double, double f, bool) { a += f * v; };
    if (type == ComboType::Linear && all_signed) {
        // a signed set's one copy is both its bounds: the sum is signed and held once
        combine_blocks(out.min, lower_passes, add);
        out.max = Results{};  // no stale bounds from an earlier evaluation of another kind
        out.kind = ResultKind::Signed;
        return;
    }
    zero_into(out.max, out.min);
    switch (type) {
        case ComboType::Linear:
            combine_blocks(out.min, lower_passes, add);
            combine_blocks(out.max, upper_passes, add);
            break;
        case ComboType::Envelope:
            // fmin/fmax semantics: the other value when one is NaN
            combine_blocks(out.min, lower_passes, [](double& a, double v, double, double f, bool first) {
                a = first ? f * v : min_not_nan(a, f * v);
            });
            combine_blocks(out.max, upper_passes, [](double& a, double v, double, double f, bool first) {
                a = first ? f * v : max_not_nan(a, f * v);
            });
            break;
        case ComboType::AbsSum:
        case ComboType::Srss: {
            const bool squares = type == ComboType::Srss;
            for (std::size_t t = 0; t < terms.size(); ++t) upper_passes[t].a = lower_passes[t].a;  // (lo, up)
            combine_blocks(out.max, upper_passes, [squares](double& a, double l, double u, double f, bool) {
                const double m = max_not_nan(std::abs(f * l), std::abs(f * u));
                a += squares ? m * m : m;
            });
            if (squares) each(out.max, [](double& x) { x = std::sqrt(x); });
            zip(out.min, out.max, out.max, [](double& a, double u, double) { a = -u; });
            break;
        }
    }
    out.kind = ResultKind::MaxMin;  // a signed linear combination returned above
}

const ResultSet* find_result(std::span<const ResultSet> sets, std::string_view name) {
    for (const auto& s : sets)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace fea
