// The material take-off worked by hand on a one-bay frame (columns, a beam under a slab, two
// footings; the same beam as a tie beam), the steel weight of one member, reinforcement summed
// per whole diameter, profiles in byte order, and a wall between the columns under the beam.
#include "checks/quantities.hpp"

#include "fixtures/project_fixture.hpp"
#include "fixtures/quantities_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tavik {
namespace {

using fixture::one_bay;
using fixture::two_footings;

TEST(Quantities, OneBayWorkedByHand) {
    const Project p = one_bay();
    const Quantities q = compute_quantities(p, two_footings(), nullptr);
    // footings 2·1.5·1.5·0.4 = 1.80 m³, 2·2·(1.5 + 1.5)·0.4 = 4.8 m²; columns 2·4·0.4·0.4 = 1.28 m³,
    // 2·4·2·0.8 = 12.8 m²; beam Ln = 6 − 0.2 − 0.2 = 5.6, h′ = 0.6 − 0.12 = 0.48: 5.6·0.3·0.48 =
    // 0.8064 m³, 5.6·(0.96 + 0.3) = 7.056 m²; slab 30 m² × 0.12 = 3.6 m³, 30 m²
    ASSERT_EQ(q.concrete.size(), 4u);
    const struct {
        const char* name;
        double volume, formwork;
    } want[] = {{"Pondasi", 1.8, 4.8}, {"Kolom", 1.28, 12.8}, {"Balok", 0.8064, 7.056}, {"Pelat", 3.6, 30.0}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(want[k].name);
        EXPECT_EQ(q.concrete[k].name, want[k].name);
        EXPECT_NEAR(q.concrete[k].volume, want[k].volume, 1e-9);
        EXPECT_NEAR(q.concrete[k].formwork, want[k].formwork, 1e-9);
    }
    // 20 bars of 1500 − 150 + 24·Ø per footing: 0.006165·Ø²·L·20 = 32.909 + 34.632 kg, under 13;
    // 4 dowels D19 of the column (no design: the preferred size), each 12·19 + (400 − 75 − 2·Ø) +
    // 900 + lap: ld = 420·19/(2.1·√25) = 760, class B 1.3·760 = 988 > 0.071·420·19 = 567, so
    // 2415.6 and 2415.0 mm: 4·0.006165·361·(2.4156 + 2.4150) = 43.003 kg
    ASSERT_EQ(q.rebar.size(), 2u);
    EXPECT_EQ(q.rebar[0].dia, 13.0);
    EXPECT_NEAR(q.rebar[0].weight, 67.5414, 1e-3);
    EXPECT_EQ(q.rebar[1].dia, 19.0);
    EXPECT_NEAR(q.rebar[1].weight, 43.0033, 1e-3);

    // two footings merged into a 2.4 × 3.1 × 0.5 m combined one: only it is poured, 3.72 m³ and
    // 2·(2.4 + 3.1)·0.5 = 5.5 m²
    DesignResults merged = two_footings();
    merged.foundations[1].joint = 2;
    CombinedFootingDesign c;
    c.joint_a = 0, c.joint_b = 2, c.b_mm = 2400, c.l_mm = 3100, c.h_mm = 500;
    merged.combined_footings = {c};
    const Quantities m = compute_quantities(p, merged, nullptr);
    ASSERT_FALSE(m.concrete.empty());
    EXPECT_EQ(m.concrete[0].name, "Pondasi");
    EXPECT_NEAR(m.concrete[0].volume, 3.72, 1e-9);
    EXPECT_NEAR(m.concrete[0].formwork, 5.5, 1e-9);
    EXPECT_TRUE(q.profiles.empty());

    // both beam joints on springs: a tie beam of 5.6·0.3·0.6 = 1.008 m³ and 5.6·1.2 = 6.72 m²
    Project tie = one_bay();
    tie.joints[1].spring[2] = tie.joints[3].spring[2] = 1e4;
    const Quantities t = compute_quantities(tie, two_footings(), nullptr);
    ASSERT_EQ(t.concrete.size(), 4u);
    EXPECT_EQ(t.concrete[1].name, "Sloof");
    EXPECT_NEAR(t.concrete[1].volume, 1.008, 1e-9);
    EXPECT_NEAR(t.concrete[1].formwork, 6.72, 1e-9);
    EXPECT_EQ(t.concrete[2].name, "Kolom");
    EXPECT_EQ(t.concrete[3].name, "Pelat");
}

TEST(Quantities, ProfilesBySectionAndMaterialInByteOrder) {
    Project p;
    p.materials.push_back({"BJ 37", MaterialKind::Steel, 2e8, 0.3, 77.0, 240000.0, 370000.0, false});
    for (const char* name : {"WF 250", "WF 200", "wf 100", "A<B"}) {
        FrameSection s;
        s.name = name;
        s.shape = shape::General{50, 5000, 500, 10, 200, 100};
        p.sections.push_back(s);
    }
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 6, 0, 0);
    fixture::joint(p, 6, 0, 3);
    for (const std::size_t s : {0u, 1u, 2u, 3u}) fixture::frame(p, 0, 1, s);
    fixture::frame(p, 1, 2, 1);
    const Quantities q = compute_quantities(p, DesignResults{}, nullptr);
    EXPECT_TRUE(q.concrete.empty());
    ASSERT_EQ(q.profiles.size(), 4u);
    // 6 m · 0.005 m² · 77 kN/m³ · 1000 / 9.81 = 235.474 kg
    EXPECT_EQ(q.profiles[0].name, "A<B (BJ 37)");
    EXPECT_NEAR(q.profiles[0].weight, 235.474, 1e-3);
    EXPECT_EQ(q.profiles[1].name, "WF 200 (BJ 37)");
    EXPECT_NEAR(q.profiles[1].length, 9.0, 1e-12);
    EXPECT_NEAR(q.profiles[1].weight, 235.474 * 1.5, 1e-3);
    EXPECT_EQ(q.profiles[2].name, "WF 250 (BJ 37)");
    EXPECT_EQ(q.profiles[3].name, "wf 100 (BJ 37)");
}

TEST(Quantities, WallsBetweenTheirColumnsAndUnderTheBeam) {
    // the one-bay frame's bay filled with a 250 mm wall (joints 0, 2, 3, 1); 400 columns at both
    // ends, the 600 beam over it, the 120 slab holding the beam's joints
    struct Case {
        const char* name;
        bool beam;              // the beam over the wall stays
        MaterialKind material;  // of the wall type
        double volume, formwork;
    };
    const Case cases[] = {
        // ln = 6 − 0.2 − 0.2 = 5.6, hn = 4 − 0.6 = 3.4: 5.6·3.4·0.25 = 4.76 m³, 2·5.6·3.4 = 38.08 m²
        {"under the beam", true, MaterialKind::Concrete, 4.76, 38.08},
        // no beam: up to the slab, hn = 4 − 0.12 = 3.88: 5.6·3.88·0.25 = 5.432 m³, 43.456 m²
        {"under the slab", false, MaterialKind::Concrete, 5.432, 43.456},
        // a wall type of steel is no concrete to pour
        {"of steel", true, MaterialKind::Steel, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = one_bay();
        if (!c.beam) p.frames.erase(p.frames.begin() + 2);
        p.materials.push_back({"M", c.material, 2e8, 0.3, 77.0, 250000.0, 410000.0, false});
        SlabType w;
        w.name = "Dinding 250";
        w.thickness_mm = 250;
        w.kind = AreaKind::Wall;
        w.material = p.materials.size() - 1;
        p.slab_types.push_back(w);
        const std::size_t a = fixture::area(p, {0, 2, 3, 1});
        p.areas[a].slab = p.slab_types.size() - 1;
        p.areas[a].kind = AreaKind::Wall;
        p.areas[a].shell = true;
        const Quantities q = compute_quantities(p, DesignResults{}, nullptr);
        const auto wall = std::find_if(q.concrete.begin(), q.concrete.end(),
                                       [](const ConcreteGroup& g) { return g.name == "Dinding"; });
        if (c.volume == 0.0) {
            EXPECT_EQ(wall, q.concrete.end());
            continue;
        }
        ASSERT_NE(wall, q.concrete.end());
        // between the columns and the beam, its slab counted as before
        EXPECT_EQ(wall - q.concrete.begin(), 1);
        EXPECT_EQ(q.concrete.back().name, "Pelat");
        EXPECT_NEAR(q.concrete.back().volume, 3.6, 1e-9);
        EXPECT_NEAR(wall->volume, c.volume, 1e-9);
        EXPECT_NEAR(wall->formwork, c.formwork, 1e-9);
    }
}

}  // namespace
}  // namespace tavik
