// Drawing of the application state's own windows: the theme, the project-recovery prompt, the
// important notice, the message window and the notifications. Draws and reports through the
// functions of app.hpp; the frame update and window dispatcher call these.
#pragma once

#include "app.hpp"

namespace tavik {

// Installs the dark or light visuals in the current drawing context.
void apply_theme(bool dark);

void show_recovery_window(App& app);   // while app.recovery_prompt is on
void show_important_notice(App& app);  // until app.notice_acknowledged
void show_message_window(App& app);    // while app.message holds one
// Draws the live notifications at the bottom right and drops the expired ones.
void show_notifications(App& app);

}  // namespace tavik
