// Index:
//   1. writing: the three sinks (pretty text, compact text, value tree) and the one walk
//   2. record reading kit: messages, value kinds, lists, fixed arrays, enums, record tables
//   3. the records, in the order of the project
//   4. reference check, rebuild decision and the loader

#include "io/project_io.hpp"

#include "analysis/combo_rebuild.hpp"
#include "combos.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <unordered_map>

namespace tavik {

// ================================================================ 1. writing

namespace {

// A value the file cannot hold: a non-finite number or an enum byte outside its variants.
struct WriteFault {
    // The path of the value and the reason, e.g. "materials[2].e: not a finite number (NaN)". The
    // two catching functions put "cannot write the project: " before it.
    std::string text;
};

// One object or array that is open at this point of the walk. The frames lie from the outermost to
// the innermost, so their number is the nesting depth, from which the pretty layout takes its
// indent.
struct PathFrame {
    bool object = false;
    std::size_t count = 0;  // members or elements begun so far
    // A view, not a copy: it must outlive the writing of the member. The walk passes string
    // literals and entries of the constant name tables, which last for the whole program.
    std::string_view key;   // object: the member being written
};

// The part the sinks share: the stack of open containers and the fault that names the place in it.
// Nothing here is virtual; the walk is a template over the sink type, so a new sink has to offer
// the same set of public methods as the two below.
class SinkBase {
public:
    // Throws out of the middle of the walk. What the sink has gathered by then is incomplete, and
    // the catching functions return the failure instead of it.
    [[noreturn]] void refuse(std::string_view what) const { throw WriteFault{path() + ": " + std::string(what)}; }

protected:
    std::vector<PathFrame> frames_;

    // Joins the open frames into a path. With the member `joints`, five elements begun, then the
    // members `pos` and `x`, the frames give "joints", "[4]", ".pos" and ".x", that is
    // "joints[4].pos.x". The dot is left out only while the path is still empty.
    std::string path() const {
        std::string p;
        for (const PathFrame& f : frames_) {
            if (f.object) {
                if (!p.empty()) p += '.';
                p += f.key;
            } else {
                // The count already includes the element being written, so the index is one less.
                // The test for zero keeps the unsigned subtraction from wrapping round when no
                // element has been begun.
                p += '[' + std::to_string(f.count ? f.count - 1 : 0) + ']';
            }
        }
        return p;
    }

    // Call it only after the value has been counted in its frame (element() or place()); before
    // that, the path of a bad array element would name the element before it.
    static void check_finite(const SinkBase& s, double v) {
        if (!std::isfinite(v)) s.refuse(std::isnan(v) ? "not a finite number (NaN)" : "not a finite number (infinity)");
    }
};

// Text straight into one buffer: two-space layout or none.
template <bool Pretty>
class TextSink : public SinkBase {
public:
    // Holds the finished text once the walk has returned; write_text moves it out.
    std::string out;

    void begin_object() {
        // The comma and indent before the bracket belong to the parent, so they are written before
        // the new frame is pushed. Pushing first would count the container as its own element and
        // indent it one level too deep.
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
    void key(std::string_view k) {
        // The comma, line break and indent come before the member name here. The value that
        // follows adds none, because element() does nothing while the innermost frame is an
        // object.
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
        // The largest 64-bit number, 18446744073709551615, has 20 digits, so 24 characters are
        // enough and the result needs no error test.
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, u);
        out.append(b, r.ptr);
    }
    void number(double v) {
        element();
        check_finite(*this, v);
        append_json_number(out, v);
    }
    void text(std::string_view s) {
        element();
        append_json_string(out, s);
    }

private:
    // Starts the next member or element of the innermost frame. The count is tested before it is
    // raised, so the first entry gets no comma. In the pretty layout the indent is two spaces per
    // open container: members of the root object stand at 2, members of an object inside a list of
    // the root at 6.
    void separate(PathFrame& f) {
        if (f.count++) out += ',';
        if constexpr (Pretty) {
            out += '\n';
            out.append(2 * frames_.size(), ' ');
        }
    }
    // Called before each value. Only array elements need a separator here: the root value has no
    // frame, and an object's member was separated when its key was written.
    void element() {
        if (!frames_.empty() && !frames_.back().object) separate(frames_.back());
    }
    void close(char c) {
        // The count is taken before the frame goes, and the frame goes before the indent is worked
        // out, so the closing bracket lines up with the line that opened the container. An empty
        // container stays on one line as {} or [].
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
    // Must stay where it is during the walk, because the pointers in `open_` lead into it. It is
    // complete and sorted only after the last container has been closed.
    Json root;

    void begin_object() {
        // The address stays valid while the container is open: new values go into the innermost
        // container only, so the vector that holds this one does not grow until it has been closed
        // again.
        open_.push_back(&place(Json(JsonObject{})));
        frames_.push_back({true, 0, {}});
    }
    void end_object() {
        // Members were appended in stored order, past JsonObject::insert, so the ascending key
        // order that JsonObject promises is made here. By this time the inner containers are
        // closed, and no pointer in `open_` leads to the members that the sort moves.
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
    // The value is not known yet, so the name waits in the frame until place() joins the two into
    // a member. Each key must therefore be followed by exactly one value.
    void key(std::string_view k) {
        frames_.back().key = k;
        ++frames_.back().count;
    }
    void null() { place(Json()); }
    void boolean(bool b) { place(Json(b)); }
    void uint(std::uint64_t u) { place(Json(u)); }
    void number(double v) {
        // Placed before it is tested, since placing raises the element count from which the fault
        // path takes its index. The bad number does no harm in the tree, which is dropped with the
        // fault.
        place(Json(v));
        check_finite(*this, v);
    }
    void text(std::string_view s) { place(Json(std::string(s))); }

private:
    std::vector<Json*> open_;  // not owned: the open containers inside root

    // Puts a value where the walk stands: as the root when nothing is open, at the end of an open
    // array, or as a member under the waiting key. The reference it returns lets begin_object and
    // begin_array go on filling the stored value rather than a copy; it holds until the same
    // container takes its next value.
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
// put(sink, value) writes one value; records write their members in stored order.

template <class S>
void put(S& s, double v) {
    s.number(v);
}
template <class S>
void put(S& s, bool v) {
    s.boolean(v);
}
// A byte is a character type in C++, but it goes out as a number: a `cardinal` of 10 is written as
// 10, not as a line feed.
template <class S>
void put(S& s, std::uint8_t v) {
    s.uint(v);
}
template <class S>
void put(S& s, std::uint32_t v) {
    s.uint(v);
}
// This overload and the next one cover both types that std::size_t and std::uint64_t may stand
// for, depending on the platform. With one of them gone, a value of the missing type would fit
// several integer overloads equally well and the call would be ambiguous.
template <class S>
void put(S& s, unsigned long v) {
    s.uint(v);
}
template <class S>
void put(S& s, unsigned long long v) {
    s.uint(v);
}
// Takes stored strings. A plain string literal must not be passed to put(): a pointer turns into
// bool by a built-in conversion, which wins over building a std::string, so the literal would be
// written as true.
template <class S>
void put(S& s, const std::string& v) {
    s.text(v);
}

// Writes an enum by name. The list from enum_names must hold the names in the order of the enum's
// values, counted from 0. A value past the list is refused rather than used as an index: 7 in an
// enum of three names gives "not a valid variant (7)". rd_enum searches the same list, so a name
// written here reads back as the same value.
template <class S, class E>
requires std::is_enum_v<E>
void put(S& s, E e) {
    const auto names = enum_names<E>();
    const auto k = static_cast<std::size_t>(e);
    if (k >= names.size()) s.refuse("not a valid variant (" + std::to_string(k) + ")");
    s.text(names[k]);
}

// The record overloads are declared ahead of the container templates, which call put() on their
// elements. The definitions further down can then stand in any order, and records may hold lists
// of one another.
template <class S>
void put(S& s, const Vec3& v);
template <class S>
void put(S& s, const ProjectInfo& v);
template <class S>
void put(S& s, const Material& v);
template <class S>
void put(S& s, const Shape& v);
template <class S>
void put(S& s, const Rebar& v);
template <class S>
void put(S& s, const FrameSection& v);
template <class S>
void put(S& s, const SlabType& v);
template <class S>
void put(S& s, const Foundation& v);
template <class S>
void put(S& s, const PJoint& v);
template <class S>
void put(S& s, const PFrame& v);
template <class S>
void put(S& s, const Opening& v);
template <class S>
void put(S& s, const PArea& v);
template <class S>
void put(S& s, const JointLoad& v);
template <class S>
void put(S& s, const FrameLoad& v);
template <class S>
void put(S& s, const FrameLoadEntry& v);
template <class S>
void put(S& s, const AreaLoad& v);
template <class S>
void put(S& s, const PCase& v);
template <class S>
void put(S& s, const ComboTermFactor& v);
template <class S>
void put(S& s, const PCombo& v);
template <class S>
void put(S& s, const Group& v);
template <class S>
void put(S& s, const SeismicInput& v);
template <class S>
void put(S& s, const SoilLayer& v);
template <class S>
void put(S& s, const SoilData& v);
template <class S>
void put(S& s, const SeismicSettings& v);
template <class S>
void put(S& s, const WindSettings& v);
template <class S>
void put(S& s, const MassCase& v);
template <class S>
void put(S& s, const ModalSettings& v);
template <class S>
void put(S& s, const ComboSettings& v);
template <class S>
void put(S& s, const DesignPrefs& v);
template <class S>
void put(S& s, const NameAt& v);
template <class S>
void put(S& s, const SdlItem& v);
template <class S>
void put(S& s, const RoofDef& v);
template <class S>
void put(S& s, const TimberRef& v);
template <class S>
void put(S& s, const AuxGrid& v);

// An empty list is written as [] and its key stays in the file. The reader depends on that for the
// lists it requires, such as `materials` or `joints`.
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
// Goes through the set in ascending order, so equal sets give equal text whatever the order in
// which their indices were added.
template <class S>
void put(S& s, const IndexSet& v) {
    s.begin_array();
    for (std::size_t e : v) s.uint(e);
    s.end_array();
}
// An empty optional becomes null, with its key kept. rd_optional_index and rd_roof turn the null
// back into an empty optional.
template <class S, class T>
void put(S& s, const std::optional<T>& v) {
    if (v)
        put(s, *v);
    else
        s.null();
}

// Writes one member. The order of the two calls matters to both sinks: one writes the name
// straight away, the other keeps it for the value that comes next.
template <class S, class T>
void field(S& s, std::string_view key, const T& v) {
    s.key(key);
    put(s, v);
}

// A two-element array.
template <class S, class A, class B>
void pair(S& s, const A& a, const B& b) {
    // The short form of records that are pairs. rd_pair reads it back and insists on exactly two
    // elements, so a third value needs a change on both sides.
    s.begin_array();
    put(s, a);
    put(s, b);
    s.end_array();
}

// The text sinks keep the order of the field() calls; the tree sorts its keys. Each key written
// for a record also needs an entry in the field table of its rd<> function. The reader passes over
// keys it does not know, so a member added only on this side would be saved and then dropped on
// loading without a fault.
template <class S>
void put(S& s, const Vec3& v) {
    s.begin_object();
    field(s, "x", v.x);
    field(s, "y", v.y);
    field(s, "z", v.z);
    s.end_object();
}

template <class S>
void put(S& s, const ProjectInfo& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "location", v.location);
    field(s, "owner", v.owner);
    field(s, "engineer", v.engineer);
    field(s, "reg_no", v.reg_no);
    field(s, "company", v.company);
    field(s, "checker", v.checker);
    field(s, "city", v.city);
    field(s, "date", v.date);
    field(s, "notes", v.notes);
    field(s, "paper", v.paper);
    s.end_object();
}

template <class S>
void put(S& s, const Material& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "kind", v.kind);
    field(s, "e", v.e);
    field(s, "nu", v.nu);
    field(s, "unit_weight", v.unit_weight);
    field(s, "strength", v.strength);
    field(s, "fu", v.fu);
    field(s, "manual", v.manual);
    s.end_object();
}

// The put_body overloads write only the fields; put_struct_variant adds the braces and the variant
// name. There must be one overload for each alternative of Shape and FrameLoad, or the std::visit
// that calls them does not compile.
template <class S>
void put_body(S& s, const shape::Rect& v) {
    field(s, "b", v.b);
    field(s, "h", v.h);
}
template <class S>
void put_body(S& s, const shape::Circle& v) {
    field(s, "d", v.d);
}
template <class S>
void put_body(S& s, const shape::IShape& v) {
    field(s, "h", v.h);
    field(s, "bf", v.bf);
    field(s, "tw", v.tw);
    field(s, "tf", v.tf);
}
template <class S>
void put_body(S& s, const shape::Pipe& v) {
    field(s, "d", v.d);
    field(s, "t", v.t);
}
// The order of `h` and `b` differs between the shapes (Rect starts with `b`). That only shows in
// the written text, because variant bodies are read by key and have no array form.
template <class S>
void put_body(S& s, const shape::Box& v) {
    field(s, "h", v.h);
    field(s, "b", v.b);
    field(s, "t", v.t);
}
template <class S>
void put_body(S& s, const shape::Channel& v) {
    field(s, "h", v.h);
    field(s, "b", v.b);
    field(s, "tw", v.tw);
    field(s, "tf", v.tf);
}
template <class S>
void put_body(S& s, const shape::Angle& v) {
    field(s, "h", v.h);
    field(s, "b", v.b);
    field(s, "t", v.t);
}
template <class S>
void put_body(S& s, const shape::Tee& v) {
    field(s, "h", v.h);
    field(s, "b", v.b);
    field(s, "tw", v.tw);
    field(s, "tf", v.tf);
}
template <class S>
void put_body(S& s, const shape::General& v) {
    field(s, "a_cm2", v.a_cm2);
    field(s, "i33_cm4", v.i33_cm4);
    field(s, "i22_cm4", v.i22_cm4);
    field(s, "j_cm4", v.j_cm4);
    field(s, "h", v.h);
    field(s, "b", v.b);
}
template <class S>
void put_body(S& s, const DistributedLoad& v) {
    field(s, "dir", v.dir);
    field(s, "a", v.a);
    field(s, "b", v.b);
    field(s, "wa", v.wa);
    field(s, "wb", v.wb);
}
template <class S>
void put_body(S& s, const PointLoad& v) {
    field(s, "dir", v.dir);
    field(s, "a", v.a);
    field(s, "p", v.p);
}

// These names are looked up by the variant's index when writing, and the position found when
// reading selects the alternative to build. The order must therefore be that of the alternatives
// in the variant type, and for Shape also that of the case numbers in rd<Shape>.
constexpr std::string_view k_shape_order[] = {"Rect",    "Circle", "IShape", "Pipe",   "Box",
                                              "Channel", "Angle",  "Tee",    "General"};
constexpr std::string_view k_frame_load_names[] = {"Distributed", "Point"};
constexpr std::string_view k_term_names[] = {"Case", "Combo", "Spectral"};
// The three checks compare lengths only. When an alternative is moved within its variant, the name
// list has to be put in the new order by hand.
static_assert(std::size(k_shape_order) == std::variant_size_v<Shape>);
static_assert(std::size(k_frame_load_names) == std::variant_size_v<FrameLoad>);
static_assert(std::size(k_term_names) == std::variant_size_v<ComboTerm>);

// One-member object: the variant name, then the object of its fields.
template <class S, class V>
void put_struct_variant(S& s, const V& v, std::span<const std::string_view> names) {
    // Gives, for a rectangle of 300 by 500 in the compact form, {"Rect":{"b":300.0,"h":500.0}}.
    // The inner object is written even though the outer one has a single member, since
    // struct_variant_body accepts nothing else as the content.
    s.begin_object();
    s.key(names[v.index()]);
    s.begin_object();
    std::visit([&](const auto& body) { put_body(s, body); }, v);
    s.end_object();
    s.end_object();
}

template <class S>
void put(S& s, const Shape& v) {
    put_struct_variant(s, v, k_shape_order);
}
template <class S>
void put(S& s, const FrameLoad& v) {
    put_struct_variant(s, v, k_frame_load_names);
}

template <class S>
void put(S& s, const Rebar& v) {
    s.begin_object();
    field(s, "mode", v.mode);
    field(s, "cover", v.cover);
    field(s, "d_main", v.d_main);
    field(s, "d_stirrup", v.d_stirrup);
    field(s, "s_stirrup", v.s_stirrup);
    field(s, "beam_bars", v.beam_bars);
    field(s, "col_bars", v.col_bars);
    s.end_object();
}

template <class S>
void put(S& s, const FrameSection& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "material", v.material);
    field(s, "shape", v.shape);
    field(s, "role", v.role);
    field(s, "rebar", v.rebar);
    s.end_object();
}

template <class S>
void put(S& s, const SlabType& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "material", v.material);
    field(s, "thickness_mm", v.thickness_mm);
    field(s, "kind", v.kind);
    field(s, "rebar_d", v.rebar_d);
    field(s, "rebar_s", v.rebar_s);
    field(s, "check_mode", v.check_mode);
    field(s, "ks", v.ks);
    s.end_object();
}

template <class S>
void put(S& s, const Foundation& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "pile", v.pile);
    field(s, "b_mm", v.b_mm);
    field(s, "l_mm", v.l_mm);
    field(s, "h_mm", v.h_mm);
    field(s, "qa", v.qa);
    field(s, "n_piles", v.n_piles);
    field(s, "pile_d_mm", v.pile_d_mm);
    field(s, "rebar_d", v.rebar_d);
    field(s, "rebar_s", v.rebar_s);
    field(s, "pile_len_m", v.pile_len_m);
    field(s, "pile_bored", v.pile_bored);
    s.end_object();
}

// `foundation` is an index into the project's `foundations`, or null for a joint without one.
// `restraint` and `spring` are arrays of fixed length, and rd_fixed refuses any length but six for
// them.
template <class S>
void put(S& s, const PJoint& v) {
    s.begin_object();
    field(s, "pos", v.pos);
    field(s, "restraint", v.restraint);
    field(s, "spring", v.spring);
    field(s, "foundation", v.foundation);
    s.end_object();
}

// `i` and `j` are positions in the project's `joints`, and `section` is one in `sections`. They
// are stored as plain numbers, so a change in the order of those lists has to be followed here;
// check_project_references can only tell that an index lies past the end.
template <class S>
void put(S& s, const PFrame& v) {
    s.begin_object();
    field(s, "i", v.i);
    field(s, "j", v.j);
    field(s, "section", v.section);
    field(s, "truss", v.truss);
    field(s, "beta", v.beta);
    field(s, "release_i", v.release_i);
    field(s, "release_j", v.release_j);
    field(s, "rigid_i", v.rigid_i);
    field(s, "rigid_j", v.rigid_j);
    field(s, "cardinal", v.cardinal);
    s.end_object();
}

template <class S>
void put(S& s, const Opening& v) {
    s.begin_object();
    field(s, "x", v.x);
    field(s, "sill", v.sill);
    field(s, "w", v.w);
    field(s, "h", v.h);
    s.end_object();
}

template <class S>
void put(S& s, const PArea& v) {
    s.begin_object();
    field(s, "joints", v.joints);
    field(s, "slab", v.slab);
    field(s, "kind", v.kind);
    field(s, "dist", v.dist);
    field(s, "diaphragm", v.diaphragm);
    field(s, "shell", v.shell);
    field(s, "openings", v.openings);
    s.end_object();
}

// Written as the joint index and the array of its values, e.g. [3,[0.0,0.0,-10.0,0.0,0.0,0.0]].
// The joint is a position in the project's `joints`.
template <class S>
void put(S& s, const JointLoad& v) {
    pair(s, v.joint, v.values);
}
// The frame index, then the load as a one-member object, e.g. [2,{"Point":{…}}] with the fields of
// the point load inside.
template <class S>
void put(S& s, const FrameLoadEntry& v) {
    pair(s, v.frame, v.load);
}
template <class S>
void put(S& s, const AreaLoad& v) {
    pair(s, v.area, v.value);
}

// The case's `origin` is not written: rd<PCase> works it out again from the name. The key is
// "auto", a reserved word in C++, which is why the member has a trailing underscore.
template <class S>
void put(S& s, const PCase& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "kind", v.kind);
    field(s, "self_weight", v.self_weight);
    field(s, "joint_loads", v.joint_loads);
    field(s, "frame_loads", v.frame_loads);
    field(s, "area_loads", v.area_loads);
    field(s, "auto", v.auto_);
    s.end_object();
}

// Written as [{"Case":"D"},1.2]: the variant holds the bare name, not an object of fields, so this
// one does not go through put_struct_variant. rd_combo_term expects the same form.
template <class S>
void put(S& s, const ComboTermFactor& v) {
    s.begin_array();
    s.begin_object();
    s.key(k_term_names[v.term.index()]);
    s.text(term_name(v.term));
    s.end_object();
    put(s, v.factor);
    s.end_array();
}

// `origin` and `copy_of` are left out of the file. On loading, combo_origin_from_name takes what
// the name tells, and derive_generated_rows settles the rest from the terms.
template <class S>
void put(S& s, const PCombo& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "kind", v.kind);
    field(s, "terms", v.terms);
    field(s, "design", v.design);
    field(s, "purpose", v.purpose);
    field(s, "manual", v.manual);
    s.end_object();
}

template <class S>
void put(S& s, const Group& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "design", v.design);
    field(s, "joints", v.joints);
    field(s, "frames", v.frames);
    field(s, "areas", v.areas);
    s.end_object();
}

template <class S>
void put(S& s, const SeismicInput& v) {
    s.begin_object();
    field(s, "ss", v.ss);
    field(s, "s1", v.s1);
    field(s, "site", v.site);
    field(s, "tl", v.tl);
    field(s, "risk", v.risk);
    field(s, "r", v.r);
    field(s, "omega0", v.omega0);
    field(s, "cd", v.cd);
    field(s, "ct", v.ct);
    field(s, "x", v.x);
    field(s, "rho", v.rho);
    s.end_object();
}

template <class S>
void put(S& s, const SoilLayer& v) {
    pair(s, v.thickness, v.nspt);
}

template <class S>
void put(S& s, const SoilData& v) {
    s.begin_object();
    field(s, "source", v.source);
    field(s, "layers", v.layers);
    s.end_object();
}

template <class S>
void put(S& s, const SeismicSettings& v) {
    s.begin_object();
    field(s, "input", v.input);
    field(s, "system", v.system);
    field(s, "dir_x", v.dir_x);
    field(s, "dir_y", v.dir_y);
    field(s, "psi_live", v.psi_live);
    field(s, "make_combos", v.make_combos);
    field(s, "response_spectrum", v.response_spectrum);
    field(s, "enabled", v.enabled);
    field(s, "accidental", v.accidental);
    field(s, "semi_rigid", v.semi_rigid);
    field(s, "soil", v.soil);
    s.end_object();
}

template <class S>
void put(S& s, const WindSettings& v) {
    s.begin_object();
    field(s, "v", v.v);
    field(s, "exposure", v.exposure);
    field(s, "kd", v.kd);
    field(s, "kzt", v.kzt);
    field(s, "ke", v.ke);
    field(s, "g", v.g);
    field(s, "enclosed", v.enclosed);
    field(s, "cf_open", v.cf_open);
    field(s, "dir_x", v.dir_x);
    field(s, "dir_y", v.dir_y);
    field(s, "make_combos", v.make_combos);
    field(s, "auto", v.auto_);
    field(s, "enabled", v.enabled);
    s.end_object();
}

template <class S>
void put(S& s, const MassCase& v) {
    pair(s, v.name, v.factor);
}

template <class S>
void put(S& s, const ModalSettings& v) {
    s.begin_object();
    field(s, "modes", v.modes);
    field(s, "self_mass", v.self_mass);
    field(s, "mass_cases", v.mass_cases);
    field(s, "vertical_mass", v.vertical_mass);
    s.end_object();
}

template <class S>
void put(S& s, const ComboSettings& v) {
    s.begin_object();
    field(s, "orthogonal_30", v.orthogonal_30);
    field(s, "orthogonal_auto", v.orthogonal_auto);
    field(s, "service", v.service);
    field(s, "overstrength", v.overstrength);
    s.end_object();
}

template <class S>
void put(S& s, const DesignPrefs& v) {
    s.begin_object();
    field(s, "fy_main", v.fy_main);
    field(s, "fy_stirrup", v.fy_stirrup);
    field(s, "rebar_main", v.rebar_main);
    field(s, "rebar_stirrup", v.rebar_stirrup);
    field(s, "cover_beam", v.cover_beam);
    field(s, "cover_column", v.cover_column);
    field(s, "cover_slab", v.cover_slab);
    field(s, "d_beam", v.d_beam);
    field(s, "d_column", v.d_column);
    field(s, "d_stirrup", v.d_stirrup);
    field(s, "d_slab", v.d_slab);
    field(s, "auto_dia", v.auto_dia);
    field(s, "ductility", v.ductility);
    field(s, "bolt_grade", v.bolt_grade);
    field(s, "p_delta", v.p_delta);
    field(s, "pattern_live", v.pattern_live);
    field(s, "crack_beam", v.crack_beam);
    field(s, "crack_column", v.crack_column);
    field(s, "mesh_size", v.mesh_size);
    field(s, "steel_dam", v.steel_dam);
    field(s, "steel_k", v.steel_k);
    field(s, "steel_lb", v.steel_lb);
    field(s, "bearing_increase", v.bearing_increase);
    field(s, "qa_default", v.qa_default);
    field(s, "llr", v.llr);
    field(s, "found_kind", v.found_kind);
    field(s, "pile_d", v.pile_d);
    field(s, "pile_len", v.pile_len);
    field(s, "pile_bored", v.pile_bored);
    field(s, "pile_qall", v.pile_qall);
    s.end_object();
}

// The number comes first and the name second, the other way round from MassCase and SdlItem.
// rd_name_at_pair reads them in this order.
template <class S>
void put(S& s, const NameAt& v) {
    pair(s, v.coord, v.name);
}
template <class S>
void put(S& s, const SdlItem& v) {
    pair(s, v.item, v.load);
}

template <class S>
void put(S& s, const RoofDef& v) {
    s.begin_object();
    field(s, "enabled", v.enabled);
    field(s, "form", v.form);
    field(s, "ridge", v.ridge);
    field(s, "slope_deg", v.slope_deg);
    field(s, "spacing", v.spacing);
    field(s, "overhang", v.overhang);
    field(s, "cover", v.cover);
    field(s, "cover_q", v.cover_q);
    field(s, "frame", v.frame);
    field(s, "frame_q", v.frame_q);
    field(s, "ceiling_q", v.ceiling_q);
    field(s, "me_q", v.me_q);
    field(s, "rain", v.rain);
    field(s, "rain_head", v.rain_head);
    field(s, "wind", v.wind);
    field(s, "high_at_max", v.high_at_max);
    s.end_object();
}

template <class S>
void put(S& s, const TimberRef& v) {
    s.begin_object();
    field(s, "material", v.material);
    field(s, "fb", v.fb);
    field(s, "ft", v.ft);
    field(s, "fc", v.fc);
    field(s, "fv", v.fv);
    field(s, "fc_perp", v.fc_perp);
    field(s, "emin", v.emin);
    field(s, "ke", v.ke);
    field(s, "g", v.g);
    s.end_object();
}

template <class S>
void put(S& s, const AuxGrid& v) {
    s.begin_object();
    field(s, "name", v.name);
    field(s, "radial", v.radial);
    field(s, "ox", v.ox);
    field(s, "oy", v.oy);
    field(s, "angle_deg", v.angle_deg);
    field(s, "a", v.a);
    field(s, "b", v.b);
    s.end_object();
}

// The one walk behind the two texts and the value tree, which keeps the three forms alike in
// content. The members stand in the same order as in the table of rd<Project>. A new member needs
// a line here and an entry there, where a static_assert on the number of entries also has to be
// raised.
template <class S>
void put_project(S& s, const Project& p) {
    s.begin_object();
    field(s, "version", p.version);
    field(s, "info", p.info);
    field(s, "materials", p.materials);
    field(s, "sections", p.sections);
    field(s, "slab_types", p.slab_types);
    field(s, "foundations", p.foundations);
    field(s, "joints", p.joints);
    field(s, "frames", p.frames);
    field(s, "areas", p.areas);
    field(s, "cases", p.cases);
    field(s, "combos", p.combos);
    field(s, "seismic", p.seismic);
    field(s, "wind", p.wind);
    field(s, "modal", p.modal);
    field(s, "design", p.design);
    field(s, "grid_names", p.grid_names);
    field(s, "name_at", p.name_at);
    field(s, "units", p.units);
    field(s, "groups", p.groups);
    field(s, "hidden", p.hidden);
    field(s, "combo_settings", p.combo_settings);
    field(s, "sdl_breakdown", p.sdl_breakdown);
    field(s, "level_defs", p.level_defs);
    field(s, "grid_defs", p.grid_defs);
    field(s, "roof", p.roof);
    field(s, "timber", p.timber);
    field(s, "wall_notes", p.wall_notes);
    field(s, "aux_grids", p.aux_grids);
    s.end_object();
}

template <bool Pretty>
fea::Result<std::string> write_text(const Project& p) {
    TextSink<Pretty> s;
    try {
        put_project(s, p);
    } catch (const WriteFault& f) {
        return fea::fail("cannot write the project: " + f.text);
    }
    // The text is a member of a local object, which a return statement does not move by itself;
    // without std::move the whole text would be copied.
    return std::move(s.out);
}

}  // namespace

fea::Result<std::string> write_project_pretty(const Project& p) { return write_text<true>(p); }
fea::Result<std::string> write_project_compact(const Project& p) { return write_text<false>(p); }

// Gives the same members and values as the text writers, but with the keys of each object in
// ascending order. A number that is not finite or an enum value outside its names is refused here
// too, so such values do not reach the tree that is returned.
fea::Result<Json> project_to_value(const Project& p) {
    TreeSink s;
    try {
        put_project(s, p);
    } catch (const WriteFault& f) {
        return fea::fail("cannot write the project: " + f.text);
    }
    return std::move(s.root);
}

// ================================================================ 2. record reading kit

namespace {

// The first fault of a reading; caught at the module boundary.
struct ReadFault {
    // Tells the kinds, keys or lengths concerned, without line and column: the value tree keeps no
    // positions in the text it was parsed from.
    std::string text;
};

// Each fault of the reading kit ends here. Being [[noreturn]], it lets the functions that call it
// end a branch without a return value, as in the default case of rd_f64.
[[noreturn]] void refuse(std::string text) { throw ReadFault{std::move(text)}; }

// For faults where no JSON value can be shown, such as a variant given without its content, which
// is named "unit variant".
[[noreturn]] void invalid_type_found(std::string_view found, std::string_view wanted) {
    refuse("invalid type: " + std::string(found) + ", expected " + std::string(wanted));
}
[[noreturn]] void invalid_type(const Json& v, std::string_view wanted) {
    invalid_type_found(json_found_text(v), wanted);
}
// For a value of the right kind that does not fit, such as -1 for an index: "invalid value:
// integer `-1`, expected usize". A value of the wrong kind goes to invalid_type instead.
[[noreturn]] void invalid_value(const Json& v, std::string_view wanted) {
    refuse("invalid value: " + json_found_text(v) + ", expected " + std::string(wanted));
}
[[noreturn]] void invalid_length(std::size_t n, std::string_view wanted) {
    refuse("invalid length " + std::to_string(n) + ", expected " + std::string(wanted));
}
[[noreturn]] void missing_field(std::string_view key) { refuse("missing field `" + std::string(key) + "`"); }
// Lists the permitted names in the fault. Two are joined by "or": "unknown variant `Line`,
// expected `Distributed` or `Point`". Three or more follow "one of": "expected one of `Case`,
// `Combo`, `Spectral`".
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

// Takes the place of the expected length when an array is too long: seven values where six belong
// give "invalid length 7, expected fewer elements in array".
constexpr const char* k_fewer = "fewer elements in array";

// ---------------------------------------------------------------- value kinds

double rd_f64(const Json& v) {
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
    switch (v.kind()) {
        case JsonKind::UInt: {
            const std::uint64_t u = std::get<std::uint64_t>(v.v);
            // The limit is that of the target type: 255 passes for a byte, 256 does not. Without
            // this test the cast below would keep only the low bits, and 256 would read as 0.
            if (u > std::numeric_limits<U>::max()) invalid_value(v, wanted);
            return U(u);
        }
        // This kind holds negative whole numbers, which fit none of the unsigned targets. The kind
        // is a number, though, so the fault speaks of the value and not of the type.
        case JsonKind::Int:
            invalid_value(v, wanted);
        // Floats end up here as well, so 2.0 is refused for a whole number although it has no
        // fraction.
        default:
            invalid_type(v, wanted);
    }
}

std::uint8_t rd_u8(const Json& v) { return rd_whole<std::uint8_t>(v, "u8"); }
std::uint32_t rd_u32(const Json& v) { return rd_whole<std::uint32_t>(v, "u32"); }
std::size_t rd_usize(const Json& v) { return rd_whole<std::size_t>(v, "usize"); }

// Only null stands for "none". A missing key is handled one step earlier, by the field table,
// which gives the absent value without calling this.
std::optional<std::size_t> rd_optional_index(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return rd_usize(v);
}

// ---------------------------------------------------------------- lists and fixed arrays

template <class F>
auto rd_list(const Json& v, F elem) {
    using T = decltype(elem(v));
    // Elements are read first to last, and the first one that does not fit ends the reading of the
    // whole file with its own fault; the list is not returned in part.
    if (!v.is_array()) invalid_type(v, "a sequence");
    std::vector<T> out;
    out.reserve(v.array().size());
    for (const Json& e : v.array()) out.push_back(elem(e));
    return out;
}

std::vector<double> rd_number_list(const Json& v) { return rd_list(v, rd_f64); }
std::vector<std::string> rd_string_list(const Json& v) { return rd_list(v, rd_string); }
std::vector<std::size_t> rd_index_list(const Json& v) { return rd_list(v, rd_usize); }

// The order in which the file gives the indices is not kept. check_project_references relies on
// the ascending order of the set when it tests only the last entry.
IndexSet rd_index_set(const Json& v) {
    if (!v.is_array()) invalid_type(v, "a sequence");
    IndexSet out;
    for (const Json& e : v.array()) out.insert(rd_usize(e));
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
        // The length is looked at only when the next value is missing, so a wrong value earlier in
        // a short array is reported in its place. Four good values where six belong give "invalid
        // length 4, expected an array of length 6".
        if (k >= a.size()) invalid_length(a.size(), wanted);
        out[k] = elem(a[k]);
    }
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
    // The first element is read before a missing second one is noticed. For an index and a number,
    // ["x"] is therefore refused for the text, and [3] for its length of 1.
    auto first = fa(a[0]);
    if (a.size() < 2) invalid_length(1, wanted);
    auto second = fb(a[1]);
    if (a.size() > 2) invalid_length(a.size(), k_fewer);
    return std::pair{std::move(first), std::move(second)};
}

// ---------------------------------------------------------------- enums

struct VariantHead {
    // The position in the name list the caller passed. Callers use it as the enum value or as the
    // number of the variant's alternative.
    std::size_t index = 0;
    const Json* content = nullptr;  // not owned; null when the variant was given as a string
};

// Names must match exactly, upper and lower case included. The result is below the length of the
// list, since an unknown name throws; that is why callers can treat their last alternative as the
// default.
std::size_t find_variant(std::string_view name, std::span<const std::string_view> names) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return k;
    unknown_variant(name, names);
}

// Takes both ways of giving a variant: the bare name, or an object whose only key is the name and
// whose value is the content. An empty object or one with two keys is refused. The content pointer
// leads into `v`, which has to stay alive while the head is in use.
VariantHead rd_variant_head(const Json& v, std::span<const std::string_view> names) {
    if (v.is_string()) return {find_variant(v.string(), names), nullptr};
    if (v.is_object()) {
        const auto& m = v.object().members;
        if (m.size() != 1) invalid_value(v, "map with a single key");
        return {find_variant(m[0].key, names), &m[0].value};
    }
    invalid_type(v, "string or map");
}

// A variant without content: its name, or a one-member object holding null.
template <class E>
E rd_enum(const Json& v) {
    const VariantHead h = rd_variant_head(v, enum_names<E>());
    if (h.content && !h.content->is_null()) invalid_type(*h.content, "unit");
    // The index comes from the same list that put() writes from, so the cast gives a value that
    // has a name.
    return static_cast<E>(h.index);
}

// The object of a variant with named fields.
const JsonObject& struct_variant_body(const VariantHead& h) {
    // The bare text "Rect" names a known shape but carries no fields, and is refused with "invalid
    // type: unit variant, expected struct variant".
    if (!h.content) invalid_type_found("unit variant", "struct variant");
    if (!h.content->is_object()) invalid_type(*h.content, "struct variant");
    return h.content->object();
}

// ---------------------------------------------------------------- records

template <class T>
struct Field {
    std::string_view key;
    // A plain function pointer, so the lambdas in the tables may not capture anything. What they
    // need comes in through the two parameters: the member's value and the record being filled.
    void (*read)(const Json&, T&);
    void (*absent)(T&);  // the value an absent key takes; nullptr when the key is required
};

// What read_with has to know about one record. Both texts are used in faults only. The number in
// `array_name` is typed by hand and has to follow the table when entries are added or removed.
template <class T>
struct RecordRules {
    const char* wanted;      // "struct Vec3"
    const char* array_name;  // "struct Vec3 with 3 elements"; nullptr: object form only
    // Not owned: it points at the field table, which is static in each rd<> function for that
    // reason.
    std::span<const Field<T>> fields;
};

// Members in key order, unknown keys passed over, then the absent keys in stored order.
template <class T>
void read_members(const JsonObject& o, std::span<const Field<T>> fields, T& out) {
    // One bit for each table entry, which limits a table to 64 entries; the longest one here, that
    // of DesignPrefs, has 30.
    std::uint64_t seen = 0;
    // The object's members come in ascending byte order of their keys, so of two bad members the
    // one with the smaller key is reported, wherever they stand in the file or in the table.
    for (const JsonMember& m : o.members) {
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].key != m.key) continue;
            fields[k].read(m.value, out);
            seen |= std::uint64_t(1) << k;
            break;
        }
    }
    // Runs after the given members have been read, so a bad value is reported ahead of a missing
    // key. A key with the value null counts as given: "beta": null is refused as not being a
    // number and does not take the absent value.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (seen >> k & 1) continue;
        if (!fields[k].absent) missing_field(fields[k].key);
        fields[k].absent(out);
    }
}

template <class T>
T read_with(const Json& v, const RecordRules<T>& r) {
    // Each entry of the table sets its member, either from the file or to the absent value.
    // Members without an entry, such as the `origin` of a case, keep the record's own defaults
    // until the calling rd<> function fills them in.
    T out{};
    if (v.is_object()) {
        read_members(v.object(), r.fields, out);
    } else if (v.is_array() && r.array_name) {
        const JsonArray& a = v.array();
        // In the array form an element belongs to the entry at the same position. Elements may be
        // left off only at the end, where the entries have an absent value: a joint given as
        // [position, restraint] gets zero springs and no foundation, while [1,2] for a Vec3 is
        // refused with "invalid length 2, expected struct Vec3 with 3 elements".
        for (std::size_t k = 0; k < r.fields.size(); ++k) {
            if (k < a.size())
                r.fields[k].read(a[k], out);
            else if (!r.fields[k].absent)
                invalid_length(k, r.array_name);
            else
                r.fields[k].absent(out);
        }
        // Extra elements are refused, unlike unknown keys of an object: a value without a name
        // cannot be told apart from a misplaced one.
        if (a.size() > r.fields.size()) invalid_length(a.size(), k_fewer);
    } else {
        invalid_type(v, r.wanted);
    }
    return out;
}

// A variant body: object form only, every key required.
template <class T>
T read_body(const JsonObject& o, std::span<const Field<T>> fields) {
    // The caller has already made sure of an object with struct_variant_body, so there is no array
    // form to handle and no record name to report.
    T out{};
    read_members(o, fields, out);
    return out;
}

// Only declared: each record gives its own specialisation, and using a type that has none breaks
// the build.
template <class T>
T rd(const Json& v);

// Field table entries; `R` is the record of the table, `v` the member's value.
#define REQ(member, ...)                                                      \
    Field<R> {                                                                \
#member, [](const Json& v, R& o) { o.member = __VA_ARGS__; }, nullptr \
    }
// For a member whose key in the file cannot be its C++ name, as with "auto". The reading
// expression comes last in these macros so that it may contain commas.
#define REQ_KEY(key, member, ...)                                         \
    Field<R> {                                                            \
        key, [](const Json& v, R& o) { o.member = __VA_ARGS__; }, nullptr \
    }
// `absent_value` is a single macro argument, and commas within braces or angle brackets would
// split it. Such a value needs parentheses, as for `spring`, or a type alias without commas, as
// for `grid_names`. The absent values are stated in the tables and need not equal the initialisers
// of the record.
#define OPT(member, absent_value, ...)                                                                       \
    Field<R> {                                                                                               \
#member, [](const Json& v, R& o) { o.member = __VA_ARGS__; }, [](R & o) { o.member = absent_value; } \
    }
#define OPT_KEY(key, member, absent_value, ...)                                                         \
    Field<R> {                                                                                          \
        key, [](const Json& v, R& o) { o.member = __VA_ARGS__; }, [](R& o) { o.member = absent_value; } \
    }

}  // namespace

// ================================================================ 3. the records

namespace {

template <>
Vec3 rd<Vec3>(const Json& v) {
    using R = Vec3;
    // Within an entry `v` is the lambda's own parameter, the value of that one member, and not the
    // argument of the surrounding function. The table is built on the first call and kept from
    // then on.
    static const Field<R> f[] = {REQ(x, rd_f64(v)), REQ(y, rd_f64(v)), REQ(z, rd_f64(v))};
    static const RecordRules<R> r{"struct Vec3", "struct Vec3 with 3 elements", f};
    return read_with(v, r);
}

template <>
PJoint rd<PJoint>(const Json& v) {
    using R = PJoint;
    static const Field<R> f[] = {
        REQ(pos, rd<Vec3>(v)),
        REQ(restraint, rd_fixed<6>(v, "an array of length 6", rd_bool)),
        OPT(spring, (std::array<double, 6>{}), rd_fixed<6>(v, "an array of length 6", rd_f64)),
        OPT(foundation, std::nullopt, rd_optional_index(v)),
    };
    static const RecordRules<R> r{"struct PJoint", "struct PJoint with 4 elements", f};
    return read_with(v, r);
}

template <>
PFrame rd<PFrame>(const Json& v) {
    using R = PFrame;
    // The four required entries come first, so a frame given as an array may stop after `truss`.
    // Entries placed before them would shift the meaning of each element in that form; new ones
    // belong at the end and need an absent value if shorter arrays are still to be read.
    static const Field<R> f[] = {
        REQ(i, rd_usize(v)),
        REQ(j, rd_usize(v)),
        REQ(section, rd_usize(v)),
        REQ(truss, rd_bool(v)),
        OPT(beta, 0.0, rd_f64(v)),
        OPT(release_i, false, rd_bool(v)),
        OPT(release_j, false, rd_bool(v)),
        OPT(rigid_i, 0.0, rd_f64(v)),
        OPT(rigid_j, 0.0, rd_f64(v)),
        OPT(cardinal, 10, rd_u8(v)),
    };
    static const RecordRules<R> r{"struct PFrame", "struct PFrame with 10 elements", f};
    return read_with(v, r);
}

template <>
Opening rd<Opening>(const Json& v) {
    using R = Opening;
    static const Field<R> f[] = {REQ(x, rd_f64(v)), REQ(sill, rd_f64(v)), REQ(w, rd_f64(v)), REQ(h, rd_f64(v))};
    static const RecordRules<R> r{"struct Opening", "struct Opening with 4 elements", f};
    return read_with(v, r);
}

template <>
PArea rd<PArea>(const Json& v) {
    using R = PArea;
    static const Field<R> f[] = {
        REQ(joints, rd_index_list(v)),
        REQ(slab, rd_usize(v)),
        REQ(kind, rd_enum<AreaKind>(v)),
        REQ(dist, rd_enum<Distribution>(v)),
        REQ(diaphragm, rd_bool(v)),
        OPT(shell, false, rd_bool(v)),
        OPT(openings, {}, rd_list(v, rd<Opening>)),
    };
    static const RecordRules<R> r{"struct PArea", "struct PArea with 7 elements", f};
    return read_with(v, r);
}

template <>
Group rd<Group>(const Json& v) {
    using R = Group;
    // `design` may be missing from an object only. In the array form its position has to be
    // filled, because the three index sets after it are required.
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),      OPT(design, false, rd_bool(v)), REQ(joints, rd_index_set(v)),
        REQ(frames, rd_index_set(v)), REQ(areas, rd_index_set(v)),
    };
    static const RecordRules<R> r{"struct Group", "struct Group with 5 elements", f};
    return read_with(v, r);
}

template <>
AuxGrid rd<AuxGrid>(const Json& v) {
    using R = AuxGrid;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),   REQ(radial, rd_bool(v)),   REQ(ox, rd_f64(v)),        REQ(oy, rd_f64(v)),
        REQ(angle_deg, rd_f64(v)), REQ(a, rd_number_list(v)), REQ(b, rd_number_list(v)),
    };
    static const RecordRules<R> r{"struct AuxGrid", "struct AuxGrid with 7 elements", f};
    return read_with(v, r);
}

template <>
Material rd<Material>(const Json& v) {
    using R = Material;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),     OPT(kind, MaterialKind::Concrete, rd_enum<MaterialKind>(v)),
        REQ(e, rd_f64(v)),           REQ(nu, rd_f64(v)),
        REQ(unit_weight, rd_f64(v)), OPT(strength, 0.0, rd_f64(v)),
        OPT(fu, 0.0, rd_f64(v)),     OPT(manual, false, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct Material", "struct Material with 8 elements", f};
    return read_with(v, r);
}

template <>
Shape rd<Shape>(const Json& v) {
    const VariantHead h = rd_variant_head(v, k_shape_order);
    const JsonObject& o = struct_variant_body(h);
    // The case numbers are positions in k_shape_order. The default case is position 8, General, as
    // find_variant lets no larger index through. Each case returns its own shape type, which then
    // becomes the matching alternative of Shape.
    switch (h.index) {
        case 0: {
            using R = shape::Rect;
            static const Field<R> f[] = {REQ(b, rd_f64(v)), REQ(h, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 1: {
            using R = shape::Circle;
            static const Field<R> f[] = {REQ(d, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 2: {
            using R = shape::IShape;
            static const Field<R> f[] = {REQ(h, rd_f64(v)), REQ(bf, rd_f64(v)), REQ(tw, rd_f64(v)), REQ(tf, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 3: {
            using R = shape::Pipe;
            static const Field<R> f[] = {REQ(d, rd_f64(v)), REQ(t, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 4: {
            using R = shape::Box;
            static const Field<R> f[] = {REQ(h, rd_f64(v)), REQ(b, rd_f64(v)), REQ(t, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 5: {
            using R = shape::Channel;
            static const Field<R> f[] = {REQ(h, rd_f64(v)), REQ(b, rd_f64(v)), REQ(tw, rd_f64(v)), REQ(tf, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 6: {
            using R = shape::Angle;
            static const Field<R> f[] = {REQ(h, rd_f64(v)), REQ(b, rd_f64(v)), REQ(t, rd_f64(v))};
            return read_body<R>(o, f);
        }
        case 7: {
            using R = shape::Tee;
            static const Field<R> f[] = {REQ(h, rd_f64(v)), REQ(b, rd_f64(v)), REQ(tw, rd_f64(v)), REQ(tf, rd_f64(v))};
            return read_body<R>(o, f);
        }
        default: {
            using R = shape::General;
            static const Field<R> f[] = {REQ(a_cm2, rd_f64(v)), REQ(i33_cm4, rd_f64(v)), REQ(i22_cm4, rd_f64(v)),
                                         REQ(j_cm4, rd_f64(v)), REQ(h, rd_f64(v)),       REQ(b, rd_f64(v))};
            return read_body<R>(o, f);
        }
    }
}

template <>
Rebar rd<Rebar>(const Json& v) {
    using R = Rebar;
    // Each key of a reinforcement record is required, although the section may leave out the
    // record as a whole and then gets a default Rebar.
    static const Field<R> f[] = {
        REQ(mode, rd_enum<RebarMode>(v)), REQ(cover, rd_f64(v)),
        REQ(d_main, rd_f64(v)),           REQ(d_stirrup, rd_f64(v)),
        REQ(s_stirrup, rd_f64(v)),        REQ(beam_bars, rd_fixed<4>(v, "an array of length 4", rd_u32)),
        REQ(col_bars, rd_u32(v)),
    };
    static const RecordRules<R> r{"struct Rebar", "struct Rebar with 7 elements", f};
    return read_with(v, r);
}

template <>
FrameSection rd<FrameSection>(const Json& v) {
    using R = FrameSection;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),     REQ(material, rd_usize(v)),        REQ(shape, rd<Shape>(v)),
        REQ(role, rd_enum<Role>(v)), OPT(rebar, Rebar{}, rd<Rebar>(v)),
    };
    static const RecordRules<R> r{"struct FrameSection", "struct FrameSection with 5 elements", f};
    return read_with(v, r);
}

template <>
SlabType rd<SlabType>(const Json& v) {
    using R = SlabType;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),
        REQ(material, rd_usize(v)),
        REQ(thickness_mm, rd_f64(v)),
        REQ(kind, rd_enum<AreaKind>(v)),
        OPT(rebar_d, 0.0, rd_f64(v)),
        OPT(rebar_s, 0.0, rd_f64(v)),
        OPT(check_mode, false, rd_bool(v)),
        OPT(ks, 0.0, rd_f64(v)),
    };
    static const RecordRules<R> r{"struct SlabType", "struct SlabType with 8 elements", f};
    return read_with(v, r);
}

template <>
Foundation rd<Foundation>(const Json& v) {
    using R = Foundation;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),
        REQ(pile, rd_bool(v)),
        REQ(b_mm, rd_f64(v)),
        REQ(l_mm, rd_f64(v)),
        REQ(h_mm, rd_f64(v)),
        REQ(qa, rd_f64(v)),
        REQ(n_piles, rd_u32(v)),
        REQ(pile_d_mm, rd_f64(v)),
        REQ(rebar_d, rd_f64(v)),
        REQ(rebar_s, rd_f64(v)),
        OPT(pile_len_m, 0.0, rd_f64(v)),
        OPT(pile_bored, false, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct Foundation", "struct Foundation with 12 elements", f};
    return read_with(v, r);
}

template <>
FrameLoad rd<FrameLoad>(const Json& v) {
    const VariantHead h = rd_variant_head(v, k_frame_load_names);
    const JsonObject& o = struct_variant_body(h);
    // With two names in the list, anything other than index 0 is a point load. A third kind of
    // load would need a branch of its own here.
    if (h.index == 0) {
        using R = DistributedLoad;
        static const Field<R> f[] = {REQ(dir, rd_enum<LoadDir>(v)), REQ(a, rd_f64(v)), REQ(b, rd_f64(v)),
                                     REQ(wa, rd_f64(v)), REQ(wb, rd_f64(v))};
        return read_body<R>(o, f);
    }
    using R = PointLoad;
    static const Field<R> f[] = {REQ(dir, rd_enum<LoadDir>(v)), REQ(a, rd_f64(v)), REQ(p, rd_f64(v))};
    return read_body<R>(o, f);
}

// The inner array must have exactly six numbers. The joint index is checked here for its kind and
// range of type only; whether the joint exists can be told once the whole project has been read.
JointLoad rd_joint_load(const Json& v) {
    auto [joint, values] =
        rd_pair(v, rd_usize, [](const Json& e) { return rd_fixed<6>(e, "an array of length 6", rd_f64); });
    return JointLoad{joint, values};
}

FrameLoadEntry rd_frame_load(const Json& v) {
    auto [frame, load] = rd_pair(v, rd_usize, rd<FrameLoad>);
    return FrameLoadEntry{frame, std::move(load)};
}

AreaLoad rd_area_load(const Json& v) {
    auto [area, value] = rd_pair(v, rd_usize, rd_f64);
    return AreaLoad{area, value};
}

template <>
PCase rd<PCase>(const Json& v) {
    using R = PCase;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),
        REQ(kind, rd_enum<CaseKind>(v)),
        REQ(self_weight, rd_f64(v)),
        OPT(joint_loads, {}, rd_list(v, rd_joint_load)),
        OPT(frame_loads, {}, rd_list(v, rd_frame_load)),
        OPT(area_loads, {}, rd_list(v, rd_area_load)),
        OPT_KEY("auto", auto_, false, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct PCase", "struct PCase with 7 elements", f};
    PCase c = read_with(v, r);
    // Done after the whole record has been read, because the name may come after other members. It
    // depends on the name alone: renaming a generated case in the file changes the origin it is
    // given here.
    c.origin = case_origin_from_name(c.name);
    return c;
}

ComboTerm rd_combo_term(const Json& v) {
    const VariantHead h = rd_variant_head(v, k_term_names);
    // A term needs the name of what it refers to, so the bare text "Case" is refused. The content
    // has to be a string and not an object, unlike that of shapes and frame loads.
    if (!h.content) invalid_type_found("unit variant", "newtype variant");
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

ComboTermFactor rd_term_factor(const Json& v) {
    auto [term, factor] = rd_pair(v, rd_combo_term, rd_f64);
    return ComboTermFactor{std::move(term), factor};
}

template <>
PCombo rd<PCombo>(const Json& v) {
    using R = PCombo;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),
        REQ(kind, rd_enum<ComboType>(v)),
        REQ(terms, rd_list(v, rd_term_factor)),
        OPT(design, true, rd_bool(v)),
        OPT(purpose, ComboPurpose::Strength, rd_enum<ComboPurpose>(v)),
        OPT(manual, false, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct PCombo", "struct PCombo with 6 elements", f};
    PCombo c = read_with(v, r);
    // This is the first of two steps. A name such as "C1 [pola 1]" gives the origin Pattern1 and
    // `copy_of` "C1". A name that tells nothing leaves the origin at User, which
    // derive_generated_rows may replace once the cases and the other combinations are known.
    const ComboOrigin o = combo_origin_from_name(c.name);
    c.origin = o.origin;
    c.copy_of = o.copy_of;
    return c;
}

template <>
RoofDef rd<RoofDef>(const Json& v) {
    using R = RoofDef;
    // Each of the 16 keys is required once a roof is given. A project without a roof leaves out
    // `roof` or sets it to null, which rd_roof handles.
    static const Field<R> f[] = {
        REQ(enabled, rd_bool(v)), REQ(form, rd_usize(v)),    REQ(ridge, rd_usize(v)),   REQ(slope_deg, rd_f64(v)),
        REQ(spacing, rd_f64(v)),  REQ(overhang, rd_f64(v)),  REQ(cover, rd_usize(v)),   REQ(cover_q, rd_f64(v)),
        REQ(frame, rd_usize(v)),  REQ(frame_q, rd_f64(v)),   REQ(ceiling_q, rd_f64(v)), REQ(me_q, rd_f64(v)),
        REQ(rain, rd_usize(v)),   REQ(rain_head, rd_f64(v)), REQ(wind, rd_bool(v)),     REQ(high_at_max, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct RoofDef", "struct RoofDef with 16 elements", f};
    return read_with(v, r);
}

template <>
TimberRef rd<TimberRef>(const Json& v) {
    using R = TimberRef;
    static const Field<R> f[] = {
        REQ(material, rd_usize(v)), REQ(fb, rd_f64(v)), REQ(ft, rd_f64(v)),
        REQ(fc, rd_f64(v)),         REQ(fv, rd_f64(v)), REQ(fc_perp, rd_f64(v)),
        REQ(emin, rd_f64(v)),       REQ(ke, rd_f64(v)), OPT(g, 0.0, rd_f64(v)),
    };
    static const RecordRules<R> r{"struct TimberRef", "struct TimberRef with 9 elements", f};
    return read_with(v, r);
}

template <>
DesignPrefs rd<DesignPrefs>(const Json& v) {
    using R = DesignPrefs;
    // Entries with and without an absent value are mixed, which matters only in the array form:
    // such an array has to reach at least to `p_delta`, the 15th entry, since that is the last
    // required one.
    static const Field<R> f[] = {
        REQ(fy_main, rd_f64(v)),
        REQ(fy_stirrup, rd_f64(v)),
        OPT(rebar_main, "BjTS 420B", rd_string(v)),
        OPT(rebar_stirrup, "BjTS 280", rd_string(v)),
        REQ(cover_beam, rd_f64(v)),
        REQ(cover_column, rd_f64(v)),
        REQ(cover_slab, rd_f64(v)),
        REQ(d_beam, rd_f64(v)),
        REQ(d_column, rd_f64(v)),
        REQ(d_stirrup, rd_f64(v)),
        REQ(d_slab, rd_f64(v)),
        OPT(auto_dia, true, rd_bool(v)),
        REQ(ductility, rd_u8(v)),
        OPT(bolt_grade, 0, rd_u8(v)),
        REQ(p_delta, rd_bool(v)),
        OPT(pattern_live, false, rd_bool(v)),
        OPT(crack_beam, 0.35, rd_f64(v)),
        OPT(crack_column, 0.7, rd_f64(v)),
        OPT(mesh_size, 1.0, rd_f64(v)),
        OPT(steel_dam, false, rd_bool(v)),
        OPT(steel_k, 1.0, rd_f64(v)),
        OPT(steel_lb, 1.0, rd_f64(v)),
        OPT(bearing_increase, false, rd_bool(v)),
        OPT(qa_default, 150.0, rd_f64(v)),
        OPT(llr, false, rd_bool(v)),
        OPT(found_kind, 0, rd_u8(v)),
        OPT(pile_d, 400.0, rd_f64(v)),
        OPT(pile_len, 12.0, rd_f64(v)),
        OPT(pile_bored, false, rd_bool(v)),
        OPT(pile_qall, 0.0, rd_f64(v)),
    };
    static const RecordRules<R> r{"struct DesignPrefs", "struct DesignPrefs with 30 elements", f};
    return read_with(v, r);
}

template <>
SeismicInput rd<SeismicInput>(const Json& v) {
    using R = SeismicInput;
    static const Field<R> f[] = {
        REQ(ss, rd_f64(v)),
        REQ(s1, rd_f64(v)),
        REQ(site, rd_enum<SiteClass>(v)),
        REQ(tl, rd_f64(v)),
        REQ(risk, rd_enum<RiskCategory>(v)),
        REQ(r, rd_f64(v)),
        REQ(omega0, rd_f64(v)),
        REQ(cd, rd_f64(v)),
        REQ(ct, rd_f64(v)),
        REQ(x, rd_f64(v)),
        REQ(rho, rd_f64(v)),
    };
    static const RecordRules<R> r{"struct SeismicInput", "struct SeismicInput with 11 elements", f};
    return read_with(v, r);
}

SoilLayer rd_soil_layer(const Json& v) {
    auto [thickness, nspt] = rd_pair(v, rd_f64, rd_f64);
    return SoilLayer{thickness, nspt};
}

template <>
SoilData rd<SoilData>(const Json& v) {
    using R = SoilData;
    static const Field<R> f[] = {REQ(source, rd_string(v)), REQ(layers, rd_list(v, rd_soil_layer))};
    static const RecordRules<R> r{"struct SoilData", "struct SoilData with 2 elements", f};
    return read_with(v, r);
}

template <>
SeismicSettings rd<SeismicSettings>(const Json& v) {
    using R = SeismicSettings;
    static const Field<R> f[] = {
        REQ(input, rd<SeismicInput>(v)),
        REQ(system, rd_string(v)),
        REQ(dir_x, rd_bool(v)),
        REQ(dir_y, rd_bool(v)),
        REQ(psi_live, rd_f64(v)),
        REQ(make_combos, rd_bool(v)),
        REQ(response_spectrum, rd_bool(v)),
        REQ(enabled, rd_bool(v)),
        OPT(accidental, true, rd_bool(v)),
        OPT(semi_rigid, false, rd_bool(v)),
        OPT(soil, SoilData{}, rd<SoilData>(v)),
    };
    static const RecordRules<R> r{"struct SeismicSettings", "struct SeismicSettings with 11 elements", f};
    SeismicSettings s = read_with(v, r);
    // `system` goes to set_seismic_label together with the settings it was read into, so this has
    // to follow read_with. The settings are returned as that call leaves them.
    set_seismic_label(s, std::move(s.system));
    return s;
}

template <>
WindSettings rd<WindSettings>(const Json& v) {
    using R = WindSettings;
    // In the first entry `v` is both the member of the record and the lambda's parameter: the
    // macro writes the one as o.v and reads from the other. None of the 13 keys may be missing.
    static const Field<R> f[] = {
        REQ(v, rd_f64(v)),
        REQ(exposure, rd_enum<Exposure>(v)),
        REQ(kd, rd_f64(v)),
        REQ(kzt, rd_f64(v)),
        REQ(ke, rd_f64(v)),
        REQ(g, rd_f64(v)),
        REQ(enclosed, rd_bool(v)),
        REQ(cf_open, rd_f64(v)),
        REQ(dir_x, rd_bool(v)),
        REQ(dir_y, rd_bool(v)),
        REQ(make_combos, rd_bool(v)),
        REQ_KEY("auto", auto_, rd_bool(v)),
        REQ(enabled, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct WindSettings", "struct WindSettings with 13 elements", f};
    return read_with(v, r);
}

template <>
ProjectInfo rd<ProjectInfo>(const Json& v) {
    using R = ProjectInfo;
    static const Field<R> f[] = {
        REQ(name, rd_string(v)),   REQ(location, rd_string(v)), REQ(owner, rd_string(v)),   REQ(engineer, rd_string(v)),
        REQ(reg_no, rd_string(v)), REQ(company, rd_string(v)),  REQ(checker, rd_string(v)), REQ(city, rd_string(v)),
        REQ(date, rd_string(v)),   REQ(notes, rd_string(v)),    OPT(paper, 0, rd_u8(v)),
    };
    static const RecordRules<R> r{"struct ProjectInfo", "struct ProjectInfo with 11 elements", f};
    return read_with(v, r);
}

MassCase rd_mass_case(const Json& v) {
    auto [name, factor] = rd_pair(v, rd_string, rd_f64);
    return MassCase{std::move(name), factor};
}

SdlItem rd_sdl_item(const Json& v) {
    auto [item, load] = rd_pair(v, rd_string, rd_f64);
    return SdlItem{std::move(item), load};
}

// The coordinate is read first. With the two readers swapped, each entry that put() writes for a
// NameAt would be refused.
NameAt rd_name_at_pair(const Json& v) {
    auto [coord, name] = rd_pair(v, rd_f64, rd_string);
    return NameAt{coord, std::move(name)};
}

template <>
ModalSettings rd<ModalSettings>(const Json& v) {
    using R = ModalSettings;
    static const Field<R> f[] = {
        REQ(modes, rd_usize(v)),
        REQ(self_mass, rd_bool(v)),
        REQ(mass_cases, rd_list(v, rd_mass_case)),
        OPT(vertical_mass, false, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct ModalSettings", "struct ModalSettings with 4 elements", f};
    return read_with(v, r);
}

// Used when the file has no `combo_settings` at all. When the record is there, only
// `orthogonal_auto` may be missing from it; the other three switches must be given.
ComboSettings all_combo_switches_on() { return ComboSettings{true, true, true, true}; }

template <>
ComboSettings rd<ComboSettings>(const Json& v) {
    using R = ComboSettings;
    static const Field<R> f[] = {
        REQ(orthogonal_30, rd_bool(v)),
        OPT(orthogonal_auto, true, rd_bool(v)),
        REQ(service, rd_bool(v)),
        REQ(overstrength, rd_bool(v)),
    };
    static const RecordRules<R> r{"struct ComboSettings", "struct ComboSettings with 4 elements", f};
    return read_with(v, r);
}

// Sets both fields itself, so the value for a missing `hidden` does not depend on what Group
// starts with. The index sets stay as Group makes them.
Group empty_group() {
    Group g;
    g.name.clear();
    g.design = false;
    return g;
}

std::optional<RoofDef> rd_roof(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return rd<RoofDef>(v);
}

template <>
Project rd<Project>(const Json& v) {
    using R = Project;
    using Names = std::array<std::vector<std::string>, 3>;
    using NamesAt = std::array<std::vector<NameAt>, 3>;
    using Defs = std::array<std::vector<double>, 2>;
    // The first 15 members are required, from `version` to `design`; the 13 after them take the
    // stated value when absent. The aliases above keep the commas of the array types out of the
    // macro arguments.
    static const Field<R> f[] = {
        REQ(version, rd_u32(v)),
        REQ(info, rd<ProjectInfo>(v)),
        REQ(materials, rd_list(v, rd<Material>)),
        REQ(sections, rd_list(v, rd<FrameSection>)),
        REQ(slab_types, rd_list(v, rd<SlabType>)),
        REQ(foundations, rd_list(v, rd<Foundation>)),
        REQ(joints, rd_list(v, rd<PJoint>)),
        REQ(frames, rd_list(v, rd<PFrame>)),
        REQ(areas, rd_list(v, rd<PArea>)),
        REQ(cases, rd_list(v, rd<PCase>)),
        REQ(combos, rd_list(v, rd<PCombo>)),
        REQ(seismic, rd<SeismicSettings>(v)),
        REQ(wind, rd<WindSettings>(v)),
        REQ(modal, rd<ModalSettings>(v)),
        REQ(design, rd<DesignPrefs>(v)),
        OPT(grid_names, Names{}, rd_fixed<3>(v, "a tuple of size 3", rd_string_list)),
        OPT(name_at, NamesAt{},
            rd_fixed<3>(v, "a tuple of size 3", [](const Json& e) { return rd_list(e, rd_name_at_pair); })),
        OPT(units, Units::SI, rd_enum<Units>(v)),
        OPT(groups, {}, rd_list(v, rd<Group>)),
        OPT(hidden, empty_group(), rd<Group>(v)),
        OPT(combo_settings, all_combo_switches_on(), rd<ComboSettings>(v)),
        OPT(sdl_breakdown, {}, rd_list(v, rd_sdl_item)),
        OPT(level_defs, {}, rd_number_list(v)),
        OPT(grid_defs, Defs{}, rd_fixed<2>(v, "a tuple of size 2", rd_number_list)),
        OPT(roof, std::nullopt, rd_roof(v)),
        OPT(timber, {}, rd_list(v, rd<TimberRef>)),
        OPT(wall_notes, {}, rd_string_list(v)),
        OPT(aux_grids, {}, rd_list(v, rd<AuxGrid>)),
    };
    // Fails the build when an entry is added or removed, as a reminder that put_project has to
    // list the same members.
    static_assert(std::size(f) == 28);
    // With no array name, a project in the form of a list is refused: "invalid type: sequence,
    // expected struct Project".
    static const RecordRules<R> r{"struct Project", nullptr, f};
    Project p = read_with(v, r);
    // Has to wait until here: the origin of a combination depends on the kinds of the cases and on
    // the origins of other combinations, which may stand anywhere in their lists.
    derive_generated_rows(p);
    return p;
}

#undef REQ
#undef REQ_KEY
#undef OPT
#undef OPT_KEY

template <class T>
T rd_any(const Json& v) {
    // Enums have no rd<> specialisation; they are read through their name lists. This lets
    // read_record serve both sorts of type.
    if constexpr (std::is_enum_v<T>)
        return rd_enum<T>(v);
    else
        return rd<T>(v);
}

}  // namespace

template <class T>
fea::Result<T> read_record(const Json& v) {
    // The boundary of the reading kit: a ReadFault becomes a failed result, and no caller sees the
    // exception. Other exceptions, such as running out of memory, pass through.
    try {
        return rd_any<T>(v);
    } catch (const ReadFault& f) {
        return fea::fail(f.text);
    }
}

// The template's body is in this source file, so other source files can link only to the types
// listed here. A new record or enum that is to be read on its own needs a line of its own. The
// whole project is not in the list, because read_project_map offers it.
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
    // Must be tested before the shorter "[pola", which it contains: "L [pola 2]" fits both and
    // would otherwise be taken for Pattern1. These two marks count anywhere in the name, the ones
    // below only at its end.
    if (name.find("[pola 2]") != std::string_view::npos) return CaseOrigin::Pattern2;
    if (name.find("[pola") != std::string_view::npos) return CaseOrigin::Pattern1;
    if (name.ends_with("-NX")) return CaseOrigin::NotionalX;
    if (name.ends_with("-NY")) return CaseOrigin::NotionalY;
    // Again the longer ending first: "EY(torsi)" ends in both forms and is TorsionY, while
    // "EX(torsi)" fits only the second one and is TorsionX.
    if (name.ends_with("Y(torsi)")) return CaseOrigin::TorsionY;
    if (name.ends_with("(torsi)")) return CaseOrigin::TorsionX;
    return CaseOrigin::User;
}

ComboOrigin combo_origin_from_name(std::string_view name) {
    struct Copy {
        // Starts with the blank that joins it to the name. Cutting off the whole tail thus leaves
        // the name of the copied combination without a trailing blank: "C1 [NX]" gives "C1".
        std::string_view tail;
        CaseOrigin origin;
    };
    static constexpr Copy k_copies[] = {{" [pola 1]", CaseOrigin::Pattern1},
                                        {" [pola 2]", CaseOrigin::Pattern2},
                                        {" [NX]", CaseOrigin::NotionalX},
                                        {" [NY]", CaseOrigin::NotionalY}};
    for (const Copy& c : k_copies)
        if (name.ends_with(c.tail)) return {c.origin, std::string(name.substr(0, name.size() - c.tail.size()))};
    // The envelopes are recognised by their full names. A user's combination called "ENVELOPE 2"
    // matches none of the three and goes on to the tests below.
    if (name == "ENVELOPE") return {CaseOrigin::Envelope, {}};
    if (name == "ENVELOPE LAYAN") return {CaseOrigin::ServiceEnvelope, {}};
    if (name == "ENVELOPE Ω0") return {CaseOrigin::OverstrengthEnvelope, {}};
    if (fea::is_seismic_combo(name)) return {CaseOrigin::SeismicPart, {}};
    // At this point User means only that the name tells nothing. For combinations that are not
    // manual, derive_generated_rows goes on to choose an origin from the purpose and the terms.
    return {CaseOrigin::User, {}};
}

// Settles the origin of the combinations whose names did not tell it. Those marked manual and
// those that already have another origin are left alone, so a second call changes nothing that the
// first one has set.
void derive_generated_rows(Project& p) {
    // The keys are views of the names in `p`. That is sound because the loop below changes only
    // origins; renaming, adding or removing rows while the maps are in use would leave the views
    // dangling.
    std::unordered_map<std::string_view, CaseKind> case_kind;
    // Goes from the last case to the first, so that of several cases with one name the first one
    // stays in the map: with "W" at positions 0 and 3, position 0 is written last and wins.
    for (std::size_t k = p.cases.size(); k-- > 0;) case_kind[p.cases[k].name] = p.cases[k].kind;
    std::unordered_map<std::string_view, CaseOrigin> combo_origin;
    // A snapshot of the origins before the loop changes any. The loop looks only for SeismicPart,
    // which it does not assign itself, so the result does not depend on the order of the
    // combinations.
    for (std::size_t k = p.combos.size(); k-- > 0;) combo_origin[p.combos[k].name] = p.combos[k].origin;
    for (PCombo& c : p.combos) {
        if (c.manual || c.origin != CaseOrigin::User) continue;
        bool wind = false, seismic = false;
        for (const ComboTermFactor& t : c.terms) {
            // A spectral term makes the combination seismic by itself. Terms that name a case or a
            // combination are looked up, and a name that is not found adds nothing.
            if (std::holds_alternative<combo_term::Spectral>(t.term)) seismic = true;
            if (const auto* ct = std::get_if<combo_term::Case>(&t.term))
                if (const auto it = case_kind.find(ct->name); it != case_kind.end()) {
                    wind = wind || it->second == CaseKind::Wind;
                    seismic = seismic || it->second == CaseKind::Quake;
                }
            if (const auto* cc = std::get_if<combo_term::Combo>(&t.term))
                if (const auto it = combo_origin.find(cc->name); it != combo_origin.end())
                    seismic = seismic || it->second == CaseOrigin::SeismicPart;
        }
        // The first match wins. The purpose comes before the terms, and quake before wind, so a
        // combination with a wind case and a quake case counts as Seismic. Without either it is
        // Gravity, also when it has no terms at all.
        c.origin = c.purpose == ComboPurpose::Overstrength ? CaseOrigin::Overstrength
                   : seismic                               ? CaseOrigin::Seismic
                   : wind                                  ? CaseOrigin::Wind
                                                           : CaseOrigin::Gravity;
    }
}

// Reads the records and derives the origins, but neither compares the version nor checks the
// stored indices; load_project_noted adds both.
fea::Result<Project> read_project_map(const Json& root) { return read_record<Project>(root); }

// ================================================================ 4. references and loading

namespace {

// The first stored index that points past its list.
class RefCheck {
public:
    // Empty as long as each index tested so far was inside its list.
    std::optional<std::string> fault;

    static constexpr std::size_t k_whole = std::size_t(-1);  // a record that is not in a list

    // Tests one index against the length `n` of the list it points into. After the first fault the
    // later calls do nothing, so the order of the calls decides which one is reported. Example:
    // "frames[3].section: section 5 does not exist (2 sections)". With `pos` equal to k_whole the
    // brackets are left out, as in "hidden.joints".
    void index(std::size_t idx, std::size_t n, const char* list, std::size_t pos, const char* field,
               const char* target) {
        if (fault || idx < n) return;
        std::string where = list;
        if (pos != k_whole) where += "[" + std::to_string(pos) + "]";
        fault = where + "." + field + ": " + target + " " + std::to_string(idx) + " does not exist (" +
                std::to_string(n) + " " + target + (n == 1 ? "" : "s") + ")";
    }
};

}  // namespace

// Holds each stored index of the project against the list it points into. It needs the complete
// project, as records may refer to lists that come later in the file. load_project_noted calls it
// before the rebuild, which therefore starts from indices that exist.
fea::Status<> check_project_references(const Project& p) {
    RefCheck c;
    const std::size_t nj = p.joints.size(), nf = p.frames.size(), na = p.areas.size();
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        c.index(p.sections[k].material, p.materials.size(), "sections", k, "material", "material");
    for (std::size_t k = 0; k < p.slab_types.size(); ++k)
        c.index(p.slab_types[k].material, p.materials.size(), "slab_types", k, "material", "material");
    // A joint without a foundation has nothing to check. A project with an empty `foundations`
    // list passes as long as no joint names one.
    for (std::size_t k = 0; k < nj; ++k)
        if (p.joints[k].foundation)
            c.index(*p.joints[k].foundation, p.foundations.size(), "joints", k, "foundation", "foundation");
    for (std::size_t k = 0; k < nf; ++k) {
        const PFrame& f = p.frames[k];
        c.index(f.i, nj, "frames", k, "i", "joint");
        c.index(f.j, nj, "frames", k, "j", "joint");
        c.index(f.section, p.sections.size(), "frames", k, "section", "section");
    }
    for (std::size_t k = 0; k < na; ++k) {
        for (std::size_t j : p.areas[k].joints) c.index(j, nj, "areas", k, "joints", "joint");
        c.index(p.areas[k].slab, p.slab_types.size(), "areas", k, "slab", "slab type");
    }
    for (std::size_t k = 0; k < p.cases.size(); ++k) {
        const PCase& pc = p.cases[k];
        for (const JointLoad& l : pc.joint_loads) c.index(l.joint, nj, "cases", k, "joint_loads", "joint");
        for (const FrameLoadEntry& l : pc.frame_loads) c.index(l.frame, nf, "cases", k, "frame_loads", "frame");
        for (const AreaLoad& l : pc.area_loads) c.index(l.area, na, "cases", k, "area_loads", "area");
    }
    // Used for the groups in the list and for the single `hidden` group. When several entries are
    // past the end, the fault names the largest of them, not the first.
    auto group = [&](const Group& g, const char* list, std::size_t k) {
        // Sets are ascending: only the largest entry can be past the end.
        if (!g.joints.empty()) c.index(*g.joints.rbegin(), nj, list, k, "joints", "joint");
        if (!g.frames.empty()) c.index(*g.frames.rbegin(), nf, list, k, "frames", "frame");
        if (!g.areas.empty()) c.index(*g.areas.rbegin(), na, list, k, "areas", "area");
    };
    for (std::size_t k = 0; k < p.groups.size(); ++k) group(p.groups[k], "groups", k);
    group(p.hidden, "hidden", RefCheck::k_whole);
    for (std::size_t k = 0; k < p.timber.size(); ++k)
        c.index(p.timber[k].material, p.materials.size(), "timber", k, "material", "material");
    if (c.fault) return fea::fail(*c.fault);
    return fea::ok_status();
}

// Decides from the loaded data alone, without changing it, what has to be made anew. Two things
// call for work: missing torsion cases, which also means new combinations, and generated
// combinations that use earthquake loads.
LoadRebuild rebuild_needed(const Project& p) {
    LoadRebuild r;
    const auto& s = p.seismic;
    const bool torsion_case =
        std::any_of(p.cases.begin(), p.cases.end(), [](const PCase& c) { return is_torsion(c.origin); });
    // Accidental torsion is switched on together with the response spectrum, yet no case has a
    // torsion origin. The origins were taken from the names in rd<PCase>. Once both flags are set
    // there is nothing left to find out, hence the early return.
    if (s.enabled && s.accidental && s.response_spectrum && !torsion_case) {
        r.quake_cases = true;
        r.combos = true;
        return r;
    }
    // A term gives only a name, so the case is looked up by name, and its kind has to be Quake as
    // well. Terms naming a combination are not followed; a generated combination counts here only
    // through its own terms.
    auto quake_case = [&](const std::string& name) {
        return std::any_of(p.cases.begin(), p.cases.end(),
                           [&](const PCase& c) { return c.kind == CaseKind::Quake && c.name == name; });
    };
    for (const PCombo& c : p.combos) {
        // A manual combination does not start a rebuild, whatever terms it has.
        if (c.manual) continue;
        for (const ComboTermFactor& t : c.terms) {
            if (std::holds_alternative<combo_term::Spectral>(t.term) ||
                (std::holds_alternative<combo_term::Case>(t.term) && quake_case(term_name(t.term)))) {
                r.combos = true;
                return r;
            }
        }
    }
    return r;
}

void rebuild_after_load(Project& p, const LoadRebuild& what) {
    // the quake cases first, so that the combinations take them in
    if (what.quake_cases) ensure_quake_cases(p);
    // Comes second also because it works on the project as the first step has left it; either step
    // is skipped when its flag is not set.
    if (what.combos) regenerate_combos(p);
}

namespace {

// Compares position by position, so the same terms in another order count as different. Factors
// must be exactly equal, without a tolerance. The kind of term is compared as well as the name,
// because a case and a combination may share a name.
bool same_terms(const std::vector<ComboTermFactor>& a, const std::vector<ComboTermFactor>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].term.index() != b[k].term.index() || term_name(a[k].term) != term_name(b[k].term) ||
            a[k].factor != b[k].factor)
            return false;
    return true;
}

// The generated combinations of the file that the rebuild did not give back as they were.
std::vector<std::string> discarded_combinations(const std::vector<PCombo>& before, const std::vector<PCombo>& after) {
    // Holds views and pointers into `after`, which must stay unchanged while this map is used.
    // emplace keeps the first of several combinations with the same name.
    std::unordered_map<std::string_view, const PCombo*> rebuilt;
    for (const PCombo& c : after)
        if (!c.manual) rebuilt.emplace(c.name, &c);
    std::vector<std::string> out;
    for (const PCombo& c : before) {
        // Manual combinations are not reported, since only the contents of generated ones are
        // replaced by what the rebuild makes.
        if (c.manual) continue;
        const auto it = rebuilt.find(c.name);
        // Kept means that a generated combination of the same name exists and agrees in kind,
        // design flag, purpose and terms. One that is missing after the rebuild counts as
        // discarded too. The names come out in the order they had in the file.
        const bool kept = it != rebuilt.end() && it->second->kind == c.kind && it->second->design == c.design &&
                          it->second->purpose == c.purpose && same_terms(it->second->terms, c.terms);
        if (!kept) out.push_back(c.name);
    }
    return out;
}

}  // namespace

// The same loading for callers that have no use for the notes; the notes are dropped, the failure
// text is passed on unchanged.
fea::Result<Project> load_project(std::string_view text) {
    auto loaded = load_project_noted(text);
    if (!loaded) return fea::fail(loaded.error());
    return std::move(loaded->project);
}

fea::Result<LoadedProject> load_project_noted(std::string_view text) {
    // Two openings for the user's messages: the first for a text that is not a project at all (not
    // JSON, or not an object), the second for a project whose contents do not fit.
    static const std::string k_not_project = "Bukan berkas proyek Tavik yang sah";
    static const std::string k_unreadable = "Isi berkas tidak dapat dibaca: ";

    // 1. parse
    auto parsed = parse_json(text);
    if (!parsed) return fea::fail(k_not_project + ": " + parsed.error());
    Json root = std::move(*parsed);

    // 2. an object
    if (!root.is_object()) return fea::fail(k_not_project + ".");

    // 3. format version; one beyond the 32-bit range is newer too, not compared by its low bits,
    // and so is a whole number beyond the 64-bit range, which the parser gives as a float
    const auto newer = [](const std::string& v) {
        return fea::fail("Berkas dibuat oleh Tavik yang lebih baru (format v" + v +
                         "); program ini mendukung sampai v" + std::to_string(k_project_format) + ". Perbarui Tavik.");
    };
    JsonObject& obj = root.object();
    // Points into the root object, so it must not be used after an insert, which may move the
    // members. The branches below either change the value in place or insert, not both.
    Json* version = obj.find("version");
    if (version && version->kind() == JsonKind::UInt) {
        const std::uint64_t v = std::get<std::uint64_t>(version->v);
        if (v > k_project_format) return newer(std::to_string(v));
        // An older number is raised in the tree before the records are read. No other conversion
        // takes place here: members that such a file lacks get the absent values of the field
        // tables, or a "missing field" fault where there is none.
        if (v < k_project_format) *version = Json(std::uint64_t(k_project_format));
    } else if (const double* f = version ? std::get_if<double>(&version->v) : nullptr;
               f && *f >= 0x1p64 && std::floor(*f) == *f) {
        // Below 1e21 the number has at most 21 digits, which fits with the closing zero byte.
        char digits[32];
        if (*f < 1e21) std::snprintf(digits, sizeof digits, "%.0f", *f);  // the whole number it reads as
        // From 2^64 up to 1e21 the digits are written out, e.g. 18446744073709551616. Larger
        // values use the program's own number form, such as 1e+21, which keeps the message short.
        return newer(*f < 1e21 ? std::string(digits) : format_json_number(*f));
    } else {
        // Reached when the version is absent or is something else, such as text, a negative number
        // or 2.5. It is then set to the current format, replacing a value already there, so the
        // required `version` entry of rd<Project> finds a whole number.
        obj.insert("version", Json(std::uint64_t(k_project_format)));
    }

    // 4. records, then every stored index
    auto project = read_project_map(root);
    if (!project) return fea::fail(k_unreadable + project.error());
    // Before the rebuild, so that a file with an index past its list is refused with a message
    // about that file and is not worked on further.
    auto refs = check_project_references(*project);
    if (!refs) return fea::fail(k_unreadable + refs.error());

    // 5.–8. version, then the rebuilds the loaded data calls for
    project->version = k_project_format;
    // Taken once, from the project as it was loaded. The same answer then steers the copy, the
    // rebuild and the notes; asked again after the rebuild, it could turn out differently.
    const LoadRebuild rebuild = rebuild_needed(*project);
    std::vector<PCombo> before;
    // The copy has to be made before the rebuild changes the combinations. It is needed only for
    // the comparison afterwards, so loading without a rebuild does not pay for it.
    if (rebuild.combos) before = project->combos;
    rebuild_after_load(*project, rebuild);
    LoadedProject out{std::move(*project), {}};
    if (rebuild.combos) {
        // Reads the combinations from `out`, because the project has been moved there and the
        // object in `project` must not be used any more.
        const std::vector<std::string> names = discarded_combinations(before, out.project.combos);
        for (std::size_t k = 0; k < names.size() && k < k_noted_combinations; ++k)
            out.notes.push_back("Kombinasi otomatis \"" + names[k] +
                                "\" di berkas berbeda dari yang dibuat ulang saat dibuka; isinya diganti. Tandai "
                                "kombinasi sebagai manual agar ubahannya tetap.");
        // One closing note stands for the names beyond the limit: with a limit of 5, twelve
        // replaced combinations would give five notes by name and a sixth that speaks of 7 others.
        if (names.size() > k_noted_combinations)
            out.notes.push_back("… dan " + std::to_string(names.size() - k_noted_combinations) +
                                " kombinasi otomatis lain diganti.");
    }
    return out;
}

}  // namespace tavik
