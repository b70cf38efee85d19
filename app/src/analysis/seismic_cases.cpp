// The seismic cases: the equivalent lateral forces from the modal periods with their eccentric
// and torsion variants, and the spectral cases.
#include "analysis/build.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "analysis/storeys.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include "combos.hpp"
#include "heap.hpp"
#include "math.hpp"
#include "modal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tavik {

namespace {

struct SeismicDirection {
    bool on = false;
    std::uint8_t dir = 0;
    char letter = 'X';
    const char* name = "EX";
};

// Puts a generated seismic case into the model. A case of the same name is taken over: it keeps
// only its name and holds the generated loads, with no self weight and no shell loads, so that no
// gravity stays inside the seismic case.
// A case added to the model gets `origin` in `origins` (one per model case).
void put_seismic_case(fea::FeModel& m, fea::FeCase c, CaseOrigin origin, std::vector<CaseOrigin>& origins) {
    for (fea::FeCase& mc : m.cases)
        if (mc.name == c.name) {
            mc.joint_loads = std::move(c.joint_loads);
            mc.frame_loads.clear();
            mc.shell_loads.clear();
            mc.self_weight = 0.0;
            mc.kind = CaseKind::Quake;
            return;
        }
    m.cases.push_back(std::move(c));
    origins.resize(m.cases.size() - 1, CaseOrigin::User);
    origins.push_back(origin);
}

// Period of the mode with the largest effective mass ratio in the direction (the first of equal
// ratios), none when no mode moves mass that way.
std::optional<double> dominant_period(const fea::ModalResult& modal, std::size_t dir) {
    std::optional<double> t;
    double best = 0.0;
    for (std::size_t k = 0; k < modal.periods.size() && k < modal.mass_ratios.size(); ++k)
        if (modal.mass_ratios[k][dir] > best) {
            best = modal.mass_ratios[k][dir];
            t = modal.periods[k];
        }
    return t;
}

}  // namespace

RunResult<SeismicCases> add_seismic_cases(const Project& p, fea::FeModel& model,
                                          const std::vector<TorsionAmplification>& amplification,
                                          std::vector<CaseOrigin> origins) {
    SeismicCases out;
    out.origins = std::move(origins);
    std::vector<std::pair<char, fea::ElfResult>>& elf = out.elf;
    const SeismicSettings& s = p.seismic;
    if (!s.enabled) return out;
    const SeismicDirection dirs[] = {{s.dir_x, 0, 'X', "EX"}, {s.dir_y, 1, 'Y', "EY"}};
    // Cs and the spectral scale divide by R
    if ((s.dir_x || s.dir_y) && !(s.input.r > 0.0 && std::isfinite(s.input.r)))
        return fea::fail(
            std::string(job_text("Faktor modifikasi respons R harus lebih besar dari 0 (SNI 1726 Tabel 12).",
                                 "The response modification factor R must be more than 0 (SNI 1726 "
                                 "Table 12).")));

    if (s.dir_x || s.dir_y) {
        // 1. periods from the modes; a failed modal analysis leaves the approximate periods
        auto sol = fea::solve_linear(model, std::nullopt);
        if (!sol) return fea::fail(solver_error(sol.error(), model, p.joints.size()));
        std::optional<double> period[2];
        if (model.settings.modes > 0)
            if (auto ma = fea::modal_analysis(*sol, model.settings.modes)) {
                period[0] = dominant_period(ma->modal, 0);
                period[1] = dominant_period(ma->modal, 1);
                out.first_modes = std::move(*ma);
            }
        // a stopped modal analysis is no failure to fall back from
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        // 2. the model has not changed since that solve, so its solution serves the lateral forces
        std::vector<std::pair<fea::FeCase, CaseOrigin>> queue;
        const std::vector<double> storeys = storey_levels(p);  // the mesh joints between them are no storeys
        for (const SeismicDirection& d : dirs) {
            if (!d.on) continue;
            fea::ElfResult r = fea::elf_analysis(*sol, storeys, s.input, d.dir, period[d.dir], d.name);
            const fea::FeCase& quake = r.case_;
            if (s.accidental) {
                std::vector<std::pair<double, double>> pairs;  // (z, Ax)
                for (const TorsionAmplification& t : amplification)
                    if (t.direction == d.letter)
                        for (const StoryAx& st : t.stories) pairs.emplace_back(st.z, st.ax);
                const fea::TorsionAmplification ax_at_level = [pairs](double z) {
                    for (const auto& [zz, ax] : pairs)
                        if (std::abs(zz - z) < 0.001) return ax;
                    return 1.0;
                };
                auto [plus, minus] = fea::eccentric_cases(model, quake, d.dir, 0.05, ax_at_level);
                if (s.response_spectrum)
                    queue.emplace_back(fea::torsion_case(model, quake, d.dir, 0.05, ax_at_level),
                                       d.dir == 0 ? CaseOrigin::TorsionX : CaseOrigin::TorsionY);
                queue.emplace_back(std::move(plus), CaseOrigin::User);
                queue.emplace_back(std::move(minus), CaseOrigin::User);
            }
            queue.emplace_back(quake, CaseOrigin::User);
            elf.emplace_back(d.letter, std::move(r));
        }
        // 3. into the model, in queue order
        for (auto& [c, origin] : queue) put_seismic_case(model, std::move(c), origin, out.origins);
        out.first_order = std::move(*sol);
    }

    // 4. spectral cases
    if (s.response_spectrum) {
        const fea::SiteCoefficients sc = fea::site_coefficients(s.input);
        for (const SeismicDirection& d : dirs) {
            if (!d.on) continue;
            fea::SpectralCase c;
            c.name = d.dir == 0 ? "RSX" : "RSY";
            c.points = fea::design_spectrum(sc, 6.0, 80);
            c.scale = sc.ie * model.settings.g / s.input.r;
            c.damping = 0.05;
            c.srss = false;
            c.dir = d.dir;
            model.spectral.push_back(std::move(c));
        }
        if (model.settings.modes == 0) model.settings.modes = 12;
    }
    return out;
}

}  // namespace tavik
