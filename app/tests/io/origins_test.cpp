// The origins of cases, combinations and result sets, and the seismic system beside its label:
// what reading a file derives from the stored names and labels, and what the analysis and the
// combination rebuild set where they make things.
#include "io/project_io.hpp"

#include "analysis/build.hpp"
#include "project/library.hpp"
#include "project/seismic_systems.hpp"

#include "fixtures/run_building.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavik {
namespace {

using O = CaseOrigin;
using Family = HeightLimitFamily;

// Derives the origin from the ending of the name. The bare "NX" stays a user case because the
// ending needs its dash, and "EX(+e)" stays one because its bracket is not the torsion mark. An
// unfinished "[pola" without a number counts as the first pattern.
TEST(CaseOrigin, CaseNamesOfOldFiles) {
    const std::pair<const char*, CaseOrigin> rows[] = {
        {"DEAD", O::User},
        {"LIVE [pola 1]", O::Pattern1},
        {"LIVE [pola 2]", O::Pattern2},
        {"DEAD-NX", O::NotionalX},
        {"SDL-NY", O::NotionalY},
        {"TX(torsi)", O::TorsionX},
        {"TY(torsi)", O::TorsionY},
        {"EX", O::User},
        {"EX(+e)", O::User},
        {"NX", O::User},
        {"Lantai [pola", O::Pattern1},
        {"", O::User},
    };
    for (const auto& [name, origin] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(case_origin_from_name(name), origin);
    }
}

// A copy's name is the name of its source plus a bracketed ending, so cutting the ending gives
// copy_of: "1.4D [NX]" is a copy of "1.4D". The envelope names have to match as a whole, which
// leaves "ENVELOPE 2" with the user. For names that are not copies copy_of is empty.
TEST(CaseOrigin, CombinationNamesOfOldFiles) {
    struct Row {
        const char* name;
        CaseOrigin origin;
        const char* copy_of;
    };
    const Row rows[] = {
        {"1.2D+1.6L [pola 1]", O::Pattern1, "1.2D+1.6L"},
        {"1.2D+1.6L [pola 2]", O::Pattern2, "1.2D+1.6L"},
        {"1.4D [NX]", O::NotionalX, "1.4D"},
        {"1.4D [NY]", O::NotionalY, "1.4D"},
        {"ENVELOPE", O::Envelope, ""},
        {"ENVELOPE LAYAN", O::ServiceEnvelope, ""},
        {"ENVELOPE Ω0", O::OverstrengthEnvelope, ""},
        {"E_X", O::SeismicPart, ""},
        {"0.3E_X+E_Y", O::SeismicPart, ""},
        {"RSY-T", O::SeismicPart, ""},
        {"ENVELOPE 2", O::User, ""},
        {"1.2D+1.6L", O::User, ""},
        {"RSX", O::User, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ComboOrigin o = combo_origin_from_name(r.name);
        EXPECT_EQ(o.origin, r.origin);
        EXPECT_EQ(o.copy_of, r.copy_of);
    }
}

TEST(CaseOrigin, ReadingGivesTheOriginsTheRebuildGave) {
    // a manual combination keeps the origin of its name; the rebuild's rows read back as made
    Project p = fixture::run_building(1, 1, 3.0);
    // Turns on the service combinations before the rebuild, so that the written list is generated
    // with that setting.
    p.combo_settings.service = true;
    regenerate_combos(p);
    // The manual combination is added after the rebuild and therefore stands last, which the check
    // on combos.back() below relies on.
    PCombo mine;
    mine.name = "Saya";
    mine.manual = true;
    mine.terms = {{combo_term::Case{"WX"}, 1.0}};
    p.combos.push_back(mine);
    const auto text = write_project_pretty(p);
    ASSERT_TRUE(text.ok());
    // the records alone: loading would rebuild these combinations from the seismic cases
    const auto root = parse_json(*text);
    ASSERT_TRUE(root.ok());
    // Reads the records without the rebuild that load_project may do, so the origins seen here
    // come from the reading alone.
    const auto back = read_project_map(*root);
    ASSERT_TRUE(back.ok()) << back.error();
    // The loop below indexes both lists with the same k, so a difference in length has to end the
    // test here.
    ASSERT_EQ(back->combos.size(), p.combos.size());
    // Records which origins really occurred. Without it the comparison would also pass for a
    // fixture that happened to generate no wind or envelope combination.
    bool seen[4] = {};  // gravity, wind, seismic, envelope
    for (std::size_t k = 0; k < p.combos.size(); ++k) {
        SCOPED_TRACE(p.combos[k].name);
        EXPECT_EQ(back->combos[k].origin, p.combos[k].origin);
        seen[0] |= p.combos[k].origin == O::Gravity;
        seen[1] |= p.combos[k].origin == O::Wind;
        seen[2] |= p.combos[k].origin == O::Seismic;
        seen[3] |= p.combos[k].origin == O::Envelope;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    EXPECT_EQ(back->combos.back().origin, O::User);
    for (std::size_t k = 0; k < p.cases.size(); ++k) EXPECT_EQ(back->cases[k].origin, p.cases[k].origin);
    // the origins are never written
    const auto again = write_project_pretty(*back);
    ASSERT_TRUE(again.ok());
    // Equal bytes after writing the project that was read show that the derived origins add
    // nothing to the file.
    EXPECT_EQ(*again, *text);
}

// Here the origins come from the analysis and not from reading names in a file. set_origins runs
// parallel to the result sets: entry k belongs to set k, so the equal sizes are asserted before
// anything is looked up.
TEST(CaseOrigin, GeneratedSetsCarryTheirOriginFromTheAnalysis) {
    Project p = fixture::run_building(1, 2, 3.0);
    // Pattern and notional sets are among the rows expected below, and both of these switches are
    // off in a default project.
    p.design.pattern_live = true;
    p.design.steel_dam = true;
    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    const auto& sets = out->analysis_results.sets;
    ASSERT_EQ(out->set_origins.size(), sets.size());
    // Finds the first set with the name and gives the origin at the same index. A missing name
    // gives nullopt, which the loop below turns into a failure under that row's name.
    const auto origin_of = [&](const std::string& name) -> std::optional<SetOrigin> {
        for (std::size_t k = 0; k < sets.size(); ++k)
            if (sets[k].name == name) return out->set_origins[k];
        return std::nullopt;
    };
    struct Row {
        const char* name;
        CaseOrigin origin;
        const char* copy_of;
    };
    // copy_of is filled for copies of combinations only. The set "LIVE [pola 1]" is a pattern copy
    // of a load case and leaves it empty, while "1.2D+1.6L [pola 1]" names the combination it came
    // from.
    const Row rows[] = {
        {"DEAD", O::User, ""},
        {"LIVE [pola 1]", O::Pattern1, ""},
        {"LIVE [pola 2]", O::Pattern2, ""},
        {"DEAD-NX", O::NotionalX, ""},
        {"LIVE-NY", O::NotionalY, ""},
        {"TX(torsi)", O::TorsionX, ""},
        {"TY(torsi)", O::TorsionY, ""},
        {"RSX", O::User, ""},
        {"E_X", O::SeismicPart, ""},
        {"ENVELOPE", O::Envelope, ""},
        {"1.4D", O::Gravity, ""},
        {"1.2D+1.6L [pola 1]", O::Pattern1, "1.2D+1.6L"},
        {"1.4D [NX]", O::NotionalX, "1.4D"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto o = origin_of(r.name);
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->origin, r.origin);
        EXPECT_EQ(o->copy_of, r.copy_of);
    }
    // the caller's project holds no copy
    for (const PCase& c : p.cases) EXPECT_FALSE(is_load_copy(c.origin)) << c.name;
}

// ---------------------------------------------------------------- seismic systems

TEST(SeismicSystem, RowsAreTheirOwnLabels) {
    // The loop variable has to be a reference: the check on seismic_system_row compares addresses,
    // and a copy of the row would never match the table entry.
    for (const SeismicSystemRow& row : k_seismic_systems) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(seismic_system_of(row.name), row.system);
        EXPECT_EQ(seismic_system_row(row.system), &row);
        // a row's facts are what its words say, so that a label reads alike in or out of the table
        EXPECT_EQ(label_traits(row.name), row.traits);
    }
    // Other stands for a label outside the table and has no row, so callers have to expect a null
    // pointer.
    EXPECT_EQ(seismic_system_row(SeismicSystem::Other), nullptr);
    const Project p = new_project();
    // A new project starts on the first row of the table, so reordering the table changes the
    // default system. The coefficients ct and rho are checked along with it.
    EXPECT_EQ(p.seismic.system, k_seismic_systems[0].name);
    EXPECT_EQ(p.seismic.system_kind, SeismicSystem::SrpmkConcrete);
    EXPECT_EQ(p.seismic.input.ct, 0.0466);
    EXPECT_EQ(p.seismic.input.rho, 1.3);
}

// A label outside the table is kept as typed and gets the kind Other, while its traits are worked
// out from the words in it.
TEST(SeismicSystem, LabelsOfNoRowKeepWhatTheirWordsSaid) {
    struct Row {
        const char* label;
        bool moment_frame, concrete, steel;
        std::optional<Family> family;
        LateralElements elements;
    };
    // The words are matched in different ways. "beton" and "baja" count in capitals too, and both
    // may be set at once, but "SRPM" marks a moment frame only in capitals; the lower-case row
    // still gets its height family. For SRPMM the family depends on the material word, and a shear
    // wall beside a frame gives FrameWithWalls where the wall alone gives Walls.
    const Row rows[] = {
        {"SRPMK beton", true, true, false, Family::SpecialMomentFrame, LateralElements::Frame},
        // "SRPM" only as written
        {"srpmk beton (r=8)", false, true, false, Family::SpecialMomentFrame, LateralElements::Unknown},
        {"SRPMM Beton", true, true, false, Family::IntermediateConcreteFrame, LateralElements::Frame},
        {"SRPMM baja", true, false, true, Family::IntermediateSteelFrame, LateralElements::Frame},
        {"SRPMB baja", true, false, true, std::nullopt, LateralElements::Frame},
        {"Rangka BAJA dan beton", false, true, true, std::nullopt, LateralElements::Unknown},
        {"SRBKK", false, false, false, Family::BracedFrameOrSpecialWall, LateralElements::Braces},
        {"Sistem ganda SRPMK + dinding geser", true, false, false, Family::SpecialMomentFrame,
         LateralElements::FrameWithWalls},
        {"Dinding geser pracetak", false, false, false, std::nullopt, LateralElements::Walls},
        {"", false, false, false, std::nullopt, LateralElements::Unknown},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        Project p = new_project();
        set_seismic_label(p.seismic, r.label);
        EXPECT_EQ(p.seismic.system, r.label);
        EXPECT_EQ(p.seismic.system_kind, SeismicSystem::Other);
        // Built by position, so the order of the values has to follow the fields of
        // SeismicSystemTraits.
        const SeismicSystemTraits want{r.moment_frame, r.concrete, r.steel, r.family, r.elements};
        EXPECT_EQ(p.seismic.system_traits, want);
        // read back from a file: the label's bytes, the same facts, the same file
        const auto text = write_project_pretty(p);
        ASSERT_TRUE(text.ok());
        const auto back = load_project(*text);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back->seismic.system, r.label);
        EXPECT_EQ(back->seismic.system_kind, SeismicSystem::Other);
        EXPECT_EQ(back->seismic.system_traits, want);
        // Writing the loaded project again has to give the first text exactly, so the traits
        // worked out on reading do not alter the file.
        EXPECT_EQ(write_project_pretty(*back).value(), *text);
    }
    // a row's label read from a file is that row
    Project p = new_project();
    // Index 8 is tied to the table order: the checks below expect that row to be
    // SpecialConcreteWall.
    set_seismic_label(p.seismic, k_seismic_systems[8].name);
    const auto back = load_project(write_project_pretty(p).value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->seismic.system_kind, SeismicSystem::SpecialConcreteWall);
    EXPECT_EQ(back->seismic.system_traits, k_seismic_systems[8].traits);
}

}  // namespace
}  // namespace tavik
