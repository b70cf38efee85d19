// What the REVIEW, ANALYSIS & DESIGN and REPORT & DRAWINGS sections of the left panel and the
// result lines of the properties panel show, without the toolkit: the joint and member result
// lines with the force-diagram geometry, the design summary and the global-check card, the
// result display choices, the critical responses, the analysis summary, the result-table
// entries and the report and drawing-sheet bodies, with the requests they carry out.
// Values kN, m; shown in the process-wide display units.
#pragma once

#include "app/app.hpp"
#include "base/paint.hpp"
#include "checks/autofix.hpp"
#include "checks/compliance.hpp"
#include "checks/critical.hpp"
#include "design/design.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- selection results

// "Hasil — ENVELOPE" / "Results — …" and "Gaya dalam B1 #23 — …" / "Internal forces B1 #23 — …".
std::string joint_result_header(const std::string& set_name);
std::string member_result_header(const std::string& set_name, const std::string& member);

struct JointResultLines {
    std::string displacements;           // "Ux 1.23  Uy 0.00  Uz -4.56 mm"
    std::vector<std::string> reactions;  // forces and moments; empty for a free joint
};
// The maximum series of the set at `joint`; zeros for a joint past its lists. The reaction lines
// only for a joint with a restraint flag or a non-zero spring.
JointResultLines joint_result_texts(const PJoint& joint, const fea::ResultSet& set, std::size_t index);

// One decimal from |x| = 100 up, two below: "123.5", "-4.50".
std::string diagram_number(double x);

// The four diagrams of the member lines, in order: M3, V2, N, M2 (component index into Six).
struct DiagramKind {
    const char* title;  // "M3 (kNm)"
    std::size_t component;
    bool positive_down;  // M3 is drawn positive below the axis
};
inline constexpr std::array<DiagramKind, 4> k_member_diagrams{
    {{"M3 (kNm)", 5, true}, {"V2 (kN)", 1, false}, {"N (kN)", 0, false}, {"M2 (kNm)", 4, false}}};

struct DiagramValues {
    std::vector<double> max, min;  // per station, kN or kN·m
    std::string label;             // "M3 (kNm): max 12.34 / min -5.00"
};
// The component's values of `member` in both series (empty past the lists).
DiagramValues diagram_values(const fea::ResultSet& set, std::size_t member, const DiagramKind& kind);

struct DiagramRect {
    float x = 0, y = 0, w = 0, h = 0;  // points
};
inline constexpr float k_diagram_height = 56.0f;     // points
inline constexpr float k_diagram_margin = 4.0f;      // points
inline constexpr float k_diagram_amplitude = 24.0f;  // points, half height of the largest value
inline constexpr paint::Rgba k_diagram_axis{160, 160, 160, 255};
inline constexpr paint::Rgba k_diagram_max{80, 150, 255, 255};
inline constexpr paint::Rgba k_diagram_min{255, 100, 100, 255};

struct ForceDiagram {
    std::array<paint::Pt, 2> axis;  // the member axis at mid-height
    std::vector<paint::Pt> max_line, min_line;
};
// x = left + 4 + s/L·(w − 8) with L the last station (at least 1e-9; 1 without stations);
// y = mid ∓ v/A·24 with A the largest |v| of both series (at least 1e-12). A series has as many
// points as both it and the stations have.
ForceDiagram force_diagram(const DiagramRect& r, std::span<const double> stations, std::span<const double> max_values,
                           std::span<const double> min_values, bool positive_down);

struct ColouredLine {
    std::string text;
    paint::Rgba colour;
};
// "Rasio desain: 0.532" in the ratio band colour; none without a finite ratio for the member.
std::optional<ColouredLine> design_ratio_line(const DesignResults& d, std::size_t frame);

// ---------------------------------------------------------------- design summary

// the member kinds, then a row of a failing check (not counted among the kinds)
enum class SummaryKind : std::uint8_t { Beams, Columns, Steel, Timber, Slabs, Footings, Walls, Check };
inline constexpr std::size_t k_summary_kinds = 7;

enum class SummaryStatus : std::uint8_t { NotChecked, Fail, Pass };

struct SummaryRow {
    SummaryKind kind = SummaryKind::Beams;
    std::optional<FailKind> check;    // a row of a failing check outside the member kinds
    std::size_t n = 0, u = 0, f = 0;  // records, non-finite ratios, ratios above 1
    double m = 0.0;                   // largest finite ratio, 0 when none
    SummaryStatus status = SummaryStatus::Pass;
    std::string name;          // "Balok" / "Beams"
    ColouredLine status_line;  // "1 belum diperiksa", "2 gagal / 5", "5 lulus"
    ColouredLine max_line;     // "maks 1.30"
};
inline constexpr paint::Rgba k_not_checked_colour{214, 137, 16, 255};
inline constexpr paint::Rgba k_fail_colour{200, 60, 50, 255};
inline constexpr paint::Rgba k_pass_colour{40, 160, 90, 255};
const char* not_checked_hover();

// The ratios of each kind's list, one per record, in list order.
std::vector<double> summary_ratios(const DesignResults& d, SummaryKind kind);
// One row per kind with at least one record, in kind order; then one failing row per kind of
// the design's failing checks that is none of these (collectors, joints, drift, ...).
std::vector<SummaryRow> design_summary_rows(const DesignResults& d);

// s: slabs whose flexure or thickness ratio is above 1.
std::size_t slab_warning_count(const DesignResults& d);
// t: the failing elements as the fix itself counts them (`failing_element_count`).
std::size_t fix_all_count(const DesignResults& d);
// g: failing spread footings (pile caps left out).
std::size_t fix_footings_count(const DesignResults& d);

std::string slab_warning_text(std::size_t s);
std::string fix_all_text(std::size_t t);
std::string fix_footings_text(std::size_t g);
const char* global_card_title();
// "2 · Ringkasan desain elemen" with "(belum sah)" while a global check fails.
std::string member_card_title(bool global_fail);
const char* no_design_text();
std::size_t failing_global_count(std::span<const ComplianceItem> items);
// The failing global checks by name and count, "Global gagal: simpangan antar tingkat (2),
// stabilitas θ (1); 5 butir checklist gagal"; empty when none fails.
std::string global_failure_text(const GlobalFailures& g);
// `global_failure_text` of the present checklist (`compliance_checklist`).
std::string present_global_failures(const Document& doc, const Results& results);
// A run's element text followed by the failing global checks: "… — Global gagal: …".
std::string with_global_failures(std::string element_text, const GlobalFailures& g);

// The requests of the member card, carried out after it in this order.
struct SummaryRequests {
    bool open_failing = false, fix_all = false, fix_slabs = false, fix_footings = false;
};
// The fix operations the requests call; an empty one leaves its request undone.
struct FixOperations {
    std::function<std::vector<std::string>(App&)> fix_all;  // the report kept for its window
    std::function<std::size_t(Project&)> fix_slabs;         // slabs changed
    std::function<std::size_t(App&)> fix_footings;          // footings changed
};
void carry_out_summary_requests(App& app, const SummaryRequests& r, const FixOperations& fixes);

// ---------------------------------------------------------------- global-check card

struct VerdictLine {
    std::string text;
    paint::Rgba colour;
    bool strong = false;
};
inline constexpr paint::Rgba k_global_fail_colour{220, 70, 60, 255};
inline constexpr paint::Rgba k_global_pass_colour{40, 160, 90, 255};
inline constexpr paint::Rgba k_global_review_colour{230, 150, 30, 255};
// Red with failing items; green only when every item passes, informs or does not apply; amber
// otherwise (items needing action or manual verification and none failing).
VerdictLine global_verdict_line(std::span<const ComplianceItem> items);
// The REVIEW card's line over the whole compliance checklist of the present results (the
// seismic notices alone before a design run).
VerdictLine review_verdict_line(const Document& doc, const Results& results);
// The failing elements and checklist rows of the present design results: what every summary
// that may say "all pass" counts. Nothing failing without design results.
RunVerdict results_verdict(const Document& doc, const Results& results);
// The verdict word and its colour; none for the theme's weak colour.
const char* verdict_word(ComplianceVerdict v);
std::optional<paint::Rgba> verdict_word_colour(ComplianceVerdict v);
// "clause — requirement⏎note".
std::string verdict_hover(const ComplianceItem& item);
inline constexpr float k_verdict_cell_min = 90.0f;  // points
float verdict_cell_width(float available);

// ---------------------------------------------------------------- result display

struct ViewChip {
    const char* label;  // the Indonesian or English half
    ResultView view;
};
// "Deformasi", "N", "V2", "V3", "T", "M2", "M3", "Reaksi", then "Ragam" / "Mode" with modes.
std::vector<ViewChip> result_view_chips(bool modal);
// "Mati" / "Off" (none), then the nine shell components.
struct ContourChip {
    const char* label;
    std::optional<std::size_t> component;
};
std::vector<ContourChip> contour_chips();
inline constexpr float k_scale_min = 0.1f, k_scale_max = 10.0f;
float clamp_result_scale(float s);
// The mode number typed or dragged (1-based) kept within 1 … n_modes; the stored index.
std::size_t mode_index_of(double shown, std::size_t n_modes);
// The member of the diagram button: the only member of the selection's frame set.
std::optional<std::size_t> diagram_button_member(const Selection& s);
// The section-cut button: the default cut over the project's joints, replacing any cut.
void open_default_section_cut(Document& doc, Windows& win);
std::vector<std::string> result_set_names(const AnalysisOutput& o);

// ---------------------------------------------------------------- critical responses and summary

struct CriticalLine {
    std::string label;  // "M+"
    std::string value;  // "12.34 kN·m"
    std::string link;   // "B3 @ 2.35 m  (L/412)", "joint 4"
    std::optional<std::size_t> member;
};
std::vector<CriticalLine> critical_lines(std::span<const CriticalItem> items, std::span<const std::string> labels);

struct DisplacementPeak {
    double magnitude = 0.0;  // m
    std::size_t joint = 0;
};
// Over the joints both series hold: the larger |value| of the two; a later joint wins only when
// strictly larger.
DisplacementPeak largest_displacement(const fea::ResultSet& set, std::size_t component);

struct SummaryLine {
    std::string label, value;
};
// Without a result set at `result_index`: none. Else the three peaks, the base totals, the
// equations and the equilibrium error.
std::vector<SummaryLine> analysis_summary_lines(const AnalysisOutput& o, std::size_t result_index);
inline constexpr std::size_t k_modal_rows = 12;
// At most 12 rows: mode, period, running ΣUx %, ΣUy %.
std::vector<std::array<std::string, 4>> modal_participation_rows(const fea::ModalResult& m);

// The eight buttons of "Tabel & laporan" in order.
struct TableButton {
    const char* id;
    const char* en;
};
std::span<const TableButton> result_table_buttons();
// Button k: tables 0 … 5, the maximum forces window, or the concrete design and its window.
void press_result_table_button(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                               std::size_t k);

// ---------------------------------------------------------------- report and drawing sheets

std::span<const TableButton> report_chapters();
// The report preview in the central area: no sheet shown.
void show_report_preview(Workspace& ws);
// "Pilih bab & simpan…": the report window with PDF proposed.
void open_report_chooser(ReportWindow& w);
const char* drawings_need_design_text();
// The titles of the cached working-drawing set (made current first); none without design results.
std::vector<std::string> drawing_sheet_titles(App& app);
// A sheet button: that sheet shown at zoom 1 without pan.
void show_drawing_sheet(Workspace& ws, std::size_t sheet);
// The two save buttons: the set's DXF built afresh, and the cached set as PDF (without design
// results the F5 notice).
void save_drawings_dxf(App& app);
void save_drawings_pdf(App& app);

}  // namespace tavik
