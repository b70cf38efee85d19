// The selection context menu: titles, the conditions of its sections, and its edits with
// their checkpoints (sections, releases, insertion points, rotations, division order, similar
// selection, area flags, supports, footings, groups).
#include "app/ctxmenu.hpp"
#include "app/draw_tools.hpp"

#include "app/ribbons.hpp"
#include "app/workflow.hpp"
#include "fixtures/app_fixture.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The two-storey frame with a wall (area 0) and a slab (area 1) between its first-floor joints.
App frame_app() {
    // The tests below count on the fixture's order: frames 0 and 1 are the lower columns, 2 and 3
    // the upper ones, 4 is the first-floor beam and 5 the roof beam. The area corners run around
    // the outline, hence 3 before 2.
    Project p = two_storey();
    area(p, {0, 1, 3, 2});
    p.areas[0].kind = AreaKind::Wall;
    area(p, {2, 3, 5, 4});
    return app_with(p);
}

}  // namespace

// A single object is named by its kind, its number counted from 1 and its section or slab type, so
// frame 4 reads "#5". As soon as more is selected, the title gives counts instead.
TEST(ContextMenu, TitlesNameTheOneObjectOrTheCounts) {
    Sandbox sb;
    App app = frame_app();
    const Project& p = app.doc.project;
    app.ws.selection.frames = {4};  // the first-floor beam: before a design, its number alone
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "Balok #5 · " + p.sections[p.frames[4].section].name);
    // The selection is emptied before each new pick; a frame left over would turn the title into
    // counts.
    app.ws.selection = {};
    app.ws.selection.frames = {1};
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "Kolom #2 · " + p.sections[p.frames[1].section].name);
    app.ws.selection = {};
    app.ws.selection.areas = {0};
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "Dinding A1 · " + p.slab_types[p.areas[0].slab].name);
    app.ws.selection = {};
    app.ws.selection.areas = {1};
    set_english(true);
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "Slab A2 · " + p.slab_types[p.areas[1].slab].name);
    set_english(false);
    // The title must check the index before it reads the slab list. The separator stays, with
    // nothing after it.
    app.doc.project.areas[1].slab = 99;  // a slab type past the list: an empty name
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "Pelat A2 · ");

    struct Support {
        std::array<bool, 6> r;
        const char* word;
    };
    // The first three flags hold the translations and the last three the rotations. Only the exact
    // patterns have a name: all translations is a pin, all six a fixed base, the vertical one
    // alone a roller. Any other mixture is "Custom", and no restraint at all a dash.
    const Support supports[] = {{{true, true, true, false, false, false}, "Sendi"},
                                {{true, true, true, true, true, true}, "Jepit"},
                                {{false, false, true, false, false, false}, "Rol"},
                                {{}, "—"},
                                {{true, false, false, false, false, false}, "Custom"}};
    for (const Support& s : supports) {
        SCOPED_TRACE(s.word);
        // Each row gets its own app, so the mixed selection made below does not depend on the last
        // pattern tried. Joint index 5 is shown as 6.
        App j = frame_app();
        j.doc.project.joints[5].restraint = s.r;
        j.ws.selection.joints = {5};
        EXPECT_EQ(context_menu_title(j.doc, j.results, j.ws), std::string("Joint 6 · ") + s.word);
    }
    // The braces fill joints, frames and areas in that order, while the title counts members,
    // areas and joints: three joints, two frames and one area give "2 elemen · 1 area · 3 joint".
    app.ws.selection = {{0, 1, 2}, {0, 4}, {1}};
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "2 elemen · 1 area · 3 joint");
    set_english(true);
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws), "2 members · 1 areas · 3 joint");
}

// Each part of the menu has its own condition, and each is tried both met and unmet. The steps
// build on one another: results reset or set in one step still hold in the next.
TEST(ContextMenu, SectionsShowByTheSelectionAndTheResults) {
    App app = frame_app();
    app.ws.selection = {{0, 1, 2}, {0, 4}, {1}};
    // Empty results are enough, because the conditions ask whether results exist and not what is
    // in them.
    app.results.analysis.emplace();
    app.results.design.emplace();
    EXPECT_FALSE(context_frame_results(app.doc, app.results, app.ws));  // two frames
    EXPECT_FALSE(context_slab_items(app.results, app.ws));              // frames selected too
    EXPECT_FALSE(context_joint_items(app.doc, app.results, app.ws));
    app.ws.selection = {};
    app.ws.selection.frames = {4};
    EXPECT_TRUE(context_frame_results(app.doc, app.results, app.ws));
    app.results.analysis.reset();
    app.results.design.reset();
    EXPECT_FALSE(context_frame_results(app.doc, app.results, app.ws));
    app.ws.selection = {};
    app.ws.selection.areas = {1};
    EXPECT_FALSE(context_slab_items(app.results, app.ws));
    // Only the design is put back. The slab items need no analysis, whereas the joint items below
    // stay hidden until there is one.
    app.results.design.emplace();
    EXPECT_TRUE(context_slab_items(app.results, app.ws));
    app.ws.selection = {};
    app.ws.selection.joints = {0};
    EXPECT_FALSE(context_joint_items(app.doc, app.results, app.ws));  // no analysis
    app.results.analysis.emplace();
    EXPECT_TRUE(context_joint_items(app.doc, app.results, app.ws));
    EXPECT_TRUE(joint_is_support(app.doc.project.joints[0]));
    EXPECT_FALSE(joint_is_support(app.doc.project.joints[2]));
    // A spring alone makes a joint a support, even with no restraint set.
    PJoint spring;
    spring.spring[2] = 1000.0;
    EXPECT_TRUE(joint_is_support(spring));

    // Move, Copy and Delete on MODEL and LOADS only; the wall-load item on LOADS with a beam
    for (const WorkflowTab tab : k_workflow_tabs) {
        app.ws.workflow_tab = tab;
        EXPECT_EQ(context_edit_items(app.ws), tab == WorkflowTab::Model || tab == WorkflowTab::Loads) << int(tab);
    }
    app.ws.workflow_tab = WorkflowTab::Loads;
    app.ws.selection = {};
    app.ws.selection.frames = {0, 1};  // columns only
    EXPECT_FALSE(context_wall_load_item(app.doc, app.ws));
    // One beam among the selected columns is enough for the wall-load item; the selection need not
    // consist of beams alone.
    app.ws.selection.frames.insert(5);
    EXPECT_TRUE(context_wall_load_item(app.doc, app.ws));
    app.ws.workflow_tab = WorkflowTab::Model;
    EXPECT_FALSE(context_wall_load_item(app.doc, app.ws));
}

// The number of undo steps follows the edits and not the frames: four edits on two valid frames
// leave four steps.
TEST(ContextMenu, FrameEditsTakeOneCheckpointEach) {
    Sandbox sb;
    App app = frame_app();
    app.ws.selection.frames = {4, 5, 42};  // an index past the list is skipped
    // Set only so that its loss can be seen after the first edit.
    app.results.analysis.emplace();
    assign_frame_releases(app.doc, app.results, app.ws, release_rows()[3].i, release_rows()[3].j);
    EXPECT_FALSE(app.results.analysis);  // the checkpoint dropped the results
    assign_frame_cardinal(app.doc, app.results, app.ws, 8);
    // The rows run 0, 90, 45, 180, so row 1 stands for 90 degrees.
    assign_frame_beta(app.doc, app.results, app.ws, beta_rows()[1]);
    assign_frame_section(app.doc, app.results, app.ws, 1);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 4u);
    for (const std::size_t f : {4u, 5u}) {
        const PFrame& fr = app.doc.project.frames[f];
        EXPECT_TRUE(fr.release_i && fr.release_j);
        EXPECT_EQ(fr.cardinal, 8);
        EXPECT_EQ(fr.beta, 90.0);
        EXPECT_EQ(fr.section, 1u);
    }
    EXPECT_FALSE(app.doc.project.frames[0].release_i);        // unselected frames keep theirs
    // The section index has to be checked before the checkpoint is taken, or a refused edit would
    // leave an empty undo step and drop the results.
    assign_frame_section(app.doc, app.results, app.ws, 999);  // not a section: nothing, no checkpoint
    EXPECT_EQ(app.doc.history.undo_stack.size(), 4u);

    // The edits above pick their rows by position, so the order of these tables is fixed here as
    // well.
    EXPECT_EQ(release_rows().size(), 4u);
    EXPECT_STREQ(release_rows()[1].label, "Ujung I");
    EXPECT_TRUE(release_rows()[1].i && !release_rows()[1].j);
    EXPECT_EQ(cardinal_rows().size(), 10u);
    // Labels count from 1, so the row at index 9 carries the number 10.
    EXPECT_STREQ(cardinal_rows()[9], "10 titik berat");
    EXPECT_EQ(std::vector<double>(beta_rows().begin(), beta_rows().end()), (std::vector<double>{0, 90, 45, 180}));
    EXPECT_EQ(beta_text(45.0), "β = 45°");
    EXPECT_EQ(divide_text(3), "menjadi 3 bagian sama");
    set_english(true);
    EXPECT_EQ(divide_text(4), "into 4 equal parts");
}

// A divided frame keeps its index for one piece and appends the others. Two frames cut into 3
// parts add 2 × 2 pieces to the 8 there are, which makes 12.
TEST(ContextMenu, DivideSplitsTheHighestIndexFirst) {
    // Frames 3 and 7 into 3 parts: 7 first, so its pieces are appended before those of 3.
    Project p = new_project();
    // Only the geometry is cleared; the other contents of the new project stay.
    p.joints.clear();
    p.frames.clear();
    for (int k = 0; k < 8; ++k) {
        // Member k runs along y at x = k, so the x of any later piece tells which member it came
        // from.
        const std::size_t a = joint(p, double(k), 0.0, 0.0), b = joint(p, double(k), 3.0, 0.0);
        frame(p, a, b);
    }
    App app = app_with(p);
    app.ws.selection.frames = {3, 7};
    divide_selected_frames(app.doc, app.results, app.ws, 3);
    // Both divisions share one checkpoint, and the selection is emptied afterwards.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_TRUE(app.ws.selection.frames.empty() && app.ws.selection.joints.empty());
    ASSERT_EQ(app.doc.project.frames.size(), 12u);
    // Reads the x of a frame's start joint, which is the same for every piece of a member.
    const auto x_of = [&](std::size_t f) { return app.doc.project.joints[app.doc.project.frames[f].i].pos.x; };
    EXPECT_EQ(x_of(8), 7.0);
    EXPECT_EQ(x_of(9), 7.0);
    EXPECT_EQ(x_of(10), 3.0);
    EXPECT_EQ(x_of(11), 3.0);
    // thirds of the 3 m members: pieces of 1 m each
    for (const std::size_t f : {3u, 7u, 8u, 9u, 10u, 11u})
        EXPECT_NEAR(frame_length(app.doc.project, f), 1.0, 1e-12) << f;
}

// Starts from one selected frame and widens the selection by a shared property. Selecting changes
// nothing in the project, so the undo stack stays empty to the end.
TEST(ContextMenu, SelectSimilarBySectionCategoryAndLevel) {
    App app = frame_app();
    // This sets category and section apart. Beam 4 now shares its section with the four columns
    // but not with beam 5, so each criterion gives a different set.
    app.doc.project.frames[5].section = 1;  // the roof beam takes another section
    app.ws.selection.frames = {4};
    select_similar(app.doc, app.ws, Similar::Category);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{4, 5}));  // both beams
    app.ws.selection = {};
    app.ws.selection.frames = {4};
    select_similar(app.doc, app.ws, Similar::Section);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{0, 1, 2, 3, 4}));
    app.ws.selection = {};
    app.ws.selection.frames = {2};  // an upper column: its top at z = 8, the third joint level
    // Levels count from 0, so the third has index 2. The roof beam lies on it too, but as a beam
    // it stays out of the columns selected next.
    EXPECT_EQ(frame_level(app.doc.project, 2), 2u);
    select_similar(app.doc, app.ws, Similar::CategoryOnLevel);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{2, 3}));
    EXPECT_TRUE(app.ws.selection.joints.empty() && app.ws.selection.areas.empty());
    app.ws.selection.frames = {2, 3};
    EXPECT_FALSE(similar_criteria(app.doc, app.ws, Similar::Section));  // two frames: no Select similar
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

// The toggle acts on the selection as a whole: if one area lacks the flag, it is set on all, and
// only when all have it is it cleared. Two presses therefore take a mixed selection to all on and
// then all off. The flag is passed as a pointer to a member, so shell and diaphragm use the same
// functions.
TEST(ContextMenu, AreaFlagsFollowEverySelectedArea) {
    App app = frame_app();
    app.doc.project.areas[0].shell = true;
    app.ws.selection.areas = {0, 1};
    EXPECT_FALSE(selected_areas_all(app.doc, app.ws, &PArea::shell));  // "☐": area 1 lacks it
    toggle_selected_areas(app.doc, app.results, app.ws, &PArea::shell);
    EXPECT_TRUE(app.doc.project.areas[0].shell && app.doc.project.areas[1].shell);
    EXPECT_TRUE(selected_areas_all(app.doc, app.ws, &PArea::shell));
    toggle_selected_areas(app.doc, app.results, app.ws, &PArea::shell);
    EXPECT_FALSE(app.doc.project.areas[0].shell || app.doc.project.areas[1].shell);
    toggle_selected_areas(app.doc, app.results, app.ws, &PArea::diaphragm);
    EXPECT_TRUE(app.doc.project.areas[0].diaphragm && app.doc.project.areas[1].diaphragm);
    assign_area_distribution(app.doc, app.results, app.ws, Distribution::OneWay);
    assign_area_slab(app.doc, app.results, app.ws, 1);
    EXPECT_EQ(app.doc.project.areas[1].dist, Distribution::OneWay);
    EXPECT_EQ(app.doc.project.areas[0].slab, 1u);
    // Three toggles, one distribution and one slab type make five steps, although each edit
    // changed two areas.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 5u);
    app.ws.selection = {};
    // An empty selection counts as not having the flag, where a plain test over all areas would
    // come out true.
    EXPECT_FALSE(selected_areas_all(app.doc, app.ws, &PArea::shell));
}

TEST(ContextMenu, SupportsAndFootings) {
    App app = frame_app();
    app.ws.selection.joints = {4, 5};
    ASSERT_EQ(support_rows().size(), 4u);
    EXPECT_STREQ(support_rows()[2].label, "Rol (vertikal)");
    // The spring is there before the support is assigned, to show that only the restraints are
    // replaced.
    app.doc.project.joints[4].spring[0] = 500.0;
    assign_support(app.doc, app.results, app.ws, support_rows()[1].kind);
    EXPECT_EQ(app.doc.project.joints[4].restraint, (std::array<bool, 6>{true, true, true, false, false, false}));
    EXPECT_EQ(app.doc.project.joints[4].spring[0], 500.0);  // springs are not touched
    Foundation f;
    f.name = "F1";
    // Added directly to the project, so it does not count among the undo steps checked below.
    app.doc.project.foundations.push_back(f);
    assign_joint_footing(app.doc, app.results, app.ws, 0);
    EXPECT_EQ(app.doc.project.joints[5].foundation, 0u);
    assign_joint_footing(app.doc, app.results, app.ws, std::nullopt);
    EXPECT_FALSE(app.doc.project.joints[5].foundation);
    // One step for the support, one for setting the footing and one for removing it.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 3u);
    // A footing index past the list is refused before the checkpoint, as with the sections.
    assign_joint_footing(app.doc, app.results, app.ws, 7);  // not a footing: nothing
    EXPECT_EQ(app.doc.history.undo_stack.size(), 3u);
}

TEST(ContextMenu, NewGroupIsNumberedAfterTheGroups) {
    App app = frame_app();
    // The two groups have no numbered names, so the 3 in "Grup 3" can only come from the count.
    app.doc.project.groups.resize(2);
    // Joint 1, frame 4 and area 0, in the order of the selection's fields. The new group must take
    // joints and frames each into its own set, and making it leaves no undo step.
    app.ws.selection = {{1}, {4}, {0}};
    const std::size_t g = new_group_from_selection(app.doc, app.ws);
    EXPECT_EQ(g, 2u);
    EXPECT_EQ(app.doc.project.groups[g].name, "Grup 3");
    EXPECT_FALSE(app.doc.project.groups[g].design);
    EXPECT_EQ(app.doc.project.groups[g].frames, (std::set<std::size_t>{4}));
    EXPECT_EQ(app.doc.project.groups[g].joints, (std::set<std::size_t>{1}));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    clear_selection(app.ws);
    EXPECT_TRUE(app.ws.selection.frames.empty() && app.ws.selection.joints.empty() && app.ws.selection.areas.empty());
}

// These items lead to other places in the program and run one after the other on the same app,
// with frame 4 selected from the start.
TEST(ContextMenu, ResultItemsGoToReview) {
    Sandbox sb;
    App app = frame_app();
    app.results.analysis.emplace();
    app.results.design.emplace();
    app.ws.selection = {{}, {4}, {}};
    // Moving to the Review tab must keep the selection, since the diagrams opened next take their
    // member from it.
    context_design_detail(app);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{4}));
    context_force_diagrams(app.ws, app.win);
    EXPECT_EQ(app.win.diagram_member, 4u);
    context_live_load(app);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Loads);
    EXPECT_TRUE(app.win.live_presets.open);
    context_define_footings(app.win);
    EXPECT_EQ(app.win.define.define_page, DefinePage::Foundations);
    context_rigid_zones(app.doc, app.results, app.ws, app.session);
    // The rigid zones are the only change to the project here. A count of one also shows that the
    // items before them took no checkpoint.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_NE(notification_texts(app).back().find("elemen diberi zona kaku"), std::string::npos);
}
