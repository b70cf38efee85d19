/*
 * Builds SVG drawings as text: a line chart with axes, legend and an optional limit curve, and a
 * slanted view of the frames in their original and displaced positions. Both drawings scan their
 * data for its extent first, then map it to pixels and append elements in painting order. The
 * small element writers leave their tag open so that the caller can add its own styling and close
 * it. Placeholder filling for text patterns is here too, independent of the drawings.
 */
#include "report/report_charts.hpp"

#include "base/format.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

namespace tavik {

namespace {

// Leaves the element open: the caller must append the stroke attributes and the closing "/>".
void line(std::string& out, double x1, double y1, double x2, double y2) {
    out += "<line";
    append_attr(out, "x1", x1);
    append_attr(out, "y1", y1);
    append_attr(out, "x2", x2);
    append_attr(out, "y2", y2);
}

}  // namespace

// Writes its own leading space, so it can follow a tag name or another attribute directly. Values
// are rounded to one decimal.
void append_attr(std::string& out, const char* name, double v) {
    out += ' ';
    out += name;
    out += "='";
    out += fixed(v, 1);
    out += '\'';
}

// "{}" takes the arguments in turn, while "{0}" to "{9}" pick one by index without advancing that
// turn. With arguments a and b, "{} {1} {}" gives "a b b". A placeholder without an argument
// disappears, and other braces, such as "{12}", are copied as they are. Inserted arguments are not
// scanned for placeholders.
std::string fill_text(std::string_view pattern, std::span<const std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    std::size_t next = 0;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == '{' && k + 1 < pattern.size() && pattern[k + 1] == '}') {
            if (next < args.size()) out += args[next];
            ++next;
            ++k;
        } else if (pattern[k] == '{' && k + 2 < pattern.size() && pattern[k + 1] >= '0' && pattern[k + 1] <= '9' &&
                   pattern[k + 2] == '}') {
            const std::size_t at = std::size_t(pattern[k + 1] - '0');
            if (at < args.size()) out += args[at];
            k += 2;
        } else {
            out += pattern[k];
        }
    }
    return out;
}

void append_point(std::string& out, double x, double y) {
    out += fixed(x, 1);
    out += ',';
    out += fixed(y, 1);
}

// Leaves the svg element open after the background and title; the caller appends the content and
// "</svg>". The title is escaped here, so it is passed raw.
void append_svg_opening(std::string& out, int width, int height, std::string_view title) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    out += "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h + "' viewBox='0 0 " + w + ' ' + h +
           "' font-family='Arial' font-size='10'><rect width='" + w + "' height='" + h +
           "' fill='white' stroke='#ccc'/><text x='10' y='16' font-size='12' font-weight='bold'>";
    append_escaped(out, title);
    out += "</text>";
}

// Each point is a (value, z) pair, with value running to the right and z upwards. Returns an empty
// string when neither the series nor the limit holds a point.
std::string report_line_chart(std::string_view title, std::string_view axis_label,
                              const std::vector<ChartSeries>& series,
                              const std::optional<std::vector<std::pair<double, double>>>& limit) {
    std::vector<std::pair<double, double>> all;
    for (const ChartSeries& s : series) all.insert(all.end(), s.points.begin(), s.points.end());
    // The limit counts towards the extent, so that its curve stays inside the plot even when it
    // exceeds every series.
    if (limit) all.insert(all.end(), limit->begin(), limit->end());
    if (all.empty()) return {};
    double e = 0.0, v = 0.0;
    for (const auto& [value, z] : all) {
        e = std::max(e, z);
        v = std::max(v, value);
    }
    // The small floors here and in span keep the divisions in px and py defined when all data is
    // zero.
    e = std::max(e, 1e-9);
    // Leaves a tenth of headroom on the right: a largest value of 10 gives a span of 11, which
    // puts that point at x = 368.2 instead of on the plot edge at 400.
    const double span = std::max(v, 1e-9) * 1.1;
    const auto px = [&](double value) { return 50.0 + 350.0 * value / span; };
    // SVG y grows downwards, hence the flip: z = 0 lands at 300 and the largest z at 30.
    const auto py = [&](double z) { return 30.0 + 270.0 * (1.0 - z / e); };
    // Stops after the fill attribute, so the caller sets the stroke and closes the element.
    const auto polyline = [&](std::string& out, const std::vector<std::pair<double, double>>& pts) {
        out += "<polyline points='";
        for (std::size_t k = 0; k < pts.size(); ++k) {
            if (k) out += ' ';
            append_point(out, px(pts[k].first), py(pts[k].second));
        }
        out += "' fill='none'";
    };

    std::string out;
    out.reserve(2048 + 64 * all.size());
    append_svg_opening(out, 520, 340, title);
    out += "<line x1='50' y1='300.0' x2='400.0' y2='300.0' stroke='#888'/>";
    out += "<line x1='50' y1='30' x2='50' y2='300.0' stroke='#888'/>";
    // Five ticks at quarters of the span, 87.5 being a quarter of the 350 wide plot.
    for (int k = 0; k <= 4; ++k) {
        out += "<text";
        append_attr(out, "x", 50.0 + 87.5 * k);
        append_attr(out, "y", 314.0);
        out += " text-anchor='middle'>" + fixed(k * span / 4.0, 1) + "</text>";
    }
    out += "<text x='225.0' y='334.0' text-anchor='middle'>";
    append_escaped(out, axis_label);
    out += "</text>";
    std::vector<double> zs;
    zs.reserve(all.size());
    for (const auto& pt : all) zs.push_back(pt.second);
    // A total order over all doubles; plain < would break the ordering std::sort requires if a NaN
    // were among the values.
    std::sort(zs.begin(), zs.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
    bool have = false;
    double kept = 0.0;
    for (const double z : zs) {
        // Points sharing a height get one label. The comparison is with the last label kept: 3.0,
        // 3.0000005 and 6.0 give two labels.
        if (have && std::fabs(z - kept) <= 1e-6) continue;
        have = true;
        kept = z;
        out += "<text x='46.0'";
        append_attr(out, "y", py(z) + 3.0);
        out += " text-anchor='end'>" + fixed(z, 1) + "</text>";
    }
    // Legend position, moved down 14 per series; the limit label takes the next free row.
    double row = 40.0;
    for (const ChartSeries& s : series) {
        polyline(out, s.points);
        // The colour goes into the attribute unescaped, so it must not contain a quote.
        out += " stroke='" + s.colour + "' stroke-width='1.8'/>";
        // The markers also keep a series with a single point visible, as its polyline has no
        // segment to draw.
        for (const auto& [value, z] : s.points) {
            out += "<circle";
            append_attr(out, "cx", px(value));
            append_attr(out, "cy", py(z));
            out += " r='2.5' fill='" + s.colour + "'/>";
        }
        line(out, 408.0, row, 424.0, row);
        out += " stroke='" + s.colour + "' stroke-width='2'/><text x='428.0'";
        append_attr(out, "y", row + 3.0);
        out += '>';
        append_escaped(out, s.name);
        out += "</text>";
        row += 14.0;
    }
    if (limit) {
        polyline(out, *limit);
        out += " stroke='#b3261e' stroke-dasharray='5 3' stroke-width='1.4'/><text x='408.0'";
        append_attr(out, "y", row + 3.0);
        out += " fill='#b3261e'>batas</text>";
    }
    out += "</svg>";
    return out;
}

// Calls value once for each joint index and keeps the results, which serve both the scale and the
// displaced shape. Appends nothing for a project without joints.
void svg_iso_diagram(std::string& out, std::string_view title, const Project& p, const JointValue& value) {
    const std::size_t n = p.joints.size();
    if (n == 0) return;
    std::vector<Vec3> d(n);
    double dmax = 0.0;
    Vec3 lo = p.joints[0].pos, hi = lo;
    for (std::size_t i = 0; i < n; ++i) {
        d[i] = value(i);
        dmax = std::max(dmax, std::sqrt(d[i].x * d[i].x + d[i].y * d[i].y + d[i].z * d[i].z));
        const Vec3& q = p.joints[i].pos;
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    const double size =
        std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) + (hi.z - lo.z) * (hi.z - lo.z));
    // Magnifies the displacements so that the largest is drawn as 6 % of the model's bounding box
    // diagonal: a diagonal of 20 with a maximum of 0.012 gives a factor of 100. Without
    // displacement the factor is 0 and both shapes coincide.
    const double f = dmax > 0.0 ? std::max(size, 1e-6) * 0.06 / dmax : 0.0;
    const double c = std::cos(std::numbers::pi / 6.0), s = std::sin(std::numbers::pi / 6.0);
    std::vector<std::pair<double, double>> at(n), moved(n);
    double umin = INFINITY, umax = -INFINITY, vmin = INFINITY, vmax = -INFINITY;
    // Besides projecting, this widens the drawing's extent, so every original and displaced joint
    // must pass through it before k is computed. The second coordinate is negated because SVG y
    // grows downwards.
    const auto project = [&](double x, double y, double z) {
        const std::pair<double, double> uv{(x - y) * c, -(z + (x + y) * s * 0.5)};
        umin = std::min(umin, uv.first);
        umax = std::max(umax, uv.first);
        vmin = std::min(vmin, uv.second);
        vmax = std::max(vmax, uv.second);
        return uv;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& q = p.joints[i].pos;
        at[i] = project(q.x, q.y, q.z);
        moved[i] = project(q.x + f * d[i].x, q.y + f * d[i].y, q.z + f * d[i].z);
    }
    // The smaller of the two ratios serves both directions, so the shape fits without distortion:
    // an extent of 14 by 10 gives min(50, 34) = 34. The floors cover a model that projects to a
    // point or a straight line.
    const double k = std::min(700.0 / std::max(umax - umin, 1e-6), 340.0 / std::max(vmax - vmin, 1e-6));
    const auto draw = [&](const std::vector<std::pair<double, double>>& pts, const char* tail) {
        for (const PFrame& fr : p.frames) {
            // Skips a frame whose joint index is out of range, since it would read past pts.
            if (fr.i >= n || fr.j >= n) continue;
            line(out, 30.0 + k * (pts[fr.i].first - umin), 50.0 + k * (pts[fr.i].second - vmin),
                 30.0 + k * (pts[fr.j].first - umin), 50.0 + k * (pts[fr.j].second - vmin));
            out += tail;
        }
    };
    out.reserve(out.size() + 512 + 200 * p.frames.size());
    append_svg_opening(out, 760, 420, title);
    // The original shape goes first so that the displaced one is painted over it.
    draw(at, " stroke='#bbb' stroke-width='1'/>");
    draw(moved, " stroke='#c0392b' stroke-width='1.6'/>");
    // Prints the true maximum, not the magnified one, converted to millimetres.
    out += "<text x='10' y='412.0' fill='#555'>Perpindahan maksimum " + fixed(dmax * 1000.0, 2) +
           " mm (skala gambar ×" + fixed(std::round(f), 0) + ")</text></svg>";
}

}  // namespace tavik
