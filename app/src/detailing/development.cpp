/*
 * Derives one bar size's development and lap lengths from its diameter, concrete and steel, and
 * lists the bar sizes a design uses. The raw straight tension length comes first; the straight,
 * top-bar and class B lengths are built on it, while the hook lengths come from hook_length and
 * special_hook_length. Nothing is kept between calls.
 */
#include "detailing/development.hpp"

#include "design/srpmk.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

constexpr double k_min_length = 300.0;  // mm, §25.4.2.1 and §25.5.2.1
constexpr double k_psi_top = 1.3;       // §25.4.2.4
constexpr double k_class_b = 1.3;       // §25.5.2.1

// Compression lap, §25.5.5.1: 0.071·fy·db up to fy 420, (0.13·fy − 24)·db above, at least 300.
double compression_lap(double db, double fy) {
    const double k = fy <= 420.0 ? 0.071 * fy : 0.13 * fy - 24.0;
    return std::max(k * db, k_min_length);
}

void add_size(std::vector<double>& out, double d) {
    if (d > 0.0 && std::isfinite(d)) out.push_back(d);
}

// The bar diameters (mm) named by `fields` of every record of `list`.
template <class Record, class... Field>
void add_sizes(std::vector<double>& out, const std::vector<Record>& list, Field... fields) {
    for (const Record& r : list) (add_size(out, r.*fields), ...);
}

}  // namespace

DevelopmentLength development_length(double db, double fc, double fy) {
    DevelopmentLength r;
    r.db = db;
    r.fc = fc;
    r.fy = fy;
    // The negated tests also catch NaN; such a record keeps its inputs and has zero for all its
    // lengths.
    if (!(db > 0.0) || !(fc > 0.0) || !(fy > 0.0) || !std::isfinite(db + fc + fy)) return r;
    const double root = std::min(std::sqrt(fc), 8.3);  // §25.4.1.4
    // §25.4.2.2: the divisor 2.1 for D19 and smaller, 1.7 for D22 and larger
    const double k = db <= 19.0 ? 2.1 : 1.7;
    // For D16, fc 25 and fy 420, root is 5 and k is 2.1, so the raw length is 420·16/10.5 = 640
    // mm.
    const double straight = fy * db / (k * root);
    r.ld = std::max(straight, k_min_length);
    // The top-bar factor multiplies the raw length, not ld, so the 300 mm floor is not factored: a
    // raw 200 mm gives 300 here, not 390.
    r.ld_top = std::max(k_psi_top * straight, k_min_length);
    r.ldh = hook_length(db, fc, fy);
    r.ldh_joint = special_hook_length(db, fc, fy);
    r.lap = std::max(k_class_b * r.ld, k_min_length);
    r.lap_top = std::max(k_class_b * r.ld_top, k_min_length);
    r.lap_column = std::max(r.lap, compression_lap(db, fy));
    return r;
}

std::vector<double> bar_sizes_used(const DesignResults& d) {
    std::vector<double> out;
    add_sizes(out, d.beams, &BeamDesign::bar_d, &BeamDesign::stirrup_d);
    add_sizes(out, d.columns, &ColumnDesign::bar_d, &ColumnDesign::tie_d);
    add_sizes(out, d.circular_columns, &CircularColumnDesign::bar_d, &CircularColumnDesign::spiral_d);
    add_sizes(out, d.slabs, &SlabDesign::bar_x_d, &SlabDesign::bar_y_d);
    add_sizes(out, d.walls, &WallDesign::d_vert, &WallDesign::d_horiz);
    add_sizes(out, d.foundations, &FoundationDesign::bar_d);
    for (const FoundationDesign& f : d.foundations)
        if (f.pile_cap) {
            add_size(out, f.pile_cap->bar_x_d);
            add_size(out, f.pile_cap->bar_y_d);
        }
    add_sizes(out, d.combined_footings, &CombinedFootingDesign::bar_bot_d, &CombinedFootingDesign::bar_top_d,
              &CombinedFootingDesign::bar_tr_d);
    std::sort(out.begin(), out.end());
    // Needs the sort above, because unique compares neighbours. Sizes less than 0.05 mm apart
    // count as one, while 12.7 and 13 stay separate.
    out.erase(std::unique(out.begin(), out.end(), [](double a, double b) { return std::abs(a - b) < 0.05; }),
              out.end());
    return out;
}

}  // namespace tavik
