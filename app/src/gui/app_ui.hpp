// The frame update as the GUI toolkit runs it: the start-up script on its frame, the
// pending files, the keyboard shortcuts, screenshots, the layout of the bars, side panels and
// central area, the window dispatcher, notifications, the important
// notice and the end-of-frame requests; and the theme. The logic lives in frame_update.hpp and
// script.hpp; this file reads the toolkit's input and draws.
#pragma once

#include "app/app.hpp"
#include "app/window_table.hpp"
#include "gui/gui_shell.hpp"

#include <vector>

namespace tavik {

// Installs the dark or light visuals in the current drawing context.
void apply_theme(bool dark);

// One whole frame; call between ImGui::NewFrame and ImGui::Render.
void update_frame(App& app, FrameContext& ctx);

// The window dispatcher: every open window of the window table in its order, with the steps
// before and after each body.
void show_windows(App& app);
// One row of the table: its step before the open check, then, when open, its frame, body,
// requests and closing.
void show_window(App& app, WindowId id);

// Until app.session.notice_acknowledged; the frame keeps the recovery prompt above it.
void show_important_notice(Session& session);
// Draws the live notifications at the bottom right after dropping the expired ones, each box
// as tall as its text wrapped at the column width. `now` (s) starts the four seconds of those
// drawn for the first time; what was drawn goes to `drawn` when given.
void show_notifications(Session& session, double now, std::vector<DrawnNotification>* drawn = nullptr);

// Names under which the toolkit remembers the bars and panels.
inline constexpr const char* k_left_panel_name = "##left_panel";
inline constexpr const char* k_right_panel_name = "##right_panel";
inline constexpr const char* k_right_review_panel_name = "##right_panel_review";
inline constexpr const char* k_central_name = "##central";

}  // namespace tavik
