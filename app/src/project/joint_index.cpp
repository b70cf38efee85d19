/*
 * Answers which joint sits at a position, and adds one when asked. The constructor and add() fill
 * the position list and the cells together; find and for_each_pair collect nearby joints through
 * for_each_candidate and then measure the real distance. Adding a joint through joint_at_or_add
 * extends project and index in the same step, which keeps their numbering equal.
 */
#include "project/joint_index.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool joints_coincide(const Vec3& a, const Vec3& b, double tol) { return fea::norm(a - b) < tol; }

std::optional<std::size_t> first_joint_near(std::span<const PJoint> joints, const Vec3& pos, double tol) {
    for (std::size_t k = 0; k < joints.size(); ++k)
        if (joints_coincide(joints[k].pos, pos, tol)) return k;
    return std::nullopt;
}

std::size_t JointIndex::CellHash::operator()(const Cell& c) const {
    std::uint64_t h = 1469598103934665603ull;
    // The multiplications carry differences upward, and the final shift folds high bits back into
    // the low ones.
    for (const std::int64_t v : c) h = (h ^ std::uint64_t(v)) * 1099511628211ull;
    return std::size_t(h ^ (h >> 29));
}

// The fallback cell of 1 avoids dividing by zero or by a value that is not finite. A tolerance of
// 1e-4 gives cells of 2e-4.
JointIndex::JointIndex(std::span<const PJoint> joints, double tol)
    : tol_(tol), cell_(tol > 0.0 && std::isfinite(tol) ? 2.0 * tol : 1.0) {
    pos_.reserve(joints.size());
    cells_.reserve(joints.size());
    for (const PJoint& j : joints) add(j.pos);
}

JointIndex::Cell JointIndex::cell_of(const Vec3& pos) const {
    // far coordinates share the outermost cells, far inside int64
    const auto coord = [&](double v) { return std::int64_t(std::clamp(std::floor(v / cell_), -1e15, 1e15)); };
    return {coord(pos.x), coord(pos.y), coord(pos.z)};
}

void JointIndex::add(const Vec3& pos) {
    pos_.push_back(pos);
    // A position that is not finite still takes its place in pos_, so later indices stay aligned
    // with the joints, but it enters no cell and is never found.
    if (finite(pos)) cells_[cell_of(pos)].push_back(pos_.size() - 1);
}

template <class F>
void JointIndex::for_each_candidate(const Vec3& pos, F&& f) const {
    if (!finite(pos)) return;
    // a tolerance at least the cell (not positive, huge) looks at every joint
    if (!(tol_ < cell_)) {
        for (const auto& [c, ks] : cells_)
            for (const std::size_t k : ks) f(k);
        return;
    }
    const Cell lo = cell_of({pos.x - tol_, pos.y - tol_, pos.z - tol_});
    const Cell hi = cell_of({pos.x + tol_, pos.y + tol_, pos.z + tol_});
    for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
        for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
            for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
                if (const auto it = cells_.find({x, y, z}); it != cells_.end())
                    for (const std::size_t k : it->second) f(k);
}

std::optional<std::size_t> JointIndex::find(const Vec3& pos) const {
    std::optional<std::size_t> best;
    for_each_candidate(pos, [&](std::size_t k) {
        // Cells are not visited in index order, so the lowest index has to be kept explicitly.
        if ((!best || k < *best) && joints_coincide(pos_[k], pos, tol_)) best = k;
    });
    return best;
}

void JointIndex::for_each_pair(const std::function<void(std::size_t, std::size_t)>& f) const {
    for (std::size_t b = 0; b < pos_.size(); ++b)
        for_each_candidate(pos_[b], [&](std::size_t a) {
            // The test a < b drops the joint itself and the mirrored pair.
            if (a < b && joints_coincide(pos_[a], pos_[b], tol_)) f(a, b);
        });
}

std::size_t joint_at_or_add(Project& p, JointIndex& index, const Vec3& pos, bool* created) {
    const std::optional<std::size_t> found = index.find(pos);
    if (created) *created = !found;
    if (found) return *found;
    PJoint j;
    j.pos = pos;
    p.joints.push_back(j);
    index.add(pos);
    return p.joints.size() - 1;
}

}  // namespace tavik
