// The context menu of the selection without the toolkit: its title, which of its sections and
// items show, the rows of its submenus, and the edits it makes on every selected object of a
// kind (sections, releases, insertion points, rotations, division, similar selection, slab
// types, load distribution, shell and diaphragm flags, supports, footings, groups). Every edit
// takes its undo checkpoint first; the GUI layer draws the rows and calls these functions.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavik {

// "Balok B3 · WF 300", "Dinding A2 · Dinding 200", "Joint 7 · Sendi" or
// "2 elemen · 1 area · 3 joint".
std::string context_menu_title(const Document& doc, const Results& results, const Workspace& ws);

// ---------------------------------------------------------------- which sections show

bool context_frame_results(const Document& doc, const Results& results,
                           const Workspace& ws);                       // one frame and analysis or design results
bool context_slab_items(const Results& results, const Workspace& ws);  // design results, one area, no frame
bool context_joint_items(const Document& doc, const Results& results,
                         const Workspace& ws);  // analysis results, one joint, no frame
bool joint_is_support(const PJoint& j);         // a restraint flag or a spring
// LOADS tab and at least one selected frame that is not vertical.
bool context_wall_load_item(const Document& doc, const Workspace& ws);
// MODEL and LOADS tabs: Move, Copy and Delete.
bool context_edit_items(const Workspace& ws);

// ---------------------------------------------------------------- result and window items

// REVIEW, and the selection becomes the one frame.
void context_design_detail(App& app);
void context_force_diagrams(const Workspace& ws, Windows& win);
void context_review(App& app);  // REVIEW; the selection stays
void context_live_load(App& app);
void context_sdl(App& app);
void context_define_footings(Windows& win);

// ---------------------------------------------------------------- frame items

void assign_frame_section(Document& doc, Results& results, Workspace& ws, std::size_t section);
void assign_frame_releases(Document& doc, Results& results, Workspace& ws, bool release_i, bool release_j);
void assign_frame_cardinal(Document& doc, Results& results, Workspace& ws, std::uint8_t cardinal);
void assign_frame_beta(Document& doc, Results& results, Workspace& ws, double degrees);
// Checkpoint; rigid zones over the selected frames with App.rigid_zone_factor; notified count.
void context_rigid_zones(Document& doc, Results& results, Workspace& ws, Session& session);
// Checkpoint; every selected frame into n equal parts, the largest index first; selection cleared.
void divide_selected_frames(Document& doc, Results& results, Workspace& ws, std::uint32_t n);

struct ReleaseRow {
    const char* label;
    bool i, j;
};
std::span<const ReleaseRow> release_rows();
std::span<const char* const> cardinal_rows();  // items 1 to 10
std::span<const double> beta_rows();           // degrees: 0, 90, 45, 180
std::string beta_text(double degrees);         // "β = 90°"
std::string divide_text(std::uint32_t n);      // "menjadi 3 bagian sama" / "into 3 equal parts"
inline constexpr std::array<std::uint32_t, 3> k_divide_parts{2, 3, 4};

enum class Similar : std::uint8_t { Section, Category, CategoryOnLevel };
// The storey (over the distinct joint elevations) of the frame's higher end, when one lies
// within 0.001 m of it.
std::optional<std::size_t> frame_level(const Project& p, std::size_t frame);
// The criteria of an item for the one selected frame; none when the item does not apply.
std::optional<SelectCriteria> similar_criteria(const Document& doc, const Workspace& ws, Similar kind);
void select_similar(Document& doc, Workspace& ws, Similar kind);

// ---------------------------------------------------------------- area items

void assign_area_slab(Document& doc, Results& results, Workspace& ws, std::size_t slab_type);
void assign_area_distribution(Document& doc, Results& results, Workspace& ws, Distribution d);
// Every selected area has the flag (none selected: false).
bool selected_areas_all(const Document& doc, const Workspace& ws, bool PArea::*flag);
// Checkpoint; the flag becomes "not all were set" on every selected area.
void toggle_selected_areas(Document& doc, Results& results, Workspace& ws, bool PArea::*flag);

// ---------------------------------------------------------------- joint items

struct SupportRow {
    const char* label;
    const char* label_en;
    std::size_t kind;  // assign_support: 0 fixed, 1 pinned, 2 roller, 3 free
};
std::span<const SupportRow> support_rows();
void assign_joint_footing(Document& doc, Results& results, Workspace& ws, std::optional<std::size_t> foundation);

// ---------------------------------------------------------------- fix items

// With the slab items: the fixed type of the one selected slab or deck (`fix_slab`).
std::optional<SlabType> context_slab_fix(const Document& doc, const Results& results, const Workspace& ws);
std::string slab_fix_text(const SlabType& t);  // "Perbaiki pelat otomatis → 160 mm"
// Checkpoint keeping the results; the type for this slab alone; the forces marked as the
// previous model's when its thickness changed; designed again.
void context_fix_slab(Document& doc, Results& results, Workspace& ws, Session& session, const SlabType& t);
// With the joint items and design results: the fixed footing data of the one selected joint.
std::optional<Foundation> context_footing_fix(const Document& doc, const Results& results, const Workspace& ws);
std::string footing_fix_text(const Foundation& f);  // "Perbaiki pondasi otomatis → 1.6×1.6×0.40 m"
// Checkpoint keeping the results; the data stored for this joint; designed again.
void context_fix_footing(Document& doc, Results& results, Workspace& ws, Session& session, const Foundation& f);

// ---------------------------------------------------------------- common items

// "Grup n+1" with the selection, no checkpoint; its index.
std::size_t new_group_from_selection(Document& doc, Workspace& ws);
void clear_selection(Workspace& ws);

}  // namespace tavik
