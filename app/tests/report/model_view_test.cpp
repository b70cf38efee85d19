// The model pictures of the report, read back with xmllint: well-formed, and what they draw
// where, worked out by hand from the projection and the scale rule.
#include "report/model_view.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

using fixture::xmllint_errors;
using fixture::xmllint_xpath;

std::string count_of(const std::string& svg, const std::string& element, const std::string& condition) {
    return xmllint_xpath(svg, "count(//*[local-name()='" + element + "']" + condition + ")");
}

// Two storeys of one 6 m bay along x: columns 0, 1 below z = 4 and 2, 3 above, beams 4 (z = 4)
// and 5 (z = 8), fixed bases, 400 × 400 sections whose name needs escaping.
Project two_storeys() {
    Project p;
    p.sections.push_back(fixture::rect_section("K&B <400>", 400, 400));
    for (const double z : {0.0, 4.0, 8.0}) {
        fixture::joint(p, 0, 0, z, z == 0.0);
        fixture::joint(p, 6, 0, z, z == 0.0);
    }
    fixture::frame(p, 0, 2);
    fixture::frame(p, 1, 3);
    fixture::frame(p, 2, 4);
    fixture::frame(p, 3, 5);
    fixture::frame(p, 2, 3);
    fixture::frame(p, 4, 5);
    return p;
}

TEST(ModelView, OneJointSitsAtTheMargin) {
    if (!fixture::have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    Project p;
    fixture::joint(p, 3, 2, 5, true);
    for (const bool oblique : {true, false}) {
        SCOPED_TRACE(oblique);
        const std::string svg = svg_model_view(p, oblique, !oblique, 5.0);
        ASSERT_EQ(xmllint_errors(svg), "");
        // the support marker: 8 px wide, centred under the joint at (60, 60)
        EXPECT_EQ(xmllint_xpath(svg, "string(//*[local-name()='rect'][@fill='#2a7']/@x)"), "56.0");
        EXPECT_EQ(xmllint_xpath(svg, "string(//*[local-name()='rect'][@fill='#2a7']/@y)"), "60.0");
        EXPECT_EQ(xmllint_xpath(svg, "string(/*/@width)"), "900");
        EXPECT_EQ(xmllint_xpath(svg, "string(/*/@height)"), "520");
    }
}

TEST(ModelView, StoreyPlanDrawsTheColumnsFromBelow) {
    if (!fixture::have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    const Project p = two_storeys();
    const std::string plan = svg_model_view(p, false, true, 4.0);
    ASSERT_EQ(xmllint_errors(plan), "");
    // u from 0 to 6 m, v all 0: s = min(780 / 6, 400 / 1e-6) = 130 px/m; the 0.4 m column is 52 px
    EXPECT_EQ(count_of(plan, "rect", "[@fill='#555']"), "2");
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='rect'][@fill='#555'][1]/@x)"), "34.0");
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='rect'][@fill='#555'][2]/@x)"), "814.0");
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='rect'][@fill='#555'][1]/@width)"), "52.0");
    EXPECT_EQ(count_of(plan, "line", "[@stroke='#1f5fa8']"), "1");  // the beam at z = 4 only
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='line'][@stroke='#1f5fa8']/@x2)"), "840.0");
    EXPECT_EQ(count_of(plan, "rect", "[@fill='#2a7']"), "0");  // the supports are at z = 0
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='text'][@fill='#a33'])"), "K&B <400>");

    const std::string base = svg_model_view(p, false, true, 0.0);
    ASSERT_EQ(xmllint_errors(base), "");
    EXPECT_EQ(count_of(base, "rect", "[@fill='#555']"), "0");  // the columns going up are not drawn
    EXPECT_EQ(count_of(base, "rect", "[@fill='#2a7']"), "2");
    EXPECT_EQ(svg_model_view(p, false, true, 2.0), "");  // no joint at z = 2
    EXPECT_EQ(svg_model_view(Project{}, true, false, 0.0), "");
}

// With marks, the storey plan names its two columns (beside their rectangles: 52 px wide at
// x = 34 and 814, so the text starts at 34 + 52 + 2 = 88 and 868) and its beam by their marks.
TEST(ModelView, StoreyPlanNamesMembersByTheirMarks) {
    if (!fixture::have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    const Project p = two_storeys();
    const std::vector<std::string> marks = {"K1", "K2", "K3", "K4", "B<1>", "B2"};
    const std::string plan = svg_model_view(p, false, true, 4.0, marks);
    ASSERT_EQ(xmllint_errors(plan), "");
    EXPECT_EQ(count_of(plan, "text", "[@fill='#a33']"), "3");
    const auto text = [&](int k, const char* what) {
        return xmllint_xpath(
            plan, std::string("string(//*[local-name()='text'][@fill='#a33'][") + std::to_string(k) + "]" + what + ")");
    };
    EXPECT_EQ(text(1, ""), "K1");
    EXPECT_EQ(text(1, "/@x"), "88.0");
    EXPECT_EQ(text(2, ""), "K2");
    EXPECT_EQ(text(2, "/@x"), "868.0");
    EXPECT_EQ(text(3, ""), "B<1>");
    EXPECT_EQ(count_of(plan, "text", "[.='K3']"), "0");  // the columns above start here
}

// Three 6 m beams along x at y = 0, 0.05 and 3 m: s = min(780 / 6, 400 / 3) = 130 px/m puts the
// second one's label 6.5 px from the first's, closer than the 8 px text is high, so it is left
// out; the third's, 390 px off, stays.
TEST(ModelView, LabelsThatWouldOverprintAreLeftOut) {
    if (!fixture::have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    Project p;
    p.sections.push_back(fixture::rect_section("B 300x600", 300, 600));
    for (const double y : {0.0, 0.05, 3.0}) {
        fixture::joint(p, 0, y, 4);
        fixture::joint(p, 6, y, 4);
        fixture::frame(p, p.joints.size() - 2, p.joints.size() - 1);
    }
    const std::vector<std::string> marks = {"B1", "B2", "B3"};
    const std::string plan = svg_model_view(p, false, true, 4.0, marks);
    ASSERT_EQ(xmllint_errors(plan), "");
    EXPECT_EQ(count_of(plan, "text", "[@fill='#a33']"), "2");
    EXPECT_EQ(count_of(plan, "text", "[.='B1']"), "1");
    EXPECT_EQ(count_of(plan, "text", "[.='B2']"), "0");
    EXPECT_EQ(count_of(plan, "text", "[.='B3']"), "1");
    EXPECT_EQ(count_of(plan, "line", "[@stroke='#1f5fa8']"), "3");  // every member is still drawn
}

// A wall ending on the storey from below is drawn in its plan as a band of its thickness along
// its top edge: 250 mm at 130 px/m is 32.5 px; the storey below it shows nothing of it.
TEST(ModelView, StoreyPlanDrawsTheWallsFromBelow) {
    if (!fixture::have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    Project p = two_storeys();
    p.slab_types.push_back({});
    p.slab_types.back().thickness_mm = 250;
    const std::size_t a = fixture::area(p, {0, 1, 3, 2});  // z 0 to 4 along x
    p.areas[a].kind = AreaKind::Wall;
    p.areas[a].slab = p.slab_types.size() - 1;
    const std::string plan = svg_model_view(p, false, true, 4.0);
    ASSERT_EQ(xmllint_errors(plan), "");
    EXPECT_EQ(count_of(plan, "line", "[@stroke='#555']"), "1");
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='line'][@stroke='#555']/@stroke-width)"), "32.5");
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='line'][@stroke='#555']/@x1)"), "840.0");
    EXPECT_EQ(xmllint_xpath(plan, "string(//*[local-name()='line'][@stroke='#555']/@x2)"), "60.0");
    EXPECT_EQ(count_of(plan, "polygon", ""), "0");  // not the slab fill of a floor
    EXPECT_EQ(count_of(svg_model_view(p, false, true, 8.0), "line", "[@stroke='#555']"), "0");
}

TEST(ModelView, ObliqueViewRunsThePlanAxesAtThirtyDegrees) {
    if (!fixture::have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    Project p;
    p.sections.push_back(fixture::rect_section("S", 300, 300));
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 2, 0, 0);
    fixture::joint(p, 0, 0, 3);
    fixture::frame(p, 0, 1);
    fixture::frame(p, 0, 2);
    p.frames[1].truss = true;
    const std::string svg = svg_model_view(p, true, false, 0.0);
    ASSERT_EQ(xmllint_errors(svg), "");
    // u = (x − y)·cos 30°, v = −(z + (x + y)·sin 30°·0.5): (0, 0), (1.7321, −0.5), (0, −3);
    // s = min(780 / 1.7321, 400 / 3) = 133.33: joint 0 at (60, 460), joint 1 at (290.9, 393.3)
    const auto line = [&](int k, const char* a) {
        return xmllint_xpath(svg, "string(//*[local-name()='line'][" + std::to_string(k) + "]/@" + a + ")");
    };
    EXPECT_EQ(line(1, "x1"), "60.0");
    EXPECT_EQ(line(1, "y1"), "460.0");
    EXPECT_EQ(line(1, "x2"), "290.9");
    EXPECT_EQ(line(1, "y2"), "393.3");
    EXPECT_EQ(line(2, "y2"), "60.0");
    EXPECT_EQ(line(2, "stroke"), "#8a5cd6");      // the truss member
    EXPECT_EQ(count_of(svg, "circle", ""), "0");  // no grid in the 3D view
}

}  // namespace
}  // namespace tavik
