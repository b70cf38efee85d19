// Operations on the project document: new-project defaults and the default library, whole
// project copies with the undo and redo checkpoints, and the model queries and edits every
// editor stands on (find/add/delete with renumbering, divide, split, merge, generators, level
// loads, combination terms, member end offsets). Units: kN, m, kPa; section sizes in mm.
#pragma once

#include "types.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- new project

// A new project with its default settings and the default library.
Project new_project();

// Adds the missing parts of the default library: materials, sections (by name), slab types
// and the three basic load cases. A second call adds nothing.
void default_library(Project& p);

// ---------------------------------------------------------------- copies and undo

// Every record is a value: a copy shares nothing with its source.
Project clone_project(const Project& p);
Group clone_group(const Group& g);
PArea clone_area(const PArea& a);
PCase clone_case(const PCase& c);
PCombo clone_combo(const PCombo& c);
AuxGrid clone_aux_grid(const AuxGrid& g);

inline constexpr std::size_t k_undo_limit = 60;  // copies kept on the undo stack

// Pushes a copy of `current` on `undo_stack` (dropping the oldest beyond the limit) and
// empties `redo_stack`.
void push_checkpoint(const Project& current, std::vector<Project>& undo_stack,
                     std::vector<Project>& redo_stack);

// The checkpoints and undo/redo work on the application state, any record with the fields
// `project`, `undo_stack`, `redo_stack` (lists of Project), `analysis` and `design` (optional
// results) and `view_mode` (0 model, 1 loads, 2 results). They are templates so that this
// module needs nothing of the analysis and design modules.

// Drops the analysis and design results when an analysis is present; results view → model.
template <class App>
void drop_results(App& app) {
    if (!app.analysis) return;
    app.analysis.reset();
    app.design.reset();
    if (app.view_mode == 2) app.view_mode = 0;
}

// Checkpoint before an edit that keeps the shown results meaningful.
template <class App>
void push_undo_keep_results(App& app) {
    push_checkpoint(app.project, app.undo_stack, app.redo_stack);
}

// Checkpoint before an edit: the results become stale and are dropped.
template <class App>
void push_undo(App& app) {
    push_undo_keep_results(app);
    drop_results(app);
}

// Restores the newest copy of the undo stack; the current project goes on the redo stack.
// The results describe the project that was left, so they are dropped. False when there is
// nothing to undo.
template <class App>
bool undo(App& app) {
    if (app.undo_stack.empty()) return false;
    app.redo_stack.push_back(std::move(app.project));
    app.project = std::move(app.undo_stack.back());
    app.undo_stack.pop_back();
    drop_results(app);
    return true;
}

// The reverse of `undo`. False when there is nothing to redo.
template <class App>
bool redo(App& app) {
    if (app.redo_stack.empty()) return false;
    app.undo_stack.push_back(std::move(app.project));
    if (app.undo_stack.size() > k_undo_limit) app.undo_stack.erase(app.undo_stack.begin());
    app.project = std::move(app.redo_stack.back());
    app.redo_stack.pop_back();
    drop_results(app);
    return true;
}

}  // namespace tavik
