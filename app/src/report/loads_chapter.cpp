/*
 * Writes chapter 4 of the report by appending HTML to one output string. write_loads sets the
 * order of the sections and hands the roof and the combinations to their own writers, while
 * load_case_rows and svg_slab_load_plan return their results for it to place. Table cells are
 * formatted to text here and must follow the order of the headings passed to report_table with
 * them. Optional sections are left out when the project, the analysis or the options give them
 * nothing to show. The project and the context are read and not changed.
 */
#include "report/loads_chapter.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "project/member_queries.hpp"
#include "report/report_charts.hpp"
#include "report/report_rows.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// A joint counts as lying on a storey when its z is less than 0.1 mm from the level; an exact
// comparison would lose joints whose elevation carries rounding.
constexpr double k_level_tol = 1e-4;  // m
// Looked up by the numeric value of CaseKind, so the order here has to match the enum; a kind
// inserted in the middle of the enum would shift the codes after it.
constexpr const char* k_kind_codes[] = {"DEAD", "SDL", "LIVE", "LR", "FLUID", "WIND", "QUAKE", "OTHER", "RAIN"};

const char* kind_code(CaseKind k) {
    // A kind past the nine entries falls back to "OTHER" instead of reading beyond the table.
    const auto i = std::size_t(k);
    return i < std::size(k_kind_codes) ? k_kind_codes[i] : "OTHER";
}

// Does nothing unless the project has a roof and it is enabled. The reactions come from running
// generate_roof here on the project's own data.
void write_roof(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    if (!p.roof || !p.roof->enabled) return;
    const RoofResult r = generate_roof(p, *p.roof);
    out +=
        "<h3>4.1a Rangka atap dan penutup (berbasis data)</h3><p>Rangka atap tidak dimodelkan; berat sendiri "
        "rangka, penutup, plafon, beban hidup atap, air hujan dan angin pada atap diterapkan ke balok ring "
        "sebagai reaksi kuda-kuda (atap pelana/sandar) atau beban garis tributari 45° (atap perisai). Beban mati "
        "atap masuk ke kasus beban mati tambahan, Lr ke kasus beban hidup atap, R ke kasus hujan, angin ke kasus "
        "WX/WY.</p>";
    TableRows summary;
    for (auto& [name, value] : roof_summary_rows(*p.roof, r)) summary.push_back({name, value});
    report_table(out, {"Besaran", "Nilai"}, std::move(summary), cx.units);
    if (!r.supports.empty()) {
        // One unit serves both the table's caption and the uplift sentence: a line load for a hip
        // roof, a point reaction otherwise.
        const char* unit = r.hip ? "kN/m" : "kN";
        out += fill("<p><b>Reaksi tumpuan kuda-kuda dan gaya angkat angkur ({}; + ke bawah)</b></p>", unit);
        TableRows rows;
        // Starts at zero, so it ends as the most negative uplift or stays 0 when no support lifts.
        // Uplifts of 3.2, -1.5 and -4.0 leave -4.0, which the sentence after the table prints as
        // 4.00.
        double least = 0.0;
        for (const RoofSupportRow& s : r.supports) {
            least = std::min(least, s.uplift);
            // Positive is downwards, so a negative last value is a net lift and gets the
            // "(angkur)" mark. The test uses the unrounded number: -0.004 is marked although its
            // two decimals show zero.
            rows.push_back({fixed(s.x, 2), fixed(s.y, 2), fixed(s.dead, 2), fixed(s.live, 2), fixed(s.rain, 2),
                            fixed(s.wx_vertical, 2) + " / " + fixed(s.wy_vertical, 2),
                            fixed(s.wx_horizontal, 2) + " / " + fixed(s.wy_horizontal, 2),
                            fixed(s.uplift, 2) + (s.uplift < 0.0 ? " (angkur)" : "")});
        }
        report_table(out, {"x (m)", "y (m)", "D", "Lr", "R", "W vertikal X/Y", "W horizontal X/Y", "0,9D + W"},
                     std::move(rows), cx.units);
        if (least < 0.0)
            out += fill(
                "<p>Gaya angkat neto terbesar {} {}: angkur kuda-kuda ke balok ring direncanakan untuk "
                "gaya ini (SNI 1727 §2.3, kombinasi 0,9D + 1,0W).</p>",
                fixed(-least, 2), unit);
        else
            out +=
                "<p>Tidak ada gaya angkat neto pada tumpuan kuda-kuda (0,9D + W ≥ 0); angkur tetap dipasang sesuai "
                "detail.</p>";
    }
    out +=
        "<p class='note'>Batang kuda-kuda direncanakan terpisah (Wizard › Kuda-kuda atap untuk kayu SNI 7973 / baja "
        "SNI 1729; baja ringan oleh pemasok, SNI 7971:2013) dengan reaksi yang sama.</p>";
}

void write_combinations(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    out += "<h3>4.4 Kombinasi pembebanan (SNI 1727:2020 §2.3, §2.4; SNI 1726:2019 §4.2.2, §7.4)</h3>";
    // Seismic parts are told by their origin, not by name or type, because a part may be an
    // envelope or another kind of combination.
    const auto seismic = [](const PCombo& c) { return c.origin == CaseOrigin::SeismicPart; };
    if (std::ranges::any_of(p.combos, seismic)) {
        out +=
            "<p>Pengaruh gempa horizontal dinyatakan sebagai selubung per arah. E_X = selubung ±EX dengan "
            "eksentrisitas tak terduga +e dan −e (SNI 1726 §7.8.4.2) serta respons spektrum arah X bila dipakai; "
            "E_Y sejenis. Dengan demikian satu baris rumus mencakup kedua tanda gempa dan kedua eksentrisitas. "
            "Nilai selubung dihitung per besaran (seperti hasil respons spektrum), sehingga pasangan gaya yang "
            "tidak terjadi bersamaan dapat ikut tergabung — konservatif.</p>";
        const auto [used, reason] = orthogonal_requirement(p);
        out += "<p>Arah ortogonal 100% + 30%: <b>";
        out += used ? "dipakai" : "tidak dipakai";
        out += "</b> — ";
        // The reason is inserted as text between tags, so it goes through append_escaped; a "<" in
        // it would otherwise be read as markup.
        append_escaped(out, reason);
        out += ".</p>";
        TableRows rows;
        for (const PCombo& c : p.combos)
            if (seismic(c))
                rows.push_back({c.name, (c.kind == ComboType::Envelope ? "selubung " : "") + envelope_labels(c.terms)});
        report_table(out, {"Dasar gempa", "Definisi"}, std::move(rows), cx.units);
    }
    append_combo_groups(out, p.combos, cx.units);
    // Seismic envelopes are already explained by the paragraph above, so this note appears only if
    // some other envelope exists.
    if (std::ranges::any_of(p.combos, [&](const PCombo& c) { return c.kind == ComboType::Envelope && !seismic(c); }))
        out +=
            "<p class='note'>ENVELOPE, ENVELOPE LAYAN, dan ENVELOPE Ω0 = nilai maksimum dan minimum dari kombinasi "
            "kelompoknya.</p>";
}

}  // namespace

// Gives one row per load case, in project order. A case without area loads shows "-" as its range
// and a total of 0.0.
TableRows load_case_rows(const Project& p) {
    TableRows rows;
    rows.reserve(p.cases.size());
    for (const PCase& c : p.cases) {
        std::string range = "-";
        double total = 0.0;
        if (!c.area_loads.empty()) {
            // minmax needs a list that is not empty, which the test above ensures. The range
            // covers single loads, not sums per slab: 1.5 and 2.0 on the same slab show as 1.50 –
            // 2.00.
            const auto [lo, hi] = std::ranges::minmax(c.area_loads, {}, &AreaLoad::value);
            range = fixed(lo.value, 2) + " – " + fixed(hi.value, 2);
            // Intensity times area, summed: 20 m² at 2.5 and 10 m² at 4.0 give 50 + 40 = 90.0 kN.
            // A load whose area index is out of range adds nothing to the total.
            for (const AreaLoad& a : c.area_loads)
                if (a.area < p.areas.size()) total += area_of(p, a.area) * a.value;
        }
        rows.push_back({c.name, kind_code(c.kind), c.self_weight == 0.0 ? "-" : "× " + shortest_decimal(c.self_weight),
                        range, fixed(total, 1), std::to_string(c.frame_loads.size()),
                        std::to_string(c.joint_loads.size())});
    }
    return rows;
}

// Measures the level, sums the loads per area, then draws the panels and last the frames, so that
// the panel fills do not cover the frame lines.
std::string svg_slab_load_plan(const Project& p, const PCase& c, double level, std::string_view level_name) {
    // Also checks the index, so a joint accepted by this test can be looked up in p.joints without
    // another check.
    const auto on = [&](std::size_t j) {
        return j < p.joints.size() && std::fabs(p.joints[j].pos.z - level) < k_level_tol;
    };
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    std::size_t n = 0;
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        if (!on(j)) continue;
        ++n;
        x0 = std::min(x0, p.joints[j].pos.x);
        x1 = std::max(x1, p.joints[j].pos.x);
        y0 = std::min(y0, p.joints[j].pos.y);
        y1 = std::max(y1, p.joints[j].pos.y);
    }
    if (n < 2) return {};
    // Loads of the case on the same area are added, so each panel carries one label: 1.5 and 2.0
    // give 3.50 kN/m².
    std::vector<double> load(p.areas.size(), 0.0);
    for (const AreaLoad& a : c.area_loads)
        if (a.area < load.size()) load[a.area] += a.value;
    // One scale for both directions keeps the plan undistorted. A floor of 31 m by 10 m gives
    // min(620 / 31, 320 / 10) = 20 units per metre. The 1e-6 avoids a division by zero when the
    // joints lie on one line.
    const double s = std::min(620.0 / std::max(x1 - x0, 1e-6), 320.0 / std::max(y1 - y0, 1e-6));
    const auto X = [&](const Vec3& q) { return 40.0 + (q.x - x0) * s; };
    // SVG's y axis points down, so y is turned over: the largest y of the level lands at 60, below
    // the title.
    const auto Y = [&](const Vec3& q) { return 60.0 + (y1 - q.y) * s; };
    std::string out;
    out +=
        "<svg xmlns='http://www.w3.org/2000/svg' width='700' height='420' viewBox='0 0 700 420' font-family='Arial' "
        "font-size='10'><rect width='700' height='420' fill='white' stroke='#ccc'/><text x='10' y='16' "
        "font-size='12' font-weight='bold'>Beban pelat kasus ";
    append_escaped(out, c.name);
    out += " — ";
    append_escaped(out, level_name);
    out += "</text>";
    bool loaded = false;
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& area = p.areas[a];
        // Walls and sloping areas have joints off the level and are skipped. The empty test is
        // needed because all_of is true for an empty list and the label below divides by the
        // number of joints.
        if (area.joints.empty() || !std::ranges::all_of(area.joints, on)) continue;
        const bool carries = load[a] > 0.0;
        loaded = loaded || carries;
        out += "<polygon points='";
        double cx = 0.0, cy = 0.0;
        for (std::size_t k = 0; k < area.joints.size(); ++k) {
            const Vec3& q = p.joints[area.joints[k]].pos;
            if (k) out += ' ';
            append_point(out, X(q), Y(q));
            cx += X(q);
            cy += Y(q);
        }
        out += carries ? "' fill='#f6d7a7' stroke='#999'/>" : "' fill='#eef2f7' stroke='#999'/>";
        if (carries) {
            // The label sits at the mean of the corner points; the 4 units added to y lower the
            // baseline so the text looks centred on it.
            const double m = double(area.joints.size());
            out += fill("<text x='{}' y='{}' text-anchor='middle' font-size='11'>{} kN/m²</text>", fixed(cx / m, 1),
                        fixed(cy / m + 4.0, 1), fixed(load[a], 2));
        }
    }
    // Drops the panels already written when none carries a load, so the caller can try each level
    // and append the result unchecked.
    if (!loaded) return {};
    for (const PFrame& f : p.frames) {
        if (!on(f.i) || !on(f.j)) continue;
        const Vec3& a = p.joints[f.i].pos;
        const Vec3& b = p.joints[f.j].pos;
        out += fill("<line x1='{}' y1='{}' x2='{}' y2='{}' stroke='#1f5fa8' stroke-width='1.4'/>", fixed(X(a), 1),
                    fixed(Y(a), 1), fixed(X(b), 1), fixed(Y(b), 1));
    }
    out += "</svg>";
    return out;
}

void write_loads(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    out += "<h3>4.1 Kasus beban</h3>";
    report_table(out,
                 {"Kasus", "Tipe", "Berat sendiri", "Beban area (kN/m², rentang)", "Total beban area (kN)",
                  "Beban elemen", "Beban joint"},
                 load_case_rows(p), cx.units);
    out +=
        "<p class='note'>Beban mati tambahan dan beban hidup ditetapkan perencana sesuai fungsi ruang (SNI 1727:2020 "
        "Tabel 4.3-1). ";
    append_appendix_ref(out, 'B', "Rincian beban per elemen tercantum pada Lampiran {}.",
                        "Rincian beban per elemen tersedia dari model.");
    out += "</p>";
    if (!p.sdl_breakdown.empty()) {
        out += "<p><b>Rincian beban mati tambahan pelat</b></p>";
        TableRows rows;
        double sum = 0.0;
        // The sum row adds unrounded loads and can differ from the printed rows: three items of
        // 0.004 each print as 0.00, and their sum as 0.01.
        for (const SdlItem& s : p.sdl_breakdown) {
            rows.push_back({s.item, fixed(s.load, 2)});
            sum += s.load;
        }
        rows.push_back({"Jumlah", fixed(sum, 2)});
        report_table(out, {"Komponen", "kN/m²"}, std::move(rows), cx.units);
    }
    if (cx.options.figures)
        for (const PCase& c : p.cases) {
            // Plans are drawn for cases of user origin that are not automatic and have area loads.
            if (c.auto_ || c.origin != CaseOrigin::User || c.area_loads.empty()) continue;
            // Starts at index 1, so the first level gets no plan. The names may be fewer than the
            // levels; a level without one leaves that part of the title empty.
            for (std::size_t i = 1; i < cx.levels.size(); ++i)
                out += svg_slab_load_plan(p, c, cx.levels[i], i < cx.level_names.size() ? cx.level_names[i] : "");
        }
    if (!p.wall_notes.empty()) {
        out += "<p><b>Beban dinding, parapet dan air hujan dak (dibuat otomatis oleh Wizard)</b></p><ul>";
        for (const std::string& note : p.wall_notes) {
            out += "<li>";
            append_escaped(out, note);
            out += "</li>";
        }
        out += "</ul>";
    }
    write_roof(out, cx);
    if (p.design.pattern_live)
        out +=
            "<h3>4.2 Beban hidup berpola</h3><p>Untuk setiap kasus beban hidup dengan beban pelat dibuat dua pola "
            "papan catur (panel bersebelahan dan lantai bersebelahan bergantian). Setiap kombinasi yang memuat "
            "beban hidup juga dihitung dengan pola 1 dan pola 2; desain memakai selubung seluruhnya.</p>";
    // This section depends on wind levels in the analysis results, not on the wind settings of the
    // project.
    if (!cx.analysis.wind_levels.empty()) {
        static constexpr const char* k_exposure[] = {"B", "C", "D"};
        out += "<h3>4.3 Beban angin (SNI 1727:2020)</h3>";
        // The exposure index is capped at 2, so a value beyond the table prints as "D" instead of
        // reading outside it.
        out += fill("<p>V = {} m/s, eksposur {}, Kd = {}, Kzt = {}.</p>", fixed(p.wind.v, 1),
                    k_exposure[std::min<std::size_t>(std::size_t(p.wind.exposure), 2)], fixed(p.wind.kd, 2),
                    fixed(p.wind.kzt, 2));
        TableRows rows;
        for (const WindLevel& w : cx.analysis.wind_levels)
            rows.push_back(
                {std::string("W") + w.direction, fixed(w.z, 2), fixed(w.kz, 3), fixed(w.qz, 3), fixed(w.force, 2)});
        report_table(out, {"Arah", "z (m)", "Kz", "qz (kN/m²)", "Gaya lantai (kN)"}, std::move(rows), cx.units);
    }
    write_combinations(out, cx);
}

}  // namespace tavik
