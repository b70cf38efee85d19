// Live-load reduction of columns: factors by SNI 1727:2020 §4.7 worked by hand, and the
// reduced copies of the design sets.
#include "checks/llr.hpp"

#include "fixtures/design_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

FrameSection column_section() {
    FrameSection s;
    s.name = "K40";
    s.shape = shape::Rect{400, 400};
    s.role = Role::Column;
    return s;
}

// A column line at the origin, `floors` storeys of 3 m, each floor a square slab with one
// corner on the column; each slab joint carries area/4 of tributary area.
Project column_line(int floors, double slab_area, double live_kpa) {
    Project p;
    p.sections = {column_section()};
    PCase live;
    live.name = "L";
    live.kind = CaseKind::Live;
    const double a = std::sqrt(slab_area);
    PJoint base;
    base.restraint.fill(true);
    p.joints.push_back(base);
    for (int s = 1; s <= floors; ++s) {
        const double z = 3.0 * s;
        const std::size_t top = p.joints.size();
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {a, 0.0}, {a, a}, {0.0, a}}) {
            PJoint j;
            j.pos = {x, y, z};
            p.joints.push_back(j);
        }
        p.frames.push_back(PFrame{top == 1 ? 0 : top - 4, top, 0});
        PArea ar;
        ar.joints = {top, top + 1, top + 2, top + 3};
        p.areas.push_back(ar);
        live.area_loads.push_back({p.areas.size() - 1, live_kpa});
    }
    p.cases.push_back(live);
    return p;
}

}  // namespace

TEST(Llr, ColumnFactorByTributaryAreaAndFloors) {
    struct Case {
        const char* name;
        int floors;
        double slab_area;  // m² per floor; a quarter is the column's
        double live;       // kPa
        double factor;     // lowest column
    };
    const Case cases[] = {
        // A_T = 30 m², K_LL·A_T = 120 ≥ 37.16: 0.25 + 4.57/√120 = 0.66718
        {"one floor 30 m²", 1, 120.0, 2.5, 0.25 + 4.57 / std::sqrt(120.0)},
        // A_T = 9 m²: 36 < 37.16, no reduction
        {"one floor 9 m²", 1, 36.0, 2.5, 1.0},
        // A_T = 1000 m²: 0.25 + 4.57/√4000 = 0.322, held at 0.5 for one floor, 0.4 for more
        {"one floor, huge", 1, 4000.0, 2.5, 0.5},
        {"three floors, huge", 3, 4000.0 / 3.0 * 1.0, 2.5, 0.4},
        // live load above 4.79 kPa (§4.7.3): one floor none, two or more 0.8
        {"heavy, one floor", 1, 120.0, 5.0, 1.0},
        {"heavy, two floors", 2, 120.0, 5.0, 0.8},
        // §4.7.3 exception: at most 20 % off, and not below the §4.7.2 value. Two floors of 12 m²
        // slab (3 m² each to the column): K_LL·A_T = 4·6 = 24 < 37.16, so §4.7.2 allows nothing
        {"heavy, two floors, small area", 2, 12.0, 5.0, 1.0},
        // two floors of 40 m² (10 m² each): K_LL·A_T = 80, 0.25 + 4.57/√80 = 0.76094 < 0.8 → 0.8;
        // two floors of 24 m² (6 m² each): K_LL·A_T = 48, 0.25 + 4.57/√48 = 0.90963 > 0.8 governs
        {"heavy, two floors, 20 % cap", 2, 40.0, 5.0, 0.8},
        {"heavy, two floors, formula governs", 2, 24.0, 5.0, 0.25 + 4.57 / std::sqrt(48.0)},
        // K_LL·A_T exactly 37.16 (A_T = 9.29 m² on one floor): reduction allowed, 0.25 + 4.57/√37.16
        // = 0.99968
        {"one floor on the 37.16 m² bound", 1, 37.16, 2.5, 0.25 + 4.57 / std::sqrt(37.16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = column_line(c.floors, c.slab_area, c.live);
        const LiveReduction r = live_reduction_factors(p);
        EXPECT_NEAR(r.frame_factor[0], c.factor, 1e-9);
        EXPECT_NEAR(r.joint_factor[0], c.factor, 1e-9);  // the supported base joint takes it too
        EXPECT_EQ(r.joint_factor[1], 1.0);               // a free joint never does
    }
}

TEST(Llr, ReducesTheLiveShareOfColumnsOnly) {
    // a 12 × 10 m slab whose corner sits on column A's top joint: A_T = 30 m²
    DesignFixture f = slab_on_column_a();
    const double k = 0.25 + 4.57 / std::sqrt(120.0);
    const fea::ResultSet& live = set_named(f.o, "L");
    const fea::ResultSet& u = set_named(f.o, "1.2D+1.6L");
    // a pattern set carries only its pattern's share of the live case
    fea::ResultSet pattern = u;
    pattern.name = "1.2D+1.6L [pola 1]";
    fea::ResultSet live_pattern = live;
    live_pattern.name = "L [pola 1]";
    set_stations(live_pattern, DesignFixture::col_a, [](std::size_t) { return fea::Six{-40, 4, 0, 0, 0, 8}; });
    f.o.analysis_results.sets.push_back(pattern);
    f.o.analysis_results.sets.push_back(live_pattern);

    const fea::ResultSet* sets[] = {&f.o.analysis_results.sets[2], &f.o.analysis_results.sets[3],
                                    &f.o.analysis_results.sets[0]};
    const ReducedSets r = reduce_live_load(f.p, f.o, sets);
    ASSERT_EQ(r.sets.size(), 3u);
    const auto column = [&](std::size_t n, std::size_t half) { return stations_of(r.sets[n].half(half), 0); };
    const double cut = 1.6 * (1 - k);
    EXPECT_NEAR(column(0, 0)[5][0], -300 + cut * 100, 1e-9);
    EXPECT_NEAR(column(0, 1)[5][5], 32 - cut * 20, 1e-9);
    ASSERT_NE(reaction_of(r.sets[0].max(), 0), nullptr);
    EXPECT_NEAR((*reaction_of(r.sets[0].max(), 0))[2], 300 - cut * 100, 1e-9);
    EXPECT_EQ(stations_of(r.sets[0].max(), 1)[5][1], 48.0);  // beams keep their live load
    EXPECT_EQ(r.sets[1].name(), "1.2D+1.6L [pola 1]");
    EXPECT_NEAR(column(1, 0)[0][0], -300 + cut * 40, 1e-9);
    // the analysed sets are untouched
    EXPECT_EQ(fea::upper(f.o.analysis_results.sets[2]).member_forces[0][5][0], -300.0);
    EXPECT_EQ(fea::upper(f.o.analysis_results.sets[2]).reactions[0][2], 300.0);
    // "D" is no combination: used as it is
    EXPECT_EQ(r.sets[2].set, sets[2]);
    EXPECT_EQ(r.sets[2].patch, nullptr);
    // only the two sets that changed are patched, and a patch holds only the reduced column and
    // its base joint: the beam is read from the analysed set itself
    ASSERT_EQ(r.patches.size(), 2u);
    EXPECT_EQ(r.patches[0].stations[0].size(), stations_of(r.sets[0].max(), 0).size());
    EXPECT_EQ(r.patches[0].reactions[0].size(), 1u);
    EXPECT_EQ(stations_of(r.sets[0].max(), 1).data(), fea::upper(f.o.analysis_results.sets[2]).member_forces[1].data());
    EXPECT_EQ(&displacements_of(r.sets[0].max()), &fea::upper(f.o.analysis_results.sets[2]).displacements);
}
