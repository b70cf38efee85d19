// SVG charts rasterised: raster sizes, the white ground, the built-in fonts standing in for
// every family, and the failures.
#include "document/svg_raster.hpp"

#include "document/png_size.hpp"
#include "io/png.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Wraps a body in a root element with the SVG namespace. The size text goes into the tag as it
// stands, so it can carry width and height, a viewBox or any other root attribute; attribute
// values are quoted with ' to keep the C++ strings plain.
std::string svg(const std::string& size, const std::string& body = "") {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + size + ">" + body + "</svg>";
}

TEST(SvgRaster, RasterSizeFromTheDocumentTimesTheScale) {
    struct Case {
        const char* name;
        std::string svg;
        float scale;
        std::uint32_t px_w, px_h;
        float w, h;
    };
    // The raster takes each side times the scale, rounded up, and at least 1 px: 100.2 x 2 = 200.4
    // gives 201, and 900 x 0 gives 1. The view box stands in for a missing size: 50 x 1.6 = 80.
    // The w and h columns are the document's own size, which the scale leaves alone.
    const Case cases[] = {
        {"900 x 520 at 2", svg("width='900' height='520'"), 2.0f, 1800, 1040, 900.0f, 520.0f},
        {"fraction rounds up: 100.2 x 2", svg("width='100.2' height='10'"), 2.0f, 201, 20, 100.2f, 10.0f},
        {"scale 0 gives 1 x 1", svg("width='900' height='520'"), 0.0f, 1, 1, 900.0f, 520.0f},
        {"view box when no size", svg("viewBox='0 0 50 40'"), 1.6f, 80, 64, 50.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = rasterize_svg(c.svg, c.scale);
        ASSERT_TRUE(r);
        const auto px = png_size(r->png);  // from the IHDR
        ASSERT_TRUE(px);
        EXPECT_EQ(px->width, c.px_w);
        EXPECT_EQ(px->height, c.px_h);
        EXPECT_FLOAT_EQ(r->width, c.w);
        EXPECT_FLOAT_EQ(r->height, c.h);
    }
}

TEST(SvgRaster, TransparentAreasComeOutWhite) {
    // The black rectangle covers x 10 to 19 only, so the left half is ground that nothing paints.
    const auto r =
        rasterize_svg(svg("width='20' height='10'", "<rect x='10' width='10' height='10' fill='#000'/>"), 1.0f);
    ASSERT_TRUE(r);
    const auto img = png_to_texture(r->png);
    ASSERT_TRUE(img);
    const auto pixel = [&](int x, int y) {
        // Rows lie one after another at four bytes a pixel: (15, 5) in an image 20 wide starts at
        // byte 4·(5·20 + 15) = 460.
        const std::uint8_t* p = &img->pixels[4 * std::size_t(y * img->width + x)];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(15, 5), (std::array<int, 4>{0, 0, 0, 255}));
}

// Each colour comes back exact from the PNG reader, across rows that change and rows that repeat.
TEST(SvgRaster, ColoursSurviveThePng) {
    // Rows 0 to 9 are alike, row 10 changes the middle band, rows 11 to 18 repeat it and row 19
    // adds the strip on the right.
    const auto r = rasterize_svg(svg("width='30' height='20'",
                                     "<rect width='10' height='20' fill='#123456'/>"
                                     "<rect x='10' width='10' height='10' fill='#fedcba'/>"
                                     "<rect x='10' y='10' width='10' height='10' fill='#00ff7f'/>"
                                     "<rect x='20' y='19' width='10' height='1' fill='#800000'/>"),
                                 1.0f);
    ASSERT_TRUE(r);
    const auto img = png_to_texture(r->png);
    ASSERT_TRUE(img);
    // The probes index the pixels by this size, so a wrong one has to end the test before they
    // read.
    ASSERT_EQ(img->width, 30);
    ASSERT_EQ(img->height, 20);
    struct Probe {
        int x, y;
        std::array<int, 4> rgba;
    };
    // The probes sit at the edges: (15, 9) and (15, 10) straddle the change of colour, and (25,
    // 18) is still ground one row above the strip.
    const Probe probes[] = {{0, 0, {0x12, 0x34, 0x56, 255}},  {9, 19, {0x12, 0x34, 0x56, 255}},
                            {15, 9, {0xFE, 0xDC, 0xBA, 255}}, {15, 10, {0x00, 0xFF, 0x7F, 255}},
                            {25, 18, {255, 255, 255, 255}},   {29, 19, {0x80, 0x00, 0x00, 255}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        const std::uint8_t* px = &img->pixels[4 * std::size_t(p.y * img->width + p.x)];
        EXPECT_EQ((std::array<int, 4>{px[0], px[1], px[2], px[3]}), p.rgba);
    }
}

// An empty family leaves the attribute out altogether, which tests the default font. A failed
// raster comes back as an empty string.
std::string text_png(const std::string& family) {
    const std::string attr = family.empty() ? "" : " font-family='" + family + "'";
    const auto r = rasterize_svg(
        svg("width='200' height='40'", "<text x='4' y='28' font-size='20'" + attr + ">Ag Tavik 123</text>"), 1.0f);
    return r ? r->png : std::string();
}

TEST(SvgRaster, TextInAnUnknownFamilyIsDrawnInTheBuiltInFont) {
    const std::string arial = text_png("Arial");
    const auto img = png_to_texture(arial);
    ASSERT_TRUE(img);
    int dark = 0;
    // One channel is enough to find black text on white, so only the first byte of each pixel is
    // looked at.
    for (std::size_t k = 0; k + 3 < img->pixels.size(); k += 4) dark += img->pixels[k] < 100;
    EXPECT_GT(dark, 100);  // the glyphs' ink in the text's box
    // every family but monospace ends at DejaVu Sans: the same pixels
    const std::string sans = text_png("DejaVu Sans");
    for (const char* family : {"Arial", "sans-serif", "serif", "", "No Such Font"}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(text_png(family), sans);
    }
    EXPECT_EQ(text_png("monospace"), text_png("DejaVu Sans Mono"));
    // Guards the line above: it would also hold if one font were used for everything.
    EXPECT_NE(text_png("monospace"), sans);
}

TEST(SvgRaster, NothingForWhatCannotBeDrawn) {
    EXPECT_FALSE(rasterize_svg("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect", 1.0f));
    EXPECT_FALSE(rasterize_svg("not svg at all", 1.0f));
    EXPECT_FALSE(rasterize_svg("", 1.0f));
    EXPECT_FALSE(rasterize_svg(svg("width='20000' height='10'"), 2.0f));  // 40000 px, past cairo's limit
    // 16383 x 2 = 32766 px, just inside the limit of 32767 px a side.
    EXPECT_TRUE(rasterize_svg(svg("width='16383' height='10'"), 2.0f));
}

}  // namespace
}  // namespace tavik
