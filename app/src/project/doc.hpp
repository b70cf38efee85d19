// Operations on the project document: new-project defaults and the default library, whole
// project copies with the undo and redo checkpoints, and the model queries and edits every
// editor stands on (find/add/delete with renumbering, divide, split, merge, generators, level
// loads, combination terms, member end offsets). Units: kN, m, kPa; section sizes in mm.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- new project

// A new project with its default settings and the default library.
Project new_project();

// Adds the missing parts of the default library: materials, sections (by name), slab types
// and the three basic load cases. A second call adds nothing.
void default_library(Project& p);

// The material as the analysis and the design read it, the one place its constants are derived:
// unless entered by hand (`manual`), steel takes E 200 GPa, ν 0.3, 77 kN/m³ and fu from its grade,
// and concrete takes E = 4700 √fc' (when fc' > 0), ν 0.2 and 24 kN/m³. Other kinds stay as stored.
Material analysis_material(const Material& m);

// ---------------------------------------------------------------- copies and undo

// Every record is a value: a copy shares nothing with its source.
Project clone_project(const Project& p);
Group clone_group(const Group& g);
PArea clone_area(const PArea& a);
PCase clone_case(const PCase& c);
PCombo clone_combo(const PCombo& c);
AuxGrid clone_aux_grid(const AuxGrid& g);

inline constexpr std::size_t k_undo_limit = 60;  // copies kept on the undo stack

// Whole-project copies for undo and redo, newest last.
struct UndoStacks {
    std::vector<Project> undo_stack;  // at most k_undo_limit
    std::vector<Project> redo_stack;
};

// Pushes a copy of `current` on the undo stack (dropping the oldest beyond the limit) and
// empties the redo stack.
void push_checkpoint(UndoStacks& s, const Project& current);
// Restores the newest copy of the undo stack into `current`, which goes on the redo stack.
// False (and nothing changed) when there is nothing to undo.
bool undo(UndoStacks& s, Project& current);
// The reverse of `undo`. False when there is nothing to redo.
bool redo(UndoStacks& s, Project& current);

// ---------------------------------------------------------------- grid lines and levels
// Derived from the model on every call; coordinates closer than 1e-4 m are one line or
// level, names match a coordinate within 0.001 m.

// Sorted ascending; a value less than 1e-4 from the last value kept is dropped.
std::vector<double> unique_levels(std::vector<double> values);
// Joint elevations, ascending and distinct.
std::vector<double> joint_elevations(const Project& p);
// Joint elevations and `level_defs`, ascending and distinct.
std::vector<double> level_elevations(const Project& p);
// Intersection points (x, y) of an auxiliary grid, row by row.
std::vector<std::vector<std::pair<double, double>>> aux_grid_points(const AuxGrid& g);

struct GridLines {
    std::vector<double> x;  // m, ascending
    std::vector<double> y;  // m, ascending
};
GridLines grid_lines(const Project& p);

std::string grid_label_x(const Project& p, std::size_t index);  // name, else 1, 2, …
std::string grid_label_y(const Project& p, std::size_t index);  // name, else A … Z, AA, …
std::string level_name_at(const Project& p, double z);          // "Lantai Dasar", "Lantai 2", …
// The labels of every line of `g` along axis 0 (x) or 1 (y), and the names of the levels at
// `zs`, each list worked out from one pass over the model.
std::vector<std::string> grid_labels(const Project& p, const GridLines& g, int axis);
std::vector<std::string> level_names(const Project& p, std::span<const double> zs);
// The same over the joint elevations and levels already taken (joint_elevations, level_elevations).
std::vector<std::string> level_names(const Project& p, std::span<const double> zs, const std::vector<double>& joint_z,
                                     const std::vector<double>& levels);
std::string level_label(const Project& p, std::size_t index);  // storey index over joint elevations

struct ModelBounds {
    Vec3 min;  // m
    Vec3 max;  // m
};
// Joints, and the X and Y grid with the levels when both grid lists are defined; (0,0,0)-(10,10,4)
// when that box is empty.
ModelBounds model_bounds(const Project& p);

// ---------------------------------------------------------------- member queries

// (vertical, |Δz| / length); vertical when the ratio exceeds 0.999; (false, 0) at zero length.
std::pair<bool, double> is_vertical(const Project& p, std::size_t frame);
// The member's effective role, never Auto.
Role frame_role(const Project& p, std::size_t frame);
// "K1", "B1", "BR1", "T1", … one per frame, counted per prefix.
std::vector<std::string> member_labels(const Project& p);
// Offset (m) of the section's centroid from the joint line along local axes 2 and 3.
std::pair<double, double> cardinal_offset(const Project& p, std::size_t frame);
// Half the extent (m) of the member's section rectangle projected onto the unit vector `dir`.
double section_extent_along(const Project& p, std::size_t frame, const Vec3& dir);
// Surface (m²) of an area's polygon in any orientation; 0 below three joints.
double area_of(const Project& p, std::size_t area);
double frame_length(const Project& p, std::size_t frame);  // m
// Per frame, the distances (m) from its ends i and j to the faces of the vertical members that
// support it there: half the support's extent along the frame; 0 for vertical frames and
// unsupported ends. The clear span is the length less both.
std::vector<std::pair<double, double>> unbraced_lengths(const Project& p);
// Per joint, the frames with both ends in the joint list that end there, each once, in frame order.
std::vector<std::vector<std::size_t>> frames_ending_at(const Project& p);

// The properties panel's member load: a distributed load over the whole member, or a point
// load at `rel_pos` of its length.
FrameLoad panel_frame_load(bool point, LoadDir dir, double value, double rel_pos, const Project& p, std::size_t frame);

// ---------------------------------------------------------------- finding, adding, deleting
// Callers take the undo checkpoint first. Deleting renumbers every reference.

inline constexpr std::size_t k_removed = static_cast<std::size_t>(-1);  // old-to-new: gone

// The first joint within 1e-4 m of the point, or a new free joint there.
std::size_t joint_at_or_add(Project& p, double x, double y, double z);
std::size_t joint_at_or_add_v(Project& p, const Vec3& pos);
// Appends a member unless i == j or a member already joins the two joints; the new member's
// index, or none when nothing was appended.
std::optional<std::size_t> add_frame_once(Project& p, std::size_t i, std::size_t j, std::size_t section, bool truss);
// The first material of that kind, 0 when there is none.
std::size_t first_material(const Project& p, MaterialKind kind);
// The first section of that role; none when there is none.
std::optional<std::size_t> first_section(const Project& p, Role role);
// The first slab type of that kind; none when there is none.
std::optional<std::size_t> first_slab_type(const Project& p, AreaKind kind);
// A two-way slab panel on its corner joints that ties its level as a rigid floor (not meshed).
PArea floor_panel(std::vector<std::size_t> joints, std::size_t slab_type);
// The first area on exactly this set of joints, whatever the starting corner or direction.
std::optional<std::size_t> find_area_with_joints(const Project& p, std::span<const std::size_t> joints);
// The case named exactly `name`, or a new empty case of that kind.
std::size_t find_or_add_case(Project& p, const std::string& name, CaseKind kind);

// Keep-masks: one flag per item, set = keep.
void retain_areas(Project& p, const std::vector<bool>& keep);
void retain_frames(Project& p, const std::vector<bool>& keep);
// Also removes every member and area that uses a removed joint.
void retain_joints(Project& p, const std::vector<bool>& keep);
// Removes joints used by no member and no area; returns how many.
std::size_t purge_free_joints(Project& p);

// ---------------------------------------------------------------- divide, split, merge

// Cuts a member at the fractions (from end i, in order) reusing joints within 1e-4 m; a cut
// that lands on a joint already in the chain is skipped. Returns the pieces from end i to
// end j, the member itself first; loads and group memberships go with the pieces.
std::vector<std::size_t> divide_frame(Project& p, std::size_t frame, const std::vector<double>& fractions);

// Divides members where they cross one another or pass through a joint; returns the number
// of members added.
std::size_t split_frames_at_crossings(Project& p);

struct MergeResult {
    std::size_t merged = 0;          // joints merged away
    std::size_t frames_dropped = 0;  // members that became zero-length or doubled
    std::size_t loads_dropped = 0;   // member loads that went with them
};
// Joins joints closer than `tol` (m) into the first of them in x order.
MergeResult merge_joints(Project& p, double tol);

// ---------------------------------------------------------------- generators

// A slab in every grid panel carried on all four edges, on every level above the lowest.
std::size_t auto_slabs(Project& p, std::size_t slab_type);

// A mat foundation at the lowest joint level: one shell slab of the mat slab type in every grid
// cell (cells that already hold an area on the same four joints are skipped), on soil springs
// ks = 120 · max(qa, 25) kN/m³. The restrained base joints at the mat's corners lose their
// restraints and foundation; restrained base joints elsewhere keep them.
inline constexpr double k_raft_thickness_mm = 600.0;
enum class RaftRefusal : std::uint8_t { None, NoJoints, NoGrid };
RaftRefusal raft_refusal(const Project& p);
struct RaftOutcome {
    std::size_t panels = 0;    // areas added
    std::size_t released = 0;  // base supports replaced by the springs
    std::size_t kept = 0;      // restrained base joints off the mat's corners, left as they were
    double ks = 0.0;           // kN/m³, the estimate
    std::size_t slab_type = 0;
};
// Call only when raft_refusal gives None.
RaftOutcome create_raft_foundation(Project& p);

using JointFilter = std::function<bool(const Vec3&)>;
enum class LineKind : std::uint8_t { X, Y };  // an X line at a given x, a Y line at a given y
// Joints on the line at elevation z accepted by the filter, ordered along the line.
std::vector<std::size_t> joints_on_line(const JointFilter& filter, const Project& p, LineKind kind, double coord,
                                        double z);
// Beams between neighbouring joints on every grid line at elevation z.
std::size_t add_grid_beams(Project& p, double z, std::size_t section, const JointFilter& filter);
// Rigid end zones from the members framing into each end; returns the members changed.
std::size_t auto_rigid_zones(Project& p, double factor, const std::optional<IndexSet>& frames);

// ---------------------------------------------------------------- discontinuity, level loads

// One flag per frame: it carries a column or wall that stops on it (SNI 1726 §7.3.3.3).
std::vector<bool> discontinuity_supports(const Project& p);

struct LevelLoadRow {
    double weight = 0.0;      // kN, self weight
    double area_load = 0.0;   // kN
    double frame_load = 0.0;  // kN, Gravity-direction member loads
    double joint_load = 0.0;  // kN, downward positive
    double total = 0.0;       // kN
};
// One row per distinct joint elevation (one row when there are no joints).
std::vector<LevelLoadRow> level_load_summary(const Project& p, const PCase& c);

// ---------------------------------------------------------------- combination terms

// Appends the Case and Spectral terms of `combo` through its nested combinations (followed
// to depth 5), factors multiplied along the path.
void expand_combo_terms(const Project& p, const PCombo& combo, double factor, std::uint32_t depth,
                        std::vector<ComboTermFactor>& out);
// The combination holds a seismic action (or wind, with `with_wind`).
bool combo_has_lateral(const Project& p, const PCombo& combo, bool with_wind);

// ---------------------------------------------------------------- member end offsets

// Per frame (at end i, at end j), m: positive where the member stops short of the joint
// (a beam at a column face), negative where it reaches beyond (a top column).
std::vector<std::pair<double, double>> member_end_offsets(const Project& p);
inline std::vector<std::pair<double, double>> member_end_setbacks(const Project& p) { return member_end_offsets(p); }

}  // namespace tavik
