// The slab, wall and footing design detail of the REVIEW step without the toolkit: which record
// an area or joint shows, the heading, value rows and notes of each view, the open edit
// (`ws.detail_edit`) with its candidate, check line and enabled buttons, and the apply steps of
// the panels' actions. The fixes and candidate checks are kept in `results.detail_memo`, so that
// a frame in which nothing changed designs nothing.
#pragma once

#include "app/app.hpp"
#include "app/member_detail.hpp"
#include "checks/fixloop.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

using ValueRows = std::vector<std::pair<std::string, std::string>>;

inline constexpr paint::Rgba k_detail_pass{40, 170, 90, 255};
inline constexpr paint::Rgba k_detail_fail{220, 80, 70, 255};
inline constexpr paint::Rgba k_default_qa_amber{214, 137, 16, 255};
inline constexpr float k_detail_sketch_width = 440.0f;    // points, at most
inline constexpr float k_slab_sketch_height = 330.0f;     // points
inline constexpr float k_footing_sketch_height = 360.0f;  // points
inline constexpr float k_detail_note_points = 11.5f;

// The designs and the redesign the panels run; tests count them.
struct DetailRuns {
    SlabDesigner slab;
    std::function<FootingDesigner(const Project&, const AnalysisOutput&)> footing;
    std::function<void(App&)> redesign;  // `design_project`
};
DetailRuns detail_runs();

// "A1" in heading size, "· Pelat · t = …" and "Rasio: 0.812 — MEMENUHI" in its colour.
struct DetailHeading {
    std::string title;
    std::string line;
    StatusLabel status;
};

// A candidate's check line, green when it passes.
struct CandidateLine {
    std::string text;
    bool pass = false;
};

// ---------------------------------------------------------------- slab and wall

enum class AreaDetailKind : std::uint8_t { None, Slab, Wall, Piers };
// The slab design of the area when there is one, else its wall designs (one: a single wall,
// more: piers of a wall with openings).
struct AreaDetail {
    AreaDetailKind kind = AreaDetailKind::None;
    std::size_t slab = 0;            // index into the slab designs
    std::vector<std::size_t> walls;  // indices into the wall designs, in list order
};
AreaDetail area_detail(const DesignResults* d, std::size_t area);

struct SlabView {
    DetailHeading heading;
    ValueRows rows;
    std::string note;  // empty: none
    const char* hint = "";
};
// `name`: the slab as the screens name it (`screen_area_name`); `symbol` that of the slab bars'
// grade (`slab_bar_symbol`).
SlabView slab_view(const SlabDesign& s, std::string name, std::string_view symbol);
// The symbol of the slab bars: they are of the main grade.
std::string slab_bar_symbol(const Project& p);

struct WallView {
    DetailHeading heading;
    ValueRows rows;
    std::string note;
};
// `name`: the wall as the screens name it (`screen_area_name`).
WallView wall_view(const WallDesign& w, std::string name);

struct PierRow {
    std::array<std::string, 5> cells;  // name, lw, Pu / Mu / Vu, vertical, horizontal
    StatusLabel status;
};
struct PierWallView {
    std::string heading;  // "W1 #1 · Dinding geser berlubang (2 pier)"
    std::array<std::string, 6> headers;
    std::vector<PierRow> rows;
    std::vector<StatusLabel> coupling;  // one line per coupling beam of the wall
};
PierWallView pier_wall_view(const DesignResults& d, std::size_t area, std::span<const std::size_t> walls);

// Below the rows: nothing when the area's type is missing, the shell note, or the edit.
enum class SlabEditState : std::uint8_t { NoType, Shell, Edit };
SlabEditState slab_edit_state(const Project& p, std::size_t area);
const char* shell_slab_note();

// Opens the edit on the area's type unless a slab edit of this area is open.
void open_slab_edit(std::optional<DetailEdit>& edit, const Project& p, std::size_t area);

struct SlabEditModel {
    SlabType current;  // the area's type
    SlabType candidate;
    std::size_t sharing = 0;  // areas of the type
    ScopeChoice scope;
    bool bars_row = false;  // the Ø / spacing row
    bool changed = false;   // enables "Terapkan"
    std::optional<CandidateLine> check;
    std::optional<SlabType> fix;  // enables "Perbaiki otomatis"
    const char* fix_hover = "";
    std::size_t failing = 0;  // the fix-all button from 2
    std::string fix_all_label;
};
// The open slab edit of an area whose state is Edit (an empty model without a type).
SlabEditModel slab_edit_model(App& app, std::size_t area, const DetailRuns& runs = detail_runs());

enum class DetailAction : std::uint8_t { None, Apply, Fix, FixAll };
// Carries out an action of the slab edit: checkpoint, store, stale mark, redesign, notice, close.
void apply_slab_action(App& app, std::size_t area, DetailAction action, const SlabEditModel& m,
                       const DetailRuns& runs = detail_runs());

// ---------------------------------------------------------------- footing

// The joint's footing design (its position) and the first combined footing holding the joint.
struct FootingDetail {
    std::size_t design = 0;
    std::optional<std::size_t> combined;
};
std::optional<FootingDetail> footing_detail(const DesignResults* d, std::size_t joint);

struct FootingView {
    DetailHeading heading;
    std::string sketch_label;            // "P1 (joint 3)"
    std::pair<double, double> column{};  // mm
    double pile_d = 0.0;                 // mm
    ValueRows rows;
    std::string notes;
    std::string default_qa;  // the amber line; empty when the joint has its own data
    const char* hint = "";
    ValueRows ratio_rows;  // empty for a pile cap
};
FootingView footing_view(const Project& p, const DesignResults& d, std::size_t index);

struct CombinedView {
    DetailHeading heading;
    ValueRows rows;
    std::string note;
    const char* hint = "";
};
CombinedView combined_view(const CombinedFootingDesign& g, std::size_t index, std::size_t joint);

// Below the ratio row: nothing without footing data, the pile-cap note, or the edit.
enum class FootingEditState : std::uint8_t { None, PileCap, Edit };
FootingEditState footing_edit_state(const Project& p, const DesignResults* d, std::size_t joint);
const char* pile_cap_note();

// Opens the edit on the joint's footing data unless a footing edit of this joint is open.
void open_footing_edit(std::optional<DetailEdit>& edit, const Foundation& f, std::size_t joint);

struct FootingEditModel {
    Foundation input;  // `footing_input_at`
    Foundation candidate;
    bool own = false;         // the joint has its own record
    std::size_t sharing = 0;  // joints of that record
    bool scope_row = false;
    ScopeChoice scope;
    bool changed = false;
    std::optional<CandidateLine> check;
    const char* apply_label = "";  // "Terapkan" or "Tetapkan ukuran ini"
    bool apply_enabled = false;
    std::optional<Foundation> fix;
    const char* fix_hover = "";
    std::size_t failing = 0;
    std::string fix_all_label;
};
// The open footing edit of a joint whose state is Edit (an empty model without footing data);
// clears the scope flag without a scope row.
FootingEditModel footing_edit_model(App& app, std::size_t joint, const DetailRuns& runs = detail_runs());
void apply_footing_action(App& app, std::size_t joint, DetailAction action, const FootingEditModel& m,
                          const DetailRuns& runs = detail_runs());

// The combined footing's qa edit: keyed by its first joint.
void open_combined_edit(std::optional<DetailEdit>& edit, const CombinedFootingDesign& g);
struct CombinedEditModel {
    std::vector<std::size_t> records;  // the footing records of joint 1, then joint 2
    const char* note = "";
    bool apply_enabled = false;
};
CombinedEditModel combined_edit_model(const Project& p, const CombinedFootingDesign& g, const DetailEdit& edit);
// "Terapkan & desain ulang": the records' qa, or the project default without records.
void apply_combined_qa(App& app, const CombinedEditModel& m, double qa, const DetailRuns& runs = detail_runs());

}  // namespace tavik
