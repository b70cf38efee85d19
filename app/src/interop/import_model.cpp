// The imported model builder, the importers' number grammar and the JSON steel-profile library.
#include "interop/import.hpp"

#include "io/json.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavik {

// ---------------------------------------------------------------- builder

Project new_import_project() {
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

std::size_t find_or_add_section(Project& p, std::string_view name) {
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].name == name) return k;
    return add_default_section(p, name);
}

std::size_t find_or_add_section(Project& p, std::unordered_map<std::string, std::size_t>& names, std::string_view name) {
    if (names.empty())
        for (std::size_t k = 0; k < p.sections.size(); ++k) names.emplace(p.sections[k].name, k);
    const std::string key(name);
    if (const auto it = names.find(key); it != names.end()) return it->second;
    const std::size_t k = add_default_section(p, name);
    names.emplace(key, k);
    return k;
}

bool add_imported_member(Project& p, ModelLookup& look, const Vec3& a, const Vec3& b, std::size_t section) {
    const std::size_t i = joint_at_or_add(p, look, a);
    const std::size_t j = joint_at_or_add(p, look, b);
    return add_frame_once(p, look, i, j, section, false).has_value();
}

// ---------------------------------------------------------------- numbers

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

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
            if (!nonzero && body[k] != '0') nonzero = true;
            else if (!nonzero) --lead;
            ++k;
            ++frac_digits;
        }
    }
    if (int_digits + frac_digits == 0) return std::nullopt;
    long long exponent = 0;
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        ++k;
        bool exp_negative = false;
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) exp_negative = body[k++] == '-';
        std::size_t exp_digits = 0;
        while (k < body.size() && is_digit(body[k])) {
            if (exponent < 100000000) exponent = exponent * 10 + (body[k] - '0');
            ++k;
            ++exp_digits;
        }
        if (exp_digits == 0) return std::nullopt;
        if (exp_negative) exponent = -exponent;
    }
    if (k != body.size()) return std::nullopt;
    if (!nonzero) return sign * 0.0;

    double v = 0.0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return sign * (lead + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
    return sign * v;
}

// ---------------------------------------------------------------- JSON steel-profile library

namespace {

std::optional<double> number_of(const Json* v) {
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case JsonKind::UInt: return double(std::get<std::uint64_t>(v->v));
        case JsonKind::Int: return double(std::get<std::int64_t>(v->v));
        case JsonKind::Float: return std::get<double>(v->v);
        default: return std::nullopt;
    }
}

// The first key of the pair when present (its text, or `fallback` when it holds none), else the
// second likewise.
std::string text_of_pair(const JsonObject& o, std::string_view first, std::string_view second,
                         const char* fallback) {
    const Json* v = o.find(first);
    if (!v) v = o.find(second);
    return v && v->is_string() ? v->string() : std::string(fallback);
}

// The first of the keys that holds a number.
std::optional<double> first_number(const JsonObject& o, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (auto n = number_of(o.find(k))) return n;
    return std::nullopt;
}

}  // namespace

fea::Result<std::vector<SteelProfile>> read_steel_library(std::string_view text) {
    auto root = parse_json(text);
    if (!root) return fea::fail(root.error());
    if (!root->is_object()) return fea::fail(k_library_bad_format);
    const JsonObject& top = root->object();
    const Json* list = top.find("profil");
    if (!list) list = top.find("profiles");
    if (!list || !list->is_array()) return fea::fail(k_library_bad_format);

    static const JsonObject no_keys;
    std::vector<SteelProfile> rows;
    for (const Json& e : list->array()) {
        const JsonObject& o = e.is_object() ? e.object() : no_keys;
        const std::string name = text_of_pair(o, "nama", "name", "?");
        const std::string family = text_of_pair(o, "kode", "keluarga", "Impor");
        double depth = 100.0, width = 100.0;
        if (const Json* dim = o.find("dim"); dim && dim->is_object()) {
            depth = first_number(dim->object(), {"h", "d", "D"}).value_or(100.0);
            width = first_number(dim->object(), {"b", "bf"}).value_or(depth);
        }
        const auto a = number_of(o.find("A"));
        const auto ix = number_of(o.find("Ix"));
        const auto iy = number_of(o.find("Iy"));
        // A zero or negative area or inertia would break every design using the profile.
        if (!a || !ix || !iy || !(*a > 0.0) || !(*ix > 0.0) || !(*iy > 0.0)) continue;
        const double j = std::max(number_of(o.find("J")).value_or(0.001), 0.001);
        shape::General g;
        g.a_cm2 = *a / 100.0;
        g.i33_cm4 = *ix / 10000.0;
        g.i22_cm4 = *iy / 10000.0;
        g.j_cm4 = j / 10000.0;
        g.h = depth;
        g.b = width;
        rows.push_back(SteelProfile{g, family, name});
    }
    if (rows.empty()) return fea::fail(k_library_no_profiles);
    return rows;
}

}  // namespace tavik
