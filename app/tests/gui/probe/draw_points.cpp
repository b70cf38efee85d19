// Where the start-up script leaves two neighbouring base joints of the sample model on screen:
// the application state of a first start (the sample model) runs SCRIPT, the central area of a
// 1500 × 900 window is laid out and painted twice (the views fit), and the screen points of the
// first base joint and of the nearest base joint diagonally across a cell from it that no member
// joins it to, in the first plan pane, are printed as "x1 y1 x2 y2 n", n the number of members.
// Usage: draw_points SCRIPT. Exit status 1 when no such pair is on screen.
#include "laid_out.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace tavik;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    probe::LaidOut laid = probe::laid_out(argv[1]);
    App& app = laid.app;
    const CentralLayout& layout = laid.layout;
    for (std::size_t pane = 0; pane < layout.n_panes; ++pane) {
        if (app.ws.views[pane].kind != ViewKind::PlanXY) continue;
        const PaneScene& scene = app.ws.viewport_scratch.scenes[pane];
        const double z0 = joint_elevations(app.doc.project).front();
        std::vector<std::size_t> base;
        for (std::size_t j = 0; j < app.doc.project.joints.size(); ++j)
            if (std::abs(app.doc.project.joints[j].pos.z - z0) < 1e-6 && scene.joints[j]) base.push_back(j);
        std::sort(base.begin(), base.end(), [&](std::size_t a, std::size_t b) {
            const Vec3 pa = app.doc.project.joints[a].pos, pb = app.doc.project.joints[b].pos;
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        if (base.empty()) continue;
        const std::size_t a = base.front();
        const Vec3 pa = app.doc.project.joints[a].pos;
        std::optional<std::size_t> best;
        for (const std::size_t b : base) {
            const Vec3 pb = app.doc.project.joints[b].pos;
            if (std::abs(pb.x - pa.x) < 1e-6 || std::abs(pb.y - pa.y) < 1e-6) continue;
            const bool joined =
                std::any_of(app.doc.project.frames.begin(), app.doc.project.frames.end(),
                            [&](const PFrame& f) { return (f.i == a && f.j == b) || (f.i == b && f.j == a); });
            if (joined) continue;
            if (!best || norm(pb - pa) < norm(app.doc.project.joints[*best].pos - pa)) best = b;
        }
        if (!best) continue;
        const paint::Pt sa = *scene.joints[a], sb = *scene.joints[*best];
        std::printf("%d %d %d %d %zu\n", int(std::lround(sa.x)), int(std::lround(sa.y)), int(std::lround(sb.x)),
                    int(std::lround(sb.y)), app.doc.project.frames.size());
        return 0;
    }
    return 1;
}
