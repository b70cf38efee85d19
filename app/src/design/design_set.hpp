// The result sets that member design and the special checks read: an analysed set, seen through
// an optional patch that replaces the station forces of some frames and the reactions of some
// joints (the live-load reduction), so that nothing but the replaced parts is ever copied.
// Readers go through `stations_of` and `reaction_of`; displacements and shell forces are never
// replaced and are read from the analysed table. Units: kN, kN·m, m.
#pragma once

#include "results.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// Which frames and joints the patches of one run replace: the slot of each in every patch, or -1.
struct PatchSlots {
    std::vector<std::int32_t> frame;  // per project frame
    std::vector<std::int32_t> joint;  // per project joint
};

// The replaced parts of one set; [0] the upper-bound half, [1] the lower-bound half. The
// stations of the slots lie one after another, slot s from first[s] to first[s + 1].
struct SetPatch {
    std::array<std::vector<fea::Six>, 2> stations;
    std::array<std::vector<std::uint32_t>, 2> first;  // one per slot and one more
    std::array<std::vector<fea::Six>, 2> reactions;   // by slot
};

// One half (bound) of a design set.
struct SetHalf {
    const fea::Results* table = nullptr;  // not owned
    const PatchSlots* slots = nullptr;    // not owned; null: nothing replaced
    const SetPatch* patch = nullptr;      // not owned; null: nothing replaced
    std::size_t k = 0;                    // which half of the patch
};

struct DesignSet {
    const fea::ResultSet* set = nullptr;  // not owned
    const PatchSlots* slots = nullptr;    // not owned; null with `patch`
    const SetPatch* patch = nullptr;      // not owned; null: the set as analysed

    const std::string& name() const { return set->name; }
    fea::ResultKind kind() const { return set->kind; }
    SetHalf half(std::size_t k) const;  // 0 upper bound, 1 lower bound
    SetHalf max() const { return half(0); }
    SetHalf min() const { return half(1); }
};

// The sets as analysed.
std::vector<DesignSet> plain_design_sets(std::span<const fea::ResultSet* const> sets);

// The station list of a frame; empty when the table has none for it.
std::span<const fea::Six> stations_of(const SetHalf& h, std::size_t frame);
// The reaction of a joint; nullptr when the table has none for it.
const fea::Six* reaction_of(const SetHalf& h, std::size_t joint);
inline const std::vector<fea::Six>& displacements_of(const SetHalf& h) { return h.table->displacements; }
inline const std::vector<std::array<double, 8>>& shell_forces_of(const SetHalf& h) { return h.table->shell_forces; }

}  // namespace tavik
