// Edits of the model's areas: splitting four-joint panels along the frames that cross them,
// making slabs shells, and hanging shear walls under beams. The caller takes the undo
// checkpoint and tells the user. Lengths in m.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavik {

struct PanelSplit {
    std::size_t splits = 0;
    // areas left unsplit because an opening lies across the cut, ascending, each once
    std::vector<std::size_t> straddled;
};
// Splits every four-joint area across which a frame runs from one edge to the opposite one at
// the same relative position, repeatedly. Each opening goes to the half that holds it,
// measured again from that half's first corner.
PanelSplit split_panels_along_frames(Project& p);

// The areas of the set (empty: all) of kind Slab or Deck with four joints become shells;
// returns how many. Indices past the area list are passed over.
std::uint32_t slabs_to_shell(Project& p, const IndexSet& areas);

// The members of the set that can carry a wall: inside the lists, not vertical, by index.
std::vector<std::size_t> wall_beams(const Project& p, const IndexSet& frames);
// One wall area under every beam, hanging to the next joint level below its lower end, of the
// first Wall slab type (else a new "Dinding beton 250" of the first concrete material, with
// `default_concrete` added when the project has none). A wall on the same joints as an
// existing area is not added again; returns how many were made.
std::size_t add_walls_under_beams(Project& p, const std::vector<std::size_t>& beams, const Material& default_concrete);

}  // namespace tavik
