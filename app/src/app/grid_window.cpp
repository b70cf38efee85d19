/*
 * Turns the rows edited in the grid and level window into the project's grid lines, levels, names
 * and joint positions. Rows come either from the model, carrying the coordinate they were loaded
 * with, or from a suggestion or the editor, without one. That loaded coordinate ties an edited row
 * to its joints: the summary, the joint counts and the final move compare against it, so it must
 * stay untouched while the value changes. Row edits, checks and layout sizes work on the window
 * state alone; the project changes only on apply, after an undo checkpoint.
 */
#include "app/grid_window.hpp"

#include "app/app.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/auxgrid.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// Axis 0 and 1 pick the X and Y lists; any other value falls through to the levels, with no range
// check.
std::vector<GridEditRow>& grid_rows(GridWindow& w, int axis) {
    return axis == 0 ? w.grid_x_rows : axis == 1 ? w.grid_y_rows : w.level_edit_rows;
}

const std::vector<GridEditRow>& grid_rows(const GridWindow& w, int axis) {
    return axis == 0 ? w.grid_x_rows : axis == 1 ? w.grid_y_rows : w.level_edit_rows;
}

// The order matters because the insert reads coordinates already shifted: rows 0, 6, 12 shifted by
// 1 from row 1 become 0, 7, 13, and an insert after row 0 then lands at 3.5.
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

// A NaN or infinite spacing falls back to 0.1 m. On an empty list the row at 0 comes on top of the
// count, so a count of 3 gives four rows.
void append_spaced_rows(std::vector<GridEditRow>& rows, std::size_t count, double spacing) {
    const double s = std::isfinite(spacing) ? std::max(spacing, 0.1) : 0.1;
    if (rows.empty()) rows.push_back({std::nullopt, "", 0.0});
    const double last = rows.back().value;
    // Multiplying from a copied last value keeps rounding errors from adding up row by row, and
    // stays valid when the vector reallocates.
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
            // Strictly increasing by more than the tolerance, so that one joint coordinate cannot
            // sit on two neighbouring lines. An empty list passes here and is caught by the
            // counts.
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
            // Uses the same 1e-6 m threshold as the apply step; the negated test counts a NaN
            // value as moved. Deleted rows show only as a smaller line count.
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
        // A NaN would break the ordering that std::sort and the later binary searches depend on.
        if (std::isfinite(v)) c.push_back(v);
    }
    std::sort(c.begin(), c.end());
    return c;
}

// Searches at the loaded coordinate, not the edited value, because joints stay put until apply.
// Sorted 0, 6, 6, 12 with a row loaded at 6 gives 2, even if the row now reads 7.
std::size_t joints_on_row(std::span<const double> sorted, const GridEditRow& row) {
    if (!row.loaded || !std::isfinite(*row.loaded)) return 0;
    const double m = *row.loaded;
    // |c − m| < 0.001: the open interval (m − 0.001, m + 0.001)
    const auto lo = std::upper_bound(sorted.begin(), sorted.end(), m - k_grid_tol);
    const auto hi = std::lower_bound(lo, sorted.end(), m + k_grid_tol);
    return std::size_t(hi - lo);
}

// The loaded flag is left as it is, unlike in apply, and ending the step mode makes a later apply
// behave as an ordinary edit.
void grid_use_wizard(Windows& win) {
    win.grid.open = false;
    win.grid.grid_step_mode = GridStepMode::Off;
    win.wizard.open = true;
}

void suggest_grid_rows(GridWindow& w) {
    for (int axis = 0; axis < 3; ++axis) {
        auto& rows = grid_rows(w, axis);
        rows.clear();
        // Bays are spaces between lines, hence the inclusive bound: 4 bays at 6 m give rows at 0,
        // 6, 12, 18 and 24.
        for (std::size_t k = 0; k <= w.grid_bays[axis]; ++k)
            rows.push_back({std::nullopt, axis_label(axis, k), double(k) * w.grid_spacing[axis]});
    }
    // Without this flag, apply would replace the suggestion with the model's own lines.
    w.grid_rows_loaded = true;
}

GridColumns grid_columns(int axis) {
    GridColumns c;
    if (axis == 2) c.name = 80.0f;  // level names are words
    return c;
}

float grid_table_width(int axis) {
    const GridColumns c = grid_columns(axis);
    // Five columns padded on two sides add 40 points: 192 + 40 + 14 = 246 for X or Y, and 286 for
    // the levels.
    return c.name + c.value + c.gap + c.insert + c.remove + 5 * 2 * k_grid_cell_pad + k_grid_scrollbar;
}

GridPanelsLayout grid_panels_layout(float content) {
    GridPanelsLayout out;
    float tables = 0.0f;
    for (int a = 0; a < 3; ++a) tables += grid_table_width(a);
    const float room = content - 3 * k_grid_panel_margin - 2 * k_grid_panel_gap;
    // The three tables need 778 points, so a content width of 826 is the least that fits after 48
    // for margins and gaps. At 437 the room is 389 and the scale 0.5, giving 123, 123 and 143.
    // Negative room is clamped to zero width.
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

// Discards any unsaved edits. Loaded coordinate and value start equal, so a fresh load counts as
// unmoved.
void load_grid_editor_rows(Document& doc, Windows& win) {
    const Project& p = doc.project;
    const GridLines g = grid_lines(p);
    win.grid.grid_x_rows.clear();
    win.grid.grid_y_rows.clear();
    win.grid.level_edit_rows.clear();
    const std::vector<std::string> xs = grid_labels(p, g, 0), ys = grid_labels(p, g, 1);
    for (std::size_t i = 0; i < g.x.size(); ++i) win.grid.grid_x_rows.push_back({g.x[i], xs[i], g.x[i]});
    for (std::size_t i = 0; i < g.y.size(); ++i) win.grid.grid_y_rows.push_back({g.y[i], ys[i], g.y[i]});
    const std::vector<double> levels = level_elevations(p);
    const std::vector<std::string> names = level_names(p, levels);
    for (std::size_t k = 0; k < levels.size(); ++k)
        win.grid.level_edit_rows.push_back({levels[k], names[k], levels[k]});
    win.grid.grid_rows_loaded = true;
    win.grid.faults = {};
}

std::size_t apply_grid_definitions(Document& doc, Results& results, Workspace& ws, Windows& win) {
    // Rows never loaded would wipe the definitions and names: apply the model's own lines instead.
    if (!win.grid.grid_rows_loaded) load_grid_editor_rows(doc, win);
    // The checkpoint must come before the first write to the project; the load above touches only
    // the window.
    push_undo(doc, results, ws);
    Project& p = doc.project;
    const auto coord = [](Vec3& v, int axis) -> double& { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    // Parked far away first, so that a joint moved onto another changed line is not moved again.
    constexpr double k_park = 10000.0;
    std::size_t count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::pair<double, double>> moves;  // (model coordinate, new coordinate)
        // New rows have no joints to bring along, and a deleted row leaves its joints where they
        // are.
        for (const auto& r : grid_rows(win.grid, axis))
            if (r.loaded && std::isfinite(*r.loaded) && std::isfinite(r.value) && std::abs(r.value - *r.loaded) > 1e-6)
                moves.emplace_back(*r.loaded, r.value);
        for (const auto& [m, c] : moves)
            for (auto& j : p.joints)
                if (std::abs(coord(j.pos, axis) - m) < k_grid_tol) coord(j.pos, axis) = m + k_park;
        for (const auto& [m, c] : moves)
            for (auto& j : p.joints)
                if (std::abs(coord(j.pos, axis) - (m + k_park)) < k_grid_tol) {
                    // Lands exactly on the new line: a joint at 6.0004 on a line moved from 6 to 7
                    // ends at 7, its small offset dropped.
                    coord(j.pos, axis) = c;
                    ++count;
                }
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The editor passes increasing lists; a start-up script may not, so the stored lists are
        // kept ascending with one entry per coordinate.
        std::vector<double> coords;
        for (const auto& r : grid_rows(win.grid, axis))
            if (std::isfinite(r.value)) coords.push_back(r.value);
        // std::unique compares neighbours only, so the sort has to come first.
        std::sort(coords.begin(), coords.end());
        coords.erase(
            std::unique(coords.begin(), coords.end(), [](double a, double b) { return std::abs(b - a) < k_joint_tol; }),
            coords.end());
        if (axis < 2)
            p.grid_defs[axis] = std::move(coords);
        else
            p.level_defs = std::move(coords);
        std::vector<NameAt> named;
        for (const auto& r : grid_rows(win.grid, axis)) {
            const std::string name(trim_white_space(r.name));
            if (!name.empty() && std::isfinite(r.value)) named.push_back({r.value, name});
        }
        p.name_at[axis] = std::move(named);
        p.grid_names[axis].clear();  // names now follow the coordinates
    }
    return count;
}

void apply_grid(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    if (!apply_allowed(win.grid.faults)) return;  // a field still shows a refused or clamped value
    const std::size_t n = apply_grid_definitions(doc, results, ws, win);
    // Read before the mode is reset below, since it decides the view and the message.
    const bool step = win.grid.grid_step_mode != GridStepMode::Off;
    win.grid.open = false;
    win.grid.grid_step_mode = GridStepMode::Off;
    // The rows still carry the coordinates from before the move; clearing the flag makes the next
    // apply reload instead of matching joints against them.
    win.grid.grid_rows_loaded = false;
    for (auto& v : ws.views) v.fit_pending = true;
    if (step) {
        const std::vector<double> levels = level_elevations(doc.project);
        // Columns are built from the level below the plan, so the second level is shown: 4 in a
        // list of 0, 4, 8, 12.
        if (levels.size() >= 2) show_level_plan(doc, ws, levels[1]);
        ws.workflow_tab = WorkflowTab::Model;  // MODEL
        notify(session,
               tr("Grid siap. Pilih Kolom di pita Model lalu klik titik grid (atau tarik kotak) di denah; kolom "
                  "dibuat dari level di bawahnya.",
                  "Grid ready. Pick Column and click grid points on the plan."));
    } else {
        notify(session, std::string(tr("Grid diterapkan; joint dipindah:", "Grid applied; joints moved:")) + " " +
                            std::to_string(n));
    }
}

}  // namespace tavik
