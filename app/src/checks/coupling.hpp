// Coupling beams between shear-wall piers, SNI 2847:2019 §18.10.7: the wall part above an
// opening (shear from the wall's shells across a cut at mid-opening) and short concrete beams
// lying in the plane of walls at both ends; diagonal or conventional reinforcement. Units: mm,
// kN, kN·m, MPa.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <span>
#include <vector>

namespace tavik {

struct CouplingInput {
    double ln = 0.0, h = 0.0, bw = 0.0;  // mm
    double fc = 0.0;                     // MPa
    double fy = 0.0, fyt = 0.0;          // MPa
    double vu = 0.0;                     // kN
    double mu = 0.0;                     // kN·m
    bool special = false;                // special detailing: seismic on and ductility 2
};

// The reinforcement of one coupling beam; area, frame and label are left to the caller.
CouplingBeamDesign design_coupling_beam(const CouplingInput& in);

// Wall-opening beams first, then frame beams.
std::vector<CouplingBeamDesign> check_coupling_beams(const Project& p, const AnalysisOutput& o,
                                                     std::span<const DesignSet> sets);

}  // namespace tavik
