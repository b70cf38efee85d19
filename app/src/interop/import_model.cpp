// The imported model builder, the importers' number grammar and the JSON steel-profile library.
#include "interop/import.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "checks/plausibility.hpp"
#include "io/json.hpp"
#include "project/edits.hpp"
#include "project/library.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace tavik {

// ---------------------------------------------------------------- builder

Project new_import_project() {
    // Joints, frames and areas are emptied so that the model's geometry comes from the imported
    // file alone; the other settings of new_project stay.
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    default_library(p);
    return p;
}

namespace {

// A default rectangle named `name`, appended; its index.
std::size_t add_default_section(Project& p, std::string_view name) {
    // The new section refers to its material by index, here 0, so a project without materials has
    // the default library loaded before the section is built. The section's own index is taken
    // only after the append.
    if (p.materials.empty()) default_library(p);
    FrameSection s;
    s.name = std::string(name);
    s.material = 0;
    s.shape = shape::Rect{300.0, 400.0};
    s.role = Role::Auto;
    s.rebar = Rebar{};
    p.sections.push_back(std::move(s));
    return p.sections.size() - 1;
}

}  // namespace

// A linear scan on the exact name, case included; the first of several equal names wins. A name
// not found is appended as the default rectangle, so the call gives a usable index in either case.
std::size_t find_or_add_section(Project& p, std::string_view name) {
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].name == name) return k;
    return add_default_section(p, name);
}

// The same lookup for callers that resolve many names: `names` caches name to index, so the
// sections are scanned once. Keep one map per project, and add sections through this function
// while it is in use, since a section appended elsewhere after the first fill is not in the map.
std::size_t find_or_add_section(Project& p, std::unordered_map<std::string, std::size_t>& names,
                                std::string_view name) {
    // emplace does not overwrite, so of two sections with one name the lower index is kept, as in
    // the scanning overload.
    if (names.empty())
        for (std::size_t k = 0; k < p.sections.size(); ++k) names.emplace(p.sections[k].name, k);
    const std::string key(name);
    if (const auto it = names.find(key); it != names.end()) return it->second;
    const std::size_t k = add_default_section(p, name);
    names.emplace(key, k);
    return k;
}

// Turns both ends into joint indices first, then asks for a frame between them. False means
// add_frame_once gave no frame, which import_text_model reports as a repeated member. Ends are in
// metres and should have passed imported_member_fault, because nothing is checked here.
bool add_imported_member(Project& p, ModelLookup& look, const Vec3& a, const Vec3& b, std::size_t section) {
    const std::size_t i = joint_at_or_add(p, look, a);
    const std::size_t j = joint_at_or_add(p, look, b);
    return add_frame_once(p, look, i, j, section, false).has_value();
}

// The order of the tests matters: finite first, then range, then length. A NaN compares false with
// everything, so the length test alone would let it through. Ends (0, 0, 0) and (0, 0, 3) pass all
// three and give no fault.
std::optional<std::string> imported_member_fault(const Vec3& a, const Vec3& b) {
    for (const Vec3& v : {a, b})
        for (const double c : {v.x, v.y, v.z}) {
            if (!std::isfinite(c))
                return std::string(
                    job_text("ujung tidak berhingga (NaN atau ∞)", "an end that is not finite (NaN or ∞)"));
            if (!plausible(Quantity::Coordinate, c))
                return job_text("koordinat ", "coordinate ") + format_number(c) +
                       job_text(" m di luar rentang wajar ±1e7 m", " m outside the plausible range ±1e7 m");
        }
    // Ends closer than k_joint_tol count as coincident, not only ends that are exactly equal.
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < k_joint_tol)
        return std::string(job_text("panjang nol (kedua ujung berimpit)", "zero length (both ends coincide)"));
    return std::nullopt;
}

namespace {

// The first reasons, one a line, and how many more.
std::string listed(const std::vector<std::string>& items, Lang lang) {
    // Each item brings its own leading line break, so the result can be appended straight to a
    // heading that ends in a colon, and an empty list adds nothing. With three items over the
    // limit the last line reads "… and 3 more".
    std::string out;
    for (std::size_t k = 0; k < items.size() && k < k_listed_refusals; ++k) out += "\n" + items[k];
    if (items.size() > k_listed_refusals)
        out += in_lang(lang, "\n… dan ", "\n… and ") + std::to_string(items.size() - k_listed_refusals) +
               in_lang(lang, " lainnya", " more");
    return out;
}

}  // namespace

// The number is that of all members left out, even when `listed` shows only the first of them.
std::string nothing_imported_text(const std::vector<std::string>& left_out) {
    return job_text("Tidak ada batang yang dapat diimpor; ", "No member could be imported; ") +
           std::to_string(left_out.size()) + job_text(" dilewati:", " left out:") + listed(left_out, job_lang());
}

// The result is taken by value so that the project can be moved out instead of copied. The member
// count and the left-out reasons are dropped here; an error is passed on unchanged.
fea::Result<Project> project_of_import(fea::Result<ModelImport> m) {
    if (!m) return fea::fail(m.error());
    return std::move(m->project);
}

// `lang` sets only the words around the reasons: the lines in `left_out` were already worded in
// the job's language during the import. Twelve members and two refusals give "12 members imported,
// 2 left out:" and then two lines.
std::string model_import_summary(const ModelImport& m, Lang lang) {
    std::string out = std::to_string(m.members) + in_lang(lang, " batang diimpor", " members imported");
    if (!m.left_out.empty())
        out += ", " + std::to_string(m.left_out.size()) + in_lang(lang, " dilewati:", " left out:") +
               listed(m.left_out, lang);
    return out;
}

// ---------------------------------------------------------------- numbers

namespace {

// A plain ASCII range test: it does not depend on the locale and, unlike std::isdigit, is defined
// for negative char values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The text is first checked by hand against the grammar and only then converted, so the whole
// string must be a number: "12mm" and " 5" give none. The sign is taken off here because
// std::from_chars does not accept a leading plus. Infinity and NaN are returned as values, so
// callers must test for them, as imported_member_fault does.
std::optional<double> read_import_number(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::string_view body = s.substr(i);
    const double sign = negative ? -1.0 : 1.0;
    if (equals_ci(body, "inf") || equals_ci(body, "infinity")) return sign * std::numeric_limits<double>::infinity();
    if (equals_ci(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // digits [. digits] | . digits, then [e [sign] digits]; the decimal exponent of the leading
    // digit is followed so that a value out of range can be told large from small.
    std::size_t k = 0;
    // Counts up for each integer digit from the first non-zero one, and down for each zero between
    // the point and the first non-zero digit. "123.4" leaves 3 and "0.001" leaves -2, so the value
    // lies from 10^(lead-1) up to 10^lead.
    long long lead = 0;  // power of ten of the first non-zero digit, before the exponent
    bool nonzero = false;
    std::size_t int_digits = 0, frac_digits = 0;
    while (k < body.size() && is_digit(body[k])) {
        if (!nonzero && body[k] != '0') nonzero = true;
        if (nonzero) ++lead;
        ++k;
        ++int_digits;
    }
    if (k < body.size() && body[k] == '.') {
        ++k;
        while (k < body.size() && is_digit(body[k])) {
            if (!nonzero && body[k] != '0')
                nonzero = true;
            else if (!nonzero)
                --lead;
            ++k;
            ++frac_digits;
        }
    }
    // Without a digit on either side of the point there is no number: "", "." and "e5" end here,
    // and so does a second sign as in "+-5".
    if (int_digits + frac_digits == 0) return std::nullopt;
    long long exponent = 0;
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        ++k;
        bool exp_negative = false;
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) exp_negative = body[k++] == '-';
        std::size_t exp_digits = 0;
        while (k < body.size() && is_digit(body[k])) {
            // The exponent stops growing once it reaches 100000000, so a long run of digits cannot
            // overflow it; the remaining digits are still consumed. A value that large is out of
            // range for a double anyway.
            if (exponent < 100000000) exponent = exponent * 10 + (body[k] - '0');
            ++k;
            ++exp_digits;
        }
        // "1e" and "1e+" are refused rather than read as 1.
        if (exp_digits == 0) return std::nullopt;
        if (exp_negative) exponent = -exponent;
    }
    if (k != body.size()) return std::nullopt;
    // Zero is settled before the conversion, so the exponent plays no part: "0e999999" is 0. The
    // sign is kept, and "-0" gives -0.0.
    if (!nonzero) return sign * 0.0;

    double v = 0.0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    // from_chars reports too large and too small with the same error and leaves `v` unchanged, so
    // the tracked power decides. "1e400" has 1 + 400 > 0 and becomes infinity; "1e-400" has 1 -
    // 400 < 0 and becomes 0.
    if (r.ec == std::errc::result_out_of_range)
        return sign * (lead + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
    return sign * v;
}

// ---------------------------------------------------------------- JSON steel-profile library

namespace {

// Accepts a null pointer, so the result of a key lookup can be passed in directly. A string is not
// a number even when it holds digits. Integers beyond 2^53 may be rounded on the way to double.
std::optional<double> number_of(const Json* v) {
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case JsonKind::UInt:
            return double(std::get<std::uint64_t>(v->v));
        case JsonKind::Int:
            return double(std::get<std::int64_t>(v->v));
        case JsonKind::Float:
            return std::get<double>(v->v);
        default:
            return std::nullopt;
    }
}

// The first key of the pair when present (its text, or `fallback` when it holds none), else the
// second likewise.
std::string text_of_pair(const JsonObject& o, std::string_view first, std::string_view second, const char* fallback) {
    const Json* v = o.find(first);
    if (!v) v = o.find(second);
    return v && v->is_string() ? v->string() : std::string(fallback);
}

// The first of the keys that holds a number.
std::optional<double> first_number(const JsonObject& o, std::initializer_list<std::string_view> keys) {
    // A key that is present but holds no number is passed over in favour of the next, unlike in
    // text_of_pair, where the first key present decides.
    for (std::string_view k : keys)
        if (auto n = number_of(o.find(k))) return n;
    return std::nullopt;
}

// A refused value as written, however small or large: "-4", "1e-300".
std::string value_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// A name as the library compares it: without the white space around it and in ASCII lower case,
// so that "WF 200", "wf 200" and "WF 200 " are one name.
std::string name_key(std::string_view name) { return ascii_lower(trim_white_space(name)); }

// Why the values cannot belong to the outline h × b (all in mm, mm², mm⁴), or none: an area
// above h·b, an inertia above the outline's rectangle (b·h³/12, h·b³/12), a torsion constant above
// the polar inertia, or given plate sizes whose area 2·b·tf + (h − 2·tf)·tw does not give A (the
// rolled fillets add up to about a fifth). A value in another unit than mm (d in metres) fails here.
std::optional<std::string> outline_fault(double h, double b, double a, double ix, double iy, double j,
                                         std::optional<double> tf, std::optional<double> tw) {
    constexpr double k_slack = 1.0 + 1e-9;  // the rounding of the published tables
    const std::string unit_hint =
        job_text(" (h, b, A dan I harus dalam mm, mm², mm⁴)", " (h, b, A and I must be in mm, mm², mm⁴)");
    const char* larger = job_text(" lebih besar dari ", " larger than ");
    const char* of_outline = job_text(" mm⁴ garis luarnya", " mm⁴ of its outline");
    // The bounds are those of a solid rectangle, which no shape inside the outline can exceed. For
    // h = 200 and b = 100 they are A = 20000 mm², Ix = 66666667 mm⁴ and Iy = 16666667 mm⁴. A solid
    // bar lies exactly on them, hence the slack.
    if (a > h * b * k_slack)
        return "A = " + value_text(a) + " mm²" + larger +
               job_text("luas garis luarnya h·b = ", "the area of its outline h·b = ") + value_text(h * b) + " mm²" +
               unit_hint;
    if (ix > b * h * h * h / 12.0 * k_slack)
        return "Ix = " + value_text(ix) + " mm⁴" + larger + "b·h³/12 = " + value_text(b * h * h * h / 12.0) +
               of_outline + unit_hint;
    if (iy > h * b * b * b / 12.0 * k_slack)
        return "Iy = " + value_text(iy) + " mm⁴" + larger + "h·b³/12 = " + value_text(h * b * b * b / 12.0) +
               of_outline + unit_hint;
    if (j > (ix + iy) * k_slack)
        return "J = " + value_text(j) + " mm⁴" + larger + "Ix + Iy = " + value_text(ix + iy) + " mm⁴";
    // The plate test runs only when a thickness is given. One thickness without the other is
    // refused, because the area cannot be worked out from it; with neither, the bounds above are
    // all that is checked.
    if (tf || tw) {
        if (!tf || !tw)
            return std::string(tf ? "tw" : "tf") + job_text(" tidak ada, padahal ", " is missing, though ") +
                   (tf ? "tf" : "tw") + job_text(" ada", " is given");
        // The condition is written as a negated "valid" test, so a value that fails every
        // comparison is refused too. It also keeps h − 2·tf above zero, which the plate area below
        // relies on.
        if (!(*tf > 0.0 && 2.0 * *tf < h))
            return "tf = " + value_text(*tf) +
                   job_text(" mm: sayap harus lebih tipis dari h/2", " mm: the flange must be thinner than h/2");
        if (!(*tw > 0.0 && *tw <= b))
            return "tw = " + value_text(*tw) +
                   job_text(" mm: badan harus setipis b atau kurang", " mm: the web must be b or thinner");
        // For h = 200, b = 100, tf = 8 and tw = 5.5 the plates give 1600 + 184 · 5.5 = 2612 mm²,
        // so A is accepted from 2481.4 to 3265 mm².
        const double plates = 2.0 * b * *tf + (h - 2.0 * *tf) * *tw;
        if (a < 0.95 * plates || a > 1.25 * plates)
            return "A = " + value_text(a) +
                   job_text(" mm² tidak cocok dengan pelatnya 2·b·tf + (h − 2·tf)·tw = ",
                            " mm² does not match its plates 2·b·tf + (h − 2·tf)·tw = ") +
                   value_text(plates) + " mm²";
    }
    return std::nullopt;
}

// Why a profile record cannot become a row, or none. `seen` holds the names taken so far (by
// `name_key`, with the number of the profile that took each); what the row takes by default is
// added to `notes`.
std::optional<std::string> profile_fault(const Json& e, const std::map<std::string, std::size_t>& seen,
                                         SteelProfile& row, std::vector<std::string>& notes) {
    // Tests run from the name to the dimensions to the section values, and the first fault is
    // returned. `row` is written only when all have passed, while `notes` may already hold lines
    // when a later test refuses the record; the caller then discards them.
    if (!e.is_object()) return std::string(job_text("bukan objek profil", "not a profile object"));
    const JsonObject& o = e.object();
    const std::string name = text_of_pair(o, "nama", "name", "?");
    // The limit counts bytes of the name as written, so an accented letter in UTF-8 uses more than
    // one.
    if (name.size() > k_profile_name_max)
        return job_text("nama lebih dari ", "a name longer than ") + std::to_string(k_profile_name_max) + " byte";
    // The cast keeps UTF-8 text acceptable: where char is signed, bytes from 0x80 up are negative
    // and would count as below 0x20.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return std::string(job_text("nama memuat karakter kendali", "a name holding control characters"));
    if (trim_white_space(name).empty()) return std::string(job_text("nama kosong", "an empty name"));
    // A record without a name reads as "?", so the first such record can be taken and a second one
    // is refused here as a duplicate.
    if (const auto it = seen.find(name_key(name)); it != seen.end())
        return job_text("nama \"", "the name \"") + name +
               job_text("\" sudah dipakai profil nomor ", "\" is already taken by profile number ") +
               one_based(it->second) +
               job_text(" (huruf besar/kecil dan spasi di tepi tidak membedakan nama)",
                        " (case and surrounding spaces do not tell names apart)");
    std::optional<double> depth, width, tf, tw;
    // A `dim` that is absent or no object leaves all four sizes empty: the outline then takes its
    // defaults and the plate test is skipped.
    if (const Json* dim = o.find("dim"); dim && dim->is_object()) {
        depth = first_number(dim->object(), {"h", "d", "D"});
        width = first_number(dim->object(), {"b", "bf"});
        tf = first_number(dim->object(), {"tf"});
        tw = first_number(dim->object(), {"tw"});
    }
    if (!depth)
        notes.push_back(job_text("tanpa tinggi h, d atau D: digambar 100 mm", "no depth h, d or D: drawn 100 mm"));
    // A missing width takes the depth: h = 200 alone gives 200 × 200, and no sizes at all give 100
    // × 100. The defaults also feed outline_fault, so a record without sizes is refused when its
    // area is above 10000 mm².
    const double h = depth.value_or(100.0), b = width.value_or(h);
    for (const auto& [key, v] : {std::pair{"h", h}, std::pair{"b", b}})
        if (!plausible(Quantity::SectionDimension, v))
            return job_text("dimensi ", "dimension ") + std::string(key) + " = " + value_text(v) +
                   job_text(" mm di luar rentang wajar", " mm outside the plausible range");
    struct Value {
        const char* key;
        Quantity q;
        double per_cm;  // mm² per cm², mm⁴ per cm⁴
        std::optional<double> v;
    };
    // The order A, Ix, Iy, J is fixed, because the code below picks the entries by index.
    Value values[] = {{"A", Quantity::SectionArea, 100.0, number_of(o.find("A"))},
                      {"Ix", Quantity::SectionInertia, 10000.0, number_of(o.find("Ix"))},
                      {"Iy", Quantity::SectionInertia, 10000.0, number_of(o.find("Iy"))},
                      {"J", Quantity::SectionInertia, 10000.0, number_of(o.find("J"))}};
    // A reference, so the default J is stored in the table before the loop checks it. Only an
    // absent J or one equal to 0 is replaced; a J that holds something other than a number stays
    // empty and is refused in the loop.
    Value& j = values[3];
    if (!j.v && !o.find("J")) {
        j.v = 0.001;
        notes.push_back(job_text("tanpa J: 0.001 mm⁴", "no J: 0.001 mm⁴"));
    } else if (j.v && *j.v == 0.0) {
        j.v = 0.001;
        notes.push_back("J = 0: 0.001 mm⁴");
    }
    for (Value& v : values) {
        if (!v.v)
            return std::string(v.key) + (o.find(v.key) ? job_text(" bukan angka", " is not a number")
                                                       : job_text(" tidak ada", " is missing"));
        // The file's mm values are checked in cm, the unit the row stores: A = 2716 mm² is tested
        // as 27.16, Ix = 18400000 mm⁴ as 1840.
        if (!plausible(v.q, *v.v / v.per_cm))
            return std::string(v.key) + " = " + value_text(*v.v) + (v.q == Quantity::SectionArea ? " mm²" : " mm⁴") +
                   job_text(" di luar rentang wajar", " outside the plausible range");
    }
    // The loop above has returned for any empty entry, so the four values can be dereferenced
    // here.
    if (const auto fault = outline_fault(h, b, *values[0].v, *values[1].v, *values[2].v, *values[3].v, tf, tw))
        return fault;
    shape::General g;
    g.a_cm2 = *values[0].v / values[0].per_cm;
    g.i33_cm4 = *values[1].v / values[1].per_cm;
    g.i22_cm4 = *values[2].v / values[2].per_cm;
    g.j_cm4 = *values[3].v / values[3].per_cm;
    g.h = h;
    g.b = b;
    // The name is stored as written, spaces and case included; only the comparison goes through
    // name_key.
    row = SteelProfile{g, text_of_pair(o, "kode", "keluarga", "Impor"), name};
    return std::nullopt;
}

}  // namespace

// Works record by record: a bad profile is listed in `refused` and the rest still come in. The
// whole import fails only when the text is not valid JSON, has no profile array, or yields no row
// at all.
fea::Result<SteelLibraryImport> import_steel_library(std::string_view text) {
    auto root = parse_json(text);
    if (!root) return fea::fail(root.error());
    if (!root->is_object()) return fea::fail(job_text(k_library_bad_format, k_library_bad_format_en));
    const JsonObject& top = root->object();
    const Json* list = top.find("profil");
    const Json* second = list ? top.find("profiles") : nullptr;  // read only when "profil" is absent
    if (!list) list = top.find("profiles");
    if (!list || !list->is_array()) return fea::fail(job_text(k_library_bad_format, k_library_bad_format_en));

    SteelLibraryImport out;
    std::map<std::string, std::size_t> seen;
    const auto& items = list->array();
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The row and its notes are new for each record, so nothing from a refused profile leaks
        // into the next one or into the notes of the result.
        SteelProfile row;
        std::vector<std::string> notes;
        const std::string head = job_text("profil nomor ", "profile number ") + one_based(k) + ": ";
        if (const auto fault = profile_fault(items[k], seen, row, notes)) {
            out.refused.push_back(head + *fault);
            continue;
        }
        for (const std::string& n : notes) out.notes.push_back(head + n);
        // The name is recorded before the row is moved away, as it could not be relied on
        // afterwards. Only accepted profiles take a name, so a later record may use the name of a
        // refused one. The index counts all records, refused ones included.
        seen.emplace(name_key(row.name), k);
        out.rows.push_back(std::move(row));
    }
    // An empty second list, or one that is no array, still counts as 1, so that the summary
    // mentions it: five entries give 5, and [] gives 1.
    if (second) out.n_second_list = second->is_array() ? std::max<std::size_t>(1, second->array().size()) : 1;
    if (out.rows.empty()) {
        std::string why = job_text(k_library_no_profiles, k_library_no_profiles_en);
        // Only the first refusal is quoted, with the total before it; an empty list gives the
        // plain message.
        if (!out.refused.empty())
            why += " (" + std::to_string(out.refused.size()) + job_text(" ditolak; ", " refused; ") +
                   out.refused.front() + ")";
        return fea::fail(why);
    }
    return out;
}

// For callers that need only the rows: the refusals, the notes and the count of the second list
// are dropped.
fea::Result<std::vector<SteelProfile>> read_steel_library(std::string_view text) {
    auto read = import_steel_library(text);
    if (!read) return fea::fail(read.error());
    return std::move(read->rows);
}

std::string steel_library_summary(const SteelLibraryImport& r, Lang lang) {
    // Refusals come before the notes because `listed` shows only the first lines, so a long list
    // cuts the notes first.
    std::vector<std::string> lines = r.refused;
    lines.insert(lines.end(), r.notes.begin(), r.notes.end());
    std::string out = std::to_string(r.rows.size()) + in_lang(lang, " profil diimpor, ", " profiles imported, ") +
                      std::to_string(r.refused.size()) + in_lang(lang, " ditolak", " refused");
    if (r.n_second_list > 0)
        out += ", " + std::to_string(r.n_second_list) +
               in_lang(lang,
                       " tidak dibaca (daftar kedua 'profiles': file memuat 'profil' dan 'profiles', hanya 'profil' "
                       "dibaca)",
                       " not read (a second list 'profiles': the file holds 'profil' and 'profiles', only 'profil' "
                       "is read)");
    return out + listed(lines, lang);
}

}  // namespace tavik
