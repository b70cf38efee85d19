// Result display: shown set, deformation scale, animation, Hermite shapes, force diagrams,
// reaction labels.
#include "view/result_paint.hpp"

#include "base/format.hpp"
#include "element.hpp"
#include "math.hpp"
#include "project/levels.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavik;
using test::PlanPane;

namespace {

// One result set of `joints` joints and `frames` frames, every value 0, three stations a frame.
fea::ResultSet zero_set(const std::string& name, std::size_t joints, std::size_t frames, double length = 2.0) {
    fea::ResultSet s;
    s.name = name;
    s.min.displacements.assign(joints, {});
    s.min.reactions.assign(joints, {});
    s.min.member_forces.assign(frames, 3, fea::Six{});
    (void)length;
    return s;
}

// A beam from (0,0,0) to (2,0,0) in the plan pane with one analysed set.
struct BeamRun {
    PlanPane t;
    AnalysisOutput out;
    BeamRun() {
        t.flags.show_grid = false;
        const std::size_t a = fixture::joint(t.p, 0, 0, 0, true);
        const std::size_t b = fixture::joint(t.p, 2, 0, 0);
        fixture::frame(t.p, a, b);
        out.analysis_results.stations = {{0.0, 1.0, 2.0}};
        out.analysis_results.sets.push_back(zero_set("DEAD", 2, 1));
        t.analysis = &out;
        t.view_mode = ViewMode::Results;
    }
    fea::ResultSet& set() { return out.analysis_results.sets[0]; }
};

ModelBounds box(Vec3 a, Vec3 b) { return {a, b}; }

}  // namespace

TEST(ResultDisplay, ShownSetClampsToTheLastAndNeedsSets) {
    AnalysisOutput out;
    EXPECT_EQ(shown_result_set(&out, 0), nullptr);
    EXPECT_EQ(shown_result_set(nullptr, 0), nullptr);
    out.analysis_results.sets = {zero_set("A", 1, 0), zero_set("B", 1, 0)};
    EXPECT_EQ(shown_result_set(&out, 0)->name, "A");
    EXPECT_EQ(shown_result_set(&out, 7)->name, "B");
}

TEST(ResultDisplay, DeformationScaleIsSixPercentOfTheDiagonal) {
    // diagonal of (0,0,0)-(3,4,0) = 5 m; largest translation √(0.012² + 0.016²) = 0.02 m
    // → 1 × 5 × 0.06 / 0.02 = 15; a diagonal below 1 m counts as 1 m
    fea::ResultSet s = zero_set("S", 3, 0);
    s.kind = fea::ResultKind::MaxMin;  // the larger of both halves counts
    s.max = s.min;
    s.max.displacements[1] = {0.012, 0.016, 0.0, 0.5, 0, 0};  // rotations do not count
    s.min.displacements[2] = {0.0, 0.0, -0.01, 0, 0, 0};
    AnalysisOutput out;
    out.analysis_results.modal = fea::ModalResult{};
    out.analysis_results.modal->mode_shapes = {{{0, 0, 0.5, 0, 0, 0}}};
    ResultDisplay rd;
    rd.view = ResultView::Deformation;
    struct Row {
        const char* name;
        ResultView view;
        std::size_t mode;
        float scale;
        double phase;
        ModelBounds b;
        double want;
    } rows[] = {
        {"deformation", ResultView::Deformation, 0, 1.0f, 1.0, box({0, 0, 0}, {3, 4, 0}), 15.0},
        {"user scale 2", ResultView::Deformation, 0, 2.0f, 1.0, box({0, 0, 0}, {3, 4, 0}), 30.0},
        {"small model: D taken as 1", ResultView::M3, 0, 1.0f, 1.0, box({0, 0, 0}, {0.3, 0.4, 0}), 3.0},
        {"phase −1 mirrors", ResultView::Deformation, 0, 1.0f, -1.0, box({0, 0, 0}, {3, 4, 0}), -15.0},
        // mode shape: largest 0.5 → 5 × 0.06 / 0.5
        {"mode 0", ResultView::Mode, 0, 1.0f, 1.0, box({0, 0, 0}, {3, 4, 0}), 0.6},
        {"mode beyond the modes", ResultView::Mode, 3, 1.0f, 1.0, box({0, 0, 0}, {3, 4, 0}), 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        rd.view = r.view;
        rd.mode = r.mode;
        rd.scale = r.scale;
        EXPECT_NEAR(deformation_scale(&out, &s, rd, r.b, r.phase), r.want, 1e-12);
    }
    // nothing moves: 0 whatever the user scale
    const fea::ResultSet still = zero_set("Z", 3, 0);
    rd.view = ResultView::Deformation;
    rd.scale = 100.0f;
    EXPECT_EQ(deformation_scale(&out, &still, rd, box({0, 0, 0}, {3, 4, 0}), 1.0), 0.0);
}

TEST(ResultDisplay, AnimationSwingsThroughZeroWithPeriodTwoPiOverThree) {
    const double period = 2.0 * std::numbers::pi / 3.0;
    EXPECT_EQ(animation_phase(false, 1.234), 1.0);
    EXPECT_NEAR(animation_phase(true, period / 4.0), 1.0, 1e-12);
    EXPECT_NEAR(animation_phase(true, period / 2.0), 0.0, 1e-12);
    EXPECT_NEAR(animation_phase(true, 3.0 * period / 4.0), -1.0, 1e-12);
    EXPECT_NEAR(animation_phase(true, 0.3), animation_phase(true, 0.3 + period), 1e-12);
}

TEST(ResultDisplay, HermiteCurveIsTheCantileverShape) {
    // a tip-loaded cantilever deflects δ(3ξ² − ξ³)/2 with a tip rotation 3δ/(2L); the cubic
    // Hermite interpolation of those end values reproduces it exactly, in both bending planes
    const Vec3 pi{1, 2, 3}, pj{1 + 2.4, 2 + 1.8, 3};  // L = 3 m
    const fea::LocalAxes ax = fea::frame_local_axes(pi, pj, 30.0);
    const double L = 3.0, d = 0.01, th = 3.0 * d / (2.0 * L);
    struct Row {
        const char* name;
        Vec3 trans, rot, bend;
    } rows[] = {
        {"bending in local 2", d * ax.y, th * ax.z, ax.y},
        {"bending in local 3", d * ax.z, -th * ax.y, ax.z},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::array<double, 6> di{}, dj{r.trans.x, r.trans.y, r.trans.z, r.rot.x, r.rot.y, r.rot.z};
        const auto pts = deformed_member_curve(pi, pj, 30.0, di, dj, 10.0);
        for (int k = 0; k <= 10; ++k) {
            const double s = k / 10.0;
            const Vec3 want = pi + s * (pj - pi) + (10.0 * d * (3 * s * s - s * s * s) / 2.0) * r.bend;
            EXPECT_NEAR(pts[std::size_t(k)].x, want.x, 1e-12);
            EXPECT_NEAR(pts[std::size_t(k)].y, want.y, 1e-12);
            EXPECT_NEAR(pts[std::size_t(k)].z, want.z, 1e-12);
        }
    }
    // axial end displacement: linear along the member
    const std::array<double, 6> di{}, dj{0.03 * ax.x.x, 0.03 * ax.x.y, 0.03 * ax.x.z, 0, 0, 0};
    const auto pts = deformed_member_curve(pi, pj, 30.0, di, dj, 1.0);
    EXPECT_NEAR(norm(pts[5] - (pi + 0.5 * (pj - pi))), 0.015, 1e-12);
}

TEST(ResultDisplay, DeformedShapeDrawnOnlyInItsViewsAndWhenSomethingMoves) {
    BeamRun r;
    r.set().min.displacements[1] = {0, 0.1, 0, 0, 0, 0};
    struct Row {
        const char* name;
        ViewMode view_mode;
        ResultView view;
        bool moves;
        std::size_t lines;
    } rows[] = {
        {"deformation", ViewMode::Results, ResultView::Deformation, true, 10},
        {"not the result view mode", ViewMode::Loads, ResultView::Deformation, true, 0},
        {"None view", ViewMode::Results, ResultView::None, true, 0},
        {"nothing moves", ViewMode::Results, ResultView::Deformation, false, 0},
        {"mode view without modes", ViewMode::Results, ResultView::Mode, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r.t.view_mode = row.view_mode;
        r.t.results.view = row.view;
        r.set().min.displacements[1][1] = row.moves ? 0.1 : 0.0;
        r.t.paint();
        std::size_t pink = 0;
        for (const auto& l : r.t.prims_of<paint::Line>())
            if (l.stroke.color == paint::Rgba{255, 120, 200, 255}) {
                ++pink;
                EXPECT_EQ(l.stroke.width, 1.8f);
            }
        EXPECT_EQ(pink, row.lines);
    }
    // the free end moves 6 % of the model diagonal: the bounds (0,0,0)-(2,0,0) give D = 2 m
    r.t.view_mode = ViewMode::Results;
    r.t.results.view = ResultView::Deformation;
    r.t.paint();
    std::vector<paint::Line> lines;
    for (const auto& l : r.t.prims_of<paint::Line>())
        if (l.stroke.color == paint::Rgba{255, 120, 200, 255}) lines.push_back(l);
    ASSERT_EQ(lines.size(), 10u);
    const paint::Pt end = lines.back().b;
    EXPECT_NEAR(end.x, PlanPane::at(2.0, 0.12).x, 1e-3);
    EXPECT_NEAR(end.y, PlanPane::at(2.0, 0.12).y, 1e-3);
}

TEST(ResultDisplay, ForceDiagramOffsetsLayersAndLabel) {
    BeamRun r;
    // plan pane, beam along X: local 2 is +Z (seen end-on, so n stays (0, 1) screen-down),
    // local 3 is −Y (screen-down): M3 is drawn against n, V3 toward local 3
    r.set().min.member_forces.set(
        0, {fea::Six{0, 0, 0, 0, 0, 4.0}, fea::Six{0, 0, 0, 0, 0, 10.0}, fea::Six{0, 0, 0, 0, 0, -2.0}});
    r.t.results.view = ResultView::M3;
    r.t.results.values = true;
    r.t.paint();
    auto polys = r.t.prims_of<paint::Polygon>();
    ASSERT_EQ(polys.size(), 2u);  // two strips, one layer
    // A = 10: the middle tip is 45 px from its base, upward for a positive M3
    const paint::Pt mid = PlanPane::at(1.0, 0.0);
    EXPECT_NEAR(polys[0].points[2].x, mid.x, 1e-3);
    EXPECT_NEAR(polys[0].points[2].y, mid.y - 45.0f, 1e-3);
    EXPECT_EQ(polys[0].fill, (paint::Rgba{70, 150, 255, 90}));  // 4 + 10 ≥ 0
    EXPECT_EQ(polys[1].fill, (paint::Rgba{70, 150, 255, 90}));  // 10 − 2 ≥ 0
    // the label of the largest value, on its tip, in the label size − 1
    bool label = false;
    for (const auto& tx : r.t.prims_of<paint::Text>())
        if (tx.text == "10.00") {
            label = true;
            EXPECT_NEAR(tx.at.y, mid.y - 45.0f, 1e-3);
            EXPECT_EQ(tx.size, r.t.flags.text_size - 1.0f);
        }
    EXPECT_TRUE(label);

    // V3 positive toward local 3 (−Y, screen-down); red where the pair sums below 0
    r.set().min.member_forces.set(
        0, {fea::Six{0, 0, -4.0, 0, 0, 0}, fea::Six{0, 0, 2.0, 0, 0, 0}, fea::Six{0, 0, 8.0, 0, 0, 0}});
    r.t.results.view = ResultView::V3;
    r.t.results.scale = 2.0f;
    r.t.paint();
    polys = r.t.prims_of<paint::Polygon>();
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_NEAR(polys[1].points[2].y, PlanPane::at(2.0, 0.0).y + 90.0f, 1e-3);  // 2 × 45 px at A = 8
    EXPECT_EQ(polys[0].fill, (paint::Rgba{255, 90, 90, 90}));

    // an envelope draws both layers, the minima fainter: the forces above as maxima, zero minima
    r.set().kind = fea::ResultKind::MaxMin;
    r.set().max = r.set().min;
    for (fea::Six& f : r.set().min.member_forces[0]) f = fea::Six{};
    r.t.paint();
    polys = r.t.prims_of<paint::Polygon>();
    ASSERT_EQ(polys.size(), 4u);
    EXPECT_EQ(polys[2].fill->a, 60);
}

TEST(ResultDisplay, ForceDiagramFlipsTowardTheReferenceAxisInElevation) {
    BeamRun r;
    r.t.view.kind = ViewKind::ElevXZ;
    r.set().min.member_forces.set(
        0, {fea::Six{0, 5.0, 0, 0, 0, 5.0}, fea::Six{0, 5.0, 0, 0, 0, 5.0}, fea::Six{0, 5.0, 0, 0, 0, 5.0}});
    // elevation XZ: local 2 (+Z) points up the screen; V2 goes up, M3 goes down
    for (const auto& [view, dy] : {std::pair{ResultView::V2, -45.0f}, std::pair{ResultView::M3, 45.0f}}) {
        SCOPED_TRACE(int(view));
        r.t.results.view = view;
        r.t.paint();
        const auto polys = r.t.prims_of<paint::Polygon>();
        ASSERT_EQ(polys.size(), 2u);
        EXPECT_NEAR(polys[0].points[1].y - polys[0].points[0].y, dy, 1e-3);
    }
}

TEST(ResultDisplay, LabelBelowTwoPercentAndEmptyStationsDrawNothing) {
    BeamRun r;
    // a second member carries the pane's largest value: the first member's 0.2 is 2 % of 10
    fixture::frame(r.t.p, 1, fixture::joint(r.t.p, 2, 2, 0));
    r.out.analysis_results.stations.push_back({0.0, 2.0});
    fea::Results& res = r.set().min;
    res.member_forces.set(0, {fea::Six{0, 0.2, 0, 0, 0, 0}, fea::Six{}, fea::Six{}});
    res.member_forces.push_back({fea::Six{0, 10.0, 0, 0, 0, 0}, fea::Six{}});
    r.t.results.view = ResultView::V2;
    r.t.results.values = true;
    r.t.paint();
    std::vector<std::string> labels;
    for (const auto& tx : r.t.prims_of<paint::Text>())
        if (tx.size == r.t.flags.text_size - 1.0f) labels.push_back(tx.text);
    EXPECT_EQ(labels, std::vector<std::string>{"10.00"});
    // no station positions: the member draws no strip and no label
    r.out.analysis_results.stations[1].clear();
    r.t.paint();
    EXPECT_EQ(r.t.prims_of<paint::Polygon>().size(), 2u);
}

TEST(ResultDisplay, ReactionLabelsAtSupportsAndSprings) {
    BeamRun r;
    r.t.p.joints[1].spring[2] = 500.0;  // a spring alone makes a support
    fixture::joint(r.t.p, 0, 3, 0);     // free joint: no label
    r.set().min.reactions = {{1.5, -2.25, 30.0, 7, 8, 9}, {0, 0, 12.0, 0, 0, 0}, {}};
    r.t.results.view = ResultView::Reactions;
    r.t.paint();
    std::vector<paint::Text> labels;
    for (const auto& tx : r.t.prims_of<paint::Text>())
        if (tx.color == paint::Rgba{120, 230, 160, 255}) labels.push_back(tx);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "Fz 30.00\nFx 1.50 Fy -2.25");
    EXPECT_EQ(labels[1].text, "Fz 12.00\nFx 0.00 Fy 0.00");
    EXPECT_NEAR(labels[0].at.x, PlanPane::at(0, 0).x + 6.0f, 1e-3);
    EXPECT_NEAR(labels[0].at.y, PlanPane::at(0, 0).y + 14.0f, 1e-3);
    EXPECT_EQ(labels[0].size, r.t.flags.text_size - 1.0f);
    // in newtons: × 1000
    force_unit = 1;
    EXPECT_EQ(reaction_label({1.5, 0, 30.0, 0, 0, 0}), "Fz 30000\nFx 1500 Fy 0.00");
    force_unit = 0;
}

TEST(ResultDisplay, ZeroLengthMemberDrawsNoDeformedShape) {
    BeamRun r;
    const std::size_t c = fixture::joint(r.t.p, 2, 0, 0);  // on top of joint 1
    fixture::frame(r.t.p, 1, c);
    r.set().min.displacements = {fea::Six{}, fea::Six{0, 0.1, 0, 0, 0, 0}, fea::Six{0, 0.1, 0, 0, 0, 0}};
    r.t.results.view = ResultView::Deformation;
    r.t.paint();
    std::size_t pink = 0;
    for (const auto& l : r.t.prims_of<paint::Line>())
        if (l.stroke.color == paint::Rgba{255, 120, 200, 255}) {
            ++pink;
            EXPECT_TRUE(std::isfinite(l.a.x) && std::isfinite(l.a.y) && std::isfinite(l.b.x) && std::isfinite(l.b.y));
        }
    EXPECT_EQ(pink, 10u);  // the real member only
}
