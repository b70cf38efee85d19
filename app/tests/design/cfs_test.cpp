// Cold-formed lipped channels: the name test, the lip read from the section name and its
// fallback, the thin-sheet reduction, tension and web shear capacities, the combined-action
// ratio and the members left out, against hand calculations of SNI 7971:2013.
#include "design/cfs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/member_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

MemberFixture cfs_member(const char* section_name, shape::Channel c, double fy_mpa = 550, double length_m = 2.0) {
    return member_fixture(material("Baja Ringan G550", MaterialKind::Steel, 1000 * fy_mpa), section(section_name, c),
                          length_m);
}

}  // namespace

TEST(Cfs, NameMarksColdFormedSteel) {
    const std::pair<const char*, bool> rows[] = {{"Baja Ringan G550", true},
                                                 {"COLD-formed", true},
                                                 {"Canai Dingin 0,75", true},
                                                 {"g550 zinc", true},
                                                 {"BJ41", false},
                                                 {"BJ 37", false},
                                                 {"", false}};
    for (const auto& [name, cold] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(is_cold_formed(name), cold);
    }
}

TEST(Cfs, LipFromTheSectionNameOrAssumed) {
    // the numbers 75, 35, 10 and 0.75 (decimal comma) match h and b: the lip is the third
    auto [lip, note] = cfs_lip_from_name("C 75×35×10×0,75", 75, 35);
    EXPECT_DOUBLE_EQ(lip, 10.0);
    EXPECT_EQ(note, "bibir (lip) 10.0 mm dari nama penampang");
    // no numbers: 2·max(0.22·35, 7) = 15.4, rounded 15, halved: 7.5 mm
    std::tie(lip, note) = cfs_lip_from_name("Kanal C", 75, 35);
    EXPECT_DOUBLE_EQ(lip, 7.5);
    EXPECT_EQ(note, "bibir (lip) dianggap 7.5 mm (tulis nama penampang h×b×lip×t untuk nilai sebenarnya)");
    // a third number not below b, a depth that does not match, or only three numbers: assumed
    // (b = 35: 7.5 mm; b = 25: max(5.5, 7) = 7 mm)
    EXPECT_DOUBLE_EQ(cfs_lip_from_name("C 75×35×35×1", 75, 35).first, 7.5);
    EXPECT_DOUBLE_EQ(cfs_lip_from_name("C 100×35×10×1", 75, 35).first, 7.5);
    EXPECT_DOUBLE_EQ(cfs_lip_from_name("C 75×25×10", 75, 25).first, 7.0);
    // a run that does not read as a number is skipped: "1.2.3" leaves 75, 35, 8, 1
    EXPECT_DOUBLE_EQ(cfs_lip_from_name("C1.2.3 75x35x8x1", 75, 35).first, 8.0);
}

// C 75×35×10×1.0: centreline a = 74, bc = 34, c = 9.5: A = 1·(19 + 68 + 74) = 161 mm²,
// Ix = (32.25²·19 + 2·9.5³/12 + 37²·68 + 74³/12) = 146 764.75 mm⁴, Zf = Ix/37.5 = 3913.73 mm³.
// fy 550, fu = 1.1·fy = 605: φNt = min(0.9·550·161, 0.75·0.85·0.9·161·605) = 55.886 kN.
// Web w = 73, w/t = 73 > 1.415·√(E·5.34/fy) = 62.35: Vv = 0.905·E·5.34·t³/w = 13 240 N,
// φVv = 11.916 kN. With t = 2: w/t = 35.5 ≤ 44.07: Vv = 0.64·550·71·2, φVv = 44.986 kN.
TEST(Cfs, TensionAndWebShearCapacities) {
    const CfsChannelProps s = cfs_channel_props(75, 35, 10, 1);
    EXPECT_DOUBLE_EQ(s.a, 161.0);
    EXPECT_NEAR(s.ix, 146764.75, 1e-6);
    EXPECT_NEAR(s.zf, 3913.7267, 1e-4);
    const CfsCapacity c = cfs_capacity(75, 35, 10, 1, 550, 605, 2000);
    EXPECT_NEAR(c.phi_nt / 1000, 55.886, 1e-3);
    EXPECT_NEAR(c.phi_vv / 1000, 11.916, 1e-3);
    EXPECT_NEAR(cfs_capacity(75, 35, 10, 2, 550, 605, 2000).phi_vv / 1000, 44.986, 1e-3);
    // inelastic range, t = 1.4: w/t = 72.2/1.4 = 51.6 between 44.07 and 62.35:
    // Vv = 0.64·1.4²·√(5.34·550·E) = 30 640 N
    EXPECT_NEAR(cfs_capacity(75, 35, 10, 1.4, 550, 605, 2000).phi_vv, 0.9 * 0.64 * 1.96 * std::sqrt(5.34 * 550 * 2e5),
                1e-6);
    // the buckling modes stay below the yield capacities and name themselves
    EXPECT_LT(c.phi_nc, 0.85 * 550 * 161);
    EXPECT_LT(c.phi_mb, 0.9 * 550 * s.zf);
    EXPECT_GT(c.phi_nc, 0.0);
    EXPECT_GT(c.phi_mb, 0.0);
}

TEST(Cfs, MemberInThePass) {
    MemberFixture f = cfs_member("C 75×35×10×1", shape::Channel{75, 35, 1, 1});
    // zero forces: ratio 0 and no combination named
    DesignResults d = f.design();
    ASSERT_EQ(d.cold_formed.size(), 1u);
    EXPECT_EQ(d.cold_formed_frames, std::vector<std::size_t>{0});
    EXPECT_TRUE(d.steel.empty());
    EXPECT_DOUBLE_EQ(d.cold_formed[0].ratio, 0.0);
    EXPECT_EQ(d.cold_formed[0].combo, "");
    EXPECT_DOUBLE_EQ(d.cold_formed[0].lip, 10.0);
    // tension alone: P/φNt (fu = 1.1·fy when not given)
    f.uniform("1.2D+1.6L", {20, 0, 0, 0, 0, 0});
    d = f.design();
    EXPECT_NEAR(d.cold_formed[0].ratio, 20 / 55.886, 1e-4);
    EXPECT_DOUBLE_EQ(d.cold_formed[0].nt, 20.0);
    EXPECT_EQ(d.cold_formed[0].combo, "1.2D+1.6L");
    // shear and moment together: √((M/φMb)² + (V/φVv)²) governs over either alone
    f.uniform("1.2D+1.6L", {0, 6, 0, 0, 0, 0.4});
    d = f.design();
    const ColdFormedDesign& c = d.cold_formed[0];
    EXPECT_NEAR(c.ratio, std::hypot(0.4 / c.phi_mb, 6 / c.phi_vv), 1e-9);
    // a compression station of the same size as a tension one is amplified by 1/(1 − P/Pe)
    const double pe = M_PI * M_PI * 2e5 * 146764.75 / (2000.0 * 2000);
    f.uniform("1.2D+1.6L", {-5, 0, 0, 0, 0, 0.2});
    d = f.design();
    EXPECT_NEAR(d.cold_formed[0].ratio, 0.2 / (d.cold_formed[0].phi_mb * (1 - 5000 / pe)) + 5 / d.cold_formed[0].phi_nc,
                1e-9);
    EXPECT_DOUBLE_EQ(d.cold_formed[0].nc, 5.0);
}

TEST(Cfs, ThinSheetAndMinimumStrength) {
    struct Row {
        const char* name;
        double t, fy, fy_used;
        bool reduced;
    };
    const Row rows[] = {{"t 0.75, fy 600: 75 %", 0.75, 600, 450, true},
                        {"t 0.75, fy 300: kept", 0.75, 300, 300, false},
                        {"t 0.9: kept", 0.9, 600, 600, false},
                        {"fy 150 read as 200", 1.0, 150, 200, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MemberFixture f = cfs_member("C 75×35×10×1", shape::Channel{75, 35, r.t, r.t}, r.fy);
        const DesignResults d = f.design();
        ASSERT_EQ(d.cold_formed.size(), 1u);
        EXPECT_DOUBLE_EQ(d.cold_formed[0].fy, r.fy_used);
        const bool has = d.cold_formed[0].note.find("t < 0,9 mm") != std::string::npos;
        EXPECT_EQ(has, r.reduced);
        if (r.reduced) {
            const std::string tail = "→ fy = 450 MPa";
            EXPECT_EQ(d.cold_formed[0].note.substr(d.cold_formed[0].note.size() - tail.size()), tail);
        }
    }
}

TEST(Cfs, OtherShapesListedButNotDesigned) {
    const std::pair<const char*, Shape> rows[] = {{"box", shape::Box{100, 50, 1}},
                                                  {"I shape", shape::IShape{100, 50, 1, 1}},
                                                  {"angle", shape::Angle{50, 50, 1}},
                                                  {"channel t 6.5", shape::Channel{150, 65, 6.5, 6.5}},
                                                  {"channel t 0", shape::Channel{150, 65, 0, 0}}};
    for (const auto& [name, s] : rows) {
        SCOPED_TRACE(name);
        MemberFixture f =
            member_fixture(material("Baja Ringan G550", MaterialKind::Steel, 550000), section("S", s), 2.0);
        f.uniform("1.2D+1.6L", {-5, 1, 0, 0, 0, 1});
        const DesignResults d = f.design();
        EXPECT_EQ(d.cold_formed_frames, std::vector<std::size_t>{0});
        EXPECT_TRUE(d.cold_formed.empty());
        EXPECT_TRUE(d.steel.empty());
        EXPECT_TRUE(std::isnan(d.ratios[0]));
    }
}
