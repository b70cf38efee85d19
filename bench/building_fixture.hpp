// Regular test buildings for the benchmarks: N storeys of a × b bays of 6 m × 6 m, 3.5 m
// storeys, fixed bases, 400 × 400 columns and 300 × 600 beams of K-300 concrete, optionally
// 150 mm slab shells meshed in every bay. Geometry only: each benchmark adds its own cases,
// diaphragms and mass settings. Units: kN, m.
#pragma once

#include "model.hpp"

#include <cstddef>
#include <string>

namespace bench {

struct Building {
    int storeys = 1;
    int bays_x = 1;
    int bays_y = 1;
    int slab_mesh = 0;  // shell divisions per bay side; 0 = no slabs
};

inline constexpr double k_bay = 6.0;     // m
inline constexpr double k_storey = 3.5;  // m

// Joint numbering of the building: level by level, row by row along x.
struct BuildingGrid {
    int nx = 0;  // joints along x on one level
    int ny = 0;  // joints along y on one level
    std::size_t id(int level, int ix, int iy) const {
        return std::size_t((level * ny + iy) * nx + ix);
    }
};

inline BuildingGrid building_grid(const Building& b) {
    const int sub = b.slab_mesh > 0 ? b.slab_mesh : 1;
    return {b.bays_x * sub + 1, b.bays_y * sub + 1};
}

// Joints, then per storey its columns, the beams along x, the beams along y and its slab shells.
inline fea::FeModel building_frame(const Building& b) {
    fea::FeModel m;
    m.materials.push_back(fea::concrete_material("K-300", 25.0));
    auto section = [&](const char* name, double w, double h) {
        fea::FeSection s;
        s.name = name;
        s.props = fea::rect_props(w, h);
        m.sections.push_back(s);
    };
    section("K40", 400, 400);
    section("B30x60", 300, 600);
    const int sub = b.slab_mesh > 0 ? b.slab_mesh : 1;
    const BuildingGrid g = building_grid(b);
    const double step = k_bay / sub;
    for (int level = 0; level <= b.storeys; ++level)
        for (int iy = 0; iy < g.ny; ++iy)
            for (int ix = 0; ix < g.nx; ++ix) {
                fea::FeJoint j;
                j.name = std::to_string(m.joints.size() + 1);
                j.pos = {ix * step, iy * step, level * k_storey};
                if (level == 0) j.restraint.fill(true);
                m.joints.push_back(j);
            }
    auto frame = [&](std::size_t i, std::size_t j, std::size_t sec) {
        fea::FeMember f;
        f.i = i;
        f.j = j;
        f.section = sec;
        m.frames.push_back(f);
    };
    for (int level = 1; level <= b.storeys; ++level) {
        for (int iy = 0; iy < g.ny; iy += sub)
            for (int ix = 0; ix < g.nx; ix += sub) frame(g.id(level - 1, ix, iy), g.id(level, ix, iy), 0);
        for (int iy = 0; iy < g.ny; ++iy)
            for (int ix = 0; ix + 1 < g.nx; ++ix)
                if (iy % sub == 0) frame(g.id(level, ix, iy), g.id(level, ix + 1, iy), 1);
        for (int ix = 0; ix < g.nx; ++ix)
            for (int iy = 0; iy + 1 < g.ny; ++iy)
                if (ix % sub == 0) frame(g.id(level, ix, iy), g.id(level, ix, iy + 1), 1);
        if (b.slab_mesh > 0)
            for (int iy = 0; iy + 1 < g.ny; ++iy)
                for (int ix = 0; ix + 1 < g.nx; ++ix) {
                    fea::FeShell s;
                    s.joints = {g.id(level, ix, iy), g.id(level, ix + 1, iy),
                                g.id(level, ix + 1, iy + 1), g.id(level, ix, iy + 1)};
                    s.thickness = 0.15;
                    m.shells.push_back(s);
                }
    }
    return m;
}

// A uniform gravity load w (kN/m) on every beam (every horizontal member), in member order.
inline void load_beams(const fea::FeModel& m, fea::FeCase& c, double w) {
    for (std::size_t k = 0; k < m.frames.size(); ++k)
        if (m.joints[m.frames[k].i].pos.z == m.joints[m.frames[k].j].pos.z)
            c.frame_loads.push_back({fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, w, w}, k});
}

}  // namespace bench
