/*
 * Cuts members into chains of shorter ones, finds where members meet, and joins joints that lie
 * close together. divide_frame and split_frames_at_crossings both end in divide_with, which finds
 * or adds the cut joints, appends the new pieces behind the existing members and hands the loads
 * to spread_loads. Splitting first collects the cuts as fractions of the undivided members and
 * only then divides, sharing one JointFinder and one LoadIndex. merge_joints picks a
 * representative for each joint, redirects the references, then lets retain_frames and
 * retain_joints drop the rest. Dividing and splitting read member ends without a range check, so
 * these must be valid joints.
 */
#include "project/divide.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
#include "project/edits.hpp"
#include "project/joint_index.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

namespace {

// Frame-load entries of one member per case, by position in the case's list; kept current
// by bulk edits that divide many members in a row.
struct LoadIndex {
    // Off for a single division, where spread_loads scans the case lists instead.
    bool on = false;
    std::vector<std::unordered_map<std::size_t, std::vector<std::size_t>>> by_case;

    // The stored positions hold only while loads are appended; erasing or reordering a case's
    // loads, or adding a case, would need a new build.
    void build(const Project& p) {
        on = true;
        by_case.assign(p.cases.size(), {});
        for (std::size_t c = 0; c < p.cases.size(); ++c)
            for (std::size_t k = 0; k < p.cases[c].frame_loads.size(); ++k)
                by_case[c][p.cases[c].frame_loads[k].frame].push_back(k);
    }
};

// s holds the start of each piece measured from end i, plus the far end, so it has one entry more
// than pieces. The member's own entry is rewritten for the first piece and further parts are
// appended, so no existing entry changes position.
void spread_loads(Project& p, std::size_t frame, const std::vector<std::size_t>& pieces, const std::vector<double>& s,
                  double length, LoadIndex& index) {
    const std::size_t n = pieces.size();
    for (std::size_t c = 0; c < p.cases.size(); ++c) {
        auto& loads = p.cases[c].frame_loads;
        // A copy of the positions, because append writes to the same index and list while they are
        // being walked.
        std::vector<std::size_t> mine;
        if (index.on) {
            const auto it = index.by_case[c].find(frame);
            if (it != index.by_case[c].end()) mine = it->second;
        } else {
            for (std::size_t k = 0; k < loads.size(); ++k)
                if (loads[k].frame == frame) mine.push_back(k);
        }
        const auto append = [&](std::size_t piece, FrameLoad l) {
            loads.push_back(FrameLoadEntry{piece, std::move(l)});
            if (index.on) index.by_case[c][piece].push_back(loads.size() - 1);
        };
        for (std::size_t k : mine) {
            if (auto* pt = std::get_if<PointLoad>(&loads[k].load)) {
                const PointLoad orig = *pt;
                for (std::size_t q = 0; q < n; ++q) {
                    // The slack gives a load on a cut to the earlier piece: with s = 0, 2, 6 a
                    // load at 2 stays on the first piece, and one at 5 goes to the second at 5 - 2
                    // = 3.
                    if (!(s[q] - 1e-9 <= orig.a && orig.a <= s[q + 1] + 1e-9)) continue;
                    if (q > 0) {
                        *pt = PointLoad{orig.dir, 0.0, 0.0};
                        // pt must not be used after this, since the append may move the list's
                        // storage; that is why the old entry is zeroed first.
                        append(pieces[q], PointLoad{orig.dir, orig.a - s[q], orig.p});
                    }
                    break;
                }
            } else {
                const DistributedLoad d = std::get<DistributedLoad>(loads[k].load);
                // An end b of 0 or less means that the load runs to the end of the member.
                const double e = d.b > 0.0 ? d.b : length;
                const double span = e - d.a;
                const auto w_at = [&](double x) {
                    return std::fabs(span) < 1e-12 ? d.wa : d.wa + (x - d.a) * (d.wb - d.wa) / span;
                };
                bool first_loaded = false;
                std::vector<std::pair<std::size_t, DistributedLoad>> later;
                for (std::size_t q = 0; q < n; ++q) {
                    const double u = std::max(d.a, s[q]);
                    const double v = std::min(e, s[q + 1]);
                    if (u + 1e-9 >= v) continue;
                    // With s = 0, 2, 6 and a load from 1 to 4 rising from 10 to 40, the first
                    // piece gets 1 to 2 with 10 to 20, the second 0 to 2 with 20 to 40.
                    const DistributedLoad part{d.dir, u - s[q], v - s[q], w_at(u), w_at(v)};
                    if (q == 0) {
                        loads[k].load = part;
                        first_loaded = true;
                    } else {
                        later.emplace_back(pieces[q], part);
                    }
                }
                // A load that starts past the first cut leaves a zero entry here, so that
                // positions in the list stay valid.
                if (!first_loaded) loads[k].load = DistributedLoad{d.dir, 0.0, 0.0, 0.0, 0.0};
                for (auto& [piece, part] : later) append(piece, part);
            }
        }
    }
}

std::vector<std::size_t> divide_with(Project& p, std::size_t frame, const std::vector<double>& fractions,
                                     JointFinder& finder, LoadIndex& index) {
    // Copied, because at_or_add may grow the joint list. The fractions must rise, as the chain
    // follows their order.
    const Vec3 pi = p.joints[p.frames[frame].i].pos;
    const Vec3 pj = p.joints[p.frames[frame].j].pos;
    const Vec3 d = pj - pi;
    const double length = norm(d);

    // 1.–3. The chain of joints; a cut on a joint already in the chain (or on end j) would
    // make a member whose two ends are one joint, so it is skipped.
    std::vector<std::size_t> chain{p.frames[frame].i};
    const std::size_t end_j = p.frames[frame].j;
    for (double u : fractions) {
        if (!(u > 1e-6 && u < 0.999999)) continue;
        const std::size_t k = finder.at_or_add(pi + u * d);
        if (k == end_j || std::find(chain.begin(), chain.end(), k) != chain.end()) continue;
        chain.push_back(k);
    }
    chain.push_back(end_j);
    // No cut took effect. A newly added joint would have entered the chain, so none was added
    // either.
    if (chain.size() == 2) return {frame};

    // 4.–6. The member becomes the first piece; the pieces behave as the whole did.
    const PFrame orig = p.frames[frame];
    std::vector<std::size_t> pieces{frame};
    p.frames[frame].j = chain[1];
    // The release and rigid length of end j belong to the far end, so they leave this piece and go
    // to the last one below; those of end i stay.
    p.frames[frame].release_j = false;
    p.frames[frame].rigid_j = 0.0;
    for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
        PFrame f = new_member(chain[k], chain[k + 1], orig.section, orig.truss);
        f.beta = orig.beta;
        f.cardinal = orig.cardinal;
        p.frames.push_back(f);
        pieces.push_back(p.frames.size() - 1);
    }
    p.frames[pieces.back()].release_j = orig.release_j;
    p.frames[pieces.back()].rigid_j = orig.rigid_j;
    for_each_group(p, [&](Group& g) {
        if (g.frames.count(frame))
            for (std::size_t k = 1; k < pieces.size(); ++k) g.frames.insert(pieces[k]);
    });

    // 7. Loads, with the piece boundaries at the chain joints' actual positions.
    std::vector<double> s{0.0};
    // A cut may have landed on an existing joint slightly off its fraction, so the distance is
    // measured.
    for (std::size_t k = 1; k < chain.size(); ++k) s.push_back(dist(p.joints[chain[k]].pos, pi));
    spread_loads(p, frame, pieces, s, length, index);
    return pieces;
}

}  // namespace

std::vector<std::size_t> divide_frame(Project& p, std::size_t frame, const std::vector<double>& fractions) {
    JointFinder finder(p, false);
    LoadIndex index;
    return divide_with(p, frame, fractions, finder, index);
}

namespace {

// Crossing parameters of members p < q, exactly as the direct pairwise test computes them.
void crossing(const Project& prj, std::size_t p, std::size_t q, std::vector<std::vector<double>>& cuts) {
    const PFrame& fp = prj.frames[p];
    const PFrame& fq = prj.frames[q];
    const Vec3 pi = prj.joints[fp.i].pos, qi = prj.joints[fq.i].pos;
    const Vec3 u = prj.joints[fp.j].pos - pi;
    const Vec3 v = prj.joints[fq.j].pos - qi;
    const Vec3 w = pi - qi;
    // Solves for the closest points of the two axes, pi + s·u and qi + t·v. D equals a·c times the
    // squared sine of the angle between them.
    const double a = dot(u, u), b = dot(u, v), c = dot(v, v), dd = dot(u, w), e = dot(v, w);
    const double D = a * c - b * b;
    // Nearly parallel members have no single crossing. A zero-length member gets past this, but
    // its 0/0 parameter then fails the range test.
    if (1e-12 * a * c > std::fabs(D)) return;
    const double s = (b * e - c * dd) / D;
    const double t = (a * e - b * dd) / D;
    const auto in = [](double x) { return x >= -1e-9 && x <= 1.000000001; };
    if (!in(s) || !in(t)) return;
    if (dist(pi + s * u, qi + t * v) > k_joint_tol) return;
    // A crossing at a member's end needs no cut there, so one member may be cut while the other is
    // only touched.
    if (s > k_split_param && s < 0.9999) cuts[p].push_back(s);
    if (t > k_split_param && t < 0.9999) cuts[q].push_back(t);
}

void joint_on_member(const Project& prj, std::size_t m, std::size_t joint, std::vector<std::vector<double>>& cuts) {
    const PFrame& f = prj.frames[m];
    const Vec3 pi = prj.joints[f.i].pos;
    const Vec3 u = prj.joints[f.j].pos - pi;
    const Vec3 x = prj.joints[joint].pos;
    // The member's own ends give 0 and 1 and are never cuts; a zero-length member gives 0/0, which
    // fails the test.
    const double t = dot(x - pi, u) / dot(u, u);
    if (t > k_split_param && t < 0.9999 && dist(x, pi + t * u) < k_joint_tol) cuts[m].push_back(t);
}

struct Box {
    Vec3 lo, hi;
};

Box member_box(const Project& p, std::size_t m) {
    const Vec3 a = p.joints[p.frames[m].i].pos, b = p.joints[p.frames[m].j].pos;
    // Padded past the 1e-4 m closeness and the parameter slack of the tests.
    const double r = 2e-4 + 1e-8 * norm(b - a);
    return {pad(vmin(a, b), -r), pad(vmax(a, b), r)};
}

bool overlap(const Box& a, const Box& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// Grid cell of the crossing search: the median member extent, so a member covers few cells.
double crossing_cell(const std::vector<Box>& boxes) {
    std::vector<double> ext;
    for (const Box& b : boxes)
        if (finite(b.lo) && finite(b.hi)) ext.push_back(std::max({b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z}));
    if (ext.empty()) return 1.0;
    // Only the middle element has to be in place, so a full sort is not needed.
    std::nth_element(ext.begin(), ext.begin() + ext.size() / 2, ext.end());
    return std::max(ext[ext.size() / 2], 1e-3);
}

}  // namespace

// The cuts are gathered for the first n members before anything changes, so each fraction refers
// to a whole member.
std::size_t split_frames_at_crossings(Project& p) {
    const std::size_t n = p.frames.size();
    std::vector<std::vector<double>> cuts(n);
    std::vector<Box> boxes(n);
    for (std::size_t m = 0; m < n; ++m) boxes[m] = member_box(p, m);
    const double cell = crossing_cell(boxes);

    // 2. Crossings of non-truss members, over candidate pairs whose boxes meet. Members that
    // do not fit the grid (not finite, or very long) are tested against all others.
    HashGrid members(cell);
    std::vector<std::size_t> loose;
    std::vector<bool> is_loose(n, false);
    for (std::size_t m = 0; m < n; ++m)
        if (!p.frames[m].truss && !members.insert(m, boxes[m].lo, boxes[m].hi)) {
            loose.push_back(m);
            is_loose[m] = true;
        }
    std::vector<std::size_t> seen(n, k_removed);
    for (std::size_t a = 0; a < n; ++a) {
        if (p.frames[a].truss || is_loose[a]) continue;
        members.query(boxes[a].lo, boxes[a].hi, [&](std::size_t b) {
            // The grid may offer b several times; b > a and the seen mark let each pair be
            // computed once.
            if (b <= a || seen[b] == a || !overlap(boxes[a], boxes[b])) return;
            seen[b] = a;
            crossing(p, a, b, cuts);
        });
    }
    for (std::size_t l : loose)
        for (std::size_t m = 0; m < n; ++m)
            if (m != l && !p.frames[m].truss && (m < l || !is_loose[m]))
                crossing(p, std::min(l, m), std::max(l, m), cuts);

    // 3. Joints lying on members (truss members included).
    HashGrid joints(cell);
    for (std::size_t k = 0; k < p.joints.size(); ++k) joints.insert(k, p.joints[k].pos);
    for (std::size_t m = 0; m < n; ++m) {
        if (finite(boxes[m].lo) && finite(boxes[m].hi))
            joints.query(boxes[m].lo, boxes[m].hi, [&](std::size_t k) { joint_on_member(p, m, k, cuts); });
        else
            for (std::size_t k = 0; k < p.joints.size(); ++k) joint_on_member(p, m, k, cuts);
    }

    // 4. Divide from the last member to the first.
    JointFinder finder(p, true);
    LoadIndex index;
    index.build(p);
    std::size_t added = 0;
    // Pieces are appended past n, so the members still to be divided keep their positions and
    // their cuts.
    for (std::size_t m = n; m-- > 0;) {
        auto& list = cuts[m];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end());
        std::vector<double> kept;
        // A joint at a crossing yields the same cut twice; cuts less than 1e-6 apart are reduced
        // to the first.
        for (double t : list)
            if (kept.empty() || !(t - kept.back() < 1e-6)) kept.push_back(t);
        added += divide_with(p, m, kept, finder, index).size() - 1;
    }
    return added;
}

// Joining is not passed on: with tol 1 and joints at x = 0, 0.8 and 1.6, the first takes the
// second, and the third stays because it is 1.6 from the first.
MergeResult merge_joints(Project& p, double tol) {
    MergeResult out;
    const std::size_t n = p.joints.size();
    if (!(tol > 0.0) || n < 2) return out;

    // 1. Order by x (equal x keep index order); not-a-number last.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double xa = p.joints[a].pos.x, xb = p.joints[b].pos.x;
        // Not-a-number needs its own rule, as a plain less-than would not give the sort a
        // consistent order.
        if (std::isnan(xa) || std::isnan(xb)) return !std::isnan(xa) && std::isnan(xb);
        return xa < xb;
    });
    std::vector<std::size_t> rank(n);
    for (std::size_t k = 0; k < n; ++k) rank[order[k]] = k;

    // 2. Sweep: each remaining representative A takes the later joints (in x order, no more
    // than tol further in x) that are closer than tol and still their own representative.
    // The grid only narrows the candidates; the test is the sweep's own.
    std::vector<std::size_t> rep(n);
    std::iota(rep.begin(), rep.end(), 0);
    HashGrid grid(std::isfinite(tol) ? tol : 1e300);
    for (std::size_t k = 0; k < n; ++k) grid.insert(k, p.joints[k].pos);
    const Vec3 r{tol, tol, tol};
    for (std::size_t a : order) {
        if (rep[a] != a) continue;
        const Vec3 pa = p.joints[a].pos;
        grid.query(pa - r, pa + r, [&](std::size_t b) {
            // Only later joints that nobody has taken are accepted, so rep leads to the final
            // joint in one step and repeated candidates are not counted twice.
            if (rank[b] <= rank[a] || rep[b] != b) return;
            const Vec3 pb = p.joints[b].pos;
            if (!(pb.x - pa.x <= tol) || !(dist(pa, pb) < tol)) return;
            rep[b] = a;
            for (int d = 0; d < 6; ++d) p.joints[a].restraint[d] = p.joints[a].restraint[d] || p.joints[b].restraint[d];
            ++out.merged;
        });
        if (!finite(pa))  // outside the grid: compare directly with the later joints
            for (std::size_t k = rank[a] + 1; k < n; ++k) {
                const std::size_t b = order[k];
                if (!(p.joints[b].pos.x - pa.x <= tol)) break;
                if (rep[b] == b && dist(pa, p.joints[b].pos) < tol) {
                    rep[b] = a;
                    for (int d = 0; d < 6; ++d)
                        p.joints[a].restraint[d] = p.joints[a].restraint[d] || p.joints[b].restraint[d];
                    ++out.merged;
                }
            }
    }
    if (out.merged == 0) return out;

    // 4. Redirect every joint reference to its representative.
    for (auto& f : p.frames) {
        // This must come before retain_joints, which would otherwise drop members ending at a
        // merged joint.
        f.i = f.i < n ? rep[f.i] : f.i;
        f.j = f.j < n ? rep[f.j] : f.j;
    }
    for (auto& a : p.areas)
        for (auto& j : a.joints) j = j < n ? rep[j] : j;
    for (auto& c : p.cases)
        for (auto& l : c.joint_loads) l.joint = l.joint < n ? rep[l.joint] : l.joint;

    // 5. Members that became zero-length or join the same joints as an earlier one go,
    // with their loads; the counts are reported.
    struct PairHash {
        std::size_t operator()(const std::pair<std::size_t, std::size_t>& k) const {
            return std::hash<std::size_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    std::unordered_set<std::pair<std::size_t, std::size_t>, PairHash> joined;
    std::vector<bool> keep(p.frames.size(), true);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // The pair is ordered by index, so members running in opposite directions between the same
        // joints count as doubles, and the earliest one stays.
        if (f.i == f.j || !joined.insert({std::min(f.i, f.j), std::max(f.i, f.j)}).second) {
            keep[k] = false;
            ++out.frames_dropped;
        }
    }
    std::size_t loads_before = 0, loads_after = 0;
    for (const auto& c : p.cases) loads_before += c.frame_loads.size();
    retain_frames(p, keep);
    for (const auto& c : p.cases) loads_after += c.frame_loads.size();
    out.loads_dropped = loads_before - loads_after;

    // 6. Only the representatives stay.
    std::vector<bool> keep_joints(n);
    for (std::size_t k = 0; k < n; ++k) keep_joints[k] = rep[k] == k;
    retain_joints(p, keep_joints);
    return out;
}

}  // namespace tavik
