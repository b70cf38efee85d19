// Index: beam section · column section · interaction diagram.
#include "report/concrete_sketches.hpp"

#include "base/format.hpp"
#include "design/rccolumn.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Ends inside the open width attribute, so whoever uses it must append the width number and then
// the closing quote. Both section drawings do so, while the interaction diagram has a fixed size
// and writes its own tag.
constexpr const char* k_svg_open = "<svg xmlns='http://www.w3.org/2000/svg' width='";

std::string d1(double x) { return fixed(x, 1); }

void append_circle(std::string& out, double x, double y, double r) {
    out += "<circle cx='" + d1(x) + "' cy='" + d1(y) + "' r='" + d1(r) + "' fill='#1d4e89'/>";
}

// tail goes into the tag unescaped, so it must already be well-formed SVG attributes such as the
// stroke colour.
void append_line(std::string& out, double x1, double y1, double x2, double y2, const char* tail) {
    out += "<line x1='" + d1(x1) + "' y1='" + d1(y1) + "' x2='" + d1(x2) + "' y2='" + d1(y2) + "' " + tail + "/>";
}

}  // namespace

// ---------------------------------------------------------------- beam section

void append_beam_section_svg(std::string& out, const BeamType& type, const BeamDesign& beam, double cover_beam,
                             std::string_view stirrup_symbol) {
    const double extent = std::max(beam.b, beam.h);
    // The longer side is scaled to 220 px: a 300 × 600 beam gives s = 0.367, w = 110 and h = 220.
    // A zero-sized section gets s = 0 instead of a division by zero.
    const double s = extent > 0.0 ? 220.0 / extent : 0.0;
    const double w = beam.b * s, h = beam.h * s;
    // Each of the two panels takes w + 150 px, which is also the step between their x0 values, 30
    // and w + 180.
    out += k_svg_open + fixed0(2.0 * (w + 150.0)) + "' height='" + fixed0(h + 90.0) +
           "' font-family='Arial' font-size='11'><rect width='100%' height='100%' fill='white'/>"
           "<text x='10' y='16' font-weight='bold'>Penampang balok ";
    append_escaped(out, type.name);
    out += "</text>";
    // c runs from the concrete face to the stirrup centreline and e to the bar centres. With cover
    // 40, stirrup 10 and bar 20 they are 45 and 60 mm, or 16.5 and 22 px at s = 0.367.
    const double c = s * (cover_beam + type.stirrup_dia / 2.0);
    const double e = s * (cover_beam + type.stirrup_dia + type.bar_dia / 2.0);
    const double r = std::max(s * type.bar_dia / 2.0, 2.5);
    const char* labels[] = {"Tumpuan", "Lapangan"};
    for (std::size_t k = 0; k < 2; ++k) {
        // A type with fewer than two zones falls back to a default ZoneSummary, so both panels are
        // still drawn.
        const ZoneSummary zone = k < type.zones.size() ? type.zones[k] : ZoneSummary{};
        const double x0 = k == 0 ? 30.0 : w + 180.0;
        out += "<rect x='" + d1(x0) + "' y='40.0' width='" + d1(w) + "' height='" + d1(h) +
               "' fill='#eee' stroke='#222' stroke-width='1.5'/>";
        out += "<rect x='" + d1(x0 + c) + "' y='" + d1(40.0 + c) + "' width='" + d1(w - 2.0 * c) + "' height='" +
               d1(h - 2.0 * c) + "' rx='3' fill='none' stroke='#d06a10' stroke-width='1.4'/>";
        for (const auto& [n, y] : {std::pair{zone.top_bars, 40.0 + e}, std::pair{zone.bottom_bars, 40.0 + h - e}}) {
            // At least two circles are drawn per row, which also keeps the divisor m - 1 below
            // from being zero.
            const std::uint32_t m = n >= 3 ? n : 2;
            // The product is a double before the division, so no integer truncation occurs. With w
            // = 110, e = 22 and m = 4 the centres lie 22, 44, 66 and 88 px from the left face.
            for (std::uint32_t i = 0; i < m; ++i) append_circle(out, x0 + e + (w - 2.0 * e) * i / (m - 1), y, r);
        }
        const std::string dia = fixed0(type.bar_dia);
        out += "<text x='" + d1(x0) + "' y='" + d1(h + 58.0) + "'>" + labels[k] + ": atas " +
               std::to_string(zone.top_bars) + "D" + dia + ", bawah " + std::to_string(zone.bottom_bars) + "D" + dia +
               "</text><text x='" + d1(x0) + "' y='" + d1(h + 74.0) + "'>sengkang " + std::string(stirrup_symbol) +
               fixed0(type.stirrup_dia) + "-" + fixed0(zone.stirrup_spacing) + "</text>";
    }
    out += "</svg>";
}

// ---------------------------------------------------------------- column section

void append_column_section_svg(std::string& out, const ColumnType& type, const ColumnDesign& column,
                               double cover_column, int ductility, std::string_view tie_symbol) {
    // Work on a copy, because the type's bar count, spacings and lo replace those of the single
    // column, whose record must stay unchanged.
    ColumnDesign c = clone_column_design(column);
    c.n_bars = type.bar_count;
    c.tie_s = type.spacing_outside_lo;
    c.so = type.spacing_in_lo;
    c.lo = type.lo;
    const double d = cover_column + c.tie_d + c.bar_d / 2.0;
    // Must follow the overrides above, so that the ties are laid out for the type's bar count, and
    // precede every read of the crossties and leg counts below.
    layout_column_ties(c, d, ductility == 2, std::max<std::uint32_t>(column.legs, 2));
    const double extent = std::max(c.b, c.h);
    const double s = extent > 0.0 ? 300.0 / extent : 0.0;
    // Bars and crossties are placed relative to the section centre (cx, cy). SVG y grows
    // downwards, hence the minus sign on vertical offsets.
    const double w = c.b * s, h = c.h * s, cx = 40.0 + w / 2.0, cy = 40.0 + h / 2.0;
    out += k_svg_open + fixed0(w + 260.0) + "' height='" + fixed0(h + 90.0) +
           "' font-family='Arial' font-size='11'><rect width='100%' height='100%' fill='white'/>";
    out += "<rect x='40.0' y='40.0' width='" + d1(w) + "' height='" + d1(h) +
           "' fill='#eee' stroke='#222' stroke-width='1.5'/>";
    const double inset = s * (cover_column + c.tie_d / 2.0);
    out += "<rect x='" + d1(40.0 + inset) + "' y='" + d1(40.0 + inset) + "' width='" + d1(w - 2.0 * inset) +
           "' height='" + d1(h - 2.0 * inset) + "' rx='4' fill='none' stroke='#d06a10' stroke-width='1.6'/>";
    constexpr const char* tie = "stroke='#d06a10' stroke-width='1.4'";
    // Each p is a height above the centre, and the line stops at the outer bar centres. With b =
    // 400 and d = 61 it reaches 139 mm to either side.
    for (const double p : c.crossties_u)
        append_line(out, cx - s * (c.b / 2.0 - d), cy - s * p, cx + s * (c.b / 2.0 - d), cy - s * p, tie);
    for (const double p : c.crossties_v)
        append_line(out, cx + s * p, cy - s * (c.h / 2.0 - d), cx + s * p, cy + s * (c.h / 2.0 - d), tie);
    const double r = std::max(s * c.bar_d / 2.0, 2.5);
    // The pair holds the vertical offset first and the horizontal second. Passing the same d as
    // above makes the outer bars meet the crosstie ends.
    for (const auto& [v, u] : rect_bar_positions(c.b, c.h, d, c.n_bars)) append_circle(out, cx + s * u, cy - s * v, r);
    out += "<text x='40.0' y='20' font-weight='bold'>Penampang kolom ";
    append_escaped(out, type.name);
    out += "</text>";
    const std::string lines[] = {
        fixed0(c.b) + " × " + fixed0(c.h) + " mm",
        std::to_string(c.n_bars) + "D" + fixed0(c.bar_d) + " (ρ = " + fixed(c.rho * 100.0, 2) + "%)",
        "Sengkang " + std::string(tie_symbol) + fixed0(c.tie_d),
        "di lo = " + fixed0(c.lo) + " mm: s = " + fixed0(c.so > 0.0 ? c.so : c.tie_s),
        "di luar lo: s = " + fixed0(c.tie_s),
        "kaki: " + std::to_string(c.legs_u) + " (arah b) × " + std::to_string(c.legs_v) + " (arah h)",
        "ikat silang kait 135°/90° bergantian",
    };
    for (std::size_t k = 0; k < std::size(lines); ++k) {
        out += "<text x='" + d1(w + 60.0) + "' y='" + std::to_string(54 + 16 * k) + "'>";
        append_escaped(out, lines[k]);
        out += "</text>";
    }
    out += "</svg>";
}

// ---------------------------------------------------------------- interaction diagram

void append_interaction_svg(std::string& out, const Project& p, const ColumnType& type, const ColumnDesign& column,
                            const std::string& label, DisplayUnits units) {
    // the curve, the point and the axes in the printed units
    auto points = column_interaction_curve(p, column);
    // Pairs are axial force first, then moment. Converting here, before the ranges are taken,
    // keeps curve, design point and tick labels in one unit system.
    for (auto& [pn, mn] : points) pn = to_mks_force(pn, units), mn = to_mks_force(mn, units);
    const double mu = to_mks_force(column.mu3, units), pu = to_mks_force(column.pu, units);
    const bool mks = units == DisplayUnits::MKS;
    // Starting the maxima at 1 keeps xmax and span positive, so X and Y never divide by zero. p_lo
    // starts at or below zero, so the zero-force line always falls inside the plot.
    double m_hi = std::max(1.0, mu), p_hi = std::max(1.0, pu), p_lo = std::min(0.0, pu);
    for (const auto& [pn, mn] : points) {
        m_hi = std::max(m_hi, mn);
        p_hi = std::max(p_hi, pn);
        p_lo = std::min(p_lo, pn);
    }
    const double xmax = 1.1 * m_hi, ytop = 1.1 * p_hi, ybot = 1.1 * p_lo, span = ytop - ybot;
    const auto X = [&](double m) { return 64.0 + 436.0 * m / xmax; };
    // Flips the axis so that ytop lands at y = 24 and ybot at 320. With p_hi = 2000 and p_lo =
    // -500, ytop is 2200, span 2750, and zero force sits at y = 260.8.
    const auto Y = [&](double q) { return 24.0 + 296.0 * (ytop - q) / span; };
    out +=
        "<svg xmlns='http://www.w3.org/2000/svg' width='520' height='360' viewBox='0 0 520 360' "
        "font-family='Arial' font-size='11'><rect width='520' height='360' fill='white'/>"
        "<text x='260.0' y='14' text-anchor='middle' font-weight='bold'>";
    append_escaped(out, "Diagram interaksi " + type.name + " (" + std::to_string(column.n_bars) + "D" +
                            fixed0(column.bar_d) + ") — elemen penentu " + label);
    out += "</text>";
    append_line(out, 64.0, Y(0.0), 500.0, Y(0.0), "stroke='#888'");
    append_line(out, 64.0, 320.0, 64.0, 24.0, "stroke='#888'");
    for (int i = 0; i <= 4; ++i) {
        // Force ticks divide the range from ybot into quarters, so none need fall on zero: -550 to
        // 2200 gives -550, 137.5, 825, 1512.5 and 2200 before rounding.
        const double m = xmax * i / 4.0, q = ybot + span * i / 4.0;
        out += "<text x='" + d1(X(m)) + "' y='336.0' text-anchor='middle'>" + fixed0(m) + "</text>";
        out += "<text x='58.0' y='" + d1(Y(q) + 4.0) + "' text-anchor='end'>" + fixed0(q) + "</text>";
    }
    out += "<polyline points='";
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k > 0) out += ' ';
        // Moment is the horizontal coordinate, so the pair is read in reverse order.
        out += d1(X(points[k].second)) + "," + d1(Y(points[k].first));
    }
    out += "' fill='none' stroke='#1d4e89' stroke-width='2'/>";
    // Drawn after the curve so that the marker stays visible where they overlap.
    out += "<circle cx='" + d1(X(mu)) + "' cy='" + d1(Y(pu)) + "' r='5' fill='#b3261e'/><text x='" + d1(X(mu) + 8.0) +
           "' y='" + d1(Y(pu) - 6.0) + "' fill='#b3261e'>(Mu, Pu)</text>";
    out += std::string("<text x='282.0' y='356.0' text-anchor='middle'>φMn3 (") + (mks ? "tf·m" : "kNm") +
           ")</text><text x='14' y='180.0' transform='rotate(-90 14 180.0)' text-anchor='middle'>φPn (" +
           (mks ? "tf" : "kN") + ")</text></svg>";
}

}  // namespace tavik
