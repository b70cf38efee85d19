/*
 * Looks up or appends model items by scanning the lists, and deletes by mask while keeping index
 * references in step. A deletion turns its mask into an old-to-new index map, compacts the item
 * list, then passes the map through the groups, the hidden set and the load entries. Removing
 * joints also decides which members and areas survive, and hands those masks to the same routines.
 * Indices a caller held from before a deletion are stale afterwards.
 */
#include "project/edits.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
#include "project/joint_index.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

std::size_t joint_at_or_add(Project& p, double x, double y, double z) { return joint_at_or_add_v(p, Vec3{x, y, z}); }

// A joint already near the point is returned unmoved, so its position can differ slightly from the
// one asked for.
std::size_t joint_at_or_add_v(Project& p, const Vec3& pos) {
    if (const auto k = first_joint_near(p.joints, pos)) return *k;
    PJoint j;
    j.pos = pos;
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

namespace {

bool joins(const PFrame& f, std::size_t a, std::size_t b) { return (f.i == a && f.j == b) || (f.i == b && f.j == a); }

// Old-to-new index map of a keep-mask.
std::vector<std::size_t> index_map(const std::vector<bool>& keep) {
    // Everything starts as removed and kept items take consecutive numbers in their old order:
    // keep {1, 0, 1} gives {0, k_removed, 1}.
    std::vector<std::size_t> map(keep.size(), k_removed);
    std::size_t n = 0;
    for (std::size_t k = 0; k < keep.size(); ++k)
        if (keep[k]) map[k] = n++;
    return map;
}

// Compacts the list in place, in order; items past the end of the mask count as not kept.
template <class T>
void keep_flagged(std::vector<T>& items, const std::vector<bool>& keep) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < items.size(); ++k)
        if (k < keep.size() && keep[k]) {
            // Until the first gap n equals k, and the test avoids moving an item onto itself.
            if (n != k) items[n] = std::move(items[k]);
            ++n;
        }
    items.resize(n);
}

// New numbers rise with the old ones, so a set walked in ascending order always inserts at its
// end. Indices past the map are dropped like removed ones.
IndexSet remap_index_set(const IndexSet& s, const std::vector<std::size_t>& map) {
    IndexSet out;
    for (std::size_t v : s)
        if (v < map.size() && map[v] != k_removed) out.insert(out.end(), map[v]);
    return out;
}

// Drops entries whose index is removed and renumbers the rest, keeping their order.
template <class Entry, class IndexOf>
void remap_entries(std::vector<Entry>& entries, const std::vector<std::size_t>& map, IndexOf idx) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // The reference points into the entry itself, so the new number is written before the
        // entry moves to its slot.
        std::size_t& i = idx(entries[k]);
        if (i >= map.size() || map[i] == k_removed) continue;
        i = map[i];
        if (n != k) entries[n] = std::move(entries[k]);
        ++n;
    }
    entries.resize(n);
}

}  // namespace

std::optional<std::size_t> add_frame_once(Project& p, std::size_t i, std::size_t j, std::size_t section, bool truss) {
    if (i == j) return std::nullopt;
    // A match in either direction blocks the new member, whatever the section or truss flag of the
    // existing one.
    for (const auto& f : p.frames)
        if (joins(f, i, j)) return std::nullopt;
    p.frames.push_back(new_member(i, j, section, truss));
    return p.frames.size() - 1;
}

// A result of 0 can mean a match at the front, no match or an empty list; the caller cannot tell
// these apart.
std::size_t first_material(const Project& p, MaterialKind kind) {
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].kind == kind) return k;
    return 0;
}

std::optional<std::size_t> first_section(const Project& p, Role role) {
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].role == role) return k;
    return std::nullopt;
}

std::optional<std::size_t> first_slab_type(const Project& p, AreaKind kind) {
    for (std::size_t k = 0; k < p.slab_types.size(); ++k)
        if (p.slab_types[k].kind == kind) return k;
    return std::nullopt;
}

PArea floor_panel(std::vector<std::size_t> joints, std::size_t slab_type) {
    PArea a;
    a.joints = std::move(joints);
    a.slab = slab_type;
    a.kind = AreaKind::Slab;
    a.dist = Distribution::TwoWay;
    a.diaphragm = true;
    a.shell = false;
    return a;
}

std::optional<std::size_t> find_area_with_joints(const Project& p, std::span<const std::size_t> joints) {
    // Sorting and dropping repeats on both sides compares them as sets, so {3, 1, 2, 2} matches
    // {1, 2, 3}.
    std::vector<std::size_t> want(joints.begin(), joints.end());
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    std::vector<std::size_t> have;
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        have = p.areas[a].joints;
        std::sort(have.begin(), have.end());
        have.erase(std::unique(have.begin(), have.end()), have.end());
        if (have == want) return a;
    }
    return std::nullopt;
}

// An existing case with this name is returned whatever its kind; the kind only applies to a new
// one.
std::size_t find_or_add_case(Project& p, const std::string& name, CaseKind kind) {
    for (std::size_t k = 0; k < p.cases.size(); ++k)
        if (p.cases[k].name == name) return k;
    PCase c;
    c.name = name;
    c.kind = kind;
    c.self_weight = 0.0;
    c.auto_ = false;
    p.cases.push_back(std::move(c));
    return p.cases.size() - 1;
}

void retain_frames(Project& p, const std::vector<bool>& keep) {
    // Groups and frame loads still hold old frame numbers here, so each must go through this map
    // exactly once.
    const auto map = index_map(keep);
    keep_flagged(p.frames, keep);
    for_each_group(p, [&](Group& g) { g.frames = remap_index_set(g.frames, map); });
    for (auto& c : p.cases)
        remap_entries(c.frame_loads, map, [](FrameLoadEntry& e) -> std::size_t& { return e.frame; });
}

void retain_areas(Project& p, const std::vector<bool>& keep) {
    const auto map = index_map(keep);
    keep_flagged(p.areas, keep);
    for_each_group(p, [&](Group& g) { g.areas = remap_index_set(g.areas, map); });
    for (auto& c : p.cases) remap_entries(c.area_loads, map, [](AreaLoad& e) -> std::size_t& { return e.area; });
}

void retain_joints(Project& p, const std::vector<bool>& keep) {
    const auto map = index_map(keep);
    const auto alive = [&](std::size_t j) { return j < map.size() && map[j] != k_removed; };
    // The 0 for a removed joint is only a filler: the member or area holding it is flagged for
    // removal and dropped below.
    const auto renumber = [&](std::size_t j) { return alive(j) ? map[j] : 0; };
    keep_flagged(p.joints, keep);
    for_each_group(p, [&](Group& g) { g.joints = remap_index_set(g.joints, map); });

    std::vector<bool> keep_frames(p.frames.size());
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        PFrame& f = p.frames[k];
        // Must be read before the ends are renumbered, because alive expects old joint numbers.
        keep_frames[k] = alive(f.i) && alive(f.j);
        f.i = renumber(f.i);
        f.j = renumber(f.j);
    }
    retain_frames(p, keep_frames);

    std::vector<bool> keep_areas(p.areas.size());
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        auto& js = p.areas[k].joints;
        // One removed corner takes out the whole area, while an area with an empty joint list
        // passes and stays.
        keep_areas[k] = std::all_of(js.begin(), js.end(), alive);
        for (auto& j : js) j = renumber(j);
    }
    retain_areas(p, keep_areas);

    for (auto& c : p.cases) remap_entries(c.joint_loads, map, [](JointLoad& e) -> std::size_t& { return e.joint; });
}

std::size_t purge_free_joints(Project& p) {
    std::vector<bool> used(p.joints.size(), false);
    const auto mark = [&](std::size_t j) {
        if (j < used.size()) used[j] = true;
    };
    for (const auto& f : p.frames) {
        mark(f.i);
        mark(f.j);
    }
    for (const auto& a : p.areas)
        for (std::size_t j : a.joints) mark(j);
    const std::size_t before = p.joints.size();
    // Group entries and joint loads on the unused joints go with them, but the returned count
    // covers joints only.
    retain_joints(p, used);
    return before - p.joints.size();
}

}  // namespace tavik
