// Headless tests of the frame update: a Dear ImGui context without a window, fed with key
// presses and display sizes, drawing whole frames through update_frame.
#include "gui/app_ui.hpp"
#include "gui/chrome.hpp"
#include "gui/panel_kit.hpp"

#include "app/frame_update.hpp"
#include "app/long_work.hpp"
#include "app/window_table.hpp"
#include "fixtures/run_building.hpp"
#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using namespace tavik;

namespace {

class Headless {
public:
    explicit Headless(float w = 1500, float h = 900) {
        static int counter = 0;
        dir_ =
            fs::temp_directory_path() / ("tavik-ui-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
        unsetenv("APPDATA");
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        unsetenv("TAVIK_OPEN");
        set_english(false);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(w, h);
        io.DeltaTime = 1.0f / 60.0f;
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = -1;
        unsigned char* px = nullptr;
        int tw = 0, th = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &tw, &th);
        apply_theme(true);
        configure_input();  // as the window's frame loop sets it
    }
    ~Headless() {
        ImGui::DestroyContext();
        unsetenv("TAVIK_OPEN");
        set_file_dialogs({});
        set_english(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // One frame at `time` with the given keys held (pressed in this frame when they were up).
    FrameContext frame(App& app, double time, std::initializer_list<int> keys = {}, bool ctrl = false) {
        std::vector<KeyPress> presses;
        for (const int k : keys)
            if (std::find(held_.begin(), held_.end(), k) == held_.end()) presses.push_back({k, false, ctrl, false});
        held_.assign(keys.begin(), keys.end());
        return run(app, time, ctrl, std::move(presses));
    }
    // A frame after the keys were pressed and released again since the previous one (a short
    // tap, as xdotool sends it): their events, nothing held.
    FrameContext tap(App& app, double time, std::initializer_list<int> keys, bool ctrl = false, bool shift = false) {
        std::vector<KeyPress> presses;
        for (const int k : keys) presses.push_back({k, false, ctrl, shift});
        held_.clear();
        return run(app, time, false, std::move(presses));
    }
    FrameContext run(App& app, double time, bool ctrl, std::vector<KeyPress> presses) {
        ImGuiIO& io = ImGui::GetIO();
        for (bool& down : io.KeysDown) down = false;
        for (const int k : held_) io.KeysDown[k] = true;
        io.KeyCtrl = ctrl;
        ImGui::NewFrame();
        FrameContext ctx{store,
                         frame_no++,
                         time,
                         std::nullopt,
                         false,
                         false,
                         false,
                         false,
                         std::nullopt,
                         std::exchange(store_writes, {}),
                         clock,
                         {},
                         std::move(presses)};
        update_frame(app, ctx);
        if (after_update) after_update();
        ImGui::Render();
        return ctx;
    }
    // A frame with no key held, so that the next press counts again.
    void idle(App& app, double time) { frame(app, time); }

    SessionStore store;
    std::uint64_t frame_no = 10;           // past the start-up frames unless a test sets it
    std::vector<StoreWrite> store_writes;  // for the next frame
    double (*clock)() = nullptr;           // the clock read after a blocking call
    std::function<void()> after_update;

private:
    fs::path dir_;
    std::vector<int> held_;  // the keys held in the last frame
};

ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

// The top-level windows drawn in the last frame whose name holds `marker`, in the order they were begun.
std::vector<std::string> drawn_windows(const std::string& marker) {
    std::vector<std::pair<int, std::string>> found;
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && !(w->Flags & ImGuiWindowFlags_ChildWindow) &&  // a window's scroll areas are its own
            std::string(w->Name).find(marker) != std::string::npos)
            found.push_back({w->BeginOrderWithinContext, w->Name});
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

Project small_model() {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    for (const double x : {0.0, 6.0}) {
        PJoint j;
        j.pos = {x, 0.0, 0.0};
        p.joints.push_back(j);
        j.pos.z = 4.0;
        p.joints.push_back(j);
    }
    for (const auto& [i, j] : std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {2, 3}, {1, 3}}) {
        PFrame f;
        f.i = i;
        f.j = j;
        p.frames.push_back(f);
    }
    return p;
}

App make_app() {
    App app;
    app.doc.project = small_model();
    app.ws.views = start_views();
    app.session.notice_acknowledged = true;
    return app;
}

}  // namespace

TEST(AppUi, ShortcutsFromTheKeyboard) {
    struct Case {
        const char* name;
        int key;
        bool ctrl;
        std::function<void(App&)> setup;
        std::function<void(const App&)> check;
    };
    const Case cases[] = {
        // the shown pane fits in the same frame; the hidden ones keep the request
        {"F fits", GLFW_KEY_F, false,
         [](App& a) {
             for (auto& v : a.ws.views) v.fit_pending = false;
             a.ws.views[0].distance = 999.0;
         },
         [](const App& a) {
             EXPECT_NE(a.ws.views[0].distance, 999.0);
             EXPECT_FALSE(a.ws.views[0].fit_pending);
             for (std::size_t k = 1; k < a.ws.views.size(); ++k) EXPECT_TRUE(a.ws.views[k].fit_pending);
         }},
        {"Ctrl+A selects all", GLFW_KEY_A, true, nullptr,
         [](const App& a) { EXPECT_EQ(a.ws.selection.frames.size(), 3u); }},
        {"S picks the box tool", GLFW_KEY_S, false, nullptr,
         [](const App& a) { EXPECT_EQ(a.ws.tool, Tool::BoxSelect); }},
        {"Delete removes the selection", GLFW_KEY_DELETE, false, [](App& a) { a.ws.selection.frames = {2}; },
         [](const App& a) { EXPECT_EQ(a.doc.project.frames.size(), 2u); }},
        {"F4 shows VALIDATION", GLFW_KEY_F4, false, nullptr,
         [](const App& a) { EXPECT_EQ(a.ws.workflow_tab, WorkflowTab::Validation); }},
        {"keypad Enter ends a polygon", GLFW_KEY_KP_ENTER, false,
         [](App& a) {
             a.ws.tool = Tool::PolygonArea;
             a.ws.polygon_points.assign(2, Vec3{});
         },
         [](const App& a) { EXPECT_TRUE(a.ws.polygon_points.empty()); }},
        {"R rotates", GLFW_KEY_R, false, nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, TransformMode::Rotate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        App app = make_app();
        h.idle(app, 1.0);
        if (c.setup) c.setup(app);
        h.frame(app, 1.1, {c.key}, c.ctrl);
        c.check(app);
    }
}

TEST(AppUi, HeldKeyRepeatsButAReleasedOneDoesNot) {
    Headless h;
    App app = make_app();
    app.ws.active_pane = 1;  // the plan view
    h.idle(app, 1.0);
    h.frame(app, 1.01, {GLFW_KEY_PAGE_UP});
    EXPECT_EQ(app.ws.views[1].plane, 1u);
    h.frame(app, 1.02, {GLFW_KEY_PAGE_UP});  // still held, before the repeat delay: no press
    EXPECT_EQ(app.ws.views[1].plane, 1u);
    h.idle(app, 1.03);
    h.frame(app, 1.04, {GLFW_KEY_PAGE_UP});
    EXPECT_EQ(app.ws.views[1].plane, 2u);
}

// A press and its release between two frames (a 12 ms tap) is taken from its event; the held
// state the frame sees is already up.
TEST(AppUi, ShortKeyTapsAreNotLost) {
    const fs::path dir = fs::temp_directory_path() / ("tavik-ui-tap-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int asked = 0;
    set_file_dialogs({[&](const std::vector<std::string>&) -> std::optional<fs::path> {
                          ++asked;
                          return std::nullopt;
                      },
                      [&](const std::string&, const std::string&) -> std::optional<fs::path> {
                          ++asked;
                          return dir / "tap.tvq";
                      }});
    Headless h;
    App app = make_app();
    h.idle(app, 1.0);
    h.tap(app, 1.01, {GLFW_KEY_S}, true);
    EXPECT_TRUE(fs::exists(dir / "tap.tvq"));
    EXPECT_EQ(asked, 1);
    h.tap(app, 1.02, {GLFW_KEY_O}, true);
    EXPECT_EQ(asked, 2);
    h.tap(app, 1.03, {GLFW_KEY_S}, true, true);  // Ctrl+Shift+S asks again
    EXPECT_EQ(asked, 3);
    h.tap(app, 1.04, {GLFW_KEY_S}, true);  // Ctrl+S writes the project's own file
    EXPECT_EQ(asked, 3);
    h.tap(app, 1.05, {GLFW_KEY_R});
    EXPECT_EQ(app.win.transform.transform_mode, TransformMode::Rotate);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(AppUi, NoShortcutWhileATextFieldHasFocus) {
    Headless h;
    App app = make_app();
    app.ws.selection.frames = {0};
    static char text[32] = "";
    bool focus = true;
    h.after_update = [&] {
        ImGui::Begin("field");
        if (focus) ImGui::SetKeyboardFocusHere();
        focus = false;
        ImGui::InputText("##t", text, sizeof text);
        ImGui::End();
    };
    for (int k = 0; k < 3; ++k) h.idle(app, 1.0 + 0.01 * k);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    h.frame(app, 1.1, {GLFW_KEY_DELETE});
    h.frame(app, 1.2, {GLFW_KEY_SPACE});
    EXPECT_EQ(app.doc.project.frames.size(), 3u);
    EXPECT_EQ(app.ws.selection.frames.size(), 1u);
}

// Ss of the seismic window is a number field: a click on it starts typing there, and Ctrl+A,
// Delete and F5 then belong to the field, not to the model.
TEST(AppUi, NoShortcutWhileANumberFieldTakesTyping) {
    Headless h;
    App app = make_app();
    app.ws.selection.frames = {0};
    double ss = 0.8;
    h.after_update = [&] {
        ImGui::SetNextWindowPos(ImVec2(600, 400));
        ImGui::SetNextWindowSize(ImVec2(300, 100));
        ImGui::Begin("field");
        ImGui::SetCursorScreenPos(ImVec2(620, 440));
        ImGui::SetNextItemWidth(200);
        drag_f64("##ss", ss, 0.01, "%.4f");
        ImGui::End();
    };
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(700, 448);
    for (int k = 0; k < 3; ++k) h.idle(app, 1.0 + 0.01 * k);
    io.MouseDown[0] = true;
    h.idle(app, 1.05);
    io.MouseDown[0] = false;
    h.idle(app, 1.06);  // released where it was pressed: the field takes typing
    h.idle(app, 1.07);
    ASSERT_TRUE(io.WantTextInput);
    h.tap(app, 1.1, {GLFW_KEY_A}, true);
    h.tap(app, 1.2, {GLFW_KEY_DELETE});
    h.tap(app, 1.3, {GLFW_KEY_F5});
    EXPECT_EQ(app.ws.selection.frames, (IndexSet{0}));
    EXPECT_EQ(app.doc.project.frames.size(), 3u);
    EXPECT_FALSE(app.results.validation);
}

// Only edits move the project revision: not the start-up frame without a script, not a click or
// a key that changed nothing; an edit made in place during a frame with input does.
TEST(AppUi, OnlyEditsMoveTheProjectRevision) {
    Headless h;
    App app = make_app();
    h.frame_no = 2;
    for (int k = 0; k < 3; ++k) h.idle(app, 1.0 + 0.01 * k);  // frames 2 to 4: the script's frame has none
    const std::uint64_t at_start = app.doc.project_revision;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(40, 20);  // the top bar
    io.MouseDown[0] = true;
    h.idle(app, 1.1);
    io.MouseDown[0] = false;
    h.idle(app, 1.2);
    h.tap(app, 1.3, {GLFW_KEY_PAGE_UP});
    EXPECT_EQ(app.doc.project_revision, at_start);
    bool edit = true;
    h.after_update = [&] {
        if (edit) app.doc.project.info.name = "Gedung B";  // a typed value, as a panel's field does
        edit = false;
    };
    io.MouseDown[0] = true;
    h.idle(app, 1.4);  // the edit lands after this frame's look
    io.MouseDown[0] = false;
    h.idle(app, 1.5);
    EXPECT_EQ(app.doc.project_revision, at_start + 1);
}

TEST(AppUi, NotificationsShowForFourSeconds) {
    Headless h;
    App app = make_app();
    app.session.clock = 2.0;
    notify(app.session, "Tersimpan: a.tvq");
    h.frame(app, 2.0);  // first drawn: the four seconds start
    h.frame(app, 5.8);  // an appearing window is placed once its size is known
    FrameContext ctx = h.frame(app, 5.9);
    ASSERT_EQ(app.session.notifications.size(), 1u);
    ImGuiWindow* w = window("##notifications");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Active);
    // Bottom-right corner anchored 310 points left of and 30 above the window's corner.
    EXPECT_NEAR(w->Pos.x + w->Size.x, 1500 - 310, 0.5);
    EXPECT_NEAR(w->Pos.y + w->Size.y, 900 - 30, 0.5);
    ASSERT_TRUE(ctx.repaint_after);
    EXPECT_LE(*ctx.repaint_after, 0.25);
    h.frame(app, 6.0);  // expires_at 6.0 = clock: gone in this frame
    EXPECT_TRUE(app.session.notifications.empty());
    EXPECT_FALSE(window("##notifications")->Active);
}

TEST(AppUi, BarsAndPanelsAtTheirSizes) {
    struct Case {
        float w, h;
        float left;
        float right;         // other tabs
        float right_review;  // REVIEW
    };
    const Case cases[] = {
        {800, 600, 272, 224, 224},
        {1500, 900, 330, 280, 400},
        {2400, 1200, 330, 280, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Headless h(c.w, c.h);
        App app = make_app();
        h.idle(app, 1.0);
        EXPECT_EQ(window("##right_panel"), nullptr);  // nothing selected
        app.ws.selection.frames = {1};
        h.idle(app, 1.1);
        ImGuiWindow* top = window("##top_bar");
        ImGuiWindow* flow = window("##workflow_bar");
        ImGuiWindow* ribbon = window("##ribbon");
        ImGuiWindow* status = window("##status_bar");
        ASSERT_TRUE(top && flow && ribbon && status);
        EXPECT_FLOAT_EQ(top->Size.y, 44);
        EXPECT_FLOAT_EQ(flow->Pos.y, 44);
        EXPECT_FLOAT_EQ(flow->Size.y, 36);
        EXPECT_FLOAT_EQ(ribbon->Pos.y, 80);
        EXPECT_FLOAT_EQ(ribbon->Size.y, 72);
        EXPECT_FLOAT_EQ(status->Size.y, 22);
        EXPECT_FLOAT_EQ(status->Pos.y, c.h - 22);
        EXPECT_FLOAT_EQ(top->Size.x, c.w);
        ImGuiWindow* left = window(k_left_panel_name);
        ImGuiWindow* right = window(k_right_panel_name);
        ASSERT_TRUE(left && right);
        EXPECT_FLOAT_EQ(left->Size.x, c.left);
        EXPECT_FLOAT_EQ(left->Pos.y, 152);
        EXPECT_FLOAT_EQ(left->Size.y, c.h - 152 - 22);
        EXPECT_FLOAT_EQ(right->Size.x, c.right);
        EXPECT_FLOAT_EQ(right->Pos.x + right->Size.x, c.w);
        ImGuiWindow* central = window(k_central_name);
        ASSERT_TRUE(central);
        EXPECT_FLOAT_EQ(central->Pos.x, c.left);
        EXPECT_FLOAT_EQ(central->Size.x, c.w - c.left - c.right);
        // REVIEW has a panel of its own with its own widths.
        app.ws.workflow_tab = WorkflowTab::Review;
        h.idle(app, 1.2);
        EXPECT_FALSE(window(k_right_panel_name)->Active);
        ImGuiWindow* review = window(k_right_review_panel_name);
        ASSERT_TRUE(review);
        EXPECT_FLOAT_EQ(review->Size.x, c.right_review);
        // REPORT & DRAWINGS: no right panel.
        app.ws.workflow_tab = WorkflowTab::Report;
        h.idle(app, 1.3);
        EXPECT_FALSE(window(k_right_review_panel_name)->Active);
        // The left panel can be switched off; the central area then starts at the edge.
        app.ws.show_left_panel = false;
        h.idle(app, 1.4);
        EXPECT_FLOAT_EQ(window(k_central_name)->Pos.x, 0);
    }
}

TEST(AppUi, PanelWidthFollowsAShrinkingWindow) {
    Headless h(2000, 1000);
    App app = make_app();
    h.idle(app, 1.0);
    EXPECT_FLOAT_EQ(window(k_left_panel_name)->Size.x, 330);
    ImGui::GetIO().DisplaySize = ImVec2(700, 700);  // maximum clamp(238, 260, 560) = 260
    h.idle(app, 1.1);
    h.idle(app, 1.2);
    EXPECT_FLOAT_EQ(window(k_left_panel_name)->Size.x, 260);
}

TEST(AppUi, TimedAutosaveAndStartUpFrames) {
    Headless h;
    App app = make_app();
    app.session.autosave_minutes = 0.5;
    h.frame_no = 0;
    std::vector<bool> shown;
    for (int k = 0; k < 8; ++k) {
        const FrameContext ctx = h.frame(app, 0.01 * k);
        shown.push_back(ctx.show_window);
        // The first seven at once; the eighth, with no input, waits.
        EXPECT_EQ(ctx.repaint_after, k < 7 ? std::optional<double>(0.0) : std::nullopt);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, false, false, false}));
    EXPECT_FALSE(h.frame(app, 30.0).flush_store);  // not more than 30 s
    EXPECT_FALSE(session_get(h.store, k_key_clean_exit));
    const FrameContext ctx = h.frame(app, 30.2);
    EXPECT_TRUE(ctx.flush_store);
    EXPECT_EQ(session_get(h.store, k_key_clean_exit), "0");
    EXPECT_EQ(app.session.status_text, "Autosave 30 s");
    EXPECT_FALSE(h.frame(app, 59.0).flush_store);
    EXPECT_FALSE(h.frame(app, 60.3).flush_store);  // the store holds this project already
    push_undo(app.doc, app.results, app.ws);       // an edit
    EXPECT_TRUE(h.frame(app, 90.4).flush_store);
}

TEST(AppUi, StartScriptRunsOnTheFourthFrame) {
    Headless h;
    App app = make_app();
    app.session.notice_acknowledged = false;
    setenv("TAVIK_OPEN", "ack,layout:2", 1);
    h.frame_no = 0;
    for (int k = 0; k < 3; ++k) {
        h.frame(app, 0.01 * k);
        EXPECT_FALSE(app.session.notice_acknowledged);
        ASSERT_TRUE(window("###notice"));
        EXPECT_TRUE(window("###notice")->Active);
    }
    h.frame(app, 0.04);  // toolkit frame 3
    EXPECT_TRUE(app.session.notice_acknowledged);
    EXPECT_EQ(app.ws.pane_count, 2u);
    app.ws.pane_count = 1;
    h.frame(app, 0.05);  // once only
    EXPECT_EQ(app.ws.pane_count, 1u);
    EXPECT_FALSE(window("###notice")->Active);
}

TEST(AppUi, WindowsInTheDispatcherOrder) {
    Headless h;
    App app = make_app();
    app.win.failing.open = true;
    app.win.fix_result = std::vector<std::string>{"ok"};
    app.win.aux_grid.open = true;
    app.win.type_bars = App::TypeBarsKey{false, 0, 0};
    app.win.detail.member_detail = 0;
    app.session.recovery_prompt = true;
    app.session.message = AppMessage{"Wizard", "gagal"};
    app.win.wizard.open = app.win.seismic.open = app.win.wind.open = true;
    app.win.define.define_page = DefinePage::Materials;  // the material page: the section page would drop the results
    app.win.library.open = app.win.combos.open = app.win.modal.open = true;
    app.results.analysis = AnalysisOutput{};
    app.win.result_tables = 0;
    app.win.design_results.open = app.win.detailing.open = app.win.max_forces.open = app.win.excel.open =
        app.win.dxf.open = true;
    app.win.report.report_window = ReportEntry::Word;
    app.win.sdl.open = app.win.wall_load.open = app.win.load_totals.open = app.win.grid.open = true;
    app.session.notice_acknowledged = false;
    notify(app.session, "n");
    h.idle(app, 1.0);
    h.idle(app, 1.1);  // appearing windows are placed once their size is known
    const auto wins = drawn_windows("###win");
    std::vector<int> ids;
    for (const auto& w : wins) ids.push_back(std::stoi(w.substr(w.find("###win") + 6)));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23}));
    // Then the load and grid windows, then the notifications and the notice.
    const auto loads = drawn_windows("###load");
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_NE(loads[0].find("Beban mati tambahan pelat (SDL)"), std::string::npos);
    EXPECT_NE(loads[3].find("Grid & level"), std::string::npos);
    EXPECT_GT(window(loads[0].c_str())->BeginOrderWithinContext, window(wins.back().c_str())->BeginOrderWithinContext);
    EXPECT_GT(window("##notifications")->BeginOrderWithinContext,
              window(loads.back().c_str())->BeginOrderWithinContext);
    EXPECT_GT(window("###notice")->BeginOrderWithinContext, window("##notifications")->BeginOrderWithinContext);
    // The grid editor loaded its rows from the model (two X lines, two levels).
    EXPECT_TRUE(app.win.grid.grid_rows_loaded);
    EXPECT_EQ(app.win.grid.grid_x_rows.size(), 2u);
    EXPECT_EQ(app.win.grid.level_edit_rows.size(), 2u);
    // Fixed frames: the message window is 420 wide, the recovery prompt sits at the centre.
    EXPECT_FLOAT_EQ(window(wins[6].c_str())->Size.x, 420);
    ImGuiWindow* rec = window(wins[5].c_str());
    EXPECT_NEAR(rec->Pos.x + rec->Size.x / 2, 750, 1.0);
    EXPECT_NEAR(rec->Pos.y + rec->Size.y / 2, 450, 1.0);
    EXPECT_NE(std::string(rec->Name).find("↺ Pemulihan proyek"), std::string::npos);
}

TEST(AppUi, StaleIndicesCloseTheirWindowsBeforeDrawing) {
    Headless h;
    App app = make_app();
    app.win.type_bars = App::TypeBarsKey{false, 0, 99};
    app.win.detail.member_detail = 3;  // three frames: 0 to 2
    app.win.result_tables = 1;         // no analysis
    h.idle(app, 1.0);
    EXPECT_FALSE(app.win.type_bars);
    EXPECT_FALSE(app.win.detail.member_detail);
    EXPECT_FALSE(app.win.result_tables);
    EXPECT_TRUE(drawn_windows("###win").empty());
}

TEST(AppUi, EnglishTitles) {
    Headless h;
    App app = make_app();
    set_english(true);
    app.session.recovery_prompt = true;
    app.session.notice_acknowledged = false;
    app.win.grid.open = true;
    app.win.grid.grid_step_mode = GridStepMode::NewProject;
    h.idle(app, 1.0);
    EXPECT_NE(drawn_windows("###win")[0].find("↺ Project recovery"), std::string::npos);
    EXPECT_NE(drawn_windows("###load")[0].find("Step 1 — Grid & levels"), std::string::npos);
    EXPECT_NE(drawn_windows("###notice")[0].find("Important notice"), std::string::npos);
}

// ---------------------------------------------------------------- notifications, prompts, store

namespace {
double g_now = 0.0;  // the fake clock of the blocking dialog below
double fake_clock() { return g_now; }
}  // namespace

TEST(AppUi, NotificationAfterABlockingDialogShowsFourSeconds) {
    Headless h;
    App app = make_app();
    const fs::path target = fs::temp_directory_path() / ("tavik-ui-save-" + std::to_string(getpid()) + ".tvq");
    g_now = 1.0;
    h.clock = fake_clock;
    set_file_dialogs({nullptr, [&](const std::string&, const std::string&) {
                          g_now += 5.0;  // the user takes 5 s in the dialog
                          return std::optional<fs::path>(target);
                      }});
    h.idle(app, 1.0);
    h.frame(app, 1.0, {GLFW_KEY_S}, true);  // Ctrl+S: the frame's clock read 1.0 before the dialog
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text, "Tersimpan: " + target.string());
    EXPECT_DOUBLE_EQ(app.session.notifications[0].expires_at, 10.0);  // four seconds after the dialog returned
    for (const double t : {6.1, 8.0, 9.99}) {
        g_now = t;
        h.idle(app, t);
        EXPECT_EQ(app.session.notifications.size(), 1u) << t;
        EXPECT_TRUE(window("##notifications")->Active);
    }
    g_now = 10.0;
    h.idle(app, 10.0);
    EXPECT_TRUE(app.session.notifications.empty());
    fs::remove(target);
}

TEST(AppUi, NotificationBoxFitsItsWrappedText) {
    Headless h;
    App app = make_app();
    const std::string two_lines =
        "Autosave gagal: sesi tidak tersimpan di /home/pengguna/.local/share/Tavik (No space left on device)";
    notify(app.session, "Analisa selesai");
    notify(app.session, two_lines);
    notify(app.session, std::string(900, 'x'));  // one word longer than the column: wrapped by character
    const float pad = ImGui::GetStyle().WindowPadding.y;
    for (const double t : {1.0, 1.1}) {  // placed in its first frame already
        SCOPED_TRACE(t);
        const FrameContext ctx = h.frame(app, t);
        const float line = ImGui::GetFontSize();
        ASSERT_EQ(ctx.notifications_drawn.size(), 3u);
        EXPECT_EQ(ctx.notifications_drawn[0].lines, 1);
        EXPECT_GE(ctx.notifications_drawn[1].lines, 2);
        EXPECT_GT(ctx.notifications_drawn[2].lines, 2);
        float previous_bottom = 0.0f;
        for (const DrawnNotification& n : ctx.notifications_drawn) {
            SCOPED_TRACE(n.text.substr(0, 20));
            EXPECT_NEAR(n.text_height, n.lines * line, 0.5f);
            EXPECT_NEAR(n.bottom - n.top, n.text_height + 2 * pad, 0.5f);  // the box grows with its text
            EXPECT_GE(n.top, previous_bottom);                             // and pushes the next one down
            previous_bottom = n.bottom;
        }
        // The column ends at its anchor, 30 points above the window's bottom.
        EXPECT_NEAR(ctx.notifications_drawn.back().bottom, 900.0f - 30.0f - pad, 0.5f);
    }
    // Nothing is clipped: each box holds all of its content.
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && w->ParentWindow == window("##notifications")) {
            EXPECT_LE(w->ContentSize.y, w->Size.y - 2 * pad + 0.5f) << w->Name;
            EXPECT_EQ(w->ScrollMax.y, 0.0f) << w->Name;
        }
}

TEST(AppUi, RecoveryPromptStaysAboveTheNotice) {
    Headless h;
    App app = make_app();
    app.session.recovery_prompt = true;
    app.session.notice_acknowledged = false;
    const auto display_index = [](const char* name) {
        const ImGuiWindow* w = window(name);
        const auto& all = GImGui->Windows;  // back to front
        return std::find(all.begin(), all.end(), w) - all.begin();
    };
    for (int k = 0; k < 3; ++k) {
        h.idle(app, 1.0 + 0.1 * k);
        ASSERT_TRUE(window("###win06") && window("###notice"));
        EXPECT_TRUE(window("###notice")->Active);
        EXPECT_GT(display_index("###win06"), display_index("###notice"));
    }
    recovery_keep(app.session);
    h.idle(app, 1.5);
    EXPECT_FALSE(window("###win06")->Active);
    EXPECT_TRUE(window("###notice")->Active);
}

TEST(AppUi, OnlyEditingInputMovesTheProjectRevision) {
    Headless h;
    App app = make_app();
    ImGuiIO& io = ImGui::GetIO();
    h.idle(app, 1.0);
    const auto start = app.doc.project_revision;
    for (int k = 0; k < 5; ++k) {  // the pointer moving over the window, a scroll
        io.MousePos = ImVec2(500.0f + 40.0f * k, 400.0f);
        io.MouseWheel = k == 2 ? 1.0f : 0.0f;
        h.idle(app, 1.1 + 0.1 * k);
    }
    io.MouseWheel = 0.0f;
    EXPECT_EQ(app.doc.project_revision, start);
    // a click on a button that edits without a checkpoint (drawn after this frame's look)
    h.after_update = [&] { app.doc.project.joints[0].pos.x = 0.5; };
    io.MouseDown[0] = true;
    h.idle(app, 2.0);
    io.MouseDown[0] = false;
    h.idle(app, 2.1);
    EXPECT_GT(app.doc.project_revision, start);
    const auto clicked = app.doc.project_revision;
    h.after_update = [&] { app.doc.project.info.name += "7"; };
    io.AddInputCharacter('7');  // typing into a field
    h.idle(app, 2.2);
    h.after_update = nullptr;
    io.AddInputCharacter('8');  // typed where it edits nothing (the frame after the edit looks at it)
    h.idle(app, 2.3);
    EXPECT_GT(app.doc.project_revision, clicked);
}

TEST(AppUi, StoreWriteFailuresReachTheUserOnce) {
    Headless h;
    App app = make_app();
    const StoreWrite failed{false, "/d/Tavik", "Not a directory"};
    for (int k = 0; k < 3; ++k) {
        h.store_writes = {failed};
        h.idle(app, 1.0 + 0.1 * k);
    }
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text, "Autosave gagal: sesi tidak tersimpan di /d/Tavik (Not a directory)");
}

TEST(AppUi, EachStageShowsItsRibbonGroupsAndLabels) {
    Headless h;
    for (const bool english : {false, true}) {
        for (const WorkflowTab tab : k_workflow_tabs) {
            SCOPED_TRACE(std::string(english ? "en " : "id ") + std::to_string(int(tab)));
            App app = make_app();
            set_english(english);
            app.ws.workflow_tab = tab;
            app.ws.left_tab =
                LeftTab::Status;  // the Structure tab's explorer draws the select menu's hide and show labels too
            h.idle(app, 1.0);
            ChromeTrace trace;
            set_chrome_trace(&trace);
            h.idle(app, 1.1);
            set_chrome_trace(nullptr);
            const auto drawn = [&](const std::string& t) {
                return std::find(trace.texts.begin(), trace.texts.end(), t) != trace.texts.end();
            };
            for (const RibbonGroup& g : ribbon_groups(tab)) {
                if (*g.caption_id) {
                    EXPECT_TRUE(drawn(group_caption(g))) << group_caption(g);
                }
                for (const Command& c : g.commands) {
                    EXPECT_TRUE(drawn(command_label(c))) << command_label(c);
                    for (const Command& item : c.items) EXPECT_FALSE(drawn(command_label(item)));  // pop-up closed
                }
            }
            // The other stages' groups are not drawn.
            for (const WorkflowTab other : k_workflow_tabs)
                if (other != tab)
                    for (const RibbonGroup& g : ribbon_groups(other))
                        // "Validasi" is also a step label, "Elemen" / "Element" a column of the LOADS tab's member
                        // loads
                        if (*g.caption_id && std::string(g.caption_id) != "Validasi" &&
                            std::string(g.caption_id) != "Elemen") {
                            EXPECT_FALSE(drawn(group_caption(g))) << group_caption(g);
                        }
            EXPECT_TRUE(drawn(stage_title(tab)));
            EXPECT_TRUE(trace.current_step);
            for (const WorkflowStep& s : workflow_steps(app)) EXPECT_TRUE(drawn(s.label)) << s.label;
        }
    }
    set_english(false);
}

TEST(AppUi, ValidationPanelRows) {
    Headless h;
    App app = make_app();
    app.ws.workflow_tab = WorkflowTab::Validation;
    ChromeTrace trace;
    h.idle(app, 1.0);
    set_chrome_trace(&trace);
    h.idle(app, 1.1);
    set_chrome_trace(nullptr);
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), "Validasi sekarang (F4)"), trace.texts.end());
    validate_model(app);
    app.results.validation->issues = {
        ModelIssue{"Joint duplikat", {0}, {}, {}, IssueSeverity::Warning, QuickFix::MergeJoints}};
    trace = {};
    set_chrome_trace(&trace);
    h.idle(app, 1.2);
    set_chrome_trace(nullptr);
    for (const char* t : {"0 kesalahan", "1 peringatan", "Joint duplikat", "Gabung duplikat"})
        EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), t), trace.texts.end()) << t;
}

TEST(AppUi, DefineSectionPageKeepsResultsWithoutAnEdit) {
    Headless h;
    App app = make_app();
    app.results.analysis = AnalysisOutput{};
    app.ws.view_mode = ViewMode::Results;
    app.win.define.define_page = DefinePage::Materials;
    h.idle(app, 1.0);
    EXPECT_TRUE(app.results.analysis);  // the material page keeps them
    app.win.define.define_page = DefinePage::Sections;
    app.win.define.define_row = 999;
    h.idle(app, 1.1);
    EXPECT_TRUE(app.results.analysis);  // only an edit of the model drops them
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    EXPECT_EQ(app.win.define.define_row, 0u);  // made valid
    EXPECT_EQ(app.win.define.define_page, DefinePage::Sections);
    // A concrete 400 × 400 column: the reinforcement rows and its column sketch are drawn.
    app.doc.project.sections[0] = FrameSection{"K 400×400", 1, shape::Rect{400, 400}, Role::Column, Rebar{}};
    app.doc.project.materials[1].kind = MaterialKind::Concrete;
    app.win.define.define_row = 0;
    ChromeTrace trace;
    set_chrome_trace(&trace);
    h.idle(app, 1.2);
    set_chrome_trace(nullptr);
    for (const char* t :
         {"Tulangan (SNI 2847)", "Kolom 400×400", "12D19 · sengkang Ø10-150 · selimut 40 mm", "Properti"})
        EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), t), trace.texts.end()) << t;
    app.doc.project.materials.clear();  // a hand-made file: the page shows the list alone
    h.idle(app, 1.3);
    EXPECT_EQ(app.win.define.define_page, DefinePage::Sections);
}

TEST(AppUi, WindowsOpenedOneAfterAnotherStartApartInsideTheCentralArea) {
    Headless h;
    App app = make_app();
    h.idle(app, 1.0);
    const std::vector<std::pair<WindowId, std::function<void(App&)>>> opens{
        {WindowId::Failing, [](App& a) { a.win.failing.open = true; }},
        {WindowId::DesignResults, [](App& a) { a.win.design_results.open = true; }},
        {WindowId::MaxForces, [](App& a) { a.win.max_forces.open = true; }},
        {WindowId::Define, [](App& a) { a.win.define.define_page = DefinePage::Materials; }},
        {WindowId::Combos, [](App& a) { a.win.combos.open = true; }},
        {WindowId::Library, [](App& a) { a.win.library.open = true; }},
        {WindowId::Grid, [](App& a) { a.win.grid.open = true; }},
        {WindowId::AuxGrid, [](App& a) { a.win.aux_grid.open = true; }},
    };
    const ImGuiWindow* central = window(k_central_name);
    ASSERT_NE(central, nullptr);
    std::vector<ImVec2> places;
    double t = 1.1;
    for (const auto& [id, open] : opens) {
        SCOPED_TRACE(window_spec(id).key);
        open(app);
        h.idle(app, t += 0.1);
        h.idle(app, t += 0.1);
        const ImGuiWindow* w = ImGui::FindWindowByID(ImHashStr(window_spec(id).key));
        ASSERT_NE(w, nullptr);
        // never over the top bar, the workflow tabs, the ribbon or the left panel
        EXPECT_GE(w->Pos.y, central->Pos.y);
        EXPECT_GE(w->Pos.x, central->Pos.x);
        for (const ImVec2& p : places) EXPECT_FALSE(std::abs(p.x - w->Pos.x) < 1 && std::abs(p.y - w->Pos.y) < 1);
        places.push_back(w->Pos);
    }
    // a window moved by the user stays there when it is closed and opened again
    ImGuiWindow* failing = ImGui::FindWindowByID(ImHashStr(window_spec(WindowId::Failing).key));
    ImGui::SetWindowPos(failing, ImVec2(700, 500));
    app.win.failing.open = false;
    h.idle(app, t += 0.1);
    app.win.failing.open = true;
    h.idle(app, t += 0.1);
    EXPECT_FLOAT_EQ(failing->Pos.x, 700);
    EXPECT_FLOAT_EQ(failing->Pos.y, 500);
}

TEST(AppUi, EscapeClosesTheTopPopupThenTheFrontWindowThenTheNext) {
    Headless h;
    App app = make_app();
    app.ws.tool = Tool::BoxSelect;
    app.win.failing.open = true;
    h.idle(app, 1.0);
    app.win.grid.open = true;  // opened last: in front
    h.idle(app, 1.1);
    bool popup_shown = false;
    h.after_update = [&] {
        if (!popup_shown) ImGui::OpenPopup("##test_popup");
        popup_shown = true;
        if (ImGui::BeginPopup("##test_popup")) {
            ImGui::TextUnformatted("item");
            ImGui::EndPopup();
        }
    };
    h.idle(app, 1.2);
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
    h.frame(app, 1.3, {GLFW_KEY_ESCAPE});
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);  // the pop-up first: a click may open the next one
    EXPECT_TRUE(app.win.grid.open);
    EXPECT_TRUE(app.win.failing.open);
    h.idle(app, 1.4);
    h.frame(app, 1.5, {GLFW_KEY_ESCAPE});
    EXPECT_FALSE(app.win.grid.open);  // the Grid & level window, in front
    EXPECT_TRUE(app.win.failing.open);
    h.idle(app, 1.6);
    h.frame(app, 1.7, {GLFW_KEY_ESCAPE});
    EXPECT_FALSE(app.win.failing.open);
    EXPECT_EQ(app.ws.tool, Tool::BoxSelect);  // each Escape closed something and ended nothing else
    h.idle(app, 1.8);
    h.frame(app, 1.9, {GLFW_KEY_ESCAPE});
    EXPECT_EQ(app.ws.tool, Tool::Select);  // nothing left to close: the tool ends
}

// The roof window on the sample building, on a screen tall enough for the whole window: its
// reaction table and apply button are drawn (tool windows open below the ribbon, so on the
// 900-point screen of the display check they lie under the screen's edge).
TEST(AppUi, RoofWindowDrawsItsReactionTableOnTheSampleBuilding) {
    Headless h(1500, 1800);
    App app = make_app();
    const WizardParams w = wizard_defaults_of(StructureKind::ConcreteBuilding);
    ASSERT_TRUE(generate_from_wizard(StructureKind::ConcreteBuilding, w, app.doc.project).ok());
    if (app.doc.project.roof) app.win.roof.roof_form = *app.doc.project.roof;
    app.win.roof.open = true;
    h.idle(app, 1.0);
    h.idle(app, 1.1);
    ChromeTrace trace;
    set_chrome_trace(&trace);
    h.idle(app, 1.2);
    set_chrome_trace(nullptr);
    for (const char* t : {"Reaksi per tumpuan kuda-kuda (kN) dan gaya angkat angkur", "x (m)", "W↓ X/Y", "0,9D+W",
                          "✔ Terapkan atap ke model"})
        EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), t), trace.texts.end()) << t;
}

// F5 on the 20-storey building runs beside the window: frames go on being drawn, with the strip
// and the status bar's bar moving, until Cancel stops the job, which leaves no results.
TEST(AppUi, FramesGoOnWhileTheTwentyStoreyAnalysisRuns) {
    Headless h;
    App app;
    app.doc.project = fixture::run_building(20, 6, 2.0);
    app.ws.views = start_views();
    app.session.notice_acknowledged = true;
    app.session.jobs_beside_window = true;
    h.idle(app, 1.0);
    h.frame(app, 1.1, {GLFW_KEY_F5});
    ASSERT_TRUE(app.session.jobs.busy()) << (app.session.message ? app.session.message->body : "");
    const std::uint64_t first = app.session.frame_counter;
    double shown = 0.0;
    int moves = 0;
    double t = 1.2;
    // until the bar has moved three times (the analysis reports per case set), 120 s at most
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         moves < 3 && app.session.jobs.busy() && std::chrono::steady_clock::now() < until; t += 0.03) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        h.frame(app, t);
        const auto bar = job_bar(app.session);
        if (!bar) break;
        EXPECT_GE(bar->fraction, shown);
        if (bar->fraction > shown) ++moves, shown = bar->fraction;
        ImGuiWindow* strip = window("###job_strip");
        EXPECT_TRUE(strip && strip->Active);
    }
    ASSERT_TRUE(app.session.jobs.busy()) << "the job ended before the test could cancel it";
    EXPECT_GE(moves, 3);
    EXPECT_GT(app.session.frame_counter - first, std::uint64_t(moves));
    cancel_job(app.session);
    for (int k = 0; k < 6000 && app.session.jobs.busy(); ++k) {  // a minute: only a hang
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        h.frame(app, t += 0.01);
    }
    EXPECT_FALSE(app.session.jobs.busy());
    EXPECT_FALSE(app.results.analysis);
    h.idle(app, t + 0.1);
    EXPECT_FALSE(window("###job_strip") && window("###job_strip")->Active);
}
