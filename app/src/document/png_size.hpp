// The pixel size of PNG bytes, read from the IHDR chunk without decoding the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavik {

struct PngSize {
    std::uint32_t width = 0, height = 0;
};
// None when the bytes do not open with the PNG signature and a non-empty IHDR.
std::optional<PngSize> png_size(std::string_view png);

}  // namespace tavik
