// The result and load display on a real run of the sample building, painted through the
// application's own choices (result_display, load_display) into a 3D pane.
#include "app/viewport.hpp"

#include "analysis/build.hpp"
#include "math.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "view/contour.hpp"
#include "view/loads.hpp"
#include "view/result_paint.hpp"
#include "wizard/wizard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tavik;

namespace {

// The sample building, its analysis, and one view, pane and painter. The constructor does the
// costly work once; after that paint can be called with different displays, and each call replaces
// the primitives of the one before.
struct SampleRun {
    Project p = new_project();
    std::optional<AnalysisOutput> out;
    MembershipSets sets;
    View view;
    PaneScene scene;
    paint::Painter painter;
    // A constructor cannot use the fatal ASSERT forms, so a failed run only records an error and
    // leaves out empty. The tests that read results therefore assert out first.
    SampleRun() {
        const WizardParams w = wizard_defaults_of(StructureKind::ConcreteBuilding);
        EXPECT_TRUE(generate_from_wizard(StructureKind::ConcreteBuilding, w, p).ok());
        auto r = run_analysis(p);
        EXPECT_TRUE(r.ok());
        if (r.ok()) out = std::move(*r);
        // Comes after the project is generated, as the sets are built from it; the selection is
        // empty.
        build_membership(p, Selection{}, sets);
    }
    void paint(const ResultDisplay& rd, const LoadDisplay& ld, ViewMode view_mode) {
        // The tests count primitives, and without this the counts would add up from one call to
        // the next.
        painter.prims.clear();
        ModelViewInput in{p, sets, PickHit{}, DisplayFlags{}, true, ColorMode::Default, false, {}, false};
        // Grid and solid view would add primitives of their own to the ones the tests look
        // through.
        in.flags.show_grid = false;
        in.flags.solid_view = false;
        // Null after a failed run, so the pane is then painted without results.
        in.analysis = out ? &*out : nullptr;
        in.view_mode = view_mode;
        in.results = rd;
        in.loads = ld;
        paint_model_view(view, in, {0, 0, 1200, 800}, painter, scene);
    }
    template <class T>
    std::vector<T> prims_of() const {
        // Copies the primitives of one type in the order they were painted, so back() is the one
        // painted last.
        std::vector<T> v;
        for (const auto& q : painter.prims)
            if (const T* t = std::get_if<T>(&q)) v.push_back(*t);
        return v;
    }
};

SampleRun& sample() {
    // Built on the first call and then shared, so scene and painter still hold the last test's
    // picture. A test has to call paint before it reads them.
    static SampleRun run;  // one analysis for the whole suite
    return run;
}

}  // namespace

TEST(SampleResults, DeformedShapeIsSixPercentOfTheDiagonal) {
    SampleRun& s = sample();
    ASSERT_TRUE(s.out.has_value());
    ResultDisplay rd;
    rd.view = ResultView::Deformation;
    s.paint(rd, {}, ViewMode::Results);
    const fea::ResultSet& set = s.out->analysis_results.sets[0];
    double largest = 0.0;
    // Looks through the upper and the lower results of the first set and takes the length over the
    // first three components of each displacement.
    for (const auto* list : {&fea::upper(set).displacements, &fea::lower(set).displacements})
        for (const auto& d : *list) largest = std::max(largest, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    ASSERT_GT(largest, 0.0);
    const ModelBounds b = model_bounds(s.p);
    // The largest displacement is drawn as 6 % of the diagonal of the model's bounding box, with a
    // diagonal below 1 taken as 1. With a diagonal of 20 and a largest displacement of 0.004 the
    // scale is 1.2 / 0.004 = 300.
    EXPECT_NEAR(s.scene.deformation_scale * largest, 0.06 * std::max(norm(b.max - b.min), 1.0), 1e-9);
    // ten segments per drawn member
    const std::size_t drawn = std::size_t(std::count(s.scene.member_mask.begin(), s.scene.member_mask.end(), 1));
    std::size_t pink = 0;
    // Adds 1 for each line in the deformed shape's colour, which is what tells these lines from
    // the others.
    for (const auto& l : s.prims_of<paint::Line>()) pink += l.stroke.color == paint::Rgba{255, 120, 200, 255};
    EXPECT_EQ(pink, 10 * drawn);
    EXPECT_GT(drawn, 0u);
}

TEST(SampleResults, MomentDiagramStripsReachFortyFivePoints) {
    SampleRun& s = sample();
    ASSERT_TRUE(s.out.has_value());
    ResultDisplay rd;
    rd.view = ResultView::M3;
    s.paint(rd, {}, ViewMode::Results);
    const auto& r = s.out->analysis_results;
    // A strip lies between two neighbouring stations, so 11 stations give 10 strips. The shorter
    // of the station and force lists sets the number, and members the pane does not draw are left
    // out.
    std::size_t strips = 0;
    for (std::size_t f = 0; f < s.p.frames.size(); ++f)
        if (s.scene.member_mask[f])
            strips += std::min(r.stations[f].size(), fea::upper(r.sets[0]).member_forces[f].size()) - 1;
    std::vector<paint::Polygon> polys;
    // The diagram is recognised by its two fill colours; other polygons in the pane are passed
    // over.
    for (const auto& q : s.prims_of<paint::Polygon>())
        if (q.fill == paint::Rgba{70, 150, 255, 90} || q.fill == paint::Rgba{255, 90, 90, 90}) polys.push_back(q);
    EXPECT_EQ(polys.size(), strips);  // a load case: one layer
    // the largest moment of the pane is drawn 45 points from its base
    float far = 0.0f;
    // Points 0 and 3 are the base of a strip and points 1 and 2 the tips above them, so the pairs
    // are 0 with 1 and 3 with 2. The longest pair over all strips is the height of the largest
    // moment.
    for (const auto& q : polys)
        for (std::size_t k : {0u, 3u}) {
            const auto& base = q.points[k];
            const auto& tip = q.points[k == 0 ? 1 : 2];
            far = std::max(far, std::hypot(tip.x - base.x, tip.y - base.y));
        }
    EXPECT_NEAR(far, 45.0f, 1e-3);
}

TEST(SampleResults, ContourCoversEveryMeshedShell) {
    SampleRun& s = sample();
    ASSERT_TRUE(s.out.has_value());
    // The number of shell elements over all areas decides which half of the test applies to the
    // sample.
    std::size_t shells = 0;
    for (const AreaShells& a : s.out->area_shells) shells += a.shells.size();
    ResultDisplay rd;
    // Contour 4 is the one whose legend reads "My [kN·m/m]", the text both halves look for.
    rd.contour = 4;
    rd.values = true;
    s.paint(rd, {}, ViewMode::Results);
    const auto meshes = s.prims_of<paint::Mesh>();
    if (shells == 0) {
        // the beam-and-slab sample has no shell results: the message, and no bar of zeros
        EXPECT_TRUE(meshes.empty());
        const auto texts = paint::texts(s.painter);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Model tidak memiliki hasil shell"), texts.end());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "My [kN·m/m]"), texts.end());
        return;
    }
    ASSERT_FALSE(meshes.empty());
    std::size_t vertices = 0;
    // The last mesh is the colour bar and is left out of the sum. The others hold four vertices
    // for each shell element.
    for (std::size_t k = 0; k + 1 < meshes.size(); ++k) vertices += meshes[k].vertices.size();
    EXPECT_EQ(vertices, 4 * shells);                // a 3D pane shows every element
    EXPECT_EQ(meshes.back().vertices.size(), 42u);  // the bar
    const auto texts = paint::texts(s.painter);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "My [kN·m/m]"), texts.end());
    // values on every element up to 300 contoured elements, none above
    std::size_t values = 0;
    // Value texts are recognised by their size, 2 below the default text size.
    for (const auto& t : s.prims_of<paint::Text>()) values += t.size == DisplayFlags{}.text_size - 2.0f;
    // The limit itself still shows values: with k_contour_value_limit elements all are labelled,
    // with one more none is.
    EXPECT_EQ(values, shells <= k_contour_value_limit ? shells : 0u);
}

TEST(SampleResults, LoadsViewCountsUnloadedMembers) {
    SampleRun& s = sample();
    LoadDisplay ld;
    ld.show_loads = true;
    ld.unloaded_highlight = true;
    // Each load case is painted and counted afresh, and the trace names the case that failed.
    for (std::size_t c = 0; c < s.p.cases.size(); ++c) {
        SCOPED_TRACE(s.p.cases[c].name);
        ld.active_case = c;
        s.paint({}, ld, ViewMode::Loads);
        // loaded: a member load, its own weight, or a slab load the analysis carries to it
        const PCase& lc = s.p.cases[c];
        // Starts with all members loaded if the case has self-weight, and with none otherwise.
        std::vector<std::uint8_t> loaded(s.p.frames.size(), lc.self_weight != 0.0);
        for (const FrameLoadEntry& e : lc.frame_loads) loaded[e.frame] = 1;
        // A load of value 0 marks nothing. Any other is distributed to the edges, and each member
        // that receives a share counts as loaded.
        for (const AreaLoad& al : lc.area_loads)
            if (al.value != 0.0)
                for (const auto& [m, load] : area_load_to_edges(s.p, al.area, al.value).loads) loaded[m] = 1;
        // The value 1.0 stands for any load here, as only the members that receive a share matter
        // and not how much.
        if (lc.self_weight != 0.0)
            for (std::size_t a = 0; a < s.p.areas.size(); ++a)
                if (slab_self_weight(s.p, a, lc.self_weight) > 0.0)
                    for (const auto& [m, load] : area_load_to_edges(s.p, a, 1.0).loads) loaded[m] = 1;
        std::size_t unloaded = 0;
        // A member counts only if the pane draws it and nothing loads it.
        for (std::size_t f = 0; f < s.p.frames.size(); ++f) unloaded += s.scene.member_mask[f] && !loaded[f];
        EXPECT_EQ(s.scene.unloaded_members, unloaded);
        if (lc.self_weight != 0.0) EXPECT_EQ(unloaded, 0u);  // every member carries its own weight
        const auto texts = paint::texts(s.painter);
        // The member count comes from the test's own reckoning, the area count from the scene, so
        // for areas this checks only that the text agrees with the scene.
        const std::string want =
            "Tanpa beban: " + std::to_string(unloaded) + " elemen, " + std::to_string(s.scene.unloaded_areas) + " area";
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end());
    }
}

// The values and the critical members are shown from the start.
TEST(ResultDisplay, ValuesAndHighlightCriticalStartOn) {
    // The defaults of the type are the starting state, so a plain object shows them without a
    // project or a pane.
    const ResultDisplay rd;
    EXPECT_TRUE(rd.values);
    EXPECT_TRUE(rd.highlight_critical);
    EXPECT_FALSE(rd.animate);
}
