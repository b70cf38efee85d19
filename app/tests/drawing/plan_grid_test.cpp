// The plan grid of a sheet: placement, grid lines and bubbles, the dimension chains (read back by
// ezdxf), the auxiliary grids' point labels and the north arrow.
#include "drawing/plan_grid.hpp"
#include "drawing/drawings.hpp"
#include "drawing/dxf.hpp"
#include "drawing/sheet_frame.hpp"

#include "project/library.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace tavik;
using tavik::fixture::EzdxfReader;

namespace {

// One plan sheet of the project at scale s on A1: the document, the sheet origin and the placement.
struct GridSheet {
    CadDoc doc;
    double x0 = 0.0;
    PlanPlacement pl;
};

GridSheet grid_sheet(const Project& p, double s, std::uint8_t paper = 0) {
    set_current_paper(paper_of(paper));
    GridSheet g;
    g.doc.project = &p;
    define_symbol_blocks(g.doc);
    g.x0 = draw_title_block(g.doc, "DENAH", s).first;
    g.pl = draw_grid_bubbles(g.doc, g.x0, s);
    return g;
}

std::vector<const Prim*> on_layer(const CadDoc& doc, std::string_view layer, PrimKind kind) {
    std::vector<const Prim*> out;
    for (const Prim& q : doc.prims)
        if (q.kind == kind && doc.preview_layers.at(q.layer) == layer) out.push_back(&q);
    return out;
}

std::vector<std::string> texts(const CadDoc& doc, std::string_view layer) {
    std::vector<std::string> out;
    for (const Prim* q : on_layer(doc, layer, PrimKind::Text)) out.push_back(q->text);
    return out;
}

// The DIMENSION entities as "measurement line-y" and the counts of grid lines and inserts.
std::map<std::string, std::string> read_grid(EzdxfReader& reader, const CadDoc& doc) {
    return reader.read(
        write_dxf_document(doc),
        "msp = doc.modelspace()\n"
        "print('grid', len(msp.query('LINE[layer==\"S-GRID\"]')))\n"
        "print('bubbles', len(msp.query('INSERT[name==\"TAVIK-BUBBLE\"]')))\n"
        "print('north', len(msp.query('INSERT[name==\"TAVIK-NORTH\"]')))\n"
        "print('dims', len(msp.query('DIMENSION')))\n"
        "for d in msp.query('DIMENSION'):\n"
        "    print('dim', round(d.get_measurement(), 3), round(d.dxf.defpoint.x, 3), round(d.dxf.defpoint.y, 3))\n");
}

}  // namespace

TEST(PlanGrid, EmptyProjectHasOnlyTheNorthArrow) {
    const Project p;
    const GridSheet g = grid_sheet(p, 100);
    // A1 at 1:100: drawing area x 2500 … 82600, y 7500 … 57900; extents 0 … 1000
    EXPECT_DOUBLE_EQ(g.pl.model_cx, 500);
    EXPECT_DOUBLE_EQ(g.pl.model_cy, 500);
    EXPECT_DOUBLE_EQ(g.pl.sheet_cx, (2500 + 82600) / 2.0);
    EXPECT_DOUBLE_EQ(g.pl.sheet_cy, (7500 + 57900) / 2.0);
    EXPECT_TRUE(on_layer(g.doc, "S-GRID", PrimKind::Line).empty());
    EXPECT_TRUE(on_layer(g.doc, "S-BUBBLE", PrimKind::Circle).empty());
    EXPECT_TRUE(on_layer(g.doc, "S-DIM", PrimKind::Text).empty());
    // the arrow's circle of radius 8 paper-mm, 30 paper-mm inside the right and top edges
    const auto north = on_layer(g.doc, "S-TEXT", PrimKind::Circle);
    ASSERT_EQ(north.size(), 1u);
    EXPECT_DOUBLE_EQ(north[0]->cx, 84100 - 3000);
    EXPECT_DOUBLE_EQ(north[0]->cy, 59400 - 3000);
    EXPECT_DOUBLE_EQ(north[0]->radius, 800);
    EXPECT_EQ(texts(g.doc, "S-TEXT"), (std::vector<std::string>{"U"}));

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto out = read_grid(reader, g.doc);
    EXPECT_EQ(out["errors"], "0");
    EXPECT_EQ(out["grid"], "0");
    EXPECT_EQ(out["north"], "1");
}

TEST(PlanGrid, DimensionChainsByNumberOfLines) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // no joints: extents y 0 … 1000, placed at sheet_cy − 500 … sheet_cy + 500 = 32200 … 33200 at 1:100;
    // the bay chain 6.3 paper-mm above the top (33830), the overall one 11.3 (34330)
    struct Case {
        std::vector<double> xs;
        const char *grid, *bubbles, *dims;
        std::vector<std::string> dim;  // measurement, line x, line y
    };
    const double first_x = (2500 + 82600) / 2.0 - 500;  // x = 0 placed: 42050
    const auto at = [&](double m, double y) {
        std::ostringstream o;
        o << m << " " << first_x << " " << y;
        return o.str();
    };
    const Case cases[] = {
        {{}, "0", "0", "0", {}},
        {{0}, "1", "2", "0", {}},
        {{0, 5}, "2", "4", "1", {at(5000, 33830)}},
        {{0, 5, 11, 16}, "4", "8", "4", {at(5000, 33830), at(6000, 33830), at(5000, 33830), at(16000, 34330)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs.size());
        Project p;
        p.grid_defs[0] = c.xs;
        const GridSheet g = grid_sheet(p, 100);
        auto out = read_grid(reader, g.doc);
        EXPECT_EQ(out["errors"], "0");
        EXPECT_EQ(out["grid"], c.grid);
        EXPECT_EQ(out["bubbles"], c.bubbles);
        EXPECT_EQ(out["dims"], c.dims);
        std::vector<std::string> got;
        std::istringstream in(out["dim"]);
        for (std::string part; std::getline(in, part, '|');) {
            part.erase(0, part.find_first_not_of(' '));
            part.erase(part.find_last_not_of(' ') + 1);
            std::istringstream nums(part);
            double m, x, y;
            if (nums >> m >> x >> y) got.push_back(at(m, y));
        }
        EXPECT_EQ(got, c.dim);
    }
}

TEST(PlanGrid, YChainRunsRightOfThePlan) {
    Project p;
    for (double y : {0.0, 4.0, 10.0}) fixture::joint(p, 2.0, y, 0.0);
    fixture::joint(p, 8.0, 0.0, 0.0);
    const GridSheet g = grid_sheet(p, 50);
    // extents x 2000 … 8000, y 0 … 10000; right edge placed at sheet_cx + 3000
    const double right = g.pl.sheet_cx + 3000, bottom = g.pl.sheet_cy - 5000;
    std::vector<std::pair<std::string, double>> dims;  // value and the text's distance right of the plan
    for (const Prim* q : on_layer(g.doc, "S-DIM", PrimKind::Text))
        if (q->rotation == 90) dims.push_back({q->text, q->x});
    // vertical dimension texts stand 2.4 paper-mm left of their line (towards the plan)
    ASSERT_EQ(dims.size(), 3u);
    EXPECT_EQ(dims[0].first, "4000");
    EXPECT_EQ(dims[1].first, "6000");
    EXPECT_EQ(dims[2].first, "10000");
    EXPECT_NEAR(dims[0].second, right + (6.3 - 2.4) * 50, 1e-6);
    EXPECT_NEAR(dims[2].second, right + (11.3 - 2.4) * 50, 1e-6);
    // Y bubbles named A, B, C left and right of the plan, in that order
    std::vector<std::string> names;
    for (const std::string& t : texts(g.doc, "S-BUBBLE"))
        if (t.size() == 1 && t[0] >= 'A' && t[0] <= 'C') names.push_back(t);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A", "B", "B", "C", "C"}));
    const auto circles = on_layer(g.doc, "S-BUBBLE", PrimKind::Circle);
    ASSERT_EQ(circles.size(), 2u * 2 + 3u * 2);                  // two X lines, three Y lines
    EXPECT_DOUBLE_EQ(circles[0]->cy, bottom + 10000 + 23 * 50);  // X line 1 at the top first

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    EXPECT_EQ(read_grid(reader, g.doc)["errors"], "0");
}

TEST(PlanGrid, BubblesAndLineEndsBeyondTheExtentsAtEveryScale) {
    Project p;
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 6, 4, 0);
    for (double s : {20.0, 75.0, 150.0, 500.0}) {
        SCOPED_TRACE(s);
        const GridSheet g = grid_sheet(p, s);
        const double top = g.pl.sheet_cy + 2000, bottom = g.pl.sheet_cy - 2000;
        const double left = g.pl.sheet_cx - 3000, right = g.pl.sheet_cx + 3000;
        const auto lines = on_layer(g.doc, "S-GRID", PrimKind::Line);
        ASSERT_EQ(lines.size(), 4u);  // X lines 0 and 6, Y lines 0 and 4
        EXPECT_NEAR(lines[0]->y1, bottom - 18 * s, 1e-6);
        EXPECT_NEAR(lines[0]->y2, top + 18 * s, 1e-6);
        EXPECT_NEAR(lines[2]->x1, left - 18 * s, 1e-6);
        EXPECT_NEAR(lines[2]->x2, right + 18 * s, 1e-6);
        const auto c = on_layer(g.doc, "S-BUBBLE", PrimKind::Circle);
        ASSERT_EQ(c.size(), 8u);
        EXPECT_NEAR(c[0]->cy, top + 23 * s, 1e-6);
        EXPECT_NEAR(c[1]->cy, bottom - 23 * s, 1e-6);
        EXPECT_NEAR(c[4]->cx, left - 23 * s, 1e-6);
        EXPECT_NEAR(c[5]->cx, right + 23 * s, 1e-6);
        EXPECT_NEAR(c[0]->radius, 5 * s, 1e-9);
    }
}

TEST(PlanGrid, AuxiliaryGridLabels) {
    Project p;
    AuxGrid r;
    r.name = "R", r.a = {4}, r.b = {3, 3};  // two rows of three points
    AuxGrid long_row;
    long_row.name = "L", long_row.oy = 20, long_row.a = {};  // one row of 28 points
    long_row.b.assign(27, 1.0);
    p.aux_grids = {r, long_row};
    const GridSheet g = grid_sheet(p, 100);
    const std::vector<std::string> labels = texts(g.doc, "S-BUBBLE");
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 4),
              (std::vector<std::string>{"R1-a", "R1-b", "R1-c", "R2-a"}));
    ASSERT_EQ(labels.size(), 4u + 28u);
    EXPECT_EQ(labels[4 + 25], "L1-z");
    EXPECT_EQ(labels[4 + 26], "L1-a");  // the 27th point starts the letters again
    EXPECT_EQ(labels[4 + 27], "L1-b");
    // R1-b at (0, 3) m: 1.5 paper-mm right of and above the placed point, 2.5 paper-mm high
    const auto t = on_layer(g.doc, "S-BUBBLE", PrimKind::Text);
    const DrawPt q = place(g.pl, 0, 3);
    EXPECT_NEAR(t[1]->x, q[0] + 150, 1e-6);
    EXPECT_NEAR(t[1]->y, q[1] + 150, 1e-6);
    EXPECT_NEAR(t[1]->height, 250, 1e-9);
    // the grid's lines: two along direction 1 and three across it, plus the 28-point row's lines
    EXPECT_FALSE(on_layer(g.doc, "S-GRID", PrimKind::Line).empty());

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    auto out = reader.read(write_dxf_document(g.doc),
                           "print('polylines', len(doc.modelspace().query('LWPOLYLINE[layer==\"S-GRID\"]')))\n");
    EXPECT_EQ(out["errors"], "0");
    EXPECT_NE(out["polylines"], "0");
}

// The pieces of a plan on A3 at 1:100 (27.9 × 14.3 m with 8 m round the plan): the whole where it
// fits, ranges of whole bays where not, one bay that alone is too wide a piece of its own, and the
// whole again where there is no bay to split at. Each joint belongs to exactly one piece.
TEST(PlanGrid, PiecesByGridRanges) {
    struct Case {
        const char* name;
        std::vector<double> xs, ys;                      // m, the joints' coordinates each way, a joint at every pair
        std::vector<std::array<std::size_t, 4>> pieces;  // first and last grid line along x, then along y
    };
    const Case cases[] = {
        {"fits", {0, 6, 12}, {0, 6}, {{0, 2, 0, 1}}},
        // 3 bays + 8 m = 26 ≤ 27.9, 4 bays 32 > 27.9: 0-3 and 3-5 across; 6 + 8 ≤ 14.3 < 12 + 8 up
        {"bays both ways",
         {0, 6, 12, 18, 24, 30},
         {0, 6, 12},
         {{0, 3, 0, 1}, {3, 5, 0, 1}, {0, 3, 1, 2}, {3, 5, 1, 2}}},
        {"a bay too wide alone", {0, 30, 60}, {0}, {{0, 1, 0, 0}, {1, 2, 0, 0}}},
        {"one line each way", {0}, {0}, {{0, 0, 0, 0}}},
        {"one bay, too wide", {0, 40}, {0}, {{0, 1, 0, 0}}},
    };
    set_current_paper(Paper::A3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        p.joints.clear(), p.frames.clear(), p.areas.clear();
        for (double y : c.ys)
            for (double x : c.xs) fixture::joint(p, x, y, 0);
        const std::vector<PlanPiece> pieces = plan_pieces(p, 100);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const PlanPiece& q = pieces[k];
            EXPECT_EQ((std::array<std::size_t, 4>{q.gx0, q.gx1, q.gy0, q.gy1}), c.pieces[k]) << k;
            EXPECT_EQ(q.whole, pieces.size() == 1);
        }
        for (const PJoint& j : p.joints)
            EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                                    [&](const PlanPiece& q) { return in_piece(q, j.pos.x, j.pos.y); }),
                      1)
                << j.pos.x << "," << j.pos.y;
    }
    set_current_paper(Paper::A1);
}
