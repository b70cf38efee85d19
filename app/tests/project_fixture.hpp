// Small project builders shared by the tests: a joint, a member, an area and a load case
// appended to a project, each returning its index.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "types.hpp"

namespace tavik::fixture {

inline std::size_t joint(Project& p, double x, double y, double z, bool fixed = false) {
    PJoint j;
    j.pos = {x, y, z};
    if (fixed) j.restraint = {true, true, true, true, true, true};
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

inline std::size_t frame(Project& p, std::size_t i, std::size_t j, std::size_t section = 0) {
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    p.frames.push_back(f);
    return p.frames.size() - 1;
}

inline std::size_t area(Project& p, std::vector<std::size_t> joints, Distribution dist = Distribution::TwoWay) {
    PArea a;
    a.joints = std::move(joints);
    a.dist = dist;
    p.areas.push_back(a);
    return p.areas.size() - 1;
}

inline std::size_t add_case(Project& p, const std::string& name, CaseKind kind, double sw = 0.0) {
    PCase c;
    c.name = name;
    c.kind = kind;
    c.self_weight = sw;
    p.cases.push_back(c);
    return p.cases.size() - 1;
}

}  // namespace tavik::fixture
