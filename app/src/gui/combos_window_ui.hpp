// The combination manager's body: the SNI kind of every case, the generator switches and the
// rebuild, the group tabs, the list of one group with its edit and delete buttons, the editor of
// one combination and the new manual combination. The edits and their rules are in
// app/combos_window.hpp; this layer draws and hands the clicks over.
#pragma once

#include "app/app.hpp"

namespace tavik {

// The whole body, inside one vertical scroll area.
void combinations_dialog(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);
void orthogonal_combo_option(Document& doc, Windows& win);
void combo_group_tabs(Document& doc, Windows& win);
void combo_editor(Document& doc, PCombo& c, std::size_t index);
bool combo_type_selector(PCombo& c);
bool combo_terms_editor(Document& doc, PCombo& c, std::size_t index);

}  // namespace tavik
