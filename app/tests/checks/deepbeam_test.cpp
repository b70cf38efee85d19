// Deep and transfer beams, SNI 2847:2019 §9.9, worked by hand.
#include "checks/deepbeam.hpp"

#include "fixtures/design_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// A beam of `length` m on free ends (no support offsets), 400 × h, fc' 25, fy 420; optional
// extra joints on it with a column standing (upward) on each.
struct Beam {
    Project p;
    BeamDesign design;
    std::vector<fea::ResultSet> sets;
};

Beam beam(double length, double h, std::vector<double> columns_at = {}, bool split = false) {
    Beam b;
    Project& p = b.p;
    Material m;
    m.kind = MaterialKind::Concrete;
    m.strength = 25000;
    p.materials = {m};
    FrameSection s;
    s.shape = shape::Rect{400, h};
    p.sections = {s, s};
    const auto joint = [&](double x, double z) {
        PJoint j;
        j.pos = {x, 0, z};
        p.joints.push_back(j);
        return p.joints.size() - 1;
    };
    const std::size_t a = joint(0, 3), e = joint(length, 3);
    p.joints[a].restraint.fill(true);
    p.joints[e].restraint.fill(true);
    std::size_t last = a;
    for (double x : columns_at) {
        const std::size_t on = joint(x, 3), top = joint(x, 6);
        if (split) {
            p.frames.push_back({last, on, 0});
            last = on;
        }
        p.frames.push_back({on, top, 1});
    }
    p.frames.insert(p.frames.begin(), PFrame{split ? last : a, e, 0});
    p.design.fy_main = 420;
    b.design.frame = 0;
    b.design.b = 400;
    b.design.h = h;
    b.design.bar_d = 19;
    b.design.zones = {BeamZone{}, BeamZone{}, BeamZone{}};
    for (auto& z : b.design.zones) z.n_top = z.n_bot = 4;
    fea::ResultSet u = zero_set("U", p.frames.size(), p.joints.size());
    set_stations(u, 0, [](std::size_t k) { return fea::Six{0, k == 0 ? 300.0 : 0.0, 0, 0, 0, k == 5 ? -500.0 : 0.0}; });
    b.sets.push_back(u);
    return b;
}

std::vector<DeepBeamCheck> check(const Beam& b) {
    const fea::ResultSet* sets[] = {&b.sets[0]};
    return check_deep_beams(b.p, std::span(&b.design, 1), plain_design_sets(sets));
}

}  // namespace

TEST(DeepBeam, TransferBeamByHand) {
    // 8 m, 800 deep, a column 1.2 m from one end: 1200 ≤ 2h = 1600, flagged.
    const auto out = check(beam(8, 800, {1.2}));
    ASSERT_EQ(out.size(), 1u);
    const DeepBeamCheck& r = out[0];
    EXPECT_EQ(r.note, "kolom berdiri dalam 2h dari tumpuan");
    EXPECT_DOUBLE_EQ(r.ln, 8000);
    // d = 720; φVn,max = 0.75·0.83·√25·400·720/1000 = 896.4 kN
    EXPECT_NEAR(r.phi_vn_max, 896.4, 1e-9);
    EXPECT_DOUBLE_EQ(r.vu, 300);
    EXPECT_DOUBLE_EQ(r.mu, 500);
    // jd = min(0.9·720, 0.2·(8000 + 1600)) = 648; As = 500e6/(0.9·420·648) = 2041.3 mm²
    EXPECT_NEAR(r.lever_arm, 648, 1e-9);
    EXPECT_NEAR(r.as_required, 500e6 / (0.9 * 420 * 648), 1e-9);
    EXPECT_NEAR(r.as_provided, 4 * std::numbers::pi * 19 * 19 / 4, 1e-9);
    EXPECT_NEAR(r.ratio, r.as_required / r.as_provided, 1e-12);
    // web bars: s = ⌊min(144, 300)/25⌋·25 = 125; 0.0025·400·1000/2 = 500 mm²/m ≤ 78.54·1000/125
    EXPECT_EQ(r.web_spacing, 125);
    EXPECT_EQ(r.web_bar, 10);
}

TEST(DeepBeam, WhichBeamsAreDeep) {
    struct Case {
        const char* name;
        Beam b;
        std::size_t records;
        const char* note;
    };
    Case cases[] = {
        {"short span: ln ≤ 4h", beam(3, 1000), 1, "ln/h = 3.00 ≤ 4"},
        {"long span, no column", beam(6, 600), 0, ""},
        {"column at mid-span beyond 2h", beam(8, 800, {4.0}), 0, ""},
        // a column on the beam's own end joint, not carried from below: the segment is a
        // transfer beam though no joint lies strictly inside it
        {"split at the standing column", beam(8, 800, {1.2}, true), 1, "kolom berdiri dalam 2h dari tumpuan"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = check(c.b);
        ASSERT_EQ(out.size(), c.records);
        if (c.records) {
            EXPECT_EQ(out[0].note, c.note);
        }
    }
}

TEST(DeepBeam, ColumnHangingBelowDoesNotFlag) {
    Beam b = beam(8, 800, {1.2});
    b.p.joints[3].pos.z = 0;  // the column now runs down from the beam
    EXPECT_TRUE(check(b).empty());
}
