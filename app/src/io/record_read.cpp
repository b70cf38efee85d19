// Reading a project value tree: the record reading rules (defaults for absent keys, the exact
// refusal texts) walked over the field tables of project/fields.hpp, and what a file's names
// tell of where its cases and combinations came from.
#include "io/project_io.hpp"
#include "project/fields.hpp"

#include "combos.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>

namespace tavik {

// ---------------------------------------------------------------- reading kit

namespace {

// The first fault of a reading; caught at the module boundary.
struct ReadFault {
    // The refusal in English, without its place; the two parts are joined in `read_record`.
    std::string text;
    std::string place;  // the path from the record read down to the value: ".frames[3].i"
};

// The place starts empty. The code that refuses need not know where it stands: `at_key` and
// `at_index` add the path while the exception passes outwards.
[[noreturn]] void refuse(std::string text) { throw ReadFault{std::move(text), {}}; }

// `read()`, with ".key" put in front of the place of a fault it raises.
template <class F>
decltype(auto) at_key(std::string_view key, F&& read) {
    try {
        return read();
    } catch (ReadFault& f) {
        // Inserted at the front because the innermost step is caught first: ".i" grows to "[3].i"
        // and then to ".frames[3].i".
        f.place.insert(0, "." + std::string(key));
        // A bare `throw` passes on the same exception object, so the place added here is kept for
        // the next level out.
        throw;
    }
}

// `read()`, with "[k]" put in front of the place of a fault it raises.
template <class F>
decltype(auto) at_index(std::size_t k, F&& read) {
    try {
        return read();
    } catch (ReadFault& f) {
        f.place.insert(0, "[" + std::to_string(k) + "]");
        throw;
    }
}

// Takes the found text ready-made, for refusals such as "unit variant" that do not describe a JSON
// value.
[[noreturn]] void invalid_type_found(std::string_view found, std::string_view wanted) {
    refuse("invalid type: " + std::string(found) + ", expected " + std::string(wanted));
}
[[noreturn]] void invalid_type(const Json& v, std::string_view wanted) {
    invalid_type_found(json_found_text(v), wanted);
}
[[noreturn]] void invalid_value(const Json& v, std::string_view wanted) {
    refuse("invalid value: " + json_found_text(v) + ", expected " + std::string(wanted));
}
[[noreturn]] void invalid_length(std::size_t n, std::string_view wanted) {
    refuse("invalid length " + std::to_string(n) + ", expected " + std::string(wanted));
}
// The absent key is named in the text only; the place ends at the record that lacks it.
[[noreturn]] void missing_field(std::string_view key) { refuse("missing field `" + std::string(key) + "`"); }
// The wording of the list depends on its length: "`a`", then "`a` or `b`", and from three names on
// "one of `a`, `b`, `c`".
[[noreturn]] void unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    std::string list;
    if (names.size() == 1) {
        list = "`" + std::string(names[0]) + "`";
    } else if (names.size() == 2) {
        list = "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
    } else {
        list = "one of ";
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (k) list += ", ";
            list += "`" + std::string(names[k]) + "`";
        }
    }
    refuse("unknown variant `" + std::string(name) + "`, expected " + list);
}

// Given as the expectation when an array is too long: four values where three belong read "invalid
// length 4, expected fewer elements in array".
constexpr const char* k_fewer = "fewer elements in array";

// ---------------------------------------------------------------- value kinds

double rd_f64(const Json& v) {
    // Whole numbers are accepted for a floating field. Those above 2^53 in size may be rounded to
    // the nearest double.
    switch (v.kind()) {
        case JsonKind::UInt:
            return double(std::get<std::uint64_t>(v.v));
        case JsonKind::Int:
            return double(std::get<std::int64_t>(v.v));
        case JsonKind::Float:
            return std::get<double>(v.v);
        default:
            invalid_type(v, "f64");
    }
}

bool rd_bool(const Json& v) {
    if (v.kind() != JsonKind::Bool) invalid_type(v, "a boolean");
    return std::get<bool>(v.v);
}

std::string rd_string(const Json& v) {
    if (!v.is_string()) invalid_type(v, "a string");
    return v.string();
}

template <class U>
U rd_whole(const Json& v, const char* wanted) {
    // The kind decides between two refusals: a whole number that does not fit is an invalid value,
    // anything else an invalid type. A value held as Float is an invalid type even when it has no
    // fraction.
    switch (v.kind()) {
        case JsonKind::UInt: {
            const std::uint64_t u = std::get<std::uint64_t>(v.v);
            // For `std::uint8_t` the limit is 255, so 255 is read and 256 is refused. Checking
            // before the cast prevents a silent wrap to 0.
            if (u > std::numeric_limits<U>::max()) invalid_value(v, wanted);
            return U(u);
        }
        case JsonKind::Int:
            // Does not fall into the default case, because `invalid_value` never returns.
            invalid_value(v, wanted);
        default:
            invalid_type(v, wanted);
    }
}

std::uint8_t rd_u8(const Json& v) { return rd_whole<std::uint8_t>(v, "u8"); }
std::uint32_t rd_u32(const Json& v) { return rd_whole<std::uint32_t>(v, "u32"); }
std::size_t rd_usize(const Json& v) { return rd_whole<std::size_t>(v, "usize"); }

std::optional<std::size_t> rd_optional_index(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return rd_usize(v);
}

// ---------------------------------------------------------------- lists and fixed arrays

template <class F>
auto rd_list(const Json& v, F elem) {
    using T = decltype(elem(v));
    if (!v.is_array()) invalid_type(v, "a sequence");
    std::vector<T> out;
    const JsonArray& a = v.array();
    out.reserve(a.size());
    // Elements are read in order and the first bad one ends the reading, its index standing in the
    // place.
    for (std::size_t k = 0; k < a.size(); ++k) out.push_back(at_index(k, [&] { return elem(a[k]); }));
    return out;
}

std::vector<double> rd_number_list(const Json& v) { return rd_list(v, rd_f64); }
std::vector<std::string> rd_string_list(const Json& v) { return rd_list(v, rd_string); }
std::vector<std::size_t> rd_index_list(const Json& v) { return rd_list(v, rd_usize); }

IndexSet rd_index_set(const Json& v) {
    if (!v.is_array()) invalid_type(v, "a sequence");
    IndexSet out;
    const JsonArray& a = v.array();
    for (std::size_t k = 0; k < a.size(); ++k) out.insert(at_index(k, [&] { return rd_usize(a[k]); }));
    return out;
}

// Exactly N values: the present ones read first to last, then the length is judged.
template <std::size_t N, class F>
auto rd_fixed(const Json& v, std::string_view wanted, F elem) {
    using T = decltype(elem(v));
    if (!v.is_array()) invalid_type(v, wanted);
    const JsonArray& a = v.array();
    std::array<T, N> out{};
    for (std::size_t k = 0; k < N; ++k) {
        // With N = 3 and two values given, both are read first and the length is refused at k = 2.
        // A bad value among them is therefore reported ahead of the wrong length.
        if (k >= a.size()) invalid_length(a.size(), wanted);
        out[k] = at_index(k, [&] { return elem(a[k]); });
    }
    // A surplus is judged only after the first N values have been read without a fault.
    if (a.size() > N) invalid_length(a.size(), k_fewer);
    return out;
}

// [first, second]: an array of exactly two values.
template <class FA, class FB>
auto rd_pair(const Json& v, FA fa, FB fb) {
    constexpr std::string_view wanted = "a tuple of size 2";
    if (!v.is_array()) invalid_type(v, wanted);
    const JsonArray& a = v.array();
    if (a.empty()) invalid_length(0, wanted);
    auto first = at_index(0, [&] { return fa(a[0]); });
    if (a.size() < 2) invalid_length(1, wanted);
    auto second = at_index(1, [&] { return fb(a[1]); });
    if (a.size() > 2) invalid_length(a.size(), k_fewer);
    return std::pair{std::move(first), std::move(second)};
}

// ---------------------------------------------------------------- enums

struct VariantHead {
    std::size_t index = 0;
    // Points into the JSON tree being read, so the head must not outlive that tree.
    const Json* content = nullptr;  // not owned; null when the variant was given as a string
};

// The position in `names` is the result, and callers turn it into an enumerator or a variant
// alternative. The order of the names must therefore match the order of the enumerators or
// alternatives.
std::size_t find_variant(std::string_view name, std::span<const std::string_view> names) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return k;
    unknown_variant(name, names);
}

VariantHead rd_variant_head(const Json& v, std::span<const std::string_view> names) {
    if (v.is_string()) return {find_variant(v.string(), names), nullptr};
    if (v.is_object()) {
        const auto& m = v.object().members;
        // An empty object is refused here as well as one with several members, so `m[0]` below
        // exists.
        if (m.size() != 1) invalid_value(v, "map with a single key");
        return {find_variant(m[0].key, names), &m[0].value};
    }
    invalid_type(v, "string or map");
}

// A variant without content: its name, or a one-member object holding null.
template <class E>
E rd_enum(const Json& v) {
    const VariantHead h = rd_variant_head(v, enum_names<E>());
    // `{"Name": null}` means the same as `"Name"`; any other content is refused.
    if (h.content && !h.content->is_null()) invalid_type(*h.content, "unit");
    // Correct only while the enumerators count up from 0 in the order of `enum_names`.
    return static_cast<E>(h.index);
}

// The object of a variant with named fields.
const JsonObject& struct_variant_body(const VariantHead& h) {
    // A variant written as a plain string has no place for its fields, so it is refused even when
    // its name is known.
    if (!h.content) invalid_type_found("unit variant", "struct variant");
    if (!h.content->is_object()) invalid_type(*h.content, "struct variant");
    return h.content->object();
}

// ---------------------------------------------------------------- records by their tables

template <class T>
T rd_value(const Json& v, bool tuple = false);

// Reads one field by the type its table row declares. `row.tuple` affects only how a fixed array
// describes its expected shape in a refusal.
template <class R>
void read_row(const Json& v, const auto& row, R& out) {
    using T = typename std::remove_cvref_t<decltype(row)>::Value;
    out.*row.member = rd_value<T>(v, row.tuple);
}

// Members in key order, unknown keys passed over, then the absent keys in stored order.
template <class R>
void read_members(const JsonObject& o, R& out) {
    // One bit for each table row, set once its key has been read. The 64-bit mask limits a
    // record's table to 64 rows.
    std::uint64_t seen = 0;
    // The file's order decides which fault is reported first. If a key occurs twice in the member
    // list, the later value overwrites the earlier one.
    for (const JsonMember& m : o.members) {
        std::size_t k = 0;
        bool found = false;
        for_each_row<R>([&](const auto& row) {
            // The walk over the rows cannot be broken off, so `found` prevents further matches
            // while `k` still counts on.
            if (!found && row.key == m.key) {
                at_key(row.key, [&] { read_row(m.value, row, out); });
                seen |= std::uint64_t(1) << k;
                found = true;
            }
            ++k;
        });
    }
    std::size_t k = 0;
    for_each_row<R>([&](const auto& row) {
        // Parsed as `(seen >> k++) & 1`, so `k` moves on for each row whether or not the key was
        // read.
        if (!(seen >> k++ & 1)) {
            // A row without a stored default marks a required key. As this runs after the members,
            // a fault in a present value is reported before an absent key.
            if (!row.absent) missing_field(row.key);
            out.*row.member = *row.absent;
        }
    });
}

// What reading gives a record beyond its rows: the members derived from what was read.
template <class R>
void after_read(R&) {}
// For this type the plain overload is preferred to the empty template above. An overload for
// another record must be declared before `rd_record`, or the call there will not find it.
void after_read(PCase& c) { c.origin = case_origin_from_name(c.name); }
// A combination's name yields both its origin and, for a generated copy, the name of the
// combination it was copied from.
void after_read(PCombo& c) {
    const ComboOrigin o = combo_origin_from_name(c.name);
    c.origin = o.origin;
    c.copy_of = o.copy_of;
}
void after_read(SeismicSettings& s) { set_seismic_label(s, std::move(s.system)); }
// Runs once the whole project is read, when its combinations already have the origins taken from
// their names; the derivation relies on those.
void after_read(Project& p) { derive_generated_rows(p); }

template <StoredRecord R>
R rd_record(const Json& v) {
    using F = Fields<R>;
    constexpr std::size_t n = std::tuple_size_v<FieldRows<R>>;
    R out{};
    // The pair form accepts only an array of two values, and its faults are placed by index, [0]
    // or [1], instead of by key.
    if constexpr (F::form == RecordForm::Pair) {
        static_assert(n == 2);
        constexpr std::string_view wanted = "a tuple of size 2";
        if (!v.is_array()) invalid_type(v, wanted);
        const JsonArray& a = v.array();
        if (a.empty()) invalid_length(0, wanted);
        at_index(0, [&] { read_row(a[0], std::get<0>(F::rows()), out); });
        if (a.size() < 2) invalid_length(1, wanted);
        at_index(1, [&] { read_row(a[1], std::get<1>(F::rows()), out); });
        if (a.size() > 2) invalid_length(a.size(), k_fewer);
    } else {
        // Built once for each record type and kept, since the same texts serve all later readings
        // of that type.
        static const std::string wanted = std::string("struct ") + F::name;
        static const std::string array_name = wanted + " with " + std::to_string(n) + " elements";
        if (v.is_object()) {
            read_members(v.object(), out);
        } else if (F::form == RecordForm::Object && v.is_array()) {
            // The array form fills the fields by position in table order. Faults are still placed
            // by field key, so the message looks the same for both forms.
            const JsonArray& a = v.array();
            std::size_t k = 0;
            for_each_row<R>([&](const auto& row) {
                // Once the array runs out, rows with a default take it and the first one without
                // is refused with its own position. If two values are given, row 2 has a default
                // and row 3 has none, the text says "invalid length 3".
                if (k < a.size())
                    at_key(row.key, [&] { read_row(a[k], row, out); });
                else if (!row.absent)
                    invalid_length(k, array_name);
                else
                    out.*row.member = *row.absent;
                ++k;
            });
            // Surplus values are refused only after all the rows have been filled.
            if (a.size() > n) invalid_length(a.size(), k_fewer);
        } else {
            invalid_type(v, wanted);
        }
    }
    // Must come last, since the derived members are computed from fields such as the name that
    // have just been read.
    after_read(out);
    return out;
}

// A variant body: object form only, every key required.
template <StoredRecord R>
R rd_body(const JsonObject& o) {
    // Unlike `rd_record`, this does not call `after_read`, so a variant body holds only what its
    // rows give.
    R out{};
    read_members(o, out);
    return out;
}

template <class V, std::size_t... I>
V rd_alternative(std::size_t index, const JsonObject& o, std::index_sequence<I...>) {
    V out;
    ((index == I ? (out = rd_body<std::variant_alternative_t<I, V>>(o), 0) : 0), ...);
    return out;
}

ComboTerm rd_combo_term(const Json& v) {
    // The cases below rely on `k_term_names` listing the names in the order Case, Combo, Spectral.
    const VariantHead h = rd_variant_head(v, k_term_names);
    if (!h.content) invalid_type_found("unit variant", "newtype variant");
    // The content is a bare name, not an object with fields. A refusal of it adds no variant name
    // to the place.
    std::string name = rd_string(*h.content);
    switch (h.index) {
        case 0:
            return combo_term::Case{std::move(name)};
        case 1:
            return combo_term::Combo{std::move(name)};
        default:
            return combo_term::Spectral{std::move(name)};
    }
}

// Chooses the reader from the type at compile time, first match winning, and calls itself for
// elements and optional contents. What no branch claims must be a stored record, or the call to
// `rd_record` does not compile.
template <class T>
T rd_value(const Json& v, bool tuple) {
    if constexpr (std::is_same_v<T, double>) {
        return rd_f64(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return rd_bool(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return rd_string(v);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return rd_u8(v);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return rd_u32(v);
    } else if constexpr (std::is_same_v<T, std::size_t>) {
        return rd_usize(v);
    } else if constexpr (std::is_enum_v<T>) {
        return rd_enum<T>(v);
    } else if constexpr (std::is_same_v<T, IndexSet>) {
        return rd_index_set(v);
    } else if constexpr (std::is_same_v<T, ComboTerm>) {
        // Stands before the general variant branch, which would demand an object body where these
        // terms carry a string.
        return rd_combo_term(v);
    } else if constexpr (is_vector<T>) {
        // Elements are read with `tuple` left false, so the row's flag does not reach arrays
        // nested inside a list.
        return rd_list(v, [](const Json& e) { return rd_value<typename T::value_type>(e); });
    } else if constexpr (is_array<T>) {
        constexpr std::size_t n = std::tuple_size_v<T>;
        // Static because `rd_fixed` receives only a view; each array type has its own pair of
        // texts.
        static const std::string as_array = "an array of length " + std::to_string(n);
        static const std::string as_tuple = "a tuple of size " + std::to_string(n);
        return rd_fixed<n>(v, tuple ? as_tuple : as_array,
                           [](const Json& e) { return rd_value<typename T::value_type>(e); });
    } else if constexpr (is_optional<T>) {
        // This covers a key that is present and holds null. An absent key is settled by the row's
        // default in `read_members`.
        if (v.is_null()) return std::nullopt;
        return rd_value<typename T::value_type>(v);
    } else if constexpr (is_variant<T>) {
        const VariantHead h = rd_variant_head(v, alternative_names<T>());
        // The variant's name becomes part of the place, also when its body is refused for not
        // being an object.
        return at_key(alternative_names<T>()[h.index], [&] {
            const JsonObject& o = struct_variant_body(h);
            return rd_alternative<T>(h.index, o, std::make_index_sequence<std::variant_size_v<T>>{});
        });
    } else {
        return rd_record<T>(v);
    }
}

}  // namespace

template <class T>
fea::Result<T> read_record(const Json& v) {
    // Only `ReadFault` becomes a failed result; other exceptions, such as running out of memory,
    // pass through to the caller.
    try {
        return rd_value<T>(v);
    } catch (const ReadFault& f) {
        // the place first, as the reference check names its faults: "frames[3].i: …"
        if (f.place.empty()) return fea::fail(f.text);
        // A place begins with "." or "[". The leading dot is dropped, so ".frames[3].i" gives
        // "frames[3].i: …", while "[1]" stays as it is.
        return fea::fail(f.place.substr(f.place[0] == '.' ? 1 : 0) + ": " + f.text);
    }
}

// The template's body stands in this source file, so a type that other sources read needs its own
// line in this list. `Project` needs none, as `read_project_map` below uses it here.
template fea::Result<Vec3> read_record<Vec3>(const Json&);
template fea::Result<PJoint> read_record<PJoint>(const Json&);
template fea::Result<PFrame> read_record<PFrame>(const Json&);
template fea::Result<PArea> read_record<PArea>(const Json&);
template fea::Result<Opening> read_record<Opening>(const Json&);
template fea::Result<Group> read_record<Group>(const Json&);
template fea::Result<AuxGrid> read_record<AuxGrid>(const Json&);
template fea::Result<Material> read_record<Material>(const Json&);
template fea::Result<Shape> read_record<Shape>(const Json&);
template fea::Result<Rebar> read_record<Rebar>(const Json&);
template fea::Result<FrameSection> read_record<FrameSection>(const Json&);
template fea::Result<SlabType> read_record<SlabType>(const Json&);
template fea::Result<Foundation> read_record<Foundation>(const Json&);
template fea::Result<FrameLoad> read_record<FrameLoad>(const Json&);
template fea::Result<PCase> read_record<PCase>(const Json&);
template fea::Result<PCombo> read_record<PCombo>(const Json&);
template fea::Result<RoofDef> read_record<RoofDef>(const Json&);
template fea::Result<TimberRef> read_record<TimberRef>(const Json&);
template fea::Result<DesignPrefs> read_record<DesignPrefs>(const Json&);
template fea::Result<SeismicInput> read_record<SeismicInput>(const Json&);
template fea::Result<SoilData> read_record<SoilData>(const Json&);
template fea::Result<SeismicSettings> read_record<SeismicSettings>(const Json&);
template fea::Result<WindSettings> read_record<WindSettings>(const Json&);
template fea::Result<ProjectInfo> read_record<ProjectInfo>(const Json&);
template fea::Result<ModalSettings> read_record<ModalSettings>(const Json&);
template fea::Result<ComboSettings> read_record<ComboSettings>(const Json&);
template fea::Result<MaterialKind> read_record<MaterialKind>(const Json&);
template fea::Result<Role> read_record<Role>(const Json&);
template fea::Result<RebarMode> read_record<RebarMode>(const Json&);
template fea::Result<AreaKind> read_record<AreaKind>(const Json&);
template fea::Result<Distribution> read_record<Distribution>(const Json&);
template fea::Result<CaseKind> read_record<CaseKind>(const Json&);
template fea::Result<LoadDir> read_record<LoadDir>(const Json&);
template fea::Result<ComboType> read_record<ComboType>(const Json&);
template fea::Result<ComboPurpose> read_record<ComboPurpose>(const Json&);
template fea::Result<SiteClass> read_record<SiteClass>(const Json&);
template fea::Result<RiskCategory> read_record<RiskCategory>(const Json&);
template fea::Result<Exposure> read_record<Exposure>(const Json&);
template fea::Result<Units> read_record<Units>(const Json&);

// ---------------------------------------------------------------- origins of what a file holds

// The names below are the ones the analysis and the combination rebuild give what they make.
CaseOrigin case_origin_from_name(std::string_view name) {
    // Tested before the shorter "[pola", which would match this as well. Any other name containing
    // "[pola" counts as the first pattern.
    if (name.find("[pola 2]") != std::string_view::npos) return CaseOrigin::Pattern2;
    if (name.find("[pola") != std::string_view::npos) return CaseOrigin::Pattern1;
    if (name.ends_with("-NX")) return CaseOrigin::NotionalX;
    if (name.ends_with("-NY")) return CaseOrigin::NotionalY;
    // Must precede the plain "(torsi)" test, which also matches these names: "EY(torsi)" gives
    // TorsionY, "EX(torsi)" falls through to TorsionX.
    if (name.ends_with("Y(torsi)")) return CaseOrigin::TorsionY;
    if (name.ends_with("(torsi)")) return CaseOrigin::TorsionX;
    return CaseOrigin::User;
}

// Tries the endings of generated copies first, then the exact envelope names, then the seismic
// test; a name that fits none belongs to the user.
ComboOrigin combo_origin_from_name(std::string_view name) {
    struct Copy {
        // The leading space is part of the ending, so it is cut off too: "A [pola 2]" gives
        // Pattern2 and a copy of "A".
        std::string_view tail;
        CaseOrigin origin;
    };
    static constexpr Copy k_copies[] = {{" [pola 1]", CaseOrigin::Pattern1},
                                        {" [pola 2]", CaseOrigin::Pattern2},
                                        {" [NX]", CaseOrigin::NotionalX},
                                        {" [NY]", CaseOrigin::NotionalY}};
    for (const Copy& c : k_copies)
        if (name.ends_with(c.tail)) return {c.origin, std::string(name.substr(0, name.size() - c.tail.size()))};
    if (name == "ENVELOPE") return {CaseOrigin::Envelope, {}};
    if (name == "ENVELOPE LAYAN") return {CaseOrigin::ServiceEnvelope, {}};
    if (name == "ENVELOPE Ω0") return {CaseOrigin::OverstrengthEnvelope, {}};
    // Asked only after the exact names above, so an envelope keeps its own origin whatever this
    // test would say of it.
    if (fea::is_seismic_combo(name)) return {CaseOrigin::SeismicPart, {}};
    return {CaseOrigin::User, {}};
}

// Gives the combinations still marked User, and not made by hand, an origin worked out from their
// purpose and terms. Running it again changes nothing, because the origins it assigns are no
// longer User.
void derive_generated_rows(Project& p) {
    // The keys are views of the names inside `p`. They stay valid because the loop below changes
    // only origins, never a name or the lists.
    std::unordered_map<std::string_view, CaseKind> case_kind;
    // Going backwards lets the first of several cases with the same name win, since each
    // assignment overwrites the one before.
    for (std::size_t k = p.cases.size(); k-- > 0;) case_kind[p.cases[k].name] = p.cases[k].kind;
    std::unordered_map<std::string_view, CaseOrigin> combo_origin;
    // Taken before any origin is changed below. The lookup needs only SeismicPart, which that loop
    // never assigns, so the order of the combinations has no effect.
    for (std::size_t k = p.combos.size(); k-- > 0;) combo_origin[p.combos[k].name] = p.combos[k].origin;
    for (PCombo& c : p.combos) {
        if (c.manual || c.origin != CaseOrigin::User) continue;
        bool wind = false, seismic = false;
        for (const ComboTermFactor& t : c.terms) {
            // A spectral term counts as seismic by its kind alone, without a lookup of its name.
            if (std::holds_alternative<combo_term::Spectral>(t.term)) seismic = true;
            // A term naming a case that is not in the project adds nothing to either flag.
            if (const auto* ct = std::get_if<combo_term::Case>(&t.term))
                if (const auto it = case_kind.find(ct->name); it != case_kind.end()) {
                    wind = wind || it->second == CaseKind::Wind;
                    seismic = seismic || it->second == CaseKind::Quake;
                }
            // Looks one level deep: a nested combination counts only if its own origin is
            // SeismicPart, and its terms are not searched. A wind case inside it does not set
            // `wind`.
            if (const auto* cc = std::get_if<combo_term::Combo>(&t.term))
                if (const auto it = combo_origin.find(cc->name); it != combo_origin.end())
                    seismic = seismic || it->second == CaseOrigin::SeismicPart;
        }
        // The first condition that holds wins: an overstrength purpose outranks the terms, and
        // seismic outranks wind. Terms with both a wind and a quake case give Seismic; a
        // combination without terms ends as Gravity.
        c.origin = c.purpose == ComboPurpose::Overstrength ? CaseOrigin::Overstrength
                   : seismic                               ? CaseOrigin::Seismic
                   : wind                                  ? CaseOrigin::Wind
                                                           : CaseOrigin::Gravity;
    }
}

fea::Result<Project> read_project_map(const Json& root) { return read_record<Project>(root); }

}  // namespace tavik
