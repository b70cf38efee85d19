/*
 * Checks the PNG encoder against an independent decoder, stb_image, and the texture loader against
 * images from the encoder and images put together byte by byte. The hand-made images go through
 * hand_png, which builds chunks with put32, chunk and crc32_of and so reaches colour types that
 * the encoder tests do not. Input that does not fit is expected to give an empty string from the
 * encoder and no value from the loader.
 */
#include "io/png.hpp"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <vector>

using namespace tavik;

TEST(Png, DecodesBackToSamePixels) {
    // 3 × 2 pixels, distinct colours and alphas.
    const std::vector<std::uint8_t> top_down = {
        255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 255,
    };
    struct Case {
        const char* name;
        bool bottom_up;
    };
    for (const Case c : {Case{"top down", false}, Case{"bottom up", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> in = top_down;
        // One row is 3 pixels of 4 bytes, so 12 bytes. Swapping the two rows stores the same
        // picture from the bottom up, and the decoded result has to equal top_down in both cases.
        if (c.bottom_up) std::swap_ranges(in.begin(), in.begin() + 12, in.begin() + 12);
        const std::string png = encode_png_rgba(3, 2, in, c.bottom_up);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA output whatever the file holds; n receives the channel count
        // of the file itself. The buffer is owned by stb_image and goes back through
        // stbi_image_free.
        std::uint8_t* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                                 static_cast<int>(png.size()), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        // 3 * 2 * 4 = 24 bytes. The checks from here to the release are EXPECT, which do not leave
        // the function, so the buffer is still freed when one of them fails.
        EXPECT_EQ(std::vector<std::uint8_t>(px, px + 24), top_down);
        stbi_image_free(px);
    }
}

TEST(Png, RefusesMismatchedSize) {
    // 16 bytes fit 2 × 2 pixels of 4 bytes exactly. A 3 × 2 image would need 24, and an image of
    // no size is refused even though its empty buffer fits.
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
    // The pieces are made with explicit lengths because they contain zero bytes, at which a plain
    // literal would end. The chunk length is 13, and the width bytes 4E 20 are 20000.
    huge += std::string("\0\0\0\x0d", 4) + "IHDR" + std::string("\0\0\x4e\x20\0\0\0\x01\x08\x06\0\0\0", 13) +
            std::string(4, '\0');
    // The row cut to 12 bytes keeps the 8-byte signature and the length field of the first chunk,
    // but not the type that has to follow.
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

namespace {

// The CRC that PNG puts behind a chunk: bit by bit with the reflected polynomial, starting from
// all ones and inverted at the end.
std::uint32_t crc32_of(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        // Where char is signed, a byte from 0x80 up would be sign-extended and disturb the upper
        // 24 bits without this cast.
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// Writes the highest byte first, the order PNG uses for its integers and zlib for its checksum.
void put32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFFu);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, whereas the CRC covers the four type letters as well as
    // the data.
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    put32(out, crc32_of(body));
}

// A PNG of one 8-bit row-set written by hand: IHDR, an optional PLTE, one IDAT holding a zlib
// stream of a single stored block (filter byte 0 before each row), IEND.
std::string hand_png(int width, int height, std::uint8_t colour_type, const std::vector<std::uint8_t>& samples,
                     const std::string& palette = {}) {
    // Bytes per row, taken from the sample count, so height must not be zero and has to divide the
    // samples evenly.
    const std::size_t row = samples.size() / std::size_t(height);
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(samples.data()) + row * std::size_t(y), row);
    }
    std::string z = "\x78\x01";
    z += '\x01';  // final stored block
    // A stored block gives its length in 16 bits, low byte first, followed by the complement of
    // that length. The rows with their filter bytes therefore have to stay within 65535 bytes.
    z += static_cast<char>(raw.size() & 0xFF);
    z += static_cast<char>(raw.size() >> 8);
    z += static_cast<char>(~raw.size() & 0xFF);
    z += static_cast<char>((~raw.size() >> 8) & 0xFF);
    z += raw;
    // Adler-32 over the uncompressed bytes, as zlib requires: a starts at 1, both sums are taken
    // modulo 65521, and b ends up in the upper half.
    std::uint32_t a = 1, b = 0;
    for (const char ch : raw) {
        a = (a + static_cast<unsigned char>(ch)) % 65521u;
        b = (b + a) % 65521u;
    }
    put32(z, (b << 16) | a);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, std::uint32_t(width));
    put32(ihdr, std::uint32_t(height));
    ihdr += static_cast<char>(8);
    ihdr += static_cast<char>(colour_type);
    // The three zero bytes are the compression method, the filter method and no interlacing.
    ihdr += std::string(3, '\0');
    chunk(png, "IHDR", ihdr);
    if (!palette.empty()) chunk(png, "PLTE", palette);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

}  // namespace

TEST(Png, TextureByColourType) {
    struct Row {
        const char* what;
        std::uint8_t type;
        std::vector<std::uint8_t> samples;  // two pixels, one row
        std::vector<std::uint8_t> want;     // RGBA
    };
    // Grey is repeated into red, green and blue, and a type without alpha gets 255. Where the file
    // has alpha it is kept, even at 0.
    const Row rows[] = {
        {"grey", 0, {7, 200}, {7, 7, 7, 255, 200, 200, 200, 255}},
        {"grey + alpha", 4, {7, 30, 200, 255}, {7, 7, 7, 30, 200, 200, 200, 255}},
        {"RGB", 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA", 6, {1, 2, 3, 0, 4, 5, 6, 9}, {1, 2, 3, 0, 4, 5, 6, 9}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto img = png_to_texture(hand_png(2, 1, r.type, r.samples));
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, 2);
        EXPECT_EQ(img->height, 1);
        EXPECT_EQ(img->pixels, r.want);
    }
    // A palette image decodes with a plain decoder, but is not taken.
    const std::string palette = hand_png(2, 1, 3, {0, 1}, std::string("\xff\0\0\0\xff\0", 6));
    int w = 0, h = 0, n = 0;
    stbi_uc* expanded =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(palette.data()), int(palette.size()), &w, &h, &n, 4);
    // The plain decoder accepting the image shows that it is well formed, so the refusal below is
    // due to the palette type and not to a mistake in the hand-made bytes.
    EXPECT_NE(expanded, nullptr);
    stbi_image_free(expanded);
    EXPECT_FALSE(png_to_texture(palette).has_value());
    // Cut inside the image data.
    const std::string rgba = hand_png(2, 1, 6, {1, 2, 3, 0, 4, 5, 6, 9});
    // The end chunk takes 12 bytes. Cutting 20 also removes the CRC of IDAT and the 4 checksum
    // bytes that close its stream, so the declared chunk length runs past the end.
    EXPECT_FALSE(png_to_texture(rgba.substr(0, rgba.size() - 20)).has_value());
}
