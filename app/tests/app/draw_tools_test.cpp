// The member drawing group's Column button and dropdown highlights, and walls under beams.
#include "app/draw_tools.hpp"

#include "app/frame_update.hpp"
#include "app/ribbons.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

// Exercises drawing actions on an App built in memory: each case prepares a project and the
// workspace state, calls an action or query and checks what it returns or leaves behind. The
// button and highlight cases run from tables with a new App per row. The wall cases select frames
// by index and call create_walls_under_beams, which may add a material, a wall type, joints and
// areas. Expected joint numbers follow from the order in which the joints are added, so reordering
// those calls changes them.
TEST(DrawTools, ColumnButton) {
    // tool and points describe the state before the click, areas and after the state expected from
    // it. areas is also the expected number of undo steps, so a dropped polygon leaves no step.
    struct Row {
        const char* what;
        Tool tool;
        std::size_t points;
        std::size_t areas;
        Tool after;
    };
    const Row rows[] = {
        {"polygon of three points becomes an area", Tool::PolygonArea, 3, 1, Tool::QuickColumn},
        {"polygon of two points is dropped", Tool::PolygonArea, 2, 0, Tool::QuickColumn},
        {"quick column returns to select", Tool::QuickColumn, 0, 0, Tool::Select},
        {"points of another tool are not an area", Tool::QuickArea, 3, 0, Tool::QuickColumn},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Project p;
        p.slab_types.push_back({"S", 0, 120.0});
        App app = app_with(std::move(p));
        app.ws.tool = r.tool;
        app.ws.draw_section = 0;
        const Vec3 corners[] = {{0, 0, 4}, {6, 0, 4}, {6, 5, 4}};
        // A row may ask for three points at most, since corners holds no more and a larger count
        // would read past its end.
        for (std::size_t k = 0; k < r.points; ++k) app.ws.polygon_points.push_back(corners[k]);
        // Leftovers of other drawing tools, set so that the checks below show the click clearing
        // them in every row, also when it returns to Select.
        app.ws.rect_corner = Vec3{1, 1, 4};
        app.ws.draw_chain = {0};
        column_button_click(app);
        EXPECT_EQ(app.doc.project.areas.size(), r.areas);
        EXPECT_EQ(app.doc.history.undo_stack.size(), r.areas);  // the area is its own undo step
        EXPECT_EQ(app.ws.tool, r.after);
        EXPECT_TRUE(app.ws.polygon_points.empty());
        EXPECT_FALSE(app.ws.rect_corner.has_value());
        EXPECT_TRUE(app.ws.draw_chain.empty());
        EXPECT_FALSE(app.ws.section_prompt);
    }
}

TEST(DrawTools, DropdownHighlights) {
    // The group in order: Column, Beam, Slab, Support.
    const auto group = draw_tools_group();
    ASSERT_EQ(group.size(), 4u);
    struct Row {
        Tool tool;
        bool column, beam, slab;
    };
    // Several tools share one dropdown: the beam and bracing tools light Beam, the area tools
    // light Slab, and Select and Delete light nothing.
    const Row rows[] = {
        {Tool::Select, false, false, false},        {Tool::QuickColumn, true, false, false},
        {Tool::DrawFrame, false, true, false},      {Tool::GridBeam, false, true, false},
        {Tool::SecondaryBeams, false, true, false}, {Tool::XBracing, false, true, false},
        {Tool::PolygonArea, false, false, true},    {Tool::QuickArea, false, false, true},
        {Tool::RectArea, false, false, true},       {Tool::Delete, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.tool));
        App app;
        app.ws.tool = r.tool;
        EXPECT_EQ(command_active(app, group[0]), r.column);
        EXPECT_EQ(command_active(app, group[1]), r.beam);
        EXPECT_EQ(command_active(app, group[2]), r.slab);
        EXPECT_FALSE(command_active(app, group[3]));  // Support: never
    }
}

namespace {

// A 2 × 2-bay frame in X (6 m bays) and Y (5 m bays), two storeys of 4 m: columns on all nine
// plan points, beams in X at both floors. Joint (ix, iy, level) = level × 9 + iy × 3 + ix.
struct TwoByTwo {
    Project p;
    std::vector<std::size_t> beams_first, beams_roof, columns;
    TwoByTwo() {
        p.sections.push_back(rect_section("K", 400, 400));
        // ix runs fastest and the level slowest, which is what makes at() below give the right
        // index: joint (1, 0, 2) is 2 × 9 + 0 × 3 + 1 = 19.
        for (int l = 0; l < 3; ++l)
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 3; ++ix) joint(p, 6.0 * ix, 5.0 * iy, 4.0 * l, l == 0);
        const auto at = [](int ix, int iy, int l) { return std::size_t(l * 9 + iy * 3 + ix); };
        // Columns go in before the beams and take frames 0 to 17; columns[4] is the middle one of
        // the lower storey, from joint 4 to joint 13.
        for (int l = 0; l < 2; ++l)
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 3; ++ix) columns.push_back(frame(p, at(ix, iy, l), at(ix, iy, l + 1)));
        for (int l = 1; l <= 2; ++l)
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 2; ++ix)
                    (l == 1 ? beams_first : beams_roof).push_back(frame(p, at(ix, iy, l), at(ix + 1, iy, l)));
    }
};

void select_frames(App& app, std::initializer_list<std::size_t> frames) {
    app.ws.selection = {};
    app.ws.selection.frames.insert(frames.begin(), frames.end());
}

}  // namespace

TEST(Walls, ColumnsOnlyGiveTheMessageAndNoUndoStep) {
    TwoByTwo m;
    App app = app_with(m.p);
    select_frames(app, {m.columns[0], m.columns[4]});
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    // Without a beam in the selection the project stays as it was: no step to undo and no wall
    // type left behind.
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.doc.project.slab_types.empty());
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Pilih balok di atas dinding yang akan dibuat."});
}

TEST(Walls, WallsHangToTheNextLevelAndShareBottomJoints) {
    TwoByTwo m;
    m.p.materials.push_back({"BJ 41", MaterialKind::Steel});
    m.p.materials.push_back({"K-300", MaterialKind::Concrete});
    App app = app_with(m.p);
    // Two roof beams on one line (y = 0): the walls meet at the joint below x = 6.
    select_frames(app, {m.beams_roof[0], m.beams_roof[1], m.columns[0]});
    // The column in the selection is passed over: three frames are selected and two walls made.
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    const Project& p = app.doc.project;
    ASSERT_EQ(app.doc.history.undo_stack.size(), 1u);
    ASSERT_EQ(p.slab_types.size(), 1u);
    const SlabType& t = p.slab_types[0];
    EXPECT_EQ(t.name, "Dinding beton 250");
    EXPECT_EQ(t.kind, AreaKind::Wall);
    EXPECT_EQ(t.material, 1u);  // the first concrete material, not material 0
    EXPECT_EQ(t.thickness_mm, 250.0);
    EXPECT_EQ(t.rebar_d, 13.0);
    EXPECT_EQ(t.rebar_s, 200.0);
    ASSERT_EQ(p.areas.size(), 2u);
    EXPECT_EQ(p.joints.size(), 27u);  // the bottoms are the first-floor joints already there
    // roof beam (x 0 → 6, y 0, z 8): joints 18, 19; below them at z 4: 9, 10
    EXPECT_EQ(p.areas[0].joints, (std::vector<std::size_t>{9, 10, 19, 18}));
    // Corners go round the panel: bottom start, bottom end, top end, top start. This beam runs
    // from 19 to 20 with 10 and 11 below, so the two walls share the edge from 10 to 19.
    EXPECT_EQ(p.areas[1].joints, (std::vector<std::size_t>{10, 11, 20, 19}));
    EXPECT_EQ(p.areas[0].kind, AreaKind::Wall);
    EXPECT_EQ(p.areas[0].slab, 0u);
    EXPECT_TRUE(p.areas[0].shell);
    EXPECT_FALSE(p.areas[0].diaphragm);
    EXPECT_EQ(p.areas[0].dist, Distribution::TwoWay);
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{"2 dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')"});
    // Running it again adds no coincident second wall.
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(app.doc.project.areas.size(), 2u);
    // The count is notified even when it is zero; the first run's message is still in the list,
    // hence back().
    EXPECT_EQ(app.session.notifications.back().text, "0 dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')");
}

TEST(Walls, NewBottomJointsAreSharedAndAnExistingWallTypeIsUsed) {
    // Beams at z 4 over a base of two joints only: the joints under x = 6 are added once.
    Project p;
    p.materials.push_back({"fc 25", MaterialKind::Concrete});
    p.slab_types.push_back({"Pelat", 0, 120.0, AreaKind::Slab});
    // A wall type is already there at index 1, so no default one is added, and the slab type at
    // index 0 must not be taken for it.
    p.slab_types.push_back({"Dinding 200", 0, 200.0, AreaKind::Wall});
    // This joint lies under the start of the first beam and is reused. The next one is at the same
    // level but under no beam, so it must not serve as a wall corner.
    joint(p, 0, 0, 0);
    joint(p, 20, 20, 0);
    const std::size_t a = joint(p, 0, 0, 4), b = joint(p, 6, 0, 4), c = joint(p, 12, 0, 4);
    const std::size_t b1 = frame(p, a, b), b2 = frame(p, b, c);
    App app = app_with(std::move(p));
    select_frames(app, {b1, b2});
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    const Project& q = app.doc.project;
    EXPECT_EQ(q.slab_types.size(), 2u);
    ASSERT_EQ(q.areas.size(), 2u);
    EXPECT_EQ(q.areas[0].slab, 1u);
    // Five joints at the start plus two; without sharing, the point under x = 6 would be added
    // twice and the count would be 8.
    EXPECT_EQ(q.joints.size(), 7u);  // 0 reused; (6, 0, 0) and (12, 0, 0) added
    EXPECT_EQ(q.areas[0].joints[1], q.areas[1].joints[0]);
    EXPECT_EQ(q.areas[0].joints[0], 0u);
}

TEST(Walls, BeamAtTheLowestLevelKeepsTheUndoStep) {
    Project p;
    const std::size_t b = frame(p, joint(p, 0, 0, 0), joint(p, 6, 0, 0));
    App app = app_with(std::move(p));
    select_frames(app, {b});
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    // Unlike the columns-only case a beam is selected, so the undo step and the default wall type
    // are made even though no level lies below z = 0 to hang a wall to.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_TRUE(app.doc.project.areas.empty());
    EXPECT_EQ(app.doc.project.slab_types.size(), 1u);
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{"0 dinding geser dibuat (tebal sesuai tipe pelat 'Dinding')"});
}

TEST(Walls, WithoutConcreteTheDefaultConcreteIsAdded) {
    // Material 0 is steel: a wall of it would be designed with fc' = 250 MPa.
    TwoByTwo m;
    m.p.materials.push_back({"BJ 41", MaterialKind::Steel, 200e6, 0.3, 77.0, 250000.0});
    App app = app_with(m.p);
    select_frames(app, {m.beams_first[0]});
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    const Project& p = app.doc.project;
    ASSERT_EQ(p.materials.size(), 2u);
    const Material& c = p.materials[1];
    EXPECT_EQ(c.name, "fc' 30");
    EXPECT_EQ(c.kind, MaterialKind::Concrete);
    EXPECT_EQ(c.strength, 30000.0);                             // 30 MPa in kPa
    // About 25 743 MPa, or 25.74e6 kPa: the factor 1000 turns MPa into the kPa used for materials.
    EXPECT_NEAR(c.e, 4700.0 * std::sqrt(30.0) * 1000.0, 1e-6);  // Ec = 4700 √fc' MPa, SNI 2847:2019 §19.2.2.1
    EXPECT_EQ(p.slab_types[0].material, 1u);
    ASSERT_EQ(p.areas.size(), 1u);
    EXPECT_EQ(p.areas[0].joints, (std::vector<std::size_t>{0, 1, 10, 9}));
    // The same with no material at all.
    TwoByTwo bare;
    App none = app_with(bare.p);
    select_frames(none, {bare.beams_first[0]});
    create_walls_under_beams(none.doc, none.results, none.ws, none.session);
    // With no steel before it the added concrete becomes material 0, and the wall type must follow
    // that index.
    ASSERT_EQ(none.doc.project.materials.size(), 1u);
    EXPECT_EQ(none.doc.project.materials[0].name, "fc' 30");
    EXPECT_EQ(none.doc.project.slab_types[0].material, 0u);
}

TEST(Walls, InclinedBeamHangsFromItsLowerEnd) {
    Project p;
    joint(p, 0, 0, 0);
    joint(p, 0, 0, 3);
    // C++ does not fix which of the two joint calls runs first, so the checks below look up the
    // far bottom corner by position, not by number.
    const std::size_t b = frame(p, joint(p, 0, 0, 4), joint(p, 6, 0, 5));  // |Δz| / L = 1 / √37: a beam
    App app = app_with(std::move(p));
    select_frames(app, {b});
    create_walls_under_beams(app.doc, app.results, app.ws, app.session);
    ASSERT_EQ(app.doc.project.areas.size(), 1u);
    const auto& w = app.doc.project.areas[0].joints;
    EXPECT_EQ(w[0], 1u);  // (0, 0, 3): the highest level below z = 4
    // The bottom edge stays level at z = 3, also under the end at z = 5, so the wall is 1 m high
    // at one end and 2 m at the other.
    EXPECT_EQ(app.doc.project.joints[w[1]].pos.z, 3.0);
    EXPECT_EQ(app.doc.project.joints[w[1]].pos.x, 6.0);
}
