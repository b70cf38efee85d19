// The per-pane memory of the load stage: the label placer of one frame and the roof and slab
// distribution kept while their inputs stay the same.
#pragma once

#include "analysis/roof.hpp"
#include "base/paint.hpp"
#include "project/types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavik {

// The labels of one pane and frame. A label whose rectangle, widened by 1 px, meets one already
// placed is not drawn. Rectangles are kept in a grid of cells so a test looks at neighbours only.
struct LabelPlacer {
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
    float cell = 64.0f;  // points
    void clear();
    // Drawn (true) or dropped. The anchor's vertical part is bottom, centre or top (as left-top).
    bool place(paint::Painter& out, paint::Pt at, paint::Anchor anchor, std::string text, float size,
               paint::Rgba colour);
};

// The per-pane memory of the load stage: the roof and the slab distribution kept while their
// inputs hash the same.
struct LoadCache {
    std::uint64_t roof_key = 0;
    std::optional<RoofResult> roof;
    std::vector<std::pair<Vec3, Vec3>> roof_segments;
    std::uint64_t edge_key = 0;
    std::vector<std::vector<std::pair<std::size_t, FrameLoad>>> edge_loads;  // per case
};

}  // namespace tavik
