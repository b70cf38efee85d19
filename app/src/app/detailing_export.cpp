#include "app/detailing_export.hpp"
#include "app/app.hpp"

#include "app/report_window.hpp"
#include "drawing/detailing_dxf.hpp"
#include "platform/platform.hpp"

namespace tavik {

void export_detailing(App& app) {
    if (!app.results.design) make_results_available(app.doc, app.results, app.ws, app.session);
    if (!app.results.design) return;
    const std::string dxf = export_detailing_dxf(app.doc.project, *app.results.design);
    if (const auto status = save_file_dialog("Detailing.dxf", "dxf", dxf)) report_save(app.session, *status);
}

}  // namespace tavik
