// The seismic, wind and modal windows without the toolkit: their preset table, the N-SPT
// average, the plotted spectrum, the velocity-pressure table and the texts. The toolkit draws
// them in gui/lateral_windows_ui.cpp.
#pragma once

#include "app/document.hpp"
#include "app/number_field.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "checks/plausibility.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
#include "project/types.hpp"
#include "report/document.hpp"
#include "report/report_input.hpp"
#include "report/report_pages.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// One row of the wind window's velocity pressure table.
struct WindPressureRow {
    double z = 0.0;   // m, level elevation
    double kz = 0.0;  // velocity pressure exposure coefficient
    double qz = 0.0;  // kN/m², velocity pressure
};

// A window whose fields refuse implausible values: the red lines it shows.
struct CheckedWindow {
    bool open = false;
    FieldFaults faults;
};

struct WindWindow {
    bool open = false;
    FieldFaults faults;                                // fields showing a refused value
    std::vector<WindPressureRow> wind_pressure_table;  // as the wind window's Compute last made it
};

// The seismic or wind window's requests of one frame.
struct LateralRequests {
    bool apply = false;  // closes the window
    bool cancel = false;
};

// ---------------------------------------------------------------- seismic, wind and modal windows
// The seismic window (SNI 1726:2019 site, system, soil and mass input beside its design
// spectrum), the wind window (SNI 1727:2020 input and velocity-pressure table) and the modal
// mass-source window: their preset table, the N-SPT average, the plotted spectrum and the texts.
// Accelerations in g, periods in s, lengths in m, pressures in kN/m².

// A value typed or dragged into a seismic, wind or mass-source field, `old` the value before:
// kept when plausible (the field's red line cleared); otherwise the field takes `old` back and
// its red line in `faults` says why. True when the new value was kept.
bool take_plausible(double& value, double old, Quantity q, FieldFaults& faults, const std::string& key, Lang lang);

// One seismic force-resisting system with its SNI 1726 Table 12 coefficients.
using SeismicSystemPreset = SeismicSystemRow;
// The rows of `k_seismic_systems` (project/seismic_systems.hpp).
std::span<const SeismicSystemPreset> seismic_system_presets();
// The preset whose name equals `system` byte for byte; none for a text of no preset.
std::optional<std::size_t> seismic_preset_index(std::string_view system);
// Writes the preset's name, R, Ω0, Cd, Ct and x; ρ and the site stay. An index past the table does nothing.
void apply_seismic_preset(SeismicSettings& s, std::size_t preset);

const char* site_class_name(SiteClass site);        // "SA" … "SE"
const char* site_class_label(SiteClass site);       // "SD – tanah sedang"
const char* risk_category_name(RiskCategory risk);  // "I" … "IV"
inline constexpr std::size_t k_n_site_classes = 5, k_n_risk_categories = 4;

// The average N-SPT of the top 30 m (SNI 1726 §5.4.2): N̄ = Σdi / Σ(di/Ni), Ni capped at 100;
// layers of no thickness or no blow count are left out.
struct NsptAverage {
    bool counted = false;  // at least one layer counts
    double n_bar = 0.0;
    double depth = 0.0;              // m, Σdi, at most 30
    SiteClass site = SiteClass::SE;  // SNI 1726 Table 3 by N̄
};
NsptAverage average_n_spt(std::span<const SoilLayer> layers);
// > 50 SC, 15 … 50 SD, < 15 SE.
SiteClass site_class_from_n_spt(double n_bar);
// "N-rata = Σdi/Σ(di/Ni) = 23.4 (kedalaman 30.0 m) → SD"
std::string n_spt_line(const NsptAverage& a);
// Less than 30 m of counted soil.
bool n_spt_short_of_30m(const NsptAverage& a);
// A layer of 2.0 m with N 10 below the last one.
void add_soil_layer(SoilData& soil);
// Removes layer i, keeping the others in order; an index past the list does nothing.
void remove_soil_layer(SoilData& soil, std::size_t i);

struct NamedValue {
    std::string name;
    std::string value;
};
// "Fa / Fv", "SMS / SM1", "SDS / SD1", "KDS · Ie", "Cu" of the site coefficients.
std::vector<NamedValue> site_coefficient_rows(const fea::SiteCoefficients& c);

// The spectrum plot: the top of its scale max(1.15·SDS, 0.1) g, its five grid values and the
// 401 points T = 0 … 4 s (0.01 s steps) of the analysis's own spectrum rule.
inline constexpr std::size_t k_spectrum_points = 401;
inline constexpr double k_spectrum_t_max = 4.0;  // s
double spectrum_top(const fea::SiteCoefficients& c);
std::array<double, 5> spectrum_grid_values(const fea::SiteCoefficients& c);
std::vector<fea::SpectrumPoint> spectrum_points(const fea::SiteCoefficients& c);
// "Sa (g) — SNI 1726:2019 · SDS 0.528 · SD1 0.400 · T0 0.152 · Ts 0.758 s"
std::string spectrum_title(const fea::SiteCoefficients& c);
inline constexpr float k_spectrum_width = 640.0f, k_spectrum_height = 380.0f;  // points
// The plot into the 640 × 380 area at `at`: background, grid with its labels, period labels,
// the curve of `spectrum_points` as 400 segments and the title, in that order.
void paint_spectrum_plot(paint::Painter& p, paint::Pt at, const fea::SiteCoefficients& c);
// One line per stored equivalent-lateral-force summary, stored order:
// "X: Ta 0.512 s, T pakai 0.717 s, Cs 0.0660, W 12345.6 kN, V 814.8 kN".
std::vector<std::string> elf_summary_lines(const AnalysisOutput& out);

// The seismic window's Compute: seismic on, its cases made, then the analysis (no checkpoint).
void compute_seismic(Document& doc, Results& results, Workspace& ws, Session& session);

// Exposure texts: closed "B — perkotaan", listed "B — perkotaan / pinggiran".
inline constexpr std::size_t k_n_exposures = 3;
const char* exposure_closed_text(Exposure e);
const char* exposure_list_text(Exposure e);

// Kz and qz of every level above the base zb (the lowest joint), by SNI 1727 §26.10: the row keeps
// the level z, the height is max(z − zb, 4.6 m); G and the structure type do not enter.
std::vector<WindPressureRow> wind_pressure_rows(const WindSettings& w, std::span<const double> levels, double zb);
// The wind window's Compute over the project's joints into `App.wind_pressure_table`.
void compute_wind_pressure_table(Document& doc, Windows& win);
// "WX z=4.00 m: F = 12.35 kN" per storey force of the last analysis.
std::vector<std::string> wind_force_lines(const AnalysisOutput& out);

// The modal window's snapshot of the case names, in case order.
std::vector<std::string> mass_case_items(const Project& p);
// "+ Case": the first case with factor 1.0; nothing without cases.
void add_mass_case(ModalSettings& m, std::span<const std::string> case_names);
// Removes entry i after the rows are drawn; an index past the list does nothing.
void remove_mass_case(ModalSettings& m, std::size_t i);

// Floor slabs and decks above the base, level and not on ground, made rigid or semi-rigid.
void set_slab_diaphragms(Project& p);
void apply_seismic(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);
void apply_wind(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

}  // namespace tavik
