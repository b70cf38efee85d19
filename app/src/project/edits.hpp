// Finding and adding joints, members, areas and cases, and deleting by keep-masks with every
// reference renumbered. Units: m.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// Callers take the undo checkpoint first. Deleting renumbers every reference.

inline constexpr std::size_t k_removed = static_cast<std::size_t>(-1);  // old-to-new: gone

// The first joint within 1e-4 m of the point, or a new free joint there.
std::size_t joint_at_or_add(Project& p, double x, double y, double z);
std::size_t joint_at_or_add_v(Project& p, const Vec3& pos);
// Appends a member unless i == j or a member already joins the two joints; the new member's
// index, or none when nothing was appended.
std::optional<std::size_t> add_frame_once(Project& p, std::size_t i, std::size_t j, std::size_t section, bool truss);
// The first material of that kind, 0 when there is none.
std::size_t first_material(const Project& p, MaterialKind kind);
// The first section of that role; none when there is none.
std::optional<std::size_t> first_section(const Project& p, Role role);
// The first slab type of that kind; none when there is none.
std::optional<std::size_t> first_slab_type(const Project& p, AreaKind kind);
// A two-way slab panel on its corner joints that ties its level as a rigid floor (not meshed).
PArea floor_panel(std::vector<std::size_t> joints, std::size_t slab_type);
// The first area on exactly this set of joints, whatever the starting corner or direction.
std::optional<std::size_t> find_area_with_joints(const Project& p, std::span<const std::size_t> joints);
// The case named exactly `name`, or a new empty case of that kind.
std::size_t find_or_add_case(Project& p, const std::string& name, CaseKind kind);

// Keep-masks: one flag per item, set = keep.
void retain_areas(Project& p, const std::vector<bool>& keep);
void retain_frames(Project& p, const std::vector<bool>& keep);
// Also removes every member and area that uses a removed joint.
void retain_joints(Project& p, const std::vector<bool>& keep);
// Removes joints used by no member and no area; returns how many.
std::size_t purge_free_joints(Project& p);

}  // namespace tavik
