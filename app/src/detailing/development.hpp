// Development and lap lengths of one bar size at a member's own concrete and steel: straight
// bars in tension (SNI 2847:2019 §25.4.2.2, bars at clear spacing and cover of at least db with
// the minimum ties or stirrups, uncoated, normal-weight concrete), standard 90° hooks (§25.4.3.1,
// §18.8.5.1 in special-frame joints) and laps (§25.5.2 class B, §25.5.5 in compression). The
// report, the general notes and the member details all read their lengths from here.
// Units: db and lengths mm, fc' and fy MPa.
#pragma once

#include "design/design_results.hpp"
#include "project/names.hpp"

#include <string>
#include <vector>

namespace tavik {

struct DevelopmentLength {
    double db = 0.0;          // mm
    double fc = 0.0;          // MPa
    double fy = 0.0;          // MPa
    double ld = 0.0;          // mm, straight bar, ψt = 1.0, at least 300
    double ld_top = 0.0;      // mm, top bar (more than 300 mm of fresh concrete below), ψt = 1.3
    double ldh = 0.0;         // mm, standard 90° hook, factors 1.0
    double ldh_joint = 0.0;   // mm, hook in a special moment-frame joint, §18.8.5.1
    double lap = 0.0;         // mm, class B tension lap 1.3·ld, at least 300
    double lap_top = 0.0;     // mm, class B tension lap of top bars 1.3·ld_top
    double lap_column = 0.0;  // mm, column bars: the larger of the class B and the compression lap
};

// Every length of bar size db; all zero without a positive fc', fy or db.
DevelopmentLength development_length(double db, double fc, double fy);

// The bar sizes (mm) the design's members use, main bars, ties and stirrups, ascending, each once.
std::vector<double> bar_sizes_used(const DesignResults& d);

}  // namespace tavik
