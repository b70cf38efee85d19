// The review and report sections' lines, counts and geometry on hand-written results.
#include "app/review_panel.hpp"
#include "app/menus.hpp"

#include "analysis/build.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/review_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Expected ratio colours, written out as literals so that a shift of the colour bands makes a test
// fail: red above 1, orange at exactly 1, dark blue at 0.
constexpr paint::Rgba k_red{235, 50, 50, 255};
constexpr paint::Rgba k_orange{250, 140, 40, 255};
constexpr paint::Rgba k_dark_blue{25, 60, 170, 255};

// Returns a pointer into the caller's vector, so keep that vector in a variable: a temporary would
// leave the pointer dangling. A kind without records has no row and gives nullptr, which the
// callers assert against before reading.
const SummaryRow* row_of(const std::vector<SummaryRow>& rows, SummaryKind k) {
    for (const SummaryRow& r : rows)
        if (r.kind == k) return &r;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- design summary

TEST(ReviewSummary, RowsCountNotCheckedFailingAndLargestFiniteRatio) {
    // Texts are expected in Indonesian and in kN and m until a test changes the language or the
    // units. The tests that do so never set them back themselves; they hold a Sandbox, as this one
    // does.
    Sandbox box;
    struct Case {
        const char* name;
        std::vector<double> ratios;
        SummaryStatus status;
        std::string status_text;
        paint::Rgba status_colour;
        std::string max_text;
        paint::Rgba max_colour;
    };
    // INFINITY is treated like NaN: the second case has two ratios not checked and its maximum
    // falls back to 0.00. The limit itself passes, so 1.0 is a pass and 1.0001 a failure although
    // both print as 1.00; status and colour therefore have to come from the unrounded ratio.
    const Case cases[] = {
        // a NaN hides the failure behind "not checked"; m is the largest finite ratio
        {"mixed",
         {0.25, k_review_nan, 1.3},
         SummaryStatus::NotChecked,
         "1 belum diperiksa",
         k_not_checked_colour,
         "maks 1.30",
         k_red},
        {"all not checked",
         {k_review_nan, INFINITY},
         SummaryStatus::NotChecked,
         "2 belum diperiksa",
         k_not_checked_colour,
         "maks 0.00",
         k_dark_blue},
        {"exactly one passes", {1.0}, SummaryStatus::Pass, "1 lulus", k_pass_colour, "maks 1.00", k_orange},
        {"just above one fails", {0.5, 1.0001}, SummaryStatus::Fail, "1 gagal / 2", k_fail_colour, "maks 1.00", k_red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignResults d;
        for (const double r : c.ratios) {
            // Just the ratio is set on the new record, which is enough for the summary: status,
            // count and maximum are all derived from it.
            d.beams.push_back({});
            d.beams.back().ratio = r;
        }
        const auto rows = design_summary_rows(d);
        ASSERT_EQ(rows.size(), 1u);  // the other kinds have no records
        EXPECT_EQ(rows[0].name, "Balok");
        EXPECT_EQ(rows[0].status, c.status);
        EXPECT_EQ(rows[0].status_line.text, c.status_text);
        EXPECT_EQ(rows[0].status_line.colour, c.status_colour);
        EXPECT_EQ(rows[0].max_line.text, c.max_text);
        EXPECT_EQ(rows[0].max_line.colour, c.max_colour);
    }
}

TEST(ReviewSummary, SlabRowTakesTheLargerOfFlexureAndThickness) {
    Sandbox box;
    // review_design starts with passing ratios in beams, columns, slabs and footings, so the
    // counts below come from the values changed here.
    DesignResults d = review_design();
    // Flexure alone would pass at 0.4. The row uses max(0.4, 1.2) = 1.2, and the slab counts as
    // one failure, not one per ratio.
    d.slabs[0].ratio = 0.4;
    d.slabs[0].ratio_t = 1.2;  // thinner than t min
    const auto rows = design_summary_rows(d);
    const SummaryRow* slab = row_of(rows, SummaryKind::Slabs);
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->f, 1u);
    EXPECT_EQ(slab->max_line.text, "maks 1.20");
    EXPECT_EQ(slab_warning_count(d), 1u);
    EXPECT_EQ(fix_all_count(d), 1u);
    EXPECT_EQ(rows.size(), 4u);  // beams, columns, slabs, footings
}

TEST(ReviewSummary, PileCapCountsInFootingsAndFixAllButNotFixFootings) {
    Sandbox box;
    // The pile flag and the optional pile_cap are set together here and cleared together further
    // down. Keep them in step when changing this test, since it does not show which of the two
    // fix_footings_count reads.
    DesignResults d = review_design();
    d.foundations[0].ratio = 1.4;
    d.foundations[0].pile = true;
    d.foundations[0].pile_cap.emplace();
    const auto rows = design_summary_rows(d);
    const SummaryRow* row = row_of(rows, SummaryKind::Footings);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status_line.text, "1 gagal / 1");
    // The cap fails at 1.4 and is therefore part of the overall count, but the footing count
    // leaves it out; the summary row above still lists it among the footings.
    EXPECT_EQ(fix_all_count(d), 1u);
    EXPECT_EQ(fix_footings_count(d), 0u);
    // the same footing spread instead counts in both
    d.foundations[0].pile = false;
    d.foundations[0].pile_cap.reset();
    EXPECT_EQ(fix_all_count(d), 1u);
    EXPECT_EQ(fix_footings_count(d), 1u);
}

TEST(ReviewSummary, FailingConnectionsAloneGiveTheFixAllCount) {
    Sandbox box;
    // Connections have no row of their own in the summary, so the rows can all pass while three
    // things fail: an end plate at 1.1, a base plate at 1.05 and a seismic check that has no
    // ratio, just ok = false.
    DesignResults d = review_design();
    d.connections.end_plates.push_back({});
    d.connections.end_plates.back().ratio = 1.1;
    d.connections.base_plates.push_back({});
    d.connections.base_plates.back().ratio = 1.05;
    d.connections.seismic_checks.push_back({});
    d.connections.seismic_checks.back().ok = false;
    for (const SummaryRow& r : design_summary_rows(d)) EXPECT_EQ(r.status, SummaryStatus::Pass) << r.name;
    EXPECT_EQ(fix_all_count(d), 3u);
    // frames are counted from the per-frame list: NaN (not designed) never
    d.ratios = {1.2, k_review_nan, 0.9};
    // The three connections plus the one frame at 1.2 make 4; the frame at 0.9 passes. The beam
    // and column records are not counted a second time.
    EXPECT_EQ(fix_all_count(d), 4u);
}

// The fix button counts what the fix itself counts: a lone failing gusset, diaphragm level or
// coupling beam is one; an end the program does not design is none.
TEST(ReviewSummary, FixButtonCountsWhatTheFixCounts) {
    Sandbox box;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each changes the
        // design it is handed.
        void (*fail)(DesignResults&);
        std::size_t count;
    };
    const Case cases[] = {
        {"gusset",
         [](DesignResults& d) {
             d.connections.gussets.push_back({});
             d.connections.gussets.back().ratio = 1.2;
         },
         1},
        {"diaphragm level",
         [](DesignResults& d) {
             // The diaphragm is optional and has to be created before a storey can be added to it.
             d.diaphragm.emplace();
             d.diaphragm->storeys.push_back({});
             d.diaphragm->storeys.back().ratio = 1.3;
         },
         1},
        {"coupling beam",
         [](DesignResults& d) {
             d.coupling_beams.push_back({});
             d.coupling_beams.back().ratio = 1.1;
         },
         1},
        {"designed shear tab",
         [](DesignResults& d) {
             // designed is left at its default here, and the tab counts. The next case differs by
             // clearing it.
             d.connections.shear_tabs.push_back({});
             d.connections.shear_tabs.back().ratio = 1.4;
         },
         1},
        {"shear tab not designed",
         [](DesignResults& d) {
             d.connections.shear_tabs.push_back({});
             // 1.0001 is over the limit, so the expected 0 can come from designed = false alone
             // and not from a passing ratio.
             d.connections.shear_tabs.back().ratio = 1.0001;
             d.connections.shear_tabs.back().designed = false;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new design for each case keeps one case's failure from adding to the next one's count.
        DesignResults d = review_design();
        c.fail(d);
        // Both functions must give the same number, otherwise the button would promise a different
        // count from the one the elements give.
        EXPECT_EQ(failing_element_count(d), c.count);
        EXPECT_EQ(fix_all_count(d), c.count);
    }
}

// A failing checklist row outside the seismic notices: neither the REVIEW card, the status bar
// nor the end of F5 says that everything passes; the status bar and the notice name the check
// from the design's list of failing checks.
TEST(ReviewSummary, NoAllPassOverAFailingChecklistRow) {
    Sandbox box;
    App app = app_with(new_project());
    // An empty analysis is enough: this test needs its presence, not its forces.
    app.results.analysis.emplace();
    app.results.design = review_design();
    app.results.seismic_checklist = {review_check(ComplianceVerdict::Pass)};
    ComplianceItem stability = review_check(ComplianceVerdict::Fail);
    stability.group = k_group_seismic;
    // The clause is what sorts a failing row into its group: §7.8.7 counts as stability. The run
    // outcome test below leaves the title as it is and gets the same count.
    stability.clause = "§7.8.7";
    stability.title = "Koefisien stabilitas θ arah X";
    const std::vector<ComplianceItem> checklist{review_check(ComplianceVerdict::Pass), stability};
    // The memo is filled by hand under the current project revision, results generation and
    // language, so that it is taken as still valid. Moving the generation between here and the
    // expectations would have the checklist made anew, and the failing row written above would be
    // lost.
    app.results.checklist_memo = Results::ChecklistMemo{
        app.doc.project_revision, app.results.results_generation, true, true, Lang::Id, checklist};
    // Made from the same checklist as the memo, so that the status bar and the notice, which name
    // the check from this list, agree with the card.
    app.results.design->failing = failing_records(app.doc.project, *app.results.design, checklist);
    // The notices hold a single pass and give green. The red line expected next can therefore come
    // just from the checklist row.
    EXPECT_EQ(global_verdict_line(app.results.seismic_checklist).colour, k_global_pass_colour);  // the notices alone
    EXPECT_EQ(review_verdict_line(app.doc, app.results).colour, k_global_fail_colour);
    const RunVerdict v = results_verdict(app.doc, app.results);
    // No member fails, yet all_pass() is false: one failing global check is enough to deny it.
    EXPECT_EQ(v.members, 0u);
    EXPECT_EQ(v.global.stability, 1u);
    EXPECT_FALSE(v.all_pass());
    const StatusBar bar = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(bar.design, "Desain belum lulus: stabilitas");
    // the check's own row in the member card, red and opening the failing list
    const auto rows = design_summary_rows(*app.results.design);
    ASSERT_FALSE(rows.empty());
    // Rows for global checks follow the element rows and carry their FailKind in check. Their
    // status text is a bare count, "1 gagal", without the "/ total" that element rows have.
    EXPECT_EQ(rows.back().check, std::optional<FailKind>(FailKind::Stability));
    EXPECT_EQ(rows.back().status, SummaryStatus::Fail);
    EXPECT_EQ(rows.back().status_line.text, "1 gagal");
    // Called straight on the hand-made results, with no run before it: it puts up the closing
    // notice and opens the failing list because the verdict is not a full pass.
    finish_analyse_and_design(app);
    ASSERT_FALSE(app.session.notifications.empty());
    EXPECT_EQ(app.session.notifications.back().text, "Analisa + desain selesai: desain belum lulus — stabilitas");
    EXPECT_TRUE(app.win.failing.open);
}

TEST(ReviewSummary, MemberCardIsNotValidWhileAGlobalCheckFails) {
    Sandbox box;
    std::vector<ComplianceItem> checks;
    // An empty checklist has no failures, so the title carries no suffix. One Fail beside a Pass
    // is enough to add it.
    EXPECT_EQ(member_card_title(failing_global_count(checks) > 0), "2 · Ringkasan desain elemen");
    checks = {review_check(ComplianceVerdict::Pass), review_check(ComplianceVerdict::Fail)};
    EXPECT_EQ(member_card_title(failing_global_count(checks) > 0), "2 · Ringkasan desain elemen (belum sah)");
    // The language is read when a text is made, so switching in the middle of a test affects the
    // calls that follow and nothing made before.
    set_english(true);
    EXPECT_EQ(member_card_title(true), "2 · Member design summary (not valid)");
    EXPECT_EQ(fix_all_text(3), "🛠 Fix all elements automatically (3)");
}

// The run's outcome names the failing global checks: drift (§7.8.6), stability (§7.8.7) and
// irregularity rows (Tabel 13/14, §7.3.3) by count, and every failing row of the checklist.
TEST(ReviewSummary, RunOutcomeNamesTheFailingGlobalChecks) {
    Sandbox box;
    // Rows made here differ in clause, verdict and group alone; title, value and requirement stay
    // as review_check gives them. The counts below must therefore follow from those three.
    const auto row = [](const char* clause, ComplianceVerdict v, std::string_view group = k_group_seismic) {
        ComplianceItem i = review_check(v);
        i.clause = clause;
        i.group = group;
        return i;
    };
    using V = ComplianceVerdict;
    // nothing failing: the element text as it was
    const std::vector<ComplianceItem> passing = {row("§7.8.6, Tabel 20", V::Pass), row("§7.8.7", V::ActionNeeded)};
    // ActionNeeded is not a failure: any() stays false, the failure text is empty, and the element
    // text comes back unchanged, without the dash that joins the two.
    EXPECT_FALSE(failing_global_checks(passing).any());
    EXPECT_EQ(global_failure_text(failing_global_checks(passing)), "");
    EXPECT_EQ(with_global_failures("Desain: semua lulus", failing_global_checks(passing)), "Desain: semua lulus");

    const std::vector<ComplianceItem> failing = {
        row("§7.8.6, Tabel 20", V::Fail),     row("§7.8.6, Tabel 20", V::Fail), row("§7.8.7", V::Fail),
        row("Tabel 14 (5a/5b)", V::Fail),     row("§7.3.3.1", V::Fail),         row("§7.8.6, Tabel 20", V::Pass),
        row("§2.3.1", V::Fail, k_group_loads)};
    const GlobalFailures g = failing_global_checks(failing);
    EXPECT_EQ(g.drift, 2u);
    EXPECT_EQ(g.stability, 1u);
    EXPECT_EQ(g.irregularity, 2u);
    // The total takes in the named groups and the rest: 2 drift + 1 stability + 2 irregularity + 1
    // from the loads group = 6. The passing drift row is left out.
    EXPECT_EQ(g.rows, 6u);
    EXPECT_EQ(with_global_failures("Desain: semua lulus", g),
              "Desain: semua lulus — Global gagal: simpangan antar tingkat (2), stabilitas θ (1), "
              "ketidakberaturan (2); 6 butir checklist gagal");
    // only other rows fail: their count alone
    EXPECT_EQ(global_failure_text(failing_global_checks(std::span(failing).last(1))),
              "Global gagal: 1 butir checklist gagal");
    set_english(true);
    // A single drift row appears twice in the text, once under its name and once in the checklist
    // total, because the total includes the named checks.
    EXPECT_EQ(global_failure_text(failing_global_checks(std::span(failing).first(1))),
              "Global checks fail: storey drift (1); 1 checklist rows fail");
}

TEST(ReviewSummary, FixingSlabsKeepsTheAnalysisAndIsUndoneInOneStep) {
    Sandbox box;
    App app = app_with(two_storey());
    // A real analysis is needed here, since the redesign after the slab change works on its
    // forces.
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis);
    ASSERT_FALSE(app.doc.project.slab_types.empty());
    const double before = app.doc.project.slab_types[0].thickness_mm;
    // Taken after the analysis, so that the difference measured below belongs to the slab change
    // alone.
    const std::size_t undo_depth = app.doc.history.undo_stack.size();
    // The operations are handed in from outside, which lets the test replace the slab routine with
    // a fixed 10 mm step. The number it returns is the count shown in the notice, here "1 pelat".
    FixOperations fixes;
    fixes.fix_slabs = [](Project& p) {
        p.slab_types[0].thickness_mm += 10.0;
        return std::size_t(1);
    };
    SummaryRequests r;
    r.fix_slabs = true;
    carry_out_summary_requests(app, r, fixes);
    // push_undo on its own drops the analysis, so this path has to keep it across its undo step.
    // redesign_previous_forces then records that the design rests on forces from before the
    // change.
    EXPECT_TRUE(app.results.analysis);  // redesigned on the kept forces
    EXPECT_TRUE(app.results.design);
    EXPECT_TRUE(app.results.redesign_previous_forces);
    // Exact comparison is fine: both sides add 10.0 to the same double.
    EXPECT_EQ(app.doc.project.slab_types[0].thickness_mm, before + 10.0);
    ASSERT_FALSE(app.session.notifications.empty());
    EXPECT_EQ(app.session.notifications.back().text,
              "1 pelat diperbaiki — jalankan analisa ulang (F5) karena berat sendiri berubah");
    // Changing the slabs and redesigning make one undo entry together, so a single undo brings the
    // old thickness back.
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo_depth + 1);
    undo(app);
    EXPECT_EQ(app.doc.project.slab_types[0].thickness_mm, before);
}

TEST(ReviewSummary, RequestsWithoutTheirFixChangeNothing) {
    Sandbox box;
    App app = app_with(two_storey());
    SummaryRequests r{true, true, true, true};
    // No operation is set, and that has to be noticed before an undo entry is made or a notice put
    // up; otherwise the user would get an undo step that undoes nothing. The request to open the
    // failing list needs no operation and is still carried out.
    carry_out_summary_requests(app, r, FixOperations{});
    EXPECT_TRUE(app.win.failing.open);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.session.notifications.empty());
    EXPECT_FALSE(app.win.fix_result);
}

// ---------------------------------------------------------------- global-check card

TEST(ReviewGlobalCard, VerdictLineIsGreenOnlyWhenNothingNeedsAttention) {
    Sandbox box;
    using V = ComplianceVerdict;
    // start holds the beginning of the expected text alone, since some of the full lines go on
    // with advice that is not tested here.
    struct Case {
        const char* name;
        std::vector<V> verdicts;
        std::string start;
        paint::Rgba colour;
        bool strong;
    };
    // Green is left to lists of Pass, Info and NotApplicable. A pending action or a manual check
    // turns the line amber, and strong is set for failures but not for amber or green.
    const Case cases[] = {
        {"three failing",
         {V::Fail, V::Pass, V::Fail, V::Fail},
         "3 pemeriksaan global gagal",
         k_global_fail_colour,
         true},
        // an item needing action is not a pass: amber, with the two counts
        {"action and pass",
         {V::ActionNeeded, V::Pass},
         "Tidak ada pemeriksaan global yang gagal, tetapi 1 butir perlu tindakan dan 0 butir perlu verifikasi manual",
         k_global_review_colour,
         false},
        {"manual checks",
         {V::ManualCheck, V::ManualCheck},
         "Tidak ada pemeriksaan global yang gagal, tetapi 0 butir "
         "perlu tindakan dan 2 butir",
         k_global_review_colour,
         false},
        {"pass, info, not applicable",
         {V::Pass, V::Info, V::NotApplicable},
         "Semua pemeriksaan global lulus",
         k_global_pass_colour,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ComplianceItem> items;
        for (const V v : c.verdicts) items.push_back(review_check(v));
        const VerdictLine line = global_verdict_line(items);
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test; the full line is printed when it fails.
        EXPECT_EQ(line.text.rfind(c.start, 0), 0u) << line.text;
        EXPECT_EQ(line.colour, c.colour);
        EXPECT_EQ(line.strong, c.strong);
    }
    set_english(true);
    // The counts go into the sentence as they are, without a singular form, hence "1 items".
    EXPECT_EQ(global_verdict_line(std::vector{review_check(V::ActionNeeded)}).text,
              "No global check fails, but 1 items need action and 0 need manual verification — review them before "
              "relying on the member design.");
}

TEST(ReviewGlobalCard, HoverAndCellWidth) {
    // The hover is clause, dash, requirement, a line break and then the note. The line break stays
    // even when the note is empty.
    EXPECT_EQ(verdict_hover(review_check(ComplianceVerdict::Pass, "")), "§7.8.6 — ≤ 2.0%\n");
    EXPECT_EQ(verdict_hover(review_check(ComplianceVerdict::Pass, "n")), "§7.8.6 — ≤ 2.0%\nn");
    EXPECT_FLOAT_EQ(verdict_cell_width(300.0f), 132.0f);  // 0.44 × 300
    EXPECT_FLOAT_EQ(verdict_cell_width(100.0f), 90.0f);   // 44 below the floor
    EXPECT_STREQ(verdict_word(ComplianceVerdict::ActionNeeded), "PERLU TINDAKAN");
    EXPECT_FALSE(verdict_word_colour(ComplianceVerdict::ManualCheck));
}

// ---------------------------------------------------------------- selection results

TEST(ReviewDiagram, GeometryOfTheAxisStationsAndAmplitude) {
    // width 200, height 56: axis at 56/2 = 28 from x 4 to 196; a station at s over L = 5 m sits
    // at 4 + s/5 × 192, so L/2 at 100; |v| = A lies 24 points off the axis.
    const DiagramRect r{0, 0, 200, 56};
    const std::vector<double> st{0.0, 2.5, 5.0};
    // The largest absolute value here is 10, so +10 is drawn at 28 − 10/10 × 24 = 4 and −5 at 28 +
    // 5/10 × 24 = 40.
    const std::vector<double> mx{0.0, 10.0, -5.0}, mn{0.0, -10.0, -5.0};
    const ForceDiagram up = force_diagram(r, st, mx, mn, false);
    EXPECT_EQ(up.axis[0], (paint::Pt{4, 28}));
    EXPECT_EQ(up.axis[1], (paint::Pt{196, 28}));
    ASSERT_EQ(up.max_line.size(), 3u);
    EXPECT_FLOAT_EQ(up.max_line[1].x, 100.0f);
    EXPECT_FLOAT_EQ(up.max_line[1].y, 4.0f);   // +A above the axis for N, V2, M2
    EXPECT_FLOAT_EQ(up.min_line[1].y, 52.0f);  // −A below
    EXPECT_FLOAT_EQ(up.max_line[2].y, 40.0f);  // −A/2: 28 + 12
    // The last argument turns the sign round for M3: +10 now lands at 28 + 24 = 52 instead of 4.
    // Axis and x positions do not depend on it.
    const ForceDiagram m3 = force_diagram(r, st, mx, mn, true);
    EXPECT_FLOAT_EQ(m3.max_line[1].y, 52.0f);  // positive M3 below the axis
    // all zero: A = 1e-12, every point on the axis
    const std::vector<double> zero(3, 0.0);
    // The tiny lower bound on A keeps 0/0, and so NaN coordinates, out of the curve: 28 − 0/1e-12
    // × 24 = 28.
    for (const paint::Pt& p : force_diagram(r, st, zero, zero, false).max_line) EXPECT_FLOAT_EQ(p.y, 28.0f);
    // a series shorter than the stations draws as many points as it has
    EXPECT_EQ(force_diagram(r, st, std::vector<double>{1.0}, zero, false).max_line.size(), 1u);
}

TEST(ReviewDiagram, LabelsAndValuesFromBothSeries) {
    Sandbox box;
    // The format follows the absolute value: one decimal from 100 up, with 100 itself included,
    // and two decimals below, so -100.0 but -4.50.
    EXPECT_EQ(diagram_number(123.456), "123.5");
    EXPECT_EQ(diagram_number(-4.5), "-4.50");
    EXPECT_EQ(diagram_number(-100.0), "-100.0");
    fea::ResultSet s = review_set("ENVELOPE", 2, 1, 3, fea::ResultKind::MaxMin);
    // M3 is the sixth value at each station. The label's 123.5 is the peak of the maxima at the
    // first station, and its -4.50 the lowest of the minima.
    s.max.member_forces.set(0, {{0, 0, 0, 0, 0, 123.456}, {0, 0, 0, 0, 0, 50.0}, {0, 0, 0, 0, 0, 1.0}});
    s.min.member_forces.set(0, {{0, 0, 0, 0, 0, -4.5}, {0, 0, 0, 0, 0, 2.0}, {0, 0, 0, 0, 0, 0.0}});
    const DiagramValues v = diagram_values(s, 0, k_member_diagrams[0]);
    EXPECT_EQ(v.label, "M3 (kNm): max 123.5 / min -4.50");
    EXPECT_EQ(v.max.size(), 3u);
    // The set has no member 7. The result is a zero label rather than a read past the end.
    EXPECT_EQ(diagram_values(s, 7, k_member_diagrams[0]).label, "M3 (kNm): max 0.00 / min 0.00");
}

TEST(ReviewSelectionLines, ReactionLinesOnlyForSupportedJoints) {
    Sandbox box;
    fea::ResultSet s = review_set("DEAD", 1, 0);
    // The values go into min alone: a set that is not a max/min pair is read from that series.
    s.min.displacements[0] = {0.0123, 0.0, -0.002, 0, 0, 0};
    s.min.reactions[0] = {0.0, 0.0, 10.0, 1.0, 0.0, 0.0};
    // The default joint has neither spring nor restraint. One spring stiffness above zero is
    // already support enough for both reaction lines, forces and moments.
    PJoint free_joint, sprung, fixed_joint;
    sprung.spring[2] = 5000.0;
    fixed_joint.restraint = {true, true, true, true, true, true};
    EXPECT_EQ(joint_result_texts(free_joint, s, 0).reactions.size(), 0u);
    EXPECT_EQ(joint_result_texts(sprung, s, 0).reactions.size(), 2u);
    const JointResultLines si = joint_result_texts(fixed_joint, s, 0);
    // 0.0123 keeps two decimals, while −0.002 gets five because two would print it as zero.
    EXPECT_EQ(si.displacements, "Ux 0.01  Uy 0.00  Uz -0.00200 m");
    ASSERT_EQ(si.reactions.size(), 2u);
    EXPECT_EQ(si.reactions[0], "R: Fx 0.00 Fy 0.00 Fz 10.00 kN");
    EXPECT_EQ(si.reactions[1], "   Mx 1.00 My 0.00 Mz 0.00 kN·m");
    // mm and kgf: 0.0123 m = 12.30 mm; 10 kN × 101.9716 = 1019.7 kgf → 1020;
    // 1 kN·m = 101.9716 kgf × 1000 mm = 101971.6 → 1.020e5
    length_unit = 2;
    force_unit = 2;
    // The same set gives different texts because units are applied when the text is made; the
    // stored values stay in kN and m.
    const JointResultLines mk = joint_result_texts(fixed_joint, s, 0);
    EXPECT_EQ(mk.displacements, "Ux 12.30  Uy 0.00  Uz -2.00 mm");
    EXPECT_EQ(mk.reactions[0], "R: Fx 0.00 Fy 0.00 Fz 1020 kgf");
    EXPECT_EQ(mk.reactions[1], "   Mx 1.020e5 My 0.00 Mz 0.00 kgf·mm");
}

TEST(ReviewSelectionLines, RatioLineOnlyForAFiniteRatio) {
    Sandbox box;
    DesignResults d;
    d.ratios = {0.532, k_review_nan, 0.3};
    const auto line = design_ratio_line(d, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "Rasio desain: 0.532");
    EXPECT_EQ(line->colour, (paint::Rgba{60, 200, 110, 255}));
    // A ratio that is NaN and a frame index past the three ratios are treated alike: there is no
    // line at all, not one with a placeholder.
    EXPECT_FALSE(design_ratio_line(d, 1));
    EXPECT_FALSE(design_ratio_line(d, 9));
    // 0.3 already belongs to the lighter blue band; dark blue ends just below it.
    EXPECT_EQ(design_ratio_line(d, 2)->colour, (paint::Rgba{70, 140, 255, 255}));
}

// ---------------------------------------------------------------- result display

TEST(ReviewDisplay, ChipsModeFieldScaleAndButtons) {
    Sandbox box;
    const auto plain = result_view_chips(false);
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_STREQ(plain.back().label, "Reaksi");
    // With modal results the mode chip is added as the ninth, at the end.
    const auto modal = result_view_chips(true);
    ASSERT_EQ(modal.size(), 9u);
    EXPECT_STREQ(modal.back().label, "Ragam");
    EXPECT_EQ(modal.back().view, ResultView::Mode);
    EXPECT_EQ(contour_chips().size(), 10u);
    // mode numbers shown 1 … 12, stored one lower
    EXPECT_EQ(mode_index_of(13.0, 12), 11u);
    EXPECT_EQ(mode_index_of(0.0, 12), 0u);
    EXPECT_EQ(mode_index_of(5.0, 12), 4u);
    EXPECT_FLOAT_EQ(clamp_result_scale(0.01f), 0.1f);
    EXPECT_FLOAT_EQ(clamp_result_scale(50.0f), 10.0f);
    // NaN needs a case of its own, because its comparisons are false and a plain clamp would let
    // it through. The scale falls back to 1.
    EXPECT_FLOAT_EQ(clamp_result_scale(NAN), 1.0f);
    Selection s;
    s.joints = {0, 1};
    // The button needs exactly one selected frame. Joints alone give nothing, joints and areas
    // beside one frame do not matter, and a second frame takes the choice away again.
    EXPECT_FALSE(diagram_button_member(s));
    s.frames = {3};
    s.areas = {0};
    EXPECT_EQ(diagram_button_member(s), std::optional<std::size_t>(3));
    s.frames = {3, 4};
    EXPECT_FALSE(diagram_button_member(s));
}

TEST(ReviewDisplay, SectionCutButtonCutsBetweenTheTwoLowestLevels) {
    Sandbox box;
    Project three = new_project();
    three.joints.clear();
    // The levels are entered out of order on purpose of the check below: 0 and 3.5 are the lowest
    // two, not the first two.
    for (const double z : {7.0, 0.0, 3.5}) joint(three, 0, 0, z);
    App app = app_with(three);
    // A cut already open on another axis has to be replaced as a whole, both axis and coordinate.
    app.win.section_cut = SectionCut{0, 9.0, true};
    open_default_section_cut(app.doc, app.win);
    ASSERT_TRUE(app.win.section_cut);
    EXPECT_EQ(app.win.section_cut->axis, 2u);
    EXPECT_DOUBLE_EQ(app.win.section_cut->coordinate, 1.75);  // (0 + 3.5) / 2
    // All joints now lie at z = 3, so there is no second level to cut halfway to, and the
    // coordinate becomes 0.0 rather than something derived from the 3.
    app.doc.project.joints.clear();
    for (const double x : {0.0, 6.0}) joint(app.doc.project, x, 0, 3.0);
    open_default_section_cut(app.doc, app.win);
    EXPECT_DOUBLE_EQ(app.win.section_cut->coordinate, 0.0);
}

// ---------------------------------------------------------------- critical responses and summary

TEST(ReviewCritical, LinesKeepTheSearchOrderAndLinkTheMember) {
    Sandbox box;
    std::vector<CriticalItem> items(3);
    // The fields are member, joint, note, position in metres, value and kind. An item has either a
    // member or a joint, and that decides what its link shows.
    items[0] = {2, std::nullopt, "", 2.345, 12.0, CriticalKind::Shear};
    items[1] = {std::nullopt, 4, "", 0.0, -3.2, CriticalKind::JointUz};
    items[2] = {9, std::nullopt, "L/412", 3.0, -7.1, CriticalKind::SpanDeflection};
    const std::vector<std::string> labels{"K1 #1", "K1 #2", "B3 #3"};
    // The lines come out in the order of the items; they are not sorted by value or kind.
    const auto lines = critical_lines(items, labels);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].label, "V");
    EXPECT_EQ(lines[0].value, "12.00 kN");
    EXPECT_EQ(lines[0].link, "B3 #3 @ 2.35 m");
    EXPECT_EQ(lines[0].member, std::optional<std::size_t>(2));
    EXPECT_EQ(lines[1].label, "Uz joint");
    EXPECT_EQ(lines[1].value, "-0.00320 m");  // 3.2 mm in metres
    // Joint index 4 is shown as 5, counted from 1 as the members are. Such a line has no member to
    // link to.
    EXPECT_EQ(lines[1].link, "joint 5");
    EXPECT_FALSE(lines[1].member);
    EXPECT_EQ(lines[2].label, "δ bentang");
    EXPECT_EQ(lines[2].link, "#10 @ 3.00 m  (L/412)");  // past the names: the member's number
}

TEST(ReviewAnalysisSummary, DisplacementPeaksOverBothSeries) {
    Sandbox box;
    length_unit = 2;  // mm
    fea::ResultSet s = review_set("ENVELOPE", 3, 0, 3, fea::ResultKind::MaxMin);
    // The lambda holds s by reference and copies it into a new output on each call, so later
    // changes to s show in the next value. Index 0 is UX and 2 is UZ.
    const auto value = [&](std::size_t c) {
        AnalysisOutput o;
        o.analysis_results.sets = {s};
        return analysis_summary_lines(o, 0)[c].value;
    };
    // A joint replaces the peak just when its absolute value is larger, so a set of zeros names
    // the first joint.
    EXPECT_EQ(value(0), "0.00 mm  (joint 1)");
    EXPECT_EQ(value(2), "0.00 mm  (joint 1)");
    s.max.displacements[1][0] = 0.005;  // UX 5 mm in the maxima, −8 mm in the minima: 8 mm
    s.min.displacements[1][0] = -0.008;
    EXPECT_EQ(value(0), "8.00 mm  (joint 2)");
    s.max.displacements[1][2] = -0.004;  // equal |Uz| at joints 2 and 3: the first
    s.min.displacements[2][2] = 0.004;
    EXPECT_EQ(value(2), "4.00 mm  (joint 2)");
    AnalysisOutput o;
    // Without any set, index 0 is already out of range and the summary is empty.
    EXPECT_TRUE(analysis_summary_lines(o, 0).empty());
}

TEST(ReviewAnalysisSummary, TotalsEquationsAndErrorInDisplayUnits) {
    Sandbox box;
    App app = app_with(two_storey());
    AnalysisOutput o = review_output(app.doc.project);
    o.analysis_results.sets[0].min.totals = {0.0, 0.0, 9.80665, 0, 0, 0};
    o.analysis_results.sets[0].min.displacements[3][1] = 0.0123;
    // The summary is asked for set 0, yet its last line shows the 3.4e-13 of the second case: the
    // larger error of the run counts, not the one of the set shown.
    o.analysis_results.equilibrium[0].relative_error = 1e-14;
    o.analysis_results.equilibrium[1].relative_error = 3.4e-13;
    // tf: 9.80665 kN × 0.1019716 = 1.0000 tf; cm: 0.0123 m × 100 = 1.23 cm
    force_unit = 3;
    length_unit = 1;
    const auto lines = analysis_summary_lines(o, 0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].value, "1.23 cm  (joint 4)");
    EXPECT_EQ(lines[3].label, "ΣFx, ΣFy, ΣFz");
    EXPECT_EQ(lines[3].value, "0.00, 0.00, 1.00 tf");
    // Joints 2 to 5 are free with six displacements each: 4 × 6 = 24 equations.
    EXPECT_EQ(lines[4].value, "24");
    EXPECT_EQ(lines[5].value, "3.4e-13");
}

TEST(ReviewAnalysisSummary, ModalRowsRunningSumsAndTwelveAtMost) {
    fea::ModalResult m = review_modal(3);
    m.mass_ratios = {{0.6, 0.1, 0, 0}, {0.1, 0.6, 0, 0}, {0.2, 0.2, 0, 0}};
    const auto rows = modal_participation_rows(m);
    ASSERT_EQ(rows.size(), 3u);
    // ΣUx 60, 60 + 10, 70 + 20; ΣUy 10, 10 + 60, 70 + 20
    const std::array<std::array<const char*, 2>, 3> sums{{{"60.0", "10.0"}, {"70.0", "70.0"}, {"90.0", "90.0"}}};
    // The sums are printed in percent with one decimal, so the tiny floating-point shortfall of
    // 0.6 + 0.1 + 0.2 does not show and the last row still reads 90.0.
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rows[k][2], sums[k][0]);
        EXPECT_EQ(rows[k][3], sums[k][1]);
    }
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[1][1], "0.5000");
    // Modes past the twelfth are left out of the table; twenty modes give twelve rows, not an
    // error.
    EXPECT_EQ(modal_participation_rows(review_modal(20)).size(), 12u);
}

TEST(ReviewTables, ButtonsOpenTheirWindows) {
    Sandbox box;
    App app = app_with(Project{});  // nothing to analyse
    // The first six buttons share one window and pass their index on as its tab. They open it even
    // without results.
    for (std::size_t k = 0; k < 6; ++k) {
        press_result_table_button(app.doc, app.results, app.ws, app.win, app.session, k);
        EXPECT_EQ(app.win.result_tables, std::optional<std::size_t>(k));
    }
    press_result_table_button(app.doc, app.results, app.ws, app.win, app.session, 6);
    EXPECT_TRUE(app.win.max_forces.open);
    press_result_table_button(app.doc, app.results, app.ws, app.win, app.session,
                              7);  // the analysis is refused: no design, no window
    EXPECT_FALSE(app.results.design);
    // This window depends on a design being there, unlike the tables and the largest forces, which
    // open regardless.
    EXPECT_FALSE(app.win.design_results.open);
    EXPECT_EQ(result_table_buttons().size(), 8u);
}

// ---------------------------------------------------------------- report and drawing sheets

TEST(ReviewReport, SheetAndPreviewChoiceAndSaves) {
    Sandbox box;
    App app = app_with(two_storey());
    show_drawing_sheet(app.ws, 3);
    EXPECT_EQ(app.ws.sheet_preview.sheet, std::optional<std::size_t>(3));
    // Choosing a sheet also asks for the view to be reset, so the new sheet does not start at the
    // position left by the last one.
    EXPECT_TRUE(app.ws.sheet_preview.reset_view);
    show_report_preview(app.ws);
    // An empty sheet choice is what stands for the report preview, so showing the report means
    // clearing it.
    EXPECT_FALSE(app.ws.sheet_preview.sheet);
    open_report_chooser(app.win.report);
    EXPECT_EQ(app.win.report.report_window, ReportEntry::Pdf);
    EXPECT_EQ(report_chapters().size(), 8u);
    save_drawings_pdf(app);  // no design results: the F5 notice, no message
    // Exactly one notice also shows that none of the calls above put one up.
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text, "Jalankan Analisa & Desain dulu (F5).");
    EXPECT_FALSE(app.session.message);
    EXPECT_TRUE(drawing_sheet_titles(app).empty());  // none without design results
}
