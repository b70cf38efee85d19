// Slabs: the coefficient method (one- and two-way shares, strip bars, minimum thickness with
// and without edge beams, check mode), non-rectangular panels, the Wood–Armer design of meshed
// panels with its deflection ratio, and the slab sketch; hand calculations of SNI 2847:2019.
#include "design/shelldesign.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;

namespace {

// One panel at z = 3 m through the given plan corners; 150 mm slab of fc' 25 (24 kN/m³),
// fy 420, cover 20, Ø10. Case "SDL" 1.5 kPa and "LIVE" 6.0 kPa on the area.
Project panel(std::vector<std::pair<double, double>> corners, Distribution dist = Distribution::TwoWay) {
    Project p;
    Material c;
    c.name = "fc' 25";
    c.strength = 25000;
    c.unit_weight = 24;
    p.materials = {c};
    SlabType t;
    t.name = "S150";
    t.thickness_mm = 150;
    p.slab_types = {t};
    PArea a;
    for (const auto& [x, y] : corners) {
        PJoint j;
        j.pos = {x, y, 3.0};
        a.joints.push_back(p.joints.size());
        p.joints.push_back(j);
    }
    a.dist = dist;
    p.areas = {a};
    PCase sdl;
    sdl.name = "SDL";
    sdl.kind = CaseKind::SuperDead;
    sdl.area_loads = {{0, 1.5}};
    PCase live;
    live.name = "LIVE";
    live.kind = CaseKind::Live;
    live.area_loads = {{0, 6.0}};
    p.cases = {sdl, live};
    p.design.fy_main = 420;
    p.design.cover_slab = 20;
    p.design.d_slab = 10;
    return p;
}

Project rectangle(double a, double b) { return panel({{0, 0}, {a, 0}, {a, b}, {0, b}}); }

}  // namespace

TEST(Slab, CoefficientMomentsAndBars) {
    // dead = 0.15·24 + 1.5 = 5.1, live 6.0: qu = max(1.2·5.1 + 1.6·6, 1.4·5.1) = 15.72 kPa.
    // d = 150 − 20 − 5 = 125 mm; As,min = max(0.25·5, 1.4)/420·125 000 = 416.67 mm²/m.
    // 4 × 9: ly/lx = 2.25 → one-way: M = 15.72·4² = 251.52; Mx = (17.966, 25.152).
    //   Mu 25.152: k = 1 − 2·25.152e6/(0.9·1000·125²)/21.25 = 0.83166, ρ = 0.0044546,
    //   As = 556.83 → s = ⌊78.54e3/556.83 = 141.0⌋25 = 125; φMn = 28.213 → ratio 0.8915.
    //   my = 0: As = 0, s = min(78.54e3/(1.8·150) = 290.9, 300) → 275 (the 1.8·h steel).
    // 5 × 6: two-way, 6⁴/(5⁴ + 6⁴) = 0.67465 to lx: Mx = 0.67465·15.72·25 = 265.14 → (18.938,
    //   26.514), ρ = 0.0047081, As = 588.52, s = 125, ratio 0.93976; 0.32535 to ly: My =
    //   0.32535·15.72·36 = 184.12 → (13.152, 18.412), As,min governs, s = 175, ratio 0.90021.
    struct Case {
        const char* name;
        double a, b;
        double mx[2], my[2];
        double sx, sy, flexure;
    };
    const Case cases[] = {
        {"4 x 9 one-way", 4, 9, {17.966, 25.152}, {0, 0}, 125, 275, 0.8915},
        {"5 x 6 two-way", 5, 6, {18.938, 26.514}, {13.152, 18.412}, 125, 175, 0.93976},
        {"6 x 5 turned", 6, 5, {18.938, 26.514}, {13.152, 18.412}, 125, 175, 0.93976},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = design_slabs(rectangle(c.a, c.b), 0, 420);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->lx, std::min(c.a, c.b), 1e-12);
        EXPECT_NEAR(s->ly, std::max(c.a, c.b), 1e-12);
        EXPECT_NEAR(s->qu, 15.72, 1e-9);
        EXPECT_NEAR(s->mx[0], c.mx[0], 1e-3);
        EXPECT_NEAR(s->mx[1], c.mx[1], 1e-3);
        EXPECT_NEAR(s->my[0], c.my[0], 1e-3);
        EXPECT_NEAR(s->my[1], c.my[1], 1e-3);
        EXPECT_EQ(s->bar_x_d, 10.0);
        EXPECT_EQ(s->bar_x_s, c.sx);
        EXPECT_EQ(s->bar_y_s, c.sy);
        EXPECT_NEAR(s->ratio, std::max(c.flexure, s->ratio_t), 1e-4);
        EXPECT_GE(s->ratio, c.flexure - 1e-4);
    }
    // a two-way panel marked one-way carries everything along lx
    Project one = rectangle(5, 6);
    one.areas[0].dist = Distribution::OneWay;
    EXPECT_EQ(design_slabs(one, 0, 420)->my[1], 0.0);
}

TEST(Slab, MinimumThickness) {
    // one-way 4 × 9: 1000·4/24·(0.4 + 420/700) = 166.67 mm → ratio_t 1.111 and the note.
    // two-way 5 × 6 without beams: αfm = 0, ln = 6000, 6000·(0.8 + 0.3)/36 = 183.33 → 1.2222.
    // with 300 × 600 beams on all edges (I = 5.4e9 mm⁴): αf = 5.4e9/(5000·150³/12) = 3.84 and
    //   5.4e9/(6000·150³/12) = 3.20, αfm = 3.52 > 2; the two 5 m edges give ln = 6000 − 300;
    //   β = 1.2: 5700·1.1/(36 + 9·1.2) = 133.97 mm → 0.89316.
    const auto one = design_slabs(rectangle(4, 9), 0, 420);
    EXPECT_NEAR(one->ratio_t, 166.6667 / 150, 1e-5);
    EXPECT_EQ(one->note, "t < t min 167 mm (§8.3.1.2, αfm=0.0) — tebalkan atau hitung lendutan");
    EXPECT_NEAR(one->ratio, one->ratio_t, 1e-12);
    const auto flat = design_slabs(rectangle(5, 6), 0, 420);
    EXPECT_NEAR(flat->ratio_t, 183.3333 / 150, 1e-5);

    Project beams = rectangle(5, 6);
    FrameSection b;
    b.name = "B30x60";
    b.shape = shape::Rect{300, 600};
    beams.sections = {b};
    for (std::size_t k = 0; k < 4; ++k) beams.frames.push_back({(k + 1) % 4, k, 0});  // either direction counts
    const auto framed = design_slabs(beams, 0, 420);
    EXPECT_NEAR(framed->ratio_t, 133.9744 / 150, 1e-5);
    EXPECT_TRUE(framed->note.empty());
}

TEST(Slab, CheckModeSpacingAndBadInput) {
    // Ø10 at 40 entered: checked at the 50 mm floor and stored as 50;
    //   the My strip (18.412 kN·m): 1570.8 mm²/m, φMn = 65.003 → 0.28325.
    Project p = rectangle(5, 6);
    p.slab_types[0].check_mode = true;
    p.slab_types[0].rebar_d = 10;
    p.slab_types[0].rebar_s = 40;
    const auto s = design_slabs(p, 0, 420);
    EXPECT_EQ(s->bar_x_s, 50.0);
    EXPECT_EQ(s->bar_y_s, 50.0);
    // a candidate slab type without thickness gives no record
    SlabType none = p.slab_types[0];
    none.thickness_mm = 0;
    EXPECT_FALSE(design_slabs(p, 0, 420, none).has_value());
    EXPECT_FALSE(design_slabs(p, 7, 420).has_value());
    // a slab too thin for its moment
    SlabType thin = p.slab_types[0];
    thin.thickness_mm = 40;
    thin.check_mode = false;
    EXPECT_EQ(design_slabs(p, 0, 420, thin)->note.rfind("Pelat terlalu tipis", 0), 0u);
    // fy 0 is refused with a note
    const auto bad = design_slabs(p, 0, 0.0);
    EXPECT_EQ(bad->ratio, 9.9);
    EXPECT_NE(bad->note.find("fy"), std::string::npos);
}

TEST(Slab, NonRectangularPanels) {
    // right triangle 4 × 3: the widths across its edges are 3, 2.4 (across the 5 m side) and 4;
    //   the largest extent along an edge is 5: designed as 2.4 × 5.
    const auto tri = design_slabs(panel({{0, 0}, {4, 0}, {0, 3}}), 0, 420);
    ASSERT_TRUE(tri.has_value());
    EXPECT_NEAR(tri->lx, 2.4, 1e-12);
    EXPECT_NEAR(tri->ly, 5.0, 1e-12);
    EXPECT_NE(tri->note.find("panel non-persegi: dihitung sebagai persegi 2.40 × 5.00 m"), std::string::npos);
    const auto five = design_slabs(panel({{0, 0}, {4, 0}, {5, 2}, {2, 4}, {0, 3}}), 0, 420);
    EXPECT_NE(five->note.find("panel non-persegi"), std::string::npos);
    // a four-corner trapezoid counts as rectangular with its first two sides: 4 and √(1 + 9)
    const auto trap = design_slabs(panel({{0, 0}, {4, 0}, {3, 3}, {1, 3}}), 0, 420);
    EXPECT_NEAR(trap->lx, std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(trap->ly, 4.0, 1e-12);
    EXPECT_EQ(trap->note.find("non-persegi"), std::string::npos);
}

namespace {

// A meshed panel: the area's corners are project joints 0…n−1 (model joints of the same
// index) and one inner node; one shell through the first corners and the inner node.
struct Meshed {
    Project p;
    AnalysisOutput o;
    std::size_t inner = 0;
};

Meshed meshed(std::vector<std::pair<double, double>> corners) {
    Meshed m;
    m.p = panel(std::move(corners));
    m.p.areas[0].shell = true;
    PCase dead;
    dead.name = "DEAD";
    m.p.cases.push_back(dead);
    for (const PJoint& j : m.p.joints) {
        fea::FeJoint fj;
        fj.pos = j.pos;
        m.o.model.joints.push_back(fj);
    }
    m.inner = m.o.model.joints.size();
    fea::FeJoint c;
    c.pos = {1.0, 1.0, 3.0};
    m.o.model.joints.push_back(c);
    fea::FeShell s;
    s.joints = {0, 1, m.inner, m.p.joints.size() - 1};
    m.o.model.shells = {s};
    m.o.area_shells = {{0, {0}}};
    for (const char* name : {"U", "DEAD", "LIVE"}) {
        fea::ResultSet r;
        r.name = name;
        r.min.shell_forces.assign(1, {});
        r.min.displacements.assign(m.o.model.joints.size(), fea::Six{});
        m.o.analysis_results.sets.push_back(r);
    }
    return m;
}

std::vector<SlabDesign> design(const Meshed& m) {
    const fea::ResultSet* sets[] = {&m.o.analysis_results.sets[0]};
    return design_slab_areas(m.p, m.o, sets);
}

}  // namespace

TEST(Slab, WoodArmerDemandsAndBars) {
    // No loads: zero demands, the 1.8·h steel: s = ⌊78.54e3/270⌋25 = 275 both ways, ratio 0.
    Meshed m = meshed({{0, 0}, {5, 0}, {5, 6}, {0, 6}});
    auto recs = design(m);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].note, "pelat elemen hingga (Wood–Armer)");
    EXPECT_EQ(recs[0].mx, (std::array<double, 2>{0, 0}));
    EXPECT_EQ(recs[0].bar_x_s, 275.0);
    EXPECT_EQ(recs[0].bar_y_s, 275.0);
    EXPECT_EQ(recs[0].ratio, 0.0);
    EXPECT_EQ(recs[0].lx, 5.0);
    EXPECT_EQ(recs[0].ly, 6.0);
    // Mx = 20, My = −4, Mxy = 6: X bottom 26, X top 0 (6 − 20 < 0); Y top 10, Y bottom 2.
    //   X at d = 125: k = 1 − 2·26e6/(0.9e3·125²)/21.25 = 0.82599, ρ = 0.0046124, As = 576.5,
    //   s = ⌊136.2⌋25 = 125, φMn = 28.213 → 0.92155.
    m.o.analysis_results.sets[0].min.shell_forces[0] = {0, 0, 0, 20, -4, 6, 0, 0};
    recs = design(m);
    EXPECT_EQ(recs[0].mx, (std::array<double, 2>{0, 26}));
    EXPECT_EQ(recs[0].my, (std::array<double, 2>{10, 2}));
    EXPECT_EQ(recs[0].bar_x_s, 125.0);
    EXPECT_NEAR(recs[0].ratio, 26.0 / 28.2133, 1e-4);
}

TEST(Slab, DeflectionFromTheMeanOfTheCorners) {
    // Triangle (0,0), (4,0), (0,3), designed width 2.4 m: limit 2.4/240 = 0.01 m.
    // DEAD: corners 0, 0, −0.003 (mean −0.001), inner node −0.01: sag 0.009 m.
    // LIVE: corners all −0.002, inner −0.004: sag 0.002. ratio_t = (3·0.009 + 0.002)/0.01 = 2.9.
    Meshed m = meshed({{0, 0}, {4, 0}, {0, 3}});
    auto& dead = m.o.analysis_results.sets[1].min.displacements;
    dead[2][2] = -0.003;
    dead[m.inner][2] = -0.01;
    auto& live = m.o.analysis_results.sets[2].min.displacements;
    for (std::size_t j = 0; j < 3; ++j) live[j][2] = -0.002;
    live[m.inner][2] = -0.004;
    EXPECT_NEAR(sum_area_node_totals(m.p, m.o, 0, m.o.area_shells[0].shells, 0), 0.009, 1e-12);
    EXPECT_NEAR(sum_area_node_totals(m.p, m.o, 0, m.o.area_shells[0].shells, 1), 0.002, 1e-12);
    const auto recs = design(m);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_NEAR(recs[0].ratio_t, 2.9, 1e-9);
    EXPECT_NEAR(recs[0].ratio, 2.9, 1e-9);
    // a shell area without a mesh gets no record
    m.o.area_shells.clear();
    EXPECT_TRUE(design(m).empty());
}

TEST(SlabSketch, PlanStripAndLines) {
    SlabDesign s;
    s.h_mm = 150;
    s.lx = 5;
    s.ly = 6;
    s.mx = {18.94, 26.51};
    s.my = {13.15, 18.41};
    s.bar_x_d = s.bar_y_d = 10;
    s.bar_x_s = 125;
    s.bar_y_s = 175;
    s.ratio_t = 1.22;
    s.ratio = 1.0;
    paint::Painter p;
    slab_design_text(p, {0, 0, 600, 500}, s, 20, "A1", false);
    const auto t = paint::texts(p);
    const auto has = [&](const std::string& x) { return std::find(t.begin(), t.end(), x) != t.end(); };
    EXPECT_TRUE(has("A1 — t = 150 mm · 5.00 × 6.00 m"));
    EXPECT_TRUE(has("X: Ø10-125"));
    EXPECT_TRUE(has("Y: Ø10-175"));
    EXPECT_TRUE(has("A – A (lajur 1 m)"));
    EXPECT_TRUE(has("Mx+ 18.94 / Mx− 26.51 kNm/m → Ø10-125"));
    EXPECT_TRUE(has("My+ 13.15 / My− 18.41 kNm/m → Ø10-175"));
    EXPECT_TRUE(has("Selimut 20 mm · rasio lendutan 1.22"));
    EXPECT_TRUE(has("Rasio 1.000 — memenuhi"));
    // 1000/125 = 8 spaces: 9 dots on each face
    const auto circles = [](const paint::Painter& q) {
        return std::count_if(q.prims.begin(), q.prims.end(),
                             [](const auto& x) { return std::holds_alternative<paint::Circle>(x); });
    };
    EXPECT_EQ(circles(p), 18);
    // below 50 mm the count of a 50 mm spacing (21 a face); a zero span stays finite
    s.bar_x_s = 40;
    s.lx = s.ly = 0;
    paint::Painter q;
    slab_design_text(q, {0, 0, 600, 500}, s, 20, "A2", true);
    EXPECT_EQ(circles(q), 42);
    for (const auto& prim : q.prims)
        if (const auto* r = std::get_if<paint::Rect>(&prim)) {
            EXPECT_TRUE(std::isfinite(r->min.x) && std::isfinite(r->max.y));
        }
}
