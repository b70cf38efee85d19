// Tie beams: which frames are tie beams, and the tie-force bars of the member-design pass
// (SNI 2847:2019 §18.13.3) on their beam records.
#pragma once

#include "design/design_results.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tavik {

// Level, concrete, not a truss, both ends restrained or on springs.
bool is_tie_beam(const Project& p, std::size_t frame);

// The first tie beam with an index in [from, to), or none.
std::optional<std::size_t> next_tie_beam(const Project& p, std::size_t from, std::size_t to);

// Every tie beam, ascending.
std::vector<std::size_t> tie_beam_frames(const Project& p);

// (top, bottom) bars after adding bars one at a time, to the top when top ≤ bottom, else to the
// bottom, until the section holds `n`; worked out in closed form.
std::pair<std::uint32_t, std::uint32_t> tie_beam_bar_counts(std::uint32_t top, std::uint32_t bottom, std::uint64_t n);

// The tie-force step of the pass: bars and notes on the beam records of the tie beams when the
// seismic settings are on and the design category is C or higher.
void add_tie_beam_bars(const Project& p, DesignResults& d);

}  // namespace tavik
