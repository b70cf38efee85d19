/*
 * Checks a PNG's opening bytes and reads its big-endian width and height.
 */
#include "document/png_size.hpp"

namespace tavik {

std::optional<PngSize> png_size(std::string_view png) {
    constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // The 8-byte signature and 4-byte chunk length put the type at 12, width at 16 and height at
    // 20, hence 24 bytes.
    if (png.size() < 24 || png.substr(0, 8) != signature || png.substr(12, 4) != "IHDR") return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
        return v;
    };
    const PngSize s{be32(16), be32(20)};
    if (s.width == 0 || s.height == 0) return std::nullopt;
    return s;
}

}  // namespace tavik
