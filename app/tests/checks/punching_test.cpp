// Punching shear at slab-column joints, SNI 2847:2019 §22.6, worked by hand.
#include "checks/punching.hpp"

#include "fixtures/design_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Columns of `c` mm below and above joint 1 at (0, 0, 3); `slabs` 200 mm panels with a corner
// there; fc' 25 MPa, cover 20, bar 10 → d = 200 − 20 − 10 = 170 mm.
struct Flat {
    Project p;
    // The tests hand the check pointers into this vector, so the Flat must outlive the call and
    // `sets` must not grow after its address is taken.
    std::vector<fea::ResultSet> sets;
};

// Axial forces are negative in compression: −500 below and −100 above leave 400 kN that the slab
// has to bring into joint 1. `slabs` runs from 1 to 4 and picks corner, edge or interior.
Flat flat_slab(int slabs, double c, double below_n, double above_n, double m3_below = 0, bool beam = false) {
    Flat f;
    Project& p = f.p;
    Material m;
    m.kind = MaterialKind::Concrete;
    m.strength = 25000;
    p.materials = {m};
    FrameSection col;
    col.shape = shape::Rect{c, c};
    p.sections = {col};
    SlabType st;
    st.thickness_mm = 200;
    p.slab_types = {st};
    p.design.cover_slab = 20;
    p.design.d_slab = 10;
    const auto joint = [&](double x, double y, double z) {
        PJoint j;
        j.pos = {x, y, z};
        p.joints.push_back(j);
        return p.joints.size() - 1;
    };
    // The order fixes the indices 0, 1 and 2 that the columns, the panels and the beam below refer
    // to by number.
    joint(0, 0, 0);
    joint(0, 0, 3);
    joint(0, 0, 6);
    p.frames = {{0, 1, 0}, {1, 2, 0}};
    // Quadrants in turn around the column: one panel leaves a corner, the first two share the y >
    // 0 side and leave a straight edge, four surround it.
    const double q[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int s = 0; s < slabs; ++s) {
        const double sx = 4 * q[s][0], sy = 4 * q[s][1];
        PArea a;
        // Braced initialisers run left to right, so the first panel's joints are 3, 4 and 5.
        // Neighbouring panels share only joint 1; their other common corners are separate joints
        // at the same place.
        a.joints = {1, joint(sx, 0, 3), joint(sx, sy, 3), joint(0, sy, 3)};
        p.areas.push_back(a);
    }
    // Joint 3 is the first panel's corner at (4, 0, 3), so the beam needs at least one slab. It
    // has to be added before the result set is sized by the frame count.
    if (beam) p.frames.push_back({1, 3, 0});
    fea::ResultSet u = zero_set("U", p.frames.size(), p.joints.size());
    // Both forces are set at joint 1: the last station of the lower column, which runs from 0 to
    // 1, and the first of the upper one.
    set_station(u, 0, k_stations - 1, {below_n, 0, 0, 0, 0, m3_below});
    set_station(u, 1, 0, {above_n, 0, 0, 0, 0, 0});
    f.sets.push_back(u);
    return f;
}

}  // namespace

TEST(Punching, InteriorEdgeAndCornerByHand) {
    // vc = √25·min(0.33, 0.17(1 + 2/β), 0.083(2 + αs·d/b0)), φ = 0.75
    struct Case {
        const char* name;
        int slabs;
        double c;
        const char* location;
        double b0;
        // The smallest of the three coefficients. Square columns have β = 1, so the second is
        // 0.17·3 = 0.51 and does not govern here.
        double vc_coeff;
    };
    const Case cases[] = {
        // b0 = 2(400 + 170) + 2(400 + 170) = 2280; 0.083(2 + 40·170/2280) = 0.4135 > 0.33
        {"interior", 4, 400, "dalam", 2280, 0.33},
        // b0 = (400 + 170) + 2(400 + 85) = 1540
        {"edge", 2, 400, "tepi", 1540, 0.33},
        // b0 = (400 + 85) + (400 + 85) = 970
        {"corner", 1, 400, "sudut", 970, 0.33},
        // a 1 m column: b0 = 4·1170 = 4680; 0.083(2 + 40·170/4680) = 0.28660 governs
        {"large interior column", 4, 1000, "dalam", 4680, 0.083 * (2 + 40 * 170.0 / 4680)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Flat f = flat_slab(c.slabs, c.c, -500, -100);
        const fea::ResultSet* sets[] = {&f.sets[0]};
        std::vector<std::string> notes;
        const auto out = check_punching(f.p, plain_design_sets(sets), notes);
        // Asserted rather than expected, since indexing an empty result would be undefined
        // behaviour.
        ASSERT_EQ(out.size(), 1u);
        const PunchingCheck& r = out[0];
        EXPECT_EQ(r.joint, 1u);
        EXPECT_EQ(r.location, c.location);
        EXPECT_DOUBLE_EQ(r.d, 170);
        EXPECT_NEAR(r.b0, c.b0, 1e-9);
        EXPECT_NEAR(r.phi_vc, 0.75 * 5 * c.vc_coeff, 1e-9);
        // Vu = 500 − 100 = 400 kN, no unbalanced moment: vu = 400e3 / (b0·d)
        EXPECT_NEAR(r.vu_force, 400, 1e-9);
        EXPECT_NEAR(r.vu, 400e3 / (c.b0 * 170), 1e-9);
        // Interior: 1.032 / 1.2375 = 0.834; corner: 2.426 / 1.2375 = 1.96, so an overstressed
        // joint keeps its ratio above 1.
        EXPECT_NEAR(r.ratio, r.vu / r.phi_vc, 1e-12);
        EXPECT_EQ(r.combination, "U");
    }
}

TEST(Punching, UnbalancedMomentByEccentricShear) {
    // interior 400 column: b1 = b2 = 570; Jc = d·b1³/6 + b1·d³/6 + d·b2·b1²/2;
    // γv = 1 − 1/(1 + 2/3) = 0.4; vu = Vu/(b0·d) + γv·Munb·(b1/2)/Jc
    Flat f = flat_slab(4, 400, -500, -100, 60);
    const fea::ResultSet* sets[] = {&f.sets[0]};
    std::vector<std::string> notes;
    const auto out = check_punching(f.p, plain_design_sets(sets), notes);
    ASSERT_EQ(out.size(), 1u);
    // b2 equals b1 here, which turns the last term into d·b1³/2; Jc comes to about 2.1455e10 mm⁴.
    const double d = 170, b1 = 570, jc = d * b1 * b1 * b1 / 6 + b1 * d * d * d / 6 + d * b1 * b1 * b1 / 2;
    EXPECT_NEAR(out[0].unbalanced_moment, 60, 1e-9);
    // 60e6 is the 60 kNm in N·mm: 1.032 from the force plus 0.319 from the moment gives 1.351 MPa.
    EXPECT_NEAR(out[0].vu, 400e3 / (2280 * d) + 0.4 * 60e6 * (b1 / 2) / jc, 1e-9);
}

TEST(Punching, JointsThatGetNoCheck) {
    {
        SCOPED_TRACE("a beam frames in");
        Flat f = flat_slab(4, 400, -500, -100, 0, true);
        const fea::ResultSet* sets[] = {&f.sets[0]};
        std::vector<std::string> notes;
        EXPECT_TRUE(check_punching(f.p, plain_design_sets(sets), notes).empty());
    }
    {
        SCOPED_TRACE("roof areas are no slabs");
        Flat f = flat_slab(4, 400, -500, -100);
        // An empty set list alone still yields a record, as a later case shows, so the empty
        // result here comes from the area kind.
        for (auto& a : f.p.areas) a.kind = AreaKind::Roof;
        std::vector<std::string> notes;
        EXPECT_TRUE(check_punching(f.p, {}, notes).empty());
    }
    {
        SCOPED_TRACE("no slab types: skipped with a note, nothing read past the list");
        Flat f = flat_slab(4, 400, -500, -100);
        f.p.slab_types.clear();
        std::vector<std::string> notes;
        EXPECT_TRUE(check_punching(f.p, {}, notes).empty());
        EXPECT_EQ(notes.size(), 1u);
    }
    {
        SCOPED_TRACE("no design sets: a record with zero forces");
        Flat f = flat_slab(4, 400, -500, -100);
        std::vector<std::string> notes;
        const auto out = check_punching(f.p, {}, notes);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].ratio, 0.0);
        EXPECT_EQ(out[0].combination, "");
    }
    {
        SCOPED_TRACE("a larger force above gives no punching force");
        Flat f = flat_slab(4, 400, -100, -500);
        const fea::ResultSet* sets[] = {&f.sets[0]};
        std::vector<std::string> notes;
        // 100 − 500 is negative, and the expected force is 0, not its absolute value of 400. The
        // record itself must still exist, or at(0) throws.
        EXPECT_EQ(check_punching(f.p, plain_design_sets(sets), notes).at(0).vu_force, 0.0);
    }
}
