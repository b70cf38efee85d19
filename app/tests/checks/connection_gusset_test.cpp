// Brace gussets worked by hand from SNI 1729:2020 J2.4 (welds), J3.6/J3.10 (bolts), J4.1 on the
// Whitmore width, J4.4 buckling (K·L = 195 mm) and J4.3 block shear; gusset Fy 250, Fu 410 MPa.
#include "checks/connection.hpp"

#include "fixtures/steel_frame_fixture.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Column A–B (4 m), beam B–C (6 m) and a diagonal brace A–C of 7.21 m.
struct Braced {
    SteelFrame s;
    std::size_t brace = 2, brace_section = 0;
};
Braced braced(Shape brace_shape) {
    Braced f;
    SteelFrame& s = f.s;
    const std::size_t col = s.section("WF300x300", wf(300, 300, 10, 15));
    const std::size_t beam = s.section("WF300x150", wf(300, 150, 6.5, 9));
    f.brace_section = s.section("BR", brace_shape);
    const std::size_t a = s.joint(0, 0, 0, true), b = s.joint(0, 0, 4), c = s.joint(6, 0, 4);
    s.frame(a, b, col);
    s.frame(b, c, beam);
    f.brace = s.frame(a, c, f.brace_section);
    s.finish();
    return f;
}

std::optional<GussetConnection> gusset(const Braced& f) {
    const auto sets = f.s.sets();
    return design_gusset(f.s.p, frames_ending_at(f.s.p), f.brace, plain_design_sets(sets),
                         bolt_strength(f.s.p.design.bolt_grade));
}

}  // namespace

TEST(Gusset, BoltedAngleByHand) {
    // L 70·70·7, Pu = 100 kN. tg = 10: t = 7, M16 φrn = min(0.75·372·201.06, 0.75·2.4·16·7·410)
    // = min(56 096, 82 656) → n = 2, Lc = 48, lw = 2·48·tan 30° = 55.43 mm. λ = 195/(10/√12)
    // = 67.55, Fe = π²·200000/67.55² = 432.6, Fcr = 0.658^(250/432.6)·250 = 196.29;
    // buckling 0.9·196.29·55.43·10 = 97.91 kN < 100: ratio 1.0213, go on.
    // tg = 12: λ = 56.29, Fcr = 211.34, buckling 126.51 kN; yielding 0.9·250·55.43·12 = 149.65 kN;
    // block Agv = 2·88·12 = 2112, Anv = 2112 − 2·1.5·20·12 = 1392, Ant = 720:
    // 0.75·(min(0.6·410·1392, 0.6·250·2112) + 410·720) = 0.75·(316.8 + 295.2) = 459.0 kN;
    // bolts 2·56.096 = 112.19 kN governs: 100/112.19 = 0.8913.
    Braced f = braced(shape::Angle{70, 70, 7});
    f.s.all_stations(f.brace, {100, 0, 0, 0, 0, 0});
    const auto g = gusset(f);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->brace, f.brace);
    EXPECT_FALSE(g->welded);
    EXPECT_FALSE(g->capacity_force);
    EXPECT_EQ(g->note, "gaya desain = gaya batang analisa");
    EXPECT_DOUBLE_EQ(g->pu, 100);
    EXPECT_DOUBLE_EQ(g->tg, 12);
    EXPECT_EQ(g->bolts, 2u);
    EXPECT_DOUBLE_EQ(g->bolt_d, 16);
    EXPECT_DOUBLE_EQ(g->weld, 0);
    EXPECT_DOUBLE_EQ(g->weld_len, 0);
    EXPECT_NEAR(g->whitmore, 55.4256, 1e-4);
    EXPECT_NEAR(g->phi_conn, 112.1926, 1e-4);
    EXPECT_NEAR(g->phi_whitmore, 149.6492, 1e-4);
    EXPECT_NEAR(g->phi_buckling, 126.5096, 1e-3);
    EXPECT_NEAR(g->phi_block, 459.0, 1e-9);
    EXPECT_NEAR(g->ratio, 0.891325, 1e-6);
    // compression of the same size takes the same gusset
    f.s.all_stations(f.brace, {-100, 0, 0, 0, 0, 0});
    EXPECT_NEAR(gusset(f)->ratio, 0.891325, 1e-6);
}

TEST(Gusset, WeldedPipeByHand) {
    // Pipe 100·5, Pu = 10 kN, tg = 10: weld 6 mm, Lw = max(10·⌈10 000/(4·6·155.8935)/10⌉, 100) = 100;
    // φconn = 4·6·155.8935·100 = 374.14 kN; lw = 2·100·tan 30° + 100 = 215.47 mm; yielding
    // 0.9·250·215.470·10 = 484.808 kN; block 0.75·(min(0.6·410·2800, 0.6·250·2800) + 410·1600) = 807 kN.
    Braced f = braced(shape::Pipe{100, 5});
    f.s.all_stations(f.brace, {-10, 0, 0, 0, 0, 0});
    const auto g = gusset(f);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->welded);
    EXPECT_DOUBLE_EQ(g->tg, 10);
    EXPECT_DOUBLE_EQ(g->weld, 6);
    EXPECT_DOUBLE_EQ(g->weld_len, 100);
    EXPECT_EQ(g->bolts, 0u);
    EXPECT_DOUBLE_EQ(g->bolt_d, 0);
    EXPECT_NEAR(g->phi_conn, 374.1444, 1e-4);
    EXPECT_NEAR(g->whitmore, 215.4701, 1e-4);
    EXPECT_NEAR(g->phi_whitmore, 484.8076, 1e-4);
    EXPECT_NEAR(g->phi_block, 807.0, 1e-9);
    EXPECT_NEAR(g->ratio, 10 / 374.1444, 1e-6);
}

TEST(Gusset, ExpectedYieldForceInSpecialBracedFrames) {
    // ductility 2 with seismic loads: Pu = Ry·Fy·Ag = 1.5·250·Ag
    Braced f = braced(shape::Pipe{100, 5});
    f.s.p.design.ductility = 2;
    f.s.p.seismic.enabled = true;
    const double ag = 1e6 * section_props(f.s.p.sections[f.brace_section]).a;
    auto g = gusset(f);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->capacity_force);
    EXPECT_NEAR(g->pu, 1.5 * 250 * ag / 1000, 1e-9);
    EXPECT_EQ(g->note,
              "gaya desain = Ry·Fy·Ag (SRBKK, SNI 7860 F2.6c); sediakan ruang bebas 2tg pada pelat buhul "
              "agar bresing dapat menekuk (F2.6c)");
    // ductility 1, or seismic loads off: the analysis force
    for (auto [ductility, enabled] : {std::pair{1, true}, std::pair{2, false}}) {
        f.s.p.design.ductility = std::uint8_t(ductility);
        f.s.p.seismic.enabled = enabled;
        g = gusset(f);
        EXPECT_FALSE(g->capacity_force);
        EXPECT_DOUBLE_EQ(g->pu, 0);
        EXPECT_EQ(g->note, "gaya desain = gaya batang analisa");
    }
}

TEST(Gusset, BracesWithoutARecord) {
    // more than ten M24 in bearing on a 7 mm leg at every gusset: 2000 kN/123.98 kN = 17 bolts
    Braced f = braced(shape::Angle{70, 70, 7});
    f.s.all_stations(f.brace, {2000, 0, 0, 0, 0, 0});
    EXPECT_FALSE(gusset(f));
    // a brace meeting only another brace
    SteelFrame s;
    const std::size_t br = s.section("L", shape::Angle{70, 70, 7});
    const std::size_t a = s.joint(0, 0, 0), b = s.joint(3, 0, 2), c = s.joint(6, 0, 0);
    s.frame(a, b, br);
    s.frame(b, c, br);
    s.finish();
    const auto sets = s.sets();
    EXPECT_FALSE(design_gusset(s.p, frames_ending_at(s.p), 0, plain_design_sets(sets), bolt_strength(0)));
    // a cold-formed brace, and a column that is no brace
    Braced cf = braced(shape::Angle{70, 70, 7});
    cf.s.p.sections[cf.brace_section].material = cf.s.cold;
    EXPECT_FALSE(gusset(cf));
    const auto csets = f.s.sets();
    EXPECT_FALSE(design_gusset(f.s.p, frames_ending_at(f.s.p), 0, plain_design_sets(csets), bolt_strength(0)));
}

TEST(Gusset, InvalidThicknessIsAFailedRecord) {
    // a zero leg thickness would need infinitely many bolts: a failed record instead
    Braced f = braced(shape::Angle{70, 70, 7});
    f.s.p.sections[f.brace_section].shape = shape::General{10, 50, 50, 1, 70, 70};
    f.s.all_stations(f.brace, {100, 0, 0, 0, 0, 0});
    ASSERT_TRUE(gusset(f));  // a general section bolts with an assumed 8 mm
    f.s.p.sections[f.brace_section].shape = shape::Channel{150, 75, 0, 10};
    const auto g = gusset(f);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->ratio, 9.9);
    EXPECT_EQ(g->bolts, 0u);
    EXPECT_NE(g->note.find("tidak valid"), std::string::npos);
}
