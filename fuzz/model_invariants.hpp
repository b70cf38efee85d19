// What every model an outside file gives must hold, for the fuzz targets: an abort on a fault.
#pragma once

#include "checks/plausibility.hpp"
#include "project/types.hpp"

#include <cmath>
#include <cstdlib>

namespace fuzz {

inline void require(bool ok) {
    if (!ok) std::abort();
}

// Every joint within the plausible coordinates (finite too), every member between two distinct
// joints apart and on a section of the project.
inline void require_sound_members(const tavik::Project& p) {
    for (const tavik::PJoint& j : p.joints)
        for (const double c : {j.pos.x, j.pos.y, j.pos.z}) require(tavik::plausible(tavik::Quantity::Coordinate, c));
    for (const tavik::PFrame& f : p.frames) {
        require(f.i < p.joints.size() && f.j < p.joints.size() && f.i != f.j && f.section < p.sections.size());
        const tavik::Vec3 &a = p.joints[f.i].pos, &b = p.joints[f.j].pos;
        require(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) > 0.0);
    }
}

}  // namespace fuzz
