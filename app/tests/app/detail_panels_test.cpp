// The slab, wall and footing detail panels without a window: which view an area or joint gets,
// its rows, the open edit with its enabled buttons, the actions' stores, stale mark and notices,
// the two mends (a default pile cap is not edited as a spread footing; a failure the loop cannot
// fix is not called passing) and the memo that keeps an unchanged frame from designing.
#include "app/detail_panels.hpp"

#include <gtest/gtest.h>

#include "fixtures/app_fixture.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Counting stand-ins for the designs and the redesign.
struct Fakes {
    int slab_designs = 0, footing_designs = 0, redesigns = 0;
    double t_min = 100.0;     // slab: thickness ratio t min / t
    double flexure = 0.5;     // slab: flexure ratio
    double slab_limit = 1e9;  // slab: no design above this thickness
    // footing: soil ratio from the size, passing from B = 1600 (the loop's first step from 1500)
    std::function<double(const Foundation&)> soil = [](const Foundation& f) { return f.b_mm >= 1600 ? 0.9 : 1.2; };
    DetailRuns runs() {
        DetailRuns r;
        r.slab = [this](const Project&, std::size_t area, const SlabType& t) -> std::optional<SlabDesign> {
            ++slab_designs;
            if (t.thickness_mm > slab_limit) return std::nullopt;
            SlabDesign s;
            s.area = area;
            s.h_mm = t.thickness_mm;
            s.ratio_t = t_min / t.thickness_mm;
            s.ratio = std::max(s.ratio_t, flexure);
            s.bar_x_d = s.bar_y_d = 10;
            s.bar_x_s = s.bar_y_s = 200;
            return s;
        };
        r.footing = [this](const Project&, const AnalysisOutput&) -> FootingDesigner {
            return [this](const Project&, std::size_t joint, const Foundation& f) -> std::optional<FoundationDesign> {
                ++footing_designs;
                FoundationDesign d;
                d.joint = joint;
                d.ratio_soil = soil(f);
                d.ratio = d.ratio_soil;
                return d;
            };
        };
        r.redesign = [this](App&) { ++redesigns; };
        return r;
    }
};

// Areas 0 and 1 of type 0 ("S120", 120 mm, bars left to the design), slab designs of both.
App slab_app(double ratio0 = 0.5, double ratio1 = 0.5) {
    Project p = two_material_project();
    for (double x : {0.0, 4.0}) {
        const std::size_t a = joint(p, x, 0, 3), b = joint(p, x + 4, 0, 3), c = joint(p, x + 4, 4, 3),
                          d = joint(p, x, 4, 3);
        area(p, {a, b, c, d});
    }
    App app = app_with(std::move(p));
    DesignResults d;
    for (std::size_t k = 0; k < 2; ++k) {
        SlabDesign s;
        s.area = k;
        s.h_mm = 120;
        s.ratio = k == 0 ? ratio0 : ratio1;
        s.ratio_t = 0.8;
        d.slabs.push_back(s);
    }
    app.results.design = d;
    app.results.analysis = AnalysisOutput{};
    return app;
}

WallDesign wall(std::size_t area, const std::string& name) {
    WallDesign w;
    w.area = area;
    w.notes = name + "; pier";
    w.lw = 2500;
    w.ratio = 0.7;
    return w;
}

bool has_label(const ValueRows& rows, const std::string& label) {
    return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.first == label; });
}

TEST(DetailPanels, AreaShowsTheSlabOrItsWallOrItsPiers) {
    DesignResults d;
    SlabDesign s;
    s.area = 0;
    d.slabs.push_back(s);
    d.walls = {wall(0, "P0"), wall(1, "P1"), wall(2, "P2a"), wall(2, "P2b")};
    CouplingBeamDesign cb;
    cb.area = 2;
    cb.label = "CB1";
    cb.ln = 1000;
    cb.h = 500;
    cb.vu = 120;
    cb.detail = "konvensional";
    cb.ratio = 0.5;
    d.coupling_beams = {cb, cb};
    d.coupling_beams[1].area = 1;  // another wall's beam
    EXPECT_EQ(area_detail(nullptr, 0).kind, AreaDetailKind::None);
    EXPECT_EQ(area_detail(&d, 0).kind, AreaDetailKind::Slab);  // both a slab and a wall: the slab
    EXPECT_EQ(area_detail(&d, 1).kind, AreaDetailKind::Wall);
    EXPECT_EQ(area_detail(&d, 5).kind, AreaDetailKind::None);
    const AreaDetail piers = area_detail(&d, 2);
    ASSERT_EQ(piers.kind, AreaDetailKind::Piers);
    const PierWallView v = pier_wall_view(d, 2, piers.walls);
    EXPECT_EQ(v.heading, "A3 · Dinding geser berlubang (2 pier)");
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[1].cells[0], "P2b");
    EXPECT_EQ(v.rows[1].cells[1], "2.50");
    ASSERT_EQ(v.coupling.size(), 1u);  // this wall's beam only; ln/h = 1000/500 = 2
    EXPECT_EQ(v.coupling[0].text, "CB1 · ln/h = 2.00 · Vu = 120 kN · konvensional · 0.500 — MEMENUHI");
    const WallView w = wall_view(d.walls[1], "A3");
    EXPECT_EQ(w.rows.size(), 7u);  // the governing check last
    EXPECT_EQ(w.heading.status.text, "Rasio: 0.700 — MEMENUHI");
}

TEST(DetailPanels, SlabAndWallTexts) {
    SlabDesign s;
    s.area = 2;
    s.h_mm = 150;
    s.lx = 4;
    s.ly = 5.5;
    s.qu = 10.123;
    s.mx = {13.014, 18.216};
    s.my = {9.5, 12.004};
    s.bar_x_d = s.bar_y_d = 10;
    s.bar_x_s = 175;
    s.bar_y_s = 200;
    s.ratio = 1.1;
    s.ratio_t = 1.1;
    SlabView v = slab_view(s, "A3", "D");
    EXPECT_EQ(v.heading.title, "A3");
    EXPECT_EQ(v.heading.line, "· Pelat · t = 150 mm · 4.00 × 5.50 m");
    const ValueRows slab_rows = {
        {"qu", "10.12 kN/m²"},
        {"Mx+ / Mx−", "13.01 / 18.22 kN·m/m"},
        {"My+ / My−", "9.50 / 12.00 kN·m/m"},
        {"Tulangan arah x", "D10-175"},
        {"Tulangan arah y", "D10-200"},
        {"Tebal / t min (lendutan)", "1.10 (tebalkan atau hitung lendutan)"},
    };
    EXPECT_EQ(v.rows, slab_rows);
    s.ratio_t = 1.0;  // at most 1: the tick
    EXPECT_EQ(slab_view(s, "A3", "D").rows[5].second, "1.00 ✔");
    // the slab bars are of the main grade: deformed BjTS 420 written D, plain BjTP 280 Ø
    Project p;
    p.design.rebar_main = "BjTS 420B";
    p.design.fy_main = 420;
    EXPECT_EQ(slab_bar_symbol(p), "D");
    p.design.rebar_main = "BjTP 280";
    p.design.fy_main = 280;
    EXPECT_EQ(slab_bar_symbol(p), "Ø");

    WallDesign w = wall(0, "W1");
    w.hw = 3500;
    w.tw = 200;
    w.pu = 812.34;
    w.mu = 1500.06;
    w.vu = 240.44;
    w.phi_vn = 610.0;
    w.d_vert = 13;
    w.s_vert = 200;
    w.curtains = 2;
    w.rho_l = 0.0025;
    w.d_horiz = 10;
    w.s_horiz = 150;
    w.rho_t = 0.0031;
    w.ratio_shear = 0.394;
    w.ratio_pm = 0.7;
    w.boundary_required = true;
    w.sigma_max = 5.678;
    const WallView wv = wall_view(w, "W1 #1");
    EXPECT_EQ(wv.heading.line, "· Dinding geser · lw = 2.50 m · hw = 3.50 m · t = 200 mm");
    const ValueRows wall_rows = {
        {"Pu / Mu / Vu", "812.3 kN / 1500.1 kN·m / 240.4 kN"},
        {"φVn (§18.10.4)", "610.0 kN"},
        {"Tulangan vertikal", "D13-200 × 2 lapis (ρl = 0.0025)"},
        {"Tulangan horizontal", "D10-150 (ρt = 0.0031)"},
        {"Rasio geser / P–M", "0.394 / 0.700"},
        {"Elemen batas khusus", "perlu (σ = 5.68 MPa)"},
        {"Pemeriksaan menentukan", "Aksial–lentur · Pu = 812.3 kN, Mu = 1500.1 kNm · rasio 0.700"},
    };
    EXPECT_EQ(wv.rows, wall_rows);
    // a wall failing on its boundary-element thickness alone shows that check with its numbers:
    // t = 144 mm against hu/16 = 4800/16 = 300 mm, ratio 300/144 = 2.083
    WallDesign thin = w;
    thin.tw = 144;
    thin.boundary.emplace();
    thin.boundary->required = true;
    thin.boundary->thickness_ok = false;
    thin.boundary->t_min = 300;
    thin.ratio = 300.0 / 144;
    EXPECT_EQ(wall_view(thin, "W1 #1").rows.back(),
              (std::pair<std::string, std::string>{"Pemeriksaan menentukan",
                                                   "Tebal elemen batas · t = 144 mm < hu/16 = 300 mm · rasio 2.083"}));
    EXPECT_EQ(wv.note, "W1; pier");
}

TEST(DetailPanels, SlabEditOpensWithTheProjectBarAndCountsItsType) {
    Sandbox box;
    Fakes fakes;
    App app = slab_app();
    app.doc.project.design.d_slab = 13;
    SlabEditModel m = slab_edit_model(app, 0, fakes.runs());
    ASSERT_TRUE(app.ws.detail_edit);
    // bars left to the design: the project's slab bar at 150 mm, the Ø row hidden
    EXPECT_DOUBLE_EQ(app.ws.detail_edit->bar_d, 13);
    EXPECT_DOUBLE_EQ(app.ws.detail_edit->bar_s, 150);
    EXPECT_FALSE(m.bars_row);
    EXPECT_FALSE(m.changed);
    EXPECT_EQ(m.scope.all, "semua pelat tipe \"S120\" (2)");
    EXPECT_EQ(m.failing, 0u);
    // the radio alone is a change
    app.ws.detail_edit->specify_bars = true;
    m = slab_edit_model(app, 0, fakes.runs());
    EXPECT_TRUE(m.bars_row);
    EXPECT_TRUE(m.changed);
    ASSERT_TRUE(m.check);
    EXPECT_TRUE(m.check->pass);
    // a candidate that cannot be designed: no check line, "Terapkan" still enabled
    fakes.slab_limit = 500;
    app.ws.detail_edit->thickness = 600;
    m = slab_edit_model(app, 0, fakes.runs());
    EXPECT_TRUE(m.changed);
    EXPECT_FALSE(m.check);
    app.ws.detail_edit->thickness = 120;
    // one area of its type still shows "semua … (1)"
    app.doc.project.slab_types.push_back(app.doc.project.slab_types[0]);
    app.doc.project.slab_types[1].name = "S120b";
    app.doc.project.areas[1].slab = 1;
    EXPECT_EQ(slab_edit_model(app, 0, fakes.runs()).scope.all, "semua pelat tipe \"S120\" (1)");
    // another area discards the values typed for this one
    app.ws.detail_edit->thickness = 200;
    slab_edit_model(app, 1, fakes.runs());
    EXPECT_EQ(app.ws.detail_edit->object, 1u);
    EXPECT_DOUBLE_EQ(app.ws.detail_edit->thickness, 120);
    // a shell area and a missing type get no edit
    app.doc.project.areas[1].shell = true;
    EXPECT_EQ(slab_edit_state(app.doc.project, 1), SlabEditState::Shell);
    app.doc.project.areas[1].slab = 9;
    EXPECT_EQ(slab_edit_state(app.doc.project, 1), SlabEditState::NoType);
}

TEST(DetailPanels, SlabActionsStoreMarkAndTell) {
    struct Case {
        const char* what;
        double thickness;  // the edit's
        bool specify;
        bool stale;
        const char* notice;
    };
    const Case cases[] = {
        {"20 mm thicker", 140, false, true,
         "Pelat diubah; berat sendiri berubah — jalankan analisa ulang (F5) untuk balok/kolom."},
        {"new bars only", 120, true, false, "Tulangan pelat diubah dan dicek ulang."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        Fakes fakes;
        App app = slab_app();
        slab_edit_model(app, 0, fakes.runs());
        app.ws.detail_edit->thickness = c.thickness;
        app.ws.detail_edit->specify_bars = c.specify;
        const SlabEditModel m = slab_edit_model(app, 0, fakes.runs());
        ASSERT_TRUE(m.changed);
        apply_slab_action(app, 0, DetailAction::Apply, m, fakes.runs());
        EXPECT_EQ(app.results.redesign_previous_forces, c.stale);
        EXPECT_EQ(notification_texts(app), std::vector<std::string>{c.notice});
        EXPECT_EQ(fakes.redesigns, 1);
        EXPECT_FALSE(app.ws.detail_edit);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
        // this slab only: area 1 keeps the old type
        EXPECT_EQ(app.doc.project.areas[1].slab, 0u);
        EXPECT_EQ(app.doc.project.slab_types[app.doc.project.areas[0].slab].thickness_mm, c.thickness);
    }
    // "Perbaiki otomatis" stores for this slab only even with the scope on all: t min 150 →
    // ceil(120·1.25/10)·10 = 150 mm
    Sandbox box;
    Fakes fakes;
    fakes.t_min = 150;
    App app = slab_app(1.25, 1.25);
    app.results.design->slabs[0].ratio_t = app.results.design->slabs[1].ratio_t = 1.25;
    slab_edit_model(app, 0, fakes.runs());
    app.ws.detail_edit->apply_all = true;
    SlabEditModel m = slab_edit_model(app, 0, fakes.runs());
    ASSERT_TRUE(m.fix);
    EXPECT_DOUBLE_EQ(m.fix->thickness_mm, 150);
    EXPECT_EQ(m.failing, 2u);
    EXPECT_EQ(m.fix_all_label, "Perbaiki semua pelat yang gagal (2)");
    apply_slab_action(app, 0, DetailAction::Fix, m, fakes.runs());
    EXPECT_EQ(app.doc.project.slab_types[0].thickness_mm, 120);
    EXPECT_EQ(app.doc.project.areas[1].slab, 0u);
    EXPECT_EQ(app.doc.project.slab_types[app.doc.project.areas[0].slab].name, "Pelat 150");
    EXPECT_TRUE(app.results.redesign_previous_forces);
    // fix all: both slabs, the stale mark, the count
    App all = slab_app(1.25, 1.25);
    m = slab_edit_model(all, 0, fakes.runs());
    apply_slab_action(all, 0, DetailAction::FixAll, m, fakes.runs());
    EXPECT_EQ(
        notification_texts(all),
        std::vector<std::string>{"2 pelat diperbaiki — jalankan analisa ulang (F5) karena berat sendiri berubah"});
    EXPECT_TRUE(all.results.redesign_previous_forces);
    EXPECT_FALSE(all.ws.detail_edit);
}

TEST(DetailPanels, FixHoverSaysPassingOnlyForAPassingObject) {
    Sandbox box;
    Fakes fakes;
    // passing: the designs pass
    App pass = slab_app(0.5, 1.5);
    EXPECT_STREQ(slab_edit_model(pass, 0, fakes.runs()).fix_hover, "Pelat ini sudah lulus");
    EXPECT_EQ(slab_edit_model(pass, 0, fakes.runs()).failing, 1u);  // one failing slab: no fix-all button
    // failing beyond the limits: flexure fails at every thickness up to 400 mm
    fakes.flexure = 1.5;
    App fail = slab_app(1.5, 0.5);
    const SlabEditModel m = slab_edit_model(fail, 0, fakes.runs());
    EXPECT_FALSE(m.fix);
    EXPECT_STREQ(m.fix_hover,
                 "Pelat ini tidak dapat diperbaiki otomatis dalam batas (tebal sampai 400 mm, 40 desain).");
}

// Joint 0 supported, with a spread footing design 1500 × 1500 × 400 of it.
App footing_app(double ratio = 0.8) {
    Project p = two_material_project();
    joint(p, 0, 0, 0, true);
    App app = app_with(std::move(p));
    DesignResults d;
    FoundationDesign f;
    f.joint = 0;
    f.b_mm = f.l_mm = 1500;
    f.h_mm = 400;
    f.qa = 150;
    f.q = 120;
    f.bar_d = 16;
    f.bar_s = 150;
    f.ratio = f.ratio_soil = ratio;
    d.foundations.push_back(f);
    app.results.design = d;
    app.results.analysis = AnalysisOutput{};
    return app;
}

Foundation spread(double b, double l) {
    Foundation f;
    f.name = "F1";
    f.b_mm = b;
    f.l_mm = l;
    f.h_mm = 400;
    f.qa = 150;
    f.rebar_d = 16;
    f.rebar_s = 150;
    return f;
}

TEST(DetailPanels, DefaultPileCapShowsTheNoteNotASpreadFootingEdit) {
    App app = footing_app(1.3);
    app.doc.project.design.found_kind = 1;
    FoundationDesign& f = app.results.design->foundations[0];
    f.pile = true;
    f.pile_cap = PileCapDesign{};
    f.n_piles = 4;
    f.q = 380;
    f.qa = 450;
    EXPECT_EQ(footing_edit_state(app.doc.project, &*app.results.design, 0), FootingEditState::PileCap);
    const FootingView v = footing_view(app.doc.project, *app.results.design, 0);
    EXPECT_EQ(v.heading.line, "· Pile cap · joint 1");
    EXPECT_TRUE(has_label(v.rows, "Jumlah tiang / beban per tiang"));
    EXPECT_FALSE(has_label(v.rows, "Tekanan tanah q / qa"));
    EXPECT_EQ(v.rows[3].second, "4 / 380.0 kN (Qa 450 kN)");
    EXPECT_TRUE(v.ratio_rows.empty());
}

TEST(DetailPanels, FootingViewRows) {
    App app = footing_app();
    FootingView v = footing_view(app.doc.project, *app.results.design, 0);
    EXPECT_EQ(v.heading.title, "P1");
    EXPECT_EQ(v.heading.line, "· Pondasi telapak · joint 1");
    EXPECT_EQ(v.rows[0].second, "1500 × 1500 × 400 mm");
    EXPECT_EQ(v.rows[1].first, "Ps layan (jumlah D + L; kombinasi layan belum dibuat)");
    EXPECT_EQ(v.rows[3].second, "120.0 / 150 kPa");
    EXPECT_EQ(v.rows[4].second, "D16-150 dua arah");
    EXPECT_EQ(v.default_qa,
              "Daya dukung tanah memakai qa umum 150 kPa — isi qa hasil penyelidikan tanah di "
              "\"Ubah pondasi\" di bawah.");
    PCombo service;
    service.purpose = ComboPurpose::Service;
    app.doc.project.combos.push_back(service);
    app.doc.project.foundations.push_back(spread(1500, 1500));
    app.doc.project.joints[0].foundation = 0;
    v = footing_view(app.doc.project, *app.results.design, 0);
    EXPECT_EQ(v.rows[1].first, "Ps layan (maks. kombinasi ASD)");
    EXPECT_TRUE(v.default_qa.empty());
}

TEST(DetailPanels, FootingEditFixesTheSizeOrAppliesTheCandidate) {
    Sandbox box;
    Fakes fakes;
    // without data: opens from the design's size, "Tetapkan ukuran ini" enabled; storing names a record
    fakes.soil = [](const Foundation&) { return 0.8; };
    App app = footing_app();
    FootingEditModel m = footing_edit_model(app, 0, fakes.runs());
    EXPECT_DOUBLE_EQ(app.ws.detail_edit->b, 1500);
    EXPECT_FALSE(m.changed);
    EXPECT_STREQ(m.apply_label, "Tetapkan ukuran ini");
    EXPECT_TRUE(m.apply_enabled);
    EXPECT_FALSE(m.scope_row);
    EXPECT_STREQ(m.fix_hover, "Pondasi ini sudah lulus");
    apply_footing_action(app, 0, DetailAction::Apply, m, fakes.runs());
    ASSERT_EQ(app.doc.project.foundations.size(), 1u);
    EXPECT_EQ(app.doc.project.foundations[0].name, "F 1.5×1.5×0.40");
    EXPECT_EQ(app.doc.project.joints[0].foundation, 0u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Pondasi diubah dan dicek ulang."});
    EXPECT_FALSE(app.results.redesign_previous_forces);
    // own data: disabled while nothing changed
    m = footing_edit_model(app, 0, fakes.runs());
    EXPECT_FALSE(m.apply_enabled);
    // a rectangular record: changed at once, applied square with side B
    fakes.soil = [](const Foundation&) { return 1.2; };
    App rect = footing_app();
    rect.doc.project.foundations.push_back(spread(1500, 2000));
    rect.doc.project.joints[0].foundation = 0;
    m = footing_edit_model(rect, 0, fakes.runs());
    EXPECT_FALSE(m.scope_row);              // the record is this joint's alone
    rect.ws.detail_edit->apply_all = true;  // cleared without a scope row
    m = footing_edit_model(rect, 0, fakes.runs());
    EXPECT_FALSE(rect.ws.detail_edit->apply_all);
    EXPECT_TRUE(m.changed);
    EXPECT_STREQ(m.apply_label, "Terapkan");
    ASSERT_TRUE(m.check);
    EXPECT_EQ(m.check->text, "Cek nilai baru: q/qa 1.20 · geser 0.00 · lentur 0.00");
    EXPECT_FALSE(m.check->pass);
    apply_footing_action(rect, 0, DetailAction::Apply, m, fakes.runs());
    // a new record "F 1.5×1.5×0.40"; the old one stays, unused
    ASSERT_EQ(rect.doc.project.foundations.size(), 2u);
    EXPECT_EQ(rect.doc.project.joints[0].foundation, 1u);
    const Foundation& now = rect.doc.project.foundations[1];
    EXPECT_EQ(now.name, "F 1.5×1.5×0.40");
    EXPECT_DOUBLE_EQ(now.l_mm, 1500);
    EXPECT_DOUBLE_EQ(now.b_mm, 1500);
    EXPECT_DOUBLE_EQ(rect.doc.project.foundations[0].l_mm, 2000);
}

TEST(DetailPanels, FootingEditWithoutAnAnalysisStoresUnchecked) {
    Sandbox box;
    Fakes fakes;
    App app = footing_app(1.2);
    app.results.analysis.reset();
    footing_edit_model(app, 0, fakes.runs());
    app.ws.detail_edit->b = 1800;
    const FootingEditModel m = footing_edit_model(app, 0, fakes.runs());
    EXPECT_TRUE(m.changed);
    EXPECT_TRUE(m.apply_enabled);
    EXPECT_FALSE(m.check);
    EXPECT_FALSE(m.fix);
    EXPECT_EQ(fakes.footing_designs, 0);
    apply_footing_action(app, 0, DetailAction::Apply, m, fakes.runs());
    ASSERT_EQ(app.doc.project.foundations.size(), 1u);
    EXPECT_EQ(app.doc.project.foundations[0].name, "F 1.8×1.8×0.40");
}

TEST(DetailPanels, FixAllFailingFootings) {
    Sandbox box;
    Fakes fakes;  // soil passes from B = 1600
    // joints 0 and 1 failing spread footings, joint 2 a failing pile cap (not counted)
    App app = footing_app(1.2);
    joint(app.doc.project, 5.0, 0, 0, true);
    joint(app.doc.project, 10.0, 0, 0, true);
    FoundationDesign second = app.results.design->foundations[0];
    second.joint = 1;
    FoundationDesign cap = second;
    cap.joint = 2;
    cap.pile = true;
    cap.pile_cap = PileCapDesign{};
    cap.ratio = 1.4;
    app.results.design->foundations.push_back(cap);
    FootingEditModel m = footing_edit_model(app, 0, fakes.runs());
    EXPECT_EQ(m.failing, 1u);  // one spread footing: no fix-all button
    app.results.design->foundations.push_back(second);
    ++app.results.results_generation;
    m = footing_edit_model(app, 0, fakes.runs());
    EXPECT_EQ(m.failing, 2u);
    EXPECT_EQ(m.fix_all_label, "Perbaiki semua pondasi yang gagal (2)");
    apply_footing_action(app, 0, DetailAction::FixAll, m, fakes.runs());
    // both 1500 → 1600 and sharing one new record; the pile cap without a record left alone
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"2 pondasi diperbaiki dan dicek ulang"});
    ASSERT_EQ(app.doc.project.foundations.size(), 1u);
    EXPECT_EQ(app.doc.project.foundations[0].name, "F 1.6×1.6×0.40");
    EXPECT_EQ(app.doc.project.joints[1].foundation, 0u);
    EXPECT_FALSE(app.doc.project.joints[2].foundation);
    EXPECT_FALSE(app.ws.detail_edit);
    EXPECT_FALSE(app.results.redesign_previous_forces);
    EXPECT_EQ(fakes.redesigns, 1);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
}

TEST(DetailPanels, SharedFootingScope) {
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "all" : "this one only");
        Sandbox box;
        Fakes fakes;
        App app = footing_app();
        for (double x : {5.0, 10.0}) joint(app.doc.project, x, 0, 0, true);
        app.doc.project.foundations.push_back(spread(1500, 1500));
        for (PJoint& j : app.doc.project.joints) j.foundation = 0;
        footing_edit_model(app, 0, fakes.runs());
        app.ws.detail_edit->b = 1800;
        app.ws.detail_edit->apply_all = all;
        const FootingEditModel m = footing_edit_model(app, 0, fakes.runs());
        EXPECT_TRUE(m.scope_row);
        EXPECT_EQ(m.scope.all, "semua tumpuan dengan data pondasi ini (3)");
        apply_footing_action(app, 0, DetailAction::Apply, m, fakes.runs());
        const Project& p = app.doc.project;
        if (all) {
            EXPECT_EQ(p.foundations.size(), 1u);
            EXPECT_DOUBLE_EQ(p.foundations[0].b_mm, 1800);
            EXPECT_EQ(p.foundations[0].name, "F1");
        } else {
            ASSERT_EQ(p.foundations.size(), 2u);
            EXPECT_EQ(p.joints[0].foundation, 1u);
            EXPECT_EQ(p.joints[1].foundation, 0u);
            EXPECT_DOUBLE_EQ(p.foundations[0].b_mm, 1500);
        }
    }
}

TEST(DetailPanels, FootingFixAndItsHover) {
    Sandbox box;
    Fakes fakes;
    // soil fails at 1500 and passes at 1600: the fix is one step, stored for this joint
    App app = footing_app(1.2);
    FootingEditModel m = footing_edit_model(app, 0, fakes.runs());
    ASSERT_TRUE(m.fix);
    EXPECT_DOUBLE_EQ(m.fix->b_mm, 1600);
    apply_footing_action(app, 0, DetailAction::Fix, m, fakes.runs());
    EXPECT_EQ(app.doc.project.foundations.at(0).name, "F 1.6×1.6×0.40");
    // failing beyond the limits: never passes up to B 8000
    fakes.soil = [](const Foundation&) { return 1.5; };
    App fail = footing_app(1.5);
    m = footing_edit_model(fail, 0, fakes.runs());
    EXPECT_FALSE(m.fix);
    EXPECT_STREQ(m.fix_hover,
                 "Pondasi ini tidak dapat diperbaiki otomatis dalam batas (B sampai 8000 mm, h sampai "
                 "2000 mm, 200 desain).");
}

TEST(DetailPanels, AnUnchangedFrameDesignsNothing) {
    Sandbox box;
    Fakes fakes;
    fakes.t_min = 150;  // failing, fixed at 150 mm
    App app = slab_app(1.25, 0.5);
    app.results.design->slabs[0].ratio_t = 1.25;
    slab_edit_model(app, 0, fakes.runs());
    app.ws.detail_edit->thickness = 130;
    slab_edit_model(app, 0, fakes.runs());
    const int first = fakes.slab_designs;
    EXPECT_GT(first, 1);
    touch_project(app.doc);  // a frame with input that edited nothing
    slab_edit_model(app, 0, fakes.runs());
    EXPECT_EQ(fakes.slab_designs, first);
    app.ws.detail_edit->thickness = 140;  // a new candidate: its check alone
    slab_edit_model(app, 0, fakes.runs());
    EXPECT_EQ(fakes.slab_designs, first + 1);
    ++app.results.results_generation;  // new results: the fix again
    slab_edit_model(app, 0, fakes.runs());
    EXPECT_GT(fakes.slab_designs, first + 2);

    App foot = footing_app(1.2);
    footing_edit_model(foot, 0, fakes.runs());
    foot.ws.detail_edit->h = 500;
    footing_edit_model(foot, 0, fakes.runs());
    const int footing = fakes.footing_designs;
    EXPECT_GT(footing, 1);
    footing_edit_model(foot, 0, fakes.runs());
    EXPECT_EQ(fakes.footing_designs, footing);
    foot.doc.project.design.qa_default = 200;  // the model changed
    touch_project(foot.doc);
    footing_edit_model(foot, 0, fakes.runs());
    EXPECT_GT(fakes.footing_designs, footing);
}

TEST(DetailPanels, CombinedFootingOfEitherJointAndItsQa) {
    Sandbox box;
    Fakes fakes;
    App app = footing_app();
    joint(app.doc.project, 1.0, 0, 0, true);
    FoundationDesign second = app.results.design->foundations[0];
    second.joint = 1;
    app.results.design->foundations.push_back(second);
    CombinedFootingDesign g;
    g.joint_a = 0;
    g.joint_b = 1;
    g.qa = 150;
    g.ratio = 0.9;
    app.results.design->combined_footings.push_back(g);
    const auto at = footing_detail(&*app.results.design, 1);
    ASSERT_TRUE(at && at->combined);
    EXPECT_EQ(combined_view(g, *at->combined, 1).heading.title, "PG1");
    EXPECT_EQ(combined_view(g, 0, 1).rows[0].second, "1 & 2");
    // no footing data: the project default; the edit is keyed by the first joint, so a typed
    // value stays while either joint is shown, and a spread footing edit of joint 1 replaces it
    open_combined_edit(app.ws.detail_edit, g);
    app.ws.detail_edit->qa = 200;
    open_combined_edit(app.ws.detail_edit, g);
    EXPECT_DOUBLE_EQ(app.ws.detail_edit->qa, 200);
    EXPECT_EQ(app.ws.detail_edit->object, 0u);
    open_footing_edit(app.ws.detail_edit, spread(1500, 1500), 1);
    EXPECT_EQ(app.ws.detail_edit->kind, k_edit_footing);
    open_combined_edit(app.ws.detail_edit, g);
    EXPECT_DOUBLE_EQ(app.ws.detail_edit->qa, 150);
    app.ws.detail_edit->qa = 200;
    CombinedEditModel m = combined_edit_model(app.doc.project, g, *app.ws.detail_edit);
    EXPECT_TRUE(m.apply_enabled);
    apply_combined_qa(app, m, 200, fakes.runs());
    EXPECT_DOUBLE_EQ(app.doc.project.design.qa_default, 200);
    EXPECT_FALSE(app.ws.detail_edit);
    // with data: the records of both joints
    app.doc.project.foundations = {spread(1500, 1500), spread(1500, 1500)};
    app.doc.project.joints[0].foundation = 0;
    app.doc.project.joints[1].foundation = 1;
    open_combined_edit(app.ws.detail_edit, g);
    EXPECT_FALSE(combined_edit_model(app.doc.project, g, *app.ws.detail_edit).apply_enabled);
    m = combined_edit_model(app.doc.project, g, *app.ws.detail_edit);
    apply_combined_qa(app, m, 250, fakes.runs());
    EXPECT_DOUBLE_EQ(app.doc.project.foundations[0].qa, 250);
    EXPECT_DOUBLE_EQ(app.doc.project.foundations[1].qa, 250);
    EXPECT_DOUBLE_EQ(app.doc.project.design.qa_default, 200);
}

}  // namespace
