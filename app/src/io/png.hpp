// PNG encoding of 8-bit RGBA pixel buffers (screenshots), returned as the file's bytes, and the
// decoding of PNG bytes back to RGBA (report preview pages).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// Encodes `rgba` (width × height pixels, 4 bytes each, rows top to bottom unless
// `bottom_up`, as OpenGL reads them) as PNG. Returns empty bytes for a size that does not
// match the buffer.
std::string encode_png_rgba(int width, int height, std::span<const std::uint8_t> rgba, bool bottom_up = false);

// A decoded image: width × height pixels, 4 bytes each, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

inline constexpr int k_png_max_side = 16384;  // larger images are refused rather than allocated

// The RGBA image (straight alpha) of PNG bytes: grey g becomes (g, g, g, 255), grey with alpha
// (g, g, g, a), RGB gets alpha 255. None for indexed colour, any other colour type, a truncated
// or corrupt file, or an image larger than k_png_max_side.
std::optional<RgbaImage> png_to_texture(std::string_view png);

}  // namespace tavik
