// Index: area loads to edges (edge profiles, member grid, area_load_to_edges), reference check,
// build_fe_model and its steps (materials, sections, diaphragms, joints, members, cracked sections,
// load cases, roof loads, mass, direct analysis, P-Delta); wind cases (Kz, qz, Cp, the enclosed
// storey forces on the facades, the open-frame member loads) and the roof wind; the quake cases,
// the automatic combinations and the orthogonal-combination decision; the analysis run (seismic
// and spectral cases, combination terms, build and solve with its re-runs, pattern and notional
// loads, torsional amplification, run_analysis).
#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

#include "analysis/roof.hpp"
#include "analysis/storeys.hpp"
#include "combos.hpp"
#include "heap.hpp"
#include "math.hpp"
#include "modal.hpp"
#include "project/doc.hpp"

namespace tavik {

namespace {

using fea::cross;
using fea::dot;
using fea::norm;
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// --- edge profiles ------------------------------------------------------------------------------

EdgeProfile edge_trapezoid(double length, double ramp, double peak) {
    // Without the cap the rising and falling pieces would cross on a short edge. For a length of 3
    // and a ramp of 2, h becomes 1.5 and the two pieces meet at the middle.
    const double h = std::min(ramp, length / 2);
    EdgeProfile out{{0.0, 0.0, h, peak}};
    if (length - 2 * h > 1e-9) out.push_back({h, peak, length - h, peak});
    out.push_back({length - h, peak, length, 0.0});
    return out;
}

// With fewer than three points each profile stays empty, so callers can index the result by edge
// in every case.
std::vector<EdgeProfile> area_edge_profiles(std::span<const Vec3> pts, Distribution dist, double q) {
    const std::size_t n = pts.size();
    std::vector<EdgeProfile> prof(n);
    if (n < 3) return prof;
    std::vector<double> len(n);
    std::vector<Vec3> e(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 d = sub(pts[(k + 1) % n], pts[k]);
        len[k] = norm(d);
        // A zero-length edge gets a zero direction rather than a division by zero.
        e[k] = len[k] > 0 ? Vec3{d.x / len[k], d.y / len[k], d.z / len[k]} : Vec3{};
    }
    bool rect = n == 4;
    for (std::size_t k = 0; rect && k < 4; ++k) rect = std::abs(dot(e[k], e[(k + 1) % 4])) < 0.001;
    if (rect) {
        double s = std::min(len[0], len[1]);
        if (std::isnan(s)) s = len[0];
        // The load per metre at the foot of a strip half the short span wide. It is also the peak
        // of the two-way shape, whose ramps are s / 2 long because the load divides along 45
        // degree lines from the corners.
        const double w = q * s / 2;
        if (dist == Distribution::TwoWay) {
            for (std::size_t k = 0; k < 4; ++k) prof[k] = edge_trapezoid(len[k], s / 2, w);
        } else if (std::abs(len[0] - len[1]) <= 1e-9) {  // a square spans between edges 0 and 2
            prof[0] = {{0.0, w, len[0], w}};
            prof[2] = {{0.0, w, len[2], w}};
        } else {
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(len[k] - s) >= 1e-9) prof[k] = {{0.0, w, len[k], w}};
        }
        return prof;
    }
    // any other polygon: its total load spread evenly over the perimeter
    Vec3 sum{};
    double perimeter = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 c = cross(pts[k], pts[(k + 1) % n]);
        // The cross products are summed as vectors, so the area comes out right for sloping and
        // upright polygons too, wherever the origin lies.
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
        perimeter += len[k];
    }
    const double w = q * 0.5 * norm(sum) / perimeter;
    for (std::size_t k = 0; k < n; ++k) prof[k] = {{0.0, w, len[k], w}};
    return prof;
}

// --- member grid --------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxCells = 512;
constexpr double kGridPad = 1e-3;  // m, beyond the 1e-4 m line tolerance

std::uint64_t cell_key(std::int64_t ix, std::int64_t iy, std::int64_t iz) {
    // collisions only add candidates; the exact test follows
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(iz) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

struct CellBox {
    std::int64_t lo[3], hi[3];
    bool ok = false;  // finite and small enough to enumerate
};

// Gives the range of grid cells touched by the box around a segment, padded by 1 mm on each side.
// The padding lets a member and an edge on opposite sides of a cell border, yet within the line
// tolerance, still share a cell. With a 5 m cell a segment from x = 0 to 6 covers cells -1 to 1,
// since the pad reaches below zero.
CellBox cell_box(const Vec3& a, const Vec3& b, double cell) {
    CellBox box;
    const double lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const double hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    double count = 1.0;
    for (int d = 0; d < 3; ++d) {
        const double l = std::floor((lo[d] - kGridPad) / cell);
        const double h = std::floor((hi[d] + kGridPad) / cell);
        if (!std::isfinite(l) || !std::isfinite(h) || std::abs(l) > 1e15 || std::abs(h) > 1e15) return box;
        box.lo[d] = static_cast<std::int64_t>(l);
        box.hi[d] = static_cast<std::int64_t>(h);
        count *= h - l + 1;
    }
    box.ok = count <= static_cast<double>(kMaxCells);
    return box;
}

template <class F>
void for_cells(const CellBox& b, F&& f) {
    for (std::int64_t x = b.lo[0]; x <= b.hi[0]; ++x)
        for (std::int64_t y = b.lo[1]; y <= b.hi[1]; ++y)
            for (std::int64_t z = b.lo[2]; z <= b.hi[2]; ++z) f(cell_key(x, y, z));
}

}  // namespace

// Files each member under the keys of the cells its box touches. add_cases builds this once for
// all load cases, and it stays valid only while joints and members do not change.
MemberGrid build_member_grid(const Project& p) {
    MemberGrid g;
    g.n_members = p.frames.size();
    double total = 0.0;
    std::size_t counted = 0;
    for (const PFrame& f : p.frames) {
        // Members with a missing joint are passed over in both loops, so the grid can be built
        // even from a project that the reference check would refuse.
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const double l = norm(sub(p.joints[f.j].pos, p.joints[f.i].pos));
        if (std::isfinite(l)) total += l, ++counted;
    }
    g.cell = std::max(counted ? total / static_cast<double>(counted) : 1.0, 0.1);
    for (std::size_t m = 0; m < p.frames.size(); ++m) {
        const PFrame& f = p.frames[m];
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const CellBox box = cell_box(p.joints[f.i].pos, p.joints[f.j].pos, g.cell);
        if (!box.ok) {
            // A member with too many cells, or with coordinates that are not finite, is offered as
            // a candidate for each edge instead of being filed by cell.
            g.everywhere.push_back(m);
            continue;
        }
        for_cells(box, [&](std::uint64_t key) { g.entries.emplace_back(key, m); });
    }
    std::sort(g.entries.begin(), g.entries.end());
    return g;
}

// Lists the members that may touch the segment a-b, ascending and without repeats. The list may
// hold members that are far off, since keys can collide, but the later line test removes them. The
// ascending order makes both forms of area_load_to_edges produce their loads in the same sequence.
void member_candidates(const MemberGrid& g, const Vec3& a, const Vec3& b, std::vector<std::size_t>& out) {
    out.clear();
    const CellBox box = cell_box(a, b, g.cell);
    if (!box.ok) {
        for (std::size_t m = 0; m < g.n_members; ++m) out.push_back(m);
        return;
    }
    out = g.everywhere;
    for_cells(box, [&](std::uint64_t key) {
        auto it = std::lower_bound(g.entries.begin(), g.entries.end(), std::pair<std::uint64_t, std::size_t>{key, 0});
        for (; it != g.entries.end() && it->first == key; ++it) out.push_back(it->second);
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// --- area loads to edges ------------------------------------------------------------------------

namespace {

// Carries the profiles to the members that lie along each edge; `candidates(k, out)` lists, in
// member order, the members that may lie along edge k.
template <class Candidates>
AreaEdgeLoads carry_to_edges(const Project& p, std::size_t area, double q, Candidates&& candidates) {
    // Two lists come out together: the loads with their member indexes, and the length of loaded
    // edge that no member covers. No load, or fewer than three joints, gives an empty result.
    AreaEdgeLoads out;
    const PArea& ar = p.areas[area];
    const std::size_t n = ar.joints.size();
    if (q == 0.0 || n < 3) return out;
    for (std::size_t j : ar.joints)
        if (j >= p.joints.size()) return out;  // refused by check_model_references
    std::vector<Vec3> pts(n);
    for (std::size_t k = 0; k < n; ++k) pts[k] = p.joints[ar.joints[k]].pos;
    const std::vector<EdgeProfile> prof = area_edge_profiles(pts, ar.dist, q);
    std::vector<std::size_t> cand;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 pk = pts[k];
        const Vec3 d = sub(pts[(k + 1) % n], pk);
        const double lk = norm(d);
        const Vec3 ek = lk > 0 ? Vec3{d.x / lk, d.y / lk, d.z / lk} : Vec3{};
        double covered = 0.0;
        candidates(pk, pts[(k + 1) % n], cand);
        for (std::size_t m : cand) {
            const PFrame& f = p.frames[m];
            if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
            const Vec3 pi = p.joints[f.i].pos, pj = p.joints[f.j].pos;
            if (!(norm(cross(sub(pi, pk), ek)) < k_joint_tol) || !(norm(cross(sub(pj, pk), ek)) < k_joint_tol))
                continue;
            // Positions of both member ends along the edge, in metres from its first corner. The
            // overlap is cut to the edge: a member from -2 to 5 on a 4 m edge covers 0 to 4.
            const double ti = dot(sub(pi, pk), ek), tj = dot(sub(pj, pk), ek);
            const double lo = std::max(std::min(ti, tj), 0.0);
            const double hi = std::min(std::max(ti, tj), lk);
            if (!(hi > lo + 1e-9)) continue;
            for (const EdgeSegment& s : prof[k]) {
                // Each profile piece is cut to the covered stretch, so several members in a row
                // along one edge each get their own part of the trapezoid.
                const double a = std::max(s.x1, lo), b = std::min(s.x2, hi);
                if (!(a + 1e-9 < b)) continue;
                auto at = [&](double x) {
                    // Guards the interpolation against a piece with hardly any length, where the
                    // slope would divide by almost zero.
                    if (std::abs(s.x2 - s.x1) < 1e-12) return s.w1;
                    return s.w1 + (s.w2 - s.w1) * (x - s.x1) / (s.x2 - s.x1);
                };
                const double wa = at(a), wb = at(b);
                const double da = std::abs(a - ti), db = std::abs(b - ti);
                fea::DistributedLoad l{LoadDir::Gravity, da, db, wa, wb};
                if (db < da) l = {LoadDir::Gravity, db, da, wb, wa};  // member runs against the edge
                // Stretches where the profile is zero at both ends add no entry, but they still
                // count as covered below.
                if (std::abs(l.wa) + std::abs(l.wb) > 0.0) out.loads.emplace_back(m, l);
            }
            covered += hi - lo;
        }
        if (!prof[k].empty() && covered < lk - 0.001) out.unsupported_length += lk - covered;
    }
    return out;
}

}  // namespace

AreaEdgeLoads area_load_to_edges(const Project& p, std::size_t area, double q) {
    return carry_to_edges(p, area, q, [&](const Vec3&, const Vec3&, std::vector<std::size_t>& c) {
        c.resize(p.frames.size());
        for (std::size_t m = 0; m < c.size(); ++m) c[m] = m;
    });
}

AreaEdgeLoads area_load_to_edges(const Project& p, const MemberGrid& grid, std::size_t area, double q) {
    return carry_to_edges(p, area, q, [&](const Vec3& a, const Vec3& b, std::vector<std::size_t>& c) {
        member_candidates(grid, a, b, c);
    });
}

// --- reference check ----------------------------------------------------------------------------

std::vector<std::string> check_model_references(const Project& p) {
    // Gathers all the broken references in one pass, so that the user sees them together. The
    // build steps after it index joints, sections and slab types directly and rely on this check
    // having passed.
    std::vector<std::string> bad;
    for (std::size_t s = 0; s < p.sections.size(); ++s)
        if (p.sections[s].material >= p.materials.size())
            bad.push_back("Penampang \"" + p.sections[s].name + "\" memakai material nomor " +
                          one_based(p.sections[s].material) + " yang tidak ada.");
    for (std::size_t t = 0; t < p.slab_types.size(); ++t)
        if (p.slab_types[t].material >= p.materials.size())
            bad.push_back("Tipe pelat \"" + p.slab_types[t].name + "\" memakai material nomor " +
                          one_based(p.slab_types[t].material) + " yang tidak ada.");
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // When both ends are missing, only the number of joint i is named, so one member gives at
        // most one message about its joints.
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size())
            bad.push_back("Batang " + one_based(f) + " memakai titik nomor " +
                          one_based(fr.i >= p.joints.size() ? fr.i : fr.j) + " yang tidak ada.");
        if (fr.section >= p.sections.size())
            bad.push_back("Batang " + one_based(f) + " memakai penampang nomor " + one_based(fr.section) +
                          " yang tidak ada.");
    }
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& ar = p.areas[a];
        for (std::size_t j : ar.joints)
            if (j >= p.joints.size()) {
                bad.push_back("Area " + one_based(a) + " memakai titik nomor " + one_based(j) + " yang tidak ada.");
                // One message per area is enough; its further missing joints are not listed.
                break;
            }
        // Without slab types each area would fail this test, so that situation gets the single
        // general message below instead.
        if (!p.slab_types.empty() && ar.slab >= p.slab_types.size())
            bad.push_back("Area " + one_based(a) + " memakai tipe pelat nomor " + one_based(ar.slab) +
                          " yang tidak ada.");
    }
    if (!p.areas.empty() && p.slab_types.empty())
        bad.push_back("Model memiliki area tetapi belum ada tipe pelat (Definisi › Tipe pelat).");
    return bad;
}

// --- the finite-element model -------------------------------------------------------------------

namespace {

void derive_materials(fea::FeModel& m) {
    // add_cases passes slab materials through the same analysis_material, so members and slabs
    // weigh with the same derived unit weight.
    for (Material& mat : m.materials) mat = analysis_material(mat);
}

bool level_area(const PArea& a) { return a.diaphragm && a.kind != AreaKind::Panel; }

// Works in two passes, because levels can be numbered from the lowest only once all are known. The
// first pass collects the elevations of flat level areas; the second ties joints to them. A joint
// used by no level area gets no diaphragm here, even when it stands at a floor's height.
void add_diaphragms(const Project& p, fea::FeModel& m) {
    std::vector<double> levels;
    for (const PArea& a : p.areas) {
        if (!level_area(a) || a.joints.empty()) continue;
        const double z0 = p.joints[a.joints.front()].pos.z;
        bool flat = true;
        // One joint out of plane by more than the tolerance keeps the area from founding a level
        // of its own.
        for (std::size_t j : a.joints) flat = flat && std::abs(p.joints[j].pos.z - z0) <= k_joint_tol;
        if (!flat) continue;
        const bool known =
            std::any_of(levels.begin(), levels.end(), [&](double z) { return std::abs(z - z0) <= k_joint_tol; });
        if (!known) levels.push_back(z0);
    }
    // The order fixes the names: D1 is the lowest level, and the index stored in a joint points
    // into m.diaphragms in the same order.
    std::sort(levels.begin(), levels.end());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        std::string name = "D";
        name += std::to_string(k + 1);
        name += " (z=" + fixed(levels[k], 2) + ")";
        m.diaphragms.push_back({name});
    }
    // Sloping areas are included here, so a joint of theirs that happens to lie at a known level
    // is tied to that level's diaphragm.
    for (const PArea& a : p.areas) {
        if (!level_area(a)) continue;
        for (std::size_t j : a.joints) {
            const double z = p.joints[j].pos.z;
            for (std::size_t k = 0; k < levels.size(); ++k)
                if (std::abs(levels[k] - z) <= k_joint_tol) {
                    m.joints[j].diaphragm = k;
                    break;
                }
        }
    }
}

// Adds exactly one model member per project member, in the same order. The cracking step, the roof
// loads and the area loads all use the project's member index on m.frames, so none may be skipped
// here.
void add_members(const Project& p, fea::FeModel& m) {
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        fea::FeMember mem;
        mem.name = std::to_string(f + 1);
        mem.i = fr.i;
        mem.j = fr.j;
        mem.section = fr.section;
        mem.angle = fr.beta;
        // a pinned end releases both bending moments (r2, r3)
        mem.releases[4] = mem.releases[5] = fr.release_i;
        mem.releases[10] = mem.releases[11] = fr.release_j;
        mem.truss = fr.truss;
        const auto [c2, c3] = cardinal_offset(p, f);
        // A negative rigid length counts as zero.
        double ri = std::max(fr.rigid_i, 0.0), rj = std::max(fr.rigid_j, 0.0);
        const double len = norm(sub(p.joints[fr.j].pos, p.joints[fr.i].pos));
        // Both rigid ends shrink in proportion. For a 1 m member with 0.8 and 0.4 m the sum 1.2
        // exceeds 0.9, so k = 0.75 and the ends become 0.6 and 0.3 m. Without this the flexible
        // part could vanish or turn negative.
        if (ri + rj > 0.0 && 0.9 * len < ri + rj) {  // leave at least 10 % flexible
            const double k = 0.9 * len / (ri + rj);
            ri *= k;
            rj *= k;
        }
        // The first component runs along the member from i to j, so the offset at j is negative:
        // it points back into the member. The other two place the axis for the chosen cardinal
        // point and are the same at both ends.
        mem.offset_i = {ri, c2, c3};
        mem.offset_j = {-rj, c2, c3};
        m.frames.push_back(mem);
    }
}

// Gives concrete members a section with reduced inertia. The shared section is left as it is,
// because other members may use it in another role; a copy is appended and the member pointed at
// it.
void crack_concrete_members(const Project& p, fea::FeModel& m) {
    std::unordered_map<std::size_t, std::size_t> derived;  // section × 2 + is_column → section
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        const std::size_t mat = p.sections[fr.section].material;
        if (fr.truss || mat >= p.materials.size() || p.materials[mat].kind != MaterialKind::Concrete) continue;
        const bool column = frame_role(p, f) == Role::Column;
        const double k = column ? p.design.crack_column : p.design.crack_beam;
        // A factor of zero or less would leave no bending stiffness and 1 changes nothing, so both
        // keep the gross section.
        if (k <= 0.0 || std::abs(k - 1.0) < 1e-9) continue;
        // The same section can serve as beam and as column with different factors. Section 3 gives
        // key 6 for beams and 7 for columns, so each pair is copied once.
        const std::size_t key = fr.section * 2 + (column ? 1 : 0);
        auto it = derived.find(key);
        if (it == derived.end()) {
            fea::FeSection s = m.sections[fr.section];
            s.name += " (retak " + fixed(k, 2) + "Ig)";
            // Only the two bending inertias are scaled. The area stays, and with it the axial
            // stiffness and the self weight.
            s.props.i33 *= k;
            s.props.i22 *= k;
            m.sections.push_back(s);
            it = derived.emplace(key, m.sections.size() - 1).first;
        }
        m.frames[f].section = it->second;
    }
}

// The cases with their joint, member and area loads; returns the loaded edge length no member carries.
double add_cases(const Project& p, fea::FeModel& m) {
    // Each project case yields exactly one model case, in order and even when it has no loads. The
    // roof loads, mass sources and P-Delta terms later use a project case index directly on
    // m.cases.
    const MemberGrid grid = build_member_grid(p);
    double unsupported = 0.0;
    for (const PCase& pc : p.cases) {
        fea::FeCase c;
        c.name = pc.name;
        c.self_weight = pc.self_weight;
        c.kind = pc.kind;
        for (const JointLoad& jl : pc.joint_loads)
            if (jl.joint < p.joints.size()) c.joint_loads.push_back({jl.values, jl.joint});
        for (const FrameLoadEntry& fl : pc.frame_loads)
            if (fl.frame < p.frames.size()) c.frame_loads.emplace_back(fl.load, fl.frame);
        // Entered area loads and slab weight go into one list, so both take the same way to the
        // edge members.
        std::vector<std::pair<std::size_t, double>> area_loads;
        for (const AreaLoad& al : pc.area_loads) area_loads.emplace_back(al.area, al.value);
        if (!p.areas.empty() && pc.self_weight != 0.0) {
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                const PArea& ar = p.areas[a];
                // Shell areas and walls are left out: their weight is not carried over edge
                // profiles.
                if (ar.shell || ar.kind == AreaKind::Wall) continue;
                // The index is limited to the last slab type. An area without any slab type cannot
                // reach this point, as the reference check refuses it, so the subtraction does not
                // wrap round.
                const SlabType& st = p.slab_types[std::min(ar.slab, p.slab_types.size() - 1)];
                const double gamma =
                    st.material < p.materials.size() ? analysis_material(p.materials[st.material]).unit_weight : 24.0;
                // Millimetres become metres: a 120 mm slab of 24 kN/m³ with a self-weight factor
                // of 1 gives 2.88 kN/m².
                const double w = st.thickness_mm * 0.001 * gamma * pc.self_weight;
                if (w > 0.0) area_loads.emplace_back(a, w);
            }
        }
        for (const auto& [a, q] : area_loads) {
            if (a >= p.areas.size() || p.areas[a].shell || p.areas[a].kind == AreaKind::Wall)
                continue;  // shells take their loads in the meshing; plain walls carry none
            AreaEdgeLoads e = area_load_to_edges(p, grid, a, q);
            for (auto& [member, load] : e.loads) c.frame_loads.emplace_back(load, member);
            // The length is summed per load, so a bare edge of 3 m under two area loads adds 6 m
            // to the total in the warning.
            unsupported += e.unsupported_length;
        }
        m.cases.push_back(std::move(c));
    }
    return unsupported;
}

// Puts the generated roof loads into existing cases, since the roof makes none itself. It needs
// m.cases filled by add_cases, because the targets are found in the project's list and used on the
// model's.
void add_roof_loads(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings) {
    const RoofResult roof = generate_roof(p, *p.roof);
    warnings.insert(warnings.end(), roof.notes.begin(), roof.notes.end());
    // Pattern and notional cases are derived copies; a roof load placed in one of them would be
    // missing from the case it was copied from.
    auto usable = [](const PCase& c) { return !is_pattern(c.origin) && !is_notional(c.origin); };
    auto first = [&](auto&& pred) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < p.cases.size(); ++k)
            if (pred(p.cases[k])) return k;
        return std::nullopt;
    };
    struct Target {
        const RoofLoadList* loads;
        const char* name;
        std::optional<std::size_t> target;
    };
    // Superimposed dead load is preferred for the roof's dead load; the first plain dead case
    // serves only when no such case qualifies.
    auto dead_target =
        first([](const PCase& c) { return c.kind == CaseKind::SuperDead && !c.auto_ && !is_pattern(c.origin); });
    if (!dead_target) dead_target = first([](const PCase& c) { return c.kind == CaseKind::Dead; });
    const Target targets[] = {
        {&roof.dead_loads, "mati", dead_target},
        {&roof.live_loads, "hidup Lr",
         first([&](const PCase& c) { return c.kind == CaseKind::RoofLive && usable(c); })},
        {&roof.rain_loads, "hujan R", first([&](const PCase& c) { return c.kind == CaseKind::Rain && usable(c); })},
    };
    for (const Target& t : targets) {
        // A roof without loads of this kind needs no target, so no warning is given for the
        // missing case.
        if (t.loads->empty()) continue;
        if (!t.target) {
            warnings.push_back(std::string("Atap: beban ") + t.name +
                               " tidak dipakai karena belum ada kasus beban jenisnya (Definisi › "
                               "Kasus beban).");
            continue;
        }
        for (const auto& [member, load] : *t.loads) m.cases[*t.target].frame_loads.emplace_back(load, member);
    }
}

// Links the named mass cases to model cases by index. The first project case of a name is used,
// and only that one, so a second case of the same name adds no mass.
void add_mass_sources(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings) {
    m.settings.self_mass = p.modal.self_mass;
    std::vector<std::string> missing;
    for (const MassCase& mc : p.modal.mass_cases) {
        bool found = false;
        for (std::size_t k = 0; k < p.cases.size() && !found; ++k)
            if (p.cases[k].name == mc.name) {
                m.mass_cases.emplace_back(k, mc.factor);
                found = true;
            }
        // a renamed or deleted case: its mass would be lost without a word
        if (!found && std::find(missing.begin(), missing.end(), mc.name) == missing.end()) {
            missing.push_back(mc.name);
            warnings.push_back("Sumber massa: kasus beban \"" + mc.name + "\" tidak ada; massanya tidak dihitung.");
        }
    }
    m.settings.lateral_mass_only = !p.modal.vertical_mass;
    m.settings.modes = p.modal.modes;
}

// SNI 1729 Annex C direct analysis: 0.8 EA and 0.8 EI of steel members. The copied section's
// material carries the unit weight divided by 0.8, so the reduced area keeps the true self weight.
void direct_analysis_sections(const Project& p, fea::FeModel& m) {
    // Two maps keep the copies few: sections that share a steel share its heavier copy, and
    // members that share a section share its reduced one.
    std::unordered_map<std::size_t, std::size_t> derived;  // section → DAM section
    std::unordered_map<std::size_t, std::size_t> heavier;  // material → weight-keeping copy
    for (std::size_t f = 0; f < m.frames.size(); ++f) {
        // The section is read from the model, not the project, because an earlier step may already
        // have replaced it. Each member is visited once, so no section is reduced twice.
        const std::size_t sec = m.frames[f].section;
        const std::size_t mat = m.sections[sec].material;
        if (mat >= p.materials.size() || p.materials[mat].kind != MaterialKind::Steel) continue;
        auto it = derived.find(sec);
        if (it == derived.end()) {
            auto mt = heavier.find(mat);
            if (mt == heavier.end()) {
                Material copy = m.materials[mat];
                copy.name += " (DAM 0,8)";
                // Weight is area times unit weight. With A = 0.01 m² and 77 kN/m³ the copy has
                // 0.008 m² and 96.25 kN/m³, and both give 0.77 kN/m. The original material stays
                // for sections that are not reduced.
                copy.unit_weight /= 0.8;
                m.materials.push_back(copy);
                mt = heavier.emplace(mat, m.materials.size() - 1).first;
            }
            fea::FeSection s = m.sections[sec];
            s.name += " (DAM 0,8)";
            s.material = mt->second;
            s.props.a *= 0.8;
            s.props.i33 *= 0.8;
            s.props.i22 *= 0.8;
            m.sections.push_back(s);
            it = derived.emplace(sec, m.sections.size() - 1).first;
        }
        m.frames[f].section = it->second;
    }
}

// Sets the gravity load whose axial forces drive the second-order stiffness: 1.2 times dead plus
// 0.5 times live. Member forces of 100 dead and 40 live count as 140. Either design option alone
// switches it on.
void add_p_delta(const Project& p, fea::FeModel& m) {
    if (!p.design.steel_dam && !p.design.p_delta) return;
    for (std::size_t k = 0; k < p.cases.size(); ++k) {
        const PCase& c = p.cases[k];
        // Pattern copies repeat part of a live case that is already counted; taking them too would
        // count that load twice. Notional cases are of another kind and match neither branch.
        if (is_pattern(c.origin)) continue;
        if (c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead)
            m.settings.p_delta_terms.push_back({k, 1.2});
        else if (c.kind == CaseKind::Live)
            m.settings.p_delta_terms.push_back({k, 0.5});
    }
    m.settings.p_delta_passes = 2;
}

}  // namespace

// Turns a project into a solver model, or fails with the list of broken references. Warnings are
// appended to the caller's list and do not stop the build. The order matters: members come before
// the steps that change their sections, and load cases before those that look them up.
fea::Result<fea::FeModel> build_fe_model(const Project& p, std::vector<std::string>& warnings) {
    if (auto bad = check_model_references(p); !bad.empty()) {
        std::string text = "Model tidak dapat dibangun: ";
        for (std::size_t k = 0; k < bad.size(); ++k) text += (k ? " " : "") + bad[k];
        return fea::fail(text);
    }
    // 1. a new model with the project title
    fea::FeModel m;
    m.name = p.info.name;
    // 2. materials
    m.materials = p.materials;
    // The derived materials keep their places in the list, so the material index of a section
    // needs no translation.
    derive_materials(m);
    // 3. sections
    for (const FrameSection& s : p.sections) m.sections.push_back({s.name, s.material, section_props(s)});
    // 4.–5. joints and their floor diaphragms
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        fea::FeJoint fj;
        fj.name = std::to_string(j + 1);
        fj.pos = p.joints[j].pos;
        fj.spring = p.joints[j].spring;
        fj.restraint = p.joints[j].restraint;
        m.joints.push_back(fj);
    }
    // Must follow the joints, since it writes the diaphragm index into them.
    add_diaphragms(p, m);
    // 6.–7. members and cracked concrete sections
    add_members(p, m);
    // New sections are appended after the project's own, so the indexes set by add_members stay
    // right.
    crack_concrete_members(p, m);
    // 8. load cases with area loads carried to the edges
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    const double unsupported = add_cases(p, m);
    // 9. roof loads
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    if (p.roof && p.roof->enabled) add_roof_loads(p, m, warnings);
    // 10. area load that found no edge member
    if (unsupported > 0.001)
        warnings.push_back("Beban area tidak tersalur pada tepi tanpa balok (total panjang " + fixed(unsupported, 2) +
                           " m)");
    // 11. mass sources
    add_mass_sources(p, m, warnings);
    // 12.–13. direct analysis of steel and P-Delta
    if (p.design.steel_dam) direct_analysis_sections(p, m);
    // Runs whether or not the steel sections were reduced, since P-Delta can be chosen by itself.
    add_p_delta(p, m);
    return m;
}

// --- wind load cases ----------------------------------------------------------------------------

namespace {

double along(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The first model case of that name, or none.
fea::FeCase* model_case(fea::FeModel& m, const std::string& name) {
    // The result points into m.cases, so it must not be kept across anything that adds a case. Of
    // several cases with one name the first is returned.
    for (fea::FeCase& c : m.cases)
        if (c.name == name) return &c;
    return nullptr;
}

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
    // Called on the meshed model in a run, so shell joints count as part of the outline just as
    // member joints do.
    std::vector<bool> out(m.joints.size(), false);
    const auto reach = [&](std::size_t j) {
        if (j < out.size()) out[j] = true;
    };
    for (const fea::FeMember& f : m.frames) {
        reach(f.i);
        reach(f.j);
    }
    for (const fea::FeShell& sh : m.shells)
        for (const std::size_t j : sh.joints) reach(j);
    if (std::find(out.begin(), out.end(), true) == out.end()) out.assign(out.size(), true);
    return out;
}

// Needs at least one joint in the model, as the fallback reads the first one; add_wind_cases
// checks this before it calls on either wind method.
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
    // The lowest elevation goes in first, even when no storey is defined there, so that the first
    // storey above it has a level below to measure its height from. enclosed_wind takes neighbours
    // in the list as the storeys below and above.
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
    std::vector<FacadeJoint> out;
    for (const FacadeJoint& f : facade)
        if (std::abs(f.z - z) <= k_joint_tol) out.push_back(f);
    if (out.empty() && !facade.empty()) {
        double best = facade.front().z;
        for (const FacadeJoint& f : facade) {
            const double d = std::abs(f.z - z), db = std::abs(best - z);
            // Nearest elevation wins, and a tie within 1e-9 goes to the higher one: for z = 4 with
            // joints at 3 and 5, those at 5 take the load.
            if (d < db - 1e-9 || (std::abs(d - db) <= 1e-9 && f.z > best)) best = f.z;
        }
        for (const FacadeJoint& f : facade)
            if (std::abs(f.z - best) <= k_joint_tol) out.push_back(f);
    }
    // facade_shares needs its positions ascending to measure the distance between neighbours.
    std::stable_sort(out.begin(), out.end(), [](const FacadeJoint& a, const FacadeJoint& b) { return a.s < b.s; });
    return out;
}

// Method A: storey forces from the windward and leeward wall pressures on the two facades.
void enclosed_wind(const Project& p, const fea::FeModel& m, const WindDirection& d, fea::FeCase& c,
                   std::vector<WindLevel>& rows) {
    // Each level gets one storey force, pressure times facade width times storey height. It is
    // split between the two facades by their pressures and then among the facade's joints by the
    // width each one stands for.
    const WindSettings& w = p.wind;
    // The axes are 0 and 1, so the one across the wind is the other of the two.
    const int across = 1 - d.axis;
    const std::vector<bool> reached = reached_joints(m);
    const Box box = joint_box(m, reached);
    const double z_min = box.lo.z, z_max = box.hi.z;
    // Width and depth come from the outline of the reached joints alone, so a stray joint far away
    // does not enlarge the facade.
    const double b_width = along(box.hi, across) - along(box.lo, across);
    const double l_depth = along(box.hi, d.axis) - along(box.lo, d.axis);
    const double qh = wind_qz(w, z_max - z_min);
    const double ratio = b_width > 0.0 ? l_depth / b_width : 1.0;
    // Suction on the leeward wall pushes the building the same way as pressure on the windward
    // wall, so its size is taken and the two are added. It uses the pressure at the full height
    // for all levels, while the windward pressure changes with height.
    const double pl = std::abs(leeward_cp(ratio)) * qh * w.g;

    // windward facade at the smaller coordinate along the wind, leeward at the larger
    const double facade_at[2] = {along(box.lo, d.axis), along(box.hi, d.axis)};
    // A joint counts for a facade only when it lies on the outermost line. With no depth along the
    // wind the two lines coincide and a joint stands in both lists.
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
        // The base level takes no storey force and gets no row.
        if (!(z > z_min + 1e-6)) continue;
        const double below = k > 0 ? levels[k - 1] : z;
        const double above = k + 1 < levels.size() ? levels[k + 1] : z;
        // Half the storey below and half the one above belong to a level. With levels at 0, 4 and
        // 8 m the level at 4 gets 4 m and the top one 2 m; the lowest 2 m go to the base and are
        // not applied.
        const double t = (above - below) / 2;
        const double h = z - z_min;
        const double pw = 0.8 * wind_qz(w, h) * w.g;
        // The summed pressure is never taken below 0.77 kPa. At 0.5 kPa, a width of 10 m and t = 4
        // m, the force is 0.77 x 10 x 4 = 30.8 kN rather than 20 kN.
        const double force = std::max(pw + pl, 0.77) * b_width * t;
        WindLevel row{z, wind_kz(w.exposure, h), wind_qz(w, h), 0.0, d.letter};
        // with no pressure at all (V = 0) the facade split is undefined: the level takes nothing
        const double sum = pw + pl;
        if (sum > 0.0 && std::isfinite(force)) {
            // Pressures of 0.6 windward and 0.4 leeward send 60 % and 40 % of the force to the two
            // facades, also when the minimum above has raised it.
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
                    // The row adds up what was really put on joints, so the reported force matches
                    // the load case rather than the formula.
                    row.force += v;
                }
            }
        }
        // A level that takes no force still gets its row, with zero force.
        rows.push_back(row);
    }
}

// Method B: a force-coefficient line load on every member, per whole member.
void open_wind(const Project& p, const fea::FeModel& m, const MeshMap* mesh, const WindDirection& d, fea::FeCase& c) {
    // The load on a member is pressure times the shape factor times its face width, reduced for
    // the angle between member and wind.
    const WindSettings& w = p.wind;
    const double z_min = joint_box(m, reached_joints(m)).lo.z;
    // When a mesh has split members, the whole ones are used, so that a length and a mid height
    // describe the real member. The index stored with each load then means a whole member, and
    // add_member_loads gets the map along with it.
    const std::vector<fea::FeMember>& members = mesh ? mesh->member_frames : m.frames;
    std::vector<std::pair<fea::FrameLoad, std::size_t>> loads;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const fea::FeMember& mem = members[k];
        if (mem.i >= m.joints.size() || mem.j >= m.joints.size() || mem.section >= m.sections.size()) continue;
        const Vec3 pi = m.joints[mem.i].pos, pj = m.joints[mem.j].pos;
        const Vec3 dv = sub(pj, pi);
        const double len = norm(dv);
        if (!(len > 0.0)) continue;
        const double cosine = along(dv, d.axis) / len;
        // Only the length seen across the wind counts: a member along the wind takes nothing and
        // one at 45 degrees takes about 0.71 of the full load. Rounding can push the cosine
        // slightly past 1, which would put a negative value under the root without the limit.
        const double sine = std::sqrt(std::max(1.0 - cosine * cosine, 0.0));
        const SectionProps& sp = m.sections[mem.section].props;
        // The larger of depth and width is used for both wind directions, at least 0.05 m. `fmax`
        // passes over a value that is not a number, so a section without a known size falls back
        // to that minimum.
        const double ws = std::max(std::fmax(sp.depth, 0.05), std::fmax(sp.width, 0.05));
        const double zm = (pi.z + pj.z) / 2 - z_min;
        const double load = wind_qz(w, zm) * w.g * w.cf_open * ws * sine;
        if (load > 0.0) loads.emplace_back(fea::DistributedLoad{d.dir, 0.0, 0.0, load, load}, k);
    }
    add_member_loads(mesh, c, loads);
}

}  // namespace

double wind_kz(Exposure exposure, double h) {
    double zg = 274.32, alpha = 9.5;  // C
    if (exposure == Exposure::B) zg = 365.76, alpha = 7.0;
    if (exposure == Exposure::D) zg = 213.36, alpha = 11.5;
    // Heights under 4.6 m count as 4.6 m, so the coefficient is constant near the ground. For
    // exposure C it is about 0.85 there and about 1.00 at 10 m.
    return 2.01 * std::pow(std::max(h, 4.6) / zg, 2.0 / alpha);
}

double wind_qz(const WindSettings& w, double h) {
    // With V in m/s the product is in pascals, and the last division makes it kPa. A coefficient
    // of 1, kd = 0.85, the other factors 1 and V = 40 give about 0.83 kPa.
    return 0.613 * wind_kz(w.exposure, h) * w.kzt * w.kd * w.ke * w.v * w.v / 1000.0;
}

// The ratio is depth along the wind over width across it. The straight pieces meet at their ends,
// -0.5 at 1, -0.3 at 2 and -0.2 at 4, so a small change in shape makes no jump; 1.5 gives -0.4 and
// 3 gives -0.25.
double leeward_cp(double r) {
    if (r <= 1.0) return -0.5;
    if (r <= 2.0) return -0.5 + 0.2 * (r - 1.0);
    if (r <= 4.0) return -0.3 + 0.05 * (r - 2.0);
    return -0.2;
}

std::vector<double> facade_shares(std::span<const double> s) {
    const std::size_t n = s.size();
    // Equal shares are the start value and also the answer for a single joint or for joints all at
    // one position, where a division by the width is impossible.
    std::vector<double> share(n, n ? 1.0 / static_cast<double>(n) : 0.0);
    if (n < 2) return share;
    const double width = s[n - 1] - s[0];
    if (!(width > 0.0)) return share;
    // Each joint takes half the gap to each neighbour. Positions 0, 4 and 10 give 2, 5 and 3 m of
    // a 10 m width, hence 0.2, 0.5 and 0.3. For ascending positions the shares add up to 1, so no
    // force is lost.
    for (std::size_t k = 0; k < n; ++k) {
        double t = 0.0;
        if (k > 0) t += (s[k] - s[k - 1]) / 2;
        if (k + 1 < n) t += (s[k + 1] - s[k]) / 2;
        share[k] = t / width;
    }
    return share;
}

// Fills the cases WX and WY that the project must already hold; it creates none. Rows are returned
// for the enclosed method alone, as the open one has no storey forces.
std::vector<WindLevel> add_wind_cases(const Project& p, fea::FeModel& model, const MeshMap* mesh) {
    std::vector<WindLevel> rows;
    const WindSettings& w = p.wind;
    if (!w.enabled) return rows;
    const WindDirection dirs[] = {{'X', w.dir_x, 0, LoadDir::GlobalX}, {'Y', w.dir_y, 1, LoadDir::GlobalY}};
    for (const WindDirection& d : dirs) {
        fea::FeCase* c = model_case(model, std::string("W") + d.letter);
        // With automatic wind off, a case that already has joint loads is taken as entered by hand
        // and kept. Otherwise its joint and member loads are replaced.
        if (!c || !d.on || (!w.auto_ && !c->joint_loads.empty())) continue;
        c->joint_loads.clear();
        c->frame_loads.clear();
        // Both methods measure the outline of the joints and cannot do so on a model without any.
        if (model.joints.empty()) continue;
        if (w.enclosed)
            enclosed_wind(p, model, d, *c, rows);
        else
            open_wind(p, model, mesh, d, *c);
    }
    return rows;
}

void add_roof_wind(const Project& p, fea::FeModel& model, const MeshMap* mesh, std::vector<std::string>& warnings) {
    // Has to run after add_wind_cases, which clears the loads of the same cases; in the other
    // order the roof wind would be wiped out.
    if (!p.roof || !p.roof->enabled) return;
    // The roof is generated again here for its wind lists. Its notes are not passed on, because
    // add_roof_loads has already put them among the warnings.
    const RoofResult roof = generate_roof(p, *p.roof);
    const std::pair<char, const RoofLoadList*> lists[] = {{'X', &roof.wind_x_loads}, {'Y', &roof.wind_y_loads}};
    std::vector<std::pair<fea::FrameLoad, std::size_t>> loads;
    for (const auto& [letter, list] : lists) {
        if (list->empty()) continue;
        const std::string name = std::string("W") + letter;
        fea::FeCase* c = model_case(model, name);
        if (!c) {
            warnings.push_back(std::string("Atap: angin atap arah ") + letter + " tidak dipakai (kasus " + name +
                               " belum ada).");
            continue;
        }
        loads.clear();
        for (const auto& [member, load] : *list) loads.emplace_back(load, member);
        add_member_loads(mesh, *c, loads);
    }
}

// ================================================================================================
// --- the analysis run: seismic and spectral cases, combination terms, build and solve, the run --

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
// A case added to the model gets `origin` in `origins` (one per model case) when that is given.
void put_seismic_case(fea::FeModel& m, fea::FeCase c, CaseOrigin origin, std::vector<CaseOrigin>* origins) {
    // Taking over a case of the same name keeps its index, so mass sources and P-Delta terms that
    // refer to cases by position stay right.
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
    if (origins) {
        // Fills up the origins of cases that have none yet, so that the new entry lands at the
        // index of the case just added.
        origins->resize(m.cases.size() - 1, CaseOrigin::User);
        origins->push_back(origin);
    }
}

// Period of the mode with the largest effective mass ratio in the direction (the first of equal
// ratios), none when no mode moves mass that way.
std::optional<double> dominant_period(const fea::ModalResult& modal, std::size_t dir) {
    std::optional<double> t;
    double best = 0.0;
    // The comparison is strict and starts from zero, so equal ratios keep the earlier mode and a
    // direction in which no mass moves gives no period.
    for (std::size_t k = 0; k < modal.periods.size() && k < modal.mass_ratios.size(); ++k)
        if (modal.mass_ratios[k][dir] > best) {
            best = modal.mass_ratios[k][dir];
            t = modal.periods[k];
        }
    return t;
}

// Number of stiffness factorisations one `analyze` of the model takes.
std::size_t analysis_factorisations(const fea::FeModel& m) {
    // One for the elastic stiffness and one for each P-Delta pass: with terms and two passes it is
    // 3, without terms 1.
    return 1 + (m.settings.p_delta_terms.empty() ? 0 : std::max<std::size_t>(m.settings.p_delta_passes, 1));
}

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

RunResult<std::vector<std::pair<char, fea::ElfResult>>> add_seismic_cases(
    const Project& p, fea::FeModel& model, const std::vector<TorsionAmplification>& amplification) {
    return add_seismic_cases(p, model, amplification, nullptr);
}

RunResult<std::vector<std::pair<char, fea::ElfResult>>> add_seismic_cases(
    const Project& p, fea::FeModel& model, const std::vector<TorsionAmplification>& amplification,
    std::optional<fea::LinearSolution>* first_order, std::optional<fea::ModalAnalysis>* first_modes,
    std::vector<CaseOrigin>* origins) {
    // Makes the equivalent lateral cases first and the spectral ones after. One linear solve
    // serves the periods and the lateral forces of both directions, and the optional outputs hand
    // it on so that the main analysis need not repeat it.
    std::vector<std::pair<char, fea::ElfResult>> elf;
    const SeismicSettings& s = p.seismic;
    if (!s.enabled) return elf;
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
                // The periods are read before the modal result is moved out to the caller.
                period[0] = dominant_period(ma->modal, 0);
                period[1] = dominant_period(ma->modal, 1);
                if (first_modes) *first_modes = std::move(*ma);
            }
        // a stopped modal analysis is no failure to fall back from
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        // 2. the model has not changed since that solve, so its solution serves the lateral forces
        std::vector<std::pair<fea::FeCase, CaseOrigin>> queue;
        const std::vector<double> storeys = storey_levels(p);  // the mesh joints between them are no storeys
        for (const SeismicDirection& d : dirs) {
            if (!d.on) continue;
            fea::ElfResult r = fea::elf_analysis(*sol, storeys, s.input, d.dir, period[d.dir], d.name);
            // Refers into `r`, so the copy for the queue must be made before `r` is moved into the
            // results.
            const fea::FeCase& quake = r.case_;
            if (s.accidental) {
                std::vector<std::pair<double, double>> pairs;  // (z, Ax)
                for (const TorsionAmplification& t : amplification)
                    if (t.direction == d.letter)
                        for (const StoryAx& st : t.stories) pairs.emplace_back(st.z, st.ax);
                // Levels are matched to within 1 mm, and 1.0 is used where none matches. In the
                // first run the amplification list is empty, so each level gets 1.0.
                const fea::TorsionAmplification ax_at_level = [pairs](double z) {
                    for (const auto& [zz, ax] : pairs)
                        if (std::abs(zz - z) < 0.001) return ax;
                    return 1.0;
                };
                auto [plus, minus] = fea::eccentric_cases(model, quake, d.dir, 0.05, ax_at_level);
                // The separate torsion case is made only when spectral cases follow. It carries
                // its own origin, which tells it apart from the ordinary quake cases in the
                // results.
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
        for (auto& [c, origin] : queue) put_seismic_case(model, std::move(c), origin, origins);
        // This solution was made before the quake cases were added; solve_project passes it to
        // `analyze` together with the enlarged model.
        if (first_order) *first_order = std::move(*sol);
    }

    // 4. spectral cases
    if (s.response_spectrum) {
        const fea::SiteCoefficients sc = fea::site_coefficients(s.input);
        for (const SeismicDirection& d : dirs) {
            if (!d.on) continue;
            fea::SpectralCase c;
            c.name = d.dir == 0 ? "RSX" : "RSY";
            c.points = fea::design_spectrum(sc, 6.0, 80);
            // Turns a spectrum in units of g into design acceleration: with Ie = 1, g = 9.81 and R
            // = 8 the scale is about 1.23. solve_project may raise it later to match the
            // lateral-force base shear.
            c.scale = sc.ie * model.settings.g / s.input.r;
            c.damping = 0.05;
            c.srss = false;
            c.dir = d.dir;
            model.spectral.push_back(std::move(c));
        }
        // Spectral cases need modes, so a project that asks for none gets 12.
        if (model.settings.modes == 0) model.settings.modes = 12;
    }
    return elf;
}

// Depth first from each combination in list order; a combination is added once all it names is.
void resolve_combinations(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings) {
    resolve_combinations(p, m, warnings, nullptr);
}

void resolve_combinations(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings,
                          std::vector<std::size_t>* sources) {
    std::unordered_map<std::string, std::size_t> case_at, spectral_at, combo_at;
    // Filling the tables from the back lets the first of several equal names overwrite the later
    // ones, so a term refers to the first.
    for (std::size_t k = m.cases.size(); k-- > 0;) case_at[m.cases[k].name] = k;
    for (std::size_t k = m.spectral.size(); k-- > 0;) spectral_at[m.spectral[k].name] = k;
    for (std::size_t k = p.combos.size(); k-- > 0;) combo_at[p.combos[k].name] = k;

    // Busy marks a combination still on the stack; meeting it again means that the references form
    // a circle. Added and Dropped are final.
    enum class State : std::uint8_t { Todo, Busy, Added, Dropped };
    std::vector<State> state(p.combos.size(), State::Todo);
    std::vector<std::size_t> model_index(p.combos.size(), 0);
    struct Frame {
        std::size_t combo = 0;
        std::size_t next = 0;  // next term to resolve
        fea::FeCombo out;
        std::vector<std::string> dropped;  // warnings of the dropped terms
    };
    std::vector<Frame> stack;  // explicit: a long chain of combinations must not exhaust the call stack

    // The messages wait in the frame. If the whole combination turns out empty, one message about
    // it replaces those for its terms.
    auto drop = [&](Frame& f, const std::string& term, const char* why) {
        f.dropped.push_back("Kombinasi '" + p.combos[f.combo].name + "': suku '" + term + "' " + why + ", diabaikan");
    };
    auto open = [&](std::size_t k) {
        state[k] = State::Busy;
        Frame f;
        f.combo = k;
        f.out.name = p.combos[k].name;
        f.out.kind = p.combos[k].kind;
        stack.push_back(std::move(f));
    };

    for (std::size_t root = 0; root < p.combos.size(); ++root) {
        if (state[root] != State::Todo) continue;
        open(root);
        while (!stack.empty()) {
            // This reference is good for one round only, as opening another combination can move
            // the stack's storage.
            Frame& f = stack.back();
            const PCombo& c = p.combos[f.combo];
            if (f.next == c.terms.size()) {
                if (f.out.terms.empty()) {
                    warnings.push_back("Kombinasi '" + c.name + "' tidak memiliki suku yang valid");
                    state[f.combo] = State::Dropped;
                } else {
                    warnings.insert(warnings.end(), f.dropped.begin(), f.dropped.end());
                    // The index is noted just before the combination is appended. Since those it
                    // names were added earlier, a combination refers only to ones that stand
                    // before it.
                    model_index[f.combo] = m.combos.size();
                    state[f.combo] = State::Added;
                    m.combos.push_back(std::move(f.out));
                    // Grows in step with m.combos, so entry k names the project combination behind
                    // model combination k.
                    if (sources) sources->push_back(f.combo);
                }
                stack.pop_back();
                continue;
            }
            const ComboTermFactor& tf = c.terms[f.next];
            const std::string& name = term_name(tf.term);
            if (std::holds_alternative<combo_term::Combo>(tf.term)) {
                const auto it = combo_at.find(name);
                if (it == combo_at.end()) {
                    drop(f, name, "tidak ditemukan");
                } else if (state[it->second] == State::Todo) {
                    // `next` is not advanced, so the same term is looked at again once the named
                    // combination is Added or Dropped. The jump back is also needed because `f`
                    // may no longer be valid after this call.
                    open(it->second);  // resolve the named one first, then come back to this term
                    continue;
                } else if (state[it->second] == State::Busy) {
                    // If A names B and B names A, B drops its term for A. When B had nothing else
                    // it is dropped too, and A then drops its term for B.
                    drop(f, name, "membentuk acuan melingkar");
                } else if (state[it->second] == State::Dropped) {
                    drop(f, name, "tidak memiliki suku yang valid");
                } else {
                    f.out.terms.emplace_back(fea::TermSource::combo_term(model_index[it->second]), tf.factor);
                }
            } else {
                const bool spectral = std::holds_alternative<combo_term::Spectral>(tf.term);
                const auto& table = spectral ? spectral_at : case_at;
                const auto it = table.find(name);
                if (it == table.end())
                    drop(f, name, "tidak ditemukan");
                else
                    f.out.terms.emplace_back(
                        spectral ? fea::TermSource::spectral_term(it->second) : fea::TermSource::case_term(it->second),
                        tf.factor);
            }
            ++f.next;
        }
    }
}

namespace {

std::string one_decimal(double v) { return fixed(v, 1); }

// The origins of the result sets, which stand in the order cases, spectral cases, combinations.
std::vector<SetOrigin> set_origins(const Project& p, const fea::FeModel& m, std::vector<CaseOrigin> case_origins,
                                   const std::vector<std::size_t>& combo_sources, std::size_t n_sets) {
    // Cases without a recorded origin count as the user's own, as do the spectral cases added
    // below. The last resize makes the list match the number of result sets exactly.
    case_origins.resize(m.cases.size(), CaseOrigin::User);
    std::vector<SetOrigin> out;
    out.reserve(n_sets);
    for (const CaseOrigin o : case_origins) out.push_back({o, {}});
    out.resize(m.cases.size() + m.spectral.size());
    for (const std::size_t k : combo_sources) out.push_back({p.combos[k].origin, p.combos[k].copy_of});
    out.resize(n_sets);
    return out;
}

// One full pass from project to results. The stages depend on each other: the mesh adds the shells
// and joints the wind needs, wind and quake complete the cases, and only then can combinations
// find all their names.
RunResult<AnalysisOutput> solve_project(const Project& p, const std::vector<TorsionAmplification>& amplification,
                                        RunStats* stats) {
    using Clock = std::chrono::steady_clock;
    RunStats local;
    // Counters are always written, to a local when the caller wants none, so the code below needs
    // no null checks.
    RunStats& st = stats ? *stats : local;
    ++st.builds;

    // 1. frames first
    if (p.frames.empty())
        return fea::fail(std::string(job_text("Model belum memiliki elemen.", "The model has no elements yet.")));
    AnalysisOutput out;
    // Refers into `out`, so everything added here travels with the result; a failed run returns
    // only the error.
    auto& warnings = out.warnings;

    // 2. the model
    ProgressSpan step(0.0, 0.05, job_text("model", "model"));
    auto t0 = Clock::now();
    auto built = build_fe_model(p, warnings);
    if (!built) return fea::fail(built.error());
    fea::FeModel model = std::move(*built);
    st.build_ms += ms_since(t0);

    // 3. shells
    step.reset(0.05, 0.1, job_text("jaring pelat", "shell mesh"));
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    t0 = Clock::now();
    const std::optional<MeshMap> mesh = mesh_areas(p, model, warnings);
    // Stays null when nothing was meshed; the functions below take that to mean that model members
    // and project members are the same.
    const MeshMap* map = mesh ? &*mesh : nullptr;
    st.mesh_ms += ms_since(t0);

    // loads on joints that no element reaches and nothing holds fail here, before any factorisation
    if (auto free = loads_without_stiffness(model, p.joints.size())) return fea::fail(std::move(*free));

    // 4.–5. wind and roof wind
    t0 = Clock::now();
    if (p.wind.enabled) out.wind_levels = add_wind_cases(p, model, map);
    if (p.roof && p.roof->enabled) add_roof_wind(p, model, map, warnings);
    st.wind_ms += ms_since(t0);

    // 6.–7. seismic and spectral cases
    step.reset(0.1, 0.4, job_text("gempa", "seismic"));
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    t0 = Clock::now();
    // Placed before the first solve because the factorisations start with the seismic periods.
    fea::prepare_heap(fea::analysis_bytes(model));   // the solves ahead fault in no page one by one
    std::optional<fea::LinearSolution> first_order;  // of the seismic periods, taken over below
    std::optional<fea::ModalAnalysis> first_modes;   // its modes, the start of the later ones
    std::vector<CaseOrigin> case_origins;            // one per model case
    for (const PCase& c : p.cases) case_origins.push_back(c.origin);
    case_origins.resize(model.cases.size(), CaseOrigin::User);  // wind cases
    auto elf = add_seismic_cases(p, model, amplification, &first_order, &first_modes, &case_origins);
    if (!elf) return fea::fail(elf.error());
    out.elf = std::move(*elf);
    if (first_order) ++st.factorisations;
    st.seismic_ms += ms_since(t0);

    // 8. combinations
    std::vector<std::size_t> combo_sources;  // the project combination of each model combination
    // Runs after the wind and quake steps, since a term naming a case not yet in the model would
    // be dropped with a warning.
    resolve_combinations(p, model, warnings, &combo_sources);

    // 9. first analysis; what it keeps serves the re-runs below
    step.reset(0.4, 0.85, job_text("kasus beban", "load cases"));
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    t0 = Clock::now();
    fea::AnalysisReuse keep;
    // Noted now because the solution is moved away and reset before the count of factorisations
    // needs to know about it.
    const bool given = first_order.has_value();
    // Spectral cases may get more modes or a larger scale below: until then only their base shears
    // are made, and their member values and the combinations once, by the last re-run.
    const fea::SpectralExtent extent =
        model.spectral.empty() ? fea::SpectralExtent::Whole : fea::SpectralExtent::JointsOnly;
    auto analysed =
        given ? fea::analyze(model, std::move(*first_order), keep, first_modes ? &*first_modes : nullptr, extent)
              : fea::analyze(model, keep, extent);
    first_order.reset();
    first_modes.reset();
    ++st.analyses;
    // A solution taken over was already counted after the seismic step, so one is subtracted.
    st.factorisations += analysis_factorisations(model) - (given ? 1 : 0);
    if (!analysed) return fea::fail(solver_error(analysed.error(), model, p.joints.size()));
    fea::AnalysisResults results = std::move(*analysed);
    st.analyze_ms += ms_since(t0);
    // Re-runs change only the mode count and the spectral scales: the load cases and the factor
    // are taken over, the modes, spectral cases and combinations that use them rebuilt.
    auto rerun = [&](fea::SpectralExtent e) -> std::optional<RunError> {
        auto r = fea::reanalyze(model, std::move(results), keep, e);
        ++st.reanalyses;
        if (!r) return solver_error(r.error(), model, p.joints.size());
        results = std::move(*r);
        return std::nullopt;
    };

    // 10. too little mass in the modes: twice the modes, up to 120, at most three times
    step.reset(0.85, 1.0, job_text("ragam & spektrum", "modes & spectrum"));
    t0 = Clock::now();
    const SeismicSettings& s = p.seismic;
    if (s.enabled && !model.spectral.empty())
        for (int again = 0; again < 3; ++again) {
            if (!results.modal) break;
            // Sums the mass ratios of all modes for each direction; the target is 0.9 in each
            // direction that is switched on.
            double sx = 0.0, sy = 0.0;
            for (const auto& r : results.modal->mass_ratios) {
                sx += r[0];
                sy += r[1];
            }
            if (!((s.dir_x && sx < 0.9) || (s.dir_y && sy < 0.9))) break;
            const std::size_t m = model.settings.modes;
            // Fewer periods than asked for means that the model has no more modes to give, so
            // asking again would not help.
            if (m >= 120 || results.modal->periods.size() < m) break;
            // Starting from 12 the tries are 24, 48 and 96; starting from 50 they are 100 and 120,
            // where the limit ends the loop.
            model.settings.modes = std::min<std::size_t>(2 * m, 120);
            warnings.push_back("Partisipasi massa " + one_decimal(100.0 * sx) + "% / " + one_decimal(100.0 * sy) +
                               "% dengan " + std::to_string(m) + " ragam: jumlah ragam dinaikkan otomatis menjadi " +
                               std::to_string(model.settings.modes) + " (SNI 1726 §7.9.1.1).");
            if (auto error = rerun(extent)) return fea::fail(*error);
        }

    // 11. spectral cases scaled up to the equivalent-lateral-force base shear (SNI 1726 §7.9.1.4)
    if (s.response_spectrum && !model.spectral.empty()) {
        for (fea::SpectralCase& sc : model.spectral) {
            const char letter = sc.dir == 1 ? 'Y' : 'X';
            double v_elf = 0.0;
            for (const auto& [d, r] : out.elf)
                if (d == letter) {
                    v_elf = r.base_shear;
                    break;
                }
            const fea::ResultSet* set = fea::find_result(results, sc.name);
            const double v_rs = set ? std::abs(set->min.totals[sc.dir == 1 ? 1 : 0]) : 0.0;
            // The spectrum is only ever scaled up. An equivalent force of 1000 against a spectral
            // shear of 800 gives 1.25; 1200 gives 1. A direction without an equivalent case has
            // v_elf = 0 and also keeps 1.
            const double f = v_rs > 0.0 && v_rs < v_elf ? v_elf / v_rs : 1.0;
            out.spectral_scale.emplace_back(sc.name, f);
            // The factor is reported for each spectral case, but the scale is left untouched when
            // the difference is mere rounding.
            if (f > 1.000000001) sc.scale *= f;
        }
    }

    // 12. the spectral cases whole, with their last modes and scales, and the combinations
    if (extent == fea::SpectralExtent::JointsOnly)
        if (auto error = rerun(fea::SpectralExtent::Whole)) return fea::fail(*error);
    st.rerun_ms += ms_since(t0);
    // Releases the kept factor before the results are mapped, which lowers the peak memory of the
    // run.
    keep = fea::AnalysisReuse{};  // the factor is no longer needed

    // a load or stiffness beyond what doubles hold ends here, never in results that look sound
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    if (auto bad = first_non_finite_set(results)) {
        RunError e(RunFailure::NotFinite, "analysis gave values that are not finite in '" + *bad + "'");
        e.result_set = *bad;
        return fea::fail(std::move(e));
    }

    // results of the split members and wall bases back onto the project's members and joints
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    // Comes after the check for non-finite values, so that what is mapped back is known to be
    // finite.
    map_mesh_results(map, model.settings.stations, results.stations, results.sets, results.end_forces);
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));

    // 13. output, with the whole members back
    warnings.insert(warnings.end(), results.notes.begin(), results.notes.end());
    if (map) {
        // The member results have just been mapped to whole members, and the model's member list
        // must now match them.
        restore_member_frames(model, *map);
        out.area_shells = map->area_shells;
    }
    // Reads the model and the number of sets, so it has to come before both are moved into the
    // output.
    out.set_origins = set_origins(p, model, case_origins, combo_sources, results.sets.size());
    out.model = std::move(model);
    out.analysis_results = std::move(results);
    return out;
}

double round_mm(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// --- derived loads of the run --------------------------------------------------------------------

std::vector<int> area_pattern_colours(const Project& p) {
    // Colours the areas like a chessboard. On each axis the different centre coordinates are
    // numbered, and the parities of an area's three numbers are added. In a 2 x 2 bay floor the
    // colours are 0, 1, 1, 0, and the next floor up has them swapped.
    std::vector<Vec3> centre(p.areas.size());
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        Vec3 s;
        std::size_t n = 0;
        for (std::size_t j : p.areas[a].joints)
            if (j < p.joints.size()) {
                s = {s.x + p.joints[j].pos.x, s.y + p.joints[j].pos.y, s.z + p.joints[j].pos.z};
                ++n;
            }
        // An area without a usable joint is placed at the origin, so the result still has one
        // entry per area.
        centre[a] = n ? Vec3{s.x / double(n), s.y / double(n), s.z / double(n)} : Vec3{};
    }
    std::vector<int> colour(p.areas.size(), 0);
    for (int axis = 0; axis < 3; ++axis) {
        const auto coord = [axis](const Vec3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
        std::vector<double> rounded;
        for (const Vec3& c : centre) rounded.push_back(round_mm(coord(c)));
        // Rounding to the millimetre first lets centres that differ by tiny amounts share one
        // line; otherwise each would take its own number and shift the pattern.
        const std::vector<double> lines = unique_levels(std::move(rounded));
        for (std::size_t a = 0; a < centre.size(); ++a) {
            const double v = coord(centre[a]);
            // The search starts 1 mm below the centre, because the rounded line can lie up to half
            // a millimetre to either side of it.
            auto it = std::lower_bound(lines.begin(), lines.end(), v - 0.001);
            std::size_t index = 0;
            for (; it != lines.end() && *it < v + 0.001; ++it)
                if (std::abs(*it - v) < 0.001) {
                    index = std::size_t(it - lines.begin());
                    break;
                }
            colour[a] += int(index % 2);
        }
    }
    for (int& c : colour) c %= 2;
    return colour;
}

// Reads from `p` and appends to `copy`, so the lists it loops over never change. The original
// cases and combinations remain beside their pattern versions.
void add_pattern_live(const Project& p, Project& copy) {
    const std::vector<int> colour = area_pattern_colours(p);
    std::unordered_map<std::string, std::size_t> copied;  // case name → position in `copy.cases` of pattern 1
    for (const PCase& c : p.cases) {
        // A pattern consists of area loads, so a live case without them has nothing to alternate.
        if (c.kind != CaseKind::Live || c.auto_ || c.area_loads.empty()) continue;
        if (copied.count(c.name)) continue;  // a second case of the same name is reached through the first
        // Records where pattern 1 will stand; pattern 2 always follows it directly, which the
        // renaming of the terms below counts on.
        copied.emplace(c.name, copy.cases.size());
        for (int pattern = 0; pattern < 2; ++pattern) {
            PCase pc = c;
            pc.name = c.name + (pattern == 0 ? " [pola 1]" : " [pola 2]");
            pc.origin = pattern == 0 ? CaseOrigin::Pattern1 : CaseOrigin::Pattern2;
            // Only the area loads are divided between the patterns. Joint and member loads of the
            // case go whole into both.
            pc.area_loads.clear();
            for (const AreaLoad& al : c.area_loads)
                if (al.area < p.areas.size() && colour[al.area] == pattern) pc.area_loads.push_back(al);
            copy.cases.push_back(std::move(pc));
        }
    }
    if (copied.empty()) return;
    for (const PCombo& cb : p.combos) {
        // Only direct case terms are looked at, so a combination that reaches a live case through
        // another combination gets no pattern copies.
        const bool uses = std::any_of(cb.terms.begin(), cb.terms.end(), [&](const ComboTermFactor& t) {
            return std::holds_alternative<combo_term::Case>(t.term) && copied.count(term_name(t.term));
        });
        if (!uses) continue;
        for (int pattern = 0; pattern < 2; ++pattern) {
            PCombo pc = cb;
            pc.name = cb.name + (pattern == 0 ? " [pola 1]" : " [pola 2]");
            pc.origin = pattern == 0 ? CaseOrigin::Pattern1 : CaseOrigin::Pattern2;
            pc.copy_of = cb.name;
            // Terms for live cases are turned to the pattern's case and the factors stay. D + 1.6
            // L becomes D + 1.6 L [pola 1], and likewise for pattern 2.
            for (ComboTermFactor& t : pc.terms)
                if (auto* ct = std::get_if<combo_term::Case>(&t.term); ct && copied.count(ct->name))
                    ct->name = copy.cases[copied.at(ct->name) + std::size_t(pattern)].name;
            copy.combos.push_back(std::move(pc));
        }
    }
}

// SNI 1729 §C2.2b: Ni = 0.002 Yi at every storey above the base.
void add_notional_loads(Project& copy) {
    // Adds two horizontal cases per gravity case and two copies of each pure gravity combination,
    // all to the given project. Loads go on the free joints of each level, found first because
    // they are the same for all cases.
    const std::vector<double> levels = joint_elevations(copy);
    std::vector<std::vector<std::size_t>> free_joints(levels.size());
    // a joint no member or area reaches carries nothing: it would hold a share no stiffness takes
    // (all count when none is reached)
    std::vector<bool> reached(copy.joints.size(), false);
    for (const PFrame& f : copy.frames)
        for (const std::size_t j : {f.i, f.j})
            if (j < reached.size()) reached[j] = true;
    for (const PArea& a : copy.areas)
        for (const std::size_t j : a.joints)
            if (j < reached.size()) reached[j] = true;
    if (std::find(reached.begin(), reached.end(), true) == reached.end()) reached.assign(reached.size(), true);
    for (std::size_t j = 0; j < copy.joints.size(); ++j) {
        if (!reached[j]) continue;
        const PJoint& pj = copy.joints[j];
        const bool held = std::any_of(pj.restraint.begin(), pj.restraint.end(), [](bool r) { return r; }) ||
                          std::any_of(pj.spring.begin(), pj.spring.end(), [](double k) { return k != 0.0; });
        // A joint with a support or spring in any direction is passed over, as its share could run
        // into the support instead of pushing the frame.
        if (held) continue;
        auto it = std::lower_bound(levels.begin(), levels.end(), pj.pos.z - 2 * k_joint_tol);
        for (; it != levels.end() && *it <= pj.pos.z + 2 * k_joint_tol; ++it)
            if (std::abs(*it - pj.pos.z) < k_joint_tol) free_joints[std::size_t(it - levels.begin())].push_back(j);
    }

    std::unordered_map<std::string, std::pair<std::string, std::string>> notional;  // case → (-NX, -NY)
    // New cases are kept apart until the end; adding to copy.cases inside the loop over it would
    // invalidate the loop.
    std::vector<PCase> added;
    for (const PCase& c : copy.cases) {
        const bool gravity = c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead || c.kind == CaseKind::Live ||
                             c.kind == CaseKind::RoofLive;
        // Pattern copies repeat loads of the live case they come from, so they get no notional
        // cases of their own.
        if (!gravity || c.auto_ || is_pattern(c.origin)) continue;
        const std::vector<LevelLoadRow> rows = level_load_summary(copy, c);
        PCase nx, ny;
        nx.name = c.name + "-NX";
        ny.name = c.name + "-NY";
        nx.kind = ny.kind = CaseKind::Other;
        nx.origin = CaseOrigin::NotionalX;
        ny.origin = CaseOrigin::NotionalY;
        // Starts at 1, because level 0 is the base.
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const double w = i < rows.size() ? rows[i].total : 0.0;
            const std::size_t n = free_joints[i].size();
            if (!(std::abs(w) >= 1e-9) || n == 0) continue;
            for (std::size_t j : free_joints[i]) {
                JointLoad lx{j, {}}, ly{j, {}};
                // The level's push is shared equally: 5000 kN on 10 free joints gives 10 kN in all
                // and 1 kN each, along X in one case and along Y in the other.
                lx.values[0] = 0.002 * w / double(n);
                ly.values[1] = 0.002 * w / double(n);
                nx.joint_loads.push_back(lx);
                ny.joint_loads.push_back(ly);
            }
        }
        // Recorded even when the case ended up without loads, so a combination term never points
        // at a name that does not exist. For equal names the first stays.
        notional.emplace(c.name, std::make_pair(nx.name, ny.name));
        added.push_back(std::move(nx));
        added.push_back(std::move(ny));
    }

    std::unordered_map<std::string, CaseKind> kind_of;
    for (std::size_t k = copy.cases.size(); k-- > 0;) kind_of[copy.cases[k].name] = copy.cases[k].kind;
    std::vector<PCombo> copies;
    for (const PCombo& cb : copy.combos) {
        if (cb.kind != ComboType::Linear) continue;
        // Spectral terms, nested combinations, wind and quake all rule a combination out. A name
        // that is not found does not, as resolve_combinations deals with it later.
        const bool plain = std::all_of(cb.terms.begin(), cb.terms.end(), [&](const ComboTermFactor& t) {
            if (!std::holds_alternative<combo_term::Case>(t.term)) return false;
            const auto it = kind_of.find(term_name(t.term));
            return it == kind_of.end() || (it->second != CaseKind::Wind && it->second != CaseKind::Quake);
        });
        if (!plain) continue;
        for (int dir = 0; dir < 2; ++dir) {
            PCombo pc = cb;
            pc.name = cb.name + (dir == 0 ? " [NX]" : " [NY]");
            pc.origin = dir == 0 ? CaseOrigin::NotionalX : CaseOrigin::NotionalY;
            pc.copy_of = cb.name;
            // The loop runs over the original while the copy grows. Each notional case takes the
            // factor of its gravity case: 1.2 D + 1.6 L gains 1.2 D-NX + 1.6 L-NX.
            for (const ComboTermFactor& t : cb.terms)
                if (const auto it = notional.find(term_name(t.term)); it != notional.end())
                    pc.terms.push_back({combo_term::Case{dir == 0 ? it->second.first : it->second.second}, t.factor});
            copies.push_back(std::move(pc));
        }
    }
    copy.cases.insert(copy.cases.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    copy.combos.insert(copy.combos.end(), std::make_move_iterator(copies.begin()),
                       std::make_move_iterator(copies.end()));
}

std::vector<TorsionAmplification> torsion_amplification(const Project& p, const fea::AnalysisResults& r) {
    // Compares how far the joints of a level move in the two eccentric cases and derives one
    // factor per level. It needs results from a run whose torsion was not amplified, else the
    // factor would build on itself.
    const std::vector<double> levels = storey_levels(p);
    std::vector<std::vector<std::size_t>> level_joints(levels.size());
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const double zj = p.joints[j].pos.z;
        auto it = std::lower_bound(levels.begin(), levels.end(), zj - 2 * k_joint_tol);
        for (; it != levels.end() && *it <= zj + 2 * k_joint_tol; ++it)
            if (std::abs(*it - zj) < k_joint_tol) level_joints[std::size_t(it - levels.begin())].push_back(j);
    }

    struct Direction {
        char letter;
        std::size_t comp;
        const char* name;
    };
    std::vector<TorsionAmplification> out;
    for (const Direction d : {Direction{'X', 0, "EX"}, Direction{'Y', 1, "EY"}}) {
        std::vector<const fea::ResultSet*> sets;
        for (const char* tail : {"(+e)", "(-e)"})
            if (const fea::ResultSet* s = fea::find_result(r, std::string(d.name) + tail)) sets.push_back(s);
        // A direction without eccentric cases gets no entry at all, which is different from an
        // entry whose factors are 1.
        if (sets.empty()) continue;
        TorsionAmplification ta;
        ta.direction = d.letter;
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const auto& joints = level_joints[i];
            // One joint alone cannot show a twist, as its largest and smallest displacement are
            // the same.
            if (joints.size() < 2) continue;
            StoryAx sa;
            sa.z = levels[i];
            for (const fea::ResultSet* s : sets) {
                double dmax = 0.0, dmin = std::numeric_limits<double>::infinity();
                for (std::size_t j : joints) {
                    double dj = 0.0;
                    const auto& up = fea::upper(*s).displacements;
                    const auto& lo = fea::lower(*s).displacements;
                    // The larger size of the upper and lower bound is taken, so direction of
                    // movement does not matter.
                    if (j < up.size() && j < lo.size()) dj = std::max(std::abs(up[j][d.comp]), std::abs(lo[j][d.comp]));
                    dmax = std::max(dmax, dj);
                    dmin = std::min(dmin, dj);
                }
                const double avg = (dmax + dmin) / 2.0;
                // A level that does not move would divide by zero; it keeps the factor 1.
                if (!(avg > 1e-12)) continue;
                // With 15 mm at one side and 5 mm at the other the mean is 10 mm, and (15 / 12)
                // squared is about 1.56. Values are held between 1 and 3, so a spread within 1.2
                // times the mean changes nothing.
                const double a = std::clamp(std::pow(dmax / (1.2 * avg), 2.0), 1.0, 3.0);
                // Equality counts, so the displacements are recorded even where the factor stays
                // at 1; otherwise such a level would show zeros.
                if (a >= sa.ax) {
                    sa.ax = a;
                    sa.delta_max = dmax;
                    sa.delta_avg = avg;
                }
            }
            ta.stories.push_back(sa);
        }
        out.push_back(std::move(ta));
    }
    return out;
}

RunResult<AnalysisOutput> build_and_solve(const Project& p, const std::vector<TorsionAmplification>& amplification) {
    return solve_project(p, amplification, nullptr);
}

RunResult<AnalysisOutput> run_analysis(const Project& p) { return run_analysis(p, nullptr); }

RunResult<AnalysisOutput> run_analysis(const Project& p, RunStats* stats) {
    const fea::KeepFreedMemory keep_memory;  // the run reuses what it frees
    // 1.–3. the copy with its pattern and notional loads
    const auto t0 = std::chrono::steady_clock::now();
    // The derived cases and combinations go into the copy, so the caller's project is left as it
    // was.
    Project copy = clone_project(p);
    // The patterns come first, so that the notional step sees the pattern combinations too. A
    // single area has nothing to alternate with.
    if (p.design.pattern_live && p.areas.size() >= 2) add_pattern_live(p, copy);
    if (p.design.steel_dam) add_notional_loads(copy);
    if (stats) stats->derive_ms += ms_since(t0);

    // 4. first analysis
    ProgressSpan run(0.0, copy.seismic.enabled && copy.seismic.accidental ? 0.5 : 1.0);  // a torsion re-run: the rest
    // No amplification is given, so accidental torsion enters with a factor of 1 throughout.
    auto first = solve_project(copy, {}, stats);
    if (!first) return fea::fail(first.error());
    if (!(copy.seismic.enabled && copy.seismic.accidental)) return first;

    // 5. torsional irregularity, measured once on the unamplified analysis
    std::vector<TorsionAmplification> torsion = torsion_amplification(copy, first->analysis_results);
    const bool amplify = std::any_of(torsion.begin(), torsion.end(), [](const TorsionAmplification& t) {
        return std::any_of(t.stories.begin(), t.stories.end(), [](const StoryAx& s) { return s.ax > 1.000000001; });
    });
    if (!amplify) {
        // The measured factors are reported even when none calls for a second run.
        first->torsion = std::move(torsion);
        return first;
    }
    run.reset(0.5, 1.0);
    // The whole project is solved again, because the torsion moments are part of the load cases.
    // The factors are not measured afresh on these results, and the warnings of the first run go
    // with its output.
    auto second = solve_project(copy, torsion, stats);
    if (!second) return fea::fail(second.error());
    second->warnings.push_back(
        "Ketidakberaturan torsi: momen torsi tak terduga diperbesar dengan faktor Ax (SNI 1726 §7.8.4.3).");
    second->torsion = std::move(torsion);
    return second;
}

}  // namespace tavik

namespace tavik {

namespace {

void add_once(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The elements an invalid model names, as the project numbers them: members and areas by the names
// the builder gave their elements, joints and diaphragms as places of equations.
void invalid_places(const fea::InvalidModel& m, const fea::FeModel& model, RunError& out,
                    std::vector<fea::DofPlace>& places) {
    using Kind = fea::ModelPlace::Kind;
    // Only a place that can be named sets the kind to Invalid. If the list holds nothing but None
    // entries, the kind stays as it was, and solver_error uses that to look for other causes.
    for (const fea::ModelPlace& at : m.places) {
        switch (at.kind) {
            case Kind::None:
                continue;
            case Kind::Joint:
                places.push_back({false, at.index});
                break;
            case Kind::Diaphragm:
                places.push_back({true, at.index});
                break;
            case Kind::Frame:
                // Member names are the project numbers given by add_members, and pieces of one
                // split member that carry the same name are listed once.
                if (at.index < model.frames.size()) add_once(out.members, model.frames[at.index].name);
                break;
            case Kind::Shell:
                if (at.index < model.shells.size()) add_once(out.areas, model.shells[at.index].name);
                break;
            case Kind::Section:
                if (at.index < model.sections.size()) add_once(out.sections, model.sections[at.index].name);
                break;
            case Kind::Material:
                if (at.index < model.materials.size()) add_once(out.materials, model.materials[at.index].name);
                break;
        }
        out.kind = RunFailure::Invalid;
    }
}

// The cases of the model holding a load or self-weight factor that is not finite, each once.
std::vector<std::string> non_finite_cases(const fea::FeModel& model) {
    const auto finite = [](const auto& values) {
        return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
    };
    std::vector<std::string> out;
    for (const fea::FeCase& c : model.cases) {
        // Starts from the self-weight factor, then goes through joint, member and shell loads; one
        // bad number is enough to name the case.
        bool bad = !std::isfinite(c.self_weight);
        for (const auto& jl : c.joint_loads) bad = bad || !finite(jl.values);
        for (const auto& [load, f] : c.frame_loads)
            bad = bad || std::visit(
                             [&](const auto& l) {
                                 using T = std::decay_t<decltype(l)>;
                                 if constexpr (std::is_same_v<T, fea::DistributedLoad>)
                                     return !finite(std::array{l.a, l.b, l.wa, l.wb});
                                 else if constexpr (std::is_same_v<T, fea::PointLoad>)
                                     return !finite(std::array{l.a, l.p});
                                 else
                                     return false;
                             },
                             load);
        for (const auto& sl : c.shell_loads) bad = bad || !std::isfinite(sl.second);
        if (bad) add_once(out, c.name);
    }
    return out;
}

}  // namespace

std::optional<RunError> loads_without_stiffness(const fea::FeModel& model, std::size_t n_joints) {
    // Catches a load that would hang in the air before any time is spent on a solve. Each
    // direction is judged separately: a joint held only vertically passes with a vertical load and
    // fails with a horizontal one.
    std::vector<bool> reached(model.joints.size(), false);
    for (const fea::FeMember& f : model.frames)
        for (const std::size_t j : {f.i, f.j})
            if (j < reached.size()) reached[j] = true;
    for (const fea::FeShell& s : model.shells)
        for (const std::size_t j : s.joints)
            if (j < reached.size()) reached[j] = true;
    // a component of a joint no element reaches that is neither held, on a spring, nor carried by a
    // floor diaphragm (UX, UY, RZ) has no stiffness
    const auto free_component = [&](std::size_t k, std::size_t d) {
        const fea::FeJoint& j = model.joints[k];
        const bool slaved = j.diaphragm && (d == 0 || d == 1 || d == 5);
        // All four conditions must hold; a spring of any size, even a small one, counts as
        // support.
        return !reached[k] && !j.restraint[d] && j.spring[d] == 0.0 && !slaved;
    };
    std::vector<bool> loaded(model.joints.size(), false);
    for (const fea::FeCase& c : model.cases)
        for (const fea::FeJointLoad& l : c.joint_loads) {
            if (l.joint >= loaded.size() || loaded[l.joint]) continue;
            for (std::size_t d = 0; d < 6; ++d)
                if (l.values[d] != 0.0 && free_component(l.joint, d)) loaded[l.joint] = true;
        }
    RunError out(RunFailure::Unstable, {});
    std::size_t n = 0;
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        if (!loaded[k]) continue;
        ++n;
        // Project joints come first in the model and mesh joints after them, so the index alone
        // tells them apart. Mesh joints have no number the user knows and are only counted.
        if (k < n_joints)
            out.joints.push_back(k);
        else
            ++out.mesh_joints;
    }
    if (n == 0) return std::nullopt;
    out.text = "structure is unstable: loads on " + std::to_string(n) + " joint(s) that no element or support holds";
    return out;
}

RunError solver_error(const fea::AnalysisError& e, const fea::FeModel& model, std::size_t n_joints) {
    // Starts from the kind and words the error itself gives, then adds the places in project
    // terms. The model must be the one the solver was given, because the indexes in the error
    // refer to it.
    RunError out(e);
    std::vector<fea::DofPlace> places;
    if (const auto* m = std::get_if<fea::InvalidModel>(&e.error)) {
        invalid_places(*m, model, out, places);
        // Still Failed here means that no place could be named, so the load cases are searched for
        // a value that is not finite.
        if (out.kind == RunFailure::Failed) out.load_cases = non_finite_cases(model);
    } else if (const auto* mf = std::get_if<fea::ModalFailed>(&e.error)) {
        // Depends on the opening words of the solver's reason; if that wording changes, this flag
        // is no longer set.
        out.no_mass = mf->reason.starts_with("no mass");
    } else if (const auto* u = std::get_if<fea::Unstable>(&e.error))
        for (const fea::UnstableDof& d : u->dofs) places.push_back(d.place);
    else if (const auto* l = std::get_if<fea::LoadOnFreeDof>(&e.error)) {
        // The constructor knows only one error type as unstable, so this one is reclassified here.
        out.kind = RunFailure::Unstable;
        places.push_back(l->place);
    }
    // Flags instead of lists make each joint and diaphragm appear once and in ascending order,
    // however often the solver names it.
    std::vector<bool> named(model.joints.size(), false), floor(model.diaphragms.size(), false);
    for (const fea::DofPlace& d : places) {
        if (!d.diaphragm && d.index < named.size()) named[d.index] = true;
        if (d.diaphragm && d.index < floor.size()) floor[d.index] = true;
    }
    // A diaphragm that moves takes its joints with it, so they are named as well and can be shown
    // in the model.
    for (std::size_t k = 0; k < model.joints.size(); ++k)
        if (const auto& d = model.joints[k].diaphragm; d && *d < floor.size() && floor[*d]) named[k] = true;
    for (std::size_t d = 0; d < floor.size(); ++d)
        if (floor[d]) out.diaphragms.push_back(model.diaphragms[d].name);
    for (std::size_t k = 0; k < named.size(); ++k) {
        if (!named[k]) continue;
        if (k < n_joints)
            out.joints.push_back(k);
        else
            ++out.mesh_joints;
    }
    return out;
}

std::optional<std::string> first_non_finite_set(const fea::AnalysisResults& results) {
    const auto finite = [](const auto& values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    const auto rows_finite = [&](const auto& rows) {
        return std::all_of(rows.begin(), rows.end(), [&](const auto& r) { return finite(r); });
    };
    // The sets stand in the order cases, spectral cases, combinations, so a bad load case is named
    // before the combinations that merely take it over.
    for (const fea::ResultSet& set : results.sets)
        for (const fea::Results* r : fea::bound_tables(set)) {
            const bool ok = finite(r->totals) && rows_finite(r->displacements) && rows_finite(r->reactions) &&
                            rows_finite(r->shell_forces) &&
                            std::all_of(r->member_forces.begin(), r->member_forces.end(),
                                        [&](const auto& stations) { return rows_finite(stations); });
            if (!ok) return set.name;
        }
    // Equilibrium sums are checked as well, since totals can overflow while the single values are
    // still finite.
    for (std::size_t k = 0; k < results.equilibrium.size(); ++k)  // one per case, the first sets
        if (!finite(results.equilibrium[k].applied) || !finite(results.equilibrium[k].reaction_totals))
            return k < results.sets.size() ? results.sets[k].name : std::string();
    return std::nullopt;
}

// Each error that is not Unstable starts as Failed; solver_error, which has the model at hand,
// then narrows it down.
RunError::RunError(const fea::AnalysisError& e)
    : kind(std::holds_alternative<fea::Unstable>(e.error) ? RunFailure::Unstable : RunFailure::Failed),
      text(e.to_string()) {}

}  // namespace tavik
