/*
 * Writes chapter 6 of the report as HTML appended to one string: equilibrium, displacements,
 * reactions, optional figures and the largest forces per section. write_analysis_results sets the
 * order and hands SI text to report_table, which converts it by column header. The figures are
 * deformed shapes of named result sets and, for each grid line, a moment diagram of the envelope
 * set from svg_grid_moments. That function draws the frames first and collects its labels, which
 * append_moment_labels then places without overlap. The tables rely on the load cases standing
 * first among the result sets, in the same order as the equilibrium records.
 */
#include "report/results_chapter.hpp"
#include "project/names.hpp"

#include "base/format.hpp"
#include "design/design.hpp"
#include "project/levels.hpp"
#include "report/report_charts.hpp"
#include "report/report_rows.hpp"
#include "report/result_rows.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// How far a joint may lie off a grid line and still count as on it.
constexpr double k_line_tol = 1e-4;  // m

std::string envelope_cell(const ForceMax& f, std::span<const std::string> labels) {
    // The value comes first and the member label follows in parentheses. Under MKS,
    // convert_numbers leaves the digits of a label such as B12 alone because they follow a letter.
    return force_text(f.value) + " (" + (f.frame < labels.size() ? labels[f.frame] : std::string()) + ")";
}

void write_deformed(std::string& out, const ReportContext& cx, const fea::ResultSet* set) {
    // A set that was not found leaves its picture out, so callers can pass a lookup result
    // directly.
    if (!set) return;
    svg_iso_diagram(out, "Deformasi akibat " + set->name, cx.project,
                    [set](std::size_t j) { return envelope_point(*set, j); });
}

// A moment label: the text and where it sits by its extreme, baseline-left.
struct MomentLabel {
    double x = 0.0, y = 0.0;
    std::string text;
};

struct LabelBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    // The comparisons are strict, so boxes that only touch do not overlap.
    bool overlaps(const LabelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// 9-unit text: digits, point and minus are at most 0.64 em wide; ascent 0.76 em, descent 0.24 em.
LabelBox label_box(double x, double y, std::string_view text) {
    // At size 9 the ascent is 6.84 and the descent 2.16, rounded up here to 7 and 2.5. Six
    // characters such as -125.4 take 34.56 units, plus one unit of margin on each side.
    return {x - 1.0, y - 7.0, x + 0.64 * 9.0 * double(text.size()) + 1.0, y + 2.5};
}

// Each label at its own place when that is free, else at the first free place beside its extreme
// inside the picture (below, then left, then further off); a label with no free place is left out.
void append_moment_labels(std::string& out, const std::vector<MomentLabel>& labels, double width, double height) {
    std::vector<LabelBox> taken{{0.0, 0.0, width, 20.0}, {0.0, height - 18.0, width, height}};  // title, legend
    for (const MomentLabel& l : labels) {
        const double w = 0.64 * 9.0 * double(l.text.size());
        // The vertical steps of 13, 11 and 24 exceed the box height of 9.5, and the left places
        // end before the original one starts, so each alternative clears a label sitting at the
        // first place.
        const std::pair<double, double> places[] = {
            {l.x, l.y},        {l.x, l.y + 13.0}, {l.x - w - 4.0, l.y},        {l.x - w - 4.0, l.y + 13.0},
            {l.x, l.y - 11.0}, {l.x, l.y + 24.0}, {l.x - w - 4.0, l.y - 11.0}, {l.x - w - 4.0, l.y + 24.0}};
        for (std::size_t k = 0; k < std::size(places); ++k) {
            const auto [x, y] = places[k];
            const LabelBox b = label_box(x, y, l.text);
            const bool inside = b.x0 >= 0.0 && b.x1 <= width && b.y0 >= 0.0 && b.y1 <= height;
            // Only the alternatives must lie inside the picture; the first place is tested for
            // overlap alone. Earlier labels win, since later ones must avoid every box already
            // taken.
            if ((k > 0 && !inside) || std::ranges::any_of(taken, [&](const LabelBox& t) { return t.overlaps(b); }))
                continue;
            taken.push_back(b);
            out += fill("<text x='{}' y='{}' font-size='9' fill='#333'>{}</text>", fixed(x, 1), fixed(y, 1), l.text);
            break;
        }
    }
}

}  // namespace

// Axis 0 draws the line Y = c with X running across the picture, axis 1 the line X = c with Y
// running across. The result is empty when fewer than two frames lie on the line, so the caller
// can append it unconditionally.
std::string svg_grid_moments(const Project& p, const fea::AnalysisResults& results, const fea::ResultSet& envelope,
                             int axis, double c, std::string_view name, DisplayUnits units) {
    const std::size_t nj = p.joints.size();
    const auto across = [axis](const Vec3& v) { return axis == 0 ? v.y : v.x; };
    const auto along = [axis](const Vec3& v) { return axis == 0 ? v.x : v.y; };
    std::vector<std::size_t> frames;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // Both ends must be on the line, which leaves out frames that merely cross it. The index
        // checks come first, and the code below reads the joints of the kept frames without
        // checking again.
        if (fr.i < nj && fr.j < nj && std::fabs(across(p.joints[fr.i].pos) - c) < k_line_tol &&
            std::fabs(across(p.joints[fr.j].pos) - c) < k_line_tol)
            frames.push_back(f);
    }
    if (frames.size() < 2) return {};
    double hmin = INFINITY, hmax = -INFINITY, zmin = INFINITY, zmax = -INFINITY;
    for (const std::size_t f : frames)
        for (const std::size_t j : {p.frames[f].i, p.frames[f].j}) {
            hmin = std::min(hmin, along(p.joints[j].pos));
            hmax = std::max(hmax, along(p.joints[j].pos));
            zmin = std::min(zmin, p.joints[j].pos.z);
            zmax = std::max(zmax, p.joints[j].pos.z);
        }
    // One scale serves both directions so that proportions hold: a frame 18 m wide and 12 m high
    // allows 36.67 and 21.67 units per metre, and the smaller is used. The 1e-6 floors avoid
    // dividing by zero when all joints share a height or a position.
    const double s = std::min(660.0 / std::max(hmax - hmin, 1e-6), 260.0 / std::max(zmax - zmin, 1e-6));
    const auto X = [&](double h) { return 50.0 + (h - hmin) * s; };
    // SVG y grows downwards, so the highest joint lands at 70 and the lowest at 330 or above it.
    const auto Y = [&](double z) { return 70.0 + (zmax - z) * s; };
    const fea::Results& hi = fea::upper(envelope);
    const fea::Results& lo = fea::lower(envelope);
    // A frame without stored forces gives an empty span, and its curves then collapse onto the
    // member line.
    const auto stations_of = [](const fea::Results& r, std::size_t f) -> std::span<const fea::Six> {
        return f < r.member_forces.size() ? std::span<const fea::Six>(r.member_forces[f]) : std::span<const fea::Six>();
    };
    double mmax = 0.0;
    for (const std::size_t f : frames)
        for (const fea::Results* r : {&hi, &lo})
            for (const fea::Six& st : stations_of(*r, f)) mmax = std::max({mmax, std::fabs(st[4]), std::fabs(st[5])});
    // This floor keeps the next division finite when every moment is zero.
    mmax = std::max(mmax, 1e-9);
    // Metres of offset per unit of moment, so the largest moment stands off by 12 % of the width.
    // With 20 m and 240 kNm, k is 0.01 and 120 kNm is drawn 1.2 m from the member.
    const double k = 0.12 * std::max(hmax - hmin, 1.0) / mmax;

    std::string out;
    out.reserve(1024 + frames.size() * 600);
    std::vector<MomentLabel> labels;
    append_svg_opening(out, 760, 380, "Diagram momen selubung — " + std::string(name));
    for (const std::size_t f : frames) {
        const PFrame& fr = p.frames[f];
        const Vec3& a = p.joints[fr.i].pos;
        const Vec3& b = p.joints[fr.j].pos;
        // Here hi_h and hj are the positions of ends i and j along the line; hi_h is unrelated to
        // the upper bound hi.
        const double hi_h = along(a), hj = along(b), dh = hj - hi_h, dz = b.z - a.z;
        const double len3 = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + dz * dz);
        // On a line of constant X, near-vertical members show component 4, everything else
        // component 5. The limit 0.999 is about 2.6 degrees: a 3.5 m column leaning 0.1 m gives
        // 0.9996 and passes, one leaning 0.2 m gives 0.998 and does not.
        const int comp = axis == 1 && len3 > 0.0 && std::fabs(dz) / len3 > 0.999 ? 4 : 5;
        const double L = std::max(std::sqrt(dh * dh + dz * dz), 1e-9);
        const std::span<const double> pos =
            f < results.stations.size() ? std::span<const double>(results.stations[f]) : std::span<const double>();
        // Dividing by the last station turns positions into fractions of the member, from 0 at end
        // i to 1 at end j.
        const double last = pos.empty() ? 1.0 : std::max(pos.back(), 1e-9);
        const auto point = [&](std::size_t n, double m) {
            const double t = (n < pos.size() ? pos[n] : 0.0) / last;
            // On a beam whose end j has the larger coordinate, a positive moment is drawn below
            // the member; on a column running upwards it is drawn to the left.
            return std::pair{X(hi_h + t * dh - m * k * dz / L), Y(a.z + t * dz - m * k * dh / L)};
        };
        out += fill("<line x1='{}' y1='{}' x2='{}' y2='{}' stroke='#333' stroke-width='1.4'/>", fixed(X(hi_h), 1),
                    fixed(Y(a.z), 1), fixed(X(hj), 1), fixed(Y(b.z), 1));
        double best = 0.0;
        std::pair<double, double> best_at{};
        bool have = false;
        // Each curve starts and ends on the member's own joints, so the end moments show as steps
        // away from the line.
        for (const auto& [r, colour] : {std::pair{&hi, "#c0392b"}, std::pair{&lo, "#1f6fb2"}}) {
            out += "<polyline points='";
            append_point(out, X(hi_h), Y(a.z));
            const std::span<const fea::Six> st = stations_of(*r, f);
            for (std::size_t n = 0; n < st.size(); ++n) {
                const double m = st[n][std::size_t(comp)];
                const auto [x, y] = point(n, m);
                out += ' ';
                append_point(out, x, y);
                // The strict comparison keeps the first of equal magnitudes, and the upper bound
                // is read before the lower one.
                if (!have || std::fabs(m) > std::fabs(best)) {
                    have = true;
                    best = m;
                    best_at = {x, y};
                }
            }
            out += ' ';
            append_point(out, X(hj), Y(b.z));
            out += "' fill='none' stroke='";
            out += colour;
            out += "' stroke-width='1'/>";
        }
        // Moments up to 5 % of the picture's largest get no label: with 240 kNm, those up to 12
        // kNm. Labels carry no unit for mks_running_text to recognise, so their values are
        // converted here; the curves keep the same shape in both unit systems.
        if (have && std::fabs(best) > 0.05 * mmax)
            labels.push_back({best_at.first + 2.0, best_at.second - 2.0, fixed(to_mks_force(best, units), 1)});
    }
    // Labels come after all frames so that lines do not cover them; the size must match the one
    // given to append_svg_opening.
    append_moment_labels(out, labels, 760.0, 380.0);
    out += units == DisplayUnits::MKS ? "<text x='10' y='372.0' fill='#555'>Merah: momen maksimum, biru: minimum "
                                        "(tf·m); kombinasi selubung.</text></svg>"
                                      : "<text x='10' y='372.0' fill='#555'>Merah: momen maksimum, biru: minimum "
                                        "(kNm); kombinasi selubung.</text></svg>";
    return out;
}

void write_analysis_results(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    const fea::AnalysisResults& res = cx.analysis.analysis_results;
    const std::span<const fea::ResultSet> sets = res.sets;
    const std::size_t n_cases = cx.analysis.model.cases.size();

    out += "<h3>6.1 Pemeriksaan keseimbangan</h3>";
    TableRows eq;
    // Case i is paired with result set i; the name stays empty when there is no such set.
    for (std::size_t i = 0; i < std::min(n_cases, res.equilibrium.size()); ++i) {
        const fea::EquilibriumRecord& e = res.equilibrium[i];
        eq.push_back({i < sets.size() ? sets[i].name : std::string(), force_text(e.applied[2]),
                      force_text(e.reaction_totals[2]), exponent_text(e.relative_error, 1)});
    }
    report_table(out, {"Kasus", "ΣFz beban (kN)", "ΣFz reaksi (kN)", "Galat relatif"}, std::move(eq), cx.units);

    out += "<h3>6.2 Perpindahan maksimum</h3>";
    report_table(out, {"Kasus / kombinasi", "max|Ux| (mm)", "max|Uy| (mm)", "max|Uz| (mm)"},
                 displacement_rows(sets, cx.analysis.set_origins, p.joints.size()), cx.units);

    out += "<h3>6.3 Reaksi tumpuan (beban layan)</h3>";
    // At most the first three load cases get a reaction table.
    for (std::size_t i = 0; i < std::min({std::size_t(3), n_cases, sets.size()}); ++i) {
        out += "<p><b>";
        // This name goes straight into the HTML, whereas table cells are escaped by html_table.
        append_escaped(out, sets[i].name);
        out += "</b></p>";
        // The first header holds no "kN", which keeps the joint numbers from being converted under
        // MKS.
        report_table(out, {"Tumpuan", "Fx (kN)", "Fy (kN)", "Fz (kN)", "Mx (kNm)", "My (kNm)", "Mz (kNm)"},
                     support_reaction_rows(p, sets[i]), cx.units);
    }

    if (cx.options.figures) {
        out += "<h3>6.4 Gambar deformasi dan diagram momen</h3>";
        write_deformed(out, cx, fea::find_result(sets, "EX"));
        write_deformed(out, cx, fea::find_result(sets, "EY"));
        const auto dead = std::ranges::find_if(p.cases, [](const PCase& c) { return c.kind == CaseKind::Dead; });
        if (dead != p.cases.end()) write_deformed(out, cx, fea::find_result(sets, dead->name));
        const fea::ResultSet* envelope = nullptr;
        // The search stops at the first envelope set; without one, no moment diagrams are drawn.
        for (std::size_t k = 0; k < std::min(sets.size(), cx.analysis.set_origins.size()) && !envelope; ++k)
            if (cx.analysis.set_origins[k].origin == CaseOrigin::Envelope) envelope = &sets[k];
        if (envelope) {
            const GridLines g = grid_lines(p);
            for (std::size_t i = 0; i < g.y.size(); ++i)
                out += svg_grid_moments(p, res, *envelope, 0, g.y[i],
                                        fill("Grid {} (Y = {} m)", grid_label_y(p, i), fixed(g.y[i], 2)), cx.units);
            for (std::size_t i = 0; i < g.x.size(); ++i)
                out += svg_grid_moments(p, res, *envelope, 1, g.x[i],
                                        fill("Grid {} (X = {} m)", grid_label_x(p, i), fixed(g.x[i], 2)), cx.units);
        }
    }

    // The section number moves up to 6.4 when the figures are left out.
    out += cx.options.figures ? "<h3>6.5" : "<h3>6.4";
    out += " Gaya dalam maksimum per penampang (kombinasi desain)</h3>";
    TableRows forces;
    for (const SectionForceEnvelope& e : section_force_envelope(p, cx.analysis)) {
        TableRow row{section_name(p, e.section)};
        // This order must match the headers below, since cells are matched to columns by position.
        for (const ForceMax* f : {&e.compression, &e.tension, &e.shear2, &e.shear3, &e.torsion, &e.moment2, &e.moment3})
            row.push_back(envelope_cell(*f, cx.labels));
        forces.push_back(std::move(row));
    }
    report_table(out,
                 {"Penampang", "P tekan (kN)", "P tarik (kN)", "V2 (kN)", "V3 (kN)", "T (kNm)", "M2 (kNm)", "M3 (kNm)"},
                 std::move(forces), cx.units);
}

}  // namespace tavik
