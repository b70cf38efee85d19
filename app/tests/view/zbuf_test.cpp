#include "view/zbuf.hpp"

#include "math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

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
    EXPECT_EQ(pixel(img, 0, 0), (Bytes{0, 0, 0, 0}));           // background, transparent
    EXPECT_EQ(pixel(img, 15, 10), (Bytes{0, 0, 0, 0}));         // just outside, right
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
    const SolidImage img =
        rasterize_faces(top_camera(20, 20), std::array{square(5, 0, {200, 100, 50, 255})}, 1.0f, true);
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

// The raster written out pixel by pixel: every pixel of each triangle's bounding box gets the
// barycentric test, in the same single-precision steps. The span fill must give these bytes.
struct RefVertex {
    float x, y, z;
};

SolidImage reference_raster(const Camera& cam, std::span<const Face> faces, float ppp, bool dark) {
    SolidImage img;
    if (faces.empty()) return img;
    const float s = std::min(ppp, 2.0f);
    const auto extent = [s](float points) {
        const double v = std::ceil(double(s) * double(points));
        return std::uint32_t(std::max(1.0, v));
    };
    const std::uint32_t W = extent(cam.rect.width()), H = extent(cam.rect.height());
    const std::size_t n = std::size_t(W) * H;
    std::vector<float> depth(n, -std::numeric_limits<float>::infinity());
    std::vector<std::uint32_t> face(n, 0xFFFFFFFFu);
    img.rgba.assign(4 * n, 0);
    const double cx = 0.5 * (double(cam.rect.x0) + double(cam.rect.x1));
    const double cy = 0.5 * (double(cam.rect.y0) + double(cam.rect.y1));
    const Vec3 eye = cam.target - cam.distance * cam.forward;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::vector<RefVertex> v;
        bool skip = faces[i].points.size() < 3;
        for (const Vec3& p : faces[i].points) {
            double u, w, z;
            if (cam.ortho) {
                const Vec3 d = p - cam.target;
                u = fea::dot(d, cam.right) * cam.focal / cam.distance;
                w = fea::dot(d, cam.up) * cam.focal / cam.distance;
                z = -fea::dot(d, cam.forward);
            } else {
                const Vec3 q = p - eye;
                const double zq = fea::dot(q, cam.forward);
                if (zq < 0.05) skip = true;
                u = fea::dot(q, cam.right) / zq * cam.focal;
                w = fea::dot(q, cam.up) / zq * cam.focal;
                z = 1.0 / zq;
            }
            v.push_back({float((cx + u - double(cam.rect.x0)) * double(s)),
                         float((cy - w - double(cam.rect.y0)) * double(s)), float(z)});
        }
        if (skip) continue;
        for (std::size_t k = 1; k + 1 < v.size(); ++k) {
            const RefVertex A = v[0], B = v[k], C = v[k + 1];
            const float e = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
            if (std::fabs(e) < 1e-6) continue;
            const auto lo = [](float a) {
                const double f = std::floor(double(a));
                return f > 0.0 ? f : 0.0;
            };
            const auto hi = [](float a, std::uint32_t last) {
                const double c = std::ceil(double(a));
                return !(c > 0.0) ? 0.0 : std::min(c, double(last));
            };
            const double bx0 = lo(std::min({A.x, B.x, C.x})), bx1 = hi(std::max({A.x, B.x, C.x}), W - 1);
            const double by0 = lo(std::min({A.y, B.y, C.y})), by1 = hi(std::max({A.y, B.y, C.y}), H - 1);
            for (double yy = by0; yy <= by1; ++yy)
                for (double xx = bx0; xx <= bx1; ++xx) {
                    const float px = float(xx) + 0.5f, py = float(yy) + 0.5f;
                    const float wa = ((B.x - px) * (C.y - py) - (C.x - px) * (B.y - py)) / e;
                    const float wb = ((C.x - px) * (A.y - py) - (A.x - px) * (C.y - py)) / e;
                    const float wc = 1.0f - wa - wb;
                    if (!(wa >= -1e-5 && wb >= -1e-5 && wc >= -1e-5)) continue;
                    const float d = wa * A.z + wb * B.z + wc * C.z;
                    const std::size_t at = std::size_t(yy) * W + std::size_t(xx);
                    if (!(d > depth[at])) continue;
                    depth[at] = d;
                    face[at] = std::uint32_t(i);
                    img.rgba[4 * at + 0] = faces[i].colour.r;
                    img.rgba[4 * at + 1] = faces[i].colour.g;
                    img.rgba[4 * at + 2] = faces[i].colour.b;
                    img.rgba[4 * at + 3] = 255;
                }
        }
    }
    std::vector<std::uint8_t> mask(n, 0);
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            const std::size_t k = std::size_t(y) * W + x;
            const bool right = x + 1 < W && face[k] != face[k + 1];
            const bool down = y + 1 < H && face[k] != face[k + W];
            if (s < 1.75f) {
                if (right || down) mask[k] = 1;
            } else if (y + 1 < H) {
                if (right || down) {
                    mask[k] = 1;
                    if (x + 1 < W) mask[k + 1] = 1;
                    mask[k + W] = 1;
                }
            } else if (right) {
                mask[k] = mask[k + 1] = 1;
            }
        }
    const std::array<unsigned, 4> edge =
        dark ? std::array<unsigned, 4>{0, 0, 0, 150} : std::array<unsigned, 4>{11, 15, 22, 140};
    for (std::size_t k = 0; k < n; ++k) {
        if (!mask[k]) continue;
        for (int c = 0; c < 4; ++c)
            img.rgba[4 * k + c] =
                face[k] == 0xFFFFFFFFu ? std::uint8_t(edge[c])
                : c == 3               ? std::uint8_t(255)
                         : std::uint8_t((img.rgba[4 * k + c] * (255u - edge[3]) + edge[c] * edge[3]) / 255u);
    }
    img.width = W;
    img.height = H;
    return img;
}

// Where two images first differ, for the failure message.
std::string first_difference(const SolidImage& a, const SolidImage& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (std::size_t k = 0; k < a.rgba.size(); ++k)
        if (a.rgba[k] != b.rgba[k]) {
            const std::size_t p = k / 4;
            return "pixel (" + std::to_string(p % a.width) + ", " + std::to_string(p / a.width) + ") byte " +
                   std::to_string(k % 4) + ": " + std::to_string(a.rgba[k]) + " vs " + std::to_string(b.rgba[k]);
        }
    return "";
}

// Random faces in the world of `top_camera` (1 m = 1 point, pixel (w/2 + x, h/2 − y)), of the
// shapes where a span fill can go wrong: slivers, nearly horizontal and vertical edges, corners
// on pixel centres so that edges run exactly through samples, corners far outside the pane,
// pairs sharing an edge, quads cut into a fan, and exact copies at equal depth.
std::vector<Face> random_faces(std::mt19937& rng, float w, float h, std::size_t count) {
    std::uniform_real_distribution<double> ux(-0.6 * w, 0.6 * w), uy(-0.6 * h, 0.6 * h), uz(-5.0, 5.0), unit(0.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 8), grid_x(-int(w), int(w)), grid_y(-int(h), int(h)), channel(1, 254);
    const auto colour = [&] {
        return paint::Rgba{std::uint8_t(channel(rng)), std::uint8_t(channel(rng)), std::uint8_t(channel(rng)), 255};
    };
    const auto point = [&] { return Vec3{ux(rng), uy(rng), uz(rng)}; };
    // corners on the half-point grid: at one pixel per point every edge between them meets
    // pixel centres or passes exactly half-way between them
    const auto grid_point = [&] { return Vec3{0.5 * grid_x(rng), 0.5 * grid_y(rng), double(grid_x(rng) % 3)}; };
    std::vector<Face> out;
    while (out.size() < count) {
        switch (kind(rng)) {
            case 0:
                out.push_back(Face{{point(), point(), point()}, colour()});
                break;
            case 1: {  // a long sliver a fraction of a pixel to a few pixels wide
                const Vec3 a = point(), b = point();
                const double wid = 0.05 + 3.0 * unit(rng);
                const Vec3 d = b - a;
                const double len = std::max(1e-9, std::hypot(d.x, d.y));
                const Vec3 off{-d.y / len * wid, d.x / len * wid, 0.3};
                out.push_back(Face{{a, b, b + off}, colour()});
                break;
            }
            case 2: {  // an edge within a small fraction of a pixel of horizontal, or of vertical
                const Vec3 a = point();
                Vec3 b = point();
                if (unit(rng) < 0.5)
                    b.y = a.y + 1e-3 * (unit(rng) - 0.5);
                else
                    b.x = a.x + 1e-3 * (unit(rng) - 0.5);
                out.push_back(Face{{a, b, point()}, colour()});
                break;
            }
            case 3:
                out.push_back(Face{{grid_point(), grid_point(), grid_point()}, colour()});
                break;
            case 4: {  // two triangles sharing an edge, coplanar, one after the other
                const Vec3 a = grid_point(), b = grid_point(), c = grid_point();
                const Vec3 d = a + c - b;  // the fourth corner of the parallelogram: the plane continues
                out.push_back(Face{{a, b, c}, colour()});
                out.push_back(Face{{a, c, d}, colour()});
                break;
            }
            case 5: {  // a quad filled as a fan, with its copy at equal depth in another colour
                const Vec3 a = point();
                const Vec3 du{30.0 * (unit(rng) - 0.5), 30.0 * (unit(rng) - 0.5), 0.0};
                const Vec3 dv{-du.y * unit(rng), du.x * unit(rng), 0.0};
                const Face q{{a, a + du, a + du + dv, a + dv}, colour()};
                out.push_back(q);
                out.push_back(Face{q.points, colour()});
                break;
            }
            case 6: {  // huge, corners far outside the pane
                const double r = 1e4 + 1e5 * unit(rng);
                out.push_back(
                    Face{{{-r, -r * unit(rng), uz(rng)}, {r, -r, uz(rng)}, {r * unit(rng), r, uz(rng)}}, colour()});
                break;
            }
            case 7: {  // a sliver from far outside across the pane, in front of the rest: over its long
                       // box the weights' rounding reaches far beyond the tolerance
                const double far = std::pow(10.0, 3.0 + 3.0 * unit(rng)), t = 6.283185307179586 * unit(rng);
                const Vec3 mid{0.3 * ux(rng), 0.3 * uy(rng), 6.0};
                const Vec3 d{far * std::cos(t), far * std::sin(t), 0.0};
                const double wid = 0.2 + 2.0 * unit(rng);
                const Vec3 off{-std::sin(t) * wid, std::cos(t) * wid, 0.0};
                out.push_back(Face{{mid - d, mid + d, mid + d + off, mid - d + off}, colour()});
                break;
            }
            default: {  // a small polygon of five corners around a point
                const Vec3 c = point();
                std::vector<Vec3> pts;
                for (int k = 0; k < 5; ++k) {
                    const double t = 2.0 * 3.141592653589793 * (k + unit(rng) * 0.5) / 5.0, r = 1.0 + 8.0 * unit(rng);
                    pts.push_back(Vec3{c.x + r * std::cos(t), c.y + r * std::sin(t), c.z + unit(rng)});
                }
                out.push_back(Face{pts, colour()});
            }
        }
    }
    return out;
}

TEST(Zbuf, SpanFillGivesTheBytesOfThePerPixelTest) {
    struct Case {
        const char* name;
        float w, h, ppp;
        bool ortho, dark;
        std::size_t faces;
    };
    const Case cases[] = {
        {"ortho 1 ppp dark", 97, 61, 1.0f, true, true, 60},
        {"ortho 1 ppp light", 64, 64, 1.0f, true, false, 200},
        {"ortho 1.5 ppp", 80, 50, 1.5f, true, true, 60},
        {"ortho 2 ppp thick", 71, 45, 2.0f, true, false, 60},
        {"perspective 1 ppp", 90, 70, 1.0f, false, true, 60},
        {"perspective 1.75 ppp", 60, 40, 1.75f, false, false, 60},
        // wide enough that the rows are filled in several bands (131072 pixels a band)
        {"ortho wide, bands", 1400, 150, 1.0f, true, true, 40},
        // narrow and tall: one band of 512 rows, every row of a pane-wide face holds a span
        {"ortho tall, 512-row band", 60, 600, 1.0f, true, false, 30},
        // thick outlines over band ends: a row's marks reach the first row of the next band
        {"perspective 2 ppp thick, bands", 700, 100, 2.0f, false, true, 40},
    };
    std::mt19937 rng(20261216);
    for (const Case& c : cases) {
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            Camera cam = top_camera(c.w, c.h);
            std::vector<Face> faces = random_faces(rng, c.w, c.h, c.faces);
            if (!c.ortho) {
                // eye 60 m above; keep every corner at least 1 m below it so no face is dropped
                cam.ortho = false;
                cam.distance = 60.0;
                cam.focal = 60.0;
                for (Face& f : faces)
                    for (Vec3& p : f.points) p.z = std::clamp(p.z, -50.0, 50.0);
            }
            const SolidImage want = reference_raster(cam, faces, c.ppp, c.dark);
            const SolidImage got = rasterize_faces(cam, faces, c.ppp, c.dark);
            ASSERT_EQ(got.rgba.size(), want.rgba.size());
            ASSERT_TRUE(got.rgba == want.rgba) << first_difference(got, want);
        }
    }
}

TEST(Zbuf, AppendCullsFacesTurnedAwayAndShadesTwoSided) {
    const Camera cam = top_camera(20, 20);
    std::vector<Face> faces;
    FaceContext cx = face_context(cam, faces);
    cx.base = {200, 100, 50, 255};
    // L = (0.2, 0.45, 0.75) / √0.805 with right x, up y, forward −z: n̂ · L = 0.75 / 0.8972179 = 0.8359173
    push_face(cx, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 0, 1});                  // k = 0.9179587: 183, 91, 45
    push_face(cx, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 0, -1});                 // turned away
    push_face(cx, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}, {1, 0, 0});                  // edge-on
    push_face(cx, {}, {0, 0, 1});                                                    // no points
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
