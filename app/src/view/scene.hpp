// The painter of one model pane: the per-pane working set (`PaneScene`) with the joints
// projected once (`JointScreen`) and the drawn flags of the members (`member_mask`), the plane
// filter of plan and elevation panes, and the drawing stages in their fixed order, recording
// into the shared painter. Pointer handling of the pane is in tools.hpp.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "checks/critical.hpp"
#include "design/design.hpp"
#include "project/levels.hpp"
#include "project/types.hpp"
#include "view/camera.hpp"
#include "view/colormode.hpp"
#include "view/display.hpp"
#include "view/loadstate.hpp"
#include "view/selection.hpp"
#include "view/zbuf.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

enum class PickKind : std::uint8_t { None = 0, Joint = 1, Frame = 2, Area = 3 };

// The object under a screen point.
struct PickHit {
    PickKind kind = PickKind::None;
    std::size_t index = 0;   // into the project's joints, frames or areas
    double parameter = 0.0;  // joint: screen distance (points); frame: 0..1 from end i (0.5 on a column section)
    friend bool operator==(const PickHit&, const PickHit&) = default;
};

// The display switches the pane painter reads.
struct DisplayFlags {
    bool show_grid = true;
    bool grid_dimensions = false;
    bool element_numbers = false;
    bool section_labels = false;
    bool joint_numbers = false;
    bool solid_view = false;
    bool local_axes = false;
    bool failing_only = false;
    float text_size = 11.0f;   // points, viewport labels
    float symbol_size = 1.0f;  // × 6 px
};

// Index sets of the project as flags, built once per frame and shared by the panes.
struct MembershipSets {
    std::vector<std::uint8_t> hidden_joints, hidden_frames, hidden_areas;
    std::vector<std::uint8_t> selected_joints, selected_frames, selected_areas;
};
// Reuses the buffers of `out` (called every frame).
void build_membership(const Project& p, const Selection& s, MembershipSets& out);
inline bool flagged(const std::vector<std::uint8_t>& set, std::size_t i) { return i < set.size() && set[i] != 0; }

// The plane of the section cut: normal to axis 0 X, 1 Y or 2 Z at a coordinate.
struct CutPlane {
    std::uint8_t axis = 2;
    double coord = 0.0;  // m
};

// What one pane paints from: the project and the application's display state.
struct ModelViewInput {
    const Project& project;
    const MembershipSets& sets;
    PickHit hover;  // the object under the pointer, from the pane handled before
    DisplayFlags flags;
    bool dark_theme = true;
    ColorMode color_mode = ColorMode::Default;  // effective colour mode
    bool has_design = false;                    // design results exist
    std::span<const double> frame_ratios;       // design ratio per frame; NaN or missing = not designed
    bool deformed_shown = false;                // the result view draws the deformed or mode shape
    bool passfail_colours = false;              // design colourings in force (areas and slabs follow them)
    bool ratio_colours = false;
    const DesignResults* design = nullptr;        // not owned; the slab designs colour the areas
    std::span<const std::string> member_names{};  // one per frame, the element numbers' text; "#n" past it
    bool show_legend = true;
    bool legend_pane = true;          // one pane shown, or this is the active pane
    float pixels_per_point = 1.0f;    // of the display, for the solid raster
    std::uint64_t solid_texture = 0;  // the GUI's texture of this pane's solid image; 0 none yet
    bool stress_results = false;      // results are shown with the stress view: areas take design colours
    std::optional<CutPlane> section_cut{};
    // Results and loads
    const AnalysisOutput* analysis = nullptr;  // not owned; none before a run
    ViewMode view_mode = ViewMode::Model;
    ResultDisplay results{};
    LoadDisplay loads{};
    double clock = 0.0;  // s, drives the animation
    // The project's revision: the pane keeps its grid lists and labels while it stays the same;
    // without one they are worked out every frame.
    std::optional<std::uint64_t> project_revision{};
    Lang lang = Lang::Id;  // of the legend, captions and load labels
};

// Absent when the joint is off the plane, hidden, behind the eye, or its record is unusable.
using JointScreen = std::optional<paint::Pt>;

// A column's section rectangle on a plan pane, kept for picking.
struct ColumnSection {
    std::size_t frame = 0;
    std::array<paint::Pt, 4> corners{};
};

// The working set of one pane for one frame. Its buffers are reused from frame to frame.
struct PaneScene {
    ScreenRect rect;  // the pane's canvas
    paint::Rgba text_colour;
    std::vector<double> plane_coords;
    std::optional<double> plane;  // none in 3D or without planes
    ViewKind kind = ViewKind::ThreeD;
    bool is_3d = true;
    bool show_all = true;  // show_all_planes or 3D
    Camera camera;
    std::vector<JointScreen> joints;        // one per project joint
    std::vector<std::uint8_t> member_mask;  // one per project frame: drawn at all
    float text_size = 11.0f;
    ModelBounds bounds;
    GridLines grid;
    std::vector<double> levels;                     // level elevations of the project
    std::optional<std::uint64_t> derived_revision;  // the project revision of grid, levels and labels
    std::vector<paint::Rgba> member_colours;        // one per frame, by colour mode
    std::vector<LegendEntry> legend;                // rows of the colour legend
    // What the colours and legend were made from: revision, mode, theme, language and ratios.
    struct ColoursKey {
        std::optional<std::uint64_t> revision;  // none: never made
        ColorMode mode = ColorMode::Default;
        bool dark = false;
        Lang lang = Lang::Id;
        std::vector<double> ratios;
    } colours_key;
    // member end setbacks of `derived_revision`; none until the solid view first needs them
    std::optional<std::vector<std::pair<double, double>>> setbacks;
    std::vector<Face> faces;         // the solid view's faces of this frame
    SolidImage solid_image;          // their raster; width 0 when there is none
    RasterScratch raster_scratch;    // the raster's buffers, kept between frames
    bool solid_image_new = false;    // rasterised this frame (else the same as the last one)
    std::vector<Face> raster_faces;  // the faces, camera and density of the last raster
    Camera raster_camera;
    float raster_ppp = 0.0f;
    bool raster_dark = false;
    std::vector<ColumnSection> plan_column_sections;
    std::size_t solid_slot = 0;  // reserved painter slot of the solid image
    // Result display of this frame
    bool results_shown = false;
    const fea::ResultSet* result_set = nullptr;  // the shown result set, none without sets
    double deformation_scale = 0.0;
    std::uint64_t critical_key = 0;  // hash of the inputs of `critical`; 0 none yet
    std::vector<CriticalItem> critical;
    LoadCache load_cache;
    LabelPlacer labels;
    std::size_t unloaded_members = 0, unloaded_areas = 0;  // of the last unloaded count
};

// The panes' per-frame buffers, kept by the application so that frames reuse them.
struct ViewportScratch {
    MembershipSets sets;
    std::array<PaneScene, 4> scenes;
    paint::Painter painter;   // the central area's primitives of the frame
    std::size_t n_panes = 0;  // of the last frame
};

// A section extent (m) as the viewport draws it: at least 50 mm, also for a size that is not a
// number.
inline double drawn_extent(double m) { return m >= 0.05 ? m : 0.05; }

paint::Rgba pane_background(bool dark);
paint::Rgba label_text_colour(bool dark);
paint::Rgba default_member_colour(bool dark);

// Steps 9 and 10 of the painter: the joints projected once, then the member mask.
void project_joints(const Project& p, const MembershipSets& sets, PaneScene& scene);
void build_member_mask(const Project& p, const ModelViewInput& in, PaneScene& scene);
// Frame `frame` as the element numbers print it: its entry of `member_names`, "#n" past it.
std::string shown_member_name(const ModelViewInput& in, std::size_t frame);

// Draws one pane into `out`: clip, background, fit on request, plane selection (written back
// into `view`), camera, joints and member mask, then the stages in painter order. `scene`
// is filled for the pointer tools.
void paint_model_view(View& view, const ModelViewInput& in, ScreenRect canvas, paint::Painter& out, PaneScene& scene);

}  // namespace tavik
