// The result tables window body in a toolkit context without a window, on a hand-made analysis
// output of the two-storey frame: the tab row, the two-valued cells, the rows built only in
// view, the run-wide grids with their colours and the checklist's headings and counts.
#include "gui/result_windows_ui.hpp"

#include "base/text.hpp"

#include "fixtures/app_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

namespace {

using Rgba4 = std::array<std::uint8_t, 4>;

class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1000, 700)) {}
    void body(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame(
            "tables", ImVec2(900, 600), [&] { show_result_tables(app, tab); }, mouse, down);
    }
    void click(App& app, const std::string& text) {
        const DrawnText* t = find(text);
        ASSERT_TRUE(t) << text;
        press_at([&](std::optional<ImVec2> m, bool d) { body(app, m, d); }, ImVec2(t->x, t->y));
    }
    std::size_t count(const std::string& text) const {
        return std::size_t(std::count_if(log.begin(), log.end(), [&](const DrawnText& d) { return d.text == text; }));
    }
    std::size_t tab = 0;
};

fea::Results uniform(std::size_t n_joints, std::size_t n_frames, const fea::Six& u, const fea::Six& f) {
    fea::Results r;
    r.displacements.assign(n_joints, u);
    r.reactions.assign(n_joints, f);
    r.member_forces.assign(n_frames, {f, f});
    return r;
}

// Set 0 "D" of single values, set 1 "ENVELOPE" of maxima and minima; one equilibrium record.
App analysed_app(Project p = two_storey()) {
    App app = app_with(std::move(p));
    const std::size_t nj = app.doc.project.joints.size(), nf = app.doc.project.frames.size();
    AnalysisOutput o;
    fea::ResultSet d;
    d.name = "D";
    d.min = uniform(nj, nf, {0.0123, 0, 0, 0.000123, 0, 0}, {-120, 3, 0, 0, 0, 20});
    fea::ResultSet env;
    env.name = "ENVELOPE";
    env.kind = fea::ResultKind::MaxMin;
    env.max = uniform(nj, nf, {0.0123, 0, 0, 0, 0, 0}, {123456, 0, 0, 0, 0, 0});
    env.min = uniform(nj, nf, {-0.00456, 5e-10, 0, 0, 0, 0}, {-10, 0, 0, 0, 0, 0});
    o.analysis_results.sets = {d, env};
    o.analysis_results.equilibrium.resize(1);
    o.analysis_results.equilibrium[0].relative_error = 1e-6;
    app.results.analysis = std::move(o);
    ++app.results.results_generation;
    app.ws.result_display.result_index = 1;
    return app;
}

}  // namespace

TEST(ResultTablesWindow, EnvelopeShowsPairsAndTheSetName) {
    Sandbox sandbox;
    Headless ui;
    App app = analysed_app();
    length_unit = 2;  // mm
    ui.body(app);
    for (const char* tab :
         {"Perpindahan", "Reaksi", "Gaya elemen", "Keseimbangan", "Modal", "Gempa & drift", "Daftar periksa SNI"})
        EXPECT_TRUE(ui.drawn(tab)) << tab;
    const DrawnText* name = ui.find("· ENVELOPE");
    ASSERT_TRUE(name);
    EXPECT_GT(name->x, ui.find("Daftar periksa SNI")->x);  // ends the tab row
    EXPECT_TRUE(ui.drawn("Ux (mm)"));
    EXPECT_EQ(ui.count("12.30 / -4.56"), 6u);  // every joint
    EXPECT_TRUE(ui.drawn("0.00 / 0.00"));      // below 1e-9, also as half of a pair

    app.ws.result_display.result_index = 0;  // a single load case
    ui.body(app);
    EXPECT_TRUE(ui.drawn("· D"));
    EXPECT_EQ(ui.count("12.30"), 6u);
    EXPECT_EQ(ui.count("0.000123"), 6u);
    ui.tab = 2;
    ui.body(app);
    EXPECT_TRUE(ui.drawn("Penampang"));
    EXPECT_EQ(ui.count("-120.0 / -120.0"), 6u);  // N max / N min even for one case
}

TEST(ResultTablesWindow, NoShownSetDrawsTheTabRowOnly) {
    Sandbox sandbox;
    Headless ui;
    App app = analysed_app();
    app.ws.result_display.result_index = 2;  // beyond the two sets
    for (const std::size_t tab : {0u, 3u, 6u}) {
        ui.tab = tab;
        ui.body(app);
        EXPECT_TRUE(ui.drawn("Perpindahan"));
        EXPECT_FALSE(ui.drawn("Joint"));
        EXPECT_FALSE(ui.drawn("Kasus"));
        EXPECT_FALSE(std::any_of(ui.log.begin(), ui.log.end(), [](const DrawnText& d) { return d.text[0] == '\xC2'; }))
            << "no \"· name\"";
    }
}

TEST(ResultTablesWindow, TabClickAndReactionsInTonnes) {
    Sandbox sandbox;
    Headless ui;
    App app = analysed_app();
    app.doc.project.joints[3].spring[1] = 0.0;  // a zero spring: still not a support
    app.doc.project.joints[4].foundation = 0;   // a foundation alone: not a support
    force_unit = 3;                             // tf
    ui.body(app);
    ui.click(app, "Reaksi");
    EXPECT_EQ(ui.tab, 1u);
    ui.body(app);
    EXPECT_TRUE(ui.drawn("Fx (tf)"));
    EXPECT_TRUE(ui.drawn("Mx (tf·m)"));
    // joints 1 and 2 are fixed; the others are not listed
    EXPECT_TRUE(ui.drawn("1"));
    EXPECT_TRUE(ui.drawn("2"));
    for (const char* j : {"3", "4", "5", "6"}) EXPECT_FALSE(ui.drawn(j)) << j;
    EXPECT_EQ(ui.count(format_number(123456 * 0.10197162129779283) + " / " + format_number(-10 * 0.10197162129779283)),
              2u);
}

TEST(ResultTablesWindow, LongTablesBuildOnlyTheRowsInView) {
    Sandbox sandbox;
    Headless ui;
    Project p = two_storey();
    for (int k = 0; k < 3000; ++k) joint(p, double(k), 10.0, 0.0, false);
    App app = analysed_app(std::move(p));
    ui.body(app);
    EXPECT_TRUE(ui.drawn("1"));
    EXPECT_FALSE(ui.drawn("3006"));
    // at most 420 points of 18-point rows are in view (about 23 rows of 7 cells), with the tab
    // row and the headers
    EXPECT_LE(ui.log.size(), 7u * 30u + 20u);
}

TEST(ResultTablesWindow, EquilibriumAndModal) {
    Sandbox sandbox;
    Headless ui;
    App app = analysed_app();
    ui.tab = 3;
    ui.body(app);
    EXPECT_TRUE(ui.drawn("ΣFx"));
    EXPECT_TRUE(ui.drawn("1.0e-6 ⚠"));
    const DrawnText* note = ui.find("Tiap sel: Σ beban luar | Σ reaksi (gaya kN, momen kNm terhadap titik asal).");
    ASSERT_TRUE(note);
    EXPECT_FLOAT_EQ(note->size, 11.0f);

    ui.tab = 4;
    ui.body(app);
    EXPECT_TRUE(ui.drawn("Analisa modal tidak dijalankan (jumlah ragam = 0)."));
    EXPECT_FALSE(ui.drawn("T (s)"));
    // X totals 1.0, Y 0.5: the warning, and ΣUx 100.00 in the last row
    fea::ModalResult m;
    m.periods = {0.9, 0.3};
    m.mass_ratios = {{0.7, 0.2, 0, 0}, {0.3, 0.3, 0, 0}};
    app.results.analysis->analysis_results.modal = m;
    ui.body(app);
    EXPECT_TRUE(ui.drawn("100.00"));
    const DrawnText* warn = ui.find("Partisipasi massa < 90% — tambah jumlah ragam (SNI 1726 §7.9.1).");
    ASSERT_TRUE(warn);
    EXPECT_EQ(warn->rgba, (Rgba4{240, 170, 40, 255}));
}

TEST(ResultTablesWindow, SeismicAndDrift) {
    Sandbox sandbox;
    Headless ui;
    App app = analysed_app();
    app.doc.project.seismic.enabled = true;
    set_seismic_label(app.doc.project.seismic, "Dinding geser beton khusus (R=6)");  // no moment frame: Δa not over ρ
    app.doc.project.seismic.input.cd = 5.5;
    app.doc.project.seismic.input.risk = fea::RiskCategory::II;
    AnalysisOutput& o = *app.results.analysis;
    fea::ElfResult x, y;
    x.coefficients.sdc = y.coefficients.sdc = 'D';
    x.stories = {{4.0, 100.0, 0.25, 12.5}};
    o.elf = {{'X', x}, {'Y', y}};
    o.spectral_scale = {{"RSX", 1.2344}};
    // EX moves the first floor 5 mm and the roof 12 mm: Δ = 5.5·7 = 38.5 mm at 8 m against
    // Δa = 0.020·4000 = 80 mm (risk II), 0.481 in the 0.30–0.50 band
    fea::ResultSet ex;
    ex.name = "EX";
    ex.min.displacements.assign(6, fea::Six{});
    for (std::size_t j = 2; j < 4; ++j) ex.min.displacements[j][0] = 0.005;
    for (std::size_t j = 4; j < 6; ++j) ex.min.displacements[j][0] = 0.012;
    o.analysis_results.sets.push_back(ex);
    ++app.results.results_generation;
    force_unit = 3;  // the seismic tab keeps kN
    ui.tab = 9;      // drawn as tab 5
    ui.body(app);
    const auto elf = [&](char d) {
        return std::find_if(ui.log.begin(), ui.log.end(), [&](const DrawnText& t) {
            return t.text.rfind(std::string("Gempa statik ekivalen arah ") + d + ": SDS", 0) == 0;
        });
    };
    ASSERT_NE(elf('X'), ui.log.end());
    ASSERT_NE(elf('Y'), ui.log.end());
    EXPECT_LT(elf('X')->y, elf('Y')->y);
    EXPECT_TRUE(elf('X')->bold);
    EXPECT_EQ(ui.count("W (kN)"), 2u);
    EXPECT_TRUE(ui.drawn("12.50"));
    EXPECT_TRUE(ui.drawn("RSX: faktor skala Vd/Vs 1.234"));
    EXPECT_TRUE(ui.drawn("Simpangan antar lantai (SNI 1726 §7.8.6, Δ = Cd·δxe/Ie)"));
    EXPECT_TRUE(ui.drawn("38.50"));
    const DrawnText* ratio = ui.find("0.481");
    ASSERT_TRUE(ratio);
    EXPECT_EQ(ratio->rgba, (Rgba4{70, 140, 255, 255}));
}

TEST(ResultTablesWindow, ChecklistHeadingsVerdictsAndCounts) {
    Sandbox sandbox;
    Headless ui;
    App app = analysed_app();
    const auto item = [](std::string_view group, ComplianceVerdict v, std::string title, std::string note) {
        ComplianceItem i;
        i.clause = "§1";
        i.title = std::move(title);
        i.value = "v";
        i.requirement = "r";
        i.note = std::move(note);
        i.group = group;
        i.verdict = v;
        return i;
    };
    // the list as the checklist would have made it at this revision and generation
    const std::vector<ComplianceItem> items{item(k_group_model, ComplianceVerdict::Pass, "t1", "n1"),
                                            item(k_group_model, ComplianceVerdict::Fail, "t2", ""),
                                            item(k_group_loads, ComplianceVerdict::Info, "t3", ""),
                                            item(k_group_model, ComplianceVerdict::ManualCheck, "t4", "")};
    app.results.checklist_memo =
        Results::ChecklistMemo{app.doc.project_revision, app.results.results_generation, true, false, Lang::Id, items};
    ui.tab = 6;
    ui.body(app);
    EXPECT_TRUE(ui.drawn("1 lulus · 1 tidak lulus · 0 perlu tindakan · 1 verifikasi manual"));  // INFO not counted
    EXPECT_EQ(ui.count(std::string(k_group_model)), 2u);  // A, A, B, A: three headings
    EXPECT_EQ(ui.count(std::string(k_group_loads)), 1u);
    EXPECT_FLOAT_EQ(ui.find(std::string(k_group_loads))->size, 14.0f);
    EXPECT_EQ(ui.find("● LULUS")->rgba, (Rgba4{40, 170, 90, 255}));
    EXPECT_EQ(ui.find("● TIDAK LULUS")->rgba, (Rgba4{230, 70, 70, 255}));
    EXPECT_EQ(ui.find("● VERIFIKASI MANUAL")->rgba, (Rgba4{110, 150, 230, 255}));
    EXPECT_NE(ui.find("● INFO")->rgba, (Rgba4{40, 170, 90, 255}));  // weak
    EXPECT_EQ(ui.count("[§1]  v  — batas: r"), 4u);
    EXPECT_TRUE(ui.drawn("n1"));

    // an English screen: the list made in English, its headings and verdicts too
    set_english(true);
    app.results.checklist_memo =
        Results::ChecklistMemo{app.doc.project_revision, app.results.results_generation, true, false, Lang::En, items};
    ui.body(app);
    EXPECT_TRUE(ui.drawn("1 pass · 1 fail · 0 action · 1 manual"));
    EXPECT_TRUE(ui.drawn("● PASS"));
    EXPECT_TRUE(ui.drawn("● MANUAL CHECK"));
    EXPECT_FALSE(ui.drawn("● LULUS"));
    EXPECT_EQ(ui.count("Model & general"), 2u);
    EXPECT_TRUE(ui.drawn("[§1]  v  — limit: r"));
    EXPECT_TRUE(ui.drawn("SNI checklist"));
}
