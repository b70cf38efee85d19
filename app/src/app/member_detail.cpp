/*
 * Builds the texts, table rows and diagram of the member design panel from project data and design
 * results, and carries out what the panel asks for. The label and row builders only read their
 * arguments, so they can be called in any order, while apply_member_action changes the document,
 * results, selection and window state. Design results may be absent or cover fewer members than
 * the project, so lookups answer with NaN, a null pointer or a None record that the texts can
 * show. The diagram first gets its scale from interaction_plot, then places its points with
 * interaction_point and colours the demand by interaction_inside.
 */
#include "app/member_detail.hpp"
#include "app/app.hpp"

#include "app/bars_window.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/member_queries.hpp"
#include "view/colormode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

// NaN is tested first because each comparison with it is false, so it would otherwise read as a
// failure. A ratio of exactly 1.0 passes.
const char* ratio_status(double ratio) {
    if (std::isnan(ratio)) return tr("belum didesain", "not designed");
    return ratio <= 1.0 ? tr("MEMENUHI", "PASS") : tr("TIDAK MEMENUHI", "FAIL");
}

const char* member_types_rule() {
    return tr(
        "Tipe = elemen dengan penampang dan fungsi sama, dipisah menurut bentang bersih (kolom: tinggi) dan "
        "tulangan hasil desain; satu grup desain tetap satu tipe. Tulangan tipe = selubung (maksimum) dari "
        "seluruh anggotanya; tumpuan kiri dan kanan disamakan. Angka dalam kurung = elemen penentu.",
        "Type = members with the same section and role, split by clear span (columns: height) and by the bars "
        "they were designed with; a design group stays one type. Reinforcement is the envelope of all members.");
}

// The test is wider than the one in ratio_status: an infinite ratio also reads as not designed, in
// grey. The verdict and the colour use the unrounded ratio, so 1.0004 shows as 1.000 and still
// fails.
StatusLabel design_status_label(double ratio) {
    if (!std::isfinite(ratio)) return {tr("belum didesain", "not designed"), {160, 160, 160, 255}};
    return {fixed(ratio, 3) + " — " + ratio_status(ratio), ratio_color(ratio)};
}

// The limit itself is not narrow: 760 points gives the side-by-side layout, 759 the stacked one.
bool panel_is_narrow(float available_width) { return available_width < k_panel_side_by_side; }

// The ratio starts as NaN, so an unknown member, a missing design and a ratio list too short for
// the member all end in the "not designed" label. An unknown member also gets an empty line.
MemberHeader member_header(const Project& p, const std::optional<DesignResults>& d, std::size_t member) {
    MemberHeader h;
    h.ratio = std::numeric_limits<double>::quiet_NaN();
    if (member >= p.frames.size()) return h;
    const PFrame& f = p.frames[member];
    // A section index past the list leaves a null pointer; the header is then still built, with
    // empty section and material names and the concrete flag false.
    const FrameSection* s = f.section < p.sections.size() ? &p.sections[f.section] : nullptr;
    // an index past the list reads the last material; no material at all reads none
    if (s && !p.materials.empty()) {
        // With three materials, index 7 reads material 2. The subtraction relies on the test for
        // an empty list above, since an unsigned 0 - 1 would wrap to a huge index.
        const Material& m = p.materials[std::min(s->material, p.materials.size() - 1)];
        h.material = m.name;
        h.concrete = m.kind == MaterialKind::Concrete;
    }
    const Role role = frame_role(p, member);
    const char* role_text = role == Role::Column    ? tr("Kolom", "Column")
                            : role == Role::Bracing ? tr("Bresing", "Brace")
                                                    : tr("Balok", "Beam");
    // Starting from a std::string is needed because two character pointers cannot be added. Joints
    // are stored from 0 and shown from 1, so i = 0 and j = 4 read "joint 1–5".
    h.line = std::string("· ") + role_text + " · " + (s ? s->name : std::string()) + " · " + h.material +
             " · L = " + fixed(frame_length(p, member), 2) + " m · joint " + std::to_string(f.i + 1) + "–" +
             std::to_string(f.j + 1);
    // The design may hold fewer ratios than the project has frames, so the index is checked
    // against the ratio list and not only against the frames.
    if (d && member < d->ratios.size()) h.ratio = d->ratios[member];
    return h;
}

// The index in the result refers to the list named by its kind, so it is valid only for this same
// design and only after the kind has been checked; a None record also carries index 0.
MemberRecord find_member_record(const DesignResults& d, std::size_t member) {
    using K = MemberRecordKind;
    // Shared by the lists whose entries name their member in a `frame` field; it returns the
    // position in the list, not the frame number.
    const auto in = [member](const auto& list, K kind) -> std::optional<MemberRecord> {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].frame == member) return MemberRecord{kind, k};
        return std::nullopt;
    };
    if (auto r = in(d.beams, K::Beam)) return *r;
    if (auto r = in(d.columns, K::Column)) return *r;
    if (auto r = in(d.steel, K::Steel)) return *r;
    if (auto r = in(d.timber, K::Timber)) return *r;
    // This list holds bare frame numbers instead of records, so the lambda cannot search it. It
    // stays between timber and circular columns to keep the search order.
    for (std::size_t k = 0; k < d.cold_formed_frames.size(); ++k)
        if (d.cold_formed_frames[k] == member) return {K::ColdFormed, k};
    if (auto r = in(d.circular_columns, K::Circular)) return *r;
    return {};
}

// Chooses between two reasons. The concrete flag comes from member_header, called without a design
// because its ratio is not needed; an unknown member counts as not concrete and gets the general
// text.
std::string member_unlisted_text(const Project& p, std::size_t member) {
    const bool concrete = member_header(p, std::nullopt, member).concrete;
    // The bounds tests must come before the shape is read, as && stops at the first false one. A
    // concrete member with a rectangular section gets the general text too, because its shape is
    // not the reason it is unlisted.
    const bool rect = member < p.frames.size() && p.frames[member].section < p.sections.size() &&
                      std::holds_alternative<shape::Rect>(p.sections[p.frames[member].section].shape);
    if (concrete && !rect)
        return tr("Penampang beton ini (bukan persegi atau kolom bulat) belum didesain otomatis.",
                  "This concrete section shape is not designed automatically.");
    return tr("Elemen ini tidak termasuk dalam hasil desain (misalnya material lain atau elemen truss tanpa gaya).",
              "This member is not in the design results.");
}

namespace {

// design_project keeps the analysis it finds, so this designs on the forces of the last one
void redesign_on_kept_forces(Document& doc, Results& results, Workspace& ws, Session& session) {
    // Callers check that an analysis exists before coming here, as the notice tells the user that
    // its forces were used.
    design_project(doc, results, ws, session);
    notify(session, tr("Desain diperbarui (gaya dalam dari analisa terakhir).",
                       "Design updated (forces from the last analysis)."));
}

}  // namespace

// Closing the window is recorded as a change as well, without touching the page. Going from member
// 5 to closed and back to 5 therefore starts at page 0 again, while redrawing an open member keeps
// the page the user chose.
void follow_member_detail(Windows& win) {
    if (win.detail.member_detail == win.detail.member_detail_shown) return;
    if (win.detail.member_detail) win.detail.member_detail_page = 0;
    win.detail.member_detail_shown = win.detail.member_detail;
}

// The steps build on each other: a section change already redesigns, so the redesign flag counts
// only without a valid new section, and a re-analysis asked for together with a new section runs
// on that section. An unknown member drops the whole action, the selection included.
void apply_member_action(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                         std::size_t member, const MemberAction& a) {
    if (member >= doc.project.frames.size()) return;
    // 1. a new section
    if (a.new_section && *a.new_section < doc.project.sections.size()) {
        // The undo step must be taken before the section is overwritten, or it would hold the new
        // section instead of the old one.
        push_undo_keep_results(doc);
        doc.project.frames[member].section = *a.new_section;
        // Marks that the coming design uses forces found with the previous section. It is read
        // before the design runs, because a run that starts without an analysis may leave one
        // behind.
        results.redesign_previous_forces = results.analysis.has_value();
        if (results.analysis)
            redesign_on_kept_forces(doc, results, ws, session);
        else
            design_project(doc, results, ws, session);
    } else if (a.redesign) {
        // 2. redesign on the kept forces
        if (results.analysis)
            redesign_on_kept_forces(doc, results, ws, session);
        else
            design_project(doc, results, ws, session);
    }
    // 3. analyse anew with the present sections
    if (a.reanalyse) {
        // Since design_project keeps an analysis it finds, dropping it is what forces a new one.
        // The design goes too, so that no result of the old forces remains if the new run yields
        // none.
        results.analysis.reset();
        results.design.reset();
        ++results.results_generation;
        design_project(doc, results, ws, session);
        // The forces now belong to the present sections, so the mark that step 1 may have set in
        // this same call is cleared after the run.
        results.redesign_previous_forces = false;
    }
    // 4. the bars of the type listing the member (its section when no type lists it)
    if (a.edit_rebar_section && *a.edit_rebar_section < doc.project.sections.size())
        win.type_bars = type_bars_key_of_member(results.design, member, *a.edit_rebar_section);
    // 5. the member alone selected
    if (a.select_member && *a.select_member < doc.project.frames.size()) {
        // The whole selection is replaced before the insert, so nothing picked earlier stays
        // selected beside the member.
        ws.selection = {};
        ws.selection.frames.insert(*a.select_member);
    }
}

// ---------------------------------------------------------------- concrete views

std::size_t shown_beam_zone(std::uint32_t stored, std::size_t zones) {
    return zones == 0 ? 0 : std::min<std::size_t>(stored, zones - 1);
}

namespace {

// Returns the first type whose member list contains the frame. The pointer leads into the given
// vector and must not outlive it or a change to it.
template <class TypeBars>
const TypeBars* type_of_frame(const std::vector<TypeBars>& types, std::size_t frame) {
    for (const TypeBars& t : types)
        if (std::find(t.members.begin(), t.members.end(), frame) != t.members.end()) return &t;
    return nullptr;
}

}  // namespace

// The result points into `d`, so it is lost when the design is replaced, for example by a
// redesign; look it up again afterwards.
const BeamTypeBars* detailed_beam_type(const DesignResults& d, std::size_t frame) {
    return d.detailing ? type_of_frame(d.detailing->beams, frame) : nullptr;
}

const ColumnTypeBars* detailed_column_type(const DesignResults& d, std::size_t frame) {
    return d.detailing ? type_of_frame(d.detailing->columns, frame) : nullptr;
}

// With a type, only bar counts, diameters and stirrups come from it. Forces, required steel and
// the ratio remain those of this member, so a row can show more bars than its own demand needs.
std::vector<std::array<std::string, 9>> beam_zone_rows(const BeamDesign& b, std::string_view stirrup_symbol,
                                                       const BeamTypeBars* type) {
    std::vector<std::array<std::string, 9>> rows;
    // Holds only the diameter part; the count is put in front for each face, so 3 bars of 16 mm
    // read "3D16".
    const std::string bar = "D" + fixed(type ? type->bar_d : b.bar_d, 0);
    const double stirrup_d = type ? type->stirrup_d : b.stirrup_d;
    for (std::size_t k = 0; k < b.zones.size(); ++k) {
        const BeamZone& z = b.zones[k];
        // the type's zone at the same place: support I, midspan, support J
        const BeamZoneBars* t = type ? &type->zones[b.zones.size() == 3 ? k : 0] : nullptr;
        const std::uint32_t n_top = t ? t->top.n : z.n_top, n_bot = t ? t->bottom.n : z.n_bot;
        const double s = t ? t->stirrup_s : z.s;
        // The nine cells must stay in the order of the table's columns. A zero Ve shows a dash and
        // a zero spacing shows the "no stirrups" text; otherwise symbol "Ø", diameter 10 and
        // spacing 150 read "Ø10-150".
        rows.push_back({z.name, fixed(z.mu_neg, 1) + " / " + fixed(z.mu_pos, 1),
                        fixed(z.as_top, 0) + " / " + fixed(z.as_bot, 0),
                        std::to_string(n_top) + bar + " / " + std::to_string(n_bot) + bar, fixed(z.vu, 1),
                        z.ve > 0.0 ? fixed(z.ve, 1) : "—",
                        s > 0.0 ? std::string(stirrup_symbol) + fixed(stirrup_d, 0) + "-" + fixed(s, 0)
                                : tr("tanpa sengkang", "no stirrups"),
                        fixed(z.tu, 1), fixed(z.ratio, 3)});
    }
    return rows;
}

// With a type, bars, ties and confinement steel are the type's, while size, forces, slenderness
// and moment magnification stay those of the member's own design.
std::vector<std::pair<std::string, std::string>> column_summary_rows(const ColumnDesign& c, std::string_view tie_symbol,
                                                                     const ColumnTypeBars* type) {
    const std::string sym(tie_symbol);
    // A tie closed around the section has at least two legs each way, so a stored count of 0 or 1
    // is shown as 2.
    const auto legs = [](std::uint32_t n) { return std::to_string(std::max<std::uint32_t>(n, 2)); };
    // the type's bars as detailed where there is a type, else the member's own design
    const ColumnTypeBars* t = type;
    const std::uint32_t n_bars = t ? t->n_bars : c.n_bars, legs_u = t ? t->legs_u : c.legs_u,
                        legs_v = t ? t->legs_v : c.legs_v;
    const double bar_d = t ? t->bar_d : c.bar_d, tie_d = t ? t->tie_d : c.tie_d, s_out = t ? t->s_out : c.tie_s;
    // The type's steel ratio is worked out from its own provided area and size: 3200 mm² in 400 ×
    // 400 mm gives 0.02, shown as 2.00 %. A type without dimensions gives 0 instead of dividing by
    // zero.
    const double rho = t ? (t->b * t->h > 0.0 ? t->as_prov / (t->b * t->h) : 0.0) : c.rho;
    // A length of zero turns the whole confinement row into a dash, so its spacing and Ash values
    // are then not shown.
    const double lo = t ? t->lo : c.lo, s_lo = t ? t->s_lo : c.so;
    const double ash_req = t ? t->ash_req : c.ash_req, ash_prov = t ? t->ash_prov : c.ash_prov;
    return {
        {tr("Dimensi b × h", "Size b × h"), fixed(c.b, 0) + " × " + fixed(c.h, 0) + " mm"},
        {tr("Tulangan memanjang", "Longitudinal"),
         std::to_string(n_bars) + "D" + fixed(bar_d, 0) + " (ρ = " + fixed(rho * 100, 2) + " %)"},
        {tr("Sengkang", "Ties"),
         sym + fixed(tie_d, 0) + "-" + fixed(s_out, 0) + ", " + legs(legs_u) + " × " + legs(legs_v) + " kaki"},
        {"Pu", fixed(c.pu, 1) + " kN"},
        {"Mu3 / Mu2", fixed(c.mu3, 1) + " / " + fixed(c.mu2, 1) + " kNm"},
        {"Vu", fixed(c.vu, 1) + " kN"},
        {"k·lu/r · δns", fixed(c.klr, 1) + " · " + fixed(c.delta3, 2) + " / " + fixed(c.delta2, 2)},
        {tr("Daerah lo (SRPMK)", "Zone lo (SMF)"), lo > 0.0 ? fixed(lo, 0) + " mm, " + sym + fixed(tie_d, 0) + "-" +
                                                                  fixed(s_lo, 0) + ", Ash " + fixed(ash_req, 0) + "/" +
                                                                  fixed(ash_prov, 0) + " mm²"
                                                            : "—"},
    };
}

// ---------------------------------------------------------------- check views

std::vector<CheckLine> steel_check_lines(const Project& p, const SteelMemberDesign& s) {
    // K is only shown beside the slenderness; KL/r itself is printed as the design stored it and
    // is not recomputed from this value.
    const double k = p.design.steel_dam ? 1.0 : p.design.steel_k;
    // compression negative: Pr = 0 counts as compression
    const bool tension = s.pu > 0.0;
    // The capacity has to follow the sign of the force: Pr = -150 kN is measured against the
    // compression strength, +150 kN against the tension strength.
    const double phi_pn = tension ? s.phi_pn_t : s.phi_pn_c;
    // The sign is dropped, so -150 kN against 600 kN gives 0.250. The lower bound on the capacity
    // avoids a division by zero; a demand without capacity then shows as a very large share.
    const auto share = [](double demand, double capacity) {
        return fixed(std::abs(demand) / std::max(capacity, 1e-9), 3);
    };
    // The limits in the second column are fixed text and are not tested here. Axial and bending
    // shares are computed on the spot, each on its own, while the shear and interaction ratios are
    // the stored ones.
    return {
        {"KL/r", tr("≤ 200 tekan [E2]", "≤ 200 compression [E2]"), "K = " + fixed(k, 2), fixed(s.kl_r, 0)},
        {tr("Aksial", "Axial"), tension ? "φtPn = 0,9·Fy·Ag [D2]" : "φcPn = 0,9·Fcr·Ag [E3]",
         "Pr = " + fixed(s.pu, 1) + " kN", "φPn = " + fixed(phi_pn, 0) + " kN · " + share(s.pu, phi_pn)},
        {tr("Lentur sumbu kuat", "Strong-axis flexure"), "φbMn3 = 0,9·Mn [F2–F8], Cb [F1-1]",
         "Mr3 = " + fixed(s.mu_x, 1) + " kNm, Cb = " + fixed(s.cb, 2),
         "φMn3 = " + fixed(s.phi_mn_x, 1) + " kNm · " + share(s.mu_x, s.phi_mn_x)},
        {tr("Lentur sumbu lemah", "Weak-axis flexure"), "φbMn2 [F6]", "Mr2 = " + fixed(s.mu_y, 1) + " kNm",
         "φMn2 = " + fixed(s.phi_mn_y, 1) + " kNm · " + share(s.mu_y, s.phi_mn_y)},
        {tr("Geser", "Shear"), "φvVn = φv·0,6·Fy·Aw·Cv1 [G2]", "Vr = " + fixed(s.vu, 1) + " kN",
         "φVn = " + fixed(s.phi_vn, 1) + " kN · " + fixed(s.ratio_v, 3)},
        {tr("Interaksi", "Interaction"),
         tr("Pr/Pc ≥ 0,2: Pr/Pc + 8/9(Mr3/Mc3 + Mr2/Mc2) ≤ 1 [H1-1a]; selain itu Pr/2Pc + … [H1-1b]",
            "Pr/Pc ≥ 0.2: Pr/Pc + 8/9(Mr3/Mc3 + Mr2/Mc2) ≤ 1 [H1-1a]; otherwise Pr/2Pc + … [H1-1b]"),
         tr("kombinasi ", "combination ") + s.combo, fixed(s.ratio_pm, 3)},
    };
}

std::vector<CheckLine> timber_check_lines(const Project& p, const TimberMemberDesign& t, std::size_t material) {
    // Stays 1 when no timber reference names the material.
    double ke = 1.0;
    for (const TimberRef& r : p.timber)
        if (r.material == material) {
            ke = r.ke;
            break;
        }
    // Ke is for display only: le/d and the adjusted strengths are printed as stored, so they do
    // not follow a later change of the reference until the member is designed again.
    return {
        {tr("Faktor waktu λ", "Time effect λ"),
         tr("Tabel N3: 0,6 (D) · 0,8 (L, Lr, R) · 1,0 (W, E)", "Table N3: 0.6 (D) · 0.8 (L, Lr, R) · 1.0 (W, E)"),
         tr("kombinasi ", "combination ") + t.combo, "λ = " + fixed(t.lambda, 1)},
        {"le/d", "≤ 50 [3.7.1.4]", "Ke = " + fixed(ke, 2), fixed(t.le_d, 1)},
        {tr("Tekan", "Compression"), "Fc′ = Fc·KF·φc·λ·Cp, Cp [3.7.1], c = 0,8", "Cp = " + fixed(t.cp, 3),
         "Fc′ = " + fixed(t.fc_adj, 2) + " MPa"},
        {tr("Tarik", "Tension"), "Ft′ = Ft·KF·φt·λ [3.8]", "Pu = " + fixed(t.pu, 2) + " kN",
         "Ft′ = " + fixed(t.ft_adj, 2) + " MPa"},
        {tr("Lentur", "Bending"), "Fb′ = Fb·KF·φb·λ (CL = 1) [3.3]", "Mu = " + fixed(t.mu, 2) + " kNm",
         "Fb′ = " + fixed(t.fb_adj, 2) + " MPa"},
        {tr("Geser", "Shear"), "fv = 1,5V/A ≤ Fv′ = Fv·KF·φv·λ [3.4]", "Vu = " + fixed(t.vu, 2) + " kN",
         "Fv′ = " + fixed(t.fv_adj, 2) + " MPa"},
        {tr("Rasio menentukan", "Governing ratio"), t.check, "", fixed(t.ratio, 3)},
    };
}

// Formats stored values only; the formulas and limits are labels, and the last line carries the
// design's ratio. The bar ratio is stored as a fraction and shown in percent, the spiral ratio as
// a plain fraction.
std::vector<CheckLine> circular_check_lines(const CircularColumnDesign& c) {
    return {
        {tr("Tulangan", "Bars"), "1 % ≤ ρ ≤ 6–8 %", std::to_string(c.n_bars) + "D" + fixed(c.bar_d, 0),
         "ρ = " + fixed(c.rho * 100, 2) + " %"},
        {"P–M", "√(M2² + M3²) ≤ φMn(Pu)", "Pu = " + fixed(c.pu, 1) + " kN, Mu = " + fixed(c.mu, 1) + " kNm",
         "δ = " + fixed(c.delta, 2)},
        {tr("Geser", "Shear"), "bw = D, d = 0,8D", "Vu = " + fixed(c.vu, 1) + " kN",
         "φVn = " + fixed(c.phi_vn, 1) + " kN"},
        {"Spiral", "ρs ≥ 0,45(Ag/Ach − 1)fc'/fyt", "D" + fixed(c.spiral_d, 0) + "-" + fixed(c.spiral_s, 0),
         "ρs = " + fixed(c.rho_s, 4)},
        {tr("Rasio menentukan", "Governing ratio"), c.combo, "", fixed(c.ratio, 3)},
    };
}

// ---------------------------------------------------------------- interaction diagram

InteractionPlot interaction_plot(std::span<const std::pair<double, double>> curve, double pu, double mu, Box r) {
    InteractionPlot plot;
    // The limits start from the demand, so its point stays in the frame even when it lies far
    // outside the curve. Zero is included in the lower limit for compression-only curves, and the
    // small moment keeps the later division valid.
    double m = std::max(1e-6, mu), p_lo = std::min(0.0, pu), p_hi = pu;
    for (const auto& [p, mm] : curve) {
        m = std::max(m, mm);
        p_lo = std::min(p_lo, p);
        p_hi = std::max(p_hi, p);
    }
    // Some room is left beyond the largest values. A curve from -400 to 2000 kN with at most 200
    // kNm, and a demand within these, gives m_max = 220, p_max = 2160 and p_range = 2560.
    plot.m_max = 1.1 * m;
    plot.p_min = p_lo;
    plot.p_max = 1.08 * p_hi;
    plot.p_range = std::max(plot.p_max - plot.p_min, 1e-9);
    // Screen y grows downwards, so the origin near the lower edge is y1 minus the margin. Width
    // and height lose both margins: a 330 × 300 box leaves 238 × 244.
    plot.origin = {r.x0 + 46.0f, r.y1 - 28.0f};
    plot.width = (r.x1 - r.x0) - 92.0f;
    plot.height = (r.y1 - r.y0) - 56.0f;
    return plot;
}

// P is subtracted from y so that larger forces lie higher. With p_min = -400, p_range = 2560 and
// height 244, P = 880 gives (880 + 400) / 2560 = 0.5, thus 122 points above the origin. Nothing is
// clamped to the frame.
paint::Pt interaction_point(const InteractionPlot& plot, double p, double m) {
    return {float(plot.origin.x + m / plot.m_max * plot.width),
            float(plot.origin.y - (p - plot.p_min) / plot.p_range * plot.height)};
}

bool interaction_inside(std::span<const std::pair<double, double>> curve, double pu, double mu) {
    // The range test reads only the first and last points, so it depends on P growing along the
    // list. A force equal to either end is still accepted.
    if (curve.size() < 2 || pu < curve.front().first || pu > curve.back().first) return false;
    for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
        const auto [p1, m1] = curve[k];
        const auto [p2, m2] = curve[k + 1];
        if (!(p1 <= pu && pu <= p2)) continue;
        // Two points at the same P would give 0/0; the moment of the first one is taken instead.
        const double t = p2 > p1 ? (pu - p1) / (p2 - p1) : 0.0;
        // Between (0, 100) and (1000, 200), Pu = 250 gives t = 0.25 and a capacity of 125, so Mu =
        // 120 is inside and 130 is outside. The small tolerance keeps a point lying on the curve
        // inside despite rounding.
        return mu <= m1 + (m2 - m1) * t + 1e-9;
    }
    return false;
}

// Later shapes cover earlier ones, so the order is background, axes, curve, demand point and then
// texts. The same plot scales them all, which keeps the point and the curve comparable.
void paint_interaction_diagram(paint::Painter& out, Box r, std::span<const std::pair<double, double>> curve, double pu,
                               double mu, bool dark) {
    const paint::Rgba background = dark ? paint::Rgba{22, 26, 33, 255} : paint::Rgba{250, 250, 247, 255};
    const paint::Rgba axes = dark ? paint::Rgba{150, 165, 185, 255} : paint::Rgba{90, 100, 115, 255};
    const paint::Rgba line = dark ? paint::Rgba{80, 200, 235, 255} : paint::Rgba{10, 130, 190, 255};
    const paint::Rgba title = dark ? paint::Rgba{220, 225, 232, 255} : paint::Rgba{35, 35, 35, 255};
    paint::rect(out, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, background, std::nullopt);
    // Without a curve the box stays as an empty background, and no demand point is judged.
    if (curve.empty()) return;
    const InteractionPlot plot = interaction_plot(curve, pu, mu, r);
    const paint::Pt o = plot.origin;
    // The moment axis is drawn at P = 0 and not at the lower edge, so the tension part of the
    // curve appears below it.
    const float y_pmax = interaction_point(plot, plot.p_max, 0).y, y_zero = interaction_point(plot, 0, 0).y;
    paint::line(out, o, {o.x, y_pmax}, paint::Stroke{1.0f, axes});
    paint::line(out, {o.x, y_zero}, {o.x + plot.width, y_zero}, paint::Stroke{1.0f, axes});
    std::vector<paint::Pt> pts;
    pts.reserve(curve.size());
    for (const auto& [p, m] : curve) pts.push_back(interaction_point(plot, p, m));
    // Writing k + 1 < size avoids an unsigned wrap. A single point draws no segment, and its
    // demand shows red because the inside test needs two points.
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) paint::line(out, pts[k], pts[k + 1], paint::Stroke{2.0f, line});
    const paint::Pt d = interaction_point(plot, pu, mu);
    const bool inside = interaction_inside(curve, pu, mu);
    paint::circle(out, d, 5.0f, inside ? paint::Rgba{40, 190, 90, 255} : paint::Rgba{235, 50, 50, 255}, std::nullopt);
    paint::text(out, {(r.x0 + r.x1) / 2, r.y0 + 6}, paint::Anchor::CenterTop,
                tr("Diagram interaksi φPn – φMn", "Interaction diagram φPn – φMn"), 12.5f, title);
    // The numbers name the ends of the axes, including the added room, and are not the column's
    // capacities.
    paint::text(out, {o.x - 4, y_pmax}, paint::Anchor::RightCenter, fixed(plot.p_max, 0), 11.0f, axes);
    paint::text(out, {o.x - 4, o.y}, paint::Anchor::RightCenter, fixed(plot.p_min, 0), 11.0f, axes);
    paint::text(out, {o.x + plot.width, y_zero + 4}, paint::Anchor::RightTop, fixed(plot.m_max, 0) + " kNm", 11.0f,
                axes);
    paint::text(out, {o.x + 4, y_pmax}, paint::Anchor::LeftCenter, "P (kN)", 11.0f, axes);
    paint::text(out, {d.x + 8, d.y}, paint::Anchor::LeftCenter, "Pu " + fixed(pu, 0) + ", Mu " + fixed(mu, 0), 11.0f,
                title);
}

}  // namespace tavik
