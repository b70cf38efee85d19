#include "view/zbuf.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        return f.colour == g.colour &&
               std::equal(f.points.begin(), f.points.end(), g.points.begin(), g.points.end(), same_point);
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
// pixels of a band of rows filled together: its depth and face rows, 8 bytes a pixel, about
// a megabyte
constexpr std::uint32_t k_band_pixels = 131072;

// The rows of the band being filled: its depth and face rows, both from row `row0`.
struct Buffers {
    std::uint32_t w = 0, h = 0;
    float* depth = nullptr;
    std::uint32_t* face = nullptr;
    std::int64_t row0 = 0;
};

// What the projection of every point shares: the pane's centre, the eye and the scale.
struct Projection {
    const Camera& cam;
    double cx = 0.0, cy = 0.0;  // the pane's centre from its corner, points
    Vec3 eye;
    double s = 1.0;
};

Projection projection(const Camera& cam, float s) {
    const paint::Pt centre = rect_centre(cam.rect);
    return {cam, double(centre.x) - double(cam.rect.x0), double(centre.y) - double(cam.rect.y0), eye_of(cam),
            double(s)};
}

// The face's pixel positions and depths; false when it is skipped (too few points, or a point
// too near a perspective eye).
bool project_face(const Projection& pr, const Face& f, std::vector<ScreenVertex>& out) {
    const std::size_t m = f.points.size();
    out.resize(m);
    if (m < 3) return false;
    const Camera& cam = pr.cam;
    const Vec3* p = f.points.data();
    ScreenVertex* o = out.data();
    const auto put = [&pr, o](std::size_t i, double u, double v, double depth) {
        o[i] = {float((pr.cx + u) * pr.s), float((pr.cy - v) * pr.s), float(depth)};
    };
    if (cam.ortho) {
        for (std::size_t i = 0; i < m; ++i) {
            const Vec3 d = p[i] - cam.target;
            put(i, dot(d, cam.right) * cam.focal / cam.distance, dot(d, cam.up) * cam.focal / cam.distance,
                -dot(d, cam.forward));
        }
        return true;
    }
    for (std::size_t i = 0; i < m; ++i) {
        const Vec3 q = p[i] - pr.eye;
        const double z = dot(q, cam.forward);
        if (!(z >= k_near_depth)) return false;
        put(i, dot(q, cam.right) / z * cam.focal, dot(q, cam.up) / z * cam.focal, 1.0 / z);
    }
    return true;
}

// Inclusive pixel range of [lo, hi] clamped to 0..n − 1; empty when lo > hi.
// Floor and ceiling by truncation, since the clamps leave only numbers of pixel size.
std::pair<std::int64_t, std::int64_t> pixel_range(float lo, float hi, std::uint32_t n) {
    const float end = float(n);  // exact: n ≤ 16384
    std::int64_t a = 0, b = 0;   // below 0, or not a number: 0
    if (lo >= end)
        a = n;
    else if (lo >= 0.0f)
        a = std::int64_t(lo);
    if (!(hi > -1.0f))
        b = 0;
    else if (hi > end - 1.0f)
        b = std::int64_t(n) - 1;
    else {
        const std::int64_t t = std::int64_t(hi);  // toward zero
        b = t + std::int64_t(float(t) < hi);
    }
    return {a, b};
}

// The triangle, or none when it is degenerate (|e| < 1e-6) or its box misses the image.
std::optional<ScreenTriangle> screen_triangle(const ScreenVertex& A, const ScreenVertex& B, const ScreenVertex& C,
                                              std::uint32_t index, std::uint32_t w, std::uint32_t h) {
    const float e = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    if (!(std::fabs(double(e)) >= 1e-6)) return std::nullopt;
    const auto [x0, x1] = pixel_range(std::min({A.x, B.x, C.x}), std::max({A.x, B.x, C.x}), w);
    const auto [y0, y1] = pixel_range(std::min({A.y, B.y, C.y}), std::max({A.y, B.y, C.y}), h);
    if (x0 > x1 || y0 > y1) return std::nullopt;
    return ScreenTriangle{A, B, C, e, std::uint32_t(y0), std::uint32_t(y1), index, 0, 0};
}

// Where the samples px = x + 0.5 of a row can pass the inside test: px ≥ each lower bound and
// ≤ each upper bound, every bound c0 + c1·py; bounds not given are ±1e300. The three weights'
// px coefficients sum to zero, so at most two bounds fall on one side; leaving one out would
// only widen the span.
struct RowSpans {
    std::array<double, 2> lo0{-1e300, -1e300}, lo1{};
    std::array<double, 2> hi0{1e300, 1e300}, hi1{};
    std::size_t n_lo = 0, n_hi = 0;
};

// The weight α0 + αy·py + β·px must be at least `limit`, rows up to py_max. A weight constant
// along the rows gives no bound (the box limits its rows), nor one whose bound cannot be
// trusted to a small fraction of a pixel.
void add_bound(RowSpans& r, double alpha0, double alpha_y, double beta, double limit, double py_max) {
    if (beta == 0.0) return;
    const double inv = 1.0 / beta;
    const double c0 = (limit - alpha0) * inv, c1 = -alpha_y * inv;
    if (!(std::fabs(c0) + std::fabs(c1) * py_max < 1e9)) return;
    if (beta > 0.0 && r.n_lo < 2) {
        r.lo0[r.n_lo] = c0;
        r.lo1[r.n_lo++] = c1;
    } else if (beta < 0.0 && r.n_hi < 2) {
        r.hi0[r.n_hi] = c0;
        r.hi1[r.n_hi++] = c1;
    }
}

// Fills the triangle's pixels whose centres pass the barycentric test. Only the pixels of each
// row's span are tested: the span comes from the edge functions in double precision, each
// weight taken as exact and allowed to fall `margin` below the tolerance. The margin bounds the
// rounding of the single-precision weights anywhere in the triangle's box, so no pixel outside
// the span would pass; the span's pixels get the full test, and the bytes stay those of a test
// of every pixel of the box. Only rows `first_row` … `last_row` (a band of the image) are filled.
void fill_triangle(Buffers& buf, const ScreenTriangle& t, std::int64_t first_row, std::int64_t last_row) {
    const ScreenVertex &A = t.a, &B = t.b, &C = t.c;
    const float e = t.e;
    const float min_x = std::min({A.x, B.x, C.x}), max_x = std::max({A.x, B.x, C.x});
    const float min_y = std::min({A.y, B.y, C.y}), max_y = std::max({A.y, B.y, C.y});
    const auto [x0, x1] = pixel_range(min_x, max_x, buf.w);
    const std::int64_t y0 = std::max<std::int64_t>(t.y0, first_row), y1 = std::min<std::int64_t>(t.y1, last_row);
    if (x0 > x1 || y0 > y1) return;
    constexpr float tol = -1e-5f;

    // Rounding of wA = ((xB − px)(yC − py) − (xC − px)(yB − py)) / e: two subtractions, two
    // products, a difference and the division, each within u = 2⁻²⁴, give at most about
    // 5u (|xB − px||yC − py| + |xC − px||yB − py|) / |e| ≤ 5u g, g = 2 (Δx + 2)(Δy + 2) / |e|
    // over the box; wC = 1 − wA − wB adds both and 3u (1 + 2g). 32u (g + 1) covers all three
    // with room for the double-precision coefficients, whose error stays below 1 % of it while
    // the box meets the pane. Corners beyond ±1e7 pixels (or not finite) are left to the test
    // of every pixel of the box.
    const double ed = double(e);
    const double g =
        2.0 * (double(max_x) - double(min_x) + 2.0) * (double(max_y) - double(min_y) + 2.0) / std::fabs(ed);
    constexpr double k_far = 1e7;
    const bool spans = std::fabs(double(min_x)) < k_far && std::fabs(double(max_x)) < k_far &&
                       std::fabs(double(min_y)) < k_far && std::fabs(double(max_y)) < k_far && std::isfinite(g);
    // a box taller than wide is filled column by column: fewer lines, as for a member standing
    // on the screen, and each line the same test of the same pixels
    const bool by_columns = spans && x1 - x0 < y1 - y0;
    RowSpans r;
    if (spans) {
        const double limit = double(tol) - 32.0 * 0x1p-24 * (g + 1.0);
        const double ax = A.x, ay = A.y, bx = B.x, by = B.y, cx = C.x, cy = C.y;
        // wA = (xB·yC − xC·yB + py (xC − xB) + px (yB − yC)) / e, wB alike, wC = 1 − wA − wB
        const double inv_e = 1.0 / ed;
        const double a0 = (bx * cy - cx * by) * inv_e, a_y = (cx - bx) * inv_e, a_x = (by - cy) * inv_e;
        const double b0 = (cx * ay - ax * cy) * inv_e, b_y = (ax - cx) * inv_e, b_x = (cy - ay) * inv_e;
        // bounds on px along each row py, or on py along each column px
        const double line_max = by_columns ? double(x1) + 0.5 : double(t.y1) + 0.5;
        const auto bound = [&](double w0, double w_y, double w_x) {
            if (by_columns)
                add_bound(r, w0, w_x, w_y, limit, line_max);
            else
                add_bound(r, w0, w_y, w_x, limit, line_max);
        };
        bound(a0, a_y, a_x);
        bound(b0, b_y, b_x);
        bound(1.0 - a0 - b0, -a_y - b_y, -a_x - b_x);
    }
    // the bounds' own rounding is far below this, in pixels
    constexpr double k_slack = 1e-3;

    const std::uint32_t w = buf.w;
    float* const depth_rows = buf.depth;
    std::uint32_t* const face_rows = buf.face;
    // the inside test of one pixel; not-a-number is never written; of equal depths the first stays
    const auto test = [&](std::int64_t x, std::int64_t y, float& depth, std::uint32_t& face) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float wa = ((B.x - px) * (C.y - py) - (C.x - px) * (B.y - py)) / e;
        const float wb = ((C.x - px) * (A.y - py) - (A.x - px) * (C.y - py)) / e;
        const float wc = 1.0f - wa - wb;
        const float d = wa * A.depth + wb * B.depth + wc * C.depth;
        const bool write = (wa >= tol) & (wb >= tol) & (wc >= tol) & (d > depth);
        depth = write ? d : depth;
        face = write ? t.index : face;
    };
    const auto fill_row = [&](std::int64_t y, std::int64_t xa, std::int64_t xb) {
        float* depth = depth_rows + std::size_t(y - buf.row0) * w;
        std::uint32_t* face = face_rows + std::size_t(y - buf.row0) * w;
        for (std::int64_t x = xa; x <= xb; ++x) test(x, y, depth[x], face[x]);
    };
    const auto fill_column = [&](std::int64_t x, std::int64_t ya, std::int64_t yb) {
        float* depth = depth_rows + std::size_t(ya - buf.row0) * w + std::size_t(x);
        std::uint32_t* face = face_rows + std::size_t(ya - buf.row0) * w + std::size_t(x);
        for (std::int64_t y = ya; y <= yb; ++y, depth += w, face += w) test(x, y, *depth, *face);
    };
    if (!spans) {
        for (std::int64_t y = y0; y <= y1; ++y) fill_row(y, x0, x1);
        return;
    }
    // The spans of all lines (rows, or columns) first, without branches, then only the lines
    // that hold a pixel centre: most lines of a member thinner than a pixel hold none. A span is
    // clamped to [i0 − 1, i1 + 1] first, which keeps it empty or not as it was and its ends
    // small. A band has at most 512 rows, and columns are taken only when fewer than the rows.
    const std::int64_t j0 = by_columns ? x0 : y0, j1 = by_columns ? x1 : y1;
    const double box0 = double(by_columns ? y0 : x0), box1 = double(by_columns ? y1 : x1);
    constexpr std::int64_t k_lines = 512;
    std::array<std::int32_t, k_lines + 1> line, span_a, span_b;  // two lines a step: one spare
    // pixel i has its sample at i + 0.5: the bounds on i, widened by the slack
    const double l0 = r.lo0[0] - 0.5 - k_slack, l1 = r.lo0[1] - 0.5 - k_slack;
    const double h0 = r.hi0[0] - 0.5 + k_slack, h1 = r.hi0[1] - 0.5 + k_slack;
    const double dl0 = r.lo1[0], dl1 = r.lo1[1], dh0 = r.hi1[0], dh1 = r.hi1[1];
#if defined(__SSE2__)
    // two lines at a time: the same steps as below, lane by lane
    const __m128d vl0 = _mm_set1_pd(l0), vl1 = _mm_set1_pd(l1), vh0 = _mm_set1_pd(h0), vh1 = _mm_set1_pd(h1);
    const __m128d vdl0 = _mm_set1_pd(dl0), vdl1 = _mm_set1_pd(dl1), vdh0 = _mm_set1_pd(dh0), vdh1 = _mm_set1_pd(dh1);
    const __m128d vb0 = _mm_set1_pd(box0), vb1 = _mm_set1_pd(box1), vb0m = _mm_set1_pd(box0 - 1.0),
                  vb1p = _mm_set1_pd(box1 + 1.0);
    const __m128d up_bias = _mm_set1_pd(1.0 - 0x1p-20);
#endif
    for (std::int64_t ja = j0; ja <= j1; ja += k_lines) {
        const std::int64_t jb = std::min(j1, ja + k_lines - 1);
        std::int64_t n = 0;
#if defined(__SSE2__)
        __m128d q = _mm_set_pd(double(ja) + 1.5, double(ja) + 0.5);  // the samples' lines
        const __m128d two = _mm_set1_pd(2.0);
        for (std::int64_t j = ja; j <= jb; j += 2, q = _mm_add_pd(q, two)) {
            const __m128d first = _mm_min_pd(
                _mm_max_pd(_mm_max_pd(_mm_add_pd(vl0, _mm_mul_pd(vdl0, q)), _mm_add_pd(vl1, _mm_mul_pd(vdl1, q))), vb0),
                vb1p);
            const __m128d last = _mm_max_pd(
                _mm_min_pd(_mm_min_pd(_mm_add_pd(vh0, _mm_mul_pd(vdh0, q)), _mm_add_pd(vh1, _mm_mul_pd(vdh1, q))), vb1),
                vb0m);
            // first ≥ box0 ≥ 0 and last ≥ box0 − 1 ≥ −1: truncation gives the ceiling of the one
            // (or one less, within 2⁻²⁰ above a whole number) and the floor of the other (or 0
            // for −1 < last < 0, still in the box): a span at most a pixel wider, never narrower
            const __m128i ia = _mm_cvttpd_epi32(_mm_add_pd(first, up_bias)), ib = _mm_cvttpd_epi32(last);
            const std::int32_t a_0 = _mm_cvtsi128_si32(ia), b_0 = _mm_cvtsi128_si32(ib);
            const std::int32_t a_1 = _mm_cvtsi128_si32(_mm_srli_si128(ia, 4)),
                               b_1 = _mm_cvtsi128_si32(_mm_srli_si128(ib, 4));
            line[std::size_t(n)] = std::int32_t(j);
            span_a[std::size_t(n)] = a_0;
            span_b[std::size_t(n)] = b_0;
            n += a_0 <= b_0;
            line[std::size_t(n)] = std::int32_t(j + 1);
            span_a[std::size_t(n)] = a_1;
            span_b[std::size_t(n)] = b_1;
            n += (a_1 <= b_1) & (j + 1 <= jb);
        }
#else
        double q = double(ja) + 0.5;  // the samples' line, as float(j) + 0.5f
        for (std::int64_t j = ja; j <= jb; ++j, q += 1.0) {
            const double first = std::min(std::max(std::max(l0 + dl0 * q, l1 + dl1 * q), box0), box1 + 1.0);
            const double last = std::max(std::min(std::min(h0 + dh0 * q, h1 + dh1 * q), box1), box0 - 1.0);
            const std::int32_t ta = std::int32_t(first), tb = std::int32_t(last);  // ≥ −1: toward zero
            const std::int32_t ia = ta + std::int32_t(double(ta) < first), ib = tb - std::int32_t(double(tb) > last);
            line[std::size_t(n)] = std::int32_t(j);
            span_a[std::size_t(n)] = ia;
            span_b[std::size_t(n)] = ib;
            n += ia <= ib;
        }
#endif
        for (std::int64_t k = 0; k < n; ++k) {
            const std::size_t u = std::size_t(k);
            if (by_columns)
                fill_column(line[u], span_a[u], span_b[u]);
            else
                fill_row(line[u], span_a[u], span_b[u]);
        }
    }
}

// Each pixel's bytes: the colour of its face, or transparent; blended with the edge colour
// where the face changes. A pixel differs right or down when its face index is not its right
// or lower neighbour's (no face counts as an index too). Below 1.75 pixels per point such a
// pixel is marked; from 1.75 a pixel with a lower neighbour that differs marks itself, its
// right and its lower neighbour, and in the last row one that differs right marks itself and
// its right neighbour. Rows are written in order, each as soon as the row below is filled.
struct PixelWriter {
    std::uint32_t w = 0;
    bool thick = false;
    const std::uint32_t* bytes = nullptr;  // no face's bytes plain and under the edge, then each face's
    std::uint8_t* above = nullptr;         // thick: marks of the row above on its lower neighbours
    std::uint8_t* here = nullptr;          // thick: this row differs right or down
    std::uint8_t* marked = nullptr;
};

PixelWriter pixel_writer(std::uint32_t w, std::span<const Face> faces, bool thick,
                         const std::array<std::uint8_t, 4>& edge, RasterScratch& scratch) {
    const unsigned a = edge[3];
    const auto pack = [](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t al) {
        const std::array<std::uint8_t, 4> bytes{r, g, b, al};
        std::uint32_t v;
        std::memcpy(&v, bytes.data(), 4);
        return v;
    };
    const auto blend = [a, &edge](std::uint8_t c, int k) {
        return std::uint8_t((unsigned(c) * (255u - a) + unsigned(edge[k]) * a) / 255u);
    };
    std::vector<std::uint32_t>& bytes = scratch.face_bytes;
    bytes.resize(2 * (faces.size() + 1));
    bytes[0] = 0;
    bytes[1] = pack(edge[0], edge[1], edge[2], edge[3]);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const paint::Rgba c = faces[i].colour;
        bytes[2 * i + 2] = pack(c.r, c.g, c.b, 255);
        bytes[2 * i + 3] = pack(blend(c.r, 0), blend(c.g, 1), blend(c.b, 2), 255);
    }
    std::vector<std::uint8_t>& rows = scratch.mask;
    rows.assign(3 * std::size_t(w), 0);
    return {w, thick, bytes.data(), rows.data(), rows.data() + w, rows.data() + 2 * std::size_t(w)};
}

// The bytes of one row from its faces `f` and the faces of the row below (`f` itself in the
// last row, which has none).
void write_row(PixelWriter& pw, const std::uint32_t* f, const std::uint32_t* below, std::uint8_t* out) {
    const std::uint32_t w = pw.w;
    const std::uint32_t* const bytes = pw.bytes;
    // no face (all ones) comes first in `bytes`, face i at i + 1
    const auto colour = [bytes, f](std::uint32_t x, unsigned mark) {
        return bytes[2 * std::size_t(std::uint32_t(f[x] + 1u)) + mark];
    };
    const auto put = [&colour, out](std::uint32_t x, unsigned mark) {
        const std::uint32_t c = colour(x, mark);
        std::memcpy(out + 4 * std::size_t(x), &c, 4);
    };
#if defined(__SSE2__)
    // four pixels of the face of pixel x, none marked
    const auto put4_plain = [&colour, out](std::uint32_t x) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * std::size_t(x)),
                         _mm_set1_epi32(std::int32_t(colour(x, 0))));
    };
#endif
    const std::uint32_t last = w - 1;
    if (!pw.thick) {
        std::uint32_t x = 0;
#if defined(__SSE2__)
        // four pixels at a time; when none is marked and all are of one face (or of none), that
        // face's plain bytes at once: most of a pane is background or the inside of a face
        for (; x + 4 < w; x += 4) {
            const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x + 1));
            const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + x));
            const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(ids, right), _mm_cmpeq_epi32(ids, down));
            const int plain = _mm_movemask_ps(_mm_castsi128_ps(same));  // a bit for each pixel not marked
            if (plain == 0xF) {
                put4_plain(x);
                continue;
            }
            for (unsigned i = 0; i < 4; ++i) put(x + i, ((plain >> i) & 1) ^ 1);
        }
#endif
        for (; x < last; ++x) put(x, unsigned((f[x] != f[x + 1]) | (f[x] != below[x])));
        put(last, unsigned(f[last] != below[last]));
        return;
    }
    std::uint8_t* const marked = pw.marked;
    std::uint8_t* const here = pw.here;
    const std::uint8_t* const above = pw.above;
    for (std::uint32_t x = 0; x < last; ++x) here[x] = std::uint8_t((f[x] != f[x + 1]) | (f[x] != below[x]));
    here[last] = std::uint8_t(f[last] != below[last]);
    // in the last row `here` is only "differs right": it marks itself and its right
    marked[0] = std::uint8_t(here[0] | above[0]);
    for (std::uint32_t x = 1; x < w; ++x) marked[x] = std::uint8_t(here[x] | here[x - 1] | above[x]);
    std::uint32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= w; x += 4) {
        const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x));
        std::uint32_t marks;
        std::memcpy(&marks, marked + x, 4);
        const __m128i same = _mm_cmpeq_epi32(ids, _mm_shuffle_epi32(ids, 0));
        if (marks == 0 && _mm_movemask_epi8(same) == 0xFFFF) {
            put4_plain(x);
            continue;
        }
        for (std::uint32_t i = x; i < x + 4; ++i) put(i, marked[i]);
    }
#endif
    for (; x < w; ++x) put(x, marked[x]);
    std::swap(pw.above, pw.here);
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
    Buffers buf{raster_extent(s, cam.rect.width()), raster_extent(s, cam.rect.height())};
    const std::size_t n = std::size_t(buf.w) * buf.h;

    // 1. the fan triangles of every face, in face order
    std::vector<ScreenVertex>& v = scratch.vertices;
    std::vector<ScreenTriangle>& tris = scratch.triangles;
    tris.clear();
    // the triangles are filled band by band of rows, each band's triangles in face order, so
    // that the band's depth and face rows stay in the cache; a pixel sees its faces in the same
    // order as without bands. Each triangle's bands are counted as it is made.
    const std::uint32_t band_rows = std::clamp<std::uint32_t>(k_band_pixels / buf.w, 4, 512);
    const std::size_t n_bands = (buf.h + band_rows - 1) / band_rows;
    std::vector<std::uint32_t>& start = scratch.band_start;
    start.assign(n_bands + 1, 0);
    std::vector<std::uint16_t>& band_of = scratch.band_of_row;
    band_of.resize(buf.h);
    for (std::uint32_t y = 0; y < buf.h; ++y) band_of[y] = std::uint16_t(y / band_rows);
    const Projection pr = projection(cam, s);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!project_face(pr, faces[i], v)) continue;
        const std::uint32_t index = std::uint32_t(std::min<std::size_t>(i, k_no_face - 1));
        for (std::size_t k = 1; k + 1 < v.size(); ++k)
            if (auto t = screen_triangle(v[0], v[k], v[k + 1], index, buf.w, buf.h)) {
                t->band0 = band_of[t->y0];
                t->band1 = band_of[t->y1];
                for (std::uint32_t b = t->band0; b <= t->band1; ++b) ++start[b + 1];
                tris.push_back(*t);
            }
    }
    // 2. the triangles of each band
    for (std::size_t b = 0; b < n_bands; ++b) start[b + 1] += start[b];
    std::vector<std::uint32_t>& in_band = scratch.band_triangles;
    in_band.resize(start[n_bands]);
    {
        std::vector<std::uint32_t>& next = scratch.band_next;
        next.assign(start.begin(), start.end() - 1);
        for (std::size_t k = 0; k < tris.size(); ++k)
            for (std::uint32_t b = tris[k].band0; b <= tris[k].band1; ++b) in_band[next[b]++] = std::uint32_t(k);
    }
    // Edge colour as stored premultiplied bytes: (0,0,0,150) dark, (20,28,40,140) light.
    const std::array<std::uint8_t, 4> edge =
        dark ? std::array<std::uint8_t, 4>{0, 0, 0, 150} : std::array<std::uint8_t, 4>{11, 15, 22, 140};
    PixelWriter pw = pixel_writer(buf.w, faces, s >= 1.75f, edge, scratch);
    img.rgba.resize(4 * n);
    std::uint8_t* const rgba = img.rgba.data();
    // One band at a time: its depth and face rows are cleared just before it is filled, while
    // they are in the cache, and its rows are written as soon as the rows below them are
    // filled. The face rows of two bands are kept, since a band's last row is written with the
    // first row of the next.
    const std::size_t band_size = std::size_t(std::min(band_rows, buf.h)) * buf.w;
    scratch.depth.resize(band_size);
    scratch.face.resize(2 * band_size);
    buf.depth = scratch.depth.data();
    const std::uint32_t* pending = nullptr;  // the previous band's last face row, not yet written
    for (std::size_t b = 0; b < n_bands; ++b) {
        const std::int64_t first = std::int64_t(b * band_rows), last = first + band_rows - 1;
        const std::int64_t end = std::min<std::int64_t>(last, buf.h - 1);
        const std::size_t band_n = std::size_t(end - first + 1) * buf.w;
        buf.face = scratch.face.data() + (b % 2) * band_size;
        buf.row0 = first;
        std::fill_n(buf.depth, band_n, -std::numeric_limits<float>::infinity());
        std::fill_n(buf.face, band_n, k_no_face);
        for (std::uint32_t k = start[b]; k < start[b + 1]; ++k) fill_triangle(buf, tris[in_band[k]], first, last);
        const auto row = [&](std::int64_t y) { return buf.face + std::size_t(y - first) * buf.w; };
        if (pending) write_row(pw, pending, row(first), rgba + 4 * std::size_t(first - 1) * buf.w);
        for (std::int64_t y = first; y < end; ++y) write_row(pw, row(y), row(y + 1), rgba + 4 * std::size_t(y) * buf.w);
        pending = row(end);
    }
    write_row(pw, pending, pending, rgba + 4 * (n - buf.w));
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
