// The terms of a combination through its nested combinations.
#pragma once

#include "project/types.hpp"

#include <cstdint>
#include <vector>

namespace tavik {

// Appends the Case and Spectral terms of `combo` through its nested combinations (followed
// to depth 5), factors multiplied along the path.
void expand_combo_terms(const Project& p, const PCombo& combo, double factor, std::uint32_t depth,
                        std::vector<ComboTermFactor>& out);
// The combination holds a seismic action (or wind, with `with_wind`).
bool combo_has_lateral(const Project& p, const PCombo& combo, bool with_wind);

}  // namespace tavik
