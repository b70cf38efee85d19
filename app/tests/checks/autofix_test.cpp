#include "checks/autofix.hpp"

#include <gtest/gtest.h>

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "checks/verdict.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/library.hpp"
#include "seismic.hpp"
#include "wizard/wizard.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavik {
namespace {

// The fix with hand-made results: `design_project` and `run_design` hand out `next(project)`;
// the analysis is an empty record (no footing can be designed from it).
struct Harness {
    Project p;
    std::optional<AnalysisOutput> analysis = AnalysisOutput{};
    std::optional<DesignResults> design;
    std::function<DesignResults(const Project&)> next = [](const Project& p) {
        DesignResults d;
        d.ratios.assign(p.frames.size(), 0.5);
        return d;
    };
    bool analysis_fails = false;
    std::size_t checkpoints = 0, analyses = 0, designs = 0;
    std::optional<Project> saved;
    GlobalFailures global;  // what the checklist of the final results fails

    std::vector<std::string> run() {
        FixRuns r{p,
                  analysis,
                  design,
                  [this] {
                      ++checkpoints;
                      saved = p;
                  },
                  [this] {
                      if (!analysis) {
                          ++analyses;
                          if (analysis_fails) return;
                          analysis = AnalysisOutput{};
                      }
                      design = next(p);
                  },
                  [this](const Project& q, const AnalysisOutput&) {
                      ++designs;
                      return next(q);
                  },
                  [this](const Project&, const AnalysisOutput&, const DesignResults&) { return global; }};
        return auto_fix_failing(r);
    }
};

// Concrete K25 (0), section 0 `name` b × h; joints at the given points, frames between them.
Harness frames_harness(const char* name, double b, double h, std::vector<std::array<double, 3>> pts,
                       std::vector<std::pair<std::size_t, std::size_t>> members, bool supported = false) {
    Harness t;
    t.p.materials.push_back({"K25", MaterialKind::Concrete, 1, 0.2, 24, 25000, 0, false});
    t.p.sections.push_back(fixture::rect_section(name, 0, b, h));
    for (const auto& q : pts) fixture::joint(t.p, q[0], q[1], q[2], supported);
    for (const auto& [i, j] : members) fixture::frame(t.p, i, j, 0);
    return t;
}

DesignResults with_ratios(std::vector<double> r) {
    DesignResults d;
    d.ratios = std::move(r);
    return d;
}

const char* const k_all_pass = "Semua elemen sudah memenuhi; tidak ada perubahan.";
const char* const k_done = "Selesai: semua elemen yang diperiksa memenuhi setelah analisa ulang.";

TEST(AutoFix, FailingBeamSectionMovesEveryFrameOfIt) {
    Harness t = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}, {12, 0, 3}, {18, 0, 3}, {24, 0, 3}},
                               {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    t.design = with_ratios({1.30, 0.5, 1.10, 0.5});
    const auto lines = t.run();
    const std::vector<std::string> expected{"B 300×500 → B 300×550 (4 batang, rasio terburuk 1.30)", k_done};
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(t.p.sections.size(), 2u);
    for (const PFrame& f : t.p.frames) EXPECT_EQ(f.section, 1u);
    EXPECT_EQ(t.checkpoints, 1u);
    EXPECT_EQ(t.saved->frames[0].section, 0u);  // the checkpoint came before the change
}

// A ratio that is a mark of the design is no measure to print: a beam the design found too
// small, a column marked from the no-size value up.
TEST(AutoFix, MarkedRatiosSayWhatIsNotDesignable) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        double ratio;
        bool beam;
        const char* note;
        const char* line;  // the end of the first result line
    };
    const Case cases[] = {
        {"beam too small",
         {{0, 0, 3}, {6, 0, 3}},
         1.5,
         true,
         "Penampang tidak cukup",
         " (1 batang, penampang tidak cukup)"},
        {"column with almost no capacity",
         {{0, 0, 0}, {0, 0, 3}},
         1.2e6,
         false,
         " Tidak memenuhi",
         " (1 batang, tidak dapat didesain: Tidak memenuhi)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness t = frames_harness("B 300×500", 300, 500, c.points, {{0, 1}}, !c.beam);
        t.design = with_ratios({c.ratio});
        if (c.beam)
            t.design->beams.emplace_back().note = c.note;
        else
            t.design->columns.emplace_back().note = c.note;
        const auto lines = t.run();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.front().ends_with(c.line)) << lines.front();  // the line's ratio part
    }
}

TEST(AutoFix, TieBeamSectionTakesItsStepsAtOnce) {
    // ceil((1.40 − 1)/0.12) = 4 steps: 250×400 deepened to 450, 500, 550, 600 (2.5·250 = 625);
    // ceil(0.05/0.12) = 1 step
    const std::pair<double, const char*> cases[] = {{1.40, "S 250×400 → S 250×600 (1 batang, rasio terburuk 1.40)"},
                                                    {1.05, "S 250×400 → S 250×450 (1 batang, rasio terburuk 1.05)"}};
    for (const auto& [ratio, line] : cases) {
        SCOPED_TRACE(line);
        Harness t = frames_harness("S 250×400", 250, 400, {{0, 0, 0}, {5, 0, 0}}, {{0, 1}}, true);
        t.design = with_ratios({ratio});
        const auto lines = t.run();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), line);
    }
}

// One wall area of a slab type `t` mm, concrete `material`.
Harness wall_harness(double t, std::size_t material = 0) {
    Harness h;
    h.p = fixture::two_material_project();
    h.p.materials.push_back(h.p.materials[0]);
    h.p.materials[2].name = "K35";
    h.p.slab_types[0] = {"Dinding " + std::to_string(int(t)), material, t, AreaKind::Wall, 13, 200, false, 0};
    const std::size_t a = fixture::joint(h.p, 0, 0, 0), b = fixture::joint(h.p, 3, 0, 0),
                      c = fixture::joint(h.p, 3, 0, 3), d = fixture::joint(h.p, 0, 0, 3);
    fixture::area(h.p, {a, b, c, d});
    h.p.areas[0].kind = AreaKind::Wall;
    h.p.areas[0].shell = true;
    h.next = [](const Project&) {
        DesignResults d;
        d.walls.push_back({});
        d.walls.back().ratio = 1.2;
        return d;
    };
    h.design = h.next(h.p);
    return h;
}

TEST(AutoFix, WallsThickenTo600ThenAreReported) {
    Harness t = wall_harness(580);
    const auto lines = t.run();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Dinding A1 → tebal 630 mm (rasio 1.20)");
    EXPECT_EQ(lines[1], "Dinding A1: tebal sudah 600 mm — perbaiki manual (rasio 1.20)");
    EXPECT_EQ(lines.back(), "Selesai dengan 1 elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual.");
    const SlabType& now = t.p.slab_types[t.p.areas[0].slab];
    EXPECT_EQ(now.name, "Dinding 630");
    EXPECT_DOUBLE_EQ(now.thickness_mm, 630);
}

TEST(AutoFix, WallOfAnotherGradeGetsItsOwnType) {
    const auto passing = [](const Project&) { return DesignResults{}; };
    Harness t = wall_harness(200);
    t.next = passing;
    // "Dinding 250" exists in K35: the K25 wall must not take it
    t.p.slab_types.push_back({"Dinding 250", 2, 250, AreaKind::Wall, 13, 200, false, 0});
    t.run();
    const SlabType& now = t.p.slab_types[t.p.areas[0].slab];
    EXPECT_EQ(t.p.areas[0].slab, 2u);
    EXPECT_EQ(now.material, 0u);
    EXPECT_DOUBLE_EQ(now.thickness_mm, 250);
    // an equal one of the same grade is shared
    Harness same = wall_harness(200);
    same.next = passing;
    same.p.slab_types.push_back({"Dinding 250", 0, 250, AreaKind::Wall, 13, 200, false, 0});
    same.run();
    EXPECT_EQ(same.p.areas[0].slab, 1u);
}

// A 4 m slab at z = 3.5 of 120 mm and a failing diaphragm there.
Harness diaphragm_harness() {
    Harness h;
    h.p = fixture::two_material_project();
    const std::size_t a = fixture::joint(h.p, 0, 0, 3.5), b = fixture::joint(h.p, 4, 0, 3.5),
                      c = fixture::joint(h.p, 4, 4, 3.5), d = fixture::joint(h.p, 0, 4, 3.5);
    fixture::area(h.p, {a, b, c, d});
    DesignResults r;
    r.diaphragm = DiaphragmResults{};
    DiaphragmStorey s;
    s.level = 3.5;
    s.ratio = 1.2;
    r.diaphragm->storeys = {s, s};
    r.diaphragm->storeys[1].level = 3.50005;  // the same level
    h.design = r;
    return h;
}

TEST(AutoFix, DiaphragmSlabsThicken) {
    // max(130, min(300, 10·ceil(1.02·1.2·120/10 = 14.688))) = 150 mm
    Harness t = diaphragm_harness();
    const auto lines = t.run();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Diafragma z = 3.50 m (rasio 1.20): 1 pelat ditebalkan s.d. 150 mm (SNI 1726 §7.10)");
    EXPECT_EQ(t.p.slab_types[t.p.areas[0].slab].name, "Pelat 150 (diafragma)");
    EXPECT_DOUBLE_EQ(t.p.slab_types[t.p.areas[0].slab].thickness_mm, 150);
    // without slab types the level's areas are left to the model check
    Harness none = diaphragm_harness();
    none.p.slab_types.clear();
    EXPECT_NO_FATAL_FAILURE(none.run());
    EXPECT_TRUE(none.p.slab_types.empty());
}

TEST(AutoFix, TieBeamsAtSeismicCategoryDReachLn20) {
    // ln = 6000 − 200 − 200 = 5600 mm between 400 × 400 columns; d = min(5600/20, 450) = 280 →
    // 300 mm; 250 × 400 becomes b = 300, h = max(400, 300, 400) = 400
    Harness t = frames_harness("S 250×400", 250, 400, {{0, 0, 0}, {6, 0, 0}, {0, 0, 3}, {6, 0, 3}}, {{0, 1}}, false);
    t.p.joints[0].restraint.fill(true);
    t.p.joints[1].restraint.fill(true);
    t.p.sections.push_back(fixture::rect_section("K 400×400", 0, 400, 400));
    t.p.sections[1].role = Role::Column;
    fixture::frame(t.p, 0, 2, 1);
    fixture::frame(t.p, 1, 3, 1);
    t.p.seismic.enabled = true;
    ASSERT_GT(fea::site_coefficients(t.p.seismic.input).sdc, 'B');
    t.design = with_ratios({0.5, 0.5, 0.5});
    const auto lines = t.run();
    const std::vector<std::string> expected{
        "S 250×400 → S 300×400 (1 sloof): dimensi terkecil ≥ ln/20 (SNI 2847 §18.13.3)", k_done};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(t.p.sections[t.p.frames[0].section].name, "S 300×400");
}

TEST(AutoFix, NothingToChangeOrNothingChangeable) {
    Harness ok = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}}, {{0, 1}});
    ok.design = with_ratios({0.5});
    EXPECT_EQ(ok.run(), std::vector<std::string>{k_all_pass});
    EXPECT_EQ(ok.analyses, 0u);  // nothing changed: no new analysis

    // a failing base plate under a passing column, and nothing else failing
    Harness plate = frames_harness("K 400×400", 400, 400, {{0, 0, 0}, {0, 0, 3}}, {{0, 1}});
    plate.next = [](const Project&) {
        DesignResults d = with_ratios({0.5});
        d.connections.base_plates.push_back({});
        d.connections.base_plates.back().ratio = 1.5;
        return d;
    };
    plate.design = plate.next(plate.p);
    EXPECT_EQ(plate.run(),
              std::vector<std::string>{
                  "Selesai dengan 1 elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual."});
}

// Footings lifted by their columns' tension: no size of spread footing holds them down, so the
// summary names them with the tension piles or ground anchors they need; a
// footing under tension that its weight holds (1.5·T/W ≤ 1) and a lifted pile cap are not named.
TEST(AutoFix, LiftedFootingsAreNamedWithTheirRemedy) {
    Harness t = frames_harness("K 400×400", 400, 400, {{0, 0, 0}, {0, 0, 3}, {6, 0, 0}, {6, 0, 3}, {12, 0, 0}},
                               {{0, 1}, {2, 3}}, true);
    t.next = [](const Project&) {
        DesignResults d = with_ratios({0.5, 0.5});
        const auto footing = [&](std::size_t joint, double uplift, bool pile) {
            FoundationDesign f;
            f.joint = joint, f.pile = pile, f.b_mm = f.l_mm = 2000, f.h_mm = 500;
            f.ratio_uplift = uplift, f.ratio = std::max(uplift, 0.6), f.t_uplift = uplift > 0.0 ? 800.0 : 0.0;
            if (pile) f.pile_cap = PileCapDesign{};
            d.foundations.push_back(f);
        };
        footing(0, 1.6, false);  // joint 1 lifts
        footing(1, 3.0, true);   // a pile cap: its piles take the tension
        footing(2, 2.4, false);  // joint 3 lifts
        footing(4, 0.8, false);  // held down by its weight
        return d;
    };
    t.design = t.next(t.p);
    const std::vector<std::string> lines = t.run();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Pondasi telapak terangkat oleh gaya tarik kolom (joint 1, 3): gunakan tiang tarik atau "
                         "angkur tanah."),
              1);
    EXPECT_EQ(lines.back(), "Selesai dengan 3 elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual.");
    for (const std::string& l : lines) EXPECT_EQ(l.find("perbesar"), std::string::npos) << l;
}

TEST(AutoFix, FailedReanalysisEndsTheRun) {
    Harness t = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}}, {{0, 1}});
    t.design = with_ratios({1.2});
    t.analysis_fails = true;
    const auto lines = t.run();
    const std::vector<std::string> expected{
        "B 300×500 → B 300×550 (1 batang, rasio terburuk 1.20)",
        "Analisa ulang gagal — periksa model (hasil perbaikan tetap dapat dibatalkan dengan Undo)."};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(t.analysis);
    EXPECT_EQ(t.checkpoints, 1u);
}

TEST(AutoFix, RunIsBoundedByPassesAndCycles) {
    // a design that never passes: 4 passes of 10 cycles, one upsizing each, 4 re-analyses
    Harness t = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}}, {{0, 1}});
    t.next = [](const Project&) { return with_ratios({2.0}); };
    t.design = t.next(t.p);
    const auto lines = t.run();
    EXPECT_EQ(t.designs, 40u);
    EXPECT_EQ(t.analyses, 4u);
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines.back(), "Selesai dengan 1 elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual.");
}

TEST(AutoFix, FailingElementCount) {
    DesignResults d = with_ratios({1.2, std::numeric_limits<double>::quiet_NaN(), 0.9});
    d.slabs.push_back({});
    d.slabs.back().ratio = 1.1;
    d.cold_formed.push_back({});
    d.cold_formed.back().ratio = 2.0;  // not counted
    d.connections.seismic_checks.push_back({});
    d.connections.seismic_checks.back().ok = false;
    d.diaphragm = DiaphragmResults{};
    d.diaphragm->storeys.push_back({});
    d.diaphragm->storeys.back().ratio = 1.3;
    EXPECT_EQ(failing_element_count(d), 4u);
}

// Every record a "fix all" count covers, each failing alone: one count, the same for the button
// and for the fix's own summary. A shear tab the program does not design never counts.
TEST(AutoFix, FailingElementCountCoversEveryRecordAlone) {
    struct Case {
        const char* name;
        std::function<void(DesignResults&)> add;
        std::size_t count;
    };
    const Case cases[] = {
        {"gusset", [](DesignResults& d) { d.connections.gussets.emplace_back().ratio = 1.1; }, 1},
        {"coupling beam", [](DesignResults& d) { d.coupling_beams.emplace_back().ratio = 1.1; }, 1},
        {"diaphragm level", [](DesignResults& d) { d.diaphragm.emplace().storeys.emplace_back().ratio = 1.1; }, 1},
        {"slab below its minimum thickness", [](DesignResults& d) { d.slabs.emplace_back().ratio_t = 1.1; }, 1},
        {"failing shear tab", [](DesignResults& d) { d.connections.shear_tabs.emplace_back().ratio = 1.1; }, 1},
        {"shear tab not designed",
         [](DesignResults& d) {
             ShearTabConnection& t = d.connections.shear_tabs.emplace_back();
             t.ratio = 9.9;
             t.designed = false;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignResults d = with_ratios({0.5});
        c.add(d);
        EXPECT_EQ(failing_element_count(d), c.count);
    }
}

TEST(AutoFix, ALoneFailingGussetIsNotCalledAPass) {
    Harness t = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}}, {{0, 1}});
    t.next = [](const Project&) {
        DesignResults d = with_ratios({0.5});
        d.connections.gussets.emplace_back().ratio = 1.3;
        return d;
    };
    t.design = t.next(t.p);
    EXPECT_EQ(t.run(), std::vector<std::string>{
                           "Selesai dengan 1 elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual."});
}

// Members that pass under a failing drift check: the fix does not say that all pass.
TEST(AutoFix, PassingMembersUnderAFailingGlobalCheckAreNotAPass) {
    Harness t = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}}, {{0, 1}});
    t.design = with_ratios({0.5});
    t.global.drift = 1;
    t.global.rows = 1;
    EXPECT_EQ(t.run(), std::vector<std::string>{"Elemen memenuhi, tetapi Global gagal: simpangan antar tingkat (1); 1 "
                                                "butir checklist gagal — perbaiki sistem/kekakuan secara manual, lalu "
                                                "analisa ulang."});
    // with members still failing the global failures follow the count
    t.design = with_ratios({2.0});
    t.next = [](const Project&) { return with_ratios({2.0}); };
    const auto lines = t.run();
    EXPECT_EQ(lines.back(),
              "Selesai dengan 1 elemen masih gagal — periksa daftar elemen gagal dan perbaiki manual. "
              "Global gagal: simpangan antar tingkat (1); 1 butir checklist gagal.");
}

// A failing collector and joint are no section the fix changes: its result names them from the
// design's list of failing checks.
TEST(AutoFix, ChecksItDoesNotChangeAreNamed) {
    Harness t = frames_harness("B 300×500", 300, 500, {{0, 0, 3}, {6, 0, 3}}, {{0, 1}});
    t.next = [](const Project& p) {
        DesignResults d = with_ratios({0.5});
        d.diaphragm.emplace().collectors.emplace_back().ratio = 2.98;
        d.diaphragm->collectors.back().member = 0;
        d.joint_checks.emplace_back().shear_ratio = 1.2;
        d.joint_checks.back().scwb_ratio = 2.0;
        d.failing = failing_records(p, d, {});
        return d;
    };
    t.design = t.next(t.p);
    EXPECT_EQ(t.run(), (std::vector<std::string>{
                           "tidak dapat diperbaiki otomatis: 1 kolektor, 1 hubungan balok-kolom — perbaiki manual.",
                           "Selesai dengan 2 pemeriksaan masih gagal — periksa daftar elemen gagal dan perbaiki "
                           "manual."}));
}

TEST(AutoFix, GlobalFailureLineNamesTheChecks) {
    GlobalFailures g;
    EXPECT_EQ(global_failure_line(g), "");
    g.drift = 2;
    g.rows = 3;
    EXPECT_EQ(global_failure_line(g), "Global gagal: simpangan antar tingkat (2); 3 butir checklist gagal");
    g.drift = 0;
    g.rows = 1;
    EXPECT_EQ(global_failure_line(g), "Global gagal: 1 butir checklist gagal");
}

// The default gable portal through the whole fix with the real analysis and design: its ridge
// joints are moment joints between rafters, which the program does not design; they are
// reported as such and neither fail nor stay for the fix. What fails at the end are members the
// fix said it could not enlarge.
TEST(AutoFix, TheDefaultGablePortalEndsWithNothingItCannotChangeUnsaid) {
    Project p = new_project();
    const auto made =
        generate_from_wizard(StructureKind::GablePortal, wizard_defaults_of(StructureKind::GablePortal), p);
    ASSERT_TRUE(made.ok()) << made.error();
    std::optional<AnalysisOutput> analysis;
    std::optional<DesignResults> design;
    FixRuns r{p,
              analysis,
              design,
              [] {},
              [&] {
                  if (!analysis) {
                      auto o = run_analysis(p);
                      if (!o) return;
                      analysis = std::move(*o);
                  }
                  design = run_design(p, *analysis);
              },
              [](const Project& q, const AnalysisOutput& o) { return run_design(q, o); }};
    const std::vector<std::string> lines = auto_fix_failing(r);
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    ASSERT_TRUE(design && analysis);
    const auto& tabs = design->connections.shear_tabs;
    EXPECT_TRUE(std::ranges::any_of(tabs, [](const ShearTabConnection& t) { return !t.designed; })) << all;
    // what still fails is members the fix named as beyond its library, nothing else
    std::size_t members = 0;
    for (std::size_t f = 0; f < design->ratios.size(); ++f) {
        if (!(std::isfinite(design->ratios[f]) && design->ratios[f] > 1.0)) continue;
        ++members;
        const std::string& name = p.sections[p.frames[f].section].name;
        EXPECT_NE(all.find(name + ": tidak ada ukuran lebih besar di pustaka"), std::string::npos) << name << "\n"
                                                                                                   << all;
    }
    EXPECT_EQ(failing_element_count(*design), members) << all;
}

}  // namespace
}  // namespace tavik
