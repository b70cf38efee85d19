// The load windows' texts and steps: SDL and wall-load window lines, the gravity summary with
// its reaction check, the live-load presets and the hydrostatic surface load.
#include "app/load_windows.hpp"

#include "app/app.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

const PCase* case_named(const Project& p, const std::string& name) {
    for (const auto& c : p.cases)
        if (c.name == name) return &c;
    return nullptr;
}

const GravityCaseSummary* summary_of(const GravitySummary& s, const Project& p, const std::string& name) {
    for (const auto& c : s.cases)
        if (p.cases[c.case_index].name == name) return &c;
    return nullptr;
}

// A new project's library and cases with one 6 × 6 m bay: four fixed columns from z = 0 to 4
// (members 0–3), four 300 × 500 beams at z = 4 (members 4–7), a ground beam of the same
// section from joint 0 to 1 (member 8) and a 120 mm slab on the top joints.
Project one_bay() {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    p.sections.push_back(rect_section("B", 1, 300, 500));
    const std::size_t beam = p.sections.size() - 1;
    const double xy[4][2] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
    for (const auto& c : xy) joint(p, c[0], c[1], 0.0, true);
    for (const auto& c : xy) joint(p, c[0], c[1], 4.0);
    for (std::size_t k = 0; k < 4; ++k) frame(p, k, k + 4, beam);
    for (std::size_t k = 0; k < 4; ++k) frame(p, 4 + k, 4 + (k + 1) % 4, beam);
    frame(p, 0, 1, beam);
    area(p, {4, 5, 6, 7});  // slab type 0: "Pelat 120", concrete 24 kN/m³
    return p;
}

}  // namespace

// ---------------------------------------------------------------- SDL and wall windows

TEST(LoadsUiModel, SdlTexts) {
    // 1.30 kN/m² × 1000 / 9.80665 = 132.6 kg/m²
    EXPECT_EQ(sdl_total_text(1.30), "Total SDL: 1.30 kN/m²  (133 kg/m²)");
    EXPECT_EQ(sdl_total_text(0.0), "Total SDL: 0.00 kN/m²  (0 kg/m²)");
    App app = app_with(one_bay());
    EXPECT_EQ(sdl_targets_text(app.ws, 1), "Diterapkan ke: 1 pelat (semua pelat lantai)");
    app.ws.selection.areas = {0};
    EXPECT_EQ(sdl_targets_text(app.ws, 1), "Diterapkan ke: 1 pelat terpilih");
}

TEST(LoadsUiModel, SdlOnASlabAndAnExistingCaseKind) {
    // The start ticks, 1.30 kN/m², on a 6 × 6 m slab: 46.8 kN in the summary.
    App app = app_with(one_bay());
    app.doc.project.cases[1].kind = CaseKind::Other;  // "SDL" keeps the kind the user gave it
    apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
    EXPECT_EQ(app.session.notifications.back().text, "SDL 1.30 kN/m² → 1 pelat");
    EXPECT_EQ(case_named(app.doc.project, "SDL")->kind, CaseKind::Other);
    const GravitySummary s = gravity_summary(app.doc.project);
    EXPECT_NEAR(summary_of(s, app.doc.project, "SDL")->total, 46.8, 1e-9);
}

TEST(LoadsUiModel, WallWindowLines) {
    // Half brick 2.5 kN/m², 20 % openings: w = 2.0. The ground beam under the 4 m storey,
    // 0.5 m deep: h = 3.5, q = 7.0 kN/m. A top beam with no level above: h = 10 − 0.5 = 9.5,
    // q = 19.0.
    App app = app_with(one_bay());
    app.win.wall_load.wall_openings = 20.0;
    const std::vector<double> levels = joint_elevations(app.doc.project);
    EXPECT_EQ(wall_target_line(wall_line_load(app.doc, app.win, levels, 8)), "E9: 3.50 m × 2.00 = 7.00 kN/m");
    EXPECT_EQ(wall_target_line(wall_line_load(app.doc, app.win, levels, 4)), "E5: 9.50 m × 2.00 = 19.00 kN/m");
    // Typed height: no depth taken off.
    app.win.wall_load.wall_from_storey = false;
    app.win.wall_load.wall_height = 2.75;
    EXPECT_EQ(wall_target_line(wall_line_load(app.doc, app.win, levels, 4)), "E5: 2.75 m × 2.00 = 5.50 kN/m");
}

TEST(LoadsUiModel, WallTargetsAndCount) {
    Project p = one_bay();
    // an inclined brace from the base to the top of the opposite column
    const std::size_t brace = frame(p, 0, 6, p.sections.size() - 1);
    App app = app_with(p);
    app.ws.selection.frames = {0, 1, 4, 5, 6, 7, brace};  // two columns, four beams, the brace
    const std::vector<std::size_t> t = wall_load_targets(app.doc, app.ws);
    EXPECT_EQ(t, (std::vector<std::size_t>{4, 5, 6, 7, brace}));
    EXPECT_EQ(wall_count_text(t.size()), "5 balok terpilih (4 pertama)");
    EXPECT_EQ(wall_count_text(4), "4 balok terpilih ");
    EXPECT_EQ(wall_type_entry(0), "Pasangan bata merah ½ batu (250 kg/m²) — 2.50 kN/m²");
}

// ---------------------------------------------------------------- gravity summary

TEST(LoadsUiModel, GravitySummaryOfASlab) {
    Project p = one_bay();
    p.frames.clear();  // the slab alone: 6 × 6 × 0.12 × 24 = 103.68 kN of self weight
    PCase gen;
    gen.name = "EX";
    gen.kind = CaseKind::Quake;
    gen.auto_ = true;
    gen.joint_loads.push_back({4, {0, 0, -5, 0, 0, 0}});
    p.cases.push_back(gen);
    const GravitySummary s = gravity_summary(p);
    ASSERT_EQ(s.cases.size(), 3u);  // DEAD, SDL, LIVE; the generated case is not listed
    EXPECT_EQ(summary_of(s, p, "EX"), nullptr);
    const GravityCaseSummary& dead = *summary_of(s, p, "DEAD");
    EXPECT_NEAR(dead.total, 103.68, 1e-9);
    EXPECT_EQ(dead.header, "DEAD  (DEAD)  —  103.7 kN");
    ASSERT_EQ(dead.lines.size(), 1u);  // the base level carries nothing
    EXPECT_EQ(dead.lines[0].label, "Lantai 2 (+4.00)");
    EXPECT_NEAR(dead.lines[0].row.weight, 103.68, 1e-9);
    const GravityCaseSummary& live = *summary_of(s, p, "LIVE");
    EXPECT_EQ(live.header, "LIVE  (LIVE)  —  0.0 kN");
    EXPECT_TRUE(live.lines.empty());
}

TEST(LoadsUiModel, SdlTotalEqualsItsReactionAfterAnalysis) {
    // SDL 1.30 × 36 = 46.8 kN on the slab, and the wall 7.0 kN/m × 6 m = 42.0 kN on the
    // ground beam: 88.8 kN, which the supports must carry.
    App app = app_with(one_bay());
    apply_sdl(app.doc, app.results, app.ws, app.win, app.session);
    app.ws.selection.areas.clear();
    app.ws.selection.frames = {8};
    app.win.wall_load.wall_openings = 20.0;
    apply_wall_loads(app.doc, app.results, app.ws, app.win, app.session);
    const GravitySummary s = gravity_summary(app.doc.project);
    EXPECT_EQ(summary_of(s, app.doc.project, "SDL")->header, "SDL  (SDL)  —  88.8 kN");
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis) << (app.session.message ? app.session.message->body : "");
    const std::vector<std::string> lines = reaction_lines(*app.results.analysis);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SDL: 88.8 kN"), lines.end()) << ::testing::PrintToString(lines);
}

TEST(LoadsUiModel, SummaryKeptUntilTheFingerprintMoves) {
    App app = app_with(one_bay());
    app.doc.project.frames.clear();
    const double dead =
        summary_of(gravity_summary_of(app.doc, app.results, app.session), app.doc.project, "DEAD")->total;
    // An edit the fingerprint has not seen yet: the kept rows are shown.
    app.doc.project.cases[0].self_weight = 2.0;
    EXPECT_DOUBLE_EQ(summary_of(gravity_summary_of(app.doc, app.results, app.session), app.doc.project, "DEAD")->total,
                     dead);
    // The project moved and half a second passed: the rows follow.
    touch_project(app.doc);
    app.session.clock += 1.0;
    EXPECT_NEAR(summary_of(gravity_summary_of(app.doc, app.results, app.session), app.doc.project, "DEAD")->total,
                2.0 * dead, 1e-9);
}

// ---------------------------------------------------------------- live-load presets

TEST(LoadsUiModel, LiveLoadPresets) {
    Project p = one_bay();
    area(p, {0, 1, 5, 4});
    {
        App app = app_with(p);
        app.ws.selection.areas = {0, 1};
        assign_live_load_preset(app.doc, app.results, app.ws, app.session, "Atap datar (Lr)", 0.96);
        EXPECT_DOUBLE_EQ(app.ws.area_load_value, 0.96);
        const PCase* lr = case_named(app.doc.project, "LR");
        ASSERT_NE(lr, nullptr);
        EXPECT_EQ(lr->kind, CaseKind::RoofLive);
        ASSERT_EQ(lr->area_loads.size(), 2u);
        EXPECT_DOUBLE_EQ(lr->area_loads[1].value, 0.96);
        EXPECT_EQ(app.session.notifications.back().text, "Atap datar (Lr) → 2 area");
        EXPECT_TRUE(case_named(app.doc.project, "LIVE")->area_loads.empty());
    }
    {
        App app = app_with(p);
        app.ws.selection.areas = {1};
        assign_live_load_preset(app.doc, app.results, app.ws, app.session, "Kantor", 2.40);
        assign_live_load_preset(app.doc, app.results, app.ws, app.session, "Kantor", 2.40);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
        const PCase* live = case_named(app.doc.project, "LIVE");
        ASSERT_EQ(live->area_loads.size(), 1u);
        EXPECT_EQ(live->area_loads[0].area, 1u);
        EXPECT_DOUBLE_EQ(live->area_loads[0].value, 2.40);
    }
    {
        App app = app_with(p);  // nothing selected: only the panel's value changes
        assign_live_load_preset(app.doc, app.results, app.ws, app.session, "Gudang berat", 11.97);
        EXPECT_DOUBLE_EQ(app.ws.area_load_value, 11.97);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
        EXPECT_TRUE(app.session.notifications.empty());
    }
    EXPECT_EQ(live_preset_text(LIVE_LOAD_PRESETS[1]), "Kantor: 2.40 kN/m²");
}

// ---------------------------------------------------------------- hydrostatic load

namespace {

// The wall (0,0,0), (4,0,0), (4,0,3), (0,0,3), joints 0 to 3, as area 0.
Project wall_panel() {
    Project p;
    for (const auto& c : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 0, 3}, Vec3{0, 0, 3}}) joint(p, c.x, c.y, c.z);
    area(p, {0, 1, 2, 3});
    return p;
}

}  // namespace

TEST(LoadsUiModel, HydrostaticOnAWall) {
    struct Row {
        const char* what;
        double gamma, surface;
        bool reverse;
        std::vector<std::size_t> order;  // the wall's joint order
        double fy;                       // kN at each bottom joint, along y
    };
    // A = 12 m², A/n = 3 m²; normal of the order 0-1-2-3: (4,0,0) × (4,0,3) → (0, −1, 0).
    // γ 10, surface 3: p = 30 kPa at z = 0, F = 90 kN per bottom joint; Σ = 180 = ½·γ·h²·b.
    // γ 9.81, surface 2: p = 19.62 kPa, F = 58.86 kN.
    const Row rows[] = {
        {"gamma 10, surface 3", 10.0, 3.0, false, {0, 1, 2, 3}, -90.0},
        {"gamma 9.81, surface 2", 9.81, 2.0, false, {0, 1, 2, 3}, -58.86},
        {"first corner elsewhere, same turn", 10.0, 3.0, false, {2, 3, 0, 1}, -90.0},
        {"reversed box", 10.0, 3.0, true, {0, 1, 2, 3}, 90.0},
        {"joints the other way round", 10.0, 3.0, false, {3, 2, 1, 0}, 90.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Project p = wall_panel();
        p.areas[0].joints = r.order;
        App app = app_with(p);
        app.ws.selection.areas = {0};
        app.win.hydro.hydro_gamma = r.gamma;
        app.win.hydro.hydro_surface = r.surface;
        app.win.hydro.hydro_reverse = r.reverse;
        apply_hydrostatic_load(app.doc, app.results, app.ws, app.win, app.session);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
        EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Beban hidrostatis ditambahkan ke FLUID"});
        const PCase* fluid = case_named(app.doc.project, "FLUID");
        ASSERT_NE(fluid, nullptr);
        EXPECT_EQ(fluid->kind, CaseKind::Fluid);
        ASSERT_EQ(fluid->joint_loads.size(), 2u);  // the top joints at the surface get nothing
        for (const JointLoad& l : fluid->joint_loads) {
            EXPECT_TRUE(l.joint == 0 || l.joint == 1) << l.joint;
            EXPECT_NEAR(l.values[0], 0.0, 1e-12);
            EXPECT_NEAR(l.values[1], r.fy, 1e-9);
            EXPECT_NEAR(l.values[2], 0.0, 1e-12);
        }
    }
}

TEST(LoadsUiModel, HydrostaticOnAFloorSlab) {
    // A counter-clockwise 6 × 6 m slab at z = 0 under 3 m of water (γ 9.81): A/n = 9 m², each
    // corner 9.81 × 3 × 9 = 264.87 kN upward.
    Project p;
    for (const auto& c : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{6, 6, 0}, Vec3{0, 6, 0}}) joint(p, c.x, c.y, c.z);
    area(p, {0, 1, 2, 3});
    App app = app_with(p);
    app.ws.selection.areas = {0};
    apply_hydrostatic_load(app.doc, app.results, app.ws, app.win, app.session);
    const PCase* fluid = case_named(app.doc.project, "FLUID");
    ASSERT_EQ(fluid->joint_loads.size(), 4u);
    for (const JointLoad& l : fluid->joint_loads) EXPECT_NEAR(l.values[2], 264.87, 1e-9);
    // applied again: the loads add, nothing is merged
    apply_hydrostatic_load(app.doc, app.results, app.ws, app.win, app.session);
    EXPECT_EQ(case_named(app.doc.project, "FLUID")->joint_loads.size(), 8u);
}

TEST(LoadsUiModel, HydrostaticSkipsAreasWithoutANormal) {
    Project p = wall_panel();
    joint(p, 2, 0, 0);         // joint 4, halfway between joints 0 and 1
    area(p, {0, 1});           // two joints
    area(p, {0, 4, 1});        // three joints on one line
    area(p, {0, 4, 1, 2, 3});  // the wall with its first three corners on one line
    App app = app_with(p);
    app.ws.selection.areas = {1, 2, 3};
    apply_hydrostatic_load(app.doc, app.results, app.ws, app.win, app.session);
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{
                  "Beban hidrostatis ditambahkan ke FLUID (2 area dilewati: kurang dari 3 joint atau segaris)"});
    const PCase* fluid = case_named(app.doc.project, "FLUID");
    // the five-corner wall: A/n = 12/5 = 2.4 m², bottom joints 0, 4, 1 at 9.81 × 3 = 29.43 kPa
    ASSERT_EQ(fluid->joint_loads.size(), 3u);
    for (const JointLoad& l : fluid->joint_loads) {
        EXPECT_TRUE(std::isfinite(l.values[1]));
        EXPECT_NEAR(l.values[1], -29.43 * 2.4, 1e-9);
    }
}

TEST(LoadsUiModel, HydrostaticWithoutSelectionOrBelowTheSurface) {
    App none = app_with(wall_panel());
    apply_hydrostatic_load(none.doc, none.results, none.ws, none.win, none.session);
    EXPECT_TRUE(none.doc.history.undo_stack.empty());
    EXPECT_TRUE(none.session.notifications.empty());
    EXPECT_EQ(case_named(none.doc.project, "FLUID"), nullptr);

    App low = app_with(wall_panel());
    low.ws.selection.areas = {0};
    low.win.hydro.hydro_surface = -1.0;  // below every joint
    apply_hydrostatic_load(low.doc, low.results, low.ws, low.win, low.session);
    EXPECT_EQ(low.doc.history.undo_stack.size(), 1u);
    ASSERT_NE(case_named(low.doc.project, "FLUID"), nullptr);
    EXPECT_TRUE(case_named(low.doc.project, "FLUID")->joint_loads.empty());
    EXPECT_EQ(notification_texts(low), std::vector<std::string>{"Beban hidrostatis ditambahkan ke FLUID"});
}
