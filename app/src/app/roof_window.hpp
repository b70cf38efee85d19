// The roof window without the toolkit: the covering and framing tables with their weights, the
// picks that set a weight, the preview of the edited definition (generated again only when the
// definition or the model's fingerprint changes), the reaction table's cell texts, the uplift
// line and the manual result line. Weights in kN/m² of sloped surface, reactions in kN (line
// loads of a hip roof in kN/m); and its apply steps: the definition applied or removed and the
// roof areas loaded.
#pragma once

#include "analysis/roof.hpp"
#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// The roof window's preview and what it was generated from (a cache only).
struct RoofPreview {
    RoofDef def;
    std::uint64_t fingerprint = 0;
    RoofResult result;  // its notes in `lang`
    Lang lang = Lang::Id;
};

RoofDef default_roof_form();

struct RoofWindow {
    bool open = false;
    RoofDef roof_form = default_roof_form();  // the edited definition
    bool roof_mode = false;                   // false frame on ring beams, true loads on roof areas
    std::size_t roof_covering = 0;            // manual roof load: covering row, 0 to 4
    std::size_t roof_framing = 0;             // manual roof load: framing row, 0 to 2
    double roof_slope = 15.0;                 // degrees
    bool roof_ceiling = true;                 // ceiling and hangers, 0.18 kN/m²
    double roof_extra_dead = 0.0;             // kN/m²
    double roof_lr = 0.96;                    // kN/m², roof live load
    std::optional<RoofPreview> roof_preview;
};

struct RoofCovering {
    const char* name;
    double weight;       // kN/m² of slope
    const char* source;  // where the weight comes from; empty for the manual row
};
// clang-format off
inline constexpr RoofCovering k_roof_coverings[] = {
    {"Genteng tanah liat/keramik + reng + usuk", 0.50, "PPPURG 1987 Tabel 1 (50 kg/m²)"},
    {"Genteng beton + reng + usuk", 0.60, "tipikal produk"},
    {"Genteng metal pasir", 0.08, "tipikal produk"},
    {"Spandek / zincalume 0,35–0,45 mm", 0.05, "tipikal produk"},
    {"Seng gelombang BJLS-25", 0.10, "PPPURG 1987 Tabel 1 (10 kg/m²)"},
    {"Fiber semen gelombang 5 mm", 0.11, "PPPURG 1987 Tabel 1 (11 kg/m²)"},
    {"Sirap kayu + reng + usuk", 0.40, "PPPURG 1987 Tabel 1 (40 kg/m²)"},
    {"Sirap aspal (bitumen) + multipleks 12 mm", 0.18, "tipikal produk"},
    {"uPVC / ASA", 0.06, "tipikal produk"},
    {"Polikarbonat", 0.03, "tipikal produk"},
    {"Lainnya (isi manual)", 0.0, ""},
};
// clang-format on
inline constexpr std::size_t k_manual_covering_row = 10;  // keeps the weight in its field

struct RoofFraming {
    const char* name;
    double weight;  // kN/m² of slope
};
inline constexpr RoofFraming k_roof_framings[] = {
    {"Baja ringan (kuda-kuda + reng)", 0.10},
    {"Kayu (kuda-kuda + gording)", 0.15},
    {"Baja profil (WF/CNP + gording)", 0.25},
    {"Lainnya (isi manual)", 0.0},
};
inline constexpr std::size_t k_manual_framing_row = 3;

// "name (0.50)": a row as the covering and framing lists show it.
std::string roof_item_text(const char* name, double weight);
// The entry a combo over `n` entries shows for a stored index: the last one for any larger.
std::size_t shown_choice(std::size_t stored, std::size_t n);

// Picks a row; every row but the manual one also sets its weight.
void pick_roof_covering(RoofDef& def, std::size_t row);
void pick_roof_framing(RoofDef& def, std::size_t row);
// A covering index above the table is reset to the first row (its weight is left).
void reset_roof_covering(RoofDef& def);

// `generate_roof` of the project and the edited definition, kept in App.roof_preview and made
// again only when the definition or App.fingerprint (refreshed here, at most every 0.5 s) moved.
const RoofResult& roof_window_preview(Document& doc, Windows& win, Session& session);

// A hip roof gives peak line loads on its ring beams (kN/m); the others reactions per support (kN).
bool roof_line_loads(const RoofResult& r);
std::string roof_reaction_heading(bool line_loads);

inline constexpr std::array<const char*, 8> k_roof_reaction_header{"x (m)", "y (m)",  "D",      "Lr",
                                                                   "R",     "W↓ X/Y", "W→ X/Y", "0,9D+W"};
struct RoofReactionCells {
    std::array<std::string, 8> cells;
    bool uplift = false;  // the governing 0.9D + W is below 0: the anchor takes uplift
};
RoofReactionCells roof_reaction_cells(const RoofSupportRow& row);
// "Gaya angkat angkur terbesar 3.45 kN" when some row's 0.9D + W is below 0; none otherwise.
std::optional<std::string> roof_uplift_line(const RoofResult& r);

// ": qD = 0.335 kN/m² (per proyeksi datar) · Lr = 0.960 kN/m²", after the bold "Hasil".
std::string manual_roof_result_line(const RoofWindow& w);

// The requests of the roof window's body in one frame.
struct RoofRequests {
    bool apply = false;
    bool remove = false;
    bool load_areas = false;
};

// ---------------------------------------------------------------- the roof window's actions

struct ManualRoofItem {
    const char* name;  // with its weight, as the option list shows it
    double weight;     // kN/m² of sloped surface
};
inline constexpr ManualRoofItem k_manual_coverings[] = {
    {"Metal roof sheet (0.05)", 0.05}, {"Genteng metal (0.10)", 0.10}, {"Genteng keramik (0.50)", 0.50},
    {"Genteng beton (0.60)", 0.60},    {"Polycarbonate (0.03)", 0.03},
};
inline constexpr ManualRoofItem k_manual_framings[] = {
    {"Baja ringan (0.10)", 0.10},
    {"Rangka kayu (0.15)", 0.15},
    {"Rangka baja WF/truss (0.25)", 0.25},
};
inline constexpr double k_roof_ceiling_load = 0.18;  // kN/m², PPPURG 1987: board 0.11 + hangers 0.07

// Dead load per plan area: (covering + framing) / max(cos slope, 0.2) + ceiling + additional.
// The covering and framing weights act on the sloped surface; the cosine is held at 0.2 so that
// a steep roof stays finite. Rows out of range count as the last row.
double manual_roof_dead_load(std::size_t covering, std::size_t framing, double slope_deg, bool ceiling,
                             double extra_dead);
double manual_roof_dead_load(const RoofWindow& w);

// Checkpoint and the stored definition removed; the edited one stays.
void remove_roof(Document& doc, Results& results, Workspace& ws, Session& session);
// Checkpoint; "SDL" (super dead) and "LR" (roof live) found or added; on every target area (the
// selected areas, else every roof area) its loads of those two cases are replaced by qD and Lr.
// Notifies and returns the number of target areas.
std::size_t apply_roof_area_loads(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);
// The three in their order: apply, remove, load the roof areas.
void apply_roof_requests(App& app, const RoofRequests& r);

}  // namespace tavik
