#include "solver.hpp"

#include "heap.hpp"
#include "progress_hook.hpp"
#include "station_forces.hpp"
#include "threads.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace fea {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

std::string fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v == 0.0 ? 0.0 : v);  // no "-0.000"
    return buf;
}

// Gauss–Legendre points on [0, 1] and their weights.
constexpr double gauss3_t[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
constexpr double gauss3_w[3] = {0.2777777777777778, 0.4444444444444444, 0.2777777777777778};

Local3 operator*(double s, const Local3& v) { return {s * v[0], s * v[1], s * v[2]}; }
Local3 add3(const Local3& a, const Local3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Local3 cross3(const Local3& a, const Local3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool is_uniform(const MemberDistributed& d) {
    return d.wa[0] == d.wb[0] && d.wa[1] == d.wb[1] && d.wa[2] == d.wb[2] && std::isfinite(d.wa[0]) &&
           std::isfinite(d.wa[1]) && std::isfinite(d.wa[2]);
}

// Linear intensity of a distributed load at s, a ≤ s ≤ b, a < b. A uniform load skips the
// division: there wa + (wb − wa)·t is wa + 0.0 for every t ≥ 0.
Local3 intensity(const MemberDistributed& d, double s) {
    if (is_uniform(d)) return {d.wa[0] + 0.0, d.wa[1] + 0.0, d.wa[2] + 0.0};
    const double t = (s - d.a) / (d.b - d.a);
    Local3 w;
    for (int k = 0; k < 3; ++k) w[k] = d.wa[k] + (d.wb[k] - d.wa[k]) * t;
    return w;
}

// Global vector of local components c.
Vec3 to_global(const LocalAxes& ax, const Local3& c) { return c[0] * ax.x + c[1] * ax.y + c[2] * ax.z; }
Local3 to_local(const LocalAxes& ax, const Vec3& v) { return {dot(ax.x, v), dot(ax.y, v), dot(ax.z, v)}; }

bool any_release(const FrameElementData& f) {
    return std::any_of(f.releases.begin(), f.releases.end(), [](bool r) { return r; });
}

bool has_offsets(const FrameElementData& f) {
    return f.rigid_i != 0.0 || f.rigid_j != 0.0 || f.offset_y != 0.0 || f.offset_z != 0.0;
}

// Member records lie kilobytes apart, beyond what the hardware prefetcher follows: a pass over
// them asks for the parts it reads a few members ahead.
void prefetch_bytes(const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t o = 0; o < n; o += 64) __builtin_prefetch(c + o, 0, 2);
    __builtin_prefetch(c + n - 1, 0, 2);
}
void prefetch_axes(const FrameElementData& f) { prefetch_bytes(&f.axes, sizeof f.axes); }
void prefetch_ends(const FrameElementData& f) {  // offsets, flexible length and releases
    prefetch_bytes(&f.rigid_i, sizeof f - offsetof(FrameElementData, rigid_i));
}

// The rigid-offset transformation T of a member, rebuilt from its offsets rather than kept.
Mat12 offset_transform(const FrameElementData& f) {
    return frame_offset_transform({f.rigid_i, f.offset_y, f.offset_z}, {-f.rigid_j, f.offset_j_y, f.offset_j_z});
}

// The member's stiffness referred to its joints in local axes, Tᵀ·K·T: what is assembled.
Mat12 joint_stiffness(const FrameElementData& f) {
    return has_offsets(f) ? congruent(offset_transform(f), f.k_condensed) : f.k_condensed;
}

// Terms of the four joints of a shell: local index 6 × node + component.
void shell_terms(const DofMap& map, const FeShell& s, std::vector<ElementDofTerm>& out) {
    out.clear();
    for (std::size_t node = 0; node < 4; ++node)
        for (std::size_t k = 0; k < 6; ++k) {
            const DofRow row = dof_row(map, s.joints[node], k);
            for (std::size_t t = 0; t < row.eq.size(); ++t) out.push_back({6 * node + k, row.eq[t], row.coef[t]});
        }
}

// Adds c_a c_b K[a][b] at (e_a, e_b) for every ordered pair of terms with e_b ≥ e_a.
template <std::size_t N>
void assemble_terms(StiffnessMatrix& m, const std::vector<ElementDofTerm>& terms, const Mat<N, N>& k) {
    for (const auto& ta : terms)
        for (const auto& tb : terms) {
            if (tb.equation < ta.equation) continue;
            const double v = ta.coefficient * tb.coefficient * k[ta.local][tb.local];
            if (v != 0.0) m.add(ta.equation, tb.equation, v);
        }
}

void widen_profile(std::vector<std::size_t>& first_row, std::span<const std::size_t> eqs) {
    if (eqs.empty()) return;
    const std::size_t m = *std::min_element(eqs.begin(), eqs.end());
    for (std::size_t e : eqs) first_row[e] = std::min(first_row[e], m);
}

std::string gib(std::size_t bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f GB", double(bytes) / 1e9);
    return buf;
}

}  // namespace

std::optional<AnalysisError> profile_fallback_problem(const FeModel& model, const DofMap& dofs,
                                                      const SparseFailure& why, std::size_t profile,
                                                      std::size_t limit_bytes) {
    const std::size_t need = profile_bytes(profile, dofs.equation_count);
    if (need <= limit_bytes) return std::nullopt;
    const bool known = why.equation < dofs.equation_count;
    const std::string where = known ? " near " + dof_label(model, dofs, why.equation) : "";
    std::vector<ModelPlace> places;
    if (known) {
        const DofPlace d = dof_place(dofs, why.equation);
        places.push_back({d.diaphragm ? ModelPlace::Kind::Diaphragm : ModelPlace::Kind::Joint, d.index});
    }
    return AnalysisError::invalid_model({"the stiffness matrix is singular or not positive definite" + where +
                                         "; checking it on profile storage needs " + gib(need) + ", more than the " +
                                         gib(limit_bytes) + " this machine can hold"},
                                        std::move(places));
}

SparseOrdering choose_sparse_ordering(const FeModel& model) {
    return model.shells.empty() ? SparseOrdering::NestedDissection : SparseOrdering::Amd;
}

double profile_work(const std::vector<std::size_t>& first_row) {
    double w = 0.0;
    for (std::size_t j = 0; j < first_row.size(); ++j) {
        const double h = double(j - std::min(first_row[j], j) + 1);
        w += h * h;
    }
    return w;
}

bool choose_sparse_storage(double work, SparseOrdering ordering, const char* env) {
    if (env && std::strcmp(env, "sparse") == 0) return true;
    if (env && std::strcmp(env, "skyline") == 0) return false;
    return work > (ordering == SparseOrdering::Amd ? skyline_work_limit_amd : skyline_work_limit_nested);
}

Result<LinearSolution, AnalysisError> solve_linear_first_order(const FeModel& model) {
    return solve_linear(model, std::nullopt);
}

Result<LinearSolution, AnalysisError> solve_linear(const FeModel& model,
                                                   const std::optional<std::vector<double>>& axial) {
    return solve_linear(model, axial, nullptr);
}

namespace {

// Element data of member k, its geometric stiffness under `axial` (kN) included when not 0; a
// member that cannot be formed appends its problem.
FrameElementData frame_element_data(const FeModel& model, std::size_t k, double axial,
                                    std::vector<std::string>& problems) {
    const FeMember& m = model.frames[k];
    FrameElementData fd;
    fd.axes = frame_local_axes(model.joints[m.i].pos, model.joints[m.j].pos, m.angle);
    const double L = fd.axes.L;
    double lf = frame_flexible_length(L, m);
    if (!(lf > 1e-6 * L)) {
        problems.push_back("frame " + std::to_string(k) + ": rigid end zones (" + fixed3(m.offset_i.x) + " + " +
                           fixed3(-m.offset_j.x) + " m) leave no flexible length (L = " + fixed3(L) + " m)");
        lf = 1e-6 * L;
    }
    fd.flexible_length = lf;
    fd.rigid_i = m.offset_i.x;
    fd.rigid_j = -m.offset_j.x;
    fd.offset_y = m.offset_i.y;
    fd.offset_z = m.offset_i.z;
    fd.offset_j_y = m.offset_j.y;
    fd.offset_j_z = m.offset_j.z;
    const FrameProperties props = frame_member_properties(model, m);
    fd.k_flexible = frame_local_stiffness(props, lf);
    if (axial != 0.0) {
        const Mat12 kg = frame_geometric_stiffness(axial, lf);
        for (std::size_t r = 0; r < 12; ++r)
            for (std::size_t c = 0; c < 12; ++c) fd.k_flexible[r][c] += kg[r][c];
    }
    fd.releases = frame_release_flags(m);
    auto cond = condense_releases(fd.k_flexible, Vec12{}, fd.releases);
    if (!cond) {
        problems.push_back("frame " + std::to_string(k) + ": " + cond.error());
    } else {
        fd.k_condensed = cond->k;
    }
    return fd;
}

// The inputs of one member's element data, bit for bit (its axes depend on its joints only
// through their difference): members alike in all of them share it.
struct FrameDataKey {
    // joint j − joint i, angle, offsets, axial force, then the section and the release and truss flags
    std::array<std::uint64_t, 13> bits{};
    bool operator==(const FrameDataKey&) const = default;
};

// FNV-1a over the words of a key of bits.
struct KeyBitsHash {
    template <class Key>
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint64_t b : k.bits) h = (h ^ b) * 1099511628211ull;
        return std::size_t(h ^ (h >> 29));
    }
};

FrameDataKey frame_data_key(const FeModel& model, std::size_t k, double axial) {
    const FeMember& m = model.frames[k];
    const Vec3 d = model.joints[m.j].pos - model.joints[m.i].pos;
    const std::array<double, 11> v{d.x,          d.y,          d.z,          m.angle,      m.offset_i.x, m.offset_i.y,
                                   m.offset_i.z, m.offset_j.x, m.offset_j.y, m.offset_j.z, axial};
    FrameDataKey key;
    std::memcpy(key.bits.data(), v.data(), sizeof v);
    key.bits[11] = m.section;
    for (std::size_t r = 0; r < 12; ++r)
        if (m.releases[r]) key.bits[12] |= std::uint64_t(1) << r;
    if (m.truss) key.bits[12] |= std::uint64_t(1) << 12;
    return key;
}

// Puts one element's terms in order of equation, those on one equation kept in their order, with
// the scratch kept from element to element. An element's terms are a few runs in order (one per
// joint): by keys of the equation above the index, the runs are laid out by their first keys, then
// an insertion sort mends any overlap between them.
struct TermOrder {
    std::vector<std::uint64_t> keys, joined;
    std::vector<std::size_t> runs, run_order;
    std::vector<ElementDofTerm> sorted;

    void sort(std::vector<ElementDofTerm>& terms) {
        const std::size_t nt = terms.size();
        if (nt > 0xffff) {  // more than a key's index holds (no element has near so many)
            std::stable_sort(terms.begin(), terms.end(),
                             [](const ElementDofTerm& a, const ElementDofTerm& b) { return a.equation < b.equation; });
            return;
        }
        keys.resize(nt);
        runs.clear();
        for (std::size_t i = 0; i < nt; ++i) {
            keys[i] = (std::uint64_t(terms[i].equation) << 16) | i;
            if (i == 0 || keys[i] < keys[i - 1]) runs.push_back(i);
        }
        if (runs.size() <= 1) return;  // in order already
        const std::size_t nr = runs.size();
        runs.push_back(nt);
        run_order.clear();
        for (std::size_t r = 0; r < nr; ++r) {
            run_order.push_back(r);
            for (std::size_t at = r; at > 0 && keys[runs[run_order[at - 1]]] > keys[runs[r]]; --at)
                std::swap(run_order[at], run_order[at - 1]);
        }
        joined.clear();
        for (const std::size_t r : run_order)
            joined.insert(joined.end(), keys.begin() + std::ptrdiff_t(runs[r]),
                          keys.begin() + std::ptrdiff_t(runs[r + 1]));
        for (std::size_t i = 1; i < nt; ++i) {
            const std::uint64_t key = joined[i];
            std::size_t at = i;
            for (; at > 0 && joined[at - 1] > key; --at) joined[at] = joined[at - 1];
            joined[at] = key;
        }
        sorted.clear();
        for (const std::uint64_t key : joined) sorted.push_back(terms[key & 0xffff]);
        terms.swap(sorted);
    }
};

// Writes the terms of an element on `count` joints ordered by equation when each joint's terms
// (6 × node + component, in row order) rise strictly and the joints' ranges of equations do not
// overlap, as with joints of their own equations: the joints' terms then follow one another by
// their first equations. False, with nothing written, otherwise.
bool terms_by_joint_runs(const DofMap& map, const std::size_t* joints, std::size_t count, std::uint32_t* local,
                         std::uint32_t* eq, double* coef) {
    std::size_t order[4];
    std::size_t runs = 0;
    if (count > 4) return false;
    for (std::size_t p = 0; p < count; ++p) {
        const std::size_t b = map.row_start[6 * joints[p]], e = map.row_start[6 * joints[p] + 6];
        if (b == e) continue;
        for (std::size_t t = b + 1; t < e; ++t)
            if (map.term_eq[t] <= map.term_eq[t - 1]) return false;
        std::size_t at = runs++;
        for (; at > 0 && map.term_eq[map.row_start[6 * joints[order[at - 1]]]] > map.term_eq[b]; --at)
            order[at] = order[at - 1];
        order[at] = p;
    }
    for (std::size_t r = 1; r < runs; ++r)
        if (map.term_eq[map.row_start[6 * joints[order[r]]]] <=
            map.term_eq[map.row_start[6 * joints[order[r - 1]] + 6] - 1])
            return false;
    std::size_t out = 0;
    for (std::size_t r = 0; r < runs; ++r) {
        const std::size_t p = order[r], row0 = 6 * joints[p];
        for (std::size_t k = 0; k < 6; ++k)
            for (std::size_t t = map.row_start[row0 + k]; t < map.row_start[row0 + k + 1]; ++t) {
                local[out] = std::uint32_t(6 * p + k);
                eq[out] = std::uint32_t(map.term_eq[t]);
                coef[out] = map.term_coef[t];
                ++out;
            }
    }
    return true;
}

// The members (member k's global matrix in frame_global[frame_matrix[k]]), the shells (shell k's in
// shell_k[shell_matrix[k]])
// and the joint springs, in assembly order: what every storage sums. The matrices are held by
// columns, each element's terms ordered by equation. Each element's count first, then its terms
// in place, both in parallel.
ElementTerms element_terms(const LinearSolution& sol, const std::vector<Mat12>& frame_global,
                           const std::vector<std::uint32_t>& frame_matrix, const std::vector<Mat24>& shell_k,
                           const std::vector<std::uint32_t>& shell_matrix, int threads) {
    const FeModel& model = *sol.model;
    const DofMap& map = sol.dofs;
    const std::size_t nf = model.frames.size(), ns = model.shells.size();
    std::vector<std::size_t> springs;  // 6 × joint + component
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const FeJoint& jt = model.joints[j];
        for (std::size_t c = 0; c < 6; ++c)
            if (jt.spring[c] != 0.0 && !jt.restraint[c]) springs.push_back(6 * j + c);
    }
    const std::size_t ne = nf + ns + springs.size();
    ElementTerms out;
    out.by_columns = true;
    out.start.assign(ne + 1, 0);
    out.matrix.resize(ne);
    out.order.resize(ne);
    const auto joint_terms = [&](std::size_t j) { return map.row_start[6 * j + 6] - map.row_start[6 * j]; };
    parallel_chunks(ne, threads, [&](std::size_t a, std::size_t b) {
        for (std::size_t el = a; el < b; ++el) {
            if (el < nf) {
                const FeMember& f = model.frames[el];
                out.start[el + 1] = joint_terms(f.i) + joint_terms(f.j);
                out.matrix[el] = &frame_global[frame_matrix[el]][0][0];
                out.order[el] = 12;
            } else if (el < nf + ns) {
                const FeShell& s = model.shells[el - nf];
                out.start[el + 1] = joint_terms(s.joints[0]) + joint_terms(s.joints[1]) + joint_terms(s.joints[2]) +
                                    joint_terms(s.joints[3]);
                out.matrix[el] = &shell_k[shell_matrix[el - nf]][0][0];
                out.order[el] = 24;
            } else {
                const std::size_t r = springs[el - nf - ns];
                out.start[el + 1] = map.row_start[r + 1] - map.row_start[r];
                out.matrix[el] = &model.joints[r / 6].spring[r % 6];
                out.order[el] = 1;
            }
        }
    });
    for (std::size_t el = 0; el < ne; ++el) out.start[el + 1] += out.start[el];
    const std::size_t nt = out.start[ne];
    reserve_large_touched(out.local, nt, threads);
    reserve_large_touched(out.eq, nt, threads);
    reserve_large_touched(out.coef, nt, threads);
    out.local.resize(nt);
    out.eq.resize(nt);
    out.coef.resize(nt);
    parallel_chunks(ne, threads, [&](std::size_t a, std::size_t b) {
        std::vector<ElementDofTerm> terms;
        TermOrder by_equation;
        for (std::size_t el = a; el < b; ++el) {
            const std::size_t at0 = out.start[el];
            if (el < nf) {
                const std::size_t ends[2] = {model.frames[el].i, model.frames[el].j};
                if (terms_by_joint_runs(map, ends, 2, out.local.data() + at0, out.eq.data() + at0,
                                        out.coef.data() + at0))
                    continue;
                expand_element_dofs(map, ends[0], ends[1], terms);
            } else if (el < nf + ns) {
                const auto& joints = model.shells[el - nf].joints;
                if (terms_by_joint_runs(map, joints.data(), 4, out.local.data() + at0, out.eq.data() + at0,
                                        out.coef.data() + at0))
                    continue;
                shell_terms(map, model.shells[el - nf], terms);
            } else {
                const std::size_t r = springs[el - nf - ns];
                terms.clear();
                for (std::size_t t = map.row_start[r]; t < map.row_start[r + 1]; ++t)
                    terms.push_back({0, map.term_eq[t], map.term_coef[t]});
            }
            by_equation.sort(terms);  // the order the column-wise build reads: it needs no sorted copy
            std::size_t at = out.start[el];
            for (const auto& t : terms) {
                out.local[at] = std::uint32_t(t.local);
                out.eq[at] = std::uint32_t(t.equation);
                out.coef[at] = t.coefficient;
                ++at;
            }
        }
    });
    return out;
}

// The inputs of one shell's stiffness, bit for bit: shells alike in all of them (those of a regular
// slab mesh) share one matrix, worked out once.
struct ShellStiffnessKey {
    std::array<std::uint64_t, 25> bits{};
    bool operator==(const ShellStiffnessKey&) const = default;
};

ShellStiffnessKey shell_stiffness_key(const ShellGeometry& g, const Material& mat, double thickness) {
    static_assert(sizeof(ShellGeometry) == 22 * sizeof(double), "every byte of the geometry is a value");
    std::array<double, 25> v{};
    std::memcpy(v.data(), &g, sizeof g);
    v[22] = mat.e;
    v[23] = mat.nu;
    v[24] = thickness;
    ShellStiffnessKey key;
    std::memcpy(key.bits.data(), v.data(), sizeof v);
    return key;
}

// Sparse storage for `sol` on the earlier solve's pattern when it has one of the same size, else on
// the pattern of `e`; true when e's contributions are summed into it (false only when e names an
// equation out of range, by_eq then absent, left to the caller's one-by-one adding).
bool new_sparse_storage(LinearSolution& sol, const ElementTerms& e, const std::optional<EquationElements>& by_eq,
                        const LinearSolution* earlier, int threads) {
    const std::size_t n = sol.dofs.equation_count;
    std::shared_ptr<const SparsePattern> pattern;
    const SparseStorage* before = earlier ? std::get_if<SparseStorage>(&earlier->matrix.storage) : nullptr;
    if (before && before->compressed.pattern && before->n == n) pattern = before->compressed.pattern;
    if (!pattern && by_eq) {
        sol.matrix = new_sparse_assembled(e, *by_eq, threads);
        return true;
    }
    sol.matrix = pattern ? new_sparse(std::move(pattern)) : new_sparse(n);
    if (!by_eq) return false;
    assemble_elements(std::get<SparseStorage>(sol.matrix.storage), e, *by_eq, threads);
    return true;
}

// Restraint of equations without stiffness, factorisation (with the profile fallback), the weak
// pivot test and the records of the solution; `sol.matrix` is assembled. `reuse`, when given, is
// `earlier`'s matrix, to be discarded: its factor may be refactorised in place.
std::optional<AnalysisError> finish_solve(LinearSolution& sol, const std::vector<std::size_t>& first_row,
                                          std::size_t profile, const LinearSolution* earlier,
                                          Clock::time_point t_assemble, StiffnessMatrix* reuse = nullptr) {
    const FeModel& model = *sol.model;
    const std::size_t n = sol.dofs.equation_count;

    // equations without stiffness are restrained; a NaN diagonal is left for the pivot test
    const double dmax = sol.matrix.max_abs_diagonal(n);
    for (std::size_t j = 0; j < n; ++j)
        if (std::abs(sol.matrix.diagonal(j)) <= 1e-16 * dmax) {
            sol.matrix.set_diagonal(j, std::max(dmax, 1.0));
            sol.restrained.push_back(j);
        }
    sol.diagonal = sol.matrix.diagonal_values(0, n);
    sol.stats.assemble_ms = ms_since(t_assemble);

    // factorisation; a failed sparse one falls back to the profile storage when it fits
    if (stop_requested()) return AnalysisError::invalid_model({stopped_text});
    const auto t_factor = Clock::now();
    const double tol = model.settings.pivot_tol;
    auto fact = reuse     ? factorise(sol.matrix, tol, std::move(*reuse))
                : earlier ? factorise(sol.matrix, tol, earlier->matrix)
                          : factorise(sol.matrix, tol);
    if (!fact) {
        if (auto err = profile_fallback_problem(model, sol.dofs, fact.error(), profile, machine_memory_bytes()))
            return err;
        auto sky = to_skyline(sol.matrix, first_row);
        sol.matrix = StiffnessMatrix{std::move(*sky)};
        fact = factorise(sol.matrix, tol);
    }
    sol.stats.factorise_ms = ms_since(t_factor);
    if (stop_requested()) return AnalysisError::invalid_model({stopped_text});
    const PivotReport& rep = *fact;

    // weak pivots: rotational mechanisms are restrained, anything else is unstable
    std::string mechanism_line;
    if (!rep.weak.empty()) {
        const auto& sky = std::get<SkylineMatrix>(sol.matrix.storage);
        if (all_rotational_mechanisms(rep.weak, sky, sol.dofs.labels)) {
            mechanism_line = std::to_string(rep.weak.size()) +
                             " rotational mechanism DOF(s) auto-restrained (no stiffness about the member axis): ";
            for (std::size_t i = 0; i < rep.weak.size() && i < 8; ++i) {
                if (i) mechanism_line += ", ";
                mechanism_line += dof_label(model, sol.dofs, rep.weak[i].equation);
            }
            for (const auto& w : rep.weak) sol.restrained.push_back(w.equation);
        } else {
            std::vector<UnstableDof> bad;
            for (const auto& w : rep.weak)
                bad.push_back({dof_label(model, sol.dofs, w.equation), w.pivot, w.assembled_diagonal,
                               dof_place(sol.dofs, w.equation)});
            return AnalysisError::unstable(std::move(bad));
        }
    }

    // stations, diagnostics, labels, statistics
    const std::size_t ns = model.settings.stations;
    sol.stations.resize(model.frames.size());
    for (std::size_t k = 0; k < model.frames.size(); ++k) {
        const double L = sol.frames[k].axes.L;
        auto& st = sol.stations[k];
        st.resize(ns);
        for (std::size_t q = 0; q < ns; ++q) st[q] = ns > 1 ? double(q) * L / double(ns - 1) : 0.0;
    }
    sol.diagnostics = sol.dofs.notes;
    if (!mechanism_line.empty()) sol.diagnostics.push_back(mechanism_line);
    if (rep.negative != 0)
        sol.diagnostics.push_back(std::to_string(rep.negative) + " negative pivot(s): check model stability");
    for (std::size_t e : sol.restrained) sol.restrained_labels.push_back(dof_label(model, sol.dofs, e));
    sol.stats.joints = model.joints.size();
    sol.stats.frames = model.frames.size();
    sol.stats.equations = n;
    sol.stats.profile = profile;
    sol.stats.mean_column_height = n ? double(profile) / double(n) : 0.0;
    sol.stats.digits_lost = rep.max_ratio > 0.0 ? std::max(std::log10(rep.max_ratio), 0.0) : 0.0;
    return std::nullopt;
}

}  // namespace

Result<LinearSolution, AnalysisError> solve_linear(const FeModel& model,
                                                   const std::optional<std::vector<double>>& axial,
                                                   const LinearSolution* earlier) {
    // 1. validation
    if (auto err = validate_fe_model(model)) return fail(std::move(*err));
    const auto t_assemble = Clock::now();
    LinearSolution sol;
    sol.model = &model;

    // 2. numbering
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    sol.dofs = number_dofs(model);
    const std::size_t n = sol.dofs.equation_count;
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // 3.–4. members and shells, each element on its own: in parallel, problems kept in model order
    const int threads = loop_threads(model.frames.size() + model.shells.size(), 4000);
    // members alike in every input share their element data and global matrix (by columns,
    // transposed, for the assembly), each worked out once; member k's in frame_global[frame_matrix[k]]
    const std::size_t nf = model.frames.size();
    std::vector<std::uint32_t> frame_matrix(nf);
    std::vector<std::size_t> first_frame;  // per set of alike members, its first
    {
        std::unordered_map<FrameDataKey, std::uint32_t, KeyBitsHash> seen;
        for (std::size_t k = 0; k < nf; ++k) {
            const auto [at, fresh] = seen.try_emplace(frame_data_key(model, k, axial ? (*axial)[k] : 0.0),
                                                      std::uint32_t(first_frame.size()));
            if (fresh) first_frame.push_back(k);
            frame_matrix[k] = at->second;
        }
    }
    const std::size_t n_alike = first_frame.size();
    std::vector<FrameElementData> alike_data(n_alike);
    std::vector<std::vector<std::string>> alike_problems(n_alike);
    std::vector<Mat12> frame_global(n_alike);
    parallel_chunks(n_alike, threads, [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b && !stop_requested(); ++i) {
            const std::size_t k = first_frame[i];
            alike_data[i] = frame_element_data(model, k, axial ? (*axial)[k] : 0.0, alike_problems[i]);
            frame_global[i] = transpose(rotate_to_global(alike_data[i].axes, joint_stiffness(alike_data[i])));
        }
    });
    // each member's copy; a set with problems states them member by member, in model order
    std::vector<std::string> problems;
    std::vector<ModelPlace> places;
    // copied straight in, on pages faulted in over the threads: no pass that fills the room with
    // zeros first
    reserve_large_touched(sol.frames, nf, threads);
    for (std::size_t k = 0; k < nf && !stop_requested(); ++k) {
        if (alike_problems[frame_matrix[k]].empty()) {
            sol.frames.push_back(alike_data[frame_matrix[k]]);
            continue;
        }
        sol.frames.push_back(frame_element_data(model, k, axial ? (*axial)[k] : 0.0, problems));
        places.resize(problems.size(), {ModelPlace::Kind::Frame, k});
    }
    sol.frames.resize(nf);
    std::vector<FrameElementData>().swap(alike_data);
    // the shells' problems (few) gathered under a lock, then put in model order
    std::vector<std::pair<std::size_t, std::string>> shell_problems;
    std::mutex shell_problems_lock;
    reserve_large_touched(sol.shells, model.shells.size(), threads);
    sol.shells.resize(model.shells.size());
    parallel_chunks(model.shells.size(), threads, [&](std::size_t a, std::size_t b) {
        for (std::size_t k = a; k < b && !stop_requested(); ++k) {
            const FeShell& s = model.shells[k];
            const std::array<Vec3, 4> p{model.joints[s.joints[0]].pos, model.joints[s.joints[1]].pos,
                                        model.joints[s.joints[2]].pos, model.joints[s.joints[3]].pos};
            auto g = check_shell_geometry(p);
            if (!g) {
                const std::lock_guard<std::mutex> hold(shell_problems_lock);
                shell_problems.emplace_back(k, "shell " + std::to_string(k) + ": " + g.error());
                continue;
            }
            sol.shells[k].geometry = *g;
        }
    });
    std::sort(shell_problems.begin(), shell_problems.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [k, text] : shell_problems) {
        problems.push_back(std::move(text));
        places.push_back({ModelPlace::Kind::Shell, k});
    }
    if (!problems.empty()) return fail(AnalysisError::invalid_model(std::move(problems), std::move(places)));
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // the shells' stiffness for the assembly, by columns (transposed), once per set of alike
    // shells; kept after it only where recovery needs it
    std::vector<std::uint32_t> shell_matrix(model.shells.size());
    std::vector<std::size_t> first_alike;  // per matrix, the first shell it is of
    {
        std::unordered_map<ShellStiffnessKey, std::uint32_t, KeyBitsHash> seen;
        for (std::size_t k = 0; k < model.shells.size(); ++k) {
            const FeShell& s = model.shells[k];
            const auto key = shell_stiffness_key(sol.shells[k].geometry, model.materials[s.material], s.thickness);
            const auto [at, fresh] = seen.try_emplace(key, std::uint32_t(first_alike.size()));
            if (fresh) first_alike.push_back(k);
            shell_matrix[k] = at->second;
        }
    }
    std::vector<Mat24> shell_k;
    reserve_large_touched(shell_k, first_alike.size(), threads);
    shell_k.resize(first_alike.size());
    parallel_chunks(first_alike.size(), threads, [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b && !stop_requested(); ++i) {
            const FeShell& s = model.shells[first_alike[i]];
            const Material& mat = model.materials[s.material];
            shell_k[i] =
                transpose(shell_global_stiffness(sol.shells[first_alike[i]].geometry, mat.e, mat.nu, s.thickness));
        }
    });
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // the terms of every element, in assembly order
    std::optional<ElementTerms> elements =
        element_terms(sol, frame_global, frame_matrix, shell_k, shell_matrix, threads);
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // each equation's elements, for the profile and the sparse storage
    std::optional<EquationElements> by_eq = equation_elements(*elements, n, threads);

    // 5. profile: each element's equations (its first term's the lowest), then each joint's
    std::vector<std::size_t> first_row;
    reserve_large_touched(first_row, n, threads);
    first_row.resize(n);
    if (by_eq) {
        parallel_chunks(n, threads, [&](std::size_t a, std::size_t b) {
            for (std::size_t j = a; j < b; ++j) {
                std::size_t m = j;
                for (std::size_t q = by_eq->start[j]; q < by_eq->start[j + 1]; ++q)
                    m = std::min<std::size_t>(m, elements->eq[elements->start[by_eq->element[q]]]);
                first_row[j] = m;
            }
        });
    } else {
        for (std::size_t j = 0; j < n; ++j) first_row[j] = j;
        for (std::size_t el = 0; el < elements->size(); ++el) {
            const std::size_t t0 = elements->start[el], t1 = elements->start[el + 1];
            if (t0 == t1) continue;
            const std::size_t m = elements->eq[t0];
            for (std::size_t t = t0; t < t1; ++t)
                if (elements->eq[t] < n) first_row[elements->eq[t]] = std::min(first_row[elements->eq[t]], m);
        }
    }
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const std::size_t t0 = sol.dofs.row_start[6 * j], t1 = sol.dofs.row_start[6 * j + 6];
        widen_profile(first_row, std::span<const std::size_t>(sol.dofs.term_eq).subspan(t0, t1 - t0));
    }
    std::size_t profile = 0;
    for (std::size_t j = 0; j < n; ++j) profile += j - first_row[j] + 1;

    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));
    // 6. storage: sparse storage gets the pattern of the contributions (or the earlier solve's,
    //    when it holds them all) and sums them in place
    // 7. assembly: members, shells, joint springs; sparse storage column by column in parallel
    const SparseOrdering ordering = choose_sparse_ordering(model);
    const bool sparse = choose_sparse_storage(profile_work(first_row), ordering, std::getenv("FEA_SOLVER"));
    {
        bool assembled = false;
        if (sparse) {
            assembled = new_sparse_storage(sol, *elements, by_eq, earlier, threads);
            std::get<SparseStorage>(sol.matrix.storage).ordering = ordering;
        } else {
            sol.matrix = new_skyline(first_row);
        }
        if (!assembled)
            for_each_contribution(*elements, [&](std::size_t i, std::size_t j, double v) { sol.matrix.add(i, j, v); });
        elements.reset();
        by_eq.reset();
        std::vector<Mat12>().swap(frame_global);
    }
    {
        std::vector<std::shared_ptr<const Mat24>> kept(shell_k.size());
        for (std::size_t k = 0; k < model.shells.size(); ++k)
            if (std::any_of(model.shells[k].joints.begin(), model.shells[k].joints.end(),
                            [&](std::size_t j) { return is_supported(model.joints[j]); })) {
                auto& m = kept[shell_matrix[k]];
                if (!m) m = std::make_shared<const Mat24>(transpose(shell_k[shell_matrix[k]]));
                sol.shells[k].k_global = m;
            }
    }
    std::vector<Mat24>().swap(shell_k);
    if (stop_requested()) return fail(AnalysisError::invalid_model({stopped_text}));

    // the first-order stiffness before the restraint below, for P-Delta passes to add to
    if (!axial && !model.settings.p_delta_terms.empty()) {
        auto kept = std::make_shared<ElasticStiffness>();
        kept->matrix = sol.matrix;
        kept->first_row = first_row;
        kept->profile = profile;
        sol.elastic = std::move(kept);
    }

    // 8.–11. restraint, factorisation, weak pivots, records
    // the assembly's scratch, much of it in the workers' arenas, goes back before the factor grows
    if (n >= 20000) return_freed_memory();
    if (auto err = finish_solve(sol, first_row, profile, earlier, t_assemble)) return fail(std::move(*err));
    return sol;
}

namespace {

// solve_p_delta_pass with `earlier`'s numbering and shells given apart (copied or taken over);
// `reuse`, when given, is `earlier`'s matrix, whose factor may then be refactorised in place.
Result<LinearSolution, AnalysisError> p_delta_pass(const LinearSolution& earlier, DofMap dofs,
                                                   std::vector<ShellElementData> shells,
                                                   const std::vector<double>& axial, StiffnessMatrix* reuse) {
    if (!earlier.elastic || !earlier.model) fatal("P-Delta pass without a kept first-order stiffness");
    const FeModel& model = *earlier.model;
    const ElasticStiffness& elastic = *earlier.elastic;
    const auto t_assemble = Clock::now();
    LinearSolution sol;
    sol.model = &model;
    sol.dofs = std::move(dofs);
    sol.shells = std::move(shells);
    sol.elastic = earlier.elastic;

    // members with their geometric stiffness; only those under axial force change
    std::vector<std::string> problems;
    std::vector<ModelPlace> places;
    sol.frames.reserve(model.frames.size());
    for (std::size_t k = 0; k < model.frames.size(); ++k) {
        sol.frames.push_back(frame_element_data(model, k, k < axial.size() ? axial[k] : 0.0, problems));
        places.resize(problems.size(), {ModelPlace::Kind::Frame, k});
    }
    if (!problems.empty()) return fail(AnalysisError::invalid_model(std::move(problems), std::move(places)));

    // the kept stiffness plus each loaded member's change: its geometric stiffness moved to the
    // joints, or with end releases (whose condensation is not linear) the difference of the two
    // condensed matrices
    sol.matrix = elastic.matrix;
    std::vector<ElementDofTerm> terms;
    std::vector<std::string> unused;
    for (std::size_t k = 0; k < model.frames.size(); ++k) {
        if (k >= axial.size() || axial[k] == 0.0) continue;
        const FrameElementData& fd = sol.frames[k];
        Mat12 change{};
        if (!any_release(fd)) {
            const Mat12 kg = frame_geometric_stiffness(axial[k], fd.flexible_length);
            change = has_offsets(fd) ? congruent(offset_transform(fd), kg) : kg;
        } else {
            const Mat12 now = joint_stiffness(fd), first = joint_stiffness(frame_element_data(model, k, 0.0, unused));
            for (std::size_t r = 0; r < 12; ++r)
                for (std::size_t c = 0; c < 12; ++c) change[r][c] = now[r][c] - first[r][c];
        }
        expand_element_dofs(sol.dofs, model.frames[k].i, model.frames[k].j, terms);
        assemble_terms(sol.matrix, terms, rotate_to_global(fd.axes, change));
    }

    if (auto err = finish_solve(sol, elastic.first_row, elastic.profile, &earlier, t_assemble, reuse))
        return fail(std::move(*err));
    return sol;
}

}  // namespace

Result<LinearSolution, AnalysisError> solve_p_delta_pass(const LinearSolution& earlier,
                                                         const std::vector<double>& axial) {
    return p_delta_pass(earlier, earlier.dofs, earlier.shells, axial, nullptr);
}

Result<LinearSolution, AnalysisError> solve_p_delta_pass(LinearSolution&& earlier, const std::vector<double>& axial) {
    DofMap dofs = std::move(earlier.dofs);
    std::vector<ShellElementData> shells = std::move(earlier.shells);
    return p_delta_pass(earlier, std::move(dofs), std::move(shells), axial, &earlier.matrix);
}

// ---------------------------------------------------------------- load vectors

Local3 load_direction(const LocalAxes& ax, LoadDir dir) {
    switch (dir) {
        case LoadDir::Local1:
            return {1.0, 0.0, 0.0};
        case LoadDir::Local2:
            return {0.0, 1.0, 0.0};
        case LoadDir::Local3:
            return {0.0, 0.0, 1.0};
        case LoadDir::GlobalX:
            return {ax.x.x, ax.y.x, ax.z.x};
        case LoadDir::GlobalY:
            return {ax.x.y, ax.y.y, ax.z.y};
        case LoadDir::GlobalZ:
            return {ax.x.z, ax.y.z, ax.z.z};
        case LoadDir::Gravity:
            return {-ax.x.z, -ax.y.z, -ax.z.z};
    }
    return {0.0, 0.0, 0.0};
}

MemberLoad resolve_frame_load(const FrameLoad& load, const LocalAxes& axes, double L) {
    if (const auto* p = std::get_if<PointLoad>(&load)) {
        const Local3 d = load_direction(axes, p->dir);
        return MemberPoint{std::clamp(p->a, 0.0, L), p->p * d};
    }
    const auto& w = std::get<DistributedLoad>(load);
    const Local3 d = load_direction(axes, w.dir);
    const double a = std::clamp(w.a, 0.0, L);
    const double b = w.b > 0.0 ? std::clamp(w.b, a, L) : L;
    return MemberDistributed{a, b, w.wa * d, w.wb * d};
}

std::vector<std::vector<MemberLoad>> frame_loads_of_case(const LinearSolution& sol, const FeCase& c) {
    const FeModel& model = *sol.model;
    const std::size_t nm = model.frames.size();
    std::vector<std::vector<MemberLoad>> out(nm);
    // self weight per member, then each list reserved at its final size
    std::vector<double> weight(c.self_weight != 0.0 ? nm : 0, 0.0);
    std::vector<std::uint32_t> count(nm, 0);
    for (std::size_t k = 0; k < weight.size(); ++k) {
        const FeSection& s = model.sections[model.frames[k].section];
        weight[k] = s.props.a * model.materials[s.material].unit_weight * c.self_weight;
        if (weight[k] != 0.0) ++count[k];
    }
    for (const auto& fl : c.frame_loads)
        if (fl.second < nm) ++count[fl.second];
    for (std::size_t k = 0; k < nm; ++k)
        if (count[k] != 0) out[k].reserve(count[k]);
    for (std::size_t k = 0; k < weight.size(); ++k) {
        if (k + 4 < weight.size()) prefetch_axes(sol.frames[k + 4]);
        const double w = weight[k];
        if (w != 0.0) {
            const auto& ax = sol.frames[k].axes;
            out[k].push_back(resolve_frame_load(DistributedLoad{LoadDir::Gravity, 0.0, 0.0, w, w}, ax, ax.L));
        }
    }
    for (const auto& [load, k] : c.frame_loads) {
        if (k >= out.size()) continue;
        const auto& ax = sol.frames[k].axes;
        out[k].push_back(resolve_frame_load(load, ax, ax.L));
    }
    return out;
}

namespace {

// Pressure on each shell (kPa, downward): self weight, then the case's shell loads.
std::vector<double> shell_pressures(const FeModel& model, const FeCase& c) {
    std::vector<double> q(model.shells.size(), 0.0);
    if (c.self_weight != 0.0)
        for (std::size_t k = 0; k < model.shells.size(); ++k)
            q[k] = model.materials[model.shells[k].material].unit_weight * c.self_weight * model.shells[k].thickness;
    for (const auto& [k, p] : c.shell_loads)
        if (k < q.size()) q[k] += p;
    return q;
}

}  // namespace

std::vector<JointLoad> case_joint_loads(const LinearSolution& sol, const FeCase& c) {
    const FeModel& model = *sol.model;
    std::vector<JointLoad> out = c.joint_loads;
    const std::vector<double> q = shell_pressures(model, c);
    out.reserve(out.size() + 4 * std::size_t(std::count_if(q.begin(), q.end(), [](double v) { return v != 0.0; })));
    for (std::size_t k = 0; k < model.shells.size() && k < sol.shells.size(); ++k) {
        if (q[k] == 0.0) continue;
        const auto f = shell_nodal_loads(sol.shells[k].geometry, q[k]);
        for (std::size_t node = 0; node < 4; ++node) {
            JointLoad jl;
            jl.values = {0.0, 0.0, f[node], 0.0, 0.0, 0.0};
            jl.joint = model.shells[k].joints[node];
            out.push_back(jl);
        }
    }
    return out;
}

namespace {

// split_at_rigid_zones of a member with a rigid zone: the flexible-part loads into `flexible`
// (emptied first), the rigid zones' sums into `rigid`.
void split_rigid_zones_into(std::span<const MemberLoad> loads, double L, double ri, double rj, double ey, double ez,
                            std::vector<MemberLoad>& flexible, Vec12& rigid) {
    flexible.clear();
    const double t = L - rj;
    Local3 fi{}, mi{}, fj{}, mj{};
    auto to_i = [&](double s, const Local3& p) {
        fi = add3(fi, p);
        mi = add3(mi, cross3({s, ey, ez}, p));
    };
    auto to_j = [&](double s, const Local3& p) {
        fj = add3(fj, p);
        mj = add3(mj, cross3({s - L, ey, ez}, p));
    };
    for (const auto& ld : loads) {
        if (const auto* p = std::get_if<MemberPoint>(&ld)) {
            if (p->a < ri)
                to_i(p->a, p->p);
            else if (p->a > t)
                to_j(p->a, p->p);
            else
                flexible.push_back(MemberPoint{p->a - ri, p->p});
            continue;
        }
        const auto& d = std::get<MemberDistributed>(ld);
        if (d.b - d.a <= 0.0) continue;
        const double starts[3] = {0.0, ri, t}, ends[3] = {ri, t, L};
        for (int part = 0; part < 3; ++part) {
            const double g = std::max(d.a, starts[part]), h = std::min(d.b, ends[part]);
            if (!(h - g > 1e-12)) continue;
            if (part == 1) {
                flexible.push_back(MemberDistributed{g - ri, h - ri, intensity(d, g), intensity(d, h)});
                continue;
            }
            const double K = h - g;
            for (int q = 0; q < 3; ++q) {
                const double s = g + K * gauss3_t[q];
                const Local3 p = (K * gauss3_w[q]) * intensity(d, s);
                if (part == 0)
                    to_i(s, p);
                else
                    to_j(s, p);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        rigid[k] = -fi[k];
        rigid[3 + k] = -mi[k];
        rigid[6 + k] = -fj[k];
        rigid[9 + k] = -mj[k];
    }
}

void add_point_fef(Vec12& q, double a, const Local3& p, double lf) {
    const double x = a / lf;
    const double n1 = 1 - 3 * x * x + 2 * x * x * x, n2 = lf * x * (1 - x) * (1 - x);
    const double n3 = 3 * x * x - 2 * x * x * x, n4 = lf * (x * x * x - x * x);
    q[0] += -p[0] * (1 - x);
    q[6] += -p[0] * x;
    q[1] += -p[1] * n1;
    q[7] += -p[1] * n3;
    q[2] += -p[2] * n1;
    q[8] += -p[2] * n3;
    q[4] += p[2] * n2;
    q[10] += p[2] * n4;
    q[5] += -p[1] * n2;
    q[11] += -p[1] * n4;
}

// member_fixed_end_forces of member f into q_star and rigid (both set): the loads on its flexible
// part are `loads` themselves when it has no rigid zone, else written into `scratch`.
std::span<const MemberLoad> member_fixed_end(const FrameElementData& f, std::span<const MemberLoad> loads,
                                             std::vector<MemberLoad>& scratch, Vec12& q_star, Vec12& rigid) {
    q_star = {};
    rigid = {};
    std::span<const MemberLoad> flexible = loads;
    if (!(f.rigid_i <= 0.0 && f.rigid_j <= 0.0)) {
        split_rigid_zones_into(loads, f.axes.L, f.rigid_i, f.rigid_j, f.offset_y, f.offset_z, scratch, rigid);
        flexible = scratch;
    }
    if (!flexible.empty()) {
        const Vec12 q = fixed_end_forces(flexible, f.flexible_length);
        if (any_release(f)) {
            auto cond = condense_releases(f.k_flexible, q, f.releases);
            q_star = cond ? cond->q : q;
        } else {
            q_star = q;
        }
    }
    return flexible;
}

// b[e] += c·v over the terms of a joint DOF row.
void add_to_rows(std::vector<double>& b, const DofMap& dofs, std::size_t joint, std::size_t k, double v) {
    const DofRow row = dof_row(dofs, joint, k);
    for (std::size_t t = 0; t < row.eq.size(); ++t) b[row.eq[t]] += row.coef[t] * v;
}

}  // namespace

RigidSplit split_at_rigid_zones(std::span<const MemberLoad> loads, double L, double ri, double rj, double ey,
                                double ez) {
    RigidSplit out;
    if (ri <= 0.0 && rj <= 0.0) {
        out.flexible.assign(loads.begin(), loads.end());
        return out;
    }
    split_rigid_zones_into(loads, L, ri, rj, ey, ez, out.flexible, out.rigid);
    return out;
}

Vec12 fixed_end_forces(std::span<const MemberLoad> loads, double lf) {
    Vec12 q{};
    for (const auto& ld : loads) {
        if (const auto* p = std::get_if<MemberPoint>(&ld)) {
            add_point_fef(q, p->a, p->p, lf);
            continue;
        }
        const auto& d = std::get<MemberDistributed>(ld);
        const double K = d.b - d.a;
        if (K <= 0.0) continue;
        for (int g = 0; g < 3; ++g) {
            const double s = d.a + K * gauss3_t[g];
            add_point_fef(q, s, (K * gauss3_w[g]) * intensity(d, s), lf);
        }
    }
    return q;
}

MemberFixedEnd member_fixed_end_forces(std::span<const FrameElementData> frames, std::size_t k,
                                       std::span<const MemberLoad> loads) {
    MemberFixedEnd out;
    const auto flexible = member_fixed_end(frames[k], loads, out.flexible, out.q_star, out.rigid);
    if (flexible.data() != out.flexible.data()) out.flexible.assign(flexible.begin(), flexible.end());
    return out;
}

std::vector<Vec12> frame_end_forces(const LinearSolution& sol, const std::vector<std::vector<MemberLoad>>& loads) {
    std::vector<Vec12> out(sol.frames.size(), Vec12{});
    std::vector<MemberLoad> scratch;
    const std::size_t nm = std::min(sol.frames.size(), loads.size());
    for (std::size_t k = 0; k < nm; ++k) {
        if (k + 4 < nm) {
            prefetch_axes(sol.frames[k + 4]);
            prefetch_ends(sol.frames[k + 4]);
        }
        if (loads[k].empty()) continue;
        const FrameElementData& f = sol.frames[k];
        Vec12 q_star, rigid;
        member_fixed_end(f, loads[k], scratch, q_star, rigid);
        if (has_offsets(f)) {
            const auto tq = multiply(transpose(offset_transform(f)), q_star);
            for (std::size_t i = 0; i < 12; ++i) out[k][i] = tq[i] + rigid[i];
        } else {
            out[k] = q_star;
        }
    }
    return out;
}

Result<std::vector<double>, AnalysisError> assemble_load_vector(const LinearSolution& sol, const FeCase& c,
                                                                const std::vector<Vec12>& fixed_end) {
    const FeModel& model = *sol.model;
    const std::size_t n = sol.dofs.equation_count;
    std::vector<double> b(n, 0.0);
    // the joint loads of case_joint_loads in its order, the shells' without the list
    for (const auto& jl : c.joint_loads)
        for (std::size_t k = 0; k < 6; ++k)
            if (jl.values[k] != 0.0) add_to_rows(b, sol.dofs, jl.joint, k, jl.values[k]);
    const std::vector<double> q = shell_pressures(model, c);
    for (std::size_t k = 0; k < model.shells.size() && k < sol.shells.size(); ++k) {
        if (q[k] == 0.0) continue;
        const auto f = shell_nodal_loads(sol.shells[k].geometry, q[k]);
        for (std::size_t node = 0; node < 4; ++node)
            if (f[node] != 0.0) add_to_rows(b, sol.dofs, model.shells[k].joints[node], 2, f[node]);
    }
    const std::size_t nm = std::min({model.frames.size(), sol.frames.size(), fixed_end.size()});
    for (std::size_t k = 0; k < nm; ++k) {
        if (k + 4 < nm) prefetch_axes(sol.frames[k + 4]);
        const Vec12& f = fixed_end[k];
        if (std::all_of(f.begin(), f.end(), [](double v) { return v == 0.0; })) continue;
        const LocalAxes& ax = sol.frames[k].axes;
        Vec12 g{};
        for (std::size_t blk = 0; blk < 4; ++blk) {
            const Vec3 v = to_global(ax, {f[3 * blk], f[3 * blk + 1], f[3 * blk + 2]});
            g[3 * blk] = v.x;
            g[3 * blk + 1] = v.y;
            g[3 * blk + 2] = v.z;
        }
        const std::size_t ends[2] = {model.frames[k].i, model.frames[k].j};
        for (std::size_t end = 0; end < 2; ++end)
            for (std::size_t c6 = 0; c6 < 6; ++c6) {
                const DofRow row = dof_row(sol.dofs, ends[end], c6);
                const double ge = g[6 * end + c6];
                for (std::size_t t = 0; t < row.eq.size(); ++t) b[row.eq[t]] -= row.coef[t] * ge;
            }
    }
    double bmax = 0.0;
    for (double v : b) bmax = std::max(bmax, std::abs(v));
    const double tol = (bmax + 1.0) * 1e-9;
    // loads on equations held for want of stiffness, and on joints nothing reaches (no equation,
    // so no place in b): every one named, the equations first
    std::vector<DofPlace> places;
    std::string first;
    for (std::size_t e : sol.restrained) {
        if (std::abs(b[e]) > tol) {
            if (places.empty()) first = dof_label(model, sol.dofs, e);
            places.push_back(dof_place(sol.dofs, e));
        }
        b[e] = 0.0;
    }
    std::vector<std::pair<std::size_t, double>> unreached;  // 6 × joint + component, load
    for (const auto& jl : c.joint_loads)
        for (std::size_t k = 0; k < 6; ++k)
            if (jl.values[k] != 0.0 && !model.joints[jl.joint].restraint[k] &&
                dof_row(sol.dofs, jl.joint, k).eq.empty())
                unreached.emplace_back(6 * jl.joint + k, jl.values[k]);
    std::stable_sort(unreached.begin(), unreached.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t at = 0, end = 0; at < unreached.size(); at = end) {
        double sum = 0.0;  // the loads on one component, in list order
        for (end = at; end < unreached.size() && unreached[end].first == unreached[at].first; ++end)
            sum += unreached[end].second;
        const std::size_t r = unreached[at].first;
        if (!(std::abs(sum) > tol)) continue;
        if (places.empty()) first = joint_dof_label(model, r / 6, r % 6);
        places.push_back({false, r / 6});
    }
    if (!places.empty()) {
        const DofPlace place = places.front();
        return fail(AnalysisError::load_on_free_dof(std::move(first), place, std::move(places)));
    }
    return b;
}

// ---------------------------------------------------------------- force recovery

namespace {

// A member load as the station forces read it, a uniform load's intensity taken once.
struct StationLoad {
    const MemberDistributed* d = nullptr;  // null: a point load
    bool uniform = false;
    double a = 0.0;
    double b = 0.0;
    Local3 p{};  // a point load's force, or a uniform load's intensity
};

StationLoad station_load(const MemberLoad& ld) {
    StationLoad out;
    if (const auto* pt = std::get_if<MemberPoint>(&ld)) {
        out.a = pt->a;
        out.p = pt->p;
        return out;
    }
    const auto& d = std::get<MemberDistributed>(ld);
    out.d = &d;
    out.a = d.a;
    out.b = d.b;
    out.uniform = is_uniform(d);
    if (out.uniform) out.p = {d.wa[0] + 0.0, d.wa[1] + 0.0, d.wa[2] + 0.0};  // intensity(d, s)
    return out;
}

// One load's share of the sums of station_forces at x.
inline void add_station_load(Local3& p, double& m2, double& m3, const StationLoad& l, double x) {
    if (!l.d) {
        if (!(l.a < x)) return;
        p = add3(p, l.p);
        m2 += (x - l.a) * l.p[2];
        m3 += (x - l.a) * l.p[1];
        return;
    }
    if (!(l.a < x && l.a < l.b)) return;
    const double h = std::min(l.b, x);
    const double K = h - l.a;
    for (int g = 0; g < 3; ++g) {
        const double s = l.a + K * gauss3_t[g];
        const Local3 w = (K * gauss3_w[g]) * (l.uniform ? l.p : intensity(*l.d, s));
        p = add3(p, w);
        m2 += (x - s) * w[2];
        m3 += (x - s) * w[1];
    }
}

inline Six station_result(const std::array<double, 6>& f, const Local3& p, double m2, double m3, double x) {
    return {-(f[0] + p[0]), f[1] + p[1], f[2] + p[2], -f[3], -(f[4] + x * f[2] + m2), x * f[1] - f[5] + m3};
}

// station_forces(f, loads, x) of loads prepared by station_load.
Six station_forces_of(const std::array<double, 6>& f, std::span<const StationLoad> loads, double x) {
    Local3 p{};
    double m2 = 0.0, m3 = 0.0;
    for (const auto& l : loads) add_station_load(p, m2, m3, l, x);
    return station_result(f, p, m2, m3, x);
}

void prepare_station_loads(std::span<const MemberLoad> loads, std::vector<StationLoad>& out) {
    out.clear();
    for (const auto& ld : loads) out.push_back(station_load(ld));
}

}  // namespace

Six station_forces(const std::array<double, 6>& f, std::span<const MemberLoad> loads, double x) {
    Local3 p{};                 // Σ P + ∫ w
    double m2 = 0.0, m3 = 0.0;  // Σ (x − a) P3 + ∫ (x − s) w3, and the same for local 2
    for (const auto& ld : loads) add_station_load(p, m2, m3, station_load(ld), x);
    return station_result(f, p, m2, m3, x);
}

namespace {

// The joint loads the reactions take: a list, or those of case_joint_loads(sol, *c), whose shell
// pressures are then turned into nodal forces only where they reach a supported joint.
struct AppliedLoads {
    std::span<const JointLoad> list;
    const FeCase* c = nullptr;
};

constexpr std::uint32_t no_slot = std::uint32_t(-1);

// The joints with a reaction (is_supported), in order, and each joint's place among them.
struct SupportSlots {
    std::vector<std::size_t> joints;
    std::vector<std::uint32_t> slot;  // per joint; no_slot when unsupported
};

SupportSlots support_slots(const FeModel& model) {
    SupportSlots out;
    out.slot.assign(model.joints.size(), no_slot);
    for (std::size_t j = 0; j < model.joints.size(); ++j)
        if (is_supported(model.joints[j])) {
            out.slot[j] = std::uint32_t(out.joints.size());
            out.joints.push_back(j);
        }
    return out;
}

// Per supported joint, the sum of the applied loads on it, summed in list order.
std::vector<Six> applied_sums(const LinearSolution& sol, const AppliedLoads& loads, const SupportSlots& sup) {
    const FeModel& model = *sol.model;
    const std::size_t nj = model.joints.size();
    std::vector<Six> applied(sup.joints.size(), Six{});
    const auto slot = [&](std::size_t j) { return j < nj ? sup.slot[j] : no_slot; };
    const auto add = [&](std::span<const JointLoad> list) {
        for (const auto& jl : list)
            if (const std::uint32_t p = slot(jl.joint); p != no_slot)
                for (std::size_t c = 0; c < 6; ++c) applied[p][c] += jl.values[c];
    };
    if (!loads.c) {
        add(loads.list);
        return applied;
    }
    // in the order of case_joint_loads; its zero components change no sum
    add(loads.c->joint_loads);
    const std::vector<double> q = shell_pressures(model, *loads.c);
    for (std::size_t k = 0; k < model.shells.size() && k < sol.shells.size(); ++k) {
        if (q[k] == 0.0) continue;
        const auto& js = model.shells[k].joints;
        const std::uint32_t p[4] = {slot(js[0]), slot(js[1]), slot(js[2]), slot(js[3])};
        if (p[0] == no_slot && p[1] == no_slot && p[2] == no_slot && p[3] == no_slot) continue;
        const auto f = shell_nodal_loads(sol.shells[k].geometry, q[k]);
        for (std::size_t node = 0; node < 4; ++node)
            if (p[node] != no_slot) applied[p[node]][2] += f[node];
    }
    return applied;
}

// element_forces into `out`, every value written; without `stations` the member station forces
// and shell resultants are skipped (left as they are), everything else is computed the same way.
// The joint sums of the element forces are formed on the supported joints alone, the only ones
// whose reactions take them.
// Local end forces of member k under the joint displacements di, dj, its fixed-end forces added;
// `ktd` the K·T·d of a member with offsets, which its stations start from.
Vec12 member_end_forces(const FrameElementData& fd, const Six& di, const Six& dj, const Vec12& fixed_end, Vec12& ktd) {
    Vec12 d{};
    const Vec3 g[4] = {{di[0], di[1], di[2]}, {di[3], di[4], di[5]}, {dj[0], dj[1], dj[2]}, {dj[3], dj[4], dj[5]}};
    for (std::size_t blk = 0; blk < 4; ++blk) {
        const Local3 l = to_local(fd.axes, g[blk]);
        for (std::size_t c = 0; c < 3; ++c) d[3 * blk + c] = l[c];
    }
    Vec12 f;
    if (has_offsets(fd)) {
        const Mat12 t = offset_transform(fd);
        ktd = multiply(fd.k_condensed, multiply(t, d));
        f = multiply(transpose(t), ktd);
    } else {
        ktd = Vec12{};
        f = multiply(fd.k_condensed, d);
    }
    for (std::size_t i = 0; i < 12; ++i) f[i] += fixed_end[i];
    return f;
}

// Station forces of a member with end forces f (and ktd, as member_end_forces gives them) at the
// stations st[q], q in [q0, q1), into out[q − q0]. `scratch` and `station_loads` are buffers
// reused from member to member.
void member_station_values(const FrameElementData& fd, const Vec12& f, const Vec12& ktd,
                           std::span<const MemberLoad> member_loads, std::span<const double> st, std::size_t q0,
                           std::size_t q1, Six* out, std::vector<MemberLoad>& scratch,
                           std::vector<StationLoad>& station_loads) {
    if (has_offsets(fd)) {
        Vec12 q_star{}, rigid;
        std::span<const MemberLoad> flexible;
        if (!member_loads.empty()) flexible = member_fixed_end(fd, member_loads, scratch, q_star, rigid);
        Vec12 ff = ktd;
        for (std::size_t i = 0; i < 12; ++i) ff[i] += q_star[i];
        const std::array<double, 6> fi{ff[0], ff[1], ff[2], ff[3], ff[4], ff[5]};
        prepare_station_loads(flexible, station_loads);
        for (std::size_t q = q0; q < q1; ++q) {
            const double x = std::min(fd.flexible_length, std::max(0.0, st[q] - fd.rigid_i));
            out[q - q0] = station_forces_of(fi, station_loads, x);
        }
    } else {
        const std::array<double, 6> fi{f[0], f[1], f[2], f[3], f[4], f[5]};
        prepare_station_loads(member_loads, station_loads);
        for (std::size_t q = q0; q < q1; ++q) out[q - q0] = station_forces_of(fi, station_loads, st[q]);
    }
}

void recover_forces(ElementForces& out, const LinearSolution& sol, std::span<const double> u,
                    const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                    const AppliedLoads& joint_loads, bool stations) {
    const FeModel& model = *sol.model;
    const std::size_t nj = model.joints.size();
    Results& r = out.results;
    r.displacements.resize(nj);
    for (std::size_t j = 0; j < nj; ++j) r.displacements[j] = joint_displacement(sol.dofs, j, u);
    const SupportSlots sup = support_slots(model);
    std::vector<Six> sums(sup.joints.size(), Six{});
    static const std::vector<MemberLoad> no_loads;
    std::vector<MemberLoad> scratch;
    std::vector<StationLoad> station_loads;

    // members: end forces, joint sums, stations
    const std::size_t nm = std::min(sol.frames.size(), model.frames.size());
    out.end_forces.resize(nm);
    if (stations) r.member_forces.shape(nm, [&](std::size_t k) { return sol.stations[k].size(); });
    for (std::size_t k = 0; k < nm; ++k) {
        const FeMember& m = model.frames[k];
        const FrameElementData& fd = sol.frames[k];
        if (k + 4 < nm) {
            const FrameElementData& next = sol.frames[k + 4];
            prefetch_axes(next);
            prefetch_bytes(&next.k_condensed, sizeof next.k_condensed);
            prefetch_ends(next);
        }
        Vec12 ktd;
        const Vec12 f = member_end_forces(fd, r.displacements[m.i], r.displacements[m.j], fixed_end[k], ktd);
        out.end_forces[k] = f;
        const std::uint32_t ends[2] = {sup.slot[m.i], sup.slot[m.j]};
        for (std::size_t blk = 0; blk < 4; ++blk) {
            if (ends[blk / 2] == no_slot) continue;
            const Vec3 v = to_global(fd.axes, {f[3 * blk], f[3 * blk + 1], f[3 * blk + 2]});
            auto& s = sums[ends[blk / 2]];
            const std::size_t o = (blk % 2) * 3;
            s[o] += v.x;
            s[o + 1] += v.y;
            s[o + 2] += v.z;
        }
        if (!stations) continue;
        const auto& member_loads = k < loads.size() ? loads[k] : no_loads;
        const auto& st = sol.stations[k];
        const std::span<Six> rec = r.member_forces[k];
        member_station_values(fd, f, ktd, member_loads, st, 0, st.size(), rec.data(), scratch, station_loads);
    }

    // shells: resultants and nodal forces
    const std::size_t nsh = std::min(sol.shells.size(), model.shells.size());
    if (stations) r.shell_forces.resize(nsh);
    for (std::size_t k = 0; k < nsh; ++k) {
        const FeShell& s = model.shells[k];
        std::array<double, 24> d{};
        for (std::size_t node = 0; node < 4; ++node)
            for (std::size_t c = 0; c < 6; ++c) d[6 * node + c] = r.displacements[s.joints[node]][c];
        if (stations) {
            const Material& mat = model.materials[s.material];
            const ShellResultants sr = shell_resultants(sol.shells[k].geometry, mat.e, mat.nu, s.thickness, d);
            r.shell_forces[k] = {sr.Nx, sr.Ny, sr.Nxy, sr.Mx, sr.My, sr.Mxy, sr.Vx, sr.Vy};
        }
        if (!sol.shells[k].k_global) continue;  // on no supported joint
        const auto fn = multiply(*sol.shells[k].k_global, d);
        for (std::size_t node = 0; node < 4; ++node) {
            const std::uint32_t p = sup.slot[s.joints[node]];
            if (p == no_slot) continue;
            for (std::size_t c = 0; c < 6; ++c) sums[p][c] += fn[6 * node + c];
        }
    }

    // reactions and their totals
    const std::vector<Six> applied = applied_sums(sol, joint_loads, sup);
    r.reactions.assign(nj, Six{});
    r.totals = {};
    for (std::size_t n = 0; n < sup.joints.size(); ++n) {
        const std::size_t j = sup.joints[n];
        const FeJoint& jt = model.joints[j];
        Six& R = r.reactions[j];
        for (std::size_t c = 0; c < 6; ++c) {
            if (jt.restraint[c])
                R[c] = sums[n][c] - applied[n][c];
            else if (jt.spring[c] != 0.0)
                R[c] = -jt.spring[c] * r.displacements[j][c];
        }
        const Vec3& p = jt.pos;
        r.totals[0] += R[0];
        r.totals[1] += R[1];
        r.totals[2] += R[2];
        r.totals[3] += R[3] + p.y * R[2] - p.z * R[1];
        r.totals[4] += R[4] + p.z * R[0] - p.x * R[2];
        r.totals[5] += R[5] + p.x * R[1] - p.y * R[0];
    }
}

}  // namespace

ElementForces element_forces(const LinearSolution& sol, std::span<const double> u,
                             const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                             std::span<const JointLoad> joint_loads) {
    ElementForces out;
    element_forces_into(out, sol, u, loads, fixed_end, joint_loads);
    return out;
}

void element_forces_into(ElementForces& out, const LinearSolution& sol, std::span<const double> u,
                         const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                         std::span<const JointLoad> joint_loads) {
    recover_forces(out, sol, u, loads, fixed_end, {joint_loads, nullptr}, true);
}

void element_forces_into(ElementForces& out, const LinearSolution& sol, std::span<const double> u,
                         const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                         const FeCase& c) {
    recover_forces(out, sol, u, loads, fixed_end, {{}, &c}, true);
}

ElementForces element_forces_shape(const LinearSolution& sol) {
    const std::size_t nj = sol.model->joints.size();
    const std::size_t nm = std::min(sol.frames.size(), sol.model->frames.size());
    ElementForces out;
    out.results.displacements.resize(nj);
    out.results.reactions.resize(nj);
    out.results.member_forces.shape(
        nm, [&](std::size_t k) { return k < sol.stations.size() ? sol.stations[k].size() : std::size_t(0); });
    out.results.shell_forces.resize(std::min(sol.shells.size(), sol.model->shells.size()));
    out.end_forces.resize(nm);
    return out;
}

Results joint_results(const LinearSolution& sol, std::span<const double> u) {
    const std::vector<Vec12> no_fixed_end(std::min(sol.frames.size(), sol.model->frames.size()), Vec12{});
    ElementForces out;
    recover_forces(out, sol, u, {}, no_fixed_end, {{}, nullptr}, false);
    return std::move(out.results);
}

std::vector<double> middle_axial_forces(const LinearSolution& sol, std::span<const double> u,
                                        const std::vector<std::vector<MemberLoad>>& loads,
                                        const std::vector<Vec12>& fixed_end) {
    const FeModel& model = *sol.model;
    const std::size_t nm = std::min(sol.frames.size(), model.frames.size());
    std::vector<double> out(nm, 0.0);
    static const std::vector<MemberLoad> no_loads;
    std::vector<MemberLoad> scratch;
    std::vector<StationLoad> station_loads;
    for (std::size_t k = 0; k < nm && k < sol.stations.size(); ++k) {
        const auto& st = sol.stations[k];
        if (st.empty()) continue;
        const FeMember& m = model.frames[k];
        const FrameElementData& fd = sol.frames[k];
        if (k + 4 < nm) {
            const FrameElementData& next = sol.frames[k + 4];
            prefetch_axes(next);
            prefetch_bytes(&next.k_condensed, sizeof next.k_condensed);
            prefetch_ends(next);
        }
        Vec12 ktd;
        const Vec12 f = member_end_forces(fd, joint_displacement(sol.dofs, m.i, u),
                                          joint_displacement(sol.dofs, m.j, u), fixed_end[k], ktd);
        const std::size_t q = st.size() / 2;
        Six at{};
        member_station_values(fd, f, ktd, k < loads.size() ? loads[k] : no_loads, st, q, q + 1, &at, scratch,
                              station_loads);
        out[k] = at[0];
    }
    return out;
}

Six equilibrium_check(const LinearSolution& sol, const FeCase& c, const std::vector<std::vector<MemberLoad>>& loads) {
    const FeModel& model = *sol.model;
    Six a{};
    auto add_force = [&a](const Vec3& r, const Vec3& f, const Vec3& m) {
        a[0] += f.x;
        a[1] += f.y;
        a[2] += f.z;
        const Vec3 rf = cross(r, f);
        a[3] += m.x + rf.x;
        a[4] += m.y + rf.y;
        a[5] += m.z + rf.z;
    };
    for (const auto& jl : case_joint_loads(sol, c)) {
        const auto& v = jl.values;
        add_force(model.joints[jl.joint].pos, {v[0], v[1], v[2]}, {v[3], v[4], v[5]});
    }
    constexpr double g2[2] = {0.21132486540518708, 0.7886751345948129};
    for (std::size_t k = 0; k < loads.size() && k < sol.frames.size(); ++k) {
        const FrameElementData& fd = sol.frames[k];
        const LocalAxes& ax = fd.axes;
        const Vec3 p0 = model.joints[model.frames[k].i].pos + fd.offset_y * ax.y + fd.offset_z * ax.z;
        for (const auto& ld : loads[k]) {
            if (const auto* p = std::get_if<MemberPoint>(&ld)) {
                add_force(p0 + p->a * ax.x, to_global(ax, p->p), {});
                continue;
            }
            const auto& d = std::get<MemberDistributed>(ld);
            const double K = d.b - d.a;
            if (!(K > 0.0)) continue;
            for (double t : g2) {
                const double s = d.a + K * t;
                add_force(p0 + s * ax.x, to_global(ax, (K / 2.0) * intensity(d, s)), {});
            }
        }
    }
    return a;
}

double equilibrium_error(const Six& applied, const Six& totals, bool forces_only) {
    double num = 0.0, amax = 0.0, rmax = 0.0;
    for (std::size_t k = 0; k < (forces_only ? 3u : 6u); ++k) {
        num = std::max(num, std::abs(applied[k] + totals[k]));
        amax = std::max(amax, std::abs(applied[k]));
        rmax = std::max(rmax, std::abs(totals[k]));
    }
    return num / std::max({1.0, amax, rmax});
}

// ---------------------------------------------------------------- station forces of end displacements

Stations member_station_forces(const LinearSolution& sol, std::size_t k, const Six& di, const Six& dj) {
    Stations rec(sol.stations[k].size());
    member_station_forces_into(sol, k, di, dj, rec);
    return rec;
}

void member_station_forces_into(const LinearSolution& sol, std::size_t k, const Six& di, const Six& dj,
                                std::span<Six> rec) {
    const FrameElementData& fd = sol.frames[k];
    Vec12 d{};
    const Vec3 g[4] = {{di[0], di[1], di[2]}, {di[3], di[4], di[5]}, {dj[0], dj[1], dj[2]}, {dj[3], dj[4], dj[5]}};
    for (std::size_t blk = 0; blk < 4; ++blk) {
        const Local3 l = to_local(fd.axes, g[blk]);
        for (std::size_t c = 0; c < 3; ++c) d[3 * blk + c] = l[c];
    }
    const auto& st = sol.stations[k];
    if (rec.size() < st.size()) fatal("station buffer shorter than the member's stations");
    if (has_offsets(fd)) {
        const Vec12 ff = multiply(fd.k_condensed, multiply(offset_transform(fd), d));
        const std::array<double, 6> fi{ff[0], ff[1], ff[2], ff[3], ff[4], ff[5]};
        for (std::size_t q = 0; q < st.size(); ++q)
            rec[q] = station_forces(fi, {}, std::min(fd.flexible_length, std::max(0.0, st[q] - fd.rigid_i)));
    } else {
        const Vec12 f = multiply(fd.k_condensed, d);  // no offsets: T = I
        const std::array<double, 6> fi{f[0], f[1], f[2], f[3], f[4], f[5]};
        for (std::size_t q = 0; q < st.size(); ++q) rec[q] = station_forces(fi, {}, st[q]);
    }
}

}  // namespace fea
