// Index: helpers · 7.1 to 7.5 beams and column types · 7.6 to 7.8 columns, walls and special
// frames · 7.9 to 7.10 slabs, diaphragms and foundations · 7.11 worked examples · 7.12 punching
// · the chapter.
#include "report/concrete_chapter.hpp"

#include "base/format.hpp"
#include "checks/compliance.hpp"
#include "design/combined.hpp"
#include "design/ductility.hpp"
#include "design/footing.hpp"
#include "detailing/development.hpp"
#include "detailing/member_bars.hpp"
#include "report/concrete_sketches.hpp"
#include "report/design_rows.hpp"
#include "report/report_rows.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <tuple>

namespace tavik {

namespace {

// ---------------------------------------------------------------- helpers

// The member label of a frame; none past the list (its row is left out).
const std::string* label_of(const ReportContext& cx, std::size_t frame) {
    // The pointer refers into cx.labels, so it is valid only while that context lives. Callers
    // test it for null and skip the row, which keeps a frame index beyond the label list from
    // being read.
    return frame < cx.labels.size() ? &cx.labels[frame] : nullptr;
}

// Section indices come from the design results, so they are checked against the project's list
// here. Null tells the caller to leave the row out, as with label_of.
const std::string* section_name(const ReportContext& cx, std::size_t section) {
    return section < cx.project.sections.size() ? &cx.project.sections[section].name : nullptr;
}

// Count first, then the diameter without decimals: 5 bars of 16 mm read "5D16". A count of zero is
// not treated specially and reads "0D16".
std::string bars(std::uint32_t n, double dia) { return std::to_string(n) + "D" + fixed0(dia); }

// Stirrups and ties with the symbol of the stirrup grade: "D10-150".
std::string stirrups(const ReportContext& cx, double dia, double spacing) {
    // A spacing of zero or less means that there are no stirrups, and the cell says so in words. A
    // caller that wants a dash instead, such as the column type table for the zone lo, has to test
    // the spacing before calling.
    return spacing > 0.0 ? stirrup_symbol(cx.project.design) + fixed0(dia) + "-" + fixed0(spacing) : "tanpa sengkang";
}

// Every frame named as the workbook and the detailing drawings name it: "B1 #23" for a member
// of a type, its number alone for one without.
std::vector<std::string> member_names(const Detailing& det, std::size_t n_frames) {
    // The entry at position f belongs to frame f, with no frame skipped, because label_of looks a
    // member up by its frame index.
    std::vector<std::string> names;
    names.reserve(n_frames);
    for (std::size_t f = 0; f < n_frames; ++f) names.push_back(member_name(det, f));
    return names;
}

// Puts the governing member's label in parentheses behind the ratio, so that a type's row shows
// which of its members gives the maximum.
std::string ratio_with_label(double ratio, const std::string& label) { return fixed(ratio, 3) + " (" + label + ")"; }

// The tables of this chapter all go through here, so the report's unit setting reaches
// report_table in one place. The rows are taken by value and moved on: a caller that moves its
// rows in must not read them afterwards.
void table(std::string& out, const ReportContext& cx, const std::vector<std::string>& headers, TableRows rows) {
    report_table(out, headers, std::move(rows), cx.units);
}

// Finds the design record of a type's governing frame by a linear search, since the records are
// not indexed by frame. A span is not deduced from a vector, so callers that pass a vector name
// the record type explicitly. The pointer refers into the caller's records and is valid as long as
// they are.
template <class Record>
const Record* governing_record(std::span<const Record> records, std::size_t frame) {
    for (const Record& r : records)
        if (r.frame == frame) return &r;
    // A type may name a governing frame that has no record in the list. Callers then skip the
    // drawing or the example for that type.
    return nullptr;
}

// The critical record: the greatest ratio in the IEEE total order, the last of equals.
template <class Record>
const Record* critical_record(std::span<const Record> records) {
    // Maps a double to an integer that sorts in the total order. Positive values already sort by
    // their bits; for negative ones the lower 63 bits are flipped, so that a larger magnitude
    // sorts lower. Negative zero becomes -1, just below the 0 of positive zero. A NaN with a clear
    // sign bit sorts above infinity, so a record with such a ratio is chosen as critical and not
    // passed over.
    const auto key = [](double x) {
        const auto bits = std::bit_cast<std::int64_t>(x);
        return bits < 0 ? bits ^ INT64_MAX : bits;
    };
    const Record* best = nullptr;
    // The first record is taken without a comparison, and the >= lets a later equal one replace
    // it: of the ratios 0.8, 0.95 and 0.95 the third record is returned. An empty list returns
    // null, which callers must test.
    for (const Record& r : records)
        if (!best || key(r.ratio) >= key(best->ratio)) best = &r;
    return best;
}

// ---------------------------------------------------------------- 7.1 to 7.5

void write_beam_types(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // The heading is written without looking at the list, so the caller checks that there are beam
    // types before calling.
    out += "<h3>7.1 Rekapitulasi penulangan balok per tipe</h3>";
    TableRows rows;
    for (const BeamType& t : d.types.beams) {
        const std::string* section = section_name(cx, t.section);
        const std::string* label = label_of(cx, t.governing);
        if (!section || !label) continue;
        // The cells are appended in the order of the headers below: three here, two for bars, two
        // for stirrups, then the ratio and the status, nine in all. A new cell needs a header at
        // the same position.
        TableRow row{t.name, *section, format_index_ranges(t.members)};
        // Zone 0 is shown as the support and zone 1 as the span. A type with fewer zones gets a
        // default ZoneSummary, so the row keeps its number of cells.
        for (std::size_t k = 0; k < 2; ++k) {
            const ZoneSummary z = k < t.zones.size() ? t.zones[k] : ZoneSummary{};
            row.push_back(bars(z.top_bars, t.bar_dia) + " / " + bars(z.bottom_bars, t.bar_dia));
        }
        // A second loop over the same two zones, because both bar cells come before both stirrup
        // cells in the table. A missing zone passes a spacing of 0, which stirrups() turns into
        // its text for no stirrups.
        for (std::size_t k = 0; k < 2; ++k)
            row.push_back(stirrups(cx, t.stirrup_dia, k < t.zones.size() ? t.zones[k].stirrup_spacing : 0.0));
        row.push_back(ratio_with_label(t.max_ratio, *label));
        row.push_back(ratio_status(t.max_ratio));
        rows.push_back(std::move(row));
    }
    table(out, cx,
          {"Tipe", "Penampang", "Elemen", "Tumpuan atas / bawah", "Lapangan atas / bawah", "Sengkang tumpuan",
           "Sengkang lapangan", "Rasio maks", "Status"},
          std::move(rows));
    // The section drawings follow the whole table, one for each type whose governing beam has a
    // design record. The design's cover and stirrup symbol are passed along so that the drawing
    // agrees with the stirrup cells above it.
    for (const BeamType& t : d.types.beams)
        if (const BeamDesign* b = governing_record<BeamDesign>(d.beams, t.governing))
            append_beam_section_svg(out, t, *b, cx.project.design.cover_beam, stirrup_symbol(cx.project.design));
}

// Works in two passes over the column types: the first fills the table from the type summaries,
// the second draws each type's section and interaction diagram. The drawings take the bars from
// the detailing where it has the type, and otherwise those of the governing column's design.
void write_column_types(std::string& out, const ReportContext& cx, const DesignResults& d) {
    out += "<h3>7.2 Rekapitulasi penulangan kolom per tipe</h3>";
    TableRows rows;
    for (const ColumnType& t : d.types.columns) {
        const std::string* section = section_name(cx, t.section);
        const std::string* label = label_of(cx, t.governing);
        if (!section || !label) continue;
        // A zero spacing in lo, or a zero lo, is shown as a dash: it means that the type has no
        // such zone, not that its ties are missing. The spacing outside lo has no such case and
        // goes straight to stirrups().
        rows.push_back({t.name, *section, format_index_ranges(t.members), bars(t.bar_count, t.bar_dia),
                        t.spacing_in_lo > 0.0 ? stirrups(cx, t.tie_dia, t.spacing_in_lo) : "-",
                        stirrups(cx, t.tie_dia, t.spacing_outside_lo), t.lo > 0.0 ? fixed0(t.lo) : "-",
                        fixed(t.max_pu, 1), ratio_with_label(t.max_ratio, *label), ratio_status(t.max_ratio)});
    }
    table(out, cx,
          {"Tipe", "Penampang", "Elemen", "Tulangan memanjang", "Sengkang di lo", "Sengkang di luar lo", "lo (mm)",
           "Pu maks (kN)", "Rasio maks", "Status"},
          std::move(rows));
    // The reference returned may refer to scratch, so scratch has to be declared first and stay in
    // scope for as long as det or a pointer taken from it is used. The same holds wherever this
    // pair appears below.
    Detailing scratch;
    const Detailing& det = detailing_of(cx.project, d, scratch);
    for (const ColumnType& t : d.types.columns) {
        // Both the record and the label are needed before anything is drawn: the record gives the
        // section and its forces, the label names the member in the interaction diagram.
        const ColumnDesign* c = governing_record<ColumnDesign>(d.columns, t.governing);
        const std::string* label = label_of(cx, t.governing);
        if (!c || !label) continue;
        // the section as the type is built: its bars, hoops and crossties
        ColumnDesign built = clone_column_design(*c);
        // Only the fields set below are replaced. The rest, such as the forces, stays that of the
        // governing column, so the diagram sets that column's demand against the steel of its
        // type. A frame without a detailed type keeps the bars of its own design.
        if (const ColumnTypeBars* tb = column_type_of(det, t.governing)) {
            built.n_bars = tb->n_bars;
            built.bar_d = tb->bar_d;
            built.tie_d = tb->tie_d;
            built.crossties_u = tb->crossties_u;
            built.crossties_v = tb->crossties_v;
            built.legs_u = tb->legs_u;
            built.legs_v = tb->legs_v;
            // The ratio of steel to gross area has to follow the replaced bars: 3200 mm² in a 400
            // by 400 mm section gives 0.02. A type without a positive area keeps the design's
            // value, which avoids a division by zero.
            built.rho = tb->b * tb->h > 0.0 ? tb->as_prov / (tb->b * tb->h) : built.rho;
        }
        // Both drawings get the same built record, so the bars drawn in the section are the ones
        // behind the interaction curve.
        append_column_section_svg(out, t, built, cx.project.design.cover_column, cx.project.design.ductility,
                                  stirrup_symbol(cx.project.design));
        append_interaction_svg(out, cx.project, t, built, *label, cx.units);
    }
}

// Writes three subsections. One pass over the beams collects the rows of 7.3 and of 7.4 together,
// and the deflections of 7.5 are then computed from the project, the analysis and the same beam
// designs. The headings are written whatever the list holds, so the caller checks that there are
// beams.
void write_beams(std::string& out, const ReportContext& cx, const DesignResults& d) {
    out += "<h3>7.3 Desain balok per elemen (lentur, geser, torsi)</h3>";
    // The torsion rows are set aside here while the main table is filled, and printed only after
    // the explanation of 7.4.
    TableRows rows, torsion;
    Detailing scratch;
    const Detailing& det = detailing_of(cx.project, d, scratch);
    for (const BeamDesign& b : d.beams) {
        const std::string* label = label_of(cx, b.frame);
        if (!label) continue;
        const std::string& member = *label;
        // Null when the detailing has no type for this beam. The bars and the ratio below then
        // come from the beam's own design.
        const BeamTypeBars* t = beam_type_of(det, b.frame);
        for (std::size_t k = 0; k < b.zones.size(); ++k) {
            const BeamZone& z = b.zones[k];
            // the bars the member's type provides in the zone
            const std::size_t tz = b.zones.size() == 3 ? k : std::min<std::size_t>(k, 2);
            // The index tz stays between 0 and 2, so a type has to hold three zones. If a design
            // had five zones, its fourth and fifth would both read the type's zone 2. The count
            // above the slash is for the top face and the one after it for the bottom face, in the
            // same order as Mu− / Mu+.
            const std::string provided =
                t ? bars(t->zones[tz].top.n, t->bar_d) + " / " + bars(t->zones[tz].bottom.n, t->bar_d)
                  : bars(z.n_top, b.bar_d) + " / " + bars(z.n_bot, b.bar_d);
            // a type that cannot be built fails in every zone (its ratio says so too)
            const bool unbuilt = t && !t->failure.empty();
            // Takes the design's own zone index k, not tz, together with the type or null. The
            // printed ratio and its status both come from this one value, so the two cells agree
            // unless the type cannot be built, which overrides the status.
            const double ratio = beam_zone_ratio(b, t, k);
            rows.push_back({member, z.name, fixed(z.mu_neg, 1) + " / " + fixed(z.mu_pos, 1), provided, fixed(z.vu, 1),
                            fixed(z.tu, 2), stirrups(cx, b.stirrup_d, z.s), fixed(ratio, 3),
                            unbuilt ? "TIDAK OK" : ratio_status(ratio)});
        }
        // A beam may contribute no rows at all. The rows come in a temporary vector, so they can
        // be moved out without a copy.
        for (TableRow& r : torsion_rows(b, cx.labels)) torsion.push_back(std::move(r));
    }
    table(out, cx,
          {"Elemen (tipe)", "Zona", "Mu− / Mu+ (kNm)", "Atas / Bawah", "Vu (kN)", "Tu (kNm)", "Sengkang", "Rasio",
           "Status"},
          std::move(rows));

    out +=
        "<h3>7.4 Torsi balok (§22.7)</h3><p>φTth = 0,75·0,083·λ√fc'·Acp²/pcp. Torsi diabaikan bila Tu ≤ φTth. "
        "Bila tidak: At/s = Tu/(φ·2·Ao·fyt·cotθ), θ = 45°, Ao = 0,85·Aoh; Al = (At/s)·ph·fyt/fy ≥ Al,min; "
        "kecukupan penampang √[(Vu/bw·d)² + (Tu·ph/1,7Aoh²)²] ≤ φ(Vc/bw·d + 0,66√fc').</p>";
    // No torsion rows from any beam means that none exceeds the threshold φTth, and a sentence
    // takes the place of an empty table.
    if (torsion.empty())
        out += "<p>Seluruh balok memiliki Tu ≤ φTth; pengaruh torsi dapat diabaikan.</p>";
    else
        table(out, cx, {"Elemen", "Zona", "Tu (kNm)", "φTth (kNm)", "At/s (mm²/mm)", "Al (mm²)", "Rasio penampang"},
              std::move(torsion));

    out += "<h3>7.5 Lendutan balok (§24.2)</h3>";
    TableRows deflection;
    // The deflections are not stored in the design results but computed here, while the report is
    // written. They therefore depend on the project and the analysis passed in the context
    // belonging to the same run as the designs.
    for (const SpanDeflection& s : span_deflection_checks(cx.project, cx.analysis, d.beams)) {
        const std::string* label = label_of(cx, s.frame);
        if (!label) continue;
        // Deflections and limits are held in metres and shown in millimetres, while the span stays
        // in metres. A limit of L/360 on a 6 m span is 0.01667 m and is shown as 16.7 mm. The
        // status is the check's own result, not a comparison of the rounded figures.
        deflection.push_back({*label, fixed(s.span, 2), fixed(1000.0 * s.live, 2), fixed(1000.0 * s.live_limit, 1),
                              fixed(1000.0 * s.total, 2), fixed(1000.0 * s.total_limit, 1), s.ok ? "OK" : "TIDAK OK"});
    }
    table(out, cx,
          {"Elemen", "L (m)", "Δ hidup seketika (mm)", "L/360", "Δ total jangka panjang (mm)", "L/240", "Status"},
          std::move(deflection));
}

// ---------------------------------------------------------------- 7.6 to 7.8

void write_columns(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // Returning before the heading leaves out the whole subsection, not just its table. The
    // writers that test their list first can be called unconditionally.
    if (d.columns.empty()) return;
    out += "<h3>7.6 Desain kolom per elemen</h3>";
    TableRows rows;
    Detailing scratch;
    const Detailing& det = detailing_of(cx.project, d, scratch);
    for (const ColumnDesign& c : d.columns) {
        const std::string* label = label_of(cx, c.frame);
        if (!label) continue;
        // the bars of the member's type, which it is built with
        const ColumnTypeBars* t = column_type_of(det, c.frame);
        // True when the column has no type or its type has the same bars. The diameters are
        // compared with a tolerance of 0.1 mm, because they are floating-point values while real
        // bar sizes differ by much more.
        const bool own = !t || (t->n_bars == c.n_bars && std::abs(t->bar_d - c.bar_d) < 0.1);
        const std::string provided = own ? bars(c.n_bars, c.bar_d) : bars(t->n_bars, t->bar_d);
        // Follows the same choice as the bar text, so the percentage belongs to the bars shown
        // beside it. Eight bars of 20 mm, 2513 mm², in a 400 by 400 mm section give 0.0157,
        // printed as 1.57 %. Without a positive type area the design's value is kept.
        const double rho = own || !(t->b * t->h > 0.0) ? c.rho : t->as_prov / (t->b * t->h);
        // Only the bars and ρ are taken from the type. The forces, the ties and the ratio remain
        // those of this column's own design.
        rows.push_back({*label, fixed0(c.b) + "×" + fixed0(c.h), provided, fixed(100.0 * rho, 2), fixed(c.pu, 1),
                        fixed(c.mu3, 1) + " / " + fixed(c.mu2, 1), fixed(c.vu, 1), stirrups(cx, c.tie_d, c.tie_s),
                        fixed(c.ratio, 3), ratio_status(c.ratio)});
    }
    table(out, cx,
          {"Elemen", "Dimensi", "Tulangan", "ρ %", "Pu (kN)", "Mu3 / Mu2 (kNm)", "Vu (kN)", "Sengkang", "Rasio",
           "Status"},
          std::move(rows));
}

// Round columns have their own list and record type, so they do not appear in the table of 7.6.
// This table uses the bars of each column's own design and does not consult the detailing.
void write_circular_columns(std::string& out, const ReportContext& cx, const DesignResults& d) {
    if (d.circular_columns.empty()) return;
    out +=
        "<h3>Kolom bulat (SNI 2847:2019 §22.4, §25.7.3)</h3><p>Aksial–lentur dengan kompatibilitas regangan (blok "
        "tegangan pada segmen lingkaran, tulangan pada lingkaran), momen resultan √(M2² + M3²), φ = 0,75 (spiral) "
        "dan Pmaks = 0,85φP0; kolom langsing diperbesar δns (Cm = 1). Spiral ρs ≥ 0,45(Ag/Ach − 1)fc'/fyt dan ≥ "
        "0,12fc'/fyt untuk SRPMK; geser dengan bw = D, d = 0,8D.</p>";
    TableRows rows;
    for (const CircularColumnDesign& c : d.circular_columns) {
        const std::string* label = label_of(cx, c.frame);
        if (!label) continue;
        // The spiral's text is put together here with a plain D, not by stirrups(), so it carries
        // no stirrup grade symbol. The resultant moment is a single value, unlike the pair of
        // moments given for rectangular columns.
        rows.push_back({*label, fixed0(c.d), bars(std::uint32_t(c.n_bars), c.bar_d), fixed(100.0 * c.rho, 2),
                        fixed(c.pu, 1), fixed(c.mu, 1), fixed0(c.vu) + " / " + fixed0(c.phi_vn),
                        "D" + fixed0(c.spiral_d) + "-" + fixed0(c.spiral_s), fixed(c.ratio, 3), ratio_status(c.ratio)});
    }
    table(out, cx,
          {"Kolom", "D (mm)", "Tulangan", "ρ %", "Pu (kN)", "Mu (kNm)", "Vu / φVn (kN)", "Spiral", "Rasio", "Status"},
          std::move(rows));
}

void write_deep_beams(std::string& out, const ReportContext& cx, const DesignResults& d) {
    if (d.deep_beams.empty()) return;
    out +=
        "<h3>Balok tinggi dan balok transfer (SNI 2847:2019 §9.9)</h3><p>Balok dengan ln ≤ 4h atau dengan kolom "
        "yang berdiri dalam jarak 2h dari tumpuan. Batas geser Vu ≤ φ·0,83√fc'·b·d (φ = 0,75); tulangan tarik "
        "dengan lengan momen balok tinggi z = min(0,9d; 0,2(ln + 2h)); tulangan badan ρv = ρh ≥ 0,0025 dengan "
        "spasi ≤ min(d/5; 300 mm) di kedua muka.</p>";
    TableRows rows;
    for (const DeepBeamCheck& b : d.deep_beams) {
        const std::string* label = label_of(cx, b.frame);
        if (!label) continue;
        // The note explains why the beam is treated as deep and fills the reason column. One bar
        // size and spacing stands for both directions of the web reinforcement, which the words
        // after it say.
        rows.push_back({*label, fixed0(b.b) + "×" + fixed0(b.h), fixed0(b.ln), b.note,
                        fixed0(b.vu) + " / " + fixed0(b.phi_vn_max), fixed(b.mu, 1), fixed0(b.lever_arm),
                        fixed0(b.as_required) + " / " + fixed0(b.as_provided),
                        "D" + fixed0(b.web_bar) + "-" + fixed0(b.web_spacing) + " dua arah", fixed(b.ratio, 3),
                        ratio_status(b.ratio)});
    }
    table(out, cx,
          {"Balok", "b×h (mm)", "ln (mm)", "Alasan", "Vu / φVmaks (kN)", "Mu (kNm)", "z (mm)", "As perlu / ada (mm²)",
           "Badan tiap muka", "Rasio", "Status"},
          std::move(rows));
}

void write_walls(std::string& out, const ReportContext& cx, const DesignResults& d) {
    if (d.walls.empty()) return;
    // This text is appended to the HTML as it stands, so a plain greater-than or less-than sign
    // has to be written as an entity. The ≤ and ≥ signs are ordinary characters and need none.
    out +=
        "<h3>Dinding geser (SNI 2847:2019 §11, §18.10)</h3><p>Gaya pier di dasar setiap dinding diintegrasikan "
        "dari gaya membran elemen shell baris terbawah. Kuat geser Vn = Acv(αc·√fc' + ρt·fy) ≤ 0,66·Acv·√fc', "
        "φ = 0,75; αc = 0,25 (hw/lw ≤ 1,5) s.d. 0,17 (hw/lw ≥ 2). Aksial–lentur diperiksa dengan tulangan "
        "vertikal terdistribusi (kompatibilitas regangan). Elemen batas khusus (§18.10.6): dinding menerus dari "
        "dasar dengan hw/lw ≥ 2 diperiksa dengan metode perpindahan, perlu bila c ≥ lw/(600·1,5δu/hw) dengan "
        "δu/hw ≥ 0,005 dan δu = Cd·δe/Ie di puncak dinding; tinggi elemen ≥ maks(lw, Mu/4Vu) dari penampang "
        "kritis. Dinding lain memakai metode tegangan, perlu bila σ = Pu/Ag + Mu·yw/I &gt; 0,2fc'. Panjang elemen ≥ "
        "maks(c − 0,1lw, c/2); tebal ≥ hu/16; sengkang tertutup s ≤ min(t/3, 6db, so), Ash ≥ 0,09·s·bc·fc'/fyt "
        "tiap arah.</p>";
    TableRows rows;
    // Walls are named by their area index counted from one, the same way as slabs: area 0 is A1 in
    // both tables. No label is looked up, so no wall is left out.
    for (const WallDesign& w : d.walls)
        rows.push_back({"A" + std::to_string(w.area + 1), fixed0(w.lw) + "×" + fixed0(w.hw) + "×" + fixed0(w.tw),
                        fixed(w.pu, 1), fixed(w.mu, 1), fixed(w.vu, 1), fixed(w.phi_vn, 1),
                        "D" + fixed0(w.d_vert) + "-" + fixed0(w.s_vert),
                        "D" + fixed0(w.d_horiz) + "-" + fixed0(w.s_horiz), std::to_string(w.curtains),
                        fixed(w.ratio, 3), ratio_status(w.ratio), w.notes});
    table(out, cx,
          {"Area", "lw×hw×t (mm)", "Pu (kN)", "Mu (kNm)", "Vu (kN)", "φVn (kN)", "Vertikal", "Horizontal", "Lapis",
           "Rasio", "Status", "Catatan"},
          std::move(rows));
    // Coupling beams are part of the wall section: they are reached only when there are walls,
    // because of the return at the top.
    if (!d.coupling_beams.empty()) {
        out +=
            "<p><b>Balok kopel</b> (§18.10.7): bagian dinding di atas bukaan dan balok yang menghubungkan dua pier "
            "pada bidangnya. Gaya geser dari elemen hingga pada tengah bukaan, momen ujung M = V·ln/2. ln/h ≥ 4: "
            "balok SRPMK; ln/h &lt; 2 dengan Vu &gt; 0,33√fc'·Acw: dua kelompok tulangan diagonal, Vn = 2·Avd·fy·sin α "
            "≤ 0,83√fc'·Acw, φ = 0,85.</p>";
        TableRows coupling;
        // The ratio ln/h is worked out here for display: 1200 over 600 mm gives 2.00. It needs a
        // height other than zero. Whether the bars are diagonal is read from the record and not
        // decided again from this ratio.
        for (const CouplingBeamDesign& c : d.coupling_beams)
            coupling.push_back({c.label, fixed0(c.ln) + "×" + fixed0(c.h) + "×" + fixed0(c.bw), fixed(c.ln / c.h, 2),
                                fixed(c.vu, 1), fixed(c.mu, 1), c.diagonal ? "diagonal" : "konvensional", c.detail,
                                fixed(c.phi_vn, 1), fixed(c.ratio, 3), ratio_status(c.ratio)});
        table(out, cx,
              {"Balok kopel", "ln×h×t (mm)", "ln/h", "Vu (kN)", "Mu (kNm)", "Jenis", "Tulangan", "φVn (kN)", "Rasio",
               "Status"},
              std::move(coupling));
    }
    // The rows are built before the heading is written, because only their number tells whether a
    // wall has a boundary element check to show.
    TableRows boundary = boundary_element_rows(d.walls);
    if (boundary.empty()) return;
    out += "<p><b>Elemen batas khusus dinding</b> (§18.10.6)</p>";
    table(out, cx,
          {"Area", "Metode", "c (mm)", "δu/hw / c batas (mm) atau σ (MPa)", "Perlu", "Panjang × tinggi (mm)",
           "Sengkang", "t / hu/16 (mm)", "Status"},
          std::move(boundary));
}

void write_special_frames(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // The joint checks decide about all of 7.7: without any, the column capacity shear and
    // confinement table further down is left out as well.
    if (d.joint_checks.empty()) return;
    out +=
        "<h3>7.7 Persyaratan SRPMK</h3><p><b>Kolom kuat–balok lemah dan geser hubungan balok-kolom</b> "
        "(§18.7.3.2, §18.8.4)</p>";
    TableRows rows;
    for (const JointCheck& j : d.joint_checks) {
        // Both conditions must hold, and the limits themselves pass. A strength ratio of 1.25 with
        // a shear ratio of 1.05 fails on shear. A NaN in either makes the comparison false and so
        // fails the joint too.
        const bool ok = j.scwb_ratio >= 1.2 && j.shear_ratio <= 1.0;
        rows.push_back({std::to_string(j.joint + 1), std::string(1, j.beam_dir), j.joint_type, fixed(j.sum_mnc, 1),
                        fixed(j.sum_mnb, 1), fixed(j.scwb_ratio, 2), fixed(j.vj, 1), fixed(j.phi_vn, 1),
                        ok ? "OK" : "TIDAK OK"});
    }
    table(out, cx, {"Joint", "Arah", "Jenis", "ΣMnc (kNm)", "ΣMnb (kNm)", "ΣMnc/ΣMnb", "Vu (kN)", "φVn (kN)", "Status"},
          std::move(rows));
    out += "<p><b>Geser kapasitas dan pengekangan kolom</b> (§18.7.5, §18.7.6)</p>";
    table(out, cx, {"Kolom", "Ve (kN)", "lo (mm)", "so (mm)", "Kaki", "Ash perlu (mm²)", "Ash ada (mm²)"},
          column_confinement_rows(d.columns, cx.labels));
}

void write_developments(std::string& out, const ReportContext& cx, const DesignResults& d) {
    if (d.developments.empty()) return;
    out += "<h3>7.8 Panjang penyaluran dan sambungan lewatan (§25.4, §25.5)</h3>";
    TableRows rows;
    // Decides later which hook length the beams show, since the joint hook applies to special
    // frames only.
    const bool special = special_frame(cx.project.design);
    // one row per section, member kind and bar size: the design's rows, then every bar size the
    // detailed types use at their section's concrete
    std::vector<BarDevelopment> used = d.developments;
    // Adds a row for a bar size that the detailed types use and the list does not have yet. It
    // works on the copy, so the design results stay unchanged.
    const auto add = [&](const char* member, std::size_t section, double db) {
        const auto same = [&](const BarDevelopment& b) {
            // Two rows are the same when member kind, section and diameter agree, the diameter
            // within 0.1 mm. A beam and a column with the same section and bar keep separate rows,
            // as they show different lengths.
            return b.member == member && b.section == section && std::abs(b.db - db) < 0.1;
        };
        // A diameter of zero or less means that the type has no bars to list. The search covers
        // the rows added so far as well as the design's, so two types with the same section and
        // bar give one row.
        if (!(db > 0.0) || std::any_of(used.begin(), used.end(), same)) return;
        BarDevelopment row;
        row.member = member;
        row.section = section;
        row.db = db;
        // The concrete strength is taken from a design row of the same section, whatever its
        // member kind or bar size. The loop does not stop at a match, so the last positive value
        // counts.
        for (const BarDevelopment& b : d.developments)
            if (b.section == section && b.fc > 0.0) row.fc = b.fc;
        const Project& p = cx.project;
        // Used only when no design row gave a strength. Both indices are checked before the
        // material is read; a strength of 30000 kPa becomes 30 MPa.
        if (!(row.fc > 0.0) && section < p.sections.size() && p.sections[section].material < p.materials.size())
            row.fc = p.materials[p.sections[section].material].strength / 1000.0;  // kPa → MPa
        used.push_back(row);
    };
    Detailing scratch;
    const Detailing& det = detailing_of(cx.project, d, scratch);
    // Only the main bar size of each type is offered, and the kind names must match those in the
    // design's rows exactly, or the duplicate test would not recognise them.
    for (const BeamTypeBars& t : det.beams) add("Balok", t.section, t.bar_d);
    for (const ColumnTypeBars& t : det.columns) add("Kolom", t.section, t.bar_d);
    // The first element of the key is false for beams, and false sorts before true, so all beams
    // come first. Within a kind the order is by section and then by diameter: a beam of section 3
    // stands before a column of section 0.
    std::stable_sort(used.begin(), used.end(), [](const BarDevelopment& a, const BarDevelopment& b) {
        return std::tuple(a.member != "Balok", a.section, a.db) < std::tuple(b.member != "Balok", b.section, b.db);
    });
    for (const BarDevelopment& b : used) {
        const std::string* section = section_name(cx, b.section);
        if (!section) continue;
        // the lengths the drawings give: beams their top bars and joint hooks, columns their laps
        const DevelopmentLength l = development_length(b.db, b.fc, cx.project.design.fy_main);
        const bool beam = b.member == "Balok";
        // Beams show the development and lap lengths of top bars, columns the general development
        // length and the column lap. The joint hook length needs both a beam and a special frame;
        // any other row shows the ordinary hook. The lengths are calculated anew from db and fc
        // for each row, so added rows and design rows are treated alike.
        rows.push_back({*section, b.member, fixed0(b.db), fixed0(b.fc), fixed0(beam ? l.ld_top : l.ld),
                        fixed0(beam && special ? l.ldh_joint : l.ldh), fixed0(beam ? l.lap_top : l.lap_column)});
    }
    table(out, cx, {"Penampang", "Elemen", "db (mm)", "fc' (MPa)", "ld (mm)", "ldh (mm)", "Lewatan (mm)"},
          std::move(rows));
}

// ---------------------------------------------------------------- 7.9 to 7.10

void write_slabs(std::string& out, const ReportContext& cx, const DesignResults& d) {
    if (d.slabs.empty()) return;
    out += "<h3>7.9 Desain pelat</h3>";
    TableRows rows;
    Detailing scratch;
    const Detailing& det = detailing_of(cx.project, d, scratch);
    // The value ratio_t has two meanings, and the deflection flag tells which: deflection over its
    // limit, or minimum thickness over thickness. The text behind the number says which one is
    // shown, since both share a column. The bar cells are looked up by area in the detailing, with
    // the design's bar and spacing passed along.
    for (const SlabDesign& s : d.slabs)
        rows.push_back({"A" + std::to_string(s.area + 1), fixed(s.lx, 2) + "×" + fixed(s.ly, 2), fixed0(s.h_mm),
                        fixed(s.qu, 2), fixed(s.mx[0], 2) + "/" + fixed(s.mx[1], 2),
                        fixed(s.my[0], 2) + "/" + fixed(s.my[1], 2), slab_bar_text(det, s.area, s.bar_x_d, s.bar_x_s),
                        slab_bar_text(det, s.area, s.bar_y_d, s.bar_y_s), fixed(s.ratio_flexure, 3),
                        fixed(s.ratio_t, 2) + (s.deflection ? " (δ/batas)" : " (t min/t)"), fixed(s.ratio, 3),
                        ratio_status(s.ratio)});
    table(out, cx,
          {"Area", "L1×L2 (m)", "t (mm)", "qu (kN/m²)", "M1+/− (kNm/m)", "M2+/− (kNm/m)", "Tulangan arah 1",
           "Tulangan arah 2", "Mu/φMn", "Tebal / lendutan", "Rasio", "Status"},
          std::move(rows));
}

// Any character other than X or Y is shown as a question mark, so an unexpected direction stays
// visible in the table.
std::string direction_text(char32_t c) { return c == U'Y' ? "Y" : c == U'X' ? "X" : "?"; }

void write_diaphragm(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // The diaphragm results are optional. Storeys and collectors are then tested separately, so
    // either part can appear without the other.
    if (!d.diaphragm) return;
    const DiaphragmResults& g = *d.diaphragm;
    if (!g.storeys.empty()) {
        out += "<h3>7.10b Diafragma lantai dan kolektor (SNI 1726 §7.10)</h3><p>Lantai dimodelkan sebagai diafragma ";
        // Completes the sentence begun in the heading's paragraph, which is why the text before it
        // ends with a space and the text after it begins with a full stop.
        out += g.semi_rigid ? "semi-kaku (pelat elemen hingga)" : "kaku";
        out +=
            ". Gaya desain diafragma Fpx = ΣFi/Σwi·wpx dengan batas 0,2·SDS·Ie·wpx ≤ Fpx ≤ 0,4·SDS·Ie·wpx. Geser "
            "bidang pelat diperiksa di setiap potongan tegak lurus beban: gaya yang melintasi potongan = Fpx·A sisi "
            "terkecil/A total, dibagi lebar bersih potongan (memperhitungkan bukaan, sudut dalam dan sayap miring); "
            "potongan kritis dinyatakan sebagai D bersih ekuivalen sehingga vu = Fpx/(2·D bersih), φvn = "
            "0,75·t·(0,17√fc' + ρt·fy) ≤ 0,75·0,66√fc'·t (SNI 2847 §12.5.3). Kolektor: gaya garis dinding "
            "sebanding panjang dinding, diseret sepanjang lantai di luar dinding; ";
        // This text comes from the results and goes into the paragraph directly, so characters
        // with a meaning in HTML have to be escaped first.
        append_escaped(out, g.factors);
        out += ".</p>";
        TableRows rows;
        for (const DiaphragmStorey& s : g.storeys)
            rows.push_back({fixed(s.level, 2), direction_text(s.direction), fixed0(s.wpx), fixed0(s.fpx),
                            fixed(s.width, 2), fixed(s.vu, 1), fixed(s.phi_vn, 1), fixed(s.ratio, 3),
                            ratio_status(s.ratio)});
        table(out, cx,
              {"z (m)", "Arah", "wpx (kN)", "Fpx (kN)", "D bersih (m)", "vu (kN/m)", "φvn (kN/m)", "Rasio", "Status"},
              std::move(rows));
    }
    if (g.collectors.empty()) return;
    TableRows rows;
    for (const CollectorCheck& c : g.collectors) {
        // Five cells common to both kinds of collector. Each branch below has to add five more to
        // fill the ten columns.
        TableRow row{fixed(c.level, 2), direction_text(c.direction), fixed(c.line, 2),
                     fixed(c.wall_length, 2) + " / " + fixed(c.diaphragm_length, 2), fixed(c.force, 1)};
        // With a member, a beam carries the collector force and is checked against its tensile and
        // compressive strengths. Without one, the slab carries it, and the row gives the steel
        // area required in place of a ratio and a status.
        if (c.member) {
            const std::string* label = label_of(cx, *c.member);
            // Leaves out the whole row and not just the name, because the row is added to the
            // table only at the end of the loop.
            if (!label) continue;
            row.insert(row.end(), {*label, fixed0(c.strengths[0]) + " / " + fixed0(c.strengths[1]), "-",
                                   fixed(c.ratio, 3), ratio_status(c.ratio)});
        } else {
            row.insert(row.end(), {"pelat", "-", fixed0(c.as_required), "-", "TULANGAN PELAT"});
        }
        rows.push_back(std::move(row));
    }
    table(out, cx,
          {"z (m)", "Arah", "Garis (m)", "L dinding / L lantai (m)", "Gaya kolektor (kN)", "Balok", "φTn / φPn (kN)",
           "As pelat perlu (mm²)", "Rasio", "Status"},
          std::move(rows));
}

void write_raft(std::string& out, const DesignResults& d) {
    // The raft is described in running text without a table. Its units are written in the
    // sentences, so no context is needed for the unit setting.
    if (!d.raft) return;
    const RaftCheck& r = *d.raft;
    out +=
        "<h3>7.10a Pelat rakit (pondasi rakit)</h3><p>Pelat dianalisis sebagai elemen shell di atas pegas tanah "
        "(Winkler) dengan modulus reaksi tanah dasar ks = " +
        fixed0(r.ks) + " kN/m³; tekanan tanah q = ks·penurunan. Tekanan maksimum " + fixed0(r.pressure) +
        " kPa (kombinasi ";
    // The name of the load combination is escaped because it is inserted into the paragraph, in
    // the middle of an open parenthesis that the next text closes.
    append_escaped(out, r.combination);
    out += ") terhadap qa = " + fixed0(r.qa) + " kPa (rasio " + fixed(r.ratio, 3) + "); penurunan elastis maksimum " +
           fixed(r.settlement, 1) + " mm; " + std::to_string(r.lift_off) +
           " titik terangkat. Penulangan pelat rakit dari momen elemen hingga (bab pelat).</p>";
    out += "<p>Status tekanan tanah: " + ratio_status(r.ratio) + ".</p>";
}

// A plain bar and spacing, such as "D16-150". Unlike stirrups() it has no wording for a missing
// spacing, so where bars may be absent, as with the top bars of a single footing, the caller tests
// the spacing first.
std::string bar_text(double dia, double spacing) { return "D" + fixed0(dia) + "-" + fixed0(spacing); }

// The levels the design assumed: the soil over each footing, its top and founding.
void write_footing_levels(std::string& out, const ReportContext& cx, const DesignResults& d) {
    TableRows rows;
    // The soil depth is held in metres and shown in millimetres, while the lean concrete layer is
    // held in millimetres and has to be divided by 1000 before it is taken from a level. With a 50
    // mm layer, a base at -1.50 m gives -1.55 m. The paragraph below states the 50 mm in words, so
    // it must be changed together with k_lean_concrete.
    for (const FoundationDesign& f : d.foundations)
        if (f.soil_depth > 0.0)
            rows.push_back({std::to_string(f.joint + 1), fixed0(1000.0 * f.soil_depth), fixed(f.z_top, 2),
                            fixed(f.z_bottom, 2), fixed(f.z_bottom - k_lean_concrete / 1000.0, 2), fixed(f.weight, 1)});
    if (rows.empty()) return;
    out +=
        "<p>Elevasi pondasi: tanah urug setinggi yang diperhitungkan di atas pondasi (sampai dasar kolom); berat W = "
        "berat pondasi + tanah di atasnya + pedestal, dipakai pada tekanan tanah dan pemeriksaan gaya angkat; "
        "lantai kerja 50 mm di bawah dasar pondasi.</p>";
    table(out, cx,
          {"Joint", "Tanah di atas (mm)", "Elevasi atas (m)", "Elevasi dasar (m)", "Bawah lantai kerja (m)", "W (kN)"},
          std::move(rows));
}

// The footings under net tension: SF·T against their weight and the soil's, the top bars.
void write_uplift(std::string& out, const ReportContext& cx, const DesignResults& d) {
    TableRows rows;
    // True for a joint whose single footing has given way to a combined one. Its uplift is
    // reported in the combined footing's row, so a second row for the joint would count the same
    // column twice.
    const auto replaced = [&](std::size_t joint) {
        return std::ranges::any_of(d.combined_footings, [&](const CombinedFootingDesign& c) {
            return c.joint_a == joint || c.joint_b == joint;
        });
    };
    for (const FoundationDesign& f : d.foundations) {
        // Written as a negated comparison, so a NaN tension is skipped together with zero and
        // compression.
        if (!(f.t_uplift > 0.0) || replaced(f.joint)) continue;
        const std::string top = f.top_bar_s > 0.0 ? bar_text(f.top_bar_d, f.top_bar_s) : "-";
        // A cap on piles is not judged by its weight against the uplift, so the ratio cell carries
        // words instead of a number. The status comes from the pile ratio, or from the footing's
        // soil ratio when there is no pile cap record.
        if (f.pile) {
            // the piles in tension hold the cap down: checked against their tension capacity
            const double ratio = f.pile_cap ? f.pile_cap->ratio_pile : f.ratio_soil;
            rows.push_back({std::to_string(f.joint + 1) + " (pile cap)", fixed(f.t_uplift, 1), fixed(f.weight, 1),
                            "tiang tarik", fixed(f.m_up, 1), top, ratio > 1.0 ? "TIDAK OK — tiang" : "OK"});
            continue;
        }
        // The ratio holds the safety factor already, so the limit is 1: with a factor of 1.5, a
        // tension of 100 kN against a weight of 200 kN gives 0.750 and passes.
        rows.push_back({std::to_string(f.joint + 1), fixed(f.t_uplift, 1), fixed(f.weight, 1), fixed(f.ratio_uplift, 3),
                        fixed(f.m_up, 1), top, f.ratio_uplift > 1.0 ? "TIDAK OK — terangkat" : "OK"});
    }
    // The index is needed for the name: PG1 is the first combined footing. The table of combined
    // footings numbers the same list in the same order, so a name means the same footing in both.
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k) {
        const CombinedFootingDesign& c = d.combined_footings[k];
        if (!(c.t_uplift > 0.0)) continue;
        rows.push_back({"PG" + std::to_string(k + 1), fixed(c.t_uplift, 1), fixed(c.weight, 1),
                        fixed(c.ratio_uplift, 3), "-", bar_text(c.bar_top_d, c.bar_top_s),
                        c.ratio_uplift > 1.0 ? "TIDAK OK — terangkat" : "OK"});
    }
    if (rows.empty()) return;
    // The factor is printed from k_uplift_safety in both places, so the formula shown follows the
    // constant.
    out +=
        "<p><b>Gaya angkat.</b> Pondasi dengan gaya tarik neto terfaktor T ditahan berat sendiri dan tanah di "
        "atasnya W dengan faktor keamanan " +
        fixed(k_uplift_safety, 1) + " (SNI 8460:2017): rasio = " + fixed(k_uplift_safety, 1) +
        "·T/W. Kantilever pondasi lalu tergantung pada kolom, dibebani min(T, 1,2W)/A: momen ke atas di muka "
        "kolom Mu = min(T, 1,2W)/A · B · Lc²/2 dipikul tulangan atas dua arah. Pondasi gabungan: T dan W dari "
        "kedua kolom, tulangan atas memanjang dari momen negatif balok yang tergantung pada kedua kolom. Pile cap: "
        "tiang tarik menahan gaya angkat (dengan berat pile cap dan tanah 0,9W), tulangan atas dari gaya tarik "
        "tiang di muka kolom.</p>";
    table(out, cx, {"Joint", "T (kN)", "W (kN)", "SF·T/W", "Mu atas (kNm)", "Tulangan atas", "Status"},
          std::move(rows));
}

// A footing's sizes (mm) spaced around the signs, so that a narrow cell breaks between the
// numbers, never inside one.
std::string plan_size_text(double a, double b, double h) { return fixed0(a) + " × " + fixed0(b) + " × " + fixed0(h); }

void write_foundations(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // Footing levels, uplift, pile caps and combined footings are all written from this function,
    // so none of them appears when the list of foundations is empty.
    if (d.foundations.empty()) return;
    out += "<h3>7.10 Desain pondasi</h3>";
    // a pile cap's q and qa are forces per pile: its rows go under their own header
    TableRows rows, pile_rows;
    // a footing replaced by a combined footing is not built: the combined footing's row names it
    const auto replaced = [&](const FoundationDesign& f) {
        return std::ranges::any_of(d.combined_footings, [&](const CombinedFootingDesign& c) {
            return c.joint_a == f.joint || c.joint_b == f.joint;
        });
    };
    // Sorts the footings that will be built into two lists, pile caps and spread footings.
    // Replaced ones are skipped first, so they appear in neither.
    for (const FoundationDesign& f : d.foundations) {
        if (replaced(f)) continue;
        const std::string size = plan_size_text(f.b_mm, f.l_mm, f.h_mm);
        if (f.pile) {
            // Thirteen cells against the twelve of a spread footing: the additional one is the
            // weight of cap and soil, placed before the pile force. An empty combination name is
            // shown as "D + L" in both lists.
            pile_rows.push_back(
                {std::to_string(f.joint + 1), "Pile cap " + std::to_string(f.n_piles) + " tiang", size, fixed(f.ps, 1),
                 fixed(f.pu, 1), f.service_combo.empty() ? "D + L" : f.service_combo,
                 fixed(f.service_p, 1) + " / " + fixed(f.service_mx, 1) + " / " + fixed(f.service_my, 1),
                 fixed(f.weight, 1), fixed(f.q, 1), fixed0(f.qa), bar_text(f.bar_d, f.bar_s), fixed(f.ratio, 3),
                 ratio_status(f.ratio)});
            continue;
        }
        // q with the service combination that gives it, its column load and base moments
        rows.push_back({std::to_string(f.joint + 1), "Telapak", size, fixed(f.ps, 1), fixed(f.pu, 1),
                        f.service_combo.empty() ? "D + L" : f.service_combo,
                        fixed(f.service_p, 1) + " / " + fixed(f.service_mx, 1) + " / " + fixed(f.service_my, 1),
                        fixed(f.q, 1), fixed0(f.qa), bar_text(f.bar_d, f.bar_s), fixed(f.ratio, 3),
                        ratio_status(f.ratio)});
    }
    // Each table is written only if it has rows. When combined footings replace every single one,
    // both are left out while the notes below still follow.
    if (!rows.empty())
        table(out, cx,
              {"Joint", "Tipe", "B×L×h (mm)", "Ps layan (kN)", "Pu (kN)", "Kombinasi layan penentu q",
               "P / Mx / My (kN, kNm)", "q (kN/m²)", "qa (kN/m²)", "Tulangan", "Rasio", "Status"},
              std::move(rows));
    if (!pile_rows.empty())
        table(out, cx,
              {"Joint", "Tipe", "B×L×h (mm)", "Ps layan (kN)", "Pu (kN)", "Kombinasi layan penentu P tiang",
               "P / Mx / My (kN, kNm)", "W pile cap + tanah (kN)", "P tiang (kN)", "Qa tiang (kN)", "Tulangan", "Rasio",
               "Status"},
              std::move(pile_rows));
    // The paragraph opened here stays open through the next two additions and is closed at the end
    // of the text on the building line. Whatever is added in between has to be inline text.
    out +=
        "<p class='note'>Daya dukung izin qa harus berasal dari penyelidikan tanah (SNI 8460:2017). Tekanan tanah "
        "dihitung dari kombinasi layan SNI 1727 §2.4 (termasuk 0,6W dan 0,7E) dengan momen dasar: q = P/A + "
        "6(|Mx| + |My|)/B³.";
    // The note follows the design option, so the reader knows which qa the ratios rest on. With
    // the increase, a qa of 150 kN/m² counts as 200 for combinations with wind or earthquake.
    out += cx.project.design.bearing_increase
               ? " Untuk kombinasi dengan angin atau gempa, qa dinaikkan 4/3 (pilihan perencana; pastikan sesuai "
                 "rekomendasi geoteknik)."
               : " Kenaikan qa sebesar 4/3 untuk kombinasi angin/gempa tidak dipakai (konservatif).";
    out +=
        " Rasio pondasi = maks(q/qa, geser pons dan satu arah, lentur di muka kolom dengan tulangan terpasang). "
        "Pondasi yang bertumpuk dengan pondasi lain, atau yang melewati garis bangunan (muka luar kolom terluar) "
        "lebih dari " +
        fixed(k_building_line_allowance, 2) + " m, gagal (rasio ≥ 1,01) dengan sarannya.</p>";
    write_footing_levels(out, cx, d);
    write_uplift(out, cx, d);

    TableRows piles;
    for (const FoundationDesign& f : d.foundations) {
        // Only foundations with a pile cap record are listed here. They also have a row in the
        // table of 7.10 above, while this one adds the pile forces, the punching ratios and the
        // reinforcement of cap and piles.
        if (!f.pile_cap) continue;
        const PileCapDesign& c = *f.pile_cap;
        // The list is empty only at the first cap, because its row is added after this test. The
        // explanation is therefore written once, ahead of the table, with the capacity text of
        // that first cap. Moving the row above this test would drop the explanation.
        if (piles.empty()) {
            out +=
                "<p><b>Pondasi tiang dan pile cap.</b> Daya dukung tiang menurut SNI 8460:2017 (metode statik "
                "Meyerhof dari N-SPT, faktor keamanan 2,5) atau dari laporan penyelidikan tanah. Gaya tiang Pi = "
                "N/n ± Mx·yi/Σy² ± My·xi/Σx². Pile cap (SNI 2847 Bab 13): geser dua arah di kolom dan di tiang "
                "sudut, geser satu arah pada jarak d dari muka kolom, lentur di muka kolom, tulangan minimum "
                "0,0018·b·h. Jarak tiang 3D, jarak tepi ≥ D.</p><p>";
            append_escaped(out, c.capacity_text);
            out +=
                "</p><p>Tulangan tiang dari aksial terfaktor dan momen lateral kepala terjepit M = V·Lf/2, Lf = "
                "1,8T, T = (EI/nh)^(1/5) dengan nh = 5000 kN/m³ (perkiraan tanah pasir sedang/lempung kaku), ρ ≥ "
                "0,5 % (SNI 2847 §18.13.4). Penurunan kelompok diperkirakan dengan fondasi ekivalen di ujung tiang "
                "(Meyerhof 1976, data N-SPT); penurunan konsolidasi dan nilai nh diverifikasi ahli geoteknik.</p>";
        }
        // The size is given as L×B×h here, as for combined footings, whereas the table of 7.10
        // gives B×L×h. The order of the arguments has to agree with the header of the table.
        piles.push_back(
            {std::to_string(f.joint + 1), std::to_string(c.n_piles), plan_size_text(c.l_mm, c.b_mm, c.h_mm),
             fixed(c.p_max, 1) + " / " + fixed(c.p_min, 1), fixed0(c.qa), fixed(c.pu_max, 1),
             fixed(c.ratio_punch_column, 2) + " / " + fixed(c.ratio_punch_pile, 2), fixed(c.ratio_one_way, 2),
             bar_text(c.bar_x_d, c.bar_x_s) + " / " + bar_text(c.bar_y_d, c.bar_y_s),
             std::to_string(c.pile_bars) + "D" + fixed0(c.pile_bar_d) + ", spiral " + bar_text(c.spiral_d, c.spiral_s),
             fixed(c.h_pile, 1) + " / " + fixed(c.m_pile, 1), fixed(c.settlement_mm, 1), fixed(c.ratio, 3),
             ratio_status(c.ratio)});
    }
    if (!piles.empty())
        table(out, cx,
              {"Joint", "n tiang", "Pile cap L×B×h (mm)", "P tiang maks/min layan (kN)", "Qa (kN)", "Pu tiang (kN)",
               "Pons kolom / tiang", "Geser 1 arah", "Tulangan X / Y", "Tulangan tiang", "V / M tiang (kN, kNm)",
               "Penurunan (mm)", "Rasio", "Status"},
              std::move(piles));

    // Last part of the function, so an early return is enough. Anything added after it would be
    // skipped in projects without combined footings.
    if (d.combined_footings.empty()) return;
    out +=
        "<p><b>Pondasi gabungan.</b> Pondasi telapak yang bertumpuk diganti satu pondasi persegi panjang di bawah "
        "kedua kolom, dengan pusat pada resultan beban layan gravitasi; panjang L searah garis kolom. Tekanan tanah "
        "tiap kombinasi layan dari resultan P kedua kolom dan berat pondasi W dengan momen dasar Mx, My terhadap "
        "pusat pondasi (eksentrisitas e): di dalam kern q = N/A·(1 + 6e_L/L + 6e_B/B); di luar kern tanpa tarik "
        "di bawah dasar, q = 4N/(3·(L − 2e_L)·(B − 2e_B)) pada luas kontak efektif; lebar B diperbesar sampai q ≤ "
        "qa; tebal dari geser pons tiap kolom dan geser satu arah, dan cukup "
        "untuk panjang penyaluran kait (ldh) stek kolom di atas kedua lapis tulangan bawah; tulangan memanjang "
        "dari analogi balok (atas di antara kolom, bawah di kantilever) dan melintang dari kantilever di muka "
        "kolom.</p>";
    TableRows combined;
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k) {
        const CombinedFootingDesign& c = d.combined_footings[k];
        // A pressure that is not positive means no contact under the base, and the cell then says
        // that the footing lifts. The reinforcement cell lists the bottom, top and transverse
        // bars, and adds the transverse top bars only when they have a spacing.
        combined.push_back(
            {"PG" + std::to_string(k + 1),
             "menggantikan pondasi joint " + std::to_string(c.joint_a + 1) + " & " + std::to_string(c.joint_b + 1),
             plan_size_text(c.l_mm, c.b_mm, c.h_mm), fixed(c.ps, 1),
             c.service_combo.empty() ? "D + L" : c.service_combo,
             fixed(c.service_p, 1) + " / " + fixed(c.service_mx, 1) + " / " + fixed(c.service_my, 1),
             fixed(c.e_l, 2) + " / " + fixed(c.e_b, 2),
             (c.q > 0.0 ? fixed(c.q, 1) : std::string("terangkat")) + " / " + fixed0(c.qa),
             fixed(c.m_neg, 1) + " / " + fixed(c.m_pos, 1),
             bar_text(c.bar_bot_d, c.bar_bot_s) + " / " + bar_text(c.bar_top_d, c.bar_top_s) + " / " +
                 bar_text(c.bar_tr_d, c.bar_tr_s) +
                 (c.bar_top_tr_s > 0.0 ? " / atas " + bar_text(c.bar_top_tr_d, c.bar_top_tr_s) : std::string()),
             fixed(c.ratio, 3), ratio_status(c.ratio)});
    }
    table(out, cx,
          {"Pondasi", "Joint", "L×B×h (mm)", "ΣPs (kN)", "Kombinasi layan penentu q", "ΣP / Mx / My (kN, kNm)",
           "e memanjang / melintang (m)", "q / qa (kPa)", "M− / M+ (kNm)", "Tulangan bawah / atas / melintang", "Rasio",
           "Status"},
          std::move(combined));
}

// ---------------------------------------------------------------- 7.11

void append_check_lines(std::string& out, const ReportContext& cx, std::span<const CheckLine> lines) {
    // Turns the calculation steps recorded by the design into table rows, in the order in which
    // they were recorded. Nothing is calculated here.
    TableRows rows;
    for (const CheckLine& l : lines) rows.push_back({l.quantity, l.formula, l.substitution, l.result});
    table(out, cx, {"Besaran", "Rumus / pasal", "Substitusi", "Hasil"}, std::move(rows));
}

// Shared frame of the beam and column examples: it finds each type's governing record, writes the
// title and leaves the body to the function passed in. A type needs a name and a governing frame,
// a record its frame, b and h.
template <class Type, class Record>
void write_type_examples(std::string& out, const ReportContext& cx, const std::vector<Type>& types,
                         std::span<const Record> records, const char* kind,
                         void (*built)(std::string&, const ReportContext&, const Type&, const Record&)) {
    for (const Type& t : types) {
        const Record* r = governing_record(records, t.governing);
        const std::string* label = label_of(cx, t.governing);
        // Tested before the title is written, so a type without a record or a label leaves no
        // empty heading behind.
        if (!r || !label) continue;
        out += "<p><b>";
        out += kind;
        // Only the name and the label are escaped here; the tags around them are written
        // separately and must not be.
        append_escaped(out, t.name + " — elemen penentu " + *label);
        out += "</b> (" + fixed0(r->b) + "×" + fixed0(r->h) + " mm)</p>";
        built(out, cx, t, *r);
    }
}

// The governing beam's calculation with the bars its type is built with: its required steel per
// zone against the type's provided bars, and its flexure ratio with them.
void beam_example(std::string& out, const ReportContext& cx, const BeamType& type, const BeamDesign& b) {
    Detailing scratch;
    // The design pointer is used without a test, so it must be set. The chapter's entry function
    // returns early when it is null, before any example is written.
    const BeamTypeBars* t = beam_type_of(detailing_of(cx.project, *cx.design, scratch), b.frame);
    // Without a detailed type there are no other bars to compare with, so the recorded steps are
    // printed as they are.
    if (!t) {
        append_check_lines(out, cx, b.lines);
        return;
    }
    // the lines' zone and face, for the bars chosen there
    std::vector<CheckLine> lines = b.lines;
    // Points into the type's zones and not into the copied lines, so it stays valid while the
    // lines are changed below.
    const BeamFace* face = nullptr;
    // The recorded steps tell which face they calculate: the moment's sign is in the quantity and
    // the zone's name in the substitution. A negative moment selects the top bars, a positive one
    // the bottom bars. The texts must match the design's spelling exactly, superscript signs
    // included. If several lines match, the last one counts.
    for (const CheckLine& l : lines)
        if (l.quantity == "Mu⁻" || l.quantity == "Mu⁺")
            for (const BeamZoneBars& z : t->zones)
                if (z.name == l.substitution) face = l.quantity == "Mu⁻" ? &z.top : &z.bottom;
    // Replaces the bars in the step that chooses them with those of the type, in the copy only. If
    // no face was found, the step keeps the bars of the beam's own design.
    for (CheckLine& l : lines)
        if (l.quantity == "Tulangan" && face) {
            l.formula = "n ≥ As perlu/Ab; tulangan tipe " + type.name;
            l.result = face_text(*face);
        }
    append_check_lines(out, cx, lines);
    TableRows rows;
    // Stops at the shorter of the two lists, since each row pairs a zone of the type with the zone
    // of the beam at the same position.
    for (std::size_t k = 0; k < t->zones.size() && k < b.zones.size(); ++k) {
        const BeamZoneBars& z = t->zones[k];
        const BeamZone& own = b.zones[k];
        // Required over provided steel: 950 mm² against 1206 mm² gives 0.788. A face without
        // provided steel shows a dash, which avoids a division by zero.
        const auto use = [](double req, double prov) { return prov > 0.0 ? fixed(req / prov, 3) : std::string("-"); };
        rows.push_back({z.name, fixed(own.as_top, 0) + " / " + fixed(own.as_bot, 0),
                        face_text(z.top) + " / " + face_text(z.bottom),
                        fixed(z.top.as_prov, 0) + " / " + fixed(z.bottom.as_prov, 0),
                        use(own.as_top, z.top.as_prov) + " / " + use(own.as_bot, z.bottom.as_prov)});
    }
    out += "<p>Tulangan terpasang tipe ";
    append_escaped(out, type.name);
    out += " pada elemen penentu:</p>";
    table(out, cx,
          {"Zona", "As perlu elemen atas / bawah (mm²)", "Tulangan tipe atas / bawah",
           "As terpasang atas / bawah (mm²)", "As perlu / As terpasang"},
          std::move(rows));
    // The type holds a flexure ratio for some members only. Null means none for this beam, and the
    // sentence is then left out. The beam's own ratio stands beside it for comparison.
    if (const double* flexure = beam_type_flexure(*t, b.frame))
        out += "<p>Rasio lentur Mu/φMn dengan tulangan tipe: " + fixed(*flexure, 3) + "; rasio elemen " +
               fixed(b.ratio, 3) + ".</p>";
}

// The governing column's calculation and the bars of its type: its designed steel against the
// type's, ρ and the ties as built.
void column_example(std::string& out, const ReportContext& cx, const ColumnType& type, const ColumnDesign& c) {
    // The recorded steps are printed unchanged, unlike those of a beam. The type's bars follow in
    // a table of their own, so the design and what is built can be told apart.
    append_check_lines(out, cx, c.lines);
    // Written before the type is looked up, so the note on the sign of axial forces accompanies
    // the steps even when no type is found.
    out += k_axial_sign_note;
    Detailing scratch;
    const ColumnTypeBars* t = column_type_of(detailing_of(cx.project, *cx.design, scratch), c.frame);
    if (!t) return;
    // Steel area of the column's own design, n·π·d²/4: eight bars of 20 mm give 2513 mm². Against
    // a type with eight bars of 22 mm, 3041 mm², the table shows 0.826.
    const double own = c.n_bars * std::numbers::pi * c.bar_d * c.bar_d / 4.0;
    out += "<p>Tulangan terpasang tipe ";
    append_escaped(out, type.name);
    out += " pada elemen penentu:</p>";
    // The cells with a quotient test their divisor first and show a dash when it is not positive.
    // The tie cell names two spacings only when the type has a zone lo; otherwise it gives just
    // the spacing outside it.
    table(out, cx, {"Besaran", "Rumus / keterangan", "Hasil"},
          {{"As perlu elemen", "tulangan hasil desain elemen", fixed(own, 0) + " mm²"},
           {"Tulangan tipe", "satu susunan untuk semua elemen tipe", bars(t->n_bars, t->bar_d)},
           {"As terpasang", "n·Ab", fixed(t->as_prov, 0) + " mm²"},
           {"ρ terpasang", "As / (b·h)", t->b * t->h > 0.0 ? fixed(100.0 * t->as_prov / (t->b * t->h), 2) + " %" : "-"},
           {"As perlu / As terpasang", "≤ 1", t->as_prov > 0.0 ? fixed(own / t->as_prov, 3) : "-"},
           {"Sengkang", "di lo / luar lo",
            (t->s_lo > 0.0 ? stirrups(cx, t->tie_d, t->s_lo) + " / " : std::string()) +
                stirrups(cx, t->tie_d, t->s_out)}});
}

void write_examples(std::string& out, const ReportContext& cx, const DesignResults& d) {
    out += "<h3>7.11 Contoh perhitungan (rumus dan substitusi)</h3>";
    // The types are given explicitly because the vector of records would not be deduced as a span.
    // Beams and columns get an example for each type, slabs and foundations only one for the most
    // critical.
    write_type_examples<BeamType, BeamDesign>(out, cx, d.types.beams, d.beams, "Balok tipe ", beam_example);
    write_type_examples<ColumnType, ColumnDesign>(out, cx, d.types.columns, d.columns, "Kolom tipe ", column_example);
    const std::vector<std::string> headers{"Besaran", "Rumus / keterangan", "Hasil"};
    // Null when there are no slabs, and the example is then left out. The same test guards the
    // foundation below.
    if (const SlabDesign* s = critical_record<SlabDesign>(d.slabs)) {
        Detailing scratch;
        const Detailing& slab_det = detailing_of(cx.project, d, scratch);
        out += "<p><b>Pelat kritis A" + std::to_string(s->area + 1) + "</b></p>";
        // The deflection flag appears twice: it selects the row for ratio_t and the wording of the
        // final ratio. Both have to change together, or the maximum would name a check that was
        // not shown.
        table(
            out, cx, headers,
            {{"qu", "1,2(D+SD) + 1,6L", fixed(s->qu, 2) + " kN/m²"},
             {"Bentang", "Lx × Ly (Ly/Lx menentukan satu/dua arah)", fixed(s->lx, 2) + " × " + fixed(s->ly, 2) + " m"},
             {"Mu", "koefisien momen pelat × qu·Lx²",
              fixed(s->mx[0], 2) + " / " + fixed(s->mx[1], 2) + " / " + fixed(s->my[0], 2) + " / " +
                  fixed(s->my[1], 2) + " kNm/m"},
             {"Tulangan", "As perlu ≥ As,min = 0,0018·b·h",
              slab_bar_text(slab_det, s->area, s->bar_x_d, s->bar_x_s) + " / " +
                  slab_bar_text(slab_det, s->area, s->bar_y_d, s->bar_y_s)},
             {"Rasio lentur", "Mu / φMn", fixed(s->ratio_flexure, 3)},
             s->deflection ? TableRow{"Rasio lendutan", "(3·δD + δL) / (Lmin/240) (§24.2.2)", fixed(s->ratio_t, 3)}
                           : TableRow{"Rasio tebal", "t min / t (§8.3.1.2)", fixed(s->ratio_t, 3)},
             {"Rasio", s->deflection ? "maks(lentur, lendutan)" : "maks(lentur, tebal)", fixed(s->ratio, 3)}});
    }
    if (const FoundationDesign* f = critical_record<FoundationDesign>(d.foundations)) {
        out += "<p><b>Pondasi kritis pada joint " + std::to_string(f->joint + 1) + "</b></p>";
        // The total ratio is put last on purpose. The optional rows below are inserted just before
        // it, so it still closes the list of checks it sums up.
        TableRows rows{
            {"Tegangan tanah", "q = P/A + 6(|Mx|+|My|)/B³ (kombinasi layan)",
             fixed(f->q, 1) + " kN/m², q/qa = " + fixed(f->ratio_soil, 3)},
            {"Geser", "pons (§22.6) dan satu arah (§22.5), Pu terfaktor", "rasio " + fixed(f->ratio_shear, 3)},
            {"Lentur", "Mu di muka kolom / φMn tulangan terpasang", "rasio " + fixed(f->ratio_flexure, 3)},
            {"Dimensi", "B × L × h", fixed0(f->b_mm) + " × " + fixed0(f->l_mm) + " × " + fixed0(f->h_mm) + " mm"},
            {"Tulangan", "lentur kantilever di muka kolom", bar_text(f->bar_d, f->bar_s)},
            {"Rasio", "maks(tanah, geser satu/dua arah, lentur)", fixed(f->ratio, 3)}};
        if (f->ratio_dowel > 0.0) {  // the dowels' hooks in the depth above the bottom mat count too
            // Inserting before the last element keeps the total ratio at the end, so back() in the
            // next statement still is that row.
            rows.insert(rows.end() - 1, TableRow{"Stek kolom", "ldh kait 90 / tinggi di atas tulangan bawah (§25.4.3)",
                                                 "rasio " + fixed(f->ratio_dowel, 3)});
            // Cell 1 is the formula column. The dowels now take part in the maximum, so they are
            // added to its list of checks.
            rows.back()[1] = "maks(tanah, geser satu/dua arah, lentur, stek kolom)";
        }
        if (f->t_uplift > 0.0) {  // a footing under net tension: lifting and the top bars
            // Shows the check with its numbers filled in, factor times tension over weight,
            // followed by the ratio stored in the design.
            rows.insert(rows.end() - 1, TableRow{"Gaya angkat", fixed(k_uplift_safety, 1) + "·T / W (SNI 8460)",
                                                 fixed(k_uplift_safety, 1) + "·" + fixed(f->t_uplift, 1) + " / " +
                                                     fixed(f->weight, 1) + " = " + fixed(f->ratio_uplift, 3)});
            // Also inserted before the last row, so it lands after the uplift row just added and
            // before the total ratio.
            rows.insert(rows.end() - 1,
                        TableRow{"Tulangan atas", "Mu = min(T, 1,2W)/A·B·Lc²/2 = " + fixed(f->m_up, 1) + " kNm",
                                 bar_text(f->top_bar_d, f->top_bar_s)});
        }
        // Added at the very end and therefore after the insertions: they count from the last row
        // and would otherwise land behind the total ratio.
        if (!f->remedy.empty()) rows.push_back({"Tindakan", "pondasi tidak memenuhi", f->remedy});
        table(out, cx, headers, std::move(rows));
    }
}

// ---------------------------------------------------------------- 7.12

void write_punching(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // Uses joints and not member labels, so it works equally with the caller's context and with
    // the renamed one.
    if (d.punching.empty()) return;
    out +=
        "<h3>7.12 Geser pons pelat pada kolom tanpa balok (SNI 2847 §22.6)</h3><p>vu = Vu/(bo·d) + γv·Msc·c/Jc ≤ "
        "φvc; vc = min(0,33; 0,17(1+2/β); 0,083(2+αs·d/bo))·λ·√f'c; φ = 0,75.</p>";
    TableRows rows;
    for (const PunchingCheck& c : d.punching)
        rows.push_back({std::to_string(c.joint + 1), c.location, fixed0(c.d), fixed0(c.b0), fixed(c.vu_force, 1),
                        fixed(c.unbalanced_moment, 1), fixed(c.vu, 3), fixed(c.phi_vc, 3), fixed(c.ratio, 3),
                        ratio_status(c.ratio)});
    table(out, cx,
          {"Joint", "Posisi", "d (mm)", "bo (mm)", "Vu (kN)", "Msc (kNm)", "vu (MPa)", "φvc (MPa)", "Rasio", "Status"},
          std::move(rows));
}

}  // namespace

// ---------------------------------------------------------------- the chapter

void write_concrete_design(std::string& out, const ReportContext& cx) {
    // The design pointer is null until a design has been run. This test protects every use of it
    // further down, the worked examples included.
    if (!cx.design) {
        out += "<p>Desain belum dijalankan.</p>";
        return;
    }
    const DesignResults& d = *cx.design;
    // Beams, columns and slabs alone decide whether the full chapter is written. Without them only
    // the notice and the punching checks follow, and the latter write nothing if there are none.
    if (d.beams.empty() && d.columns.empty() && d.slabs.empty()) {
        out += "<p>Model tidak memiliki elemen beton bertulang yang didesain.</p>";
        write_punching(out, cx, d);
        return;
    }
    // the members named as the other documents name them
    Detailing scratch;
    // A copy, because the caller's context is const and the other chapters keep their own labels.
    // It must outlive the calls below, since label_of returns pointers into its labels.
    ReportContext named = cx;
    // One name for each frame of the project, so any valid frame index in the results finds its
    // label.
    named.labels = member_names(detailing_of(cx.project, d, scratch), cx.project.frames.size());
    // The first three writers put down their headings without testing their lists, so they are
    // guarded here. The later ones test for themselves, apart from the examples, whose heading is
    // always written at this point.
    if (!d.types.beams.empty()) write_beam_types(out, named, d);
    if (!d.types.columns.empty()) write_column_types(out, named, d);
    if (!d.beams.empty()) write_beams(out, named, d);
    // The order of these calls is the order of the subsections. Their numbers are fixed text in
    // the headings, so moving a call does not renumber anything.
    write_columns(out, named, d);
    write_circular_columns(out, named, d);
    write_deep_beams(out, named, d);
    write_walls(out, named, d);
    write_special_frames(out, named, d);
    write_developments(out, named, d);
    write_slabs(out, named, d);
    write_diaphragm(out, named, d);
    write_raft(out, d);
    write_foundations(out, named, d);
    write_examples(out, named, d);
    write_punching(out, named, d);
}

}  // namespace tavik
