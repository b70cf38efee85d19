#include "checks/compliance.hpp"

#include "base/format.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <array>
#include <cstddef>

namespace tavik {

namespace {

enum class SlotKind : unsigned char { Unlimited, Limit, NotPermitted };

struct Slot {
    SlotKind kind = SlotKind::Unlimited;
    double limit = 0.0;  // m, for Limit
};

constexpr Slot TB{SlotKind::Unlimited, 0.0};
constexpr Slot TI{SlotKind::NotPermitted, 0.0};
constexpr Slot hn_max(double m) { return {SlotKind::Limit, m}; }

// A family matches when the name holds one of `any` (empty entries unused) and, when given,
// also `with`.
struct Family {
    std::array<std::string_view, 3> any;
    std::string_view with;
    std::array<Slot, 5> slots;  // A and B, C, D, E, F
};

// SNI 1726:2019 Table 12, the systems the presets name; tested in this order.
constexpr std::array<Family, 5> k_families{{
    {{"srpmk", "", ""}, "", {TB, TB, TB, TB, TB}},
    {{"srpmm", "", ""}, "beton", {TB, TB, TI, TI, TI}},
    {{"srpmb", "", ""}, "beton", {TB, TI, TI, TI, TI}},
    {{"srpmm", "", ""}, "baja", {TB, TB, hn_max(10.0), TI, TI}},
    {{"srbe", "srbkk", "dinding geser beton khusus"}, "", {TB, TB, hn_max(48.0), hn_max(48.0), hn_max(30.0)}},
}};

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool matches(const Family& f, const std::string& name) {
    bool any = false;
    for (const std::string_view a : f.any)
        if (!a.empty() && name.find(a) != std::string::npos) any = true;
    return any && (f.with.empty() || name.find(f.with) != std::string::npos);
}

std::size_t slot_of(char sdc) {
    switch (sdc) {
        case 'A':
        case 'B': return 0;
        case 'C': return 1;
        case 'D': return 2;
        case 'E': return 3;
        default: return 4;
    }
}

}  // namespace

std::pair<bool, std::string> seismic_system_limit(std::string_view system, char sdc, double hn) {
    const std::string name = ascii_lower(system);
    for (const Family& f : k_families) {
        if (!matches(f, name)) continue;
        const Slot s = f.slots[slot_of(sdc)];
        const std::string letter(1, sdc);
        switch (s.kind) {
            case SlotKind::NotPermitted: return {false, "tidak diizinkan (TI) untuk KDS " + letter};
            case SlotKind::Unlimited: return {true, "KDS " + letter + ": tanpa batas tinggi (TB)"};
            case SlotKind::Limit:
                return {hn <= s.limit + 1e-6, "KDS " + letter + ": hn ≤ " + fixed(s.limit, 0) + " m"};
        }
    }
    return {true, "periksa Tabel 12 secara manual untuk sistem ini"};
}

bool seismic_system_known(std::string_view system) {
    const std::string name = ascii_lower(system);
    return std::any_of(k_families.begin(), k_families.end(), [&](const Family& f) { return matches(f, name); });
}

// ---------------------------------------------------------------- rows and verdicts

namespace {

struct VerdictRow {
    const char* label;
    paint::Rgba color;
};

constexpr std::array<VerdictRow, 6> k_verdicts{{
    {"LULUS", {40, 170, 90, 255}},
    {"TIDAK LULUS", {230, 70, 70, 255}},
    {"PERLU TINDAKAN", {235, 160, 30, 255}},
    {"VERIFIKASI MANUAL", {110, 150, 230, 255}},
    {"INFO", {160, 160, 160, 255}},
    {"TIDAK BERLAKU", {160, 160, 160, 255}},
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
        const auto found = std::find_if(p.cases.begin(), p.cases.end(), [&](const PCase& k) { return k.name == term->name; });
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
    out.push_back(push_check_item(k_group_model, "—", "Keseimbangan gaya (Σ beban = Σ reaksi)",
                                  "galat maks " + exponent_text(worst, 1), "< 1e-6", all_pass ? V::Pass : V::Fail, ""));
    const DesignPrefs& d = p.design;
    out.push_back(push_check_item(
        k_group_model, "SNI 2847 §6.6.3.1.1", "Kekakuan penampang retak pada analisis",
        "balok " + fixed(d.crack_beam, 2) + "Ig, kolom " + fixed(d.crack_column, 2) + "Ig", "balok 0,35Ig; kolom 0,70Ig",
        d.crack_beam <= 0.350000001 && d.crack_column <= 0.700000001 ? V::Pass : V::ActionNeeded,
        "Memakai Ig penuh meremehkan simpangan dan periode."));
    for (const std::string& w : o.warnings)
        out.push_back(push_check_item(k_group_model, "—", "Peringatan model", w, "—", V::ActionNeeded, ""));
    out.push_back(push_check_item(k_group_model, "—", "Data tanah / daya dukung pondasi",
                                  "qa umum " + fixed(d.qa_default, 0) + " kPa", "dari penyelidikan tanah", V::ManualCheck,
                                  std::abs(d.qa_default - 150.0) < 0.01
                                      ? "Pondasi tanpa data didesain dengan qa asumsi 150 kPa — ganti dengan hasil "
                                        "penyelidikan tanah."
                                      : "Pastikan qa sesuai laporan penyelidikan tanah."));
}

// Rows 5–8: the required combinations, wind against seismic base shear and the wind combination.
void combination_rows(const Project& p, const AnalysisOutput& o, std::vector<ComplianceItem>& out) {
    if (p.combos.empty()) {
        out.push_back(push_check_item(k_group_loads, "§2.3.1", "Kombinasi pembebanan", "belum dibuat", "kombinasi SNI",
                                      V::Fail, "Buat kombinasi (Define → Combinations)."));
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
    out.push_back(push_presence_item(d14, "1,4D", "§2.3.1 (1)"));
    out.push_back(push_presence_item(d12l16, "1,2D + 1,6L", "§2.3.1 (2)"));
    if (seismic) {
        out.push_back(push_presence_item(upper_e, "(1,2 + 0,2SDS)D + L ± ρE", "§2.3.6 (5)"));
        out.push_back(push_presence_item(lower_e, "(0,9 − 0,2SDS)D ± ρE", "§2.3.6 (7)"));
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
            k_group_loads, "§26–27 vs SNI 1726", std::string("Geser dasar angin vs gempa arah ") + dir,
            "W = " + fixed(w, 0) + " kN, ρE = " + fixed(rho_e, 0) + " kN → " + (quake ? "gempa menentukan" : "ANGIN menentukan"),
            "keduanya masuk kombinasi", V::Info,
            quake ? "Angin tetap dikombinasikan; desain ditentukan gempa."
                  : "Angin lebih besar dari gempa pada arah ini: periksa simpangan akibat angin (layan)."));
    }
    if (!wind_used)
        out.push_back(push_check_item(k_group_loads, "§2.3.1 (4),(6)", "Kombinasi angin W", "tidak ada",
                                      "bila ada beban angin", V::Info, "Tidak ada kasus beban angin dalam model."));
}

// Rows 9–11: seismic analysis off, or the design category and the force-resisting system.
void seismic_opening_rows(const Project& p, std::vector<ComplianceItem>& out) {
    const SeismicSettings& s = p.seismic;
    if (!s.enabled) {
        out.push_back(push_check_item(k_group_seismic, "—", "Analisis gempa", "tidak diaktifkan", "—", V::NotApplicable,
                                      "Aktifkan di menu Gempa bila bangunan wajib didesain terhadap gempa."));
        return;
    }
    const fea::SiteCoefficients c = fea::site_coefficients(s.input);
    out.push_back(push_check_item(k_group_seismic, "§6.5", "Kategori desain seismik (KDS)",
                                  std::string(1, c.sdc) + " (SDS=" + fixed(c.sds, 3) + ", SD1=" + fixed(c.sd1, 3) + ")",
                                  "—", V::Info, ""));
    const std::vector<double> levels = joint_elevations(p);
    const double hn = levels.empty() ? 0.0 : levels.back() - levels.front();
    const auto [allowed, limit] = seismic_system_limit(s.system, c.sdc, hn);
    // a system the table does not know is checked by hand, never passed
    const V verdict = !seismic_system_known(s.system) ? V::ManualCheck : allowed ? V::Pass : V::Fail;
    out.push_back(push_check_item(
        k_group_seismic, "Tabel 12", "Sistem penahan gaya seismik",
        s.system + " (R=" + shortest_number(s.input.r) + ", Ω0=" + shortest_number(s.input.omega0) +
            ", Cd=" + shortest_number(s.input.cd) + "), hn = " + fixed(hn, 1) + " m",
        limit, verdict, verdict == V::Fail ? "Pilih sistem yang diizinkan untuk KDS dan tinggi ini (dialog Gempa)." : ""));
}

// The design rows; without design results one row asks for the design.
void design_rows(const DesignResults* d, std::vector<ComplianceItem>& out) {
    if (!d) {
        out.push_back(push_check_item(k_group_concrete, "—", "Desain beton", "belum dijalankan", "—", V::ManualCheck,
                                      "Jalankan Desain Beton untuk mengisi bagian ini."));
        return;
    }
}

}  // namespace

const char* verdict_label(ComplianceVerdict v) { return verdict_row(v).label; }
paint::Rgba verdict_color(ComplianceVerdict v) { return verdict_row(v).color; }

ComplianceItem push_check_item(std::string_view group, std::string_view clause, std::string_view title,
                               std::string value, std::string requirement, ComplianceVerdict verdict,
                               std::string_view note) {
    return {std::string(clause), std::string(title), std::move(value), std::move(requirement), std::string(note), group,
            verdict};
}

ComplianceItem push_presence_item(bool present, std::string_view title, std::string_view clause) {
    return push_check_item(k_group_loads, clause, title, present ? "ada" : "tidak ada", "wajib",
                           present ? V::Pass : V::Fail, "");
}

std::vector<ComplianceItem> build_compliance_checklist(const Project& p, const AnalysisOutput& o,
                                                       const DesignResults* d) {
    std::vector<ComplianceItem> out;
    model_rows(p, o, out);
    combination_rows(p, o, out);
    seismic_opening_rows(p, out);
    design_rows(d, out);
    return out;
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
    static constexpr std::array<std::string_view, 11> k_clauses = {
        "Tabel 12", "§7.9.1.1", "§7.8.2", "§7.9.1.4", "Tabel 13", "Tabel 14", "§7.8.6", "§7.8.7", "SNI 2847 §18", "§7.5",
        "§7.3.4"};
    std::vector<ComplianceItem> out;
    for (const ComplianceItem& i : items) {
        if (i.group != k_group_seismic) continue;
        if (std::any_of(k_clauses.begin(), k_clauses.end(),
                        [&](std::string_view c) { return std::string_view(i.clause).substr(0, c.size()) == c; }))
            out.push_back(i);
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
