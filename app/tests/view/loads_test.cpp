// Load display: arrows, label placement, member, joint and area loads, self weight, the slab
// distribution, the unloaded marking and the roof's case rule.
#include "view/loads.hpp"

#include "base/format.hpp"
#include "project/library.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using test::PlanPane;

namespace {

constexpr paint::Rgba k_member_colour{255, 170, 40, 255};

// Members along X in the plan pane, one load case, loads on and values on.
PlanPane loads_pane(std::size_t members = 1, double length = 2.0) {
    PlanPane t;
    t.flags.show_grid = false;
    for (std::size_t m = 0; m < members; ++m) {
        const std::size_t a = fixture::joint(t.p, 0, double(m), 0);
        const std::size_t b = fixture::joint(t.p, length, double(m), 0);
        fixture::frame(t.p, a, b);
    }
    fixture::add_case(t.p, "DEAD", CaseKind::Dead);
    t.loads.show_loads = true;
    t.loads.values = true;
    return t;
}

std::size_t lines_of(const PlanPane& t, paint::Rgba c, float width) {
    std::size_t n = 0;
    for (const auto& l : t.prims_of<paint::Line>()) n += l.stroke.color == c && l.stroke.width == width;
    return n;
}

std::vector<std::string> texts_of(const PlanPane& t, paint::Rgba c) {
    std::vector<std::string> v;
    for (const auto& tx : t.prims_of<paint::Text>())
        if (tx.color == c) v.push_back(tx.text);
    return v;
}

}  // namespace

TEST(Loads, ArrowHeadGeometry) {
    paint::Painter p;
    draw_arrow(p, {20, 0}, {0, 0}, {1, 2, 3, 255}, 1.5f);
    ASSERT_EQ(p.prims.size(), 2u);
    const auto& head = std::get<paint::Polygon>(p.prims[1]);
    // h = min(20 / 2, 6) = 6: base centre at x = 14, corners ± 0.45 × 6 = 2.7
    ASSERT_EQ(head.points.size(), 3u);
    EXPECT_EQ(head.points[0], (paint::Pt{20, 0}));
    EXPECT_NEAR(head.points[1].x, 14.0f, 1e-5);
    EXPECT_NEAR(std::fabs(head.points[1].y), 2.7f, 1e-5);
    EXPECT_NEAR(head.points[1].y, -head.points[2].y, 1e-5);
    // a short arrow: h = 3 / 2 = 1.5
    p.prims.clear();
    draw_arrow(p, {0, 3}, {0, 0}, {1, 2, 3, 255}, 1.0f);
    EXPECT_NEAR(std::get<paint::Polygon>(p.prims[1]).points[1].y, 1.5f, 1e-5);
    // below 2 px: the shaft alone
    p.prims.clear();
    draw_arrow(p, {1.9f, 0}, {0, 0}, {1, 2, 3, 255}, 1.0f);
    EXPECT_EQ(p.prims.size(), 1u);
}

TEST(Loads, LabelsNeverOverlap) {
    // the estimate measures 0.55 em a character, 1.2 em a line: "ab" at 10 pt is 11 × 12
    struct Row {
        const char* name;
        paint::Pt second;
        bool drawn;
    } rows[] = {
        {"same place", {100, 100}, false},
        {"overlapping", {105, 104}, false},
        {"within the 1 px margin", {112.5f, 100}, false},
        {"clear of it", {114, 100}, true},
        {"far away, another cell", {400, 300}, true},
        {"just below across a cell edge", {100, 114}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        paint::Painter p;
        LabelPlacer placer;
        EXPECT_TRUE(placer.place(p, {100, 100}, paint::Anchor::LeftTop, "ab", 10.0f, {}));
        EXPECT_EQ(placer.place(p, r.second, paint::Anchor::LeftTop, "ab", 10.0f, {}), r.drawn);
        EXPECT_EQ(paint::texts(p).size(), r.drawn ? 2u : 1u);
    }
    // centred and bottom-aligned: the anchor is the middle of the bottom edge
    paint::Painter p;
    LabelPlacer placer;
    placer.place(p, {100, 100}, paint::Anchor::CenterBottom, "ab", 10.0f, {});
    EXPECT_EQ(std::get<paint::Text>(p.prims[0]).at, (paint::Pt{94.5f, 88.0f}));
}

TEST(Loads, DistributedArrowsClampedToTheMember) {
    struct Row {
        const char* name;
        double length, a, b, wa, wb;
        std::size_t arrows;
        const char* label;
    } rows[] = {
        // n = max(round(8 (b − a) / L), 2) arrows + 1
        {"whole member", 2.0, 0.0, 0.0, 5.0, 5.0, 9, "5.00 kN/m"},
        {"first quarter", 2.0, 0.0, 0.5, 5.0, 10.0, 3, "5.00→10.00 kN/m"},
        {"reaching past the end: clamped to 1 … 2 m", 2.0, 1.0, 5.0, 5.0, 5.0, 5, "5.00 kN/m"},
        {"starting past the end: nothing along it", 2.0, 3.0, 4.0, 5.0, 5.0, 3, "5.00 kN/m"},
        {"values within the tolerance show one", 2.0, 0.0, 0.0, 5.0, 5.0 + 1e-9, 9, "5.00 kN/m"},
        {"zero-length member", 0.0, 0.0, 0.0, 5.0, 5.0, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlanPane t = loads_pane(1, r.length);
        t.p.cases[0].frame_loads.push_back({0, DistributedLoad{LoadDir::GlobalY, r.a, r.b, r.wa, r.wb}});
        t.paint();
        EXPECT_EQ(lines_of(t, k_member_colour, 1.0f),
                  r.arrows == 0 ? 0 : r.arrows + r.arrows - 1);  // shafts + tail line
        const auto labels = texts_of(t, k_member_colour);
        if (r.label)
            EXPECT_EQ(labels, std::vector<std::string>{r.label});
        else
            EXPECT_TRUE(labels.empty());
    }
}

TEST(Loads, DistributedArrowLengthsAndDirection) {
    // W = 10 kN/m, symbol size 1: 26 px for 10, 13 px for 5; GlobalY on a plan points up the screen
    PlanPane t = loads_pane();
    t.p.cases[0].frame_loads.push_back({0, DistributedLoad{LoadDir::GlobalY, 0.0, 0.0, 5.0, 10.0}});
    t.paint();
    std::vector<paint::Line> shafts;
    for (const auto& l : t.prims_of<paint::Line>())
        if (l.stroke.color == k_member_colour && l.stroke.width == 1.0f && l.b.y == PlanPane::at(0, 0).y)
            shafts.push_back(l);
    ASSERT_EQ(shafts.size(), 9u);
    EXPECT_NEAR(shafts.front().a.y - shafts.front().b.y, 13.0f, 1e-3);  // tail below the tip
    EXPECT_NEAR(shafts.back().a.y - shafts.back().b.y, 26.0f, 1e-3);
    // a negative value turns the arrow round
    t.p.cases[0].frame_loads[0].load = DistributedLoad{LoadDir::GlobalY, 0.0, 0.0, -10.0, -10.0};
    t.paint();
    for (const auto& l : t.prims_of<paint::Line>()) {
        if (l.stroke.color == k_member_colour && l.b.y == PlanPane::at(0, 0).y) {
            EXPECT_NEAR(l.a.y - l.b.y, -26.0f, 1e-3);
        }
    }
}

TEST(Loads, PointJointAndAreaLoadsSeenFromAbove) {
    PlanPane t = loads_pane();
    const std::size_t c = fixture::joint(t.p, 2, 2, 0), d = fixture::joint(t.p, 0, 2, 0);
    fixture::area(t.p, {0, 1, c, d});
    PCase& dead = t.p.cases[0];
    dead.frame_loads.push_back({0, PointLoad{LoadDir::Gravity, 1.0, 12.0}});  // end-on: straight from above
    dead.joint_loads.push_back({1, {3.0, 0, -8.0, 0, 0, 0}});                 // FX drawn, FZ end-on not
    dead.area_loads.push_back({0, 2.5});
    t.paint();
    // point load: 36 px above the load point
    const auto point = texts_of(t, k_member_colour);
    EXPECT_EQ(point, std::vector<std::string>{"12.00"});
    EXPECT_EQ(lines_of(t, k_member_colour, 1.6f), 1u);
    for (const auto& l : t.prims_of<paint::Line>())
        if (l.stroke.width == 1.6f) {
            EXPECT_EQ(l.b, PlanPane::at(1, 0));
            EXPECT_NEAR(l.a.y, PlanPane::at(1, 0).y - 36.0f, 1e-3);
        }
    // joint load: one arrow along +X, 36 px long, label at its tail
    EXPECT_EQ(lines_of(t, {255, 120, 60, 255}, 1.8f), 1u);
    EXPECT_EQ(texts_of(t, {255, 120, 60, 255}), std::vector<std::string>{"3.00"});
    // area load: four 3 px rings half way to the corners, label at the centre
    std::size_t rings = 0;
    for (const auto& ci : t.prims_of<paint::Circle>())
        if (ci.stroke && ci.stroke->color == paint::Rgba{230, 110, 220, 255}) {
            ++rings;
            EXPECT_EQ(ci.radius, 3.0f);
        }
    EXPECT_EQ(rings, 4u);
    EXPECT_EQ(texts_of(t, {230, 110, 220, 255}), std::vector<std::string>{"2.50 kN/m²"});
}

TEST(Loads, SelfWeightAndUnloadedCount) {
    // three members, one loaded; a 120 mm slab of 24 kN/m³ weighs 2.88 kN/m² under factor 1
    PlanPane t = loads_pane(3);
    t.p.slab_types.clear();
    SlabType st;
    st.thickness_mm = 120.0;
    st.material = 99;  // missing: 24 kN/m³
    t.p.slab_types.push_back(st);
    fixture::area(t.p, {0, 1, 3, 2});
    t.p.cases[0].frame_loads.push_back({1, PointLoad{LoadDir::Gravity, 1.0, 5.0}});
    t.loads.unloaded_highlight = true;
    t.paint();
    EXPECT_EQ(texts_of(t, {235, 60, 160, 255}), std::vector<std::string>{"Tanpa beban: 2 elemen, 1 area"});
    EXPECT_EQ(lines_of(t, {235, 60, 160, 170}, 3.5f), 2u);
    EXPECT_DOUBLE_EQ(slab_self_weight(t.p, 0, 1.0), 24.0 * 120.0 * 0.001);
    // with self weight the slab counts as loaded and shows its weight, and every member carries
    // its own weight: nothing is unloaded
    t.p.cases[0].self_weight = 1.0;
    t.paint();
    EXPECT_EQ(texts_of(t, {235, 60, 160, 255}), std::vector<std::string>{"Tanpa beban: 0 elemen, 0 area"});
    EXPECT_EQ(lines_of(t, {235, 60, 160, 170}, 3.5f), 0u);
    EXPECT_EQ(texts_of(t, {150, 150, 255, 255}), std::vector<std::string>{"2.88 kN/m² berat sendiri"});
    // a slab load without self weight loads the slab's two edge members (y = 0 and 1); the
    // member at y = 2 alone carries nothing
    t.p.cases[0].self_weight = 0.0;
    t.p.cases[0].frame_loads.clear();
    t.p.cases[0].area_loads.push_back({0, 2.0});
    t.paint();
    EXPECT_EQ(texts_of(t, {235, 60, 160, 255}), std::vector<std::string>{"Tanpa beban: 1 elemen, 0 area"});
    EXPECT_EQ(lines_of(t, {235, 60, 160, 170}, 3.5f), 1u);
    // walls and shell areas carry no slab self weight here
    t.p.areas[0].shell = true;
    EXPECT_EQ(slab_self_weight(t.p, 0, 1.0), 0.0);
}

TEST(Loads, AllCasesPrefixAndNothingWithResults) {
    PlanPane t = loads_pane();
    fixture::add_case(t.p, "LIVE", CaseKind::Live);
    for (PCase& c : t.p.cases) c.joint_loads.push_back({1, {4.0, 0, 0, 0, 0, 0}});
    t.loads.all_cases = true;
    t.paint();
    // the same arrow in both cases: the second label touches the first and is dropped
    EXPECT_EQ(texts_of(t, {255, 120, 60, 255}), std::vector<std::string>{"DEAD: 4.00"});
    EXPECT_EQ(lines_of(t, {255, 120, 60, 255}, 1.8f), 2u);
    // with results shown nothing of the loads is drawn
    AnalysisOutput out;
    t.analysis = &out;
    t.view_mode = ViewMode::Results;
    t.paint();
    EXPECT_EQ(lines_of(t, {255, 120, 60, 255}, 1.8f), 0u);
}

TEST(Loads, SlabDistributionOntoEdgeMembers) {
    // a 2 × 2 m two-way slab on four edge members: 45° triangles of peak q × 1 m = 3 kN/m
    PlanPane t;
    t.flags.show_grid = false;
    const std::size_t a = fixture::joint(t.p, 0, 0, 0), b = fixture::joint(t.p, 2, 0, 0);
    const std::size_t c = fixture::joint(t.p, 2, 2, 0), d = fixture::joint(t.p, 0, 2, 0);
    fixture::frame(t.p, a, b);
    fixture::frame(t.p, b, c);
    fixture::frame(t.p, c, d);
    fixture::frame(t.p, d, a);
    fixture::area(t.p, {a, b, c, d});
    fixture::add_case(t.p, "SDL", CaseKind::SuperDead);
    t.p.cases[0].area_loads.push_back({0, 3.0});
    t.loads.show_loads = true;
    t.loads.values = true;
    t.loads.slab_distribution = true;
    t.paint();
    const auto values = texts_of(t, {255, 120, 60, 255});
    EXPECT_EQ(values, (std::vector<std::string>(4, "3.00")));
    EXPECT_GE(lines_of(t, {255, 120, 60, 255}, 1.2f), 4u);
    // kept while nothing changes; a new load is seen at the next frame
    const std::uint64_t key = t.scene.load_cache.edge_key;
    t.paint();
    EXPECT_EQ(t.scene.load_cache.edge_key, key);
    t.p.cases[0].area_loads[0].value = 5.0;
    t.paint();
    EXPECT_NE(t.scene.load_cache.edge_key, key);
    EXPECT_EQ(texts_of(t, {255, 120, 60, 255}), (std::vector<std::string>(4, "5.00")));
}

TEST(Loads, RoofLoadsGoToTheCasesTheAnalysisLoads) {
    Project p = new_project();
    p.cases.clear();
    fixture::add_case(p, "DEAD", CaseKind::Dead);
    fixture::add_case(p, "Lr [pola 1]", CaseKind::RoofLive);
    p.cases.back().origin = CaseOrigin::Pattern1;
    fixture::add_case(p, "Lr-NX", CaseKind::RoofLive);
    p.cases.back().origin = CaseOrigin::NotionalX;
    fixture::add_case(p, "Lr", CaseKind::RoofLive);
    fixture::add_case(p, "Lr2", CaseKind::RoofLive);
    fixture::add_case(p, "R", CaseKind::Rain);
    RoofCaseTargets t = roof_case_targets(p);
    EXPECT_EQ(t.dead, 0u);  // no user superimposed dead case: the first Dead case
    EXPECT_EQ(t.live, 3u);
    EXPECT_EQ(t.rain, 5u);
    fixture::add_case(p, "SDL auto", CaseKind::SuperDead);
    p.cases.back().auto_ = true;
    fixture::add_case(p, "SDL", CaseKind::SuperDead);
    t = roof_case_targets(p);
    EXPECT_EQ(t.dead, 7u);
}
