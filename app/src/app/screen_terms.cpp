/*
 * Translates finished Indonesian texts into English for the screen by replacing known phrases from
 * a fixed table. In Indonesian the text passes through unchanged. In English it is scanned once
 * from left to right: at the start of each word the phrases are tried from longest to shortest,
 * the first that fits is written in English, and what matches nothing is copied byte by byte.
 * Matching is case-sensitive, so capitalised and lower-case forms need their own entries. The
 * sorted copy of the table is built on first use and shared by later calls.
 */
#include "app/screen_terms.hpp"

#include "base/text.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tavik {
namespace {

// clang-format off
constexpr TermPair k_terms[] = {
    // the global checks
    {"Sistem penahan gaya seismik", "Seismic force-resisting system"},
    {"Kategori desain seismik (KDS)", "Seismic design category (SDC)"},
    {"Kesesuaian sistem gempa dengan material rangka", "Seismic system matches the frame material"},
    {"sistem sesuai material", "system matches the material"},
    {"Tingkat daktilitas vs KDS", "Ductility level vs SDC"},
    {"Periode fundamental arah", "Fundamental period, direction"},
    {"Geser dasar statik V arah", "Static base shear V, direction"},
    {"Partisipasi massa ragam", "Modal mass participation"},
    {"analisis modal tidak dijalankan", "modal analysis not run"},
    {"Analisis respons spektrum", "Response spectrum analysis"},
    {"wajib untuk KDS D–F / tak beraturan", "required for SDC D–F / irregular"},
    {"Skala geser dasar", "Base shear scaling"},
    {"faktor skala", "scale factor"},
    {"Simpangan antar tingkat", "Storey drift"},
    {"tidak ada hasil", "no results"},
    {"Koefisien stabilitas θ arah", "Stability coefficient θ, direction"},
    {"Ketidakberaturan kekakuan tingkat lunak arah", "Soft-storey stiffness irregularity, direction"},
    {"Ketidakberaturan torsi arah", "Torsional irregularity, direction"},
    {"Ketidakberaturan berat (massa)", "Weight (mass) irregularity"},
    {"Ketidakberaturan geometri vertikal", "Vertical geometric irregularity"},
    {"Ketidakberaturan sudut dalam", "Re-entrant corner irregularity"},
    {"Ketidakberaturan diskontinuitas diafragma", "Diaphragm discontinuity irregularity"},
    {"Ketidakberaturan pergeseran tegak lurus bidang", "Out-of-plane offset irregularity"},
    {"Ketidakberaturan sistem non-paralel", "Non-parallel system irregularity"},
    {"Ketidakberaturan diskontinuitas arah bidang", "In-plane discontinuity irregularity"},
    {"Ketidakberaturan tingkat lemah (kuat lateral)", "Weak-storey (lateral strength) irregularity"},
    {"dihitung setelah desain", "computed after design"},
    {"Ketidakberaturan yang dilarang", "Prohibited irregularities"},
    {"Batas tinggi tingkat lemah ekstrem (5b)", "Height limit of an extreme weak storey (5b)"},
    {"Kenaikan 25 % gaya kolektor dan sambungan diafragma", "25 % increase of collector and diaphragm connection forces"},
    {"Prosedur analisis untuk struktur tidak beraturan", "Analysis procedure for irregular structures"},
    {"hanya statik ekivalen", "equivalent static only"},
    {"Anggapan diafragma kaku", "Rigid diaphragm assumption"},
    {"diafragma kaku dengan ketidakberaturan H2/H3", "rigid diaphragm with irregularity H2/H3"},
    {"Faktor redundansi ρ", "Redundancy factor ρ"},
    {"Eksentrisitas tak terduga 5%", "Accidental eccentricity 5%"},
    {"Pembesaran torsi tak terduga Ax arah", "Accidental torsion amplification Ax, direction"},
    {"Kombinasi arah ortogonal 100% + 30%", "Orthogonal combination 100% + 30%"},
    {"Analisis gempa", "Seismic analysis"},
    {"tidak diaktifkan", "not enabled"},
    {"Gaya diafragma Fpx dan geser bidang pelat", "Diaphragm force Fpx and slab in-plane shear"},
    {"Elemen kolektor dinding geser", "Shear-wall collector elements"},
    {"tidak dipakai", "not used"},
    {"dipakai", "used"},
    {"tidak ada", "none"},
    {"ada", "present"},
    {"rasio", "ratio"},
    {"pada", "at"},
    {"ragam", "modes"},
    {"arah", "direction"},
    {"maks", "max"},
    {"T hitung", "T computed"},
    // the member design
    {"Tumpuan I", "Support I"},
    {"Tumpuan J", "Support J"},
    {"Lapangan", "Midspan"},
    {"As perlu atas/bawah", "As req. top/bottom"},
    {"As perlu", "As req."},
    {"envelope kombinasi", "combination envelope"},
    {"kombinasi kritis", "governing combination"},
    {"kompatibilitas regangan", "strain compatibility"},
    {"kontur beban", "load contour"},
    {"h − selimut − ds − db/2", "h − cover − ds − db/2"},
    {"terbesar dari lentur, geser dan torsi", "largest of flexure, shear and torsion"},
    {"terbesar dari semua pemeriksaan", "largest of all checks"},
    {"tanpa sengkang", "no stirrups"},
    {"Pengekangan Ash", "Confinement Ash"},
    {"Geser Ve", "Shear Ve"},
    {"Geser", "Shear"},
    {"Kelangsingan", "Slenderness"},
    {"Daerah lo", "Zone lo"},
    {"selain itu", "otherwise"},
    {"kombinasi", "combination"},
    {"Tabel", "Table"},
    {"TIDAK memenuhi", "FAILS"},
    {"memenuhi", "OK"},
    {"Rasio", "Ratio"},
    {"Tulangan", "Bars"},
    {"Sengkang", "Stirrups"},
    {"kaki", "legs"},
    {"selimut", "cover"},
};
// clang-format on

bool word_char(char c) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there and fail the last test.
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so θ or ρ is part of a word and no match can begin in
    // the middle of a multi-byte character. A dash or dot outside ASCII counts the same way.
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b >= 0x80;
}

// The table's phrases, longest first, so that "tidak ada" wins over "ada".
const std::vector<TermPair>& by_length() {
    // A function-local static is built once, on the first call, and is safe to initialise from
    // several threads. The copied pairs hold pointers to string literals, which live as long as
    // the program.
    static const std::vector<TermPair> sorted = [] {
        std::vector<TermPair> v(std::begin(k_terms), std::end(k_terms));
        std::stable_sort(v.begin(), v.end(), [](const TermPair& a, const TermPair& b) {
            // Lengths are in bytes, which is enough here: a phrase that begins with another one is
            // longer in bytes as well. Thus "TIDAK memenuhi" is tried before "memenuhi" and "Geser
            // dasar statik V arah" before "Geser".
            return std::string_view(a.id).size() > std::string_view(b.id).size();
        });
        return v;
    }();
    return sorted;
}

}  // namespace

// The span views the static table in its written order, not the sorted copy.
std::span<const TermPair> screen_terms() { return k_terms; }

std::string screen_text(std::string_view text) {
    if (!english()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Looks back in the source text, not in the output, so an English replacement has no
        // effect on where the next word starts.
        const bool at_start = i == 0 || !word_char(text[i - 1]);
        const TermPair* hit = nullptr;
        if (at_start)
            for (const TermPair& t : by_length()) {
                const std::string_view id(t.id);
                // substr stops at the end of the text, so a phrase longer than what is left
                // compares unequal.
                if (text.substr(i, id.size()) != id) continue;
                // The end check keeps "ada" from matching inside "adalah". A phrase ending in a
                // sign, such as "(KDS)" or "5%", needs no boundary after it.
                const std::size_t end = i + id.size();
                // a phrase ending in a letter stands as a whole word
                if (end < text.size() && word_char(id.back()) && word_char(text[end])) continue;
                hit = &t;
                break;
            }
        if (!hit) {
            // One byte at a time still keeps multi-byte characters whole, since their remaining
            // bytes are copied by the following rounds.
            out += text[i++];
            continue;
        }
        out += hit->en;
        // Moves on by the Indonesian length, so the English text is not scanned again. Table
        // phrases must not be empty: the position would stay where it is and the loop would not
        // end. "Geser dasar statik V arah X" becomes "Static base shear V, direction X".
        i += std::string_view(hit->id).size();
    }
    return out;
}

}  // namespace tavik
