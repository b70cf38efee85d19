// The geometry-editing windows: the transform window (move, copy, rotate, mirror, copy to
// storeys), and the bodies of the pick-section, divide, copy-floor and
// auto-end-offsets tool windows. The edits themselves are app/transform's.
#pragma once

#include "app/app.hpp"
#include "app/transform.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavik {

// The transform window's row of the window table alone: the window while its mode is set,
// then the Apply or storey copy it asked for, then the mode written back (none when its close
// button was used).
void show_transform_window(App& app);
// The body on the frame's mode; fills the pending action and the storey targets.
void transform_dialog(TransformMode& mode, Document& doc, Workspace& ws, Windows& win,
                      std::optional<TransformAction>& action, std::vector<double>& storey_targets);

// The section list of the prompt; a double click picks a row and sets `confirmed`.
void section_pick_list(Document& doc, Workspace& ws, bool& confirmed);
// The prompt: the list, "Ask every time" and OK; closes itself on a pick or OK.
void pick_section_prompt(Document& doc, Workspace& ws, Session& session);
void divide_dialog(App& app);
void end_offsets_dialog(Document& doc, Results& results, Workspace& ws, Session& session);
// The body; sets `apply` when Copy was clicked.
void copy_floor_dialog(Document& doc, Windows& win, bool& apply);
// The body and, when Copy was clicked, the copy.
void copy_floor_body(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

}  // namespace tavik
