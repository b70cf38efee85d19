#include "wizard/wizard.hpp"

#include "fixtures/wizard_fixture.hpp"

#include "project/types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace tavik;
using fixture::generated;
using K = StructureKind;

WizardParams reservoir(const std::function<void(WizardParams&)>& edit = {}) {
    WizardParams w = wizard_defaults_of(K::ConcreteReservoir);
    if (edit) edit(w);
    return w;
}

const PCase& fluid(const Project& p) {
    for (const auto& c : p.cases)
        if (c.name == "FLUID") return c;
    ADD_FAILURE() << "no FLUID";
    return p.cases.front();
}

TEST(WizardReservoir, CountsOnATowerAndOnTheGround) {
    struct Case {
        const char* name;
        WizardParams w;
        std::size_t joints, members;
    };
    const Case cases[] = {
        // n = 4: 125 lattice points less the 27 inside, 12·n² members; four ground joints and columns
        {"on a 6 m tower", reservoir(), 98 + 4, 192 + 4},
        {"on the ground, n 4", reservoir([](WizardParams& w) { w.height2 = 0; }), 98, 192},
        // 27 − 1 points, 12·4 members
        {"on the ground, n 2", reservoir([](WizardParams& w) { w.height2 = -1, w.count1 = 2; }), 26, 48},
        {"n 1 taken as 2", reservoir([](WizardParams& w) { w.height2 = 0, w.count1 = 1; }), 26, 48},
        // (n+1)³ − (n−1)³ = 218 and 12·36
        {"n 6", reservoir([](WizardParams& w) { w.height2 = 0, w.count1 = 6; }), 218, 432},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = generated(K::ConcreteReservoir, c.w);
        EXPECT_EQ(p.joints.size(), c.joints);
        EXPECT_EQ(p.frames.size(), c.members);
    }
}

TEST(WizardReservoir, SectionTurnsAndSupports) {
    const Project tower = generated(K::ConcreteReservoir, reservoir());
    // b = 4 m / 4
    const PFrame& first = tower.frames.front();
    EXPECT_EQ(tower.sections[first.section].name, "Strip beton t200\u00d71000");
    EXPECT_EQ(std::get<shape::Rect>(tower.sections[first.section].shape).h, 200.0);
    // below the floor (z 6 m) only the four columns, fixed at the ground; the floor is free
    std::size_t below = 0;
    for (const PFrame& f : tower.frames) {
        const double zi = tower.joints[f.i].pos.z, zj = tower.joints[f.j].pos.z;
        if (std::min(zi, zj) < 6.0 - 1e-9) {
            ++below;
            EXPECT_EQ(f.section, tower.frames.back().section);
            EXPECT_NE(f.section, first.section);
        }
    }
    EXPECT_EQ(below, 4u);
    const std::array<bool, 6> fixed{true, true, true, true, true, true}, free{};
    for (const PJoint& j : tower.joints) EXPECT_EQ(j.restraint, j.pos.z == 0.0 ? fixed : free);

    const Project ground = generated(K::ConcreteReservoir, reservoir([](WizardParams& w) { w.height2 = 0; }));
    for (const PJoint& j : ground.joints) {
        std::array<bool, 6> want{};
        if (j.pos.z == 0.0) want = {false, false, true};
        if (j.pos.z == 0.0 && j.pos.y == 0.0 && j.pos.x == 0.0) want = {true, true, true, false, false, true};
        if (j.pos.z == 0.0 && j.pos.y == 0.0 && j.pos.x == 4.0) want = {false, true, true};
        EXPECT_EQ(j.restraint, want);
    }
    // turned by the face of their first point: a wall's vertical edge 0, a floor's vertical 90
    for (const PFrame& f : ground.frames) {
        const Vec3 a = ground.joints[f.i].pos, b = ground.joints[f.j].pos;
        if (a.z == 0 && b.z == 0.75 && a.y == 0 && a.x == 0) {
            EXPECT_EQ(f.beta, 0.0);
        }
        if (a.z == 0 && b.z == 0.75 && a.y == 0 && a.x == 1) {
            EXPECT_EQ(f.beta, 90.0);
        }
    }
}

TEST(WizardReservoir, WaterLoadsSumToTheirResultants) {
    struct Case {
        const char* name;
        double L, B;
        std::size_t n;
        double tol;  // of a wall, as a fraction
    };
    // hL = 0.9 · 3 = 2.7 m: floor γ·hL·L·B, a wall γ·hL²/2 times its width (143.0 kN on 4 m);
    // the wall's joints sampled at their depth over their own share (to 1.9 % at n 4)
    const Case cases[] = {
        {"4 × 4, n 4", 4, 4, 4, 0.03}, {"6 × 4, n 4", 6, 4, 4, 0.03}, {"6 × 4, n 20", 6, 4, 20, 0.003}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = generated(K::ConcreteReservoir,
                                    reservoir([&](WizardParams& w) { w.span = c.L, w.width = c.B, w.count1 = c.n; }));
        const double z0 = 6.0, top = z0 + 3.0, g = 9.81, hL = 2.7;
        double floor = 0.0, x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
        for (const JointLoad& l : fluid(p).joint_loads) {
            const Vec3 q = p.joints[l.joint].pos;
            EXPECT_LT(q.z, z0 + hL);  // the cover is never loaded
            EXPECT_LT(q.z, top);
            floor += l.values[2];
            (q.x == 0.0 ? x0 : x1) += l.values[0];
            (q.y == 0.0 ? y0 : y1) += l.values[1];
            if (q.z != z0) {
                EXPECT_EQ(l.values[2], 0.0);
            }
        }
        EXPECT_NEAR(floor, -g * hL * c.L * c.B, 0.1);  // 423.8 kN for 4 × 4
        const double wall_x = g * hL * hL / 2.0 * c.B, wall_y = g * hL * hL / 2.0 * c.L;
        EXPECT_NEAR(-x0, wall_x, c.tol * wall_x);
        EXPECT_NEAR(x1, wall_x, c.tol * wall_x);
        EXPECT_NEAR(-y0, wall_y, c.tol * wall_y);
        EXPECT_NEAR(y1, wall_y, c.tol * wall_y);
        // depths 2.7, 1.95, 1.2, 0.45 m over heights 0.375, 0.75, 0.75, 0.75 m: 3.7125 m² a metre
        if (c.n == 4) {
            EXPECT_NEAR(x1, g * 3.7125 * c.B, 1e-9);
        }
    }
}

}  // namespace
