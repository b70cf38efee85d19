/*
 * Keeps the preview of the drawing sheets in step with the project by comparing fingerprints, and
 * writes the same sheets as DXF or PDF. cached_drawing_set holds the project's fingerprint against
 * the one kept in ws.sheet_preview; on a mismatch it starts a job over a snapshot, whose
 * completion step swaps the new set in. ws.drawing_job keeps the fingerprint of the preview job
 * last started and tells a build under way from a cancelled one. The PDF export reuses a current
 * set or leaves the one it built as the shown set, while the DXF export builds its own.
 */
#include "app/drawing_cache.hpp"
#include "app/app.hpp"

#include "app/export_windows.hpp"
#include "app/long_work.hpp"
#include "app/workflow.hpp"
#include "base/text.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "platform/platform.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

namespace tavik {

namespace {

// FNV-1a over each text with its length, so that no two field splits hash alike.
std::uint64_t info_hash(const ProjectInfo& i) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto add = [&](std::string_view s) {
        const std::uint64_t n = s.size();
        // The length goes in as eight bytes, lowest first. Leaving out the zero bytes, "ab" then
        // "c" feeds 2 a b 1 c, while "a" then "bc" feeds 1 a 2 b c.
        for (int k = 0; k < 8; ++k) h = (h ^ ((n >> (8 * k)) & 0xFF)) * 0x100000001b3ull;
        for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    };
    // A text missing from this list would not make the drawings stale when it changes. The paper
    // enters separately, in drawing_fingerprint.
    for (const std::string* s :
         {&i.name, &i.location, &i.owner, &i.engineer, &i.reg_no, &i.company, &i.checker, &i.city, &i.date, &i.notes})
        add(*s);
    return h;
}

std::uint64_t to_u64(double v) {
    if (!(v > 0.0)) return 0;  // negative and not-a-number
    // The literal rounds to 2^64, the first double that no longer fits; converting it or anything
    // larger would be undefined behaviour.
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(v);
}

const char* pdf_title() { return tr("Gambar kerja PDF", "Drawings PDF"); }

}  // namespace

std::uint64_t drawing_fingerprint(std::uint64_t model, const DesignResults* design, const ProjectInfo& info) {
    std::uint64_t d = 0, k = 0;
    if (design) {
        // With 2 beams, 3 slabs and one footing of b 1500 and h 400, d is 62 + 21 + 1900 = 1983.
        d = 31ull * design->beams.size() + 7ull * design->slabs.size();
        for (const FoundationDesign& f : design->foundations) d += to_u64(f.b_mm + f.h_mm);
        // Sets a design that holds no members (d = 0) apart from no design at all, where k stays
        // 0.
        k = 0x9e3779b97f4a7c15ull;
    }
    const std::uint64_t p = std::uint64_t(info.paper) * 1374496523ull;
    return model ^ k ^ d ^ p ^ info_hash(info);
}

namespace {

std::uint64_t project_drawing_fingerprint(App& app) {
    // Has to come before doc.fingerprint is read below.
    refresh_fingerprint(app.doc, app.session);
    const DesignResults* design = app.results.design ? &*app.results.design : nullptr;
    return drawing_fingerprint(app.doc.fingerprint, design, app.doc.project.info);
}

// The shown set was built for the fingerprint `fp`.
bool drawing_set_current(const App& app, std::uint64_t fp) {
    return app.drawing_set && app.ws.sheet_preview.fingerprint == fp;
}

}  // namespace

DrawingSetState cached_drawing_set(App& app) {
    const std::uint64_t fp = project_drawing_fingerprint(app);
    if (drawing_set_current(app, fp)) return DrawingSetState::Current;
    // The completion step resets drawing_job, so a value still equal to fp with no job running
    // means the build ended without delivering. Reporting that as Cancelled also keeps the next
    // calls from starting the same build over and over.
    if (app.ws.drawing_job == fp)
        return app.session.jobs.busy() ? DrawingSetState::Building : DrawingSetState::Cancelled;
    if (app.session.jobs.busy()) return DrawingSetState::Building;  // started once the running job ends
    // Set before start_job, because a job run at once resets it inside that call; set afterwards,
    // it would name a job already finished.
    app.ws.drawing_job = fp;
    const DrawingInput in = drawing_input(app.doc, app.results, app.win);
    start_job(
        app.doc, app.session,
        make_job(
            tr("Gambar kerja", "Drawings"), app.doc.project_revision,
            [snap = take_snapshot(app.doc, app.results, app.session), levels = in.plan_levels,
             elevations = in.elevations] {
                return build_drawing_set(drawing_input(*snap, levels, elevations), DrawingOutput::PreviewOnly).preview;
            },
            [&app, fp](DrawingSet set) {
                app.ws.drawing_job.reset();
                // drawing_job is already reset here, so after a dropped result the next call of
                // cached_drawing_set can start a build for the new fingerprint.
                if (project_drawing_fingerprint(app) != fp) return;  // built for a project since changed
                app.drawing_set = std::move(set);
                app.ws.sheet_preview.fingerprint = fp;
            }));
    if (drawing_set_current(app, fp)) return DrawingSetState::Current;  // built at once
    return app.session.jobs.busy() ? DrawingSetState::Building : DrawingSetState::Cancelled;
}

std::optional<std::string> drawing_set_wait_text(DrawingSetState state) {
    switch (state) {
        case DrawingSetState::Current:
            return std::nullopt;
        case DrawingSetState::Building:
            return std::string(tr("Menyiapkan gambar…", "Preparing the drawings…"));
        case DrawingSetState::Cancelled:
            return std::string(tr("Gambar kerja dibatalkan: pilih lembarnya lagi untuk menyiapkannya.",
                                  "Drawings cancelled: pick the sheet again to prepare them."));
    }
    return std::nullopt;
}

void export_drawings_dxf(App& app) {
    const DrawingInput in = drawing_input(app.doc, app.results, app.win);
    start_file_job(
        app.doc, app.session, tr("Gambar kerja DXF", "Drawings DXF"), "Gambar_Kerja_Struktur.dxf", "dxf",
        [snap = take_snapshot(app.doc, app.results, app.session), levels = in.plan_levels, elevations = in.elevations] {
            return fea::Result<std::string>(build_drawing_set(drawing_input(*snap, levels, elevations)).dxf);
        });
}

void export_drawings_pdf(App& app) {
    if (!app.results.design) {
        notify(app.session, tr("Jalankan Analisa & Desain dulu (F5).", "Run Analysis & Design first (F5)."));
        return;
    }
    // The shown set when it is current; else one built on the worker, which becomes the shown one.
    const std::uint64_t fp = project_drawing_fingerprint(app);
    // A copy of the shown set, owned by the job, so that app.drawing_set can be replaced while the
    // worker still reads it.
    std::shared_ptr<const DrawingSet> shown;
    if (drawing_set_current(app, fp)) shown = std::make_shared<const DrawingSet>(*app.drawing_set);
    const DrawingInput in = drawing_input(app.doc, app.results, app.win);
    // The worker's result: `built` stays empty when the shown set was used, and `pdf` holds the
    // bytes or the error.
    struct Written {
        std::optional<DrawingSet> built;
        fea::Result<std::string> pdf;
    };
    start_job(
        app.doc, app.session,
        make_job(
            pdf_title(), app.doc.project_revision,
            [shown, snap = take_snapshot(app.doc, app.results, app.session), levels = in.plan_levels,
             elevations = in.elevations] {
                if (shown) return Written{std::nullopt, write_drawing_pdf(*shown, load_pdf_fonts())};
                DrawingSet set =
                    build_drawing_set(drawing_input(*snap, levels, elevations), DrawingOutput::PreviewOnly).preview;
                // Written before the set is moved into the result on the next line.
                auto pdf = write_drawing_pdf(set, load_pdf_fonts());
                return Written{std::move(set), std::move(pdf)};
            },
            [&app, fp](Written w) {
                // Kept even when writing the PDF failed. It is stored under the fingerprint it was
                // built for, so if the project has changed meanwhile, drawing_set_current finds a
                // mismatch and the preview is built again.
                if (w.built) {
                    app.drawing_set = std::move(*w.built);
                    app.ws.sheet_preview.fingerprint = fp;
                }
                save_job_bytes(app.session, pdf_title(), "Gambar_Kerja_Struktur.pdf", "pdf", w.pdf);
            }));
}

}  // namespace tavik
