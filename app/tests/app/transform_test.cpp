// Geometry editing: transformed points, copies and in-place edits, storey copies, the floor
// copy, divide, automatic rigid end zones and the pick-section list.
#include "app/transform.hpp"
#include "app/app.hpp"

#include "app/frame_update.hpp"
#include "project/types.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/edit_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The index of the joint at a point, none when there is no joint there.
std::optional<std::size_t> joint_at(const Project& p, const Vec3& v) {
    // Returns the first match in index order, so of two joints at the same place the lower index
    // is reported.
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const Vec3& q = p.joints[k].pos;
        // The tolerance of 1e-6 m applies to each axis separately. It absorbs rounding from the
        // transforms while keeping apart joints such as those 0.8e-4 m from each other in the
        // nearby-joints test.
        if (std::fabs(q.x - v.x) < 1e-6 && std::fabs(q.y - v.y) < 1e-6 && std::fabs(q.z - v.z) < 1e-6) return k;
    }
    return std::nullopt;
}

bool has_frame(const Project& p, const Vec3& a, const Vec3& b) {
    // Both points are resolved to joints first and the members are then compared by index, in
    // either direction, so a test need not know which end became i. A missing joint gives false
    // instead of a failure.
    const auto i = joint_at(p, a), j = joint_at(p, b);
    if (!i || !j) return false;
    for (const PFrame& f : p.frames)
        if ((f.i == *i && f.j == *j) || (f.i == *j && f.j == *i)) return true;
    return false;
}

// The restraint of a joint made by the fixture with its last argument true: all six flags set. The
// free counterpart is value-initialised to false.
constexpr std::array<bool, 6> k_fixed{true, true, true, true, true, true};
constexpr std::array<bool, 6> k_free{};

}  // namespace

// ---------------------------------------------------------------- copies and in-place edits

TEST(Transform, CopyReplicatesAndSelectsTheNewMembers) {
    Project p = empty_project();
    frame(p, joint(p, 0, 0, 0), joint(p, 0, 2, 0));
    App app = app_with(std::move(p));
    // Switched off so that no cutting at crossings can change the number of members the test
    // counts.
    app.session.auto_joint = false;
    app.ws.selection.frames = {0};
    app.win.transform.transform.dx = 5.0;
    // The count is a double, as typed in the window, and apply_button_action() turns it into the
    // whole number of copies. Copy k lies at k × dx, so three copies of x = 0 stand at 5, 10 and
    // 15.
    app.win.transform.transform.copies = 3.0;
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy,
                    apply_button_action(TransformMode::Copy, app.win.transform.transform.copies));
    ASSERT_EQ(app.doc.project.frames.size(), 4u);
    for (const double x : {5.0, 10.0, 15.0}) EXPECT_TRUE(has_frame(app.doc.project, {x, 0, 0}, {x, 2, 0})) << x;
    // New members are appended after the source, so they are 1 to 3. The selection moves to them
    // and the source is left unselected.
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{1, 2, 3}));
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
}

TEST(Transform, MirrorMakesOneCopyWhateverTheCount) {
    Project p = empty_project();
    frame(p, joint(p, 2, 1, 3), joint(p, 2, 4, 3));
    App app = app_with(std::move(p));
    app.ws.selection.frames = {0};
    // For a mirror, dx is the position of the plane and not a shift: with the plane at x = 5 a
    // point at x = 2 goes to 2 × 5 − 2 = 8.
    app.win.transform.transform.dx = 5.0;
    app.win.transform.transform_axis = 0;
    // The action is built by hand with a count of 6, since apply_button_action() would already cut
    // a mirror's count to 1. This way apply_transform() itself has to ignore it.
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Mirror,
                    TransformAction{true, 6});
    EXPECT_EQ(app.doc.project.frames.size(), 2u);
    EXPECT_TRUE(has_frame(app.doc.project, {8, 1, 3}, {8, 4, 3}));
}

TEST(Transform, PointNearTwoJointsMapsToTheLowerIndex) {
    Project p = empty_project();
    frame(p, joint(p, 0, 0, 0), joint(p, 0, 3, 0));
    const std::size_t far = joint(p, 5.00009, 0, 0);   // 0.9e-4 m from (5, 0, 0)
    const std::size_t near = joint(p, 5.00001, 0, 0);  // nearer, but a higher index
    // The test means something only if the farther joint has the lower index, so that is made
    // certain first.
    ASSERT_LT(far, near);
    App app = app_with(std::move(p));
    app.session.auto_joint = false;
    app.ws.selection.frames = {0};
    app.win.transform.transform.dx = 5.0;
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy, TransformAction{true, 1});
    ASSERT_EQ(app.doc.project.frames.size(), 2u);
    // Both joints are close enough to the target (5, 0, 0), and the first in index order is taken
    // although the other is nearer. Choosing the nearest would attach the copy to a different
    // joint.
    EXPECT_EQ(app.doc.project.frames[1].i, far);
}

TEST(Transform, MoveOntoAJointMergesAndClearsTheSelection) {
    Project p = empty_project();
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 3, 0, 0), c = joint(p, 3, 3, 0), d = joint(p, 0, 3, 0);
    frame(p, a, b);
    frame(p, b, c);
    frame(p, a, d);
    App app = app_with(std::move(p));
    app.ws.selection.joints = {d};
    // Joint d goes from (0, 3) to (3, 3), exactly where c stands.
    app.win.transform.transform.dx = 3.0;
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Move,
                    apply_button_action(TransformMode::Move, 0.0));
    // The merge takes a joint out of the list, so a kept index could name another joint or none.
    // The selection is emptied for that reason.
    EXPECT_TRUE(app.ws.selection.joints.empty() && app.ws.selection.frames.empty() && app.ws.selection.areas.empty());
    EXPECT_EQ(app.doc.project.joints.size(), 3u);  // d moved onto c and was merged with it
    // The member from a to d now ends on c and runs diagonally. It stays a member of its own, so
    // three are left.
    EXPECT_TRUE(has_frame(app.doc.project, {0, 0, 0}, {3, 3, 0}));
    EXPECT_EQ(app.doc.project.frames.size(), 3u);
}

TEST(Transform, CrossingSplitOnlyAfterACopyWithAutoJoint) {
    struct Row {
        const char* what;
        bool auto_joint;
        bool copy;
        std::size_t frames;
    };
    // Member 0 along X at y = 0, member 1 along Y at x = 2 from y = 0.5; the copy of member 0 at y = 1
    // crosses member 1, and both are cut there: 2 + 1 copied + 2 pieces.
    const Row rows[] = {
        {"copy with auto-joint", true, true, 5},
        {"copy without auto-joint", false, true, 3},
        {"in-place move never splits", true, false, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Project p = empty_project();
        frame(p, joint(p, 0, 0, 0), joint(p, 4, 0, 0));
        frame(p, joint(p, 2, 0.5, 0), joint(p, 2, 3, 0));
        App app = app_with(std::move(p));
        app.session.auto_joint = r.auto_joint;
        app.ws.selection.frames = {0};
        // Puts member 0 or its copy at y = 1, across member 1, in all three rows. The rows
        // therefore differ only in whether that crossing is cut.
        app.win.transform.transform.dy = 1.0;
        apply_transform(app.doc, app.results, app.ws, app.win, app.session,
                        r.copy ? TransformMode::Copy : TransformMode::Move, TransformAction{r.copy, 1});
        EXPECT_EQ(app.doc.project.frames.size(), r.frames);
    }
}

TEST(Transform, NothingSelectedAsksForASelection) {
    App app = app_with(two_storey());
    const std::size_t joints = app.doc.project.joints.size();
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy, TransformAction{true, 2});
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Pilih objek dulu."});
    // The request is turned down before a snapshot is taken, so undo does not gain a step that
    // changes nothing.
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_EQ(app.doc.project.joints.size(), joints);
}

// Supports are read from the joints as they were and go only to new joints on the source's level.
TEST(Transform, CopiedSupportsStayOnTheirLevel) {
    struct Row {
        const char* what;
        bool top_first;  // the top joint has the lower index
        Vec3 offset;
        Vec3 fixed_expected;  // a joint that must be fixed after the copy
        std::vector<Vec3> free_expected;
    };
    // In the upward copies the foot lands on the existing joint at z = 3, which must stay free,
    // and the new head at z = 6 is free as well. In the plan copy the foot is a new joint at z =
    // 0, the level of its source, so it is fixed too.
    const Row rows[] = {
        {"up by the height, base first", false, {0, 0, 3}, {0, 0, 0}, {{0, 0, 3}, {0, 0, 6}}},
        {"up by the height, top first", true, {0, 0, 3}, {0, 0, 0}, {{0, 0, 3}, {0, 0, 6}}},
        {"plan copy", false, {5, 0, 0}, {5, 0, 0}, {{5, 0, 3}, {0, 0, 3}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Project p = empty_project();
        std::size_t base, top;
        // The joints are created in either order to give the top the lower or the higher index. If
        // supports were read while the copy was changing the joints, the result could depend on
        // that order.
        if (r.top_first) {
            top = joint(p, 0, 0, 3);
            base = joint(p, 0, 0, 0, true);
        } else {
            base = joint(p, 0, 0, 0, true);
            top = joint(p, 0, 0, 3);
        }
        frame(p, base, top);
        App app = app_with(std::move(p));
        app.session.auto_joint = false;
        app.ws.selection.frames = {0};
        app.win.transform.transform.dx = r.offset.x;
        app.win.transform.transform.dz = r.offset.z;
        apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy,
                        TransformAction{true, 1});
        const Project& q = app.doc.project;
        // The lookup is asserted before it is dereferenced, as reading an empty optional is
        // undefined.
        ASSERT_TRUE(joint_at(q, r.fixed_expected));
        EXPECT_EQ(q.joints[*joint_at(q, r.fixed_expected)].restraint, k_fixed);
        for (const Vec3& v : r.free_expected) {
            ASSERT_TRUE(joint_at(q, v));
            EXPECT_EQ(q.joints[*joint_at(q, v)].restraint, k_free) << v.x << " " << v.z;
        }
    }
}

TEST(Transform, CopyOntoSupportedJointsKeepsTheirSupports) {
    Project p = empty_project();
    frame(p, joint(p, 0, 0, 0), joint(p, 0, 3, 0));
    joint(p, 5, 0, 0, true);
    joint(p, 5, 3, 0, true);
    App app = app_with(std::move(p));
    // The source joints are free and the copy lands on fixed joints 2 and 3. Reusing a joint must
    // not overwrite its restraint with that of the source.
    app.ws.selection.frames = {0};
    app.win.transform.transform.dx = 5.0;
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy, TransformAction{true, 1});
    EXPECT_EQ(app.doc.project.joints[2].restraint, k_fixed);
    EXPECT_EQ(app.doc.project.joints[3].restraint, k_fixed);
}

TEST(Transform, ZeroOffsetCopyAddsNoAreaAndNoLoad) {
    Project p = empty_project();
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, 4, 0, 3), c = joint(p, 4, 4, 3), d = joint(p, 0, 4, 3);
    frame(p, a, b);
    area(p, {a, b, c, d});
    PCase& dead = p.cases.at(0);
    dead.area_loads.push_back({0, 2.5});
    dead.joint_loads.push_back({a, {0, 0, -10, 0, 0, 0}});
    dead.frame_loads.push_back({0, DistributedLoad{}});
    App app = app_with(std::move(p));
    // The joint is selected in its own right, besides being an end of the member, because a joint
    // load is copied for joints selected as joints.
    app.ws.selection.joints = {a};
    app.ws.selection.frames = {0};
    app.ws.selection.areas = {0};
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy, TransformAction{true, 2});
    const Project& q = app.doc.project;
    // With no offset each copy falls on its own source. The repeated area and member are dropped,
    // and their loads with them, or the same place would carry the load twice.
    EXPECT_EQ(q.areas.size(), 1u);
    EXPECT_EQ(q.frames.size(), 1u);
    EXPECT_EQ(q.cases[0].area_loads.size(), 1u);
    EXPECT_EQ(q.cases[0].frame_loads.size(), 1u);
    // Each of the two copies lands its one joint load on joint a, read from the list as it was:
    // 1 + 2, not the 1 + 1 + 2 that a re-read of the grown list would give.
    EXPECT_EQ(q.cases[0].joint_loads.size(), 3u);
}

TEST(Transform, ReplicatedRowCopiesEachJointLoadOncePerCopy) {
    Project p = empty_project();
    for (int x = 0; x < 4; ++x) joint(p, x, 0, 0);
    for (std::size_t j = 0; j < 4; ++j) p.cases.at(0).joint_loads.push_back({j, {0, 0, -1, 0, 0, 0}});
    App app = app_with(std::move(p));
    app.ws.selection.joints = {0, 1, 2, 3};
    // The step equals the spacing of the row, so most copies land on joints that exist. The three
    // copies reach x = 6 and add three joints to the four.
    app.win.transform.transform.dx = 1.0;
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy, TransformAction{true, 3});
    // Four original loads plus three copies of four make 16. Copy 1 puts a load on joint 1, and
    // copy 2 must not pick that one up as if it had been there from the start.
    EXPECT_EQ(app.doc.project.cases[0].joint_loads.size(), 4u + 3u * 4u);
    EXPECT_EQ(app.doc.project.joints.size(), 7u);  // x = 0 … 6
}

TEST(Transform, CopiedMembersAndAreasCarryTheirLoads) {
    Project p = empty_project();
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, 4, 0, 3), c = joint(p, 4, 4, 3), d = joint(p, 0, 4, 3);
    frame(p, a, b);
    area(p, {a, b, c, d});
    p.cases.at(0).area_loads.push_back({0, 2.5});
    // The member load is in a different case from the area load, so the test also shows that each
    // copy stays in the case of its source.
    p.cases.at(1).frame_loads.push_back({0, PointLoad{}});
    App app = app_with(std::move(p));
    app.ws.selection.frames = {0};
    app.ws.selection.areas = {0};
    app.win.transform.transform.dx = 10.0;
    apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy, TransformAction{true, 1});
    const Project& q = app.doc.project;
    ASSERT_EQ(q.areas.size(), 2u);
    // The copied load must point at the new area, index 1. Keeping index 0 would load the source
    // twice and leave the copy bare.
    EXPECT_EQ(q.cases[0].area_loads.back().area, 1u);
    EXPECT_EQ(q.cases[1].frame_loads.back().frame, 1u);
    EXPECT_TRUE(q.cases[0].joint_loads.empty());  // corners of areas are not joints selected as joints
}

// ---------------------------------------------------------------- storey copies

TEST(Transform, StoreyCopyStretchesOntoTheStoreyBelow) {
    Project p = empty_project();
    const std::size_t base = joint(p, 0, 0, 0, true), mid = joint(p, 0, 0, 1.5), top = joint(p, 0, 0, 3);
    frame(p, base, mid);
    frame(p, mid, top);
    // Storeys come from the joint elevations, so one loose joint is enough to make z = 7 a storey.
    joint(p, 10, 0, 7);  // the storey at 7
    App app = app_with(std::move(p));
    app.ws.selection.frames = {0, 1};
    copy_to_storeys(app.doc, app.results, app.ws, app.win, app.session, {7.0});
    const Project& q = app.doc.project;
    // below = 3: z' = 3 + z·(7 − 3)/3 gives 0 → 3, 1.5 → 5, 3 → 7.
    EXPECT_TRUE(has_frame(q, {0, 0, 3}, {0, 0, 5}));
    EXPECT_TRUE(has_frame(q, {0, 0, 5}, {0, 0, 7}));
    // The copied foot lands on this joint, which already exists at z = 3 and must remain free.
    EXPECT_EQ(q.joints[top].restraint, k_free);  // the base's support does not move up
    // Unlike a copy made by apply_transform(), a storey copy leaves the source selected.
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{0, 1}));
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Disalin ke 1 lantai"});
}

TEST(Transform, StoreyCopyToTwoTargetsOneUndoStepEach) {
    Project p = empty_project();
    frame(p, joint(p, 0, 0, 0, true), joint(p, 0, 0, 3));
    App app = app_with(std::move(p));
    app.ws.selection.frames = {0};
    app.win.transform.storey_checks = {true, false};
    // The targets are given in descending order and must be worked upwards. If 9 came first, the
    // nearest storey below it would be 3 and the column would run from 3 to 9 instead of from 6 to
    // 9.
    copy_to_storeys(app.doc, app.results, app.ws, app.win, app.session, {9.0, 6.0});
    const Project& q = app.doc.project;
    EXPECT_TRUE(has_frame(q, {0, 0, 3}, {0, 0, 6}));  // first 6, onto the storey at 3
    EXPECT_TRUE(has_frame(q, {0, 0, 6}, {0, 0, 9}));  // then 9, onto the storey at 6 just made
    EXPECT_EQ(q.frames.size(), 3u);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    // The boxes are cleared but their number is kept, so they still match the storey list position
    // by position.
    EXPECT_EQ(app.win.transform.storey_checks, (std::vector<bool>{false, false}));
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Disalin ke 2 lantai"});
}

TEST(Transform, StoreyCopyOfOneElevationShifts) {
    Project p = empty_project();
    frame(p, joint(p, 0, 0, 3), joint(p, 6, 0, 3));
    joint(p, 0, 0, 0);
    App app = app_with(std::move(p));
    app.ws.selection.frames = {0};
    // Both ends lie at z = 3, so the beam is raised by 4.5 m as a whole and keeps its length and
    // slope.
    copy_to_storeys(app.doc, app.results, app.ws, app.win, app.session, {7.5});
    EXPECT_TRUE(has_frame(app.doc.project, {0, 0, 7.5}, {6, 0, 7.5}));
}

TEST(Transform, StoreyCopyOntoAnExistingStoreyAddsNoSecondSlab) {
    Project p = empty_project();
    for (const double z : {3.0, 6.0}) {
        const std::size_t a = joint(p, 0, 0, z), b = joint(p, 4, 0, z), c = joint(p, 4, 4, z), d = joint(p, 0, 4, z);
        area(p, {a, b, c, d});
    }
    App app = app_with(std::move(p));
    app.ws.selection.areas = {0};
    // The slab at 3 would land on the four corners of the slab at 6, so it is left out and the
    // count stays at two.
    copy_to_storeys(app.doc, app.results, app.ws, app.win, app.session, {6.0});
    EXPECT_EQ(app.doc.project.areas.size(), 2u);
}

TEST(Transform, StoreyCopyWithNoTargetsDoesNothing) {
    App app = app_with(two_storey());
    app.ws.selection.frames = {0};
    copy_to_storeys(app.doc, app.results, app.ws, app.win, app.session, {});
    // An empty target list returns silently: a message about 0 storeys or an empty undo step would
    // mislead the user.
    EXPECT_TRUE(app.session.notifications.empty());
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

// ---------------------------------------------------------------- transform window model

TEST(TransformWindow, CopiesFieldAndApplyAction) {
    // The second argument asks for at least one copy, which turns 0 into 1. Fractions are cut off,
    // so 2.9 gives 2. Negative numbers and NaN give 0 and huge ones the largest count, since
    // converting such a double straight to an unsigned integer is undefined in C++.
    EXPECT_EQ(copies_field(0.0, true), 1u);
    EXPECT_EQ(copies_field(0.0, false), 0u);
    EXPECT_EQ(copies_field(-3.0, false), 0u);
    EXPECT_EQ(copies_field(2.9, false), 2u);
    EXPECT_EQ(copies_field(1e30, false), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(copies_field(std::nan(""), false), 0u);
    struct Row {
        TransformMode mode;
        double copies;
        bool mirror_move;
        bool copy;
        std::uint32_t count;
    };
    // A move counts once whatever the field says, and a copy makes at least one. Rotate with 0
    // copies turns the selection in place, while 3 leaves it and adds three. Mirror ignores the 9,
    // and its move flag switches it from copying to editing in place.
    const Row rows[] = {
        {TransformMode::Move, 5, false, false, 1},  {TransformMode::Copy, 0, false, true, 1},
        {TransformMode::Copy, 4, false, true, 4},   {TransformMode::Rotate, 0, false, false, 1},
        {TransformMode::Rotate, 3, false, true, 3}, {TransformMode::Mirror, 9, false, true, 1},
        {TransformMode::Mirror, 9, true, false, 1},
    };
    for (const Row& r : rows) {
        // Packs both inputs into one number for the failure message: the copies are the last two
        // digits and the mode stands before them.
        SCOPED_TRACE(int(r.mode) * 100 + int(r.copies));
        const TransformAction a = apply_button_action(r.mode, r.copies, r.mirror_move);
        EXPECT_EQ(a.copy, r.copy);
        EXPECT_EQ(a.count, r.count);
    }
}

TEST(TransformWindow, StoreyBoxesChecksAndTargets) {
    Project p = empty_project();
    for (const double z : {0.0, 3.0, 7.0}) joint(p, 0, 0, z);
    const std::vector<double> storeys = storey_list(p);
    const std::vector<StoreyBox> boxes = storey_boxes(p, storeys, 3.0);
    ASSERT_EQ(boxes.size(), 2u);  // the top storey has none
    // index is the position in the storey list and not among the boxes. Storey 1 at z = 3 is the
    // reference and has no box, so the second box carries 2, and a tick must be stored under that
    // number.
    EXPECT_EQ(boxes[0].index, 0u);
    EXPECT_EQ(boxes[1].index, 2u);
    EXPECT_NE(boxes[1].label.find("(+7.00)"), std::string::npos);
    // All three are ticked, but the storey at the reference level 3.0 is filtered out, so a
    // selection is not copied onto itself.
    EXPECT_EQ(checked_storeys(storeys, {true, true, true}, 3.0), (std::vector<double>{0.0, 7.0}));
    EXPECT_TRUE(checked_storeys(storeys, {false, false, false}, 3.0).empty());

    App app;
    app.win.transform.storey_checks = {false, true, false};
    fit_storey_checks(app.win.transform, 3);
    EXPECT_EQ(app.win.transform.storey_checks, (std::vector<bool>{false, true, false}));  // kept by position
    // With a different number of storeys the positions no longer stand for the same levels, so all
    // ticks are dropped instead of being carried to a wrong storey.
    fit_storey_checks(app.win.transform, 4);
    EXPECT_EQ(app.win.transform.storey_checks, std::vector<bool>(4, false));

    // A proposed level of 0 is not above the top storey at 7, so it is replaced by 10.5. The 20
    // tried next is above the top and is kept as the user's own value.
    app.win.transform.new_storey_z = 0.0;
    new_storey_default(app.win.transform, 7.0);
    EXPECT_DOUBLE_EQ(app.win.transform.new_storey_z, 10.5);
    app.win.transform.new_storey_z = 20.0;
    new_storey_default(app.win.transform, 7.0);
    EXPECT_DOUBLE_EQ(app.win.transform.new_storey_z, 20.0);
    // The selection is given as joints, frames and areas in that order, and the text reports the
    // sizes of the three sets.
    EXPECT_EQ(selection_summary(Selection{{1, 2}, {0, 1, 2}, {}}), "Dipilih: 2 joint, 3 elemen, 0 area");
    EXPECT_EQ(storey_note(3.0),
              "Acuan: lantai teratas pilihan, z = 3.00 m ke lantai tujuan; kolom mengikuti tinggi lantai tujuan.");
}

// ---------------------------------------------------------------- copy floor elements

TEST(CopyFloor, NewLevelsAboveTheTop) {
    App app = app_with(floors());
    // The source is a position in the storey list: level 2 is the one at z = 7. Two new levels of
    // 3.5 m then stand at 10.5 and 14.
    app.win.copy_floor.copy_source_level = 2;
    app.win.copy_floor.copy_new_levels = 2;
    app.win.copy_floor.copy_storey_height = 3.5;
    copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
    const Project& q = app.doc.project;
    EXPECT_TRUE(has_frame(q, {0, 0, 7}, {0, 0, 10.5}));
    EXPECT_TRUE(has_frame(q, {0, 0, 10.5}, {0, 0, 14}));  // 10.5 is the second target's level below
    EXPECT_TRUE(has_frame(q, {0, 0, 14}, {6, 0, 14}));
    // The two slabs of the fixture gain one on each new level, and the area loads grow in step
    // with them.
    EXPECT_EQ(q.areas.size(), 4u);
    EXPECT_EQ(q.cases[0].area_loads.size(), 4u);
    // All levels together are one undo step here, whereas copy_to_storeys() makes one for each
    // target.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Elemen lantai disalin."});
    // Every view is asked to fit again, because the model has grown upwards and may reach outside
    // the picture.
    for (const auto& v : app.ws.views) EXPECT_TRUE(v.fit_pending);
}

TEST(CopyFloor, SourceMustBeAboveTheBase) {
    // Level 0 is the base, with no storey below it to take columns from, and 3 is past the end of
    // the list. Both must give the same message and leave the project as it was.
    for (const std::size_t s : {std::size_t(0), std::size_t(3)}) {
        SCOPED_TRACE(s);
        App app = app_with(floors());
        app.win.copy_floor.copy_source_level = s;
        app.win.copy_floor.copy_new_levels = 1;
        const std::size_t frames = app.doc.project.frames.size();
        copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
        EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Pilih lantai sumber di atas lantai dasar."});
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
        EXPECT_EQ(app.doc.project.frames.size(), frames);
    }
}

TEST(CopyFloor, RepeatedCopyAddsNoSecondSlab) {
    App app = app_with(floors());
    app.win.copy_floor.copy_source_level = 1;
    // The flags are indexed by level, so this ticks level 2 alone.
    app.win.copy_floor.copy_targets = {false, false, true};
    copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
    copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
    EXPECT_EQ(app.doc.project.areas.size(), 2u);  // the slab at 7 exists already
    EXPECT_EQ(app.doc.project.cases[0].area_loads.size(), 2u);
    EXPECT_EQ(app.doc.project.frames.size(), 16u);
}

TEST(CopyFloor, ColumnSpansFromTheLevelBelowTheTarget) {
    // Storeys 0, 3 and 7 of different heights: a column of level 1 (0–3) copied to level 2 spans 3–7.
    Project p = empty_project();
    const std::size_t top = joint(p, 0, 0, 3);
    frame(p, joint(p, 0, 0, 0, true), top);
    frame(p, top, joint(p, 5, 0, 3));
    // Carries no members. It only makes z = 7 a storey that can be a target.
    joint(p, 9, 0, 7);
    App app = app_with(std::move(p));
    app.win.copy_floor.copy_source_level = 1;
    app.win.copy_floor.copy_targets = {true, true, true};  // the base and the source itself are never targets
    copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
    const Project& q = app.doc.project;
    // The source column is 3 m high and its copy 4 m: the foot goes to the storey below the target
    // and the head to the target itself.
    EXPECT_TRUE(has_frame(q, {0, 0, 3}, {0, 0, 7}));
    EXPECT_TRUE(has_frame(q, {0, 0, 7}, {5, 0, 7}));
    EXPECT_EQ(q.frames.size(), 4u);
    // The fixed support at the foot of the source column is not carried up to the head of the
    // copy.
    EXPECT_EQ(q.joints[*joint_at(q, {0, 0, 7})].restraint, k_free);
}

TEST(CopyFloor, StoreyHeightHasALowerBound) {
    App app = app_with(floors());
    app.win.copy_floor.copy_source_level = 2;
    app.win.copy_floor.copy_new_levels = 1;
    // A height of 0 would lay the copy on its own source. It is raised to 0.1 m, so the new level
    // stands at 7.1 and its slab counts as a third area.
    app.win.copy_floor.copy_storey_height = 0.0;
    copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
    EXPECT_TRUE(has_frame(app.doc.project, {0, 0, 7}, {0, 0, 7.1}));
    EXPECT_EQ(app.doc.project.areas.size(), 3u);
}

// ---------------------------------------------------------------- divide and end offsets

TEST(Divide, CutsAtEqualThirds) {
    Project p = empty_project();
    frame(p, joint(p, 0, 0, 3), joint(p, 6, 0, 3));
    frame(p, joint(p, 0, 3, 3), joint(p, 6, 3, 3));
    App app = app_with(std::move(p));
    // Both members are selected together, because cutting the first alters the member list while
    // the index of the second is still needed.
    app.ws.selection.frames = {0, 1};
    app.win.divide.divide_segments = 3;
    divide_selected_frames(app);
    for (const double y : {0.0, 3.0})
        for (const auto& [a, b] : {std::pair{0.0, 2.0}, {2.0, 4.0}, {4.0, 6.0}})
            EXPECT_TRUE(has_frame(app.doc.project, {a, y, 3}, {b, y, 3})) << y << " " << a;
    EXPECT_EQ(app.doc.project.frames.size(), 6u);
    // The old indices stood for whole members and would now name single pieces, so the selection
    // is emptied.
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_TRUE(app.session.notifications.empty());
}

namespace {

// A beam of length `span` at z = 3 between two columns of `col` mm square (0 = beams, not columns).
Project beam_between(double span, double col) {
    Project p = empty_project();
    p.sections.push_back({.name = "K", .shape = shape::Rect{col, col}, .role = Role::Column});
    p.sections.push_back({.name = "B", .shape = shape::Rect{300, 500}, .role = Role::Beam});
    // Counted from the end of the list, so the two sections are found whether or not the empty
    // project brings sections of its own.
    const std::size_t ks = p.sections.size() - 2, bs = p.sections.size() - 1;
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, span, 0, 3);
    // The beam is added first and is therefore frame 0, followed by its neighbours 1 and 2. The
    // tests below rely on this order.
    frame(p, a, b, bs);
    if (col > 0) {
        // Each column runs from its base to the beam, so its end j is the one at the beam joint.
        frame(p, joint(p, 0, 0, 0, true), a, ks);
        frame(p, joint(p, span, 0, 0, true), b, ks);
    } else {
        // With no columns, a 4 m beam continues the line on either side, so the ends still meet
        // other members but ones that give no rigid zone.
        frame(p, joint(p, -4, 0, 3), a, bs);
        frame(p, b, joint(p, span + 4, 0, 3), bs);
    }
    return p;
}

}  // namespace

TEST(EndOffsets, BeamZones) {
    // For 400 mm columns half the size is 0.2 m, and a factor of 0.5 makes it 0.1. For 600 mm
    // columns it would be 0.3 m, but 0.4 × 0.5 m = 0.2 m is the limit, so the two zones leave part
    // of the short beam flexible.
    struct Row {
        const char* what;
        double span, col, factor, zone;
    };
    // Beam zone = factor × half the column size along the beam, at most 0.4 × length.
    const Row rows[] = {
        {"400 columns, factor 1", 6.0, 400, 1.0, 0.2},
        {"400 columns, factor 0.5", 6.0, 400, 0.5, 0.1},
        {"0.5 m beam into 600 columns is capped at 0.4 L", 0.5, 600, 1.0, 0.2},
        {"between beams", 6.0, 0, 1.0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        App app = app_with(beam_between(r.span, r.col));
        app.ws.selection.frames = {0};
        app.ws.rigid_zone_factor = r.factor;
        // The last argument chooses the members: false takes the selection, true takes the whole
        // model, as the next test does without selecting anything.
        apply_end_offsets(app.doc, app.results, app.ws, app.session, false);
        EXPECT_NEAR(app.doc.project.frames[0].rigid_i, r.zone, 1e-9);
        EXPECT_NEAR(app.doc.project.frames[0].rigid_j, r.zone, 1e-9);
        if (r.col > 0) {
            EXPECT_EQ(app.doc.project.frames[1].rigid_j, 0.0);  // not selected
        }
    }
}

TEST(EndOffsets, FactorZeroCountsTheMembersThatHadAZone) {
    App app = app_with(beam_between(6.0, 400));
    app.ws.rigid_zone_factor = 1.0;
    apply_end_offsets(app.doc, app.results, app.ws, app.session, true);
    app.doc.project.frames[2].rigid_i = app.doc.project.frames[2].rigid_j = 0.0;  // one column without zones
    app.ws.rigid_zone_factor = 0.0;
    // Drops the message of the first call, so the comparison below sees the second one alone.
    app.session.notifications.clear();
    // The beam and the first column lose a zone, while the second column has none left to lose.
    // The count is of members really changed, so it is 2 and not 3.
    EXPECT_EQ(apply_end_offsets(app.doc, app.results, app.ws, app.session, true), 2u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"2 elemen diubah"});
    app.doc.project.frames[0].rigid_i = 0.3;
    clear_rigid_zones(app.doc, app.results, app.ws);
    EXPECT_EQ(app.doc.project.frames[0].rigid_i, 0.0);
    // The two calls with a factor and the clearing make one step each. The values written directly
    // into the project by this test make none.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 3u);
}

// ---------------------------------------------------------------- pick section

TEST(PickSection, RowsAndDoubleClick) {
    Project p = empty_project();
    p.sections.clear();
    p.sections.push_back({.name = "K 600×600", .role = Role::Column});
    p.sections.push_back({.name = "L 70×70×7", .role = Role::Bracing});
    App app = app_with(std::move(p));
    const auto rows = section_pick_rows(app.doc.project, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "K 600×600 · Column");
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(rows[1].selected);
    // Index 5 is past the two sections, so no row is marked, and the list is still built in full.
    for (const auto& r : section_pick_rows(app.doc.project, 5)) EXPECT_FALSE(r.selected);

    app.ws.tool = Tool::XBracing;
    app.ws.draw_section = 0;
    // Both choices start at 0, so after the double click it is plain which of them the tool
    // redirected.
    app.ws.brace_section = 0;
    bool confirmed = false;
    // With the bracing tool active the pick goes to the brace section and leaves the section for
    // drawing members alone. With the frame tool below it is the other way round.
    section_pick_double_click(app.doc, app.ws, 1, confirmed);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(app.ws.brace_section, 1u);
    EXPECT_EQ(app.ws.draw_section, 0u);

    app.ws.tool = Tool::DrawFrame;
    // Reset by hand before each call, so that a true value can only come from the call that
    // follows.
    confirmed = false;
    section_pick_double_click(app.doc, app.ws, 1, confirmed);
    EXPECT_EQ(app.ws.draw_section, 1u);
    confirmed = false;
    section_pick_double_click(app.doc, app.ws, 7, confirmed);  // past the list: nothing
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(app.ws.draw_section, 1u);
}
