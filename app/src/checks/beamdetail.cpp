#include "checks/beamdetail.hpp"

#include "base/format.hpp"
#include "design/ductility.hpp"
#include "design/srpmk.hpp"
#include "detailing/development.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

namespace tavik {

namespace {

constexpr double k_pi = std::numbers::pi;
constexpr double k_inf = std::numeric_limits<double>::infinity();

// A count from a ceiling or floor, kept within the unsigned range.
std::uint32_t clamp_count(double v) {
    if (!(v > 0.0)) return 0;
    return v >= 4294967295.0 ? 4294967295u : std::uint32_t(v);
}

// fc' (MPa) of a section's material, at least 10; 25 without a valid section or material.
double section_fc(const Project& p, std::size_t section) {
    if (section >= p.sections.size() || p.sections[section].material >= p.materials.size()) return 25.0;
    return std::max(p.materials[p.sections[section].material].strength / 1000.0, 10.0);
}

double frame_mm(const Project& p, std::size_t f) { return 1000.0 * frame_length(p, f); }

// Appended without merging, one row for every member of a type.
void append_row(std::vector<BarScheduleRow>& rows, const std::string& mark, const std::string& shape, double dia,
                double length, std::uint32_t count, std::uint32_t sets) {
    if (count == 0 || sets == 0) return;
    rows.push_back({mark, shape, dia, length, double(sets) * bar_weight(dia, length, count), count, sets});
}

// The envelope along a member seen from one support face: x from the face (mm, stations in
// order away from it), hogging and sagging moment (kN·m) and |V| (kN).
struct Envelope {
    std::vector<double> x, neg, pos, shear;
};

Envelope face_envelope(const std::vector<double>& neg, const std::vector<double>& pos, const std::vector<double>& shear,
                       double lm, double face, double lnm, bool from_i) {
    Envelope e;
    const std::size_t n = neg.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t q = from_i ? step : n - 1 - step;
        const double xk = double(q) * lm / double(n - 1);
        const double x = (from_i ? xk : lm - xk) - face;
        if (x > lnm + 1e-6) break;
        e.x.push_back(x);
        e.neg.push_back(neg[q]);
        e.pos.push_back(pos[q]);
        e.shear.push_back(shear[q]);
    }
    return e;
}

// Where a station curve reaches `level` between stations k and k + 1: the chord's crossing and,
// with a third station beside them, the crossing of the parabola through the three; `outer`
// keeps the one farther from the face, else the nearer (the side on which a bar is safe).
double crossing(const std::vector<double>& x, const std::vector<double>& m, std::size_t k, double level, bool outer) {
    const double x0 = x[k], x1 = x[k + 1], m0 = m[k], m1 = m[k + 1];
    const double chord = std::abs(m1 - m0) > 1e-12 ? x0 + (level - m0) / (m1 - m0) * (x1 - x0) : x0;
    double best = std::clamp(chord, std::min(x0, x1), std::max(x0, x1));
    const std::size_t third = k + 2 < x.size() ? k + 2 : k > 0 ? k - 1 : k;
    if (third == k) return best;
    // Lagrange parabola through the three stations, solved for m = level inside [x0, x1]
    const double xa = x0, xb = x1, xc = x[third], ma = m0 - level, mb = m1 - level, mc = m[third] - level;
    const double da = (xa - xb) * (xa - xc), db = (xb - xa) * (xb - xc), dc = (xc - xa) * (xc - xb);
    if (!(std::abs(da) > 1e-9 && std::abs(db) > 1e-9 && std::abs(dc) > 1e-9)) return best;
    const double qa = ma / da + mb / db + mc / dc;
    const double qb = -(ma * (xb + xc) / da + mb * (xa + xc) / db + mc * (xa + xb) / dc);
    const double qc = ma * xb * xc / da + mb * xa * xc / db + mc * xa * xb / dc;
    std::vector<double> roots;
    if (std::abs(qa) < 1e-15) {
        if (std::abs(qb) > 1e-15) roots.push_back(-qc / qb);
    } else if (const double disc = qb * qb - 4 * qa * qc; disc >= 0.0) {
        roots.push_back((-qb - std::sqrt(disc)) / (2 * qa));
        roots.push_back((-qb + std::sqrt(disc)) / (2 * qa));
    }
    for (const double r : roots)
        if (r >= std::min(x0, x1) - 1e-9 && r <= std::max(x0, x1) + 1e-9 && (outer ? r > best : r < best)) best = r;
    return best;
}

// The farthest x in [0, limit] beyond which the curve stays at or below `level`: the crossing
// after its last station above it; none when no station from the face to the limit is above.
std::optional<double> last_drop(const std::vector<double>& x, const std::vector<double>& m, double level,
                                double limit) {
    std::optional<std::size_t> last;
    for (std::size_t k = 0; k < x.size() && x[k] <= limit + 1e-6; ++k)
        if (m[k] > level) last = k;
    if (!last) return std::nullopt;
    if (*last + 1 >= x.size()) return std::clamp(x[*last], 0.0, limit);
    return std::clamp(crossing(x, m, *last, level, true), 0.0, limit);
}

// The nearest x from the face at which the curve rises above `level`: the crossing before its
// first station above it.
std::optional<double> first_rise(const std::vector<double>& x, const std::vector<double>& m, double level,
                                 double limit) {
    for (std::size_t k = 0; k < x.size() && x[k] <= limit + 1e-6; ++k) {
        if (x[k] < 0.0 || !(m[k] > level)) continue;
        if (k == 0 || x[k] == 0.0) return x[k];
        return std::max(crossing(x, m, k - 1, level, false), 0.0);
    }
    return std::nullopt;
}

// The point of inflection of the hogging curve: where it first falls to zero beyond the face.
double inflection(const std::vector<double>& x, const std::vector<double>& m, double limit) {
    double xinf = 0.0;
    for (std::size_t k = 0; k < x.size() && x[k] <= limit + 1e-6; ++k) {
        if (x[k] < 0.0) continue;
        if (m[k] > 1e-6)
            xinf = x[k];
        else if (x[k] > 0.0)
            return k > 0 && m[k - 1] > 1e-6 ? std::max(crossing(x, m, k - 1, 0.0, true), xinf) : xinf;
    }
    return xinf;
}

// The station of the largest value from the face (the first on equal values), or `none`.
double peak(const std::vector<double>& x, const std::vector<double>& m, double none) {
    double best = 0.0, at = none;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (x[k] >= 0.0 && m[k] > best) best = m[k], at = x[k];
    return at;
}

// A station curve at x, linear between stations; the nearest end value outside them.
double interpolate(const std::vector<double>& x, const std::vector<double>& m, double at) {
    if (x.empty()) return 0.0;
    if (at <= x.front()) return m.front();
    for (std::size_t k = 0; k + 1 < x.size(); ++k)
        if (at <= x[k + 1]) return m[k] + (m[k + 1] - m[k]) * (at - x[k]) / (x[k + 1] - x[k]);
    return m.back();
}

struct CutOff {
    double at = 0.0;   // mm from the face
    std::string rule;  // the clause that governs it
};

// Whether another beam at `joint` carries the line of beam `f` on: a frame that is not vertical,
// ends there and runs within about 2° of f's direction.
bool line_runs_on(const Project& p, const std::vector<std::vector<std::size_t>>& at, std::size_t f, std::size_t joint) {
    if (f >= p.frames.size() || joint >= at.size()) return false;
    const auto axis = [&](std::size_t k) {
        if (p.frames[k].i >= p.joints.size() || p.frames[k].j >= p.joints.size()) return std::array{0.0, 0.0, 0.0};
        const Vec3 &a = p.joints[p.frames[k].i].pos, &b = p.joints[p.frames[k].j].pos;
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z, n = std::sqrt(dx * dx + dy * dy + dz * dz);
        return n > 0.0 ? std::array{dx / n, dy / n, dz / n} : std::array{0.0, 0.0, 0.0};
    };
    const std::array<double, 3> u = axis(f);
    for (const std::size_t k : at[joint]) {
        if (k == f || k >= p.frames.size() || is_vertical(p, k).first) continue;
        const std::array<double, 3> v = axis(k);
        if (std::abs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) > 0.9994) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- beam bar layout

std::vector<BeamBarLayout> beam_bar_layout(const Project& p, const DesignResults& d, const AnalysisOutput* o) {
    std::vector<BeamBarLayout> out;
    const auto offsets = unbraced_lengths(p);
    const std::vector<const fea::ResultSet*> sets =
        o ? design_combo_results(p.combos, *o) : std::vector<const fea::ResultSet*>{};
    const double fy = p.design.fy_main, c = p.design.cover_beam;
    Detailing scratch;
    const Detailing& det = detailing_of(p, d, scratch);
    const std::vector<std::vector<std::size_t>> at = frames_ending_at(p);
    for (const BeamTypeBars& t : det.beams) {
        // 1. the type's record
        if (t.governing >= p.frames.size()) continue;
        BeamBarLayout l;
        l.name = t.mark;
        l.failure = t.failure;
        l.b = t.b;
        l.h = t.h;
        l.bar_d = t.bar_d;
        l.stirrup_d = t.stirrup_d;
        l.stirrup_symbol = t.stirrup_symbol;
        l.n_members = std::uint32_t(t.members.size());
        // 2. concrete
        const double fc = section_fc(p, t.section);
        // 3. geometry: the supports of the governing member, the longest clear span of the type
        const auto [oi, oj] = t.governing < offsets.size() ? offsets[t.governing] : std::pair{0.0, 0.0};
        l.support_i = 2000.0 * std::max(oi, 0.0);
        l.support_j = 2000.0 * std::max(oj, 0.0);
        l.ln = t.ln;
        const double ln = l.ln, h = l.h, b = l.b;
        // where the members' lines stop and where they run on through the joint
        for (const std::size_t f : t.members) {
            if (f >= p.frames.size()) continue;
            std::uint32_t stops = 0;
            for (const std::size_t e : {0u, 1u}) {
                const bool on = line_runs_on(p, at, f, e == 0 ? p.frames[f].i : p.frames[f].j);
                ++(on ? l.ends_interior : l.ends_exterior)[e];
                stops += on ? 0 : 1;
            }
            ++l.members_by_exterior_ends[stops];
        }
        // 4. bar counts: the midspan top bars run through, the supports' extra top and bottom bars
        // and the midspan's extra bottom bars are added where those zones have more
        const BeamZoneBars &zi = t.zones[0], &zm = t.zones[1], &zj = t.zones[2];
        l.n_top = zm.top.n;
        l.n_bottom = std::min({zi.bottom.n, zm.bottom.n, zj.bottom.n});
        const std::uint32_t top_support = std::max(zi.top.n, zj.top.n);
        const std::uint32_t bottom_support = std::max(zi.bottom.n, zj.bottom.n);
        l.n_top_extra = top_support > l.n_top ? top_support - l.n_top : 0;
        l.n_bottom_extra = zm.bottom.n - l.n_bottom;
        l.n_bottom_support_extra = bottom_support - l.n_bottom;
        const auto layers = [](const BeamFace& f) {
            std::vector<std::uint32_t> n;
            for (const BarLayer& layer : f.layers) n.push_back(layer.n);
            return n;
        };
        const BeamFace& support_top = top_support > zm.top.n ? (zi.top.n >= zj.top.n ? zi.top : zj.top) : zm.top;
        l.top_layers = {layers(support_top), layers(zm.top)};
        l.bottom_layers = {layers(zi.bottom.n >= zj.bottom.n ? zi.bottom : zj.bottom), layers(zm.bottom)};
        // 5. stirrups
        l.s_support = zi.stirrup_s > 0.0 ? zi.stirrup_s : 100.0;
        l.s_mid = zm.stirrup_s > 0.0 ? zm.stirrup_s : 150.0;
        l.support_zone = 2.0 * h;  // the count of a span in step 10, with the laps
        const double hook = std::max(6.0 * l.stirrup_d, 75.0);
        l.stirrup_len = 2 * (b - 2 * c) + 2 * (h - 2 * c) + 2 * hook;
        // 6. development and laps
        const DevelopmentLength dev = development_length(l.bar_d, fc, fy);
        l.ld_top = dev.ld_top;
        const double ld_bottom = dev.ld;
        l.lap_top = dev.lap_top;
        l.lap_bottom = dev.lap;
        l.ldh = dev.ldh;
        l.hook_length = 12.0 * l.bar_d;
        // the supports' extra bottom bars reach past the quarter span and their development length
        l.bottom_support_extra_len = std::min(std::max(ln / 4, ld_bottom), ln / 2);

        // 7. cut-offs from the moment envelope
        bool enveloped = false;
        if (o && !sets.empty()) {
            const double dd = h - c - p.design.d_stirrup - l.bar_d / 2;
            const double ab = k_pi * l.bar_d * l.bar_d / 4;
            const auto capacity = [&](std::uint32_t n) {
                const double as = n * ab;
                return 0.9 * fy * as * (dd - fy * as / (0.85 * fc * b) / 2) / 1e6;
            };
            const double mn_top = capacity(l.n_top), mn_bottom = capacity(l.n_bottom);
            const double e = std::max(dd, 12.0 * l.bar_d), e16 = std::max(e, ln / 16);
            const char* e_rule = dd >= 12.0 * l.bar_d ? "d" : "12db";
            // §9.7.3.5(a): a bar ended in the tension zone where Vu ≤ 2/3·φVn of the stirrups there
            const double av = double(std::max(t.stirrup_legs, 2u)) * k_pi * l.stirrup_d * l.stirrup_d / 4;
            const double fyt = std::max(p.design.fy_stirrup, 240.0);
            const bool special = special_frame(p.design);
            const auto phi_vn = [&](double x) {
                const bool hinge = x < l.support_zone;
                const double s = hinge ? l.s_support : l.s_mid;
                const double vc = special && hinge ? 0.0 : 0.17 * std::sqrt(fc) * b * dd;
                return 0.75 * (vc + (s > 0.0 ? av * fyt * dd / s : 0.0)) / 1000.0;
            };
            CutOff top{0.0, {}}, bottom{k_inf, {}};
            for (const std::size_t f : t.members) {
                if (f >= p.frames.size() || f >= fea::upper(*sets[0]).member_forces.size()) continue;
                const std::size_t n = fea::upper(*sets[0]).member_forces[f].size();
                if (n < 3) continue;
                enveloped = true;
                const double lm = frame_mm(p, f);
                const auto [fi, fj] = f < offsets.size() ? offsets[f] : std::pair{0.0, 0.0};
                const double ai = 1000.0 * std::max(fi, 0.0), aj = 1000.0 * std::max(fj, 0.0);
                const double lnm = lm - ai - aj;
                std::vector<double> neg(n, 0.0), pos(n, 0.0), shear(n, 0.0);
                for (const fea::ResultSet* s : sets)
                    for (const fea::Results* r : fea::bound_tables(*s)) {
                        if (f >= r->member_forces.size()) continue;
                        const auto& st = r->member_forces[f];
                        for (std::size_t q = 0; q < n && q < st.size(); ++q) {
                            if (-st[q][5] > neg[q]) neg[q] = -st[q][5];
                            if (st[q][5] > pos[q]) pos[q] = st[q][5];
                            if (std::abs(st[q][1]) > shear[q]) shear[q] = std::abs(st[q][1]);
                        }
                    }
                for (const bool from_i : {true, false}) {
                    const Envelope env = face_envelope(neg, pos, shear, lm, from_i ? ai : aj, lnm, from_i);
                    if (l.n_top_extra > 0) {
                        // the extra top bars: the last crossing of φMn of the continuing bars in
                        // the near half, then e, at least ld from the face (§9.7.3.3)
                        const std::optional<double> x_top = last_drop(env.x, env.neg, mn_top, lnm / 2);
                        CutOff cut{l.ld_top, "ld dari muka (SNI 2847 §9.7.3.3)"};
                        if (x_top && *x_top + e > cut.at)
                            cut = {*x_top + e,
                                   "Mu = φMn menerus di " + fixed0(*x_top) + " + " + e_rule + " (SNI 2847 §9.7.3.3)"};
                        const double xinf = inflection(env.x, env.neg, lnm);
                        if (3 * l.n_top < l.n_top + l.n_top_extra && xinf + e16 > cut.at)
                            cut = {xinf + e16,
                                   "titik balik " + fixed0(xinf) + " + max(d, 12db, Ln/16) (SNI 2847 §9.7.3.8.4)"};
                        if (cut.at < xinf && interpolate(env.x, env.shear, cut.at) > 2.0 / 3.0 * phi_vn(cut.at) + 1e-9)
                            cut = {xinf + e, "berhenti di daerah tarik: Vu > 2/3·φVn, titik balik " + fixed0(xinf) +
                                                 " + " + e_rule + " (SNI 2847 §9.7.3.5)"};
                        if (cut.at > top.at) top = cut;
                    }
                    const std::optional<double> xs = first_rise(env.x, env.pos, mn_bottom, lnm);
                    if (xs) {
                        const double xmax = peak(env.x, env.pos, ln / 2);
                        CutOff stop{std::max(*xs - e, 0.0),
                                    "Mu = φMn menerus di " + fixed0(*xs) + " − " + e_rule + " (SNI 2847 §9.7.3.3)"};
                        if (xmax - ld_bottom < stop.at)
                            stop = {std::max(xmax - ld_bottom, 0.0),
                                    "ld dari momen maksimum di " + fixed0(xmax) + " (SNI 2847 §9.7.3.2)"};
                        if (stop.at < bottom.at) bottom = stop;
                    }
                }
            }
            if (enveloped) {
                l.top_extra_len = std::min(top.at, ln / 2);
                l.top_extra_rule = top.at > ln / 2 ? "sampai tengah bentang" : top.rule;
                if (std::isfinite(bottom.at)) {
                    l.bottom_extra_stop = std::max(std::min(bottom.at, ln / 2 - 50), 0.0);
                    l.bottom_extra_rule = bottom.rule;
                } else {
                    l.bottom_extra_stop = 0.15 * ln;
                    l.bottom_extra_rule = "0,15·Ln: Mu+ tidak melampaui φMn menerus";
                }
                l.note = "titik potong dari amplop momen (SNI 2847 §9.7.3)";
            }
        }
        // 8. practical cut-offs
        if (!enveloped) {
            l.top_extra_len = std::max(ln / 3, l.ld_top);
            l.top_extra_rule = ln / 3 >= l.ld_top ? "Ln/3" : "ld dari muka (SNI 2847 §9.7.3.3)";
            l.bottom_extra_stop = 0.15 * ln;
            l.bottom_extra_rule = "0,15·Ln";
            l.note = "titik potong praktis Ln/3 dan 0,15·Ln";
        }
        // 9. splice zones, each as long as its lap; a lap longer than the room left is cut at
        // it, and the detailing fails such a type in special frames
        const SpliceZones splices = splice_zones(l, ln);
        l.top_splice_start = splices.top_start;
        l.top_splice_end = splices.top_end;
        l.bottom_splice_start = splices.bottom_start;
        l.bottom_splice_end = splices.bottom_end;
        // 10. hoops at min(d/4, 100) along both laps in place of the midspan stirrups there, and
        // the count of one span as drawn
        l.s_lap = std::min((h - c - p.design.d_stirrup - l.bar_d / 2) / 4, 100.0);
        l.n_stirrups = std::uint32_t(beam_stirrups(l, ln).size());
        out.push_back(std::move(l));
    }
    return out;
}

SpliceZones splice_zones(const BeamBarLayout& l, double ln) {
    // the top zone at midspan clear of the extra top bars, moved off 2h towards the middle; the
    // bottom one from 2h, back towards the middle where it would reach into the other end's 2h
    SpliceZones z;
    const double h = l.h, keep = std::max(2 * h, l.top_extra_len);
    z.top_start = std::max(ln / 2 - l.lap_top / 2, keep);
    z.top_end = std::min(z.top_start + l.lap_top, ln - keep);
    if (z.top_end < z.top_start) z.top_start = z.top_end = ln / 2;
    z.bottom_start = std::min(2 * h, ln / 2);
    z.bottom_end = std::max(std::min(z.bottom_start + l.lap_bottom, ln - 2 * h), z.bottom_start);
    return z;
}

std::vector<double> beam_stirrups(const BeamBarLayout& l, double ln) {
    std::vector<double> at;
    if (!(ln > 0.0) || !std::isfinite(ln)) return at;
    const double first = std::min(50.0, ln / 2), last = ln - first;
    at.push_back(first);
    if (!(last > first)) return at;
    // 1. the spacings, none under 25 mm; the laps' where closer than the zone's
    const double s_support = std::max(l.s_support, 25.0), s_mid = std::max(l.s_mid, 25.0);
    const double s_lap = l.s_lap >= 25.0 ? l.s_lap : 0.0, zone = std::min(l.support_zone, ln / 2);
    const SpliceZones z = splice_zones(l, ln);
    const auto spacing = [&](double x) {
        double s = x < zone || x > ln - zone ? s_support : s_mid;
        if (s_lap > 0.0 && ((x > z.top_start && x < z.top_end) || (x > z.bottom_start && x < z.bottom_end)))
            s = std::min(s, s_lap);
        return s;
    };
    // 2. zones between the breaks, the neighbours of one spacing merged
    std::vector<double> breaks{first, last};
    for (const double x : {zone, ln - zone, z.top_start, z.top_end, z.bottom_start, z.bottom_end})
        if (x > first && x < last) breaks.push_back(x);
    std::sort(breaks.begin(), breaks.end());
    std::vector<std::array<double, 3>> zones;  // from, to, spacing
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double a = breaks[k], b = breaks[k + 1];
        if (b - a < 1e-6) continue;
        const double s = spacing((a + b) / 2);
        if (!zones.empty() && std::abs(zones.back()[2] - s) < 1e-9)
            zones.back()[1] = b;
        else
            zones.push_back({a, b, s});
    }
    // 3. ⌈L/s⌉ + 1 a zone, evenly, its first the last of the zone before
    constexpr std::size_t k_max = 100000;  // bounds an absurd span
    for (const auto& [a, b, s] : zones) {
        const double n = std::min(std::ceil((b - a) / s - 1e-9), double(k_max));
        for (double i = 1; i <= n && at.size() < k_max; ++i) at.push_back(a + (b - a) * i / n);
    }
    return at;
}

// ---------------------------------------------------------------- schedules

double bar_weight(double dia, double length, std::uint32_t count) {
    return double(count) * 0.006165 * dia * dia * length / 1000.0;
}

namespace {

// One more set of `count` bars into a row of their diameter and length: a set of the row's count
// adds a set, one of another count turns the row into one set of all their bars, so that
// count × sets stays the total.
void add_set(BarScheduleRow& r, double dia, double length, std::uint32_t count) {
    if (r.count == count) {
        ++r.sets;
    } else {
        r.count = r.count * r.sets + count;
        r.sets = 1;
    }
    r.weight += bar_weight(dia, length, count);
}

}  // namespace

void add_bar_row(std::vector<BarScheduleRow>& rows, const std::string& prefix, const std::string& label,
                 const std::string& shape, double dia, double length, std::uint32_t count) {
    if (!(length > 0.0) || count == 0) return;
    const std::string mark = prefix + "-" + label;
    for (BarScheduleRow& r : rows)
        if (r.mark == mark && std::abs(dia - r.dia) < 0.1 && std::abs(length - r.length) < 1.0) {
            add_set(r, dia, length, count);
            return;
        }
    rows.push_back({mark, shape, dia, length, bar_weight(dia, length, count), count, 1});
}

std::vector<BarScheduleRow> slab_bar_schedule(const Project& p, const DesignResults& d) {
    std::vector<BarScheduleRow> rows;
    Detailing scratch;
    const std::vector<SlabBars>& types = detailing_of(p, d, scratch).slabs;
    for (const SlabDesign& s : d.slabs) {
        // the mark of the slab type holding the panel, as the slab sheets draw it
        const auto type = std::find_if(types.begin(), types.end(), [&](const SlabBars& t) {
            return std::find(t.areas.begin(), t.areas.end(), s.area) != t.areas.end();
        });
        if (type == types.end()) continue;  // not detailed: not drawn, nothing to cut
        const std::string& prefix = type->mark;
        if (!(s.bar_x_s > 0.0) || !(s.bar_y_s > 0.0)) continue;  // no spacing, no bars to count
        const double lx = 1000.0 * s.lx, ly = 1000.0 * s.ly, hook = 24.0 * s.bar_x_d;
        const std::uint32_t bx = clamp_count(std::ceil(ly / s.bar_x_s)) + 1;
        const std::uint32_t by = clamp_count(std::ceil(lx / s.bar_y_s)) + 1;
        const std::string xs = type->symbol + fixed0(s.bar_x_d) + "-" + fixed0(s.bar_x_s),
                          ys = type->symbol + fixed0(s.bar_y_d) + "-" + fixed0(s.bar_y_s);
        add_bar_row(rows, prefix, "BX", "bawah arah x " + xs, s.bar_x_d, lx + hook, bx);
        add_bar_row(rows, prefix, "BY", "bawah arah y " + ys, s.bar_y_d, ly + hook, by);
        add_bar_row(rows, prefix, "TX", "atas tumpuan arah x " + xs + ", Ln/4", s.bar_x_d, 0.25 * lx + hook, 2 * bx);
        add_bar_row(rows, prefix, "TY", "atas tumpuan arah y " + ys + ", Ln/4", s.bar_y_d, 0.25 * ly + hook, 2 * by);
    }
    return rows;
}

std::vector<BarScheduleRow> column_bar_schedule(const Project& p, const DesignResults& d) {
    std::vector<BarScheduleRow> rows;
    const double c = p.design.cover_column, fy = p.design.fy_main;
    Detailing scratch;
    for (const ColumnTypeBars& t : detailing_of(p, d, scratch).columns) {
        // 1.–2. concrete, the longest member and the lap
        const double fc = section_fc(p, t.section);
        const double lmax = t.length;
        const double lap = development_length(t.bar_d, fc, fy).lap_column;
        const std::uint32_t sets = std::uint32_t(t.members.size());
        const auto row = [&](const std::string& label, const std::string& shape, double dia, double length,
                             std::uint32_t count) {
            if (length > 0.0) append_row(rows, t.mark + "-" + label, shape, dia, length, count, sets);
        };
        // 3. main bars
        // one splice place with the detail: the lap, or the coupler, at mid clear height
        if (t.mechanical_splice)
            row("1", "memanjang, " + column_splice_text(t), t.bar_d, lmax, t.n_bars);
        else
            row("1", "memanjang + " + column_splice_text(t), t.bar_d, lap + lmax, t.n_bars);
        // 4. ties of the longest member as its detail draws them: lo at both ends, the lap, the
        // joint and the middle, each zone ⌈L/s⌉ + 1
        const double hook = std::max(6.0 * t.tie_d, 75.0);
        const double s = t.s_out > 0.0 ? t.s_out : t.s_lo;
        const double s_lo = t.s_lo > 0.0 ? t.s_lo : s;
        const double lo = std::max(t.lo, 0.0);
        const std::uint32_t ties = std::uint32_t(column_ties(t, lmax, t.hn > 0.0 ? t.hn : lmax).at.size());
        row("S",
            "sengkang tertutup kait 135°, " + fixed0(s_lo) + " di lo=" + fixed0(lo) + ", lewatan dan HBK / " +
                fixed0(s),
            t.tie_d, 2 * (t.b - 2 * c) + 2 * (t.h - 2 * c) + 2 * hook, ties);
        // 5. crossties
        const std::size_t legs = t.crossties_u.size() + t.crossties_v.size();
        if (legs > 0)
            row("T", "kait silang (crosstie) 135°/90°", t.tie_d, std::max(t.b, t.h) - 2 * c + 2 * hook,
                ties * std::uint32_t(legs));
    }
    return rows;
}

std::vector<BarScheduleRow> footing_bar_schedule(const Project& p, const DesignResults& d) {
    std::vector<BarScheduleRow> rows;
    // the column dowels standing on one footing, hooked on its bottom mat
    const auto dowel_row = [&](const std::string& mark, const FootingType& t, std::uint32_t sets) {
        const double lap = development_length(t.dowels.db, t.dowels.fc, p.design.fy_main).lap_column;
        append_row(rows, mark,
                   "stek kolom " + std::to_string(t.n_dowels) + "D" + fixed0(t.dowels.db) +
                       ", kait 90° 12db, sambungan " + fixed0(lap) + " di atas pedestal",
                   t.dowels.db, dowel_length(t, p.design.fy_main), t.n_dowels, sets);
    };
    // 1. combined footings
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k) {
        const CombinedFootingDesign& c = d.combined_footings[k];
        const std::string pg = "PG" + std::to_string(k + 1) + "-";
        const double along = c.l_mm - 150 + 24 * c.bar_bot_d, across = c.b_mm - 150 + 24 * c.bar_bot_d;
        const auto count = [](double len, double s) { return s > 0.0 ? clamp_count(std::ceil(len / s)) + 1 : 0u; };
        if (along > 0.0)
            append_row(rows, pg + "1", "bawah memanjang D" + fixed0(c.bar_bot_d) + "-" + fixed0(c.bar_bot_s),
                       c.bar_bot_d, along, count(c.b_mm - 150, c.bar_bot_s), 1);
        if (along > 0.0)
            append_row(rows, pg + "2", "atas memanjang D" + fixed0(c.bar_top_d) + "-" + fixed0(c.bar_top_s),
                       c.bar_top_d, along, count(c.b_mm - 150, c.bar_top_s), 1);
        if (across > 0.0)
            append_row(rows, pg + "3", "bawah melintang D" + fixed0(c.bar_tr_d) + "-" + fixed0(c.bar_tr_s), c.bar_tr_d,
                       across, count(c.l_mm - 150, c.bar_tr_s), 1);
        if (across > 0.0 && c.bar_top_tr_s > 0.0)
            append_row(rows, pg + "6", "atas melintang D" + fixed0(c.bar_top_tr_d) + "-" + fixed0(c.bar_top_tr_s),
                       c.bar_top_tr_d, across, count(c.l_mm - 150, c.bar_top_tr_s), 1);
        // the dowels of both columns ("-4" at joint a, "-5" at joint b), standing on the bottom
        // mats as in a spread footing
        for (const auto& [joint, label] : {std::pair{c.joint_a, "4"}, std::pair{c.joint_b, "5"}}) {
            FootingType t;
            t.dowels = check_dowels(p, d, c, joint);
            t.n_dowels = dowel_count_at(p, d, joint);
            if (c.h_mm > 0.0 && t.dowels.db > 0.0) dowel_row(pg + label, t, 1);
        }
    }
    // 2. the footing and pile cap types: the mat bars hooked 90° up at both ends, and the dowels
    for (const FootingType& t : detail_footings(p, d).types) {
        if (t.mark.empty()) continue;  // not drawn: nothing to cut
        const std::uint32_t sets = std::uint32_t(t.members.size());
        const auto mat = [&](const char* label, const char* way, const MatBars& m, double span) {
            const double length = span - 150 + 24 * m.d;
            if (length > 0.0)
                append_row(
                    rows, t.mark + "-" + label,
                    std::string("bawah arah ") + way + " D" + fixed0(m.d) + "-" + fixed0(m.s) + ", kait 90° ke atas",
                    m.d, length, m.count, sets);
        };
        mat("1", "x", t.along_x, t.size_x);
        mat("2", "y", t.along_y, t.size_y);
        if (t.dowels.db > 0.0) dowel_row(t.mark + "-3", t, sets);
        // the top mat of a footing under uplift, each way, hooked 90° down
        if (t.top.count > 0 && t.top.d > 0.0)
            for (const auto& [label, span] : {std::pair{"4", t.size_x}, std::pair{"5", t.size_y}})
                if (span - 150 + 24 * t.top.d > 0.0)
                    append_row(rows, t.mark + "-" + label,
                               std::string("atas arah ") + (label[0] == '4' ? "x" : "y") + " D" + fixed0(t.top.d) +
                                   "-" + fixed0(t.top.s) + ", kait 90° ke bawah (gaya angkat)",
                               t.top.d, span - 150 + 24 * t.top.d, t.top.count, sets);
    }
    return rows;
}

std::vector<BarScheduleRow> beam_bar_schedule(const Project& p, const DesignResults& d, const AnalysisOutput* o) {
    std::vector<BarScheduleRow> rows;
    const double c = p.design.cover_beam;
    for (const BeamBarLayout& l : beam_bar_layout(p, d, o)) {
        const double ai = std::max(l.support_i - c, 0.0) + 12 * l.bar_d;
        const double aj = std::max(l.support_j - c, 0.0) + 12 * l.bar_d;
        const auto row = [&](const std::string& label, const std::string& shape, double dia, double length,
                             std::uint32_t count) {
            append_row(rows, l.name + "-" + label, shape, dia, length, count, l.n_members);
        };
        // the continuous top bars hook into the column where the beam line stops and run on
        // through an interior joint, lapped in the span's top lap zone: a span's share is its
        // clear span, each end's anchorage or half the joint, and one lap; one row for the
        // members with two, one and no hooked ends
        const double ext = (ai + aj) / 2, through = (l.support_i + l.support_j) / 4;
        const char* suffix[] = {"", "a", "b"};
        std::size_t group = 0;
        for (const std::uint32_t hooked : {2u, 1u, 0u}) {
            const std::uint32_t members = l.members_by_exterior_ends[hooked];
            // a layout without counted ends is one of hooked ends
            if (members == 0 && !(hooked == 2 && l.members_by_exterior_ends == std::array<std::uint32_t, 3>{}))
                continue;
            const double length =
                hooked == 2 ? l.ln + ai + aj : l.ln + hooked * ext + (2 - hooked) * through + l.lap_top;
            const std::string shape = hooked == 2   ? "atas menerus, kait 90° ke kolom"
                                      : hooked == 1 ? "atas menerus, kait di tepi, lewat joint"
                                                    : "atas menerus, lewat joint";
            append_row(rows, l.name + "-1" + suffix[group++], shape, l.bar_d, length, l.n_top,
                       members == 0 ? l.n_members : members);
        }
        // the supports' extra top bars the same: hooked at an end where the line stops, one piece
        // over an interior joint from the cut-off on one side to the one on the other
        const std::uint32_t ends_out = l.ends_exterior[0] + l.ends_exterior[1],
                            ends_in = l.ends_interior[0] + l.ends_interior[1];
        const std::string extra = "atas tambahan tumpuan, " + fixed0(l.top_extra_len) + " dari muka";
        const std::string reach = fixed0(l.top_extra_len);
        const double hooked_extra = 12 * l.bar_d + std::max(l.support_i - c, 0.0) + l.top_extra_len;
        if (ends_out + ends_in == 0)
            row("2", extra, l.bar_d, hooked_extra, 2 * l.n_top_extra);
        else {
            append_row(rows, l.name + "-2", "atas tambahan, " + reach + " dari muka, kait tepi", l.bar_d, hooked_extra,
                       l.n_top_extra, ends_out);
            append_row(rows, l.name + (ends_out > 0 && l.n_top_extra > 0 ? "-2a" : "-2"),
                       "atas tambahan, 2 x " + reach + ", lewat joint", l.bar_d,
                       2 * l.top_extra_len + (l.support_i + l.support_j) / 2, l.n_top_extra, (ends_in + 1) / 2);
        }
        row("3", "bawah menerus, masuk kolom", l.bar_d, l.ln + ai + aj, l.n_bottom);
        row("4", "bawah tambahan lapangan, berhenti " + fixed0(l.bottom_extra_stop) + " dari muka", l.bar_d,
            l.ln - 2 * l.bottom_extra_stop, l.n_bottom_extra);
        row("5", "bawah tambahan tumpuan, " + fixed0(l.bottom_support_extra_len) + " dari muka", l.bar_d,
            12 * l.bar_d + std::max(l.support_i - c, 0.0) + l.bottom_support_extra_len, 2 * l.n_bottom_support_extra);
        row("S",
            "sengkang tertutup kait 135°, " + fixed0(l.stirrup_d) + "-" + fixed0(l.s_support) + " / " + fixed0(l.s_mid),
            l.stirrup_d, l.stirrup_len, l.n_stirrups);
    }
    return rows;
}

namespace {

// One wall's set of a row of one kind of bars: merged into the row of that shape, diameter, cut
// length and count, else a new row numbered within the kind ("W1-V1", "W1-V2").
void add_kind_row(std::vector<BarScheduleRow>& rows, const std::string& kind, const std::string& shape, double dia,
                  double length, std::uint32_t count) {
    if (!(length > 0.0) || !(dia > 0.0) || count == 0) return;
    for (BarScheduleRow& r : rows)
        if (r.shape == shape && std::abs(dia - r.dia) < 0.1 && std::abs(length - r.length) < 1.0 && r.count == count) {
            add_set(r, dia, length, count);
            return;
        }
    rows.push_back(
        {kind + std::to_string(rows.size() + 1), shape, dia, length, bar_weight(dia, length, count), count, 1});
}

}  // namespace

std::vector<BarScheduleRow> wall_bar_schedule(const Project& p, const DesignResults& d) {
    // the rows of each kind of each type apart, listed type by type in the kinds' order
    std::map<std::string, std::vector<BarScheduleRow>> kinds;
    const auto add_wall_row = [&](const std::string& kind, const std::string& shape, double dia, double length,
                                  std::uint32_t count) { add_kind_row(kinds[kind], kind, shape, dia, length, count); };
    Detailing scratch;
    const Detailing& det = detailing_of(p, d, scratch);
    const std::string hoop = bar_symbol(p.design.rebar_stirrup, p.design.fy_stirrup);
    for (const WallBarCount& c : det.wall_bars) {
        if (c.wall.empty() || c.record >= d.walls.size()) continue;  // not detailed: not drawn, nothing to cut
        const WallSection& s = c.section;
        const std::string v = "D" + fixed0(s.d_vert), h = "D" + fixed0(s.d_horiz);
        const std::string end =
            c.top ? ", kait 90° 12db ke pelat/balok atas" : ", + lewatan " + fixed0(c.lap_floor) + " di atas lantai";
        add_wall_row(c.wall + "-V", "vertikal badan " + v + "-" + fixed0(s.s_vert) + end, s.d_vert, c.vert_length,
                     c.faces * c.runs.n_web);
        add_wall_row(c.wall + "-E", "vertikal elemen batas " + v + end, s.d_vert, c.vert_length,
                     2 * (c.n_element[0] + c.n_element[1]));
        add_wall_row(
            c.wall + "-H",
            "horizontal " + h + "-" + fixed0(c.s_horiz) +
                (c.columns[0].empty() && c.columns[1].empty() ? std::string() : ", diangkur ke dalam inti kolom"),
            s.d_horiz, c.horiz_length, c.faces * c.n_horiz);
        const std::string ties = hoop + fixed0(c.hoop_d) + "-" + fixed0(c.hoop_s);
        for (std::size_t e = 0; e < 2; ++e)
            add_wall_row(c.wall + "-S", "sengkang tertutup elemen batas " + ties + ", kait 135°", c.hoop_d,
                         c.hoop_length[e], c.n_hoops[e]);
        add_wall_row(c.wall + "-T", "kait silang elemen batas " + ties + ", 135°/90°", c.hoop_d, c.crosstie_length,
                     c.crossties * (c.n_hoops[0] + c.n_hoops[1]));
        add_wall_row(c.wall + "-D",
                     "stek " + v + ", kait 90° 12db ke dasar, lewatan " + fixed0(c.lap_base) + " di atas dasar",
                     s.d_vert, c.dowel_length, c.n_dowels);
    }
    std::vector<BarScheduleRow> rows;
    for (const WallBars& t : det.walls)
        for (const char* kind : {"-V", "-E", "-H", "-S", "-T", "-D"})
            if (const auto it = kinds.find(t.mark + kind); it != kinds.end())
                rows.insert(rows.end(), it->second.begin(), it->second.end());
    return rows;
}

}  // namespace tavik
