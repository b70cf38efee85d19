// The side panels without a window: selection by criteria and its levels, the hide, show and
// group commands, member-kind and explorer counts, group rows, the left panel's sections per
// tab and the requests its bodies hand back.
#include "app/left_panel.hpp"
#include "app/right_panel.hpp"
#include "app/tables_panel.hpp"

#include "app/frame_update.hpp"
#include "app/workflow.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

using namespace tavik;
using namespace tavik::fixture;

namespace {

using Ix = std::vector<std::size_t>;

// Two bays of 6 m along x, two storeys of 4 m, fixed bases: joints 0–8 (row by row from z 0),
// columns 0–5 (0–2 the ground storey), beams 6–9 (6, 7 at 4 m), a wall on joints 0, 1, 4, 3
// (area 0) and a slab at 4 m on joints 3, 4 and two joints at y = 5 (area 1); concrete columns
// (section 0), steel beams (section 1); groups "A" (frames 0, 1) and "B" (joint 4); cases
// DL, LL, EQ.
Project frame_2x2() {
    // Tests below name joints, frames, areas and groups by bare index, and an index is simply the
    // order of creation here. Inserting or reordering a joint or frame shifts the expected lists
    // throughout the criteria, explorer, group and panel tests.
    Project p = two_material_project();
    // Elevation is the outer loop, so a joint's index is 3 × storey row + bay column: x = 6 at z =
    // 4 is 3 × 1 + 1 = joint 4. Comparing z with 0.0 exactly is sound because both come from
    // literals, not from arithmetic.
    for (const double z : {0.0, 4.0, 8.0})
        for (const double x : {0.0, 6.0, 12.0}) joint(p, x, 0.0, z, z == 0.0);
    // The two column loops must run before the beam loop, since that order gives columns the
    // indices 0–5 and beams 6–9. Joint c + 3 stands directly above joint c, so these are vertical
    // members of one storey.
    for (std::size_t c = 0; c < 3; ++c) frame(p, c, c + 3, 0);
    for (std::size_t c = 0; c < 3; ++c) frame(p, c + 3, c + 6, 0);
    // A row value is the first joint of its storey, and each pass adds two beams. Row 3 gives 3–4
    // and 4–5 (frames 6 and 7), row 6 gives 6–7 and 7–8 (frames 8 and 9).
    for (const std::size_t row : {3u, 6u}) {
        frame(p, row, row + 1, 1);
        frame(p, row + 1, row + 2, 1);
    }
    // These become joints 9 and 10 and bring the joint count to 11. They sit at 4 m, an elevation
    // that already exists, so the level count stays at three.
    const std::size_t a = joint(p, 0.0, 5.0, 4.0), b = joint(p, 6.0, 5.0, 4.0);
    area(p, {0, 1, 4, 3});
    p.areas[0].kind = AreaKind::Wall;
    area(p, {3, 4, b, a});
    // The fields in order are name, design flag, joints, frames and areas. Both groups start with
    // the design flag off, which the design flag test relies on for its unchanged write.
    p.groups.push_back(Group{"A", false, {}, {0, 1}, {}});
    p.groups.push_back(Group{"B", false, {4}, {}, {}});
    // The three cases share one kind because tests of this model tell them apart by name and
    // position: DL is 0, LL is 1, EQ is 2.
    for (const char* n : {"DL", "LL", "EQ"}) add_case(p, n, CaseKind::Dead);
    return p;
}

// A default criteria object ticks frames alone and sets no filter, so role 0 matches every frame.
// In the expectations below, role 1 stands for columns, 2 for beams and 3 for trusses.
SelectCriteria criteria(std::uint8_t role = 0) {
    SelectCriteria c;
    c.role = role;
    return c;
}

// The validation made current with the given severities.
void validated(App& app, std::vector<IssueSeverity> severities) {
    // A validation counts as current while its stamp equals the document's fingerprint. The value
    // 42 has no meaning beyond being the same in both places; a test makes the validation stale by
    // changing the fingerprint afterwards.
    app.doc.fingerprint = 42;
    app.doc.fingerprint_time = 0.0;
    Validation v;
    v.stamp = 42;
    for (const IssueSeverity s : severities) v.issues.push_back(ModelIssue{"x", {}, {}, {}, s, QuickFix::None});
    app.results.validation = v;
}

// Items without text are dropped, so a position in the returned list is not a position in
// panel_items. Tests that index the items directly have to count the untitled ones too.
std::vector<std::string> titles(const std::vector<PanelItem>& items) {
    std::vector<std::string> out;
    for (const PanelItem& i : items)
        if (!i.text.empty()) out.push_back(i.text);
    return out;
}

// The display unit is a global, so a test that changes it would alter the texts expected by later
// tests. The destructor restores the old value even when a failed ASSERT returns early. In the
// tests here 1 shows centimetres and 2 millimetres.
class LengthUnit {
public:
    explicit LengthUnit(std::uint8_t u) : old_(length_unit) { length_unit = u; }
    ~LengthUnit() { length_unit = old_; }

private:
    std::uint8_t old_;
};

}  // namespace

// ---------------------------------------------------------------- selection by criteria

TEST(Criteria, MatchesByTheFilterTable) {
    // The whole table runs against one const project, so a row cannot affect the next. Rows state
    // just the fields that differ from the default criteria; frames therefore stay ticked unless a
    // row clears them.
    const Project p = frame_2x2();
    struct Case {
        const char* name;
        SelectCriteria c;
        Ix frames, areas, joints;
    };
    // Builds a default criteria object and lets the given lambda change it, so a table row can set
    // several fields within a single initializer expression.
    auto with = [](auto f) {
        SelectCriteria c;
        f(c);
        return c;
    };
    const Case cases[] = {
        {"reset: every frame, nothing else", criteria(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}},
        {"section with areas and joints ticked: they stay out",
         with([](SelectCriteria& c) {
             // Both kinds are ticked on purpose: a section is a property of frames, so setting one
             // shuts areas and joints out even when their boxes are on. The steel section 1 leaves
             // the beams 6–9.
             c.section = 1;
             c.areas = c.joints = true;
         }),
         {6, 7, 8, 9},
         {},
         {}},
        {"material: areas match whatever their slab",
         with([](SelectCriteria& c) {
             // A frame's material is reached through its section: section 0 is concrete, which
             // yields the six columns. Areas are not filtered by material here, so both come back.
             c.material = 0;
             c.areas = true;
         }),
         {0, 1, 2, 3, 4, 5},
         {0, 1},
         {}},
        {"level 1 (4 m): ground columns by their top, beams at 4 m, both areas",
         with([](SelectCriteria& c) {
             // The level is an index into the sorted elevations 0, 4, 8, so 1 means 4 m. Columns
             // 3–5 start at 4 m but end at 8 m and belong to level 2. The wall spans 0 to 4 m and
             // is matched by its top as well.
             c.level = 1;
             c.areas = true;
         }),
         {0, 1, 2, 6, 7},
         {0, 1},
         {}},
        {"level 0 with joints: the supports",
         with([](SelectCriteria& c) {
             c.level = 0;
             c.frames = false;
             c.joints = true;
         }),
         {},
         {},
         {0, 1, 2}},
        {"stale level matches nothing",
         with([](SelectCriteria& c) {
             // Frames are still ticked by default, so all three kinds are requested and each list
             // must come back empty. An index past the levels therefore acts as a filter nothing
             // passes, unlike a group index past its list, which is ignored.
             c.level = 9;
             c.areas = c.joints = true;
         }),
         {},
         {},
         {}},
        {"every kind unticked", with([](SelectCriteria& c) { c.frames = false; }), {}, {}, {}},
        {"category column", criteria(1), {0, 1, 2, 3, 4, 5}, {}, {}},
        {"category with areas ticked leaves areas out",
         with([](SelectCriteria& c) {
             c.role = 2;
             c.areas = true;
         }),
         {6, 7, 8, 9},
         {},
         {}},
        {"group A",
         with([](SelectCriteria& c) {
             c.group = 0;
             c.joints = true;
         }),
         {0, 1},
         {},
         {}},
        {"group B's joint",
         with([](SelectCriteria& c) {
             // Frames remain ticked as well, but group B holds no frames, so the frame list is
             // empty while its single joint matches.
             c.group = 1;
             c.joints = true;
         }),
         {},
         {},
         {4}},
        {"group past the list is ignored",
         with([](SelectCriteria& c) { c.group = 7; }),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {},
         {}},
        {"section past the list matches no frame", with([](SelectCriteria& c) { c.section = 5; }), {}, {}, {}},
        {"material past the list matches no frame", with([](SelectCriteria& c) { c.material = 5; }), {}, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Matching leaves the selection alone and returns index lists in ascending order, so they
        // compare directly with the expected vectors. select_by_criteria, tested further down, is
        // the call that changes the workspace.
        const CriteriaMatches m = match_criteria(p, k.c);
        EXPECT_EQ(m.frames, k.frames);
        EXPECT_EQ(m.areas, k.areas);
        EXPECT_EQ(m.joints, k.joints);
    }
}

TEST(Criteria, LevelsWithinAMillimetre) {
    // Joints at 0, 4.0000 and 4.0008 m: 0.0008 m apart is more than 1e-4, so three levels; a
    // beam at 4.0008 m lies within 1 mm of 4.0 m and takes that lower level.
    Project p = two_material_project();
    joint(p, 0, 0, 0);
    joint(p, 0, 0, 4.0);
    joint(p, 6, 0, 4.0008);
    joint(p, 12, 0, 4.0008);
    frame(p, 0, 1);  // column 0 → 4
    frame(p, 2, 3);  // beam at 4.0008
    const std::vector<double> levels = criteria_levels(p);
    // A fatal check, because the next two lines read positions 1 and 2 and would run past the
    // vector if close elevations had been merged.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(levels[1], 4.0);
    EXPECT_DOUBLE_EQ(levels[2], 4.0008);
    for (std::size_t level : {1u, 2u}) {
        SCOPED_TRACE(level);
        SelectCriteria c;
        c.level = level;
        c.joints = true;
        const CriteriaMatches m = match_criteria(p, c);
        // A frame belongs to one level, the lowest that lies within 1 mm of its top. The column
        // tops out at 4.0 and the beam at 4.0008 is 0.8 mm above it, so both land on level 1 and
        // level 2 is left without frames.
        EXPECT_EQ(m.frames, level == 1 ? Ix({0, 1}) : Ix{});
        EXPECT_EQ(m.joints, Ix({1, 2, 3}));  // 4.0 and 4.0008 lie within 1 mm of both levels
    }
}

TEST(Criteria, CategoryOfTrussAndExplicitRoles) {
    Project p = two_material_project();
    // The explicit role is what separates frame 2 from the others: all three frames get the truss
    // flag below, but a Column section wins over that flag, so frame 2 counts as a column. With an
    // Auto section the flag decides, whatever the slope of the member.
    p.sections.push_back(role_section("KOL", Role::Column));  // section 2
    joint(p, 0, 0, 0);
    joint(p, 6, 0, 0);
    joint(p, 0, 0, 4);
    frame(p, 0, 1, 0);  // horizontal truss, Auto section
    frame(p, 0, 2, 0);  // vertical truss, Auto section
    frame(p, 1, 2, 2);  // sloped truss of a Column section
    for (std::size_t f = 0; f < 3; ++f) p.frames[f].truss = true;
    EXPECT_EQ(match_criteria(p, criteria(3)).frames, Ix({0, 1}));
    EXPECT_EQ(match_criteria(p, criteria(1)).frames, Ix({2}));
}

TEST(Criteria, AddingTwiceReportsTheSameCount) {
    App app = app_with(frame_2x2());
    app.ws.selection.joints = {7};
    SelectCriteria c = criteria(2);
    c.add_to_selection = true;
    // The return value is the number of objects that match, not the number newly added. The four
    // beams are reported again on the second call although the selection no longer grows, and
    // joint 7 survives because adding mode is on.
    EXPECT_EQ(select_by_criteria(app.doc, app.ws, c), 4u);
    const Selection first = app.ws.selection;
    EXPECT_EQ(select_by_criteria(app.doc, app.ws, c), 4u);
    EXPECT_EQ(app.ws.selection.frames, first.frames);
    EXPECT_EQ(app.ws.selection.joints, std::set<std::size_t>({7}));
    c.add_to_selection = false;
    c.frames = false;
    EXPECT_EQ(select_by_criteria(app.doc, app.ws, c), 0u);  // nothing ticked: the selection is cleared
    EXPECT_EQ(selected_count(app.ws.selection), 0u);
}

TEST(Criteria, LevelCaptions) {
    Project empty = two_material_project();
    // With no joints there are no levels, and the caption falls back to elevation 0.00 for
    // whatever index is asked. Index 0 is the ground floor and index k is numbered k + 1, so index
    // 2 reads as floor 3.
    EXPECT_EQ(level_rows(empty, 0), "Lantai Dasar (z = 0.00)");
    EXPECT_EQ(level_rows(empty, 2), "Lantai 3 (z = 0.00)");
    Project p = two_material_project();
    joint(p, 0, 0, 0);
    joint(p, 0, 0, 3.5);
    const LengthUnit cm(1);
    // 3.5 m is shown as 350.0 in centimetres. The guard above lives to the end of the test, which
    // puts this line and nothing before it in that unit.
    EXPECT_EQ(level_rows(p, 1), "Lantai 2 (z = 350.0)");
}

TEST(Criteria, WindowTexts) {
    CriteriaMatches m;
    m.frames = {1, 2, 3};
    EXPECT_EQ(criteria_count_line(m), "Cocok: 3 elemen, 0 area, 0 joint");
    EXPECT_EQ(criteria_note(),
              "Semua kriteria yang diatur berlaku bersamaan (AND). Biarkan \"Semua\" bila tidak dipakai.");
    // The language is a global switch without a guard object. The checks up to the reset are
    // non-fatal, so the reset further down runs even when one fails; a fatal ASSERT in between
    // could leave later tests in English.
    set_english(true);
    EXPECT_EQ(criteria_count_line(m), "Matches: 3 members, 0 areas, 0 joint");
    EXPECT_EQ(criteria_note(), "All set criteria apply together (AND). Leave \"Any\" when unused.");
    EXPECT_EQ(selected_notice(4), "4 objects selected");
    set_english(false);
    const std::vector<std::string> names{"K25", "BJ 37"};
    EXPECT_EQ(criteria_name_or_any(names, 1), "BJ 37");
    EXPECT_EQ(criteria_name_or_any(names, 2), "Semua");  // stale index
}

// ---------------------------------------------------------------- hide, show and group

TEST(HideShow, CommandsOnTheSelection) {
    App app = app_with(frame_2x2());
    hide_selected(app.doc, app.ws);  // empty selection: nothing
    EXPECT_EQ(hidden_count(app.doc.project), 0u);
    EXPECT_EQ(hidden_row_text(app.doc.project), "");

    // Hiding a selection also clears it, so hidden objects do not stay selected. Line by line,
    // frame 3 goes into the hidden set and the selected count drops to zero.
    app.ws.selection.frames = {3};
    hide_selected(app.doc, app.ws);
    EXPECT_EQ(app.doc.project.hidden.frames, IndexSet({3}));
    EXPECT_EQ(selected_count(app.ws.selection), 0u);
    EXPECT_EQ(hidden_row_text(app.doc.project), "👁 1 tersembunyi");

    app.ws.selection.frames = {3};  // hidden and selected again: visible, everything else hidden
    // The hidden set is computed afresh as the complement of the selection: frame 3 becomes
    // visible although it was hidden, and the other nine frames, both areas and the joints go in.
    // The end joints of the visible frame are hidden too.
    show_only_selected(app.doc, app.ws);
    const Group once = app.doc.project.hidden;
    EXPECT_EQ(once.frames, IndexSet({0, 1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(once.joints.size(), app.doc.project.joints.size());
    EXPECT_EQ(once.areas, IndexSet({0, 1}));
    // Calling it again gives the same set because the result depends on the selection alone, and
    // this command, unlike hide_selected, keeps the selection.
    show_only_selected(app.doc, app.ws);
    EXPECT_EQ(app.doc.project.hidden.frames, once.frames);
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({3}));

    show_all(app.doc);
    EXPECT_EQ(hidden_count(app.doc.project), 0u);
    app.ws.selection = {};
    show_only_selected(app.doc, app.ws);  // empty selection: everything hidden
    // The complement of nothing is the whole model: 11 joints + 10 frames + 2 areas = 23 hidden
    // objects. None of the hide and show commands puts a step on the undo stack.
    EXPECT_EQ(hidden_count(app.doc.project), app.doc.project.joints.size() + app.doc.project.frames.size() + 2);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

TEST(HideShow, AddToGroupHoldsNoDuplicates) {
    App app = app_with(frame_2x2());
    app.ws.selection.frames = {1, 2};
    // Group A already holds frames 0 and 1, so adding 1 and 2 is a set union that gives 0, 1, 2.
    // The selection is left in place, and no undo step is taken.
    add_selection_to_group(app.doc, app.ws, 0);
    EXPECT_EQ(app.doc.project.groups[0].frames, IndexSet({0, 1, 2}));
    add_selection_to_group(app.doc, app.ws, 9);  // past the list: nothing
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({1, 2}));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

// ---------------------------------------------------------------- member kinds

TEST(MemberKinds, CountsAndRows) {
    Project p = two_material_project();
    joint(p, 0, 0, 0, true);
    joint(p, 0, 0, 4);
    joint(p, 6, 0, 4);
    joint(p, 6, 0, 0);
    frame(p, 0, 1);  // column
    frame(p, 1, 2);  // beam
    frame(p, 3, 2);  // column
    frame(p, 1, 3);  // truss
    p.frames[3].truss = true;
    frame(p, 0, 2);                  // brace (45°)
    p.joints[3].spring[2] = 5000.0;  // a spring alone is a support
    area(p, {0, 1, 2});
    p.areas[0].kind = AreaKind::Roof;
    const auto n = member_kind_counts(p);
    // The order is columns, beams, trusses with braces, roof and slab areas, walls, supports. The
    // truss and the brace share the third number, the roof is the fourth, and the two supports are
    // the fixed joint 0 and joint 3 with its spring.
    EXPECT_EQ(n, (std::array<std::size_t, 6>{2, 1, 2, 1, 0, 2}));
    const auto rows = member_kind_rows(p);
    // A kind with a count of zero gets no row, so row positions differ from count positions:
    // supports are the sixth count but the fifth row here.
    ASSERT_EQ(rows.size(), 5u);  // no wall row
    EXPECT_EQ(rows[0].text, "▸ Kolom  (2)");
    EXPECT_EQ(rows[4].text, "▸ Tumpuan / pondasi  (2)");

    // A NaN stiffness counts; a frame past its section or joint lists counts nowhere.
    p.joints[1].spring[0] = std::numeric_limits<double>::quiet_NaN();
    frame(p, 0, 99);
    frame(p, 0, 1, 42);
    const auto m = member_kind_counts(p);
    EXPECT_EQ(m, (std::array<std::size_t, 6>{2, 1, 2, 1, 0, 3}));
    EXPECT_TRUE(member_kind_rows(two_material_project()).empty());
}

TEST(MemberKinds, RoleRowReplacesTheSelectionWithFrames) {
    App app = app_with(frame_2x2());
    // The selection is seeded with one object of each kind so that the click shows what it
    // discards. A kind row replaces the selection: a frame kind leaves no joints or areas, the
    // wall row no frames.
    app.ws.selection.joints = {1};
    app.ws.selection.areas = {0};
    app.ws.selection.frames = {7};
    click_member_kind(app.doc, app.ws, MemberKind::Columns);
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_TRUE(app.ws.selection.areas.empty());
    click_member_kind(app.doc, app.ws, MemberKind::Walls);
    EXPECT_EQ(app.ws.selection.areas, std::set<std::size_t>({0}));
    EXPECT_TRUE(app.ws.selection.frames.empty());
    click_member_kind(app.doc, app.ws, MemberKind::Supports);
    EXPECT_EQ(app.ws.selection.joints, std::set<std::size_t>({0, 1, 2}));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

// ---------------------------------------------------------------- explorer

TEST(Explorer, CountsPerMaterialAndSection) {
    Project p = frame_2x2();
    // The new material gets index 2 and the section after it also index 2, pointing at that
    // material. Frame 5 is then moved to this section, which turns the six columns into 5 + 1 in
    // both count lists.
    p.materials.push_back({"K30", MaterialKind::Concrete, 1, 0.1, 23.5, 27000, 0, false});
    p.sections.push_back(rect_section("K 400", 2, 400, 400));
    p.sections[1].shape = shape::IShape{};
    p.frames[5].section = 2;
    // Joint 50 does not exist, so this frame is left out of the counts even though its section 0
    // is valid. Without that rule section 0 and its material would show 6 instead of 5.
    frame(p, 0, 50, 0);  // a damaged member: counted nowhere
    const ExplorerCounts n = explorer_counts(p);
    EXPECT_EQ(n.per_material, (std::vector<std::size_t>{5, 4, 1}));
    EXPECT_EQ(n.per_section, (std::vector<std::size_t>{5, 4, 1}));
    EXPECT_EQ(materials_title(p), "Material (3)");
    EXPECT_EQ(sections_title(p), "Penampang (3)");
    EXPECT_EQ(material_row_text(p, 2, 1), "K30 · 1 elemen");
    // The text joins the section's name, its shape label and the count given by the caller. The
    // shape was replaced above while the name stayed, so the label must come from the shape and
    // not from the name.
    EXPECT_EQ(section_row_text(p, 1, 4), "S 300×500 · WF / I · 4");
    EXPECT_EQ(section_row_text(p, 0, 5), "K 300×500 · Rectangle · 5");
    EXPECT_EQ(section_row_text(p, 9, 0), "");

    App app = app_with(p);
    app.ws.selection.joints = {1};
    // The explorer row uses the same selection path as the criteria window. Adding mode is off in
    // these criteria, so the seeded joint selection is cleared and frame 5, the sole K30 member,
    // remains.
    select_by_criteria(app.doc, app.ws, material_criteria(2));
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({5}));
    EXPECT_TRUE(app.ws.selection.joints.empty());
}

// ---------------------------------------------------------------- group rows

TEST(Groups, RowTextClickAndRemove) {
    App app = app_with(frame_2x2());
    Group g{"G", false, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, {}};
    // The number is the total over the kinds of object: 4 joints + 6 frames + 0 areas = 10.
    EXPECT_EQ(group_row_text(g), "G · 10");
    app.ws.selection.joints = {1, 2};
    // The last argument chooses between replacing and adding. With false the two selected joints
    // are dropped and the group's frames remain; with true, below, the frames join the joints
    // already selected.
    click_group(app.doc, app.ws, 0, false);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({0, 1}));
    app.ws.selection.joints = {1, 2};
    click_group(app.doc, app.ws, 0, true);
    EXPECT_EQ(app.ws.selection.joints, std::set<std::size_t>({1, 2}));
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({0, 1}));
    app.ws.selection = {};
    app.ws.selection.frames = {7};
    remove_selection_from_group(app.doc, app.ws, 0);  // shares nothing
    EXPECT_EQ(app.doc.project.groups[0].frames, IndexSet({0, 1}));
    app.ws.selection.frames = {1, 7};
    // Removal is a set difference: frames 0 and 1 minus frames 1 and 7 leave 0. Frame 7 is not a
    // member of the group and is simply passed over.
    remove_selection_from_group(app.doc, app.ws, 0);
    EXPECT_EQ(app.doc.project.groups[0].frames, IndexSet({0}));
}

TEST(Groups, CreateFromTheTrimmedNameInOneUndoStep) {
    App app = app_with(frame_2x2());
    app.ws.new_group_name = "   ";
    app.ws.selection.frames = {6, 7};
    app.ws.selection.joints = {3};
    // A group needs both a name that is not blank after trimming and something selected. This
    // state has the selection without the name; the next check has the name without the selection.
    EXPECT_FALSE(can_create_group(app.ws));
    app.ws.new_group_name = "  Balok 1 ";
    app.ws.selection = {};
    EXPECT_FALSE(can_create_group(app.ws));
    app.ws.selection.frames = {6, 7};
    app.ws.selection.joints = {3};
    // The new group goes to the end of the list, so its index equals the old count of 2. The call
    // also stores the trimmed name, empties the input field and takes one checkpoint before
    // adding, which is what undo returns to.
    const auto index = create_group_from_selection(app.doc, app.results, app.ws);
    ASSERT_EQ(index, std::optional<std::size_t>(2));
    EXPECT_EQ(app.doc.project.groups[2].name, "Balok 1");
    EXPECT_EQ(group_row_text(app.doc.project.groups[2]), "Balok 1 · 3");
    EXPECT_EQ(app.ws.new_group_name, "");
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    undo(app);
    EXPECT_EQ(app.doc.project.groups.size(), 2u);
}

TEST(Groups, TrimsUnicodeWhiteSpace) {
    // The names are UTF-8, and several of these spaces take two or three bytes. The text é
    // followed by a no-break space is C3 A9 C2 A0: the trim has to remove the last two bytes
    // together and leave both bytes of the letter.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a b ", "a b"}, {"\t\n a\r", "a"}, {"\u3000\u00A0name\u2009\u202F", "name"},
        {"\u2003", ""},    {"é\u00A0", "é"},  {"x\xC2", "x\xC2"},  // a cut sequence is kept as it is
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(trim_white_space(c.in), c.out);
    }
}

TEST(Groups, DeleteComesBackWithOneUndo) {
    App app = app_with(frame_2x2());
    app.doc.project.groups.push_back(Group{"C", false, {}, {9}, {}});
    app.results.analysis = AnalysisOutput{};
    // The index names group B, so C moves from position 2 to 1. Positions of later groups shift on
    // deletion, and a group index kept elsewhere would then name a different group.
    ASSERT_TRUE(delete_group(app.doc, app.ws, app.win, 1));
    ASSERT_EQ(app.doc.project.groups.size(), 2u);
    EXPECT_EQ(app.doc.project.groups[1].name, "C");  // the third moved up
    EXPECT_TRUE(app.results.analysis.has_value());   // results kept
    EXPECT_FALSE(delete_group(app.doc, app.ws, app.win, 5));
    // The refused call with index 5 returns before its checkpoint: the count is still the one step
    // of the successful deletion.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    undo(app);
    ASSERT_EQ(app.doc.project.groups.size(), 3u);
    EXPECT_EQ(app.doc.project.groups[1].name, "B");
}

TEST(Groups, DesignFlagDropsTheDesignOnly) {
    App app = app_with(frame_2x2());
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    // Writing the value a group already has is not a change, so the design results survive. Only
    // the real switch below drops them, and the analysis stays in both cases.
    set_group_design(app.doc, app.results, 0, false);  // unchanged: results stay
    EXPECT_TRUE(app.results.design.has_value());
    set_group_design(app.doc, app.results, 0, true);
    EXPECT_TRUE(app.doc.project.groups[0].design);
    EXPECT_FALSE(app.results.design.has_value());
    EXPECT_TRUE(app.results.analysis.has_value());
    set_group_design(app.doc, app.results, 8, true);  // past the list: nothing
}

// ---------------------------------------------------------------- left panel

TEST(LeftPanel, StatusTabCountsOnlyWhileCurrent) {
    App app = app_with(frame_2x2());
    EXPECT_EQ(left_tab_labels(app.doc, app.results)[2], "Status");
    validated(app, {IssueSeverity::Error, IssueSeverity::Warning, IssueSeverity::Info});
    // Errors and warnings are counted and the info entry is not, which makes 2 out of three
    // issues. Before any validation, and again once the fingerprint moves on to 43, the label
    // carries no number.
    EXPECT_EQ(left_tab_labels(app.doc, app.results), (std::array<std::string, 3>{"Struktur", "Grup", "Status (2)"}));
    app.doc.fingerprint = 43;  // changed since the validation
    EXPECT_EQ(left_tab_labels(app.doc, app.results)[2], "Status");
}

TEST(LeftPanel, SectionTitlesPerTab) {
    App app = app_with(frame_2x2());
    add_case(app.doc.project, "SDL", CaseKind::SuperDead);
    // This load sits on case LL, which is not the one shown. The title for SDL must still read 1,
    // so a count taken over the wrong case, or over the sum of the cases, would show up.
    app.doc.project.cases[1].joint_loads.push_back({});
    app.doc.project.combos.push_back({});
    // The project has four cases after the addition, so index 7 is clamped to 3, which is SDL. The
    // stored index itself may stay out of range; the reader does the clamping.
    app.ws.load_display.active_case = 7;  // past the list: the last case is shown
    app.doc.project.cases[3].joint_loads.push_back({});
    app.ws.workflow_tab = WorkflowTab::Model;
    EXPECT_EQ(titles(panel_items(app)), (std::vector<std::string>{"▾ Proyek", "Level konstruksi (3)", "Grid  (3 × 1)",
                                                                  "Proyek", "Pengaturan gambar", "Tabel joint   (11)",
                                                                  "Tabel elemen   (10)", "Tabel area   (2)"}));
    app.doc.project.info.name = "Gedung A";
    // The first title falls back to the generic word for as long as the project has no name, and
    // takes the name once it is set.
    EXPECT_EQ(panel_items(app)[0].text, "▾ Gedung A");
    app.ws.workflow_tab = WorkflowTab::Loads;
    const auto loads = panel_items(app);
    EXPECT_EQ(titles(loads), (std::vector<std::string>{"Kasus beban   (4)", "Beban joint (kN, kN·m) — SDL   (1)",
                                                       "Beban elemen (kN/m, kN) — SDL   (0)",
                                                       "Beban area (kN/m²) — SDL   (0)", "Kombinasi beban   (1)"}));
    EXPECT_TRUE(loads[1].open_at_first);
    EXPECT_FALSE(loads[4].open_at_first);
    app.doc.project.cases.clear();
    EXPECT_EQ(panel_items(app).size(), 2u);  // loading steps and the case section alone

    // The left tab decides before the workflow tab does: with Groups or Status chosen the panel
    // shows that body, whatever step of the workflow is active. The explorer item carries a bit
    // mask naming the parts it should draw.
    app.ws.left_tab = LeftTab::Groups;
    app.ws.workflow_tab = WorkflowTab::Model;
    const auto groups = panel_items(app);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].parts, k_explorer_selection | k_explorer_groups);
    app.ws.left_tab = LeftTab::Status;
    EXPECT_EQ(panel_items(app)[0].kind, PanelItemKind::ValidationPanel);
}

TEST(LeftPanel, RunButtonWaitsForACleanValidation) {
    App app = app_with(frame_2x2());
    app.ws.workflow_tab = WorkflowTab::Analysis;
    app.results.last_error = "Struktur labil";
    auto items = panel_items(app);
    // Without a current validation the first item, the run button, is disabled and the hint
    // follows it. The last error comes at the end of the list, so its position depends on how many
    // items come before.
    EXPECT_FALSE(items[0].enabled);
    EXPECT_EQ(items[1].text, "Validasi model dulu (tab 3). Analisa terbuka setelah tidak ada kesalahan.");
    EXPECT_EQ(items.back().kind, PanelItemKind::LastError);
    validated(app, {IssueSeverity::Warning});
    items = panel_items(app);
    // Warnings do not block the run; a current validation with no errors is enough. The hint
    // disappears with the same condition, which is why the second item has another kind now.
    EXPECT_TRUE(items[0].enabled);
    EXPECT_NE(items[1].kind, PanelItemKind::ValidateFirst);
}

TEST(LeftPanel, Requests) {
    App app = app_with(frame_2x2());
    app.results.analysis = AnalysisOutput{};
    app.ws.view_mode = ViewMode::Results;
    app.ws.selection.joints = {1};
    app.ws.selection.areas = {0};
    app.ws.selection.frames = {2, 3};
    {
        PanelRequests r;
        // Choosing a member replaces the frame selection and leaves joints and areas as they were,
        // unlike a click on a member-kind row, which clears them.
        r.select_member = 7;
        handle_panel_requests(app, r);
    }
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({7}));
    EXPECT_EQ(app.ws.selection.joints, std::set<std::size_t>({1}));
    EXPECT_EQ(app.ws.selection.areas, std::set<std::size_t>({0}));
    {
        PanelRequests r;
        r.select_member = 70;
        handle_panel_requests(app, r);
    }  // past the list: nothing
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({7}));
    {
        PanelRequests r;
        // A change of loads makes the stored analysis outdated, so it is dropped and the results
        // view falls back to the model view. The handler adds no undo step for this flag; a
        // checkpoint has to be asked for separately.
        r.loads_changed = true;
        handle_panel_requests(app, r);
    }
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());

    PanelRequests joint_edit;
    joint_edit.checkpoint_wanted = joint_edit.model_changed = true;
    take_requested_checkpoint(app.doc, joint_edit);
    // The first call takes the checkpoint and clears the request, so the second finds nothing to
    // do. Two places can therefore call this in the same frame without creating two undo steps.
    take_requested_checkpoint(app.doc, joint_edit);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
}

TEST(LeftPanel, DeleteCase) {
    struct Case {
        const char* name;
        std::size_t remove, active;
        const char* active_after;
    };
    // The cases are DL, LL, EQ at 0, 1, 2. Removing 0 while 2 is active must lower the active
    // index to 1 to stay on EQ; removing the active 1 keeps the index, which now points to EQ.
    const Case cases[] = {
        {"an earlier case: the active one stays", 0, 2, "EQ"},
        {"the active last case: the new last", 2, 2, "LL"},
        {"a later case", 2, 0, "DL"},
        {"the active case in the middle: the next", 1, 1, "EQ"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        App app = app_with(frame_2x2());
        app.ws.load_display.active_case = k.active;
        ASSERT_TRUE(delete_case(app, k.remove));
        EXPECT_EQ(app.doc.project.cases[app.ws.load_display.active_case].name, k.active_after);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    }
    App app = app_with(frame_2x2());
    // Combination terms refer to cases by name, not by index. With a second LL at position 3,
    // deleting the first one leaves the name resolvable, so the LL term must survive the deletion.
    add_case(app.doc.project, "LL", CaseKind::Live);  // two cases named LL
    PCombo c;
    c.terms = {{combo_term::Case{"LL"}, 1.6},
               {combo_term::Combo{"EQ"}, 1.0},
               {combo_term::Spectral{"EQ"}, 1.0},
               {combo_term::Case{"EQ"}, 1.0},
               {combo_term::Case{"DL"}, 1.2}};
    app.doc.project.combos.push_back(c);
    app.results.analysis = AnalysisOutput{};
    {
        PanelRequests r;
        r.delete_case = 1;
        handle_panel_requests(app, r);
    }  // one LL remains
    EXPECT_EQ(app.doc.project.combos[0].terms.size(), 5u);
    EXPECT_FALSE(app.results.analysis.has_value());
    // The list is now DL, EQ, LL, so index 1 is EQ. Of the three terms named EQ just the Case term
    // refers to a load case, which leaves four: LL, Combo, Spectral, DL.
    ASSERT_TRUE(delete_case(app, 1));  // EQ: its Case term goes, the Combo and Spectral terms stay
    const auto& t = app.doc.project.combos[0].terms;
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(term_variant_name(t[1].term), "Combo");
    EXPECT_EQ(term_variant_name(t[2].term), "Spectral");
    EXPECT_EQ(term_name(t[3].term), "DL");
    EXPECT_FALSE(delete_case(app, 9));
    // Two deletions succeeded, one through the panel request and one directly, and each took its
    // own step. The refused index 9 added none, so one undo brings back EQ and gives three cases.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    undo(app);
    EXPECT_EQ(app.doc.project.cases.size(), 3u);
}

// ---------------------------------------------------------------- Right side panel and property editors

namespace {

// A 4 × 5 m slab at z 0 (area 0) and a wall L × H on the next four joints (area 1, corners in
// the order p0, p1 along the wall, p2, p3 above p0); slab types "S120", "S150"; sections
// from the default library.
Project slab_and_wall(double length = 6.0, double height = 3.0) {
    // The new project supplies the default sections, while joints, frames and areas are emptied so
    // that indices start at zero. The slab uses joints 0–3 and the wall joints 4–7.
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    // The joint calls stand in a braced list, which C++ evaluates from left to right, so the
    // corners get ascending indices. As ordinary function arguments their order would be
    // unspecified and the corner order could change.
    area(p, {joint(p, 0, 0, 0), joint(p, 4, 0, 0), joint(p, 4, 5, 0), joint(p, 0, 5, 0)});
    area(p, {joint(p, 0, 10, 0), joint(p, length, 10, 0), joint(p, length, 10, height), joint(p, 0, 10, height)});
    p.areas[1].kind = AreaKind::Wall;
    // Set by hand because this builder writes the area directly and does not pass through
    // write_area_copy, the function that ticks the shell flag for walls.
    p.areas[1].shell = true;
    p.slab_types.clear();
    p.slab_types.push_back(SlabType{"S120"});
    p.slab_types.push_back(SlabType{"S150"});
    return p;
}

// Both results are present from the start, so a test can tell which of them an edit drops. The
// empty objects are enough, since the tests look at presence and not at content.
App with_results(Project p) {
    App app = app_with(std::move(p));
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    return app;
}

void expect_opening(const Opening& o, double x, double sill, double w, double h) {
    // The expected values come from products such as 0.4 × length or sums such as 1.0 + 0.05 × k,
    // which binary doubles do not hold exactly, hence the tolerance instead of equality.
    EXPECT_NEAR(o.x, x, 1e-12);
    EXPECT_NEAR(o.sill, sill, 1e-12);
    EXPECT_NEAR(o.w, w, 1e-12);
    EXPECT_NEAR(o.h, h, 1e-12);
}

}  // namespace

TEST(RightPanel, ViewChoiceFollowsTabResultsAndSelection) {
    // joints 0–5 of two_storey, frames 0–5; a slab record on area 0, a wall record on area 1,
    // a footing record on joint 0
    Project p = two_storey();
    area(p, {2, 3, 5, 4});
    area(p, {0, 1, 3, 2});
    DesignResults d;
    d.slabs.push_back(SlabDesign{});
    d.slabs[0].area = 0;
    // The wall record is at position 0 but carries area 1, so the view must be found by the stored
    // area number. Reading the records by position would send area 1 to the wrong answer.
    d.walls.push_back(WallDesign{});
    d.walls[0].area = 1;
    d.foundations.push_back(FoundationDesign{});
    d.foundations[0].joint = 0;
    struct Case {
        const char* name;
        WorkflowTab tab;
        bool design;
        Ix joints, frames, areas;
        DetailView view;
    };
    // The frame design view needs the Review tab, design results and exactly one frame with
    // nothing else selected. It does not check the frame index, as the row with 99 shows, so the
    // body behind it has to cope with a stale index.
    const Case cases[] = {
        {"review, one frame", WorkflowTab::Review, true, {}, {4}, {}, DetailView::MemberDesign},
        {"review, stale frame index", WorkflowTab::Review, true, {}, {99}, {}, DetailView::MemberDesign},
        {"model tab, one frame", WorkflowTab::Model, true, {}, {4}, {}, DetailView::Properties},
        {"analysis tab, one frame", WorkflowTab::Analysis, true, {}, {4}, {}, DetailView::Properties},
        {"review without results", WorkflowTab::Review, false, {}, {4}, {}, DetailView::Properties},
        {"one frame and one joint", WorkflowTab::Review, true, {2}, {4}, {}, DetailView::Properties},
        {"two frames", WorkflowTab::Review, true, {}, {4, 5}, {}, DetailView::Properties},
        {"slab with a record", WorkflowTab::Review, true, {}, {}, {0}, DetailView::SlabWallDesign},
        {"wall with a record", WorkflowTab::Review, true, {}, {}, {1}, DetailView::SlabWallDesign},
        {"area without a record", WorkflowTab::Review, true, {}, {}, {2}, DetailView::Properties},
        {"area and joint", WorkflowTab::Review, true, {0}, {}, {0}, DetailView::Properties},
        {"support with a footing record", WorkflowTab::Review, true, {0}, {}, {}, DetailView::FootingDesign},
        {"support without a footing record", WorkflowTab::Review, true, {1}, {}, {}, DetailView::Properties},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(p);
        app.ws.workflow_tab = c.tab;
        // Rows with design false keep both results empty. The project is copied into a fresh app
        // on each pass, so the results of one row do not reach the next.
        if (c.design) {
            app.results.analysis = AnalysisOutput{};
            app.results.design = d;
        }
        app.ws.selection.joints = {c.joints.begin(), c.joints.end()};
        app.ws.selection.frames = {c.frames.begin(), c.frames.end()};
        app.ws.selection.areas = {c.areas.begin(), c.areas.end()};
        EXPECT_EQ(detail_view(app.results, app.ws), c.view);
    }
}

TEST(RightPanel, HostNeedsToggleSelectionAndNoReportTab) {
    App app = app_with(two_storey());
    app.ws.workflow_tab = WorkflowTab::Review;
    EXPECT_FALSE(right_panel_shown(app.ws));  // nothing selected
    app.ws.selection.frames = {0};
    EXPECT_TRUE(right_panel_shown(app.ws));
    app.ws.workflow_tab = WorkflowTab::Report;
    EXPECT_FALSE(right_panel_shown(app.ws));
}

TEST(RightPanel, DetailButtonsSetTheWindowsMember) {
    App app = app_with(two_storey());
    // A page other than 0 is set first, because the two ways of opening the window differ in it:
    // open_member_detail keeps the page, open_member_detail_first resets it to 0. Both replace the
    // member shown.
    app.win.detail.member_detail_page = 3;
    open_member_detail(app.win, 2);  // "⤢": the entry chosen in the panel stays
    EXPECT_EQ(app.win.detail.member_detail, std::optional<std::size_t>(2));
    EXPECT_EQ(app.win.detail.member_detail_page, 3u);
    open_member_detail(app.win, 4);  // another member switches the open window
    EXPECT_EQ(app.win.detail.member_detail, std::optional<std::size_t>(4));
    open_member_detail_first(app.win, 1);  // "ⓘ Member design detail": first entry
    EXPECT_EQ(app.win.detail.member_detail, std::optional<std::size_t>(1));
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);
}

TEST(RightPanel, BlockTitlesAndCaseName) {
    App app = app_with(two_storey());
    EXPECT_EQ(joint_block_title(2), "Joint (2)");
    // With several objects selected the title gives their number and ignores the label; with
    // exactly one it shows the label instead.
    EXPECT_EQ(frame_block_title(2, "#1"), "Elemen (2)");
    EXPECT_EQ(frame_block_title(1, "B1 #23"), "Elemen B1 #23");
    EXPECT_EQ(area_block_title(3, "A1"), "Area (3)");
    EXPECT_EQ(area_block_title(1, "W1 #61"), "Area W1 #61");
    app.doc.project.cases.clear();
    EXPECT_EQ(active_case_name(app.doc, app.ws), "");
    add_case(app.doc.project, "DL", CaseKind::Dead);
    add_case(app.doc.project, "LL", CaseKind::Live);
    app.ws.load_display.active_case = 7;  // past the list: the last case
    EXPECT_EQ(active_case_name(app.doc, app.ws), "LL");
    // The bound is exclusive: with six objects the valid indices are 0–5, so 6 is dropped along
    // with 99. The order of the rest is kept.
    EXPECT_EQ(valid_selected({0, 3, 6, 99}, 6), (Ix{0, 3}));
}

TEST(AreaProperties, WriteBackCopiesAllFiveFieldsOnce) {
    Project p = slab_and_wall();
    area(p, {0, 1, 2});
    p.areas[0].slab = 1;
    p.areas[0].diaphragm = true;
    // Area 2 is made to differ from area 0 in slab, diaphragm and distribution. That shows first
    // that these differences alone cause no write, and later that a write overwrites them.
    p.areas[2].dist = Distribution::OneWay;
    App app = with_results(p);
    const Ix areas{0, 2};

    AreaCopy copy = area_copy(app.doc.project.areas[0]);
    // The copy is compared with the first area of the list, not with each one. Area 2 already
    // differs from it, yet an untouched copy still writes nothing, so merely showing a mixed
    // selection does not level it.
    EXPECT_FALSE(write_area_copy(app.doc, app.results, app.ws, areas, copy));  // the shown values: nothing written
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.results.analysis.has_value());

    copy.dist = Distribution::OneWay;  // "Satu arah"
    // A single changed field writes the whole copy to both areas. Area 2 was OneWay already, but
    // it also takes slab 1 and the diaphragm flag from area 0.
    EXPECT_TRUE(write_area_copy(app.doc, app.results, app.ws, areas, copy));
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis.has_value());
    for (const std::size_t k : areas) {
        SCOPED_TRACE(k);
        const PArea& a = app.doc.project.areas[k];
        EXPECT_EQ(a.slab, 1u);
        EXPECT_EQ(a.kind, AreaKind::Slab);
        EXPECT_EQ(a.dist, Distribution::OneWay);
        EXPECT_TRUE(a.diaphragm);
        EXPECT_FALSE(a.shell);
    }
}

TEST(AreaProperties, WallIsAlwaysAShell) {
    App app = app_with(slab_and_wall());
    AreaCopy copy = area_copy(app.doc.project.areas[0]);
    copy.kind = AreaKind::Wall;  // shell box clear
    EXPECT_TRUE(write_area_copy(app.doc, app.results, app.ws, Ix{0}, copy));
    EXPECT_TRUE(app.doc.project.areas[0].shell);
    copy = area_copy(app.doc.project.areas[1]);
    copy.shell = false;  // clearing the box of a wall: a checkpoint, and ticked again
    // The cleared box differs from the stored flag, so this counts as a change and takes a
    // checkpoint before the rule for walls sets the flag again. The call returns true although the
    // area ends up as it began.
    EXPECT_TRUE(write_area_copy(app.doc, app.results, app.ws, Ix{1}, copy));
    EXPECT_TRUE(app.doc.project.areas[1].shell);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
}

TEST(AreaProperties, SizeAndSlabTexts) {
    Project p = slab_and_wall();
    area(p, {0, 1});
    EXPECT_EQ(area_size_text(p, 0), "20.000 m²");  // 4 m × 5 m
    EXPECT_EQ(area_size_text(p, 2), "0.000 m²");   // two joints
    EXPECT_EQ(area_size_text(p, 9), "0.000 m²");
    EXPECT_EQ(slab_type_text(p, 1), "S150");
    EXPECT_EQ(slab_type_text(p, 5), "");
    EXPECT_EQ(area_kind_text(AreaKind::Wall), "Wall");
    // The value lies outside the named enumerators, as damaged data could have it, and the lookup
    // answers with an empty text instead of reading past its names.
    EXPECT_EQ(area_kind_text(AreaKind(9)), "");
}

TEST(AreaProperties, PickRepairsADamagedSlabIndex) {
    Project p = slab_and_wall();
    area(p, {0, 1, 2});
    p.areas[0].slab = 42;
    App app = app_with(p);
    // The copy carries the damaged index 42 unchanged. Picking entry 0 therefore differs from the
    // first area and triggers the write, which repairs area 0 and sets area 2 to the same slab.
    AreaCopy copy = area_copy(app.doc.project.areas[0]);
    copy.slab = 0;  // picked from the popup
    EXPECT_TRUE(write_area_copy(app.doc, app.results, app.ws, Ix{0, 2}, copy));
    EXPECT_EQ(app.doc.project.areas[0].slab, 0u);
    EXPECT_EQ(app.doc.project.areas[2].slab, 0u);
}

TEST(WallOpenings, WallSizeNeedsAWallOfFourCorners) {
    Project p = slab_and_wall(6.0, 3.0);
    const auto s = wall_size(p, 1);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->length, 6.0);
    EXPECT_DOUBLE_EQ(s->height, 3.0);
    set_english(true);
    EXPECT_EQ(wall_size_line(*s), "x from the first corner, sill from the bottom edge; lw = 6.00 m, hw = 3.00 m");
    set_english(false);
    EXPECT_FALSE(wall_size(p, 0));  // a slab
    // Four corners are required because the length is read along the first edge and the height
    // from the corners above it. Each refusal comes back as an empty optional, which callers must
    // check before using the size.
    p.areas[1].joints.push_back(0);
    EXPECT_FALSE(wall_size(p, 1));  // five corners
    p.areas[1].joints = {4, 5, 99, 7};
    EXPECT_FALSE(wall_size(p, 1));  // a corner past the list
    EXPECT_FALSE(wall_size(p, 9));
}

TEST(WallOpenings, DoorsAndWindowsAddedWithTheirDefaults) {
    // door: w = min(0.4 L, 1.0), h = min(0.8 H, 2.1), sill 0, x = (L − w) / 2
    // window: w = min(0.4 L, 1.2), sill = min(0.3 H, 0.9), h = min(0.4 H, 1.2), x = (L − w) / 2
    struct Case {
        double length, height;
        OpeningAction add;
        double x, sill, w, h;
    };
    // In the first two rows the fixed upper limits apply, in the last two the fractions. For 2.0 ×
    // 2.5 the door is min(0.8, 1.0) = 0.8 wide, min(2.0, 2.1) = 2.0 high and starts at (2 − 0.8) /
    // 2 = 0.6.
    const Case cases[] = {
        {6.0, 3.0, OpeningAction::AddDoor, 2.5, 0.0, 1.0, 2.1},
        {6.0, 3.0, OpeningAction::AddWindow, 2.4, 0.9, 1.2, 1.2},
        {2.0, 2.5, OpeningAction::AddDoor, 0.6, 0.0, 0.8, 2.0},
        {1.0, 2.0, OpeningAction::AddWindow, 0.3, 0.6, 0.4, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " × " << c.height << " add " << int(c.add));
        App app = with_results(slab_and_wall(c.length, c.height));
        // For an addition the opening in the request is ignored and the defaults are computed from
        // the wall, so an empty one is passed. The call also drops the results and takes its own
        // checkpoint.
        EXPECT_TRUE(apply_opening_edit(app, 1, {c.add, 0, {}}));
        ASSERT_EQ(app.doc.project.areas[1].openings.size(), 1u);
        expect_opening(app.doc.project.areas[1].openings[0], c.x, c.sill, c.w, c.h);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
        EXPECT_FALSE(app.results.analysis.has_value());
    }
}

TEST(WallOpenings, FittingKeepsTheOpeningInsideAndIsIdempotent) {
    const WallSize wall{6.0, 3.0};
    struct Case {
        const char* name;
        Opening in;
        double x, sill, w, h;
    };
    // The size has to be fitted before the position, since the largest x depends on the width. For
    // the 10 m opening the width becomes 5.8, and then x is limited to 6 − 5.8 − 0.1 = 0.1. Sizes
    // do not go below 0.1 m.
    const Case cases[] = {
        {"dragged to x = 0", {0.0, 0.0, 1.0, 2.1}, 0.1, 0.0, 1.0, 2.1},
        {"10 m wide in a 6 m wall", {2.0, 0.0, 10.0, 2.0}, 0.1, 0.0, 5.8, 2.0},  // w = 6 − 0.2
        {"too tall", {1.0, 0.5, 1.0, 5.0}, 1.0, 0.0, 1.0, 2.9},            // h = 3 − 0.1, sill ≤ 3 − 2.9 − 0.1
        {"past the right end", {5.5, 0.0, 1.0, 1.0}, 4.9, 0.0, 1.0, 1.0},  // x = 6 − 1 − 0.1
        {"below the bottom", {1.0, -1.0, 1.0, 1.0}, 1.0, 0.0, 1.0, 1.0},
        {"too small", {1.0, 1.0, 0.0, 0.0}, 1.0, 1.0, 0.1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opening once = fit_opening(c.in, wall);
        expect_opening(once, c.x, c.sill, c.w, c.h);
        // Fitting twice must change nothing, because an edit is judged by comparing the fitted
        // opening with the stored one. If repeated fitting drifted, an unmoved opening would count
        // as edited and drop the results.
        const Opening twice = fit_opening(once, wall);
        expect_opening(twice, once.x, once.sill, once.w, once.h);
        EXPECT_TRUE(opening_inside(once, wall));
    }
    // a wall lower than 0.2 m: h 0.1, sill 0
    const Opening low = fit_opening({1.0, 0.5, 1.0, 1.0}, WallSize{6.0, 0.15});
    EXPECT_NEAR(low.h, 0.1, 1e-12);
    EXPECT_EQ(low.sill, 0.0);
}

TEST(WallOpenings, EditFitsOnlyTheEditedOpening) {
    App app = app_with(slab_and_wall(6.0, 3.0));
    auto& stored = app.doc.project.areas[1].openings;
    stored = {{-1.0, 0.0, 1.0, 2.0}, {2.0, 0.0, 1.0, 2.0}};  // the first does not fit
    // The request names opening 1, and x = 0 is moved to the 0.1 m margin. Opening 0 lies outside
    // the wall and keeps its stored values, so an edit does not silently move its neighbours.
    EXPECT_TRUE(apply_opening_edit(app, 1, {OpeningAction::Edit, 1, {0.0, 0.0, 1.0, 2.0}}));
    expect_opening(app.doc.project.areas[1].openings[1], 0.1, 0.0, 1.0, 2.0);
    expect_opening(app.doc.project.areas[1].openings[0], -1.0, 0.0, 1.0, 2.0);                  // left until edited
    EXPECT_FALSE(apply_opening_edit(app, 1, {OpeningAction::Edit, 1, {0.05, 0.0, 1.0, 2.0}}));  // fits to the same
    EXPECT_FALSE(apply_opening_edit(app, 1, {OpeningAction::Edit, 5, {1.0, 0.0, 1.0, 1.0}}));   // past the list
}

TEST(WallOpenings, OpeningThatCannotFitIsNotAdded) {
    // 0.15 m long: the fitted door is 0.1 wide at x 0.1 and reaches 0.2 m
    App app = app_with(slab_and_wall(0.15, 2.0));
    // Fitting cannot always succeed, because the minimum size and the margins may exceed the wall.
    // The fitted opening is therefore checked once more before it is stored; a refusal notifies
    // the user and leaves neither an opening nor an undo step.
    EXPECT_FALSE(apply_opening_edit(app, 1, {OpeningAction::AddDoor, 0, {}}));
    EXPECT_TRUE(app.doc.project.areas[1].openings.empty());
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_EQ(notification_texts(app).size(), 1u);
    // 2 m long but 0.05 m high: the window reaches 0.1 m up
    App low = app_with(slab_and_wall(2.0, 0.05));
    EXPECT_FALSE(apply_opening_edit(low, 1, {OpeningAction::AddWindow, 0, {}}));
    EXPECT_TRUE(low.doc.project.areas[1].openings.empty());
}

TEST(WallOpenings, DeleteAndDragCheckpoints) {
    App app = app_with(slab_and_wall(6.0, 3.0));
    app.doc.project.areas[1].openings = {{1.0, 0.0, 1.0, 2.0}};
    // one drag over 30 frames is one undo step
    drag_started(app);
    // Just the first edit after the start of the drag takes a checkpoint; the other 29 write
    // without one. The last position is 1.0 + 0.05 × 30 = 2.5.
    for (int k = 1; k <= 30; ++k)
        EXPECT_TRUE(apply_opening_edit(app, 1, {OpeningAction::Edit, 0, {1.0 + 0.05 * k, 0.0, 1.0, 2.0}}));
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_NEAR(app.doc.project.areas[1].openings[0].x, 2.5, 1e-12);
    undo(app);
    EXPECT_NEAR(app.doc.project.areas[1].openings[0].x, 1.0, 1e-12);  // back to before the drag
    // The undo above emptied the stack, so the count of 1 below belongs to this second drag alone.
    // Without a new start, its edits would not have a checkpoint to return to.
    drag_started(app);                                                // the next drag takes its own
    apply_opening_edit(app, 1, {OpeningAction::Edit, 0, {3.0, 0.0, 1.0, 2.0}});
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    // deleting the only opening: an empty list and one more checkpoint
    EXPECT_TRUE(apply_opening_edit(app, 1, {OpeningAction::Delete, 0, {}}));
    EXPECT_TRUE(app.doc.project.areas[1].openings.empty());
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
}

TEST(FrameProperties, ReleaseAndInsertionEntries) {
    struct Release {
        bool i, j;
        const char* text;
    };
    const Release releases[] = {{false, false, "—"}, {true, false, "I"}, {false, true, "J"}, {true, true, "I & J"}};
    for (const Release& r : releases) {
        SCOPED_TRACE(r.text);
        // release_entry and release_pair have to be inverses, since the popup shows one and writes
        // back through the other. The loop covers all four combinations of two flags.
        const std::size_t entry = release_entry(r.i, r.j);
        EXPECT_STREQ(k_release_entries[entry], r.text);
        EXPECT_EQ(release_pair(entry), std::make_pair(r.i, r.j));
    }
    const std::pair<std::uint8_t, const char*> cardinals[] = {{0, "1 bawah-kiri"},
                                                              {1, "1 bawah-kiri"},
                                                              {5, "5 tengah-tengah"},
                                                              {10, "10 titik berat"},
                                                              {200, "10 titik berat"}};
    for (const auto& [stored, text] : cardinals) {
        SCOPED_TRACE(int(stored));
        // Stored numbers run from 1 to 10 while entries count from 0. Values outside are clamped
        // to the nearest end: 0 shows the first entry and 200 the tenth.
        EXPECT_STREQ(k_cardinal_entries[cardinal_entry(stored)], text);
    }
}

TEST(FrameProperties, LengthEndsAndSectionTexts) {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    joint(p, 0, 0, 0);
    // Three filler joints push the next one to index 4. Its end then reads as 5 on screen, which
    // proves that the texts count from one while the stored indices count from zero.
    for (int k = 0; k < 3; ++k) joint(p, 9, 9, 9);
    joint(p, 3, 4, 0);
    frame(p, 0, 4);
    frame(p, 0, 77);
    EXPECT_EQ(frame_length_text(p, 0), "5.000 m");  // 3-4-5
    EXPECT_EQ(frame_length_text(p, 1), "0.000 m");  // an end past the list
    EXPECT_EQ(frame_ends_text(p.frames[0]), "1 → 5");
    ASSERT_FALSE(p.sections.empty());
    EXPECT_EQ(section_text(p, 0), p.sections[0].name);
    EXPECT_EQ(section_text(p, p.sections.size()), "");
}

TEST(FrameProperties, WritesOfEachRow) {
    Project p = two_storey();
    p.frames[2].rigid_i = 0.3;
    p.frames[2].rigid_j = 0.4;
    p.frames[2].beta = 30.0;
    p.frames[4].rigid_i = 0.1;
    p.frames[4].section = 1;
    // The row shows the first frame, so its copy comes from frame 2. Frame 4 starts with other
    // zones and another section, which makes it visible what a write carries over from frame 2 and
    // what it leaves.
    const Ix frames{2, 4, 99};  // 99: a stale index, skipped
    struct Case {
        const char* name;
        FrameField field;
        std::function<void(PFrame&)> edit;
        std::size_t checkpoints;
        std::function<void(const PFrame& now, const PFrame& before)> check;
    };
    const Case cases[] = {
        {"section: only the section", FrameField::Section, [](PFrame& f) { f.section = 2; }, 1,
         [](const PFrame& f, const PFrame& before) {
             EXPECT_EQ(f.section, 2u);
             EXPECT_EQ(f.rigid_i, before.rigid_i);  // each keeps its own zones
         }},
        {"rigid zone: both ends of the copy", FrameField::RigidZones, [](PFrame& f) { f.rigid_j = 0.5; }, 1,
         [](const PFrame& f, const PFrame&) {
             EXPECT_EQ(f.rigid_i, 0.3);
             EXPECT_EQ(f.rigid_j, 0.5);
         }},
        {"negative rigid zone stored as 0", FrameField::RigidZones, [](PFrame& f) { f.rigid_i = -0.2; }, 1,
         [](const PFrame& f, const PFrame&) {
             EXPECT_EQ(f.rigid_i, 0.0);
             EXPECT_EQ(f.rigid_j, 0.4);
         }},
        {"release pair", FrameField::Release, [](PFrame& f) { std::tie(f.release_i, f.release_j) = release_pair(2); },
         1,
         [](const PFrame& f, const PFrame&) {
             EXPECT_FALSE(f.release_i);
             EXPECT_TRUE(f.release_j);
         }},
        {"beta without a checkpoint", FrameField::Beta, [](PFrame& f) { f.beta = -45.0; }, 0,
         [](const PFrame& f, const PFrame&) { EXPECT_EQ(f.beta, -45.0); }},
        {"insertion point", FrameField::Cardinal, [](PFrame& f) { f.cardinal = 1; }, 1,
         [](const PFrame& f, const PFrame&) { EXPECT_EQ(f.cardinal, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = with_results(p);
        app.ws.view_mode = ViewMode::Results;
        // The edit goes into a copy, and the field argument tells the write which part of it to
        // carry over. For RigidZones both ends go: frame 4 had 0.1 at its first end and receives
        // 0.3 from frame 2.
        PFrame copy = app.doc.project.frames[frames.front()];
        c.edit(copy);
        write_frame_field(app.doc, app.results, app.ws, frames, c.field, copy);
        // Beta is the one row that expects no checkpoint, yet it drops the results and leaves the
        // results view like the others. An undo step for a change of angle must come from the
        // caller.
        EXPECT_EQ(app.doc.history.undo_stack.size(), c.checkpoints);
        EXPECT_FALSE(app.results.analysis.has_value());
        EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
        for (const std::size_t k : {2u, 4u}) {
            SCOPED_TRACE(k);
            // The second argument is the same frame in the untouched project, so a check can
            // demand that a value stayed its own, such as the differing rigid zones after a change
            // of section.
            c.check(app.doc.project.frames[k], p.frames[k]);
        }
        EXPECT_EQ(app.doc.project.frames[3].rigid_i, 0.0);  // not selected
    }
}

TEST(FrameProperties, RigidZoneDragOverManyFramesIsOneUndoStep) {
    App app = app_with(two_storey());
    // An existing entry shows that the drag adds to the stack without pushing old steps out. The
    // result is 1 + 1 = 2 entries, not 61 for the 60 writes and not one per frame selected.
    app.doc.history.undo_stack.push_back(app.doc.project);  // earlier history
    const Ix frames{0, 1, 2, 3, 4, 5};
    drag_started(app);
    PFrame copy = app.doc.project.frames[0];
    for (int k = 1; k <= 60; ++k) {
        copy.rigid_i = 0.01 * k;
        write_frame_field(app.doc, app.results, app.ws, frames, FrameField::RigidZones, copy);
    }
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);  // the earlier entry survives
    for (const std::size_t k : frames) EXPECT_NEAR(app.doc.project.frames[k].rigid_i, 0.6, 1e-12);
    // The checkpoint was taken before the first write, so one undo brings the six frames from 0.6
    // back to 0, and not to 0.59, the value of the previous step.
    undo(app);
    for (const std::size_t k : frames) EXPECT_EQ(app.doc.project.frames[k].rigid_i, 0.0);
}

TEST(FrameProperties, AutoZonesOnlyOnTheSelectedFrames) {
    App app = with_results(two_storey());
    // The automatic zones are scaled by this workspace factor, so it is set explicitly to keep the
    // expected lengths above zero. The test asks for positive values and does not fix the numbers.
    app.ws.rigid_zone_factor = 1.0;
    write_frame_field(app.doc, app.results, app.ws, Ix{4}, FrameField::AutoZones,
                      app.doc.project.frames[4]);  // beam between columns
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_GT(app.doc.project.frames[4].rigid_i, 0.0);
    EXPECT_GT(app.doc.project.frames[4].rigid_j, 0.0);
    for (const std::size_t k : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(app.doc.project.frames[k].rigid_i, 0.0);
        EXPECT_EQ(app.doc.project.frames[k].rigid_j, 0.0);
    }
}

TEST(JointSupports, PresetsAndRestraints) {
    App app = app_with(two_storey());  // joints 0, 1 fixed; 2–5 free
    // A preset button does not compare with the present state: it takes a step even where the
    // joints are fixed already. write_restraints, below, does compare and stays silent when
    // nothing differs.
    apply_support_preset(app.doc, app.results, app.ws, Ix{0, 1},
                         SupportPreset::Fixed);  // already fixed: still one step
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(app.doc.project.joints[0].restraint, preset_restraint(SupportPreset::Fixed));

    app.doc.project.joints[2].restraint = preset_restraint(SupportPreset::Pinned);
    std::array<bool, 6> flags = app.doc.project.joints[2].restraint;                // the lower joint's flags
    // The flags are compared with the first joint of the list. Joint 3 is still free and differs
    // from them, but as joint 2 is unchanged nothing is written; after the tick both receive the
    // full set of six flags.
    EXPECT_FALSE(write_restraints(app.doc, app.results, app.ws, Ix{2, 3}, flags));  // unchanged: nothing
    flags[5] = true;                                                                // "RZ" ticked
    EXPECT_TRUE(write_restraints(app.doc, app.results, app.ws, Ix{2, 3}, flags));
    const std::array<bool, 6> expected{true, true, true, false, false, true};
    EXPECT_EQ(app.doc.project.joints[2].restraint, expected);
    EXPECT_EQ(app.doc.project.joints[3].restraint, expected);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);

    const std::pair<SupportPreset, std::array<bool, 6>> presets[] = {
        {SupportPreset::Pinned, {true, true, true, false, false, false}},
        {SupportPreset::Roller, {false, false, true, false, false, false}},
        {SupportPreset::Free, {false, false, false, false, false, false}},
    };
    for (const auto& [preset, pattern] : presets) EXPECT_EQ(preset_restraint(preset), pattern);
}

TEST(JointSupports, MoveTakesNoCheckpointAndUndoGoesToTheLastOne) {
    App app = with_results(two_storey());
    EXPECT_TRUE(move_joint(app.doc, app.results, app.ws, 2, {0.0, 0.0, 4.5}));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_FALSE(app.results.analysis.has_value());
    apply_support_preset(app.doc, app.results, app.ws, Ix{2}, SupportPreset::Pinned);  // the checkpoint holds z 4.5
    // This move comes after the checkpoint and takes none of its own. The undo below therefore
    // takes back the support and the move together: z returns to 4.5, not to 5.0 and not to the
    // starting 4.0.
    EXPECT_TRUE(move_joint(app.doc, app.results, app.ws, 2, {0.0, 0.0, 5.0}));
    EXPECT_FALSE(move_joint(app.doc, app.results, app.ws, 2, {0.0, 0.0, 5.0}));
    EXPECT_FALSE(move_joint(app.doc, app.results, app.ws, 42, {0.0, 0.0, 5.0}));
    undo(app);
    EXPECT_EQ(app.doc.project.joints[2].pos.z, 4.5);
    EXPECT_EQ(app.doc.project.joints[2].restraint, (std::array<bool, 6>{}));
}

TEST(JointSupports, FootingChoiceDropsTheDesignOnly) {
    Project p = two_storey();
    p.foundations.push_back(Foundation{"F1"});
    p.foundations.push_back(Foundation{"F2"});
    p.joints[0].foundation = 7;  // past the list
    App app = with_results(p);
    EXPECT_EQ(foundation_text(app.doc.project, app.doc.project.joints[0].foundation), "otomatis");
    EXPECT_EQ(foundation_text(app.doc.project, std::nullopt), "otomatis");
    EXPECT_EQ(foundation_text(app.doc.project, 1), "F2");

    // Joint 0 holds the stale index 7, which is displayed as automatic but is stored as a value.
    // Writing none is a real change for it, hence true, even though the displayed text stays the
    // same.
    EXPECT_TRUE(write_foundation(app.doc, app.results, Ix{0, 1}, std::nullopt));  // "otomatis" writes none to both
    EXPECT_FALSE(app.doc.project.joints[0].foundation);
    EXPECT_FALSE(app.doc.project.joints[1].foundation);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.results.analysis.has_value());
    EXPECT_FALSE(app.results.design.has_value());

    app.results.design = DesignResults{};
    // Now both joints hold none, so the same write returns false and keeps the design that was
    // just put back. The comparison looks at the stored value and not at the text.
    EXPECT_FALSE(write_foundation(app.doc, app.results, Ix{0, 1}, std::nullopt));  // unchanged: the design stays
    EXPECT_TRUE(app.results.design.has_value());
    EXPECT_TRUE(write_foundation(app.doc, app.results, Ix{0, 1}, 1));
    EXPECT_EQ(app.doc.project.joints[1].foundation, std::optional<std::size_t>(1));
}

// ---------------------------------------------------------------- Tables and settings sections

namespace {

// Joints at the elevations (one free joint each, at the origin in plan).
Project joints_at(std::initializer_list<double> zs) {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    // A joint's index follows the order of the list, which need not ascend; tests use this to show
    // that the level functions sort by themselves.
    for (const double z : zs) joint(p, 0.0, 0.0, z);
    return p;
}

}  // namespace

TEST(LevelRows, LevelAboveTheTopRepeatsTheLastStorey) {
    struct Case {
        const char* name;
        std::vector<double> joints;
        double expected;  // m
    };
    const Case cases[] = {
        {"three storeys of 3.5 m: 7 + (7 − 3.5)", {0.0, 3.5, 7.0}, 10.5},
        {"one level: 0 + 4", {0.0}, 4.0},
        {"no level: 4", {}, 4.0},
        // 6.4003 + (6.4003 − 3.2) = 9.6006, to the millimetre 9.601
        {"rounded to the millimetre", {0.0, 3.2, 6.4003}, 9.601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(joints_at({}));
        // The builder takes an initializer list and the table holds vectors, so it is called empty
        // here and the joints are added one at a time. Starting without joints also gives the row
        // that has no level.
        for (const double z : c.joints) joint(app.doc.project, 0.0, 0.0, z);
        add_level_above_top(app.doc.project);
        ASSERT_EQ(app.doc.project.level_defs.size(), 1u);
        EXPECT_NEAR(app.doc.project.level_defs[0], c.expected, 1e-12);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
    }
}

TEST(LevelRows, NewLevelOnlyWhereNoLevelIsWithinAMillimetre) {
    Project p = joints_at({0.0, 3.5});
    // 3.5005 lies 0.5 mm from the level at 3.5 and is refused; 3.502 lies 2 mm away and is stored.
    // The check covers levels made by joints, since the definition list is still empty at this
    // point.
    EXPECT_FALSE(add_construction_level(p, 3.5005));
    EXPECT_TRUE(p.level_defs.empty());
    EXPECT_TRUE(add_construction_level(p, 3.502));
    EXPECT_EQ(p.level_defs, std::vector<double>({3.502}));
}

TEST(LevelRows, EmptyLevelShowsRemovableAndGoes) {
    App app = app_with(joints_at({0.0, 4.0}));
    app.doc.project.level_defs = {12.0, 5.0, 12.00005};
    const std::vector<LevelRow> rows = level_row_models(app.doc, app.ws, level_lists(app.doc.project));
    ASSERT_EQ(rows.size(), 4u);  // 12, 5, 4, 0: highest first; 12.00005 is the level at 12
    EXPECT_DOUBLE_EQ(rows[0].elevation, 12.0);
    // Rows are listed from the top down, while the position refers to the ascending list 0, 4, 5,
    // 12. The highest row thus has position 3; opening a plan uses this position and not the row
    // number.
    EXPECT_EQ(rows[0].position, 3u);
    EXPECT_FALSE(rows[0].has_joints);
    EXPECT_FALSE(rows[1].has_joints);
    EXPECT_TRUE(rows[2].has_joints);
    EXPECT_TRUE(rows[3].has_joints);
    EXPECT_EQ(rows[3].text, "Lantai Dasar (0.00)");
    // Removal takes out the definitions that count as this level, so 12.00005 goes along with
    // 12.0. If it stayed, the row would come straight back. The levels left are 0, 4 and 5.
    remove_construction_level(app.doc.project, 12.0);
    EXPECT_EQ(app.doc.project.level_defs, std::vector<double>({5.0}));
    EXPECT_EQ(level_elevations(app.doc.project).size(), 3u);
}

TEST(LevelRows, ListsFromOneSortAreTheModelsLevels) {
    // 4.00005 is one level with 4 (within 1e-4 m), 4.0008 its own; 7.5 only a construction level.
    Project p = joints_at({4.0008, 0.0, 4.00005, 4.0, 8.0});
    p.level_defs = {7.5, 0.00002};
    const LevelLists l = level_lists(p);
    // The lists are built together from one sort, and they must equal what the separate model
    // functions return. In a cluster the lowest value stands for the level: 4.0 is kept although
    // 4.00005 comes earlier in the input.
    EXPECT_EQ(l.joint_levels, joint_elevations(p));
    EXPECT_EQ(l.levels, level_elevations(p));
    EXPECT_EQ(l.levels, std::vector<double>({0.0, 4.0, 4.0008, 7.5, 8.0}));
}

TEST(LevelRows, ElevationInTheDisplayUnit) {
    Sandbox sandbox;
    App app = app_with(joints_at({0.0, 4.0}));
    LengthUnit cm(1);
    const std::vector<LevelRow> rows = level_row_models(app.doc, app.ws, level_lists(app.doc.project));
    ASSERT_EQ(rows.size(), 2u);
    // 4 m = 400 cm: one decimal from 100 up to 1000
    EXPECT_TRUE(rows[0].text.ends_with(" (400.0)")) << rows[0].text;
}

TEST(LevelRows, LevelClickUsesTheFirstPlanPaneElseTheActiveOne) {
    App app = app_with(joints_at({0.0, 4.0, 8.0}));
    app.ws.views[1].show_all_planes = true;
    app.ws.views[1].fit_pending = false;
    // An existing plan pane is reused before any other is changed. Its all-planes mode is switched
    // off, or the chosen level would not stand out, and the view is not refitted because the pane
    // was a plan already.
    open_level_plan(app.ws, 2);  // start views: pane 1 is the XY plan, hidden in the one-pane layout
    EXPECT_EQ(app.ws.active_pane, 1u);
    EXPECT_EQ(app.ws.views[1].plane, 2u);
    EXPECT_FALSE(app.ws.views[1].show_all_planes);
    EXPECT_FALSE(app.ws.views[1].fit_pending);
    EXPECT_EQ(app.ws.views[0].kind, ViewKind::ThreeD);
    const std::vector<LevelRow> rows = level_row_models(app.doc, app.ws, level_lists(app.doc.project));
    EXPECT_TRUE(rows[0].shown);  // the 8 m level, position 2
    EXPECT_FALSE(rows[1].shown);

    // With no plan pane left, the active pane has to be converted. That sets the plan kind, the
    // orthogonal projection and a pending fit, as the old elevation framing does not suit a plan;
    // the other panes stay elevations.
    for (View& v : app.ws.views) {
        v.kind = ViewKind::ElevXZ;
        v.ortho = false;
        v.fit_pending = false;
    }
    app.ws.active_pane = 2;
    open_level_plan(app.ws, 1);
    EXPECT_EQ(app.ws.views[2].kind, ViewKind::PlanXY);
    EXPECT_TRUE(app.ws.views[2].ortho);
    EXPECT_TRUE(app.ws.views[2].fit_pending);
    EXPECT_EQ(app.ws.views[2].plane, 1u);
    EXPECT_EQ(app.ws.active_pane, 2u);
    EXPECT_EQ(app.ws.views[1].kind, ViewKind::ElevXZ);
}

TEST(LevelRows, SelectReplacesTheSelectionWithTheLevel) {
    // two_storey: joints 2, 3 at 4 m; columns 0, 1 end there, beam 4 lies there.
    App app = app_with(two_storey());
    app.ws.selection.joints = {0};
    app.ws.selection.frames = {5};
    // 4.0005 is within 1 mm of the joints at 4 m. A column belongs to the level at its top, so the
    // columns that start at 4 m are not taken. The earlier joint and frame selections are
    // replaced.
    select_level_contents(app.doc, app.ws, 4.0005);
    EXPECT_EQ(app.ws.selection.joints, std::set<std::size_t>({2, 3}));
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({0, 1, 4}));
    select_level_contents(app.doc, app.ws, 6.0);  // no joint there: nothing happens
    EXPECT_EQ(app.ws.selection.joints, std::set<std::size_t>({2, 3}));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

TEST(GridRows, CoordinatesJoinedInTheDisplayUnit) {
    Sandbox sandbox;
    const std::vector<double> x{0.0, 6.0, 12.0};
    EXPECT_EQ(join_lengths(x), "0.00 · 6.00 · 12.00");
    EXPECT_EQ(join_lengths({}), "");
    LengthUnit mm(2);
    // The number of decimals depends on the size of the displayed value and not on the unit: 0
    // keeps two decimals in millimetres as well, while values of a thousand and more have none.
    EXPECT_EQ(join_lengths(x), "0.00 · 6000 · 12000");
}

TEST(GridRows, AddedLineStoredTwiceShownOnce) {
    Project p = two_storey();  // columns at x 0 and 6
    add_grid_line(p, 0, 18.0);
    // The second argument is the axis, 0 for x and 1 for y. The stored list keeps duplicates as
    // entered, and grid_lines merges them with the column positions into one sorted list without
    // repeats.
    add_grid_line(p, 0, 18.0);
    add_grid_line(p, 1, 3.0);
    EXPECT_EQ(p.grid_defs[0], std::vector<double>({18.0, 18.0}));
    EXPECT_EQ(p.grid_defs[1], std::vector<double>({3.0}));
    EXPECT_EQ(grid_lines(p).x, std::vector<double>({0.0, 6.0, 18.0}));
}

TEST(JointTable, SupportWords) {
    struct Case {
        std::array<bool, 6> restraint;  // UX UY UZ RX RY RZ
        const char* word;
    };
    // The three named supports need an exact pattern. A pinned support with one more rotation
    // held, or a single held direction, matches none of them and is called custom.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1}, "Jepit"}, {{1, 1, 1, 0, 0, 0}, "Sendi"},  {{0, 0, 1, 0, 0, 0}, "Rol"},
        {{0, 0, 0, 0, 0, 0}, "—"},     {{1, 1, 1, 0, 0, 1}, "Custom"}, {{1, 0, 0, 0, 0, 0}, "Custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        PJoint j;
        j.restraint = c.restraint;
        j.spring = {1e3, 0, 0, 0, 0, 0};  // springs play no part
        EXPECT_STREQ(support_word(j), c.word);
    }
}

TEST(JointTable, EditTakesTheWantedCheckpointBeforeWriting) {
    App app = app_with(two_storey());
    PanelRequests r;
    r.checkpoint_wanted = true;
    // The arguments are joint 1, axis 0 and the new value. The wanted checkpoint is taken before
    // the write, so the saved project still holds x = 6.0, and the request is cleared, so later
    // frames of the same drag write without another step.
    apply_joint_edit(app.doc, r, 1, 0, 4.2);
    ASSERT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_DOUBLE_EQ(app.doc.history.undo_stack.back().joints[1].pos.x, 6.0);  // the project before the edit
    EXPECT_DOUBLE_EQ(app.doc.project.joints[1].pos.x, 4.2);
    EXPECT_TRUE(r.model_changed);
    apply_joint_edit(app.doc, r, 1, 0, 4.3);  // the same drag, a later frame
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    apply_joint_edit(app.doc, r, 99, 0, 1.0);  // past the list: nothing written
    EXPECT_EQ(app.doc.project.joints.size(), 6u);
}

TEST(JointTable, AddJointIsOneUndoStep) {
    App app = app_with(two_storey());
    PanelRequests r;
    // No checkpoint was requested, so the function takes its own; adding is one click and not a
    // drag. The joint starts free at the origin and is not selected.
    add_table_joint(app.doc, r);
    ASSERT_EQ(app.doc.project.joints.size(), 7u);
    const Vec3 origin = app.doc.project.joints[6].pos;
    EXPECT_TRUE(origin.x == 0.0 && origin.y == 0.0 && origin.z == 0.0);
    EXPECT_STREQ(support_word(app.doc.project.joints[6]), "—");
    EXPECT_TRUE(r.model_changed);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    undo(app);
    EXPECT_EQ(app.doc.project.joints.size(), 6u);
}

TEST(JointTable, RemoveFreeJointsLeavesAnEmptySelection) {
    App app = app_with(two_storey());
    const std::size_t free_support = joint(app.doc.project, 9.0, 0.0, 0.0, true);  // a support, no member
    joint(app.doc.project, 3.0, 0.0, 4.0);
    // Both new joints belong to no member, and the support is removed like the free one. Removing
    // joints renumbers the rest, so the whole selection is cleared, frames included, instead of
    // being left with stale indices.
    app.ws.selection.joints = {free_support, 7};
    app.ws.selection.frames = {2};
    PanelRequests r;
    remove_free_joints(app.doc, app.ws, r);
    EXPECT_EQ(app.doc.project.joints.size(), 6u);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_TRUE(r.model_changed);
    undo(app);
    ASSERT_EQ(app.doc.project.joints.size(), 8u);
    EXPECT_DOUBLE_EQ(app.doc.project.joints[6].pos.x, 9.0);
}

TEST(ElementTable, LabelsAndKindWordsAgree) {
    Project p = two_material_project();
    p.sections[0].role = Role::Auto;
    p.sections[1].role = Role::Auto;
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 0, 0, 4), c = joint(p, 6, 0, 4), d = joint(p, 6, 0, 0);
    frame(p, a, b);                         // column
    frame(p, b, c, 1);                      // beam
    frame(p, d, c);                         // column
    // frame returns the index of the member it adds, which gives direct access to its flag. The
    // vector may grow during the call, but the element is looked up after it, so the reference is
    // valid.
    p.frames[frame(p, a, c)].truss = true;  // truss
    frame(p, a, c);                         // brace: |Δz|/L = 4 / 7.2
    const std::vector<std::string> labels = member_labels(p);
    // Each kind has its own running number in model order: the second column is K2 although it is
    // the third member. The numbers therefore change when a member is inserted or changes its
    // kind.
    EXPECT_EQ(labels, std::vector<std::string>({"K1", "B1", "K2", "T1", "BR1"}));
    const char* id[] = {"Kolom", "Balok", "Kolom", "Truss", "Bresing"};
    const char* en[] = {"Column", "Beam", "Column", "Truss", "Brace"};
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(element_row(p, k).kind, id[k]);
        set_english(true);
        EXPECT_STREQ(element_row(p, k).kind, en[k]);
        set_english(false);
    }
    const ElementRow first = element_row(p, 0);
    EXPECT_EQ(first.i, "1");
    EXPECT_EQ(first.j, "2");
    EXPECT_EQ(first.section, p.sections[0].name);
    EXPECT_EQ(element_hover(0), "Nomor urut #1");
    set_english(true);
    EXPECT_EQ(element_hover(0), "Index #1");
    set_english(false);
}

TEST(ElementTable, KindByInclination) {
    // Members 10 m long rising ratio × 10 m: the boundary ratios come out exact in doubles.
    struct Case {
        double ratio;  // |Δz| / L
        const char* word;
    };
    const Case cases[] = {{0.999, "Bresing"}, {0.2, "Bresing"}, {0.19, "Balok"}, {0.0, "Bresing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Project p = two_material_project();
        p.sections[0].role = Role::Auto;
        const double dz = c.ratio * 10.0;
        const std::size_t a = joint(p, 0, 0, 0);
        // Ratio 0 stands for a member of zero length and needs two coincident joints. The general
        // formula would give sqrt(100) = 10 m horizontally, a proper beam. Otherwise the
        // horizontal part is chosen so that the length is 10 m, as for ratio 0.2: sqrt(100 − 4).
        const std::size_t b = c.ratio == 0.0 ? joint(p, 0, 0, 0) : joint(p, std::sqrt(100.0 - dz * dz), 0, dz);
        frame(p, a, b);
        // The limits are tested at their exact values, so a rounding error in the ratio would move
        // a member to the other side. This check stops the test before a wrong word is blamed on
        // the classification.
        ASSERT_EQ(is_vertical(p, 0).second, c.ratio);
        EXPECT_STREQ(element_row(p, 0).kind, c.word);
    }
}

TEST(ElementTable, IndicesPastTheirListsShowQuestionMarks) {
    Project p = two_storey();
    p.frames[0].section = 99;
    p.frames[1].j = 99;
    // A damaged index spoils just its own column: the frame with the bad section still shows its
    // joints, and the one with the bad end still shows the good end, counted from one.
    const ElementRow bad_section = element_row(p, 0), bad_joint = element_row(p, 1);
    EXPECT_EQ(bad_section.section, "?");
    EXPECT_EQ(bad_section.i, "1");
    EXPECT_EQ(bad_joint.j, "?");
    EXPECT_EQ(bad_joint.i, "2");
}

TEST(AreaTable, Lines) {
    Project p = two_material_project();
    // The name is copied before the list is emptied further down. Area 1 points past the list and
    // falls back to this last type; with the list empty there is nothing to fall back to and a
    // dash is shown.
    const std::string slab = p.slab_types.back().name;
    const std::size_t a = joint(p, 0, 0, 4), b = joint(p, 4, 0, 4), c = joint(p, 4, 6, 4), d = joint(p, 0, 6, 4);
    area(p, {a, b, c, d});  // 4 × 6 m
    area(p, {a, b});        // fewer than three joints
    area(p, {a, b, 99});    // a corner past the joint list
    p.areas[1].slab = 50;   // past the slab list: the last slab type
    p.areas[1].kind = AreaKind::Wall;
    EXPECT_EQ(area_line(p, 0), "A1 · " + p.slab_types[0].name + " · Slab · 24.00 m²");
    EXPECT_EQ(area_line(p, 1), "A2 · " + slab + " · Wall · 0.00 m²");
    // A corner that does not exist leaves the size unknown, shown as a question mark. Two valid
    // joints, by contrast, are a known shape without surface and give 0.00.
    EXPECT_EQ(area_line(p, 2), "A3 · " + p.slab_types[0].name + " · Slab · ? m²");
    p.slab_types.clear();
    EXPECT_EQ(area_line(p, 1), "A2 · — · Wall · 0.00 m²");
}

TEST(AreaTable, ClickLeavesOnlyThatArea) {
    App app = app_with(two_storey());
    area(app.doc.project, {0, 1, 3, 2});
    app.ws.selection.joints = {0, 1};
    app.ws.selection.frames = {2};
    select_only_area(app.ws, 0);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_EQ(app.ws.selection.areas, std::set<std::size_t>({0}));
}

TEST(DrawingSettings, PaperValuesAndFaces) {
    const auto options = paper_options();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_STREQ(options[2].text, "A3 (420 × 297)");
    // The list is ordered for display and not by stored value: A3 comes last but is stored as 1,
    // and A2 before it as 2. Using the row number as the value would swap the two sizes.
    EXPECT_EQ(options[2].value, 1);  // A3 is 1, A2 is 2
    EXPECT_EQ(options[1].value, 2);
    struct Case {
        std::uint8_t paper;
        const char* face;
    };
    // An unknown value shows the A1 face in the panel, the same as value 0, while paper_text for
    // the same value answers with a question mark.
    for (const Case c : {Case{0, "A1"}, Case{1, "A3"}, Case{2, "A2"}, Case{7, "A1"}}) {
        SCOPED_TRACE(int(c.paper));
        EXPECT_STREQ(paper_face(c.paper), c.face);
    }
    EXPECT_EQ(paper_text(7), "?");  // the drawings' own text keeps its answer
}

TEST(DrawingSettings, DisplayFlagsAreTheLoadSwitches) {
    const auto flags = display_flags();
    ASSERT_EQ(flags.size(), 11u);
    App app;
    // An entry holds a function that returns a reference into the given workspace, so the
    // assignment writes straight to the field. The same table thus serves for reading and for
    // writing a checkbox.
    flags[6].flag(app.ws) = true;  // "Tampilkan beban"
    EXPECT_TRUE(app.ws.load_display.show_loads);
    // Comparing function addresses shows which field a row is bound to without drawing the panel.
    // Positions 8 and 10 are fixed by these checks, so a row inserted above them makes the test
    // fail.
    EXPECT_EQ(flags[8].flag, WorkspaceFlag(ws_field<&Workspace::load_display, &LoadDisplay::all_cases>));
    EXPECT_EQ(flags[10].flag, WorkspaceFlag(ws_field<&Workspace::load_display, &LoadDisplay::unloaded_highlight>));
    EXPECT_EQ(project_info_rows().size(), 9u);
}
