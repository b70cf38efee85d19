// IFC import: the entity table of an ISO 10303-21 text, and the beams, columns and members with
// an axis polyline, placed by their local placements and scaled by the project's length unit.
#include "interop/import.hpp"

#include "base/job_context.hpp"
#include "base/text.hpp"
#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace tavik {

namespace {

// Compares with ASCII directly, so the locale plays no part and bytes above 127, negative where
// char is signed, need no cast.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string upper_text(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper(c);
    return out;
}

// An unsigned decimal of ASCII digits only, at least one, within 64 bits.
std::optional<std::uint64_t> read_u64(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
        const std::uint64_t d = std::uint64_t(c - '0');
        // Tests for overflow before multiplying. With v = 1844674407370955161 a next digit 5 still
        // gives the largest 64-bit number and passes; with 6 the limit drops to
        // 1844674407370955160 and the text is refused.
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// Set once when a statement is read, so that later lookups compare an enum and not a name.
// Entities of kind Other stay in the table: a reference to one can then be reported as unsupported
// instead of as not found.
enum class Kind : std::uint8_t {
    Other,
    Member,
    ProductShape,
    ShapeRep,
    Polyline,
    Point,
    LocalPlacement,
    Axis3D,
    Direction,
    SiUnit,
    ConversionUnit,
    UnitAssignment,
    ProjectRoot
};

Kind kind_of(std::string_view name) {
    static const std::pair<const char*, Kind> names[] = {
        {"IFCBEAM", Kind::Member},
        {"IFCCOLUMN", Kind::Member},
        {"IFCMEMBER", Kind::Member},
        {"IFCBEAMSTANDARDCASE", Kind::Member},
        {"IFCCOLUMNSTANDARDCASE", Kind::Member},
        {"IFCMEMBERSTANDARDCASE", Kind::Member},
        {"IFCPRODUCTDEFINITIONSHAPE", Kind::ProductShape},
        {"IFCSHAPEREPRESENTATION", Kind::ShapeRep},
        {"IFCPOLYLINE", Kind::Polyline},
        {"IFCCARTESIANPOINT", Kind::Point},
        {"IFCLOCALPLACEMENT", Kind::LocalPlacement},
        {"IFCAXIS2PLACEMENT3D", Kind::Axis3D},
        {"IFCDIRECTION", Kind::Direction},
        {"IFCSIUNIT", Kind::SiUnit},
        {"IFCCONVERSIONBASEDUNIT", Kind::ConversionUnit},
        {"IFCUNITASSIGNMENT", Kind::UnitAssignment},
        {"IFCPROJECT", Kind::ProjectRoot},
    };
    // The comparison ignores case, as the entity name is kept the way the file writes it.
    for (const auto& [n, k] : names)
        if (equals_ci(name, n)) return k;
    return Kind::Other;
}

// Name and arguments are views into the table's text, so a copied Entity must not outlive the
// EntityTable it came from. The arguments lack the outer parentheses, and also those that closed a
// list at their very end.
struct Entity {
    std::uint64_t id = 0;
    std::size_t line = 0;   // of the statement's first character
    std::string_view name;  // as written; compared without case
    std::string_view args;  // views into the text
    Kind kind = Kind::Other;
};

// The entities by ascending instance number.
struct EntityTable {
    // Held by pointer so that the characters keep their address when the table is moved or copied;
    // a short std::string held directly would take its characters along and leave the views
    // behind.
    std::shared_ptr<const std::string> text;  // the file with its comments blanked; the rows view it
    std::vector<Entity> rows;

    // A binary search, which works once read_entity_table has sorted the rows and refused repeated
    // numbers. The pointer is null for an unknown number and otherwise points into rows, so rows
    // must not change afterwards.
    const Entity* find(std::uint64_t id) const {
        const auto it =
            std::lower_bound(rows.begin(), rows.end(), id, [](const Entity& e, std::uint64_t v) { return e.id < v; });
        return it != rows.end() && it->id == id ? &*it : nullptr;
    }
    // Null means either absent or of another kind. Callers that word the two cases differently use
    // the lookup without a kind.
    const Entity* find(std::uint64_t id, Kind kind) const {
        const Entity* e = find(id);
        return e && e->kind == kind ? e : nullptr;
    }
};

// "; the file is not imported." in the job's language.
const char* not_imported() { return job_text("; file tidak diimpor.", "; the file is not imported."); }

std::string line_refusal(std::size_t line, const std::string& why) {
    return job_text("Baris ", "Line ") + std::to_string(line) + ": " + why + not_imported();
}

// What keeps an argument text from parsing: an apostrophe that opens a string and never closes
// it, parentheses that do not pair up, or an instance number beyond 64 bits; none when it parses.
std::optional<std::string> args_fault(std::string_view args) {
    // For "IFCCARTESIANPOINT((1.,2.))" the argument text is "(1.,2.))": the depth goes from 1 to
    // 2, back to 1 and ends at 0.
    long depth = 1;  // the opening parenthesis of the statement was cut off before
    bool quoted = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const char c = args[k];
        if (c == '\'') {
            quoted = !quoted;  // a doubled apostrophe leaves the string and enters it again
            continue;
        }
        if (quoted) continue;
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return std::string(job_text("tanda kurung tutup berlebih", "a closing parenthesis too many"));
        else if (c == '#') {
            std::size_t e = k + 1;
            while (e < args.size() && is_digit(args[e])) ++e;
            // A lone "#" without digits is no fault here; what matters is a number that would not
            // fit. The message quotes at most 30 characters of it.
            if (e > k + 1 && !read_u64(args.substr(k + 1, e - k - 1)))
                return job_text("nomor entitas ", "instance number ") +
                       std::string(args.substr(k, std::min<std::size_t>(e - k, 30))) +
                       job_text(" di luar rentang 64 bit", " beyond 64 bits");
            // The loop's own increment then lands on the first character after the number.
            k = e - 1;
        }
    }
    if (quoted) return std::string(job_text("teks tanpa tanda kutip penutup", "a string without its closing quote"));
    if (depth != 0) return std::string(job_text("tanda kurung tidak berpasangan", "parentheses that do not pair up"));
    return std::nullopt;
}

// One statement "#n = NAME(args)": none for a piece that is no instance (header and section
// lines), the fault of one that starts as an instance but does not parse.
fea::Result<std::optional<Entity>> read_statement(std::string_view piece, std::size_t line) {
    piece = trim_white_space(piece);
    // An empty optional means that there is nothing to store and reading goes on, whereas a fail
    // ends the import of the whole file.
    if (piece.empty() || piece[0] != '#') return std::optional<Entity>();
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
        return fea::fail(line_refusal(line, job_text("pernyataan tanpa \"=\"", "a statement without \"=\"")));
    // The piece starts with '#', so eq is at least 1 and the length eq - 1 cannot wrap around.
    std::string_view number = trim_white_space(piece.substr(1, eq - 1));
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    const auto id = read_u64(number);
    if (!id)
        return fea::fail(line_refusal(line, job_text("nomor entitas #", "instance number #") +
                                                std::string(number.substr(0, 30)) +
                                                job_text(" bukan bilangan bulat 64 bit", " is no 64-bit integer")));
    const std::string_view rest = trim_white_space(piece.substr(eq + 1));
    const std::size_t open = rest.find('(');
    if (open == std::string_view::npos)
        return fea::fail(line_refusal(line, job_text("entitas #", "instance #") + std::to_string(*id) +
                                                job_text(" tanpa argumen", " without arguments")));
    Entity e;
    e.id = *id;
    e.line = line;
    e.name = trim_white_space(rest.substr(0, open));
    e.args = rest.substr(open + 1);
    // The check has to see the closing parentheses, so it runs before they are cut off. The cut
    // takes all that stand at the end: "(1.,2.))" becomes "(1.,2.", which attributes and
    // ifc_numbers read to the end of the text without needing the closing ones.
    if (const auto fault = args_fault(e.args))
        return fea::fail(line_refusal(line, job_text("entitas #", "instance #") + std::to_string(*id) + ": " + *fault));
    while (!e.args.empty() && e.args.back() == ')') e.args.remove_suffix(1);
    e.kind = kind_of(e.name);
    return std::optional<Entity>(e);
}

// The text with each comment "/* … */" outside a string made blank (its line feeds kept, so
// that lines still count), and the ends of the statements: each ";" outside strings and comments.
struct CleanText {
    // Has the same length as the input, as characters are replaced and none removed; a position in
    // one is valid in the other.
    std::string text;
    std::vector<std::size_t> ends;
    bool stopped = false;  // the job was asked to stop: the ends found so far
};
// Walks the text once with three states. Quotes inside comments and comment marks inside strings
// have no effect, because a character is judged by the state it is met in.
CleanText blank_comments(std::string_view in) {
    CleanText out{std::string(in), {}};
    std::string& t = out.text;
    enum class At : std::uint8_t { Text, String, Comment } at = At::Text;
    ReadProgress read(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (read.stopped_at(k)) {
            out.stopped = true;
            break;
        }
        const char c = t[k];
        switch (at) {
            case At::Text:
                if (c == '\'')
                    at = At::String;
                else if (c == '/' && k + 1 < t.size() && t[k + 1] == '*') {
                    t[k] = t[k + 1] = ' ';
                    ++k;
                    at = At::Comment;
                } else if (c == ';')
                    out.ends.push_back(k);
                break;
            case At::String:
                if (c == '\'') {
                    // Looks one character ahead to tell a doubled apostrophe from the closing one.
                    // In 'O''Neil; B' the string goes on after the pair, so the semicolon ends no
                    // statement.
                    if (k + 1 < t.size() && t[k + 1] == '\'')
                        ++k;  // a doubled apostrophe stays in the string
                    else
                        at = At::Text;
                }
                break;
            case At::Comment:
                if (c == '*' && k + 1 < t.size() && t[k + 1] == '/') {
                    t[k] = t[k + 1] = ' ';
                    ++k;
                    at = At::Text;
                } else if (c != '\n') {
                    t[k] = ' ';
                }
                break;
        }
    }
    return out;
}

// Statements end at each ";" outside strings and comments, in any line layout.
fea::Result<EntityTable> read_entity_table(std::string_view raw) {
    EntityTable t;
    CleanText clean = blank_comments(raw);
    // The text moves to its final place before the first view is taken, since the names and
    // arguments of the rows point into it.
    auto owned = std::make_shared<const std::string>(std::move(clean.text));
    t.text = owned;
    const std::string_view text(*owned);
    std::size_t start = 0;
    std::size_t line = 1, counted = 0;                      // the line of text[counted]
    // After a stop the rest of the text has not been scanned for strings and comments, so it is
    // not taken as a statement.
    if (!clean.stopped) clean.ends.push_back(text.size());  // a last statement without its ";"
    for (const std::size_t end : clean.ends) {
        // When the file ends right at a semicolon, the extra end just added has nothing before it.
        if (start >= text.size()) break;
        const std::string_view piece = text.substr(start, end - start);
        // Skips the white space before the statement so that the reported line is the one holding
        // its '#', not the line on which the previous statement ended.
        const std::size_t lead = piece.find_first_not_of(" \t\r\n");
        const std::size_t at = lead == std::string_view::npos ? end : start + lead;
        line +=
            std::size_t(std::count(text.begin() + std::ptrdiff_t(counted), text.begin() + std::ptrdiff_t(at), '\n'));
        counted = at;
        auto e = read_statement(piece, line);
        if (!e) return fea::fail(e.error());
        // The inner optional is empty for header and section lines, which are dropped here.
        if (*e) t.rows.push_back(**e);
        start = end + 1;
    }
    // Sorting by number is what the binary search in find depends on. It is stable so that two
    // statements with one number stay in file order, and the message below names the later line
    // first and the earlier as the place of definition.
    std::stable_sort(t.rows.begin(), t.rows.end(), [](const Entity& a, const Entity& b) { return a.id < b.id; });
    // Equal numbers are neighbours after the sort. They are refused because a reference to such a
    // number would be ambiguous. Writing k + 1 < size keeps an empty table from wrapping below
    // zero.
    for (std::size_t k = 0; k + 1 < t.rows.size(); ++k)
        if (t.rows[k + 1].id == t.rows[k].id)
            return fea::fail(line_refusal(
                t.rows[k + 1].line, job_text("entitas #", "instance #") + std::to_string(t.rows[k].id) +
                                        job_text(" sudah didefinisikan di baris ", " is already defined on line ") +
                                        std::to_string(t.rows[k].line)));
    return t;
}

// The attributes at the top level of an argument text, each trimmed; commas inside parentheses
// and quoted texts do not cut.
std::vector<std::string_view> attributes(std::string_view args) {
    // At least one attribute is returned, an empty one for an empty text, which is why callers
    // read a[0] without a check. "'a,b',(#1,#2),$" gives three: the quoted text, the whole list
    // and the dollar sign.
    std::vector<std::string_view> out;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const char c = args[k];
        if (c == '\'')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            depth = std::max(0, depth - 1);
        else if (c == ',' && depth == 0) {
            out.push_back(trim_white_space(args.substr(start, k - start)));
            start = k + 1;
        }
    }
    out.push_back(trim_white_space(args.substr(start)));
    return out;
}

// "#n" as a whole attribute.
std::optional<std::uint64_t> ref_of(std::string_view attr) {
    // Anything but digits after the '#' makes read_u64 fail, so a list such as "#1,#2" is no
    // reference.
    if (attr.size() < 2 || attr[0] != '#') return std::nullopt;
    return read_u64(attr.substr(1));
}

// In STEP "$" marks an omitted value and "*" one derived by a subtype; both leave the reader with
// its default.
bool unset(std::string_view attr) { return attr.empty() || attr == "$" || attr == "*"; }

// ---------------------------------------------------------------- geometry

using fea::cross;
using fea::dot;

// A placement: origin and unit axes in the frame above.
struct Frame3 {
    // The default is the identity, which stands for the world. The axes are perpendicular unit
    // vectors, so composing frames changes no length.
    Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// Takes the components of v as amounts along the frame's axes. It leaves the origin out, which is
// right for directions; points go through apply.
Vec3 rotate(const Frame3& f, const Vec3& v) { return v.x * f.x + v.y * f.y + v.z * f.z; }
Vec3 apply(const Frame3& f, const Vec3& p) { return f.o + rotate(f, p); }
// `local` given in `parent`'s axes, expressed in the axes above `parent`.
Frame3 compose(const Frame3& parent, const Frame3& local) {
    // The origin is a point and gets the parent's shift, while the axes are directions and are
    // merely turned. A local origin (1,0,0) under a parent at (0,0,3) with unturned axes lands at
    // (1,0,3).
    return {apply(parent, local.o), rotate(parent, local.x), rotate(parent, local.y), rotate(parent, local.z)};
}

// The first, the last and how many (up to two) points an axis gives.
struct AxisPoints {
    // Stops at 2, because users ask no more than whether two points exist. At 0 the points mean
    // nothing, and a polyline with one readable point has it as both first and last.
    std::size_t count = 0;
    Vec3 first, last;

    // Joins pieces end to end in the order they are given: A to B followed by B to C becomes A to
    // C. Points in between are lost, so a bent axis is imported as the straight line between its
    // ends.
    void append(const AxisPoints& more) {
        if (more.count == 0) return;
        if (count == 0) first = more.first;
        last = more.last;
        count = std::min<std::size_t>(2, count + more.count);
    }
};

// "#5, baris 9": the entity's number and the line its statement starts on.
std::string id_and_line(const Entity& e) {
    return "#" + std::to_string(e.id) + job_text(", baris ", ", line ") + std::to_string(e.line);
}
std::string refusal(const char* what, const Entity& e) {
    return std::string(what) + " " + upper_text(e.name) + " (" + id_and_line(e) +
           job_text(") pada file IFC ini tidak didukung", ") of this IFC file is not supported") + not_imported();
}
// The entity `attr` of `from` should name is not in the file, or `attr` names none.
std::string missing(const char* what, std::string_view attr, const Entity& from) {
    // Separates a number that is not in the table from text that is no reference at all, so that
    // the message shows what the file really holds there.
    const auto id = ref_of(attr);
    std::string out = std::string(what) + " ";
    if (id)
        out += "#" + std::to_string(*id) +
               job_text(" tidak ditemukan pada file IFC ini", " is not found in this IFC file");
    else
        out += "\"" + std::string(attr.substr(0, 30)) + "\"" +
               job_text(" bukan rujukan entitas (#n)", " is no instance reference (#n)");
    return out + job_text(" (dirujuk ", " (referred to by ") + upper_text(from.name) + " " + id_and_line(from) + ")" +
           not_imported();
}

// Resolves references on demand and remembers the results by entity number, as many members can
// share points, shapes and placements. Geometry that cannot be read yields no points, and the
// caller leaves that member out; a faulty direction, placement or length unit yields an error,
// which refuses the file.
class Reader {
public:
    explicit Reader(const EntityTable& t) : t_(t) {}

    // The point's first three numbers; none for fewer.
    std::optional<Vec3> point(const Entity& e) {
        // A point found unusable is remembered too, as an empty optional, and is not parsed again.
        if (const auto it = points_.find(e.id); it != points_.end()) return it->second;
        const auto n = ifc_numbers(e.args);
        std::optional<Vec3> v;
        // A two-dimensional point gives nothing instead of an assumed height of zero.
        if (n.size() >= 3) v = Vec3{n[0], n[1], n[2]};
        return points_[e.id] = v;
    }

    const AxisPoints& polyline(const Entity& e) {
        if (const auto it = polylines_.find(e.id); it != polylines_.end()) return it->second;
        const auto refs = ifc_refs(e.args);
        AxisPoints a;
        // Looks for the first readable point from the front and for the last from the back; the
        // points in between are not parsed. Entries that are no point or cannot be read are passed
        // over.
        std::size_t front = refs.size();
        for (std::size_t k = 0; k < refs.size(); ++k)
            if (const Entity* p = t_.find(refs[k], Kind::Point))
                if (auto v = point(*p)) {
                    a.first = *v;
                    a.count = 1;
                    front = k;
                    break;
                }
        if (a.count == 1) {
            a.last = a.first;
            // Runs from the final entry down to the one after front, so that the entry used as
            // first is not counted again. With three references and front = 0 it tries entries 2
            // and 1.
            for (std::size_t k = refs.size(); k-- > front + 1;)
                if (const Entity* p = t_.find(refs[k], Kind::Point))
                    if (auto v = point(*p)) {
                        a.last = *v;
                        a.count = 2;
                        break;
                    }
        }
        // The reference returned stays valid while more polylines are added, since an
        // unordered_map does not move its elements when it grows.
        return polylines_[e.id] = a;
    }

    const AxisPoints& representation(const Entity& e) {
        if (const auto it = reps_.find(e.id); it != reps_.end()) return it->second;
        AxisPoints a;
        // The lookup by kind drops the context reference and any item that is no polyline, such as
        // a solid.
        for (std::uint64_t r : ifc_refs(e.args))
            if (const Entity* p = t_.find(r, Kind::Polyline)) a.append(polyline(*p));
        return reps_[e.id] = a;
    }

    const AxisPoints& product_shape(const Entity& e) {
        if (const auto it = shapes_.find(e.id); it != shapes_.end()) return it->second;
        AxisPoints a;
        // All shape representations of the product contribute, in the order of its list. Their
        // identifier, such as 'Axis' or 'Body', is not looked at; a body without polylines adds no
        // points.
        for (std::uint64_t r : ifc_refs(e.args))
            if (const Entity* s = t_.find(r, Kind::ShapeRep)) a.append(representation(*s));
        return shapes_[e.id] = a;
    }

    fea::Result<Vec3> direction(std::string_view attr, const Vec3& fallback, const Entity& from) {
        // An omitted direction takes the caller's default. One that is given but unusable is an
        // error, since a default in its place would turn the member without a word.
        if (unset(attr)) return fallback;
        const auto id = ref_of(attr);
        const Entity* e = id ? t_.find(*id) : nullptr;
        if (!e) return fea::fail(missing(job_text("Arah", "Direction"), attr, from));
        if (e->kind != Kind::Direction) return fea::fail(refusal(job_text("Arah", "Direction"), *e));
        const auto n = ifc_numbers(e->args);
        if (n.size() < 3) return fea::fail(refusal(job_text("Arah dua dimensi", "Two-dimensional direction"), *e));
        const Vec3 v{n[0], n[1], n[2]};
        const double len = std::sqrt(dot(v, v));
        // Written as a negation so that a NaN length fails as well; an overflow to infinity is
        // caught by the second test.
        if (!(len > 0.0) || !std::isfinite(len)) return fea::fail(refusal(job_text("Arah nol", "Zero direction"), *e));
        return (1.0 / len) * v;
    }

    fea::Result<Frame3> axis_placement(const Entity& e) {
        const auto a = attributes(e.args);
        const auto loc_id = ref_of(a[0]);
        // Searched without a kind, so that an absent point and an entity of the wrong kind get
        // different messages.
        const Entity* loc = loc_id ? t_.find(*loc_id) : nullptr;
        if (!loc) return fea::fail(missing(job_text("Titik penempatan", "Placement point"), a[0], e));
        const auto origin = loc->kind == Kind::Point ? point(*loc) : std::nullopt;
        if (!origin) return fea::fail(refusal(job_text("Titik penempatan", "Placement point"), *loc));
        const auto z = direction(a.size() > 1 ? a[1] : std::string_view(), {0, 0, 1}, e);
        if (!z) return fea::fail(z.error());
        // The usual default X would be parallel to a Z axis that runs along X, and nothing would
        // be left of it after the projection below; Y takes its place there.
        const Vec3 default_x = std::abs(z->x) > 1.0 - 1e-9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const auto ref = direction(a.size() > 2 ? a[2] : std::string_view(), default_x, e);
        if (!ref) return fea::fail(ref.error());
        // Removes the part of the reference direction that lies along Z, so that X is
        // perpendicular to it. With Z = (0,0,1) and a reference of (0.6,0,0.8), (0.6,0,0) remains
        // and is scaled to (1,0,0); Z × X then gives Y = (0,1,0), a right-handed frame.
        Vec3 x = *ref - dot(*ref, *z) * *z;
        const double len = std::sqrt(dot(x, x));
        // A remainder near zero means that the reference is parallel to Z and leaves the turn
        // about Z undefined.
        if (!(len > 1e-9))
            return fea::fail(refusal(job_text("Penempatan dengan sumbu sejajar", "Placement with parallel axes"), e));
        x = (1.0 / len) * x;
        return Frame3{*origin, x, cross(*z, x), *z};
    }

    // The placement of a product `member` (its attribute `attr`): its local placement chain up to
    // the world.
    fea::Result<Frame3> placement(std::string_view attr, const Entity& member) {
        // A member without a placement has its points in world coordinates.
        if (unset(attr)) return Frame3{};
        if (!ref_of(attr)) return fea::fail(missing(job_text("Penempatan", "Placement"), attr, member));
        // Walk up to the world or to a placement already known, then compose downwards.
        std::vector<const Entity*> chain;
        std::optional<std::uint64_t> id = ref_of(attr);
        // Both follow the walk so that a broken link is reported with the entity that holds it,
        // not with the member at the start.
        std::string_view id_attr = attr;  // the attribute that named `id`, of `from`
        const Entity* from = &member;
        Frame3 above;
        while (id) {
            // Stops at the first placement resolved earlier, whose stored frame already includes
            // all those above it. Members under one storey thus walk the shared part once.
            if (const auto it = placed_.find(*id); it != placed_.end()) {
                above = it->second;
                break;
            }
            const Entity* e = t_.find(*id);
            if (!e) return fea::fail(missing(job_text("Penempatan", "Placement"), id_attr, *from));
            if (e->kind != Kind::LocalPlacement) return fea::fail(refusal(job_text("Penempatan", "Placement"), *e));
            // Without this test a placement that refers back to itself would loop forever. A
            // circular chain cannot end at a stored frame, because frames are stored after a walk
            // has reached its end.
            if (chain.size() >= 256 || std::find(chain.begin(), chain.end(), e) != chain.end())
                return fea::fail(job_text("Rantai penempatan ", "The placement chain ") + upper_text(e->name) + " (" +
                                 id_and_line(*e) +
                                 job_text(") melingkar atau terlalu dalam", ") is circular or too deep") +
                                 not_imported());
            chain.push_back(e);
            const auto a = attributes(e->args);
            // A placement relative to nothing is the outermost one; clearing id ends the walk with
            // the world frame still in above.
            if (unset(a[0]))
                id.reset();
            else if (!(id = ref_of(a[0])))
                return fea::fail(refusal(job_text("Penempatan", "Placement"), *e));
            id_attr = a[0];
            from = e;
        }
        // The chain runs from the member outwards, so it is composed from its back. For #30
        // relative to #20 relative to #10 it holds 30, 20, 10 and is worked through as 10, 20, 30,
        // with the frame in the world stored at each step.
        for (std::size_t k = chain.size(); k-- > 0;) {
            const Entity& e = *chain[k];
            const auto a = attributes(e.args);
            const auto rel_id = a.size() > 1 ? ref_of(a[1]) : std::nullopt;
            const Entity* rel = rel_id ? t_.find(*rel_id) : nullptr;
            if (!rel)
                return fea::fail(missing(job_text("Penempatan relatif", "Relative placement"),
                                         a.size() > 1 ? a[1] : std::string_view(), e));
            if (rel->kind != Kind::Axis3D) return fea::fail(refusal(job_text("Penempatan", "Placement"), *rel));
            const auto local = axis_placement(*rel);
            if (!local) return fea::fail(local.error());
            above = compose(above, *local);
            placed_[e.id] = above;
        }
        return above;
    }

    // Metres per length unit of the project's unit assignment. No unit is assumed: a file without
    // a length unit, with one it cannot resolve or with two is refused.
    fea::Result<double> length_unit() const {
        const Entity* assignment = nullptr;
        // The ninth attribute of IFCPROJECT names the units of the project. The first project in
        // number order decides; if it leads to no unit assignment, the search below takes the
        // lowest-numbered one in the file.
        for (const Entity& e : t_.rows)
            if (e.kind == Kind::ProjectRoot) {
                const auto a = attributes(e.args);
                if (a.size() > 8)
                    if (const auto id = ref_of(a[8])) assignment = t_.find(*id, Kind::UnitAssignment);
                break;
            }
        if (!assignment)
            for (const Entity& e : t_.rows)
                if (e.kind == Kind::UnitAssignment) {
                    assignment = &e;
                    break;
                }
        if (!assignment) return fea::fail(job_text(k_ifc_no_length_unit, k_ifc_no_length_unit_en));
        // The file's order is kept for the walk, so that the first bad reference is the one
        // reported. The sorted copy gives each number a slot in seen.
        std::vector<std::uint64_t> order = ifc_refs(assignment->args);
        std::vector<std::uint64_t> refs = order;
        std::sort(refs.begin(), refs.end());
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
        std::vector<bool> seen(refs.size(), false);
        std::optional<double> found;
        const Entity* found_at = nullptr;
        std::optional<std::string> unresolved;  // the first unit reference that names no unit
        for (std::uint64_t r : order) {
            const std::size_t at = std::size_t(std::lower_bound(refs.begin(), refs.end(), r) - refs.begin());
            // A unit listed twice must not count as two length units. For (#12,#10,#12) the sorted
            // list is 10, 12; the second #12 finds slot 1 taken and is skipped.
            if (seen[at]) continue;  // each unit looked at once
            seen[at] = true;
            const Entity* u = t_.find(r);
            // A reference that leads to no unit is noted and not yet an error, as another entry
            // may still give the length unit.
            if (!u || u == assignment || u->kind == Kind::UnitAssignment) {
                if (!unresolved)
                    unresolved = job_text("daftar satuan #", "the unit list #") + std::to_string(assignment->id) +
                                 job_text(" merujuk #", " refers to #") + std::to_string(r) +
                                 (!u                ? job_text(" yang tidak ada", ", which does not exist")
                                  : u == assignment ? job_text(", dirinya sendiri", ", itself")
                                                    : job_text(", daftar satuan lain", ", another unit list"));
                continue;
            }
            const auto a = attributes(u->args);
            // Area, angle and other units are passed over here without asking whether they are
            // supported.
            if (std::find_if(a.begin(), a.end(), [](std::string_view s) { return equals_ci(s, ".LENGTHUNIT."); }) ==
                a.end())
                continue;
            const auto f = length_factor(*u, a);
            if (!f) return fea::fail(f.error());
            // Two different length units are refused even when their factors agree, since nothing
            // tells which one the coordinates use.
            if (found_at)
                return fea::fail(job_text("File IFC ini menyatakan dua satuan panjang (",
                                          "This IFC file declares two length units (") +
                                 upper_text(found_at->name) + " #" + std::to_string(found_at->id) +
                                 job_text(" dan ", " and ") + upper_text(u->name) + " #" + std::to_string(u->id) +
                                 job_text("); satuan tidak ditebak, file tidak diimpor.",
                                          "); the unit is not guessed, the file is not imported."));
            found = *f;
            found_at = u;
        }
        // A length unit that was found wins over a bad reference elsewhere in the list.
        if (found) return *found;
        if (unresolved)
            return fea::fail(
                job_text("Satuan panjang tidak dapat ditentukan: ", "The length unit cannot be resolved: ") +
                *unresolved + not_imported());
        return fea::fail(job_text("Daftar satuan IFCUNITASSIGNMENT (", "The unit list IFCUNITASSIGNMENT (") +
                         id_and_line(*assignment) +
                         job_text(") tidak memuat satuan panjang (LENGTHUNIT); satuan tidak ditebak, file tidak "
                                  "diimpor.",
                                  ") holds no length unit (LENGTHUNIT); the unit is not guessed, the file is not "
                                  "imported."));
    }

    // Metres per unit of one length unit entity (its attributes `a`), or why it is not supported.
    static fea::Result<double> length_factor(const Entity& u, const std::vector<std::string_view>& a) {
        // IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.) has its prefix at a[2] and gives 0.001. A
        // prefix not in the table falls through to the refusal at the end.
        if (u.kind == Kind::SiUnit && a.size() >= 4 && equals_ci(a[1], ".LENGTHUNIT.") && equals_ci(a[3], ".METRE.")) {
            if (unset(a[2])) return 1.0;
            static const std::pair<const char*, double> prefixes[] = {
                {".EXA.", 1e18},  {".PETA.", 1e15},  {".TERA.", 1e12},   {".GIGA.", 1e9},
                {".MEGA.", 1e6},  {".KILO.", 1e3},   {".HECTO.", 1e2},   {".DECA.", 1e1},
                {".DECI.", 1e-1}, {".CENTI.", 1e-2}, {".MILLI.", 1e-3},  {".MICRO.", 1e-6},
                {".NANO.", 1e-9}, {".PICO.", 1e-12}, {".FEMTO.", 1e-15}, {".ATTO.", 1e-18}};
            for (const auto& [p, f] : prefixes)
                if (equals_ci(a[2], p)) return f;
        }
        // The factor follows from the unit's name alone; the measure that the entity refers to is
        // not read. A name other than foot, feet or inch is refused.
        if (u.kind == Kind::ConversionUnit && a.size() >= 3 && equals_ci(a[1], ".LENGTHUNIT.")) {
            std::string_view name = a[2];
            if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
            name = trim_white_space(name);
            if (equals_ci(name, "FOOT") || equals_ci(name, "FEET")) return 0.3048;
            if (equals_ci(name, "INCH")) return 0.0254;
        }
        return fea::fail(refusal(job_text("Satuan panjang", "Length unit"), u));
    }

private:
    // Not a copy: the table must outlive the reader.
    const EntityTable& t_;
    std::unordered_map<std::uint64_t, AxisPoints> polylines_, reps_, shapes_;
    // Frames in the world, in the file's own length unit.
    std::unordered_map<std::uint64_t, Frame3> placed_;
    std::unordered_map<std::uint64_t, std::optional<Vec3>> points_;
};

std::optional<std::uint32_t> hex_value(std::string_view s) {
    // An empty text would give 0. The callers pass 2, 4 or 8 digits, so the value fits into 32
    // bits.
    std::uint32_t v = 0;
    for (const char c : s) {
        const int d = is_digit(c) ? c - '0' : (upper(c) >= 'A' && upper(c) <= 'F') ? upper(c) - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + std::uint32_t(d);
    }
    return v;
}

// The string that starts at the apostrophe args[pos], decoded: '' and \\ undoubled, \X\hh as
// one ISO 8859-1 character, \X2\…\X0\ and \X4\…\X0\ runs of 4 or 8 hexadecimal digits, \S\c
// as c + 128; a code-page switch \P?\ is dropped. `pos` moves past the closing apostrophe.
std::string step_string(std::string_view args, std::size_t& pos) {
    std::string out;
    std::size_t k = pos + 1;
    while (k < args.size()) {
        const char c = args[k];
        if (c == '\'') {
            // The pair has to be tested before the single apostrophe is taken as the end.
            if (k + 1 < args.size() && args[k + 1] == '\'') {
                out += '\'';
                k += 2;
                continue;
            }
            ++k;
            break;
        }
        if (c != '\\') {
            out += c;
            ++k;
            continue;
        }
        const std::string_view rest = args.substr(k);
        if (rest.starts_with("\\\\")) {
            out += '\\';
            k += 2;
        } else if (rest.size() >= 5 && upper(rest[1]) == 'X' && rest[2] == '\\' && hex_value(rest.substr(3, 2))) {
            append_utf8(out, *hex_value(rest.substr(3, 2)));
            k += 5;
        } else if (rest.size() >= 4 && upper(rest[1]) == 'X' && (rest[2] == '2' || rest[2] == '4') && rest[3] == '\\') {
            const std::size_t digits = rest[2] == '2' ? 4 : 8;
            std::size_t q = 4;
            while (q + digits <= rest.size())
                if (const auto v = hex_value(rest.substr(q, digits))) {
                    append_utf8(out, *v);
                    q += digits;
                } else {
                    break;
                }
            // The closing mark is skipped when present; a run without one ends where its digits
            // end.
            if (rest.substr(q).size() >= 4 && rest[q] == '\\' && upper(rest[q + 1]) == 'X' && rest[q + 2] == '0' &&
                rest[q + 3] == '\\')
                q += 4;
            k += q;
        } else if (rest.size() >= 4 && upper(rest[1]) == 'S' && rest[2] == '\\') {
            // Setting the top bit equals adding 128 for an ASCII character: \S\i has 0x69 and
            // gives 0xE9, the letter é.
            append_utf8(out, char32_t(static_cast<unsigned char>(rest[3]) | 0x80));
            k += 4;
        } else if (rest.size() >= 4 && upper(rest[1]) == 'P' && rest[3] == '\\') {
            k += 4;
        } else {
            // A backslash that starts no known sequence is kept as it is, so every pass of the
            // loop moves forward.
            out += c;
            ++k;
        }
    }
    // Past the closing apostrophe, or at the end of the text if there is none, which args_fault
    // has already refused for statements in the table.
    pos = k;
    return out;
}

// The second string of the argument text (the Name attribute in the usual layout), decoded; "IFC"
// when there is none or it is blank.
std::string member_name(std::string_view args) {
    std::size_t pos = 0;
    std::string name;
    // Counts strings and not attributes: the first is the GlobalId. If Name is "$", the next
    // quoted text in the arguments is taken in its place.
    for (int k = 0; k < 2; ++k) {
        // pos already lies past the previous string, so this finds an opening apostrophe and not a
        // closing or doubled one.
        pos = args.find('\'', pos);
        if (pos == std::string_view::npos) return "IFC";
        name = step_string(args, pos);
    }
    if (trim_white_space(name).empty()) return "IFC";
    return name;
}

}  // namespace

// Keeps the order of the text and any repeats. A "#" without digits, or with a number beyond 64
// bits, is left out.
std::vector<std::uint64_t> ifc_refs(std::string_view args) {
    std::vector<std::uint64_t> out;
    for (std::size_t k = args.find('#'); k != std::string_view::npos; k = args.find('#', k + 1)) {
        std::size_t e = k + 1;
        while (e < args.size() && is_digit(args[e])) ++e;
        if (const auto v = read_u64(args.substr(k + 1, e - k - 1))) out.push_back(*v);
    }
    return out;
}

std::vector<double> ifc_numbers(std::string_view args) {
    std::vector<double> out;
    std::size_t start = 0, k = 0;
    // Reads the piece collected since the last separator. Empty pieces, as between ")" and ",",
    // and pieces that are no number are dropped, so the result can be shorter than the list and
    // callers check its size.
    const auto take = [&](std::size_t end) {
        if (end > start)
            if (const auto v = read_import_number(args.substr(start, end - start))) out.push_back(*v);
    };
    while (k < args.size()) {
        const char c = args[k];
        // White space may take more than one byte in UTF-8, so its length is asked for and skipped
        // as a whole; three bytes are enough to recognise it.
        std::size_t cut = (c == '(' || c == ')' || c == ',') ? 1 : white_space_at(args.substr(k, 3));
        if (cut > 0) {
            take(k);
            k += cut;
            start = k;
        } else {
            ++k;
        }
    }
    // The final number has no separator behind it, as read_statement cut the closing parentheses:
    // "(0.,0.,3.5" still gives 0, 0 and 3.5.
    take(args.size());
    return out;
}

// Reads the whole table first, then the length unit, then the members. A fault in the table, the
// unit or a placement refuses the file; a member that merely cannot be used is listed in left_out
// with its reason and the import goes on.
fea::Result<ModelImport> import_ifc_model(std::string_view text) {
    const auto read = read_entity_table(text);
    if (!read) return fea::fail(read.error());
    const EntityTable& table = *read;
    if (table.rows.empty()) return fea::fail(job_text(k_ifc_no_entities, k_ifc_no_entities_en));
    Reader reader(table);
    const auto unit = reader.length_unit();
    if (!unit) return fea::fail(unit.error());

    ModelImport out;
    Project& p = out.project;
    p = new_import_project();
    ModelLookup look = build_model_lookup(p);
    std::unordered_map<std::string, std::size_t> section_names;
    std::size_t without_axis = 0;  // members with no axis to place them by
    // The rows are sorted, so members are imported by ascending instance number and not by their
    // position in the file.
    for (const Entity& e : table.rows) {
        if (e.kind != Kind::Member) continue;
        // The decoded name also serves as the section name below, so members with equal names
        // share a section.
        const std::string name = member_name(e.args);
        const auto leave_out = [&](const std::string& why) {
            out.left_out.push_back(upper_text(e.name) + " #" + std::to_string(e.id) + " \"" + name +
                                   job_text("\" (baris ", "\" (line ") + std::to_string(e.line) + "): " + why);
        };
        const Entity* shape = nullptr;
        // Takes the first product shape that the member refers to, at whichever attribute it
        // stands.
        for (std::uint64_t r : ifc_refs(e.args))
            if ((shape = table.find(r, Kind::ProductShape))) break;
        const AxisPoints axis = shape ? reader.product_shape(*shape) : AxisPoints{};
        if (axis.count < 2) {
            leave_out(job_text("tanpa representasi sumbu (Axis) dua titik", "no two-point axis representation (Axis)"));
            ++without_axis;
            continue;
        }
        // The sixth attribute of a product is its ObjectPlacement. A shorter argument list passes
        // an empty text, which counts as unset and leaves the points in world coordinates.
        const auto a = attributes(e.args);
        const auto frame = reader.placement(a.size() > 5 ? a[5] : std::string_view(), e);
        if (!frame) return fea::fail(frame.error());
        // The unit is applied last because the placement and the points are both in file units. In
        // a millimetre file, a point (0,0,0) under a placement at (0,0,3000) becomes (0,0,3)
        // metres; scaling the point alone would leave the member 3000 metres up.
        const Vec3 from = *unit * apply(*frame, axis.first);
        const Vec3 to = *unit * apply(*frame, axis.last);
        if (const auto fault = imported_member_fault(from, to)) {
            leave_out(*fault);
            continue;
        }
        // Comes after the geometry check, so that a member left out there brings no unused section
        // into the project.
        const std::size_t section = find_or_add_section(p, section_names, name);
        if (add_imported_member(p, look, from, to, section))
            ++out.members;
        else
            leave_out(job_text(k_member_repeated, k_member_repeated_en));
    }
    // An import without a single member counts as a failure. The comparison below also holds when
    // both counts are zero, in a file with no beams, columns or members; otherwise the message
    // gives the reasons collected.
    if (out.members == 0) {
        // members that have no axis at all are what the general message says
        if (without_axis == out.left_out.size()) return fea::fail(job_text(k_ifc_no_members, k_ifc_no_members_en));
        return fea::fail(nothing_imported_text(out.left_out));
    }
    return out;
}

fea::Result<Project> read_ifc_model(std::string_view text) { return project_of_import(import_ifc_model(text)); }

}  // namespace tavik
