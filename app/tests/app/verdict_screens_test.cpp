// The sample building after F5: every failing check of the design's list in the failing-members
// window, in the REVIEW summary (each kind's row counting its records), in the status bar and in
// the notice at the end of the run.
#include "app/failing_window.hpp"
#include "app/menus.hpp"
#include "app/review_panel.hpp"

#include "checks/verdict.hpp"

#include "fixtures/app_fixture.hpp"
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
