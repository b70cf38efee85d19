// Geometry editing without the toolkit: moving, copying, rotating and mirroring the selection,
// copying it to chosen storeys, copying one floor's members and slabs to other levels, dividing
// members, automatic rigid end zones and the pick-section list. Every edit takes its undo
// checkpoint first. Lengths in m, angles in degrees.
#pragma once

#include "app/app.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavik {


// What an Apply button asks for: copies (count of them, at least 1) or an in-place edit.
struct TransformAction {
    bool copy = false;
    std::uint32_t count = 1;
};

inline constexpr double k_transform_tol = 1e-4;  // m, joints this close are one

// ---------------------------------------------------------------- joint lookup

// The first joint (lowest index) within 1e-4 m of a point, or a new free joint there, through a
// hash grid of the joint positions. Joints must be appended only through `at_or_add` while the
// index lives.
class JointIndex {
public:
    explicit JointIndex(Project& p);
    // `created` is set when the joint was appended.
    std::size_t at_or_add(const Vec3& pos, bool* created = nullptr);

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    static Cell cell_of(const Vec3& pos);
    void insert(std::size_t k);

    Project& p_;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
};

// ---------------------------------------------------------------- transform

// Every selected joint, both ends of every selected member and every corner of every selected
// area, ascending, each once. Indices outside the joint list are left out.
std::vector<std::size_t> selected_joint_set(const App& app);
// The greatest z of the joint set; minus infinity when it is empty.
double selection_top(const App& app);

// The point of copy `k` (1 for an in-place edit). Mode 0 Move, 1 Copy: offset k times; 2 Rotate:
// k·angle right-handed about the axis through the centre; 3 Mirror: 2c − the coordinate along
// the axis (c = dx), whatever k. Axis 0 X, 1 Y, anything else Z.
Vec3 transformed_point(const Vec3& p, std::uint8_t mode, const TransformParams& t, std::uint32_t axis,
                       std::uint32_t k);

// One Apply. Nothing selected: "Pilih objek dulu." and nothing else. Otherwise one checkpoint,
// then copies (joints found or added, members and areas not already present added with their
// loads, the joint loads of the joints selected as joints, the crossing split with auto-joint,
// the new members selected) or the in-place edit (joints moved, coincident joints merged,
// selection cleared). A new joint takes its source's supports only on the source's elevation.
void apply_transform(App& app, std::uint8_t mode, const TransformAction& action);

// Copies the selection to every target elevation, ascending, one checkpoint per target: a plain
// shift by target − top, or a stretch of bottom..top onto the storey below the target..target.
// No joint loads, no split, the selection kept; the storey checks cleared; "Disalin ke N lantai".
// Targets that are not finite are passed over; no targets: nothing at all.
void copy_to_storeys(App& app, std::vector<double> targets);

// ---------------------------------------------------------------- transform window model

// "⇹ " and the mode's name.
std::string transform_title(std::uint8_t mode);
// "Dipilih: 2 joint, 3 elemen, 0 area".
std::string selection_summary(const Selection& s);
// The copies field's whole number: truncated, negative 0, too large the largest; at least 1 in
// Copy mode.
std::uint32_t copies_field(double copies, bool copy_mode);
// The action of "Terapkan" / "Apply" in the mode (`mirror_move`: "Cermin tanpa salin").
TransformAction apply_button_action(std::uint8_t mode, double copies, bool mirror_move = false);

struct StoreyBox {
    std::size_t index = 0;  // into the storey list and App.storey_checks
    std::string label;      // "Lantai 2 (+3.50)"
};
// The storey list of the window: the distinct joint elevations, ascending.
std::vector<double> storey_list(const Project& p);
// App.storey_checks made one per storey (all false when the count changed).
void fit_storey_checks(TransformWindow& w, std::size_t storeys);
// One box per storey farther than 1e-6 m from the top.
std::vector<StoreyBox> storey_boxes(const Project& p, const std::vector<double>& storeys, double top);
// The checked storeys' elevations in storey order, leaving out the top.
std::vector<double> checked_storeys(const std::vector<double>& storeys, const std::vector<bool>& checks, double top);
// The new-storey field: the top + 3.5 m whenever it is at or below the top.
void new_storey_default(TransformWindow& w, double top);
// "Acuan: lantai teratas pilihan, z = 3.00 m ke lantai tujuan; …".
std::string storey_note(double top);

// ---------------------------------------------------------------- copy floor elements

struct LevelPair {
    double source = 0.0, target = 0.0, source_below = 0.0, target_below = 0.0;  // m
};
using JointMemo = std::unordered_map<std::size_t, std::size_t>;
// The joint of source joint `joint` at the target storey, found or added once per memo: the
// source level goes to the target level, the level below the source to the level below the
// target, anything else shifts by target − source. With `index` the lookup goes through it.
std::size_t copy_joint_to_level(JointMemo& memo, const LevelPair& levels, Project& p, std::size_t joint,
                                JointIndex* index = nullptr);

// The next frame at or after `cursor` of the source level: a level beam (both ends at z_src,
// parts[0]) or a storey column or brace (lower end at z_below, upper at z_src, parts[1]); the
// cursor moves past it. None at the end.
std::optional<std::size_t> next_floor_frame(const Project& p, double z_src, double z_below,
                                            const std::array<bool, 4>& parts, std::size_t& cursor);

// The copy-floor checks over `storey_list` (all false when the level count changed).
void fit_copy_targets(CopyFloorWindow& w, std::size_t levels);
// "Lantai 3 (z=7.00)".
std::string floor_level_label(const Project& p, std::size_t index, double z);
inline constexpr double k_min_storey_height = 0.1;  // m, new levels of the floor copy

// The Copy button: one checkpoint, the source level's frames and slabs copied to the checked
// levels and then to N new levels top + k·h, joints merged, the panes refitted, notified. A
// source at the base or past the list: a message and nothing else.
void copy_floor_elements(App& app);

// ---------------------------------------------------------------- divide, end offsets

// Checkpoint; every selected member, highest index first, cut at 1/n … (n − 1)/n; selection cleared.
void divide_selected_frames(App& app);
// Checkpoint; rigid end zones from App.rigid_zone_factor on the selected members (all: every
// member); "n elemen diubah". Returns n.
std::size_t apply_end_offsets(App& app, bool all);
// Checkpoint; every rigid end zone 0.
void clear_rigid_zones(App& app);

// ---------------------------------------------------------------- pick section

struct SectionPickRow {
    std::string text;  // "K 600×600 · Column"
    bool selected = false;
};
// App.brace_section while the X-bracing tool is active, App.draw_section otherwise.
std::size_t& section_pick_target(App& app);
std::vector<SectionPickRow> section_pick_rows(const Project& p, std::size_t target);
// A double click on row `row`: the tool's section becomes it and the prompt is confirmed.
void section_pick_double_click(App& app, std::size_t row, bool& confirmed);

}  // namespace tavik
