// The model lookup: joints and members added through it are what the plain scans add, also
// after other edits changed the project between calls.
#include "project/model_lookup.hpp"

#include "project/edits.hpp"
#include "project/library.hpp"

#include <gtest/gtest.h>

using namespace tavik;

TEST(ModelLookup, AnswersAsTheScansAfterOtherEdits) {
    Project p = new_project();
    // two coincident joints before the lookup exists: the first one is the answer
    p.joints.resize(2);
    p.joints[1].pos = {0.00005, 0, 0};
    ModelLookup look = build_model_lookup(p);
    EXPECT_EQ(joint_at_or_add(p, look, {0.00002, 0, 0}), 0u);

    // joints and a member added by the plain edits are found
    const std::size_t a = joint_at_or_add(p, 3, 0, 0);
    const std::size_t b = joint_at_or_add(p, 3, 4, 0);
    ASSERT_TRUE(add_frame_once(p, a, b, 0, false));
    EXPECT_EQ(joint_at_or_add(p, look, {3, 4.00009, 0}), b);
    EXPECT_FALSE(add_frame_once(p, look, b, a, 0, false));  // joined already, reversed
    EXPECT_FALSE(add_frame_once(p, look, a, a, 0, false));

    // a new joint and member, then the same pair again
    const std::size_t c = joint_at_or_add(p, look, {3, 4.0002, 0});
    EXPECT_EQ(c, 4u);
    const auto f = add_frame_once(p, look, b, c, 7, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, 1u);
    EXPECT_EQ(p.frames[1].section, 7u);
    EXPECT_TRUE(p.frames[1].truss);
    EXPECT_EQ(p.frames[1].cardinal, 10);
    EXPECT_FALSE(add_frame_once(p, look, c, b, 0, false));
    EXPECT_FALSE(add_frame_once(p, b, c, 0, false));  // the plain scan agrees

    // after joints and members were removed the lookup starts over
    p.joints.resize(2);
    p.frames.clear();
    EXPECT_EQ(joint_at_or_add(p, look, {3, 0, 0}), 2u);
    EXPECT_TRUE(add_frame_once(p, look, 0, 2, 0, false));
    EXPECT_EQ(p.frames.size(), 1u);
}
