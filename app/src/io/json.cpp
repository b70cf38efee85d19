/*
 * Turns JSON text into a tree of values and back into compact or indented text. Objects are kept
 * as a vector of members sorted by key, so lookup is a binary search and the output order does not
 * depend on the input order. Reading is recursive descent with one cursor; a fault is thrown from
 * wherever it is met and becomes a failed result with line and column at the entry point. Number
 * kinds survive a round trip because floats are written with a point or an exponent and integers
 * with neither.
 */
#include "io/json.hpp"

#include "base/text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace tavik {

// ---------------------------------------------------------------- value tree

namespace {

// Gives the first member whose key is not less than `key`, which is either the match or the place
// to insert it. The vector must already be sorted by key. Keys compare byte by byte, with no
// regard to locale.
auto member_lower(const std::vector<JsonMember>& m, std::string_view key) {
    return std::lower_bound(m.begin(), m.end(), key, [](const JsonMember& a, std::string_view k) { return a.key < k; });
}

}  // namespace

// The pointer aims into the member vector, so a later insert or erase can leave it dangling.
const Json* JsonObject::find(std::string_view key) const {
    auto it = member_lower(members, key);
    return it != members.end() && it->key == key ? &it->value : nullptr;
}

// Casting the const away is legal because this overload runs on a non-const object.
Json* JsonObject::find(std::string_view key) { return const_cast<Json*>(std::as_const(*this).find(key)); }

// Keeps the members sorted and their keys unique: an existing key gets the new value in place, a
// new one goes in at its lower bound. Later members shift, so building an object this way costs
// more than a single sort at the end.
void JsonObject::insert(std::string key, Json value) {
    auto it = member_lower(members, key);
    // The search hands back a const iterator; its offset is reapplied to begin() to get one that
    // can be written through.
    auto pos = members.begin() + (it - members.cbegin());
    if (pos != members.end() && pos->key == key)
        pos->value = std::move(value);
    else
        members.insert(pos, JsonMember{std::move(key), std::move(value)});
}

// Returns whether the key was present. Removing a member leaves the rest in order, so no new sort
// is needed.
bool JsonObject::erase(std::string_view key) {
    auto it = member_lower(members, key);
    if (it == members.end() || it->key != key) return false;
    members.erase(it);
    return true;
}

// Comparing position by position is enough because both sides are sorted by key; the order in
// which members were added plays no part.
bool operator==(const JsonObject& a, const JsonObject& b) { return a.members == b.members; }

// Values of different kinds are unequal even when they are numerically the same, so UInt 1 differs
// from Float 1.0.
bool operator==(const Json& a, const Json& b) {
    if (a.kind() != b.kind()) return false;
    // Floats compare by bits so that -0.0 and 0.0 differ, as their texts do.
    if (a.kind() == JsonKind::Float) {
        double x = std::get<double>(a.v), y = std::get<double>(b.v);
        // A side effect of comparing bits is that a NaN equals another NaN with the same bits,
        // which `==` on doubles would deny.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a.v == b.v;
}

// ---------------------------------------------------------------- number and string forms

void append_json_number(std::string& out, double v) {
    // Zero is handled first because `v < 0` is false for -0.0, and its sign would be lost below.
    if (v == 0.0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    if (v < 0) {
        out += '-';
        v = -v;
    }
    // Shortest round-trip digits as d.ddde±k.
    char buf[40];
    // With no precision given, to_chars yields the fewest digits that read back to the same
    // double, at most 17, so `digits` has room for them.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* e = std::find(buf, r.ptr, 'e');
    char digits[24];
    int n = 0;
    // Drops the point, leaving the bare digits and the exponent k of the first one. For 12.5 the
    // buffer holds 1.25e+01, giving digits 125, n = 3 and k = 1.
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits[n++] = *p;
    int k = 0;
    const char* ep = e + 1;
    // from_chars accepts a leading minus but not a plus, so the plus has to be stepped over.
    if (*ep == '+') ++ep;
    std::from_chars(ep, r.ptr, k);

    // Exponents from -5 to 15 are written in plain notation and the rest with an exponent: 1e15
    // becomes 1000000000000000.0, while 1e16 becomes 1e+16.
    if (k >= -5 && k <= 15) {
        // All digits lie before the point. For 1200 the digits are 12 with k = 3, so two zeros are
        // added; the final .0 makes the reader take the number as a Float again.
        if (k >= n - 1) {
            out.append(digits, n);
            out.append(std::size_t(k - n + 1), '0');
            out += ".0";
        } else if (k >= 0) {
            // The point falls inside the digits: 125 with k = 1 splits after k + 1 = 2 digits into
            // 12.5.
            out.append(digits, k + 1);
            out += '.';
            out.append(digits + k + 1, n - k - 1);
        } else {
            // The value is below one: 0.00125 has digits 125 and k = -3, so -k - 1 = 2 zeros
            // follow the point.
            out += "0.";
            out.append(std::size_t(-k - 1), '0');
            out.append(digits, n);
        }
        return;
    }
    // One digit stands before the point, and a single digit gets no point at all, as in 1e-7. The
    // exponent alone is enough for the reader to choose a Float.
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits + 1, n - 1);
    }
    out += 'e';
    // The sign is written here for both directions, so only the magnitude of k is formatted below,
    // without zero padding.
    out += k >= 0 ? '+' : '-';
    char kb[8];
    auto kr = std::to_chars(kb, kb + sizeof kb, k >= 0 ? k : -k);
    out.append(kb, kr.ptr);
}

std::string format_json_number(double v) {
    std::string s;
    append_json_number(s, v);
    return s;
}

// Copies stretches of plain bytes in one append and breaks them only at bytes that need an escape.
// Bytes from 0x80 up pass through unchanged, so the text is not checked for valid UTF-8 here.
void append_json_string(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the pending run of plain bytes
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // The pending run must go out before the escape to keep the order; the new run starts just
        // past the escaped byte.
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case 0x09:
                out += "\\t";
                break;
            case 0x0a:
                out += "\\n";
                break;
            case 0x0c:
                out += "\\f";
                break;
            case 0x0d:
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    // Flushes the plain bytes after the last escape, or the whole string if there was none.
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

// ---------------------------------------------------------------- writers of the value tree

namespace {

// Appends one value and recurses into arrays and objects. `depth` is the level of the line the
// value starts on: children are indented one level deeper and the closing bracket returns to
// `depth`. In the compact form the newline helper does nothing.
template <bool Pretty>
void write_value(std::string& out, const Json& v, int depth) {
    auto newline = [&](int d) {
        if constexpr (Pretty) {
            out += '\n';
            out.append(std::size_t(2 * d), ' ');
        }
    };
    switch (v.kind()) {
        case JsonKind::Null:
            out += "null";
            break;
        case JsonKind::Bool:
            out += std::get<bool>(v.v) ? "true" : "false";
            break;
        case JsonKind::UInt: {
            // The largest 64-bit value has 20 digits, and the smallest signed one has 19 and a
            // sign, so 24 bytes hold either.
            char b[24];
            auto r = std::to_chars(b, b + sizeof b, std::get<std::uint64_t>(v.v));
            out.append(b, r.ptr);
            break;
        }
        case JsonKind::Int: {
            char b[24];
            auto r = std::to_chars(b, b + sizeof b, std::get<std::int64_t>(v.v));
            out.append(b, r.ptr);
            break;
        }
        case JsonKind::Float:
            append_json_number(out, std::get<double>(v.v));
            break;
        case JsonKind::String:
            append_json_string(out, v.string());
            break;
        case JsonKind::Array: {
            out += '[';
            bool first = true;
            for (const Json& e : v.array()) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                write_value<Pretty>(out, e, depth + 1);
            }
            // An empty container gets no line break and stays [] or {} in the pretty form too.
            if (!first) newline(depth);
            out += ']';
            break;
        }
        case JsonKind::Object: {
            out += '{';
            bool first = true;
            // Members are written in stored order, which is key order as long as the vector is
            // kept sorted.
            for (const JsonMember& m : v.object().members) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                append_json_string(out, m.key);
                out += Pretty ? ": " : ":";
                write_value<Pretty>(out, m.value, depth + 1);
            }
            if (!first) newline(depth);
            out += '}';
            break;
        }
    }
}

}  // namespace

// The result has no white space outside strings.
std::string write_json_compact(const Json& v) {
    std::string out;
    write_value<false>(out, v, 0);
    return out;
}

// Indents by two spaces a level and ends without a final newline.
std::string write_json_pretty(const Json& v) {
    std::string out;
    write_value<true>(out, v, 0);
    return out;
}

// ---------------------------------------------------------------- found texts

std::string json_found_text(const Json& v) {
    // Builds a short description of a value for use in messages. Scalars show their content, while
    // arrays and objects are only named, so the text does not grow with their size.
    switch (v.kind()) {
        case JsonKind::Null:
            return "null";
        case JsonKind::Bool:
            return std::get<bool>(v.v) ? "boolean `true`" : "boolean `false`";
        case JsonKind::UInt:
            return "integer `" + std::to_string(std::get<std::uint64_t>(v.v)) + "`";
        case JsonKind::Int:
            return "integer `" + std::to_string(std::get<std::int64_t>(v.v)) + "`";
        case JsonKind::Float:
            return "floating point `" + format_json_number(std::get<double>(v.v)) + "`";
        case JsonKind::String: {
            std::string out = "string \"";
            // Reading the bytes as unsigned matters: where char is signed, bytes of multi-byte
            // characters would be negative and pass the `c < 0x20` test below.
            for (unsigned char c : v.string()) {
                switch (c) {
                    case '"':
                        out += "\\\"";
                        break;
                    case '\\':
                        out += "\\\\";
                        break;
                    case '\n':
                        out += "\\n";
                        break;
                    case '\r':
                        out += "\\r";
                        break;
                    case '\t':
                        out += "\\t";
                        break;
                    // These escapes are for people to read and are not JSON: NUL becomes \0, and
                    // 0x7f, which the JSON writer leaves alone, is escaped too.
                    case 0:
                        out += "\\0";
                        break;
                    default:
                        if (c < 0x20 || c == 0x7f) {
                            static const char hex[] = "0123456789abcdef";
                            out += "\\u{";
                            if (c >= 16) out += hex[c >> 4];
                            out += hex[c & 15];
                            out += '}';
                        } else {
                            out += char(c);
                        }
                }
            }
            out += '"';
            return out;
        }
        case JsonKind::Array:
            return "sequence";
        case JsonKind::Object:
            return "map";
    }
    return "";
}

// ---------------------------------------------------------------- reader

namespace {

// Thrown to unwind the whole recursion at once and caught in parse_json, which turns `at` into a
// line and column.
struct ParseFault {
    std::string what;
    std::size_t at;  // bytes before the fault position
};

// Reads one text through the cursor `i_`; each parse step leaves it just past what it consumed. It
// holds only a view, so the text must outlive the parser. Cursor and depth are not reset, so an
// instance serves for one document.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Json parse_document() {
        Json v = parse_value();
        // Only white space may follow the value: in `1 2` the fault falls on the second number, at
        // column 3.
        if (skip_ws()) peek_fail("trailing characters");
        return v;
    }

    // Lines count from 1 and columns count bytes, not characters. Since `at` is the number of
    // bytes covered, the column is that of the last byte included; it is 0 for empty text or right
    // after a newline.
    std::string position_text(std::size_t at) const {
        std::size_t line = 1, col = 0;
        for (std::size_t k = 0; k < at && k < s_.size(); ++k) {
            if (s_[k] == '\n') {
                ++line;
                col = 0;
            } else {
                ++col;
            }
        }
        return " at line " + std::to_string(line) + " column " + std::to_string(col);
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    // Lowered on entering an array or object and raised on leaving it. Reaching zero is the fault,
    // so 127 open levels are accepted and the 128th is refused.
    int remaining_depth_ = 128;

    // A fault at the bytes consumed so far, or including the byte looked at.
    [[noreturn]] void fail(const char* what) { throw ParseFault{what, i_}; }
    // At the end of the text there is no byte to include, so the position is capped at the text
    // size.
    [[noreturn]] void peek_fail(const char* what) { throw ParseFault{what, std::min(s_.size(), i_ + 1)}; }

    bool at_end() const { return i_ >= s_.size(); }
    // Needs a byte at the cursor; callers test for the end first.
    unsigned char cur() const { return static_cast<unsigned char>(s_[i_]); }
    // Zero is neither a digit nor a point, sign or exponent letter, so number scanning stops at
    // the end of the text without a separate test.
    int peek_or_null() const { return at_end() ? 0 : cur(); }

    // Skips white space; true when a byte follows.
    bool skip_ws() {
        while (!at_end()) {
            unsigned char c = cur();
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
            ++i_;
        }
        return false;
    }

    // Picks the form from the first byte after white space. Literals, strings and minus signs have
    // that byte consumed here, whereas arrays and objects leave their bracket for enter().
    Json parse_value() {
        if (!skip_ws()) peek_fail("EOF while parsing a value");
        switch (cur()) {
            case 'n':
                ++i_;
                ident("ull");
                return Json();
            case 't':
                ++i_;
                ident("rue");
                return Json(true);
            case 'f':
                ++i_;
                ident("alse");
                return Json(false);
            case '-':
                ++i_;
                return parse_number(false);
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                return parse_number(true);
            case '"':
                ++i_;
                return Json(parse_string());
            case '[':
                return parse_array();
            case '{':
                return parse_object();
            default:
                peek_fail("expected value");
        }
    }

    // Matches the rest of a literal. The byte is consumed before it is compared, so the reported
    // position includes the wrong one.
    void ident(const char* rest) {
        for (const char* p = rest; *p; ++p) {
            if (at_end()) fail("EOF while parsing a value");
            unsigned char c = cur();
            ++i_;
            if (c != static_cast<unsigned char>(*p)) fail("expected ident");
        }
    }

    // Called with the cursor on the opening bracket, which it consumes. The limit bounds the
    // recursion, and so the stack that deeply nested input can use.
    void enter() {
        if (--remaining_depth_ == 0) peek_fail("recursion limit exceeded");
        ++i_;
    }

    Json parse_array() {
        enter();
        JsonArray arr;
        bool first = true;
        for (;;) {
            if (!skip_ws()) peek_fail("EOF while parsing a list");
            unsigned char c = cur();
            if (c == ']') break;
            if (!first) {
                if (c != ',') peek_fail("expected `,` or `]`");
                ++i_;
                if (!skip_ws()) peek_fail("EOF while parsing a value");
                // Checked here so that `[1,]` is reported as a trailing comma; parse_value would
                // only say that a value was expected.
                if (cur() == ']') peek_fail("trailing comma");
            }
            first = false;
            arr.push_back(parse_value());
        }
        ++i_;
        ++remaining_depth_;
        return Json(std::move(arr));
    }

    Json parse_object() {
        enter();
        JsonObject obj;
        // Runs parallel to the unsorted members so that a duplicate can be traced back to its
        // place in the text.
        std::vector<std::size_t> key_at;  // where each member's key starts, in member order
        bool first = true;
        for (;;) {
            if (!skip_ws()) peek_fail("EOF while parsing an object");
            unsigned char c = cur();
            if (c == '}') break;
            if (!first) {
                if (c != ',') peek_fail("expected `,` or `}`");
                ++i_;
                if (!skip_ws()) peek_fail("EOF while parsing a value");
                c = cur();
                if (c == '}') peek_fail("trailing comma");
            }
            first = false;
            if (c != '"') peek_fail("key must be a string");
            key_at.push_back(i_);
            ++i_;
            std::string key = parse_string();
            if (!skip_ws()) peek_fail("EOF while parsing an object");
            if (cur() != ':') peek_fail("expected `:`");
            ++i_;
            Json value = parse_value();
            obj.members.push_back(JsonMember{std::move(key), std::move(value)});
        }
        ++i_;
        ++remaining_depth_;
        // Duplicates are looked for once the closing brace is read, so a syntax fault inside the
        // object is reported first. Until this call the members are in text order and find() must
        // not be used on them.
        normalise(obj, key_at);
        return Json(std::move(obj));
    }

    // Sorts by key; a key given twice is a fault at its second place.
    static void normalise(JsonObject& obj, const std::vector<std::size_t>& key_at) {
        auto& m = obj.members;
        if (m.size() < 2) return;
        // Sorts indexes instead of members, so that each still points at its entry in `key_at`.
        std::vector<std::size_t> order(m.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        // Stability keeps equal keys in text order, so the later index of an equal neighbouring
        // pair is a repeat. With keys b, a, b, a the order is 1, 3, 0, 2; the repeats are 3 and 2,
        // and the fault goes to index 2, the second b.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return m[a].key < m[b].key; });
        std::size_t repeat = m.size();  // the earliest second place of a repeated key
        for (std::size_t k = 1; k < order.size(); ++k)
            if (m[order[k]].key == m[order[k - 1]].key) repeat = std::min(repeat, order[k]);
        if (repeat < m.size()) throw ParseFault{"duplicate key `" + m[repeat].key + "`", key_at[repeat] + 1};
        std::vector<JsonMember> sorted;
        sorted.reserve(m.size());
        for (const std::size_t k : order) sorted.push_back(std::move(m[k]));
        m = std::move(sorted);
    }

    // After the opening quote; consumes the closing quote.
    std::string parse_string() {
        // Gathers plain runs and decoded escapes until the closing quote.
        std::string out;
        std::size_t run = i_;
        for (;;) {
            while (!at_end()) {
                unsigned char c = cur();
                if (c == '"' || c == '\\' || c < 0x20) break;
                ++i_;
            }
            if (at_end()) fail("EOF while parsing a string");
            unsigned char c = cur();
            if (c == '"') {
                out.append(s_.data() + run, i_ - run);
                ++i_;
                // The check runs on the finished string, after the closing quote is consumed, so
                // the fault position is the end of the string and not the bad byte.
                if (!valid_utf8(out)) fail("invalid unicode code point");
                return out;
            }
            if (c == '\\') {
                out.append(s_.data() + run, i_ - run);
                ++i_;
                parse_escape(out);
                // The next run starts after the escape, whose decoded form is already in `out`.
                run = i_;
                continue;
            }
            ++i_;
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
    }

    void parse_escape(std::string& out) {
        if (at_end()) fail("EOF while parsing a string");
        unsigned char c = cur();
        ++i_;
        switch (c) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                parse_unicode_escape(out);
                break;
            default:
                fail("invalid escape");
        }
    }

    unsigned hex4() {
        // Testing for all four digits at once lets the loop read without end checks. If the text
        // is too short, the cursor moves to the end so that the fault is reported there.
        if (s_.size() < i_ + 4) {
            i_ = s_.size();
            fail("EOF while parsing a string");
        }
        unsigned n = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = cur();
            ++i_;
            unsigned d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                fail("invalid escape");
            // Each digit shifts the earlier ones up four bits, so 00e9 gives 0xe9.
            n = (n << 4) | d;
        }
        return n;
    }

    void parse_unicode_escape(std::string& out) {
        unsigned n = hex4();
        // A low surrogate cannot come first.
        if (n >= 0xDC00 && n <= 0xDFFF) fail("lone leading surrogate in hex escape");
        if (n >= 0xD800 && n <= 0xDBFF) {
            for (char want : {'\\', 'u'}) {
                if (at_end()) fail("EOF while parsing a string");
                bool match = cur() == static_cast<unsigned char>(want);
                ++i_;
                if (!match) fail("unexpected end of hex escape");
            }
            unsigned n2 = hex4();
            if (n2 < 0xDC00 || n2 > 0xDFFF) fail("lone leading surrogate in hex escape");
            // Each half carries ten bits above 0x10000: D83D and DE00 give (0x3D << 10 | 0x200) +
            // 0x10000 = 0x1F600.
            n = (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000;
        }
        append_utf8(out, char32_t(n));
    }

    // Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool valid_utf8(std::string_view t) {
        std::size_t k = 0;
        // False past the end as well, so a sequence cut short is rejected without reading beyond
        // the string.
        auto cont = [&](std::size_t at) { return at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80; };
        while (k < t.size()) {
            unsigned char c = static_cast<unsigned char>(t[k]);
            if (c < 0x80) {
                ++k;
                continue;
            }
            // Lead bytes C0 and C1 could only start overlong forms, so they fall to the final else
            // together with stray continuation bytes and F5 and above.
            if (c >= 0xC2 && c <= 0xDF) {
                if (!cont(k + 1)) return false;
                k += 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                if (!cont(k + 1) || !cont(k + 2)) return false;
                unsigned char c1 = static_cast<unsigned char>(t[k + 1]);
                // E0 followed by less than A0 would be overlong, and ED followed by A0 or more
                // would encode a surrogate.
                if (c == 0xE0 && c1 < 0xA0) return false;
                if (c == 0xED && c1 >= 0xA0) return false;
                k += 3;
            } else if (c >= 0xF0 && c <= 0xF4) {
                if (!cont(k + 1) || !cont(k + 2) || !cont(k + 3)) return false;
                unsigned char c1 = static_cast<unsigned char>(t[k + 1]);
                // F0 followed by less than 90 would be overlong, and F4 followed by 90 or more
                // would exceed U+10FFFF.
                if (c == 0xF0 && c1 < 0x90) return false;
                if (c == 0xF4 && c1 >= 0x90) return false;
                k += 4;
            } else {
                return false;
            }
        }
        return true;
    }

    static bool digit(int c) { return c >= '0' && c <= '9'; }

    // After a minus sign (positive false) or at the first digit.
    Json parse_number(bool positive) {
        // The minus sign is already consumed, so the start steps back to take it into the number's
        // text.
        const std::size_t start = positive ? i_ : i_ - 1;
        if (at_end()) fail("EOF while parsing a value");
        unsigned char c = cur();
        ++i_;
        bool whole = true;
        if (c == '0') {
            // A leading zero must stand alone in the whole part: 0.5 is accepted and 01 is not.
            if (digit(peek_or_null())) peek_fail("invalid number");
        } else if (digit(c)) {
            while (digit(peek_or_null())) ++i_;
        } else {
            fail("invalid number");
        }
        if (peek_or_null() == '.') {
            whole = false;
            ++i_;
            std::size_t d0 = i_;
            while (digit(peek_or_null())) ++i_;
            // At least one digit must follow the point, so `1.` is a fault.
            if (i_ == d0) {
                if (at_end()) peek_fail("EOF while parsing a value");
                peek_fail("invalid number");
            }
        }
        if (peek_or_null() == 'e' || peek_or_null() == 'E') {
            whole = false;
            ++i_;
            if (peek_or_null() == '+' || peek_or_null() == '-') ++i_;
            if (at_end()) fail("EOF while parsing a value");
            unsigned char e = cur();
            ++i_;
            if (!digit(e)) fail("invalid number");
            while (digit(peek_or_null())) ++i_;
        }
        const char* b = s_.data() + start;
        const char* end = s_.data() + i_;
        if (whole) {
            // Unsigned from_chars does not accept a minus sign, so the digits are read without it.
            const char* db = positive ? b : b + 1;
            std::uint64_t u = 0;
            auto r = std::from_chars(db, end, u);
            if (r.ec == std::errc() && r.ptr == end) {
                if (positive) return Json(u);
                // An integer cannot hold the sign of -0, so it becomes a Float.
                if (u == 0) return Json(-0.0);
                // Unsigned negation wraps to the two's complement pattern: u = 7 gives -7, and u =
                // 2^63 gives the smallest int64, which negating a signed value could not reach.
                if (u <= std::uint64_t(1) << 63) return Json(std::int64_t(0 - u));
            }
        }
        // Fractions, exponents and integers outside the 64-bit ranges end up as Float;
        // 18446744073709551616 is one too large for UInt.
        return Json(to_double(b, end));
    }

    double to_double(const char* b, const char* end) {
        double d = 0.0;
        // from_chars reports overflow and underflow with the same error code, so the size of the
        // number has to be worked out from its text.
        auto r = std::from_chars(b, end, d);
        if (r.ec == std::errc()) return d;
        // Out of range: an overflow is a fault, an underflow is a signed zero.
        if (decimal_magnitude(b, end) > 0) fail("number out of range");
        return *b == '-' ? -0.0 : 0.0;
    }

    // Rough decimal exponent of the leading nonzero digit; only its sign is used.
    static long long decimal_magnitude(const char* b, const char* end) {
        const char* p = b;
        if (*p == '-') ++p;
        long long pos = 0;  // digits before the point, counted from the first nonzero one
        bool seen = false, after_point = false;
        long long lead = 0;
        for (; p < end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                after_point = true;
                continue;
            }
            if (!seen && *p != '0') {
                seen = true;
                // The first nonzero digit fixes the starting value: 0.001 gives -3, while 123
                // starts at 0 and counts up to 3 in the next line.
                lead = after_point ? -pos - 1 : 0;
            }
            if (!after_point && seen) ++lead;
            // Counts the zeros between the point and the first nonzero digit.
            if (after_point && !seen) ++pos;
        }
        long long exp = 0;
        if (p < end) {
            ++p;
            bool neg = false;
            if (*p == '+' || *p == '-') neg = *p++ == '-';
            // The cap keeps a very long exponent from overflowing while leaving its sign decisive:
            // 1e400 sums to 401, a fault, and 1e-400 to -399, a zero.
            for (; p < end; ++p) exp = std::min<long long>(exp * 10 + (*p - '0'), 1LL << 40);
            if (neg) exp = -exp;
        }
        return lead + exp;
    }
};

}  // namespace

// The only place where a ParseFault is turned into a failed result; other exceptions, such as a
// failed allocation, pass through to the caller.
fea::Result<Json> parse_json(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";  // a UTF-8 byte-order mark some editors write
    // Removed before the parser sees the text, so columns count from the first byte after the
    // mark.
    if (text.starts_with(bom)) text.remove_prefix(bom.size());
    // Declared outside the try block because the handler needs it to work out the position.
    Parser p(text);
    try {
        return p.parse_document();
    } catch (const ParseFault& f) {
        return fea::fail(f.what + p.position_text(f.at));
    }
}

}  // namespace tavik
