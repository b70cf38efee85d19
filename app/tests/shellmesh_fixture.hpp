// Small project builders shared by the shell-meshing tests and benchmark: a base project with
// one concrete material, slab type, beam section and dead case, joints and members added one by
// one, and the analysis model of a project as the model builder makes it, enough for meshing.
#pragma once

#include "model.hpp"
#include "types.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tavik::shellmesh_fixture {

inline SlabType slab_type(std::string name, std::size_t material, double thickness_mm) {
    SlabType s;
    s.name = std::move(name);
    s.material = material;
    s.thickness_mm = thickness_mm;
    return s;
}

inline FrameSection rect_section(std::string name, double b, double h) {
    FrameSection s;
    s.name = std::move(name);
    s.shape = shape::Rect{b, h};
    return s;
}

inline PCase load_case(std::string name, CaseKind kind, double self_weight, std::vector<AreaLoad> area_loads = {}) {
    PCase c;
    c.name = std::move(name);
    c.kind = kind;
    c.self_weight = self_weight;
    c.area_loads = std::move(area_loads);
    return c;
}

// A project with one concrete material, one 120 mm slab type, a 300×500 beam section and a
// dead load case.
inline Project base_project(double mesh = 1.0) {
    Project p;
    p.materials.push_back(fea::concrete_material("K30", 30.0));
    p.slab_types.push_back(slab_type("S120", 0, 120.0));
    p.sections.push_back(rect_section("B300x500", 300.0, 500.0));
    p.cases.push_back(load_case("DEAD", CaseKind::Dead, 1.0));
    p.design.mesh_size = mesh;
    return p;
}

inline std::size_t add_joint(Project& p, Vec3 pos, std::array<bool, 6> restraint = {}) {
    PJoint j;
    j.pos = pos;
    j.restraint = restraint;
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

inline std::size_t add_frame(Project& p, std::size_t i, std::size_t j) {
    PFrame f;
    f.i = i;
    f.j = j;
    p.frames.push_back(f);
    return p.frames.size() - 1;
}

// The analysis model of a project as the model builder makes it, enough for meshing: joints,
// materials, sections, members (pinned ends and rigid zones), cases with member loads.
inline fea::FeModel model_of(const Project& p) {
    fea::FeModel m;
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        fea::FeJoint j;
        j.name = std::to_string(k + 1);
        j.pos = p.joints[k].pos;
        j.spring = p.joints[k].spring;
        j.restraint = p.joints[k].restraint;
        m.joints.push_back(j);
    }
    m.materials = p.materials;
    for (const auto& s : p.sections) {
        const auto& r = std::get<shape::Rect>(s.shape);
        m.sections.push_back({s.name, s.material, fea::rect_props(r.b, r.h)});
    }
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const auto& f = p.frames[k];
        fea::FeMember e;
        e.name = std::to_string(k + 1);
        e.i = f.i;
        e.j = f.j;
        e.section = f.section;
        e.angle = f.beta;
        e.truss = f.truss;
        e.releases[4] = e.releases[5] = f.release_i;
        e.releases[10] = e.releases[11] = f.release_j;
        e.offset_i.x = f.rigid_i;
        e.offset_j.x = -f.rigid_j;
        m.frames.push_back(e);
    }
    for (const auto& c : p.cases) {
        fea::FeCase fc;
        fc.name = c.name;
        fc.kind = c.kind;
        fc.self_weight = c.self_weight;
        for (const auto& fl : c.frame_loads) fc.frame_loads.emplace_back(fl.load, fl.frame);
        m.cases.push_back(fc);
    }
    return m;
}

}  // namespace tavik::shellmesh_fixture
