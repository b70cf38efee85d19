// The filter of selection by criteria: optional section, material, storey level and group,
// a member category and the object kinds taking part, combined with AND. A plain value; the
// matching itself is in app/left_panel.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

struct SelectCriteria {
    std::optional<std::size_t> section;   // index into sections; none: any
    std::optional<std::size_t> material;  // index into materials; none: any
    std::uint8_t role = 0;                // 0 any, 1 column, 2 beam, 3 bracing or truss
    std::optional<std::size_t> level;     // storey number over the distinct joint elevations, 0 lowest
    std::optional<std::size_t> group;     // index into groups; none: any
    bool frames = true;
    bool areas = false;
    bool joints = false;
    bool add_to_selection = false;
};

}  // namespace tavik
