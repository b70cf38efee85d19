// The hospital wing fixture: generated, analysed and designed, with its cores, slabs and footings.
#include "fixtures/hospital_wing.hpp"
#include "analysis/storeys.hpp"

#include <gtest/gtest.h>

using namespace tavik;

TEST(HospitalWing, IsDesignedWithCoresSlabsAndFootingsOnFourStoreys) {
    const auto f = fixture::hospital_wing();
    ASSERT_TRUE(f.error.empty()) << f.error;
    // 4 storeys × 5 × 4 columns; 4 × (4 × 4 + 5 × 3) beams and the 31 tie beams of the base
    EXPECT_EQ(f.d.columns.size(), 80u);
    EXPECT_GE(f.d.beams.size(), 124u);
    EXPECT_FALSE(f.d.slabs.empty());
    EXPECT_FALSE(f.d.walls.empty());
    for (const WallDesign& w : f.d.walls) EXPECT_EQ(w.fc, 30.0);  // the walls are of the frame's concrete
    EXPECT_EQ(f.d.foundations.size(), 20u);
    const auto levels = storey_levels(f.p);
    ASSERT_EQ(levels.size(), fixture::k_hospital_levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], fixture::k_hospital_levels[k], 1e-6);
}
