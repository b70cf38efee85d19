/*
 * Keeps the undo and redo history as two stacks of whole projects, newest at the back of each. A
 * checkpoint has to be pushed before the project is edited, because undo brings back exactly what
 * was pushed. Undo and redo pass the live project between the stacks by moves, without copying it.
 */
#include "project/undo.hpp"

#include "base/format.hpp"
#include "project/joint_index.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

Project clone_project(const Project& p) { return p; }
Group clone_group(const Group& g) { return g; }
PArea clone_area(const PArea& a) { return a; }
PCase clone_case(const PCase& c) { return c; }
PCombo clone_combo(const PCombo& c) { return c; }
AuxGrid clone_aux_grid(const AuxGrid& g) { return g; }

namespace {

void push_limited(std::vector<Project>& stack, Project p) {
    stack.push_back(std::move(p));
    // With 60 copies kept, the 61st push erases the front one, so the back stays the newest.
    if (stack.size() > k_undo_limit) stack.erase(stack.begin());
}

}  // namespace

void push_checkpoint(UndoStacks& s, const Project& current) {
    push_limited(s.undo_stack, clone_project(current));
    s.redo_stack.clear();
}

bool undo(UndoStacks& s, Project& current) {
    if (s.undo_stack.empty()) return false;
    // The live project has to be moved out before the next line overwrites it.
    s.redo_stack.push_back(std::move(current));
    current = std::move(s.undo_stack.back());
    s.undo_stack.pop_back();
    return true;
}

bool redo(UndoStacks& s, Project& current) {
    if (s.redo_stack.empty()) return false;
    push_limited(s.undo_stack, std::move(current));
    current = std::move(s.redo_stack.back());
    s.redo_stack.pop_back();
    return true;
}

}  // namespace tavik
