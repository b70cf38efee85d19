/*
 * Checks that a Result holds either a value or an error, and that a move-only value can be moved
 * out.
 */
#include "result.hpp"

#include <gtest/gtest.h>

#include <memory>

TEST(Result, HoldsValueOrError) {
    fea::Result<int> good = 3;
    fea::Result<int> bad = fea::fail("no");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 3);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "no");
}

TEST(Result, MovesOnlyTypes) {
    fea::Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
    auto p = std::move(r).value();
    EXPECT_EQ(*p, 7);
}
