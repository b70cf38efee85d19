// One plan pane over a small project, painted into a recording painter: the shared set-up of
// the viewport tests.
#pragma once

#include "fixtures/project_fixture.hpp"
#include "view/scene.hpp"
#include "view/tools.hpp"

#include <variant>
#include <vector>

namespace tavik::test {

struct PlanPane {
    Project p;
    Selection sel;
    MembershipSets sets;
    View view;
    paint::Painter out;
    PaneScene scene;
    DisplayFlags flags;
    bool dark = true;
    ColorMode color_mode = ColorMode::Default;
    bool has_design = false;
    std::vector<double> ratios;
    std::vector<std::string> names;  // the members' names; none: their numbers
    bool deformed = false;
    PickHit hover;
    ScreenRect canvas{0, 0, 800, 600};
    const AnalysisOutput* analysis = nullptr;
    ViewMode view_mode = ViewMode::Model;
    ResultDisplay results;
    LoadDisplay loads;
    double clock = 0.0;
    std::optional<std::uint64_t> revision;  // none: the pane works everything out every frame

    // An orthographic plan at distance 10 centred on the origin: 1 m = 600 / 0.8455864 / 10 points.
    PlanPane() {
        view.kind = ViewKind::PlanXY;
        view.ortho = true;
        view.distance = 10.0;
        view.fit_pending = false;
    }
    static float scale() { return float(600.0 / 0.8455864374763236 / 10.0); }
    // Screen point of a plan point.
    static paint::Pt at(double x, double y) { return {400.0f + scale() * float(x), 300.0f - scale() * float(y)}; }

    void paint() {
        build_membership(p, sel, sets);
        out.prims.clear();
        ModelViewInput in{p, sets, hover, flags, dark, color_mode, has_design, ratios, deformed};
        in.member_names = names;
        in.analysis = analysis;
        in.view_mode = view_mode;
        in.results = results;
        in.loads = loads;
        in.clock = clock;
        in.project_revision = revision;
        in.lang = screen_lang();
        paint_model_view(view, in, canvas, out, scene);
    }

    std::optional<paint::Pt> drag_start;
    std::optional<Vec3> pointer_position;

    // The pane's pointer handling; writes `hover`, `sel`, `view`, `drag_start`.
    ToolOutcome tools(const PointerInput& in, Tool tool = Tool::Select) {
        ToolContext cx{p, sets, tool};
        return handle_view_tools(ToolState{view, sel, hover, pointer_position, drag_start}, cx, in, scene, out);
    }

    // The texts of the model stages: every text but the overlay's plane label ("Z = …").
    std::vector<paint::Text> model_texts() const {
        std::vector<paint::Text> v;
        for (const auto& q : out.prims)
            if (const auto* t = std::get_if<paint::Text>(&q); t && t->text.rfind("Z = ", 0) != 0) v.push_back(*t);
        return v;
    }

    template <class T>
    std::vector<T> prims_of() const {
        std::vector<T> v;
        for (const auto& q : out.prims)
            if (const T* t = std::get_if<T>(&q)) v.push_back(*t);
        return v;
    }
};

}  // namespace tavik::test
