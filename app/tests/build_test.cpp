#include "build.hpp"

#include <gtest/gtest.h>

#include <cmath>


using namespace tavik;

namespace {

std::size_t joint(Project& p, double x, double y, double z) {
    PJoint j;
    j.pos = {x, y, z};
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

std::size_t frame(Project& p, std::size_t i, std::size_t j, std::size_t section = 0) {
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    p.frames.push_back(f);
    return p.frames.size() - 1;
}

std::size_t area(Project& p, std::vector<std::size_t> joints, Distribution dist = Distribution::TwoWay) {
    PArea a;
    a.joints = std::move(joints);
    a.dist = dist;
    p.areas.push_back(a);
    return p.areas.size() - 1;
}

std::size_t add_case(Project& p, const std::string& name, CaseKind kind, double sw = 0.0) {
    PCase c;
    c.name = name;
    c.kind = kind;
    c.self_weight = sw;
    p.cases.push_back(c);
    return p.cases.size() - 1;
}

FrameSection rect_section(const std::string& name, std::size_t material, double b, double h) {
    FrameSection s;
    s.name = name;
    s.material = material;
    s.shape = shape::Rect{b, h};
    return s;
}

// A concrete material, a steel material, a 300 × 500 section of each and a 120 mm slab type.
Project base_project() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 1, 0.1, 23.5, 25000, 0, false});
    p.materials.push_back({"BJ 37", MaterialKind::Steel, 1, 0.1, 78.5, 240000, 0, false});
    p.sections.push_back(rect_section("K 300×500", 0, 300, 500));
    p.sections.push_back(rect_section("S 300×500", 1, 300, 500));
    SlabType st;
    st.name = "S120";
    st.material = 0;
    st.thickness_mm = 120;
    p.slab_types.push_back(st);
    return p;
}

// A rectangle lx × ly at z with one beam per edge, stored from corner k to corner k + 1.
Project rect_panel(double lx, double ly, Distribution dist) {
    Project p = base_project();
    const std::size_t c[4] = {joint(p, 0, 0, 3), joint(p, lx, 0, 3), joint(p, lx, ly, 3),
                              joint(p, 0, ly, 3)};
    for (int k = 0; k < 4; ++k) frame(p, c[k], c[(k + 1) % 4]);
    area(p, {c[0], c[1], c[2], c[3]}, dist);
    return p;
}

double length_of(const Project& p, std::size_t f) {
    const Vec3 a = p.joints[p.frames[f].i].pos, b = p.joints[p.frames[f].j].pos;
    return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
}

// Total downward force of a gravity member load on a member of length L.
double gravity_total(const FrameLoad& l, double L) {
    if (const auto* pt = std::get_if<fea::PointLoad>(&l)) return pt->dir == LoadDir::Gravity ? pt->p : 0;
    const auto& d = std::get<fea::DistributedLoad>(l);
    if (d.dir != LoadDir::Gravity) return 0;
    const double a = std::clamp(d.a, 0.0, L), b = d.b <= 0 ? L : std::min(d.b, L);
    return 0.5 * (d.wa + d.wb) * (b - a);
}

double edge_total(const Project& p, const AreaEdgeLoads& e) {
    double sum = 0;
    for (const auto& [m, l] : e.loads) sum += gravity_total(l, length_of(p, m));
    return sum;
}

const fea::DistributedLoad& dist(const AreaEdgeLoads& e, std::size_t k) {
    return std::get<fea::DistributedLoad>(e.loads.at(k).second);
}

}  // namespace

// --- area loads to edges ------------------------------------------------------------------------

TEST(Build, EdgeTrapezoidShapes) {
    const EdgeProfile t = edge_trapezoid(6, 2, 10);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_DOUBLE_EQ(t[1].x1, 2);
    EXPECT_DOUBLE_EQ(t[1].x2, 4);
    const EdgeProfile tri = edge_trapezoid(4, 2, 10);  // short side: a triangle
    ASSERT_EQ(tri.size(), 2u);
    EXPECT_DOUBLE_EQ(tri[0].x2, 2);
    EXPECT_DOUBLE_EQ(tri[0].w2, 10);
    EXPECT_DOUBLE_EQ(tri[1].w2, 0);
    EXPECT_EQ(edge_trapezoid(2, 5, 1).size(), 2u);  // ramp limited to half the edge
}

TEST(Build, TwoWayRectangleSendsTrapezoidsAndTriangles) {
    // 6 m × 4 m, q = 5: w = q × 4 / 2 = 10 kN/m; long sides 40 kN, short sides 20 kN, 120 kN in all
    const Project p = rect_panel(6, 4, Distribution::TwoWay);
    const AreaEdgeLoads e = area_load_to_edges(p, 0, 5.0);
    ASSERT_EQ(e.loads.size(), 3u + 2u + 3u + 2u);
    EXPECT_DOUBLE_EQ(e.unsupported_length, 0);
    EXPECT_NEAR(edge_total(p, e), 120.0, 1e-9);
    const double per_member[4] = {40, 20, 40, 20};
    for (std::size_t m = 0; m < 4; ++m) {
        double sum = 0;
        for (const auto& [f, l] : e.loads)
            if (f == m) sum += gravity_total(l, length_of(p, m));
        EXPECT_NEAR(sum, per_member[m], 1e-9) << "member " << m;
    }
    EXPECT_EQ(e.loads[0].first, 0u);
    EXPECT_DOUBLE_EQ(dist(e, 0).a, 0);
    EXPECT_DOUBLE_EQ(dist(e, 0).b, 2);
    EXPECT_DOUBLE_EQ(dist(e, 0).wb, 10);
    EXPECT_DOUBLE_EQ(dist(e, 1).wa, 10);
    EXPECT_DOUBLE_EQ(dist(e, 1).wb, 10);
    EXPECT_DOUBLE_EQ(dist(e, 3).b, 2);  // short side peaks at its middle
    EXPECT_DOUBLE_EQ(dist(e, 3).wb, 10);
    EXPECT_EQ(dist(e, 0).dir, LoadDir::Gravity);
}

TEST(Build, OneWayAndOtherPolygons) {
    struct Case {
        const char* name;
        double lx, ly;
        Distribution d;
        double q;
        std::vector<double> per_member;  // kN on each edge beam
    } cases[] = {
        {"one-way 6 × 4: long sides uniform 10 kN/m", 6, 4, Distribution::OneWay, 5, {60, 0, 60, 0}},
        {"one-way 4 × 6: long sides are edges 1 and 3", 4, 6, Distribution::OneWay, 5, {0, 60, 0, 60}},
        {"one-way square: edges 0 and 2 get q × 2", 4, 4, Distribution::OneWay, 3, {24, 0, 24, 0}},
        {"two-way square: four triangles", 4, 4, Distribution::TwoWay, 3, {12, 12, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = rect_panel(c.lx, c.ly, c.d);
        const AreaEdgeLoads e = area_load_to_edges(p, 0, c.q);
        EXPECT_DOUBLE_EQ(e.unsupported_length, 0);
        for (std::size_t m = 0; m < 4; ++m) {
            double sum = 0;
            for (const auto& [f, l] : e.loads)
                if (f == m) sum += gravity_total(l, length_of(p, m));
            EXPECT_NEAR(sum, c.per_member[m], 1e-9) << "member " << m;
        }
        EXPECT_NEAR(edge_total(p, e), c.q * c.lx * c.ly, 1e-9);
    }
    // a 3-4-5 triangle with q = 6: area 6 m², perimeter 12 m, 3 kN/m on every edge
    Project t = base_project();
    const std::size_t a = joint(t, 0, 0, 0), b = joint(t, 4, 0, 0), c = joint(t, 0, 3, 0);
    frame(t, a, b), frame(t, b, c), frame(t, c, a);
    area(t, {a, b, c});
    const AreaEdgeLoads e = area_load_to_edges(t, 0, 6.0);
    ASSERT_EQ(e.loads.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(dist(e, k).wa, 3.0, 1e-12);
        EXPECT_NEAR(dist(e, k).wb, 3.0, 1e-12);
    }
    EXPECT_NEAR(edge_total(t, e), 36.0, 1e-9);
}

TEST(Build, EdgeSharedByMembersEndToEnd) {
    // edge 0 (0,0) → (6,0) carried by (0,0)→(2,0) and by (6,0)→(2,0), stored against the edge
    Project p = base_project();
    const std::size_t c0 = joint(p, 0, 0, 0), c1 = joint(p, 6, 0, 0), c2 = joint(p, 6, 4, 0),
                      c3 = joint(p, 0, 4, 0), mid = joint(p, 2, 0, 0);
    frame(p, c0, mid);
    frame(p, c1, mid);
    frame(p, c1, c2), frame(p, c2, c3), frame(p, c3, c0);
    area(p, {c0, c1, c2, c3});
    const AreaEdgeLoads e = area_load_to_edges(p, 0, 5.0);
    ASSERT_GE(e.loads.size(), 3u);
    EXPECT_EQ(e.loads[0].first, 0u);  // 0 → 2 m of the ramp: 0 → 10 kN/m
    EXPECT_DOUBLE_EQ(dist(e, 0).b, 2);
    EXPECT_DOUBLE_EQ(dist(e, 0).wb, 10);
    // the reversed member: edge 2 … 4 m (flat) lies 2 … 4 m from its end i, 4 … 6 m lies 0 … 2 m
    EXPECT_EQ(e.loads[1].first, 1u);
    EXPECT_DOUBLE_EQ(dist(e, 1).a, 2);
    EXPECT_DOUBLE_EQ(dist(e, 1).b, 4);
    EXPECT_EQ(e.loads[2].first, 1u);
    EXPECT_DOUBLE_EQ(dist(e, 2).a, 0);
    EXPECT_DOUBLE_EQ(dist(e, 2).b, 2);
    EXPECT_DOUBLE_EQ(dist(e, 2).wa, 0);  // at the corner
    EXPECT_DOUBLE_EQ(dist(e, 2).wb, 10);
    EXPECT_NEAR(edge_total(p, e), 120.0, 1e-9);
}

TEST(Build, MemberPastACornerAndMissingEdges) {
    // a beam from x = −2 to x = 8 carries only the 6 m of edge 0
    Project p = rect_panel(6, 4, Distribution::TwoWay);
    const std::size_t far_a = joint(p, -2, 0, 3), far_b = joint(p, 8, 0, 3);
    p.frames[0].i = far_a;
    p.frames[0].j = far_b;
    AreaEdgeLoads e = area_load_to_edges(p, 0, 5.0);
    EXPECT_NEAR(edge_total(p, e), 120.0, 1e-9);
    EXPECT_DOUBLE_EQ(dist(e, 0).a, 2);  // from its own end i at x = −2
    EXPECT_DOUBLE_EQ(e.unsupported_length, 0);

    // an edge without a beam: its whole length unsupported, its load lost
    Project q = rect_panel(6, 4, Distribution::TwoWay);
    q.frames.erase(q.frames.begin() + 1);  // the 4 m edge at x = 6
    e = area_load_to_edges(q, 0, 5.0);
    EXPECT_DOUBLE_EQ(e.unsupported_length, 4);
    EXPECT_NEAR(edge_total(q, e), 100.0, 1e-9);
    // one-way: the short sides carry nothing, so a missing short-side beam is no loss
    Project r = rect_panel(6, 4, Distribution::OneWay);
    r.frames.erase(r.frames.begin() + 1);
    e = area_load_to_edges(r, 0, 5.0);
    EXPECT_DOUBLE_EQ(e.unsupported_length, 0);

    Project z = rect_panel(6, 4, Distribution::TwoWay);
    e = area_load_to_edges(z, 0, 0.0);
    EXPECT_TRUE(e.loads.empty());
    z.areas[0].joints.resize(2);
    e = area_load_to_edges(z, 0, 5.0);
    EXPECT_TRUE(e.loads.empty());
    EXPECT_DOUBLE_EQ(e.unsupported_length, 0);
}

// A building of nx × ny bays of 6 m × 4 m and n storeys of 3.5 m: columns, beams both ways on
// every grid line and one slab per bay, alternately two-way and one-way.
Project building(int nx, int ny, int storeys) {
    Project p = base_project();
    auto at = [&](int i, int j, int k) { return std::size_t((k * (ny + 1) + j) * (nx + 1) + i); };
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                const std::size_t n = joint(p, 6.0 * i, 4.0 * j, 3.5 * k);
                if (k == 0) p.joints[n].restraint = {true, true, true, true, true, true};
            }
    for (int k = 1; k <= storeys; ++k) {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) frame(p, at(i, j, k - 1), at(i, j, k));
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i < nx; ++i) frame(p, at(i, j, k), at(i + 1, j, k));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i <= nx; ++i) frame(p, at(i, j + 1, k), at(i, j, k));  // stored −Y
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const std::size_t a = area(p, {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k)},
                                           (i + j) % 2 ? Distribution::OneWay : Distribution::TwoWay);
                p.areas[a].diaphragm = true;
            }
    }
    return p;
}

TEST(Build, GridFindsTheSameLoadsAsTheFullScan) {
    Project p = building(3, 2, 2);
    // a brace and a long beam over two bays that overlaps the edges of both
    frame(p, 0, p.joints.size() - 1);
    frame(p, 12 + 0, 12 + 2);
    const MemberGrid g = build_member_grid(p);
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        SCOPED_TRACE(a);
        const AreaEdgeLoads scan = area_load_to_edges(p, a, 4.0);
        const AreaEdgeLoads fast = area_load_to_edges(p, g, a, 4.0);
        ASSERT_EQ(scan.loads.size(), fast.loads.size());
        for (std::size_t k = 0; k < scan.loads.size(); ++k) {
            EXPECT_EQ(scan.loads[k].first, fast.loads[k].first);
            EXPECT_EQ(dist(scan, k).a, dist(fast, k).a);
            EXPECT_EQ(dist(scan, k).wb, dist(fast, k).wb);
        }
        EXPECT_EQ(scan.unsupported_length, fast.unsupported_length);
    }
}

// --- the finite-element model -------------------------------------------------------------------

TEST(Build, RefusesReferencesOutsideTheLists) {
    struct Case {
        const char* name;
        void (*spoil)(Project&);
        const char* message;
    } cases[] = {
        {"member joint", [](Project& p) { p.frames[0].j = 40; }, "Batang 1 memakai titik nomor 41 yang tidak ada."},
        {"member section", [](Project& p) { p.frames[1].section = 7; }, "Batang 2 memakai penampang nomor 8 yang tidak ada."},
        {"section material", [](Project& p) { p.sections[1].material = 5; }, "Penampang \"S 300×500\" memakai material nomor 6 yang tidak ada."},
        {"area joint", [](Project& p) { p.areas[0].joints[2] = 99; }, "Area 1 memakai titik nomor 100 yang tidak ada."},
        {"area slab type", [](Project& p) { p.areas[0].slab = 3; }, "Area 1 memakai tipe pelat nomor 4 yang tidak ada."},
        {"slab type material", [](Project& p) { p.slab_types[0].material = 9; }, "Tipe pelat \"S120\" memakai material nomor 10 yang tidak ada."},
        {"areas without slab types", [](Project& p) { p.slab_types.clear(); }, "Model memiliki area tetapi belum ada tipe pelat (Definisi › Tipe pelat)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = rect_panel(6, 4, Distribution::TwoWay);
        add_case(p, "DEAD", CaseKind::Dead, 1.0);
        c.spoil(p);
        EXPECT_EQ(check_model_references(p), std::vector<std::string>{c.message});
    }
    // every problem is listed
    Project p = rect_panel(6, 4, Distribution::TwoWay);
    p.frames[0].i = 50;
    p.areas[0].slab = 2;
    EXPECT_EQ(check_model_references(p).size(), 2u);
    EXPECT_TRUE(check_model_references(rect_panel(6, 4, Distribution::OneWay)).empty());
}
