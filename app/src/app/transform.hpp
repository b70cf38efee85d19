// Geometry editing without the toolkit: the transform, storey copy, floor copy, divide and end
// offset commands on the application state (the edits themselves are in project/transform.hpp),
// the transform window's model and the pick-section list. Every edit takes its undo checkpoint
// first. Lengths in m, angles in degrees.
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/tool_windows.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/transform.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct TransformWindow {
    std::optional<TransformMode> transform_mode;  // none: closed
    TransformParams transform;
    std::uint32_t transform_axis = 2;  // 0 X, 1 Y, 2 Z: rotation axis, mirror plane
    std::vector<bool> storey_checks;   // one per storey of the window's list
    double new_storey_z = 0.0;         // m, "new floor at elevation"
};

// The transform window's requests of one frame.
struct TransformRequests {
    TransformMode mode = TransformMode::Move;  // the mode shown (the body edits a copy)
    std::optional<TransformAction> action;
    std::vector<double> storey_targets;  // copy to these storeys
};

// ---------------------------------------------------------------- transform

// The selection's joint set and top (project/transform.hpp) on the application's selection.
std::vector<std::size_t> selected_joint_set(const Document& doc, const Workspace& ws);
double selection_top(const Document& doc, const Workspace& ws);

// One Apply. Nothing selected: "Pilih objek dulu." and nothing else. Otherwise one checkpoint,
// then the copies (the new members selected) or the in-place edit (selection cleared), the
// crossing split after copies with App.auto_joint.
void apply_transform(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session, TransformMode mode,
                     const TransformAction& action);

// Copies the selection to every target elevation, ascending, one checkpoint per target.
// The selection kept; the storey checks cleared; "Disalin ke N lantai". Targets that are not
// finite are passed over; no targets: nothing at all.
void copy_to_storeys(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                     std::vector<double> targets);

// ---------------------------------------------------------------- transform window model

// "⇹ " and the mode's name.
std::string transform_title(TransformMode mode);
// "Dipilih: 2 joint, 3 elemen, 0 area".
std::string selection_summary(const Selection& s);
// The copies field's whole number: truncated, negative 0, too large the largest; at least 1 in
// Copy mode.
std::uint32_t copies_field(double copies, bool copy_mode);
// The action of "Terapkan" / "Apply" in the mode (`mirror_move`: "Cermin tanpa salin").
TransformAction apply_button_action(TransformMode mode, double copies, bool mirror_move = false);

struct StoreyBox {
    std::size_t index = 0;  // into the storey list and App.storey_checks
    std::string label;      // "Lantai 2 (+3.50)"
};
// App.storey_checks made one per storey (all false when the count changed).
void fit_storey_checks(TransformWindow& w, std::size_t storeys);
// One box per storey farther than 1e-6 m from the top.
std::vector<StoreyBox> storey_boxes(const Project& p, const std::vector<double>& storeys, double top);
// The checked storeys' elevations in storey order, leaving out the top.
std::vector<double> checked_storeys(const std::vector<double>& storeys, const std::vector<bool>& checks, double top);
// The new-storey field: the top + 3.5 m whenever it is at or below the top.
void new_storey_default(TransformWindow& w, double top);
// "Acuan: lantai teratas pilihan, z = 3.00 m ke lantai tujuan; …".
std::string storey_note(double top);

// ---------------------------------------------------------------- copy floor elements

// The copy-floor checks over `storey_list` (all false when the level count changed).
void fit_copy_targets(CopyFloorWindow& w, std::size_t levels);
// "Lantai 3 (z=7.00)".
std::string floor_level_label(const Project& p, std::size_t index, double z);

// The Copy button: one checkpoint, copy_floor_elements (project/transform.hpp) with the
// window's values, the panes refitted, notified. A source at the base or past the list: a
// message and nothing else.
void copy_floor_elements(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

// ---------------------------------------------------------------- divide, end offsets

// Checkpoint; every selected member, highest index first, cut at 1/n … (n − 1)/n; selection cleared.
void divide_selected_frames(App& app);
// Checkpoint; rigid end zones from App.rigid_zone_factor on the selected members (all: every
// member); "n elemen diubah". Returns n.
std::size_t apply_end_offsets(Document& doc, Results& results, Workspace& ws, Session& session, bool all);
// Checkpoint; every rigid end zone 0.
void clear_rigid_zones(Document& doc, Results& results, Workspace& ws);

// ---------------------------------------------------------------- pick section

struct SectionPickRow {
    std::string text;  // "K 600×600 · Column"
    bool selected = false;
};
// App.brace_section while the X-bracing tool is active, App.draw_section otherwise.
std::size_t& section_pick_target(Workspace& ws);
std::vector<SectionPickRow> section_pick_rows(const Project& p, std::size_t target);
// A double click on row `row`: the tool's section becomes it and the prompt is confirmed.
void section_pick_double_click(Document& doc, Workspace& ws, std::size_t row, bool& confirmed);

}  // namespace tavik
