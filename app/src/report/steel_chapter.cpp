// Index: helpers · 8.1 to 8.3 hot-rolled members · 8.6 connections · 8.7 seismic checks · 8.4
// timber · 8.5 cold-formed · the chapter (written 8.1, 8.2, 8.3, 8.6, 8.7, 8.4, 8.5).
#include "report/steel_chapter.hpp"

#include "base/format.hpp"
#include "design/design.hpp"
#include "project/names.hpp"
#include "report/design_rows.hpp"
#include "report/report_charts.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace tavik {

namespace {

// ---------------------------------------------------------------- helpers

constexpr double k_eps = 1e-9;  // smallest divisor of the worked example

// Falls back to the one-based frame number when no label is stored for the index, so a table cell
// never reads past the label list.
std::string label(const ReportContext& cx, std::size_t frame) {
    return frame < cx.labels.size() ? cx.labels[frame] : one_based(frame);
}

std::string frame_section_name(const ReportContext& cx, std::size_t frame) {
    return frame < cx.project.frames.size() ? section_name(cx.project, cx.project.frames[frame].section, "-")
                                            : std::string("-");
}

// Straight distance between the two end joints. A frame or joint index out of range gives 0
// instead of a bad read, so a printed length of 0.00 can mean a broken reference.
double frame_length(const Project& p, std::size_t frame) {
    if (frame >= p.frames.size()) return 0.0;
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return 0.0;
    const Vec3 &a = p.joints[f.i].pos, &b = p.joints[f.j].pos;
    return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
}

void table(std::string& out, const ReportContext& cx, const std::vector<std::string>& headers, TableRows rows) {
    report_table(out, headers, std::move(rows), cx.units);
}

// The strength that goes with the axial force: compression when `pu` is negative, else tension.
double phi_pn(const SteelMemberDesign& m) { return m.pu < 0.0 ? m.phi_pn_c : m.phi_pn_t; }

// ---------------------------------------------------------------- 8.1 to 8.3

void write_steel_types(std::string& out, const ReportContext& cx, const DesignResults& d) {
    out += "<h3>8.1 Rekapitulasi per tipe profil</h3>";
    TableRows rows;
    // The governing entry is a frame index, the same key write_worked_examples uses to find the
    // member, so the element named beside the ratio is the one worked out in section 8.3.
    for (const SteelType& t : d.types.steel)
        rows.push_back({t.name, section_name(cx.project, t.section, "-"), format_index_ranges(t.members),
                        fixed0(t.max_slenderness), fixed(t.max_ratio, 3) + " (" + label(cx, t.governing) + ")",
                        ratio_status(t.max_ratio)});
    table(out, cx, {"Tipe", "Profil", "Elemen", "KL/r maks", "Rasio maks", "Status"}, std::move(rows));
}

void write_steel_members(std::string& out, const ReportContext& cx, const DesignResults& d) {
    out += "<h3>8.2 Pemeriksaan per elemen</h3>";
    TableRows rows;
    // The axial force changes sign for print: compression is negative in the record and positive
    // in the Pr column. A pu of -120 prints as 120.0, and phi_pn puts the compression strength
    // beside it. The x moments go under axis 3 and the y moments under axis 2.
    for (const SteelMemberDesign& m : d.steel)
        rows.push_back({label(cx, m.frame), frame_section_name(cx, m.frame), fixed0(m.kl_r), fixed(-m.pu, 1),
                        fixed(phi_pn(m), 1), fixed(m.mu_x, 2), fixed(m.phi_mn_x, 2), fixed(m.mu_y, 2),
                        fixed(m.phi_mn_y, 2), fixed(m.ratio_v, 2), fixed(m.ratio, 3), ratio_status(m.ratio)});
    table(out, cx,
          {"Elemen", "Profil", "KL/r", "Pr (kN)", "φPn (kN)", "Mr3 (kNm)", "φMn3 (kNm)", "Mr2 (kNm)", "φMn2 (kNm)",
           "Vr/φVn", "H1-1", "Status"},
          std::move(rows));
}

// An exact comparison is enough because it only decides whether the factors are shown. Both
// interaction texts ask this function, so the formula and its substituted values mention B1
// together or not at all.
bool amplified(const SteelMemberDesign& m) { return m.b1_x != 1.0 || m.b1_y != 1.0; }

// The H1-1 interaction worked from the record's fields as the design takes it: each moment
// times its amplifier B1, the 8/9 form from Pr/Pc = 0.2 up.
std::string interaction_text(const SteelMemberDesign& m) {
    // The divisors are held at k_eps or above, so a strength of zero gives a huge ratio for a real
    // load and 0 for no load, not a division by zero.
    const double a = std::fabs(m.pu) / std::max(phi_pn(m), k_eps);
    const double b = m.b1_x * m.mu_x / std::max(m.phi_mn_x, k_eps) + m.b1_y * m.mu_y / std::max(m.phi_mn_y, k_eps);
    const char* moments = amplified(m) ? "B1x·Mrx/Mcx + B1y·Mry/Mcy" : "Mrx/Mcx + Mry/Mcy";
    // The printed moment sum is the value before the 8/9 factor. With a = 0.5 and b = 0.3 the text
    // ends in 0.5 + 0.267 = 0.767.
    if (a >= 0.2)
        return fill("Pr/Pc + 8/9({}) = {} + 8/9·{} = {}", moments, fixed(a, 3), fixed(b, 3),
                    fixed(a + 0.8888888888888888 * b, 3));
    // Below 0.2 the axial share is halved and the moments count in full: a = 0.1 and b = 0.3 give
    // 0.05 + 0.3 = 0.350.
    return fill("Pr/2Pc + ({}) = {} + {} = {}", moments, fixed(a / 2.0, 3), fixed(b, 3), fixed(a / 2.0 + b, 3));
}

// Shows the axial force without its sign, as interaction_text uses it, so that a reader can follow
// the ratio from these numbers.
std::string interaction_substitution(const SteelMemberDesign& m) {
    std::string s =
        fill("Pr = {} kN, Mr3 = {} kNm, Mr2 = {} kNm", fixed(std::fabs(m.pu), 1), fixed(m.mu_x, 2), fixed(m.mu_y, 2));
    if (amplified(m)) s += fill(", B1x = {}, B1y = {}", fixed(m.b1_x, 3), fixed(m.b1_y, 3));
    return s;
}

// Takes the section and steel strength from the type and the forces and strengths from the
// governing member's record. The strengths, KL/r and shear ratio are printed as the design stored
// them; only r, Fe and the interaction are worked out here, so a change in the design formulas
// must also be made in the texts below.
void write_worked_example(std::string& out, const ReportContext& cx, const SteelType& t, const SteelMemberDesign& m) {
    const Project& p = cx.project;
    const double length = frame_length(p, m.frame);
    SectionProps props;
    double fy = 0.0;
    // An invalid section or material index leaves the default properties and a strength of zero,
    // and the example is still written.
    if (t.section < p.sections.size()) {
        props = section_props(p.sections[t.section]);
        // The stored strength is divided by 1000 to print as MPa, so 240000 becomes 240.
        if (p.sections[t.section].material < p.materials.size())
            fy = p.materials[p.sections[t.section].material].strength / 1000.0;
    }
    out += "<p><b>Tipe ";
    // The type name, section name and label go straight into the paragraph, outside report_table,
    // so they must be escaped here or a character such as < would break the HTML.
    append_escaped(out, t.name);
    out += " — ";
    append_escaped(out, section_name(cx.project, t.section, "-"));
    out += " — elemen penentu ";
    append_escaped(out, label(cx, m.frame));
    out += fill("</b> (L = {} m, Fy = {} MPa)</p>", fixed(length, 2), fixed0(fy));

    double i_min = std::min(props.i22, props.i33);
    if (std::isnan(i_min)) i_min = props.i22;
    // The radius of gyration uses the smaller second moment of area. With 1.6e-6 m⁴ and 0.004 m²
    // it is 1000·√0.0004 = 20 mm. The lower bound on the area avoids a division by zero when the
    // section was not found.
    const double r = 1000.0 * std::sqrt(i_min / std::max(props.a, k_eps));        // mm
    // Starts from the stored KL/r, not from the radius above: a value of 100 gives 197.4 MPa. The
    // bound on KL/r keeps the result finite when the slenderness is zero.
    const double fe = 1973920.8802178716 / std::pow(std::max(m.kl_r, k_eps), 2);  // π²·200000/(KL/r)², MPa
    // Must split at the same point as phi_pn, which takes a zero force as tension; otherwise the
    // row title would not match the strength printed in it.
    const bool compression = m.pu < 0.0;
    table(out, cx, {"Besaran", "Rumus / pasal", "Substitusi", "Hasil"},
          {{"Kelangsingan", "KL/r ≤ 200 (§E2, tekan)",
            fill("{}·{}/{}", fixed(p.design.steel_k, 2), fixed0(1000.0 * length), fixed(r, 1)), fixed(m.kl_r, 1)},
           {"Fe", "π²E/(KL/r)² (§E3)", "π²·200000/" + fixed(m.kl_r, 1) + "²", fixed(fe, 1) + " MPa"},
           {compression ? "φPn (tekan)" : "φPn (tarik leleh)",
            compression ? "0,9·Fcr·Ag; Fcr = 0,658^(Fy/Fe)·Fy atau 0,877Fe (§E3)" : "0,9·Fy·Ag (§D2)",
            "Ag = " + fixed0(props.a * 1e6) + " mm²", fixed(phi_pn(m), 1) + " kN"},
           {"φMn3", "0,9·Mn; Mn = min(Mp = Fy·Zx, TTL dengan Cb, tekuk lokal) (§F2–F8)", "Cb = " + fixed(m.cb, 2),
            fixed(m.phi_mn_x, 2) + " kNm"},
           {"φMn2", "0,9·min(Fy·Zy, 1,6Fy·Sy) (§F6)", "", fixed(m.phi_mn_y, 2) + " kNm"},
           {"φVn", "φv·0,6·Fy·Aw·Cv (§G2)", "", fixed(m.phi_vn, 1) + " kN; Vr/φVn = " + fixed(m.ratio_v, 3)},
           {"Interaksi", "H1-1a / H1-1b (§H1)", interaction_substitution(m), interaction_text(m)}});
}

void write_worked_examples(std::string& out, const ReportContext& cx, const DesignResults& d) {
    out += "<h3>8.3 Contoh perhitungan per tipe (elemen penentu)</h3>";
    for (const SteelType& t : d.types.steel) {
        // Searches the members by frame index, not by position, because the steel list holds only
        // some of the frames. A type whose governing frame has no record gets no example.
        const auto m = std::ranges::find(d.steel, t.governing, &SteelMemberDesign::frame);
        if (m != d.steel.end()) write_worked_example(out, cx, t, *m);
    }
    out +=
        "<p class='note'>Belum dicakup: sambungan baut/las, pelat dasar kolom, komposit, dan metode analisis "
        "langsung (§C) — wajib diperiksa terpisah.</p>";
}

// ---------------------------------------------------------------- 8.6 connections

void write_shear_tabs(std::string& out, const ReportContext& cx, std::span<const ShearTabConnection> tabs) {
    out += "<p><b>Sambungan geser pelat tunggal</b></p>";
    TableRows rows;
    // Reasons are gathered while the rows are built and printed once below the table, where there
    // is room for a full sentence.
    std::string undesigned;
    for (const ShearTabConnection& s : tabs) {
        if (!s.designed) {
            // The row of a connection without a design must fill the same ten columns as a
            // designed one, with dashes for the missing values, so that the status stays in the
            // last column.
            rows.push_back({label(cx, s.beam), std::string(1, s.end), s.support, fixed(s.vu, 1), "-", "-", "-", "-",
                            "-", "TIDAK DIRANCANG"});
            if (!undesigned.empty()) undesigned += "; ";
            undesigned += fill("{} ujung {}: {}", label(cx, s.beam), std::string(1, s.end), s.note);
            continue;
        }
        // The five strengths share one cell, and only the order in the column heading tells them
        // apart: bolt, bearing, plate, block, weld. Change both together.
        rows.push_back({label(cx, s.beam), std::string(1, s.end), s.support, fixed(s.vu, 1),
                        fill("{}×M{} @ {}", s.bolts, fixed0(s.bolt_d), fixed0(s.pitch)),
                        fill("{}×{}×{}", fixed0(s.plate_len), fixed0(s.plate_w), fixed0(s.plate_t)), fixed0(s.weld),
                        fill("{} / {} / {} / {} / {}", fixed0(s.phi_bolt), fixed0(s.phi_bearing),
                             fixed0(s.phi_plate_shear), fixed0(s.phi_block), fixed0(s.phi_weld)),
                        fixed(s.ratio, 3), ratio_status(s.ratio)});
    }
    table(out, cx,
          {"Balok", "Ujung", "Tumpuan", "Vu (kN)", "Baut", "Pelat (mm)", "Las (mm)",
           "φRn baut / tumpu / pelat / blok / las (kN)", "Rasio", "Status"},
          std::move(rows));
    if (!undesigned.empty()) {
        out += "<p class='note'>Tidak dirancang oleh program: ";
        // The note is joined from labels and free text and is written outside the table, so it is
        // escaped as a whole here.
        append_escaped(out, undesigned);
        out += "</p>";
    }
}

void write_end_plates(std::string& out, const ReportContext& cx, std::span<const EndPlateConnection> plates) {
    out += "<p><b>Sambungan momen pelat ujung 4E</b></p>";
    TableRows rows;
    std::string outside;
    for (const EndPlateConnection& e : plates) {
        // A doubler thickness of zero means there is none. With stiffeners and an 8 mm doubler the
        // cell reads "pengaku, doubler 8".
        std::string stiff = e.stiffeners ? "pengaku" : "-";
        if (e.doubler_t > 0.0) stiff += ", doubler " + fixed0(e.doubler_t);
        // The values in brackets are the required bolt diameter and plate thickness, next to the
        // chosen ones. The bolt count of 8 is fixed text, not a field of the record.
        rows.push_back({label(cx, e.beam), std::string(1, e.end), fixed(e.mf, 1), fixed(e.vu, 1),
                        fill("8×M{} ({})", fixed0(e.bolt_d), fixed(e.bolt_d_req, 1)),
                        fill("{}×{} ({})", fixed0(e.plate_b), fixed0(e.plate_t), fixed(e.plate_t_req, 1)),
                        fixed0(e.gauge) + " / " + fixed0(e.pf), fixed0(e.web_weld), fixed(e.ratio_col_flange, 2),
                        std::move(stiff), fixed(e.ratio, 3), ratio_status(e.ratio)});
        // Falling outside the prequalified limits does not alter the ratio or status in the row;
        // it only adds the connection and its violations to the note below the table.
        if (!e.prequalified) {
            if (!outside.empty()) outside += "; ";
            outside += fill("{} ujung {}: {}", label(cx, e.beam), std::string(1, e.end), e.violations);
        }
    }
    table(out, cx,
          {"Balok", "Ujung", "Mf (kNm)", "Vu (kN)", "Baut (perlu)", "Pelat bp×tp (perlu)", "g / pf (mm)",
           "Las badan (mm)", "Sayap kolom", "Pengaku / pengganda", "Rasio", "Status"},
          std::move(rows));
    // The note appears when at least one plate carries the flag, the same condition that added its
    // text in the loop above.
    if (std::ranges::any_of(plates, [](const EndPlateConnection& e) { return !e.prequalified; })) {
        out += "<p class='note'>Di luar batas prakualifikasi SNI 7972 Tabel 6.1: ";
        append_escaped(out, outside);
        out += ".</p>";
    }
}

void write_base_plates(std::string& out, const ReportContext& cx, std::span<const BasePlateDesign> plates) {
    // The formulas are fixed text and are not tied to the design code, so a change of method there
    // must be copied here by hand. The two bearing expressions meet at √(A2/A1) = 2, because 1.7 /
    // 0.85 = 2: an area ratio of 2.25 raises the strength 1.5 times, while ratios above 4 bring
    // nothing more.
    out +=
        "<p><b>Pelat dasar kolom</b> (SNI 1729 J8: φc·Pp = 0,65·0,85fc'·A1·√(A2/A1) ≤ 0,65·1,7fc'·A1; tebal pelat "
        "metode garis leleh kantilever m, n, λn'; eksentrisitas besar dengan gaya tarik angkur; angkur F1554 Gr.36, "
        "Fnt = 0,75Fu, Fnv = 0,45Fu, interaksi J3-3a; geser dipikul gesekan 0,55·Pu (φ = 0,75) atau angkur; jebol "
        "beton SNI 2847 §17.4.2 dengan pedestal 100 mm lebih lebar dari pelat)</p>";
    TableRows rows;
    // Needed values stand beside the chosen ones, and bearing pressure beside its limit, so a
    // reader can see how close each plate is. The concrete breakout ratio has its own column next
    // to the overall ratio.
    for (const BasePlateDesign& b : plates)
        rows.push_back({label(cx, b.column), fixed(b.pu, 1), fixed(b.mu, 1), fixed(b.vu, 1),
                        fill("{}×{}×{}", fixed0(b.plate_n), fixed0(b.plate_b), fixed0(b.plate_t)),
                        fixed(b.plate_t_req, 1), fixed(b.fp, 2) + " / " + fixed(b.fp_max, 2),
                        fill("{}×M{}, hef {}", b.anchors, fixed0(b.anchor_d), fixed0(b.anchor_embed)),
                        fixed(b.tu_anchor, 1), fixed(b.ratio_breakout, 2), fixed(b.ratio, 3), ratio_status(b.ratio)});
    table(out, cx,
          {"Kolom", "Pu (kN)", "Mu (kNm)", "Vu (kN)", "N×B×tp (mm)", "tp perlu", "fp / fp maks (MPa)", "Angkur",
           "Tu/angkur (kN)", "Jebol beton", "Rasio", "Status"},
          std::move(rows));
}

void write_gussets(std::string& out, const ReportContext& cx, std::span<const GussetConnection> gussets) {
    // By the width formula in this text, a connection length of 200 mm and a bolt gauge of 80 mm
    // give 2·200·tan 30° + 80, about 311 mm. The table prints the stored width and does not work
    // it out again.
    out +=
        "<p><b>Sambungan bresing ke pelat buhul</b> (SNI 1729 J3, J4; lebar Whitmore lw = 2·L·tan 30° + g; tekuk "
        "pelat buhul K = 0,65; geser blok). Bresing pipa/kotak dilas ke pelat buhul yang menembus celah ujung "
        "bresing; profil lain dengan baut geser tunggal.</p>";
    TableRows rows;
    // The welded flag decides which fields the connection cell reads: weld size and length, or
    // bolt count and diameter. The factor 4 in the weld text is fixed.
    for (const GussetConnection& g : gussets)
        rows.push_back({label(cx, g.brace), fixed(g.pu, 1),
                        g.welded ? fill("las {} mm × 4 × {} mm", fixed0(g.weld), fixed0(g.weld_len))
                                 : fill("{}×M{}", g.bolts, fixed0(g.bolt_d)),
                        fixed0(g.tg) + " / " + fixed0(g.whitmore),
                        fill("{} / {} / {} / {}", fixed0(g.phi_conn), fixed0(g.phi_whitmore), fixed0(g.phi_buckling),
                             fixed0(g.phi_block)),
                        fixed(g.ratio, 3), ratio_status(g.ratio), g.note});
    table(out, cx,
          {"Bresing", "|Pu| (kN)", "Sambungan", "Pelat buhul tg / lw (mm)",
           "φRn sambungan / Whitmore / tekuk / blok (kN)", "Rasio", "Status", "Catatan"},
          std::move(rows));
}

void write_connections(std::string& out, const ReportContext& cx, const ConnectionResults& c) {
    // The heading and its introduction appear only if at least one of the four lists has entries.
    // The seismic checks are not part of this test because they have a section of their own.
    if (c.shear_tabs.empty() && c.end_plates.empty() && c.base_plates.empty() && c.gussets.empty()) return;
    out += "<h3>8.6 Sambungan baja dan pelat dasar (SNI 1729:2020 Bab J, SNI 7972:2020)</h3><p>Baut mutu ";
    // Grade 1 names A490 and any other value names A325. This only selects the text; the strengths
    // in the tables were settled by the design, which must have used the same setting for the two
    // to agree.
    out +=
        cx.project.design.bolt_grade == 1 ? "A490 (Fnt = 780 MPa, Fnv = 469 MPa" : "A325 (Fnt = 620 MPa, Fnv = 372 MPa";
    out +=
        "), ulir dalam bidang geser), pelat BJ 37, elektroda las E70 (FEXX = 490 MPa). Sambungan geser pelat "
        "tunggal: geser baut (J3.6), tumpu dan sobek (J3.10), leleh dan putus geser pelat (J4.2), geser blok "
        "(J4.3), las sudut dua sisi (J2.4); tebal pelat ≤ db/2 + 1,6 mm agar sambungan mampu berotasi. Sambungan "
        "momen pelat ujung diperpanjang empat baut tanpa pengaku (4E) menurut SNI 7972 Bab 6: diameter baut perlu "
        "√(2Mf/(π·φn·Fnt·(h0+h1))), tebal pelat perlu √(1,11·Mf/(φd·Fyp·Yp)) dari analisis garis leleh; pada "
        "sistem rangka momen menengah/khusus Mf = Mpr + Vu·Sh dengan Mpr = Cpr·Ry·Fy·Ze (desain kapasitas).</p>";
    // Each table is written only for a list with entries, so a model with base plates alone gets
    // no empty beam tables.
    if (!c.shear_tabs.empty()) write_shear_tabs(out, cx, c.shear_tabs);
    if (!c.end_plates.empty()) write_end_plates(out, cx, c.end_plates);
    if (!c.base_plates.empty()) write_base_plates(out, cx, c.base_plates);
    if (!c.gussets.empty()) write_gussets(out, cx, c.gussets);
}

// ---------------------------------------------------------------- 8.7 seismic steel

void write_seismic_steel(std::string& out, const ReportContext& cx, std::span<const SeismicSteelCheck> checks) {
    if (checks.empty()) return;
    out +=
        "<h3>8.7 Ketentuan seismik baja (SNI 7860:2020)</h3><p>Rasio lebar–tebal elemen daktail tinggi (λhd, "
        "SRPMK) atau sedang (λmd, SRPMM) menurut Tabel D1.1 dengan Ry = 1,5 (BJ 37/41) atau 1,1 (mutu tinggi); "
        "kolom kuat–balok lemah ΣM*pc/ΣM*pb > 1,0 (E3.4a) dengan M*pc = Zc(Fyc − Puc/Ag) dan M*pb = 1,1·Ry·Fy·Zb "
        "+ Vpr(Sh + dc/2); kelangsingan bresing KL/r ≤ 200 (F2.5a).</p>";
    TableRows rows;
    // The status comes from the stored flag, not from comparing value with limit, because the
    // limits work in opposite ways: the column-to-beam ratio must be above 1.0, while width ratios
    // and brace slenderness must stay below theirs.
    for (const SeismicSteelCheck& s : checks)
        rows.push_back(
            {label(cx, s.element), s.title, fixed(s.value, 2), fixed(s.limit, 2), s.clause, s.ok ? "OK" : "TIDAK OK"});
    table(out, cx, {"Batang", "Pemeriksaan", "Nilai", "Batas", "Pasal", "Status"}, std::move(rows));
}

// ---------------------------------------------------------------- 8.4 timber

constexpr const char* k_not_checked = "BELUM DIPERIKSA";

void write_timber(std::string& out, const ReportContext& cx, const DesignResults& d) {
    if (d.timber.empty()) return;
    // By the formula in this text, a bending value of 10 MPa with λ = 0.8 becomes 10·2.54·0.85·0.8
    // = 17.27 MPa. The factors are literals here and must be kept in step with the timber design.
    out +=
        "<h3>8.4 Elemen kayu (SNI 7973:2013, DFBK/LRFD)</h3><p>F′ = F·KF·φ·λ dengan KF (lentur 2,54; tarik 2,70; "
        "geser 2,88; tekan 2,40; Emin 1,76), φ (0,85; 0,80; 0,75; 0,90; 0,85), λ dari Tabel N3; CM = Ct = Ci = CF "
        "= 1; CL = 1. Stabilitas kolom Cp (§3.7.1, c = 0,8), FcE = 0,822·Emin′/(le/d)². Interaksi §3.9.</p>";
    // The material values come from the project and not from the member records, so the table
    // lists the inputs to which the factors above apply.
    table(out, cx, {"Material", "Fb", "Ft", "Fc", "Fv", "Fc⊥", "Emin (MPa)"}, timber_grade_rows(cx.project));
    TableRows rows;
    for (const TimberMemberDesign& t : d.timber) {
        // A ratio that is NaN or infinite marks a member without a usable check. Its row shows
        // dashes, gives the reason in the governing-check column and carries the unchecked status,
        // so it cannot be taken for a pass.
        if (std::isfinite(t.ratio))
            rows.push_back({label(cx, t.frame), frame_section_name(cx, t.frame), t.combo, fixed(t.lambda, 1),
                            fixed(-t.pu, 2), fixed(t.mu, 2), fixed(t.le_d, 1), fixed(t.cp, 3), t.check,
                            fixed(t.ratio, 3), ratio_status(t.ratio)});
        else
            rows.push_back({label(cx, t.frame), frame_section_name(cx, t.frame), "-", "-", "-", "-", "-", "-", t.note,
                            "-", k_not_checked});
    }
    table(out, cx,
          {"Elemen", "Penampang", "Kombinasi", "λ", "Pu (kN)", "Mu (kNm)", "le/d", "Cp", "Penentu", "Rasio", "Status"},
          std::move(rows));
    // This return also ends the whole timber section, so anything added after the connection table
    // would be missing for models without timber connections.
    if (d.timber_connections.empty()) {
        out += "<p class='note'>Sambungan kayu diperiksa bila berat jenis G kayu diisi pada Definisi › Material.</p>";
        return;
    }
    // By the formula in this text, Z = 10 kN with Cg = 0.95 and λ = 0.8 gives
    // 10·0.95·3.32·0.65·0.8 = 16.40 kN per bolt.
    out +=
        "<p><b>Sambungan ujung batang kayu</b> (SNI 7973:2013 Bab 11–12): baut geser ganda menembus batang dengan "
        "dua pelat sisi baja BJ 37; persamaan batas leleh mode Im, Is, IIIs, IV (Tabel 12.3.1A) dengan Fe∥ = "
        "77,2·G MPa, Fes = 1,5·Fu pelat, Fyb = 310 MPa; faktor aksi kelompok Cg (§11.3.6); jarak baut 4D, jarak "
        "ujung 7D, jarak tepi 1,5D (CΔ = 1); Z′ = Z·Cg·KF·φz·λ (KF = 3,32, φz = 0,65). Ujung tarik: kelompok baut, "
        "penampang netto batang, leleh dan putus pelat; ujung tekan: kelompok baut dan leleh pelat (tekan batang "
        "pada pemeriksaan elemen).</p>";
    TableRows joints;
    for (const TimberConnectionDesign& c : d.timber_connections) {
        // Here only NaN stands for an unchecked joint, while the member table above tests for
        // finite values. An infinite ratio therefore goes on to the full row and to ratio_status.
        if (std::isnan(c.ratio))
            joints.push_back({label(cx, c.frame), fixed(c.pu, 2), "-", "-", "-", "-", "-", "-", "-", k_not_checked});
        else
            joints.push_back({label(cx, c.frame), fixed(c.pu, 2),
                              fill("{}×{} M{}", c.rows, c.per_row, fixed0(c.bolt_d)), "2×" + fixed0(c.plate_t) + " mm",
                              fixed(c.z_bolt, 2) + ", " + c.mode, fixed(c.cg, 3), fixed(c.phi_z_group, 2),
                              fixed(c.phi_t_net, 2), fixed(c.ratio, 3), ratio_status(c.ratio)});
    }
    table(out, cx,
          {"Elemen", "Pu ujung (kN)", "Baut", "Pelat sisi", "Z/baut (kN), mode", "Cg", "ΣZ′ (kN)", "Netto kayu (kN)",
           "Rasio", "Status"},
          std::move(joints));
}

// ---------------------------------------------------------------- 8.5 cold-formed

void write_cold_formed(std::string& out, const ReportContext& cx, const DesignResults& d) {
    // Depends on the list of cold-formed frames, not on the check records, so the forces for the
    // supplier are printed even when no check was made.
    if (d.cold_formed_frames.empty()) return;
    out +=
        "<h3>8.5 Elemen baja ringan (gaya batang dan pemeriksaan)</h3><p>Rangka baja ringan didesain final oleh "
        "pemasok sesuai SNI 7971:2013. Gaya batang selubung berikut diserahkan kepada pemasok; program juga "
        "melakukan pemeriksaan profil C berbibir sebagai verifikasi.</p>";
    // The envelope covers only the design combinations, not single load cases. The sets are
    // pointers, fetched once before the loop over the frames.
    const std::vector<const fea::ResultSet*> sets = design_combo_results(cx.project.combos, cx.analysis);
    TableRows rows;
    for (const std::size_t f : d.cold_formed_frames) {
        // The extremes start at zero, so a member that is never in tension shows 0.00 there and
        // not its smallest compression.
        double tmax = 0.0, cmin = 0.0, mmax = 0.0;
        // Each set may stand for several result tables, and all of them are searched so that the
        // extremes cover every bound.
        for (const fea::ResultSet* set : sets)
            for (const fea::Results* r : fea::bound_tables(*set)) {
                // A result table may hold fewer frames than the index asks for; such a table is
                // left out of the envelope.
                if (f >= r->member_forces.size()) continue;
                for (const fea::Six& st : r->member_forces[f]) {
                    // Component 0 is the axial force with tension positive. Stations of 4 and -7.5
                    // kN leave tmax = 4 and cmin = -7.5, and the latter prints as 7.50 in the
                    // compression column. NaN stations are skipped.
                    if (!std::isnan(st[0])) tmax = std::max(tmax, st[0]), cmin = std::min(cmin, st[0]);
                    // The moment column takes component 5 alone, by size without sign, and tests
                    // it for NaN separately so that a station with a missing moment still counts
                    // for the axial force.
                    if (!std::isnan(st[5])) mmax = std::max(mmax, std::fabs(st[5]));
                }
            }
        rows.push_back({label(cx, f), frame_section_name(cx, f), fixed(frame_length(cx.project, f), 2), fixed(tmax, 2),
                        fixed(-cmin, 2), fixed(mmax, 3)});
    }
    table(out, cx, {"Elemen", "Profil", "L (m)", "Tarik maks (kN)", "Tekan maks (kN)", "M maks (kNm)"},
          std::move(rows));
    // The force table is complete at this point; only the independent check and its long
    // introduction are left out when there are no check records.
    if (d.cold_formed.empty()) return;
    // The text goes into the page unescaped, which is why the less-than sign is already written as
    // an entity. By the 75 % rule in it, G550 steel thinner than 0.9 mm counts with 412.5 MPa in
    // place of 550.
    out +=
        "<p><b>Pemeriksaan profil C berbibir</b> (SNI 7971:2013, pemeriksaan independen; desain final dan "
        "sambungan oleh pemasok): lebar efektif badan, sayap berpengaku tepi dan bibir (§2.2, §2.4); tekan dengan "
        "tekuk lentur, lentur-torsi dan distorsi (§3.4, φc = 0,85); lentur dengan penampang efektif, tekuk torsi "
        "lateral dan distorsi (§3.3, φb = 0,9); geser badan (§3.3.4); kombinasi dengan pembesaran momen (§3.5). "
        "Panjang efektif = panjang batang (tanpa pengekang antara). Untuk G550 dengan t &lt; 0,9 mm dipakai 75 % fy "
        "dan fu (§1.5.1.5).</p>";
    TableRows checks;
    for (const ColdFormedDesign& c : d.cold_formed) {
        // A positive compression force selects the compression value and the word "tekan"; zero or
        // less shows the tension value with "tarik". One cell thus holds one axial force, although
        // both are in the record.
        const bool comp = c.nc > 0.0;
        // Each strength is printed with the name of the mode that governed it, so the reader can
        // tell which limit to work on. The section name comes from the check record, not from the
        // project as in the force table above.
        checks.push_back(
            {label(cx, c.frame),
             fill("{} ({}×{}×{}×{})", c.section_name, fixed0(c.h), fixed0(c.b), fixed(c.lip, 1), fixed(c.t, 2)),
             fixed0(c.fy), fixed(c.phi_nc, 2) + ", " + c.comp_mode, fixed(c.phi_mb, 3) + ", " + c.flex_mode,
             fixed(c.phi_vv, 2), fixed(comp ? c.nc : c.nt, 2) + (comp ? " tekan" : " tarik") + ", " + fixed(c.mu, 3),
             fixed(c.ratio, 3), ratio_status(c.ratio), c.note});
    }
    table(out, cx,
          {"Elemen", "Profil (h×b×lip×t)", "fy (MPa)", "φNc (kN), mode", "φMb (kNm), mode", "φVv (kN)",
           "N*, M* (kN, kNm)", "Rasio", "Status", "Catatan"},
          std::move(checks));
}

}  // namespace

// ---------------------------------------------------------------- the chapter

void write_steel_design(std::string& out, const ReportContext& cx) {
    // The design results are optional. Without them the chapter is this one sentence, and the
    // writers below can rely on d being present.
    if (!cx.design) {
        out += "<p>Desain belum dijalankan.</p>";
        return;
    }
    const DesignResults& d = *cx.design;
    // Without hot-rolled members only sections 8.1 to 8.3 give way to a sentence, and its wording
    // depends on whether cold-formed frames exist. The writers after this branch still run.
    if (d.steel.empty()) {
        out += d.cold_formed_frames.empty() ? "<p>Model tidak memiliki elemen profil baja.</p>"
                                            : "<p>Model tidak memiliki elemen profil baja canai panas.</p>";
    } else {
        write_steel_types(out, cx, d);
        write_steel_members(out, cx, d);
        write_worked_examples(out, cx, d);
    }
    // These four are called without a test because each returns before writing anything when its
    // own data is empty.
    write_connections(out, cx, d.connections);
    write_seismic_steel(out, cx, d.connections.seismic_checks);
    write_timber(out, cx, d);
    write_cold_formed(out, cx, d);
}

}  // namespace tavik
