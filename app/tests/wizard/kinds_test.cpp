/*
 * Checks the structural models that the wizard generates against joint counts, coordinates, loads
 * and supports worked out by hand. Many tests take a kind's default parameters through `with`,
 * change a field or two and read the finished project. The refusal tests call generate_from_wizard
 * on a project that already holds one joint, to see it left as it was. The tower level test and
 * the lookup test run prepare_generator and then build_geometry themselves, because they need the
 * generator context as well as the project. The last two tests go over the table k_built, one
 * analysing the models and one comparing two ways of building them. Many expected numbers rest on
 * the wizard's defaults, so a changed default shows up here.
 */
#include "wizard/wizard.hpp"

#include "fixtures/wizard_fixture.hpp"

#include "analysis/build.hpp"
#include "project/edits.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace tavik;
using fixture::generated;
using fixture::uniform;
using K = StructureKind;
using Restraint = std::array<bool, 6>;

// The six flags hold the translations along X, Y and Z, then the rotations about X, Y and Z.
constexpr Restraint k_free{};
constexpr Restraint k_fixed{true, true, true, true, true, true};
constexpr Restraint k_pinned{true, true, true, false, false, false};
// The beams run along X, so the fourth flag stops the twist about the beam's own axis. k_roller
// leaves that rotation free, so without the flag at this end a pin-and-roller beam could spin as a
// rigid body.
constexpr Restraint k_beam_pin{true, true, true, true, false, false};
// X stays free so that the beam can change length between its supports. Y is held besides Z
// because the model is three-dimensional and the beam could otherwise swing sideways.
constexpr Restraint k_roller{false, true, true, false, false, false};

// Returns a fresh copy of the defaults, so an edit in one table row cannot leak into another. The
// edit may be left out; it is tested before the call because calling an empty std::function
// throws.
WizardParams with(K kind, const std::function<void(WizardParams&)>& edit = {}) {
    WizardParams w = wizard_defaults_of(kind);
    if (edit) edit(w);
    return w;
}

// The reference points into p.cases, so the project must be a named variable that outlives it, not
// a temporary. The first case with the name wins. A missing name marks the test as failed and
// falls back to the first case, which needs a project with at least one case.
const PCase& case_named(const Project& p, const std::string& name) {
    for (const auto& c : p.cases)
        if (c.name == name) return c;
    // ADD_FAILURE records the failure and carries on; FAIL would return from the function without
    // a value, which does not compile in a function that returns a reference.
    ADD_FAILURE() << "no case " << name;
    return p.cases.front();
}

// A member laid twice counts twice, so the total reacts to duplicates and gaps as well as to wrong
// lengths.
double total_length(const Project& p) {
    double s = 0.0;
    for (std::size_t f = 0; f < p.frames.size(); ++f) s += frame_length(p, f);
    return s;
}

// Sum of the joint loads' FZ of a case, and the number of loads.
std::pair<double, std::size_t> fz_total(const PCase& c) {
    // The sum keeps its sign: loads acting downwards are negative, so the expected totals in the
    // tests are negative too.
    double s = 0.0;
    for (const auto& l : c.joint_loads) s += l.values[2];
    return {s, c.joint_loads.size()};
}

// Counts the members flagged as truss. count_if returns a signed count, and the cast lets it be
// compared with container sizes without a signedness warning.
std::size_t n_truss(const Project& p) {
    return std::size_t(std::count_if(p.frames.begin(), p.frames.end(), [](const PFrame& f) { return f.truss; }));
}

// ---------------------------------------------------------------- counts

TEST(WizardKinds, JointAndMemberCountsByHand) {
    struct Case {
        const char* name;
        K kind;
        WizardParams w;
        std::size_t joints, members;
    };
    // Several rows pin what happens to counts that are too small. A truss of 0 or 1 panels is
    // expected to match one of two panels: 2·3 = 6 joints and 4 chords + 3 verticals + 2 diagonals
    // = 9 members. A portal of 1 frame matches two frames with one braced bay, and a double-layer
    // grid of 0 × 0 bays becomes a single bay: 4 top joints + 1 bottom joint, 4 chords + 4 webs.
    const Case cases[] = {
        // 4 joints, one member per span
        {"continuous 5,6,5", K::ContinuousBeam, with(K::ContinuousBeam), 4, 3},
        {"single beam", K::SingleBeam, with(K::SingleBeam), 2, 1},
        // n = 8: 2·9 joints; 16 chords + 9 verticals + 8 diagonals
        {"Pratt", K::PlaneTruss, with(K::PlaneTruss), 18, 33},
        {"Howe", K::PlaneTruss, with(K::PlaneTruss, [](WizardParams& w) { w.variant = 1; }), 18, 33},
        // verticals only at the two ends: 16 + 2 + 8
        {"Warren", K::PlaneTruss, with(K::PlaneTruss, [](WizardParams& w) { w.variant = 2; }), 18, 26},
        {"truss of one panel", K::PlaneTruss, with(K::PlaneTruss, [](WizardParams& w) { w.count1 = 1; }), 6, 9},
        {"truss of no panel", K::PlaneTruss, with(K::PlaneTruss, [](WizardParams& w) { w.count1 = 0; }), 6, 9},
        // 5 frames × 5 joints; 10 columns + 10 rafters + 4 bays × 3 + 2 braced bays × 4
        {"gable portal", K::GablePortal, with(K::GablePortal), 25, 40},
        {"portal of 3 frames", K::GablePortal, with(K::GablePortal, [](WizardParams& w) { w.count1 = 3; }), 15,
         6 + 6 + 6 + 8},
        {"portal of 1 frame", K::GablePortal, with(K::GablePortal, [](WizardParams& w) { w.count1 = 1; }), 10,
         4 + 4 + 3 + 4},
        // 7 levels × 4; per panel 4 legs + 4 horizontals + 8 diagonals, + 4 base horizontals
        {"tapered", K::TaperedTower, with(K::TaperedTower), 28, 6 * 16 + 4},
        // 6 levels × 4 + the apex; the last panel has its 4 legs only
        {"tapered to an apex", K::TaperedTower, with(K::TaperedTower, [](WizardParams& w) { w.width = 0; }), 25,
         5 * 16 + 4 + 4},
        {"prismatic", K::PrismaticTower, with(K::PrismaticTower), 44, 10 * 16 + 4},
        {"prismatic, no panel", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.count1 = 0; }), 8,
         16 + 4},
        // 11 levels × 3; per panel 3 + 3 + 6, + 3
        {"triangular", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.count2 = 3; }), 33, 123},
        {"square of count2 5", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.count2 = 5; }), 44,
         164},
        // one diagonal per face: 4 + 4 + 4 per panel, + 4
        {"single diagonal", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.variant = 2; }), 44,
         10 * 12 + 4},
        // K: a middle joint per upper horizontal (+40 joints); per panel 4 legs, 8 half horizontals
        // and 8 braces (the undivided horizontal would give 164 members)
        {"K bracing", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.variant = 1; }), 84,
         10 * 20 + 4},
        // 12 meridians, 4 rings: 12·5 + 1; 12 + 4·36 + 12
        {"dome", K::RibbedDome, with(K::RibbedDome), 61, 168},
        // 3 meridians (clamped) and 1 ring (clamped): 3·2 + 1; 3 + 9 + 3
        {"smallest dome", K::RibbedDome, with(K::RibbedDome, [](WizardParams& w) { w.count1 = 1, w.count2 = 0; }), 7,
         15},
        // 5 × 4 joints; 4·4 + 5·3 beams
        {"beam grid", K::BeamGrid, with(K::BeamGrid), 20, 31},
        // 7·5 + 6·4 joints; 58 top chords + 38 bottom chords + 96 webs
        {"double-layer grid", K::DoubleLayerGrid, with(K::DoubleLayerGrid), 59, 192},
        {"one bay", K::DoubleLayerGrid, with(K::DoubleLayerGrid, [](WizardParams& w) { w.count1 = w.count2 = 0; }), 5,
         8},
    };
    // The counts are compared with EXPECT, so a wrong row is reported under its name and the rows
    // after it still run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = generated(c.kind, c.w);
        EXPECT_EQ(p.joints.size(), c.joints);
        EXPECT_EQ(p.frames.size(), c.members);
    }
}

// ---------------------------------------------------------------- beams

TEST(WizardKinds, ContinuousBeamOverItsSpans) {
    const Project p = generated(K::ContinuousBeam, with(K::ContinuousBeam));
    ASSERT_EQ(p.joints.size(), 4u);
    // Running sums of the spans 5, 6 and 5: 0, 5, 5 + 6 = 11, 11 + 5 = 16. Whole numbers of this
    // size add without rounding, so the positions can be compared exactly.
    const double xs[] = {0, 5, 11, 16};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(p.joints[k].pos.x, xs[k]);
        EXPECT_EQ(p.joints[k].restraint, k == 0 ? k_beam_pin : k_roller);
    }
    const PCase& dead = case_named(p, "DEAD");
    const PCase& live = case_named(p, "LIVE");
    ASSERT_EQ(dead.frame_loads.size(), 3u);
    ASSERT_EQ(live.frame_loads.size(), 3u);
    // The loads are expected in member order, load k on member k. The size assertions above must
    // come first, as they keep the indexing within the vectors.
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(dead.frame_loads[k].frame, k);
        EXPECT_EQ(uniform(dead.frame_loads[k]), 10.0);
        EXPECT_EQ(uniform(live.frame_loads[k]), 5.0);
    }
    EXPECT_EQ(p.frames[1].section, p.frames[0].section);
    // The escapes stand for the multiplication sign, which is part of the section's name; the
    // letter x in its place would not match.
    EXPECT_EQ(p.sections[p.frames[0].section].name, "WF 300\u00d7150\u00d76.5\u00d79");
}

TEST(WizardKinds, SingleBeamSupports) {
    struct Case {
        std::size_t variant;
        Restraint first, last;
    };
    // The variants in order: pin and roller, cantilever, fixed at both ends, fixed with a roller.
    // Variant 7 lies outside that range and is expected to fall back to the supports of variant 0.
    const Case cases[] = {
        {0, k_beam_pin, k_roller}, {1, k_fixed, k_free},      {2, k_fixed, k_fixed},
        {3, k_fixed, k_roller},    {7, k_beam_pin, k_roller},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        const Project p =
            generated(K::SingleBeam, with(K::SingleBeam, [&](WizardParams& w) { w.variant = c.variant; }));
        ASSERT_EQ(p.joints.size(), 2u);
        EXPECT_EQ(p.joints[1].pos.x, 6.0);
        EXPECT_EQ(p.joints[0].restraint, c.first);
        EXPECT_EQ(p.joints[1].restraint, c.last);
    }
}

TEST(WizardKinds, BeamsRefuseWhatLaysNoBeam) {
    Project p = new_project();
    joint_at_or_add(p, 1, 2, 3);
    // Three ways to end up without a usable span: no text, no positive number, and nothing that
    // reads as a number.
    for (const char* spans : {"", "0; -4", "abc"}) {
        SCOPED_TRACE(spans);
        const auto r = generate_from_wizard(K::ContinuousBeam,
                                            with(K::ContinuousBeam, [&](WizardParams& w) { w.spans_x = spans; }), p);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "Bentang tidak valid");
        // The joint put in beforehand is still the only one, so a refused beam has added nothing.
        // The same project goes through the three inputs, so leftovers from one round would also
        // show in the next.
        EXPECT_EQ(p.joints.size(), 1u);
    }
    // a single span of 0 lays its two joints on one point
    EXPECT_FALSE(generate_from_wizard(K::SingleBeam, with(K::SingleBeam, [](WizardParams& w) { w.span = 0; }), p).ok());
    // With both joints on one point the beam has no length. The refusal has to come without
    // leaving that point behind in the project.
    EXPECT_EQ(p.joints.size(), 1u);
}

// ---------------------------------------------------------------- trusses

TEST(WizardKinds, PlaneTrussByHand) {
    const Project p = generated(K::PlaneTruss, with(K::PlaneTruss));
    // chords 2·16, verticals 9·2, diagonals 8·√(2² + 2²)
    EXPECT_NEAR(total_length(p), 32 + 18 + 8 * std::sqrt(8.0), 1e-9);
    // The same total as a plain number: 32 + 18 + 22.627 = 72.627, within 0.005 of 72.63. It
    // guards against a slip in the formula above.
    EXPECT_NEAR(total_length(p), 72.63, 5e-3);
    EXPECT_EQ(n_truss(p), p.frames.size());
    // Pratt: panels 0–3 fall from top left to bottom right, panels 4–7 rise
    std::size_t falling = 0, rising = 0;
    for (const auto& f : p.frames) {
        const Vec3& a = p.joints[f.i].pos;
        const Vec3& b = p.joints[f.j].pos;
        // Equal x means a vertical and equal z a chord; what remains are the diagonals.
        if (a.x == b.x || a.z == b.z) continue;
        // Sorting the ends by height makes the result independent of which end the generator took
        // as i and which as j.
        const Vec3& top = a.z > b.z ? a : b;
        const Vec3& bottom = a.z > b.z ? b : a;
        if (top.x < bottom.x) {
            ++falling;
            // Midspan is at x = 8. The last falling diagonal, in panel 3, runs from (6, 2) at the
            // top to (8, 0) at the bottom, so the limit itself is allowed. The first rising one
            // starts from the same bottom joint, which is why the other branch allows 8 as well.
            EXPECT_LE(bottom.x, 8.0);
        } else {
            ++rising;
            EXPECT_GE(bottom.x, 8.0);
        }
    }
    EXPECT_EQ(falling, 4u);
    EXPECT_EQ(rising, 4u);
    // nine top joints with −10 kN dead and −5 kN live
    for (const auto& [name, load] : {std::pair{"DEAD", -10.0}, std::pair{"LIVE", -5.0}}) {
        SCOPED_TRACE(name);
        const PCase& c = case_named(p, name);
        ASSERT_EQ(c.joint_loads.size(), 9u);
        for (const auto& l : c.joint_loads) {
            EXPECT_EQ(p.joints[l.joint].pos.z, 2.0);
            EXPECT_EQ(l.values, (std::array<double, 6>{0, 0, load, 0, 0, 0}));
        }
    }
    // pin at the origin, roller at x = 16, every joint held in its plane
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const Vec3& at = p.joints[j].pos;
        // The flags not listed are false, so an ordinary joint is held only along Y, out of the
        // plane of the truss. The two supports also hold the rotations about X and Z and leave the
        // one about Y, which lies in the plane; the roller differs from the pin only in its free
        // X.
        Restraint want{false, true};
        if (at.z == 0 && at.x == 0) want = {true, true, true, true, false, true};
        if (at.z == 0 && at.x == 16) want = {false, true, true, true, false, true};
        EXPECT_EQ(p.joints[j].restraint, want) << j;
    }
}

TEST(WizardKinds, RoofTrussOptionsFromTheFields) {
    // timber defaults: the wizard's names as they stand, purlins at 1.2 m
    TrussParams o = roof_truss_options(with(K::RoofTruss));
    EXPECT_EQ(o.chord, "Kayu 8/12");
    EXPECT_EQ(o.web, "Kayu 6/12");
    EXPECT_EQ(o.form, 0u);
    EXPECT_EQ(o.material, 0u);
    EXPECT_EQ(o.span, 8.0);
    EXPECT_EQ(o.spacing, 1.2);
    EXPECT_EQ(o.panels, 2u);
    EXPECT_EQ(o.purlin_spacing, 1.2);
    EXPECT_EQ(o.purlin_q, 0.05);
    EXPECT_EQ(o.cover_q, 0.5);
    EXPECT_TRUE(o.rain && o.wind);

    // Fields left blank or out of range: section names that are empty or only white space give way
    // to those of the chosen material, variant 9 is limited to form 3, covering 20 is expected to
    // give no cover load, and a panel count of 0 becomes 1. The purlin load follows the material
    // too, 0.02 here against 0.05 for timber.
    o = roof_truss_options(with(K::RoofTruss, [](WizardParams& w) {
        w.truss_material = 1;
        w.beam_section = " \t";
        w.brace_section = "";
        w.purlin_spacing = 0;
        w.variant = 9;
        w.roof_covering = 20;
        w.count1 = 0;
    }));
    EXPECT_EQ(o.chord, "C75.75 (baja ringan)");
    EXPECT_EQ(o.web, "C75.75 (baja ringan)");
    EXPECT_EQ(o.material, 1u);
    EXPECT_EQ(o.purlin_q, 0.02);
    EXPECT_EQ(o.form, 3u);
    EXPECT_EQ(o.cover_q, 0.0);
    EXPECT_EQ(o.panels, 1u);

    // Material 5 is limited to 2, with that material's own chord and web sections, and a negative
    // purlin spacing becomes 0.
    o = roof_truss_options(with(K::RoofTruss, [](WizardParams& w) {
        w.truss_material = 5;
        w.beam_section = w.brace_section = "";
        w.purlin_spacing = -1;
    }));
    EXPECT_EQ(o.chord, "WF 150\u00d775\u00d75\u00d77");
    EXPECT_EQ(o.web, "L 50\u00d750\u00d75");
    EXPECT_EQ(o.material, 2u);
    EXPECT_EQ(o.purlin_spacing, 0.0);
}

TEST(WizardKinds, RoofTrussSummaryIsTheGenerators) {
    Project p = new_project();
    const auto r = generate_from_wizard(K::RoofTruss, with(K::RoofTruss), p);
    ASSERT_TRUE(r.ok()) << r.error();
    // rfind with start position 0 can match only at the beginning of the string, so this tests for
    // a prefix without searching the rest. The expected summary opens with a line feed.
    EXPECT_EQ(r->rfind("\nKuda-kuda ", 0), 0u) << *r;
    EXPECT_FALSE(p.frames.empty());
    EXPECT_NE(std::find_if(p.cases.begin(), p.cases.end(), [](const PCase& c) { return c.name == "Lr"; }),
              p.cases.end());
}

// ---------------------------------------------------------------- gable portal

TEST(WizardKinds, GablePortalLoadsBracesAndBases) {
    const Project p = generated(K::GablePortal, with(K::GablePortal));
    // rafter loads 2 and 1 kN/m² over 3 m at the end frames (y 0 and 24) and 6 m inside
    const PCase& dead = case_named(p, "DEAD");
    const PCase& live = case_named(p, "LIVE");
    ASSERT_EQ(dead.frame_loads.size(), 10u);
    ASSERT_EQ(live.frame_loads.size(), 10u);
    for (std::size_t k = 0; k < 10; ++k) {
        const PFrame& f = p.frames[dead.frame_loads[k].frame];
        // A rafter lies in the plane of its frame, so both its ends share one y and either end
        // tells which frame it belongs to.
        const double y = p.joints[f.i].pos.y;
        EXPECT_GT(std::abs(p.joints[f.i].pos.z - p.joints[f.j].pos.z), 0.0);  // a rafter
        const bool end = y == 0.0 || y == 24.0;
        // The area load times the width a frame carries: an end frame has half a bay, 2 · 3 = 6
        // kN/m dead, an inner frame half a bay on both sides, 2 · 6 = 12 kN/m. The live load of 1
        // kN/m² gives 3 and 6 in the same way.
        EXPECT_EQ(uniform(dead.frame_loads[k]), end ? 6.0 : 12.0) << y;
        EXPECT_EQ(uniform(live.frame_loads[k]), end ? 3.0 : 6.0) << y;
    }
    // the braces in the two end bays, y 0–6 and 18–24
    std::vector<std::pair<double, double>> braced;
    for (const auto& f : p.frames)
        if (f.truss)
            braced.emplace_back(std::min(p.joints[f.i].pos.y, p.joints[f.j].pos.y),
                                std::max(p.joints[f.i].pos.y, p.joints[f.j].pos.y));
    ASSERT_EQ(braced.size(), 8u);
    // This relies on the order in which the members were added: the four braces of the first bay
    // come before the four of the last.
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(braced[k], (k < 4 ? std::pair{0.0, 6.0} : std::pair{18.0, 24.0}));
    // pinned bases, the eaves taking the lateral load
    for (const auto& j : p.joints) EXPECT_EQ(j.restraint, j.pos.z == 0.0 ? k_pinned : k_free);
    const PCase& wind = case_named(p, "WIND");
    // One load per frame, at the eaves on the side x = 0, pushing towards positive X.
    ASSERT_EQ(wind.joint_loads.size(), 5u);
    for (const auto& l : wind.joint_loads) {
        EXPECT_EQ(p.joints[l.joint].pos.x, 0.0);
        EXPECT_EQ(p.joints[l.joint].pos.z, 6.0);
        EXPECT_EQ(l.values[0], 10.0);
    }
}

// ---------------------------------------------------------------- towers

TEST(WizardKinds, TowerTopLoadAndLevels) {
    struct Case {
        const char* name;
        K kind;
        WizardParams w;
        std::size_t top_joints;
    };
    const Case cases[] = {
        {"prismatic", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.point_dead = 20; }), 4},
        {"triangular", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.count2 = 3; }), 3},
        {"apex", K::TaperedTower, with(K::TaperedTower, [](WizardParams& w) { w.width = 0; }), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The context is prepared here because the test reads dead_case and level_joints, which
        // belong to the context and not to the project. build_geometry has to run before either
        // the loads or the levels are looked at.
        GeneratorContext ctx = prepare_generator(c.kind, c.w, new_project());
        ASSERT_TRUE(build_geometry(ctx).ok());
        const Project& p = ctx.project;
        // P shared equally by the top joints, at z = H
        const PCase& dead = p.cases[ctx.dead_case];
        // One load per top joint, together making up the whole point load: with 20 on four top
        // joints, 5 go to each. At the apex the single joint takes everything.
        ASSERT_EQ(dead.joint_loads.size(), c.top_joints);
        for (const auto& l : dead.joint_loads) {
            EXPECT_EQ(p.joints[l.joint].pos.z, c.w.height);
            EXPECT_DOUBLE_EQ(l.values[2], -c.w.point_dead / double(c.top_joints));
        }
        // levels 1 … n take the wind, the base never
        ASSERT_EQ(ctx.level_joints.size(), c.w.count1);
        // Entry i holds level i + 1, since the base is not in the list. The last entry is
        // therefore the top, where a tower tapered to a point has one joint while its lower levels
        // still have four.
        for (std::size_t i = 0; i < c.w.count1; ++i) {
            const auto& level = ctx.level_joints[i];
            ASSERT_EQ(level.size(),
                      i + 1 == c.w.count1 ? c.top_joints : (c.kind == K::TaperedTower ? 4u : c.top_joints));
            for (const std::size_t j : level)
                EXPECT_NEAR(p.joints[j].pos.z, c.w.height * double(i + 1) / double(c.w.count1), 1e-12);
        }
        // pinned bases
        for (const auto& j : p.joints) EXPECT_EQ(j.restraint, j.pos.z == 0.0 ? k_pinned : k_free);
    }
}

TEST(WizardKinds, TowerPlans) {
    // triangle of side 2: circumradius 2/√3; tapered square from 8 to 1.5 m over 6 panels
    const Project tri = generated(K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.count2 = 3; }));
    const double R = 2.0 / std::sqrt(3.0);
    // The first joint of a triangular level lies on the Y axis at the circumradius, 2/√3 = 1.1547.
    // The two distances that follow fix the sides between joints 1 and 2 and between 0 and 1.
    EXPECT_NEAR(tri.joints[0].pos.y, R, 1e-12);
    EXPECT_NEAR(std::hypot(tri.joints[1].pos.x - tri.joints[2].pos.x, tri.joints[1].pos.y - tri.joints[2].pos.y), 2.0,
                1e-12);
    EXPECT_NEAR(std::hypot(tri.joints[0].pos.x - tri.joints[1].pos.x, tri.joints[0].pos.y - tri.joints[1].pos.y), 2.0,
                1e-12);
    const Project tap = generated(K::TaperedTower, with(K::TaperedTower));
    for (std::size_t i = 0; i <= 6; ++i) {
        // The width falls linearly with the level: at i = 3 it is 8 − 6.5 · 3/6 = 4.75. The joints
        // are stored level by level, four to a level, so 4·i is the first corner of level i and
        // 4·i + 2 the one diagonally opposite.
        const double w = 8.0 + (1.5 - 8.0) * double(i) / 6.0;
        EXPECT_NEAR(tap.joints[4 * i + 2].pos.x, w / 2, 1e-12);
        EXPECT_NEAR(tap.joints[4 * i].pos.y, -w / 2, 1e-12);
        EXPECT_NEAR(tap.joints[4 * i].pos.z, 2.5 * double(i), 1e-12);
    }
}

TEST(WizardKinds, KBracedFacesMeetAtTheMiddleOfTheirHorizontals) {
    const Project p = generated(K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) {
                                    w.variant = 1;
                                    w.count1 = 1;
                                }));
    // one panel of width 2 and height 20: 4 legs, 4 base horizontals, and per face two halves
    // of 1 m bending at the middle joint and two braces of √(1 + 400) m
    ASSERT_EQ(p.joints.size(), 12u);
    ASSERT_EQ(p.frames.size(), 24u);
    std::size_t halves = 0, braces = 0;
    // The members are told apart by length alone: halves 1 m, base horizontals 2 m, legs 20 m and
    // braces √401 = 20.025 m. Legs and braces differ by 0.025 m, far more than the tolerance, so
    // neither is taken for the other.
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const double len = frame_length(p, f);
        if (std::abs(len - 1.0) < 1e-12) {
            ++halves;
            // The middle joint lies on the straight line between two corners. If the halves
            // carried axial force only, nothing would hold that joint perpendicular to the face,
            // so they must be members that bend.
            EXPECT_FALSE(p.frames[f].truss);
        }
        if (std::abs(len - std::sqrt(401.0)) < 1e-12) {
            ++braces;
            EXPECT_TRUE(p.frames[f].truss);
        }
    }
    EXPECT_EQ(halves, 8u);
    EXPECT_EQ(braces, 8u);
}

// ---------------------------------------------------------------- dome

TEST(WizardKinds, DomeRingsOnTheSphere) {
    // a = 10, f = 4: Rs = (16 + 100)/8 = 14.5, z0 = −10.5; ring radii 10, 8, 6, 4, 2 give
    // z = √(14.5² − ρ²) − 10.5
    const Project p = generated(K::RibbedDome, with(K::RibbedDome));
    // The second ring as an example: √(210.25 − 8²) = 12.0934, less 10.5 gives 1.5934. The values
    // are rounded to four decimals, hence the tolerance of 5e-5.
    const double z[] = {0, 1.5934, 2.7004, 3.4374, 3.8614};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.joints[12 * i].pos.z, z[i], 5e-5);
        EXPECT_NEAR(p.joints[12 * i].pos.x, 10.0 - 2.0 * double(i), 1e-12);
    }
    EXPECT_EQ(p.joints.back().pos.z, 4.0);
    // The comparison with 0 is exact, so a base joint that came out at 1e-15 would be expected to
    // be free and fail here. The base ring has to land on z = 0 without rounding error.
    for (const auto& j : p.joints) EXPECT_EQ(j.restraint, j.pos.z == 0.0 ? k_pinned : k_free);
    // point loads on all joints but the base ring: (m r + 1)·2 and ·1 kN
    EXPECT_NEAR(fz_total(case_named(p, "DEAD")).first, -(12 * 4 + 1) * 2.0, 1e-12);
    EXPECT_EQ(fz_total(case_named(p, "DEAD")).second, 49u);
    EXPECT_NEAR(fz_total(case_named(p, "LIVE")).first, -49.0, 1e-12);
    // the diagonals alone are truss members, 12 per ring above the base
    EXPECT_EQ(n_truss(p), 48u);
}

TEST(WizardKinds, DomeCountsAndLoadsForAnySize) {
    for (const auto& [m, r] : {std::pair{5u, 2u}, std::pair{8u, 1u}, std::pair{3u, 6u}}) {
        SCOPED_TRACE(m * 100 + r);
        // The init captures copy m and r into the lambda, because C++17 does not allow a
        // structured binding to be captured by its own name.
        const Project p = generated(K::RibbedDome, with(K::RibbedDome, [&, m = m, r = r](WizardParams& w) {
                                        w.count1 = m;
                                        w.count2 = r;
                                        w.point_dead = 3.0;
                                    }));
        EXPECT_EQ(p.joints.size(), m * (r + 1) + 1);
        // Meridians m(r + 1), rings and diagonals above the base m·r apiece, and the base ring m.
        // For m = 5 and r = 2 this is 15 + 20 + 5 = 40 members over 5·3 + 1 = 16 joints.
        EXPECT_EQ(p.frames.size(), m * (r + 1) + 2 * m * r + m);
        EXPECT_NEAR(fz_total(case_named(p, "DEAD")).first, -double(m * r + 1) * 3.0, 1e-9);
    }
}

TEST(WizardKinds, TallDomeRisesFromItsBaseAndFlatDomeIsRefused) {
    // a = 10, f = 15: Rs = (225 + 100)/30 = 10.8333, the centre at z0 = 15 − Rs = 4.1667 above the
    // base; the rings climb by equal angles from the base ring (z 0, radius 10) to the crown (z 15)
    const Project p = generated(K::RibbedDome, with(K::RibbedDome, [](WizardParams& w) { w.height = 15; }));
    const double Rs = 325.0 / 30.0, z0 = 15.0 - Rs;
    ASSERT_EQ(p.joints.size(), 61u);
    EXPECT_NEAR(p.joints[0].pos.z, 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(p.joints[0].pos.x, p.joints[0].pos.y), 10.0, 1e-12);
    EXPECT_EQ(p.joints.back().pos.z, 15.0);
    // Starts below the base so that the first ring, at z = 0, passes the test for rising heights.
    double prev = -1.0;
    for (std::size_t i = 0; i < 5; ++i) {
        const Vec3& q = p.joints[12 * i].pos;
        EXPECT_GT(q.z, prev);
        prev = q.z;
        // The distance from the centre (0, 0, z0) must equal the radius, which puts the joint on
        // the sphere whether it lies below or above the equator.
        EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + (q.z - z0) * (q.z - z0)), Rs, 1e-9);
    }
    // the ring past the equator is wider than the base
    EXPECT_GT(p.joints[12].pos.x, 10.0);
    for (const auto& j : p.joints) EXPECT_EQ(j.restraint, j.pos.z == 0.0 ? k_pinned : k_free);

    Project kept = new_project();
    joint_at_or_add(kept, 1, 1, 1);
    // Comparisons with NaN are false, so a generator that refuses only heights of 0 or less would
    // let it through; the condition has to ask whether the height is more than 0.
    for (const double f : {0.0, -2.0, std::nan("")}) {
        SCOPED_TRACE(f);
        const auto r =
            generate_from_wizard(K::RibbedDome, with(K::RibbedDome, [&](WizardParams& w) { w.height = f; }), kept);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "Tinggi kubah harus lebih dari 0 m");
        EXPECT_EQ(kept.joints.size(), 1u);
    }
}

// ---------------------------------------------------------------- grids

TEST(WizardKinds, BeamGridSupportsAndInteriorLoads) {
    const Project p = generated(K::BeamGrid, with(K::BeamGrid));
    std::size_t uz_only = 0;
    for (const auto& j : p.joints) {
        const bool edge = j.pos.x == 0 || j.pos.x == 12 || j.pos.y == 0 || j.pos.y == 9;
        // The rules overlap at the corners, so the order counts: the edge rule comes first, then
        // the two corners on y = 0 replace it. One holds X, Y and the rotation about Z, the other
        // only Y besides Z, which keeps the grid from sliding or turning in its plane while it can
        // still lengthen along X.
        Restraint want = edge ? Restraint{false, false, true} : k_free;
        if (j.pos.x == 0 && j.pos.y == 0) want = {true, true, true, false, false, true};
        if (j.pos.x == 12 && j.pos.y == 0) want = {false, true, true};
        EXPECT_EQ(j.restraint, want);
        uz_only += j.restraint == Restraint{false, false, true};
    }
    EXPECT_EQ(uz_only, 12u);  // 14 on the perimeter, less the two corners on y = 0
    for (const auto& [name, load] : {std::pair{"DEAD", 10.0}, std::pair{"LIVE", 5.0}}) {
        const PCase& c = case_named(p, name);
        // The interior joints of 4 × 3 divisions: 3 · 2 = 6.
        ASSERT_EQ(c.joint_loads.size(), 6u);
        for (const auto& l : c.joint_loads) {
            const Vec3& at = p.joints[l.joint].pos;
            EXPECT_TRUE(at.x > 0 && at.x < 12 && at.y > 0 && at.y < 9);
            EXPECT_EQ(l.values[2], -load);
        }
    }
    EXPECT_EQ(n_truss(p), 0u);
    // one division either way leaves no interior joint
    for (const auto& [nx, ny] : {std::pair{1u, 3u}, std::pair{4u, 1u}}) {
        const Project q = generated(
            K::BeamGrid, with(K::BeamGrid, [nx = nx, ny = ny](WizardParams& w) { w.count1 = nx, w.count2 = ny; }));
        EXPECT_TRUE(case_named(q, "DEAD").joint_loads.empty());
        EXPECT_TRUE(case_named(q, "LIVE").joint_loads.empty());
    }
}

TEST(WizardKinds, DoubleLayerGridHangsFromItsCorners) {
    const Project p = generated(K::DoubleLayerGrid, with(K::DoubleLayerGrid));
    EXPECT_EQ(n_truss(p), p.frames.size());
    // 35 top joints of 4 kN
    EXPECT_NEAR(fz_total(case_named(p, "DEAD")).first, -140.0, 1e-9);
    EXPECT_NEAR(fz_total(case_named(p, "LIVE")).first, -105.0, 1e-9);
    // Counting the held joints keeps the loop honest: it shows that four joints really met the
    // corner condition.
    std::size_t held = 0;
    for (const auto& j : p.joints) {
        Restraint want = k_free;
        if (j.pos.z == 1.5 && (j.pos.x == 0 || j.pos.x == 16) && (j.pos.y == 0 || j.pos.y == 12))
            want = {j.pos.x == 0, j.pos.y == 0, true};
        EXPECT_EQ(j.restraint, want);
        held += want != k_free;
        // the bottom grid under the bay centres
        if (j.pos.z == 0.0) {
            // The bays are 16/6 by 12/4 m, so a bottom joint leaves a remainder of half a bay in
            // both directions. A remainder in the middle of the range stays clear of the jump at a
            // whole bay, where rounding could turn 0 into nearly the full width.
            EXPECT_NEAR(std::fmod(j.pos.x, 16.0 / 6.0), 8.0 / 6.0, 1e-9);
            EXPECT_NEAR(std::fmod(j.pos.y, 3.0), 1.5, 1e-9);
        }
    }
    EXPECT_EQ(held, 4u);
    // webs: bottom joint to the four corners of its bay, each √((4/3)² + 1.5² + 1.5²)
    const double web = std::sqrt(16.0 / 9.0 + 2.25 + 2.25);
    std::size_t webs = 0;
    // A web is 2.506 m long and the chords 2.667 m and 3 m, so the length picks out the webs
    // alone. With 24 bays of four webs the count is 96.
    for (std::size_t f = 0; f < p.frames.size(); ++f) webs += std::abs(frame_length(p, f) - web) < 1e-9;
    EXPECT_EQ(webs, 96u);
}

// ---------------------------------------------------------------- analysis and the lookup

const K k_built[] = {K::SingleBeam,       K::ContinuousBeam, K::PlaneTruss,        K::RoofTruss,        K::PlanarFrame,
                     K::ConcreteBuilding, K::BracedBox,      K::GablePortal,       K::CylindricalFrame, K::TaperedTower,
                     K::PrismaticTower,   K::RibbedDome,     K::BeamGrid,          K::DoubleLayerGrid,  K::TypicalHouse,
                     K::VerticalTank,     K::HorizontalTank, K::ConcreteReservoir, K::ConcreteStair};

TEST(WizardKinds, EveryKindAnalysesAtItsDefaults) {
    struct Case {
        std::string name;
        K kind;
        WizardParams w;
    };
    // Takes the kinds of k_built except ConcreteBuilding and TypicalHouse, then adds variants
    // whose supports or shape differ from the defaults.
    std::vector<Case> cases;
    for (const K k : k_built)
        if (k != K::ConcreteBuilding && k != K::TypicalHouse) cases.push_back({std::string(kind_name(k)), k, with(k)});
    // the K-braced towers, a tower on its apex, the cantilever and the propped beam (a beam
    // fixed at both ends has no free joint, so no mode to find)
    cases.push_back(
        {"K prismatic", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) { w.variant = 1; })});
    cases.push_back({"K triangular", K::PrismaticTower, with(K::PrismaticTower, [](WizardParams& w) {
                         w.variant = 1;
                         w.count2 = 3;
                     })});
    cases.push_back({"K tapered", K::TaperedTower, with(K::TaperedTower, [](WizardParams& w) { w.variant = 1; })});
    cases.push_back({"apex", K::TaperedTower, with(K::TaperedTower, [](WizardParams& w) { w.width = 0; })});
    cases.push_back({"tall dome", K::RibbedDome, with(K::RibbedDome, [](WizardParams& w) { w.height = 15; })});
    // Variant 1 is the cantilever and variant 3 the beam fixed at one end with a roller at the
    // other.
    for (const std::size_t v : {1u, 3u})
        cases.push_back(
            {"beam " + std::to_string(v), K::SingleBeam, with(K::SingleBeam, [&](WizardParams& w) { w.variant = v; })});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = generated(c.kind, c.w);
        const auto out = run_analysis(p);
        // The error text is read only when the analysis has failed, as a successful result holds
        // none.
        EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().text);
    }
}

TEST(WizardKinds, IndexedLookupBuildsWhatTheScanBuilds) {
    for (const K k : k_built) {
        SCOPED_TRACE(kind_name(k));
        // The second round moves a kind whose default variant is 0 to variant 1; a kind with
        // another default keeps it and is built again with the same parameters.
        const WizardParams w = with(k, [](WizardParams& w) { w.variant = w.variant == 0 ? 1 : w.variant; });
        for (const WizardParams& params : {with(k), w}) {
            GeneratorContext indexed = prepare_generator(k, params, new_project());
            GeneratorContext scan = prepare_generator(k, params, new_project());
            // The lookup is replaced after the preparation and before any geometry is laid, and it
            // is made from the scan context's own project. Both contexts start from equal
            // parameters, so the way of looking up joints is the one thing that differs.
            scan.lookup = build_model_lookup(scan.project, false);
            ASSERT_TRUE(build_geometry(indexed).ok());
            ASSERT_TRUE(build_geometry(scan).ok());
            const Project& a = indexed.project;
            const Project& b = scan.project;
            ASSERT_EQ(a.joints.size(), b.joints.size());
            for (std::size_t j = 0; j < a.joints.size(); ++j) {
                // The positions are compared exactly, since both runs do the same arithmetic.
                // Comparing by index also demands the same joint order, so a lookup that merged
                // other points or added a joint twice would show here.
                EXPECT_EQ(a.joints[j].pos.x, b.joints[j].pos.x);
                EXPECT_EQ(a.joints[j].pos.y, b.joints[j].pos.y);
                EXPECT_EQ(a.joints[j].pos.z, b.joints[j].pos.z);
                EXPECT_EQ(a.joints[j].restraint, b.joints[j].restraint);
            }
            ASSERT_EQ(a.frames.size(), b.frames.size());
            for (std::size_t f = 0; f < a.frames.size(); ++f) {
                // The end joints are indices, and they can be compared directly because the joints
                // have just been found to agree one by one.
                EXPECT_EQ(a.frames[f].i, b.frames[f].i);
                EXPECT_EQ(a.frames[f].j, b.frames[f].j);
                EXPECT_EQ(a.frames[f].section, b.frames[f].section);
                EXPECT_EQ(a.frames[f].truss, b.frames[f].truss);
            }
            EXPECT_EQ(indexed.level_joints, scan.level_joints);
        }
    }
}

}  // namespace
