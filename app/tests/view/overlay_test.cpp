// Overlay: critical-response markers, the plane label and the result caption.
#include "view/overlay.hpp"

#include "project/levels.hpp"
#include "project/library.hpp"
#include "view/result_paint.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using test::PlanPane;

namespace {

// The tests tell marker rings and boxes from the pane's other circles and rectangles by this exact
// colour, used for both the ring's stroke and the box's fill.
constexpr paint::Rgba k_yellow{255, 210, 0, 255};

// A 2 m beam along X analysed with M3 0, 12.5, 0 at its three stations and the free end 3 mm down.
struct CriticalRun {
    PlanPane t;
    // The pane holds a plain pointer to this member. A copied CriticalRun would still point at the
    // source's results, so each test builds its own and changes it in place.
    AnalysisOutput out;
    CriticalRun() {
        t.flags.show_grid = false;
        const std::size_t a = fixture::joint(t.p, 0, 0, 0, true);
        const std::size_t b = fixture::joint(t.p, 2, 0, 0);
        fixture::frame(t.p, a, b);
        // Joints are copied in project order, so the indices a and b mean the same joint in the
        // project and in the analysis model.
        for (const PJoint& j : t.p.joints) {
            fea::FeJoint fj;
            fj.pos = j.pos;
            out.model.joints.push_back(fj);
        }
        fea::FeMember m;
        m.i = a;
        m.j = b;
        out.model.frames.push_back(m);
        // One list per member, holding distances along it. Force rows must match it station for
        // station: entry 1 here is x = 1 m, where the 12.5 below belongs.
        out.analysis_results.stations = {{0.0, 1.0, 2.0}};
        fea::ResultSet s;
        s.name = "COMB1";
        // One entry per joint in metres: the first joint stays put, and the second has −0.003 in
        // its third component, Z.
        s.min.displacements = {fea::Six{}, fea::Six{0, 0, -0.003, 0, 0, 0}};
        // Indexed by member, then station, then component. M3 is component 5, the last of the six.
        s.min.member_forces = {{fea::Six{}, fea::Six{0, 0, 0, 0, 0, 12.5}, fea::Six{}}};
        out.analysis_results.sets.push_back(s);
        t.analysis = &out;
        t.view_mode = ViewMode::Results;
        t.results.highlight_critical = true;
    }
};

}  // namespace

TEST(Overlay, CriticalKindsByView) {
    using K = CriticalKind;
    // The comparison is order-sensitive and the loop gathers kinds in enum order, so each row must
    // list its kinds in that order too.
    struct Row {
        ResultView view;
        std::vector<K> kinds;
    } rows[] = {
        {ResultView::Deformation, {K::SpanDeflection, K::JointUz}},
        {ResultView::N, {K::Compression, K::Tension}},
        {ResultView::V2, {K::Shear}},
        {ResultView::V3, {K::Shear}},
        {ResultView::M2, {K::MomentPos, K::MomentNeg}},
        {ResultView::M3, {K::MomentPos, K::MomentNeg}},
        {ResultView::T, {}},
        {ResultView::Reactions, {}},
        {ResultView::Mode, {}},
        {ResultView::None, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.view));
        std::vector<K> got;
        // Walking the whole enum also catches kinds that a view should not show. The cast needs
        // the kinds to be numbered from 0 without gaps.
        for (std::size_t k = 0; k < k_critical_kinds; ++k)
            if (critical_kind_shown(r.view, K(k))) got.push_back(K(k));
        EXPECT_EQ(got, r.kinds);
    }
}

TEST(Overlay, MarkerTextUnitsAndBrackets) {
    CriticalItem m;
    m.kind = CriticalKind::MomentPos;
    m.value = 12.5;
    // With no note set, the text ends at the unit and gets no brackets.
    EXPECT_EQ(critical_marker_text(m), "M+ 12.50 kN·m");
    CriticalItem d;
    d.kind = CriticalKind::SpanDeflection;
    d.value = 8.4;
    d.note = "L/412";
    // deflections are held in mm and shown in the screen length unit
    EXPECT_EQ(critical_marker_text(d), "δ bentang 0.00840 m (L/412)");
    // The display units are globals shared with other tests, so they go back to 0 after use. The
    // EXPECT checks don't stop the test on failure, so the reset is still reached.
    length_unit = 2;
    EXPECT_EQ(critical_marker_text(d), "δ bentang 8.40 mm (L/412)");
    length_unit = 0;
    CriticalItem n;
    n.kind = CriticalKind::Compression;
    n.value = -250.0;
    force_unit = 3;  // tf: × 0.10197
    // −250 × 0.10197 = −25.49: compression keeps its minus sign.
    EXPECT_EQ(critical_marker_text(n), "N tekan -25.49 tf");
    force_unit = 0;
}

TEST(Overlay, CriticalMarkerAtTheStationWithItsBox) {
    CriticalRun r;
    r.t.results.view = ResultView::M3;
    r.t.paint();
    std::vector<paint::Circle> rings;
    for (const auto& c : r.t.prims_of<paint::Circle>())
        if (c.stroke && c.stroke->color == k_yellow) rings.push_back(c);
    // The M3 view admits a positive and a negative marker, but this moment never drops below zero,
    // so one ring is expected. ASSERT stops the test before rings[0] could be read from an empty
    // list.
    ASSERT_EQ(rings.size(), 1u);
    const paint::Pt mid = PlanPane::at(1.0, 0.0);
    EXPECT_EQ(rings[0].radius, 8.0f);
    EXPECT_EQ(rings[0].stroke->width, 2.0f);
    EXPECT_NEAR(rings[0].centre.x, mid.x, 1e-3);
    EXPECT_NEAR(rings[0].centre.y, mid.y, 1e-3);
    // The flag makes a missing label fail; without it, a loop that matches nothing would check
    // nothing.
    bool text = false;
    for (const auto& tx : r.t.prims_of<paint::Text>())
        if (tx.text == "M+ 12.50 kN·m") {
            text = true;
            EXPECT_NEAR(tx.at.x, mid.x + 10.0f, 1e-3);
            EXPECT_NEAR(tx.at.y, mid.y - 22.0f, 1e-3);
            EXPECT_EQ(tx.color, (paint::Rgba{0, 0, 0, 255}));
        }
    EXPECT_TRUE(text);
    bool box = false;
    for (const auto& rc : r.t.prims_of<paint::Rect>())
        if (rc.fill == k_yellow && rc.rounding == 3.0f) {
            box = true;
            // The box starts 8 to the right of the station and the text 10, which leaves 2 of
            // padding.
            EXPECT_NEAR(rc.min.x, mid.x + 8.0f, 1e-3);
        }
    EXPECT_TRUE(box);
    // the deformed view marks the joint's displacement; the mode and torsion views mark nothing
    struct Row {
        ResultView view;
        std::size_t rings;
    } rows[] = {{ResultView::Deformation, 1}, {ResultView::Mode, 0}, {ResultView::T, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.view));
        r.t.results.view = row.view;
        r.t.paint();
        // One pane is painted again for each view. The count only holds if a paint drops the
        // previous primitives; otherwise the M3 ring would add to the first row.
        std::size_t n = 0;
        for (const auto& c : r.t.prims_of<paint::Circle>()) n += c.stroke && c.stroke->color == k_yellow;
        EXPECT_EQ(n, row.rings);
    }
    // switched off: none
    r.t.results.view = ResultView::M3;
    r.t.results.highlight_critical = false;
    r.t.paint();
    for (const auto& c : r.t.prims_of<paint::Circle>()) EXPECT_FALSE(c.stroke && c.stroke->color == k_yellow);
}

TEST(Overlay, CriticalListKeptWhileItsInputsStay) {
    CriticalRun r;
    r.t.results.view = ResultView::M3;
    r.t.paint();
    const std::uint64_t key = r.t.scene.critical_key;
    // A key still at 0 would let the equality below hold even if no list had ever been built.
    ASSERT_NE(key, 0u);
    r.t.paint();
    EXPECT_EQ(r.t.scene.critical_key, key);
    // The results change in place and the pane's pointer stays the same, so the key has to follow
    // the values, not the address.
    r.out.analysis_results.sets[0].min.member_forces[0][1][5] = 20.0;
    r.t.paint();
    EXPECT_NE(r.t.scene.critical_key, key);
    // A new key alone is not enough: the marker must also show the new value.
    bool text = false;
    for (const auto& tx : r.t.prims_of<paint::Text>()) text = text || tx.text == "M+ 20.00 kN·m";
    EXPECT_TRUE(text);
}

TEST(Overlay, PlaneLabelOfPlanAndElevationPanes) {
    Project p = new_project();
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 0, 0, 3.5);
    const std::vector<double> zs{0.0, 3.5};
    EXPECT_EQ(plane_label(p, ViewKind::PlanXY, 3.5, zs), "Z = 3.500 · " + level_name_at(p, 3.5));
    // 1.2 is not among the listed levels, yet the plane still gets a label.
    EXPECT_EQ(plane_label(p, ViewKind::PlanXY, 1.2, zs), "Z = 1.200 · " + level_name_at(p, 1.2));
    // The plane's position in the list gives the grid index: 6.0 is entry 1 of {0, 6}.
    EXPECT_EQ(plane_label(p, ViewKind::ElevXZ, 6.0, std::vector<double>{0.0, 6.0}),
              "Y = 6.000 · " + grid_label_y(p, 1));
    EXPECT_EQ(plane_label(p, ViewKind::ElevYZ, 0.0, std::vector<double>{0.0}), "X = 0.000 · " + grid_label_x(p, 0));
    EXPECT_FALSE(plane_label(p, ViewKind::ThreeD, 0.0, zs).has_value());
    EXPECT_FALSE(plane_label(p, ViewKind::PlanXY, std::nullopt, zs).has_value());

    // drawn right- and top-aligned in 11 pt, the text colour dimmed to 80 % at alpha 204
    PlanPane t;
    t.flags.show_grid = false;
    fixture::joint(t.p, 0, 0, 0);
    t.paint();
    bool found = false;
    for (const auto& tx : t.prims_of<paint::Text>())
        if (tx.text.rfind("Z = 0.000 · ", 0) == 0) {
            found = true;
            EXPECT_EQ(tx.at, (paint::Pt{792, 6}));
            EXPECT_EQ(tx.anchor, paint::Anchor::RightTop);
            EXPECT_EQ(tx.size, 11.0f);
            // The sums are truncated: 226 × 0.8 + 0.5 = 181.3 gives 181.
            EXPECT_EQ(tx.color, (paint::Rgba{176, 181, 188, 204}));  // 220, 226, 235 × 0.8 + 0.5
        }
    EXPECT_TRUE(found);
}

TEST(Overlay, ResultCaption) {
    CriticalRun r;
    // The modal result is optional, so it must be filled before its periods are set through it.
    r.out.analysis_results.modal = fea::ModalResult{};
    r.out.analysis_results.modal->periods = {0.91234, 0.48119};
    struct Row {
        ResultView view;
        std::size_t mode;
        const char* want;
    } rows[] = {
        {ResultView::None, 0, "COMB1 · —"},
        {ResultView::M3, 0, "COMB1 · M3"},
        {ResultView::Deformation, 0, "COMB1 · Deformasi"},
        {ResultView::Mode, 1, "Ragam 2 · T = 0.4812 s"},
        {ResultView::Mode, 2, "COMB1 · Ragam"},  // beyond the periods
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.want);
        r.t.results.view = row.view;
        // The mode index counts from 0 and the caption from 1: index 1 reads period 0.48119 and
        // shows as "Ragam 2". With two periods, index 2 falls back to the set name and view.
        r.t.results.mode = row.mode;
        r.t.paint();
        bool found = false;
        for (const auto& tx : r.t.prims_of<paint::Text>())
            if (tx.text == row.want) {
                found = true;
                EXPECT_EQ(tx.at, (paint::Pt{70, 590}));
                EXPECT_EQ(tx.size, 12.0f);
            }
        EXPECT_TRUE(found);
    }
    // no results shown: no caption
    r.t.view_mode = ViewMode::Model;
    r.t.paint();
    // This relies on the last row above: its caption starts with COMB1, so a caption left on
    // screen would be found. After the "Ragam 2" row the search would miss it.
    for (const auto& tx : r.t.prims_of<paint::Text>()) EXPECT_EQ(tx.text.find("COMB1"), std::string::npos);
}
