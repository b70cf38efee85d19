// Test support: with TAVIK_POPUP_WALK naming a file, the running program opens every ribbon
// drop-down and every menu of the top bar in turn, stage by stage and in both languages, and
// writes there one line per item, "item <popup>\t<text>\t<the part of it drawn>", and last
// "done". The drop-downs and menus tell the walk where they are through the hooks below.
#pragma once

#include "app/app.hpp"
#include "gui/gui_shell.hpp"

#include <string>

namespace tavik {

// At a drop-down's or menu's button, before its popup: counts it and says whether the walk
// opens it in this frame.
bool walk_opens_popup(const char* label);
// After the popup's body.
void walk_popup_end();
// After an item of a popup: `text` as it is shown, measured against the last item's box.
void walk_item_drawn(const std::string& text);

// Before the layout of a frame and after it; nothing without TAVIK_POPUP_WALK.
void popup_walk_before(App& app, std::uint64_t frame);
void popup_walk_after(App& app, FrameContext& ctx);

}  // namespace tavik
