// The coupling beam and boundary element sheets with hand-made coupling-beam and wall records,
// and the wall sheets of the hospital wing's cores.
#include "drawing/wall_sheets.hpp"
#include "base/format.hpp"
#include "checks/beamdetail.hpp"
#include "checks/quantities.hpp"
#include "drawing/sheet_frame.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/hospital_wing.hpp"
#include "project/library.hpp"
#include "sheet_probe.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <span>

using namespace tavik;
using fixture::SheetRun;

namespace {

Project paper(std::uint8_t paper) {
    Project p = new_project();
    p.info.paper = paper;
    return p;
}

CouplingBeamDesign beam(const char* label, double ln, double h, bool diagonal, double bar = 19, double spacing = 100) {
    CouplingBeamDesign c;
    c.label = label, c.ln = ln, c.h = h, c.bw = 300, c.fc = 30, c.alpha = 21.04, c.diagonal = diagonal;
    c.diagonal_bar = bar, c.diagonal_count = 4, c.as_required = 1234.4, c.tie_bar = 10, c.spacing = spacing;
    return c;
}

WallDesign wall(std::size_t area, double lw, double t, double lbe, std::uint32_t legs = 4, double hoop_s = 100) {
    WallDesign w;
    w.area = area, w.lw = lw, w.tw = t, w.d_vert = 16;
    BoundaryElement b;
    b.required = true, b.length = lbe, b.height = 3000, b.hoop_d = 10, b.hoop_s = hoop_s;
    b.legs_across = legs, b.legs_along = 3, b.method = "perpindahan";
    w.boundary = b;
    return w;
}

std::vector<double> xs_of(const std::vector<const ent::Line*>& lines) {
    std::vector<double> out;
    for (const ent::Line* l : lines) out.push_back(l->x1);
    return out;
}

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << k;
}

// The hospital wing, analysed and designed once for the tests that read it.
const fixture::DesignedFrame& hospital() {
    static const fixture::DesignedFrame f = fixture::hospital_wing();
    return f;
}

}  // namespace

// ---------------------------------------------------------------- coupling beams

TEST(CouplingBeamSheet, DevelopmentLengthIntoTheWalls) {
    // ld = fy·db / (k·√fc'), raised to 300, times 1.25 (k 2.1 up to 19 mm, 1.7 above)
    EXPECT_NEAR(coupling_bar_extension(420, 19, 30), 1.25 * 7980 / (2.1 * std::sqrt(30.0)), 1e-9);  // 867.3
    EXPECT_NEAR(coupling_bar_extension(420, 22, 30), 1.25 * 9240 / (1.7 * std::sqrt(30.0)), 1e-9);  // 1240.4
    EXPECT_NEAR(coupling_bar_extension(240, 16, 60), 375, 1e-9);  // 3840/(2.1·7.746) = 236.1 < 300
}

TEST(CouplingBeamSheet, StraightBarsStubsAndStirrups) {
    const Project p = paper(0);
    DesignResults d;
    // the same beam again under another name, stirrups and As: one detail, the first name
    d.coupling_beams = {beam("A3 bukaan 1", 1200, 800, false), beam("balok 7", 1200.2, 800, false, 19, 150)};
    d.coupling_beams[1].as_required = 99;
    const SheetRun r(p, &d, draw_coupling_beam_sheet);
    EXPECT_EQ(r.b.doc.sheets.at(0).title, "S-01 DETAIL BALOK KOPEL DINDING GESER");
    EXPECT_EQ(r.texts("R-TEXT"), (std::vector<std::string>{"BALOK KOPEL A3 BUKAAN 1 (1200x800x300)",
                                                           "As atas/bawah >= 1234 mm2", "sengkang D10-100"}));
    // top-left at (25·25 + 600, (594 − 15)·25 − 500) = (1225, 13975): stubs 900 wide, 600 + 800 + 600 high
    const double cx = 1225, cy = 13975, xa = cx + 900, xb = xa + 1200, yt = cy - 600, yb = yt - 800;
    const auto outline = r.all<ent::LwPolyline>("R-CONC");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0]->points, (std::vector<DrawPt>{{cx, cy},
                                                       {cx, cy - 2000},
                                                       {xa, cy - 2000},
                                                       {xa, yb},
                                                       {xb, yb},
                                                       {xb, cy - 2000},
                                                       {xb + 900, cy - 2000},
                                                       {xb + 900, cy}}));
    // bars 60 inside the faces, 600 into both stubs
    const auto bars = r.all<ent::Line>("R-BAR");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ((std::array{bars[0]->x1, bars[0]->y1, bars[0]->x2, bars[0]->y2}),
              (std::array{xa - 600, yt - 60, xb + 600, yt - 60}));
    EXPECT_EQ((std::array{bars[1]->x1, bars[1]->y1, bars[1]->x2, bars[1]->y2}),
              (std::array{xa - 600, yb + 60, xb + 600, yb + 60}));
    // n = ⌊1100/100⌋ = 11: twelve stirrups from xa + 50 to xa + 1150
    const auto stirrups = r.all<ent::Line>("R-STIRRUP");
    ASSERT_EQ(stirrups.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(stirrups[i]->x1, xa + 50 + 100.0 * double(i), 1e-9);
    EXPECT_EQ(stirrups[0]->y1, yb + 40);
    EXPECT_EQ(stirrups[0]->y2, yt - 40);
    EXPECT_TRUE(r.text_starting("S-TEXT", "Balok kopel SNI 2847:2019 Pasal 18.10.7."));
}

TEST(CouplingBeamSheet, DiagonalBars) {
    const Project p = paper(0);
    DesignResults d;
    d.coupling_beams = {beam("A1 bukaan 1", 1200, 800, true, 22, 30)};
    const SheetRun r(p, &d, draw_coupling_beam_sheet);
    const double ext = 1.25 * 420 * 22 / (1.7 * std::sqrt(30.0));                           // 1240.4
    const double L = std::hypot(1200.0, 500.0), c = 1200 / L, s = 500 / L;                  // 1300: 12/13, 5/13
    const double ex = std::max(ext * c + 300, 900.0), ey = std::max(ext * s + 300, 600.0);  // 1445.0, 777.1
    const double cx = 1225, cy = 13975, xa = cx + ex, xb = xa + 1200, yt = cy - ey, yb = yt - 800;
    const auto bars = r.all<ent::Line>("R-BAR");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0]->x1, xa - ext * c, 1e-6);
    EXPECT_NEAR(bars[0]->y1, yb + 150 - ext * s, 1e-6);
    EXPECT_NEAR(bars[0]->x2, xb + ext * c, 1e-6);
    EXPECT_NEAR(bars[0]->y2, yt - 150 + ext * s, 1e-6);
    EXPECT_NEAR(bars[1]->x1, xb + ext * c, 1e-6);
    EXPECT_NEAR(bars[1]->y2, yt - 150 + ext * s, 1e-6);
    // a spacing of 30 is drawn as 50: ⌊1100/50⌋ = 22 spaces
    EXPECT_EQ(r.all<ent::Line>("R-STIRRUP").size(), 23u);
    EXPECT_EQ(r.texts("R-TEXT"),
              (std::vector<std::string>{"BALOK KOPEL A1 BUKAAN 1 (1200x800x300)",
                                        "4D22 tiap kelompok diagonal, alpha 21.0 derajat",
                                        "panjang penyaluran ke dinding 1,25 ld = 1240 mm",
                                        "sengkang D10-30 mengekang seluruh penampang (SNI 2847 18.10.7.4)"}));
}

TEST(CouplingBeamSheet, AtMostSixAndPaperScales) {
    DesignResults d;
    for (int k = 0; k < 8; ++k) d.coupling_beams.push_back(beam("b", 1000 + 100.0 * k, 600, false));
    const SheetRun a1(paper(0), &d, draw_coupling_beam_sheet);
    EXPECT_EQ(a1.all<ent::LwPolyline>("R-CONC").size(), 6u);
    EXPECT_EQ(a1.scale(), 25);
    EXPECT_EQ(SheetRun(paper(1), &d, draw_coupling_beam_sheet).scale(), 75);  // 25·2.0024 = 50.06 > 50
    EXPECT_EQ(SheetRun(paper(2), &d, draw_coupling_beam_sheet).scale(), 40);  // 25·1.4158 = 35.4
}

// ---------------------------------------------------------------- boundary elements

// Walls alike but for their vertical bars are two types of the record, each with its own detail
// and its type's bars.
TEST(BoundaryElementSheet, OneDetailPerWallType) {
    DesignResults d;
    d.walls = {wall(2, 3000, 300, 600), wall(5, 3000, 300, 600)};
    d.walls[1].d_vert = 22, d.walls[1].s_vert = 150;
    const SheetRun r(paper(0), &d, draw_boundary_element_sheet);
    const auto texts = r.texts("R-TEXT");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_TRUE(texts[0].starts_with("DINDING W1 #3 t = 300"));
    EXPECT_TRUE(texts[2].starts_with("tulangan vertikal D16, elemen batas 2 x 5D16 tiap ujung;"));
    EXPECT_TRUE(texts[3].starts_with("DINDING W2 #6 t = 300"));
    EXPECT_TRUE(texts[5].starts_with("tulangan vertikal D22-150, elemen batas 2 x 5D22 tiap ujung;"));
    std::size_t d22 = 0;
    for (const ent::Circle* c : r.all<ent::Circle>("R-BAR")) d22 += std::abs(c->radius - 11.0) < 1e-9;
    // five pairs at each end of the second detail (⌈(600 − 100)/150⌉ = 4 spaces), and its web
    // bars between the zones: 1800 at 150 is 12 spaces, 11 bars in its one curtain
    EXPECT_EQ(d22, 20u + 11u);
}

TEST(BoundaryElementSheet, HoopLegsAndBars) {
    const Project p = paper(0);
    DesignResults d;
    // equal type, length, thickness, zone and hoop spacing: one detail with the first pier's values
    d.walls = {wall(2, 3000, 300, 600), wall(5, 3000, 300, 600)};
    d.walls[1].boundary->height = 5000;
    WallDesign plain = wall(1, 3000, 250, 500);
    plain.boundary->required = false;
    d.walls.push_back(plain);
    const SheetRun r(p, &d, draw_boundary_element_sheet);
    EXPECT_EQ(r.b.doc.sheets.at(0).title, "S-01 DETAIL ELEMEN BATAS DINDING GESER");
    EXPECT_EQ(r.scale(), 20);
    EXPECT_EQ(r.texts("R-TEXT"),
              (std::vector<std::string>{
                  "DINDING W1 #3 t = 300: ELEMEN BATAS 600 mm TIAP UJUNG, TINGGI 3000 mm DARI PENAMPANG KRITIS",
                  "sengkang tertutup D10-100 (4 kaki melintang x 3 kaki memanjang), kait 135 derajat",
                  "tulangan vertikal D16, elemen batas 2 x 5D16 tiap ujung; metode perpindahan"}));
    // xw = 25·20 + 600 = 1100; the first centre line (594 − 15)·20 − 800 = 10780
    const double xw = 1100, y = 10780;
    const auto hoops = r.all<ent::LwPolyline>("R-STIRRUP");
    ASSERT_EQ(hoops.size(), 2u);
    EXPECT_EQ(hoops[0]->points[0], (DrawPt{xw + 40, y - 110}));  // 520 × 220
    EXPECT_EQ(hoops[0]->points[2], (DrawPt{xw + 560, y + 110}));
    EXPECT_EQ(hoops[1]->points[0], (DrawPt{xw + 3000 - 600 + 40, y - 110}));
    // two inner legs per end, 520/3 = 173.3 apart
    expect_near_all(xs_of(r.all<ent::Line>("R-STIRRUP")),
                    {xw + 40 + 173.333, xw + 40 + 346.667, xw + 2440 + 173.333, xw + 2440 + 346.667}, 1e-3);
    // n = ⌈500/150⌉ = 4, never wider than 150: five bar pairs at 50, 175, 300, 425 and 550 from
    // the zone's start
    const auto bars = r.all<ent::Circle>("R-BAR");
    ASSERT_EQ(bars.size(), 20u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(bars[2 * i]->cx - xw, 50 + 125.0 * double(i), 1e-9);
        EXPECT_EQ(bars[2 * i]->cy, y - 100);
        EXPECT_EQ(bars[2 * i + 1]->cy, y + 100);
        EXPECT_EQ(bars[2 * i]->radius, 8);
    }
}

TEST(BoundaryElementSheet, LegsAndShortZones) {
    struct Case {
        std::uint32_t legs;
        double lbe;
        std::size_t inner_legs, bars;  // both ends
    };
    for (const Case& c : {Case{0, 600, 0, 20}, Case{1, 600, 0, 20}, Case{2, 600, 0, 20}, Case{3, 600, 2, 20},
                          Case{4, 379, 4, 12}}) {  // ⌈279/150⌉ = 2: three pairs per end
        DesignResults d;
        d.walls = {wall(0, 3000, 300, c.lbe, c.legs)};
        const SheetRun r(paper(0), &d, draw_boundary_element_sheet);
        EXPECT_EQ(r.all<ent::Line>("R-STIRRUP").size(), c.inner_legs) << c.legs;
        EXPECT_EQ(r.all<ent::Circle>("R-BAR").size(), c.bars) << c.lbe;
    }
}

TEST(BoundaryElementSheet, LongWallKeepsItsTrueLength) {
    // A1 at 1:20: Lmax = (841 − 40)·20 − 1500 = 14520
    DesignResults d;
    d.walls = {wall(0, 20000, 300, 900), wall(1, 6000, 300, 900)};
    const SheetRun r(paper(0), &d, draw_boundary_element_sheet);
    const auto dims = r.dimensions();
    ASSERT_EQ(dims.size(), 6u);                   // per wall its zone, its length and its cover
    EXPECT_EQ(dims[1]->x2 - dims[1]->x1, 14520);  // drawn shortened
    EXPECT_EQ(dims[1]->text, "20000");            // and dimensioned with its length
    EXPECT_EQ(dims[0]->text, "");
    EXPECT_EQ(dims[4]->text, "");  // the wall that fits: the measured value
    const auto breaks = r.all<ent::LwPolyline>("S-DIM");
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0]->points.front()[0], 1100 + 14520 / 2);  // at the middle of the drawn wall
    EXPECT_EQ(breaks[0]->points.front()[1], 10780 - 150 - 100);
    EXPECT_EQ(breaks[0]->points.back()[1], 10780 + 150 + 100);
    // the right zone measured back from the shortened end
    const auto hoops = r.all<ent::LwPolyline>("R-STIRRUP");
    EXPECT_EQ(hoops.at(1)->points[1][0], 1100 + 14520 - 40);

    // A3 at 1:50, the dimensions still at 20
    const SheetRun a3(paper(1), &d, draw_boundary_element_sheet);
    EXPECT_EQ(a3.scale(), 50);
    for (const ent::Dimension* dim : a3.dimensions()) EXPECT_EQ(dim->style, "TAVIK-1-20");
}

// A 6 m special wall between two 450 × 450 columns (cover 40) whose ties are Ø10 at 100 in lo,
// its element 600 long from each column's axis with D13-75 hoops: the columns stand at the ends
// of the section with their bars, and one set of hoops, Ø13 at 75, confines the element beyond
// each column face (from inside the column's inner bars, 225 − 40 − 13 = 172 from the axis, to
// 600 − 40 = 560) and the columns themselves.
TEST(BoundaryElementSheet, EndColumnsTakeTheElementIn) {
    Project p = paper(0);
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    std::size_t concrete = 0;
    while (p.materials[concrete].kind != MaterialKind::Concrete) ++concrete;
    FrameSection k;
    k.name = "K 450", k.material = concrete, k.shape = shape::Rect{450, 450}, k.role = Role::Column;
    p.sections.push_back(k);
    p.design.ductility = 2, p.design.cover_column = 40;
    DesignResults d;
    ColumnType type;
    type.name = "K1";
    for (std::size_t e = 0; e < 2; ++e) {
        PJoint a, c;
        a.pos = {6.0 * double(e), 0, 0}, c.pos = {6.0 * double(e), 0, 3.5};
        p.joints.push_back(a), p.joints.push_back(c);
        PFrame f;
        f.i = 2 * e, f.j = 2 * e + 1, f.section = 0;
        p.frames.push_back(f);
        ColumnDesign col;
        col.frame = e, col.b = col.h = 450, col.n_bars = 8, col.bar_d = 19, col.tie_d = 10, col.so = 100;
        col.tie_s = 150, col.lo = 500, col.ratio = 0.5;
        d.columns.push_back(col);
        type.members.push_back(e);
    }
    d.types.columns = {type};
    d.ratios = {0.5, 0.5};
    PArea a;
    a.kind = AreaKind::Wall, a.joints = {0, 2, 3, 1};
    p.areas.push_back(a);
    WallDesign w = wall(0, 6000, 250, 600, 2, 75);
    w.boundary->hoop_d = 13, w.d_horiz = 10, w.s_horiz = 200, w.s_vert = 200;
    d.walls = {w};
    const SheetRun r(p, &d, draw_boundary_element_sheet);
    const auto conc = r.all<ent::LwPolyline>("R-CONC");
    ASSERT_EQ(conc.size(), 3u);  // the web between the column faces, the two columns
    const double xw = 1100, y = 10780;
    EXPECT_EQ(conc[0]->points[0], (DrawPt{xw + 225, y - 125}));
    EXPECT_EQ(conc[1]->points[0], (DrawPt{xw - 225, y - 225}));
    // column ties and the element's hoops: one hoop per column, one beyond each column face
    const auto hoops = r.all<ent::LwPolyline>("R-STIRRUP");
    ASSERT_EQ(hoops.size(), 4u);
    EXPECT_EQ(hoops[2]->points[0], (DrawPt{xw + 172, y - 85}));
    EXPECT_EQ(hoops[2]->points[2], (DrawPt{xw + 560, y + 85}));
    const auto texts = r.texts("R-TEXT");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              "DINDING W1 #1 t = 250: ELEMEN BATAS 600 mm TIAP UJUNG DARI AS KOLOM K1, TINGGI 3000 mm DARI "
              "PENAMPANG KRITIS");
    EXPECT_NE(texts[1].find("13-75 (2 kaki melintang x 3 kaki memanjang), kait 135 derajat, satu set dengan sengkang "
                            "kolom K1 setinggi elemen batas"),
              std::string::npos)
        << texts[1];
    // the cover to the hoop, 40, its text beyond the wall's face
    const auto dims = r.dimensions();
    ASSERT_FALSE(dims.empty());
    EXPECT_EQ(dims.back()->y2 - dims.back()->y1, 40);
    EXPECT_LT(dims.back()->text_y, y - 125);
}

// The hospital wing's cores, D10-250 in two curtains in 250 mm walls of fc' 30 standing on 350 ×
// 450 tie beams between 550 × 550 columns, in a special frame. By hand, D10 at fc' 30, fy 420:
// ld = 420·10/(2.1·√30) = 365.1, lap 1.3·365.1 = 474.7, where the bars may yield (up to lw = 6000
// above the base, so above the base and the first floor at 4500) 1.25·474.7 = 593.4; the dowels'
// hook ldh = 0.24·420·10/√30 = 184.0 against 450 − 75 = 375 in the tie beam. The DXF read back by
// ezdxf, its audit clean.
TEST(WallSheet, HospitalCoresWithTheirColumnsDowelsAndLaps) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const auto& f = hospital();
    ASSERT_EQ(f.error, "");
    const DrawingSetResult r = build_drawing_set(DrawingInput{f.p, &f.o, &f.d, {}});
    std::size_t sheets = 0;
    for (const Sheet& s : r.preview.sheets)
        sheets += s.title.find("DETAIL PENULANGAN DINDING GESER") != std::string::npos;
    EXPECT_GE(sheets, 1u);
    auto out =
        reader.read(r.dxf,
                    "msp = doc.modelspace()\n"
                    "texts = [t.dxf.text for t in msp.query('TEXT[layer==\"R-TEXT\"]')]\n"
                    "print('dowel', [t for t in texts if t.startswith('stek ') and ' ke SLOOF' in t][:1])\n"
                    "print('laps', [t for t in texts if t.startswith('sambungan lewatan tulangan vertikal')][:1])\n"
                    "print('plan', len([t for t in texts if t.startswith('DENAH DINDING')]))\n"
                    "m = [round(d.get_measurement()) for d in msp.query('DIMENSION') if d.dxf.text == '']\n"
                    "print('measured', int(375 in m), int(593 in m), int(4500 in m))\n");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    EXPECT_EQ(out["dowel"],
              "['stek 2 x 21D10-250 kait 90 derajat 12db ke SLOOF 350X450, ldh perlu 184 (tersedia 375)']");
    EXPECT_EQ(out["laps"],
              "['sambungan lewatan tulangan vertikal badan di atas dasar dan di atas tiap lantai: 475 (1,3 ld), 593 "
              "(1,25 x) sampai 6000 di atas dasar (SNI 2847 Pasal 18.10.2.3)']");
    EXPECT_EQ(out["plan"], std::to_string(sheets));
    EXPECT_EQ(out["measured"], "1 1 1");  // the hook's depth, the lap and the storey dimensioned
    const WallLaps laps = wall_laps(f.d.walls.front(), f.p.design);
    EXPECT_NEAR(laps.lap, 1.3 * 420 * 10 / (2.1 * std::sqrt(30.0)), 1e-6);
    EXPECT_NEAR(laps.lap_yield, 1.25 * laps.lap, 1e-9);
    EXPECT_NEAR(laps.ldh, 0.24 * 420 * 10 / std::sqrt(30.0), 1e-6);
    EXPECT_TRUE(laps.yielding);
}

// The hospital's walls, every storey of both cores, as the schedule, the take-off and the wall
// sheets give them, all three from the one count of the detailing record. By hand, D10-250 in two
// curtains between the 550 × 550 columns at the walls' ends: the 6000 walls 6000 − 550 = 5450
// between the faces, ⌈5450/250⌉ = 22 spaces, 21 bars a face; the 7200 walls 6650, ⌈26.6⌉ = 27
// spaces, 26 a face; horizontal bars 50 over the floor to 50 under the 600 beams, in the 4500
// storey ⌈3800/250⌉ + 1 = 17 a face, in the 4000 storeys ⌈3300/250⌉ + 1 = 15; the dowels one under
// each vertical bar of the foot storey, 2 · 21 = 42 and 2 · 26 = 52, on each of the two 6000 and
// four 7200 walls at the foot. The sheets' labels and the schedule's rows read back from the DXF.
TEST(WallSheet, HospitalWallBarsAgreeInScheduleTakeOffAndSheets) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const auto& f = hospital();
    ASSERT_EQ(f.error, "");
    const DrawingSetResult r = build_drawing_set(DrawingInput{f.p, &f.o, &f.d, {}});
    auto out = reader.read(
        r.dxf,
        "import re\n"
        "msp = doc.modelspace()\n"
        "labels = [t.dxf.text for t in msp.query('TEXT[layer==\"R-TEXT\"]')]\n"
        "for k, s in enumerate(labels):\n"
        "    m = re.match(r'DENAH DINDING (W\\d+) .*lw = (\\d+)', s)\n"
        "    if not m: continue\n"
        "    v = re.match(r'vertikal (\\d+) x (\\d+)D(\\d+)-\\d+, horizontal (\\d+) x (\\d+)D', labels[k + 1])\n"
        "    d = [t for t in labels[k:] if t.startswith('stek ')][0]\n"
        "    n = re.match(r'stek (\\d+) x (\\d+)D', d)\n"
        "    print('sheet', m.group(1), m.group(2), int(v.group(1)) * int(v.group(2)), int(v.group(4)) * "
        "int(v.group(5)),\n"
        "          int(n.group(1)) * int(n.group(2)))\n"
        "cells = [t for t in msp.query('TEXT[layer==\"S-TEXT\"]')]\n"
        "for t in cells:\n"
        "    if not re.fullmatch(r'W\\d+-[A-Z]\\d+', t.dxf.text): continue\n"
        "    x, y = t.dxf.insert.x, t.dxf.insert.y\n"
        "    row = sorted((c.dxf.insert.x, c.dxf.text) for c in cells\n"
        "                 if abs(c.dxf.insert.y - y) < 1e-6 and x <= c.dxf.insert.x < x + 2300)\n"
        "    print('row', t.dxf.text, *[c for _, c in row[-5:]])\n"
        "    if t.dxf.text.endswith('-V1'):\n"
        "        print('group', *[c.dxf.text for c in cells if c.dxf.text.startswith('DINDING: ')])\n");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    // the sheets: one per distinct wall at its foot, labelled with the record's counts
    EXPECT_EQ(out["sheet"], "W1 6000 42 34 42 | W1 7200 52 34 52");
    Detailing scratch;
    const Detailing& det = detailing_of(f.p, f.d, scratch);
    ASSERT_EQ(det.wall_bars.size(), 24u);  // six walls, four storeys
    std::uint32_t vertical = 0, horizontal = 0, dowels = 0;
    for (const WallBarCount& c : det.wall_bars) {
        vertical += c.faces * c.runs.n_web;
        horizontal += c.faces * c.n_horiz;
        dowels += c.n_dowels;
    }
    EXPECT_EQ(vertical, 4u * (2 * 42 + 4 * 52));  // 1168
    EXPECT_EQ(horizontal, 6u * (34 + 3 * 30));    // 744
    EXPECT_EQ(dowels, 2u * 42 + 4 * 52);          // 292
    // the schedule's wall rows, as the sheet prints them, count every bar of the record once
    std::map<char, std::uint32_t> by_kind;  // 'V', 'H', 'D': no elements, so no other kinds
    double kg = 0.0;
    for (const BarScheduleRow& row : wall_bar_schedule(f.p, f.d)) {
        by_kind[row.mark.at(row.mark.find('-') + 1)] += row.count * row.sets;
        kg += row.weight;
        const std::string cells = row.mark + " " + fixed(row.dia, 0) + " " + fixed(row.length, 0) + " " +
                                  std::to_string(row.count) + " " + std::to_string(row.sets) + " " +
                                  fixed(row.weight, 1);
        EXPECT_NE(out["row"].find(cells), std::string::npos) << cells << " in " << out["row"];
    }
    EXPECT_EQ(by_kind, (std::map<char, std::uint32_t>{{'D', dowels}, {'H', horizontal}, {'V', vertical}}));
    EXPECT_EQ(out["group"], "DINDING: " + fixed(kg, 1) + " kg");
    // the take-off's D10, every wall bar among them, is the other groups' and the walls' rows
    const std::vector<BarScheduleRow> beams = beam_bar_schedule(f.p, f.d, &f.o),
                                      columns = column_bar_schedule(f.p, f.d), slabs = slab_bar_schedule(f.p, f.d),
                                      footings = footing_bar_schedule(f.p, f.d);
    const std::array<std::span<const BarScheduleRow>, 4> others{beams, columns, slabs, footings};
    const auto d10 = [](const Quantities& q) {
        for (const RebarWeight& w : q.rebar)
            if (w.dia == 10) return w.weight;
        return 0.0;
    };
    EXPECT_NEAR(d10(compute_quantities(f.p, f.d, &f.o)) - d10(compute_quantities(f.p, f.d, others)), kg, 1e-6);
}
