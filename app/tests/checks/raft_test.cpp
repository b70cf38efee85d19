// Raft soil pressure on Winkler springs: q = ks·settlement against qa.
#include "checks/raft.hpp"

#include "fixtures/design_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Four spring joints under one shell slab of ks 20 000 kN/m³, qa 150 kPa, a service
// combination "S" and a load case "D".
struct Raft {
    Project p;
    AnalysisOutput o;
};

Raft raft() {
    Raft r;
    SlabType st;
    st.ks = 20000;
    r.p.slab_types = {st};
    PArea a;
    a.joints = {0, 1, 2, 3};
    a.shell = true;
    r.p.areas = {a};
    r.p.design.qa_default = 150;
    PCombo s;
    s.name = "S";
    s.purpose = ComboPurpose::Service;
    r.p.combos = {s};
    r.o.model.joints.resize(5);
    for (std::size_t j = 0; j < 4; ++j) r.o.model.joints[j].spring[2] = 1000;
    r.o.model.cases.resize(1);
    r.o.analysis_results.sets = {zero_set("D", 0, 5), zero_set("S", 0, 5)};
    return r;
}

void settle(fea::ResultSet& s, std::size_t joint, double uz) { s.min.displacements[joint][2] = uz; }

}  // namespace

TEST(Raft, PeakPressureSettlementAndLiftOff) {
    Raft r = raft();
    fea::ResultSet& s = r.o.analysis_results.sets[1];
    settle(s, 0, -0.009);  // q = 20 000·0.009 = 180 kPa
    settle(s, 1, -0.004);
    settle(s, 2, 0.001);  // lifts off
    settle(s, 4, -0.05);  // no spring: not read
    const auto c = check_raft(r.p, r.o);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->combination, "S");
    EXPECT_NEAR(c->pressure, 180, 1e-9);
    EXPECT_NEAR(c->settlement, 9, 1e-9);
    EXPECT_EQ(c->lift_off, 1u);
    EXPECT_NEAR(c->ratio, 180.0 / 150.0, 1e-12);
}

TEST(Raft, NoRaftWithoutModulusOrSprings) {
    {
        SCOPED_TRACE("slabs not meshed as shells");
        Raft r = raft();
        r.p.areas[0].shell = false;
        EXPECT_FALSE(check_raft(r.p, r.o));
    }
    {
        SCOPED_TRACE("no spring joints");
        Raft r = raft();
        for (auto& j : r.o.model.joints) j.spring[2] = 0;
        EXPECT_FALSE(check_raft(r.p, r.o));
    }
}

TEST(Raft, WithoutServiceCombinationsTheLoadCasesAreRead) {
    Raft r = raft();
    r.p.combos.clear();
    settle(r.o.analysis_results.sets[0], 0, -0.005);
    settle(r.o.analysis_results.sets[1], 0, -0.009);  // a later set, not a load case
    const auto c = check_raft(r.p, r.o);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->combination, "D");
    EXPECT_NEAR(c->pressure, 100, 1e-9);
}
