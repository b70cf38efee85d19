#include "gui/popup_walk.hpp"

#include "base/text.hpp"
#include "gui/glyph_map.hpp"
#include "gui/gui_fonts.hpp"
#include "platform/platform.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tavik {
namespace {

constexpr std::uint64_t k_first_frame = 12;  // after the start-up script and the self-check
constexpr int k_hold_frames = 3;             // an auto-sized popup settles in its second frame

struct Walk {
    std::filesystem::path out;
    bool was_english = false;
    std::size_t phase = 0;   // language × stage
    int count = -1;          // popups of the phase, counted in its first frame
    int target = 0;          // the popup open
    int hold = 0;            // frames it has been open
    int next = 0;            // popups met in this frame
    bool in_target = false;  // drawing the target's body
    std::string popup;       // its label
    std::string log;
};

std::optional<Walk> g_walk;
bool g_walk_read = false;

Walk* walk() {
    if (!g_walk_read) {
        g_walk_read = true;
        if (const char* path = std::getenv("TAVIK_POPUP_WALK"); path && *path) {
            g_walk.emplace();
            g_walk->out = path;
        }
    }
    return g_walk ? &*g_walk : nullptr;
}

constexpr std::size_t k_phases = 2 * k_n_tabs;

}  // namespace

bool walk_opens_popup(const char* label) {
    Walk* w = walk();
    if (!w || w->count < 0 || w->phase >= k_phases) {
        if (w) ++w->next;
        return false;
    }
    const bool mine = w->next++ == w->target;
    w->in_target = mine;
    if (mine) w->popup = label;
    return mine && w->hold == 0;
}

void walk_popup_end() {
    if (Walk* w = walk()) w->in_target = false;
}

void walk_item_drawn(const std::string& text) {
    Walk* w = walk();
    if (!w || !w->in_target || w->hold != k_hold_frames) return;
    const ImGuiWindow* win = ImGui::GetCurrentWindow();
    const float left = ImGui::GetItemRectMin().x + std::floor(0.5f * ImGui::GetStyle().ItemSpacing.x);
    const float right = std::min(ImGui::GetItemRectMax().x, win->ClipRect.Max.x);
    // the longest run of whole characters from the start that fits in the item's box
    std::string drawn;
    std::string candidate;
    for (const char32_t cp : code_points(text)) {
        candidate += utf8_encode(cp);
        if (left + ImGui::CalcTextSize(gui_text(candidate)).x > right + 0.5f) break;
        drawn = candidate;
    }
    w->log += "item " + w->popup + "\t" + text + "\t" + drawn + "\n";
}

void popup_walk_before(App& app, std::uint64_t frame) {
    Walk* w = walk();
    if (!w || frame < k_first_frame || w->phase >= k_phases) return;
    if (frame == k_first_frame) w->was_english = english();
    set_english(w->phase >= k_n_tabs);
    app.ws.workflow_tab = k_workflow_tabs[w->phase % k_n_tabs];
    w->next = 0;
}

void popup_walk_after(App&, FrameContext& ctx) {
    Walk* w = walk();
    if (!w || ctx.frame < k_first_frame || w->phase >= k_phases) return;
    ctx.repaint_after = 0.0;
    if (w->count < 0) {
        w->count = w->next;
        w->target = 0;
        w->hold = 0;
        return;
    }
    if (++w->hold > k_hold_frames) {
        if (GImGui->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, false);
        w->hold = 0;
        ++w->target;
    }
    if (w->target < w->count) return;
    w->count = -1;
    if (++w->phase < k_phases) return;
    set_english(w->was_english);
    (void)write_file_atomic(w->out, w->log + "done\n");
}

}  // namespace tavik
