/*
 * Checks an RGBA buffer against its stated size, then has stb_image_write hand over the PNG in
 * pieces, which a callback appends to one string.
 */
#include "png.hpp"

#include <stb_image_write.h>

namespace tavik {
namespace {

void append_bytes(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::string encode_png_rgba(int width, int height, std::span<const std::uint8_t> rgba, bool bottom_up) {
    if (width <= 0 || height <= 0) return {};
    const size_t stride = static_cast<size_t>(width) * 4;
    if (rgba.size() != stride * static_cast<size_t>(height)) return {};
    std::string out;
    const std::uint8_t* first = rgba.data();
    int step = static_cast<int>(stride);
    if (bottom_up) {
        // Starting at the last row with a negative step reverses the rows: for height 3 they go
        // out as 2, 1, 0.
        first = rgba.data() + stride * static_cast<size_t>(height - 1);
        step = -step;
    }
    if (!stbi_write_png_to_func(append_bytes, &out, width, height, 4, first, step)) return {};
    return out;
}

}  // namespace tavik
