// One frame update of the application state on a 150,000-joint project, the toolkit left out:
// an idle frame (no input) with the fingerprint and autosave timers both due, which must stay
// far below a frame's time, and a frame after an edit, which takes the fingerprint again.
#include "app/frame_update.hpp"
#include "project/library.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace tavik;

// n × n column lines at 4 m, `levels` levels at 3.5 m: columns between levels and beams both
// ways on every level above the base. 50 × 50 × 60 = 150,000 joints, 441,500 members.
Project tall_grid(std::size_t n, std::size_t levels) {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    p.joints.reserve(n * n * levels);
    for (std::size_t k = 0; k < levels; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                PJoint j;
                j.pos = {4.0 * double(ix), 4.0 * double(iy), 3.5 * double(k)};
                if (k == 0) j.restraint = {true, true, true, true, true, true};
                p.joints.push_back(j);
            }
    const auto at = [&](std::size_t ix, std::size_t iy, std::size_t k) { return (k * n + ix) * n + iy; };
    const auto member = [&](std::size_t a, std::size_t b) {
        PFrame f;
        f.i = a;
        f.j = b;
        p.frames.push_back(f);
    };
    for (std::size_t k = 1; k < levels; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                member(at(ix, iy, k - 1), at(ix, iy, k));
                if (ix + 1 < n) member(at(ix, iy, k), at(ix + 1, iy, k));
                if (iy + 1 < n) member(at(ix, iy, k), at(ix, iy + 1, k));
            }
    return p;
}

// The steps of one frame that need no toolkit, in the frame's order, with no input.
void frame_update(App& app, SessionStore& store, double t) {
    begin_frame(app.doc, app.ws, app.session, t);
    process_pending_files(app);
    handle_shortcuts(app, KeyInput{});
    refresh_fingerprint(app.doc, app.session);
    benchmark::DoNotOptimize(take_layout_reset(app));
    benchmark::DoNotOptimize(right_panel_shown(app.ws));
    for (const WindowSpec& w : dispatcher_windows()) benchmark::DoNotOptimize(window_open(app, w.id));
    expire_notifications(app.session);
    mark_notifications_drawn(app.session, t);
    FrameInputSeen seen;
    seen.content_rect = {0.0f, 0.0f, 1500.0f, 900.0f};
    benchmark::DoNotOptimize(end_frame(app.doc, app.ws, app.session, seen, &store));
}

struct Fixture {
    App app;
    SessionStore store;
    Fixture() {
        // The log of the skipped or refused writes goes to a folder of its own.
        const auto dir = std::filesystem::temp_directory_path() / ("tavik-frame-bench-" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        unsetenv("APPDATA");
        app.doc.project = tall_grid(50, 60);
        app.ws.views = start_views();
        app.session.autosave_minutes = 0.01;        // due every 0.6 s
        app.session.frame_counter = 100;            // past the start-up frames
        refresh_fingerprint(app.doc, app.session);  // taken once, as the first frame does
        app_save(app.doc, app.session, store);      // and stored once
    }
};

Fixture& fixture() {
    static Fixture f;  // built once: the model takes a while
    return f;
}

// No input: every frame is 0.6 s after the last, so the 0.5 s fingerprint rule and the autosave
// interval are both due each time; the project is unchanged, so neither does any work.
void BM_IdleFrame150kJoints(benchmark::State& state) {
    Fixture& f = fixture();
    double t = 1000.0;
    for (auto _ : state) {
        t += 0.6;
        frame_update(f.app, f.store, t);
    }
    state.counters["joints"] = double(f.app.doc.project.joints.size());
    state.counters["members"] = double(f.app.doc.project.frames.size());
}
BENCHMARK(BM_IdleFrame150kJoints)->Unit(benchmark::kMicrosecond);

// A frame after an edit moved the revision: the fingerprint is taken again (autosave off).
void BM_FrameAfterEdit150kJoints(benchmark::State& state) {
    Fixture& f = fixture();
    const double minutes = f.app.session.autosave_minutes;
    f.app.session.autosave_minutes = 0.0;
    double t = 100000.0;
    for (auto _ : state) {
        t += 0.6;
        touch_project(f.app.doc);
        frame_update(f.app, f.store, t);
    }
    f.app.session.autosave_minutes = minutes;
}
BENCHMARK(BM_FrameAfterEdit150kJoints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
