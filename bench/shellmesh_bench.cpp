// Meshing the slabs and walls of a 20-storey building (5 × 5 bays of 6 m, 3.5 m storeys, a
// walled core in the middle bay) at 1.0 m and 0.5 m: nodes, shells, pieces and time.
#include "shellmesh.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tavik;

struct Building {
    Project project;
    fea::FeModel model;
};

SlabType slab_type(std::string name, std::size_t material, double thickness_mm) {
    SlabType s;
    s.name = std::move(name);
    s.material = material;
    s.thickness_mm = thickness_mm;
    return s;
}

FrameSection rect_section(std::string name, double b, double h) {
    FrameSection s;
    s.name = std::move(name);
    s.shape = shape::Rect{b, h};
    return s;
}

PCase load_case(std::string name, CaseKind kind, double self_weight, std::vector<AreaLoad> area_loads = {}) {
    PCase c;
    c.name = std::move(name);
    c.kind = kind;
    c.self_weight = self_weight;
    c.area_loads = std::move(area_loads);
    return c;
}

PFrame member(std::size_t i, std::size_t j) {
    PFrame f;
    f.i = i;
    f.j = j;
    return f;
}

Building twenty_storeys(double mesh) {
    constexpr int nb = 5, storeys = 20;
    constexpr double bay = 6.0, storey = 3.5;
    Project p;
    p.materials.push_back(fea::concrete_material("K30", 30.0));
    p.slab_types.push_back(slab_type("S120", 0, 120.0));
    p.sections.push_back(rect_section("K", 500.0, 500.0));
    p.cases.push_back(load_case("DEAD", CaseKind::Dead, 1.0));
    p.design.mesh_size = mesh;
    const auto jid = [&](int x, int y, int z) { return std::size_t((z * (nb + 1) + y) * (nb + 1) + x); };
    for (int z = 0; z <= storeys; ++z)
        for (int y = 0; y <= nb; ++y)
            for (int x = 0; x <= nb; ++x) {
                PJoint j;
                j.pos = {x * bay, y * bay, z * storey};
                if (z == 0) j.restraint = {true, true, true, true, true, true};
                p.joints.push_back(j);
            }
    for (int z = 1; z <= storeys; ++z) {
        for (int y = 0; y <= nb; ++y)
            for (int x = 0; x <= nb; ++x) {
                p.frames.push_back(member(jid(x, y, z - 1), jid(x, y, z)));
                if (x < nb) p.frames.push_back(member(jid(x, y, z), jid(x + 1, y, z)));
                if (y < nb) p.frames.push_back(member(jid(x, y, z), jid(x, y + 1, z)));
            }
        for (int y = 0; y < nb; ++y)
            for (int x = 0; x < nb; ++x) {
                PArea a;
                a.joints = {jid(x, y, z), jid(x + 1, y, z), jid(x + 1, y + 1, z), jid(x, y + 1, z)};
                a.shell = true;
                p.areas.push_back(a);
                p.cases[0].area_loads.push_back({p.areas.size() - 1, 2.5});
            }
        const int c = nb / 2;  // core walls around the middle bay
        const std::size_t ring[] = {jid(c, c, z), jid(c + 1, c, z), jid(c + 1, c + 1, z), jid(c, c + 1, z)};
        const std::size_t below[] = {jid(c, c, z - 1), jid(c + 1, c, z - 1), jid(c + 1, c + 1, z - 1),
                                     jid(c, c + 1, z - 1)};
        for (int k = 0; k < 4; ++k) {
            PArea w;
            w.joints = {below[k], below[(k + 1) % 4], ring[(k + 1) % 4], ring[k]};
            w.kind = AreaKind::Wall;
            p.areas.push_back(w);
        }
    }
    fea::FeModel m;
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        fea::FeJoint j;
        j.name = std::to_string(k + 1);
        j.pos = p.joints[k].pos;
        j.restraint = p.joints[k].restraint;
        m.joints.push_back(j);
    }
    m.materials = p.materials;
    m.sections.push_back({"K", 0, fea::rect_props(500.0, 500.0)});
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        fea::FeMember f;
        f.name = std::to_string(k + 1);
        f.i = p.frames[k].i;
        f.j = p.frames[k].j;
        m.frames.push_back(f);
    }
    fea::FeCase dead;
    dead.name = "DEAD";
    dead.self_weight = 1.0;
    m.cases.push_back(dead);
    return {std::move(p), std::move(m)};
}

void BM_MeshTwentyStoreys(benchmark::State& state) {
    const double mesh = double(state.range(0)) / 10.0;
    const Building b = twenty_storeys(mesh);
    std::size_t nodes = 0, shells = 0, pieces = 0;
    for (auto _ : state) {
        fea::FeModel m = b.model;
        std::vector<std::string> warnings;
        const auto map = mesh_areas(b.project, m, warnings);
        benchmark::DoNotOptimize(map);
        nodes = m.joints.size();
        shells = m.shells.size();
        pieces = m.frames.size();
    }
    state.counters["joints"] = double(nodes);
    state.counters["shells"] = double(shells);
    state.counters["frames"] = double(pieces);
    state.counters["members"] = double(b.model.frames.size());
}
BENCHMARK(BM_MeshTwentyStoreys)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
