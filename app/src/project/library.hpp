// A new project with its default settings, the default library of materials, sections, slab
// types and load cases, and the material constants the analysis and the design read.
#pragma once

#include "project/types.hpp"

#include <array>

namespace tavik {

// A new project with its default settings and the default library.
Project new_project();

// Adds the missing parts of the default library: materials, sections (by name), slab types
// and the three basic load cases. A second call adds nothing.
void default_library(Project& p);

// The material as the analysis and the design read it, the one place its constants are derived:
// unless entered by hand (`manual`), steel takes E 200 GPa, ν 0.3, 77 kN/m³ and fu from its grade,
// and concrete takes E = 4700 √fc' (when fc' > 0), ν 0.2 and 24 kN/m³. Other kinds stay as stored.
Material analysis_material(const Material& m);

}  // namespace tavik
