/*
 * Checks that an analysis reports progress to a hook and ends early when the hook asks it to. A
 * Recorder holds the state, hook_of wraps it in a hook, and set_progress_hook installs that hook
 * for the calling thread. The main test runs a small model once unstopped to count the stop
 * questions, then once per question, stopping there.
 */
#include "progress_hook.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <variant>
#include <vector>

#include "analysis.hpp"

namespace {

// A hook that records the fractions reported and answers stop from the n-th question on.
struct Recorder {
    std::vector<double> fractions;
    int asked = 0;
    int stop_at = -1;  // < 0: never
};

// The hook keeps a pointer to r, so r must outlive it.
fea::ProgressHook hook_of(Recorder& r) {
    return {&r, [](void* o, std::string_view, double f) { static_cast<Recorder*>(o)->fractions.push_back(f); },
            [](void* o) {
                auto& rec = *static_cast<Recorder*>(o);
                // Counting starts at 0, so stop_at = 0 stops at the first question.
                const int n = rec.asked++;
                return rec.stop_at >= 0 && n >= rec.stop_at;
            }};
}

// Three storeys of one cantilever column along X (every other DOF held), a lateral load at the
// top, two modes and a P-Delta term: every stage of an analysis runs.
fea::FeModel three_storeys() {
    fea::FeModel m;
    fea::Material mat;
    mat.name = "M";
    mat.e = 2.0e8;
    mat.nu = 0.3;
    m.materials.push_back(mat);
    fea::FeSection s;
    s.name = "S";
    s.props.a = 0.01;
    s.props.i33 = s.props.i22 = 1e-4;
    s.props.j = 2e-4;
    m.sections.push_back(s);
    m.settings.self_mass = false;
    for (int k = 0; k <= 3; ++k) {
        fea::FeJoint j;
        j.pos = {0, 0, 3.0 * k};
        // Joint 0 stays fully held; the others are freed along X, where their mass acts. That
        // leaves three free DOFs, enough for the two modes.
        j.restraint.fill(true);
        if (k > 0) {
            j.restraint[0] = false;
            j.mass = {10, 0, 0, 0, 0, 0};
        }
        m.joints.push_back(j);
        if (k > 0) {
            fea::FeMember f;
            f.i = std::size_t(k - 1);
            f.j = std::size_t(k);
            m.frames.push_back(f);
        }
    }
    fea::FeCase c;
    c.name = "H";
    c.joint_loads.push_back({{5, 0, 0, 0, 0, 0}, 3});
    m.cases.push_back(c);
    m.settings.modes = 2;
    m.settings.p_delta_terms = {{0, 1.0}};
    return m;
}

// A stop arrives as an InvalidModel whose sole problem is stopped_text; a further problem beside
// it fails the check.
bool stopped(const fea::AnalysisError& e) {
    const auto* bad = std::get_if<fea::InvalidModel>(&e.error);
    return bad && bad->problems == std::vector<std::string>{fea::stopped_text};
}

}  // namespace

TEST(ProgressHook, WithoutAHookNothingStops) {
    EXPECT_EQ(fea::progress_hook(), nullptr);
    EXPECT_FALSE(fea::stop_requested());
    fea::report_progress("nobody", 0.5);
    EXPECT_TRUE(fea::analyze(three_storeys()).ok());
}

TEST(ProgressHook, IsTheCallingThreadsOwn) {
    Recorder r;
    r.stop_at = 0;
    const fea::ProgressHook h = hook_of(r);
    const fea::ProgressHook* before = fea::set_progress_hook(&h);
    EXPECT_EQ(before, nullptr);
    EXPECT_TRUE(fea::stop_requested());
    // Starts true so that the check passes only if the thread really wrote false.
    bool other_stopped = true;
    std::thread([&] { other_stopped = fea::stop_requested(); }).join();
    EXPECT_FALSE(other_stopped);
    EXPECT_EQ(fea::set_progress_hook(before), &h);
}

TEST(ProgressHook, AnalysisReportsRisingFractionsAndStopsAtEveryStopPoint) {
    const fea::FeModel model = three_storeys();
    Recorder full;
    {
        const fea::ProgressHook h = hook_of(full);
        fea::set_progress_hook(&h);
        const auto out = fea::analyze(model);
        // Uninstalled before the assertion, which would return from the test early, and before h
        // goes out of scope and leaves a dangling pointer.
        fea::set_progress_hook(nullptr);
        ASSERT_TRUE(out.ok());
    }
    ASSERT_GE(full.fractions.size(), 3u);
    for (std::size_t i = 1; i < full.fractions.size(); ++i) EXPECT_GT(full.fractions[i], full.fractions[i - 1]);
    EXPECT_LE(full.fractions.back(), 1.0);
    const int points = full.asked;  // the stop points an unstopped run passes
    ASSERT_GE(points, 5);
    // Relies on each run asking the same questions in the same order; a k beyond the last question
    // would let the analysis finish.
    for (int k = 0; k < points; ++k) {
        SCOPED_TRACE(k);
        Recorder r;
        r.stop_at = k;
        const fea::ProgressHook h = hook_of(r);
        fea::set_progress_hook(&h);
        const auto out = fea::analyze(model);
        fea::set_progress_hook(nullptr);
        ASSERT_FALSE(out.ok());
        EXPECT_TRUE(stopped(out.error()));
    }
}
