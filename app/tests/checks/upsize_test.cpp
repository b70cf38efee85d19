/*
 * Checks how a section that is too small gets its larger replacement. upsize_section takes a
 * project, a section index and a role, and returns a named proposal or nothing when the material
 * or the size range offers no step up. For steel, next_library_section looks for the next library
 * row that meets a given test, such as a flange slenderness or a minimum area.
 * find_matching_section then turns a name and shape into a section index, reusing an equal section
 * or appending a new one to the project.
 */
#include "checks/upsize.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavik {
namespace {

// The values are used directly as indices into Project::materials, so their order must stay that
// of the push_back calls in materials_project.
enum Mat : std::size_t { Concrete, Steel, Timber, ColdFormed };

Project materials_project() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 1, 0.2, 24, 25000, 0, false});
    p.materials.push_back({"BJ 37", MaterialKind::Steel, 1, 0.3, 77, 240000, 370000, false});
    p.materials.push_back({"Kayu E20", MaterialKind::Timber, 1, 0.3, 8, 20000, 0, false});
    // Has the kind Steel just as BJ 37 does, so the kind alone does not tell the two apart.
    p.materials.push_back({"Baja ringan G550", MaterialKind::Steel, 1, 0.3, 77, 550000, 0, false});
    return p;
}

struct UpsizeCase {
    const char* what;
    const char* name;
    std::size_t material;
    Shape shape;
    Role role;
    // Empty when no larger section is to be proposed.
    std::optional<std::string> expected;
};

// Columns grow on both sides, 400×400 to 450×450. A beam gets deeper by 50 mm while the depth
// stays within 2.5 times the width: 300×500 may go to 550 since 2.5·300 = 750, whereas 250×600
// would reach 650 and is widened instead.
TEST(Upsize, ProposesOneStepLargerByMaterial) {
    // WF 300×150×6.5×9: A = 2·150·9 + 282·6.5 = 4533 mm². Above it WF 350×175×7×11 has
    // 2·175·11 + 328·7 = 6146 mm², the smallest WF; H 175×175×7.5×11 (3850 + 153·7.5 = 4997.5 mm²)
    // is smaller still and wins only when the name has no WF to match.
    const UpsizeCase cases[] = {
        {"column", "K 400×400", Concrete, shape::Rect{400, 400}, Role::Column, "K 450×450"},
        {"beam widened: 2.5·250 = 625 < 650", "B 250×600", Concrete, shape::Rect{250, 600}, Role::Beam, "B 300×600"},
        {"beam deepened", "B 300×500", Concrete, shape::Rect{300, 500}, Role::Beam, "B 300×550"},
        {"digit in the first word: no prefix", "Kolom1 400x400", Concrete, shape::Rect{400, 400}, Role::Column,
         "K 450×450"},
        {"no prefix for a beam", "500", Concrete, shape::Rect{300, 500}, Role::Beam, "B 300×550"},
        {"rectangle past 2000 mm", "K 1950×2000", Concrete, shape::Rect{1950, 2000}, Role::Column, std::nullopt},
        {"circle", "KB D2450", Concrete, shape::Circle{2450}, Role::Column, "KB D2500"},
        {"circle past 2500 mm", "KB D2500", Concrete, shape::Circle{2500}, Role::Column, std::nullopt},
        {"concrete tee", "T 300", Concrete, shape::Tee{500, 300, 120, 120}, Role::Beam, std::nullopt},
        {"WF row of the same family", "WF 300×150×6.5×9", Steel, shape::IShape{300, 150, 6.5, 9}, Role::Beam,
         "WF 350×175×7×11"},
        {"any family without a match", "Balok baja", Steel, shape::IShape{300, 150, 6.5, 9}, Role::Beam,
         "H 175×175×7.5×11"},
        {"top of the library", "WF 900", Steel, shape::IShape{1000, 500, 40, 60}, Role::Beam, std::nullopt},
        {"steel tee", "T 100", Steel, shape::Tee{100, 100, 8, 8}, Role::Beam, std::nullopt},
        {"cold-formed steel", "C 75", ColdFormed, shape::Channel{75, 35, 0.75, 0.75}, Role::Beam, std::nullopt},
        {"timber: 60 × 150 is the first wider-or-equal larger size", "Kayu 6/12", Timber, shape::Rect{60, 120},
         Role::Beam, "Kayu 6/15"},
        {"timber top of the ladder", "Kayu 20/35", Timber, shape::Rect{200, 350}, Role::Beam, std::nullopt},
    };
    for (const UpsizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project has no sections, so the one pushed below is index 0, the index given to
        // upsize_section.
        Project p = materials_project();
        FrameSection s;
        s.name = c.name;
        s.material = c.material;
        s.shape = c.shape;
        p.sections.push_back(s);
        const auto prop = upsize_section(p, 0, c.role);
        // Stops the test on a mismatch, because the next line dereferences prop whenever a name is
        // expected.
        ASSERT_EQ(prop.has_value(), c.expected.has_value()) << (prop ? prop->name : "none");
        if (c.expected) EXPECT_EQ(prop->name, *c.expected);
    }
}

// The starting WF 300 has 150/(2·9) = 8.33, above both limits tried first, so the result has to
// come from a larger row.
TEST(Upsize, NextLibrarySectionKeepsTheFamilyAndTheTest) {
    FrameSection wf;
    wf.name = "WF 300×150×6.5×9";
    wf.shape = shape::IShape{300, 150, 6.5, 9};
    // flange bf/2tf ≤ 0.999·8: WF 350×175×7×11 has 7.95, within; WF 400×200×8×13 7.69
    auto prop = next_library_section(wf, compact_within(8.0, true));
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->name, "WF 350×175×7×11");
    // λ 7.9 leaves 7.95 out: the next WF by area that meets it, WF 400×200×8×13 (8192 mm²)
    prop = next_library_section(wf, compact_within(7.9, true));
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->name, "WF 400×200×8×13");
    EXPECT_FALSE(next_library_section(wf, compact_within(1.0, true)));
    // larger area than 1 m²: none
    EXPECT_FALSE(next_library_section(wf, area_above(1.0)));
    // A rectangle has no flange to measure and is refused even at a limit as wide as 100.
    EXPECT_FALSE(compact_within(100.0, true)(shape::Rect{100, 100}));
}

TEST(Upsize, FindMatchingSectionReusesOrAddsNamed) {
    Project p = materials_project();
    p.sections.push_back({"B 300×500", Concrete, shape::Rect{300, 500}, Role::Beam, {}});
    p.sections.push_back({"B 300×550", Concrete, shape::Rect{300, 550}, Role::Beam, {}});
    // Name and shape both agree with section 1, so its index comes back and nothing is added.
    EXPECT_EQ(find_matching_section(p, 0, "B 300×550", shape::Rect{300, 550}), 1u);
    EXPECT_EQ(p.sections.size(), 2u);
    // the name is taken by a section of another shape: the new one is named after its material
    const std::size_t k = find_matching_section(p, 0, "B 300×550", shape::Rect{350, 550});
    // Appended at the end: the index equals the former size of 2. Material and role follow section
    // 0, the one being replaced.
    EXPECT_EQ(k, 2u);
    EXPECT_EQ(p.sections[k].name, "B 300×550 (K25)");
    EXPECT_EQ(p.sections[k].role, Role::Beam);
    const std::size_t fresh = find_matching_section(p, 0, "B 300×600", shape::Rect{300, 600});
    EXPECT_EQ(p.sections[fresh].name, "B 300×600");
}

}  // namespace
}  // namespace tavik
