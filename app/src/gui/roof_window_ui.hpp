// The roof framing and loads window's body: the mode choice, the roof definition form with its
// preview (summary, warnings, reaction table and uplift line) and the Apply and Remove buttons,
// or the manual roof-area load form. The body raises requests; the dispatcher carries them out.
#pragma once

#include "analysis/roof.hpp"
#include "app/app.hpp"
#include "app/roof_window.hpp"
#include "app/tool_windows.hpp"
#include "app/window_table.hpp"

#include <optional>
#include <span>

namespace tavik {

void roof_dialog(Document& doc, Windows& win, Session& session, RoofRequests& requests);

void roof_mode_choice(bool& mode);
void roof_form_section(RoofDef& def);
void roof_summary_grid(const RoofDef& def, const RoofResult& preview);
// The eight-column striped grid of the support rows, in their order.
void roof_reaction_grid(std::span<const RoofSupportRow> rows);
void roof_reaction_rows(std::span<const RoofSupportRow> rows);
void roof_remove_row(bool& apply, const std::optional<RoofDef>& stored, bool& remove);
// The manual form; true when its apply button was clicked.
bool roof_covering_section(Windows& win);

}  // namespace tavik
