// The general notes sheet "CATATAN UMUM": codes, materials, covers, design loads, seismic data,
// soil, the development and lap lengths, detailing and construction notes and the legend, flowed
// in columns over as many notes sheets as they need.
#pragma once

#include "drawing/drawings.hpp"

#include <string>
#include <vector>

namespace tavik {

// The three line lists (sections 1–4, 5–7, 8–10); an empty line ends a paragraph. The
// development table has a row for every bar size of the design, else for D10 to D25.
std::vector<std::vector<std::string>> general_note_lists(const Project& p, const DesignResults* d = nullptr);
// One row of the development-length table for bar diameter db (mm): ld, ld of top bars, ldh and
// the class B lap of top bars (`development_length`).
std::string development_length_row(double db, double fy, double fc);
// ldh of a standard 90° hook, mm: max(0.24·fy·db/√fc', 8·db, 150) (§25.4.3.1, factors 1).
double hook_length(double db, double fy, double fc);
// fc' of the development lengths: the weakest concrete of the members; without concrete members
// the strongest concrete material, never below 20 MPa.
double notes_concrete_strength(const Project& p);

void draw_general_notes(DrawingBuild& b);

}  // namespace tavik
