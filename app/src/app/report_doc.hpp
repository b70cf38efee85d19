// The report preview as shown on screen: its blocks, one optional picture texture per block and
// the project name. The document blocks themselves are the report stage's.
#pragma once

#include "report/document.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// A picture loaded into the toolkit: its texture handle and its size in pixels.
struct PreviewImage {
    std::uint64_t texture = 0;
    float width = 0.0f, height = 0.0f;
};

struct ReportPreview {
    std::vector<DocBlock> blocks;
    std::vector<std::optional<PreviewImage>> images;  // one per block; none without a picture
    std::string project_name;                         // at build time
};

}  // namespace tavik
