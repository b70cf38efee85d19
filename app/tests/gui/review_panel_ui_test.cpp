// The review sections drawn in a Dear ImGui context without a window: which cards, rows,
// chips and buttons a frame draws, with their colours, on hand-written results.
#include "gui/review_panel_ui.hpp"

#include "app/review_panel.hpp"

#include "fixtures/review_fixture.hpp"
#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Draws one review section per frame into a fixed panel window; the tests then read the texts that
// frame logged. The section is passed as a callable, so a test can change the App between frames
// and draw the same section again.
class ReviewPanel : public HeadlessUi {
public:
    ReviewPanel() : HeadlessUi(ImVec2(800, 900)) {}
    void frame(const std::function<void()>& body) { window_frame("panel", ImVec2(400, 880), body); }
    // A text that was not drawn gives four zeros instead of a null dereference, so the colour
    // comparison fails as an ordinary expectation.
    std::array<std::uint8_t, 4> colour(const std::string& text) const {
        const DrawnText* t = find(text);
        return t ? t->rgba : std::array<std::uint8_t, 4>{};
    }
};

// Alpha is fixed at 255, so no expected colour can equal the all-zero value colour() returns for
// an absent text.
constexpr std::array<std::uint8_t, 4> rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

}  // namespace

// Three states of one App in turn: no design, a design without global checks, then the same design
// with one passing and one failing check.
TEST(ReviewPanelsUi, DesignSummaryCardsAndRowColours) {
    Sandbox box;
    ReviewPanel ui;
    App app = app_with(two_storey());
    ui.frame([&] { design_summary(app); });
    EXPECT_TRUE(ui.drawn("Belum ada hasil desain."));

    DesignResults d;
    // One beam for each outcome: 0.25 is within the limit, NaN was never checked and 1.3 is over
    // it. The NaN must be counted as unchecked and must not spoil the maximum, which stays 1.30.
    for (const double r : {0.25, k_review_nan, 1.3}) {
        d.beams.push_back({});
        d.beams.back().ratio = r;
    }
    d.columns.push_back({});
    // Exactly at the limit: the maximum is drawn in orange, not in the red of 1.30.
    d.columns.back().ratio = 1.0;
    app.results.design = d;
    ui.frame([&] { design_summary(app); });
    // no global checks: no first card (its verdict line would be the green one)
    EXPECT_FALSE(ui.drawn("Semua pemeriksaan global lulus — desain elemen sah untuk ditinjau."));
    EXPECT_TRUE(ui.drawn("2 · Ringkasan desain elemen"));
    EXPECT_EQ(ui.colour("1 belum diperiksa"), rgba(214, 137, 16));
    EXPECT_EQ(ui.colour("maks 1.30"), rgba(235, 50, 50));
    EXPECT_EQ(ui.colour("1 lulus"), rgba(40, 160, 90));
    EXPECT_EQ(ui.colour("maks 1.00"), rgba(250, 140, 40));

    // One failing check is enough to mark the member summary's title "(belum sah)", though the
    // member results themselves are unchanged.
    app.results.seismic_checklist = {review_check(ComplianceVerdict::Pass), review_check(ComplianceVerdict::Fail)};
    ui.frame([&] { design_summary(app); });
    EXPECT_TRUE(ui.drawn("2 · Ringkasan desain elemen (belum sah)"));
    EXPECT_EQ(ui.colour("TIDAK LULUS"), rgba(220, 70, 60));
    EXPECT_EQ(ui.colour("LULUS"), rgba(40, 160, 90));
}

TEST(ReviewPanelsUi, DisplaySectionOffersWhatTheResultsHold) {
    Sandbox box;
    ReviewPanel ui;
    App app = app_with(two_storey());
    const std::vector<std::string> names{"DEAD", "LIVE", "ENVELOPE"};
    app.ws.selection.frames = {0, 1};
    // No modes, neither flag set and two members selected: the mode view, the contour row and the
    // member diagram button are all left out.
    ui.frame([&] { display_section(app.doc, app.ws, app.win, names, 0, false, false); });
    EXPECT_TRUE(ui.drawn("Reaksi"));
    EXPECT_FALSE(ui.drawn("Ragam"));
    EXPECT_FALSE(ui.drawn("Mati"));  // no meshed areas: no contour row
    EXPECT_FALSE(ui.drawn("📈 Diagram elemen terpilih…"));
    EXPECT_TRUE(ui.drawn("✂ Potongan melintang (section cut)…"));

    app.ws.selection.frames = {1};
    app.ws.result_display.view = ResultView::Mode;
    app.ws.result_display.mode = 40;  // not clamped by the panel
    // Now 12 modes, both flags set and a single member selected. The stored mode 40 lies beyond
    // the 12, and drawing must leave it as it is.
    ui.frame([&] { display_section(app.doc, app.ws, app.win, names, 12, true, true); });
    EXPECT_TRUE(ui.drawn("Ragam"));
    EXPECT_TRUE(ui.drawn("Ragam ke-"));
    EXPECT_TRUE(ui.drawn("Mati"));
    EXPECT_TRUE(ui.drawn("Uz"));
    EXPECT_TRUE(ui.drawn("📈 Diagram elemen terpilih…"));
    EXPECT_EQ(app.ws.result_display.mode, 40u);
}

TEST(ReviewPanelsUi, DrawingCardWithoutDesignShowsOnlyItsMessage) {
    Sandbox box;
    ReviewPanel ui;
    App app = app_with(two_storey());
    ui.frame([&] { drawing_sheets_section(app); });
    EXPECT_TRUE(ui.drawn("Gambar kerja dibuat dari hasil desain — jalankan Analisa & Desain (F5)."));
    EXPECT_FALSE(ui.drawn("Simpan DXF…"));
    // The same App with a design in place: the next frame offers both save buttons.
    app.results.design = review_design();
    ui.frame([&] { drawing_sheets_section(app); });
    EXPECT_TRUE(ui.drawn("Simpan DXF…"));
    EXPECT_TRUE(ui.drawn("Simpan PDF…"));
}
