/*
 * Turns an English reader message into Indonesian by successive replacements on a copy; for
 * English the copy is returned untouched. Line and column places go first, then the missing-target
 * sentences, then the whole JSON phrases. What is left is cut at the first ", expected ", so that
 * the words for what was found and the words for what was wanted are looked up in separate tables
 * and joined again with ", seharusnya ". Text that matches none of these patterns passes through
 * unchanged.
 */
#include "io/read_error_text.hpp"

#include <cstddef>
#include <utility>

namespace tavik {

namespace {

struct Phrase {
    std::string_view en, id;
};

// The JSON reader's faults, whole.
constexpr Phrase k_json[] = {
    {"EOF while parsing a value", "berkas berakhir di tengah sebuah nilai"},
    {"EOF while parsing a list", "berkas berakhir di tengah sebuah daftar"},
    {"EOF while parsing an object", "berkas berakhir di tengah sebuah objek"},
    {"EOF while parsing a string", "berkas berakhir di tengah sebuah teks"},
    {"trailing characters", "ada karakter lebih sesudah akhir data"},
    {"expected value", "nilai tidak ditemukan"},
    {"expected ident", "kata kunci tidak dikenal"},
    {"recursion limit exceeded", "susunan bertingkat terlalu dalam"},
    {"expected `,` or `]`", "seharusnya `,` atau `]`"},
    {"expected `,` or `}`", "seharusnya `,` atau `}`"},
    {"trailing comma", "koma berlebih"},
    {"key must be a string", "kunci harus berupa teks"},
    {"expected `:`", "seharusnya `:`"},
    {"invalid unicode code point", "titik kode Unicode tidak sah"},
    {"control character (\\u0000-\\u001F) found while parsing a string",
     "karakter kendali (\\u0000-\\u001F) di dalam teks"},
    {"invalid escape", "urutan escape tidak sah"},
    {"lone leading surrogate in hex escape", "surrogate tunggal pada escape heksadesimal"},
    {"unexpected end of hex escape", "escape heksadesimal terpotong"},
    {"invalid number", "angka tidak sah"},
    {"number out of range", "angka di luar rentang"},
    {"duplicate key ", "kunci ganda "},
};

// The record reader's words before ", expected ".
constexpr Phrase k_found[] = {
    {"invalid type: ", "jenis nilai salah: "},
    {"invalid value: ", "nilai tidak sah: "},
    {"invalid length ", "panjang tidak sah "},
    {"missing field ", "kunci tidak ada: "},
    {"unknown variant ", "varian tidak dikenal: "},
    {"not a valid variant", "bukan varian yang sah"},
    {"floating point `", "bilangan pecahan `"},
    {"integer `", "bilangan bulat `"},
    {"string \"", "teks \""},
    {"salah: sequence", "salah: daftar"},
    {"salah: map", "salah: objek"},
    {"sah: sequence", "sah: daftar"},
    {"sah: map", "sah: objek"},
};

// What was expected, after ", expected ".
constexpr Phrase k_wanted[] = {
    {"usize", "bilangan bulat tak bertanda (usize)"},
    {"f64", "angka (f64)"},
    {"u8", "bilangan bulat 0 sampai 255 (u8)"},
    {"a boolean", "true atau false"},
    {"a string", "teks"},
    {"a sequence", "daftar"},
    {"an array of length ", "daftar sepanjang "},
    {"struct ", "objek "},
    {"one of ", "salah satu dari "},
    {" or ", " atau "},
};

// Leaves `end` on the first character after the run of ASCII digits that starts at `at`. With no
// digit there, or with `at` past the text, it returns false and `end` equals `at`.
bool digits_at(std::string_view s, std::size_t at, std::size_t& end) {
    end = at;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    return end > at;
}

// What a stored index points at, in the reference check's "joint 18 does not exist (18 joints)".
struct Target {
    // Singular and plural are both kept in English because the count may be "(1 joint)" or "(18
    // joints)"; the Indonesian word serves for both.
    std::string_view en, en_many, id;
};
constexpr Target k_targets[] = {
    {"slab type", "slab types", "tipe pelat"},
    {"foundation", "foundations", "fondasi"},
    {"material", "materials", "material"},
    {"section", "sections", "penampang"},
    {"joint", "joints", "joint"},
    {"frame", "frames", "batang"},
    {"area", "areas", "area"},
};

// "<target> N does not exist" and its " (M <targets>)" in Indonesian, wherever they stand.
void translate_missing_targets(std::string& out) {
    constexpr std::string_view gone = " does not exist", gone_id = " tidak ada";
    for (std::size_t at = out.find(gone); at != std::string::npos; at = out.find(gone, at + 1)) {
        // Walks back over the number: in "joint 18 does not exist", `at` is 8 and `n` stops at 6,
        // so `before` is "joint".
        std::size_t n = at;
        while (n > 0 && out[n - 1] >= '0' && out[n - 1] <= '9') --n;
        // The phrase is left in English when no number precedes it, or when no space separates
        // that number from a word.
        if (n == at || n == 0 || out[n - 1] != ' ') continue;
        const std::string_view before = std::string_view(out).substr(0, n - 1);
        const Target* t = nullptr;
        for (const Target& c : k_targets)
            if (before.ends_with(c.en) &&
                (before.size() == c.en.size() || before[before.size() - c.en.size() - 1] == ' ')) {
                t = &c;
                break;
            }
        if (!t) continue;
        const std::size_t start = before.size() - t->en.size();
        // Built as a string of its own before `out` is changed, because `before` is a view into
        // `out` and the replacement invalidates it.
        std::string place = std::string(t->id) + " " + out.substr(n, at - n) + std::string(gone_id);
        std::size_t end = at + gone.size();
        // the count of the list after it: " (18 joints)", " (1 joint)"
        std::size_t m_end = 0;
        // The tests run left to right: `m_end` is usable as a position only once `digits_at` has
        // succeeded.
        if (out.compare(end, 2, " (") == 0 && digits_at(out, end + 2, m_end) && out.compare(m_end, 1, " ") == 0) {
            const std::string_view rest = std::string_view(out).substr(m_end + 1);
            for (const std::string_view word : {t->en_many, t->en})
                if (rest.starts_with(word) && rest.substr(word.size()).starts_with(")")) {
                    place += " (" + out.substr(end + 2, m_end - end - 2) + " " + std::string(t->id) + ")";
                    // Moves past the space, the word and the closing bracket. For "joint 18 does
                    // not exist (18 joints)", `m_end` is 27 and the new end is 27 + 1 + 6 + 1 =
                    // 35, the whole text, which becomes "joint 18 tidak ada (18 joint)".
                    end = m_end + 1 + word.size() + 1;
                    break;
                }
        }
        out.replace(start, end - start, place);
        // The replacement can be shorter than what it replaced, so the search resumes from its
        // start rather than from the old position.
        at = start;
    }
}

}  // namespace

std::string read_error_text(std::string_view reason, Lang lang) {
    std::string out(reason);
    if (lang == Lang::En) return out;
    // " at line N column M", wherever the place is given
    constexpr std::string_view line = " at line ", column = " column ";
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
        std::size_t n_end = 0, m_end = 0;
        if (!digits_at(out, at + line.size(), n_end) || out.compare(n_end, column.size(), column) != 0 ||
            !digits_at(out, n_end + column.size(), m_end))
            continue;
        const std::string place = " pada baris " + out.substr(at + line.size(), n_end - at - line.size()) + " kolom " +
                                  out.substr(n_end + column.size(), m_end - n_end - column.size());
        out.replace(at, m_end - at, place);
    }
    translate_missing_targets(out);
    // Runs on the uncut text, since several of these phrases themselves contain "expected".
    for (const Phrase& p : k_json) replace_all(out, p.en, p.id);
    constexpr std::string_view expected = ", expected ";
    const std::size_t cut = out.find(expected);
    std::string head = out.substr(0, cut);
    // Row order matters: the last rows match Indonesian made by the first ones. "invalid type:
    // map" becomes "jenis nilai salah: map", and only then does "salah: map" turn into "salah:
    // objek".
    for (const Phrase& p : k_found) replace_all(head, p.en, p.id);
    if (cut == std::string::npos) return head;
    std::string tail = out.substr(cut + expected.size());
    // Continuing with "invalid type: map, expected f64", the tail "f64" becomes "angka (f64)",
    // giving "jenis nilai salah: objek, seharusnya angka (f64)".
    for (const Phrase& p : k_wanted) replace_all(tail, p.en, p.id);
    return head + ", seharusnya " + tail;
}

}  // namespace tavik
