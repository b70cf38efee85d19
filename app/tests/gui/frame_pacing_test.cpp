// The main loop's pacing and its gate on a closed file dialog, without a window: a table laid out
// on the frames right after it appears, with or without input, and the keys typed into a dialog
// dropped once it closes while the keys typed after it act.
#include "gui/frame_pacing.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

using namespace tavik;

namespace {

// One frame of the loop: input or none, a table laying out or none.
struct Frame {
    bool input = false, settling = false;
};
std::vector<Frame> frames(std::size_t n, Frame f) { return std::vector<Frame>(n, f); }

}  // namespace

TEST(FramePacing, ATableIsLaidOutAtOnceWithOrWithoutInput) {
    struct Case {
        const char* name;
        std::vector<Frame> before;  // the frames up to the table's
        std::size_t settling;       // frames the table then asks for, without input
        std::size_t at_once;        // of which the loop draws at once
    };
    std::vector<Frame> idle = frames(1, {true, false});
    const std::vector<Frame> quiet = frames(100, {false, false});
    idle.insert(idle.end(), quiet.begin(), quiet.end());
    const Case cases[] = {
        {"right after a click", frames(1, {true, false}), 3, 3},
        // a finished job's preview: its tables ask long after the last input
        {"a preview shown by a finished job", idle, 3, 3},
        // a table that never settles gets 8 frames and then waits for input
        {"a table that keeps asking", idle, 20, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacing pacing;
        for (const Frame& f : c.before) EXPECT_FALSE(next_frame_at_once(pacing, f.input, f.settling));
        std::size_t at_once = 0;
        for (std::size_t k = 0; k < c.settling; ++k) at_once += next_frame_at_once(pacing, false, true) ? 1 : 0;
        EXPECT_EQ(at_once, c.at_once);
        // settled: the loop waits for input again
        EXPECT_FALSE(next_frame_at_once(pacing, false, false));
    }
}

TEST(FramePacing, KeysTypedIntoAFileDialogAreDroppedWhenItCloses) {
    fixture::HeadlessUi ui(ImVec2(400, 300));
    ImGuiIO& io = ImGui::GetIO();
    // "a", Ctrl+A, Ctrl+C, Ctrl+N typed into the dialog, waiting for the window
    const auto typed = [&io] {
        io.KeysDown['A'] = io.KeysDown['N'] = true;
        io.KeyCtrl = true;
        io.AddInputCharacter('a');
        return std::vector<KeyPress>{{'A', false, false, false},
                                     {'A', false, true, false},
                                     {'C', false, true, false},
                                     {'N', false, true, false}};
    };
    DialogGate gate{2};
    std::vector<KeyPress> presses = typed();
    // no dialog closed since the last look: the keys are the window's and act
    ASSERT_FALSE(dialog_closed(gate, 2));
    EXPECT_EQ(presses.size(), 4u);
    // the dialog closed: none reaches the model or a field, in the presses or the toolkit's queue
    ASSERT_TRUE(dialog_closed(gate, 3));
    drop_typed_input(presses, io);
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(io.KeysDown['A'] || io.KeysDown['N'] || io.KeyCtrl);
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);
    ui.new_frame();
    EXPECT_FALSE(ImGui::IsKeyDown('A'));
    ImGui::EndFrame();
    // the keys typed after it are the window's again
    presses = typed();
    EXPECT_FALSE(dialog_closed(gate, 3));
    EXPECT_EQ(presses.size(), 4u);
    EXPECT_EQ(io.InputQueueCharacters.Size, 1);
}
