// The tool windows without the toolkit: their table (order, titles, default sizes), open states
// and what closing each one does, and the steps the roof window asks for after it has been drawn
// (apply and remove the roof definition, load the roof areas). The GUI's `show_tool_windows`
// draws the bodies and calls these. Loads in kN/m² per plan area, slopes in degrees.
#pragma once

#include "app/app.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavik {

enum class ToolWindowId : std::uint8_t {
    PickSection = 1, LivePresets, Divide, CopyFloor, Criteria, SectionCut, EndOffsets, Diagrams, Roof,
    Hydrostatic, Settings, TextSize, DesignPrefs
};

struct ToolWindowSpec {
    ToolWindowId id;
    const char* icon;      // empty: no icon
    const char* label_id;
    const char* label_en;
    float width = 0.0f;    // default width; 0 = the toolkit's
    float height = 0.0f;   // default height; 0 = the toolkit's
};

// The thirteen windows in drawing order.
std::span<const ToolWindowSpec> tool_windows();
const ToolWindowSpec& tool_window_spec(ToolWindowId id);
bool tool_window_open(const App& app, ToolWindowId id);
bool any_tool_window_open(const App& app);
// Icon, space and label; the diagrams window adds a space and the member's label (empty when
// the index is out of range).
std::string tool_window_title(const App& app, ToolWindowId id);
// The close control was used: the open state is cleared; the section cut and the diagrams
// window lose their optional, and the design preferences drop the design results (the analysis
// stays). Nothing else changes.
void tool_window_closed(App& app, ToolWindowId id);

// ---------------------------------------------------------------- roof window actions

// The requests the roof window's body raises in one frame.
struct RoofRequests {
    bool apply = false;
    bool remove = false;
    bool load_areas = false;
};

struct ManualRoofItem {
    const char* name;  // with its weight, as the option list shows it
    double weight;     // kN/m² of sloped surface
};
inline constexpr ManualRoofItem k_manual_coverings[] = {
    {"Metal roof sheet (0.05)", 0.05}, {"Genteng metal (0.10)", 0.10}, {"Genteng keramik (0.50)", 0.50},
    {"Genteng beton (0.60)", 0.60},    {"Polycarbonate (0.03)", 0.03},
};
inline constexpr ManualRoofItem k_manual_framings[] = {
    {"Baja ringan (0.10)", 0.10}, {"Rangka kayu (0.15)", 0.15}, {"Rangka baja WF/truss (0.25)", 0.25},
};
inline constexpr double k_roof_ceiling_load = 0.18;  // kN/m², PPPURG 1987: board 0.11 + hangers 0.07

// Dead load per plan area: (covering + framing) / max(cos slope, 0.2) + ceiling + additional.
// The covering and framing weights act on the sloped surface; the cosine is held at 0.2 so that
// a steep roof stays finite. Rows out of range count as the last row.
double manual_roof_dead_load(std::size_t covering, std::size_t framing, double slope_deg, bool ceiling,
                             double extra_dead);
double manual_roof_dead_load(const App& app);

// Checkpoint, the edited definition stored, the roof cases ensured and the combinations rebuilt.
void apply_roof(App& app);
// Checkpoint and the stored definition removed; the edited one stays.
void remove_roof(App& app);
// Checkpoint; "SDL" (super dead) and "LR" (roof live) found or added; on every target area (the
// selected areas, else every roof area) its loads of those two cases are replaced by qD and Lr.
// Notifies and returns the number of target areas.
std::size_t apply_roof_area_loads(App& app);
// The three in their order: apply, remove, load the roof areas.
void apply_roof_requests(App& app, const RoofRequests& r);

// What a tool window's body asked for in this frame.
struct ToolWindowRequests {
    RoofRequests roof;    // window 9
    bool select = false;  // window 5: select by the criteria in App.select_criteria
};
// After the window has been drawn: its requests first, then, when its close control was used
// (`open` false), its closing. Apply and close in one frame still applies.
void after_tool_window(App& app, ToolWindowId id, bool open, const ToolWindowRequests& r);

}  // namespace tavik
