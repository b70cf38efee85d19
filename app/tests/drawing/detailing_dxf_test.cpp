// The member detailing drawing, read back with ezdxf: the worked beam zone and its neighbours,
// the blocks of twelve beams, the columns after them, an empty design, and the sample building's
// drawing set with its member sheets.
#include "drawing/detailing_dxf.hpp"
#include "base/format.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using tavik::fixture::EzdxfReader;

namespace {

BeamDesign beam(std::size_t frame, double b, std::vector<BeamZone> zones) {
    BeamDesign r;
    r.frame = frame, r.b = b, r.h = 500, r.bar_d = 19, r.stirrup_d = 10;
    r.zones = std::move(zones);
    return r;
}

BeamZone zone(const char* name, std::uint32_t top, std::uint32_t bottom, double s) {
    BeamZone z;
    z.name = name, z.n_top = top, z.n_bot = bottom, z.s = s;
    return z;
}

std::vector<BeamZone> worked_zones() {
    return {zone("Tumpuan I", 3, 2, 100), zone("Lapangan", 2, 3, 150), zone("Tumpuan J", 3, 2, 100)};
}

ColumnDesign column(std::size_t frame, double b, double h) {
    ColumnDesign c;
    c.frame = frame, c.b = b, c.h = h, c.bar_d = 19, c.tie_d = 10, c.tie_s = 100, c.n_bars = 4, c.legs_u = 2,
    c.legs_v = 2;
    return c;
}

// Python over `doc`: the extent of a layer's lines in a window, the circles in it, the texts
// by their start, and the R-CONC outlines (four lines each) that overlap another.
const char* k_helpers = R"(msp = doc.modelspace()
def box(layer, x0, x1, y0, y1):
    pts = [(p.x, p.y) for e in msp.query('LINE') if e.dxf.layer == layer for p in (e.dxf.start, e.dxf.end)
           if x0 <= p.x <= x1 and y0 <= p.y <= y1]
    return ' '.join('%g' % v for v in (min(q[0] for q in pts), min(q[1] for q in pts), max(q[0] for q in pts), max(q[1] for q in pts))) if pts else 'none'
def circles(x0, x1, y0, y1):
    return ' '.join('(%g,%g,%g)' % (c.dxf.center.x, c.dxf.center.y, c.dxf.radius) for c in msp.query('CIRCLE')
                    if c.dxf.layer == 'R-BAR' and x0 <= c.dxf.center.x <= x1 and y0 <= c.dxf.center.y <= y1)
def text(start):
    return ' | '.join('%s @ %g %g' % (t.dxf.text, t.dxf.align_point.x, t.dxf.align_point.y) for t in msp.query('TEXT') if t.dxf.text.startswith(start))
ls = [e for e in msp.query('LINE') if e.dxf.layer == 'R-CONC']
rs = []
for k in range(0, len(ls) - 3, 4):
    xs = [p.x for e in ls[k:k + 4] for p in (e.dxf.start, e.dxf.end)]
    ys = [p.y for e in ls[k:k + 4] for p in (e.dxf.start, e.dxf.end)]
    rs.append((min(xs), max(xs), min(ys), max(ys)))
print('outlines', len(rs))
print('overlaps', sum(1 for i in range(len(rs)) for j in range(i) if rs[i][0] < rs[j][1] and rs[j][0] < rs[i][1] and rs[i][2] < rs[j][3] and rs[j][2] < rs[i][3]))
)";

}  // namespace

TEST(DetailingDxf, WorkedZoneAndItsNeighbours) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Project p = new_project();
    p.design.cover_beam = 40;
    DesignResults d;
    d.beams = {beam(0, 300, worked_zones()), beam(1, 300, worked_zones()),
               beam(2, 300, {zone("Tumpuan I", 1, 0, 100)})};
    auto out = reader.read(export_detailing_dxf(p, d), std::string(k_helpers) +
                                                           "print('outline', box('R-CONC', -400, 400, -400, 400))\n"
                                                           "print('stirrup', box('R-STIRRUP', -400, 400, -400, 400))\n"
                                                           "print('bars', circles(-400, 400, -400, 400))\n"
                                                           "print('zone1', box('R-CONC', 500, 1300, -400, 400))\n"
                                                           "print('title', text('B1 Tumpuan I'))\n"
                                                           "print('zonebars', text('3D19 / 2D19'))\n"
                                                           "print('next', text('B2 Tumpuan I'))\n"
                                                           "print('few', circles(-400, 400, -2900, -2300))\n"
                                                           "print('fewbars', text('1D19'))\n");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    EXPECT_EQ(out["version"], "AC1009");
    // b 300, h 500; the stirrup inset by the 40 cover; a = 40 + 10 + 9.5 = 59.5, so the bars lie
    // at ±(150 − 59.5) = ±90.5 and ±(250 − 59.5) = ±190.5, radius 19/2
    EXPECT_EQ(out["outline"], "-150 -250 150 250");
    EXPECT_EQ(out["stirrup"], "-110 -210 110 210");
    EXPECT_EQ(out["bars"], "(-90.5,190.5,9.5) (0,190.5,9.5) (90.5,190.5,9.5) (-90.5,-190.5,9.5) (90.5,-190.5,9.5)");
    EXPECT_EQ(out["zone1"], "750 -250 1050 250");  // centred at b + 600 = 900
    EXPECT_EQ(out["title"], "B1 Tumpuan I 300x500 @ 0 400");
    // zones 0 and 2 of the first two beams, the second's row at −(500 + 800)
    EXPECT_EQ(out["zonebars"],
              "3D19 / 2D19  D10-100 @ 0 -370 | 3D19 / 2D19  D10-100 @ 1800 -370 | "
              "3D19 / 2D19  D10-100 @ 0 -1670 | 3D19 / 2D19  D10-100 @ 1800 -1670");
    EXPECT_EQ(out["next"], "B2 Tumpuan I 300x500 @ 0 -900");
    // one top bar and none below: two and two drawn, the stored counts printed
    EXPECT_EQ(out["few"], "(-90.5,-2409.5,9.5) (90.5,-2409.5,9.5) (-90.5,-2790.5,9.5) (90.5,-2790.5,9.5)");
    EXPECT_EQ(out["fewbars"], "1D19 / 0D19  D10-100 @ 0 -2970");
}

TEST(DetailingDxf, BlocksColumnsAndWideBeams) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    struct Case {
        const char* name;
        std::vector<double> widths;  // one beam each
        std::size_t columns;
        std::string thirteenth;  // where the thirteenth beam's title stands
        std::string column;      // and the first column's label, h/2 + 120 above its centre
    };
    std::vector<double> twelve(13, 300.0), wide_600 = twelve, wide_1500 = twelve;
    wide_600[3] = 600, wide_1500[0] = 1500;
    const Case cases[] = {
        // 3·(300 + 600) + 1500 = 4200 on, back at Y 0
        // the last block's one beam reaches 2·900 + 150 = 1950: the columns 4000 on
        {"thirteen beams", twelve, 1, "B13 Tumpuan I 300x500 @ 4200 400", "@ 8200 320"},
        // the block moves by its widest beam: 3·(600 + 600) + 1500 = 5100
        {"a 600 mm beam", wide_600, 1, "B13 Tumpuan I 300x500 @ 5100 400", "@ 9100 320"},
        // 3·(1500 + 600) + 1500 = 7800; by the twelfth beam's width it would overlap at 4200
        {"a 1500 mm beam", wide_1500, 1, "B13 Tumpuan I 300x500 @ 7800 400", "@ 11800 320"},
        // one band beam reaching 2·2100 + 750 = 4950: the columns start 600 + 200 past it, at
        // 5750, not at 4000; the second 400 + 700 lower
        {"columns after a band beam", {1500}, 2, "", "@ 5750 320"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignResults d;
        for (std::size_t k = 0; k < c.widths.size(); ++k) d.beams.push_back(beam(k, c.widths[k], worked_zones()));
        for (std::size_t k = 0; k < c.columns; ++k) d.columns.push_back(column(100 + k, 400, 400));
        auto out =
            reader.read(export_detailing_dxf(new_project(), d), std::string(k_helpers) +
                                                                    "print('thirteenth', text('B13 Tumpuan I'))\n"
                                                                    "print('column', text('C101 '))\n");
        EXPECT_EQ(out["errors"], "0") << out["error"];
        EXPECT_EQ(out["outlines"], std::to_string(3 * c.widths.size() + c.columns));
        EXPECT_EQ(out["overlaps"], "0");
        EXPECT_EQ(out["thirteenth"], c.thirteenth);
        EXPECT_EQ(out["column"], "C101 400x400 4D19 D10-100 (2x2 kaki) " + c.column);
    }
}

TEST(DetailingDxf, ColumnHoopBarsAndCrossties) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Project p = new_project();
    p.design.cover_column = 40;
    DesignResults d;
    d.columns = {column(0, 400, 600), column(1, 400, 400)};
    d.columns[0].n_bars = 8, d.columns[0].crossties_u = {0}, d.columns[0].crossties_v = {0};
    auto out = reader.read(
        export_detailing_dxf(p, d),
        std::string(k_helpers) +
            "print('hoop', box('R-STIRRUP', 3000, 5000, -400, 400))\n"
            "print('ties', ' '.join('%g,%g-%g,%g' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\n"
            "      for e in msp.query('LINE') if e.dxf.layer == 'R-STIRRUP'\n"
            "      and all(abs(q.x - 4000) < 160 and abs(q.y) < 260 for q in (e.dxf.start, e.dxf.end))))\n"
            "print('bars', circles(3000, 5000, -400, 400))\n"
            "print('corners', circles(3000, 5000, -1800, -800))\n");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    // no beams: centred at (4000, 0); the hoop inset by the 40 cover; c = 40 + 10 + 9.5 = 59.5
    EXPECT_EQ(out["hoop"], "3840 -260 4160 260");
    // inside the hoop: one horizontal tie across b − 2c at y 0, one vertical across h − 2c at x 0
    EXPECT_EQ(out["ties"], "3859.5,0-4140.5,0 4000,-240.5-4000,240.5");
    // eight bars: corners at (±140.5, ±240.5); of the other four, round(2 · 481/762) = 1 pair on
    // the long faces at mid-depth and one pair on the short faces at mid-width
    EXPECT_EQ(out["bars"],
              "(3859.5,-240.5,9.5) (3859.5,240.5,9.5) (4140.5,240.5,9.5) (4140.5,-240.5,9.5) "
              "(3859.5,0,9.5) (4140.5,0,9.5) (4000,-240.5,9.5) (4000,240.5,9.5)");
    // the second column 600 + 700 lower, its four bars at the corners only
    EXPECT_EQ(out["corners"], "(3859.5,-1440.5,9.5) (3859.5,-1159.5,9.5) (4140.5,-1159.5,9.5) (4140.5,-1440.5,9.5)");
}

TEST(DetailingDxf, NothingDesigned) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto out = reader.read(export_detailing_dxf(new_project(), DesignResults{}),
                           "print('layers', ','.join('%s:%d' % (l.dxf.name, l.dxf.color) for l in doc.layers if "
                           "l.dxf.name.startswith('R-')))\n"
                           "print('entities', len(doc.modelspace()))");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    EXPECT_EQ(out["layers"], "R-CONC:7,R-BAR:1,R-STIRRUP:3,R-TEXT:2");
    EXPECT_EQ(out["entities"], "0");
}

TEST(DetailingDxf, SampleBuildingAndItsDrawingSet) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TAVIK_NEED("/usr/bin/qpdf");
    const auto& [p, o, d, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    ASSERT_FALSE(d.beams.empty());
    ASSERT_FALSE(d.columns.empty());
    auto detailing = reader.read(
        export_detailing_dxf(p, d),
        std::string(k_helpers) + "print('covers', len([t for t in msp.query('TEXT') if t.dxf.text in ('sel. " +
            fixed(p.design.cover_beam, 0) + "', 'sel. " + fixed(p.design.cover_column, 0) + "')]))\n");
    EXPECT_EQ(detailing["errors"], "0") << detailing["error"];
    std::size_t zones = 0;
    for (const BeamDesign& b : d.beams) zones += b.zones.size();
    EXPECT_EQ(detailing["outlines"], std::to_string(zones + d.columns.size()));
    EXPECT_EQ(detailing["covers"], std::to_string(zones + d.columns.size()));  // every section's clear cover

    const DrawingSetResult r = build_drawing_set(DrawingInput{p, &o, &d, {}});
    std::string titles;
    for (const Sheet& s : r.preview.sheets) titles += s.title.substr(5) + "|";
    for (const char* t : {"BALOK MEMANJANG PER AS", "TABEL PENULANGAN BALOK|", "DETAIL PENULANGAN BALOK",
                          "TABEL PENULANGAN KOLOM|", "DETAIL KOLOM (MEMANJANG) DAN HUBUNGAN BALOK-KOLOM|"})
        EXPECT_NE(titles.find(t), std::string::npos) << t << " in " << titles;
    EXPECT_EQ(reader.read(r.dxf)["errors"], "0");
    const auto pdf = write_drawing_pdf(r.preview, load_pdf_fonts());
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("sample.pdf", *pdf);
    EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
    const auto text = test::run("pdftotext " + file + " - 2>&1");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("BALOK MEMANJANG PER AS"), std::string::npos);
}
