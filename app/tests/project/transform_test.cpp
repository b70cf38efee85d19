// Transform geometry: transformed points and the floor copy's frame and joint steps.
#include "project/transform.hpp"

#include "fixtures/edit_fixture.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/types.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The tolerance is absolute and applies to each axis on its own. At 1e-7 it leaves room for
// expected values typed with seven decimals, such as 2.7320508.
void expect_near(const Vec3& a, const Vec3& b, double tol = 1e-7) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// ---------------------------------------------------------------- transformed points

TEST(Transform, Points) {
    // The copy number k multiplies the step of a copy or a rotation: 3 copies of dx 5 give 15, and
    // copy 2 of 90° turns by 180°. A mirror takes its plane from dx whatever the axis, so z = 3
    // mirrored at Z = 5 becomes 2·5 − 3 = 7.
    struct Row {
        const char* what;
        TransformMode mode;
        TransformParams t;
        std::uint32_t axis, k;
        Vec3 from, to;
    };
    TransformParams move{.dx = 1.5, .dy = -2.0};
    TransformParams rot90{.angle_deg = 90.0};
    TransformParams rot30{.angle_deg = 30.0, .cx = 1.0, .cy = 1.0};
    TransformParams mirror5{.dx = 5.0};
    TransformParams copy5{.dx = 5.0};
    // Rotation by 30° about (1, 1): q = (2, 0) turns to (2 cos 30°, 2 sin 30°) = (1.7320508, 1).
    const Row rows[] = {
        {"move", TransformMode::Move, move, 2, 1, {2, 3, 0}, {3.5, 1, 0}},
        {"copy 3 of dx 5", TransformMode::Copy, copy5, 2, 3, {0, 0, 0}, {15, 0, 0}},
        {"rotate Z 90 copy 1", TransformMode::Rotate, rot90, 2, 1, {5, 0, 3}, {0, 5, 3}},
        {"rotate Z 90 copy 2", TransformMode::Rotate, rot90, 2, 2, {5, 0, 3}, {-5, 0, 3}},
        {"rotate Z 90 copy 3", TransformMode::Rotate, rot90, 2, 3, {5, 0, 3}, {0, -5, 3}},
        {"rotate Z 30 about (1,1)", TransformMode::Rotate, rot30, 2, 1, {3, 1, 0}, {2.7320508, 2, 0}},
        {"rotate X 90", TransformMode::Rotate, rot90, 0, 1, {0, 2, 0}, {0, 0, 2}},
        {"rotate Y 90", TransformMode::Rotate, rot90, 1, 1, {2, 0, 0}, {0, 0, -2}},
        {"axis past Z acts as Z", TransformMode::Rotate, rot90, 7, 1, {5, 0, 3}, {0, 5, 3}},
        {"mirror X = 5", TransformMode::Mirror, mirror5, 0, 1, {2, 1, 3}, {8, 1, 3}},
        {"mirror ignores the copy number", TransformMode::Mirror, mirror5, 0, 4, {2, 1, 3}, {8, 1, 3}},
        {"mirror Z = 5", TransformMode::Mirror, mirror5, 2, 1, {2, 1, 3}, {2, 1, 7}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        expect_near(transformed_point(r.from, r.mode, r.t, r.axis, r.k), r.to);
    }
}

// ---------------------------------------------------------------- copy floor elements

TEST(CopyFloor, PartsFilterTheFrames) {
    // Only the first two flags vary, beams and then columns. The last two stay true in each row,
    // and the last row shows that they add no frames by themselves.
    struct Row {
        const char* what;
        std::array<bool, 4> parts;
        std::size_t frames;  // of level 2
    };
    const Row rows[] = {
        {"beams and columns", {true, true, true, true}, 8},
        {"beams only", {true, false, true, true}, 4},
        {"columns only", {false, true, true, true}, 4},
        {"nothing", {false, false, true, true}, 0},
    };
    const Project p = floors();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::size_t n = 0;
        // The call moves the cursor forward itself, hence the empty step in the loop header. A
        // result that tests false ends the walk, and n then holds the number of frames that passed
        // the filter.
        for (std::size_t cursor = 0; next_floor_frame(p, 7.0, 3.5, r.parts, cursor);) ++n;
        EXPECT_EQ(n, r.frames);
    }
}

TEST(CopyFloor, JointToLevel) {
    struct Row {
        const char* what;
        double z, to;
    };
    // The order is source level, target level, level below the source, level below the target.
    // Both levels shift by 7, so a joint at 5.0, which is 1.5 above 3.5, lands 1.5 above 10.5 at
    // 12.0.
    const LevelPair lp{7.0, 14.0, 3.5, 10.5};
    const Row rows[] = {
        {"source level to target", 7.0, 14.0},
        {"level below to level below the target", 3.5, 10.5},
        {"mid-height keeps its height above the storey", 5.0, 12.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Project p = empty_project();
        joint(p, 1, 2, r.z);
        // A new memo goes with each new project, because it remembers which copy belongs to which
        // joint index. The second call below returns the same index from it, and the project stays
        // at two joints: the source and one copy.
        JointMemo memo;
        const std::size_t k = copy_joint_to_level(memo, lp, p, 0);
        EXPECT_EQ(k, 1u);
        EXPECT_DOUBLE_EQ(p.joints[k].pos.z, r.to);
        EXPECT_EQ(copy_joint_to_level(memo, lp, p, 0), k);  // once per memo
        EXPECT_EQ(p.joints.size(), 2u);
    }
    // Levels closer than 1e-4: the source level wins.
    Project p = empty_project();
    joint(p, 0, 0, 7.0);
    JointMemo memo;
    // The joint at 7.0 is also within 5e-5 of the lower level 6.99995. Had that level been matched
    // first, the copy would stand at 10.5.
    EXPECT_DOUBLE_EQ(p.joints[copy_joint_to_level(memo, {7.0, 14.0, 6.99995, 10.5}, p, 0)].pos.z, 14.0);
}
