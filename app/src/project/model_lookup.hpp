// Building many joints and members into one project: the joint index and the set of joined joint
// pairs, built once over the project and kept current as joints and members are appended, so that
// finding or adding a joint and adding a member once cost about constant time each. Answers
// exactly what the plain scans of joint_at_or_add and add_frame_once answer. Units: m.
#pragma once

#include "project/edits.hpp"
#include "project/joint_index.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_set>

namespace tavik {

struct JoinedPairHash {
    std::size_t operator()(const std::pair<std::size_t, std::size_t>& e) const;
};

struct ModelLookup {
    bool indexed = true;                           // false: the plain scans, for a one-off edit or as the reference
    JointIndex joints{std::span<const PJoint>{}};  // over the project's first joints.size() joints
    std::unordered_set<std::pair<std::size_t, std::size_t>, JoinedPairHash> joined;  // lower end first
    std::size_t n_frames = 0;  // members of the project taken into `joined`
};

// The lookup over the project's joints and members as they stand.
ModelLookup build_model_lookup(const Project& p, bool indexed = true);

// The first joint within 1e-4 m of the point, or a new free joint there. Joints and members the
// project gained by other edits since the last call are taken in first; the lookup must have been
// built on this project, whose existing joints have not moved since.
std::size_t joint_at_or_add(Project& p, ModelLookup& look, const Vec3& pos);
// Appends a member unless i == j or a member already joins the two joints in either direction;
// the new member's index, or none when nothing was appended.
std::optional<std::size_t> add_frame_once(Project& p, ModelLookup& look, std::size_t i, std::size_t j,
                                          std::size_t section, bool truss);

}  // namespace tavik
