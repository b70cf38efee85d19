/*
 * Generates concrete stairs from wizard parameters and compares the resulting project with values
 * worked out by hand: joints, members, loads, supports and the summary text. A test edits the
 * default parameters, runs the generator and reads the project back. Some tests use the fixture's
 * generated(); those that need the summary or start from a prepared project call
 * generate_from_wizard themselves. The last test also runs the analysis and follows the wizard's
 * loads to the support reactions.
 */
#include "wizard/wizard.hpp"

#include "fixtures/wizard_fixture.hpp"

#include "analysis/build.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace tavik;
using fixture::generated;
using fixture::uniform;
using K = StructureKind;

// The edit runs after the defaults are filled in, so it overrides them. An empty std::function
// throws when it is called, hence the check; stair() alone gives the default U stair.
WizardParams stair(const std::function<void(WizardParams&)>& edit = {}) {
    WizardParams w = wizard_defaults_of(K::ConcreteStair);
    if (edit) edit(w);
    return w;
}

const PCase& case_named(const Project& p, const std::string& name) {
    for (const auto& c : p.cases)
        if (c.name == name) return c;
    // ADD_FAILURE records the failure and goes on, because the ASSERT macros need a function that
    // returns void. The first case is returned only to give the reference something to bind to, so
    // the project must hold at least one case.
    ADD_FAILURE() << "no case " << name;
    return p.cases.front();
}

TEST(WizardStair, ShapesCountsAndLoads) {
    struct Case {
        const char* name;
        WizardParams w;
        std::size_t joints, members;
    };
    const Case cases[] = {
        {"straight", stair([](WizardParams& w) { w.variant = 0; }), 5, 4},
        {"L", stair([](WizardParams& w) { w.variant = 1; }), 11, 10},  // 4 + 1 + 1 + 4
        {"U", stair(), 12, 11},                                        // 4 + 3 + 4
        {"U as any larger value", stair([](WizardParams& w) { w.variant = 7; }), 12, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = generated(K::ConcreteStair, c.w);
        EXPECT_EQ(p.joints.size(), c.joints);
        EXPECT_EQ(p.frames.size(), c.members);
        for (const PFrame& f : p.frames) EXPECT_EQ(p.sections[f.section].name, "Pelat tangga 1200\u00d7150");
    }

    // U at the defaults: o = 3.6/20 = 0.18, flights of 10 risers, run 2.8 and rise 1.8:
    // cos α = 2.8/√(2.8² + 1.8²) = 0.84119; SDL (1.5 + 0.5·24·0.18)·1.2·cos α = 3.694 kN/m,
    // LIVE 4.79·1.2·cos α = 4.835 kN/m; landings 1.5·1.2 = 1.8 and 4.79·1.2 = 5.748 kN/m
    const Project p = generated(K::ConcreteStair, stair());
    const PCase& sdl = case_named(p, "SDL");
    const PCase& live = case_named(p, "LIVE");
    // The loop below indexes both lists up to 10, so a wrong count has to stop the test here.
    ASSERT_EQ(sdl.frame_loads.size(), 11u);
    ASSERT_EQ(live.frame_loads.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k) {
        const PFrame& f = p.frames[sdl.frame_loads[k].frame];
        // A landing member has both ends at one height while a flight member climbs, so the
        // expected load follows from the geometry and not from the order of the members.
        const bool flat = p.joints[f.i].pos.z == p.joints[f.j].pos.z;
        EXPECT_NEAR(uniform(sdl.frame_loads[k]), flat ? 1.8 : 3.694, 5e-4);
        EXPECT_NEAR(uniform(live.frame_loads[k]), flat ? 5.748 : 4.835, 5e-4);
    }
    // the landing at z1 = 1.8 over its two supports, xL = 2.8 + 1.2/2
    std::size_t on_landing = 0;
    for (const PJoint& j : p.joints)
        if (j.restraint == std::array<bool, 6>{false, false, true}) {
            ++on_landing;
            EXPECT_NEAR(j.pos.z, 1.8, 1e-12);
            EXPECT_NEAR(j.pos.x, 3.4, 1e-12);
        }
    EXPECT_EQ(on_landing, 2u);
}

TEST(WizardStair, ComfortLimitsAndSummary) {
    struct Case {
        const char* name;
        WizardParams w;
        const char* summary;  // the start of the summary
        double top_x;         // of the straight stair's top joint
    };
    const Case cases[] = {
        // o 0.18, 2o + a = 0.64 m
        {"comfortable", stair([](WizardParams& w) { w.variant = 0; }),
         "Tangga lurus: 20 optrede \u00d7 180 mm, antrede 280 mm, lebar 1.20 m, pelat 150 mm; beban hidup 4.79 "
         "kN/m\u00b2 (SNI 1727 Tabel 4.3-1).",
         20 * 0.28},
        // o = 3.6/12 = 0.30: 2·300 + 280 = 880 mm
        {"12 risers", stair([](WizardParams& w) { w.variant = 0, w.count1 = 12; }),
         "Periksa kenyamanan: optrede 300 mm, 2\u00b7o + a = 880 mm (umum 600\u2013650 mm). Tangga lurus: 12 optrede "
         "\u00d7 300 mm, antrede 280 mm",
         12 * 0.28},
        // the tread kept to 0.2 m and the risers to 4: o 0.9, 2o + a = 2.0 m; width, slab limits
        {"limits", stair([](WizardParams& w) {
             // The width of 0.3 m comes back as 0.60 m and the slab of 50 mm as 80 mm in the
             // expected text.
             w.variant = 0, w.span = 0.15, w.count1 = 2, w.width = 0.3, w.slab_thickness = 50;
         }),
         "Periksa kenyamanan: optrede 900 mm, 2\u00b7o + a = 2000 mm (umum 600\u2013650 mm). Tangga lurus: 4 optrede "
         "\u00d7 900 mm, antrede 200 mm, lebar 0.60 m, pelat 80 mm",
         4 * 0.2},
        {"L", stair([](WizardParams& w) { w.variant = 1; }), "Tangga bentuk L: 20 optrede", 0},
        {"U", stair(), "Tangga bentuk U: 20 optrede", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        const auto r = generate_from_wizard(K::ConcreteStair, c.w, p);
        ASSERT_TRUE(r.ok()) << r.error();
        // Only the start of the text is compared. A comfortable stair must therefore begin with
        // its shape: a warning put in front would fail the L and U cases too.
        EXPECT_EQ(r->substr(0, std::string(c.summary).size()), c.summary);
        if (c.w.variant == 0) {
            EXPECT_NEAR(p.joints.back().pos.x, c.top_x, 1e-12);
        }
    }
}

TEST(WizardStair, OddRisersGiveTheSecondFlightTheExtraOne) {
    // n 21: o = 3.6/21; flights of 10 and 11 risers; the U's second flight runs back 11 · 0.28
    const Project p = generated(K::ConcreteStair, stair([](WizardParams& w) { w.count1 = 21; }));
    const double o = 3.6 / 21.0;
    // 21 risers halve to 10 and 11. The first flight is cut into four members, so joint 4 is its
    // upper end, at 10 · 3.6/21 = 1.714 m.
    EXPECT_NEAR(p.joints[4].pos.z, 10 * o, 1e-12);
    EXPECT_NEAR(p.joints[4].pos.x, 10 * 0.28, 1e-12);
    EXPECT_NEAR(p.joints.back().pos.z, 3.6, 1e-12);
    // The way back is longer than the way out: 2.8 − 3.08 = −0.28 m, behind the foot of the stair.
    EXPECT_NEAR(p.joints.back().pos.x, 10 * 0.28 - 11 * 0.28, 1e-12);
}

TEST(WizardStair, ReusedSectionTakesTheStairsShape) {
    Project caller = new_project();
    // The copy gives a valid section whose name and shape are then replaced. The wizard must find
    // it by name and overwrite the 10 × 10 rectangle.
    caller.sections.push_back(caller.sections.front());
    caller.sections.back().name = "Pelat tangga 1200\u00d7150";
    caller.sections.back().shape = shape::Rect{10, 10};
    WizardParams w = stair();
    w.keep_definitions = true;
    ASSERT_TRUE(generate_from_wizard(K::ConcreteStair, w, caller).ok());
    const auto& s = caller.sections[caller.frames.front().section];
    EXPECT_EQ(s.name, "Pelat tangga 1200\u00d7150");
    EXPECT_EQ(std::get<shape::Rect>(s.shape).b, 1200.0);
    EXPECT_EQ(std::get<shape::Rect>(s.shape).h, 150.0);
}

TEST(WizardStair, StairsOnAnySupportCarryTheirLoads) {
    // with a free landing the L and U stairs stand on their two floor supports alone
    for (const std::size_t shape : {0u, 1u, 2u})
        for (const std::size_t landing : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(shape) + " " + std::to_string(landing));
            const Project p = generated(K::ConcreteStair,
                                        stair([&](WizardParams& w) { w.variant = shape, w.base_support = landing; }));
            const auto out = run_analysis(p);
            ASSERT_TRUE(out.ok()) << out.error().text;
            for (const char* name : {"SDL", "LIVE"}) {
                // Load per metre times member length, summed, is the total load in kN. The
                // vertical reactions must add up to the same, otherwise part of the load does not
                // reach a support.
                double applied = 0.0;
                for (const FrameLoadEntry& e : case_named(p, name).frame_loads)
                    applied += uniform(e) * frame_length(p, e.frame);
                const fea::ResultSet* set = nullptr;
                for (const auto& s : out->analysis_results.sets)
                    if (s.name == name) set = &s;
                ASSERT_TRUE(set) << name;
                double up = 0.0;
                for (const auto& r : fea::lower(*set).reactions) up += r[2];
                // Without this a case with no load at all would pass the balance as 0 = 0.
                EXPECT_GT(applied, 1.0);
                EXPECT_NEAR(up, applied, 1e-6 * applied) << name;
            }
        }
}

}  // namespace
