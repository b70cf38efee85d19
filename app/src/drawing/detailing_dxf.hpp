// The member detailing drawing "Detailing.dxf" as DXF R12: the reinforced cross-sections of every
// designed concrete beam (one per design zone, in blocks of twelve beams) and column (hoop, bars,
// crossties), at full size in millimetres, with their labels and their clear cover dimensioned;
// a member of a type is drawn with its type's bars and layers under the type's mark and its own
// number ("B3 #41").
#pragma once

#include "design/design_results.hpp"
#include "project/types.hpp"

#include <string>

namespace tavik {

// The whole file; a design without concrete beams or columns gives the layer table alone.
std::string export_detailing_dxf(const Project& p, const DesignResults& d);

}  // namespace tavik
