// The rebuild of the generated seismic cases and load combinations from the project's own cases
// and settings, as loading a file, the seismic and wind windows and the wizard ask for it. Needs
// only the case list, not the finite-element model.
#pragma once

#include <string>
#include <utility>

#include "base/text.hpp"
#include "project/types.hpp"

namespace tavik {

// The seismic cases the settings ask for ("EX", "EY", the eccentric and torsion variants) made or
// marked in the project, and the live-load factor of the modal mass source.
void ensure_quake_cases(Project& p);

// Rebuilds the automatic combinations from the project's cases and settings; manual ones are kept.
void regenerate_combos(Project& p);

// Whether the 100/30 orthogonal combination applies, and why.
std::pair<bool, std::string> orthogonal_requirement(const Project& p, Lang lang = Lang::Id);

}  // namespace tavik
