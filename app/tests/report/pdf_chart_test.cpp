// A chart's SVG read into the shapes and texts a PDF page paints: geometry and paint worked by
// hand through the view box, the texts' places and styles, what paints nothing left out, and
// the SVG the reader does not follow refused whole.
#include "report/pdf_chart.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavik {
namespace {

// Both arguments go in verbatim, with nothing escaped or checked, so a test can pass broken markup
// on purpose. The root always gets the SVG namespace and a closing tag; cases about the root
// itself are written out by hand instead.
std::string svg_of(const std::string& root_attrs, const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + root_attrs + ">" + body + "</svg>";
}

// An item is either a shape or a text. A wrong index throws from at() and a wrong kind throws from
// std::get, so a misplaced item fails the test instead of being misread. The reference points into
// p, which must outlive it.
const ChartShape& shape_at(const ChartPicture& p, std::size_t k) { return std::get<ChartShape>(p.items.at(k)); }
const ChartText& text_at(const ChartPicture& p, std::size_t k) { return std::get<ChartText>(p.items.at(k)); }

// Points have been through the view box's scaling, so they are compared within 1e-9 pixels and not
// for exact equality.
void expect_point(const std::array<double, 2>& got, double x, double y) {
    EXPECT_NEAR(got[0], x, 1e-9);
    EXPECT_NEAR(got[1], y, 1e-9);
}

// 200 × 100 pixels showing a view box of 100 × 50: two pixels a unit; the root's stroke and
// its width handed down.
TEST(PdfChart, ShapesKeepTheirGeometryAndPaint) {
    // Items come out in document order, so the index passed to shape_at below is the element's
    // place in this list. The XML comment takes no index, which leaves the last polyline at 6.
    const std::string svg =
        svg_of("width='200' height='100' viewBox='0 0 100 50' stroke='#123' stroke-width='1.5'",
               "<rect width='100%' height='50%' fill='white'/>"
               "<circle cx='10' cy='10' r='5' fill='#f00' stroke='none'/>"
               "<line x1='0' y1='0' x2='50' y2='0' stroke-dasharray='4 2' stroke-linecap='round'/>"
               "<polyline points='0,40 10,30 20,40' fill='none' stroke='#00f' stroke-opacity='0.5'/>"
               "<polygon points='60,10 90,10 75,40' fill='#abc' fill-opacity='0.45' stroke-linejoin='bevel'/>"
               "<rect x='10' y='10' width='20' height='10' rx='4' fill='none'/>"
               "<!-- a note --><polyline points='0,0 5,5' fill='none' stroke-miterlimit='2'/>");
    const std::optional<ChartPicture> p = read_chart_svg(svg);
    // The lines below dereference p, so an unread SVG has to end the test here.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 200.0);
    EXPECT_EQ(p->height, 100.0);
    ASSERT_EQ(p->items.size(), 7u);

    // the rectangle's percentages of the view box: 100 × 25 units
    const ChartShape& box = shape_at(*p, 0);
    // M and L take one point each and Z none, so points[2] is the corner opposite the start: (100,
    // 25) units become (200, 50) pixels.
    EXPECT_EQ(box.shapes.ops, "MLLLZ");
    expect_point(box.shapes.points[2], 200.0, 50.0);
    EXPECT_EQ(box.paint.fill, (Rgb{255, 255, 255}));
    // The rectangle names no stroke, so this is the root's #123, each digit doubled.
    EXPECT_EQ(box.paint.stroke, (Rgb{0x11, 0x22, 0x33}));
    // Stroke widths scale with the geometry: 1.5 units at two pixels a unit make 3.
    EXPECT_DOUBLE_EQ(box.paint.width, 3.0);
    // A filled shape does not count as a line even when stroked; items 2 and 6, opaque strokes
    // without a fill, do.
    EXPECT_FALSE(box.line);
    // reaching out by half the default mitre limit (4) times the width
    EXPECT_DOUBLE_EQ(box.box[0], -6.0);
    // The bottom edge at 50 plus the same reach, 3 · 4 / 2 = 6.
    EXPECT_DOUBLE_EQ(box.box[3], 56.0);

    // four quarters from (cx + r, cy); the first ends at (cx, cy + r), its controls kappa·r
    // along the tangents: 5 · 0.5523 = 2.761 units
    const ChartShape& dot = shape_at(*p, 1);
    // Each C takes three points, two controls and an end, so the first quarter ends at points[3]
    // and the last one at the back, on the starting point again.
    EXPECT_EQ(dot.shapes.ops, "MCCCCZ");
    expect_point(dot.shapes.points[0], 30.0, 20.0);
    expect_point(dot.shapes.points[1], 30.0, 20.0 + 2.0 * 5.0 * 0.5522847498307936);
    expect_point(dot.shapes.points[3], 20.0, 30.0);
    expect_point(dot.shapes.points.back(), 30.0, 20.0);
    // The element's own stroke='none' overrides the stroke handed down by the root.
    EXPECT_FALSE(dot.paint.stroke);

    // a line is never filled, though the fill (black by default) is handed down
    const ChartShape& dashed = shape_at(*p, 2);
    EXPECT_EQ(dashed.shapes.ops, "ML");
    EXPECT_FALSE(dashed.paint.fill);
    // Dash lengths are in units like the widths, so 4 and 2 double.
    EXPECT_EQ(dashed.paint.dash, (std::vector<double>{8.0, 4.0}));
    EXPECT_EQ(dashed.paint.cap, LineCap::Round);
    EXPECT_TRUE(dashed.line);

    const ChartShape& faint = shape_at(*p, 3);
    EXPECT_EQ(faint.shapes.ops, "MLL");
    EXPECT_DOUBLE_EQ(faint.paint.stroke_opacity, 0.5);
    EXPECT_FALSE(faint.line);  // translucent

    const ChartShape& area = shape_at(*p, 4);
    EXPECT_EQ(area.shapes.ops, "MLLZ");
    expect_point(area.shapes.points[2], 150.0, 80.0);
    EXPECT_DOUBLE_EQ(area.paint.fill_opacity, 0.45);
    EXPECT_EQ(area.paint.join, LineJoin::Bevel);

    // corners of radius 4 (ry taken from rx): straight edges between the quarters
    const ChartShape& rounded = shape_at(*p, 5);
    EXPECT_EQ(rounded.shapes.ops, "MLCLCLCLCZ");
    expect_point(rounded.shapes.points[0], 28.0, 20.0);
    // The top edge runs from x = 10 + 4 to x = 30 − 4 units, which is 28 to 52 pixels.
    expect_point(rounded.shapes.points[1], 52.0, 20.0);
    // Points 2 to 4 belong to the first corner's curve, which ends on the right edge at (30, 14)
    // units.
    expect_point(rounded.shapes.points[4], 60.0, 28.0);

    // The mitre limit is a ratio to the stroke width, so unlike the width it is not scaled.
    EXPECT_DOUBLE_EQ(shape_at(*p, 6).paint.miter_limit, 2.0);
    EXPECT_TRUE(shape_at(*p, 6).line);
}

// Leaving an element out differs from refusing the SVG: the picture is still returned, just
// without it.
TEST(PdfChart, ElementsThatPaintNothingAreLeftOut) {
    // This root hands down no stroke, so the second line has nothing to paint with, while the
    // first has a colour but zero width. A polyline of one point has no segment to draw.
    const std::string svg = svg_of("width='100' height='100'",
                                   "<rect width='0' height='10'/>"
                                   "<circle cx='5' cy='5' r='0'/>"
                                   "<rect width='10' height='10' fill='none'/>"
                                   "<rect width='10' height='10' fill='#000' fill-opacity='0'/>"
                                   "<line x1='0' y1='0' x2='9' y2='9' stroke='#000' stroke-width='0'/>"
                                   "<line x1='0' y1='0' x2='9' y2='9'/>"
                                   "<polyline points='1,1' fill='none' stroke='#000'/>"
                                   "<text x='1' y='9'>  </text><text x='1' y='9' fill='none'>x</text>"
                                   "<title>judul</title><desc/>"
                                   "<rect x='1' y='1' width='2' height='2'/>");
    const std::optional<ChartPicture> p = read_chart_svg(svg);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->items.size(), 1u);  // the last square, filled black by default
    EXPECT_EQ(shape_at(*p, 0).paint.fill, (Rgb{0, 0, 0}));
}

TEST(PdfChart, TextsTakeTheirPlaceAndStyle) {
    // 200 × 100 pixels showing a view box of 100 × 40: scale 2, the box centred 10 px down
    const std::string svg = svg_of("width='200' height='100' viewBox='0 0 100 40' font-family='Arial' font-size='10'",
                                   "<text x='50' y='20' text-anchor='middle' fill='#abc'>A &amp;  B\n C</text>"
                                   "<text x='90.5' y='30' font-size='8px' text-anchor='end'>Z&#8804;&#x3C6;</text>"
                                   "<text x='14' y='30' transform='rotate(-90 14 30)' text-anchor='middle'>Sa</text>"
                                   "<text x='10' y='10' transform='rotate(90)' font-weight='bold'>turun</text>"
                                   "<text x='5' y='35' font-family=\"'DejaVu Sans Mono', sans-serif\">mono</text>"
                                   "<text x='5' y='35' dominant-baseline='middle' font-weight='normal'>tengah</text>");
    const std::optional<ChartPicture> p = read_chart_svg(svg);
    ASSERT_TRUE(p);
    // One row for each text, in document order. Places and sizes are in pixels with y downwards,
    // but degrees run counter-clockwise, the opposite of SVG's rotate: rotate(-90) is expected as
    // 90.
    struct Expected {
        const char* text;
        double x, y, size, degrees;
        Rgb colour;
        TextAnchor anchor;
        bool bold, shifted;
        BuiltinFont font;
    };
    // SVG's initial fill, expected wherever neither the text nor the root names one.
    constexpr Rgb black{0, 0, 0};
    // rotate(90) about the origin takes (10, 10) to (−10, 10): (−20, 30) in pixels, the glyphs
    // turned clockwise on the page; a rotation about the anchor keeps it in place
    const Expected want[] = {
        {"A & B C", 100.0, 50.0, 20.0, 0.0, Rgb{0xAA, 0xBB, 0xCC}, TextAnchor::Middle, false, false, BuiltinFont::Sans},
        {"Z\u2264\u03C6", 181.0, 70.0, 16.0, 0.0, black, TextAnchor::End, false, false, BuiltinFont::Sans},
        {"Sa", 28.0, 70.0, 20.0, 90.0, black, TextAnchor::Middle, false, false, BuiltinFont::Sans},
        {"turun", -20.0, 30.0, 20.0, -90.0, black, TextAnchor::Start, true, false, BuiltinFont::Sans},
        {"mono", 10.0, 80.0, 20.0, 0.0, black, TextAnchor::Start, false, false, BuiltinFont::Mono},
        {"tengah", 10.0, 80.0, 20.0, 0.0, black, TextAnchor::Start, false, true, BuiltinFont::Sans},
    };
    // The first row worked through: x = 50 · 2 = 100, y = 20 · 2 + 10 = 50, size 10 · 2 = 20. The
    // 10 is half the height left over, (100 − 40 · 2) / 2. The second text's own 8px is in units
    // too and gives 16.
    ASSERT_EQ(p->items.size(), std::size(want));
    for (std::size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(want[k].text);
        const ChartText& t = text_at(*p, k);
        // Runs of spaces and line breaks shrink to one space, and named, decimal and hexadecimal
        // character references are decoded to UTF-8.
        EXPECT_EQ(t.text, want[k].text);
        EXPECT_NEAR(t.x, want[k].x, 1e-9);
        EXPECT_NEAR(t.y, want[k].y, 1e-9);
        EXPECT_DOUBLE_EQ(t.size, want[k].size);
        EXPECT_DOUBLE_EQ(t.degrees, want[k].degrees);
        EXPECT_EQ(t.colour, want[k].colour);
        EXPECT_EQ(t.anchor, want[k].anchor);
        EXPECT_EQ(t.bold, want[k].bold);
        EXPECT_EQ(t.shifted, want[k].shifted);
        // The family list decides the font: the quoted DejaVu Sans Mono selects the monospaced
        // one, while the root's Arial gives the proportional one.
        EXPECT_EQ(t.font, want[k].font);
    }
}

// Refusal has to cover the whole SVG, because the report draws a chart it cannot read as a picture
// through the SVG renderer. A partial reading would silently lose the parts not understood.
TEST(PdfChart, AnSvgItDoesNotFollowIsNotRead) {
    // Several cases sit just outside what the tests above accept: fill-opacity on a text instead
    // of a shape, a transform on a line, scale instead of rotate, five coordinates in a polyline,
    // and a percentage on the root's width, where no view box can resolve it. The last ones break
    // the document itself, down to an empty string.
    const std::string cases[] = {
        svg_of("width='10' height='10'", "<g stroke='#000'><line x1='0' y1='0' x2='9' y2='9'/></g>"),
        svg_of("width='10' height='10'", "<path d='M0 0L9 9' stroke='#000'/>"),
        svg_of("width='10' height='10'", "<line x1='0' y1='0' x2='9' y2='9' stroke='#000' transform='rotate(9)'/>"),
        svg_of("width='10' height='10'", "<line x1='0' y1='0' x2='9' y2='9' style='stroke:#000'/>"),
        svg_of("width='10' height='10'", "<rect width='9' height='9' fill='url(#g)'/>"),
        svg_of("width='10' height='10'", "<rect width='9' height='9' stroke='#000' opacity='0.5'/>"),
        svg_of("width='10' height='10'", "<polyline points='0,0 10,10 20' fill='none' stroke='#000'/>"),
        svg_of("width='10' height='10'", "<text x='1' y='9' font-size='9'>a<tspan fill='red'>b</tspan></text>"),
        svg_of("width='10' height='10'", "<text x='1' y='9' font-size='9'>&nbsp;</text>"),
        svg_of("width='10' height='10'", "<text x='1 5' y='9' font-size='9'>dua x</text>"),
        svg_of("width='10' height='10'", "<text x='1' y='9' font-size='1em'>em</text>"),
        svg_of("width='10' height='10'", "<text x='1' y='9' fill-opacity='0.5'>pudar</text>"),
        svg_of("width='10' height='10'", "<text x='1' y='9' transform='scale(2)'>besar</text>"),
        svg_of("width='10' height='10' font-style='italic'", "<text x='1' y='9'>miring</text>"),
        svg_of("width='10' height='10' opacity='0.5'", "<rect width='9' height='9'/>"),
        svg_of("width='10' height='10'", "teks lepas"),
        svg_of("width='10' height='10'", "<text x='1' y='9' font-size='9'>terpotong"),
        svg_of("width='10%' height='10'", ""),
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><line x1='0' y1='0' x2='9' y2='9' "
        "stroke='#000'/>",
        "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'></svg>",
        "<html><line x1='0' y1='0' x2='9' y2='9' stroke='#000'/></html>",
        "<svg width='10' height='10' <line/></svg>",
        "<svg xmlns='http://www.w3.org/2000/svg'></svg>",
        "",
    };
    for (const std::string& svg : cases) {
        SCOPED_TRACE(svg);
        // EXPECT lets the remaining cases run after a failure, and the trace prints the SVG that
        // was wrongly read.
        EXPECT_FALSE(read_chart_svg(svg));
    }
}

}  // namespace
}  // namespace tavik
