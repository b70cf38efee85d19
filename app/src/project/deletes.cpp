/*
 * Removes one item from a project list and repairs the positions and names that point at it.
 * remove_item checks the position against the matching list; then each kind's branch either
 * refuses or erases the item and mends the records that refer to it. Sections, materials and slab
 * types are referred to by position and are refused while in use, whereas cases and combinations
 * are referred to by name, so the terms naming them are dropped. An outcome other than Removed
 * leaves the project unchanged.
 */
#include "project/deletes.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <variant>

namespace tavik {

namespace {

// k must be a valid position; remove_item has checked it before this is reached. Later items move
// down one, so stored positions need renumbering afterwards.
template <class T>
void erase_at(std::vector<T>& list, std::size_t k) {
    list.erase(list.begin() + std::ptrdiff_t(k));
}

template <class List, class Uses>
bool any_uses(const List& list, Uses uses) {
    return std::any_of(std::begin(list), std::end(list), uses);
}

// Past the use check no member holds s, so the renumbering only lowers larger positions and never
// takes its fall back to 0.
RemoveOutcome remove_section(Project& p, std::size_t s) {
    if (any_uses(p.frames, [&](const PFrame& f) { return f.section == s; })) return RemoveOutcome::InUse;
    if (p.sections.size() <= 1) return RemoveOutcome::LastOne;
    erase_at(p.sections, s);
    for (PFrame& f : p.frames) renumber_after_removal(f.section, s);
    return RemoveOutcome::Removed;
}

// Timber rows do not block the removal; only sections and slab types do.
RemoveOutcome remove_material(Project& p, std::size_t m) {
    if (any_uses(p.sections, [&](const FrameSection& s) { return s.material == m; }) ||
        any_uses(p.slab_types, [&](const SlabType& t) { return t.material == m; }))
        return RemoveOutcome::InUse;
    if (p.materials.size() <= 1) return RemoveOutcome::LastOne;
    erase_at(p.materials, m);
    for (FrameSection& s : p.sections) renumber_after_removal(s.material, m);
    for (SlabType& t : p.slab_types) renumber_after_removal(t.material, m);
    // a row kept for the removed material would pass to the next one
    std::erase_if(p.timber, [&](const TimberRef& t) { return t.material == m; });
    for (TimberRef& t : p.timber) renumber_after_removal(t.material, m);
    return RemoveOutcome::Removed;
}

RemoveOutcome remove_slab_type(Project& p, std::size_t t) {
    if (any_uses(p.areas, [&](const PArea& a) { return a.slab == t; })) return RemoveOutcome::InUse;
    if (p.slab_types.size() <= 1) return RemoveOutcome::LastOne;
    erase_at(p.slab_types, t);
    for (PArea& a : p.areas) renumber_after_removal(a.slab, t);
    return RemoveOutcome::Removed;
}

// Drops the terms of kind Term that name `name`.
template <class Term>
void drop_terms(Project& p, const std::string& name) {
    for (PCombo& c : p.combos)
        std::erase_if(c.terms, [&](const ComboTermFactor& t) {
            // The kind is tested as well as the name, since a case and a combination may share a
            // name.
            return std::holds_alternative<Term>(t.term) && term_name(t.term) == name;
        });
}

RemoveOutcome remove_case(Project& p, std::size_t k) {
    // Copied, because erasing moves the next item into this slot and a reference would then read
    // another name.
    const std::string name = p.cases[k].name;
    erase_at(p.cases, k);
    // terms name cases: a case of the same name that remains keeps them
    if (any_uses(p.cases, [&](const PCase& c) { return c.name == name; })) return RemoveOutcome::Removed;
    drop_terms<combo_term::Case>(p, name);
    std::erase_if(p.modal.mass_cases, [&](const MassCase& m) { return m.name == name; });
    return RemoveOutcome::Removed;
}

RemoveOutcome remove_combo(Project& p, std::size_t k) {
    const std::string name = p.combos[k].name;
    erase_at(p.combos, k);
    if (!any_uses(p.combos, [&](const PCombo& c) { return c.name == name; })) drop_terms<combo_term::Combo>(p, name);
    return RemoveOutcome::Removed;
}

// No use check is needed: a joint's foundation is optional, so the renumbering clears it where it
// was f.
RemoveOutcome remove_foundation(Project& p, std::size_t f) {
    erase_at(p.foundations, f);
    for (PJoint& j : p.joints) renumber_after_removal(j.foundation, f);
    return RemoveOutcome::Removed;
}

std::size_t item_count(const Project& p, ItemKind kind) {
    switch (kind) {
        case ItemKind::Section:
            return p.sections.size();
        case ItemKind::Material:
            return p.materials.size();
        case ItemKind::SlabType:
            return p.slab_types.size();
        case ItemKind::Case:
            return p.cases.size();
        case ItemKind::Combo:
            return p.combos.size();
        case ItemKind::Group:
            return p.groups.size();
        case ItemKind::Foundation:
            return p.foundations.size();
    }
    // A kind outside the enum counts as an empty list, which makes remove_item report Missing.
    return 0;
}

}  // namespace

RemoveOutcome remove_item(Project& p, ItemKind kind, std::size_t index) {
    if (index >= item_count(p, kind)) return RemoveOutcome::Missing;
    switch (kind) {
        case ItemKind::Section:
            return remove_section(p, index);
        case ItemKind::Material:
            return remove_material(p, index);
        case ItemKind::SlabType:
            return remove_slab_type(p, index);
        case ItemKind::Case:
            return remove_case(p, index);
        case ItemKind::Combo:
            return remove_combo(p, index);
        case ItemKind::Group:
            erase_at(p.groups, index);
            return RemoveOutcome::Removed;
        case ItemKind::Foundation:
            return remove_foundation(p, index);
    }
    return RemoveOutcome::Missing;
}

// With item 2 removed, 5 becomes 4, 1 stays 1 and 2 itself becomes 0.
void renumber_after_removal(std::size_t& ref, std::size_t removed) {
    if (ref > removed)
        --ref;
    else if (ref == removed)
        ref = 0;
}

// With item 2 removed, 5 becomes 4 and 2 becomes empty; an empty reference stays empty.
void renumber_after_removal(std::optional<std::size_t>& ref, std::size_t removed) {
    if (!ref) return;
    if (*ref > removed)
        --*ref;
    else if (*ref == removed)
        ref.reset();
}

}  // namespace tavik
