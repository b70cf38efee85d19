// Pane cameras: the `View` record of a pane, the per-frame `Camera` built from it, projection of
// world points to the screen and back onto a plane, fitting a view to the model, the planes a
// plan or elevation pane steps through, and the pointer and keyboard navigation.
// World geometry in metres (f64, Z up); screen geometry in the toolkit's points (f32, y down).
#pragma once

#include "base/paint.hpp"
#include "project/levels.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavik {

enum class ViewKind : std::uint8_t { ThreeD = 0, PlanXY = 1, ElevXZ = 2, ElevYZ = 3 };

// One pane's camera; not saved with the project.
struct View {
    double yaw = -0.9;           // rad, azimuth of the eye around the target (3D)
    double pitch = 0.55;         // rad, elevation of the eye, kept within ±1.55 (3D)
    Vec3 target{0.0, 0.0, 0.0};  // m, the point looked at
    double distance = 30.0;      // m, eye to target; the scale of orthographic panes
    std::size_t plane = 0;       // index into the pane's plane coordinates
    ViewKind kind = ViewKind::ThreeD;
    bool ortho = false;
    bool show_all_planes = false;  // a plan or elevation pane shows every plane
    bool fit_pending = true;       // fit to the model at the pane's next paint
};

// A screen rectangle, points: min x, min y, max x, max y.
struct ScreenRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The projection of one pane for one frame.
struct Camera {
    ScreenRect rect;         // the pane's canvas
    Vec3 right;              // screen-right unit vector
    Vec3 up;                 // screen-up unit vector
    Vec3 forward;            // viewing direction unit vector
    Vec3 target;             // m
    double distance = 30.0;  // m
    double focal = 1.0;      // points: max(canvas height, 50) / (2 tan 0.4)
    bool ortho = false;
};

struct Basis {
    Vec3 right, up, forward;
};

inline constexpr double k_tan_half_fov = 0.4227932187381618;              // tan 0.4: half the 0.8 rad field
inline constexpr double k_near_depth = 0.05;                              // m in front of a perspective eye
inline constexpr double k_plane_tolerance = 0.001;                        // m, on a view plane
inline constexpr double k_min_distance = 0.2, k_max_distance = 100000.0;  // m, wheel limits
inline constexpr double k_pitch_limit = 1.55;                             // rad

Basis view_basis(const View& v);
// The camera of a pane over its canvas rectangle, from the view as it stands.
Camera make_camera(const View& v, ScreenRect canvas);
paint::Pt rect_centre(const ScreenRect& r);
// Points per metre of an orthographic camera.
double ortho_scale(const Camera& c);
Vec3 eye_of(const Camera& c);

// Allocation-free; absent for a perspective point less than 0.05 m in front of the eye.
std::optional<paint::Pt> project_point(const Camera& c, const Vec3& p);
// The model point under a screen point on a plane; absent when the ray is parallel to it.
std::optional<Vec3> unproject_to_plane(const Camera& c, paint::Pt pointer, const Vec3& plane_point, const Vec3& normal);

// Target and distance so that the model fills 80 % of the shorter fitting direction; clears
// fit_pending. A plan or elevation view keeps its coordinate across the view.
void fit_view(View& v, const Project& p, double aspect);
void fit_view(View& v, const ModelBounds& b, double aspect);

// The coordinates a plan (storey elevations) or elevation pane (joints and grid lines across
// it) steps through, ascending and distinct; empty for 3D.
std::vector<double> plane_coords(const View& v, const Project& p);
// Clamps the plane index and moves the target onto the plane; none without planes.
std::optional<double> select_plane(View& v, std::span<const double> coords);
// The coordinate of a point across the view (z, y or x); 0 in 3D.
double across_view(ViewKind kind, const Vec3& p);

// True when the point projects inside the rectangle, bounds inclusive.
bool box_select_test(const Camera& c, ScreenRect box, const Vec3& p);

// The working plane of a pane, shared by the pointer read-out and the drawing snap: the pane's
// plane (0 without one), or in 3D the horizontal plane at the model's lowest z.
struct WorkingPlane {
    Vec3 point;
    Vec3 normal;
};
WorkingPlane working_plane(ViewKind kind, std::optional<double> plane, const ModelBounds& bounds);

// ---------------------------------------------------------------- navigation

// One notch of the wheel is taken as this many points of scroll; f = exp(-0.0018 δ) makes one
// notch zoom by about 9 %.
inline constexpr float k_points_per_wheel_notch = 50.0f;

// Wheel zoom by δ points of scroll (positive away from the user). An orthographic pane keeps
// the world point under the pointer fixed; the target moves by the factor the distance really
// changed by, so at the distance limits the view does not drift.
void wheel_zoom(View& v, const Camera& c, float delta, std::optional<paint::Pt> pointer);
// Pan by a pointer motion of (dx, dy) points; the model follows the pointer.
void pan_view(View& v, const Camera& c, paint::Pt drag);
// A pane whose canvas moved or changed width at the same height (a side panel opened or closed):
// the view panned so that the model stays where it was on the screen. Nothing for a first
// canvas, an empty one or a change of height (which rescales the view).
void keep_model_in_place(View& v, ScreenRect before, ScreenRect now);
// Orbit a 3D view by a pointer motion; pitch stays within ±1.55, yaw is not wrapped.
void orbit_view(View& v, paint::Pt drag);
// PageUp / PageDown on a plan or elevation view; PageUp wins when both arrive.
void step_plane(View& v, bool page_up, bool page_down);

}  // namespace tavik
