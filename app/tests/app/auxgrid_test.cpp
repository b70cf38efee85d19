// Auxiliary grids: spacing lists, saving, and the structure generated on a grid.
#include "project/auxgrid.hpp"
#include "app/app.hpp"
#include "app/auxgrid_window.hpp"

#include "base/text.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

AuxGrid grid(std::vector<double> a, std::vector<double> b, double angle = 0.0) {
    AuxGrid g;
    g.name = "R";
    g.angle_deg = angle;
    g.a = std::move(a);
    g.b = std::move(b);
    return g;
}

std::size_t fixed_joints(const Project& p) {
    std::size_t n = 0;
    for (const auto& j : p.joints)
        if (std::all_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; })) ++n;
    return n;
}

}  // namespace

TEST(AuxSpacings, Parse) {
    const std::vector<std::pair<const char*, std::vector<double>>> rows = {
        {"6; 6; 6", {6, 6, 6}},
        {"4; 3,6; 3,6", {4, 3.6, 3.6}},
        {"5 5  7.5", {5, 5, 7.5}},
        {" ;; 2 ;x; -3; 1e1; nan; inf; 0", {2, 10, 0}},
        {"", {}},
        {"3,5,1", {}},  // two commas: not a number
        {"6;;6", {6, 6}},
        {"6 ; 6", {6, 6}},
        {"6; 6;", {6, 6}},
        {"1,5 2,5", {1.5, 2.5}},
        {"6 -2 x 5", {6, 5}},
        {"0; 3", {0, 3}},
        {"1,250.5", {}},
        {"6\t5", {}},  // a tab does not separate
        {"+6", {6}},
        {"6\u00a0", {6}},  // a no-break space after a number is trimmed
        {"6\u00a0; 7", {6, 7}},
        {"\u20036\u3000", {6}},  // em space and ideographic space
        {"++6; +-6", {}},
    };
    for (const auto& [text, want] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_spacings(text), want);
    }
}

TEST(AuxMostUsed, SectionsAndSlabTypes) {
    Project p = two_section_project();
    p.sections.push_back(role_section("K50", Role::Column));                       // 2
    p.sections.push_back(role_section("AUTO", Role::Auto));                        // 3
    EXPECT_EQ(most_used_section(p, Role::Column), std::optional<std::size_t>(0));  // no members: first of the role
    EXPECT_EQ(most_used_section(p, Role::Bracing), std::nullopt);
    for (int k = 0; k < 4; ++k) {
        PJoint j;
        j.pos = {double(k), 0, 0};
        p.joints.push_back(j);
        j.pos.z = 3;
        p.joints.push_back(j);
    }
    auto member = [&](std::size_t i, std::size_t j, std::size_t s) {
        PFrame f;
        f.i = i;
        f.j = j;
        f.section = s;
        p.frames.push_back(f);
    };
    member(0, 1, 0);
    member(2, 3, 2);  // one each: the tie goes to the later section
    EXPECT_EQ(most_used_section(p, Role::Column), std::optional<std::size_t>(2));
    member(4, 5, 0);
    EXPECT_EQ(most_used_section(p, Role::Column), std::optional<std::size_t>(0));
    member(1, 3, 3);  // an Auto section on a level member counts as a beam
    member(3, 5, 3);
    EXPECT_EQ(most_used_section(p, Role::Beam), std::optional<std::size_t>(3));

    p.slab_types.resize(3);
    EXPECT_EQ(most_used_slab_type(p), std::nullopt);
    PArea a;
    a.joints = {1, 3, 5};
    for (const std::size_t s : {0u, 2u, 2u, 0u, 7u}) {  // 7 is no slab type
        a.slab = s;
        p.areas.push_back(a);
    }
    a.slab = 1;
    a.kind = AreaKind::Roof;  // not a slab
    for (int k = 0; k < 5; ++k) p.areas.push_back(a);
    EXPECT_EQ(most_used_slab_type(p), std::optional<std::size_t>(2));
}

TEST(AuxSave, ReplaceByNameOrAppend) {
    Project p;
    save_aux_grid(p, grid({1}, {1}));
    AuxGrid q = grid({2}, {2});
    q.name = "Q";
    save_aux_grid(p, q);
    save_aux_grid(p, grid({9}, {9}));
    ASSERT_EQ(p.aux_grids.size(), 2u);
    EXPECT_EQ(p.aux_grids[0].name, "R");
    EXPECT_EQ(p.aux_grids[0].a, std::vector<double>{9});
    EXPECT_EQ(p.aux_grids[1].name, "Q");
}

TEST(AuxGenerate, Counts) {
    struct Row {
        const char* what;
        AuxGrid g;
        bool two_levels;  // the model already has joints at 0 and 4 m
        std::optional<std::size_t> slab;
        std::size_t columns, beams, slabs;
        std::string status;
    };
    // The default grid: 4 rows (6; 6; 6) of 3 points (5; 5) = 12 points.
    // One storey: 12 columns; beams 4 × 2 along the rows + 3 × 3 across = 17; cells 3 × 2 = 6.
    // Three storeys (heights 4; 3,6; 3,6 on an empty model): 36, 51, 18.
    // One row (no first-direction spacing) of 3 points: 3 columns and 2 beams per storey, no slabs.
    const std::vector<Row> rows = {
        {"default grid, one storey", grid({6, 6, 6}, {5, 5}, 30), true, 0, 12, 17, 6,
         "12 kolom, 17 balok, 6 pelat dibuat"},
        {"default grid, storeys from the heights", grid({6, 6, 6}, {5, 5}, 30), false, 0, 36, 51, 18,
         "36 kolom, 51 balok, 18 pelat dibuat"},
        {"no slab type", grid({6, 6, 6}, {5, 5}), true, std::nullopt, 12, 17, 0, "12 kolom, 17 balok, 0 pelat dibuat"},
        {"slab type not in the list", grid({6, 6, 6}, {5, 5}), true, 4, 12, 17, 0,
         "12 kolom, 17 balok, 0 pelat dibuat"},
        {"single row", grid({}, {5, 5}), true, 0, 3, 2, 0, "3 kolom, 2 balok, 0 pelat dibuat"},
        // Spacing 0 puts two points of a row on one joint: that column is made once, the zero-length
        // beams are skipped and each cell has two distinct corners: no slab.
        {"coinciding points", grid({6}, {0}), true, 0, 2, 1, 0, "2 kolom, 1 balok, 0 pelat dibuat"},
        // A 0.01 × 0.05 m cell is 0.0005 m², not above 0.001.
        {"tiny cell", grid({0.01}, {0.05}), true, 0, 4, 4, 0, "4 kolom, 4 balok, 0 pelat dibuat"},
        // A radial grid: radii 4 and 8, rays at 0 and 90°: 2 rows of 2 points, one cell.
        {"radial",
         [] {
             auto g = grid({4, 8}, {90});
             g.radial = true;
             return g;
         }(),
         true, 0, 4, 4, 1, "4 kolom, 4 balok, 1 pelat dibuat"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Project p = two_section_project();
        if (r.two_levels) {
            PJoint j;
            j.pos = {100, 100, 0};
            p.joints.push_back(j);
            j.pos.z = 4;
            p.joints.push_back(j);
        }
        const AuxGenerated g = generate_from_aux_grid(p, r.g, "4; 3,6; 3,6", r.slab, 0, 1);
        EXPECT_EQ(g.columns, r.columns);
        EXPECT_EQ(g.beams, r.beams);
        EXPECT_EQ(g.slabs, r.slabs);
        EXPECT_EQ(aux_generated_text(g), r.status);
        EXPECT_EQ(p.frames.size(), r.columns + r.beams);
        EXPECT_EQ(p.areas.size(), r.slabs);
    }
}

TEST(AuxGenerate, LevelsFromHeightsAndMembers) {
    Project p = two_section_project();
    generate_from_aux_grid(p, grid({6, 6, 6}, {5, 5}, 30), "4; 3,6; 3,6", 0, 0, 1);
    std::vector<double> zs;
    for (const auto& j : p.joints) zs.push_back(j.pos.z);
    const auto levels = unique_levels(zs);
    ASSERT_EQ(levels.size(), 4u);
    const double want[4] = {0.0, 4.0, 7.6, 11.2};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(levels[k], want[k], 1e-12);
    EXPECT_EQ(p.joints.size(), 48u);  // 12 points on 4 levels
    EXPECT_EQ(fixed_joints(p), 12u);
    // Point (6, 0) of the grid turned by 30°: (6 cos 30°, 6 sin 30°) = (5.196152, 3).
    bool found = false;
    for (const auto& j : p.joints)
        if (std::abs(j.pos.x - 5.196152422706632) < 1e-9 && std::abs(j.pos.y - 3.0) < 1e-9 && j.pos.z == 0.0)
            found = true;
    EXPECT_TRUE(found);
    for (const auto& f : p.frames) {
        const bool column = p.joints[f.i].pos.z != p.joints[f.j].pos.z;
        EXPECT_EQ(f.section, column ? 0u : 1u);
        if (column) {
            EXPECT_LT(p.joints[f.i].pos.z, p.joints[f.j].pos.z);  // from the lower joint up
        }
        EXPECT_EQ(f.cardinal, 10);
        EXPECT_FALSE(f.truss || f.release_i || f.release_j);
    }
    const PArea& a = p.areas.front();
    EXPECT_EQ(a.joints.size(), 4u);
    EXPECT_EQ(a.slab, 0u);
    EXPECT_EQ(a.kind, AreaKind::Slab);
    EXPECT_EQ(a.dist, Distribution::TwoWay);
    EXPECT_TRUE(a.diaphragm);
    EXPECT_FALSE(a.shell);
    EXPECT_NEAR(area_of(p, 0), 30.0, 1e-9);  // one 6 × 5 cell
}

TEST(AuxGenerate, TwiceAddsNothingAndFixesAnExistingBaseJoint) {
    Project p = two_section_project();
    PJoint base;
    base.pos = {0.00005, 0, 0};  // within 1e-4 of grid point (0, 0) at the base
    p.joints.push_back(base);
    PJoint top;
    top.pos = {50, 50, 4};
    p.joints.push_back(top);
    const AuxGrid g = grid({6, 6, 6}, {5, 5});
    generate_from_aux_grid(p, g, "", 0, 0, 1);
    EXPECT_TRUE(std::all_of(p.joints[0].restraint.begin(), p.joints[0].restraint.end(), [](bool r) { return r; }));
    EXPECT_EQ(p.joints.size(), 2u + 23u);  // 24 grid joints, one of them already there
    const std::size_t joints = p.joints.size();
    const AuxGenerated again = generate_from_aux_grid(p, g, "", 0, 0, 1);
    // A coincident second slab per cell would double the floor's weight and stiffness.
    EXPECT_EQ(aux_generated_text(again), "0 kolom, 0 balok, 0 pelat dibuat");
    EXPECT_EQ(p.joints.size(), joints);
    EXPECT_EQ(p.areas.size(), 6u);
}

TEST(AuxGenerate, NoSectionsGeneratesNothing) {
    Project p;
    const AuxGenerated g = generate_from_aux_grid(p, grid({6}, {5}), "4", std::nullopt, 0, 0);
    EXPECT_TRUE(g.no_sections);
    EXPECT_EQ(aux_generated_text(g),
              "Belum ada penampang: buat penampang kolom dan balok dulu (Definisi › Penampang).");
    EXPECT_TRUE(p.joints.empty());
    set_english(true);
    EXPECT_EQ(aux_generated_text(g), "Define sections first.");
    EXPECT_EQ(aux_generated_text({1, 2, 3, false}), "1 columns, 2 beams, 3 slabs created");
    set_english(false);
}

TEST(AuxGenerate, SectionIndicesLoweredToTheList) {
    Project p = two_section_project();
    const AuxGenerated g = generate_from_aux_grid(p, grid({6}, {}), "4", std::nullopt, 7, 9);
    EXPECT_EQ(g.columns, 2u);
    EXPECT_EQ(g.beams, 1u);
    for (const auto& f : p.frames) EXPECT_EQ(f.section, 1u);
}

namespace {

TEST(AuxGridLines, SkewedGridGivesItsLinesBothWays) {
    // u = 0, 6, 12, 18 and v = 0, 5, 10: four lines of three points, then three of four
    const auto lines = aux_grid_lines(grid({6, 6, 6}, {5, 5}));
    ASSERT_EQ(lines.size(), 7u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[k].size(), 3u);
    for (std::size_t k = 4; k < 7; ++k) EXPECT_EQ(lines[k].size(), 4u);
    EXPECT_NEAR(lines[1][2].first, 6.0, 1e-12);  // u = 6, v = 10 at angle 0
    EXPECT_NEAR(lines[1][2].second, 10.0, 1e-12);
    EXPECT_NEAR(lines[6][3].first, 18.0, 1e-12);
}

TEST(AuxGridLines, RadialGridGivesArcsAndRaysFromTheFirstRadius) {
    AuxGrid g = grid({0, 6, 12}, {30, 30}, 30.0);
    g.radial = true;
    g.ox = 1.0;
    g.oy = 2.0;
    const auto lines = aux_grid_lines(g);
    // three arcs of ceil(60 / 90 × 24) = 16 pieces, then three rays through the radii
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t k = 0; k < 3; ++k) ASSERT_EQ(lines[k].size(), 17u);
    // radius 12: from 30° to exactly 90°
    EXPECT_NEAR(lines[2][0].first, 1.0 + 12.0 * std::cos(30.0 * k_deg), 1e-9);
    EXPECT_NEAR(lines[2][16].first, 1.0, 1e-9);
    EXPECT_NEAR(lines[2][16].second, 14.0, 1e-9);
    for (const auto& q : lines[0]) EXPECT_NEAR(std::hypot(q.first - 1.0, q.second - 2.0), 0.0, 1e-12);
    ASSERT_EQ(lines[3].size(), 3u);  // ray at 30°: radius 0, 6, 12
    EXPECT_NEAR(lines[5][2].second, 14.0, 1e-9);
    // one ray only: arcs of sweep 0 in two pieces, every point on the ray
    AuxGrid one = g;
    one.b.clear();
    const auto single = aux_grid_lines(one);
    ASSERT_EQ(single.size(), 4u);
    ASSERT_EQ(single[1].size(), 3u);
    EXPECT_NEAR(single[1][2].first, single[1][0].first, 1e-12);
    // a sweep of a million degrees keeps a bounded number of pieces
    AuxGrid huge = g;
    huge.b = {1e6};
    EXPECT_EQ(aux_grid_lines(huge)[0].size(), 2401u);
}

}  // namespace
