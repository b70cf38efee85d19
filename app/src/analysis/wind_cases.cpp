// The wind cases: Kz, qz and Cp, the enclosed storey forces on the facades, the open-frame member
// loads, and the roof generator's wind.
#include "analysis/build.hpp"
#include "analysis/run_warnings.hpp"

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

// --- wind load cases ----------------------------------------------------------------------------

namespace {

double along(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The first model case of that name, or none.
fea::FeCase* model_case(fea::FeModel& m, const std::string& name) {
    // The pointer refers into the model's case list and is valid only until that list grows or is
    // reassigned.
    for (fea::FeCase& c : m.cases)
        if (c.name == name) return &c;
    return nullptr;
}

// One wind direction to process; the letter also completes the case name, "WX" or "WY".
struct WindDirection {
    char letter;
    bool on;
    int axis;  // 0 X, 1 Y: the wind axis
    LoadDir dir;
};

struct Box {
    Vec3 lo, hi;
};

// The joints a member or shell reaches; all when none is reached. A joint nothing reaches is no
// part of the building's outline and takes no wind.
std::vector<bool> reached_joints(const fea::FeModel& m) {
    std::vector<bool> out(m.joints.size(), false);
    const auto reach = [&](std::size_t j) {
        // Indices beyond the joint list are ignored rather than written.
        if (j < out.size()) out[j] = true;
    };
    for (const fea::FeMember& f : m.frames) {
        reach(f.i);
        reach(f.j);
    }
    for (const fea::FeShell& sh : m.shells)
        for (const std::size_t j : sh.joints) reach(j);
    // A model without members or shells would otherwise have no outline, and joint_box no joint to
    // start from.
    if (std::find(out.begin(), out.end(), true) == out.end()) out.assign(out.size(), true);
    return out;
}

// Bounding box of the reached joints. The model must have at least one joint, since the fallback
// reads the first one, and `reached` must be as long as the joint list.
Box joint_box(const fea::FeModel& m, const std::vector<bool>& reached) {
    std::optional<Box> b;
    for (std::size_t k = 0; k < m.joints.size(); ++k) {
        if (!reached[k]) continue;
        const Vec3& p = m.joints[k].pos;
        if (!b) b = Box{p, p};
        b->lo = {std::min(b->lo.x, p.x), std::min(b->lo.y, p.y), std::min(b->lo.z, p.z)};
        b->hi = {std::max(b->hi.x, p.x), std::max(b->hi.y, p.y), std::max(b->hi.z, p.z)};
    }
    return b.value_or(Box{m.joints.front().pos, m.joints.front().pos});
}

// The storey levels that take wind: the project's storey elevations within the model's height,
// the base included. Mesh rows and other joints between storeys are no levels of their own.
std::vector<double> wind_levels(const Project& p, double z_min, double z_max) {
    // The base is put in even if the project has no storey there, so that the lowest storey has a
    // level below it to measure its height from.
    std::vector<double> z{z_min};
    for (double v : level_elevations(p))
        if (v >= z_min - k_joint_tol && v <= z_max + k_joint_tol) z.push_back(v);
    return unique_levels(std::move(z));
}

struct FacadeJoint {
    double z = 0.0;  // m
    double s = 0.0;  // m, across the wind
    std::size_t joint = 0;
};

// Joints of one facade at `z`; when none lies there, those at the facade's elevation nearest to
// it (the higher of two equally near), so that the storey's share is never lost.
std::vector<FacadeJoint> facade_joints_at(const std::vector<FacadeJoint>& facade, double z) {
    // The result is ordered by `s` because facade_shares takes neighbouring positions as
    // neighbouring strips. With joints at 3 m and 6 m only, a level at 4.5 m is served by those at
    // 6 m. An empty facade gives an empty list.
    std::vector<FacadeJoint> out;
    for (const FacadeJoint& f : facade)
        if (std::abs(f.z - z) <= k_joint_tol) out.push_back(f);
    if (out.empty() && !facade.empty()) {
        double best = facade.front().z;
        for (const FacadeJoint& f : facade) {
            const double d = std::abs(f.z - z), db = std::abs(best - z);
            // The first test takes a clearly nearer elevation; the second settles a tie in favour
            // of the higher one.
            if (d < db - 1e-9 || (std::abs(d - db) <= 1e-9 && f.z > best)) best = f.z;
        }
        for (const FacadeJoint& f : facade)
            if (std::abs(f.z - best) <= k_joint_tol) out.push_back(f);
    }
    std::stable_sort(out.begin(), out.end(), [](const FacadeJoint& a, const FacadeJoint& b) { return a.s < b.s; });
    return out;
}

// Method A: storey forces from the windward and leeward wall pressures on the two facades.
void enclosed_wind(const Project& p, const fea::FeModel& m, const WindDirection& d, fea::FeCase& c,
                   std::vector<WindLevel>& rows) {
    const WindSettings& w = p.wind;
    // Swaps 0 and 1, giving the horizontal axis perpendicular to the wind.
    const int across = 1 - d.axis;
    const std::vector<bool> reached = reached_joints(m);
    const Box box = joint_box(m, reached);
    const double z_min = box.lo.z, z_max = box.hi.z;
    const double b_width = along(box.hi, across) - along(box.lo, across);
    const double l_depth = along(box.hi, d.axis) - along(box.lo, d.axis);
    const double qh = wind_qz(w, z_max - z_min);
    const double ratio = b_width > 0.0 ? l_depth / b_width : 1.0;
    // The leeward pressure uses the velocity pressure at full height and so is the same at every
    // level, while the windward one is worked out per level below.
    const double pl = std::abs(leeward_cp(ratio)) * qh * w.g;

    // windward facade at the smaller coordinate along the wind, leeward at the larger
    const double facade_at[2] = {along(box.lo, d.axis), along(box.hi, d.axis)};
    std::vector<FacadeJoint> facade[2];
    for (std::size_t j = 0; j < m.joints.size(); ++j) {
        if (!reached[j]) continue;
        const Vec3& pos = m.joints[j].pos;
        for (int f = 0; f < 2; ++f)
            if (std::abs(along(pos, d.axis) - facade_at[f]) <= k_joint_tol)
                facade[f].push_back({pos.z, along(pos, across), j});
    }

    const std::vector<double> levels = wind_levels(p, z_min, z_max);
    std::vector<double> s;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const double z = levels[k];
        // The base level receives no force; the wind on the lower half of the first storey is
        // taken to go straight into the ground.
        if (!(z > z_min + 1e-6)) continue;
        const double below = k > 0 ? levels[k - 1] : z;
        const double above = k + 1 < levels.size() ? levels[k + 1] : z;
        // Half the storey below plus half the one above. For levels 0, 4 and 8 the level at 4
        // takes 4 m, and the top one, with nothing above it, takes 2 m.
        const double t = (above - below) / 2;
        const double h = z - z_min;
        const double pw = 0.8 * wind_qz(w, h) * w.g;
        // The minimum applies to the sum of both walls: pw = 0.3 and pl = 0.2 are raised to 0.77
        // kN/m², which on a width of 10 m and a height of 4 m gives 30.8 kN.
        const double force = std::max(pw + pl, 0.77) * b_width * t;
        WindLevel row{z, wind_kz(w.exposure, h), wind_qz(w, h), 0.0, d.letter};
        // with no pressure at all (V = 0) the facade split is undefined: the level takes nothing
        const double sum = pw + pl;
        if (sum > 0.0 && std::isfinite(force)) {
            // The force is split in the ratio of the actual pressures, even where the minimum
            // governs: 0.3 and 0.2 give 60 % windward and 40 % leeward. Both parts act in the same
            // direction, as push and as suction.
            const double fraction[2] = {pw / sum, pl / sum};
            for (int f = 0; f < 2; ++f) {
                const std::vector<FacadeJoint> at = facade_joints_at(facade[f], z);
                s.clear();
                for (const FacadeJoint& fj : at) s.push_back(fj.s);
                const std::vector<double> share = facade_shares(s);
                for (std::size_t n = 0; n < at.size(); ++n) {
                    const double v = share[n] * fraction[f] * force;
                    fea::FeJointLoad jl;
                    jl.joint = at[n].joint;
                    jl.values[static_cast<std::size_t>(d.axis)] = v;
                    c.joint_loads.push_back(jl);
                    // Adds up what was really applied, so a facade without joints does not count
                    // towards the reported force.
                    row.force += v;
                }
            }
        }
        rows.push_back(row);
    }
}

// Method B: a force-coefficient line load on every member, per whole member.
void open_wind(const Project& p, const fea::FeModel& m, const MeshMap* mesh, const WindDirection& d, fea::FeCase& c) {
    const WindSettings& w = p.wind;
    const double z_min = joint_box(m, reached_joints(m)).lo.z;
    // With a mesh the loop runs over the whole members, and k indexes that list; add_member_loads
    // gets the same mesh so that it can read the index the same way.
    const std::vector<fea::FeMember>& members = mesh ? mesh->member_frames : m.frames;
    std::vector<std::pair<fea::FrameLoad, std::size_t>> loads;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const fea::FeMember& mem = members[k];
        if (mem.i >= m.joints.size() || mem.j >= m.joints.size() || mem.section >= m.sections.size()) continue;
        const Vec3 pi = m.joints[mem.i].pos, pj = m.joints[mem.j].pos;
        const Vec3 dv = pj - pi;
        const double len = norm(dv);
        if (!(len > 0.0)) continue;
        const double cosine = along(dv, d.axis) / len;
        // Only the length seen across the wind counts. A column has sine 1, a member along the
        // wind 0, and one at 60° to it 0.866. The inner maximum stops rounding from giving a
        // negative root.
        const double sine = std::sqrt(std::max(1.0 - cosine * cosine, 0.0));
        const SectionProps& sp = m.sections[mem.section].props;
        // The larger of depth and width faces the wind, with at least 0.05 m. fmax returns the
        // other argument when one is NaN, so an undefined size also ends at 0.05.
        const double ws = std::max(std::fmax(sp.depth, 0.05), std::fmax(sp.width, 0.05));
        const double zm = (pi.z + pj.z) / 2 - z_min;
        const double load = wind_qz(w, zm) * w.g * w.cf_open * ws * sine;
        // Members along the wind, and all members at zero wind speed, get no entry.
        if (load > 0.0) loads.emplace_back(fea::DistributedLoad{d.dir, 0.0, 0.0, load, load}, k);
    }
    add_member_loads(mesh, c, loads);
}

}  // namespace

double wind_kz(Exposure exposure, double h) {
    // Starts with exposure C and overrides it for B or D. Heights below 4.6 m count as 4.6 m, so
    // the factor does not drop further near the ground; for C it is about 0.85 there.
    double zg = 274.32, alpha = 9.5;  // C
    if (exposure == Exposure::B) zg = 365.76, alpha = 7.0;
    if (exposure == Exposure::D) zg = 213.36, alpha = 11.5;
    return 2.01 * std::pow(std::max(h, 4.6) / zg, 2.0 / alpha);
}

double wind_qz(const WindSettings& w, double h) {
    // The result is in kN/m², the division by 1000 converting from N/m².
    return 0.613 * wind_kz(w.exposure, h) * w.kzt * w.kd * w.ke * w.v * w.v / 1000.0;
}

double leeward_cp(double r) {
    // `r` is depth along the wind over width. The pieces join without a jump: -0.5 up to 1, -0.3
    // at 2, -0.2 from 4 on, and for example -0.4 at 1.5.
    if (r <= 1.0) return -0.5;
    if (r <= 2.0) return -0.5 + 0.2 * (r - 1.0);
    if (r <= 4.0) return -0.3 + 0.05 * (r - 2.0);
    return -0.2;
}

std::vector<double> facade_shares(std::span<const double> s) {
    const std::size_t n = s.size();
    // Splits one force over joints by tributary width; the positions must be in ascending order.
    // Positions 0, 4 and 10 give 0.2, 0.5 and 0.3, which add up to 1. One joint takes everything,
    // and no joints give an empty result.
    std::vector<double> share(n, n ? 1.0 / static_cast<double>(n) : 0.0);
    if (n < 2) return share;
    const double width = s[n - 1] - s[0];
    // Joints all at one position have no width to divide by and keep the equal shares.
    if (!(width > 0.0)) return share;
    for (std::size_t k = 0; k < n; ++k) {
        double t = 0.0;
        if (k > 0) t += (s[k] - s[k - 1]) / 2;
        if (k + 1 < n) t += (s[k + 1] - s[k]) / 2;
        share[k] = t / width;
    }
    return share;
}

std::vector<WindLevel> add_wind_cases(const Project& p, fea::FeModel& model, const MeshMap* mesh) {
    std::vector<WindLevel> rows;
    const WindSettings& w = p.wind;
    if (!w.enabled) return rows;
    const WindDirection dirs[] = {{'X', w.dir_x, 0, LoadDir::GlobalX}, {'Y', w.dir_y, 1, LoadDir::GlobalY}};
    for (const WindDirection& d : dirs) {
        fea::FeCase* c = model_case(model, std::string("W") + d.letter);
        // With the automatic mode off, a case that already has joint loads is left as entered; an
        // empty one is still filled.
        if (!c || !d.on || (!w.auto_ && !c->joint_loads.empty())) continue;
        // Cleared before filling, so a repeated run replaces the wind loads instead of adding to
        // them.
        c->joint_loads.clear();
        c->frame_loads.clear();
        if (model.joints.empty()) continue;
        if (w.enclosed)
            enclosed_wind(p, model, d, *c, rows);
        else
            open_wind(p, model, mesh, d, *c);
    }
    return rows;
}

void add_roof_wind(const Project& p, fea::FeModel& model, const MeshMap* mesh, std::vector<std::string>& warnings) {
    if (!p.roof || !p.roof->enabled) return;
    // Adds to the wind cases without clearing them, so it has to run after add_wind_cases, which
    // would otherwise wipe the roof loads.
    const RoofResult roof = generate_roof(p, *p.roof);
    const std::pair<char, const RoofLoadList*> lists[] = {{'X', &roof.wind_x_loads}, {'Y', &roof.wind_y_loads}};
    std::vector<std::pair<fea::FrameLoad, std::size_t>> loads;
    for (const auto& [letter, list] : lists) {
        if (list->empty()) continue;
        const std::string name = std::string("W") + letter;
        fea::FeCase* c = model_case(model, name);
        if (!c) {
            // A missing case costs only this direction: the user gets a warning and the other one
            // is still applied.
            warnings.push_back(warning_text(
                std::string("Atap: angin atap arah ") + letter + " tidak dipakai (kasus " + name + " belum ada).",
                std::string("Roof: the roof wind in direction ") + letter + " is not applied (no case " + name +
                    " yet)."));
            continue;
        }
        loads.clear();
        // The roof lists hold the member first and the load second; add_member_loads expects them
        // the other way round.
        for (const auto& [member, load] : *list) loads.emplace_back(load, member);
        add_member_loads(mesh, *c, loads);
    }
}

}  // namespace tavik
