/*
 * Caps a stored code at 2, so 3 gives 2.
 */
#include "design/ductility.hpp"

#include <algorithm>

namespace tavik {

std::uint8_t ductility_level(std::uint8_t stored) { return std::min(stored, k_srpmk); }

}  // namespace tavik
