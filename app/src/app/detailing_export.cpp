#include "app/detailing_export.hpp"
#include "app/app.hpp"

#include "app/long_work.hpp"
#include "app/report_window.hpp"
#include "drawing/detailing_dxf.hpp"
#include "platform/platform.hpp"

namespace tavik {

void export_detailing(App& app) {
    if (!app.results.design) make_results_available(app.doc, app.results, app.ws, app.session);
    if (!app.results.design) return;
    start_file_job(app.doc, app.session, tr("Detailing DXF", "Detailing DXF"), "Detailing.dxf", "dxf",
                   [snap = take_snapshot(app.doc, app.results, app.session)] {
                       return fea::Result<std::string>(export_detailing_dxf(snap->project(), *snap->design_or_null()));
                   });
}

}  // namespace tavik
