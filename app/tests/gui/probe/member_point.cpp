// Where the start-up script leaves a beam of the sample model on screen: the application state
// of a first start runs SCRIPT, the central area of a 1500 × 900 window is laid out and painted
// twice (the views fit), and for the first member lying in the first plan pane's plane with
// both ends on screen, the screen point of its middle is printed as "x y", then on the next
// line its member label and on the third its section's name.
// Usage: member_point SCRIPT. Exit status 1 when no such member is on screen.
#include "laid_out.hpp"
#include "project/member_queries.hpp"

#include <cmath>
#include <cstdio>

using namespace tavik;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    probe::LaidOut laid = probe::laid_out(argv[1]);
    App& app = laid.app;
    const CentralLayout& layout = laid.layout;
    const std::vector<std::string> labels = screen_member_names(app.doc, app.results);
    for (std::size_t pane = 0; pane < layout.n_panes; ++pane) {
        if (app.ws.views[pane].kind != ViewKind::PlanXY) continue;
        const PaneScene& scene = app.ws.viewport_scratch.scenes[pane];
        const ScreenRect& c = layout.panes[pane].canvas;
        for (std::size_t f = 0; f < app.doc.project.frames.size(); ++f) {
            const PFrame& fr = app.doc.project.frames[f];
            const auto& a = scene.joints[fr.i];
            const auto& b = scene.joints[fr.j];
            if (!a || !b) continue;
            if (std::abs(app.doc.project.joints[fr.i].pos.z - app.doc.project.joints[fr.j].pos.z) > 1e-6) continue;
            const float x = 0.5f * (a->x + b->x), y = 0.5f * (a->y + b->y);
            if (std::hypot(a->x - b->x, a->y - b->y) < 60.0f) continue;  // room for a click away from the joints
            if (x < c.x0 + 5 || x > c.x1 - 5 || y < c.y0 + 5 || y > c.y1 - 5) continue;
            std::printf("%d %d\n%s\n%s\n", int(std::lround(x)), int(std::lround(y)), labels[f].c_str(),
                        app.doc.project.sections[fr.section].name.c_str());
            return 0;
        }
    }
    return 1;
}
