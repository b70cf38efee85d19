// Development, hook and lap lengths against SNI 2847:2019 worked by hand.
#include "detailing/development.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace tavik;

// fc' 25 MPa (√fc' = 5), fy 420 MPa, uncoated bars in normal-weight concrete, λ = ψe = 1:
//   §25.4.2.2  ld = fy·ψt·ψe·db / (2.1·λ·√fc') up to D19, / (1.7·λ·√fc') from D22; ψt = 1.3 for top bars
//   §25.4.3.1  ldh = 0.24·fy·db / √fc', at least 8·db and 150
//   §18.8.5.1  ldh in a special-frame joint = fy·db / (5.4·√fc')
//   §25.5.2.1  class B lap 1.3·ld; §25.5.5.1 compression lap 0.071·fy·db
//   D19: ld = 420·19/10.5 = 760; top 988; ldh = 0.24·420·19/5 = 383.04; joint 7980/27 = 295.56;
//        lap 988, top 1284.4; compression 566.6 < 988
//   D22: ld = 420·22/8.5 = 1087.06; top 1413.18; ldh 443.52; joint 342.22; lap 1413.18, top 1837.13
//   D29: ld = 420·29/8.5 = 1432.94; top 1862.82; ldh 584.64; joint 451.11; lap 1862.82, top 2421.67
TEST(Development, LengthsOfD19D22D29AtFc25) {
    struct Case {
        double db, ld, ld_top, ldh, ldh_joint, lap, lap_top;
    };
    for (const Case& c : {Case{19, 760.0, 988.0, 383.04, 295.556, 988.0, 1284.4},
                          Case{22, 1087.06, 1413.18, 443.52, 342.222, 1413.18, 1837.13},
                          Case{29, 1432.94, 1862.82, 584.64, 451.111, 1862.82, 2421.67}}) {
        SCOPED_TRACE(c.db);
        const DevelopmentLength l = development_length(c.db, 25, 420);
        EXPECT_NEAR(l.ld, c.ld, 0.01);
        EXPECT_NEAR(l.ld_top, c.ld_top, 0.01);
        EXPECT_NEAR(l.ldh, c.ldh, 0.01);
        EXPECT_NEAR(l.ldh_joint, c.ldh_joint, 0.01);
        EXPECT_NEAR(l.lap, c.lap, 0.01);
        EXPECT_NEAR(l.lap_top, c.lap_top, 0.01);
        EXPECT_NEAR(l.lap_column, c.lap, 0.01);  // the class B lap is longer than the compression lap
    }
}

TEST(Development, FloorsCapsAndMissingData) {
    // D10, fy 240, fc' 20: 2400/(2.1·4.472) = 255.6 → 300 (§25.4.2.1); lap 1.3·300 = 390
    const DevelopmentLength small = development_length(10, 20, 240);
    EXPECT_DOUBLE_EQ(small.ld, 300);
    EXPECT_DOUBLE_EQ(small.lap, 390);
    EXPECT_DOUBLE_EQ(small.ldh, 150);  // 0.24·240·10/4.472 = 128.8 and 8·db = 80: the 150 floor
    // fc' 100 counts as √fc' = 8.3 (§25.4.1.4): D22 ld = 420·22/(1.7·8.3) = 654.8
    EXPECT_NEAR(development_length(22, 100, 420).ld, 654.85, 0.01);
    // fy 550 above 420: the compression lap is (0.13·550 − 24)·db = 47.5·db (§25.5.5.1); D13 at
    // fc' 69 (√ capped at 8.3): ld = 550·13/(2.1·8.3) = 410.2, class B 533.3 < 47.5·13 = 617.5
    EXPECT_NEAR(development_length(13, 69, 550).lap_column, 617.5, 1e-9);
    for (double bad : {0.0, -5.0}) {
        EXPECT_EQ(development_length(bad, 25, 420).ld, 0.0);
        EXPECT_EQ(development_length(19, bad, 420).ldh, 0.0);
    }
}

TEST(Development, BarSizesOfTheDesignOnceEachAscending) {
    DesignResults d;
    d.beams.resize(2);
    d.beams[0].bar_d = 22;
    d.beams[0].stirrup_d = 10;
    d.beams[1].bar_d = 19;
    d.beams[1].stirrup_d = 10;
    d.columns.resize(1);
    d.columns[0].bar_d = 29;
    d.columns[0].tie_d = 13;
    FoundationDesign f;
    f.bar_d = 16;
    d.foundations.push_back(f);
    EXPECT_EQ(bar_sizes_used(d), (std::vector<double>{10, 13, 16, 19, 22, 29}));
    EXPECT_TRUE(bar_sizes_used(DesignResults{}).empty());
}
