// What belongs to the running session rather than to the project: the settings stored in the
// session store, the notifications and the one message window, the prompts of the start, the
// clocks and the requests to the GUI at the end of the frame.
#pragma once

#include "app/jobs.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

struct SaveStatus;

// A text shown at the bottom right until `expires_at` (seconds on Session.clock). Its four
// seconds start again when it is first drawn, so that a blocking dialog does not use them up.
inline constexpr double k_notification_seconds = 4.0;
struct Notification {
    std::string text;
    double expires_at = 0.0;
    bool drawn = false;  // drawn at least once
};

// The one message window: a title and a body, and below it the tip line when the message is an
// analysis failure that supports, duplicate joints or the frame mesh can cause.
struct AppMessage {
    std::string title;
    std::string body;
    bool support_tip = false;
};
inline constexpr const char* k_message_tip_id =
    "Tips: periksa tumpuan, gabungkan joint duplikat, dan jalankan Auto frame mesh.";
inline constexpr const char* k_message_tip_en = "Tip: check supports, merge duplicate joints and run Auto frame mesh.";

inline constexpr float k_inf_rect = std::numeric_limits<float>::infinity();

struct Session {
    // Settings (stored under "settings" with the process-wide display units)
    double autosave_minutes = 5.0;
    bool ask_section = true;
    bool auto_joint = true;
    bool dark_theme = true;

    // Messages and prompts
    std::vector<Notification> notifications;
    std::optional<AppMessage> message;
    std::string status_text;
    bool recovery_prompt = false;
    bool notice_acknowledged = false;  // never stored
    bool store_write_failed = false;   // the last session-store write failed and was notified
    bool close_warned = false;         // a close was refused once, for changes kept nowhere

    // Clocks and counters
    double clock = 0.0;          // s
    double last_autosave = 0.0;  // s
    std::uint64_t frame_counter = 0;

    // Long work beside the window (app/long_work.hpp): one job at a time
    JobRunner jobs;
    // Jobs run on the runner's worker (the window sets this); off, a job runs at once on the
    // caller's thread and is applied before start_job returns (start script, tests).
    bool jobs_beside_window = false;
    std::uint64_t job_revision = 0;     // the project revision the running job read
    std::uint64_t job_fingerprint = 0;  // and the project's fingerprint then
    bool close_job_prompt = false;      // a close came while a job ran: ask whether to cancel it

    // Requests to the GUI
    bool close_requested = false;  // close the window at the end of the frame
    bool reset_layout = false;     // reset the toolkit's UI memory
    std::array<float, 4> last_content_rect{k_inf_rect, k_inf_rect, -k_inf_rect, -k_inf_rect};
    bool screenshot_requested = false;  // capture the window at the end of the frame
};

// Queues a notification for 4 s.
void notify(Session& s, std::string text);
void show_message(Session& s, std::string title, std::string body, bool support_tip = false);
// What a save through the save dialog did: its status text as a notification; a file that was
// not written also goes to the log and to the message window with its path and the system's
// reason, since a notification can pass unseen.
void report_save(Session& s, const SaveStatus& status);

}  // namespace tavik
