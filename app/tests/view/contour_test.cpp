// Shell contours: the ramp, element and corner values, the range, the mesh, values and the bar.
#include "view/contour.hpp"

#include "base/format.hpp"
#include "view/result_paint.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tavik;
using test::PlanPane;

namespace {

// A strip of `n` unit shells along X at height z, one area, in an analysis output whose node k
// sits at (k / 2, k % 2, z); Nx of shell s is `nx(s)`.
struct Strip {
    PlanPane t;
    AnalysisOutput out;
    explicit Strip(std::size_t n, double z = 0.0) {
        t.flags.show_grid = false;
        for (std::size_t k = 0; k < 2 * (n + 1); ++k) {
            fea::FeJoint j;
            j.pos = {double(k / 2), double(k % 2), z};
            out.model.joints.push_back(j);
        }
        AreaShells as{0, {}};
        for (std::size_t s = 0; s < n; ++s) {
            fea::FeShell sh;
            sh.joints = {2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1};
            out.model.shells.push_back(sh);
            as.shells.push_back(s);
        }
        out.area_shells.push_back(as);
        fea::ResultSet set;
        set.name = "DEAD";
        set.kind = fea::ResultKind::MaxMin;  // both halves, set apart by the tests
        set.min.shell_forces.assign(n, {});
        set.min.displacements.assign(out.model.joints.size(), {});
        set.max = set.min;
        out.analysis_results.sets.push_back(set);
        t.analysis = &out;
        t.view_mode = ViewMode::Results;
        t.results.contour = 0;
    }
    fea::ResultSet& set() { return out.analysis_results.sets[0]; }
    ContourValues values(std::size_t component = 0) {
        return contour_values(out, set(), component, std::vector<std::uint8_t>{});
    }
};

}  // namespace

TEST(Contour, RampAtItsStopsAndBetween) {
    struct Row {
        double t;
        paint::Rgba want;
    } rows[] = {
        {0.0, {40, 70, 220, 255}},
        {0.25, {40, 190, 230, 255}},
        {0.5, {70, 200, 90, 255}},
        {0.75, {245, 220, 50, 255}},
        {1.0, {230, 50, 40, 255}},
        // half way along the first and the last segments: (40, 130, 225), (237.5, 135, 45) truncated
        {0.125, {40, 130, 225, 255}},
        {0.875, {237, 135, 45, 255}},
        {-3.0, {40, 70, 220, 255}},
        {7.0, {230, 50, 40, 255}},
        {std::numeric_limits<double>::quiet_NaN(), {230, 50, 40, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        EXPECT_EQ(contour_ramp(r.t), r.want);
    }
}

TEST(Contour, CornerValuesAverageWithinAnAreaOnly) {
    Strip s(2);
    s.set().max.shell_forces[0][0] = 10.0;
    s.set().max.shell_forces[1][0] = 20.0;
    ContourValues cv = s.values();
    ASSERT_EQ(cv.rows.size(), 2u);
    // nodes 2 and 3 are shared: (10 + 20) / 2
    EXPECT_EQ(cv.rows[0].corners, (std::array<double, 4>{10, 15, 15, 10}));
    EXPECT_EQ(cv.rows[1].corners, (std::array<double, 4>{15, 20, 20, 15}));
    EXPECT_EQ(cv.min, 10.0);
    EXPECT_EQ(cv.max, 20.0);
    EXPECT_EQ(cv.span, 10.0);
    // the same shells split into two areas meet at the joint line without averaging
    s.out.area_shells = {{0, {0}}, {1, {1}}};
    cv = s.values();
    EXPECT_EQ(cv.rows[0].corners, (std::array<double, 4>{10, 10, 10, 10}));
    EXPECT_EQ(cv.rows[1].corners, (std::array<double, 4>{20, 20, 20, 20}));
    // a hidden area is skipped
    cv = contour_values(s.out, s.set(), 0, std::vector<std::uint8_t>{1});
    ASSERT_EQ(cv.rows.size(), 1u);
    EXPECT_EQ(cv.rows[0].shell, 1u);
}

TEST(Contour, ElementValueTakesTheLargerMagnitudeMinimaOnTies) {
    Strip s(1);
    struct Row {
        const char* name;
        double max, min, want;
    } rows[] = {
        {"maxima larger", 8.0, -3.0, 8.0},
        {"minima larger", 2.0, -5.0, -5.0},
        {"tie takes the minima", 4.0, -4.0, -4.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        s.set().max.shell_forces[0][3] = r.max;
        s.set().min.shell_forces[0][3] = r.min;
        EXPECT_EQ(s.values(3).rows[0].corners[0], r.want);
    }
    // a shell beyond the force list counts 0
    s.set().max.shell_forces.clear();
    s.set().min.shell_forces.clear();
    EXPECT_EQ(s.values(3).rows[0].corners[0], 0.0);
}

TEST(Contour, UzTakesEachNodesOwnDisplacement) {
    Strip s(2);
    for (std::size_t k = 0; k < 6; ++k) s.set().max.displacements[k][2] = -0.001 * double(k);
    s.set().min.displacements[4][2] = 0.05;  // larger magnitude in the minima
    const ContourValues cv = s.values(8);
    EXPECT_EQ(cv.rows[0].corners, (std::array<double, 4>{0.0, -0.002, -0.003, -0.001}));
    EXPECT_EQ(cv.rows[1].corners, (std::array<double, 4>{-0.002, 0.05, -0.005, -0.003}));
    EXPECT_EQ(cv.min, -0.005);
    EXPECT_EQ(cv.max, 0.05);
}

TEST(Contour, UniformAndEmptyRanges) {
    Strip s(2);
    s.set().max.shell_forces[0][0] = s.set().max.shell_forces[1][0] = 7.5;
    s.t.results.values = false;  // the bar's labels only, no value on the elements
    s.t.paint();
    const auto meshes = s.t.prims_of<paint::Mesh>();
    ASSERT_EQ(meshes.size(), 2u);  // elements, then the bar
    for (const auto& v : meshes[0].vertices) EXPECT_EQ(v.color, (paint::Rgba{40, 70, 220, 255}));
    std::size_t same = 0;
    for (const auto& tx : s.t.prims_of<paint::Text>()) same += tx.text == "7.50";
    EXPECT_EQ(same, 5u);
    // no meshed area (a model without shells): the message, no bar and no zero labels
    s.out.area_shells.clear();
    s.t.paint();
    EXPECT_TRUE(s.t.prims_of<paint::Mesh>().empty());
    std::vector<std::string> texts;
    for (const auto& tx : s.t.prims_of<paint::Text>()) texts.push_back(tx.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Model tidak memiliki hasil shell"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0.00"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Nx [kN/m]"), 0);
}

TEST(Contour, MeshBarTitleAndLabels) {
    Strip s(2);
    s.set().max.shell_forces[0][0] = -10.0;
    s.set().max.shell_forces[1][0] = 30.0;  // corners -10, 10, 30 → span 40
    s.t.paint();
    const auto meshes = s.t.prims_of<paint::Mesh>();
    ASSERT_EQ(meshes.size(), 2u);
    const paint::Mesh& m = meshes[0];
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(m.vertices[0].pos, PlanPane::at(0, 0));
    EXPECT_EQ(m.vertices[0].color, (paint::Rgba{40, 70, 220, 255}));  // -10: t = 0
    EXPECT_EQ(m.vertices[1].color, (paint::Rgba{70, 200, 90, 255}));  // 10: t = 0.5
    EXPECT_EQ(m.vertices[5].color, (paint::Rgba{230, 50, 40, 255}));  // 30: t = 1
    // the bar: 21 pairs, top at T + 70 in the top colour
    const paint::Mesh& bar = meshes[1];
    ASSERT_EQ(bar.vertices.size(), 42u);
    EXPECT_EQ(bar.indices.size(), 120u);
    EXPECT_EQ(bar.vertices[0].pos, (paint::Pt{800 - 90, 70}));
    EXPECT_EQ(bar.vertices[41].pos, (paint::Pt{800 - 74, 250}));
    EXPECT_EQ(bar.vertices[0].color, (paint::Rgba{230, 50, 40, 255}));
    EXPECT_EQ(bar.vertices[41].color, (paint::Rgba{40, 70, 220, 255}));
    bool outline = false;
    for (const auto& r : s.t.prims_of<paint::Rect>())
        if (r.min == paint::Pt{710, 70} && r.max == paint::Pt{726, 250} && r.stroke && !r.fill) outline = true;
    EXPECT_TRUE(outline);
    // title and five labels from the maximum down by span / 4
    std::vector<std::string> texts;
    for (const auto& tx : s.t.prims_of<paint::Text>())
        if (tx.color == paint::Rgba{220, 228, 240, 255}) texts.push_back(tx.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Nx [kN/m]", "30.00", "20.00", "10.00", "0.00", "-10.00"}));
}

TEST(Contour, TitlesFollowTheUnits) {
    struct Row {
        std::size_t component;
        std::uint8_t force, length;
        const char* title;
    } rows[] = {
        {0, 0, 0, "Nx [kN/m]"},
        {3, 0, 0, "Mx [kN·m/m]"},
        {8, 0, 0, "Uz [m]"},
        {8, 0, 2, "Uz [mm]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        force_unit = r.force;
        length_unit = r.length;
        const auto [f, u] = contour_unit(r.component);
        EXPECT_EQ(std::string(contour_component_name(r.component)) + " [" + u + "]", r.title);
    }
    force_unit = 0;
    length_unit = 0;
}

TEST(Contour, ValuesUpToThreeHundredElements) {
    for (const auto& [n, want] : {std::pair<std::size_t, std::size_t>{300, 300}, {301, 0}}) {
        SCOPED_TRACE(n);
        Strip s(n);
        s.t.canvas = {0, 0, 8000, 600};  // wide enough to keep every element in front
        s.t.results.values = true;
        s.t.paint();
        std::size_t values = 0;
        for (const auto& tx : s.t.prims_of<paint::Text>()) values += tx.size == s.t.flags.text_size - 2.0f;
        EXPECT_EQ(values, want);
    }
}

TEST(Contour, PlanPaneKeepsElementsWithinAMillimetreOfItsPlane) {
    // a storey at 3.0 m: a node 0.8 mm off is on the plane, 2 mm off is not
    for (const auto& [z, drawn] : {std::pair{3.0008, true}, std::pair{3.002, false}}) {
        SCOPED_TRACE(z);
        Strip s(1, z);
        fixture::joint(s.t.p, 0, 0, 0);
        fixture::joint(s.t.p, 0, 0, 3.0);
        s.t.view.plane = 1;
        s.t.paint();
        ASSERT_TRUE(s.t.scene.plane.has_value());
        EXPECT_EQ(*s.t.scene.plane, 3.0);
        EXPECT_EQ(s.t.prims_of<paint::Mesh>().size(), drawn ? 2u : 1u);
    }
}

TEST(Contour, LargeMeshesSplitBelowTheVertexLimit) {
    // 16,385 elements are 65,540 vertices: two meshes, the first holding 16,384 elements
    Strip s(16385);
    s.t.view.distance = 100000.0;
    s.t.paint();
    const auto meshes = s.t.prims_of<paint::Mesh>();
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(meshes[0].vertices.size(), 65536u);
    EXPECT_EQ(meshes[1].vertices.size(), 4u);
    EXPECT_EQ(meshes[1].indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(Contour, DrawnOnlyWithResultsAndAComponent) {
    Strip s(1);
    s.t.view_mode = ViewMode::Loads;
    s.t.paint();
    EXPECT_TRUE(s.t.prims_of<paint::Mesh>().empty());
    s.t.view_mode = ViewMode::Results;
    s.t.results.contour.reset();
    s.t.paint();
    EXPECT_TRUE(s.t.prims_of<paint::Mesh>().empty());
    s.t.results.contour = 9;
    s.t.paint();
    EXPECT_TRUE(s.t.prims_of<paint::Mesh>().empty());
}
