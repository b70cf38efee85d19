// Footing and pile-cap types: one numbering keyed on size and bars, the mats' bar counts and the
// column dowels' hooked development against the footing's depth.
#include "detailing/footing_detail.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavik;

namespace {

// Base joints 0..n−1 5 m apart, each with a 400 × 400 column of 25 MPa concrete (frame k on joint k).
Project base_joints(std::size_t n) {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
    p.sections.push_back(fixture::rect_section("K 400×400", 0, 400, 400));
    for (std::size_t k = 0; k < n; ++k) fixture::joint(p, 5.0 * double(k), 0, 0, true);
    for (std::size_t k = 0; k < n; ++k) fixture::frame(p, k, fixture::joint(p, 5.0 * double(k), 0, 4), 0);
    p.design.fy_main = 420;
    return p;
}

FoundationDesign spread(std::size_t joint, double b, double h, double bar, double s) {
    FoundationDesign f;
    f.joint = joint, f.b_mm = f.l_mm = b, f.h_mm = h, f.bar_d = bar, f.bar_s = s, f.ratio = 0.8;
    return f;
}

FoundationDesign cap(std::size_t joint) {
    FoundationDesign f = spread(joint, 1500, 400, 16, 150);
    f.pile = true;
    PileCapDesign c;
    c.l_mm = 2100, c.b_mm = 1200, c.h_mm = 700, c.n_piles = 2, c.positions = {{-600, 0}, {600, 0}};
    c.bar_x_d = c.bar_y_d = 19, c.bar_x_s = 150, c.bar_y_s = 200;
    f.pile_cap = c;
    return f;
}

// The columns on the joints designed with `own`, their type with `typed` bars.
DesignResults columns_of(const Project& p, double own, double typed) {
    DesignResults d;
    ColumnType t;
    t.name = "K1", t.bar_dia = typed;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        ColumnDesign c;
        c.frame = k, c.bar_d = own;
        d.columns.push_back(c);
        t.members.push_back(k);
    }
    d.types.columns.push_back(t);
    return d;
}

}  // namespace

TEST(FootingDetail, OneMarkPerSizeAndBars) {
    const Project p = base_joints(5);
    DesignResults d = columns_of(p, 19, 19);
    // same size with D16-150 and D16-200 are two types; 0.4 mm apart is one; a cap numbers on
    d.foundations = {spread(0, 1500, 400, 16, 150), spread(1, 1500, 400, 16, 200), cap(2),
                     spread(3, 1500.4, 400, 16, 150), spread(4, 1500, 400, 13, 150)};
    const FootingDetailing r = detail_footings(p, d);
    ASSERT_EQ(r.types.size(), 4u);
    std::vector<std::string> marks;
    for (const FootingType& t : r.types) marks.push_back(t.mark);
    EXPECT_EQ(marks, (std::vector<std::string>{"P1", "P2", "PC3", "P4"}));
    EXPECT_EQ(r.type_of, (std::vector<std::size_t>{0, 1, 2, 0, 3}));
    EXPECT_EQ(r.types[0].members, (std::vector<std::size_t>{0, 3}));
    // bars across, never further apart than the spacing: 1500 − 150 = 1350 over 150 is 9 spaces,
    // 10 bars; over 200, ⌈6.75⌉ = 7 spaces and 8 bars (6 spaces would be 225 apart)
    EXPECT_EQ(r.types[0].along_x.count, 10u);
    EXPECT_EQ(r.types[1].along_y.count, 8u);
    // the cap: 2100 along x (its piles' line), 1200 along y; bars along x spaced over y:
    // 1050/150 = 7 spaces, 8 bars; along y over x: ⌈1950/200⌉ = 10 spaces, 11 bars
    const FootingType& c = r.types[2];
    EXPECT_TRUE(c.pile_cap);
    EXPECT_EQ(c.size_x, 2100);
    EXPECT_EQ(c.size_y, 1200);
    EXPECT_EQ(c.along_x.count, 8u);
    EXPECT_EQ(c.along_y.count, 11u);

    // a footing under a combined footing is the combined footing's; one without a spacing is
    // named, not numbered
    CombinedFootingDesign pair;
    pair.joint_a = 1, pair.joint_b = 4;
    d.combined_footings = {pair};
    d.foundations[3].bar_s = 0;
    const FootingDetailing s = detail_footings(p, d);
    EXPECT_EQ(s.type_of[1], k_no_footing_type);
    EXPECT_EQ(s.type_of[4], k_no_footing_type);
    ASSERT_EQ(s.types.size(), 3u);
    EXPECT_EQ(s.types[1].mark, "PC2");
    EXPECT_EQ(s.types[2].mark, "");
    EXPECT_EQ(s.types[2].not_drawn, "ukuran atau jarak tulangan");
}

// A 400 mm footing with a D16 mat: the dowels' hooks rest on the mat, 400 − 75 − 2·16 = 293 mm
// below the top. ldh = 0.24·fy·db/√fc' ≥ 8·db, 150 (SNI 2847 §25.4.3.1), fc' 25, fy 420:
//   D22: 0.24·420·22/5 = 443.52 → 443.52/293 = 1.514;  D29: 584.64/293 = 1.995
// The diameter is the column type's, not the first column design's (D19, which would give 383.04).
TEST(FootingDetail, DowelsTooLongForTheDepth) {
    const Project p = base_joints(1);
    for (const auto& [db, ldh] : {std::pair{22.0, 443.52}, std::pair{29.0, 584.64}}) {
        SCOPED_TRACE(db);
        DesignResults d = columns_of(p, 19, db);
        d.foundations = {spread(0, 1500, 400, 16, 150)};
        const DowelCheck c = check_dowels(p, d, d.foundations[0]);
        EXPECT_EQ(c.db, db);
        EXPECT_NEAR(c.ldh, ldh, 1e-9);
        EXPECT_NEAR(c.available, 293, 1e-9);
        EXPECT_NEAR(c.ratio, ldh / 293, 1e-9);
        const FoundationDesign f = with_dowel_check(p, d, d.foundations[0]);
        EXPECT_NEAR(f.ratio, ldh / 293, 1e-9);  // was 0.8
        EXPECT_NEAR(f.ratio_dowel, ldh / 293, 1e-9);
        EXPECT_EQ(f.note, "stek kolom D" + std::to_string(int(db)) + ": ldh " + std::to_string(int(ldh + 0.5)) +
                              " mm > 293 mm tersedia — pertebal pondasi");
        EXPECT_EQ(detail_footings(p, d).types.at(0).dowels.ratio, c.ratio);
    }
    // 600 mm leaves 493 mm: D22 fits, the record keeps its ratio and note
    DesignResults d = columns_of(p, 19, 22);
    const FoundationDesign deep = with_dowel_check(p, d, spread(0, 1500, 600, 16, 150));
    EXPECT_EQ(deep.ratio, 0.8);
    EXPECT_NEAR(deep.ratio_dowel, 443.52 / 493, 1e-9);
    EXPECT_TRUE(deep.note.empty());
    // a pile cap's mat lies 150 above its soffit: 700 − 150 − 19 − 19 = 512 available
    EXPECT_NEAR(check_dowels(p, d, cap(0)).available, 512, 1e-9);
    // no column type and no design: the column bar preference
    DesignResults bare;
    EXPECT_EQ(dowel_bar_at(p, bare, 0), p.design.d_column);
}

// Footings alike under columns of 8 and 12 bars stand different dowels: two types. A column
// without a design or type stands 4 dowels (the least of a tied column). The dowel of a 400 mm
// footing with D16 mats under D19 columns at 25 MPa: 12·19 + (400 − 75 − 2·16) + 900 + 988 =
// 2409 mm, the lap 1.3·ld with ld = 420·19/(2.1·√25) = 760.
TEST(FootingDetail, DowelCountKeysTheType) {
    const Project p = base_joints(3);
    DesignResults d = columns_of(p, 19, 19);
    d.types.columns[0].members = {0, 1};
    d.types.columns[0].bar_count = 8;
    ColumnType twelve = d.types.columns[0];
    twelve.name = "K2", twelve.members = {2}, twelve.bar_count = 12;
    d.types.columns.push_back(twelve);
    d.foundations = {spread(0, 1500, 400, 16, 150), spread(1, 1500, 400, 16, 150), spread(2, 1500, 400, 16, 150)};
    const FootingDetailing r = detail_footings(p, d);
    ASSERT_EQ(r.types.size(), 2u);
    EXPECT_EQ(r.type_of, (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(r.types[0].n_dowels, 8u);
    EXPECT_EQ(r.types[1].n_dowels, 12u);
    EXPECT_NEAR(dowel_length(r.types[0], 420), 2409, 1e-9);

    Project bare = p;
    bare.frames.clear();
    EXPECT_EQ(dowel_count_at(bare, DesignResults{}, 0), 4u);
    EXPECT_EQ(dowel_count_at(p, DesignResults{}, 0), 4u);
}

namespace {

// Two columns of 25 MPa on joints 0 and 1 under one combined footing with D16 bars along and
// across it; the column on joint 0 is of a D22 type, the one on joint 1 of a D29 type.
struct CombinedCase {
    Project p = base_joints(3);
    DesignResults d;
    CombinedCase(double h) {
        d = columns_of(p, 19, 22);
        d.types.columns[0].members = {0, 2};
        ColumnType d29 = d.types.columns[0];
        d29.name = "K2", d29.members = {1}, d29.bar_dia = 29;
        d.types.columns.push_back(d29);
        CombinedFootingDesign c;
        c.joint_a = 0, c.joint_b = 1, c.h_mm = h, c.l_mm = 3100, c.b_mm = 2400, c.ratio = 0.8;
        c.bar_bot_d = c.bar_top_d = c.bar_tr_d = 16;
        c.bar_bot_s = c.bar_top_s = c.bar_tr_s = 150;
        d.combined_footings = {c};
    }
};

}  // namespace

// A combined footing too thin for its dowels. The hooks rest on the bottom mat, the bars along
// and across the footing: h − 75 − 16 − 16 above it. ldh = 0.24·fy·ψ/(λ√fc′)·db ≥ 8·db, 150
// (SNI 2847 §25.4.3.1, ψ = λ = 1), fc′ 25, fy 420:
//   D22: 0.24·420·22/5 = 443.52 mm;  D29: 0.24·420·29/5 = 584.64 mm
//   h 400: 293 mm available → 1.514 (joint 1) and 1.995 (joint 2); the footing's ratio 0.8 → 1.995
//   h 700: 593 mm available → 0.748 and 0.986: both fit, the ratio stays 0.8
TEST(FootingDetail, CombinedFootingDowelsAgainstItsDepth) {
    {
        SCOPED_TRACE("400 mm");
        const CombinedCase k(400);
        const CombinedFootingDesign& c0 = k.d.combined_footings[0];
        const struct {
            std::size_t joint;
            double db, ldh;
        } columns[] = {{0, 22, 443.52}, {1, 29, 584.64}};
        for (const auto& col : columns) {
            const DowelCheck r = check_dowels(k.p, k.d, c0, col.joint);
            EXPECT_EQ(r.db, col.db);
            EXPECT_NEAR(r.ldh, col.ldh, 1e-9);
            EXPECT_NEAR(r.available, 293, 1e-9);
            EXPECT_NEAR(r.ratio, col.ldh / 293, 1e-9);
        }
        const CombinedFootingDesign c = with_dowel_check(k.p, k.d, c0);
        EXPECT_NEAR(c.ratio_dowel, 584.64 / 293, 1e-9);
        EXPECT_NEAR(c.ratio, 584.64 / 293, 1e-9);
        EXPECT_EQ(c.note,
                  "stek kolom D22: ldh 444 mm > 293 mm tersedia — pertebal pondasi (joint 1); "
                  "stek kolom D29: ldh 585 mm > 293 mm tersedia — pertebal pondasi (joint 2)");
    }
    {
        SCOPED_TRACE("700 mm");
        const CombinedCase k(700);
        const CombinedFootingDesign c = with_dowel_check(k.p, k.d, k.d.combined_footings[0]);
        EXPECT_NEAR(c.ratio_dowel, 584.64 / 593, 1e-9);
        EXPECT_EQ(c.ratio, 0.8);
        EXPECT_TRUE(c.note.empty());
    }
}

// The design run's step: the two footings a combined footing replaces are not built, so their
// own 300 mm depth (300 − 75 − 32 = 193 mm for a 443.52 mm hook) fails nothing; they carry the
// 700 mm combined footing's ratios. A footing of its own on joint 2 is checked on its own depth.
TEST(FootingDetail, FootingsUnderACombinedFootingCarryItsDowelCheck) {
    CombinedCase k(700);
    k.d.foundations = {spread(0, 1500, 300, 16, 150), spread(1, 1500, 300, 16, 150), spread(2, 1500, 300, 16, 150)};
    check_footing_dowels(k.p, k.d);
    for (const std::size_t f : {0u, 1u}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(k.d.foundations[f].ratio, 0.8);
        EXPECT_NEAR(k.d.foundations[f].ratio_dowel, 584.64 / 593, 1e-9);
        EXPECT_TRUE(k.d.foundations[f].note.empty());
    }
    EXPECT_NEAR(k.d.foundations[2].ratio, 443.52 / 193, 1e-9);
    EXPECT_NEAR(k.d.combined_footings[0].ratio_dowel, 584.64 / 593, 1e-9);
    // the detailing's per-footing checks are the combined footing's under it
    const FootingDetailing r = detail_footings(k.p, k.d);
    EXPECT_NEAR(r.dowels[1].available, 593, 1e-9);
    EXPECT_NEAR(r.dowels[2].available, 193, 1e-9);
}
