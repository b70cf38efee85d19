// The report's two charts as self-contained SVG texts: values against elevation with an optional
// dashed limit line (520 × 340), and the isometric drawing of the members with a per-joint
// displacement drawn on top (760 × 420). Coordinates in m, displacements in m.
#pragma once

#include "project/types.hpp"

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavik {

struct ChartSeries {
    std::string name;
    std::string colour;                             // an SVG colour, "#1f6fb2"
    std::vector<std::pair<double, double>> points;  // (value, elevation m)
};

// "" when no series and no limit holds a point.
std::string report_line_chart(std::string_view title, std::string_view axis_label,
                              const std::vector<ChartSeries>& series,
                              const std::optional<std::vector<std::pair<double, double>>>& limit);

// A joint's displacement (dx, dy, dz) in m.
using JointValue = std::function<Vec3(std::size_t joint)>;

// Appends the drawing to `out`; nothing when the project has no joints.
void svg_iso_diagram(std::string& out, std::string_view title, const Project& p, const JointValue& value);

// The opening shared by the report's pictures: the root, the white frame and the bold title.
void append_svg_opening(std::string& out, int width, int height, std::string_view title);
// `pattern` with each "{}" replaced by the next argument and each "{N}" by argument N (0 to 9).
std::string fill_text(std::string_view pattern, std::span<const std::string_view> args);
template <class... A>
std::string fill(std::string_view pattern, const A&... args) {
    const auto text = [](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, char>)
            return std::string(1, a);
        else if constexpr (std::is_integral_v<T>)
            return std::to_string(a);
        else
            return std::string(a);
    };
    const std::string held[] = {text(args)...};
    std::vector<std::string_view> views(std::begin(held), std::end(held));
    return fill_text(pattern, std::span<const std::string_view>(views));
}

// " name='12.3'": an attribute with one decimal.
void append_attr(std::string& out, const char* name, double v);
// "x,y" with one decimal each.
void append_point(std::string& out, double x, double y);

}  // namespace tavik
