// The window actions: SDL and wall loads, the grid editor apply, the force-summary CSV and the
// refused writers, the print copy, and the seismic and wind apply steps.
#include "app/app.hpp"
#include "app/export_windows.hpp"
#include "app/menus.hpp"
#include "detailing/member_bars.hpp"
#include "interop/export.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace tavik;
using namespace tavik::fixture;

namespace {

// Appends the area at the end of p.areas and returns its index. Tests keep these indices, so areas
// must only ever be appended after this. The joint list is taken by value and moved into the area.
std::size_t add_slab(Project& p, std::vector<std::size_t> joints, std::size_t slab_type = 0,
                     AreaKind kind = AreaKind::Slab) {
    PArea a;
    a.joints = std::move(joints);
    a.slab = slab_type;
    a.kind = kind;
    p.areas.push_back(a);
    return p.areas.size() - 1;
}

// A square slab panel 6 × 6 m at elevation z.
std::size_t add_panel(Project& p, double x0, double z, std::size_t slab_type = 0, AreaKind kind = AreaKind::Slab) {
    // The declarators run from left to right, so the corners are made in the order a, b, c, d,
    // which runs round the square from (x0, 0). Tests that lift one corner address it by its place
    // in this order: joints[2] is the corner at (x0 + 6, 6).
    const std::size_t a = joint(p, x0, 0, z), b = joint(p, x0 + 6, 0, z), c = joint(p, x0 + 6, 6, z),
                      d = joint(p, x0, 6, z);
    return add_slab(p, {a, b, c, d}, slab_type, kind);
}

// An application state holding a project and a (stale) analysis shown in the results view.
App app_with_results(Project p) {
    // Both results are filled with empty records and the view is switched to Results, so that an
    // action which forgets to drop them or to switch back is caught by
    // expect_one_checkpoint_and_no_results. The history is left as a new App has it, which is why
    // callers pass 0 as the earlier undo count.
    App app;
    app.doc.project = std::move(p);
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.ws.view_mode = ViewMode::Results;
    return app;
}

// The contract shared by the apply actions: one press is one undo step, and it invalidates the
// analysis and the design together. undo_before is the stack size before the press; two
// checkpoints fail as surely as none. The checks are EXPECTs, so the calling test goes on after a
// failure.
void expect_one_checkpoint_and_no_results(const App& app, std::size_t undo_before) {
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo_before + 1);
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_FALSE(app.results.design.has_value());
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
}

// Returns the first case of that name, or null when there is none. The pointer goes straight into
// p.cases, so it is good only until that vector changes. A second case with the same name goes
// unnoticed here; tests that care check the size of cases as well.
const PCase* case_named(const Project& p, const std::string& name) {
    for (const auto& c : p.cases)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- SDL

TEST(Sdl, TotalsBreakdownAndNotification) {
    // One table row gives the ticks and custom rows to set, and the text and breakdown size they
    // must lead to. A short tick list leaves the rest of the ten false, so {true, true} ticks
    // items 0 and 1 alone.
    struct Row {
        const char* what;
        std::array<bool, 10> ticks;
        std::vector<std::pair<std::string, double>> custom;
        std::string note;       // "SDL 1.17 kN/m² → 2 pelat"
        std::size_t breakdown;  // rows
    };
    const std::vector<Row> rows = {
        // 0.24 + 0.63 + 0.3 = 1.17
        {"items 0 and 1 and a named row", {true, true}, {{"Keramik tambahan", 0.3}}, "SDL 1.17 kN/m² → 2 pelat", 3},
        // 0.24 + 0.63 + 0.18 + 0.25 = 1.30 (the start ticks)
        {"start ticks", {true, true, false, true, true}, {}, "SDL 1.30 kN/m² → 2 pelat", 4},
        // 3.60 + 0.5 unnamed: the unnamed row counts in the total, not in the breakdown
        {"garden and unnamed row",
         {false, false, false, false, false, false, false, false, false, true},
         {{"", 0.5}},
         "SDL 4.10 kN/m² → 2 pelat",
         1},
        {"nothing ticked", {}, {}, "SDL 0.00 kN/m² → 2 pelat", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Project p;
        // Areas 0 and 1 are the expected targets. Nothing is selected, so apply_sdl has to choose
        // by area kind, and the note must count 2 slabs although the project holds 3 areas.
        add_panel(p, 0, 3);
        add_panel(p, 6, 3);
        add_panel(p, 12, 3, 0, AreaKind::Roof);  // not a slab or deck: no SDL without a selection
        App app = app_with_results(std::move(p));
        app.win.sdl.sdl_items = r.ticks;
        app.win.sdl.sdl_custom = r.custom;
        apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
        expect_one_checkpoint_and_no_results(app, 0);
        // Comparing the whole list checks the text and also that nothing else was posted. The text
        // pins the total to two decimals as a written number, which the later check against
        // sdl_total can't do by itself.
        ASSERT_EQ(notification_texts(app), std::vector<std::string>{r.note});
        const PCase* c = case_named(app.doc.project, "SDL");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, CaseKind::SuperDead);
        // Must be an ASSERT, as the next lines index both entries.
        ASSERT_EQ(c->area_loads.size(), 2u);
        EXPECT_EQ(c->area_loads[0].area, 0u);
        EXPECT_EQ(c->area_loads[1].area, 1u);
        // The load has to be the same sum that the window shows. The tolerance is there because
        // the total adds decimals such as 0.24 and 0.63 that have no exact binary form.
        EXPECT_NEAR(c->area_loads[0].value, sdl_total(app.win.sdl), 1e-12);
        // Ticked items plus named custom rows: 2 + 1 = 3 in the first row, 1 + 0 = 1 for the
        // garden row, whose custom entry has no name.
        EXPECT_EQ(app.doc.project.sdl_breakdown.size(), r.breakdown);
    }
}

// The breakdown is rebuilt on each apply: ticked items in the order of SDL_ITEMS, then the custom
// rows that have a name. Two ticks and one named row give 3 entries, and the unnamed 9.0 leaves
// none.
TEST(Sdl, BreakdownRowsInTableOrderThenCustom) {
    Project p;
    add_panel(p, 0, 3);
    App app = app_with_results(std::move(p));
    app.win.sdl.sdl_items = {true, true};
    app.win.sdl.sdl_custom = {{"Keramik tambahan", 0.3}, {"", 9.0}};
    app.doc.project.sdl_breakdown = {{"lama", 1.0}};  // replaced whole
    apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
    const auto& b = app.doc.project.sdl_breakdown;
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].item, SDL_ITEMS[0].label);
    EXPECT_DOUBLE_EQ(b[0].load, 0.24);
    EXPECT_EQ(b[1].item, SDL_ITEMS[1].label);
    EXPECT_DOUBLE_EQ(b[1].load, 0.63);
    EXPECT_EQ(b[2].item, "Keramik tambahan");
    EXPECT_DOUBLE_EQ(b[2].load, 0.3);
}

// Applies twice to one selected slab, so that replacing and adding give different lists. Starting
// from (1, 2.0), (0, 5.0), replacing ends with (1, 2.0), (0, 1.30), because the second apply
// removes the 1.30 of the first. Appending ends with (1, 2.0), (0, 5.0), (0, 1.30), (0, 1.30).
TEST(Sdl, ReplaceAndAppend) {
    struct Row {
        bool replace;
        std::size_t entries_on_target;  // after two applies
    };
    for (const Row r : {Row{true, 1}, Row{false, 2}}) {
        SCOPED_TRACE(r.replace ? "replace" : "append");
        Project p;
        add_panel(p, 0, 3);
        add_panel(p, 6, 3);
        // An existing SDL case with a load on the other slab and one on the target.
        PCase c;
        c.name = "SDL";
        c.kind = CaseKind::SuperDead;
        c.area_loads = {{1, 2.0}, {0, 5.0}};
        p.cases.push_back(c);
        App app = app_with_results(std::move(p));
        // The selection narrows the targets to slab 0, hence "1 pelat" in the note although the
        // project has two slabs. Slab 1 must come through both applies untouched.
        app.ws.selection.areas = {0};
        app.win.sdl.sdl_replace = r.replace;
        apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
        apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
        // Each apply takes its own checkpoint, even when the second one repeats the first.
        EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
        // Both applies must find the case by its name; a second "SDL" case would show up here.
        ASSERT_EQ(app.doc.project.cases.size(), 1u);
        const auto& loads = app.doc.project.cases[0].area_loads;
        std::size_t on_target = 0;
        // 1.30 is the floating sum of the start ticks 0.24 + 0.63 + 0.18 + 0.25, so it needs a
        // tolerance. The old 5.0 below is stored and read back unchanged and can be compared
        // exactly.
        for (const auto& l : loads)
            if (l.area == 0 && std::abs(l.value - 1.30) < 1e-12) ++on_target;
        EXPECT_EQ(on_target, r.entries_on_target);
        // The other slab's load keeps its place at the front.
        EXPECT_EQ(loads.front().area, 1u);
        EXPECT_DOUBLE_EQ(loads.front().value, 2.0);
        // The old 5.0 on the target goes only when replacing.
        const bool old_kept = std::any_of(loads.begin(), loads.end(), [](const AreaLoad& l) { return l.value == 5.0; });
        EXPECT_EQ(old_kept, !r.replace);
        EXPECT_EQ(app.session.notifications.back().text, "SDL 1.30 kN/m² → 1 pelat");
    }
}

// An empty project is not refused: the case is made, a checkpoint is taken and the note reports 0
// slabs. A second press must leave one case, so the lookup by name has to work for a case without
// loads too.
TEST(Sdl, NoTargetsStillMakesTheCaseAndReportsZero) {
    App app = app_with_results(Project{});
    apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
    expect_one_checkpoint_and_no_results(app, 0);
    ASSERT_NE(case_named(app.doc.project, "SDL"), nullptr);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"SDL 1.30 kN/m² → 0 pelat"});
    app.doc.history.undo_stack.clear();
    apply_sdl(app.doc, app.results, app.ws, app.win, app.session);  // the case is found, not added again
    EXPECT_EQ(app.doc.project.cases.size(), 1u);
}

// ---------------------------------------------------------------- wall loads

TEST(WallLoads, LineLoadPerCase) {
    // Inputs and expected line load of one wall. The load is the area weight of wall_type × (1 −
    // openings / 100) × H, where H is the typed height, or the storey height less the beam depth
    // when from_storey is set. In the from_storey rows the typed 9.9 is a decoy: using it would
    // give 2.5 × 9.9 = 24.75 instead of 7.5.
    struct Row {
        const char* what;
        std::uint8_t type;
        double openings;  // %
        bool from_storey;
        double height;  // m
        Shape beam;
        double z_above;  // m, the storey above the beam at z = 0; 0 = none
        double q;        // kN/m expected; 0 = no load added
    };
    const std::vector<Row> rows = {
        // 4.5 × (1 − 0.2) × 3.0 = 10.8
        {"type 1, 20 % openings, 3.0 m", 1, 20.0, false, 3.0, shape::Rect{300, 500}, 3.5, 10.8},
        // H = 3.5 − 0.5 = 3.0; 2.5 × 3.0 = 7.5
        {"storey height less beam depth", 0, 0.0, true, 9.9, shape::Rect{300, 500}, 3.5, 7.5},
        // no depth: d = 0.05, H = 3.45; 2.5 × 3.45 = 8.625
        {"section without depth", 0, 0.0, true, 9.9, shape::General{50, 5000, 500, 20, 0, 0}, 3.5, 8.625},
        // AAC 1.2 × 0.5 × (4.0 − 0.6) = 2.04
        {"AAC with half openings", 2, 50.0, true, 0.0, shape::Rect{300, 600}, 4.0, 2.04},
        // storey capped at 10 m: 0.5 × (10 − 0.4) = 4.8
        {"storey above 10 m", 4, 0.0, true, 0.0, shape::Rect{250, 400}, 12.0, 4.8},
        {"openings 100 %", 0, 100.0, false, 3.0, shape::Rect{300, 500}, 3.5, 0.0},
        {"wall height 0", 3, 0.0, false, 0.0, shape::Rect{300, 500}, 3.5, 0.0},
        {"beam no deeper than the storey", 0, 0.0, true, 3.0, shape::Rect{300, 3600}, 3.5, 0.0},
        // no level above: storey 10 m, 2.5 × (10 − 0.5) = 23.75
        {"roof beam: no storey above", 0, 0.0, true, 3.0, shape::Rect{300, 500}, 0.0, 23.75},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Project p;
        FrameSection s;
        s.name = "B";
        s.shape = r.beam;
        p.sections.push_back(s);
        const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 6, 0, 0);
        const std::size_t beam = frame(p, a, b, 0);
        // The top of this column is what creates the level above the beam. With z_above = 0 no
        // column is made and the beam lies on the highest level, which is the case that falls back
        // to a 10 m storey.
        if (r.z_above > 0) frame(p, b, joint(p, 6, 0, r.z_above), 0);  // a column up to the next level
        App app = app_with_results(std::move(p));
        // In the row without a column, index 1 names no member at all, and it has to be skipped
        // just the same.
        app.ws.selection.frames = {beam, 1};  // the column is vertical: not a target
        app.win.wall_load.wall_type = r.type;
        app.win.wall_load.wall_openings = r.openings;
        app.win.wall_load.wall_from_storey = r.from_storey;
        app.win.wall_load.wall_height = r.height;
        apply_wall_loads(app.doc, app.results, app.ws, app.win, app.session);
        expect_one_checkpoint_and_no_results(app, 0);
        // The count is of target beams, not of loads added: the rows with a zero load still report
        // 1 beam.
        EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Beban dinding diterapkan ke 1 balok"});
        const PCase* c = case_named(app.doc.project, "SDL");
        ASSERT_NE(c, nullptr);
        // Zero is the table's mark for "no load". The case itself is still made and found above,
        // but a wall without weight or height must not leave an empty load entry on the beam.
        if (r.q == 0.0) {
            EXPECT_TRUE(c->frame_loads.empty());
            continue;
        }
        ASSERT_EQ(c->frame_loads.size(), 1u);
        EXPECT_EQ(c->frame_loads[0].frame, beam);
        // get_if yields null when the variant holds another kind of load, so the ASSERT below
        // guards the reads that follow.
        const auto* d = std::get_if<DistributedLoad>(&c->frame_loads[0].load);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dir, LoadDir::Gravity);
        EXPECT_EQ(d->a, 0.0);
        EXPECT_EQ(d->b, 0.0);
        EXPECT_NEAR(d->wa, r.q, 1e-9);
        EXPECT_NEAR(d->wb, r.q, 1e-9);
    }
}

// Wall loads are always added and never replace earlier ones, unlike SDL with its replace switch:
// two applies leave two loads on the same beam. The index 7 in the selection must neither fail nor
// be counted.
TEST(WallLoads, ExistingLoadsStayAndEnglishText) {
    Project p;
    p.sections.push_back(rect_section("B", 300, 500));
    frame(p, joint(p, 0, 0, 3), joint(p, 6, 0, 3), 0);
    App app = app_with_results(std::move(p));
    app.ws.selection.frames = {0, 7};  // 7 is no member
    app.win.wall_load.wall_from_storey = false;
    // The language is set without reference to an App, so it would carry over into later tests
    // that expect Indonesian text. It is set back right after the applies, before any check; the
    // note keeps the language in which it was posted.
    set_english(true);
    apply_wall_loads(app.doc, app.results, app.ws, app.win, app.session);
    apply_wall_loads(app.doc, app.results, app.ws, app.win, app.session);
    set_english(false);
    EXPECT_EQ(case_named(app.doc.project, "SDL")->frame_loads.size(), 2u);
    EXPECT_EQ(app.session.notifications.back().text, "Wall load applied to 1 beams");
}

// ---------------------------------------------------------------- grid and level editor

namespace {

// Two columns on X lines 0 and 6 from level 0 to level 4.
Project two_columns() {
    // Joints 0 and 1 stand at x = 0 and joints 2 and 3 at x = 6. C++ doesn't fix the order in
    // which the two joint calls of one frame line run, so which of a pair is the foot is open.
    // Tests should rely on x by index, and find the top joints by their z.
    Project p;
    p.sections.push_back(rect_section("K", 400, 400));
    frame(p, joint(p, 0, 0, 0), joint(p, 0, 0, 4), 0);
    frame(p, joint(p, 6, 0, 0), joint(p, 6, 0, 4), 0);
    return p;
}

}  // namespace

// Loading throws away the rows in the window and derives new ones from the columns: x = 0 and 6
// become lines "1" and "2", the shared y = 0 becomes line "A", and z = 0 and 4 become two levels.
// Each row remembers the coordinate it was loaded with, which is how an apply later tells a moved
// line from a new one.
TEST(GridEditor, RowsFromTheModel) {
    App app = app_with_results(two_columns());
    // A leftover row that must be gone after loading; if rows were appended, the size check below
    // would see 3.
    app.win.grid.grid_x_rows = {{std::nullopt, "old", 99.0}};
    load_grid_editor_rows(app.doc, app.win);
    EXPECT_TRUE(app.win.grid.grid_rows_loaded);
    ASSERT_EQ(app.win.grid.grid_x_rows.size(), 2u);
    EXPECT_EQ(app.win.grid.grid_x_rows[1].loaded, std::optional<double>(6.0));
    EXPECT_EQ(app.win.grid.grid_x_rows[1].name, "2");
    EXPECT_EQ(app.win.grid.grid_x_rows[1].value, 6.0);
    ASSERT_EQ(app.win.grid.grid_y_rows.size(), 1u);
    EXPECT_EQ(app.win.grid.grid_y_rows[0].name, "A");
    ASSERT_EQ(app.win.grid.level_edit_rows.size(), 2u);
    EXPECT_EQ(app.win.grid.level_edit_rows[0].name, "Lantai Dasar");
    EXPECT_EQ(app.win.grid.level_edit_rows[1].value, 4.0);
}

// Edits one row and applies. Joints on a line whose value differs from its loaded one follow it;
// the others stay. The window is closed, its rows are marked as not loaded and the views are
// fitted anew even when nothing moved.
TEST(GridEditor, ApplyMovesJointsOnChangedLines) {
    struct Row {
        const char* what;
        int axis;  // row list edited
        std::size_t row;
        double to;
        std::size_t moved;
    };
    const std::vector<Row> rows = {
        {"X line 6 → 7.5: the two joints on it", 0, 1, 7.5, 2},
        {"level 4 → 3.6: the two top joints", 2, 1, 3.6, 2},
        {"Y line 0 → 1: all four joints", 1, 0, 1.0, 4},
        {"nothing changed", 0, 0, 0.0, 0},
        {"a change within 1e-6 is no change", 0, 1, 6.0 + 5e-7, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        App app = app_with_results(two_columns());
        app.win.grid.open = true;
        load_grid_editor_rows(app.doc, app.win);
        // Lets the table choose the row list by axis: 0 = X, 1 = Y, 2 = levels. The pointers refer
        // to the lists inside app.win, so the edit reaches what apply_grid reads.
        std::vector<GridEditRow>* lists[3] = {&app.win.grid.grid_x_rows, &app.win.grid.grid_y_rows,
                                              &app.win.grid.level_edit_rows};
        (*lists[r.axis])[r.row].value = r.to;
        apply_grid(app.doc, app.results, app.ws, app.win, app.session);
        // Holds for the two rows that move nothing as well: pressing apply is an undo step and
        // drops the results whether or not a joint changed place.
        expect_one_checkpoint_and_no_results(app, 0);
        EXPECT_EQ(notification_texts(app),
                  std::vector<std::string>{"Grid diterapkan; joint dipindah: " + std::to_string(r.moved)});
        EXPECT_FALSE(app.win.grid.open);
        EXPECT_FALSE(app.win.grid.grid_rows_loaded);
        for (const auto& v : app.ws.views) EXPECT_TRUE(v.fit_pending);
        // Counts joints that stand exactly on the new value, without a tolerance, so a moved joint
        // must take the row's value itself.
        std::size_t on_new = 0;
        for (const auto& j : app.doc.project.joints) {
            const double c = r.axis == 0 ? j.pos.x : r.axis == 1 ? j.pos.y : j.pos.z;
            if (c == r.to) ++on_new;
        }
        // The count says nothing for the unmoved rows. With "nothing changed" the target is 0.0,
        // where two joints stand from the start, so on_new is 2 while moved is 0.
        if (r.moved > 0) {
            EXPECT_EQ(on_new, r.moved);
        }
    }
}

// Covers three things in one apply: two lines trading places, a new line, and the names that
// travel with their rows. Afterwards the row named "1" stands at 6 and the row named "2" at 0.
TEST(GridEditor, DefinitionsNamesAndSwappedLines) {
    App app = app_with_results(two_columns());
    load_grid_editor_rows(app.doc, app.win);
    // Swap the two X lines and add a new one: the moves are found on the positions before the apply.
    app.win.grid.grid_x_rows[0].value = 6.0;
    app.win.grid.grid_x_rows[1].value = 0.0;
    // No loaded coordinate marks the row as new: it adds a line at 12 but has no old position from
    // which joints could be taken.
    app.win.grid.grid_x_rows.push_back({std::nullopt, "C1", 12.0});
    // Two joints go from 0 to 6 and two from 6 to 0, so 4 moves.
    EXPECT_EQ(apply_grid_definitions(app.doc, app.results, app.ws, app.win), 4u);
    const Project& p = app.doc.project;
    // The rows hold 6, 0, 12 in that order; the definitions are stored in rising order. Labels are
    // asked for by position in that sorted list, so index 2 is the line at 12 and index 0 the one
    // at 0.
    EXPECT_EQ(p.grid_defs[0], (std::vector<double>{0.0, 6.0, 12.0}));
    EXPECT_EQ(p.level_defs, (std::vector<double>{0.0, 4.0}));
    EXPECT_EQ(p.joints[0].pos.x, 6.0);
    EXPECT_EQ(p.joints[2].pos.x, 0.0);
    EXPECT_EQ(grid_label_x(p, 2), "C1");
    EXPECT_EQ(grid_label_x(p, 0), "2");  // the row named "2" now stands at 0
}

// With the rows never loaded the editor lists are empty, and taking them at face value would
// delete each line, level and name. The apply has to fall back on the project as it stands,
// returning 0 moves while still taking its checkpoint.
TEST(GridEditor, ApplyWithoutLoadedRowsKeepsTheDefinitions) {
    Project p = two_columns();
    p.grid_defs[0] = {0.0, 6.0, 12.0};
    p.level_defs = {0.0, 4.0, 8.0};
    App app = app_with_results(std::move(p));
    EXPECT_EQ(apply_grid_definitions(app.doc, app.results, app.ws, app.win), 0u);
    EXPECT_EQ(app.doc.project.grid_defs[0], (std::vector<double>{0.0, 6.0, 12.0}));
    EXPECT_EQ(app.doc.project.level_defs, (std::vector<double>{0.0, 4.0, 8.0}));
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    // The names survive too: "gridapply" on a fresh start must not wipe them.
    Project named = two_columns();
    // A name tied to the coordinate 6.0 rather than to a position in the list. Line index 1 is the
    // one at x = 6, so it must still answer "B" after the apply.
    named.name_at[0] = {{6.0, "B"}};
    App again = app_with_results(std::move(named));
    apply_grid_definitions(again.doc, again.results, again.ws, again.win);
    EXPECT_EQ(grid_label_x(again.doc.project, 1), "B");
}

// Follows the new-project path, where the grid window is one step of a sequence. Applying there
// also ends the step mode, switches to the Model tab and lays out the panes for placing columns.
TEST(GridEditor, StepModeShowsTheSecondLevelPlan) {
    App app = app_with_results(Project{});
    // Set to another tab first, so that the change to Model at the end is visible.
    app.ws.workflow_tab = WorkflowTab::Analysis;
    start_new_project(app);  // grid window in its step mode with rows from the start values
    // Drops any checkpoints made by starting the project, so that the count below is that of the
    // apply alone.
    app.doc.history.undo_stack.clear();
    ASSERT_EQ(std::uint8_t(app.win.grid.grid_step_mode), 1);
    // Fixes the layout to one 3D pane, whatever starting a project has left. The expected split
    // into plan and 3D depends on this starting point.
    app.ws.views = start_views();
    app.ws.pane_count = 1;
    app.ws.views[0].kind = ViewKind::ThreeD;
    apply_grid(app.doc, app.results, app.ws, app.win, app.session);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(std::uint8_t(app.win.grid.grid_step_mode), 0);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Model);
    // The start values give four levels, so the second one is index 1 at 4 m, the plane expected
    // in pane 0 below.
    EXPECT_EQ(app.doc.project.level_defs, (std::vector<double>{0.0, 4.0, 8.0, 12.0}));
    // One 3D pane: pane 0 becomes the plan of the second level, the 3D view moves to pane 1.
    EXPECT_EQ(app.ws.pane_count, 2u);
    EXPECT_EQ(app.ws.views[0].kind, ViewKind::PlanXY);
    EXPECT_TRUE(app.ws.views[0].ortho);
    EXPECT_EQ(app.ws.views[0].plane, 1u);
    EXPECT_EQ(app.ws.views[1].kind, ViewKind::ThreeD);
    ASSERT_EQ(app.session.notifications.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks the opening words and
    // leaves the rest of the text free to change.
    EXPECT_EQ(app.session.notifications[0].text.rfind("Grid siap. Pilih Kolom di pita Model", 0), 0u);
}

// The close is imitated by clearing open and grid_rows_loaded by hand. After that the rows must
// come from the document again, so the abandoned 9.0 gives way to 6.0.
TEST(GridEditor, ClosingAndReopeningReloadsTheRows) {
    App app = app_with_results(two_columns());
    app.win.grid.open = true;
    load_grid_editor_rows(app.doc, app.win);
    app.win.grid.grid_x_rows[1].value = 9.0;  // an edit that is discarded on close
    app.win.grid.open = false;
    app.win.grid.grid_rows_loaded = false;
    app.win.grid.open = true;
    load_grid_editor_rows(app.doc, app.win);
    EXPECT_EQ(app.win.grid.grid_x_rows[1].value, 6.0);
}

// Chained moves are the hard case, as the target of one line is the old place of the next. Moving
// line after line on live positions would take joints 0 and 1 from 0 to 6 and on to 12, and would
// count 2 + 4 = 6 moves.
TEST(GridEditor, SwappingLinesMovesEachJointOnce) {
    // Lines 0 → 6 and 6 → 12 in one apply: the joints first on line 6 end at 12, those first
    // on line 0 end at 6, none is carried on to 12 (four joints, four moves).
    App app = app_with_results(two_columns());
    load_grid_editor_rows(app.doc, app.win);
    app.win.grid.grid_x_rows[0].value = 6.0;
    app.win.grid.grid_x_rows[1].value = 12.0;
    EXPECT_EQ(apply_grid_definitions(app.doc, app.results, app.ws, app.win), 4u);
    const Project& p = app.doc.project;
    EXPECT_EQ(p.joints[0].pos.x, 6.0);
    EXPECT_EQ(p.joints[1].pos.x, 6.0);
    EXPECT_EQ(p.joints[2].pos.x, 12.0);
    EXPECT_EQ(p.joints[3].pos.x, 12.0);
}

// Joints are matched to a line with a tolerance of a millimetre, so small drawing errors don't
// tear a model apart. 6.0005 is 0.5 mm off and follows; 6.002 is 2 mm off and stays behind.
TEST(GridEditor, JointsWithinAMillimetreFollowTheLine) {
    Project p = two_columns();
    const std::size_t near = joint(p, 6.0005, 3, 4);  // on line 6 (within 0.001 m)
    const std::size_t off = joint(p, 6.002, 3, 4);    // not on it
    App app = app_with_results(std::move(p));
    load_grid_editor_rows(app.doc, app.win);
    ASSERT_EQ(app.win.grid.grid_x_rows.size(), 2u);  // 6.0005 and 6.002 stand on no column: no lines of their own
    app.win.grid.grid_x_rows[1].value = 7.0;
    // The two column joints plus the near one. The near joint lands on 7.0 and not 7.0005: moving
    // a line also removes the small offset.
    EXPECT_EQ(apply_grid_definitions(app.doc, app.results, app.ws, app.win), 3u);
    EXPECT_EQ(app.doc.project.joints[near].pos.x, 7.0);
    EXPECT_EQ(app.doc.project.joints[off].pos.x, 6.002);
}

// One apply mixes renamed rows, a new row and a moved level, and a single undo has to bring back
// the joints, the definitions and both forms of stored names.
TEST(GridEditor, NewRowsBlankNamesAndOneUndo) {
    Project p = two_columns();
    // Names held by position in the list, as opposed to name_at, which ties a name to a
    // coordinate. An apply must empty the former for each axis and write the names to the latter,
    // or an old "P" could return in place of the blanked name.
    p.grid_names[0] = {"P", "Q"};
    p.name_at[1] = {{0.0, "old"}};
    App app = app_with_results(std::move(p));
    // A full copy taken before the edits, against which the state after undo is compared.
    const Project before = app.doc.project;
    load_grid_editor_rows(app.doc, app.win);
    app.win.grid.grid_x_rows[0].name = "  ";    // blank: no name stored, the line shows its automatic label
    app.win.grid.grid_x_rows[1].name = " B2 ";  // stored trimmed
    app.win.grid.grid_x_rows.push_back({std::nullopt, "", 9.0});  // a new row moves nothing
    app.win.grid.level_edit_rows[1].value = 3.5;
    // Only the level moved, from 4 to 3.5, so the two top joints count. Renaming rows and adding
    // the line at 9.0 move nothing.
    EXPECT_EQ(apply_grid_definitions(app.doc, app.results, app.ws, app.win), 2u);
    const Project& q = app.doc.project;
    EXPECT_EQ(q.grid_defs[0], (std::vector<double>{0.0, 6.0, 9.0}));
    EXPECT_EQ(q.level_defs, (std::vector<double>{0.0, 3.5}));
    // Of three X rows, one is blank and the new one has an empty name, so a single entry remains.
    ASSERT_EQ(q.name_at[0].size(), 1u);
    EXPECT_EQ(q.name_at[0][0].name, "B2");
    EXPECT_EQ(q.name_at[0][0].coord, 6.0);
    for (const auto& names : q.grid_names) EXPECT_TRUE(names.empty());
    EXPECT_EQ(grid_label_x(q, 0), "1");
    EXPECT_EQ(std::count_if(q.joints.begin(), q.joints.end(), [](const PJoint& j) { return j.pos.z == 3.5; }), 2);
    ASSERT_EQ(app.doc.history.undo_stack.size(), 1u);
    undo(app);
    const Project& r = app.doc.project;
    for (std::size_t k = 0; k < r.joints.size(); ++k) EXPECT_EQ(r.joints[k].pos.z, before.joints[k].pos.z);
    EXPECT_EQ(r.grid_defs, before.grid_defs);
    EXPECT_EQ(r.level_defs, before.level_defs);
    EXPECT_EQ(r.grid_names, before.grid_names);
    ASSERT_EQ(r.name_at[1].size(), 1u);
    EXPECT_EQ(r.name_at[1][0].name, "old");
}

// ---------------------------------------------------------------- force summary CSV

namespace {

// Puts the arguments in the order N, V2, V3, T, M2, M3 of the force record, so the tables below
// read in that order. Negative N is compression.
fea::Six forces(double n, double v2, double v3, double t, double m2, double m3) { return {n, v2, v3, t, m2, m3}; }

// One section `K"40` used by three members, one section used by none, a second section on one
// member; sets "D" (a load case), "1.2D" (design combination) and "X" (combination, not design).
struct CsvFixture {
    // The project and the analysis output must agree on the member order: member k of p.frames is
    // entry k of each force list.
    Project p;
    AnalysisOutput o;
    CsvFixture() {
        p.sections = {rect_section("K\"40", 400, 400), rect_section("unused", 300, 300), rect_section("B30", 300, 500)};
        // Joints 0 to 3 at x = 0, 6, 12 and 18. The last argument of the frame calls below is the
        // section index, so members 0, 1 and 3 get section 0, member 2 gets section 2, and section
        // 1 stays unused.
        for (int k = 0; k < 4; ++k) joint(p, 6.0 * k, 0, 0);
        frame(p, 0, 1, 0);
        frame(p, 1, 2, 0);
        frame(p, 2, 3, 2);
        frame(p, 0, 3, 0);
        PCombo c;
        c.name = "1.2D";
        c.design = true;
        p.combos.push_back(c);
        // The design flag is left as it comes, which the tests rely on being off.
        PCombo x;
        x.name = "X";
        p.combos.push_back(x);

        o.model.frames.resize(4);
        // Names "D" as a load case of the model. The fallback without design combinations has to
        // tell this set from the combination "X".
        o.model.cases.push_back({});
        o.model.cases[0].name = "D";
        // Builds one result set from a list per member, each holding one or more force records.
        // Only the min side is filled; max stays as constructed.
        auto set = [](const std::string& name, std::vector<std::vector<fea::Six>> mf) {
            fea::ResultSet s;
            s.name = name;
            s.min.member_forces = fea::MemberForces(mf);
            return s;
        };
        // Load case D: forces ten times larger, only counted when no design combination exists.
        o.analysis_results.sets.push_back(set("D", {{forces(-500, 0, 0, 0, 0, 0)},
                                                    {forces(0, 0, 0, 0, 0, 0)},
                                                    {forces(0, 0, 0, 0, 0, 0)},
                                                    {forces(0, 0, 0, 0, 0, 0)}}));
        // Member 0 has two records, so the envelope must look at each of them: its compression
        // comes from the first, its V2 and M3 from the second.
        o.analysis_results.sets.push_back(
            set("1.2D", {{forces(-12.3456, 1.0, 0, 0, 0, 2.0), forces(-3.0, -4.25, 0, 0.5, 0, -7.0)},
                         {forces(8.0004, 2.0, 0.1, -0.75, 3.0, 1.0)},
                         {forces(1, 1, 1, 1, 1, 1)},
                         {forces(5.0, 0.5, -0.2, 0, -6.5, 0)}}));
        // A non-design combination is never looked at.
        o.analysis_results.sets.push_back(set("X", {{forces(-900, 900, 900, 900, 900, 900)}, {}, {}, {}}));
    }
};

}  // namespace

// Checks for each of the seven forces the size, the member that gives it and the set it came from.
// Signs are dropped: N = −12.3456 is reported as a compression of 12.3456, and V2 = −4.25 beats
// 2.0 as 4.25. Neither the −500 of "D" nor the 900 of "X" may appear.
TEST(MaxForcesCsv, EnvelopeOverDesignCombinations) {
    const CsvFixture f;
    const auto rows = section_force_envelope(f.p, f.o);
    ASSERT_EQ(rows.size(), 2u);  // "unused" has no row
    EXPECT_EQ(rows[0].section, 0u);
    EXPECT_EQ(rows[0].count, 3u);
    EXPECT_EQ(rows[1].section, 2u);
    EXPECT_EQ(rows[1].count, 1u);
    // Holds references into rows, so rows has to outlive the table and must not change while it is
    // in use.
    struct Want {
        const char* what;
        const ForceMax& got;
        double value;
        std::size_t frame;
    };
    // Members 0, 1 and 3 under "1.2D": compression 12.3456 at 0, tension 8.0004 at 1, |V2| 4.25 at 0,
    // |V3| 0.2 at 3, |T| 0.75 at 1, |M2| 6.5 at 3, |M3| 7.0 at 0.
    const auto& r = rows[0];
    const Want want[7] = {{"Pc", r.compression, 12.3456, 0}, {"Pt", r.tension, 8.0004, 1}, {"V2", r.shear2, 4.25, 0},
                          {"V3", r.shear3, 0.2, 3},          {"T", r.torsion, 0.75, 1},    {"M2", r.moment2, 6.5, 3},
                          {"M3", r.moment3, 7.0, 0}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.what);
        EXPECT_DOUBLE_EQ(w.got.value, w.value);
        EXPECT_EQ(w.got.frame, w.frame);
        EXPECT_EQ(w.got.set, "1.2D");
    }
    // Section B30 on member 2 only sees tension: compression never exceeded keeps 0, member 0, no set.
    EXPECT_EQ(rows[1].compression.value, 0.0);
    EXPECT_EQ(rows[1].compression.frame, 0u);
    EXPECT_EQ(rows[1].compression.set, "");
}

// Compares the whole text, as programs that read the file depend on each comma. A data line has 2
// + 7 × 3 = 23 fields: the section name and its member count, then value, member and combination
// for each force.
TEST(MaxForcesCsv, TextHeaderRowsAndQuoting) {
    const CsvFixture f;
    const std::string csv = write_max_forces_csv(section_force_envelope(f.p, f.o), f.p);
    const std::string header =
        "Section,n,Pc,Pc_elem,Pc_combo,Pt,Pt_elem,Pt_combo,V2,V2_elem,V2_combo,V3,V3_elem,V3_combo,T,T_elem,T_combo,"
        "M2,M2_elem,M2_combo,M3,M3_elem,M3_combo\n";
    // Three decimals, members by name (no types: "#" and the 1-based number), quotes doubled inside
    // names; magnitudes throughout; a force never reached names no member and no combination.
    const std::string line1 =
        "\"K\"\"40\",3,12.346,\"#1\",\"1.2D\",8.000,\"#2\",\"1.2D\",4.250,\"#1\",\"1.2D\",0.200,\"#4\",\"1.2D\","
        "0.750,\"#2\",\"1.2D\",6.500,\"#4\",\"1.2D\",7.000,\"#1\",\"1.2D\"\n";
    const std::string line2 =
        "\"B30\",1,0.000,-,-,1.000,\"#3\",\"1.2D\",1.000,\"#3\",\"1.2D\",1.000,\"#3\",\"1.2D\",1.000,"
        "\"#3\",\"1.2D\",1.000,\"#3\",\"1.2D\",1.000,\"#3\",\"1.2D\"\n";
    EXPECT_EQ(csv, header + line1 + line2);
}

// Switching off the one design combination makes the envelope fall back on the load cases. The
// expected 500 is from "D"; 900 would mean that the non-design combination "X" had been taken in.
TEST(MaxForcesCsv, LoadCasesWhenNoDesignCombination) {
    CsvFixture f;
    f.p.combos[0].design = false;
    const auto rows = section_force_envelope(f.p, f.o);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].compression.value, 500.0);
    EXPECT_EQ(rows[0].compression.set, "D");
}

// Runs the request twice, without and with an analysis. The first must not even open the dialog
// and explains itself in the message window; the second asks once and writes the file.
TEST(MaxForcesCsv, RequestWritesThroughTheSaveDialog) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("tavik-actions-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int asked = 0;
    std::string asked_name, asked_ext;
    // The first entry, left empty, is not used here; the second stands in for the save dialog and
    // answers with a path in the test folder. It captures locals by reference, so it must be taken
    // out again before they go out of scope.
    set_file_dialogs({{}, [&](const std::string& name, const std::string& ext) -> std::optional<fs::path> {
                          ++asked;
                          asked_name = name;
                          asked_ext = ext;
                          return dir / name;
                      }});
    const CsvFixture f;
    App app;
    app.doc.project = f.p;
    serve_max_forces_csv(app.doc, app.results, app.session);  // no analysis: nothing written, and why
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(app.session.notifications.empty());
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->body,
              "Belum ada hasil analisa, jadi rekap_gaya_dalam.csv tidak ditulis. Jalankan analisa (F5) lalu simpan "
              "lagi.");
    EXPECT_FALSE(fs::exists(dir / "rekap_gaya_dalam.csv"));
    app.session.message.reset();
    app.results.analysis = f.o;
    serve_max_forces_csv(app.doc, app.results, app.session);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(asked_name, "rekap_gaya_dalam.csv");
    EXPECT_EQ(asked_ext, "csv");
    // Binary mode, so that the bytes are compared as written, without any translation of line
    // ends.
    std::ifstream in(dir / "rekap_gaya_dalam.csv", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The file is written from max_forces_records, which also lists sections without members, and
    // not from section_force_envelope, which skips them.
    EXPECT_EQ(ss.str(), write_max_forces_csv(max_forces_records(f.p, f.o), f.p));  // the unused section too
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text.rfind("Tersimpan: ", 0), 0u);
    // Restores the empty dialogs, as the setting is shared by the whole program and the lambda
    // refers to this test's variables.
    set_file_dialogs({});
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- the interchange exports

// The workbook, the views drawing and the IFC model each go to the save dialog under their
// default name; the two windows close; a cancelled dialog writes and notifies nothing.
TEST(Exports, InterchangeFilesAreOfferedToTheSaveDialog) {
    std::vector<std::pair<std::string, std::string>> asked;
    // Records the request and returns no path, which is what a cancelled dialog gives. The name
    // and extension can thus be checked without writing a file.
    set_file_dialogs({{}, [&](const std::string& name, const std::string& ext) -> std::optional<fs::path> {
                          asked.emplace_back(name, ext);
                          return std::nullopt;
                      }});
    struct Row {
        const char* what;
        // The lambdas in the table capture nothing and so convert to plain function pointers; they
        // bring the different argument lists of the exports to one form.
        void (*serve)(App&);
        const char* name;
        const char* ext;
    };
    const Row rows[] = {
        {"excel", [](App& a) { serve_excel_export(a); }, "model.xlsx", "xlsx"},
        {"dxf", [](App& a) { serve_dxf_export(a); }, "Gambar_Kerja.dxf", "dxf"},
        {"ifc", [](App& a) { serve_ifc_export(a.doc, a.results, a.session); }, "model.ifc", "ifc"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        asked.clear();
        App app;
        // Both windows start open, so that the checks below show each export closing its own
        // window and leaving the other alone; the IFC export closes neither.
        app.win.excel.open = app.win.dxf.open = true;
        r.serve(app);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{r.name, r.ext}));
        EXPECT_EQ(app.win.excel.open, std::string(r.what) != "excel");
        EXPECT_EQ(app.win.dxf.open, std::string(r.what) != "dxf");
        EXPECT_TRUE(app.session.notifications.empty());
    }
    set_file_dialogs({});
}

// The File menu's IFC model of a designed project names each member by its mark, as the
// detailing record gives it, beside its GlobalId.
TEST(Exports, IfcFromTheFileMenuCarriesTheMarks) {
    Sandbox sb;
    App app = app_with(two_storey());
    analyse_and_design(app);
    ASSERT_TRUE(app.results.design && app.results.design->detailing);
    const std::vector<std::string>& marks = app.results.design->detailing->marks;
    // Marks may be empty for some members, so the first non-empty one is used. If the design gave
    // none at all, the test stops here, since searching for '' would prove nothing.
    const auto marked = std::find_if(marks.begin(), marks.end(), [](const std::string& m) { return !m.empty(); });
    ASSERT_NE(marked, marks.end());
    const fs::path file = sb.path() / "model.ifc";
    FakeSave save(file);
    // begin and end come from separate calls, so file_menu_entries has to hand out the same list
    // each time. The entry is found by its English label; changing that label means changing it
    // here too.
    const auto entry = std::find_if(file_menu_entries().begin(), file_menu_entries().end(), [](const MenuEntry& e) {
        return std::string(e.label_en) == "Export IFC4 (BIM)...";
    });
    ASSERT_NE(entry, file_menu_entries().end());
    run_menu_entry(app, *entry);
    EXPECT_EQ(save.calls, 1);
    const std::string ifc = file_text(file);
    // IFC files write strings between single quotes. Searching with the quotes keeps a short mark
    // from matching inside a longer word.
    EXPECT_NE(ifc.find("'" + *marked + "'"), std::string::npos) << "mark " << *marked;
}

// Writes twice and expects one path both times, holding just the second text: copies neither pile
// up nor run into each other. The error text after each ASSERT is read only when that check fails,
// as a successful result has none.
TEST(Exports, PrintCopyInThePrivateFolderReplacedEachTime) {
    const auto dir = private_temp_dir();
    ASSERT_TRUE(dir) << dir.error();
    const auto first = write_print_copy("%PDF-1 first");
    ASSERT_TRUE(first) << first.error();
    const auto second = write_print_copy("%PDF-1 second");
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->parent_path(), *dir);
    EXPECT_EQ(first->filename(), "Tavik_Laporan_cetak.pdf");
    std::ifstream in(*second, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "%PDF-1 second");
    // The folder is the program's own and not one made for this test, so just the file is removed.
    fs::remove(*second);
}

// A failed writer result must reach the user as a message window that carries the writer's own
// text, and must not post a notification as a finished print would.
TEST(Exports, PrintWriterFailureGoesToTheMessageWindow) {
    App app;
    finish_print(app.session, fea::fail(std::string("font missing")));
    ASSERT_TRUE(app.session.message.has_value());
    EXPECT_EQ(app.session.message->title, "Cetak");
    EXPECT_EQ(app.session.message->body, "font missing");
    EXPECT_TRUE(app.session.notifications.empty());
}

// There is one flag per level, and the length of the list decides whether the user's choice still
// applies. Two levels give two flags and a cleared one survives a second call. A joint at z = 8
// makes three levels, and the cleared flag is then lost along with the old list.
TEST(Exports, DxfPlanFlagsPerLevel) {
    App app = app_with_results(two_columns());
    dxf_plan_defaults(app.doc, app.win);
    EXPECT_EQ(app.win.dxf.dxf_plan_levels, (std::vector<bool>{true, true}));
    app.win.dxf.dxf_plan_levels[1] = false;
    dxf_plan_defaults(app.doc, app.win);  // right length: kept
    EXPECT_EQ(app.win.dxf.dxf_plan_levels, (std::vector<bool>{true, false}));
    joint(app.doc.project, 0, 0, 8);  // a storey added: every plan included again
    dxf_plan_defaults(app.doc, app.win);
    EXPECT_EQ(app.win.dxf.dxf_plan_levels, (std::vector<bool>{true, true, true}));
}

// ---------------------------------------------------------------- diaphragms, seismic, wind

TEST(SlabDiaphragms, WhichAreasChange) {
    struct Row {
        const char* what;
        bool semi_rigid;
        std::array<bool, 2> want;  // (diaphragm, shell) of the upper floor slab
    };
    // The two modes are mirror images: rigid sets diaphragm and clears shell, semi-rigid does the
    // opposite. Both values are checked for each area, so a flag that is set but whose partner
    // isn't cleared fails.
    for (const Row r : {Row{"rigid", false, {true, false}}, Row{"semi-rigid", true, {false, true}}}) {
        SCOPED_TRACE(r.what);
        Project p;
        p.seismic.semi_rigid = r.semi_rigid;
        // The second type differs from the first by its ks, which is what marks its slabs as lying
        // on the ground.
        SlabType plain, mat;
        mat.ks = 20000.0;
        p.slab_types = {plain, mat};
        joint(p, 50, 50, -1.5);  // a footing joint sets the base below the ground slab
        const std::size_t ground = add_panel(p, 0, 0);
        const std::size_t floor = add_panel(p, 0, 3);
        const std::size_t deck = add_panel(p, 6, 3, 0, AreaKind::Deck);
        const std::size_t on_mat = add_panel(p, 12, 3, 1);
        const std::size_t roof = add_panel(p, 18, 3, 0, AreaKind::Roof);
        const std::size_t bad_type = add_panel(p, 24, 3, 9);  // no such slab type: not on ground
        const std::size_t sloped = add_panel(p, 30, 3);
        // One corner is 1.5e-4 m above the others, just past the 1e-4 limit, so the panel counts
        // as sloped and is left alone.
        p.joints[p.areas[sloped].joints[2]].pos.z = 3.00015;
        const std::size_t nearly = add_panel(p, 36, 3);
        p.joints[p.areas[nearly].joints[2]].pos.z = 3.00009;  // within 1e-4: level
        // Lies at the lowest joint level, −1.5, and so belongs to the base. The slab at z = 0 is
        // above it and is treated as a floor.
        const std::size_t base = add_panel(p, 0, -1.5);
        // The rules give (true, false) or (false, true), so an area that still shows (true, true)
        // was not touched.
        for (auto& a : p.areas) a.diaphragm = a.shell = true;  // a marker no rule would set
        set_slab_diaphragms(p);
        const auto flags = [&](std::size_t a) { return std::array<bool, 2>{p.areas[a].diaphragm, p.areas[a].shell}; };
        const std::array<bool, 2> left{true, true};
        EXPECT_EQ(flags(ground), r.want) << "ground slab above the footing base";
        EXPECT_EQ(flags(floor), r.want);
        EXPECT_EQ(flags(deck), r.want);
        EXPECT_EQ(flags(bad_type), r.want);
        EXPECT_EQ(flags(nearly), r.want);
        EXPECT_EQ(flags(on_mat), left) << "slab on ground";
        EXPECT_EQ(flags(roof), left);
        EXPECT_EQ(flags(sloped), left);
        EXPECT_EQ(flags(base), left);
    }
}

// Here no footing lies below, so the slab at z = 0 is itself at the base and gets no diaphragm,
// while the one at 4 does. The same elevation counts as a floor in the test above, where the base
// is at −1.5.
TEST(SlabDiaphragms, BaseIsTheLowestJoint) {
    Project p;
    const std::size_t low = add_panel(p, 0, 0);
    const std::size_t high = add_panel(p, 0, 4);
    set_slab_diaphragms(p);
    EXPECT_FALSE(p.areas[low].diaphragm);
    EXPECT_TRUE(p.areas[high].diaphragm);
    EXPECT_FALSE(p.areas[high].shell);
}

// The settings and the slab flags change under a single checkpoint, so one undo must take back
// both the enabled switch and the diaphragm.
TEST(SeismicApply, OneUndoableEdit) {
    Project p;
    p.slab_types.resize(1);
    // Sets the base at z = 0; without it the floor at 3 would be the lowest level and would get no
    // diaphragm.
    add_panel(p, 0, 0);
    const std::size_t floor = add_panel(p, 0, 3);
    App app = app_with_results(std::move(p));
    app.win.seismic.open = true;
    apply_seismic(app.doc, app.results, app.ws, app.win, app.session);
    expect_one_checkpoint_and_no_results(app, 0);
    EXPECT_TRUE(app.doc.project.seismic.enabled);
    EXPECT_TRUE(app.doc.project.areas[floor].diaphragm);
    EXPECT_FALSE(app.win.seismic.open);
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{"Beban gempa diterapkan (EX/EY dihitung saat analisa)."});
    undo(app);
    EXPECT_FALSE(app.doc.project.seismic.enabled);
    EXPECT_FALSE(app.doc.project.areas[floor].diaphragm);
}

namespace {

bool has_case(const Project& p, const std::string& name) { return case_named(p, name) != nullptr; }

// Looks through the terms by name, so it shows whether a generated combination uses a load,
// whatever the combination itself is called.
bool combo_mentions(const Project& p, const std::string& term) {
    for (const auto& c : p.combos)
        for (const auto& t : c.terms)
            if (term_name(t.term) == term) return true;
    return false;
}

// Dead and live cases on one loaded member, and one manual combination of the user's.
Project loaded_frame() {
    // Starts from new_project for its load cases, as the manual combination below refers to "DEAD"
    // by name. It brings no combinations, so "saya" is the only one, and the tests count on 1
    // after an undo.
    Project p = new_project();
    frame(p, joint(p, 0, 0, 0), joint(p, 0, 0, 3), 0);
    PCombo mine;
    mine.name = "saya";
    // Marks the combination as the user's own, which must outlast the making of new ones.
    mine.manual = true;
    mine.terms = {{combo_term::Case{"DEAD"}, 1.0}};
    p.combos.push_back(mine);
    return p;
}

}  // namespace

// The quake cases are made with the switch on or off; the switch decides only whether combinations
// using them are added. The user's "saya" stays in both runs, and one undo removes the new cases
// and combinations together.
TEST(SeismicApply, QuakeCasesAndCombinationsBySwitch) {
    for (const bool make : {true, false}) {
        SCOPED_TRACE(make ? "make combinations" : "keep combinations");
        Project p = loaded_frame();
        p.seismic.make_combos = make;
        App app = app_with_results(std::move(p));
        apply_seismic(app.doc, app.results, app.ws, app.win, app.session);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
        EXPECT_TRUE(has_case(app.doc.project, "EX"));
        EXPECT_TRUE(has_case(app.doc.project, "EY"));
        EXPECT_TRUE(has_case(app.doc.project, "EX(+e)"));            // accidental eccentricity is on by default
        EXPECT_EQ(combo_mentions(app.doc.project, "EX(+e)"), make);  // the eccentric cases carry E_X
        EXPECT_TRUE(std::any_of(app.doc.project.combos.begin(), app.doc.project.combos.end(),
                                [](const PCombo& c) { return c.name == "saya"; }));
        undo(app);
        EXPECT_FALSE(has_case(app.doc.project, "EX"));
        EXPECT_EQ(app.doc.project.combos.size(), 1u);
    }
}

// The same switch for wind: WX appears in a combination only when make_combos is set. With it off,
// the apply still takes its checkpoint, and undo leads back to the one manual combination either
// way.
TEST(WindApply, CombinationsBySwitch) {
    for (const bool make : {true, false}) {
        SCOPED_TRACE(make ? "make combinations" : "keep combinations");
        Project p = loaded_frame();
        p.wind.make_combos = make;
        App app = app_with_results(std::move(p));
        apply_wind(app.doc, app.results, app.ws, app.win, app.session);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
        EXPECT_EQ(combo_mentions(app.doc.project, "WX"), make);
        undo(app);
        EXPECT_EQ(app.doc.project.combos.size(), 1u);
    }
}

// One case is made for each chosen direction, and a case already named WX is taken over and not
// doubled. With neither direction chosen, the wind is still switched on, but no case is added.
TEST(WindApply, CasesByDirection) {
    struct Row {
        const char* what;
        bool dir_x, dir_y;
        bool wx_exists;  // as a case of kind Other
        std::vector<std::string> cases;
    };
    const std::vector<Row> rows = {
        {"both directions", true, true, false, {"WX", "WY"}},
        {"X only", true, false, false, {"WX"}},
        {"neither", false, false, false, {}},
        {"WX already there", true, true, true, {"WX", "WY"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Project p;
        p.wind.dir_x = r.dir_x;
        p.wind.dir_y = r.dir_y;
        // A case of the same name but another kind, to show what the apply does with a case it
        // finds.
        if (r.wx_exists) {
            PCase c;
            c.name = "WX";
            c.kind = CaseKind::Other;
            p.cases.push_back(c);
        }
        App app = app_with_results(std::move(p));
        app.win.wind.open = true;
        apply_wind(app.doc, app.results, app.ws, app.win, app.session);
        expect_one_checkpoint_and_no_results(app, 0);
        EXPECT_TRUE(app.doc.project.wind.enabled);
        EXPECT_FALSE(app.win.wind.open);
        EXPECT_EQ(notification_texts(app),
                  std::vector<std::string>{"Beban angin diterapkan (WX/WY dihitung saat analisa)."});
        std::vector<std::string> names;
        for (const auto& c : app.doc.project.cases) {
            names.push_back(c.name);
            // Holds for the WX that was already there too: it becomes an automatic case, though
            // its kind stays Other.
            EXPECT_TRUE(c.auto_);
            EXPECT_EQ(c.kind, c.name == "WX" && r.wx_exists ? CaseKind::Other : CaseKind::Wind);
        }
        // Compares names and order, so a second WX or a WY placed first would fail.
        EXPECT_EQ(names, r.cases);
        undo(app);
        EXPECT_FALSE(app.doc.project.wind.enabled);
        // Undo removes the cases that the apply added and leaves the user's own WX, so 1 remains
        // in that row and 0 in the others.
        EXPECT_EQ(app.doc.project.cases.size(), r.wx_exists ? 1u : 0u);
    }
}
