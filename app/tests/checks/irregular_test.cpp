// Floor rasters and the irregularity checks of SNI 1726:2019 Tabel 13 and 14, on small plans
// whose cells, notches, openings and storey strengths are counted by hand.
#include "checks/irregular.hpp"

#include "checks/deepbeam.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <tuple>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// A project with slab types of the given thicknesses (mm) and a base joint at z = 0, so that
// every slab level above counts.
Project plan_project(std::vector<double> thicknesses = {120}) {
    Project p;
    for (double t : thicknesses) {
        SlabType s;
        s.thickness_mm = t;
        p.slab_types.push_back(s);
    }
    joint(p, -1, -1, 0, true);
    return p;
}

std::size_t rect_area(Project& p, double x0, double y0, double x1, double y1, double z, std::size_t type = 0,
                      AreaKind kind = AreaKind::Slab) {
    const std::size_t a = area(p, {joint(p, x0, y0, z), joint(p, x1, y0, z), joint(p, x1, y1, z), joint(p, x0, y1, z)});
    p.areas[a].slab = type;
    p.areas[a].kind = kind;
    return a;
}

// A 10 × 10 m floor with a hole x 1…9, y 1.25…8.75 (60 m², 64 × 60 cells of 0.125 m): four slabs.
void ring_floor(Project& p, double z, std::size_t type = 0) {
    rect_area(p, 0, 0, 10, 1.25, z, type);
    rect_area(p, 0, 8.75, 10, 10, z, type);
    rect_area(p, 0, 1.25, 1, 8.75, z, type);
    rect_area(p, 9, 1.25, 10, 8.75, z, type);
}

std::size_t covered(const FloorRaster& r) { return std::size_t(std::accumulate(r.cells.begin(), r.cells.end(), 0)); }

// A vertical wall panel along X from x0 to x1 between z0 and z1, at y.
std::size_t wall(Project& p, double x0, double x1, double y, double z0, double z1) {
    const std::size_t a = area(p, {joint(p, x0, y, z0), joint(p, x1, y, z0), joint(p, x1, y, z1), joint(p, x0, y, z1)});
    p.areas[a].kind = AreaKind::Wall;
    return a;
}

}  // namespace

TEST(FloorRaster, SquareSlabByHand) {
    // 10 × 10 m at z = 3: 6400 cells of 0.125 m all covered, 100 m², 0.12 · 100 = 12 m³.
    Project p = plan_project();
    rect_area(p, 0, 0, 10, 10, 3);
    const auto r = diaphragm_opening_ratios(p, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cells.size(), 6400u);
    EXPECT_EQ(covered(*r), 6400u);
    EXPECT_DOUBLE_EQ(r->cell_size[0], 0.125);
    EXPECT_DOUBLE_EQ(r->cell_size[1], 0.125);
    EXPECT_DOUBLE_EQ(r->origin[0], 0.0);
    EXPECT_NEAR(r->slab_area, 100.0, 1e-9);
    EXPECT_NEAR(r->slab_volume, 12.0, 1e-9);
}

TEST(FloorRaster, ShapesAndOverlaps) {
    // L of two slabs missing x 0…4, y 0…4: 32 × 32 empty cells; two slabs overlapping on 2 × 10 m
    // count 120 m² but 6400 cells once.
    Project p = plan_project();
    rect_area(p, 0, 4, 10, 10, 3);
    rect_area(p, 4, 0, 10, 4, 3);
    auto r = diaphragm_opening_ratios(p, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(covered(*r), 6400u - 32u * 32u);
    EXPECT_EQ(r->cells[0], 0);
    EXPECT_EQ(r->cells[31 * 80 + 31], 0);
    EXPECT_EQ(r->cells[32 * 80 + 0], 1);
    Project q = plan_project();
    rect_area(q, 0, 0, 6, 10, 3);
    rect_area(q, 4, 0, 10, 10, 3);
    r = diaphragm_opening_ratios(q, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(covered(*r), 6400u);
    EXPECT_NEAR(r->slab_area, 120.0, 1e-9);
}

TEST(FloorRaster, WhatLiesAtALevel) {
    Project p = plan_project({120, 150});
    const std::size_t slab = rect_area(p, 0, 0, 10, 10, 3);
    const std::size_t deck = rect_area(p, 0, 0, 5, 5, 3, 1, AreaKind::Deck);
    rect_area(p, 0, 0, 10, 10, 3, 0, AreaKind::Roof);
    const std::size_t high = rect_area(p, 0, 0, 10, 10, 3);
    p.joints[p.areas[high].joints[2]].pos.z = 3.0002;  // not all at the level
    const std::size_t empty = area(p, {});
    EXPECT_EQ(slab_groups(p, 3), (std::vector<std::size_t>{slab, deck, empty}));
    // beyond the slab types: the last one (150 mm)
    p.areas[deck].slab = 7;
    EXPECT_NEAR(diaphragm_opening_ratios(p, 3)->slab_volume, 100 * 0.12 + 25 * 0.15, 1e-9);
    // no raster: only a wall or roof at the level; a slab 0.0000005 m wide in Y
    Project q = plan_project();
    rect_area(q, 0, 0, 10, 10, 3, 0, AreaKind::Roof);
    EXPECT_FALSE(diaphragm_opening_ratios(q, 3));
    rect_area(q, 0, 0, 10, 0.0000005, 6);
    EXPECT_FALSE(diaphragm_opening_ratios(q, 6));
    // no slab types at all: volume 0, the raster still stands
    Project r = plan_project({});
    rect_area(r, 0, 0, 10, 10, 3);
    EXPECT_EQ(diaphragm_opening_ratios(r, 3)->slab_volume, 0.0);
}

TEST(Irregularity, ReentrantCornersByHand) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> slabs;  // x0, y0, x1, y1 at z = 3
        bool found;
        double fx, fy;
    };
    const Case cases[] = {
        {"rectangle", {{0, 0, 10, 10}}, false, 0, 0},
        // missing quadrant 4 × 4 m of 10 × 10: 32 cells, depth 32 reached by 80 − 4·12
        {"L 40 %", {{0, 4, 10, 10}, {4, 0, 10, 4}}, true, 0.4, 0.4},
        // 1.5 m = 12 cells deep and wide: at the thresholds ⌈0.15·80⌉ = 12
        {"notch 15 %", {{0, 1.5, 10, 10}, {1.5, 0, 10, 1.5}}, true, 0.15, 0.15},
        // 8 cells deep, 48 wide: too shallow from Y, too narrow from X
        {"notch 10 % deep", {{0, 1, 10, 10}, {6, 0, 10, 1}}, false, 0, 0},
        // notch at the upper X edge, 2 m along Y by 3 m deep in X: fx = 24/80, fy = 16/80
        {"upper X edge", {{0, 0, 10, 4}, {0, 4, 7, 6}, {0, 6, 10, 10}}, true, 0.3, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = plan_project();
        for (const auto& s : c.slabs) rect_area(p, s[0], s[1], s[2], s[3], 3);
        const IrregularityReport r = check_irregularities(p, nullptr);
        ASSERT_EQ(bool(r.reentrant), c.found);
        if (!c.found) continue;
        EXPECT_DOUBLE_EQ(r.reentrant->z, 3.0);
        EXPECT_NEAR(r.reentrant->fx, c.fx, 1e-12);
        EXPECT_NEAR(r.reentrant->fy, c.fy, 1e-12);
    }
    // the lowest level is never checked
    Project low;
    rect_area(low, 0, 4, 10, 10, 0);
    rect_area(low, 4, 0, 10, 4, 0);
    EXPECT_FALSE(check_irregularities(low, nullptr).reentrant);
}

TEST(Irregularity, DiaphragmNotesByHand) {
    // Opening 64 × 60 cells of 80 × 80, all enclosed: 3840/6400 = 60 %. Volumes 10 m³ at 3 m and
    // 4 m³ at 6 m: r = 0.4, (1 − 0.4)·100 = 60 %.
    {
        Project p = plan_project();
        ring_floor(p, 3);
        const auto r = check_irregularities(p, nullptr);
        ASSERT_TRUE(r.diaphragm_note);
        EXPECT_EQ(r.diaphragm_note->text, "bukaan 60 % luas lantai");
        EXPECT_DOUBLE_EQ(r.diaphragm_note->z, 3.0);
    }
    {
        // the same hole opened to the plan's edge is part of the outline
        Project p = plan_project();
        rect_area(p, 0, 0, 10, 1.25, 3);
        rect_area(p, 0, 1.25, 1, 10, 3);
        rect_area(p, 9, 1.25, 10, 10, 3);
        EXPECT_FALSE(check_irregularities(p, nullptr).diaphragm_note);
    }
    {
        Project p = plan_project({100, 40});
        rect_area(p, 0, 0, 10, 10, 3, 0);
        rect_area(p, 0, 0, 10, 10, 6, 1);
        const auto r = check_irregularities(p, nullptr);
        ASSERT_TRUE(r.diaphragm_note);
        EXPECT_EQ(r.diaphragm_note->text, "kekakuan diafragma berubah 60 % dari lantai z = 3.00");
        EXPECT_DOUBLE_EQ(r.diaphragm_note->z, 6.0);
    }
    {
        // 10 m³ at 3 m, the ring of 40 m² × 0.1 = 4 m³ at 6 m: the opening note alone
        Project p = plan_project({100});
        rect_area(p, 0, 0, 10, 10, 3);
        ring_floor(p, 6);
        const auto r = check_irregularities(p, nullptr);
        ASSERT_TRUE(r.diaphragm_note);
        EXPECT_EQ(r.diaphragm_note->text, "bukaan 60 % luas lantai");
        EXPECT_DOUBLE_EQ(r.diaphragm_note->z, 6.0);
    }
}

TEST(Irregularity, WeakStoreyFromWallStrengths) {
    // Storey strength of a wall = φVn/0.75. Levels 0, 3, 6, 9 m, one wall per storey.
    struct Case {
        const char* name;
        std::vector<double> strengths;  // kN, from the bottom
        double ratio;
        bool weak, extreme;
    };
    const Case cases[] = {
        {"900 1000 1000", {900, 1000, 1000}, 0.9, false, false},
        {"600 1000", {600, 1000}, 0.6, true, true},
        {"700 1000", {700, 1000}, 0.7, true, false},
        {"one storey", {1000}, 1.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        DesignResults d;
        for (std::size_t k = 0; k < c.strengths.size(); ++k) {
            WallDesign w;
            w.area = wall(p, 0, 5, 0, 3.0 * double(k), 3.0 * double(k + 1));
            w.phi_vn = 0.75 * c.strengths[k];
            d.walls.push_back(w);
        }
        const auto r = check_irregularities(p, &d);
        ASSERT_TRUE(r.weak_storey);
        EXPECT_NEAR(r.weak_storey->ratio, c.ratio, 1e-12);
        EXPECT_EQ(r.weak_storey->weak, c.weak);
        EXPECT_EQ(r.weak_storey->extreme, c.extreme);
        EXPECT_FALSE(check_irregularities(p, nullptr).weak_storey);
    }
}

TEST(Irregularity, NonParallelBeamsAndWalls) {
    // A beam of 6 m between two columns at a plan angle; a wall panel's first edge at 30°.
    struct Case {
        const char* name;
        double deg;
        bool pinned;
        std::size_t count;
    };
    const Case cases[] = {{"30°", 30, false, 1},
                          {"3°", 3, false, 0},
                          {"87°", 87, false, 0},
                          {"-60°", -60, false, 1},
                          {"pinned 30°", 30, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.sections = {rect_section("S", 300, 500)};
        const double x = 6 * std::cos(c.deg * k_deg), y = 6 * std::sin(c.deg * k_deg);
        const std::size_t a = joint(p, 0, 0, 3), b = joint(p, x, y, 3);
        frame(p, joint(p, 0, 0, 0, true), a);
        frame(p, joint(p, x, y, 0, true), b);
        const std::size_t beam = frame(p, a, b);
        p.frames[beam].release_j = c.pinned;
        EXPECT_EQ(check_irregularities(p, nullptr).nonparallel, c.count);
    }
    Project w;
    const double c = std::cos(30 * k_deg), s = std::sin(30 * k_deg);
    area(w, {joint(w, 0, 0, 0, true), joint(w, 4 * c, 4 * s, 0, true), joint(w, 4 * c, 4 * s, 3), joint(w, 0, 0, 3)});
    w.areas.back().kind = AreaKind::Wall;
    EXPECT_EQ(check_irregularities(w, nullptr).nonparallel, 1u);
}

TEST(Irregularity, DiscontinuousColumnsAndWalls) {
    // Two columns carry a 6 m beam at 3 m; a column stands on the beam's mid-span and a wall on
    // the beam from 1 to 2 m: one discontinuous column and one discontinuous wall.
    Project p;
    p.sections = {rect_section("S", 400, 400)};
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, 6, 0, 3), m = joint(p, 3, 0, 3);
    frame(p, joint(p, 0, 0, 0, true), a);
    frame(p, joint(p, 6, 0, 0, true), b);
    frame(p, a, m);
    frame(p, m, b);
    frame(p, m, joint(p, 3, 0, 6));
    IrregularityReport r = check_irregularities(p, nullptr);
    EXPECT_EQ(r.discontinuous_columns, 1u);
    EXPECT_EQ(r.discontinuous_walls, 0u);
    wall(p, 1, 2, 0, 3, 6);
    r = check_irregularities(p, nullptr);
    EXPECT_EQ(r.discontinuous_columns, 1u);
    EXPECT_EQ(r.discontinuous_walls, 1u);
    // every column on a support or on another column
    Project q;
    q.sections = p.sections;
    const std::size_t k1 = joint(q, 0, 0, 3);
    frame(q, joint(q, 0, 0, 0, true), k1);
    frame(q, k1, joint(q, 0, 0, 6));
    r = check_irregularities(q, nullptr);
    EXPECT_EQ(r.discontinuous_columns + r.discontinuous_walls, 0u);
}

TEST(Irregularity, SupportedBelowAgreesJointByJoint) {
    // restraint, spring, column top, wall joints above the wall's foot, and loose joints
    Project p;
    p.sections = {rect_section("S", 400, 400)};
    const std::size_t base = joint(p, 0, 0, 0, true), top = joint(p, 0, 0, 3);
    frame(p, base, top);
    const std::size_t sprung = joint(p, 4, 0, 0);
    p.joints[sprung].spring[2] = 1e4;
    const std::size_t loose = joint(p, 8, 0, 3);
    frame(p, top, loose);
    wall(p, 10, 14, 0, 3, 6);
    std::vector<bool> vertical;
    for (std::size_t f = 0; f < p.frames.size(); ++f) vertical.push_back(f == 0);
    const std::vector<bool> held = joint_supported_below(p);
    ASSERT_EQ(held.size(), p.joints.size());
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(held[j], supported_from_below(p, vertical, j));
    }
    EXPECT_TRUE(held[base] && held[top] && held[sprung]);
    EXPECT_FALSE(held[loose]);
}

TEST(Irregularity, CountsFramesAlongASide) {
    Project p;
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, 6, 0, 3), c = joint(p, 6, 5, 3);
    const std::size_t f[] = {frame(p, a, b), frame(p, b, c), frame(p, c, a), 9};
    EXPECT_EQ(count_matching_joint_pairs(f, p, [](const Vec3& q) { return std::abs(q.y) < 0.001; }), 1u);
    EXPECT_EQ(count_matching_joint_pairs(f, p, [](const Vec3& q) { return q.x > 5.999; }), 1u);
    EXPECT_EQ(count_matching_joint_pairs(f, p, [](const Vec3&) { return true; }), 3u);
}

TEST(Irregularity, WeakStoreyFromColumnStrengths) {
    // One 400 × 400 column per storey with the same bars and Pu, storeys 4 m then 3 m high:
    // strength 2·(φMn/0.9)/h, the same φMn in both, so V(0)/V(1) = 3/4 = 0.75: weak, not
    // extreme. Heights 3 m then 4 m: 4/3, and the ratio stays regular.
    for (const auto& [h0, h1, ratio, weak] :
         {std::tuple{4.0, 3.0, 0.75, true}, std::tuple{3.0, 4.0, 4.0 / 3.0, false}}) {
        SCOPED_TRACE(h0);
        Project p;
        Material c;
        c.kind = MaterialKind::Concrete;
        c.strength = 30000;
        p.materials = {c};
        p.sections = {rect_section("K", 400, 400)};
        const std::size_t a = joint(p, 0, 0, 0, true), b = joint(p, 0, 0, h0), t = joint(p, 0, 0, h0 + h1);
        // an X-brace crossing at mid-height of the lower storey is no level of its own
        const std::size_t cross = joint(p, 2, 0, h0 / 2);
        frame(p, a, cross);
        frame(p, cross, joint(p, 4, 0, h0));
        DesignResults d;
        for (const std::size_t f : {frame(p, a, b), frame(p, b, t)}) {
            ColumnDesign col;
            col.frame = f;
            col.b = col.h = 400;
            col.bar_d = 19;
            col.tie_d = 10;
            col.n_bars = 8;
            col.pu = 800;
            d.columns.push_back(col);
        }
        const auto r = check_irregularities(p, &d);
        ASSERT_TRUE(r.weak_storey);
        EXPECT_NEAR(r.weak_storey->ratio, ratio, 1e-9);
        EXPECT_EQ(r.weak_storey->weak, weak);
        EXPECT_FALSE(r.weak_storey->extreme);
    }
}
