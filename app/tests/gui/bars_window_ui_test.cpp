// The bars-of-type window body in a Dear ImGui context without a window: the column count is
// rounded after its field, the ratio line and the shared-section line are drawn, the buttons
// fill the requests.
#include "gui/bars_window_ui.hpp"
#include "gui/panel_kit.hpp"

#include "base/text.hpp"

#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Keeps the requests of the latest frame beside the drawn log, so a test can press a button and
// then read what the body asked for.
class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(800, 800)) {}
    void frame(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        // Emptied before the body runs, so req holds what this one frame asked for. A test must
        // read it right after the frame in which the button reports.
        req = {};
        window_frame(
            "bars", ImVec2(430, 700), [&] { bars_of_type_dialog(app.doc, app.results, app.win, req); }, mouse, down);
    }
    TypeBarsRequests req;
};

App typed_app() {
    App app;
    app.doc.project.sections = {fixture::rect_section("B 300×500", 300, 500),
                                fixture::rect_section("K 400×400", 400, 400)};
    app.results.design = DesignResults{};
    BeamType b;
    b.name = "B2";
    b.max_ratio = 1.032;
    // The two beam types are copies but for the name, so they have the same section. The line
    // naming B3 on the page of B2 rests on that.
    app.results.design->types.beams = {b, b};
    app.results.design->types.beams[1].name = "B3";
    ColumnType k;
    k.name = "K1";
    k.section = 1;
    k.max_ratio = 0.8;
    app.results.design->types.columns = {k};
    return app;
}

}  // namespace

TEST(BarsOfTypeWindow, CountRatioLineAndButtons) {
    Headless ui;
    App app = typed_app();
    // The key with true shows the column type K1 with its section 1; the one with false further
    // down shows the beam type B2.
    app.win.type_bars = App::TypeBarsKey{true, 0, 1};
    Rebar& r = app.doc.project.sections[1].rebar;
    r.mode = RebarMode::Check;
    // Ten bars is not a count the field keeps: one frame without input turns it into 12.
    r.col_bars = 10;
    ui.frame(app);
    EXPECT_EQ(r.col_bars, 12u);
    const DrawnText* ok = ui.find("Rasio maks tipe ini: 0.800 — memenuhi");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->rgba, (std::array<std::uint8_t, 4>{40, 190, 90, 255}));
    EXPECT_FALSE(ui.find("Tumpuan — atas"));

    app.win.type_bars = App::TypeBarsKey{false, 0, 0};
    ui.frame(app);
    // The ratio is printed with three decimals: 1.032 is above 1 and red, where 0.800 was green.
    const DrawnText* fails = ui.find("Rasio maks tipe ini: 1.032 — TIDAK memenuhi");
    ASSERT_TRUE(fails);
    EXPECT_EQ(fails->rgba, (std::array<std::uint8_t, 4>{235, 45, 45, 255}));
    EXPECT_TRUE(ui.find("Juga berlaku untuk tipe: B3"));
    EXPECT_TRUE(ui.find("Tumpuan — atas"));

    const DrawnText* back = ui.find("Kembali ke otomatis");
    ASSERT_TRUE(back);
    // The position is copied out first, because the frames below refill the log that back points
    // into.
    const ImVec2 at(back->x, back->y);
    ui.frame(app, at, false);
    ui.frame(app, at, true);
    // The button reports on release, so the requests are read after this frame and before another
    // one empties them.
    ui.frame(app, at, false);
    EXPECT_TRUE(ui.req.back);
    EXPECT_FALSE(ui.req.apply);

    app.results.design.reset();  // no results: no ratio line, the bars still shown
    ui.frame(app);
    EXPECT_TRUE(ui.find("Diameter tulangan utama"));
    // Matched by prefix, so a ratio line with whatever number or verdict would fail here.
    EXPECT_TRUE(std::none_of(ui.log.begin(), ui.log.end(),
                             [](const DrawnText& d) { return d.text.rfind("Rasio maks", 0) == 0; }));
}
