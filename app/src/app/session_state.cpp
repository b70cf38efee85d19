#include "app/session_state.hpp"

#include "base/text.hpp"
#include "platform/platform.hpp"

#include <utility>

namespace tavik {

void notify(Session& s, std::string text) {
    s.notifications.push_back({std::move(text), s.clock + k_notification_seconds});
}

void show_message(Session& s, std::string title, std::string body, bool support_tip) {
    s.message = AppMessage{std::move(title), std::move(body), support_tip};
}

void report_save(Session& s, const SaveStatus& status) {
    if (!status.saved) {
        const std::string where = text_lossy(status.path.native());
        log_line("save failed: " + where + ": " + status.error);
        show_message(s, tr("Gagal menyimpan", "Save failed"), where + ": " + status.error);
    }
    notify(s, status.text);
}

}  // namespace tavik
