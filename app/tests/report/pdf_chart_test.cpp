// A chart's SVG simplified for the PDF: merged strokes checked by xmllint and by drawing the
// picture before and after with the SVG renderer, the texts taken out with their place worked
// by hand, and what the reader does not follow left as written.
#include "report/pdf_chart.hpp"

#include "document/svg_raster.hpp"
#include "fixtures/html_probe.hpp"
#include "io/png.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavik {
namespace {

using fixture::xmllint_xpath;

std::string svg_of(const std::string& root_attrs, const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + root_attrs + ">" + body + "</svg>";
}

// The largest channel difference and the number of pixels that differ by more than `tol`.
std::pair<int, int> pixel_difference(const std::string& a, const std::string& b, int tol) {
    const auto ra = rasterize_svg(a, 1.0f), rb = rasterize_svg(b, 1.0f);
    EXPECT_TRUE(ra && rb);
    if (!ra || !rb) return {255, -1};
    const auto ia = png_to_texture(ra->png), ib = png_to_texture(rb->png);
    EXPECT_TRUE(ia && ib && ia->pixels.size() == ib->pixels.size());
    if (!ia || !ib || ia->pixels.size() != ib->pixels.size()) return {255, -1};
    int worst = 0, n = 0;
    for (std::size_t k = 0; k < ia->pixels.size(); k += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(ia->pixels[k + c]) - int(ib->pixels[k + c])));
        worst = std::max(worst, d);
        n += d > tol;
    }
    return {worst, n};
}

TEST(PdfChart, StrokesOfOneStyleBecomeOnePathDrawnTheSame) {
    TAVIK_REQUIRE_XMLLINT();
    // two styles interleaved, a filled rectangle that ends the run, then a dashed pair
    const std::string svg =
        svg_of("width='200' height='120' viewBox='0 0 200 120'",
               "<rect width='200' height='120' fill='white'/>"
               "<line x1='10' y1='10' x2='90' y2='10' stroke='#333' stroke-width='2'/>"
               "<polyline points='10,20 50,40 90,20' fill='none' stroke='#c0392b' stroke-width='1.5'/>"
               "<line x1='10' y1='50' x2='90' y2='50' stroke='#333' stroke-width='2'/>"
               "<polyline points='10,60 50,80 90,60' fill='none' stroke='#c0392b' stroke-width='1.5'/>"
               "<rect x='100' y='5' width='20' height='20' fill='#1d4e89'/>"
               "<line x1='110' y1='40' x2='190' y2='40' stroke='#000' stroke-dasharray='6 4'/>"
               "<line x1='110' y1='60' x2='190' y2='60' stroke='#000' stroke-dasharray='6 4'/>");
    const PdfChart c = simplify_chart_svg(svg);
    EXPECT_TRUE(c.texts.empty());
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='path'])"), "3");
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='line' or local-name()='polyline'])"), "0");
    // the styles in the order they first appear, the rectangle after the first two paths
    EXPECT_EQ(xmllint_xpath(c.svg, "string((//*[local-name()='path'])[1]/@d)"), "M10 10L90 10M10 50L90 50");
    EXPECT_EQ(xmllint_xpath(c.svg, "string((//*[local-name()='path'])[2]/@d)"), "M10 20L50 40 90 20M10 60L50 80 90 60");
    EXPECT_EQ(xmllint_xpath(c.svg, "string((//*[local-name()='path'])[2]/@stroke-width)"), "1.5");
    EXPECT_EQ(xmllint_xpath(c.svg, "string((//*[local-name()='path'])[3]/preceding-sibling::*[1]/@fill)"), "#1d4e89");
    EXPECT_EQ(xmllint_xpath(c.svg, "string((//*[local-name()='path'])[3]/@stroke-dasharray)"), "6 4");
    const auto [worst, n] = pixel_difference(svg, c.svg, 8);
    EXPECT_LE(worst, 40);  // anti-aliasing only
    EXPECT_EQ(n, 0) << "largest difference " << worst;
}

// Lines meeting end to end become polylines, each going on along the straightest line (a turn
// under 60°) and a straight run one line; a line drawn twice is drawn once, one of no length not
// at all; a dashed style keeps each line its own piece.
TEST(PdfChart, LinesMeetingEndToEndBecomePolylines) {
    TAVIK_REQUIRE_XMLLINT();
    const std::string once =
        "<line x1='10' y1='10' x2='50' y2='10' stroke='#000' stroke-width='3'/>"
        "<line x1='90' y1='10' x2='50' y2='10' stroke='#000' stroke-width='3'/>"
        "<line x1='50' y1='10' x2='50' y2='50' stroke='#000' stroke-width='3'/>";
    const std::string svg = svg_of("width='120' height='70'",
                                   "<rect width='120' height='70' fill='white'/>" + once +
                                       "<line x1='10' y1='10' x2='50' y2='10' stroke='#000' stroke-width='3'/>"
                                       "<line x1='30' y1='60' x2='30' y2='60' stroke='#000' stroke-width='3'/>"
                                       "<line x1='10' y1='30' x2='50' y2='30' stroke='#000' stroke-width='3'/>"
                                       "<line x1='50' y1='30' x2='90' y2='53.1' stroke='#000' stroke-width='3'/>"
                                       "<line x1='10' y1='65' x2='40' y2='65' stroke='#000' stroke-dasharray='4 2'/>"
                                       "<line x1='40' y1='65' x2='70' y2='65' stroke='#000' stroke-dasharray='4 2'/>");
    const PdfChart c = simplify_chart_svg(svg);
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='path'])"), "2");
    const auto d = [&](int k) {
        return xmllint_xpath(c.svg, "string((//*[local-name()='path'])[" + std::to_string(k) + "]/@d)");
    };
    EXPECT_EQ(d(1), "M10 10L90 10M10 30L50 30 90 53.1M50 10L50 50");
    EXPECT_EQ(d(2), "M10 65L40 65M40 65L70 65");
    // drawn as the lines drawn once each (twice, a line's soft edge is darker): the 30° bend
    // joined with a bevel fills only the notch between the two lines' ends
    std::string drawn_once = svg;
    drawn_once.erase(drawn_once.find("<line", drawn_once.find(once) + once.size()), once.find("/>") + 2);
    ASSERT_EQ(simplify_chart_svg(drawn_once).svg, c.svg);
    const auto [worst, n] = pixel_difference(drawn_once, c.svg, 64);
    EXPECT_LE(n, 2) << "largest difference " << worst;
}

// The renderer slows down with many pieces in one path: a long run is split.
TEST(PdfChart, ManyLinesMakeSeveralPaths) {
    TAVIK_REQUIRE_XMLLINT();
    std::string body;
    for (int k = 0; k < 300; ++k)
        body += "<line x1='" + std::to_string(k) + "' y1='0' x2='" + std::to_string(k) + "' y2='9' stroke='#000'/>";
    const PdfChart c = simplify_chart_svg(svg_of("width='300' height='10'", body));
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='path'])"), "3");
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='path'][@stroke='#000'][@stroke-linejoin='bevel'])"), "3");
}

TEST(PdfChart, StrokesThatAreNotPlainStayAsWritten) {
    TAVIK_REQUIRE_XMLLINT();
    // a filled polyline, a translucent line, a turned line and an odd point list
    const std::string svg = svg_of("width='100' height='100'",
                                   "<polyline points='0,0 10,10 20,0' stroke='#000'/>"
                                   "<line x1='0' y1='0' x2='9' y2='9' stroke='#000' stroke-opacity='0.5'/>"
                                   "<line x1='0' y1='0' x2='9' y2='9' stroke='#000' transform='rotate(9)'/>"
                                   "<polyline points='0,0 10,10 20' fill='none' stroke='#000'/>");
    const PdfChart c = simplify_chart_svg(svg);
    EXPECT_EQ(c.svg, svg);
}

TEST(PdfChart, PlainTextsAreTakenOutWithTheirPlace) {
    // 200 × 100 pixels showing a view box of 100 × 40: scale 2, the box centred 10 px down
    const std::string svg = svg_of("width='200' height='100' viewBox='0 0 100 40' font-family='Arial' font-size='10'",
                                   "<rect width='100' height='40' fill='white'/>"
                                   "<text x='50' y='20' text-anchor='middle' fill='#abc'>A &amp;  B\n C</text>"
                                   "<text x='90.5' y='30' font-size='8px' text-anchor='end'>Z&#8804;&#x3C6;</text>"
                                   "<text x='5' y='35' fill='white' font-weight='normal'>kiri</text>"
                                   "<text x='5' y='35'>  </text>");
    const PdfChart c = simplify_chart_svg(svg);
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='text'])"), "0");
    EXPECT_EQ(xmllint_xpath(c.svg, "count(//*[local-name()='rect'])"), "1");
    struct Expected {
        const char* text;
        double x, y, size;
        Rgb colour;
        TextAnchor anchor;
    };
    const Expected want[] = {{"A & B C", 100.0, 50.0, 20.0, Rgb{0xAA, 0xBB, 0xCC}, TextAnchor::Middle},
                             {"Z\u2264\u03C6", 181.0, 70.0, 16.0, Rgb{0, 0, 0}, TextAnchor::End},
                             {"kiri", 10.0, 80.0, 20.0, Rgb{255, 255, 255}, TextAnchor::Start}};
    ASSERT_EQ(c.texts.size(), std::size(want));  // the blank text draws nothing
    for (std::size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(want[k].text);
        EXPECT_EQ(c.texts[k].text, want[k].text);
        EXPECT_DOUBLE_EQ(c.texts[k].x, want[k].x);
        EXPECT_DOUBLE_EQ(c.texts[k].y, want[k].y);
        EXPECT_DOUBLE_EQ(c.texts[k].size, want[k].size);
        EXPECT_EQ(c.texts[k].colour, want[k].colour);
        EXPECT_EQ(c.texts[k].anchor, want[k].anchor);
    }
}

TEST(PdfChart, TextsItCannotDrawStayInThePicture) {
    TAVIK_REQUIRE_XMLLINT();
    const char* kept[] = {
        "<text x='1' y='9' font-size='9' font-weight='bold'>tebal</text>",
        "<text x='1' y='9' font-size='9' transform='rotate(-90 1 9)'>putar</text>",
        "<text x='1' y='9' font-size='9' dominant-baseline='middle'>tengah</text>",
        "<text x='1' y='9' font-size='9' font-family='monospace'>mono</text>",
        "<text x='1' y='9' font-size='9'>a<tspan fill='red'>b</tspan></text>",
        "<text x='1' y='9'>tanpa ukuran</text>",
        "<text x='1' y='9' font-size='9'>&nbsp;</text>",
        "<text x='1' y='9' font-size='9' fill='url(#g)'>cat</text>",
        "<text x='1 5' y='9' font-size='9'>dua x</text>",
        "<text x='1' y='9' font-size='1em'>em</text>",
    };
    for (const char* t : kept) {
        SCOPED_TRACE(t);
        const std::string svg = svg_of("width='100' height='20'", t);
        const PdfChart c = simplify_chart_svg(svg);
        EXPECT_TRUE(c.texts.empty());
        EXPECT_EQ(c.svg, svg);
    }
    // a root whose own attributes a text would inherit keeps every text
    const std::string turned =
        svg_of("width='100' height='20' font-size='9' font-style='italic'", "<text x='1' y='9'>miring</text>");
    EXPECT_TRUE(simplify_chart_svg(turned).texts.empty());
}

TEST(PdfChart, AnSvgItDoesNotFollowComesBackUnchanged) {
    const std::string cases[] = {
        svg_of("width='10' height='10'", "<g stroke='#000'><line x1='0' y1='0' x2='9' y2='9'/></g>"),
        svg_of("width='10' height='10'", "<text x='1' y='9' font-size='9'>terpotong"),
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><line x1='0' y1='0' x2='9' y2='9' "
        "stroke='#000'/>",
        "<html><line x1='0' y1='0' x2='9' y2='9' stroke='#000'/></html>",
        "<svg width='10' height='10' <line/></svg>",
        "",
    };
    for (const std::string& svg : cases) {
        SCOPED_TRACE(svg);
        const PdfChart c = simplify_chart_svg(svg);
        EXPECT_EQ(c.svg, svg);
        EXPECT_TRUE(c.texts.empty());
    }
}

}  // namespace
}  // namespace tavik
