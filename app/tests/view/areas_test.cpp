/*
 * Checks what the model view draws for areas: fill colours, outlines, wall openings, deck tags and
 * the section cut plane. Small builders make a project with one slab or wall in a PlanPane; a test
 * edits it, paints, and reads the polygons or texts back from the output. Tests that need special
 * inputs build the ModelViewInput themselves, and they call build_membership first because the
 * input takes the membership sets and not the raw selection. Polygons are read in paint order: the
 * area comes first, then its opening or the cut plane.
 */
#include "view/areas.hpp"

#include "fixtures/project_fixture.hpp"
#include "view/view_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavik {
namespace {

using fixture::joint;
using test::PlanPane;

// As a slab's ratio, NaN means a record exists but the slab was not designed. That gives the grey
// fill, while having no results at all keeps the kind colour.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

void expect_near(paint::Pt a, paint::Pt b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(Areas, QuadPointPlacesOpeningsAlongTheWallEdges) {
    const std::array<Vec3, 4> wall{Vec3{0, 0, 0}, {6, 0, 0}, {6, 0, 3}, {0, 0, 3}};
    // The lengths 6 and 3 turn metres into fractions of the edges: 1/6 of the way along and 0.5/3
    // of the way up.
    const Vec3 q = quad_point(wall, 6, 3, 1.0, 0.5);
    EXPECT_NEAR(q.x, 1.0, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
    EXPECT_NEAR(q.z, 0.5, 1e-12);
    // a trapezoid distorts the opening with it: top edge 4 m long from x = 1 to 5
    const std::array<Vec3, 4> trap{Vec3{0, 0, 0}, {6, 0, 0}, {5, 0, 3}, {1, 0, 3}};
    // The side from (0, 0, 0) to (1, 0, 3) is √10 m long, so full width and full height must land
    // exactly on the third corner, (5, 0, 3).
    const Vec3 top_right = quad_point(trap, 6, std::sqrt(10.0), 6.0, std::sqrt(10.0));
    EXPECT_NEAR(top_right.x, 5.0, 1e-12);
    EXPECT_NEAR(top_right.z, 3.0, 1e-12);
}

// A 4 × 4 m slab on the plan at z = 0, slab type 0 of 120 mm.
PlanPane slab_pane() {
    PlanPane t;
    SlabType st;
    st.thickness_mm = 120;
    t.p.slab_types.push_back(st);
    const std::size_t a = joint(t.p, 0, 0, 0), b = joint(t.p, 4, 0, 0), c = joint(t.p, 4, 4, 0),
                      d = joint(t.p, 0, 4, 0);
    // The corners go round the slab from the origin, and the tests rely on that order: joint 2 and
    // polygon point 2 are both the corner at (4, 4).
    fixture::area(t.p, {a, b, c, d});
    return t;
}

// Design results with a single slab record, tied to area 0 by its index.
DesignResults slab_result(double ratio) {
    DesignResults d;
    SlabDesign s;
    s.area = 0;
    s.ratio = ratio;
    d.slabs.push_back(s);
    return d;
}

TEST(Areas, FillByKindDesignAndSelection) {
    struct Case {
        const char* name;
        AreaKind kind;
        bool shell, dark, passfail, ratio, stress, selected;
        std::optional<double> design;  // the slab's governing ratio, when designed
        paint::Rgba fill;
    };
    // Result and selection fills share alpha 70, while each kind colour has its own. The pass
    // limit is inclusive: 1.0 is green and 1.01 is red. Selection wins over both.
    const Case cases[] = {
        {"slab dark", AreaKind::Slab, false, true, false, false, false, false, {}, {110, 140, 190, 38}},
        {"deck light", AreaKind::Deck, false, false, false, false, false, false, {}, {80, 120, 190, 40}},
        {"shell panel", AreaKind::Panel, true, true, false, false, false, false, {}, {120, 170, 220, 45}},
        {"roof", AreaKind::Roof, true, true, false, false, false, false, {}, {200, 160, 90, 30}},
        {"wall", AreaKind::Wall, false, false, false, false, false, false, {}, {150, 165, 190, 110}},
        {"pass at exactly 1.0", AreaKind::Slab, false, true, true, false, false, false, 1.0, {40, 190, 90, 70}},
        {"fail", AreaKind::Slab, false, true, true, false, false, false, 1.01, {235, 45, 45, 70}},
        {"not designed", AreaKind::Slab, false, true, true, false, false, false, nan, {130, 130, 130, 70}},
        {"ratio 1.0: fifth band", AreaKind::Slab, false, true, false, true, false, false, 1.0, {250, 140, 40, 70}},
        {"stress view takes the bands", AreaKind::Slab, false, true, false, false, true, false, 0.2, {25, 60, 170, 70}},
        {"no design results: kind colour",
         AreaKind::Slab,
         false,
         true,
         true,
         false,
         false,
         false,
         {},
         {110, 140, 190, 38}},
        {"selected over fail", AreaKind::Slab, false, true, true, false, false, true, 2.0, {255, 200, 40, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanPane t = slab_pane();
        t.p.areas[0].kind = c.kind;
        t.p.areas[0].shell = c.shell;
        t.dark = c.dark;
        // The selection has to be set before build_membership, since area_fill sees only the sets
        // made from it.
        if (c.selected) t.sel.areas = {0};
        build_membership(t.p, t.sel, t.sets);
        // A record is built even for cases without a design, with ratio 0, but the null pointer
        // set below keeps it out of the input.
        const DesignResults d = slab_result(c.design.value_or(0.0));
        ModelViewInput in{t.p, t.sets, {}, t.flags, c.dark, ColorMode::Default, c.design.has_value(), {}, false};
        in.passfail_colours = c.passfail;
        in.ratio_colours = c.ratio;
        in.stress_results = c.stress;
        in.design = c.design ? &d : nullptr;
        EXPECT_EQ(area_fill(in, 0), c.fill);
    }
    // a design without a record for this area keeps the kind colour
    PlanPane t = slab_pane();
    build_membership(t.p, t.sel, t.sets);
    DesignResults other = slab_result(2.0);
    // Ratio 2.0 would give the fail red if the record were matched by its position in the list
    // instead of by its area index.
    other.slabs[0].area = 5;
    ModelViewInput in{t.p, t.sets, {}, t.flags, true, ColorMode::Default, true, {}, false};
    in.passfail_colours = true;
    in.design = &other;
    EXPECT_EQ(area_fill(in, 0), (paint::Rgba{110, 140, 190, 38}));
}

TEST(Areas, DrawnWholeOrNotAtAll) {
    {
        PlanPane t = slab_pane();
        t.paint();
        const auto polys = t.prims_of<paint::Polygon>();
        ASSERT_EQ(polys.size(), 1u);
        ASSERT_EQ(polys[0].points.size(), 4u);
        expect_near(polys[0].points[2], PlanPane::at(4, 4));
        EXPECT_EQ(polys[0].stroke->width, 0.5f);
        EXPECT_EQ(polys[0].stroke->color, (paint::Rgba{140, 160, 200, 90}));
    }
    {
        PlanPane t = slab_pane();
        t.p.joints[2].pos.z = 0.5;  // one corner off the plan level
        t.paint();
        EXPECT_TRUE(t.prims_of<paint::Polygon>().empty());
    }
    {
        PlanPane t = slab_pane();
        // The area is both hidden and selected: selection does not bring a hidden area back.
        t.p.hidden.areas = {0};
        t.sel.areas = {0};
        t.paint();
        EXPECT_TRUE(t.prims_of<paint::Polygon>().empty());
    }
    {
        PlanPane t = slab_pane();
        t.p.areas[0].joints[1] = 42;  // a broken record is skipped, not read past the list
        t.paint();
        EXPECT_TRUE(t.prims_of<paint::Polygon>().empty());
    }
}

TEST(Areas, SolidViewLeavesThickSlabsToTheSolids) {
    struct Case {
        const char* name;
        AreaKind kind;
        double thickness;
        bool stress;
        bool flat;  // drawn here as a polygon
    };
    // A slab with thickness is left to the solids. With zero thickness, as a roof, or under stress
    // results it falls back to the flat polygon.
    const Case cases[] = {
        {"thick slab", AreaKind::Slab, 120, false, false},
        {"zero thickness", AreaKind::Slab, 0, false, true},
        {"roof", AreaKind::Roof, 120, false, true},
        {"stress results", AreaKind::Slab, 120, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanPane t = slab_pane();
        t.view.kind = ViewKind::ThreeD;
        // Just short of π/2, so the camera looks down on the slab from almost straight above.
        t.view.pitch = 1.5;
        t.flags.solid_view = true;
        t.p.areas[0].kind = c.kind;
        t.p.slab_types[0].thickness_mm = c.thickness;
        build_membership(t.p, t.sel, t.sets);
        // The output is emptied so that the count below covers this paint call alone.
        t.out.prims.clear();
        ModelViewInput in{t.p, t.sets, {}, t.flags, true, ColorMode::Default, false, {}, false};
        in.stress_results = c.stress;
        paint_model_view(t.view, in, t.canvas, t.out, t.scene);
        std::size_t translucent = 0;  // area fills; the solid pads and faces are not polygons
        // The area fills in the colour table have an alpha of 110 or less, so a limit of 255
        // catches them and skips polygons that are opaque or have no fill.
        for (const auto& q : t.prims_of<paint::Polygon>())
            if (q.fill && q.fill->a < 255) ++translucent;
        EXPECT_EQ(translucent, c.flat ? 1u : 0u);
    }
}

// A 6 × 3 m wall in the plane y = 0 seen in the XZ elevation.
PlanPane wall_pane(std::vector<Opening> openings) {
    PlanPane t;
    t.view.kind = ViewKind::ElevXZ;
    t.p.slab_types.resize(1);
    // The order matters for openings: they are measured along the wall from a towards b, and
    // upwards from a towards d.
    const std::size_t a = joint(t.p, 0, 0, 0), b = joint(t.p, 6, 0, 0), c = joint(t.p, 6, 0, 3),
                      d = joint(t.p, 0, 0, 3);
    fixture::area(t.p, {a, b, c, d});
    t.p.areas[0].kind = AreaKind::Wall;
    t.p.areas[0].openings = std::move(openings);
    return t;
}

TEST(Areas, WallOpeningsOverTheirWall) {
    {
        // Offset 1.0, sill 0.9, width 1.2 and height 1.5 m: the opening spans x from 1.0 to 2.2
        // and z from 0.9 to 2.4.
        PlanPane t = wall_pane({{1.0, 0.9, 1.2, 1.5}});
        t.paint();
        const auto polys = t.prims_of<paint::Polygon>();
        ASSERT_EQ(polys.size(), 2u);
        EXPECT_EQ(polys[1].fill, (paint::Rgba{250, 250, 250, 60}));
        EXPECT_EQ(polys[1].stroke->width, 1.2f);
        // the elevation's screen axes are x and z: the corner (x + w, sill + h) = (2.2, 2.4) m
        const paint::Pt want = PlanPane::at(2.2, 2.4 - t.view.target.z);
        EXPECT_NEAR(polys[1].points[2].x, want.x, 1e-3);
        EXPECT_NEAR(polys[1].points[2].y, want.y, 1e-3);
    }
    struct Case {
        const char* name;
        void (*edit)(Project&);
    };
    // Each edit leaves an area that can still be drawn but whose openings cannot be placed or do
    // not apply. The fifth corner lies halfway up the left edge, so the outline keeps its shape
    // and only the corner count changes. The zero-length edge leaves no length to measure a
    // fraction along.
    const Case none[] = {
        {"three corners", [](Project& p) { p.areas[0].joints.pop_back(); }},
        {"five corners", [](Project& p) { p.areas[0].joints.push_back(fixture::joint(p, 0, 0, 1.5)); }},
        {"zero-length edge", [](Project& p) { p.joints[1].pos = p.joints[0].pos; }},
        {"a slab, not a wall", [](Project& p) { p.areas[0].kind = AreaKind::Slab; }},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        PlanPane t = wall_pane({{1.0, 0.9, 1.2, 1.5}});
        c.edit(t.p);
        t.paint();
        // The one polygon left is the area itself; only the opening is dropped.
        EXPECT_EQ(t.prims_of<paint::Polygon>().size(), 1u);
    }
}

TEST(Areas, DeckTagAtTheMeanOfItsCorners) {
    PlanPane t = slab_pane();
    t.p.areas[0].kind = AreaKind::Deck;
    t.paint();
    const auto texts = t.prims_of<paint::Text>();
    // Searched by content, so other labels in the pane do not matter.
    const auto tag = std::find_if(texts.begin(), texts.end(), [](const paint::Text& x) { return x.text == "deck"; });
    // Stops the test before the end iterator could be dereferenced below.
    ASSERT_NE(tag, texts.end());
    EXPECT_NEAR(tag->at.x, PlanPane::at(2, 2).x, 1e-3);
    EXPECT_NEAR(tag->at.y, PlanPane::at(2, 2).y, 1e-3);
    EXPECT_EQ(tag->size, 9.0f);
}

TEST(Areas, SectionCutPlaneSpansTheGrownBounds) {
    PlanPane t = slab_pane();
    build_membership(t.p, t.sel, t.sets);
    ModelViewInput in{t.p, t.sets, {}, t.flags, true, ColorMode::Default, false, {}, false};
    in.section_cut = CutPlane{2, 0.0};  // a Z cut seen from above: the bounds (0..4) grown by 1 m
    paint_model_view(t.view, in, t.canvas, t.out, t.scene);
    const auto polys = t.prims_of<paint::Polygon>();
    // The slab and the cut plane; the plane is painted second, over the slab.
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[1].fill, (paint::Rgba{255, 90, 160, 40}));
    expect_near(polys[1].points[0], PlanPane::at(-1, -1));
    expect_near(polys[1].points[2], PlanPane::at(5, 5));
    // an X cut seen from above is edge-on: a rectangle of no width, still drawn
    PlanPane x = slab_pane();
    build_membership(x.p, x.sel, x.sets);
    ModelViewInput xin{x.p, x.sets, {}, x.flags, true, ColorMode::Default, false, {}, false};
    // Axis 0 is X, so the cut stands upright at x = 2 and its corners fall on one vertical screen
    // line.
    xin.section_cut = CutPlane{0, 2.0};
    paint_model_view(x.view, xin, x.canvas, x.out, x.scene);
    ASSERT_EQ(x.prims_of<paint::Polygon>().size(), 2u);
    // Only x is compared, because the corner's y comes from the grown bounds and not from the 0
    // passed here.
    EXPECT_NEAR(x.prims_of<paint::Polygon>()[1].points[0].x, PlanPane::at(2, 0).x, 1e-3);
}

}  // namespace
}  // namespace tavik
