#include "app/transform.hpp"

#include "app/frame_update.hpp"
#include "base/text.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <limits>
#include <set>
#include <unordered_set>
#include <utility>

namespace tavik {

namespace {

constexpr double k_cell = 0.25;  // m, joint grid cell
constexpr double k_inf = std::numeric_limits<double>::infinity();

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::int64_t cell_coord(double v) {
    return std::int64_t(std::floor(std::clamp(v / k_cell, -1e15, 1e15)));
}

// An unordered member end pair.
std::pair<std::size_t, std::size_t> end_pair(std::size_t i, std::size_t j) { return {std::min(i, j), std::max(i, j)}; }

struct PairHash {
    std::size_t operator()(const std::pair<std::size_t, std::size_t>& p) const {
        return std::hash<std::size_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};

// The joints of an area as a set: sorted, each once.
std::vector<std::size_t> joint_key(std::vector<std::size_t> joints) {
    std::sort(joints.begin(), joints.end());
    joints.erase(std::unique(joints.begin(), joints.end()), joints.end());
    return joints;
}

// One pass of copies of source members and areas through joint maps: the members and areas
// already present (any direction, any starting corner) are not added again, and each copy
// carries the loads of its source when loads are copied. The load lists of the sources are
// taken once, before anything is appended.
class CopyPass {
public:
    CopyPass(Project& p, const std::vector<std::size_t>& frames, const std::vector<std::size_t>& areas, bool loads)
        : p_(p), loads_(loads) {
        for (const PFrame& f : p.frames) pairs_.insert(end_pair(f.i, f.j));
        for (const PArea& a : p.areas) area_keys_.insert(joint_key(a.joints));
        if (!loads) return;
        const std::unordered_set<std::size_t> fs(frames.begin(), frames.end());
        const std::unordered_set<std::size_t> as(areas.begin(), areas.end());
        for (std::size_t c = 0; c < p.cases.size(); ++c) {
            const PCase& pc = p.cases[c];
            for (std::size_t k = 0; k < pc.frame_loads.size(); ++k)
                if (fs.count(pc.frame_loads[k].frame)) frame_loads_[pc.frame_loads[k].frame].push_back({c, k});
            for (std::size_t k = 0; k < pc.area_loads.size(); ++k)
                if (as.count(pc.area_loads[k].area)) area_loads_[pc.area_loads[k].area].push_back({c, k});
        }
    }

    // The new member's index, none when it collapses or exists.
    std::optional<std::size_t> copy_frame(std::size_t f, std::size_t ni, std::size_t nj) {
        if (ni == nj || !pairs_.insert(end_pair(ni, nj)).second) return std::nullopt;
        PFrame copy = p_.frames[f];
        copy.i = ni;
        copy.j = nj;
        p_.frames.push_back(copy);
        const std::size_t n = p_.frames.size() - 1;
        if (const auto it = frame_loads_.find(f); it != frame_loads_.end())
            for (const auto& [c, k] : it->second) {
                FrameLoadEntry e = p_.cases[c].frame_loads[k];
                e.frame = n;
                p_.cases[c].frame_loads.push_back(e);
            }
        return n;
    }

    // False when an area on those joints exists.
    bool copy_area(std::size_t a, std::vector<std::size_t> joints) {
        if (!area_keys_.insert(joint_key(joints)).second) return false;
        PArea copy = clone_area(p_.areas[a]);
        copy.joints = std::move(joints);
        p_.areas.push_back(std::move(copy));
        const std::size_t n = p_.areas.size() - 1;
        if (const auto it = area_loads_.find(a); it != area_loads_.end())
            for (const auto& [c, k] : it->second) {
                AreaLoad e = p_.cases[c].area_loads[k];
                e.area = n;
                p_.cases[c].area_loads.push_back(e);
            }
        return true;
    }

private:
    using LoadRefs = std::vector<std::pair<std::size_t, std::size_t>>;  // (case, entry)
    Project& p_;
    bool loads_;
    std::unordered_set<std::pair<std::size_t, std::size_t>, PairHash> pairs_;
    std::set<std::vector<std::size_t>> area_keys_;
    std::unordered_map<std::size_t, LoadRefs> frame_loads_, area_loads_;
};

std::vector<std::size_t> valid_frames(const Project& p, const std::set<std::size_t>& s) {
    std::vector<std::size_t> out;
    for (const std::size_t f : s)
        if (f < p.frames.size() && p.frames[f].i < p.joints.size() && p.frames[f].j < p.joints.size())
            out.push_back(f);
    return out;
}

std::vector<std::size_t> valid_areas(const Project& p, const std::set<std::size_t>& s) {
    std::vector<std::size_t> out;
    for (const std::size_t a : s) {
        if (a >= p.areas.size()) continue;
        const auto& js = p.areas[a].joints;
        if (std::all_of(js.begin(), js.end(), [&](std::size_t j) { return j < p.joints.size(); })) out.push_back(a);
    }
    return out;
}

// Copies the selected members and areas through `map`; the new members' indices.
std::vector<std::size_t> copy_mapped(CopyPass& pass, const Project& p, const std::vector<std::size_t>& frames,
                                     const std::vector<std::size_t>& areas,
                                     const std::unordered_map<std::size_t, std::size_t>& map) {
    std::vector<std::size_t> added;
    for (const std::size_t f : frames) {
        const PFrame& fr = p.frames[f];
        if (const auto n = pass.copy_frame(f, map.at(fr.i), map.at(fr.j))) added.push_back(*n);
    }
    for (const std::size_t a : areas) {
        std::vector<std::size_t> js;
        for (const std::size_t j : p.areas[a].joints) js.push_back(map.at(j));
        pass.copy_area(a, std::move(js));
    }
    return added;
}

std::string fixed2(const char* fmt, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

// ================================================================ joint lookup

std::size_t JointIndex::CellHash::operator()(const Cell& c) const {
    std::uint64_t h = std::uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= std::uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= std::uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return std::size_t(h);
}

JointIndex::Cell JointIndex::cell_of(const Vec3& pos) {
    return {cell_coord(pos.x), cell_coord(pos.y), cell_coord(pos.z)};
}

JointIndex::JointIndex(Project& p) : p_(p) {
    cells_.reserve(p.joints.size());
    for (std::size_t k = 0; k < p.joints.size(); ++k) insert(k);
}

void JointIndex::insert(std::size_t k) {
    if (finite(p_.joints[k].pos)) cells_[cell_of(p_.joints[k].pos)].push_back(k);
}

std::size_t JointIndex::at_or_add(const Vec3& pos, bool* created) {
    std::size_t best = k_removed;
    if (finite(pos)) {
        const Cell lo = cell_of({pos.x - k_transform_tol, pos.y - k_transform_tol, pos.z - k_transform_tol});
        const Cell hi = cell_of({pos.x + k_transform_tol, pos.y + k_transform_tol, pos.z + k_transform_tol});
        for (std::int64_t x = lo.x; x <= hi.x; ++x)
            for (std::int64_t y = lo.y; y <= hi.y; ++y)
                for (std::int64_t z = lo.z; z <= hi.z; ++z) {
                    const auto it = cells_.find(Cell{x, y, z});
                    if (it == cells_.end()) continue;
                    for (const std::size_t k : it->second)
                        if (k < best && norm(p_.joints[k].pos - pos) < k_transform_tol) best = k;
                }
    }
    if (created) *created = best == k_removed;
    if (best != k_removed) return best;
    PJoint j;
    j.pos = pos;
    p_.joints.push_back(j);
    insert(p_.joints.size() - 1);
    return p_.joints.size() - 1;
}

// ================================================================ transform

std::vector<std::size_t> selected_joint_set(const App& app) {
    const Project& p = app.project;
    const std::size_t n = p.joints.size();
    std::vector<std::size_t> out;
    for (const std::size_t j : app.selection.joints) out.push_back(j);
    for (const std::size_t f : app.selection.frames)
        if (f < p.frames.size()) {
            out.push_back(p.frames[f].i);
            out.push_back(p.frames[f].j);
        }
    for (const std::size_t a : app.selection.areas)
        if (a < p.areas.size()) out.insert(out.end(), p.areas[a].joints.begin(), p.areas[a].joints.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.erase(std::lower_bound(out.begin(), out.end(), n), out.end());
    return out;
}

double selection_top(const App& app) {
    double top = -k_inf;
    for (const std::size_t j : selected_joint_set(app)) top = std::max(top, app.project.joints[j].pos.z);
    return top;
}

Vec3 transformed_point(const Vec3& p, std::uint8_t mode, const TransformParams& t, std::uint32_t axis,
                       std::uint32_t k) {
    const double kk = double(k);
    switch (mode) {
        case 2: {
            const double phi = kk * t.angle_deg * 0.017453292519943295;
            const double c = std::cos(phi), s = std::sin(phi);
            const double qx = p.x - t.cx, qy = p.y - t.cy, qz = p.z - t.cz;
            Vec3 q;
            if (axis == 0) q = {qx, qy * c - qz * s, qy * s + qz * c};
            else if (axis == 1) q = {qx * c + qz * s, qy, qz * c - qx * s};
            else q = {qx * c - qy * s, qx * s + qy * c, qz};
            return {q.x + t.cx, q.y + t.cy, q.z + t.cz};
        }
        case 3: {
            Vec3 q = p;
            double& v = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
            v = 2.0 * t.dx - v;
            return q;
        }
        default: return {p.x + kk * t.dx, p.y + kk * t.dy, p.z + kk * t.dz};
    }
}

void apply_transform(App& app, std::uint8_t mode, const TransformAction& action) {
    const std::vector<std::size_t> js = selected_joint_set(app);
    if (js.empty()) {
        notify(app, tr("Pilih objek dulu.", "Select objects first."));
        return;
    }
    push_undo(app);
    Project& p = app.project;
    const TransformParams& t = app.win.transform.transform;
    const std::uint32_t axis = app.win.transform.transform_axis;

    if (!action.copy) {
        for (const std::size_t j : js) p.joints[j].pos = transformed_point(p.joints[j].pos, mode, t, axis, 1);
        merge_joints(p, k_transform_tol);
        app.selection = {};
        return;
    }

    const std::vector<std::size_t> frames = valid_frames(p, app.selection.frames);
    const std::vector<std::size_t> areas = valid_areas(p, app.selection.areas);
    // Sources as they were before the first copy: their positions and supports, and the joint
    // loads of the joints selected as joints.
    std::vector<PJoint> source;
    for (const std::size_t j : js) source.push_back(p.joints[j]);
    std::vector<std::vector<JointLoad>> joint_loads(p.cases.size());
    for (std::size_t c = 0; c < p.cases.size(); ++c)
        for (const JointLoad& l : p.cases[c].joint_loads)
            if (app.selection.joints.count(l.joint) && l.joint < p.joints.size()) joint_loads[c].push_back(l);

    JointIndex index(p);
    CopyPass pass(p, frames, areas, true);
    std::set<std::size_t> added;
    const std::uint32_t count = mode == 3 ? 1 : std::max<std::uint32_t>(action.count, 1);
    for (std::uint32_t k = 1; k <= count; ++k) {
        std::unordered_map<std::size_t, std::size_t> map;
        map.reserve(js.size());
        for (std::size_t n = 0; n < js.size(); ++n) {
            const Vec3 q = transformed_point(source[n].pos, mode, t, axis, k);
            bool created = false;
            const std::size_t target = index.at_or_add(q, &created);
            if (created && std::fabs(q.z - source[n].pos.z) < 1e-9) p.joints[target].restraint = source[n].restraint;
            map[js[n]] = target;
        }
        for (const std::size_t f : copy_mapped(pass, p, frames, areas, map)) added.insert(f);
        for (std::size_t c = 0; c < joint_loads.size(); ++c)
            for (JointLoad l : joint_loads[c]) {
                l.joint = map.at(l.joint);
                p.cases[c].joint_loads.push_back(l);
            }
    }
    if (app.auto_joint) split_frames_at_crossings(p);
    app.selection = {};
    app.selection.frames = std::move(added);
}

void copy_to_storeys(App& app, std::vector<double> targets) {
    if (targets.empty()) return;
    std::sort(targets.begin(), targets.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
    Project& p = app.project;
    for (const double t : targets) {
        if (!std::isfinite(t)) continue;
        const std::vector<std::size_t> js = selected_joint_set(app);
        if (js.empty()) continue;
        double top = -k_inf, bottom = k_inf;
        for (const std::size_t j : js) {
            top = std::max(top, p.joints[j].pos.z);
            bottom = std::min(bottom, p.joints[j].pos.z);
        }
        double below = -k_inf;
        for (const double z : storey_list(p))
            if (z < t - 1e-6) below = z;
        push_undo(app);
        const double span = top - bottom;
        const bool shift = span < 1e-6 || !std::isfinite(below);

        const std::vector<std::size_t> frames = valid_frames(p, app.selection.frames);
        const std::vector<std::size_t> areas = valid_areas(p, app.selection.areas);
        JointIndex index(p);
        CopyPass pass(p, frames, areas, true);
        std::unordered_map<std::size_t, std::size_t> map;
        for (const std::size_t j : js) {
            const Vec3 src = p.joints[j].pos;
            const double z2 = shift ? src.z + (t - top) : below + (src.z - bottom) * (t - below) / span;
            const std::size_t target = index.at_or_add({src.x, src.y, z2});
            const bool level = std::fabs(z2 - src.z) < 1e-9;
            const bool support_kept = std::fabs(src.z - bottom) > 1e-6 || !std::isfinite(below) ||
                                      std::fabs(below - bottom) < 1e-6;
            if (level && support_kept) p.joints[target].restraint = p.joints[j].restraint;
            map[j] = target;
        }
        copy_mapped(pass, p, frames, areas, map);
    }
    std::fill(app.win.transform.storey_checks.begin(), app.win.transform.storey_checks.end(), false);
    const std::string n = std::to_string(targets.size());
    notify(app, std::string(tr("Disalin ke", "Copied to")) + " " + n + " " + tr("lantai", "storeys"));
}

// ================================================================ transform window model

std::string transform_title(std::uint8_t mode) {
    struct Name {
        const char* id;
        const char* en;
    };
    static constexpr Name k_names[] = {
        {"Pindah (Move)", "Move"}, {"Salin / Replikasi", "Copy / Replicate"}, {"Rotasi", "Rotate"},
        {"Cermin (Mirror)", "Mirror"}};
    const Name& n = k_names[std::min<std::size_t>(mode, 3)];
    return std::string("⇹ ") + tr(n.id, n.en);
}

std::string selection_summary(const Selection& s) {
    return std::string(tr("Dipilih", "Selected")) + ": " + std::to_string(s.joints.size()) + " joint, " +
           std::to_string(s.frames.size()) + " " + tr("elemen", "elements") + ", " + std::to_string(s.areas.size()) +
           " area";
}

std::uint32_t copies_field(double copies, bool copy_mode) {
    std::uint32_t n = 0;
    if (copies >= double(std::numeric_limits<std::uint32_t>::max())) n = std::numeric_limits<std::uint32_t>::max();
    else if (copies > 0.0) n = std::uint32_t(copies);  // NaN stays 0
    return copy_mode ? std::max<std::uint32_t>(n, 1) : n;
}

TransformAction apply_button_action(std::uint8_t mode, double copies, bool mirror_move) {
    const std::uint32_t n = std::max<std::uint32_t>(copies_field(copies, false), 1);
    switch (mode) {
        case 1: return {true, n};
        case 2: return {copies >= 1.0, n};
        case 3: return {!mirror_move, 1};
        default: return {false, 1};
    }
}

std::vector<double> storey_list(const Project& p) {
    std::vector<double> zs;
    zs.reserve(p.joints.size());
    for (const PJoint& j : p.joints) zs.push_back(j.pos.z);
    return unique_levels(std::move(zs));
}

void fit_storey_checks(TransformWindow& w, std::size_t storeys) {
    if (w.storey_checks.size() != storeys) w.storey_checks.assign(storeys, false);
}

std::vector<StoreyBox> storey_boxes(const Project& p, const std::vector<double>& storeys, double top) {
    std::vector<StoreyBox> out;
    for (std::size_t i = 0; i < storeys.size(); ++i)
        if (std::fabs(storeys[i] - top) > 1e-6)
            out.push_back({i, level_label(p, i) + " (" + fixed2("%+.2f", storeys[i]) + ")"});
    return out;
}

std::vector<double> checked_storeys(const std::vector<double>& storeys, const std::vector<bool>& checks, double top) {
    std::vector<double> out;
    for (std::size_t i = 0; i < storeys.size() && i < checks.size(); ++i)
        if (checks[i] && std::fabs(storeys[i] - top) > 1e-6) out.push_back(storeys[i]);
    return out;
}

void new_storey_default(TransformWindow& w, double top) {
    if (top >= w.new_storey_z) w.new_storey_z = top + 3.5;
}

std::string storey_note(double top) {
    return std::string(tr("Acuan: lantai teratas pilihan,", "Reference: top of selection,")) + " z = " + fixed2("%.2f", top) +
           " m " +
           tr("ke lantai tujuan; kolom mengikuti tinggi lantai tujuan.",
              "to the target floor; columns take the target storey height.");
}

// ================================================================ copy floor elements

std::size_t copy_joint_to_level(JointMemo& memo, const LevelPair& levels, Project& p, std::size_t joint,
                                JointIndex* index) {
    if (const auto it = memo.find(joint); it != memo.end()) return it->second;
    const Vec3 src = p.joints[joint].pos;
    double z = src.z + (levels.target - levels.source);
    if (std::fabs(src.z - levels.source) < k_transform_tol) z = levels.target;
    else if (std::fabs(src.z - levels.source_below) < k_transform_tol) z = levels.target_below;
    const Vec3 q{src.x, src.y, z};
    const std::size_t k = index ? index->at_or_add(q) : joint_at_or_add_v(p, q);
    memo.emplace(joint, k);
    return k;
}

std::optional<std::size_t> next_floor_frame(const Project& p, double z_src, double z_below,
                                            const std::array<bool, 4>& parts, std::size_t& cursor) {
    const auto at = [](double a, double b) { return std::fabs(a - b) < k_transform_tol; };
    while (cursor < p.frames.size()) {
        const std::size_t f = cursor++;
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const double zi = p.joints[fr.i].pos.z, zj = p.joints[fr.j].pos.z;
        if (at(zi, z_src) && at(zj, z_src)) {
            if (parts[0]) return f;
            continue;
        }
        if (parts[1] && at(std::min(zi, zj), z_below) && at(std::max(zi, zj), z_src)) return f;
    }
    return std::nullopt;
}

void fit_copy_targets(CopyFloorWindow& w, std::size_t levels) {
    if (w.copy_targets.size() != levels) w.copy_targets.assign(levels, false);
}

std::string floor_level_label(const Project& p, std::size_t index, double z) {
    return level_label(p, index) + " (z=" + fixed2("%.2f", z) + ")";
}

void copy_floor_elements(App& app) {
    Project& p = app.project;
    std::vector<double> levels = storey_list(p);
    const std::size_t s = app.win.copy_floor.copy_source_level;
    if (s == 0 || s >= levels.size()) {
        notify(app, tr("Pilih lantai sumber di atas lantai dasar.", "Pick a source level above the base."));
        return;
    }
    push_undo(app);
    // The base has no level below it and is never a target.
    std::vector<std::size_t> targets;
    for (std::size_t i = 1; i < levels.size() && i < app.win.copy_floor.copy_targets.size(); ++i)
        if (i != s && app.win.copy_floor.copy_targets[i]) targets.push_back(i);
    const double h = std::isfinite(app.win.copy_floor.copy_storey_height) ? std::max(app.win.copy_floor.copy_storey_height, k_min_storey_height)
                                                           : k_min_storey_height;
    const double top = levels.back();
    for (std::uint32_t k = 1; k <= std::min<std::uint32_t>(app.win.copy_floor.copy_new_levels, 50); ++k) {
        levels.push_back(top + k * h);
        targets.push_back(levels.size() - 1);
    }
    const double z_src = levels[s], z_below = levels[s - 1];

    std::vector<std::size_t> frames;
    for (std::size_t cursor = 0; const auto f = next_floor_frame(p, z_src, z_below, app.win.copy_floor.copy_parts, cursor);)
        frames.push_back(*f);
    std::vector<std::size_t> areas;
    if (app.win.copy_floor.copy_parts[2])
        for (std::size_t a = 0; a < p.areas.size(); ++a) {
            const auto& js = p.areas[a].joints;
            if (!js.empty() && std::all_of(js.begin(), js.end(), [&](std::size_t j) {
                    return j < p.joints.size() && std::fabs(p.joints[j].pos.z - z_src) < k_transform_tol;
                }))
                areas.push_back(a);
        }

    JointIndex index(p);
    CopyPass pass(p, frames, areas, app.win.copy_floor.copy_parts[3]);
    for (const std::size_t t : targets) {
        const LevelPair lp{z_src, levels[t], z_below, levels[t - 1]};
        JointMemo memo;
        for (const std::size_t f : frames) {
            const std::size_t ni = copy_joint_to_level(memo, lp, p, p.frames[f].i, &index);
            const std::size_t nj = copy_joint_to_level(memo, lp, p, p.frames[f].j, &index);
            pass.copy_frame(f, ni, nj);
        }
        for (const std::size_t a : areas) {
            std::vector<std::size_t> js;
            for (std::size_t k = 0; k < p.areas[a].joints.size(); ++k)
                js.push_back(copy_joint_to_level(memo, lp, p, p.areas[a].joints[k], &index));
            pass.copy_area(a, std::move(js));
        }
    }
    merge_joints(p, k_transform_tol);
    for (auto& v : app.views) v.fit_pending = true;
    notify(app, tr("Elemen lantai disalin.", "Floor elements copied."));
}

// ================================================================ divide, end offsets

void divide_selected_frames(App& app) {
    push_undo(app);
    const std::uint32_t n = app.win.divide.divide_segments;
    std::vector<double> fractions;
    for (std::uint32_t k = 1; n >= 2 && k < n; ++k) fractions.push_back(double(k) / double(n));
    const std::set<std::size_t>& sel = app.selection.frames;
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        if (*it < app.project.frames.size() && !fractions.empty()) divide_frame(app.project, *it, fractions);
    app.selection = {};
}

std::size_t apply_end_offsets(App& app, bool all) {
    push_undo(app);
    std::optional<IndexSet> frames;
    if (!all) frames = IndexSet(app.selection.frames.begin(), app.selection.frames.end());
    const std::size_t n = auto_rigid_zones(app.project, app.rigid_zone_factor, frames);
    notify(app, std::to_string(n) + " " + tr("elemen diubah", "members changed"));
    return n;
}

void clear_rigid_zones(App& app) {
    push_undo(app);
    for (PFrame& f : app.project.frames) f.rigid_i = f.rigid_j = 0.0;
}

// ================================================================ pick section

std::size_t& section_pick_target(App& app) {
    return app.tool == k_tool_x_bracing ? app.brace_section : app.draw_section;
}

std::vector<SectionPickRow> section_pick_rows(const Project& p, std::size_t target) {
    static constexpr const char* k_roles[] = {"Auto", "Column", "Beam", "Bracing"};
    std::vector<SectionPickRow> out;
    for (std::size_t i = 0; i < p.sections.size(); ++i)
        out.push_back({p.sections[i].name + " · " + k_roles[std::min<std::size_t>(std::size_t(p.sections[i].role), 3)],
                       i == target});
    return out;
}

void section_pick_double_click(App& app, std::size_t row, bool& confirmed) {
    if (row >= app.project.sections.size()) return;
    section_pick_target(app) = row;
    confirmed = true;
}

}  // namespace tavik
