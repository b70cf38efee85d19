#include "app/tool_windows.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "app/loads_ui_model.hpp"
#include "app/panels_model.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace tavik {

namespace {

using T = ToolWindowId;

// clang-format off
constexpr ToolWindowSpec k_tool_windows[] = {
    {T::PickSection, "", "Pilih penampang & tipe sebelum menggambar", "Pick section before drawing", 360},
    {T::LivePresets, "", "Preset beban hidup SNI 1727:2020 (Tabel 4.3-1)", "SNI 1727:2020 live-load presets", 420},
    {T::Divide, "", "Bagi elemen", "Divide elements"},
    {T::CopyFloor, "", "Salin elemen lantai", "Copy floor elements", 420},
    {T::Criteria, "", "Seleksi gabungan kriteria", "Select by combined criteria", 360},
    {T::SectionCut, "", "Potongan melintang (section cut)", "Section cut", 560},
    {T::EndOffsets, "", "Offset ujung otomatis", "Auto end offsets", 380},
    {T::Diagrams, "", "Diagram gaya dalam –", "Member force diagrams –", 760, 520},
    {T::Roof, "🏠", "Rangka & beban atap", "Roof framing & loads", 620},
    {T::Hydrostatic, "≡", "Beban permukaan — hidrostatis", "Surface load — hydrostatic", 440},
    {T::Settings, "⚙", "Pengaturan", "Settings", 420},
    {T::TextSize, "", "Ukuran teks & simbol", "Text & symbol size"},
    {T::DesignPrefs, "◫", "Preferensi desain", "Design preferences", 520},
};
// clang-format on
static_assert(std::size(k_tool_windows) == std::size_t(T::DesignPrefs));

template <class List>
const ManualRoofItem& row_or_last(const List& list, std::size_t i) {
    return list[std::min(i, std::size(list) - 1)];
}

}  // namespace

std::span<const ToolWindowSpec> tool_windows() { return k_tool_windows; }

const ToolWindowSpec& tool_window_spec(ToolWindowId id) { return k_tool_windows[std::size_t(id) - 1]; }

bool tool_window_open(const App& app, ToolWindowId id) {
    switch (id) {
        case T::PickSection: return app.ws.section_prompt;
        case T::LivePresets: return app.live_presets_open;
        case T::Divide: return app.divide_open;
        case T::CopyFloor: return app.copy_floor_open;
        case T::Criteria: return app.criteria_open;
        case T::SectionCut: return app.section_cut.has_value();
        case T::EndOffsets: return app.rigid_zone_open;
        case T::Diagrams: return app.diagram_member.has_value();
        case T::Roof: return app.roof_open;
        case T::Hydrostatic: return app.hydro_open;
        case T::Settings: return app.settings_open;
        case T::TextSize: return app.label_size_open;
        case T::DesignPrefs: return app.prefs_open;
    }
    return false;
}

bool any_tool_window_open(const App& app) {
    return std::any_of(std::begin(k_tool_windows), std::end(k_tool_windows),
                       [&](const ToolWindowSpec& s) { return tool_window_open(app, s.id); });
}

std::string tool_window_title(const App& app, ToolWindowId id) {
    const ToolWindowSpec& s = tool_window_spec(id);
    std::string label = tr(s.label_id, s.label_en);
    if (id == T::Diagrams) {
        const std::vector<std::string>& labels = frame_labels(app);
        const std::size_t m = app.diagram_member.value_or(labels.size());
        label += " " + (m < labels.size() ? labels[m] : std::string());
    }
    return *s.icon ? std::string(s.icon) + " " + label : label;
}

void tool_window_closed(App& app, ToolWindowId id) {
    switch (id) {
        case T::PickSection: app.ws.section_prompt = false; break;
        case T::LivePresets: app.live_presets_open = false; break;
        case T::Divide: app.divide_open = false; break;
        case T::CopyFloor: app.copy_floor_open = false; break;
        case T::Criteria: app.criteria_open = false; break;
        case T::SectionCut: app.section_cut.reset(); break;
        case T::EndOffsets: app.rigid_zone_open = false; break;
        case T::Diagrams: app.diagram_member.reset(); break;
        case T::Roof: app.roof_open = false; break;
        case T::Hydrostatic: app.hydro_open = false; break;
        case T::Settings: app.settings_open = false; break;
        case T::TextSize: app.label_size_open = false; break;
        case T::DesignPrefs:
            app.prefs_open = false;
            drop_design(app);  // the next design run takes the new preferences
            break;
    }
}

// ---------------------------------------------------------------- roof window actions

double manual_roof_dead_load(std::size_t covering, std::size_t framing, double slope_deg, bool ceiling,
                             double extra_dead) {
    const double c = row_or_last(k_manual_coverings, covering).weight;
    const double f = row_or_last(k_manual_framings, framing).weight;
    const double cosine = std::max(std::cos(slope_deg * k_deg), 0.2);
    return (c + f) / cosine + (ceiling ? k_roof_ceiling_load : 0.0) + extra_dead;
}

double manual_roof_dead_load(const App& app) {
    return manual_roof_dead_load(app.roof_covering, app.roof_framing, app.roof_slope, app.roof_ceiling,
                                 app.roof_extra_dead);
}

void apply_roof(App& app) {
    push_undo(app);
    app.project.roof = app.roof_form;
    ensure_roof_load_cases(app.project);
    regenerate_combos(app.project);
    notify(app, tr("Atap diterapkan: beban kuda-kuda masuk ke balok ring saat analisa",
                   "Roof applied: truss reactions go to the ring beams at analysis"));
}

void remove_roof(App& app) {
    push_undo(app);
    app.project.roof.reset();
    notify(app, tr("Definisi atap dihapus", "Roof definition removed"));
}

std::size_t apply_roof_area_loads(App& app) {
    const double qd = manual_roof_dead_load(app);
    const double ql = app.roof_lr;
    push_undo(app);
    Project& p = app.project;
    const std::size_t s = find_or_add_case(p, "SDL", CaseKind::SuperDead);
    const std::size_t r = find_or_add_case(p, "LR", CaseKind::RoofLive);
    std::vector<std::size_t> targets = selected_areas(app);
    if (app.ws.selection.areas.empty())
        for (std::size_t a = 0; a < p.areas.size(); ++a)
            if (p.areas[a].kind == AreaKind::Roof) targets.push_back(a);
    replace_area_loads(p.cases[s], targets, qd);
    replace_area_loads(p.cases[r], targets, ql);
    notify(app, std::to_string(targets.size()) + " " + tr("area atap diberi beban", "roof areas loaded"));
    return targets.size();
}

void apply_roof_requests(App& app, const RoofRequests& r) {
    if (r.apply) apply_roof(app);
    if (r.remove) remove_roof(app);
    if (r.load_areas) apply_roof_area_loads(app);
}

void after_tool_window(App& app, ToolWindowId id, bool open, const ToolWindowRequests& r) {
    if (id == T::Criteria && r.select) apply_criteria_window(app);
    if (id == T::Roof) apply_roof_requests(app, r.roof);
    if (!open) tool_window_closed(app, id);
}

}  // namespace tavik
