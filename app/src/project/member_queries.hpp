// Queries on members and areas: orientation, effective role, labels, lengths, section extents,
// the supports at their ends and the properties panel's member load. Units: m.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// (vertical, |Δz| / length); vertical when the ratio exceeds 0.999; (false, 0) at zero length.
std::pair<bool, double> is_vertical(const Project& p, std::size_t frame);
// The member's effective role, never Auto.
Role frame_role(const Project& p, std::size_t frame);
// "K1", "B1", "BR1", "T1", … one per frame, counted per prefix.
std::vector<std::string> member_labels(const Project& p);
// Offset (m) of the section's centroid from the joint line along local axes 2 and 3.
std::pair<double, double> cardinal_offset(const Project& p, std::size_t frame);
// Half the extent (m) of the member's section rectangle projected onto the unit vector `dir`.
double section_extent_along(const Project& p, std::size_t frame, const Vec3& dir);
// Surface (m²) of an area's polygon in any orientation; 0 below three joints.
double area_of(const Project& p, std::size_t area);
double frame_length(const Project& p, std::size_t frame);  // m
// Per frame, the distances (m) from its ends i and j to the faces of the vertical members that
// support it there: half the support's extent along the frame; 0 for vertical frames and
// unsupported ends. The clear span is the length less both.
std::vector<std::pair<double, double>> unbraced_lengths(const Project& p);
// Per joint, the frames with both ends in the joint list that end there, each once, in frame order.
std::vector<std::vector<std::size_t>> frames_ending_at(const Project& p);

// The properties panel's member load: a distributed load over the whole member, or a point
// load at `rel_pos` of its length.
FrameLoad panel_frame_load(bool point, LoadDir dir, double value, double rel_pos, const Project& p, std::size_t frame);

}  // namespace tavik
