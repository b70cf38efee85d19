/*
 * Generates vertical and horizontal tanks from wizard parameters and compares them with hand
 * calculations. The shell is a grid of ring and meridian members on stations along the axis, so
 * joint and member counts follow from the joints per ring and the number of stations. Liquid
 * pressure arrives as joint loads in the case FLUID, and the shell strips are rectangular sections
 * found by name. Other tests read the plate thickness check from the returned text, or expect an
 * error and an untouched project for impossible dimensions.
 */
#include "wizard/wizard.hpp"

#include "fixtures/wizard_fixture.hpp"

#include "project/library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

using namespace tavik;
using fixture::generated;
using K = StructureKind;

WizardParams with(K kind, const std::function<void(WizardParams&)>& edit = {}) {
    WizardParams w = wizard_defaults_of(kind);
    // Applied on top of the defaults of the kind, so a test names only what differs. The check
    // lets callers leave the edit out.
    if (edit) edit(w);
    return w;
}

const PCase& fluid(const Project& p) {
    for (const auto& c : p.cases)
        if (c.name == "FLUID") {
            // A non-fatal check, since this function returns a reference and the ASSERT macros
            // cannot be used in it.
            EXPECT_EQ(c.kind, CaseKind::Fluid);
            return c;
        }
    ADD_FAILURE() << "no FLUID";
    return p.cases.front();
}

std::optional<std::size_t> section_named(const Project& p, const std::string& name) {
    // The first section of that name wins. A missing name gives an empty optional, which callers
    // must test before they use it as an index.
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].name == name) return k;
    return std::nullopt;
}

TEST(WizardTank, VerticalTankAtItsDefaults) {
    const Project p = generated(K::VerticalTank, with(K::VerticalTank));
    // nc 24 joints on each of 9 stations; 9 rings and 8 bays of meridians of 24 members
    EXPECT_EQ(p.joints.size(), 216u);
    EXPECT_EQ(p.frames.size(), 408u);
    // ring width 8 m / 8; meridian width 2π·5 / 24 = 1.30900 m
    const auto ring = section_named(p, "Strip ring t10\u00d71000"), mer = section_named(p, "Strip mer t10\u00d71309");
    ASSERT_TRUE(ring && mer);
    // The name carries the width rounded to 1309 mm, while the section keeps the full 1308.997 mm.
    // The comparison is exact, so the formula here has to give the very same double as the
    // wizard's.
    EXPECT_EQ(std::get<shape::Rect>(p.sections[*mer].shape).b, 2.0 * std::numbers::pi * 5.0 / 24.0 * 1000.0);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[*mer].shape).h, 10.0);
    for (const PFrame& f : p.frames) {
        // The angle of a meridian is read from its first joint. atan2 returns −180° to 180°, so
        // joints with negative y get 360° added: the one at (0, −5) has −90° and is expected at
        // 270°. The limit of −1e-9 keeps a rounding residue near y = 0 from adding a full turn.
        const Vec3 a = p.joints[f.i].pos;
        if (f.section == *ring)
            EXPECT_EQ(f.beta, 90.0);
        else
            EXPECT_NEAR(f.beta, std::atan2(a.y, a.x) / std::numbers::pi * 180.0 + (a.y < -1e-9 ? 360.0 : 0.0), 1e-9);
    }
    // the base ring pinned; liquid 7.5 m: stations 0 to 7 loaded, the top one (z = 8) not
    const std::array<bool, 6> pinned{true, true, true, false, false, false};
    const PCase& c = fluid(p);
    EXPECT_EQ(c.joint_loads.size(), 8u * 24u);
    for (const JointLoad& l : c.joint_loads) {
        const Vec3 q = p.joints[l.joint].pos;
        EXPECT_LT(q.z, 7.5);
        // The expected numbers below hold for the base ring only; its joints lie at exactly 0.
        if (q.z != 0.0) continue;
        EXPECT_EQ(p.joints[l.joint].restraint, pinned);
        // half share at the base: 9.81 · 7.5 · (1.309 · 1.0) · 0.5 = 48.155 kN, outward
        const double r = std::hypot(q.x, q.y);
        // q.x/r and q.y/r are the parts of the outward unit vector, so the force has the same size
        // around the ring. The tolerance of 1e-3 allows for 48.155 being rounded.
        EXPECT_NEAR(l.values[0], 48.155 * q.x / r, 1e-3);
        EXPECT_NEAR(l.values[1], 48.155 * q.y / r, 1e-3);
        EXPECT_EQ(l.values[2], 0.0);
    }
}

TEST(WizardTank, HorizontalTankOnItsSaddles) {
    const Project p = generated(K::HorizontalTank, with(K::HorizontalTank));
    // nc 16 on 11 stations; 11 rings and 10 bays of 16 meridians
    EXPECT_EQ(p.joints.size(), 176u);
    EXPECT_EQ(p.frames.size(), 336u);
    // saddles at stations ⌊10/5⌋ = 2 and 8 (x 2 and 8 m): the joints at 225° to 315°, whose
    // heights above the shell bottom are r(1 + sin θ) < 0.3 r, five a saddle
    std::size_t held = 0;
    for (const PJoint& j : p.joints)
        if (j.restraint[2]) {
            ++held;
            EXPECT_TRUE(std::abs(j.pos.x - 2.0) < 1e-9 || std::abs(j.pos.x - 8.0) < 1e-9);
            // The shell bottom is at 0.5 m and the radius is 1.5 m. The joint at 225° lies 1.5 ·
            // (1 − 0.7071) = 0.439 m above the bottom, just under the limit of 0.3 · 1.5 = 0.45 m.
            EXPECT_LT(j.pos.z, 0.5 + 0.3 * 1.5);
        }
    EXPECT_EQ(held, 10u);
    // full to hL 3 m = D: every joint below the top is loaded, normal to the axis at z = 2
    for (const JointLoad& l : fluid(p).joint_loads) {
        const Vec3 q = p.joints[l.joint].pos;
        EXPECT_EQ(l.values[0], 0.0);
        // Both products are equal when the force is parallel to the radius from the axis (y 0, z
        // 2) to the joint. Multiplying instead of dividing also covers the joints beside and below
        // the axis, where one of the two distances is 0.
        EXPECT_NEAR(l.values[1] * (q.z - 2.0), l.values[2] * q.y, 1e-9);
    }
    EXPECT_EQ(fluid(p).joint_loads.size(), 11u * 15u);
    for (const PFrame& f : p.frames) {
        // Ring members stay on one station, so their ends share the same x; meridians run from one
        // station to the next.
        const bool ring = p.joints[f.i].pos.x == p.joints[f.j].pos.x;
        if (ring)
            EXPECT_EQ(f.beta, 0.0);
        else
            EXPECT_GE(f.beta, 90.0);
    }
}

TEST(WizardTank, CountsStationsAndSaddles) {
    struct Case {
        const char* name;
        K kind;
        WizardParams w;
        std::size_t joints, loads;
        std::vector<double> saddles;  // x of the supported joints, in joint order
    };
    const Case cases[] = {
        // counts taken up to 8 meridians and 2 bays: 8 · 3 joints; 7.5 m of liquid over 4 m
        // stations at 0, 4 and 8
        {"nc 3, na 1",
         K::VerticalTank,
         with(K::VerticalTank, [](WizardParams& w) { w.count1 = 3, w.count2 = 1; }),
         24,
         16,
         {}},
        // the surface exactly at station 4 (z 4 m): stations 0 to 3 loaded
        {"surface at a station",
         K::VerticalTank,
         with(K::VerticalTank, [](WizardParams& w) { w.height2 = 4.0; }),
         216,
         4 * 24,
         {}},
        {"no liquid", K::VerticalTank, with(K::VerticalTank, [](WizardParams& w) { w.height2 = 0.0; }), 216, 0, {}},
        // na 4: ⌊4/5⌋ = 0, the saddles at the two ends; nc 8 takes 225°, 270° and 315°
        {"na 4, nc 8",
         K::HorizontalTank,
         with(K::HorizontalTank, [](WizardParams& w) { w.count2 = 4, w.count1 = 8; }),
         40,
         5 * 7,
         {0, 0, 0, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = generated(c.kind, c.w);
        EXPECT_EQ(p.joints.size(), c.joints);
        EXPECT_EQ(fluid(p).joint_loads.size(), c.loads);
        // Only a horizontal tank has saddles; the vertical cases leave that list empty.
        if (c.kind != K::HorizontalTank) continue;
        std::vector<double> xs;
        for (std::size_t j = 0; j < p.joints.size(); ++j)
            if (p.joints[j].restraint[0]) {
                xs.push_back(p.joints[j].pos.x);
                // The angle is taken about the axis at z = 2. atan2 gives 225°, 270° and 315° as
                // −135°, −90° and −45°, the three values accepted below.
                const double deg = std::atan2(p.joints[j].pos.z - 2.0, p.joints[j].pos.y) * 180.0 / std::numbers::pi;
                EXPECT_TRUE(std::abs(deg + 135.0) < 1e-6 || std::abs(deg + 90.0) < 1e-6 || std::abs(deg + 45.0) < 1e-6);
            }
        EXPECT_EQ(xs, c.saddles);
    }
}

TEST(WizardTank, Api650ThicknessOfTheBottomCourse) {
    struct Case {
        const char* name;
        double D, hL, gamma, t;
        const char* line;
    };
    // one-foot 4.9·D·(hL − 0.3)·G/160 + 1.5; hydrostatic test 4.9·D·(hL − 0.3)/171; minimum 5 mm
    // below D 15 m, 6 mm below 36 m
    const Case cases[] = {
        // 4.9·10·7.2/160 + 1.5 = 3.705; 352.8/171 = 2.063; the minimum governs
        {"defaults", 10, 7.5, 9.81, 10,
         "Cek tebal API 650: one-foot 3.71 mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis 2.06 mm (St 171 MPa), minimum "
         "5.00 mm; t perlu = 5.00 mm (menentukan: tebal minimum); t pakai = 10.0 mm \u2192 OK"},
        {"4 mm", 10, 7.5, 9.81, 4,
         "Cek tebal API 650: one-foot 3.71 mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis 2.06 mm (St 171 MPa), minimum "
         "5.00 mm; t perlu = 5.00 mm (menentukan: tebal minimum); t pakai = 4.0 mm \u2192 TIDAK OK"},
        // no liquid, or none above the one-foot point: no head, the allowance alone, never a
        // negative thickness
        {"empty", 10, 0, 9.81, 10,
         "Cek tebal API 650: one-foot 1.50 mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis 0.00 mm (St 171 MPa), minimum "
         "5.00 mm; t perlu = 5.00 mm (menentukan: tebal minimum); t pakai = 10.0 mm \u2192 OK"},
        {"below the one-foot point", 10, 0.2, 9.81, 10,
         "Cek tebal API 650: one-foot 1.50 mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis 0.00 mm (St 171 MPa), minimum "
         "5.00 mm; t perlu = 5.00 mm (menentukan: tebal minimum); t pakai = 10.0 mm \u2192 OK"},
        // water, D 30, hL 15: 2160.9/160 + 1.5 = 15.006; 2160.9/171 = 12.637
        {"one-foot governs", 30, 15, 9.81, 15,
         "Cek tebal API 650: one-foot 15.01 mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis 12.64 mm (St 171 MPa), minimum "
         "6.00 mm; t perlu = 15.01 mm (menentukan: one-foot); t pakai = 15.0 mm \u2192 TIDAK OK"},
        // G = 7/9.81: 2160.9·0.71356/160 + 1.5 = 11.137
        {"test governs", 30, 15, 7.0, 13,
         "Cek tebal API 650: one-foot 11.14 mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis 12.64 mm (St 171 MPa), minimum "
         "6.00 mm; t perlu = 12.64 mm (menentukan: uji hidrostatis); t pakai = 13.0 mm \u2192 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WizardParams w = with(K::VerticalTank, [&](WizardParams& w) {
            w.span = c.D, w.height2 = c.hL, w.liquid_unit_weight = c.gamma, w.wall_thickness = c.t;
        });
        // Some cases have 15 m of liquid, so the tank is made at least as high as its liquid; the
        // others keep 8 m.
        w.height = std::max(8.0, c.hL);
        Project p = new_project();
        const auto r = generate_from_wizard(K::VerticalTank, w, p);
        ASSERT_TRUE(r.ok()) << r.error();
        // The verdict must come from unrounded values. In the one-foot case 15.006 mm is needed
        // and 15.0 mm is provided, which gives TIDAK OK.
        EXPECT_EQ(r->substr(0, std::string(c.line).size()), c.line);
    }
    // a thickness that cannot be compared fails
    Project p = new_project();
    const auto r = generate_from_wizard(
        K::VerticalTank, with(K::VerticalTank, [](WizardParams& w) { w.wall_thickness = std::nan(""); }), p);
    ASSERT_TRUE(r.ok());
    // An ordered comparison with NaN is false, so the check has to ask whether the thickness is
    // enough, not whether it is too small.
    EXPECT_NE(r->find("\u2192 TIDAK OK"), std::string::npos);
}

TEST(WizardTank, DegenerateTanksAreRefused) {
    struct Case {
        K kind;
        std::function<void(WizardParams&)> edit;
        const char* error;
    };
    // The vertical tank takes its height from height, the horizontal one its length from width.
    // NaN is refused along with zero and negative values, although it is neither less than nor
    // equal to 0.
    const Case cases[] = {
        {K::VerticalTank, [](WizardParams& w) { w.span = 0; }, "Diameter tangki harus lebih dari 0 m"},
        {K::HorizontalTank, [](WizardParams& w) { w.span = -3; }, "Diameter tangki harus lebih dari 0 m"},
        {K::HorizontalTank, [](WizardParams& w) { w.span = std::nan(""); }, "Diameter tangki harus lebih dari 0 m"},
        {K::VerticalTank, [](WizardParams& w) { w.height = 0; }, "Tinggi tangki harus lebih dari 0 m"},
        {K::HorizontalTank, [](WizardParams& w) { w.width = 0; }, "Panjang tangki harus lebih dari 0 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Project p = new_project();
        const auto r = generate_from_wizard(c.kind, with(c.kind, c.edit), p);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
        EXPECT_TRUE(p.joints.empty());
    }
}

TEST(WizardTank, KeptStripSectionKeepsItsDimensions) {
    Project caller = new_project();
    caller.sections.push_back(caller.sections.front());
    caller.sections.back().name = "Strip ring t10\u00d71000";
    // Dimensions that no tank would produce, so a rewritten shape would show. Unlike the stair's
    // slab section, a strip section that already exists is used as it stands.
    caller.sections.back().shape = shape::Rect{123, 4};
    WizardParams w = with(K::VerticalTank);
    w.keep_definitions = true;
    ASSERT_TRUE(generate_from_wizard(K::VerticalTank, w, caller).ok());
    const auto k = section_named(caller, "Strip ring t10\u00d71000");
    ASSERT_TRUE(k);
    EXPECT_EQ(std::get<shape::Rect>(caller.sections[*k].shape).b, 123.0);
    // another thickness names another section
    w.wall_thickness = 12;
    ASSERT_TRUE(generate_from_wizard(K::VerticalTank, w, caller).ok());
    EXPECT_TRUE(section_named(caller, "Strip ring t12\u00d71000"));
}

}  // namespace
