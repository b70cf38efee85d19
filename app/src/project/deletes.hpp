// Removing a section, material, slab type, load case, combination, group or foundation type
// from the project, with every project record that refers to it renumbered or cleared in the
// same step; and the renumbering of an index held outside the project. Callers take the undo
// checkpoint first; the application state's own references are renumbered in app/.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

enum class ItemKind : std::uint8_t { Section, Material, SlabType, Case, Combo, Group, Foundation };
inline constexpr std::size_t k_n_item_kinds = 7;

enum class RemoveOutcome : std::uint8_t {
    Removed,
    Missing,  // no such item
    InUse,    // a member, section, slab type or area still uses it
    LastOne,  // the last section, material or slab type stays
};

// Sections: members must not use it. Materials: no section or slab type may use it; its timber
// row goes with it. Slab types: no area may use it. Load cases and combinations: the terms of
// combinations (and the modal mass rows of a case) that name it are dropped, unless another
// item of the same name remains. Groups: nothing refers to them. Foundation types: joints that
// used it go back to the design default.
RemoveOutcome remove_item(Project& p, ItemKind kind, std::size_t index);

// An index into a list from which `removed` went: later items move down one, the removed item
// itself falls back to the first item (a plain index) or to none (an optional one).
void renumber_after_removal(std::size_t& ref, std::size_t removed);
void renumber_after_removal(std::optional<std::size_t>& ref, std::size_t removed);

}  // namespace tavik
