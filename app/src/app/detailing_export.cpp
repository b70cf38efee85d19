/*
 * Exports the design's detailing drawing as DXF through a document job: one callback builds the
 * bytes from a project snapshot, the other hands the result, success or failure, to the save step.
 */
#include "app/detailing_export.hpp"
#include "app/app.hpp"

#include "app/long_work.hpp"
#include "app/report_window.hpp"
#include "drawing/detailing_dxf.hpp"
#include "platform/platform.hpp"

namespace tavik {

void export_detailing(App& app) {
    // The completion callback captures this by reference, so the App must still exist when it
    // runs; the local title is copied instead.
    Session& session = app.session;
    const std::string title = tr("Detailing DXF", "Detailing DXF");
    start_document_job(
        app, title, false, false, !app.results.design,  // the detailing reads the design alone
        [](const ProjectSnapshot& data) -> fea::Result<std::string> {
            // Without a design the job ends in an error result, which keeps the dereference below
            // valid.
            if (!data.design_or_null()) return fea::fail(std::string(fea::stopped_text));
            return export_detailing_dxf(data.project(), *data.design_or_null());
        },
        [&session, title](fea::Result<std::string> bytes) {
            save_job_bytes(session, title, "Detailing.dxf", "dxf", bytes);
        });
}

}  // namespace tavik
