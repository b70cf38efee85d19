// The selection shared by the viewport, the panels, the menus and the model edits: three
// ordered index sets into the project's joints, frames and areas.
#pragma once

#include <cstddef>
#include <set>

namespace tavik {

struct Selection {
    std::set<std::size_t> joints, frames, areas;
};

}  // namespace tavik
