// Two-way (punching) shear of flat slabs at their columns, SNI 2847:2019 §22.6: one record per
// joint where slabs meet a column without beams, with the governing design set. Units: mm, kN,
// kN·m, MPa.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <span>
#include <string>
#include <vector>

namespace tavik {

// Notes for joints that could not be checked (no slab type to read) are appended to `notes`.
std::vector<PunchingCheck> check_punching(const Project& p, std::span<const DesignSet> sets,
                                          std::vector<std::string>& notes);
// The same with the frames at each joint (frames_ending_at) given.
std::vector<PunchingCheck> check_punching(const Project& p, std::span<const DesignSet> sets,
                                          std::vector<std::string>& notes,
                                          std::span<const std::vector<std::size_t>> at);

}  // namespace tavik
