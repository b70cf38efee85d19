/*
 * Moves or copies parts of the model by first resolving the selection to a sorted joint set, then
 * mapping each source joint to a target joint found or added by position. Members and areas are
 * copied through that map by one CopyPass per operation, which remembers the connections present
 * so that overlapping copies are not added twice. Sources are gathered before anything is
 * appended, and they are held as indices because the project's vectors grow during the work. An
 * in-place transform skips all this: it moves the joints and merges those that coincide.
 */
#include "project/transform.hpp"

#include "base/format.hpp"
#include "project/divide.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/undo.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>
#include <utility>

namespace tavik {

namespace {

using fea::norm;

constexpr double k_inf = std::numeric_limits<double>::infinity();

// An unordered member end pair.
std::pair<std::size_t, std::size_t> end_pair(std::size_t i, std::size_t j) { return {std::min(i, j), std::max(i, j)}; }

// The first index is multiplied before the xor because a plain xor would make pairs such as (0, 3)
// and (1, 2) collide, both giving 3.
struct PairHash {
    std::size_t operator()(const std::pair<std::size_t, std::size_t>& p) const {
        return std::hash<std::size_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};

// The joints of an area as a set: sorted, each once.
std::vector<std::size_t> joint_key(std::vector<std::size_t> joints) {
    std::sort(joints.begin(), joints.end());
    joints.erase(std::unique(joints.begin(), joints.end()), joints.end());
    return joints;
}

// One pass of copies of source members and areas through joint maps: the members and areas
// already present (any direction, any starting corner) are not added again, and each copy
// carries the loads of its source when loads are copied. The load lists of the sources are
// taken once, before anything is appended.
class CopyPass {
public:
    // The project must outlive the pass, which keeps a reference to it. Every existing member and
    // area is registered, not just the sources, so a copy landing on any of them is recognised.
    // Without loads the two load maps stay empty and the copy methods find nothing to carry over.
    CopyPass(Project& p, const std::vector<std::size_t>& frames, const std::vector<std::size_t>& areas, bool loads)
        : p_(p), loads_(loads) {
        for (const PFrame& f : p.frames) pairs_.insert(end_pair(f.i, f.j));
        for (const PArea& a : p.areas) area_keys_.insert(joint_key(a.joints));
        if (!loads) return;
        const std::unordered_set<std::size_t> fs(frames.begin(), frames.end());
        const std::unordered_set<std::size_t> as(areas.begin(), areas.end());
        // Loads are remembered as case and entry numbers, not pointers: the copies append to these
        // same lists, which can move the entries in memory but leaves their numbers valid.
        for (std::size_t c = 0; c < p.cases.size(); ++c) {
            const PCase& pc = p.cases[c];
            for (std::size_t k = 0; k < pc.frame_loads.size(); ++k)
                if (fs.count(pc.frame_loads[k].frame)) frame_loads_[pc.frame_loads[k].frame].push_back({c, k});
            for (std::size_t k = 0; k < pc.area_loads.size(); ++k)
                if (as.count(pc.area_loads[k].area)) area_loads_[pc.area_loads[k].area].push_back({c, k});
        }
    }

    // The new member's index, none when it collapses or exists.
    std::optional<std::size_t> copy_frame(std::size_t f, std::size_t ni, std::size_t nj) {
        // The insert both tests and claims the pair, so a later copy in the same pass that lands
        // on the same two joints is dropped too. A member collapses when both its ends map to one
        // joint.
        if (ni == nj || !pairs_.insert(end_pair(ni, nj)).second) return std::nullopt;
        // Taken by value, since the append below can reallocate the list that holds the source.
        PFrame copy = p_.frames[f];
        copy.i = ni;
        copy.j = nj;
        p_.frames.push_back(copy);
        const std::size_t n = p_.frames.size() - 1;
        if (const auto it = frame_loads_.find(f); it != frame_loads_.end())
            for (const auto& [c, k] : it->second) {
                FrameLoadEntry e = p_.cases[c].frame_loads[k];
                e.frame = n;
                p_.cases[c].frame_loads.push_back(e);
            }
        return n;
    }

    // False when an area on those joints exists.
    bool copy_area(std::size_t a, std::vector<std::size_t> joints) {
        // The key ignores corner order altogether, so corners 1, 2, 3, 4 and 3, 2, 1, 4 count as
        // the same area. The list itself keeps its order for the new area.
        if (!area_keys_.insert(joint_key(joints)).second) return false;
        PArea copy = clone_area(p_.areas[a]);
        copy.joints = std::move(joints);
        p_.areas.push_back(std::move(copy));
        const std::size_t n = p_.areas.size() - 1;
        if (const auto it = area_loads_.find(a); it != area_loads_.end())
            for (const auto& [c, k] : it->second) {
                AreaLoad e = p_.cases[c].area_loads[k];
                e.area = n;
                p_.cases[c].area_loads.push_back(e);
            }
        return true;
    }

private:
    using LoadRefs = std::vector<std::pair<std::size_t, std::size_t>>;  // (case, entry)
    Project& p_;
    bool loads_;
    std::unordered_set<std::pair<std::size_t, std::size_t>, PairHash> pairs_;
    std::set<std::vector<std::size_t>> area_keys_;
    std::unordered_map<std::size_t, LoadRefs> frame_loads_, area_loads_;
};

// Keeps only members whose two ends exist. Those ends are then also in the selected joint set,
// which is what lets the later map lookups succeed without a check.
std::vector<std::size_t> valid_frames(const Project& p, const std::set<std::size_t>& s) {
    std::vector<std::size_t> out;
    for (const std::size_t f : s)
        if (f < p.frames.size() && p.frames[f].i < p.joints.size() && p.frames[f].j < p.joints.size()) out.push_back(f);
    return out;
}

std::vector<std::size_t> valid_areas(const Project& p, const std::set<std::size_t>& s) {
    std::vector<std::size_t> out;
    for (const std::size_t a : s) {
        if (a >= p.areas.size()) continue;
        const auto& js = p.areas[a].joints;
        // An area with no corners passes this test, but its empty key is already registered in the
        // pass, so it is never copied.
        if (std::all_of(js.begin(), js.end(), [&](std::size_t j) { return j < p.joints.size(); })) out.push_back(a);
    }
    return out;
}

// Copies the selected members and areas through `map`; the new members' indices.
std::vector<std::size_t> copy_mapped(CopyPass& pass, const Project& p, const std::vector<std::size_t>& frames,
                                     const std::vector<std::size_t>& areas,
                                     const std::unordered_map<std::size_t, std::size_t>& map) {
    std::vector<std::size_t> added;
    for (const std::size_t f : frames) {
        const PFrame& fr = p.frames[f];
        // The reference to the source member is used only to form the arguments; copy_frame may
        // reallocate the list, so it must not be read after the call.
        if (const auto n = pass.copy_frame(f, map.at(fr.i), map.at(fr.j))) added.push_back(*n);
    }
    for (const std::size_t a : areas) {
        std::vector<std::size_t> js;
        // A missing joint would throw here, so the map has to cover every corner of the areas
        // passed in.
        for (const std::size_t j : p.areas[a].joints) js.push_back(map.at(j));
        pass.copy_area(a, std::move(js));
    }
    return added;
}

}  // namespace

// ================================================================ transform

std::vector<std::size_t> selected_joint_set(const Project& p, const Selection& s) {
    const std::size_t n = p.joints.size();
    std::vector<std::size_t> out;
    for (const std::size_t j : s.joints) out.push_back(j);
    for (const std::size_t f : s.frames)
        if (f < p.frames.size()) {
            out.push_back(p.frames[f].i);
            out.push_back(p.frames[f].j);
        }
    for (const std::size_t a : s.areas)
        if (a < p.areas.size()) out.insert(out.end(), p.areas[a].joints.begin(), p.areas[a].joints.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // The list is sorted, so indices past the end of the joints form its tail. With 4 joints, 0,
    // 2, 2, 7 becomes 0, 2, 7 and then 0, 2.
    out.erase(std::lower_bound(out.begin(), out.end(), n), out.end());
    return out;
}

double selection_top(const Project& p, const Selection& s) {
    double top = -k_inf;
    for (const std::size_t j : selected_joint_set(p, s)) top = std::max(top, p.joints[j].pos.z);
    return top;
}

Vec3 transformed_point(const Vec3& p, TransformMode mode, const TransformParams& t, std::uint32_t axis,
                       std::uint32_t k) {
    const double kk = double(k);
    switch (mode) {
        case TransformMode::Rotate: {
            // The angle is the total for copy k, so each copy is computed straight from the
            // source: 30 degrees at k = 3 turns by 90.
            const double phi = kk * t.angle_deg * k_deg;
            const double c = std::cos(phi), s = std::sin(phi);
            const double qx = p.x - t.cx, qy = p.y - t.cy, qz = p.z - t.cz;
            // A quarter turn takes Y to Z about the X axis, Z to X about the Y axis, and X to Y
            // about the Z axis.
            Vec3 q;
            if (axis == 0)
                q = {qx, qy * c - qz * s, qy * s + qz * c};
            else if (axis == 1)
                q = {qx * c + qz * s, qy, qz * c - qx * s};
            else
                q = {qx * c - qy * s, qx * s + qy * c, qz};
            return {q.x + t.cx, q.y + t.cy, q.z + t.cz};
        }
        case TransformMode::Mirror: {
            Vec3 q = p;
            double& v = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
            // With the plane at 5, a coordinate of 3 becomes 7, and one on the plane stays put.
            v = 2.0 * t.dx - v;
            return q;
        }
        default:
            return {p.x + kk * t.dx, p.y + kk * t.dy, p.z + kk * t.dz};
    }
}

IndexSet transform_selection(Project& p, const Selection& s, TransformMode mode, const TransformParams& t,
                             std::uint32_t axis, const TransformAction& action, bool auto_joint) {
    const std::vector<std::size_t> js = selected_joint_set(p, s);
    if (js.empty()) return {};
    if (!action.copy) {
        // The set holds each joint once, so a joint shared by several selected members is moved a
        // single time.
        for (const std::size_t j : js) p.joints[j].pos = transformed_point(p.joints[j].pos, mode, t, axis, 1);
        merge_joints(p, k_transform_tol);
        return {};
    }

    const std::vector<std::size_t> frames = valid_frames(p, s.frames);
    const std::vector<std::size_t> areas = valid_areas(p, s.areas);
    // Sources as they were before the first copy: their positions and supports, and the joint
    // loads of the joints selected as joints.
    std::vector<PJoint> source;
    for (const std::size_t j : js) source.push_back(p.joints[j]);
    std::vector<std::vector<JointLoad>> joint_loads(p.cases.size());
    for (std::size_t c = 0; c < p.cases.size(); ++c)
        for (const JointLoad& l : p.cases[c].joint_loads)
            if (s.joints.count(l.joint) && l.joint < p.joints.size()) joint_loads[c].push_back(l);

    JointIndex index(p.joints, k_transform_tol);
    CopyPass pass(p, frames, areas, true);
    IndexSet added;
    // A reflection does not depend on k, so further mirror copies would land on the first. A count
    // of 0 is raised to 1.
    const std::uint32_t count = mode == TransformMode::Mirror ? 1 : std::max<std::uint32_t>(action.count, 1);
    for (std::uint32_t k = 1; k <= count; ++k) {
        std::unordered_map<std::size_t, std::size_t> map;
        map.reserve(js.size());
        for (std::size_t n = 0; n < js.size(); ++n) {
            const Vec3 q = transformed_point(source[n].pos, mode, t, axis, k);
            bool created = false;
            const std::size_t target = joint_at_or_add(p, index, q, &created);
            // Only a joint created here takes supports; one that was already at this place keeps
            // its own.
            if (created && std::fabs(q.z - source[n].pos.z) < 1e-9) p.joints[target].restraint = source[n].restraint;
            // Several sources may share one target when their images coincide; a member between
            // them then collapses and is skipped.
            map[js[n]] = target;
        }
        for (const std::size_t f : copy_mapped(pass, p, frames, areas, map)) added.insert(f);
        for (std::size_t c = 0; c < joint_loads.size(); ++c)
            for (JointLoad l : joint_loads[c]) {
                l.joint = map.at(l.joint);
                // The load is appended even when the target joint existed before, next to whatever
                // loads it already has.
                p.cases[c].joint_loads.push_back(l);
            }
    }
    if (auto_joint) split_frames_at_crossings(p);
    return added;
}

bool copy_selection_to_storey(Project& p, const Selection& s, double t) {
    const std::vector<std::size_t> js = selected_joint_set(p, s);
    if (js.empty()) return false;
    double top = -k_inf, bottom = k_inf;
    for (const std::size_t j : js) {
        top = std::max(top, p.joints[j].pos.z);
        bottom = std::min(bottom, p.joints[j].pos.z);
    }
    double below = -k_inf;
    // The levels ascend, so the last one accepted is the nearest below the target. The margin
    // keeps the target's own level out, and with no level below the value stays minus infinity.
    for (const double z : storey_list(p))
        if (z < t - 1e-6) below = z;
    const double span = top - bottom;
    // A flat selection has no height to stretch and would divide by zero; without a storey below
    // there is nothing to stretch down to.
    const bool shift = span < 1e-6 || !std::isfinite(below);

    const std::vector<std::size_t> frames = valid_frames(p, s.frames);
    const std::vector<std::size_t> areas = valid_areas(p, s.areas);
    JointIndex index(p.joints, k_transform_tol);
    CopyPass pass(p, frames, areas, true);
    std::unordered_map<std::size_t, std::size_t> map;
    for (const std::size_t j : js) {
        // Copied by value, because adding a joint can reallocate the list.
        const Vec3 src = p.joints[j].pos;
        // For a selection from 0 to 4, a target of 11 and a storey at 8 below it, a joint at 2
        // goes to 8 + 2 · 3 / 4 = 9.5, while the bottom goes to 8 and the top to 11.
        const double z2 = shift ? src.z + (t - top) : below + (src.z - bottom) * (t - below) / span;
        const std::size_t target = joint_at_or_add(p, index, {src.x, src.y, z2});
        const bool level = std::fabs(z2 - src.z) < 1e-9;
        // Joints at the bottom of the selection pass only when there is no storey below the target
        // or that storey is the bottom itself; joints higher up always pass.
        const bool support_kept =
            std::fabs(src.z - bottom) > 1e-6 || !std::isfinite(below) || std::fabs(below - bottom) < 1e-6;
        if (level && support_kept) p.joints[target].restraint = p.joints[j].restraint;
        map[j] = target;
    }
    copy_mapped(pass, p, frames, areas, map);
    return true;
}

std::vector<double> storey_list(const Project& p) {
    std::vector<double> zs;
    zs.reserve(p.joints.size());
    for (const PJoint& j : p.joints) zs.push_back(j.pos.z);
    return unique_levels(std::move(zs));
}

// ================================================================ copy floor elements

std::size_t copy_joint_to_level(JointMemo& memo, const LevelPair& levels, Project& p, std::size_t joint,
                                JointIndex* index) {
    // Members and slabs that share a source joint get the same target joint this way. The memo
    // knows nothing of levels, so it is valid for a single LevelPair.
    if (const auto it = memo.find(joint); it != memo.end()) return it->second;
    const Vec3 src = p.joints[joint].pos;
    // With source 4 over 0 and target 11 over 8, a joint at 4 goes to 11, one at 0 goes to 8, and
    // one at 2 shifts by 7 to 9. Joints within the tolerance of a level are put exactly on the
    // target level, so small deviations are not copied.
    double z = src.z + (levels.target - levels.source);
    if (std::fabs(src.z - levels.source) < k_transform_tol)
        z = levels.target;
    else if (std::fabs(src.z - levels.source_below) < k_transform_tol)
        z = levels.target_below;
    const Vec3 q{src.x, src.y, z};
    const std::size_t k = index ? joint_at_or_add(p, *index, q) : joint_at_or_add_v(p, q);
    memo.emplace(joint, k);
    return k;
}

std::optional<std::size_t> next_floor_frame(const Project& p, double z_src, double z_below,
                                            const std::array<bool, 4>& parts, std::size_t& cursor) {
    const auto at = [](double a, double b) { return std::fabs(a - b) < k_transform_tol; };
    while (cursor < p.frames.size()) {
        // Advanced before any test, so neither a returned nor a skipped member is visited again.
        const std::size_t f = cursor++;
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const double zi = p.joints[fr.i].pos.z, zj = p.joints[fr.j].pos.z;
        if (at(zi, z_src) && at(zj, z_src)) {
            if (parts[0]) return f;
            continue;
        }
        // Taking the lower and upper end makes the drawing direction irrelevant. A member running
        // through more than one storey fails, as its lower end is not on the level directly below.
        if (parts[1] && at(std::min(zi, zj), z_below) && at(std::max(zi, zj), z_src)) return f;
    }
    return std::nullopt;
}

bool floor_copy_source_ok(const Project& p, const FloorCopy& c) {
    return c.source_level != 0 && c.source_level < storey_list(p).size();
}

bool copy_floor_elements(Project& p, const FloorCopy& c) {
    std::vector<double> levels = storey_list(p);
    const std::size_t s = c.source_level;
    if (s == 0 || s >= levels.size()) return false;
    // The base has no level below it and is never a target.
    std::vector<std::size_t> targets;
    // The check list may be shorter than the level list; levels without an entry count as
    // unchecked. The source is skipped even when checked.
    for (std::size_t i = 1; i < levels.size() && i < c.targets.size(); ++i)
        if (i != s && c.targets[i]) targets.push_back(i);
    // A height that is not finite becomes the minimum, as does anything smaller, so new levels
    // always rise.
    const double h =
        std::isfinite(c.storey_height) ? std::max(c.storey_height, k_min_storey_height) : k_min_storey_height;
    const double top = levels.back();
    for (std::uint32_t k = 1; k <= std::min<std::uint32_t>(c.new_levels, 50); ++k) {
        // Measured from the original top, which stays fixed while the list grows: a top of 7 and a
        // height of 3.5 give 10.5, then 14.
        levels.push_back(top + k * h);
        targets.push_back(levels.size() - 1);
    }
    const double z_src = levels[s], z_below = levels[s - 1];

    std::vector<std::size_t> frames;
    // All sources are collected before the first copy, so copied members are never taken as
    // sources themselves.
    for (std::size_t cursor = 0; const auto f = next_floor_frame(p, z_src, z_below, c.parts, cursor);)
        frames.push_back(*f);
    std::vector<std::size_t> areas;
    if (c.parts[2])
        for (std::size_t a = 0; a < p.areas.size(); ++a) {
            const auto& js = p.areas[a].joints;
            // The empty test is needed because all_of is true for an area without corners.
            if (!js.empty() && std::all_of(js.begin(), js.end(), [&](std::size_t j) {
                    return j < p.joints.size() && std::fabs(p.joints[j].pos.z - z_src) < k_transform_tol;
                }))
                areas.push_back(a);
        }

    JointIndex index(p.joints, k_transform_tol);
    CopyPass pass(p, frames, areas, c.parts[3]);
    for (const std::size_t t : targets) {
        // Targets start at 1, so there is always a level below. For the first new level that is
        // the old top, for the next one the new level before it.
        const LevelPair lp{z_src, levels[t], z_below, levels[t - 1]};
        // Started afresh for each target, since its entries point to joints of one storey.
        JointMemo memo;
        for (const std::size_t f : frames) {
            const std::size_t ni = copy_joint_to_level(memo, lp, p, p.frames[f].i, &index);
            const std::size_t nj = copy_joint_to_level(memo, lp, p, p.frames[f].j, &index);
            pass.copy_frame(f, ni, nj);
        }
        for (const std::size_t a : areas) {
            std::vector<std::size_t> js;
            for (std::size_t k = 0; k < p.areas[a].joints.size(); ++k)
                js.push_back(copy_joint_to_level(memo, lp, p, p.areas[a].joints[k], &index));
            // The corners are complete before this call, which can reallocate the areas they were
            // read from.
            pass.copy_area(a, std::move(js));
        }
    }
    merge_joints(p, k_transform_tol);
    return true;
}

// ================================================================ divide

void divide_frames(Project& p, const IndexSet& frames, std::uint32_t n) {
    std::vector<double> fractions;
    // Dividing by 4 gives 0.25, 0.5 and 0.75. With n of 0 or 1 the list stays empty and no member
    // is touched.
    for (std::uint32_t k = 1; n >= 2 && k < n; ++k) fractions.push_back(double(k) / double(n));
    // Going down from the highest index, changes to the list behind the current member do not
    // shift the indices still to come.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (*it < p.frames.size() && !fractions.empty()) divide_frame(p, *it, fractions);
}

}  // namespace tavik
