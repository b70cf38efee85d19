// The geometry-editing windows in a Dear ImGui context without a window: the transform window's
// own frame with its Apply and mode chips, the copy-floor body's Copy button and the
// pick-section prompt's double click, read through the kit's log of drawn texts.
#include "gui/transform_ui.hpp"

#include "app/frame_update.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The helpers differ in who opens the ImGui window: own_frame() runs a body that opens its own,
// in_window() wraps one that does not. Both take an optional mouse position and button state, so
// press_at() can replay either as the frame callback of a mouse press.
class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1000, 900)) {}
    // One frame of a body that opens its own windows.
    void own_frame(const std::function<void()>& body, std::optional<ImVec2> mouse = {}, bool down = false) {
        new_frame(mouse, down);
        body();
        ImGui::Render();
    }
    // Draws one frame first, because the text's position is only known from the log of a drawn
    // frame. The press point is worked out before press_at() draws again, so it does not depend on
    // the log entry surviving. A failed ASSERT_NE leaves only this helper, and the calling test
    // goes on.
    void click(const std::string& text, const std::function<void()>& body) {
        own_frame(body);
        const DrawnText* t = find(text);
        ASSERT_NE(t, nullptr) << text;
        press_at([&](std::optional<ImVec2> at, bool down) { own_frame(body, at, down); }, ImVec2(t->x + 4, t->y + 4));
    }
    void in_window(const std::function<void()>& body, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame("window", ImVec2(640, 600), body, mouse, down);
    }
};

}  // namespace

TEST(TransformUi, CopyModeShowsOneCopyAndApplyCopies) {
    Headless ui;
    App app = app_with(two_storey());
    app.session.auto_joint = false;
    app.ws.selection.frames = {4};  // the first-floor beam
    // A 4 m lift puts the copy of beam 4 exactly on the roof beam, so the first Apply must add
    // nothing; the 8 m lift further down lands on free space and adds one element.
    app.win.transform.transform.dz = 4.0;
    app.win.transform.transform_mode = TransformMode::Copy;
    const auto body = [&] { show_transform_window(app); };
    ui.own_frame(body);
    EXPECT_TRUE(ui.drawn("Dipilih: 0 joint, 1 elemen, 0 area"));
    EXPECT_EQ(app.win.transform.transform.copies, 1.0);  // a stored 0 is raised as the Copy grid is shown
    const std::size_t frames = app.doc.project.frames.size();
    ui.click("Terapkan", body);
    EXPECT_EQ(app.doc.project.frames.size(), frames);  // the roof beam exists: no second one
    app.win.transform.transform.dz = 8.0;
    // Selects the beam again so the second Apply starts from it, whatever the first one left
    // selected.
    app.ws.selection.frames = {4};
    ui.click("Terapkan", body);
    EXPECT_EQ(app.doc.project.frames.size(), frames + 1);
    EXPECT_EQ(app.win.transform.transform_mode, TransformMode::Copy);  // the window stays open
}

TEST(TransformUi, ModeChipSwitchesTheBodyAtOnce) {
    Headless ui;
    App app = app_with(two_storey());
    app.win.transform.transform_mode = TransformMode::Copy;
    app.win.transform.transform.copies = 3.0;
    const auto body = [&] { show_transform_window(app); };
    ui.click("Rotate", body);
    EXPECT_EQ(app.win.transform.transform_mode, TransformMode::Rotate);
    // One more full frame, so the texts checked next come from a body drawn in Rotate mode from
    // the start.
    ui.own_frame(body);
    EXPECT_TRUE(ui.drawn("Salinan (0 = putar saja)"));
    EXPECT_EQ(app.win.transform.transform.copies, 3.0);  // the count is kept
    EXPECT_FALSE(ui.drawn("Cermin tanpa salin"));
}

TEST(TransformUi, ClosedWindowDrawsNothing) {
    Headless ui;
    App app = app_with(two_storey());
    ui.own_frame([&] { show_transform_window(app); });
    EXPECT_TRUE(ui.log.empty());
    // Drawing with no mode set must not set one, since an empty mode is what keeps the window
    // closed.
    EXPECT_EQ(app.win.transform.transform_mode, std::nullopt);
}

TEST(TransformUi, CopyFloorButtonCopies) {
    Headless ui;
    App app = app_with(two_storey());
    app.win.copy_floor.copy_source_level = 2;
    app.win.copy_floor.copy_new_levels = 1;
    // An invalid height that merely drawing the body must raise to the minimum, before any button
    // is pressed.
    app.win.copy_floor.copy_storey_height = -1.0;
    const auto body = [&] { copy_floor_body(app.doc, app.results, app.ws, app.win, app.session); };
    ui.in_window(body);
    EXPECT_EQ(app.win.copy_floor.copy_storey_height, k_min_storey_height);
    EXPECT_EQ(app.win.copy_floor.copy_targets.size(), 3u);
    // A frame without the body leaves its window unsubmitted, so ImGui treats it as appearing anew
    // in the next one.
    ui.own_frame([] {});
    const std::size_t frames = app.doc.project.frames.size();
    ui.in_window(body);
    const DrawnText* t = ui.find("Salin");
    ASSERT_NE(t, nullptr);
    // Calls press_at() directly because click() draws through own_frame(), which would give this
    // body no window of its own.
    HeadlessUi::press_at([&](std::optional<ImVec2> at, bool down) { ui.in_window(body, at, down); },
                         ImVec2(t->x + 4, t->y + 4));
    EXPECT_GT(app.doc.project.frames.size(), frames);
    EXPECT_EQ(notification_texts(app).back(), "Elemen lantai disalin.");
}

TEST(TransformUi, PickSectionDoubleClickPicksAndCloses) {
    Headless ui;
    App app = app_with(two_storey());
    ASSERT_GE(app.doc.project.sections.size(), 2u);
    app.ws.section_prompt = true;
    // With the bracing tool active the pick must go to brace_section; draw_section starts at the
    // same 0 and has to stay there.
    app.ws.tool = Tool::XBracing;
    app.ws.draw_section = 0;
    app.ws.brace_section = 0;
    const auto body = [&] { pick_section_prompt(app.doc, app.ws, app.session); };
    ui.in_window(body);
    // Only the start of the row is matched, as more text may follow the separator.
    const std::string row = app.doc.project.sections[1].name + " · ";
    const DrawnText* t = nullptr;
    for (const DrawnText& d : ui.log)
        if (d.text.rfind(row, 0) == 0) t = &d;
    ASSERT_NE(t, nullptr);
    const ImVec2 at(t->x + 4, t->y + 4);
    // Two presses at one point make the double click; the position was copied out beforehand
    // because each press draws new frames.
    for (int k = 0; k < 2; ++k)
        HeadlessUi::press_at([&](std::optional<ImVec2> m, bool down) { ui.in_window(body, m, down); }, at);
    EXPECT_EQ(app.ws.brace_section, 1u);
    EXPECT_EQ(app.ws.draw_section, 0u);
    EXPECT_FALSE(app.ws.section_prompt);
}
