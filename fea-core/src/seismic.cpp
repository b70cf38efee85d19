#include "seismic.hpp"

#include "modal.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace fea {

namespace {

constexpr std::size_t n_site_classes = 5;
using SiteRow = std::array<double, n_site_classes>;

// SNI 1726:2019 Table 6, rows Ss ≤ 0.25 … ≥ 1.5, columns SA … SE
constexpr std::array<double, 6> fa_rows = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5};
constexpr std::array<SiteRow, 6> fa_table = {{
    {0.8, 0.9, 1.3, 1.6, 2.4},
    {0.8, 0.9, 1.3, 1.4, 1.7},
    {0.8, 0.9, 1.2, 1.2, 1.3},
    {0.8, 0.9, 1.2, 1.1, 1.1},
    {0.8, 0.9, 1.2, 1.0, 0.9},
    {0.8, 0.9, 1.2, 1.0, 0.8},
}};

// SNI 1726:2019 Table 7, rows S1 ≤ 0.1 … ≥ 0.6
constexpr std::array<double, 6> fv_rows = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
constexpr std::array<SiteRow, 6> fv_table = {{
    {0.8, 0.8, 1.5, 2.4, 4.2},
    {0.8, 0.8, 1.5, 2.2, 3.3},
    {0.8, 0.8, 1.5, 2.0, 2.8},
    {0.8, 0.8, 1.5, 1.9, 2.4},
    {0.8, 0.8, 1.5, 1.8, 2.2},
    {0.8, 0.8, 1.4, 1.7, 2.0},
}};

// SNI 1726:2019 Table 17, rows SD1 ≤ 0.1 … ≥ 0.4
constexpr std::array<double, 5> cu_rows = {0.1, 0.15, 0.2, 0.3, 0.4};
constexpr std::array<double, 5> cu_values = {1.7, 1.6, 1.5, 1.4, 1.4};

// Linear interpolation in a table column, held constant outside the first and last rows.
template <std::size_t N, class Entry>
double interpolate_rows(const std::array<double, N>& rows, Entry entry, double p) {
    if (p <= rows[0]) return entry(0);
    for (std::size_t k = 0; k + 1 < N; ++k) {
        if (rows[k + 1] >= p) return entry(k) + (p - rows[k]) * (entry(k + 1) - entry(k)) / (rows[k + 1] - rows[k]);
    }
    return entry(N - 1);
}

double site_table(const std::array<double, 6>& rows, const std::array<SiteRow, 6>& table, SiteClass site, double p) {
    const auto col = std::min(static_cast<std::size_t>(site), n_site_classes - 1);
    return interpolate_rows(
        rows, [&](std::size_t k) { return table[k][col]; }, p);
}

double importance_factor(RiskCategory risk) {
    switch (risk) {
        case RiskCategory::III:
            return 1.25;
        case RiskCategory::IV:
            return 1.5;
        default:
            return 1.0;
    }
}

// SNI 1726:2019 Tables 8 and 9 and §6.5 (S1 ≥ 0.75 gives E, or F for risk category IV)
char design_category(double s1, double sds, double sd1, RiskCategory risk) {
    const bool iv = risk == RiskCategory::IV;
    if (s1 >= 0.75) return iv ? 'F' : 'E';
    auto by = [iv](double v, double b, double c, double d) {
        if (v < b) return 'A';
        if (v < c) return iv ? 'C' : 'B';
        if (v < d) return iv ? 'D' : 'C';
        return 'D';
    };
    return std::max(by(sds, 0.167, 0.33, 0.5), by(sd1, 0.067, 0.133, 0.2));
}

}  // namespace

SiteCoefficients site_coefficients(const SeismicInput& input) {
    SiteCoefficients c;
    c.fa = site_table(fa_rows, fa_table, input.site, input.ss);
    c.fv = site_table(fv_rows, fv_table, input.site, input.s1);
    c.sms = c.fa * input.ss;
    c.sm1 = c.fv * input.s1;
    c.sds = c.sms * 2.0 / 3.0;
    c.sd1 = c.sm1 * 2.0 / 3.0;
    // Without a short-period acceleration there is no plateau to measure the corners from.
    if (c.sds > 0.0) {
        c.t0 = 0.2 * c.sd1 / c.sds;
        c.ts = c.sd1 / c.sds;
    }
    c.tl = input.tl;
    c.ie = importance_factor(input.risk);
    c.sdc = design_category(input.s1, c.sds, c.sd1, input.risk);
    return c;
}

double spectral_acceleration(const SiteCoefficients& c, double t) {
    if (!(c.sds > 0.0)) return 0.0;
    if (c.t0 > t) return (0.6 * t / c.t0 + 0.4) * c.sds;
    if (t <= c.ts) return c.sds;
    if (t <= c.tl) return c.sd1 / t;
    return c.sd1 * c.tl / (t * t);
}

std::vector<SpectrumPoint> design_spectrum(const SiteCoefficients& c, double t_max, std::size_t steps) {
    std::vector<double> periods = {0.0, c.t0, c.ts};
    periods.reserve(steps + 3);
    for (std::size_t i = 1; i <= steps; ++i)
        periods.push_back(i == steps ? t_max : c.ts + static_cast<double>(i) * (t_max - c.ts) / steps);
    // a period that is not a number cannot be ordered, nor plotted
    std::erase_if(periods, [](double t) { return !std::isfinite(t); });
    std::stable_sort(periods.begin(), periods.end());

    std::vector<SpectrumPoint> out;
    out.reserve(periods.size());
    for (double t : periods) {
        if (!out.empty() && std::abs(t - out.back().first) < 1e-12) continue;
        out.emplace_back(t, spectral_acceleration(c, t));
    }
    return out;
}

double cu_coefficient(const SiteCoefficients& c) {
    return interpolate_rows(
        cu_rows, [](std::size_t k) { return cu_values[k]; }, c.sd1);
}

namespace {

constexpr double level_tol = 0.001;  // m
constexpr double sum_tol = 1e-12;

std::size_t force_component(std::uint8_t direction) { return direction == 1 ? 1 : 0; }

// coordinate across the load: y for a load along X, x for a load along Y
double across(const Vec3& p, std::uint8_t direction) { return direction == 1 ? p.x : p.y; }

double base_level(const FeModel& model) {
    std::optional<double> supported, lowest;
    for (const auto& j : model.joints) {
        if (!lowest || j.pos.z < *lowest) lowest = j.pos.z;
        if (is_supported(j) && (!supported || j.pos.z < *supported)) supported = j.pos.z;
    }
    return supported ? *supported : lowest.value_or(0.0);
}

FeCase empty_quake_case(std::string name) {
    FeCase c;
    c.name = std::move(name);
    c.kind = CaseKind::Quake;
    c.self_weight = 0.0;
    return c;
}

struct Level {
    double z = 0.0;
    std::vector<std::size_t> members;  // joint indices, or joint-load indices, in joining order
};

// The first level within the tolerance, or a new one at z.
Level& level_of(std::vector<Level>& levels, double z) {
    for (auto& l : levels)
        if (std::abs(l.z - z) < level_tol) return l;
    levels.push_back({z, {}});
    return levels.back();
}

// SNI 1726 §7.8.1.1: Cs = SDS/(R/Ie), at most SD1/(T·R/Ie) (SD1·TL/(T²·R/Ie) beyond TL),
// at least 0.044·SDS·Ie ≥ 0.01, and 0.5·S1/(R/Ie) where S1 ≥ 0.6.
double response_coefficient(const SiteCoefficients& c, const SeismicInput& in, double t) {
    const double r_ie = in.r / c.ie;
    const double plateau = c.sds / r_ie;
    const double upper = !(t > 0.0)  ? std::numeric_limits<double>::infinity()
                         : t <= c.tl ? c.sd1 / (t * r_ie)
                                     : c.sd1 * c.tl / (t * t * r_ie);
    double lower = std::max(0.044 * c.sds * c.ie, 0.01);
    if (in.s1 >= 0.6) lower = std::max(lower, 0.5 * in.s1 / r_ie);
    return std::max(std::min(plateau, upper), lower);
}

// SNI 1726 §7.8.3: k = 1 up to 0.5 s, 2 from 2.5 s, linear between.
double distribution_exponent(double t) {
    if (t <= 0.5) return 1.0;
    if (t >= 2.5) return 2.0;
    return 1.0 + (t - 0.5) / 2.0;
}

}  // namespace

namespace {

// One story level of the distribution: its elevation, the joints that carry its force and the
// weight it gathers (kN), which may include joints between levels.
struct ElfLevel {
    double z = 0.0;
    std::vector<std::size_t> joints;  // on the level, in joining order
    double weight = 0.0;
};

// Steps 2 to 5 on levels already gathered (ascending).
ElfResult distribute(std::span<const std::array<double, 6>> masses, const std::vector<ElfLevel>& levels, double base,
                     const SeismicInput& input, std::uint8_t direction, std::optional<double> period,
                     std::string_view name) {
    ElfResult r;
    r.period = period;
    r.case_ = empty_quake_case(std::string(name));
    auto mass = [&](std::size_t j) { return j < masses.size() ? masses[j][0] : 0.0; };
    r.hn = levels.empty() ? 0.0 : levels.back().z - base;

    // 2. period: SNI 1726 §7.8.2, Ta = Ct·hn^x, a computed period held within [Ta, Cu·Ta]
    r.coefficients = site_coefficients(input);
    const auto& c = r.coefficients;
    r.ta = input.ct * std::pow(r.hn, input.x);
    r.t = r.ta;
    if (period) r.t = std::max(std::min(*period, cu_coefficient(c) * r.ta), r.ta);

    // 3. Cs, W and V (SNI 1726 §7.8.1)
    r.cs = response_coefficient(c, input, r.t);
    for (const auto& l : levels) {
        r.stories.push_back({l.z, l.weight, 0.0, 0.0});
        r.weight += l.weight;
    }
    r.base_shear = r.cs * r.weight;

    // 4. vertical distribution (SNI 1726 §7.8.3): Cvx = wx·hx^k / Σ wi·hi^k
    r.k = distribution_exponent(r.t);
    double sum = 0.0;
    for (const auto& st : r.stories) sum += st.weight * std::pow(st.z - base, r.k);
    for (auto& st : r.stories) {
        st.cvx = sum > 0.0 ? st.weight * std::pow(st.z - base, r.k) / sum : 0.0;
        st.force = st.cvx * r.base_shear;
    }

    // 5. story forces shared by the joints on the level in proportion to their own mass (equally
    // when none of them has any)
    const std::size_t comp = force_component(direction);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& st = r.stories[i];
        double on_level = 0.0;
        for (std::size_t j : levels[i].joints) on_level += mass(j);
        for (std::size_t j : levels[i].joints) {
            JointLoad jl;
            jl.joint = j;
            const double share = on_level > 0.0 ? mass(j) / on_level : 1.0 / double(levels[i].joints.size());
            jl.values[comp] = st.weight > 0.0 ? st.force * share : 0.0;
            r.case_.joint_loads.push_back(jl);
        }
    }
    return r;
}

}  // namespace

ElfResult elf_from_masses(const FeModel& model, std::span<const std::array<double, 6>> masses,
                          const SeismicInput& input, std::uint8_t direction, std::optional<double> period,
                          std::string_view name) {
    const double g = model.settings.g;
    auto mass = [&](std::size_t j) { return j < masses.size() ? masses[j][0] : 0.0; };
    // 1. base and story levels: every elevation of a joint with mass above the base
    const double base = base_level(model);
    std::vector<Level> found;
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const double z = model.joints[j].pos.z;
        if (z > base + level_tol && mass(j) > 0.0) level_of(found, z).members.push_back(j);
    }
    std::stable_sort(found.begin(), found.end(), [](const Level& a, const Level& b) { return a.z < b.z; });
    std::vector<ElfLevel> levels;
    for (const Level& l : found) {
        ElfLevel e{l.z, l.members, 0.0};
        for (std::size_t j : l.members) e.weight += mass(j) * g;
        levels.push_back(std::move(e));
    }
    return distribute(masses, levels, base, input, direction, period, name);
}

ElfResult elf_on_levels(const FeModel& model, std::span<const std::array<double, 6>> masses,
                        std::span<const double> storeys, const SeismicInput& input, std::uint8_t direction,
                        std::optional<double> period, std::string_view name) {
    const double g = model.settings.g;
    auto mass = [&](std::size_t j) { return j < masses.size() ? masses[j][0] : 0.0; };
    const double base = base_level(model);

    // 1. the storeys above the base that hold a joint of the model
    std::vector<ElfLevel> levels;
    for (double z : storeys)
        if (z > base + level_tol && (levels.empty() || z > levels.back().z + level_tol)) levels.push_back({z, {}, 0.0});
    std::vector<bool> held(levels.size(), false);
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const double z = model.joints[j].pos.z;
        const auto it = std::lower_bound(levels.begin(), levels.end(), z - level_tol,
                                         [](const ElfLevel& l, double v) { return l.z < v; });
        if (it != levels.end() && std::abs(it->z - z) < level_tol) {
            it->joints.push_back(j);
            held[std::size_t(it - levels.begin())] = true;
        }
    }
    std::vector<ElfLevel> kept;
    for (std::size_t k = 0; k < levels.size(); ++k)
        if (held[k]) kept.push_back(std::move(levels[k]));
    if (kept.empty()) return elf_from_masses(model, masses, input, direction, period, name);

    // 2. weights: a joint on a level weighs on it; one between two levels is shared by tributary
    // height, its part towards the base resting on the base as a column's lower half does; one
    // above the highest level weighs on that level
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const double z = model.joints[j].pos.z, w = mass(j) * g;
        if (!(w > 0.0) || z <= base + level_tol) continue;
        const auto above = std::lower_bound(kept.begin(), kept.end(), z - level_tol,
                                            [](const ElfLevel& l, double v) { return l.z < v; });
        if (above == kept.end()) {
            kept.back().weight += w;
            continue;
        }
        if (std::abs(above->z - z) < level_tol) {
            above->weight += w;
            continue;
        }
        const double z_below = above == kept.begin() ? base : std::prev(above)->z;
        const double up = (z - z_below) / (above->z - z_below);
        above->weight += up * w;
        if (above != kept.begin()) std::prev(above)->weight += (1.0 - up) * w;
    }
    return distribute(masses, kept, base, input, direction, period, name);
}

ElfResult elf_analysis(const LinearSolution& solution, const SeismicInput& input, std::uint8_t direction,
                       std::optional<double> period, std::string_view name) {
    const auto masses = lumped_masses(solution, solution.model->settings.lateral_mass_only);
    return elf_from_masses(*solution.model, masses, input, direction, period, name);
}

ElfResult elf_analysis(const LinearSolution& solution, std::span<const double> storeys, const SeismicInput& input,
                       std::uint8_t direction, std::optional<double> period, std::string_view name) {
    const auto masses = lumped_masses(solution, solution.model->settings.lateral_mass_only);
    return elf_on_levels(*solution.model, masses, storeys, input, direction, period, name);
}

std::pair<FeCase, FeCase> eccentric_cases(const FeModel& model, const FeCase& source, std::uint8_t direction,
                                          double ratio, const TorsionAmplification& amplification) {
    FeCase plus = empty_quake_case(source.name + "(+e)");
    FeCase minus = empty_quake_case(source.name + "(-e)");
    plus.joint_loads = source.joint_loads;
    minus.joint_loads = source.joint_loads;
    const std::size_t comp = force_component(direction);
    const auto& loads = source.joint_loads;

    // first load of each joint in the case, where the torsion goes
    std::vector<std::size_t> first_at(model.joints.size(), loads.size());
    for (std::size_t i = loads.size(); i-- > 0;)
        if (loads[i].joint < first_at.size()) first_at[loads[i].joint] = i;
    auto first_load = [&](std::size_t joint) { return joint < first_at.size() ? first_at[joint] : loads.size(); };

    std::vector<Level> levels;
    for (std::size_t i = 0; i < loads.size(); ++i)
        level_of(levels, model.joints[loads[i].joint].pos.z).members.push_back(i);

    for (const auto& level : levels) {
        double v = 0.0;
        for (std::size_t i : level.members) v += loads[i].values[comp];
        if (std::abs(v) < sum_tol) continue;

        // plan extent across the load over every joint of the level
        std::optional<double> lo, hi;
        for (const auto& j : model.joints) {
            if (std::abs(j.pos.z - level.z) >= level_tol) continue;
            const double cc = across(j.pos, direction);
            lo = lo ? std::min(*lo, cc) : cc;
            hi = hi ? std::max(*hi, cc) : cc;
        }
        const double extent = lo && *hi - *lo > 0.0 ? *hi - *lo : 0.0;
        const double mt = amplification(level.z) * ratio * extent * v;

        // rigid diaphragm: the moment itself, shared as the forces are
        double fn = 0.0;
        for (std::size_t i : level.members) {
            const auto& jl = loads[i];
            const double f = jl.values[comp];
            if (model.joints[jl.joint].diaphragm) {
                const std::size_t at = first_load(jl.joint);
                plus.joint_loads[at].values[5] += mt * f / v;
                minus.joint_loads[at].values[5] -= mt * f / v;
            } else {
                fn += f;
            }
        }
        // joints without a diaphragm: self-balancing pairs along the load with moment Mt·Fn/v
        if (std::abs(fn) <= sum_tol) continue;
        double c0 = 0.0;
        for (std::size_t i : level.members)
            if (!model.joints[loads[i].joint].diaphragm)
                c0 += loads[i].values[comp] * across(model.joints[loads[i].joint].pos, direction);
        c0 /= fn;
        double inertia = 0.0;
        for (std::size_t i : level.members)
            if (!model.joints[loads[i].joint].diaphragm) {
                const double d = across(model.joints[loads[i].joint].pos, direction) - c0;
                inertia += loads[i].values[comp] * d * d;
            }
        if (std::abs(inertia) <= sum_tol) continue;
        // a force along X at +y turns clockwise (MZ = −y·FX), hence the sign for X
        const double mn = (direction == 1 ? 1.0 : -1.0) * mt * fn / v;
        for (std::size_t i : level.members) {
            const auto& jl = loads[i];
            if (model.joints[jl.joint].diaphragm) continue;
            const double df = (across(model.joints[jl.joint].pos, direction) - c0) * jl.values[comp] * mn / inertia;
            const std::size_t at = first_load(jl.joint);
            plus.joint_loads[at].values[comp] += df;
            minus.joint_loads[at].values[comp] -= df;
        }
    }
    return {std::move(plus), std::move(minus)};
}

FeCase torsion_case(const FeModel& model, const FeCase& source, std::uint8_t direction, double ratio,
                    const TorsionAmplification& amplification) {
    const auto plus = eccentric_cases(model, source, direction, ratio, amplification).first;
    FeCase out = empty_quake_case(direction == 1 ? "TY(torsi)" : "TX(torsi)");
    for (const auto& jl : plus.joint_loads) {
        JointLoad diff = jl;
        const auto src = std::find_if(source.joint_loads.begin(), source.joint_loads.end(),
                                      [&](const JointLoad& s) { return s.joint == jl.joint; });
        if (src != source.joint_loads.end())
            for (std::size_t i = 0; i < 6; ++i) diff.values[i] -= src->values[i];
        if (std::any_of(diff.values.begin(), diff.values.end(), [](double x) { return std::abs(x) > sum_tol; }))
            out.joint_loads.push_back(diff);
    }
    return out;
}

}  // namespace fea
