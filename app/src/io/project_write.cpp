// The project as JSON text or value tree: three sinks (pretty text, compact text, the value tree
// of the model fingerprint's neighbours) fed by one walk over the field tables of
// project/fields.hpp, in stored order.
#include "io/project_io.hpp"
#include "project/fields.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>

namespace tavik {

namespace {

// A value the file cannot hold: a non-finite number or an enum byte outside its variants.
struct WriteFault {
    // The path to the value followed by the reason; the two entry points put "cannot write the
    // project: " before it.
    std::string text;
};

// One open container on the way from the root to the value being written.
struct PathFrame {
    bool object = false;
    // Serves two ends: the text sink takes from it whether a comma is due, and the path takes the
    // array position, count - 1.
    std::size_t count = 0;  // members or elements begun so far
    // A view, not a copy: the text given to key() must outlive the member being written.
    std::string_view key;   // object: the member being written
};

class SinkBase {
public:
    // Throwing leaves the nested walk from any depth. The half-built output goes with the sink,
    // and the entry points turn the fault into a failed result.
    [[noreturn]] void refuse(std::string_view what) const { throw WriteFault{path() + ": " + std::string(what)}; }

protected:
    // Outermost first. Each begin pushes one frame and its end pops it, so unpaired calls would
    // spoil the paths and, in the text sink, the indentation.
    std::vector<PathFrame> frames_;

    std::string path() const {
        // An object at "joints", an array with count 4, an object at "pos" and an object at "x"
        // give "joints[3].pos.x"; the dot is left out before the first key.
        std::string p;
        for (const PathFrame& f : frames_) {
            if (f.object) {
                if (!p.empty()) p += '.';
                p += f.key;
            } else {
                p += '[' + std::to_string(f.count ? f.count - 1 : 0) + ']';
            }
        }
        return p;
    }

    static void check_finite(const SinkBase& s, double v) {
        if (!std::isfinite(v)) s.refuse(std::isnan(v) ? "not a finite number (NaN)" : "not a finite number (infinity)");
    }
};

// Text straight into one buffer: two-space layout or none.
template <bool Pretty>
class TextSink : public SinkBase {
public:
    // Complete only when the outermost container has closed; no newline is added after it.
    std::string out;

    void begin_object() {
        element();
        out += '{';
        frames_.push_back({true, 0, {}});
    }
    void end_object() { close('}'); }
    void begin_array() {
        element();
        out += '[';
        frames_.push_back({false, 0, {}});
    }
    void end_array() { close(']'); }
    // Writes the comma and line break for the whole member, so the value that follows must add
    // none; element() sees to that by skipping object frames.
    void key(std::string_view k) {
        PathFrame& f = frames_.back();
        separate(f);
        f.key = k;
        out += '"';
        out += k;  // member names are plain identifiers
        out += Pretty ? "\": " : "\":";
    }
    void null() {
        element();
        out += "null";
    }
    void boolean(bool b) {
        element();
        out += b ? "true" : "false";
    }
    void uint(std::uint64_t u) {
        element();
        // The largest 64-bit value has 20 digits. to_chars writes no terminator, hence the append
        // up to r.ptr.
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, u);
        out.append(b, r.ptr);
    }
    void number(double v) {
        // Counting the element before the check makes a refusal inside an array name this number's
        // own position.
        element();
        check_finite(*this, v);
        append_json_number(out, v);
    }
    void text(std::string_view s) {
        element();
        append_json_string(out, s);
    }

private:
    // The first entry gets no comma but still its own line in the pretty layout. The frame is
    // already on the stack, so members of the root are indented by two spaces.
    void separate(PathFrame& f) {
        if (f.count++) out += ',';
        if constexpr (Pretty) {
            out += '\n';
            out.append(2 * frames_.size(), ' ');
        }
    }
    // Acts only inside an array: a root value has no frame, and for an object member key() has
    // done the separating.
    void element() {
        if (!frames_.empty() && !frames_.back().object) separate(frames_.back());
    }
    void close(char c) {
        // The count is read before the frame goes. Popping first also brings the closing bracket
        // back to the indentation of the line that opened it; an empty container stays "{}" or
        // "[]" on one line.
        const std::size_t n = frames_.back().count;
        frames_.pop_back();
        if (Pretty && n) {
            out += '\n';
            out.append(2 * frames_.size(), ' ');
        }
        out += c;
    }
};

// The value tree; an object's members are sorted when it closes.
class TreeSink : public SinkBase {
public:
    Json root;

    void begin_object() {
        // place() has to run before the new frame is pushed, since it counts the container as an
        // entry of its parent.
        open_.push_back(&place(Json(JsonObject{})));
        frames_.push_back({true, 0, {}});
    }
    void end_object() {
        // Sorting at the close is what keeps open_ valid: the children have closed by then, so no
        // pointer in it refers to a member being moved. Arrays are not sorted, as their order
        // carries meaning.
        auto& m = open_.back()->object().members;
        std::sort(m.begin(), m.end(), [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
        open_.pop_back();
        frames_.pop_back();
    }
    void begin_array() {
        open_.push_back(&place(Json(JsonArray{})));
        frames_.push_back({false, 0, {}});
    }
    void end_array() {
        open_.pop_back();
        frames_.pop_back();
    }
    // Only remembers the name; the member is created when place() receives its value.
    void key(std::string_view k) {
        frames_.back().key = k;
        ++frames_.back().count;
    }
    void null() { place(Json()); }
    void boolean(bool b) { place(Json(b)); }
    void uint(std::uint64_t u) { place(Json(u)); }
    void number(double v) {
        // Placed first so that the array position is already counted when a refusal builds its
        // path; the tree with the bad number is then thrown away.
        place(Json(v));
        check_finite(*this, v);
    }
    void text(std::string_view s) { place(Json(std::string(s))); }

private:
    // The pointers survive growth because only the innermost container receives entries: a
    // parent's vector can reallocate only after the child inside it has closed.
    std::vector<Json*> open_;  // not owned: the open containers inside root

    // Stores the value as the root, the next array element or the member named by the last key().
    // The returned reference holds until a sibling is added. Keys are not checked for repeats.
    Json& place(Json v) {
        if (open_.empty()) {
            root = std::move(v);
            return root;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            ++frames_.back().count;
            top.array().push_back(std::move(v));
            return top.array().back();
        }
        auto& m = top.object().members;
        m.push_back(JsonMember{std::string(frames_.back().key), std::move(v)});
        return m.back().value;
    }
};

// ---------------------------------------------------------------- the walk
// put(sink, value) writes one value; a record writes its rows in stored order.

template <class S>
void put(S& s, double v) {
    s.number(v);
}
template <class S>
void put(S& s, bool v) {
    s.boolean(v);
}
template <class S>
void put(S& s, std::uint8_t v) {
    // Widened to a number, so a byte is written as digits and not as a character.
    s.uint(v);
}
template <class S>
void put(S& s, std::uint32_t v) {
    s.uint(v);
}
template <class S>
void put(S& s, unsigned long v) {
    // Both this type and unsigned long long have an overload because platforms differ in which of
    // them std::size_t and std::uint64_t are.
    s.uint(v);
}
template <class S>
void put(S& s, unsigned long long v) {
    s.uint(v);
}
template <class S>
void put(S& s, const std::string& v) {
    s.text(v);
}

template <class S, class E>
requires std::is_enum_v<E>
void put(S& s, E e) {
    const auto names = enum_names<E>();
    const auto k = static_cast<std::size_t>(e);
    // An enum can hold a byte beyond its name table, so the range is checked before the lookup:
    // value 7 with five names is refused as "not a valid variant (7)".
    if (k >= names.size()) s.refuse("not a valid variant (" + std::to_string(k) + ")");
    s.text(names[k]);
}

// Declared ahead because records hold containers, containers hold records, and the definitions
// below call one another.
template <class S, StoredRecord R>
void put(S& s, const R& v);
template <class S>
void put(S& s, const ComboTerm& v);
template <class S, class... A>
void put(S& s, const std::variant<A...>& v);
template <class S, class T>
void put(S& s, const std::vector<T>& v);
template <class S, class T, std::size_t N>
void put(S& s, const std::array<T, N>& v);
template <class S>
void put(S& s, const IndexSet& v);
template <class S, class T>
void put(S& s, const std::optional<T>& v);

template <class S, class T>
void put(S& s, const std::vector<T>& v) {
    s.begin_array();
    for (const T& e : v) put(s, e);
    s.end_array();
}
template <class S, class T, std::size_t N>
void put(S& s, const std::array<T, N>& v) {
    s.begin_array();
    for (const T& e : v) put(s, e);
    s.end_array();
}
template <class S>
void put(S& s, const IndexSet& v) {
    s.begin_array();
    for (std::size_t e : v) s.uint(e);
    s.end_array();
}
template <class S, class T>
void put(S& s, const std::optional<T>& v) {
    // An empty optional still writes its value as null, so the key stays in the object and a list
    // keeps its positions.
    if (v)
        put(s, *v);
    else
        s.null();
}

// An object of the rows, or the pair [first, second].
template <class S, StoredRecord R>
void put(S& s, const R& v) {
    // A pair has no keys in the output, so a refusal inside it shows "[0]" or "[1]" in the path
    // instead of a field name.
    if constexpr (Fields<R>::form == RecordForm::Pair) {
        s.begin_array();
        for_each_row<R>([&](const auto& row) { put(s, v.*row.member); });
        s.end_array();
    } else {
        s.begin_object();
        for_each_row<R>([&](const auto& row) {
            s.key(row.key);
            put(s, v.*row.member);
        });
        s.end_object();
    }
}

// A variant of records: a one-member object, the alternative's name and the object of its rows.
template <class S, class... A>
void put(S& s, const std::variant<A...>& v) {
    const auto names = alternative_names<std::variant<A...>>();
    s.begin_object();
    s.key(names[v.index()]);
    std::visit([&](const auto& body) { put(s, body); }, v);
    s.end_object();
}

// A combination term: the alternative's name holding the named source.
template <class S>
void put(S& s, const ComboTerm& v) {
    // A term is a variant as well, but this overload is the closer match and wins over the general
    // one: the name is held directly as text instead of in an object of rows.
    s.begin_object();
    s.key(k_term_names[v.index()]);
    s.text(term_name(v));
    s.end_object();
}

// Catches only WriteFault; other exceptions, such as running out of memory, pass to the caller.
template <bool Pretty>
fea::Result<std::string> write_text(const Project& p) {
    TextSink<Pretty> s;
    try {
        put(s, p);
    } catch (const WriteFault& f) {
        return fea::fail("cannot write the project: " + f.text);
    }
    // The move is needed because a member of a local is not moved implicitly on return; without it
    // the whole text would be copied.
    return std::move(s.out);
}

}  // namespace

// Both texts come from the same walk and hold the same members in the same order; only the
// whitespace differs.
fea::Result<std::string> write_project_pretty(const Project& p) { return write_text<true>(p); }
fea::Result<std::string> write_project_compact(const Project& p) { return write_text<false>(p); }

// Refuses the same values as the text writers, with the same message, because the walk and the
// path building are shared.
fea::Result<Json> project_to_value(const Project& p) {
    TreeSink s;
    try {
        put(s, p);
    } catch (const WriteFault& f) {
        return fea::fail("cannot write the project: " + f.text);
    }
    return std::move(s.root);
}

}  // namespace tavik
