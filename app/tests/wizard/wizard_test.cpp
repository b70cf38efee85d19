/*
 * Tests the structure wizard from its parameter records to finished projects. The first tests
 * cover defaults, list and name parsing, preliminary sizes and the helpers that add beams, flights
 * and sections. Then the steps that share a GeneratorContext are run alone: build_storey_frame
 * fills the joints, members and level lists, and apply_loads_and_settings turns those lists into
 * loads, cases and seismic settings. The rest call generate_from_wizard, which either replaces the
 * caller's project, with or without its definitions, or adds to it, and must leave it untouched on
 * an error.
 */
#include "wizard/wizard.hpp"

#include "fixtures/wizard_fixture.hpp"

#include "io/project_io.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "seismic.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace tavik;
using fixture::generated;
using fixture::uniform;
using K = StructureKind;

// Being a std::string, it lets the literals around it be joined with +, which two plain literals
// cannot be.
const std::string X = "\u00d7";

// ---------------------------------------------------------------- helpers

const PCase* case_named(const Project& p, const std::string& name) {
    // A missing case gives null instead of a test failure, because several tests check that a case
    // is absent. The pointer refers into the project and is valid only while its case list stays
    // unchanged.
    for (const auto& c : p.cases)
        if (c.name == name) return &c;
    return nullptr;
}

std::size_t section_index(const Project& p, const std::string& name) {
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].name == name) return k;
    // One past the last index stands for "not found", so comparing the result with
    // p.sections.size() by EXPECT_LT is the test for presence.
    return p.sections.size();
}

// (value, count) of the area loads of a case.
std::map<double, std::size_t> area_load_values(const PCase& c) {
    std::map<double, std::size_t> out;
    // Loads are rounded to six decimals before they become keys. Values that differ only in their
    // last binary digits, such as 0.0098 · 50 and 0.49, then count as one entry.
    for (const auto& l : c.area_loads) ++out[std::round(l.value * 1e6) / 1e6];
    return out;
}

// The sample's parameters with the preliminary sizes off.
WizardParams sample_params() {
    WizardParams w = wizard_defaults_of(K::ConcreteBuilding);
    // Keeps the 600 × 600 columns and 300 × 500 beams of the defaults, on which the hand counts
    // and wall loads below are based.
    w.auto_sizes = false;
    return w;
}

bool is_plan_edge(const Project& p, std::size_t f, double xmax, double ymax) {
    const Vec3& a = p.joints[p.frames[f].i].pos;
    const Vec3& b = p.joints[p.frames[f].j].pos;
    auto eq = [](double u, double v) { return std::abs(u - v) < 1e-9; };
    // The member must run along a line of constant x or y, and that line must be an outer one. The
    // plan is taken to start at (0, 0), so only the far sides are passed in: 18 and 12 m for three
    // and two bays of 6 m.
    return (eq(a.x, b.x) && (eq(a.x, 0) || eq(a.x, xmax))) || (eq(a.y, b.y) && (eq(a.y, 0) || eq(a.y, ymax)));
}

// ---------------------------------------------------------------- kinds and defaults

TEST(Wizard, KindsHaveTheirNamesAndListOrder) {
    EXPECT_EQ(kind_name(K::ConcreteBuilding), "Gedung beton bertingkat (grid 3D)");
    EXPECT_EQ(kind_description(K::TypicalHouse), "Rangka beton, sloof, dinding, balok ring, atap genteng/metal");
    EXPECT_EQ(kind_name(K::DxfImport), "Impor geometri DXF 3D");
    // The list shows the house first, and kind 3 before kind 2, so a position in it is not the
    // number of the kind.
    const std::vector<int> want{19, 0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::vector<int> got;
    for (const auto k : kind_list_order()) got.push_back(int(k));
    EXPECT_EQ(got, want);
    EXPECT_EQ(kind_from_index(19), K::TypicalHouse);
    // There are 20 kinds, numbered 0 to 19; the first number past them must give an empty result.
    EXPECT_FALSE(kind_from_index(20));
}

TEST(Wizard, DefaultsDependOnTheKindAlone) {
    struct Case {
        const char* name;
        K kind;
        std::string spans_x, storeys, column, beam;
        double span, line_dead, lateral;
        std::size_t base;
    };
    const Case cases[] = {
        {"single beam", K::SingleBeam, "6,6", "4,3.5", "K 600" + X + "600", "WF 300" + X + "150" + X + "6.5" + X + "9",
         6.0, 10.0, 20.0, 0},
        {"continuous", K::ContinuousBeam, "5,6,5", "4,3.5", "K 600" + X + "600",
         "WF 300" + X + "150" + X + "6.5" + X + "9", 6.0, 10.0, 20.0, 0},
        {"plane frame", K::PlanarFrame, "6,6", "4,3.5", "K 600" + X + "600", "B 300" + X + "500", 6.0, 15.0, 15.0, 0},
        {"building", K::ConcreteBuilding, "6; 6; 6", "4; 3,6; 3,6; 3,6", "K 600" + X + "600", "B 300" + X + "500", 6.0,
         0.0, 0.0, 0},
        {"house", K::TypicalHouse, "4; 4; 4", "4; 3,6", "K 600" + X + "600", "B 300" + X + "500", 6.0, 0.0, 0.0, 0},
        {"gable", K::GablePortal, "6,6", "4,3.5", "WF 400" + X + "200" + X + "8" + X + "13",
         "WF 400" + X + "200" + X + "8" + X + "13", 20.0, 2.0, 10.0, 1},
        {"tapered tower", K::TaperedTower, "6,6", "4,3.5", "Pipe 114.3" + X + "6", "B 300" + X + "500", 8.0, 5.0, 3.0,
         1},
        {"stair", K::ConcreteStair, "6,6", "4,3.5", "K 600" + X + "600", "B 300" + X + "500", 0.28, 5.0, 20.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WizardParams w;
        // The record is filled with leftovers before the call. The defaults must overwrite them
        // and not merely add to them: span 99 becomes 6 for a single beam, and the drawing text is
        // emptied.
        w.dxf_text = "old drawing";
        w.seismic = true;
        w.span = 99.0;
        wizard_defaults(w, c.kind);
        EXPECT_EQ(w.spans_x, c.spans_x);
        EXPECT_EQ(w.storey_heights, c.storeys);
        EXPECT_EQ(w.column_section, c.column);
        EXPECT_EQ(w.beam_section, c.beam);
        EXPECT_EQ(w.span, c.span);
        EXPECT_EQ(w.line_dead, c.line_dead);
        EXPECT_EQ(w.lateral_load, c.lateral);
        EXPECT_EQ(w.base_support, c.base);
        EXPECT_TRUE(w.dxf_text.empty());
        EXPECT_FALSE(w.refine_now);
        EXPECT_TRUE(w.keep_definitions);
        // Seismic loading and tie beams are on by default for the two building kinds only. For the
        // others the value true set above has to be cleared.
        const bool building = c.kind == K::ConcreteBuilding || c.kind == K::TypicalHouse;
        EXPECT_EQ(w.seismic, building);
        EXPECT_EQ(w.tie_beams, building);
    }
    const WizardParams b = wizard_defaults_of(K::ConcreteBuilding);
    EXPECT_EQ(b.spans_y, "6; 6");
    EXPECT_EQ(b.wall_load, 2.5);
    EXPECT_EQ(b.parapet_height, 1.0);
    EXPECT_EQ(b.rain_depth, 50.0);
    EXPECT_EQ(b.roof_type, 0u);
    EXPECT_TRUE(b.wind && b.slabs && b.auto_sizes);
    const WizardParams h = wizard_defaults_of(K::TypicalHouse);
    EXPECT_EQ(h.roof_type, 1u);
    EXPECT_EQ(h.truss_material, 1u);
    EXPECT_EQ(h.width, 1.2);
    EXPECT_EQ(h.area_dead, 1.0);
    EXPECT_EQ(h.area_live, 1.92);
    EXPECT_EQ(h.parapet_height, 0.0);
    const WizardParams rt = wizard_defaults_of(K::RoofTruss);
    EXPECT_EQ(rt.beam_section, "Kayu 8/12");
    EXPECT_EQ(rt.brace_section, "Kayu 6/12");
    EXPECT_EQ(rt.purlin_spacing, 1.2);
    EXPECT_EQ(rt.count1, 2u);
}

TEST(Wizard, CloneIsIndependent) {
    const WizardParams a = wizard_defaults_of(K::ConcreteBuilding);
    WizardParams b = clone_wizard_params(a);
    // Both a plain flag and a string are changed in the copy, and neither change may show in the
    // original.
    b.refine_now = true;
    b.column_section = "K 450" + X + "450";
    EXPECT_FALSE(a.refine_now);
    EXPECT_EQ(a.column_section, "K 600" + X + "600");
}

// ---------------------------------------------------------------- lists and names

TEST(Wizard, NumberListsReadBothForms) {
    struct Case {
        const char* text;
        std::vector<double> want;
    };
    // A semicolon anywhere makes semicolons the separators and the comma a decimal sign, so "4;
    // 3,6" is 4 and 3.6. Without one the comma separates: "4, 3,5" is three numbers and decimals
    // need a point. Items that are not finite positive numbers are dropped without an error, and
    // the no-break and thin spaces around a number are ignored.
    const Case cases[] = {
        {"6; 6; 6", {6, 6, 6}},
        {"4; 3,6", {4, 3.6}},
        {"4,3.5", {4, 3.5}},
        {"4, 3,5", {4, 3, 5}},
        {"6,,6", {6, 6}},
        {"6, -2, 6", {6, 6}},
        {"6, abc, 6", {6, 6}},
        {"6 6", {6, 6}},
        {"4;\u00a03,6\u2009; 0; nan; inf", {4, 3.6}},
        {"", {}},
        {";;", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_number_list(c.text), c.want);
    }
    // The result has one entry more than the input, since it starts with the base at 0. An empty
    // list still gives that one level.
    EXPECT_EQ(running_sums(std::vector<double>{4, 3.6, 3.6}), (std::vector<double>{0, 4, 7.6, 11.2}));
    EXPECT_EQ(running_sums(std::vector<double>{}), std::vector<double>{0});
}

TEST(Wizard, DimensionPairsOfSectionNames) {
    struct Case {
        std::string name;
        std::optional<std::pair<double, double>> want;
    };
    // The form is letters, a space, then exactly two numbers joined by ×, x or X. A third number
    // as in the angle section, a slash, a missing space or a missing first number gives no pair.
    const Case cases[] = {
        {"B 300" + X + "500", std::pair{300.0, 500.0}},
        {"K 600 x 600", std::pair{600.0, 600.0}},
        {"  S 200X300 ", std::pair{200.0, 300.0}},
        {"L 70" + X + "70" + X + "7", std::nullopt},
        {"Kayu 8/12", std::nullopt},
        {"B300" + X + "500", std::nullopt},
        {"B " + X + "500", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_dims_pair(c.name), c.want);
    }
}

TEST(Wizard, SectionByNameFindsOrMakes) {
    Project p = new_project();
    const std::size_t before = p.sections.size();
    const std::size_t s = section_by_name_or_new(p, "S 200" + X + "300", shape::Rect{400, 400}, 1, Role::Beam);
    // The old size as index means the section was appended. Its 200 × 300 come from the name and
    // take precedence over the 400 × 400 passed as fallback.
    ASSERT_EQ(s, before);
    const auto& r = std::get<shape::Rect>(p.sections[s].shape);
    EXPECT_EQ(r.b, 200.0);
    EXPECT_EQ(r.h, 300.0);
    EXPECT_EQ(p.sections[s].role, Role::Beam);
    EXPECT_EQ(p.sections[s].rebar.col_bars, 12u);
    EXPECT_EQ(p.sections[s].rebar.beam_bars, (std::array<std::uint32_t, 4>{4, 2, 2, 3}));
    // On a second call the name alone decides: the other shape, material and role are ignored, and
    // the same index comes back.
    EXPECT_EQ(section_by_name_or_new(p, "S 200" + X + "300", shape::Rect{1, 1}, 0, Role::Auto), s);
    EXPECT_EQ(p.sections.size(), before + 1);
    // 40 is not above 50 mm: the fallback stands; a material past the list is clamped
    const std::size_t t = section_by_name_or_new(p, "B 40" + X + "40", shape::Rect{300, 500}, 99, Role::Beam);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[t].shape).h, 500.0);
    EXPECT_EQ(p.sections[t].material, p.materials.size() - 1);
    // an existing default section is used as it stands
    EXPECT_EQ(section_by_name_or_new(p, "K 600" + X + "600", shape::Rect{1, 1}, 0, Role::Beam),
              section_index(p, "K 600" + X + "600"));
}

TEST(Wizard, TributaryLength) {
    EXPECT_EQ(tributary_length(std::vector<double>{8}), 4.0);
    // Each inner support carries half of the span on either side, and the largest value counts: (5
    // + 7)/2 = 6 and (7 + 6)/2 = 6.5. A single span gives its half, an empty list 0.
    EXPECT_EQ(tributary_length(std::vector<double>{5, 7, 6}), 6.5);
    EXPECT_EQ(tributary_length(std::vector<double>{}), 0.0);
}

// ---------------------------------------------------------------- sizing notes

TEST(Wizard, SizingOfAPlaneFrameByHand) {
    // L = 6 m: h = max(ceil50(500), 300) = 500, b = max(250, 250, 150) = 250.
    // Pu = 6·(1.2·(24·0.5·0.25 + 5) + 1.6·0)·2 = 115.2 kN; Ag = 115200/8.75 = 13166 mm²;
    // c = max(ceil50(114.7), 300, 350) = 350.
    WizardParams w = wizard_defaults_of(K::PlanarFrame);
    // The default line loads are replaced so that the hand calculation has 5 kN/m dead and no live
    // load.
    w.line_dead = 5.0;
    w.line_live = 0.0;
    // The last argument is the beam bar diameter of a special frame. Left empty, the rule of 20
    // bar diameters and the 0.9 · h rule are not applied.
    const auto r = sizing_notes(K::PlanarFrame, w, 25.0, 420.0, std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->beam_h, 500.0);
    EXPECT_EQ(r->beam_b, 250.0);
    EXPECT_EQ(r->column_b, 350.0);
    EXPECT_EQ(r->column_h, 350.0);
    // The plane frame has no slab to size, so the thickness stays 0.
    EXPECT_EQ(r->slab_t, 0.0);
    ASSERT_EQ(r->notes.size(), 3u);
    EXPECT_EQ(r->notes[0], "Balok: h \u2248 L/12 = 6000/12 \u2192 500 mm; b \u2248 h/2 \u2265 250 mm \u2192 250 mm");
    EXPECT_EQ(r->notes[1],
              "Pu \u2248 2 lantai \u00d7 qu \u00d7 A = 115 kN; Ag = Pu/(0,35\u00b7fc') = 132 cm\u00b2 \u2192 350 mm "
              "(min. 300 mm, \u2265 b balok + 100)");
    // This note is checked by its length alone. size() counts bytes, and a sign outside ASCII
    // takes more than one of them.
    EXPECT_EQ(r->notes[2].size(), 169u);
}

TEST(Wizard, SizingOfTheBuildingByHand) {
    // Slab: ln = 6 − 0.25 = 5.75, β = 1, h = (420/1400 + 0.8)·5750/45 = 140.6 → 150 mm.
    // A = 6·6 = 36 m², qD = 0.15·24 + 1.5 + 1.5 = 6.6, qu = 1.2·6.6 + 1.6·2.5 = 11.92 kPa;
    // Pu = 4·36·11.92 = 1716.5 kN; Ag = 1716480/8.75 = 196169 mm² → √ = 442.9 → 450 mm.
    // Special frame, db 19: ceil50(380) = 400, ceil50(450) = 450 → 450.
    const WizardParams w = wizard_defaults_of(K::ConcreteBuilding);
    const auto r = sizing_notes(K::ConcreteBuilding, w, 25.0, 420.0, 19.0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->beam_h, 500.0);
    EXPECT_EQ(r->beam_b, 250.0);
    EXPECT_EQ(r->slab_t, 150.0);
    EXPECT_EQ(r->column_b, 450.0);
    // One note more than without a bar diameter: notes[4] below is the special-frame rule, which
    // this call asks for by passing 19.0.
    ASSERT_EQ(r->notes.size(), 6u);
    EXPECT_EQ(r->notes[1],
              "Pelat dua arah (SNI 2847 \u00a78.3.1.2): h = ln(0,8 + fy/1400)/(36 + 9\u03b2) = 141 mm (ln = 5.75 m, "
              "\u03b2 = 1.00) \u2192 150 mm");
    EXPECT_EQ(r->notes[2],
              "Kolom interior: A = 36.0 m\u00b2, qu = 1,2\u00b76.60 + 1,6\u00b72.50 = 11.92 kPa (termasuk 1,5 kPa "
              "berat balok/kolom)");
    EXPECT_EQ(r->notes[4],
              "SRPMK: kolom \u2265 20\u00b7db balok = 20\u00b719 = 380 mm (\u00a718.8.2.3) dan \u2265 0,9\u00b7h balok "
              "(kolom kuat\u2013balok lemah) \u2192 kolom 450\u00d7450 mm");

    // Long spans make the special-frame rule govern: L = 9 → h = 750, b = 400; 0.9·750 → 700.
    WizardParams few = w;
    few.spans_x = "9";
    // An empty Y list is accepted here and replaced by minimum lengths, while an empty list of
    // storeys, tested at the end, is not.
    few.spans_y = "";
    few.storey_heights = "3";
    const auto s = sizing_notes(K::ConcreteBuilding, few, 25.0, 420.0, 19.0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->beam_h, 750.0);
    EXPECT_EQ(s->column_b, 700.0);
    // No Y bays: ly counts as 0.1 m, so lmax 9, lmin 0.1, β = 90, ln = 9 − 0.4 = 8.6 and
    // h = 1.1·8600/846 = 11.2, raised to 90 mm. The Y tributary length 0 is raised to 0.5 m:
    // A = 4.5·0.5 = 2.25 m², qD = 0.09·24 + 3 = 5.16, qu = 6.192 + 4 = 10.192, Pu = 22.9 kN,
    // Ag = 22932/8.75 = 2621 mm² (26 cm²); without the special-frame rule c = b + 100 = 500.
    const auto t = sizing_notes(K::ConcreteBuilding, few, 25.0, 420.0, std::nullopt);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->slab_t, 90.0);
    EXPECT_EQ(t->column_b, 500.0);
    // The same building without the special-frame rule: its note is gone, and the column falls
    // from 700 to 500 mm.
    ASSERT_EQ(t->notes.size(), 5u);
    EXPECT_EQ(t->notes[1],
              "Pelat dua arah (SNI 2847 \u00a78.3.1.2): h = ln(0,8 + fy/1400)/(36 + 9\u03b2) = 90 mm (ln = 8.60 m, "
              "\u03b2 = 90.00) \u2192 90 mm");
    // The search starts behind the printed area. That area is 4.5 · 0.5 = 2.25 m², exactly halfway
    // between two figures of one decimal.
    EXPECT_NE(t->notes[2].find(" m\u00b2, qu = 1,2\u00b75.16 + 1,6\u00b72.50 = 10.19 kPa"), std::string::npos);
    EXPECT_EQ(t->notes[3],
              "Pu \u2248 1 lantai \u00d7 qu \u00d7 A = 23 kN; Ag = Pu/(0,35\u00b7fc') = 26 cm\u00b2 \u2192 500 mm "
              "(min. 300 mm, \u2265 b balok + 100)");

    WizardParams none = w;
    // Neither item is a positive number, so no storey is left to size and the result is empty.
    none.storey_heights = "0; x";
    EXPECT_FALSE(sizing_notes(K::ConcreteBuilding, none, 25.0, 420.0, std::nullopt));
}

TEST(Wizard, PreliminarySizesFollowTheCallersProject) {
    // The building defaults: L = 6 → beam 250 × 500; A = 36 m²; 4 storeys.
    //  fy 420: slab (0.3 + 0.8)·5750/45 = 140.6 → 150; qu = 1.2·(3.6 + 3) + 1.6·2.5 = 11.92;
    //          Pu = 4·36·11.92 = 1716.5 kN.
    //  fc 25:  Ag = 1716480/8.75 = 196169 → √ 442.9 → 450 (also with no concrete at all: the
    //          steel's 250 MPa would give √19617 → 350).
    //  fc 40:  Ag = 1716480/14 = 122606 → √ 350.2 → 400; special frame, 25 mm bars:
    //          ceil50(20·25) = 500 governs over ceil50(0.9·500) = 450.
    //  fc 10 counts as 15: Ag = 1716480/5.25 = 326949 → √ 571.8 → 600.
    //  fy 280: slab 5750/45 = 127.8 → 130; qu = 1.2·(3.12 + 3) + 4 = 11.344; Pu = 1633.5;
    //          Ag = 186690 → √ 432.1 → 450.
    //  no slabs: qu = 1.2·3 + 4 = 7.6; Pu = 1094.4; Ag = 125074 → √ 353.7 → 400; 120 mm kept.
    // The plane frame: Pu = 6·(1.2·(3 + 15) + 1.6·8)·2 = 412.8 kN → c 350; special frame with
    // 19 mm bars: ceil50(380) = 400, ceil50(450) = 450 → 450; its slab is never sized.
    struct Case {
        const char* name;
        K kind;
        // Plain function pointers are enough, since the lambdas in the table capture nothing. One
        // prepares the caller's project, whose materials and design settings feed the sizing, and
        // the other edits the wizard parameters.
        void (*caller)(Project&);
        void (*edit)(WizardParams&);
        std::string column, beam;
        double slab;
    };
    const std::string b500 = "B 250" + X + "500";
    const Case cases[] = {
        {"new project: special frame, 19 mm bars", K::ConcreteBuilding, [](Project&) {}, [](WizardParams&) {},
         "K 450" + X + "450", b500, 150},
        {"ordinary frame, fc' 40", K::ConcreteBuilding,
         [](Project& p) {
             // Strengths are held in kN/m², so 40000 is fc' 40 MPa. Entry 1 is the first concrete
             // of a new project. Ductility 0 makes it an ordinary frame, so that the axial force
             // governs and not the special-frame rule.
             p.materials[1].strength = 40000;
             p.design.ductility = 0;
         },
         [](WizardParams&) {}, "K 400" + X + "400", b500, 150},
        {"special frame, 25 mm bars, fc' 40", K::ConcreteBuilding,
         [](Project& p) {
             p.materials[1].strength = 40000;
             // The ductility is left as new_project() sets it, a special frame, so the bar
             // diameter counts: 20 · 25 = 500 mm.
             p.design.d_beam = 25;
         },
         [](WizardParams&) {}, "K 500" + X + "500", b500, 150},
        {"weak concrete counts as 15 MPa", K::ConcreteBuilding,
         [](Project& p) {
             p.materials[1].strength = 10000;
             p.design.ductility = 0;
         },
         [](WizardParams&) {}, "K 600" + X + "600", b500, 150},
        {"fy 280", K::ConcreteBuilding,
         [](Project& p) {
             p.design.fy_main = 280;
             p.design.ductility = 0;
         },
         [](WizardParams&) {}, "K 450" + X + "450", b500, 130},
        {"no concrete material", K::ConcreteBuilding,
         [](Project& p) {
             // Only the steel at index 0 remains. Its strength must not be taken for concrete, so
             // the sizing falls back to fc' 25 and ends at the same 450 mm.
             p.materials.resize(1);
             p.design.ductility = 0;
         },
         [](WizardParams&) {}, "K 450" + X + "450", b500, 150},
        {"no slabs", K::ConcreteBuilding, [](Project& p) { p.design.ductility = 0; },
         [](WizardParams& w) { w.slabs = false; }, "K 400" + X + "400", b500, 120},
        {"plane frame", K::PlanarFrame, [](Project&) {}, [](WizardParams&) {}, "K 450" + X + "450", b500, 120},
        {"sizes off", K::ConcreteBuilding, [](Project&) {}, [](WizardParams& w) { w.auto_sizes = false; },
         "K 600" + X + "600", "B 300" + X + "500", 120},
        {"a box is not sized", K::BracedBox, [](Project&) {}, [](WizardParams&) {},
         "WF 300" + X + "150" + X + "6.5" + X + "9", "WF 300" + X + "150" + X + "6.5" + X + "9", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project caller = new_project();
        c.caller(caller);
        WizardParams w = wizard_defaults_of(c.kind);
        c.edit(w);
        // The sizes are returned in a new record. This copy shows afterwards that the record
        // passed in kept its own names and thickness.
        const WizardParams before = w;
        const WizardParams out = preliminary_sizes(caller, w, c.kind);
        EXPECT_EQ(out.column_section, c.column);
        EXPECT_EQ(out.beam_section, c.beam);
        EXPECT_EQ(out.slab_thickness, c.slab);
        EXPECT_EQ(w.column_section, before.column_section);  // the caller's record stays
        EXPECT_EQ(w.slab_thickness, before.slab_thickness);
    }
}

// ---------------------------------------------------------------- shared operations

TEST(Wizard, LevelBeamsAddOnceWithTheirLoads) {
    Project p = new_project();
    const std::size_t a = joint_at_or_add(p, 0, 0, 3), b = joint_at_or_add(p, 6, 0, 3);
    // The last two arguments of add_level_beam are positions in this list and not joint numbers.
    // Joint a is listed twice, so positions 0 and 2 are different entries with the same joint and
    // would give a member of no length.
    const std::vector<std::vector<std::size_t>> levels{{a, b, a}};
    WizardParams w;
    w.line_dead = 0.0;
    w.line_live = 5.0;
    // The lookup is built after the joints exist and is passed to all three calls; the second has
    // to notice the member added by the first.
    ModelLookup look = build_model_lookup(p);
    EXPECT_TRUE(add_level_beam(p, look, levels, 0, 0, 0, 2, w, 0, 1));
    EXPECT_FALSE(add_level_beam(p, look, levels, 0, 0, 0, 2, w, 1, 0));  // same pair reversed
    EXPECT_FALSE(add_level_beam(p, look, levels, 0, 0, 0, 2, w, 0, 2));  // one joint
    EXPECT_EQ(p.frames.size(), 1u);
    // A load of 0 must leave no entry in the dead case, while the 5 kN/m in the live case are
    // written once, with the one member that was added.
    EXPECT_TRUE(p.cases[0].frame_loads.empty());
    ASSERT_EQ(p.cases[2].frame_loads.size(), 1u);
    EXPECT_EQ(uniform(p.cases[2].frame_loads[0]), 5.0);
}

TEST(Wizard, EdgeMembersAndMembersAtALevel) {
    Project p = new_project();
    auto member = [&](Vec3 a, Vec3 b) {
        add_frame_once(p, joint_at_or_add_v(p, a), joint_at_or_add_v(p, b), 0, false);
        // The index is right only because each pair of joints used here is new; a repeated pair
        // would add no member.
        return p.frames.size() - 1;
    };
    const PlanBounds bounds{0, 12, 0, 10};
    const auto side = member({0, 0, 3}, {0, 5, 3});
    const auto diagonal = member({0, 0, 3}, {12, 10, 3});
    const auto inner = member({6, 0, 3}, {6, 10, 3});
    // One end is 5e-7 m above the level and the other 4e-7 m below, and the member still counts as
    // being on it. The next one is 1e-5 m off at one end, which already excludes it.
    const auto near_level = member({1, 1, 3.0000005}, {2, 1, 2.9999996});
    const auto off_level = member({1, 2, 3.00001}, {2, 2, 3});
    // a column on the y = ymin face runs along that side; one inside the plan does not
    const auto face_column = member({6, 0, 0}, {6, 0, 3});
    const auto inner_column = member({6, 5, 0}, {6, 5, 3});
    // The edge test needs a member that runs along one side. The diagonal touches two corners of
    // the plan, and the inner beam ends on two sides, yet neither lies on one.
    EXPECT_TRUE(is_edge_frame(p, bounds, side));
    EXPECT_FALSE(is_edge_frame(p, bounds, diagonal));
    EXPECT_FALSE(is_edge_frame(p, bounds, inner));
    EXPECT_TRUE(is_edge_frame(p, bounds, face_column));
    EXPECT_FALSE(is_edge_frame(p, bounds, inner_column));
    // The last two arguments bound the range of member indices searched, from the first up to but
    // not including the second. The vertical members have only one end at 3 m and are left out.
    const auto at3 = frames_at_level(p, 3.0, 0, p.frames.size());
    EXPECT_EQ(at3, (std::vector<std::size_t>{side, diagonal, inner, near_level}));
    EXPECT_TRUE(std::find(at3.begin(), at3.end(), off_level) == at3.end());
    // A range whose start lies past its end gives an empty list instead of reading any member.
    EXPECT_TRUE(frames_at_level(p, 3.0, 3, 1).empty());
}

TEST(Wizard, StairFlightAndLanding) {
    // cos α = 3/√(9 + 3.24) = 0.8575; finishes 1.2·0.8575·(1.5 + 0.5·24·0.18) = 3.766 kN/m.
    Project p = new_project();
    WizardParams w;
    w.area_dead = 1.5;
    w.area_live = 4.79;
    // The values behind the first are 24 kN/m³, the riser of 0.18 m and the width of 1.2 m. The
    // last two are positions in the case list: 1 takes the finishes and steps, 2 the live load.
    const FlightInput in{0, 24.0, 0.18, 1.2, 1, 2};
    ModelLookup look;
    add_flight_members(p, look, in, w, {0, 0, 0}, {3, 0, 1.8});
    ASSERT_EQ(p.frames.size(), 4u);
    // The flight is cut into four equal members along the slope: √12.24 / 4 = 0.875 m each, not a
    // quarter of the 3 m run.
    for (std::size_t f = 0; f < 4; ++f) EXPECT_NEAR(frame_length(p, f), std::sqrt(12.24) / 4, 1e-12);
    const double cos_a = 3.0 / std::sqrt(12.24);
    ASSERT_EQ(p.cases[1].frame_loads.size(), 4u);
    EXPECT_NEAR(uniform(p.cases[1].frame_loads[0]), 3.766, 5e-4);
    // Area load times width gives the load per horizontal metre. The factor cos α turns it into a
    // load per metre of slope: 1.2 · 0.8575 · 4.79 = 4.929 kN/m.
    EXPECT_NEAR(uniform(p.cases[2].frame_loads[3]), 1.2 * cos_a * 4.79, 1e-12);
    add_landing_member(p, look, in, w, {3, 0, 1.8}, {4.2, 0, 1.8});
    add_landing_member(p, look, in, w, {4.2, 0, 1.8}, {3, 0, 1.8});  // already there
    ASSERT_EQ(p.frames.size(), 5u);
    // The repeated landing, given from the other end, adds no second load either. If it did, the
    // strip would carry its finishes twice.
    EXPECT_EQ(p.cases[1].frame_loads.size(), 5u);
    // A landing has no steps and no slope, so only the finishes count: 1.5 · 1.2 = 1.8 kN/m.
    EXPECT_NEAR(uniform(p.cases[1].frame_loads[4]), 1.5 * 1.2, 1e-12);
    // a plate strip keeps an existing section of its name whatever its size
    w.wall_thickness = 10.0;
    // The depth of the strip comes from wall_thickness and its width from the last argument. The
    // second call asks for 900 mm but gets the first section back with its 500 mm.
    const std::size_t s = section_by_name_with_shape(0, w, p, "Pelat strip", 500.0);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[s].shape).h, 10.0);
    EXPECT_EQ(section_by_name_with_shape(0, w, p, "Pelat strip", 900.0), s);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[s].shape).b, 500.0);
}

// ---------------------------------------------------------------- the storey frame

TEST(Wizard, StoreyFramesCountByHand) {
    struct Case {
        const char* name;
        K kind;
        WizardParams w;
        std::size_t joints, frames, loaded_levels, per_level;
    };
    // Sizes and lateral load are switched off before the edit, so only the geometry parameters of
    // a case influence its counts.
    auto with = [](K kind, auto edit) {
        WizardParams w = wizard_defaults_of(kind);
        w.auto_sizes = false;
        w.lateral_load = 0.0;
        edit(w);
        return w;
    };
    const Case cases[] = {
        // 3 × 4 joints on 2 levels: 12 joints... the building without floors or walls:
        // 4 × 3 plan, 3 levels → 36 joints, 2·12 columns + 2·(9 + 8) beams + 17 tie beams
        {"building frame", K::ConcreteBuilding,
         with(K::ConcreteBuilding, [](WizardParams& w) { w.storey_heights = "3; 3"; }), 36, 24 + 34 + 17, 2, 12},
        // plane frame: 3 columns × 2 storeys + 2 beams × 2
        {"plane frame", K::PlanarFrame, with(K::PlanarFrame, [](WizardParams&) {}), 9, 6 + 4, 2, 3},
        // box of two storeys: 4 columns, 4 ring beams, 8 braces per storey, 2 roof braces
        {"braced box", K::BracedBox, with(K::BracedBox, [](WizardParams& w) { w.count1 = 2; }), 12, 2 * (4 + 4 + 8) + 2,
         2, 4},
        {"box of no storeys is one", K::BracedBox, with(K::BracedBox, [](WizardParams& w) { w.count1 = 0; }), 8,
         4 + 4 + 8 + 2, 1, 4},
        // circle of at least three columns
        {"cylinder", K::CylindricalFrame, with(K::CylindricalFrame, [](WizardParams& w) { w.count1 = 2; }), 9,
         2 * (3 + 3), 2, 3},
        // 0 and abc dropped: spans 6, 6
        {"bad span items", K::PlanarFrame, with(K::PlanarFrame, [](WizardParams& w) { w.spans_x = "6, 0, abc, 6"; }), 9,
         10, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // build_storey_frame is called alone, so what it reads from the context is filled in here
        // by hand. The section and case numbers are positions in the lists of a new project: case
        // 0 is dead, 1 the finishes and 2 the live load. They are used directly, so they must lie
        // inside those lists.
        GeneratorContext ctx;
        ctx.project = new_project();
        ctx.params = c.w;
        ctx.kind = ctx.geometry_kind = c.kind;
        ctx.base_restraint = {true, true, true, true, true, true};
        ctx.column_sec = 12;
        ctx.beam_sec = 13;
        ctx.brace_sec = 6;
        ctx.dead_case = 0;
        ctx.live_case = 2;
        ctx.sdl_case = 1;
        ASSERT_TRUE(build_storey_frame(ctx).ok());
        EXPECT_EQ(ctx.project.joints.size(), c.joints);
        EXPECT_EQ(ctx.project.frames.size(), c.frames);
        // The base is not among the level lists. The plane frame has nine joints on three heights
        // but only two lists of three, and these lists are what the lateral load is later shared
        // over.
        ASSERT_EQ(ctx.level_joints.size(), c.loaded_levels);
        for (const auto& l : ctx.level_joints) EXPECT_EQ(l.size(), c.per_level);
    }
}

TEST(Wizard, PlaneFrameStandsInItsPlane) {
    // every joint: UY, RX, RZ; base joints also UX, UZ, and RY when the base is fixed
    for (const std::size_t support : {std::size_t(0), std::size_t(1)}) {
        SCOPED_TRACE(support);
        // The frame lies in the XZ plane. UY, RX and RZ are held at all joints because nothing
        // else stops it from leaving that plane; only RY at the base depends on the chosen
        // support.
        WizardParams w = wizard_defaults_of(K::PlanarFrame);
        w.auto_sizes = false;
        w.base_support = support;
        const Project p = generated(K::PlanarFrame, w);
        for (const auto& j : p.joints) {
            SCOPED_TRACE(j.pos.z);
            EXPECT_TRUE(j.restraint[1] && j.restraint[3] && j.restraint[5]);
            // The base is laid at exactly 0, so the plain comparison picks out the three column
            // feet.
            const bool base = j.pos.z == 0.0;
            EXPECT_EQ(j.restraint[0], base);
            EXPECT_EQ(j.restraint[2], base);
            EXPECT_EQ(j.restraint[4], base && support == 0);
        }
    }
    WizardParams w = wizard_defaults_of(K::PlanarFrame);
    w.auto_sizes = false;
    const Project p = generated(K::PlanarFrame, w);
    // 15 kN/m dead and 8 kN/m live on each of the four beams
    ASSERT_EQ(case_named(p, "DEAD")->frame_loads.size(), 4u);
    // Two bays on two levels make the four beams. The dead load goes to DEAD and the live load to
    // LIVE, without an area load in between.
    EXPECT_EQ(uniform(case_named(p, "LIVE")->frame_loads[0]), 8.0);
}

TEST(Wizard, BadStoreyHeightsAreRefused) {
    for (const char* heights : {"", "0; -3", "abc"}) {
        SCOPED_TRACE(heights);
        WizardParams w = sample_params();
        w.storey_heights = heights;
        Project p = new_project();
        // The name and the single joint mark the caller's project. The heights must be refused
        // before anything is written to it, so both have to be there unchanged after the error.
        p.info.name = "mine";
        joint_at_or_add(p, 1, 2, 3);
        const auto r = generate_from_wizard(K::ConcreteBuilding, w, p);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "Tinggi lantai tidak valid");
        EXPECT_EQ(p.joints.size(), 1u);
        EXPECT_EQ(p.info.name, "mine");
    }
}

// ---------------------------------------------------------------- the sample building

TEST(Wizard, SampleBuildingMatchesItsHandCount) {
    const Project p = generated(K::ConcreteBuilding, sample_params());
    // Levels 0, 4, 7.6, 11.2, 14.8 over a 4 × 3 plan: 60 joints; 4 · 12 columns; per level
    // 3 · 3 beams along X and 4 · 2 along Y (4 · 17 = 68); 3 · 3 + 4 · 2 = 17 tie beams.
    ASSERT_EQ(p.joints.size(), 60u);
    ASSERT_EQ(p.frames.size(), 48u + 68u + 17u);
    // Three bays by two give 6 panels on each of the four levels above the base; there is no slab
    // at the foot of the columns.
    ASSERT_EQ(p.areas.size(), 24u);
    const std::size_t col = section_index(p, "K 600" + X + "600");
    const std::size_t beam = section_index(p, "B 300" + X + "500");
    // tie beam: (6000 − 600)/20 = 270 → 300 wide, 400 deep
    const std::size_t tie = section_index(p, "S 300" + X + "400");
    ASSERT_LT(tie, p.sections.size());
    EXPECT_EQ(std::get<shape::Rect>(p.sections[tie].shape).b, 300.0);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[tie].shape).h, 400.0);
    // The three sections differ, so no member is counted twice. The counts 48 + 68 + 17 add up to
    // the 133 members, so none is left with some other section.
    std::size_t n_col = 0, n_beam = 0, n_tie = 0;
    for (const auto& f : p.frames) {
        const double zi = p.joints[f.i].pos.z, zj = p.joints[f.j].pos.z;
        if (f.section == col) {
            ++n_col;
            // A column joins two heights, while the beams counted next lie above the base and the
            // tie beams at it.
            EXPECT_NE(zi, zj);
        }
        if (f.section == beam) {
            ++n_beam;
            EXPECT_GT(zi, 0.0);
        }
        if (f.section == tie) {
            ++n_tie;
            EXPECT_EQ(zi, 0.0);
            EXPECT_EQ(zj, 0.0);
        }
        EXPECT_FALSE(f.truss);
        EXPECT_EQ(f.cardinal, 10);
    }
    EXPECT_EQ(n_col, 48u);
    EXPECT_EQ(n_beam, 68u);
    EXPECT_EQ(n_tie, 17u);
    std::size_t fixed_base = 0;
    for (const auto& j : p.joints) {
        const bool base = j.pos.z == 0.0;
        // The flag adds 1 for a joint at the base and 0 for the others. The same flag fills the
        // expected restraint, so base joints are held in all six directions and the upper ones in
        // none.
        fixed_base += base;
        EXPECT_EQ(j.restraint, (std::array<bool, 6>{base, base, base, base, base, base}));
    }
    EXPECT_EQ(fixed_base, 12u);

    // slab panels of the default 120 mm slab type, corners counter-clockwise from above
    for (const auto& a : p.areas) {
        EXPECT_EQ(p.slab_types[a.slab].name, "Pelat 120");
        EXPECT_TRUE(a.diaphragm);
        ASSERT_EQ(a.joints.size(), 4u);
        const Vec3 &p0 = p.joints[a.joints[0]].pos, &p1 = p.joints[a.joints[1]].pos, &p2 = p.joints[a.joints[2]].pos;
        // The height component of the cross product of the sides from corner 0 to corners 1 and 2.
        // It is positive when the corners run counter-clockwise: (0,0), (6,0), (6,6) gives 6 · 6 −
        // 0 · 6 = 36, and the opposite order gives −36.
        EXPECT_GT((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x), 0.0);
    }
    // Finishes lie on all 24 panels. The live load of 2.5 is on the 18 floor panels only, because
    // the 6 roof panels take the roof live load of 0.96 in its own case.
    EXPECT_EQ(area_load_values(*case_named(p, "SDL")), (std::map<double, std::size_t>{{1.5, 24}}));
    EXPECT_EQ(area_load_values(*case_named(p, "LIVE")), (std::map<double, std::size_t>{{2.5, 18}}));
    ASSERT_TRUE(case_named(p, "Lr"));
    EXPECT_EQ(case_named(p, "Lr")->kind, CaseKind::RoofLive);
    EXPECT_EQ(area_load_values(*case_named(p, "Lr")), (std::map<double, std::size_t>{{0.96, 6}}));
    // rain: 0.0098 · 50 = 0.49 kN/m² on the roof panels
    ASSERT_TRUE(case_named(p, "R"));
    EXPECT_EQ(case_named(p, "R")->kind, CaseKind::Rain);
    EXPECT_EQ(area_load_values(*case_named(p, "R")), (std::map<double, std::size_t>{{0.49, 6}}));
    // A panel is accepted as roof only when all its corners are at the top level; the same holds
    // for the roof live load below.
    for (const auto& l : case_named(p, "R")->area_loads)
        for (const auto j : p.areas[l.area].joints) EXPECT_NEAR(p.joints[j].pos.z, 14.8, 1e-9);
    for (const auto& l : case_named(p, "Lr")->area_loads)
        for (const auto j : p.areas[l.area].joints) EXPECT_NEAR(p.joints[j].pos.z, 14.8, 1e-9);

    // walls: 2.5·(4 − 0.5) = 8.75 on the 10 edge tie beams, 2.5·(3.6 − 0.5) = 7.75 on the 10 edge
    // beams of levels 1–3; parapet max(2.5, 2.5)·1 = 2.5 on the 10 roof edge beams
    std::map<double, std::size_t> by_level;
    for (const auto& e : case_named(p, "SDL")->frame_loads) {
        // Level heights are running sums, so the top may differ from 14.8 in its last digits.
        // Rounding to 1e-6 gives the same double as the literal 14.8, which makes the comparison
        // below and the map keys exact.
        const double z = std::round(p.joints[p.frames[e.frame].i].pos.z * 1e6) / 1e6;
        EXPECT_TRUE(is_plan_edge(p, e.frame, 18.0, 12.0));
        const double w = uniform(e);
        EXPECT_NEAR(w, z == 0.0 ? 8.75 : (z == 14.8 ? 2.5 : 7.75), 1e-12) << z;
        ++by_level[z];
    }
    // Ten edge members per level: three bays on each of the two long sides and two bays on each of
    // the two short ones.
    EXPECT_EQ(by_level, (std::map<double, std::size_t>{{0.0, 10}, {4.0, 10}, {7.6, 10}, {11.2, 10}, {14.8, 10}}));
    // The wall loads belong to SDL. DEAD holds no line loads here, only the self-weight factor of
    // 1.
    EXPECT_TRUE(case_named(p, "DEAD")->frame_loads.empty());
    EXPECT_EQ(case_named(p, "DEAD")->self_weight, 1.0);

    EXPECT_EQ(p.wall_notes,
              (std::vector<std::string>{
                  "Dinding lantai 1 (z = 0.00 m): 2.50 kN/m\u00b2 \u00d7 3.50 m = 8.75 kN/m pada balok tepi",
                  "Dinding lantai 2 (z = 4.00 m): 2.50 kN/m\u00b2 \u00d7 3.10 m = 7.75 kN/m pada balok tepi",
                  "Dinding lantai 3 (z = 7.60 m): 2.50 kN/m\u00b2 \u00d7 3.10 m = 7.75 kN/m pada balok tepi",
                  "Dinding lantai 4 (z = 11.20 m): 2.50 kN/m\u00b2 \u00d7 3.10 m = 7.75 kN/m pada balok tepi",
                  "Parapet h = 1.00 m: 2.50 kN/m pada balok tepi atap",
                  "Air hujan dak (SNI 1727 Bab 8): R = 0,0098 \u00d7 50 mm = 0.49 kN/m\u00b2",
              }));
    EXPECT_FALSE(p.roof);
    // settings of a category-D site: Ss 0.8, S1 0.4 on SD give SD1 = 2/3·1.9·0.4 = 0.51 g
    EXPECT_TRUE(p.seismic.enabled && p.seismic.response_spectrum && p.seismic.accidental);
    EXPECT_EQ(p.seismic.system, "SRPMK beton (R=8)");
    EXPECT_EQ(p.seismic.input.r, 8.0);
    EXPECT_EQ(p.seismic.input.rho, 1.3);
    EXPECT_EQ(p.design.ductility, 2);
    EXPECT_TRUE(p.wind.enabled);
    ASSERT_TRUE(case_named(p, "WX") && case_named(p, "WY"));
    // The wind cases are marked automatic, which sets them apart from a WIND case made from a
    // lateral load the user typed.
    EXPECT_TRUE(case_named(p, "WX")->auto_ && case_named(p, "WY")->auto_);
    EXPECT_TRUE(case_named(p, "EX") && case_named(p, "EY"));
    EXPECT_FALSE(case_named(p, "WIND"));  // no lateral load asked for

    Project again = new_project();
    // The text covers tie beams, walls and seismic settings in that order. Its 40 beams are the
    // ten edge members of the base and of levels 1 to 3; the ten with the parapet are not
    // included.
    const auto text = generate_from_wizard(K::ConcreteBuilding, sample_params(), again);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text,
              " Sloof S 300\u00d7400 di antara kaki kolom (SNI 2847 \u00a718.13.3). Dinding otomatis 2.50 "
              "kN/m\u00b2 pada 40 balok. Gempa SNI 1726: KDS D, SRPMK, respons spektrum.");
}

TEST(Wizard, StartUpSampleTakesThePreliminarySizes) {
    // new project: fc' 25, fy 420, special frame with 19 mm bars → K 450×450, B 250×500, 150 mm
    // slab; tie beam (6000 − 450)/20 = 277.5 → 300 × 400.
    Project p = new_project();
    ASSERT_TRUE(generate_from_wizard(K::ConcreteBuilding, wizard_defaults_of(K::ConcreteBuilding), p).ok());
    const std::size_t col = section_index(p, "K 450" + X + "450");
    // The narrower beam and column come from the default parameters alone, since a fresh record
    // has auto_sizes on.
    const std::size_t beam = section_index(p, "B 250" + X + "500");
    ASSERT_LT(col, p.sections.size());
    ASSERT_LT(beam, p.sections.size());
    EXPECT_EQ(std::count_if(p.frames.begin(), p.frames.end(), [&](const PFrame& f) { return f.section == col; }), 48);
    EXPECT_EQ(std::count_if(p.frames.begin(), p.frames.end(), [&](const PFrame& f) { return f.section == beam; }), 68);
    EXPECT_LT(section_index(p, "S 300" + X + "400"), p.sections.size());
    ASSERT_FALSE(p.areas.empty());
    // The sized thickness leads to a slab type of its own; the default 120 mm type of the sample
    // above does not fit any more.
    EXPECT_EQ(p.slab_types[p.areas[0].slab].name, "Pelat 150");
    EXPECT_EQ(p.slab_types[p.areas[0].slab].thickness_mm, 150.0);
    EXPECT_EQ(p.slab_types[p.areas[0].slab].material, 1u);
}

TEST(Wizard, TypicalHouseBuildsAsTheBuilding) {
    WizardParams w = wizard_defaults_of(K::TypicalHouse);
    // With the sizes off the columns stay 600 mm wide, which the tie beam below depends on.
    w.auto_sizes = false;
    const Project p = generated(K::TypicalHouse, w);
    // 4 × 3 plan on levels 0, 4, 7.6: 36 joints; slabs on level 1 only
    EXPECT_EQ(p.joints.size(), 36u);
    EXPECT_EQ(p.areas.size(), 6u);
    const std::size_t ring = section_index(p, "B ring 200" + X + "300");
    ASSERT_LT(ring, p.sections.size());
    // The top level is tied by ring beams: 3 · 3 along X and 4 · 2 along Y make 17, all at 4 + 3.6
    // = 7.6 m.
    std::size_t n_ring = 0;
    for (const auto& f : p.frames)
        if (f.section == ring) {
            ++n_ring;
            EXPECT_NEAR(p.joints[f.i].pos.z, 7.6, 1e-9);
        }
    EXPECT_EQ(n_ring, 17u);
    ASSERT_TRUE(p.roof);
    // The roof record follows from the house defaults: roof type 1 gives form 0, truss material 1
    // gives frame 0 with 0.1 kN/m², and the width parameter of 1.2 m serves as truss spacing.
    EXPECT_TRUE(p.roof->enabled);
    EXPECT_EQ(p.roof->form, 0u);
    EXPECT_EQ(p.roof->slope_deg, 30.0);
    EXPECT_EQ(p.roof->spacing, 1.2);
    EXPECT_EQ(p.roof->cover, 0u);
    EXPECT_EQ(p.roof->cover_q, 0.5);
    EXPECT_EQ(p.roof->frame, 0u);
    EXPECT_EQ(p.roof->frame_q, 0.1);
    EXPECT_EQ(p.roof->ceiling_q, 0.18);
    EXPECT_EQ(p.roof->rain, 1u);
    EXPECT_TRUE(p.roof->wind && p.roof->high_at_max);
    // roof cases: Lr, and R (rain max(0, 0.4 − 0.008·30) = 0.16 kN/m² > 0)
    EXPECT_TRUE(case_named(p, "Lr") && case_named(p, "R"));
    // The framed roof has no slab panels, so its cases exist without area loads.
    EXPECT_TRUE(case_named(p, "Lr")->area_loads.empty());
    EXPECT_LT(section_index(p, "S 200" + X + "300"), p.sections.size());  // (4000 − 600)/20 → 200
    // walls: 2.5·(4 − 0.5) = 8.75 on the tie beams, 2.5·(3.6 − 0.3) = 8.25 under the ring beams
    std::map<double, double> wall;
    // Each entry overwrites the one before it at the same height, so the map keeps one load per
    // level. It is used to see which levels carry walls: the base and 4 m, but not the ring beams.
    for (const auto& e : case_named(p, "SDL")->frame_loads)
        wall[std::round(p.joints[p.frames[e.frame].i].pos.z * 1e6) / 1e6] = uniform(e);
    ASSERT_EQ(wall.size(), 2u);
    EXPECT_NEAR(wall[0.0], 8.75, 1e-12);
    EXPECT_NEAR(wall[4.0], 8.25, 1e-12);

    Project h = new_project();
    const auto text = generate_from_wizard(K::TypicalHouse, w, h);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text,
              " Atap Pelana (gable) 30\u00b0, genteng tanah liat/keramik + reng + usuk di atas balok ring "
              "200\u00d7300 (beban kuda-kuda masuk sebagai reaksi). Sloof S 200\u00d7300 di antara kaki "
              "kolom (SNI 2847 \u00a718.13.3). Dinding otomatis 2.50 kN/m\u00b2 pada 20 balok. Gempa SNI "
              "1726: KDS D, SRPMK, respons spektrum.");

    // the house and the building with the same parameters are the same model
    Project b = new_project();
    // The same parameter record is passed under the other kind. Comparing the written projects
    // covers the whole model at once, including cases, notes and settings, without listing the
    // fields.
    ASSERT_TRUE(generate_from_wizard(K::ConcreteBuilding, w, b).ok());
    const auto hw = write_project_compact(h), bw = write_project_compact(b);
    ASSERT_TRUE(hw.ok() && bw.ok());
    EXPECT_EQ(*hw, *bw);

    // also with the preliminary sizes: the house is sized as the building
    const WizardParams sized = wizard_defaults_of(K::TypicalHouse);
    // Run again with auto_sizes on, because the sizing function also takes the kind and could
    // treat the two differently.
    Project hs = new_project(), bs = new_project();
    const auto ht = generate_from_wizard(K::TypicalHouse, sized, hs);
    const auto bt = generate_from_wizard(K::ConcreteBuilding, sized, bs);
    ASSERT_TRUE(ht.ok() && bt.ok());
    EXPECT_EQ(*ht, *bt);
    const auto hsw = write_project_compact(hs), bsw = write_project_compact(bs);
    ASSERT_TRUE(hsw.ok() && bsw.ok());
    EXPECT_EQ(*hsw, *bsw);
}

TEST(Wizard, BuildingVariants) {
    struct Case {
        const char* name;
        void (*edit)(WizardParams&);
        // The check receives the finished project and holds the assertions of its own variant, so
        // the loop below needs no knowledge of the cases.
        void (*check)(const Project&);
    };
    const Case cases[] = {
        {"framed roof over three levels drops the top beams' line loads",
         [](WizardParams& w) {
             w.storey_heights = "4; 3,6";
             w.roof_type = 1;
             w.line_dead = 5.0;
             w.line_live = 3.0;
             // A truss spacing of 0.2 m is too small and comes back as 0.6 m in the check.
             w.width = 0.2;
         },
         [](const Project& p) {
             EXPECT_EQ(p.areas.size(), 6u);
             ASSERT_TRUE(p.roof);
             EXPECT_EQ(p.roof->spacing, 0.6);
             for (const char* c : {"DEAD", "LIVE"}) {
                 // Of the two levels above the base only the one at 4 m keeps its 17 loaded beams.
                 // The ring beams at 7.6 m get none, in DEAD as well as in LIVE.
                 ASSERT_EQ(case_named(p, c)->frame_loads.size(), 17u);
                 for (const auto& e : case_named(p, c)->frame_loads)
                     EXPECT_EQ(p.joints[p.frames[e.frame].i].pos.z, 4.0);
             }
             EXPECT_TRUE(case_named(p, "Lr")->area_loads.empty());
             const PCase* r = case_named(p, "R");
             // The rain case may be missing or empty; what must not appear is an area load, since
             // there is no roof slab to carry it.
             EXPECT_TRUE(!r || r->area_loads.empty());
             EXPECT_EQ(p.wall_notes.size(), 2u);  // walls only, no parapet or rain line
         }},
        {"named tie beam used as it stands", [](WizardParams& w) { w.tie_beam_section = "S 250" + X + "400"; },
         [](const Project& p) {
             const std::size_t s = section_index(p, "S 250" + X + "400");
             ASSERT_LT(s, p.sections.size());
             // The depth and width are read from the name, so the size rule of the tie beams is
             // not used.
             EXPECT_EQ(std::get<shape::Rect>(p.sections[s].shape).b, 250.0);
         }},
        {"5 m spans give a 250 mm tie beam",
         [](WizardParams& w) { w.spans_x = w.spans_y = "5; 5"; },  // (5000 − 600)/20 = 220 → 250 × 350
         [](const Project& p) { EXPECT_LT(section_index(p, "S 250" + X + "350"), p.sections.size()); }},
        {"4.6 m spans keep 200 × 300",
         [](WizardParams& w) { w.spans_x = w.spans_y = "4,6; 4,6"; },  // (4600 − 600)/20 = 200
         [](const Project& p) { EXPECT_LT(section_index(p, "S 200" + X + "300"), p.sections.size()); }},
        {"no walls", [](WizardParams& w) { w.wall_load = 0.0; },
         [](const Project& p) {
             // the parapet still takes 2.5 kN/m
             EXPECT_EQ(p.wall_notes.size(), 2u);
             // The ten loads are the roof edge beams. The parapet is charged with at least 2.5
             // kN/m² even when the wall load is 0, here over a height of 1 m.
             ASSERT_EQ(case_named(p, "SDL")->frame_loads.size(), 10u);
             EXPECT_EQ(uniform(case_named(p, "SDL")->frame_loads[0]), 2.5);
         }},
        {"no tie beams: no walls on the base", [](WizardParams& w) { w.tie_beams = false; },
         [](const Project& p) {
             // 48 columns and 68 beams remain. Without tie beams the ground floor walls have no
             // member to stand on, so the notes begin with floor 2.
             EXPECT_EQ(p.frames.size(), 116u);
             ASSERT_GE(p.wall_notes.size(), 1u);
             // rfind with position 0 can only match at the very start, so a result of 0 means the
             // note begins with this text.
             EXPECT_EQ(p.wall_notes[0].rfind("Dinding lantai 2 ", 0), 0u);
         }},
        {"no slabs: the rain line stands alone", [](WizardParams& w) { w.slabs = false; },
         [](const Project& p) {
             EXPECT_TRUE(p.areas.empty());
             // Without panels there is nothing for the roof live load to act on and its case is
             // not made, while the rain case is made but stays empty.
             EXPECT_FALSE(case_named(p, "Lr"));
             EXPECT_TRUE(case_named(p, "R")->area_loads.empty());
             EXPECT_EQ(p.wall_notes.back().rfind("Air hujan dak", 0), 0u);
         }},
        {"interior walls",
         [](WizardParams& w) {
             w.walls_interior = true;
             w.parapet_height = 0.0;
         },
         [](const Project& p) {
             // All 17 members of a level now carry a wall, on the tie beams and on levels 1 to 3.
             // The roof has none because the parapet height is 0.
             EXPECT_EQ(case_named(p, "SDL")->frame_loads.size(), 4u * 17u);
             EXPECT_NE(p.wall_notes[0].find("pada balok tepi dan dalam"), std::string::npos);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WizardParams w = sample_params();
        c.edit(w);
        // The generated project is a temporary that lives until the check has returned, so a check
        // must not keep a reference to it.
        c.check(generated(K::ConcreteBuilding, w));
    }
}

TEST(Wizard, FloorSlabTypeChosenByThickness) {
    // the first slab type of the floor's thickness and of kind Slab is used; otherwise
    // "Pelat " and the thickness is made of the first concrete, 10 mm bars at 150 mm
    struct Case {
        const char* name;
        double thickness;
        std::string slab_name;
        std::size_t slab_types;
    };
    const Case cases[] = {
        {"an existing 120 mm slab", 120.0, "Lantai A", 3},
        {"a new 130 mm slab", 130.0, "Pelat 130", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        // Three types of the same thickness: the deck comes first but is of the wrong kind, and of
        // the two slabs the earlier one has to win. Their bars and materials differ, so taking the
        // wrong one would matter to the design.
        p.slab_types = {SlabType{"Dek 120", 1, 120.0, AreaKind::Deck, 8, 200, false, 0},
                        SlabType{"Lantai A", 2, 120.0, AreaKind::Slab, 13, 200, false, 0},
                        SlabType{"Lantai B", 1, 120.0, AreaKind::Slab, 10, 150, false, 0}};
        WizardParams w = sample_params();
        w.slab_thickness = c.thickness;
        // keep_definitions is on by default, so the caller's slab types are still there when the
        // floor looks for one.
        ASSERT_TRUE(generate_from_wizard(K::ConcreteBuilding, w, p).ok());
        ASSERT_EQ(p.slab_types.size(), c.slab_types);
        ASSERT_EQ(p.areas.size(), 24u);
        for (const auto& a : p.areas) EXPECT_EQ(p.slab_types[a.slab].name, c.slab_name);
        const SlabType& st = p.slab_types[p.areas[0].slab];
        EXPECT_EQ(st.thickness_mm, c.thickness);
        // Four types mean that one was made, and only then do the default material and
        // reinforcement apply. In the other case the caller's own type stands as it was.
        if (c.slab_types == 4) {
            EXPECT_EQ(st.material, 1u);  // fc' 25, the first concrete
            EXPECT_EQ(st.kind, AreaKind::Slab);
            EXPECT_EQ(st.rebar_d, 10.0);
            EXPECT_EQ(st.rebar_s, 150.0);
            EXPECT_FALSE(st.check_mode);
            EXPECT_EQ(st.ks, 0.0);
        }
    }
}

TEST(Wizard, FramedRoofByChoice) {
    // form = min(roof_type − 1, 2); cover = min(covering, 10); frame 1 for timber, 0 for
    // cold-formed, 2 otherwise; weights from the covering and framing rows; the note names the
    // form, the slope without decimals and the covering in lower case.
    struct Case {
        std::size_t roof_type, covering, truss;
        double slope;
        std::size_t form, cover;
        double cover_q;
        std::size_t frame;
        double frame_q;
        std::string note;
    };
    const std::string tail = " di atas balok ring 200" + X + "300 (beban kuda-kuda masuk sebagai reaksi).";
    // The last two rows go past the lists. Roof type 9 and type 3 both give form 2, and covering
    // 15 is taken as 10, the row for manual entry, whose weight is 0. Truss materials 2 and 7 both
    // fall to the remaining frame type with 0.25 kN/m².
    const Case cases[] = {
        {1, 8, 0, 25.0, 0, 8, 0.06, 1, 0.15, " Atap Pelana (gable) 25\u00b0, upvc / asa" + tail},
        {2, 3, 2, 25.4, 1, 3, 0.05, 2, 0.25,
         " Atap Perisai / limasan (hip) 25\u00b0, spandek / zincalume 0,35\u20130,45 mm" + tail},
        {3, 15, 7, 25.0, 2, 10, 0.0, 2, 0.25,
         " Atap Sandar / setengah kuda-kuda (mono) 25\u00b0, lainnya (isi manual)" + tail},
        {9, 1, 1, 40.0, 2, 1, 0.6, 0, 0.1,
         " Atap Sandar / setengah kuda-kuda (mono) 40\u00b0, genteng beton + reng + usuk" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        WizardParams w = sample_params();
        w.storey_heights = "4; 3,6";
        w.roof_type = c.roof_type;
        w.roof_covering = c.covering;
        w.truss_material = c.truss;
        w.roof_slope_deg = c.slope;
        // Tie beams, walls and seismic loading each add a sentence of their own. They are switched
        // off so that the roof note is the whole text and can be compared in full.
        w.tie_beams = false;
        w.wall_load = 0.0;
        w.seismic = false;
        Project p = new_project();
        const auto text = generate_from_wizard(K::ConcreteBuilding, w, p);
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(*text, c.note);
        ASSERT_TRUE(p.roof);
        EXPECT_EQ(p.roof->form, c.form);
        // The slope is stored as typed. 25.4° appears as 25° in the note only.
        EXPECT_EQ(p.roof->slope_deg, c.slope);
        EXPECT_EQ(p.roof->cover, c.cover);
        EXPECT_EQ(p.roof->cover_q, c.cover_q);
        EXPECT_EQ(p.roof->frame, c.frame);
        EXPECT_EQ(p.roof->frame_q, c.frame_q);
        EXPECT_EQ(p.roof->overhang, 0.8);
        EXPECT_EQ(p.roof->rain_head, 50.0);
        EXPECT_EQ(p.roof->me_q, 0.0);
        // With a framed roof there is neither a parapet nor a rain line, and the wall load is 0,
        // so no note is left.
        EXPECT_TRUE(p.wall_notes.empty());
    }
}

// ---------------------------------------------------------------- loads and settings

GeneratorContext context_with_levels(K kind, std::vector<std::size_t> sizes) {
    // Builds the state that the storey step would leave for the load step, without any members.
    // The joints stand in one row, 1 m apart, all at z = 1: the lists decide which level a joint
    // belongs to, not its height.
    GeneratorContext ctx;
    ctx.project = new_project();
    ctx.kind = ctx.geometry_kind = kind;
    ctx.params = wizard_defaults_of(kind);
    std::size_t next = 0;
    for (const std::size_t n : sizes) {
        std::vector<std::size_t> list;
        // The counter runs on across the lists, so no position is used twice and joint numbers
        // follow the order of the lists.
        for (std::size_t k = 0; k < n; ++k) list.push_back(joint_at_or_add(ctx.project, double(next++), 0, 1));
        ctx.level_joints.push_back(list);
    }
    return ctx;
}

TEST(Wizard, LateralLoadSharedOverEachLevel) {
    // 20 kN act on each level and are divided by its number of joints: 5 kN on the first four,
    // 6.667 kN on the last three. The empty level in between must be passed over, as it has no
    // joints to divide by.
    GeneratorContext ctx = context_with_levels(K::PlanarFrame, {4, 0, 3});
    ctx.params.lateral_load = 20.0;
    apply_loads_and_settings(ctx);
    const PCase* w = case_named(ctx.project, "WIND");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->kind, CaseKind::Wind);
    ASSERT_EQ(w->joint_loads.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(w->joint_loads[k].joint, k);
        EXPECT_NEAR(w->joint_loads[k].values[0], k < 4 ? 5.0 : 20.0 / 3.0, 1e-12);
        // The load is a pure force along X; the other two forces and the three moments stay 0.
        for (int c = 1; c < 6; ++c) EXPECT_EQ(w->joint_loads[k].values[c], 0.0);
    }
    // seismic and wind flags are the buildings' only
    ctx = context_with_levels(K::PlanarFrame, {2});
    ctx.params.lateral_load = 0.0;
    // Both flags are set by hand although this kind does not offer them, and the load step must
    // ignore them.
    ctx.params.seismic = ctx.params.wind = true;
    apply_loads_and_settings(ctx);
    EXPECT_FALSE(case_named(ctx.project, "WIND"));
    EXPECT_FALSE(ctx.project.seismic.enabled);
    EXPECT_FALSE(case_named(ctx.project, "WX"));
    // A load is asked for, but there is no level to put it on, so the case itself is not made
    // either.
    ctx = context_with_levels(K::PlanarFrame, {});
    ctx.params.lateral_load = 10.0;
    apply_loads_and_settings(ctx);
    EXPECT_FALSE(case_named(ctx.project, "WIND"));
}

TEST(Wizard, SeismicSystemFollowsTheDesignCategory) {
    // Site SD, risk II. Ss 0.8, S1 0.4: Fv 1.9, SD1 = 0.507 g → D.
    // Ss 0.25, S1 0.1: Fa 1.6, SDS = 0.267 g (B); Fv 2.4, SD1 = 0.16 g (C) → C.
    // Ss 0.1, S1 0.04: SDS = 2/3·1.6·0.1 = 0.107 g, SD1 = 2/3·2.4·0.04 = 0.064 g → A.
    // SNI 1726:2019 Table 12 concrete moment frames: SRPMK 8/3/5.5, SRPMM 5/3/4.5, SRPMB 3/3/2.5.
    struct Case {
        double ss, s1;
        char sdc;
        const char* system;
        double r, omega0, cd, rho;
        std::uint8_t ductility;
        const char* sentence;
    };
    const Case cases[] = {
        {0.8, 0.4, 'D', "SRPMK beton (R=8)", 8, 3, 5.5, 1.3, 2, " Gempa SNI 1726: KDS D, SRPMK, respons spektrum."},
        {0.25, 0.1, 'C', "SRPMM beton (R=5)", 5, 3, 4.5, 1.0, 1, " Gempa SNI 1726: KDS C, SRPMM, respons spektrum."},
        {0.1, 0.04, 'A', "SRPMB beton (R=3)", 3, 3, 2.5, 1.0, 0, " Gempa SNI 1726: KDS A, SRPMB, respons spektrum."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sdc);
        GeneratorContext ctx = context_with_levels(K::ConcreteBuilding, {1});
        // The ground motion and the site class are the only things that change. System, factors
        // and ductility must all follow from the category they lead to.
        ctx.params.ss = c.ss;
        ctx.params.s1 = c.s1;
        ctx.params.site_class = 3;
        apply_loads_and_settings(ctx);
        const auto& s = ctx.project.seismic;
        // The category is worked out again from the stored input, which also shows that the ground
        // motion and site reached the project.
        EXPECT_EQ(fea::site_coefficients(s.input).sdc, c.sdc);
        EXPECT_TRUE(s.enabled && s.dir_x && s.dir_y && s.response_spectrum && s.accidental);
        EXPECT_EQ(s.system, c.system);
        EXPECT_EQ(s.input.r, c.r);
        EXPECT_EQ(s.input.omega0, c.omega0);
        EXPECT_EQ(s.input.cd, c.cd);
        EXPECT_EQ(s.input.rho, c.rho);
        // Coefficient and exponent of the approximate period of concrete moment frames for heights
        // in metres. They depend on the kind of frame and are therefore the same for all three
        // systems.
        EXPECT_EQ(s.input.ct, 0.0466);
        EXPECT_EQ(s.input.x, 0.9);
        EXPECT_EQ(ctx.project.design.ductility, c.ductility);
        EXPECT_EQ(ctx.summary, c.sentence);
    }
    GeneratorContext ctx = context_with_levels(K::ConcreteBuilding, {1});
    // A class past the end of the list is taken as its last entry, SE.
    ctx.params.site_class = 7;
    apply_loads_and_settings(ctx);
    EXPECT_EQ(ctx.project.seismic.input.site, SiteClass::SE);
}

TEST(Wizard, CombinationTermsOfMissingCasesRemoved) {
    GeneratorContext ctx = context_with_levels(K::PlanarFrame, {});
    PCombo keep;
    keep.name = "mine";
    keep.manual = true;
    // Only terms that name a load case are checked against the case list. The references to
    // another combination and to a spectrum stay, although nothing called "other" or "RSX" is set
    // up here.
    keep.terms = {{combo_term::Case{"DEAD"}, 1.2},
                  {combo_term::Case{"gone"}, 1.0},
                  {combo_term::Combo{"other"}, 1.0},
                  {combo_term::Spectral{"RSX"}, 1.0}};
    PCombo lost;
    lost.name = "lost";
    lost.manual = true;
    // Case names are compared with regard to upper and lower case, so "Dead" does not stand for
    // DEAD. Both terms go, and a combination without terms is removed.
    lost.terms = {{combo_term::Case{"gone"}, 1.0}, {combo_term::Case{"Dead"}, 1.0}};
    ctx.project.combos = {keep, lost};
    apply_loads_and_settings(ctx);
    const PCombo* mine = nullptr;
    for (const auto& c : ctx.project.combos) {
        EXPECT_NE(c.name, "lost");
        if (c.name == "mine") mine = &c;
    }
    ASSERT_TRUE(mine);
    // The remaining terms keep their order, which the three checks by position rely on.
    ASSERT_EQ(mine->terms.size(), 3u);
    EXPECT_EQ(term_name(mine->terms[0].term), "DEAD");
    EXPECT_EQ(term_name(mine->terms[1].term), "other");
    EXPECT_EQ(term_name(mine->terms[2].term), "RSX");
}

// ---------------------------------------------------------------- the generator frame

TEST(Wizard, KeptDefinitionsLoseTheModel) {
    Project p = new_project();
    p.info.name = "Gedung A";
    p.cases.clear();
    // The project is given what an old model leaves behind: a load on a joint, a self-weight
    // factor of 0, a second dead case that differs only in capitals, and an automatic wind case.
    // Only the standard case may survive, with its loads removed and its factor back at 1.
    p.cases.push_back(PCase{"DEAD", CaseKind::Dead, 0.0, {{0, {1, 0, 0, 0, 0, 0}}}, {}, {}, false});
    p.cases.push_back(PCase{"Dead", CaseKind::Dead, 1.0, {}, {}, {}, false});
    p.cases.push_back(PCase{"WX", CaseKind::Wind, 0.0, {}, {}, {}, true});
    for (int k = 0; k < 4; ++k) joint_at_or_add(p, k, 0, 0);
    Group g;
    g.name = "lantai 1";
    g.joints = {0, 1, 2, 3};
    p.groups.push_back(g);
    // Hidden joints are stored by number. In the new model the same numbers mean other joints, so
    // the list has to be emptied, just as the groups lose their members.
    p.hidden.joints = {1, 2};
    p.wall_notes = {"Dinding lantai 1 (z = 0.00 m): 2.50 kN/m\u00b2 \u00d7 3.50 m = 8.75 kN/m pada balok tepi"};
    // A renamed material shows below whether the definitions were kept or made anew.
    p.materials[1].name = "Beton K-300";
    PCombo mine;
    mine.name = "mine";
    mine.manual = true;
    mine.terms = {{combo_term::Case{"DEAD"}, 1.2}, {combo_term::Case{"WX"}, 1.0}};
    PCombo lost;
    lost.name = "lost";
    lost.manual = true;
    lost.terms = {{combo_term::Case{"Dead"}, 1.4}};
    p.combos = {mine, lost};
    WizardParams w = wizard_defaults_of(K::PlanarFrame);
    ASSERT_TRUE(w.keep_definitions);
    ASSERT_TRUE(generate_from_wizard(K::PlanarFrame, w, p).ok());
    // the kept combination loses its term of the dropped "WX"; one left with none goes
    const PCombo* kept = nullptr;
    for (const auto& c : p.combos) {
        EXPECT_NE(c.name, "lost");
        if (c.name == "mine") kept = &c;
    }
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->terms.size(), 1u);
    EXPECT_EQ(term_name(kept->terms[0].term), "DEAD");
    EXPECT_EQ(kept->terms[0].factor, 1.2);
    EXPECT_TRUE(p.hidden.joints.empty());
    EXPECT_TRUE(p.wall_notes.empty());  // the old model's wall loads are gone, so are their notes
    EXPECT_EQ(p.cases[0].name, "DEAD");
    EXPECT_EQ(p.cases[0].self_weight, 1.0);
    EXPECT_TRUE(p.cases[0].joint_loads.empty());
    EXPECT_FALSE(case_named(p, "Dead"));
    EXPECT_FALSE(case_named(p, "WX"));
    EXPECT_TRUE(case_named(p, "SDL") && case_named(p, "LIVE"));
    // A group is a definition by its name and part of the model by its joints. The name is kept
    // and the joints go.
    ASSERT_EQ(p.groups.size(), 1u);
    EXPECT_EQ(p.groups[0].name, "lantai 1");
    EXPECT_TRUE(p.groups[0].joints.empty());
    EXPECT_EQ(p.materials[1].name, "Beton K-300");
    EXPECT_EQ(p.info.name, "Gedung A");

    // without kept definitions a new project, still with the caller's information
    Project q = new_project();
    q.info.name = "Gedung B";
    q.materials[1].name = "Beton K-300";
    // The same parameters with the flag off. The material goes back to its default name, while the
    // project information is carried over in either mode.
    w.keep_definitions = false;
    ASSERT_TRUE(generate_from_wizard(K::PlanarFrame, w, q).ok());
    EXPECT_EQ(q.info.name, "Gedung B");
    EXPECT_EQ(q.materials[1].name, "fc' 25 (Concrete)");
}

// Kept levels on a new model: the old model's storeys 0, 4, 8, 12 m named in their order, and a
// level typed 0.5 mm above 4 m; the new plane frame stands at 0, 4 and 7.5 m. The levels within
// 1 mm of each other are one, 8 and 12 m stay as typed, and every level has a name of its own.
TEST(Wizard, KeptLevelsMergeAndKeepNamesOfTheirOwn) {
    Project p = new_project();
    for (const double z : {0.0, 4.0, 8.0, 12.0}) joint_at_or_add(p, 0, 0, z);
    // Index 2 holds the names along Z, listed in the order of the heights.
    p.grid_names[2] = {"Lantai Dasar", "Lantai 2", "Lantai 3", "Lantai 4"};
    p.level_defs = {0.0, 4.0, 8.0, 12.0, 4.0005};
    WizardParams w = wizard_defaults_of(K::PlanarFrame);
    ASSERT_TRUE(w.keep_definitions);
    ASSERT_TRUE(generate_from_wizard(K::PlanarFrame, w, p).ok());
    // The joints of the frame supply 0, 4 and 7.5 m, and the kept definitions add 8 and 12 m.
    // 4.0005 m falls together with 4 m, so five levels remain of the eight values.
    const std::vector<double> levels = level_elevations(p);
    ASSERT_EQ(levels.size(), 5u);
    const double want[] = {0.0, 4.0, 7.5, 8.0, 12.0};
    for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], want[k], 1e-9) << k;
    const std::vector<std::string> names = level_names(p, levels);
    // A set drops repeated names, so equal sizes mean that no two levels share one. The new level
    // at 7.5 m comes in before 8 m and shifts the order, which is where a name could be given
    // twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[0], "Lantai Dasar");
    EXPECT_EQ(names[1], "Lantai 2");
}

// A project that still has a name the program gave takes the new model's kind and size; a name
// of the user's stays. The plane frame: spans 6 + 6 = 12 m, storeys 4 + 3.5 = 7.5 m, no depth.
TEST(Wizard, TheModelNamesAProjectThatHasTheDefaultName) {
    const std::pair<std::string, std::string> cases[] = {
        {new_project().info.name, "Portal bidang (2D) 12.0 × 7.5 m"},
        {k_sample_name, "Portal bidang (2D) 12.0 × 7.5 m"},
        {"Gedung A", "Gedung A"},
    };
    // The rule for the name is the same whether definitions are kept or not, so every name is
    // tried both ways.
    for (const bool keep : {true, false})
        for (const auto& [before, after] : cases) {
            SCOPED_TRACE(before);
            Project p = new_project();
            p.info.name = before;
            WizardParams w = wizard_defaults_of(K::PlanarFrame);
            w.keep_definitions = keep;
            ASSERT_TRUE(generate_from_wizard(K::PlanarFrame, w, p).ok());
            EXPECT_EQ(p.info.name, after);
        }
}

TEST(Wizard, EmptyModelsAreRefused) {
    Project p = new_project();
    joint_at_or_add(p, 0, 0, 0);
    // a box of no size lays every joint on one point: no member at all
    WizardParams w = wizard_defaults_of(K::BracedBox);
    // Joints at one point are merged, and a member needs two different joints. Nothing is built,
    // and the wizard has to report that instead of handing over an empty model.
    w.span = w.width = w.height = 0.0;
    const auto r = generate_from_wizard(K::BracedBox, w, p);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Parameter ini tidak menghasilkan elemen", 0), 0u);
    // The caller's joint is still there, so the working model was not copied over before the
    // check.
    EXPECT_EQ(p.joints.size(), 1u);
}

// ---------------------------------------------------------------- adding to the current model

// A working project of two joints, one member, one area and loads, as a kind step leaves it.
GeneratorContext small_model() {
    GeneratorContext ctx;
    ctx.project = new_project();
    Project& g = ctx.project;
    // Three joints in an L: 2 m along X from a to b, then 1 m along Y to c. Turning the model
    // therefore moves b to a place that differs for each angle.
    const auto a = joint_at_or_add(g, 0, 0, 0), b = joint_at_or_add(g, 2, 0, 0), c = joint_at_or_add(g, 2, 1, 0);
    g.joints[a].restraint = {true, false, false, true, false, false};
    // Six different stiffnesses, so that a swapped pair can be told from an unchanged one. The
    // restraint above holds UX and RX only, for the same purpose.
    g.joints[a].spring = {11, 22, 33, 44, 55, 66};
    add_frame_once(g, a, b, 13, false);
    add_frame_once(g, b, c, 13, false);
    g.areas.push_back(PArea{{a, b, c}, 0, AreaKind::Slab, Distribution::TwoWay, true, false, {}});
    g.cases[0].joint_loads.push_back(JointLoad{b, {10, 0, -5, 1, 2, 3}});
    // The two members carry 4 and 6 kN/m, which later shows whose load was dropped along with its
    // member.
    g.cases[0].frame_loads.push_back(FrameLoadEntry{0, DistributedLoad{LoadDir::Gravity, 0, 0, 4, 4}});
    g.cases[0].frame_loads.push_back(FrameLoadEntry{1, DistributedLoad{LoadDir::Gravity, 0, 0, 6, 6}});
    g.cases[1].area_loads.push_back(AreaLoad{0, 1.5});
    const auto wc = find_or_add_case(g, "WX", CaseKind::Wind);
    // Marked automatic so that a test can see whether the mark is passed on to the receiving
    // project.
    g.cases[wc].auto_ = true;
    ctx.params = wizard_defaults_of(K::ConcreteStair);
    return ctx;
}

TEST(Wizard, AddedModelIsTurnedAndPlaced) {
    struct Case {
        double deg;
        std::array<bool, 6> restraint;
        std::array<double, 6> spring;
        double fx, fy;
        double mx, my;  // the joint moment (1, 2) turned like the force: MX′ = c·MX − s·MY
        Vec3 b_at;
    };
    // At 90° the model's X axis points along the global Y axis, so the restraint moves from UX to
    // UY and from RX to RY, and the spring values 11 and 22 as well as 44 and 55 change places. At
    // 180° these stay and only forces and moments change sign. The vertical values 33 and 66 are
    // the same at every angle.
    const Case cases[] = {
        {0, {true, false, false, true, false, false}, {11, 22, 33, 44, 55, 66}, 10, 0, 1, 2, {12, 20, 3}},
        {90, {false, true, false, false, true, false}, {22, 11, 33, 55, 44, 66}, 0, 10, -2, 1, {10, 22, 3}},
        {180, {true, false, false, true, false, false}, {11, 22, 33, 44, 55, 66}, -10, 0, -1, -2, {8, 20, 3}},
        {270, {false, true, false, false, true, false}, {22, 11, 33, 55, 44, 66}, 0, -10, 2, -1, {10, 18, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deg);
        GeneratorContext ctx = small_model();
        // The model is turned about its own origin first and then moved: b at (2, 0) becomes (0,
        // 2) at 90° and lands on (10, 22).
        ctx.params.origin_x = 10;
        ctx.params.origin_y = 20;
        ctx.params.origin_z = 3;
        ctx.params.rotation_deg = c.deg;
        Project into = new_project();
        // A joint that is already there moves the added ones up by one. Unshifted numbers in loads
        // or areas would then point to the wrong joint.
        joint_at_or_add(into, 100, 0, 0);
        add_generated_model(ctx, into);
        ASSERT_EQ(into.joints.size(), 4u);
        const PJoint& a = into.joints[1];
        EXPECT_NEAR(a.pos.x, 10, 1e-12);
        EXPECT_NEAR(a.pos.y, 20, 1e-12);
        EXPECT_EQ(a.pos.z, 3.0);
        EXPECT_EQ(a.restraint, c.restraint);
        EXPECT_EQ(a.spring, c.spring);
        const PJoint& b = into.joints[2];
        EXPECT_NEAR(b.pos.x, c.b_at.x, 1e-12);
        EXPECT_NEAR(b.pos.y, c.b_at.y, 1e-12);
        const PCase* dead = case_named(into, "DEAD");
        ASSERT_EQ(dead->joint_loads.size(), 1u);
        EXPECT_EQ(dead->joint_loads[0].joint, 2u);
        EXPECT_NEAR(dead->joint_loads[0].values[0], c.fx, 1e-12);
        EXPECT_NEAR(dead->joint_loads[0].values[1], c.fy, 1e-12);
        // The rotation is about the vertical axis, so the vertical force and the moment about it
        // pass through unchanged.
        EXPECT_EQ(dead->joint_loads[0].values[2], -5.0);
        EXPECT_NEAR(dead->joint_loads[0].values[3], c.mx, 1e-12);
        EXPECT_NEAR(dead->joint_loads[0].values[4], c.my, 1e-12);
        EXPECT_EQ(dead->joint_loads[0].values[5], 3.0);
        EXPECT_EQ(into.frames.size(), 2u);
        ASSERT_EQ(into.areas.size(), 1u);
        // The corners of the area have to be renumbered from 0, 1, 2 to the places the joints got
        // in the receiving project.
        EXPECT_EQ(into.areas[0].joints, (std::vector<std::size_t>{1, 2, 3}));
        ASSERT_EQ(case_named(into, "SDL")->area_loads.size(), 1u);
        EXPECT_EQ(case_named(into, "SDL")->area_loads[0].area, 0u);
    }
}

TEST(Wizard, AddedModelSharesJointsMembersAndDefinitions) {
    GeneratorContext ctx = small_model();
    ctx.project.materials[1].e = 1.0;  // same name, other properties: the caller's stands
    ctx.project.sections.push_back(FrameSection{"Tangga 1200" + X + "150", 1, shape::Rect{1200, 150}, Role::Beam, {}});
    // The second member gets the section that the receiving project lacks, so its number has to be
    // translated on the way.
    ctx.project.frames[1].section = ctx.project.sections.size() - 1;
    Project into = new_project();
    into.cases[0].self_weight = 0.0;
    // 0.05 mm away from the model's first joint, close enough to be taken as the same one. Its
    // full fixity must survive the merge, though the added joint holds only two directions.
    const auto a = joint_at_or_add(into, 0.00005, 0, 0), b = joint_at_or_add(into, 2, 0, 0);
    into.joints[a].restraint = {true, true, true, true, true, true};
    // Given from b to a and with another section. It still counts as the same member as the added
    // a to b, and the existing one stands.
    add_frame_once(into, b, a, 0, false);  // the first member exists, reversed
    const std::size_t n_mat = into.materials.size(), n_sec = into.sections.size();
    add_generated_model(ctx, into);
    EXPECT_EQ(into.materials.size(), n_mat);
    EXPECT_EQ(into.materials[1].e, 23500000.0);
    EXPECT_EQ(into.sections.size(), n_sec + 1);
    // Sections name their material by position, so the number has to point to the concrete in the
    // receiving list.
    EXPECT_EQ(into.sections.back().material, 1u);
    EXPECT_EQ(into.joints.size(), 3u);  // two shared within 0.1 mm
    EXPECT_EQ(into.joints[a].restraint, (std::array<bool, 6>{true, true, true, true, true, true}));
    ASSERT_EQ(into.frames.size(), 2u);  // the doubled member dropped
    EXPECT_EQ(into.frames[1].section, n_sec);
    const PCase* dead = case_named(into, "DEAD");
    // The receiving case had a factor of 0. The larger of the two factors is taken, so the added
    // members get their weight; the 1.5 tested at the end stays for the same reason.
    EXPECT_EQ(dead->self_weight, 1.0);
    ASSERT_EQ(dead->frame_loads.size(), 1u);  // the dropped member's load went with it
    // The load was on member 1 of the working model and is on member 1 here too, but only because
    // the receiving project already had one member.
    EXPECT_EQ(dead->frame_loads[0].frame, 1u);
    EXPECT_EQ(uniform(dead->frame_loads[0]), 6.0);
    const PCase* wx = case_named(into, "WX");
    ASSERT_TRUE(wx);
    EXPECT_FALSE(wx->auto_);  // only name and kind travel

    // the merged cases reach the design combinations
    Project bare = new_project();
    // With neither cases nor combinations, what is found afterwards must come from the added model
    // and from combinations formed after its cases were merged.
    bare.combos.clear();
    bare.cases.clear();
    joint_at_or_add(bare, 50, 0, 0);
    add_generated_model(small_model(), bare);
    bool live_in_combo = false;
    for (const auto& cb : bare.combos)
        for (const auto& t : cb.terms) live_in_combo |= term_name(t.term) == "LIVE";
    EXPECT_TRUE(live_in_combo);

    // a material or slab index past the working lists is taken as the last one
    GeneratorContext odd = small_model();
    // No member uses this section, yet it is carried over. Its material number 99 is first limited
    // to the last entry of the working list and only then looked up by name in the receiving one.
    odd.project.sections.push_back(FrameSection{"Pelat lepas", 99, shape::Rect{1000, 150}, Role::Beam, {}});
    odd.project.areas[0].slab = 99;
    Project target = new_project();
    // One entry is put in front of the materials and one in front of the slab types, so equal
    // names sit one place further on than in the working lists. Numbers copied without translation
    // would miss by one.
    target.materials.insert(target.materials.begin(),
                            Material{"Kayu E21", MaterialKind::Timber, 1e7, 0.3, 8, 0, 0, false});
    target.slab_types.insert(target.slab_types.begin(), SlabType{"Pelat 90", 1, 90, AreaKind::Slab, 10, 150, false, 0});
    joint_at_or_add(target, 50, 0, 0);
    add_generated_model(odd, target);
    EXPECT_EQ(target.sections.back().name, "Pelat lepas");
    EXPECT_EQ(target.sections.back().material, 3u);  // the working fc' 30, fourth in the caller's list
    EXPECT_EQ(target.areas.back().slab, 3u);         // the working "Atap (beban saja)"

    Project heavy = new_project();
    heavy.cases[0].self_weight = 1.5;
    joint_at_or_add(heavy, 50, 0, 0);
    add_generated_model(small_model(), heavy);
    EXPECT_EQ(case_named(heavy, "DEAD")->self_weight, 1.5);
}

TEST(Wizard, AddingKeepsAnyExistingModel) {
    // joints only, areas only, members: each is kept and the frame is added beside it
    struct Case {
        const char* name;
        void (*fill)(Project&);
        bool kept;
    };
    // Having joints, areas or members is each enough to count as a model that must be kept. A
    // project with none of them is replaced, even though adding was asked for.
    const Case cases[] = {
        {"empty project is replaced", [](Project&) {}, false},
        {"joints only", [](Project& p) { joint_at_or_add(p, -50, -50, 0); }, true},
        {"areas only",
         [](Project& p) {
             p.areas.push_back(PArea{{}, 0, AreaKind::Slab, Distribution::TwoWay, false, false, {}});
         },
         true},
        {"a member",
         [](Project& p) { add_frame_once(p, joint_at_or_add(p, -9, 0, 0), joint_at_or_add(p, -9, 0, 3), 12, false); },
         true},
    };
    WizardParams w = wizard_defaults_of(K::PlanarFrame);
    w.add_to_model = true;
    // Keeps the sections at their default names; the numbers of joints and members do not depend
    // on them.
    w.auto_sizes = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        c.fill(p);
        // Taken before the run, because the project is changed in place.
        const std::size_t nj = p.joints.size(), nf = p.frames.size(), na = p.areas.size();
        const auto r = generate_from_wizard(K::PlanarFrame, w, p);
        ASSERT_TRUE(r.ok());
        // The summary tells the user which way was taken, and this remark must appear only when
        // something was there to add to.
        const bool added = r->find(" (ditambahkan ke model yang ada)") != std::string::npos;
        EXPECT_EQ(added, c.kept);
        // The frame brings three joints on three levels, six columns and four beams. The existing
        // joints lie off to the side at −50 or −9 m, so none is shared and the numbers simply add
        // up.
        EXPECT_EQ(p.joints.size(), nj + 9);
        EXPECT_EQ(p.frames.size(), nf + 10);
        // The plane frame has no slabs, so the area that was there before must be the only one
        // after.
        EXPECT_EQ(p.areas.size(), na);
    }
}

}  // namespace
