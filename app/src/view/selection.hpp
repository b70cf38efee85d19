// The selection shared by the viewport, the panels, the menus and the editors
// (project/selection.hpp, where the model edits read it).
#pragma once

#include "project/selection.hpp"
