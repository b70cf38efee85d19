// The seismic, wind and modal windows: presets, spectrum, pressure table and texts.
#include "app/lateral_windows.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "app/app.hpp"
#include "app/item_refs.hpp"
#include "app/left_panel.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/footing.hpp"
#include "design/rccolumn.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"

#include "seismic.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace tavik {

// ---------------------------------------------------------------- seismic, wind and modal windows

namespace {

const char* const k_site_names[] = {"SA", "SB", "SC", "SD", "SE"};
const char* const k_site_labels[] = {"SA – batuan keras", "SB – batuan", "SC – tanah keras", "SD – tanah sedang",
                                     "SE – tanah lunak"};
// Ties both tables to the enum's count, so the bounds checks in the lookups below also keep them
// inside the arrays.
static_assert(std::size(k_site_names) == k_n_site_classes && std::size(k_site_labels) == k_n_site_classes);
const char* const k_risk_names[] = {"I", "II", "III", "IV"};
static_assert(std::size(k_risk_names) == k_n_risk_categories);

const char* const k_exposure_closed[] = {"B — perkotaan", "C — terbuka, rintangan tersebar",
                                         "D — datar, tak terhalang"};
const char* const k_exposure_list[] = {"B — perkotaan / pinggiran", "C — terbuka, rintangan tersebar",
                                       "D — datar, tak terhalang"};
static_assert(std::size(k_exposure_closed) == k_n_exposures && std::size(k_exposure_list) == k_n_exposures);

constexpr double k_soil_depth = 30.0;  // m, SNI 1726 §5.4: the top 30 m
constexpr double k_n_cap = 100.0;      // blows per 0.3 m, SNI 1726 §5.4.2

// Ie in its shortest plain form: "1", "1.25", "1.5".
std::string short_number(double x) {
    std::string t = fixed(x, 2);
    // Without a point, trailing zeros belong to the number itself: stripping them would turn "10"
    // into "1".
    if (t.find('.') == std::string::npos) return t;
    while (!t.empty() && t.back() == '0') t.pop_back();
    // Reached when all decimals were zeros: "1.00" has become "1." and ends as "1", while "1.50"
    // has already stopped at "1.5".
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

}  // namespace

std::span<const SeismicSystemRow> seismic_system_presets() { return k_seismic_systems; }

// The enum value doubles as the row index into the preset table, so the two must keep the same
// order. Other has no row and gives none.
std::optional<std::size_t> seismic_preset_index(std::string_view system) {
    const SeismicSystem s = seismic_system_of(system);
    if (s == SeismicSystem::Other) return std::nullopt;
    return std::size_t(s);
}

// Expects `value` to hold the new entry already. A refused entry is replaced by `old` and its
// reason stays under `key` until a later accepted entry for the same key erases it.
bool take_plausible(double& value, double old, Quantity q, FieldFaults& faults, const std::string& key, Lang lang) {
    if (const std::optional<std::string> why = field_refusal(q, value, lang)) {
        value = old;
        faults.messages[key] = *why;
        return false;
    }
    faults.messages.erase(key);
    return true;
}

void apply_seismic_preset(SeismicSettings& s, std::size_t preset) {
    // An index past the table leaves the settings as they are.
    if (preset >= k_seismic_systems.size()) return;
    apply_seismic_system(s, k_seismic_systems[preset]);
}

const char* site_class_name(SiteClass site) {
    const auto i = std::size_t(site);
    return i < k_n_site_classes ? k_site_names[i] : "?";
}
const char* site_class_label(SiteClass site) {
    const auto i = std::size_t(site);
    return i < k_n_site_classes ? k_site_labels[i] : "?";
}
const char* risk_category_name(RiskCategory risk) {
    const auto i = std::size_t(risk);
    return i < k_n_risk_categories ? k_risk_names[i] : "?";
}

// Both limits belong to SD: exactly 50 and exactly 15 give SD, 14.9 gives SE. SA and SB never come
// from a blow count here.
SiteClass site_class_from_n_spt(double n_bar) {
    if (n_bar > 50.0) return SiteClass::SC;
    if (n_bar >= 15.0) return SiteClass::SD;
    return SiteClass::SE;
}

// Weights each layer by thickness over blow count, taking layers in list order from the top.
// Layers of 10 m with N 10 and 30 m with N 20 count as 10 m and 20 m: the sum is 1 + 1 = 2, so the
// average is 30 / 2 = 15, class SD.
NsptAverage average_n_spt(std::span<const SoilLayer> layers) {
    NsptAverage a;
    double sum = 0.0;
    for (const SoilLayer& l : layers) {
        if (a.depth >= k_soil_depth) break;
        // A skipped layer adds no depth either, so the layers after it are counted as if they lay
        // directly below the previous usable one.
        if (!(l.thickness > 0.0) || !(l.nspt > 0.0)) continue;  // NaN counts as nothing too
        const double di = std::min(l.thickness, k_soil_depth - a.depth);
        a.depth += di;
        // The cap limits how much a very hard layer can raise the average: N 200 counts as 100.
        // The check above keeps the divisor positive.
        sum += di / std::min(l.nspt, k_n_cap);
    }
    // With no usable layer the sum stays zero; the average and class then keep their defaults and
    // no 0 / 0 is computed.
    a.counted = sum > 0.0;
    if (a.counted) {
        a.n_bar = a.depth / sum;
        a.site = site_class_from_n_spt(a.n_bar);
    }
    return a;
}

std::string n_spt_line(const NsptAverage& a) {
    return tr("N-rata = Σdi/Σ(di/Ni) = ", "N-avg = Σdi/Σ(di/Ni) = ") + fixed(a.n_bar, 1) +
           tr(" (kedalaman ", " (depth ") + fixed(a.depth, 1) + " m) → " + site_class_name(a.site);
}

// The limit sits just under 30 so that rounding in the summed thicknesses does not report a full
// profile as short.
bool n_spt_short_of_30m(const NsptAverage& a) { return a.depth < 29.999999; }

void add_soil_layer(SoilData& soil) { soil.layers.push_back({2.0, 10.0}); }

void remove_soil_layer(SoilData& soil, std::size_t i) {
    if (i < soil.layers.size()) soil.layers.erase(soil.layers.begin() + std::ptrdiff_t(i));
}

std::vector<NamedValue> site_coefficient_rows(const fea::SiteCoefficients& c) {
    return {
        {"Fa / Fv", fixed(c.fa, 3) + " / " + fixed(c.fv, 3)},
        {"SMS / SM1", fixed(c.sms, 3) + " / " + fixed(c.sm1, 3) + " g"},
        {"SDS / SD1", fixed(c.sds, 3) + " / " + fixed(c.sd1, 3) + " g"},
        {"KDS · Ie", std::string(1, c.sdc) + " · " + short_number(c.ie)},
        {"Cu", fixed(fea::cu_coefficient(c), 2)},
    };
}

// Leaves 15% of headroom above SDS. The floor of 0.1 keeps the scale above zero when SDS is zero
// or negative, since the plot divides by it.
double spectrum_top(const fea::SiteCoefficients& c) { return std::max(1.15 * c.sds, 0.1); }

// Five evenly spaced values including both ends: SDS 0.8 gives a top of 0.92 and the values 0,
// 0.23, 0.46, 0.69 and 0.92.
std::array<double, 5> spectrum_grid_values(const fea::SiteCoefficients& c) {
    const double top = spectrum_top(c);
    std::array<double, 5> v{};
    for (std::size_t t = 0; t < v.size(); ++t) v[t] = double(t) * top / 4.0;
    return v;
}

std::vector<fea::SpectrumPoint> spectrum_points(const fea::SiteCoefficients& c) {
    std::vector<fea::SpectrumPoint> pts;
    pts.reserve(k_spectrum_points);
    for (std::size_t i = 0; i < k_spectrum_points; ++i) {
        // Dividing by the count less one puts the first point at 0 and the last at the end of the
        // period range.
        const double t = double(i) * k_spectrum_t_max / double(k_spectrum_points - 1);
        pts.emplace_back(t, fea::spectral_acceleration(c, t));
    }
    return pts;
}

std::string spectrum_title(const fea::SiteCoefficients& c) {
    return "Sa (g) — SNI 1726:2019 · SDS " + fixed(c.sds, 3) + " · SD1 " + fixed(c.sd1, 3) + " · T0 " + fixed(c.t0, 3) +
           " · Ts " + fixed(c.ts, 3) + " s";
}

// Paints back to front: the box, the grid with its labels, the curve, then the title. The margins
// of 40 at the sides and 30 above and below hold the labels and the title.
void paint_spectrum_plot(paint::Painter& p, paint::Pt at, const fea::SiteCoefficients& c) {
    constexpr paint::Rgba grey{160, 160, 160, 255};
    paint::rect(p, at, {at.x + k_spectrum_width, at.y + k_spectrum_height}, 6.0f, paint::Rgba{14, 17, 22, 255},
                std::nullopt);
    const float l = at.x + 40.0f, r = at.x + k_spectrum_width - 40.0f;
    const float t = at.y + 30.0f, b = at.y + k_spectrum_height - 30.0f;
    const float w = r - l, h = b - t;
    const double top = spectrum_top(c);
    const auto y_of = [&](double sa) {
        // a value off the scale (a negative S1 typed in) stays inside the box
        const double f = std::isfinite(sa) ? std::clamp(sa / top, 0.0, 1.0) : 0.0;
        // Screen y grows downwards, so a larger acceleration is subtracted from the bottom edge.
        return b - float(f) * h;
    };
    for (const double v : spectrum_grid_values(c)) {
        const float y = y_of(v);
        paint::line(p, {l, y}, {r, y}, {0.5f, {45, 52, 64, 255}});
        paint::text(p, {l - 6.0f, y}, paint::Anchor::RightCenter, fixed(v, 2), 10.0f, grey);
    }
    // Spreads the labels 0 to 4 s over the full width, while the curve is scaled by
    // k_spectrum_t_max; the two agree only while that constant is 4, so change them together.
    for (int u = 0; u <= 4; ++u)
        paint::text(p, {l + float(u) / 4.0f * w, b + 12.0f}, paint::Anchor::Center, std::to_string(u) + " s", 10.0f,
                    grey);
    const std::vector<fea::SpectrumPoint> pts = spectrum_points(c);
    const auto at_point = [&](const fea::SpectrumPoint& q) {
        return paint::Pt{l + float(q.first / k_spectrum_t_max) * w, y_of(q.second)};
    };
    for (std::size_t i = 1; i < pts.size(); ++i)
        paint::line(p, at_point(pts[i - 1]), at_point(pts[i]), {2.0f, {70, 160, 255, 255}});
    paint::text(p, {at.x + 50.0f, at.y + 10.0f}, paint::Anchor::LeftTop, spectrum_title(c), 11.0f,
                {255, 255, 255, 255});
}

std::vector<std::string> elf_summary_lines(const AnalysisOutput& out) {
    std::vector<std::string> lines;
    for (const auto& [dir, r] : out.elf)
        lines.push_back(std::string(1, dir) + ": Ta " + fixed(r.ta, 3) + " s, T pakai " + fixed(r.t, 3) + " s, Cs " +
                        fixed(r.cs, 4) + ", W " + fixed(r.weight, 1) + " kN, V " + fixed(r.base_shear, 1) + " kN");
    return lines;
}

// Runs the analysis at once, whereas apply_seismic leaves it for later. The enabled flag and the
// quake cases must be set before analyse_project, which reads the project as it then stands.
void compute_seismic(Document& doc, Results& results, Workspace& ws, Session& session) {
    touch_project(doc);
    doc.project.seismic.enabled = true;
    ensure_quake_cases(doc.project);
    analyse_project(doc, results, ws, session);
}

const char* exposure_closed_text(Exposure e) {
    const auto i = std::size_t(e);
    return i < k_n_exposures ? k_exposure_closed[i] : "?";
}
const char* exposure_list_text(Exposure e) {
    const auto i = std::size_t(e);
    return i < k_n_exposures ? k_exposure_list[i] : "?";
}

std::vector<WindPressureRow> wind_pressure_rows(const WindSettings& w, std::span<const double> levels, double zb) {
    std::vector<WindPressureRow> rows;
    for (const double z : levels) {
        // The row keeps the elevation z itself, while the factors use the height above the base:
        // with the base at -1.5 and z at 3, the row shows 3 and the factors are taken at 4.5. The
        // negated test also drops a NaN level.
        if (!(z > zb + 1e-6)) continue;  // the base level itself has no storey
        // the analysis's Kz and qz take the height above the base and floor it at 4.6 m
        rows.push_back({z, wind_kz(w.exposure, z - zb), wind_qz(w, z - zb)});
    }
    return rows;
}

void compute_wind_pressure_table(Document& doc, Windows& win) {
    const std::vector<double> levels = joint_elevations(doc.project);
    // The first elevation serves as the base. Without any joints the base is 0 and the table comes
    // out empty, replacing an earlier one.
    const double zb = levels.empty() ? 0.0 : levels.front();
    win.wind.wind_pressure_table = wind_pressure_rows(doc.project.wind, levels, zb);
}

std::vector<std::string> wind_force_lines(const AnalysisOutput& out) {
    std::vector<std::string> lines;
    for (const WindLevel& l : out.wind_levels)
        lines.push_back(std::string("W") + l.direction + " z=" + fixed(l.z, 2) + " m: F = " + fixed(l.force, 2) +
                        " kN");
    return lines;
}

// Keeps the project's case order, so a position in this list is also the case's index.
std::vector<std::string> mass_case_items(const Project& p) {
    std::vector<std::string> names;
    names.reserve(p.cases.size());
    for (const PCase& c : p.cases) names.push_back(c.name);
    return names;
}

void add_mass_case(ModalSettings& m, std::span<const std::string> case_names) {
    // A new entry needs a case to name; it starts on the first one with factor 1, and with no
    // cases nothing is added.
    if (case_names.empty()) return;
    m.mass_cases.push_back({case_names.front(), 1.0});
}

void remove_mass_case(ModalSettings& m, std::size_t i) {
    if (i < m.mass_cases.size()) m.mass_cases.erase(m.mass_cases.begin() + std::ptrdiff_t(i));
}

// Chooses between rigid and semi-rigid floors for the level slabs and decks above the base. Areas
// that fail a test below keep the flags they had.
void set_slab_diaphragms(Project& p) {
    const std::vector<double> levels = joint_elevations(p);
    const double zb = levels.empty() ? 0.0 : levels.front();
    const bool semi = p.seismic.semi_rigid;
    for (PArea& a : p.areas) {
        if (a.kind != AreaKind::Slab && a.kind != AreaKind::Deck) continue;
        // The first joint gives the reference height, so its index is checked before it is used.
        if (a.joints.empty() || a.joints.front() >= p.joints.size()) continue;
        const double z0 = p.joints[a.joints.front()].pos.z;
        // A joint index outside the project counts as not level, so such an area is skipped
        // instead of being read out of bounds.
        const bool level = std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) {
            return j < p.joints.size() && std::abs(p.joints[j].pos.z - z0) < k_joint_tol;
        });
        if (!level) continue;
        // An area whose slab type index is out of range passes this test and is treated as not
        // resting on ground.
        if (a.slab < p.slab_types.size() && p.slab_types[a.slab].ks > 0.0) continue;  // on ground
        if (!(std::abs(z0 - zb) >= 1e-6)) continue;                                   // at the base
        // The two flags are set as opposites: semi-rigid gives a shell without a diaphragm,
        // otherwise a diaphragm without a shell.
        a.diaphragm = !semi;
        a.shell = semi;
    }
}

// The undo checkpoint comes first so that it holds the project before any change. The quake cases
// are ensured before the combinations are rebuilt, so that the rebuild finds them in the project.
void apply_seismic(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    push_undo(doc, results, ws);
    drop_stale_results(doc, results, ws);
    Project& p = doc.project;
    p.seismic.enabled = true;
    set_slab_diaphragms(p);
    ensure_quake_cases(p);
    if (p.seismic.make_combos) regenerate_combos(p);
    win.seismic.open = false;
    notify(session, tr("Beban gempa diterapkan (EX/EY dihitung saat analisa).",
                       "Seismic loads applied (EX/EY computed at analysis)."));
}

void apply_wind(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    push_undo(doc, results, ws);
    drop_stale_results(doc, results, ws);
    Project& p = doc.project;
    p.wind.enabled = true;
    // Marks the case as automatic whether it was found or just added. A direction that is switched
    // off is passed over, and no existing case is removed for it here.
    if (p.wind.dir_x) p.cases[find_or_add_case(p, "WX", CaseKind::Wind)].auto_ = true;
    if (p.wind.dir_y) p.cases[find_or_add_case(p, "WY", CaseKind::Wind)].auto_ = true;
    // Rebuilt after both wind cases are in place, and only when the settings ask for it; otherwise
    // the combinations stay as they are.
    if (p.wind.make_combos) regenerate_combos(p);
    win.wind.open = false;
    notify(session,
           tr("Beban angin diterapkan (WX/WY dihitung saat analisa).", "Wind loads applied (computed at analysis)."));
}

}  // namespace tavik
