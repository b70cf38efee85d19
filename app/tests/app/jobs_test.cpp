/*
 * Checks that background work runs one job at a time, shows a progress that does not fall, stops
 * on request, and has its result applied when it is collected at the revision it started from. A
 * test starts a job, reads or cancels it, waits, then collects; until that last step the runner
 * stays busy. Semaphores hold the worker where timing would otherwise decide the outcome. The long
 * stages are also run without a runner, on the test's own thread, where a JobScope installs a
 * JobContext with the stop token and the progress callback.
 */
#include "app/jobs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <semaphore>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "analysis/build.hpp"
#include "base/job_context.hpp"
#include "checks/design_run.hpp"
#include "document/pdf_fonts.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "fixtures/app_fixture.hpp"
#include "fixtures/run_building.hpp"
#include "fixtures/sample_fixture.hpp"
#include "interop/export.hpp"
#include "interop/import.hpp"
#include "platform/platform.hpp"
#include "project/levels.hpp"
#include "report/docx_report.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"
#include "wizard/dxf.hpp"

namespace fs = std::filesystem;
using namespace tavik;
using namespace std::chrono_literals;

namespace {

// The fractions the status bar would show, read until the worker returns.
std::vector<double> sample_until_done(JobRunner& runner) {
    std::vector<double> seen;
    while (const auto p = runner.progress()) {
        seen.push_back(p->fraction);
        if (runner.done()) break;
        std::this_thread::sleep_for(200us);
    }
    return seen;
}

// A job that loops, reporting, until it is asked to stop; returns how many rounds it made.
Job loop_until_stopped(std::atomic<int>* applied, std::uint64_t revision = 1) {
    // make_job takes a title, the project revision, the work for the worker and the function that
    // gets its result on collection. The counter is passed by pointer, so it must outlive the
    // runner.
    return make_job(
        "Loop", revision,
        [] {
            int rounds = 0;
            while (!stop_requested()) {
                // The remainder runs from 0 to 99, so the job's own reports stay below 1 however
                // long it loops.
                report_count("round", std::size_t(rounds % 100), 100);
                ++rounds;
                std::this_thread::sleep_for(1ms);
            }
            return rounds;
        },
        [applied](int) { ++*applied; });
}

// Waits for the worker and collects, as the frames after a finished job would.
JobOutcome finish(JobRunner& runner, std::uint64_t revision) {
    // collect gives nothing while the worker runs, so the wait comes first. The revision is the
    // project's current one, which decides whether the result is applied or dropped.
    runner.wait();
    auto out = runner.collect(revision);
    // EXPECT rather than ASSERT, which needs a void function. If nothing was collected, the Failed
    // outcome below is returned, so a caller expecting another end fails too.
    EXPECT_TRUE(out.has_value());
    return out.value_or(JobOutcome{JobEnd::Failed, {}, "not collected"});
}

}  // namespace

TEST(Jobs, ProgressMapsSpansNeverGoesBackAndEndsAtOne) {
    // The job reports, then waits for the test to read the bar: the spans split the job 0.5 : 0.5,
    // so 0.4 of the first is 0.2 of the whole, its end 0.5, 0.6 of the second 0.5 + 0.3 = 0.8; a
    // later report below what was shown (the second span starting at 0, a stray 0.1) leaves the
    // bar where it was.
    std::binary_semaphore reported{0}, read{0};
    // Hands the turn over and back: the worker reports, wakes the test and sleeps until the test
    // has read the bar, so no report can be overwritten before it is checked.
    const auto step = [&](std::string_view detail, double f) {
        report_progress(detail, f);
        reported.release();
        read.acquire();
    };
    JobRunner runner;
    std::atomic<int> applied = 0;
    ASSERT_TRUE(runner.start(make_job(
        "Two stages", 1,
        [&] {
            {
                ProgressSpan a(0.0, 0.5, "A");
                step("x", 0.4);
                step("y", 1.0);
            }
            {
                // The first span has ended with its block, so this one is a part of the whole job
                // and not of the first half.
                ProgressSpan b(0.5, 1.0, "B");
                step({}, 0.0);
                step("z", 0.6);
            }
            // Outside both spans the fraction stands for the whole job and the step has no prefix.
            step("stray", 0.1);
            return 7;
        },
        [&](int v) { applied = v; })));
    struct Seen {
        double fraction;
        const char* step;
    };
    // The fifth row keeps 0.8 but shows the new step: the fraction is held at its highest, the
    // text is not.
    const Seen expected[] = {{0.2, "A: x"}, {0.5, "A: y"}, {0.5, "B"}, {0.8, "B: z"}, {0.8, "stray"}};
    for (const Seen& e : expected) {
        SCOPED_TRACE(e.step);
        reported.acquire();
        const auto p = runner.progress();
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->fraction, e.fraction, 1e-12);
        EXPECT_EQ(p->step, e.step);
        EXPECT_EQ(p->title, "Two stages");
        read.release();
    }
    runner.wait();
    ASSERT_TRUE(runner.progress().has_value());
    // The runner itself puts the bar at 1 when the work returns, although the last report was 0.1.
    EXPECT_EQ(runner.progress()->fraction, 1.0);
    EXPECT_EQ(applied, 0);  // not before the frame collects it
    const JobOutcome out = runner.collect(1).value();
    EXPECT_EQ(out.end, JobEnd::Applied);
    EXPECT_TRUE(out.notice.empty());
    EXPECT_EQ(applied, 7);
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.progress().has_value());
}

TEST(Jobs, AnalysisAndDesignProgressIsMonotoneAndReachesOne) {
    const Project p = fixture::run_building(3, 2, 3.0);
    JobRunner runner;
    bool designed = false;
    ASSERT_TRUE(runner.start(make_job(
        "F5", 1,
        [p] {
            std::optional<DesignResults> d;
            ProgressSpan a(0.0, 0.7, "analysis");
            auto out = run_analysis(p);
            // A failed analysis gives an empty result, which is still applied but leaves designed
            // false.
            if (!out) return d;
            ProgressSpan b(0.7, 1.0, "design");
            d = run_design(p, *out);
            return d;
        },
        [&](std::optional<DesignResults> d) { designed = d.has_value(); })));
    const std::vector<double> seen = sample_until_done(runner);
    ASSERT_GT(seen.size(), 2u);
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_GE(seen[i], seen[i - 1]) << i;
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_EQ(runner.progress()->fraction, 1.0);
    EXPECT_EQ(finish(runner, 1).end, JobEnd::Applied);
    EXPECT_TRUE(designed);
}

TEST(Jobs, CancelStopsTheWorkAndAppliesNothing) {
    fixture::Sandbox sandbox;
    std::atomic<int> applied = 0;
    JobRunner runner;
    // The loop below waits until the bar has left 0, so the cancel reaches a worker known to be in
    // its loop.
    ASSERT_TRUE(runner.start(loop_until_stopped(&applied)));
    while (runner.progress()->fraction == 0.0) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(runner.collect(1).has_value());  // still running
    runner.cancel();
    const JobOutcome out = finish(runner, 1);
    EXPECT_EQ(out.end, JobEnd::Cancelled);
    EXPECT_EQ(out.notice, "Dibatalkan: Loop");
    EXPECT_EQ(applied, 0);
    EXPECT_LT(runner.progress().value_or(JobProgress{}).fraction, 1.0);
}

TEST(Jobs, CancelAfterTheWorkEndedStillAppliesNothing) {
    std::atomic<int> applied = 0;
    JobRunner runner;
    ASSERT_TRUE(runner.start(make_job(
        "Quick", 1, [] { return 1; }, [&](int) { ++applied; })));
    // The work is over and its result waiting, yet a cancel still counts until the result is
    // collected.
    runner.wait();
    runner.cancel();  // pressed before the frame that would apply it
    EXPECT_EQ(finish(runner, 1).end, JobEnd::Cancelled);
    EXPECT_EQ(applied, 0);
}

TEST(Jobs, ResultOfAJobStartedBeforeAnEditIsDropped) {
    fixture::Sandbox sandbox;
    struct Case {
        const char* name;
        std::uint64_t started, current;
        JobEnd end;
    };
    // The revisions are compared for equality, not for age: after an undo from 4 to 3 the result
    // belongs to a state the project is no longer in.
    const Case cases[] = {
        {"unchanged", 4, 4, JobEnd::Applied},
        {"edited while it ran", 4, 5, JobEnd::Stale},
        {"undone to an older revision", 4, 3, JobEnd::Stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int applied = 0;
        JobRunner runner;
        ASSERT_TRUE(runner.start(make_job(
            "Analisis", c.started, [] { return 5; }, [&](int v) { applied = v; })));
        const JobOutcome out = finish(runner, c.current);
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(applied, c.end == JobEnd::Applied ? 5 : 0);
        if (c.end == JobEnd::Stale) {
            EXPECT_EQ(out.notice, "Analisis: hasil dibuang, proyek diubah selama proses berjalan.");
        }
    }
}

TEST(Jobs, OneJobAtATimeUntilCollected) {
    std::atomic<int> applied = 0;
    JobRunner runner;
    ASSERT_TRUE(runner.start(loop_until_stopped(&applied)));
    EXPECT_TRUE(runner.busy());
    // A refused start leaves its job unrun. The 100 it would add shows in the final sum, which is
    // exactly 100 since the two refused jobs and the cancelled loop add nothing.
    EXPECT_FALSE(runner.start(make_job(
        "Second", 1, [] { return 0; }, [&](int) { applied += 100; })));
    runner.cancel();
    runner.wait();
    EXPECT_TRUE(runner.busy());  // finished, not yet collected
    EXPECT_FALSE(runner.start(make_job(
        "Second", 1, [] { return 0; }, [&](int) { applied += 100; })));
    EXPECT_EQ(finish(runner, 1).end, JobEnd::Cancelled);
    ASSERT_TRUE(runner.start(make_job(
        "Second", 1, [] { return 0; }, [&](int) { applied += 100; })));
    EXPECT_EQ(finish(runner, 1).end, JobEnd::Applied);
    EXPECT_EQ(applied, 100);
}

TEST(Jobs, AThrowingJobFailsWithItsReason) {
    fixture::Sandbox sandbox;
    int applied = 0;
    JobRunner runner;
    // The return type is written out because a lambda that just throws would be deduced as void,
    // and the apply function takes an int.
    ASSERT_TRUE(runner.start(make_job(
        "Workbook", 1, []() -> int { throw std::runtime_error("out of memory"); }, [&](int) { ++applied; })));
    const JobOutcome out = finish(runner, 1);
    EXPECT_EQ(out.end, JobEnd::Failed);
    // The notice joins the title and the exception's text, so the exception has to be caught on
    // the worker; one that left a thread's function would end the program.
    EXPECT_EQ(out.notice, "Workbook gagal: out of memory");
    EXPECT_EQ(applied, 0);
    ASSERT_TRUE(runner.start(make_job(
        "Again", 1, [] { return 1; }, [&](int) { ++applied; })));
    EXPECT_EQ(finish(runner, 1).end, JobEnd::Applied);
    EXPECT_EQ(applied, 1);
}

TEST(Jobs, ClosingWithAJobRunningStopsIt) {
    std::atomic<int> applied = 0;
    {
        // The counter is declared outside the block so that it outlives the worker, which the
        // runner's destructor stops and waits for.
        JobRunner runner;
        ASSERT_TRUE(runner.start(loop_until_stopped(&applied)));
    }  // would hang here if the worker were not asked to stop
    EXPECT_EQ(applied, 0);
}

TEST(Jobs, OutsideAJobNothingStopsAndNothingIsReported) {
    EXPECT_FALSE(stop_requested());
    // With no JobScope in force these calls have no effect, which lets the same code run inside
    // and outside a job.
    ProgressSpan span(0.2, 0.4, "x");
    report_progress("free", 0.5);  // reaches nobody
    EXPECT_FALSE(stop_requested());
}

// ---- a save cancelled while it writes ------------------------------------------------------

namespace {

// A save held at its last moment before the rename: the worker, once its temporary file is whole,
// waits there until the test has cancelled the job from the screen's side (a runner is driven
// from one thread only).
std::binary_semaphore g_synced{0}, g_cancelled{0};

// Called on the worker's thread while it writes; steps other than Synced pass straight through.
// Blocking here keeps the file in the state between its sync and its rename.
void hold_when_synced(WriteStep step) {
    if (step != WriteStep::Synced) return;
    g_synced.release();
    g_cancelled.acquire();
}

// Runs `job` on `runner`, cancels it once its write is synced, and gives its end.
JobOutcome cancelled_when_synced(JobRunner& runner, Job job) {
    // Set before the start, or the worker could pass the synced step before the hook is there.
    set_write_step_hook(hold_when_synced);
    EXPECT_TRUE(runner.start(std::move(job)));
    // a bound only a hang reaches: the write fails before it is synced
    EXPECT_TRUE(g_synced.try_acquire_for(std::chrono::minutes(2))) << "the write never came to its rename";
    // The cancel comes before the release, so the writer finds the request already made when it
    // wakes and has to drop the rename.
    runner.cancel();
    g_cancelled.release();
    const JobOutcome out = finish(runner, 1);
    // The hook is global: left in place, it would hold the next save at g_cancelled with nobody to
    // release it.
    set_write_step_hook(nullptr);
    return out;
}

}  // namespace

TEST(Jobs, ACancelledSaveLeavesTheOldFileAsItWas) {
    fixture::Sandbox sandbox;
    struct Case {
        const char* name;
        std::optional<std::string> old_bytes;  // none: no file before
    };
    // The length is given because a string made from the pointer alone would end at the zero byte:
    // 11 characters, the newline, the zero and 5 more make 18.
    const Case cases[] = {{"over an existing file", std::string("old project\n\0bytes", 18)},
                          {"a new file", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = sandbox.path() / c.name;
        fs::create_directories(dir);
        const fs::path file = dir / "gedung.tvq";
        if (c.old_bytes) {
            std::ofstream(file, std::ios::binary) << *c.old_bytes;
        }
        JobRunner runner;
        bool written = false;
        const JobOutcome out = cancelled_when_synced(
            runner, make_job(
                        "Simpan", 1, [file] { return write_file_atomic(file, std::string(100000, 'n')).ok(); },
                        [&](bool ok) { written = ok; }));
        EXPECT_EQ(out.end, JobEnd::Cancelled);
        EXPECT_FALSE(written);
        if (c.old_bytes)
            EXPECT_EQ(fixture::file_text(file), *c.old_bytes);
        else
            EXPECT_FALSE(fs::exists(file));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names.size(), c.old_bytes ? 1u : 0u) << "a temporary file was left";
    }
}

TEST(Jobs, ASaveNotCancelledWritesTheNewBytes) {
    fixture::Sandbox sandbox;
    const fs::path file = sandbox.path() / "gedung.tvq";
    // The unnamed stream is closed at the end of the statement, so the old bytes are in the file
    // before the job starts.
    std::ofstream(file, std::ios::binary) << "old";
    JobRunner runner;
    // The same write without a cancel has to go through; otherwise the test above could pass with
    // a writer that fails regardless.
    ASSERT_TRUE(runner.start(make_job(
        "Simpan", 1, [file] { return write_file_atomic(file, "new").ok(); }, [](bool ok) { EXPECT_TRUE(ok); })));
    EXPECT_EQ(finish(runner, 1).end, JobEnd::Applied);
    EXPECT_EQ(fixture::file_text(file), "new");
}

// ---- the 20-storey building stopped on request ---------------------------------------------

namespace {

// The building of the run and report benchmarks: 20 storeys of 6 × 6 bays, slabs meshed at 2 m.
const Project& tall_building() {
    static const Project p = fixture::run_building(20, 6, 2.0);
    return p;
}

struct Designed {
    AnalysisOutput o;
    DesignResults d;
    bool ok = false;
};

const Designed& designed_tall_building() {
    static const Designed b = [] {
        Designed r;
        auto out = run_analysis(tall_building());
        if (!out) return r;
        // The output is moved into the result first and the design reads it from there; the
        // moved-from output must not be used again.
        r.o = std::move(*out);
        r.d = run_design(tall_building(), r.o);
        r.ok = true;
        return r;
    }();
    return b;
}

// Runs `work` as a job once per step, asking it to stop from the job's own progress report the
// moment the step shows, so that the request lands in the step's first loop whatever the machine's
// speed: the work must then give up, with no result.
template <class Work>
void expect_stops_at_each_step(const Work& work, std::span<const char* const> steps) {
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        // A stop can't be withdrawn, so each step gets a new source and a run of the work from the
        // beginning.
        std::stop_source stop;
        bool reached = false;
        const auto progress = [&](std::string_view shown, double) {
            // request_stop returns true just for the call that makes the request. Without the
            // second condition a repeated report of the same step would set reached back to false.
            if (shown == step && !stop.stop_requested()) reached = stop.request_stop();
        };
        const JobContext ctx{stop.get_token(), progress, Lang::Id};
        bool result = true;
        {
            const JobScope scope(ctx);
            result = work();
        }
        // Guards against a step that was renamed: no stop would then be asked for, and the run
        // would say nothing about stopping.
        ASSERT_TRUE(reached) << "the job ended without the step";
        EXPECT_FALSE(result) << "a stopped job gave its result";
    }
}

}  // namespace

TEST(Jobs, TallBuildingAnalysisStopsSoonAfterTheRequest) {
    fixture::Sandbox sandbox;
    // These must match the reported steps exactly, in the Indonesian that Lang::Id asks for, as a
    // match is what triggers the stop.
    const char* steps[] = {"model", "jaring pelat", "gempa", "kasus beban", "ragam & spektrum"};
    expect_stops_at_each_step([] { return run_analysis(tall_building()).ok(); }, steps);
}

TEST(Jobs, TallBuildingReportStopsSoonAfterTheRequest) {
    fixture::Sandbox sandbox;
    const Designed& b = designed_tall_building();
    ASSERT_TRUE(b.ok);
    const auto report = [&b] {
        const ReportInput in{tall_building(), &b.o, &b.d};
        // The label becomes the prefix of the steps shown inside, as in "html: 4. Pembebanan"
        // below; reset moves the span on to the next range and label.
        ProgressSpan step(0.0, 0.4, "html");
        const std::string html = write_report_html(in);
        step.reset(0.4, 0.5, "blocks");
        const std::vector<DocBlock> blocks = parse_report_html(html);
        step.reset(0.5, 1.0, "pdf");
        // The PDF writer's answer speaks for the whole chain: after a stop in the HTML part the
        // later parts still get called, and this last one has to refuse.
        return write_report_pdf(blocks, report_doc_info(tall_building())).ok();
    };
    const char* steps[] = {"html: 4. Pembebanan", "html: 6. Hasil Analisis Struktur",
                           "html: 7. Desain Elemen Beton Bertulang (SNI 2847:2019)",
                           "html: Lampiran C. Gaya Dalam Elemen (selubung)", "pdf"};
    expect_stops_at_each_step(report, steps);
}

// ---- every long stage gives up once stopped -------------------------------------------------

TEST(Jobs, EveryLongStageGivesUpOnceStopped) {
    fixture::Sandbox sandbox;
    static const fixture::DesignedSample s = fixture::designed_sample();
    ASSERT_TRUE(s.error.empty()) << s.error;
    const ReportInput report_in{s.p, &s.o, &s.d};
    // Made before the stages run, so the PDF and DOCX writers get whole input and their refusal is
    // due to the stop alone.
    const std::vector<DocBlock> blocks = parse_report_html(write_report_html(report_in));
    WorkbookInput book{s.p, &s.o, &s.d};
    book.tables.fill(true);
    const DrawingInput sheets{s.p, &s.o, &s.d, std::vector<bool>(joint_elevations(s.p).size(), true)};
    // A plan with a single LINE on layer 0 from (0, 0, 0) to (3, 0, 0), its ends under the group
    // codes 10, 20, 30 and 11, 21, 31.
    const std::string dxf =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n3\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n";
    struct Stage {
        const char* name;
        std::function<bool()> gives_result;
    };
    const Stage stages[] = {
        {"analysis", [&] { return run_analysis(s.p).ok(); }},
        {"design",
         [&] {
             // A design counts as made here when at least one ratio is finite; a stopped one must
             // leave none.
             const DesignResults d = run_design(s.p, s.o);
             return std::any_of(d.ratios.begin(), d.ratios.end(), [](double r) { return std::isfinite(r); });
         }},
        {"report", [&] { return !write_report_html(report_in).empty(); }},
        {"report PDF", [&] { return write_report_pdf(blocks, report_doc_info(s.p)).ok(); }},
        {"report DOCX", [&] { return write_report_docx(blocks, report_doc_info(s.p)).ok(); }},
        {"workbook", [&] { return export_tables_xlsx(book).ok(); }},
        {"drawing set", [&] { return !build_drawing_set(sheets).preview.sheets.empty(); }},
        {"DXF reader", [&] { return !read_dxf(dxf).segments.empty(); }},
    };
    for (const Stage& st : stages) {
        SCOPED_TRACE(st.name);
        std::stop_source stop;
        const JobContext ctx{stop.get_token(), {}, Lang::Id};
        const JobScope scope(ctx);
        // The stage must first succeed under the same context; a stage that failed regardless
        // would otherwise pass the check after the stop.
        EXPECT_TRUE(st.gives_result());
        stop.request_stop();
        EXPECT_FALSE(st.gives_result());
    }
}

// ---- the progress of every long job, and its cancelled write ---------------------------------

namespace {

// A 3D lattice of 1 m cells drawn as LINEs until the text holds `bytes`: a plan read in several
// megabytes.
std::string lattice_dxf(std::size_t bytes) {
    std::string t = "0\nSECTION\n2\nENTITIES\n";
    // The size is tested per row of 20 lines and not per line, so the text can end up to one row
    // longer than asked. A LINE runs 1 m along x from (i, j, k), and k grows until the size is
    // reached.
    for (int k = 0; t.size() < bytes; ++k)
        for (int j = 0; j < 20 && t.size() < bytes; ++j)
            for (int i = 0; i < 20; ++i)
                t += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n" + std::to_string(j) + "\n30\n" +
                     std::to_string(k) + "\n11\n" + std::to_string(i + 1) + "\n21\n" + std::to_string(j) + "\n31\n" +
                     std::to_string(k) + "\n";
    return t + "0\nENDSEC\n0\nEOF\n";
}

// The sample building's long jobs, each giving the bytes it would write or a short summary of
// what it read (none: it failed).
struct WriterJob {
    const char* name;
    bool writes;  // the bytes go to a file of the user's
    std::function<std::optional<std::string>()> bytes;
};

// Some jobs keep references to s, so the sample must outlive the returned list; sample() below
// keeps it in a static for that.
std::vector<WriterJob> sample_jobs(const fixture::DesignedSample& s) {
    // 3 MiB of text, made once; being static, it can be used by the last job without a capture.
    static const std::string plan = lattice_dxf(std::size_t(3) << 20);
    // the report's text as blocks in the first half of the job, as the screen's report job runs
    const auto blocks = [&s] {
        // This span ends when the lambda returns, so the writers' own span from 0.5 to 1 is
        // measured on the whole job again.
        ProgressSpan step(0.0, 0.4, "html");
        const std::string html = write_report_html(ReportInput{s.p, &s.o, &s.d});
        step.reset(0.4, 0.5, "blocks");
        return parse_report_html(html);
    };
    const auto value = [](const fea::Result<std::string>& r) { return r ? std::optional(*r) : std::nullopt; };
    const auto sheets = [&s] {
        return DrawingInput{s.p, &s.o, &s.d, std::vector<bool>(joint_elevations(s.p).size(), true)};
    };
    return {
        {"analysis and design", false,
         [&s]() -> std::optional<std::string> {
             ProgressSpan step(0.0, 0.7, "analisis");
             auto out = run_analysis(s.p);
             if (!out) return std::nullopt;
             step.reset(0.7, 1.0, "desain");
             const DesignResults d = run_design(s.p, *out);
             return std::to_string(d.ratios.size());
         }},
        {"report PDF", true,
         [=] {
             const std::vector<DocBlock> b = blocks();
             const ProgressSpan step(0.5, 1.0, "pdf");
             return value(write_report_pdf(b, report_doc_info(s.p)));
         }},
        {"report DOCX", true,
         [=] {
             const std::vector<DocBlock> b = blocks();
             const ProgressSpan step(0.5, 1.0, "docx");
             return value(write_report_docx(b, report_doc_info(s.p)));
         }},
        {"drawing set DXF", true, [=] { return std::optional(build_drawing_set(sheets()).dxf); }},
        {"drawing set PDF", true,
         [=] {
             ProgressSpan step(0.0, 0.5, "gambar");
             const DrawingSetResult set = build_drawing_set(sheets(), DrawingOutput::PreviewOnly);
             step.reset(0.5, 1.0, "pdf");
             return value(write_drawing_pdf(set.preview, load_pdf_fonts()));
         }},
        {"workbook", true,
         [&s, value] {
             WorkbookInput in{s.p, &s.o, &s.d};
             in.tables.fill(true);
             return value(export_tables_xlsx(in));
         }},
        {"IFC export", true, [&s] { return std::optional(export_ifc(s.p, &s.d)); }},
        {"DXF export", true, [=] { return std::optional(export_view_dxf(sheets())); }},
        {"IFC import", false,
         [&s] {
             const auto p = read_ifc_model(export_ifc(s.p));
             return p ? std::optional(std::to_string(p->frames.size())) : std::nullopt;
         }},
        {"DXF plan import", false, [] { return std::optional(std::to_string(read_dxf(plan).segments.size())); }},
    };
}

const fixture::DesignedSample& sample() {
    static const fixture::DesignedSample s = fixture::designed_sample();
    return s;
}

}  // namespace

TEST(Jobs, EveryLongJobReportsProgressThatNeverGoesBackAndEndsAtOne) {
    fixture::Sandbox sandbox;
    ASSERT_TRUE(sample().error.empty()) << sample().error;
    for (const WriterJob& job : sample_jobs(sample())) {
        SCOPED_TRACE(job.name);
        // what the stages themselves report, before the runner holds the bar at its highest
        std::vector<std::pair<std::string, double>> reports;
        {
            std::stop_source stop;
            const JobContext ctx{stop.get_token(),
                                 [&](std::string_view step, double f) { reports.emplace_back(step, f); }, Lang::Id};
            const JobScope scope(ctx);
            ASSERT_TRUE(job.bytes().has_value());
        }
        // Without this a job that reports nothing would pass the search below.
        ASSERT_FALSE(reports.empty());
        const auto back = std::adjacent_find(reports.begin(), reports.end(),
                                             [](const auto& a, const auto& b) { return b.second < a.second; });
        if (back != reports.end())
            ADD_FAILURE() << "back from " << back->second << " (\"" << back->first << "\") to " << back[1].second
                          << " (\"" << back[1].first << "\")";
        // The last report may fall short of 1, as the runner fills the bar when the work returns.
        EXPECT_LE(reports.back().second, 1.0);
        JobRunner runner;
        ASSERT_TRUE(runner.start(make_job(job.name, 1, job.bytes, [](std::optional<std::string>) {})));
        runner.wait();
        EXPECT_EQ(runner.progress()->fraction, 1.0);
        EXPECT_EQ(finish(runner, 1).end, JobEnd::Applied);
    }
}

TEST(Jobs, ACancelledWriterLeavesNoFileUnderItsName) {
    fixture::Sandbox sandbox;
    ASSERT_TRUE(sample().error.empty()) << sample().error;
    for (const WriterJob& job : sample_jobs(sample())) {
        if (!job.writes) continue;
        SCOPED_TRACE(job.name);
        const auto write = [&job](const fs::path& file) {
            // Two refusals count: a job that gives no bytes, and bytes that write_file_atomic
            // declines to put in place.
            const auto bytes = job.bytes();
            return bytes && write_file_atomic(file, *bytes).ok();
        };
        // 1. stopped halfway through the reports of a whole run (at the start for a job that
        //    reports nothing on the way)
        std::size_t n_reports = 0;
        {
            // This source is never asked to stop; the run just counts the reports, so that the
            // next one can stop in the middle of them.
            std::stop_source whole;
            const JobContext ctx{whole.get_token(), [&](std::string_view, double) { ++n_reports; }, Lang::Id};
            const JobScope scope(ctx);
            ASSERT_TRUE(job.bytes().has_value());
        }
        const fs::path dir = sandbox.path() / job.name;
        fs::create_directories(dir);
        const fs::path file = dir / "keluaran";
        {
            std::stop_source stop;
            std::size_t seen = 0;
            const JobContext ctx{stop.get_token(),
                                 [&](std::string_view, double) {
                                     // With 9 reports, 9 / 2 = 4 and the stop comes at the fourth;
                                     // the later calls repeat the request, which changes nothing.
                                     if (++seen >= n_reports / 2) stop.request_stop();
                                 },
                                 Lang::Id};
            // Half of 0 or 1 gives no point on the way, so such a job is stopped before it starts.
            if (n_reports < 2) stop.request_stop();
            const JobScope scope(ctx);
            EXPECT_FALSE(write(file)) << "stopped after " << seen << " of " << n_reports << " reports";
        }
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::is_empty(dir)) << "a temporary file was left";
        // 2. cancelled once the bytes are on disk, before the rename
        JobRunner runner;
        bool written = false;
        // By now the bytes are complete, so this part tests the writer's own last look at the stop
        // request before the rename.
        const JobOutcome out = cancelled_when_synced(
            runner, make_job(
                        job.name, 1, [&write, file] { return write(file); }, [&](bool ok) { written = ok; }));
        EXPECT_EQ(out.end, JobEnd::Cancelled);
        EXPECT_FALSE(written);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::is_empty(dir)) << "a temporary file was left";
    }
}

TEST(Jobs, AMovedRunnerKeepsItsJobAndACopyRunsNone) {
    std::atomic<int> applied = 0;
    JobRunner runner;
    ASSERT_TRUE(runner.start(loop_until_stopped(&applied)));
    // A copy doesn't share the worker; it starts idle, since a running job has one owner.
    const JobRunner copy = runner;
    EXPECT_FALSE(copy.busy());
    JobRunner moved = std::move(runner);
    EXPECT_TRUE(moved.busy());
    EXPECT_FALSE(runner.busy());  // left idle, and usable
    EXPECT_TRUE(runner.start(loop_until_stopped(&applied)));
    // The second loop ends here; the first goes on in moved and needs its own cancel below.
    runner = JobRunner();  // assigning over a running job stops it
    EXPECT_FALSE(runner.busy());
    moved.cancel();
    EXPECT_EQ(finish(moved, 1).end, JobEnd::Cancelled);
    EXPECT_EQ(applied, 0);
}
