#include "design/design_set.hpp"

namespace tavik {

SetHalf DesignSet::half(std::size_t k) const {
    SetHalf h;
    h.table = k == 0 ? &set->max : &set->min;
    if (patch && slots) {
        h.slots = slots;
        h.stations = &patch->stations[k == 0 ? 0 : 1];
        h.reactions = &patch->reactions[k == 0 ? 0 : 1];
    }
    return h;
}

std::vector<DesignSet> plain_design_sets(std::span<const fea::ResultSet* const> sets) {
    std::vector<DesignSet> out;
    out.reserve(sets.size());
    for (const fea::ResultSet* s : sets) out.push_back(DesignSet{s, nullptr, nullptr});
    return out;
}

const std::vector<fea::Six>& stations_of(const SetHalf& h, std::size_t frame) {
    static const std::vector<fea::Six> none;
    if (h.slots && frame < h.slots->frame.size()) {
        const std::int32_t s = h.slots->frame[frame];
        if (s >= 0 && std::size_t(s) < h.stations->size()) return (*h.stations)[std::size_t(s)];
    }
    return frame < h.table->member_forces.size() ? h.table->member_forces[frame] : none;
}

const fea::Six* reaction_of(const SetHalf& h, std::size_t joint) {
    if (joint >= h.table->reactions.size()) return nullptr;
    if (h.slots && joint < h.slots->joint.size()) {
        const std::int32_t s = h.slots->joint[joint];
        if (s >= 0 && std::size_t(s) < h.reactions->size()) return &(*h.reactions)[std::size_t(s)];
    }
    return &h.table->reactions[joint];
}

}  // namespace tavik
