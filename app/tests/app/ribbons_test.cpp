// The command tables: both languages on every row, the shortcuts that texts name, the window
// flags the rows raise, and the behaviour of the REVIEW, LOADS, pane toolbar and context-menu
// rows.
#include "app/ribbons.hpp"
#include "app/menus.hpp"
#include "app/screen_terms.hpp"

#include "fixtures/app_fixture.hpp"
#include "project/types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Every row with the stage it is shown on.
struct Placed {
    // Points at the row inside the command tables, no copy, so the tables must stay in place while
    // a list of these is in use.
    const Command* c;
    // The stage the app is put on before the row is run. For a ribbon row it is the row's own tab;
    // rows from outside the ribbons get theirs by hand in every_command().
    WorkflowTab tab;
};

// Flattens the tables the sweeping tests loop over: ribbon rows, each followed by its drop-down
// items, then the chips, the context menu and four single commands. A command table that is not
// added here is missed by those tests.
std::vector<Placed> every_command() {
    std::vector<Placed> out;
    for (const WorkflowTab t : k_workflow_tabs)
        for (const RibbonGroup& g : ribbon_groups(t))
            for (const Command& c : g.commands) {
                out.push_back({&c, t});
                // Goes one level deep: an item's own items would not be visited.
                for (const Command& item : c.items) out.push_back({&item, t});
            }
    for (const Command& c : display_chips()) out.push_back({&c, WorkflowTab::Model});
    for (const Command& c : view_context_items()) out.push_back({&c, WorkflowTab::Model});
    out.push_back({&validate_now_command(), WorkflowTab::Validation});
    out.push_back({&revalidate_command(), WorkflowTab::Validation});
    out.push_back({&ribbon_analyse_design_command(), WorkflowTab::Validation});
    out.push_back({&wide_analyse_design_command(), WorkflowTab::Analysis});
    return out;
}

// Finds the first top-level row of the stage whose English label matches exactly; drop-down items
// are not searched, which is why tests reach those by index through items.
const Command& by_label(WorkflowTab tab, const std::string& english) {
    for (const RibbonGroup& g : ribbon_groups(tab))
        for (const Command& c : g.commands)
            if (c.label_en == english) return c;
    // FAIL() can't be used in a function that returns a value. The failure is recorded and the
    // test goes on, so some valid row must be returned for the reference to bind to.
    ADD_FAILURE() << "no command " << english;
    return validate_now_command();
}

// Looks at the first character of each text, so both pointers must be non-null. Two empty texts
// pass, as do two filled ones; a text given in one language alone fails.
bool both_or_neither(const char* a, const char* b) { return (*a == 0) == (*b == 0); }

// What a command or its shortcut visibly changes.
struct Seen {
    WorkflowTab tab;
    // Whether results exist, not what they contain.
    bool validated, analysed;
    // Joints, frames and areas counted together; two different selections of the same size compare
    // equal.
    std::size_t selected;
    bool all_fit;
    // Being defaulted, the comparison takes in a newly added field by itself; seen() must then
    // fill it, in declaration order.
    bool operator==(const Seen&) const = default;
};
// Reduces an app to the values above. all_fit holds when every view waits for a fit, so a fit of a
// single pane among several reads as false.
Seen seen(const App& a) {
    bool fit = true;
    for (const auto& v : a.ws.views) fit = fit && v.fit_pending;
    return {a.ws.workflow_tab, a.results.validation.has_value(), a.results.analysis.has_value(),
            a.ws.selection.joints.size() + a.ws.selection.frames.size() + a.ws.selection.areas.size(), fit};
}

// Builds the common starting point for running a row: a loaded two-storey model, validated, on the
// given stage. Each call makes an independent app.
App fresh(WorkflowTab tab) {
    App app = app_with(two_storey());
    app.doc.project.cases.at(0).frame_loads.push_back(
        {4, fea::DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 10.0, 10.0}});
    // With the pending fits cleared, a fit asked for by the command under test shows up in seen().
    for (auto& v : app.ws.views) v.fit_pending = false;
    app.ws.workflow_tab = tab;
    validate_model(app);  // so that the rows enabled by a clean validation run
    return app;
}

}  // namespace

// Checks the texts of each row, then runs every shortcut they name beside the row itself on two
// equal apps and compares what changed.
TEST(Ribbons, EveryRowHasBothLanguagesAndEveryNamedShortcutExists) {
    Sandbox sb;
    for (const Placed& p : every_command()) {
        const Command& c = *p.c;
        SCOPED_TRACE(std::string(c.icon) + " " + c.label_en + " / " + c.hover_en);
        EXPECT_TRUE(*c.icon != 0 || c.label_only);  // a dimmed hint line has no icon
        EXPECT_TRUE(both_or_neither(c.label_id, c.label_en));
        EXPECT_TRUE(both_or_neither(c.hover_id, c.hover_en));
        EXPECT_TRUE(*c.label_en || *c.hover_en) << "a row with neither label nor hover text";
        for (const char* text : {c.label_id, c.label_en, c.hover_id, c.hover_en})
            for (const std::string& name : shortcuts_named(text)) {
                SCOPED_TRACE(name);
                // Stays null when the table has no such key text, which the assertion below turns
                // into a failure.
                const Shortcut* key = nullptr;
                for (const Shortcut& s : shortcut_table())
                    if (name == s.text) key = &s;
                // Must be an ASSERT: it leaves the test before the null pointer is read below.
                ASSERT_NE(key, nullptr) << "not a key of the frame update";
                // The key does on the row's stage what the row does.
                App by_row = fresh(p.tab), by_key = fresh(p.tab);
                run_command(by_row, c);
                // Feeds one frame of input with that single key pressed and Ctrl held as the table
                // says, so the match goes through the real shortcut handling.
                handle_shortcuts(by_key, KeyInput{{key->key}, key->ctrl});
                // Compares just the fields of Seen; an effect outside them would have to be added
                // there to be noticed.
                EXPECT_EQ(seen(by_row), seen(by_key));
            }
        // Both languages name the same shortcuts.
        EXPECT_EQ(shortcuts_named(c.label_id), shortcuts_named(c.label_en));
        // Order counts as well, since the lists are compared element by element.
        EXPECT_EQ(shortcuts_named(c.hover_id), shortcuts_named(c.hover_en));
    }
    for (const WorkflowTab t : k_workflow_tabs)
        for (const RibbonGroup& g : ribbon_groups(t)) EXPECT_TRUE(both_or_neither(g.caption_id, g.caption_en));
    // the screen forms of the checklist and member design texts
    for (const TermPair& t : screen_terms()) {
        SCOPED_TRACE(t.id);
        EXPECT_TRUE(*t.id && *t.en);
    }
    for (const ColorMode m : color_mode_order()) {
        // The language is a shared setting, not part of an app, so each label has to be read after
        // its switch. The Indonesian one is kept as a string while the English one is fetched.
        set_english(false);
        const std::string id = color_mode_label(m);
        set_english(true);
        EXPECT_FALSE(id.empty() || std::string(color_mode_label(m)).empty());
    }
    // Brackets alone don't make a shortcut: (My) is passed over, while Ctrl+A and F come back in
    // the order they stand in the text.
    EXPECT_EQ(shortcuts_named("Pilih semua (Ctrl+A) · kontur (My) (F)"), (std::vector<std::string>{"Ctrl+A", "F"}));
}

// A window the table draws never also says that it is missing, whether its flag is raised by
// the table or by a ribbon command (diagrams and the section cut open on an optional).
TEST(Ribbons, NoDrawnWindowSaysItIsNotInThisVersion) {
    Sandbox sb;
    // Searches for the Indonesian wording, so it relies on the notices being stored in that
    // language.
    const auto says_missing = [](const App& a) {
        for (const Notification& n : a.session.notifications)
            if (n.text.find("belum tersedia") != std::string::npos) return true;
        return false;
    };
    for (const WindowSpec& w : dispatcher_windows()) {
        // Windows without a flag can't be raised this way; the two that open on an optional are
        // covered by the second loop.
        if (!w.flag) continue;
        SCOPED_TRACE(w.label_en);
        App app = app_with(two_storey());
        open_window(app.win, app.session, w.id);
        EXPECT_TRUE(window_drawn(w.id));
        EXPECT_FALSE(says_missing(app));
    }
    for (const char* label : {"Diagram", "Cut"}) {
        SCOPED_TRACE(label);
        App app = app_with(two_storey());
        // Diagram needs a selected frame; with none it posts a notice and opens nothing.
        app.ws.selection.frames.insert(0);
        run_command(app, by_label(WorkflowTab::Review, label));
        EXPECT_FALSE(says_missing(app));
        EXPECT_TRUE(std::string(label) == "Cut" ? app.win.section_cut.has_value() : app.win.diagram_member.has_value());
    }
}

// Every row of the ribbons, chips, drop-downs, menus and the view context menu, run with and
// without design results: none says that a built part is not in this version. Only a row
// raising a window that no body draws may say so.
TEST(Ribbons, NoRowOfABuiltPartSaysItIsNotInThisVersion) {
    Sandbox sb;
    // Both dialogs answer at once with no path, so rows that open or save a file end there without
    // waiting for a user or touching the disk.
    set_file_dialogs(
        {[](const std::vector<std::string>&) -> std::optional<std::filesystem::path> { return std::nullopt; },
         [](const std::string&, const std::string&) -> std::optional<std::filesystem::path> { return std::nullopt; }});
    // Covers both channels a command can answer through: the list of notifications and the single
    // message.
    const auto says_missing = [](const App& a) {
        for (const Notification& n : a.session.notifications)
            if (n.text.find("belum tersedia") != std::string::npos) return true;
        return a.session.message && a.session.message->body.find("belum tersedia") != std::string::npos;
    };
    // The design is run once, and each row below works on its own copy, so one row's changes don't
    // reach the next.
    App designed = fresh(WorkflowTab::Report);
    analyse_and_design(designed);
    // Without a design the second pass would merely repeat the first, so the test stops here.
    ASSERT_TRUE(designed.results.design.has_value());
    for (const bool with_design : {false, true}) {
        SCOPED_TRACE(with_design ? "designed" : "not analysed");
        for (const Placed& p : every_command()) {
            // A row names its window either as one to open or as one to toggle; the first takes
            // precedence if both are set.
            const std::optional<WindowId> flag = p.c->window ? p.c->window : p.c->window_toggle;
            if (flag && !window_drawn(*flag)) continue;
            SCOPED_TRACE(std::string(p.c->label_en) + " / " + p.c->hover_en);
            App app = with_design ? designed : fresh(p.tab);
            // The designed copy still stands on the Report stage and has to be moved to the row's
            // own.
            app.ws.workflow_tab = p.tab;
            run_command(app, *p.c);
            EXPECT_FALSE(says_missing(app));
        }
        for (const auto entries : {file_menu_entries(), edit_menu_entries(), view_menu_entries(), help_menu_entries()})
            for (const MenuEntry& e : entries) {
                if (e.window && !window_drawn(*e.window)) continue;
                if (std::string(e.label_en).starts_with("Error-log folder")) continue;  // the desktop's file manager
                SCOPED_TRACE(e.label_en);
                App app = with_design ? designed : fresh(WorkflowTab::Model);
                run_menu_entry(app, e);
                EXPECT_FALSE(says_missing(app));
            }
    }
    // the REPORT ribbon's preview row opens the preview built from the design
    App app = designed;
    // Set to a sheet beforehand, so that the reset by the Preview row can be seen.
    app.ws.sheet_preview.sheet = 0;
    run_command(app, by_label(WorkflowTab::Report, "Preview"));
    EXPECT_FALSE(app.ws.sheet_preview.sheet.has_value());
    EXPECT_TRUE(app.win.preview.report_preview.has_value());
}

// Goes from flag to window and from row to flag: a raised flag must either lead to an open window
// or leave a notification.
TEST(Ribbons, EveryWindowFlagOpensAWindowOrSaysItIsNotInThisVersion) {
    Sandbox sb;
    // Any open window counts, not the one with the flag's id, because a flag may be served by a
    // window listed under another entry.
    const auto any_window_open = [](App& a) {
        for (const WindowSpec& w : dispatcher_windows())
            if (window_open(a, w.id)) return true;
        return false;
    };
    // The flags the table counts as drawn are served by the dispatcher or the load windows.
    for (const WindowSpec& w : dispatcher_windows()) {
        if (!w.flag || !window_drawn(w.id)) continue;
        App app = app_with(two_storey());
        *window_flag(app.win, w.id) = true;
        EXPECT_TRUE(any_window_open(app));
    }
    std::size_t n_flags = 0;
    for (const Placed& p : every_command()) {
        const std::optional<WindowId> flag = p.c->window ? p.c->window : p.c->window_toggle;
        if (!flag) continue;
        ++n_flags;
        SCOPED_TRACE(p.c->label_en);
        App app = app_with(two_storey());
        run_command(app, *p.c);
        // Holds for toggling rows too, as each app starts with the window closed and the row is
        // run once.
        EXPECT_TRUE(*window_flag(app.win, *flag));
        if (window_drawn(*flag)) {
            EXPECT_TRUE(any_window_open(app));
        } else {
            EXPECT_FALSE(app.session.notifications.empty()) << "a raised flag with no window must say so";
        }
    }
    // Keeps the loop from passing without testing anything, should the rows lose their window
    // flags.
    EXPECT_GE(n_flags, 16u);
    // The member detailing and the IFC model go to the save dialog, refused nowhere.
    for (const auto& [label, file] : {std::pair{"Detail DXF", "Detailing.dxf"}, std::pair{"IFC", "model.ifc"}}) {
        SCOPED_TRACE(label);
        std::string asked;
        // Records the suggested file name and returns no path, so the export gets as far as the
        // dialog and writes nothing.
        set_file_dialogs({{}, [&](const std::string& name, const std::string&) -> std::optional<std::filesystem::path> {
                              asked = name;
                              return std::nullopt;
                          }});
        App a = app_with(two_storey());
        run_command(a, by_label(WorkflowTab::Report, label));
        // The dialog above holds a reference to the local string, so it must be taken out before
        // this round of the loop ends.
        set_file_dialogs({});
        EXPECT_EQ(asked, file);
        EXPECT_FALSE(a.session.message);
    }
}

// Each case clicks REVIEW buttons in order on a new app and then checks which ones look active. A
// button's look and the state behind it can differ, which is what the extra checks are for.
TEST(Ribbons, ReviewButtonsShowTheColouringOnScreen) {
    Sandbox sb;
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        // Expected look after the last click; buttons left out of the list are not checked.
        std::vector<std::pair<const char*, bool>> active;
        // Optional: nullptr gives an empty function, which the loop tests for before calling.
        std::function<void(const App&)> check;
    };
    const Case cases[] = {
        {"Ratio after Deflection", {"Deflection", "Ratio"}, {{"Ratio", true}, {"Deflection", false}}, nullptr},
        {"Deflection after Ratio: colours on, look off",
         {"Ratio", "Deflection"},
         {{"Ratio", false}, {"Deflection", true}},
         [](const App& a) { EXPECT_TRUE(a.ws.ratio_colours); }},
        {"Status in the Moment view", {"Status", "Moment"}, {{"Status", true}, {"Moment", true}}, nullptr},
        {"Status not in the Deflection view", {"Status", "Deflection"}, {{"Status", false}}, nullptr},
        {"Section twice: no click tool, section colours",
         {"Section", "Section"},
         {{"Section", false}},
         [](const App& a) {
             // The second click drops the tool but leaves the colouring as it was.
             EXPECT_FALSE(a.ws.click_tool);
             EXPECT_EQ(a.ws.color_mode, ColorMode::Section);
         }},
        {"Grade disarms Fixity",
         {"Fixity", "Grade"},
         {{"Fixity", false}, {"Grade", true}},
         [](const App& a) { EXPECT_FALSE(a.ws.click_tool); }},
        {"Copy props forgets its source",
         {"Copy props"},
         {{"Copy props", true}},
         [](const App& a) { EXPECT_FALSE(a.ws.copy_source); }},
        {"Contour on then off",
         {"Contour", "Contour"},
         {{"Contour", false}},
         [](const App& a) { EXPECT_FALSE(a.ws.result_display.contour); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(two_storey());
        // Gives the Copy props case a source to forget; the other cases don't look at it.
        app.ws.copy_source = 1;
        for (const char* click : c.clicks) run_command(app, by_label(WorkflowTab::Review, click));
        for (const auto& [label, on] : c.active)
            EXPECT_EQ(command_active(app, by_label(WorkflowTab::Review, label)), on) << label;
        if (c.check) c.check(app);
    }
    App app = app_with(two_storey());
    run_command(app, by_label(WorkflowTab::Review, "Contour"));
    EXPECT_EQ(app.ws.result_display.contour, 4u);  // My
}

TEST(Ribbons, DiagramAndCutButtons) {
    Sandbox sb;
    App app = app_with(two_storey());
    const Command& diagram = by_label(WorkflowTab::Review, "Diagram");
    // Listed with 5 first, yet the diagram opens for 3: the lowest selected index is taken.
    app.ws.selection.frames = {5, 3};
    run_command(app, diagram);
    EXPECT_EQ(app.win.diagram_member, 3u);
    app.session.notifications.clear();
    run_command(app, diagram);  // open: closed, no notice while frames are selected
    EXPECT_FALSE(app.win.diagram_member);
    EXPECT_TRUE(app.session.notifications.empty());
    app.ws.selection = {};
    run_command(app, diagram);
    EXPECT_FALSE(app.win.diagram_member);
    // Asserted before the element is read. The list was cleared earlier, so the one entry comes
    // from the click with nothing selected.
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text, "Pilih satu elemen dulu.");

    // Levels 0, 4 and 8: the default cut lies at 2 m.
    const Command& cut = by_label(WorkflowTab::Review, "Cut");
    run_command(app, cut);
    ASSERT_TRUE(app.win.section_cut);
    EXPECT_EQ(app.win.section_cut->axis, 2u);
    // 2 m is halfway between the two lowest levels, (0 + 4) / 2.
    EXPECT_DOUBLE_EQ(app.win.section_cut->coordinate, 2.0);
    run_command(app, cut);
    EXPECT_FALSE(app.win.section_cut);
}

TEST(Ribbons, LoadsRibbonRoofCopyAndLateralLook) {
    Sandbox sb;
    const Command& more = by_label(WorkflowTab::Loads, "More");
    // Guards the access by position below; the roof row is the second item of the drop-down.
    ASSERT_EQ(more.items.size(), 3u);
    const Command& roof = more.items[1];
    App app = app_with(two_storey());
    app.win.roof.roof_form.slope_deg = 17.0;  // unsaved working copy
    run_command(app, roof);
    EXPECT_TRUE(app.win.roof.open);
    EXPECT_DOUBLE_EQ(app.win.roof.roof_form.slope_deg, 17.0);  // no roof in the project: kept
    RoofDef r;
    r.slope_deg = 25.0;
    app.doc.project.roof = r;
    run_command(app, roof);
    // The project now has a roof, so its 25 degrees replace the 17 of the working copy even though
    // the window was already open.
    EXPECT_DOUBLE_EQ(app.win.roof.roof_form.slope_deg, 25.0);

    const Command& seismic = by_label(WorkflowTab::Loads, "Seismic");
    app.doc.project.seismic.enabled = true;
    EXPECT_TRUE(command_active(app, seismic));
    run_command(app, seismic);
    EXPECT_TRUE(app.doc.project.seismic.enabled);  // a click only opens the window
    app.doc.project.seismic.enabled = false;
    // The window has been opened by now, yet the button goes dark: its look follows the project
    // setting, not the window.
    EXPECT_FALSE(command_active(app, seismic));

    // each load display button turns its option on with the loads shown, and off again; the
    // loads stay shown
    struct Option {
        const char* label;
        // A pointer to member, so one loop can check three different options.
        bool LoadDisplay::*field;
    };
    for (const Option o : {Option{"Values", &LoadDisplay::values}, Option{"All cases", &LoadDisplay::all_cases},
                           Option{"Unloaded", &LoadDisplay::unloaded_highlight}}) {
        SCOPED_TRACE(o.label);
        // Resets what the previous option left behind, including the hidden loads it ended with.
        app.ws.load_display = {};
        const Command& c = by_label(WorkflowTab::Loads, o.label);
        run_command(app, c);
        EXPECT_TRUE(app.ws.load_display.*o.field && app.ws.load_display.show_loads && command_active(app, c));
        run_command(app, c);
        EXPECT_FALSE(app.ws.load_display.*o.field || command_active(app, c));
        EXPECT_TRUE(app.ws.load_display.show_loads);
        // with the loads hidden from the panel the button is not shown active
        run_command(app, c);
        app.ws.load_display.show_loads = false;
        EXPECT_FALSE(command_active(app, c));
    }
}

TEST(Ribbons, PaneToolbarSteps) {
    Sandbox sb;
    App app = app_with(two_storey());
    // Another pane than the one changed below, so that the move of the active pane to 1 is
    // visible.
    app.ws.active_pane = 0;
    pane_toggle_ortho(app.ws, 1);  // XY pane: stays orthographic
    EXPECT_TRUE(app.ws.views[1].ortho);
    app.ws.views[1].fit_pending = false;
    // Changing to 3D turns orthographic off, asks for a new fit and makes the pane active, all in
    // one call.
    pane_set_kind(app.ws, 1, ViewKind::ThreeD);
    EXPECT_FALSE(app.ws.views[1].ortho);
    EXPECT_TRUE(app.ws.views[1].fit_pending);
    EXPECT_EQ(app.ws.active_pane, 1u);
    pane_toggle_ortho(app.ws, 1);
    EXPECT_TRUE(app.ws.views[1].ortho);

    app.ws.views[2].show_all_planes = true;
    // Stepping to a single plane also ends the display of all planes.
    run_pane_button(app.ws, 2, PaneButton::PreviousPlane);
    EXPECT_EQ(app.ws.views[2].plane, 0u);
    EXPECT_FALSE(app.ws.views[2].show_all_planes);
    run_pane_button(app.ws, 2, PaneButton::NextPlane);
    run_pane_button(app.ws, 2, PaneButton::AllPlanes);
    // NextPlane went from 0 to 1; AllPlanes then set its flag and kept the index, so the plane is
    // still known afterwards.
    EXPECT_EQ(app.ws.views[2].plane, 1u);
    EXPECT_TRUE(app.ws.views[2].show_all_planes);
    run_pane_button(app.ws, 9, PaneButton::Fit);  // no such pane: nothing

    // Free width 170: a 110-point combo holds 11 characters.
    EXPECT_FLOAT_EQ(color_combo_width(170.0f), 110.0f);
    EXPECT_FLOAT_EQ(color_combo_width(470.0f), 170.0f);
    // A narrow pane still gets a combo of 80, while at 470, the width from which the chips fit, it
    // gets 170.
    EXPECT_FLOAT_EQ(color_combo_width(100.0f), 80.0f);
    // Counted in characters, not bytes: icon, space, the 7 letters of Default, space and ellipsis
    // make 11. Size needs 6 and is left whole.
    EXPECT_EQ(color_combo_text("Default (frame/truss)", 110.0f), "🎨 Default …");
    EXPECT_EQ(color_combo_text("Size", 110.0f), "🎨 Size");
    EXPECT_FALSE(chips_fit(469.0f));
    EXPECT_TRUE(chips_fit(470.0f));

    app.ws.pass_fail_colours = true;
    app.ws.ratio_colours = true;
    // With both flags set, pass/fail wins over the ratio colouring.
    EXPECT_EQ(shown_color_mode(app.ws), ColorMode::DesignStatus);
    // Design ratio without design results runs the design first; the mode is set regardless.
    App pick = app_with(two_storey());
    pick_color_mode(pick.doc, pick.results, pick.ws, pick.session, ColorMode::DesignRatio);
    EXPECT_EQ(pick.ws.color_mode, ColorMode::DesignRatio);
    EXPECT_TRUE(pick.ws.ratio_colours);
    EXPECT_FALSE(pick.ws.pass_fail_colours);
    EXPECT_TRUE(pick.results.design || pick.session.message);  // the design ran, or said why it could not
}

TEST(Ribbons, ViewContextMenuItems) {
    Sandbox sb;
    App app = app_with(two_storey());
    // Evaluated anew at each call, because which rows are shown depends on the state of the app.
    const auto shown = [&] {
        std::vector<std::string> out;
        for (const Command& c : view_context_items())
            if (command_shown(app, c)) out.push_back(c.label_en);
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"Fit model (F)", "Select all (Ctrl+A)", "Select by criteria…"}));
    app.doc.project.hidden.frames = {2};
    app.doc.project.hidden.name = "tersembunyi";
    ASSERT_EQ(shown().size(), 4u);
    EXPECT_EQ(shown()[1], "Show all objects");
    // Indexes the full table, not the shown rows. The two agree here because the row before it is
    // shown as well.
    run_command(app, view_context_items()[1]);
    EXPECT_TRUE(app.doc.project.hidden.frames.empty());
    EXPECT_TRUE(app.doc.project.hidden.name.empty());
    EXPECT_TRUE(app.doc.history.undo_stack.empty());  // visibility only
}

TEST(Ribbons, SelectMenuHidesAndShows) {
    Sandbox sb;
    App app = app_with(two_storey());
    // Taken by position, so moving the group within the Model ribbon means changing this index;
    // the two size checks catch some such moves.
    const RibbonGroup& select = ribbon_groups(WorkflowTab::Model)[3];
    ASSERT_EQ(select.commands.size(), 1u);
    const Command& menu = select.commands[0];
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_FALSE(command_active(app, menu));
    app.ws.selection.frames = {1};
    run_command(app, menu.items[2]);  // hide the selection
    EXPECT_EQ(app.doc.project.hidden.frames, IndexSet({1}));
    // Hiding also empties the selection, so no hidden frame stays selected for a later command.
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_TRUE(command_active(app, menu));  // highlighted while something is hidden
    app.ws.selection.joints = {0};
    run_command(app, menu.items[3]);  // show only the selection
    // All joints but the one selected are hidden.
    EXPECT_EQ(app.doc.project.hidden.joints.size(), app.doc.project.joints.size() - 1);
    run_command(app, menu.items[4]);  // show all
    EXPECT_FALSE(command_active(app, menu));
    run_command(app, menu.items[0]);
    EXPECT_TRUE(app.win.criteria.open);
    EXPECT_TRUE(app.session.notifications.empty());  // the criteria window is drawn: no notice
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

TEST(Ribbons, FindsARowByItsEnglishLabelInsideDropDowns) {
    const Command* combos = find_command("Combos");
    ASSERT_NE(combos, nullptr);
    // Compares addresses: the search returns the row of the table itself, not a copy.
    EXPECT_EQ(combos, &ribbon_groups(WorkflowTab::Loads)[2].commands[0]);
    const Command* criteria = find_command("Select by criteria…");  // a drop-down item
    ASSERT_NE(criteria, nullptr);
    EXPECT_EQ(criteria, &ribbon_groups(WorkflowTab::Model)[3].commands[0].items[0]);  // the first of two rows with it
    EXPECT_EQ(find_command("Pilih"), nullptr);  // Indonesian labels are not looked up
    // A row may have hover text and no label, so an empty search must not match one of those.
    EXPECT_EQ(find_command(""), nullptr);
    EXPECT_EQ(find_command("No such button"), nullptr);
}
