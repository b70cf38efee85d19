// The degree in radians: the one angle factor of the core and of the application above it.
#pragma once

#include <numbers>

namespace fea {

inline constexpr double k_deg = std::numbers::pi / 180.0;  // degrees to radians
static_assert(k_deg == 0.017453292519943295);              // the factor the stored models were made with

}  // namespace fea
