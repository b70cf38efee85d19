// The section cut window's rows and the member force diagrams: hand-built results of known
// shape (a column in compression, a simple beam's parabola), painted and tabulated.
#include "app/diagram_window.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "fixtures/cut_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tavik;
using namespace tavik::fixture;

namespace {

struct UnitsScope {
    UnitsScope(std::uint8_t force, std::uint8_t length) { force_unit = force, length_unit = length; }
    ~UnitsScope() { force_unit = 0, length_unit = 0; }
};

// One member from (0, 0, 0) to `end` with 11 stations and the forces max(x), min(x) in the two
// halves; a signed set holds max(x) as its one table.
AnalysisOutput one_member(Vec3 end, fea::ResultKind kind, const std::function<fea::Six(double)>& max,
                          const std::function<fea::Six(double)>& min) {
    AnalysisOutput o;
    for (const Vec3 q : {Vec3{0, 0, 0}, end}) {
        fea::FeJoint j;
        j.pos = q;
        o.model.joints.push_back(j);
    }
    fea::FeMember m;
    m.i = 0;
    m.j = 1;
    o.model.frames.push_back(m);
    // EI = 25e6 kPa × 0.3·0.5³/12 m⁴ = 78 125 kN·m²
    fea::Material mat;
    mat.e = 25e6;
    o.model.materials.push_back(mat);
    fea::FeSection sec;
    sec.props.i33 = 0.3 * 0.125 / 12.0;
    o.model.sections.push_back(sec);
    const double len = norm(end);
    std::vector<double> st;
    fea::ResultSet s;
    s.name = "S";
    s.kind = kind;
    const bool signed_set = kind == fea::ResultKind::Signed;
    std::vector<fea::Six> maxima, minima;
    for (std::size_t k = 0; k <= 10; ++k) {
        const double x = len * double(k) / 10.0;
        st.push_back(x);
        maxima.push_back(max(x));
        minima.push_back(signed_set ? max(x) : min(x));
    }
    if (!signed_set) s.max.member_forces.push_back(maxima);
    s.min.member_forces.push_back(minima);
    o.analysis_results.stations.push_back(st);
    o.analysis_results.sets.push_back(s);
    return o;
}

// Simple beam, 6 m, 10 kN/m: V2 = 10·(3 − x), M3 = 5·x·(6 − x) (45 at midspan).
fea::Six beam_forces(double x) { return {0, 10 * (3 - x), 0, 0, 0, 5 * x * (6 - x)}; }

std::size_t lines_in(const paint::Painter& p, paint::Rgba colour, float width) {
    return std::size_t(std::count_if(p.prims.begin(), p.prims.end(), [&](const paint::Primitive& q) {
        const auto* l = std::get_if<paint::Line>(&q);
        return l && l->stroke.color == colour && l->stroke.width == width;
    }));
}

std::size_t dashes_in(const paint::Painter& p, paint::Rgba colour) {
    return std::size_t(std::count_if(p.prims.begin(), p.prims.end(), [&](const paint::Primitive& q) {
        const auto* l = std::get_if<paint::DashedLine>(&q);
        return l && l->stroke.color == colour;
    }));
}

std::size_t markers_in(const paint::Painter& p) {
    return std::size_t(std::count_if(p.prims.begin(), p.prims.end(), [](const paint::Primitive& q) {
        const auto* c = std::get_if<paint::Circle>(&q);
        return c && c->fill == k_diagram_extreme;
    }));
}

paint::Painter painted(const AnalysisOutput& o, std::size_t c, bool dark = true) {
    const auto d = member_diagram(o, 0, 0);
    EXPECT_TRUE(d);
    paint::Painter p;
    if (d) paint_member_diagram(p, Box{0, 0, 400, 130}, *d, c, dark);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- section cut window

// A 3 m column carrying N = −100 kN (compression) cut at 1.5 m: the lower part pushes the
// upper part up, Fz = +100; an envelope with N between −100 and −40 gives both blocks, the
// larger push in the "max" rows.
TEST(CutWindow, ResultTableBlocksAndUnits) {
    const auto n = [](double v) { return [v](double) { return fea::Six{v, 0, 0, 0, 0, 0}; }; };
    const AnalysisOutput single = one_member({0, 0, 3}, fea::ResultKind::Signed, n(-100), n(-100));
    const std::vector<std::string> labels{"K1"};
    const CutTable t = cut_result_table(single, single.analysis_results.sets[0], 2, 1.5, labels);
    ASSERT_EQ(t.rows.size(), 2u);  // no shell row when no shell is cut
    EXPECT_EQ(t.rows[0].label, "Elemen rangka (1)");
    EXPECT_FALSE(t.rows[0].bold);
    EXPECT_EQ(t.rows[1].label, "Total");
    EXPECT_TRUE(t.rows[1].bold);
    EXPECT_EQ(t.rows[1].cells[2], "100.0");
    EXPECT_EQ(t.rows[1].cells[0], "0.00");
    EXPECT_EQ(t.reference_line, "Titik acuan momen: (0.00, 0.00, 1.50) m");

    const AnalysisOutput env = one_member({0, 0, 3}, fea::ResultKind::MaxMin, n(-40), n(-100));
    const CutTable e = cut_result_table(env, env.analysis_results.sets[0], 2, 1.5, labels);
    ASSERT_EQ(e.rows.size(), 4u);
    EXPECT_EQ(e.rows[0].label, "max Elemen rangka (1)");
    EXPECT_EQ(e.rows[1].label, "max Total");
    EXPECT_EQ(e.rows[1].cells[2], "100.0");
    EXPECT_EQ(e.rows[2].label, "min Elemen rangka (1)");
    EXPECT_EQ(e.rows[3].label, "min Total");
    EXPECT_EQ(e.rows[3].cells[2], "40.00");
    const std::vector<CutTableRow> eb = cut_breakdown_rows(env, env.analysis_results.sets[0], 2, 1.5, labels);
    ASSERT_EQ(eb.size(), 2u);  // the member's own extremes, in order
    EXPECT_EQ(eb[0].label, "max K1");
    EXPECT_EQ(eb[0].cells[2], "100.0");
    EXPECT_EQ(eb[1].label, "min K1");
    EXPECT_EQ(eb[1].cells[2], "40.00");

    // tf and cm: 100 kN × 0.10197 = 10.20 tf; the reference at 150 cm
    const UnitsScope units(3, 1);
    const CutTable tf = cut_result_table(single, single.analysis_results.sets[0], 2, 1.5, labels);
    EXPECT_EQ(tf.rows[1].cells[2], "10.20");
    EXPECT_EQ(tf.reference_line, "Titik acuan momen: (0.00, 0.00, 150.0) cm");
    EXPECT_EQ(cut_table_header()[1], "Fx [tf]");
    EXPECT_EQ(cut_table_header()[6], "Mz [tf·cm]");

    const std::vector<CutTableRow> b = cut_breakdown_rows(single, single.analysis_results.sets[0], 2, 1.5, labels);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].label, "K1");
}

// A 2 m wall shell under Ny = −50 kN/m cut across: a "Shell (1)" row between the members and
// the total, each passing 100 kN up.
TEST(CutWindow, ShellRowWhenAShellIsCut) {
    const AnalysisOutput o = fixture::wall_shell_output();
    fea::ResultSet s;
    s.min.shell_forces = {{0, -50, 0, 0, 0, 0, 0, 0}};
    const CutTable t = cut_result_table(o, s, 2, 1.5, {});
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].label, "Elemen rangka (0)");
    EXPECT_EQ(t.rows[1].label, "Shell (1)");
    EXPECT_EQ(t.rows[1].cells[2], "100.0");
    EXPECT_EQ(t.rows[2].label, "Total");
    EXPECT_EQ(t.rows[2].cells[2], "100.0");
}

TEST(CutWindow, QuickButtons) {
    Project p;
    p.sections.push_back(rect_section("K 400", 400, 400));
    for (const double x : {0.0, 6.0, 12.0}) frame(p, joint(p, x, 0, 0, true), joint(p, x, 0, 4));
    const std::vector<QuickCutButton> x = quick_cut_buttons(p, 0);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].text, "3.00");
    EXPECT_EQ(x[1].text, "9.00");
    EXPECT_DOUBLE_EQ(x[1].coordinate, 9.0);
    const std::vector<QuickCutButton> z = quick_cut_buttons(p, 2);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].text, "antar lantai 1");
    {
        const UnitsScope mm(0, 2);
        EXPECT_EQ(quick_cut_buttons(p, 0)[0].text, "3000");
    }
    Project flat;
    joint(flat, 0, 0, 0);
    joint(flat, 4, 0, 0);
    EXPECT_TRUE(quick_cut_buttons(flat, 2).empty());
}

// ---------------------------------------------------------------- member force diagrams

TEST(MemberDiagram, LoadCaseDrawsTheBlueSeriesOnly) {
    const AnalysisOutput o = one_member({6, 0, 0}, fea::ResultKind::Signed, beam_forces, beam_forces);
    const paint::Painter m3 = painted(o, 5);
    EXPECT_EQ(lines_in(m3, k_diagram_max, 1.8f), 10u);  // 11 stations
    EXPECT_EQ(lines_in(m3, k_diagram_min, 1.8f), 0u);
    EXPECT_EQ(dashes_in(m3, k_diagram_max), 2u);
    EXPECT_EQ(lines_in(m3, k_diagram_baseline, 1.0f), 1u);
    // M3 runs from 0 to 45 at 3 m: only the largest stands out (the smallest is 0)
    EXPECT_EQ(paint::texts(m3), (std::vector<std::string>{"M3 [kN·m]", "45.00 @ 3.00"}));
    EXPECT_EQ(markers_in(m3), 1u);

    // V2 from +30 to −30: both labelled, the largest first, above and below the baseline
    const paint::Painter v2 = painted(o, 1);
    EXPECT_EQ(paint::texts(v2), (std::vector<std::string>{"V2 [kN]", "30.00 @ 0.00", "-30.00 @ 6.00"}));
    std::vector<const paint::Text*> labels;
    for (const auto& q : v2.prims)
        if (const auto* t = std::get_if<paint::Text>(&q)) labels.push_back(t);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1]->anchor, paint::Anchor::CenterBottom);
    EXPECT_EQ(labels[2]->anchor, paint::Anchor::CenterTop);
    EXPECT_FLOAT_EQ(labels[1]->at.x, 60.0f);   // clamped to x0 + 20 = 60
    EXPECT_FLOAT_EQ(labels[2]->at.x, 340.0f);  // and to x1 − 20
    EXPECT_FLOAT_EQ(labels[1]->size, 10.5f);
    // band 34 … 116: baseline 75, half-height 37; +30 at the top of the scale
    EXPECT_FLOAT_EQ(labels[1]->at.y, 75.0f - 37.0f - 4.0f);
}

TEST(MemberDiagram, ZeroAndSmallExtremesAreNotLabelled) {
    const AnalysisOutput o = one_member({6, 0, 0}, fea::ResultKind::Signed, beam_forces, beam_forces);
    // T is zero everywhere: a flat line on the baseline, the title only
    const paint::Painter t = painted(o, 3);
    EXPECT_EQ(paint::texts(t), std::vector<std::string>{"T [kN·m]"});
    EXPECT_EQ(markers_in(t), 0u);
    for (const auto& q : t.prims)
        if (const auto* l = std::get_if<paint::Line>(&q); l && l->stroke.width == 1.8f) {
            EXPECT_FLOAT_EQ(l->a.y, 75.0f);
            EXPECT_FLOAT_EQ(l->b.y, 75.0f);
        }
    // N from 100 down to 1 (1 % of the largest): only 100 is labelled (1 < 0.02 · 100)
    const auto n = [](double x) { return fea::Six{100.0 - 99.0 * x / 6.0, 0, 0, 0, 0, 0}; };
    const AnalysisOutput small = one_member({6, 0, 0}, fea::ResultKind::Signed, n, n);
    EXPECT_EQ(paint::texts(painted(small, 0)), (std::vector<std::string>{"N [kN]", "100.0 @ 0.00"}));
}

// An envelope draws both halves; the table shows per cell the value of larger magnitude.
TEST(MemberDiagram, EnvelopeDrawsBothHalves) {
    const auto lower = [](double x) {
        fea::Six f = beam_forces(x);
        for (double& v : f) v *= -2.0;
        return f;
    };
    const AnalysisOutput o = one_member({6, 0, 0}, fea::ResultKind::MaxMin, beam_forces, lower);
    const paint::Painter p = painted(o, 5, false);
    EXPECT_EQ(lines_in(p, k_diagram_max, 1.8f), 10u);
    EXPECT_EQ(lines_in(p, k_diagram_min, 1.8f), 10u);
    EXPECT_EQ(dashes_in(p, k_diagram_min), 2u);
    // the light background
    const auto* bg = std::get_if<paint::Rect>(&p.prims[0]);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->fill, (paint::Rgba{244, 247, 251, 255}));
    EXPECT_EQ(paint::texts(p), (std::vector<std::string>{"M3 [kN·m]", "45.00 @ 3.00", "-90.00 @ 3.00"}));

    const auto d = member_diagram(o, 0, 0);
    ASSERT_TRUE(d);
    const auto rows = station_table_rows(*d);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[5][0], "3.00");
    EXPECT_EQ(rows[5][6], "-90.00");
    EXPECT_EQ(rows[0][2], "-60.00");  // V2: 30 above, −60 below
    EXPECT_EQ(station_table_header()[0], "x [m]");
    EXPECT_EQ(station_table_header()[6], "M3 [kN·m]");

    // a single-valued set: its one table
    const AnalysisOutput one = one_member({6, 0, 0}, fea::ResultKind::Signed, beam_forces, beam_forces);
    EXPECT_EQ(station_table_rows(*member_diagram(one, 0, 0))[5][6], "45.00");
    EXPECT_FALSE(member_diagram(one, 1, 0));
    EXPECT_FALSE(member_diagram(one, 0, 1));
}

// 6 m, 10 kN/m, EI 78 125 kN·m²: 5wL⁴/384EI = 2.160 mm exactly; the M3 diagram taken linear
// between 11 stations loses wh²L²/(96EI) = 0.0173 mm, giving 2.143 mm and L/δ = 2800.
TEST(MemberDiagram, SpanDeflectionLine) {
    const AnalysisOutput o = one_member({6, 0, 0}, fea::ResultKind::Signed, beam_forces, beam_forces);
    const auto d = member_diagram(o, 0, 0);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->length, 6.0);
    EXPECT_EQ(span_deflection_line(o, 0, *d), "Lendutan bentang (terhadap garis tumpuan): 2.14 mm @ 3.00 m   (L/2800)");
    {
        const UnitsScope cm(0, 1);
        set_english(true);
        EXPECT_EQ(span_deflection_line(o, 0, *d),
                  "Span deflection (relative to the chord): 0.21 cm @ 300.0 cm   (L/2800)");
        set_english(false);
    }
    const auto none = [](double) { return fea::Six{}; };
    const AnalysisOutput flat = one_member({6, 0, 0}, fea::ResultKind::Signed, none, none);
    EXPECT_EQ(span_deflection_line(flat, 0, *member_diagram(flat, 0, 0)),
              "Lendutan bentang (terhadap garis tumpuan): 0.00 mm @ 0.00 m   (L/inf)");
}

TEST(MemberDiagram, HeadingAndWidth) {
    Project p;
    p.sections.push_back(rect_section("B 300×500", 300, 500));
    frame(p, joint(p, 0, 0, 0), joint(p, 6, 0, 0));
    EXPECT_EQ(diagram_heading(p, 0, 6.0), "B 300×500 · L = 6.00 m");
    p.frames[0].section = 5;
    EXPECT_EQ(diagram_heading(p, 0, 6.0), " · L = 6.00 m");
    EXPECT_FLOAT_EQ(diagram_width(760.0f), 372.0f);
    EXPECT_FLOAT_EQ(diagram_width(300.0f), 200.0f);  // never narrower than 200 points
}
