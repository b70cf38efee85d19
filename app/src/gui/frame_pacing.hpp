// When the main loop draws its next frame at once rather than waiting for input, and the input a
// file dialog leaves behind. The loop in gui_shell.cpp calls these; they hold no toolkit window.
#pragma once

#include "gui/gui_shell.hpp"

#include <cstdint>
#include <vector>

struct ImGuiIO;

namespace tavik {

// What the frames so far tell the pacing.
struct FramePacing {
    int since_input = 0;   // frames drawn since the last input
    int settling_run = 0;  // frames in a row whose tables were still being laid out
};
// After a frame (`had_input`: input arrived for it; `settling`: a table is still being laid out):
// whether the next frame comes at once. A table gets its frames at once for 8 frames after input
// and for the first 8 frames it asks for, with or without input (a preview a finished job shows);
// one that keeps asking is left to the next input.
bool next_frame_at_once(FramePacing& pacing, bool had_input, bool settling);

// The file dialogs counted closed when the loop last looked (`file_dialogs_closed`).
struct DialogGate {
    std::uint64_t seen = 0;
};
// True when a dialog has closed since the last look; the gate then counts it seen.
bool dialog_closed(DialogGate& gate, std::uint64_t closed_now);
// The keys and characters typed into a dialog, waiting for the window: dropped from the frame's
// key presses and from the toolkit's queue, so that none acts on the model behind the dialog.
void drop_typed_input(std::vector<KeyPress>& presses, ImGuiIO& io);

}  // namespace tavik
