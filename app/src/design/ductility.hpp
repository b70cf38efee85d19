// The detailing level the design applies, read from the stored preference code. Every design
// step and check reads it through `ductility_level`, so that what the preferences show and what
// the design applies are the same system.
#pragma once

#include "project/types.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavik {

inline constexpr std::uint8_t k_srpmb = 0, k_srpmm = 1, k_srpmk = 2;

// 0 SRPMB, 1 SRPMM, 2 SRPMK; a stored code above 2 reads as SRPMK, the strictest detailing.
constexpr std::uint8_t ductility_level(std::uint8_t stored) { return std::min(stored, k_srpmk); }
inline std::uint8_t ductility_level(const DesignPrefs& prefs) { return ductility_level(prefs.ductility); }
// SNI 2847:2019 §18: the special moment frame checks apply.
inline bool special_frame(const DesignPrefs& prefs) { return ductility_level(prefs) == k_srpmk; }

// The short name of a level: "SRPMB", "SRPMM", "SRPMK".
inline constexpr std::array<const char*, 3> k_ductility_names{"SRPMB", "SRPMM", "SRPMK"};
// SNI 2847 §18.2: the least level a seismic design category asks for (C: SRPMM, D and above: SRPMK).
constexpr std::uint8_t required_ductility(char sdc) { return sdc >= 'D' ? k_srpmk : sdc == 'C' ? k_srpmm : k_srpmb; }

}  // namespace tavik
