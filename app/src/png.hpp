// PNG encoding of 8-bit RGBA pixel buffers (screenshots), returned as the file's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavik {

// Encodes `rgba` (width × height pixels, 4 bytes each, rows top to bottom unless
// `bottom_up`, as OpenGL reads them) as PNG. Returns empty bytes for a size that does not
// match the buffer.
std::string encode_png_rgba(int width, int height, std::span<const std::uint8_t> rgba, bool bottom_up = false);

}  // namespace tavik
