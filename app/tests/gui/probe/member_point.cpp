// Where the start-up script leaves a beam of the sample model on screen: the application state
// of a first start runs SCRIPT, the central area of a 1500 × 900 window is laid out and painted
// twice (the views fit), and for the first member lying in the first plan pane's plane with
// both ends on screen, the screen point of its middle is printed as "x y", then on the next
// line its member label and on the third its section's name.
// Usage: member_point SCRIPT. Exit status 1 when no such member is on screen.
#include "app/app.hpp"
#include "app/frame_update.hpp"
#include "app/script.hpp"
#include "app/viewport.hpp"

#include <cmath>
#include <cstdio>

using namespace tavik;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    App app = app_new(StartInput{});
    run_script(app, argv[1], ScriptEnv{});
    const float w = 1500.0f, h = 900.0f;
    const float top = k_top_bar_height + k_workflow_bar_height + k_ribbon_height;
    CentralInput in;
    in.region = ScreenRect{left_panel_width(w).def, top, w, h - k_status_bar_height};
    paint::Painter out;
    for (int k = 0; k < 2; ++k) {
        out.prims.clear();
        central_frame(app, in, out);
    }
    const CentralLayout layout = central_layout(in.region, app.workflow_tab, app.tool, app.pane_count, app.active_pane);
    const std::vector<std::string> labels = member_labels(app.project);
    for (std::size_t pane = 0; pane < layout.n_panes; ++pane) {
        if (app.views[pane].kind != ViewKind::PlanXY) continue;
        const PaneScene& scene = app.viewport_scratch.scenes[pane];
        const ScreenRect& c = layout.panes[pane].canvas;
        for (std::size_t f = 0; f < app.project.frames.size(); ++f) {
            const PFrame& fr = app.project.frames[f];
            const auto& a = scene.joints[fr.i];
            const auto& b = scene.joints[fr.j];
            if (!a || !b) continue;
            if (std::abs(app.project.joints[fr.i].pos.z - app.project.joints[fr.j].pos.z) > 1e-6) continue;
            const float x = 0.5f * (a->x + b->x), y = 0.5f * (a->y + b->y);
            if (std::hypot(a->x - b->x, a->y - b->y) < 60.0f) continue;  // room for a click away from the joints
            if (x < c.x0 + 5 || x > c.x1 - 5 || y < c.y0 + 5 || y > c.y1 - 5) continue;
            std::printf("%d %d\n%s\n%s\n", int(std::lround(x)), int(std::lround(y)), labels[f].c_str(),
                        app.project.sections[fr.section].name.c_str());
            return 0;
        }
    }
    return 1;
}
