/*
 * Picks out a project's tie beams and raises the bar counts in their existing beam records until
 * each zone holds enough steel for the axial tie force. That force comes from the column records,
 * so the column and beam designs must both be in the results before add_tie_beam_bars runs. A tie
 * beam without a beam record is skipped, and bars are added but not taken away.
 */
#include "design/tiebeam.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "design/pass.hpp"
#include "design/rcbeam.hpp"
#include "project/types.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavik {

namespace {

bool supported(const PJoint& j) {
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
}

}  // namespace

// Each index is tested before it is used, so a broken reference gives false instead of a read past
// the end. add_tie_beam_bars relies on this when it indexes p_col with both joints.
bool is_tie_beam(const Project& p, std::size_t frame) {
    if (frame >= p.frames.size()) return false;
    const PFrame& f = p.frames[frame];
    if (f.truss || f.i >= p.joints.size() || f.j >= p.joints.size() || f.section >= p.sections.size()) return false;
    const std::size_t m = p.sections[f.section].material;
    if (m >= p.materials.size() || p.materials[m].kind != MaterialKind::Concrete) return false;
    const PJoint &a = p.joints[f.i], &b = p.joints[f.j];
    return std::abs(a.pos.z - b.pos.z) < 1e-6 && supported(a) && supported(b);
}

std::optional<std::size_t> next_tie_beam(const Project& p, std::size_t from, std::size_t to) {
    for (std::size_t f = from; f < std::min(to, p.frames.size()); ++f)
        if (is_tie_beam(p, f)) return f;
    return std::nullopt;
}

std::vector<std::size_t> tie_beam_frames(const Project& p) {
    std::vector<std::size_t> out;
    for (auto f = next_tie_beam(p, 0, p.frames.size()); f; f = next_tie_beam(p, *f + 1, p.frames.size()))
        out.push_back(*f);
    return out;
}

std::pair<std::uint32_t, std::uint32_t> tie_beam_bar_counts(std::uint32_t top, std::uint32_t bottom, std::uint64_t n) {
    std::uint64_t t = top, b = bottom;
    if (n <= t + b) return {top, bottom};
    std::uint64_t k = n - t - b;
    // the smaller face fills first (top on a tie), then the two faces take turns
    if (t > b) {
        const std::uint64_t gap = t - b;
        if (k <= gap) return {top, std::uint32_t(b + k)};
        b = t;
        k -= gap;
        // The faces are level here and a tie goes to the top, so the top gets the odd bar; in the
        // other branch the top is one ahead and the bottom gets it.
        t += (k + 1) / 2;
        b += k / 2;
    } else {
        // Example: 2 top, 3 bottom and n = 8 leave k = 3. The top takes 2 and stands at 4, one
        // above the bottom; the last bar goes to the bottom, giving 4 and 4.
        const std::uint64_t gap = b - t + 1;
        if (k <= gap) return {std::uint32_t(t + k), bottom};
        t = b + 1;
        k -= gap;
        b += (k + 1) / 2;
        t += k / 2;
    }
    return {std::uint32_t(t), std::uint32_t(b)};
}

void add_tie_beam_bars(const Project& p, DesignResults& d) {
    if (!p.seismic.enabled) return;
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    if (sc.sdc < 'C' || sc.sdc > 'F') return;
    // the largest column load at each joint
    std::vector<double> p_col(p.joints.size(), 0.0);
    for (const ColumnDesign& c : d.columns) {
        if (c.frame >= p.frames.size()) continue;
        for (const std::size_t j : {p.frames[c.frame].i, p.frames[c.frame].j})
            if (j < p_col.size()) p_col[j] = std::max(p_col[j], std::abs(c.pu));
    }
    const double fy = p.design.fy_main;
    for (const std::size_t f : tie_beam_frames(p)) {
        // 1.–2. tie force
        const double pt = 0.1 * sc.sds * std::max(p_col[p.frames[f].i], p_col[p.frames[f].j]);
        // Written as a negation so that a NaN force is skipped as well as zero.
        if (!(pt > 0.0)) continue;
        // 3. the beam record
        const auto it = std::find_if(d.beams.begin(), d.beams.end(), [f](const BeamDesign& b) { return b.frame == f; });
        if (it == d.beams.end()) continue;
        BeamDesign& beam = *it;
        const auto add_note = [&beam](const std::string& text) {
            if (!beam.note.empty()) beam.note += "; ";
            beam.note += text;
        };
        if (!(fy > 0.0) || !(beam.bar_d > 0.0)) {
            add_note(bad_input_note(fy > 0.0 ? "Ø tulangan" : "fy", fy > 0.0 ? beam.bar_d : fy) + " (gaya ikat sloof)");
            continue;
        }
        // 4. bars for Pt in tension or compression at 0.9·fy
        const double need = std::ceil(pt * 1000.0 / (0.9 * fy) / (std::numbers::pi * beam.bar_d * beam.bar_d / 4.0));
        // The cap keeps the integer conversion defined when a tiny diameter makes the quotient
        // huge.
        const std::uint64_t n = need >= 4294967295.0 ? 4294967295u : std::uint64_t(std::max(need, 0.0));
        // 5. every zone up to n bars
        bool added = false;
        for (BeamZone& z : beam.zones) {
            // Bars already in the zone count toward n, so a second run adds none.
            const auto [t, b] = tie_beam_bar_counts(z.n_top, z.n_bot, n);
            added = added || t != z.n_top || b != z.n_bot;
            z.n_top = t;
            z.n_bot = b;
        }
        // 6. note
        if (added) add_note("tulangan ditambah untuk gaya ikat sloof Pt = " + fixed(pt, 0) + " kN (§18.13.3)");
    }
}

}  // namespace tavik
