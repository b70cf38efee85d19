// The JSON value tree of the project file, its reader and its two text writers.
// Objects keep one value per key in ascending byte order of the keys; numbers keep the kind
// they were written with (unsigned, negative whole, finite float). The reader gives the fault
// texts with line and column that the project loader shows; the writers use the program's own
// number form (shortest round-trip digits, ".0" on integral floats, exponent outside 1e-5..1e16).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "result.hpp"

namespace tavik {

struct Json;
struct JsonMember;

using JsonArray = std::vector<Json>;

// An object: members sorted by key (byte order), keys unique.
struct JsonObject {
    std::vector<JsonMember> members;

    // Defined below JsonMember, which must be complete for them.
    JsonObject();
    JsonObject(const JsonObject&);
    JsonObject(JsonObject&&) noexcept;
    JsonObject& operator=(const JsonObject&);
    JsonObject& operator=(JsonObject&&) noexcept;
    ~JsonObject();

    const Json* find(std::string_view key) const;
    Json* find(std::string_view key);
    void insert(std::string key, Json value);  // replaces the value of a present key
    bool erase(std::string_view key);
    std::size_t size() const;
    bool empty() const;
    friend bool operator==(const JsonObject&, const JsonObject&);
};

enum class JsonKind : std::uint8_t { Null, Bool, UInt, Int, Float, String, Array, Object };

struct Json {
    // Index order matches JsonKind.
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject> v;

    Json() = default;
    Json(std::nullptr_t) {}
    explicit Json(bool b) : v(b) {}
    explicit Json(std::uint64_t u) : v(u) {}
    explicit Json(std::int64_t i) : v(i) {}
    explicit Json(double f) : v(f) {}
    explicit Json(std::string s) : v(std::move(s)) {}
    explicit Json(const char* s) : v(std::string(s)) {}
    explicit Json(JsonArray a) : v(std::move(a)) {}
    explicit Json(JsonObject o) : v(std::move(o)) {}

    JsonKind kind() const { return JsonKind(v.index()); }
    bool is_null() const { return kind() == JsonKind::Null; }
    bool is_array() const { return kind() == JsonKind::Array; }
    bool is_object() const { return kind() == JsonKind::Object; }
    bool is_string() const { return kind() == JsonKind::String; }

    JsonArray& array() { return std::get<JsonArray>(v); }
    const JsonArray& array() const { return std::get<JsonArray>(v); }
    JsonObject& object() { return std::get<JsonObject>(v); }
    const JsonObject& object() const { return std::get<JsonObject>(v); }
    std::string& string() { return std::get<std::string>(v); }
    const std::string& string() const { return std::get<std::string>(v); }

    friend bool operator==(const Json&, const Json&);
};

struct JsonMember {
    std::string key;
    Json value;
    friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline JsonObject::JsonObject() = default;
inline JsonObject::JsonObject(const JsonObject&) = default;
inline JsonObject::JsonObject(JsonObject&&) noexcept = default;
inline JsonObject& JsonObject::operator=(const JsonObject&) = default;
inline JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
inline JsonObject::~JsonObject() = default;
inline std::size_t JsonObject::size() const { return members.size(); }
inline bool JsonObject::empty() const { return members.empty(); }

// Parses one whole text: one value, then only spaces, tabs, line feeds and carriage returns; a
// UTF-8 byte-order mark before it is skipped. Arrays and objects nest at most 127 deep; an
// object gives each key once. A fault reads e.g. "expected value at line 1 column 1" or
// "duplicate key `version` at line 3 column 3".
fea::Result<Json> parse_json(std::string_view text);

// Appends a finite double in the program's number form (3.0, 0.00001, 1e-6, 1e+16, -0.0).
void append_json_number(std::string& out, double v);
std::string format_json_number(double v);

// Appends a quoted JSON string: \" \\ \b \t \n \f \r, \u00xx for the other controls, the rest as is.
void append_json_string(std::string& out, std::string_view s);

// The value tree as text without whitespace, or with the two-space layout.
std::string write_json_compact(const Json& v);
std::string write_json_pretty(const Json& v);

// The "found" text of a value in a reading fault: "null", "boolean `true`", "integer `-1`",
// "floating point `2.0`", "string \"x\"", "sequence", "map".
std::string json_found_text(const Json& v);

}  // namespace tavik
