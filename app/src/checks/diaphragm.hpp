// Floor diaphragms and collectors, SNI 1726:2019 §7.10: per storey and direction of the
// equivalent lateral force the diaphragm force Fpx within its bounds, the unit shear of the
// narrowest section of the floor against the thinnest slab (SNI 2847 §12.5.3.3), and the
// collector force along each line of shear walls with the beam that carries it.
// Units: m, kN, kN/m; bars in mm and mm².
#pragma once

#include "analysis/analysis_output.hpp"
#include "checks/irregular.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <optional>
#include <span>

namespace tavik {

// None when seismic loads are off or the analysis holds no equivalent-lateral-force result.
// `report` is the irregularity report without design results; `plans` the floor rasters taken
// for the run (a storey without one is rasterised here). `d` gives the collector strengths.
std::optional<DiaphragmResults> check_diaphragms(const Project& p, const AnalysisOutput& o, const DesignResults& d,
                                                 const IrregularityReport& report,
                                                 std::span<const FloorPlan> plans = {});

}  // namespace tavik
