/*
 * Checks two-way shear at each joint where a slab meets a column and no other frame comes in. The
 * short overload just builds the list of frames at each joint and hands it to the long one, which
 * gathers the slabs per joint and then treats the joints one by one. Thickness, column size,
 * perimeter and capacity are worked out once per joint; the demand is then computed for the max
 * and min half of each design set, and the highest ratio stays in the record. Records follow joint
 * order.
 */
#include "checks/punching.hpp"

#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavik {

namespace {

struct Location {
    const char* name;
    double alpha_s;  // §22.6.5.3: 20 corner, 30 edge, 40 interior
};

// The station of `frame` at its end `joint`.
const fea::Six* station_at(const SetHalf& r, const PFrame& f, std::size_t frame, std::size_t joint) {
    const auto& st = stations_of(r, frame);
    if (st.empty()) return nullptr;
    // A joint other than f.i is taken as the far end without a check, so the caller must pass a
    // frame that does end at `joint`.
    return f.i == joint ? &st.front() : &st.back();
}

}  // namespace

std::vector<PunchingCheck> check_punching(const Project& p, std::span<const DesignSet> sets,
                                          std::vector<std::string>& notes) {
    return check_punching(p, sets, notes, frames_ending_at(p));
}

std::vector<PunchingCheck> check_punching(const Project& p, std::span<const DesignSet> sets,
                                          std::vector<std::string>& notes,
                                          std::span<const std::vector<std::size_t>> at) {
    std::vector<std::vector<std::size_t>> slabs_at(p.joints.size());
    const auto frames_at = at;
    // Areas are visited in ascending order, so comparing with the last entry is enough to drop a
    // joint listed twice by one area. The count must be right because it later picks the corner,
    // edge or interior case.
    for (std::size_t a = 0; a < p.areas.size(); ++a)
        if (p.areas[a].kind == AreaKind::Slab)
            for (std::size_t j : p.areas[a].joints)
                if (j < p.joints.size() && (slabs_at[j].empty() || slabs_at[j].back() != a)) slabs_at[j].push_back(a);
    const double cover = p.design.cover_slab, bar = std::max(p.design.d_slab, 8.0);

    std::vector<PunchingCheck> out;
    bool noted_types = false;
    for (std::size_t jn = 0; jn < p.joints.size(); ++jn) {
        // 1.–3. slabs meeting columns, and no beam framing in
        const auto& slabs = slabs_at[jn];
        if (slabs.empty()) continue;
        std::vector<std::size_t> columns;
        bool beam = false;
        for (std::size_t f : frames_at[jn]) {
            // A sloping frame counts as a beam and rules the joint out. A vertical truss member
            // does neither: it is no column and does not block the check.
            if (is_vertical(p, f).first) {
                if (!p.frames[f].truss) columns.push_back(f);
            } else {
                beam = true;
            }
        }
        if (columns.empty() || beam) continue;
        if (p.slab_types.empty()) {  // nothing to read the thickness from
            if (!noted_types) notes.push_back("Geser pons tidak diperiksa: proyek belum memiliki tipe pelat.");
            noted_types = true;
            continue;
        }
        // 4.–6. thickness, effective depth and concrete
        const auto type_of = [&](std::size_t a) -> const SlabType& {
            // An index past the end falls back to the last type; this needs a non-empty list,
            // which the test above ensures.
            return p.slab_types[std::min(p.areas[a].slab, p.slab_types.size() - 1)];
        };
        // The thinnest slab at the joint sets the depth, while the concrete is read from the first
        // slab.
        double h = type_of(slabs.front()).thickness_mm;
        for (std::size_t a : slabs) h = std::min(h, type_of(a).thickness_mm);
        // With h = 200, cover = 20 and bar = 10, d is 170 mm. The floor of 50 keeps the later
        // divisions by b0 * d and jc away from zero or negative depths.
        const double d = std::max(50.0, h - cover - bar);
        const std::size_t mat = type_of(slabs.front()).material;
        // Dividing by 1000 brings the strength to MPa; the fallback 5.0 is the root of 25 MPa.
        const double sqrt_fc = mat < p.materials.size() ? std::sqrt(p.materials[mat].strength / 1000.0) : 5.0;
        // 7.–8. the column below, else above, gives the size
        const double z = p.joints[jn].pos.z;
        std::optional<std::size_t> below, above;
        for (std::size_t f : columns) {
            const PFrame& fr = p.frames[f];
            const double zlo = std::min(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z);
            const double zhi = std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z);
            if (!below && zlo < z - 1e-6) below = f;
            if (!above && zhi > z + 1e-6) above = f;
        }
        const std::size_t sized = below ? *below : above ? *above : columns.front();
        const std::size_t sec = p.frames[sized].section;
        const SectionProps sp = sec < p.sections.size() ? section_props(p.sections[sec]) : SectionProps{};
        const double c1 = std::max(sp.depth, 0.05) * 1000.0, c2 = std::max(sp.width, 0.05) * 1000.0;
        // 9. location by the number of panels; b0 of §22.6.4
        const std::size_t ns = slabs.size();
        const Location loc = ns == 1   ? Location{"sudut", 20.0}
                             : ns <= 3 ? Location{"tepi", 30.0}
                                       : Location{"dalam", 40.0};
        // For a 400 mm square column and d = 170: corner 485 + 485 = 970, edge 570 + 2 * 485 =
        // 1540, interior 4 * 570 = 2280 mm.
        const double b0 = ns == 1   ? (c1 + d / 2) + (c2 + d / 2)
                          : ns <= 3 ? (c1 + d) + 2 * (c2 + d / 2)
                                    : 2 * (c1 + d) + 2 * (c2 + d);
        // 10. φvc, Table 22.6.5.2 with λs = λ = 1
        const double beta = std::max(c1, c2) / std::max(std::min(c1, c2), 1.0);
        // For that interior column the three factors are 0.33, 0.51 and about 0.41, so 0.33
        // governs; with 25 MPa concrete vc is 1.65 MPa.
        const double vc = sqrt_fc * std::min({0.33, 0.17 * (1 + 2 / beta), 0.083 * (2 + loc.alpha_s * d / b0)});
        const double phi_vc = 0.75 * vc;
        // 11. moment transfer by eccentric shear, §8.4.4.2 (interior form)
        const double b1 = c2 + d, b2 = c1 + d;
        const double jc = d * b1 * b1 * b1 / 6 + b1 * d * d * d / 6 + d * b2 * b1 * b1 / 2;
        // The share of the moment carried by shear: 0.4 when b1 = b2.
        const double gamma_v = 1 - 1 / (1 + (2.0 / 3.0) * std::sqrt(b1 / b2));

        PunchingCheck rec;
        rec.location = loc.name;
        rec.joint = jn;
        rec.d = d;
        rec.b0 = b0;
        rec.phi_vc = phi_vc;
        // 12. the governing set
        for (const DesignSet& set : sets)
            for (const SetHalf& table : {set.max(), set.min()}) {
                // Stands in for a column that is absent or has no stations, so at a top joint the
                // full force of the column below counts as slab load.
                const fea::Six zero{};
                const fea::Six* sb = below ? station_at(table, p.frames[*below], *below, jn) : nullptr;
                const fea::Six* sa = above ? station_at(table, p.frames[*above], *above, jn) : nullptr;
                const fea::Six& fb = sb ? *sb : zero;
                const fea::Six& fa = sa ? *sa : zero;
                // The slab's load is what the column below gains over the one above: 900 kN below
                // and 650 kN above leave 250 kN. A larger force above gives zero.
                const double vu_force = std::max(0.0, std::abs(fb[0]) - std::abs(fa[0]));
                const double munb = std::max(std::abs(fb[5] - fa[5]), std::abs(fb[4] - fa[4]));
                // Both terms are in MPa: kN times 1000 over mm², and kN·m times 1e6 times mm over
                // mm⁴. The 250 kN above on b0 = 2280 and d = 170 give about 0.645.
                const double vu = vu_force * 1000 / (b0 * d) + gamma_v * munb * 1e6 * (b1 / 2) / jc;
                const double ratio = vu / phi_vc;
                // Strictly greater, so the first of equal sets is kept.
                if (ratio > rec.ratio) {
                    rec.ratio = ratio;
                    rec.combination = set.name();
                    rec.vu_force = vu_force;
                    rec.unbalanced_moment = munb;
                    rec.vu = vu;
                }
            }
        out.push_back(std::move(rec));
    }
    return out;
}

}  // namespace tavik
