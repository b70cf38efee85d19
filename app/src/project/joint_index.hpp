// Joints near a point: one rule for every edit and check that asks whether two joints are one.
// Two joints coincide when they are closer than the tolerance (m); a lookup answers the lowest
// index, as a scan in index order would, and a point not finite coincides with nothing. The
// index is a hash grid of cells twice the tolerance, built once per edit and extended on add.
#pragma once

#include "base/format.hpp"
#include "project/edits.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace tavik {

// The one test: closer than `tol` (m).
bool joints_coincide(const Vec3& a, const Vec3& b, double tol = k_joint_tol);

// The first joint (index order) that coincides with the point, by a plain scan: what
// JointIndex::find answers, for a one-off lookup not worth building the index.
std::optional<std::size_t> first_joint_near(std::span<const PJoint> joints, const Vec3& pos, double tol = k_joint_tol);

class JointIndex {
public:
    explicit JointIndex(std::span<const PJoint> joints, double tol = k_joint_tol);

    double tol() const { return tol_; }
    std::size_t size() const { return pos_.size(); }

    // The lowest index that coincides with the point; none for a point not finite.
    std::optional<std::size_t> find(const Vec3& pos) const;
    // Takes in the joint appended next (index size()).
    void add(const Vec3& pos);
    // Every pair a < b of coincident joints, each once: f(a, b), in no particular order.
    void for_each_pair(const std::function<void(std::size_t, std::size_t)>& f) const;

private:
    using Cell = std::array<std::int64_t, 3>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    Cell cell_of(const Vec3& pos) const;
    // Calls f(k) for every joint of every cell that meets the box of half-width tol about pos.
    template <class F>
    void for_each_candidate(const Vec3& pos, F&& f) const;

    double tol_;
    double cell_;
    std::vector<Vec3> pos_;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
};

// The joint that coincides with the point (1e-4 m), or a new free joint there, appended to
// the project and to the index, which must have been built on the project's joints.
// `created` is set when the joint was appended.
std::size_t joint_at_or_add(Project& p, JointIndex& index, const Vec3& pos, bool* created = nullptr);

}  // namespace tavik
