// The tool windows' after-steps without the toolkit: what closing each window does, the roof
// apply and remove, and the manual roof-area loads against hand calculations.
#include "app/tool_windows.hpp"
#include "app/app.hpp"
#include "app/roof_window.hpp"
#include "app/window_table.hpp"

#include "app/workflow.hpp"
#include "project/edits.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Opens a window by setting the state that window_open() reads. Most have an open flag, but the
// section prompt lives in the workspace, the section cut is opened by storing a value, and the
// diagrams by naming a member. An id without a branch opens nothing, so the assertion after the
// call in the closing test fails until a branch is added.
void open_tool_window(App& app, WindowId id) {
    switch (id) {
        case WindowId::PickSection:
            app.ws.section_prompt = true;
            break;
        case WindowId::LivePresets:
            app.win.live_presets.open = true;
            break;
        case WindowId::Divide:
            app.win.divide.open = true;
            break;
        case WindowId::CopyFloor:
            app.win.copy_floor.open = true;
            break;
        case WindowId::Criteria:
            app.win.criteria.open = true;
            break;
        case WindowId::SectionCut:
            app.win.section_cut = SectionCut{};
            break;
        case WindowId::EndOffsets:
            app.win.rigid_zone.open = true;
            break;
        case WindowId::Diagrams:
            app.win.diagram_member = 4;
            break;
        case WindowId::Roof:
            app.win.roof.open = true;
            break;
        case WindowId::Hydrostatic:
            app.win.hydro.open = true;
            break;
        case WindowId::Settings:
            app.win.settings.open = true;
            break;
        case WindowId::TextSize:
            app.win.label_size.open = true;
            break;
        case WindowId::DesignPrefs:
            app.win.prefs.open = true;
            break;
        default:
            break;
    }
}

// The two-storey frame with a roof area over the top beam line, a slab below and the results.
App analysed_app() {
    Project p = two_storey();
    joint(p, 0.0, 3.0, 8.0);  // 6
    joint(p, 6.0, 3.0, 8.0);  // 7
    // Areas 0 and 2 share the same corners and are both roofs, with the slab between them in the
    // list. Code that took the first two areas instead of testing the kind would load the slab and
    // be caught.
    area(p, {4, 5, 7, 6});    // 0: roof
    p.areas[0].kind = AreaKind::Roof;
    area(p, {2, 3, 5, 4});  // 1: slab
    area(p, {4, 5, 7, 6});  // 2: roof
    p.areas[2].kind = AreaKind::Roof;
    App app = app_with(std::move(p));
    // The results are left empty, as the tests look only at whether they are present. An edit that
    // drops them shows up as has_value() turning false.
    app.results.analysis.emplace();
    app.results.design.emplace();
    return app;
}

// The pointer goes into p.cases, so it holds only until that list changes. The first case of that
// name is returned, or null if there is none.
const PCase* find_case(const Project& p, const std::string& name) {
    for (const PCase& c : p.cases)
        if (c.name == name) return &c;
    return nullptr;
}

// Gathers every value for the area over all cases of that name, so a load that was added twice
// gives two entries instead of being hidden by the first.
std::vector<double> loads_on(const Project& p, const std::string& c, std::size_t area) {
    std::vector<double> out;
    for (const PCase& k : p.cases)
        if (k.name == c)
            for (const AreaLoad& l : k.area_loads)
                if (l.area == area) out.push_back(l.value);
    return out;
}

}  // namespace

TEST(ToolWindows, ClosingChangesNothingButItsOwnState) {
    for (const WindowSpec& s : tool_windows()) {
        SCOPED_TRACE(int(s.id));
        App app = analysed_app();
        open_tool_window(app, s.id);
        ASSERT_TRUE(window_open(app, s.id));
        // The fingerprint is compared after both calls, so a change to the model made while the
        // window is open or on closing is noticed.
        const std::uint64_t before = model_fingerprint(app.doc.project);
        // The third argument tells whether the window is still open after the frame, and the
        // fourth holds the buttons pressed in it, none here.
        after_window(app, s.id, true, {});
        EXPECT_TRUE(window_open(app, s.id));  // still open: nothing happens
        after_window(app, s.id, false, {});
        EXPECT_FALSE(window_open(app, s.id));
        EXPECT_FALSE(any_tool_window_open(app));
        EXPECT_EQ(model_fingerprint(app.doc.project), before);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
        EXPECT_TRUE(app.results.analysis.has_value());
        EXPECT_TRUE(app.results.design.has_value());  // nothing changed: the design stays too
    }
}

TEST(ToolWindows, DiagramTitleNamesTheMemberOrNothing) {
    App app = analysed_app();
    app.win.diagram_member = 4;
    EXPECT_EQ(window_title(app, WindowId::Diagrams),
              "Diagram gaya dalam – " + screen_member_name(app.doc, app.results, 4));
    // There is no member 99 in this frame, so the title must end after the dash instead of reading
    // past the list.
    app.win.diagram_member = 99;
    EXPECT_EQ(window_title(app, WindowId::Diagrams), "Diagram gaya dalam – ");
    EXPECT_EQ(window_title(app, WindowId::Roof), "🏠 Rangka & beban atap");
}

TEST(ToolWindows, RoofApplyAndCloseInOneFrameStillApplies) {
    Sandbox sb;
    App app = analysed_app();
    app.win.roof.open = true;
    app.win.roof.roof_form.slope_deg = 25.0;
    // The window reports closed and apply in the same call. The action must be carried out even
    // so, or the edited 25° slope would be lost with the window.
    after_window(app, WindowId::Roof, false, {.roof = {.apply = true}});
    ASSERT_TRUE(app.doc.project.roof.has_value());
    EXPECT_EQ(app.doc.project.roof->slope_deg, 25.0);
    EXPECT_FALSE(app.win.roof.open);
    // Storing the roof and adding its wind cases together make a single undo step.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_NE(find_case(app.doc.project, "WX"), nullptr);  // the roof's wind cases are ensured
    EXPECT_EQ(notification_texts(app).back(), "Atap diterapkan: beban kuda-kuda masuk ke balok ring saat analisa");
    // remove keeps the edited definition
    after_window(app, WindowId::Roof, true, {.roof = {.remove = true}});
    // Removing clears the roof of the project, while the form in the window keeps its 25°, so it
    // can be applied again.
    EXPECT_FALSE(app.doc.project.roof.has_value());
    EXPECT_EQ(app.win.roof.roof_form.slope_deg, 25.0);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    EXPECT_EQ(notification_texts(app).back(), "Definisi atap dihapus");
}

// qD = (c + f) / max(cos α, 0.2) + ceiling + additional:
//   metal sheet 0.05 + light steel 0.10 at 15°, ceiling: 0.15 / 0.965926 + 0.18 = 0.335291
//   ceramic tile 0.50 + timber 0.15 at 30°, additional 0.2: 0.65 / 0.866025 + 0.2 = 0.950555
//   concrete tile 0.60 + steel truss 0.25 at 90° (cos held at 0.2), ceiling: 0.85 / 0.2 + 0.18 = 4.43
//   polycarbonate 0.03 + light steel 0.10 at 0°: 0.13
TEST(ToolWindows, ManualRoofDeadLoad) {
    // covering and framing are positions in the choice lists, in the order the worked sums above
    // follow: covering 0 is metal sheet, framing 0 light steel. Reordering either list changes
    // what these rows compute.
    struct Case {
        std::size_t covering, framing;
        double slope;
        bool ceiling;
        double extra, qd;
    };
    const Case cases[] = {{0, 0, 15, true, 0.0, 0.335291},
                          {2, 1, 30, false, 0.2, 0.950555},
                          {3, 2, 90, true, 0.0, 4.43},
                          {4, 0, 0, false, 0.0, 0.13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qd);
        // The expected values are rounded to six decimals, hence the tolerance of 1e-6.
        EXPECT_NEAR(manual_roof_dead_load(c.covering, c.framing, c.slope, c.ceiling, c.extra), c.qd, 1e-6);
    }
}

TEST(ToolWindows, RoofAreaLoadsReplaceTheirOwnCases) {
    Sandbox sb;
    App app = analysed_app();
    const std::size_t sdl = find_or_add_case(app.doc.project, "SDL", CaseKind::SuperDead);
    app.doc.project.cases[sdl].area_loads.push_back({1, 1.5});  // the slab's own SDL stays
    // The second pass must replace the loads of the first. It reports two areas again, and the
    // size checks below would find two entries per area if it had added to them.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(apply_roof_area_loads(app.doc, app.results, app.ws, app.win, app.session), 2u);
    for (const std::size_t a : {0u, 2u}) {
        SCOPED_TRACE(a);
        ASSERT_EQ(loads_on(app.doc.project, "SDL", a).size(), 1u);
        // The window's form is untouched at this point, and its initial choices give the same
        // 0.335291 as the first row of ManualRoofDeadLoad.
        EXPECT_NEAR(loads_on(app.doc.project, "SDL", a)[0], 0.335291, 1e-6);
        EXPECT_EQ(loads_on(app.doc.project, "LR", a), std::vector<double>{0.96});
    }
    EXPECT_EQ(loads_on(app.doc.project, "SDL", 1), std::vector<double>{1.5});
    EXPECT_EQ(notification_texts(app).back(), "2 area atap diberi beban");
    // a selection takes the place of the roof areas
    app.ws.selection.areas = {1};
    // Area 1 is a slab, yet it gets the load because it is selected. Area 0, now outside the
    // targets, keeps the 0.96 of the earlier passes.
    app.win.roof.roof_lr = 0.5;
    EXPECT_EQ(apply_roof_area_loads(app.doc, app.results, app.ws, app.win, app.session), 1u);
    EXPECT_EQ(loads_on(app.doc.project, "LR", 1), std::vector<double>{0.5});
    EXPECT_EQ(loads_on(app.doc.project, "LR", 0), std::vector<double>{0.96});
}

TEST(ToolWindows, RoofAreaLoadsWithoutTargetsStillMakeTheCases) {
    Sandbox sb;
    App app = app_with(two_storey());
    // With the case list empty, both cases have to be created by the call, which lets the kinds be
    // checked further down.
    app.doc.project.cases.clear();
    EXPECT_EQ(apply_roof_area_loads(app.doc, app.results, app.ws, app.win, app.session), 0u);
    // No area was loaded, but adding the two cases changed the project, so the step can still be
    // undone.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    ASSERT_NE(find_case(app.doc.project, "SDL"), nullptr);
    ASSERT_NE(find_case(app.doc.project, "LR"), nullptr);
    EXPECT_EQ(find_case(app.doc.project, "SDL")->kind, CaseKind::SuperDead);
    EXPECT_EQ(find_case(app.doc.project, "LR")->kind, CaseKind::RoofLive);
    EXPECT_EQ(notification_texts(app).back(), "0 area atap diberi beban");
}
