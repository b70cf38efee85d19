// The generator frame: preliminary sizes, the kept definitions and levels of the caller's
// project, then the geometry of the kind, its loads and settings.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

using namespace wizard_kit;

// ================================================================ the generator frame

WizardParams preliminary_sizes(const Project& caller, const WizardParams& p, StructureKind geometry_kind) {
    using K = StructureKind;
    if ((geometry_kind != K::PlanarFrame && geometry_kind != K::ConcreteBuilding) || !p.auto_sizes) return p;
    const auto r =
        sizing_notes(geometry_kind, p, wizard_concrete_mpa(caller), caller.design.fy_main, wizard_beam_bar(caller));
    if (!r) return p;
    WizardParams out = clone_wizard_params(p);
    out.column_section = "K " + shortest_decimal(r->column_b) + k_times + shortest_decimal(r->column_h);
    out.beam_section = "B " + shortest_decimal(r->beam_b) + k_times + shortest_decimal(r->beam_h);
    if (geometry_kind == K::ConcreteBuilding && p.slabs) out.slab_thickness = r->slab_t;
    return out;
}

namespace {

// A copy of the caller's project without its model: joints, members, areas, the loads of the
// three basic cases and every other case go; index sets are emptied. The wall notes describe
// loads of the old model that are gone, so they go too (a building step writes its own).
Project kept_definitions(const Project& caller) {
    Project p = clone_project(caller);
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    p.wall_notes.clear();
    std::erase_if(p.cases, [](const PCase& c) { return c.name != "DEAD" && c.name != "SDL" && c.name != "LIVE"; });
    for (auto& c : p.cases) {
        c.joint_loads.clear();
        c.frame_loads.clear();
        c.area_loads.clear();
    }
    auto empty = [](Group& g) {
        g.joints.clear();
        g.frames.clear();
        g.areas.clear();
    };
    for (auto& g : p.groups) empty(g);
    empty(p.hidden);
    return p;
}

bool within_1mm(double a, double b) { return std::abs(a - b) < 0.001; }

// The caller's levels on the new model: level names given by the order of the old joint
// elevations are pinned at those elevations; a kept level within 1 mm of a new joint level, or
// of another kept one, is that level; a pinned name that another level also has goes, so that
// every level keeps one name of its own.
void merge_kept_levels(const Project& caller, Project& p) {
    const std::vector<double> old_z = joint_elevations(caller);
    auto& by_order = p.grid_names[2];
    for (std::size_t k = 0; k < by_order.size() && k < old_z.size(); ++k)
        if (!by_order[k].empty() &&
            !std::ranges::any_of(p.name_at[2], [&](const NameAt& n) { return within_1mm(n.coord, old_z[k]); }))
            p.name_at[2].push_back({old_z[k], by_order[k]});
    by_order.clear();

    const std::vector<double> new_z = joint_elevations(p);
    std::vector<double> kept;
    for (const double z : p.level_defs) {
        const bool taken = std::ranges::any_of(new_z, [&](double v) { return within_1mm(v, z); }) ||
                           std::ranges::any_of(kept, [&](double v) { return within_1mm(v, z); });
        if (!taken) kept.push_back(z);
    }
    p.level_defs = std::move(kept);

    // a pin on no level names nothing; a pin whose name another level has goes, the later first
    const std::vector<double> levels = level_elevations(p);
    std::erase_if(p.name_at[2], [&](const NameAt& n) {
        return !std::ranges::any_of(levels, [&](double z) { return within_1mm(z, n.coord); });
    });
    const auto pin_at = [&](double z) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < p.name_at[2].size(); ++k)
            if (within_1mm(p.name_at[2][k].coord, z)) return k;
        return std::nullopt;
    };
    while (true) {
        const std::vector<std::string> names = level_names(p, levels);
        std::optional<std::size_t> drop;
        bool twice = false;
        for (std::size_t j = 0; j < names.size() && !twice; ++j)
            for (std::size_t i = 0; i < j && !twice; ++i)
                if (names[i] == names[j]) {
                    twice = true;
                    drop = pin_at(levels[j]);
                    if (!drop) drop = pin_at(levels[i]);
                }
        if (!drop) return;  // every name once, or two of the program's own that no pin makes
        p.name_at[2].erase(p.name_at[2].begin() + std::ptrdiff_t(*drop));
    }
}

}  // namespace

GeneratorContext prepare_generator(StructureKind kind, const WizardParams& params, const Project& caller) {
    GeneratorContext ctx;
    // 1. the geometry kind, 2. preliminary sizes
    ctx.kind = kind;
    ctx.geometry_kind = kind == StructureKind::TypicalHouse ? StructureKind::ConcreteBuilding : kind;
    ctx.params = preliminary_sizes(caller, params, ctx.geometry_kind);

    // 3., 4. the working project
    if (params.keep_definitions) {
        ctx.project = kept_definitions(caller);
    } else {
        ctx.project = new_project();
        ctx.project.info = caller.info;
    }
    Project& p = ctx.project;
    default_library(p);

    // 5. cases, 6. materials, 7. standard sections, 8. base restraint
    ctx.dead_case = find_or_add_case(p, "DEAD", CaseKind::Dead);
    p.cases[ctx.dead_case].self_weight = 1.0;
    ctx.sdl_case = find_or_add_case(p, "SDL", CaseKind::SuperDead);
    ctx.live_case = find_or_add_case(p, "LIVE", CaseKind::Live);
    ctx.steel_mat = first_material(p, MaterialKind::Steel);
    ctx.concrete_mat = first_material(p, MaterialKind::Concrete);
    ctx.column_sec =
        section_by_name_or_new(p, ctx.params.column_section, shape::Rect{400, 400}, ctx.concrete_mat, Role::Column);
    ctx.beam_sec =
        section_by_name_or_new(p, ctx.params.beam_section, shape::Rect{300, 500}, ctx.concrete_mat, Role::Beam);
    ctx.brace_sec =
        section_by_name_or_new(p, ctx.params.brace_section, shape::Angle{70, 70, 7}, ctx.steel_mat, Role::Bracing);
    const bool fixed_base = base_support_of(ctx.params) == BaseSupport::Fixed;
    ctx.base_restraint = {true, true, true, fixed_base, fixed_base, fixed_base};
    // the lookup of every joint and member the run places, built once
    ctx.lookup = build_model_lookup(p);
    return ctx;
}

fea::Result<std::string> generate_from_wizard(StructureKind kind, const WizardParams& params, Project& project) {
    return generate_from_wizard(kind, params, project, analyse_and_design);
}

fea::Result<std::string> generate_from_wizard(StructureKind kind, const WizardParams& params, Project& project,
                                              const SizingCheck& check) {
    GeneratorContext ctx = prepare_generator(kind, params, project);
    Project& p = ctx.project;

    // 9. geometry; inputs that lay no member are refused rather than reported as a model
    if (auto st = build_geometry(ctx); !st) return fea::fail(st.error());
    if (p.frames.empty())
        return fea::fail(
            std::string(job_text("Parameter ini tidak menghasilkan elemen struktur apa pun; "
                                 "periksa bentang, tinggi, dan jumlah.",
                                 "These parameters make no structural member; check the spans, heights and counts.")));

    // 10. loads and settings; 11. the sizing loop, only from the Generate command
    apply_loads_and_settings(ctx);
    if (ctx.params.refine_now && ctx.params.auto_sizes && ctx.geometry_kind == StructureKind::ConcreteBuilding) {
        ctx.summary += sizing_loop(p, check);
        // the loop may have grown and renamed the tie beams' section: the summary names it as it is
        if (const auto f = ctx.tie_beam_frame; f && *f < p.frames.size() && p.frames[*f].section < p.sections.size()) {
            const std::string was = " Sloof " + ctx.tie_beam_name + " ";
            if (const auto at = ctx.summary.find(was); at != std::string::npos)
                ctx.summary.replace(at, was.size(), " Sloof " + p.sections[p.frames[*f].section].name + " ");
        }
    }

    // 12. hand-over: any model in the caller's project (joints, members or areas) is kept
    const bool has_model = !project.joints.empty() || !project.frames.empty() || !project.areas.empty();
    if (params.add_to_model && has_model) {
        add_generated_model(ctx, project);
        ctx.summary += job_text(" (ditambahkan ke model yang ada)", " (added to the existing model)");
    } else {
        if (params.keep_definitions) merge_kept_levels(project, ctx.project);
        // a name the program gave stands for no model of the user's: the new model names the project
        if (project.info.name == new_project().info.name || project.info.name == k_sample_name)
            ctx.project.info.name = model_name(ctx.geometry_kind, ctx.project);  // the house as the building
        project = std::move(ctx.project);
    }
    return ctx.summary;
}

std::string model_name(StructureKind kind, const Project& p) {
    std::string name(kind_name(kind));
    if (p.joints.empty()) return name;
    Vec3 lo = p.joints.front().pos, hi = lo;
    for (const PJoint& j : p.joints) {
        lo = {std::min(lo.x, j.pos.x), std::min(lo.y, j.pos.y), std::min(lo.z, j.pos.z)};
        hi = {std::max(hi.x, j.pos.x), std::max(hi.y, j.pos.y), std::max(hi.z, j.pos.z)};
    }
    std::string size;
    for (const double extent : {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z})
        if (extent >= 0.05) size += (size.empty() ? "" : " × ") + fixed(extent, 1);
    return size.empty() ? name : name + " " + size + " m";
}

}  // namespace tavik
