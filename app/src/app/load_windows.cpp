#include "app/load_windows.hpp"

#include "app/app.hpp"
#include "app/loads_panel.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/edits.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace tavik {

// ---------------------------------------------------------------- SDL calculator and wall loads

std::string sdl_total_text(double total) {
    const double kg = total * 1000.0 / 9.80665;  // kN/m² → kg/m² at standard gravity
    return std::string("Total SDL: ") + fixed(total, 2) + " kN/m²  (" + fixed(kg, 0) + " kg/m²)";
}

std::string sdl_targets_text(const Workspace& ws, std::size_t n_targets) {
    const char* what = ws.selection.areas.empty() ? tr("pelat (semua pelat lantai)", "slabs (all floor slabs)")
                                                  : tr("pelat terpilih", "selected slabs");
    return std::string(tr("Diterapkan ke", "Applies to")) + ": " + std::to_string(n_targets) + " " + what;
}

std::string wall_type_entry(std::size_t type) {
    const LoadItem& t = WALL_TYPES[std::min(type, WALL_TYPES.size() - 1)];
    return std::string(t.label) + " — " + fixed(t.load, 2) + " kN/m²";
}

std::string wall_target_line(const WallLineLoad& l) {
    return "E" + std::to_string(l.frame + 1) + ": " + fixed(l.h, 2) + " m × " + fixed(l.w, 2) + " = " + fixed(l.q, 2) +
           " kN/m";
}

std::string wall_count_text(std::size_t n_targets) {
    std::string s = std::to_string(n_targets) + " " + tr("balok terpilih", "beams selected") + " ";
    if (n_targets > k_wall_lines_shown) s += "(4 pertama)";
    return s;
}

// ---------------------------------------------------------------- gravity load summary

namespace {

std::string signed_fixed(double x, int decimals) {
    std::string s = fixed(x, decimals);
    if (s.front() != '-') return "+" + s;
    // a value that rounds to zero reads +0.00, not -0.00
    if (s.find_first_not_of("-0.") == std::string::npos) return "+" + s.substr(1);
    return s;
}

}  // namespace

GravitySummary gravity_summary(const Project& p) {
    GravitySummary out;
    const std::vector<double> levels = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, levels);
    for (std::size_t c = 0; c < p.cases.size(); ++c) {
        const PCase& pc = p.cases[c];
        if (pc.auto_) continue;
        GravityCaseSummary s;
        s.case_index = c;
        const std::vector<LevelLoadRow> rows = level_load_summary(p, pc);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            s.total += rows[i].total;
            if (std::abs(rows[i].total) <= 1e-9) continue;
            const std::string name = i < names.size() ? names[i] : level_label(p, i);
            const double z = i < levels.size() ? levels[i] : 0.0;
            s.lines.push_back({name + " (" + signed_fixed(z, 2) + ")", rows[i]});
        }
        s.header = pc.name + "  (" + case_kind_label(pc.kind) + ")  —  " + fixed(s.total, 1) + " kN";
        out.cases.push_back(std::move(s));
    }
    return out;
}

const GravitySummary& gravity_summary_of(Document& doc, Results& results, Session& session) {
    refresh_fingerprint(doc, session);  // at most every 0.5 s while the model changes
    if (!results.gravity_memo || results.gravity_memo->fingerprint != doc.fingerprint)
        results.gravity_memo = GravitySummaryMemo{doc.fingerprint, gravity_summary(doc.project)};
    return results.gravity_memo->summary;
}

std::vector<std::string> reaction_lines(const AnalysisOutput& out) {
    const fea::AnalysisResults& r = out.analysis_results;
    std::vector<std::string> lines;
    for (std::size_t c = 0; c < out.model.cases.size() && c < r.equilibrium.size(); ++c) {
        const std::string name = c < r.sets.size() ? r.sets[c].name : out.model.cases[c].name;
        lines.push_back(name + ": " + fixed(r.equilibrium[c].reaction_totals[2], 1) + " kN");
    }
    return lines;
}

// ---------------------------------------------------------------- live-load presets

std::string live_preset_text(const LivePreset& preset) {
    return std::string(preset.name) + ": " + fixed(preset.q, 2) + " kN/m²";
}

void replace_area_loads(PCase& c, std::span<const std::size_t> areas, double q) {
    const std::set<std::size_t> hit(areas.begin(), areas.end());
    std::erase_if(c.area_loads, [&](const AreaLoad& l) { return hit.count(l.area) > 0; });
    for (const std::size_t a : areas) c.area_loads.push_back({a, q});
}

void assign_live_load_preset(Document& doc, Results& results, Workspace& ws, Session& session, std::string_view name,
                             double q) {
    ws.area_load_value = q;
    const std::vector<std::size_t> areas = selected_areas(doc, ws);
    if (areas.empty()) return;
    push_undo(doc, results, ws);
    const bool roof = name.find("Lr") != std::string_view::npos;
    PCase& c = doc.project.cases[roof ? find_or_add_case(doc.project, "LR", CaseKind::RoofLive)
                                      : find_or_add_case(doc.project, "LIVE", CaseKind::Live)];
    replace_area_loads(c, areas, q);
    notify(session, std::string(name) + " → " + std::to_string(areas.size()) + " area");
}

// ---------------------------------------------------------------- hydrostatic load

void apply_hydrostatic_load(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    const std::vector<std::size_t> areas = selected_areas(doc, ws);
    if (areas.empty()) return;
    push_undo(doc, results, ws);
    Project& p = doc.project;
    const std::size_t c = find_or_add_case(p, "FLUID", CaseKind::Fluid);
    const double gamma = win.hydro.hydro_gamma, surface = win.hydro.hydro_surface;
    std::size_t skipped = 0;
    for (const std::size_t a : areas) {
        const std::vector<std::size_t>& js = p.areas[a].joints;
        const std::size_t n = js.size();
        const bool joints_ok = std::all_of(js.begin(), js.end(), [&](std::size_t j) { return j < p.joints.size(); });
        // The sum of the corners' cross products is twice the vector area: its length gives A
        // and its direction the normal, whichever corner comes first and for any three corners
        // on one line.
        Vec3 twice{0, 0, 0};
        if (joints_ok && n > 0) {
            const Vec3 o = p.joints[js[0]].pos;  // taken about the first corner: the same sum, fewer rounding errors
            for (std::size_t k = 0; k < n; ++k)
                twice = twice + cross(p.joints[js[k]].pos - o, p.joints[js[(k + 1) % n]].pos - o);
        }
        const double len = norm(twice);
        const double area = 0.5 * len;
        if (n < 3 || !joints_ok || !(area >= 1e-9)) {
            ++skipped;
            continue;
        }
        const Vec3 normal = ((win.hydro.hydro_reverse ? -1.0 : 1.0) / len) * twice;
        for (const std::size_t j : js) {
            const double pk = gamma * std::max(surface - p.joints[j].pos.z, 0.0);
            const double f = pk * area / double(n);
            if (f > 0.0)
                p.cases[c].joint_loads.push_back({j, {f * normal.x, f * normal.y, f * normal.z, 0.0, 0.0, 0.0}});
        }
    }
    std::string text = tr("Beban hidrostatis ditambahkan ke FLUID", "Hydrostatic loads added to FLUID");
    if (skipped > 0)
        text +=
            " (" + std::to_string(skipped) + " " +
            tr("area dilewati: kurang dari 3 joint atau segaris)", "areas skipped: fewer than 3 joints or collinear)");
    notify(session, text);
}

}  // namespace tavik
