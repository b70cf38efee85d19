// Shell meshing of slabs and walls into four-node shells of the analysis model, with nodes
// shared by millimetre keys, mat soil springs and wall-base supports; members split at the mesh
// nodes, beam ends continued into shear walls, member loads moved onto the pieces; and the way
// back: piece results re-assembled per member, wall-base reactions given to the wall's corner
// joints, the model's whole members restored. Units: kN, m, kPa, kN/m³.
#pragma once

#include "project/types.hpp"
#include "results.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tavik {

// One piece of a member: the frame it became and where it lies along the member.
struct MeshPiece {
    std::size_t frame = 0;  // index of the piece in the split frame list
    double start = 0.0;     // m from the member's end i
    double end = 0.0;       // m from the member's end i
};

// The shells made for one meshed area.
struct AreaShells {
    std::size_t area = 0;             // project area index
    std::vector<std::size_t> shells;  // shell indices, in creation order
};

// A mesh node along a supported wall base, between the project joints at the edge's ends.
struct WallBaseNode {
    std::size_t node = 0;     // model joint
    std::size_t joint_a = 0;  // project joint at the edge's start
    std::size_t joint_b = 0;  // project joint at the edge's end
    double t = 0.0;           // position along the edge from joint_a, 0 … 1
};

// Where a member split at the nodes of a mesh is joined: the force a mesh node passes into it
// changes its forces at once there, which its evenly spaced stations cannot hold, so its station
// forces just before and just after the join are kept.
struct MemberJoin {
    double s = 0.0;    // m from the member's end i
    fea::Six below{};  // N, V2, V3, T, M2, M3 at the end of the piece before s
    fea::Six above{};  // at the start of the piece after it
};

// The joins of every member in one result set, per bound; `max` stays empty for a Signed set.
struct SetJoins {
    std::vector<std::vector<MemberJoin>> min, max;  // per member, along it
};

struct MeshMap {
    std::vector<fea::FeMember> member_frames;    // the frames before splitting: the members
    std::vector<std::vector<MeshPiece>> pieces;  // per member, in order along it
    std::vector<AreaShells> area_shells;         // per area that received shells, area order
    std::vector<WallBaseNode> base_nodes;        // at most one record per node
};

// Node key: coordinates in whole millimetres, rounded half away from zero.
using NodeKey = std::array<std::int64_t, 3>;
struct NodeKeyHash {
    std::size_t operator()(const NodeKey& k) const noexcept;
};
using NodeIndex = std::unordered_map<NodeKey, std::size_t, NodeKeyHash>;

NodeKey node_key(const Vec3& p);

// Elevation of a rigid diaphragm that mesh nodes join.
struct DiaphragmLevel {
    double z = 0.0;             // m
    std::size_t diaphragm = 0;  // index into the model's diaphragms
};

// A meshed four-corner wall, for continuing beam ends into it.
struct WallPlane {
    std::array<Vec3, 4> corners;
    std::unordered_set<std::size_t> nodes;  // model joints of the wall's shells
    Vec3 normal;                            // unit vector
};

// Meshes every shell area and every wall of the project into `model` (just built from the
// project), splits the members at the new nodes, continues beam ends into walls and moves the
// member loads onto the pieces. Absent, with the model untouched, when nothing is to be meshed.
std::optional<MeshMap> mesh_areas(const Project& project, fea::FeModel& model, std::vector<std::string>& warnings);

// Subdivision of [0, 1] through the given breaks into steps no longer than h over `length`.
std::vector<double> mesh_breakpoints(std::vector<double> breaks, double h, double length);

// The model joint at `p`; a new mesh node (entered in the index) when there is none.
std::size_t mesh_node_at(NodeIndex& index, std::span<const DiaphragmLevel> levels, fea::FeModel& model, const Vec3& p);

// Replaces the model's frames by their pieces between the mesh nodes (joints from
// `n_joints_before` on) that lie on them, and fills `map.pieces`.
void split_frames_at_mesh_nodes(fea::FeModel& model, std::size_t n_joints_before, MeshMap& map);

// Continues piece ends that arrive in a wall's plane into the wall as embedded frames.
void embed_beam_ends(fea::FeModel& model, std::span<const WallPlane> walls, std::vector<std::string>& warnings);

// True when `p` lies in the wall's plane (within 1 mm) and inside or on its outline.
bool point_in_wall(const WallPlane& wall, const Vec3& p);

// One member load placed on the pieces of `member`: (load, piece frame) parts in piece order.
// Nothing when the member has no pieces.
std::vector<std::pair<fea::FrameLoad, std::size_t>> place_load_on_pieces(const MeshMap& map, std::size_t member,
                                                                         const fea::FrameLoad& load);

// Rewrites every case's member loads (given on members) as loads on the pieces.
void move_frame_loads_to_pieces(fea::FeModel& model, const MeshMap& map);

// Appends loads given on members to a case: as they stand when nothing was meshed (`map` null),
// else placed on the pieces. For loads made after the meshing (wind, roof wind), which are
// computed per member (`map->member_frames`) so that embedded frames take none.
void add_member_loads(const MeshMap* map, fea::FeCase& c,
                      std::span<const std::pair<fea::FrameLoad, std::size_t>> loads);

// Station values of one member at `new_positions`, interpolated over its pieces' stations, into
// `out` (one per position). `old_positions` and `old_values` are indexed by frame (the pieces'
// `frame`).
void interpolate_piece_stations(std::span<const MeshPiece> pieces, std::span<const std::vector<double>> old_positions,
                                const fea::MemberForces& old_values, std::span<const double> new_positions,
                                std::span<fea::Six> out);

// Rewrites the results of one analysis of the split model as results per member: station
// positions (per frame, m), member station values of every set, member end forces (per case,
// per frame) and wall-base reactions; `joins` gets each set's member joins first. Nothing
// changes without a map; a stopped job's results are left half rewritten, for its caller to drop.
void map_mesh_results(const MeshMap* map, std::size_t stations, std::vector<std::vector<double>>& station_positions,
                      std::vector<fea::ResultSet>& sets, std::vector<std::vector<std::array<double, 12>>>& end_forces,
                      std::vector<SetJoins>& joins);

// Gives the model its whole members back: every load on a piece moves to the piece's member
// (a load "to the end" of a piece ends at the piece's end; loads on embedded frames are
// dropped), then the members replace the pieces.
void restore_member_frames(fea::FeModel& model, const MeshMap& map);

}  // namespace tavik
