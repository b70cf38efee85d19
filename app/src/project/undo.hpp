// Whole-project copies: every record is a value, and the undo and redo stacks hold copies.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <vector>

namespace tavik {

// Every record is a value: a copy shares nothing with its source.
Project clone_project(const Project& p);
Group clone_group(const Group& g);
PArea clone_area(const PArea& a);
PCase clone_case(const PCase& c);
PCombo clone_combo(const PCombo& c);
AuxGrid clone_aux_grid(const AuxGrid& g);

inline constexpr std::size_t k_undo_limit = 60;  // copies kept on the undo stack

// Whole-project copies for undo and redo, newest last.
struct UndoStacks {
    std::vector<Project> undo_stack;  // at most k_undo_limit
    std::vector<Project> redo_stack;
};

// Pushes a copy of `current` on the undo stack (dropping the oldest beyond the limit) and
// empties the redo stack.
void push_checkpoint(UndoStacks& s, const Project& current);
// Restores the newest copy of the undo stack into `current`, which goes on the redo stack.
// False (and nothing changed) when there is nothing to undo.
bool undo(UndoStacks& s, Project& current);
// The reverse of `undo`. False when there is nothing to redo.
bool redo(UndoStacks& s, Project& current);

}  // namespace tavik
