/*
 * Turns RGBA buffers into PNG bytes and back through the stb libraries, wholly in memory. The
 * encoder checks the buffer size first, then lets stb hand its output piece by piece to a callback
 * that appends to a string. The decoder judges the header before any pixel is decoded, and answers
 * each refusal with an empty optional.
 */
#include "io/png.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>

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
    // A negative step walks the rows upwards: for 2 × 3 pixels the stride is 8, so reading starts
    // at byte 16 and goes on to 8 and 0.
    if (bottom_up) {
        first = rgba.data() + stride * static_cast<size_t>(height - 1);
        step = -step;
    }
    if (!stbi_write_png_to_func(append_bytes, &out, width, height, 4, first, step)) return {};
    return out;
}

std::optional<RgbaImage> png_to_texture(std::string_view png) {
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || png.size() > std::size_t(INT_MAX)) return std::nullopt;
    for (int k = 0; k < 8; ++k)
        if (static_cast<unsigned char>(png[std::size_t(k)]) != signature[k]) return std::nullopt;
    // The colour type of the IHDR chunk, which comes first: grey (0), RGB (2), grey + alpha (4)
    // and RGBA (6) are taken; indexed colour (3), which the decoder would expand silently, and
    // anything else are refused.
    if (png.size() < 26 || png.substr(12, 4) != "IHDR") return std::nullopt;
    // Byte 25 follows the signature (8), chunk length (4), chunk type (4), width (4), height (4)
    // and bit depth (1).
    const auto colour_type = static_cast<unsigned char>(png[25]);
    if (colour_type != 0 && colour_type != 2 && colour_type != 4 && colour_type != 6) return std::nullopt;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
    const int len = static_cast<int>(png.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so an oversized image is refused before its pixels are allocated.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > k_png_max_side || h > k_png_max_side) return std::nullopt;
    stbi_uc* data = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace tavik
