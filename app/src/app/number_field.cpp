/*
 * Judges typed numbers against the bounds of a field and keeps the faults of a window's fields.
 * The text is parsed to a finite number, an infinity for overflow, or nothing; the range then
 * decides between taken, clamped and refused, with a message in the current language. note_entry
 * stores that message under the field's key, and the window may be applied once no message is
 * left. Two tables at the end hold the bounds that callers look up by key.
 */
#include "app/number_field.hpp"

#include "base/format.hpp"
#include "base/text.hpp"

#include <charconv>
#include <cmath>

namespace tavik {

namespace {

// The unit is appended only when there is one, so a count field shows "50" without a trailing
// blank.
std::string bound_text(double v, const char* unit) {
    std::string t = format_number(v);
    if (*unit) t += std::string(" ") + unit;
    return t;
}

// A whole text holding one number, blanks around it allowed; "1,5" reads as 1.5.
std::optional<double> number_of(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // A copy is needed because the view cannot be edited when commas become points. A text with
    // both, such as "1,234.5", becomes "1.234.5" and is refused, since parsing stops at the second
    // point.
    std::string t(text);
    for (char& c : t)
        if (c == ',') c = '.';
    // from_chars accepts a leading minus but no plus, so the plus is removed first. A lone "+"
    // leaves an empty text, which fails to parse.
    if (t.front() == '+') t.erase(0, 1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range) return t.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    // Parsing must reach the end of the text: "12 mm" stops after 12 and counts as no number.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (std::isinf(v)) return std::nullopt;  // "inf" typed is no size; 1e999 is out of range above
    return v;
}

}  // namespace

// NaN is sorted out first, because its comparisons with the bounds are false and it would pass as
// taken. For cover, 0 to 200 mm, "250" is clamped to 200, "-1" is refused and "40" is taken. An
// overflow such as "1e999" arrives as an infinity and is clamped as well.
NumberEntry read_number(std::string_view text, const NumberRange& r, const char* unit) {
    const std::optional<double> v = number_of(text);
    if (!v || std::isnan(*v))
        return {NumberVerdict::Refused, std::nullopt,
                tr("Bukan angka; nilai lama dipakai", "Not a number; the old value stays")};
    // With above_lo the bound itself fails too: a slab thickness of 0 is refused, while a cover of
    // 0 is taken.
    if (*v < r.lo || (r.above_lo && *v <= r.lo))
        return {
            NumberVerdict::Refused, std::nullopt,
            std::string(r.above_lo ? tr("Harus lebih dari ", "Must be more than ") : tr("Paling kecil ", "At least ")) +
                bound_text(r.lo, unit) + tr("; nilai lama dipakai", "; the old value stays")};
    if (*v > r.hi)
        return {NumberVerdict::Clamped, r.hi,
                std::string(tr("Dibatasi ke ", "Limited to ")) + bound_text(r.hi, unit) +
                    tr(" (paling besar)", " (the largest allowed)")};
    return {NumberVerdict::Taken, *v, {}};
}

// A field has at most one message, so a new fault replaces the old one and a taken value removes
// it.
void note_entry(FieldFaults& faults, const std::string& key, const NumberEntry& entry) {
    if (entry.verdict == NumberVerdict::Taken)
        faults.messages.erase(key);
    else
        faults.messages[key] = entry.message;
}

// The pointer refers into the map and is valid until that key's message is erased.
const std::string* field_fault(const FieldFaults& faults, const std::string& key) {
    const auto it = faults.messages.find(key);
    return it == faults.messages.end() ? nullptr : &it->second;
}

bool apply_allowed(const FieldFaults& faults) { return faults.messages.empty(); }

namespace {

// clang-format off
constexpr NumberFieldSpec k_define_fields[] = {
    {"dim", "Dimensi penampang", "Section dimension", {0.0, 1.0e7, true}, "mm"},
    {"cover", "Selimut", "Cover", {0.0, 200.0}, "mm"},
    {"s_stirrup", "Jarak sengkang", "Tie spacing", {0.0, 1000.0, true}, "mm"},
    {"slab_t", "Tebal pelat", "Slab thickness", {0.0, 2000.0, true}, "mm"},
    {"slab_s", "Jarak tulangan pelat", "Slab bar spacing", {0.0, 1000.0, true}, "mm"},
    {"strength", "Mutu (fc' / fy)", "Grade (fc' / fy)", {0.0, 2.0e6, true}, "MPa"},
    {"e", "Modulus elastisitas E", "Elastic modulus E", {0.0, 1.0e9, true}, "MPa"},
    {"nu", "Angka Poisson ν", "Poisson's ratio ν", {0.0, 0.49}, ""},
    {"unit_weight", "Berat jenis", "Unit weight", {0.0, 1000.0}, "kN/m³"},
    {"ks", "Modulus reaksi tanah dasar", "Subgrade modulus", {0.0, 500000.0}, "kN/m³"},
    {"qa_default", "Daya dukung izin tanah", "Allowable bearing pressure", {25.0, 1000.0}, "kPa"},
    {"pile_d_default", "Diameter tiang", "Pile diameter", {200.0, 1500.0}, "mm"},
    {"pile_len_default", "Panjang tiang", "Pile length", {3.0, 60.0}, "m"},
    {"pile_qall", "Daya dukung izin tiang", "Allowable pile capacity", {0.0, 10000.0}, "kN"},
    {"found_bl", "Ukuran pondasi", "Foundation size", {0.0, 50000.0}, "mm"},
    {"found_h", "Tebal pondasi", "Foundation thickness", {0.0, 10000.0}, "mm"},
    {"found_qa", "Daya dukung izin", "Allowable capacity", {0.0, 100000.0}, ""},
    {"pile_d", "Diameter tiang", "Pile diameter", {0.0, 3000.0}, "mm"},
    {"pile_len", "Panjang tiang", "Pile length", {0.0, 200.0}, "m"},
    {"found_s", "Jarak tulangan pondasi", "Foundation bar spacing", {0.0, 1000.0}, "mm"},
};
constexpr NumberFieldSpec k_grid_fields[] = {
    {"coord", "Koordinat", "Coordinate", {-1.0e6, 1.0e6}, "m"},
    {"gap", "Jarak", "Spacing", {0.0, 1.0e6, true}, "m"},
    {"storey", "Tinggi tingkat", "Storey height", {0.0, 1.0e6, true}, "m"},
    {"spacing", "Jarak garis baru", "Spacing of new lines", {0.0, 1.0e6, true}, "m"},
    {"count", "Jumlah garis baru", "Number of new lines", {1.0, 50.0}, ""},
};
// clang-format on

}  // namespace

std::span<const NumberFieldSpec> define_number_fields() { return k_define_fields; }
std::span<const NumberFieldSpec> grid_number_fields() { return k_grid_fields; }

// An unknown key gets the first row, so the reference is valid for a list that is not empty.
const NumberFieldSpec& number_field(std::span<const NumberFieldSpec> fields, std::string_view key) {
    for (const NumberFieldSpec& f : fields)
        if (key == f.key) return f;
    return fields.front();
}

}  // namespace tavik
