#include "checks/compliance.hpp"
#include "design/ductility.hpp"
#include "design/tiebeam.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/run_warnings.hpp"
#include "base/format.hpp"
#include "checks/critical.hpp"
#include "checks/irregular.hpp"
#include "project/combo_terms.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <array>
#include <cstddef>
#include <limits>
#include <numbers>
#include <tuple>

namespace tavik {

namespace {

// The language of the rows being built (`build_compliance_checklist`); the report's Indonesian else.
thread_local Lang t_lang = Lang::Id;
const char* say(const char* id, const char* en) { return in_lang(t_lang, id, en); }

enum class SlotKind : unsigned char { Unlimited, Limit, NotPermitted };

struct Slot {
    SlotKind kind = SlotKind::Unlimited;
    double limit = 0.0;  // m, for Limit
};

constexpr Slot TB{SlotKind::Unlimited, 0.0};
constexpr Slot TI{SlotKind::NotPermitted, 0.0};
constexpr Slot hn_max(double m) { return {SlotKind::Limit, m}; }

// SNI 1726:2019 Table 12 height limits of the families the presets name, slots A and B, C, D, E, F.
constexpr std::array<std::array<Slot, 5>, k_n_height_limit_families> k_family_slots{{
    {TB, TB, TB, TB, TB},                                // SRPMK
    {TB, TB, TI, TI, TI},                                // SRPMM beton
    {TB, TI, TI, TI, TI},                                // SRPMB beton
    {TB, TB, hn_max(10.0), TI, TI},                      // SRPMM baja
    {TB, TB, hn_max(48.0), hn_max(48.0), hn_max(30.0)},  // SRBE, SRBKK, dinding geser beton khusus
}};

std::size_t slot_of(char sdc) {
    switch (sdc) {
        case 'A':
        case 'B':
            return 0;
        case 'C':
            return 1;
        case 'D':
            return 2;
        case 'E':
            return 3;
        default:
            return 4;
    }
}

}  // namespace

std::pair<bool, std::string> seismic_system_limit(std::optional<HeightLimitFamily> family, char sdc, double hn,
                                                  Lang lang) {
    const char* manual =
        in_lang(lang, "periksa Tabel 12 secara manual untuk sistem ini", "check Table 12 by hand for this system");
    if (!family) return {true, manual};
    const Slot s = k_family_slots[std::size_t(*family)][slot_of(sdc)];
    const std::string letter(1, sdc);
    const std::string kds = in_lang(lang, "KDS ", "SDC ");
    switch (s.kind) {
        case SlotKind::NotPermitted:
            return {false, in_lang(lang, "tidak diizinkan (TI) untuk KDS ", "not permitted (NP) for SDC ") + letter};
        case SlotKind::Unlimited:
            return {true, kds + letter + in_lang(lang, ": tanpa batas tinggi (TB)", ": no height limit (NL)")};
        case SlotKind::Limit:
            return {hn <= s.limit + 1e-6, kds + letter + ": hn ≤ " + fixed(s.limit, 0) + " m"};
    }
    return {true, manual};
}

// ---------------------------------------------------------------- rows and verdicts

namespace {

struct VerdictRow {
    const char* label;
    const char* label_en;
    paint::Rgba color;
};

constexpr std::array<VerdictRow, 6> k_verdicts{{
    {"LULUS", "PASS", {40, 170, 90, 255}},
    {"TIDAK LULUS", "FAIL", {230, 70, 70, 255}},
    {"PERLU TINDAKAN", "ACTION NEEDED", {235, 160, 30, 255}},
    {"VERIFIKASI MANUAL", "MANUAL CHECK", {110, 150, 230, 255}},
    {"INFO", "INFO", {160, 160, 160, 255}},
    {"TIDAK BERLAKU", "NOT APPLICABLE", {160, 160, 160, 255}},
}};

const VerdictRow& verdict_row(ComplianceVerdict v) {
    return k_verdicts[std::min<std::size_t>(std::size_t(v), k_verdicts.size() - 1)];
}

using V = ComplianceVerdict;

bool dead_kind(CaseKind k) { return k == CaseKind::Dead || k == CaseKind::SuperDead; }
bool live_kind(CaseKind k) { return k == CaseKind::Live || k == CaseKind::RoofLive; }

// The Case terms of a combination with the kind of the case they name; unknown names are left out.
std::vector<std::pair<CaseKind, double>> case_terms(const Project& p, const PCombo& c) {
    std::vector<std::pair<CaseKind, double>> out;
    for (const ComboTermFactor& t : c.terms) {
        const auto* term = std::get_if<combo_term::Case>(&t.term);
        if (!term) continue;
        const auto found =
            std::find_if(p.cases.begin(), p.cases.end(), [&](const PCase& k) { return k.name == term->name; });
        if (found != p.cases.end()) out.push_back({found->kind, t.factor});
    }
    return out;
}

// Rows 1–4: equilibrium, cracked stiffness, the run's warnings and the soil data.
void model_rows(const Project& p, const AnalysisOutput& o, std::vector<ComplianceItem>& out) {
    double worst = 0.0;
    bool all_pass = true;
    for (const fea::EquilibriumRecord& r : o.analysis_results.equilibrium) {
        if (std::isnan(r.relative_error)) {
            all_pass = false;
            continue;
        }
        worst = std::max(worst, r.relative_error);
        if (!(r.relative_error < 1e-6)) all_pass = false;
    }
    out.push_back(push_check_item(
        k_group_model, "—", say("Keseimbangan gaya (Σ beban = Σ reaksi)", "Force equilibrium (Σ loads = Σ reactions)"),
        say("galat maks ", "max error ") + exponent_text(worst, 1), "< 1e-6", all_pass ? V::Pass : V::Fail, ""));
    const DesignPrefs& d = p.design;
    out.push_back(
        push_check_item(k_group_model, "SNI 2847 §6.6.3.1.1",
                        say("Kekakuan penampang retak pada analisis", "Cracked section stiffness in the analysis"),
                        say("balok ", "beams ") + fixed(d.crack_beam, 2) + say("Ig, kolom ", "Ig, columns ") +
                            fixed(d.crack_column, 2) + "Ig",
                        say("balok 0,35Ig; kolom 0,70Ig", "beams 0.35Ig; columns 0.70Ig"),
                        d.crack_beam <= 0.350000001 && d.crack_column <= 0.700000001 ? V::Pass : V::ActionNeeded,
                        say("Memakai Ig penuh meremehkan simpangan dan periode.",
                            "Using the full Ig underestimates drifts and periods.")));
    for (const std::string& w : warnings_in(o, t_lang))
        out.push_back(
            push_check_item(k_group_model, "—", say("Peringatan model", "Model warning"), w, "—", V::ActionNeeded, ""));
    out.push_back(push_check_item(
        k_group_model, "—", say("Data tanah / daya dukung pondasi", "Soil data / foundation bearing capacity"),
        say("qa umum ", "general qa ") + fixed(d.qa_default, 0) + " kPa",
        say("dari penyelidikan tanah", "from the soil investigation"), V::ManualCheck,
        std::abs(d.qa_default - 150.0) < 0.01
            ? say("Pondasi tanpa data didesain dengan qa asumsi 150 kPa — ganti dengan hasil penyelidikan tanah.",
                  "Footings without data are designed for an assumed qa of 150 kPa — replace it with the soil "
                  "investigation's results.")
            : say("Pastikan qa sesuai laporan penyelidikan tanah.",
                  "Make sure qa matches the soil investigation report.")));
}

// Rows 5–8: the required combinations, wind against seismic base shear and the wind combination.
void combination_rows(const Project& p, const AnalysisOutput& o, std::vector<ComplianceItem>& out) {
    if (p.combos.empty()) {
        out.push_back(push_check_item(
            k_group_loads, "§2.3.1", say("Kombinasi pembebanan", "Load combinations"),
            say("belum dibuat", "not made yet"), say("kombinasi SNI", "SNI combinations"), V::Fail,
            say("Buat kombinasi (Define → Combinations).", "Make the combinations (Define → Combinations).")));
        return;
    }
    const bool seismic = p.seismic.enabled;
    bool d14 = false, d12l16 = false, upper_e = false, lower_e = false, wind_used = false;
    for (const PCombo& c : p.combos) {
        const auto terms = case_terms(p, c);
        const auto has = [&](auto pred) { return std::any_of(terms.begin(), terms.end(), pred); };
        const bool any_live = has([](const auto& t) { return live_kind(t.first); });
        const auto dead_factor = [&](auto pred) {
            return has([&](const auto& t) { return dead_kind(t.first) && pred(t.second); });
        };
        if (dead_factor([](double f) { return std::abs(f - 1.4) < 1e-6; }) && !any_live) d14 = true;
        if (dead_factor([](double f) { return std::abs(f - 1.2) < 1e-6; }) &&
            has([](const auto& t) { return live_kind(t.first) && std::abs(t.second - 1.6) < 1e-6; }))
            d12l16 = true;
        if (seismic && combo_has_lateral(p, c, false)) {
            if (dead_factor([](double f) { return f > 1.199999 && f < 1.5; })) upper_e = true;
            if (dead_factor([](double f) { return f < 1.0; })) lower_e = true;
        }
        if (has([](const auto& t) { return t.first == CaseKind::Wind; })) wind_used = true;
    }
    out.push_back(push_presence_item(d14, say("1,4D", "1.4D"), "§2.3.1 (1)"));
    out.push_back(push_presence_item(d12l16, say("1,2D + 1,6L", "1.2D + 1.6L"), "§2.3.1 (2)"));
    if (seismic) {
        out.push_back(
            push_presence_item(upper_e, say("(1,2 + 0,2SDS)D + L ± ρE", "(1.2 + 0.2SDS)D + L ± ρE"), "§2.3.6 (5)"));
        out.push_back(push_presence_item(lower_e, say("(0,9 − 0,2SDS)D ± ρE", "(0.9 − 0.2SDS)D ± ρE"), "§2.3.6 (7)"));
    }
    for (const char dir : {'X', 'Y'}) {
        double w = 0.0;
        for (const WindLevel& l : o.wind_levels)
            if (l.direction == dir) w += l.force;
        const auto elf = std::find_if(o.elf.begin(), o.elf.end(), [&](const auto& e) { return e.first == dir; });
        if (elf == o.elf.end() || !(w > 0.0)) continue;
        const double rho_e = elf->second.base_shear * p.seismic.input.rho;
        const bool quake = rho_e >= w;
        out.push_back(push_check_item(
            k_group_loads, "§26–27 vs SNI 1726",
            std::string(say("Geser dasar angin vs gempa arah ", "Wind vs seismic base shear, direction ")) + dir,
            "W = " + fixed(w, 0) + " kN, ρE = " + fixed(rho_e, 0) + " kN → " +
                (quake ? say("gempa menentukan", "seismic governs") : say("ANGIN menentukan", "WIND governs")),
            say("keduanya masuk kombinasi", "both in the combinations"), V::Info,
            quake ? say("Angin tetap dikombinasikan; desain ditentukan gempa.",
                        "Wind is still combined; seismic governs the design.")
                  : say("Angin lebih besar dari gempa pada arah ini: periksa simpangan akibat angin (layan).",
                        "Wind exceeds seismic in this direction: check the wind drift (serviceability).")));
    }
    if (!wind_used)
        out.push_back(
            push_check_item(k_group_loads, "§2.3.1 (4),(6)", say("Kombinasi angin W", "Wind combinations W"),
                            say("tidak ada", "none"), say("bila ada beban angin", "when there is wind load"), V::Info,
                            say("Tidak ada kasus beban angin dalam model.", "The model has no wind load case.")));
}

// ---------------------------------------------------------------- seismic rows

constexpr double k_inf = std::numeric_limits<double>::infinity();

// Irregularities found by the period, drift and storey rows, in either direction.
struct SeismicFlags {
    bool torsion_1a = false, torsion_1b = false;
    bool soft_1a = false, soft_1b = false;
    bool mass = false, vertical_geometry = false;
};

void seismic_row(std::vector<ComplianceItem>& out, std::string_view clause, std::string_view title, std::string value,
                 std::string requirement, V verdict, std::string_view note) {
    out.push_back(
        push_check_item(k_group_seismic, clause, title, std::move(value), std::move(requirement), verdict, note));
}

// Steel and concrete columns counted by their section's material (clamped to the last material).
std::pair<std::size_t, std::size_t> column_materials(const Project& p) {
    std::size_t steel = 0, concrete = 0;
    if (p.materials.empty()) return {0, 0};
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (frame_role(p, f) != Role::Column || p.frames[f].section >= p.sections.size()) continue;
        const std::size_t m = std::min(p.sections[p.frames[f].section].material, p.materials.size() - 1);
        if (p.materials[m].kind == MaterialKind::Concrete) ++concrete;
        if (p.materials[m].kind == MaterialKind::Steel) ++steel;
    }
    return {steel, concrete};
}

// Largest Δmax/Δavg across the two plan edges perpendicular to the direction, over the level
// pairs of the direction's case and its eccentric cases; (ratio, level, case name).
struct TorsionRatio {
    double ratio = 0.0;
    double z = 0.0;
    std::string case_;
};
TorsionRatio torsion_ratio(const Project& p, const AnalysisOutput& o, std::string_view e, std::size_t comp,
                           std::span<const double> levels) {
    TorsionRatio best;
    const std::size_t across = comp == 0 ? 1 : 0;  // plan coordinate across the direction
    std::vector<std::vector<std::size_t>> at(levels.size());
    for (std::size_t j = 0; j < p.joints.size(); ++j)
        for (std::size_t k = 0; k < levels.size(); ++k)
            if (std::abs(p.joints[j].pos.z - levels[k]) <= 1e-4) {
                at[k].push_back(j);
                break;
            }
    const std::string base(e);
    for (const std::string& name : {base, base + "(+e)", base + "(-e)"}) {
        const fea::ResultSet* set = fea::find_result(o.analysis_results, name);
        if (!set) continue;
        const auto disp = [&](const fea::Results& r, std::size_t j) {
            return j < r.displacements.size() ? r.displacements[j][comp] : 0.0;
        };
        for (std::size_t k = 1; k < levels.size(); ++k) {
            std::vector<std::pair<double, double>> pairs;  // (plan coordinate, drift)
            for (const std::size_t top : at[k]) {
                const Vec3& a = p.joints[top].pos;
                const auto below = std::find_if(at[k - 1].begin(), at[k - 1].end(), [&](std::size_t b) {
                    return std::abs(p.joints[b].pos.x - a.x) <= 0.001 && std::abs(p.joints[b].pos.y - a.y) <= 0.001;
                });
                if (below == at[k - 1].end()) continue;
                const double d = std::max(std::abs(disp(fea::upper(*set), top) - disp(fea::upper(*set), *below)),
                                          std::abs(disp(set->min, top) - disp(set->min, *below)));
                pairs.push_back({across == 0 ? a.x : a.y, d});
            }
            if (pairs.size() < 2) continue;
            const auto [lo, hi] = std::minmax_element(pairs.begin(), pairs.end(),
                                                      [](const auto& l, const auto& r) { return l.first < r.first; });
            const double cmin = lo->first, cmax = hi->first;
            if (cmax - cmin < 0.001) continue;
            double da = 0.0, db = 0.0;
            for (const auto& [c, d] : pairs) {
                if (std::abs(c - cmin) <= 0.001) da = std::max(da, d);
                if (std::abs(c - cmax) <= 0.001) db = std::max(db, d);
            }
            const double avg = (da + db) / 2.0;
            if (!(avg > 1e-9)) continue;
            const double ratio = std::max(da, db) / avg;
            if (ratio > best.ratio) best = {ratio, levels[k], name};
        }
    }
    return best;
}

// Soft storey from k = V/Δ of the drift rows: 0 none, 1 soft (1a), 2 extreme (1b).
int soft_storey(std::span<const double> k) {
    int found = 0;
    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        const double k1 = k[i + 1];
        const std::size_t n = std::min<std::size_t>(3, k.size() - i - 1);
        double kavg = 0.0;
        for (std::size_t m = 1; m <= n; ++m) kavg += k[i + m];
        kavg /= double(n);
        if (k[i] < 0.6 * k1 || k[i] < 0.7 * kavg) return 2;
        if (k[i] < 0.7 * k1 || k[i] < 0.8 * kavg) found = 1;
    }
    return found;
}

// Tabel 14 (2): a storey heavier than 150 % of a neighbour; a top storey lighter than the
// storey below it is not compared.
bool mass_irregular(std::span<const fea::ElfStory> st) {
    const std::size_t n = st.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double w = st[i].weight;
        if (i >= 1 && w > 1.5 * st[i - 1].weight) return true;
        if (i + 1 < n) {
            if (i + 2 == n && !(w <= st[n - 1].weight)) continue;
            if (w > 1.5 * st[i + 1].weight) return true;
        }
    }
    return false;
}

// Tabel 14 (3): plan extents of the joints of consecutive levels above the lowest.
bool vertical_geometry_irregular(const Project& p, std::span<const double> levels) {
    std::vector<std::pair<double, double>> ext;
    for (std::size_t k = 1; k < levels.size(); ++k) {
        double x_lo = k_inf, x_hi = -k_inf, y_lo = k_inf, y_hi = -k_inf;
        for (const PJoint& j : p.joints)
            if (std::abs(j.pos.z - levels[k]) <= 1e-4) {
                x_lo = std::min(x_lo, j.pos.x), x_hi = std::max(x_hi, j.pos.x);
                y_lo = std::min(y_lo, j.pos.y), y_hi = std::max(y_hi, j.pos.y);
            }
        if (x_hi >= x_lo) ext.push_back({x_hi - x_lo, y_hi - y_lo});
    }
    const auto over = [](double b, double a) { return a > 1e-6 && b > 1.3 * a; };
    for (std::size_t k = 1; k < ext.size(); ++k) {
        const auto [lxa, lya] = ext[k - 1];
        const auto [lxb, lyb] = ext[k];
        if (over(lxb, lxa) || over(lyb, lya) || over(lxa, lxb) || over(lya, lyb)) return true;
    }
    return false;
}

// The system, period, base shear, mass participation, spectrum, drift and per-direction rows.
SeismicFlags seismic_system_rows(const Project& p, const AnalysisOutput& o, const fea::SiteCoefficients& c,
                                 std::span<const double> levels, std::vector<ComplianceItem>& out) {
    SeismicFlags flags;
    const SeismicSettings& s = p.seismic;
    const auto [steel, concrete] = column_materials(p);
    if ((s.system_traits.concrete && concrete < steel) || (s.system_traits.steel && steel < concrete))
        seismic_row(out, "Tabel 12",
                    say("Kesesuaian sistem gempa dengan material rangka", "Seismic system against the frame material"),
                    say("sistem \"", "system \"") + s.system + say("\", kolom: ", "\", columns: ") +
                        std::to_string(steel) + say(" baja, ", " steel, ") + std::to_string(concrete) +
                        say(" beton", " concrete"),
                    say("sistem sesuai material", "system matching the material"), V::ActionNeeded,
                    say("Pilih sistem penahan gempa yang sesuai (dialog Gempa): R, Ω0, Cd, Ct dan x berbeda untuk "
                        "rangka baja dan beton.",
                        "Choose the matching seismic force-resisting system (Seismic dialog): R, Ω0, Cd, Ct and x "
                        "differ for steel and concrete frames."));

    const std::size_t present = ductility_level(p.design);
    const std::size_t required = required_ductility(c.sdc);
    seismic_row(out, "SNI 2847 §18", say("Tingkat daktilitas vs KDS", "Ductility level vs SDC"),
                std::string(k_ductility_names[present]) + say(" (KDS ", " (SDC ") + c.sdc + ")",
                std::string("min. ") + k_ductility_names[required], present < required ? V::Fail : V::Pass,
                say("KDS D–F mensyaratkan rangka momen khusus (SRPMK) bila sistem rangka pemikul momen.",
                    "SDC D–F requires a special moment frame (SMF) where the system is a moment frame."));

    const double cu = fea::cu_coefficient(c);
    for (const auto& [dir, e] : o.elf) {
        const double cu_ta = cu * e.ta;
        std::string v = say("T dipakai = ", "T used = ") + fixed(e.t, 3) + " s (Ta=" + fixed(e.ta, 3) +
                        ", Cu·Ta=" + fixed(cu_ta, 3);
        if (e.period) v += say(", T hitung=", ", T computed=") + fixed(*e.period, 3);
        v += ")";
        const bool fail = e.period && !(*e.period > cu_ta) && e.t > cu_ta + 1e-9;
        seismic_row(out, "§7.8.2",
                    std::string(say("Periode fundamental arah ", "Fundamental period, direction ")) + dir, std::move(v),
                    "Ta ≤ T ≤ Cu·Ta", fail ? V::Fail : V::Pass,
                    say("Bila T hitung > Cu·Ta, dipakai Cu·Ta.", "Where the computed T > Cu·Ta, Cu·Ta is used."));
        seismic_row(out, "§7.8.1",
                    std::string(say("Geser dasar statik V arah ", "Static base shear V, direction ")) + dir,
                    "Cs=" + fixed(e.cs, 4) + ", W=" + fixed(e.weight, 0) + " kN, V=" + fixed(e.base_shear, 0) + " kN",
                    "Cs ≥ Cs min", V::Info, "");
    }

    const std::optional<fea::ModalResult>& modal = o.analysis_results.modal;
    if (!modal) {
        seismic_row(
            out, "§7.9.1.1", say("Partisipasi massa ragam", "Modal mass participation"),
            say("analisis modal tidak dijalankan", "modal analysis not run"), "≥ 90%", V::ManualCheck,
            say("Aktifkan analisis modal / respons spektrum.", "Turn on the modal / response spectrum analysis."));
    } else {
        double sx = 0.0, sy = 0.0;
        for (const auto& m : modal->mass_ratios) sx += m[0], sy += m[1];
        seismic_row(out, "§7.9.1.1", say("Partisipasi massa ragam", "Modal mass participation"),
                    "X " + fixed(100.0 * sx, 1) + "%  Y " + fixed(100.0 * sy, 1) + "%  (" +
                        std::to_string(modal->periods.size()) + say(" ragam)", " modes)"),
                    say("≥ 90% tiap arah", "≥ 90% each direction"), sx < 0.9 || sy < 0.9 ? V::Fail : V::Pass,
                    say("Tambah jumlah ragam bila kurang.", "Add modes where it falls short."));
    }

    if (!s.response_spectrum)
        seismic_row(out, "§7.9.1", say("Analisis respons spektrum", "Response spectrum analysis"),
                    say("tidak dipakai", "not used"),
                    say("wajib untuk KDS D–F / tak beraturan", "required for SDC D–F / irregular"),
                    c.sdc < 'D' ? V::Info : V::ActionNeeded,
                    say("Gaya lateral ekivalen hanya diizinkan untuk struktur beraturan tertentu (Tabel 16).",
                        "The equivalent lateral force is permitted only for certain regular structures (Table 16)."));
    else
        for (const auto& [name, factor] : o.spectral_scale)
            seismic_row(out, "§7.9.1.4.1", say("Skala geser dasar ", "Base shear scaling ") + name,
                        say("faktor skala = ", "scale factor = ") + fixed(factor, 3),
                        say("Vt ≥ 100% V statik", "Vt ≥ 100% of the static V"), V::Pass,
                        say("Faktor skala diterapkan otomatis bila Vt < V.",
                            "The scale factor is applied automatically when Vt < V."));

    const std::vector<DriftRow> drift = storey_drift_rows(p, o.analysis_results.sets);
    if (drift.empty())
        seismic_row(out, "§7.8.6", say("Simpangan antar tingkat", "Storey drift"), say("tidak ada hasil", "no results"),
                    "Δ ≤ Δa", V::ManualCheck,
                    say("Jalankan analisis gempa (EX/EY).", "Run the seismic analysis (EX/EY)."));
    for (const char* name : {"EX", "EY", "RSX", "RSY"}) {
        const DriftRow* gov = nullptr;
        double worst = -k_inf;
        for (const DriftRow& r : drift) {
            if (r.case_ != name) continue;
            const double ratio = r.drift_mm / std::max(r.allow_mm, 1e-9);
            if (ratio >= worst) worst = ratio, gov = &r;
        }
        if (!gov) continue;
        seismic_row(out, "§7.8.6, Tabel 20", std::string(say("Simpangan antar tingkat ", "Storey drift ")) + name,
                    say("Δ maks = ", "Δ max = ") + fixed(gov->drift_mm, 2) + say(" mm pada z=", " mm at z=") +
                        fixed(gov->z, 2) + say(" m (rasio ", " m (ratio ") + fixed(worst, 2) + ")",
                    "Δa = " + fixed(gov->allow_mm, 2) + " mm", worst > 1.0 ? V::Fail : V::Pass,
                    say("Tanpa eksentrisitas tak terduga 5% dan tanpa pembesaran torsi Ax.",
                        "Without the 5% accidental eccentricity and without the torsional amplification Ax."));
    }

    const double cd = s.input.cd;
    for (const auto& [letter, name, comp] :
         {std::tuple{'X', "EX", std::size_t(0)}, std::tuple{'Y', "EY", std::size_t(1)}}) {
        const auto elf = std::find_if(o.elf.begin(), o.elf.end(), [l = letter](const auto& e) { return e.first == l; });
        if (elf == o.elf.end() || !fea::find_result(o.analysis_results, name)) continue;
        const auto& stories = elf->second.stories;
        const auto sums = [&](double z) {
            double pw = 0.0, vf = 0.0;
            for (const fea::ElfStory& st : stories)
                if (st.z >= z - 1e-6) pw += st.weight, vf += st.force;
            return std::pair{pw, vf};
        };
        const double theta_max = std::min(0.5 / cd, 0.25);
        double theta = 0.0, theta_z = 0.0;
        std::vector<double> k;
        for (const DriftRow& r : drift) {
            if (r.case_ != name) continue;
            const auto [pw, vf] = sums(r.z);
            if (vf > 1e-9 && r.height > 0.0) {
                const double t = (r.drift_mm / 1000.0) * pw * c.ie / (vf * r.height * cd);
                if (t > theta) theta = t, theta_z = r.z;
            }
            if (r.drift_mm > 1e-9) k.push_back(vf / (r.drift_mm / 1000.0));
        }
        const V tv = theta > theta_max ? V::Fail : theta > 0.1 && !p.design.p_delta ? V::ActionNeeded : V::Pass;
        seismic_row(out, "§7.8.7",
                    std::string(say("Koefisien stabilitas θ arah ", "Stability coefficient θ, direction ")) + letter,
                    say("θ maks = ", "θ max = ") + fixed(theta, 3) + " (z=" + fixed(theta_z, 2) + " m)",
                    say("θ ≤ 0,10 tanpa P-Δ; θmax = ", "θ ≤ 0.10 without P-Δ; θmax = ") + fixed(theta_max, 3), tv,
                    tv == V::ActionNeeded ? say("θ > 0,10: aktifkan analisis P-Delta (Desain → Preferensi).",
                                                "θ > 0.10: turn on the P-Delta analysis (Design → Preferences).")
                                          : "");

        const int soft = soft_storey(k);
        flags.soft_1a |= soft == 1;
        flags.soft_1b |= soft == 2;
        seismic_row(out, "Tabel 14 (1a/1b)",
                    std::string(say("Ketidakberaturan kekakuan tingkat lunak arah ",
                                    "Soft storey stiffness irregularity, direction ")) +
                        letter,
                    soft == 2   ? say("1b (ekstrem)", "1b (extreme)")
                    : soft == 1 ? "1a"
                                : say("tidak ada", "none"),
                    say("k ≥ 70% tingkat atas / 80% rata-rata 3 tingkat",
                        "k ≥ 70% of the storey above / 80% of the 3-storey average"),
                    soft ? V::ActionNeeded : V::Pass,
                    say("Kekakuan diperkirakan dari V/Δ beban statik ekivalen.",
                        "Stiffness estimated from V/Δ of the equivalent static load."));

        const TorsionRatio tr = torsion_ratio(p, o, name, comp, levels);
        if (tr.ratio > 0.0) {
            const char* suffix = tr.ratio > 1.4 ? " → 1b" : tr.ratio > 1.2 ? " → 1a" : "";
            flags.torsion_1a |= tr.ratio > 1.2;
            flags.torsion_1b |= tr.ratio > 1.4;
            seismic_row(out, "Tabel 13 (1a/1b), §7.8.4.3",
                        std::string(say("Ketidakberaturan torsi arah ", "Torsional irregularity, direction ")) + letter,
                        say("Δmaks/Δrata = ", "Δmax/Δavg = ") + fixed(tr.ratio, 2) + " (z=" + fixed(tr.z, 2) + " m, " +
                            tr.case_ + ")" + suffix,
                        say("≤ 1,2", "≤ 1.2"), tr.ratio > 1.2 ? V::ActionNeeded : V::Pass,
                        say("Simpangan tingkat di kedua tepi tegak lurus arah gempa, termasuk torsi tak terduga 5% (Ax "
                            "= 1); faktor Ax dihitung otomatis (baris §7.8.4.3).",
                            "Storey drift at both edges perpendicular to the seismic direction, with the 5% accidental "
                            "torsion (Ax = 1); the factor Ax is computed automatically (row §7.8.4.3)."));
        }
        if (letter != 'X') continue;
        flags.mass = mass_irregular(stories);
        seismic_row(out, "Tabel 14 (2)", say("Ketidakberaturan berat (massa)", "Weight (mass) irregularity"),
                    flags.mass ? say("ada", "present") : say("tidak ada", "none"),
                    say("massa tingkat ≤ 150% tingkat berdekatan", "storey mass ≤ 150% of the adjacent storey"),
                    flags.mass ? V::ActionNeeded : V::Pass, "");
        flags.vertical_geometry = vertical_geometry_irregular(p, levels);
        seismic_row(
            out, "Tabel 14 (3)", say("Ketidakberaturan geometri vertikal", "Vertical geometric irregularity"),
            flags.vertical_geometry ? say("ada", "present") : say("tidak ada", "none"),
            say("dimensi ≤ 130% tingkat berdekatan", "dimension ≤ 130% of the adjacent storey"),
            flags.vertical_geometry ? V::ActionNeeded : V::Pass,
            say("Diperkirakan dari bentang joint tiap lantai.", "Estimated from the joints' extent on each floor."));
    }
    return flags;
}

// Condition §7.3.4.2(b): no torsional amplification and at least two frames along every side
// of every level above the lowest.
bool redundancy_condition_b(const Project& p, const AnalysisOutput& o, std::span<const double> levels) {
    for (const TorsionAmplification& t : o.torsion)
        for (const StoryAx& s : t.stories)
            if (s.ax > 1.000000001) return false;
    for (std::size_t k = 1; k < levels.size(); ++k) {
        std::vector<std::size_t> frames;
        double x_lo = k_inf, x_hi = -k_inf, y_lo = k_inf, y_hi = -k_inf;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const PFrame& fr = p.frames[f];
            if (fr.truss || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
            const Vec3 &a = p.joints[fr.i].pos, &b = p.joints[fr.j].pos;
            if (std::abs(a.z - levels[k]) > 1e-6 || std::abs(b.z - levels[k]) > 1e-6) continue;
            frames.push_back(f);
            for (const Vec3* q : {&a, &b})
                x_lo = std::min(x_lo, q->x), x_hi = std::max(x_hi, q->x), y_lo = std::min(y_lo, q->y),
                y_hi = std::max(y_hi, q->y);
        }
        if (frames.empty()) continue;
        const auto on_y = [](double v) { return [v](const Vec3& q) { return std::abs(q.y - v) < 0.001; }; };
        const auto on_x = [](double v) { return [v](const Vec3& q) { return std::abs(q.x - v) < 0.001; }; };
        if (count_matching_joint_pairs(frames, p, on_y(y_lo)) < 2 ||
            count_matching_joint_pairs(frames, p, on_y(y_hi)) < 2 ||
            count_matching_joint_pairs(frames, p, on_x(x_lo)) < 2 ||
            count_matching_joint_pairs(frames, p, on_x(x_hi)) < 2)
            return false;
    }
    return true;
}

// The irregularity report's rows, the prohibited irregularities, redundancy, eccentricity,
// torsional amplification and the orthogonal combination.
void seismic_irregularity_rows(const Project& p, const AnalysisOutput& o, const DesignResults* d,
                               const fea::SiteCoefficients& c, std::span<const double> levels, const SeismicFlags& f,
                               std::vector<ComplianceItem>& out) {
    const IrregularityReport r = check_irregularities(p, d);
    const std::size_t cols = r.discontinuous_columns, walls = r.discontinuous_walls;
    if (r.reentrant)
        seismic_row(out, "Tabel 13 (2)", say("Ketidakberaturan sudut dalam", "Reentrant corner irregularity"),
                    say("ada: proyeksi ", "present: projection ") + fixed(r.reentrant->fx * 100.0, 0) + " % × " +
                        fixed(r.reentrant->fy * 100.0, 0) + " % (z = " + fixed(r.reentrant->z, 2) + " m)",
                    say("proyeksi ≤ 15 % dimensi denah", "projection ≤ 15 % of the plan dimension"), V::ActionNeeded,
                    say("Dari bentuk denah pelat tiap lantai.", "From the slab plan shape of each floor."));
    else
        seismic_row(out, "Tabel 13 (2)", say("Ketidakberaturan sudut dalam", "Reentrant corner irregularity"),
                    say("tidak ada", "none"),
                    say("proyeksi ≤ 15 % dimensi denah", "projection ≤ 15 % of the plan dimension"), V::Pass,
                    say("Dari bentuk denah pelat tiap lantai.", "From the slab plan shape of each floor."));
    const bool dn = r.diaphragm_note.has_value();
    seismic_row(
        out, "Tabel 13 (3)", say("Ketidakberaturan diskontinuitas diafragma", "Diaphragm discontinuity irregularity"),
        dn ? say("ada: ", "present: ") + r.diaphragm_note->text + " (z = " + fixed(r.diaphragm_note->z, 2) + " m)"
           : say("tidak ada", "none"),
        say("bukaan ≤ 50 %; perubahan kekakuan ≤ 50 %", "openings ≤ 50 %; stiffness change ≤ 50 %"),
        dn ? V::ActionNeeded : V::Pass,
        dn ? say("Pertimbangkan diafragma semi-kaku (Preferensi gempa) dan periksa gaya kolektor.",
                 "Consider a semi-rigid diaphragm (seismic preferences) and check the collector forces.")
           : "");
    const bool offset = cols || walls;
    seismic_row(out, "Tabel 13 (4)",
                say("Ketidakberaturan pergeseran tegak lurus bidang", "Out-of-plane offset irregularity"),
                offset ? say("ada: ", "present: ") + std::to_string(cols) + say(" kolom, ", " columns, ") +
                             std::to_string(walls) +
                             say(" dinding berhenti di atas balok/pelat", " walls stopping on beams/slabs")
                       : say("tidak ada", "none"),
                say("elemen vertikal menerus", "continuous vertical elements"), offset ? V::ActionNeeded : V::Pass,
                offset ? say("Elemen penopang didesain dengan kombinasi Ω0 (§7.3.3.3).",
                             "The supporting elements are designed for the Ω0 combinations (§7.3.3.3).")
                       : "");
    seismic_row(out, "Tabel 13 (5)", say("Ketidakberaturan sistem non-paralel", "Nonparallel system irregularity"),
                r.nonparallel ? say("ada: ", "present: ") + std::to_string(r.nonparallel) +
                                    say(" dinding/garis rangka tidak sejajar sumbu utama",
                                        " walls/frame lines not parallel to the principal axes")
                              : say("tidak ada", "none"),
                say("elemen penahan sejajar sumbu ortogonal", "resisting elements parallel to orthogonal axes"),
                r.nonparallel ? V::ActionNeeded : V::Pass,
                r.nonparallel ? say("Arah gempa ortogonal 100%–30% wajib dipakai (§7.5.3).",
                                    "The orthogonal 100%–30% seismic directions are required (§7.5.3).")
                              : "");
    seismic_row(out, "Tabel 14 (4)",
                say("Ketidakberaturan diskontinuitas arah bidang", "In-plane discontinuity irregularity"),
                walls ? say("ada: ", "present: ") + std::to_string(walls) +
                            say(" dinding berhenti di atas balok/pelat", " walls stopping on beams/slabs")
                      : say("tidak ada", "none"),
                say("dinding menerus ke bawah", "walls continuous down"), walls ? V::ActionNeeded : V::Pass, "");
    const bool w5a = r.weak_storey && r.weak_storey->weak, w5b = r.weak_storey && r.weak_storey->extreme;
    if (!r.weak_storey)
        seismic_row(out, "Tabel 14 (5a/5b)",
                    say("Ketidakberaturan tingkat lemah (kuat lateral)", "Weak storey irregularity (lateral strength)"),
                    say("dihitung setelah desain", "computed after the design"), say("≥ 0,80 / 0,65", "≥ 0.80 / 0.65"),
                    V::Info, "");
    else
        seismic_row(
            out, "Tabel 14 (5a/5b)",
            say("Ketidakberaturan tingkat lemah (kuat lateral)", "Weak storey irregularity (lateral strength)"),
            say("kuat tingkat / tingkat atas min = ", "storey strength / storey above, min = ") +
                fixed(r.weak_storey->ratio, 2) +
                (w5b   ? " → 5b"
                 : w5a ? " → 5a"
                       : ""),
            say("≥ 0,80 (5a), ≥ 0,65 (5b)", "≥ 0.80 (5a), ≥ 0.65 (5b)"),
            w5b   ? V::Fail
            : w5a ? V::ActionNeeded
                  : V::Pass,
            say("Kuat lateral tingkat diperkirakan dari 2·Mn/h kolom dan kuat geser dinding.",
                "The storey lateral strength is estimated from the columns' 2·Mn/h and the walls' shear strength."));

    std::vector<std::string> codes;
    if (c.sdc == 'E' || c.sdc == 'F') {
        if (f.torsion_1b) codes.push_back("H1b");
        if (f.soft_1b) codes.push_back("V1b");
        if (w5a) codes.push_back("V5a");
    }
    if (c.sdc >= 'D' && c.sdc <= 'F' && w5b) codes.push_back("V5b");
    std::string list;
    for (const std::string& code : codes) list += (list.empty() ? "" : ", ") + code;
    seismic_row(out, "§7.3.3.1", say("Ketidakberaturan yang dilarang", "Prohibited irregularities"),
                codes.empty() ? say("tidak ada", "none") : list,
                say("KDS E–F: tanpa H1b, V1b, V5a; KDS D–F: tanpa V5b", "SDC E–F: no H1b, V1b, V5a; SDC D–F: no V5b"),
                codes.empty() ? V::Pass : V::Fail,
                codes.empty() ? ""
                              : say("Ubah sistem struktur (kekakuan/kekuatan tingkat, tata letak dinding).",
                                    "Change the structural system (storey stiffness/strength, wall layout)."));
    if (w5b) {
        const std::size_t n = levels.empty() ? 0 : levels.size() - 1;
        const double hn = levels.empty() ? 0.0 : levels.back() - levels.front();
        seismic_row(out, "§7.3.3.2",
                    say("Batas tinggi tingkat lemah ekstrem (5b)", "Height limit for an extreme weak storey (5b)"),
                    std::to_string(n) + say(" tingkat, hn = ", " storeys, hn = ") + fixed(hn, 1) + " m",
                    say("≤ 2 tingkat dan ≤ 9 m", "≤ 2 storeys and ≤ 9 m"), n > 2 || hn > 9.0 ? V::Fail : V::Pass, "");
    }
    if (c.sdc >= 'D' && c.sdc <= 'F') {
        const bool applies = f.torsion_1a || f.torsion_1b || r.reentrant || dn || offset;
        seismic_row(out, "§7.3.3.4",
                    say("Kenaikan 25 % gaya kolektor dan sambungan diafragma",
                        "25 % increase of collector and diaphragm connection forces"),
                    applies ? say("berlaku (H1a/H1b/H2/H3/H4/V4)", "applies (H1a/H1b/H2/H3/H4/V4)")
                            : say("tidak berlaku", "does not apply"),
                    say("KDS D–F dengan ketidakberaturan tersebut", "SDC D–F with those irregularities"), V::Info,
                    applies ? say("Diterapkan pada pemeriksaan kolektor dan geser diafragma.",
                                  "Applied in the collector and diaphragm shear checks.")
                            : "");
        if (!p.seismic.response_spectrum &&
            (f.torsion_1a || f.torsion_1b || f.soft_1a || f.soft_1b || f.mass || f.vertical_geometry))
            seismic_row(
                out, "Tabel 16",
                say("Prosedur analisis untuk struktur tidak beraturan", "Analysis procedure for irregular structures"),
                say("hanya statik ekivalen", "equivalent static only"),
                say("respons spektrum wajib", "response spectrum required"), V::Fail,
                say("Aktifkan respons spektrum (dialog Gempa).", "Turn on the response spectrum (Seismic dialog)."));
    }
    const bool rigid = std::any_of(p.areas.begin(), p.areas.end(), [](const PArea& a) { return a.diaphragm; });
    if (!p.seismic.semi_rigid && rigid && (r.reentrant || dn))
        seismic_row(out, "§7.3.1", say("Anggapan diafragma kaku", "Rigid diaphragm assumption"),
                    say("diafragma kaku dengan ketidakberaturan H2/H3", "rigid diaphragm with irregularity H2/H3"),
                    say("diafragma semi-kaku dimodelkan", "semi-rigid diaphragm modelled"), V::ActionNeeded,
                    say("Pilih diafragma semi-kaku di dialog Gempa agar distribusi gaya pada denah tidak beraturan "
                        "lebih tepat.",
                        "Choose a semi-rigid diaphragm in the Seismic dialog for a truer force distribution in the "
                        "irregular plan."));

    const double rho = p.seismic.input.rho;
    const std::string rho_text = say("ρ dipakai = ", "ρ used = ") + fixed(rho, 2);
    if (c.sdc < 'D') {
        const bool over = rho > 1.000000001;
        seismic_row(out, "§7.3.4", say("Faktor redundansi ρ", "Redundancy factor ρ"), rho_text,
                    say("1,0 (B–C)", "1.0 (B–C)"), over ? V::Info : V::Pass,
                    over ? say("ρ > 1,0 pada KDS B–C: konservatif.", "ρ > 1.0 in SDC B–C: conservative.")
                         : say("KDS B–C: ρ = 1,0 (§7.3.4.1).", "SDC B–C: ρ = 1.0 (§7.3.4.1)."));
    } else {
        const bool b = redundancy_condition_b(p, o, levels);
        const bool high = rho >= 1.299999999;
        const char* note =
            high ? (b ? say("Syarat §7.3.4.2(b) terpenuhi (denah beraturan, ≥ 2 bentang rangka perimeter tiap sisi di "
                            "setiap tingkat): ρ = 1,0 diizinkan; ρ = 1,3 tetap aman.",
                            "Condition §7.3.4.2(b) is met (regular plan, ≥ 2 perimeter frame bays on each side at "
                            "every storey): ρ = 1.0 is permitted; ρ = 1.3 stays safe.")
                      : say("ρ = 1,3 untuk KDS D–F; syarat §7.3.4.2(b) tidak terpenuhi.",
                            "ρ = 1.3 for SDC D–F; condition §7.3.4.2(b) is not met."))
                 : (b ? say("ρ = 1,0 sesuai §7.3.4.2(b): denah beraturan dan ≥ 2 bentang rangka perimeter tiap sisi di "
                            "setiap tingkat.",
                            "ρ = 1.0 by §7.3.4.2(b): regular plan and ≥ 2 perimeter frame bays on each side at every "
                            "storey.")
                      : say("ρ = 1,0 pada KDS D–F tetapi syarat §7.3.4.2(b) tidak terpenuhi (denah tidak beraturan "
                            "torsi atau rangka perimeter < 2 bentang): pakai ρ = 1,3 atau buktikan §7.3.4.2(a).",
                            "ρ = 1.0 in SDC D–F but condition §7.3.4.2(b) is not met (torsionally irregular plan or "
                            "perimeter frames < 2 bays): use ρ = 1.3 or show §7.3.4.2(a)."));
        seismic_row(out, "§7.3.4", say("Faktor redundansi ρ", "Redundancy factor ρ"), rho_text,
                    say("1,3 (D–F) / 1,0 bila memenuhi §7.3.4.2", "1.3 (D–F) / 1.0 where §7.3.4.2 is met"),
                    high ? (b ? V::Info : V::Pass) : (b ? V::Pass : V::Fail), note);
    }

    const bool acc = p.seismic.accidental;
    seismic_row(out, "§7.8.4.2", say("Eksentrisitas tak terduga 5%", "Accidental eccentricity 5%"),
                rigid ? (acc ? say("diterapkan: EX/EY (±e) torsi 5% B pada tiap lantai",
                                   "applied: EX/EY (±e) torsion of 5% B at each floor")
                             : say("dimatikan", "turned off"))
                      : (acc ? say("tanpa diafragma kaku → tidak ada torsi yang bisa diterapkan",
                                   "no rigid diaphragm → no torsion can be applied")
                             : say("dimatikan", "turned off")),
                say("wajib bila diafragma kaku", "required with rigid diaphragms"),
                rigid ? (acc ? V::Pass : V::Fail) : V::Info,
                say("Kasus EX(+e)/EX(−e), EY(+e)/EY(−e) masuk ke semua kombinasi gempa.",
                    "The cases EX(+e)/EX(−e), EY(+e)/EY(−e) enter every seismic combination."));

    for (const TorsionAmplification& t : o.torsion) {
        if (t.stories.empty()) continue;
        double ax = 0.0, z = 0.0;
        for (const StoryAx& s : t.stories)
            if (s.ax > ax) ax = s.ax, z = s.z;
        seismic_row(out, "§7.8.4.3",
                    std::string(say("Pembesaran torsi tak terduga Ax arah ",
                                    "Accidental torsion amplification Ax, direction ")) +
                        t.direction,
                    say("Ax maks = ", "Ax max = ") + fixed(ax, 2) + " (z=" + fixed(z, 2) + " m)",
                    say("Ax = (δmaks/1,2δrata)², 1 ≤ Ax ≤ 3", "Ax = (δmax/1.2δavg)², 1 ≤ Ax ≤ 3"),
                    ax > 1.0 ? V::Info : V::Pass,
                    ax > 1.0 ? say("Ax > 1: torsi tak terduga sudah diperbesar otomatis dan dianalisis ulang.",
                                   "Ax > 1: the accidental torsion has been amplified automatically and re-analysed.")
                             : say("Ax = 1: tidak perlu pembesaran.", "Ax = 1: no amplification needed."));
    }

    const bool used = std::any_of(p.combos.begin(), p.combos.end(),
                                  [](const PCombo& k) { return k.name.find("0.3E_") != std::string::npos; });
    const auto [required, reason] = orthogonal_requirement(p, t_lang);
    seismic_row(out, "§7.5", say("Kombinasi arah ortogonal 100% + 30%", "Orthogonal direction combination 100% + 30%"),
                used ? say("dipakai", "used") : say("tidak dipakai", "not used"), reason,
                used || !required ? V::Pass : V::Fail,
                !used && required ? say("Buat ulang kombinasi SNI.", "Make the SNI combinations again.") : "");
}

// The seismic group: analysis off, or the design category, the force-resisting system and the
// rows that follow them.
void seismic_rows(const Project& p, const AnalysisOutput& o, const DesignResults* d, std::vector<ComplianceItem>& out) {
    const SeismicSettings& s = p.seismic;
    if (!s.enabled) {
        out.push_back(push_check_item(
            k_group_seismic, "—", say("Analisis gempa", "Seismic analysis"), say("tidak diaktifkan", "not turned on"),
            "—", V::NotApplicable,
            say("Aktifkan di menu Gempa bila bangunan wajib didesain terhadap gempa.",
                "Turn it on in the Seismic menu where the building must be designed for earthquakes.")));
        return;
    }
    const fea::SiteCoefficients c = fea::site_coefficients(s.input);
    out.push_back(push_check_item(
        k_group_seismic, "§6.5", say("Kategori desain seismik (KDS)", "Seismic design category (SDC)"),
        std::string(1, c.sdc) + " (SDS=" + fixed(c.sds, 3) + ", SD1=" + fixed(c.sd1, 3) + ")", "—", V::Info, ""));
    const std::vector<double> levels = storey_levels(p);
    const double hn = levels.empty() ? 0.0 : levels.back() - levels.front();
    out.push_back(seismic_system_item(s, c.sdc, hn, lateral_shares(p, o)));
    const SeismicFlags flags = seismic_system_rows(p, o, c, levels, out);
    seismic_irregularity_rows(p, o, d, c, levels, flags, out);
}

// ---------------------------------------------------------------- design rows

// Passes at 1.0 and below; a ratio that is not a number fails.
V by_ratio(double r) { return r <= 1.0 ? V::Pass : V::Fail; }
std::string element_no(std::size_t i) { return std::to_string(i + 1); }

// The record with the largest ratio, the later one among equals; null for an empty list.
template <class T, class F>
const T* selected(const std::vector<T>& list, F ratio) {
    const T* best = nullptr;
    for (const T& r : list)
        if (!best || ratio(r) >= ratio(*best)) best = &r;
    return best;
}

void concrete_row(std::vector<ComplianceItem>& out, std::string_view clause, std::string_view title, std::string value,
                  std::string requirement, V verdict, std::string_view note) {
    out.push_back(
        push_check_item(k_group_concrete, clause, title, std::move(value), std::move(requirement), verdict, note));
}

// Tie beams: the dimension, the tie force and the hoops (SNI 2847 §18.13.3).
void tie_beam_rows(const Project& p, const DesignResults& d, std::vector<ComplianceItem>& out) {
    const std::vector<std::size_t> ties = tie_beam_frames(p);
    if (ties.empty()) return;
    double sds = 0.0;
    bool below_c = true;
    if (p.seismic.enabled) {
        const fea::SiteCoefficients c = fea::site_coefficients(p.seismic.input);
        sds = c.sds;
        below_c = c.sdc < 'C';
    }
    const auto half_width = [&](std::size_t joint) {
        for (const ColumnDesign& c : d.columns)
            if (c.frame < p.frames.size() && (p.frames[c.frame].i == joint || p.frames[c.frame].j == joint))
                return 0.5 * std::min(c.b, c.h);
        return 0.0;
    };
    double rd_max = 0.0, rf_max = 0.0;
    std::size_t rd_frame = ties.front(), rf_frame = ties.front();
    std::string force_text;
    for (const std::size_t f : ties) {
        const PFrame& fr = p.frames[f];
        const auto* rect =
            fr.section < p.sections.size() ? std::get_if<shape::Rect>(&p.sections[fr.section].shape) : nullptr;
        if (!rect) continue;
        const double b = rect->b, h = rect->h;
        const Vec3 &a = p.joints[fr.i].pos, &e = p.joints[fr.j].pos;
        const double L = std::hypot(e.x - a.x, e.y - a.y, e.z - a.z);
        const double ln = 1000.0 * L - half_width(fr.i) - half_width(fr.j);
        const double rd = std::min(ln / 20.0, 450.0) / std::min(b, h);
        if (rd > rd_max) rd_max = rd, rd_frame = f;
        double pu = 0.0;
        for (const ColumnDesign& c : d.columns) {
            if (c.frame >= p.frames.size()) continue;
            const PFrame& cf = p.frames[c.frame];
            if (cf.i == fr.i || cf.j == fr.i || cf.i == fr.j || cf.j == fr.j) pu = std::max(pu, std::abs(c.pu));
        }
        const double pt = 0.1 * sds * pu;
        double as = 0.0;
        const auto bd = std::find_if(d.beams.begin(), d.beams.end(), [&](const BeamDesign& x) { return x.frame == f; });
        if (bd != d.beams.end() && !bd->zones.empty()) {
            as = k_inf;
            for (const BeamZone& z : bd->zones)
                as = std::min(as, double(z.n_top + z.n_bot) * std::numbers::pi * bd->bar_d * bd->bar_d / 4.0);
        }
        const std::size_t m =
            std::min(p.sections[fr.section].material, p.materials.empty() ? 0 : p.materials.size() - 1);
        const double fc = p.materials.empty() ? 0.0 : p.materials[m].strength / 1000.0;
        const double fy = p.design.fy_main;
        const double phi_tn = 0.9 * as * fy / 1000.0;
        const double phi_pn = 0.52 * (as * fy + 0.85 * fc * (b * h - as)) / 1000.0;
        const double rf = pt <= 0.0 ? 0.0 : std::max(pt / std::max(phi_tn, 1e-9), pt / std::max(phi_pn, 1e-9));
        if (rf >= rf_max) {
            rf_max = rf, rf_frame = f;
            const double pu_back = pt / std::max(0.1 * sds, 1e-9);
            force_text = say("Pt = 0,1·", "Pt = 0.1·") + fixed(sds, 3) + "·" + fixed(pu_back, 0) +
                         " kN = " + fixed(pt, 1) + " kN; φTn = " + fixed(phi_tn, 0) + " kN, φPn = " + fixed(phi_pn, 0) +
                         " kN";
        }
    }
    const auto verdict = [&](double r) { return below_c ? V::Info : by_ratio(r); };
    const char* info_note =
        below_c ? say("Syarat untuk KDS C–F; informatif di sini.", "A requirement for SDC C–F; for information here.")
                : "";
    concrete_row(
        out, "§18.13.3",
        say("Sloof: dimensi terkecil ≥ jarak bersih kolom/20 (≤ 450 mm)",
            "Tie beam: least dimension ≥ clear column spacing/20 (≤ 450 mm)"),
        say("rasio ", "ratio ") + fixed(rd_max, 2) + say(" (elemen ", " (member ") + element_no(rd_frame) + ")",
        say("≤ 1,00", "≤ 1.00"), verdict(rd_max), info_note);
    std::string value =
        say("rasio ", "ratio ") + fixed(rf_max, 2) + say(" (elemen ", " (member ") + element_no(rf_frame) + ")";
    if (!force_text.empty()) value += "; " + force_text;
    concrete_row(
        out, "§18.13.3",
        say("Sloof: gaya aksial ikat ±0,1·SDS·Pu kolom", "Tie beam: axial tie force ±0.1·SDS·Pu of the column"),
        std::move(value), say("≤ 1,00", "≤ 1.00"), verdict(rf_max),
        say("Tulangan memanjang sloof = jumlah tulangan atas + bawah terkecil di sepanjang bentang.",
            "Tie beam longitudinal bars = the least top + bottom bars along the span."));
    concrete_row(out, "§18.13.3",
                 say("Sloof: sengkang tertutup s ≤ min(b/2, 300 mm)", "Tie beam: closed hoops s ≤ min(b/2, 300 mm)"),
                 std::to_string(ties.size()) + say(" sloof", " tie beams"), say("detail gambar", "drawing detail"),
                 V::ManualCheck,
                 say("Periksa pada gambar penulangan sloof.", "Check on the tie beam reinforcement drawing."));
}

// Punching, raft, cold-formed, timber connections, diaphragm, collectors, deep and coupling
// beams, steel connections, seismic steel provisions and the two live-load rows.
void special_element_rows(const Project& p, const DesignResults& d, std::vector<ComplianceItem>& out) {
    if (const PunchingCheck* r = selected(d.punching, [](const auto& x) { return x.ratio; }))
        concrete_row(out, "§22.6, §8.4.4.2",
                     say("Geser pons pelat di kolom tanpa balok", "Slab punching shear at columns without beams"),
                     say("rasio maks ", "max ratio ") + fixed(r->ratio, 2) + say(" (joint ", " (joint ") +
                         element_no(r->joint) + ", " + r->location + ", vu = " + fixed(r->vu, 2) +
                         " MPa, φvc = " + fixed(r->phi_vc, 2) + " MPa)",
                     say("≤ 1,00", "≤ 1.00"), by_ratio(r->ratio),
                     say("Termasuk momen tak seimbang γv·Msc; kolom tepi/sudut memakai Jc kolom dalam (pendekatan) — "
                         "periksa detail bila rasio mendekati 1.",
                         "Includes the unbalanced moment γv·Msc; edge/corner columns use the interior column's Jc (an "
                         "approximation) — check the detail where the ratio nears 1."));
    if (const auto& r = d.raft)
        concrete_row(out, "SNI 8460, §13.3",
                     say("Pelat rakit: tekanan tanah q = ks·penurunan", "Raft: soil pressure q = ks·settlement"),
                     say("q maks ", "q max ") + fixed(r->pressure, 0) + " kPa (ks " + fixed(r->ks, 0) +
                         say(" kN/m³), penurunan elastis maks ", " kN/m³), max elastic settlement ") +
                         fixed(r->settlement, 1) + " mm, " + std::to_string(r->lift_off) +
                         say(" titik terangkat", " points lifting off"),
                     "q ≤ qa = " + fixed(r->qa, 0) + " kPa", by_ratio(r->ratio),
                     say("Penurunan dari pegas Winkler adalah penurunan elastis; penurunan konsolidasi diperiksa ahli "
                         "geoteknik.",
                         "The Winkler springs' settlement is the elastic settlement; the consolidation settlement is "
                         "checked by a geotechnical engineer."));
    if (const ColdFormedDesign* r = selected(d.cold_formed, [](const auto& x) { return x.ratio; }))
        concrete_row(out, "SNI 7971 §3.3–3.5",
                     say("Pemeriksaan profil baja ringan C berbibir", "Check of cold-formed lipped C sections"),
                     std::to_string(d.cold_formed.size()) + say(" batang, rasio maks ", " members, max ratio ") +
                         fixed(r->ratio, 2) + say(" (batang ", " (member ") + element_no(r->frame) + ", " +
                         r->section_name + ")",
                     say("≤ 1,00 (tekan/lentur/distorsi/geser)", "≤ 1.00 (compression/flexure/distortion/shear)"),
                     by_ratio(r->ratio),
                     say("Pemeriksaan independen; desain final rangka dan sambungan sekrup oleh pemasok bersertifikat.",
                         "An independent check; the final design of the framing and its screwed connections is by a "
                         "certified supplier."));
    if (!d.timber_connections.empty()) {
        std::size_t m = 0;
        const TimberConnectionDesign* best = nullptr;
        for (const TimberConnectionDesign& c : d.timber_connections) {
            if (std::isnan(c.ratio)) {
                ++m;
                continue;
            }
            if (!best || c.ratio >= best->ratio) best = &c;
        }
        std::string value;
        V verdict = V::ActionNeeded;
        if (!best) {
            value = std::to_string(m) + say(" sambungan belum diperiksa (isi berat jenis G)",
                                            " connections not checked yet (enter the specific gravity G)");
        } else {
            value = say("rasio maks ", "max ratio ") + fixed(best->ratio, 2) + say(" (batang ", " (member ") +
                    element_no(best->frame) + ": " + std::to_string(best->rows) + "×" + std::to_string(best->per_row) +
                    " M" + fixed(best->bolt_d, 0) + say(", pelat 2×", ", plates 2×") + fixed(best->plate_t, 0) + " mm)";
            if (m > 0) value += "; " + std::to_string(m) + say(" belum diperiksa", " not checked yet");
            verdict = best->ratio > 1.0 ? V::Fail : m > 0 ? V::ActionNeeded : V::Pass;
        }
        concrete_row(
            out, "SNI 7973 Bab 11–12", say("Sambungan baut batang kayu", "Bolted connections of timber members"),
            std::move(value), "Z′ ≥ Pu", verdict,
            say("Baut geser ganda dengan pelat sisi baja; detail lain (paku, pasak, takikan) diperiksa perencana.",
                "Double-shear bolts with steel side plates; other details (nails, dowels, notches) are checked by the "
                "engineer."));
    }
    if (d.diaphragm) {
        if (const DiaphragmStorey* r = selected(d.diaphragm->storeys, [](const auto& x) { return x.ratio; })) {
            const char dir = r->direction == U'Y' ? 'Y' : 'X';
            seismic_row(out, "§7.10.1.1, SNI 2847 §12.5.3",
                        say("Gaya diafragma Fpx dan geser bidang pelat", "Diaphragm force Fpx and in-plane slab shear"),
                        say("rasio maks ", "max ratio ") + fixed(r->ratio, 2) + " (z = " + fixed(r->level, 2) +
                            say(" m, arah ", " m, direction ") + dir + ": Fpx = " + fixed(r->fpx, 0) +
                            " kN, vu = " + fixed(r->vu, 1) + " kN/m, φvn = " + fixed(r->phi_vn, 1) +
                            say(" kN/m, lebar bersih ", " kN/m, clear width ") + fixed(r->width, 1) + " m)",
                        "vu ≤ φvn", by_ratio(r->ratio),
                        r->ratio <= 1.0 ? ""
                                        : say("Pertebal pelat atau tambah tulangan pelat pada lebar bersih tersempit "
                                              "(dekat bukaan/sudut dalam).",
                                              "Thicken the slab or add slab bars at the narrowest clear width (near "
                                              "openings/reentrant corners)."));
        }
        const auto& lines = d.diaphragm->collectors;
        // a collector member without a design record rates as not designed (NaN), never as the worst
        const auto rated = [](const CollectorCheck& x) { return std::isnan(x.ratio) ? -k_inf : x.ratio; };
        if (const CollectorCheck* r = selected(lines, rated)) {
            const std::size_t k =
                std::size_t(std::count_if(lines.begin(), lines.end(), [](const auto& c) { return !c.member; }));
            const std::size_t u = std::size_t(std::count_if(
                lines.begin(), lines.end(), [](const auto& c) { return c.member && std::isnan(c.ratio); }));
            const char dir = r->direction == U'Y' ? 'Y' : 'X';
            std::string worst = "z = " + fixed(r->level, 2) + say(" m, arah ", " m, direction ") + dir +
                                say(", garis ", ", line ") + fixed(r->line, 2) + " m: F = " + fixed(r->force, 0) +
                                " kN";
            if (r->member) worst += say(", balok ", ", beam ") + element_no(*r->member);
            std::string value =
                std::to_string(lines.size()) + say(" kolektor, rasio maks ", " collectors, max ratio ") +
                (std::isnan(r->ratio) ? std::string(say("belum didesain", "not designed yet")) : fixed(r->ratio, 2)) +
                " (" + worst + ")";
            if (k > 0)
                value += "; " + std::to_string(k) +
                         say(" garis tanpa balok → tulangan kolektor di pelat",
                             " lines without beams → collector bars in the slab");
            if (u > 0)
                value += "; " + std::to_string(u) +
                         say(" balok kolektor belum didesain", " collector beams not designed yet");
            seismic_row(out, "§7.10.2.1", say("Elemen kolektor dinding geser", "Shear wall collector elements"),
                        std::move(value), say("gaya kolektor ≤ φTn, φPn", "collector force ≤ φTn, φPn"),
                        r->ratio > 1.0   ? V::Fail
                        : k > 0 || u > 0 ? V::ManualCheck
                                         : V::Pass,
                        k > 0 ? say("Pasang tulangan kolektor di pelat sesuai tabel laporan (dari ujung dinding sampai "
                                    "tepi lantai).",
                                    "Place the collector bars in the slab as the report's table gives them (from the "
                                    "wall end to the floor edge).")
                              : "");
        }
    }
    if (const DeepBeamCheck* r = selected(d.deep_beams, [](const auto& x) { return x.ratio; }))
        concrete_row(out, "§9.9", say("Balok tinggi / balok transfer", "Deep beams / transfer beams"),
                     std::to_string(d.deep_beams.size()) + say(" balok, rasio maks ", " beams, max ratio ") +
                         fixed(r->ratio, 2) + say(" (balok ", " (beam ") + element_no(r->frame) + ": " + r->note + ")",
                     say("Vu ≤ φ0,83√fc'·b·d; As ≥ Mu/(φ·fy·z); ρ badan ≥ 0,0025",
                         "Vu ≤ φ0.83√fc'·b·d; As ≥ Mu/(φ·fy·z); web ρ ≥ 0.0025"),
                     by_ratio(r->ratio),
                     say("Tulangan badan dua arah tiap muka sesuai tabel laporan; verifikasi strut-and-tie (Bab 23) "
                         "untuk geometri kompleks.",
                         "Web bars both ways on each face as the report's table gives them; verify by strut-and-tie "
                         "(Chapter 23) for complex geometry."));
    if (const CouplingBeamDesign* r = selected(d.coupling_beams, [](const auto& x) { return x.ratio; })) {
        const auto diag =
            std::count_if(d.coupling_beams.begin(), d.coupling_beams.end(), [](const auto& c) { return c.diagonal; });
        concrete_row(out, "§18.10.7", say("Balok kopel dinding geser", "Shear wall coupling beams"),
                     std::to_string(d.coupling_beams.size()) + say(" balok kopel (", " coupling beams (") +
                         std::to_string(diag) +
                         say(" dengan tulangan diagonal), rasio maks ", " with diagonal bars), max ratio ") +
                         fixed(r->ratio, 2) + " (" + r->label + (r->detail.empty() ? "" : ": " + r->detail) + ")",
                     say("Vu ≤ φVn; Vn ≤ 0,83√fc'·Acw", "Vu ≤ φVn; Vn ≤ 0.83√fc'·Acw"), by_ratio(r->ratio),
                     say("Diagonal wajib bila ln/h < 2 dan Vu > 0,33√fc'·Acw; detail pada tabel laporan dan gambar.",
                         "Diagonals are required where ln/h < 2 and Vu > 0.33√fc'·Acw; details in the report's table "
                         "and the drawings."));
    }
    const ConnectionResults& c = d.connections;
    const bool a490 = p.design.bolt_grade == 1;
    // the ends the program does not design are counted apart: they ask for the designer, never fail
    const auto undesigned = std::size_t(std::ranges::count(c.shear_tabs, false, &ShearTabConnection::designed));
    const char* bolt_note = a490 ? say("Baut A490 ulir dalam bidang geser; pelat BJ 37; las E70.",
                                       "A490 bolts, threads in the shear plane; BJ 37 plates; E70 welds.")
                                 : say("Baut A325 ulir dalam bidang geser; pelat BJ 37; las E70.",
                                       "A325 bolts, threads in the shear plane; BJ 37 plates; E70 welds.");
    const std::string undesigned_text =
        std::to_string(undesigned) + say(" ujung jepit tanpa kolom baja tidak dirancang (sambungan momen khusus)",
                                         " fixed ends without a steel column not designed (special moment connection)");
    if (const ShearTabConnection* r =
            selected(c.shear_tabs, [](const auto& x) { return x.designed ? x.ratio : -k_inf; });
        r && r->designed)
        concrete_row(out, "SNI 1729 Bab J",
                     say("Sambungan geser pelat tunggal balok baja", "Single-plate shear connections of steel beams"),
                     std::to_string(c.shear_tabs.size() - undesigned) +
                         say(" ujung, rasio maks ", " ends, max ratio ") + fixed(r->ratio, 2) +
                         say(" (balok ", " (beam ") + element_no(r->beam) + say(" ujung ", " end ") + r->end + ": " +
                         std::to_string(r->bolts) + "×M" + fixed(r->bolt_d, 0) + say(", pelat ", ", plate ") +
                         fixed(r->plate_t, 0) + " mm)" + (undesigned > 0 ? "; " + undesigned_text : std::string()),
                     say("geser baut, tumpu, pelat, geser blok, las ≤ 1,00",
                         "bolt shear, bearing, plate, block shear, weld ≤ 1.00"),
                     by_ratio(r->ratio) == V::Fail ? V::Fail
                     : undesigned > 0              ? V::ManualCheck
                                                   : V::Pass,
                     bolt_note);
    else if (undesigned > 0)
        concrete_row(out, "SNI 1729 Bab J",
                     say("Sambungan geser pelat tunggal balok baja", "Single-plate shear connections of steel beams"),
                     undesigned_text,
                     say("geser baut, tumpu, pelat, geser blok, las ≤ 1,00",
                         "bolt shear, bearing, plate, block shear, weld ≤ 1.00"),
                     V::ManualCheck, bolt_note);
    if (const EndPlateConnection* r = selected(c.end_plates, [](const auto& x) { return x.ratio; })) {
        const auto np =
            std::count_if(c.end_plates.begin(), c.end_plates.end(), [](const auto& e) { return !e.prequalified; });
        const bool capacity =
            std::any_of(c.end_plates.begin(), c.end_plates.end(), [](const auto& e) { return e.capacity_design; });
        std::string value = std::to_string(c.end_plates.size()) +
                            say(" sambungan, rasio maks ", " connections, max ratio ") + fixed(r->ratio, 2) +
                            say(" (balok ", " (beam ") + element_no(r->beam) + say(": baut M", ": bolts M") +
                            fixed(r->bolt_d, 0) + ", tp " + fixed(r->plate_t, 0) + " mm)";
        if (np > 0)
            value += "; " + std::to_string(np) +
                     say(" di luar batas prakualifikasi", " outside the prequalification limits");
        concrete_row(out, "SNI 7972 Bab 6",
                     say("Sambungan momen pelat ujung 4E tanpa pengaku",
                         "Four-bolt unstiffened end-plate moment connection (4E)"),
                     std::move(value),
                     capacity ? say("Mf = Mpr + Vu·Sh (desain kapasitas)", "Mf = Mpr + Vu·Sh (capacity design)")
                              : say("Mf = Mu ujung balok", "Mf = Mu at the beam end"),
                     r->ratio > 1.0       ? V::Fail
                     : capacity && np > 0 ? V::ManualCheck
                                          : V::Pass,
                     a490 ? say("Baut A490 pratarik; las sayap CJP; pengaku dan pelat pengganda sesuai tabel laporan.",
                                "Pretensioned A490 bolts; CJP flange welds; stiffeners and doubler plates as the "
                                "report's table gives them.")
                          : say("Baut A325 pratarik; las sayap CJP; pengaku dan pelat pengganda sesuai tabel laporan.",
                                "Pretensioned A325 bolts; CJP flange welds; stiffeners and doubler plates as the "
                                "report's table gives them."));
    }
    if (const GussetConnection* r = selected(c.gussets, [](const auto& x) { return x.ratio; }))
        concrete_row(out, "SNI 1729 J3–J4, SNI 7860 F2.6",
                     say("Sambungan bresing ke pelat buhul", "Brace connections to gusset plates"),
                     std::to_string(c.gussets.size()) + say(" sambungan, rasio maks ", " connections, max ratio ") +
                         fixed(r->ratio, 2) + say(" (bresing ", " (brace ") + element_no(r->brace) + ")",
                     say("sambungan, Whitmore, tekuk dan geser blok pelat buhul ≤ 1,00",
                         "connection, Whitmore, buckling and block shear of the gusset ≤ 1.00"),
                     by_ratio(r->ratio),
                     r->capacity_force ? say("SRBKK: gaya desain Ry·Fy·Ag; detail ruang bebas 2tg pada pelat buhul.",
                                             "SCBF: design force Ry·Fy·Ag; a 2tg clearance detail on the gusset.")
                                       : "");
    if (const BasePlateDesign* r = selected(c.base_plates, [](const auto& x) { return x.ratio; })) {
        const auto nc = std::count_if(c.base_plates.begin(), c.base_plates.end(),
                                      [](const auto& b) { return b.ratio_breakout > 1.0; });
        concrete_row(out, "SNI 1729 J8, SNI 2847 Bab 17",
                     say("Pelat dasar kolom dan baut angkur", "Column base plates and anchor bolts"),
                     std::to_string(c.base_plates.size()) + say(" kolom, rasio maks ", " columns, max ratio ") +
                         fixed(r->ratio, 2) + say(" (kolom ", " (column ") + element_no(r->column) + ": " +
                         fixed(r->plate_n, 0) + "×" + fixed(r->plate_b, 0) + "×" + fixed(r->plate_t, 0) + " mm, " +
                         std::to_string(r->anchors) + "×M" + fixed(r->anchor_d, 0) + ")",
                     say("tumpu beton, tebal pelat, tarik/geser angkur ≤ 1,00",
                         "concrete bearing, plate thickness, anchor tension/shear ≤ 1.00"),
                     r->ratio > 1.0 ? V::Fail
                     : nc > 0       ? V::ManualCheck
                                    : V::Pass,
                     nc == 0 ? say("Pedestal dianggap 100 mm lebih lebar dari pelat tiap sisi.",
                                   "The pedestal is taken 100 mm wider than the plate on each side.")
                             : say("Kuat jebol beton angkur tidak cukup pada sebagian kolom: sediakan tulangan angkur "
                                   "di pedestal (§17.4.2.9).",
                                   "The concrete breakout strength of the anchors falls short at some columns: provide "
                                   "anchor reinforcement in the pedestal (§17.4.2.9)."));
    }
    if (!c.seismic_checks.empty()) {
        const SeismicSteelCheck* worst = nullptr;
        std::size_t failing = 0;
        const auto share = [](const SeismicSteelCheck& s) { return s.value / s.limit; };
        for (const SeismicSteelCheck& s : c.seismic_checks) {
            if (s.ok) continue;
            ++failing;
            if (!worst || share(s) >= share(*worst)) worst = &s;
        }
        concrete_row(out, "SNI 7860",
                     say("Ketentuan seismik baja (rasio lebar–tebal, kolom kuat–balok lemah, bresing)",
                         "Steel seismic provisions (width–thickness ratios, strong column–weak beam, braces)"),
                     !worst
                         ? std::to_string(c.seismic_checks.size()) + say(" pemeriksaan memenuhi", " checks met")
                         : std::to_string(failing) + say(" dari ", " of ") + std::to_string(c.seismic_checks.size()) +
                               say(" pemeriksaan tidak memenuhi; terburuk: ", " checks not met; worst: ") +
                               worst->title + say(" batang ", " member ") + element_no(worst->element) + " = " +
                               fixed(worst->value, 2) + say(" (batas ", " (limit ") + fixed(worst->limit, 2) + ")",
                     say("Tabel D1.1, E3.4a, F2.5a", "Table D1.1, E3.4a, F2.5a"), worst ? V::Fail : V::Pass,
                     say("Ganti profil dengan sayap/badan lebih kompak atau kolom lebih kuat.",
                         "Use a section with a more compact flange/web or a stronger column."));
    }
    out.push_back(push_check_item(
        k_group_loads, "§4.7", say("Reduksi beban hidup", "Live load reduction"),
        p.design.llr ? say("diterapkan pada kolom dan pondasi (KLL = 4)", "applied to columns and footings (KLL = 4)")
                     : say("tidak diterapkan (konservatif)", "not applied (conservative)"),
        say("L ≥ 0,5Lo (1 lantai) / 0,4Lo (≥ 2 lantai)", "L ≥ 0.5Lo (1 floor) / 0.4Lo (≥ 2 floors)"), V::Info,
        say("Tidak berlaku untuk ruang pertemuan, beban hidup > 4,79 kN/m² (kecuali 20% untuk kolom ≥ 2 lantai), dan "
            "atap.",
            "Not for assembly spaces, live loads > 4.79 kN/m² (except 20% for columns of ≥ 2 floors), and roofs.")));
    out.push_back(
        push_check_item(k_group_loads, "Tabel 4.3-1, §4.4",
                        say("Beban hidup terpusat minimum (mis. kantor 8,90 kN)",
                            "Minimum concentrated live load (e.g. offices 8.90 kN)"),
                        "—", say("pada luas 762 × 762 mm", "on an area of 762 × 762 mm"), V::ManualCheck,
                        say("Periksa pelat, tangga, dan elemen sekunder terhadap beban terpusat bila menentukan.",
                            "Check slabs, stairs and secondary members for the concentrated load where it governs.")));
}

template <class T, class F>
std::size_t count_over(const std::vector<T>& list, F value) {
    return std::size_t(std::count_if(list.begin(), list.end(), [&](const T& x) { return value(x) > 1.0; }));
}

// Member ratios, slab thickness, column steel, special moment frame detailing, walls,
// development lengths, long-term deflection and cover.
void member_rows(const Project& p, const AnalysisOutput& o, const DesignResults& d, std::vector<ComplianceItem>& out) {
    const auto ratio_row = [&](const char* kind, std::size_t f, std::size_t n) {
        concrete_row(
            out, "§9, §10, §22", std::string(say("Rasio kapasitas ", "Capacity ratio, ")) + kind,
            std::to_string(f) + say(" dari ", " of ") + std::to_string(n) + say(" elemen > 1,0", " members > 1.0"),
            say("rasio ≤ 1,0", "ratio ≤ 1.0"), f > 0 ? V::Fail : V::Pass, "");
    };
    const auto ratio = [](const auto& x) { return x.ratio; };
    if (!d.beams.empty()) ratio_row(say("Balok", "beams"), count_over(d.beams, ratio), d.beams.size());
    if (!d.columns.empty()) ratio_row(say("Kolom", "columns"), count_over(d.columns, ratio), d.columns.size());
    if (!d.slabs.empty()) ratio_row(say("Pelat", "slabs"), count_over(d.slabs, ratio), d.slabs.size());
    if (!d.foundations.empty())
        ratio_row(say("Pondasi", "footings"), count_over(d.foundations, ratio), d.foundations.size());
    if (!d.slabs.empty()) {
        const std::size_t k = count_over(d.slabs, [](const SlabDesign& s) { return s.ratio_t; });
        concrete_row(out, "§8.3.1.2, §7.3.1.1",
                     say("Tebal minimum pelat tanpa perhitungan lendutan",
                         "Minimum slab thickness without a deflection calculation"),
                     std::to_string(k) + say(" dari ", " of ") + std::to_string(d.slabs.size()) +
                         say(" pelat kurang tebal", " slabs too thin"),
                     "t ≥ t min", k > 0 ? V::ActionNeeded : V::Pass,
                     say("Tebalkan pelat, atau buktikan lendutan dengan perhitungan (§24.2).",
                         "Thicken the slab, or show the deflection by calculation (§24.2)."));
    }
    if (!d.columns.empty()) {
        const auto k = std::count_if(d.columns.begin(), d.columns.end(),
                                     [](const ColumnDesign& c) { return c.rho > 0.060000001 || c.rho < 0.009999999; });
        concrete_row(out, "§10.6.1.1, §18.7.4.1",
                     say("Rasio tulangan kolom 1% – 6%", "Column reinforcement ratio 1% – 6%"),
                     std::to_string(k) + say(" kolom di luar batas", " columns outside the limits"), "1% ≤ ρ ≤ 6%",
                     k > 0 ? V::Fail : V::Pass, "");
    }
    const DesignPrefs& prefs = p.design;
    if (special_frame(prefs)) {
        const bool grade_ok =
            prefs.rebar_main == "BjTS 420B" || (prefs.rebar_main == "Manual" && prefs.fy_main <= 420.000000001);
        concrete_row(
            out, "§20.2.2.5", say("Mutu tulangan lentur SRPMK", "Flexural bar grade of the SMF"), prefs.rebar_main,
            say("BjTS 420B atau setara (fu/fy ≥ 1,25)", "BjTS 420B or equivalent (fu/fy ≥ 1.25)"),
            grade_ok ? V::Pass : V::ActionNeeded,
            say("Tulangan elemen sistem khusus harus memenuhi persyaratan daktilitas ASTM A706 / BjTS 420B.",
                "The bars of special system members must meet the ductility requirements of ASTM A706 / BjTS 420B."));
        const auto with_ve = std::size_t(std::count_if(d.beams.begin(), d.beams.end(), [](const BeamDesign& b) {
            return std::any_of(b.zones.begin(), b.zones.end(), [](const BeamZone& z) { return z.ve > 0.0; });
        }));
        concrete_row(out, "§18.6.5",
                     say("Geser kapasitas balok SRPMK (Ve dari Mpr)", "Capacity shear of SMF beams (Ve from Mpr)"),
                     std::to_string(with_ve) + say(" balok dihitung", " beams computed"),
                     say("semua balok SRPMK", "all SMF beams"), with_ve == d.beams.size() ? V::Pass : V::ActionNeeded,
                     say("Mpr memakai 1,25fy; Vc = 0 di zona sendi plastis bila Ve gempa ≥ 50%.",
                         "Mpr uses 1.25fy; Vc = 0 in the plastic hinge zone where the seismic Ve ≥ 50%."));
        const auto short_bottom = [](const BeamZone& z) { return double(z.n_bot) < 0.5 * double(z.n_top) - 1e-9; };
        const auto v = std::count_if(d.beams.begin(), d.beams.end(), [&](const BeamDesign& b) {
            return b.zones.size() == 3 && (short_bottom(b.zones[0]) || short_bottom(b.zones[2]));
        });
        concrete_row(out, "§18.6.3.2",
                     say("Momen positif muka kolom ≥ 50% momen negatif",
                         "Positive moment at the column face ≥ 50% of the negative moment"),
                     std::to_string(v) + say(" balok melanggar", " beams in breach"),
                     say("As bawah ≥ 0,5 As atas", "bottom As ≥ 0.5 top As"), v > 0 ? V::Fail : V::Pass, "");
        if (d.joint_checks.empty()) {
            concrete_row(
                out, "§18.7.3.2",
                say("Kolom kuat – balok lemah (ΣMnc ≥ 1,2 ΣMnb)", "Strong column – weak beam (ΣMnc ≥ 1.2 ΣMnb)"),
                say("tidak ada HBK dengan kolom & balok", "no beam-column joint with columns & beams"),
                say("ΣMnc ≥ 1,2 ΣMnb", "ΣMnc ≥ 1.2 ΣMnb"), V::ManualCheck, say("Periksa manual.", "Check by hand."));
        } else {
            std::size_t f = 0, g = 0;
            double rmin = k_inf, rmax = 0.0;
            for (const JointCheck& j : d.joint_checks) {
                if (j.scwb_ratio < 1.2) ++f;
                if (!std::isnan(j.scwb_ratio)) rmin = std::min(rmin, j.scwb_ratio);
                if (j.shear_ratio > 1.0) ++g;
                if (!std::isnan(j.shear_ratio)) rmax = std::max(rmax, j.shear_ratio);
            }
            const std::string n = std::to_string(d.joint_checks.size());
            concrete_row(
                out, "§18.7.3.2",
                say("Kolom kuat – balok lemah (ΣMnc ≥ 1,2 ΣMnb)", "Strong column – weak beam (ΣMnc ≥ 1.2 ΣMnb)"),
                std::to_string(f) + say(" dari ", " of ") + n +
                    say(" arah-HBK gagal; rasio min ", " joint directions fail; min ratio ") + fixed(rmin, 2),
                say("ΣMnc/ΣMnb ≥ 1,2", "ΣMnc/ΣMnb ≥ 1.2"), f > 0 ? V::Fail : V::Pass,
                say("Mnc pada Pu gempa terkecil, nominal (φ=1); Mnb dari tulangan terpasang. Tidak memasukkan tulangan "
                    "pelat yang ikut menahan lentur (konservatif untuk Mnb? — periksa bila pelat menyatu).",
                    "Mnc at the least seismic Pu, nominal (φ=1); Mnb from the bars provided. Slab bars that share the "
                    "flexure are not included (conservative for Mnb? — check where the slab is monolithic)."));
            concrete_row(out, "§18.8.4",
                         say("Geser hubungan balok-kolom (Vu ≤ φVn)", "Beam-column joint shear (Vu ≤ φVn)"),
                         std::to_string(g) + say(" dari ", " of ") + n +
                             say(" arah-HBK gagal; rasio maks ", " joint directions fail; max ratio ") + fixed(rmax, 2),
                         say("Vu ≤ φ·(1,7/1,2/1,0)λ√fc' Aj", "Vu ≤ φ·(1.7/1.2/1.0)λ√fc' Aj"), g > 0 ? V::Fail : V::Pass,
                         say("Vu = 1,25fy(As) − Vkol; sengkang HBK = sengkang kolom di zona lo (§18.8.3).",
                             "Vu = 1.25fy(As) − Vcol; joint hoops = column hoops in the lo zone (§18.8.3)."));
        }
        std::size_t a = 0, b = 0;
        for (const ColumnDesign& c : d.columns)
            if (c.ve > 0.0) ++a, b += c.ratio > 1.0;
        concrete_row(out, "§18.7.6",
                     say("Geser kapasitas kolom SRPMK (Ve dari Mpr)", "Capacity shear of SMF columns (Ve from Mpr)"),
                     std::to_string(a) + say(" kolom dihitung, ", " columns computed, ") + std::to_string(b) +
                         say(" tidak memenuhi", " not met"),
                     "φVn ≥ Ve",
                     a == d.columns.size() && b == 0 ? V::Pass
                     : a == 0                        ? V::ManualCheck
                                                     : V::Fail,
                     say("Ve = (Mpr atas + Mpr bawah)/lu, dibatasi ΣMpr balok.",
                         "Ve = (Mpr top + Mpr bottom)/lu, limited by the beams' ΣMpr."));
        const auto k = std::count_if(d.columns.begin(), d.columns.end(),
                                     [](const ColumnDesign& c) { return c.ash_req > c.ash_prov + 1e-6; });
        concrete_row(out, "§18.7.5", say("Pengekangan kolom (Ash, so, lo)", "Column confinement (Ash, so, lo)"),
                     std::to_string(k) + say(" kolom Ash kurang", " columns short of Ash"),
                     say("Ash ≥ maks(0,3…, 0,09…)", "Ash ≥ max(0.3…, 0.09…)"), k > 0 ? V::Fail : V::Pass, "");
    }
    if (!d.walls.empty()) {
        const std::size_t f = count_over(d.walls, ratio);
        concrete_row(out, "§11.5.4, §18.10.4",
                     say("Kuat geser & aksial–lentur dinding geser", "Shear & axial–flexural strength of shear walls"),
                     std::to_string(f) + say(" dari ", " of ") + std::to_string(d.walls.size()) +
                         say(" dinding rasio > 1,0", " walls with ratio > 1.0"),
                     say("rasio ≤ 1,0", "ratio ≤ 1.0"), f > 0 ? V::Fail : V::Pass, "");
        const auto nb =
            std::count_if(d.walls.begin(), d.walls.end(), [](const WallDesign& w) { return w.boundary_required; });
        const auto nt = std::count_if(d.walls.begin(), d.walls.end(),
                                      [](const WallDesign& w) { return w.boundary && !w.boundary->thickness_ok; });
        const bool evaluated =
            std::any_of(d.walls.begin(), d.walls.end(), [](const WallDesign& w) { return w.boundary.has_value(); });
        if (evaluated)
            concrete_row(
                out, "§18.10.6", say("Elemen batas khusus dinding", "Special boundary elements of walls"),
                std::to_string(nb) +
                    say(" dinding perlu elemen batas (didetail otomatis), ",
                        " walls need boundary elements (detailed automatically), ") +
                    std::to_string(nt) + say(" tidak memenuhi tebal hu/16", " short of the thickness hu/16"),
                say("metode perpindahan/tegangan; t ≥ hu/16; Ash ≥ 0,09·s·bc·fc'/fyt",
                    "displacement/stress method; t ≥ hu/16; Ash ≥ 0.09·s·bc·fc'/fyt"),
                nt > 0 ? V::Fail : V::Pass,
                nt > 0 ? say("Tebalkan dinding pada daerah elemen batas.", "Thicken the wall at the boundary elements.")
                       : "");
        else
            concrete_row(
                out, "§18.10.6.3", say("Elemen batas khusus dinding", "Special boundary elements of walls"),
                std::to_string(nb) + say(" dinding perlu elemen batas", " walls need boundary elements"),
                say("σ ≤ 0,2fc' atau elemen batas didetail", "σ ≤ 0.2fc' or boundary elements detailed"),
                nb == 0 ? V::Pass : V::ManualCheck,
                say("Bila diperlukan, detail elemen batas (panjang, tulangan pengekang) wajib dirancang perencana.",
                    "Where needed, the boundary element details (length, confining bars) must be designed by the "
                    "engineer."));
    }
    if (!d.developments.empty())
        concrete_row(out, "§25.4, §25.5, §18.8.5",
                     say("Panjang penyaluran, kait, sambungan lewatan", "Development lengths, hooks, lap splices"),
                     std::to_string(d.developments.size()) + say(" tabel (balok/kolom)", " tables (beams/columns)"),
                     say("ld, ldh, lap dari pasal", "ld, ldh, lap by the clauses"), V::Pass,
                     say("Dihitung otomatis — lihat tab SRPMK & penyaluran pada hasil desain, cantumkan di gambar.",
                         "Computed automatically — see the SMF & development tab of the design results, give them on "
                         "the drawings."));
    const std::vector<SpanDeflection> spans = span_deflection_checks(p, o, d.beams);
    const SpanDeflection* worst = nullptr;
    for (const SpanDeflection& s : spans)
        if (!worst || s.total / s.span >= worst->total / worst->span) worst = &s;
    if (worst) {
        const double l_over = worst->span / std::max(worst->total, 1e-9);
        concrete_row(out, "§24.2, Tabel 24.2.2",
                     say("Lendutan jangka panjang + beban hidup (balok terburuk)",
                         "Long-term + live load deflection (worst beam)"),
                     say("balok ", "beam ") + element_no(worst->frame) + ": " + fixed(1000.0 * worst->total, 1) +
                         " mm = L/" + fixed(l_over, 0),
                     say("L/240 (L/480 bila ada elemen non-struktural sensitif)",
                         "L/240 (L/480 with sensitive nonstructural elements)"),
                     l_over >= 240.0 ? V::Pass : V::Fail,
                     say("λΔ = ξ/(1+50ρ') dengan ξ = 2,0 (≥ 5 tahun); kekakuan model memakai Ig retak.",
                         "λΔ = ξ/(1+50ρ') with ξ = 2.0 (≥ 5 years); the model's stiffness uses the cracked Ig."));
    }
    concrete_row(out, "§20.5", say("Selimut beton & kondisi lingkungan", "Concrete cover & exposure"),
                 say("balok ", "beams ") + fixed(prefs.cover_beam, 0) + say(" mm, kolom ", " mm, columns ") +
                     fixed(prefs.cover_column, 0) + say(" mm, pelat ", " mm, slabs ") + fixed(prefs.cover_slab, 0) +
                     " mm",
                 say("sesuai Tabel 20.5.1.3", "by Table 20.5.1.3"), V::ManualCheck, "");
}

// The design rows; without design results one row asks for the design.
void design_rows(const Project& p, const AnalysisOutput& o, const DesignResults* d, std::vector<ComplianceItem>& out) {
    if (!d) {
        concrete_row(
            out, "—", say("Desain beton", "Concrete design"), say("belum dijalankan", "not run yet"), "—",
            V::ManualCheck,
            say("Jalankan Desain Beton untuk mengisi bagian ini.", "Run the concrete design to fill this part."));
        return;
    }
    tie_beam_rows(p, *d, out);
    special_element_rows(p, *d, out);
    member_rows(p, o, *d, out);
}

}  // namespace

const char* verdict_label(ComplianceVerdict v, Lang lang) {
    return in_lang(lang, verdict_row(v).label, verdict_row(v).label_en);
}

std::string group_label(std::string_view group, Lang lang) {
    if (lang == Lang::Id) return std::string(group);
    if (group == k_group_model) return "Model & general";
    if (group == k_group_loads) return "SNI 1727:2020 — Loads & combinations";
    if (group == k_group_seismic) return "SNI 1726:2019 — Seismic";
    if (group == k_group_concrete) return "SNI 2847:2019 — Concrete";
    return std::string(group);
}

std::string clause_label(std::string_view clause, Lang lang) {
    std::string out(clause);
    if (lang == Lang::En) {
        replace_all(out, "Tabel", "Table");
        replace_all(out, "Bab", "Chapter");
        replace_all(out, "Gbr", "Fig.");
    }
    return out;
}
paint::Rgba verdict_color(ComplianceVerdict v) { return verdict_row(v).color; }

ComplianceItem push_check_item(std::string_view group, std::string_view clause, std::string_view title,
                               std::string value, std::string requirement, ComplianceVerdict verdict,
                               std::string_view note) {
    return {std::string(clause),
            std::string(title),
            std::move(value),
            std::move(requirement),
            std::string(note),
            group,
            verdict};
}

ComplianceItem push_presence_item(bool present, std::string_view title, std::string_view clause) {
    return push_check_item(k_group_loads, clause, title, present ? say("ada", "present") : say("tidak ada", "none"),
                           say("wajib", "required"), present ? V::Pass : V::Fail, "");
}

std::vector<ComplianceItem> build_compliance_checklist(const Project& p, const AnalysisOutput& o,
                                                       const DesignResults* d, Lang lang) {
    const ScopedLang scope(t_lang, lang);
    std::vector<ComplianceItem> out;
    model_rows(p, o, out);
    combination_rows(p, o, out);
    seismic_rows(p, o, d, out);
    design_rows(p, o, d, out);
    return out;
}

std::size_t group_rank(std::string_view group) {
    const std::array<std::string_view, 4> order = {k_group_model, k_group_loads, k_group_seismic, k_group_concrete};
    return std::size_t(std::ranges::find(order, group) - order.begin());
}

std::array<std::size_t, 4> verdict_counts(std::span<const ComplianceItem> items) {
    std::array<std::size_t, 4> n{};
    for (const ComplianceItem& i : items)
        if (std::size_t(i.verdict) < 4) ++n[std::size_t(i.verdict)];
    return n;
}

std::string compliance_summary(std::span<const ComplianceItem> items, bool english) {
    const auto n = verdict_counts(items);
    const std::array<const char*, 4> id = {"lulus", "tidak lulus", "perlu tindakan", "verifikasi manual"};
    const std::array<const char*, 4> en = {"pass", "fail", "action", "manual"};
    std::string s;
    for (std::size_t k = 0; k < 4; ++k) {
        if (k) s += " · ";
        s += std::to_string(n[k]) + " " + (english ? en[k] : id[k]);
    }
    return s;
}

std::vector<ComplianceItem> seismic_notice_rows(std::span<const ComplianceItem> items) {
    static constexpr std::array<std::string_view, 11> k_clauses = {"Tabel 12",     "§7.9.1.1", "§7.8.2", "§7.9.1.4",
                                                                   "Tabel 13",     "Tabel 14", "§7.8.6", "§7.8.7",
                                                                   "SNI 2847 §18", "§7.5",     "§7.3.4"};
    std::vector<ComplianceItem> out;
    for (const ComplianceItem& i : items) {
        if (i.group != k_group_seismic) continue;
        if (std::any_of(k_clauses.begin(), k_clauses.end(),
                        [&](std::string_view c) { return std::string_view(i.clause).substr(0, c.size()) == c; }))
            out.push_back(i);
    }
    return out;
}

GlobalFailures failing_global_checks(std::span<const ComplianceItem> items) {
    const auto starts = [](const ComplianceItem& i, std::string_view c) {
        return std::string_view(i.clause).substr(0, c.size()) == c;
    };
    GlobalFailures out;
    for (const ComplianceItem& i : items) {
        if (i.verdict != ComplianceVerdict::Fail) continue;
        ++out.rows;
        if (i.group != k_group_seismic) continue;
        if (starts(i, "§7.8.6"))
            ++out.drift;
        else if (starts(i, "§7.8.7"))
            ++out.stability;
        else if (starts(i, "Tabel 13") || starts(i, "Tabel 14") || starts(i, "§7.3.3"))
            ++out.irregularity;
    }
    return out;
}

std::vector<SpanDeflection> span_deflection_checks(const Project& p, const AnalysisOutput& o,
                                                   std::span<const BeamDesign> beams) {
    const fea::AnalysisResults& r = o.analysis_results;
    const auto sets_of = [&](auto kind) {
        std::vector<const fea::ResultSet*> sets;
        for (const PCase& c : p.cases)
            if (kind(c.kind))
                if (const fea::ResultSet* s = fea::find_result(o.analysis_results, c.name)) sets.push_back(s);
        return sets;
    };
    const auto dead = sets_of(dead_kind);
    const auto live = sets_of(live_kind);
    std::vector<SpanDeflection> out;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (frame_role(p, f) != Role::Beam) continue;
        const Vec3 &a = p.joints[p.frames[f].i].pos, &b = p.joints[p.frames[f].j].pos;
        const double span = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
        if (span < 1e-6 || std::abs(b.z - a.z) > 0.1 * span) continue;
        double g = 1.0;
        const auto bd = std::find_if(beams.begin(), beams.end(), [&](const BeamDesign& x) { return x.frame == f; });
        if (bd != beams.end() && bd->zones.size() == 3) g = 1.0 + 50.0 * bd->zones[1].as_top / (bd->b * (bd->h - 60.0));
        const auto sum = [&](const std::vector<const fea::ResultSet*>& sets) {
            double total = 0.0;
            if (f >= r.stations.size()) return total;
            for (const fea::ResultSet* s : sets)
                if (f < fea::upper(*s).member_forces.size())
                    total += member_deflection(o.model, r.stations[f], fea::upper(*s).member_forces[f], f).delta;
            return total;
        };
        const double lambda = 2.0 / g;  // ξ = 2.0 for sustained loads of five years or more
        const double live_d = sum(live);
        SpanDeflection d{f, span, live_d, (1.0 + lambda) * sum(dead) + live_d, span / 360.0, span / 240.0};
        d.ok = d.live <= d.live_limit && d.total <= d.total_limit;
        out.push_back(d);
    }
    return out;
}

namespace {

// A share of the base shear as a whole per cent.
std::string percent(double share) {
    const double v = 100.0 * share;
    return (std::abs(v) < 0.5 ? "0" : fixed(v, 0)) + " %";
}

// The system SNI 1726 Table 12 names for what the model resists the lateral load with, when it
// is not the system declared: walls or braces beside a moment frame make a dual system while
// the frame takes at least 25 % (§7.2.5.1), a wall or braced system otherwise.
std::string named_system(const SeismicSettings& s, bool walls, bool braces, double frame_min) {
    const bool special_frame =
        s.system_traits.moment_frame && s.system_traits.family == HeightLimitFamily::SpecialMomentFrame;
    const bool intermediate = s.system_traits.moment_frame && !special_frame &&
                              (s.system_traits.family == HeightLimitFamily::IntermediateConcreteFrame ||
                               s.system_traits.family == HeightLimitFamily::IntermediateSteelFrame);
    const bool dual = frame_min >= 0.25;
    const auto name = [](SeismicSystem k) { return std::string(seismic_system_row(k)->name); };
    if (walls) {
        if (dual && (special_frame || s.system_traits.elements == LateralElements::FrameWithWalls))
            return name(SeismicSystem::DualSrpmkWall);
        if (dual && intermediate)
            return say("Sistem ganda SRPMM + dinding geser beton khusus (R=6.5)",
                       "Dual system IMF + special concrete shear walls (R=6.5)");
        return name(SeismicSystem::SpecialConcreteWall);
    }
    if (braces) {
        if (dual && special_frame)
            return say("Sistem ganda SRPMK + SRBKK baja (R=7)", "Dual system SMF + steel SCBF (R=7)");
        return name(SeismicSystem::ScbfSteel);
    }
    return say("rangka pemikul momen (SRPMB, SRPMM atau SRPMK sesuai pendetailannya)",
               "moment frame (OMF, IMF or SMF by its detailing)");
}

}  // namespace

namespace {

// The frame's least part of a storey shear, in all and per direction ("X 40 % di tingkat 1"), and
// the storeys below a quarter ("X tingkat 2 (0 %)").
struct StoreyFrameShares {
    double least = 1.0;
    std::string by_direction, below;
};
StoreyFrameShares storey_frame_shares(std::span<const LateralShare> shares) {
    StoreyFrameShares out;
    for (const LateralShare& sh : shares) {
        std::vector<StoreyShare> storeys = sh.storeys;
        if (storeys.empty()) storeys.push_back({1, sh.base_shear, sh.frame});
        const StoreyShare* low = &storeys.front();
        for (const StoreyShare& st : storeys) {
            if (st.frame < low->frame) low = &st;
            if (st.frame < 0.25)
                out.below += (out.below.empty() ? "" : ", ") + std::string(1, sh.direction) +
                             say(" tingkat ", " storey ") + std::to_string(st.storey) + " (" + percent(st.frame) + ")";
        }
        out.least = std::min(out.least, low->frame);
        out.by_direction += (out.by_direction.empty() ? "" : ", ") + std::string(1, sh.direction) + " " +
                            percent(low->frame) + say(" di tingkat ", " at storey ") + std::to_string(low->storey);
    }
    return out;
}

}  // namespace

ComplianceItem seismic_system_item(const SeismicSettings& s, char sdc, double hn,
                                   std::span<const LateralShare> shares) {
    using V = ComplianceVerdict;
    const auto [allowed, limit] = seismic_system_limit(s.system_traits.family, sdc, hn, t_lang);
    // a system the table does not know is checked by hand, never passed
    V verdict = !s.system_traits.family ? V::ManualCheck : allowed ? V::Pass : V::Fail;
    std::string value = s.system + " (R=" + shortest_number(s.input.r) + ", Ω0=" + shortest_number(s.input.omega0) +
                        ", Cd=" + shortest_number(s.input.cd) + "), hn = " + fixed(hn, 1) + " m";
    std::string requirement = limit;
    std::string note = verdict == V::Fail ? say("Pilih sistem yang diizinkan untuk KDS dan tinggi ini (dialog Gempa).",
                                                "Choose a system permitted for this SDC and height (Seismic dialog).")
                                          : "";

    const LateralElements declared = s.system_traits.elements;
    if (declared == LateralElements::Unknown || shares.empty())
        return push_check_item(k_group_seismic, "Tabel 12",
                               say("Sistem penahan gaya seismik", "Seismic force-resisting system"), value, requirement,
                               verdict, note);

    // 5 % of the base shear or less: not a part of the system (a stair wall, a lone brace)
    constexpr double k_present = 0.05;
    const LateralShare* most_wall = &shares.front();
    const LateralShare* most_brace = &shares.front();
    const LateralShare* least_frame = &shares.front();
    for (const LateralShare& sh : shares) {
        if (sh.wall > most_wall->wall) most_wall = &sh;
        if (sh.brace > most_brace->brace) most_brace = &sh;
        if (sh.frame < least_frame->frame) least_frame = &sh;
    }
    const bool walls = most_wall->wall > k_present, braces = most_brace->brace > k_present;
    std::string by_direction;
    for (const LateralShare& sh : shares)
        by_direction += (by_direction.empty() ? "" : ", ") + std::string(1, sh.direction) + " " + percent(sh.frame);
    const std::string frame_text = say("rangka memikul ", "the frame takes ") + percent(least_frame->frame) +
                                   say(" geser dasar (", " of the base shear (") + by_direction + ")";
    const std::string wall_text = say("dinding memikul ", "the walls take ") + percent(most_wall->wall) +
                                  say(" geser dasar arah ", " of the base shear in direction ") +
                                  std::string(1, most_wall->direction);
    const std::string brace_text = say("bresing memikul ", "the braces take ") + percent(most_brace->brace) +
                                   say(" geser dasar arah ", " of the base shear in direction ") +
                                   std::string(1, most_brace->direction);

    std::string mismatch;  // what the model holds that the declared system does not
    switch (declared) {
        case LateralElements::Frame:
            if (walls)
                mismatch = wall_text;
            else if (braces)
                mismatch = brace_text;
            break;
        case LateralElements::Braces:
            if (walls)
                mismatch = wall_text;
            else if (!braces)
                mismatch =
                    say("tidak ada bresing yang memikul geser dasar; ", "no brace takes base shear; ") + frame_text;
            break;
        case LateralElements::Walls:
            if (!walls)
                mismatch =
                    say("tidak ada dinding yang memikul geser dasar; ", "no wall takes base shear; ") + frame_text;
            break;
        case LateralElements::FrameWithWalls:
            if (!walls)
                mismatch =
                    say("tidak ada dinding yang memikul geser dasar; ", "no wall takes base shear; ") + frame_text;
            break;
        case LateralElements::Unknown:
            break;
    }
    if (!mismatch.empty()) {
        value += "; " + mismatch;
        requirement +=
            say("; elemen penahan lateral model sesuai sistem", "; the model's lateral elements match the system");
        verdict = V::Fail;
        note = say("Menurut SNI 1726 Tabel 12 model ini adalah: ", "By SNI 1726 Table 12 this model is: ") +
               named_system(s, walls, braces, least_frame->frame) +
               say(". Pilih sistem itu (dialog Gempa) atau pisahkan elemen yang tidak termasuk sistem.",
                   ". Choose that system (Seismic dialog) or separate the elements that are not part of the system.");
    } else if (declared == LateralElements::FrameWithWalls) {
        // §7.2.5.1: the moment frame of a dual system resists at least 25 % of the seismic forces;
        // checked storey by storey on the model the members are designed from, so that a frame
        // designed for its part holds a quarter of every storey's shear
        const StoreyFrameShares fs = storey_frame_shares(shares);
        value += say("; rangka memikul paling sedikit ", "; the frame takes at least ") + percent(fs.least) +
                 say(" geser tingkat (", " of the storey shear (") + fs.by_direction + ")";
        requirement +=
            say("; rangka ≥ 25 % geser tiap tingkat (§7.2.5.1)", "; frame ≥ 25 % of every storey's shear (§7.2.5.1)");
        if (!fs.below.empty()) {
            verdict = V::Fail;
            note = say("Rangka memikul kurang dari 25 % geser tingkat pada ",
                       "The frame takes less than 25 % of the storey shear at ") +
                   fs.below +
                   say(": bukan sistem ganda (§7.2.5.1). Menurut SNI 1726 Tabel 12 model ini adalah: ",
                       ": not a dual system (§7.2.5.1). By SNI 1726 Table 12 this model is: ") +
                   named_system(s, walls, braces, fs.least) + ".";
        }
    } else if (walls) {
        value += "; " + wall_text;
    } else if (braces) {
        value += "; " + brace_text;
    }
    return push_check_item(k_group_seismic, "Tabel 12",
                           say("Sistem penahan gaya seismik", "Seismic force-resisting system"), value, requirement,
                           verdict, note);
}

std::vector<LateralShare> lateral_shares(const Project& p, const AnalysisOutput& o) {
    std::vector<LateralShare> out;
    const std::vector<double> levels = storey_levels(p);
    if (levels.size() < 2) return out;
    for (const auto& [letter, name, comp] : {std::tuple{'X', "EX", 0}, std::tuple{'Y', "EY", 1}}) {
        const fea::ResultSet* set = fea::find_result(o.analysis_results, name);
        if (!set) continue;
        const auto along = [c = comp](const Vec3& v) { return c == 0 ? v.x : v.y; };
        LateralShare sh;
        sh.direction = letter;
        // a cut halfway up every storey: the walls' and braces' parts, the frame's the rest
        for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
            const double z = 0.5 * (levels[k] + levels[k + 1]);
            const CutResult cut = section_cut_forces(o, fea::upper(*set), 2, z, std::nullopt, {});
            const double v = along(cut.total.force);
            if (k == 0 && !(std::abs(v) > 1e-9)) break;
            if (!(std::abs(v) > 1e-3 * sh.base_shear)) continue;  // a storey the force hardly reaches
            double brace = 0.0;
            for (const CutRow& r : cut.members)
                if (r.frame < p.frames.size() && frame_role(p, r.frame) == Role::Bracing) brace += along(r.force);
            const double wall = along(cut.shells.force) / v, braced = brace / v;
            if (k == 0) {
                sh.base_shear = std::abs(v);
                sh.wall = wall;
                sh.brace = braced;
                sh.frame = 1.0 - wall - braced;
            }
            sh.storeys.push_back({k + 1, std::abs(v), 1.0 - wall - braced});
        }
        if (sh.storeys.empty()) continue;
        out.push_back(std::move(sh));
    }
    return out;
}

std::string shortest_number(double x) {
    if (!std::isfinite(x)) return fixed(x, 0);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

}  // namespace tavik
