// A Dear ImGui context without a window for the toolkit's tests: the panel kit's log of drawn
// texts (with item centres) shows what a frame drew, and the pointer is fed as mouse input.
#pragma once

#include "base/text.hpp"
#include "gui/panel_kit.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavik::fixture {

class HeadlessUi {
public:
    // Indonesian texts, a display of `display` points and the font atlas built.
    explicit HeadlessUi(ImVec2 display) {
        set_english(false);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        set_text_log(&log);
    }
    ~HeadlessUi() {
        set_text_log(nullptr);
        ImGui::DestroyContext();
    }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // Starts a frame: the log cleared, the pointer at `mouse` (off screen without one) with its
    // first button `down`.
    void new_frame(std::optional<ImVec2> mouse = {}, bool down = false) {
        log.clear();
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse.value_or(ImVec2(-1, -1));
        io.MouseDown[0] = down;
        ImGui::NewFrame();
    }
    // One whole frame of `body` in a window `size` at the top-left corner.
    void window_frame(const char* name, ImVec2 size, const std::function<void()>& body,
                      std::optional<ImVec2> mouse = {}, bool down = false) {
        new_frame(mouse, down);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
        ImGui::Render();
    }
    // The pointer moved to `at`, then pressed and released there: three frames of `frame`.
    static void press_at(const std::function<void(std::optional<ImVec2>, bool)>& frame, ImVec2 at) {
        frame(at, false);
        frame(at, true);
        frame(at, false);
    }

    const DrawnText* find(const std::string& text) const {
        const auto it = std::find_if(log.begin(), log.end(), [&](const DrawnText& d) { return d.text == text; });
        return it == log.end() ? nullptr : &*it;
    }
    bool drawn(const std::string& text) const { return find(text) != nullptr; }

    std::vector<DrawnText> log;
};

// One window `width` points wide at the top-left corner of a 1000 × 900 screen, with a click on a
// drawn text.
class HeadlessWindow : public HeadlessUi {
public:
    explicit HeadlessWindow(float width) : HeadlessUi(ImVec2(1000, 900)), width_(width) {}
    void frame(const std::function<void()>& body, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame("window", ImVec2(width_, 880), body, mouse, down);
    }
    void click(const std::string& text, const std::function<void()>& body) {
        frame(body);
        const DrawnText* t = find(text);
        ASSERT_NE(t, nullptr) << text;
        press_at([&](std::optional<ImVec2> at, bool down) { frame(body, at, down); }, ImVec2(t->x, t->y));
    }

private:
    float width_;
};

}  // namespace tavik::fixture
