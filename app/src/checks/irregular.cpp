/*
 * Lays the slabs of a level on a grid of covered and empty cells, reads plan irregularities from
 * it, and adds findings on columns, walls, beams and storey strength. check_irregularities drives
 * this: it uses the given rasters or takes its own, level by level upwards, then runs the element
 * checks on one shared list of vertical frames. Storey strengths are compared only with design
 * results. Separately, storey_drift_rows turns seismic displacements into drifts beside their
 * limits. The project is only read. Joint indices pass joint_ok before use or come from
 * slab_groups, which has tested them.
 */
#include "checks/irregular.hpp"

#include "base/format.hpp"
#include "design/rccolumn.hpp"
#include "project/level_loads.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace tavik {

namespace {

// Guards the joint indices held by frames and areas. Callers skip the joint or member when it
// fails, and must test before calling helpers that read the joint positions.
bool joint_ok(const Project& p, std::size_t j) { return j < p.joints.size(); }

struct Polygon {
    std::vector<std::pair<double, double>> corners;  // (x, y)
    double x0, y0, x1, y1;                           // box
};

// Even–odd crossing rule, edges from corner j (the last first) to corner i.
bool inside(const Polygon& g, double x, double y) {
    if (x < g.x0 || x > g.x1 || y < g.y0 || y > g.y1) return false;
    bool in = false;
    const auto& c = g.corners;
    // Needs at least one corner: with none, c.size() - 1 wraps to the largest index.
    // diaphragm_opening_ratios keeps such polygons out of its list.
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        const auto [xi, yi] = c[i];
        const auto [xj, yj] = c[j];
        // An edge counts only when one end is above y and the other is not. A vertex shared by two
        // edges is thus not counted twice, and horizontal edges drop out before the division by yj
        // - yi. For a square from 0 to 4 and the point (1, 2), only the edge at x = 4 lies to the
        // right: one crossing, so inside.
        if ((yi > y) != (yj > y) && x < (y - yi) * (xj - xi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

double thickness_m(const Project& p, const PArea& a) {
    if (p.slab_types.empty()) return 0.0;
    return p.slab_types[std::min(a.slab, p.slab_types.size() - 1)].thickness_mm / 1000.0;
}

// ---------------------------------------------------------------- plan checks of one level

// The notch scans from the four box edges (the depth steps by 4 cells); the largest fx·fy.
std::optional<ReentrantCorner> reentrant_of(const FloorRaster& r, double z) {
    const std::size_t nx = r.nx, ny = r.ny;
    // The smallest notch that counts, 15 % of the cells along each axis rounded up: 12 of 80.
    const std::size_t tx = std::size_t(std::ceil(0.15 * double(nx))), ty = std::size_t(std::ceil(0.15 * double(ny)));
    const auto covered = [&](std::size_t k, std::size_t l) { return r.cells[k * nx + l] != 0; };
    std::optional<ReentrantCorner> best;
    const auto offer = [&](double fx, double fy) {
        // Strictly greater, so of equal notches the first one offered stays.
        if (!best || fx * fy > best->fx * best->fy) best = ReentrantCorner{z, fx, fy};
    };
    // depth of each strip from one edge; `across` strips of `along` cells each
    const auto scan = [&](const std::vector<std::size_t>& depth, std::size_t along, std::size_t run_min,
                          std::size_t depth_min, bool strips_are_columns) {
        // Tries depths from the full length down to depth_min. A notch 20 columns wide and 30
        // cells deep on 80 × 80 is first met at d = 28 and offered as 20/80 × 28/80, so the depth
        // found can be up to 3 cells short. d is unsigned: the step goes to 0 below 4 instead of
        // wrapping.
        for (std::size_t d = along; d >= depth_min && d > 0; d = d >= 4 ? d - 4 : 0) {
            std::size_t run = 0;
            for (std::size_t s = 0; s < depth.size(); ++s) {
                // A strip with no covered cell has depth equal to `along`; it breaks the run,
                // since a notch needs slab behind it. The run may start at any strip, so a recess
                // in the middle of an edge counts as well as one at a corner.
                run = depth[s] >= d && depth[s] < along ? run + 1 : 0;
                if (run >= run_min) {
                    if (strips_are_columns)
                        offer(double(run) / double(nx), double(d) / double(ny));
                    else
                        offer(double(d) / double(nx), double(run) / double(ny));
                }
            }
            if (d < 4) break;
        }
    };
    std::vector<std::size_t> depth(nx);
    // lower Y edge, then upper Y edge: per column, empty cells before the first covered one
    for (int edge = 0; edge < 2; ++edge) {
        for (std::size_t l = 0; l < nx; ++l) {
            std::size_t d = 0;
            while (d < ny && !covered(edge == 0 ? d : ny - 1 - d, l)) ++d;
            depth[l] = d;
        }
        // Strips are columns here: runs are measured along X against tx, depths along Y against
        // ty. The scan of the rows below swaps both limits and the length.
        scan(depth, ny, tx, ty, true);
    }
    // lower X edge, then upper X edge: per row
    depth.assign(ny, 0);
    for (int edge = 0; edge < 2; ++edge) {
        for (std::size_t k = 0; k < ny; ++k) {
            std::size_t d = 0;
            while (d < nx && !covered(k, edge == 0 ? d : nx - 1 - d)) ++d;
            depth[k] = d;
        }
        scan(depth, nx, ty, tx, false);
    }
    return best;
}

// Empty cells that no path of empty cells links to the border, over covered plus those.
double opening_ratio(const FloorRaster& r) {
    const std::size_t nx = r.nx, ny = r.ny;
    std::vector<std::uint8_t> reached(r.cells.size(), 0);
    std::vector<std::size_t> stack;
    // Marks a cell when it is pushed, not when it is popped, so no cell enters the stack twice.
    // Covered cells are refused, which makes the slab the barrier of the fill.
    const auto push = [&](std::size_t k, std::size_t l) {
        const std::size_t c = k * nx + l;
        if (r.cells[c] == 0 && !reached[c]) {
            reached[c] = 1;
            stack.push_back(c);
        }
    };
    // Starts from the empty cells on the four borders; a notch open to the box edge is therefore
    // reached and does not count as an opening.
    for (std::size_t l = 0; l < nx; ++l) push(0, l), push(ny - 1, l);
    for (std::size_t k = 0; k < ny; ++k) push(k, 0), push(k, nx - 1);
    while (!stack.empty()) {
        const std::size_t c = stack.back();
        stack.pop_back();
        const std::size_t k = c / nx, l = c % nx;
        // Only the four side neighbours are linked. Empty cells that touch at a corner alone stay
        // separate, so a hole meeting the outside diagonally is still a hole.
        if (k > 0) push(k - 1, l);
        if (k + 1 < ny) push(k + 1, l);
        if (l > 0) push(k, l - 1);
        if (l + 1 < nx) push(k, l + 1);
    }
    std::size_t filled = 0, holes = 0;
    for (std::size_t c = 0; c < r.cells.size(); ++c) {
        if (r.cells[c])
            ++filled;
        else if (!reached[c])
            ++holes;
    }
    // A full 80 × 80 plan with a 20 × 20 hole gives 400 / 6400 = 0.0625. The lower bound of 1
    // avoids 0/0 when no cell centre is covered.
    return double(holes) / double(std::max<std::size_t>(filled + holes, 1));
}

// ---------------------------------------------------------------- element checks

// Columns and walls whose feet stand on nothing (Tabel 13 type 4).
void discontinuities(const Project& p, const std::vector<bool>& vertical, IrregularityReport& out) {
    // The flags only decide whether to go on. The counts come from the support map, taken after
    // this exit so that a model without flags does not pay for it.
    const std::vector<bool> flags = discontinuity_supports(p);
    if (std::none_of(flags.begin(), flags.end(), [](bool b) { return b; })) return;
    const std::vector<bool> held = joint_supported_below(p);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (!vertical[f] || fr.truss || !joint_ok(p, fr.i) || !joint_ok(p, fr.j)) continue;
        const std::size_t lower = p.joints[fr.j].pos.z > p.joints[fr.i].pos.z ? fr.i : fr.j;
        if (!held[lower]) ++out.discontinuous_columns;
    }
    for (const PArea& a : p.areas) {
        if (a.kind != AreaKind::Wall || a.joints.empty()) continue;
        double low = std::numeric_limits<double>::infinity();
        for (std::size_t j : a.joints)
            if (joint_ok(p, j)) low = std::min(low, p.joints[j].pos.z);
        // One unsupported joint at the foot is enough, and the wall counts once however many there
        // are. The wall does not hold its own foot: joint_supported_below marks only joints above
        // a wall's lowest one.
        const bool loose = std::any_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) {
            return joint_ok(p, j) && std::abs(p.joints[j].pos.z - low) <= 1e-6 && !held[j];
        });
        if (loose) ++out.discontinuous_walls;
    }
}

// Skewed between 5° and 85° to the global axes (Tabel 13 type 5).
bool skewed(double dx, double dy) {
    // Folds the direction into 0° to 90°, so reversing a member or turning it by a right angle
    // changes nothing. fmod keeps the sign, hence the shift: -30° becomes 60° and is skewed, -3°
    // becomes 87° and is not.
    double a = std::fmod(std::atan2(dy, dx) / k_deg, 90.0);
    if (a < 0.0) a += 90.0;
    return a > 5.0 && a < 85.0;
}

std::size_t nonparallel_count(const Project& p, const std::vector<bool>& vertical,
                              std::span<const std::vector<std::size_t>> at) {
    std::size_t n = 0;
    for (const PArea& a : p.areas) {
        if (a.kind != AreaKind::Wall || a.joints.size() < 2 || !joint_ok(p, a.joints[0]) || !joint_ok(p, a.joints[1]))
            continue;
        // The wall's direction in plan is that of its first two joints; when they are within 1 mm
        // of each other in plan it has none, and the wall is not counted.
        const Vec3 d = p.joints[a.joints[1]].pos - p.joints[a.joints[0]].pos;
        if (std::hypot(d.x, d.y) > 0.001 && skewed(d.x, d.y)) ++n;
    }
    // The frame itself is left out, so a member cannot serve as the column at its own end. A joint
    // beyond the list counts as having no column.
    const auto on_column = [&](std::size_t joint, std::size_t self) {
        if (joint >= at.size()) return false;
        return std::any_of(at[joint].begin(), at[joint].end(),
                           [&](std::size_t g) { return g != self && g < vertical.size() && vertical[g]; });
    };
    // moment-frame beams: both ends fixed, level, a column at each end
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.release_i || fr.release_j || !joint_ok(p, fr.i) || !joint_ok(p, fr.j)) continue;
        if (frame_role(p, f) != Role::Beam) continue;
        const Vec3 d = p.joints[fr.j].pos - p.joints[fr.i].pos;
        if (std::abs(d.z) > 1e-6 || !on_column(fr.i, f) || !on_column(fr.j, f)) continue;
        if (skewed(d.x, d.y)) ++n;
    }
    return n;
}

// M of the interaction curve at P, linear on the first segment holding it; 0 outside.
double curve_moment(const std::vector<std::pair<double, double>>& curve, double P) {
    // The points must be listed with P rising: a segment on which P falls never matches. Between
    // (0, 100) and (500, 180), P = 250 gives 140. The 1e-9 keeps a segment of constant P from
    // dividing by zero.
    for (std::size_t k = 1; k < curve.size(); ++k) {
        const auto [p1, m1] = curve[k - 1];
        const auto [p2, m2] = curve[k];
        if (p1 <= P && P <= p2) return m1 + (m2 - m1) * (P - p1) / std::max(p2 - p1, 1e-9);
    }
    return 0.0;
}

// Storey strengths from 2·Mn/h of the columns and Vn of the walls (Tabel 14 types 5a, 5b).
WeakStorey weak_storey_of(const Project& p, const DesignResults& d, const std::vector<double>& levels) {
    std::vector<double> strength(levels.size(), 0.0);  // by the storey's lower level
    const auto level_of = [&](double z) -> std::optional<std::size_t> {
        // The search starts one tolerance below z, so a level slightly under z is still found; it
        // relies on ascending levels.
        auto it = std::lower_bound(levels.begin(), levels.end(), z - k_joint_tol);
        if (it != levels.end() && std::abs(*it - z) < k_joint_tol) return std::size_t(it - levels.begin());
        return std::nullopt;
    };
    for (const ColumnDesign& c : d.columns) {
        if (c.frame >= p.frames.size()) continue;
        const PFrame& fr = p.frames[c.frame];
        if (!joint_ok(p, fr.i) || !joint_ok(p, fr.j)) continue;
        const double za = p.joints[fr.i].pos.z, zb = p.joints[fr.j].pos.z;
        const auto lo = level_of(std::min(za, zb));
        // Only columns running from one level to the very next add strength; one that passes
        // through a level or ends between two is left out.
        if (!lo || *lo + 1 >= levels.size() || std::abs(std::max(za, zb) - levels[*lo + 1]) >= k_joint_tol) continue;
        const double h = std::max(levels[*lo + 1] - levels[*lo], 0.1);
        const double m = curve_moment(column_interaction_curve(p, c), std::abs(c.pu));
        // Dividing by 0.9 takes the strength reduction out of the moment, as 0.75 does for the
        // walls below. With m = 180 kN·m and h = 4 m the column adds 2 · 200 / 4 = 100 kN.
        strength[*lo] += 2.0 * (m / 0.9) / h;
    }
    for (const WallDesign& w : d.walls) {
        if (w.area >= p.areas.size()) continue;
        double low = std::numeric_limits<double>::infinity();
        for (std::size_t j : p.areas[w.area].joints)
            if (joint_ok(p, j)) low = std::min(low, p.joints[j].pos.z);
        const auto lo = level_of(low);
        // A wall goes to the storey above its lowest joint, wherever its top is. Without a valid
        // joint `low` stays infinite and matches no level.
        if (lo && *lo + 1 < levels.size()) strength[*lo] += w.phi_vn / 0.75;
    }
    std::vector<double> v;
    for (double s : strength)
        if (s > 0.0) v.push_back(s);
    // Storeys without strength were dropped, so each one left is compared with the next one above
    // that has some. Strengths of 300 and 500 kN give 0.60, both weak and extreme.
    double ratio = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < v.size(); ++k) ratio = std::min(ratio, v[k] / std::max(v[k + 1], 1e-9));
    WeakStorey ws;
    ws.weak = ratio < 0.80;
    ws.extreme = ratio < 0.65;
    // Fewer than two storeys with strength leave the ratio infinite; it is reported as 1, with
    // neither flag set.
    ws.ratio = std::isfinite(ratio) ? ratio : 1.0;
    return ws;
}

}  // namespace

std::vector<std::size_t> slab_groups(const Project& p, double z) {
    std::vector<std::size_t> out;
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& ar = p.areas[a];
        if (ar.kind != AreaKind::Slab && ar.kind != AreaKind::Deck) continue;
        // Every joint index is tested here, which lets diaphragm_opening_ratios read the joints of
        // these areas without a check of its own.
        if (std::all_of(ar.joints.begin(), ar.joints.end(),
                        [&](std::size_t j) { return joint_ok(p, j) && std::abs(p.joints[j].pos.z - z) < k_joint_tol; }))
            out.push_back(a);
    }
    return out;
}

std::optional<FloorRaster> diaphragm_opening_ratios(const Project& p, double z) {
    const std::vector<std::size_t> group = slab_groups(p, z);
    if (group.empty()) return std::nullopt;
    // 1. polygons and the box
    constexpr double big = std::numeric_limits<double>::max();
    double x0 = big, y0 = big, x1 = -big, y1 = -big;
    std::vector<Polygon> polys;
    for (std::size_t a : group) {
        // The box starts inverted, so the first corner sets all four sides and an area without
        // corners leaves the box of the level unchanged.
        Polygon g{{}, big, big, -big, -big};
        for (std::size_t j : p.areas[a].joints) {
            const Vec3 q = p.joints[j].pos;
            g.corners.emplace_back(q.x, q.y);
            g.x0 = std::min(g.x0, q.x), g.y0 = std::min(g.y0, q.y);
            g.x1 = std::max(g.x1, q.x), g.y1 = std::max(g.y1, q.y);
        }
        x0 = std::min(x0, g.x0), y0 = std::min(y0, g.y0), x1 = std::max(x1, g.x1), y1 = std::max(y1, g.y1);
        if (!g.corners.empty()) polys.push_back(std::move(g));
    }
    const double dx = x1 - x0, dy = y1 - y0;
    // Written as a negation so that NaN extents are refused too. Without any corner the extents
    // are negative and end here as well.
    if (!(dx >= 1e-6) || !(dy >= 1e-6)) return std::nullopt;
    // 2. cell centres against the polygons
    FloorRaster r;
    r.origin = {x0, y0};
    r.cell_size = {dx / double(r.nx), dy / double(r.ny)};
    r.cells.assign(r.nx * r.ny, 0);
    for (std::size_t k = 0; k < r.ny; ++k) {
        // Cells are judged by their centre, so the raster never samples the box edge itself. A
        // cell covered by several slabs is still one cell, unlike in the summed area and volume.
        const double y = y0 + (double(k) + 0.5) * r.cell_size[1];
        for (std::size_t l = 0; l < r.nx; ++l) {
            const double x = x0 + (double(l) + 0.5) * r.cell_size[0];
            for (const Polygon& g : polys)
                if (inside(g, x, y)) {
                    r.cells[k * r.nx + l] = 1;
                    break;
                }
        }
    }
    // 3. area and volume
    for (std::size_t a : group) {
        const double plan = area_of(p, a);
        r.slab_area += plan;
        r.slab_volume += plan * thickness_m(p, p.areas[a]);
    }
    return r;
}

std::vector<FloorPlan> floor_plans(const Project& p, std::span<const double> levels) {
    std::vector<FloorPlan> out;
    out.reserve(levels.size());
    for (double z : levels) out.push_back({z, diaphragm_opening_ratios(p, z)});
    return out;
}

const FloorRaster* plan_at(const Project& p, std::span<const FloorPlan> plans, double z,
                           std::optional<FloorRaster>& spare) {
    // Exact equality suits levels that come from the same list the rasters were made from. A
    // listed level without a raster returns null at once instead of being rasterised again. The
    // pointer is valid only as long as the list or `spare` behind it.
    for (const FloorPlan& f : plans)
        if (f.z == z) return f.raster ? &*f.raster : nullptr;
    spare = diaphragm_opening_ratios(p, z);
    return spare ? &*spare : nullptr;
}

std::vector<bool> joint_supported_below(const Project& p) {
    std::vector<bool> held(p.joints.size(), false);
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const PJoint& pj = p.joints[j];
        // A restraint in any single direction is enough.
        held[j] = std::any_of(pj.restraint.begin(), pj.restraint.end(), [](bool r) { return r; }) ||
                  std::any_of(pj.spring.begin(), pj.spring.end(), [](double k) { return k != 0.0; });
    }
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i == fr.j || !joint_ok(p, fr.i) || !joint_ok(p, fr.j) || !is_vertical(p, f).first) continue;
        // Looks only at the member directly below, not at what that member stands on. In a stack
        // of columns that starts on a beam, only the lowest one is therefore found unsupported.
        held[p.joints[fr.i].pos.z > p.joints[fr.j].pos.z ? fr.i : fr.j] = true;
    }
    for (const PArea& a : p.areas) {
        if (a.kind != AreaKind::Wall) continue;
        double low = std::numeric_limits<double>::infinity();
        for (std::size_t j : a.joints)
            if (joint_ok(p, j)) low = std::min(low, p.joints[j].pos.z);
        for (std::size_t j : a.joints)
            if (joint_ok(p, j) && low < p.joints[j].pos.z - 1e-6) held[j] = true;
    }
    return held;
}

IrregularityReport check_irregularities(const Project& p, const DesignResults* design,
                                        std::span<const FloorPlan> plans) {
    return check_irregularities(p, design, plans, frames_ending_at(p));
}

IrregularityReport check_irregularities(const Project& p, const DesignResults* design, std::span<const FloorPlan> plans,
                                        std::span<const std::vector<std::size_t>> at) {
    IrregularityReport out;
    const std::vector<double> levels = storey_levels(p);
    std::vector<FloorPlan> own;
    // The lowest level gets no plan, in line with the loop below. `own` has to live as long as
    // `plans`, which then points into it.
    if (plans.empty() && levels.size() > 1) {
        own = floor_plans(p, std::span(levels).subspan(1));
        plans = own;
    }
    // 1. floor plans from the second level up
    std::optional<std::pair<double, double>> previous;  // (z, slab volume) of the last level with a plan
    for (std::size_t k = 1; k < levels.size(); ++k) {
        std::optional<FloorRaster> spare;
        const FloorRaster* r = plan_at(p, plans, levels[k], spare);
        if (!r) continue;
        const double z = levels[k];
        // Levels rise and the test is strict, so equal notches keep the lowest level.
        if (auto c = reentrant_of(*r, z);
            c && (!out.reentrant || c->fx * c->fy > out.reentrant->fx * out.reentrant->fy))
            out.reentrant = c;
        const double open = opening_ratio(*r);
        // Only the first diaphragm finding is kept: the lowest level wins, and at one level the
        // opening comes before the change in volume.
        if (open > 0.5 && !out.diaphragm_note)
            out.diaphragm_note = DiaphragmNote{z, "bukaan " + fixed(open * 100.0, 0) + " % luas lantai"};
        if (previous) {
            // Slab volume stands in for the diaphragm's stiffness. Levels without a plan were
            // skipped, so the comparison reaches down to the nearest level that has one.
            const double ratio = r->slab_volume / std::max(previous->second, 1e-9);
            if ((ratio < 0.5 || ratio > 2.0) && !out.diaphragm_note) {
                // Takes the smaller of the ratio and its inverse, so growth and loss read alike:
                // ratios of 0.4 and 2.5 are both a change of 60 %.
                const double change = (1.0 - std::min(ratio, 1.0 / ratio)) * 100.0;
                out.diaphragm_note = DiaphragmNote{z, "kekakuan diafragma berubah " + fixed(change, 0) +
                                                          " % dari lantai z = " + fixed(previous->first, 2)};
            }
        }
        previous = std::pair{z, r->slab_volume};
    }
    // 2.–3. element checks
    std::vector<bool> vertical(p.frames.size(), false);
    // The joints are tested before is_vertical is called; a frame with a bad index counts as not
    // vertical.
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        vertical[f] = joint_ok(p, p.frames[f].i) && joint_ok(p, p.frames[f].j) && is_vertical(p, f).first;
    discontinuities(p, vertical, out);
    out.nonparallel = nonparallel_count(p, vertical, at);
    // 4. weak storey, with design results only
    // on the storey levels: a brace crossing or a truss apex would split a storey and drop its columns
    if (design) out.weak_storey = weak_storey_of(p, *design, levels);
    return out;
}

std::size_t count_matching_joint_pairs(std::span<const std::size_t> frames, const Project& p,
                                       const std::function<bool(const Vec3&)>& test) {
    std::size_t n = 0;
    for (std::size_t f : frames) {
        if (f >= p.frames.size()) continue;
        const PFrame& fr = p.frames[f];
        if (joint_ok(p, fr.i) && joint_ok(p, fr.j) && test(p.joints[fr.i].pos) && test(p.joints[fr.j].pos)) ++n;
    }
    return n;
}

// ---------------------------------------------------------------- storey levels and the drift table
namespace {

struct DriftSet {
    std::string_view name;
    std::size_t component;  // UX 0, UY 1
};
// The order here is the order of the cases in the table.
constexpr std::array<DriftSet, 4> k_drift_sets{{{"EX", 0}, {"EY", 1}, {"RSX", 0}, {"RSY", 1}}};

// Δa/hsx by risk category I … IV, SNI 1726 Tabel 20 (all other structures).
constexpr std::array<double, 4> k_allowable_ratio{0.020, 0.020, 0.015, 0.010};

}  // namespace

std::vector<DriftRow> storey_drift_rows(const Project& p, std::span<const fea::ResultSet> sets) {
    std::vector<DriftRow> rows;
    const fea::SeismicInput& in = p.seismic.input;
    const fea::SiteCoefficients sc = fea::site_coefficients(in);
    // Clamped to the last category, so that an unexpected value takes the strictest ratio instead
    // of reading past the table.
    const std::size_t risk = std::min<std::size_t>(std::size_t(in.risk), k_allowable_ratio.size() - 1);
    // SNI 1726 §7.12.1.1: moment frames (SRPMB, SRPMM, SRPMK) at SDC D to F divide Δa by ρ
    const bool by_rho = sc.sdc >= 'D' && p.seismic.system_traits.moment_frame;
    // A ρ of zero or less counts as 1, which keeps the division below valid; the importance factor
    // is guarded the same way.
    const double rho = by_rho && in.rho > 0.0 ? in.rho : 1.0;
    const double ratio = k_allowable_ratio[risk] / rho;
    const double ie = sc.ie > 0.0 ? sc.ie : 1.0;

    // the joints of each level, found once
    const std::vector<double> levels = storey_levels(p);
    if (levels.empty()) return rows;
    std::vector<std::vector<std::size_t>> at(levels.size());
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const double zj = p.joints[j].pos.z;
        // Goes on past the first match, since a joint within tolerance of two close levels belongs
        // to both.
        auto it = std::lower_bound(levels.begin(), levels.end(), zj - k_joint_tol);
        for (; it != levels.end() && *it < zj + k_joint_tol; ++it)
            if (std::abs(*it - zj) < k_joint_tol) at[std::size_t(it - levels.begin())].push_back(j);
    }

    for (const DriftSet& ds : k_drift_sets) {
        const fea::ResultSet* s = fea::find_result(sets, ds.name);
        if (!s) continue;
        const auto& disp = fea::upper(*s).displacements;
        bool first = true;
        // The lowest level with joints gives no row; it only sets the height and displacement that
        // the next one is measured from.
        double z_below = levels.front(), d_below = 0.0;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            // A level without joints is passed over and leaves z_below as it was, so the next
            // storey height spans the gap.
            if (at[k].empty()) continue;
            // The largest absolute displacement on the level. NaN entries and joints beyond the
            // result are ignored; if none remain it stays 0.
            double d = 0.0;
            for (std::size_t j : at[k])
                if (j < disp.size() && !std::isnan(disp[j][ds.component]))
                    d = std::max(d, std::abs(disp[j][ds.component]));
            if (!first) {
                DriftRow r;
                r.case_ = std::string(ds.name);
                r.z = levels[k];
                r.height = levels[k] - z_below;
                r.disp_mm = d * 1000.0;
                // The difference of two level maxima, not the drift of one joint line. With 12 mm
                // over 7 mm, cd = 5.5 and ie = 1 it is 27.5 mm; a 4 m storey at a ratio of 0.020
                // allows 80 mm.
                r.drift_mm = std::abs(d - d_below) * in.cd / ie * 1000.0;
                r.allow_mm = ratio * r.height * 1000.0;
                rows.push_back(std::move(r));
            }
            first = false;
            z_below = levels[k];
            d_below = d;
        }
    }
    return rows;
}

}  // namespace tavik
