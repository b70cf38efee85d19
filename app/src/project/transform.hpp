// Moving, copying, rotating and mirroring a selection of the model, copying it to storeys, and
// copying one floor's members and slabs to other levels. The selection is index sets; the
// caller takes the undo checkpoint and tells the user. Lengths in m, angles in degrees.
#pragma once

#include "project/joint_index.hpp"
#include "project/selection.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tavik {

// The four transform modes, in the window's mode row's order.
enum class TransformMode : std::uint8_t { Move, Copy, Rotate, Mirror };

// The transform window's values, shared by its four modes.
struct TransformParams {
    double dx = 0.0, dy = 0.0, dz = 0.0;  // m, offset per copy; dx is also the mirror plane's c
    double angle_deg = 1.0;               // degrees per copy
    double cx = 0.0, cy = 0.0, cz = 0.0;  // m, rotation centre
    double copies = 0.0;                  // whole number
};

// What an Apply asks for: copies (count of them, at least 1) or an in-place edit.
struct TransformAction {
    bool copy = false;
    std::uint32_t count = 1;
};

inline constexpr double k_transform_tol = 1e-4;  // m, joints this close are one

// Every selected joint, both ends of every selected member and every corner of every selected
// area, ascending, each once. Indices outside the joint list are left out.
std::vector<std::size_t> selected_joint_set(const Project& p, const Selection& s);
// The greatest z of the joint set; minus infinity when it is empty.
double selection_top(const Project& p, const Selection& s);

// The point of copy `k` (1 for an in-place edit). Move, Copy: offset k times; Rotate: k·angle
// right-handed about the axis through the centre; Mirror: 2c − the coordinate along the axis
// (c = dx), whatever k. Axis 0 X, 1 Y, anything else Z.
Vec3 transformed_point(const Vec3& p, TransformMode mode, const TransformParams& t, std::uint32_t axis,
                       std::uint32_t k);

// One Apply on a selection with joints. Copies: joints found or added, members and areas not
// already present added with their loads, the joint loads of the joints selected as joints, the
// crossing split with `auto_joint`; the new members returned. In place: joints moved,
// coincident joints merged, nothing returned. A new joint takes its source's supports only on
// the source's elevation.
IndexSet transform_selection(Project& p, const Selection& s, TransformMode mode, const TransformParams& t,
                             std::uint32_t axis, const TransformAction& action, bool auto_joint);

// Copies the selection to one target elevation: a plain shift by target − top, or a stretch of
// bottom..top onto the storey below the target..target. No joint loads, no split. False (and
// nothing done) when the selection has no joints.
bool copy_selection_to_storey(Project& p, const Selection& s, double target);

// The distinct joint elevations, ascending: the storeys of the transform and floor copies.
std::vector<double> storey_list(const Project& p);

// ---------------------------------------------------------------- copy floor elements

struct LevelPair {
    double source = 0.0, target = 0.0, source_below = 0.0, target_below = 0.0;  // m
};
using JointMemo = std::unordered_map<std::size_t, std::size_t>;
// The joint of source joint `joint` at the target storey, found or added once per memo: the
// source level goes to the target level, the level below the source to the level below the
// target, anything else shifts by target − source. With `index` the lookup goes through it.
std::size_t copy_joint_to_level(JointMemo& memo, const LevelPair& levels, Project& p, std::size_t joint,
                                JointIndex* index = nullptr);

// The next frame at or after `cursor` of the source level: a level beam (both ends at z_src,
// parts[0]) or a storey column or brace (lower end at z_below, upper at z_src, parts[1]); the
// cursor moves past it. None at the end.
std::optional<std::size_t> next_floor_frame(const Project& p, double z_src, double z_below,
                                            const std::array<bool, 4>& parts, std::size_t& cursor);

inline constexpr double k_min_storey_height = 0.1;  // m, new levels of the floor copy

struct FloorCopy {
    std::size_t source_level = 1;                       // index into storey_list
    std::vector<bool> targets;                          // one check per level
    std::uint32_t new_levels = 0;                       // new levels above the top, at most 50 taken
    double storey_height = 3.5;                         // m, of the new levels
    std::array<bool, 4> parts{true, true, true, true};  // beams, storey columns, slabs, loads
};
// True when the source level lies above the base and in the list.
bool floor_copy_source_ok(const Project& p, const FloorCopy& c);
// The source level's frames and slabs copied to the checked levels and then to the new levels
// top + k·h, joints merged. A source that is not ok: false and nothing done.
bool copy_floor_elements(Project& p, const FloorCopy& c);

// Every member of the set, highest index first, cut at 1/n … (n − 1)/n.
void divide_frames(Project& p, const IndexSet& frames, std::uint32_t n);

}  // namespace tavik
