/*
 * Exercises progress reports and cancellation through a job context. JobScope installs the context
 * for the length of a block, and ProgressSpan maps a step's own 0 to 1 onto its slice of the
 * enclosing span and puts its words in front. The free functions then find the context without
 * being handed it. Recorded collects what arrives, so the tests compare lists of reports; some
 * calls are also made with no job installed.
 */
#include "base/job_context.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "progress_hook.hpp"

using namespace tavik;

namespace {

struct Report {
    std::string step;
    double fraction;
};

// A job context that records every report.
struct Recorded {
    std::stop_source stop;
    std::vector<Report> reports;
    // stop must be declared before ctx, which takes its token while being initialised. The
    // callback holds this, so a copied Recorded would still write to the original's reports.
    JobContext ctx{stop.get_token(),
                   [this](std::string_view s, double f) {
                       // The view is copied into a string because the text behind it need not
                       // outlive the call.
                       reports.push_back({std::string(s), f});
                   },
                   Lang::Id};
};

}  // namespace

TEST(JobContext, NestedSpansComposeTheirShareAndTheirWords) {
    Recorded r;
    const JobScope scope(r.ctx);
    {
        // the job's half, a fifth of that half, then the next fifth: 0.5 × (0.2 + 0.5 × 0.2) = 0.15
        ProgressSpan job(0.0, 0.5, "F5");
        ProgressSpan step(0.0, 0.2, "analisis");
        step.reset(0.2, 0.4, "gempa");
        report_progress("ragam 3", 0.5);
    }
    report_progress({}, 0.75);
    ASSERT_FALSE(r.reports.empty());
    // The second to last report came from inside both spans. reset replaced "analisis" with
    // "gempa" instead of adding to it.
    const Report& inner = r.reports[r.reports.size() - 2];
    EXPECT_EQ(inner.step, "F5: gempa: ragam 3");
    EXPECT_NEAR(inner.fraction, 0.15, 1e-12);
    EXPECT_EQ(r.reports.back().step, "");  // the spans ended with their scopes
    EXPECT_NEAR(r.reports.back().fraction, 0.75, 1e-12);
}

TEST(JobContext, ASpanShowsItsStepAsItStarts) {
    Recorded r;
    const JobScope scope(r.ctx);
    ProgressSpan span(0.3, 0.6, "laporan");
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0].step, "laporan");
    EXPECT_NEAR(r.reports[0].fraction, 0.3, 1e-12);
}

TEST(JobContext, FractionsOutsideTheSpanAreHeldToIt) {
    Recorded r;
    const JobScope scope(r.ctx);
    ProgressSpan span(0.2, 0.4);
    struct Case {
        double reported, shown;
    };
    // NaN falls to the start of the span; 0.5 lands at 0.2 + 0.5 × 0.2 = 0.3.
    const Case cases[] = {{-1.0, 0.2}, {2.0, 0.4}, {std::nan(""), 0.2}, {0.5, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        report_progress("x", c.reported);
        EXPECT_NEAR(r.reports.back().fraction, c.shown, 1e-12);
    }
    // 3 of 4 is 0.75 of the span: 0.2 + 0.75 × 0.2 = 0.35.
    report_count("n", 3, 4);
    EXPECT_NEAR(r.reports.back().fraction, 0.35, 1e-12);
    const std::size_t before = r.reports.size();
    report_count("empty", 0, 0);  // no items: nothing to say
    EXPECT_EQ(r.reports.size(), before);
}

TEST(JobContext, TheStopReachesTheCoreAndItsWorkersOnlyWhileTheScopeLives) {
    Recorded r;
    {
        const JobScope scope(r.ctx);
        EXPECT_FALSE(stop_requested());
        EXPECT_FALSE(fea::stop_requested());
        r.stop.request_stop();
        EXPECT_TRUE(stop_requested());
        EXPECT_TRUE(fea::stop_requested());
        // a worker handed the core's hook sees the stop too, without a job of its own
        const fea::ProgressHook* hook = fea::progress_hook();
        // A plain bool is enough, since join() ends the worker before the value is read.
        bool worker_saw = false;
        std::thread([&] {
            fea::set_progress_hook(hook);
            worker_saw = stop_requested();
        }).join();
        EXPECT_TRUE(worker_saw);
    }
    // The stop source stays requested, so false here comes from the end of the scope.
    EXPECT_FALSE(stop_requested());
    EXPECT_EQ(fea::progress_hook(), nullptr);
}

TEST(JobContext, StepTextsFollowTheJobsLanguage) {
    EXPECT_STREQ(job_text("gempa", "seismic"), "gempa");  // no job
    Recorded r;
    r.ctx.lang = Lang::En;
    const JobScope scope(r.ctx);
    EXPECT_STREQ(job_text("gempa", "seismic"), "seismic");
}

TEST(JobContext, AReaderReportsAndLooksForAStopOncePerMegabyte) {
    Recorded r;
    const JobScope scope(r.ctx);
    const std::size_t mb = std::size_t(1) << 20, total = 4 * mb;
    ReadProgress read(total);
    std::vector<std::size_t> reported_at;
    for (std::size_t at = 0; at < total; at += 4096) {
        const std::size_t n = r.reports.size();
        EXPECT_FALSE(read.stopped_at(at));
        if (r.reports.size() > n) reported_at.push_back(at);
    }
    // Of the 256 calls made in each megabyte, just the first one reports.
    EXPECT_EQ(reported_at, (std::vector<std::size_t>{0, mb, 2 * mb, 3 * mb}));
    EXPECT_NEAR(r.reports.back().fraction, 0.75, 1e-12);
    r.stop.request_stop();
    EXPECT_FALSE(read.stopped_at(3 * mb + 8192));  // not looked at within the megabyte
    EXPECT_TRUE(read.stopped_at(4 * mb));
}

TEST(JobContext, WithoutAJobEverythingIsFree) {
    EXPECT_FALSE(stop_requested());
    // These calls have no expectation of their own: they only have to run without a context.
    ProgressSpan span(0.0, 0.5, "x");
    span.reset(0.5, 1.0, "y");
    report_progress("z", 0.5);
    ReadProgress read(10);
    EXPECT_FALSE(read.stopped_at(0));
}
