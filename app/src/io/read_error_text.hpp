// The reasons the JSON and project readers give (their fixed English texts, kept in the log and
// the refused copies) in the screen's language: Indonesian words for the JSON reader's faults, the
// record reader's "invalid type", "missing field" and the like, the reference check's "joint 18
// does not exist (18 joints)", and "at line N column M"; the values, keys and field paths quoted in
// them unchanged. Any other text is returned as it is.
#pragma once

#include "base/text.hpp"

#include <string>
#include <string_view>

namespace tavik {

std::string read_error_text(std::string_view reason, Lang lang);

}  // namespace tavik
