/*
 * Queues the session's notices and converts its settings and recent paths to and from plain text.
 * To store, app_settings takes a snapshot that write_settings encodes; to restore, read_settings
 * decodes over the current values and apply_settings puts the result back. Both codec functions
 * rely on one field order, so a change to one needs the same change in the other. Language and
 * display units live in process-wide state, not in Session.
 */
#include "app/session_state.hpp"

#include "app/app.hpp"
#include "base/text.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

void notify(Session& s, std::string text) {
    // Expiry is measured on the session clock: queued at 10 s, the text expires at 14 s.
    s.notifications.push_back({std::move(text), s.clock + k_notification_seconds});
}

// Replaces a message that is still open; nothing is queued.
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

// ---------------------------------------------------------------- settings codec

namespace {

// Gives at least one piece: empty text yields one empty piece, and "a;;b" yields three. The pieces
// are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

double read_minutes(std::string_view s) {
    std::string_view body = s;
    const bool plus = !body.empty() && body.front() == '+';
    if (plus) body.remove_prefix(1);
    // from_chars takes no leading "+", so one is stripped above; a second sign after it is refused
    // here, or "+-3" would read as -3.
    if (body.empty() || (plus && (body.front() == '+' || body.front() == '-'))) return 5.0;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // Trailing characters and out-of-range numbers also fall back to 5 minutes.
    if (ec != std::errc() || ptr != body.data() + body.size()) return 5.0;
    return v;
}

bool read_flag(std::string_view s) { return s == "1"; }

// Too large a number is clamped to max, but malformed text gives 0: with max 3, "7" reads as 3 and
// "7x" as 0.
std::uint8_t read_index(std::string_view s, std::uint8_t max) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return 0;
    std::uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return 0;
        const std::uint64_t d = std::uint64_t(c - '0');
        // Tested before the multiplication, because an unsigned wrap would pass unnoticed.
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return 0;  // overflow
        v = v * 10 + d;
    }
    return v > max ? max : std::uint8_t(v);
}

// NaN and infinities are spelled in forms that read_minutes parses back.
std::string minutes_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);  // shortest exact form
    return ec == std::errc() ? std::string(buf, ptr) : std::string("5");
}

}  // namespace

// Five fields, then the two units, for example "5;1;1;0;1;0;0".
std::string write_settings(const SessionSettings& s) {
    auto flag = [](bool b) { return b ? "1" : "0"; };
    std::string out = minutes_text(s.autosave_minutes);
    for (const bool b : {s.ask_section, s.auto_joint, s.english, s.dark_theme}) {
        out += ';';
        out += flag(b);
    }
    out += ';' + std::to_string(s.force_unit) + ';' + std::to_string(s.length_unit);
    return out;
}

SessionSettings read_settings(std::string_view text, const SessionSettings& current) {
    const auto f = split(text, ';');
    SessionSettings s = current;
    // Text with too few fields changes nothing.
    if (f.size() < 5) return s;
    s.autosave_minutes = read_minutes(f[0]);
    s.ask_section = read_flag(f[1]);
    s.auto_joint = read_flag(f[2]);
    s.english = read_flag(f[3]);
    s.dark_theme = read_flag(f[4]);
    // Text with only five or six fields keeps the current units.
    if (f.size() >= 7) {
        s.force_unit = read_index(f[5], 3);
        s.length_unit = read_index(f[6], 2);
    }
    return s;
}

std::string write_recent(const std::vector<std::string>& paths) {
    std::string out;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (k) out += '\n';
        out += paths[k];
    }
    return out;
}

std::vector<std::string> read_recent(std::string_view text) {
    std::vector<std::string> out;
    for (const auto piece : split(text, '\n')) {
        if (piece.empty()) continue;
        if (out.size() == k_recent_limit) break;
        out.emplace_back(piece);
    }
    return out;
}

SessionSettings app_settings(const Session& s) {
    // Filled by position, so this list must follow the member order of SessionSettings.
    return {s.autosave_minutes, s.ask_section, s.auto_joint, english(), s.dark_theme, force_unit, length_unit};
}

void apply_settings(Session& s, const SessionSettings& settings) {
    s.autosave_minutes = settings.autosave_minutes;
    s.ask_section = settings.ask_section;
    s.auto_joint = settings.auto_joint;
    set_english(settings.english);  // the language is process-wide
    s.dark_theme = settings.dark_theme;
    force_unit = settings.force_unit;  // the display units are process-wide
    length_unit = settings.length_unit;
}

}  // namespace tavik
