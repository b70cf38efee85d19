// The report preview as shown on screen: its blocks, one optional picture texture per block and
// the project name, and the toolkit's texture loader the preview's pictures go through. The
// document blocks themselves are the report stage's.
#pragma once

#include "io/png.hpp"
#include "report/document.hpp"

#include <cstdint>
#include <functional>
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

// The toolkit's textures: `load` makes one of the image under its name and gives its handle (0:
// none made), `release` frees one. Empty functions: no textures (a build without a renderer).
struct PreviewTextures {
    std::function<std::uint64_t(const std::string& name, const RgbaImage& image)> load;
    std::function<void(std::uint64_t texture)> release;
};

}  // namespace tavik
