/*
 * Turns a design run's results into the design window's tab row, table cells, section drawings and
 * the requests that clicks raise. For a table, grid_headers gives the columns, grid_rows lists
 * record and zone references, and grid_row_cells turns one reference into cells in header order.
 * When the results hold a detailing record, the type and development tables index that record
 * instead of the design lists, so rows and cells must be built from the same input. Clicks are
 * gathered by add_click_requests and carried out by apply_design_requests. shown_design_item
 * settles the pick that paint_design_item draws.
 */
#include "app/design_window.hpp"
#include "app/app.hpp"
#include "design/footing.hpp"
#include "project/names.hpp"

#include "app/frame_update.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "design/shelldesign.hpp"
#include "detailing/development.hpp"
#include "detailing/member_bars.hpp"
#include "project/member_queries.hpp"
#include "view/colormode.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// ---------------------------------------------------------------- window state and tabs

namespace {
// The number is the tab's identity, not its place in the row. shown_design_item casts tabs 0 to 3
// straight to DesignPickKind, so these four numbers must stay equal to that enum's values. Number
// 4 is left out here because it belongs to the steel tab below.
const DesignTabLabel k_concrete_tabs[] = {
    {0, "Balok", "Beams"},
    {1, "Kolom", "Columns"},
    {2, "Pelat", "Slabs"},
    {3, "Pondasi", "Foundations"},
    {5, "SRPMK & penyaluran", "SMF & development"},
    {6, "Rekap per tipe", "Per-type summary"},
    {7, "Dinding geser", "Shear walls"},
};
const DesignTabLabel k_steel_tab{4, "Baja", "Steel"};
}  // namespace

// The steel tab is appended last although its number is 4, so the numbers in the row do not
// ascend. Find a tab by its stored number, not by its position.
std::vector<DesignTabLabel> design_tab_row(const DesignResults& d) {
    std::vector<DesignTabLabel> row(std::begin(k_concrete_tabs), std::end(k_concrete_tabs));
    // a mixed model opens in the concrete form: its steel checks need a tab of their own
    if (!d.steel.empty()) row.push_back(k_steel_tab);
    return row;
}

// An ordering in which NaN ranks above every number and equals itself. A plain `<` is false for
// any comparison with NaN, which would make the result of a search or sort depend on the order of
// the list. Here 1.5 is less than NaN, NaN is not less than 1.5, and NaN is not less than NaN.
bool ratio_less(double a, double b) {
    if (std::isnan(b)) return !std::isnan(a);
    if (std::isnan(a)) return false;
    return a < b;
}

namespace {
// The index of the largest ratio, the later of equals.
template <class List, class Ratio>
std::optional<std::size_t> largest_ratio(const List& list, Ratio ratio) {
    // The best index is replaced whenever the new ratio is not less than it. Ratios 0.8, 1.1, 1.1
    // give index 2, a NaN entry wins over any number, and an empty list gives none.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!best || !ratio_less(ratio(list[i]), ratio(list[*best]))) best = i;
    return best;
}

// `fn` applied to the list of a pick kind (a value past the enum: the footings).
template <class Fn>
auto on_pick_list(const DesignResults& d, DesignPickKind kind, Fn fn) {
    // `fn` is a generic callable run on lists of different record types. The return type is
    // deduced from these branches, so `fn` must return the same type for each list, such as a size
    // or an optional index.
    switch (kind) {
        case DesignPickKind::Beam:
            return fn(d.beams);
        case DesignPickKind::Column:
            return fn(d.columns);
        case DesignPickKind::Slab:
            return fn(d.slabs);
        default:
            return fn(d.foundations);
    }
}
}  // namespace

std::optional<DesignPick> shown_design_item(bool steel, std::size_t tab, const std::optional<DesignPick>& pick,
                                            const DesignResults& d) {
    // Steel results and tabs above 3 have no section drawing. This test must also come before the
    // cast below, which relies on the tab being in the range 0 to 3.
    if (steel || tab > 3) return std::nullopt;
    const auto kind = DesignPickKind(tab);
    const auto size = [](const auto& list) { return list.size(); };
    // A pick is kept when it belongs to the tab now shown and its index still lies in the list,
    // since a new run can leave fewer records. The zone is not tested here; paint_design_item
    // limits it for beams.
    if (pick && pick->kind == kind && pick->index < on_pick_list(d, kind, size)) return pick;
    // Without a usable pick the panel falls back to the record with the largest ratio, shown at
    // zone 0. An empty list yields no item at all.
    const auto best = on_pick_list(
        d, kind, [](const auto& list) { return largest_ratio(list, [](const auto& r) { return r.ratio; }); });
    if (!best) return std::nullopt;
    return DesignPick{kind, *best, 0};
}

// Carries out the requests gathered over a frame. An unset optional leaves the matching window
// state as it was, but the tab is stored on each call and the window closes unless `keep_open` is
// set.
void apply_design_requests(Workspace& ws, Windows& win, std::size_t tab, const DesignWindowRequests& rq) {
    if (rq.select_member) {
        // The member replaces the whole selection, so any joints, areas or other members selected
        // before are dropped first.
        ws.selection = {};
        ws.selection.frames.insert(*rq.select_member);
    }
    win.design_results.design_tab = tab;
    if (rq.pick) win.design_results.pick_request = rq.pick;
    if (rq.open_detail) {
        win.detail.member_detail = rq.open_detail;
        // The detail window starts again at its first page, since the page left open for the
        // previous member need not suit the new one.
        win.detail.member_detail_page = 0;
    }
    if (rq.type_bars) win.type_bars = rq.type_bars;
    if (!rq.keep_open) win.design_results.open = false;
}

// Merges one cell's click into the frame's requests. Set fields overwrite earlier ones and unset
// fields leave them alone, so clicks can be added one after another.
void add_click_requests(const CellClick& c, bool double_click, DesignWindowRequests& rq) {
    if (c.select_member) rq.select_member = c.select_member;
    if (c.pick) rq.pick = c.pick;
    if (c.open_detail) rq.open_detail = c.open_detail;
    // Comes after the plain `open_detail` so that on a double click the member meant for it wins
    // when a cell carries both.
    if (double_click && c.detail_on_double) rq.open_detail = c.detail_on_double;
    if (c.type_bars) rq.type_bars = c.type_bars;
}

// ---------------------------------------------------------------- grids

namespace {

const char* k_member_hover_id = "Klik: tampilkan penampang · klik ganda: detail perhitungan";
const char* k_member_hover_en = "Click: show section · double-click: calculation detail";
const char* k_no_stirrups = "tanpa sengkang";  // the same in both languages

DesignCell plain(std::string text) { return DesignCell{std::move(text)}; }
DesignCell coloured(std::string text, paint::Rgba c) {
    DesignCell cell{std::move(text), CellStyle::Coloured};
    cell.colour = c;
    return cell;
}
DesignCell link(std::string text, CellClick click, const char* hover_id = nullptr, const char* hover_en = nullptr) {
    DesignCell cell{std::move(text), CellStyle::Link};
    cell.click = std::move(click);
    cell.hover_id = hover_id;
    cell.hover_en = hover_en;
    return cell;
}

std::string label_of(const ScheduleInput& in, std::size_t frame) { return member_label(in.labels, frame); }
std::string area_label(const ScheduleInput& in, std::size_t area) {
    return in.d.detailing ? area_name(*in.d.detailing, area) : area_name("", area);
}

// Display-unit values of the RC tables.
std::string in_units(double v, QuantityKind k) { return format_number(v * format_quantity(k).first); }
// `opening` already holds the left parenthesis and this adds the unit and the right one, so "Vu ("
// becomes "Vu (kN)" when the force unit is kN. in_units takes its factor from the same
// format_quantity call, which keeps headers and values in step when the display unit changes.
std::string unit_header(const char* opening, QuantityKind k) {
    return std::string(opening) + format_quantity(k).second + ")";
}

// Count, then diameter without decimals: 4 bars of 16 mm read "4D16".
std::string bars(std::uint32_t n, double d) { return std::to_string(n) + "D" + fixed0(d); }
// Mark, diameter and spacing: "D", 10 and 150 read "D10-150". The spacing is printed as given, so
// a caller for which zero means "none" has to test for it first.
std::string spaced(std::string_view mark, double d, double s) {
    return std::string(mark) + fixed0(d) + "-" + fixed0(s);
}
// Stirrups and ties with the stirrup grade's symbol.
std::string stirrups(const ScheduleInput& in, double d, double s) {
    // A spacing of zero or less means that no stirrups are needed, and the cell says so in words
    // instead of printing a "-0" spacing.
    return s > 0.0 ? spaced(stirrup_symbol(in.p.design), d, s) : k_no_stirrups;
}
std::string ties(const ScheduleInput& in, double d, double s) { return spaced(stirrup_symbol(in.p.design), d, s); }
std::string dims(double b, double h) { return fixed0(b) + "×" + fixed0(h); }
// A type's largest ratio with its governing member, in the ratio's band colour.
DesignCell governing_cell(double ratio, std::size_t member) {
    // The member index is shown counted from one: ratio 0.873 governed by index 4 reads "0.873
    // (5)". The text is added after ratio_cell has chosen the colour, so the band depends on the
    // ratio alone.
    DesignCell cell = ratio_cell(ratio);
    cell.text += "  (" + one_based(member) + ")";
    return cell;
}

using Headers = std::vector<std::pair<const char*, const char*>>;

// Column titles that need no display unit, as Indonesian and English pairs that grid_headers
// translates. The number and order of the entries must match the cells returned by the grid's row
// function, because nothing else ties a value to its column.
Headers fixed_headers(DesignGrid g) {
    switch (g) {
        case DesignGrid::Slabs:
            return {{"Area", "Area"},
                    {"L1×L2 (m)", "L1×L2 (m)"},
                    {"t", "t"},
                    {"qu", "qu"},
                    {"Mx+/−", "Mx+/−"},
                    {"My+/−", "My+/−"},
                    {"Tulangan X", "Bars X"},
                    {"Tulangan Y", "Bars Y"},
                    {"Rasio", "Ratio"}};
        case DesignGrid::Foundations:
            return {{"Joint", "Joint"}, {"Tipe", "Type"},       {"Dimensi (mm)", "Size (mm)"}, {"Ps (kN)", "Ps (kN)"},
                    {"q / P", "q / P"}, {"qa / Qa", "qa / Qa"}, {"Tulangan", "Bars"},          {"Rasio", "Ratio"}};
        case DesignGrid::Steel:
            return {{"Elemen", "Element"},
                    {"Penampang", "Section"},
                    {"KL/r", "KL/r"},
                    {"Pr (kN)", "Pr (kN)"},
                    {"φPn (kN)", "φPn (kN)"},
                    {"Mr3 (kNm)", "Mr3 (kNm)"},
                    {"φMn3 (kNm)", "φMn3 (kNm)"},
                    {"Cb", "Cb"},
                    {"Vr/φVn", "Vr/φVn"},
                    {"H1-1", "H1-1"},
                    {"Catatan", "Notes"}};
        case DesignGrid::PerProfile:
            return {{"Tipe", "Type"},
                    {"Profil", "Profile"},
                    {"Elemen", "Members"},
                    {"KL/r maks", "KL/r maks"},
                    {"Rasio maks (elemen)", "Max ratio (member)"}};
        case DesignGrid::JointChecks:
            return {{"Joint", "Joint"},     {"Arah balok", "Beam dir"}, {"Jenis", "Type"},
                    {"ΣMnc", "ΣMnc"},       {"ΣMnb", "ΣMnb"},           {"ΣMnc/ΣMnb", "ΣMnc/ΣMnb"},
                    {"Vu (kN)", "Vu (kN)"}, {"φVn (kN)", "φVn (kN)"},   {"Rasio geser", "Shear ratio"}};
        case DesignGrid::Confinement:
            return {{"Kolom", "Column"}, {"Ve (kN)", "Ve (kN)"},    {"lo (mm)", "lo (mm)"},   {"so (mm)", "so (mm)"},
                    {"Kaki", "Legs"},    {"Ash perlu", "Ash req."}, {"Ash ada", "Ash prov."}, {"Rasio", "Ratio"}};
        case DesignGrid::Development:
            return {{"Penampang", "Section"},    {"Elemen", "Member"},   {"db (mm)", "db (mm)"},
                    {"fc' (MPa)", "fc' (MPa)"},  {"ld (mm)", "ld (mm)"}, {"ldh kait (mm)", "ldh kait (mm)"},
                    {"Lewatan (mm)", "Lap (mm)"}};
        case DesignGrid::BeamTypes:
            // The last title is blank because that column holds the "Edit bars" button, or an
            // empty cell when no design type is found for the row.
            return {{"Tipe", "Type"},
                    {"Penampang", "Section"},
                    {"Elemen", "Members"},
                    {"Tumpuan atas/bawah", "Support top/bot"},
                    {"Lapangan atas/bawah", "Midspan top/bot"},
                    {"Sengkang tumpuan", "Stirrups support"},
                    {"Sengkang lapangan", "Stirrups mid"},
                    {"Rasio maks (elemen)", "Max ratio (member)"},
                    {"", ""}};
        case DesignGrid::ColumnTypes:
            return {{"Tipe", "Type"},
                    {"Penampang", "Section"},
                    {"Elemen", "Members"},
                    {"Tulangan memanjang", "Longitudinal"},
                    {"Sengkang di lo", "Ties in lo"},
                    {"Sengkang luar lo", "Ties outside lo"},
                    {"lo (mm)", "lo (mm)"},
                    {"Rasio maks (elemen)", "Max ratio (member)"},
                    {"", ""}};
        case DesignGrid::Walls:
            return {{"Area", "Area"},         {"lw×hw×t (mm)", "lw×hw×t (mm)"},
                    {"Pu (kN)", "Pu (kN)"},   {"Mu (kNm)", "Mu (kNm)"},
                    {"Vu (kN)", "Vu (kN)"},   {"φVn (kN)", "φVn (kN)"},
                    {"Vertikal", "Vertical"}, {"Horizontal", "Horizontal"},
                    {"Lapis", "Curtains"},    {"Rasio", "Ratio"},
                    {"Catatan", "Notes"}};
        // Beams and columns land here with an empty list; their titles carry display units and are
        // built in grid_headers.
        default:
            return {};
    }
}

// ---- row cells, one function per grid

// The detailed type of a frame; none before the run made its record or for a member of no type.
template <class TypeBars>
const TypeBars* type_bars_of(const std::vector<TypeBars>& types, std::size_t frame) {
    // Returns a pointer into the detailing record, so it must not outlive the results. The first
    // type that lists the frame is taken, and null tells the callers to fall back to the member's
    // own design bars.
    for (const TypeBars& t : types)
        if (std::ranges::find(t.members, frame) != t.members.end()) return &t;
    return nullptr;
}

std::string face_bars(const BeamFace& f, double d);

// Builds one row for one zone of a beam. The member's label, size and note appear in the first
// zone's row and stay blank in the later ones, so the rows of a beam read as a group while each
// keeps the full number of cells.
std::vector<DesignCell> beam_cells(const ScheduleInput& in, GridRowRef r) {
    const BeamDesign& b = in.d.beams[r.record];
    const BeamZone& z = b.zones[r.zone];
    const bool first = r.zone == 0;
    const std::size_t m = b.frame;
    std::vector<DesignCell> c;
    c.reserve(10);
    if (first) {
        // The label selects the member and shows its first zone; a double click also opens the
        // calculation detail. The zone link further down picks its own zone and has no
        // double-click action.
        CellClick click{m, DesignPick{DesignPickKind::Beam, r.record, 0}};
        click.detail_on_double = m;
        c.push_back(link(label_of(in, m), click, k_member_hover_id, k_member_hover_en));
        c.push_back(plain(dims(b.b, b.h)));
    } else {
        c.push_back(plain(""));
        c.push_back(plain(""));
    }
    c.push_back(link(z.name, CellClick{m, DesignPick{DesignPickKind::Beam, r.record, r.zone}}));
    c.push_back(plain(in_units(z.mu_neg, QuantityKind::Moment) + " / " + in_units(z.mu_pos, QuantityKind::Moment)));
    c.push_back(plain(fixed0(z.as_top) + " / " + fixed0(z.as_bot)));
    // the bars of the member's type as detailed, in the zone of the same place
    const BeamTypeBars* t = in.d.detailing ? type_bars_of(in.d.detailing->beams, m) : nullptr;
    // A beam designed in three zones takes the detailed type's zone at the same place, so row 2
    // reads `zones[2]`. With any other number of zones the places do not correspond, and each row
    // shows the type's zone 0.
    const std::size_t tz = b.zones.size() == 3 ? r.zone : 0;
    if (t)
        c.push_back(plain(face_bars(t->zones[tz].top, t->bar_d) + " / " + face_bars(t->zones[tz].bottom, t->bar_d)));
    else
        c.push_back(plain(bars(z.n_top, b.bar_d) + " / " + bars(z.n_bot, b.bar_d)));
    // The forces, required steel areas and ratio are the member's own design values; just the bars
    // and stirrups are replaced by those of the detailed type.
    c.push_back(plain(in_units(z.vu, QuantityKind::Force)));
    c.push_back(plain(t ? stirrups(in, t->stirrup_d, t->zones[tz].stirrup_s) : stirrups(in, b.stirrup_d, z.s)));
    c.push_back(ratio_cell(z.ratio));
    c.push_back(plain(first ? b.note : std::string()));
    return c;
}

std::vector<DesignCell> column_cells(const ScheduleInput& in, GridRowRef r) {
    const ColumnDesign& k = in.d.columns[r.record];
    CellClick click{k.frame, DesignPick{DesignPickKind::Column, r.record, 0}};
    click.detail_on_double = k.frame;
    // When the column belongs to a detailed type, its bars and ties replace the designed ones,
    // with the tie spacing that applies outside lo. The reinforcement percentage, forces and ratio
    // still come from the column's own design record.
    const ColumnTypeBars* t = in.d.detailing ? type_bars_of(in.d.detailing->columns, k.frame) : nullptr;
    return {link(label_of(in, k.frame), click, k_member_hover_id, k_member_hover_en),
            plain(dims(k.b, k.h)),
            plain(t ? bars(t->n_bars, t->bar_d) : bars(k.n_bars, k.bar_d)),
            plain(fixed(k.rho * 100.0, 2)),
            plain(in_units(k.pu, QuantityKind::Force)),
            plain(in_units(k.mu3, QuantityKind::Moment) + " / " + in_units(k.mu2, QuantityKind::Moment)),
            plain(t ? ties(in, t->tie_d, t->s_out) : ties(in, k.tie_d, k.tie_s)),
            ratio_cell(k.ratio),
            plain(k.note)};
}

std::vector<DesignCell> slab_cells(const ScheduleInput& in, GridRowRef r) {
    const SlabDesign& s = in.d.slabs[r.record];
    // A slab is an area, not a frame, so the click sets a pick and leaves the member selection and
    // the detail request unset.
    CellClick click;
    click.pick = DesignPick{DesignPickKind::Slab, r.record, 0};
    return {link(area_label(in, s.area), click),
            plain(fixed(s.lx, 2) + "×" + fixed(s.ly, 2)),
            plain(fixed0(s.h_mm)),
            plain(fixed(s.qu, 2)),
            plain(fixed(s.mx[0], 2) + "/" + fixed(s.mx[1], 2)),
            plain(fixed(s.my[0], 2) + "/" + fixed(s.my[1], 2)),
            plain(spaced(bar_symbol(in.p.design.rebar_main, in.p.design.fy_main), s.bar_x_d, s.bar_x_s)),
            plain(spaced(bar_symbol(in.p.design.rebar_main, in.p.design.fy_main), s.bar_y_d, s.bar_y_s)),
            ratio_cell(s.ratio)};
}

std::vector<DesignCell> footing_cells(const ScheduleInput& in, GridRowRef r) {
    const FoundationDesign& f = in.d.foundations[r.record];
    CellClick click;
    click.pick = DesignPick{DesignPickKind::Footing, r.record, 0};
    const std::string type = f.pile ? "Pile cap (" + std::to_string(f.n_piles) + " tiang)" : "Telapak " + f.note;
    // The label joins two different numbers, both counted from one: the record's place in the list
    // and the support joint. Record 0 at joint 4 reads "P1 · J5".
    return {link("P" + one_based(r.record) + " · J" + one_based(f.joint), click),
            plain(type),
            plain(fixed0(f.b_mm) + "×" + fixed0(f.l_mm) + "×" + fixed0(f.h_mm)),
            plain(fixed(f.ps, 1)),
            plain(fixed(f.q, 1)),
            plain(fixed0(f.qa)),
            plain(spaced("D", f.bar_d, f.bar_s)),
            ratio_cell(f.ratio)};
}

std::vector<DesignCell> steel_cells(const ScheduleInput& in, GridRowRef r) {
    const SteelMemberDesign& s = in.d.steel[r.record];
    CellClick click;
    // Steel members have no drawing in the section panel, so a single click selects the member and
    // opens its detail at once instead of setting a pick.
    click.select_member = s.frame;
    click.open_detail = s.frame;
    // The axial strength follows the sign of the force, where negative is compression: a force of
    // -120 shows `phi_pn_c`, while 35 or exactly 0 shows `phi_pn_t`.
    return {link(label_of(in, s.frame), click, "Klik: detail perhitungan elemen", "Click: member calculation detail"),
            plain(frame_section_name(in.p, s.frame)),
            plain(fixed0(s.kl_r)),
            plain(fixed(s.pu, 1)),
            plain(fixed0(s.pu < 0.0 ? s.phi_pn_c : s.phi_pn_t)),
            plain(fixed(s.mu_x, 1)),
            plain(fixed(s.phi_mn_x, 1)),
            plain(fixed(s.cb, 2)),
            plain(fixed(s.ratio_v, 2)),
            ratio_cell(s.ratio),
            plain(s.note)};
}

std::vector<DesignCell> profile_cells(const ScheduleInput& in, GridRowRef r) {
    const SteelType& t = in.d.types.steel[r.record];
    return {plain(t.name), plain(section_name(in.p, t.section)), plain(format_index_ranges(t.members)),
            plain(fixed0(t.max_slenderness)), governing_cell(t.max_ratio, t.governing)};
}

// SNI 2847:2019 §18.7.3.2: ΣMnc ≥ 1.2 ΣMnb.
std::vector<DesignCell> joint_cells(const ScheduleInput& in, GridRowRef r) {
    const JointCheck& j = in.d.joint_checks[r.record];
    // The colour is judged on the unrounded ratio while the text has two decimals. A value of
    // 1.197 therefore reads "1.20" in red, and exactly 1.2 is green. A NaN ratio fails the
    // comparison and is red too.
    const paint::Rgba scwb = j.scwb_ratio >= 1.2 ? paint::Rgba{60, 190, 110, 255} : paint::Rgba{235, 70, 70, 255};
    return {plain(one_based(j.joint)),  plain(std::string(1, j.beam_dir)), plain(j.joint_type),
            plain(fixed(j.sum_mnc, 1)), plain(fixed(j.sum_mnb, 1)),        coloured(fixed(j.scwb_ratio, 2), scwb),
            plain(fixed(j.vj, 1)),      plain(fixed(j.phi_vn, 1)),         ratio_cell(j.shear_ratio)};
}

std::vector<DesignCell> confinement_cells(const ScheduleInput& in, GridRowRef r) {
    // `record` indexes the full column list, not the rows of this table, because grid_rows leaves
    // out columns without a design shear.
    const ColumnDesign& k = in.d.columns[r.record];
    return {plain("K" + one_based(k.frame)), plain(fixed(k.ve, 1)),    plain(fixed0(k.lo)),       plain(fixed0(k.so)),
            plain(std::to_string(k.legs)),   plain(fixed0(k.ash_req)), plain(fixed0(k.ash_prov)), ratio_cell(k.ratio)};
}

// The concrete strength of a section as the design's development rows hold it, else its material's.
double section_fc(const ScheduleInput& in, std::size_t section) {
    // The first development row of this section with a positive strength wins, so the table shows
    // the value that the lengths were worked out with.
    for (const BarDevelopment& b : in.d.developments)
        if (b.section == section && b.fc > 0.0) return b.fc;
    const Project& p = in.p;
    // Both the section index and its material index are checked, as either may point past its
    // list. A stored strength of 30 000 kPa gives 30 MPa, and a broken reference gives 0.
    if (section < p.sections.size() && p.sections[section].material < p.materials.size())
        return p.materials[p.sections[section].material].strength / 1000.0;  // kPa → MPa
    return 0.0;
}

// With the detailing record: one row per detailed beam type, then per column type, with the
// type's own bar and lengths.
std::vector<DesignCell> detailed_development_cells(const ScheduleInput& in, std::size_t k) {
    const Detailing& rec = *in.d.detailing;
    // `k` runs over the beam types and then the column types as one sequence. With 3 beam types,
    // row 2 is the last beam type and row 4 is `columns[1]`. grid_rows sizes the table the same
    // way, so the two must change together.
    if (k < rec.beams.size()) {
        const BeamTypeBars& t = rec.beams[k];
        return {plain(section_name(in.p, t.section)),
                plain(t.mark),
                plain(fixed0(t.bar_d)),
                plain(fixed0(section_fc(in, t.section))),
                plain(fixed0(t.ld)),
                plain(fixed0(t.ldh)),
                plain(fixed0(t.lap))};
    }
    const ColumnTypeBars& t = rec.columns[k - rec.beams.size()];
    const double fc = section_fc(in, t.section);
    // Worked out here just for the hooked length, from the type's bar, the section's strength and
    // the main bar yield. The straight and lap lengths shown are those stored in the detailing
    // record.
    const DevelopmentLength l = development_length(t.bar_d, fc, in.p.design.fy_main);
    return {plain(section_name(in.p, t.section)),
            plain(t.mark),
            plain(fixed0(t.bar_d)),
            plain(fixed0(fc)),
            plain(fixed0(t.ld)),
            plain(fixed0(l.ldh)),
            plain(fixed0(t.lap))};
}

std::vector<DesignCell> development_cells(const ScheduleInput& in, GridRowRef r) {
    // The same test as in grid_rows decides what `record` means: a place in the combined beam and
    // column types, or an index into the design's development rows.
    if (in.d.detailing) return detailed_development_cells(in, r.record);
    const BarDevelopment& b = in.d.developments[r.record];
    return {plain(section_name(in.p, b.section)),
            plain(b.member),
            plain(fixed0(b.db)),
            plain(fixed0(b.fc)),
            plain(fixed0(b.ld)),
            plain(fixed0(b.ldh)),
            plain(fixed0(b.lap))};
}

// `type` is an index into the design's own type list, not into the detailing record. Rows built
// from the record must translate their index with design_type_of first, or the editor would open
// on another type.
DesignCell edit_bars(bool column, std::size_t type, std::size_t section) {
    DesignCell cell{tr("Edit tulangan", "Edit bars"), CellStyle::Button};
    CellClick click;
    click.type_bars = App::TypeBarsKey{column, type, section};
    cell.click = click;
    return cell;
}

std::vector<DesignCell> detailed_beam_type_cells(const ScheduleInput& in, const BeamTypeBars& t);

std::vector<DesignCell> beam_type_cells(const ScheduleInput& in, GridRowRef r) {
    if (in.d.detailing) return detailed_beam_type_cells(in, in.d.detailing->beams[r.record]);
    const BeamType& t = in.d.types.beams[r.record];
    // An empty summary stands in for a zone that the type does not have, so a type with a single
    // zone still fills the midspan cells. It is a local object because the references below may
    // bind to it until the row is built.
    const ZoneSummary none{};
    const ZoneSummary& sup = !t.zones.empty() ? t.zones[0] : none;
    const ZoneSummary& mid = t.zones.size() > 1 ? t.zones[1] : none;
    const auto top_bot = [&](const ZoneSummary& z) {
        return bars(z.top_bars, t.bar_dia) + " / " + bars(z.bottom_bars, t.bar_dia);
    };
    return {plain(t.name),
            plain(section_name(in.p, t.section)),
            plain(format_index_ranges(t.members)),
            plain(top_bot(sup)),
            plain(top_bot(mid)),
            plain(stirrups(in, t.stirrup_dia, sup.stirrup_spacing)),
            plain(stirrups(in, t.stirrup_dia, mid.stirrup_spacing)),
            governing_cell(t.max_ratio, t.governing),
            edit_bars(false, r.record, t.section)};
}

// The design type a detailed type's members came from, for its "Edit bars" button.
template <class Types>
std::optional<std::size_t> design_type_of(const Types& types, std::span<const std::size_t> members) {
    // The first member alone decides the match. A type without members, or whose first member is
    // in no design type, gives none, and its row then gets a blank cell in place of the button.
    if (members.empty()) return std::nullopt;
    for (std::size_t k = 0; k < types.size(); ++k)
        if (std::ranges::find(types[k].members, members.front()) != types[k].members.end()) return k;
    return std::nullopt;
}

// "7D19", or "7D19 (5+2)" when the bars lie in more than one layer.
std::string face_bars(const BeamFace& f, double d) {
    std::string out = bars(f.n, d);
    // The layer counts are written when there is more than one layer; for a single layer they
    // would just repeat the total.
    if (f.layers.size() > 1) {
        out += " (";
        for (std::size_t k = 0; k < f.layers.size(); ++k) out += (k ? "+" : "") + std::to_string(f.layers[k].n);
        out += ")";
    }
    return out;
}

// The type rows of the detailing record: the bars as built, zone by zone.
std::vector<DesignCell> detailed_beam_type_cells(const ScheduleInput& in, const BeamTypeBars& t) {
    const auto top_bot = [&](const BeamZoneBars& z) {
        return face_bars(z.top, t.bar_d) + " / " + face_bars(z.bottom, t.bar_d);
    };
    DesignCell ratio = governing_cell(t.ratio, t.governing);
    // The reason for a failed detailing follows the ratio and the member in the same cell and
    // keeps the ratio's colour.
    if (!t.failure.empty()) ratio.text += " · " + t.failure;
    const std::optional<std::size_t> type = design_type_of(in.d.types.beams, t.members);
    // Zone 0 fills the support columns and zone 1 the midspan columns, in the order of the titles.
    return {plain(t.mark),
            plain(section_name(in.p, t.section)),
            plain(format_index_ranges(t.members)),
            plain(top_bot(t.zones[0])),
            plain(top_bot(t.zones[1])),
            plain(stirrups(in, t.stirrup_d, t.zones[0].stirrup_s)),
            plain(stirrups(in, t.stirrup_d, t.zones[1].stirrup_s)),
            ratio,
            type ? edit_bars(false, *type, t.section) : plain("")};
}

std::vector<DesignCell> detailed_column_type_cells(const ScheduleInput& in, const ColumnTypeBars& t) {
    DesignCell ratio = governing_cell(t.ratio, t.governing);
    if (!t.failure.empty()) ratio.text += " · " + t.failure;
    const std::optional<std::size_t> type = design_type_of(in.d.types.columns, t.members);
    // A dash marks a column type without a confined length. The ties inside lo need both the
    // length and their spacing to be positive, since a spacing of zero would otherwise print as if
    // it were real.
    return {plain(t.mark),
            plain(section_name(in.p, t.section)),
            plain(format_index_ranges(t.members)),
            plain(bars(t.n_bars, t.bar_d)),
            plain(t.lo > 0.0 && t.s_lo > 0.0 ? ties(in, t.tie_d, t.s_lo) : "—"),
            plain(ties(in, t.tie_d, t.s_out)),
            plain(t.lo > 0.0 ? fixed0(t.lo) : "—"),
            ratio,
            type ? edit_bars(true, *type, t.section) : plain("")};
}

std::vector<DesignCell> column_type_cells(const ScheduleInput& in, GridRowRef r) {
    if (in.d.detailing) return detailed_column_type_cells(in, in.d.detailing->columns[r.record]);
    const ColumnType& t = in.d.types.columns[r.record];
    // Same cells as the detailed version, read from the design's type summary. Here `record`
    // already is the design type's index, so the button takes it without a lookup.
    return {plain(t.name),
            plain(section_name(in.p, t.section)),
            plain(format_index_ranges(t.members)),
            plain(bars(t.bar_count, t.bar_dia)),
            plain(t.spacing_in_lo > 0.0 ? ties(in, t.tie_dia, t.spacing_in_lo) : "—"),
            plain(ties(in, t.tie_dia, t.spacing_outside_lo)),
            plain(t.lo > 0.0 ? fixed0(t.lo) : "—"),
            governing_cell(t.max_ratio, t.governing),
            edit_bars(true, r.record, t.section)};
}

std::vector<DesignCell> wall_cells(const ScheduleInput& in, GridRowRef r) {
    const WallDesign& w = in.d.walls[r.record];
    // The area is plain text, not a link: walls are not among the pick kinds drawn in the section
    // panel, so a click would have nothing to show.
    return {plain(area_label(in, w.area)),
            plain(fixed0(w.lw) + "×" + fixed0(w.hw) + "×" + fixed0(w.tw)),
            plain(fixed(w.pu, 1)),
            plain(fixed(w.mu, 1)),
            plain(fixed(w.vu, 1)),
            plain(fixed(w.phi_vn, 1)),
            plain(spaced("D", w.d_vert, w.s_vert)),
            plain(spaced("D", w.d_horiz, w.s_horiz)),
            plain(std::to_string(w.curtains)),
            ratio_cell(w.ratio),
            plain(w.notes)};
}

template <class List>
std::vector<GridRowRef> one_per_record(const List& list) {
    std::vector<GridRowRef> rows(list.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].record = i;
    return rows;
}

}  // namespace

DesignCell ratio_cell(double ratio) { return coloured(fixed(ratio, 3), ratio_color(ratio)); }

std::string member_label(std::span<const std::string> labels, std::size_t frame) {
    // A frame past the end of the labels gives an empty text, which lets tables be built with a
    // short or empty label list.
    return frame < labels.size() ? labels[frame] : std::string();
}

std::vector<std::string> grid_headers(DesignGrid g) {
    std::vector<std::string> out;
    // A lambda so that the unit is looked up just for the beam table, the one that uses this
    // title.
    const auto mu = [] { return unit_header("Mu− / Mu+ (", QuantityKind::Moment); };
    switch (g) {
        case DesignGrid::Beams:
            out = {tr("Elemen", "Element"),
                   "b×h",
                   tr("Zona", "Zone"),
                   mu(),
                   "As atas/bawah mm²",
                   tr("Tulangan", "Bars"),
                   unit_header("Vu (", QuantityKind::Force),
                   tr("Sengkang", "Stirrups"),
                   tr("Rasio", "Ratio"),
                   tr("Catatan", "Notes")};
            return out;
        case DesignGrid::Columns:
            out = {tr("Elemen", "Element"),
                   tr("Dimensi", "Size"),
                   tr("Tulangan utama", "Main bars"),
                   "ρ %",
                   unit_header("Pu (", QuantityKind::Force),
                   unit_header("Mu3/Mu2 (", QuantityKind::Moment),
                   tr("Sengkang", "Ties"),
                   tr("Rasio", "Ratio"),
                   tr("Catatan", "Notes")};
            return out;
        default:
            // Titles are translated on each call rather than stored, so the table follows a change
            // of language.
            for (const auto& [id, en] : fixed_headers(g)) out.emplace_back(tr(id, en));
            return out;
    }
}

// Lists what each table row refers to without building any text, which lets a caller make the
// cells of chosen rows only. The references hold plain indices and become stale when the results
// are replaced.
std::vector<GridRowRef> grid_rows(const ScheduleInput& in, DesignGrid g) {
    const DesignResults& d = in.d;
    switch (g) {
        case DesignGrid::Beams: {
            std::vector<GridRowRef> rows;
            // One row for each zone, beam by beam. Beams with 3 and 1 zones give {0,0}, {0,1},
            // {0,2}, {1,0}, and a beam without zones gives no row.
            for (std::size_t i = 0; i < d.beams.size(); ++i)
                for (std::size_t z = 0; z < d.beams[i].zones.size(); ++z) rows.push_back({i, z});
            return rows;
        }
        case DesignGrid::Columns:
            return one_per_record(d.columns);
        case DesignGrid::Slabs:
            return one_per_record(d.slabs);
        case DesignGrid::Foundations:
            return one_per_record(d.foundations);
        case DesignGrid::Steel:
            return one_per_record(d.steel);
        case DesignGrid::PerProfile:
            return one_per_record(d.types.steel);
        case DesignGrid::JointChecks:
            return one_per_record(d.joint_checks);
        case DesignGrid::Confinement: {
            std::vector<GridRowRef> rows;
            // Columns without a positive design shear are skipped, but the index kept is the one
            // in the full column list, as confinement_cells expects.
            for (std::size_t i = 0; i < d.columns.size(); ++i)
                if (d.columns[i].ve > 0.0) rows.push_back({i, 0});
            return rows;
        }
        case DesignGrid::Development: {
            if (!d.detailing) return one_per_record(d.developments);
            // Beam types come first and column types after them under one running number, which
            // detailed_development_cells splits again.
            std::vector<GridRowRef> rows(d.detailing->beams.size() + d.detailing->columns.size());
            for (std::size_t i = 0; i < rows.size(); ++i) rows[i].record = i;
            return rows;
        }
        // the types as detailed once the run made its record; hand-built results keep the design's
        case DesignGrid::BeamTypes:
            return d.detailing ? one_per_record(d.detailing->beams) : one_per_record(d.types.beams);
        case DesignGrid::ColumnTypes:
            return d.detailing ? one_per_record(d.detailing->columns) : one_per_record(d.types.columns);
        case DesignGrid::Walls:
            return one_per_record(d.walls);
    }
    return {};
}

// `r` must come from grid_rows for the same results and the same grid. The row functions use it as
// an index without checking it, and its meaning depends on whether a detailing record is present.
std::vector<DesignCell> grid_row_cells(const ScheduleInput& in, DesignGrid g, GridRowRef r) {
    switch (g) {
        case DesignGrid::Beams:
            return beam_cells(in, r);
        case DesignGrid::Columns:
            return column_cells(in, r);
        case DesignGrid::Slabs:
            return slab_cells(in, r);
        case DesignGrid::Foundations:
            return footing_cells(in, r);
        case DesignGrid::Steel:
            return steel_cells(in, r);
        case DesignGrid::PerProfile:
            return profile_cells(in, r);
        case DesignGrid::JointChecks:
            return joint_cells(in, r);
        case DesignGrid::Confinement:
            return confinement_cells(in, r);
        case DesignGrid::Development:
            return development_cells(in, r);
        case DesignGrid::BeamTypes:
            return beam_type_cells(in, r);
        case DesignGrid::ColumnTypes:
            return column_type_cells(in, r);
        case DesignGrid::Walls:
            return wall_cells(in, r);
    }
    return {};
}

// ---------------------------------------------------------------- section panel

std::vector<ZoneButton> section_zone_buttons(const DesignResults& d, const DesignPick& shown) {
    std::vector<ZoneButton> out;
    // Beams are the one kind designed by zone, so other kinds, and a beam index past the list, get
    // no buttons.
    if (shown.kind != DesignPickKind::Beam || shown.index >= d.beams.size()) return out;
    const BeamDesign& b = d.beams[shown.index];
    // Each button carries a full pick of the same beam with its own zone, so pressing it changes
    // the zone and keeps the member.
    for (std::size_t z = 0; z < b.zones.size(); ++z)
        out.push_back({b.zones[z].name, z == shown.zone, DesignPick{DesignPickKind::Beam, shown.index, z}});
    return out;
}

std::optional<std::size_t> shown_member(const DesignResults& d, const DesignPick& shown) {
    if (shown.kind == DesignPickKind::Beam && shown.index < d.beams.size()) return d.beams[shown.index].frame;
    if (shown.kind == DesignPickKind::Column && shown.index < d.columns.size()) return d.columns[shown.index].frame;
    return std::nullopt;
}

// The column size in millimetres drawn on a footing. The first column in the frame list that
// touches the joint at either end decides, and the search stops there even if its section gives no
// usable size.
std::pair<double, double> footing_column_size(const Project& p, std::size_t joint) {
    constexpr std::pair<double, double> k_default{400.0, 400.0};
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i != joint && fr.j != joint) continue;
        if (frame_role(p, f) != Role::Column) continue;
        if (fr.section >= p.sections.size()) return k_default;
        // Only a rectangle has a width and height to return, so a 300 × 500 column gives {300,
        // 500}. Any other shape is drawn as the default 400 × 400.
        if (const auto* r = std::get_if<shape::Rect>(&p.sections[fr.section].shape)) return {r->b, r->h};
        return k_default;
    }
    return k_default;
}

double footing_pile_diameter(const Project& p, std::size_t joint) {
    // The diameter is taken from the foundation type assigned to the joint. The joint, the type
    // index and a positive diameter are each checked before use, and if one fails the result is
    // 400 mm.
    if (joint < p.joints.size() && p.joints[joint].foundation) {
        const std::size_t k = *p.joints[joint].foundation;
        if (k < p.foundations.size() && p.foundations[k].pile_d_mm > 0.0) return p.foundations[k].pile_d_mm;
    }
    return 400.0;
}

void paint_design_item(paint::Painter& painter, Box r, const ScheduleInput& in, const DesignPick& shown, bool dark) {
    const DesignResults& d = in.d;
    const DesignPrefs& prefs = in.p.design;
    // Every kind checks the index against its current list, because a pick can outlive the results
    // it was made from. A stale one draws nothing.
    switch (shown.kind) {
        case DesignPickKind::Beam:
            if (shown.index < d.beams.size()) {
                const BeamDesign& b = d.beams[shown.index];
                // The zone is limited to the last one, so zone 5 of a three-zone beam draws zone
                // 2. The empty test has to come first, as `size() - 1` on an empty list would wrap
                // round to a huge number.
                const std::size_t zone = b.zones.empty() ? 0 : std::min(shown.zone, b.zones.size() - 1);
                paint_rc_section(
                    painter, r,
                    beam_design_text(b, zone, prefs.cover_beam, label_of(in, b.frame), stirrup_symbol(prefs)), dark);
            }
            break;
        case DesignPickKind::Column:
            if (shown.index < d.columns.size()) {
                const ColumnDesign& c = d.columns[shown.index];
                paint_rc_section(
                    painter, r, column_design_text(c, prefs.cover_column, label_of(in, c.frame), stirrup_symbol(prefs)),
                    dark);
            }
            break;
        case DesignPickKind::Slab:
            if (shown.index < d.slabs.size()) {
                const SlabDesign& s = d.slabs[shown.index];
                slab_design_text(painter, r, s, prefs.cover_slab, area_label(in, s.area), dark);
            }
            break;
        case DesignPickKind::Footing:
            if (shown.index < d.foundations.size()) {
                const FoundationDesign& f = d.foundations[shown.index];
                // The column size and pile diameter are looked up in the project by the footing's
                // joint, so the drawing follows the model as it stands now.
                const auto [cb, ch] = footing_column_size(in.p, f.joint);
                const std::string label = "P" + one_based(shown.index) + " (joint " + one_based(f.joint) + ")";
                footing_design_text(painter, r, f, cb, ch, footing_pile_diameter(in.p, f.joint), label, dark);
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- concrete detailing

std::size_t detailing_count(const DesignResults& d) { return d.beams.size() + d.columns.size(); }

// Maps one running number onto beams and then columns. With 2 beams, entry 3 is column 1, and the
// returned index counts within its own list. `k` must be below detailing_count, since it is not
// checked here.
DetailingEntry detailing_entry(const DesignResults& d, std::span<const std::string> labels, std::size_t k) {
    // Beam and column records share the fields read here, so one generic lambda labels both.
    const auto entry = [&](const auto& r, std::size_t index, bool is_beam) {
        return DetailingEntry{member_label(labels, r.frame) + " (" + dims(r.b, r.h) + ")", index, is_beam};
    };
    if (k < d.beams.size()) return entry(d.beams[k], k, true);
    return entry(d.columns[k - d.beams.size()], k - d.beams.size(), false);
}

std::vector<DetailingEntry> detailing_entries(const DesignResults& d, std::span<const std::string> labels) {
    std::vector<DetailingEntry> out;
    out.reserve(detailing_count(d));
    for (std::size_t k = 0; k < detailing_count(d); ++k) out.push_back(detailing_entry(d, labels, k));
    return out;
}

std::optional<std::size_t> detailing_shown(std::size_t n_entries, std::size_t pick) {
    if (n_entries == 0) return std::nullopt;
    // A pick left over from a longer list moves to the last entry: pick 9 of 5 entries shows entry
    // 4. The zero test above keeps the subtraction from wrapping.
    return std::min(pick, n_entries - 1);
}

std::vector<std::pair<float, float>> detailing_cards(const DesignResults& d, const DetailingEntry& e, float available) {
    // A column has one section along its length, so it gets a single card, at most 520 wide and
    // narrower when the window is.
    if (!e.is_beam) return {{std::min(available, 520.0f), 440.0f}};
    // Without zones there is no card, which also keeps the division by the zone count below from
    // dividing by zero.
    if (e.index >= d.beams.size() || d.beams[e.index].zones.empty()) return {};
    const std::size_t n = d.beams[e.index].zones.size();
    // The cards share the width equally, less 6 each for the gap: 900 available and 3 zones give
    // three cards 294 wide.
    return std::vector<std::pair<float, float>>(n, {available / float(n) - 6.0f, 420.0f});
}

// `k` is the card's place in detailing_cards, which for a beam is also its zone. For a column it
// has no effect, because painting a column ignores the zone.
void paint_detailing_card(paint::Painter& painter, Box r, const ScheduleInput& in, const DetailingEntry& e,
                          std::size_t k, bool dark) {
    paint_design_item(painter, r, in, DesignPick{e.is_beam ? DesignPickKind::Beam : DesignPickKind::Column, e.index, k},
                      dark);
}

}  // namespace tavik
