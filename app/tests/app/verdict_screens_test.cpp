// The sample building after F5: every failing check of the design's list in the failing-members
// window, in the REVIEW summary (each kind's row counting its records), in the status bar and in
// the notice at the end of the run. The walled five-storey frame: every screen names a member
// and a wall as the documents do. The type rule as the screens state it.
#include "app/ctxmenu.hpp"
#include "app/failing_window.hpp"
#include "app/member_detail.hpp"
#include "app/menus.hpp"
#include "app/review_panel.hpp"
#include "app/right_panel.hpp"
#include "app/window_table.hpp"

#include "checks/critical.hpp"
#include "checks/verdict.hpp"
#include "detailing/member_bars.hpp"
#include "project/names.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/five_storey_frame.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The summary row of a failing kind: its member row, or its own check row.
const SummaryRow* row_for(const std::vector<SummaryRow>& rows, FailKind k) {
    const std::pair<FailKind, SummaryKind> members[] = {
        {FailKind::Beam, SummaryKind::Beams},  {FailKind::Column, SummaryKind::Columns},
        {FailKind::Steel, SummaryKind::Steel}, {FailKind::Timber, SummaryKind::Timber},
        {FailKind::Slab, SummaryKind::Slabs},  {FailKind::Footing, SummaryKind::Footings},
        {FailKind::Wall, SummaryKind::Walls}};
    for (const auto& [f, s] : members)
        if (f == k)
            for (const SummaryRow& r : rows)
                if (r.kind == s) return &r;
    for (const SummaryRow& r : rows)
        if (r.check == k) return &r;
    return nullptr;
}

}  // namespace

TEST(VerdictScreens, EveryFailingCheckOfTheSampleReachesEveryScreen) {
    Sandbox box;
    DesignedSample s = designed_sample();
    ASSERT_EQ(s.error, "");
    App app = app_with(s.p);
    app.results.analysis = std::move(s.o);
    app.results.design = std::move(s.d);
    finish_analyse_and_design(app);
    const DesignResults& d = *app.results.design;
    ASSERT_FALSE(d.failing.empty());

    // the failing-members window: one row per record, worst first
    const auto rows = failing_members_rows(ScheduleInput{app.doc.project, d, frame_labels(app.doc)});
    ASSERT_EQ(rows.size(), d.failing.size());
    std::vector<std::string> listed, made;
    for (const FailingRow& r : rows) listed.push_back(r.label + " " + r.reason);
    for (const FailingRecord& r : d.failing) made.push_back(r.name + " " + r.reason);
    std::ranges::sort(listed);
    std::ranges::sort(made);
    EXPECT_EQ(listed, made);
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (!std::isnan(rows[k].ratio)) EXPECT_GE(rows[k - 1].ratio, rows[k].ratio) << k;

    // the summary: a failing row for every kind, counting its records (a footing replaced by a
    // combined footing is listed as that)
    const auto summary = design_summary_rows(d);
    for (const FailTally& t : fail_tallies(d.failing)) {
        SCOPED_TRACE(fail_kind_title(t.kind));
        const SummaryRow* row = row_for(summary, t.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->status, SummaryStatus::Fail);
        if (t.kind == FailKind::Footing)
            EXPECT_GE(row->f, t.n);
        else
            EXPECT_EQ(row->f, t.n);
    }

    // the status bar and the notice name every kind
    const std::string kinds = failing_kinds_text(d.failing);
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).design, "Desain belum lulus: " + kinds);
    ASSERT_FALSE(app.session.notifications.empty());
    EXPECT_EQ(app.session.notifications.back().text, "Analisa + desain selesai: desain belum lulus — " + kinds);
    EXPECT_TRUE(app.win.failing.open);
}

// One member name on every screen: the design window's rows, the critical responses, the result
// lines, the properties panel, the context menu, the window titles and the failing list name a
// member "B1 #23" (its type mark and number) and a wall "W1 #61", as every document does.
TEST(VerdictScreens, EveryScreenNamesAMemberAsTheDocumentsDo) {
    Sandbox box;
    fixture::DesignedFrame f = fixture::five_storey_frame();
    ASSERT_EQ(f.error, "");
    App app = app_with(f.p);
    app.results.analysis = std::move(f.o);
    app.results.design = std::move(f.d);
    ++app.results.results_generation;
    const DesignResults& d = *app.results.design;
    ASSERT_TRUE(d.detailing);
    const Detailing& det = *d.detailing;

    // the list: the documents' name of every member, with its type's mark
    const std::vector<std::string>& names = screen_member_names(app.doc, app.results);
    ASSERT_EQ(names.size(), app.doc.project.frames.size());
    std::size_t typed = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(names[k], member_name(det, k)) << k;
        if (!det.marks[k].empty()) {
            EXPECT_EQ(names[k], det.marks[k] + " #" + std::to_string(k + 1));
            ++typed;
        }
    }
    ASSERT_GT(typed, 0u);

    // the design window's beam, column and wall rows lead with the name
    const ScheduleInput in{app.doc.project, d, names};
    const std::pair<DesignGrid, std::size_t> grids[] = {{DesignGrid::Beams, d.beams.size()},
                                                        {DesignGrid::Columns, d.columns.size()},
                                                        {DesignGrid::Walls, d.walls.size()}};
    for (const auto& [grid, n] : grids) {
        SCOPED_TRACE(int(grid));
        ASSERT_GT(n, 0u);
        const std::vector<GridRowRef> rows = grid_rows(in, grid);
        ASSERT_FALSE(rows.empty());
        const std::string first = grid_row_cells(in, grid, rows.front()).front().text;
        const std::size_t r = rows.front().record;
        const std::string want = grid == DesignGrid::Beams     ? names[d.beams[r].frame]
                                 : grid == DesignGrid::Columns ? names[d.columns[r].frame]
                                                               : area_name(det, d.walls[r].area);
        EXPECT_EQ(first, want);
    }
    const std::size_t wall = d.walls.front().area;
    const std::string wall_name = screen_area_name(app.results, wall);
    EXPECT_EQ(wall_name.rfind("W", 0), 0u) << wall_name;  // "W1 #61"
    EXPECT_NE(wall_name.find(" #" + std::to_string(wall + 1)), std::string::npos) << wall_name;

    // the critical responses link their members by name
    const AnalysisOutput& o = *app.results.analysis;
    const auto items = find_critical_members(o.model, o.analysis_results, 0, {});
    std::size_t linked = 0;
    for (const CriticalLine& line : critical_lines(items, names))
        if (line.member) {
            EXPECT_EQ(line.link.rfind(names[*line.member] + " @ ", 0), 0u) << line.link;
            ++linked;
        }
    EXPECT_GT(linked, 0u);

    // one selected member and one wall: the properties, the result lines, the context menu and
    // the windows' titles
    const std::size_t m = d.beams.front().frame;
    EXPECT_EQ(frame_block_title(1, screen_member_name(app.doc, app.results, m)), "Elemen " + names[m]);
    EXPECT_EQ(member_result_header("ENVELOPE", names[m]), "Gaya dalam " + names[m] + " — ENVELOPE");
    app.ws.selection.frames = {m};
    const std::string menu = context_menu_title(app.doc, app.results, app.ws);
    EXPECT_NE(menu.find(" " + names[m] + " · "), std::string::npos) << menu;
    app.ws.selection = {};
    app.ws.selection.areas = {wall};
    EXPECT_EQ(context_menu_title(app.doc, app.results, app.ws).rfind("Dinding " + wall_name + " · ", 0), 0u);
    app.win.detail.member_detail = m;
    EXPECT_EQ(window_title(app, WindowId::MemberDetail), "ⓘ Detail desain elemen — " + names[m]);
    app.win.diagram_member = m;
    EXPECT_EQ(window_title(app, WindowId::Diagrams), "Diagram gaya dalam – " + names[m]);

    // the failing list's rows name their members and walls as the screens do
    for (const FailingRow& r : failing_members_rows(in)) {
        if (r.target_member) EXPECT_EQ(r.label, names[*r.target_member]);
        if (r.target_area) EXPECT_EQ(r.label, screen_area_name(app.results, *r.target_area));
    }

    // before a design run every member is its number alone
    app.results.design.reset();
    ++app.results.results_generation;
    EXPECT_EQ(screen_member_name(app.doc, app.results, m), "#" + std::to_string(m + 1));
    EXPECT_EQ(screen_area_name(app.results, wall), "A" + std::to_string(wall + 1));
}

// The type rule the design window states is the one the types are built by: one section and
// role, split by clear span (columns: height) and by the designed bars, a design group one type.
TEST(VerdictScreens, TypeRuleTextIsTheRuleAsBuilt) {
    const std::pair<bool, std::vector<const char*>> rows[] = {
        {false,
         {"penampang dan fungsi sama", "bentang bersih (kolom: tinggi)", "tulangan hasil desain",
          "satu grup desain tetap satu tipe"}},
        {true,
         {"same section and role", "clear span (columns: height)", "bars they were designed with",
          "a design group stays one type"}}};
    for (const auto& [english_text, parts] : rows) {
        set_english(english_text);
        const std::string rule = member_types_rule();
        for (const char* part : parts) EXPECT_NE(rule.find(part), std::string::npos) << part << " | " << rule;
    }
    set_english(false);
}
