// The combination manager's body in a Dear ImGui context without a window: the design box of
// the list, the editor's term buttons and the rebuild's checkpoint, read through the kit's log.
#include "gui/combos_window_ui.hpp"

#include "project/library.hpp"

#include "fixtures/app_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Draws the combinations body and presses at a position that a test took from the log of an
// earlier frame.
class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1000, 1800)) {}
    void frame(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame(
            "combos", ImVec2(1000, 1780),
            [&] { combinations_dialog(app.doc, app.results, app.ws, app.win, app.session); }, mouse, down);
    }
    // Pointer down and up on `at`.
    void click(App& app, ImVec2 at) {
        // press_at calls back with a pointer position and a button state, and each call draws a
        // whole frame on the same app. The edit a click causes is therefore in app when this
        // returns.
        press_at([&](std::optional<ImVec2> m, bool d) { frame(app, m, d); }, at);
    }
};

// A combination of 1.4 times DEAD. The design and manual flags stay at their defaults, so a flag
// the tests find set was set by the click.
PCombo combo(std::string name, ComboPurpose purpose) {
    PCombo c;
    c.name = std::move(name);
    c.purpose = purpose;
    c.terms.push_back({combo_term::Case{"DEAD"}, 1.4});
    return c;
}

// The design box sits in the first column, on the line of the combination's name.
ImVec2 design_box_of(const DrawnText& name) { return ImVec2(ImGui::GetStyle().WindowPadding.x + 14.0f, name.y); }

}  // namespace

TEST(CombosUi, DesignBoxOnlyForStrengthAndNeverManual) {
    struct Row {
        ComboPurpose group;
        ComboPurpose purpose;
        bool design_after;
    };
    // Group and purpose agree in each row, so the combination is listed under the shown group and
    // its name gives the line to click. The same spot turns design on for Strength and changes
    // nothing for Service and Overstrength.
    for (const Row r : {Row{ComboPurpose::Strength, ComboPurpose::Strength, true},
                        Row{ComboPurpose::Service, ComboPurpose::Service, false},
                        Row{ComboPurpose::Overstrength, ComboPurpose::Overstrength, false}}) {
        // The three rows share their assertions; this tells in a failure message which group was
        // shown.
        SCOPED_TRACE(int(r.group));
        Headless h;
        App app = app_with(new_project());
        app.doc.project.combos = {combo("KOMBI", r.purpose)};
        app.win.combos.combo_group = r.group;
        h.frame(app);
        const DrawnText* name = h.find("KOMBI");
        ASSERT_NE(name, nullptr);
        h.click(app, design_box_of(*name));
        EXPECT_EQ(app.doc.project.combos[0].design, r.design_after);
        // Ticking the box does not count as editing the combination: unlike the term buttons it
        // leaves manual off, and it takes no checkpoint.
        EXPECT_FALSE(app.doc.project.combos[0].manual);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
    }
}

TEST(CombosUi, TermButtonsSetManual) {
    Headless h;
    App app = app_with(new_project());
    app.doc.project.combos = {combo("KOMBI", ComboPurpose::Strength)};
    app.win.combos.combo_editor_open = true;
    // The editor works on the combination at this index, so the list must already hold one.
    app.win.combos.combo_editor_index = 0;
    h.frame(app);
    ASSERT_TRUE(h.drawn("Ubah kombinasi"));
    const DrawnText* add = h.find("+ suku");
    ASSERT_NE(add, nullptr);
    h.click(app, ImVec2(add->x, add->y));
    // This reference is used across the later frames. It stays valid because the editor changes
    // the terms and flags of the combination and not the list that holds it.
    PCombo& c = app.doc.project.combos[0];
    ASSERT_EQ(c.terms.size(), 2u);
    // The new term names DEAD although the first term does too: the button does not look for a
    // case still unused.
    EXPECT_EQ(term_name(c.terms[1].term), "DEAD");
    EXPECT_TRUE(c.manual);
    h.frame(app);
    EXPECT_TRUE(h.drawn(" MANUAL "));

    // Cleared so that the check after the next click sees the removal set the flag, not the
    // addition before it.
    c.manual = false;
    h.frame(app);
    // The label is the minus sign, not a hyphen. With two terms listed, removing either one leaves
    // a single term, so the test does not depend on which button is found.
    const DrawnText* minus = h.find("−");
    ASSERT_NE(minus, nullptr);
    h.click(app, ImVec2(minus->x, minus->y));
    EXPECT_EQ(c.terms.size(), 1u);
    EXPECT_TRUE(c.manual);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());  // editor changes take no checkpoint
}

TEST(CombosUi, SeismicNoticeAndTheRebuildButton) {
    Headless h;
    App app = app_with(new_project());
    h.frame(app);
    const DrawnText* notice = h.find("Beban gempa belum diaktifkan: kombinasi gempa tidak dibuat.");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->rgba, (std::array<std::uint8_t, 4>{200, 130, 20, 255}));
    // The notice and the line of seismic figures exclude each other; which one is drawn depends on
    // whether the seismic load is enabled.
    EXPECT_FALSE(h.drawn("SDS = 0.528 · ρ = 1.30 · Ω0 = 3.0"));
    const DrawnText* rebuild = h.find("⟳ Buat ulang kombinasi SNI (kombinasi manual dipertahankan)");
    ASSERT_NE(rebuild, nullptr);
    h.click(app, ImVec2(rebuild->x, rebuild->y));
    // A rebuild costs a single checkpoint however many combinations it writes, so one undo step
    // covers all of it.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.doc.project.combos.empty());
    // Switched directly on the project, without another rebuild: the figures line follows the
    // setting on the next frame.
    app.doc.project.seismic.enabled = true;
    h.frame(app);
    EXPECT_TRUE(h.drawn("SDS = 0.528 · ρ = 1.30 · Ω0 = 3.0"));
    EXPECT_FALSE(h.drawn("Beban gempa belum diaktifkan: kombinasi gempa tidak dibuat."));
}
