// Tie beams: which frames are tie beams, the bar counts in closed form against the one-bar-at-
// a-time rule, and the tie force of SNI 2847:2019 §18.13.3 on the beam records.
#include "design/tiebeam.hpp"
#include "design/design.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "seismic.hpp"

using namespace tavik;

namespace {

// Joints 0 and 1 at z = 0 fixed, joint 2 free at z = 0, joint 3 above joint 0. Frame 0 the
// concrete beam 0–1, frame 1 the column 0–3. Materials: concrete, steel.
Project ground() {
    Project p;
    Material c;
    c.name = "fc' 25";
    c.strength = 25000;
    Material s;
    s.name = "BJ 37";
    // Material c above keeps the default kind, which has to count as concrete for the first tie
    // beam case to hold. Only this second entry is marked as steel.
    s.kind = MaterialKind::Steel;
    p.materials = {c, s};
    FrameSection beam;
    beam.name = "S25x40";
    beam.shape = shape::Rect{250, 400};
    FrameSection col;
    col.name = "K40";
    col.shape = shape::Rect{400, 400};
    FrameSection steel;
    steel.name = "WF";
    steel.material = 1;
    // The order matters because frames and cases pick sections by index: 0 is the beam, 1 the
    // column, 2 the steel section that one case assigns to frame 0.
    p.sections = {beam, col, steel};
    for (const Vec3 pos : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{12, 0, 0}, Vec3{0, 0, 4}}) {
        PJoint j;
        j.pos = pos;
        p.joints.push_back(j);
    }
    p.joints[0].restraint.fill(true);
    p.joints[1].restraint.fill(true);
    // Each entry is joint, joint, section. No frame touches joint 2 until the "one end free" case
    // moves the end of frame 0 onto it.
    p.frames = {{0, 1, 0}, {0, 3, 1}};
    // SS 1.5 on site SD: Fa 1.0, SDS = 2/3·1.5 = 1.0; S1 0.6 puts the site in category D or higher
    p.seismic.enabled = true;
    p.seismic.input.ss = 1.5;
    p.seismic.input.s1 = 0.6;
    p.seismic.input.site = SiteClass::SD;
    p.design.fy_main = 420;
    return p;
}

// Builds the design records by hand, so the tests need no design run. Each pair is the top and
// bottom bar count of one zone of frame 0, and pu is the load of column frame 1, from which the
// tie force is taken. The frame numbers must match ground().
DesignResults tie_records(std::vector<std::pair<std::uint32_t, std::uint32_t>> zones, double bar = 16,
                          double pu = 5000) {
    DesignResults d;
    BeamDesign b;
    b.frame = 0;
    b.bar_d = bar;
    for (const auto& [t, bt] : zones) {
        BeamZone z;
        z.n_top = t;
        z.n_bot = bt;
        b.zones.push_back(z);
    }
    d.beams = {b};
    ColumnDesign c;
    c.frame = 1;
    c.pu = pu;
    d.columns = {c};
    return d;
}

}  // namespace

TEST(TieBeam, WhichFramesAreTieBeams) {
    struct Case {
        const char* name;
        void (*edit)(Project&);
        bool tie;
    };
    // Each edit breaks or swaps one condition. Material index 9 lies past the two materials in the
    // list, and the expected answer is a plain false.
    const Case cases[] = {
        {"concrete between two supports", [](Project&) {}, true},
        {"one end free", [](Project& p) { p.frames[0].j = 2; }, false},
        {"steel", [](Project& p) { p.frames[0].section = 2; }, false},
        {"truss member", [](Project& p) { p.frames[0].truss = true; }, false},
        {"a footing alone is no support",
         [](Project& p) {
             // Clearing the restraint leaves the footing index as the only thing at the joint.
             p.joints[1].restraint = {};
             p.joints[1].foundation = 0;
         },
         false},
        {"a spring is a support",
         [](Project& p) {
             p.joints[1].restraint = {};
             p.joints[1].spring[2] = 5e4;
         },
         true},
        {"ends at two heights", [](Project& p) { p.joints[1].pos.z = 0.1; }, false},
        {"material out of the list", [](Project& p) { p.sections[0].material = 9; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project for each case keeps one edit from leaking into the next.
        Project p = ground();
        c.edit(p);
        EXPECT_EQ(is_tie_beam(p, 0), c.tie);
        EXPECT_EQ(tie_beam_frames(p), c.tie ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    }
    EXPECT_FALSE(is_tie_beam(ground(), 1));  // the column
    EXPECT_FALSE(next_tie_beam(ground(), 1, 2).has_value());
}

TEST(TieBeam, BarCountsInClosedForm) {
    // the reference: one bar at a time, to the top when top ≤ bottom, else to the bottom
    const auto one_by_one = [](std::uint32_t t, std::uint32_t b, std::uint32_t n) {
        while (t + b < n) (t <= b ? t : b) += 1;
        return std::pair{t, b};
    };
    // The ranges cover totals already met (n ≤ t + b, counts unchanged), uneven starts such as (0,
    // 6) that level out at n = 12, and the alternation after that.
    for (std::uint32_t t = 0; t <= 6; ++t)
        for (std::uint32_t b = 0; b <= 6; ++b)
            for (std::uint32_t n = 0; n <= 16; ++n) {
                SCOPED_TRACE(std::to_string(t) + " " + std::to_string(b) + " " + std::to_string(n));
                EXPECT_EQ(tie_beam_bar_counts(t, b, n), one_by_one(t, b, n));
            }
    // Bars already present are not moved: both missing bars go to the bottom and the top keeps its
    // 10. In the next check the total is odd, so the top gets the extra bar.
    EXPECT_EQ(tie_beam_bar_counts(10, 0, 12), (std::pair<std::uint32_t, std::uint32_t>{10, 2}));
    // the largest count is worked out at once, not bar by bar
    EXPECT_EQ(tie_beam_bar_counts(0, 0, 4294967295u),
              (std::pair<std::uint32_t, std::uint32_t>{2147483648u, 2147483647u}));
}

TEST(TieBeam, TieForceBars) {
    // Pt = 0.1·1.0·5000 = 500 kN; D16: n = ⌈500 000/(0.9·420)/201.06⌉ = ⌈6.58⌉ = 7.
    // Zones (2, 3) → (4, 3); (7, 1) already holds 8; (0, 0) → (4, 3).
    Project p = ground();
    // The hand calculation holds only for SDS = 1.0 and category C or higher, so the test stops
    // here if the site data give anything else.
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    ASSERT_NEAR(sc.sds, 1.0, 1e-9);
    ASSERT_GE(sc.sdc, 'C');
    DesignResults d = tie_records({{2, 3}, {7, 1}, {0, 0}});
    add_tie_beam_bars(p, d);
    const auto& z = d.beams[0].zones;
    // Two bars are missing from 5, and both go to the top: 2 ≤ 3 gives 3, then 3 ≤ 3 gives 4.
    EXPECT_EQ(z[0].n_top, 4u);
    EXPECT_EQ(z[0].n_bot, 3u);
    // An uneven zone is not rebalanced; only its total of 8 against 7 counts.
    EXPECT_EQ(z[1].n_top, 7u);
    EXPECT_EQ(z[1].n_bot, 1u);
    EXPECT_EQ(z[2].n_top, 4u);
    EXPECT_EQ(z[2].n_bot, 3u);
    EXPECT_EQ(d.beams[0].note, "tulangan ditambah untuk gaya ikat sloof Pt = 500 kN (§18.13.3)");

    // nothing changes: every zone already holds 7, seismic off, category B, no column load
    struct Case {
        const char* name;
        void (*edit)(Project&);
        double pu;
    };
    const Case cases[] = {
        {"zones full", [](Project&) {}, 5000},
        {"seismic off", [](Project& q) { q.seismic.enabled = false; }, 5000},
        {"category B",
         [](Project& q) {
             q.seismic.input.ss = 0.2;
             q.seismic.input.s1 = 0.05;
         },
         5000},
        {"no column load", [](Project&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project q = ground();
        c.edit(q);
        // Both zones hold exactly the 7 bars required, split in opposite ways.
        DesignResults r = tie_records({{4, 3}, {3, 4}}, 16, c.pu);
        // The other cases start from empty zones, where a tie force of 500 kN would give (4, 3),
        // so an unwanted addition shows up in n_top.
        if (std::string(c.name) != "zones full") r.beams[0].zones = {BeamZone{}, BeamZone{}};
        add_tie_beam_bars(q, r);
        if (std::string(c.name) == "zones full") {
            EXPECT_EQ(r.beams[0].zones[0].n_top, 4u);
            EXPECT_EQ(r.beams[0].zones[1].n_bot, 4u);
        } else {
            EXPECT_EQ(r.beams[0].zones[0].n_top, 0u);
        }
        EXPECT_TRUE(r.beams[0].note.empty());
    }
}

TEST(TieBeam, NonPositiveBarIsRefusedWithANote) {
    Project p = ground();
    DesignResults d = tie_records({{2, 2}}, 0.0);
    add_tie_beam_bars(p, d);
    // The zone holds 4 bars, and the first one added would go to the top, so an unchanged 2 shows
    // that nothing was added.
    EXPECT_EQ(d.beams[0].zones[0].n_top, 2u);
    EXPECT_NE(d.beams[0].note.find("Data tidak valid: Ø tulangan = 0"), std::string::npos);
    p.design.fy_main = -420;
    // The bar diameter is back to the default 16, which leaves fy as the only invalid value.
    DesignResults e = tie_records({{2, 2}});
    add_tie_beam_bars(p, e);
    EXPECT_NE(e.beams[0].note.find("Data tidak valid: fy = -420"), std::string::npos);
}
