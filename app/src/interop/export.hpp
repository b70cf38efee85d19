// Table exports written as bytes for the save dialog: the maximum internal forces per section
// ("rekap_gaya_dalam.csv": UTF-8, comma separators, decimal point, line feeds).
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

inline constexpr const char* k_max_forces_csv_name = "rekap_gaya_dalam.csv";

// The text of "rekap_gaya_dalam.csv".
std::string write_max_forces_csv(const std::vector<SectionForceEnvelope>& rows, const Project& p);
// A CSV field between double quotes, inner quotes doubled so that a name cannot break a row.
std::string csv_quoted(std::string_view text);

}  // namespace tavik
