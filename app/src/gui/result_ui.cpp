#include "gui/result_ui.hpp"

#include "gui/panel_kit.hpp"

#include <imgui.h>

namespace tavik {

// ---------------------------------------------------------------- result tables

// ---------------------------------------------------------------- section cut and force diagrams

}  // namespace tavik
