#include "view/zbuf.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

using fea::dot;

Vec3 light_direction(const Camera& c) {
    const Vec3 l = 0.2 * c.right + 0.45 * c.up - 0.75 * c.forward;
    const double n = fea::norm(l);
    return n > 0.0 ? (1.0 / n) * l : Vec3{0.0, 0.0, 1.0};
}

FaceContext face_context(const Camera& c, std::vector<Face>& faces) {
    FaceContext cx;
    cx.forward = c.forward;
    cx.ortho = c.ortho;
    cx.eye = eye_of(c);
    cx.light = light_direction(c);
    cx.faces = &faces;
    return cx;
}

bool faces_viewer(const FaceContext& cx, const Vec3& at, const Vec3& normal) {
    const Vec3 d = cx.ortho ? cx.forward : at - cx.eye;
    return dot(d, normal) < 0.0;
}

paint::Rgba shade(paint::Rgba base, const Vec3& normal, const Vec3& light, Shading s) {
    const double n = fea::norm(normal);
    const float k = n > 0.0 ? float(std::fabs(dot((1.0 / n) * normal, light)) * s.a + s.b) : float(s.b);
    auto ch = [k](std::uint8_t c) {
        const float v = float(c) * k;
        if (!(v > 0.0f)) return std::uint8_t(0);  // also not-a-number
        return std::uint8_t(std::min(255.0f, v));
    };
    return {ch(base.r), ch(base.g), ch(base.b), 255};
}

void push_face(FaceContext& cx, std::vector<Vec3> points, const Vec3& normal) {
    if (points.empty() || !cx.faces) return;
    Vec3 c{0.0, 0.0, 0.0};
    for (const Vec3& q : points) c = c + q;
    c = (1.0 / double(points.size())) * c;
    if (!faces_viewer(cx, c, normal)) return;
    cx.faces->push_back(Face{std::move(points), shade(cx.base, normal, cx.light, k_face_shading)});
}

void push_quad(FaceContext& cx, const std::array<Vec3, 4>& q, const Vec3& normal) {
    if (!cx.faces) return;
    const Vec3 c = 0.25 * (q[0] + q[1] + q[2] + q[3]);
    if (!faces_viewer(cx, c, normal)) return;
    cx.faces->push_back(Face{{q[0], q[1], q[2], q[3]}, shade(cx.base, normal, cx.light, k_quad_shading)});
}

bool same_faces(std::span<const Face> a, std::span<const Face> b) {
    const auto same_point = [](const Vec3& p, const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const Face& f, const Face& g) {
        return f.colour == g.colour && std::equal(f.points.begin(), f.points.end(), g.points.begin(), g.points.end(), same_point);
    });
}

float raster_scale(float pixels_per_point) {
    return pixels_per_point < 2.0f ? pixels_per_point : 2.0f;  // not-a-number gives 2 as well
}

std::uint32_t raster_extent(float scale, float extent_points) {
    constexpr double k_max_extent = 16384.0;
    const double v = std::ceil(double(scale) * double(extent_points));
    if (!(v >= 1.0)) return 1;
    return std::uint32_t(std::min(v, k_max_extent));
}

namespace {

constexpr std::uint32_t k_no_face = 0xFFFFFFFFu;

struct Buffers {
    std::uint32_t w = 0, h = 0;
    std::vector<float>& depth;
    std::vector<std::uint32_t>& face;
    std::vector<std::uint8_t>& colour;
};

// The face's pixel positions and depths; false when it is skipped (too few points, or a point
// too near a perspective eye).
bool project_face(const Camera& cam, const Face& f, float s, std::vector<ScreenVertex>& out) {
    out.clear();
    if (f.points.size() < 3) return false;
    const paint::Pt centre = rect_centre(cam.rect);
    const double cx = double(centre.x) - double(cam.rect.x0), cy = double(centre.y) - double(cam.rect.y0);
    const Vec3 eye = eye_of(cam);
    for (const Vec3& p : f.points) {
        double u = 0.0, v = 0.0, depth = 0.0;
        if (cam.ortho) {
            const Vec3 d = p - cam.target;
            u = dot(d, cam.right) * cam.focal / cam.distance;
            v = dot(d, cam.up) * cam.focal / cam.distance;
            depth = -dot(d, cam.forward);
        } else {
            const Vec3 q = p - eye;
            const double z = dot(q, cam.forward);
            if (!(z >= k_near_depth)) return false;
            u = dot(q, cam.right) / z * cam.focal;
            v = dot(q, cam.up) / z * cam.focal;
            depth = 1.0 / z;
        }
        out.push_back({float((cx + u) * double(s)), float((cy - v) * double(s)), float(depth)});
    }
    return true;
}

// Inclusive pixel range of [lo, hi] clamped to 0..n − 1; empty when lo > hi.
std::pair<std::int64_t, std::int64_t> pixel_range(float lo, float hi, std::uint32_t n) {
    double a = std::floor(double(lo)), b = std::ceil(double(hi));
    if (!(a >= 0.0)) a = 0.0;
    if (!(b >= 0.0)) b = 0.0;
    const double top = double(n) - 1.0;
    if (a > top) a = top + 1.0;
    if (b > top) b = top;
    return {std::int64_t(a), std::int64_t(b)};
}

// One weight's bound on the pixels of a row: the sample px = x + 0.5 can pass only when
// px ≥ c0 + c1·py (lower) or px ≤ c0 + c1·py (upper); `row_only` when the weight does not
// change along a row and so decides whole rows (α0 + αy·py ≥ limit); none when the bound
// cannot be trusted to a fraction of a pixel.
struct RowBound {
    enum Kind : std::uint8_t { None, Lower, Upper, RowOnly } kind = None;
    double c0 = 0.0, c1 = 0.0;
};

// The weight α0 + αy·py + β·px must be at least `limit`; rows py ≤ py_max.
RowBound row_bound(double alpha0, double alpha_y, double beta, double limit, double py_max) {
    if (beta == 0.0) return {RowBound::RowOnly, alpha0 - limit, alpha_y};
    const double c0 = (limit - alpha0) / beta, c1 = -alpha_y / beta;
    // the bound's own double rounding, in pixels, must stay far below the one pixel of slack
    if (!(std::fabs(c0) + std::fabs(c1) * py_max < 1e12)) return {};
    return {beta > 0.0 ? RowBound::Lower : RowBound::Upper, c0, c1};
}

// Narrows the row's sample range [lo, hi] by one bound.
void narrow(const RowBound& b, double py, double& lo, double& hi) {
    switch (b.kind) {
    case RowBound::Lower: lo = std::max(lo, b.c0 + b.c1 * py); break;
    case RowBound::Upper: hi = std::min(hi, b.c0 + b.c1 * py); break;
    case RowBound::RowOnly:
        if (!(b.c0 + b.c1 * py >= 0.0)) hi = -std::numeric_limits<double>::infinity();
        break;
    case RowBound::None: break;
    }
}

// Fills the triangle's pixels whose centres pass the barycentric test. Only the pixels of each
// row's span are tested: the span comes from the edge functions in double precision, each
// weight taken as exact and allowed to fall `margin` below the tolerance. The margin bounds the
// rounding of the single-precision weights anywhere in the triangle's box, so no pixel outside
// the span would pass; the span's pixels get the full test, and the bytes stay those of a test
// of every pixel of the box.
void fill_triangle(Buffers& buf, const ScreenVertex& A, const ScreenVertex& B, const ScreenVertex& C,
                   std::uint32_t index) {
    const float e = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    if (!(std::fabs(double(e)) >= 1e-6)) return;
    const float min_x = std::min({A.x, B.x, C.x}), max_x = std::max({A.x, B.x, C.x});
    const float min_y = std::min({A.y, B.y, C.y}), max_y = std::max({A.y, B.y, C.y});
    const auto [x0, x1] = pixel_range(min_x, max_x, buf.w);
    const auto [y0, y1] = pixel_range(min_y, max_y, buf.h);
    if (x0 > x1 || y0 > y1) return;
    constexpr float tol = -1e-5f;

    // Rounding of wA = ((xB − px)(yC − py) − (xC − px)(yB − py)) / e: two subtractions, two
    // products, a difference and the division, each within u = 2⁻²⁴, give at most about
    // 5u (|xB − px||yC − py| + |xC − px||yB − py|) / |e| ≤ 5u g, g = 2 (Δx + 2)(Δy + 2) / |e|
    // over the box; wC = 1 − wA − wB adds both and 3u (1 + 2g). 32u (g + 1) covers all three
    // with room for the double-precision bounds themselves. Corners beyond ±1e7 pixels (or not
    // finite) are left to the test of every pixel of the box.
    const double ed = double(e);
    const double g = 2.0 * (double(max_x) - double(min_x) + 2.0) * (double(max_y) - double(min_y) + 2.0) / std::fabs(ed);
    constexpr double k_far = 1e7;
    const bool spans = std::fabs(double(min_x)) < k_far && std::fabs(double(max_x)) < k_far &&
                       std::fabs(double(min_y)) < k_far && std::fabs(double(max_y)) < k_far && std::isfinite(g);
    std::array<RowBound, 3> bounds{};
    if (spans) {
        const double limit = double(tol) - 32.0 * 0x1p-24 * (g + 1.0);
        const double ax = A.x, ay = A.y, bx = B.x, by = B.y, cx = C.x, cy = C.y;
        const double py_max = double(y1) + 0.5;
        // wA = (xB·yC − xC·yB + py (xC − xB) + px (yB − yC)) / e, wB alike, wC = 1 − wA − wB
        const double a0 = (bx * cy - cx * by) / ed, ay_ = (cx - bx) / ed, ab = (by - cy) / ed;
        const double b0 = (cx * ay - ax * cy) / ed, by_ = (ax - cx) / ed, bb = (cy - ay) / ed;
        bounds = {row_bound(a0, ay_, ab, limit, py_max), row_bound(b0, by_, bb, limit, py_max),
                  row_bound(1.0 - a0 - b0, -ay_ - by_, -ab - bb, limit, py_max)};
    }

    const std::uint32_t w = buf.w;
    for (std::int64_t y = y0; y <= y1; ++y) {
        const float py = float(y) + 0.5f;
        std::int64_t xa = x0, xb = x1;
        if (spans) {
            double lo = double(x0) + 0.5, hi = double(x1) + 0.5;
            for (const RowBound& b : bounds) narrow(b, double(py), lo, hi);
            if (!(lo <= hi)) continue;
            // sample px = x + 0.5; one pixel more on each side for the bounds' own rounding
            xa = std::int64_t(std::max(double(x0), std::ceil(lo - 0.5) - 1.0));
            xb = std::int64_t(std::min(double(x1), std::floor(hi - 0.5) + 1.0));
        }
        float* depth = buf.depth.data() + std::size_t(y) * w;
        std::uint32_t* face = buf.face.data() + std::size_t(y) * w;
        for (std::int64_t x = xa; x <= xb; ++x) {
            const float px = float(x) + 0.5f;
            const float wa = ((B.x - px) * (C.y - py) - (C.x - px) * (B.y - py)) / e;
            const float wb = ((C.x - px) * (A.y - py) - (A.x - px) * (C.y - py)) / e;
            const float wc = 1.0f - wa - wb;
            const float d = wa * A.depth + wb * B.depth + wc * C.depth;
            // not-a-number is never written; of equal depths the first stays
            const bool write = (wa >= tol) & (wb >= tol) & (wc >= tol) & (d > depth[x]);
            depth[x] = write ? d : depth[x];
            face[x] = write ? index : face[x];
        }
    }
}

// Marks the pixels on a change of face: one pixel wide below 1.75 pixels per point, else two.
void outline_mask(const Buffers& buf, bool thick, std::vector<std::uint8_t>& mask) {
    const std::uint32_t w = buf.w, h = buf.h;
    mask.assign(std::size_t(w) * h, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t k = std::size_t(y) * w + x;
            const bool has_right = x + 1 < w, has_down = y + 1 < h;
            const bool right = has_right && buf.face[k] != buf.face[k + 1];
            const bool down = has_down && buf.face[k] != buf.face[k + w];
            if (!thick) {
                if (right || down) mask[k] = 1;
            } else if (has_down) {
                if (right || down) {
                    mask[k] = 1;
                    if (has_right) mask[k + 1] = 1;
                    mask[k + w] = 1;
                }
            } else if (right) {
                mask[k] = 1;
                mask[k + 1] = 1;
            }
        }
}

}  // namespace

void rasterize_faces_into(const Camera& cam, std::span<const Face> faces, float pixels_per_point, bool dark,
                          SolidImage& img, RasterScratch& scratch) {
    img.width = img.height = 0;
    if (faces.empty()) {
        img.rgba.clear();
        return;
    }
    const float s = raster_scale(pixels_per_point);
    Buffers buf{raster_extent(s, cam.rect.width()), raster_extent(s, cam.rect.height()), scratch.depth, scratch.face,
                img.rgba};
    const std::size_t n = std::size_t(buf.w) * buf.h;
    buf.depth.assign(n, -std::numeric_limits<float>::infinity());
    buf.face.assign(n, k_no_face);

    std::vector<ScreenVertex>& v = scratch.vertices;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!project_face(cam, faces[i], s, v)) continue;
        for (std::size_t k = 1; k + 1 < v.size(); ++k)
            fill_triangle(buf, v[0], v[k], v[k + 1], std::uint32_t(std::min<std::size_t>(i, k_no_face - 1)));
    }
    // each pixel takes the colour of the face that won its depth test
    buf.colour.resize(4 * n);
    for (std::size_t k = 0; k < n; ++k) {
        std::uint8_t* px = &buf.colour[4 * k];
        const std::uint32_t f = buf.face[k];
        if (f == k_no_face) {
            px[0] = px[1] = px[2] = px[3] = 0;
            continue;
        }
        const paint::Rgba c = faces[f].colour;
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = 255;
    }

    // Edge colour as stored premultiplied bytes: (0,0,0,150) dark, (20,28,40,140) light.
    const std::array<std::uint8_t, 4> edge = dark ? std::array<std::uint8_t, 4>{0, 0, 0, 150}
                                                  : std::array<std::uint8_t, 4>{11, 15, 22, 140};
    const unsigned a = edge[3];
    std::vector<std::uint8_t>& mask = scratch.mask;
    outline_mask(buf, s >= 1.75f, mask);
    for (std::size_t k = 0; k < n; ++k) {
        if (!mask[k]) continue;
        std::uint8_t* px = &buf.colour[4 * k];
        if (buf.face[k] == k_no_face) {
            std::copy(edge.begin(), edge.end(), px);
            continue;
        }
        for (int c = 0; c < 3; ++c) px[c] = std::uint8_t((unsigned(px[c]) * (255u - a) + unsigned(edge[c]) * a) / 255u);
    }
    img.width = buf.w;
    img.height = buf.h;
}

SolidImage rasterize_faces(const Camera& cam, std::span<const Face> faces, float pixels_per_point, bool dark) {
    SolidImage img;
    RasterScratch scratch;
    rasterize_faces_into(cam, faces, pixels_per_point, dark, img, scratch);
    return img;
}

}  // namespace tavik
