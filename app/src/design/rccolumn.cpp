#include "design/rccolumn.hpp"
#include "design/ductility.hpp"
#include "project/library.hpp"

#include "base/format.hpp"
#include "design/rcbeam.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace tavik {

namespace {

constexpr double k_es = 200000.0;                                // MPa
constexpr double k_bar_candidates[] = {16, 19, 22, 25, 29, 32};  // mm
constexpr double k_rho_max = 0.060000001;  // SNI 2847 §10.6.1.1 (6 % here), with a rounding margin

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

// Half away from zero, negative results as 0.
std::uint32_t round_count(double x) { return x > 0.0 ? count_floor(x + 0.5) : 0; }

// The station of one end (first or last) of a table, or none.
const fea::Six* end_station(const SetHalf& r, std::size_t f, bool last) {
    const auto& st = stations_of(r, f);
    if (st.empty()) return nullptr;
    return last ? &st.back() : &st.front();
}

struct Demands {
    std::vector<ColumnDemand> points;
    double vu = 0.0;     // kN
    double p_min = 0.0;  // kN, the smallest pu (0 without points)
};

// Step 2: four points per set, ends i and j with both tables.
Demands column_demands(const DesignPass& dp, std::size_t f) {
    Demands out;
    double p_min = std::numeric_limits<double>::infinity();
    for (const DesignSet& set : dp.sets)
        for (const bool last : {false, true}) {
            const fea::Six* a = end_station(set.min(), f, last);
            const fea::Six* b = end_station(set.max(), f, last);
            double m3 = 0.0, m2 = 0.0;
            for (const fea::Six* s : {a, b})
                if (s) {
                    m3 = std::max(m3, std::abs((*s)[5]));
                    m2 = std::max(m2, std::abs((*s)[4]));
                    out.vu = std::max({out.vu, std::abs((*s)[1]), std::abs((*s)[2])});
                }
            for (const fea::Six* s : {a, b})
                if (s) {
                    out.points.push_back({-(*s)[0], m3, m2});
                    p_min = std::min(p_min, -(*s)[0]);
                }
        }
    out.p_min = out.points.empty() ? 0.0 : p_min;
    return out;
}

// Step 3 for one axis: the magnifier δ over every slender table (SNI 2847 §6.6.4.5).
struct Magnifier {
    double delta = 1.0;
    bool beyond_buckling = false;  // Pu ≥ 0.75·Pc in a slender table
};
Magnifier axis_magnifier(const DesignPass& dp, std::size_t f, std::size_t moment, double lu, double r, double pc75) {
    Magnifier out;
    for (const DesignSet& set : dp.sets)
        for (const SetHalf& t : {set.min(), set.max()}) {
            const auto& st = stations_of(t, f);
            if (st.empty()) continue;
            const double m1 = st.front()[moment], m2 = st.back()[moment];
            const bool first_larger = std::abs(m1) >= std::abs(m2);
            const double ml = first_larger ? m1 : m2, ms = first_larger ? m2 : m1;
            if (!(std::abs(ml) >= 1e-9)) continue;
            const double r12 = -ms / ml;                                // negative in single curvature
            if (lu / r <= std::min(34.0 + 12.0 * r12, 40.0)) continue;  // §6.2.5.1
            const double pu = -(st.front()[0] + st.back()[0]) / 2.0;
            if (!(pu > 0.0)) continue;
            double dt = 5.0;
            if (pu >= pc75) {
                out.beyond_buckling = true;
            } else {
                const double cm = std::min(std::max(0.6 - 0.4 * r12, 0.4), 1.0);
                dt = std::max(cm / (1.0 - pu / pc75), 1.0);
            }
            out.delta = std::max(out.delta, dt);
        }
    return out;
}

struct Arrangement {
    std::uint32_t n = 0;
    double db = 0.0;
    std::pair<double, ColumnDemand> check;
};

struct ColumnData {
    double b = 0.0, h = 0.0, cover = 0.0, tie = 0.0, fc = 0.0, fy = 0.0;
};

// The first count of a size: 1 % of the gross area, in fours above four bars.
std::uint32_t first_bar_count(const ColumnData& m, double db) {
    const double ag = m.b * m.h;
    const std::uint32_t n0 = count_ceil(0.01 * ag / bar_area(db));
    return n0 < 5 ? 4 : (n0 + 3) / 4 * 4;
}

// Whether n bars of db may be tried: the count limit, 6 % and the clear spacing (§25.2.3). Each
// stops every larger count of the size too.
bool bar_count_allowed(const ColumnData& m, double db, std::uint32_t n) {
    if (n >= k_count_limit) return false;
    const double ag = m.b * m.h, ab = bar_area(db);
    if (n * ab / ag > k_rho_max) return false;
    const double clear = (std::min(m.b, m.h) - 2.0 * (m.cover + m.tie + db / 2.0)) / std::max(n / 4, 1u) - db;
    return !(clear < std::max(1.5 * db, 40.0) - 1e-9);
}

// The u and the v coordinates of the bars of rect_bar_positions.
struct BarCoordinates {
    std::vector<double> u, v;
};
BarCoordinates bar_coordinates(double b, double h, double e, std::uint32_t n) {
    const auto pos = rect_bar_positions(b, h, e, n);
    BarCoordinates out;
    out.u.reserve(pos.size());
    out.v.reserve(pos.size());
    for (const auto& [u, v] : pos) {
        out.u.push_back(u);
        out.v.push_back(v);
    }
    return out;
}

// The moment strength of a curve at axial load pu, read as curve_moment_at reads it with the
// pairs before `first` skipped (none of them brackets pu).
double curve_moment_from(const StrengthCurve& c, double pu, std::size_t first) {
    if (!(pu < c.p_max)) return 0.0;
    for (std::size_t i = first; i + 1 < c.points.size(); ++i) {
        const auto [p1, m1] = c.points[i];
        const auto [p2, m2] = c.points[i + 1];
        if ((p2 - pu) * (p1 - pu) <= 0.0 && std::abs(p2 - p1) > 1e-12) return m1 + (pu - p1) * (m2 - m1) / (p2 - p1);
    }
    return 0.0;
}

// One curve read at many axial loads: reach[i] is the largest P of points 0 … i + 1, so a load
// above it is bracketed by no pair up to i, and the scan starts at the first pair that reaches it.
struct CurveReader {
    const StrengthCurve* c = nullptr;  // not owned
    std::vector<double> reach;

    explicit CurveReader(const StrengthCurve& curve) : c(&curve) {
        const auto& pts = curve.points;
        double top = pts.empty() ? 0.0 : pts[0].first;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const double p = pts[i + 1].first;
            top = std::isnan(p) || std::isnan(top) ? std::numeric_limits<double>::infinity() : std::max(top, p);
            reach.push_back(top);
        }
    }
    double moment_at(double pu) const {
        const auto first = std::lower_bound(reach.begin(), reach.end(), pu) - reach.begin();
        return curve_moment_from(*c, pu, std::size_t(first));
    }
};

// The load-contour ratio of one demand point against the two curves (SNI 2847 §22.4, biaxial).
double demand_ratio(const ColumnDemand& dm, const CurveReader& c3, const CurveReader& c2) {
    const double m3 = c3.moment_at(dm.pu), m2 = c2.moment_at(dm.pu);
    const double axial = dm.pu / c3.c->p_max;
    if (dm.pu > c3.c->p_max || !(m3 > 0.0) || !(m2 > 0.0)) return std::max(axial, 1.01);
    return std::max(std::pow(std::pow(dm.mu2 / m2, 1.15) + std::pow(dm.mu3 / m3, 1.15), 1.0 / 1.15), axial);
}

// Whether demand_ratio is at most 1, without the powers where the moment ratios settle it: either
// above 1 exceeds it, and a sum of at most 1 bounds the contour (x^1.15 ≤ x below 1).
bool demand_passes(const ColumnDemand& dm, const CurveReader& c3, const CurveReader& c2) {
    const double m3 = c3.moment_at(dm.pu), m2 = c2.moment_at(dm.pu);
    if (dm.pu > c3.c->p_max || !(m3 > 0.0) || !(m2 > 0.0)) return false;
    const double x = dm.mu2 / m2, y = dm.mu3 / m3;
    if (!(x <= 1.0) || !(y <= 1.0)) return false;
    const double axial = dm.pu / c3.c->p_max;
    if (x + y <= 1.0) return axial <= 1.0;
    return std::max(std::pow(std::pow(x, 1.15) + std::pow(y, 1.15), 1.0 / 1.15), axial) <= 1.0;
}

// Where the demand points of a search are read first.
struct DemandOrder {
    std::size_t top = 0;    // the point of the largest axial load: none passes at or above φPn,max
    std::size_t first = 0;  // the point that failed last: a layout of a little more steel most
                            // often fails where the last one did
};

// Whether column_pmm_check of n bars of db would pass (ratio ≤ 1), stopping at the first demand
// point that fails.
bool arrangement_passes(const ColumnData& m, std::span<const ColumnDemand> demands, std::uint32_t n, double db,
                        DemandOrder& order) {
    const BarCoordinates bars = bar_coordinates(m.b, m.h, m.cover + m.tie + db / 2.0, n);
    const double ab = bar_area(db);
    const StrengthCurve s3 = rect_strength_curve(m.h, m.b, bars.u, ab, m.fc, m.fy, false);
    if (demands.empty()) return true;
    // settled before the second curve when the largest axial load reaches the axial strength
    if (!(demands[order.top].pu < s3.p_max)) return false;
    const StrengthCurve s2 = rect_strength_curve(m.b, m.h, bars.v, ab, m.fc, m.fy, false);
    const CurveReader c3(s3), c2(s2);
    for (std::size_t k = 0; k < demands.size(); ++k) {
        const std::size_t i = (order.first + k) % demands.size();
        if (!demand_passes(demands[i], c3, c2)) {
            order.first = i;
            return false;
        }
    }
    return true;
}

// The demand point of the largest axial load (the first on a tie), or none.
std::size_t largest_axial_point(std::span<const ColumnDemand> demands) {
    std::size_t k = 0;
    for (std::size_t i = 1; i < demands.size(); ++i)
        if (demands[i].pu > demands[k].pu) k = i;
    return k;
}

// Of each size the smallest passing count, and of those the one of least steel (the earlier size
// on equal steel), or none. The counts of all sizes are tried together in order of steel area,
// the earlier size first on equal area: the first that passes is that arrangement, and nothing of
// more steel is checked.
std::optional<Arrangement> search_by_steel_area(const ColumnData& m, std::span<const ColumnDemand> demands,
                                                std::span<const double> sizes) {
    struct Next {
        std::uint32_t n = 0;
        bool open = false;  // a count of this size is still to be tried
    };
    std::vector<Next> next(sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        next[k].n = first_bar_count(m, sizes[k]);
        next[k].open = bar_count_allowed(m, sizes[k], next[k].n);
    }
    DemandOrder order;
    order.top = order.first = largest_axial_point(demands);
    for (;;) {
        std::optional<std::size_t> pick;
        for (std::size_t k = 0; k < sizes.size(); ++k)
            if (next[k].open && (!pick || next[k].n * bar_area(sizes[k]) < next[*pick].n * bar_area(sizes[*pick])))
                pick = k;
        if (!pick) return std::nullopt;
        const double db = sizes[*pick];
        Next& t = next[*pick];
        if (arrangement_passes(m, demands, t.n, db, order))
            return Arrangement{t.n, db, column_pmm_check(m.b, m.h, m.cover, m.tie, demands, m.fc, m.fy, t.n, db)};
        t.n += 4;
        t.open = bar_count_allowed(m, db, t.n);
    }
}

// Step 9, design mode: of each size the smallest passing count, the one of least steel kept (the
// earlier size on equal steel); the 6 % fallback of the last size when none passes.
Arrangement choose_bars(const ColumnData& m, std::span<const ColumnDemand> demands, std::span<const double> sizes) {
    if (const auto a = search_by_steel_area(m, demands, sizes)) return *a;
    const double db = sizes.back(), ab = bar_area(db);
    const std::uint32_t n = std::max(4u, 4 * (count_floor(0.06 * m.b * m.h / ab) / 4));
    return {n, db, column_pmm_check(m.b, m.h, m.cover, m.tie, demands, m.fc, m.fy, n, db)};
}

void add_line(ColumnDesign& c, std::string q, std::string f, std::string s, std::string r) {
    c.lines.push_back({std::move(q), std::move(f), std::move(s), std::move(r)});
}

}  // namespace

// ---------------------------------------------------------------- bars and strength

std::vector<std::pair<double, double>> rect_bar_positions(double b, double h, double e, std::uint32_t n) {
    const double u = h / 2.0 - e, v = b / 2.0 - e;
    const std::uint32_t m = std::clamp(n, 4u, k_count_limit);
    std::vector<std::pair<double, double>> out{{-u, -v}, {u, -v}, {u, v}, {-u, v}};
    out.reserve(m);
    const std::uint32_t g = m - 4;
    const double share = u + v > 0.0 ? u / (u + v) : 0.0;
    const std::uint32_t nu = std::min(g / 2, round_count(g / 2.0 * share));
    for (std::uint32_t w = 1; w <= nu; ++w) {
        const double x = 2.0 * u * w / (nu + 1) - u;
        out.push_back({x, -v});
        out.push_back({x, v});
    }
    const std::uint32_t nv = (g - 2 * nu) / 2;
    for (std::uint32_t k = 1; k <= nv; ++k) {
        const double y = 2.0 * v * k / (nv + 1) - v;
        out.push_back({-u, y});
        out.push_back({u, y});
    }
    if (out.size() < m) out.push_back({0.0, 0.0});
    return out;
}

StrengthCurve rect_strength_curve(double depth, double width, std::span<const double> ys, double ab, double fc,
                                  double fy, bool nominal) {
    StrengthCurve c;
    const double b1 = beta1(fc);
    const double as = ys.size() * ab;
    const double po = as * fy + (width * depth - as) * 0.85 * fc;
    c.p_max = (nominal ? 0.80 : 0.52) * po / 1000.0;  // §22.4.2.1: 0.80·φ·Po, φ = 0.65
    double dt = -std::numeric_limits<double>::infinity();
    for (const double y : ys) dt = std::max(dt, depth / 2.0 - y);
    const double ey = fy / k_es;
    c.points.reserve(121);
    c.points.push_back({-0.9 * fy * as / 1000.0, 0.0});
    // (k/120)^1.5 of the neutral-axis depths, the same for every curve
    static const std::array<double, 121> steps = [] {
        std::array<double, 121> t{};
        for (int k = 1; k <= 120; ++k) t[std::size_t(k)] = std::pow(k / 120.0, 1.5);
        return t;
    }();
    for (int k = 1; k <= 120; ++k) {
        const double cn = 1.6 * depth * steps[std::size_t(k)];
        const double a = std::min(b1 * cn, depth);
        const double cc = 0.85 * fc * a * width;
        double n = cc, mom = cc * (depth / 2.0 - a / 2.0);
        for (const double y : ys) {
            const double di = depth / 2.0 - y;
            double fs = std::clamp(k_es * 0.003 * (cn - di) / cn, -fy, fy);
            if (di < a) fs -= 0.85 * fc;  // concrete displaced by the bar
            n += fs * ab;
            mom += fs * ab * y;
        }
        double phi = 1.0;
        if (!nominal) {
            const double et = 0.003 * (dt - cn) / cn;
            phi = et <= ey ? 0.65 : et >= ey + 0.003 ? 0.90 : 0.65 + 0.25 * (et - ey) / 0.003;  // §21.2.2
        }
        c.points.push_back({std::min(phi * n / 1000.0, c.p_max), std::max(phi * mom / 1e6, 0.0)});
    }
    return c;
}

double curve_moment_at(const StrengthCurve& c, double pu) { return curve_moment_from(c, pu, 0); }

std::pair<double, double> rect_column_strength(double pu, double depth, double width, std::span<const double> ys,
                                               double ab, double fc, double fy, bool nominal) {
    const StrengthCurve c = rect_strength_curve(depth, width, ys, ab, fc, fy, nominal);
    return {curve_moment_at(c, pu), c.p_max};
}

std::pair<double, ColumnDemand> column_pmm_check(double b, double h, double cover, double tie_d,
                                                 std::span<const ColumnDemand> demands, double fc, double fy,
                                                 std::uint32_t n, double db) {
    const BarCoordinates bars = bar_coordinates(b, h, cover + tie_d + db / 2.0, n);
    const double ab = bar_area(db);
    // one curve per axis for every demand point
    const StrengthCurve c3 = rect_strength_curve(h, b, bars.u, ab, fc, fy, false);
    const StrengthCurve c2 = rect_strength_curve(b, h, bars.v, ab, fc, fy, false);
    const CurveReader r3(c3), r2(c2);
    std::pair<double, ColumnDemand> worst{0.0, {}};
    bool any = false;
    for (const ColumnDemand& dm : demands) {
        const double r = demand_ratio(dm, r3, r2);
        if (!any || r > worst.first) worst = {r, dm};
        any = true;
    }
    return worst;
}

// ---------------------------------------------------------------- the column step

void design_rc_column(const DesignPass& dp, std::size_t f, double fc, DesignResults& d) {
    const Project& p = dp.p;
    const PFrame& fr = p.frames[f];
    const FrameSection& sec = p.sections[fr.section];
    const auto& rect = std::get<shape::Rect>(sec.shape);
    const Rebar& rb = sec.rebar;
    const DesignPrefs& prefs = p.design;
    const bool check = rb.mode == RebarMode::Check;

    ColumnData m{rect.b, rect.h, prefs.cover_column, check ? rb.d_stirrup : prefs.d_stirrup, fc, prefs.fy_main};
    const double fyt = prefs.fy_stirrup;
    const double ec = analysis_material(p.materials[sec.material]).e / 1000.0;
    ColumnDesign c;
    c.frame = f;
    c.section = fr.section;
    c.b = m.b;
    c.h = m.h;
    c.tie_d = m.tie;

    // inputs that would make counts or strengths meaningless
    const double bar = check ? rb.d_main : (prefs.auto_dia ? k_bar_candidates[0] : prefs.d_column);
    const double edge = m.cover + m.tie + bar / 2.0;
    const std::pair<const char*, double> inputs[] = {{"b", m.b},
                                                     {"h", m.h},
                                                     {"fy", m.fy},
                                                     {"fyt", fyt},
                                                     {"Ec", ec},
                                                     {"Ø sengkang", m.tie},
                                                     {"Ø tulangan", bar},
                                                     {"s sengkang", check ? rb.s_stirrup : 1.0},
                                                     {"b/2 − (selimut + Øs + db/2)", std::min(m.b, m.h) / 2.0 - edge}};
    for (const auto& [what, value] : inputs)
        if (!(value > 0.0) || !std::isfinite(value)) {
            c.note = bad_input_note(what, value);
            c.bar_d = bar;
            c.ratio = k_ratio_no_size;
            d.ratios[f] = c.ratio;
            d.columns.push_back(std::move(c));
            return;
        }

    // 2. demand points
    Demands dm = column_demands(dp, f);
    // 3. slenderness, k = 1, EI = 0.4·Ec·Ig/(1 + βdns) with βdns = 0.6 (§6.6.4.4.4)
    const PFrame& pf = p.frames[f];
    const double lu = 1000.0 * norm(p.joints[pf.j].pos - p.joints[pf.i].pos);
    const double pi2 = std::numbers::pi * std::numbers::pi;
    const double pc3 = 0.75 * pi2 * (0.4 * ec * m.b * m.h * m.h * m.h / 12.0 / 1.6) / (lu * lu) / 1000.0;
    const double pc2 = 0.75 * pi2 * (0.4 * ec * m.h * m.b * m.b * m.b / 12.0 / 1.6) / (lu * lu) / 1000.0;
    c.klr = std::max({lu / (0.3 * m.h), lu / (0.3 * m.b), 0.0});
    const Magnifier mag3 = axis_magnifier(dp, f, 5, lu, 0.3 * m.h, pc3);
    const Magnifier mag2 = axis_magnifier(dp, f, 4, lu, 0.3 * m.b, pc2);
    c.delta3 = mag3.delta;
    c.delta2 = mag2.delta;
    // 4. magnified moments with the minimum eccentricity 15 + 0.03h (§6.6.4.5.4)
    for (ColumnDemand& q : dm.points) {
        if (c.delta3 > 1.0) q.mu3 = c.delta3 * std::max(q.mu3, std::max(q.pu, 0.0) * (15.0 + 0.03 * m.h) / 1000.0);
        if (c.delta2 > 1.0) q.mu2 = c.delta2 * std::max(q.mu2, std::max(q.pu, 0.0) * (15.0 + 0.03 * m.b) / 1000.0);
    }

    // 9. bars
    Arrangement arr;
    if (check) {
        arr = {rb.col_bars, rb.d_main,
               column_pmm_check(m.b, m.h, m.cover, m.tie, dm.points, m.fc, m.fy, rb.col_bars, rb.d_main)};
    } else if (prefs.auto_dia) {
        arr = choose_bars(m, dm.points, k_bar_candidates);
    } else {
        const double only[] = {prefs.d_column};
        arr = choose_bars(m, dm.points, only);
    }
    const double ab = bar_area(arr.db), ag = m.b * m.h;

    // 10. ties and shear
    const double small = std::min(m.b, m.h);
    if (check) {
        c.tie_s = rb.s_stirrup;
    } else {
        double s0 = std::min({16.0 * arr.db, 48.0 * m.tie, small});  // §25.7.2.1
        if (ductility_level(prefs) == k_srpmm)
            s0 = std::min({s0, 8.0 * arr.db, small / 2.0, 200.0});  // §18.4.3.3
        else if (special_frame(prefs))
            s0 = std::min({s0, small / 4.0, 6.0 * arr.db, 150.0});  // §18.7.5.3
        c.tie_s = std::max(25.0 * std::floor(s0 / 25.0), 75.0);
    }
    const double dd = m.h - (m.cover + m.tie + arr.db / 2.0);
    const double nu = 1000.0 * dm.p_min;  // N, the least compression; negative in tension
    const double sq = shear_root(m.fc);
    // §22.5.6.1 with compression, §22.5.7.1 with axial tension (not below 0)
    const double vc = nu >= 0.0 ? 0.17 * (1.0 + nu / (14.0 * ag)) * sq * m.b * dd / 1000.0
                                : std::max(0.17 * (1.0 + nu / (3.5 * ag)) * sq * m.b * dd / 1000.0, 0.0);
    const double vs = dd * 2.0 * bar_area(m.tie) * fyt / c.tie_s / 1000.0;
    const double shear = dm.vu / (0.75 * (vc + vs));

    // 11. ratio, note, lines
    const double pm = arr.check.first;
    c.ratio = std::max(pm, shear);
    const bool beyond = mag3.beyond_buckling || mag2.beyond_buckling;
    if (beyond) c.ratio = std::max(c.ratio, k_ratio_no_size);
    c.rho = arr.n * ab / ag;
    if (c.rho > k_rho_max)
        c.note = "ρ > 6% — perbesar penampang";
    else if (c.ratio > 1.0)
        c.note = "Tidak memenuhi";
    if (c.delta3 > 1.0 || c.delta2 > 1.0) {
        if (!c.note.empty()) c.note += "; ";
        c.note +=
            "kelangsingan kLu/r = " + fixed(c.klr, 0) + ": δns = " + fixed(c.delta3, 2) + " / " + fixed(c.delta2, 2);
    }
    if (beyond) {
        if (!c.note.empty()) c.note += "; ";
        c.note += "Pu ≥ 0,75Pc: kolom melampaui beban tekuknya (§6.6.4.5)";
    }
    const ColumnDemand& g = arr.check.second;
    c.pu = g.pu;
    c.mu3 = g.mu3;
    c.mu2 = g.mu2;
    c.vu = dm.vu;
    c.bar_d = arr.db;
    c.n_bars = arr.n;
    add_line(c, "Pu, Mu3, Mu2", "kombinasi kritis", "",
             fixed(g.pu, 1) + " kN, " + fixed(g.mu3, 1) + " kNm, " + fixed(g.mu2, 1) + " kNm");
    add_line(c, "φPn,maks", "0.8φ[0.85fc'(Ag−Ast)+fy Ast]  [§22.4.2]",
             "Ag=" + fixed(ag, 0) + ", Ast=" + fixed(arr.n * ab, 0),
             fixed(0.52 * (0.85 * m.fc * (ag - arr.n * ab) + arr.n * m.fy * ab) / 1000.0, 1) + " kN");
    add_line(c, "Rasio PMM", "[(Mu3/φMn3)^1.15 + (Mu2/φMn2)^1.15]^(1/1.15) (kontur beban)", "kompatibilitas regangan",
             fixed(pm, 3));
    add_line(c, "ρ", "Ast/Ag (1%–6%)", std::to_string(arr.n) + "·" + fixed(ab, 0) + "/" + fixed(ag, 0),
             fixed(100.0 * c.rho, 2) + " %");
    add_line(c, "Sengkang", "s ≤ min(b/4, 6db, 150) (SRPMK)",
             "Vu=" + fixed(dm.vu, 1) + " kN, φVc=" + fixed(0.75 * vc, 1) + " kN",
             stirrup_symbol(prefs) + fixed(m.tie, 0) + "-" + fixed(c.tie_s, 0));
    d.ratios[f] = c.ratio;
    d.columns.push_back(std::move(c));
}

void column_lines_follow_record(const Project& p, ColumnDesign& c) {
    if (c.n_bars == 0 || c.section >= p.sections.size() || p.sections[c.section].material >= p.materials.size()) return;
    const double fc = p.materials[p.sections[c.section].material].strength / 1000.0;
    const double ab = bar_area(c.bar_d), ag = c.b * c.h;
    const ColumnDemand governing{c.pu, c.mu3, c.mu2};
    const double pm = column_pmm_check(c.b, c.h, p.design.cover_column, c.tie_d, std::span(&governing, 1), fc,
                                       p.design.fy_main, c.n_bars, c.bar_d)
                          .first;
    // the ratio taken with the record's own ties: a larger hoop than the one designed with
    // moves the bars inwards
    if (pm > c.ratio) {
        c.ratio = pm;
        if (pm > 1.0 && c.note.empty()) c.note = "Tidak memenuhi";
    }
    const std::string bars = std::to_string(c.n_bars) + "D" + fixed(c.bar_d, 0);
    const auto legs = [](std::uint32_t n) { return std::to_string(std::max<std::uint32_t>(n, 2)); };
    const std::string sym = stirrup_symbol(p.design);
    std::string ties =
        sym + fixed(c.tie_d, 0) + "-" + fixed(c.tie_s, 0) + ", " + legs(c.legs_u) + " × " + legs(c.legs_v) + " kaki";
    if (c.lo > 0.0) ties += " (lo: " + sym + fixed(c.tie_d, 0) + "-" + fixed(c.so, 0) + ")";
    for (CheckLine& l : c.lines) {
        if (l.quantity == "φPn,maks")
            l = {l.quantity, l.formula, "Ag=" + fixed(ag, 0) + ", Ast=" + fixed(c.n_bars * ab, 0) + " (" + bars + ")",
                 fixed(0.52 * (0.85 * fc * (ag - c.n_bars * ab) + c.n_bars * p.design.fy_main * ab) / 1000.0, 1) +
                     " kN"};
        else if (l.quantity == "Rasio PMM")
            l = {l.quantity, l.formula, bars + ", Pu=" + fixed(c.pu, 1) + " kN", fixed(pm, 3)};
        else if (l.quantity == "ρ")
            l = {l.quantity, l.formula, std::to_string(c.n_bars) + "·" + fixed(ab, 0) + "/" + fixed(ag, 0),
                 fixed(100.0 * c.rho, 2) + " %"};
        else if (l.quantity == "Sengkang")
            l.result = ties;
    }
    // the check that gives the member its ratio
    std::string check = "PMM";
    if (!(pm >= c.ratio - 5e-4)) {
        if (c.note.find("Ash kurang") != std::string::npos)
            check = "Pengekangan Ash";
        else if (c.note.find("Ve melebihi") != std::string::npos)
            check = "Geser Ve";
        else if (c.note.find("kolom melampaui beban tekuknya") != std::string::npos)
            check = "Kelangsingan";
        else
            check = "Geser";
    }
    std::erase_if(c.lines, [](const CheckLine& l) { return l.quantity == "Rasio"; });
    c.lines.push_back({"Rasio", "terbesar dari semua pemeriksaan", check + ", " + bars,
                       fixed(c.ratio, 3) + (c.ratio <= 1.0 ? " — memenuhi" : " — TIDAK memenuhi")});
}

std::vector<std::pair<double, double>> column_interaction_curve(const Project& p, const ColumnDesign& c) {
    std::vector<std::pair<double, double>> out;
    if (c.section >= p.sections.size() || p.sections[c.section].material >= p.materials.size()) return out;
    const double fc = p.materials[p.sections[c.section].material].strength / 1000.0;
    const double fy = p.design.fy_main;
    const auto pos = rect_bar_positions(c.b, c.h, p.design.cover_column + c.tie_d + c.bar_d / 2.0, c.n_bars);
    std::vector<double> us;
    for (const auto& bar : pos) us.push_back(bar.first);
    const double ab = bar_area(c.bar_d);
    const StrengthCurve curve = rect_strength_curve(c.h, c.b, us, ab, fc, fy, false);
    const double pt = -0.9 * fy * pos.size() * ab / 1000.0;
    out.reserve(41);
    for (int i = 0; i <= 40; ++i) {
        const double pi = pt + i * (curve.p_max - pt) / 40.0;
        out.push_back({pi, curve_moment_at(curve, pi)});
    }
    return out;
}

// ---------------------------------------------------------------- tie layout

std::vector<double> supported_bar_positions(std::span<const double> p, double db, bool special) {
    const std::size_t m = p.size();
    if (m <= 2) return {};
    std::vector<bool> sup(m);
    for (std::size_t k = 0; k < m; ++k) sup[k] = k % 2 == 0 || k == m - 1;
    // §25.7.2.3: no unsupported bar farther than 150 mm clear from a supported one
    for (std::size_t k = 1; k + 1 < m; ++k)
        if (!sup[k] && (p[k] - p[k - 1] - db > 150.0 || p[k + 1] - p[k] - db > 150.0)) sup[k] = true;
    // §18.7.5.2: supported bars of special frames at most 350 mm apart
    if (special)
        for (std::size_t i = 0; i + 1 < m;) {
            std::size_t j = i + 1;
            while (j < m && !sup[j]) ++j;
            if (j >= m) break;
            if (p[j] - p[i] > 350.0)
                for (std::size_t k = i + 1; k < j; ++k) sup[k] = true;
            i = j;
        }
    std::vector<double> out;
    for (std::size_t k = 1; k + 1 < m; ++k)
        if (sup[k]) out.push_back(p[k]);
    return out;
}

void layout_column_ties(ColumnDesign& c, double e, bool special, std::uint32_t min_legs) {
    const double u = c.h / 2.0 - e, v = c.b / 2.0 - e;
    std::vector<double> side_a, side_b;
    for (const auto& [bu, bv] : rect_bar_positions(c.b, c.h, e, c.n_bars)) {
        if (std::abs(bv + v) < 1e-6) side_a.push_back(bu);
        if (std::abs(bu + u) < 1e-6) side_b.push_back(bv);
    }
    auto side = [&](std::vector<double>& list) {
        std::sort(list.begin(), list.end());
        std::vector<double> out = supported_bar_positions(list, c.bar_d, special);
        for (std::size_t k = 1; k + 1 < list.size() && out.size() + 2 < min_legs; ++k) {
            const bool present =
                std::any_of(out.begin(), out.end(), [&](double x) { return std::abs(x - list[k]) < 1e-6; });
            if (!present) out.push_back(list[k]);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    c.crossties_u = side(side_a);
    c.crossties_v = side(side_b);
    c.legs_u = std::uint32_t(c.crossties_u.size()) + 2;
    c.legs_v = std::uint32_t(c.crossties_v.size()) + 2;
    c.legs = std::max(c.legs, std::min(c.legs_u, c.legs_v));
}

// ---------------------------------------------------------------- column summary

SectionSketch column_design_text(const ColumnDesign& c, double cover, const std::string& name,
                                 std::string_view tie_symbol) {
    SectionSketch s;
    for (const auto& [u, v] : rect_bar_positions(c.b, c.h, cover + c.tie_d + c.bar_d / 2.0, c.n_bars))
        s.bars.push_back({v, u, c.bar_d});
    s.crossties_u = c.crossties_u;
    s.crossties_v = c.crossties_v;
    s.title = name + " — " + fixed(c.b, 0) + "×" + fixed(c.h, 0);
    s.b = c.b;
    s.h = c.h;
    s.cover = cover;
    s.tie_d = c.tie_d;
    const auto [ff, uf] = format_quantity(QuantityKind::Force);
    const auto [fm, um] = format_quantity(QuantityKind::Moment);
    const auto legs = [](std::uint32_t n) { return std::to_string(n < 3 ? 2u : n); };
    s.lines.push_back(std::to_string(c.n_bars) + "D" + fixed(c.bar_d, 0) + " · ρ = " + fixed(100.0 * c.rho, 2) +
                      " % · sengkang " + std::string(tie_symbol) + fixed(c.tie_d, 0) + "-" + fixed(c.tie_s, 0) + " (" +
                      legs(c.legs_v) + " × " + legs(c.legs_u) + " kaki)");
    s.lines.push_back("Pu " + format_number(c.pu * ff) + " " + uf + " · Mu3 " + format_number(c.mu3 * fm) + " · Mu2 " +
                      format_number(c.mu2 * fm) + " " + um + " · Vu " + format_number(c.vu * ff) + " " + uf);
    if (c.so > 0.0)
        s.lines.push_back("Daerah lo = " + fixed(c.lo, 0) + " mm: " + std::string(tie_symbol) + fixed(c.tie_d, 0) +
                          "-" + fixed(c.so, 0) + "; Ash perlu/ada " + fixed(c.ash_req, 0) + "/" + fixed(c.ash_prov, 0) +
                          " mm²");
    if (c.klr > 0.0)
        s.lines.push_back("k·lu/r = " + fixed(c.klr, 1) + " · δns = " + fixed(c.delta3, 2) + " / " +
                          fixed(c.delta2, 2));
    s.lines.push_back("Rasio " + fixed(c.ratio, 3) + " " + (c.ratio <= 1.0 ? "— memenuhi" : "— TIDAK memenuhi"));
    return s;
}

}  // namespace tavik
