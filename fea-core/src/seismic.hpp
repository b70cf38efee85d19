// SNI 1726:2019 seismic design values: site coefficients Fa/Fv, SDS/SD1, corner periods,
// importance factor, seismic design category, the design response spectrum and Cu.
// Pure functions; accelerations in g, periods in s.
#pragma once

#include "model.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace fea {

struct SiteCoefficients {
    double fa = 0.0;   // short-period site coefficient Fa
    double fv = 0.0;   // long-period site coefficient Fv
    double sms = 0.0;  // g, Fa · Ss
    double sm1 = 0.0;  // g, Fv · S1
    double sds = 0.0;  // g, 2/3 · SMS
    double sd1 = 0.0;  // g, 2/3 · SM1
    double t0 = 0.0;   // s, 0.2 · SD1 / SDS (0 when SDS is not positive)
    double ts = 0.0;   // s, SD1 / SDS (0 when SDS is not positive)
    double tl = 0.0;   // s, long-period transition period
    double ie = 1.0;   // seismic importance factor
    char sdc = 'A';    // seismic design category 'A' … 'F'
};

// (period s, spectral acceleration g), ascending period
using SpectrumPoint = std::pair<double, double>;

SiteCoefficients site_coefficients(const SeismicInput& input);

// Samples 0, T0, TS and `steps` equal steps from TS to t_max; all zero when SDS is not positive.
std::vector<SpectrumPoint> design_spectrum(const SiteCoefficients& c, double t_max, std::size_t steps);

// Cu of SNI 1726 Table 17, interpolated on SD1.
double cu_coefficient(const SiteCoefficients& c);

}  // namespace fea
