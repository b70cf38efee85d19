// Adding a generated model to the current one: definitions merged by name, joints and members
// once.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "project/edits.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

using namespace wizard_kit;

// ================================================================ adding to the current model

namespace {

// The entry of index i in an index map; an index past its end takes the last entry.
std::size_t mapped(const std::vector<std::size_t>& map, std::size_t i) {
    return map.empty() ? i : map[std::min(i, map.size() - 1)];
}

// Each record matched by name in `into`, else appended after `adjust`; the index map.
template <class T, class Adjust>
std::vector<std::size_t> merge_by_name(const std::vector<T>& from, std::vector<T>& into, Adjust adjust) {
    std::vector<std::size_t> map;
    for (const T& r : from) {
        if (const auto k = named(into, r.name)) {
            map.push_back(*k);
            continue;
        }
        T copy = r;
        adjust(copy);
        into.push_back(std::move(copy));
        map.push_back(into.size() - 1);
    }
    return map;
}

}  // namespace

void add_generated_model(const GeneratorContext& ctx, Project& into) {
    const Project& g = ctx.project;
    const WizardParams& w = ctx.params;
    const double th = w.rotation_deg * k_deg;
    const double c = std::cos(th), s = std::sin(th);

    // 1.–3. definitions matched by name
    const std::vector<std::size_t> mat_map = merge_by_name(g.materials, into.materials, [](auto&) {});
    const auto material_of = [&](auto& r) { r.material = mapped(mat_map, r.material); };
    const std::vector<std::size_t> sec_map = merge_by_name(g.sections, into.sections, material_of);
    const std::vector<std::size_t> slab_map = merge_by_name(g.slab_types, into.slab_types, material_of);
    std::vector<std::size_t> joint_map, frame_map, area_map;

    // 4. joints turned and placed; coinciding ones shared
    ModelLookup look = build_model_lookup(into);
    const bool quarter = std::abs(s) > 0.5;
    for (const auto& j : g.joints) {
        const Vec3 at{w.origin_x + c * j.pos.x - s * j.pos.y, w.origin_y + s * j.pos.x + c * j.pos.y,
                      j.pos.z + w.origin_z};
        const std::size_t before = into.joints.size();
        const std::size_t k = joint_at_or_add(into, look, at);
        if (k == before) {  // a new joint takes the working joint's supports
            PJoint& nj = into.joints[k];
            nj.restraint = j.restraint;
            nj.spring = j.spring;
            if (quarter) {
                std::swap(nj.restraint[0], nj.restraint[1]);
                std::swap(nj.restraint[3], nj.restraint[4]);
                std::swap(nj.spring[0], nj.spring[1]);
                std::swap(nj.spring[3], nj.spring[4]);
            }
        }
        joint_map.push_back(k);
    }

    // 5. members not doubled, each with all its fields
    for (const auto& f : g.frames) {
        const std::size_t a = joint_map.at(f.i), b = joint_map.at(f.j);
        const auto added = add_frame_once(into, look, a, b, sec_map.at(f.section), f.truss);
        if (added) {
            PFrame& copy = into.frames[*added];
            copy = f;
            copy.i = a;
            copy.j = b;
            copy.section = sec_map.at(f.section);
        }
        frame_map.push_back(added ? *added : k_removed);
    }

    // 6. areas, never matched
    for (const auto& a : g.areas) {
        PArea copy = a;
        for (auto& j : copy.joints) j = joint_map.at(j);
        copy.slab = mapped(slab_map, a.slab);
        into.areas.push_back(std::move(copy));
        area_map.push_back(into.areas.size() - 1);
    }

    // 7. loads join the cases of the same names
    for (const auto& gc : g.cases) {
        const std::size_t k = find_or_add_case(into, gc.name, gc.kind);
        PCase& to = into.cases[k];
        if (to.self_weight == 0.0) to.self_weight = gc.self_weight;
        for (const auto& jl : gc.joint_loads) {
            JointLoad l = jl;
            l.joint = joint_map.at(jl.joint);
            // forces and moments are vectors: both turn with the model about Z
            for (const std::size_t k : {std::size_t(0), std::size_t(3)}) {
                l.values[k] = c * jl.values[k] - s * jl.values[k + 1];
                l.values[k + 1] = s * jl.values[k] + c * jl.values[k + 1];
            }
            to.joint_loads.push_back(l);
        }
        for (const auto& fl : gc.frame_loads) {
            const std::size_t f = frame_map.at(fl.frame);
            if (f != k_removed) to.frame_loads.push_back(FrameLoadEntry{f, fl.load});
        }
        for (const auto& al : gc.area_loads) to.area_loads.push_back(AreaLoad{area_map.at(al.area), al.value});
    }

    // merged cases reach the design combinations only through a rebuild
    regenerate_combos(into);
}

}  // namespace tavik
