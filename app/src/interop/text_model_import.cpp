// ETABS .e2k and SAP2000 .s2k text models: point and joint rows, line and frame rows, the
// stories of an ETABS file and the length unit of either, read line by line before any member
// is built.
#include "interop/import.hpp"

#include "base/job_context.hpp"
#include "base/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace tavik {

namespace {

// The token after the first token equal to `keyword`, without regard to ASCII case.
const std::string* token_after(const std::vector<std::string>& tokens, std::string_view keyword) {
    // The search ends at the first match, so a keyword that is the last token gives none even if
    // it also stands elsewhere. The pointer refers into `tokens` and is valid only while that
    // vector is unchanged.
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (equals_ci(tokens[k], keyword)) return k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
    return nullptr;
}

// Metres per unit of a length unit name; none for a name not known.
std::optional<double> metres_per(std::string_view unit) {
    // Matched without regard to case, so "MM" gives 0.001. A unit added here must also be named in
    // unit_refusal, which lists the supported ones to the user.
    static const std::pair<const char*, double> units[] = {
        {"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}, {"ft", 0.3048}, {"in", 0.0254}};
    for (const auto& [name, f] : units)
        if (equals_ci(unit, name)) return f;
    return std::nullopt;
}

// "; the file is not imported." in the job's language.
const char* not_imported() { return job_text("; file tidak diimpor.", "; the file is not imported."); }

std::string unit_refusal(std::string_view unit) {
    return job_text("satuan panjang \"", "the length unit \"") + std::string(unit) +
           job_text("\" tidak didukung (m, cm, mm, ft, in)", "\" is not supported (m, cm, mm, ft, in)") +
           not_imported();
}

// The length of SAP2000's "force, length, temperature"; the whole text when it has no comma.
std::string length_of_units(std::string_view units) {
    // "KN, m, C" has its commas at 2 and 5, so the two characters between them are cut out and
    // trimmed to "m". With a single comma, the length is all that follows it.
    const std::size_t a = units.find(',');
    if (a == std::string_view::npos) return std::string(trim_white_space(units));
    const std::size_t b = units.find(',', a + 1);
    return std::string(trim_white_space(units.substr(a + 1, b == std::string_view::npos ? b : b - a - 1)));
}

// Either value may be absent from the row. `height` is measured up from the story listed next, and
// an `elevation` that is given takes precedence over it. Both stay in the file's unit until a
// member is added.
struct Story {
    std::string name;
    std::optional<double> height, elevation;
    std::size_t line = 0;
};

// An ETABS line kept under its label, for the story assignments that refer to it. `count` is empty
// when the row has none or it cannot be read; `column` then decides the default span.
struct LineRow {
    std::string first, second;    // point labels
    std::optional<double> count;  // stories the line spans downwards
    bool column = false;
};

// One member as the file gives it, in file order.
struct MemberRecord {
    // Tells how `a` and `b` are to be read and which path builds the member. The records hold
    // labels rather than coordinates, so a row may refer to points, lines or stories that come
    // later in the file.
    enum class From : std::uint8_t { EtabsLine, StoryAssign, SapFrame } from;
    std::string a, b;  // point labels, or the line label and the story name of a StoryAssign
    std::size_t line = 0;
};

// The position is kept in the file's unit, because the row naming that unit may come after the
// points. `line` is there for the message about a second definition.
struct PointRow {
    Vec3 pos;
    std::size_t line = 0;
};

std::string at_line(std::size_t line) { return job_text("Baris ", "Line ") + std::to_string(line) + ": "; }
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string number_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The file's lines, carriage returns dropped, trimmed, " _" continuations joined; each with the
// number of its first line in the file.
template <class F>
void for_each_line(std::string_view text, F&& f) {
    // Only continued lines are gathered here; others are passed to `f` as a view into the text.
    // `f` must not keep the view, since this buffer is cleared after the call.
    std::string joined;
    bool continued = false;
    std::size_t start = 0;
    ReadProgress read(text.size());
    std::size_t number = 0, first = 1;
    // The test is <= so that an empty text, or one ending in a line break, still gives a last
    // empty line, which the importer ignores. ReadProgress can also end the loop early.
    while (start <= text.size() && !read.stopped_at(start)) {
        ++number;
        if (!continued) first = number;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim_white_space(line);
        // The underscore continues a line only when it stands alone or follows white space: "LINE
        // B1 _" goes on, while a name such as "B1_" at the end of a line does not.
        const bool more = !line.empty() && line.back() == '_' &&
                          (line.size() == 1 || white_space_at(line.substr(line.size() - 2)) == 1);
        if (more) line.remove_suffix(1);
        if (continued || more) {
            // A space is put between the parts, or the last token of one line would run into the
            // first of the next.
            if (continued) joined += ' ';
            joined.append(line);
        }
        // An underscore on the last line of the text has nothing to join, so what was gathered is
        // passed on at once.
        if (more && end < text.size()) {
            continued = true;
        } else {
            f(continued || more ? std::string_view(joined) : line, first);
            joined.clear();
            continued = false;
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

}  // namespace

// White space and '=' separate tokens, except inside quotes; the quotes themselves are dropped.
// `Joint=1 Name="A = B"` gives Joint, 1, Name and A = B. A quote does not end a token, and an
// empty pair of quotes gives none.
std::vector<std::string> tokenize_model_line(std::string_view line) {
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    for (std::size_t k = 0; k < line.size();) {
        const char c = line[k];
        if (c == '"') {
            quoted = !quoted;
            ++k;
            continue;
        }
        if (!quoted) {
            // Up to three bytes are looked at because white space outside ASCII takes several
            // bytes in UTF-8; the result is its width, by which `k` moves on.
            const std::size_t ws = c == '=' ? 1 : white_space_at(line.substr(k, 3));
            if (ws > 0) {
                // The clear on the next line is needed because a string that was moved from has no
                // specified content.
                if (!current.empty()) tokens.push_back(std::move(current));
                current.clear();
                k += ws;
                continue;
            }
        }
        current += c;
        ++k;
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

// None stands both for a missing keyword and for a value that is no number; callers that need to
// tell these apart must look up the token themselves.
std::optional<double> find_keyword_ci(const std::vector<std::string>& tokens, std::string_view keyword) {
    const std::string* v = token_after(tokens, keyword);
    return v ? read_import_number(*v) : std::nullopt;
}

// Works in two passes: all rows are read into tables, then the unit and the story elevations are
// settled, and only then are members built. Rows may therefore refer to each other in any order.
// There are two kinds of failure: `refused` or an early return rejects the whole file, while
// `left_out` drops one row or member and goes on.
fea::Result<ModelImport> import_text_model(std::string_view text) {
    std::unordered_map<std::string, PointRow> points;
    std::unordered_map<std::string, LineRow> lines;
    std::vector<MemberRecord> records;
    std::vector<Story> stories;
    std::optional<std::string> unit;  // the length unit the file names
    std::size_t unit_line = 0;
    std::unordered_map<std::string, std::size_t> story_lines;                          // name → its line
    std::unordered_map<std::string, std::pair<std::string, std::size_t>> other_lines;  // label → type, line
    std::optional<std::string> refused;
    // A second length unit that differs from the first is refused: neither can be assumed.
    const auto take_unit = [&](std::string u, std::size_t line) {
        // Repeating the same unit is allowed, in any case: "mm" and then "MM" is no conflict.
        // `unit_line` stays at the first mention, for the messages.
        if (!unit) {
            unit = std::move(u);
            unit_line = line;
        } else if (!equals_ci(*unit, u)) {
            refused = at_line(line) + job_text("satuan panjang kedua ", "a second length unit ") + quoted(u) +
                      job_text(", berbeda dari ", ", other than ") + quoted(*unit) +
                      job_text(" di baris ", " on line ") + std::to_string(unit_line) + not_imported();
        }
    };
    ModelImport out;
    const auto point = [&](const std::string& label, const Vec3& v, std::size_t line) {
        // emplace keeps the first definition. A label repeated with exactly the same coordinates
        // is accepted; any difference refuses the file, as members could not tell which of the two
        // points is meant.
        const auto [it, added] = points.emplace(label, PointRow{v, line});
        const Vec3& u = it->second.pos;
        if (!added && !(u.x == v.x && u.y == v.y && u.z == v.z))
            refused = at_line(line) + job_text("titik ", "point ") + quoted(label) +
                      job_text(" sudah didefinisikan di baris ", " is already defined on line ") +
                      std::to_string(it->second.line) + job_text(" dengan koordinat lain", " with other coordinates") +
                      not_imported();
    };

    for_each_line(text, [&](std::string_view line, std::size_t number) {
        // The callback cannot stop for_each_line, so once a refusal is set the remaining lines are
        // skipped here, and the first refusal is the one reported.
        if (refused) return;
        if (line.starts_with('$')) return;  // an ETABS comment
        // Tested before the split, because an open quote would make one token of the rest of the
        // line.
        if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
            refused =
                at_line(number) + job_text("tanda kutip tidak tertutup", "a quote that is not closed") + not_imported();
            return;
        }
        const std::vector<std::string> t = tokenize_model_line(line);
        // A row needs its keyword and at least one more token; the code below relies on this when
        // it reads t[1].
        if (t.size() < 2) return;
        // Looked for anywhere in the row and not only at its head, since SAP2000 gives it as one
        // field among others.
        if (const std::string* u = token_after(t, "CurrUnits")) take_unit(length_of_units(*u), number);
        if (refused) return;
        const std::string& head = t[0];
        if (equals_ci(head, "LINE")) {
            // The end labels are tokens 4 and 5.
            const bool known =
                t.size() >= 3 && (equals_ci(t[2], "beam") || equals_ci(t[2], "brace") || equals_ci(t[2], "column"));
            if (!known) {
                // Only noted for now: where a line of another type is reported depends on whether
                // it has a story assignment, which is known only after the whole file is read.
                other_lines[t[1]] = {t.size() >= 3 ? t[2] : std::string("?"), number};
            } else if (t.size() < 5) {
                out.left_out.push_back(at_line(number) + job_text("garis ", "line ") + quoted(t[1]) +
                                       job_text(" tanpa kedua titik ujungnya", " without both its end points"));
            } else {
                // In `LINE "C1" COLUMN "1" "2" 1` the label is t[1], the type t[2], the ends t[3]
                // and t[4], and the stories spanned t[5].
                LineRow r{t[3], t[4], t.size() >= 6 ? read_import_number(t[5]) : std::nullopt,
                          equals_ci(t[2], "column")};
                // The record copies both labels before the row is moved into the table.
                records.push_back({MemberRecord::From::EtabsLine, r.first, r.second, number});
                lines[t[1]] = std::move(r);
            }
            return;
        }
        // An ETABS point is a place in plan, so z is 0 here and the height comes from the stories.
        // A row without two readable numbers defines no point, and a member that names it is then
        // reported as lacking that point.
        if (equals_ci(head, "POINT") && t.size() >= 4) {
            const auto x = read_import_number(t[2]);
            const auto y = read_import_number(t[3]);
            if (x && y) {
                point(t[1], Vec3{*x, *y, 0.0}, number);
                return;
            }
        }
        if (equals_ci(head, "STORY")) {
            Story st{t[1], find_keyword_ci(t, "HEIGHT"), find_keyword_ci(t, "ELEV"), number};
            // a story named twice would place the lines of both at one of them
            if (const auto [it, added] = story_lines.emplace(st.name, number); !added)
                refused = at_line(number) + job_text("lantai ", "story ") + quoted(st.name) +
                          job_text(" sudah didefinisikan di baris ", " is already defined on line ") +
                          std::to_string(it->second) + not_imported();
            else if (st.height && !(*st.height > 0.0 && std::isfinite(*st.height)))
                refused = at_line(number) + job_text("tinggi lantai ", "the height of story ") + quoted(st.name) +
                          " = " + number_text(*st.height) + job_text(", harus lebih dari 0", ", must be more than 0") +
                          not_imported();
            else if (st.elevation && !std::isfinite(*st.elevation))
                refused = at_line(number) + job_text("elevasi lantai ", "the elevation of story ") + quoted(st.name) +
                          job_text(" tidak berhingga", " is not finite") + not_imported();
            // Kept in file order, which the elevation pass below depends on: it reads the list as
            // running from the top story down.
            stories.push_back(std::move(st));
            return;
        }
        // Here t[1] is the line label and t[2] the story. Both are looked up only after reading,
        // so the assignment may stand before the rows it names.
        if (equals_ci(head, "LINEASSIGN")) {
            if (t.size() >= 3) records.push_back({MemberRecord::From::StoryAssign, t[1], t[2], number});
            return;
        }
        if (equals_ci(head, "UNITS")) {  // ETABS: force, length, temperature
            if (t.size() >= 3)
                take_unit(t[2], number);
            else
                refused = at_line(number) +
                          job_text("baris UNITS tanpa satuan panjang", "a UNITS line without a length unit") +
                          not_imported();
            return;
        }
        if (equals_ci(head, "joint")) {
            // Joint fields are found by keyword, so their order in the row is free. XorR and Y are
            // required, and a missing or unreadable Z counts as 0.
            const auto x = find_keyword_ci(t, "XorR");
            const auto y = find_keyword_ci(t, "Y");
            if (!x || !y) {
                out.left_out.push_back(at_line(number) + "joint " + quoted(t[1]) +
                                       job_text(" tanpa koordinat XorR dan Y", " without the coordinates XorR and Y"));
                return;
            }
            // In another system XorR and Y are not plain x and y, so the whole file is refused
            // instead of placing joints wrongly. A row without CoordType is read as Cartesian.
            if (const std::string* type = token_after(t, "CoordType"); type && !equals_ci(*type, "Cartesian")) {
                refused = "Joint " + t[1] + job_text(": sistem koordinat ", ": the coordinate system ") + *type +
                          job_text(" tidak didukung (hanya Cartesian)", " is not supported (only Cartesian)") +
                          not_imported();
                return;
            }
            point(t[1], Vec3{*x, *y, find_keyword_ci(t, "Z").value_or(0.0)}, number);
            return;
        }
        if (equals_ci(head, "frame")) {
            const std::string* i = token_after(t, "JointI");
            const std::string* j = token_after(t, "JointJ");
            if (i && j)
                records.push_back({MemberRecord::From::SapFrame, *i, *j, number});
            else
                out.left_out.push_back(at_line(number) + "frame " + quoted(t[1]) +
                                       job_text(" tanpa JointI dan JointJ", " without JointI and JointJ"));
        }
    });
    // Every refusal met while reading ends here, before a project exists.
    if (refused) return fea::fail(*refused);
    // No length unit is assumed: the same numbers are 1000 times apart in m and in mm.
    if (!unit && (!records.empty() || !points.empty()))
        return fea::fail(job_text(k_text_model_no_unit, k_text_model_no_unit_en));
    double scale = 1.0;
    if (unit) {
        const auto f = metres_per(*unit);
        if (!f) return fea::fail(at_line(unit_line) + unit_refusal(*unit));
        scale = *f;
    }

    // An ETABS file with stories places its lines by their story assignments.
    bool by_story = !stories.empty();
    for (const MemberRecord& r : records) by_story = by_story || r.from == MemberRecord::From::StoryAssign;
    std::vector<double> elevation(stories.size());  // listed from the top down
    std::unordered_map<std::string, std::size_t> story_index;
    // Runs from the last story, the lowest, to the first, since each may need the elevation of the
    // one below. ELEV 0 at the bottom with HEIGHT 4 and then 3.5 above gives 0, 4 and 7.5. The
    // decrement sits in the test, so the unsigned index stops at 0 and an empty list is skipped.
    for (std::size_t k = stories.size(); k-- > 0;) {
        const Story& s = stories[k];
        std::optional<double> z = s.elevation;
        // The lowest story has nothing below it to add its height to, so it must have ELEV.
        if (!z && s.height && k + 1 < stories.size()) z = elevation[k + 1] + *s.height;
        if (!z)
            return fea::fail(at_line(s.line) + job_text("lantai ", "story ") + quoted(s.name) +
                             (k + 1 < stories.size()
                                  ? job_text(" tanpa ELEV dan tanpa HEIGHT", " without ELEV and HEIGHT")
                                  : job_text(" terbawah tanpa ELEV", ", the lowest, without ELEV")) +
                             job_text("; elevasinya tidak dapat ditentukan, file tidak diimpor.",
                                      "; its elevation cannot be found, the file is not imported."));
        // Tested again after the sum: two finite numbers can still add up to infinity.
        if (!std::isfinite(*z))
            return fea::fail(at_line(s.line) + job_text("elevasi lantai ", "the elevation of story ") + quoted(s.name) +
                             job_text(" tidak berhingga", " is not finite") + not_imported());
        elevation[k] = *z;
    }
    // Duplicate names were refused while reading, so each name has exactly one index.
    for (std::size_t k = 0; k < stories.size(); ++k) story_index.emplace(stories[k].name, k);

    Project& p = out.project;
    p = new_import_project();
    // All imported members share this one section. It is added before the lookup is built; from
    // then on joints and frames go in through `look`, which is handed to every addition.
    const std::size_t section = find_or_add_section(p, "IMPOR");
    ModelLookup look = build_model_lookup(p);
    const auto add = [&](const Vec3& a, const Vec3& b, std::size_t line) {
        // Scaled before the checks, because the range and the joint tolerance are in metres: x =
        // 6000 in a file in mm is tested and stored as 6. Story elevations arrive in the file's
        // unit too and are scaled here with the rest.
        const Vec3 pa{a.x * scale, a.y * scale, a.z * scale}, pb{b.x * scale, b.y * scale, b.z * scale};
        if (const auto fault = imported_member_fault(pa, pb)) {
            out.left_out.push_back(at_line(line) + *fault);
            return;
        }
        if (add_imported_member(p, look, pa, pb, section))
            ++out.members;
        else
            out.left_out.push_back(at_line(line) + job_text(k_member_repeated, k_member_repeated_en));
    };
    // Looks up both ends and reports the first one missing, so a member that lacks both gives a
    // single line. The coordinates returned are still in the file's unit.
    const auto ends = [&](const std::string& a, const std::string& b,
                          std::size_t line) -> std::optional<std::pair<Vec3, Vec3>> {
        const auto pa = points.find(a);
        const auto pb = points.find(b);
        if (pa == points.end() || pb == points.end()) {
            out.left_out.push_back(at_line(line) + job_text("titik ", "point ") + quoted(pa == points.end() ? a : b) +
                                   job_text(" tidak ada", " does not exist"));
            return std::nullopt;
        }
        return std::pair{pa->second.pos, pb->second.pos};
    };
    // Lines of a type that is no frame member (CABLE and the like): each is left out once, at its
    // assignments in a file placed by story, else at its own row.
    std::unordered_map<std::string, bool> other_assigned;
    const auto other_fault = [&](const std::string& label) {
        // `at` throws for an unknown label; both callers pass only labels found in `other_lines`.
        const std::string& type = other_lines.at(label).first;
        return job_text("garis ", "line ") + quoted(label) + job_text(" berjenis ", " of type ") + type +
               job_text(", bukan balok, kolom atau bresing: tidak diimpor",
                        ", not a beam, column or brace: not imported");
    };
    // Members are built in file order, so the numbering of joints and frames follows the file.
    for (const MemberRecord& r : records) {
        if (r.from == MemberRecord::From::StoryAssign) {
            const auto line = lines.find(r.a);
            // `lines` is asked first, so a label that has both a member row and a row of another
            // type is built as a member.
            if (line == lines.end() && other_lines.contains(r.a)) {
                other_assigned[r.a] = true;
                out.left_out.push_back(at_line(r.line) + other_fault(r.a));
                continue;
            }
            if (line == lines.end()) {
                out.left_out.push_back(at_line(r.line) + job_text("garis ", "line ") + quoted(r.a) +
                                       job_text(" tidak ada", " does not exist"));
                continue;
            }
            // An unknown story refuses the whole file, whereas an unknown line above costs only
            // that one assignment.
            const auto story = story_index.find(r.b);
            if (story == story_index.end())
                return fea::fail(at_line(r.line) + job_text("lantai ", "story ") + quoted(r.b) +
                                 job_text(" tidak ada", " does not exist") + not_imported());
            // Without a count a column reaches down one story, and a beam or brace stays within
            // its own.
            const double n = line->second.count.value_or(line->second.column ? 1.0 : 0.0);
            const std::size_t top = story->second;
            // The count must be a whole number that ends inside the list; the negated test also
            // catches NaN. With 4 stories and the assignment at index 1, counts 0 to 2 are
            // accepted and 3 is refused. This has to come before the conversion to an index below.
            if (!(n >= 0.0) || n != std::floor(n) || n >= double(stories.size() - top)) {
                out.left_out.push_back(at_line(r.line) + job_text("garis ", "line ") + quoted(r.a) +
                                       job_text(" melintasi ", " spans ") + number_text(n) +
                                       job_text(" lantai di bawah ", " stories below ") + quoted(r.b) +
                                       job_text(", di luar daftar lantai", ", beyond the story list"));
                continue;
            }
            const std::size_t bottom = top + std::size_t(n);
            // The first point takes the bottom elevation and the second the top. With elevations
            // 7.5, 4 and 0, a column assigned to index 0 with count 1 runs from 4 to 7.5; a beam
            // with count 0 has both ends at 7.5.
            if (const auto e = ends(line->second.first, line->second.second, r.line))
                add({e->first.x, e->first.y, elevation[bottom]}, {e->second.x, e->second.y, elevation[top]}, r.line);
            continue;
        }
        if (r.from == MemberRecord::From::EtabsLine && by_story) continue;
        // SAP2000 frames, and ETABS lines in a file without stories, use the coordinates of their
        // points as they are.
        if (const auto e = ends(r.a, r.b, r.line)) add(e->first, e->second, r.line);
    }
    {
        // The hash map has no useful order, so the rows not yet reported are collected with their
        // line numbers and sorted.
        std::vector<std::pair<std::size_t, std::string>> unplaced;  // in file order
        for (const auto& [label, row] : other_lines)
            if (!other_assigned.contains(label)) unplaced.emplace_back(row.second, label);
        std::sort(unplaced.begin(), unplaced.end());
        for (const auto& [line, label] : unplaced) out.left_out.push_back(at_line(line) + other_fault(label));
    }
    // Two ways to end with nothing: no member row was found at all, or all that were found were
    // left out, in which case the reasons are given.
    if (out.members == 0) {
        if (out.left_out.empty()) return fea::fail(job_text(k_text_model_no_members, k_text_model_no_members_en));
        return fea::fail(nothing_imported_text(out.left_out));
    }
    return out;
}

// Gives only the project; a caller that has to show what was left out needs import_text_model
// itself.
fea::Result<Project> read_text_model(std::string_view text) { return project_of_import(import_text_model(text)); }

}  // namespace tavik
