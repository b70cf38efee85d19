/*
 * Reduces one result set to its governing responses in three passes: member actions, vertical
 * joint displacement and span deflection. The first pass is table driven: k_rules picks a value
 * from each station's forces and decides whether it beats the held candidate, and k_keep then
 * drops extremes that are negligible or have the wrong sign. Both tables are indexed in
 * CriticalKind order, as is k_labels, so a change to the enum must be carried into all three. The
 * last pass relies on member_deflection(), which integrates the bending moment along the member.
 */
#include "checks/critical.hpp"

#include "element.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

constexpr const char* k_labels[] = {"M+", "M-", "N tekan", "N tarik", "V", "δ bentang", "Uz joint"};
static_assert(std::size(k_labels) == k_critical_kinds);

constexpr double k_significant = 1e-9;  // kN, kN·m: smaller actions are no finding

struct Candidate {
    // Tells an empty slot from a held value of 0, so the first number seen is taken whatever its
    // sign.
    bool set = false;
    std::size_t frame = 0;
    double x = 0.0;
    double value = 0.0;
};

// A station's value of the five action kinds, and whether it beats the held one.
struct ActionRule {
    double (*pick)(const fea::Six& f);
    bool (*better)(double v, double held);
};
double m3(const fea::Six& f) { return f[5]; }
double n(const fea::Six& f) { return f[0]; }
// Returns the larger of the two shears with its sign: −30 and 20 give −30. Equal magnitudes give
// f[1].
double v(const fea::Six& f) { return std::abs(f[1]) < std::abs(f[2]) ? f[2] : f[1]; }
constexpr ActionRule k_rules[] = {
    {m3, [](double a, double h) { return a > h; }},
    {m3, [](double a, double h) { return a < h; }},
    {n, [](double a, double h) { return a < h; }},
    {n, [](double a, double h) { return a > h; }},
    {v, [](double a, double h) { return std::abs(a) > std::abs(h); }},
};
// The held extreme can have the wrong sign. If every moment is negative, the largest may be −5; it
// is no positive moment, so that item is dropped.
constexpr bool (*k_keep[])(double) = {
    [](double a) { return a > k_significant; },           [](double a) { return a < -k_significant; },
    [](double a) { return a < -k_significant; },          [](double a) { return a > k_significant; },
    [](double a) { return std::abs(a) > k_significant; },
};

}  // namespace

const char* critical_label(CriticalKind k) {
    const auto i = std::size_t(k);
    return i < k_critical_kinds ? k_labels[i] : "";
}

MemberDeflection member_deflection(const fea::FeModel& m, std::span<const double> stations,
                                   std::span<const fea::Six> forces, std::size_t frame) {
    if (frame >= m.frames.size()) return {};
    const std::size_t sec = m.frames[frame].section;
    if (sec >= m.sections.size() || m.sections[sec].material >= m.materials.size()) return {};
    const double ei = m.materials[m.sections[sec].material].e * m.sections[sec].props.i33;  // kN·m²
    const std::size_t count = std::min(stations.size(), forces.size());
    if (count < 2 || !(ei > 0.0)) return {};
    // 1. slope and deflection from end i, trapezoidal slope with the linear-curvature term
    std::vector<double> y(count, 0.0);
    // Starting with zero slope at end i is arbitrary. Any other start would add a straight line to
    // y, which the chord removes.
    double theta = 0.0;
    for (std::size_t k = 1; k < count; ++k) {
        const double h = stations[k] - stations[k - 1];
        const double ka = -forces[k - 1][5] / ei, kb = -forces[k][5] / ei;
        const double next = theta + (ka + kb) * h / 2.0;
        // The trapezoid alone is off by (ka − kb)·h²/12 when curvature varies linearly over the
        // step; this term makes it exact.
        y[k] = y[k - 1] + (theta + next) * h / 2.0 + (ka - kb) * h * h / 12.0;
        theta = next;
    }
    // 2. less the chord from (0, 0) to (L, y_L)
    const double L = std::max(stations[count - 1], 1e-9);
    MemberDeflection out;
    for (std::size_t k = 0; k < count; ++k) {
        const double d = y[k] - y[count - 1] * stations[k] / L;
        // Positive d is a sag, so a member that bows the other way throughout returns zero. For a
        // constant M3/EI of 0.001 per metre over 6 m with stations at 0, 3 and 6, y is 0, −0.0045
        // and −0.018, so d at midspan is 0.0045 m.
        if (d > out.delta) out = {d, stations[k]};
    }
    return out;
}

std::vector<CriticalItem> find_critical_members(const fea::FeModel& m, const fea::AnalysisResults& r,
                                                std::size_t result_index, const std::vector<bool>& enabled) {
    std::vector<CriticalItem> items;
    if (result_index >= r.sets.size()) return items;
    const fea::ResultSet& s = r.sets[result_index];
    const auto on = [&](std::size_t f) { return f >= enabled.size() || enabled[f]; };
    const std::size_t n_frames = std::min(m.frames.size(), r.stations.size());

    // 1. member actions, the maxima half before the minima half at each station
    std::array<Candidate, std::size(k_rules)> held{};
    for (std::size_t f = 0; f < n_frames; ++f) {
        if (!on(f)) continue;
        const std::vector<double>& xs = r.stations[f];
        for (std::size_t k = 0; k < xs.size(); ++k)
            for (const fea::Results* half : fea::bound_tables(s)) {
                if (f >= half->member_forces.size() || k >= half->member_forces[f].size()) continue;
                const fea::Six& force = half->member_forces[f][k];
                for (std::size_t c = 0; c < held.size(); ++c) {
                    const double val = k_rules[c].pick(force);
                    // A NaN taken as the first candidate would never be replaced, because
                    // comparisons with it are false.
                    if (std::isnan(val)) continue;
                    // The rules compare strictly, so among equal values the first frame and
                    // station scanned stays.
                    if (!held[c].set || k_rules[c].better(val, held[c].value)) held[c] = {true, f, xs[k], val};
                }
            }
    }
    for (std::size_t c = 0; c < held.size(); ++c)
        if (held[c].set && k_keep[c](held[c].value)) {
            CriticalItem it;
            it.frame = held[c].frame;
            it.x = held[c].x;
            it.value = held[c].value;
            it.kind = CriticalKind(c);
            items.push_back(std::move(it));
        }

    // 2. the most negative vertical joint displacement, over every joint
    const std::size_t n_joints = std::min(fea::lower(s).displacements.size(), fea::upper(s).displacements.size());
    std::optional<std::size_t> low;
    // Starting from zero means that joints which do not move down are never reported.
    double low_uz = 0.0;
    for (std::size_t j = 0; j < n_joints; ++j) {
        const double a = fea::lower(s).displacements[j][2], b = fea::upper(s).displacements[j][2];
        // If one half is NaN the other is used; if both are, the comparison below fails and the
        // joint is passed over.
        const double uz = std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b);
        if (uz < low_uz) {
            low_uz = uz;
            low = j;
        }
    }
    if (low) {
        CriticalItem it;
        it.joint = *low;
        it.value = low_uz * 1000.0;
        it.kind = CriticalKind::JointUz;
        items.push_back(std::move(it));
    }

    // 3. span deflection of the roughly horizontal members (|Δz| ≤ 0.1 L)
    std::optional<CriticalItem> span;
    double span_delta = 0.0;
    for (std::size_t f = 0; f < n_frames; ++f) {
        const fea::FeMember& fr = m.frames[f];
        if (!on(f) || fr.i >= m.joints.size() || fr.j >= m.joints.size()) continue;
        const fea::Vec3 pi = m.joints[fr.i].pos, pj = m.joints[fr.j].pos;
        const double L = fea::frame_local_axes(pi, pj, fr.angle).L;
        // A 6 m member may rise by up to 0.6 m between its ends and still be checked.
        if (std::abs(pj.z - pi.z) > 0.1 * L) continue;
        for (const fea::Results* half : fea::bound_tables(s)) {
            if (f >= half->member_forces.size()) continue;
            const MemberDeflection md = member_deflection(m, r.stations[f], half->member_forces[f], f);
            // The lower bound also keeps the L/δ ratio below from dividing by zero; equal
            // deflections keep the earlier member.
            if (!(md.delta > 1e-12) || (span && !(md.delta > span_delta))) continue;
            span_delta = md.delta;
            CriticalItem it;
            it.frame = f;
            it.x = md.x;
            it.value = -md.delta * 1000.0;
            // 6 m with a deflection of 0.015 m reads L/400.
            it.note = "L/" + std::to_string(std::llround(L / md.delta));
            it.kind = CriticalKind::SpanDeflection;
            span = std::move(it);
        }
    }
    if (span) items.push_back(std::move(*span));
    return items;
}

}  // namespace tavik
