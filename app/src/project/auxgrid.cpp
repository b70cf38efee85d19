// Auxiliary-grid form, save and structure generation.
#include "project/auxgrid.hpp"

#include "base/text.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tavik {

std::vector<double> parse_spacings(std::string_view text) {
    std::vector<double> out;
    std::size_t start = 0;
    // k runs one past the end so that the last piece is closed without a trailing separator. Runs
    // of separators give empty pieces, which are skipped.
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != ';' && text[k] != ' ') continue;
        std::string_view piece = trim_white_space(text.substr(start, k - start));
        start = k + 1;
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);  // from_chars takes no '+'
        if (piece.empty()) continue;
        std::string number(piece);
        std::replace(number.begin(), number.end(), ',', '.');
        double v = 0.0;
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
        // The whole piece must be read, so "6m" is dropped rather than taken as 6. "4 3,6" gives 4
        // and 3.6.
        if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(v) || v < 0.0) continue;
        out.push_back(v == 0.0 ? 0.0 : v);  // "-0" reads as 0
    }
    return out;
}

std::string axis_label(int axis, std::size_t index) {
    if (axis == 0) return std::to_string(index + 1);
    if (axis == 2) return index == 0 ? std::string("Lantai Dasar") : "Lantai " + std::to_string(index + 1);
    std::string s;
    for (std::size_t n = index;;) {
        s.insert(s.begin(), char('A' + n % 26));
        if (n < 26) break;
        // The - 1 is there because no letter stands for zero: index 27 gives 'B', then 27 / 26 - 1
        // = 0 gives 'A' in front, so "AB".
        n = n / 26 - 1;
    }
    return s;
}

// Counts the valid frames of the role per section and takes the highest count. Only when no frame
// has the role does a section's own role decide.
std::optional<std::size_t> most_used_section(const Project& p, Role role) {
    std::vector<std::size_t> count(p.sections.size(), 0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // Must come before the role test and the count: a stale section index would write outside
        // count, and a frame with a missing joint has no direction to judge.
        if (fr.section >= p.sections.size() || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        if (frame_role(p, f) == role) ++count[fr.section];
    }
    std::optional<std::size_t> best;
    for (std::size_t s = 0; s < count.size(); ++s)
        if (count[s] > 0 && (!best || count[s] >= count[*best])) best = s;
    if (best) return best;
    for (std::size_t s = 0; s < p.sections.size(); ++s)
        if (p.sections[s].role == role) return s;
    return std::nullopt;
}

// Only areas of kind Slab are counted, so decks and walls have no say. Unlike the section search
// there is no fallback: without such areas the result is empty.
std::optional<std::size_t> most_used_slab_type(const Project& p) {
    std::vector<std::size_t> count(p.slab_types.size(), 0);
    for (const auto& a : p.areas)
        if (a.kind == AreaKind::Slab && a.slab < count.size()) ++count[a.slab];
    std::optional<std::size_t> best;
    for (std::size_t s = 0; s < count.size(); ++s)
        if (count[s] > 0 && (!best || count[s] >= count[*best])) best = s;
    return best;
}

// Takes the rows of grid points as they are for a skewed grid, or redraws each as an arc for a
// radial one, then joins equal positions of successive rows into the crossing lines.
std::vector<std::vector<std::pair<double, double>>> aux_grid_lines(const AuxGrid& g) {
    using Polyline = std::vector<std::pair<double, double>>;
    const std::vector<Polyline> rows = aux_grid_points(g);
    std::vector<Polyline> lines;
    if (rows.empty()) return lines;
    if (!g.radial) {
        lines = rows;
    } else {
        double sweep = 0.0;
        for (double b : g.b) sweep += b;
        // a typed sweep of many turns is drawn with at most 25 turns' worth of pieces
        constexpr double k_max_pieces = 2400.0;
        const double pieces = std::ceil(std::fabs(sweep) / 90.0 * 24.0);
        // A sweep of 30 degrees gives 8 pieces and a zero sweep still gives 2. The finite test
        // comes first because clamp would let a NaN through to the integer conversion.
        const std::size_t n = std::size_t(std::clamp(std::isfinite(pieces) ? pieces : k_max_pieces, 2.0, k_max_pieces));
        for (const Polyline& row : rows) {
            // The radius is measured from the row's first point, so each row of a radial grid must
            // hold at least one point, all at the same distance from the origin.
            const double r = std::hypot(row.front().first - g.ox, row.front().second - g.oy);
            Polyline& arc = lines.emplace_back();
            for (std::size_t k = 0; k <= n; ++k) {
                // The last point uses the full sweep directly, so rounding in k * sweep / n cannot
                // move the arc's end.
                const double phi = (k == n ? g.angle_deg + sweep : g.angle_deg + double(k) * sweep / double(n)) * k_deg;
                arc.emplace_back(g.ox + r * std::cos(phi), g.oy + r * std::sin(phi));
            }
        }
    }
    // The first row sets how many crossing lines there are; a shorter row is left out of those it
    // does not reach.
    for (std::size_t i = 0; i < rows.front().size(); ++i) {
        Polyline& across = lines.emplace_back();
        for (const Polyline& row : rows)
            if (i < row.size()) across.push_back(row[i]);
    }
    return lines;
}

void save_aux_grid(Project& p, const AuxGrid& grid) {
    for (auto& g : p.aux_grids)
        if (g.name == grid.name) {
            g = grid;
            return;
        }
    p.aux_grids.push_back(grid);
}

namespace {

// Half the length of the summed cross products of successive corners, which holds for a flat
// polygon at any tilt and in either direction of travel. A 6 by 4 m panel sums to 48 and gives 24
// m². Corners must be valid joint indices in order around the outline.
double polygon_area(const Project& p, const std::vector<std::size_t>& corners) {
    Vec3 sum{0.0, 0.0, 0.0};
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vec3& a = p.joints[corners[k]].pos;
        const Vec3& b = p.joints[corners[(k + 1) % corners.size()]].pos;
        sum.x += a.y * b.z - a.z * b.y;
        sum.y += a.z * b.x - a.x * b.z;
        sum.z += a.x * b.y - a.y * b.x;
    }
    return 0.5 * std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
}

}  // namespace

// Settles levels and sections first, then fixes the base joints, then works up storey by storey:
// columns, beams at the upper level, slabs on top. Joints are looked up by position each time, so
// neighbouring members and storeys share them.
AuxGenerated generate_from_aux_grid(Project& p, const AuxGrid& grid, std::string_view heights,
                                    std::optional<std::size_t> slab_type, std::size_t column_section,
                                    std::size_t beam_section) {
    AuxGenerated out;
    std::vector<double> levels = joint_elevations(p);
    if (levels.size() < 2) {
        // A single existing level is discarded here and the stack starts at 0: heights "4; 3,6"
        // give levels 0, 4 and 7.6.
        levels = {0.0};
        for (const double h : parse_spacings(heights)) levels.push_back(levels.back() + h);
    }
    if (p.sections.empty()) {
        out.no_sections = true;
        return out;
    }
    const std::size_t last = p.sections.size() - 1;
    // A section index past the list falls back to the last section. The empty list was turned away
    // above, so last cannot wrap around.
    const std::size_t col = std::min(column_section, last), beam = std::min(beam_section, last);
    const auto rows = aux_grid_points(grid);
    // The last exit before the project is changed; joints are added from here on.
    if (levels.size() < 2 || rows.empty() || rows.front().empty()) return out;

    // A joint already standing at a base point is fixed too, whatever its restraint was.
    for (const auto& row : rows)
        for (const auto& [x, y] : row) p.joints[joint_at_or_add(p, x, y, levels.front())].restraint.fill(true);

    // Each pass spans one pair of levels, so n levels give n - 1 storeys, and the lowest level
    // gets no beams or slabs.
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
        const double z0 = levels[k], z1 = levels[k + 1];
        for (const auto& row : rows)
            for (const auto& [x, y] : row) {
                const std::size_t lo = joint_at_or_add(p, x, y, z0);
                const std::size_t hi = joint_at_or_add(p, x, y, z1);
                if (add_frame_once(p, lo, hi, col, false)) ++out.columns;
            }
        // Each point links only to the next one in its row and its counterpart in the next row, so
        // no grid edge is visited twice. Three rows of four points give 9 + 8 = 17 edges per
        // storey.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::size_t a = joint_at_or_add(p, rows[r][c].first, rows[r][c].second, z1);
                if (c + 1 < rows[r].size()) {
                    const std::size_t b = joint_at_or_add(p, rows[r][c + 1].first, rows[r][c + 1].second, z1);
                    if (add_frame_once(p, a, b, beam, false)) ++out.beams;
                }
                if (r + 1 < rows.size() && c < rows[r + 1].size()) {
                    const std::size_t b = joint_at_or_add(p, rows[r + 1][c].first, rows[r + 1][c].second, z1);
                    if (add_frame_once(p, a, b, beam, false)) ++out.beams;
                }
            }
        // A slab type that is not in the list would make areas the model refuses: no slabs then.
        if (!slab_type || *slab_type >= p.slab_types.size() || rows.size() < 2 || rows.front().size() < 2) continue;
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            for (std::size_t c = 0; c + 1 < rows[r].size() && c + 1 < rows[r + 1].size(); ++c) {
                // The points go around the cell, not row by row; otherwise the outline would cross
                // itself and the area below would be wrong.
                const std::pair<double, double> pts[4] = {rows[r][c], rows[r + 1][c], rows[r + 1][c + 1],
                                                          rows[r][c + 1]};
                std::vector<std::size_t> corners;
                for (const auto& [x, y] : pts) {
                    const std::size_t j = joint_at_or_add(p, x, y, z1);
                    // Points that land on one joint are kept once, so a cell whose inner points
                    // meet at the centre of a radial grid becomes a triangle.
                    if (std::find(corners.begin(), corners.end(), j) == corners.end()) corners.push_back(j);
                }
                // Written as a negated comparison so that a NaN area is rejected along with
                // slivers of 0.001 m² or less.
                if (corners.size() < 3 || !(polygon_area(p, corners) > 0.001)) continue;
                // A second run would lay a coincident slab on each cell, doubling its weight.
                if (find_area_with_joints(p, corners)) continue;
                p.areas.push_back(floor_panel(std::move(corners), *slab_type));
                ++out.slabs;
            }
    }
    return out;
}

}  // namespace tavik
