#include "kmat.hpp"

#include "threads.hpp"

#include <cholmod.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace fea {

namespace {

// The package's factor and workspaces are its largest blocks: in huge pages they cost a few page
// faults instead of one per 4 KiB. Set once, before the first factor; the functions are glibc's
// own, so a block the package took before is freed the same way.
void use_hinted_allocator() {
    static const bool done = [] {
        SuiteSparse_config.malloc_func = hinted_malloc;
        SuiteSparse_config.calloc_func = hinted_calloc;
        SuiteSparse_config.realloc_func = hinted_realloc;
        SuiteSparse_config.free_func = hinted_free;
        return true;
    }();
    (void)done;
}

}  // namespace

struct SparseFactor {
    cholmod_common c{};
    cholmod_factor* l = nullptr;
    std::shared_ptr<const SparsePattern> pattern;  // the analysed upper-triangle pattern
    double flops = 0.0;                            // of the numeric factorisation
    bool symbolic_reused = false;
    // solve workspaces, reused from call to call (the factor is used by one thread at a time)
    cholmod_dense* x = nullptr;
    cholmod_dense* y = nullptr;
    cholmod_dense* e = nullptr;
    std::size_t n = 0;
    double analyse_ms = 0.0;
    double numeric_ms = 0.0;
    int ordering = -1;  // the package's code of the fill-reducing ordering used

    SparseFactor() {
        use_hinted_allocator();
        cholmod_l_start(&c);
        c.print = 0;
        c.supernodal = CHOLMOD_SUPERNODAL;
        // one ordering, the storage's (set in factorise_sparse): never a trial thrown away
        c.nmethods = 1;
        for (auto& m : c.method) {
            m.prune_dense = 10.0;
            m.aggressive = 1;
        }
        c.postorder = 1;
        c.nrelax[0] = 4;
        c.nrelax[1] = 16;
        c.nrelax[2] = 48;
        c.zrelax[0] = 0.8;
        c.zrelax[1] = 0.1;
        c.zrelax[2] = 0.05;
        c.quick_return_if_not_posdef = 1;
    }
    ~SparseFactor() {
        if (x) cholmod_l_free_dense(&x, &c);
        if (y) cholmod_l_free_dense(&y, &c);
        if (e) cholmod_l_free_dense(&e, &c);
        if (l) cholmod_l_free_factor(&l, &c);
        cholmod_l_finish(&c);
    }
    SparseFactor(const SparseFactor&) = delete;
    SparseFactor& operator=(const SparseFactor&) = delete;
};

std::size_t StiffnessMatrix::n() const {
    if (const auto* s = std::get_if<SkylineMatrix>(&storage)) return s->n;
    return std::get<SparseStorage>(storage).n;
}

void StiffnessMatrix::add(std::size_t i, std::size_t j, double v) {
    if (auto* s = std::get_if<SkylineMatrix>(&storage)) return s->add(i, j, v);
    auto& sp = std::get<SparseStorage>(storage);
    if (i == j) {
        sp.diag[i] += v;
        return;
    }
    const std::size_t r = std::min(i, j), c = std::max(i, j);
    if (sp.compressed.pattern)
        if (const auto q = pattern_position(*sp.compressed.pattern, r, c)) {
            sp.compressed.values[*q] += v;
            return;
        }
    sp.triplets.push_back({std::uint32_t(r), std::uint32_t(c), v});
}

std::optional<std::size_t> pattern_position(const SparsePattern& p, std::size_t i, std::size_t j) {
    if (j + 1 >= p.col_ptr.size()) return std::nullopt;
    const auto first = p.row_idx.begin() + p.col_ptr[j];
    const auto last = p.row_idx.begin() + p.col_ptr[j + 1];
    const auto it = std::lower_bound(first, last, std::int64_t(i));
    if (it == last || *it != std::int64_t(i)) return std::nullopt;
    return std::size_t(it - p.row_idx.begin());
}

std::optional<SparsePattern> sparse_pattern(std::size_t n, const std::function<void(const PositionSink&)>& sweep) {
    // count per column, place rows into column buckets, then sort and merge each column
    std::vector<std::size_t> start(n + 1, 0);
    bool bad = false;
    sweep([&](std::size_t r, std::size_t c) {
        if (r >= c || c >= n)
            bad = true;
        else
            ++start[c + 1];
    });
    if (bad) return std::nullopt;
    for (std::size_t j = 0; j < n; ++j) start[j + 1] += start[j];
    std::vector<std::uint32_t> rows(start[n]);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        sweep([&](std::size_t r, std::size_t c) {
            if (r < c && c < n && next[c] < start[c + 1]) rows[next[c]++] = std::uint32_t(r);
        });
    }
    SparsePattern p;
    p.col_ptr.assign(n + 1, 0);
    std::size_t nnz = n;
    for (std::size_t j = 0; j < n; ++j) {
        std::sort(rows.begin() + std::ptrdiff_t(start[j]), rows.begin() + std::ptrdiff_t(start[j + 1]));
        for (std::size_t q = start[j]; q < start[j + 1]; ++q)
            if (q == start[j] || rows[q] != rows[q - 1]) ++nnz;
    }
    p.row_idx.reserve(nnz);
    for (std::size_t j = 0; j < n; ++j) {
        p.col_ptr[j] = std::int64_t(p.row_idx.size());
        for (std::size_t q = start[j]; q < start[j + 1]; ++q)
            if (q == start[j] || rows[q] != rows[q - 1]) p.row_idx.push_back(rows[q]);
        p.row_idx.push_back(std::int64_t(j));
    }
    p.col_ptr[n] = std::int64_t(p.row_idx.size());
    return p;
}

namespace {

// Calls f(q) once for each equation q element el has a term on, in term order. Terms ordered by
// equation are told apart from their neighbours; others are marked in `seen` (made on first
// need, n entries), whose entries name the element that saw them last.
template <class F>
void each_equation_of(const ElementTerms& e, std::size_t el, std::size_t n, std::vector<std::uint32_t>& seen, F&& f) {
    const std::size_t t0 = e.start[el], t1 = e.start[el + 1];
    bool in_order = true;
    for (std::size_t t = t0 + 1; t < t1 && in_order; ++t) in_order = e.eq[t] >= e.eq[t - 1];
    if (in_order) {
        for (std::size_t t = t0; t < t1; ++t)
            if (t == t0 || e.eq[t] != e.eq[t - 1]) f(std::size_t(e.eq[t]));
        return;
    }
    if (seen.empty()) seen.assign(n, std::uint32_t(-1));
    for (std::size_t t = t0; t < t1; ++t) {
        const std::size_t q = e.eq[t];
        if (seen[q] == el) continue;
        seen[q] = std::uint32_t(el);
        f(q);
    }
}

}  // namespace

std::optional<EquationElements> equation_elements(const ElementTerms& e, std::size_t n, int threads) {
    const std::size_t ne = e.size();
    for (const std::uint32_t q : e.eq)
        if (q >= n) return std::nullopt;
    EquationElements out;
    out.start.assign(n + 1, 0);
    const std::size_t chunks =
        std::min<std::size_t>(std::size_t(std::max(1, threads)), std::max<std::size_t>(1, ne / 1000));
    // per chunk of elements, its count on each equation, then where in each equation's list its
    // first entry goes
    const auto first_of = [&](std::size_t c) { return ne * c / chunks; };
    std::vector<std::vector<std::uint32_t>> at(chunks), seen(chunks);
    parallel_chunks(chunks, int(chunks), [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
            auto& count = at[c];
            count.assign(n, 0);
            for (std::size_t el = first_of(c); el < first_of(c + 1); ++el)
                each_equation_of(e, el, n, seen[c], [&](std::size_t q) { ++count[q]; });
        }
    });
    parallel_chunks(n, int(chunks), [&](std::size_t q0, std::size_t q1) {
        for (std::size_t q = q0; q < q1; ++q) {
            std::uint32_t sum = 0;
            for (std::size_t c = 0; c < chunks; ++c) {
                const std::uint32_t count = at[c][q];
                at[c][q] = sum;
                sum += count;
            }
            out.start[q + 1] = sum;
        }
    });
    for (std::size_t j = 0; j < n; ++j) out.start[j + 1] += out.start[j];
    reserve_large_touched(out.element, out.start[n], int(chunks));
    out.element.resize(out.start[n]);
    parallel_chunks(chunks, int(chunks), [&](std::size_t c0, std::size_t c1) {
        for (std::size_t c = c0; c < c1; ++c) {
            auto& next = at[c];
            std::fill(seen[c].begin(), seen[c].end(), std::uint32_t(-1));
            for (std::size_t el = first_of(c); el < first_of(c + 1); ++el)
                each_equation_of(e, el, n, seen[c],
                                 [&](std::size_t q) { out.element[out.start[q] + next[q]++] = std::uint32_t(el); });
        }
    });
    return out;
}

namespace {

// e's terms with each element's own ordered by equation, terms on one equation kept in their
// order: an element's terms on a column and on the rows above it are then one run, and each
// position still receives its contributions in the order adding them one by one gives. e's own
// arrays when they are in that order already, else a sorted copy.
struct SortedTerms {
    const std::uint32_t* local = nullptr;
    const std::uint32_t* eq = nullptr;
    const double* coef = nullptr;
    std::vector<std::uint32_t> own_local;  // the copy, when one is needed
    std::vector<std::uint32_t> own_eq;
    std::vector<double> own_coef;
};

bool terms_in_order(const ElementTerms& e) {
    for (std::size_t el = 0; el < e.size(); ++el)
        for (std::size_t t = e.start[el] + 1; t < e.start[el + 1]; ++t)
            if (e.eq[t] < e.eq[t - 1]) return false;
    return true;
}

SortedTerms sorted_terms(const ElementTerms& e, int threads) {
    SortedTerms s;
    if (terms_in_order(e)) {
        s.local = e.local.data();
        s.eq = e.eq.data();
        s.coef = e.coef.data();
        return s;
    }
    const std::size_t nt = e.eq.size();
    reserve_large(s.own_local, nt);
    reserve_large(s.own_eq, nt);
    reserve_large(s.own_coef, nt);
    s.own_local.resize(nt);
    s.own_eq.resize(nt);
    s.own_coef.resize(nt);
    parallel_chunks(e.size(), threads, [&](std::size_t first, std::size_t last) {
        std::vector<std::uint32_t> idx;
        for (std::size_t el = first; el < last; ++el) {
            const std::size_t t0 = e.start[el], m = e.start[el + 1] - t0;
            idx.resize(m);
            // insertion sort: stable, and an element has a few dozen terms
            for (std::size_t i = 0; i < m; ++i) {
                const std::uint32_t key = e.eq[t0 + i];
                std::size_t at = i;
                for (; at > 0 && e.eq[t0 + idx[at - 1]] > key; --at) idx[at] = idx[at - 1];
                idx[at] = std::uint32_t(i);
            }
            for (std::size_t i = 0; i < m; ++i) {
                s.own_local[t0 + i] = e.local[t0 + idx[i]];
                s.own_eq[t0 + i] = e.eq[t0 + idx[i]];
                s.own_coef[t0 + i] = e.coef[t0 + idx[i]];
            }
        }
    });
    s.local = s.own_local.data();
    s.eq = s.own_eq.data();
    s.coef = s.own_coef.data();
    return s;
}

// Element el's sorted terms on equation j: [h0, h1), those before h0 on rows above it.
struct TermRun {
    std::size_t h0 = 0;
    std::size_t h1 = 0;
};

TermRun terms_on(const ElementTerms& e, const SortedTerms& s, std::size_t el, std::size_t j) {
    const std::uint32_t* eq = s.eq;
    const std::size_t end = e.start[el + 1];
    TermRun run;
    run.h0 = std::size_t(std::lower_bound(eq + e.start[el], eq + end, std::uint32_t(j)) - eq);
    run.h1 = run.h0;
    while (run.h1 < end && eq[run.h1] == j) ++run.h1;
    return run;
}

// Calls f(row, v) for each non-zero contribution to column j, in element order and within an
// element in term-pair order (a term on the row, then a term on j). The elements are taken a few at
// a time: their runs first, with their matrices' columns asked for, so that the loads of several
// elements overlap instead of waiting one after another.
template <class F>
void column_contributions(const ElementTerms& e, const SortedTerms& s, const EquationElements& by_eq, std::size_t j,
                          F&& f) {
    constexpr std::size_t group = 8;
    TermRun runs[group];
    const std::size_t first = by_eq.start[j], last = by_eq.start[j + 1];
    for (std::size_t q0 = first; q0 < last; q0 += group) {
        const std::size_t qn = std::min(last, q0 + group);
        for (std::size_t q = q0; q < qn; ++q) {
            const std::size_t el = by_eq.element[q];
            const TermRun run = terms_on(e, s, el, j);
            runs[q - q0] = run;
            if (e.by_columns && run.h0 < run.h1) {
                const std::size_t m = e.order[el];
                const char* col = reinterpret_cast<const char*>(e.matrix[el] + std::size_t(s.local[run.h0]) * m);
                for (std::size_t b = 0; b < m * sizeof(double); b += 64) __builtin_prefetch(col + b);
            }
        }
        for (std::size_t q = q0; q < qn; ++q) {
            const std::size_t el = by_eq.element[q];
            const TermRun run = runs[q - q0];
            const double* k = e.matrix[el];
            const std::size_t m = e.order[el];
            if (e.by_columns && run.h1 == run.h0 + 1) {
                // one term on j (the common case): one column of the matrix, read down
                const double cb = s.coef[run.h0];
                const double* col = k + std::size_t(s.local[run.h0]) * m;
                const std::size_t t0 = e.start[el], count = run.h1 - t0;
                if (count <= 64) {
                    // the products first, then the non-zero ones in order: no branch on each
                    double v[64];
                    std::uint64_t nonzero = 0;
                    for (std::size_t i = 0; i < count; ++i) {
                        v[i] = s.coef[t0 + i] * cb * col[s.local[t0 + i]];
                        nonzero |= std::uint64_t(v[i] != 0.0) << i;
                    }
                    for (; nonzero != 0; nonzero &= nonzero - 1) {
                        const std::size_t i = std::size_t(__builtin_ctzll(nonzero));
                        f(std::size_t(s.eq[t0 + i]), v[i]);
                    }
                    continue;
                }
                for (std::size_t ta = t0; ta < run.h1; ++ta) {
                    const double v = s.coef[ta] * cb * col[s.local[ta]];
                    if (v != 0.0) f(std::size_t(s.eq[ta]), v);
                }
                continue;
            }
            const std::size_t row_step = e.by_columns ? 1 : m, col_step = e.by_columns ? m : 1;
            for (std::size_t ta = e.start[el]; ta < run.h1; ++ta) {
                const double ca = s.coef[ta];
                const double* row = k + std::size_t(s.local[ta]) * row_step;
                const std::size_t r = s.eq[ta];
                for (std::size_t tb = run.h0; tb < run.h1; ++tb) {
                    const double v = ca * s.coef[tb] * row[std::size_t(s.local[tb]) * col_step];
                    if (v != 0.0) f(r, v);
                }
            }
        }
    }
}

// Column ranges of about equal work, one per thread: cuts[t] to cuts[t + 1].
std::vector<std::size_t> column_cuts(const EquationElements& by_eq, int threads) {
    const std::size_t n = by_eq.start.size() - 1;
    const std::size_t t = std::size_t(std::max(1, threads));
    std::vector<std::size_t> cuts(t + 1, n);
    cuts[0] = 0;
    const std::size_t total = by_eq.start[n];
    for (std::size_t k = 1; k < t; ++k) {
        const std::size_t want = total * k / t;
        cuts[k] = std::size_t(std::lower_bound(by_eq.start.begin(), by_eq.start.end(), want) - by_eq.start.begin());
        cuts[k] = std::clamp(cuts[k], cuts[k - 1], n);
    }
    return cuts;
}

// body(first column, last column, chunk) on each chunk of columns, in parallel.
void over_columns(const EquationElements& by_eq, int threads,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& body) {
    const auto cuts = column_cuts(by_eq, threads);
    const std::size_t chunks = cuts.size() - 1;
    parallel_chunks(chunks, int(chunks), [&](std::size_t a, std::size_t b) {
        for (std::size_t c = a; c < b; ++c) body(cuts[c], cuts[c + 1], c);
    });
}

}  // namespace

void assemble_elements(SparseStorage& s, const ElementTerms& e, const EquationElements& by_eq, int threads) {
    const std::size_t n = by_eq.start.size() - 1;
    const SparsePattern* p =
        s.compressed.pattern && s.compressed.pattern->n() == n ? s.compressed.pattern.get() : nullptr;
    const auto cuts = column_cuts(by_eq, threads);
    const SortedTerms sorted = sorted_terms(e, threads);
    std::vector<std::vector<SparseTriplet>> outside(cuts.size() - 1);
    over_columns(by_eq, threads, [&](std::size_t j0, std::size_t j1, std::size_t chunk) {
        std::vector<std::int64_t> where(n, -1);
        auto& extra = outside[chunk];
        for (std::size_t j = j0; j < j1; ++j) {
            if (p)
                for (auto q = p->col_ptr[j]; q + 1 < p->col_ptr[j + 1]; ++q)
                    where[std::size_t(p->row_idx[std::size_t(q)])] = q;
            column_contributions(e, sorted, by_eq, j, [&](std::size_t r, double v) {
                if (r == j)
                    s.diag[j] += v;
                else if (where[r] >= 0)
                    s.compressed.values[std::size_t(where[r])] += v;
                else
                    extra.push_back({std::uint32_t(r), std::uint32_t(j), v});
            });
            if (p)
                for (auto q = p->col_ptr[j]; q + 1 < p->col_ptr[j + 1]; ++q)
                    where[std::size_t(p->row_idx[std::size_t(q)])] = -1;
        }
    });
    for (auto& extra : outside) s.triplets.insert(s.triplets.end(), extra.begin(), extra.end());
}

namespace {

// v with room for `need` items: grown by half its capacity at least (or to `least`) under the huge
// page hint, what it holds moved along.
template <class T>
void grow_to(std::vector<T>& v, std::size_t need, std::size_t least) {
    if (need <= v.capacity()) return;
    std::vector<T> grown;
    reserve_large(grown, std::max({need, v.capacity() + v.capacity() / 2, least}));
    grown.insert(grown.end(), v.begin(), v.end());
    v.swap(grown);
}

// v's items in a block of their own size when it holds far more room than items.
template <class T>
void fit_closely(std::vector<T>& v) {
    if (v.capacity() <= v.size() + v.size() / 2) return;
    std::vector<T> exact;
    reserve_large(exact, v.size());
    exact.assign(v.begin(), v.end());
    v.swap(exact);
}

}  // namespace

StiffnessMatrix new_sparse_assembled(const ElementTerms& e, const EquationElements& by_eq, int threads) {
    const std::size_t n = by_eq.start.size() - 1;
    auto p = std::make_shared<SparsePattern>();
    SparseStorage s;
    s.n = n;
    s.diag.assign(n, 0.0);
    p->col_ptr.assign(n + 1, 0);
    // One sweep over the columns, each worker its own range: a column's contributions are summed
    // (each position in element order, as assemble_elements sums it) and appended, rows ascending,
    // to the worker's rows and values. One worker's are the compressed arrays themselves; several
    // workers' are copied behind one another.
    const int workers = std::max(1, threads);
    const auto cuts = column_cuts(by_eq, workers);
    const std::size_t chunks = cuts.size() - 1;
    const SortedTerms sorted = sorted_terms(e, workers);
    struct Part {
        std::vector<std::int64_t> rows;
        std::vector<double> values;
    };
    std::vector<Part> parts(chunks);
    struct Slot {
        std::int64_t row;
        double value;
    };
    parallel_chunks(chunks, int(chunks), [&](std::size_t c0, std::size_t c1) {
        // per row, the column it was last seen on and its slot there: one load for both
        struct Seen {
            std::uint32_t column;
            std::uint32_t slot;
        };
        std::vector<Seen> seen(n, Seen{std::uint32_t(-1), 0});
        std::vector<Slot> slots;
        for (std::size_t chunk = c0; chunk < c1; ++chunk) {
            const std::size_t j0 = cuts[chunk], j1 = cuts[chunk + 1];
            Part& out = parts[chunk];
            // about three rows per element on a column (meshed slabs and frame grids have two
            // to four), as a first guess of the room needed
            const std::size_t guess = 3 * (by_eq.start[j1] - by_eq.start[j0]) + (j1 - j0);
            for (std::size_t j = j0; j < j1; ++j) {
                // room for a slot per term of the column's elements, so a contribution needs no
                // test of whether its row is new: the next slot is written either way and counted
                // only for a new row
                std::size_t most = 1;
                for (std::size_t q = by_eq.start[j]; q < by_eq.start[j + 1]; ++q) {
                    const std::size_t el = by_eq.element[q];
                    most += e.start[el + 1] - e.start[el];
                }
                if (slots.size() < most) slots.resize(most);
                std::size_t used = 0;
                column_contributions(e, sorted, by_eq, j, [&](std::size_t r, double v) {
                    if (r == j) {
                        s.diag[j] += v;
                        return;
                    }
                    Seen& at = seen[r];
                    const bool fresh = at.column != std::uint32_t(j);
                    const std::uint32_t slot = fresh ? std::uint32_t(used) : at.slot;
                    at = {std::uint32_t(j), slot};
                    slots[used].row = std::int64_t(r);
                    used += fresh ? 1 : 0;
                    slots[slot].value = (fresh ? 0.0 : slots[slot].value) + v;
                });
                const std::span<Slot> column(slots.data(), used);
                // by row; a short column by insertion, its rows coming as a few ascending runs
                // (one per element)
                if (column.size() > 32) {
                    std::sort(column.begin(), column.end(), [](const Slot& a, const Slot& b) { return a.row < b.row; });
                } else {
                    for (std::size_t i = 1; i < column.size(); ++i) {
                        const Slot sl = column[i];
                        std::size_t q = i;
                        for (; q > 0 && column[q - 1].row > sl.row; --q) column[q] = column[q - 1];
                        column[q] = sl;
                    }
                }
                const std::size_t need = out.rows.size() + column.size() + 1;
                grow_to(out.rows, need, guess);
                grow_to(out.values, need, guess);
                for (const Slot& sl : column) {
                    out.rows.push_back(sl.row);
                    out.values.push_back(sl.value);
                }
                out.rows.push_back(std::int64_t(j));
                out.values.push_back(0.0);  // the diagonal's place, filled from diag on factorising
                p->col_ptr[j + 1] = std::int64_t(column.size() + 1);
            }
        }
    });
    for (std::size_t j = 0; j < n; ++j) p->col_ptr[j + 1] += p->col_ptr[j];
    const std::size_t nnz = std::size_t(p->col_ptr[n]);
    if (chunks == 1) {
        fit_closely(parts[0].rows);
        fit_closely(parts[0].values);
        p->row_idx = std::move(parts[0].rows);
        s.compressed.values = std::move(parts[0].values);
    } else {
        // first touched by the workers that copy into them, so the pages fault in on all of them
        reserve_large(p->row_idx, nnz);
        reserve_large(s.compressed.values, nnz);
        touch_pages(p->row_idx.data(), nnz * sizeof(std::int64_t), workers);
        touch_pages(s.compressed.values.data(), nnz * sizeof(double), workers);
        p->row_idx.resize(nnz);
        s.compressed.values.resize(nnz);
        parallel_chunks(chunks, int(chunks), [&](std::size_t c0, std::size_t c1) {
            for (std::size_t chunk = c0; chunk < c1; ++chunk) {
                Part& part = parts[chunk];
                const std::size_t at = std::size_t(p->col_ptr[cuts[chunk]]);
                std::copy(part.rows.begin(), part.rows.end(), p->row_idx.begin() + std::ptrdiff_t(at));
                std::copy(part.values.begin(), part.values.end(), s.compressed.values.begin() + std::ptrdiff_t(at));
                part = Part{};
            }
        });
    }
    s.compressed.pattern = std::move(p);
    return StiffnessMatrix{std::move(s)};
}

double StiffnessMatrix::diagonal(std::size_t j) const {
    if (const auto* s = std::get_if<SkylineMatrix>(&storage)) return s->diagonal(j);
    return std::get<SparseStorage>(storage).diag[j];
}

void StiffnessMatrix::set_diagonal(std::size_t j, double v) {
    if (auto* s = std::get_if<SkylineMatrix>(&storage)) {
        s->values[s->col_start[j + 1] - 1] = v;
        return;
    }
    std::get<SparseStorage>(storage).diag[j] = v;
}

double StiffnessMatrix::max_abs_diagonal(std::size_t count) const {
    double m = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double a = std::abs(diagonal(i));
        if (a > m) m = a;  // NaN never compares greater
    }
    return m;
}

std::vector<double> StiffnessMatrix::diagonal_values(std::size_t a, std::size_t b) const {
    std::vector<double> d;
    d.reserve(b > a ? b - a : 0);
    for (std::size_t i = a; i < b; ++i) d.push_back(diagonal(i));
    return d;
}

StiffnessMatrix new_sparse(std::size_t n) {
    SparseStorage s;
    s.n = n;
    s.diag.assign(n, 0.0);
    s.triplets.reserve(60 * n);
    return StiffnessMatrix{std::move(s)};
}

StiffnessMatrix new_sparse(std::shared_ptr<const SparsePattern> pattern) {
    SparseStorage s;
    s.n = pattern->n();
    s.diag.assign(s.n, 0.0);
    reserve_large(s.compressed.values, pattern->row_idx.size());
    s.compressed.values.assign(pattern->row_idx.size(), 0.0);
    s.compressed.pattern = std::move(pattern);
    return StiffnessMatrix{std::move(s)};
}

StiffnessMatrix new_skyline(std::vector<std::size_t> first_row) {
    return StiffnessMatrix{SkylineMatrix(std::move(first_row))};
}

namespace {

// Upper triangle with the diagonal in compressed columns, duplicates summed in the order they
// were added, rows ascending: triplets bucketed by row, then scattered column by column in row
// order. The triplets are freed as soon as the buckets hold them. False on a malformed triplet.
bool compress_upper(SparseStorage& s) {
    const std::size_t n = s.n;
    const std::size_t nt = s.triplets.size();
    std::vector<std::size_t> row_ptr(n + 1, 0);
    for (const auto& t : s.triplets) {
        if (t.row >= t.col || t.col >= n) return false;
        ++row_ptr[t.row + 1];
    }
    for (std::size_t i = 0; i < n; ++i) row_ptr[i + 1] += row_ptr[i];
    std::vector<std::uint32_t> by_row_col(nt);
    std::vector<double> by_row_val(nt);
    {
        std::vector<std::size_t> next(row_ptr.begin(), row_ptr.end() - 1);
        for (const auto& t : s.triplets) {
            const std::size_t p = next[t.row]++;
            by_row_col[p] = t.col;
            by_row_val[p] = t.value;
        }
    }
    std::vector<SparseTriplet>().swap(s.triplets);  // `= {}` would keep the capacity
    std::vector<std::size_t> col_count(n + 1, 0);
    for (std::size_t p = 0; p < nt; ++p) ++col_count[by_row_col[p] + 1];
    for (std::size_t j = 0; j < n; ++j) col_count[j + 1] += col_count[j];
    // scattered (row, value) per column, rows non-decreasing
    std::vector<std::uint32_t> rows(nt);
    std::vector<double> vals(nt);
    {
        std::vector<std::size_t> next(col_count.begin(), col_count.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t p = row_ptr[i]; p < row_ptr[i + 1]; ++p) {
                const std::size_t q = next[by_row_col[p]]++;
                rows[q] = std::uint32_t(i);
                vals[q] = by_row_val[p];
            }
    }
    std::vector<std::uint32_t>().swap(by_row_col);
    std::vector<double>().swap(by_row_val);
    // count distinct entries per column, plus the diagonal
    std::size_t nnz = n;
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t q = col_count[j]; q < col_count[j + 1]; ++q)
            if (q == col_count[j] || rows[q] != rows[q - 1]) ++nnz;
    auto pat = std::make_shared<SparsePattern>();
    pat->col_ptr.assign(n + 1, 0);
    pat->row_idx.assign(nnz, 0);
    std::vector<double> values(nnz, 0.0);
    std::size_t k = 0;
    for (std::size_t j = 0; j < n; ++j) {
        pat->col_ptr[j] = std::int64_t(k);
        for (std::size_t q = col_count[j]; q < col_count[j + 1]; ++q) {
            if (q > col_count[j] && rows[q] == rows[q - 1]) {
                values[k - 1] += vals[q];
            } else {
                pat->row_idx[k] = rows[q];
                values[k] = vals[q];
                ++k;
            }
        }
        pat->row_idx[k] = std::int64_t(j);
        values[k] = s.diag[j];
        ++k;
    }
    pat->col_ptr[n] = std::int64_t(k);
    s.compressed.pattern = std::move(pat);
    s.compressed.values = std::move(values);
    return true;
}

// Contributions outside the pattern: the pattern's summed entries go back to the front of the
// triplets, to be compressed with them into a wider pattern.
void unpack_into_triplets(SparseStorage& s) {
    const SparsePattern& p = *s.compressed.pattern;
    std::vector<SparseTriplet> all;
    all.reserve(p.row_idx.size() - s.n + s.triplets.size());
    for (std::size_t j = 0; j < s.n; ++j)
        for (auto q = p.col_ptr[j]; q + 1 < p.col_ptr[j + 1]; ++q)
            all.push_back(
                {std::uint32_t(p.row_idx[std::size_t(q)]), std::uint32_t(j), s.compressed.values[std::size_t(q)]});
    all.insert(all.end(), s.triplets.begin(), s.triplets.end());
    s.triplets = std::move(all);
    s.compressed = {};
}

// The package's view of the compressed matrix (no copy).
// The package reads the pattern only.
cholmod_sparse upper_view(CompressedUpper& c, std::size_t n) {
    static_assert(sizeof(SuiteSparse_long) == sizeof(std::int64_t));
    cholmod_sparse a{};
    a.nrow = n;
    a.ncol = n;
    a.nzmax = c.values.size();
    a.p = const_cast<std::int64_t*>(c.pattern->col_ptr.data());
    a.i = const_cast<std::int64_t*>(c.pattern->row_idx.data());
    a.x = c.values.data();
    a.stype = 1;
    a.itype = CHOLMOD_LONG;
    a.xtype = CHOLMOD_REAL;
    a.dtype = CHOLMOD_DOUBLE;
    a.sorted = 1;
    a.packed = 1;
    return a;
}

// The first pivot of the factor (in elimination order) that fails the relative test, as its
// original equation; n when all pass. Pivots are L_kk² against the assembled K_kk.
std::size_t first_weak_sparse_pivot(const cholmod_factor* l, const std::vector<double>& diag, double tol) {
    const std::size_t n = l->n;
    const auto* perm = static_cast<const SuiteSparse_long*>(l->Perm);
    const auto* x = static_cast<const double*>(l->x);
    auto weak = [&](std::size_t k, double lkk) {
        const double d = lkk * lkk;
        const double kk = diag[std::size_t(perm[k])];
        return !(kk > 0.0) || !(std::abs(kk) * tol < d);
    };
    if (l->is_super) {
        const auto* super = static_cast<const SuiteSparse_long*>(l->super);
        const auto* pi = static_cast<const SuiteSparse_long*>(l->pi);
        const auto* px = static_cast<const SuiteSparse_long*>(l->px);
        for (std::size_t s = 0; s < l->nsuper; ++s) {
            const std::size_t k1 = std::size_t(super[s]), k2 = std::size_t(super[s + 1]);
            const std::size_t nrow = std::size_t(pi[s + 1] - pi[s]);
            for (std::size_t k = k1; k < k2; ++k) {
                const std::size_t jj = k - k1;
                if (weak(k, x[std::size_t(px[s]) + jj * nrow + jj])) return std::size_t(perm[k]);
            }
        }
    } else {
        const auto* p = static_cast<const SuiteSparse_long*>(l->p);
        for (std::size_t k = 0; k < n; ++k) {
            const double v = x[std::size_t(p[k])];
            if (weak(k, l->is_ll ? v : std::sqrt(v))) return std::size_t(perm[k]);
        }
    }
    return n;
}

}  // namespace

namespace {

bool same_pattern(const SparseFactor& f, const std::shared_ptr<const SparsePattern>& p) {
    if (!f.pattern || !p) return false;
    if (f.pattern == p) return true;
    return f.pattern->col_ptr == p->col_ptr && f.pattern->row_idx == p->row_idx;
}

// The ordering and supernodal symbolic analysis of the factor l (numeric or not) without its
// values, as the package's own copy of a symbolic factor makes them; nothing when l is not
// supernodal or memory is short. Taken from an earlier factor when needed rather than kept beside
// each one.
cholmod_factor* symbolic_copy(const cholmod_factor* l, cholmod_common* c) {
    if (!l || !l->is_super) return nullptr;
    cholmod_factor* s = cholmod_l_allocate_factor(l->n, c);
    if (!s) return nullptr;
    const std::size_t n = l->n;
    std::memcpy(s->Perm, l->Perm, n * sizeof(SuiteSparse_long));
    std::memcpy(s->ColCount, l->ColCount, n * sizeof(SuiteSparse_long));
    s->ordering = l->ordering;
    s->nsuper = l->nsuper;
    s->ssize = l->ssize;
    s->xsize = l->xsize;
    if (!cholmod_l_change_factor(CHOLMOD_PATTERN, 1, 1, 1, 1, s, c) || !s->is_super) {
        cholmod_l_free_factor(&s, c);
        return nullptr;
    }
    const std::size_t ns = l->nsuper + 1;
    std::memcpy(s->super, l->super, ns * sizeof(SuiteSparse_long));
    std::memcpy(s->pi, l->pi, ns * sizeof(SuiteSparse_long));
    std::memcpy(s->px, l->px, ns * sizeof(SuiteSparse_long));
    std::memcpy(s->s, l->s, l->ssize * sizeof(SuiteSparse_long));
    s->maxcsize = l->maxcsize;
    s->maxesize = l->maxesize;
    return s;
}

// About `bytes` of heap made ready for the blocks that follow, their pages first touched over the
// loop threads, and kept by `keep` (started here when needed); nothing where one thread is all
// there is or the blocks are small, as touching them first on this thread gains nothing.
void ready_for_package(std::optional<KeepFreedMemory>& keep, std::size_t bytes) {
    constexpr std::size_t least = std::size_t(32) << 20;
    constexpr std::size_t page = 4096;
    if (bytes < least || loop_threads(bytes / page, 8192) <= 1) return;
    if (!keep) keep.emplace();
    prepare_heap(bytes);
}

// `earlier` (a matrix factorised before, or null) lends its ordering and symbolic analysis;
// `taken`, when it is `earlier`, is to be discarded: a factor of it that nothing else holds is
// refactorised in place and taken over, and it is left without one.
Result<PivotReport, SparseFailure> factorise_sparse(SparseStorage& sp, double tol, const SparseStorage* earlier,
                                                    SparseStorage* taken) {
    if (sp.n == 0) {
        auto f = std::make_shared<SparseFactor>();
        sp.factor = std::move(f);
        return PivotReport{};
    }
    // a NaN diagonal can only give a NaN pivot
    for (std::size_t i = 0; i < sp.n; ++i)
        if (std::isnan(sp.diag[i])) return fail(SparseFailure{SparseFailureKind::WeakPivot, i});
    if (!sp.triplets.empty() && sp.compressed.pattern) unpack_into_triplets(sp);
    if (!sp.triplets.empty() || !sp.compressed.pattern || sp.compressed.pattern->n() != sp.n) {
        sp.compressed = {};
        if (!compress_upper(sp)) return fail(SparseFailure{SparseFailureKind::Refused, 0});
    } else {
        const auto& cp = sp.compressed.pattern->col_ptr;
        for (std::size_t j = 0; j < sp.n; ++j) sp.compressed.values[std::size_t(cp[j + 1] - 1)] = sp.diag[j];
    }
    cholmod_sparse view = upper_view(sp.compressed, sp.n);
    cholmod_sparse* a = &view;
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<SparseFactor> f;
    const SparseFactor* before = earlier && earlier->factor ? earlier->factor.get() : nullptr;
    const bool same = before && same_pattern(*before, sp.compressed.pattern);
    // the earlier numeric factor of this pattern, refactorised where it is
    if (taken == earlier && taken && same && taken->factor.use_count() == 1 && before->l && before->l->is_super &&
        before->l->xtype != CHOLMOD_PATTERN && before->n == sp.n)
        f = std::move(taken->factor);
    const bool in_place = f != nullptr;
    if (in_place) f->symbolic_reused = true;
    FactorThreads threads;
    const auto t0 = Clock::now();
    double flops = in_place ? f->flops : 0.0;
    if (!in_place) {
        f = std::make_shared<SparseFactor>();
        f->n = sp.n;
        f->c.method[0].ordering = sp.ordering == SparseOrdering::NestedDissection ? CHOLMOD_METIS : CHOLMOD_AMD;
        if (same) {
            f->l = symbolic_copy(before->l, &f->c);
            f->symbolic_reused = f->l != nullptr;
            flops = before->flops;
        }
    }
    if (taken) taken->factor.reset();
    // the package's largest blocks are fresh memory it writes first on this thread alone: the
    // ordering's workspace (about three times the pattern), then the factor's values and update
    // workspace; both made ready beforehand over the loop threads, and kept until the factor is made
    std::optional<KeepFreedMemory> keep;
    if (!f->l) {
        ready_for_package(keep, (3 * sp.compressed.values.size() + 12 * sp.n) * sizeof(double));
        f->l = cholmod_l_analyze(a, &f->c);
        flops = f->c.fl;
    }
    f->pattern = sp.compressed.pattern;
    f->flops = flops;
    const auto t1 = Clock::now();
    f->analyse_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    if (!f->l) return fail(SparseFailure{SparseFailureKind::Refused, 0});
    f->ordering = f->l->ordering;
    // a factor refactorised in place writes into its own values: only the update workspace is new
    if (f->l->is_super)
        ready_for_package(keep, (in_place ? 0 : std::size_t(f->l->xsize)) * sizeof(double) +
                                    std::size_t(f->l->maxcsize) * sizeof(double) + (std::size_t(8) << 20));
    threads.work(flops);
    const int ok = cholmod_l_factorize(a, f->l, &f->c);
    keep.reset();
    f->numeric_ms = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    if (!ok || f->c.status < 0) return fail(SparseFailure{SparseFailureKind::Refused, 0});
    if (f->c.status == CHOLMOD_NOT_POSDEF || f->l->minor < f->l->n) {
        const auto* perm = static_cast<const SuiteSparse_long*>(f->l->Perm);
        const std::size_t m = std::size_t(f->l->minor);
        return fail(SparseFailure{SparseFailureKind::NotPositiveDefinite, m < sp.n ? std::size_t(perm[m]) : 0});
    }
    // Cholesky only fails on a pivot ≤ 0; a mechanism's pivot is often rounding noise above 0.
    const std::size_t w = first_weak_sparse_pivot(f->l, sp.diag, tol);
    if (w < sp.n) return fail(SparseFailure{SparseFailureKind::WeakPivot, w});
    sp.factor = std::move(f);
    return PivotReport{};
}

}  // namespace

Result<PivotReport, SparseFailure> factorise(StiffnessMatrix& k, double tol) {
    if (auto* s = std::get_if<SkylineMatrix>(&k.storage)) return skyline_ldlt(*s, tol);
    return factorise_sparse(std::get<SparseStorage>(k.storage), tol, nullptr, nullptr);
}

Result<PivotReport, SparseFailure> factorise(StiffnessMatrix& k, double tol, const StiffnessMatrix& earlier) {
    if (auto* s = std::get_if<SkylineMatrix>(&k.storage)) return skyline_ldlt(*s, tol);
    return factorise_sparse(std::get<SparseStorage>(k.storage), tol, std::get_if<SparseStorage>(&earlier.storage),
                            nullptr);
}

Result<PivotReport, SparseFailure> factorise(StiffnessMatrix& k, double tol, StiffnessMatrix&& earlier) {
    if (auto* s = std::get_if<SkylineMatrix>(&k.storage)) return skyline_ldlt(*s, tol);
    auto* before = std::get_if<SparseStorage>(&earlier.storage);
    return factorise_sparse(std::get<SparseStorage>(k.storage), tol, before, before);
}

std::optional<SkylineMatrix> to_skyline(const StiffnessMatrix& k, const std::vector<std::size_t>& first_row) {
    const auto* sp = std::get_if<SparseStorage>(&k.storage);
    if (!sp) return std::nullopt;
    SkylineMatrix m(first_row);
    const auto& c = sp->compressed;
    if (c.pattern && c.pattern->n() == sp->n) {
        // duplicates were summed in the order added, as the additions below would sum them; the
        // diagonal positions hold diag only once factorised, so diag is read instead
        const SparsePattern& p = *c.pattern;
        for (std::size_t j = 0; j < sp->n; ++j)
            for (auto q = p.col_ptr[j]; q + 1 < p.col_ptr[j + 1]; ++q)
                m.add(std::size_t(p.row_idx[std::size_t(q)]), j, c.values[std::size_t(q)]);
    }
    for (const auto& t : sp->triplets) m.add(t.row, t.col, t.value);
    for (std::size_t i = 0; i < sp->n; ++i) m.add(i, i, sp->diag[i]);
    return m;
}

std::size_t profile_bytes(std::size_t profile, std::size_t n) {
    return profile * sizeof(double) + (2 * n + 1) * sizeof(std::size_t) + n * sizeof(double);
}

std::size_t machine_memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return std::size_t(1) << 32;
    return std::size_t(double(pages) * double(page) * 0.8);
}

namespace {

const SparseFactor& factor_of(const SparseStorage& sp) {
    if (!sp.factor) fatal("factorised");
    return *sp.factor;
}

// Solves the n × k column-major block in place with the stored factor.
void sparse_solve_block(SparseFactor& f, double* data, std::size_t k) {
    if (f.n == 0 || k == 0) return;
    cholmod_dense b{};
    b.nrow = f.n;
    b.ncol = k;
    b.nzmax = f.n * k;
    b.d = f.n;
    b.x = data;
    b.z = nullptr;
    b.xtype = CHOLMOD_REAL;
    b.dtype = CHOLMOD_DOUBLE;
    if (!cholmod_l_solve2(CHOLMOD_A, f.l, &b, nullptr, &f.x, nullptr, &f.y, &f.e, &f.c) || !f.x)
        fatal("sparse solve failed");
    std::memcpy(data, f.x->x, sizeof(double) * f.n * k);
}

}  // namespace

void solve_in_place(const StiffnessMatrix& k, std::span<double> b) { solve_block(k, b.data(), 1); }

void solve_many(const StiffnessMatrix& k, std::span<std::vector<double>> bs) {
    if (const auto* s = std::get_if<SkylineMatrix>(&k.storage)) return skyline_solve_many(*s, bs);
    const auto& sp = std::get<SparseStorage>(k.storage);
    if (bs.empty()) return;
    auto& f = const_cast<SparseFactor&>(factor_of(sp));
    const std::size_t n = sp.n;
    // a block of right-hand sides is level-3 work worth the BLAS pool; one vector is not
    std::optional<FactorThreads> threads;
    if (bs.size() >= 4) {
        threads.emplace();
        // forward and back substitution: about 4 flops per entry of L and right-hand side
        threads->work(4.0 * double(sparse_factor_entries(k)) * double(bs.size()));
    }
    // every value is copied in before it is read: not cleared first
    const auto block = std::make_unique_for_overwrite<double[]>(n * bs.size());
    for (std::size_t j = 0; j < bs.size(); ++j) std::copy_n(bs[j].begin(), n, block.get() + j * n);
    sparse_solve_block(f, block.get(), bs.size());
    for (std::size_t j = 0; j < bs.size(); ++j) std::copy_n(block.get() + j * n, n, bs[j].begin());
}

void solve_block(const StiffnessMatrix& k, double* block, std::size_t cols) {
    const std::size_t n = k.n();
    if (const auto* s = std::get_if<SkylineMatrix>(&k.storage)) {
        for (std::size_t j = 0; j < cols; ++j) skyline_solve(*s, std::span<double>(block + j * n, n));
        return;
    }
    auto& f = const_cast<SparseFactor&>(factor_of(std::get<SparseStorage>(k.storage)));
    sparse_solve_block(f, block, cols);
}

std::vector<double> null_vector(const StiffnessMatrix& k, std::size_t eq) {
    const auto* s = std::get_if<SkylineMatrix>(&k.storage);
    if (!s) fatal("null_vector of a sparse matrix");
    return null_vector(*s, eq);
}

SparseTimes sparse_factor_times(const StiffnessMatrix& k) {
    const auto* sp = std::get_if<SparseStorage>(&k.storage);
    if (!sp || !sp->factor) return {};
    return {sp->factor->analyse_ms, sp->factor->numeric_ms, sp->factor->symbolic_reused, sp->factor->ordering,
            sp->factor->flops};
}

std::size_t sparse_factor_entries(const StiffnessMatrix& k) {
    const auto* sp = std::get_if<SparseStorage>(&k.storage);
    if (!sp || !sp->factor || !sp->factor->l) return 0;
    const cholmod_factor* l = sp->factor->l;
    return l->is_super ? std::size_t(l->xsize) : std::size_t(l->nzmax);
}

}  // namespace fea
