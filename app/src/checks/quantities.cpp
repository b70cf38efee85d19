// Index: frames (concrete members and profiles) · slabs · walls · footings · reinforcement.
#include "checks/quantities.hpp"

#include "checks/beamdetail.hpp"
#include "design/tiebeam.hpp"
#include "detailing/footing_detail.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <variant>

namespace tavik {

namespace {

// Running totals of one kind of element: concrete in m³ and formed surface in m².
struct Sums {
    double volume = 0.0, formwork = 0.0;
    void add(double v, double f) { volume += v, formwork += f; }
};

// The areas that count as slabs: neither shell-meshed nor walls.
bool slab_like(const PArea& a) { return !a.shell && a.kind != AreaKind::Wall; }

// Null only when the project has no slab types; an index past the end takes the last type.
const SlabType* slab_type_of(const Project& p, const PArea& a) {
    return p.slab_types.empty() ? nullptr : &p.slab_types[std::min(a.slab, p.slab_types.size() - 1)];
}

// Null for a section index out of range or a shape that is not a rectangle; callers then leave the
// member out.
const shape::Rect* rect_of(const Project& p, std::size_t section) {
    return section < p.sections.size() ? std::get_if<shape::Rect>(&p.sections[section].shape) : nullptr;
}

}  // namespace

// The spans point into the local vectors, which live until the call below has returned. `analysis`
// is needed for the beam schedule alone.
Quantities compute_quantities(const Project& p, const DesignResults& design, const AnalysisOutput* analysis) {
    const std::vector<BarScheduleRow> beams = beam_bar_schedule(p, design, analysis),
                                      columns = column_bar_schedule(p, design), slabs = slab_bar_schedule(p, design),
                                      footings = footing_bar_schedule(p, design), walls = wall_bar_schedule(p, design);
    const std::array<std::span<const BarScheduleRow>, 5> schedules{beams, columns, slabs, footings, walls};
    return compute_quantities(p, design, schedules);
}

// Collects roles, column half widths and slabs per joint first, because beams, ties and walls are
// measured net of what they run into. Concrete volumes and formwork follow by kind of element,
// then the bar weights from the given schedules. Joint and section indices are checked here, so a
// broken reference drops or simplifies an item instead of stopping the count.
Quantities compute_quantities(const Project& p, const DesignResults& design,
                              std::span<const std::span<const BarScheduleRow>> schedules) {
    const std::size_t nj = p.joints.size();
    const auto length = [&](const PFrame& f) {
        // A frame with a missing joint gets length zero and so adds nothing.
        if (f.i >= nj || f.j >= nj) return 0.0;
        const Vec3 &a = p.joints[f.i].pos, &b = p.joints[f.j].pos;
        return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
    };
    // Worked out once per frame, since beam_depth scans all frames again for a wall.
    const std::vector<Role> roles = [&] {
        std::vector<Role> r(p.frames.size());
        for (std::size_t f = 0; f < r.size(); ++f) r[f] = frame_role(p, f);
        return r;
    }();

    // per joint: half the smaller side of the widest rectangular column there (m), and the
    // slab-like areas holding it
    std::vector<double> column_half(nj, 0.0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        // A 400 x 600 column gives 400 / 2000 = 0.2 m: the divisor halves the side and turns mm
        // into m.
        const shape::Rect* r = roles[f] == Role::Column ? rect_of(p, p.frames[f].section) : nullptr;
        if (!r) continue;
        for (const std::size_t j : {p.frames[f].i, p.frames[f].j})
            if (j < nj) column_half[j] = std::max(column_half[j], std::min(r->b, r->h) / 2000.0);
    }
    // Stays empty without slab types, which is why slab_over can use the result of slab_type_of
    // without a null test.
    std::vector<std::vector<std::size_t>> areas_at(nj);
    if (!p.slab_types.empty())
        for (std::size_t a = 0; a < p.areas.size(); ++a)
            if (slab_like(p.areas[a]))
                for (const std::size_t j : p.areas[a].joints)
                    if (j < nj && (areas_at[j].empty() || areas_at[j].back() != a)) areas_at[j].push_back(a);
    // the thickest slab holding both joints (m)
    const auto slab_over = [&](std::size_t i, std::size_t j) {
        double t = 0.0;
        if (i >= nj || j >= nj) return t;
        // Scanning the areas at i is enough, as an area holding both joints is listed there too.
        // With no shared slab the result is 0 and nothing is deducted.
        for (const std::size_t a : areas_at[i])
            if (std::ranges::find(p.areas[a].joints, j) != p.areas[a].joints.end())
                t = std::max(t, slab_type_of(p, p.areas[a])->thickness_mm / 1000.0);
        return t;
    };

    const std::vector<std::size_t> ties = tie_beam_frames(p);
    const std::set<std::size_t> tie_set(ties.begin(), ties.end());
    Sums footing, tie, column, wall, beam, slab;
    std::map<std::string, ProfileTotal> profiles;
    // the concrete beam between two joints, its depth (m)
    const auto beam_depth = [&](std::size_t i, std::size_t j) {
        // Zero means no concrete rectangular beam joins the two joints in either direction; the
        // wall count then deducts the slab instead. Of several beams the deepest counts.
        double h = 0.0;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const PFrame& fr = p.frames[f];
            if (!((fr.i == i && fr.j == j) || (fr.i == j && fr.j == i)) || roles[f] == Role::Column) continue;
            const shape::Rect* r = rect_of(p, fr.section);
            // The list size serves as an invalid index for a section that is not a rectangle, so
            // the next test rejects it.
            const std::size_t m = r ? p.sections[fr.section].material : p.materials.size();
            if (m < p.materials.size() && p.materials[m].kind == MaterialKind::Concrete) h = std::max(h, r->h / 1000.0);
        }
        return h;
    };
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.section >= p.sections.size()) continue;
        const FrameSection& s = p.sections[fr.section];
        if (s.material >= p.materials.size()) continue;
        const Material& m = p.materials[s.material];
        const double L = length(fr);
        if (m.kind != MaterialKind::Concrete) {
            // Keyed by section and material name, so different sections sharing both are summed in
            // one line.
            ProfileTotal& t = profiles[s.name + " (" + m.name + ")"];
            t.length += L;
            // The last factor turns kN into kg: 77 kN/m³ corresponds to about 7849 kg/m³.
            t.weight += L * section_props(s).a * analysis_material(m).unit_weight * 1000.0 / 9.81;
            continue;
        }
        const auto* r = std::get_if<shape::Rect>(&s.shape);
        if (!r) continue;
        const double b = r->b / 1000.0, h = r->h / 1000.0;
        if (roles[f] == Role::Column) {
            // Columns take the full length between joints and are formed on four sides; the other
            // members give way to them.
            column.add(L * b * h, L * 2.0 * (b + h));
            continue;
        }
        const double ci = fr.i < nj ? column_half[fr.i] : 0.0, cj = fr.j < nj ? column_half[fr.j] : 0.0;
        // Clear length between column faces, held at zero when the columns overlap.
        const double ln = std::max(L - ci - cj, 0.0);
        if (tie_set.contains(f)) {
            // Full depth, with the two sides formed and no bottom.
            tie.add(ln * b * h, ln * 2.0 * h);
        } else {
            // The slab's thickness is left to the slab total, so the shared concrete is not
            // counted twice. A 300 x 600 beam under a 120 mm slab keeps 0.48 m of depth and forms
            // 2 * 0.48 + 0.3 = 1.26 m² per metre.
            const double hs = std::max(h - slab_over(fr.i, fr.j), 0.0);
            beam.add(ln * b * hs, ln * (2.0 * hs + b));
        }
    }

    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& ar = p.areas[a];
        if (!slab_like(ar)) continue;
        const SlabType* st = slab_type_of(p, ar);
        if (!st || st->material >= p.materials.size() || p.materials[st->material].kind != MaterialKind::Concrete)
            continue;
        const double area = area_of(p, a);
        // The whole panel area counts, over the beams as well, because they have already given up
        // this depth. Only one face is formed.
        slab.add(st->thickness_mm * area / 1000.0, area);
    }

    // walls between their end columns' faces and up to the beam (else the slab) over them, both
    // faces formed; a wall that is no upright four-cornered panel counts its whole area
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& ar = p.areas[a];
        if (ar.kind != AreaKind::Wall || p.slab_types.empty()) continue;
        const SlabType* st = slab_type_of(p, ar);
        if (st->material >= p.materials.size() || p.materials[st->material].kind != MaterialKind::Concrete) continue;
        const double t = st->thickness_mm / 1000.0;
        std::vector<std::size_t> js;
        for (const std::size_t j : ar.joints)
            if (j < nj) js.push_back(j);
        // A wall with a missing joint or a height that is not finite is skipped before the sort:
        // NaN would break the ordering std::sort relies on.
        if (js.size() != ar.joints.size() ||
            !std::all_of(js.begin(), js.end(), [&](std::size_t j) { return std::isfinite(p.joints[j].pos.z); }))
            continue;
        std::sort(js.begin(), js.end(),
                  [&](std::size_t u, std::size_t v) { return p.joints[u].pos.z < p.joints[v].pos.z; });
        const auto z = [&](std::size_t k) { return p.joints[js[k]].pos.z; };
        // After the sort the first two joints are the bottom edge and the last two the top edge,
        // so each pair must be level and the pairs apart.
        if (js.size() == 4 && std::abs(z(0) - z(1)) < 1e-6 && std::abs(z(2) - z(3)) < 1e-6 && z(2) - z(0) > 1e-6) {
            const Vec3 &b0 = p.joints[js[0]].pos, &b1 = p.joints[js[1]].pos;
            const double ln =
                std::max(std::hypot(b1.x - b0.x, b1.y - b0.y) - column_half[js[0]] - column_half[js[1]], 0.0);
            const double over = beam_depth(js[2], js[3]);
            // A 3.5 m storey under a 0.6 m beam leaves 2.9 m of wall.
            const double hn = std::max(z(2) - z(0) - (over > 0.0 ? over : slab_over(js[2], js[3])), 0.0);
            wall.add(ln * hn * t, 2.0 * ln * hn);
        } else {
            const double area = area_of(p, a);
            wall.add(area * t, 2.0 * area);
        }
    }

    const auto add_footing = [&](double b, double l, double h) {
        // From mm to m³ and m², with only the four sides formed: 1500 x 1500 x 400 gives 0.9 m³
        // and 2.4 m².
        footing.add(b * l * h / 1e9, 2.0 * (b + l) * h / 1e6);
    };
    // footings under a combined footing are poured as the combined one
    const FootingDetailing typed = detail_footings(p, design);
    for (std::size_t k = 0; k < design.foundations.size(); ++k)
        if (typed.type_of[k] != k_no_footing_type) {
            // Each foundation adds its own footing, with the size of the type it was assigned
            // rather than its individual design.
            const FootingType& t = typed.types[typed.type_of[k]];
            add_footing(t.size_x, t.size_y, t.h);
        }
    for (const CombinedFootingDesign& d : design.combined_footings) add_footing(d.b_mm, d.l_mm, d.h_mm);

    Quantities q;
    // The order of this list is the order of the result; kinds without concrete are left out.
    for (const auto& [name, sums] : {std::pair{"Pondasi", footing}, std::pair{"Sloof", tie}, std::pair{"Kolom", column},
                                     std::pair{"Dinding", wall}, std::pair{"Balok", beam}, std::pair{"Pelat", slab}})
        if (sums.volume > 0.0) q.concrete.push_back({name, sums.volume, sums.formwork});

    std::map<double, double> rebar;
    for (const std::span<const BarScheduleRow> rows : schedules)
        for (const BarScheduleRow& r : rows) rebar[std::round(r.dia)] += r.weight;
    for (const auto& [dia, weight] : rebar) q.rebar.push_back({dia, weight});

    for (auto& [name, total] : profiles) {
        total.name = name;
        q.profiles.push_back(std::move(total));
    }
    return q;
}

}  // namespace tavik
