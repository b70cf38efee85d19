// The solid view's software depth buffer: the faces the solids stage appends (culled against
// the eye and shaded by a two-sided light), and their rasterisation into an RGBA image of the
// pane with outlines where one face meets another. Uploading the image as a texture is the GUI
// layer's; this module only fills the bytes. World points in metres, pixels row-major from the
// pane's top-left corner.
#pragma once

#include "base/paint.hpp"
#include "project/types.hpp"
#include "view/camera.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tavik {

// One polygon of the solid view, already shaded; alpha always 255.
struct Face {
    std::vector<Vec3> points;  // m, in order around the polygon
    paint::Rgba colour;
};

// What the append operations borrow from the pane.
struct FaceContext {
    Vec3 forward;  // the camera's viewing direction
    bool ortho = false;
    Vec3 eye;                              // m
    Vec3 light;                            // unit vector
    std::vector<Face>* faces = nullptr;    // not owned
    paint::Rgba base{255, 255, 255, 255};  // colour the next faces are shaded from
};

// Shade factors (a, b) of k = |n̂ · L| a + b.
struct Shading {
    double a = 0.5;
    double b = 0.5;
};
inline constexpr Shading k_face_shading{0.5, 0.5};
inline constexpr Shading k_quad_shading{0.45, 0.55};
inline constexpr Shading k_member_shading{0.58, 0.42};

// The unit vector of 0.2 right + 0.45 up − 0.75 forward.
Vec3 light_direction(const Camera& c);
FaceContext face_context(const Camera& c, std::vector<Face>& faces);

// The face is turned toward the viewer: d · normal < 0, with d the forward axis (orthographic)
// or `at` − eye (perspective). Edge-on and not-a-number faces are turned away.
bool faces_viewer(const FaceContext& cx, const Vec3& at, const Vec3& normal);
// Each channel × k, clamped to 0..255 and truncated; alpha 255.
paint::Rgba shade(paint::Rgba base, const Vec3& normal, const Vec3& light, Shading s);

// Appends the polygon when it faces the viewer, shaded (0.5, 0.5) from the context's colour.
void push_face(FaceContext& cx, std::vector<Vec3> points, const Vec3& normal);
// The same for four corners with the shading (0.45, 0.55).
void push_quad(FaceContext& cx, const std::array<Vec3, 4>& corners, const Vec3& normal);

// The raster of one pane: W × H pixels of R, G, B, A bytes.
struct SolidImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Equal points (bit for bit, as numbers) and colours, face by face.
bool same_faces(std::span<const Face> a, std::span<const Face> b);

// Raster pixels per point: the display's, capped at 2.
float raster_scale(float pixels_per_point);
// max(1, ceil(s × extent)), saturated; a negative or not-a-number product counts as 0. Capped
// at 16384 so that a nonsense pane size cannot ask for gigabytes.
std::uint32_t raster_extent(float scale, float extent_points);

// Fills the depth buffer from the faces in list order (the first of equal depths stays) and
// draws the outlines between faces and against the background. Empty faces give an empty image
// (width 0): the pane then shows no solid image.
SolidImage rasterize_faces(const Camera& cam, std::span<const Face> faces, float pixels_per_point, bool dark);

// The working buffers of one pane's raster, kept between frames so that a new raster reuses
// their memory.
struct ScreenVertex {
    float x = 0.0f, y = 0.0f, depth = 0.0f;
};
// A triangle of the fan of a face, ready to fill: its pixel positions, doubled signed area e,
// the rows of its box, the index of its face and the bands of rows it meets.
struct ScreenTriangle {
    ScreenVertex a, b, c;
    float e = 0.0f;
    std::uint32_t y0 = 0, y1 = 0;
    std::uint32_t index = 0;
    std::uint16_t band0 = 0, band1 = 0;  // a band has at least 4 rows of at most 16384
};
struct RasterScratch {
    std::vector<float> depth;               // the rows of one band
    std::vector<std::uint32_t> face;        // each pixel's face: the rows of two bands
    std::vector<std::uint8_t> mask;         // three rows of outline marks
    std::vector<std::uint32_t> face_bytes;  // no face's bytes and each face's, plain and under the edge
    std::vector<ScreenVertex> vertices;
    std::vector<ScreenTriangle> triangles;
    std::vector<std::uint32_t> band_start, band_next, band_triangles;  // triangles by band of rows
    std::vector<std::uint16_t> band_of_row;                            // each row's band
};
// The same into `img`, reusing its bytes and the scratch buffers.
void rasterize_faces_into(const Camera& cam, std::span<const Face> faces, float pixels_per_point, bool dark,
                          SolidImage& img, RasterScratch& scratch);

}  // namespace tavik
