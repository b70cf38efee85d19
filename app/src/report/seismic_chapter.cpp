/*
 * Appends the seismic chapter as HTML to one output string, reading the project, the analysis
 * output and, where present, the design results from the report context. write_seismic_analysis
 * works out the site coefficients once and passes them to the section writers, so the spectrum,
 * the period limit and the stability figures rest on the same values. The equivalent lateral force
 * results are pairs of a direction letter and a result. Storey shears are summed from the last
 * storey to the first, which takes the storeys to be stored from the bottom up.
 */
#include "report/seismic_chapter.hpp"

#include "base/format.hpp"
#include "checks/irregular.hpp"
#include "report/checklist_rows.hpp"
#include "report/report_charts.hpp"
#include "report/report_rows.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

constexpr double k_g = 9.80665;  // m/s², kN to tf
// Both name tables are indexed by the input value cast to a number, so their order must follow
// those values. The lookups clamp to the last entry with 4 and 3; a longer table needs a new clamp
// as well.
constexpr const char* k_site_names[] = {"SA", "SB", "SC", "SD", "SE"};
constexpr const char* k_risk_names[] = {"I", "II", "III", "IV"};

// Returns a pointer into the analysis output, valid only as long as that output lives. It is null
// when the direction was not computed, and stability_coefficient accepts that.
const fea::ElfResult* elf_of(const AnalysisOutput& o, char direction) {
    for (const auto& [d, r] : o.elf)
        if (d == direction) return &r;
    return nullptr;
}

void write_site(std::string& out, const ReportContext& cx, const fea::SiteCoefficients& sc) {
    const SeismicInput& in = cx.project.seismic.input;
    out += "<h3>5.1 Parameter percepatan dan spektrum desain</h3>";
    // SMS and SM1 are multiplied out here from the inputs, while SDS, SD1, T0 and Ts are printed
    // as site_coefficients delivered them.
    report_table(
        out, {"Parameter", "Nilai", "Keterangan"},
        {{"Ss / S1", fixed(in.ss, 3) + " / " + fixed(in.s1, 3) + " g", "peta gempa"},
         {"Kelas situs", k_site_names[std::min<std::size_t>(std::size_t(in.site), 4)], "§5.3"},
         {"Fa / Fv", fixed(sc.fa, 3) + " / " + fixed(sc.fv, 3), "Tabel 6, 7"},
         {"SMS = Fa·Ss / SM1 = Fv·S1", fixed(sc.fa * in.ss, 3) + " / " + fixed(sc.fv * in.s1, 3) + " g", "§6.2"},
         {"SDS = ⅔SMS / SD1 = ⅔SM1", fixed(sc.sds, 3) + " / " + fixed(sc.sd1, 3) + " g", "§6.3"},
         {"T0 / Ts / TL", fixed(sc.t0, 3) + " / " + fixed(sc.ts, 3) + " / " + fixed(in.tl, 1) + " s", "§6.4"},
         {"Kategori risiko / Ie",
          std::string(k_risk_names[std::min<std::size_t>(std::size_t(in.risk), 3)]) + " / " + shortest_decimal(sc.ie),
          "Tabel 3, 4"},
         {"KDS", std::string(1, sc.sdc), "§6.5"}},
        cx.units);
    // The markers on the spectrum are the periods printed as "T dipakai" in section 5.3, not the
    // modal periods.
    std::vector<std::pair<char, double>> periods;
    for (const auto& [d, r] : cx.analysis.elf) periods.emplace_back(d, r.t);
    // The 4.0 matches the right end of the chart's period axis. The chart does not clip its curve,
    // so a longer spectrum would run out of the frame.
    out += svg_spectrum_chart(fea::design_spectrum(sc, 4.0, 160), periods);
}

void write_elf(std::string& out, const ReportContext& cx, const fea::SiteCoefficients& sc) {
    const SeismicInput& in = cx.project.seismic.input;
    const bool mks = cx.units == DisplayUnits::MKS;
    // The paragraph below is plain text and has to be converted here: 98.0665 kN prints as 10.0
    // tf. The table further down keeps its kN values and hands the unit setting to report_table.
    const double to_unit = mks ? 1.0 / k_g : 1.0;
    const char* unit = mks ? "tf" : "kN";
    out += "<h3>5.3 Periode fundamental dan geser dasar statik ekivalen</h3>";
    for (const auto& [d, r] : cx.analysis.elf) {
        out += fill(
            "<p><b>Arah {}</b>: Ta = Ct·hn^x = {} × {}^{} = {} s; Cu·Ta = {} s; T dipakai = {} s; "
            "Cs = {}; W = {} {}; V = Cs·W = {} {}; k = {}.</p>",
            d, fixed(in.ct, 4), fixed(r.hn, 2), fixed(in.x, 2), fixed(r.ta, 3),
            fixed(fea::cu_coefficient(sc) * r.ta, 3), fixed(r.t, 3), fixed(r.cs, 4), fixed(r.weight * to_unit, 1), unit,
            fixed(r.base_shear * to_unit, 1), unit, fixed(r.k, 2));
        TableRows rows(r.stories.size());
        double v = 0.0;
        // Runs from the top storey down so that v is the shear including the storey's own force,
        // while rows[i] keeps the stored order. Forces of 10, 20 and 30 kN from the bottom up give
        // Vx of 60, 50 and 30. The decrement inside the condition also copes with an empty list.
        for (std::size_t i = r.stories.size(); i-- > 0;) {
            const fea::ElfStory& s = r.stories[i];
            v += s.force;
            // The height is held at zero or above because a negative base with a fractional
            // exponent k would give NaN.
            rows[i] = {fixed(s.z, 2),   fixed(s.weight, 1), fixed(s.weight * std::pow(std::max(s.z, 0.0), r.k), 1),
                       fixed(s.cvx, 4), fixed(s.force, 2),  fixed(v, 2)};
        }
        report_table(out, {"z (m)", "Wx (kN)", "Wx·hx^k", "Cvx", "Fx (kN)", "Vx (kN)"}, std::move(rows), cx.units);
    }
}

void write_modes(std::string& out, const ReportContext& cx) {
    const std::optional<fea::ModalResult>& modal = cx.analysis.analysis_results.modal;
    if (!modal) return;
    out += "<h3>5.4 Ragam getar dan partisipasi massa</h3>";
    TableRows rows;
    std::array<double, 4> sum{};
    // A mode can have a period but no mass ratios; it then counts as zero and its row is still
    // printed.
    const auto ratio = [&](std::size_t m, std::size_t k) {
        return m < modal->mass_ratios.size() ? modal->mass_ratios[m][k] : 0.0;
    };
    for (std::size_t m = 0; m < modal->periods.size(); ++m) {
        // Sums before the row is written, so each row includes its own mode: ratios of 0.62 and
        // 0.11 print as 62.00 and then 73.00. Component 2 is summed too but has no column; Rz is
        // component 3.
        for (std::size_t k = 0; k < 4; ++k) sum[k] += ratio(m, k);
        rows.push_back({std::to_string(m + 1), fixed(modal->periods[m], 4), fixed(100 * ratio(m, 0), 2),
                        fixed(100 * ratio(m, 1), 2), fixed(100 * ratio(m, 3), 2), fixed(100 * sum[0], 2),
                        fixed(100 * sum[1], 2), fixed(100 * sum[3], 2)});
    }
    report_table(out, {"Ragam", "T (s)", "Ux %", "Uy %", "Rz %", "ΣUx %", "ΣUy %", "ΣRz %"}, std::move(rows), cx.units);
    if (!cx.options.figures) return;
    for (std::size_t m = 0; m < std::min<std::size_t>(3, modal->periods.size()); ++m) {
        // A mode without a stored shape is passed over and not replaced by a later one, so fewer
        // than three figures may appear.
        if (m >= modal->mode_shapes.size() || modal->mode_shapes[m].empty()) continue;
        const auto& shape = modal->mode_shapes[m];
        // The callback holds the shape by reference, which is enough because the shape belongs to
        // the modal result and outlives the call.
        svg_iso_diagram(out,
                        fill("Ragam {} — T = {} s (Ux {}%, Uy {}%, Rz {}%)", m + 1, fixed(modal->periods[m], 4),
                             fixed(100 * ratio(m, 0), 1), fixed(100 * ratio(m, 1), 1), fixed(100 * ratio(m, 3), 1)),
                        cx.project, [&shape](std::size_t j) { return mode_shape_point(shape, j); });
    }
}

void write_checks(std::string& out, const ReportContext& cx) {
    out += "<h3>5.6 Ketidakberaturan, redundansi, dan torsi</h3>";
    report_table(out, {"Pasal", "Pemeriksaan", "Hasil", "Batas", "Status"}, seismic_check_rows(cx.checklist), cx.units);
    for (const TorsionAmplification& t : cx.analysis.torsion) {
        // Without storeys neither the formula paragraph nor an empty table is written for the
        // direction.
        if (t.stories.empty()) continue;
        out += fill(
            "<p><b>Faktor pembesaran torsi Ax arah {}</b> (§7.8.4.3): Ax = (δmaks / 1,2δrata)², 1 ≤ Ax ≤ 3, "
            "dari kasus ±e.</p>",
            t.direction);
        TableRows rows;
        // Displacements are scaled from metres to millimetres, and Ax is printed as stored, not
        // worked out again. By the printed formula, 12 mm against an average of 8 mm gives (12 /
        // 9.6)² = 1.563.
        for (const StoryAx& s : t.stories)
            rows.push_back(
                {fixed(s.z, 2), fixed(s.delta_max * 1000.0, 2), fixed(s.delta_avg * 1000.0, 2), fixed(s.ax, 3)});
        report_table(out, {"z (m)", "δmaks (mm)", "δrata (mm)", "Ax"}, std::move(rows), cx.units);
    }
}

void write_drift(std::string& out, const ReportContext& cx, const fea::SiteCoefficients& sc) {
    // Drift rows come from the design when it has run and are computed from the result sets
    // otherwise. The computed rows need a named variable because the reference below may bind to
    // them for the rest of the function.
    const std::vector<DriftRow> computed =
        cx.design ? std::vector<DriftRow>() : storey_drift_rows(cx.project, cx.analysis.analysis_results.sets);
    const std::vector<DriftRow>& drift = cx.design ? cx.design->drift : computed;
    if (drift.empty()) return;
    out +=
        "<h3>5.7 Simpangan antar tingkat (§7.8.6, §7.12.1) dan stabilitas (§7.8.7)</h3><p>Δ = Cd·(δxe,atas − "
        "δxe,bawah)/Ie. θ = Px·Δ·Ie/(Vx·hsx·Cd).</p>";
    TableRows rows;
    for (const DriftRow& r : drift) {
        // The direction is read from the last letter of the case name: "RSX" gives X, and a name
        // with another ending, or an empty one, counts as Y.
        const char dir = !r.case_.empty() && r.case_.back() == 'X' ? 'X' : 'Y';
        const std::optional<double> theta =
            stability_coefficient(r, elf_of(cx.analysis, dir), cx.project.seismic.input.cd, sc.ie);
        // A drift equal to the limit passes. The comparison is false for NaN, so a missing number
        // shows as failed, not as passed.
        rows.push_back({r.case_, fixed(r.z, 2), fixed(r.height, 2), fixed(r.disp_mm, 2), fixed(r.drift_mm, 2),
                        fixed(r.allow_mm, 2), theta ? fixed(*theta, 4) : "-",
                        r.allow_mm >= r.drift_mm ? "OK" : "TIDAK OK"});
    }
    report_table(out, {"Kasus", "z (m)", "hsx (m)", "δxe (mm)", "Δ (mm)", "Δa (mm)", "θ", "Status"}, std::move(rows),
                 cx.units);
    if (!cx.options.figures) return;
    const double base = cx.levels.empty() ? 0.0 : cx.levels.front();
    // The names must equal the case names of the drift rows exactly. A case not listed here still
    // appears in the table but gets no curve.
    static constexpr std::pair<const char*, const char*> k_series[] = {
        {"EX", "#1f6fb2"}, {"EY", "#2a9d5b"}, {"RSX", "#7b4fc9"}, {"RSY", "#d07a10"}};
    std::vector<ChartSeries> series;
    for (const auto& [name, colour] : k_series) {
        // Each curve starts at zero drift on the first level, so a series needs more than this one
        // point before it is drawn.
        ChartSeries s{name, colour, {{0.0, base}}};
        for (const DriftRow& r : drift)
            if (r.case_ == name) s.points.emplace_back(r.drift_mm, r.z);
        if (s.points.size() > 1) series.push_back(std::move(s));
    }
    std::optional<std::vector<std::pair<double, double>>> limit;
    // The limit is drawn from the EX rows alone, with two points per storey to make a vertical
    // step: z = 8, height 4 and 80 mm give (80, 4) and (80, 8). Without EX rows it stays unset and
    // no limit is passed on.
    for (const DriftRow& r : drift) {
        if (r.case_ != "EX") continue;
        if (!limit) limit.emplace();
        limit->emplace_back(r.allow_mm, r.z - r.height);
        limit->emplace_back(r.allow_mm, r.z);
    }
    out += report_line_chart("Simpangan antar tingkat Δ (mm) terhadap elevasi", "Δ (mm)", series, limit);
    std::vector<ChartSeries> shear;
    const bool mks = cx.units == DisplayUnits::MKS;
    for (const auto& [d, r] : cx.analysis.elf) {
        ChartSeries s{d == 'X' ? "Vx arah X" : "Vy arah Y", d == 'X' ? "#1f6fb2" : "#2a9d5b", {}};
        double v = 0.0;
        for (std::size_t i = r.stories.size(); i-- > 0;) {
            // One point before and one after adding the storey force draw the shear as a
            // staircase. Forces of 30 at z = 8 and 20 at z = 4 give (0, 8), (30, 8), (30, 4), (50,
            // 4), and the last value is then carried down to the base.
            s.points.emplace_back(to_mks_force(v, cx.units), r.stories[i].z);
            v += r.stories[i].force;
            s.points.emplace_back(to_mks_force(v, cx.units), r.stories[i].z);
        }
        s.points.emplace_back(to_mks_force(v, cx.units), base);
        shear.push_back(std::move(s));
    }
    out +=
        mks ? report_line_chart("Geser tingkat statik ekivalen (tf) terhadap elevasi", "V (tf)", shear, std::nullopt)
            : report_line_chart("Geser tingkat statik ekivalen (kN) terhadap elevasi", "V (kN)", shear, std::nullopt);
}

}  // namespace

// Sums force and weight over the storeys from the row's elevation up, then applies the θ formula
// printed in section 5.7, with the drift turned from mm to m. For Px = 6000, Vx = 400, Δ = 20 mm,
// height 4, Cd = 5.5 and Ie = 1 it gives 120 / 8800 = 0.0136. cd must not be zero.
std::optional<double> stability_coefficient(const DriftRow& row, const fea::ElfResult* elf, double cd, double ie) {
    if (!elf) return std::nullopt;
    double vx = 0.0, px = 0.0;
    for (const fea::ElfStory& s : elf->stories)
        if (s.z >= row.z - 1e-6) {
            vx += s.force;
            px += s.weight;
        }
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(vx > 1e-9) || !(row.height > 0.0)) return std::nullopt;
    return px * (row.drift_mm / 1000.0) * ie / (vx * row.height * cd);
}

std::string svg_spectrum_chart(std::span<const fea::SpectrumPoint> spectrum,
                               std::span<const std::pair<char, double>> periods) {
    // Starting at 0.1 keeps the vertical scale above zero for an empty or all-zero spectrum, since
    // Y divides by samax.
    double top = 0.1;
    for (const auto& pt : spectrum) top = std::max(top, pt.second);
    const double samax = 1.1 * top;
    // These two mappings fix the plot area: 0 to 4 s spans x = 56 to 744, and 0 to samax spans y =
    // 260 to 16, upside down because SVG counts y downwards. The grid lines below repeat these
    // edges as literal text and must change with them.
    const auto X = [](double t) { return 56.0 + 172.0 * t; };
    const auto Y = [&](double sa) { return 16.0 + 244.0 * (1.0 - sa / samax); };
    std::string out;
    out.reserve(4096 + 24 * spectrum.size());
    out +=
        "<svg xmlns='http://www.w3.org/2000/svg' width='760' height='300' viewBox='0 0 760 300' font-family='Arial' "
        "font-size='11'><rect width='760' height='300' fill='white'/>";
    for (int k = 0; k <= 8; ++k) {
        const double x = X(0.5 * k);
        out += fill(
            "<line x1='{0}' y1='260.0' x2='{0}' y2='16.0' stroke='#ddd'/><text x='{0}' y='276.0' "
            "text-anchor='middle'>{1}</text>",
            fixed(x, 1), fixed(0.5 * k, 1));
    }
    for (int j = 0; j <= 5; ++j) {
        const double sa = samax * j / 5.0, y = Y(sa);
        out += fill(
            "<line x1='56.0' y1='{0}' x2='744.0' y2='{0}' stroke='#eee'/><text x='50.0' y='{1}' "
            "text-anchor='end'>{2}</text>",
            fixed(y, 1), fixed(y + 4.0, 1), fixed(sa, 2));
    }
    out += "<polyline points='";
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        if (k) out += ' ';
        append_point(out, X(spectrum[k].first), Y(spectrum[k].second));
    }
    out += "' fill='none' stroke='#1d4e89' stroke-width='2'/>";
    // a period's label stacks under an earlier one less than a label's width (11 px type, about
    // 80 px) to the left or right, so that equal or close periods do not print over each other
    std::vector<std::pair<double, double>> labels;  // x, y of the labels drawn
    for (const auto& [d, t] : periods) {
        // The test also drops a NaN period, which would otherwise put invalid coordinates into the
        // SVG.
        if (!(t > 0.0 && t < 4.0)) continue;
        const double x = X(t);
        double y = 28.0;
        // Comparing y for equality is exact here because each value is 28 plus whole steps of 14.
        // Periods of 0.8 and 0.9 s lie 17.2 px apart, so the second label moves down to y = 42.
        while (std::any_of(labels.begin(), labels.end(),
                           [&](const auto& l) { return std::abs(l.first - x) < 90.0 && l.second == y; }))
            y += 14.0;
        labels.emplace_back(x, y);
        out += fill(
            "<line x1='{0}' y1='260.0' x2='{0}' y2='16.0' stroke='#b3261e' stroke-dasharray='4 3'/>"
            "<text x='{1}' y='{4}' fill='#b3261e'>T{2} = {3} s</text>",
            fixed(x, 1), fixed(x + 4.0, 1), d, fixed(t, 3), fixed(y, 1));
    }
    out +=
        "<text x='400.0' y='296.0' text-anchor='middle'>Periode T (detik)</text><text x='14.0' y='150.0' "
        "transform='rotate(-90 14.0 150.0)' text-anchor='middle'>Sa (g)</text></svg>";
    return out;
}

void write_seismic_analysis(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    // The chapter always has some text: with the seismic input switched off this paragraph
    // replaces all sections, and no coefficients are computed.
    if (!p.seismic.enabled) {
        out +=
            "<p>Analisis gempa tidak diaktifkan pada model ini. Untuk bangunan gedung, beban gempa SNI 1726:2019 "
            "wajib diperhitungkan kecuali dikecualikan oleh pasal 1 standar tersebut.</p>";
        return;
    }
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    write_site(out, cx, sc);
    const SeismicInput& in = p.seismic.input;
    out += "<h3>5.2 Sistem struktur dan faktor desain</h3>";
    report_table(out, {"Sistem", "R", "Ω0", "Cd", "ρ"},
                 {{p.seismic.system, shortest_decimal(in.r), shortest_decimal(in.omega0), shortest_decimal(in.cd),
                   shortest_decimal(in.rho)}},
                 cx.units);
    write_elf(out, cx, sc);
    write_modes(out, cx);
    // Section numbers are literal text, so when this section or the modal one is left out the
    // later headings keep their numbers.
    if (!cx.analysis.spectral_scale.empty()) {
        out += "<h3>5.5 Skala respons spektrum (§7.9.1.4.1)</h3>";
        TableRows rows;
        for (const auto& [name, f] : cx.analysis.spectral_scale)
            rows.push_back({name, fixed(f, 3), "Vt diskalakan ≥ 100% V statik"});
        report_table(out, {"Kasus", "Faktor skala", "Keterangan"}, std::move(rows), cx.units);
    }
    write_checks(out, cx);
    write_drift(out, cx, sc);
}

}  // namespace tavik
