// The report's line chart and isometric diagram read back by xmllint, their numbers worked by
// hand from the chart's scales.
#include "report/report_charts.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

using fixture::xmllint_errors;
using fixture::xmllint_xpath;

std::string el(const std::string& name) { return "//*[local-name()='" + name + "']"; }

// The k-th (from 1) element `name` whose attribute `attr` is `value`, as its text.
std::string text_of(const std::string& svg, const std::string& filter, int k) {
    return xmllint_xpath(svg, "string((" + el("text") + filter + ")[" + std::to_string(k) + "])");
}

TEST(ReportCharts, LineChartScalesTicksAndPolyline) {
    TAVIK_REQUIRE_XMLLINT();
    // Largest value 20 (the limit), span S = 1.1·20 = 22; ticks k·22/4 = 0, 5.5, 11, 16.5, 22.
    // Largest elevation E = 7: (10, 3.5) → x = 50 + 350·10/22 = 209.09, y = 30 + 270·(1 − 0.5) = 165;
    // (16, 7) → x = 50 + 350·16/22 = 304.55, y = 30; (0, 0) → (50, 300); the limit at 50 + 350·20/22 = 368.18.
    const std::string svg =
        report_line_chart("Simpangan & <Δ>", "Δ (mm)", {{"EX", "#1f6fb2", {{0, 0}, {10, 3.5}, {16, 7}}}},
                          std::vector<std::pair<double, double>>{{20, 0}, {20, 7}});
    ASSERT_EQ(xmllint_errors(svg), "");
    const char* ticks[] = {"0.0", "5.5", "11.0", "16.5", "22.0"};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(text_of(svg, "[@y='314.0']", k + 1), ticks[k]);
    }
    EXPECT_EQ(xmllint_xpath(svg, "string((" + el("polyline") + ")[1]/@points)"), "50.0,300.0 209.1,165.0 304.5,30.0");
    EXPECT_EQ(xmllint_xpath(svg, "string((" + el("polyline") + ")[1]/@stroke)"), "#1f6fb2");
    EXPECT_EQ(xmllint_xpath(svg, "string((" + el("polyline") + ")[2]/@points)"), "368.2,300.0 368.2,30.0");
    EXPECT_EQ(xmllint_xpath(svg, "count(" + el("circle") + ")"), "3");
    EXPECT_EQ(text_of(svg, "[@font-weight='bold']", 1), "Simpangan & <Δ>");
    // Elevation labels 0.0, 3.5, 7.0 at y + 3; the legend row at 40 and "batas" one row below, 54 + 3.
    EXPECT_EQ(xmllint_xpath(svg, "count(" + el("text") + "[@text-anchor='end'])"), "3");
    EXPECT_EQ(text_of(svg, "[@y='168.0']", 1), "3.5");
    EXPECT_EQ(text_of(svg, "[@y='57.0']", 1), "batas");
}

TEST(ReportCharts, LineChartEdgeCases) {
    TAVIK_REQUIRE_XMLLINT();
    EXPECT_EQ(report_line_chart("t", "x", {{"EX", "#000", {}}}, std::nullopt), "");
    // All zero: span 1.1e-9, every tick 0.0 and every point on the elevation axis.
    const std::string zero = report_line_chart("t", "x", {{"EX", "#000", {{0, 0}, {0, 4}}}}, std::nullopt);
    ASSERT_EQ(xmllint_errors(zero), "");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(text_of(zero, "[@y='314.0']", k), "0.0");
    EXPECT_EQ(xmllint_xpath(zero, "string(" + el("polyline") + "/@points)"), "50.0,300.0 50.0,30.0");
    // Elevations 2e-7 apart are one label; 3.0 and 3.0000011 two.
    struct Case {
        double z2;
        const char* labels;
    } cases[] = {{3.0000002, "1"}, {3.0000011, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z2);
        const std::string svg = report_line_chart("t", "x", {{"EX", "#000", {{1, 3.0}, {2, c.z2}}}}, std::nullopt);
        EXPECT_EQ(xmllint_xpath(svg, "count(" + el("text") + "[@text-anchor='end'])"), c.labels);
    }
    // Three series: legend rows 40, 54, 68; an empty limit still writes "batas" at 82 + 3.
    const std::string three =
        report_line_chart("t", "x", {{"A", "#111", {{1, 1}}}, {"B", "#222", {}}, {"C", "#333", {{2, 2}}}},
                          std::vector<std::pair<double, double>>{});
    ASSERT_EQ(xmllint_errors(three), "");
    EXPECT_EQ(text_of(three, "[@x='428.0']", 2), "B");
    EXPECT_EQ(xmllint_xpath(three, "string((" + el("text") + "[@x='428.0'])[3]/@y)"), "71.0");
    EXPECT_EQ(text_of(three, "[@y='85.0']", 1), "batas");
}

TEST(ReportCharts, IsoDiagramScaleAndFooter) {
    TAVIK_REQUIRE_XMLLINT();
    Project p;
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 0, 0, 3);
    fixture::frame(p, 0, 1);
    // D = 0.01 m, model size 3 m: f = 3·0.06/0.01 = 18.
    std::string svg;
    svg_iso_diagram(svg, "Deformasi akibat EX", p, [](std::size_t j) { return j == 1 ? Vec3{0.01, 0, 0} : Vec3{}; });
    ASSERT_EQ(xmllint_errors(svg), "");
    EXPECT_EQ(xmllint_xpath(svg, "string((" + el("text") + ")[last()])"),
              "Perpindahan maksimum 10.00 mm (skala gambar ×18)");
    EXPECT_EQ(xmllint_xpath(svg, "count(" + el("line") + ")"), "2");
    EXPECT_EQ(xmllint_xpath(svg, "string((" + el("line") + ")[2]/@stroke)"), "#c0392b");
    // Projected u = (x − y)·cos 30°: joint 2 displaced by 18·0.01 = 0.18 m gives u 0.156, v −3.045;
    // the fit k = min(700/0.156, 340/3.045) = 111.66; the displaced top at x = 30 + 0.156·111.66 = 47.4.
    EXPECT_EQ(xmllint_xpath(svg, "string((" + el("line") + ")[2]/@x2)"), "47.4");

    Project bare;
    fixture::joint(bare, 0, 0, 0);
    fixture::joint(bare, 1, 0, 0);
    std::string only;
    svg_iso_diagram(only, "t", bare, [](std::size_t) { return Vec3{}; });
    ASSERT_EQ(xmllint_errors(only), "");
    EXPECT_EQ(xmllint_xpath(only, "count(/*/*)"), "3");  // frame, title, footer
    EXPECT_EQ(xmllint_xpath(only, "string((" + el("text") + ")[2])"), "Perpindahan maksimum 0.00 mm (skala gambar ×0)");
    std::string none;
    svg_iso_diagram(none, "t", Project{}, [](std::size_t) { return Vec3{}; });
    EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace tavik
