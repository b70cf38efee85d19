// The drawing-set builder, the general notes and the truss sheet, on the two-by-two frame and the
// four-panel truss of fixtures/drawing_fixture.hpp; the written DXF read back by ezdxf and the
// PDF by qpdf and poppler.
#include "document/pdf_surface.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "drawing/general_notes.hpp"
#include "drawing/sheet_frame.hpp"
#include "drawing/truss_sheet.hpp"

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

using namespace tavik;
using tavik::fixture::EzdxfReader;

namespace {

DrawingSetResult build(const Project& p, const DesignResults* d = nullptr, const AnalysisOutput* o = nullptr,
                       DrawingOutput out = DrawingOutput::DxfAndPreview) {
    return build_drawing_set(DrawingInput{p, o, d, {}}, out);
}

std::vector<std::string> titles(const DrawingSet& s) {
    std::vector<std::string> out;
    for (const Sheet& sh : s.sheets) out.push_back(sh.title);
    return out;
}

// The texts of one sheet of the preview, in drawing order.
std::vector<const Prim*> sheet_texts(const DrawingSet& s, std::size_t sheet) {
    std::vector<const Prim*> out;
    for (std::size_t i : s.sheet_prims.at(sheet))
        if (s.prims[i].kind == PrimKind::Text) out.push_back(&s.prims[i]);
    return out;
}

bool has_text(const DrawingSet& s, std::size_t sheet, std::string_view text) {
    const auto t = sheet_texts(s, sheet);
    return std::any_of(t.begin(), t.end(), [&](const Prim* p) { return p->text == text; });
}

const Prim* text_starting(const DrawingSet& s, std::size_t sheet, std::string_view start) {
    for (const Prim* p : sheet_texts(s, sheet))
        if (p->text.starts_with(start)) return p;
    return nullptr;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

Project wizard_truss(std::uint8_t paper) {
    Project p = new_project();
    WizardParams w = wizard_defaults_of(StructureKind::PlaneTruss);
    w.span = 13.0, w.count1 = 6, w.variant = 0;
    EXPECT_TRUE(generate_from_wizard(StructureKind::PlaneTruss, w, p).ok());
    p.info.paper = paper;
    return p;
}

}  // namespace

// ---------------------------------------------------------------- general notes

TEST(GeneralNotes, DevelopmentLengthRows) {
    // fy 420, fc' 25, √fc' = 5: ld = fy·db/(k·√fc') with k 2.1 up to D19, 1.7 above (§25.4.2.3),
    // top bars × 1.3, ldh = 0.24·fy·db/√fc' ≥ 8db, 150 (§25.4.3.1), lap B = 1.3 × ld top (§25.5.2)
    EXPECT_EQ(development_length_row(16, 420, 25), "   D16        640       832          323            1082");
    struct Row {
        double db;
        const char *bottom, *top, *hook, *lap;
    };
    for (const Row& r : {Row{10, "400", "520", "202", "676"},        // 4200/10.5, ×1.3; 201.6; 676
                         Row{13, "520", "676", "262", "879"},        // 5460/10.5; 262.08; 878.8
                         Row{19, "760", "988", "383", "1284"},       // 7980/10.5; 383.04; 1284.4
                         Row{22, "1087", "1413", "444", "1837"},     // 9240/8.5 = 1087.1; 443.52; 1837.1
                         Row{25, "1235", "1606", "504", "2088"}}) {  // 10500/8.5 = 1235.3; 504; 2087.6
        const auto w = words(development_length_row(r.db, 420, 25));
        ASSERT_EQ(w.size(), 5u);
        EXPECT_EQ(w[0], "D" + std::to_string(int(r.db)));
        EXPECT_EQ(w[1], r.bottom) << r.db;
        EXPECT_EQ(w[2], r.top) << r.db;
        EXPECT_EQ(w[3], r.hook) << r.db;
        EXPECT_EQ(w[4], r.lap) << r.db;
    }
    EXPECT_EQ(words(development_length_row(10, 240, 20))[1], "300");  // 2400/(2.1·4.47) = 255.6, raised to 300
}

TEST(GeneralNotes, LinesFromTheProject) {
    Project p = fixture::two_by_two_frame().p;
    p.seismic.enabled = true;
    p.seismic.input.rho = 1.3;
    auto has_line = [](const Project& q, std::string_view line) {
        for (const auto& list : general_note_lists(q))
            if (std::find(list.begin(), list.end(), line) != list.end()) return true;
        return false;
    };
    EXPECT_TRUE(has_line(p, "   Sistem: SRPMK beton (R=8) (R = 8, Omega0 = 3, Cd = 5.5)"));
    EXPECT_TRUE(has_line(p, "   Beton: K-300 (fc' 25) fc' = 25 MPa"));
    EXPECT_TRUE(has_line(p, "   SDL: 1.50 kN/m2"));  // eight area loads of one value: one line
    EXPECT_TRUE(has_line(p, "   Daya dukung izin qa = 150 kPa (ASUMSI - ganti dengan hasil penyelidikan tanah)"));
    p.design.qa_default = 150.02;
    EXPECT_TRUE(has_line(p, "   Daya dukung izin qa = 150 kPa"));
    p.seismic.enabled = false;
    p.materials.clear();
    EXPECT_TRUE(has_line(p, "   Tidak ditinjau dalam model ini"));
    EXPECT_FALSE(has_line(p, "   rho = 1.3; analisis statik ekivalen"));
    EXPECT_TRUE(has_line(p, "   Beton: "));
    EXPECT_TRUE(has_line(p, "   fc' = 20 MPa, fy = 420 MPa (SNI 2847 25.4.2.3, 25.4.3.1, 25.5.2)"));
    p.foundations = {{"P1", false, 0, 0, 0, 150},
                     {"P2", false, 0, 0, 0, 150},
                     {"P3", false, 0, 0, 0, 200},
                     {"P4", false, 0, 0, 0, 150},
                     {"TP", true, 0, 0, 0, 500}};
    EXPECT_TRUE(has_line(p, "   qa tipe pondasi: 150, 200, 150 kPa"));
}

// The table is worked at the concrete the members are made of (25 MPa, not an unused 30 MPa)
// and has a row for every bar size of the design: D13 ties, D19 and D29 bars, nothing else.
//   fc' 25, fy 420: D29 ld = 420·29/(1.7·5) = 1432.9, top 1862.8, ldh 0.24·420·29/5 = 584.6,
//   top-bar lap 1.3·1862.8 = 2421.7 (SNI 2847 §25.4.2.2, §25.4.3.1, §25.5.2)
TEST(GeneralNotes, TableAtTheMembersConcreteForTheBarsOfTheSet) {
    Project p = fixture::two_by_two_frame().p;
    p.materials.push_back({"K-350 (fc' 30)", MaterialKind::Concrete, 25700000, 0.2, 24, 30000, 0, false});
    EXPECT_EQ(notes_concrete_strength(p), 25);
    DesignResults d;
    d.beams.resize(1);
    d.beams[0].bar_d = 19, d.beams[0].stirrup_d = 13;
    d.columns.resize(1);
    d.columns[0].bar_d = 29, d.columns[0].tie_d = 13;
    std::vector<std::string> rows;
    for (const auto& list : general_note_lists(p, &d))
        for (const std::string& line : list)
            if (line.starts_with("   D") && line.size() > 4 && std::isdigit(static_cast<unsigned char>(line[4])))
                rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(words(rows[0])[0], "D13");
    EXPECT_EQ(words(rows[1])[0], "D19");
    EXPECT_EQ(words(rows[2]), (std::vector<std::string>{"D29", "1433", "1863", "585", "2422"}));
    // without a design: D10 to D25
    std::size_t plain = 0;
    for (const auto& list : general_note_lists(p))
        for (const std::string& line : list)
            plain += line.starts_with("   D") && line.size() > 4 && std::isdigit(static_cast<unsigned char>(line[4]));
    EXPECT_EQ(plain, 6u);
}

TEST(GeneralNotes, TextSizesOnA3) {
    Project p = fixture::two_by_two_frame().p;
    p.info.paper = 1;
    const DrawingSet s = build(p, nullptr, nullptr, DrawingOutput::PreviewOnly).preview;
    const Prim* heading = text_starting(s, 0, "1. PERATURAN");
    const Prim* first = text_starting(s, 0, "   SNI 2847:2019");
    const Prim* second = text_starting(s, 0, "   SNI 1726:2019");
    ASSERT_TRUE(heading && first && second);
    EXPECT_NEAR(heading->height, 5 * 0.72, 1e-9);          // 3.6
    EXPECT_NEAR(first->height, 3.5 * 0.72, 1e-9);          // 2.52
    EXPECT_NEAR(heading->y - first->y, 8.5 * 0.72, 1e-9);  // 6.12
    EXPECT_NEAR(first->y - second->y, 6 * 0.72, 1e-9);     // 4.32
    EXPECT_EQ(heading->y, 297 - 21);
}

// ---------------------------------------------------------------- the builder

TEST(DrawingSet, StepsThatHold) {
    const fixture::DrawnFrame f = fixture::two_by_two_frame();
    const auto steps = [](const Project& p, const DesignResults* d) {
        return drawn_steps(start_drawing_build(DrawingInput{p, nullptr, d, {}}));
    };
    EXPECT_EQ(steps(f.p, nullptr), (std::vector<int>{3, 4, 5, 6, 21}));
    EXPECT_EQ(steps(f.p, &f.d), (std::vector<int>{3, 4, 5, 6, 7, 8, 11, 12, 15, 21}));  // slabs and footings
    Project flat = f.p;
    for (PJoint& j : flat.joints) j.pos.z = 0;
    EXPECT_EQ(steps(flat, nullptr), (std::vector<int>{3, 5, 6, 21}));  // the foundation plan, no level sheet
    Project empty;
    EXPECT_EQ(steps(empty, nullptr), (std::vector<int>{5, 6, 21}));
    Project stair = f.p;
    stair.sections[1].name = "pelat tangga 150";
    EXPECT_EQ(steps(stair, nullptr), steps(f.p, nullptr));
    stair.sections[1].name = "Pelat tangga 150";
    EXPECT_EQ(steps(stair, nullptr), (std::vector<int>{3, 4, 5, 6, 20, 21}));
    // a project without joints: the notes, and no sheet of a step whose writer is not in
    EXPECT_EQ(titles(build(empty).preview), (std::vector<std::string>{"S-01 CATATAN UMUM"}));
}

TEST(DrawingSet, PlaneTruss) {
    const Project p = fixture::four_panel_truss();
    EXPECT_TRUE(is_plane_truss(p));
    const DrawingSetResult r = build(p);
    EXPECT_EQ(titles(r.preview), (std::vector<std::string>{"S-01 CATATAN UMUM", "S-02 DETAIL KUDA-KUDA"}));
    Project roofed = p;
    roofed.roof = RoofDef{};
    EXPECT_FALSE(is_plane_truss(roofed));
    Project off_plane = p;
    for (PJoint& j : off_plane.joints) j.pos.y = 0.5;
    EXPECT_FALSE(is_plane_truss(off_plane));
    Project no_truss = p;
    for (PFrame& f : no_truss.frames) f.truss = false;
    EXPECT_FALSE(is_plane_truss(no_truss));
    const auto off_titles = titles(build(off_plane).preview);  // the building's sheets, not the truss sheet
    EXPECT_EQ(std::count(off_titles.begin(), off_titles.end(), "S-02 DETAIL KUDA-KUDA"), 0);

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto out = reader.read(r.dxf,
                           "print('layouts', '|'.join(doc.layout_names_in_taborder()))\n"
                           "print('viewports', ','.join(str(len(doc.layouts.get(n).query('VIEWPORT'))) for n in "
                           "doc.layout_names_in_taborder()[1:]))\n"
                           "print('titles', len(doc.modelspace().query('INSERT[name==\"TAVIK-TITLE\"]')))");
    EXPECT_EQ(out["errors"], "0");
    EXPECT_EQ(out["layouts"], "Model|S-01 CATATAN UMUM|S-02 DETAIL KUDA-KUDA");
    EXPECT_EQ(out["viewports"], "2,2");
    EXPECT_EQ(out["titles"], "2");
}

TEST(DrawingSet, PreviewOnlyWritesNoDxf) {
    const Project p = fixture::four_panel_truss();
    const DrawingSetResult a = build(p), b = build(p, nullptr, nullptr, DrawingOutput::PreviewOnly);
    EXPECT_FALSE(a.dxf.empty());
    EXPECT_TRUE(b.dxf.empty());
    EXPECT_EQ(a.preview.prims.size(), b.preview.prims.size());
}

// ---------------------------------------------------------------- truss sheet

TEST(TrussSheet, ScaleFromTheSpan) {
    set_current_paper(Paper::A1);
    // span = outermost joints + 2 m; 760 mm of A1 at 1:20 is 15200 mm
    struct Case {
        double span, scale;
    };
    for (const Case& c :
         {Case{15200, 20}, Case{15200.1, 25}, Case{19000, 25}, Case{38000, 50}, Case{76000, 100}, Case{76000.1, 150}})
        EXPECT_EQ(truss_sheet_scale(c.span, 2000), c.scale) << c.span;
    // through the builder: 13.2 m between the outermost joints at 1:20, 13.2001 m at 1:25
    for (const auto& [length, scale] : {std::pair{13.2, 20.0}, std::pair{13.2001, 25.0}}) {
        Project p = fixture::four_panel_truss();
        for (PJoint& j : p.joints) j.pos.x *= length / 12.0;
        EXPECT_EQ(build(p).preview.sheets.at(1).scale, scale) << length;
    }
}

TEST(TrussSheet, MemberListWithoutAndWithForces) {
    Project p = fixture::four_panel_truss();
    const DrawingSet bare = build(p).preview;
    EXPECT_TRUE(has_text(bare, 1, "DAFTAR BATANG"));
    EXPECT_TRUE(has_text(bare, 1, "TEKAN (kN)"));
    const auto t = sheet_texts(bare, 1);
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const Prim* q) { return q->text == "-"; }), 2 * 17);
    EXPECT_TRUE(has_text(bare, 1, "3.61"));  // a diagonal: √(3² + 2²) = 3.606 m

    // one design combination, member 0 always in tension (two stations), member 1 in compression
    PCombo u;
    u.name = "U1", u.design = true;
    p.combos.push_back(u);
    AnalysisOutput o;
    fea::ResultSet s;
    s.name = "U1";
    s.min.member_forces.assign(p.frames.size(), {fea::Six{}, fea::Six{}});
    s.min.member_forces.set(0, {fea::Six{12.5}, fea::Six{40.25}});
    s.min.member_forces.set(1, {fea::Six{-7}, fea::Six{-33.333}});
    o.analysis_results.sets.push_back(s);
    const DrawingSet forced = build(p, nullptr, &o).preview;
    std::vector<const Prim*> cells = sheet_texts(forced, 1);
    std::erase_if(cells, [&](const Prim* q) { return forced.layers[q->layer] != "S-TEXT"; });  // not the member numbers
    const auto row_of = [&](std::string_view no) {
        std::vector<std::string> row;
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (cells[k]->text == no && k + 5 < cells.size() && cells[k + 1]->y == cells[k]->y)
                for (std::size_t c = 0; c < 6; ++c) row.push_back(cells[k + c]->text);
        return row;
    };
    EXPECT_EQ(row_of("1"), (std::vector<std::string>{"1", "tepi", "2L 60.60.6", "3.00", "40.25", "0.00"}));
    EXPECT_EQ(row_of("2"), (std::vector<std::string>{"2", "tepi", "2L 60.60.6", "3.00", "0.00", "-33.33"}));
    EXPECT_EQ(row_of("9"), (std::vector<std::string>{"9", "pengisi", "2L 60.60.6", "2.00", "0.00", "0.00"}));
}

TEST(TrussSheet, WizardTrussChordsAndPaper) {
    // the wizard sets the truss flag on every member: chords are told by the outline
    const Project p = wizard_truss(0);
    const std::vector<bool> chord = truss_chords(p);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const Vec3 &a = p.joints[p.frames[k].i].pos, &b = p.joints[p.frames[k].j].pos;
        EXPECT_EQ(chord[k], a.z == b.z) << k;  // the chords are the horizontal members
    }
    // on A3 the 13 m truss (span 15 m) fits its own sheet: 1:50 (339 mm of paper for 15000 mm)
    const DrawingSet a3 = build(wizard_truss(1)).preview;
    ASSERT_EQ(a3.sheets.size(), 2u);
    const Sheet& sheet = a3.sheets[1];
    EXPECT_EQ(sheet.scale, 50);
    std::size_t filed = 0;
    for (const auto& list : a3.sheet_prims) filed += list.size();
    EXPECT_EQ(filed, a3.prims.size());  // nothing fell outside every sheet
    for (std::size_t i : a3.sheet_prims[1]) {
        const Prim& q = a3.prims[i];
        std::vector<DrawPt> pts = q.points;
        if (q.kind == PrimKind::Line) pts = {{q.x1, q.y1}, {q.x2, q.y2}};
        if (q.kind == PrimKind::Circle) pts = {{q.cx - q.radius, q.cy - q.radius}, {q.cx + q.radius, q.cy + q.radius}};
        if (q.kind == PrimKind::Text)
            pts = {{q.x, q.y}, {q.x + 0.6 * q.height * double(q.text.size()), q.y + q.height}};
        for (const DrawPt& v : pts) {
            EXPECT_GE(v[0], sheet.x) << q.text;
            EXPECT_LE(v[0], sheet.x + sheet.width) << q.text;
            EXPECT_GE(v[1], 0) << q.text;
            EXPECT_LE(v[1], sheet.height) << q.text;
        }
    }
}

// ---------------------------------------------------------------- exports

TEST(DrawingExports, FrameDxfReadsBack) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const fixture::DrawnFrame f = fixture::two_by_two_frame();
    const DrawingSetResult r = build(f.p, &f.d);
    auto out =
        reader.read(r.dxf,
                    "print('layouts', len(doc.layout_names_in_taborder()) - 1)\n"
                    "print('viewports', ','.join(str(len(doc.layouts.get(n).query('VIEWPORT'))) for n in "
                    "doc.layout_names_in_taborder()[1:]))\n"
                    "print('blocks', ','.join(sorted(b.name for b in doc.blocks if b.name.startswith('TAVIK'))))");
    EXPECT_EQ(out["errors"], "0");
    EXPECT_EQ(out["layouts"], std::to_string(r.preview.sheets.size()));
    std::string two_each;  // every sheet's layout: its paper viewport and the sheet's
    for (std::size_t k = 0; k < r.preview.sheets.size(); ++k) two_each += k ? ",2" : "2";
    EXPECT_EQ(out["viewports"], two_each);
    EXPECT_EQ(out["blocks"], "TAVIK-BUBBLE,TAVIK-CUT,TAVIK-LEVEL,TAVIK-NORTH,TAVIK-TITLE");
}

TEST(DrawingExports, PdfPagesPensAndTexts) {
    TAVIK_NEED("/usr/bin/pdfinfo");
    TAVIK_NEED("/usr/bin/qpdf");
    const PdfFonts fonts = load_pdf_fonts();
    test::Scratch dir;
    for (const auto& [paper, size] :
         {std::pair<std::uint8_t, const char*>{0, "2383.94 x 1683.78"}, {1, "1190.55 x 841.89"}}) {
        Project p = fixture::two_by_two_frame().p;
        p.info.paper = paper;
        p.info.name = "Gedung Uji";
        const auto pdf = write_drawing_pdf(build(p, nullptr, nullptr, DrawingOutput::PreviewOnly).preview, fonts);
        ASSERT_TRUE(pdf.ok()) << pdf.error();
        const std::string file = dir.file("set.pdf", *pdf);
        const auto info = test::run("pdfinfo " + file);
        EXPECT_NE(info.out.find(std::string("Page size:       ") + size + " pts"), std::string::npos) << info.out;
        EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
        const auto text = test::run("pdftotext -f 1 -l 1 -layout " + file + " -");
        EXPECT_EQ(text.status, 0);
        for (const char* t : {"Gedung Uji", "Judul gambar", "CATATAN UMUM", "1. PERATURAN", "7. PANJANG PENYALURAN"})
            EXPECT_NE(text.out.find(t), std::string::npos) << int(paper) << " " << t;
    }
    // one 1:1 A1 sheet: a hatch-layer line, a bar line, a bar dot and two small texts
    DrawingSet s;
    s.layers = {"S-COLUMN-HATCH", "R-BAR", "S-TEXT"};
    s.sheets = {{"S-01 X", 0, 841, 594, 1}};
    const auto prim = [](PrimKind kind, std::uint8_t layer) {
        Prim q;
        q.kind = kind, q.layer = layer;
        return q;
    };
    Prim hatch_line = prim(PrimKind::Line, 0), bar_line = prim(PrimKind::Line, 1), dot = prim(PrimKind::Circle, 1);
    hatch_line.x2 = bar_line.x2 = 100;
    hatch_line.y1 = hatch_line.y2 = 100, bar_line.y1 = bar_line.y2 = 200;
    dot.radius = 2, dot.cx = dot.cy = 50;
    Prim drawn = prim(PrimKind::Text, 2), skipped = prim(PrimKind::Text, 2);
    drawn.x = drawn.y = skipped.x = 200;
    skipped.y = 300;
    drawn.height = 0.3, drawn.text = "TERBACA";        // 0.3 · 2.8346 · 1.4 = 1.19 pt
    skipped.height = 0.25, skipped.text = "TERLEWAT";  // 0.99 pt
    s.prims = {hatch_line, bar_line, dot, drawn, skipped};
    s.sheet_prims = {{0, 1, 2, 3, 4}};
    EXPECT_DOUBLE_EQ(pdf_stroke_width(layer_pen("S-COLUMN-HATCH")), 0.3);
    EXPECT_NEAR(pdf_stroke_width(layer_pen("R-BAR")), 1.70, 0.005);
    const auto pdf = write_drawing_pdf(s, fonts);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    const std::string file = dir.file("pens.pdf", *pdf);
    ASSERT_EQ(test::run("qpdf --qdf --object-streams=disable " + file + " " + dir.path("qdf.pdf")).status, 0);
    const std::string content = test::run("cat " + dir.path("qdf.pdf")).out;
    EXPECT_NE(content.find("0.3 w"), std::string::npos);
    EXPECT_NE(content.find("1.700787 w"), std::string::npos);
    const auto text = test::run("pdftotext " + file + " -").out;
    EXPECT_NE(text.find("TERBACA"), std::string::npos);
    EXPECT_EQ(text.find("TERLEWAT"), std::string::npos);
}

namespace {

Prim line_on(std::uint8_t layer, double x1, double y1, double x2, double y2) {
    Prim q;
    q.kind = PrimKind::Line, q.layer = layer, q.x1 = x1, q.y1 = y1, q.x2 = x2, q.y2 = y2;
    return q;
}

Prim polygon_on(std::uint8_t layer, std::vector<DrawPt> points) {
    Prim q;
    q.kind = PrimKind::Polygon, q.layer = layer, q.points = std::move(points);
    return q;
}

// The lines of a content stream whose last word is `op`.
int operators(const std::string& content, std::string_view op) {
    int n = 0;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find_last_of(' ');
        if ((at == std::string::npos ? line : line.substr(at + 1)) == op) ++n;
    }
    return n;
}

}  // namespace

// A sheet's lines are stroked by pen, one path per run of a pen, yet painted in the order drawn
// where they overlap: a fill drawn over a line stays over it, a line drawn over the fill stays on
// top, overlapping fills of one layer drawn round opposite ways both fill, a turned text stands.
TEST(DrawingExports, PdfPaintsByPenInTheOrderDrawn) {
    TAVIK_NEED("/usr/bin/qpdf");
    TAVIK_NEED("/usr/bin/pdftoppm");
    DrawingSet s;
    s.layers = {"S-BEAM", "S-COLUMN", "S-COLUMN-HATCH", "S-TITLE"};
    s.sheets = {{"S-01 X", 0, 200, 110, 1}};  // 1:1, paper mm
    // 1. twenty lines, the two pens in turn, none over another
    for (int k = 0; k < 20; ++k) s.prims.push_back(line_on(std::uint8_t(k % 2), 10, 41 + 3 * k, 60, 41 + 3 * k));
    // 2. a beam line, the hatch over its middle, a beam line across the hatch
    s.prims.push_back(line_on(0, 100, 30, 180, 30));
    s.prims.push_back(polygon_on(2, {{130, 20}, {150, 20}, {150, 40}, {130, 40}}));
    s.prims.push_back(line_on(0, 145, 10, 145, 45));
    // 3. two column squares overlapping, the first anticlockwise, the second clockwise
    s.prims.push_back(polygon_on(1, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}));
    s.prims.push_back(polygon_on(1, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}));
    // 4. a text turned upright
    Prim up;
    up.kind = PrimKind::Text, up.layer = 3, up.x = 80, up.y = 10, up.height = 5, up.rotation = 90;
    up.text = "TEGAK";
    s.prims.push_back(up);
    s.sheet_prims = {{}};
    for (std::size_t i = 0; i < s.prims.size(); ++i) s.sheet_prims[0].push_back(i);

    const auto pdf = write_drawing_pdf(s, load_pdf_fonts());
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("order.pdf", *pdf);
    ASSERT_EQ(test::run("qpdf --qdf --object-streams=disable " + file + " " + dir.path("qdf.pdf")).status, 0);
    const std::string content = test::run("cat " + dir.path("qdf.pdf")).out;
    // the beam lines of 1 with the first of 2, the column lines of 1, the beam line over the
    // hatch: three strokes for 22 lines; the hatch and the squares two fills
    EXPECT_EQ(operators(content, "S"), 3);
    EXPECT_EQ(operators(content, "f"), 2);

    constexpr int dpi = 288;
    const auto img = test::page_pixels(file, 1, dpi);
    ASSERT_TRUE(img);
    const double px_per_mm = dpi / 25.4;
    const auto at = [&](double x, double y) {
        const int i = int(x * px_per_mm), j = int((110 - y) * px_per_mm);
        const std::uint8_t* p = &img->pixels[4 * (std::size_t(j) * std::size_t(img->width) + std::size_t(i))];
        return Rgb{p[0], p[1], p[2]};
    };
    const auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 && std::abs(a.b - b.b) <= 24;
    };
    const Rgb beam{20, 60, 170}, column{190, 30, 30}, hatch{200, 200, 200};
    EXPECT_TRUE(near(at(110, 30), beam));   // the beam line clear of the hatch
    EXPECT_TRUE(near(at(135, 30), hatch));  // under the hatch drawn after it
    EXPECT_TRUE(near(at(145, 35), beam));   // the line drawn over the hatch
    EXPECT_TRUE(near(at(35, 41), beam));    // 1: the first line
    EXPECT_TRUE(near(at(35, 44), column));  // and the second
    for (const auto& [x, y] : {std::pair{15.0, 15.0}, {25.0, 25.0}, {35.0, 35.0}})
        EXPECT_TRUE(near(at(x, y), column)) << x << " " << y;  // the overlap too
    // the upright text: its ink a strip taller than wide, left of its baseline, above its start
    const auto ink = test::ink_box(*img, [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return r < 100 && g < 100 && b < 100 && std::abs(r - g) < 16;
    });
    EXPECT_GT(ink.y1 - ink.y0, 3 * (ink.x1 - ink.x0));
    EXPECT_LE(ink.x1, int(80.5 * px_per_mm));
    EXPECT_GT(ink.x0, int(74 * px_per_mm));
    EXPECT_LE(ink.y1, int((110 - 10 + 0.5) * px_per_mm));
    EXPECT_NE(test::run("pdftotext " + file + " -").out.find("TEGAK"), std::string::npos);
}

// The sheet's texts in the two built-in fonts, each embedded as a subset with its text for
// readers: extracted as written, accents (composite glyphs) included, and drawn as wide as the
// layout measures them.
TEST(DrawingExports, PdfTextsInEmbeddedSubsets) {
    TAVIK_NEED("/usr/bin/qpdf");
    TAVIK_NEED("/usr/bin/pdftoppm");
    TAVIK_NEED("/usr/bin/pdffonts");
    DrawingSet s;
    s.layers = {"S-TITLE"};
    s.sheets = {{"S-01 X", 0, 200, 100, 1}};
    const std::string line = "Ø16–150 ≥ ½ · É", upright = "TEGAK 90";
    Prim a;
    a.kind = PrimKind::Text, a.x = 20, a.y = 50, a.height = 5, a.text = line;
    Prim b = a;
    b.x = 150, b.y = 20, b.rotation = 90, b.text = upright;
    s.prims = {a, b};
    s.sheet_prims = {{0, 1}};
    const PdfFonts fonts = load_pdf_fonts();
    const auto pdf = write_drawing_pdf(s, fonts);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("texts.pdf", *pdf);
    EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
    const std::string text = test::run("pdftotext -raw " + file + " -").out;
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(text.find("TEGAK"), std::string::npos) << text;  // a turned line comes word by word
    // name, type, encoding, embedded, subset, Unicode map
    const std::string listed = test::run("pdffonts " + file).out;
    EXPECT_NE(listed.find("+DejaVuSans "), std::string::npos) << listed;
    EXPECT_NE(listed.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos) << listed;
    const auto render = test::run("pdftoppm -r 72 -png " + file + " " + dir.path("page") + " 2>&1");
    EXPECT_EQ(render.out, "");  // no complaint about a font
    const auto img = test::page_pixels(file, 1, 288);
    ASSERT_TRUE(img);
    // the first line's ink, left of the upright text: from its start as wide as measured
    const double px_per_mm = 288 / 25.4, size = 5 * k_pt_per_mm * 1.4;
    int left = img->width, right = 0;
    for (int y = int((100 - 58) * px_per_mm); y < int((100 - 48) * px_per_mm); ++y)
        for (int x = 0; x < int(120 * px_per_mm); ++x) {
            const std::uint8_t* p = &img->pixels[4 * (std::size_t(y) * std::size_t(img->width) + std::size_t(x))];
            if (p[0] + p[1] + p[2] >= 300) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    const double px_per_pt = 288 / 72.0, x0 = 20 * px_per_mm, width = text_width(fonts, line, size) * px_per_pt;
    EXPECT_NEAR(left, x0, 0.1 * size * px_per_pt);            // Ø's left bearing
    EXPECT_NEAR(right - x0, width, 0.15 * size * px_per_pt);  // É's right bearing
}

TEST(DrawingExports, SampleModelSet) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TAVIK_NEED("/usr/bin/qpdf");
    const auto& [p, o, d, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    const DrawingSetResult r = build(p, &d, &o);
    EXPECT_EQ(reader.read(r.dxf)["errors"], "0");
    for (const char* sheet : {"DENAH PONDASI", "DENAH BALOK DAN KOLOM", "POTONGAN PORTAL"})
        EXPECT_TRUE(std::any_of(r.preview.sheets.begin(), r.preview.sheets.end(), [&](const Sheet& s) {
            return s.title.find(sheet) != std::string::npos;
        })) << sheet;
    const auto pdf = write_drawing_pdf(r.preview, load_pdf_fonts());
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("sample.pdf", *pdf);
    EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
    const auto text = test::run("pdftotext " + file + " - 2>&1");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Contoh portal 3D"), std::string::npos);
    // its footings detailed: the title, and a type's plan label and bar line on the sheet
    for (const char* t : {"DETAIL PONDASI TELAPAK", "P1 - DENAH", "dua arah (bawah)"})
        EXPECT_NE(text.out.find(t), std::string::npos) << t;
}
