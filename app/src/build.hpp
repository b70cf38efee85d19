// build: turns the project into the finite-element model: materials with derived strengths,
// sections with their cracked and direct-analysis copies, rigid diaphragms per floor level, members
// with rigid end zones, offsets and releases, one analysis case per project case with its joint,
// member and area loads (area loads carried to the edge members), the roof loads, mass sources and
// P-Delta terms. Shells, wind, seismic cases and combinations are left to the meshing and the run.
// Units: kN, m, kN/m², kN/m³.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model.hpp"
#include "result.hpp"
#include "types.hpp"

namespace tavik {

// --- area loads to edge members ----------------------------------------------------------------

// One piece of an edge's load profile: distances from the edge's start corner (m), kN/m.
struct EdgeSegment {
    double x1 = 0.0, w1 = 0.0, x2 = 0.0, w2 = 0.0;
};
using EdgeProfile = std::vector<EdgeSegment>;

// The 45° profile of one edge: ramp of length h up to w, flat, ramp down.
EdgeProfile edge_trapezoid(double length, double ramp, double peak);

// The load profile of every edge of a polygon (edge k from corner k to corner k + 1).
std::vector<EdgeProfile> area_edge_profiles(std::span<const Vec3> corners, Distribution dist,
                                            double q);

struct AreaEdgeLoads {
    std::vector<std::pair<std::size_t, FrameLoad>> loads;  // (member, Gravity distributed load)
    double unsupported_length = 0.0;                       // m of loaded edge no member carries
};

// Buckets the members by the grid cells their bounding boxes touch, so that the members along an
// edge are found without testing every member. Candidates come back in member order.
struct MemberGrid {
    double cell = 1.0;                    // m
    std::vector<std::size_t> everywhere;  // members too large to bucket; always candidates
    std::vector<std::pair<std::uint64_t, std::size_t>> entries;  // (cell key, member), sorted
    std::size_t n_members = 0;
};
MemberGrid build_member_grid(const Project& p);
// Members whose boxes may meet the segment a–b, ascending and without repeats.
void member_candidates(const MemberGrid& g, const Vec3& a, const Vec3& b,
                       std::vector<std::size_t>& out);

// A uniform load q (kN/m², positive down) on one area carried to the members along its edges.
// The area index must be valid; the area's joints must exist.
AreaEdgeLoads area_load_to_edges(const Project& p, std::size_t area, double q);
AreaEdgeLoads area_load_to_edges(const Project& p, const MemberGrid& grid, std::size_t area,
                                 double q);

// --- the finite-element model ------------------------------------------------------------------

// Every reference of the project that points outside its list, one Indonesian text per problem.
std::vector<std::string> check_model_references(const Project& p);

// The analysis model of the project. Warnings are appended in the order raised. Fails only on a
// project whose references point outside their lists (the texts of check_model_references).
fea::Result<fea::FeModel> build_fe_model(const Project& p, std::vector<std::string>& warnings);

}  // namespace tavik
