// The roof window without the toolkit: weight picks, the reaction cells and uplift
// line, the manual result line and the preview cache.
#include "app/roof_window.hpp"
#include "app/app.hpp"

#include <gtest/gtest.h>

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

// The manual row is found by its index, 10 for coverings. Picking it stores the index and leaves
// the typed weight alone, so 0.77 and later 0.4 survive, while a table row writes its own weight
// over whatever was there. Index 11 is no row, so the earlier pick, 3, stays.
TEST(RoofUi, PickingAWeightRowOverwritesTheManualRowKeeps) {
    RoofDef d = default_roof_form();
    d.cover_q = 0.77;
    pick_roof_covering(d, k_manual_covering_row);
    EXPECT_EQ(d.cover, 10u);
    EXPECT_EQ(d.cover_q, 0.77);
    pick_roof_covering(d, 3);
    EXPECT_EQ(d.cover_q, 0.05);  // spandek
    d.frame_q = 0.4;
    pick_roof_framing(d, k_manual_framing_row);
    EXPECT_EQ(d.frame_q, 0.4);
    pick_roof_framing(d, 2);
    EXPECT_EQ(d.frame_q, 0.25);
    pick_roof_covering(d, 11);  // not a row: nothing changes
    EXPECT_EQ(d.cover, 3u);
    // Row 12 does not exist, so the reset has to put back both the index and the weight that
    // belongs to row 0.
    d.cover = 12;
    reset_roof_covering(d);
    EXPECT_EQ(d.cover, 0u);
    EXPECT_EQ(d.cover_q, 0.05);
    // An index past the end is shown as the last entry: 7 among 3 entries gives 2.
    EXPECT_EQ(shown_choice(7, 3), 2u);
}

TEST(RoofUi, ReactionCellsAndUpliftLine) {
    RoofSupportRow up;
    up.x = 1.005;
    up.y = 2.0;
    up.dead = 3.0;
    up.live = 1.5;
    up.rain = 0.25;
    up.wx_vertical = -2.5;
    up.wy_vertical = -1.25;
    up.wx_horizontal = 0.5;
    up.wy_horizontal = 0.75;
    // At two decimals -3.449 becomes -3.45 in the cell, and the uplift line below quotes the same
    // value without its sign.
    up.uplift = -3.449;
    const RoofReactionCells c = roof_reaction_cells(up);
    EXPECT_TRUE(c.uplift);
    EXPECT_EQ(c.cells[2], "3.00");
    EXPECT_EQ(c.cells[5], "-2.50 / -1.25");
    EXPECT_EQ(c.cells[6], "0.50 / 0.75");
    EXPECT_EQ(c.cells[7], "-3.45 angkat → angkur");

    RoofSupportRow down = up;
    down.uplift = 0.0;
    EXPECT_FALSE(roof_reaction_cells(down).uplift);
    EXPECT_EQ(roof_reaction_cells(down).cells[7], "0.00");

    RoofResult r;
    r.supports = {down, down};
    EXPECT_FALSE(roof_uplift_line(r).has_value());  // all at or above 0
    r.supports.push_back(up);
    EXPECT_EQ(roof_uplift_line(r), "Gaya angkat angkur terbesar 3.45 kN");
    // A hip roof changes only the unit here, from a force per support to a force per metre.
    r.hip = true;
    EXPECT_EQ(roof_uplift_line(r), "Gaya angkat angkur terbesar 3.45 kN/m");
}

// Start values: metal sheet 0.05 + light steel 0.10 at 15° with the ceiling:
// 0.15 / cos 15° + 0.18 = 0.335 kN/m².
TEST(RoofUi, ManualResultLineAtTheStartValues) {
    App app;
    EXPECT_EQ("Hasil" + manual_roof_result_line(app.win.roof),
              "Hasil: qD = 0.335 kN/m² (per proyeksi datar) · Lr = 0.960 kN/m²");
}

TEST(RoofUi, PreviewIsMadeAgainOnlyWhenItsKeyMoves) {
    App app = app_with(two_storey());
    const RoofResult& first = roof_window_preview(app.doc, app.win, app.session);
    EXPECT_EQ(first.supports.size(), generate_roof(app.doc.project, app.win.roof.roof_form).supports.size());
    // No roof has a rise of -1.0 m, so reading it back proves that the kept result was returned
    // and not computed again.
    app.win.roof.roof_preview->result.rise = -1.0;  // marks the kept result
    EXPECT_EQ(roof_window_preview(app.doc, app.win, app.session).rise, -1.0);
    app.win.roof.roof_form.slope_deg = 35.0;  // a new definition
    EXPECT_EQ(roof_window_preview(app.doc, app.win, app.session).rise,
              generate_roof(app.doc.project, app.win.roof.roof_form).rise);
    app.win.roof.roof_preview->result.rise = -1.0;
    app.doc.project.joints[5].pos.z = 8.5;  // a model edit moves the fingerprint
    ++app.doc.project_revision;
    app.session.clock += 1.0;
    EXPECT_NE(roof_window_preview(app.doc, app.win, app.session).rise, -1.0);
}
