// The load cases, loads and seismic and wind settings a generated model starts with.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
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

// ================================================================ loads and settings

namespace {

struct MomentFrameSystem {
    std::uint8_t ductility;
    SeismicSystem system;
    const char* abbreviation;
};

// Concrete moment frames of SNI 1726:2019 Table 12, by the ductility the category allows.
constexpr MomentFrameSystem k_moment_frames[] = {
    {0, SeismicSystem::SrpmbConcrete, "SRPMB"},
    {1, SeismicSystem::SrpmmConcrete, "SRPMM"},
    {2, SeismicSystem::SrpmkConcrete, "SRPMK"},
};

}  // namespace

void apply_loads_and_settings(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;

    // 1. the lateral load of each level shared by its joints, in +X
    if (w.lateral_load != 0.0 && !ctx.level_joints.empty()) {
        const std::size_t wc = find_or_add_case(p, "WIND", CaseKind::Wind);
        for (const auto& list : ctx.level_joints) {
            if (list.empty()) continue;
            const double fx = w.lateral_load / double(list.size());
            for (const std::size_t j : list) p.cases[wc].joint_loads.push_back(JointLoad{j, {fx, 0, 0, 0, 0, 0}});
        }
    }

    // 2. the buildings' seismic and wind settings
    if (ctx.geometry_kind == StructureKind::ConcreteBuilding) {
        if (w.seismic) {
            auto& s = p.seismic;
            s.enabled = true;
            s.input.ss = w.ss;
            s.input.s1 = w.s1;
            s.input.site = static_cast<SiteClass>(std::min<std::size_t>(w.site_class, 4));
            s.dir_x = s.dir_y = s.response_spectrum = s.accidental = true;
            const char sdc = fea::site_coefficients(s.input).sdc;
            s.input.rho = sdc > 'C' ? 1.3 : 1.0;
            const auto& sys = k_moment_frames[sdc > 'C' ? 2 : (sdc == 'C' ? 1 : 0)];
            p.design.ductility = sys.ductility;
            apply_seismic_system(s, *seismic_system_row(sys.system));  // with the Ct and x of concrete frames
            ensure_quake_cases(p);
            ctx.summary += std::string(job_text(" Gempa SNI 1726: KDS ", " Earthquake SNI 1726: SDC ")) + sdc + ", " +
                           sys.abbreviation + job_text(", respons spektrum.", ", response spectrum.");
        }
        if (w.wind) {
            p.wind.enabled = true;
            for (const char* name : {"WX", "WY"}) p.cases[find_or_add_case(p, name, CaseKind::Wind)].auto_ = true;
        }
    }

    // 3. combinations rebuilt
    regenerate_combos(p);

    // 4. terms naming a load case that is gone, then empty combinations
    std::unordered_set<std::string> names;
    for (const auto& c : p.cases) names.insert(c.name);
    for (auto& c : p.combos)
        std::erase_if(c.terms, [&](const ComboTermFactor& t) {
            const auto* cs = std::get_if<combo_term::Case>(&t.term);
            return cs && !names.count(cs->name);
        });
    std::erase_if(p.combos, [](const PCombo& c) { return c.terms.empty(); });
}

}  // namespace tavik
