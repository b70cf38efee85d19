// What the screen-point probes start from: the application state of a first start (the sample
// model) after the start-up SCRIPT, with the central area of a 1500 × 900 window laid out (the
// left panel at its default width, no right panel, the bars above and the status bar below)
// and painted twice, so that the views have fitted.
#pragma once

#include "app/app.hpp"
#include "app/frame_update.hpp"
#include "app/script.hpp"
#include "app/viewport.hpp"

namespace tavik::probe {

struct LaidOut {
    App app;
    CentralLayout layout;
};

inline LaidOut laid_out(const char* script) {
    LaidOut r{app_new(StartInput{}), {}};
    run_script(r.app, script, ScriptEnv{});
    const float w = 1500.0f, h = 900.0f;
    const float top = k_top_bar_height + k_workflow_bar_height + k_ribbon_height;
    CentralInput in;
    in.region = ScreenRect{left_panel_width(w).def, top, w, h - k_status_bar_height};
    paint::Painter out;
    for (int k = 0; k < 2; ++k) {
        out.prims.clear();
        central_frame(r.app, in, out);
    }
    r.layout =
        central_layout(in.region, r.app.ws.workflow_tab, r.app.ws.tool, r.app.ws.pane_count, r.app.ws.active_pane);
    return r;
}

}  // namespace tavik::probe
