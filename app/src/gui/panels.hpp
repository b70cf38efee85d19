// The left side panel: the MODEL tab bar and the content of each workflow tab, drawn from the
// description in app/panels_model.hpp; the requests of the section bodies are carried out
// after the bodies. Bodies that later panels fill are empty here.
#pragma once

#include "app/app.hpp"

namespace tavik {

// The content of the left panel for the current workflow tab; once per frame.
void workflow_panel(App& app);
// "Struktur" / "Grup" / "Status" of the MODEL tab.
void left_panel_tabs(App& app);

}  // namespace tavik
