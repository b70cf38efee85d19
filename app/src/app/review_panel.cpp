// Review and report sections without the toolkit: lines, counts, geometry and requests.
#include "app/review_panel.hpp"

#include "app/ctxmenu.hpp"
#include "app/drawing_cache.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/autofix.hpp"
#include "checks/verdict.hpp"
#include "project/types.hpp"
#include "view/colormode.hpp"
#include "view/display.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

std::string joined(std::initializer_list<std::string> parts) {
    std::string s;
    for (const auto& p : parts) s += p;
    return s;
}

// A missing entry reads as six zeros, so the texts built from it show 0 for an index past the
// table.
fea::Six six_at(const std::vector<fea::Six>& list, std::size_t k) { return k < list.size() ? list[k] : fea::Six{}; }

bool above_one(double r) { return r > 1.0; }  // NaN is never above

double slab_ratio(const SlabDesign& s) { return std::max(s.ratio, s.ratio_t); }

}  // namespace

// ---------------------------------------------------------------- selection results

std::string joint_result_header(const std::string& set_name) {
    return std::string(tr("Hasil", "Results")) + " — " + set_name;
}

std::string member_result_header(const std::string& set_name, const std::string& member) {
    return std::string(tr("Gaya dalam", "Internal forces")) + " " + member + " — " + set_name;
}

JointResultLines joint_result_texts(const PJoint& joint, const fea::ResultSet& set, std::size_t index) {
    JointResultLines out;
    const auto [lf, lu] = format_quantity(QuantityKind::Length);
    // Only the upper table is read, here and for the reactions below, so an envelope shows its
    // maxima and not its minima.
    const fea::Six d = six_at(fea::upper(set).displacements, index);
    out.displacements = joined({"Ux ", format_number(d[0] * lf), "  Uy ", format_number(d[1] * lf), "  Uz ",
                                format_number(d[2] * lf), " ", lu});
    // Unsupported joints return with the reaction list still empty; supported ones add two lines,
    // forces first and then moments.
    if (!joint_is_support(joint)) return out;
    const fea::Six r = six_at(fea::upper(set).reactions, index);
    const auto [ff, fu] = format_quantity(QuantityKind::Force);
    const auto [mf, mu] = format_quantity(QuantityKind::Moment);
    out.reactions.push_back(joined({"R: Fx ", format_number(r[0] * ff), " Fy ", format_number(r[1] * ff), " Fz ",
                                    format_number(r[2] * ff), " ", fu}));
    out.reactions.push_back(joined({"   Mx ", format_number(r[3] * mf), " My ", format_number(r[4] * mf), " Mz ",
                                    format_number(r[5] * mf), " ", mu}));
    return out;
}

// The number of decimals is chosen before rounding: 123.456 gives 123.5 and 12.345 keeps two
// decimals, while 99.996 is still below the limit and prints as 100.00.
std::string diagram_number(double x) { return fixed(x, std::abs(x) >= 100.0 ? 1 : 2); }

DiagramValues diagram_values(const fea::ResultSet& set, std::size_t member, const DiagramKind& kind) {
    DiagramValues v;
    // Collects one force component at every station of the member. A member past the table leaves
    // the list empty, which the label and force_diagram both accept.
    const auto take = [&](const fea::Results& r, std::vector<double>& out) {
        if (member >= r.member_forces.size()) return;
        for (const fea::Six& f : r.member_forces[member]) out.push_back(f[kind.component]);
    };
    take(fea::upper(set), v.max);
    take(fea::lower(set), v.min);
    // The empty test must come first, because max_element on an empty list returns the end
    // iterator, which may not be read. No unit factor is applied here, so the label and the lists
    // stay in the units of the results.
    const double hi = v.max.empty() ? 0.0 : *std::max_element(v.max.begin(), v.max.end());
    const double lo = v.min.empty() ? 0.0 : *std::min_element(v.min.begin(), v.min.end());
    v.label = joined({kind.title, ": max ", diagram_number(hi), " / min ", diagram_number(lo)});
    return v;
}

// Maps stations and values to points in the rectangle. Both lines share one horizontal and one
// vertical scale, so they can be compared with each other, but the scale is found anew for each
// diagram and the heights of two diagrams cannot be.
ForceDiagram force_diagram(const DiagramRect& r, std::span<const double> stations, std::span<const double> max_values,
                           std::span<const double> min_values, bool positive_down) {
    ForceDiagram d;
    const float mid = r.y + r.h / 2;
    d.axis = {paint::Pt{r.x + k_diagram_margin, mid}, paint::Pt{r.x + r.w - k_diagram_margin, mid}};
    // The largest size in either list becomes the full amplitude: with 50 and -100, a is 100 and
    // the points lie 0.5 and 1 amplitude from the axis, on opposite sides. The tiny start value
    // prevents division by zero when all values are 0, and the line then lies on the axis.
    double a = 1e-12;
    for (const double v : max_values) a = std::max(a, std::abs(v));
    for (const double v : min_values) a = std::max(a, std::abs(v));
    // The last station is taken as the member length, so stations should rise from 0. Stations 0,
    // 3 and 6 fall at the left end, the middle and the right end of the axis. The floor guards
    // against a zero length.
    const double length = stations.empty() ? 1.0 : std::max(stations.back(), 1e-9);
    // Positive values are added to y when positive_down is set and subtracted otherwise; this
    // flips the drawing and leaves the scale alone.
    const double sign = positive_down ? 1.0 : -1.0;
    const auto line = [&](std::span<const double> values) {
        std::vector<paint::Pt> pts;
        // Uses the shorter of the two lists, so values without a station, or stations without a
        // value, are not drawn.
        const std::size_t n = std::min(stations.size(), values.size());
        for (std::size_t k = 0; k < n; ++k)
            pts.push_back({float(r.x + k_diagram_margin + stations[k] / length * (r.w - 2 * k_diagram_margin)),
                           float(mid + sign * values[k] / a * k_diagram_amplitude)});
        return pts;
    };
    d.max_line = line(max_values);
    d.min_line = line(min_values);
    return d;
}

std::optional<ColouredLine> design_ratio_line(const DesignResults& d, std::size_t frame) {
    // A ratio that is not finite means there is nothing to show, so the line is left out instead
    // of printing NaN or infinity.
    if (frame >= d.ratios.size() || !std::isfinite(d.ratios[frame])) return std::nullopt;
    const double r = d.ratios[frame];
    return ColouredLine{std::string(tr("Rasio desain", "Design ratio")) + ": " + fixed(r, 3), ratio_color(r)};
}

// ---------------------------------------------------------------- design summary

namespace {

struct KindName {
    const char* id;
    const char* en;
};
// Indexed by SummaryKind in design_summary_rows, so the order here must follow the enumerators.
// Check has no entry, as its rows take their title from fail_kind_title.
constexpr std::array<KindName, k_summary_kinds> k_kind_names{{{"Balok", "Beams"},
                                                              {"Kolom", "Columns"},
                                                              {"Baja", "Steel"},
                                                              {"Kayu", "Timber"},
                                                              {"Pelat", "Slabs"},
                                                              {"Pondasi", "Footings"},
                                                              {"Dinding", "Walls"}}};

// Works for every design record with a ratio member. Values that are not finite are passed on,
// since the summary counts them as not checked.
template <class T>
std::vector<double> ratios_of(const std::vector<T>& list) {
    std::vector<double> out;
    out.reserve(list.size());
    for (const T& r : list) out.push_back(r.ratio);
    return out;
}

}  // namespace

const char* not_checked_hover() {
    return tr("Data desain belum lengkap (mis. nilai acuan kayu di Definisi › Material).",
              "Design data incomplete (e.g. timber reference values).");
}

std::vector<double> summary_ratios(const DesignResults& d, SummaryKind kind) {
    switch (kind) {
        case SummaryKind::Beams:
            return ratios_of(d.beams);
        case SummaryKind::Columns:
            return ratios_of(d.columns);
        case SummaryKind::Steel:
            return ratios_of(d.steel);
        case SummaryKind::Timber:
            return ratios_of(d.timber);
        // Slabs cannot use ratios_of, because they carry two ratios and the governing one is
        // wanted.
        case SummaryKind::Slabs: {
            std::vector<double> out;
            for (const SlabDesign& s : d.slabs) out.push_back(slab_ratio(s));
            return out;
        }
        case SummaryKind::Footings:
            return ratios_of(d.foundations);
        case SummaryKind::Walls:
            return ratios_of(d.walls);
        // Check rows are built from the failing records and not from a list of elements, so this
        // kind yields no ratios.
        case SummaryKind::Check:
            break;
    }
    return {};
}

// Builds the table in two passes. The first gives one row per element kind that has elements; the
// second adds the failing checks whose kind no element row covers. Keeping the two apart stops a
// failing beam, for example, from appearing both in the beam row and as a check.
std::vector<SummaryRow> design_summary_rows(const DesignResults& d) {
    std::vector<SummaryRow> rows;
    for (std::size_t k = 0; k < k_summary_kinds; ++k) {
        const auto kind = SummaryKind(k);
        const std::vector<double> ratios = summary_ratios(d, kind);
        if (ratios.empty()) continue;
        SummaryRow row;
        row.kind = kind;
        row.name = tr(k_kind_names[k].id, k_kind_names[k].en);
        row.n = ratios.size();
        for (const double r : ratios) {
            // Must come before the comparison with 1: an infinite ratio would otherwise count as a
            // failure, and a NaN would slip through as neither failed nor unchecked. Ratios 0.8,
            // 1.2 and NaN give n 3, u 1, f 1 and m 1.2.
            if (!std::isfinite(r)) {
                ++row.u;
                continue;
            }
            if (r > 1.0) ++row.f;
            row.m = std::max(row.m, r);
        }
        // Unchecked elements outrank failures, so the example with one NaN and one ratio of 1.2
        // reads "1 not checked". The pass text appears only when both counts are 0, and the status
        // then keeps its default.
        if (row.u > 0) {
            row.status = SummaryStatus::NotChecked;
            row.status_line = {std::to_string(row.u) + " " + tr("belum diperiksa", "not checked"),
                               k_not_checked_colour};
        } else if (row.f > 0) {
            row.status = SummaryStatus::Fail;
            row.status_line = {std::to_string(row.f) + " " + tr("gagal", "fail") + " / " + std::to_string(row.n),
                               k_fail_colour};
        } else {
            row.status_line = {std::to_string(row.n) + " " + tr("lulus", "pass"), k_pass_colour};
        }
        // The maximum covers finite ratios only, so it can exceed 1 and be coloured as such even
        // while the status says not checked.
        row.max_line = {tr("maks ", "max ") + fixed(row.m, 2), ratio_color(row.m)};
        rows.push_back(std::move(row));
    }
    // the failing checks the member rows do not count
    constexpr std::array<FailKind, k_summary_kinds> k_member_kinds{
        FailKind::Beam, FailKind::Column,  FailKind::Steel, FailKind::Timber,
        FailKind::Slab, FailKind::Footing, FailKind::Wall};
    for (const FailTally& t : fail_tallies(d.failing)) {
        // Kinds that already have an element row are skipped. A new element kind needs an entry in
        // this list, in the names table and in summary_ratios.
        if (std::ranges::find(k_member_kinds, t.kind) != k_member_kinds.end()) continue;
        SummaryRow row;
        row.kind = SummaryKind::Check;
        row.check = t.kind;
        row.name = fail_kind_title(t.kind, english());
        // Only failures are recorded for these checks, so the total and the failed count are the
        // same number.
        row.n = row.f = t.n;
        row.status = SummaryStatus::Fail;
        // Some records may have no finite ratio. If none has a positive one, m stays 0 and the row
        // shows "-" instead of a maximum.
        for (const FailingRecord& r : d.failing)
            if (r.kind == t.kind && std::isfinite(r.ratio)) row.m = std::max(row.m, r.ratio);
        row.status_line = {std::to_string(t.n) + " " + tr("gagal", "fail"), k_fail_colour};
        row.max_line = row.m > 0.0 ? ColouredLine{tr("maks ", "max ") + fixed(row.m, 2), ratio_color(row.m)}
                                   : ColouredLine{"-", k_fail_colour};
        rows.push_back(std::move(row));
    }
    return rows;
}

// Counts slabs and not ratios: one with both ratios above 1 adds 1. NaN ratios add nothing.
std::size_t slab_warning_count(const DesignResults& d) {
    return std::size_t(std::count_if(d.slabs.begin(), d.slabs.end(),
                                     [](const SlabDesign& s) { return above_one(s.ratio) || above_one(s.ratio_t); }));
}

std::size_t fix_all_count(const DesignResults& d) { return failing_element_count(d); }

std::size_t fix_footings_count(const DesignResults& d) {
    return std::size_t(std::count_if(d.foundations.begin(), d.foundations.end(), [](const FoundationDesign& f) {
        // Designs marked as pile or pile cap are left out, so the number on the button can be
        // lower than the failures in the footings row.
        return above_one(f.ratio) && !f.pile && !f.pile_cap;
    }));
}

std::string slab_warning_text(std::size_t s) {
    return "⚠ " + std::to_string(s) + " " +
           tr("pelat lebih tipis dari t min (SNI 2847 §8.3.1.2) atau gagal lentur",
              "slabs below t min or failing flexure");
}

std::string fix_all_text(std::size_t t) {
    return std::string("🛠 ") + tr("Perbaiki semua elemen otomatis", "Fix all elements automatically") + " (" +
           std::to_string(t) + ")";
}

std::string fix_footings_text(std::size_t g) {
    return std::string(tr("Perbaiki pondasi yang gagal", "Fix failing footings")) + " (" + std::to_string(g) + ")";
}

const char* global_card_title() { return tr("1 · Perilaku global (SNI 1726)", "1 · Global behaviour (SNI 1726)"); }

std::string member_card_title(bool global_fail) {
    return global_fail ? tr("2 · Ringkasan desain elemen (belum sah)", "2 · Member design summary (not valid)")
                       : tr("2 · Ringkasan desain elemen", "2 · Member design summary");
}

const char* no_design_text() { return tr("Belum ada hasil desain.", "No design results yet."); }

std::size_t failing_global_count(std::span<const ComplianceItem> items) {
    // Only Fail counts; items that need action or a manual check are left to global_verdict_line.
    return std::size_t(std::count_if(items.begin(), items.end(),
                                     [](const ComplianceItem& i) { return i.verdict == ComplianceVerdict::Fail; }));
}

std::string global_failure_text(const GlobalFailures& g) {
    // An empty text means no global failure, so callers can test the string itself.
    if (!g.any()) return {};
    struct Named {
        std::size_t n;
        const char* name;
    };
    // Names with a count of 0 are dropped. Drift 2, stability 0, irregularity 1 and rows 4 give
    // "Global checks fail: storey drift (2), irregularity (1); 4 checklist rows fail". If no group
    // is named, only the row count follows the colon.
    const Named named[] = {{g.drift, tr("simpangan antar tingkat", "storey drift")},
                           {g.stability, tr("stabilitas θ", "stability θ")},
                           {g.irregularity, tr("ketidakberaturan", "irregularity")}};
    std::string list;
    for (const Named& k : named)
        if (k.n > 0) list += (list.empty() ? "" : ", ") + std::string(k.name) + " (" + std::to_string(k.n) + ")";
    std::string out = tr("Global gagal: ", "Global checks fail: ");
    if (!list.empty()) out += list + "; ";
    return out + std::to_string(g.rows) + " " + tr("butir checklist gagal", "checklist rows fail");
}

std::string present_global_failures(const Document& doc, const Results& results) {
    return global_failure_text(failing_global_checks(compliance_checklist(doc, results)));
}

std::string with_global_failures(std::string element_text, const GlobalFailures& g) {
    // The text comes back unchanged without global failures; otherwise their list follows after a
    // dash.
    if (g.any()) element_text += " — " + global_failure_text(g);
    return element_text;
}

// Applies the requests of the summary card to the app. Each fix is a callback that may be unset,
// and its request then does nothing. Several requests can be carried out in one call, in the order
// written here.
void carry_out_summary_requests(App& app, const SummaryRequests& r, const FixOperations& fixes) {
    if (r.open_failing) app.win.failing.open = true;
    // No undo step or redesign is made here for this fix, unlike the two below; the callback
    // receives the whole app and its return value becomes the result shown.
    if (r.fix_all && fixes.fix_all) app.win.fix_result = fixes.fix_all(app);
    if (r.fix_slabs && fixes.fix_slabs) {
        // The undo step has to be taken before the callback changes the project, or undo would
        // return to the changed slabs. The results are kept because the redesign below needs the
        // present forces.
        push_undo_keep_results(app.doc);
        const std::size_t k = fixes.fix_slabs(app.doc.project);
        // New slab thicknesses change the self-weight, so the redesign runs on forces from before
        // the change. The mark records this until the analysis is run again, as the notice asks.
        app.results.redesign_previous_forces = true;
        design_project(app.doc, app.results, app.ws, app.session);
        notify(app.session, std::to_string(k) + " " +
                                tr("pelat diperbaiki — jalankan analisa ulang (F5) karena berat sendiri berubah",
                                   "slabs fixed — re-run the analysis (F5)"));
    }
    if (r.fix_footings && fixes.fix_footings) {
        // Same order as for the slabs: undo step, fix, redesign, then the notice with the count.
        // The mark for previous forces is not set on this path.
        push_undo_keep_results(app.doc);
        const std::size_t k = fixes.fix_footings(app);
        design_project(app.doc, app.results, app.ws, app.session);
        notify(app.session,
               std::to_string(k) + " " + tr("pondasi diperbaiki dan dicek ulang", "footings fixed and re-checked"));
    }
}

// ---------------------------------------------------------------- global-check card

VerdictLine review_verdict_line(const Document& doc, const Results& results) {
    // The full checklist has priority; while it is empty, the seismic notices of the last design
    // run are judged instead. The spans only view these lists and copy nothing.
    const std::vector<ComplianceItem>& all = compliance_checklist(doc, results);
    return global_verdict_line(all.empty() ? std::span<const ComplianceItem>(results.seismic_checklist)
                                           : std::span<const ComplianceItem>(all));
}

RunVerdict results_verdict(const Document& doc, const Results& results) {
    // Without a design there is nothing to judge, so the default verdict is returned and the
    // checklist is not built.
    if (!results.design) return {};
    return run_verdict(*results.design, compliance_checklist(doc, results));
}

// Reduces the checklist to one line by the most serious verdict found. Two items to act on and one
// failure give the failure line with a count of 1, and the other two are not mentioned there.
VerdictLine global_verdict_line(std::span<const ComplianceItem> items) {
    std::size_t fail = 0, action = 0, manual = 0;
    for (const ComplianceItem& i : items) {
        // Each comparison adds 1 when true and 0 when false. The other verdicts change no count
        // and so cannot hold back the passing line.
        fail += i.verdict == ComplianceVerdict::Fail;
        action += i.verdict == ComplianceVerdict::ActionNeeded;
        manual += i.verdict == ComplianceVerdict::ManualCheck;
    }
    if (fail > 0)
        return {std::to_string(fail) + " " +
                    tr("pemeriksaan global gagal — desain elemen di bawah BELUM SAH. Perbaiki sistem/ukuran dulu "
                       "(perbesar kolom/balok, tambah dinding geser), lalu analisa ulang.",
                       "global checks fail — member design below is NOT VALID yet. Fix the system/sizes first, then "
                       "re-analyse."),
                k_global_fail_colour, true};
    // Items needing action or a manual check are not a pass: the member design is not yet to be
    // trusted, so the green line waits for them.
    if (action > 0 || manual > 0) {
        const std::string a = std::to_string(action), m = std::to_string(manual);
        const std::string text =
            english() ? "No global check fails, but " + a + " items need action and " + m +
                            " need manual verification — review them before relying on the member design."
                      : "Tidak ada pemeriksaan global yang gagal, tetapi " + a + " butir perlu tindakan dan " + m +
                            " butir perlu verifikasi manual — tinjau dulu sebelum memakai desain elemen.";
        return {text, k_global_review_colour, false};
    }
    return {tr("Semua pemeriksaan global lulus — desain elemen sah untuk ditinjau.",
               "All global checks pass — member design is valid."),
            k_global_pass_colour, false};
}

namespace {

struct VerdictStyle {
    const char* word;
    const char* word_en;
    std::optional<paint::Rgba> colour;  // none: the theme's weak text colour
};
// The words are screen texts; the report keeps its Indonesian verdict labels.
const std::array<VerdictStyle, 6> k_verdict_styles{{{"LULUS", "PASS", k_global_pass_colour},
                                                    {"TIDAK LULUS", "FAIL", k_global_fail_colour},
                                                    {"PERLU TINDAKAN", "ACTION NEEDED", k_global_review_colour},
                                                    {"VERIFIKASI MANUAL", "MANUAL CHECK", std::nullopt},
                                                    {"INFO", "INFO", std::nullopt},
                                                    {"TIDAK BERLAKU", "N/A", std::nullopt}}};

// The verdict's numeric value is the index into the styles, so both must keep the same order. A
// value past the table falls back to entry 4, the INFO style.
const VerdictStyle& verdict_style(ComplianceVerdict v) {
    const std::size_t k = std::size_t(v);
    return k_verdict_styles[k < k_verdict_styles.size() ? k : 4];
}

}  // namespace

const char* verdict_word(ComplianceVerdict v) { return tr(verdict_style(v).word, verdict_style(v).word_en); }
std::optional<paint::Rgba> verdict_word_colour(ComplianceVerdict v) { return verdict_style(v).colour; }

std::string verdict_hover(const ComplianceItem& item) {
    return clause_label(item.clause, screen_lang()) + " — " + item.requirement + "\n" + item.note;
}

// The cell takes 44 % of the width and never less than the minimum, so in a narrow panel it can
// take a larger share.
float verdict_cell_width(float available) { return std::max(0.44f * available, k_verdict_cell_min); }

// ---------------------------------------------------------------- result display

std::vector<ViewChip> result_view_chips(bool modal) {
    using V = ResultView;
    const auto chip = [](const char* label, V v) { return ViewChip{label, v}; };
    std::vector<ViewChip> chips{chip("Deformasi", V::Deformation),
                                chip("N", V::N),
                                chip("V2", V::V2),
                                chip("V3", V::V3),
                                chip("T", V::T),
                                chip("M2", V::M2),
                                chip("M3", V::M3),
                                chip("Reaksi", V::Reactions)};
    // The mode chip is offered only when there are modal results to show.
    if (modal) chips.push_back(chip(tr("Ragam", "Mode"), V::Mode));
    return chips;
}

// The value of each chip is its index in the names, so "Mx" carries 3 and "Uz" 8. The first chip
// carries no value and turns the contour off. Reordering the names would change which component a
// chip selects.
std::vector<ContourChip> contour_chips() {
    static constexpr std::array<const char*, 9> names{"Nx", "Ny", "Nxy", "Mx", "My", "Mxy", "Vx", "Vy", "Uz"};
    std::vector<ContourChip> chips{{tr("Mati", "Off"), std::nullopt}};
    for (std::size_t k = 0; k < names.size(); ++k) chips.push_back({names[k], k});
    return chips;
}

float clamp_result_scale(float s) {
    // Tested first because clamp would hand a NaN straight back, and the scale would then spoil
    // the drawn shape.
    if (!std::isfinite(s)) return 1.0f;
    return std::clamp(s, k_scale_min, k_scale_max);
}

// Turns the one-based number on screen into an index. With 5 modes, 2.6 rounds to 3 and gives
// index 2, 0 gives 0 and 9 gives 4. Zero modes must return early, since clamp requires its lower
// limit not to exceed the upper one.
std::size_t mode_index_of(double shown, std::size_t n_modes) {
    if (n_modes == 0 || !std::isfinite(shown)) return 0;
    const double n = std::clamp(std::round(shown), 1.0, double(n_modes));
    return std::size_t(n) - 1;
}

std::optional<std::size_t> diagram_button_member(const Selection& s) {
    // Exactly one selected member is needed; with none or several it would be unclear whose
    // diagram to open.
    if (s.frames.size() != 1) return std::nullopt;
    return *s.frames.begin();
}

void open_default_section_cut(Document& doc, Windows& win) { win.section_cut = default_section_cut(doc.project); }

// The names keep the order of the sets, so a position in this list is also the result index that
// analysis_summary_lines takes.
std::vector<std::string> result_set_names(const AnalysisOutput& o) {
    std::vector<std::string> names;
    for (const auto& s : o.analysis_results.sets) names.push_back(s.name);
    return names;
}

// ---------------------------------------------------------------- critical responses and summary

namespace {

QuantityKind critical_unit(CriticalKind k) {
    switch (k) {
        case CriticalKind::MomentPos:
        case CriticalKind::MomentNeg:
            return QuantityKind::Moment;
        case CriticalKind::SpanDeflection:
        case CriticalKind::JointUz:
            return QuantityKind::LengthMm;
        default:
            return QuantityKind::Force;
    }
}

}  // namespace

// Formats each critical response as label, value with unit, and a link to where it occurs. The
// labels are indexed by frame, and a frame past them gets its plain numbered name.
std::vector<CriticalLine> critical_lines(std::span<const CriticalItem> items, std::span<const std::string> labels) {
    std::vector<CriticalLine> out;
    for (const CriticalItem& it : items) {
        CriticalLine line;
        line.label = critical_label(it.kind);
        const auto [f, unit] = format_quantity(critical_unit(it.kind));
        line.value = format_number(it.value * f) + " " + unit;
        // A frame takes precedence over a joint, and only a frame sets line.member. An item with
        // neither has an empty link, apart from its note.
        if (it.frame) {
            const std::size_t m = *it.frame;
            // The position along the member is always printed in metres, whatever length unit the
            // value uses.
            line.link = (m < labels.size() ? labels[m] : member_name("", m)) + " @ " + fixed(it.x, 2) + " m";
            line.member = m;
        } else if (it.joint) {
            // Joints are stored from 0 and shown from 1, as in analysis_summary_lines.
            line.link = "joint " + std::to_string(*it.joint + 1);
        }
        if (!it.note.empty()) line.link += "  (" + it.note + ")";
        out.push_back(std::move(line));
    }
    return out;
}

// Finds the joint with the largest movement in one component by size, over both bounds: an upper
// value of 3 and a lower one of -5 count as 5.
DisplacementPeak largest_displacement(const fea::ResultSet& set, std::size_t component) {
    DisplacementPeak peak;
    const std::size_t n = std::min(fea::upper(set).displacements.size(), fea::lower(set).displacements.size());
    for (std::size_t k = 0; k < n; ++k) {
        const double v = std::max(std::abs(fea::upper(set).displacements[k][component]),
                                  std::abs(fea::lower(set).displacements[k][component]));
        // The strict comparison keeps the first joint when several tie, and leaves the default
        // peak when all values are 0.
        if (v > peak.magnitude) peak = {v, k};
    }
    return peak;
}

std::vector<SummaryLine> analysis_summary_lines(const AnalysisOutput& o, std::size_t result_index) {
    const auto& sets = o.analysis_results.sets;
    // An index past the sets gives no lines at all.
    if (result_index >= sets.size()) return {};
    const fea::ResultSet& s = sets[result_index];
    std::vector<SummaryLine> out;
    const auto [lf, lu] = format_quantity(QuantityKind::Length);
    static constexpr std::array<const char*, 3> names{"max |Ux|", "max |Uy|", "max |Uz|"};
    for (std::size_t c = 0; c < 3; ++c) {
        const DisplacementPeak p = largest_displacement(s, c);
        out.push_back(
            {names[c], format_number(p.magnitude * lf) + " " + lu + "  (joint " + std::to_string(p.joint + 1) + ")"});
    }
    const auto [ff, fu] = format_quantity(QuantityKind::Force);
    // The totals come from the upper bound only, and the equation count and equilibrium error
    // below belong to the whole run, not to the chosen set.
    const fea::Six& t = fea::upper(s).totals;
    out.push_back({"ΣFx, ΣFy, ΣFz", format_number(t[0] * ff) + ", " + format_number(t[1] * ff) + ", " +
                                        format_number(t[2] * ff) + " " + fu});
    out.push_back({tr("Persamaan", "Equations"), std::to_string(o.analysis_results.stats.equations)});
    out.push_back({tr("Galat keseimbangan", "Equilibrium error"), exponent_text(max_equilibrium_error(o), 1)});
    return out;
}

std::vector<std::array<std::string, 4>> modal_participation_rows(const fea::ModalResult& m) {
    std::vector<std::array<std::string, 4>> rows;
    // Limited by both lists and by k_modal_rows, so the last row shows the mass reached by the
    // modes listed, which may be fewer than those computed.
    const std::size_t n = std::min({m.periods.size(), m.mass_ratios.size(), k_modal_rows});
    double ux = 0.0, uy = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        ux += m.mass_ratios[k][0];
        uy += m.mass_ratios[k][1];
        // The two mass columns are running sums: ratios of 0.62 and then 0.21 show 62.0 and then
        // 83.0.
        rows.push_back({std::to_string(k + 1), fixed(m.periods[k], 4), fixed(ux * 100.0, 1), fixed(uy * 100.0, 1)});
    }
    return rows;
}

namespace {

// The first six buttons match result tabs 0 to 5, because press_result_table_button passes their
// index on as the tab. Index 6 differs: as a tab it is the checklist, as a button it opens the
// maximum forces.
constexpr std::array<TableButton, 8> k_table_buttons{{{"Perpindahan", "Displacements"},
                                                      {"Reaksi", "Reactions"},
                                                      {"Gaya elemen", "Element forces"},
                                                      {"Keseimbangan", "Equilibrium"},
                                                      {"Modal", "Modal"},
                                                      {"Gempa & drift", "Seismic & drift"},
                                                      {"Gaya maks. per penampang", "Max forces per section"},
                                                      {"Desain beton", "Concrete design"}}};
constexpr std::size_t k_max_forces_button = 6, k_design_button = 7;

constexpr std::array<TableButton, 8> k_chapters{
    {{"1 Data proyek, peraturan, kriteria", "1 Project data, codes, criteria"},
     {"2 Model, material, penampang", "2 Model, materials, sections"},
     {"3 Pembebanan dan kombinasi", "3 Loads and combinations"},
     {"4 Gempa SNI 1726 dan angin SNI 1727", "4 Seismic and wind"},
     {"5 Hasil analisa (ragam, simpangan, reaksi)", "5 Analysis results"},
     {"6 Desain balok, kolom, SRPMK", "6 Beam, column, SMF design"},
     {"7 Pelat, dinding, pondasi", "7 Slabs, walls, footings"},
     {"8 Kesimpulan dan butir verifikasi", "8 Conclusions and checks"}}};

}  // namespace

std::span<const TableButton> result_table_buttons() { return k_table_buttons; }

// Sends a button to the window it opens; an index above 7 does nothing. The first six only store
// the tab number.
void press_result_table_button(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                               std::size_t k) {
    if (k < k_max_forces_button) {
        win.result_tables = k;
    } else if (k == k_max_forces_button) {
        win.max_forces.open = true;
    } else if (k == k_design_button) {
        // The design is run before its window opens, and the window stays as it was if no design
        // results are present afterwards.
        design_project(doc, results, ws, session);
        if (results.design) win.design_results.open = true;
    }
}

// ---------------------------------------------------------------- report and drawing sheets

std::span<const TableButton> report_chapters() { return k_chapters; }

// An empty sheet index selects the report; show_drawing_sheet sets the index to preview a drawing
// instead.
void show_report_preview(Workspace& ws) { ws.sheet_preview.sheet.reset(); }

void open_report_chooser(ReportWindow& w) { w.report_window = ReportEntry::Pdf; }

const char* drawings_need_design_text() {
    return tr("Gambar kerja dibuat dari hasil desain — jalankan Analisa & Desain (F5).",
              "Drawings come from the design — run F5.");
}

std::vector<std::string> drawing_sheet_titles(App& app) {
    std::vector<std::string> titles;
    if (!app.results.design) return titles;
    // This call is what fills app.drawing_set, so it must come before the set is read. The set is
    // tested afterwards, and the list stays empty if there is none yet.
    cached_drawing_set(app);
    if (app.drawing_set)
        for (const Sheet& s : app.drawing_set->sheets) titles.push_back(s.title);
    return titles;
}

void show_drawing_sheet(Workspace& ws, std::size_t sheet) {
    ws.sheet_preview.sheet = sheet;
    // Asks for a fresh view with each sheet, so that the position and zoom used for the previous
    // one are not carried over.
    ws.sheet_preview.reset_view = true;
    ws.drawing_job.reset();  // a cancelled set is built again
}

void save_drawings_dxf(App& app) { export_drawings_dxf(app); }

void save_drawings_pdf(App& app) { export_drawings_pdf(app); }

}  // namespace tavik
