/*
 * Deletes a project item, then repairs the indices that the workspace and the windows hold into
 * lists of that kind. The project goes first: a removal that did not happen returns its outcome
 * and leaves the application state untouched. After a successful one the project is marked as
 * touched, and each held index is renumbered or cleared to fit the shortened list.
 */
#include "app/item_refs.hpp"

#include "project/types.hpp"

#include <algorithm>

namespace tavik {

void renumber_app_references(Document& doc, Workspace& ws, Windows& win, ItemKind kind, std::size_t removed) {
    SelectCriteria& filter = win.criteria.select_criteria;
    switch (kind) {
        case ItemKind::Section:
            for (std::size_t* s : {&ws.draw_section, &ws.brace_section, &ws.click_section,
                                   &win.aux_grid.aux_column_section, &win.aux_grid.aux_beam_section})
                renumber_after_removal(*s, removed);
            renumber_after_removal(filter.section, removed);
            if (win.type_bars) {
                // A bars window open on the removed section has nothing left to show, so it closes
                // instead of moving to a neighbour.
                if (win.type_bars->section == removed)
                    win.type_bars.reset();
                else
                    renumber_after_removal(win.type_bars->section, removed);
            }
            win.define.define_row.reset();
            break;
        case ItemKind::Material:
            renumber_after_removal(filter.material, removed);
            win.define.define_row.reset();
            break;
        case ItemKind::SlabType:
            renumber_after_removal(ws.draw_slab_type, removed);
            renumber_after_removal(win.aux_grid.aux_slab_type, removed);
            break;
        case ItemKind::Case: {
            // the active case keeps its record when an earlier one goes, else the nearest stays
            std::size_t& active = ws.load_display.active_case;
            // With cases 0 to 2 and case 2 active, removing case 0 gives 1, the same record;
            // removing case 2 leaves 2, which the clamp below brings to 1.
            if (removed < active) --active;
            const std::size_t n = doc.project.cases.size();
            // The empty list is handled apart because n is unsigned and n - 1 would wrap to a huge
            // index.
            active = std::min(active, n == 0 ? std::size_t(0) : n - 1);
            if (ws.case_rename) {
                if (ws.case_rename->index == removed)
                    ws.case_rename.reset();
                else
                    renumber_after_removal(ws.case_rename->index, removed);
            }
            break;
        }
        case ItemKind::Combo:
            // Compared before the renumbering below, which may change the index.
            if (win.combos.combo_editor_index == removed) win.combos.combo_editor_open = false;
            renumber_after_removal(win.combos.combo_editor_index, removed);
            break;
        case ItemKind::Group:
            renumber_after_removal(filter.group, removed);
            break;
        case ItemKind::Foundation:
            break;  // held by the joints only
    }
}

RemoveOutcome delete_item(Document& doc, Workspace& ws, Windows& win, ItemKind kind, std::size_t index) {
    const RemoveOutcome out = remove_item(doc.project, kind, index);
    if (out != RemoveOutcome::Removed) return out;
    touch_project(doc);
    renumber_app_references(doc, ws, win, kind, index);
    return out;
}

}  // namespace tavik
