/*
 * Cuts the model with a plane across a global axis and sums the forces and moments of the cut
 * members and shells about one reference point. `section_cut_forces` does this for one result
 * block: `cut_member` and `cut_shell` give the pieces, and the moments are then moved to the
 * reference. `section_cut_range` works the upper and lower blocks of a set and takes the bounds of
 * the sums from `RangeOf`, which follows a combination down to its terms. The reference found for
 * the upper block is used for the rest too, since moments about different points cannot be
 * compared or added.
 */
#include "analysis/sectcut.hpp"

#include "element.hpp"
#include "math.hpp"
#include "project/levels.hpp"
#include "shell.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tavik {

namespace {

double along(const Vec3& v, std::size_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// A member cut by the plane: its row before the moment transfer and its cut point.
struct MemberCut {
    CutRow row;
    Vec3 point;
};

// The joins of member f in the result block, when the block is one of the output's sets (held
// with their joins, set by set).
const std::vector<MemberJoin>* joins_of(const AnalysisOutput& o, const fea::Results& block, std::size_t f) {
    const auto& sets = o.analysis_results.sets;
    if (o.member_joins.size() != sets.size()) return nullptr;  // not this output's own sets
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::vector<std::vector<MemberJoin>>* per = nullptr;
        // The block is recognised by its address, so a caller must pass the set's own `min` or
        // `max`; a copy finds no joins and is interpolated straight through its stations.
        if (&block == &sets[k].min)
            per = &o.member_joins[k].min;
        else if (&block == &sets[k].max)
            per = &o.member_joins[k].max;
        else
            continue;
        return f < per->size() && !(*per)[f].empty() ? &(*per)[f] : nullptr;
    }
    return nullptr;
}

std::optional<MemberCut> cut_member(const AnalysisOutput& o, const fea::Results& block, std::size_t f, std::size_t axis,
                                    double c, std::span<const std::string> labels) {
    const fea::FeModel& m = o.model;
    const fea::FeMember& mem = m.frames[f];
    if (mem.i >= m.joints.size() || mem.j >= m.joints.size()) return std::nullopt;
    const Vec3 pi = m.joints[mem.i].pos, pj = m.joints[mem.j].pos;
    const double qi = along(pi, axis), qj = along(pj, axis);
    // True when the ends lie strictly on opposite sides, so a member that lies in the plane or
    // just touches it is not cut. It also keeps `qj - qi` from being zero in the division below.
    if (!((qj - c) * (qi - c) < 0.0)) return std::nullopt;
    if (f >= block.member_forces.size() || f >= o.analysis_results.stations.size()) return std::nullopt;
    const auto& forces = block.member_forces[f];
    const auto& st = o.analysis_results.stations[f];
    const std::size_t n = std::min(forces.size(), st.size());
    if (n == 0) return std::nullopt;

    const fea::LocalAxes ax = fea::frame_local_axes(pi, pj, mem.angle);
    const double len = ax.L;
    // on the flexible part between the rigid zones
    const double a = std::max(mem.offset_i.x, 0.0);
    // The outer max keeps b from falling below a, which `std::clamp` requires, even when the rigid
    // zones together exceed the length.
    const double b = std::max(len - std::max(-mem.offset_j.x, 0.0), a);
    // The distance from end i in proportion to the height crossed: a member of length 5 rising
    // from 0 to 3 is cut at c = 1.5 with x = 2.5. A cut inside a rigid zone reads the nearest
    // flexible point: length 6 with offsets 0.3 and −0.4 leaves 0.3 to 5.6, so 0.1 becomes 0.3.
    const double x = std::clamp((c - qi) * len / (qj - qi), a, b);

    // the stations of the piece x lies on: a member split by a mesh changes its forces at once
    // where a mesh node joins it, so the stations across a join are not interpolated; the piece's
    // own forces at its ends stand in for them
    std::vector<std::pair<double, fea::Six>> points;
    const std::vector<MemberJoin>* joins = joins_of(o, block, f);
    // The piece runs from the last join before x to the first one at or after it, so a cut right
    // on a join reads the piece that ends there. With no join on a side the bound stays infinite
    // and every station on that side counts.
    double from = -std::numeric_limits<double>::infinity(), to = std::numeric_limits<double>::infinity();
    if (joins) {
        for (const MemberJoin& jn : *joins) {
            if (jn.s < x && jn.s > from) from = jn.s;
            if (jn.s >= x && jn.s < to) to = jn.s;
        }
        for (const MemberJoin& jn : *joins)
            if (jn.s == from) points.push_back({jn.s, jn.above});
    }
    // Stations within 1e-9 of a join are dropped, as the join's `above` and `below` forces already
    // give the values there. Pushing the start join, the stations and the end join in this order
    // keeps the points sorted along the member, as the search below needs.
    for (std::size_t q = 0; q < n; ++q)
        if (st[q] > from + 1e-9 && st[q] < to - 1e-9) points.push_back({st[q], forces[q]});
    if (joins)
        for (const MemberJoin& jn : *joins)
            if (jn.s == to) points.push_back({jn.s, jn.below});
    if (points.empty()) points.push_back({st[0], forces[0]});
    fea::Six v = points.front().second;
    if (points.size() >= 2) {
        // Starts at the last interval, so an x beyond the last point falls there and the clamped t
        // holds the last value. Otherwise the first interval whose end reaches x is taken: values
        // 10 at 2 and 14 at 4 give t = 0.25 and 11 at x = 2.5.
        std::size_t k = points.size() - 2;
        for (std::size_t q = 0; q + 1 < points.size(); ++q)
            if (x <= points[q + 1].first) {
                k = q;
                break;
            }
        const double ds = points[k + 1].first - points[k].first;
        const double t = std::abs(ds) < 1e-12 ? 0.0 : std::clamp((x - points[k].first) / ds, 0.0, 1.0);
        for (std::size_t r = 0; r < 6; ++r)
            v[r] = points[k].second[r] + t * (points[k + 1].second[r] - points[k].second[r]);
    }
    // The sign depends on which end is above, so that the force is the one on the part above the
    // plane for either drawing direction. With an axial force N, a member drawn upwards has sigma
    // −1 and its x axis up, one drawn downwards +1 and its x axis down; both give −N along the
    // upward axis.
    const double sigma = qi > c ? 1.0 : -1.0;
    MemberCut cut;
    cut.row.force = sigma * (v[0] * ax.x - v[1] * ax.y - v[2] * ax.z);
    cut.row.moment = sigma * (v[3] * ax.x + v[4] * ax.y + v[5] * ax.z);
    // Found on the line between the joints and then shifted by the sideways offset of end i. The
    // moment in the row is about this point until `section_cut_forces` moves it.
    cut.point = pi + (len > 0.0 ? x / len : 0.0) * (pj - pi) + mem.offset_i.y * ax.y + mem.offset_i.z * ax.z;
    // Without a label the member goes by its number from 1, so index 0 reads "1". `RangeOf` passes
    // no labels at all.
    cut.row.label = f < labels.size() ? labels[f] : std::to_string(f + 1);
    cut.row.frame = f;
    return cut;
}

// A shell cut by the plane: its force, its moment about the global origin and the midpoint of
// the cut segment.
struct ShellCut {
    Vec3 force;
    Vec3 moment;
    Vec3 point;
};

std::optional<ShellCut> cut_shell(const fea::FeModel& m, const fea::Results& block, std::size_t s, std::size_t axis,
                                  double c, ShellCutForces how) {
    const fea::FeShell& sh = m.shells[s];
    std::array<Vec3, 4> p;
    for (std::size_t k = 0; k < 4; ++k) {
        if (sh.joints[k] >= m.joints.size()) return std::nullopt;
        p[k] = m.joints[sh.joints[k]].pos;
    }
    const bool below = std::any_of(p.begin(), p.end(), [&](const Vec3& q) { return along(q, axis) < c; });
    const bool above = std::any_of(p.begin(), p.end(), [&](const Vec3& q) { return along(q, axis) > c; });
    if (!below || !above) return std::nullopt;
    std::vector<Vec3> hits;
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 a = p[k], b = p[(k + 1) % 4];
        const double qa = along(a, axis), qb = along(b, axis);
        // Only edges whose ends lie strictly on either side count. A straight cut through a
        // quadrilateral crosses two of them; any other number, as when the plane passes exactly
        // through a corner, gives no cut.
        if ((qb - c) * (qa - c) < 0.0) hits.push_back(a + ((c - qa) / (qb - qa)) * (b - a));
    }
    if (hits.size() != 2) return std::nullopt;
    const auto geometry = fea::check_shell_geometry(p);
    if (!geometry) return std::nullopt;
    const Vec3 d = hits[1] - hits[0];
    const double l = norm(d);
    if (l < 1e-9) return std::nullopt;
    const fea::ShellGeometry& g = *geometry;
    const Vec3 mid = 0.5 * (hits[0] + hits[1]);
    // 1. nodal: the part above takes −K·u at its joints from the shell (K·u is what the joints
    // exert on it); exact equilibrium of the part above, the shell's loads held by its joints
    const bool has_state = std::all_of(sh.joints.begin(), sh.joints.end(),
                                       [&](std::size_t j) { return j < block.displacements.size(); }) &&
                           sh.material < m.materials.size();
    // Without displacements for all four joints, or without a valid material, a nodal request
    // falls through to the resultants below.
    if (how == ShellCutForces::Nodal && has_state) {
        std::array<double, 24> u{};
        for (std::size_t k = 0; k < 4; ++k)
            for (std::size_t q = 0; q < 6; ++q) u[6 * k + q] = block.displacements[sh.joints[k]][q];
        const fea::Material& mat = m.materials[sh.material];
        const std::array<double, 24> f = fea::multiply(fea::shell_global_stiffness(g, mat.e, mat.nu, sh.thickness), u);
        ShellCut cut{{}, {}, mid};
        for (std::size_t k = 0; k < 4; ++k) {
            if (!(along(p[k], axis) > c)) continue;
            const Vec3 force{-f[6 * k], -f[6 * k + 1], -f[6 * k + 2]};
            cut.force = cut.force + force;
            // The moment about the global origin is the joint's force at its arm plus the joint's
            // own moment, −f[3..5] of its six values.
            cut.moment = cut.moment + cross(p[k], force) - Vec3{f[6 * k + 3], f[6 * k + 4], f[6 * k + 5]};
        }
        return cut;
    }
    // 2. resultants: the centre's tractions along the segment
    if (s >= block.shell_forces.size()) return std::nullopt;
    Vec3 n = cross(g.e3, (1.0 / l) * d);  // in-plane normal of the cut line
    // Turned to the positive side of the axis, so the result does not depend on the order in which
    // the two edge crossings were found.
    if (along(n, axis) < 0.0) n = -1.0 * n;
    if (along(n, axis) < 1e-6) return std::nullopt;  // the shell lies nearly in the plane
    const auto& r = block.shell_forces[s];           // Nx, Ny, Nxy, Mx, My, Mxy, Vx, Vy
    const double m1 = dot(n, g.e1), m2 = dot(n, g.e2);
    // Turns the resultants onto the cut line by the direction cosines of its normal. For a normal
    // along e1, m1 = 1 and m2 = 0, leaving Nx, Nxy and Vx.
    const double t1 = r[0] * m1 + r[2] * m2, t2 = r[2] * m1 + r[1] * m2, t3 = r[6] * m1 + r[7] * m2;
    // These are forces per length, hence the factor l. The minus is there because n points up out
    // of the part below: the tractions act on that part, and the part above takes their opposite.
    const Vec3 force = -l * (t1 * g.e1 + t2 * g.e2 + t3 * g.e3);
    return ShellCut{force, cross(mid, force), mid};
}

void add(Vec3& sum, const Vec3& v) { sum = sum + v; }

}  // namespace

SectionCut default_section_cut(const Project& p) {
    const std::vector<double> levels = joint_elevations(p);
    SectionCut cut;
    // Halfway between the first two elevations: 0 and 3.5 give 1.75. With fewer than two the cut
    // keeps the coordinate it was constructed with.
    if (levels.size() >= 2) cut.coordinate = levels[0] + (levels[1] - levels[0]) / 2;
    return cut;
}

double centred_cut_coordinate(const Project& p, std::size_t axis) {
    if (p.joints.empty()) return 0.0;
    double lo = along(p.joints[0].pos, axis), hi = lo;
    for (const PJoint& j : p.joints) {
        lo = std::min(lo, along(j.pos, axis));
        hi = std::max(hi, along(j.pos, axis));
    }
    // The middle of the extent, not the mean of the joints, so a crowd of joints at one end does
    // not pull the plane towards it.
    return (lo + hi) / 2;
}

std::vector<std::pair<std::size_t, double>> quick_cut_planes(const Project& p, std::size_t axis) {
    std::vector<double> values;
    if (axis == 2) {
        values = joint_elevations(p);
    } else {
        const GridLines g = grid_lines(p);
        values = axis == 0 ? g.x : g.y;
    }
    std::vector<std::pair<std::size_t, double>> out;
    // One plane halfway through each gap, numbered from 1: values 0, 3 and 7 give {1, 1.5} and {2,
    // 5}. Writing the test as k + 1 < size keeps an empty list from wrapping round below zero.
    for (std::size_t k = 0; k + 1 < values.size(); ++k) out.push_back({k + 1, (values[k] + values[k + 1]) / 2});
    return out;
}

CutResult section_cut_forces(const AnalysisOutput& o, const fea::Results& block, std::size_t axis, double coordinate,
                             const std::optional<Vec3>& reference, std::span<const std::string> labels,
                             ShellCutForces how) {
    CutResult out;
    out.axis = std::min<std::size_t>(axis, 2);
    out.coordinate = coordinate;
    // The small shift puts joints lying exactly at the coordinate below the plane, so members and
    // shells that end there are on a definite side. The result still reports the coordinate as
    // given.
    const double c = coordinate + 1e-6;

    // Runs parallel to `out.members`, entry for entry; the moment transfer below relies on that.
    std::vector<Vec3> member_points;
    for (std::size_t f = 0; f < o.model.frames.size(); ++f)
        if (auto cut = cut_member(o, block, f, out.axis, c, labels)) {
            out.members.push_back(std::move(cut->row));
            member_points.push_back(cut->point);
        }
    std::vector<ShellCut> shells;
    for (std::size_t s = 0; s < o.model.shells.size(); ++s)
        if (auto cut = cut_shell(o.model, block, s, out.axis, c, how)) shells.push_back(*cut);
    out.shell_count = shells.size();

    if (reference) {
        out.reference = *reference;
    } else if (!member_points.empty() || !shells.empty()) {
        Vec3 sum;
        for (const Vec3& q : member_points) add(sum, q);
        for (const ShellCut& s : shells) add(sum, s.point);
        // The mean of the cut points, where a shell weighs as much as a member: two columns cut at
        // x = 0 and x = 6 put it at x = 3.
        out.reference = (1.0 / double(member_points.size() + shells.size())) * sum;
    }
    const Vec3 r = out.reference;
    for (std::size_t k = 0; k < out.members.size(); ++k) {
        CutRow& row = out.members[k];
        // Moves the moment from the cut point to the reference. A force of −10 along z, 2 away
        // along x, adds (0, 20, 0).
        row.moment = row.moment + cross(member_points[k] - r, row.force);
        add(out.frames.force, row.force);
        add(out.frames.moment, row.moment);
    }
    out.total = {"Total", out.frames.force, out.frames.moment, 0};
    for (const ShellCut& s : shells) {
        add(out.shells.force, s.force);
        // A shell's moment is about the global origin, not about its cut point, so the transfer
        // subtracts r × F instead of adding an arm.
        add(out.shells.moment, s.moment - cross(r, s.force));
    }
    add(out.total.force, out.shells.force);
    add(out.total.moment, out.shells.moment);
    return out;
}

namespace {

// Component-wise bounds of one row: force then moment.
struct RowRange {
    std::array<double, 6> lo{}, hi{};
};
std::array<double, 6> row_values(const CutRow& r) {
    return {r.force.x, r.force.y, r.force.z, r.moment.x, r.moment.y, r.moment.z};
}
void set_row(CutRow& r, const std::array<double, 6>& v) {
    r.force = {v[0], v[1], v[2]};
    r.moment = {v[3], v[4], v[5]};
}
RowRange exact(const CutRow& r) { return {row_values(r), row_values(r)}; }
// Each component is bounded by itself, so one bound may mix values of both rows: forces −5 and 3
// give lo −5 and hi 3, whichever row they came from.
RowRange hull(const CutRow& a, const CutRow& b) {
    const auto va = row_values(a), vb = row_values(b);
    RowRange out;
    for (std::size_t k = 0; k < 6; ++k) out.lo[k] = std::min(va[k], vb[k]), out.hi[k] = std::max(va[k], vb[k]);
    return out;
}

// The frame, shell and total rows of a set.
struct SumsRange {
    std::array<RowRange, 3> rows;
};

// The ranges of a combination and its terms, each set worked once.
class RangeOf {
public:
    // One reference serves all terms, because their moments can be added only about the same
    // point. The output is held by reference and must outlive this object.
    RangeOf(const AnalysisOutput& o, std::size_t axis, double coordinate, const Vec3& reference)
        : o_(o), axis_(axis), c_(coordinate), r_(reference), memo_(o.analysis_results.sets.size()) {}

    SumsRange of(std::size_t set) {
        if (memo_[set]) return *memo_[set];
        memo_[set] = SumsRange{};  // a term that loops back reads zeros, never recurses
        const SumsRange out = work(set);
        memo_[set] = out;
        return out;
    }

    static SumsRange of_cut(const CutResult& c) { return {{exact(c.frames), exact(c.shells), exact(c.total)}}; }

    CutResult cut(const fea::Results& block, ShellCutForces how) const {
        return section_cut_forces(o_, block, axis_, c_, r_, {}, how);
    }

    // The member extremes summed: a bound for sets that are not a sum of states.
    SumsRange bound(const fea::ResultSet& s) const {
        const ShellCutForces how =
            s.kind == fea::ResultKind::Signed ? ShellCutForces::Nodal : ShellCutForces::Resultants;
        const CutResult hi = cut(fea::upper(s), how), lo = cut(fea::lower(s), how);
        SumsRange out;
        for (std::size_t m = 0; m < hi.members.size() && m < lo.members.size(); ++m) {
            const RowRange r = hull(hi.members[m], lo.members[m]);
            // Lets every member reach its extreme at the same time: members ranging over ±5 and ±3
            // give ±8. That can be wider than what a single state reaches.
            for (std::size_t k = 0; k < 6; ++k) out.rows[0].lo[k] += r.lo[k], out.rows[0].hi[k] += r.hi[k];
        }
        out.rows[1] = hull(hi.shells, lo.shells);
        for (std::size_t k = 0; k < 6; ++k) {
            out.rows[2].lo[k] = out.rows[0].lo[k] + out.rows[1].lo[k];
            out.rows[2].hi[k] = out.rows[0].hi[k] + out.rows[1].hi[k];
        }
        return out;
    }

private:
    // The index of the result set that holds a term, or none when it is out of range. With 4 cases
    // and 2 spectral cases, the combination of index 1 is set 4 + 2 + 1 = 7.
    std::optional<std::size_t> set_of(const fea::TermSource& t) const {
        const fea::FeModel& m = o_.model;
        std::size_t k = t.index;
        switch (t.kind) {
            case fea::TermSource::Kind::Case:
                if (k >= m.cases.size()) return std::nullopt;
                break;
            case fea::TermSource::Kind::Spectral:
                if (k >= m.spectral.size()) return std::nullopt;
                k += m.cases.size();
                break;
            case fea::TermSource::Kind::Combo:
                if (k >= m.combos.size()) return std::nullopt;
                k += m.cases.size() + m.spectral.size();
                break;
        }
        if (k >= memo_.size()) return std::nullopt;
        return k;
    }

    SumsRange work(std::size_t set) {
        const fea::ResultSet& s = o_.analysis_results.sets[set];
        // A signed set is one state, so its sums are exact, and lo equals hi.
        if (s.kind == fea::ResultKind::Signed) return of_cut(cut(fea::upper(s), ShellCutForces::Nodal));
        const fea::FeModel& m = o_.model;
        const std::size_t first_combo = m.cases.size() + m.spectral.size();
        // the sets are the cases, the spectral cases and the combinations, in that order
        if (memo_.size() != first_combo + m.combos.size() || set < first_combo) return bound(s);
        const fea::FeCombo& combo = m.combos[set - first_combo];
        if (combo.kind != fea::ComboType::Linear && combo.kind != fea::ComboType::Envelope) return bound(s);
        const bool envelope = combo.kind == fea::ComboType::Envelope;
        SumsRange out;
        bool first = true;
        // Combines the sums of the terms, not the member extremes, so opposite forces within one
        // state still cancel: members at +5 and −5 in a signed case enter as 0, where their
        // separate bounds might add up to more.
        for (const auto& [source, factor] : combo.terms) {
            const auto term = set_of(source);
            // A term that cannot be found, or that names this set itself, gives up the whole sum
            // for the bound; skipping just the term would leave its share out.
            if (!term || *term == set) return bound(s);
            const SumsRange t = of(*term);
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t k = 0; k < 6; ++k) {
                    const double a = factor * t.rows[r].lo[k], b = factor * t.rows[r].hi[k];
                    // A negative factor swaps the ends: −1 times the range −2 to 5 is −5 to 2.
                    const double lo = std::min(a, b), hi = std::max(a, b);
                    double& out_lo = out.rows[r].lo[k];
                    double& out_hi = out.rows[r].hi[k];
                    // A linear combination adds the ranges, an envelope spans them. The first term
                    // of an envelope sets the range because the starting zeros would count as a
                    // value: 3 to 5 with 4 to 8 must give 3 to 8, not 0 to 8.
                    if (!envelope)
                        out_lo += lo, out_hi += hi;
                    else if (first)
                        out_lo = lo, out_hi = hi;
                    else
                        out_lo = std::min(out_lo, lo), out_hi = std::max(out_hi, hi);
                }
            first = false;
        }
        return out;
    }

    const AnalysisOutput& o_;
    std::size_t axis_;
    double c_;
    Vec3 r_;
    std::vector<std::optional<SumsRange>> memo_;
};

}  // namespace

CutRange section_cut_range(const AnalysisOutput& o, const fea::ResultSet& set, std::size_t axis, double coordinate,
                           std::span<const std::string> labels) {
    const ShellCutForces how = set.kind == fea::ResultKind::Signed ? ShellCutForces::Nodal : ShellCutForces::Resultants;
    const CutResult hi = section_cut_forces(o, fea::upper(set), axis, coordinate, std::nullopt, labels, how);
    // A signed set holds a single state, so one cut serves as both bounds.
    if (set.kind == fea::ResultKind::Signed) return {hi, hi};
    CutRange out{hi, section_cut_forces(o, fea::lower(set), axis, coordinate, hi.reference, labels, how)};
    // The upper block holds extremes in member axes, and the turn to global axes can reverse them,
    // so larger and smaller are sorted out again for each component.
    for (std::size_t m = 0; m < out.max.members.size() && m < out.min.members.size(); ++m) {
        const RowRange r = hull(out.max.members[m], out.min.members[m]);
        set_row(out.max.members[m], r.hi);
        set_row(out.min.members[m], r.lo);
    }
    RangeOf ranges(o, out.max.axis, coordinate, hi.reference);
    const auto& sets = o.analysis_results.sets;
    // `RangeOf` works by index, which exists only for a set that lies in the output's own array.
    // Any other set, such as a copy, gets the bound of its member extremes.
    const bool listed = &set >= sets.data() && &set < sets.data() + sets.size();
    const SumsRange sums = listed ? ranges.of(std::size_t(&set - sets.data())) : ranges.bound(set);
    // Replaces the sums left by the two cuts. Since the terms are followed separately, these rows
    // need not equal the sum of the member rows above them.
    set_row(out.max.frames, sums.rows[0].hi);
    set_row(out.min.frames, sums.rows[0].lo);
    set_row(out.max.shells, sums.rows[1].hi);
    set_row(out.min.shells, sums.rows[1].lo);
    set_row(out.max.total, sums.rows[2].hi);
    set_row(out.min.total, sums.rows[2].lo);
    return out;
}

}  // namespace tavik
