// Cameras: basis vectors, focal length, projection and back-projection worked in closed form,
// fits, bounds, planes and the navigation rules.
#include "view/camera.hpp"

#include "fixtures/project_fixture.hpp"
#include "project/levels.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;

namespace {

void expect_vec(const Vec3& a, const Vec3& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

View view_of(ViewKind kind, bool ortho, double distance = 10.0) {
    View v;
    v.kind = kind;
    v.ortho = ortho;
    v.target = {0, 0, 0};
    v.distance = distance;
    v.fit_pending = false;
    return v;
}

constexpr ScreenRect k_canvas{0, 0, 800, 600};

}  // namespace

TEST(Camera, BasisOfEachKind) {
    const double yaw = -0.9, pitch = 0.55;
    // 3D closed form: the eye at azimuth yaw, elevation pitch; right (-sin yaw, cos yaw, 0),
    // up (-cos yaw sin pitch, -sin yaw sin pitch, cos pitch).
    struct Row {
        const char* name;
        ViewKind kind;
        Vec3 right, up, forward;
    } rows[] = {
        {"3D default",
         ViewKind::ThreeD,
         {-std::sin(yaw), std::cos(yaw), 0},
         {-std::cos(yaw) * std::sin(pitch), -std::sin(yaw) * std::sin(pitch), std::cos(pitch)},
         {-std::cos(yaw) * std::cos(pitch), -std::sin(yaw) * std::cos(pitch), -std::sin(pitch)}},
        {"plan", ViewKind::PlanXY, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"XZ", ViewKind::ElevXZ, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"YZ", ViewKind::ElevYZ, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        View v;  // start values: yaw -0.9, pitch 0.55
        v.kind = r.kind;
        const Basis b = view_basis(v);
        expect_vec(b.right, r.right);
        expect_vec(b.up, r.up);
        expect_vec(b.forward, r.forward);
    }
}

TEST(Camera, StartValuesAndFocalLength) {
    const View v;
    EXPECT_EQ(v.yaw, -0.9);
    EXPECT_EQ(v.pitch, 0.55);
    EXPECT_EQ(v.distance, 30.0);
    EXPECT_TRUE(v.fit_pending);
    // focal = max(h, 50) / (2 tan 0.4); 2 tan 0.4 = 0.8455864374763236
    struct Row {
        float h;
        double focal;
    } rows[] = {{800, 800 / 0.8455864374763236}, {600, 709.5667}, {30, 50 / 0.8455864374763236}, {0, 59.1306}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.h);
        const Camera c = make_camera(v, {0, 0, 400, r.h});
        EXPECT_NEAR(c.focal, r.focal, 1e-3);
    }
}

TEST(Camera, ProjectionClosedForm) {
    const float s = float(600 / 0.8455864374763236 / 10.0);  // points per metre at distance 10
    {
        SCOPED_TRACE("orthographic plan");
        const Camera c = make_camera(view_of(ViewKind::PlanXY, true), k_canvas);
        const auto p = project_point(c, {1, 2, -7});  // depth plays no part
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, 400 + s * 1, 1e-3);
        EXPECT_NEAR(p->y, 300 - s * 2, 1e-3);
    }
    {
        SCOPED_TRACE("perspective, eye 10 m above the origin");
        const Camera c = make_camera(view_of(ViewKind::PlanXY, false), k_canvas);
        const double f = 600 / 0.8455864374763236;
        const auto p = project_point(c, {1, 2, 5});  // 5 m in front of the eye
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, 400 + f * 1 / 5, 1e-3);
        EXPECT_NEAR(p->y, 300 - f * 2 / 5, 1e-3);
    }
}

TEST(Camera, NearPlaneCutAtFiveCentimetres) {
    const Camera c = make_camera(view_of(ViewKind::PlanXY, false), k_canvas);  // eye at z = 10
    EXPECT_TRUE(project_point(c, {0, 0, 9.95}));                               // 0.05 m in front
    EXPECT_FALSE(project_point(c, {0, 0, 9.951}));                             // 0.049 m
    EXPECT_FALSE(project_point(c, {0, 0, 12.0}));                              // behind
    const Camera o = make_camera(view_of(ViewKind::PlanXY, true), k_canvas);
    EXPECT_TRUE(project_point(o, {0, 0, 12.0}));  // orthographic always projects
}

TEST(Camera, UnprojectInvertsProjection) {
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "ortho" : "perspective");
        View v = view_of(ViewKind::ThreeD, ortho, 25.0);
        v.yaw = 0.3;
        v.pitch = 0.7;
        const Camera c = make_camera(v, k_canvas);
        const Vec3 p{3.0, -2.0, 0.0};
        const auto s = project_point(c, p);
        ASSERT_TRUE(s);
        const auto back = unproject_to_plane(c, *s, {0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(back);
        expect_vec(*back, p, 1e-3);
    }
    // a plan pane always hits a horizontal plane (den = -1); an elevation ray parallel to it misses
    const Camera plan = make_camera(view_of(ViewKind::PlanXY, true), k_canvas);
    EXPECT_TRUE(unproject_to_plane(plan, {5, 5}, {0, 0, 3}, {0, 0, 1}));
    const Camera xz = make_camera(view_of(ViewKind::ElevXZ, true), k_canvas);
    EXPECT_FALSE(unproject_to_plane(xz, {5, 5}, {0, 0, 0}, {0, 0, 1}));
}

TEST(Camera, FitsEmptyProjectAtAspectOneAndTwo) {
    // default box (0,0,0)-(10,10,4), half extents (5, 5, 2); the largest |corner · u| over the
    // corners is 5|ux| + 5|uy| + 2|uz|
    const View start;
    const Basis b = view_basis(start);
    auto extent = [](const Vec3& u) { return 5 * std::fabs(u.x) + 5 * std::fabs(u.y) + 2 * std::fabs(u.z); };
    const double hh = extent(b.right), hv = extent(b.up);
    struct Row {
        const char* name;
        ViewKind kind;
        double aspect;
        double d;
    } rows[] = {
        {"3D aspect 1", ViewKind::ThreeD, 1.0, std::max(hv, hh)},
        {"3D aspect 2", ViewKind::ThreeD, 2.0, std::max(hv, hh / 2)},
        {"plan aspect 2", ViewKind::PlanXY, 2.0, 5.0},
        {"XZ aspect 1", ViewKind::ElevXZ, 1.0, 5.0},
        {"YZ aspect 0.1 (taken as 0.2)", ViewKind::ElevYZ, 0.1, 25.0},
    };
    const Project empty;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        View v;
        v.kind = r.kind;
        v.target = {-1, -1, -1};
        fit_view(v, empty, r.aspect);
        EXPECT_FALSE(v.fit_pending);
        EXPECT_NEAR(v.distance, r.d * 1.25 / 0.4227932187381618, 1e-9);
        const Vec3 want = r.kind == ViewKind::ThreeD   ? Vec3{5, 5, 2}
                          : r.kind == ViewKind::PlanXY ? Vec3{5, 5, -1}
                          : r.kind == ViewKind::ElevXZ ? Vec3{5, -1, 2}
                                                       : Vec3{-1, 5, 2};
        expect_vec(v.target, want);
    }
    // a tiny model fits at the 1 m floor
    Project tiny;
    fixture::joint(tiny, 0, 0, 0);
    fixture::joint(tiny, 0.1, 0, 0);
    View v;
    v.kind = ViewKind::PlanXY;
    fit_view(v, tiny, 1.0);
    EXPECT_NEAR(v.distance, 1.25 / 0.4227932187381618, 1e-12);
}

TEST(Camera, PlaneCoordsAndSelection) {
    Project p;
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 4, 3, 3.5);
    fixture::joint(p, 4.00005, 3, 7);  // within 1e-4 of x = 4
    View plan;
    plan.kind = ViewKind::PlanXY;
    const auto levels = plane_coords(plan, p);
    ASSERT_EQ(levels.size(), 3u);
    plan.plane = 9;
    const auto z = select_plane(plan, levels);
    ASSERT_TRUE(z);
    EXPECT_EQ(plan.plane, 2u);
    EXPECT_EQ(*z, 7.0);
    EXPECT_EQ(plan.target.z, 7.0);
    View yz;
    yz.kind = ViewKind::ElevYZ;
    EXPECT_EQ(plane_coords(yz, p).size(), 2u);
    View xz;
    xz.kind = ViewKind::ElevXZ;
    EXPECT_TRUE(plane_coords(xz, Project{}).empty());
    EXPECT_FALSE(select_plane(xz, {}));
    View three;
    EXPECT_TRUE(plane_coords(three, p).empty());
}

TEST(Camera, WheelZoomKeepsPointUnderPointer) {
    View v = view_of(ViewKind::PlanXY, true, 20.0);
    const paint::Pt pointer{650, 120};
    const Camera before = make_camera(v, k_canvas);
    const auto w0 = unproject_to_plane(before, pointer, {0, 0, 0}, {0, 0, 1});
    wheel_zoom(v, before, 3 * k_points_per_wheel_notch, pointer);
    EXPECT_NEAR(v.distance, 20.0 * std::exp(-0.0018 * 150), 1e-12);
    const auto w1 = unproject_to_plane(make_camera(v, k_canvas), pointer, {0, 0, 0}, {0, 0, 1});
    expect_vec(*w0, *w1, 1e-9);

    View pv = view_of(ViewKind::ThreeD, false, 20.0);
    pv.target = {1, 2, 3};
    wheel_zoom(pv, make_camera(pv, k_canvas), 100, pointer);
    expect_vec(pv.target, {1, 2, 3});
}

TEST(Camera, WheelZoomStopsAtLimitsWithoutPanning) {
    View v = view_of(ViewKind::PlanXY, true, 1.0);
    const paint::Pt pointer{700, 50};
    for (int k = 0; k < 400; ++k) wheel_zoom(v, make_camera(v, k_canvas), 500, pointer);
    EXPECT_EQ(v.distance, k_min_distance);
    const Vec3 held = v.target;
    wheel_zoom(v, make_camera(v, k_canvas), 500, pointer);  // already at the limit
    expect_vec(v.target, held, 0.0);
    for (int k = 0; k < 400; ++k) wheel_zoom(v, make_camera(v, k_canvas), -500, pointer);
    EXPECT_EQ(v.distance, k_max_distance);
    // a step that hits the limit moves the target only by the distance's real change: the
    // point under the pointer stays put
    View w = view_of(ViewKind::PlanXY, true, 0.25);
    const Camera c = make_camera(w, k_canvas);
    const auto w0 = unproject_to_plane(c, pointer, {0, 0, 0}, {0, 0, 1});
    wheel_zoom(w, c, 500, pointer);
    EXPECT_EQ(w.distance, k_min_distance);
    const auto w1 = unproject_to_plane(make_camera(w, k_canvas), pointer, {0, 0, 0}, {0, 0, 1});
    expect_vec(*w0, *w1, 1e-9);
}

TEST(Camera, PanOrbitAndPlaneSteps) {
    View v = view_of(ViewKind::PlanXY, true, 10.0);
    const Camera c = make_camera(v, k_canvas);
    pan_view(v, c, {float(ortho_scale(c)), 0});  // one metre of pointer motion to the right
    expect_vec(v.target, {-1, 0, 0}, 1e-6);

    View o;
    orbit_view(o, {100, 1000});
    EXPECT_NEAR(o.yaw, -0.9 - 0.8, 1e-12);
    EXPECT_EQ(o.pitch, 1.55);
    orbit_view(o, {-1e6, -1e6});
    EXPECT_NEAR(o.yaw, -0.9 - 0.8 + 8000, 1e-9);  // not wrapped
    EXPECT_EQ(o.pitch, -1.55);

    View plan;
    plan.kind = ViewKind::PlanXY;
    plan.show_all_planes = true;
    step_plane(plan, true, true);
    EXPECT_EQ(plan.plane, 1u);
    EXPECT_FALSE(plan.show_all_planes);
    step_plane(plan, false, true);
    step_plane(plan, false, true);
    EXPECT_EQ(plan.plane, 0u);
    View three;
    step_plane(three, true, false);
    EXPECT_EQ(three.plane, 0u);
}

TEST(Camera, WorkingPlaneAndBoxTest) {
    ModelBounds b{{0, 0, -1.5}, {10, 10, 6}};
    struct Row {
        ViewKind kind;
        std::optional<double> plane;
        Vec3 point, normal;
    } rows[] = {{ViewKind::ThreeD, std::nullopt, {0, 0, -1.5}, {0, 0, 1}},
                {ViewKind::PlanXY, 3.5, {0, 0, 3.5}, {0, 0, 1}},
                {ViewKind::ElevXZ, std::nullopt, {0, 0, 0}, {0, 1, 0}},
                {ViewKind::ElevYZ, 6.0, {6, 0, 0}, {1, 0, 0}}};
    for (const auto& r : rows) {
        const WorkingPlane w = working_plane(r.kind, r.plane, b);
        expect_vec(w.point, r.point);
        expect_vec(w.normal, r.normal);
    }
    const Camera c = make_camera(view_of(ViewKind::PlanXY, true), k_canvas);  // origin at (400, 300)
    EXPECT_TRUE(box_select_test(c, {400, 300, 500, 400}, {0, 0, 0}));         // on the corner: inclusive
    EXPECT_FALSE(box_select_test(c, {401, 300, 500, 400}, {0, 0, 0}));
}

// A side panel opening narrows the pane at the same height: every model point stays where it was
// on the screen, in 3D and in plan; a new height or a first canvas leaves the view alone.
TEST(Camera, ANarrowedPaneKeepsTheModelInPlace) {
    for (const ViewKind kind : {ViewKind::ThreeD, ViewKind::PlanXY}) {
        SCOPED_TRACE(int(kind));
        View v;
        v.kind = kind;
        v.ortho = kind != ViewKind::ThreeD;
        v.target = {3.0, 2.0, 1.0};
        const ScreenRect wide{0, 0, 1200, 700}, narrow{0, 0, 880, 700};
        // a point at the target's depth: perspective moves the points of other depths a little more
        const Basis b = view_basis(v);
        const Vec3 q{v.target.x + 2.0 * b.right.x + b.up.x, v.target.y + 2.0 * b.right.y + b.up.y,
                     v.target.z + 2.0 * b.right.z + b.up.z};
        const auto before = project_point(make_camera(v, wide), q);
        keep_model_in_place(v, wide, narrow);
        const auto after = project_point(make_camera(v, narrow), q);
        ASSERT_TRUE(before && after);
        EXPECT_NEAR(after->x, before->x, 1e-3);
        EXPECT_NEAR(after->y, before->y, 1e-3);
        const Vec3 kept = v.target;
        keep_model_in_place(v, narrow, {0, 0, 880, 500});  // a new height rescales instead
        keep_model_in_place(v, {}, narrow);                // no canvas before
        EXPECT_EQ(v.target.x, kept.x);
        EXPECT_EQ(v.target.y, kept.y);
        EXPECT_EQ(v.target.z, kept.z);
    }
}
