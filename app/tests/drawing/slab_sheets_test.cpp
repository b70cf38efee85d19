// The slab reinforcement plans and the slab table with its typical section, drawn for small
// hand-made slab models and read back from the DXF by ezdxf.
#include "drawing/slab_sheets.hpp"
#include "drawing/drawings.hpp"
#include "drawing/dxf.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/library.hpp"

#include "dxf_items.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace tavik;
using tavik::fixture::DxfItem;
using tavik::fixture::DxfRead;
using tavik::fixture::EzdxfReader;

namespace {

SlabDesign slab(std::size_t area, double t, double dia, double spacing) {
    SlabDesign s;
    s.area = area, s.h_mm = t, s.lx = s.ly = 5;
    s.bar_x_d = s.bar_y_d = dia, s.bar_x_s = s.bar_y_s = spacing;
    return s;
}

// A rectangle of joints at z, from (x0, y0) to (x1, y1) m, counter-clockwise from (x0, y0).
std::vector<std::size_t> rect(Project& p, double x0, double y0, double x1, double y1, double z) {
    return {fixture::joint(p, x0, y0, z), fixture::joint(p, x1, y0, z), fixture::joint(p, x1, y1, z),
            fixture::joint(p, x0, y1, z)};
}

// Levels 0, 3.5 and 7. At 3.5 two panels side by side, 4 × 5 m (area 0) and 6 × 5 m (area 1), on
// the joints of their shared edge; at 7 a panel with one skewed edge (area 2) and a 4 × 5 m one
// (area 5). A base-level panel (area 3) and a sloping one (area 4) come first in the design list.
struct SlabModel {
    SlabModel() : p(new_project()) {
        p.joints.clear(), p.areas.clear();
        const auto left = rect(p, 0, 0, 4, 5, 3.5);
        const std::size_t b = fixture::joint(p, 10, 0, 3.5), c = fixture::joint(p, 10, 5, 3.5);
        fixture::area(p, left);
        fixture::area(p, {left[1], b, c, left[2]});
        fixture::area(p, {fixture::joint(p, 0, 0, 7), fixture::joint(p, 4, 0, 7), fixture::joint(p, 5, 5, 7),
                          fixture::joint(p, 0, 5, 7)});
        fixture::area(p, rect(p, 0, 0, 4, 5, 0));
        fixture::area(p, {fixture::joint(p, 0, 0, 3.5), fixture::joint(p, 4, 0, 3.5), fixture::joint(p, 4, 5, 7),
                          fixture::joint(p, 0, 5, 7)});
        fixture::area(p, rect(p, 10, 0, 14, 5, 7));
        d.slabs = {slab(3, 150, 13, 100),   slab(4, 200, 16, 100), slab(0, 120, 10, 150),
                   slab(1, 120.4, 10, 150), slab(2, 120, 10, 150), slab(5, 121, 10, 150)};
    }
    Project p;
    DesignResults d;
};

DrawingBuild start(const Project& p, const DesignResults& d, std::uint8_t paper = 0) {
    Project& q = const_cast<Project&>(p);
    q.info.paper = paper;
    return start_drawing_build(DrawingInput{p, nullptr, &d, {}});
}

DxfRead read_back(EzdxfReader& reader, const CadDoc& doc) {
    DxfRead r = fixture::read_dxf_items(reader, write_dxf_document(doc));
    EXPECT_EQ(r.out["errors"], "0") << r.out["error"];
    return r;
}

const DxfItem* only(const DxfRead& r, std::string_view text) {
    const auto t = r.texts(text);
    EXPECT_EQ(t.size(), 1u) << text;
    return t.empty() ? nullptr : t[0];
}

// The items of sheet k.
std::vector<const DxfItem*> on_sheet(const DxfRead& r, const CadDoc& doc, std::size_t k, std::string_view kind,
                                     std::string_view layer) {
    std::vector<const DxfItem*> out;
    const Sheet& s = doc.sheets.at(k);
    for (const DxfItem* i : r.of(kind, layer))
        if (i->v[0] >= s.x && i->v[0] <= s.x + s.width) out.push_back(i);
    return out;
}

struct PanelBox {
    double x0, x1, y0, y1;
};
PanelBox box_of(const DxfItem& outline) {
    PanelBox b{outline.v[0], outline.v[0], outline.v[1], outline.v[1]};
    for (std::size_t k = 0; k + 1 < outline.v.size(); k += 2) {
        b.x0 = std::min(b.x0, outline.v[k]), b.x1 = std::max(b.x1, outline.v[k]);
        b.y0 = std::min(b.y0, outline.v[k + 1]), b.y1 = std::max(b.y1, outline.v[k + 1]);
    }
    return b;
}

bool same(const std::vector<double>& a, const std::vector<DrawPt>& b) {
    if (a.size() != 2 * b.size()) return false;
    for (std::size_t k = 0; k < b.size(); ++k)
        if (std::abs(a[2 * k] - b[k][0]) > 1e-6 || std::abs(a[2 * k + 1] - b[k][1]) > 1e-6) return false;
    return true;
}

std::size_t count_bars(const std::vector<const DxfItem*>& bars, const std::vector<DrawPt>& pts) {
    return std::size_t(std::count_if(bars.begin(), bars.end(), [&](const DxfItem* i) { return same(i->v, pts); }));
}

}  // namespace

// ---------------------------------------------------------------- slab plans

TEST(SlabPlans, LevelsTypesAndTopBars) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const SlabModel m;
    DrawingBuild b = start(m.p, m.d);
    // the plan of 0–14 × 0–5 m with 4 m around it fits A1's 700 × 440 mm at 1:50
    ASSERT_EQ(b.plan_scale, 50);
    draw_slab_plans(b);
    const CadDoc& doc = b.doc;
    ASSERT_EQ(doc.sheets.size(), 2u);  // nothing of the base level, nothing of the sloping panel
    EXPECT_EQ(doc.sheets[0].title, "S-01 DENAH PENULANGAN PELAT Lantai 2 (+3.50)");
    EXPECT_EQ(doc.sheets[1].title, "S-02 DENAH PENULANGAN PELAT Lantai 3 (+7.00)");
    // the record's types: the base-level S1 and the sloping S2 are drawn on no plan; 120, 120.4
    // and 120 on the next level share S3; 121 is S4
    ASSERT_EQ(b.slab_panel_types.size(), 4u);
    EXPECT_EQ(b.slab_panel_types[2].mark, "S3");
    EXPECT_EQ(b.slab_panel_types[2].thickness, 120);
    EXPECT_EQ(b.slab_panel_types[3].thickness, 121);

    const DxfRead r = read_back(reader, doc);
    const double s = 50;
    const auto outlines = on_sheet(r, doc, 0, "LWPOLYLINE", "S-SLAB");
    ASSERT_EQ(outlines.size(), 2u);
    const PanelBox p0 = box_of(*outlines[0]), p1 = box_of(*outlines[1]);
    EXPECT_NEAR(p0.x1 - p0.x0, 4000, 1e-6);
    EXPECT_NEAR(p1.x0, p0.x1, 1e-6);
    const auto bars = on_sheet(r, doc, 0, "LWPOLYLINE", "R-BAR");
    EXPECT_EQ(bars.size(), 11u);  // two bottom bars each; four top bars of panel 0, three of panel 1

    // panel 0: the bottom bars at 0.3 of the span, hooked up 1.2 mm of paper at both ends
    const double yb = p0.y0 + 1500, xb = p0.x0 + 1200;
    EXPECT_EQ(
        count_bars(
            bars,
            {{p0.x0 + 2 * s, yb + 1.2 * s}, {p0.x0 + 2 * s, yb}, {p0.x1 - 2 * s, yb}, {p0.x1 - 2 * s, yb + 1.2 * s}}),
        1u);
    EXPECT_EQ(
        count_bars(
            bars,
            {{xb + 1.2 * s, p0.y0 + 2 * s}, {xb, p0.y0 + 2 * s}, {xb, p0.y1 - 2 * s}, {xb + 1.2 * s, p0.y1 - 2 * s}}),
        1u);
    // the shared edge at x = 4 m: one bar from panel 0 (the smaller area index), ln/4 = 1000 into
    // it with the hook there, 6000/4 = 1500 into panel 1 without one; at 0.8 of the height
    const double xe = p0.x1, ya = p0.y0 + 4000;
    EXPECT_EQ(count_bars(bars, {{xe + 1500, ya}, {xe - 1000, ya}, {xe - 1000, ya - 1.2 * s}}), 1u);
    std::size_t three = 0;
    for (const DxfItem* i : bars) three += i->v.size() == 6;
    EXPECT_EQ(three, 1u);  // panel 1 draws none over that edge
    // an outer edge: from 2 mm of paper inside it to ln/4, hooked at both ends
    EXPECT_EQ(
        count_bars(
            bars,
            {{p0.x0 + 2 * s, ya - 1.2 * s}, {p0.x0 + 2 * s, ya}, {p0.x0 + 1000, ya}, {p0.x0 + 1000, ya - 1.2 * s}}),
        1u);
    const double xa = p0.x0 + 3200;  // the bars over the horizontal edges at 0.8 of the width
    EXPECT_EQ(
        count_bars(
            bars,
            {{xa - 1.2 * s, p0.y0 + 2 * s}, {xa, p0.y0 + 2 * s}, {xa, p0.y0 + 1250}, {xa - 1.2 * s, p0.y0 + 1250}}),
        1u);
    EXPECT_EQ(
        count_bars(
            bars,
            {{xa - 1.2 * s, p0.y1 - 2 * s}, {xa, p0.y1 - 2 * s}, {xa, p0.y1 - 1250}, {xa - 1.2 * s, p0.y1 - 1250}}),
        1u);

    // labels: the bottom bars beside their bars, the shared bar's over its middle
    const auto labels = on_sheet(r, doc, 0, "TEXT", "R-TEXT");
    const auto label_at = [&](std::string_view text, double x, double y, double rot) {
        return std::count_if(labels.begin(), labels.end(), [&](const DxfItem* t) {
            return t->text == text && std::abs(t->v[0] - x) < 1e-6 && std::abs(t->v[1] - y) < 1e-6 && t->v[3] == rot &&
                   t->v[2] == 2.5 * s;
        });
    };
    EXPECT_EQ(label_at("B D10-150", p0.x0 + 2480, yb + 0.8 * s, 0), 1);
    EXPECT_EQ(label_at("B D10-150", xb - 0.8 * s, p0.y0 + 3100, 90), 1);
    EXPECT_EQ(label_at("A D10-150", xe + 250, ya + 0.9 * s, 0), 1);
    // panel marks: both S3, t = 120 (the type's)
    const auto marks = on_sheet(r, doc, 0, "TEXT", "S-LABEL");
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const DxfItem* t) { return t->text == "S3"; }), 2);
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const DxfItem* t) { return t->text == "t = 120"; }), 2);
    const auto circles = on_sheet(r, doc, 0, "CIRCLE", "S-LABEL");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[0]->v[0], p0.x0 + 2320, 1e-6);
    EXPECT_NEAR(circles[0]->v[1], p0.y0 + 2900, 1e-6);
    EXPECT_EQ(circles[0]->v[2], 4 * s);
    const auto notes = on_sheet(r, doc, 0, "TEXT", "S-TEXT");
    EXPECT_EQ(std::count_if(
                  notes.begin(), notes.end(),
                  [&](const DxfItem* t) { return t->text.starts_with("Selimut pelat 20 mm. ") && t->v[1] == 79 * s; }),
              1);

    // the skewed panel on the next level: its edge from (4, 0) to (5, 5) m gets the bar of a
    // vertical edge at its first joint's x, running in x at 0.8 of the height
    const auto outlines2 = on_sheet(r, doc, 1, "LWPOLYLINE", "S-SLAB");
    ASSERT_EQ(outlines2.size(), 2u);
    const PanelBox k = box_of(*outlines2[0]);
    EXPECT_NEAR(k.x1 - k.x0, 5000, 1e-6);
    const auto bars2 = on_sheet(r, doc, 1, "LWPOLYLINE", "R-BAR");
    const double xk = k.x0 + 4000, yk = k.y0 + 4000;
    EXPECT_EQ(
        count_bars(bars2, {{xk - 2 * s, yk - 1.2 * s}, {xk - 2 * s, yk}, {xk - 1250, yk}, {xk - 1250, yk - 1.2 * s}}),
        1u);
    const auto marks2 = on_sheet(r, doc, 1, "TEXT", "S-LABEL");
    EXPECT_EQ(std::count_if(marks2.begin(), marks2.end(), [](const DxfItem* t) { return t->text == "S4"; }), 1);
    EXPECT_EQ(std::count_if(marks2.begin(), marks2.end(), [](const DxfItem* t) { return t->text == "t = 121"; }), 1);
}

TEST(SlabPlans, OneStoreyBuilding) {
    Project p = new_project();
    p.joints.clear(), p.areas.clear();
    fixture::area(p, rect(p, 0, 0, 5, 5, 0));
    fixture::area(p, rect(p, 0, 0, 5, 5, 3));
    DesignResults d;
    d.slabs = {slab(0, 200, 13, 100), slab(1, 120, 10, 200)};
    DrawingBuild b = start(p, d);
    draw_slab_plans(b);
    ASSERT_EQ(b.doc.sheets.size(), 1u);
    EXPECT_EQ(b.doc.sheets[0].title, "S-01 DENAH PENULANGAN PELAT Lantai 2 (+3.00)");
    ASSERT_EQ(b.slab_panel_types.size(), 2u);  // the base slab's type too, in the table
    EXPECT_EQ(b.slab_panel_types[1].thickness, 120);
    EXPECT_EQ(b.slab_panel_types[1].mark, "S2");
}

// ---------------------------------------------------------------- slab table

TEST(SlabTable, RowsSectionAndScale) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    struct Case {
        std::uint8_t paper;
        double scale;
        std::vector<SlabPanelType> types;
        double t, dia;   // the section's
        double heading;  // its heading above the slab's top, model mm
        double oy;       // the slab's top, paper mm
    };
    // the heading 25 mm of paper above the top, but on A1 (1:10) 260 + 6 × 10 = 320 to clear the
    // ln/4 dimensions: their line at 260 and their text up to 260 + 3.3 × 10 = 293
    const std::vector<SlabPanelType> one{{16, 125, 250, 13, 150, "S1", {}}};
    std::vector<SlabPanelType> three = one, forty;
    three.push_back({10, 150, 120, 10, 150, "S2", {}}), three.push_back({10, 200, 130, 10, 200, "S3", {}});
    for (int k = 0; k < 40; ++k) forty.push_back({10, 100.0 + k, 150, 10, 150, "S" + std::to_string(k + 1), {}});
    const std::vector<Case> cases{
        {0, 10, {{10, 150, 150, 10, 150, "S1", {}}, {13, 100, 121, 10, 200, "S2", {}}}, 150, 10, 320, 225},
        {2, 15, {}, 120, 10, 375, 225},     // A2 1:15; no types: t 120, Ø 10
        {1, 25, one, 250, 16, 625, 225},    // A3: 10 × 841 / 420 = 20.02, up to 25; the row at
                                            // 297 − 31 − 7 = 259, the heading's top 225 + 30 = 255
        {1, 25, three, 250, 16, 625, 212},  // the third row at 266 − 21 = 245: the top at 245 − 3 − 30
        {1, 25, forty, 150, 10, 625, 56},   // no lower than 400 + 40 × 25 = 1400 (56 of paper): the
                                            // lowest label 400 + 8 × 25 under the top stays above the
                                            // sheet's title (14 to 27)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + " " + std::to_string(c.types.size()));
        Project p = new_project();
        p.design.cover_slab = 20, p.design.cover_beam = 40;
        DesignResults d;
        DrawingBuild b = start(p, d, c.paper);
        b.slab_panel_types = c.types;
        draw_slab_table_sheet(b);
        ASSERT_EQ(b.doc.sheets.size(), 1u);
        EXPECT_EQ(b.doc.sheets[0].title, "S-01 TABEL PELAT DAN POTONGAN TIPIKAL PELAT");
        EXPECT_EQ(b.doc.sheets[0].scale, c.scale);
        const DxfRead r = read_back(reader, b.doc);
        const double s = c.scale, H = paper_size_of(paper_of(c.paper)).height;
        const double xl = 25 * s, yh = (H - 15 - 16) * s;

        // the rows 7 mm of paper apart, the top columns repeating the bottom ones
        const auto cells = r.of("TEXT", "R-TEXT");
        const auto cell = [&](std::size_t row, double col) -> std::string {
            for (const DxfItem* t : cells)
                if (std::abs(t->v[0] - (xl + col * s)) < 1e-6 &&
                    std::abs(t->v[1] - (yh - 7 * s * double(row + 1))) < 1e-6)
                    return t->text;
            return "";
        };
        if (c.paper == 0) {
            EXPECT_EQ(cell(0, 0), "S1");
            EXPECT_EQ(cell(1, 0), "S2");
            EXPECT_EQ(cell(1, 25), "121");
            EXPECT_EQ(cell(1, 55), "D13-100");
            EXPECT_EQ(cell(1, 105), "D10-200");
            EXPECT_EQ(cell(1, 155), "D13-100");
            EXPECT_EQ(cell(1, 205), "D10-200");
            EXPECT_EQ(cell(0, 155), "D10-150");
        }
        EXPECT_EQ(r.texts("S1").size(), c.types.empty() ? 0u : 1u);
        EXPECT_EQ(r.texts("ATAS ARAH Y").size(), 1u);
        // the section: its soffit at t below the top, the bottom bar at cover + Ø/2 above it, the
        // top bar as far below the top; the dots Ø above the bottom bar, Ø/2 in radius
        const double ox = xl + 20 * s, oy = c.oy * s, t = c.t, dia = c.dia;
        const DxfItem* heading = only(r, "POTONGAN TIPIKAL PELAT  (SKALA 1:" + fixed(s, 0) + ")");
        ASSERT_TRUE(heading);
        EXPECT_NEAR(heading->v[0], ox, 1e-6);
        EXPECT_NEAR(heading->v[1], oy + c.heading, 1e-6);
        if (!c.types.empty() && c.types.size() < 40) {  // the last row 3 mm of paper over the heading
            const DxfItem* last = only(r, "S" + std::to_string(c.types.size()));
            ASSERT_TRUE(last);
            EXPECT_GE(last->v[1] - 3 * s, heading->v[1] + heading->v[2] - 1e-6);
        }
        // the two ln/4 dimensions, their lines and texts all below the heading
        auto dims =
            reader.read(write_dxf_document(b.doc),
                        "tops = []\n"
                        "for d in doc.modelspace().query('DIMENSION'):\n"
                        "    if d.dxf.text != 'ln/4': continue\n"
                        "    top = -1e300\n"
                        "    for e in d.get_geometry_block():\n"
                        "        if e.dxftype() == 'LINE': top = max(top, e.dxf.start[1], e.dxf.end[1])\n"
                        "        if e.dxftype() == 'TEXT': top = max(top, e.dxf.align_point[1] + e.dxf.height)\n"
                        "    tops.append(top)\n"
                        "print('dims', len(tops))\n"
                        "print('top', repr(max(tops)))\n");
        ASSERT_EQ(dims["dims"], "2");
        EXPECT_NEAR(std::stod(dims["top"]), oy + 260 + 4.9 * s, 1e-6);  // its text 2.4 + 2.5 sizes up
        EXPECT_GT(heading->v[1], std::stod(dims["top"]));
        const auto conc = r.of("LWPOLYLINE", "R-CONC");
        ASSERT_EQ(conc.size(), 3u);
        EXPECT_TRUE(same(conc[2]->v, {{ox, oy - 400},
                                      {ox + 250, oy - 400},
                                      {ox + 250, oy - t},
                                      {ox + 3250, oy - t},
                                      {ox + 3250, oy - 400},
                                      {ox + 3500, oy - 400},
                                      {ox + 3500, oy - t},
                                      {ox + 4100, oy - t}}));
        const double yb = oy - t + 20 + dia / 2, yt = oy - 20 - dia / 2;  // 150, Ø10, cover 20: 25 above and below
        const auto bars = r.of("LWPOLYLINE", "R-BAR");
        EXPECT_EQ(count_bars(bars, {{ox + 40, yb + 150}, {ox + 40, yb}, {ox + 4080, yb}}), 1u);
        EXPECT_EQ(count_bars(bars, {{ox + 40, yt - 150}, {ox + 40, yt}, {ox + 1000, yt}, {ox + 1000, yt - 60}}), 1u);
        EXPECT_EQ(count_bars(bars, {{ox + 2500, yt - 60}, {ox + 2500, yt}, {ox + 4080, yt}}), 1u);
        const auto dots = r.of("CIRCLE", "R-BAR");
        ASSERT_EQ(dots.size(), 12u);
        EXPECT_NEAR(dots[0]->v[0], ox + 400, 1e-6);
        EXPECT_NEAR(dots[11]->v[0], ox + 3100, 1e-6);
        EXPECT_NEAR(dots[0]->v[1], yb + dia, 1e-6);
        EXPECT_NEAR(dots[0]->v[2], dia / 2, 1e-9);
        EXPECT_EQ(r.texts("BALOK TEPI    selimut pelat 20 mm, selimut balok 40 mm. Panjang penyaluran dan sambungan "
                          "lewatan lihat CATATAN UMUM.")
                      .size(),
                  1u);
    }
}

TEST(SlabSheets, OnlyWithSlabDesigns) {
    fixture::DrawnFrame f = fixture::two_by_two_frame();
    const auto titles = [](const Project& p, const DesignResults& d) {
        std::vector<std::string> out;
        for (const Sheet& s :
             build_drawing_set(DrawingInput{p, nullptr, &d, {}}, DrawingOutput::PreviewOnly).preview.sheets)
            out.push_back(s.title);
        return out;
    };
    const auto with = titles(f.p, f.d);
    const auto ends = [&](std::string_view end) {
        return std::count_if(with.begin(), with.end(), [&](const std::string& t) { return t.ends_with(end); });
    };
    EXPECT_EQ(ends(" DENAH PENULANGAN PELAT Lantai 2 (+3.50)"), 1);
    EXPECT_EQ(ends(" DENAH PENULANGAN PELAT Lantai 3 (+7.00)"), 1);
    EXPECT_EQ(ends(" TABEL PELAT DAN POTONGAN TIPIKAL PELAT"), 1);
    // the table right after the last plan
    const auto plan = std::find_if(with.begin(), with.end(), [](const std::string& t) {
        return t.ends_with(" DENAH PENULANGAN PELAT Lantai 3 (+7.00)");
    });
    ASSERT_NE(plan, with.end());
    ASSERT_NE(plan + 1, with.end());
    EXPECT_TRUE(plan[1].ends_with(" TABEL PELAT DAN POTONGAN TIPIKAL PELAT"));
    f.d.slabs.clear();
    for (const std::string& t : titles(f.p, f.d)) {
        EXPECT_EQ(t.find("PENULANGAN PELAT"), std::string::npos) << t;
        EXPECT_EQ(t.find("TABEL PELAT"), std::string::npos) << t;
    }
}
