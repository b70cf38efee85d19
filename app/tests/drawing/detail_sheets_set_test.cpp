// The footing, pile cap, steel, coupling beam, boundary element and stair sheets in one drawing
// set: the two-by-two frame with a pile cap, steel members with their connections, shear-wall
// records and a stair flight; the DXF read back by ezdxf and the PDF by qpdf and poppler.
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "drawing/dxf.hpp"
#include "drawing/footing_sheets.hpp"
#include "drawing/stair_sheet.hpp"
#include "drawing/steel_sheet.hpp"
#include "drawing/wall_sheets.hpp"

#include "project/types.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/drawing_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavik;
using tavik::fixture::EzdxfReader;

namespace {

// The order counts: the test expects these six as one unbroken run in the set.
const std::vector<std::string> k_detail_titles{
    "DETAIL PONDASI TELAPAK",           "DETAIL PILE CAP DAN TIANG",         "DETAIL SAMBUNGAN BAJA DAN PELAT DASAR",
    "DETAIL BALOK KOPEL DINDING GESER", "DETAIL ELEMEN BATAS DINDING GESER", "DENAH DAN PENULANGAN TANGGA"};

// The sheet titles without their numbers, in order.
std::vector<std::string> titles(const DrawingSet& s) {
    std::vector<std::string> out;
    // "S-01 DENAH" gives "DENAH". A title without a space is kept whole, because npos + 1 wraps
    // round to 0.
    for (const Sheet& sh : s.sheets) out.push_back(sh.title.substr(sh.title.find(' ') + 1));
    return out;
}

// Builds the frame and writes the design records by hand, so the sheets depend on no design run.
// The order of what is appended is part of the contract: EdgeFixturesReadBack takes the last three
// frames to be column, beam and flight, the last section to be the stair, the last foundation to
// be the cap without capacity and the last beam to be the stair slab.
fixture::DrawnFrame every_detail(std::uint8_t paper) {
    fixture::DrawnFrame f = fixture::two_by_two_frame();
    Project& p = f.p;
    p.info.paper = paper;
    FrameSection wf, h, stair;
    wf.name = "WF 400", wf.shape = shape::IShape{400, 200, 8, 13};
    h.name = "H 300", h.shape = shape::IShape{300, 300, 10, 15};
    stair.name = "Pelat tangga 1200×150", stair.shape = shape::Rect{1200, 150};
    // Taken before the insert, so that s0, s0 + 1 and s0 + 2 are the indices of the WF, H and
    // stair sections.
    const std::size_t s0 = p.sections.size();
    p.sections.insert(p.sections.end(), {wf, h, stair});
    const std::size_t a = fixture::joint(p, 20, 0, 0, true), b = fixture::joint(p, 20, 0, 3.5),
                      c = fixture::joint(p, 25, 0, 3.5);
    // The column is made before the beam; the other test counts back from the end to find them.
    const std::size_t column = fixture::frame(p, a, b, s0 + 1), beam = fixture::frame(p, b, c, s0);
    const std::size_t flight = fixture::frame(p, fixture::joint(p, 0, -3, 0), fixture::joint(p, 3, -3, 1.75), s0 + 2);

    DesignResults& d = f.d;
    // Has to follow the new frames so that there is one ratio for each; resize fills only the
    // added entries with 0.5.
    d.ratios.resize(p.frames.size(), 0.5);
    // The reference must be done with before the push_back below, which may move the elements.
    FoundationDesign& capped = d.foundations[4];
    PileCapDesign cap;
    // Piles 1200 apart in a 2400 cap, which leaves 600 from each pile's centre to the edge.
    cap.positions = {{-600, -600}, {600, -600}, {600, 600}, {-600, 600}};
    cap.n_piles = 4, cap.l_mm = cap.b_mm = 2400, cap.h_mm = 700, cap.qa = 450;
    cap.bar_x_d = cap.bar_y_d = 19, cap.bar_x_s = cap.bar_y_s = 150;
    capped.pile = true, capped.pile_cap = cap;
    d.foundations.push_back(FoundationDesign{});  // a cap without capacity: left out with its note
    d.foundations.back().joint = 8, d.foundations.back().pile = true, d.foundations.back().pile_cap = PileCapDesign{};

    ShearTabConnection tab;
    tab.beam = beam, tab.bolts = 3, tab.bolt_d = 20, tab.pitch = 75, tab.edge = 40, tab.plate_t = 10,
    tab.plate_len = 230;
    tab.plate_w = 100, tab.weld = 6;
    EndPlateConnection ep;
    ep.beam = beam, ep.column = column, ep.bolt_d = 24, ep.plate_b = 220, ep.plate_t = 25, ep.gauge = 120, ep.pf = 50;
    ep.ext_edge = 40, ep.web_weld = 8, ep.stiffeners = true, ep.doubler_t = 10;
    BasePlateDesign bp;
    bp.column = column, bp.plate_b = 450, bp.plate_n = 500, bp.plate_t = 25, bp.anchors = 5, bp.anchor_d = 20;
    bp.anchor_embed = 300, bp.weld = 8;
    // Filled by position: the first three lists are the shear tabs, the end plates and the base
    // plates, and the last two stay empty.
    d.connections = {{tab}, {ep}, {bp}, {}, {}};

    CouplingBeamDesign straight, diagonal;
    straight.label = "A1 bukaan 1", straight.ln = 1200, straight.h = 800, straight.bw = 300, straight.fc = 30;
    straight.as_required = 900, straight.tie_bar = 10, straight.spacing = 100;
    // Copied so that width, concrete and ties are shared; the 300 in the expected title
    // "(1500x1000x300)" comes from here.
    diagonal = straight;
    diagonal.label = "balok 40", diagonal.ln = 1500, diagonal.h = 1000, diagonal.diagonal = true,
    diagonal.diagonal_bar = 22;
    diagonal.diagonal_count = 6, diagonal.alpha = 28.1;
    d.coupling_beams = {straight, diagonal};

    WallDesign w;
    w.area = 0, w.lw = 30000, w.tw = 300, w.d_vert = 16;  // longer than the sheet: cut and marked
    BoundaryElement be;
    be.required = true, be.length = 600, be.height = 3000, be.hoop_d = 10, be.hoop_s = 100, be.legs_across = 4;
    be.legs_along = 3, be.method = "tegangan";
    w.boundary = be;
    d.walls = {w};

    BeamDesign slab;
    slab.frame = flight, slab.b = 1200, slab.h = 150, slab.bar_d = 13;
    // Only the middle of the three zones has bottom bars.
    slab.zones.resize(3);
    slab.zones[1].n_bot = 8;
    d.beams.push_back(slab);
    return f;
}

}  // namespace

TEST(DetailSheets, EverySheetInTheSetReadsBack) {
    EzdxfReader reader;
    // Without the reader the test counts as skipped, not as failed.
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TAVIK_NEED("/usr/bin/qpdf");
    TAVIK_NEED("/usr/bin/pdftotext");
    test::Scratch dir;
    for (std::uint8_t paper : {0, 1}) {
        const fixture::DrawnFrame f = every_detail(paper);
        // The input takes the design by pointer, so f has to live as long as the build uses it.
        const DrawingSetResult r = build_drawing_set(DrawingInput{f.p, nullptr, &f.d, {}});
        const std::vector<std::string> t = titles(r.preview);
        auto first = std::find(t.begin(), t.end(), k_detail_titles[0]);
        ASSERT_NE(first, t.end());
        // The length is capped at what is left of the list, so a set that ends early fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(std::vector<std::string>(first, first + std::min<std::ptrdiff_t>(6, t.end() - first)),
                  k_detail_titles);

        // The script prints one key and value per line, which come back as the entries of out.
        // Empty and '<>' dimension texts stand for the measured value, so the query leaves only
        // the texts that replace it.
        auto out = reader.read(r.dxf,
                               "msp = doc.modelspace()\n"
                               "print('layers', ','.join(sorted({e.dxf.layer for e in msp if e.dxf.layer in "
                               "('S-STAIR', 'S-FOUND', 'R-STIRRUP')})))\n"
                               "print('overrides', ','.join(sorted(d.dxf.text for d in msp.query('DIMENSION') if "
                               "d.dxf.text not in ('', '<>'))))\n"
                               "print('texts', len(msp.query('TEXT')))");
        EXPECT_EQ(out["errors"], "0") << out["error"];
        EXPECT_EQ(out["layers"], "R-STIRRUP,S-FOUND,S-STAIR");
        // the cut wall's true length, beside the slab section's named dimensions
        EXPECT_EQ(out["overrides"], "30000,ln/4,ln/4,t = 120");

        // The PDF is drawn from the preview and the DXF comes ready from the build, so both
        // outputs of one set are checked.
        const auto pdf = write_drawing_pdf(r.preview, load_pdf_fonts());
        ASSERT_TRUE(pdf.ok()) << pdf.error();
        const std::string file = dir.file("set.pdf", *pdf);
        // qpdf exits with 3 on warnings, so a file that it merely complains about fails too.
        EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
        const auto text = test::run("pdftotext " + file + " - 2>&1");
        EXPECT_EQ(text.status, 0);
        // the footings and the cap numbered in one sequence, as the foundation plan labels them
        for (const char* line : {"P1 - DENAH", "PC2 - DENAH (4 TIANG)", "SM1 - PELAT UJUNG 4E (SNI 7972)",
                                 "BALOK KOPEL BALOK 40 (1500x1000x300)", "PENULANGAN PELAT TANGGA"})
            EXPECT_NE(text.out.find(line), std::string::npos) << int(paper) << " " << line;
    }
}

TEST(DetailSheets, EdgeFixturesReadBack) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // the faults' fixtures as sheets of one document, each writer on its own records; the piles
    // drawn at 200 for a pile_d of 150, the stair slab 30 wide drawn at 50
    fixture::DrawnFrame f = every_detail(0);
    f.p.design.pile_d = 150;
    f.p.sections.back().shape = shape::Rect{30, 150};
    // Counts back over the three frames every_detail adds last: column, beam and flight.
    const std::size_t column = f.p.frames.size() - 3, beam = f.p.frames.size() - 2;
    DrawingBuild b = start_drawing_build(DrawingInput{f.p, nullptr, &f.d, {}});
    // Points the build at one set of records and runs one writer on it, so that all the sheets
    // gather in the same document. The build keeps the pointer after the call, which is why every
    // DesignResults below is a local of the whole test and not a temporary.
    const auto sheet = [&](const DesignResults& d, void (*writer)(DrawingBuild&)) {
        b.design = &d;
        writer(b);
    };
    DesignResults footings;
    footings.foundations = {f.d.foundations[0], f.d.foundations[1], f.d.foundations[2]};
    // A footing without size, one without bar spacing and, as third, one left as it was.
    footings.foundations[0].b_mm = footings.foundations[0].l_mm = footings.foundations[0].h_mm = 0;
    footings.foundations[1].bar_s = 0;
    sheet(footings, draw_footing_sheet);
    DesignResults caps;
    caps.foundations = {f.d.foundations[4], f.d.foundations.back()};  // 4 piles; none without capacity
    // The cap still says 4 piles but has no positions for them.
    caps.foundations[0].pile_cap->positions.clear();
    sheet(caps, draw_pile_cap_sheet);
    DesignResults steel;
    // An odd number of anchors, a single one and none, each on its own copy of the base plate.
    for (std::size_t na : {5u, 1u, 0u}) {
        BasePlateDesign bp = f.d.connections.base_plates[0];
        bp.anchors = na, bp.column = column;
        steel.connections.base_plates.push_back(bp);
    }
    ShearTabConnection tab = f.d.connections.shear_tabs[0];
    tab.bolts = 0, tab.beam = beam;
    steel.connections.shear_tabs = {tab};
    sheet(steel, draw_steel_connection_sheet);
    DesignResults none;  // no record qualifies: the title block and the note at 1:10
    none.connections.shear_tabs = {tab};
    sheet(none, draw_steel_connection_sheet);
    DesignResults walls;
    walls.walls = {f.d.walls[0], f.d.walls[0]};
    // A wall that fits the sheet, with a short boundary element and no legs across, beside the
    // long one that is cut.
    walls.walls[1].lw = 3000, walls.walls[1].boundary->length = 350, walls.walls[1].boundary->legs_across = 0;
    sheet(walls, draw_boundary_element_sheet);
    DesignResults beams;
    beams.coupling_beams = {f.d.coupling_beams[1]};
    beams.coupling_beams[0].spacing = 30, beams.coupling_beams[0].diagonal_bar = 19;
    sheet(beams, draw_coupling_beam_sheet);
    DesignResults stair;
    stair.beams = {f.d.beams.back()};
    // Dropping to one zone also drops the middle one with its 8 bars.
    stair.beams[0].zones.resize(1);  // one zone: n = 1, spacing ⌊1200/25⌋·25 = 1200
    sheet(stair, draw_stair_sheet);

    auto out = reader.read(
        write_dxf_document(b.doc),
        "msp = doc.modelspace()\n"
        "print('layouts', len(doc.layout_names_in_taborder()) - 1)\n"
        "print('piles', ' | '.join(t.dxf.text for t in msp.query('TEXT') if t.dxf.text.startswith('tiang D')))\n"
        "ys = [p[1] for p in msp.query('LWPOLYLINE[layer==\"S-STAIR\"]')[0].get_points()]\n"
        "print('stair', round(max(ys) - min(ys)))\n"
        "print('bars', ' | '.join(t.dxf.text for t in msp.query('TEXT') if t.dxf.text.startswith('Tebal pelat')))");
    EXPECT_EQ(out["errors"], "0") << out["error"];
    // The tab order lists the model space too, hence the - 1 in the script. Seven writer calls
    // give seven sheets: footings, caps, steel twice, walls, coupling beams and stair.
    EXPECT_EQ(out["layouts"], "7");
    // One note for two caps: the one without capacity writes none.
    EXPECT_EQ(out["piles"], "tiang D200 L = 12.0 m masuk pile cap 100 mm; Qa = 450 kN/tiang");
    EXPECT_EQ(out["stair"], "50");  // the flight runs along x: its width across
    EXPECT_EQ(out["bars"], "Tebal pelat 150 mm; tulangan utama D13-1200; tulangan bagi D10-200");
}
