#include "app/session_state.hpp"

#include <utility>

namespace tavik {

void notify(Session& s, std::string text) { s.notifications.push_back({std::move(text), s.clock + k_notification_seconds}); }

void show_message(Session& s, std::string title, std::string body) {
    s.message = AppMessage{std::move(title), std::move(body)};
}

}  // namespace tavik
