#include "io/png.hpp"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <vector>

using namespace tavik;

TEST(Png, DecodesBackToSamePixels) {
    // 3 × 2 pixels, distinct colours and alphas.
    const std::vector<std::uint8_t> top_down = {
        255, 0,   0,   255, 0,  255, 0,  128, 0,  0,  255, 0,
        10,  20,  30,  40,  50, 60,  70, 80,  90, 100, 110, 255,
    };
    struct Case {
        const char* name;
        bool bottom_up;
    };
    for (const Case c : {Case{"top down", false}, Case{"bottom up", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> in = top_down;
        if (c.bottom_up) std::swap_ranges(in.begin(), in.begin() + 12, in.begin() + 12);
        const std::string png = encode_png_rgba(3, 2, in, c.bottom_up);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        int w = 0, h = 0, n = 0;
        std::uint8_t* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                                 static_cast<int>(png.size()), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(std::vector<std::uint8_t>(px, px + 24), top_down);
        stbi_image_free(px);
    }
}

TEST(Png, RefusesMismatchedSize) {
    const std::vector<std::uint8_t> px(4 * 4, 0);
    EXPECT_TRUE(encode_png_rgba(3, 2, px).empty());
    EXPECT_TRUE(encode_png_rgba(0, 0, {}).empty());
    EXPECT_FALSE(encode_png_rgba(2, 2, px).empty());
}

TEST(Png, TextureFromPngBytes) {
    // 2 × 1 pixels: opaque red, half-transparent blue.
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 128};
    const std::string png = encode_png_rgba(2, 1, px);
    const auto img = png_to_texture(png);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 1);
    EXPECT_EQ(img->pixels, px);

    // A header claiming 20000 × 1 pixels: refused before any pixel memory is taken.
    std::string huge("\x89PNG\r\n\x1a\n", 8);
    huge += std::string("\0\0\0\x0d", 4) + "IHDR" + std::string("\0\0\x4e\x20\0\0\0\x01\x08\x06\0\0\0", 13) +
            std::string(4, '\0');
    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a........"},
        {"cut after the signature", png.substr(0, 12)},
        {"too large", huge},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(png_to_texture(bytes).has_value());
    }
}
