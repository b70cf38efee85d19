// Result table cells: single values, envelopes and spectral pairs, units, the rotation form and
// the rows of supported joints.
#include "app/result_windows.hpp"

#include "app/app.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

fea::ResultSet one_joint_set(fea::ResultKind kind, fea::Six max, fea::Six min) {
    fea::ResultSet s;
    s.kind = kind;
    s.min.displacements = {min};
    s.min.reactions = {min};
    if (kind != fea::ResultKind::Signed) {
        s.max.displacements = {max};
        s.max.reactions = {max};
    }
    return s;
}

}  // namespace

TEST(ResultTables, JointCells) {
    fixture::Sandbox sandbox;  // display units back to kN and m afterwards
    const fea::ResultSet single =
        one_joint_set(fea::ResultKind::Signed, {0.0123, 5e-10, 0, 0.000123, 0, 0}, {0.0123, 5e-10, 0, 0.000123, 0, 0});
    EXPECT_EQ(joint_cell(single, 0, 0, 0), "0.01");      // 0.0123 m in m
    EXPECT_EQ(joint_cell(single, 0, 0, 1), "0.00");      // below 1e-9
    EXPECT_EQ(joint_cell(single, 0, 0, 3), "0.000123");  // rotations with six decimals
    length_unit = 2;
    EXPECT_EQ(joint_table_headers(0)[1], "Ux (mm)");
    EXPECT_EQ(joint_cell(single, 0, 0, 0), "12.30");
    length_unit = 0;

    const fea::ResultSet envelope =
        one_joint_set(fea::ResultKind::MaxMin, {12.3, 0, 0, 0.5, 0, 0}, {-4.56, 5e-10, 0, -0.25, 0, 0});
    EXPECT_EQ(joint_cell(envelope, 0, 0, 0), "12.30 / -4.56");
    EXPECT_EQ(joint_cell(envelope, 0, 0, 1), "0.00 / 0.00");
    EXPECT_EQ(joint_cell(envelope, 0, 0, 3), "0.50 / -0.25");  // rotations of a pair by the number rule
    const fea::ResultSet spectral =
        one_joint_set(fea::ResultKind::Spectral, {12.3, 0, 0, 0, 0, 0}, {-12.3, 0, 0, 0, 0, 0});
    EXPECT_EQ(joint_cell(spectral, 0, 0, 0), "12.30 / -12.30");

    const fea::ResultSet big = one_joint_set(fea::ResultKind::Signed, {0, 0, 123456, 0, 0, 0}, {0, 0, 123456, 0, 0, 0});
    EXPECT_EQ(joint_cell(big, 1, 0, 2), "1.235e5");
    force_unit = 3;  // tf
    EXPECT_EQ(joint_table_headers(1)[1], "Fx (tf)");
    EXPECT_EQ(joint_cell(big, 1, 0, 2), format_number(123456 * 0.10197162129779283));
    force_unit = 0;
}

TEST(ResultTables, ReactionRowsAndElementRow) {
    Project p = fixture::two_storey();  // joints 0 and 1 fixed
    p.joints[2].spring[2] = 0.0;        // a zero spring is no support
    p.joints[3].spring[0] = 5000.0;
    p.joints[4].foundation = 0;  // a foundation alone is no support
    EXPECT_EQ(reaction_rows(p), (std::vector<std::size_t>{0, 1, 3}));

    fea::ResultSet s;
    s.min.member_forces.assign(p.frames.size(), 0);
    s.min.member_forces.set(0, {{-120, 3, -4, 0.5, 1, -20}, {-100, -5, 2, 0, -2, 30}});
    const auto row = element_row(p, s, 0, "K1 #1");
    EXPECT_EQ(row[0], "K1 #1");
    EXPECT_EQ(row[1], p.sections[p.frames[0].section].name);
    EXPECT_EQ(row[2], "-100.0 / -120.0");  // N max / N min along the member, also for one case
    EXPECT_EQ(row[3], "5.00");
    EXPECT_EQ(row[4], "4.00");
    EXPECT_EQ(row[5], "0.50");
    EXPECT_EQ(row[7], "30.00");
    EXPECT_EQ(element_table_headers()[0], "Elemen");
}

TEST(ResultTables, RunWideRows) {
    fixture::Sandbox sandbox;
    fea::AnalysisResults r;
    r.sets.resize(2);
    r.sets[0].name = "D";
    r.sets[1].name = "L";
    r.equilibrium.resize(2);
    r.equilibrium[0].applied = {10, 0, -100, 0, 0, 0};
    r.equilibrium[0].reaction_totals = {-10, 0, 100, 0, 0, 0};
    r.equilibrium[0].relative_error = 1e-6;
    r.equilibrium[1].relative_error = 9.9e-7;
    const auto eq = equilibrium_rows(r);
    ASSERT_EQ(eq.size(), 2u);
    EXPECT_EQ(eq[0][0], "D");
    EXPECT_EQ(eq[0][1], "10.00 | -10.00");
    EXPECT_EQ(eq[0][7], "1.0e-6 ⚠");
    EXPECT_EQ(eq[1][7], "9.9e-7 ✔");

    // X ratios 0.6, 0.25, 0.1 give ΣUx 60, 85, 95; Y totals 89 %: the warning shows
    fea::ModalResult m;
    m.periods = {1.2, 0.4, 0.2};
    m.mass_ratios = {{0.6, 0.3, 0, 0.1}, {0.25, 0.5, 0, 0.2}, {0.1, 0.09, 0, 0.3}};
    const ModalRows rows = modal_rows(m);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0][1], "1.2000");
    EXPECT_EQ(rows.rows[2][5], "95.00");
    EXPECT_EQ(rows.rows[2][6], "89.00");
    EXPECT_TRUE(rows.few_modes);
    m.mass_ratios[2][1] = 0.1;  // 90 % and 95 %
    EXPECT_FALSE(modal_rows(m).few_modes);
    // 0.7 + 0.1 + 0.1 sums to 0.8999999999999999 in floating point: 90.00 % shown, no warning
    m.mass_ratios = {{0.7, 0.3, 0, 0}, {0.1, 0.5, 0, 0}, {0.1, 0.1, 0, 0}};
    ASSERT_LT(0.7 + 0.1 + 0.1, 0.9);
    EXPECT_EQ(modal_rows(m).rows[2][5], "90.00");
    EXPECT_FALSE(modal_rows(m).few_modes);
    m.mass_ratios[2][0] = 0.0999;  // 89.99 %
    EXPECT_TRUE(modal_rows(m).few_modes);

    fea::ElfResult e;
    e.coefficients.sds = 0.528;
    e.coefficients.sd1 = 0.4;
    e.coefficients.sdc = 'D';
    e.ta = 0.5;
    e.t = 0.6;
    e.k = 1.05;
    e.cs = 0.066;
    e.weight = 8125.224;
    e.base_shear = 536.26;
    e.stories = {{3.5, 4000.04, 0.31234, 167.504}};
    force_unit = 3;  // the seismic tab keeps kN
    EXPECT_EQ(elf_label('X', e),
              "Gempa statik ekivalen arah X: SDS 0.528, SD1 0.400, KDS D, Ta 0.500 s, T 0.600 s, "
              "k 1.05, Cs 0.0660, W 8125.2 kN, V 536.3 kN");
    EXPECT_EQ(elf_storey_rows(e)[0], (std::array<std::string, 4>{"3.50", "4000.0", "0.3123", "167.50"}));
    force_unit = 0;
}

TEST(ResultTables, TabLabelsFollowTheLanguage) {
    fixture::Sandbox sandbox;
    EXPECT_STREQ(result_tab_label(0), "Perpindahan");
    set_english(true);
    EXPECT_STREQ(result_tab_label(0), "Displacements");
    EXPECT_STREQ(result_tab_label(4), "Modal");
    EXPECT_STREQ(result_tab_label(6), "SNI checklist");
    EXPECT_EQ(joint_table_headers(0)[0], "Joint");
    EXPECT_EQ(element_table_headers()[1], "Section");
    EXPECT_EQ(drawn_result_tab(6), 6u);
    EXPECT_EQ(drawn_result_tab(7), 5u);  // a stray tab shows the seismic tab
    EXPECT_EQ(drawn_result_tab(200), 5u);
}

TEST(ResultTables, DriftGridRatioAndBands) {
    // Δ = Cd·δxe/Ie = 5.5·7/1 = 38.5 mm against Δa = 0.020·3500 = 70 mm (risk II): 0.550, in the
    // 0.50–0.70 band; an allowable drift of 0 gives no finite ratio and grey.
    struct Case {
        const char* name;
        double drift, allow;
        const char* ratio;
        paint::Rgba colour;
    };
    const Case cases[] = {
        {"band 0.5–0.7", 38.5, 70.0, "0.550", {60, 200, 110, 255}},
        {"below 0.3", 5.0, 70.0, "0.071", {25, 60, 170, 255}},
        {"exactly 1", 30.77, 30.77, "1.000", {250, 140, 40, 255}},
        {"over", 40.0, 30.77, "1.300", {235, 50, 50, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DriftRow r{"EX", 7.0, 3.5, 12.0, c.drift, c.allow};
        const auto rows = drift_grid_rows(std::span(&r, 1));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells[6], c.ratio);
        EXPECT_EQ(rows[0].ratio_color, c.colour);
    }
    const DriftRow r{"RSY", 7.0, 3.5, 12.0, 38.5, 70.0};
    EXPECT_EQ(drift_grid_rows(std::span(&r, 1))[0].cells,
              (std::array<std::string, 7>{"RSY", "7.00", "3.50", "12.00", "38.50", "70.00", "0.550"}));
    const DriftRow zero{"EY", 4.0, 4.0, 1.0, 5.5, 0.0};
    EXPECT_EQ(drift_grid_rows(std::span(&zero, 1))[0].ratio_color, (paint::Rgba{130, 130, 130, 255}));
}

TEST(ResultTables, ChecklistLine) {
    fixture::Sandbox sandbox;
    ComplianceItem item;
    item.clause = "§7.8.6";
    item.value = "38.5 mm";
    item.requirement = "≤ 70 mm";
    EXPECT_EQ(checklist_line(item), "[§7.8.6]  38.5 mm  — batas: ≤ 70 mm");
    set_english(true);
    EXPECT_EQ(checklist_line(item), "[§7.8.6]  38.5 mm  — limit: ≤ 70 mm");
    EXPECT_STREQ(verdict_label(ComplianceVerdict::Pass), "LULUS");  // the same in English
    EXPECT_TRUE(counted_verdict(ComplianceVerdict::ManualCheck));
    EXPECT_FALSE(counted_verdict(ComplianceVerdict::Info));
    EXPECT_FALSE(counted_verdict(ComplianceVerdict::NotApplicable));
}

// The run-wide rows are made once per results generation, and every way of setting or dropping
// results moves the generation.
TEST(ResultTables, RunWideRowsFollowTheResultsGeneration) {
    fixture::Sandbox sandbox;
    App app = fixture::app_with(fixture::two_storey());
    EXPECT_TRUE(run_drift_rows(app.doc, app.results).empty());  // no analysis
    app.results.analysis = AnalysisOutput{};
    ++app.results.results_generation;
    const std::size_t n = compliance_checklist(app.doc, app.results).size();
    ASSERT_GT(n, 0u);
    // a kept list stays until the generation moves, also with the same presence of results
    app.results.checklist_memo->items.clear();
    EXPECT_TRUE(compliance_checklist(app.doc, app.results).empty());
    ++app.results.results_generation;
    EXPECT_EQ(compliance_checklist(app.doc, app.results).size(), n);
    EXPECT_TRUE(run_drift_rows(app.doc, app.results).empty());  // no EX, EY, RSX or RSY sets

    // drift rows of an "EX" set moving the upper joints 5 mm in X
    fea::ResultSet ex;
    ex.name = "EX";
    ex.min.displacements.assign(app.doc.project.joints.size(), fea::Six{});
    for (std::size_t j = 2; j < 6; ++j) ex.min.displacements[j][0] = 0.005;
    app.results.analysis->analysis_results.sets = {ex};
    EXPECT_TRUE(run_drift_rows(app.doc, app.results).empty());  // made before the sets changed: kept
    ++app.results.results_generation;
    EXPECT_EQ(run_drift_rows(app.doc, app.results).size(), 2u);  // levels 4 and 8

    const struct {
        const char* name;
        void (*drop)(App&);
    } drops[] = {
        {"drop_results", [](App& a) { drop_results(a.doc, a.results, a.ws); }},
        {"drop_stale_results", [](App& a) { drop_stale_results(a.doc, a.results, a.ws); }},
        {"undo checkpoint", [](App& a) { push_undo(a.doc, a.results, a.ws); }},
        {"new project", [](App& a) { start_new_project(a); }},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        app.results.analysis = AnalysisOutput{};
        const std::uint64_t g = app.results.results_generation;
        d.drop(app);
        EXPECT_FALSE(app.results.analysis);
        EXPECT_NE(app.results.results_generation, g);
    }
    app = fixture::app_with(fixture::two_storey());
    const std::uint64_t g0 = app.results.results_generation;
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis);
    const std::uint64_t g1 = app.results.results_generation;
    EXPECT_NE(g1, g0);
    design_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.design);
    EXPECT_NE(app.results.results_generation, g1);
}
