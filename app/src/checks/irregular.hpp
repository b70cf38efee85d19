// Floor plans and structural irregularities found from the geometry (SNI 1726:2019): the slab and
// deck areas of a level, their plan rasterised to 80 × 80 cells with their area and volume; the
// re-entrant corners (Tabel 13 type 2), diaphragm openings and stiffness changes (type 3), columns
// and walls that stop on no support (type 4), skewed lateral elements (type 5) and the weak storey
// by lateral strength (Tabel 14 types 5a, 5b). Units: m, m², m³, kN.
#pragma once

#include "analysis/storeys.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tavik {

inline constexpr std::size_t k_raster_cells = 80;  // cells along each plan axis

// The plan of one level's slabs.
struct FloorRaster {
    std::vector<std::uint8_t> cells;    // row k (along Y) × nx + column l (along X); 1 = slab
    std::array<double, 2> origin{};     // m, smallest x and y of the slab corners
    std::array<double, 2> cell_size{};  // m, box extents in X and Y over nx and ny
    std::size_t nx = k_raster_cells;
    std::size_t ny = k_raster_cells;
    double slab_area = 0.0;    // m², plan areas summed (overlaps twice)
    double slab_volume = 0.0;  // m³, plan area × slab thickness, summed
};

// Slab and deck areas, ascending, with every joint within 1e-4 m of z (an area without joints
// lies at every level).
std::vector<std::size_t> slab_groups(const Project& p, double z);

// The plan of the slabs of `slab_groups`: none without slabs or when their box is narrower than
// 1e-6 m along X or Y. A slab whose type index is out of range takes the last slab type; with no
// slab types at all its thickness counts as 0.
std::optional<FloorRaster> diaphragm_opening_ratios(const Project& p, double z);

// The rasters of a list of levels, taken once per design run and shared by the checks.
struct FloorPlan {
    double z = 0.0;  // m
    std::optional<FloorRaster> raster;
};
std::vector<FloorPlan> floor_plans(const Project& p, std::span<const double> levels);
// The raster at exactly z from the list, else taken now into `spare` (a buffer of the caller).
const FloorRaster* plan_at(const Project& p, std::span<const FloorPlan> plans, double z,
                           std::optional<FloorRaster>& spare);

// One flag per joint: restrained or on a non-zero spring, the upper end of a vertical member, or
// a joint of a wall that reaches more than 1e-6 m lower.
std::vector<bool> joint_supported_below(const Project& p);

// `design` may be null (no weak-storey finding then); `plans` the rasters of the storey levels,
// taken here when empty. Every finding by storey is taken on the storey levels of the drift table.
IrregularityReport check_irregularities(const Project& p, const DesignResults* design,
                                        std::span<const FloorPlan> plans = {});
// The same with the frames at each joint (frames_ending_at) given.
IrregularityReport check_irregularities(const Project& p, const DesignResults* design, std::span<const FloorPlan> plans,
                                        std::span<const std::vector<std::size_t>> at);

// How many of `frames` have both end joints passing `test`.
std::size_t count_matching_joint_pairs(std::span<const std::size_t> frames, const Project& p,
                                       const std::function<bool(const Vec3&)>& test);

// ---------------------------------------------------------------- storey levels and the drift table
// Rows of "EX", "EY", "RSX", "RSY" (those present, in that order), each by ascending level
// above the lowest; empty without seismic result sets or with a single level.
std::vector<DriftRow> storey_drift_rows(const Project& p, std::span<const fea::ResultSet> sets);

}  // namespace tavik
