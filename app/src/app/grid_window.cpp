#include "app/grid_window.hpp"
#include "app/app.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/auxgrid.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

std::vector<GridEditRow>& grid_rows(GridWindow& w, int axis) {
    return axis == 0 ? w.grid_x_rows : axis == 1 ? w.grid_y_rows : w.level_edit_rows;
}

const std::vector<GridEditRow>& grid_rows(const GridWindow& w, int axis) {
    return axis == 0 ? w.grid_x_rows : axis == 1 ? w.grid_y_rows : w.level_edit_rows;
}

void run_row_requests(std::vector<GridEditRow>& rows, const GridRowRequests& rq, double add_spacing) {
    if (rq.shift && rq.shift->first < rows.size())
        for (std::size_t k = rq.shift->first; k < rows.size(); ++k) rows[k].value += rq.shift->second;
    if (rq.insert && *rq.insert < rows.size()) {
        const std::size_t i = *rq.insert;
        double at = 0.0;
        if (i + 1 < rows.size())
            at = 0.5 * (rows[i].value + rows[i + 1].value);
        else if (i > 0)
            at = rows[i].value + (rows[i].value - rows[i - 1].value);
        else
            at = rows[0].value + add_spacing;
        rows.insert(rows.begin() + std::ptrdiff_t(i + 1), GridEditRow{std::nullopt, "", at});
    }
    if (rq.remove && *rq.remove < rows.size()) rows.erase(rows.begin() + std::ptrdiff_t(*rq.remove));
}

void append_spaced_rows(std::vector<GridEditRow>& rows, std::size_t count, double spacing) {
    const double s = std::isfinite(spacing) ? std::max(spacing, 0.1) : 0.1;
    if (rows.empty()) rows.push_back({std::nullopt, "", 0.0});
    const double last = rows.back().value;
    for (std::size_t k = 1; k <= count; ++k) rows.push_back({std::nullopt, "", last + double(k) * s});
}

void auto_name_rows(std::vector<GridEditRow>& rows, int axis) {
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].name = axis_label(axis, i);
}

GridCheck check_grid_rows(const GridWindow& w) {
    GridCheck c;
    for (int axis = 0; axis < 3; ++axis) {
        const auto& rows = grid_rows(w, axis);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // written so that a NaN coordinate fails too
            if (!std::isfinite(rows[i].value)) c.order_ok = false;
            if (i > 0 && !(rows[i].value > rows[i - 1].value + k_grid_tol)) c.order_ok = false;
        }
    }
    c.counts_ok = !w.grid_x_rows.empty() && !w.grid_y_rows.empty() && w.level_edit_rows.size() >= 2;
    return c;
}

std::string grid_summary_text(const GridWindow& w) {
    std::size_t fresh = 0, moved = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (const auto& r : grid_rows(w, axis)) {
            if (!r.loaded)
                ++fresh;
            else if (!(std::abs(r.value - *r.loaded) <= 1e-6))
                ++moved;
        }
    std::string s = std::to_string(w.grid_x_rows.size()) + " " + tr("garis X", "X lines") + " · " +
                    std::to_string(w.grid_y_rows.size()) + " " + tr("garis Y", "Y lines") + " · " +
                    std::to_string(w.level_edit_rows.size()) + " " + tr("level", "levels");
    if (fresh + moved >= 1)
        s += "  —  " + std::to_string(fresh) + " " + tr("baru", "new") + ", " + std::to_string(moved) + " " +
             tr("dipindah", "moved");
    return s;
}

std::vector<double> sorted_joint_coords(const Project& p, int axis) {
    std::vector<double> c;
    c.reserve(p.joints.size());
    for (const auto& j : p.joints) {
        const double v = axis == 0 ? j.pos.x : axis == 1 ? j.pos.y : j.pos.z;
        if (std::isfinite(v)) c.push_back(v);
    }
    std::sort(c.begin(), c.end());
    return c;
}

std::size_t joints_on_row(std::span<const double> sorted, const GridEditRow& row) {
    if (!row.loaded || !std::isfinite(*row.loaded)) return 0;
    const double m = *row.loaded;
    // |c − m| < 0.001: the open interval (m − 0.001, m + 0.001)
    const auto lo = std::upper_bound(sorted.begin(), sorted.end(), m - k_grid_tol);
    const auto hi = std::lower_bound(lo, sorted.end(), m + k_grid_tol);
    return std::size_t(hi - lo);
}

void grid_use_wizard(Windows& win) {
    win.grid.open = false;
    win.grid.grid_step_mode = GridStepMode::Off;
    win.wizard.open = true;
}

void suggest_grid_rows(GridWindow& w) {
    for (int axis = 0; axis < 3; ++axis) {
        auto& rows = grid_rows(w, axis);
        rows.clear();
        for (std::size_t k = 0; k <= w.grid_bays[axis]; ++k)
            rows.push_back({std::nullopt, axis_label(axis, k), double(k) * w.grid_spacing[axis]});
    }
    w.grid_rows_loaded = true;
}

GridColumns grid_columns(int axis) {
    GridColumns c;
    if (axis == 2) c.name = 80.0f;  // level names are words
    return c;
}

float grid_table_width(int axis) {
    const GridColumns c = grid_columns(axis);
    return c.name + c.value + c.gap + c.insert + c.remove + 5 * 2 * k_grid_cell_pad + k_grid_scrollbar;
}

GridPanelsLayout grid_panels_layout(float content) {
    GridPanelsLayout out;
    float tables = 0.0f;
    for (int a = 0; a < 3; ++a) tables += grid_table_width(a);
    const float room = content - 3 * k_grid_panel_margin - 2 * k_grid_panel_gap;
    const float scale = room >= tables ? 1.0f : std::max(0.0f, room) / tables;
    for (int a = 0; a < 3; ++a) {
        out.width[std::size_t(a)] = grid_table_width(a) * scale;
        out.scroll_x[std::size_t(a)] = scale < 1.0f;
    }
    return out;
}

float grid_window_content(float window, bool scrollbar) {
    return window - 2 * k_grid_window_pad - (scrollbar ? k_grid_scrollbar : 0.0f);
}

}  // namespace tavik
