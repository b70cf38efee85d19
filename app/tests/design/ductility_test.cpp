// The detailing level read from the stored preference: codes above 2 read as SRPMK, and the
// member design then applies the special-frame rules (SNI 2847:2019 §18.6, §18.7).
#include "design/ductility.hpp"

#include "design/design.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "fixtures/design_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

DesignResults design(const DesignFixture& f) { return design_members(f.p, f.o, design_combo_results(f.p.combos, f.o)); }

}  // namespace

TEST(Ductility, StoredCodeAboveTwoReadsAsSpecial) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}, {255, 2}};
    for (const auto& [stored, level] : cases) {
        SCOPED_TRACE(int(stored));
        EXPECT_EQ(ductility_level(stored), level);
    }
}

// A stored 7 designs as SRPMK. With no demand on the fixture's 300 × 600 beam (D19, fyt 280,
// Ø10 two legs, 400 × 400 columns, 6 m span):
//   d = 600 − 40 − 10 − 9.5 = 540.5 mm; As = 2·283.53 = 567.06 mm² top and bottom at the supports
//   T = 1.25·420·567.06 = 297707 N; a = T/(0.85·25·300) = 46.70 mm
//   Mpr = T·(d − a/2)/1e6 = 297707·517.15/1e6 = 153.96 kN·m; ln = 6 − 0.4 = 5.6 m
//   Ve = 2·153.96/5.6 = 54.99 kN (§18.6.5.1); s ≤ min(d/4, 6·19, 150) = 114 → 100 mm (§18.6.4.4)
// The 400 × 400 column's D19 ties in the end zones: s0 = min(400/4, 6·19, 150) = 100 mm
// (§18.7.5.3); SRPMB (code 0) has no capacity shear and ties at min(16·19, 48·10, 400) = 304 →
// 300 mm (§25.7.2.1).
TEST(Ductility, StoredSevenAppliesTheSpecialFrameChecks) {
    struct Case {
        std::uint8_t stored;
        double ve;
        double tie_s;
    };
    for (const Case& c : {Case{7, 54.99, 100.0}, Case{0, 0.0, 300.0}}) {
        SCOPED_TRACE(int(c.stored));
        DesignFixture f = design_fixture();
        f.p.design.ductility = c.stored;
        const DesignResults d = design(f);
        ASSERT_EQ(d.beams.size(), 1u);
        EXPECT_NEAR(d.beams[0].zones[0].ve, c.ve, 0.01);
        const auto col = std::find_if(d.columns.begin(), d.columns.end(),
                                      [](const ColumnDesign& k) { return k.frame == DesignFixture::col_a; });
        ASSERT_NE(col, d.columns.end());
        EXPECT_EQ(col->tie_s, c.tie_s);
        EXPECT_EQ(f.p.design.ductility, c.stored);  // the stored code is kept
    }
}
