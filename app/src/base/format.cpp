/*
 * Turns numbers into text and supplies the factors and labels of the display units. The
 * fixed-decimal forms all end in append_fixed, exponent_text tidies printf output, and
 * format_number picks between the two by magnitude. format_quantity reads the two unit globals on
 * every call, so a changed unit shows at the next call while stored values stay as they are. The
 * report conversions ignore those globals and go by the system passed in.
 */
#include "base/format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace tavik {

namespace {

std::string non_finite(double x) { return std::isnan(x) ? "NaN" : (x > 0 ? "inf" : "-inf"); }

}  // namespace

void append_fixed(std::string& out, double x, int decimals) {
    if (!std::isfinite(x)) {
        out += non_finite(x);
        return;
    }
    char buf[400];  // room for the largest double in fixed form
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    // The largest double has 309 integer digits, so only a very large decimal count can overrun
    // the buffer; the text is then a single question mark.
    if (r.ec != std::errc()) {
        out += '?';
        return;
    }
    const char* from = buf;
    // The sign is dropped when only zeros and the point follow it: -0.004 at two decimals loses
    // it, while -0.01 keeps it because of the 1.
    if (buf[0] == '-' &&
        std::string_view(buf + 1, std::size_t(r.ptr - buf - 1)).find_first_not_of("0.") == std::string_view::npos)
        ++from;  // no "-0.00"
    out.append(from, std::size_t(r.ptr - from));
}

std::string fixed(double x, int decimals) {
    std::string s;
    append_fixed(s, x, decimals);
    return s;
}

std::string fixed0(double x) { return fixed(x, 0); }

// Rounding comes first because to_chars settles exact ties to even and would turn 2.5 into "2".
std::string whole_number(double x) { return fixed(std::round(x), 0); }

std::string one_based(std::size_t index) { return std::to_string(index + 1); }

std::string exponent_text(double x, int digits) {
    if (!std::isfinite(x)) return non_finite(x);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*e", digits, x);
    std::string s(buf, n > 0 ? std::size_t(n) : 0);
    const auto e = s.find('e');
    if (e == std::string::npos) return s;
    const std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool neg = false;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
        neg = exp[0] == '-';
        exp.erase(0, 1);
    }
    // printf writes at least two exponent digits, so "1.235e+05" becomes "1.235e5"; an exponent of
    // all zeros becomes a single 0.
    const auto nz = exp.find_first_not_of('0');
    exp = nz == std::string::npos ? "0" : exp.substr(nz);
    return mant + "e" + (neg && exp != "0" ? "-" : "") + exp;
}

// ---------------------------------------------------------------- display units

std::uint8_t force_unit = 0;
std::uint8_t length_unit = 0;

// Compound factors come from the base ones. With tf and cm, a moment takes 0.10197 × 100, about
// 10.197 per kN·m; with N and mm, a pressure takes 1000 / 1000000 = 0.001 per kN/m². Length
// expects metres and LengthMm millimetres, so the wrong kind is off by a thousand.
std::pair<double, std::string> format_quantity(QuantityKind kind) {
    static constexpr std::array<double, 4> force_factor{1.0, 1000.0, 101.97162129779284, 0.10197162129779283};
    static constexpr std::array<const char*, 4> force_label{"kN", "N", "kgf", "tf"};
    static constexpr std::array<double, 3> len_m{1.0, 100.0, 1000.0};
    static constexpr std::array<double, 3> len_m2{1.0, 10000.0, 1000000.0};
    static constexpr std::array<double, 3> len_mm{0.001, 0.1, 1.0};
    static constexpr std::array<const char*, 3> len_label{"m", "cm", "mm"};
    // An unknown force unit falls back to kN, whereas the length unit wraps round, so 4 means cm.
    const std::size_t fu = force_unit < 4 ? force_unit : 0;
    const std::size_t lu = length_unit % 3;
    const double f = force_factor[fu];
    const std::string fl = force_label[fu];
    const std::string ll = len_label[lu];
    switch (kind) {
        case QuantityKind::Force:
            return {f, fl};
        case QuantityKind::Moment:
            return {f * len_m[lu], fl + "\u00b7" + ll};
        case QuantityKind::LineLoad:
            return {f / len_m[lu], fl + "/" + ll};
        case QuantityKind::Pressure:
            return {f / len_m2[lu], fl + "/" + ll + "\u00b2"};
        case QuantityKind::Length:
            return {len_m[lu], ll};
        case QuantityKind::LengthMm:
            return {len_mm[lu], ll};
    }
    return {1.0, ""};
}

// The bands are chosen from the magnitude before rounding, so 99.996 still gets two decimals and
// reads "100.00".
std::string format_number(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    const double m = std::fabs(x);
    if (m < 1e-9) return "0.00";
    if (m < 1e-5) return exponent_text(x, 3);
    if (m < 0.01) return fixed(x, 5);
    if (m < 100.0) return fixed(x, 2);
    if (m < 1000.0) return fixed(x, 1);
    if (m < 100000.0) return fixed(x, 0);
    return exponent_text(x, 3);
}

// One tf is 9.80665 kN, so 98.0665 kN gives 10 tf.
double to_mks_force(double kn, DisplayUnits units) { return units == DisplayUnits::MKS ? kn / 9.80665 : kn; }
double to_mks_pressure(double kpa, DisplayUnits units) {
    return units == DisplayUnits::MKS ? kpa * 1000.0 / 9.80665 : kpa;
}

std::string stored_number_text(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", x);
    return buf;
}

}  // namespace tavik
