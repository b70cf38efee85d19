// Grid lines, levels and their names, and the model's bounding box, derived from the model on
// every call. Units: m.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// Derived from the model on every call; coordinates closer than 1e-4 m are one line or
// level, names match a coordinate within 0.001 m.

// Sorted ascending; a value less than 1e-4 from the last value kept is dropped.
std::vector<double> unique_levels(std::vector<double> values);
// Joint elevations, ascending and distinct.
std::vector<double> joint_elevations(const Project& p);
// Joint elevations and `level_defs`, ascending and distinct.
std::vector<double> level_elevations(const Project& p);
// Intersection points (x, y) of an auxiliary grid, row by row.
std::vector<std::vector<std::pair<double, double>>> aux_grid_points(const AuxGrid& g);

struct GridLines {
    std::vector<double> x;  // m, ascending
    std::vector<double> y;  // m, ascending
};
GridLines grid_lines(const Project& p);

std::string grid_label_x(const Project& p, std::size_t index);  // name, else 1, 2, …
std::string grid_label_y(const Project& p, std::size_t index);  // name, else A … Z, AA, …
std::string level_name_at(const Project& p, double z);          // "Lantai Dasar", "Lantai 2", …
// The labels of every line of `g` along axis 0 (x) or 1 (y), and the names of the levels at
// `zs`, each list worked out from one pass over the model.
std::vector<std::string> grid_labels(const Project& p, const GridLines& g, int axis);
std::vector<std::string> level_names(const Project& p, std::span<const double> zs);
// The same over the joint elevations and levels already taken (joint_elevations, level_elevations).
std::vector<std::string> level_names(const Project& p, std::span<const double> zs, const std::vector<double>& joint_z,
                                     const std::vector<double>& levels);
std::string level_label(const Project& p, std::size_t index);  // storey index over joint elevations

struct ModelBounds {
    Vec3 min;  // m
    Vec3 max;  // m
};
// Joints, and the X and Y grid with the levels when both grid lists are defined; (0,0,0)-(10,10,4)
// when that box is empty.
ModelBounds model_bounds(const Project& p);

}  // namespace tavik
