// Auxiliary-grid form, save and structure generation.
#include "app/auxgrid.hpp"

#include "project/doc.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tavik {

// Splits at semicolons and spaces and reads a comma as the decimal mark, so "4; 3,6; 3,6" gives 4,
// 3.6 and 3.6. A piece that is no number is dropped without notice and the rest move up: "6; x; 5"
// gives 6 and 5. Zero is kept, negative values are not.
std::vector<double> parse_spacings(std::string_view text) {
    std::vector<double> out;
    std::size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && (text[k] == ';' || text[k] == ' ')) ++k;
        const std::size_t start = k;
        while (k < text.size() && text[k] != ';' && text[k] != ' ') ++k;
        // Reached only when separators end the text; `k` is then at the end and the loop stops.
        if (k == start) continue;
        std::string piece(text.substr(start, k - start));
        std::replace(piece.begin(), piece.end(), ',', '.');
        double v = 0.0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The whole piece must be consumed, so "6m" is refused rather than read as 6. `from_chars`
        // also accepts "inf" and "nan", hence the finite test.
        if (ec != std::errc() || ptr != piece.data() + piece.size() || !std::isfinite(v) || v < 0.0) continue;
        out.push_back(v);
    }
    return out;
}

// Counts the members of the given role per section. When no member has that role, the first
// section defined for it is taken, and without one the result is empty.
std::optional<std::size_t> most_used_section(const Project& p, Role role) {
    std::vector<std::size_t> count(p.sections.size(), 0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // Members with a dangling section or joint index are passed over before `frame_role` looks
        // at them and before the index reaches `count`.
        if (fr.section >= p.sections.size() || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        if (frame_role(p, f) == role) ++count[fr.section];
    }
    std::optional<std::size_t> best;
    // The `>=` gives a tie to the later section: counts 3, 5, 5 choose index 2.
    for (std::size_t s = 0; s < count.size(); ++s)
        if (count[s] > 0 && (!best || count[s] >= count[*best])) best = s;
    if (best) return best;
    for (std::size_t s = 0; s < p.sections.size(); ++s)
        if (p.sections[s].role == role) return s;
    return std::nullopt;
}

// Ties go to the later type here too, but there is no fallback: a project without slab areas gives
// no type.
std::optional<std::size_t> most_used_slab_type(const Project& p) {
    std::vector<std::size_t> count(p.slab_types.size(), 0);
    for (const auto& a : p.areas)
        if (a.kind == AreaKind::Slab && a.slab < count.size()) ++count[a.slab];
    std::optional<std::size_t> best;
    for (std::size_t s = 0; s < count.size(); ++s)
        if (count[s] > 0 && (!best || count[s] >= count[*best])) best = s;
    return best;
}

void aux_grid_form_defaults(App& app) {
    // Text in either spacing field marks the form as filled in, and it is left alone. Clearing
    // both brings the defaults back at the next call.
    if (!app.aux_spacing_a.empty() || !app.aux_spacing_b.empty()) return;
    app.aux_grid.name = "R";
    app.aux_grid.angle_deg = 30.0;
    app.aux_spacing_a = "6; 6; 6";
    app.aux_spacing_b = "5; 5";
    app.aux_heights = "4; 3,6; 3,6";
    // The numeric lists are derived from the texts and must follow them, here {6, 6, 6} and {5,
    // 5}.
    app.aux_grid.a = parse_spacings(app.aux_spacing_a);
    app.aux_grid.b = parse_spacings(app.aux_spacing_b);
    if (const auto s = most_used_slab_type(app.project)) app.aux_slab_type = s;
    if (const auto s = most_used_section(app.project, Role::Column)) app.aux_column_section = *s;
    if (const auto s = most_used_section(app.project, Role::Beam)) app.aux_beam_section = *s;
}

// The name is the key: a grid of the same name is replaced in its place, any other name is
// appended.
void save_aux_grid(Project& p, const AuxGrid& grid) {
    for (auto& g : p.aux_grids)
        if (g.name == grid.name) {
            g = grid;
            return;
        }
    p.aux_grids.push_back(grid);
}

namespace {

// Joints found or added by position; joints added during the run are found by later searches.
class JointAt {
public:
    explicit JointAt(Project& p) : p_(p) {}
    // Returns an index, not a reference, because adding a joint can move the whole vector. The
    // first joint closer than `k_joint_tol` wins, which lets new members connect to joints the
    // model already has.
    std::size_t at(double x, double y, double z) {
        const Vec3 q{x, y, z};
        for (std::size_t j = 0; j < p_.joints.size(); ++j) {
            const Vec3& a = p_.joints[j].pos;
            const double dx = a.x - q.x, dy = a.y - q.y, dz = a.z - q.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < k_joint_tol) return j;
        }
        PJoint j;
        j.pos = q;
        p_.joints.push_back(j);
        return p_.joints.size() - 1;
    }

private:
    Project& p_;
};

// Appends a member unless its ends coincide or a member already joins them; true when added.
bool add_member(Project& p, std::size_t i, std::size_t j, std::size_t section) {
    if (i == j) return false;
    // Direction does not matter: a member from 3 to 7 also blocks one from 7 to 3. Generating
    // twice on the same grid therefore adds no second set of columns and beams.
    for (const auto& f : p.frames)
        if ((f.i == i && f.j == j) || (f.i == j && f.j == i)) return false;
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    p.frames.push_back(f);
    return true;
}

// Half the length of the summed cross products of successive corners, which holds for a flat
// polygon in any plane. A 6 by 5 rectangle sums to 60 and gives 30. Corners must follow the
// outline; the modulo closes it from last to first.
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

AuxGenerated generate_from_aux_grid(Project& p, const AuxGrid& grid, std::string_view heights,
                                    std::optional<std::size_t> slab_type, std::size_t column_section,
                                    std::size_t beam_section) {
    AuxGenerated out;
    std::vector<double> levels = joint_elevations(p);
    // The model's own elevations take precedence, and the typed heights count only when it has
    // fewer than two. They are storey heights stacked from zero: 4, 3.6, 3.6 give levels 0, 4, 7.6
    // and 11.2.
    if (levels.size() < 2) {
        levels = {0.0};
        for (const double h : parse_spacings(heights)) levels.push_back(levels.back() + h);
    }
    // Must come before `last` is formed, since the size minus one would wrap around for an empty
    // list.
    if (p.sections.empty()) {
        out.no_sections = true;
        return out;
    }
    const std::size_t last = p.sections.size() - 1;
    // A section index past the end is brought back to the last section, so every new member refers
    // to an existing one.
    const std::size_t col = std::min(column_section, last), beam = std::min(beam_section, last);
    const auto rows = aux_grid_points(grid);
    if (levels.size() < 2 || rows.empty() || rows.front().empty()) return out;

    // Grid points at the lowest level are restrained in every component, including joints that
    // were already there.
    JointAt joint(p);
    for (const auto& row : rows)
        for (const auto& [x, y] : row) p.joints[joint.at(x, y, levels.front())].restraint.fill(true);

    // One pass per storey: columns from `z0` to `z1`, then beams and slabs at `z1`. The lowest
    // level thus gets neither beams nor slabs from this run.
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
        const double z0 = levels[k], z1 = levels[k + 1];
        for (const auto& row : rows)
            for (const auto& [x, y] : row) {
                const std::size_t lo = joint.at(x, y, z0);
                const std::size_t hi = joint.at(x, y, z1);
                if (add_member(p, lo, hi, col)) ++out.columns;
            }
        // Each point is joined only to the next in its row and to the same place in the next row,
        // so no grid segment is visited twice. Three rows of four points give 9 + 8 = 17 beams per
        // level when none exist yet.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::size_t a = joint.at(rows[r][c].first, rows[r][c].second, z1);
                if (c + 1 < rows[r].size()) {
                    const std::size_t b = joint.at(rows[r][c + 1].first, rows[r][c + 1].second, z1);
                    if (add_member(p, a, b, beam)) ++out.beams;
                }
                if (r + 1 < rows.size() && c < rows[r + 1].size()) {
                    const std::size_t b = joint.at(rows[r + 1][c].first, rows[r + 1][c].second, z1);
                    if (add_member(p, a, b, beam)) ++out.beams;
                }
            }
        // A slab type that is not in the list would make areas the model refuses: no slabs then.
        if (!slab_type || *slab_type >= p.slab_types.size() || rows.size() < 2 || rows.front().size() < 2) continue;
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            for (std::size_t c = 0; c + 1 < rows[r].size() && c + 1 < rows[r + 1].size(); ++c) {
                // The corners go around the cell; taken row by row, the outline would cross itself
                // and its area would come out wrong.
                const std::pair<double, double> pts[4] = {rows[r][c], rows[r + 1][c], rows[r + 1][c + 1], rows[r][c + 1]};
                std::vector<std::size_t> corners;
                for (const auto& [x, y] : pts) {
                    const std::size_t j = joint.at(x, y, z1);
                    // Points within the joint tolerance share one joint. A cell with one collapsed
                    // side still makes a triangle, while one with fewer than three distinct
                    // corners makes no slab.
                    if (std::find(corners.begin(), corners.end(), j) == corners.end()) corners.push_back(j);
                }
                // Written as a negated `>` so that an area that is not a number is refused as
                // well.
                if (corners.size() < 3 || !(polygon_area(p, corners) > 0.001)) continue;
                p.areas.push_back(floor_panel(std::move(corners), *slab_type));
                ++out.slabs;
            }
    }
    return out;
}

std::string aux_generated_text(const AuxGenerated& g) {
    if (g.no_sections)
        return tr("Belum ada penampang: buat penampang kolom dan balok dulu (Definisi › Penampang).",
                  "Define sections first.");
    return std::to_string(g.columns) + " " + tr("kolom", "columns") + ", " + std::to_string(g.beams) + " " +
           tr("balok", "beams") + ", " + std::to_string(g.slabs) + " " + tr("pelat dibuat", "slabs created");
}

void serve_aux_grid_requests(App& app, bool save, bool generate) {
    if (!save && !generate) return;
    // The checkpoint precedes the grid save and the generation, so a single undo takes back both.
    push_undo(app);
    app.analysis.reset();
    app.design.reset();
    if (app.view_mode == 2) app.view_mode = 0;
    save_aux_grid(app.project, app.aux_grid);
    // The grid has been stored by now in either case; with both requests set, generation goes on
    // and its counts become the status text.
    if (!generate) {
        app.aux_status = tr("Grid disimpan.", "Grid saved.");
        return;
    }
    const AuxGenerated g = generate_from_aux_grid(app.project, app.aux_grid, app.aux_heights, app.aux_slab_type,
                                                  app.aux_column_section, app.aux_beam_section);
    app.aux_status = aux_generated_text(g);
}

}  // namespace tavik
