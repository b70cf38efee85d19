// The SNI compliance checklist: ordered rows, each a check of the model, its analysis or its
// design against a clause (SNI 1727:2020, SNI 1726:2019, SNI 2847:2019 and the steel, timber,
// cold-formed and geotechnical standards) with the value found, the requirement and a verdict;
// and the seismic force-resisting system height limits of SNI 1726 Table 12. Row texts in
// Indonesian (the report's) or English (a screen's). Heights in m.
#pragma once

#include "analysis/analysis_output.hpp"
#include "analysis/sectcut.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- rows and verdicts

enum class ComplianceVerdict : std::uint8_t {
    Pass = 0,
    Fail = 1,
    ActionNeeded = 2,
    ManualCheck = 3,
    Info = 4,
    NotApplicable = 5
};

inline constexpr std::string_view k_group_model = "Model & umum";
inline constexpr std::string_view k_group_loads = "SNI 1727:2020 — Beban & kombinasi";
inline constexpr std::string_view k_group_seismic = "SNI 1726:2019 — Gempa";
inline constexpr std::string_view k_group_concrete = "SNI 2847:2019 — Beton";

struct ComplianceItem {
    std::string clause;  // "§2.3.1", "Tabel 12"; "—" when none
    std::string title;
    std::string value;
    std::string requirement;  // "—" when none
    std::string note;
    std::string_view group;  // one of the four group texts
    ComplianceVerdict verdict = ComplianceVerdict::Info;
};

// "LULUS", "TIDAK LULUS", "PERLU TINDAKAN", "VERIFIKASI MANUAL", "INFO", "TIDAK BERLAKU"; English
// "PASS", "FAIL", "ACTION NEEDED", "MANUAL CHECK", "INFO", "NOT APPLICABLE".
const char* verdict_label(ComplianceVerdict v, Lang lang = Lang::Id);
// A group's heading (one of the four group texts) in `lang`; any other text as it is.
std::string group_label(std::string_view group, Lang lang);
// A clause as the screen shows it: "Tabel", "Bab" and "Gbr" in English as "Table", "Chapter", "Fig.".
std::string clause_label(std::string_view clause, Lang lang);
paint::Rgba verdict_color(ComplianceVerdict v);

ComplianceItem push_check_item(std::string_view group, std::string_view clause, std::string_view title,
                               std::string value, std::string requirement, ComplianceVerdict verdict,
                               std::string_view note);
// A required load combination: "ada" (pass) or "tidak ada" (fail) against "wajib".
ComplianceItem push_presence_item(bool present, std::string_view title, std::string_view clause);

// The frame's part of one storey's shear, across a horizontal cut halfway up the storey.
struct StoreyShare {
    std::size_t storey = 1;  // from the base, 1 the lowest
    double shear = 0.0;      // kN, along the direction across the cut
    double frame = 0.0;      // fraction of the storey shear the frame takes
};
// The parts of one direction's equivalent-lateral-force base shear that the kinds of element take,
// across a horizontal cut halfway up the lowest storey (SNI 1726 Table 12), and the frame's part of
// every storey's shear (§7.2.5.1).
struct LateralShare {
    char direction = 'X';
    double base_shear = 0.0;             // kN, along the direction across the cut
    double frame = 0.0;                  // fraction of the base shear: columns and the other frame members
    double wall = 0.0;                   // walls and every other shell
    double brace = 0.0;                  // braces
    std::vector<StoreyShare> storeys{};  // every storey with a shear, from the base; empty: the base cut's alone
};
// One per direction whose case ("EX", "EY") has results and a base shear across the cut; none
// with fewer than two storey levels.
std::vector<LateralShare> lateral_shares(const Project& p, const AnalysisOutput& o);
// "Sistem penahan gaya seismik" (SNI 1726 Table 12): the declared system against its height limit
// and, given the shares, against what takes the base shear: walls or braces above 5 % of it in a
// moment frame fail the row with their share and the system the table names; a dual system's
// frame takes at least 25 % of every storey's shear in every direction (§7.2.5.1).
ComplianceItem seismic_system_item(const SeismicSettings& s, char sdc, double hn, std::span<const LateralShare> shares);

// The whole checklist, built anew from the project, the analysis of the last run and the
// design results when there are any; its texts in `lang` (the report's Indonesian by default),
// the clauses and the group texts always as above, since the checks that read rows look for them.
std::vector<ComplianceItem> build_compliance_checklist(const Project& p, const AnalysisOutput& o,
                                                       const DesignResults* d, Lang lang = Lang::Id);

// The place of a group among the four, in the order the checklist lists them; 4 for any other text.
std::size_t group_rank(std::string_view group);

// Counts of pass, fail, action and manual rows; information and not-applicable rows are not counted.
std::array<std::size_t, 4> verdict_counts(std::span<const ComplianceItem> items);
// "12 lulus · 1 tidak lulus · 2 perlu tindakan · 3 verifikasi manual" (English: pass, fail, action, manual).
std::string compliance_summary(std::span<const ComplianceItem> items, bool english);
// The seismic rows the design run keeps as notices: group "SNI 1726:2019 — Gempa" and a clause
// starting with one of the global-behaviour clauses.
std::vector<ComplianceItem> seismic_notice_rows(std::span<const ComplianceItem> items);

// The failing rows of a checklist, counted by the global check they belong to (drift §7.8.6,
// stability §7.8.7, irregularities Tabel 13, Tabel 14 and §7.3.3) and in all.
struct GlobalFailures {
    std::size_t drift = 0, stability = 0, irregularity = 0;
    std::size_t rows = 0;  // every failing row, these three included
    bool any() const { return rows > 0; }
};
GlobalFailures failing_global_checks(std::span<const ComplianceItem> items);

// ---------------------------------------------------------------- span deflection

// Long-term deflection of one near-horizontal beam (SNI 2847:2019 §24.2.4): the dead-load
// deflection times 1 + λΔ, plus the live-load deflection. Magnitudes in m.
struct SpanDeflection {
    std::size_t frame = 0;
    double span = 0.0;         // m
    double live = 0.0;         // m, immediate, live and roof live cases
    double total = 0.0;        // m, (1 + λΔ)·dead + live
    double live_limit = 0.0;   // m, L/360 (SNI 2847 Table 24.2.2)
    double total_limit = 0.0;  // m, L/240
    bool ok = false;           // both within their limits
};

// One record per beam whose rise is at most a tenth of its length, in frame order; λΔ =
// 2/(1 + 50ρ') with ρ' the midspan top steel of its three-zone design (none: ρ' = 0).
std::vector<SpanDeflection> span_deflection_checks(const Project& p, const AnalysisOutput& o,
                                                   std::span<const BeamDesign> beams);

// Shortest decimal text that reads back as the same number: 8, 5.5, 0.0466.
std::string shortest_number(double x);

// ---------------------------------------------------------------- Table 12 limits

// (allowed, explanation) for the system's height-limit family (`SeismicSystemTraits::family`),
// the seismic design category letter ('A' … 'F'; any other letter counts as F) and the height
// hn (m), in `lang`. A system of no known family is allowed with a request to check Table 12 by hand.
std::pair<bool, std::string> seismic_system_limit(std::optional<HeightLimitFamily> family, char sdc, double hn,
                                                  Lang lang = Lang::Id);

}  // namespace tavik
