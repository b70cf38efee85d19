// The foundation plan and the level plans on the two-by-two frame of fixtures/drawing_fixture.hpp
// and small variations of it, read from the preview; the DXF of each read back by ezdxf.
#include "drawing/plan_sheets.hpp"
#include "design/combined.hpp"
#include "drawing/layout_check.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/library.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "sheet_prims.hpp"
#include "sheet_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

using namespace tavik;
using namespace tavik::fixture;

namespace {

FoundationDesign spread(std::size_t joint, double b, double d, double s) {
    FoundationDesign f;
    f.joint = joint, f.b_mm = b, f.l_mm = 1500, f.h_mm = 400, f.bar_d = d, f.bar_s = s;
    f.soil_depth = 0.9, f.z_top = -0.9, f.z_bottom = -1.3;  // as the design sets them under a base at 0
    return f;
}

FoundationDesign pile_cap(std::size_t joint) {
    FoundationDesign f = spread(joint, 1500, 13, 150);
    PileCapDesign c;
    c.b_mm = 1500, c.l_mm = 1500, c.h_mm = 400, c.n_piles = 2, c.positions = {{-450, 0}, {450, 0}};
    c.bar_x_d = 16, c.bar_x_s = 125, c.bar_y_d = 13, c.bar_y_s = 150;
    f.pile_cap = c;
    return f;
}

std::size_t count(const std::vector<std::string>& v, std::string_view t) {
    return std::size_t(std::count(v.begin(), v.end(), t));
}

std::size_t fills(const DrawingSet& s, std::size_t sheet) {
    return prims_of(s, sheet, "S-COLUMN-HATCH", PrimKind::Polygon).size();
}

// The ezdxf audit's error count of the project's whole set; "0" where ezdxf is not installed.
std::string audit(const Project& p, const DesignResults* d = nullptr) {
    EzdxfReader reader;
    if (!reader.available()) return "0";
    return reader.read(build_drawing_set(DrawingInput{p, nullptr, d, {}}).dxf)["errors"];
}

std::size_t foundation_sheet(const DrawingSet& s) {
    const auto k = sheets_titled(s, "DENAH PONDASI");
    EXPECT_EQ(k.size(), 1u);
    return k.empty() ? 0 : k[0];
}

}  // namespace

// ---------------------------------------------------------------- foundation plan

TEST(FoundationPlan, TypesByKindAndSizes) {
    DrawnFrame f = two_by_two_frame();
    // two 1500 × 1500 × 400 with D13-150 and one 0.4 mm wider: type 1; D16-150: type 2; a pile cap
    // of the same B, L, h and bars: type 3, of its own kind
    f.d.foundations = {spread(0, 1500, 13, 150), spread(1, 1500, 13, 150), spread(2, 1500.4, 13, 150),
                       spread(3, 1500, 16, 150), pile_cap(4)};
    const FootingDetailing t = detail_footings(f.p, f.d);
    ASSERT_EQ(t.types.size(), 3u);
    EXPECT_EQ(t.type_of, (std::vector<std::size_t>{0, 0, 0, 1, 2}));
    EXPECT_EQ(footing_type_line(f.p, f.d, t.types[0]),
              "P1: 1500 x 1500 x 400 mm, tulangan bawah D13-150 dua arah, atas EL. -0.90, dasar EL. -1.30, tanah di "
              "atas 900 mm");
    EXPECT_EQ(footing_type_line(f.p, f.d, t.types[1]),
              "P2: 1500 x 1500 x 400 mm, tulangan bawah D16-150 dua arah, atas EL. -0.90, dasar EL. -1.30, tanah di "
              "atas 900 mm");
    // the spread footing keeps its own line beside a pile cap of equal B and h; the cap its own
    EXPECT_EQ(footing_type_line(f.p, f.d, t.types[2]),
              "PC3: pile cap 1500 x 1500 x 400 mm, 2 tiang D400 L = 12.0 m, tulangan bawah D16-125 / D13-150, atas EL. "
              "-0.90, dasar EL. -1.30, tanah di atas 900 mm");

    const DrawingSet s = preview_of(f.p, &f.d);
    const std::size_t k = foundation_sheet(s);
    const auto labels = texts_of(s, k, "S-LABEL");
    EXPECT_EQ(count(labels, "P1"), 3u);
    EXPECT_EQ(count(labels, "P2"), 1u);
    EXPECT_EQ(count(labels, "PC3"), 1u);
    const auto table = texts_of(s, k, "S-TEXT");
    EXPECT_EQ(count(table,
                    "P1: 1500 x 1500 x 400 mm, tulangan bawah D13-150 dua arah, atas EL. -0.90, dasar EL. -1.30, tanah "
                    "di atas 900 mm"),
              1u);
    EXPECT_EQ(count(table, footing_type_line(f.p, f.d, t.types[2])), 1u);
    EXPECT_EQ(audit(f.p, &f.d), "0");
}

// The grid's bubbles stand beyond the footings, however far these reach past the outer joints
// (a bubble of radius 5 mm at 1:s, 23 mm beyond the joints or the footing edge; at 1:50 a 4.4 m
// footing reaches 2.2 m out, past the plain 23 × 50 = 1150 mm).
TEST(FoundationPlan, GridBubblesStandClearOfTheFootings) {
    for (const double size : {1500.0, 3000.0, 4400.0}) {
        SCOPED_TRACE(size);
        DrawnFrame f = two_by_two_frame();
        f.d.foundations.clear();
        for (std::size_t j = 0; j < 9; ++j) f.d.foundations.push_back(spread(j, size, 16, 150));
        for (FoundationDesign& g : f.d.foundations) g.l_mm = size;
        const DrawingSet s = preview_of(f.p, &f.d);
        const std::size_t k = foundation_sheet(s);
        const auto lines = prims_of(s, k, "S-FOUND", PrimKind::Line);
        const auto bubbles = prims_of(s, k, "S-BUBBLE", PrimKind::Circle);
        ASSERT_EQ(lines.size(), 4u * 9u);
        ASSERT_EQ(bubbles.size(), 12u);
        for (std::size_t k = 0; k < lines.size(); k += 4) {
            // a footing's outline, four edges along x and y: its box
            double x0 = lines[k]->x1, x1 = x0, y0 = lines[k]->y1, y1 = y0;
            for (std::size_t e = k; e < k + 4; ++e)
                for (const auto& [x, y] :
                     {std::pair{lines[e]->x1, lines[e]->y1}, std::pair{lines[e]->x2, lines[e]->y2}})
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            for (const Prim* b : bubbles) {
                const bool apart = b->cx + b->radius < x0 || b->cx - b->radius > x1 || b->cy + b->radius < y0 ||
                                   b->cy - b->radius > y1;
                EXPECT_TRUE(apart) << b->cx << "," << b->cy << " in " << x0 << "," << y0 << " - " << x1 << "," << y1;
            }
        }
    }
}

TEST(FoundationPlan, PilesAndCombinedFootings) {
    DrawnFrame f = two_by_two_frame();
    f.d.foundations = {spread(0, 1500, 13, 150), spread(1, 1500, 13, 150), pile_cap(2)};
    CombinedFootingDesign c;
    c.joint_a = 0, c.joint_b = 1, c.cx = 2.5, c.cy = 0, c.ux = 1, c.uy = 0, c.b_mm = 1200, c.l_mm = 6500, c.h_mm = 500;
    c.bar_bot_d = 16, c.bar_bot_s = 150, c.bar_top_d = 13, c.bar_top_s = 200, c.bar_tr_d = 13, c.bar_tr_s = 250;
    c.soil_depth = 0.9, c.z_top = -0.9, c.z_bottom = -1.4;
    f.d.combined_footings = {c};
    for (const auto& [pile_d, radius] : {std::pair{150.0, 100.0}, std::pair{400.0, 200.0}}) {
        SCOPED_TRACE(pile_d);
        f.p.design.pile_d = pile_d;
        const DrawingSet s = preview_of(f.p, &f.d);
        const std::size_t k = foundation_sheet(s);
        const auto circles = prims_of(s, k, "S-FOUND", PrimKind::Circle);
        ASSERT_EQ(circles.size(), 2u);
        EXPECT_DOUBLE_EQ(circles[0]->radius, radius);
        EXPECT_DOUBLE_EQ(circles[1]->cx - circles[0]->cx, 900);
        const auto labels = texts_of(s, k, "S-LABEL");
        // the footings of joints 0 and 1 are not drawn, their combined footing once; the cap is type 1
        EXPECT_EQ(count(labels, "PG1"), 1u);
        EXPECT_EQ(count(labels, "P1"), 0u);
        EXPECT_EQ(count(labels, "PC1"), 1u);
        const auto table = texts_of(s, k, "S-TEXT");
        EXPECT_EQ(count(table,
                        "PG1 (gabungan): 6500 x 1200 x 500 mm, bawah memanjang D16-150, atas memanjang D13-200, "
                        "melintang D13-250, atas EL. -0.90, dasar EL. -1.40, tanah di atas 900 mm"),
                  1u);
        // outlines: the combined footing and the cap, four edges each
        EXPECT_EQ(prims_of(s, k, "S-FOUND", PrimKind::Line).size(), 8u);
    }
    // a cap 1800 along x (its two piles' line) and 1200 along y: the cap record holds the extent
    // along x as l_mm, as the pile-cap design makes it; drawn 1800 wide
    FoundationDesign& cap = f.d.foundations[2];
    cap.b_mm = 1200, cap.l_mm = 1800, cap.pile_cap->b_mm = 1200, cap.pile_cap->l_mm = 1800;
    const DrawingSet s = preview_of(f.p, &f.d);
    const auto edges = prims_of(s, foundation_sheet(s), "S-FOUND", PrimKind::Line);
    ASSERT_EQ(edges.size(), 8u);
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (std::size_t e = 4; e < 8; ++e)
        for (const auto& [x, y] : {std::pair{edges[e]->x1, edges[e]->y1}, std::pair{edges[e]->x2, edges[e]->y2}})
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_NEAR(x1 - x0, 1800, 1e-6);
    EXPECT_NEAR(y1 - y0, 1200, 1e-6);
    EXPECT_TRUE(text_from(s, foundation_sheet(s), "PC1: pile cap 1800 x 1200 x 400 mm, 2 tiang"));
    EXPECT_EQ(audit(f.p, &f.d), "0");
}

TEST(FoundationPlan, TieBeamsPedestalsAndNoDesign) {
    Project p = two_by_two_frame().p;
    p.sections.push_back(rect_section("S S SL 250×400", 0, 250, 400));
    const std::size_t tie = frame(p, 0, 1, 2);
    // a column listed top first, leaning 50 mm over 3 m (|Δz|/L = 0.99986): drawn at its lower joint;
    // one leaning 0.99 of its length is no pedestal
    const std::size_t lo = joint(p, 20, 0, 0, true), hi = joint(p, 20.05, 0, 3);
    frame(p, hi, lo, 0);
    const double lean = std::sqrt(1 / (0.99 * 0.99) - 1) * 3;  // horizontal run for |Δz|/L = 0.99
    frame(p, joint(p, 30, 0, 0, true), joint(p, 30 + lean, 0, 3), 0);
    const DrawingSet s = preview_of(p);
    const std::size_t k = foundation_sheet(s);
    EXPECT_EQ(s.sheets[k].title, "S-02 DENAH PONDASI, SLOOF DAN KOLOM PEDESTAL");
    ASSERT_EQ(fills(s, k), 9u + 1u);  // the frame's nine columns and the leaning one
    const Prim* lean_fill = prims_of(s, k, "S-COLUMN-HATCH", PrimKind::Polygon).back();
    const Prim* first = prims_of(s, k, "S-COLUMN-HATCH", PrimKind::Polygon).front();
    // 400 × 400 around the joints: joint 0 at x 0, the lower joint at x 20 m
    EXPECT_NEAR(lean_fill->points[0][0] - first->points[0][0], 20000, 1e-6);
    EXPECT_TRUE(text_at(s, k, "SLOOF S S SL 250×400 SL 250×400")) << "tie " << tie;
    // without design results: the header, the no-design line 6s below it and the soil note 8s lower
    const double sc = s.sheets[k].scale;
    const Prim* head = text_at(s, k, "TABEL PONDASI TELAPAK");
    const Prim* none = text_at(s, k, "Jalankan desain untuk dimensi pondasi.");
    const Prim* soil = text_from(s, k, "Daya dukung izin tanah: lihat CATATAN UMUM.");
    ASSERT_TRUE(head && none && soil);
    EXPECT_NEAR(head->y - none->y, 6 * sc, 1e-6);
    EXPECT_NEAR(none->y - soil->y, 8 * sc, 1e-6);
    EXPECT_NEAR(head->y, (594 - 20) * sc, 1e-6);
    EXPECT_TRUE(prims_of(s, k, "S-FOUND", PrimKind::Line).empty());
    EXPECT_EQ(audit(p), "0");
}

// A tie beam's label keeps clear of the footings on it: between a 1.6 m footing at joint 0
// (reaching 0.8 m along the beam) and a 0.8 m one at joint 1, 5 m away (reaching back to 4.6 m),
// the clear run is 0.8 to 4.6 m, long enough for the label's 3.4 m, and the label sits at its
// middle, 2.7 m from joint 0.
TEST(FoundationPlan, TieBeamLabelClearOfTheFootings) {
    DrawnFrame f = two_by_two_frame();
    f.p.sections.push_back(rect_section("S 250×400", 0, 250, 400));
    frame(f.p, 0, 1, std::size_t(f.p.sections.size() - 1));
    f.d.foundations = {spread(0, 1600, 16, 150), spread(1, 800, 13, 150)};
    f.d.foundations[0].l_mm = 1600, f.d.foundations[1].l_mm = 800;
    ASSERT_NEAR(f.p.joints[1].pos.x - f.p.joints[0].pos.x, 5.0, 1e-9);
    const SheetRun r(f.p, &f.d, draw_foundation_plan);
    const ent::Text* label = r.text_starting("S-LABEL", "SLOOF");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->align, TextAlign::Center);
    // joint 0's pedestal: the first column outline, centred on the joint
    const auto column = r.all<ent::LwPolyline>("S-COLUMN");
    ASSERT_FALSE(column.empty());
    const double x0 = (column[0]->points[0][0] + column[0]->points[2][0]) / 2;
    EXPECT_NEAR(label->x - x0, 2700, 30) << label->text;  // the run sampled every 25 mm
}

// Two 4.6 m footings at joints 0 and 1, 5 m apart, leave 0.4 m of the beam between them clear,
// shorter than its label: the label goes beside the beam, outside both footings and clear of
// their marks, tied to the beam by a leader.
TEST(FoundationPlan, TieBeamLabelBesideTheBeamWithoutAClearStretch) {
    DrawnFrame f = two_by_two_frame();
    f.p.sections.push_back(rect_section("S 250×400", 0, 250, 400));
    frame(f.p, 0, 1, std::size_t(f.p.sections.size() - 1));
    f.d.foundations = {spread(0, 4600, 16, 150), spread(1, 4600, 16, 150)};
    for (FoundationDesign& r : f.d.foundations) r.l_mm = 4600;
    const SheetRun r(f.p, &f.d, draw_foundation_plan);
    const ent::Text* label = r.text_starting("S-LABEL", "SLOOF");
    ASSERT_TRUE(label);
    const auto outlines = r.all<ent::LwPolyline>("S-FOUND");
    ASSERT_EQ(outlines.size(), 2u);
    // the label's box (0.6 of its height a letter) against each outline and every other label
    const double h = label->height, half = 0.6 * h * double(label->text.size()) / 2;
    const FootingPlan box{label->x, label->y + h / 2, 1, 0, half, h / 2};
    for (const ent::LwPolyline* o : outlines) {
        const FootingPlan plan{(o->points[0][0] + o->points[2][0]) / 2, (o->points[0][1] + o->points[2][1]) / 2, 1, 0,
                               (o->points[2][0] - o->points[0][0]) / 2, (o->points[2][1] - o->points[0][1]) / 2};
        EXPECT_FALSE(plans_overlap(box, plan, 0.0));
    }
    for (const ent::Text* t : r.all<ent::Text>("S-LABEL"))
        if (t != label && t->rotation == 0) {
            const double w = 0.6 * t->height * double(t->text.size());
            const double cx = t->align == TextAlign::Left ? t->x + w / 2 : t->x;
            EXPECT_FALSE(plans_overlap(box, {cx, t->y + t->height / 2, 1, 0, w / 2, t->height / 2}, 0.0)) << t->text;
        }
    // the leader from the beam's axis to the label
    const auto leaders = r.all<ent::Line>("S-LABEL");
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_NEAR(std::min(std::abs(leaders[0]->y1 - label->y), std::abs(leaders[0]->y2 - label->y)), 0.0, h + 1e-6);
}

// ---------------------------------------------------------------- level plans

TEST(LevelPlans, TheTwoStoreyFrame) {
    const DrawnFrame f = two_by_two_frame();
    const DrawingSet s = preview_of(f.p, &f.d);
    const auto levels = sheets_titled(s, "DENAH BALOK DAN KOLOM");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(s.sheets[levels[0]].title.substr(5), "DENAH BALOK DAN KOLOM LANTAI 2 (+3.50)");
    for (std::size_t k : levels) {
        SCOPED_TRACE(k);
        // the nine columns below the floor
        EXPECT_EQ(fills(s, k), 9u);
        // twelve beams of 5 m (six along x, six along y), two lines each, dashed under the slabs
        EXPECT_EQ(prims_of(s, k, "S-BEAM-HIDDEN", PrimKind::Line).size(), 24u);
        EXPECT_TRUE(prims_of(s, k, "S-BEAM", PrimKind::Line).empty());
        const auto labels = texts_of(s, k, "S-LABEL");
        EXPECT_EQ(count(labels, "PELAT t = 120"), 4u);
        EXPECT_EQ(count(labels, "K 400×400"), 9u);           // no member types: the section name
        EXPECT_EQ(count(labels, "B 300×500 300×500"), 12u);  // the name, then the name less "B "
        EXPECT_TRUE(text_from(s, k, "Balok digambar putus-putus (di bawah pelat);"));
    }
    // the foundation plan: the nine hand-made footings are one type
    const std::size_t fp = foundation_sheet(s);
    EXPECT_EQ(count(texts_of(s, fp, "S-LABEL"), "P1"), 9u);
    const auto table = texts_of(s, fp, "S-TEXT");
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const std::string& t) { return t.starts_with("P"); }), 1);
    EXPECT_EQ(count(table,
                    "P1: 1500 x 1500 x 400 mm, tulangan bawah D13-150 dua arah, atas EL. -0.90, dasar EL. -1.30, tanah "
                    "di atas 900 mm"),
              1u);
    EXPECT_EQ(fills(s, fp), 9u);  // the pedestals
    // the level mark of level 2 at (x0 + 35s, 87s)
    const Sheet& sh = s.sheets[levels[0]];
    const Prim* mark = text_at(s, levels[0], "EL. +3.50 (Lantai 2)");
    ASSERT_TRUE(mark);
    EXPECT_NEAR(mark->x, sh.x + 35 * sh.scale + 3 * sh.scale, 1e-6);  // the attribute 3 mm right of the insert

    // a member with a type is labelled with the type's name; without design results there are
    // section names only and no slab labels
    DesignResults typed = f.d;
    typed.types.columns.push_back(ColumnType{});
    typed.types.columns.back().name = "K1", typed.types.columns.back().members = {0};
    typed.types.beams.push_back(BeamType{});
    typed.types.beams.back().name = "B1", typed.types.beams.back().members = {18};
    const SheetRun run(f.p, &typed, draw_level_plans);
    const auto all = run.texts("S-LABEL");
    EXPECT_EQ(count(all, "K1"), 1u);  // the column below level 2 only
    EXPECT_EQ(count(all, "K 400×400"), 17u);
    EXPECT_EQ(count(all, "B1 300×500"), 1u);
    EXPECT_EQ(count(all, "B 300×500 300×500"), 23u);
    const SheetRun bare(f.p, nullptr, draw_level_plans);
    const auto names = bare.texts("S-LABEL");
    EXPECT_EQ(count(names, "K 400×400"), 18u);
    EXPECT_EQ(count(names, "B 300×500 300×500"), 24u);
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& t) { return t.starts_with("PELAT"); }));
}

TEST(LevelPlans, WhichMembersEachLevelShows) {
    DrawnFrame f = two_by_two_frame();
    Project& p = f.p;
    p.areas.erase(p.areas.begin() + 4, p.areas.end());  // the roof level (7 m) without slabs
    p.roof = RoofDef{};
    p.roof->enabled = true;
    for (std::size_t k = 0; k < 9; ++k) std::swap(p.frames[9 + k].i, p.frames[9 + k].j);  // upper columns top first
    frame(p, 0, 10, 0);  // a brace from the base to level 1
    frame(p, 9, 19, 1);  // a beam sloping from level 1 to level 2
    const DrawingSet s = preview_of(p);
    const auto levels = sheets_titled(s, "DENAH BALOK DAN KOLOM");
    ASSERT_EQ(levels.size(), 2u);
    for (std::size_t k : levels) EXPECT_EQ(fills(s, k), 9u) << k;  // each column on one sheet only
    EXPECT_EQ(prims_of(s, levels[0], "S-BEAM-HIDDEN", PrimKind::Line).size(), 24u);
    EXPECT_EQ(prims_of(s, levels[1], "S-BEAM", PrimKind::Line).size(), 24u);  // neither brace nor sloping beam
    EXPECT_TRUE(text_from(s, levels[1], "Balok ring (tanpa pelat) tempat tumpuan kuda-kuda;"));
    p.roof->enabled = false;
    EXPECT_TRUE(text_from(preview_of(p), levels[1], "Balok tanpa pelat di atasnya; kolom diarsir."));

    // a model of two levels has one level sheet
    Project two = two_by_two_frame().p;
    two.frames.erase(two.frames.begin() + 9, two.frames.begin() + 18);
    std::erase_if(two.frames, [&](const PFrame& m) { return two.joints[m.i].pos.z > 4; });
    two.areas.resize(4);
    std::erase_if(two.joints, [](const PJoint& j) { return j.pos.z > 4; });
    EXPECT_EQ(sheets_titled(preview_of(two), "DENAH BALOK DAN KOLOM").size(), 1u);
    EXPECT_EQ(audit(p), "0");
}

namespace {

// A 5 m wall from (0, 0) to (5, 0), 3 m high, with one opening; its corners listed from A, or
// from the top corner above B (mirrored).
Project wall_model(Opening o, bool mirrored, std::size_t slab = 0) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear();
    p.slab_types.clear();
    SlabType t;
    t.thickness_mm = 250;
    p.slab_types.push_back(t);
    const std::size_t a = joint(p, 0, 0, 0, true), b = joint(p, 5, 0, 0, true), c = joint(p, 5, 0, 3),
                      d = joint(p, 0, 0, 3);
    PArea w;
    w.kind = AreaKind::Wall, w.slab = slab, w.openings = {o};
    w.joints = mirrored ? std::vector<std::size_t>{c, d, a, b} : std::vector<std::size_t>{a, b, c, d};
    p.areas.push_back(w);
    return p;
}

// The wall's hatched strips and outlined-only strips along x (m from A), from the level sheet.
struct WallDrawn {
    std::vector<std::pair<double, double>> hatched, outlined;
    std::string label;
};

WallDrawn wall_drawn(const Project& p) {
    const DrawingSet s = preview_of(p);
    const auto k = sheets_titled(s, "DENAH BALOK DAN KOLOM");
    WallDrawn out;
    if (k.size() != 1) return out;
    // A lies at the placement's x of 0 m: the plan extent runs 0 … 5000 mm
    const Sheet& sh = s.sheets[k[0]];
    const double a = sh.x + (25 + 841 - 15) * sh.scale / 2 - 2500;
    const auto m = [&](double x) { return std::round((x - a) / 10.0) / 100.0; };
    for (const Prim* q : prims_of(s, k[0], "S-COLUMN-HATCH", PrimKind::Polygon))
        out.hatched.push_back({m(q->points[0][0]), m(q->points[1][0])});
    // outlines: four lines per strip; the hatched ones are matched by their bottom edge
    const auto lines = prims_of(s, k[0], "S-COLUMN", PrimKind::Line);
    for (std::size_t i = 0; i + 3 < lines.size(); i += 4) {
        const std::pair<double, double> span{m(lines[i]->x1), m(lines[i]->x2)};
        if (std::find(out.hatched.begin(), out.hatched.end(), span) == out.hatched.end()) out.outlined.push_back(span);
    }
    for (const Prim* q : prims_of(s, k[0], "S-LABEL", PrimKind::Text)) out.label = q->text;
    return out;
}

using Spans = std::vector<std::pair<double, double>>;

}  // namespace

TEST(LevelPlans, WallOpenings) {
    struct Case {
        const char* name;
        Opening o;
        bool mirrored;
        Spans hatched, outlined;
    };
    const Case cases[] = {
        {"window", {1.0, 0.9, 1.2, 1.2}, false, {{0, 1.0}, {2.2, 5.0}}, {{1.0, 2.2}}},
        {"door", {1.0, 0.0, 1.2, 2.1}, false, {{0, 1.0}, {2.2, 5.0}}, {}},
        {"mirrored", {1.0, 0.9, 1.2, 1.2}, true, {{0, 2.8}, {4.0, 5.0}}, {{2.8, 4.0}}},
        {"past the end", {4.5, 0.9, 1.2, 1.2}, false, {{0, 4.5}}, {{4.5, 5.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WallDrawn w = wall_drawn(wall_model(c.o, c.mirrored));
        EXPECT_EQ(w.hatched, c.hatched);
        EXPECT_EQ(w.outlined, c.outlined);
        EXPECT_EQ(w.label, "DINDING t = 250");
    }
    EXPECT_EQ(wall_drawn(wall_model({1.0, 0.9, 1.2, 1.2}, false, 3)).label, "DINDING t = 200");  // no such slab type
}

TEST(PlanSheets, DxfReadsBack) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    DrawnFrame f = two_by_two_frame();
    f.d.foundations.push_back(pile_cap(4));
    const DrawingSetResult r = build_drawing_set(DrawingInput{f.p, nullptr, &f.d, {}});
    // the entities by the sheet whose x range holds their first point
    auto out = reader.read(
        r.dxf,
        "msp = doc.modelspace()\n"
        "print('hidden', *[round(e.dxf.start.x) for e in msp.query('LINE[layer==\"S-BEAM-HIDDEN\"]')])\n"
        "print('hatches', *[round(e.paths[0].vertices[0][0]) for e in msp.query('HATCH[layer==\"S-COLUMN-HATCH\"]')])\n"
        "print('linetype', doc.layers.get('S-BEAM-HIDDEN').dxf.linetype)\n");
    EXPECT_EQ(out["errors"], "0");
    EXPECT_EQ(out["linetype"], "HIDDEN");
    const auto per_sheet = [&](const std::string& xs, std::string_view title) {
        std::size_t n = 0;
        std::istringstream in(xs);
        for (double x; in >> x;)
            for (std::size_t k : sheets_titled(r.preview, title))
                if (x >= r.preview.sheets[k].x && x <= r.preview.sheets[k].x + r.preview.sheets[k].width) ++n;
        return n;
    };
    EXPECT_EQ(per_sheet(out["hidden"], "DENAH BALOK DAN KOLOM"), 48u);   // 24 lines on each of the two level sheets
    EXPECT_EQ(per_sheet(out["hatches"], "DENAH BALOK DAN KOLOM"), 18u);  // nine columns on each
    EXPECT_EQ(per_sheet(out["hatches"], "DENAH PONDASI"), 9u);           // the pedestals
    const std::string wall =
        build_drawing_set(DrawingInput{wall_model({1.0, 0.9, 1.2, 1.2}, true), nullptr, nullptr, {}}).dxf;
    EXPECT_EQ(reader.read(wall)["errors"], "0");
}

namespace {

// One storey of n × n bays of 6 m at 3.5 m on 600 × 600 columns, every beam with a section of
// its own name ("B12"), a 120 mm slab designed in each bay.
DrawnFrame floor_grid(std::size_t n) {
    DrawnFrame f;
    Project& p = f.p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    p.sections.push_back(rect_section("K 600×600", 0, 600, 600));
    const auto at = [&](std::size_t i, std::size_t j, std::size_t k) { return (k * (n + 1) + j) * (n + 1) + i; };
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t j = 0; j <= n; ++j)
            for (std::size_t i = 0; i <= n; ++i) joint(p, 6.0 * double(i), 6.0 * double(j), 3.5 * double(k), k == 0);
    const auto beam = [&](std::size_t a, std::size_t b) {
        p.sections.push_back(rect_section("B" + std::to_string(p.sections.size()), 0, 300, 600));
        frame(p, a, b, p.sections.size() - 1);
    };
    for (std::size_t j = 0; j <= n; ++j)
        for (std::size_t i = 0; i <= n; ++i) {
            frame(p, at(i, j, 0), at(i, j, 1), 0);
            if (i < n) beam(at(i, j, 1), at(i + 1, j, 1));
            if (j < n) beam(at(i, j, 1), at(i, j + 1, 1));
        }
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            SlabDesign s;
            s.area = area(p, {at(i, j, 1), at(i + 1, j, 1), at(i + 1, j + 1, 1), at(i, j + 1, 1)});
            s.h_mm = 120, s.lx = s.ly = 6, s.bar_x_d = s.bar_y_d = 10, s.bar_x_s = s.bar_y_s = 200;
            f.d.slabs.push_back(s);
        }
    return f;
}

}  // namespace

// A 36 m square floor needs 1:400 on A3 and 1:200 on A2; its level and slab plans are drawn at
// 1:100 in pieces, each member and panel on exactly one of them. A3 (27.9 × 14.3 m at 1:100):
// three bays + 8 m = 26 m across, one bay + 8 m = 14 m up, so 1 to 4 and 4 to 7 by six rows, 12
// pieces; A2 (45.3 × 26.6 m): the whole width, rows A to D and D to G; A1 (1:100) one sheet.
TEST(LevelPlans, LargeFloorInPiecesByGridRanges) {
    struct Piece {
        const char* x_key;
        const char* y_key;
        std::size_t bubbles;  // both ends of the lines shown each way
    };
    struct Case {
        std::uint8_t paper;
        double scale;
        std::size_t n;
        std::vector<std::pair<std::size_t, Piece>> pieces;  // some pieces, by index; none for a whole plan
    };
    const Case cases[] = {
        {1,
         100,
         12,
         {{0, {"AS 1 s/d 4", "AS A s/d B", 2 * (4 + 2)}},
          {1, {"AS 4 s/d 7", "AS A s/d B", 2 * (4 + 2)}},
          {11, {"AS 4 s/d 7", "AS F s/d G", 2 * (4 + 2)}}}},
        {2, 100, 2, {{0, {"AS 1 s/d 7", "AS A s/d D", 2 * (7 + 4)}}, {1, {"AS 1 s/d 7", "AS D s/d G", 2 * (7 + 4)}}}},
        {0, 100, 1, {}},
    };
    DrawnFrame f = floor_grid(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.paper));
        f.p.info.paper = c.paper;
        const DrawingSet s = preview_of(f.p, &f.d);
        const auto plans = sheets_titled(s, "DENAH BALOK DAN KOLOM"),
                   slabs = sheets_titled(s, "DENAH PENULANGAN PELAT");
        const std::size_t n = c.n;
        ASSERT_EQ(plans.size(), n);
        ASSERT_EQ(slabs.size(), n);
        std::multiset<std::string> labels;
        std::size_t columns = 0, panels = 0;
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(s.sheets[plans[k]].scale, c.scale);
            EXPECT_EQ(s.sheets[slabs[k]].scale, c.scale);
            const std::string more = k == 0 ? "" : " (" + std::to_string(k + 1) + ")";
            EXPECT_TRUE(s.sheets[plans[k]].title.ends_with("(+3.50)" + more)) << s.sheets[plans[k]].title;
            EXPECT_TRUE(s.sheets[slabs[k]].title.ends_with("(+3.50)" + more)) << s.sheets[slabs[k]].title;
            for (const std::string& t : texts_of(s, plans[k], "S-LABEL")) labels.insert(t);
            columns += fills(s, plans[k]);
            const auto marks = texts_of(s, slabs[k], "S-LABEL");
            panels += count(marks, "t = 120");
            for (std::size_t sheet : {plans[k], slabs[k]}) {
                const auto notes = texts_of(s, sheet, "S-TEXT");
                EXPECT_EQ(count(notes, "DENAH KUNCI"), n == 1 ? 0u : 1u);
                for (const auto& [at, piece] : c.pieces) {
                    if (at != k) continue;
                    EXPECT_EQ(count(notes, piece.x_key), 1u);
                    EXPECT_EQ(count(notes, piece.y_key), 1u);
                    EXPECT_EQ(texts_of(s, sheet, "S-BUBBLE").size(), piece.bubbles);
                }
            }
        }
        EXPECT_EQ(columns, 49u);
        EXPECT_EQ(panels, 36u);
        for (std::size_t sec = 1; sec < f.p.sections.size(); ++sec) {
            const std::string& name = f.p.sections[sec].name;
            EXPECT_EQ(labels.count(name + " " + name), 1u) << name;
        }
        std::set<std::size_t> drawn(plans.begin(), plans.end());
        drawn.insert(slabs.begin(), slabs.end());
        for (const LayoutClash& x : check_sheet_layout(s, load_pdf_fonts()))
            EXPECT_FALSE(drawn.count(x.sheet)) << s.sheets[x.sheet].title << ": " << s.prims[x.a].text;
    }
    f.p.info.paper = 1;
    EXPECT_EQ(audit(f.p, &f.d), "0");
}
