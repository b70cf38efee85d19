// Number text and display units: the screen's number rule, fixed and exponent forms, the
// process-wide display units (GUI thread only) with their factors, and the named tolerances and
// angle factor that the modules share. Stored values are kN, m and mm.
#pragma once

#include "angle.hpp"

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

namespace tavik {

// ---------------------------------------------------------------- tolerances and angles

inline constexpr double k_joint_tol = 1e-4;    // m, joints coincide; levels and coordinates distinct
inline constexpr double k_split_param = 1e-4;  // a point splits a member strictly inside (1e-4, 0.9999)
inline constexpr double k_grid_tol = 0.001;    // m, grid names match coordinates; on a view plane
using fea::k_deg;                              // degrees to radians

// ---------------------------------------------------------------- number text

// Fixed decimals, "3.14" for (3.14159, 2), never "-0.00"; "NaN", "inf", "-inf" for the non-finite.
std::string fixed(double x, int decimals);
// `fixed(x, 0)`: no decimals, "12" for 12.3; the non-finite as `fixed` writes them.
std::string fixed0(double x);
// Appends fixed(x, decimals) to `out` without a string of its own (the large file writers).
void append_fixed(std::string& out, double x, int decimals);
// A whole number, ties rounded half away from zero: "3" for 2.5, "-3" for -2.5, "0" for -0.4.
std::string whole_number(double x);
// The number people count an index by: "1" for index 0.
std::string one_based(std::size_t index);
// Exponent form with `digits` decimals and a bare exponent: 1.235e5, 2.500e-6, 3.2e-9.
std::string exponent_text(double x, int digits);

// The number text of tables, panels and reports: decimals by magnitude, exponent form
// below 1e-5 and from 1e5 up (1.235e5, 2.500e-6), "0.00" below 1e-9.
std::string format_number(double x);
// A stored value as the model check quotes it: six significant digits, no trailing zeros
// (printf %.6g: "150", "0.025", "1e+12").
std::string stored_number_text(double x);

// ---------------------------------------------------------------- display units

extern std::uint8_t force_unit;   // 0 kN, 1 N, 2 kgf, 3 tf
extern std::uint8_t length_unit;  // 0 m, 1 cm, 2 mm (taken modulo 3)

enum class QuantityKind : std::uint8_t { Force, Moment, LineLoad, Pressure, Length, LengthMm };

// (factor, label): a stored value (kN, m, mm) times the factor is the value in screen units.
std::pair<double, std::string> format_quantity(QuantityKind kind);

// The system a report prints its numbers in: SI (kN, kNm, kN/m²) or MKS (tf, tf·m, kgf/m²).
enum class DisplayUnits : std::uint8_t { SI, MKS };

double to_mks_force(double kn, DisplayUnits units);      // kN → tf in MKS, unchanged in SI
double to_mks_pressure(double kpa, DisplayUnits units);  // kN/m² → kgf/m² in MKS, unchanged in SI

}  // namespace tavik
