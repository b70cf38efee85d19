// The member-design pass: the design sets, the dispatch by material, shape and role, the notes,
// the bad-input rule, the member types, the section force envelope and the rebar grades.
#include "design/design.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/design_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

std::vector<std::string> names_of(const std::vector<const fea::ResultSet*>& sets) {
    std::vector<std::string> out;
    for (const auto* s : sets) out.push_back(s->name);
    return out;
}

DesignResults design(const DesignFixture& f) { return design_members(f.p, f.o, design_combo_results(f.p.combos, f.o)); }

}  // namespace

TEST(DesignSets, CombinationsVariantsAndLoadCases) {
    DesignFixture f = design_fixture();
    const std::size_t nf = f.p.frames.size(), nj = f.p.joints.size();
    for (const char* n : {"1.2D+1.6L [pola 2]", "1.2D+1.6L [pola 1]", "ENV"})
        f.o.analysis_results.sets.push_back(zero_set(n, nf, nj));
    f.o.set_origins.resize(f.o.analysis_results.sets.size() - 3);
    f.o.set_origins.push_back({CaseOrigin::Pattern2, "1.2D+1.6L"});
    f.o.set_origins.push_back({CaseOrigin::Pattern1, "1.2D+1.6L"});
    f.o.set_origins.push_back({});
    PCombo env;
    env.name = "ENV";
    env.kind = ComboType::Envelope;
    env.design = true;
    f.p.combos.push_back(env);
    // the combination, then its pattern variants in the fixed order; an envelope never
    EXPECT_EQ(names_of(design_combo_results(f.p.combos, f.o)),
              (std::vector<std::string>{"1.2D+1.6L", "1.2D+1.6L [pola 1]", "1.2D+1.6L [pola 2]"}));
    // nothing marked for design: one set per load case of the model
    f.p.combos[0].design = false;
    EXPECT_EQ(names_of(design_combo_results(f.p.combos, f.o)), (std::vector<std::string>{"D", "L"}));
}

TEST(DesignMembers, NoSetsMeansNothingDesigned) {
    const DesignFixture f = design_fixture();
    const DesignResults d = design_members(f.p, f.o, {});
    EXPECT_EQ(d.notes, std::vector<std::string>{"Tidak ada hasil analisa"});
    ASSERT_EQ(d.ratios.size(), f.p.frames.size());
    for (const double r : d.ratios) EXPECT_TRUE(std::isnan(r));
    EXPECT_TRUE(d.beams.empty());
    EXPECT_TRUE(d.columns.empty());
    EXPECT_FALSE(d.raft);
    EXPECT_FALSE(d.diaphragm);
}

TEST(DesignMembers, DispatchByShapeAndRole) {
    DesignFixture f = design_fixture();
    const DesignResults d = design(f);
    EXPECT_EQ(d.beams.size(), 1u);
    EXPECT_EQ(d.columns.size(), 2u);
    for (const double r : d.ratios) EXPECT_TRUE(std::isfinite(r));
    // the tie layout ran: two legs at least in both directions
    for (const auto& c : d.columns) {
        EXPECT_GE(c.legs_u, 2u);
        EXPECT_GE(c.legs, 2u);
    }
    // member types: one beam type and one column type
    ASSERT_EQ(d.types.beams.size(), 1u);
    EXPECT_EQ(d.types.beams[0].name, "B1");
    ASSERT_EQ(d.types.columns.size(), 1u);
    EXPECT_EQ(d.types.columns[0].members, (std::vector<std::size_t>{0, 2}));
}

TEST(DesignMembers, SectionsLeftUndesigned) {
    DesignFixture f = design_fixture();
    FrameSection round;
    round.name = "Bulat 300";
    round.shape = shape::Circle{300};
    round.role = Role::Beam;
    f.p.sections.push_back(round);
    FrameSection brace;
    brace.name = "BR";
    brace.shape = shape::Rect{200, 200};
    brace.role = Role::Bracing;
    f.p.sections.push_back(brace);
    // two beams of the circular section, one bracing of the rectangle
    f.p.frames.push_back({1, 2, 2});
    f.p.frames.push_back({1, 2, 2});
    f.p.frames.push_back({0, 2, 3});
    for (auto& s : f.o.analysis_results.sets)
        s.min.member_forces.resize(f.p.frames.size(), std::vector<fea::Six>(k_stations));
    const DesignResults d = design(f);
    EXPECT_EQ(d.notes, std::vector<std::string>{
                           "Penampang beton 'Bulat 300' bukan persegi: elemen dengan penampang ini belum didesain "
                           "otomatis (kolom bulat dan penampang persegi didesain)."});
    for (std::size_t k = 3; k < 6; ++k) EXPECT_TRUE(std::isnan(d.ratios[k])) << k;
    // concrete of no strength: silently undesigned
    DesignFixture g = design_fixture();
    g.p.materials[0].strength = 0.0;
    const DesignResults e = design(g);
    EXPECT_TRUE(e.beams.empty());
    EXPECT_TRUE(e.notes.empty());
}

// Inputs that would make counts infinite or strengths meaningless: ratio 9.9 and a note naming them.
TEST(DesignMembers, BadInputsGiveNineNine) {
    struct Case {
        const char* name;
        void (*edit)(Project&);
        std::size_t frame;
        const char* what;
    };
    const Case cases[] = {
        {"fy 0", [](Project& p) { p.design.fy_main = 0; }, DesignFixture::beam, "fy = 0"},
        {"beam bar 0 (check)",
         [](Project& p) {
             p.sections[0].rebar.mode = RebarMode::Check;
             p.sections[0].rebar.d_main = 0;
         },
         DesignFixture::beam, "Ø tulangan = 0"},
        {"zero-size beam",
         [](Project& p) {
             p.sections[0].shape = shape::Rect{0, 600};
         },
         DesignFixture::beam, "b = 0"},
        {"column bar 0", [](Project& p) { p.design.d_column = 0; }, DesignFixture::col_a, "Ø tulangan = 0"},
        {"column fyt NaN", [](Project& p) { p.design.fy_stirrup = std::nan(""); }, DesignFixture::col_a, "fyt = "},
        {"tiny column",
         [](Project& p) {
             p.sections[1].shape = shape::Rect{100, 100};
         },
         DesignFixture::col_a, "b/2 − (selimut + Øs + db/2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignFixture f = design_fixture();
        c.edit(f.p);
        const DesignResults d = design(f);
        EXPECT_EQ(d.ratios[c.frame], 9.9);
        const std::string note = c.frame == DesignFixture::beam ? d.beams.at(0).note : d.columns.at(0).note;
        EXPECT_NE(note.find(std::string("Data tidak valid: ") + c.what), std::string::npos) << note;
    }
}

TEST(DesignMembers, ReferencesOutsideTheListsAreLeftAlone) {
    DesignFixture f = design_fixture();
    f.p.frames.push_back({1, 2, 99});  // no such section
    f.p.frames.push_back({1, 77, 0});  // no such joint
    f.p.sections.push_back(f.p.sections[0]);
    f.p.sections.back().material = 5;  // no such material
    f.p.frames.push_back({1, 2, 2});
    for (auto& s : f.o.analysis_results.sets)
        s.min.member_forces.resize(f.p.frames.size(), std::vector<fea::Six>(k_stations));
    const DesignResults d = design(f);
    for (std::size_t k = 3; k < 6; ++k) EXPECT_TRUE(std::isnan(d.ratios[k])) << k;
    EXPECT_EQ(d.beams.size(), 1u);
}

TEST(DesignMembers, ColumnCopyIsIndependent) {
    ColumnDesign c;
    c.note = "a";
    c.crossties_u = {1.0};
    ColumnDesign k = clone_column_design(c);
    k.note += "b";
    k.crossties_u.push_back(2.0);
    EXPECT_EQ(c.note, "a");
    EXPECT_EQ(c.crossties_u.size(), 1u);
}

TEST(SectionForceEnvelope, MagnitudesPerSectionAndFirstWins) {
    DesignFixture f = design_fixture();
    fea::ResultSet& u = set_named(f.o, "1.2D+1.6L");
    // both columns carry the same largest |M3|: the lower frame index is reported
    set_station(u, DesignFixture::col_a, 0, {-300, 0, 0, 0, 0, -40});
    set_station(u, DesignFixture::col_b, 0, {-100, 0, 0, 0, 0, 40});
    set_station(u, DesignFixture::beam, 3, {0, -55, 0, 2, 0, 0});
    const auto rows = section_force_envelope(f.p, f.o);
    ASSERT_EQ(rows.size(), 2u);
    const auto& beam = rows[0];
    const auto& col = rows[1];
    EXPECT_EQ(col.section, DesignFixture::column_section);
    EXPECT_EQ(col.count, 2u);
    EXPECT_EQ(col.compression.value, 300.0);
    EXPECT_EQ(col.moment3.value, 40.0);
    EXPECT_EQ(col.moment3.frame, DesignFixture::col_a);
    EXPECT_EQ(col.moment3.set, "1.2D+1.6L");
    EXPECT_EQ(col.tension.value, 0.0);  // never in tension
    EXPECT_EQ(col.tension.set, "");
    EXPECT_EQ(beam.shear2.value, 55.0);
    EXPECT_EQ(beam.torsion.value, 2.0);
    // a section no frame uses has no row
    f.p.sections.push_back(f.p.sections[0]);
    EXPECT_EQ(section_force_envelope(f.p, f.o).size(), 2u);
}

TEST(RebarGrades, NameThenYieldStrength) {
    struct Case {
        const char* grade;
        double fy, fu;
    };
    const Case cases[] = {{"BjTS 420A", 300, 525}, {"BjTP 280", 280, 350}, {"BjTS 520", 0, 650},
                          {"Manual", 420.3, 525},  {"Manual", 400, 500},   {"bjts 420a", 280.2, 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.fy));
        EXPECT_DOUBLE_EQ(rebar_fu(c.grade, c.fy), c.fu);
    }
}

TEST(DesignPass, LaterStepsFillTheirLists) {
    // a 6 × 5 slab on the portal's beam line; an ordinary frame: development records only
    DesignFixture f = design_fixture();
    for (const double x : {6.0, 0.0}) {
        PJoint j;
        j.pos = {x, 5.0, 4.0};
        f.p.joints.push_back(j);
    }
    SlabType t;
    t.name = "S120";
    t.thickness_mm = 120;
    f.p.slab_types = {t};
    PArea a;
    a.joints = {1, 2, 4, 5};
    f.p.areas = {a};
    const DesignResults d = design(f);
    ASSERT_EQ(d.slabs.size(), 1u);
    EXPECT_EQ(d.slabs[0].area, 0u);
    EXPECT_EQ(d.developments.size(), 2u);  // the beam section and the column section
    EXPECT_TRUE(d.joint_checks.empty());
    EXPECT_TRUE(d.walls.empty());
    // a roof area is not a slab
    f.p.areas[0].kind = AreaKind::Roof;
    EXPECT_TRUE(design(f).slabs.empty());
}
