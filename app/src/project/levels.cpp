/*
 * Derives grid lines and levels from the model and gives them names. Coordinates come from joints,
 * vertical members and user definitions, and unique_levels sorts and merges them. The positions in
 * these merged lists then serve as indices for labels, so a new line or level in between shifts
 * the automatic names after it. Names pinned to a coordinate are looked up first and do not shift.
 * The lists are computed afresh on request, and nothing is stored.
 */
#include "project/levels.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
#include "project/joint_index.hpp"
#include "project/member_queries.hpp"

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

// Values of an ascending list within 0.001 of v, as a scan would find the first of them.
std::optional<std::size_t> first_near_001(const std::vector<double>& sorted, double v) {
    // The list must be ascending. The search window of 0.002 is wider than the near_001 test that
    // follows, so rounding at its edge loses no match.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), v - 0.002);
    for (; it != sorted.end() && *it <= v + 0.002; ++it)
        if (near_001(*it, v)) return std::size_t(it - sorted.begin());
    return std::nullopt;
}

}  // namespace

// Compares with the last value kept, not the last one seen, so a chain of small steps does not
// melt into one level. With a tolerance of 1e-4, the values 0, 0.00008, 0.00016 give 0 and
// 0.00016.
std::vector<double> unique_levels(std::vector<double> values) {
    std::stable_sort(values.begin(), values.end(), [](double a, double b) { return a < b; });
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values)
        if (out.empty() || !(std::fabs(v - out.back()) < k_joint_tol)) out.push_back(v);
    return out;
}

std::vector<double> joint_elevations(const Project& p) {
    std::vector<double> z;
    z.reserve(p.joints.size());
    for (const auto& j : p.joints) z.push_back(j.pos.z);
    return unique_levels(std::move(z));
}

std::vector<double> level_elevations(const Project& p) {
    std::vector<double> z = joint_elevations(p);
    z.insert(z.end(), p.level_defs.begin(), p.level_defs.end());
    return unique_levels(std::move(z));
}

// In a straight grid, a and b are spacings added up from the origin and then rotated: a = 4, 5
// puts lines at 0, 4, 9. In a radial grid, a holds the radii as they are and b holds angle steps
// in degrees, so a start of 0 with steps 30, 30 gives rays at 0, 30, 60.
std::vector<std::vector<std::pair<double, double>>> aux_grid_points(const AuxGrid& g) {
    std::vector<std::vector<std::pair<double, double>>> rows;
    if (!g.radial) {
        const double th = g.angle_deg * k_deg, c = std::cos(th), s = std::sin(th);
        std::vector<double> u{0.0}, v{0.0};
        for (double a : g.a) u.push_back(u.back() + a);
        for (double b : g.b) v.push_back(v.back() + b);
        for (double uu : u) {
            auto& row = rows.emplace_back();
            for (double vv : v) row.emplace_back(g.ox + uu * c - vv * s, g.oy + uu * s + vv * c);
        }
    } else {
        std::vector<double> phi{g.angle_deg};
        for (double b : g.b) phi.push_back(phi.back() + b);
        for (double r : g.a) {
            auto& row = rows.emplace_back();
            for (double f : phi) row.emplace_back(g.ox + r * std::cos(f * k_deg), g.oy + r * std::sin(f * k_deg));
        }
    }
    return rows;
}

// Lines run through the vertical members, plus the defined ones. If no vertical member contributes
// a line, the positions of the joints are used instead.
GridLines grid_lines(const Project& p) {
    // Auxiliary-grid points sorted by x, for the "column on an auxiliary point" test.
    std::vector<std::pair<double, double>> aux;
    for (const auto& g : p.aux_grids)
        for (const auto& row : aux_grid_points(g)) aux.insert(aux.end(), row.begin(), row.end());
    std::sort(aux.begin(), aux.end());
    std::vector<double> defs_x = p.grid_defs[0];
    std::sort(defs_x.begin(), defs_x.end());

    const auto on_aux_point = [&](double x, double y) {
        // Pairs are ordered by x and then y, so minus infinity as y starts at the first point of
        // that x.
        auto it = std::lower_bound(aux.begin(), aux.end(),
                                   std::make_pair(x - 0.002, -std::numeric_limits<double>::infinity()));
        for (; it != aux.end() && it->first <= x + 0.002; ++it)
            if (near_001(it->first, x) && near_001(it->second, y)) return true;
        return false;
    };

    GridLines out;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (!is_vertical(p, f).first) continue;
        const Vec3& c = p.joints[p.frames[f].i].pos;
        // A column on an auxiliary point adds no main grid lines, unless its x is already a
        // defined line.
        if (on_aux_point(c.x, c.y) && !first_near_001(defs_x, c.x)) continue;
        out.x.push_back(c.x);
        out.y.push_back(c.y);
    }
    if (out.x.empty())
        for (const auto& j : p.joints) {
            out.x.push_back(j.pos.x);
            out.y.push_back(j.pos.y);
        }
    out.x.insert(out.x.end(), p.grid_defs[0].begin(), p.grid_defs[0].end());
    out.y.insert(out.y.end(), p.grid_defs[1].begin(), p.grid_defs[1].end());
    out.x = unique_levels(std::move(out.x));
    out.y = unique_levels(std::move(out.y));
    return out;
}

namespace {

std::optional<std::string> pinned_name(const std::vector<NameAt>& names, double v) {
    for (const auto& n : names)
        if (near_001(n.coord, v) && !n.name.empty()) return n.name;
    return std::nullopt;
}

// Tries the name pinned to the coordinate, then the name stored for the index, then an automatic
// one: numbers from 1 for axis 0, letters otherwise.
std::string grid_label(const Project& p, std::span<const double> lines, std::size_t index, int axis) {
    if (index < lines.size())
        if (auto n = pinned_name(p.name_at[axis], lines[index])) return *n;
    if (index < p.grid_names[axis].size() && !p.grid_names[axis][index].empty()) return p.grid_names[axis][index];
    if (axis == 0) return decimal(index + 1);
    std::string s;
    std::size_t n = index;
    while (true) {
        s.insert(s.begin(), char('A' + n % 26));
        if (n < 26) break;
        // The minus 1 is needed because there is no letter for zero: 25 gives Z, 26 gives AA, 27
        // gives AB and 702 gives AAA.
        n = n / 26 - 1;
    }
    return s;
}

// Stored names are indexed by joint levels, but automatic numbers count defined levels too. With
// joints at 0 and 4 and a defined level at 2, z = 4 looks up stored name 1 and otherwise becomes
// "Lantai 3".
std::string level_name(const Project& p, double z, const std::vector<double>& joint_z,
                       const std::vector<double>& levels) {
    if (auto n = pinned_name(p.name_at[2], z)) return *n;
    if (auto k = first_near_001(joint_z, z))
        if (*k < p.grid_names[2].size() && !p.grid_names[2][*k].empty()) return p.grid_names[2][*k];
    if (auto k = first_near_001(levels, z)) return *k == 0 ? "Lantai Dasar" : "Lantai " + decimal(*k + 1);
    char buf[64];
    // Replaces negative zero, which would print as "Level -0.00", with plain zero. A height of 3.5
    // prints as "Level +3.50".
    std::snprintf(buf, sizeof buf, "Level %+.2f", z == 0.0 ? 0.0 : z);
    return buf;
}

}  // namespace

std::string grid_label_x(const Project& p, std::size_t index) { return grid_label(p, grid_lines(p).x, index, 0); }
std::string grid_label_y(const Project& p, std::size_t index) { return grid_label(p, grid_lines(p).y, index, 1); }

std::vector<std::string> grid_labels(const Project& p, const GridLines& g, int axis) {
    const std::vector<double>& lines = axis == 0 ? g.x : g.y;
    std::vector<std::string> out;
    out.reserve(lines.size());
    // Works on lines the caller already has, whereas grid_label_x and grid_label_y derive the grid
    // again on each call.
    for (std::size_t k = 0; k < lines.size(); ++k) out.push_back(grid_label(p, lines, k, axis));
    return out;
}

std::string level_name_at(const Project& p, double z) {
    return level_name(p, z, joint_elevations(p), level_elevations(p));
}

std::vector<std::string> level_names(const Project& p, std::span<const double> zs) {
    // Both lists are built once and shared by all heights, which spares the two joint scans that
    // level_name_at makes per call.
    return level_names(p, zs, joint_elevations(p), level_elevations(p));
}

std::vector<std::string> level_names(const Project& p, std::span<const double> zs, const std::vector<double>& joint_z,
                                     const std::vector<double>& levels) {
    std::vector<std::string> out;
    out.reserve(zs.size());
    for (const double z : zs) out.push_back(level_name(p, z, joint_z, levels));
    return out;
}

// The index counts joint levels. One past their end has no height to look up and gets the plain
// automatic name.
std::string level_label(const Project& p, std::size_t index) {
    const std::vector<double> joint_z = joint_elevations(p);
    if (index < joint_z.size()) return level_name_at(p, joint_z[index]);
    return index == 0 ? "Lantai Dasar" : "Lantai " + decimal(index + 1);
}

ModelBounds model_bounds(const Project& p) {
    constexpr double big = std::numeric_limits<double>::max();
    // Starts inside out, so the first value grown in sets both ends of its axis.
    ModelBounds b{{big, big, big}, {-big, -big, -big}};
    auto grow = [](double& lo, double& hi, double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    for (const PJoint& j : p.joints) {
        grow(b.min.x, b.max.x, j.pos.x);
        grow(b.min.y, b.max.y, j.pos.y);
        grow(b.min.z, b.max.z, j.pos.z);
    }
    const auto& gx = p.grid_defs[0];
    const auto& gy = p.grid_defs[1];
    // Grid definitions count only when both directions have some. Their height runs from the
    // lowest joint or defined level up to the highest defined level, or stays at 0 when there is
    // neither.
    if (!gx.empty() && !gy.empty()) {
        std::optional<double> zlo;
        for (const PJoint& j : p.joints) zlo = std::min(zlo.value_or(j.pos.z), j.pos.z);
        for (double z : p.level_defs) zlo = std::min(zlo.value_or(z), z);
        const double lo = zlo.value_or(0.0);
        double hi = lo;
        if (!p.level_defs.empty()) hi = std::max(lo, *std::max_element(p.level_defs.begin(), p.level_defs.end()));
        for (double x : gx) grow(b.min.x, b.max.x, x);
        for (double y : gy) grow(b.min.y, b.max.y, y);
        grow(b.min.z, b.max.z, lo);
        grow(b.min.z, b.max.z, hi);
    }
    // An untouched minimum means that neither joints nor a full grid gave any extent, so a default
    // box of 10 by 10 by 4 is returned.
    if (b.min.x == big) b = {{0, 0, 0}, {10, 10, 4}};
    return b;
}

}  // namespace tavik
