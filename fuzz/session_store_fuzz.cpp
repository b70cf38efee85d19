// libFuzzer target: the session store reader over arbitrary bytes, then the settings, recent
// files and project the store holds. Every input must give a store or a message, and what the
// salvaging reader keeps must be a store; each store, settings, recent list and project read
// must write back and read again unchanged.
#include "app/app.hpp"
#include "io/project_io.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Writes the store and reads it again: the same entries, the same text. With its first entry
// given again with another value (a sync tool's merge) the store is damaged, and the first value
// is the one kept.
void check_store(const tavik::SessionStore& s) {
    const std::string text = tavik::write_session(s);
    auto again = tavik::read_session(text);
    if (!again || again->values != s.values || tavik::write_session(*again) != text) std::abort();
    if (s.values.empty()) return;
    const auto& [key, value] = *s.values.begin();
    const std::string other = value + "x";
    const std::string twice = text + key + "\n" + std::to_string(other.size()) + "\n" + other + "\n";
    const tavik::SessionEntries kept = tavik::read_session_entries(twice);
    if (tavik::read_session(twice) || kept.why.kind != tavik::StoreReason::RepeatedKey || kept.why.key != key ||
        kept.store.values != s.values)
        std::abort();
}

void check_settings(std::string_view text) {
    const std::string once = tavik::write_settings(tavik::read_settings(text, tavik::SessionSettings{}));
    if (tavik::write_settings(tavik::read_settings(once, tavik::SessionSettings{})) != once) std::abort();
}

void check_recent(std::string_view text) {
    const auto paths = tavik::read_recent(text);
    if (paths.size() > tavik::k_recent_limit) std::abort();
    if (tavik::read_recent(tavik::write_recent(paths)) != paths) std::abort();
}

void check_project(std::string_view text) {
    auto project = tavik::load_project(text);
    if (!project) {
        if (project.error().empty()) std::abort();
        return;
    }
    auto compact = tavik::write_project_compact(*project);  // as the session save stores it
    if (!compact) std::abort();
    auto again = tavik::load_project(*compact);
    if (!again) std::abort();
    auto compact2 = tavik::write_project_compact(*again);
    if (!compact2 || *compact2 != *compact) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tavik::SessionEntries kept = tavik::read_session_entries(text);
    check_store(kept.store);
    auto store = tavik::read_session(text);
    if (!store) {
        if (store.error().empty() || kept.fault.empty()) std::abort();
    } else if (!kept.fault.empty() || store->values != kept.store.values) {
        std::abort();  // a store that reads whole is the same to both readers
    }
    if (const auto s = tavik::session_get(kept.store, tavik::k_key_settings)) check_settings(*s);
    if (const auto r = tavik::session_get(kept.store, tavik::k_key_recent)) check_recent(*r);
    if (const auto p = tavik::session_get(kept.store, tavik::k_key_project)) check_project(*p);
    return 0;
}
