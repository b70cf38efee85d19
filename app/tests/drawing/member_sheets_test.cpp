// The member sheets of the drawing set: the beam table, the beam elevations per grid line, the
// beam detail sheets, the column table and the column and joint detail, on small hand-made
// projects; every entity read from the drawing document as the sheets added it. Expected
// positions are worked by hand from the sheet rules in the comments beside them.
#include "detailing/member_bars.hpp"
#include "drawing/beam_elevations.hpp"
#include "drawing/beam_sheets.hpp"
#include "drawing/column_sheets.hpp"
#include "drawing/drawings.hpp"
#include "drawing/sheet_frame.hpp"

#include "drawing/dxf.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>

using namespace tavik;
using namespace tavik::fixture;
using tavik::fixture::EzdxfReader;

namespace {

template <class T>
std::vector<const T*> on_layer(const CadDoc& doc, std::string_view layer) {
    std::vector<const T*> out;
    for (const CadEntity& e : doc.entities)
        if (e.layer == layer)
            if (const T* t = std::get_if<T>(&e.entity)) out.push_back(t);
    return out;
}

std::vector<const ent::Text*> texts(const CadDoc& doc) {
    std::vector<const ent::Text*> out;
    for (const CadEntity& e : doc.entities)
        if (const auto* t = std::get_if<ent::Text>(&e.entity)) out.push_back(t);
    return out;
}

const ent::Text* text_starting(const CadDoc& doc, std::string_view start) {
    for (const ent::Text* t : texts(doc))
        if (t->text.starts_with(start)) return t;
    return nullptr;
}

std::size_t count_texts(const CadDoc& doc, std::string_view start) {
    const auto all = texts(doc);
    return std::size_t(
        std::count_if(all.begin(), all.end(), [&](const ent::Text* t) { return t->text.starts_with(start); }));
}

// The sheet a model x lies on.
std::size_t sheet_of(const CadDoc& doc, double x) {
    for (std::size_t k = 0; k < doc.sheets.size(); ++k)
        if (x >= doc.sheets[k].x && x <= doc.sheets[k].x + doc.sheets[k].width) return k;
    return doc.sheets.size();
}

std::vector<std::string> sheet_titles(const CadDoc& doc) {
    std::vector<std::string> out;
    for (const Sheet& s : doc.sheets) out.push_back(s.title);
    return out;
}

// The document written as AC1015 and read back by ezdxf: no audit error, and where the text
// that begins with `start` stands (its alignment point, or its insertion point when left aligned).
std::string dxf_text_at(const CadDoc& doc, const std::string& start) {
    EzdxfReader reader;
    if (!reader.available()) return "no ezdxf";
    auto out = reader.read(write_dxf_document(doc),
                           "t = [e for e in doc.modelspace().query('TEXT') if e.dxf.text.startswith('" + start +
                               "')]\n"
                               "p = (t[0].dxf.align_point if t[0].dxf.halign else t[0].dxf.insert) if t else None\n"
                               "print('at', '%g %g' % (p.x, p.y) if p else 'none')");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    return out["at"];
}

std::string at(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g", x, y);
    return buf;
}

BeamType beam_type(std::string name, std::size_t frame, std::vector<ZoneSummary> zones) {
    BeamType t;
    t.name = std::move(name);
    t.members = {frame};
    t.governing = frame;
    t.zones = std::move(zones);
    t.bar_dia = 16, t.stirrup_dia = 10;
    return t;
}

std::vector<ZoneSummary> three_zones() {
    return {{"Tumpuan I", 100, 4, 2}, {"Lapangan", 150, 2, 3}, {"Tumpuan J", 100, 4, 2}};
}

// A bare project whose design results hold the records the sheets read.
struct Sheets {
    Project p;
    DesignResults d;
    DrawingBuild start() { return start_drawing_build(DrawingInput{p, nullptr, &d, {}}); }
};

// Two 400 mm columns 3 m high `span` m apart and the beam between them (frame 2, 300 × 500 on
// the Y grid line y = 0), with its design record and type "B1".
Sheets one_beam(double span, double beam_z = 3.0) {
    Sheets s;
    Project& p = s.p;
    p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear(), p.materials.clear();
    p.materials.push_back({"K-300 (fc' 25)", MaterialKind::Concrete, 23500000, 0.2, 24, 25000, 0, false});
    p.sections.push_back(rect_section("K 400×400", 0, 400, 400));
    p.sections.push_back(rect_section("B 300×500", 0, 300, 500));
    joint(p, 0, 0, 0, true), joint(p, span, 0, 0, true), joint(p, 0, 0, 3.0), joint(p, span, 0, beam_z);
    frame(p, 0, 2, 0), frame(p, 1, 3, 0), frame(p, 2, 3, 1);
    BeamDesign b;
    b.frame = 2, b.section = 1, b.b = 300, b.h = 500, b.bar_d = 16, b.stirrup_d = 10;
    s.d.beams.push_back(b);
    s.d.types.beams.push_back(beam_type("B1", 2, three_zones()));
    return s;
}

BeamBarLayout layout(std::string name, double ln) {
    BeamBarLayout l;
    l.name = std::move(name);
    l.note = "titik potong praktis Ln/3 dan 0,15·Ln";
    l.b = 300, l.h = 500, l.ln = ln, l.support_i = 400, l.support_j = 400, l.bar_d = 16, l.stirrup_d = 10;
    l.s_support = 100, l.s_mid = 150, l.top_extra_len = ln / 3, l.bottom_extra_stop = 0.15 * ln, l.support_zone = 1000;
    l.ld_top = 800, l.ldh = 300, l.lap_top = 1000, l.lap_bottom = 800, l.hook_length = 192;
    l.top_splice_start = ln / 2 - 500, l.top_splice_end = ln / 2 + 500, l.bottom_splice_start = 1000,
    l.bottom_splice_end = 1800;
    l.n_top = 2, l.n_top_extra = 2, l.n_bottom = 2, l.n_bottom_extra = 1, l.n_members = 3;
    return l;
}

}  // namespace

// ---------------------------------------------------------------- beam table

TEST(BeamTable, CellsRowsAndSheets) {
    DrawnFrame f = two_by_two_frame();  // beams are frames 18 on, each 300 × 500
    f.d.types.beams = {
        beam_type("B1", 18, three_zones()), beam_type("BX", 0, three_zones()),  // frame 0: no beam record
        beam_type("B2", 19, three_zones()), beam_type("B3", 20, three_zones()),
        beam_type("B4", 21, three_zones()), beam_type("B5", 22, three_zones())};
    DrawingBuild b = start_drawing_build(DrawingInput{f.p, nullptr, &f.d, {}});
    draw_beam_table(b);
    EXPECT_EQ(sheet_titles(b.doc),
              (std::vector<std::string>{"S-01 TABEL PENULANGAN BALOK", "S-02 TABEL PENULANGAN BALOK (2)"}));
    // A1 at 1:10: left = x0 + 250, top = 5790; cells at left + 600 and left + 4200, the first row
    // at top − 900 = 4890, the next 500 + 1700 lower at 2690; the third (490 − 250 − 400 < 750)
    // starts sheet 2 at its first cell. The title stands h/2 + 120 above the centre.
    const double x1 = b.doc.sheets[0].x, x2 = b.doc.sheets[1].x;
    struct Cell {
        const char* title;
        double x, y;
    };
    for (const Cell& c : {Cell{"B1 - TUMPUAN", x1 + 850, 4890}, Cell{"B1 - LAPANGAN", x1 + 2450, 4890},
                          Cell{"B2 - TUMPUAN", x1 + 4450, 4890}, Cell{"B3 - TUMPUAN", x1 + 850, 2690},
                          Cell{"B4 - TUMPUAN", x1 + 4450, 2690}, Cell{"B5 - TUMPUAN", x2 + 850, 4890}}) {
        SCOPED_TRACE(c.title);
        const ent::Text* t = text_starting(b.doc, c.title);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->x, c.x);
        EXPECT_DOUBLE_EQ(t->y, c.y + 250 + 120);
    }
    EXPECT_EQ(count_texts(b.doc, "BX"), 0u);
    const ent::Text* note = text_starting(b.doc, "Tumpuan = 2h dari muka kolom");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(count_texts(b.doc, "Tumpuan = 2h"), 1u);
    EXPECT_EQ(sheet_of(b.doc, note->x), 1u);  // on the last sheet only
    EXPECT_EQ(note->text, "Tumpuan = 2h dari muka kolom; selimut bersih sesuai CATATAN UMUM. Ukuran dalam mm.");
    if (EzdxfReader().available()) {
        EXPECT_EQ(dxf_text_at(b.doc, "B4 - TUMPUAN"), at(x1 + 4450, 2690 + 370));
    }
}

TEST(BeamTable, FewBarsAndMissingZones) {
    DrawnFrame f = two_by_two_frame();
    f.d.types.beams = {beam_type("B1", 18, {{"Tumpuan I", 100, 1, 0}})};  // one zone: one top bar, none below
    DrawingBuild b = start_drawing_build(DrawingInput{f.p, nullptr, &f.d, {}});
    draw_beam_table(b);
    // two circles in each row of both sections, whatever the counts
    EXPECT_EQ(on_layer<ent::Circle>(b.doc, "R-BAR").size(), 8u);
    EXPECT_NE(text_starting(b.doc, "Atas 1D16  Bawah 0D16"), nullptr);
    EXPECT_NE(text_starting(b.doc, "Atas 0D16  Bawah 0D16"), nullptr);  // the midspan the type lacks
    EXPECT_NE(text_starting(b.doc, "Sengkang D10-0"), nullptr);
    // a first cell that fails the sheet test starts sheet 2 at once and is drawn there
    f.d.beams[0].h = 9000;
    DrawingBuild deep = start_drawing_build(DrawingInput{f.p, nullptr, &f.d, {}});
    draw_beam_table(deep);
    ASSERT_EQ(deep.doc.sheets.size(), 2u);
    EXPECT_EQ(sheet_of(deep.doc, text_starting(deep.doc, "B1 - TUMPUAN")->x), 1u);
    // no beam types: the builder draws no table
    f.d.types.beams.clear();
    const std::vector<int> steps = drawn_steps(start_drawing_build(DrawingInput{f.p, nullptr, &f.d, {}}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 9), 0);
}

// ---------------------------------------------------------------- beam elevations

TEST(BeamElevations, OneBeamBetweenTwoColumns) {
    Sheets s = one_beam(5.0);
    DrawingBuild b = s.start();
    ASSERT_EQ(b.beam_layouts.size(), 1u);
    draw_beam_elevations(b);
    EXPECT_EQ(sheet_titles(b.doc), (std::vector<std::string>{"S-01 BALOK MEMANJANG PER AS"}));
    const auto stubs = on_layer<ent::LwPolyline>(b.doc, "S-COLUMN");
    ASSERT_EQ(stubs.size(), 2u);
    const double cI = (stubs[0]->points[0][0] + stubs[0]->points[1][0]) / 2,
                 cJ = (stubs[1]->points[0][0] + stubs[1]->points[1][0]) / 2;
    EXPECT_DOUBLE_EQ(stubs[0]->points[1][0] - stubs[0]->points[0][0], 400.0);
    EXPECT_NEAR(cJ - cI, 5000.0, 1e-9);
    // bar axis c = 40 + 10 + 8 = 58; the hook leg min(12·16, 500 − 116) = 192; the top bar runs
    // from the far face + c of the first column to the far face − c of the last, hooked down;
    // then the two extra top bars and the bottom bar
    const auto polys = on_layer<ent::LwPolyline>(b.doc, "R-BAR");
    ASSERT_EQ(polys.size(), 4u);
    ASSERT_EQ(polys[0]->points.size(), 4u);
    const double yt = polys[0]->points[1][1];
    EXPECT_NEAR(polys[0]->points[0][0], cI - 200 + 58, 1e-9);
    EXPECT_NEAR(polys[0]->points[0][1], yt - 192, 1e-9);
    EXPECT_NEAR(polys[0]->points[3][0], cJ + 200 - 58, 1e-9);
    EXPECT_NEAR(polys[0]->points[3][1], yt - 192, 1e-9);
    // the extra top bars, 2.5·16 = 40 below, hooked down 40 inside the top bar's hooks: from
    // cI − 200 + 98 to a + top_extra_len, and from b − top_extra_len to cJ + 200 − 98
    for (const std::size_t k : {1u, 2u}) {
        SCOPED_TRACE(k);
        ASSERT_EQ(polys[k]->points.size(), 3u);
        const DrawPt hook = k == 1 ? polys[k]->points[0] : polys[k]->points[2];
        EXPECT_NEAR(hook[0], k == 1 ? cI - 200 + 98 : cJ + 200 - 98, 1e-9);
        EXPECT_NEAR(hook[1], yt - 192, 1e-9);
        EXPECT_NEAR(polys[k]->points[1][1], yt - 40, 1e-9);
    }
    // the bottom bar, 500 − 2·58 below the top bar, runs to the far face − c of both columns and
    // hooks up 192 there, as the schedule cuts it (Ln + 2·(400 − 40 + 12·16))
    ASSERT_EQ(polys[3]->points.size(), 4u);
    EXPECT_NEAR(polys[3]->points[1][1], yt - 384, 1e-9);
    EXPECT_NEAR(polys[3]->points[0][0], cI - 200 + 58, 1e-9);
    EXPECT_NEAR(polys[3]->points[0][1], yt - 384 + 192, 1e-9);
    EXPECT_NEAR(polys[3]->points[3][0], cJ + 200 - 58, 1e-9);
    EXPECT_NEAR(polys[3]->points[3][1], yt - 384 + 192, 1e-9);
    // one dimension between the supports, beside the cut-off dimension of the extra top bars
    std::size_t support_dims = 0;
    for (const CadEntity& e : b.doc.entities)
        if (const auto* d = std::get_if<ent::Dimension>(&e.entity);
            d && std::abs(d->x1 - cI) < 1e-9 && std::abs(d->x2 - cJ) < 1e-9)
            ++support_dims;
    EXPECT_EQ(support_dims, 1u);
    if (EzdxfReader().available()) {
        EXPECT_EQ(dxf_text_at(b.doc, "B1  300x500"), at((cI + cJ) / 2, yt + 58 + 2 * 50));
    }
    // without design results or member types: no sheet
    Sheets bare = one_beam(5.0);
    bare.d.types.beams.clear();
    DrawingBuild none = bare.start();
    draw_beam_elevations(none);
    EXPECT_TRUE(none.doc.sheets.empty());
    DrawingBuild undesigned = start_drawing_build(DrawingInput{bare.p, nullptr, nullptr, {}});
    draw_beam_elevations(undesigned);
    EXPECT_TRUE(undesigned.doc.sheets.empty());
}

TEST(BeamElevations, HookLegWithinTheBeamDepth) {
    // the leg is min(hook_length, h − 2c) and not below 0: c = 40 + 10 + 8 = 58, 12·16 = 192
    struct Case {
        double h, leg;
    };
    for (const Case& c : {Case{500, 192}, Case{300, 300 - 116}, Case{100, 0}}) {
        SCOPED_TRACE(c.h);
        Sheets s = one_beam(5.0);
        s.p.sections[1] = rect_section("B", 0, 300, c.h);
        s.d.beams[0].h = c.h;
        DrawingBuild b = s.start();
        ASSERT_EQ(b.beam_layouts.size(), 1u);
        EXPECT_EQ(b.beam_layouts[0].hook_length, 192.0);
        draw_beam_elevations(b);
        const auto polys = on_layer<ent::LwPolyline>(b.doc, "R-BAR");
        ASSERT_EQ(polys.size(), 4u);  // top, two extra top, bottom
        ASSERT_EQ(polys[0]->points.size(), 4u);
        EXPECT_NEAR(polys[0]->points[1][1] - polys[0]->points[0][1], c.leg, 1e-9);
        EXPECT_NEAR(polys[0]->points[2][1] - polys[0]->points[3][1], c.leg, 1e-9);
        // the bottom bar's legs up the same
        ASSERT_EQ(polys[3]->points.size(), 4u);
        EXPECT_NEAR(polys[3]->points[0][1] - polys[3]->points[1][1], c.leg, 1e-9);
        EXPECT_NEAR(polys[3]->points[3][1] - polys[3]->points[2][1], c.leg, 1e-9);
    }
}

TEST(BeamElevations, ShortSpans) {
    // columns 1.6 m apart: clear span 1200 < 2 × 2h = 2000, so each dense zone is 600 long. With
    // s 100 in both, one zone from 50 off one face to 50 off the other: ⌈1100/100⌉ + 1 = 12
    // stirrups at 50, 150 … 1150
    Sheets s = one_beam(1.6);
    DrawingBuild b = s.start();
    ASSERT_EQ(b.beam_layouts.size(), 1u);
    b.beam_layouts[0].bottom_extra_stop = 700;  // 2 × 700 > 1200: no extra bottom bar
    b.beam_layouts[0].n_bottom_extra = 1;
    draw_beam_elevations(b);
    const auto stirrups = on_layer<ent::Line>(b.doc, "R-STIRRUP");
    ASSERT_EQ(stirrups.size(), 12u);
    const auto stubs = on_layer<ent::LwPolyline>(b.doc, "S-COLUMN");
    const double a = stubs[0]->points[1][0];  // the face of column I
    std::vector<double> xs;
    for (const ent::Line* l : stirrups) xs.push_back(l->x1 - a);
    for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], 50 + 100 * double(k), 1e-9);
    // bars: the top bar, two extra top bars and the bottom bar, each hooked, no extra bottom bar
    EXPECT_EQ(on_layer<ent::LwPolyline>(b.doc, "R-BAR").size(), 4u);
    EXPECT_TRUE(on_layer<ent::Line>(b.doc, "R-BAR").empty());
}

TEST(BeamElevations, SheetsTitlesAndLevels) {
    // twelve levels of one 5 m beam on the Y grid line y = 0; deep records make the row pitch
    // 50·50 + 2500 + 900 = 5900: rows ⌊440·50 / 5900⌋ = 3, columns ⌊790·50 / (1500 + 5000)⌋ → 3
    Sheets s;
    s.p = new_project();
    s.p.joints.clear(), s.p.frames.clear(), s.p.areas.clear();
    s.p.sections.push_back(rect_section("B 300×500", 0, 300, 500));
    const std::size_t sec = s.p.sections.size() - 1;
    for (int level = 0; level < 12; ++level) {
        const std::size_t a = joint(s.p, 0, 0, 3.0 * level, level == 0), c = joint(s.p, 5, 0, 3.0 * level, level == 0);
        const std::size_t k = frame(s.p, a, c, sec);
        BeamDesign r;
        r.frame = k, r.section = sec, r.b = 300, r.h = 2500, r.bar_d = 16, r.stirrup_d = 10;
        s.d.beams.push_back(r);
    }
    s.d.types.beams.push_back(beam_type("B1", 0, three_zones()));
    DrawingBuild b = s.start();
    draw_beam_elevations(b);
    EXPECT_EQ(sheet_titles(b.doc),
              (std::vector<std::string>{"S-01 BALOK MEMANJANG PER AS (1)", "S-02 BALOK MEMANJANG PER AS (2)"}));
    // nine lines on the first sheet, the other three on the second
    std::vector<std::size_t> per_sheet(2, 0);
    for (const ent::Text* t : on_layer<ent::Text>(b.doc, "S-TITLE"))
        if (t->text.find("  (EL. ") != std::string::npos) ++per_sheet.at(sheet_of(b.doc, t->x));
    EXPECT_EQ(per_sheet, (std::vector<std::size_t>{9, 3}));
    const auto lines = beam_lines(s.p, s.d, b.levels);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_TRUE(lines[0].title.starts_with("SLOOF AS ")) << lines[0].title;
    EXPECT_TRUE(lines[0].title.ends_with("  (EL. 0.00)")) << lines[0].title;
    EXPECT_EQ(lines[1].title.substr(0, lines[1].title.find(" AS ")), "BALOK " + std::string("LANTAI 2"));
    EXPECT_TRUE(lines[1].title.ends_with("  (EL. 3.00)"));
}

TEST(BeamElevations, LevelMembershipAtTheLevelTolerance) {
    // the levels merge heights closer than 1e-4 m; a beam end at 3.00005 is on the 3.0 level
    struct Case {
        double z;
        std::optional<std::size_t> level;
    };
    const std::vector<double> levels{0.0, 3.0};
    for (const Case& c : {Case{0.0, 0}, Case{3.0, 1}, Case{3.00005, 1}, Case{3.00009, 1}, Case{3.0002, std::nullopt},
                          Case{-0.1, std::nullopt}, Case{2.99999999999, 1}}) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(level_of(levels, c.z), c.level);
    }
    Sheets s = one_beam(5.0, 3.00005);
    DrawingBuild b = s.start();
    ASSERT_EQ(b.levels.size(), 2u);
    const auto lines = beam_lines(s.p, s.d, b.levels);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].frames, (std::vector<std::size_t>{2}));
    EXPECT_EQ(lines[0].level, 1u);
}

// ---------------------------------------------------------------- beam details

TEST(BeamDetails, SheetsRowsAndSections) {
    Sheets s = one_beam(5.0);
    s.p.design.cover_beam = 40;
    DrawingBuild b = s.start();
    b.beam_layouts.clear();
    for (const char* n : {"B1", "B2", "B3", "B4"}) b.beam_layouts.push_back(layout(n, 4000));
    BeamBarLayout& first = b.beam_layouts[0];
    first.b = 250, first.n_top = 4, first.n_top_extra = 2;                               // six top bars at the support
    first.support_i = 150;                                                               // drawn 200 wide
    b.beam_layouts[1].top_splice_start = 1000, b.beam_layouts[1].top_splice_end = 1050;  // 50: not drawn
    b.beam_layouts[1].bottom_splice_start = 1000, b.beam_layouts[1].bottom_splice_end = 1100;  // one dash
    b.beam_rows = {{"B1-1", "atas menerus", 16, 5000, 23.7, 2, 3}, {"B10-1", "atas menerus", 16, 5000, 23.7, 2, 1}};
    draw_beam_details(b);
    EXPECT_EQ(sheet_titles(b.doc), (std::vector<std::string>{"S-01 DETAIL PENULANGAN BALOK"}));
    // A1 1:25: top 14475, bottom 1875, pitch (14475 − 1875 − 1500)/4 = 2775; top faces at
    // 14475 − 1200 − j·2775
    const auto faces = on_layer<ent::Line>(b.doc, "R-CONC");
    ASSERT_EQ(faces.size(), 8u);
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(faces[2 * j]->y1, (std::array{13275.0, 10500.0, 7725.0, 4950.0})[j]);
    const double x0 = b.doc.sheets[0].x, left = x0 + 625, xI = left + 1500 + 150;
    // the 150 mm column is drawn 200 wide, the bar ends keep its true width: xI − 150 + cover
    const auto grid = on_layer<ent::LwPolyline>(b.doc, "S-GRID");
    EXPECT_DOUBLE_EQ(grid[0]->points[1][0] - grid[0]->points[0][0], 200.0);
    EXPECT_DOUBLE_EQ((grid[0]->points[1][0] + grid[0]->points[0][0]) / 2, xI - 75);
    EXPECT_DOUBLE_EQ(on_layer<ent::Line>(b.doc, "R-BAR")[0]->x1, xI - 150 + s.p.design.cover_column);
    // the support section of the 250 beam: a = 250 − 2·50 − 16 = 134, q = 16 + 25 = 41, four bars
    // a layer: 4 + 2 top bars in layers 2.5·41 = 102.5 apart, the four 2.5·134/3 apart
    const double cx = xI + 4000 + 400 + 900 + 1.25 * 250, cy = 13275 - 250;  // past column J (400)
    std::vector<const ent::Circle*> top;
    for (const ent::Circle* c : on_layer<ent::Circle>(b.doc, "R-BAR"))
        if (std::abs(c->cx - cx) < 400 && c->cy > cy && std::abs(c->cy - cy) < 1000) top.push_back(c);
    ASSERT_EQ(top.size(), 6u);
    EXPECT_DOUBLE_EQ(top[0]->radius, 20.0);
    EXPECT_NEAR(top[0]->cy - top[4]->cy, 102.5, 1e-9);
    EXPECT_NEAR(top[1]->cx - top[0]->cx, 2.5 * 134 / 3, 1e-9);
    EXPECT_NEAR(top[4]->cx, cx - 167.5, 1e-9);
    EXPECT_NEAR(top[5]->cx, cx + 167.5, 1e-9);
    EXPECT_EQ(count_texts(b.doc, "SKALA 1:10"), 8u);
    // laps: the 50 mm zone is not drawn, the 100 mm one is one 60 mm dash and two ticks
    EXPECT_EQ(count_texts(b.doc, "zona sambungan atas"), 3u);
    EXPECT_EQ(count_texts(b.doc, "zona sambungan bawah"), 4u);
    const double yb2 = 10500 - 500 + 58;
    std::vector<const ent::Line*> dashes;
    for (const ent::Line* l : on_layer<ent::Line>(b.doc, "S-DIM"))
        if (std::abs((l->y1 + l->y2) / 2 - (yb2 - 60)) < 41) dashes.push_back(l);
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_DOUBLE_EQ(dashes[0]->x2 - dashes[0]->x1, 60.0);
    // the bar list takes B1's rows, not B10's
    EXPECT_NE(text_starting(b.doc, "B1-1"), nullptr);
    EXPECT_EQ(text_starting(b.doc, "B10-1"), nullptr);
    EXPECT_NE(text_starting(b.doc, "Jumlah lembar ini: 23.7 kg"), nullptr);
    // the title of the fourth beam, 900 above its top face at the text column left + 200
    if (EzdxfReader().available()) {
        EXPECT_EQ(dxf_text_at(b.doc, "BALOK B4  300x500"), at(left + 200, 4950 + 900));
    }
}

// A type that cannot be built is drawn with its failure named beside its detail: the beam
// detail under its title; a type that can be built has no mark.
TEST(BeamDetails, FailingTypesAreMarked) {
    const std::string why = "tulangan tidak muat: Tumpuan I 7D19 dalam 3 lapis";
    Sheets s = one_beam(5.0);
    DrawingBuild b = s.start();
    b.beam_layouts = {layout("B1", 4000), layout("B2", 4000)};
    b.beam_layouts[0].failure = why;
    draw_beam_details(b);
    EXPECT_EQ(count_texts(b.doc, "TIDAK MEMENUHI: " + why), 1u);
    EXPECT_EQ(count_texts(b.doc, "TIDAK MEMENUHI"), 1u);  // B2 passes
}

// The bar marks of a beam's list: a mark with no bars is left out, the others keep their numbers.
TEST(BeamDetails, MarksWithNoBarsAreLeftOut) {
    struct Case {
        std::uint32_t top_extra, bottom_extra, bottom_support_extra;
        const char* list;
    };
    const Case cases[] = {
        {2, 1, 2,
         "(1) 2D16 atas menerus  (2) 2D16 tambahan tumpuan  (3) 2D16 bawah menerus  (4) 1D16 tambahan lapangan  "
         "(5) 2D16 tambahan bawah tumpuan  sengkang D10"},
        {2, 0, 0, "(1) 2D16 atas menerus  (2) 2D16 tambahan tumpuan  (3) 2D16 bawah menerus  sengkang D10"},
        {0, 1, 0, "(1) 2D16 atas menerus  (3) 2D16 bawah menerus  (4) 1D16 tambahan lapangan  sengkang D10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Sheets s = one_beam(5.0);
        DrawingBuild b = s.start();
        b.beam_layouts = {layout("B1", 4000)};
        BeamBarLayout& l = b.beam_layouts[0];
        l.n_top_extra = c.top_extra, l.n_bottom_extra = c.bottom_extra,
        l.n_bottom_support_extra = c.bottom_support_extra;
        l.bottom_support_extra_len = 800;
        draw_beam_details(b);
        const ent::Text* t = text_starting(b.doc, "(1) ");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.list);
    }
}

TEST(BeamDetails, NumberedSheetsPapersAndNoRoom) {
    struct Case {
        std::uint8_t paper;
        std::size_t layouts;
        double ln;
        std::vector<std::string> titles;
        const char* scale;
        bool list;
    };
    const Case cases[] = {
        {0, 5, 4000, {"S-01 DETAIL PENULANGAN BALOK (1)", "S-02 DETAIL PENULANGAN BALOK (2)"}, "SKALA 1:10", true},
        {2, 1, 4000, {"S-01 DETAIL PENULANGAN BALOK"}, "SKALA 1:16", true},   // A2 1:40
        {1, 1, 4000, {"S-01 DETAIL PENULANGAN BALOK"}, "SKALA 1:30", true},   // A3 1:75
        {0, 1, 9000, {"S-01 DETAIL PENULANGAN BALOK"}, "SKALA 1:10", false},  // the sections reach the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.back() + " " + c.scale);
        Sheets s = one_beam(5.0);
        s.p.info.paper = c.paper;
        DrawingBuild b = s.start();
        b.beam_layouts.assign(c.layouts, layout("B1", c.ln));
        draw_beam_details(b);
        EXPECT_EQ(sheet_titles(b.doc), c.titles);
        EXPECT_EQ(count_texts(b.doc, c.scale), 2 * c.layouts);
        EXPECT_EQ(count_texts(b.doc, "DAFTAR BESI BALOK"), c.list ? c.titles.size() : 0u);
        EXPECT_EQ(count_texts(b.doc, "Daftar besi balok lembar ini ("), c.list ? 0u : c.titles.size());
        // four beams a sheet, the rest on the last
        std::vector<std::size_t> beams(c.titles.size(), 0);
        for (const ent::Text* t : texts(b.doc))
            if (t->text.starts_with("BALOK B1  ")) ++beams.at(sheet_of(b.doc, t->x));
        EXPECT_EQ(beams, (c.layouts == 5 ? std::vector<std::size_t>{4, 1} : std::vector<std::size_t>{1}));
    }
    set_current_paper(Paper::A1);
}

// ---------------------------------------------------------------- columns

namespace {

// A stack of `storeys` 3 m columns of 400 × 400 (frames 0 …), one column type per entry of
// `types` whose representative is frame 0, each with its own design record.
Sheets column_stack(std::size_t storeys, std::size_t types, double tie_d = 10, double spacing = 100) {
    Sheets s;
    Project& p = s.p;
    p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear(), p.materials.clear();
    p.materials.push_back({"K-300 (fc' 25)", MaterialKind::Concrete, 23500000, 0.2, 24, 25000, 0, false});
    p.sections.push_back(rect_section("K 400×400", 0, 400, 400));
    for (std::size_t k = 0; k <= storeys; ++k) joint(p, 0, 0, 3.0 * double(k), k == 0);
    for (std::size_t k = 0; k < storeys; ++k) frame(p, k, k + 1, 0);
    for (std::size_t t = 0; t < types; ++t) {
        ColumnDesign c;
        c.frame = t < storeys ? t : 0, c.section = 0, c.b = 400, c.h = 400, c.bar_d = 19, c.tie_d = tie_d,
        c.so = spacing, c.tie_s = 1.5 * spacing, c.lo = 500;
        c.n_bars = 8, c.legs_u = 3, c.legs_v = 1;
        s.d.columns.push_back(c);
        ColumnType ct;
        ct.name = "K" + std::to_string(t + 1);
        for (std::size_t k = 0; k < storeys; ++k) ct.members.push_back(k);
        ct.governing = c.frame;
        ct.bar_dia = 19, ct.tie_dia = tie_d, ct.spacing_in_lo = spacing, ct.spacing_outside_lo = 1.5 * spacing,
        ct.lo = 500;
        ct.bar_count = 8;
        s.d.types.columns.push_back(ct);
    }
    return s;
}

}  // namespace

TEST(ColumnTable, CardsRowsAndTexts) {
    Sheets s = column_stack(3, 4);
    DrawingBuild b = s.start();
    draw_column_table(b);
    EXPECT_EQ(sheet_titles(b.doc), (std::vector<std::string>{"S-01 TABEL PENULANGAN KOLOM"}));
    // A1 1:10: x_l = x0 + 250, first card at x_l + 800, y_t − 1100 = 4690; cards 1400 + 900 apart;
    // the fourth (x_l + 7700, 7700 + 400 > 8010) starts a row 400 + 1700 lower
    const double xl = b.doc.sheets[0].x + 250;
    const auto outlines = on_layer<ent::LwPolyline>(b.doc, "R-CONC");
    ASSERT_EQ(outlines.size(), 4u);
    const auto centre = [](const ent::LwPolyline* q) {
        return DrawPt{(q->points[0][0] + q->points[1][0]) / 2, (q->points[0][1] + q->points[2][1]) / 2};
    };
    EXPECT_DOUBLE_EQ(centre(outlines[0])[0], xl + 800);
    EXPECT_DOUBLE_EQ(centre(outlines[1])[0], xl + 3100);
    EXPECT_DOUBLE_EQ(centre(outlines[2])[0], xl + 5400);
    EXPECT_DOUBLE_EQ(centre(outlines[3])[0], xl + 800);
    EXPECT_DOUBLE_EQ(centre(outlines[0])[1], 4690);
    EXPECT_DOUBLE_EQ(centre(outlines[3])[1], 4690 - 2100);
    // legs 3 and 1 print 3 and 2; lower ends on levels 0, 1, 2 span Lantai Dasar to the 4th level
    // one tie record: size, legs each way, spacing in lo, in the joint and outside
    EXPECT_NE(text_starting(b.doc, "Sengkang D10, 3 x 2 kaki: lo 100, joint 100, luar lo 150"), nullptr);
    EXPECT_NE(text_starting(b.doc, "lo = 500 mm"), nullptr);
    EXPECT_NE(text_starting(b.doc, "(3 buah, " + level_label(s.p, 0) + " s.d. " + level_label(s.p, 3) + ")"), nullptr);
    EXPECT_NE(text_starting(b.doc, "400x400  8D19"), nullptr);
    EXPECT_NE(text_starting(b.doc, "Sengkang tertutup dengan kait 135 derajat"), nullptr);
    // the fourth card's name, 200 above its section top
    if (EzdxfReader().available()) {
        EXPECT_EQ(dxf_text_at(b.doc, "KOLOM K4"), at(xl + 800, 4690 - 2100 + 200 + 200));
    }
}

TEST(ColumnTable, ContinuationSheet) {
    // rows at 4690 and 2590; the third at 2590 − 2100 = 490 fails 490 − 200 − 500 < 750, so the
    // seventh card starts sheet (2) at its first card; the closing note on that sheet only
    Sheets s = column_stack(1, 7);
    DrawingBuild b = s.start();
    draw_column_table(b);
    EXPECT_EQ(sheet_titles(b.doc),
              (std::vector<std::string>{"S-01 TABEL PENULANGAN KOLOM", "S-02 TABEL PENULANGAN KOLOM (2)"}));
    const ent::Text* seventh = text_starting(b.doc, "KOLOM K7");
    ASSERT_NE(seventh, nullptr);
    EXPECT_DOUBLE_EQ(seventh->x, b.doc.sheets[1].x + 250 + 800);
    EXPECT_DOUBLE_EQ(seventh->y, 4690 + 200 + 200);
    if (EzdxfReader().available()) {
        EXPECT_EQ(dxf_text_at(b.doc, "KOLOM K7"), at(seventh->x, seventh->y));
    }
    EXPECT_EQ(sheet_of(b.doc, text_starting(b.doc, "KOLOM K6")->x), 0u);
    EXPECT_EQ(count_texts(b.doc, "Sengkang tertutup dengan kait 135"), 1u);
    EXPECT_EQ(sheet_of(b.doc, text_starting(b.doc, "Sengkang tertutup dengan kait 135")->x), 1u);
}

TEST(ColumnTable, HookLengths) {
    // 0.7 × max(6·Øt, 75): Øt 10 gives 52.5, Øt 13 gives 0.7 × 78 = 54.6
    for (const auto& [tie, hook] : {std::pair{10.0, 52.5}, std::pair{13.0, 54.6}}) {
        SCOPED_TRACE(tie);
        Sheets s = column_stack(1, 1, tie);
        DrawingBuild b = s.start();
        draw_column_table(b);
        const auto lines = on_layer<ent::Line>(b.doc, "R-STIRRUP");
        ASSERT_FALSE(lines.empty());
        EXPECT_NEAR(lines[0]->x2 - lines[0]->x1, hook, 1e-9);
        EXPECT_NEAR(lines[0]->y1 - lines[0]->y2, hook, 1e-9);
    }
}

TEST(ColumnTable, LegsAndTieLines) {
    // legs below 3 print 2; without lo no lo spacing and no lo line; the ties of the deformed
    // BjTS 280 are written D, of the plain BjTP 280 Ø
    struct Case {
        std::uint32_t u, v;
        double lo;
        const char* grade;
        const char* first;
        const char* second;  // the line below it, none without lo
    };
    for (const Case& c :
         {Case{0, 2, 500, "BjTS 280", "Sengkang D10, 2 x 2 kaki: lo 100, joint 100, luar lo 150", "lo = 500 mm"},
          Case{3, 0, 500, "BjTS 280", "Sengkang D10, 3 x 2 kaki: lo 100, joint 100, luar lo 150", "lo = 500 mm"},
          Case{2, 3, 0, "BjTS 280", "Sengkang D10, 2 x 3 kaki: joint 100, luar lo 150", nullptr},
          Case{2, 3, 0, "BjTP 280", "Sengkang Ø10, 2 x 3 kaki: joint 100, luar lo 150", nullptr}}) {
        SCOPED_TRACE(c.first);
        Sheets s = column_stack(1, 1);
        s.p.design.rebar_stirrup = c.grade;
        s.d.columns[0].legs_u = c.u, s.d.columns[0].legs_v = c.v;
        s.d.columns[0].lo = c.lo;
        s.d.types.columns[0].lo = c.lo;
        DrawingBuild b = s.start();
        draw_column_table(b);
        const ent::Text* first = text_starting(b.doc, "Sengkang ");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text, c.first);
        EXPECT_EQ(count_texts(b.doc, "lo = "), c.second ? 1u : 0u);
        if (c.second) EXPECT_EQ(text_starting(b.doc, "lo = ")->text, c.second);
        // 210 below the section bottom (4690 − 200)
        if (EzdxfReader().available()) {
            // the DXF writes Ø as %%c
            std::string dxf = c.first;
            if (const std::size_t o = dxf.find("Ø"); o != std::string::npos)
                dxf.replace(o, std::string("Ø").size(), "%%c");
            EXPECT_EQ(dxf_text_at(b.doc, dxf), at(b.doc.sheets[0].x + 250 + 800, 4690 - 200 - 210));
        }
    }
}

// A column type that cannot be built carries its failure on its card.
TEST(ColumnTable, FailingTypeIsMarked) {
    Sheets c = column_stack(1, 1);
    auto det = std::make_shared<Detailing>(detail_members(c.p, c.d));
    ASSERT_EQ(det->columns.size(), 1u);
    det->columns[0].failure = "hx 400 > 350 mm (SNI 2847 §18.7.5.2)";
    c.d.detailing = det;
    DrawingBuild cb = c.start();
    draw_column_table(cb);
    EXPECT_EQ(count_texts(cb.doc, "TIDAK MEMENUHI: hx 400 > 350 mm"), 1u);
}

TEST(ColumnJointSheet, LapLengths) {
    // ld = max(db·fy / (k·√fc'), 300), lap 1.3·ld; fy 420, √25 = 5
    struct Case {
        double db, fy, lap;
    };
    for (const Case& c : {Case{19, 420, 1.3 * 19 * 420 / (2.1 * 5)},  // 988
                          Case{22, 420, 1.3 * 22 * 420 / (1.7 * 5)},  // 1413.2
                          Case{10, 240, 390}}) {                      // 228.6 raised to 300
        SCOPED_TRACE(c.db);
        EXPECT_NEAR(column_lap_length(c.db, c.fy, 5.0), c.lap, 1e-9);
    }
}

TEST(ColumnJointSheet, PapersScalesAndTexts) {
    struct Case {
        std::uint8_t paper;
        double scale;
        const char* plan;
    };
    for (const Case& c :
         {Case{0, 25, "DENAH HBK (1:10)"}, Case{2, 40, "DENAH HBK (1:16)"}, Case{1, 75, "DENAH HBK (1:30)"}}) {
        SCOPED_TRACE(c.plan);
        Sheets s = column_stack(1, 1);
        s.p.info.paper = c.paper;
        DrawingBuild b = s.start();
        draw_column_joint_sheet(b);
        ASSERT_EQ(b.doc.sheets.size(), 1u);
        EXPECT_EQ(b.doc.sheets[0].scale, c.scale);
        EXPECT_EQ(b.doc.sheets[0].title, "S-01 DETAIL KOLOM (MEMANJANG) DAN HUBUNGAN BALOK-KOLOM");
        // no beam at the top: hb 400, hn = 3000 − 400
        for (const CadEntity& e : b.doc.entities) {
            const auto* d = std::get_if<ent::Dimension>(&e.entity);
            if (d && d->text.starts_with("hn")) {
                EXPECT_EQ(d->text, "hn = 2600");
            }
        }
        const ent::Text* name = text_starting(b.doc, "KOLOM K1  400x400");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->height, 90);
        EXPECT_EQ(text_starting(b.doc, "HUBUNGAN BALOK-KOLOM (HBK)")->height, 70);
        ASSERT_NE(text_starting(b.doc, "sambungan: lewatan 988 di tengah tinggi bersih"), nullptr);
        EXPECT_EQ(text_starting(b.doc, "sambungan: lewatan")->height, 60);
        const ent::Text* plan = text_starting(b.doc, "DENAH HBK");
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->text, c.plan);
        // db 19: k 2.1, lap 1.3 · 760 = 988
        bool lap = false;
        for (const CadEntity& e : b.doc.entities)
            if (const auto* d = std::get_if<ent::Dimension>(&e.entity)) lap |= d->text == "lewatan 988";
        EXPECT_TRUE(lap);
        if (EzdxfReader().available()) {
            EXPECT_EQ(dxf_text_at(b.doc, "DENAH HBK"), at(plan->x, plan->y));
        }
    }
    set_current_paper(Paper::A1);
}

// Twelve types 400 wide, each 400 + 3800 apart, do not fit one A3 sheet (1:75, 380 mm of paper
// across: 28 500 mm): the elevations continue on numbered sheets, every type once, each inside
// its sheet's frame.
TEST(ColumnJointSheet, TypesContinueOnFurtherSheets) {
    Sheets s = column_stack(12, 12);
    s.p.info.paper = 1;
    DrawingBuild b = s.start();
    draw_column_joint_sheet(b);
    ASSERT_GE(b.doc.sheets.size(), 2u);
    EXPECT_EQ(b.doc.sheets[1].title, "S-02 DETAIL KOLOM (MEMANJANG) DAN HUBUNGAN BALOK-KOLOM (2)");
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const std::string name = "KOLOM K" + std::to_string(k) + "  400x400";
        EXPECT_EQ(count_texts(b.doc, name), 1u);
        const ent::Text* t = text_starting(b.doc, name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(std::any_of(b.doc.sheets.begin(), b.doc.sheets.end(), [&](const Sheet& sh) {
            return t->x - 400 / 2 >= sh.x + 25 * sh.scale && t->x + 400 / 2 <= sh.x + sh.width - 15 * sh.scale;
        }));
    }
    set_current_paper(Paper::A1);
}

TEST(ColumnJointSheet, JointPlanBeams) {
    // K1's top joint holds one 300 wide beam along +x with one top bar. A1 1:25: xL = x0 + 625,
    // the elevation at xL + 2500, then x = xL + 2500 + 400 + 3800; C = (x + 1200, y0 + 0.55·3000)
    // with y0 = 1875 + 2500. The beam sides stand 2.5·300/2 = 375 off the axis from the column
    // face 2.5·400/2 = 500 out to 2200; the single bar runs on the axis from the far face to 2100.
    Sheets s = column_stack(1, 1);
    s.p.sections.push_back(rect_section("B 300×500", 0, 300, 500));
    const std::size_t end = joint(s.p, 5, 0, 3.0);
    frame(s.p, 1, end, 1);
    BeamDesign bd;
    bd.frame = s.p.frames.size() - 1, bd.section = 1, bd.b = 300, bd.h = 500, bd.bar_d = 16, bd.stirrup_d = 10;
    bd.zones.resize(3);
    bd.zones[0].n_top = 1;
    s.d.beams.push_back(bd);
    DrawingBuild b = s.start();
    draw_column_joint_sheet(b);
    const double cx = b.doc.sheets[0].x + 625 + 2500 + 4200 + 1200, cy = 1875 + 2500 + 1650;
    const ent::Text* plan = text_starting(b.doc, "DENAH HBK");
    ASSERT_NE(plan, nullptr);
    EXPECT_DOUBLE_EQ(plan->x, cx);
    EXPECT_DOUBLE_EQ(plan->y, cy + 2450);
    if (EzdxfReader().available()) {
        EXPECT_EQ(dxf_text_at(b.doc, "DENAH HBK"), at(cx, cy + 2450));
    }
    std::vector<std::array<double, 4>> sides, bars;
    for (const ent::Line* l : on_layer<ent::Line>(b.doc, "R-CONC"))
        if (l->x1 > cx) sides.push_back({l->x1 - cx, l->y1 - cy, l->x2 - cx, l->y2 - cy});
    for (const ent::Line* l : on_layer<ent::Line>(b.doc, "R-BAR"))
        if (l->x2 > cx + 1000) bars.push_back({l->x1 - cx, l->y1 - cy, l->x2 - cx, l->y2 - cy});
    const auto near = [](const std::array<double, 4>& a, const std::array<double, 4>& e) {
        for (std::size_t k = 0; k < 4; ++k)
            if (std::abs(a[k] - e[k]) > 1e-9) return false;
        return true;
    };
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_TRUE(near(sides[0], {500, -375, 2200, -375}));
    EXPECT_TRUE(near(sides[1], {500, 375, 2200, 375}));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(near(bars[0], {-500, 0, 2100, 0}));
}

TEST(ColumnJointSheet, ZeroSpacingsAndHugeCountsEnd) {
    // a check-mode column design keeps a typed tie spacing of 0, a beam stirrup spacing can be 0:
    // every sheet is drawn with 50 mm in their place and the build ends; a count a file may hold
    // draws at most 1000 bars a row
    Sheets s = column_stack(2, 2, 10, 0);
    s.p.sections.push_back(rect_section("B 300×500", 0, 300, 500));
    const std::size_t top = joint(s.p, 5, 0, 3.0);
    frame(s.p, 1, top, 1);
    BeamDesign bd;
    bd.frame = s.p.frames.size() - 1, bd.section = 1, bd.b = 300, bd.h = 500, bd.bar_d = 16, bd.stirrup_d = 10;
    bd.zones = {{"Tumpuan I"}, {"Lapangan"}, {"Tumpuan J"}};
    s.d.beams.push_back(bd);
    s.d.types.beams.push_back(
        beam_type("B1", bd.frame, {{"Tumpuan I", 0, 3, 2}, {"Lapangan", 0, 2, 3}, {"Tumpuan J", 0, 3, 2}}));
    for (ColumnType& t : s.d.types.columns) t.spacing_outside_lo = 0, t.spacing_in_lo = 0;
    s.d.columns[1].n_bars = 4000000000u;
    s.d.types.beams[0].zones[0].top_bars = 4000000000u;
    auto run = std::async(std::launch::async, [&] {
        DrawingBuild b = s.start();
        for (BeamBarLayout& l : b.beam_layouts) l.s_support = l.s_mid = 0;
        draw_beam_elevations(b);
        draw_beam_details(b);
        draw_column_table(b);
        draw_column_joint_sheet(b);
        draw_beam_table(b);
        return on_layer<ent::Circle>(b.doc, "R-BAR").size();
    });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "a zero spacing does not end";
        std::_Exit(1);  // the loop cannot be stopped
    }
    const std::size_t circles = run.get();
    EXPECT_GT(circles, 1000u);
    EXPECT_LT(circles, 3100u);  // 1000 each in the column card, the table's top row and the support section
    // the 3000 mm storey at 50 mm, through the joint: the first min(50, 50/2) = 25 above the
    // floor, the last min(50, 50 − 25) = 25 under the top (50 across the floor), ⌈2950/50⌉ + 1 = 60
    DrawingBuild b = s.start();
    draw_column_joint_sheet(b);
    std::size_t ties = 0;
    for (const ent::Line* l : on_layer<ent::Line>(b.doc, "R-STIRRUP"))
        ties += std::abs(l->x2 - l->x1 - (400 - 80)) < 1e-9;
    EXPECT_EQ(ties, 2 * 60u);  // the elevation's ties of both types
    // K1's top joint holds the 500 deep beam: hn = 3000 − 500; K2's none: hb 400
    std::vector<std::string> hn;
    for (const CadEntity& e : b.doc.entities)
        if (const auto* d = std::get_if<ent::Dimension>(&e.entity); d && d->text.starts_with("hn"))
            hn.push_back(d->text);
    EXPECT_EQ(hn, (std::vector<std::string>{"hn = 2500", "hn = 2600"}));
    if (EzdxfReader().available()) {
        EXPECT_NE(dxf_text_at(b.doc, "KOLOM K2"), "none");
    }
}
