/*
 * Builds the general notes as three lists of text lines and flows them in columns over one or more
 * sheets. Each list builder formats values from the project, and two of them also use the design
 * results when there are any; general_note_lists joins the lists and draw_general_notes splits
 * them into paragraphs at the empty lines. The leading blanks of a line are the only mark that
 * tells body text from a heading, so the builders and the drawing loop must keep to the same
 * convention. The development table takes its concrete strength from notes_concrete_strength and
 * its figures from development_length.
 */
#include "drawing/general_notes.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "detailing/development.hpp"
#include "drawing/sheet_frame.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace tavik {

namespace {

// The shortest decimal text that reads back as x: 8, 3, 5.5.
std::string shortest(double x) {
    // Infinities and NaN go through fixed. Below, a zero of either sign is replaced by plain 0.0,
    // since to_chars would write negative zero as "-0".
    if (!std::isfinite(x)) return fixed(x, 0);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x == 0.0 ? 0.0 : x);
    return std::string(buf, r.ptr);
}

// Widths count bytes, which equals characters for the plain digits passed here. A text already as
// wide as n comes back uncut, so a longer number shifts the rest of its row instead of losing
// digits.
std::string pad_left(std::string s, std::size_t n) { return s.size() < n ? std::string(n - s.size(), ' ') + s : s; }
std::string pad_right(std::string s, std::size_t n) { return s.size() < n ? s + std::string(n - s.size(), ' ') : s; }

// The three blanks do more than indent: draw_general_notes takes a line that starts with a blank
// as body text and sets it smaller, with a smaller line step.
void body(std::vector<std::string>& list, std::string_view text) { list.push_back("   " + std::string(text)); }

// The design status while a check fails, its kinds wrapped at the commas into lines of about
// 56 characters, and that the drawings are not for construction yet; nothing when all pass.
std::vector<std::string> status_note(const DesignResults* d) {
    // Without design results the status is empty, just as when nothing fails, and no paragraph is
    // made.
    const std::string status = d ? design_status_text(d->failing) : std::string();
    if (status.empty()) return {};
    std::vector<std::string> out{"STATUS DESAIN: DESAIN BELUM LULUS"};
    std::string line;
    // The text after the prefix is the list of failing kinds. The literal must match the start of
    // design_status_text byte for byte, dash included, because size() counts bytes; substr throws
    // if the status is shorter than the prefix.
    std::string_view rest = std::string_view(status).substr(std::string_view("DESAIN BELUM LULUS — ").size());
    while (!rest.empty()) {
        const auto comma = rest.find(", ");
        // The comma stays with the part before it and the blank after it is dropped: "a, b" gives
        // "a," and then "b". The last part has no comma and takes all that remains.
        const std::string_view part = rest.substr(0, comma == std::string_view::npos ? rest.size() : comma + 1);
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 2);
        // Counts characters, not bytes, with 1 for the joining blank. A full line is written out
        // before the part is added; the test for an empty line lets a single part longer than 56
        // stand alone uncut.
        if (!line.empty() && utf8_chars(line) + 1 + utf8_chars(part) > 56) {
            body(out, line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(part);
    }
    if (!line.empty()) body(out, line);
    body(out, "Gambar belum untuk pelaksanaan sampai semua");
    body(out, "pemeriksaan lulus (lihat laporan Bab 10)");
    // The empty line closes the paragraph; without it the status would run into "1. PERATURAN" and
    // be drawn as one block with it.
    out.emplace_back();
    return out;
}

std::vector<std::string> list_a(const Project& p, const DesignResults* design) {
    std::vector<std::string> a = status_note(design);
    a.emplace_back("1. PERATURAN");
    for (const char* code :
         {"SNI 2847:2019 Persyaratan beton struktural untuk bangunan gedung",
          "SNI 1726:2019 Tata cara perencanaan ketahanan gempa", "SNI 1727:2020 Beban desain minimum",
          "SNI 1729:2020 Spesifikasi bangunan gedung baja struktural", "SNI 2052:2017 Baja tulangan beton",
          "SNI 8460:2017 Persyaratan perancangan geoteknik"})
        body(a, code);
    a.emplace_back();
    a.emplace_back("2. MATERIAL");
    std::string concretes;
    for (const Material& m : p.materials) {
        if (m.kind != MaterialKind::Concrete) continue;
        if (!concretes.empty()) concretes += "; ";
        // Strengths are divided by 1000 to print MPa, so a stored 25000 reads "25 MPa".
        concretes += m.name + " fc' = " + fixed(m.strength / 1000.0, 0) + " MPa";
    }
    body(a, "Beton: " + concretes);
    const DesignPrefs& d = p.design;
    // slabs and walls are designed at the main bars' fy: their bars are of that grade
    body(a, "Tulangan utama balok, kolom, pelat dan dinding: " + d.rebar_main + " (fy = " + fixed(d.fy_main, 0) +
                " MPa), ditulis " + bar_symbol(d.rebar_main, d.fy_main));
    body(a, "Sengkang dan kait silang: " + d.rebar_stirrup + " (fy = " + fixed(d.fy_stirrup, 0) + " MPa), ditulis " +
                stirrup_symbol(d));
    // %%c is the CAD text code for the diameter sign. It counts as three characters when the
    // column width is measured.
    body(a, "Notasi: D = ulir (BjTS), %%c = polos (BjTP)");
    a.emplace_back();
    a.emplace_back("3. SELIMUT BETON BERSIH (SNI 2847 20.6.1)");
    body(a, "Balok " + fixed(d.cover_beam, 0) + " mm; kolom " + fixed(d.cover_column, 0) + " mm; pelat " +
                fixed(d.cover_slab, 0) + " mm");
    // This cover is fixed text, unlike the three above, which come from the design preferences.
    body(a, "Pondasi dicor langsung di atas tanah 75 mm");
    a.emplace_back();
    a.emplace_back("4. BEBAN RENCANA (SNI 1727)");
    std::vector<std::pair<std::string, double>> loads;
    for (const PCase& c : p.cases)
        for (const AreaLoad& l : c.area_loads) {
            // A load is a repeat only if both case name and value agree, so one case with 2.50 and
            // 4.00 gets two lines while many slabs with the same 2.50 share one. Order is that of
            // first appearance.
            const bool seen = std::any_of(loads.begin(), loads.end(), [&](const auto& e) {
                return e.first == c.name && std::abs(e.second - l.value) < 1e-6;
            });
            if (!seen) loads.emplace_back(c.name, l.value);
        }
    // At most the first eight distinct loads are printed, which bounds the height of this
    // paragraph.
    for (std::size_t k = 0; k < std::min<std::size_t>(loads.size(), 8); ++k)
        body(a, loads[k].first + ": " + fixed(loads[k].second, 2) + " kN/m2");
    body(a, "Berat sendiri dihitung otomatis (beton 24 kN/m3)");
    return a;
}

std::vector<std::string> list_b(const Project& p, const DesignResults* d) {
    std::vector<std::string> b{"5. GEMPA (SNI 1726)"};
    const SeismicSettings& s = p.seismic;
    if (s.enabled) {
        const fea::SeismicInput& in = s.input;
        // The site values are derived here from the seismic input, so the printed SDS, SD1, KDS
        // and Ie follow the current settings.
        const fea::SiteCoefficients c = fea::site_coefficients(in);
        body(b, "Ss = " + fixed(in.ss, 2) + " g, S1 = " + fixed(in.s1, 2) + " g, kelas situs " +
                    std::string(enum_text(in.site)));
        body(b, "SDS = " + fixed(c.sds, 3) + " g, SD1 = " + fixed(c.sd1, 3) + " g, KDS " + std::string(1, c.sdc));
        body(b, "Kategori risiko " + std::string(enum_text(in.risk)) + ", Ie = " + fixed(c.ie, 2));
        // R, Ω0 and Cd of the system's row; a label of no row keeps the entered values
        const SeismicSystemRow* row = seismic_system_row(s.system_kind);
        const double r = row ? row->r : in.r, omega0 = row ? row->omega0 : in.omega0, cd = row ? row->cd : in.cd;
        body(b, "Sistem: " + s.system + " (R = " + shortest(r) + ", Omega0 = " + shortest(omega0) +
                    ", Cd = " + shortest(cd) + ")");
        body(b, "rho = " + fixed(in.rho, 1) + "; analisis " +
                    (s.response_spectrum ? "respons spektrum (diskalakan ke 100% V statik)" : "statik ekivalen"));
    } else {
        body(b, "Tidak ditinjau dalam model ini");
    }
    b.emplace_back();
    b.emplace_back("6. TANAH DAN PONDASI");
    const double qa = p.design.qa_default;
    // The remark that the value is an assumption depends on the number alone: any qa within 0.01
    // of 150 gets it, whoever entered it.
    body(b, "Daya dukung izin qa = " + fixed(qa, 0) + " kPa" +
                (std::abs(qa - 150.0) < 0.01 ? " (ASUMSI - ganti dengan hasil penyelidikan tanah)" : ""));
    std::string footing_qa;
    // Holds the last value printed, so a run of equal neighbours appears once: 150, 150, 200 gives
    // "150, 200". It stays unset when every foundation is on piles, and then the line is left out.
    std::optional<double> last;
    for (const Foundation& f : p.foundations) {
        if (f.pile) continue;
        if (last && *last == f.qa) continue;
        last = f.qa;
        if (!footing_qa.empty()) footing_qa += ", ";
        footing_qa += fixed(f.qa, 0);
    }
    if (last) body(b, "qa tipe pondasi: " + footing_qa + " kPa");
    body(b, "Dasar pondasi di atas tanah asli yang dipadatkan, lantai kerja 50 mm");
    b.emplace_back();
    b.emplace_back("7. PANJANG PENYALURAN DAN SAMBUNGAN LEWATAN (mm)");
    // The same fc and fy go into the caption and into every row, so the table always states the
    // strengths it was worked out for.
    const double fc = notes_concrete_strength(p), fy = p.design.fy_main;
    body(b, "fc' = " + fixed(fc, 0) + " MPa, fy = " + fixed(fy, 0) + " MPa (SNI 2847 25.4.2.3, 25.4.3.1, 25.5.2)");
    body(b, "D      ld bawah   ld atas   ldh kait 90   lewatan B atas");
    std::vector<double> sizes = d ? bar_sizes_used(*d) : std::vector<double>{};
    // Covers both a missing design and a design that yields no bar sizes, so the table is never
    // left without rows.
    if (sizes.empty()) sizes = {10.0, 13.0, 16.0, 19.0, 22.0, 25.0};
    for (double db : sizes) b.push_back(development_length_row(db, fy, fc));
    body(b, "Tulangan atas = tulangan horizontal dengan beton > 300 mm di bawahnya");
    return b;
}

// All of this is fixed text that takes nothing from the project, so a change to a detailing rule
// elsewhere has to be carried over here by hand.
std::vector<std::string> list_c() {
    std::vector<std::string> c{"8. DETAIL TULANGAN"};
    for (const char* t :
         {"Kait standar 90 derajat: perpanjangan 12db; kait 180: 4db >= 65 mm",
          "Sengkang dan sengkang ikat: kait gempa 135 derajat, 6db >= 75 mm",
          "Sambungan lewatan balok tidak di HBK dan tidak dalam 2h dari muka kolom",
          "Sambungan lewatan kolom di setengah tinggi tengah kolom",
          "Spasi bersih tulangan >= max(25 mm, db, 4/3 agregat)", "Sengkang pertama 50 mm dari muka tumpuan"})
        body(c, t);
    c.emplace_back();
    c.emplace_back("9. PELAKSANAAN");
    for (const char* t :
         {"Ukuran dalam mm, elevasi dalam m, kecuali disebut lain",
          "Ukuran harus dicek di lapangan sebelum pelaksanaan",
          "Gambar ini dibaca bersama laporan perhitungan struktur", "Perubahan harus disetujui perencana struktur",
          "Bekisting dibongkar setelah beton mencapai kuat yang cukup"})
        body(c, t);
    c.emplace_back();
    c.emplace_back("10. LEGENDA");
    for (const char* t : {"Garis titik-strip: as grid", "Garis putus: balok di bawah pelat", "Arsir: kolom terpotong",
                          "B / A: tulangan bawah / atas pelat", "P / PG: pondasi telapak / gabungan"})
        body(c, t);
    return c;
}

// Scales text heights, line steps and the column width together, so that smaller paper keeps the
// same proportions: body text of 3.5 becomes 2.52 on A3.
double text_factor() {
    switch (current_paper()) {
        case Paper::A3:
            return 0.72;
        case Paper::A2:
            return 0.85;
        default:
            return 1.0;
    }
}

}  // namespace

double notes_concrete_strength(const Project& p) {
    // the weakest concrete the members are made of: one table then holds for every member
    double used = std::numeric_limits<double>::infinity();
    // Passes over an index outside the material list, any material that is not concrete, and a
    // strength of zero or less, which would otherwise win the minimum.
    const auto take = [&](std::size_t material) {
        if (material < p.materials.size() && p.materials[material].kind == MaterialKind::Concrete &&
            p.materials[material].strength > 0.0)
            used = std::min(used, p.materials[material].strength / 1000.0);
    };
    for (const PFrame& f : p.frames)
        if (f.section < p.sections.size()) take(p.sections[f.section].material);
    for (const PArea& a : p.areas)
        if (a.slab < p.slab_types.size()) take(p.slab_types[a.slab].material);
    // Still infinite means that no frame or area gave a usable concrete; only then do the bare
    // materials count.
    if (std::isfinite(used)) return used;
    double fc = 20.0;
    for (const Material& m : p.materials)
        if (m.kind == MaterialKind::Concrete) fc = std::max(fc, m.strength / 1000.0);
    return fc;
}

// Mind the argument order: this function takes fy before fc, development_length takes fc before
// fy. All are doubles, so the compiler won't notice a swap.
double hook_length(double db, double fy, double fc) { return development_length(db, fc, fy).ldh; }

std::string development_length_row(double db, double fy, double fc) {
    const DevelopmentLength l = development_length(db, fc, fy);
    // Fixed widths keep the figures of successive rows under one another, so a width changed here
    // needs the caption line in list_b changed too. The leading blanks make the row body text, as
    // body does.
    return "   D" + pad_right(fixed(db, 0), 4) + " " + pad_left(fixed(l.ld, 0), 8) + " " +
           pad_left(fixed(l.ld_top, 0), 9) + " " + pad_left(fixed(l.ldh, 0), 12) + " " +
           pad_left(fixed(l.lap_top, 0), 15);
}

std::vector<std::vector<std::string>> general_note_lists(const Project& p, const DesignResults* d) {
    return {list_a(p, d), list_b(p, d), list_c()};
}

void draw_general_notes(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const PaperSize& paper = paper_size();
    const double W = paper.width, H = paper.height, f = text_factor();
    // The title block comes first because it returns the x origin of its sheet, from which the
    // columns are placed.
    double x0 = draw_title_block(doc, "CATATAN UMUM", 1.0).first;
    const double y0 = H - 15.0 - 6.0, bottom = 75.0 + 4.0;

    std::vector<std::vector<std::string>> paragraphs;
    for (const std::vector<std::string>& list : general_note_lists(b.project, b.design)) {
        std::vector<std::string> cur;
        for (const std::string& line : list) {
            if (line.empty()) {
                if (!cur.empty()) paragraphs.push_back(std::move(cur));
                // A moved-from vector has unspecified contents, so it is cleared before the next
                // paragraph is collected.
                cur.clear();
            } else {
                cur.push_back(line);
            }
        }
        // The last paragraph of a list has no empty line after it and is stored here. Paragraphs
        // therefore never span two lists and are never empty.
        if (!cur.empty()) paragraphs.push_back(std::move(cur));
    }
    std::size_t widest = 0;
    for (const auto& para : paragraphs)
        for (const std::string& line : para) widest = std::max(widest, utf8_chars(line));
    // Estimates a character as 0.6 of the body text height and adds 8 between columns. With 60
    // characters at factor 1 that is 134; a text width of 801 then holds 5 columns at a pitch of
    // 160.2. At least one column is kept, however long the widest line.
    const double column_w = 0.6 * double(widest) * 3.5 * f + 8.0, text_w = W - 40.0;
    const std::size_t n = std::max<std::size_t>(1, std::size_t(std::floor(text_w / column_w)));
    const double pitch = text_w / double(n);

    double left = x0 + 25.0, y = y0;
    std::size_t column = 0, sheet = 1;
    for (const auto& para : paragraphs) {
        // Height of one heading, the remaining body lines and the gap below: 5 lines at factor 1
        // need 8.5 + 24 + 6 = 38.5. It relies on each paragraph having its heading first and no
        // other, and on the steps used in the drawing loop below. An empty paragraph would make
        // size() - 1 wrap round.
        const double need = 8.5 * f + double(para.size() - 1) * 6.0 * f + 6.0 * f;
        // Paragraphs are not split: one that doesn't fit moves whole to the next column. At the
        // top of a column the test is skipped, so a paragraph taller than a column is placed there
        // instead of leaving the column empty.
        if (y < y0 - 1e-6 && y - need < bottom) {
            ++column;
            y = y0;
            if (column >= n) {
                ++sheet;
                // Each further sheet has its own origin, so left must be reset with it before x is
                // computed.
                x0 = draw_title_block(doc, "CATATAN UMUM (" + std::to_string(sheet) + ")", 1.0).first;
                left = x0 + 25.0;
                column = 0;
            }
        }
        const double x = left + double(column) * pitch;
        for (std::size_t k = 0; k < para.size(); ++k) {
            std::string text = para[k];
            // Names from the project may hold line breaks. Each entry was counted as one line
            // above, so a break becomes a blank.
            std::replace(text.begin(), text.end(), '\n', ' ');
            const bool heading = !text.empty() && text[0] != ' ';
            add_entity(doc, "S-TEXT", ent::Text{std::move(text), x, y, (heading ? 5.0 : 3.5) * f, 0, TextAlign::Left});
            y -= (heading ? 8.5 : 6.0) * f;
        }
        y -= 6.0 * f;
    }
}

}  // namespace tavik
