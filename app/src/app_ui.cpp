// Drawing of the recovery prompt, the important notice, the message window and notifications.
#include "app_ui.hpp"

#include "gui_fonts.hpp"

#include <imgui.h>

#include <algorithm>

namespace tavik {

namespace {
// Channels run from 0 to 255 and are not clamped; alpha is always 1, so 120 becomes about 0.47 in
// an opaque colour.
ImVec4 rgb(int r, int g, int b) { return ImVec4(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f); }
}  // namespace

// The stock palette is loaded first because it overwrites the colours set below. Reloading it on
// each call also clears the dark backgrounds when switching to light, which keeps the stock ones.
// Roundings and spacings are plain assignments, so repeated calls do not accumulate.
void apply_theme(bool dark) {
    ImGuiStyle& s = ImGui::GetStyle();
    if (dark) ImGui::StyleColorsDark(&s);
    else ImGui::StyleColorsLight(&s);
    if (dark) {
        s.Colors[ImGuiCol_ChildBg] = rgb(20, 24, 31);
        s.Colors[ImGuiCol_WindowBg] = rgb(24, 29, 37);
        s.Colors[ImGuiCol_PopupBg] = rgb(28, 33, 42);
        s.Colors[ImGuiCol_FrameBg] = rgb(14, 17, 22);
    }
    s.Colors[ImGuiCol_Header] = rgb(0, 120, 115);
    s.Colors[ImGuiCol_TextSelectedBg] = rgb(0, 120, 115);
    s.Colors[ImGuiCol_NavHighlight] = ImVec4(1, 1, 1, 1);
    s.FrameRounding = 6.0f;
    s.GrabRounding = 6.0f;
    s.WindowRounding = 12.0f;
    s.PopupRounding = 8.0f;
    s.ItemSpacing = ImVec2(6.0f, 4.0f);
    s.FramePadding = ImVec2(6.0f, 3.0f);
}

void show_recovery_window(App& app) {
    if (!app.recovery_prompt) return;
    const RecoveryTexts t = recovery_texts();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // ImGui derives the window's identity only from the part starting at "###", so the visible
    // title can change with the language without making a new window.
    const std::string title = t.title + "###recovery";
    if (ImGui::Begin(gui_text(title), nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(gui_text(t.line1));
        ImGui::TextUnformatted(gui_text(t.line2));
        ImGui::Dummy(ImVec2(0, 6));
        if (ImGui::Button(gui_text(t.keep_button))) recovery_keep(app);
        ImGui::SameLine();
        if (ImGui::Button(gui_text(t.new_button))) recovery_start_new(app);
    }
    // ImGui needs End after every Begin, even when Begin returns false, so this stays outside the
    // if.
    ImGui::End();
}

void show_important_notice(App& app) {
    if (app.notice_acknowledged) return;
    const NoticeTexts t = notice_texts();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // FirstUseEver centres the window only when ImGui has no position for it yet, so the user can
    // drag it; Always would pull it back each frame.
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(540, 0), ImGuiCond_Always);
    const std::string title = t.title + "###notice";
    if (ImGui::Begin(gui_text(title), nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize)) {
        // TextUnformatted does not wrap by itself, so this pushed limit is what wraps the heading.
        // It must be popped before the window ends.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 520.0f);
        ImGui::SetWindowFontScale(16.0f / 15.0f);
        ImGui::TextUnformatted(gui_text(t.heading));
        // The scale belongs to the window and stays until changed, so it is put back before the
        // body is drawn.
        ImGui::SetWindowFontScale(1.0f);
        ImGui::Dummy(ImVec2(0, 6));
        // The "%s" keeps a percent sign in the text from being read as a format specifier.
        ImGui::TextWrapped("%s", gui_text(t.body));
        ImGui::Dummy(ImVec2(0, 8));
        if (ImGui::Button(gui_text(t.button))) acknowledge_notice(app);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

void show_message_window(App& app) {
    if (!app.message) return;
    bool open = true;
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Always);
    const std::string title = app.message->title + "###message";
    if (ImGui::Begin(gui_text(title), &open, ImGuiWindowFlags_NoCollapse)) {
        ImGui::TextWrapped("%s", gui_text(app.message->body));
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::TextWrapped("%s", gui_text(tr(k_message_tip_id, k_message_tip_en)));
    }
    ImGui::End();
    // The close button only clears the flag; the message is dropped after its body has been drawn,
    // since the code above still reads it.
    if (!open) app.message.reset();
}

void show_notifications(App& app) {
    // Expired entries go before the emptiness test, so the last one leaves no empty box behind.
    // One expiring at 10.0 is already gone when the clock reads 10.0.
    std::erase_if(app.notifications, [&](const Notification& n) { return app.clock >= n.expires_at; });
    if (app.notifications.empty()) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot (1, 1) anchors the window's bottom right corner, so more text grows it upwards. In
    // a 1280 by 720 work area at the origin that corner lies at (1268, 686).
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x - 12, vp->WorkPos.y + vp->WorkSize.y - 34),
                            ImGuiCond_Always, ImVec2(1.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Always);
    if (ImGui::Begin("##notifications", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs)) {
        for (const auto& n : app.notifications) ImGui::TextWrapped("%s", gui_text(n.text));
    }
    ImGui::End();
}

}  // namespace tavik
