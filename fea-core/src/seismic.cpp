#include "seismic.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace fea {

namespace {

constexpr std::size_t n_site_classes = 5;
using SiteRow = std::array<double, n_site_classes>;

// SNI 1726:2019 Table 6, rows Ss ≤ 0.25 … ≥ 1.5, columns SA … SE
constexpr std::array<double, 6> fa_rows = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5};
constexpr std::array<SiteRow, 6> fa_table = {{
    {0.8, 0.9, 1.3, 1.6, 2.4},
    {0.8, 0.9, 1.3, 1.4, 1.7},
    {0.8, 0.9, 1.2, 1.2, 1.3},
    {0.8, 0.9, 1.2, 1.1, 1.1},
    {0.8, 0.9, 1.2, 1.0, 0.9},
    {0.8, 0.9, 1.2, 1.0, 0.8},
}};

// SNI 1726:2019 Table 7, rows S1 ≤ 0.1 … ≥ 0.6
constexpr std::array<double, 6> fv_rows = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
constexpr std::array<SiteRow, 6> fv_table = {{
    {0.8, 0.8, 1.5, 2.4, 4.2},
    {0.8, 0.8, 1.5, 2.2, 3.3},
    {0.8, 0.8, 1.5, 2.0, 2.8},
    {0.8, 0.8, 1.5, 1.9, 2.4},
    {0.8, 0.8, 1.5, 1.8, 2.2},
    {0.8, 0.8, 1.4, 1.7, 2.0},
}};

// SNI 1726:2019 Table 17, rows SD1 ≤ 0.1 … ≥ 0.4
constexpr std::array<double, 5> cu_rows = {0.1, 0.15, 0.2, 0.3, 0.4};
constexpr std::array<double, 5> cu_values = {1.7, 1.6, 1.5, 1.4, 1.4};

// Linear interpolation in a table column, held constant outside the first and last rows.
template <std::size_t N, class Entry>
double interpolate_rows(const std::array<double, N>& rows, Entry entry, double p) {
    if (p <= rows[0]) return entry(0);
    for (std::size_t k = 0; k + 1 < N; ++k) {
        if (rows[k + 1] >= p)
            return entry(k) + (p - rows[k]) * (entry(k + 1) - entry(k)) / (rows[k + 1] - rows[k]);
    }
    return entry(N - 1);
}

double site_table(const std::array<double, 6>& rows, const std::array<SiteRow, 6>& table, SiteClass site,
                  double p) {
    const auto col = std::min(static_cast<std::size_t>(site), n_site_classes - 1);
    return interpolate_rows(rows, [&](std::size_t k) { return table[k][col]; }, p);
}

double importance_factor(RiskCategory risk) {
    switch (risk) {
        case RiskCategory::III: return 1.25;
        case RiskCategory::IV: return 1.5;
        default: return 1.0;
    }
}

// SNI 1726:2019 Tables 8 and 9 and §6.5 (S1 ≥ 0.75 gives E, or F for risk category IV)
char design_category(double s1, double sds, double sd1, RiskCategory risk) {
    const bool iv = risk == RiskCategory::IV;
    if (s1 >= 0.75) return iv ? 'F' : 'E';
    auto by = [iv](double v, double b, double c, double d) {
        if (v < b) return 'A';
        if (v < c) return iv ? 'C' : 'B';
        if (v < d) return iv ? 'D' : 'C';
        return 'D';
    };
    return std::max(by(sds, 0.167, 0.33, 0.5), by(sd1, 0.067, 0.133, 0.2));
}

}  // namespace

SiteCoefficients site_coefficients(const SeismicInput& input) {
    SiteCoefficients c;
    c.fa = site_table(fa_rows, fa_table, input.site, input.ss);
    c.fv = site_table(fv_rows, fv_table, input.site, input.s1);
    c.sms = c.fa * input.ss;
    c.sm1 = c.fv * input.s1;
    c.sds = c.sms * 2.0 / 3.0;
    c.sd1 = c.sm1 * 2.0 / 3.0;
    // Without a short-period acceleration there is no plateau to measure the corners from.
    if (c.sds > 0.0) {
        c.t0 = 0.2 * c.sd1 / c.sds;
        c.ts = c.sd1 / c.sds;
    }
    c.tl = input.tl;
    c.ie = importance_factor(input.risk);
    c.sdc = design_category(input.s1, c.sds, c.sd1, input.risk);
    return c;
}

std::vector<SpectrumPoint> design_spectrum(const SiteCoefficients& c, double t_max, std::size_t steps) {
    std::vector<double> periods = {0.0, c.t0, c.ts};
    periods.reserve(steps + 3);
    for (std::size_t i = 1; i <= steps; ++i)
        periods.push_back(i == steps ? t_max : c.ts + static_cast<double>(i) * (t_max - c.ts) / steps);
    // a period that is not a number cannot be ordered, nor plotted
    std::erase_if(periods, [](double t) { return !std::isfinite(t); });
    std::stable_sort(periods.begin(), periods.end());

    std::vector<SpectrumPoint> out;
    out.reserve(periods.size());
    for (double t : periods) {
        if (!out.empty() && std::abs(t - out.back().first) < 1e-12) continue;
        double sa = 0.0;
        if (!(c.sds > 0.0))
            sa = 0.0;
        else if (c.t0 > t)
            sa = (0.6 * t / c.t0 + 0.4) * c.sds;
        else if (t <= c.ts)
            sa = c.sds;
        else if (t <= c.tl)
            sa = c.sd1 / t;
        else
            sa = c.sd1 * c.tl / (t * t);
        out.emplace_back(t, sa);
    }
    return out;
}

double cu_coefficient(const SiteCoefficients& c) {
    return interpolate_rows(cu_rows, [](std::size_t k) { return cu_values[k]; }, c.sd1);
}

}  // namespace fea
