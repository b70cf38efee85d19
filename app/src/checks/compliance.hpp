// Seismic force-resisting system height limits after SNI 1726 Table 12: whether the system
// named in the seismic settings is permitted for a seismic design category and structural
// height, with the limit as a short Indonesian text. Heights in m.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tavik {

// (allowed, explanation) for the system name (matched lower-cased), the seismic design
// category letter ('A' … 'F'; any other letter counts as F) and the height hn (m). A system
// of no known family is allowed with a request to check Table 12 by hand.
std::pair<bool, std::string> seismic_system_limit(std::string_view system, char sdc, double hn);

}  // namespace tavik
