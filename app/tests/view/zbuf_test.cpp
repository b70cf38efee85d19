#include "view/zbuf.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace tavik {
namespace {

// An orthographic camera looking straight down at a pane of w × h points: 1 m = 1 point,
// world (x, y) at pixel (w/2 + x, h/2 − y) at one pixel per point; depth grows with z.
Camera top_camera(float w, float h) {
    Camera c;
    c.rect = {0.0f, 0.0f, w, h};
    c.right = {1, 0, 0};
    c.up = {0, 1, 0};
    c.forward = {0, 0, -1};
    c.target = {0, 0, 0};
    c.distance = 10.0;
    c.focal = 10.0;
    c.ortho = true;
    return c;
}

Face square(double half, double z, paint::Rgba colour) {
    return Face{{{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}, colour};
}

std::array<std::uint8_t, 4> pixel(const SolidImage& img, std::uint32_t x, std::uint32_t y) {
    const std::size_t k = 4 * (std::size_t(y) * img.width + x);
    return {img.rgba[k], img.rgba[k + 1], img.rgba[k + 2], img.rgba[k + 3]};
}

using Bytes = std::array<std::uint8_t, 4>;

TEST(Zbuf, NoFacesGivesNoImage) {
    const SolidImage img = rasterize_faces(top_camera(20, 20), {}, 1.0f, true);
    EXPECT_EQ(img.width, 0u);
    EXPECT_TRUE(img.rgba.empty());
}

TEST(Zbuf, RasterSizeIsCappedAndNeverBelowOnePixel) {
    struct Case {
        const char* name;
        float ppp, extent;
        std::uint32_t pixels;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"one to one", 1.0f, 100.0f, 100}, {"fraction rounds up", 1.0f, 100.2f, 101},
        {"1.5 ppp", 1.5f, 101.0f, 152},    {"3 ppp capped to 2", 3.0f, 100.0f, 200},
        {"zero height", 2.0f, 0.0f, 1},    {"negative", 1.0f, -5.0f, 1},
        {"not a number", 1.0f, nan, 1},    {"absurd size", 2.0f, 1e30f, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raster_extent(raster_scale(c.ppp), c.extent), c.pixels);
    }
    // a pane 0 points high still gets a W × 1 image
    const Camera cam = top_camera(20, 0);
    const SolidImage img = rasterize_faces(cam, std::array{square(3, 0, {200, 100, 50, 255})}, 1.0f, true);
    EXPECT_EQ(img.width, 20u);
    EXPECT_EQ(img.height, 1u);
    EXPECT_EQ(img.rgba.size(), 80u);
}

TEST(Zbuf, SquareFillsItsPixelCentresWithOutlinesAtItsEdges) {
    // square x, y ∈ [−5, 5] in a 20 × 20 pane: pixels 5..14 hold centres 5.5 … 14.5 inside it
    const paint::Rgba c{200, 100, 50, 255};
    const SolidImage img = rasterize_faces(top_camera(20, 20), std::array{square(5, 0, c)}, 1.0f, false);
    ASSERT_EQ(img.width, 20u);
    ASSERT_EQ(img.height, 20u);
    EXPECT_EQ(pixel(img, 10, 10), (Bytes{200, 100, 50, 255}));  // inside, no edge
    EXPECT_EQ(pixel(img, 0, 0), (Bytes{0, 0, 0, 0}));            // background, transparent
    EXPECT_EQ(pixel(img, 15, 10), (Bytes{0, 0, 0, 0}));          // just outside, right
    // light theme: the edge (20,28,40,140) is stored premultiplied as (11,15,22,140)
    EXPECT_EQ(pixel(img, 4, 10), (Bytes{11, 15, 22, 140}));  // background left of the face differs right
    EXPECT_EQ(pixel(img, 10, 4), (Bytes{11, 15, 22, 140}));  // background above differs down
    // the face's last pixel differs right: floor((200·115 + 11·140)/255) = 96,
    // floor((100·115 + 15·140)/255) = 53, floor((50·115 + 22·140)/255) = 34
    EXPECT_EQ(pixel(img, 14, 10), (Bytes{96, 53, 34, 255}));
    EXPECT_EQ(pixel(img, 10, 14), (Bytes{96, 53, 34, 255}));
}

TEST(Zbuf, DarkOutlineOverAFace) {
    // dark edge (0,0,0,150): floor(200·105/255) = 82, floor(100·105/255) = 41, floor(50·105/255) = 20
    const SolidImage img = rasterize_faces(top_camera(20, 20), std::array{square(5, 0, {200, 100, 50, 255})}, 1.0f, true);
    EXPECT_EQ(pixel(img, 14, 10), (Bytes{82, 41, 20, 255}));
    EXPECT_EQ(pixel(img, 4, 10), (Bytes{0, 0, 0, 150}));
}

TEST(Zbuf, NearerFaceWinsAndTheFirstOfEqualDepthsStays) {
    const paint::Rgba red{200, 0, 0, 255}, blue{0, 0, 200, 255};
    struct Case {
        const char* name;
        std::array<Face, 2> faces;
        paint::Rgba shown;
    };
    const Case cases[] = {
        {"nearer last", {square(5, 0.0, red), square(5, 1.0, blue)}, blue},
        {"nearer first", {square(5, 1.0, blue), square(5, 0.0, red)}, blue},
        {"coplanar: first stays", {square(5, 0.5, red), square(5, 0.5, blue)}, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolidImage img = rasterize_faces(top_camera(20, 20), c.faces, 1.0f, true);
        EXPECT_EQ(pixel(img, 10, 10), (Bytes{c.shown.r, c.shown.g, c.shown.b, 255}));
    }
}

TEST(Zbuf, OutlineWidthFollowsThePixelDensity) {
    // A row through the middle crosses the left and the right edge of the square; thin outlines
    // mark one pixel at each (the background before it, the face's last pixel), thick ones two.
    struct Case {
        float ppp;
        int marked;
    };
    const Case cases[] = {{1.0f, 2}, {1.5f, 2}, {1.75f, 4}, {2.0f, 4}, {3.0f, 4}};
    const paint::Rgba c{200, 100, 50, 255};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ppp);
        // half-width 5.2 keeps the edges off the pixel centres at every scale
        const SolidImage img = rasterize_faces(top_camera(30, 30), std::array{square(5.2, 0, c)}, k.ppp, true);
        const std::uint32_t y = img.height / 2;
        int marked = 0;
        for (std::uint32_t x = 0; x < img.width; ++x) {
            const Bytes b = pixel(img, x, y);
            if (b != Bytes{0, 0, 0, 0} && b != Bytes{200, 100, 50, 255}) ++marked;
        }
        EXPECT_EQ(marked, k.marked);
    }
}

TEST(Zbuf, SkippedFacesDrawNothing) {
    const paint::Rgba c{200, 100, 50, 255};
    struct Case {
        const char* name;
        Face face;
    };
    const Case cases[] = {
        {"two points", Face{{{-5, -5, 0}, {5, 5, 0}}, c}},
        {"collinear: zero area", Face{{{-5, -5, 0}, {0, 0, 0}, {5, 5, 0}}, c}},
        // 0.2 px wide between pixel centres 10.5 and 11.5 in x
        {"sliver between centres", Face{{{0.6, -5, 0}, {0.8, -5, 0}, {0.8, 5, 0}, {0.6, 5, 0}}, c}},
        {"far outside the pane", square(2, 0, c)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Face f = k.face;
        if (std::string_view(k.name) == "far outside the pane")
            for (Vec3& p : f.points) p.x += 1000.0;
        const SolidImage img = rasterize_faces(top_camera(20, 20), std::array{f}, 1.0f, true);
        ASSERT_EQ(img.width, 20u);
        for (std::size_t i = 0; i < img.rgba.size(); ++i) ASSERT_EQ(img.rgba[i], 0) << "byte " << i;
    }
}

TEST(Zbuf, PerspectiveFaceTooNearTheEyeIsSkippedWhole) {
    Camera cam = top_camera(20, 20);
    cam.ortho = false;  // eye at z = 10 looking down
    const paint::Rgba c{200, 100, 50, 255};
    Face near = square(1, 9.97, c);  // 0.03 m in front of the eye
    const SolidImage a = rasterize_faces(cam, std::array{near}, 1.0f, true);
    for (std::uint8_t b : a.rgba) ASSERT_EQ(b, 0);
    // one corner too near is enough, though the others are far
    Face tilted = square(1, 0.0, c);
    tilted.points[2].z = 9.99;
    const SolidImage b = rasterize_faces(cam, std::array{tilted}, 1.0f, true);
    for (std::uint8_t v : b.rgba) ASSERT_EQ(v, 0);
    // the same square well in front: 1 m at 10 m with focal 10 spans 1 point each side of centre
    const SolidImage d = rasterize_faces(cam, std::array{square(1, 0.0, c)}, 1.0f, true);
    EXPECT_EQ(pixel(d, 9, 9)[3], 255);
}

TEST(Zbuf, AppendCullsFacesTurnedAwayAndShadesTwoSided) {
    const Camera cam = top_camera(20, 20);
    std::vector<Face> faces;
    FaceContext cx = face_context(cam, faces);
    cx.base = {200, 100, 50, 255};
    // L = (0.2, 0.45, 0.75) / √0.805 with right x, up y, forward −z: n̂ · L = 0.75 / 0.8972179 = 0.8359173
    push_face(cx, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 0, 1});  // k = 0.9179587: 183, 91, 45
    push_face(cx, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 0, -1});  // turned away
    push_face(cx, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {1, 0, 0});   // edge-on
    push_face(cx, {}, {0, 0, 1});                                     // no points
    push_quad(cx, {Vec3{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 0, 5});  // k = 0.9261628: 185, 92, 46
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].colour, (paint::Rgba{183, 91, 45, 255}));
    EXPECT_EQ(faces[1].colour, (paint::Rgba{185, 92, 46, 255}));
    EXPECT_EQ(faces[1].points.size(), 4u);
    // member shading (0.58, 0.42): k = 0.9048320 → 180; a light-facing and its opposite normal
    // shade alike (two-sided)
    EXPECT_EQ(shade({200, 200, 200, 255}, {0, 0, 1}, cx.light, k_member_shading).r, 180);
    EXPECT_EQ(shade({200, 200, 200, 255}, {0, 0, -1}, cx.light, k_member_shading).r, 180);
    EXPECT_EQ(shade({255, 255, 255, 255}, {0, 0, 1}, cx.light, Shading{1.0, 0.5}).r, 255);  // clamped
}

TEST(Zbuf, PerspectiveCullingLooksFromTheEye) {
    Camera cam = top_camera(20, 20);
    cam.ortho = false;  // eye at (0, 0, 10)
    std::vector<Face> faces;
    FaceContext cx = face_context(cam, faces);
    // a wall at x = 5 seen from the eye at x = 0: its −x side faces the eye, its +x side does not
    const std::array<Vec3, 4> wall{Vec3{5, -1, 0}, {5, 1, 0}, {5, 1, 2}, {5, -1, 2}};
    push_quad(cx, wall, {-1, 0, 0});
    push_quad(cx, wall, {1, 0, 0});
    ASSERT_EQ(faces.size(), 1u);
}

}  // namespace
}  // namespace tavik
