/*
 * Counts frames since input and frames spent settling, in state the caller keeps between calls.
 */
#include "gui/frame_pacing.hpp"

#include <imgui.h>

namespace tavik {

namespace {

constexpr int k_settle_frames = 8;

}  // namespace

bool next_frame_at_once(FramePacing& pacing, bool had_input, bool settling) {
    pacing.since_input = had_input ? 0 : pacing.since_input + 1;
    pacing.settling_run = settling ? pacing.settling_run + 1 : 0;
    // After input `since_input` is 0 to 7 for eight frames; without input `settling_run` allows 1
    // to 8. One settled frame resets the run.
    return settling && (pacing.since_input < k_settle_frames || pacing.settling_run <= k_settle_frames);
}

bool dialog_closed(DialogGate& gate, std::uint64_t closed_now) {
    if (closed_now == gate.seen) return false;
    gate.seen = closed_now;
    return true;
}

void drop_typed_input(std::vector<KeyPress>& presses, ImGuiIO& io) {
    presses.clear();
    io.ClearInputKeys();
    io.InputQueueCharacters.resize(0);
}

}  // namespace tavik
