/*
 * Hands out one bound of a result set and reads stations and reactions from it, trying the patch
 * slot of the frame or joint first. A slot of -1 or an index past the slot list falls back to the
 * analysed table.
 */
#include "design/design_set.hpp"

namespace tavik {

SetHalf DesignSet::half(std::size_t k) const {
    SetHalf h;
    h.table = k == 0 ? &fea::upper(*set) : &fea::lower(*set);
    if (patch && slots) {
        h.slots = slots;
        h.patch = patch;
        h.k = k == 0 ? 0 : 1;
    }
    return h;
}

std::vector<DesignSet> plain_design_sets(std::span<const fea::ResultSet* const> sets) {
    std::vector<DesignSet> out;
    out.reserve(sets.size());
    for (const fea::ResultSet* s : sets) out.push_back(DesignSet{s, nullptr, nullptr});
    return out;
}

std::span<const fea::Six> stations_of(const SetHalf& h, std::size_t frame) {
    if (h.slots && frame < h.slots->frame.size()) {
        const std::int32_t s = h.slots->frame[frame];
        const auto& first = h.patch->first[h.k];
        // The offsets run one past the slots, so slot s needs entry s + 1 as well. With first =
        // {0, 3, 5}, slot 1 covers stations 3 and 4.
        if (s >= 0 && std::size_t(s) + 1 < first.size())
            return std::span(h.patch->stations[h.k])
                .subspan(first[std::size_t(s)], first[std::size_t(s) + 1] - first[std::size_t(s)]);
    }
    if (frame >= h.table->member_forces.size()) return {};
    return h.table->member_forces[frame];
}

const fea::Six* reaction_of(const SetHalf& h, std::size_t joint) {
    if (joint >= h.table->reactions.size()) return nullptr;
    if (h.slots && joint < h.slots->joint.size()) {
        const std::int32_t s = h.slots->joint[joint];
        if (s >= 0 && std::size_t(s) < h.patch->reactions[h.k].size()) return &h.patch->reactions[h.k][std::size_t(s)];
    }
    return &h.table->reactions[joint];
}

}  // namespace tavik
