// The steps the roof window asks for after it has been drawn (apply and remove the roof
// definition, load the roof areas) and the manual roof load. The tool windows' rows are in the
// window table (app/window_table.hpp). Loads in kN/m² per plan area, slopes in degrees.
#pragma once

#include "app/app.hpp"
#include "app/window_table.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- roof window actions

struct ManualRoofItem {
    const char* name;  // with its weight, as the option list shows it
    double weight;     // kN/m² of sloped surface
};
inline constexpr ManualRoofItem k_manual_coverings[] = {
    {"Metal roof sheet (0.05)", 0.05}, {"Genteng metal (0.10)", 0.10}, {"Genteng keramik (0.50)", 0.50},
    {"Genteng beton (0.60)", 0.60},    {"Polycarbonate (0.03)", 0.03},
};
inline constexpr ManualRoofItem k_manual_framings[] = {
    {"Baja ringan (0.10)", 0.10}, {"Rangka kayu (0.15)", 0.15}, {"Rangka baja WF/truss (0.25)", 0.25},
};
inline constexpr double k_roof_ceiling_load = 0.18;  // kN/m², PPPURG 1987: board 0.11 + hangers 0.07

// Dead load per plan area: (covering + framing) / max(cos slope, 0.2) + ceiling + additional.
// The covering and framing weights act on the sloped surface; the cosine is held at 0.2 so that
// a steep roof stays finite. Rows out of range count as the last row.
double manual_roof_dead_load(std::size_t covering, std::size_t framing, double slope_deg, bool ceiling,
                             double extra_dead);
double manual_roof_dead_load(const RoofWindow& w);

// Checkpoint and the stored definition removed; the edited one stays.
void remove_roof(Document& doc, Results& results, Workspace& ws, Session& session);
// Checkpoint; "SDL" (super dead) and "LR" (roof live) found or added; on every target area (the
// selected areas, else every roof area) its loads of those two cases are replaced by qD and Lr.
// Notifies and returns the number of target areas.
std::size_t apply_roof_area_loads(App& app);
// The three in their order: apply, remove, load the roof areas.
void apply_roof_requests(App& app, const RoofRequests& r);

}  // namespace tavik
