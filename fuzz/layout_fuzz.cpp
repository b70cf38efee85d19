// libFuzzer target: the window layout the session store keeps for the GUI toolkit, read from an
// arbitrary store text as the start-up reads it (the entries that read whole) and handed to the
// toolkit's own reader. Every layout must load, and what the toolkit writes from it must load and
// write again unchanged, so that a damaged layout never grows or changes from session to session.
#include "platform/platform.hpp"

#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* k_layout_key = "gui_layout";  // the key the GUI keeps its layout under

// The layout as the toolkit writes it after reading `ini` into a fresh context.
std::string loaded_and_saved(const std::string& ini) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::LoadIniSettingsFromMemory(ini.data(), ini.size());
    std::size_t n = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&n);
    std::string out(text ? text : "", n);
    ImGui::DestroyContext(context);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tavik::SessionEntries kept = tavik::read_session_entries(text);
    const auto layout = tavik::session_get(kept.store, k_layout_key);
    if (!layout) return 0;
    const std::string once = loaded_and_saved(*layout);
    if (loaded_and_saved(once) != once) std::abort();
    return 0;
}
