/*
 * Connects the transform, copy-floor, divide, end-offset and pick-section windows to the geometry
 * edits of the project layer. Commands test their input first where a refusal is possible, then
 * take the checkpoint, then call the project function, so a refused command leaves no undo step.
 * Edits that can renumber or add members then reset or replace the selection, since it is held as
 * list indices. The remaining functions prepare titles, labels, check lists and default values
 * from plain arguments, and the check lists must be fitted to the storey or level count before
 * they are indexed by it.
 */
#include "app/transform.hpp"
#include "app/app.hpp"

#include "app/frame_update.hpp"
#include "base/text.hpp"
#include "project/generators.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <limits>
#include <set>
#include <unordered_set>
#include <utility>

namespace tavik {

namespace {

// `fmt` must hold exactly one conversion for a double. Text beyond 47 characters is cut off by
// snprintf, not written past the buffer.
std::string fixed2(const char* fmt, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

// ================================================================ transform

std::vector<std::size_t> selected_joint_set(const Document& doc, const Workspace& ws) {
    return selected_joint_set(doc.project, ws.selection);
}

double selection_top(const Document& doc, const Workspace& ws) { return selection_top(doc.project, ws.selection); }

void apply_transform(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session, TransformMode mode,
                     const TransformAction& action) {
    // Tested on the joint set and not on the selection's own lists, since the edit works on
    // joints: this also covers selected frames and areas through their corners.
    if (selected_joint_set(doc, ws).empty()) {
        notify(session, tr("Pilih objek dulu.", "Select objects first."));
        return;
    }
    push_undo(doc, results, ws);
    IndexSet added = transform_selection(doc.project, ws.selection, mode, win.transform.transform,
                                         win.transform.transform_axis, action, session.auto_joint);
    // The whole selection is emptied before the new members go in, so old joint and area indices
    // do not linger. An in-place edit returns no new members and so ends with nothing selected.
    ws.selection = {};
    ws.selection.frames = std::move(added);
}

void copy_to_storeys(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                     std::vector<double> targets) {
    if (targets.empty()) return;
    // strong_order is a total order even when a NaN is among the targets. A plain < would then
    // break the ordering std::sort requires, which is undefined behaviour.
    std::sort(targets.begin(), targets.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
    for (const double t : targets) {
        if (!std::isfinite(t) || selected_joint_set(doc, ws).empty()) continue;
        // Inside the loop, so that undo takes back one storey at a time, the highest first because
        // the targets are ascending.
        push_undo(doc, results, ws);
        copy_selection_to_storey(doc.project, ws.selection, t);
    }
    std::fill(win.transform.storey_checks.begin(), win.transform.storey_checks.end(), false);
    const std::string n = std::to_string(targets.size());
    notify(session, std::string(tr("Disalin ke", "Copied to")) + " " + n + " " + tr("lantai", "storeys"));
}

// ================================================================ transform window model

std::string transform_title(TransformMode mode) {
    struct Name {
        const char* id;
        const char* en;
    };
    static constexpr Name k_names[] = {{"Pindah (Move)", "Move"},
                                       {"Salin / Replikasi", "Copy / Replicate"},
                                       {"Rotasi", "Rotate"},
                                       {"Cermin (Mirror)", "Mirror"}};
    // A mode value past the table gives the last name instead of reading beyond it. The table's
    // order must follow TransformMode.
    const Name& n = k_names[std::min<std::size_t>(std::size_t(mode), 3)];
    return std::string("⇹ ") + tr(n.id, n.en);
}

std::string selection_summary(const Selection& s) {
    return std::string(tr("Dipilih", "Selected")) + ": " + std::to_string(s.joints.size()) + " joint, " +
           std::to_string(s.frames.size()) + " " + tr("elemen", "elements") + ", " + std::to_string(s.areas.size()) +
           " area";
}

// The range is tested before the cast because converting a double that does not fit into uint32_t
// is undefined. 2.9 gives 2 and -1 gives 0; in Copy mode 0.4 gives 1.
std::uint32_t copies_field(double copies, bool copy_mode) {
    std::uint32_t n = 0;
    if (copies >= double(std::numeric_limits<std::uint32_t>::max()))
        n = std::numeric_limits<std::uint32_t>::max();
    else if (copies > 0.0)
        n = std::uint32_t(copies);  // NaN stays 0
    return copy_mode ? std::max<std::uint32_t>(n, 1) : n;
}

// The first member of the result asks for copies, the second is their number. Rotate reads the raw
// field: 0.5 turns the selection in place, 2.7 makes two copies. Move and unlisted modes act in
// place.
TransformAction apply_button_action(TransformMode mode, double copies, bool mirror_move) {
    const std::uint32_t n = std::max<std::uint32_t>(copies_field(copies, false), 1);
    switch (mode) {
        case TransformMode::Copy:
            return {true, n};
        case TransformMode::Rotate:
            return {copies >= 1.0, n};
        case TransformMode::Mirror:
            return {!mirror_move, 1};
        default:
            return {false, 1};
    }
}

void fit_storey_checks(TransformWindow& w, std::size_t storeys) {
    // Checks survive as long as the count is the same, even when the storeys' elevations have
    // changed.
    if (w.storey_checks.size() != storeys) w.storey_checks.assign(storeys, false);
}

std::vector<StoreyBox> storey_boxes(const Project& p, const std::vector<double>& storeys, double top) {
    std::vector<StoreyBox> out;
    // Each box keeps its index in the full list, because the checks are stored per storey and not
    // per box. With storeys 0, 3.5, 7 and the top at 3.5 the boxes carry 0 and 2.
    for (std::size_t i = 0; i < storeys.size(); ++i)
        if (std::fabs(storeys[i] - top) > 1e-6)
            out.push_back({i, level_label(p, i) + " (" + fixed2("%+.2f", storeys[i]) + ")"});
    return out;
}

std::vector<double> checked_storeys(const std::vector<double>& storeys, const std::vector<bool>& checks, double top) {
    std::vector<double> out;
    // Stops at the shorter list, so checks not yet fitted to the storeys are not read past their
    // end. The top is left out even if its check is set.
    for (std::size_t i = 0; i < storeys.size() && i < checks.size(); ++i)
        if (checks[i] && std::fabs(storeys[i] - top) > 1e-6) out.push_back(storeys[i]);
    return out;
}

void new_storey_default(TransformWindow& w, double top) {
    // With the top at 7 a field of 0 becomes 10.5; a later top of 9 leaves 10.5 alone, so a usable
    // typed value is not overwritten.
    if (top >= w.new_storey_z) w.new_storey_z = top + 3.5;
}

std::string storey_note(double top) {
    return std::string(tr("Acuan: lantai teratas pilihan,", "Reference: top of selection,")) +
           " z = " + fixed2("%.2f", top) + " m " +
           tr("ke lantai tujuan; kolom mengikuti tinggi lantai tujuan.",
              "to the target floor; columns take the target storey height.");
}

// ================================================================ copy floor elements

void fit_copy_targets(CopyFloorWindow& w, std::size_t levels) {
    if (w.copy_targets.size() != levels) w.copy_targets.assign(levels, false);
}

std::string floor_level_label(const Project& p, std::size_t index, double z) {
    return level_label(p, index) + " (z=" + fixed2("%.2f", z) + ")";
}

void copy_floor_elements(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    const FloorCopy c{.source_level = win.copy_floor.copy_source_level,
                      .targets = win.copy_floor.copy_targets,
                      .new_levels = win.copy_floor.copy_new_levels,
                      .storey_height = win.copy_floor.copy_storey_height,
                      .parts = win.copy_floor.copy_parts};
    if (!floor_copy_source_ok(doc.project, c)) {
        notify(session, tr("Pilih lantai sumber di atas lantai dasar.", "Pick a source level above the base."));
        return;
    }
    push_undo(doc, results, ws);
    copy_floor_elements(doc.project, c);
    // New storeys can reach beyond what the panes show, so each view is fitted again at its next
    // draw.
    for (auto& v : ws.views) v.fit_pending = true;
    notify(session, tr("Elemen lantai disalin.", "Floor elements copied."));
}

// ================================================================ divide, end offsets

void divide_selected_frames(App& app) {
    push_undo(app.doc, app.results, app.ws);
    divide_frames(app.doc.project, app.ws.selection.frames, app.win.divide.divide_segments);
    // Cutting members changes the frame list, so the old indices no longer describe what was
    // selected.
    app.ws.selection = {};
}

std::size_t apply_end_offsets(Document& doc, Results& results, Workspace& ws, Session& session, bool all) {
    push_undo(doc, results, ws);
    std::optional<IndexSet> frames;
    // No set at all stands for every member. An empty selection still passes a set, an empty one,
    // and so does not turn into "all".
    if (!all) frames = IndexSet(ws.selection.frames.begin(), ws.selection.frames.end());
    const std::size_t n = auto_rigid_zones(doc.project, ws.rigid_zone_factor, frames);
    notify(session, std::to_string(n) + " " + tr("elemen diubah", "members changed"));
    return n;
}

void clear_rigid_zones(Document& doc, Results& results, Workspace& ws) {
    push_undo(doc, results, ws);
    for (PFrame& f : doc.project.frames) f.rigid_i = f.rigid_j = 0.0;
}

// ================================================================ pick section

std::size_t& section_pick_target(Workspace& ws) {
    // A reference to the workspace's own field, so section_pick_double_click can store its choice
    // through it.
    return ws.tool == Tool::XBracing ? ws.brace_section : ws.draw_section;
}

std::vector<SectionPickRow> section_pick_rows(const Project& p, std::size_t target) {
    static constexpr const char* k_roles[] = {"Auto", "Column", "Beam", "Bracing"};
    std::vector<SectionPickRow> out;
    // Roles are looked up by their numeric value, so k_roles must keep the order of Role. Values
    // past the table show the last word.
    for (std::size_t i = 0; i < p.sections.size(); ++i)
        out.push_back({p.sections[i].name + " · " + k_roles[std::min<std::size_t>(std::size_t(p.sections[i].role), 3)],
                       i == target});
    return out;
}

void section_pick_double_click(Document& doc, Workspace& ws, std::size_t row, bool& confirmed) {
    // The row may be stale if sections were removed; then neither the section nor `confirmed`
    // changes and the prompt stays open.
    if (row >= doc.project.sections.size()) return;
    section_pick_target(ws) = row;
    confirmed = true;
}

}  // namespace tavik
