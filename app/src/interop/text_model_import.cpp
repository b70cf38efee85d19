// ETABS .e2k and SAP2000 .s2k text models: point and joint rows, line and frame rows, the
// stories of an ETABS file and the length unit of either, read line by line before any member
// is built.
#include "interop/import.hpp"

#include "base/job_context.hpp"
#include "base/text.hpp"

#include <cmath>
#include <unordered_map>

namespace tavik {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (upper(a[k]) != upper(b[k])) return false;
    return true;
}

// The token after the first token equal to `keyword`, without regard to ASCII case.
const std::string* token_after(const std::vector<std::string>& tokens, std::string_view keyword) {
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (equals_ci(tokens[k], keyword)) return k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
    return nullptr;
}

// Metres per unit of a length unit name; none for a name not known.
std::optional<double> metres_per(std::string_view unit) {
    static const std::pair<const char*, double> units[] = {
        {"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}, {"ft", 0.3048}, {"in", 0.0254}};
    for (const auto& [name, f] : units)
        if (equals_ci(unit, name)) return f;
    return std::nullopt;
}

std::string unit_refusal(std::string_view unit) {
    return "Satuan panjang \"" + std::string(unit) +
           "\" pada file ini tidak didukung (m, cm, mm, ft, in); file tidak diimpor.";
}

// The length of SAP2000's "force, length, temperature"; the whole text when it has no comma.
std::string length_of_units(std::string_view units) {
    const std::size_t a = units.find(',');
    if (a == std::string_view::npos) return std::string(trim_white_space(units));
    const std::size_t b = units.find(',', a + 1);
    return std::string(trim_white_space(units.substr(a + 1, b == std::string_view::npos ? b : b - a - 1)));
}

struct Story {
    std::string name;
    std::optional<double> height, elevation;
};

struct LineRow {
    std::string first, second;   // point labels
    std::optional<double> count;  // stories the line spans downwards
    bool column = false;
};

// One member as the file gives it, in file order.
struct MemberRecord {
    enum class From : std::uint8_t { EtabsLine, StoryAssign, SapFrame } from;
    std::string a, b;  // point labels, or the line label and the story name of a StoryAssign
};

// The file's lines, carriage returns dropped, trimmed, " _" continuations joined.
template <class F>
void for_each_line(std::string_view text, F&& f) {
    std::string joined;
    bool continued = false;
    std::size_t start = 0;
    ReadProgress read(text.size());
    while (start <= text.size() && !read.stopped_at(start)) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim_white_space(line);
        const bool more = !line.empty() && line.back() == '_' &&
                          (line.size() == 1 || white_space_at(line.substr(line.size() - 2)) == 1);
        if (more) line.remove_suffix(1);
        if (continued || more) {
            if (continued) joined += ' ';
            joined.append(line);
        }
        if (more && end < text.size()) {
            continued = true;
        } else {
            f(continued || more ? std::string_view(joined) : line);
            joined.clear();
            continued = false;
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

}  // namespace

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
            const std::size_t ws = c == '=' ? 1 : white_space_at(line.substr(k, 3));
            if (ws > 0) {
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

std::optional<double> find_keyword_ci(const std::vector<std::string>& tokens, std::string_view keyword) {
    const std::string* v = token_after(tokens, keyword);
    return v ? read_import_number(*v) : std::nullopt;
}

fea::Result<Project> read_text_model(std::string_view text) {
    std::unordered_map<std::string, Vec3> points;
    std::unordered_map<std::string, LineRow> lines;
    std::vector<MemberRecord> records;
    std::vector<Story> stories;
    std::optional<std::string> unit;  // the first length unit the file names
    std::optional<std::string> refused;

    for_each_line(text, [&](std::string_view line) {
        if (refused) return;
        const std::vector<std::string> t = tokenize_model_line(line);
        if (t.size() < 2) return;
        if (!unit)
            if (const std::string* u = token_after(t, "CurrUnits")) unit = length_of_units(*u);
        const std::string& head = t[0];
        if (equals_ci(head, "LINE")) {
            // The end labels are tokens 4 and 5; a row without the fifth gives nothing.
            if (t.size() >= 5 &&
                (equals_ci(t[2], "beam") || equals_ci(t[2], "brace") || equals_ci(t[2], "column"))) {
                LineRow r{t[3], t[4], t.size() >= 6 ? read_import_number(t[5]) : std::nullopt, equals_ci(t[2], "column")};
                records.push_back({MemberRecord::From::EtabsLine, r.first, r.second});
                lines[t[1]] = std::move(r);
            }
            return;
        }
        if (equals_ci(head, "POINT") && t.size() >= 4) {
            const auto x = read_import_number(t[2]);
            const auto y = read_import_number(t[3]);
            if (x && y) {
                points[t[1]] = Vec3{*x, *y, 0.0};
                return;
            }
        }
        if (equals_ci(head, "STORY")) {
            stories.push_back({t[1], find_keyword_ci(t, "HEIGHT"), find_keyword_ci(t, "ELEV")});
            return;
        }
        if (equals_ci(head, "LINEASSIGN")) {
            if (t.size() >= 3) records.push_back({MemberRecord::From::StoryAssign, t[1], t[2]});
            return;
        }
        if (equals_ci(head, "UNITS")) {  // ETABS: force, length, temperature
            if (!unit && t.size() >= 3) unit = t[2];
            return;
        }
        if (equals_ci(head, "joint")) {
            const auto x = find_keyword_ci(t, "XorR");
            const auto y = find_keyword_ci(t, "Y");
            if (!x || !y) return;
            if (const std::string* type = token_after(t, "CoordType"); type && !equals_ci(*type, "Cartesian")) {
                refused = "Joint " + t[1] + ": sistem koordinat " + *type +
                          " tidak didukung (hanya Cartesian); file tidak diimpor.";
                return;
            }
            points[t[1]] = Vec3{*x, *y, find_keyword_ci(t, "Z").value_or(0.0)};
            return;
        }
        if (equals_ci(head, "frame")) {
            const std::string* i = token_after(t, "JointI");
            const std::string* j = token_after(t, "JointJ");
            if (i && j) records.push_back({MemberRecord::From::SapFrame, *i, *j});
        }
    });
    if (refused) return fea::fail(*refused);
    double scale = 1.0;
    if (unit) {
        const auto f = metres_per(*unit);
        if (!f) return fea::fail(unit_refusal(*unit));
        scale = *f;
    }

    // An ETABS file with stories places its lines by their story assignments.
    bool by_story = !stories.empty();
    for (const MemberRecord& r : records) by_story = by_story || r.from == MemberRecord::From::StoryAssign;
    std::vector<double> elevation(stories.size());  // listed from the top down
    std::unordered_map<std::string, std::size_t> story_index;
    for (std::size_t k = stories.size(); k-- > 0;) {
        const Story& s = stories[k];
        std::optional<double> z = s.elevation;
        if (!z && s.height && k + 1 < stories.size()) z = elevation[k + 1] + *s.height;
        if (!z || !std::isfinite(*z)) return fea::fail(k_text_model_no_members);
        elevation[k] = *z;
    }
    for (std::size_t k = 0; k < stories.size(); ++k) story_index.emplace(stories[k].name, k);

    Project p = new_import_project();
    const std::size_t section = find_or_add_section(p, "IMPOR");
    ModelLookup look = build_model_lookup(p);
    std::size_t members = 0;
    const auto add = [&](const Vec3& a, const Vec3& b) {
        const Vec3 pa{a.x * scale, a.y * scale, a.z * scale}, pb{b.x * scale, b.y * scale, b.z * scale};
        for (const Vec3& v : {pa, pb})
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
        if (add_imported_member(p, look, pa, pb, section)) ++members;
    };
    for (const MemberRecord& r : records) {
        if (r.from == MemberRecord::From::StoryAssign) {
            const auto line = lines.find(r.a);
            if (line == lines.end()) continue;
            const auto story = story_index.find(r.b);
            if (story == story_index.end()) return fea::fail(k_text_model_no_members);
            const double n = line->second.count.value_or(line->second.column ? 1.0 : 0.0);
            if (!(n >= 0.0) || n != std::floor(n) || n >= double(stories.size())) continue;
            const std::size_t top = story->second, bottom = top + std::size_t(n);
            if (bottom >= stories.size()) continue;
            const auto a = points.find(line->second.first);
            const auto b = points.find(line->second.second);
            if (a == points.end() || b == points.end()) continue;
            add({a->second.x, a->second.y, elevation[bottom]}, {b->second.x, b->second.y, elevation[top]});
            continue;
        }
        if (r.from == MemberRecord::From::EtabsLine && by_story) continue;
        const auto a = points.find(r.a);
        const auto b = points.find(r.b);
        if (a != points.end() && b != points.end()) add(a->second, b->second);
    }
    if (members == 0) return fea::fail(k_text_model_no_members);
    return p;
}

}  // namespace tavik
