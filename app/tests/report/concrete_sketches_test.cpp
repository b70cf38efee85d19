// The beam and column section sketches and the interaction diagram, each read back by xmllint:
// their sizes, the bars drawn per face, the smallest bar radius, the legend lines and the axis
// ticks of the diagram.
#include "report/concrete_sketches.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavik {
namespace {

std::string xpath(const std::string& svg, const std::string& expr) { return fixture::xmllint_xpath(svg, expr); }
std::string count(const std::string& svg, const std::string& element) {
    return xpath(svg, "count(//*[local-name()='" + element + "'])");
}
std::string attr(const std::string& svg, const std::string& element, const std::string& name) {
    return xpath(svg, "string(//*[local-name()='svg']/@" + name + ")");
}
// The texts of the picture, one per <text>, in order.
std::vector<std::string> texts(const std::string& svg) {
    std::vector<std::string> out;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::size_t open = svg.find('>', at) + 1;
        out.push_back(svg.substr(open, svg.find("</text>", open) - open));
    }
    return out;
}
// The numbers of one attribute of the circles whose other attribute reads `where` ("cy='55.9'").
std::vector<double> circle_values(const std::string& svg, const std::string& name, const std::string& where) {
    std::vector<double> out;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
        const std::string c = svg.substr(at, svg.find("/>", at) - at);
        if (c.find(where) == std::string::npos) continue;
        const std::size_t v = c.find(name + "='") + name.size() + 2;
        out.push_back(std::atof(c.c_str() + v));
    }
    return out;
}

BeamType beam_type(std::uint32_t top, std::uint32_t bottom, double spacing) {
    BeamType t;
    t.name = "B1";
    t.bar_dia = 16;
    t.stirrup_dia = 10;
    t.zones = {{"Tumpuan", spacing, top, bottom}};  // no midspan zone
    return t;
}

BeamDesign beam(double b, double h) {
    BeamDesign d;
    d.b = b;
    d.h = h;
    return d;
}

TEST(ConcreteSketches, BeamSketchDrawsTwoCirclesForFewBarsAndSpreadsMany) {
    TAVIK_REQUIRE_XMLLINT();
    // 400 × 400: s = 220/400 = 0.55, W = H = 220; the picture 2·(220 + 150) × (220 + 90).
    // Bar centres e = 0.55·(40 + 10 + 8) = 31.9 from the faces: x from 61.9 to 218.1 in panel 1,
    // the top row at y = 71.9.
    const struct {
        std::uint32_t top;
        std::size_t circles;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        std::string svg;
        append_beam_section_svg(svg, beam_type(c.top, 3, 150), beam(400, 400), 40, "D");
        ASSERT_EQ(fixture::xmllint_errors(svg), "");
        EXPECT_EQ(attr(svg, "svg", "width"), "740");
        EXPECT_EQ(attr(svg, "svg", "height"), "310");
        // the missing midspan zone draws two circles per face
        EXPECT_EQ(count(svg, "circle"), std::to_string(c.circles + 3 + 2 + 2));
        const std::vector<double> xs = circle_values(svg, "cx", "cy='71.9'");
        ASSERT_EQ(xs.size(), c.circles + 2);  // panel 1's row, then panel 2's two
        EXPECT_NEAR(xs.front(), 61.9, 1e-9);
        EXPECT_NEAR(xs[c.circles - 1], 218.1, 1e-9);
        for (std::size_t k = 1; k < c.circles; ++k) EXPECT_NEAR(xs[k] - xs[k - 1], 156.2 / double(c.circles - 1), 0.06);
        EXPECT_NEAR(circle_values(svg, "r", "cy='71.9'").front(), 4.4, 1e-9);  // 0.55·16/2
    }
}

TEST(ConcreteSketches, BeamSketchLegendAndSmallestRadius) {
    TAVIK_REQUIRE_XMLLINT();
    std::string svg;
    append_beam_section_svg(svg, beam_type(3, 2, 0), beam(3000, 3000), 40, "D");
    ASSERT_EQ(fixture::xmllint_errors(svg), "");
    // s = 220/3000: 16 mm bars would be 0.6 units across, drawn at the smallest radius instead
    for (const double r : circle_values(svg, "r", "")) EXPECT_EQ(r, 2.5);
    const std::vector<std::string> t = texts(svg);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0], "Penampang balok B1");
    EXPECT_EQ(t[1], "Tumpuan: atas 3D16, bawah 2D16");
    EXPECT_EQ(t[2], "sengkang D10-0");  // no stirrups still prints its spacing
    EXPECT_EQ(t[3], "Lapangan: atas 0D16, bawah 0D16");
    EXPECT_EQ(t[4], "sengkang D10-0");
}

ColumnDesign column(double b, double h) {
    ColumnDesign c;
    c.section = 0;
    c.b = b;
    c.h = h;
    c.bar_d = 16;
    c.tie_d = 10;
    c.n_bars = 4;
    c.rho = 0.01005;
    c.legs = 2;
    c.pu = 500;
    c.tie_s = 100;
    return c;
}

ColumnType column_type(std::uint32_t bars, double lo, double s_lo, double s) {
    ColumnType t;
    t.name = "K1";
    t.bar_count = bars;
    t.bar_dia = 16;
    t.tie_dia = 10;
    t.lo = lo;
    t.spacing_in_lo = s_lo;
    t.spacing_outside_lo = s;
    return t;
}

TEST(ConcreteSketches, ColumnSketchShowsTheTypeOnTheGoverningSection) {
    TAVIK_REQUIRE_XMLLINT();
    const struct {
        double lo, s_lo;
        std::string line4;
    } cases[] = {{450, 100, "di lo = 450 mm: s = 100"}, {0, 0, "di lo = 0 mm: s = 150"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line4);
        std::string svg;
        append_column_section_svg(svg, column_type(12, c.lo, c.s_lo, 150), column(400, 400), 40, 2, "D");
        ASSERT_EQ(fixture::xmllint_errors(svg), "");
        EXPECT_EQ(attr(svg, "svg", "width"), "560");
        EXPECT_EQ(attr(svg, "svg", "height"), "390");
        EXPECT_EQ(count(svg, "circle"), "12");  // the type's bars, not the governing column's 4
        const std::vector<std::string> t = texts(svg);
        ASSERT_EQ(t.size(), 8u);
        EXPECT_EQ(t[0], "Penampang kolom K1");
        EXPECT_EQ(t[1], "400 × 400 mm");
        EXPECT_EQ(t[2], "12D16 (ρ = 1.00%)");  // the governing column's own ρ
        EXPECT_EQ(t[4], c.line4);
        EXPECT_EQ(t[5], "di luar lo: s = 150");
        EXPECT_EQ(t[7], "ikat silang kait 135°/90° bergantian");
    }
}

// The tick texts of the diagram: M ticks first, then P ticks, interleaved as written.
std::vector<std::string> ticks(const std::string& svg) {
    const std::vector<std::string> t = texts(svg);
    return std::vector<std::string>(t.begin() + 1, t.begin() + 11);
}

TEST(ConcreteSketches, InteractionTicksAreWholeAndTheAxisStartsAtZeroWithoutTension) {
    TAVIK_REQUIRE_XMLLINT();
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 1.0, 0.2, 23.0, 25000.0, 0.0, false});
    p.sections.push_back(fixture::rect_section("K20", 0, 200, 200));
    ColumnDesign c = column(200, 200);
    // Mu far above the small section's strength sets xmax = 1.1·258 = 283.8: ticks 0, 70.95,
    // 141.9, 212.85, 283.8
    c.mu3 = 258;
    std::string svg;
    append_interaction_svg(svg, p, column_type(4, 0, 0, 150), c, "K3", DisplayUnits::SI);
    ASSERT_EQ(fixture::xmllint_errors(svg), "");
    const std::vector<std::string> t = ticks(svg);
    EXPECT_EQ((std::vector<std::string>{t[0], t[2], t[4], t[6], t[8]}),
              (std::vector<std::string>{"0", "71", "142", "213", "284"}));
    EXPECT_EQ(texts(svg)[0], "Diagram interaksi K1 (4D16) — elemen penentu K3");
    EXPECT_NE(xpath(svg, "string(//*[local-name()='polyline']/@points)"), "");

    // Without the section's material the curve is empty: Pu 400 alone above the axis, so the P
    // axis runs from 0 to 440 and the M axis lies on the bottom edge.
    Project bare;
    c.mu3 = 100;
    c.pu = 400;
    svg.clear();
    append_interaction_svg(svg, bare, column_type(4, 0, 0, 150), c, "K3", DisplayUnits::SI);
    ASSERT_EQ(fixture::xmllint_errors(svg), "");
    const std::vector<std::string> e = ticks(svg);
    EXPECT_EQ((std::vector<std::string>{e[1], e[3], e[5], e[7], e[9]}),
              (std::vector<std::string>{"0", "110", "220", "330", "440"}));
    EXPECT_EQ(xpath(svg, "string(//*[local-name()='line'][1]/@y1)"), "320.0");
    EXPECT_EQ(xpath(svg, "string(//*[local-name()='polyline']/@points)"), "");
    EXPECT_EQ(xpath(svg, "string(//*[local-name()='circle']/@cy)"), "50.9");  // 24 + 296·40/440
}

}  // namespace
}  // namespace tavik
