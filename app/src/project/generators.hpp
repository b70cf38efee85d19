// Model generators: slabs in every grid panel, the mat foundation, grid beams and rigid end
// zones. Units: m, kN/m³; thickness in mm.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavik {

// A slab in every grid panel carried on all four edges, on every level above the lowest.
std::size_t auto_slabs(Project& p, std::size_t slab_type);

// A mat foundation at the lowest joint level: one shell slab of the mat slab type in every grid
// cell (cells that already hold an area on the same four joints are skipped), on soil springs
// ks = 120 · max(qa, 25) kN/m³. The restrained base joints at the mat's corners lose their
// restraints and foundation; restrained base joints elsewhere keep them.
inline constexpr double k_raft_thickness_mm = 600.0;
enum class RaftRefusal : std::uint8_t { None, NoJoints, NoGrid };
RaftRefusal raft_refusal(const Project& p);
struct RaftOutcome {
    std::size_t panels = 0;    // areas added
    std::size_t released = 0;  // base supports replaced by the springs
    std::size_t kept = 0;      // restrained base joints off the mat's corners, left as they were
    double ks = 0.0;           // kN/m³, the estimate
    std::size_t slab_type = 0;
};
// Call only when raft_refusal gives None.
RaftOutcome create_raft_foundation(Project& p);

using JointFilter = std::function<bool(const Vec3&)>;
enum class LineKind : std::uint8_t { X, Y };  // an X line at a given x, a Y line at a given y
// Joints on the line at elevation z accepted by the filter, ordered along the line.
std::vector<std::size_t> joints_on_line(const JointFilter& filter, const Project& p, LineKind kind, double coord,
                                        double z);
// Beams between neighbouring joints on every grid line at elevation z.
std::size_t add_grid_beams(Project& p, double z, std::size_t section, const JointFilter& filter);
// Rigid end zones from the members framing into each end; returns the members changed.
std::size_t auto_rigid_zones(Project& p, double factor, const std::optional<IndexSet>& frames);

}  // namespace tavik
