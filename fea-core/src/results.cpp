#include "results.hpp"

#include "progress_hook.hpp"
#include "skyline.hpp"
#include "threads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace fea {

namespace {

// f(acc, a, b) over every value of the common leading part of acc, a and b.
template <class F>
void zip(Results& acc, const Results& a, const Results& b, F f) {
    auto rows = [&](auto&& x, const auto& y, const auto& z) {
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
    for (auto& v : r.member_forces.values())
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
    auto data = [](auto&& v) { return v.empty() ? nullptr : v.front().data(); };
    auto flat = [&](const auto& v) { return std::pair<const double*, std::size_t>(data(v), v.size()); };
    rows(data(acc.displacements), acc.displacements.size(), 6, [&](const Results& r) { return flat(r.displacements); });
    rows(data(acc.reactions), acc.reactions.size(), 6, [&](const Results& r) { return flat(r.reactions); });
    for (std::size_t m = 0; m < acc.member_forces.size(); ++m) {
        if (m % 1024 == 1023 && stop_requested()) return;
        const std::span<Six> out = acc.member_forces[m];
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
    dst.member_forces.zero_like(src.member_forces);
    rows(dst.shell_forces, src.shell_forces);
    dst.totals = {};
}

// ---------------------------------------------------------------- the batch

// The tables of a set's values; the members' stations are one table, member after member.
enum class Table : std::uint8_t { Displacements, Reactions, Members, Shells, Totals };

const double* table_values(const Results& r, Table t) {
    auto data = [](const auto& v) { return v.empty() ? nullptr : v.front().data(); };
    switch (t) {
        case Table::Displacements:
            return data(r.displacements);
        case Table::Reactions:
            return data(r.reactions);
        case Table::Members:
            return data(r.member_forces.values());
        case Table::Shells:
            return data(r.shell_forces);
        case Table::Totals:
            return r.totals.data();
    }
    return nullptr;
}

bool same_shape(const Results& a, const Results& b) {
    if (a.displacements.size() != b.displacements.size() || a.reactions.size() != b.reactions.size() ||
        a.shell_forces.size() != b.shell_forces.size())
        return false;
    return a.member_forces.same_shape(b.member_forces);
}

// dst sized as src; where it has the size already its buffers and values stay (all are written).
void shape_like(Results& dst, const Results& src) {
    dst.displacements.resize(src.displacements.size());
    dst.reactions.resize(src.reactions.size());
    dst.member_forces.shape_like(src.member_forces);
    dst.shell_forces.resize(src.shell_forces.size());
}

// A stretch of values of the common shape: [from, to) of a table.
struct Stretch {
    Table table = Table::Displacements;
    std::size_t from = 0;
    std::size_t to = 0;
};

// Values per stretch: the stretch of every set a batch reads and writes stays in the second-level
// cache while each job runs over it.
constexpr std::size_t stretch_values = 512;

std::vector<Stretch> stretches_of(const Results& shape) {
    std::vector<Stretch> out;
    auto cut = [&](Table t, std::size_t values) {
        for (std::size_t from = 0; from < values; from += stretch_values)
            out.push_back({t, from, std::min(values, from + stretch_values)});
    };
    cut(Table::Displacements, 6 * shape.displacements.size());
    cut(Table::Reactions, 6 * shape.reactions.size());
    cut(Table::Members, 6 * shape.member_forces.values().size());
    cut(Table::Shells, 8 * shape.shell_forces.size());
    out.push_back({Table::Totals, 0, 6});
    return out;
}

// A job as the batch runs it: its kind and its terms' tables in the plan's lists.
struct JobPlan {
    ComboType type = ComboType::Linear;
    Results* min = nullptr;
    Results* max = nullptr;  // null for a signed sum, held once in min
    std::size_t first = 0;   // its terms: lower[first …], upper[first …], factor[first …]
    std::size_t count = 0;
};

struct BatchPlan {
    std::vector<JobPlan> jobs;
    std::vector<const Results*> lower;  // per term: the table giving its lower bound once scaled
    std::vector<const Results*> upper;  // and its upper bound
    std::vector<double> factor;
    std::size_t most_terms = 0;
};

// o[i] = 0 + Σ f_t v_t[i] in term order, as the passes of combine_results_into sum it.
void sum_stretch(double* o, std::size_t n, const double* const* v, const double* f, std::size_t nt) {
    const double* p0 = v[0];
    const double f0 = f[0];
    for (std::size_t i = 0; i < n; ++i) o[i] = 0.0 + f0 * p0[i];
    for (std::size_t t = 1; t < nt; ++t) {
        const double* p = v[t];
        const double ft = f[t];
        for (std::size_t i = 0; i < n; ++i) o[i] += ft * p[i];
    }
}

// o[i] = the least (upper: the largest) of f_t v_t[i], NaN skipped.
template <bool upper>
void envelope_stretch(double* o, std::size_t n, const double* const* v, const double* f, std::size_t nt) {
    const double* p0 = v[0];
    const double f0 = f[0];
    for (std::size_t i = 0; i < n; ++i) o[i] = f0 * p0[i];
    for (std::size_t t = 1; t < nt; ++t) {
        const double* p = v[t];
        const double ft = f[t];
        for (std::size_t i = 0; i < n; ++i) o[i] = upper ? max_not_nan(o[i], ft * p[i]) : min_not_nan(o[i], ft * p[i]);
    }
}

// hi[i] = Σ m_t (squares: √Σ m_t²), m_t = max(|f_t l_t[i]|, |f_t u_t[i]|); lo[i] = −hi[i].
template <bool squares>
void magnitude_stretch(double* lo, double* hi, std::size_t n, const double* const* l, const double* const* u,
                       const double* f, std::size_t nt) {
    for (std::size_t t = 0; t < nt; ++t) {
        const double* pl = l[t];
        const double* pu = u[t];
        const double ft = f[t];
        for (std::size_t i = 0; i < n; ++i) {
            const double m = max_not_nan(std::abs(ft * pl[i]), std::abs(ft * pu[i]));
            const double add = squares ? m * m : m;
            hi[i] = t == 0 ? 0.0 + add : hi[i] + add;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (squares) hi[i] = std::sqrt(hi[i]);
        lo[i] = -hi[i];
    }
}

// Every job of the plan over values [from, to) of one table; `a` and `b` hold room for the
// pointers of the most terms of a job.
void run_stretch(const BatchPlan& plan, Table table, std::size_t from, std::size_t to, std::vector<const double*>& a,
                 std::vector<const double*>& b) {
    const std::size_t n = to - from;
    if (n == 0) return;
    for (const JobPlan& j : plan.jobs) {
        const double* f = plan.factor.data() + j.first;
        for (std::size_t t = 0; t < j.count; ++t) {
            a[t] = table_values(*plan.lower[j.first + t], table) + from;
            b[t] = table_values(*plan.upper[j.first + t], table) + from;
        }
        double* lo = const_cast<double*>(table_values(*j.min, table)) + from;
        double* hi = j.max ? const_cast<double*>(table_values(*j.max, table)) + from : nullptr;
        switch (j.type) {
            case ComboType::Linear:
                sum_stretch(lo, n, a.data(), f, j.count);
                if (hi) sum_stretch(hi, n, b.data(), f, j.count);
                break;
            case ComboType::Envelope:
                envelope_stretch<false>(lo, n, a.data(), f, j.count);
                envelope_stretch<true>(hi, n, b.data(), f, j.count);
                break;
            case ComboType::AbsSum:
                magnitude_stretch<false>(lo, hi, n, a.data(), b.data(), f, j.count);
                break;
            case ComboType::Srss:
                magnitude_stretch<true>(lo, hi, n, a.data(), b.data(), f, j.count);
                break;
        }
    }
}

// The plan of a batch that can run fused: its outputs named, shaped and given their kinds; nullopt
// when a term names a later job's set or a set read has another shape than the first term's.
std::optional<BatchPlan> plan_batch(std::span<const ComboJob> jobs) {
    // the jobs' sets, to tell a term over an earlier job's set from one over a finished set
    std::vector<std::pair<const ResultSet*, std::size_t>> outs;
    outs.reserve(jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) outs.emplace_back(jobs[j].out, j);
    std::sort(outs.begin(), outs.end());
    auto job_of = [&](const ResultSet* s) -> std::optional<std::size_t> {
        const auto it = std::lower_bound(outs.begin(), outs.end(), std::make_pair(s, std::size_t(0)));
        if (it == outs.end() || it->first != s) return std::nullopt;
        return it->second;
    };
    const Results& shape = jobs.front().terms.front().set->min;
    std::vector<const ResultSet*> read;
    for (std::size_t j = 0; j < jobs.size(); ++j)
        for (const ComboTerm& t : jobs[j].terms) {
            const auto k = job_of(t.set);
            if (k && *k >= j) return std::nullopt;
            if (!k) read.push_back(t.set);
        }
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    for (const ResultSet* s : read)
        if (!same_shape(s->min, shape) || (s->kind != ResultKind::Signed && !same_shape(s->max, shape)))
            return std::nullopt;

    BatchPlan plan;
    plan.jobs.reserve(jobs.size());
    for (const ComboJob& job : jobs) {
        ResultSet& out = *job.out;
        const bool all_signed = std::all_of(job.terms.begin(), job.terms.end(),
                                            [](const ComboTerm& t) { return t.set->kind == ResultKind::Signed; });
        const bool signed_out = job.type == ComboType::Linear && all_signed;
        out.name.assign(job.name);
        shape_like(out.min, shape);
        if (signed_out)
            out.max = Results{};  // no stale bounds from an earlier evaluation of another kind
        else
            shape_like(out.max, shape);
        out.kind = signed_out ? ResultKind::Signed : ResultKind::MaxMin;  // read by the later jobs' terms
        JobPlan jp{job.type, &out.min, signed_out ? nullptr : &out.max, plan.factor.size(), job.terms.size()};
        for (const ComboTerm& t : job.terms) {
            const auto [lo, up] = bound_sources(t);
            plan.lower.push_back(lo);
            plan.upper.push_back(up);
            plan.factor.push_back(t.factor);
        }
        plan.most_terms = std::max(plan.most_terms, job.terms.size());
        plan.jobs.push_back(jp);
    }
    return plan;
}

}  // namespace

// ---------------------------------------------------------------- member forces

MemberForces::MemberForces(std::initializer_list<std::vector<Six>> members) {
    for (const auto& m : members) push_back(m);
}

MemberForces::MemberForces(const std::vector<std::vector<Six>>& members) {
    std::size_t n = 0;
    for (const auto& m : members) n += m.size();
    values_.reserve(n);
    first_.reserve(members.size() + 1);
    for (const auto& m : members) push_back(m);
}

void MemberForces::assign(std::size_t members, std::size_t stations, const Six& v) {
    shape(members, [stations](std::size_t) { return stations; });
    std::fill(values_.begin(), values_.end(), v);
}

void MemberForces::assign(std::size_t members, std::span<const Six> stations) {
    shape(members, [&](std::size_t) { return stations.size(); });
    for (std::size_t m = 0; m < members; ++m) std::copy(stations.begin(), stations.end(), (*this)[m].begin());
}

void MemberForces::shape_like(const MemberForces& like) {
    if (first_ == like.first_) return;
    first_ = like.first_;
    values_.assign(like.values_.size(), Six{});
}

void MemberForces::zero_like(const MemberForces& like) {
    first_ = like.first_;
    values_.assign(like.values_.size(), Six{});  // each value written once
}

void MemberForces::push_back(std::span<const Six> stations) {
    if (first_.empty()) first_.push_back(0);
    values_.insert(values_.end(), stations.begin(), stations.end());
    first_.push_back(values_.size());
}

void MemberForces::set(std::size_t m, std::span<const Six> stations) {
    const std::vector<Six> copy(stations.begin(), stations.end());  // stations may lie in this table
    resize_member(m, copy.size());
    std::copy(copy.begin(), copy.end(), (*this)[m].begin());
}

void MemberForces::resize(std::size_t members, std::span<const Six> stations) {
    if (members <= size()) {
        first_.resize(members == 0 ? 0 : members + 1);
        values_.resize(members == 0 ? 0 : first_.back());
        return;
    }
    const std::vector<Six> copy(stations.begin(), stations.end());
    while (size() < members) push_back(copy);
}

void MemberForces::resize_member(std::size_t m, std::size_t stations, const Six& v) {
    const std::size_t had = first_[m + 1] - first_[m];
    const auto at = values_.begin() + std::ptrdiff_t(first_[m] + std::min(had, stations));
    if (stations > had)
        values_.insert(at, stations - had, v);
    else
        values_.erase(at, at + std::ptrdiff_t(had - stations));
    for (std::size_t k = m + 1; k < first_.size(); ++k) first_[k] = first_[k] + stations - had;
}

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

void combine_batch(std::span<const ComboJob> jobs) {
    if (jobs.empty()) return;
    for (const ComboJob& job : jobs) {
        if (job.terms.empty()) fatal("assertion failed: !terms.is_empty()");
        for (const auto& t : job.terms)
            if (t.set == job.out) fatal("combination written over one of its own terms");
    }
    std::optional<BatchPlan> plan = plan_batch(jobs);
    if (!plan) {
        for (const ComboJob& job : jobs) {
            if (stop_requested()) return;
            combine_results_into(*job.out, job.name, job.type, job.terms);
        }
        return;
    }
    if (stop_requested()) return;
    const std::vector<Stretch> stretches = stretches_of(*plan->jobs.front().min);
    const int threads = loop_threads(stretches.size() * plan->jobs.size(), 2048);
    parallel_chunks(stretches.size(), threads, [&](std::size_t begin, std::size_t end) {
        std::vector<const double*> a(plan->most_terms), b(plan->most_terms);
        for (std::size_t k = begin; k < end && !stop_requested(); ++k) {
            const Stretch& s = stretches[k];
            run_stretch(*plan, s.table, s.from, s.to, a, b);
        }
    });
}

const ResultSet* find_result(std::span<const ResultSet> sets, std::string_view name) {
    for (const auto& s : sets)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace fea
