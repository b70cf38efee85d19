/*
 * Answers geometric and naming questions about members and areas straight from the project,
 * keeping no state between calls. Orientation comes first: is_vertical feeds frame_role, which in
 * turn feeds the labels, and it also picks the supports in unbraced_lengths. The section extents
 * combine the local axes of a member with its depth and width. Queries that meet a joint index
 * past the list mostly answer zero or skip the record, but the frame or area index itself must be
 * valid.
 */
#include "project/member_queries.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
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

double frame_length(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return 0.0;  // a broken record has no length
    return dist(p.joints[f.j].pos, p.joints[f.i].pos);
}

std::pair<bool, double> is_vertical(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return {false, 0.0};
    const Vec3 d = p.joints[f.j].pos - p.joints[f.i].pos;
    const double len = norm(d);
    // Written as a negation so that a NaN length is turned away together with zero, before the
    // division.
    if (!(len > 0.0)) return {false, 0.0};
    const double ratio = std::fabs(d.z) / len;
    // The limit is a lean of about 2.6°. A 4 m member leaning 0.1 m has ratio 0.9997 and is
    // vertical; leaning 0.2 m it has 0.9988 and is not.
    return {ratio > 0.999, ratio};
}

Role frame_role(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    const Role r = f.section < p.sections.size() ? p.sections[f.section].role : Role::Auto;
    // A role set on the section overrides both the truss flag and the geometry.
    if (r != Role::Auto) return r;
    if (f.truss) return Role::Bracing;
    const auto [vertical, ratio] = is_vertical(p, frame);
    if (vertical) return Role::Column;
    // A rise of 1 m over a run of 5 m gives 0.196, a beam; 1.1 m gives 0.215, a bracing. The
    // length test matters because a zero-length member also reports ratio 0 and would pass for a
    // beam.
    if (frame_length(p, frame) > 0.0 && ratio < 0.2) return Role::Beam;
    return Role::Bracing;
}

std::vector<std::string> member_labels(const Project& p) {
    std::size_t n_t = 0, n_k = 0, n_br = 0, n_b = 0;
    std::vector<std::string> out;
    out.reserve(p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        // Tested before the role, so a truss member is a T even if its section says column, and it
        // uses up no other number: beam, truss, beam gives B1, T1, B2.
        if (p.frames[f].truss) {
            out.push_back("T" + decimal(++n_t));
            continue;
        }
        switch (frame_role(p, f)) {
            case Role::Column:
                out.push_back("K" + decimal(++n_k));
                break;
            case Role::Bracing:
                out.push_back("BR" + decimal(++n_br));
                break;
            default:
                out.push_back("B" + decimal(++n_b));
                break;
        }
    }
    return out;
}

namespace {

// Section depth and width (m), each at least 50 mm.
std::pair<double, double> drawn_size(const Project& p, std::size_t section) {
    if (section >= p.sections.size()) return {0.05, 0.05};
    const SectionProps s = section_props(p.sections[section]);
    return {std::max(s.depth, 0.05), std::max(s.width, 0.05)};
}

// Reads both joints without a check, so callers must pass a frame whose ends are in the joint
// list.
fea::LocalAxes axes_of(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    return fea::frame_local_axes(p.joints[f.i].pos, p.joints[f.j].pos, f.beta);
}

// Half the extent of the member's section along the unit direction d.
double half_size_along(const Project& p, std::size_t frame, const Vec3& d) {
    const fea::LocalAxes ax = axes_of(p, frame);
    const auto [depth, width] = drawn_size(p, p.frames[frame].section);
    // Half the shadow of a rectangle on a line: each side counts by the size of its cosine. A 0.4
    // m square met at 45° gives 0.5 · (0.283 + 0.283) = 0.283 m, against 0.2 m when met square on.
    return 0.5 * (std::fabs(dot(d, ax.y)) * depth + std::fabs(dot(d, ax.z)) * width);
}

}  // namespace

std::pair<double, double> cardinal_offset(const Project& p, std::size_t frame) {
    const int c = p.frames[frame].cardinal;
    if (c < 1 || c > 9) return {0.0, 0.0};
    const auto [depth, width] = drawn_size(p, p.frames[frame].section);
    // The division is between integers and drops the remainder. Point 8 gives row 2, column 1, so
    // a 0.5 m deep section shifts by -0.25 m along axis 2 and not along axis 3; point 5 shifts
    // nothing.
    const double row = (c - 1) / 3, col = (c - 1) % 3;
    return {-0.5 * (row - 1.0) * depth, -0.5 * (col - 1.0) * width};
}

double section_extent_along(const Project& p, std::size_t frame, const Vec3& dir) {
    return half_size_along(p, frame, dir);
}

double area_of(const Project& p, std::size_t area) {
    const auto& js = p.areas[area].joints;
    if (js.size() < 3) return 0.0;
    // a broken record has no area
    if (std::any_of(js.begin(), js.end(), [&](std::size_t j) { return j >= p.joints.size(); })) return 0.0;
    // Summed cross products of successive corners give twice the area as a vector, wherever the
    // origin lies. A 2 m square with a corner at the origin sums to 8 and yields 4 m²; the norm
    // drops the winding direction.
    Vec3 sum{};
    for (std::size_t k = 0; k < js.size(); ++k)
        sum = sum + cross(p.joints[js[k]].pos, p.joints[js[(k + 1) % js.size()]].pos);
    return 0.5 * norm(sum);
}

std::vector<std::vector<std::size_t>> frames_ending_at(const Project& p) {
    std::vector<std::vector<std::size_t>> at(p.joints.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        at[fr.i].push_back(f);
        // A frame whose two ends are the same joint is listed there once.
        if (fr.j != fr.i) at[fr.j].push_back(f);
    }
    return at;
}

std::vector<std::pair<double, double>> unbraced_lengths(const Project& p) {
    std::vector<std::pair<double, double>> out(p.frames.size(), {0.0, 0.0});
    std::vector<std::vector<std::size_t>> verticals_at(p.joints.size());
    std::vector<bool> vertical(p.frames.size(), false);
    // A separate pass, since a beam may come before its columns in the list. Frames without a
    // valid section are not taken as supports.
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || fr.section >= p.sections.size()) continue;
        vertical[f] = is_vertical(p, f).first;
        if (!vertical[f]) continue;
        verticals_at[fr.i].push_back(f);
        verticals_at[fr.j].push_back(f);
    }
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (vertical[f] || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Vec3 d = p.joints[fr.j].pos - p.joints[fr.i].pos;
        const double l = norm(d);
        if (!(l > 0.0)) continue;
        const Vec3 u{d.x / l, d.y / l, d.z / l};
        // The largest support counts, not the sum: columns of 0.4 m and 0.5 m above and below one
        // joint give 0.25 m when met square on.
        for (std::size_t c : verticals_at[fr.i]) out[f].first = std::max(out[f].first, section_extent_along(p, c, u));
        for (std::size_t c : verticals_at[fr.j]) out[f].second = std::max(out[f].second, section_extent_along(p, c, u));
    }
    return out;
}

FrameLoad panel_frame_load(bool point, LoadDir dir, double value, double rel_pos, const Project& p, std::size_t frame) {
    if (!point) return DistributedLoad{dir, 0.0, 0.0, value, value};
    // At 0.25 of a 6 m member the load sits 1.5 m from the start.
    return PointLoad{dir, frame_length(p, frame) * rel_pos, value};
}

}  // namespace tavik
