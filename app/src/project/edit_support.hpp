// The helpers the project's queries, edits and generators share (for project/ alone): a uniform
// hash grid of points or boxes, the joint finder, members as the editors add them, and axes.
#pragma once

#include "project/edits.hpp"
#include "project/joint_index.hpp"
#include "project/types.hpp"

#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavik {

using fea::cross;
using fea::dot;
using fea::norm;

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline double dist(const Vec3& a, const Vec3& b) { return norm(a - b); }

// A uniform hash grid of points or boxes. The queries return candidates only; every caller
// applies its own exact test, so results match a direct scan over all items.
class HashGrid {
public:
    explicit HashGrid(double cell) : cell_(cell > 0.0 && std::isfinite(cell) ? cell : 1.0) {}

    // Adds an item covering the box [lo, hi]; false when the box is not finite or too large
    // for the grid (the caller keeps such items apart).
    bool insert(std::size_t id, const Vec3& lo, const Vec3& hi) {
        if (!finite(lo) || !finite(hi)) return false;
        const auto a = key(lo), b = key(hi);
        if (span(a, b) > k_max_cells_per_item) return false;
        for (std::int64_t x = a[0]; x <= b[0]; ++x)
            for (std::int64_t y = a[1]; y <= b[1]; ++y)
                for (std::int64_t z = a[2]; z <= b[2]; ++z) cells_[{x, y, z}].push_back(id);
        return true;
    }
    bool insert(std::size_t id, const Vec3& p) { return insert(id, p, p); }

    // Calls f(id) for every item of every cell meeting the box; an item may come more than
    // once when it covers several cells.
    template <class F>
    void query(const Vec3& lo, const Vec3& hi, F&& f) const {
        if (!finite(lo) || !finite(hi)) {
            if (!(std::isnan(lo.x) || std::isnan(hi.x) || std::isnan(lo.y) || std::isnan(hi.y) || std::isnan(lo.z) ||
                  std::isnan(hi.z)))
                for_all(f);
            return;
        }
        const auto a = key(lo), b = key(hi);
        if (span(a, b) > cells_.size()) {
            for_all(f);
            return;
        }
        for (std::int64_t x = a[0]; x <= b[0]; ++x)
            for (std::int64_t y = a[1]; y <= b[1]; ++y)
                for (std::int64_t z = a[2]; z <= b[2]; ++z) {
                    const auto it = cells_.find({x, y, z});
                    if (it != cells_.end())
                        for (std::size_t id : it->second) f(id);
                }
    }

    std::array<std::int64_t, 3> key(const Vec3& p) const { return {coord(p.x), coord(p.y), coord(p.z)}; }

private:
    static constexpr double k_limit = 1e15;  // cell coordinates stay far inside int64
    static constexpr std::uint64_t k_max_cells_per_item = 4096;

    struct KeyHash {
        std::size_t operator()(const std::array<std::int64_t, 3>& k) const {
            std::uint64_t h = 1469598103934665603ull;
            for (std::int64_t v : k) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    std::int64_t coord(double v) const {
        const double c = std::floor(v / cell_);
        return static_cast<std::int64_t>(std::clamp(c, -k_limit, k_limit));
    }
    static std::uint64_t span(const std::array<std::int64_t, 3>& a, const std::array<std::int64_t, 3>& b) {
        std::uint64_t n = 1;
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t d = static_cast<std::uint64_t>(b[k] - a[k]) + 1;
            if (d > (std::uint64_t(1) << 40) / n) return std::uint64_t(1) << 40;
            n *= d;
        }
        return n;
    }
    template <class F>
    void for_all(F& f) const {
        for (const auto& [k, ids] : cells_)
            for (std::size_t id : ids) f(id);
    }

    double cell_;
    std::unordered_map<std::array<std::int64_t, 3>, std::vector<std::size_t>, KeyHash> cells_;
};

inline Vec3 vmin(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline Vec3 vmax(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
inline Vec3 pad(const Vec3& a, double r) { return {a.x + r, a.y + r, a.z + r}; }

// Finds or adds a joint by the joint index: one-off edits scan, bulk edits build the index.
class JointFinder {
public:
    JointFinder(Project& p, bool indexed) : p_(p) {
        if (indexed) index_.emplace(p.joints);
    }

    std::size_t at_or_add(const Vec3& pos) {
        if (index_) return joint_at_or_add(p_, *index_, pos);
        return joint_at_or_add_v(p_, pos);
    }

private:
    Project& p_;
    std::optional<JointIndex> index_;
};

inline bool near_001(double a, double b) { return std::fabs(a - b) < 0.001; }

inline std::string decimal(std::size_t n) { return std::to_string(n); }

// A member as the editors add it: no rotation, releases or rigid zones, at the centroid.
inline PFrame new_member(std::size_t i, std::size_t j, std::size_t section, bool truss) {
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    f.truss = truss;
    f.beta = 0.0;
    f.rigid_i = f.rigid_j = 0.0;
    f.release_i = f.release_j = false;
    f.cardinal = 10;
    return f;
}

template <class F>
void for_each_group(Project& p, F f) {
    for (auto& g : p.groups) f(g);
    f(p.hidden);
}

// A frame with an end outside the joint list has no axis.
inline Vec3 unit_axis(const Project& p, std::size_t f) {
    if (p.frames[f].i >= p.joints.size() || p.frames[f].j >= p.joints.size()) return {};
    const Vec3 d = p.joints[p.frames[f].j].pos - p.joints[p.frames[f].i].pos;
    return (1.0 / std::max(norm(d), 1e-12)) * d;
}

}  // namespace tavik
