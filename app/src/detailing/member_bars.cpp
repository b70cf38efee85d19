/*
 * Turns designed member records into buildable bar arrangements and writes the outcome back into
 * the design. detail_members groups beams, columns, slabs and walls into types and marks their
 * frames, then works out the wall boundaries and wall bar counts from the finished types, so its
 * order matters. apply_detailing runs it, replaces the type summaries, raises the ratios of
 * members whose type's bars fail and stores the result with the design. wall_runs and column_ties
 * place bars and ties for drawing and counting, and the lookups and text functions read the
 * finished types.
 */
#include "detailing/member_bars.hpp"

#include "base/format.hpp"
#include "design/ductility.hpp"
#include "design/rccolumn.hpp"
#include "detailing/development.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <tuple>

namespace tavik {

namespace {

constexpr double k_span_tol = 50.0;        // mm, members within this of a type's span share its bars
constexpr double k_layer_gap = 25.0;       // mm, clear between layers, SNI 2847 §25.2.2
constexpr std::uint32_t k_max_layers = 2;  // the layers the beam design's effective depth allows
constexpr double k_hx_limit = 350.0;       // mm, special frames, §18.7.5.2(e)
constexpr const char* k_no_fit = "tulangan tidak muat";
// apply_detailing picks its advice by testing whether a failure starts with this text, so the lap
// failure must keep it at the front.
constexpr const char* k_no_lap = "sambungan tidak muat";
// A beam is failed for flexure with its type's bars above 1.02, not above 1.00.
constexpr double k_flexure_tol = 0.02;  // the check's rectangular block against the design's own

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

std::uint32_t bars_for(double as, double d) {
    // For 1000 mm² in D16 (201 mm² a bar) the quotient is 4.97, so 5 bars. The 1e-9 keeps the area
    // of exactly four bars at 4.
    return as > 0.0 ? std::uint32_t(std::ceil(as / bar_area(d) - 1e-9)) : 0u;
}

double fc_of(const Project& p, std::size_t section) {
    // A missing section or material falls back to 25 MPa; a known strength is divided by 1000 and
    // not taken below 10 MPa, so later divisions by fc have a positive value.
    if (section >= p.sections.size() || p.sections[section].material >= p.materials.size()) return 25.0;
    return std::max(p.materials[p.sections[section].material].strength / 1000.0, 10.0);
}

std::optional<std::size_t> design_group_of(const Project& p, std::size_t frame) {
    // The first group flagged for design that contains the frame wins, if a frame is in several.
    for (std::size_t g = 0; g < p.groups.size(); ++g)
        if (p.groups[g].design && p.groups[g].frames.count(frame)) return g;
    return std::nullopt;
}

// Members in parts of one arrangement each (`same` on a part's first member); a design group
// stays one part.
template <class Work, class Same>
std::vector<std::vector<Work>> split_by(const std::vector<Work>& work, bool group, Same same) {
    if (group) return {work};
    std::vector<std::vector<Work>> parts;
    for (const Work& w : work) {
        // Compared with the part's first member only, so differences do not add up along a chain:
        // spans of 6000, 6040 and 6080 mm give one part with the first two and another with the
        // third. The order of the members therefore matters.
        auto it = std::find_if(parts.begin(), parts.end(),
                               [&](const std::vector<Work>& part) { return same(part.front(), w); });
        if (it == parts.end())
            parts.push_back({w});
        else
            it->push_back(w);
    }
    return parts;
}

// ---------------------------------------------------------------- beams

// Clear span: the length less half of each support's width (the design's rigid offsets).
double clear_span(const Project& p, const std::vector<std::pair<double, double>>& offsets, std::size_t f) {
    const double len = 1000.0 * frame_length(p, f);
    // A frame without an entry in the offsets is taken as having no support width.
    const auto [oi, oj] = f < offsets.size() ? offsets[f] : std::pair{0.0, 0.0};
    // Lengths and offsets come in metres. A 6 m beam with 0.25 m at both ends gives 5500 mm; the
    // 500 mm floor keeps a very short or wrongly overlapped span positive.
    return std::max(len - 1000.0 * std::max(oi, 0.0) - 1000.0 * std::max(oj, 0.0), 500.0);
}

// n bars of diameter d across the inside width w (between the stirrups' inner faces), as many
// in each outer row as fit at the clear spacing of §25.2.1; none when they need more rows than
// k_max_layers (or no two fit side by side).
std::vector<BarLayer> bar_rows(std::uint32_t n, double d, double w) {
    const double s_min = std::max(25.0, d);
    // n bars need n·d + (n − 1)·s_min of width, so n = (w + s_min)/(d + s_min), rounded down. For
    // w 200, D19 and 25 mm clear that is 225/44, so 5 bars. The sign is tested before the cast,
    // since a negative value cannot become unsigned.
    const std::uint32_t per_row = std::max(w + s_min > 0.0 ? std::uint32_t((w + s_min) / (d + s_min)) : 0u, 1u);
    std::vector<BarLayer> out;
    // More rows than allowed are still returned, up to a fixed bound; rows_fit is what rejects
    // them, so a caller has to ask it.
    for (std::uint32_t left = n; left > 0 && out.size() <= k_max_layers + 8;) {
        const std::uint32_t k = std::min(left, per_row);
        const double clear = k > 1 ? (w - k * d) / double(k - 1) : 0.0;
        out.push_back({k, d, clear, s_min});
        left -= k;
    }
    return out;
}

// Rejects rows that are too tight, too many or cut short by the bound in bar_rows. Seven bars at
// five a row give 5 + 2 and pass; eleven give 5 + 5 + 1 and fail. Two or more bars must also have
// at least two in the outer row, one for each stirrup corner.
bool rows_fit(const std::vector<BarLayer>& rows, std::uint32_t n) {
    std::uint32_t placed = 0;
    for (const BarLayer& l : rows) {
        placed += l.n;
        if (l.n > 1 && l.clear < l.clear_min - 1e-9) return false;
    }
    return placed == n && rows.size() <= k_max_layers && (n < 2 || rows.front().n >= 2);
}

// φMn (kN·m) of the bars of one face: tension controlled, the layers' centroid.
double face_strength(const std::vector<BarLayer>& layers, double h, double b, double edge, double fc, double fy) {
    // Sums the layers' areas and their moments about the tension face to find the steel's
    // centroid. Three D19 in a 300 × 500 beam with edge 50, fc 25 and fy 420 give as 851 mm², dd
    // 440.5 mm and a 56 mm, hence about 133 kN·m.
    double as = 0.0, moment = 0.0;
    double y = edge;  // from the tension face to the layer's centre
    for (const BarLayer& l : layers) {
        const double a = l.n * bar_area(l.d);
        as += a;
        moment += a * (y + l.d / 2.0);
        y += l.d + k_layer_gap;
    }
    // No bars means no strength; callers test for a positive value before they divide by it.
    if (!(as > 0.0)) return 0.0;
    const double dd = h - moment / as;
    const double a = as * fy / (0.85 * fc * b);
    return 0.9 * as * fy * (dd - a / 2.0) / 1e6;
}

// `rec` points at a design record or at a completed copy held by detail_beams, and must not
// outlive either.
struct BeamWork {
    const BeamDesign* rec = nullptr;
    double ln = 0.0;
};

// A record without zones or bar size (results made by hand) takes its type summary's.
BeamDesign with_summary(const BeamDesign& b, const BeamType& t) {
    // Values the record has are kept and just the missing ones are filled in, so the summary never
    // overrides a design result.
    BeamDesign out = b;
    if (!(out.bar_d > 0.0)) out.bar_d = t.bar_dia;
    if (!(out.stirrup_d > 0.0)) out.stirrup_d = t.stirrup_dia;
    if (out.zones.empty())
        for (const ZoneSummary& z : t.zones) {
            BeamZone bz;
            bz.name = z.label;
            bz.s = z.stirrup_spacing;
            bz.n_top = z.top_bars;
            bz.n_bot = z.bottom_bars;
            out.zones.push_back(bz);
        }
    return out;
}

// One type's bars over its members; the failure names the zone whose bars do not fit.
BeamTypeBars beam_type_bars(const Project& p, const std::vector<BeamWork>& members) {
    // Needs at least one member. The section, width and depth come from the first and are applied
    // to all, so the caller must pass members of one section.
    BeamTypeBars t;
    const DesignPrefs& dp = p.design;
    const BeamDesign& first = *members.front().rec;
    t.section = first.section;
    t.b = first.b;
    t.h = first.h;
    // 1. one bar size: the member with the most steel in any zone gives it
    double most = -1.0;
    for (const BeamWork& m : members) {
        t.members.push_back(m.rec->frame);
        t.ln = std::max(t.ln, m.ln);
        t.stirrup_d = std::max(t.stirrup_d, m.rec->stirrup_d);
        // strong_order also orders NaN, placing a positive one above all numbers, so a member
        // without a valid ratio becomes the governing one instead of vanishing in a false
        // comparison. On equal ratios the later member governs.
        if (std::strong_order(m.rec->ratio, t.ratio) >= 0 || t.members.size() == 1) {
            t.governing = m.rec->frame;
            t.ratio = m.rec->ratio;
        }
        for (const BeamZone& z : m.rec->zones) {
            // The zone's heavier face counts, by area and not by number: 5D19 (1418 mm²) beats
            // 6D16 (1206 mm²), so the type takes D19.
            const double as = std::max(z.n_top, z.n_bot) * bar_area(m.rec->bar_d);
            if (as > most) {
                most = as;
                t.bar_d = m.rec->bar_d;
            }
        }
    }
    if (!(t.bar_d > 0.0)) t.bar_d = 16.0;
    if (!(t.stirrup_d > 0.0)) t.stirrup_d = dp.d_stirrup;
    t.stirrup_symbol = stirrup_symbol(dp);
    // 2. per zone, the steel of every member: its own bars and its required area; both supports alike
    static constexpr const char* k_names[] = {"Tumpuan I", "Lapangan", "Tumpuan J"};
    for (std::size_t k = 0; k < 3; ++k) t.zones[k].name = k_names[k];
    const auto zone_of = [](const BeamDesign& b, std::size_t k) -> const BeamZone* {
        if (b.zones.empty()) return nullptr;
        // With fewer than three zones the index is held at the last one: a two-zone design gives
        // its second zone to both midspan and the far support.
        if (b.zones.size() < 3) return &b.zones[std::min(k, b.zones.size() - 1)];
        return &b.zones[k];
    };
    std::array<double, 3> top_need{}, bot_need{};
    std::array<double, 3> s_zone{0.0, 0.0, 0.0};
    for (const BeamWork& m : members)
        for (std::size_t k = 0; k < 3; ++k) {
            const BeamZone* z = zone_of(*m.rec, k);
            if (!z) continue;
            const double ab = bar_area(m.rec->bar_d);
            BeamZoneBars& zb = t.zones[k];
            zb.top.as_req = std::max(zb.top.as_req, z->as_top);
            zb.bottom.as_req = std::max(zb.bottom.as_req, z->as_bot);
            // The need is the larger of the required area and the area of the bars the member was
            // designed with, so recounting in the type's bar size does not lose steel. as_req
            // above keeps the required area alone.
            top_need[k] = std::max({top_need[k], z->n_top * ab, z->as_top});
            bot_need[k] = std::max({bot_need[k], z->n_bot * ab, z->as_bot});
            // A spacing of zero means none was given and must not win the minimum.
            if (z->s > 0.0) s_zone[k] = s_zone[k] > 0.0 ? std::min(s_zone[k], z->s) : z->s;
        }
    // The pass for index 2 finds both ends already equal and changes nothing. 1e9 stands for a
    // missing spacing and is turned back into 0 when neither end has one.
    for (const std::size_t k : {std::size_t(0), std::size_t(2)}) {
        const std::size_t o = 2 - k;
        top_need[k] = top_need[o] = std::max(top_need[k], top_need[o]);
        bot_need[k] = bot_need[o] = std::max(bot_need[k], bot_need[o]);
        const double s = std::min(s_zone[k] > 0.0 ? s_zone[k] : 1e9, s_zone[o] > 0.0 ? s_zone[o] : 1e9);
        s_zone[k] = s_zone[o] = s < 1e9 ? s : 0.0;
        const double rt = std::max(t.zones[k].top.as_req, t.zones[o].top.as_req);
        const double rb = std::max(t.zones[k].bottom.as_req, t.zones[o].bottom.as_req);
        t.zones[k].top.as_req = t.zones[o].top.as_req = rt;
        t.zones[k].bottom.as_req = t.zones[o].bottom.as_req = rb;
    }
    // 3. layers across the width inside the stirrups
    const double inside = t.b - 2.0 * dp.cover_beam - 2.0 * t.stirrup_d;
    const double edge = dp.cover_beam + t.stirrup_d;
    for (std::size_t k = 0; k < 3; ++k) {
        BeamZoneBars& zb = t.zones[k];
        zb.stirrup_s = s_zone[k];
        for (auto [face, need] : {std::pair{&zb.top, top_need[k]}, std::pair{&zb.bottom, bot_need[k]}}) {
            // Two bars at least, even where no steel is needed, so that the stirrup has a bar in
            // both corners of the face.
            face->n = std::max(bars_for(need, t.bar_d), 2u);
            face->as_prov = face->n * bar_area(t.bar_d);
            face->layers = bar_rows(face->n, t.bar_d, inside);
            // Only the first face that does not fit is reported; later ones do not replace the
            // text.
            if (!rows_fit(face->layers, face->n) && t.failure.empty()) {
                t.failure = std::string(k_no_fit) + ": " + std::to_string(face->n) + "D" + fixed(t.bar_d, 0) + " " +
                            (face == &zb.top ? "atas" : "bawah") + " " + zb.name + " pada lebar " + fixed(t.b, 0) +
                            " mm (SNI 2847 §25.2.1, " + std::to_string(k_max_layers) + " lapis)";
            }
        }
    }
    // 4. continuous bars: the fewest of the zones, at least two
    t.n_top_cont = std::max(std::min({t.zones[0].top.n, t.zones[1].top.n, t.zones[2].top.n}), 2u);
    t.n_bottom_cont = std::max(std::min({t.zones[0].bottom.n, t.zones[1].bottom.n, t.zones[2].bottom.n}), 2u);
    // 5. every member with the type's bars
    const double fc = fc_of(p, t.section), fy = dp.fy_main;
    // Adds one flexure value per member in the order of t.members; beam_type_flexure and
    // apply_detailing find a member's value by that shared index.
    for (const BeamWork& m : members) {
        double worst = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            const BeamZone* z = zone_of(*m.rec, k);
            if (!z) continue;
            BeamZoneBars& zb = t.zones[k];
            const double top = face_strength(zb.top.layers, t.h, t.b, edge, fc, fy);
            const double bot = face_strength(zb.bottom.layers, t.h, t.b, edge, fc, fy);
            double r = 0.0;
            // The hogging moment is set against the top bars and the sagging one against the
            // bottom bars; abs makes the sign of the stored moment irrelevant.
            if (top > 0.0) r = std::max(r, std::abs(z->mu_neg) / top);
            if (bot > 0.0) r = std::max(r, std::abs(z->mu_pos) / bot);
            // The zone keeps its largest ratio over the members, while `worst` keeps the member's
            // largest over its zones. beam_zone_ratio combines the two.
            zb.ratio = std::max(zb.ratio, r);
            worst = std::max(worst, r);
        }
        t.flexure.push_back(worst);
    }
    // 6. development and laps of the type's own bar size at the section's concrete, as the
    // documents give them: top bars, the joint hook in special frames
    const DevelopmentLength dv = development_length(t.bar_d, fc, fy);
    t.ld = dv.ld_top;
    // The other three lengths depend on the bar size and materials alone, but the hook depends on
    // whether the frame is special.
    t.ldh = special_frame(dp) ? dv.ldh_joint : dv.ldh;
    t.lap = dv.lap_top;
    // 7. in special frames the laps stay out of 2h from both faces (§18.6.3.3): the longer top
    // lap must fit the clear span between those zones
    if (special_frame(dp) && t.failure.empty() && t.ln > 0.0 && t.lap > t.ln - 4.0 * t.h + 1e-6)
        t.failure = std::string(k_no_lap) + ": lewatan " + fixed(t.lap, 0) +
                    " > Ln − 4h = " + fixed(std::max(t.ln - 4.0 * t.h, 0.0), 0) + " mm (SNI 2847 §18.6.3.3)";
    return t;
}

// The arrangement a member would get alone, to key members that share one.
struct BeamKey {
    // Ratios and areas are left out on purpose: members that would be built alike share a type
    // however hard they are loaded.
    double bar_d = 0.0, stirrup_d = 0.0;
    std::array<std::uint32_t, 4> n{};  // support top, support bottom, midspan top, midspan bottom
    std::array<double, 2> s{};         // support, midspan
};

BeamKey beam_key(const BeamDesign& b) {
    BeamKey k;
    k.bar_d = b.bar_d;
    k.stirrup_d = b.stirrup_d;
    if (b.zones.empty()) return k;
    const BeamZone& i = b.zones.front();
    const BeamZone& j = b.zones.back();
    // Half the count picks the middle of three zones, the second of two and the single one of one.
    const BeamZone& m = b.zones[b.zones.size() / 2];
    k.n = {std::max(i.n_top, j.n_top), std::max(i.n_bot, j.n_bot), m.n_top, m.n_bot};
    // Takes the closer of two spacings, or the given one where the other is zero. Both support
    // zones are merged because beam_type_bars builds them alike.
    const auto least = [](double a, double c) { return a > 0.0 && c > 0.0 ? std::min(a, c) : std::max(a, c); };
    k.s = {least(i.s, j.s), m.s};
    return k;
}

bool same_key(const BeamKey& a, const BeamKey& b) {
    // Sizes and spacings are compared with small tolerances, but the bar counts must match
    // exactly.
    return std::abs(a.bar_d - b.bar_d) < 0.1 && std::abs(a.stirrup_d - b.stirrup_d) < 0.1 && a.n == b.n &&
           std::abs(a.s[0] - b.s[0]) < 0.5 && std::abs(a.s[1] - b.s[1]) < 0.5;
}

// Each type of the design summary split by clear span and by the bars its members were designed
// with; a design group stays one type.
std::vector<BeamTypeBars> detail_beams(const Project& p, const DesignResults& d) {
    std::vector<BeamTypeBars> out;
    const auto offsets = unbraced_lengths(p);
    std::vector<const BeamDesign*> by_frame(p.frames.size(), nullptr);
    // If a frame has several records the first one counts, and records for frames outside the
    // project are passed over.
    for (const BeamDesign& b : d.beams)
        if (b.frame < by_frame.size() && !by_frame[b.frame]) by_frame[b.frame] = &b;
    const auto record = [&](std::size_t f) { return f < by_frame.size() ? by_frame[f] : nullptr; };
    std::size_t n = 0;
    std::deque<BeamDesign> filled;  // records completed from their summary; stable addresses
    for (const BeamType& parent : d.types.beams) {
        std::vector<BeamWork> work;
        for (const std::size_t f : parent.members) {
            const BeamDesign* b = record(f);
            // A member listed in the type without a record borrows the governing member's, copied
            // so that it can carry its own frame number.
            if (!b && (b = record(parent.governing))) {
                filled.push_back(*b);
                filled.back().frame = f;
                b = &filled.back();
            }
            if (!b || f >= p.frames.size()) continue;
            // The copy is completed from the parent summary, because beam_type_bars needs zones
            // and a bar size to work from.
            if (b->zones.empty() || !(b->bar_d > 0.0)) {
                filled.push_back(with_summary(*b, parent));
                b = &filled.back();
            }
            work.push_back({b, clear_span(p, offsets, f)});
        }
        if (work.empty()) continue;
        // The part is treated as a group by its first member, which assumes that the members of a
        // design group share one summary type.
        const bool group = design_group_of(p, work.front().rec->frame).has_value();
        const auto parts = split_by(work, group, [](const BeamWork& a, const BeamWork& b) {
            return std::abs(a.ln - b.ln) <= k_span_tol && same_key(beam_key(*a.rec), beam_key(*b.rec));
        });
        for (const auto& part : parts) {
            BeamTypeBars t = beam_type_bars(p, part);
            // The counter runs on across all parent types, so marks do not repeat, and a group
            // that keeps its own name uses up no number.
            t.mark = group ? parent.name : "B" + std::to_string(++n);
            out.push_back(std::move(t));
        }
    }
    return out;
}

// ---------------------------------------------------------------- columns

// Bar positions along each face; the supported ones are the corners and the crossties'.
void column_faces(ColumnTypeBars& t, double e) {
    // u runs along h and v along b, both from the centre, and e is the distance from the face to a
    // bar's centre. One face in each direction is read, and a corner bar counts in both.
    const double u = t.h / 2.0 - e, v = t.b / 2.0 - e;
    std::vector<double> along_h, along_b;
    for (const auto& [bu, bv] : rect_bar_positions(t.b, t.h, e, t.n_bars)) {
        if (std::abs(bv + v) < 1e-6) along_h.push_back(bu);
        if (std::abs(bu + u) < 1e-6) along_b.push_back(bv);
    }
    std::sort(along_h.begin(), along_h.end());
    std::sort(along_b.begin(), along_b.end());
    t.n_face_h = std::uint32_t(along_h.size());
    t.n_face_b = std::uint32_t(along_b.size());
    const auto clear = [&](const std::vector<double>& x) {
        // 1e9 means that no gap was found; a face with fewer than two bars then reports 0.
        double c = 1e9;
        for (std::size_t k = 1; k < x.size(); ++k) c = std::min(c, x[k] - x[k - 1] - t.bar_d);
        return c < 1e9 ? c : 0.0;
    };
    t.clear_h = clear(along_h);
    t.clear_b = clear(along_b);
    // Measures between supported bars, which are the two corners and those with a crosstie. With
    // corners at ±190 mm the gap is 380 mm; a crosstie at the middle halves it to 190.
    const auto largest_gap = [](const std::vector<double>& bars, const std::vector<double>& ties) {
        std::vector<double> s{bars.front(), bars.back()};
        s.insert(s.end(), ties.begin(), ties.end());
        std::sort(s.begin(), s.end());
        double g = 0.0;
        for (std::size_t k = 1; k < s.size(); ++k) g = std::max(g, s[k] - s[k - 1]);
        return g;
    };
    t.hx = 0.0;
    // hx is the larger of the two directions, so the limit has to hold on both faces.
    if (!along_h.empty()) t.hx = std::max(t.hx, largest_gap(along_h, t.crossties_u));
    if (!along_b.empty()) t.hx = std::max(t.hx, largest_gap(along_b, t.crossties_v));
}

// `be_d`, `be_s`: the hoops of the wall boundary elements the members stand in (mm), 0 for none.
ColumnTypeBars column_type_bars(const Project& p, const std::vector<const ColumnDesign*>& members, double be_d,
                                double be_s) {
    ColumnTypeBars t;
    const DesignPrefs& dp = p.design;
    const bool special = special_frame(dp);
    // At least one member is needed; its section and size stand for the whole type.
    const ColumnDesign& first = *members.front();
    t.section = first.section;
    t.b = first.b;
    t.h = first.h;
    // 1. one bar size, from the member with the most steel; the count covers every member
    double most = -1.0;
    for (const ColumnDesign* c : members) {
        t.members.push_back(c->frame);
        if (c->frame < p.frames.size()) t.length = std::max(t.length, 1000.0 * frame_length(p, c->frame));
        const double as = c->n_bars * bar_area(c->bar_d);
        t.as_req = std::max(t.as_req, as);
        // The largest steel area decides the bar diameter; the count is settled after the loop,
        // when the diameter is final.
        if (as > most) {
            most = as;
            t.bar_d = c->bar_d;
        }
        t.tie_d = std::max(t.tie_d, c->tie_d);
        t.lo = std::max(t.lo, c->lo);
        if (t.members.size() == 1 || std::strong_order(c->ratio, t.ratio) >= 0) {
            t.governing = c->frame;
            t.ratio = c->ratio;
        }
        // ties: within lo the closer of so and the general spacing, outside the general one
        const double s_in = c->so > 0.0 && c->tie_s > 0.0 ? std::min(c->so, c->tie_s) : std::max(c->so, c->tie_s);
        // The type takes the closest positive spacing of its members; zero means that none was
        // given.
        if (s_in > 0.0) t.s_lo = t.s_lo > 0.0 ? std::min(t.s_lo, s_in) : s_in;
        if (c->tie_s > 0.0) t.s_out = t.s_out > 0.0 ? std::min(t.s_out, c->tie_s) : c->tie_s;
    }
    if (!(t.tie_d > 0.0)) t.tie_d = 10.0;
    t.tie_symbol = stirrup_symbol(dp);
    t.n_bars = 4;
    // Each member's steel area is converted to the type's diameter: 10D19 (2835 mm²) in D25 (491
    // mm² a bar) needs 6.
    for (const ColumnDesign* c : members)
        t.n_bars = std::max(t.n_bars, bars_for(c->n_bars * bar_area(c->bar_d), t.bar_d));
    // Made even, so a count of 7 becomes 8.
    t.n_bars += t.n_bars % 2;
    // Ties outside lo are never drawn closer than those within it.
    t.s_out = std::max(t.s_out, t.s_lo);
    // 2. hoops and crossties as drawn: a member designed with the type's bars and enough legs
    // gives its layout, else they are laid out for the most legs the members' confinement asked
    // for; in special frames more bars until hx ≤ 350 mm
    std::uint32_t min_legs = 2;
    const ColumnDesign* same = nullptr;
    // Fewer than three legs counts as the two legs of the plain hoop.
    for (const ColumnDesign* c : members) min_legs = std::max(min_legs, c->legs >= 3 ? c->legs : 2u);
    // The first member whose bars, hoop and legs all agree with the type lends its crossties
    // unchanged, so the drawing matches what was designed.
    for (const ColumnDesign* c : members)
        if (!same && c->n_bars == t.n_bars && std::abs(c->bar_d - t.bar_d) < 0.1 &&
            std::abs(c->tie_d - t.tie_d) < 0.1 && std::max(c->legs_u, c->legs_v) >= min_legs)
            same = c;
    // Lays out the ties and, in special frames, adds four bars a pass while hx is above the limit.
    // It changes t.n_bars, the crossties, legs and face counts together, so values derived from
    // them must be worked out after the last call.
    const auto lay_out = [&](std::uint32_t legs, bool from_record) {
        for (int pass = 0; pass < 8; ++pass) {
            // Depends on the tie diameter, so a change of hoop size has to be followed by another
            // layout.
            const double e = dp.cover_column + t.tie_d + t.bar_d / 2.0;
            ColumnDesign c = from_record && pass == 0 ? *same : first;
            if (!from_record || pass > 0) {
                c.n_bars = t.n_bars;
                c.bar_d = t.bar_d;
                c.legs = 0;
                layout_column_ties(c, e, special, legs);
            }
            t.crossties_u = c.crossties_u;
            t.crossties_v = c.crossties_v;
            t.legs_u = c.legs_u;
            t.legs_v = c.legs_v;
            column_faces(t, e);
            if (!special || t.hx <= k_hx_limit + 1e-6) break;
            t.n_bars += 4;
        }
    };
    lay_out(min_legs, same != nullptr);
    // 40 mm governs up to about D26; D32 needs 48 mm.
    t.clear_min = std::max(40.0, 1.5 * t.bar_d);
    // 2a. at the end of a wall's special boundary element the ties confine the element too: one
    // set, the larger bar and the closer spacing of the two (§18.10.6.4), over the whole height
    if (be_s > 0.0) {
        // Marks the type so that the spacing outside lo is later set equal to that within it.
        t.boundary = true;
        if (be_d > t.tie_d + 1e-9) {
            // The larger hoop pushes the bars inwards, so they are laid out again, with no fewer
            // legs than before.
            t.tie_d = be_d;
            lay_out(std::max({t.legs_u, t.legs_v, min_legs}), false);
        }
        t.s_lo = t.s_lo > 0.0 ? std::min(t.s_lo, be_s) : be_s;
    }
    // 3. where the design confined the members, Ash with the legs drawn (§18.7.5.4): more legs,
    // then closer ties down to 75 mm, then a larger hoop, until it holds
    const bool confined =
        std::any_of(members.begin(), members.end(), [](const ColumnDesign* c) { return c->ash_req > 0.0; });
    if (special && confined && t.s_lo > 0.0) {
        const double fc = fc_of(p, t.section), fyt = std::max(dp.fy_stirrup, 240.0), cv = dp.cover_column;
        const double ag = t.b * t.h, ach = (t.b - 2 * cv) * (t.h - 2 * cv);
        const double g = ach > 0.0 ? ag / ach - 1.0 : 0.0;
        // The longer core side is paired below with the smaller number of legs, so one comparison
        // covers both directions.
        const double bc = std::max(t.b, t.h) - 2 * cv;
        // For a 500 mm square column with 40 mm cover, g is 0.417. At s 100, bc 420, fc 25 and fyt
        // 420 the two expressions give 313 and 225 mm²; four D10 legs provide 314 and just hold.
        const auto required = [&](double s) { return std::max(0.3 * s * bc * fc / fyt * g, 0.09 * s * bc * fc / fyt); };
        const auto provided = [&] { return std::min(t.legs_u, t.legs_v) * bar_area(t.tie_d); };
        const double s_first = t.s_lo;
        // Tries the present hoop first and then the two larger sizes; sizes below the present one
        // are passed over.
        for (const double hoop : {t.tie_d, 13.0, 16.0}) {
            if (hoop < t.tie_d) continue;
            if (hoop > t.tie_d) {
                t.tie_d = hoop;
                lay_out(std::max({t.legs_u, t.legs_v, min_legs}), false);
            }
            // Legs are added before the ties are closed up, and the need is taken at the first
            // spacing. The loop ends when the legs reach the bar count of the fuller face.
            for (std::uint32_t legs = std::max({t.legs_u, t.legs_v, min_legs});
                 required(s_first) > provided() + 1e-6 && legs < std::max(t.n_face_b, t.n_face_h);)
                lay_out(++legs, false);
            // Each hoop size starts again from the original spacing, so a larger hoop is not left
            // with the tight spacing its predecessor needed. From there it closes in 5 mm steps,
            // down to 75 mm at the least.
            t.s_lo = s_first;
            while (required(t.s_lo) > provided() + 1e-6 && t.s_lo > 75.0) t.s_lo = std::max(75.0, t.s_lo - 5.0);
            // Stops at the first size that holds, which keeps the hoop as small as possible.
            if (!(required(t.s_lo) > provided() + 1e-6)) break;
        }
        t.ash_prov = provided();
        t.ash_req = required(t.s_lo);
        if (t.ash_req > t.ash_prov + 1e-6)
            t.failure = "Ash " + fixed(t.ash_prov, 0) + " < " + fixed(t.ash_req, 0) + " mm² (SNI 2847 §18.7.5.4)";
    }
    // Taken after all layouts, because they may have added bars for hx.
    t.as_prov = t.n_bars * bar_area(t.bar_d);
    // Bars that are too close together replace an earlier confinement message, since the
    // arrangement cannot be placed at all. The hx message is given only when the bars do fit.
    if (std::min(t.clear_b, t.clear_h) < t.clear_min - 1e-6)
        t.failure = std::string(k_no_fit) + ": " + std::to_string(t.n_bars) + "D" + fixed(t.bar_d, 0) +
                    " jarak bersih " + fixed(std::min(t.clear_b, t.clear_h), 0) + " < " + fixed(t.clear_min, 0) +
                    " mm (SNI 2847 §25.2.3)";
    else if (special && t.hx > k_hx_limit + 1e-6)
        t.failure = "hx " + fixed(t.hx, 0) + " > 350 mm (SNI 2847 §18.7.5.2)";
    // 4. members whose own bars differ: checked with the type's
    const double fc = fc_of(p, t.section);
    for (const ColumnDesign* c : members) {
        // A member with the type's own count and diameter keeps its designed ratio and needs no
        // second check.
        if (c->n_bars == t.n_bars && std::abs(c->bar_d - t.bar_d) < 0.1) continue;
        const ColumnDemand demand{c->pu, c->mu3, c->mu2};
        const auto r = column_pmm_check(t.b, t.h, dp.cover_column, t.tie_d, std::span(&demand, 1), fc, dp.fy_main,
                                        t.n_bars, t.bar_d);
        // The check with the type's bars can raise the type's ratio but not lower it.
        t.ratio = std::max(t.ratio, r.first);
    }
    const DevelopmentLength dv = development_length(t.bar_d, fc, dp.fy_main);
    t.ld = dv.ld;
    t.lap = dv.lap_column;
    // In a boundary element the close spacing runs the full height; elsewhere the outer spacing is
    // at least the inner one, which may have changed since it was first set.
    t.s_out = t.boundary ? t.s_lo : std::max(t.s_out, t.s_lo);
    t.s_joint = t.s_lo > 0.0 ? t.s_lo : t.s_out;
    // 5. laps only in the centre half of the clear height (§18.7.4.3); a lap longer than that
    // half takes Type 2 mechanical splices there (§18.2.7.1)
    for (const ColumnDesign* c : members) {
        // Looks for the member whose length set t.length, so that the beam depth taken off belongs
        // to the same column.
        if (c->frame >= p.frames.size() || std::abs(1000.0 * frame_length(p, c->frame) - t.length) > 1e-6) continue;
        const PFrame& f = p.frames[c->frame];
        const bool j_top = f.j < p.joints.size() && f.i < p.joints.size() && p.joints[f.j].pos.z >= p.joints[f.i].pos.z;
        // The frame may be drawn downwards, so the upper end is found by level. A 4000 mm column
        // under a 500 mm beam has a clear height of 3500.
        t.hn = std::max(t.length - beam_depth_at(p, j_top ? f.j : f.i), 0.0);
        break;
    }
    // With hn 3500 the centre half is 1750 mm long, so a lap of 1800 calls for couplers and one of
    // 1700 does not.
    t.mechanical_splice = t.hn > 0.0 && t.lap > t.hn / 2.0 + 1e-6;
    return t;
}

struct ColumnKey {
    // The spacing within lo is stored as the closer of the two designed values, the same rule
    // column_type_bars applies, so members that key alike are also built alike.
    double bar_d = 0.0, tie_d = 0.0, s_lo = 0.0, s_out = 0.0;
    std::uint32_t n = 0;
    double be_d = 0.0, be_s = 0.0;  // the boundary element's hoops it stands in; 0 none
};

ColumnKey column_key(const ColumnDesign& c, std::pair<double, double> be) {
    const double s_in = c.so > 0.0 && c.tie_s > 0.0 ? std::min(c.so, c.tie_s) : std::max(c.so, c.tie_s);
    return {c.bar_d, c.tie_d, s_in, c.tie_s, c.n_bars, be.first, be.second};
}

bool same_key(const ColumnKey& a, const ColumnKey& b) {
    return a.n == b.n && std::abs(a.bar_d - b.bar_d) < 0.1 && std::abs(a.tie_d - b.tie_d) < 0.1 &&
           std::abs(a.s_lo - b.s_lo) < 0.5 && std::abs(a.s_out - b.s_out) < 0.5 && std::abs(a.be_d - b.be_d) < 0.1 &&
           std::abs(a.be_s - b.be_s) < 0.5;
}

// The two lowest joints of a wall, in the area's order; none for another shape.
std::optional<std::array<std::size_t, 2>> wall_base_joints(const Project& p, std::size_t area) {
    // Any invalid joint index gives no base at all, so callers may use the returned joints without
    // checking them again.
    if (area >= p.areas.size()) return std::nullopt;
    const PArea& a = p.areas[area];
    double zmin = std::numeric_limits<double>::infinity();
    for (const std::size_t j : a.joints) {
        if (j >= p.joints.size()) return std::nullopt;
        zmin = std::min(zmin, p.joints[j].pos.z);
    }
    std::vector<std::size_t> base;
    // Joints within 0.1 mm of the lowest level count as base joints (coordinates are in metres). A
    // sloping base finds one and a triangle on its tip does too, so neither has a base here.
    for (const std::size_t j : a.joints)
        if (std::abs(p.joints[j].pos.z - zmin) <= 1e-4) base.push_back(j);
    if (base.size() != 2) return std::nullopt;
    return std::array<std::size_t, 2>{base[0], base[1]};
}

// The corners of a wall's base, in the area's order: its two lowest joints; none for another shape.
std::optional<std::array<Vec3, 2>> wall_base(const Project& p, std::size_t area) {
    const auto js = wall_base_joints(p, area);
    if (!js) return std::nullopt;
    return std::array<Vec3, 2>{p.joints[(*js)[0]].pos, p.joints[(*js)[1]].pos};
}

// Per frame, the hoops (diameter, spacing) of the special boundary elements its column stands in.
std::vector<std::pair<double, double>> boundary_hoops(const Project& p, const DesignResults& d) {
    std::vector<std::pair<double, double>> out(p.frames.size(), {0.0, 0.0});
    for (const WallDesign& w : d.walls) {
        // Elements that are not required, or have no hoop spacing, leave their columns at zero.
        if (!w.boundary || !w.boundary->required || !(w.boundary->hoop_s > 0.0)) continue;
        for (const auto& f : wall_end_columns(p, w)) {
            if (!f || *f >= out.size()) continue;
            auto& [hd, hs] = out[*f];
            // A column at the corner of two walls gets the larger bar and the closer spacing of
            // both elements, which one set of ties then has to satisfy.
            hd = std::max(hd, w.boundary->hoop_d);
            hs = hs > 0.0 ? std::min(hs, w.boundary->hoop_s) : w.boundary->hoop_s;
        }
    }
    return out;
}

// A record without bars (results made by hand) takes its type summary's.
ColumnDesign with_summary(const ColumnDesign& c, const ColumnType& t) {
    ColumnDesign out = c;
    // Only missing values come from the summary, as for beams, so a designed record passes through
    // unchanged.
    if (out.n_bars == 0) out.n_bars = t.bar_count;
    if (!(out.bar_d > 0.0)) out.bar_d = t.bar_dia;
    if (!(out.tie_d > 0.0)) out.tie_d = t.tie_dia;
    if (!(out.so > 0.0)) out.so = t.spacing_in_lo;
    if (!(out.tie_s > 0.0)) out.tie_s = t.spacing_outside_lo;
    if (!(out.lo > 0.0)) out.lo = t.lo;
    return out;
}

std::vector<ColumnTypeBars> detail_columns(const Project& p, const DesignResults& d) {
    std::vector<ColumnTypeBars> out;
    std::vector<const ColumnDesign*> by_frame(p.frames.size(), nullptr);
    for (const ColumnDesign& c : d.columns)
        if (c.frame < by_frame.size() && !by_frame[c.frame]) by_frame[c.frame] = &c;
    const auto record = [&](std::size_t f) { return f < by_frame.size() ? by_frame[f] : nullptr; };
    std::size_t n = 0;
    // A deque, because `work` holds pointers to these records and push_back at its end leaves
    // existing elements where they are; a vector could move them.
    std::deque<ColumnDesign> filled;
    const auto hoops = boundary_hoops(p, d);
    const auto hoop_of = [&](const ColumnDesign* c) {
        return c->frame < hoops.size() ? hoops[c->frame] : std::pair{0.0, 0.0};
    };
    for (const ColumnType& parent : d.types.columns) {
        std::vector<const ColumnDesign*> work;
        for (const std::size_t f : parent.members) {
            const ColumnDesign* c = record(f);
            if (!c && (c = record(parent.governing))) {
                // a member listed without its own record takes the governing one's
                filled.push_back(*c);
                // The borrowed record takes this member's frame number, so that its length and
                // boundary hoops are looked up for the right column.
                filled.back().frame = f;
                c = &filled.back();
            }
            if (!c || f >= p.frames.size()) continue;
            if (c->n_bars == 0 || !(c->bar_d > 0.0)) {
                filled.push_back(with_summary(*c, parent));
                c = &filled.back();
            }
            work.push_back(c);
        }
        if (work.empty()) continue;
        const bool group = design_group_of(p, work.front()->frame).has_value();
        // The key includes the boundary hoops, so a column at a wall's end is split from an
        // otherwise equal free-standing one.
        const auto parts = split_by(work, group, [&](const ColumnDesign* a, const ColumnDesign* b) {
            return std::abs(1000.0 * (frame_length(p, a->frame) - frame_length(p, b->frame))) <= k_span_tol &&
                   same_key(column_key(*a, hoop_of(a)), column_key(*b, hoop_of(b)));
        });
        for (const auto& part : parts) {
            // The heaviest hoops in the part serve the whole part. In a design group, which is not
            // split, one column in a boundary element gives its ties to all the others.
            double be_d = 0.0, be_s = 0.0;
            for (const ColumnDesign* c : part) {
                const auto [hd, hs] = hoop_of(c);
                be_d = std::max(be_d, hd);
                if (hs > 0.0) be_s = be_s > 0.0 ? std::min(be_s, hs) : hs;
            }
            ColumnTypeBars t = column_type_bars(p, part, be_d, be_s);
            t.mark = group ? parent.name : "K" + std::to_string(++n);
            out.push_back(std::move(t));
        }
    }
    return out;
}

// ---------------------------------------------------------------- slabs and walls

// Slabs are designed at the main bars' fy, so their bars are of that grade.
std::vector<SlabBars> detail_slabs(const Project& p, const DesignResults& d) {
    const std::string symbol = bar_symbol(p.design.rebar_main, p.design.fy_main);
    std::vector<SlabBars> out;
    for (const SlabDesign& s : d.slabs) {
        // A new type is opened when the thickness or the bars of either direction differ; the
        // concrete is not compared.
        auto it = std::find_if(out.begin(), out.end(), [&](const SlabBars& t) {
            return std::abs(t.h - s.h_mm) < 0.5 && std::abs(t.bar_x_d - s.bar_x_d) < 0.1 &&
                   std::abs(t.bar_x_s - s.bar_x_s) < 0.5 && std::abs(t.bar_y_d - s.bar_y_d) < 0.1 &&
                   std::abs(t.bar_y_s - s.bar_y_s) < 0.5;
        });
        if (it == out.end()) {
            out.push_back({"S" + std::to_string(out.size() + 1),
                           {},
                           s.h_mm,
                           s.bar_x_d,
                           s.bar_x_s,
                           s.bar_y_d,
                           s.bar_y_s,
                           p.design.fy_main,
                           symbol});
            it = out.end() - 1;
        }
        // Done for new and existing types alike, which is why a new type is pushed with an empty
        // list of areas.
        it->areas.push_back(s.area);
    }
    return out;
}

std::vector<WallBars> detail_walls(const DesignResults& d) {
    std::vector<WallBars> out;
    for (const WallDesign& w : d.walls) {
        auto it = std::find_if(out.begin(), out.end(), [&](const WallBars& t) {
            return std::abs(t.tw - w.tw) < 0.5 && std::abs(t.d_vert - w.d_vert) < 0.1 &&
                   std::abs(t.s_vert - w.s_vert) < 0.5 && std::abs(t.d_horiz - w.d_horiz) < 0.1 &&
                   std::abs(t.s_horiz - w.s_horiz) < 0.5 && t.curtains == w.curtains;
        });
        if (it == out.end()) {
            out.push_back(
                {"W" + std::to_string(out.size() + 1), {}, w.tw, w.d_vert, w.s_vert, w.d_horiz, w.s_horiz, w.curtains});
            it = out.end() - 1;
        }
        // One wall area can have several records, as when openings split it into piers, so it is
        // listed once per type.
        if (std::find(it->areas.begin(), it->areas.end(), w.area) == it->areas.end()) it->areas.push_back(w.area);
    }
    return out;
}

// Each special boundary element with the columns at its wall's ends: one set of hoops, the
// larger bar and the closer spacing of the element's and the columns' (whose types took the
// element's hoops in already).
std::vector<WallBoundary> wall_boundaries(const Project& p, const DesignResults& d, const Detailing& det) {
    // Reads det.columns and det.walls, so both must be filled before it is called.
    std::vector<WallBoundary> out;
    for (std::size_t k = 0; k < d.walls.size(); ++k) {
        const WallDesign& w = d.walls[k];
        if (!w.boundary || !w.boundary->required) continue;
        const BoundaryElement& be = *w.boundary;
        WallBoundary b;
        // The link to the design is the record's index, not the area, because one area may hold
        // several records.
        b.record = k;
        b.area = w.area;
        if (const WallBars* t = wall_type_of(det, w.area)) b.wall = t->mark;
        b.length = be.length;
        b.height = be.height;
        b.hoop_d = be.hoop_d;
        b.hoop_s = be.hoop_s;
        b.legs_across = be.legs_across;
        b.legs_along = be.legs_along;
        const auto base = wall_base(p, w.area);
        // The base's larger plan extent decides the direction; a wall at exactly 45° counts as
        // along x.
        const bool along_x = base && std::abs((*base)[1].x - (*base)[0].x) >= std::abs((*base)[1].y - (*base)[0].y);
        const auto ends = wall_end_columns(p, w);
        for (std::size_t e = 0; e < 2; ++e) {
            const ColumnTypeBars* c = ends[e] ? column_type_of(det, *ends[e]) : nullptr;
            if (!c) continue;
            b.columns[e] = c->mark;
            // Column width b is taken as lying along x and depth h along y, so the two swap roles
            // for a wall along y.
            b.along[e] = along_x ? c->b : c->h;
            b.across[e] = along_x ? c->h : c->b;
            b.hoop_d = std::max(b.hoop_d, c->tie_d);
            const double s = c->s_lo > 0.0 ? c->s_lo : c->s_out;
            // Ends without a column type were passed over, so the element's own hoops stand unless
            // a column brings a larger bar or closer spacing.
            if (s > 0.0) b.hoop_s = std::min(b.hoop_s, s);
        }
        out.push_back(std::move(b));
    }
    return out;
}

// The frame joining two joints (in either order) that is not vertical and has a section, or none.
std::optional<std::size_t> frame_between(const Project& p, std::size_t a, std::size_t c) {
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // The section index is checked here because frame_size uses it without a check of its own.
        if (((f.i == a && f.j == c) || (f.i == c && f.j == a)) && f.section < p.sections.size() &&
            !is_vertical(p, k).first)
            return k;
    }
    return std::nullopt;
}

// The wall's joint above base joint `j`, or none.
std::optional<std::size_t> joint_over(const Project& p, const PArea& a, std::size_t j) {
    // The first joint in the area's order that is higher and within 0.1 mm in plan is taken, not
    // necessarily the nearest one.
    for (const std::size_t k : a.joints)
        if (k != j && k < p.joints.size() && std::abs(p.joints[k].pos.x - p.joints[j].pos.x) <= 1e-4 &&
            std::abs(p.joints[k].pos.y - p.joints[j].pos.y) <= 1e-4 && p.joints[k].pos.z > p.joints[j].pos.z)
            return k;
    return std::nullopt;
}

// The depth and width of a frame's section, mm, or none.
std::optional<std::array<double, 2>> frame_size(const Project& p, std::optional<std::size_t> f) {
    if (!f) return std::nullopt;
    // Section properties come in metres and are returned in millimetres; a depth or width that is
    // not positive and finite gives none, so no beam is drawn from it.
    const SectionProps sp = section_props(p.sections[p.frames[*f].section]);
    if (!(sp.depth > 0.0) || !(sp.width > 0.0) || !std::isfinite(sp.depth) || !std::isfinite(sp.width))
        return std::nullopt;
    return std::array<double, 2>{1000.0 * sp.depth, 1000.0 * sp.width};
}

// The plan line of a wall's base, its ends in whole millimetres in order.
std::array<long long, 4> plan_line(const Project& p, const std::array<std::size_t, 2>& base) {
    const Vec3 &a = p.joints[base[0]].pos, &c = p.joints[base[1]].pos;
    // Whole millimetres can be compared for equality, which raw coordinates cannot. With the ends
    // put in order, a wall drawn from (6, 0) to (0, 0) gives 0, 0, 6000, 0, the same as one drawn
    // the other way.
    std::array<long long, 4> k{std::llround(a.x * 1000), std::llround(a.y * 1000), std::llround(c.x * 1000),
                               std::llround(c.y * 1000)};
    if (std::tie(k[2], k[3]) < std::tie(k[0], k[1])) std::swap(k[0], k[2]), std::swap(k[1], k[3]);
    return k;
}

// 75 mm governs up to D12; D13 gives 78 mm.
double hook_135(double d) { return std::max(6.0 * d, 75.0); }

std::vector<WallBarCount> wall_bar_counts(const Project& p, const DesignResults& d, const Detailing& det) {
    // each wall's plan line and its base and top levels (m)
    struct Place {
        std::optional<std::array<std::size_t, 2>> base;
        std::array<long long, 4> line{};
        double z0 = 0.0, z1 = 0.0;
    };
    // All walls are placed first, because the second loop compares each wall with the others on
    // its plan line.
    std::vector<Place> at(d.walls.size());
    for (std::size_t k = 0; k < d.walls.size(); ++k) {
        Place& q = at[k];
        q.base = wall_base_joints(p, d.walls[k].area);
        if (!q.base) continue;
        q.line = plan_line(p, *q.base);
        q.z0 = p.joints[(*q.base)[0]].pos.z;
        q.z1 = q.z0;
        // The top is the highest joint of the whole area, even for a record that covers just one
        // pier of it.
        for (const std::size_t j : p.areas[d.walls[k].area].joints) q.z1 = std::max(q.z1, p.joints[j].pos.z);
    }
    std::vector<WallBarCount> out;
    out.reserve(d.walls.size());
    for (std::size_t k = 0; k < d.walls.size(); ++k) {
        const WallDesign& w = d.walls[k];
        WallBarCount c;
        c.record = k;
        const WallBars* type = wall_type_of(det, w.area);
        if (type) c.wall = type->mark;
        const WallBoundary* built = wall_boundary_of(det, k);
        // The hoops come from the merged boundary, so the count matches the one set built with the
        // end columns; the leg counts stay the design's.
        const bool element = built && w.boundary && w.boundary->required;
        WallSection& s = c.section;
        s.t = w.tw;
        s.lw = w.lw;
        s.lbe = element ? built->length : 0.0;
        s.hoop_d = element ? built->hoop_d : 0.0;
        // The type's bars are preferred to the record's, which are used only when the area has no
        // type.
        s.d_vert = type ? type->d_vert : w.d_vert;
        s.s_vert = type ? type->s_vert : w.s_vert;
        s.d_horiz = type ? type->d_horiz : w.d_horiz;
        s.legs_across = element ? w.boundary->legs_across : 0u;
        s.curtains = type ? type->curtains : w.curtains;
        // At least 40 mm for the wall's own cover, while cc keeps the column cover as set.
        s.cv = std::max(p.design.cover_column, 40.0);
        s.cc = p.design.cover_column;
        c.s_horiz = type ? type->s_horiz : w.s_horiz;
        c.faces = s.curtains >= 2 ? 2u : 1u;
        const Place& q = at[k];
        if (q.base) {
            const Vec3 &a = p.joints[(*q.base)[0]].pos, &b = p.joints[(*q.base)[1]].pos;
            // The same rule for direction and column sides as in wall_boundaries; the two must
            // agree or the element and its column would be drawn at odds.
            const bool along_x = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
            const auto ends = wall_end_columns(p, w);
            for (std::size_t e = 0; e < 2; ++e)
                if (const ColumnTypeBars* col = ends[e] ? column_type_of(det, *ends[e]) : nullptr) {
                    set_end_column(s, e, col, along_x ? col->b : col->h, along_x ? col->h : col->b);
                    c.columns[e] = col->mark;
                }
        }
        c.runs = wall_runs(s, s.lw);
        // the storey: what the wall stands on, the beam over it, the walls under and over it
        double z_foot = q.z0;
        bool over = false;
        // Finds the lowest base on this plan line and whether another wall begins at this one's
        // top. Walls count as stacked only if both ends match to the millimetre. Without a
        // two-joint base the loop does not run, and the wall counts as a top storey with no foot.
        for (std::size_t m = 0; q.base && m < d.walls.size(); ++m)
            if (at[m].base && at[m].line == q.line) {
                z_foot = std::min(z_foot, at[m].z0);
                over = over || std::abs(at[m].z0 - q.z1) <= 1e-4;
            }
        c.foot = q.base && std::abs(z_foot - q.z0) <= 1e-4;
        c.top = !over;
        if (q.base) {
            // A beam between the wall's base joints is taken as the one it stands on; its depth
            // later sets the height of the dowels.
            if (const auto tie = frame_size(p, frame_between(p, (*q.base)[0], (*q.base)[1]))) {
                c.base_depth = (*tie)[0], c.base_width = (*tie)[1];
                c.on_tie_beam = true;
            }
            const PArea& a = p.areas[w.area];
            const auto ti = joint_over(p, a, (*q.base)[0]), tj = joint_over(p, a, (*q.base)[1]);
            // Both upper joints are needed, so a wall with a missing top corner keeps its default
            // beam size.
            if (ti && tj)
                if (const auto beam = frame_size(p, frame_between(p, *ti, *tj)))
                    c.beam_depth = (*beam)[0], c.beam_width = (*beam)[1];
        }
        c.laps = wall_laps(w, p.design);
        c.lap_base = c.laps.yielding ? c.laps.lap_yield : c.laps.lap;
        const double rise = 1000.0 * (q.z1 - z_foot);  // the floor over the wall above the line's base
        // The longer lap is used while the floor lies within hcr of the line's base. With hcr 6000
        // and 4 m storeys, the first floor at 4000 gets it and the second at 8000 does not.
        c.lap_floor = c.laps.yielding && rise < c.laps.hcr ? c.laps.lap_yield : c.laps.lap;
        // vertical bars: up the storey and lapped over the floor, or hooked 12db under the roof
        const double hw = std::max(w.hw, 0.0);
        // For a 4000 mm storey, an 800 mm lap gives bars of 4800; under a roof, with 40 mm cover
        // and D13, they are 3960 + 156 = 4116.
        c.vert_length = c.top ? std::max(hw - s.cv, 0.0) + 12.0 * s.d_vert : hw + c.lap_floor;
        // horizontal bars 50 over the floor to 50 under the beam
        const double clear = std::max(hw - c.beam_depth, 0.0);
        // With 4000 mm of wall and a 500 mm beam the bars spread over 3400 mm; at 200 spacing that
        // is 17 spaces and 18 bars. A height too small for this still gives one bar.
        if (s.d_horiz > 0.0 && c.s_horiz > 0.0) c.n_horiz = bar_spaces(clear - 100.0, c.s_horiz, 0) + 1;
        // h_end is negative at a column, so subtracting it lengthens the bar into the column.
        c.horiz_length = std::max(s.lw - c.runs.h_end[0] - c.runs.h_end[1], 0.0);
        // the elements' bars and hoops over the part of the storey within the element's height
        if (element) {
            c.hoop_d = built->hoop_d;
            c.hoop_s = built->hoop_s;
            const double above = 1000.0 * (q.z0 - z_foot);
            // With the \"tegangan\" method the hoops fill the storey's clear height. Otherwise
            // they stop at the element's height above the line's base: 6000 mm of element in a
            // storey starting at 4000 leaves 2000.
            const double h_el =
                w.boundary->method == "tegangan" ? clear : std::clamp(built->height - above, 0.0, clear);
            const double across = std::max(s.t - 2.0 * s.cv, 0.0);
            // The hoop itself supplies two legs, so crossties make up the rest.
            c.crossties = s.legs_across >= 3 ? s.legs_across - 2 : 0u;
            c.crosstie_length = across + 2.0 * hook_135(c.hoop_d);
            for (std::size_t e = 0; e < 2; ++e) {
                if (c.runs.element_spaces[e] > 0) c.n_element[e] = c.runs.element_spaces[e] + 1;
                // No hoops are counted where the column holds the whole element, or above the
                // element's height.
                if (!c.runs.hooped[e] || !(h_el > 0.0) || !(c.hoop_s > 0.0)) continue;
                c.n_hoops[e] = bar_spaces(h_el - 100.0, c.hoop_s, 0) + 1;
                const double run = std::abs(c.runs.hoop_to[e] - c.runs.hoop_from[e]);
                // The closed hoop's two long and two short sides plus a hook at both ends of the
                // bar.
                c.hoop_length[e] = 2.0 * (run + across) + 2.0 * hook_135(c.hoop_d);
            }
        }
        // the dowels of a wall on its base: one under every vertical bar but the columns'
        if (c.foot) {
            // Uses faces, the web bars and the element bars, all of which must be set before this
            // point.
            c.n_dowels = wall_vertical_bars(c);
            // The 12db leg, the height through the base less 75 mm, and the lap above it. Without
            // a beam below the wall the middle part is zero.
            c.dowel_length = 12.0 * s.d_vert + std::max(c.base_depth - 75.0, 0.0) + c.lap_base;
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- walls

WallLaps wall_laps(const WallDesign& w, const DesignPrefs& prefs) {
    WallLaps out;
    const DevelopmentLength dv = development_length(w.d_vert, w.fc, prefs.fy_main);
    out.ldh = dv.ldh;
    out.lap = dv.lap;
    // The boundary element's height where it has one, else the wall's length.
    out.hcr = w.boundary && w.boundary->height > 0.0 ? w.boundary->height : w.lw;
    out.yielding = special_frame(prefs);
    // In special frames the lap is a quarter longer where the wall is expected to yield: 832 mm
    // becomes 1040. Otherwise the two laps are the same.
    out.lap_yield = out.yielding ? 1.25 * dv.lap : dv.lap;
    return out;
}

std::uint32_t bar_spaces(double length, double s, std::uint32_t least) {
    // Zero spaces for a spacing or length that cannot be used; wall_bar_counts adds its one bar
    // after this, so it tests the spacing first.
    if (!(s > 0.0) || !std::isfinite(length) || !std::isfinite(s)) return 0;
    // 3400 mm at 150 gives 22.67, so 23 spaces. A negative length falls back to `least`.
    const double n = std::max(std::ceil(length / s - 1e-9), double(least));
    return n <= 100000.0 ? std::uint32_t(n) : 0u;
}

// A null column clears the end completely, so a section can be used again without keeping old
// column sizes.
void set_end_column(WallSection& s, std::size_t end, const ColumnTypeBars* c, double along, double across) {
    if (end >= 2) return;
    s.col[end] = c != nullptr;
    s.A[end] = c ? along : 0.0;
    s.C[end] = c ? across : 0.0;
    s.tie_d[end] = c ? c->tie_d : 0.0;
    s.col_bar[end] = c ? c->bar_d : 0.0;
}

// Distances are measured inwards from the wall's own end on each side, so both ends use the same
// formulas. `L` is the length the web bars are spread over and may differ from s.lw.
WallRuns wall_runs(const WallSection& s, double L) {
    WallRuns r;
    for (std::size_t e = 0; e < 2; ++e) {
        // The wall's end lies at the column's centre, so the column reaches half its size into the
        // wall.
        r.face[e] = s.col[e] ? s.A[e] / 2 : 0.0;
        // Negative means that the bar runs past the wall's end into the column. For a 500 mm
        // column with 40 cover, D10 ties and D25 bars it is −(250 − 75) = −175.
        r.h_end[e] = s.col[e] ? -(s.A[e] / 2 - s.cc - s.tie_d[e] - s.col_bar[e]) : s.cv;
        if (!(s.lbe > 0.0)) {  // no element: the web runs to the column, or to the end's own bar
            r.inner[e] = s.col[e] ? r.face[e] : s.cv + s.d_horiz + s.d_vert / 2;
            // A held end already has steel at the web's limit, so the web puts no bar of its own
            // there.
            r.held[e] = s.col[e];
            continue;
        }
        r.held[e] = true;
        r.inner[e] = s.lbe;
        const double h0 = s.col[e] ? s.A[e] / 2 - s.cc - s.tie_d[e] : s.cv, h1 = s.lbe - s.cv;
        // What remains of the element beyond the column's face must have room for a hoop and a
        // bar; if not, the column's ties confine it alone and no wall hoop is drawn.
        if (!(h1 - r.face[e] > s.hoop_d + s.d_vert)) {  // the column holds the whole element
            // The web starts past whichever reaches further, the element or the column.
            r.inner[e] = std::max(s.lbe, r.face[e]);
            continue;
        }
        r.hooped[e] = true;
        r.hoop_from[e] = h0, r.hoop_to[e] = h1;
        // beside a column from its face on, else 50 inside the zone's ends, at most 150 apart
        r.beside_column[e] = s.col[e];
        // With a 500 mm column, lbe 900, cover 40, D10 hoops and D16 bars, the bars run from 310
        // to 842 mm: 532/150 gives 4 spaces.
        r.element_from[e] = s.col[e] ? r.face[e] + 60 : 50.0;
        r.element_to[e] = s.col[e] ? r.inner[e] - (s.cv + s.hoop_d + s.d_vert / 2) : r.inner[e] - 50;
        // Beside a column one space is enough; at a free end at least two are used, since no
        // column supplies the outer bars.
        r.element_spaces[e] = s.col[e] ? bar_spaces(std::abs(r.element_to[e] - r.element_from[e]), 150.0, 1)
                                       : bar_spaces(s.lbe - 100.0, 150.0, 2);
    }
    // Not positive when the ends meet or overlap, in which case the wall has no web bars.
    const double run = L - r.inner[0] - r.inner[1];
    if (s.s_vert > 0.0 && run > 0.0) {
        r.web_spaces = bar_spaces(run, s.s_vert, 1);
        // A run of 4200 mm at 200 has 21 spaces and 22 positions; with both ends held, 20 bars are
        // left for the web on each face.
        const std::uint32_t ends = std::uint32_t(r.held[0]) + std::uint32_t(r.held[1]);
        r.n_web = r.web_spaces + 1 > ends ? r.web_spaces + 1 - ends : 0u;
    }
    return r;
}

std::uint32_t wall_vertical_bars(const WallBarCount& c) {
    // Web bars follow the number of faces, but an element has bars on both faces even in a wall
    // with one curtain.
    return c.faces * c.runs.n_web + 2 * (c.n_element[0] + c.n_element[1]);
}

// ---------------------------------------------------------------- the record

std::array<std::optional<std::size_t>, 2> wall_end_columns(const Project& p, std::size_t area, double lw) {
    std::array<std::optional<std::size_t>, 2> out;
    const auto base = wall_base(p, area);
    if (!base) return out;
    const Vec3 &a = (*base)[0], &b = (*base)[1];
    // If the base differs from lw by more than 1 mm, the record covers just part of the wall, and
    // the base corners are not its ends.
    if (std::abs(1000.0 * std::hypot(b.x - a.x, b.y - a.y) - lw) > 1.0) return out;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || !is_vertical(p, f).first) continue;
        // Compares the column's lower joint, so a column that stands on the wall's base is found
        // and one that ends there from below is not.
        const Vec3& low = p.joints[p.joints[fr.i].pos.z <= p.joints[fr.j].pos.z ? fr.i : fr.j].pos;
        for (std::size_t e = 0; e < 2; ++e) {
            const Vec3& q = (*base)[e];
            if (!out[e] && std::abs(low.x - q.x) <= 1e-4 && std::abs(low.y - q.y) <= 1e-4 &&
                std::abs(low.z - q.z) <= 1e-4)
                out[e] = f;
        }
    }
    return out;
}

// Handles piers between openings. Walls without openings, areas that are not four-sided and
// records as long as the wall go to the overload above.
std::array<std::optional<std::size_t>, 2> wall_end_columns(const Project& p, const WallDesign& w) {
    if (w.area >= p.areas.size()) return {};
    const PArea& a = p.areas[w.area];
    const auto base = wall_base(p, w.area);
    if (!base || a.openings.empty() || a.joints.size() != 4) return wall_end_columns(p, w.area, w.lw);
    // the pier's ends on the line of the area's first two corners, as the design splits it
    const Vec3 &b0 = p.joints[a.joints[0]].pos, &b1 = p.joints[a.joints[1]].pos;
    const double len = 1000.0 * std::hypot(b1.x - b0.x, b1.y - b0.y);
    if (std::abs(len - w.lw) <= 1.0 || !(len > 0.0)) return wall_end_columns(p, w.area, w.lw);
    std::array<Vec3, 2> ends;
    for (std::size_t e = 0; e < 2; ++e) {
        // Places the pier as fractions of the wall. For a 6000 mm wall, a pier 1500 long at 2000
        // runs from 0.333 to 0.583.
        const double t = (w.pier_x + (e == 0 ? 0.0 : w.lw)) / len;
        // The level comes from the wall's base, since the first two corners need not be the lowest
        // ones.
        ends[e] = {b0.x + t * (b1.x - b0.x), b0.y + t * (b1.y - b0.y), (*base)[0].z};
    }
    std::array<std::optional<std::size_t>, 2> out;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || !is_vertical(p, f).first) continue;
        // Same lower-joint rule as above, but with 1 mm of tolerance in plan, because the pier's
        // ends are computed and not taken from joints.
        const Vec3& low = p.joints[p.joints[fr.i].pos.z <= p.joints[fr.j].pos.z ? fr.i : fr.j].pos;
        for (std::size_t e = 0; e < 2; ++e)
            if (!out[e] && std::abs(low.x - ends[e].x) <= 1e-3 && std::abs(low.y - ends[e].y) <= 1e-3 &&
                std::abs(low.z - ends[e].z) <= 1e-4)
                out[e] = f;
    }
    return out;
}

// This and the lookups below return a pointer into the Detailing, or null. It holds as long as the
// Detailing lives and its lists are not changed.
const ColumnTypeBars* column_type_named(const Detailing& det, std::string_view mark) {
    for (const ColumnTypeBars& t : det.columns)
        if (t.mark == mark) return &t;
    return nullptr;
}

const WallBars* wall_type_of(const Detailing& det, std::size_t area) {
    // An area whose piers have different bars is listed in several types; the first of them is
    // returned.
    for (const WallBars& t : det.walls)
        if (std::find(t.areas.begin(), t.areas.end(), area) != t.areas.end()) return &t;
    return nullptr;
}

const WallBoundary* wall_boundary_of(const Detailing& det, std::size_t record) {
    for (const WallBoundary& b : det.boundaries)
        if (b.record == record) return &b;
    return nullptr;
}

const WallBarCount* wall_bar_count_of(const Detailing& det, std::size_t record) {
    for (const WallBarCount& c : det.wall_bars)
        if (c.record == record) return &c;
    return nullptr;
}

Detailing detail_members(const Project& p, const DesignResults& d) {
    Detailing det;
    det.beams = detail_beams(p, d);
    det.columns = detail_columns(p, d);
    det.slabs = detail_slabs(p, d);
    det.walls = detail_walls(d);
    // One entry per frame, empty for frames that get no type.
    det.marks.assign(p.frames.size(), {});
    for (const BeamTypeBars& t : det.beams)
        for (const std::size_t f : t.members)
            if (f < det.marks.size()) det.marks[f] = t.mark;
    for (const ColumnTypeBars& t : det.columns)
        for (const std::size_t f : t.members)
            if (f < det.marks.size()) det.marks[f] = t.mark;
    // Steel names fill just the empty places and do not replace a concrete mark.
    for (const SteelType& t : d.types.steel)
        for (const std::size_t f : t.members)
            if (f < det.marks.size() && det.marks[f].empty()) det.marks[f] = t.name;
    // Needs the column and wall types above, and the bar counts on the next line need these
    // boundaries in turn.
    det.boundaries = wall_boundaries(p, d, det);
    det.wall_bars = wall_bar_counts(p, d, det);
    return det;
}

MemberTypes member_types_from(const Detailing& det, const MemberTypes& designed,
                              std::span<const ColumnDesign> columns) {
    // Beams and columns are added in the order of the Detailing; apply_detailing pairs the two
    // lists by index and relies on that.
    MemberTypes out;
    for (const BeamTypeBars& t : det.beams) {
        BeamType b;
        b.name = t.mark;
        b.members = t.members;
        for (const BeamZoneBars& z : t.zones) b.zones.push_back({z.name, z.stirrup_s, z.top.n, z.bottom.n});
        b.section = t.section;
        b.governing = t.governing;
        b.max_ratio = t.ratio;
        b.bar_dia = t.bar_d;
        b.stirrup_dia = t.stirrup_d;
        out.beams.push_back(std::move(b));
    }
    for (const ColumnTypeBars& t : det.columns) {
        ColumnType c;
        c.name = t.mark;
        c.members = t.members;
        c.section = t.section;
        c.governing = t.governing;
        c.max_ratio = t.ratio;
        c.bar_dia = t.bar_d;
        c.tie_dia = t.tie_d;
        c.spacing_in_lo = t.s_lo;
        c.spacing_outside_lo = t.s_out;
        c.lo = t.lo;
        c.bar_count = t.n_bars;
        // the type's own members: a designed type may hold members of several built types
        bool first = true;
        for (const ColumnDesign& cd : columns)
            if (std::find(t.members.begin(), t.members.end(), cd.frame) != t.members.end()) {
                // The first member sets the value outright, so a type whose members are all in
                // tension keeps a negative maximum and not a starting zero.
                c.max_pu = first ? cd.pu : std::max(c.max_pu, cd.pu);  // compression positive
                first = false;
            }
        out.columns.push_back(std::move(c));
    }
    // Steel members are not detailed here, so their summaries pass through unchanged.
    out.steel = designed.steel;
    return out;
}

// Null when the frame is not a member or has no flexure value, so that callers can tell this from
// a ratio of zero.
const double* beam_type_flexure(const BeamTypeBars& t, std::size_t frame) {
    const auto at = std::find(t.members.begin(), t.members.end(), frame);
    const std::size_t k = std::size_t(at - t.members.begin());
    return at != t.members.end() && k < t.flexure.size() ? &t.flexure[k] : nullptr;
}

double beam_zone_ratio(const BeamDesign& b, const BeamTypeBars* t, std::size_t zone) {
    if (zone >= b.zones.size()) return 0.0;
    // Returned as it stands when there is no type to compare with.
    const double design = b.zones[zone].ratio;
    // a two-zone design reads the type's first zones
    const std::size_t tz = b.zones.size() == 3 ? zone : std::min<std::size_t>(zone, 2);
    if (!t || tz >= t->zones.size()) return design;
    // a type that cannot be built fails in every zone, whatever the zone's own ratio
    const double unbuilt = t->failure.empty() ? 0.0 : b.ratio;
    const double* flexure = beam_type_flexure(*t, b.frame);
    if (!flexure) return std::max(design, unbuilt);
    // The member's own value is its worst over all zones, and the zone's is the worst over all
    // members; the real ratio exceeds neither, so the smaller is taken. With 0.82 for the member,
    // 0.95 for the zone and 0.78 designed, 0.82 is shown. The last term holds the bound at 1
    // unless the member's own ratio is higher.
    const double bound = std::min({*flexure, t->zones[tz].ratio, std::max(b.ratio, 1.0)});
    return std::max(bound > design ? bound : design, unbuilt);
}

const BeamTypeBars* beam_type_of(const Detailing& det, std::size_t frame) {
    for (const BeamTypeBars& t : det.beams)
        if (std::find(t.members.begin(), t.members.end(), frame) != t.members.end()) return &t;
    return nullptr;
}

const ColumnTypeBars* column_type_of(const Detailing& det, std::size_t frame) {
    for (const ColumnTypeBars& t : det.columns)
        if (std::find(t.members.begin(), t.members.end(), frame) != t.members.end()) return &t;
    return nullptr;
}

const SlabBars* slab_type_of(const Detailing& det, std::size_t area) {
    for (const SlabBars& t : det.slabs)
        if (std::find(t.areas.begin(), t.areas.end(), area) != t.areas.end()) return &t;
    return nullptr;
}

std::string slab_bar_text(const Detailing& det, std::size_t area, double dia, double spacing) {
    const SlabBars* t = slab_type_of(det, area);
    // An area without a type falls back to the symbol a default SlabBars has.
    return (t ? t->symbol : SlabBars{}.symbol) + fixed(dia, 0) + "-" + fixed(spacing, 0);
}

std::string member_mark(const Detailing& det, std::size_t frame) {
    if (frame < det.marks.size() && !det.marks[frame].empty()) return det.marks[frame];
    // Without a mark the frame goes by its number, counted from 1.
    return std::to_string(frame + 1);
}

std::string member_name(const Detailing& det, std::size_t frame) {
    // An index beyond the marks is passed on as an empty mark, like a frame without a type.
    return member_name(frame < det.marks.size() ? std::string_view(det.marks[frame]) : std::string_view(), frame);
}

std::string area_name(const Detailing& det, std::size_t area) {
    // Walls are searched before slabs, and an area in neither is named without a mark.
    for (const WallBars& t : det.walls)
        if (std::find(t.areas.begin(), t.areas.end(), area) != t.areas.end()) return area_name(t.mark, area);
    const SlabBars* slab = slab_type_of(det, area);
    return area_name(slab ? std::string_view(slab->mark) : std::string_view(), area);
}

double beam_depth_at(const Project& p, std::size_t joint) {
    // The deepest non-vertical frame at the joint counts, but never less than 400 mm: a joint with
    // a 350 mm beam, or with none, gives 400.
    double hb = 400.0;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        if ((f.i != joint && f.j != joint) || is_vertical(p, k).first || f.section >= p.sections.size()) continue;
        const double depth = section_props(p.sections[f.section]).depth;
        // A depth that is not finite counts as zero, so it cannot spoil the maximum.
        hb = std::max(hb, 1000.0 * std::max(std::isfinite(depth) ? depth : 0.0, 0.05));
    }
    return hb;
}

std::string column_splice_text(const ColumnTypeBars& t) {
    if (t.mechanical_splice)
        return "sambungan mekanis Tipe 2 di tengah tinggi bersih (lewatan " + fixed(t.lap, 0) +
               " > hn/2 = " + fixed(t.hn / 2.0, 0) + ", SNI 2847 §18.7.4.3, §18.2.7.1)";
    return "lewatan " + fixed(t.lap, 0) + " di tengah tinggi bersih (SNI 2847 §18.7.4.3)";
}

std::string failure_mark(const std::string& failure) {
    // An empty failure stays empty, so callers can print the result without a test.
    return failure.empty() ? std::string() : "TIDAK MEMENUHI: " + failure;
}

std::string tie_text(const ColumnTypeBars& t) {
    // Two legs at least, since the hoop alone has two even where none were recorded.
    const auto legs = [](std::uint32_t n) { return std::to_string(std::max<std::uint32_t>(n, 2)); };
    std::string s = t.tie_symbol + fixed(t.tie_d, 0) + ", " + legs(t.legs_u) + " x " + legs(t.legs_v) + " kaki: ";
    // Left out when the type has no lo zone or no spacing for it, so the text does not show a
    // zero.
    if (t.s_lo > 0.0 && t.lo > 0.0) s += "lo " + fixed(t.s_lo, 0) + ", ";
    return s + "joint " + fixed(t.s_joint, 0) + ", luar lo " + fixed(t.s_out, 0);
}

ColumnTies column_ties(const ColumnTypeBars& t, double length, double hn) {
    ColumnTies out;
    // A column without a usable length gets no ties and no zones.
    if (!(length > 0.0) || !std::isfinite(length)) return out;
    hn = std::clamp(std::isfinite(hn) ? hn : length, 0.0, length);
    // 1. the spacings: a missing one is its neighbour's, none at all (a typed 0) is drawn at
    // 50, and none under 25 mm
    const auto usable = [](double s) { return std::isfinite(s) && s > 0.0; };
    const double s_out = usable(t.s_out) ? std::max(t.s_out, 25.0) : usable(t.s_lo) ? std::max(t.s_lo, 25.0) : 50.0;
    const double so = usable(t.s_lo) ? std::max(t.s_lo, 25.0) : s_out;
    const double sj = usable(t.s_joint) ? std::max(t.s_joint, 25.0) : so;
    // Held to the clear height, so the dense zones cannot reach into the joint.
    const double lo = std::isfinite(t.lo) ? std::clamp(t.lo, 0.0, hn) : 0.0;
    // 2. the lap at mid clear height, none for couplers
    if (!t.mechanical_splice && t.lap > 0.0 && std::isfinite(t.lap)) {
        // Centred on the clear height: hn 3500 with a lap of 1000 gives 1250 to 2250. A lap longer
        // than hn is cut to it.
        out.lap_from = std::max(hn / 2 - t.lap / 2, 0.0);
        out.lap_to = std::min(hn / 2 + t.lap / 2, hn);
    } else {
        // An empty range, so the spacing test below finds no lap zone.
        out.lap_from = out.lap_to = hn / 2;
    }
    // 3. the first and the last tie: the gap across the floor is f + g ≤ sj
    const double first = std::min(50.0, sj / 2), top = length - std::min(50.0, sj - first);
    // Too short for two ties: one is drawn, no higher than mid length, in a zone of no height.
    if (!(top > first)) {
        out.at.push_back(std::min(first, length / 2));
        out.zones.push_back({out.at.front(), out.at.front(), sj, 1});
        return out;
    }
    // 4. zones between the breaks, the neighbours of one spacing merged
    std::vector<double> breaks{first, top};
    for (const double y : {lo, hn - lo, hn, out.lap_from, out.lap_to})
        if (y > first && y < top) breaks.push_back(y);
    std::sort(breaks.begin(), breaks.end());
    // Asked at the middle of an interval, where no break lies, so the comparisons at the limits do
    // not matter. Above hn is the joint; both lo zones and the lap take the dense spacing.
    const auto spacing = [&](double y) {
        if (y > hn) return sj;
        const bool dense = y < lo || y > hn - lo || (y > out.lap_from && y < out.lap_to);
        return dense ? so : s_out;
    };
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double a = breaks[k], b = breaks[k + 1];
        if (b - a < 1e-6) continue;
        const double s = spacing((a + b) / 2);
        // Merged before the ties are counted, so a lap that touches a lo zone is spaced as one
        // stretch.
        if (!out.zones.empty() && std::abs(out.zones.back().s - s) < 1e-9)
            out.zones.back().to = b;
        else
            out.zones.push_back({a, b, s, 0});
    }
    // 5. ⌈L/s⌉ + 1 ties a zone, evenly, its first tie the last of the zone below
    constexpr std::uint32_t k_max_ties = 100000;  // bounds an absurd column
    out.at.push_back(first);
    for (TieZone& z : out.zones) {
        // From 50 to 600 at 100 the quotient is 5.5, so 6 gaps of 91.7 mm: the ties are evenly
        // spread and never wider than the zone's spacing.
        const double gaps = std::min(std::ceil((z.to - z.from) / z.s - 1e-9), double(k_max_ties));
        z.n = std::uint32_t(std::max(gaps, 1.0)) + 1;
        // Starts at 1 because the zone's first tie is already there as the last of the zone below.
        // Adding up the zones' counts therefore gives more than the number of ties.
        for (std::uint32_t i = 1; i < z.n && out.at.size() < k_max_ties; ++i)
            out.at.push_back(z.from + (z.to - z.from) * double(i) / double(z.n - 1));
    }
    return out;
}

std::string face_text(const BeamFace& f) {
    const double d = f.layers.empty() ? 0.0 : f.layers.front().d;
    const std::string all = std::to_string(f.n) + "D" + fixed(d, 0);
    // One layer reads as 5D19; two read as 2 lapis 7D19 (5 + 2).
    if (f.layers.size() < 2) return all;
    std::string s = std::to_string(f.layers.size()) + " lapis " + all + " (";
    for (std::size_t k = 0; k < f.layers.size(); ++k) s += (k ? " + " : "") + std::to_string(f.layers[k].n);
    return s + ")";
}

const Detailing& detailing_of(const Project& p, const DesignResults& d, Detailing& scratch) {
    // The stored Detailing is preferred; otherwise one is built in `scratch`, and the returned
    // reference then lives just as long as the caller's object.
    if (d.detailing) return *d.detailing;
    scratch = detail_members(p, d);
    return scratch;
}

void apply_detailing(const Project& p, DesignResults& d) {
    auto det = std::make_shared<Detailing>(detail_members(p, d));
    // Replaced before the ratios are raised, because the last step updates these new types along
    // with the detailed ones.
    d.types = member_types_from(*det, d.types, d.columns);
    // a type that cannot be built fails every member, so that the fixes see it
    // the member's own ratio line states the raised ratio and why, so the record agrees with itself
    const auto fail = [&](std::size_t f, const std::string& why, double ratio, std::string& note,
                          std::vector<CheckLine>& lines) {
        // Written as a negated comparison, so a NaN in the list is replaced as well; a larger
        // ratio is kept.
        if (f < d.ratios.size() && !(d.ratios[f] > ratio)) d.ratios[f] = ratio;
        note += (note.empty() ? "" : " ") + why + ".";
        for (CheckLine& l : lines)
            if (l.quantity == "Rasio") {
                l.substitution += (l.substitution.empty() ? "" : "; ") + why;
                l.result = fixed(ratio, 3) + (ratio <= 1.0 ? " — memenuhi" : " — TIDAK memenuhi");
            }
    };
    for (const BeamTypeBars& t : det->beams) {
        for (BeamDesign& b : d.beams) {
            const auto at = std::find(t.members.begin(), t.members.end(), b.frame);
            if (at == t.members.end()) continue;
            // t.flexure runs parallel to t.members, so the position found in one is valid in the
            // other.
            const double flexure = t.flexure[std::size_t(at - t.members.begin())];
            if (!t.failure.empty()) {
                // At least 1.01, so that bars that cannot be placed fail the member even when its
                // strength is ample.
                b.ratio = std::max({b.ratio, flexure, 1.01});
                fail(b.frame, t.failure, b.ratio, b.note, b.lines);
            } else if (flexure > 1.0 + k_flexure_tol) {
                // The bars fit but are too weak for this member, so just its own ratio is raised
                // and the type gets no failure text.
                b.ratio = std::max(b.ratio, flexure);
                fail(b.frame, "rasio lentur dengan tulangan tipe " + t.mark + " " + fixed(flexure, 2), b.ratio, b.note,
                     b.lines);
            }
        }
        if (!t.failure.empty())
            d.notes.push_back("Balok tipe " + t.mark + " (" + std::to_string(t.members.size()) +
                              " elemen): " + t.failure +
                              (t.failure.starts_with(k_no_lap)
                                   ? " — pakai sambungan mekanis Tipe 2 di luar 2h atau diameter lebih kecil."
                                   : " — perbesar lebar balok atau pakai diameter lebih besar."));
    }
    // every member takes its type's ties as drawn, and its checks are taken again with them:
    // a larger hoop moves the bars inwards and lowers φMn (the shear and the confinement only
    // gain from the type's ties, which are never smaller, fewer or wider than a member's own)
    for (const ColumnTypeBars& t : det->columns)
        for (ColumnDesign& c : d.columns) {
            if (std::find(t.members.begin(), t.members.end(), c.frame) == t.members.end()) continue;
            c.tie_d = t.tie_d;
            c.so = t.s_lo;
            c.tie_s = t.s_out;
            c.lo = t.lo;
            c.legs_u = t.legs_u;
            c.legs_v = t.legs_v;
            // The weaker direction stands for the column wherever a single number of legs is used.
            c.legs = std::min(t.legs_u, t.legs_v);
            c.crossties_u = t.crossties_u;
            c.crossties_v = t.crossties_v;
            // Zero means that the type's confinement was not checked, and the member then keeps
            // its own values.
            if (t.ash_prov > 0.0) {
                c.ash_req = t.ash_req;
                c.ash_prov = t.ash_prov;
                for (CheckLine& l : c.lines)
                    if (l.quantity == "Pengekangan")
                        l.result = "Ash perlu " + fixed(t.ash_req, 0) + " mm², ada " + fixed(t.ash_prov, 0) + "mm² (" +
                                   t.tie_symbol + fixed(t.tie_d, 0) + "-" + fixed(t.s_lo, 0) + ", " +
                                   std::to_string(c.legs) + " kaki)";
            }
            // Comes after the tie fields are set, and the ratio is read after it, so the ratio
            // passed to the list below is the one that goes with the new ties.
            column_lines_follow_record(p, c);
            if (c.frame < d.ratios.size() && !(d.ratios[c.frame] >= c.ratio)) d.ratios[c.frame] = c.ratio;
        }
    // A separate loop after the ties are applied, so that the line texts and the ratio brought up
    // to date there do not undo the failure written here.
    for (const ColumnTypeBars& t : det->columns) {
        if (t.failure.empty()) continue;
        for (ColumnDesign& c : d.columns)
            if (std::find(t.members.begin(), t.members.end(), c.frame) != t.members.end()) {
                c.ratio = std::max(c.ratio, 1.01);
                fail(c.frame, t.failure, c.ratio, c.note, c.lines);
            }
        d.notes.push_back("Kolom tipe " + t.mark + " (" + std::to_string(t.members.size()) + " elemen): " + t.failure +
                          " — perbesar penampang kolom.");
    }
    // a wall's boundary element is built with the one set that confines it and its end columns
    for (const WallBoundary& b : det->boundaries) {
        if (b.record >= d.walls.size() || !d.walls[b.record].boundary) continue;
        BoundaryElement& be = *d.walls[b.record].boundary;
        // Ash = 0.09·s·bc·fc'/fyt goes with s, the legs' area with the bar's
        if (be.hoop_s > 0.0) be.ash_req *= b.hoop_s / be.hoop_s;
        if (be.hoop_d > 0.0) be.ash_prov *= bar_area(b.hoop_d) / bar_area(be.hoop_d);
        // Built from the old values to find them in the element's text; if the text does not
        // contain them it is left as it is.
        const std::string was = "D" + fixed(be.hoop_d, 0) + "-" + fixed(be.hoop_s, 0);
        const std::string now = "D" + fixed(b.hoop_d, 0) + "-" + fixed(b.hoop_s, 0);
        be.hoop_d = b.hoop_d;
        be.hoop_s = b.hoop_s;
        if (const auto at = be.text.find(was); at != std::string::npos) be.text.replace(at, was.size(), now);
        std::string with;
        for (const std::string& c : b.columns)
            if (!c.empty() && with.find(c) == std::string::npos) with += (with.empty() ? "" : ", ") + c;
        if (!with.empty()) be.text += "; satu set dengan sengkang kolom " + with + " di ujung dinding";
    }
    // the types' largest ratios and governing members as raised above, so that a type whose
    // bars fail is not summed up as passing; each type was built from the detailed type at its index
    const auto raise_type = [](auto& type, auto& bars, const auto& records) {
        for (const auto& r : records)
            if (std::find(type.members.begin(), type.members.end(), r.frame) != type.members.end() &&
                r.ratio > type.max_ratio) {
                type.max_ratio = bars.ratio = r.ratio;
                type.governing = bars.governing = r.frame;
            }
    };
    // Pairs the lists by index, which holds because member_types_from added one type for each
    // detailed type in the same order.
    for (std::size_t i = 0; i < det->beams.size(); ++i) raise_type(d.types.beams[i], det->beams[i], d.beams);
    for (std::size_t i = 0; i < det->columns.size(); ++i) raise_type(d.types.columns[i], det->columns[i], d.columns);
    // Stored last, when the ratios are final; from here on detailing_of returns this object and
    // does not build its own.
    d.detailing = std::move(det);
}

}  // namespace tavik
