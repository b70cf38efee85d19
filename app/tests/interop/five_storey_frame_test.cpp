// The five-storey frame fixture: generated, analysed and designed, with its walls and footings.
#include "fixtures/five_storey_frame.hpp"

#include <gtest/gtest.h>

using namespace tavik;

TEST(FiveStoreyFrame, IsDesignedWithWallsSlabsAndFootings) {
    const auto& f = fixture::five_storey_frame();
    ASSERT_TRUE(f.error.empty()) << f.error;
    // 5 storeys × (5 × 4 columns, 4 × 4 + 5 × 3 beams) and the 31 tie beams of the base
    EXPECT_EQ(f.d.columns.size(), 100u);
    EXPECT_GE(f.d.beams.size(), 155u);
    EXPECT_FALSE(f.d.slabs.empty());
    EXPECT_FALSE(f.d.walls.empty());
    EXPECT_EQ(f.d.foundations.size(), 20u);
}
