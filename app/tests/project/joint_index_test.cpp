// The joint index: lookups and pairs answer what a scan in index order answers.
#include "project/joint_index.hpp"
#include "project/edits.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using namespace tavik;

namespace {

// Sets nothing but the position, so the other fields keep their defaults. The order of the points
// becomes the joint index, and the expected indices in the tests count from 0 in that order.
std::vector<PJoint> joints_at(std::initializer_list<Vec3> points) {
    std::vector<PJoint> out;
    for (const Vec3& v : points) {
        PJoint j;
        j.pos = v;
        out.push_back(j);
    }
    return out;
}

}  // namespace

TEST(JointIndex, FindsTheFirstJointWithinTheTolerance) {
    // The cells are 2e-4 m: 0.0001999 and 0.0002001 lie on either side of the boundary at 2e-4.
    const std::vector<PJoint> js = joints_at({{0, 0, 0}, {1, 1, 1}, {1.00005, 1, 1}, {0.0001999, 5, 5}, {2, 2, 2}});
    struct Row {
        const char* what;
        Vec3 at;
        std::optional<std::size_t> want;
    };
    // Where two joints match, the lower index wins and not the nearer joint: x = 1.00003 lies 3e-5
    // from joint 1 and only 2e-5 from joint 2, yet the answer is 1. At 1.00012 joint 1 is 1.2e-4
    // away and drops out, which leaves joint 2.
    const Row rows[] = {
        {"exact hit", {2, 2, 2}, 4},
        {"within the tolerance across a cell boundary", {0.0002001, 5, 5}, 3},
        {"within the tolerance on every axis", {1e-5, -2e-5, 3e-5}, 0},
        {"just outside the tolerance", {2.00011, 2, 2}, std::nullopt},
        {"none near", {7, 7, 7}, std::nullopt},
        {"the first of two coincident joints", {1.00003, 1, 1}, 1},
        {"the later joint when only it is near", {1.00012, 1, 1}, 2},
        {"a point not finite", {std::numeric_limits<double>::quiet_NaN(), 0, 0}, std::nullopt},
        {"an infinite point", {std::numeric_limits<double>::infinity(), 0, 0}, std::nullopt},
    };
    const JointIndex index(js);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(index.find(r.at), r.want);
        // The plain scan must meet the same expectation, so index and scan cannot drift apart.
        EXPECT_EQ(first_joint_near(js, r.at), r.want);
    }
}

TEST(JointIndex, AtOrAddAppendsOnceAndFindsTheNewJoint) {
    Project p;
    p.joints = joints_at({{0, 0, 0}, {3, 0, 0}});
    JointIndex index(p.joints);
    // Starts as true so that the first call, which finds joint 1, has to write false itself.
    bool created = true;
    EXPECT_EQ(joint_at_or_add(p, index, {3.00002, 0, 0}, &created), 1u);
    EXPECT_FALSE(created);
    EXPECT_EQ(joint_at_or_add(p, index, {0, 4, 0}, &created), 2u);
    EXPECT_TRUE(created);
    ASSERT_EQ(p.joints.size(), 3u);
    EXPECT_EQ(p.joints[2].restraint, (std::array<bool, 6>{}));
    EXPECT_EQ(index.size(), 3u);
    // Joint 2 did not exist when the index was built. Finding it from 1e-5 away shows that the
    // append above also went into the index.
    EXPECT_EQ(joint_at_or_add(p, index, {0, 4.00001, 0}, &created), 2u);
    EXPECT_FALSE(created);
    EXPECT_EQ(p.joints.size(), 3u);
}

TEST(JointIndex, PairsAreEveryCoincidentPairOnce) {
    // Three joints within 1 mm of one another across cells, one pair farther than 1 mm, one
    // joint not finite.
    const std::vector<PJoint> js = joints_at({{0, 0, 0},
                                              {0.0009, 0, 0},
                                              {0.0004, 0.0004, 0},
                                              {5, 5, 5},
                                              {5.0011, 5, 5},
                                              {std::numeric_limits<double>::infinity(), 0, 0}});
    std::vector<std::pair<std::size_t, std::size_t>> got;
    JointIndex(js, 0.001).for_each_pair([&](std::size_t a, std::size_t b) { got.emplace_back(a, b); });
    std::sort(got.begin(), got.end());
    // Brute-force reference. Its loops run by b first, which for (0,1), (0,2), (1,2) is also the
    // sorted order, so the two vectors compare directly.
    std::vector<std::pair<std::size_t, std::size_t>> want;
    for (std::size_t b = 0; b < js.size(); ++b)
        for (std::size_t a = 0; a < b; ++a)
            if (joints_coincide(js[a].pos, js[b].pos, 0.001)) want.emplace_back(a, b);
    EXPECT_EQ(got, want);
    // Keeps the comparison from passing on two empty lists. Joints 3 and 4 are 1.1 mm apart and
    // add no pair.
    EXPECT_EQ(got.size(), 3u);
}
