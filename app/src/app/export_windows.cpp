// The workbook, drawing and maximum-forces windows: inputs, save steps and table texts.
#include "app/export_windows.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "app/app.hpp"
#include "app/item_refs.hpp"
#include "app/left_panel.hpp"
#include "app/long_work.hpp"
#include "app/report_window.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/footing.hpp"
#include "design/rccolumn.hpp"
#include "project/levels.hpp"

#include "seismic.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace tavik {

// Missing results become null pointers. The others point into `results`, so the input is for use
// on the spot; a job builds its own from a snapshot instead.
WorkbookInput workbook_input(const Document& doc, const Results& results, const Workspace& ws, const Windows& win) {
    return {doc.project, results.analysis ? &*results.analysis : nullptr, results.design ? &*results.design : nullptr,
            win.excel.excel_options, ws.result_display.result_index};
}

DrawingInput drawing_input(const Document& doc, const Results& results, const Windows& win) {
    return {doc.project, results.analysis ? &*results.analysis : nullptr, results.design ? &*results.design : nullptr,
            win.dxf.dxf_plan_levels, win.dxf.dxf_elevations};
}

// The snapshot must outlive the returned input, whose analysis and design pointers come from it.
DrawingInput drawing_input(const ProjectSnapshot& snap, const std::vector<bool>& plan_levels, bool elevations) {
    return {snap.project(), snap.analysis_or_null(), snap.design_or_null(), plan_levels, elevations};
}

void serve_excel_export(App& app, const ExportWriters& w) {
    // Closed before any check, so that a refused export closes the window too.
    app.win.excel.open = false;
    if (!w.xlsx) {
        refuse_missing_writer(app.session, "Excel", "Excel");
        return;
    }
    // Only the table ticks, the result case and the row choice are taken from this input. The
    // project and results reach the writer through the snapshot handed to the job.
    const WorkbookInput in = workbook_input(app.doc, app.results, app.ws, app.win);
    Session& session = app.session;
    // the workbook is written also without results, as after a failed analysis
    start_document_job(
        app, "Excel", false, true, results_missing(app.results),
        [tables = in.tables, set = in.result_case, rows = in.max_force_rows,
         xlsx = w.xlsx](const ProjectSnapshot& data) {
            // Runs on the job's data and touches nothing of the application; saving is left to the
            // completion step below.
            return xlsx(
                WorkbookInput{data.project(), data.analysis_or_null(), data.design_or_null(), tables, set, rows});
        },
        [&session](fea::Result<std::string> bytes) { save_job_bytes(session, "Excel", "model.xlsx", "xlsx", bytes); });
}

void serve_dxf_export(App& app, const ExportWriters& w) {
    app.win.dxf.open = false;
    if (!w.dxf) {
        refuse_missing_writer(app.session, "Ekspor DXF", "DXF export");
        return;
    }
    // Read for its level and elevation choices only, which the job captures beside its snapshot.
    const DrawingInput in = drawing_input(app.doc, app.results, app.win);
    start_file_job(
        app.doc, app.session, tr("Ekspor DXF", "DXF export"), "Gambar_Kerja.dxf", "dxf",
        [snap = take_snapshot(app.doc, app.results, app.session), levels = in.plan_levels, elevations = in.elevations,
         dxf = w.dxf] { return fea::Result<std::string>(dxf(drawing_input(*snap, levels, elevations))); });
}

std::vector<std::string> dxf_level_labels(const Project& p) {
    const std::vector<double> zs = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, zs);
    std::vector<std::string> out;
    out.reserve(zs.size());
    // An elevation without a name keeps its row, so the labels stay in step with dxf_plan_levels.
    // A level named "Atap" at 7.5 reads "Atap (z = 7.50)"; without a name only " (z = 7.50)"
    // remains.
    for (std::size_t k = 0; k < zs.size(); ++k)
        out.push_back((k < names.size() ? names[k] : std::string()) + " (z = " + fixed(zs[k], 2) + ")");
    return out;
}

// Spreads the envelope's records over one row per section, so that a row's position is its section
// index. With four sections and records for 0 and 2, rows 1 and 3 keep their default values.
std::vector<SectionForceEnvelope> max_forces_records(const Project& p, const AnalysisOutput& o) {
    std::vector<SectionForceEnvelope> used = section_force_envelope(p, o);
    std::vector<SectionForceEnvelope> out(p.sections.size());
    // Numbers every row first, since those without a record are not written again below.
    for (std::size_t s = 0; s < out.size(); ++s) out[s].section = s;
    for (SectionForceEnvelope& r : used)
        if (r.section < out.size()) out[r.section] = std::move(r);
    return out;
}

std::string max_force_cell(const ForceMax& m) {
    // Written as a negation so that not-a-number also gives "-".
    if (!(m.value > 0.0)) return "-";
    // The unrounded value picks the decimals: 99.996 prints as "100.00", while 100 itself prints
    // as "100.0". The frame index counts from 0, so frame 6 shows as E7.
    return fixed(m.value, m.value >= 100.0 ? 1 : 2) + "\nE" + std::to_string(m.frame + 1) + " · " + m.set;
}

// The key joins the results generation with the section and frame counts, so adding a section also
// renews the rows. The reference is to the cache itself, whose contents a later call may replace.
const std::vector<SectionForceEnvelope>& cached_max_forces(const Document& doc, Results& results) {
    const std::array<std::uint64_t, 3> key{results.results_generation, doc.project.sections.size(),
                                           doc.project.frames.size()};
    if (!results.analysis) {
        results.max_forces_rows.clear();
        // A key set apart from ordinary ones, so that the emptied rows are not taken for current
        // once an analysis exists again.
        results.max_forces_key = {~std::uint64_t(0), 0, 0};
    } else if (key != results.max_forces_key) {
        results.max_forces_rows = max_forces_records(doc.project, *results.analysis);
        results.max_forces_key = key;
    }
    return results.max_forces_rows;
}

void serve_max_forces_csv(Document& doc, Results& results, Session& session) {
    if (!results.analysis) {
        show_message(session, tr("Gaya dalam terbesar (CSV)", "Largest internal forces (CSV)"),
                     std::string(tr("Belum ada hasil analisa, jadi ", "There are no analysis results yet, so ")) +
                         k_max_forces_csv_name +
                         tr(" tidak ditulis. Jalankan analisa (F5) lalu simpan lagi.",
                            " was not written. Run the analysis (F5), then save again."));
        return;
    }
    // Worked out afresh and not through cached_max_forces. Without a design the writer gets an
    // empty MemberTypes.
    const std::string text = write_max_forces_csv(max_forces_records(doc.project, *results.analysis), doc.project,
                                                  results.design ? results.design->types : MemberTypes{});
    // When the dialog returns no status, nothing is reported.
    if (const auto status = save_file_dialog(k_max_forces_csv_name, "csv", text)) report_save(session, *status);
}

// A writer this version lacks (workbook, drawings, the report's Word and PDF forms): its request is refused.
void refuse_missing_writer(Session& session, const char* title_id, const char* title_en) {
    show_message(session, tr(title_id, title_en),
                 tr("Penulis berkas ini belum tersedia di versi ini; tidak ada berkas yang ditulis.",
                    "This file writer is not available in this version yet; nothing was written."));
}

void serve_ifc_export(Document& doc, const Results& results, Session& session) {
    // with design results the members carry their marks (Name and Tag)
    start_file_job(doc, session, "IFC", "model.ifc", "ifc", [snap = take_snapshot(doc, results, session)] {
        // The design may be null here, so the export also works before a design has been run.
        return fea::Result<std::string>(export_ifc(snap->project(), snap->design_or_null()));
    });
}

void dxf_plan_defaults(Document& doc, Windows& win) {
    const std::size_t n = joint_elevations(doc.project).size();
    // A changed level count ticks every level again: going from 2 flags to 3 levels gives three
    // ticks, whatever the two were.
    if (win.dxf.dxf_plan_levels.size() != n) win.dxf.dxf_plan_levels.assign(n, true);
}

}  // namespace tavik
