// The right panel without the toolkit: its view choice and the property editors of the
// selection. The toolkit draws it in gui/right_panel_ui.cpp.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"
#include "app/left_panel.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- Right side panel and property editors
// The view choice of the right panel and the editors of the selection: each editor shows a
// working copy of the first (lowest-index) selected object of its kind and writes a change to
// every selected object of that kind. Selected indices past their lists are skipped.

// The right panel's views, tried in this order.
enum class DetailView : std::uint8_t { MemberDesign, SlabWallDesign, FootingDesign, Properties };
// The first view that applies. A slab or wall view and a footing view fall through to the
// properties when their detail panel shows nothing.
DetailView detail_view(const Results& results, const Workspace& ws);
// The "⤢" button of the member design view: the detail window shows that member and keeps its entry.
void open_member_detail(Windows& win, std::size_t frame);
// The properties panel's "ⓘ Member design detail": the window on its first entry.
void open_member_detail_first(Windows& win, std::size_t frame);

// The selected indices below `n`, ascending.
std::vector<std::size_t> valid_selected(const std::set<std::size_t>& selected, std::size_t n);
// "Joint (2)", "Elemen (2)" / "Elements (2)", "Area (3)"; one member or area by its name,
// `single`: "Elemen B1 #23", "Area W1 #61".
std::string joint_block_title(std::size_t n);
std::string frame_block_title(std::size_t n, const std::string& single);
std::string area_block_title(std::size_t n, const std::string& single);
// A load header's case name: the active case clamped to the list, empty without cases.
std::string active_case_name(const Document& doc, const Workspace& ws);

// A drag field's writes take one undo checkpoint per drag, at its first change: the field's
// start resets the mark, the first change takes the checkpoint, later changes only drop results.
void drag_started(App& app);
void drag_checkpoint(Document& doc, Results& results, Workspace& ws);

// Area and slab properties.
struct AreaCopy {
    std::size_t slab = 0;
    AreaKind kind = AreaKind::Slab;
    Distribution dist = Distribution::TwoWay;
    bool diaphragm = false;
    bool shell = false;
};
inline constexpr std::array<const char*, 5> k_area_kind_names{"Slab", "Deck", "Roof", "Panel", "Wall"};
AreaCopy area_copy(const PArea& a);
// The name at the index, empty past the list.
std::string slab_type_text(const Project& p, std::size_t slab);
std::string area_kind_text(AreaKind kind);  // empty for a value past the list
// "20.000 m²"
std::string area_size_text(const Project& p, std::size_t area);
// When the copy differs from the first area: one checkpoint, then all five fields to every
// area (a Wall is always a shell). True when written.
bool write_area_copy(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas,
                     const AreaCopy& copy);

// Wall openings. The wall frame of a wall of four corners p0..p3: L = |p1 − p0|, H = |p3 − p0|.
struct WallSize {
    double length = 0.0;  // m
    double height = 0.0;  // m
};
// Only for a Wall with exactly four corner joints, all in the list.
std::optional<WallSize> wall_size(const Project& p, std::size_t area);
// "x dari sudut pertama, ambang dari tepi bawah; lw = 6.00 m, hw = 3.00 m"
std::string wall_size_line(const WallSize& s);
Opening door_opening(const WallSize& s);
Opening window_opening(const WallSize& s);
// 0.1 m of wall at the ends and the top, at least 0.1 m wide and high.
Opening fit_opening(Opening o, const WallSize& s);
// Inside the wall: from 0 to L along it and from 0 to H up it.
bool opening_inside(const Opening& o, const WallSize& s);

enum class OpeningAction : std::uint8_t { None, Edit, Delete, AddDoor, AddWindow };
struct OpeningEdit {
    OpeningAction action = OpeningAction::None;
    std::size_t row = 0;  // Edit, Delete
    Opening value;        // Edit: the row as dragged
};
// Fits only the opening edited or added; stored openings stay as they are. An opening that
// still reaches past the wall after fitting is neither stored nor added (notified). Edits are
// drags (one checkpoint per drag); a delete or an add takes its own. True when written.
bool apply_opening_edit(App& app, std::size_t area, const OpeningEdit& e);

// Frame properties.
enum class FrameField : std::uint8_t { Section, Truss, Beta, Release, RigidZones, Cardinal, AutoZones };
// The section's name, empty past the list.
std::string section_text(const Project& p, std::size_t section);
inline constexpr std::array<const char*, 4> k_release_entries{"—", "I", "J", "I & J"};
std::size_t release_entry(bool release_i, bool release_j);
std::pair<bool, bool> release_pair(std::size_t entry);
inline constexpr std::array<const char*, 10> k_cardinal_entries{
    "1 bawah-kiri",   "2 bawah-tengah", "3 bawah-kanan", "4 tengah-kiri", "5 tengah-tengah",
    "6 tengah-kanan", "7 atas-kiri",    "8 atas-tengah", "9 atas-kanan",  "10 titik berat"};
// The entry shown for a stored insertion point: 0 shows the first, above 10 the last.
std::size_t cardinal_entry(std::uint8_t stored);
// "5.000 m" (always metres); "1 → 5" (1-based joints).
std::string frame_length_text(const Project& p, std::size_t frame);
std::string frame_ends_text(const PFrame& f);
// Writes the copy's field to every frame: section, truss, releases and insertion point after a
// checkpoint; β without one; both rigid zones (negatives as 0) once per drag; the automatic
// zones over the selected frames with `App.rigid_zone_factor`. Every write drops the results.
void write_frame_field(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames,
                       FrameField field, const PFrame& copy);

// Joint coordinates and supports.
enum class SupportPreset : std::uint8_t { Fixed, Pinned, Roller, Free };
inline constexpr std::array<const char*, 4> k_support_preset_names{"Jepit", "Sendi", "Rol", "Bebas"};
inline constexpr std::array<const char*, 4> k_support_preset_names_en{"Fixed", "Pinned", "Roller", "Free"};
inline constexpr std::array<const char*, 6> k_restraint_names{"UX", "UY", "UZ", "RX", "RY", "RZ"};
std::array<bool, 6> preset_restraint(SupportPreset preset);
// A single joint's move: no checkpoint, results dropped. False when nothing moved.
bool move_joint(Document& doc, Results& results, Workspace& ws, std::size_t joint, const Vec3& pos);
// One checkpoint per click, even when nothing changes.
void apply_support_preset(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints,
                          SupportPreset preset);
// When the flags differ from the first joint's: a checkpoint, then all six to every joint.
bool write_restraints(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints,
                      const std::array<bool, 6>& flags);
// The footing's name; "otomatis" / "automatic" for none or an index past the list.
std::string foundation_text(const Project& p, const std::optional<std::size_t>& foundation);
// When the choice differs from the first joint's: written to every joint without a checkpoint;
// the design results go (they would show another footing), the analysis stays.
bool write_foundation(Document& doc, Results& results, std::span<const std::size_t> joints,
                      const std::optional<std::size_t>& choice);

}  // namespace tavik
