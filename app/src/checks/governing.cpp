#include "checks/governing.hpp"

#include "base/format.hpp"

#include <vector>

namespace tavik {

GoverningCheck wall_governing_check(const WallDesign& w) {
    std::vector<GoverningCheck> checks = {
        {"Geser", "Vu = " + fixed(w.vu, 1) + " kN, φVn = " + fixed(w.phi_vn, 1) + " kN", w.ratio_shear},
        {"Aksial–lentur", "Pu = " + fixed(w.pu, 1) + " kN, Mu = " + fixed(w.mu, 1) + " kNm", w.ratio_pm},
    };
    if (w.boundary && w.boundary->required && !w.boundary->thickness_ok && w.tw > 0.0)
        checks.push_back({"Tebal elemen batas",
                          "t = " + fixed(w.tw, 0) + " mm < hu/16 = " + fixed(w.boundary->t_min, 0) + " mm",
                          w.boundary->t_min / w.tw});
    const GoverningCheck* best = &checks.front();
    for (const GoverningCheck& c : checks)
        if (c.ratio > best->ratio) best = &c;
    // the design stops at a missing size or strength and marks the wall: its note says why
    if (w.ratio > best->ratio) return {"Data", w.notes, w.ratio};
    return *best;
}

}  // namespace tavik
