// Index: cover · sign-off · symbols · chapter 1 · chapter 2 (materials, grades, factors, criteria,
// soil) · chapter 3.
#include "report/front_matter.hpp"
#include "project/names.hpp"

#include "base/app_version.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "design/design.hpp"
#include "detailing/member_bars.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "report/model_view.hpp"
#include "report/report_rows.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

constexpr const char* k_program = "Tavik";
constexpr const char* k_program_caps = "TAVIK";

// Tables of this section go through here, so they share the display units of the context. `rows`
// is taken by value and moved on; callers that build large row lists hand them over with
// std::move.
void table(std::string& out, const ReportContext& cx, const std::vector<std::string>& headers, TableRows rows) {
    report_table(out, headers, std::move(rows), cx.units);
}

// Appends `before`, the escaped text, `after`.
void wrap(std::string& out, std::string_view before, std::string_view text, std::string_view after) {
    // `before` and `after` go in as raw markup and may open or close tags; `text` alone is
    // escaped. Project data must therefore come in as `text`, or a name holding "<" or "&" would
    // break the markup.
    out += before;
    append_escaped(out, text);
    out += after;
}

// The cover and the sign-off table both print this string, so the two cannot show different
// versions.
std::string program_version() { return std::string(k_program) + " v" + k_version; }

}  // namespace

// ---------------------------------------------------------------- cover

void write_cover(std::string& out, const ReportContext& cx) {
    const ProjectInfo& info = cx.project.info;
    // The HTML reader searches the tags for the word "cover" and for "font-size:16pt": the first
    // centres the paragraphs and ends the cover with a page break, the second marks the project
    // name as large. Changing the class or the size here needs the same change there. The div
    // stays open until the last append of the function.
    wrap(out, "<div class='cover'><h1>LAPORAN PERHITUNGAN STRUKTUR</h1><p style='font-size:16pt'>",
         clean_control_chars(info.name), "</p>");
    wrap(out, "<p>", info.location, "</p>");
    wrap(out, "<p>", info.date, "</p><br>");
    // Company and engineer share one paragraph: this call opens it and ends with a line break, the
    // next one closes it.
    wrap(out, "<p>", info.company, "<br>");
    wrap(out, "", info.engineer, "</p>");
    // a failing design says so on its cover, as on every drawing sheet
    if (cx.design && !cx.design->failing.empty()) {
        out += "<p class='status-fail' style='color:#b03020;font-weight:bold;font-size:13pt'>";
        append_escaped(out, design_status_text(cx.design->failing));
        out += "</p>";
    }
    // The class "note" is also read from the tag by the HTML reader, which sets the note flag of
    // the paragraph.
    out += "<p class='note'>Disusun dengan bantuan ";
    out += program_version();
    out += "</p></div>";
}

// ---------------------------------------------------------------- sign-off

std::string document_number(std::string_view date) {
    std::string out = std::string(k_program_caps) + "-STR-";
    // Other characters of the date pass through unchanged, so spaces or month names would end up
    // in the number. An empty date leaves just the prefix with its closing hyphen.
    for (const char c : date)
        if (c != '-' && c != '/') out += c;
    return out;
}

// Writes three tables in a fixed order: document data, signatures, revisions. The contents marker
// follows them, so it stands after the sign-off and before whatever the caller appends next.
void write_sign_off(std::string& out, const ReportContext& cx) {
    const ProjectInfo& info = cx.project.info;
    out += "<h2>Lembar Pengesahan dan Kontrol Dokumen</h2>";
    // The status row applies the same test as the cover, a design present with a non-empty failing
    // list, so the two agree. With no design, or a design without failing members, it reads as a
    // document for review that takes effect once signed.
    table(out, cx, {"Uraian", "Keterangan"},
          {{"Judul dokumen", "Laporan Perhitungan Struktur — " + clean_control_chars(info.name)},
           {"Nomor dokumen", document_number(info.date)},
           {"Revisi", "0 (penerbitan pertama)"},
           {"Tanggal terbit", info.date},
           {"Perangkat lunak", program_version()},
           {"Status", cx.design && !cx.design->failing.empty()
                          ? design_status_text(cx.design->failing) + " — belum untuk pelaksanaan"
                          : std::string("Untuk ditinjau — berlaku setelah ditandatangani perencana berwenang")}});
    // The signature cells stay empty to be filled by hand, and just the designer's row carries the
    // document date. Rows have four cells to match the four headers.
    table(out, cx, {"Peran", "Nama / No. registrasi", "Tanda tangan", "Tanggal"},
          {{"Direncanakan", info.engineer + " " + info.reg_no, "", info.date},
           {"Diperiksa", info.checker, "", ""},
           {"Disetujui", info.owner, "", ""}});
    table(out, cx, {"Rev.", "Tanggal", "Uraian perubahan", "Oleh"},
          {{"0", info.date, "Penerbitan pertama", info.engineer}});
    // An HTML comment, so it shows nothing in a browser. The HTML reader finds no letter or digit
    // right after the "<", gets an empty tag name and passes over it.
    out += "<!--TOC-->";
}

// ---------------------------------------------------------------- symbols

void write_symbol_list(std::string& out, const ReportContext& cx) {
    out += "<h2>Daftar Simbol dan Singkatan</h2>";
    // the units column names SI units in both systems: no header holds one, nothing is converted
    table(out, cx, {"Simbol", "Arti", "Satuan"},
          {{"D, SD, L, Lr, W, E", "Beban mati, mati tambahan, hidup, hidup atap, angin, gempa", "kN, kN/m²"},
           {"Ss, S1, Fa, Fv", "Parameter percepatan batuan dasar dan koefisien situs", "g, -"},
           {"SDS, SD1", "Percepatan spektral desain periode pendek dan 1 detik", "g"},
           {"KDS, Ie, R, Ω0, Cd, ρ",
            "Kategori desain seismik, faktor keutamaan, modifikasi respons, kuat lebih, pembesaran defleksi, "
            "redundansi",
            "-"},
           {"Ta, Cu, T, Cs, V",
            "Periode pendekatan, koefisien batas atas, periode dipakai, koefisien respons seismik, geser dasar",
            "s, -, s, -, kN"},
           {"δxe, Δ, Δa, θ, Ax",
            "Perpindahan elastik, simpangan antar tingkat, batas simpangan, koefisien stabilitas, pembesaran torsi",
            "mm, -"},
           {"Mu, Vu, Tu, Pu", "Momen, geser, torsi, aksial terfaktor", "kNm, kN"},
           {"φMn, φVn, φPn, φTth", "Kuat rencana lentur, geser, aksial; ambang torsi", "kNm, kN"},
           {"ΣMnc / ΣMnb", "Rasio kolom kuat–balok lemah (≥ 1,2)", "-"},
           {"fc', fy, fyt, Fy", "Kuat tekan beton; leleh tulangan lentur, sengkang; leleh baja profil", "MPa"},
           {"N-rata", "Tahanan penetrasi standar rata-rata 30 m teratas", "pukulan/0,3 m"}});
}

// ---------------------------------------------------------------- chapter 1

namespace {

// Plain text, not markup: section 1.3 escapes these entries and lists them in the order given
// here.
constexpr const char* k_codes[] = {
    "SNI 1726:2019 — Tata cara perencanaan ketahanan gempa untuk struktur bangunan gedung dan nongedung",
    "SNI 1727:2020 — Beban desain minimum dan kriteria terkait untuk bangunan gedung dan struktur lain",
    "SNI 2847:2019 — Persyaratan beton struktural untuk bangunan gedung dan penjelasan",
    "SNI 1729:2020 — Spesifikasi untuk bangunan gedung baja struktural",
    "SNI 8460:2017 — Persyaratan perancangan geoteknik",
    "Peta Sumber dan Bahaya Gempa Indonesia (PuSGeN) / aplikasi Spektrum Respons Desain Indonesia (Kementerian PUPR)",
};

// Three outcomes: a dash with a remark when the seismic analysis is off, the table's name when
// `system_kind` has a row, and otherwise the text stored in the settings.
std::string seismic_system_text(const SeismicSettings& s) {
    if (!s.enabled) return "— (analisis gempa tidak diaktifkan)";
    const SeismicSystemRow* row = seismic_system_row(s.system_kind);
    return row ? row->name : s.system;
}

// Builds the rows of table 1.2 from the project and the level data of the context.
// `cx.level_names` is read with the index of `cx.levels`, so it must be at least as long.
TableRows description_rows(const ReportContext& cx) {
    const Project& p = cx.project;
    std::string levels;
    for (std::size_t k = 0; k < cx.levels.size(); ++k) {
        if (k > 0) levels += "; ";
        levels += cx.level_names[k];
        levels += ' ';
        levels += signed_fixed(cx.levels[k], 2);
    }
    // Adding a comparison counts 1 for a match and 0 otherwise. Frames with another role, such as
    // bracing, go into neither count but are still part of the printed element total, so beams
    // plus columns can be less than that total.
    std::size_t beams = 0, columns = 0;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const Role r = frame_role(p, f);
        beams += r == Role::Beam;
        columns += r == Role::Column;
    }
    // The lowest level is taken as the level of fixity and is not counted: five levels give four
    // storeys. The test for an empty list comes first because the subtraction is unsigned and
    // would wrap round to a huge number.
    const std::size_t storeys = cx.levels.empty() ? 0 : cx.levels.size() - 1;
    // The plan sizes are held at zero or more, so extents whose maximum lies below the minimum
    // print as zero instead of a negative length.
    return {
        {"Jumlah lantai (di atas taraf penjepitan)", std::to_string(storeys)},
        {"Tinggi total", fixed(cx.height, 2) + " m"},
        {"Dimensi denah (X × Y)",
         fixed(std::max(cx.x_max - cx.x_min, 0.0), 2) + " × " + fixed(std::max(cx.y_max - cx.y_min, 0.0), 2) + " m"},
        {"Elevasi lantai", levels},
        {"Sistem penahan gaya gempa", seismic_system_text(p.seismic)},
        {"Jumlah joint / elemen / pelat", std::to_string(p.joints.size()) + " / " + std::to_string(p.frames.size()) +
                                              " (" + std::to_string(beams) + " balok, " + std::to_string(columns) +
                                              " kolom) / " + std::to_string(p.areas.size())},
    };
}

}  // namespace

namespace {

// What the model holds besides beams and columns, as the analysis took it.
std::string modelled_elements_text(const Project& p) {
    // Areas of a kind other than wall, slab or deck are left out of the counts. `slab_shells`
    // counts the slabs and decks flagged as shells, so it cannot exceed `slabs`.
    std::size_t walls = 0, slabs = 0, slab_shells = 0;
    for (const PArea& a : p.areas) {
        if (a.kind == AreaKind::Wall) {
            ++walls;
        } else if (a.kind == AreaKind::Slab || a.kind == AreaKind::Deck) {
            ++slabs;
            slab_shells += a.shell;
        }
    }
    std::size_t braces = 0;
    for (std::size_t f = 0; f < p.frames.size(); ++f) braces += frame_role(p, f) == Role::Bracing;
    std::string t;
    // The wording hangs on the number of shell slabs. With 3 of 12 slabs flagged, the text says
    // that 3 of the 12 carry bending and the others pass their load to the beams; with none
    // flagged, it says that slabs are not modelled as bending elements.
    if (slab_shells == 0)
        t = "Pelat lantai berfungsi menyalurkan beban ke balok dan sebagai diafragma kaku bila ditandai; pelat tidak "
            "dimodelkan sebagai elemen pelat lentur.";
    else
        t = std::to_string(slab_shells) + " dari " + std::to_string(slabs) +
            " pelat dimodelkan sebagai elemen cangkang (shell) dan ikut memikul lentur; pelat lainnya menyalurkan "
            "beban ke balok.";
    // walls are always meshed as shells
    if (walls > 0)
        t += " " + std::to_string(walls) +
             " panel dinding geser dimodelkan sebagai elemen cangkang (shell) dan ikut memikul gaya lateral.";
    else
        t += " Tidak ada dinding geser pada model.";
    // Walls get a sentence in both cases, but braces are mentioned just when the model has some.
    // The later sentences start with a space because they are joined straight onto the text
    // before.
    if (braces > 0) t += " " + std::to_string(braces) + " batang bresing dimodelkan sebagai elemen rangka.";
    t += " Dinding pengisi dan elemen non-struktural lain tidak dimodelkan; beratnya masuk sebagai beban.";
    return t;
}

}  // namespace

void write_introduction(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    // The sentence is spread over two calls so that name and location are both escaped; the
    // paragraph opened here is closed by the next call.
    wrap(out, "<h3>1.1 Lingkup</h3><p>Laporan ini memuat perhitungan analisis dan desain struktur atas proyek <b>",
         p.info.name, "</b> di ");
    wrap(out, "", p.info.location,
         ". Lingkup: pemodelan struktur rangka 3D, pembebanan gravitasi, angin dan gempa, analisis struktur, desain "
         "elemen beton bertulang dan baja, serta pemeriksaan terhadap SNI yang berlaku.</p>");

    out += "<h3>1.2 Deskripsi struktur</h3>";
    table(out, cx, {"Uraian", "Nilai"}, description_rows(cx));

    out += "<h3>1.3 Peraturan acuan</h3><ul>";
    for (const char* c : k_codes) wrap(out, "<li>", c, "</li>");

    out +=
        "</ul><h3>1.4 Metode analisis</h3><p>Analisis linear elastik dengan metode kekakuan langsung: 6 derajat "
        "kebebasan per joint, elemen balok-kolom 3D, kondensasi statik untuk pelepasan ujung elemen, diafragma "
        "lantai kaku (master–slave), serta penyelesaian dengan faktorisasi LDLᵀ dan pemeriksaan keseimbangan "
        "untuk setiap kasus beban.";
    // This and the next optional sentence go into the paragraph of section 1.4, which is still
    // open; the sentence on modal analysis closes it. A further option belongs between these two
    // points and should start with a space.
    if (p.design.p_delta) out += " Efek P-Delta diperhitungkan dengan kekakuan geometrik dari 1,2D + 0,5L.";
    if (p.design.pattern_live)
        out +=
            " Beban hidup berpola (papan catur per panel pelat, berselang per lantai) dianalisis dan diselubungkan "
            "bersama beban hidup penuh.";
    out += " Analisis ragam memakai iterasi subruang; respons spektrum digabung dengan CQC.</p>";

    // Chooses the sentence on printed units and nothing else here. The tables receive the same
    // `cx.units` through `table`, so text and tables follow one setting.
    const bool mks = cx.units == DisplayUnits::MKS;
    // This text promises readers one sign rule for the whole report: compression positive in
    // print, although the analysis holds tension positive. Code that prints an axial force has to
    // turn the sign to keep that promise.
    out +=
        "<h3>1.5 Konvensi dan satuan</h3><p>Sumbu global X, Y horizontal dan Z ke atas. Sumbu lokal 1 sepanjang "
        "elemen; M3 adalah momen lentur arah kuat. Gaya aksial dicetak tekan positif (+) dan tarik negatif (−) di "
        "setiap tabel (analisis menghitungnya tarik positif).</p>";
    out += mks ? "<p>Satuan cetak: MKS (gaya tf, momen tf·m, tekanan kgf/m², tegangan kgf/cm²)."
               : "<p>Satuan cetak: SI (gaya kN, momen kNm, tekanan kN/m², tegangan MPa).";
    out += " Analisis dihitung dalam kN–m; 1 tf = 9,80665 kN.</p>";

    out +=
        "<h3>1.6 Asumsi dan batasan</h3><ul>"
        "<li>Struktur dianalisis linear elastik; kekakuan penampang beton memakai faktor retak.</li>"
        "<li>";
    // Appended without escaping, which holds as long as the function builds its text from fixed
    // words and counts and takes in no project names.
    out += modelled_elements_text(p);
    out +=
        "</li>"
        "<li>Butir yang tidak dapat diputuskan program dicantumkan sebagai 'verifikasi manual' ";
    // Two wordings are passed, one with "{}" as the place of the chapter number and one that names
    // the checklist without a number. Both must fit grammatically after the sentence begun above
    // and before the full stop below.
    append_chapter_ref(out, 9, "pada Bab {}", "pada daftar periksa kepatuhan SNI");
    out += ".</li></ul>";
}

// ---------------------------------------------------------------- chapter 2

namespace {

TableRow material_row(const Material& stored) {
    const Material m = analysis_material(stored);  // the derived constants, the project untouched
    // Stored stresses are in kN/m², so dividing by 1000 gives MPa: 25000 becomes 25. The modulus
    // in the returned row is converted the same way.
    const double strength = m.strength / 1000.0;   // MPa
    std::string equivalent, note;
    if (m.kind == MaterialKind::Concrete) {
        // Cube strength from fc' = 0,083·K: 25 MPa / 0,083 = 301,2, printed as K-301.
        equivalent = "≈ K-" + fixed(strength / 0.083, 0) + " (fc' = 0,083·K)";
        note = "otomatis: Ec = 4700√fc' (§19.2.2.1)";
    } else {
        // 1 MPa is about 10,197 kgf/cm², so a strength of 240 MPa prints as 2447 kg/cm². The note
        // on automatic values is set for steel; a kind that is neither concrete nor steel keeps an
        // empty note.
        equivalent = fixed(10.197 * strength, 0) + " kg/cm²";
        if (m.kind == MaterialKind::Steel) note = "otomatis: E = 200 000 MPa, fu = " + fixed(m.fu / 1000.0, 0) + " MPa";
    }
    // Must come after the branches above, because it replaces the automatic note when the planner
    // entered the values by hand.
    if (m.manual) note = "MANUAL (diisi perencana)";
    // Seven cells in the order of the headers of table 2.1; a change of the columns has to be made
    // in both places.
    return {m.name,
            std::string(enum_text(m.kind)),
            fixed(m.e / 1000.0, 0),
            fixed(m.unit_weight, 2),
            fixed(strength, 1),
            equivalent,
            note};
}

// 0 is ordinary and 1 intermediate; a value of 2 or more reads as special.
const char* ductility_text(std::uint8_t d) {
    return d == 0 ? "Biasa (SRPMB)" : d == 1 ? "Menengah (SRPMM)" : "Khusus (SRPMK)";
}

// Writes section 2.5 along one of two paths: without a usable layer, a statement that the soil
// data are missing, then an early return; with one, the layer table followed by the average and
// its site class.
void write_soil(std::string& out, const ReportContext& cx) {
    const SeismicSettings& s = cx.project.seismic;
    // The site class chosen in the settings, which the report names as the one used in the
    // analysis. The class worked out from the layers is `avg.site`; both are printed, so a
    // difference between them is visible.
    const std::string_view site = enum_text(s.input.site);
    out += "<h3>2.5 Data tanah dan kelas situs</h3>";
    const SoilAverage avg = soil_average(s.soil);
    // An average of zero is the sign from `soil_average` that no layer had both a positive
    // thickness and a positive N.
    if (avg.n_avg <= 0.0) {
        wrap(out, "<p><b>Data penyelidikan tanah belum dimasukkan.</b> Kelas situs ", site,
             " ditetapkan oleh perencana. Daya dukung pondasi memakai nilai pada ");
        append_chapter_ref(out, 7, "tabel pondasi (Bab {})", "tabel pondasi");
        out += " dan wajib disesuaikan dengan hasil penyelidikan tanah (SNI 8460:2017).</p>";
        return;
    }
    wrap(out, "<p>Sumber data: ", s.soil.source.empty() ? std::string_view("(belum diisi)") : s.soil.source, ".</p>");
    TableRows rows;
    double top = 0.0;
    for (const SoilLayer& l : s.soil.layers) {
        // `top` carries the depth reached so far: layers of 2 m and 3,5 m give the ranges 0 to 2
        // and 2 to 5,5. The rows show the layers as entered, while the average trims them at 30 m.
        // The lower bound on N keeps the division finite when N is zero.
        rows.push_back({fixed(top, 1) + " – " + fixed(top + l.thickness, 1), fixed(l.thickness, 2), fixed(l.nspt, 0),
                        fixed(l.thickness / std::max(l.nspt, 1e-9), 3)});
        top += l.thickness;
    }
    table(out, cx, {"Kedalaman (m)", "Tebal di (m)", "N-SPT", "di/Ni"}, std::move(rows));
    out += "<p>N-rata = Σdi / Σ(di/Ni) = " + fixed(avg.n_avg, 1) + " (kedalaman " + fixed(avg.depth, 1) +
           " m) → kelas situs <b>" + avg.site + "</b> (SNI 1726:2019 Tabel 5). Kelas situs dipakai dalam analisis: <b>";
    out += site;
    out += "</b>.</p>";
}

}  // namespace

// Divides the counted depth by the sum of thickness over N, which gives soft layers more weight
// than a plain mean. Example: 10 m with N 10 and 25 m with N 40 count as 10 m and 20 m, the ratios
// are 1 and 0,5, and 30 / 1,5 = 20, class SD.
SoilAverage soil_average(const SoilData& soil) {
    double total = 0.0, ratios = 0.0;
    for (const SoilLayer& l : soil.layers) {
        if (total >= 30.0) break;
        // Written as negated comparisons so that NaN is rejected too. A skipped layer adds no
        // depth, so deeper layers can still fill up the 30 m.
        if (!(l.thickness > 0.0) || !(l.nspt > 0.0)) continue;
        // The layer that crosses 30 m counts with just the part that is left.
        const double t = std::min(l.thickness, 30.0 - total);
        total += t;
        ratios += t / std::min(l.nspt, 100.0);
    }
    if (!(total > 0.0) || !(ratios > 0.0)) return {};
    const double n = total / ratios;
    // The limits themselves belong to SD: an N of exactly 50 is not yet SC and one of exactly 15
    // is not yet SE.
    return {n, total, n > 50.0 ? "SC" : n >= 15.0 ? "SD" : "SE"};
}

void write_design_criteria(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    const DesignPrefs& d = p.design;
    // One symbol for the main bars, used for the beam, column and slab diameters alike; stirrups
    // have their own.
    const std::string main = bar_symbol(d.rebar_main, d.fy_main);
    out += "<h3>2.1 Material</h3>";
    TableRows materials;
    for (const Material& m : p.materials) materials.push_back(material_row(m));
    table(out, cx, {"Material", "Jenis", "E (MPa)", "γ (kN/m³)", "fc' / Fy (MPa)", "Setara (MKS)", "Sifat"},
          std::move(materials));
    table(out, cx, {"Tulangan", "Nilai"},
          {{"Mutu tulangan lentur (SNI 2052:2017)", d.rebar_main + " · fy " + fixed(d.fy_main, 0) + " MPa · fu " +
                                                        fixed(rebar_fu(d.rebar_main, d.fy_main), 0) +
                                                        " MPa · Es 200 000 MPa"},
           {"Mutu sengkang", d.rebar_stirrup + " · fyt " + fixed(d.fy_stirrup, 0) + " MPa"},
           {"Selimut bersih balok / kolom / pelat",
            fixed(d.cover_beam, 0) + " / " + fixed(d.cover_column, 0) + " / " + fixed(d.cover_slab, 0) + " mm"},
           {"Diameter rencana balok / kolom / sengkang / pelat",
            main + fixed(d.d_beam, 0) + " / " + main + fixed(d.d_column, 0) + " / " + stirrup_symbol(d) +
                fixed(d.d_stirrup, 0) + " / " + main + fixed(d.d_slab, 0)},
           {"Tingkat daktilitas", ductility_text(d.ductility)}});

    out += "<h3>2.2 Mutu dan dimensi per penampang</h3>";
    table(out, cx, {"Penampang", "Bentuk", "Material", "Mutu (MPa)", "A (cm²)", "I33 (cm⁴)", "I22 (cm⁴)"},
          section_rows(p));

    out += "<h3>2.3 Faktor reduksi kekuatan dan kekakuan</h3>";
    // These factors are fixed text, not values read from the design settings. If a factor used in
    // the checks changes, this table has to be changed by hand.
    table(out, cx, {"Kondisi", "φ", "Pasal"},
          {{"Lentur, terkendali tarik", "0,90", "SNI 2847 §21.2"},
           {"Tekan, sengkang persegi (terkendali tekan)", "0,65", "SNI 2847 §21.2"},
           {"Geser dan torsi", "0,75", "SNI 2847 §21.2"},
           {"Geser hubungan balok-kolom SRPMK", "0,85", "SNI 2847 §21.2.4"},
           {"Baja: tekan, lentur, tarik leleh", "0,90", "SNI 1729 Bab E, F, D"},
           {"Baja: geser badan profil I (h/tw ≤ 2,24√(E/Fy))", "1,00 (lainnya 0,90)", "SNI 1729 §G2"}});
    // Unlike the table above, these factors come from the design preferences and follow the
    // project.
    out += "<p>Momen inersia penampang retak untuk analisis: balok " + fixed(d.crack_beam, 2) + " Ig, kolom " +
           fixed(d.crack_column, 2) + " Ig (SNI 2847 §6.6.3.1.1). Baja: K = " + fixed(d.steel_k, 2) +
           ", Lb/L = " + fixed(d.steel_lb, 2) + ".</p>";

    // The acceptance limits are fixed text as well and must be kept in step with the checks by
    // hand.
    out +=
        "<h3>2.4 Kriteria penerimaan</h3><ul>"
        "<li>Rasio kapasitas setiap elemen ≤ 1,0.</li>"
        "<li>Simpangan antar tingkat Δ ≤ Δa (SNI 1726 Tabel 20, dibagi ρ untuk rangka pemikul momen KDS D–F).</li>"
        "<li>Koefisien stabilitas θ ≤ 0,10 (tanpa P-Δ) dan ≤ θmaks.</li>"
        "<li>Partisipasi massa ragam ≥ 90% pada tiap arah.</li>"
        "<li>SRPMK: ΣMnc/ΣMnb ≥ 1,2; Vu ≤ φVn hubungan balok-kolom.</li>"
        "<li>Lendutan jangka panjang ≤ L/240 (SNI 2847 Tabel 24.2.2).</li></ul>";
    write_soil(out, cx);
}

// ---------------------------------------------------------------- chapter 3

namespace {

// Serves the beam, column and steel lists, whose types differ but share the members `name`,
// `section` and `members`. Rows are added to what `rows` already holds, so the three lists end up
// in one table.
template <class Type>
void append_type_rows(TableRows& rows, const Project& p, const std::vector<Type>& types, const char* kind) {
    for (const Type& t : types)
        rows.push_back({t.name, kind, section_name(p, t.section), format_index_ranges(t.members)});
}

}  // namespace

// Writes the model pictures, which need no design, then the table of member types, which does. The
// early returns near the end leave out section 3.3, so anything that must appear regardless
// belongs before them.
void write_structural_model(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    out += "<h3>3.1 Model 3D</h3>";
    out += svg_model_view(p, true, false, 0.0);
    out += "<h3>3.2 Denah per lantai</h3>";
    // with a design, the plans name each member by its mark
    Detailing scratch;
    // Stays empty without a design, and the plans are then drawn from the model alone.
    std::vector<std::string> marks;
    if (cx.design) {
        // `scratch` is lent to the call and declared outside this block, so it outlives the use of
        // `det`.
        const Detailing& det = detailing_of(p, *cx.design, scratch);
        // One mark per frame in frame order, so that a frame's index also finds its mark.
        for (std::size_t f = 0; f < p.frames.size(); ++f) marks.push_back(member_mark(det, f));
    }
    for (std::size_t k = 0; k < cx.levels.size(); ++k) {
        wrap(out, "<p><b>Denah ", cx.level_names[k], " (z = " + fixed(cx.levels[k], 2) + " m)</b></p>");
        out += svg_model_view(p, false, true, cx.levels[k], marks);
    }
    out += "<p class='note'>";
    // Two wordings again, here for the appendix: one has the place for its letter, the other
    // points to the model file instead.
    append_appendix_ref(out, 'A', "Koordinat joint, data elemen, dan data pelat lengkap tercantum pada Lampiran {}.",
                        "Koordinat joint, data elemen, dan data pelat lengkap tersimpan dalam berkas model.");
    out += "</p>";
    if (!cx.design) return;
    const MemberTypes& types = cx.design->types;
    // With no member types at all, the heading is left out too, rather than standing above an
    // empty table.
    if (types.beams.empty() && types.columns.empty() && types.steel.empty()) return;
    out += "<h3>3.3 Penamaan tipe elemen</h3>";
    TableRows rows;
    append_type_rows(rows, p, types.beams, "Balok beton");
    append_type_rows(rows, p, types.columns, "Kolom beton");
    append_type_rows(rows, p, types.steel, "Profil baja");
    table(out, cx, {"Tipe", "Jenis", "Penampang", "Nomor elemen"}, std::move(rows));
}

}  // namespace tavik
