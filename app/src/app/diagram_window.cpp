/*
 * Turns stored analysis results into what the section cut and member force windows show: rows of
 * formatted text and painted diagrams. Values stay in base units until the last step, where
 * `format_quantity` supplies the factor and unit label for the current display settings, so
 * headers and cells follow the same setting. For a member, `member_diagram` first gathers views of
 * its stations and forces, and the painter, deflection line and station table then read that one
 * struct. Sets that are not single-valued carry a maxima and a minima half, and the functions that
 * show forces branch on this.
 */
#include "app/diagram_window.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/critical.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

namespace {

// The first part of the pair multiplies metres into the display unit, the second is the unit text;
// `length_text` gives the number alone, so callers append the unit where they need it.
double length_factor() { return format_quantity(QuantityKind::Length).first; }

std::string length_text(double m) { return format_number(m * length_factor()); }

}  // namespace

// ---------------------------------------------------------------- section cut window

std::vector<QuickCutButton> quick_cut_buttons(const Project& p, std::size_t axis) {
    std::vector<QuickCutButton> out;
    // On axis 2 the button shows the key k that comes with the plane, on the other axes its
    // coordinate. The coordinate itself stays in metres for the cut, whatever unit the text uses.
    for (const auto& [k, c] : quick_cut_planes(p, axis))
        out.push_back(
            {axis == 2 ? std::string(tr("antar lantai", "storey")) + " " + std::to_string(k) : length_text(c), c});
    return out;
}

// The factors are fetched once per row. The cell order must match `cut_table_header`, whose empty
// first cell stands over the row label.
std::array<std::string, 6> force_row_cells(const CutRow& r) {
    const double f = format_quantity(QuantityKind::Force).first, m = format_quantity(QuantityKind::Moment).first;
    return {format_number(r.force.x * f),  format_number(r.force.y * f),  format_number(r.force.z * f),
            format_number(r.moment.x * m), format_number(r.moment.y * m), format_number(r.moment.z * m)};
}

std::array<std::string, 7> cut_table_header() {
    const std::string f = " [" + format_quantity(QuantityKind::Force).second + "]";
    const std::string m = " [" + format_quantity(QuantityKind::Moment).second + "]";
    return {"", "Fx" + f, "Fy" + f, "Fz" + f, "Mx" + m, "My" + m, "Mz" + m};
}

// Builds one block of rows per half. The blocks only point into `range`, so it has to outlive the
// loop. A signed set reads `range.max` alone and gets no prefix.
CutTable cut_result_table(const AnalysisOutput& o, const fea::ResultSet& s, std::size_t axis, double coordinate,
                          std::span<const std::string> labels) {
    const CutRange range = section_cut_range(o, s, axis, coordinate, labels);
    struct Block {
        const CutResult* cut;
        const char* prefix;
    };
    std::vector<Block> blocks{{&range.max, ""}};
    if (s.kind != fea::ResultKind::Signed) blocks = {{&range.max, "max "}, {&range.min, "min "}};
    CutTable t;
    for (const Block& b : blocks) {
        const CutResult& c = *b.cut;
        t.rows.push_back({std::string(b.prefix) + tr("Elemen rangka", "Frame members") + " (" +
                              std::to_string(c.members.size()) + ")",
                          false, force_row_cells(c.frames)});
        // Without shells in the cut this row is left out, so a block has two or three rows;
        // callers cannot rely on fixed row positions.
        if (c.shell_count > 0)
            t.rows.push_back({std::string(b.prefix) + "Shell (" + std::to_string(c.shell_count) + ")", false,
                              force_row_cells(c.shells)});
        t.rows.push_back({std::string(b.prefix) + "Total", true, force_row_cells(c.total)});
    }
    // One reference line serves both blocks, taken from the maxima half.
    const Vec3 reference = range.max.reference;
    t.reference_line = std::string(tr("Titik acuan momen", "Moment reference")) + ": (" + length_text(reference.x) +
                       ", " + length_text(reference.y) + ", " + length_text(reference.z) + ") " +
                       format_quantity(QuantityKind::Length).second;
    return t;
}

// A signed set is cut once and each member gives one row. Otherwise the rows come in pairs, max
// then min of the same index, so three members give six rows.
std::vector<CutTableRow> cut_breakdown_rows(const AnalysisOutput& o, const fea::ResultSet& s, std::size_t axis,
                                            double coordinate, std::span<const std::string> labels) {
    std::vector<CutTableRow> out;
    if (s.kind == fea::ResultKind::Signed) {
        for (const CutRow& m : section_cut_forces(o, fea::upper(s), axis, coordinate, std::nullopt, labels).members)
            out.push_back({m.label, false, force_row_cells(m)});
        return out;
    }
    const CutRange range = section_cut_range(o, s, axis, coordinate, labels);
    // The loop stops at the shorter list, so a row is never written without its partner.
    for (std::size_t m = 0; m < range.max.members.size() && m < range.min.members.size(); ++m) {
        out.push_back({"max " + range.max.members[m].label, false, force_row_cells(range.max.members[m])});
        out.push_back({"min " + range.min.members[m].label, false, force_row_cells(range.min.members[m])});
    }
    return out;
}

// ---------------------------------------------------------------- member force diagrams

namespace {

// The order is that of the entries in `fea::Six`: index c picks the name here and the value in
// `forces[k][c]`. `component_quantity` relies on it too, the first three being forces and the rest
// moments.
constexpr std::array<const char*, 6> k_components{"N", "V2", "V3", "T", "M2", "M3"};

QuantityKind component_quantity(std::size_t c) { return c < 3 ? QuantityKind::Force : QuantityKind::Moment; }

paint::Rgba diagram_text_colour(bool dark) {
    return dark ? paint::Rgba{220, 228, 240, 255} : paint::Rgba{30, 40, 60, 255};
}

// One drawn series: its forces and colour.
struct Series {
    std::span<const fea::Six> forces;
    paint::Rgba colour;
};

// The maxima come first and the minima are painted over them. Empty minima mean a single-valued
// set, which gives one series.
std::vector<Series> drawn_series(const MemberDiagram& d) {
    std::vector<Series> out{{d.maxima, k_diagram_max}};
    if (!d.minima.empty()) out.push_back({d.minima, k_diagram_min});
    return out;
}

}  // namespace

// Two diagrams share the row, each giving up 8 points; 900 available gives 442, while 300 would
// give 142 and is raised to 200.
float diagram_width(float available) { return std::max(0.5f * available - 8.0f, 200.0f); }

// The result holds spans into the analysis output, not copies, so it must be dropped before that
// output is replaced. Forces or stations absent for this member leave their span empty, which the
// readers below treat as zero points.
std::optional<MemberDiagram> member_diagram(const AnalysisOutput& o, std::size_t member, std::size_t set) {
    const fea::FeModel& m = o.model;
    const fea::AnalysisResults& r = o.analysis_results;
    if (member >= m.frames.size() || set >= r.sets.size()) return std::nullopt;
    const fea::FeMember& f = m.frames[member];
    if (f.i >= m.joints.size() || f.j >= m.joints.size()) return std::nullopt;
    const fea::ResultSet& s = r.sets[set];
    MemberDiagram d;
    d.length = norm(m.joints[f.j].pos - m.joints[f.i].pos);
    if (member < r.stations.size()) d.stations = r.stations[member];
    if (member < fea::upper(s).member_forces.size()) d.maxima = fea::upper(s).member_forces[member];
    if (s.kind != fea::ResultKind::Signed && member < s.min.member_forces.size())
        d.minima = s.min.member_forces[member];
    return d;
}

const char* diagram_component_name(std::size_t c) { return k_components[std::min<std::size_t>(c, 5)]; }

void paint_member_diagram(paint::Painter& p, Box r, const MemberDiagram& d, std::size_t c, bool dark) {
    c = std::min<std::size_t>(c, 5);
    const paint::Rgba ink = diagram_text_colour(dark);
    paint::rect(p, {r.x0, r.y0}, {r.x1, r.y1}, 4.0f,
                dark ? paint::Rgba{22, 28, 38, 255} : paint::Rgba{244, 247, 251, 255}, std::nullopt);

    const std::vector<Series> series = drawn_series(d);
    // The largest magnitude over both series sets one common scale, so the halves can be compared.
    // The tiny start value keeps the later division defined when all forces are zero.
    double w = 1e-9;
    for (const Series& s : series)
        for (std::size_t k = 0; k < std::min(d.stations.size(), s.forces.size()); ++k)
            if (!std::isnan(s.forces[k][c])) w = std::max(w, std::abs(s.forces[k][c]));

    const float x0 = r.x0 + 40.0f, x1 = r.x1 - 40.0f;
    const float band_top = r.y0 + 34.0f, band_bottom = r.y1 - 14.0f;
    // In a box 130 points high the band runs from 34 to 116, the baseline lies at 75 and the
    // largest value reaches 37 points from it.
    const float yb = 0.5f * (band_top + band_bottom);
    const float hh = 0.5f * (band_bottom - band_top) - 4.0f;
    paint::line(p, {x0, yb}, {x1, yb}, {1.0f, k_diagram_baseline});
    const auto [factor, unit] = format_quantity(component_quantity(c));
    paint::text(p, {r.x0 + 6.0f, r.y0 + 3.0f}, paint::Anchor::LeftTop, std::string(k_components[c]) + " [" + unit + "]",
                12.0f, ink);

    const double span = std::max(d.length, 1e-9);
    // Positive values go up, hence the minus, as y grows downwards. A NaN is drawn on the baseline
    // so that the line stays connected, but it takes no part in the scale or the extremes.
    const auto point = [&](double xs, double v) {
        const double shown = std::isnan(v) ? 0.0 : v;
        return paint::Pt{float(x0 + xs / span * (x1 - x0)), float(yb - shown / w * hh)};
    };
    struct Extreme {
        double value = 0.0, x = 0.0;
        bool set = false;
    };
    Extreme top, bottom;
    for (const Series& s : series) {
        const std::size_t n = std::min(d.stations.size(), s.forces.size());
        if (n == 0) continue;
        for (std::size_t k = 0; k + 1 < n; ++k)
            paint::line(p, point(d.stations[k], s.forces[k][c]), point(d.stations[k + 1], s.forces[k + 1][c]),
                        {1.8f, s.colour});
        const paint::Pt first = point(d.stations[0], s.forces[0][c]),
                        last = point(d.stations[n - 1], s.forces[n - 1][c]);
        paint::dashed(p, {{first.x, yb}, first}, 3.0f, 3.0f, {1.0f, s.colour});
        paint::dashed(p, {{last.x, yb}, last}, 3.0f, 3.0f, {1.0f, s.colour});
        for (std::size_t k = 0; k < n; ++k) {
            const double v = s.forces[k][c];
            if (std::isnan(v)) continue;
            if (!top.set || v > top.value) top = {v, d.stations[k], true};
            if (!bottom.set || v < bottom.value) bottom = {v, d.stations[k], true};
        }
    }
    // An extreme of at most 2 % of the scale is not marked: with a peak of 100, a smallest value
    // of −1.5 gets no label.
    for (const Extreme& e : {top, bottom}) {
        if (!e.set || !(std::abs(e.value) > 0.02 * w)) continue;
        const paint::Pt at = point(e.x, e.value);
        paint::circle(p, at, 3.0f, k_diagram_extreme, std::nullopt);
        // The inner max keeps the upper bound from falling below the lower one in a narrow box,
        // which `std::clamp` requires.
        const float lx = std::clamp(at.x, x0 + 20.0f, std::max(x1 - 20.0f, x0 + 20.0f));
        const bool up = e.value >= 0.0;
        paint::text(p, {lx, up ? at.y - 4.0f : at.y + 4.0f},
                    up ? paint::Anchor::CenterBottom : paint::Anchor::CenterTop,
                    format_number(e.value * factor) + " @ " + length_text(e.x), 10.5f, ink);
    }
}

// A member or section index out of range leaves the name empty and the length is still shown.
std::string diagram_heading(const Project& p, std::size_t member, double length) {
    std::string name;
    if (member < p.frames.size() && p.frames[member].section < p.sections.size())
        name = p.sections[p.frames[member].section].name;
    return name + " · L = " + length_text(length) + " " + format_quantity(QuantityKind::Length).second;
}

// The deflection is worked out from the maxima only. For a 6 m member and 0.003 m, the line reads
// 3 mm and L/2000; a deflection of practically zero makes the ratio infinite instead of dividing
// by it.
std::string span_deflection_line(const AnalysisOutput& o, std::size_t member, const MemberDiagram& d) {
    const MemberDeflection m = member_deflection(o.model, d.stations, d.maxima, member);
    // a sag reads in mm when lengths are shown in metres
    const bool metres = length_unit % 3 == 0;
    const auto [mm_factor, mm_unit] =
        metres ? std::pair<double, std::string>{1.0, "mm"} : format_quantity(QuantityKind::LengthMm);
    const double ratio = m.delta <= 1e-9 ? std::numeric_limits<double>::infinity() : d.length / m.delta;
    const std::string unit = format_quantity(QuantityKind::Length).second;
    return std::string(tr("Lendutan bentang (terhadap garis tumpuan)", "Span deflection (relative to the chord)")) +
           ": " + format_number(m.delta * 1000.0 * mm_factor) + " " + mm_unit + " @ " + length_text(m.x) + " " + unit +
           "   (L/" + fixed(ratio, 0) + ")";
}

std::array<std::string, 7> station_table_header() {
    std::array<std::string, 7> h;
    h[0] = "x [" + format_quantity(QuantityKind::Length).second + "]";
    for (std::size_t c = 0; c < 6; ++c)
        h[c + 1] = std::string(k_components[c]) + " [" + format_quantity(component_quantity(c)).second + "]";
    return h;
}

std::vector<std::array<std::string, 7>> station_table_rows(const MemberDiagram& d) {
    std::vector<std::array<std::string, 7>> out;
    const std::size_t n = std::min(d.stations.size(), d.maxima.size());
    for (std::size_t k = 0; k < n; ++k) {
        std::array<std::string, 7> row;
        row[0] = length_text(d.stations[k]);
        for (std::size_t c = 0; c < 6; ++c) {
            double v = d.maxima[k][c];
            // The sign survives the choice: maximum 40 and minimum −65 show −65. On equal
            // magnitudes the maximum stays, and stations beyond the minima use the maximum alone.
            if (k < d.minima.size() && std::abs(d.minima[k][c]) > std::abs(v)) v = d.minima[k][c];
            row[c + 1] = format_number(v * format_quantity(component_quantity(c)).first);
        }
        out.push_back(row);
    }
    return out;
}

}  // namespace tavik
