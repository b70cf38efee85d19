// The load windows without the toolkit: the texts of the SDL calculator and the wall-load
// window, the gravity load summary per case and level (kept per model fingerprint) with the
// reaction lines after an analysis, the live-load presets of SNI 1727:2020 Table 4.3-1 and
// the hydrostatic surface load. The SDL and wall apply steps themselves are in app.hpp.
// Units: kN, m, kN/m².
#pragma once

#include "app/document.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/level_loads.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct App;
struct Windows;
struct Results;

// ---------------------------------------------------------------- the window's state

struct SdlWindow {
    bool open = false;
    std::array<bool, 10> sdl_items{true, true, false, true, true, false, false, false, false, false};
    bool sdl_replace = true;
    std::vector<std::pair<std::string, double>> sdl_custom;  // the user's own rows, kN/m²
};

struct WallLoadWindow {
    bool open = false;
    bool wall_from_storey = true;
    std::uint8_t wall_type = 0;
    double wall_height = 3.0;    // m
    double wall_openings = 0.0;  // %
};

struct App;
struct Document;
struct Results;
struct Workspace;
struct Windows;
struct Results;
struct Session;
struct AnalysisOutput;
struct WallLineLoad;

// The SDL or wall-load window's requests of one frame.
struct LoadWindowRequests {
    bool apply = false;
};

// ---------------------------------------------------------------- SDL calculator and wall loads

// "Total SDL: 1.30 kN/m²  (133 kg/m²)".
std::string sdl_total_text(double total);
// "Diterapkan ke: 3 pelat terpilih" with an area selection, else "… pelat (semua pelat lantai)".
std::string sdl_targets_text(const Workspace& ws, std::size_t n_targets);
// "Pasangan bata merah ½ batu (250 kg/m²) — 2.50 kN/m²".
std::string wall_type_entry(std::size_t type);
// "E12: 3.50 m × 2.00 = 7.00 kN/m".
std::string wall_target_line(const WallLineLoad& l);
// "5 balok terpilih (4 pertama)"; the mark only from five targets on.
std::string wall_count_text(std::size_t n_targets);
inline constexpr std::size_t k_wall_lines_shown = 4;

// ---------------------------------------------------------------- gravity load summary

struct GravityLevelLine {
    std::string label;  // "Lantai 2 (+4.00)"
    LevelLoadRow row;
};
struct GravityCaseSummary {
    std::size_t case_index = 0;
    std::string header;                   // "DEAD  (DEAD)  —  1234.5 kN"
    double total = 0.0;                   // kN
    std::vector<GravityLevelLine> lines;  // levels whose total is not 0, lowest first
};
struct GravitySummary {
    std::vector<GravityCaseSummary> cases;  // user cases in project order; generated ones left out
};
struct GravitySummaryMemo {
    std::uint64_t fingerprint = 0;
    GravitySummary summary;
};

GravitySummary gravity_summary(const Project& p);
// The summary of the present project, worked out again only when the model fingerprint moved.
const GravitySummary& gravity_summary_of(Document& doc, Results& results, Session& session);
// One line per analysed load case while equilibrium records remain: "SDL: 88.8 kN".
std::vector<std::string> reaction_lines(const AnalysisOutput& out);

// ---------------------------------------------------------------- live-load presets

struct LivePreset {
    const char* name;  // shown as stored in both languages
    double q;          // kN/m²
};
inline constexpr std::array<LivePreset, 14> LIVE_LOAD_PRESETS{{
    {"Hunian / rumah tinggal", 1.92},
    {"Kantor", 2.40},
    {"Ruang kelas", 1.92},
    {"Koridor lantai pertama", 4.79},
    {"Ruang pertemuan – kursi tetap", 2.87},
    {"Ruang pertemuan – lobi/panggung", 4.79},
    {"Toko eceran lantai pertama", 4.79},
    {"Gudang ringan", 6.00},
    {"Gudang berat", 11.97},
    {"Rumah sakit – ruang operasi", 2.87},
    {"Perpustakaan – ruang baca", 2.87},
    {"Garasi mobil penumpang", 1.92},
    {"Tangga & jalan keluar", 4.79},
    {"Atap datar (Lr)", 0.96},
}};
// The loads of case `c` on `areas` replaced by one load of q per area, in the order given.
void replace_area_loads(PCase& c, std::span<const std::size_t> areas, double q);
// "Kantor: 2.40 kN/m²".
std::string live_preset_text(const LivePreset& preset);
// Sets App.area_load_value; with selected areas, one checkpoint and one load of q per area in
// "LIVE" (or "LR" for a name holding "Lr"), earlier loads of those areas in that case replaced.
void assign_live_load_preset(Document& doc, Results& results, Workspace& ws, Session& session, std::string_view name,
                             double q);

// ---------------------------------------------------------------- hydrostatic load

// p(z) = γ·(h_surface − z) on the selected areas, lumped to their corners as A/n each along the
// area's normal (from the joint order; reversed on request), appended to case "FLUID". Areas
// with fewer than three joints or no extent (A < 1e-9 m²) are skipped and counted.
void apply_hydrostatic_load(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

// The selected areas that exist in the project, ascending.
std::vector<std::size_t> selected_areas(const Document& doc, const Workspace& ws);
// The areas the SDL goes to: the selected areas, else every slab or deck area.
std::vector<std::size_t> sdl_target_slabs(const Document& doc, const Workspace& ws);
// The selected members that are not vertical.
std::vector<std::size_t> wall_load_targets(const Document& doc, const Workspace& ws);
// m from the member's lower end to the next joint level above it (more than 1e-6 higher), at
// most 10; 10 when no level lies above.
double storey_height_above(const Project& p, std::size_t frame);
// The same over the joint elevations already taken (`joint_elevations`).
double storey_height_above(const Project& p, std::span<const double> levels, std::size_t frame);
// The wall on one target member: height h (m), load of the wall face w (kN/m², openings taken
// off) and line load q = h · w (kN/m). With the height from the storey, h = max(storey height
// − max(depth, 0.05), 0); else the typed height.
struct WallLineLoad {
    std::size_t frame = 0;
    double h = 0.0, w = 0.0, q = 0.0;
};
WallLineLoad wall_line_load(const Document& doc, const Windows& win, std::span<const double> levels, std::size_t frame);
// The SDL total (kN/m²) of the ticked items and the custom rows.
double sdl_total(const SdlWindow& w);
// Writes the SDL into case "SDL" of the target slabs and notifies "SDL … kN/m² → N pelat".
void apply_sdl(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);
// Line loads of the chosen wall on the target members, in case "SDL".
void apply_wall_loads(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

}  // namespace tavik
