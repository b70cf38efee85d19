/*
 * Turns the state of the load windows into texts and into loads written to the project's cases.
 * The apply functions gather their targets from the selection, push an undo checkpoint, find or
 * add the load case by name, append one load per target or per corner, and notify the count.
 * Whatever is worked out from the old project has to be ready before that checkpoint. The gravity
 * summary is the reading side: it walks cases and levels and is kept in Results until the model
 * fingerprint moves.
 */
#include "app/load_windows.hpp"

#include "app/app.hpp"
#include "app/loads_panel.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/edits.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace tavik {

// ---------------------------------------------------------------- SDL calculator and wall loads

std::string sdl_total_text(double total) {
    // A total of 1.30 gives 1300 / 9.80665 = 132.6, which reads 133.
    const double kg = total * 1000.0 / 9.80665;  // kN/m² → kg/m² at standard gravity
    return std::string("Total SDL: ") + fixed(total, 2) + " kN/m²  (" + fixed(kg, 0) + " kg/m²)";
}

std::string sdl_targets_text(const Workspace& ws, std::size_t n_targets) {
    const char* what = ws.selection.areas.empty() ? tr("pelat (semua pelat lantai)", "slabs (all floor slabs)")
                                                  : tr("pelat terpilih", "selected slabs");
    return std::string(tr("Diterapkan ke", "Applies to")) + ": " + std::to_string(n_targets) + " " + what;
}

std::string wall_type_entry(std::size_t type) {
    // An index past the table shows its last entry. wall_line_load clamps the same way, so text
    // and load agree.
    const LoadItem& t = WALL_TYPES[std::min(type, WALL_TYPES.size() - 1)];
    return std::string(t.label) + " — " + fixed(t.load, 2) + " kN/m²";
}

// Members are numbered from 1 on screen, so frame 11 reads E12. Each value is rounded on its own,
// so the shown product can differ from q in the last digit.
std::string wall_target_line(const WallLineLoad& l) {
    return "E" + std::to_string(l.frame + 1) + ": " + fixed(l.h, 2) + " m × " + fixed(l.w, 2) + " = " + fixed(l.q, 2) +
           " kN/m";
}

std::string wall_count_text(std::size_t n_targets) {
    std::string s = std::to_string(n_targets) + " " + tr("balok terpilih", "beams selected") + " ";
    // The 4 is typed out in both texts, so a new value of k_wall_lines_shown needs new texts here.
    if (n_targets > k_wall_lines_shown) s += tr("(4 pertama)", "(first 4)");
    return s;
}

// ---------------------------------------------------------------- gravity load summary

namespace {

// Elevations carry an explicit sign: 4 with two decimals gives "+4.00". For -0.001, fixed gives
// "-0.00", which holds nothing but minus, zeros and point, so the minus is cut and the result is
// "+0.00"; "-0.05" contains a 5 and keeps its sign.
std::string signed_fixed(double x, int decimals) {
    std::string s = fixed(x, decimals);
    if (s.front() != '-') return "+" + s;
    // a value that rounds to zero reads +0.00, not -0.00
    if (s.find_first_not_of("-0.") == std::string::npos) return "+" + s.substr(1);
    return s;
}

}  // namespace

// Levels and names are built once for all cases. Row i of level_load_summary is taken as level i,
// so the two must stay in the same order.
GravitySummary gravity_summary(const Project& p) {
    GravitySummary out;
    const std::vector<double> levels = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, levels);
    for (std::size_t c = 0; c < p.cases.size(); ++c) {
        const PCase& pc = p.cases[c];
        if (pc.auto_) continue;
        GravityCaseSummary s;
        // The position in p.cases, not in out.cases: the generated cases skipped above make the
        // second list shorter.
        s.case_index = c;
        const std::vector<LevelLoadRow> rows = level_load_summary(p, pc);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Added before the skip below, so the case total covers the unlisted levels too. The
            // skip compares magnitudes, so a level with a negative total is still listed.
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

// The reference points into results.gravity_memo and holds only until the memo is rebuilt or
// dropped, so use it at once and don't store it. Because the fingerprint is refreshed at
// intervals, the summary can lag a running edit briefly.
const GravitySummary& gravity_summary_of(Document& doc, Results& results, Session& session) {
    refresh_fingerprint(doc, session);  // at most every 0.5 s while the model changes
    if (!results.gravity_memo || results.gravity_memo->fingerprint != doc.fingerprint)
        results.gravity_memo = GravitySummaryMemo{doc.fingerprint, gravity_summary(doc.project)};
    return results.gravity_memo->summary;
}

std::vector<std::string> reaction_lines(const AnalysisOutput& out) {
    const fea::AnalysisResults& r = out.analysis_results;
    std::vector<std::string> lines;
    // The shorter of the two lists ends the loop, so a result without equilibrium records gives no
    // lines. The name comes from the result set, and from the analysed model where no set exists.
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

// Erasing comes first, otherwise the new loads would be removed with the old. With loads on areas
// 2, 2, 7 and areas {2, 5}, the list becomes 7, 2, 5: both old loads on 2 go and the one on 7
// stays.
void replace_area_loads(PCase& c, std::span<const std::size_t> areas, double q) {
    const std::set<std::size_t> hit(areas.begin(), areas.end());
    std::erase_if(c.area_loads, [&](const AreaLoad& l) { return hit.count(l.area) > 0; });
    for (const std::size_t a : areas) c.area_loads.push_back({a, q});
}

void assign_live_load_preset(Document& doc, Results& results, Workspace& ws, Session& session, std::string_view name,
                             double q) {
    // The value field takes the preset even when no area is selected. The checkpoint comes after
    // the empty check, so such a click leaves no undo step.
    ws.area_load_value = q;
    const std::vector<std::size_t> areas = selected_areas(doc, ws);
    if (areas.empty()) return;
    push_undo(doc, results, ws);
    // The search is case-sensitive. In the preset table only "Atap datar (Lr)" matches and goes to
    // LR; the others go to LIVE.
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
        // Checked before any position is read. An area with a joint index past the list is counted
        // as skipped, not loaded in part.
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
        // For a 4 m × 3 m rectangle the sum has length 24, so the area is 12 m².
        const double len = norm(twice);
        const double area = 0.5 * len;
        // Written as !(area >= 1e-9) so that a NaN area from bad coordinates is skipped as well;
        // area < 1e-9 would let it through. It also keeps len away from zero for the division
        // below.
        if (n < 3 || !joints_ok || !(area >= 1e-9)) {
            ++skipped;
            continue;
        }
        const Vec3 normal = ((win.hydro.hydro_reverse ? -1.0 : 1.0) / len) * twice;
        for (const std::size_t j : js) {
            // Each corner takes the pressure at its own depth, and one above the surface gets
            // none. With γ = 10, surface 3, corner at z = 1, area 12 and four corners: pk = 20 and
            // f = 20 · 12 / 4 = 60 kN.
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

// Drops indices past the area list. apply_hydrostatic_load indexes p.areas with the result
// unchecked, so this filter must stay.
std::vector<std::size_t> selected_areas(const Document& doc, const Workspace& ws) {
    std::vector<std::size_t> out;
    for (const std::size_t a : ws.selection.areas)
        if (a < doc.project.areas.size()) out.push_back(a);
    return out;
}

std::vector<std::size_t> sdl_target_slabs(const Document& doc, const Workspace& ws) {
    const Project& p = doc.project;
    std::vector<std::size_t> out = selected_areas(doc, ws);
    // An explicit selection wins whatever the kind of its areas; the slab and deck filter applies
    // only to the fallback over the whole project.
    if (!out.empty()) return out;
    for (std::size_t a = 0; a < p.areas.size(); ++a)
        if (p.areas[a].kind == AreaKind::Slab || p.areas[a].kind == AreaKind::Deck) out.push_back(a);
    return out;
}

std::vector<std::size_t> wall_load_targets(const Document& doc, const Workspace& ws) {
    const Project& p = doc.project;
    std::vector<std::size_t> out;
    for (const std::size_t f : ws.selection.frames) {
        if (f >= p.frames.size()) continue;
        const PFrame& fr = p.frames[f];
        // Members with a missing end joint are dropped before is_vertical is asked about them.
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        if (!is_vertical(p, f).first) out.push_back(f);
    }
    return out;
}

// Collects the joint elevations on each call. Loops over many members should take them once and
// use the overload below, as apply_wall_loads does.
double storey_height_above(const Project& p, std::size_t frame) {
    return storey_height_above(p, joint_elevations(p), frame);
}

double storey_height_above(const Project& p, std::span<const double> levels, std::size_t frame) {
    if (frame >= p.frames.size()) return 0.0;
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return 0.0;
    // The levels must be ascending, since the first one above z0 is taken. With z0 = 4 and levels
    // 0, 4, 7.5, level 4 fails the 1e-6 margin and 7.5 gives 3.5 m. A bad index returned 0 above,
    // which is distinct from the 10 for no level.
    const double z0 = std::min(p.joints[f.i].pos.z, p.joints[f.j].pos.z);
    for (const double z : levels)
        if (z > z0 + 1e-6) return std::min(z - z0, 10.0);
    return 10.0;  // no level above: the window still shows a wall, capped as any storey
}

WallLineLoad wall_line_load(const Document& doc, const Windows& win, std::span<const double> levels,
                            std::size_t frame) {
    const Project& p = doc.project;
    const std::size_t type = std::min<std::size_t>(win.wall_load.wall_type, WALL_TYPES.size() - 1);
    WallLineLoad out;
    out.frame = frame;
    // A wall of 2.50 kN/m² with 20 % openings leaves 2.00.
    out.w = WALL_TYPES[type].load * (1.0 - win.wall_load.wall_openings / 100.0);
    if (win.wall_load.wall_from_storey) {
        // A frame past its list gets a section index that is past its list too, so the next line
        // falls to depth 0.
        const std::size_t s = frame < p.frames.size() ? p.frames[frame].section : p.sections.size();
        const double depth = s < p.sections.size() ? section_props(p.sections[s]).depth : 0.0;
        // A non-finite or very small depth counts as 0.05 m. A storey of 4.0 m over a 0.5 m deep
        // section gives h = 3.5, and with w = 2.00 q is 7.00 kN/m. A section deeper than the
        // storey gives h = 0.
        const double d = std::max(std::isfinite(depth) ? depth : 0.0, 0.05);
        out.h = std::max(storey_height_above(p, levels, frame) - d, 0.0);
    } else {
        out.h = win.wall_load.wall_height;
    }
    out.q = out.h * out.w;
    return out;
}

double sdl_total(const SdlWindow& w) {
    // Stops at the shorter of tick array and item table, so neither is read past its end. Custom
    // rows count in full, named or not.
    double total = 0.0;
    for (std::size_t k = 0; k < std::min(w.sdl_items.size(), SDL_ITEMS.size()); ++k)
        if (w.sdl_items[k]) total += SDL_ITEMS[k].load;
    for (const auto& row : w.sdl_custom) total += row.second;
    return total;
}

void apply_sdl(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    const double total = sdl_total(win.sdl);
    const std::vector<std::size_t> targets = sdl_target_slabs(doc, ws);
    push_undo(doc, results, ws);
    Project& p = doc.project;
    PCase& c = p.cases[find_or_add_case(p, "SDL", CaseKind::SuperDead)];
    // Without replace the new loads are added to those already on the slabs.
    if (win.sdl.sdl_replace) {
        const std::set<std::size_t> hit(targets.begin(), targets.end());
        std::erase_if(c.area_loads, [&](const AreaLoad& l) { return hit.count(l.area) > 0; });
    }
    for (const std::size_t a : targets) c.area_loads.push_back({a, total});
    // The breakdown belongs to the project and is rebuilt on each apply, so it describes the last
    // one. Custom rows without a name are left out of it.
    p.sdl_breakdown.clear();
    for (std::size_t k = 0; k < std::min(win.sdl.sdl_items.size(), SDL_ITEMS.size()); ++k)
        if (win.sdl.sdl_items[k]) p.sdl_breakdown.push_back({SDL_ITEMS[k].label, SDL_ITEMS[k].load});
    for (const auto& row : win.sdl.sdl_custom)
        if (!row.first.empty()) p.sdl_breakdown.push_back({row.first, row.second});
    drop_stale_results(doc, results, ws);
    notify(session, "SDL " + fixed(total, 2) + " kN/m² → " + std::to_string(targets.size()) + tr(" pelat", " slabs"));
}

void apply_wall_loads(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    const std::vector<std::size_t> targets = wall_load_targets(doc, ws);
    const std::vector<double> levels = joint_elevations(doc.project);
    std::vector<WallLineLoad> lines;
    // Worked out before the checkpoint and before the case is added; levels are shared by all
    // targets.
    for (const std::size_t f : targets) lines.push_back(wall_line_load(doc, win, levels, f));
    push_undo(doc, results, ws);
    Project& p = doc.project;
    const std::size_t c = find_or_add_case(p, "SDL", CaseKind::SuperDead);
    for (const WallLineLoad& l : lines) {
        const std::size_t f = l.frame;
        const double q = l.q;
        // Both end values are q, so the load is uniform. Loads already in SDL stay, as there is no
        // replace option here.
        if (q > 0.0)  // NaN and zero add nothing
            p.cases[c].frame_loads.push_back({f, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, q, q}});
    }
    drop_stale_results(doc, results, ws);
    notify(session, std::string(tr("Beban dinding diterapkan ke", "Wall load applied to")) + " " +
                        std::to_string(targets.size()) + " " + tr("balok", "beams"));
}

}  // namespace tavik
