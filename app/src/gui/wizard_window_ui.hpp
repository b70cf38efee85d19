// The structure wizard window: the kind cards, the parameter form in its two-column grid, the
// live preview and the lower row with the placement fields and the Generate and Cancel buttons.
// The rules live in app/wizard_window.hpp; this file draws and reports what changed.
#pragma once

#include "app/app.hpp"
#include "app/window_table.hpp"
#include "app/wizard_window.hpp"

#include <span>
#include <string>

namespace tavik {

// What the window hands to the form every frame.
struct WizardFormInput {
    std::span<const std::string> sections;  // the project's section names, in order
    const std::string& dxf_name;            // the DXF file last picked; empty: none
    PendingQueue& queue;                    // where the DXF picker puts its file
    WizardSizingInputs sizing;
    FormLayout layout = {};  // the grid's columns; unbounded: nothing wraps
};

// The rows of `form_kind` into the caller's two-column table (one column when the layout is
// stacked), laid out by `in.layout`; every changed input sets
// `form_changed` (a set flag stays set).
void wizard_form(StructureKind form_kind, WizardParams& w, bool& form_changed, const WizardFormInput& in);
// The preview column `width` points wide: rebuilt when the form changed (or on its first frame),
// then drawn.
void wizard_preview_column(WizardWindow& w, bool form_changed, float width);
// The window body; the lower row's buttons set r.generate and r.cancel.
void wizard_dialog(App& app, WizardRequests& r);

}  // namespace tavik
