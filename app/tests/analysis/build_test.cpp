#include "analysis/build.hpp"

#include "dof.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/roof.hpp"
#include "project/edits.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

// A rectangle lx × ly at z with one beam per edge, stored from corner k to corner k + 1.
Project rect_panel(double lx, double ly, Distribution dist) {
    Project p = two_material_project();
    const std::size_t c[4] = {joint(p, 0, 0, 3), joint(p, lx, 0, 3), joint(p, lx, ly, 3), joint(p, 0, ly, 3)};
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

// Four columns 0 to 3.5 m (0–3) and a ring of beams at 3.5 m (4–7) around a 12 × 8 m plan.
Project ring_of_beams() {
    Project p = two_material_project();
    const double xs[] = {0, 12, 12, 0}, ys[] = {0, 0, 8, 8};
    std::size_t top[4];
    for (int k = 0; k < 4; ++k) {
        const std::size_t b = joint(p, xs[k], ys[k], 0);
        top[k] = joint(p, xs[k], ys[k], 3.5);
        frame(p, b, top[k]);
    }
    for (int k = 0; k < 4; ++k) frame(p, top[k], top[(k + 1) % 4]);
    return p;
}

// A gable roof of 30° with purlins at 1.2 m under a cover of cover_q kN/m².
RoofDef gable_roof(double cover_q) {
    RoofDef d;
    d.enabled = true;
    d.slope_deg = 30;
    d.spacing = 1.2;
    d.cover_q = cover_q;
    return d;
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
    Project t = two_material_project();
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
    Project p = two_material_project();
    const std::size_t c0 = joint(p, 0, 0, 0), c1 = joint(p, 6, 0, 0), c2 = joint(p, 6, 4, 0), c3 = joint(p, 0, 4, 0),
                      mid = joint(p, 2, 0, 0);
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
    Project p = two_material_project();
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

TEST(Build, MaterialsTakeStandardProperties) {
    Project p = two_material_project();
    struct Steel {
        double fy, fu;
    } grades[] = {{210, 340}, {240, 370}, {250.4, 410}, {290, 500}, {410, 550}, {345, 450}, {300, 420}};
    p.materials.clear();
    for (const auto& g : grades) p.materials.push_back({"S", MaterialKind::Steel, 1, 0.1, 70, g.fy * 1000, 1, false});
    p.materials.push_back({"K30", MaterialKind::Concrete, 1, 0.1, 23, 30000, 0, false});
    p.materials.push_back({"manual", MaterialKind::Steel, 1.5e8, 0.25, 70, 240000, 123, true});
    p.materials.push_back({"K0", MaterialKind::Concrete, 5, 0.1, 23, 0, 0, false});
    p.materials.push_back({"S0", MaterialKind::Steel, 5, 0.1, 70, 0, 77, false});
    p.sections.clear();
    p.slab_types.clear();
    std::vector<std::string> warnings;
    const auto m = build_fe_model(p, warnings);
    ASSERT_TRUE(m.ok()) << m.error();
    for (std::size_t k = 0; k < std::size(grades); ++k) {
        SCOPED_TRACE(grades[k].fy);
        EXPECT_DOUBLE_EQ(m->materials[k].fu, grades[k].fu * 1000);  // 300 MPa: 1.4 fy
        EXPECT_DOUBLE_EQ(m->materials[k].e, 2e8);
        EXPECT_DOUBLE_EQ(m->materials[k].nu, 0.3);
        EXPECT_DOUBLE_EQ(m->materials[k].unit_weight, 77);
    }
    const auto& c = m->materials[7];
    EXPECT_NEAR(c.e, 4700 * std::sqrt(30.0) * 1000, 1e-6);  // Ec = 4700 √fc' MPa
    EXPECT_DOUBLE_EQ(c.nu, 0.2);
    EXPECT_DOUBLE_EQ(c.unit_weight, 24);
    EXPECT_DOUBLE_EQ(m->materials[8].e, 1.5e8);  // manual: as entered
    EXPECT_DOUBLE_EQ(m->materials[8].fu, 123);
    EXPECT_DOUBLE_EQ(m->materials[9].e, 5);  // fc' 0 keeps E
    EXPECT_DOUBLE_EQ(m->materials[9].unit_weight, 24);
    EXPECT_DOUBLE_EQ(m->materials[10].fu, 77);  // fy 0 keeps fu
    EXPECT_TRUE(warnings.empty());
}

TEST(Build, MembersCarryRigidZonesOffsetsAndReleases) {
    struct Case {
        double ri, rj, len, ei, ej;
    } cases[] = {
        {1.0, 1.0, 2.0, 0.9, 0.9},  // scaled to leave 10 % flexible
        {0.5, 0.5, 2.0, 0.5, 0.5},
        {-1.0, 0.3, 2.0, 0.0, 0.3},  // negative counts as 0
        {2.0, 0.0, 2.0, 1.8, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ri * 10 + c.rj);
        Project p = two_material_project();
        frame(p, joint(p, 0, 0, 0), joint(p, c.len, 0, 0));
        p.frames[0].rigid_i = c.ri;
        p.frames[0].rigid_j = c.rj;
        std::vector<std::string> w;
        const auto m = build_fe_model(p, w);
        ASSERT_TRUE(m.ok());
        EXPECT_NEAR(m->frames[0].offset_i.x, c.ei, 1e-12);
        EXPECT_NEAR(m->frames[0].offset_j.x, -c.ej, 1e-12);
    }
    Project p = two_material_project();
    frame(p, joint(p, 0, 0, 0), joint(p, 6, 0, 0));
    p.frames[0].cardinal = 1;  // bottom-left of 300 × 500: (+0.25, +0.15)
    p.frames[0].release_j = true;
    p.frames[0].beta = 30;
    p.frames[0].truss = false;
    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    const fea::FeMember& f = m->frames[0];
    EXPECT_EQ(f.name, "1");
    EXPECT_DOUBLE_EQ(f.angle, 30);
    EXPECT_DOUBLE_EQ(f.offset_i.y, 0.25);
    EXPECT_DOUBLE_EQ(f.offset_i.z, 0.15);
    EXPECT_DOUBLE_EQ(f.offset_j.y, 0.25);
    const std::array<bool, 12> rel = {false, false, false, false, false, false, false, false, false, false, true, true};
    EXPECT_EQ(f.releases, rel);
    EXPECT_EQ(m->joints[1].name, "2");
}

TEST(Build, CrackedSectionsAreMadeOncePerRole) {
    Project p = two_material_project();
    p.design.crack_column = 0.7;
    p.design.crack_beam = 0.35;
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 0, 0, 3), c = joint(p, 5, 0, 3), d = joint(p, 5, 0, 0);
    frame(p, a, b), frame(p, b, c), frame(p, d, c), frame(p, c, b);  // column, beam, column, beam
    frame(p, a, c, 1);                                               // a steel brace keeps its section
    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->sections.size(), 4u);
    EXPECT_EQ(m->sections[2].name, "K 300×500 (retak 0.70Ig)");
    EXPECT_EQ(m->sections[3].name, "K 300×500 (retak 0.35Ig)");
    const double i33 = 0.3 * 0.5 * 0.5 * 0.5 / 12;
    EXPECT_NEAR(m->sections[2].props.i33, 0.7 * i33, 1e-15);
    EXPECT_NEAR(m->sections[3].props.i22, 0.35 * 0.5 * 0.3 * 0.3 * 0.3 / 12, 1e-15);
    EXPECT_DOUBLE_EQ(m->sections[3].props.a, 0.15);
    const std::size_t expect[] = {2, 3, 2, 3, 1};
    for (std::size_t f = 0; f < 5; ++f) EXPECT_EQ(m->frames[f].section, expect[f]) << f;
    EXPECT_EQ(m->frames[3].name, "4");

    for (double k : {1.0, 0.0}) {
        p.design.crack_column = p.design.crack_beam = k;
        const auto n = build_fe_model(p, w);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(n->sections.size(), 2u);
        EXPECT_EQ(n->frames[0].section, 0u);
    }
}

TEST(Build, DiaphragmsPerFlatFloor) {
    Project p = two_material_project();
    auto slab = [&](double z0, double z2, bool diaphragm, AreaKind kind) {
        const std::size_t a = joint(p, 0, 0, z0), b = joint(p, 4, 0, z0), c = joint(p, 4, 4, z2),
                          d = joint(p, 0, 4, z2);
        const std::size_t ar = area(p, {a, b, c, d});
        p.areas[ar].diaphragm = diaphragm;
        p.areas[ar].kind = kind;
    };
    slab(7.0, 7.0, true, AreaKind::Slab);
    slab(3.5, 3.5, true, AreaKind::Slab);
    slab(3.5, 5.0, true, AreaKind::Slab);  // sloped: no level, its low joints still tied
    slab(10.0, 10.0, true, AreaKind::Panel);
    slab(12.0, 12.0, false, AreaKind::Slab);
    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->diaphragms.size(), 2u);
    EXPECT_EQ(m->diaphragms[0].name, "D1 (z=3.50)");
    EXPECT_EQ(m->diaphragms[1].name, "D2 (z=7.00)");
    EXPECT_EQ(m->joints[0].diaphragm, std::optional<std::size_t>(1));
    EXPECT_EQ(m->joints[4].diaphragm, std::optional<std::size_t>(0));
    EXPECT_EQ(m->joints[8].diaphragm, std::optional<std::size_t>(0));
    EXPECT_EQ(m->joints[10].diaphragm, std::nullopt);  // z = 5, no level there
    EXPECT_EQ(m->joints[12].diaphragm, std::nullopt);  // panel
    EXPECT_EQ(m->joints[16].diaphragm, std::nullopt);  // not a diaphragm
}

TEST(Build, SlabSelfWeightGoesToTheEdges) {
    // 120 mm × 24 kN/m³ × factor 1 = 2.88 kN/m² on 6 m × 4 m = 69.12 kN
    Project p = rect_panel(6, 4, Distribution::TwoWay);
    p.materials[0].unit_weight = 24;
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    add_case(p, "LIVE", CaseKind::Live, 0.0);
    add_case(p, "HALF", CaseKind::Dead, 0.5);
    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    const double totals[] = {69.12, 0.0, 34.56};
    for (std::size_t c = 0; c < 3; ++c) {
        double sum = 0;
        for (const auto& [l, f] : m->cases[c].frame_loads) sum += gravity_total(l, length_of(p, f));
        EXPECT_NEAR(sum, totals[c], 1e-9) << c;
    }
    EXPECT_DOUBLE_EQ(std::get<fea::DistributedLoad>(m->cases[0].frame_loads[0].first).wb, 2.88 * 2);
    EXPECT_TRUE(w.empty());
    // a shell slab or a wall takes no edge loads here
    p.areas[0].shell = true;
    const auto s = build_fe_model(p, w);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s->cases[0].frame_loads.empty());
}

TEST(Build, UnsupportedEdgesAreWarnedOnce) {
    Project p = rect_panel(6, 4, Distribution::TwoWay);
    p.frames.erase(p.frames.begin() + 1);
    const std::size_t c = add_case(p, "LIVE", CaseKind::Live);
    p.cases[c].area_loads = {{0, 2.5}, {5, 1.0}};  // the second names no area: ignored
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(w.size(), 1u);
    // the 4 m edge left without its beam, loaded by both cases: 2 × 4 = 8 m, on the one panel A1
    EXPECT_EQ(w[0], "Beban area tidak tersalur pada tepi tanpa balok (total panjang 8.00 m pada 1 area: A1)");
}

// Every case of a building: the loads of the model add up to the loads of the project.
TEST(Build, LoadsAreConserved) {
    Project p = building(2, 2, 2);
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    const std::size_t sdl = add_case(p, "SDL", CaseKind::SuperDead);
    const std::size_t live = add_case(p, "LIVE", CaseKind::Live);
    add_case(p, "EMPTY", CaseKind::Other);
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        p.cases[sdl].area_loads.push_back({a, 1.5});
        p.cases[live].area_loads.push_back({a, a % 2 ? 2.5 : 4.0});
    }
    // members 9 … 14 are the 6 m beams of the first floor, 15 … 20 its 4 m beams
    p.cases[live].frame_loads.push_back({20, fea::DistributedLoad{LoadDir::Gravity, 0, 0, 3, 3}});
    p.cases[live].frame_loads.push_back({14, fea::DistributedLoad{LoadDir::Gravity, 1, 4, 2, 5}});
    p.cases[live].frame_loads.push_back({15, fea::PointLoad{LoadDir::Gravity, 2, 12}});
    p.cases[live].frame_loads.push_back({9999, fea::PointLoad{LoadDir::Gravity, 2, 12}});  // dropped
    p.cases[sdl].joint_loads.push_back({20, {0, 0, -7, 0, 0, 0}});
    p.cases[sdl].joint_loads.push_back({9999, {0, 0, -7, 0, 0, 0}});  // dropped
    p.design.steel_dam = true;
    p.sections[0].material = 1;  // steel members: the direct-analysis copy must keep their weight

    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok()) << m.error();
    EXPECT_TRUE(w.empty());
    const auto invalid = fea::validate_fe_model(*m);
    EXPECT_FALSE(invalid) << invalid->to_string();
    // project side, by hand: slab 6 × 4 m, 0.12 × 24 kN/m³ per m², the unit weight the frames take
    // too for a concrete not entered by hand (the file holds 23.5)
    const double slab_area = 24.0, n_slabs = double(p.areas.size());
    double area_live = 0;
    for (std::size_t a = 0; a < p.areas.size(); ++a) area_live += (a % 2 ? 2.5 : 4.0) * slab_area;
    const double member_live = 3 * 4.0 + 0.5 * (2 + 5) * 3 + 12;
    const double expected[] = {0.12 * 24.0 * slab_area * n_slabs, 1.5 * slab_area * n_slabs, area_live + member_live,
                               0.0};
    const double joint_fz[] = {0, -7, 0, 0};
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(p.cases[c].name);
        double sum = 0, fz = 0;
        for (const auto& [l, f] : m->cases[c].frame_loads) sum += gravity_total(l, length_of(p, f));
        for (const auto& jl : m->cases[c].joint_loads) fz += jl.values[2];
        EXPECT_NEAR(sum, expected[c], 1e-9 * std::max(1.0, expected[c]));
        EXPECT_DOUBLE_EQ(fz, joint_fz[c]);
    }
    // member self weight: Σ A γ L of the model equals that of the steel sections at 77 kN/m³
    double model_weight = 0, true_weight = 0;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const fea::FeSection& s = m->sections[m->frames[f].section];
        model_weight += s.props.a * m->materials[s.material].unit_weight * length_of(p, f);
        true_weight += 0.15 * 77.0 * length_of(p, f);
    }
    EXPECT_NEAR(model_weight, true_weight, 1e-9 * true_weight);
    EXPECT_EQ(m->sections.back().name, "K 300×500 (DAM 0,8)");
    EXPECT_DOUBLE_EQ(m->sections.back().props.a, 0.8 * 0.15);
    EXPECT_NEAR(m->sections.back().props.i33, 0.8 * 0.3 * 0.125 / 12, 1e-15);
    EXPECT_EQ(m->sections.size(), 3u);  // steel members are not cracked
    EXPECT_EQ(m->materials.size(), 3u);
    EXPECT_EQ(m->materials[0].name, "K25");
}

TEST(Build, MassSourcesAndPDeltaTerms) {
    Project p = two_material_project();
    frame(p, joint(p, 0, 0, 0), joint(p, 0, 0, 3));
    add_case(p, "DEAD", CaseKind::Dead, 1);
    add_case(p, "SDL", CaseKind::SuperDead);
    add_case(p, "LIVE", CaseKind::Live);
    add_case(p, "LIVE [pola 1]", CaseKind::Live);
    p.cases.back().origin = CaseOrigin::Pattern1;
    add_case(p, "Lr", CaseKind::RoofLive);
    p.modal.mass_cases = {{"DEAD", 1.0}, {"NONE", 1.0}, {"LIVE", 0.3}};
    p.modal.modes = 9;
    p.modal.vertical_mass = false;
    std::vector<std::string> w;
    auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->mass_cases, (std::vector<std::pair<std::size_t, double>>{{0, 1.0}, {2, 0.3}}));
    EXPECT_EQ(m->settings.modes, 9u);
    EXPECT_TRUE(m->settings.lateral_mass_only);
    EXPECT_TRUE(m->settings.p_delta_terms.empty());
    EXPECT_EQ(m->settings.p_delta_passes, 0u);
    p.design.p_delta = true;
    m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    const auto& t = m->settings.p_delta_terms;
    ASSERT_EQ(t.size(), 3u);  // 1.2 DEAD + 1.2 SDL + 0.5 LIVE, not the pattern copy
    EXPECT_EQ(t[0].case_, 0u);
    EXPECT_DOUBLE_EQ(t[0].factor, 1.2);
    EXPECT_EQ(t[1].case_, 1u);
    EXPECT_EQ(t[2].case_, 2u);
    EXPECT_DOUBLE_EQ(t[2].factor, 0.5);
    EXPECT_EQ(m->settings.p_delta_passes, 2u);
    EXPECT_EQ(m->settings.stations, 11u);
    EXPECT_FALSE(m->settings.shear_deformation);
}

TEST(Build, RoofLoadsGoToCasesOfTheirKind) {
    // a 12 × 8 ring at 3.5 m with a gable roof
    Project p = ring_of_beams();
    RoofDef d = gable_roof(0.5);
    d.rain = 1;
    p.roof = d;
    std::vector<std::string> w;
    auto m = build_fe_model(p, w);  // no cases at all
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], "Atap: beban mati tidak dipakai karena belum ada kasus beban jenisnya (Definisi › Kasus beban).");
    EXPECT_EQ(w[1].substr(0, 20), "Atap: beban hidup Lr");
    EXPECT_EQ(w[2].substr(0, 19), "Atap: beban hujan R");

    add_case(p, "DEAD", CaseKind::Dead, 1);
    const std::size_t auto_sdl = add_case(p, "SDL-auto", CaseKind::SuperDead);
    p.cases[auto_sdl].auto_ = true;
    add_case(p, "Lr-NX", CaseKind::RoofLive);
    p.cases.back().origin = CaseOrigin::NotionalX;
    add_case(p, "Lr", CaseKind::RoofLive);
    add_case(p, "R", CaseKind::Rain);
    w.clear();
    m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(w.empty());
    const RoofResult r = generate_roof(p, d);
    auto sum = [&](std::size_t c) {
        double s = 0;
        for (const auto& [l, f] : m->cases[c].frame_loads) s += gravity_total(l, length_of(p, f));
        return s;
    };
    // gable roof: qD × (span) × (length) reaches the dead case (an automatic SDL is passed over)
    EXPECT_NEAR(sum(0), r.dead_q * 8 * 12, 1e-9);
    EXPECT_TRUE(m->cases[1].frame_loads.empty());
    EXPECT_TRUE(m->cases[2].frame_loads.empty());
    EXPECT_NEAR(sum(3), r.live_q * 8 * 12, 1e-9);
    EXPECT_NEAR(sum(4), 0.16 * 8 * 12, 1e-9);
}

TEST(Build, RefusesReferencesOutsideTheLists) {
    struct Case {
        const char* name;
        void (*spoil)(Project&);
        const char* message;
    } cases[] = {
        {"member joint", [](Project& p) { p.frames[0].j = 40; }, "Batang 1 memakai titik nomor 41 yang tidak ada."},
        {"member section", [](Project& p) { p.frames[1].section = 7; },
         "Batang 2 memakai penampang nomor 8 yang tidak ada."},
        {"section material", [](Project& p) { p.sections[1].material = 5; },
         "Penampang \"S 300×500\" memakai material nomor 6 yang tidak ada."},
        {"area joint", [](Project& p) { p.areas[0].joints[2] = 99; }, "Area 1 memakai titik nomor 100 yang tidak ada."},
        {"area slab type", [](Project& p) { p.areas[0].slab = 3; },
         "Area 1 memakai tipe pelat nomor 4 yang tidak ada."},
        {"slab type material", [](Project& p) { p.slab_types[0].material = 9; },
         "Tipe pelat \"S120\" memakai material nomor 10 yang tidak ada."},
        {"areas without slab types", [](Project& p) { p.slab_types.clear(); },
         "Model memiliki area tetapi belum ada tipe pelat (Definisi › Tipe pelat)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = rect_panel(6, 4, Distribution::TwoWay);
        add_case(p, "DEAD", CaseKind::Dead, 1.0);
        c.spoil(p);
        std::vector<std::string> w;
        const auto m = build_fe_model(p, w);
        ASSERT_FALSE(m.ok());
        EXPECT_NE(m.error().find(c.message), std::string::npos) << m.error();
        EXPECT_EQ(check_model_references(p), std::vector<std::string>{c.message});
    }
    // every problem is listed
    Project p = rect_panel(6, 4, Distribution::TwoWay);
    p.frames[0].i = 50;
    p.areas[0].slab = 2;
    EXPECT_EQ(check_model_references(p).size(), 2u);
    EXPECT_TRUE(check_model_references(rect_panel(6, 4, Distribution::OneWay)).empty());
}

TEST(Build, EmptyProjectGivesJointsAndCasesOnly) {
    Project p = two_material_project();
    joint(p, 0, 0, 0);
    add_case(p, "DEAD", CaseKind::Dead, 1);
    p.info.name = "Gudang";
    std::vector<std::string> w;
    const auto m = build_fe_model(p, w);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->name, "Gudang");
    EXPECT_EQ(m->joints.size(), 1u);
    EXPECT_EQ(m->cases.size(), 1u);
    EXPECT_TRUE(m->frames.empty());
    EXPECT_TRUE(m->combos.empty());
    EXPECT_TRUE(m->shells.empty());
}

// --- wind load cases ----------------------------------------------------------------------------

namespace {

// A 30 m (X) × 10 m (Y) building with joints on the grid x = 0, 15, 30 and y = 0, 5, 10 at the
// levels 0, 3, 6, 9 m, and the empty cases "WX" and "WY". Wind exposure C, Kd 0.85, G 0.85.
Project enclosed_building(double v) {
    Project p = two_material_project();
    for (double z : {0.0, 3.0, 6.0, 9.0})
        for (double x : {0.0, 15.0, 30.0})
            for (double y : {0.0, 5.0, 10.0}) joint(p, x, y, z);
    for (std::size_t j = 0; j + 9 < p.joints.size(); ++j) frame(p, j, j + 9);  // the columns
    add_case(p, "WX", CaseKind::Wind);
    add_case(p, "WY", CaseKind::Wind);
    p.wind.enabled = true;
    p.wind.v = v;
    return p;
}

fea::FeModel model_or_die(const Project& p) {
    std::vector<std::string> w;
    auto m = build_fe_model(p, w);
    EXPECT_TRUE(m.ok());
    return m.ok() ? std::move(*m) : fea::FeModel{};
}

const fea::FeCase& case_named(const fea::FeModel& m, const std::string& name) {
    for (const auto& c : m.cases)
        if (c.name == name) return c;
    static const fea::FeCase none;
    ADD_FAILURE() << "no case " << name;
    return none;
}

// Sum of the joint loads' component `axis` over the joints that `pick` accepts.
template <class Pick>
double joint_sum(const fea::FeModel& m, const fea::FeCase& c, std::size_t axis, Pick&& pick) {
    double s = 0;
    for (const auto& jl : c.joint_loads)
        if (pick(m.joints[jl.joint].pos)) s += jl.values[axis];
    return s;
}

}  // namespace

TEST(Build, WindKzFollowsTheExposureTable) {
    // SNI 1727 Table 26.10-1 (printed to two decimals): 0–4.6 m B 0.57, C 0.85, D 1.03;
    // 9.1 m B 0.70, C 0.98, D 1.16; 30.5 m B 0.99, C 1.26, D 1.43. The formula floors h at 4.6 m.
    struct Row {
        Exposure e;
        double h, table;
    } rows[] = {
        {Exposure::B, 0.0, 0.57}, {Exposure::C, 0.0, 0.85},  {Exposure::D, 0.0, 1.03},  {Exposure::B, 4.6, 0.57},
        {Exposure::C, 4.6, 0.85}, {Exposure::D, 4.6, 1.03},  {Exposure::B, 9.1, 0.70},  {Exposure::C, 9.1, 0.98},
        {Exposure::D, 9.1, 1.16}, {Exposure::B, 30.5, 0.99}, {Exposure::C, 30.5, 1.26}, {Exposure::D, 30.5, 1.43},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(int(r.e)) + " at " + std::to_string(r.h));
        EXPECT_NEAR(wind_kz(r.e, r.h), r.table, 0.01);
    }
    // 2.01 × (10 / zg)^(2/α): B (10/365.76)^(2/7) → 0.718735, C → 1.000933, D (10/213.36)^(2/11.5)
    // → 1.180446; below 4.6 m the value at 4.6 m
    EXPECT_NEAR(wind_kz(Exposure::B, 10), 0.718735, 1e-6);
    EXPECT_NEAR(wind_kz(Exposure::C, 10), 1.000933, 1e-6);
    EXPECT_NEAR(wind_kz(Exposure::D, 10), 1.180446, 1e-6);
    EXPECT_DOUBLE_EQ(wind_kz(Exposure::C, 1.0), wind_kz(Exposure::C, 4.6));
    // qz = 0.613 × 1.180446 × Kzt 1.2 × Kd 0.85 × Ke 0.9 × 40² / 1000 = 1.062843 kPa
    WindSettings w;
    w.exposure = Exposure::D;
    w.v = 40;
    w.kzt = 1.2;
    w.ke = 0.9;
    EXPECT_NEAR(wind_qz(w, 10), 1.062843, 1e-6);
}

TEST(Build, WindLeewardCpAndFacadeShares) {
    // SNI 1727 Figure 27.3-1, leeward wall: L/B 0–1 −0.5, 2 −0.3, ≥ 4 −0.2, linear between
    const std::pair<double, double> cp[] = {{0.3, -0.5}, {1, -0.5}, {1.5, -0.4}, {2, -0.3},
                                            {3, -0.25},  {4, -0.2}, {6, -0.2}};
    for (const auto& [r, v] : cp) EXPECT_NEAR(leeward_cp(r), v, 1e-12) << "L/B " << r;
    struct Row {
        std::vector<double> s, share;
    } rows[] = {
        {{0, 5, 10}, {0.25, 0.5, 0.25}},
        {{0, 2, 10}, {0.1, 0.5, 0.4}},  // halves of 2 and 8 m over 10 m
        {{4}, {1.0}},
        {{3, 3}, {0.5, 0.5}},  // no width: equal shares
        {{}, {}},
    };
    for (const Row& r : rows) {
        const auto got = facade_shares(r.s);
        ASSERT_EQ(got.size(), r.share.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], r.share[k], 1e-12);
    }
}

TEST(Build, EnclosedWindStoreyForces) {
    // Exposure C, Kd 0.85, Kzt = Ke = 1, G 0.85; h = 9 m: Kz = 2.01 (9/274.32)^(2/9.5) = 0.978976.
    // Wind X: L = 30, B = 10, L/B = 3 → Cp −0.25; wind Y: L/B = 1/3 → Cp −0.5.
    // Levels 3, 6, 9 m with t = 3, 3, 1.5 m; the base takes nothing.
    // V = 50: qz = 0.613 Kz 0.85 × 2500 / 1000 = 1.302563 Kz: qh = 1.275238;
    //   X: pl = 0.25 × 1.275238 × 0.85 = 0.270988
    //   z = 3 (Kz at 4.6 m = 0.849976): qz 1.107200, pw = 0.8 × 1.107200 × 0.85 = 0.752896,
    //        F = (0.752896 + 0.270988) × 10 × 3 = 30.716522134, windward 0.735333234
    //   z = 6 (Kz 0.898876): qz 1.170899, pw 0.796211, F = 32.015981340, windward 0.746075483
    //   z = 9: pw = 0.8 qh G, pl = 0.25 qh G: windward 0.8 / 1.05, F = 1.138150 × 15 = 17.072249439
    //   Y: pl = 0.5 qh G; z = 3 F = 1.294873 × 30 × 3 = 116.538494170, z = 9 windward 0.8/1.3
    // V = 30: every pw + pl is below 0.77 kPa, so p = 0.77: F = 0.77 × 10 × 3 = 23.1 at 3 and 6 m,
    //   11.55 at 9 m; the facade split still uses pw / (pw + pl): 0.735333234 at 3 m.
    struct Level {
        double z, kz, qz, force, windward;
    };
    struct Row {
        double v;
        char dir;
        std::vector<Level> levels;
    } rows[] = {
        {50,
         'X',
         {{3, 0.849976, 1.107200, 30.716522134, 0.735333234},
          {6, 0.898876, 1.170899, 32.015981340, 0.746075483},
          {9, 0.978976, 1.275238, 17.072249439, 0.8 / 1.05}}},
        {50,
         'Y',
         {{3, 0.849976, 1.107200, 116.538494170, 0.581444261},
          {6, 0.898876, 1.170899, 120.436871790, 0.594992341},
          {9, 0.978976, 1.275238, 63.411212200, 0.8 / 1.3}}},
        {30,
         'X',
         {{3, 0.849976, 0.398592, 23.1, 0.735333234},
          {6, 0.898876, 0.421524, 23.1, 0.746075483},
          {9, 0.978976, 0.459086, 11.55, 0.8 / 1.05}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("V ") + std::to_string(r.v) + " " + r.dir);
        Project p = enclosed_building(r.v);
        fea::FeModel m = model_or_die(p);
        const auto levels = add_wind_cases(p, m, nullptr);
        std::vector<WindLevel> dir_levels;
        for (const auto& l : levels)
            if (l.direction == r.dir) dir_levels.push_back(l);
        ASSERT_EQ(dir_levels.size(), r.levels.size());
        const std::size_t axis = r.dir == 'X' ? 0 : 1;
        const fea::FeCase& c = case_named(m, std::string("W") + r.dir);
        EXPECT_TRUE(c.frame_loads.empty());
        for (std::size_t k = 0; k < r.levels.size(); ++k) {
            const Level& e = r.levels[k];
            SCOPED_TRACE(e.z);
            EXPECT_NEAR(dir_levels[k].z, e.z, 1e-12);
            EXPECT_NEAR(dir_levels[k].kz, e.kz, 1e-6);
            EXPECT_NEAR(dir_levels[k].qz, e.qz, 1e-6);
            EXPECT_NEAR(dir_levels[k].force, e.force, 1e-5);
            auto at = [&](double facade) {
                return [=](const Vec3& q) {
                    const double s = axis == 0 ? q.x : q.y;
                    return std::abs(q.z - e.z) < 1e-9 && std::abs(s - facade) < 1e-9;
                };
            };
            const double leeward_at = axis == 0 ? 30 : 10;
            EXPECT_NEAR(joint_sum(m, c, axis, at(0)), e.windward * e.force, 1e-5);
            EXPECT_NEAR(joint_sum(m, c, axis, at(leeward_at)), (1 - e.windward) * e.force, 1e-5);
        }
        // three joints per facade line and level, nothing at the base or across the wind
        EXPECT_EQ(c.joint_loads.size(), 3u * 2u * 3u);
        for (const auto& jl : c.joint_loads) {
            EXPECT_GT(m.joints[jl.joint].pos.z, 0.0);
            for (std::size_t d = 0; d < 6; ++d) {
                if (d != axis) {
                    EXPECT_EQ(jl.values[d], 0.0);
                }
            }
        }
    }
    // windward facade at x = 0, wind X, V = 50, level 3: joints at y = 0, 5, 10 take 1/4, 1/2, 1/4
    Project p = enclosed_building(50);
    fea::FeModel m = model_or_die(p);
    add_wind_cases(p, m, nullptr);
    const fea::FeCase& wx = case_named(m, "WX");
    const double windward3 = 0.735333234 * 30.716522134;
    for (const auto& [y, share] : {std::pair{0.0, 0.25}, {5.0, 0.5}, {10.0, 0.25}})
        EXPECT_NEAR(joint_sum(m, wx, 0, [&, y = y](const Vec3& q) { return q.x == 0 && q.y == y && q.z == 3; }),
                    share * windward3, 1e-5);
}

TEST(Build, EnclosedWindUsesStoreyLevelsAndKeepsTheWholeForce) {
    // The wind building of EnclosedWindStoreyForces at V = 50, with a wall meshed on the windward
    // facade (mesh rows at 1 and 2 m are no storeys), a level defined above the building (not
    // loaded) and the leeward line x = 30 stopping at 6 m: level 9's leeward share goes to the
    // leeward joints at 6 m, and every level reports and applies its whole storey force.
    Project p = enclosed_building(50);
    std::vector<bool> keep(p.joints.size(), true);
    for (std::size_t j = 0; j < p.joints.size(); ++j) keep[j] = !(p.joints[j].pos.x == 30 && p.joints[j].pos.z == 9);
    retain_joints(p, keep);
    p.level_defs = {3.0, 12.0};
    PArea wall;
    wall.kind = AreaKind::Wall;
    for (const Vec3& c : {Vec3{0, 0, 0}, Vec3{0, 10, 0}, Vec3{0, 10, 3}, Vec3{0, 0, 3}})
        wall.joints.push_back(joint_at_or_add_v(p, c));
    p.areas.push_back(wall);
    p.design.mesh_size = 1.0;
    fea::FeModel m = model_or_die(p);
    std::vector<std::string> warnings;
    const auto map = mesh_areas(p, m, warnings);
    ASSERT_TRUE(map.has_value());
    ASSERT_TRUE(std::any_of(m.joints.begin(), m.joints.end(),
                            [](const fea::FeJoint& j) { return std::abs(j.pos.z - 1) < 1e-9; }));
    p.wind.dir_y = false;
    const auto levels = add_wind_cases(p, m, &*map);
    ASSERT_EQ(levels.size(), 3u);
    const double force[3] = {30.716522134, 32.015981340, 17.072249439};
    const double windward[3] = {0.735333234, 0.746075483, 0.8 / 1.05};
    const fea::FeCase& c = case_named(m, "WX");
    double total = 0;
    for (const auto& jl : c.joint_loads) total += jl.values[0];
    EXPECT_NEAR(total, force[0] + force[1] + force[2], 1e-5);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(levels[k].z, 3.0 * (k + 1), 1e-12);
        EXPECT_NEAR(levels[k].force, force[k], 1e-5);
    }
    auto facade = [&](double x, double z) {
        return joint_sum(m, c, 0, [=](const Vec3& q) { return std::abs(q.x - x) < 1e-9 && std::abs(q.z - z) < 1e-9; });
    };
    EXPECT_NEAR(facade(0, 1) + facade(0, 2), 0.0, 1e-12);
    EXPECT_NEAR(facade(0, 3), windward[0] * force[0], 1e-5);  // spread over the wall's mesh nodes
    EXPECT_NEAR(facade(30, 6), (1 - windward[1]) * force[1] + (1 - windward[2]) * force[2], 1e-5);
    EXPECT_NEAR(facade(0, 9), windward[2] * force[2], 1e-5);
}

TEST(Build, WindWithoutPressureLoadsNothing) {
    // V = 0: pw + pl = 0, the facade split is undefined; the levels are listed with no force
    Project p = enclosed_building(0);
    fea::FeModel m = model_or_die(p);
    const auto levels = add_wind_cases(p, m, nullptr);
    ASSERT_EQ(levels.size(), 6u);
    for (const auto& l : levels) EXPECT_EQ(l.force, 0.0);
    EXPECT_TRUE(case_named(m, "WX").joint_loads.empty());
    EXPECT_TRUE(case_named(m, "WY").joint_loads.empty());
}

TEST(Build, WindCasesAreFilledOnlyWhenAsked) {
    struct Row {
        const char* name;
        bool enabled, dir_x, auto_, user_joint_load, keep_case;
        bool generated;  // WX holds wind joint loads afterwards
        bool user_kept;  // the user's member load on WX survives
    } rows[] = {
        {"generated", true, true, true, true, true, true, false},
        {"wind off", false, true, true, false, true, false, true},
        {"direction off", true, false, true, false, true, false, true},
        {"manual case with joint loads", true, true, false, true, true, false, true},
        {"manual case with member loads only", true, true, false, false, true, true, false},
        {"no WX case", true, true, true, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = enclosed_building(50);
        frame(p, 0, 1);
        p.wind.enabled = r.enabled;
        p.wind.dir_x = r.dir_x;
        p.wind.auto_ = r.auto_;
        PCase& wx = p.cases[0];
        wx.frame_loads.push_back({0, fea::DistributedLoad{LoadDir::GlobalX, 0, 0, 2, 2}});
        if (r.user_joint_load) wx.joint_loads.push_back({0, {5, 0, 0, 0, 0, 0}});
        if (!r.keep_case) wx.name = "W-X";
        fea::FeModel m = model_or_die(p);
        const auto levels = add_wind_cases(p, m, nullptr);
        const fea::FeCase& c = m.cases[0];
        const bool wind_rows =
            std::any_of(levels.begin(), levels.end(), [](const WindLevel& l) { return l.direction == 'X'; });
        EXPECT_EQ(wind_rows, r.generated);
        EXPECT_EQ(c.joint_loads.size() == 18u, r.generated);
        EXPECT_EQ(c.frame_loads.size() == 1u, r.user_kept || !r.keep_case);
    }
}

TEST(Build, OpenFrameWindOnMembers) {
    // Method B, exposure C, V 30, Kd 0.85, G 0.85, Cf 1.8, sections 300 × 500 → w_s = 0.5 m:
    // w = qz(zm) × G × Cf × w_s × sin(member, wind).
    //   column 0–3 m (zm 1.5, Kz at 4.6 m 0.849976): qz 0.398592, w = 0.398592 × 0.85 × 1.8 × 0.5
    //     = 0.304923 kN/m for wind X and Y
    //   beam along X at 3 m: parallel to WX → nothing; across WY → the full 0.304923
    //   beam at 45° in plan at 3 m: 0.304923 × 0.707107 = 0.215612 in both
    //   column 0–20 m (zm 10, Kz 1.000933): qz 0.469383, w = 0.359078
    //   a 20 × 30 mm hanger: w_s floored at 0.05 m: 0.398592 × 0.85 × 1.8 × 0.05 = 0.030492
    //   a member of zero length: nothing
    Project p = two_material_project();
    p.sections.push_back(rect_section("R 20×30", 1, 20, 30));
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 0, 0, 3), c = joint(p, 6, 0, 3), d = joint(p, 6, 0, 0),
                      e = joint(p, 6, 0, 20), f = joint(p, 4, 4, 3), g = joint(p, 4, 4, 1);
    frame(p, a, b);
    frame(p, b, c);
    frame(p, b, f);
    frame(p, d, e);
    frame(p, f, g, 2);
    frame(p, c, c);
    add_case(p, "WX", CaseKind::Wind);
    add_case(p, "WY", CaseKind::Wind);
    p.wind.enabled = true;
    p.wind.enclosed = false;
    fea::FeModel m = model_or_die(p);
    EXPECT_TRUE(add_wind_cases(p, m, nullptr).empty());
    const double s45 = std::sqrt(0.5);
    struct Expect {
        const char* name;
        LoadDir dir;
        std::vector<std::pair<std::size_t, double>> w;
    };
    const Expect cases[] = {
        {"WX", LoadDir::GlobalX, {{0, 0.304923}, {2, 0.304923 * s45}, {3, 0.359078}, {4, 0.030492}}},
        {"WY", LoadDir::GlobalY, {{0, 0.304923}, {1, 0.304923}, {2, 0.304923 * s45}, {3, 0.359078}, {4, 0.030492}}},
    };
    for (const Expect& x : cases) {
        SCOPED_TRACE(x.name);
        const fea::FeCase& wc = case_named(m, x.name);
        EXPECT_TRUE(wc.joint_loads.empty());
        ASSERT_EQ(wc.frame_loads.size(), x.w.size());
        for (std::size_t k = 0; k < x.w.size(); ++k) {
            const auto& [load, member] = wc.frame_loads[k];
            EXPECT_EQ(member, x.w[k].first);
            const auto& dl = std::get<fea::DistributedLoad>(load);
            EXPECT_EQ(dl.dir, x.dir);
            EXPECT_EQ(dl.a, 0.0);
            EXPECT_EQ(dl.b, 0.0);
            EXPECT_NEAR(dl.wa, x.w[k].second, 1e-6);
            EXPECT_EQ(dl.wa, dl.wb);
        }
    }
}

TEST(Build, OpenFrameWindGoesOntoMeshPieces) {
    // A 4 × 4 m shell slab at 3 m on four 300 × 500 beams, meshed at 1 m: each beam is four
    // pieces. Wind Y (exposure C, V 30, G 0.85, Cf 1.8) on the beam along X: w = 0.304923 kN/m
    // (Kz floored at 4.6 m) on every piece, 4 × 0.304923 in all; none on the embedded frames.
    Project p = two_material_project();
    const std::size_t c[4] = {joint(p, 0, 0, 3), joint(p, 4, 0, 3), joint(p, 4, 4, 3), joint(p, 0, 4, 3)};
    for (int k = 0; k < 4; ++k) frame(p, c[k], c[(k + 1) % 4]);
    area(p, {c[0], c[1], c[2], c[3]});
    p.areas[0].shell = true;
    p.design.mesh_size = 1.0;
    add_case(p, "WY", CaseKind::Wind);
    p.wind.enabled = true;
    p.wind.enclosed = false;
    fea::FeModel m = model_or_die(p);
    std::vector<std::string> warnings;
    const auto map = mesh_areas(p, m, warnings);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->pieces[0].size(), 4u);
    add_wind_cases(p, m, &*map);
    const fea::FeCase& wy = case_named(m, "WY");
    double total = 0;
    std::size_t on_beam0 = 0;
    for (const auto& [load, piece] : wy.frame_loads) {
        const auto& dl = std::get<fea::DistributedLoad>(load);
        const Vec3 pi = m.joints[m.frames[piece].i].pos, pj = m.joints[m.frames[piece].j].pos;
        const double len = std::hypot(pj.x - pi.x, pj.y - pi.y, pj.z - pi.z);
        EXPECT_NEAR(dl.wa, 0.304923, 1e-6);
        if (pi.y == 0 && pj.y == 0) {
            ++on_beam0;
            total += dl.wa * len;
        }
    }
    EXPECT_EQ(on_beam0, 4u);
    EXPECT_NEAR(total, 4 * 0.304923, 1e-5);
}

TEST(Build, RoofWindGoesToTheWindCases) {
    // A gable roof with wind on a 12 × 8 m ring at 3.5 m; the roof generator's own wind loads are
    // the reference. Wind off: "WX" gets only the roof loads, after the loads the builder gave it;
    // no "WY" case: its roof wind is dropped with the warning.
    Project p = ring_of_beams();
    RoofDef d = gable_roof(0.1);
    d.wind = true;
    p.roof = d;
    const std::size_t wx = add_case(p, "WX", CaseKind::Wind);
    p.cases[wx].frame_loads.push_back({4, fea::DistributedLoad{LoadDir::GlobalX, 0, 0, 1, 1}});
    const RoofResult roof = generate_roof(p, d);
    ASSERT_FALSE(roof.wind_x_loads.empty());
    ASSERT_FALSE(roof.wind_y_loads.empty());
    fea::FeModel m = model_or_die(p);
    EXPECT_TRUE(add_wind_cases(p, m, nullptr).empty());
    std::vector<std::string> warnings;
    add_roof_wind(p, m, nullptr, warnings);
    const fea::FeCase& c = case_named(m, "WX");
    ASSERT_EQ(c.frame_loads.size(), 1 + roof.wind_x_loads.size());
    EXPECT_EQ(c.frame_loads[0].second, 4u);
    for (std::size_t k = 0; k < roof.wind_x_loads.size(); ++k) {
        EXPECT_EQ(c.frame_loads[k + 1].second, roof.wind_x_loads[k].first);
        EXPECT_EQ(c.frame_loads[k + 1].first.index(), roof.wind_x_loads[k].second.index());
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Atap: angin atap arah Y tidak dipakai (kasus WY belum ada).");
    // no roof, or a roof switched off: nothing
    for (bool has_roof : {false, true}) {
        Project q = p;
        if (has_roof)
            q.roof->enabled = false;
        else
            q.roof.reset();
        fea::FeModel mq = model_or_die(q);
        std::vector<std::string> wq;
        add_roof_wind(q, mq, nullptr, wq);
        EXPECT_TRUE(wq.empty());
        EXPECT_EQ(case_named(mq, "WX").frame_loads.size(), 1u);
    }
}

// --- automatic combinations and quake cases -----------------------------------------------------

TEST(Build, MassSourceNamingNoCaseIsWarnedOnce) {
    // "LIVE" renamed to "HIDUP": its mass source names no case; one warning per missing name,
    // the other sources keep their cases and factors
    Project p = two_material_project();
    joint(p, 0, 0, 0);
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    add_case(p, "HIDUP", CaseKind::Live);
    p.modal.mass_cases = {{"DEAD", 1.0}, {"LIVE", 0.3}, {"SDL", 1.0}, {"LIVE", 0.5}};
    std::vector<std::string> warnings;
    auto m = build_fe_model(p, warnings);
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->mass_cases.size(), 1u);
    EXPECT_EQ(m->mass_cases[0], (std::pair<std::size_t, double>{0, 1.0}));
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"Sumber massa: kasus beban \"LIVE\" tidak ada; massanya tidak dihitung.",
                                        "Sumber massa: kasus beban \"SDL\" tidak ada; massanya tidak dihitung."}));
}
