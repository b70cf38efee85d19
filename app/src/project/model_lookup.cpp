/*
 * Speeds up repeated adding of joints and members by keeping an index beside the project. Both
 * adding functions first call catch_up, which takes in records appended elsewhere, and then update
 * project and lookup together. With `indexed` false they go to the plain scans and the lookup
 * stays empty.
 */
#include "project/model_lookup.hpp"

#include "project/edits.hpp"

#include <utility>

namespace tavik {

namespace {

std::pair<std::size_t, std::size_t> ends(std::size_t a, std::size_t b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Takes in what the project gained (or rebuilds after it lost records) since the last call.
void catch_up(const Project& p, ModelLookup& look) {
    if (!look.indexed) return;
    // Only the counts are compared, so a caller that moves joints or reconnects members without
    // lowering a count must build the lookup again.
    if (p.joints.size() < look.joints.size() || p.frames.size() < look.n_frames) {
        look = build_model_lookup(p, true);
        return;
    }
    for (std::size_t k = look.joints.size(); k < p.joints.size(); ++k) look.joints.add(p.joints[k].pos);
    for (; look.n_frames < p.frames.size(); ++look.n_frames) {
        const PFrame& f = p.frames[look.n_frames];
        look.joined.insert(ends(f.i, f.j));
    }
}

}  // namespace

// The mix depends on the order of the pair, so pairs must pass through ends() first.
std::size_t JoinedPairHash::operator()(const std::pair<std::size_t, std::size_t>& e) const {
    std::size_t h = std::hash<std::size_t>{}(e.first);
    return h ^ (std::hash<std::size_t>{}(e.second) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

ModelLookup build_model_lookup(const Project& p, bool indexed) {
    ModelLookup look;
    look.indexed = indexed;
    if (!indexed) return look;
    look.joints = JointIndex(p.joints);
    look.joined.reserve(p.frames.size());
    for (const PFrame& f : p.frames) look.joined.insert(ends(f.i, f.j));
    look.n_frames = p.frames.size();
    return look;
}

std::size_t joint_at_or_add(Project& p, ModelLookup& look, const Vec3& pos) {
    if (!look.indexed) return joint_at_or_add_v(p, pos);
    catch_up(p, look);
    return joint_at_or_add(p, look.joints, pos);
}

std::optional<std::size_t> add_frame_once(Project& p, ModelLookup& look, std::size_t i, std::size_t j,
                                          std::size_t section, bool truss) {
    if (!look.indexed) return add_frame_once(p, i, j, section, truss);
    catch_up(p, look);
    // One insert both tests and records the pair; (5, 2) is refused once (2, 5) is in.
    if (i == j || !look.joined.insert(ends(i, j)).second) return std::nullopt;
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    f.truss = truss;
    p.frames.push_back(f);
    // Keeps the next catch_up from reading this member again.
    look.n_frames = p.frames.size();
    return p.frames.size() - 1;
}

}  // namespace tavik
