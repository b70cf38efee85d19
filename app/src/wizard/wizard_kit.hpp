// The small helpers the wizard's files share: the multiplication sign of its texts, the
// rounding of preliminary sizes and the lookup of a record by name.
#pragma once

#include "project/types.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavik::wizard_kit {

inline constexpr const char* k_times = "\u00d7";

inline double ceil50(double x) { return std::ceil(x / 50.0 - 1e-9) * 50.0; }
inline double ceil10(double x) { return std::ceil(x / 10.0 - 1e-9) * 10.0; }

// The first record of the list with exactly this name.
template <class T>
std::optional<std::size_t> named(const std::vector<T>& list, const std::string& name) {
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].name == name) return k;
    return std::nullopt;
}

// Appends a section with the wizards' reinforcement: designed, cover 40, bars 19, stirrups 10 at 150.
std::size_t append_section(Project& p, const std::string& name, const Shape& shape, std::size_t material, Role role);

}  // namespace tavik::wizard_kit
