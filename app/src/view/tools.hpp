// The pointer handling of one pane after it is painted: hover pick and pointer point, the
// member-force read-out, wheel zoom, pan, orbit, the selection box, double-click fit, right-click
// and click selection; the drawing tools' snap with its preview, and the model edits of the
// drawing tools (joints, frames, areas, grid columns and beams, panel fills) as plain functions
// on the project. The toolkit's input arrives as a plain record, so tests drive it without a
// window.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "view/camera.hpp"
#include "view/pick.hpp"
#include "view/scene.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// The pointer tools of the panes: Select and Box select, then the drawing tools.
enum class Tool : std::uint8_t {
    Select = 0,
    BoxSelect = 1,
    AddJoint = 2,
    DrawFrame = 3,
    QuickColumn = 4,
    GridBeam = 5,
    PolygonArea = 6,
    QuickArea = 7,
    RectArea = 8,
    SecondaryBeams = 9,
    XBracing = 10,
    Delete = 11
};
inline constexpr std::size_t k_n_tools = 12;

// One pane's pointer input for one frame.
struct PointerInput {
    bool hovered = false;              // the pointer is over the pane and nothing covers it
    std::optional<paint::Pt> pointer;  // the pointer position, points
    std::optional<paint::Pt>
        interact;          // where the pane's interaction is: press point at a drag start, else the pointer
    float scroll = 0.0f;   // smoothed vertical scroll, points, positive away from the user
    paint::Pt drag_delta;  // pointer motion of this frame while dragging
    bool dragged_primary = false, dragged_secondary = false, dragged_middle = false;
    bool drag_started = false;     // a primary-button drag began this frame
    bool drag_stopped = false;     // a primary-button drag ended this frame
    bool primary_click = false;    // released without a drag
    bool secondary_click = false;  // released without a drag, or a long touch
    bool double_click = false;     // the second click of a pair
    bool ctrl = false, shift = false;
};

// What the handler reads of the application besides the pane.
struct ToolContext {
    const Project& project;
    const MembershipSets& sets;
    Tool tool = Tool::Select;
    bool click_tool_active = false;  // a REVIEW click tool takes frame clicks
    // member-force read-out: shown in the result view with an analysis
    const AnalysisOutput* analysis = nullptr;
    bool result_view = false;
    std::size_t result_index = 0;
    std::span<const std::string> member_labels{};
    bool english = false;
    // the drawing tools' pending picks, for the preview
    std::optional<Vec3> chain_last{};  // position of the frame chain's last joint
    std::optional<paint::Pt> chain_last_screen{};
    std::optional<Vec3> rect_corner{};
    std::span<const Vec3> polygon_points{};
};

// What the handler writes.
struct ToolState {
    View& view;
    Selection& selection;
    PickHit& hover;
    std::optional<Vec3>& pointer_position;
    std::optional<paint::Pt>& drag_start;
};

struct ToolOutcome {
    bool open_context_menu = false;        // right-click with the Select tool
    bool end_drawing = false;              // right-click with a drawing tool
    std::optional<PickHit> click;          // a click the REVIEW click tool takes
    std::optional<paint::Pt> tool_click;   // a primary click with a drawing tool (2 to 11)
    std::optional<SelectionBox> tool_box;  // a box ended with Quick column or Beam on grid line
};

// Whether a primary drag draws a selection box rather than orbiting.
bool box_mode(Tool tool, bool is_3d, bool shift);

ToolOutcome handle_view_tools(ToolState st, const ToolContext& cx, const PointerInput& in, const PaneScene& scene,
                              paint::Painter& out);

// ---------------------------------------------------------------- snapping

inline constexpr double k_snap_grid_points = 10.0;  // a grid line or level closer than this on screen takes the point
inline constexpr double k_snap_step = 0.05;         // m, free coordinates round to this
inline constexpr double k_midpoint_band = 0.06;     // a member parameter this close to 0.5 snaps to it

// The point a drawing tool takes under the pointer.
struct SnapTarget {
    int status = -1;        // -1 none (the ray misses the plane), 0 a free point, 1 an existing joint
    std::size_t joint = 0;  // status 1
    Vec3 position;          // m
    bool on_frame = false;
    std::size_t frame = 0;
    double parameter = 0.0;  // 0..1 from end i
};

// The plane a drawing tool clicks on: through the camera target, horizontal in plan, along the
// elevation's plane; z = 0 in 3D.
WorkingPlane drawing_plane(ViewKind kind, const Camera& c);
// Joint, member (midpoint within 6 %), else the drawing plane with the in-plane coordinates on
// grid lines or levels within 10 points, else on 0.05 m.
SnapTarget snap_point(const PickInputs& picks, const Project& p, const MembershipSets& sets, const Camera& c,
                      ViewKind kind, paint::Pt q);
// The snap marker and the rubber bands of the pending picks (tools 2, 3, 6 and 8).
void paint_snap_preview(const SnapTarget& s, const Camera& c, const ToolContext& cx, paint::Painter& out);

// ---------------------------------------------------------------- drawing edits
// Plain edits on the project; the caller takes the undo checkpoint and drops the results.
// Section and slab-type indices are clamped to their lists.

std::size_t clamp_index(std::size_t index, std::size_t count);
// The first joint within 1e-4 m of the point, if any.
std::optional<std::size_t> joint_near(const Project& p, const Vec3& q);
// The first member on which the point lies strictly inside (foot parameter in (1e-4, 0.9999),
// off the axis by less than 1e-4 m), with the parameter.
std::optional<std::pair<std::size_t, double>> frame_through(const Project& p, const Vec3& q);
// The joint at the point: an existing one, else the member through it split there, else a new
// free joint.
std::size_t joint_at_splitting(Project& p, const Vec3& q);

// Add joint: only a free snap acts; on a member it splits the member there. False: no change.
bool add_joint_at(Project& p, const SnapTarget& s);
// The joint a Draw frame click lands on; with auto-joint a point on a member splits it.
std::size_t chain_joint(Project& p, const SnapTarget& s, bool auto_joint);
// The member from the chain's last joint to j (a truss when the section's role is Bracing),
// then the crossings split with auto-joint. False when no member was added.
bool chain_frame(Project& p, std::size_t last, std::size_t j, std::size_t section, bool auto_joint);

// An area on the polygon's points (joints reused within 1e-4 m), of the slab type's kind, a
// diaphragm. None without slab types or with fewer than three points.
std::optional<std::size_t> add_polygon_area(Project& p, std::span<const Vec3> points, std::size_t slab_type);

// The rectangle's corners in order for a pane kind; degenerate below a 0.001 m diagonal.
std::array<Vec3, 4> rect_corners(const Vec3& c1, const Vec3& c2, ViewKind kind);
bool rect_degenerate(const Vec3& c1, const Vec3& c2, ViewKind kind);
// The rectangular area: corners on members split them; kind `area_kind` in a plan (diaphragm for
// slabs and decks), else a Panel. None when degenerate or without slab types.
std::optional<std::size_t> add_rect_area(Project& p, const Vec3& c1, const Vec3& c2, ViewKind kind,
                                         std::size_t slab_type, AreaKind area_kind);

// ---------------------------------------------------------------- grid-based edits

struct ColumnOptions {
    std::size_t section = 0;
    double angle = 0.0;     // degrees, beta of new columns
    std::uint8_t base = 0;  // 0 fixed, 1 pinned, 2 leave the restraints
};
// Bottom and top of a quick column for the pane's plane value g (levels ascending).
std::pair<double, double> column_span(std::span<const double> levels, double g);
// One column at (x, y) from the storey below the plane level to it (or up 4 m), not doubled;
// the base support at the lowest level. True when a member was added.
bool add_column_at(Project& p, double x, double y, std::optional<double> plane, const ColumnOptions& o);
// The grid intersections at plan level z whose screen points lie in the box.
std::vector<std::pair<double, double>> grid_points_in_box(const Project& p, const Camera& c, ScreenRect box, double z);

// The nearest grid span at height z to a point.
struct GridSpan {
    Vec3 a, b;
    double distance = 0.0;  // m, point to span
};
std::optional<GridSpan> nearest_grid_span(const Project& p, const Vec3& q, double z);
// Near enough: within a quarter of the span (at least 1 m for short spans).
bool span_reachable(const GridSpan& s);
// A member already joins the span's end joints.
bool span_occupied(const Project& p, const GridSpan& s);
// The beam on the span (joints found or added). False when none was added.
bool add_span_beam(Project& p, const GridSpan& s, std::size_t section);

// The grid cell of a plan or elevation pane around a point and its four corner joints.
struct Panel {
    enum class Status : std::uint8_t { Ok, NoCell, NotClosed } status = Status::NoCell;
    double a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;  // m, along the pane's two axes
    std::array<std::size_t, 4> corners{};           // c1 (a1,b1), c2 (a2,b1), c3 (a2,b2), c4 (a1,b2)
};
Panel find_panel(const Project& p, ViewKind kind, double plane, const Vec3& hit);
// The panel filled: an area (plan: `area_kind`, a diaphragm for slabs and decks; elevations: a Panel).
std::optional<std::size_t> add_panel_area(Project& p, const Panel& cell, ViewKind kind, std::size_t slab_type,
                                          AreaKind area_kind);
// n secondary beams at s / (n + 1) across a plan panel, pinned at both ends; ends on a member
// split it. Returns the members added.
std::size_t add_secondary_beams(Project& p, const Panel& cell, double z, std::uint8_t direction, std::size_t count,
                                std::size_t section);
// The two diagonals as truss members, each unless already joined. Returns the members added.
std::size_t add_x_bracing(Project& p, const Panel& cell, std::size_t section);

}  // namespace tavik
