// The automatic fix result window's body: the intro text, the result lines in a scroll area at
// most 360 points high and the close and undo buttons, which it only reports.
#pragma once

#include "app/app.hpp"

#include <string>
#include <vector>

namespace tavik {

// `undo` and `close` report the two buttons; the undo is disabled once a later checkpoint stands.
void fix_result_body(const std::vector<std::string>& lines, bool undo_available, bool& undo, bool& close);

}  // namespace tavik
