// The bars-of-type window: its view of a type, bar choices and apply step.
#include "app/bars_window.hpp"
#include "app/app.hpp"
#include "app/item_refs.hpp"
#include "app/left_panel.hpp"
#include "app/workflow.hpp"
#include "design/footing.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/rccolumn.hpp"
#include "seismic.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace tavik {

// ---------------------------------------------------------------- bars-of-type window

namespace {

// bar_diameter_options hands out a span over this array. Its static storage keeps that span valid
// for the whole run.
const double k_type_bar_diameters[] = {10, 13, 16, 19, 22, 25, 29, 32, 36};

// Zone 0 fills the two support slots and the stirrup spacing, zone 1 the two midspan slots. A
// missing zone leaves its slots at zero, and col_count stays 0, which set_rebar_mode reads as
// "beam".
TypeBarsSeed beam_seed(const BeamType& t) {
    TypeBarsSeed s;
    s.d_main = t.bar_dia;
    s.d_stirrup = t.stirrup_dia;
    if (!t.zones.empty()) {
        s.bars[0] = t.zones[0].top_bars;
        s.bars[1] = t.zones[0].bottom_bars;
        s.s_stirrup = t.zones[0].stirrup_spacing;
    }
    if (t.zones.size() > 1) {
        s.bars[2] = t.zones[1].top_bars;
        s.bars[3] = t.zones[1].bottom_bars;
    }
    return s;
}

// Only col_count is filled and the beam slots stay zero. A nonzero count makes set_rebar_mode
// write col_bars instead of beam_bars.
TypeBarsSeed column_seed(const ColumnType& t) {
    TypeBarsSeed s;
    s.d_main = t.bar_dia;
    s.d_stirrup = t.tie_dia;
    s.s_stirrup = t.spacing_outside_lo;
    s.col_count = t.bar_count;
    return s;
}

}  // namespace

// The view is filled in stages, and each early return keeps what is known so far: nothing for a
// bad section, the section name alone without a design or a matching type.
TypeBarsView type_bars_view(const Project& p, const std::optional<DesignResults>& d, const App::TypeBarsKey& key) {
    TypeBarsView v;
    if (key.section >= p.sections.size()) return v;
    v.section_name = p.sections[key.section].name;
    if (!d) return v;
    const MemberTypes& types = d->types;
    // The index alone is not enough, because a new design may list its types differently. A key
    // whose type now sits on another section is treated as matching no type.
    if (!key.column && key.type < types.beams.size() && types.beams[key.type].section == key.section) {
        const BeamType& t = types.beams[key.type];
        v.type_name = t.name;
        v.seed = beam_seed(t);
        v.max_ratio = t.max_ratio;
    } else if (key.column && key.type < types.columns.size() && types.columns[key.type].section == key.section) {
        const ColumnType& t = types.columns[key.type];
        v.type_name = t.name;
        v.is_column = true;
        v.seed = column_seed(t);
        v.max_ratio = t.max_ratio;
    }
    // the bars live in the section, so every other type on it takes them too
    if (v.type_name.empty()) return v;
    // Beam and column types are numbered separately, so beam 2 and column 2 are different entries.
    // The key's own type is skipped only when both list and index agree.
    const auto others = [&](const auto& list, bool column) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].section == key.section && !(column == key.column && k == key.type))
                v.also_types.push_back(list[k].name);
    };
    others(types.beams, false);
    others(types.columns, true);
    return v;
}

std::string type_bars_label(const TypeBarsView& v) {
    return std::string(tr("Tulangan tipe", "Bars of type")) + " " + v.type_name + " — " + v.section_name;
}

App::TypeBarsKey type_bars_key_of_member(const std::optional<DesignResults>& d, std::size_t member,
                                         std::size_t section) {
    if (d) {
        for (std::size_t k = 0; k < d->types.beams.size(); ++k) {
            const BeamType& t = d->types.beams[k];
            if (std::find(t.members.begin(), t.members.end(), member) != t.members.end()) return {false, k, t.section};
        }
        for (std::size_t k = 0; k < d->types.columns.size(); ++k) {
            const ColumnType& t = d->types.columns[k];
            if (std::find(t.members.begin(), t.members.end(), member) != t.members.end()) return {true, k, t.section};
        }
    }
    // The largest index fails the bounds tests in type_bars_view, so this key shows the section
    // name and no type.
    return {false, std::size_t(-1), section};
}

void set_rebar_mode(Rebar& r, RebarMode mode, const std::optional<TypeBarsSeed>& seed) {
    // The seed is copied only on the step from Design to Check. Choosing Check again leaves bars
    // already typed by hand alone, while a return to Design keeps the old values until the next
    // copy.
    if (r.mode == RebarMode::Design && mode == RebarMode::Check && seed) {
        r.d_main = seed->d_main;
        r.d_stirrup = seed->d_stirrup;
        // A beam type without zones gives a spacing of 0, which becomes 50 mm here.
        r.s_stirrup = std::max(seed->s_stirrup, 50.0);
        if (seed->col_count != 0)
            r.col_bars = seed->col_count;
        else
            r.beam_bars = seed->bars;
    }
    r.mode = mode;
}

std::uint32_t column_bar_count(std::int64_t typed) {
    const std::int64_t n = std::clamp<std::int64_t>(typed, 4, 64);
    // Integer division rounds up to the next multiple of 4: 10 gives 13 / 4 = 3, so 12 bars. The
    // upper limit 64 gives 67 / 4 = 16, so 64 again, and rounding cannot pass the clamp.
    return std::uint32_t((n + 3) / 4 * 4);
}

std::span<const double> bar_diameter_options() { return k_type_bar_diameters; }

TypeRatioLine type_ratio_line(double ratio) {
    const bool ok = ratio <= 1.0;  // false for NaN
    // Grey covers infinity as well as NaN. The text still takes the failing wording for NaN and
    // positive infinity, since neither is at most 1.0.
    const paint::Rgba colour = !std::isfinite(ratio) ? paint::Rgba{130, 130, 130, 255}
                               : ok                  ? paint::Rgba{40, 190, 90, 255}
                                                     : paint::Rgba{235, 45, 45, 255};
    return {std::string(tr("Rasio maks tipe ini", "Max ratio of this type")) + ": " + fixed(ratio, 3) + " " +
                (ok ? tr("— memenuhi", "— OK") : tr("— TIDAK memenuhi", "— FAILS")),
            colour};
}

void apply_type_bars_requests(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                              const TypeBarsRequests& r) {
    if (win.type_bars && win.type_bars->section < doc.project.sections.size()) {
        if (r.back) {
            touch_project(doc);
            doc.project.sections[win.type_bars->section].rebar.mode = RebarMode::Design;
        }
        // Both requests discard the old design before a new one is made. For a return to automatic
        // the mode is already set above, so the new design sees it.
        if (r.apply || r.back) {
            drop_design(results);
            design_project(doc, results, ws, session);
        }
    }
    // This stands outside the section check, so the close button works even when the key's section
    // no longer exists.
    if (!r.keep_open) win.type_bars.reset();
}

}  // namespace tavik
