/*
 * Checks a model, words the errors, and maps the six displacement components of each joint to the
 * equations of the system. number_dofs ties joints to diaphragm masters, orders joints and masters
 * by reverse Cuthill–McKee to keep coupled equations close, and stores for each component a row of
 * equations and coefficients in a DofMap. dof_row reads such a row; displacement recovery,
 * equation lists and element expansion are built on it. joints_reached applies the same diaphragm
 * and reach rules as the numbering, so validate_fe_model and number_dofs agree on which joints get
 * no equations.
 */
#include "dof.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace fea {

namespace {

// Merges several lambdas into one callable for std::visit, with overload resolution choosing the
// lambda for the held alternative. An alternative that no lambda accepts fails to compile, so a
// new error or load kind cannot be forgotten here.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// ---------------------------------------------------------------- error texts

std::ostream& operator<<(std::ostream& os, const AnalysisError& e) {
    std::visit(Overload{
                   [&](const InvalidModel& m) {
                       os << "invalid model: ";
                       for (std::size_t i = 0; i < m.problems.size(); ++i) os << (i ? "; " : "") << m.problems[i];
                   },
                   [&](const Unstable& u) {
                       os << "structure is unstable at " << u.dofs.size() << " DOF(s): ";
                       // At most ten labels are written, though the count before them is the full
                       // one: 25 DOFs give "at 25 DOF(s)" and ten labels.
                       const std::size_t n = std::min<std::size_t>(u.dofs.size(), 10);
                       for (std::size_t i = 0; i < n; ++i) os << (i ? ", " : "") << u.dofs[i].label;
                       if (!u.cause.empty()) os << " (" << u.cause << ")";
                   },
                   [&](const LoadOnFreeDof& l) {
                       os << "load applied to a DOF without stiffness: " << l.label;
                       // The label names one place, so 3 places read "and 2 more". The test also
                       // keeps size() − 1 from wrapping round at zero.
                       if (l.places.size() > 1) os << " and " << l.places.size() - 1 << " more";
                   },
                   [&](const ModalFailed& m) { os << "modal analysis failed: " << m.reason; },
               },
               e.error);
    return os;
}

std::string AnalysisError::to_string() const {
    std::ostringstream os;
    os << *this;
    if (!os) std::abort();  // writing into a growing string cannot fail
    return os.str();
}

// ---------------------------------------------------------------- validation

namespace {

bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

template <std::size_t N>
bool all_finite(const std::array<double, N>& a) {
    return std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); });
}

// Tests each number of the held alternative; a numeric field added to a load type needs its test
// here.
bool frame_load_finite(const FrameLoad& l) {
    return std::visit(Overload{
                          [](const DistributedLoad& d) {
                              return std::isfinite(d.a) && std::isfinite(d.b) && std::isfinite(d.wa) &&
                                     std::isfinite(d.wb);
                          },
                          [](const PointLoad& p) { return std::isfinite(p.a) && std::isfinite(p.p); },
                      },
                      l);
}

}  // namespace

std::optional<AnalysisError> validate_fe_model(const FeModel& m) {
    // Problems are gathered and returned together, so a later check must cope with values that an
    // earlier one has rejected.
    std::vector<std::string> out;
    std::vector<ModelPlace> places;  // one per problem: the problems since the last mark concern (kind, k)
    // resize fills only new entries, so a call after each item tags just that item's problems.
    // With 1 problem marked and joint 3 adding two, places grows from 1 to 3 and the two new
    // entries say joint 3; an item without problems changes nothing.
    const auto mark = [&](ModelPlace::Kind kind, std::size_t k) { places.resize(out.size(), {kind, k}); };
    const auto k_str = [](std::size_t k) { return std::to_string(k); };
    const std::size_t n_joints = m.joints.size();

    // 1. elements
    if (m.frames.empty() && m.shells.empty()) out.push_back("model has no elements");
    mark(ModelPlace::Kind::None, 0);

    // joints: values the numbering and the elements use without further tests
    for (std::size_t k = 0; k < n_joints; ++k) {
        const auto& jt = m.joints[k];
        if (!finite3(jt.pos)) out.push_back("joint " + k_str(k) + ": coordinates must be finite");
        if (!std::all_of(jt.spring.begin(), jt.spring.end(), [](double s) { return std::isfinite(s) && s >= 0.0; }))
            out.push_back("joint " + k_str(k) + ": springs must be finite and ≥ 0");
        mark(ModelPlace::Kind::Joint, k);
    }

    // a mass on a free component of a joint no element reaches would move nothing (dropped
    // from the modes)
    const auto free_mass = [](const FeJoint& jt) {
        // A NaN mass differs from 0.0 and so counts as a mass. Mass on a restrained component is
        // passed over, since that component has no equation.
        for (std::size_t c = 0; c < 6; ++c)
            if (jt.mass[c] != 0.0 && !jt.restraint[c]) return true;
        return false;
    };
    // The reach test passes over the whole model, so it runs only when some free mass exists.
    // Member and shell indices are not checked yet at this point, which is why reached_by_elements
    // tests each joint index itself.
    if (std::any_of(m.joints.begin(), m.joints.end(), free_mass)) {
        const std::vector<char> reached = joints_reached(m);
        for (std::size_t k = 0; k < n_joints; ++k) {
            if (!reached[k] && free_mass(m.joints[k]))
                out.push_back("joint " + k_str(k) + ": mass on a joint no element reaches");
            mark(ModelPlace::Kind::Joint, k);
        }
    }

    // 2. shells
    for (std::size_t k = 0; k < m.shells.size(); ++k) {
        const auto& s = m.shells[k];
        if (std::any_of(s.joints.begin(), s.joints.end(), [&](std::size_t j) { return j >= n_joints; }))
            out.push_back("shell " + k_str(k) + ": joint index out of range");
        if (s.material >= m.materials.size()) out.push_back("shell " + k_str(k) + ": material index out of range");
        // The negated comparison is true for NaN as well; infinity gets past it and is caught by
        // the next test.
        if (!(s.thickness > 0.0))
            out.push_back("shell " + k_str(k) + ": thickness must be > 0");
        else if (!std::isfinite(s.thickness))
            out.push_back("shell " + k_str(k) + ": thickness must be finite");
        mark(ModelPlace::Kind::Shell, k);
    }

    // 3. sections
    for (std::size_t k = 0; k < m.sections.size(); ++k) {
        const auto& s = m.sections[k];
        const auto& p = s.props;
        if (s.material >= m.materials.size())
            out.push_back("section " + k_str(k) + " '" + s.name + "': material index out of range");
        if (!(p.a > 0.0)) out.push_back("section '" + s.name + "': area must be > 0");
        // Zero is allowed here because a truss member needs no inertia; the member check below
        // asks for more than zero where it matters. NaN makes these comparisons false and is left
        // to the finite test.
        if (p.i33 < 0.0 || p.i22 < 0.0 || p.j < 0.0) out.push_back("section '" + s.name + "': negative inertia");
        // a NaN area is already reported above
        const bool finite = (std::isnan(p.a) || std::isfinite(p.a)) && std::isfinite(p.i33) && std::isfinite(p.i22) &&
                            std::isfinite(p.j) && std::isfinite(p.as2) && std::isfinite(p.as3);
        if (!finite) out.push_back("section '" + s.name + "': properties must be finite");
        mark(ModelPlace::Kind::Section, k);
    }

    // 4. materials
    for (std::size_t k = 0; k < m.materials.size(); ++k) {
        const auto& mat = m.materials[k];
        const std::string head = "material " + k_str(k) + " '" + mat.name + "': ";
        if (!(mat.e > 0.0))
            out.push_back(head + "E must be > 0");
        else if (!std::isfinite(mat.e))
            out.push_back(head + "E must be finite");
        // ν = −1 makes G infinite; above 0.5 no isotropic material exists
        if (!(mat.nu > -1.0 && mat.nu <= 0.5)) out.push_back(head + "nu must be finite, > -1 and ≤ 0.5");
        if (!std::isfinite(mat.unit_weight)) out.push_back(head + "unit weight must be finite");
        mark(ModelPlace::Kind::Material, k);
    }

    // 5. members
    for (std::size_t k = 0; k < m.frames.size(); ++k) {
        const auto& f = m.frames[k];
        const std::string head = "frame " + k_str(k) + ": ";
        // A chain, because the geometry and the section may be read only once both joints and the
        // section index are known to exist.
        if (f.i >= n_joints || f.j >= n_joints) {
            out.push_back(head + "joint index out of range");
        } else if (f.section >= m.sections.size()) {
            out.push_back(head + "section index out of range");
        } else {
            const Vec3& a = m.joints[f.i].pos;
            const Vec3& b = m.joints[f.j].pos;
            const double len =
                std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
            // A NaN coordinate gives a NaN length, which passes this test; the joint check has
            // reported it already.
            if (len < 1e-9) out.push_back(head + "zero length");
            const auto& p = m.sections[f.section].props;
            // written so that NaN fails too
            if (!f.truss && !(p.i33 > 0.0 && p.i22 > 0.0 && p.j > 0.0))
                out.push_back(head + "frame member needs I33, I22, J > 0 (use Truss for axial-only)");
        }
        // Outside the chain, since these values belong to the member itself and can be tested
        // whatever its indices are.
        if (!std::isfinite(f.angle) || !finite3(f.offset_i) || !finite3(f.offset_j))
            out.push_back(head + "angle and offsets must be finite");
        mark(ModelPlace::Kind::Frame, k);
    }

    // 6. load cases
    for (std::size_t k = 0; k < m.cases.size(); ++k) {
        const auto& c = m.cases[k];
        const std::string head = "case " + k_str(k) + ": ";
        for (const auto& jl : c.joint_loads)
            if (jl.joint >= n_joints) out.push_back(head + "joint load on missing joint " + k_str(jl.joint));
        for (const auto& [load, f] : c.frame_loads)
            if (f >= m.frames.size()) out.push_back(head + "frame load on missing frame " + k_str(f));
        for (const auto& jl : c.joint_loads)
            if (!all_finite(jl.values))
                out.push_back(head + "joint load on joint " + k_str(jl.joint) + " must be finite");
        for (const auto& [load, f] : c.frame_loads)
            if (!frame_load_finite(load)) out.push_back(head + "frame load on frame " + k_str(f) + " must be finite");
        for (const auto& [s, q] : c.shell_loads)
            if (!std::isfinite(q)) out.push_back(head + "shell load on shell " + k_str(s) + " must be finite");
        if (!std::isfinite(c.self_weight)) out.push_back(head + "self weight factor must be finite");
    }

    // 7. combinations: a combination refers only to combinations before it
    for (std::size_t k = 0; k < m.combos.size(); ++k) {
        const auto& c = m.combos[k];
        for (const auto& [t, factor] : c.terms) {
            bool bad = false;
            switch (t.kind) {
                case TermSource::Kind::Case:
                    bad = t.index >= m.cases.size();
                    break;
                case TermSource::Kind::Combo:
                    // Combination 3 may refer to 0, 1 and 2. This rules out self-references and
                    // cycles, and lets the combinations be evaluated in list order.
                    bad = t.index >= k;
                    break;
                case TermSource::Kind::Spectral:
                    bad = t.index >= m.spectral.size();
                    break;
            }
            if (bad)
                out.push_back("combination '" + c.name + "': invalid term " + to_string(t) +
                              " (combos may only reference earlier combos)");
        }
    }

    // 8. settings
    if (m.settings.stations < 2) out.push_back("settings.stations must be ≥ 2");

    if (out.empty()) return std::nullopt;
    return AnalysisError::invalid_model(std::move(out), std::move(places));
}

// ---------------------------------------------------------------- numbering

namespace {

// Sorted, duplicate-free adjacency lists held in one array: node v's neighbours are
// at[start[v]] … at[start[v + 1] − 1] (a model's nodes are far fewer than 2³²).
struct Graph {
    // The single 0 makes an empty graph report size 0; with an empty array start.size() − 1 would
    // wrap round.
    std::vector<std::size_t> start{0};
    std::vector<std::uint32_t> at;
    std::size_t size() const { return start.size() - 1; }
    std::size_t degree(std::size_t v) const { return start[v + 1] - start[v]; }
    const std::uint32_t* begin(std::size_t v) const { return at.data() + start[v]; }
    const std::uint32_t* end(std::size_t v) const { return at.data() + start[v + 1]; }
};

struct Farthest {
    std::size_t node;
    std::size_t depth;
};

// Breadth-first level search from s; among the deepest level the smallest degree wins, then
// the node met first. `level` is all −1 on entry and on return; `queue` is scratch.
Farthest bfs_farthest(const Graph& g, std::size_t s, std::vector<long>& level, std::vector<std::size_t>& queue) {
    queue.clear();
    queue.push_back(s);
    level[s] = 0;
    Farthest best{s, 0};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t v = queue[head];
        const auto r = static_cast<std::size_t>(level[v]);
        // On the path 0–1–2–3 searched from 1, node 3 is the only one at depth 2 and wins. The
        // strict < keeps the earlier node on equal degree, so the result is repeatable.
        if (r > best.depth || (r == best.depth && g.degree(v) < g.degree(best.node))) best = {v, r};
        for (const std::uint32_t* w = g.begin(v); w != g.end(v); ++w)
            if (level[*w] < 0) {
                level[*w] = level[v] + 1;
                queue.push_back(*w);
            }
    }
    // Resets only the visited nodes, so a search costs as much as its component rather than the
    // whole graph. Without this the next search would take them as already seen.
    for (std::size_t v : queue) level[v] = -1;
    return best;
}

// Restarts the search from the farthest node while the depth still grows, with at most five
// searches in all. On the path 0–1–2–3 from node 1: depth 2 at node 3, then depth 3 at node 0,
// then depth 3 again, so node 0 is returned. A deep, thin level structure gives a narrow band.
std::size_t pseudo_peripheral_node(const Graph& g, std::size_t s, std::vector<long>& level,
                                   std::vector<std::size_t>& queue) {
    Farthest prev = bfs_farthest(g, s, level, queue);
    for (int k = 2; k <= 5; ++k) {
        const Farthest next = bfs_farthest(g, prev.node, level, queue);
        if (next.depth <= prev.depth) return prev.node;
        prev = next;
    }
    return prev.node;
}

// The reverse Cuthill–McKee steps over g: each component from a pseudo-peripheral node, neighbours
// by degree.
std::vector<std::size_t> rcm_graph(const Graph& g) {
    const std::size_t n = g.size();
    // the nodes by degree, ties in index order (a counting sort)
    std::size_t max_degree = 0;
    for (std::size_t v = 0; v < n; ++v) max_degree = std::max(max_degree, g.degree(v));
    std::vector<std::size_t> first(max_degree + 2, 0);
    // Counts are stored one place up, so that after the summing first[d] is the number of nodes
    // with a degree below d, the place where degree d begins. Degrees 1, 2, 1 give first[1] = 0
    // and first[2] = 2, and start becomes 0, 2, 1.
    for (std::size_t v = 0; v < n; ++v) ++first[g.degree(v) + 1];
    for (std::size_t d = 0; d <= max_degree; ++d) first[d + 1] += first[d];
    std::vector<std::size_t> start(n);
    for (std::size_t v = 0; v < n; ++v) start[first[g.degree(v)]++] = v;

    std::vector<long> level(n, -1);
    std::vector<char> marked(n, 0);
    std::vector<std::size_t> order, queue, next;
    order.reserve(n);
    for (std::size_t s : start) {
        // Whatever an earlier start could reach is marked by now, so an unmarked node opens a new
        // component. A node without neighbours is a component of one, and the order ends up
        // holding each node once.
        if (marked[s]) continue;
        const std::size_t p = pseudo_peripheral_node(g, s, level, queue);
        marked[p] = 1;
        std::size_t head = order.size();
        order.push_back(p);  // the order doubles as the queue: nodes leave it in queue order
        for (; head < order.size(); ++head) {
            const std::size_t v = order[head];
            next.clear();
            for (const std::uint32_t* w = g.begin(v); w != g.end(v); ++w) {
                if (marked[*w]) continue;
                // by degree, ties in list order (an insertion sort)
                const std::size_t d = g.degree(*w);
                std::size_t i = next.size();
                next.push_back(*w);
                // Moves larger degrees up by one and stops at an equal one, which keeps the ties
                // in place.
                for (; i > 0 && g.degree(next[i - 1]) > d; --i) next[i] = next[i - 1];
                next[i] = *w;
            }
            // Marking waits until the list is complete, which relies on neighbour lists without
            // repeats: a node listed twice would enter the order twice.
            for (std::size_t w : next) {
                marked[w] = 1;
                order.push_back(w);
            }
        }
    }
    // Reversing keeps the bandwidth and usually lessens the fill of a factorisation.
    std::reverse(order.begin(), order.end());
    return order;
}

// The largest std::size_t, which no index here reaches; stands for no master and for no equation.
constexpr std::size_t none = static_cast<std::size_t>(-1);

// Per joint, the diaphragm it belongs to: none when it names none, names one out of range or is
// restrained in the floor's plane (the last two noted in `notes` when given).
std::vector<std::optional<std::size_t>> diaphragm_members(const FeModel& m, std::vector<std::string>* notes) {
    std::vector<std::optional<std::size_t>> member_of(m.joints.size());
    for (std::size_t j = 0; j < m.joints.size(); ++j) {
        const auto& jt = m.joints[j];
        if (!jt.diaphragm) continue;
        const std::size_t d = *jt.diaphragm;
        if (d >= m.diaphragms.size()) {
            if (notes)
                notes->push_back("joint " + std::to_string(j) + ": diaphragm index " + std::to_string(d) +
                                 " out of range, ignored");
        } else if (jt.restraint[0] || jt.restraint[1] || jt.restraint[5]) {
            // Components 0, 1 and 5 are UX, UY and RZ, the ones the master prescribes. A joint
            // held in one of them would conflict with the master, so it keeps equations of its own
            // for what is free.
            if (notes)
                notes->push_back("joint " + std::to_string(j) + ": restrained in-plane, excluded from diaphragm '" +
                                 m.diaphragms[d].name + "'");
        } else {
            member_of[j] = d;
        }
    }
    return member_of;
}

// Per joint, the index of its diaphragm's master, or none: a diaphragm with fewer than two
// members has no master (master_of empty for it).
std::vector<std::size_t> joint_masters(const FeModel& m, const std::vector<std::optional<std::size_t>>& member_of,
                                       const std::vector<std::optional<std::size_t>>& master_of) {
    // The result indexes the masters, not the diaphragms. If diaphragm 0 has one member and
    // diaphragm 1 has four, master_of is {empty, 0} and those four joints get 0.
    std::vector<std::size_t> out(m.joints.size(), none);
    for (std::size_t j = 0; j < m.joints.size(); ++j)
        if (member_of[j] && master_of[*member_of[j]]) out[j] = *master_of[*member_of[j]];
    return out;
}

// Per joint, whether a member, a shell, a spring on a free component or a diaphragm master reaches
// it.
std::vector<char> reached_by_elements(const FeModel& m, const std::vector<std::size_t>& master_of_joint) {
    const std::size_t nj = m.joints.size();
    std::vector<char> out(nj, 0);
    for (const auto& f : m.frames)
        for (const std::size_t j : {f.i, f.j})
            if (j < nj) out[j] = 1;
    for (const auto& s : m.shells)
        for (const std::size_t j : s.joints)
            if (j < nj) out[j] = 1;
    for (std::size_t j = 0; j < nj; ++j) {
        if (master_of_joint[j] != none) out[j] = 1;
        // A spring under a restrained component does not count, as it acts on no equation.
        for (std::size_t c = 0; c < 6; ++c)
            if (m.joints[j].spring[c] != 0.0 && !m.joints[j].restraint[c]) out[j] = 1;
    }
    return out;
}

}  // namespace

std::vector<char> joints_reached(const FeModel& m) {
    // The notes are left to number_dofs, which makes the same call.
    const std::vector<std::optional<std::size_t>> member_of = diaphragm_members(m, nullptr);
    std::vector<std::size_t> counts(m.diaphragms.size(), 0);
    for (const auto& d : member_of)
        if (d) ++counts[*d];
    std::vector<std::optional<std::size_t>> master_of(m.diaphragms.size());
    // Masters must be given out as in number_dofs, from two members up, or validation and
    // numbering would disagree on which joints are reached.
    for (std::size_t d = 0, n = 0; d < counts.size(); ++d)
        if (counts[d] >= 2) master_of[d] = n++;
    return reached_by_elements(m, joint_masters(m, member_of, master_of));
}

// The steps build on each other: membership, masters, node graph, order, equation numbers, rows.
// Rows come last because a tied joint's row needs the equations of its master, which may be
// numbered after the joint's own.
DofMap number_dofs(const FeModel& m) {
    DofMap map;
    const std::size_t nj = m.joints.size();
    const std::size_t nd = m.diaphragms.size();

    // 1. diaphragm membership
    const std::vector<std::optional<std::size_t>> member_of = diaphragm_members(m, &map.notes);
    std::vector<Vec3> sums(nd);
    std::vector<std::size_t> counts(nd, 0);
    for (std::size_t j = 0; j < nj; ++j) {
        if (!member_of[j]) continue;
        const std::size_t d = *member_of[j];
        sums[d].x += m.joints[j].pos.x;
        sums[d].y += m.joints[j].pos.y;
        sums[d].z += m.joints[j].pos.z;
        ++counts[d];
    }

    // 2. masters; a lone member leaves its diaphragm silently
    std::vector<std::optional<std::size_t>> master_of(nd);
    for (std::size_t d = 0; d < nd; ++d) {
        if (counts[d] < 2) continue;
        // The centroid is the plain mean of the member positions, not weighted by mass. It is the
        // reference point of the master's translations in the rows below.
        const double c = static_cast<double>(counts[d]);
        master_of[d] = map.masters.size();
        map.masters.push_back({d, {sums[d].x / c, sums[d].y / c, sums[d].z / c}, {}});
    }
    const std::vector<std::size_t> master_of_joint = joint_masters(m, member_of, master_of);

    // 3. node graph: joints, then masters; each pair listed twice, counted first
    const std::size_t n_nodes = nj + map.masters.size();
    Graph g;
    g.start.assign(n_nodes + 1, 0);
    // Runs twice, first to count and then to fill, so both passes must report the same pairs; one
    // seen only in the second would write past the end of its list.
    const auto each_pair = [&](auto&& pair) {
        const auto link = [&](std::size_t a, std::size_t b) {
            if (a >= nj || b >= nj || a == b) return;
            pair(a, b);
        };
        for (const auto& f : m.frames) link(f.i, f.j);
        for (const auto& s : m.shells)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b) link(s.joints[a], s.joints[b]);
        // Members are linked to the master alone, not to each other: 50 joints make 50 links
        // rather than 50 × 49 / 2 = 1225.
        for (std::size_t j = 0; j < nj; ++j)
            if (master_of_joint[j] != none) pair(j, nj + master_of_joint[j]);
    };
    each_pair([&](std::size_t a, std::size_t b) {
        ++g.start[a + 1];
        ++g.start[b + 1];
    });
    for (std::size_t v = 0; v < n_nodes; ++v) g.start[v + 1] += g.start[v];
    g.at.resize(g.start[n_nodes]);
    {
        // Write positions, one per node, beginning at the head of its list. A copy is used because
        // g.start itself is still needed to find the lists for sorting.
        std::vector<std::size_t> fill(g.start.begin(), g.start.end() - 1);
        each_pair([&](std::size_t a, std::size_t b) {
            g.at[fill[a]++] = std::uint32_t(b);
            g.at[fill[b]++] = std::uint32_t(a);
        });
    }
    // each list sorted and its repeats dropped, the lists closed up
    std::size_t kept = 0;
    for (std::size_t v = 0; v < n_nodes; ++v) {
        const auto b = g.at.begin() + std::ptrdiff_t(g.start[v]), e = g.at.begin() + std::ptrdiff_t(g.start[v + 1]);
        std::sort(b, e);
        const auto u = std::unique(b, e);
        // b and e have been read, so start[v] may change, while start[v + 1] still holds the old
        // value for the next round. kept does not run ahead of the old starts, so no unread entry
        // is lost. Lists {2, 1, 1}, {0, 0}, {0} become {1, 2}, {0}, {0} with start 0, 2, 3, 4.
        g.start[v] = kept;
        kept = std::size_t(std::copy(b, u, g.at.begin() + std::ptrdiff_t(kept)) - g.at.begin());
    }
    g.start[n_nodes] = kept;
    g.at.resize(kept);

    // 4–7. order and numbering
    const std::vector<std::size_t> order = rcm_graph(g);
    std::vector<std::array<std::size_t, 6>> own_eq(nj);
    for (auto& e : own_eq) e.fill(none);
    // per joint, the components with equations of their own (read in joint order); a joint
    // nothing reaches has none
    std::vector<std::uint8_t> own(nj, 0);
    const std::vector<char> reached = reached_by_elements(m, master_of_joint);
    std::size_t n_own = 0, n_terms = 0;
    for (std::size_t j = 0; j < nj; ++j) {
        if (!reached[j]) continue;
        const bool tied = master_of_joint[j] != none;
        // One bit per component. A tied joint without restraints keeps UZ, RX and RY, bits 2 to 4,
        // so own is 4 + 8 + 16 = 28; the other three follow the master.
        for (std::uint8_t k = 0; k < 6; ++k)
            if (!m.joints[j].restraint[k] && !(tied && (k == 0 || k == 1 || k == 5))) {
                own[j] |= std::uint8_t(1u << k);
                ++n_own;
            }
        if (tied) n_terms += 5;  // UX and UY two terms each, RZ one
    }
    n_terms += n_own;
    map.labels.reserve(n_own + 3 * map.masters.size());
    std::size_t next_eq = 0;
    // Numbers follow the graph order, and each one taken is paired with one pushed label, so
    // labels[eq] describes equation eq. If the two got out of step, messages would name the wrong
    // DOF.
    for (std::size_t node : order) {
        if (node < nj) {
            for (std::uint8_t k = 0; k < 6; ++k) {
                if (!(own[node] >> k & 1u)) continue;
                own_eq[node][k] = next_eq++;
                map.labels.push_back({DofLabel::Kind::Joint, node, k});
            }
        } else {
            const std::size_t mi = node - nj;
            for (std::uint8_t k = 0; k < 3; ++k) {
                map.masters[mi].eq[k] = next_eq++;
                map.labels.push_back({DofLabel::Kind::Diaphragm, mi, k});
            }
        }
    }
    map.equation_count = next_eq;

    // 8. rows; members follow u = U − θ (y − cy), v = V + θ (x − cx) of the floor plane
    map.row_start.reserve(6 * nj + 1);
    map.row_start.push_back(0);
    map.term_eq.reserve(n_terms);
    map.term_coef.reserve(n_terms);
    const auto term = [&](std::size_t eq, double coef) {
        map.term_eq.push_back(eq);
        map.term_coef.push_back(coef);
    };
    for (std::size_t j = 0; j < nj; ++j) {
        const auto& jt = m.joints[j];
        for (std::size_t k = 0; k < 6; ++k) {
            if (master_of_joint[j] != none && (k == 0 || k == 1 || k == 5)) {
                const auto& ms = map.masters[master_of_joint[j]];
                if (k == 0) {
                    term(ms.eq[0], 1.0);
                    // For a joint at (10, 8) and a centroid at (4, 3), UX is U − 5θ and UY is V +
                    // 6θ.
                    term(ms.eq[2], -(jt.pos.y - ms.centroid.y));
                } else if (k == 1) {
                    term(ms.eq[1], 1.0);
                    term(ms.eq[2], jt.pos.x - ms.centroid.x);
                } else {
                    term(ms.eq[2], 1.0);
                }
            } else if (own_eq[j][k] != none) {
                term(own_eq[j][k], 1.0);
            }
            // Written for each component, even one without terms, because dof_row finds a row by 6
            // * joint + component alone. An empty row means restrained or unreached.
            map.row_start.push_back(map.term_eq.size());
        }
    }
    return map;
}

// The spans point into the map, so they hold only while it lives and its arrays are unchanged.
// Joint and component must be in range.
DofRow dof_row(const DofMap& map, std::size_t joint, std::size_t component) {
    const std::size_t r = 6 * joint + component;
    const std::size_t b = map.row_start[r], e = map.row_start[r + 1];
    return {std::span<const std::size_t>(map.term_eq).subspan(b, e - b),
            std::span<const double>(map.term_coef).subspan(b, e - b)};
}

std::array<double, 6> joint_displacement(const DofMap& map, std::size_t joint, std::span<const double> values) {
    std::array<double, 6> u{};
    for (std::size_t k = 0; k < 6; ++k) {
        const DofRow row = dof_row(map, joint, k);
        // Starting from −0.0 lets a lone −0.0 term keep its sign, as 0.0 + −0.0 would give 0.0. An
        // empty row yields −0.0, which compares equal to zero.
        double s = -0.0;
        for (std::size_t t = 0; t < row.eq.size(); ++t) s += row.coef[t] * values[row.eq[t]];
        u[k] = s;
    }
    return u;
}

// Takes the components from first up to but not including last. Equations can repeat: over all six
// components of a tied joint, the master's rotation comes up in UX, UY and RZ.
std::vector<std::size_t> joint_equations(const DofMap& map, std::size_t joint, std::size_t first, std::size_t last) {
    std::vector<std::size_t> out;
    for (std::size_t k = first; k < last; ++k) {
        const DofRow row = dof_row(map, joint, k);
        out.insert(out.end(), row.eq.begin(), row.eq.end());
    }
    return out;
}

std::string dof_label(const FeModel& model, const DofMap& map, std::size_t equation) {
    static constexpr const char* master_comp[3] = {"UX", "UY", "RZ"};
    const DofLabel& l = map.labels[equation];
    if (l.kind == DofLabel::Kind::Joint) return joint_dof_label(model, l.index, l.component);
    // For a diaphragm label l.index counts masters, not diaphragms, so the name is reached through
    // the master.
    const auto& ms = map.masters[l.index];
    return "diaphragm '" + model.diaphragms[ms.diaphragm].name + "' " + master_comp[l.component];
}

std::string joint_dof_label(const FeModel& model, std::size_t joint, std::size_t component) {
    static constexpr const char* joint_comp[6] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
    const auto& jt = model.joints[joint];
    const std::string id = jt.name.empty() ? std::to_string(joint) : jt.name;
    // The remainder keeps the lookup within the six names, so component 7 reads UY.
    return "joint " + id + " " + joint_comp[component % 6];
}

DofPlace dof_place(const DofMap& map, std::size_t equation) {
    const DofLabel& l = map.labels[equation];
    if (l.kind == DofLabel::Kind::Joint) return {false, l.index};
    // Gives the diaphragm's index in the model, not that of the master; the two differ once an
    // earlier diaphragm has no master.
    return {true, map.masters[l.index].diaphragm};
}

// Lists how the 12 element components, 0 to 5 at joint a and 6 to 11 at b, spread over the
// equations. If b is tied to a master, its UX (component 6) gives two entries, one for the
// translation and one for the rotation; a restrained component gives none. `out` is cleared first,
// so one vector can serve many elements.
void expand_element_dofs(const DofMap& map, std::size_t a, std::size_t b, std::vector<ElementDofTerm>& out) {
    out.clear();
    const std::size_t ends[2] = {a, b};
    for (std::size_t end = 0; end < 2; ++end)
        for (std::size_t k = 0; k < 6; ++k) {
            const DofRow row = dof_row(map, ends[end], k);
            for (std::size_t t = 0; t < row.eq.size(); ++t) out.push_back({6 * end + k, row.eq[t], row.coef[t]});
        }
}

}  // namespace fea
