#include "drawing/beam_elevations.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "drawing/beam_sheets.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

namespace {

constexpr double k_level_tol = 1e-4;  // m, as the levels are merged

// A section's extent in mm, each taken as at least 0.05 m.
double mm_of(double m) { return 1000.0 * std::max(std::isfinite(m) ? m : 0.0, 0.05); }

void put_text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, 0.0, align});
}

std::optional<std::size_t> grid_index(const std::vector<double>& lines, double v) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (std::abs(lines[k] - v) <= k_grid_tol) return k;
    return std::nullopt;
}

struct PaperRule {
    double u, h_u, w_u;
};
PaperRule paper_rule() {
    switch (current_paper()) {
        case Paper::A3:
            return {269, 143, 369};  // A3
        case Paper::A2:
            return {443, 266, 543};  // A2
        default:
            return {690, 440, 790};
    }
}

}  // namespace

std::optional<std::size_t> level_of(const std::vector<double>& levels, double z) {
    const auto above = std::upper_bound(levels.begin(), levels.end(), z + 1e-9);
    if (above == levels.begin()) return std::nullopt;
    const std::size_t k = std::size_t(above - levels.begin()) - 1;
    if (z - levels[k] > k_level_tol) return std::nullopt;
    return k;
}

std::vector<BeamLine> beam_lines(const Project& p, const DesignResults& d, const std::vector<double>& levels) {
    std::vector<bool> designed(p.frames.size(), false);
    for (const BeamDesign& r : d.beams)
        if (r.frame < designed.size()) designed[r.frame] = true;
    const GridLines grid = grid_lines(p);
    const std::vector<std::string> labels_x = grid_labels(p, grid, 0), labels_y = grid_labels(p, grid, 1);
    // per designed frame: its level, or none when its ends are not on one level
    std::vector<std::optional<std::size_t>> level(p.frames.size());
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        if (!designed[k] || f.i >= p.joints.size() || f.j >= p.joints.size() || f.i == f.j) continue;
        const auto li = level_of(levels, p.joints[f.i].pos.z), lj = level_of(levels, p.joints[f.j].pos.z);
        if (li && lj && *li == *lj) level[k] = li;
    }
    std::vector<BeamLine> out;
    for (std::size_t L = 0; L < levels.size(); ++L) {
        const std::string word = L == 0 ? "SLOOF" : "BALOK " + ascii_upper(level_label(p, L));
        for (const bool along_x : {true, false}) {
            const std::vector<double>& lines = along_x ? grid.y : grid.x;
            for (std::size_t g = 0; g < lines.size(); ++g) {
                BeamLine bl;
                for (std::size_t k = 0; k < p.frames.size(); ++k) {
                    if (level[k] != L) continue;
                    const Vec3 &a = p.joints[p.frames[k].i].pos, &b = p.joints[p.frames[k].j].pos;
                    const double ca = along_x ? a.y : a.x, cb = along_x ? b.y : b.x;
                    if (std::abs(ca - lines[g]) <= k_grid_tol && std::abs(cb - lines[g]) <= k_grid_tol)
                        bl.frames.push_back(k);
                }
                if (bl.frames.empty()) continue;
                const auto start = [&](std::size_t k) {
                    const Vec3 &a = p.joints[p.frames[k].i].pos, &b = p.joints[p.frames[k].j].pos;
                    return along_x ? std::min(a.x, b.x) : std::min(a.y, b.y);
                };
                std::stable_sort(bl.frames.begin(), bl.frames.end(),
                                 [&](std::size_t u, std::size_t v) { return start(u) < start(v); });
                bl.along_x = along_x, bl.grid = g, bl.coord = lines[g], bl.level = L, bl.elevation = levels[L];
                bl.title =
                    word + " AS " + (along_x ? labels_y[g] : labels_x[g]) + "  (EL. " + fixed(levels[L], 2) + ")";
                out.push_back(std::move(bl));
            }
        }
    }
    return out;
}

void draw_beam_elevations(DrawingBuild& b) {
    const DesignResults* d = b.design;
    if (!d || (d->types.beams.empty() && d->types.columns.empty() && d->types.steel.empty())) return;
    const Project& p = b.project;
    const std::vector<BeamLine> lines = beam_lines(p, *d, b.levels);
    if (lines.empty()) return;
    CadDoc& doc = b.doc;

    // per joint, the largest column dimension along X and along Y (0 without a column)
    std::vector<double> col_x(p.joints.size(), 0.0), col_y(p.joints.size(), 0.0);
    std::vector<bool> has_col(p.joints.size(), false);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        if (f.i >= p.joints.size() || f.j >= p.joints.size() || !is_vertical(p, k).first) continue;
        const SectionProps sp = f.section < p.sections.size() ? section_props(p.sections[f.section]) : SectionProps{};
        for (std::size_t j : {f.i, f.j}) {
            has_col[j] = true;
            col_x[j] = std::max(col_x[j], mm_of(sp.depth));
            col_y[j] = std::max(col_y[j], mm_of(sp.width));
        }
    }
    const GridLines grid = grid_lines(p);
    const std::vector<std::string> labels_x = grid_labels(p, grid, 0), labels_y = grid_labels(p, grid, 1);

    // C. scale and sheet layout
    double x_lo = 0, x_hi = 1000, y_lo = 0, y_hi = 1000;
    if (!p.joints.empty()) {
        x_lo = x_hi = 1000 * p.joints[0].pos.x, y_lo = y_hi = 1000 * p.joints[0].pos.y;
        for (const PJoint& j : p.joints) {
            x_lo = std::min(x_lo, 1000 * j.pos.x), x_hi = std::max(x_hi, 1000 * j.pos.x);
            y_lo = std::min(y_lo, 1000 * j.pos.y), y_hi = std::max(y_hi, 1000 * j.pos.y);
        }
    }
    const PaperRule rule = paper_rule();
    const double e = std::max(x_hi - x_lo, y_hi - y_lo) + 5000;
    double s = 200;
    for (double c : {50.0, 75.0, 100.0, 150.0})
        if (e <= rule.u * c) {
            s = c;
            break;
        }
    double d_max = 300;
    for (const BeamDesign& r : d->beams) d_max = std::max(d_max, r.h);
    const double pitch = d->beams.empty() ? 50 * s + 1200 : 50 * s + d_max + 900;
    const std::size_t rows = std::size_t(std::max(1.0, std::floor(rule.h_u * s / pitch)));

    const auto along = [&](const BeamLine& bl, std::size_t joint) {
        return 1000 * (bl.along_x ? p.joints[joint].pos.x : p.joints[joint].pos.y);
    };
    std::vector<std::pair<double, double>> extent(lines.size());
    double l_max = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (std::size_t k : lines[i].frames)
            for (std::size_t j : {p.frames[k].i, p.frames[k].j})
                lo = std::min(lo, along(lines[i], j)), hi = std::max(hi, along(lines[i], j));
        extent[i] = {lo, hi};
        l_max = std::max(l_max, hi - lo);
    }
    const double fit = std::floor(rule.w_u * s / (30 * s + l_max));
    const std::size_t cols = fit >= 3 ? 3 : fit >= 2 ? 2 : 1;
    const std::size_t per_sheet = rows * cols, sheets = (lines.size() + per_sheet - 1) / per_sheet;
    const PaperSize& paper = paper_size();
    const double cover = p.design.cover_beam;

    for (std::size_t sh = 0; sh < sheets; ++sh) {
        report_count({}, sh, sheets);
        if (stop_requested()) return;  // the set is dropped
        const std::string title =
            sheets == 1 ? "BALOK MEMANJANG PER AS" : "BALOK MEMANJANG PER AS (" + std::to_string(sh + 1) + ")";
        const double x0 = draw_title_block(doc, title, s).first;
        const double w = (paper.width - 40) * s / double(cols);
        for (std::size_t i = 0; i < per_sheet && sh * per_sheet + i < lines.size(); ++i) {
            const std::size_t li = sh * per_sheet + i;
            const BeamLine& bl = lines[li];
            const double y_r = paper.height * s - 33 * s - double(i / cols) * pitch;
            const double shift =
                x0 + 25 * s + (double(i % cols) + 0.5) * w - (extent[li].first + extent[li].second) / 2;
            const auto sx = [&](std::size_t joint) { return along(bl, joint) + shift; };
            const auto half = [&](std::size_t joint) { return (bl.along_x ? col_x[joint] : col_y[joint]) / 2; };
            put_text(doc, "S-TITLE", bl.title, extent[li].first + shift, y_r + 15 * s, 3.5 * s, TextAlign::Left);

            double d3 = 0;
            std::vector<std::size_t> supports;
            for (std::size_t n = 0; n < bl.frames.size(); ++n) {
                const std::size_t k = bl.frames[n];
                const PFrame& f = p.frames[k];
                const bool forward = along(bl, f.i) <= along(bl, f.j);
                const std::size_t js = forward ? f.i : f.j, je = forward ? f.j : f.i;
                supports.push_back(js);
                if (n + 1 == bl.frames.size()) supports.push_back(je);
                const double cs = sx(js), ce = sx(je), hs = half(js), he = half(je);
                const double a = cs + hs, bb = ce - he;
                const SectionProps sp =
                    f.section < p.sections.size() ? section_props(p.sections[f.section]) : SectionProps{};
                const double bw = mm_of(sp.width), h = mm_of(sp.depth);
                d3 = std::max(d3, h);
                add_entity(doc, "R-CONC", ent::Line{a, y_r, bb, y_r});
                add_entity(doc, "R-CONC", ent::Line{a, y_r - h, bb, y_r - h});
                const std::string label = member_type_label(d, p, k);
                put_text(doc, "S-LABEL", label + "  " + fixed(bw, 0) + "x" + fixed(h, 0), (a + bb) / 2, y_r + 2 * s,
                         2.5 * s, TextAlign::Center);
                const auto lay = std::find_if(b.beam_layouts.begin(), b.beam_layouts.end(),
                                              [&](const BeamBarLayout& L) { return L.name == label; });
                if (lay == b.beam_layouts.end()) continue;
                const BeamBarLayout& L = *lay;
                const bool first = n == 0, last = n + 1 == bl.frames.size();
                const double c = cover + L.stirrup_d + L.bar_d / 2, g = std::max(2.5 * L.bar_d, 25.0);
                const double yt = y_r - c, yb = y_r - h + c;
                const double leg = std::max(0.0, std::min(L.hook_length, h - 2 * c));
                // top bar, hooked down in the end columns
                std::vector<DrawPt> top;
                const double xs = first ? cs - hs + c : cs, xe = last ? ce + he - c : ce;
                if (first) top.push_back({xs, yt - leg});
                top.push_back({xs, yt});
                top.push_back({xe, yt});
                if (last) top.push_back({xe, yt - leg});
                add_entity(doc, "R-BAR", ent::LwPolyline{std::move(top), 0.0, false});
                if (L.n_top_extra != 0) {
                    // hooked down inside the top bars' hooks in an end column, through an interior joint
                    const double ei = first ? xs + g : cs - hs, ej = last ? xe - g : ce + he;
                    std::vector<DrawPt> left, right;
                    if (first) left.push_back({ei, yt - leg});
                    left.insert(left.end(), {{ei, yt - g}, {a + L.top_extra_len, yt - g}});
                    right.insert(right.end(), {{bb - L.top_extra_len, yt - g}, {ej, yt - g}});
                    if (last) right.push_back({ej, yt - leg});
                    add_entity(doc, "R-BAR", ent::LwPolyline{std::move(left), 0.0, false});
                    add_entity(doc, "R-BAR", ent::LwPolyline{std::move(right), 0.0, false});
                    add_dimension(doc, a, y_r, a + L.top_extra_len, y_r, a, y_r + 9 * s, 0, s, 1, "");
                }
                // bottom bars of every span to the far face of both supports, hooked up there,
                // as the bar schedule cuts them
                const double bs = cs - hs + c, be = ce + he - c;
                add_entity(doc, "R-BAR",
                           ent::LwPolyline{{{bs, yb + leg}, {bs, yb}, {be, yb}, {be, yb + leg}}, 0.0, false});
                if (L.n_bottom_extra != 0 && bb - a > 2 * L.bottom_extra_stop)
                    add_entity(doc, "R-BAR",
                               ent::Line{a + L.bottom_extra_stop, yb + g, bb - L.bottom_extra_stop, yb + g});
                if (L.n_bottom_support_extra != 0) {
                    const double reach_b = std::min(L.bottom_support_extra_len, (bb - a) / 2);
                    const double xi = bs + g, xj = be - g;  // hooked inside the bottom bars' hooks
                    add_entity(doc, "R-BAR",
                               ent::LwPolyline{{{xi, yb + leg}, {xi, yb + g}, {a + reach_b, yb + g}}, 0.0, false});
                    add_entity(doc, "R-BAR",
                               ent::LwPolyline{{{bb - reach_b, yb + g}, {xj, yb + g}, {xj, yb + leg}}, 0.0, false});
                }
                // stirrups over this span as its type's detail lays them out: 2h at both faces,
                // the laps, midspan
                const double D = std::min(L.support_zone, (bb - a) / 2);
                for (const double x : beam_stirrups(L, bb - a))
                    add_entity(doc, "R-STIRRUP", ent::Line{a + x, yt + 10, a + x, yb - 10});
                const double y1 = y_r - h - 4.5 * s, y2 = y_r - h - 8 * s, reach = std::max(400.0, L.top_extra_len) / 2;
                std::string top_text = std::to_string(L.n_top + L.n_top_extra) + "D" + fixed(L.bar_d, 0);
                if (L.n_bottom_support_extra != 0)
                    top_text += " / " + std::to_string(L.n_bottom + L.n_bottom_support_extra) + "D" + fixed(L.bar_d, 0);
                put_text(doc, "R-TEXT", top_text, a + reach, y1, 2.5 * s, TextAlign::Center);
                put_text(doc, "R-TEXT", top_text, bb - reach, y1, 2.5 * s, TextAlign::Center);
                put_text(doc, "R-TEXT", std::to_string(L.n_bottom + L.n_bottom_extra) + "D" + fixed(L.bar_d, 0),
                         (a + bb) / 2, y1, 2.5 * s, TextAlign::Center);
                const std::string ds = L.stirrup_symbol + fixed(L.stirrup_d, 0) + "-";
                put_text(doc, "R-TEXT", ds + fixed(L.s_support, 0), a + D / 2, y2, 2.5 * s, TextAlign::Center);
                put_text(doc, "R-TEXT", ds + fixed(L.s_mid, 0), (a + bb) / 2, y2, 2.5 * s, TextAlign::Center);
                put_text(doc, "R-TEXT", ds + fixed(L.s_support, 0), bb - D / 2, y2, 2.5 * s, TextAlign::Center);
            }
            // supports: column stubs, crossing grid lines with their bubbles, the bay dimensions
            std::vector<double> centres;
            for (std::size_t j : supports) {
                const double x = sx(j);
                centres.push_back(x);
                if (has_col[j]) {
                    const double hw = half(j);
                    add_entity(doc, "S-COLUMN",
                               ent::LwPolyline{{{x - hw, y_r - d3 - 450},
                                                {x + hw, y_r - d3 - 450},
                                                {x + hw, y_r + 450},
                                                {x - hw, y_r + 450}},
                                               0.0,
                                               true});
                }
                const std::vector<double>& crossing = bl.along_x ? grid.x : grid.y;
                if (const auto gi = grid_index(crossing, bl.along_x ? p.joints[j].pos.x : p.joints[j].pos.y)) {
                    add_entity(doc, "S-GRID", ent::Line{x, y_r + s, x, y_r - d3 - 19 * s});
                    add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", x, y_r - d3 - 24 * s, s,
                                     {{"NAMA", bl.along_x ? labels_x[*gi] : labels_y[*gi]}});
                }
            }
            for (std::size_t k = 1; k < centres.size(); ++k) {
                const double yd = y_r - d3 - 14 * s;
                add_dimension(doc, centres[k - 1], yd, centres[k], yd, centres[k - 1], yd, 0, s, 1, "");
            }
        }
        put_text(
            doc, "S-TEXT",
            "Tulangan atas menerus berkait di kolom ujung; tulangan tambahan tumpuan dipotong sesuai ukuran dari muka "
            "kolom; sengkang rapat di daerah tumpuan dan sepanjang lewatan. Potongan melintang: lihat TABEL "
            "PENULANGAN BALOK.",
            x0 + 25 * s, 79 * s, 2.5 * s, TextAlign::Left);
    }
}

}  // namespace tavik
