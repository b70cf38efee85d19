#include "results.hpp"

#include "progress_hook.hpp"
#include "skyline.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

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

// dst takes the shape of src with every value 0, keeping its buffers where they are large enough.
void zero_into(Results& dst, const Results& src) {
    auto rows = [](auto& d, const auto& from) {
        d.resize(from.size());
        std::fill(d.begin(), d.end(), typename std::decay_t<decltype(d)>::value_type{});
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
    Results r = source;
    each(r, [](double& x) { x = 0.0; });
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
    const bool all_signed = std::all_of(terms.begin(), terms.end(),
                                        [](const ComboTerm& t) { return t.set->kind == ResultKind::Signed; });
    if (type == ComboType::Linear && all_signed) {
        // a signed set's one copy is both its bounds: the sum is signed and held once
        for (const auto& t : terms) {
            if (stop_requested()) return;
            const double f = t.factor;
            zip(out.min, t.set->min, t.set->min, [f](double& a, double v, double) { a += f * v; });
        }
        out.max = Results{};  // no stale bounds from an earlier evaluation of another kind
        out.kind = ResultKind::Signed;
        return;
    }
    zero_into(out.max, out.min);
    switch (type) {
        case ComboType::Linear:
            for (const auto& t : terms) {
                if (stop_requested()) return;
                const double f = t.factor;
                const auto [lo, up] = bound_sources(t);
                zip(out.min, *lo, *lo, [f](double& a, double v, double) { a += f * v; });
                zip(out.max, *up, *up, [f](double& a, double v, double) { a += f * v; });
            }
            break;
        case ComboType::Envelope:
            for (std::size_t i = 0; i < terms.size(); ++i) {
                if (stop_requested()) return;
                const double f = terms[i].factor;
                const auto [lo, up] = bound_sources(terms[i]);
                if (i == 0) {
                    zip(out.min, *lo, *lo, [f](double& a, double v, double) { a = f * v; });
                    zip(out.max, *up, *up, [f](double& a, double v, double) { a = f * v; });
                } else {
                    // fmin/fmax take the other value when one is NaN
                    zip(out.min, *lo, *lo, [f](double& a, double v, double) { a = std::fmin(a, f * v); });
                    zip(out.max, *up, *up, [f](double& a, double v, double) { a = std::fmax(a, f * v); });
                }
            }
            break;
        case ComboType::AbsSum:
        case ComboType::Srss: {
            const bool squares = type == ComboType::Srss;
            for (const auto& t : terms) {
                if (stop_requested()) return;
                const double f = t.factor;
                const auto [lo, up] = bound_sources(t);
                zip(out.max, *lo, *up, [f, squares](double& a, double l, double u) {
                    const double m = std::fmax(std::abs(f * l), std::abs(f * u));
                    a += squares ? m * m : m;
                });
            }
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
