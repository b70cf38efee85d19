// The material take-off of the designed structure: concrete volume and formwork per element
// group, reinforcement weight per bar diameter from the five bar schedules (beams, columns, slabs,
// footings, walls), and length and weight
// of the members of other materials per section and material. Recomputed whenever needed, never
// stored; read by the report's appendix E and by the drawings' material sheet.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design_results.hpp"
#include "project/types.hpp"

#include <span>
#include <string>
#include <vector>

namespace tavik {

struct ConcreteGroup {
    std::string name;       // "Pondasi", "Sloof", "Kolom", "Dinding", "Balok" or "Pelat"
    double volume = 0.0;    // m³
    double formwork = 0.0;  // m²
};

struct RebarWeight {
    double dia = 0.0;     // mm, a whole number
    double weight = 0.0;  // kg
};

struct ProfileTotal {
    std::string name;     // "{section} ({material})"
    double length = 0.0;  // m
    double weight = 0.0;  // kg
};

struct Quantities {
    std::vector<ConcreteGroup> concrete;  // in the order above, groups of positive volume only
    std::vector<RebarWeight> rebar;       // ascending diameter
    std::vector<ProfileTotal> profiles;   // ascending name, byte by byte
};

// The take-off of the project with its design; `analysis` (may be null) is only handed on to the
// beam bar schedule. Changes nothing and does not fail.
Quantities compute_quantities(const Project& p, const DesignResults& design, const AnalysisOutput* analysis);
struct BarScheduleRow;
// The same with the bar schedules already worked out (their weights summed per diameter).
Quantities compute_quantities(const Project& p, const DesignResults& design,
                              std::span<const std::span<const BarScheduleRow>> schedules);

}  // namespace tavik
