// The analysis result windows: the result tables, the section cut with its resultants and the
// member force diagrams. The rows and numbers come from app/result_ui_model and analysis/sectcut.
#pragma once

#include "app/app.hpp"

namespace tavik {

// ---------------------------------------------------------------- result tables

// ---------------------------------------------------------------- section cut and force diagrams

}  // namespace tavik
