// The member design panel's apply step on an analysed portal, and the interaction diagram's
// inside test and plot ranges on small written curves.
#include "app/member_detail.hpp"
#include "app/app.hpp"
#include "project/undo.hpp"

#include "app/bars_window.hpp"
#include "base/text.hpp"
#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <variant>

using namespace tavik;

namespace {

// The two-storey frame of the fixtures with two sections to choose between.
App analysed_app() {
    // Both fixture calls build a fresh application, so a test can change the model or its results
    // without affecting the next test.
    App app = fixture::app_with(fixture::two_storey());
    // Copying an element of the vector into the same vector is allowed, even when the storage has
    // to grow. The copy lands last, which is why the test below finds it at sections.size() - 1.
    // It differs from section 0 by its name alone.
    app.doc.project.sections.push_back(app.doc.project.sections[0]);
    app.doc.project.sections.back().name = "K alt";
    return app;
}

// Compares the whole text, not a part of it, so one changed character in the notice counts as not
// notified.
bool notified(const App& app, const std::string& text) {
    for (const Notification& n : app.session.notifications)
        if (n.text == text) return true;
    return false;
}

// Used both to prove that the notice appears and to prove that it does not. The second check would
// still pass if the wording changed, so the first one, in the section change test, is what ties
// this text to the real notice.
const std::string k_updated = "Desain diperbarui (gaya dalam dari analisa terakhir).";

}  // namespace

TEST(MemberAction, SectionChangeRedesignsOnTheKeptForcesInOneUndoStep) {
    fixture::Sandbox sandbox;
    App app = analysed_app();
    // No analysis has been run yet, so this call has to leave both an analysis and a design. The
    // steps below build on the two, hence the ASSERT that prints the session's message when one is
    // absent.
    design_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis && app.results.design) << (app.session.message ? app.session.message->body : "");
    // The undo depth is read after the first design, so the comparison further down counts just
    // the steps that the section change adds.
    const std::size_t old = app.doc.project.frames[4].section, undo_depth = app.doc.history.undo_stack.size();
    const std::size_t alt = app.doc.project.sections.size() - 1;

    MemberAction change;
    change.new_section = alt;
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, 4, change);
    EXPECT_EQ(app.doc.project.frames[4].section, alt);
    EXPECT_TRUE(app.results.analysis);  // kept
    ASSERT_TRUE(app.results.design);
    // Marks the design as made on forces from before the section change. The full reanalysis
    // further down has to clear it again.
    EXPECT_TRUE(app.results.redesign_previous_forces);
    EXPECT_TRUE(notified(app, k_updated));
    // Exactly one step more: the new section and the redesign that follows it are taken back
    // together.
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo_depth + 1);

    MemberAction again;
    again.reanalyse = true;
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, 4, again);
    EXPECT_TRUE(app.results.analysis && app.results.design);
    EXPECT_FALSE(app.results.redesign_previous_forces);

    // A single undo has to reach the old section although a reanalysis ran in between. If the
    // reanalysis had pushed an undo step of its own, this undo would stop there and the frame
    // would still have the alternative section.
    undo(app);
    EXPECT_EQ(app.doc.project.frames[4].section, old);

    MemberAction pick;
    pick.select_member = 2;
    // A joint is selected beforehand so that the checks can tell replacing the selection from
    // adding to it: afterwards the joint is gone and member 2 stands alone, although the action
    // was applied from member 4.
    app.ws.selection.joints.insert(0);
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, 4, pick);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>{2});
}

TEST(MemberAction, RedesignWithoutAnalysisAnalysesFirstWithoutTheNotice) {
    fixture::Sandbox sandbox;
    App app = analysed_app();
    MemberAction redo;
    redo.redesign = true;
    // There are no kept forces here, so the redesign has to run the analysis itself. The notice
    // speaks of forces from the last analysis and would be misleading after a fresh one, so it
    // must stay away.
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, 0, redo);
    EXPECT_TRUE(app.results.analysis && app.results.design);
    EXPECT_FALSE(notified(app, k_updated));
}

// A written curve with P growing: tension end (−200, 0), then (0, 50), (100, 80), a step at
// P = 100 down to 20, and the compression end (300, 0).
TEST(InteractionDiagram, InsideTestAndRanges) {
    // Each pair is (P, M). P = 100 occurs twice to make a vertical step, where two different
    // capacities, 80 and 20, belong to the same P.
    const std::vector<std::pair<double, double>> curve = {{-200, 0}, {0, 50}, {100, 80}, {100, 20}, {300, 0}};
    struct Row {
        const char* name;
        double pu, mu;
        bool inside;
    };
    const std::vector<Row> rows = {
        {"under the interpolated capacity", 50, 64.9, true},  // 50 + 30·0.5 = 65
        {"just over it", 50, 65.1, false},
        {"the first pair holding P decides", 100, 70, true},  // (0, 50)–(100, 80) gives 80
        {"beyond the tension end, even at Mu = 0", -250, 0, false},
        {"above the compression end", 350, 0, false},
        {"on the capacity within 1e-9", 0, 50 + 5e-10, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(interaction_inside(curve, r.pu, r.mu), r.inside);
    }
    // equal P on the first pair: t = 0, the first point's M
    EXPECT_TRUE(interaction_inside(std::vector<std::pair<double, double>>{{0, 40}, {0, 10}, {10, 0}}, 0, 39));
    // One point forms no segment, so nothing is inside, not even a demand at that point's own P
    // with Mu = 0.
    EXPECT_FALSE(interaction_inside(std::vector<std::pair<double, double>>{{0, 40}}, 0, 0));

    const Box box{0, 0, 330, 300};
    // The demand Pu = 350 lies above the curve's highest P of 300, so the upper end of the axis
    // follows the demand: 1.08 · 350 = 378. The lower end stays at the curve's −200 without a
    // margin, and the M axis ends at 1.1 · 80 = 88.
    const InteractionPlot above = interaction_plot(curve, 350, 10, box);
    EXPECT_DOUBLE_EQ(above.p_max, 1.08 * 350);
    EXPECT_DOUBLE_EQ(above.p_min, -200);
    EXPECT_DOUBLE_EQ(above.m_max, 1.1 * 80);
    EXPECT_EQ(above.origin, (paint::Pt{46, 272}));
    // The largest P and M map to the corner opposite the origin. From (46, 272) that is 238 to the
    // right and 244 up, to (284, 28); y grows downwards, so a larger P gives a smaller y.
    const paint::Pt top = interaction_point(above, above.p_max, above.m_max);
    EXPECT_FLOAT_EQ(top.x, 46 + 238);
    EXPECT_FLOAT_EQ(top.y, 28);
    const std::vector<std::pair<double, double>> flat = {{-10, 0}, {10, 0}};
    // With no moment in the curve or the demand the M range would be zero wide and could not be
    // scaled. A floor of 1e-6 takes its place, and the usual factor 1.1 makes it 1.1e-6.
    EXPECT_DOUBLE_EQ(interaction_plot(flat, 0, 0, box).m_max, 1.1e-6);
}

TEST(InteractionDiagram, PaintsTheDemandInItsColour) {
    const std::vector<std::pair<double, double>> curve = {{-200, 0}, {0, 50}, {300, 0}};
    paint::Painter empty;
    paint_interaction_diagram(empty, {0, 0, 330, 300}, {}, 0, 0, false);
    EXPECT_EQ(empty.prims.size(), 1u);  // the background alone

    // Returns the fill of the first circle painted, which is the demand point, with all texts of
    // the diagram. When no circle is painted the colour is a default one, and the colour checks
    // below fail instead of reading a primitive that is not there.
    const auto demand = [&](double pu, double mu) {
        paint::Painter out;
        paint_interaction_diagram(out, {0, 0, 330, 300}, curve, pu, mu, false);
        for (const auto& prim : out.prims)
            if (const auto* c = std::get_if<paint::Circle>(&prim)) return std::make_pair(*c->fill, paint::texts(out));
        return std::make_pair(paint::Rgba{}, paint::texts(out));
    };
    const auto [green, texts] = demand(0, 10);
    EXPECT_EQ(green, (paint::Rgba{40, 190, 90, 255}));
    // Pu = −300 lies beyond the tension end at −200, so the demand is outside even without a
    // moment. The green case above has Mu = 10 against a capacity of 50 at Pu = 0.
    EXPECT_EQ(demand(-300, 0).first, (paint::Rgba{235, 50, 50, 255}));
    EXPECT_EQ(texts.front(), "Diagram interaksi φPn – φMn");
    EXPECT_EQ(texts[2], "-200");  // Pmin keeps its sign
    EXPECT_EQ(texts.back(), "Pu 0, Mu 10");
}

// Compression is negative in the steel record: Pr = −120 shows the E3 line with φcPn, +120 the
// D2 line with φtPn.
TEST(CheckViews, SteelAxialLineFollowsTheRecordSign) {
    Project p;
    p.design.steel_k = 1.2;
    SteelMemberDesign s;
    s.kl_r = 87.4;
    s.phi_pn_c = 400;
    s.phi_pn_t = 600;
    s.pu = -120;
    s.combo = "1.2D+1.6L";
    const auto compression = steel_check_lines(p, s);
    ASSERT_EQ(compression.size(), 6u);
    EXPECT_EQ(compression[0].substitution, "K = 1.20");
    EXPECT_EQ(compression[0].result, "87");
    EXPECT_EQ(compression[1].formula, "φcPn = 0,9·Fcr·Ag [E3]");
    EXPECT_EQ(compression[1].substitution, "Pr = -120.0 kN");
    // The ratio is the size of the force over the capacity for its sign: 120 / 400 = 0.300 in
    // compression. The same force in tension gives 120 / 600 = 0.200 below.
    EXPECT_EQ(compression[1].result, "φPn = 400 kN · 0.300");
    EXPECT_EQ(compression[5].substitution, "kombinasi 1.2D+1.6L");

    s.pu = 120;
    const auto tension = steel_check_lines(p, s);
    EXPECT_EQ(tension[1].formula, "φtPn = 0,9·Fy·Ag [D2]");
    EXPECT_EQ(tension[1].result, "φPn = 600 kN · 0.200");

    s.pu = 0;
    // Zero force counts as compression, so an unloaded member shows the E3 line.
    EXPECT_EQ(steel_check_lines(p, s)[1].formula, "φcPn = 0,9·Fcr·Ag [E3]");
    // no capacity: a large ratio, not an error
    s.pu = -10;
    s.phi_pn_c = 0;
    // The capacity is held at no less than 1e-9 before the division: 10 / 1e-9 = 1e10, which is
    // printed in full with three decimals.
    EXPECT_EQ(steel_check_lines(p, s)[1].result, "φPn = 0 kN · 10000000000.000");
    p.design.steel_dam = true;
    // With this flag set K reads 1.00, whatever steel_k holds; it is still 1.2 here.
    EXPECT_EQ(steel_check_lines(p, s)[0].substitution, "K = 1.00");
}

TEST(CheckViews, TimberKeAndCircularLines) {
    Project p;
    TimberMemberDesign t;
    t.check = "tekan";
    t.ratio = 0.4567;
    EXPECT_EQ(timber_check_lines(p, t, 0)[1].substitution, "Ke = 1.00");  // no timber reference
    // Two references to the same material with different factors, so the result shows which one is
    // taken: 0.65 from the first, not 2.1 from the second.
    p.timber.push_back({});
    p.timber.back().material = 1;
    p.timber.back().ke = 0.65;
    p.timber.push_back({});
    p.timber.back().material = 1;
    p.timber.back().ke = 2.1;
    const auto lines = timber_check_lines(p, t, 1);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].substitution, "Ke = 0.65");  // the first reference of the material
    EXPECT_EQ(lines[6].formula, "tekan");
    EXPECT_EQ(lines[6].result, "0.457");

    CircularColumnDesign c;
    c.n_bars = 8;
    c.bar_d = 19;
    c.rho = 0.0188;
    c.spiral_d = 10;
    c.spiral_s = 50;
    c.rho_s = 0.01234;
    const auto circ = circular_check_lines(c);
    ASSERT_EQ(circ.size(), 5u);
    EXPECT_EQ(circ[0].substitution, "8D19");
    // The ratio 0.0188 is shown as a percentage, while the spiral's ratio further down stays a
    // plain number with four decimals.
    EXPECT_EQ(circ[0].result, "ρ = 1.88 %");
    EXPECT_EQ(circ[3].substitution, "D10-50");
    EXPECT_EQ(circ[3].result, "ρs = 0.0123");
}

TEST(ConcreteViews, ZoneRowsAndColumnSummary) {
    // A zone index past the end falls back to the last zone: 5 of 3 gives 2. With no zones at all
    // the result is 0, which is not a valid index, so the caller still has to check for an empty
    // list.
    EXPECT_EQ(shown_beam_zone(5, 3), 2u);
    EXPECT_EQ(shown_beam_zone(0, 3), 0u);
    EXPECT_EQ(shown_beam_zone(4, 0), 0u);

    BeamDesign b;
    b.bar_d = 16;
    b.stirrup_d = 10;
    BeamZone z;
    z.name = "Tumpuan I";
    z.mu_neg = 123.45;
    z.mu_pos = 61.04;
    z.as_top = 812.4;
    z.as_bot = 401.6;
    z.n_top = 3;
    z.n_bot = 2;
    z.vu = 95.26;
    z.s = 150;
    z.tu = 3.04;
    z.ratio = 0.8123;
    b.zones = {z, z};
    // The second zone is the same except for s and ve. Zero means absent there: no spacing reads
    // as no stirrups, and no ve as a dash.
    b.zones[1].s = 0;
    b.zones[1].ve = 0;
    b.zones[0].ve = 140.06;
    const auto rows = beam_zone_rows(b, "D");
    ASSERT_EQ(rows.size(), 2u);
    // The column order is part of what is tested: name, moments, steel areas, bars, vu, ve,
    // stirrups, tu, ratio. Paired values put the top or negative side first.
    const std::array<std::string, 9> first = {"Tumpuan I", "123.5 / 61.0", "812 / 402", "3D16 / 2D16", "95.3",
                                              "140.1",     "D10-150",      "3.0",       "0.812"};
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1][5], "—");
    EXPECT_EQ(rows[1][6], "tanpa sengkang");
    EXPECT_TRUE(beam_zone_rows(BeamDesign{}, "D").empty());

    ColumnDesign c;
    c.b = c.h = 400;
    c.n_bars = 8;
    c.bar_d = 19;
    // Eight bars of 283.53 mm² in 400 × 400 mm give 2268.24 / 160000 = 0.01418, shown as 1.42 %.
    c.rho = 8 * 283.53 / 160000;
    c.tie_d = 10;
    c.tie_s = 100;
    // Leg counts of 0 and 1 are both shown as 2, the least that a closed tie has.
    c.legs_u = 0;
    c.legs_v = 1;
    const auto summary = column_summary_rows(c, "D");
    ASSERT_EQ(summary.size(), 8u);
    EXPECT_EQ(summary[0].second, "400 × 400 mm");
    EXPECT_EQ(summary[1].second, "8D19 (ρ = 1.42 %)");
    EXPECT_EQ(summary[2].second, "D10-100, 2 × 2 kaki");
    // lo is not set yet, so the last row is a dash. Once it is filled in below, the row gives the
    // length, the ties within it and the required and provided areas, rounded to whole mm².
    EXPECT_EQ(summary[7].second, "—");
    c.lo = 450;
    c.so = 100;
    c.ash_req = 210.4;
    c.ash_prov = 235.6;
    EXPECT_EQ(column_summary_rows(c, "D")[7].second, "450 mm, D10-100, Ash 210/236 mm²");
}

// With the run's detailing record the panel shows the member's type as built: the support
// needing more bottom bars than midspan keeps them, and the ties in lo are the type's.
TEST(ConcreteViews, RowsOfTheDetailedType) {
    DesignResults d;
    BeamDesign& b = d.beams.emplace_back();
    b.frame = 4;
    // The design has D16 bars, 3 top and 2 bottom, in each zone, while the type record below has
    // D19 with other counts. The expected texts therefore show which of the two sources a row was
    // read from.
    b.bar_d = 16;
    b.stirrup_d = 10;
    for (const char* name : {"Tumpuan I", "Lapangan", "Tumpuan J"}) {
        BeamZone& z = b.zones.emplace_back();
        z.name = name;
        z.n_top = 3;
        z.n_bot = 2;
        z.s = 150;
    }
    ColumnDesign& c = d.columns.emplace_back();
    c.frame = 0;
    c.b = c.h = 400;
    auto rec = std::make_shared<Detailing>();
    BeamTypeBars& bt = rec->beams.emplace_back();
    bt.members = {4};
    bt.bar_d = 19;
    bt.stirrup_d = 10;
    bt.zones[0].top.n = 5, bt.zones[0].bottom.n = 4, bt.zones[0].stirrup_s = 100;
    bt.zones[1].top.n = 2, bt.zones[1].bottom.n = 3, bt.zones[1].stirrup_s = 150;
    bt.zones[2].top.n = 5, bt.zones[2].bottom.n = 4, bt.zones[2].stirrup_s = 100;
    ColumnTypeBars& ct = rec->columns.emplace_back();
    ct.members = {0, 2};
    ct.b = ct.h = 400;
    ct.n_bars = 12;
    ct.bar_d = 22;
    ct.as_prov = 12 * 380.13;  // 12 D22
    ct.tie_d = 13;
    ct.legs_u = ct.legs_v = 4;
    ct.s_lo = 75;
    ct.s_out = 150;
    ct.lo = 600;
    ct.ash_req = 380, ct.ash_prov = 531;
    d.detailing = rec;
    // The lookup goes by the member lists of the types. Frame 5 is in none of them, so there is no
    // type to show. A hit points into the record itself, which must outlive the pointer.
    EXPECT_EQ(detailed_beam_type(d, 5), nullptr);
    ASSERT_EQ(detailed_beam_type(d, 4), &rec->beams[0]);
    const auto rows = beam_zone_rows(b, "D", detailed_beam_type(d, 4));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][3], "5D19 / 4D19");
    EXPECT_EQ(rows[0][6], "D10-100");
    EXPECT_EQ(rows[1][3], "2D19 / 3D19");
    EXPECT_EQ(rows[2][3], "5D19 / 4D19");
    const auto summary = column_summary_rows(c, "D", detailed_column_type(d, 0));
    EXPECT_EQ(summary[1].second, "12D22 (ρ = 2.85 %)");  // 4561.6 / 160000
    // The general tie row takes the spacing outside lo, 150; the closer 75 appears only in the lo
    // row below.
    EXPECT_EQ(summary[2].second, "D13-150, 4 × 4 kaki");
    EXPECT_EQ(summary[7].second, "600 mm, D13-75, Ash 380/531 mm²");
}

// design_status_label decides on the value: 1.0 still passes, 1.0001 fails though both read 1.000.
TEST(StatusLabel, TextAndBandColour) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double ratio;
        const char* text;
        paint::Rgba colour;
    };
    // One ratio from each colour band, then the values that are no ratio. NaN and both infinities
    // read as not designed in grey, so minus infinity does not pass for a very small ratio.
    const Row rows[] = {
        {0.0, "0.000 — MEMENUHI", {25, 60, 170, 255}},          {0.30, "0.300 — MEMENUHI", {70, 140, 255, 255}},
        {0.532, "0.532 — MEMENUHI", {60, 200, 110, 255}},       {0.70, "0.700 — MEMENUHI", {235, 210, 60, 255}},
        {1.0, "1.000 — MEMENUHI", {250, 140, 40, 255}},         {1.0001, "1.000 — TIDAK MEMENUHI", {235, 50, 50, 255}},
        {std::nan(""), "belum didesain", {160, 160, 160, 255}}, {inf, "belum didesain", {160, 160, 160, 255}},
        {-inf, "belum didesain", {160, 160, 160, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ratio);
        const StatusLabel s = design_status_label(r.ratio);
        EXPECT_EQ(s.text, r.text);
        EXPECT_EQ(s.colour, r.colour);
    }
    // The limit itself counts as wide: a panel is narrow only below 760.
    EXPECT_TRUE(panel_is_narrow(759.0f));
    EXPECT_FALSE(panel_is_narrow(760.0f));
}

namespace {

// One concrete and one steel material; a rectangle, a circle and an I section; a 4 m column
// (joints 1–2), a 6 m beam (joints 2–3) and a circular member (joints 1–3).
Project three_members() {
    Project p;
    Material c;
    c.name = "fc' 30";
    c.kind = MaterialKind::Concrete;
    Material s;
    s.name = "BJ 41";
    s.kind = MaterialKind::Steel;
    p.materials = {c, s};
    FrameSection k;
    k.name = "K 400×400";
    k.shape = shape::Rect{400, 400};
    // A copy of the rectangle's section, so it keeps the same concrete material; only the name and
    // the shape change.
    FrameSection round = k;
    round.name = "KB 500";
    round.shape = shape::Circle{500};
    FrameSection wf;
    wf.name = "WF 300";
    wf.material = 1;
    wf.shape = shape::IShape{300, 150, 6.5, 9};
    p.sections = {k, round, wf};
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {0.0, 4.0}, {6.0, 4.0}}) fixture::joint(p, x, 0.0, z, z == 0.0);
    fixture::frame(p, 0, 1, 0);
    fixture::frame(p, 1, 2, 0);
    fixture::frame(p, 0, 2, 1);
    return p;
}

}  // namespace

TEST(MemberHeader, LineMaterialAndRatio) {
    Project p = three_members();
    std::optional<DesignResults> d = DesignResults{};
    // One ratio for three members: member 0 has a value, and member 1 must read as NaN rather than
    // past the end of the list.
    d->ratios = {0.25};
    const MemberHeader col = member_header(p, d, 0);
    EXPECT_EQ(col.line, "· Kolom · K 400×400 · fc' 30 · L = 4.00 m · joint 1–2");
    EXPECT_TRUE(col.concrete);
    EXPECT_DOUBLE_EQ(col.ratio, 0.25);
    EXPECT_TRUE(std::isnan(member_header(p, d, 1).ratio));  // the ratio list stops short
    // Members 0 and 1 share section 0, so the words for column and beam cannot come from the
    // section; the two differ in how their joints lie.
    EXPECT_EQ(member_header(p, d, 1).line, "· Balok · K 400×400 · fc' 30 · L = 6.00 m · joint 2–3");

    p.sections[0].material = 7;  // past the list: the last material
    EXPECT_EQ(member_header(p, d, 0).material, "BJ 41");
    EXPECT_FALSE(member_header(p, d, 0).concrete);
    p.materials.clear();  // none at all: no name, nothing read
    const MemberHeader bare = member_header(p, std::nullopt, 0);
    EXPECT_EQ(bare.material, "");
    EXPECT_FALSE(bare.concrete);
    // The separators stay when the material name is empty, which leaves two spaces between the
    // dots.
    EXPECT_EQ(bare.line, "· Kolom · K 400×400 ·  · L = 4.00 m · joint 1–2");
}

TEST(MemberRecord, LookupOrderAndUnlistedTexts) {
    DesignResults d;
    d.steel.push_back({});
    d.steel.back().frame = 1;
    d.beams.push_back({});
    d.beams.back().frame = 1;
    // The index returned is the position within the list of that kind, not the member number:
    // member 2 is the second entry here, so its index is 1. It is also listed as a circular column
    // below, and the cold-formed entry wins.
    d.cold_formed_frames = {4, 2};
    d.circular_columns.push_back({});
    d.circular_columns.back().frame = 2;
    d.timber.push_back({});
    d.timber.back().frame = 3;
    struct Row {
        std::size_t member;
        MemberRecordKind kind;
        std::size_t index;
    };
    // Member 1 has both a steel and a beam record and is found as a beam. For a member without a
    // record the index is 0 and has no meaning, so the kind must be read first.
    const Row rows[] = {{1, MemberRecordKind::Beam, 0},
                        {2, MemberRecordKind::ColdFormed, 1},
                        {3, MemberRecordKind::Timber, 0},
                        {0, MemberRecordKind::None, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        const MemberRecord m = find_member_record(d, r.member);
        EXPECT_EQ(m.kind, r.kind);
        EXPECT_EQ(m.index, r.index);
    }

    Project p = three_members();
    const std::string not_listed =
        "Elemen ini tidak termasuk dalam hasil desain (misalnya material lain atau elemen truss tanpa gaya).";
    EXPECT_EQ(member_unlisted_text(p, 2),
              "Penampang beton ini (bukan persegi atau kolom bulat) belum didesain otomatis.");
    EXPECT_EQ(member_unlisted_text(p, 0), not_listed);  // a concrete rectangle
    p.frames[0].section = 2;
    EXPECT_EQ(member_unlisted_text(p, 0), not_listed);  // steel
    // The language is a global setting that outlives this test. It is put back at the end because
    // other tests compare Indonesian texts, and the checks in between are EXPECTs, so a failure
    // does not skip the reset.
    set_english(true);
    EXPECT_EQ(member_unlisted_text(p, 2), "This concrete section shape is not designed automatically.");
    EXPECT_EQ(member_unlisted_text(p, 0), "This member is not in the design results.");
    set_english(false);
}

// "Edit rebar…" opens the type that lists the member, not the first type of its section.
TEST(MemberAction, EditRebarOpensTheTypeListingTheMember) {
    App app = fixture::app_with(three_members());
    app.results.design = DesignResults{};
    // Both types belong to section 0 and only the second lists member 1. A search by section alone
    // would stop at B1.
    app.results.design->types.beams.push_back({"B1", {0}, {}, 0});
    app.results.design->types.beams.push_back({"B2", {1}, {}, 0});
    MemberAction edit;
    edit.edit_rebar_section = 0;
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, 1, edit);
    ASSERT_TRUE(app.win.type_bars);
    EXPECT_EQ(*app.win.type_bars, (App::TypeBarsKey{false, 1, 0}));
    apply_member_action(app.doc, app.results, app.ws, app.win, app.session, 2,
                        edit);  // listed by no type: the section alone
    ASSERT_TRUE(app.win.type_bars);
    EXPECT_EQ(app.win.type_bars->section, 0u);
    EXPECT_TRUE(type_bars_view(app.doc.project, app.results.design, *app.win.type_bars).type_name.empty());
}

// Opening the window on another member shows its first zone; the same member keeps its zone.
TEST(MemberAction, DetailWindowStartsAnotherMemberAtItsFirstZone) {
    App app;
    app.win.detail.member_detail = 3;
    app.win.detail.member_detail_page = 2;
    // Has to run after each change of the member, since it compares the open member with the one
    // it saw last. Member 3 is new here, so page 2 goes back to 0; on the second call it is known
    // and page 2 stays.
    follow_member_detail(app.win);
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);
    app.win.detail.member_detail_page = 2;
    follow_member_detail(app.win);
    EXPECT_EQ(app.win.detail.member_detail_page, 2u);
    app.win.detail.member_detail.reset();  // closed, then opened again on the same member
    // This call while the window is closed makes it forget member 3. Without it, reopening on the
    // same member would look like no change and keep page 2.
    follow_member_detail(app.win);
    app.win.detail.member_detail = 3;
    follow_member_detail(app.win);
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);
}
