// Deep and transfer beams, SNI 2847:2019 §9.9: reinforced-concrete beams with ln ≤ 4h, or with
// a column standing within 2h of a support, get the deep-beam shear limit, a tension tie from a
// reduced lever arm and distributed web bars. Units: mm, kN, kN·m.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <span>
#include <vector>

namespace tavik {

// The joint is held (restraint or spring), tops a vertical frame, or belongs to a wall that
// reaches lower; `vertical` holds one flag per frame.
bool supported_from_below(const Project& p, const std::vector<bool>& vertical, std::size_t joint);
// The same for every joint at once.
std::vector<bool> supported_joints(const Project& p, const std::vector<bool>& vertical);

// One record per deep beam among `beams`, in their order.
std::vector<DeepBeamCheck> check_deep_beams(const Project& p, std::span<const BeamDesign> beams,
                                            std::span<const DesignSet> sets);
// The same with the frames at each joint (frames_ending_at) given.
std::vector<DeepBeamCheck> check_deep_beams(const Project& p, std::span<const BeamDesign> beams,
                                            std::span<const DesignSet> sets,
                                            std::span<const std::vector<std::size_t>> at);

}  // namespace tavik
